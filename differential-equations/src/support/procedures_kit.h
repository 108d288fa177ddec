// The kit every capability procedure is written with: the binding of a row's
// input list to a compute's parameters, small value constants, the guard list
// over the inputs (finiteness first, then the domain stated once with the
// refusal the user sees), formulas over runtime values (support/procedures_num.h),
// the range-safe arithmetic on m 2^e and the builder of the output dict.
//
// What each kind of arithmetic guarantees, and where a procedure uses it:
// - formulas over runtime values (Num): one value-runtime call per operation, in
//   the order written, so results carry the same last bits as the step-by-step
//   sequence of calls; used wherever the 12-digit answer depends on those bits;
// - wide numbers (Wide, m 2^e): products, quotients, sums and powers that round like
//   the double operation wherever that stays in the normal range, and go on where an
//   intermediate leaves the double range although the answer need not;
// - plain doubles and long doubles: only in iterations and series that stop at a
//   tolerance the procedure states, and in loops that repeat a value loop's IEEE
//   operations in the same order.
#pragma once

#include <array>
#include <cassert>
#include <complex>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "capability/engine.h"
#include "runtime/py.h"
#include "runtime/py_convert.h"
#include "runtime/py_error.h"
#include "support/procedures_guards.h"
#include "support/procedures_num.h"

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
// pi as the nearest double.
inline constexpr double kPi = 3.141592653589793;
// The refusal of a result that overflowed to infinity or NaN.
inline constexpr std::string_view kNotFinite = "the result is not finite (it overflows)";

// ---- The guard list -----------------------------------------------------------------

// The finiteness guard over the values in order (check_inputs_finite).
inline py::Result<py::Value> finite(std::initializer_list<py::Value> values) {
    return check_inputs_finite(py::new_tuple(std::vector<py::Value>(values)));
}

// An operand of a guard or a kit function, evaluated only when it is needed: a value
// or a Num (referred to), a literal (an Int or a Float), or a formula. It lives for the
// statement that makes it, so referring to what it was made from is safe; a kit
// function evaluates its operands in order before it does anything else.
class Arg {
  public:
    Arg(const py::Value& v) : ref_(&v) {}
    Arg(py::Value&& v) : held_(std::move(v)) {}
    Arg(const Num& n) : num_(&n) {}
    template <Literal T>
    Arg(T x) : held_(Num::literal_value(x)) {}
    template <FormulaHere E>
    Arg(E&& e)
        : node_(&e), eval_([](const void* node) {
              return static_cast<const std::remove_cvref_t<E>*>(node)->eval();
          }) {}

    // The operand's value, or the error of evaluating it.
    py::Result<py::Value> get() const;

  private:
    py::Value held_;
    const py::Value* ref_ = nullptr;
    const Num* num_ = nullptr;
    const void* node_ = nullptr;
    py::Result<py::Value> (*eval_)(const void*) = nullptr;
};

// A condition of its own: f() -> py::Result<bool>.
template <class F>
using ConditionResult = std::invoke_result_t<const F&>;
template <class F>
concept Condition = std::convertible_to<ConditionResult<F>, py::Result<bool>>;

// One condition of a guard list. The comparisons are the value runtime's, with the
// operands in the order written: a < b and a <= b are tested as py::op_lt(a, b) and
// py::op_le(a, b); a > b as not a <= b and a >= b as not a < b (both false for a NaN
// operand); each counts its work-budget step.
class Guard {
  public:
    enum class Test : std::uint8_t {
        Less,      // a < b
        AtMost,    // a <= b
        More,      // not a <= b
        AtLeast,   // not a < b
        Distinct,  // not a == b (py::eq, which never fails)
        Inside,    // a <= b and then b <= c, as Python chains them
        Even,      // not (a % b) (py::op_mod), b being the integer 2
        Finite,    // math.isfinite(a)
        Decided,   // a condition decided beforehand
        Custom     // a condition of its own, tested in its turn
    };

    Guard(Test test, Arg a, Arg b, Arg c = Arg(py::Value()))
        : test_(test), a_(std::move(a)), b_(std::move(b)), c_(std::move(c)) {}
    explicit Guard(bool decided)
        : test_(Test::Decided),
          a_(py::Value()),
          b_(py::Value()),
          c_(py::Value()),
          decided_(decided) {}
    // The guard keeps its own copy of the condition, so a list of guards may
    // outlive the expression that made the condition.
    template <Condition F>
    explicit Guard(const F& f)
        : test_(Test::Custom),
          a_(py::Value()),
          b_(py::Value()),
          c_(py::Value()),
          custom_([f]() -> py::Result<bool> { return f(); }) {}

    // Whether the condition holds, or the error of testing it.
    py::Result<bool> holds() const;

  private:
    Test test_;
    Arg a_, b_, c_;
    bool decided_ = false;
    std::function<py::Result<bool>()> custom_;
};

