// The kit every capability procedure is written with: the binding of a row's
// input list to a compute's parameters, small value constants, the guard chain
// over the inputs (finiteness first, then the domain tests, then the refusal
// the user sees) and the builder of the output dict.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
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
