// Convergence verdicts checked with multiprecision arithmetic: the ratio of
// consecutive series terms far out, from their logarithms.
#pragma once

#include <cstdint>

#include "py.h"
#include "pympf.h"
#include "result.h"
#include "sym.h"

namespace handwritten {

// A real number as sign (-1, 0, +1) and the natural log of its magnitude.
struct SignedLog {
    int s = 0;
    pympf::Mpf L;
};

// s and ln|x| at prec bits.
SignedLog signed_log(const pympf::Mpf& x, std::uint64_t prec);
// s e^L at prec bits; error index 1 (OverflowError) when |L| exceeds 100000.
vn::Result<pympf::Mpf, int> signed_log_value(const SignedLog& v, std::uint64_t prec);
// e^x at prec bits by the fixed-point kernel.
pympf::Mpf mp_exp(const pympf::Mpf& x, std::uint64_t prec);
// The signed log of e with the symbol n bound to n, or the error index: 0
// ZeroDivisionError, 1 OverflowError, 2 and 3 ValueError.
vn::Result<SignedLog, int> log_magnitude(const sym::Expr& e, const pympf::Mpf& n,
                                         std::uint64_t prec, int depth);
// _verify_ratio(i, o): 0.0 when o's "ratio_limit" and "verdict" agree with the
// ratio of consecutive terms of i["a"] at n = 10^12; up to 1.0 otherwise.
// Value "the expression is not defined there ({})"; item, reader and
// comparison errors pass unchanged.
py::Result<py::Value> verify_ratio(const py::Value& i, const py::Value& o);

}  // namespace handwritten
