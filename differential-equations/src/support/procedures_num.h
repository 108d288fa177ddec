// Formulas over runtime values written as formulas. `Num` is a value of the
// value runtime or the first error met while computing it; the operators
// + - * / % and unary -, and the functions below, are the runtime's operations
// (py::op_add, pymath's kernels, ...), so `Num t = -T * log(p) / ln2;` makes
// exactly the calls a hand-written sequence of them would make.
//
// A formula is evaluated when it becomes a Num (or is handed to eval, lt, le,
// or a guard), left operand before right and innermost first, in the order it
// is written: C++ leaves the order of operands open, so the operators only
// record the formula and its evaluation fixes the order. Evaluation stops at
// the first error, which is the result; no later operation runs, so the
// runtime's work budget counts exactly the operations a step-by-step
// evaluation counts. A Num holding an error passes it on wherever it is used.
//
// The operands of a formula: py::Value and Num (lvalues are referred to, so
// they must outlive the formula's evaluation, which ends with the statement),
// integer literals and integers (Int values) and double literals (Float
// values): `2 * k2` multiplies by the Int 2, `0.5 * k2` by the Float 0.5. At
// least one operand of an operator must be a value, a Num or a formula.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "numeric/pymath.h"
#include "runtime/py.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_error.h"

namespace procedures {

// ---- Num -----------------------------------------------------------------------------

namespace detail {
// The base of the formula nodes made by the operators and functions below.
struct FormulaNode {};
}  // namespace detail

// A formula not yet evaluated: what the operators and functions return.
template <class T>
concept Formula = std::derived_from<std::remove_cvref_t<T>, detail::FormulaNode>;

// A formula made where it is used (not one kept in a variable, which would be
// evaluated again at each use).
template <class T>
concept FormulaHere = Formula<T> && !std::is_lvalue_reference_v<T>;

// A number literal of a formula: an integer (an Int value) or a double (a Float).
template <class T>
concept Literal = (std::integral<std::remove_cvref_t<T>> &&
                   !std::same_as<std::remove_cvref_t<T>, bool>) ||
                  std::same_as<std::remove_cvref_t<T>, double>;

class Num;

namespace detail {
template <class E>
py::Result<py::Value> eval_node(const E& e);
}  // namespace detail

// A runtime value, or the error that ended its computation.
class Num {
  public:
    Num(py::Value v) : r_(std::move(v)) {}
    Num(py::Result<py::Value> r) : r_(std::move(r)) {}
    // A literal as its value: an Int for an integer, a Float for a double.
    template <Literal T>
    Num(T x) : r_(literal_value(x)) {}
    // The formula's value: evaluated here, in the order written.
    template <FormulaHere E>
    Num(E&& e) : r_(detail::eval_node(e)) {}

    bool ok() const { return r_.ok(); }
    // The value; only when ok().
    const py::Value& get() const { return r_.value(); }
    // The error; only when !ok().
    const py::PyError& error() const { return r_.error(); }
    // The value or the error, for VN_TRY.
    py::Result<py::Value> value() const& { return r_; }
    py::Result<py::Value> value() && { return std::move(r_); }

    template <Literal T>
    static py::Value literal_value(T x) {
        if constexpr (std::same_as<std::remove_cvref_t<T>, double>) {
            return py::new_float(x);
        } else {
            return py::new_int(static_cast<std::int64_t>(x));
        }
    }

