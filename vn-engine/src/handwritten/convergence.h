// Convergence verdicts checked with multiprecision arithmetic: the ratio of
// consecutive series terms far out, from their logarithms.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "exact/sym.h"
#include "exact/sym_eval.h"
#include "handwritten/continuity.h"
#include "numeric/pympf.h"
#include "runtime/py.h"

namespace handwritten {

// A real number as sign (-1, 0, +1) and the natural log of its magnitude.
struct SignedLog {
    int s = 0;
    pympf::Mpf L;
};

// s and ln|x| at prec bits.
SignedLog signed_log(const pympf::Mpf& x, std::uint64_t prec);
// s e^L at prec bits; Overflow when |L| exceeds 100000.
vn::Result<pympf::Mpf, sym::EvalFailure> signed_log_value(const SignedLog& v, std::uint64_t prec);
// e^x at prec bits by the fixed-point kernel.
pympf::Mpf mp_exp(const pympf::Mpf& x, std::uint64_t prec);
// The signed log of e with the symbol n bound to n, or the failure.
vn::Result<SignedLog, sym::EvalFailure> log_magnitude(const sym::Expr& e, const pympf::Mpf& n,
                                                      std::uint64_t prec, int depth);
// _verify_ratio(i, o): 0.0 when o's "ratio_limit" and "verdict" agree with the
// ratio of consecutive terms of i["a"] at n = 10^12; up to 1.0 otherwise.
// Value "the expression is not defined there ({})"; item, reader and
// comparison errors pass unchanged.
py::Result<py::Value> verify_ratio(const py::Value& i, const py::Value& o);

// 1 when the condition holds for every x >= a, 0 when it does not, 2 when its
// expression is not a polynomial in x.
int condition_holds_from(const DomainCondition& c, const sym::Rational& a);
// improper_integral(f, a): {"integral": the integral of f(x) over [a,
// infinity)} once continuity there and decay faster than 1/x^1.01 are shown.
// Value "not a finite number", "the integrand is not continuous on the whole
// interval [a, infinity)", "convergence cannot be established (the integrand
// does not decay faster than 1/x^1.01)"; Unsupported "continuous_domain on [a,
// oo) of a condition that is not polynomial", "continuous_domain raises here",
// "limit at infinity: {}"; reader, compiler and integration errors pass.
py::Result<py::Value> improper_integral(const py::Value& f, double a);

}  // namespace handwritten
