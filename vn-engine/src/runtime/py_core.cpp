// The value type's shared-payload handling, constructors, truth value,
// integer arguments, calls and type names.
#include <iterator>
#include <limits>
#include <memory>

#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "runtime/py.h"
#include "runtime/py_payload.h"

namespace py {

// Copying and dropping follow the kind list's held and member columns: an
// inline payload is copied bit for bit and needs no drop; a shared one is a
// handle in its union member that takes or gives back one reference.
#define VN_COPY_inline(member) u_.raw = o.u_.raw
// Built with placement new because the target's union member holds no live handle yet; assigning
// would first try to release whatever bits are there.
#define VN_COPY_shared(member) new (&u_.member) decltype(u_.member)(o.u_.member)
#define VN_DROP_inline(member)
#define VN_DROP_shared(member) std::destroy_at(&u_.member)

// Fills only the union, choosing the member by o's kind. The caller sets kind_ to match and must
// have dropped any earlier payload, whose reference would otherwise be lost.
void Value::copy_shared(const Value& o) {
    switch (o.kind_) {
// The kind list is expanded into one case per kind, and its held column is pasted onto VN_COPY_ to
// select the inline or the shared form. A kind added to the list is thus handled here and in
// drop_shared without further edits.
#define VN_KIND(id, name, held, member, family) \
    case Kind::id:                              \
        VN_COPY_##held(member);                 \
        return;
#include "runtime/py_kinds.inc"
    }
}

void Value::drop_shared() {
    switch (kind_) {
#define VN_KIND(id, name, held, member, family) \
    case Kind::id:                              \
        VN_DROP_##held(member);                 \
        break;
#include "runtime/py_kinds.inc"
    }
    // Leaves a valid None behind, so the handle just destroyed is not read or released a second
    // time.
    kind_ = Kind::None;
}

#undef VN_COPY_inline
#undef VN_COPY_shared
#undef VN_DROP_inline
#undef VN_DROP_shared

// Inline values give false even when equal: their payload bits can match without any block being
// shared.
bool Value::same_block(const Value& o) const {
    if (is_inline(kind_) || is_inline(o.kind_)) return false;
    // Every shared handle is one pointer at the start of the union.
    return u_.raw.a == o.u_.raw.a;
}

// Generates a constructor that takes over the caller's reference by move, so the count does not
// change. The handle must not be null. Kind and union member have to agree, since copying and
// dropping pick the member from the kind alone.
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
    // A BigInt lies outside the 64-bit range by rule, so each integer has one representation.
    // truthy depends on this when it calls any BigInt true. Use int_from_bigint when the size is
    // not known.
    assert(p && !p->v.fits_slong_p());
    Value v(Kind::BigInt);
    new (&v.u_.big) vn::Rc<const BigIntBox>(std::move(p));
    return v;
}

PyError borrow_error() { return PyError::other("container changed while it is being read"); }

Value new_str(std::string_view text) {
    return Value::from_str_box(vn::make_rc<const StrBox>(std::string(text)));
}
// Takes over the buffer of a string the caller gives up, where the string_view overload has to
// copy the characters.
Value new_str(std::string&& text) {
    return Value::from_str_box(vn::make_rc<const StrBox>(std::move(text)));
}
Value new_list(std::vector<Value> items) {
    return Value::from_list(vn::make_rc<py::List>(std::move(items)));
}
// A set has the same payload type as a list and differs only in its kind. Duplicates are not
// removed here, so the caller must pass distinct items.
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

// Picks the representation by size: 2^63 - 1 becomes an Int, 2^63 a boxed BigInt. The range is
// tested before n is moved into the box.
Value int_from_bigint(sym::BigInt&& n) {
    // long is 64 bits on this platform, so fits_slong_p is the Int range.
    static_assert(sizeof(long) == 8);
    if (n.fits_slong_p()) return Value::from_int(n.get_si());
    return Value::from_bigint_box(vn::make_rc<const BigIntBox>(std::move(n)));
}
// Works on a copy, so the caller's number stays intact.
Value int_from_bigint(const sym::BigInt& n) { return int_from_bigint(sym::BigInt(n)); }

Value float_list(std::span<const double> xs) {
    std::vector<Value> v;
    v.reserve(xs.size());
    for (double x : xs) v.push_back(Value::from_float(x));
    return new_list(std::move(v));
}

// The copy is shallow: a shared payload only gains a reference, so a list among the values is the
// same list in both vectors.
std::vector<Value> clone_values(std::span<const Value> xs) {
    return std::vector<Value>(xs.begin(), xs.end());
}

// dst and more must be different vectors, as more is emptied while dst grows.
void extend_values(std::vector<Value>& dst, std::vector<Value>&& more) {
    dst.reserve(dst.size() + more.size());
    for (Value& v : more) dst.push_back(std::move(v));
    // Swapping with a temporary frees the buffer of more at once; clear() would keep its capacity
    // allocated.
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
        // NaN compares unequal to zero and so is true, while -0.0 is false.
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
    VN_CASE_OPAQUE:
        return true;
    case Kind::Expr: {
        const sym::Expr& e = *v.as_expr();
        // Only a plain number can be false. Other expressions count as true without being
        // evaluated, even if their value would come out as zero.
        return !e.is_number() || e.number() != 0;
    }
    case Kind::Poly:
        // The zero polynomial is the one with no coefficients.
        return !v.as_poly()->coeffs.empty();
    case Kind::Mpf:
        if (auto truthy = payload_ops(Kind::Mpf).truthy) return truthy(v);
        return true;
    }
    return true;
}

// Bool counts as 0 or 1, but a Float is refused even when integral, so 2.0 is a Type error. A
// BigInt gets Unsupported instead, which lets callers tell a too large integer from a value of the
// wrong kind.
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
    VN_CASE_CONTAINERS:
    VN_CASE_OPAQUE:
    VN_CASE_MATH:
        break;
    }
    return fail(PyError::type("an integer is required"));
}

// Anything but a Function fails before the arguments are looked at; the function's own result or
// error is passed on unchanged.
Result<Value> call(const Value& callee, Args args) {
    if (!callee.is(Kind::Function)) return fail(PyError::type("object is not callable"));
    // Keep the callable alive for the duration of the call even if the call
    // drops the caller's reference to it.
    Value hold(callee);
    return hold.as_function().fn(args);
}

// The names come from the shared kind list in list order and are indexed by the numeric value of
// the kind, so the enumerators must follow that order. The views point to string literals and stay
// valid for the whole run.
std::string_view kind_name(Kind k) {
    static constexpr std::string_view kNames[] = {
#define VN_KIND(id, name, ...) name,
#include "runtime/py_kinds.inc"
    };
    static_assert(std::size(kNames) == kKindCount);
    const auto i = static_cast<std::size_t>(k);
    // A value outside the enumeration gets the general name "object" instead of reading past the
    // table.
    return i < std::size(kNames) ? kNames[i] : "object";
}

std::string_view type_name(const Value& v) { return kind_name(v.kind()); }

}  // namespace py
