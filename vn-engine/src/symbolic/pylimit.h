// Limits read from truncated asymptotic series in a variable t -> 0+.
//
// A limit never evaluates the expression near its point: the variable is
// rewritten as an exact series in t (a + t, a - t, 1/t or -1/t), the whole
// expression is expanded into a truncated series, and the limit is read off
// the leading term. At a point a second method compares the orders of
// vanishing of numerator and denominator through symbolic derivatives.
//
// Sections of the implementation:
//   pylimit_series.cpp  Series, sums, normalisation, coefficient rules,
//                       products, powers, compositions, log, exp, functions
//   pylimit.cpp         the expansion driver and the limits
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "exact/sym.h"
#include "exact/sym_rational.h"
#include "runtime/py.h"
#include "runtime/py_error.h"

namespace pylimit {

using sym::ExprRef;
using sym::Rational;

// The refusal of a case the series code does not model: one fixed reason.
struct NotModelled {
    const char* reason;
    // NotModelled("reason") with the reason quoted and escaped.
    std::string print() const;
    bool operator==(const NotModelled& o) const { return std::string_view(reason) == o.reason; }
};

// The refusal with this reason, as an error result.
inline vn::Err<NotModelled> refuse(const char* reason) {
    return vn::Err<NotModelled>{NotModelled{reason}};
}

using TermMap = std::map<Rational, ExprRef>;

// A truncated asymptotic series in t -> 0+, in one of four states.
struct Series {
    enum class State : std::uint8_t { Terms, ExponentiallySmall, ExponentiallyLarge, Oscillating };
    State state = State::Terms;
    // Terms: below `order` every term is known; absent order means exact.
    std::optional<Rational> order;
    TermMap terms;
    // ExponentiallyLarge: +1 or -1.
    std::int32_t sign = 1;
    // Terms: an exponentially small remainder was dropped on the way (f(0) for
    // f of an exponentially small value, a sum with one). Such a series may not
    // be multiplied by an exponentially large one when it is exactly zero: the
    // dropped remainder would decide the product.
    bool lost_small = false;

    static Series exp_small() { return Series{State::ExponentiallySmall, {}, {}, 1, false}; }
    static Series exp_large(std::int32_t s) {
        return Series{State::ExponentiallyLarge, {}, {}, s, false};
    }
    static Series oscillating() { return Series{State::Oscillating, {}, {}, 1, false}; }
    bool is_terms() const { return state == State::Terms; }
    // Exactly zero: no terms and no order.
    bool is_exact_zero() const { return is_terms() && terms.empty() && !order; }
};

using SeriesResult = vn::Result<Series, NotModelled>;

// The limit a series gives: a value, unbounded (no sign kept) or undetermined.
struct LimitResult {
    enum class Kind : std::uint8_t { Value, Unbounded, Undetermined };
    Kind kind = Kind::Undetermined;
    ExprRef value;

