// The kit every capability procedure is written with: the binding of a row's
// input list to a compute's parameters, small value constants, the guard chain
// over the inputs (finiteness first, then the domain tests, then the refusal
// the user sees) and the builder of the output dict.
#pragma once

#include <cassert>
#include <cstddef>
#include <complex>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "capability/engine.h"
#include "runtime/py.h"
#include "runtime/py_error.h"
#include "support/procedures_guards.h"

namespace procedures {

// ---- Input binding -----------------------------------------------------------------

// A compute of fixed arity called with the dispatcher's input list (whose
// length the row's inputs fix).
template <auto Fn, class... Ps>
py::Result<py::Value> call_positional(std::vector<py::Value>& in,
                                      py::Result<py::Value> (*)(Ps...)) {
    assert(in.size() == sizeof...(Ps));
    return [&]<std::size_t... I>(std::index_sequence<I...>) { return Fn(std::move(in[I])...); }
    (std::index_sequence_for<Ps...>{});
}
// positional<compute> is the ComputeFn of a row: the list's values in order
// become the compute's parameters.
template <auto Fn>
py::Result<py::Value> positional(std::vector<py::Value> in) {
    return call_positional<Fn>(in, Fn);
}

// The result of a runner and the input map it reads.
using Runner = engine::NativeSolveResult;
using Inputs = engine::InputTable;

// ---- Constants ---------------------------------------------------------------------

// An Int and a Float value.
inline py::Value num(std::int64_t i) { return py::new_int(i); }
inline py::Value flt(double x) { return py::new_float(x); }

// ---- The guard chain -----------------------------------------------------------------

// The finiteness guard over the values in order (check_inputs_finite).
inline py::Result<py::Value> finite(std::initializer_list<py::Value> values) {
    return check_inputs_finite(py::new_tuple(std::vector<py::Value>(values)));
}

// v <= 0 and v < 0, compared with the integer 0.
py::Result<bool> le0(const py::Value& v);
py::Result<bool> lt0(const py::Value& v);

// One domain test of a chain: the value and whether 0 itself fails it.
struct ZeroTest {
    const py::Value& v;
    bool zero_fails;  // v <= 0 when true, v < 0 when false
};
// Whether the first of the tests to hold holds: each is made only while none
// before it has held (the comparisons are value operations with errors).
py::Result<bool> first_holds(std::initializer_list<ZeroTest> tests);

// lo <= v <= hi as a chained comparison: the upper bound is compared only when
// the lower holds. Errors of the comparisons.
py::Result<bool> within(const py::Value& lo, const py::Value& v, const py::Value& hi);

// The refusal the user sees: a Value error with the message.
inline vn::Err<py::PyError> refuse(std::string_view message) {
    return py::fail(py::value_error(message));
}

// ---- Value shorthands ------------------------------------------------------------------

// Fraction(x): an integer exactly, a float as the exact value of its double.
// Errors of Fraction().
py::Result<py::Value> fraction_of(const py::Value& x);
// max(xs). Errors of the comparisons.
py::Result<py::Value> max_of(std::initializer_list<py::Value> xs);
// mpmath.mpc(x). Errors of mpc().
py::Result<py::Value> mpc_of(const py::Value& x);
// x / 2.
py::Result<py::Value> half(const py::Value& x);
// The tuple (a, b).
py::Value tuple2(py::Value a, py::Value b);
// The first argument of a call, None without one.
inline py::Value first_arg(py::Args args) { return args.empty() ? py::new_none() : args[0]; }
// Whether an error is sympy's PolynomialError (an Other error of that text).
bool is_polynomial_error(const py::PyError& e);

// ---- Range-safe arithmetic ---------------------------------------------------------------
//
// Products, quotients, sums, powers and exponentials whose intermediate values leave the
// double range although the result need not (y0 e^(k t) with a tiny y0 and a large k t,
// t^(n+1) / (n+1) times a tiny a, (2 m) m of a tiny m). A Wide is m 2^e with
// 0.5 <= |m| < 1 (or m = 0) and an exponent that does not overflow. Its product, quotient
// and sum round exactly like the double operation wherever that stays in the normal range,
// so ordinary inputs keep every bit of their results.

struct Wide {
    double m = 0.0;
    std::int64_t e = 0;
};

// x exactly (x finite; an infinite x becomes the largest exponent).
Wide wide(double x);
// x with its mantissa rounded to a double (an infinite x becomes the largest exponent).
Wide wide_long(long double x);
// The nearest double: +-inf above the range, subnormal or 0 below it.
double narrow(Wide w);
Wide operator*(Wide a, Wide b);
// a / b for b != 0 (b = 0 gives an infinite Wide).
Wide operator/(Wide a, Wide b);
Wide operator+(Wide a, Wide b);
Wide operator-(Wide a, Wide b);
// e^x: exactly std::exp(x) where that is a normal double; +-inf give the largest or 0.
Wide wide_exp(double x);
// 2^x.
Wide wide_exp2(double x);
// |b|^p, negative for b < 0 and an odd integer p; 0^p is 0 for p > 0, 1 for p = 0 (b < 0
// with p not an integer is the caller's to refuse).
Wide wide_pow(Wide b, double p);
// sqrt(a) for a >= 0.
Wide wide_sqrt(Wide a);
// ln(a) for a > 0 (-inf for 0).
double wide_log(Wide a);

// A number value (Int, BigInt or Float) as a Wide. Errors of float().
py::Result<Wide> wide_of(const py::Value& x);
// A Wide as a Float value (+-inf beyond the range; clean_result refuses that in words).
inline py::Value flt(Wide w) { return py::new_float(narrow(w)); }

// a * b, a / b (ZeroDivision for b = 0), a * b / c (ZeroDivision for c = 0), without
// intermediate overflow or underflow. Errors of float().
py::Result<py::Value> product(const py::Value& a, const py::Value& b);
py::Result<py::Value> quotient(const py::Value& a, const py::Value& b);
py::Result<py::Value> mul_div(const py::Value& a, const py::Value& b, const py::Value& c);
// a - b, also where the difference of two finite doubles overflows (+-inf then).
py::Result<py::Value> difference(const py::Value& a, const py::Value& b);
// The refusal of an exponential whose value leaves the double range.
inline constexpr std::string_view kExponentTooLarge = "the result overflows (exponent too large)";
// c e^x where e^x alone overflows or underflows; Value kExponentTooLarge where c e^x
// is beyond the range because e^x is (+-inf where it is beyond it otherwise). Errors of
// float().
py::Result<py::Value> exp_times(const py::Value& c, const py::Value& x);
// b ** p as Python computes it for numbers within range (two Ints exactly), else the
// range-safe |b|^p: +-inf where the power itself leaves the range (clean_result refuses
// it in words), 0 where it underflows. Value "a negative number to a fractional power is
// not real" for b < 0 and a fractional p; ZeroDivision for 0 to a negative power.
py::Result<py::Value> power(const py::Value& b, const py::Value& p);
// c * b^p for b >= 0, without intermediate overflow. Errors as power().
py::Result<py::Value> power_times(const py::Value& c, const py::Value& b, const py::Value& p);
// sqrt(a b) for a b >= 0 (Value "math domain error" otherwise).
py::Result<py::Value> sqrt_prod(const py::Value& a, const py::Value& b);
// ln(a / b) for a / b > 0 (Value "math domain error" otherwise).
py::Result<py::Value> log_ratio(const py::Value& a, const py::Value& b);

// ---- Divided differences of the exponential -----------------------------------------------

// The divided difference of x -> e^(x t) over the points (real or complex, repeats allowed,
// at most 8): e^(x0 t) for one point, (e^(x0 t) - e^(x1 t)) / (x0 - x1) for two, and so on.
// Never formed from the differences of nearly equal values: points whose scaled spread
// |xi - xj| |t| is small are summed as the Taylor series of the whole set, and a set spread
// wider is split by the recurrence over its two farthest points. long double keeps the
// exponentials and products of doubles (e^(-1600), 1e300 * 1e-300) within range; +-inf or
// nan where the value itself leaves that range.
std::complex<long double> exp_divided_difference(std::span<const std::complex<long double>> points,
                                                 long double t);

// ---- Outputs ---------------------------------------------------------------------------

// One output entry of a result dict.
inline py::DictEntry out(std::string_view symbol, py::Value v) {
    return {py::new_str(symbol), std::move(v)};
}
// The result dict of the entries in order.
inline py::Value out_dict(std::vector<py::DictEntry> entries) {
    return py::new_dict(std::move(entries));
}

}  // namespace procedures