// v > 0 and v >= 0, against the integer 0.
inline Guard positive(Arg v) { return Guard(Guard::Test::More, std::move(v), 0); }
inline Guard non_negative(Arg v) { return Guard(Guard::Test::AtLeast, std::move(v), 0); }
// v != 0 against the integer 0, and a != b, by ==.
inline Guard nonzero(Arg v) { return Guard(Guard::Test::Distinct, std::move(v), 0); }
inline Guard distinct(Arg a, Arg b) {
    return Guard(Guard::Test::Distinct, std::move(a), std::move(b));
}
// a < b, a <= b, a > b, a >= b.
inline Guard less(Arg a, Arg b) { return Guard(Guard::Test::Less, std::move(a), std::move(b)); }
inline Guard at_most(Arg a, Arg b) {
    return Guard(Guard::Test::AtMost, std::move(a), std::move(b));
}
inline Guard more(Arg a, Arg b) { return Guard(Guard::Test::More, std::move(a), std::move(b)); }
inline Guard at_least(Arg a, Arg b) {
    return Guard(Guard::Test::AtLeast, std::move(a), std::move(b));
}
// lo <= v <= hi: the upper bound is compared only when the lower holds.
inline Guard inside(Arg lo, Arg v, Arg hi) {
    return Guard(Guard::Test::Inside, std::move(lo), std::move(v), std::move(hi));
}
// math.isfinite(v).
inline Guard finite_value(Arg v) { return Guard(Guard::Test::Finite, std::move(v), py::Value()); }
// v % 2 == 0 as Python tests it (py::op_mod, then its truth).
inline Guard even(Arg v) { return Guard(Guard::Test::Even, std::move(v), 2); }
// A condition decided without value operations (or whose operations may run early).
inline Guard holds(bool decided) { return Guard(decided); }
// A condition of its own, f() -> py::Result<bool>, called only when every guard before
// it holds.
template <Condition F>
Guard satisfies(const F& f) {
    return Guard(f);
}

// The domain of a procedure stated once: the guards are tested in order, each only
// while every one before it holds, and the first that fails refuses with the message
// (a Value error); an error of testing one is returned as it is.
py::Result<vn::Unit> require(std::initializer_list<Guard> guards, std::string_view message);

// The refusal the user sees: a Value error with the message.
inline vn::Err<py::PyError> refuse(std::string_view message) {
    return py::fail(py::value_error(message));
}

// ---- Conversions -------------------------------------------------------------------

// The operands' values, evaluated in order. Errors of the first that fails.
template <std::same_as<Arg>... A>
py::Result<std::array<py::Value, sizeof...(A)>> operands(const A&... args) {
    std::array<py::Value, sizeof...(A)> out;
    std::size_t i = 0;
    for (const Arg* a : {&args...}) {
        VN_TRY(out[i], a->get());
        ++i;
    }
    return out;
}

// float() of each value as a double, in order. Errors of the first that fails.
template <std::same_as<py::Value>... V>
py::Result<std::array<double, sizeof...(V)>> floats(const V&... xs) {
    std::array<double, sizeof...(V)> out{};
    std::size_t i = 0;
    for (const py::Value* x : {&xs...}) {
        VN_TRY(out[i], py::to_float(*x));
        ++i;
    }
    return out;
}

// ---- Value shorthands ------------------------------------------------------------------

// A number as the student typed it: an integer exactly, a float typed as a ratio
// "a/b" as that ratio (5/9, while a TypedRatios scope of its solve is open), any
// other float as the exact rational of its shortest decimal text (0.1 is 1/10,
// 0.09 is 9/100), never the binary value nearest it. Every case that hinges on a
// sign or an exact coincidence (a repeated root, a point on a stability bound,
// resonance) is decided on these values, so that 0.6^2 = 4 * 0.09 and
// (2/3)^2 = 4 * 1/9 as on paper. A Fraction stays as it is. Errors of Fraction()
// (a value that is not a number, an infinite or NaN float).
py::Result<py::Value> fraction_of(const py::Value& x);

// The ratios typed by the inputs of one solve, open on this thread while the solve's
// compute and check run (the dispatcher opens it; scopes nest). A compute is handed
// its inputs as values, so a typed ratio is found by its double: a float equal to the
// number of an input typed "a/b" reads as a/b. A double that two inputs share but
// read differently (5/9 and 0.5555555555555556 typed beside each other) reads as its
// shortest decimal text, as it would without the scope.
class TypedRatios {
  public:
    explicit TypedRatios(const engine::InputTable& inputs);
    ~TypedRatios();
    TypedRatios(const TypedRatios&) = delete;
    TypedRatios& operator=(const TypedRatios&) = delete;

    // The ratio typed for the double x, if an open scope holds one.
    static const sym::Rational* find(double x);