    static LimitResult of(ExprRef v) { return {Kind::Value, std::move(v)}; }
    static LimitResult unbounded() { return {Kind::Unbounded, {}}; }
    static LimitResult undetermined() { return {Kind::Undetermined, {}}; }
};

// A power-series coefficient rule k -> a_k. known_terms: when set, a_k is only
// known below it (a truncated Taylor table), and compositions keep no order
// beyond what those terms determine.
struct CoefficientRule {
    std::function<ExprRef(std::uint64_t)> coeff;
    std::optional<std::uint64_t> known_terms;
};

// ---- Series primitives ---------------------------------------------------------

// The exact series of the given terms (number-0 coefficients left out).
Series series_from_terms(const TermMap& terms);
// The exact series c (exactly zero for the number 0).
Series constant_series(ExprRef c);
// a + b of two term series, normalised.
SeriesResult add_series(const Series& a, const Series& b);
// Drops terms at or beyond the order and zero coefficients; refuses
// coefficients that do not evaluate to a number of magnitude above 1e-25.
SeriesResult normalize_series(Series s);
// The first (lowest) term, copied, or nothing.
std::optional<std::pair<Rational, ExprRef>> leading_term(const Series& s);
// e with every symbol called name replaced by replacement, rebuilt through the
// simplifying builders.
ExprRef substitute(const ExprRef& e, std::string_view name, const ExprRef& replacement);

// The coefficient rules: binomial (1 + u)^p, log(1 + u), exp(u), a table of n
// coefficients, and 1/(1 + u).
CoefficientRule binomial_coefficient(Rational p);
CoefficientRule log_coefficient();
CoefficientRule exp_coefficient();
CoefficientRule tabulated_coefficient(std::vector<ExprRef> coeffs, std::size_t n);
CoefficientRule alternating_coefficient();

// Sorts (exponent, coefficient) pairs stably by exponent.
void sort_series_terms(std::vector<std::pair<Rational, ExprRef>>& terms);
void sort_function_series_terms(std::vector<std::pair<Rational, ExprRef>>& terms);

// ---- Products, powers, compositions ---------------------------------------------

struct LeadingSplit {
    Rational exponent;
    ExprRef coefficient;
    Series rest;
};

// +1 or -1 (0 for the number 0), or "the sign of a coefficient is not decidable".
vn::Result<std::int32_t, NotModelled> coefficient_sign(const ExprRef& c);
SeriesResult mul_series(const Series& a, const Series& b);
SeriesResult mul_terms(const Series& a, const Series& b);
// s = c * t^e * (1 + u).
vn::Result<LeadingSplit, NotModelled> split_leading_term(const Series& s);
// a_0 + a_1 u + a_2 u^2 + ... for a vanishing u.
SeriesResult compose_series(const CoefficientRule& rule, const Series& u);
// base^p for a nonzero rational p.
SeriesResult pow_series(const Series& base, const Rational& p);

// ---- Logarithms, exponentials and other functions --------------------------------

SeriesResult log_series(const Series& s);
SeriesResult exp_series(const Series& s);
SeriesResult function_series(sym::FuncKind f, const Series& s);
// f(a + u) by the Taylor series of f at a (12 coefficients) composed with u.
SeriesResult taylor_compose(sym::FuncKind f, const ExprRef& a, const Series& u);
Series neg_series(const Series& s);
SeriesResult reciprocal_series(const Series& s);

// ---- Driver and limits ------------------------------------------------------------

// The series in t of e, given the series of the variable var.
SeriesResult expand_series(const ExprRef& e, std::string_view var, const Series& var_series);
// The limit read off the leading term of e's series.
vn::Result<LimitResult, NotModelled> leading_limit(const ExprRef& e, std::string_view var,
                                                   const Series& var_series);

// The limit of e as var tends to +inf (direction +1) or -inf (-1).
vn::Result<LimitResult, NotModelled> limit_at_infinity(const ExprRef& e, std::string_view var,
                                                       std::int32_t direction);
// The one-sided limit at point from above (+1) or below (-1). Error:
// Unsupported "limit at a point: {}" when both methods fail.
py::Result<LimitResult> limit_at_point(const ExprRef& e, std::string_view var, const ExprRef& point,
                                       std::int32_t direction);
// A value becomes an Expr value, Unbounded the Expr zoo, Undetermined the
// undetermined error.
py::Result<py::Value> limit_to_value(const LimitResult& r);
// Whether both evaluate to floats that differ beyond 1e-12 relative (at least
// 1e-12 absolute).
bool values_differ(const ExprRef& a, const ExprRef& b);
// Value "the limit does not exist or could not be determined".
py::PyError undetermined_error();
// (order of vanishing 0..12, f^(i)(a)/i!) of f at the point, or nothing.
std::optional<std::pair<std::uint32_t, ExprRef>> taylor_leading_term(const ExprRef& f,
                                                                     std::string_view var,
                                                                     const ExprRef& point);

}  // namespace pylimit

namespace pysym {

// sympy's limit(expr, var, point, dir): a Float point of +-inf is a limit at
// infinity; dir "+" or "-" one-sided; any other direction two-sided. Always an
// Expr value. Errors: Unsupported "limit at infinity: {}", Unsupported "limit at
// a point: {}", Value "the limit does not exist or could not be determined",
// Value "The limit does not exist since left hand limit = {} and right hand
// limit = {}", Unsupported "limit: one-sided values not decidably equal or
// different", and to_expr's error for the point.
py::Result<py::Value> limit(const sym::ExprRef& e, std::string_view var, const py::Value& point,
                            std::string_view direction);

}  // namespace pysym