  private:
    py::Result<py::Value> r_;
};

// ---- Formula nodes -------------------------------------------------------------------

namespace detail {

// Leaves: a value referred to or held, a Num referred to or held.
struct ValueRef {
    const py::Value* v;
};
struct ValueHeld {
    py::Value v;
};
struct NumRef {
    const Num* n;
};
struct NumHeld {
    Num n;
};

template <class T>
concept ValueOrNum =
    std::same_as<std::remove_cvref_t<T>, py::Value> || std::same_as<std::remove_cvref_t<T>, Num>;
template <class T>
concept Operand = Formula<T> || Literal<T> || ValueOrNum<T>;
// An operand that is more than a literal: one of these makes an operator a formula's.
template <class T>
concept Valued = Operand<T> && !Literal<T>;
// A formula or a Num, not a plain value: for functions whose name a function of values
// already has.
template <class T>
concept NumOrFormula = Formula<T> || std::same_as<std::remove_cvref_t<T>, Num>;
// B as the second operand of an operator whose first is A: at least one is Valued.
template <class B, class A>
concept OperandWith = Operand<A> && Operand<B> &&(Valued<A> || Valued<B>);

// The leaf or node an operand becomes inside a formula. A formula kept in a variable
// cannot be used: it would be evaluated at each use.
template <class T>
auto leaf(T&& x) {
    using D = std::remove_cvref_t<T>;
    if constexpr (Literal<T>) {
        return ValueHeld{Num::literal_value(x)};
    } else if constexpr (std::same_as<D, py::Value>) {
        if constexpr (std::is_lvalue_reference_v<T>) {
            return ValueRef{&x};
        } else {
            return ValueHeld{std::move(x)};
        }
    } else if constexpr (std::same_as<D, Num>) {
        if constexpr (std::is_lvalue_reference_v<T>) {
            return NumRef{&x};
        } else {
            return NumHeld{std::move(x)};
        }
    } else {
        static_assert(!std::is_lvalue_reference_v<T>,
                      "a formula is evaluated where it is written: keep a Num, not a formula");
        return D(std::move(x));
    }
}
template <class T>
using leaf_t = decltype(leaf(std::declval<T>()));

// with(operand, k): k applied to the operand's value, or the operand's error.
template <class K>
py::Result<py::Value> with(const ValueRef& x, K&& k) {
    return k(*x.v);
}
template <class K>
py::Result<py::Value> with(const ValueHeld& x, K&& k) {
    return k(x.v);
}
template <class K>
py::Result<py::Value> with(const NumRef& x, K&& k) {
    if (!x.n->ok()) return py::fail(x.n->error());
    return k(x.n->get());
}
template <class K>
py::Result<py::Value> with(const NumHeld& x, K&& k) {
    if (!x.n.ok()) return py::fail(x.n.error());
    return k(x.n.get());
}
template <Formula E, class K>
py::Result<py::Value> with(const E& e, K&& k) {
    py::Result<py::Value> r = e.eval();
    if (!r.ok()) return r;
    return k(r.value());
}

// a op b.
template <class Op, class A, class B>
struct Binary : FormulaNode {
    A a;
    B b;
    Binary(A a_, B b_) : a(std::move(a_)), b(std::move(b_)) {}
    py::Result<py::Value> eval() const {
        return with(a, [&](const py::Value& x) {
            return with(b, [&](const py::Value& y) { return Op::run(x, y); });
        });
    }
};

// f(a).
template <class Op, class A>
struct Unary : FormulaNode {
    A a;
    explicit Unary(A a_) : a(std::move(a_)) {}
    py::Result<py::Value> eval() const {
        return with(a, [](const py::Value& x) { return Op::run(x); });
    }
};

// f(args...) for a callable value f.
template <class F, class... A>
struct Call : FormulaNode {
    F f;
    std::tuple<A...> args;
    Call(F f_, A... a) : f(std::move(f_)), args(std::move(a)...) {}
    py::Result<py::Value> eval() const {
        return with(f, [&](const py::Value& fn) {
            std::array<py::Value, sizeof...(A)> values;
            return collect<0>(fn, values);
        });
    }
    template <std::size_t I>
    py::Result<py::Value> collect(const py::Value& fn,
                                  std::array<py::Value, sizeof...(A)>& values) const {
        if constexpr (I == sizeof...(A)) {
            return py::call(fn, std::span<const py::Value>(values.data(), values.size()));
        } else {
            return with(std::get<I>(args), [&](const py::Value& x) {
                values[I] = x;
                return collect<I + 1>(fn, values);
            });
        }
    }
};

template <class E>
py::Result<py::Value> eval_node(const E& e) {
    return e.eval();
}

struct AddOp {
    static py::Result<py::Value> run(const py::Value& a, const py::Value& b) {
        return py::op_add(a, b);
    }
};
struct SubOp {
    static py::Result<py::Value> run(const py::Value& a, const py::Value& b) {
        return py::op_sub(a, b);
    }
};
struct MulOp {
    static py::Result<py::Value> run(const py::Value& a, const py::Value& b) {
        return py::op_mul(a, b);
    }
};
struct DivOp {
    static py::Result<py::Value> run(const py::Value& a, const py::Value& b) {
        return py::op_truediv(a, b);
    }
};
struct ModOp {
    static py::Result<py::Value> run(const py::Value& a, const py::Value& b) {
        return py::op_mod(a, b);
    }
};
struct PowOp {
    static py::Result<py::Value> run(const py::Value& a, const py::Value& b) {
        return py::op_pow(a, b);
    }
};
struct NegOp {
    static py::Result<py::Value> run(const py::Value& a) { return py::op_neg(a); }
};
struct AbsOp {
    static py::Result<py::Value> run(const py::Value& a) { return py::builtin_abs(a); }
};
struct FloatOp {
    static py::Result<py::Value> run(const py::Value& a) { return py::builtin_float(a); }
};
struct MaxOp {
    static py::Result<py::Value> run(const py::Value& a, const py::Value& b) {
        const py::Value pair[2] = {a, b};
        return py::builtin_min_max(pair, true);
    }
};
struct CopysignOp {
    static py::Result<py::Value> run(const py::Value& a, const py::Value& b) {
        return py::copysign(a, b);
    }
};
struct HypotOp {
    static py::Result<py::Value> run(const py::Value& a, const py::Value& b) {
        return pymath::hypot(a, b);
    }
};
template <pymath::MathFn F>
struct MathOp {
    static py::Result<py::Value> run(const py::Value& a) { return pymath::call_math(F, a); }
};

template <class Op, class A, class B>
auto binary(A&& a, B&& b) {
    return Binary<Op, leaf_t<A>, leaf_t<B>>(leaf(std::forward<A>(a)), leaf(std::forward<B>(b)));
}
template <class Op, class A>
auto unary(A&& a) {
    return Unary<Op, leaf_t<A>>(leaf(std::forward<A>(a)));
}

}  // namespace detail

// ---- Operators and functions ---------------------------------------------------------

// a + b, a - b, a * b, a / b (py::op_truediv), a % b (py::op_mod), -a.
template <detail::Operand A, detail::OperandWith<A> B>
auto operator+(A&& a, B&& b) {
    return detail::binary<detail::AddOp>(std::forward<A>(a), std::forward<B>(b));
}
template <detail::Operand A, detail::OperandWith<A> B>
auto operator-(A&& a, B&& b) {
    return detail::binary<detail::SubOp>(std::forward<A>(a), std::forward<B>(b));
}
template <detail::Operand A, detail::OperandWith<A> B>
auto operator*(A&& a, B&& b) {
    return detail::binary<detail::MulOp>(std::forward<A>(a), std::forward<B>(b));
}
template <detail::Operand A, detail::OperandWith<A> B>
auto operator/(A&& a, B&& b) {
    return detail::binary<detail::DivOp>(std::forward<A>(a), std::forward<B>(b));
}
template <detail::Operand A, detail::OperandWith<A> B>
auto operator%(A&& a, B&& b) {
    return detail::binary<detail::ModOp>(std::forward<A>(a), std::forward<B>(b));
}
template <detail::Valued A>
auto operator-(A&& a) {
    return detail::unary<detail::NegOp>(std::forward<A>(a));
}

// a ** b (py::op_pow).
template <detail::Operand A, detail::OperandWith<A> B>
auto pow(A&& a, B&& b) {
    return detail::binary<detail::PowOp>(std::forward<A>(a), std::forward<B>(b));
}
// max(a, b) (py::builtin_min_max over the pair: b only when a < b).
template <detail::Operand A, detail::OperandWith<A> B>
auto maximum(A&& a, B&& b) {
    return detail::binary<detail::MaxOp>(std::forward<A>(a), std::forward<B>(b));
}
// math.copysign(a, b) and math.hypot(a, b) (py::copysign, pymath::hypot).
template <detail::Operand A, detail::OperandWith<A> B>
auto copysign(A&& a, B&& b) {
    return detail::binary<detail::CopysignOp>(std::forward<A>(a), std::forward<B>(b));
}
template <detail::Operand A, detail::OperandWith<A> B>
auto hypot(A&& a, B&& b) {
    return detail::binary<detail::HypotOp>(std::forward<A>(a), std::forward<B>(b));
}
// abs(x) (py::builtin_abs).
template <detail::Valued A>
auto abs(A&& a) {
    return detail::unary<detail::AbsOp>(std::forward<A>(a));
}
// float(x) (py::builtin_float).
template <detail::Valued A>
auto float_of(A&& a) {
    return detail::unary<detail::FloatOp>(std::forward<A>(a));
}

// The math module's functions of one number, called directly (pymath::call_math
// with the function, not its name): the same results and errors.
#define VN_MATH_FUNCTION(name, fn)                                                    \
    template <detail::Valued A>                                                       \
    auto name(A&& a) {                                                                \
        return detail::unary<detail::MathOp<pymath::MathFn::fn>>(std::forward<A>(a)); \
    }
VN_MATH_FUNCTION(exp, Exp)
VN_MATH_FUNCTION(expm1, Expm1)
VN_MATH_FUNCTION(log, Log)
VN_MATH_FUNCTION(log2, Log2)
VN_MATH_FUNCTION(log1p, Log1p)
VN_MATH_FUNCTION(sqrt, Sqrt)
VN_MATH_FUNCTION(sin, Sin)
VN_MATH_FUNCTION(cos, Cos)
VN_MATH_FUNCTION(atan, Atan)
VN_MATH_FUNCTION(sinh, Sinh)
VN_MATH_FUNCTION(cosh, Cosh)
VN_MATH_FUNCTION(tanh, Tanh)
VN_MATH_FUNCTION(atanh, Atanh)
VN_MATH_FUNCTION(degrees, Degrees)
#undef VN_MATH_FUNCTION

// sqrt(d) of an exact d >= 0 (a Fraction or an Int; any other number takes math.sqrt).
// A d whose double is normal takes math.sqrt; one beyond the double range or in its
// subnormal end is scaled by an even power of two first, so that a square root that is
// itself representable is not lost to an overflow or underflow of d on the way. Errors
// of math.sqrt.
py::Result<py::Value> sqrt_exact(const py::Value& d);
namespace detail {
struct SqrtExactOp {
    static py::Result<py::Value> run(const py::Value& d) { return sqrt_exact(d); }
};
}  // namespace detail
// The same inside a formula, evaluated in its turn.
template <detail::NumOrFormula A>
auto sqrt_exact(A&& d) {
    return detail::unary<detail::SqrtExactOp>(std::forward<A>(d));
}

// sum(terms) and sum(terms, start) (py::builtin_sum over the list of the terms).
py::Result<py::Value> sum(std::vector<py::Value> terms);
py::Result<py::Value> sum(std::vector<py::Value> terms, const py::Value& start);

// f(args...) for a callable value f (py::call), the arguments in order.
template <detail::Valued F, detail::Operand... A>
auto call(F&& f, A&&... args) {
    return detail::Call<detail::leaf_t<F>, detail::leaf_t<A>...>(
        detail::leaf(std::forward<F>(f)), detail::leaf(std::forward<A>(args))...);
}

// ---- Evaluating ----------------------------------------------------------------------

// The value of an operand: a formula evaluated, a Num's value or error, a value.
template <detail::Operand A>
py::Result<py::Value> eval(A&& a) {
    return detail::with(detail::leaf(std::forward<A>(a)),
                        [](const py::Value& v) -> py::Result<py::Value> { return v; });
}

// a < b and a <= b (py::op_lt, py::op_le), the operands evaluated in order.
template <detail::Operand A, detail::Operand B>
py::Result<bool> lt(A&& a, B&& b) {
    VN_TRY(py::Value x, eval(std::forward<A>(a)));
    VN_TRY(py::Value y, eval(std::forward<B>(b)));
    return py::op_lt(x, y);
}
template <detail::Operand A, detail::Operand B>
py::Result<bool> le(A&& a, B&& b) {
    VN_TRY(py::Value x, eval(std::forward<A>(a)));
    VN_TRY(py::Value y, eval(std::forward<B>(b)));
    return py::op_le(x, y);
}

// math.isfinite(x), read as a flag.
py::Result<bool> is_finite(const py::Value& x);

}  // namespace procedures