  private:
    std::vector<std::pair<double, sym::Rational>> ratios_;
    const TypedRatios* outer_;
};
// clean_result(x) kept off a positive bound on the side a decision put x (side > 0
// above, side < 0 below): a value decided strictly beside the bound that rounds onto it
// in 12 digits is shown as the nearest 12-digit number on its side (zeta 0.999999999999
// for an underdamped oscillator a hair from critical), so that no answer prints the bound
// beside a label that says it is not there. Errors of clean_result.
py::Result<py::Value> clean_beside(const py::Value& x, double bound, int side);
// fraction_of() of each value, in order. Errors of the first that fails.
template <std::same_as<py::Value>... V>
py::Result<std::array<py::Value, sizeof...(V)>> fractions(const V&... xs) {
    std::array<py::Value, sizeof...(V)> out;
    std::size_t i = 0;
    for (const py::Value* x : {&xs...}) {
        VN_TRY(out[i], fraction_of(*x));
        ++i;
    }
    return out;
}
// max(xs) and min(xs). Errors of the comparisons.
py::Result<py::Value> max_of(std::initializer_list<py::Value> xs);
py::Result<py::Value> min_of(std::initializer_list<py::Value> xs);
// The tuple (a, b).
py::Value tuple2(py::Value a, py::Value b);
// The first argument of a call, None without one.
inline py::Value first_arg(py::Args args) { return args.empty() ? py::new_none() : args[0]; }
// Whether an error is sympy's PolynomialError (an Other error with its code).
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
py::Result<Wide> wide_of(Arg x);
// Each value as a Wide, in order. Errors of the first that fails.
template <std::same_as<py::Value>... V>
py::Result<std::array<Wide, sizeof...(V)>> wides(const V&... xs) {
    std::array<Wide, sizeof...(V)> out{};
    std::size_t i = 0;
    for (const py::Value* x : {&xs...}) {
        VN_TRY(out[i], wide_of(*x));
        ++i;
    }
    return out;
}
// A Wide as a Float value (+-inf beyond the range; clean_result refuses that in words).
inline py::Value flt(Wide w) { return py::new_float(narrow(w)); }
// A Wide times 2^-shift, as a Float value.
inline py::Value shifted(Wide w, std::int64_t shift) { return flt(Wide{w.m, w.e - shift}); }

// The functions below take their operands as Args: each is evaluated in order first,
// and an error of that is returned.
//
// a * b, a / b (ZeroDivision for b = 0), a * b / c (ZeroDivision for c = 0), without
// intermediate overflow or underflow. Errors of float().
py::Result<py::Value> product(Arg a, Arg b);
py::Result<py::Value> quotient(Arg a, Arg b);
py::Result<py::Value> mul_div(Arg a, Arg b, Arg c);
// The refusal of an exponential whose value leaves the double range.
inline constexpr std::string_view kExponentTooLarge = "the result overflows (exponent too large)";
// c e^x where e^x alone overflows or underflows; Value kExponentTooLarge where c e^x
// is beyond the range because e^x is (+-inf where it is beyond it otherwise). Errors of
// float().
py::Result<py::Value> exp_times(Arg c, Arg x);
// b ** p as Python computes it for numbers within range (two Ints exactly), else the
// range-safe |b|^p: +-inf where the power itself leaves the range (clean_result refuses
// it in words), 0 where it underflows. Value "a negative number to a fractional power is
// not real" for b < 0 and a fractional p; ZeroDivision for 0 to a negative power.
py::Result<py::Value> power(Arg b, Arg p);
// sqrt(a b) for a b >= 0 (Value "math domain error" otherwise).
py::Result<py::Value> sqrt_prod(Arg a, Arg b);
// ln(a / b) for a / b > 0 (Value "math domain error" otherwise).
py::Result<py::Value> log_ratio(Arg a, Arg b);

// ---- Divided differences of the exponential -----------------------------------------------

// The complex numbers the divided differences are summed in.
using LongComplex = std::complex<long double>;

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

// One output entry of a result dict, or the error met computing it.
using Out = py::Result<py::DictEntry>;

// One output entry of a result dict.
inline py::DictEntry out(std::string_view symbol, py::Value v) {
    return {py::new_str(symbol), std::move(v)};
}
// The entry of an output computed by a step that may fail, or its error.
inline Out out(std::string_view symbol, py::Result<py::Value> v) {
    if (!v.ok()) return py::fail(std::move(v).error());
    return out(symbol, std::move(v).value());
}
// The entry of a reported number, cleaned to 12 significant digits (clean_result): the
// formula (or value) is evaluated here, in its place among the entries. Errors of
// evaluating it and of clean_result.
Out out_clean(std::string_view symbol, Arg formula);
// The same of a step's result; its error is carried as it is.
template <std::same_as<py::Result<py::Value>> R>
Out out_clean(std::string_view symbol, R&& result) {
    if (!result.ok()) return py::fail(result.error());
    return out_clean(symbol, Arg(result.value()));
}
// A list of the values cleaned to 12 significant digits, in order. Errors of the
// first clean_result that fails.
py::Result<py::Value> cleaned_list(const std::vector<py::Value>& values);
// The result dict of the entries in order, or the error of the first entry that has
// one. The entries of a braced list are computed in the order written, so every
// output's error is met in the order its computation would meet it.
py::Result<py::Value> out_dict(std::initializer_list<Out> entries);
// The result dict of entries gathered beforehand.
inline py::Value out_dict(std::vector<py::DictEntry> entries) {
    return py::new_dict(std::move(entries));
}

}  // namespace procedures
