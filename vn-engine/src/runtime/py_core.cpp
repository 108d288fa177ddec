// The value type's shared-payload handling, constructors, truth value,
// integer arguments, calls and type names.
#include <limits>

#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "runtime/py.h"
#include "runtime/py_payload.h"

namespace py {

void Value::copy_shared(const Value& o) {
    switch (o.kind_) {
    case Kind::None:
    case Kind::Bool:
    case Kind::Int:
    case Kind::Float:
    case Kind::Complex:
        u_.raw = o.u_.raw;
        return;
    case Kind::BigInt:
        new (&u_.big) vn::Rc<const BigIntBox>(o.u_.big);
        return;
    case Kind::Fraction:
        new (&u_.frac) vn::Rc<const FractionBox>(o.u_.frac);
        return;
    case Kind::Str:
        new (&u_.str) vn::Rc<const StrBox>(o.u_.str);
        return;
    case Kind::List:
    case Kind::Set:
        new (&u_.list) vn::Rc<py::List>(o.u_.list);
        return;
    case Kind::Tuple:
        new (&u_.tuple) vn::Rc<const py::Tuple>(o.u_.tuple);
        return;
    case Kind::Dict:
        new (&u_.dict) vn::Rc<py::Dict>(o.u_.dict);
        return;
    case Kind::Function:
        new (&u_.fn) vn::Rc<const py::Function>(o.u_.fn);
        return;
    case Kind::Regex:
        new (&u_.re) vn::Rc<const pyre::CompiledPattern>(o.u_.re);
        return;
    case Kind::Match:
        new (&u_.match) vn::Rc<const pyre::ReMatch>(o.u_.match);
        return;
    case Kind::Expr:
        new (&u_.expr) vn::Rc<const sym::Expr>(o.u_.expr);
        return;
    case Kind::Poly:
        new (&u_.poly) vn::Rc<const pysym::Poly>(o.u_.poly);
        return;
    case Kind::Mpf:
        new (&u_.mpf) vn::Rc<const pympf::Mpf>(o.u_.mpf);
        return;
    }
}

void Value::drop_shared() {
    switch (kind_) {
    case Kind::None:
    case Kind::Bool:
    case Kind::Int:
    case Kind::Float:
    case Kind::Complex:
        break;
    case Kind::BigInt:
        u_.big.~Rc();
        break;
    case Kind::Fraction:
        u_.frac.~Rc();
        break;
    case Kind::Str:
        u_.str.~Rc();
        break;
    case Kind::List:
    case Kind::Set:
        u_.list.~Rc();
        break;
    case Kind::Tuple:
        u_.tuple.~Rc();
        break;
    case Kind::Dict:
        u_.dict.~Rc();
        break;
    case Kind::Function:
        u_.fn.~Rc();
        break;
    case Kind::Regex:
        u_.re.~Rc();
        break;
    case Kind::Match:
        u_.match.~Rc();
        break;
    case Kind::Expr:
        u_.expr.~Rc();
        break;
    case Kind::Poly:
        u_.poly.~Rc();
        break;
    case Kind::Mpf:
        u_.mpf.~Rc();
        break;
    }
    kind_ = Kind::None;
}

bool Value::same_block(const Value& o) const {
    if (is_inline(kind_) || is_inline(o.kind_)) return false;
    // Every shared handle is one pointer at the start of the union.
    return u_.raw.a == o.u_.raw.a;
}

#define VN_FROM_BLOCK(fn, K, member, T)             \
    Value Value::fn(vn::Rc<T> p) {                  \
        assert(p);                                  \
        Value v(Kind::K);                           \
        new (&v.u_.member) vn::Rc<T>(std::move(p)); \
        return v;                                   \
    }
VN_FROM_BLOCK(from_fraction_box, Fraction, frac, const FractionBox)
VN_FROM_BLOCK(from_str_box, Str, str, const StrBox)
VN_FROM_BLOCK(from_list, List, list, py::List)
VN_FROM_BLOCK(from_set, Set, list, py::List)
VN_FROM_BLOCK(from_tuple, Tuple, tuple, const py::Tuple)
VN_FROM_BLOCK(from_dict, Dict, dict, py::Dict)
VN_FROM_BLOCK(from_function, Function, fn, const py::Function)
VN_FROM_BLOCK(from_regex, Regex, re, const pyre::CompiledPattern)
VN_FROM_BLOCK(from_match, Match, match, const pyre::ReMatch)
VN_FROM_BLOCK(from_expr, Expr, expr, const sym::Expr)
VN_FROM_BLOCK(from_poly, Poly, poly, const pysym::Poly)
VN_FROM_BLOCK(from_mpf, Mpf, mpf, const pympf::Mpf)
#undef VN_FROM_BLOCK

Value Value::from_bigint_box(vn::Rc<const BigIntBox> p) {
    assert(p && !p->v.fits_slong_p());
    Value v(Kind::BigInt);
    new (&v.u_.big) vn::Rc<const BigIntBox>(std::move(p));
    return v;
}

PyError borrow_error() { return PyError::other("container changed while it is being read"); }

Value new_str(std::string_view text) {
    return Value::from_str_box(vn::make_rc<const StrBox>(std::string(text)));
}
Value new_str(std::string&& text) {
    return Value::from_str_box(vn::make_rc<const StrBox>(std::move(text)));
}
Value new_list(std::vector<Value> items) {
    return Value::from_list(vn::make_rc<py::List>(std::move(items)));
}
Value new_set(std::vector<Value> items) {
    return Value::from_set(vn::make_rc<py::List>(std::move(items)));
}
Value new_tuple(std::vector<Value> items) {
    return Value::from_tuple(vn::make_rc<const py::Tuple>(std::move(items)));
}
Value new_dict(std::vector<DictEntry> entries) {
    return Value::from_dict(vn::make_rc<py::Dict>(std::move(entries)));
}
Value new_fraction(sym::Rational q) {
    return Value::from_fraction_box(vn::make_rc<const FractionBox>(std::move(q)));
}
Value new_function(Function::Fn fn) {
    return Value::from_function(vn::make_rc<const py::Function>(std::move(fn)));
}

Value int_from_bigint(sym::BigInt&& n) {
    // long is 64 bits on this platform, so fits_slong_p is the Int range.
    static_assert(sizeof(long) == 8);
    if (n.fits_slong_p()) return Value::from_int(n.get_si());
    return Value::from_bigint_box(vn::make_rc<const BigIntBox>(std::move(n)));
}
Value int_from_bigint(const sym::BigInt& n) { return int_from_bigint(sym::BigInt(n)); }

Value float_list(std::span<const double> xs) {
    std::vector<Value> v;
    v.reserve(xs.size());
    for (double x : xs) v.push_back(Value::from_float(x));
    return new_list(std::move(v));
}

std::vector<Value> clone_values(std::span<const Value> xs) {
    return std::vector<Value>(xs.begin(), xs.end());
}

void extend_values(std::vector<Value>& dst, std::vector<Value>&& more) {
    dst.reserve(dst.size() + more.size());
    for (Value& v : more) dst.push_back(std::move(v));
    std::vector<Value>().swap(more);
}

bool truthy(const Value& v) {
    switch (v.kind()) {
    case Kind::None:
        return false;
    case Kind::Bool:
        return v.as_bool();
    case Kind::Int:
        return v.as_int() != 0;
    case Kind::BigInt:
        return true;
    case Kind::Float:
        return v.as_float() != 0.0;
    case Kind::Complex: {
        ComplexPair c = v.as_complex_pair();
        return c.re != 0.0 || c.im != 0.0;
    }
    case Kind::Fraction:
        return v.as_fraction() != 0;
    case Kind::Str:
        return !v.as_str().empty();
    case Kind::List:
    case Kind::Set:
        return !v.as_list().items.empty();
    case Kind::Dict:
        return !v.as_dict().entries.empty();
    case Kind::Tuple:
        return !v.as_tuple().items.empty();
    case Kind::Function:
    case Kind::Regex:
    case Kind::Match:
        return true;
    case Kind::Expr: {
        const sym::Expr& e = *v.as_expr();
        return !e.is_number() || e.number() != 0;
    }
    case Kind::Poly:
        return !v.as_poly()->coeffs.empty();
    case Kind::Mpf:
        if (auto truthy = payload_ops(Kind::Mpf).truthy) return truthy(v);
        return true;
    }
    return true;
}

Result<std::int64_t> to_i64(const Value& v) {
    switch (v.kind()) {
    case Kind::Bool:
        return std::int64_t{v.as_bool() ? 1 : 0};
    case Kind::Int:
        return v.as_int();
    case Kind::BigInt:
        return fail(PyError::unsupported("an integer beyond 64 bits"));
    case Kind::None:
    case Kind::Float:
    case Kind::Complex:
    case Kind::Fraction:
    case Kind::Str:
    case Kind::List:
    case Kind::Tuple:
    case Kind::Dict:
    case Kind::Set:
    case Kind::Function:
    case Kind::Regex:
    case Kind::Match:
    case Kind::Expr:
    case Kind::Poly:
    case Kind::Mpf:
        break;
    }
    return fail(PyError::type("an integer is required"));
}

Result<Value> call(const Value& callee, Args args) {
    if (!callee.is(Kind::Function)) return fail(PyError::type("object is not callable"));
    // Keep the callable alive for the duration of the call even if the call
    // drops the caller's reference to it.
    Value hold(callee);
    return hold.as_function().fn(args);
}

std::string_view kind_name(Kind k) {
    switch (k) {
    case Kind::None:
        return "NoneType";
    case Kind::Bool:
        return "bool";
    case Kind::Int:
    case Kind::BigInt:
        return "int";
    case Kind::Float:
        return "float";
    case Kind::Complex:
        return "complex";
    case Kind::Fraction:
        return "Fraction";
    case Kind::Str:
        return "str";
    case Kind::List:
        return "list";
    case Kind::Tuple:
        return "tuple";
    case Kind::Dict:
        return "dict";
    case Kind::Set:
        return "set";
    case Kind::Function:
        return "function";
    case Kind::Regex:
        return "re.Pattern";
    case Kind::Match:
        return "re.Match";
    case Kind::Expr:
        return "Expr";
    case Kind::Poly:
        return "Poly";
    case Kind::Mpf:
        return "mpf";
    }
    return "object";
}

std::string_view type_name(const Value& v) { return kind_name(v.kind()); }

}  // namespace py
