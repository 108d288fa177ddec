// Equality, ordering and identity of values, and the exact and
// multiprecision comparisons they delegate to.
//
// An Int (or Bool) met with a Float is compared exactly, never through a
// rounded double, so 2**53 + 1 differs from float(2**53) in ==, in sorting
// and in < / <=, and such values stay distinct dict keys.
#include "runtime/py_compare.h"

#include <cmath>

#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "runtime/py_convert.h"
#include "runtime/py_payload.h"

namespace py {

// Three layers compare values here. eq gives a plain yes or no and turns every failure into "not
// equal"; compare gives an order or an error; op_lt and op_le add a work-budget step, subset order
// for sets and a quiet False for a NaN operand. Each layer tries its rules in a fixed order, and
// the first rule that fits the two kinds decides, so moving a rule changes results. Containers
// recurse through eq and compare, with a depth counter per thread to stop endless nesting. Lists,
// sets and dicts are read under a borrow in eq, and a refused borrow counts as unequal.
PyError work_limit_error() { return PyError::unsupported("work limit"); }

namespace {

// Nesting depth of container comparisons on this thread; a container that
// holds itself would otherwise recurse until the stack runs out.
constexpr int kMaxDepth = 800;
// Shared by eq, compare and set_is_subset, so mixed nesting adds up in one count. Two nested sets
// use two levels per layer, one in eq and one in the subset test.
thread_local int t_depth = 0;

// Counts one level for as long as it lives. The level is counted even when the limit is passed, so
// the destructor always balances it. Each user must test ok() before recursing: eq and
// set_is_subset then answer false, compare returns an error.
class DepthGuard {
  public:
    DepthGuard() { ++t_depth; }
    ~DepthGuard() { --t_depth; }
    bool ok() const { return t_depth <= kMaxDepth; }
};

PyError depth_error() { return PyError::other("maximum recursion depth exceeded in comparison"); }
PyError not_supported() { return PyError::type("'<' not supported"); }
PyError nan_error() { return PyError::unsupported("nan"); }

Ordering from_int(int c) {
    return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal;
}

// Needs only a less-than operator. The callers must keep NaNs out, since a NaN would come out as
// Equal.
template <class T>
Ordering cmp3(const T& a, const T& b) {
    return a < b ? Ordering::Less : b < a ? Ordering::Greater : Ordering::Equal;
}

// Exact order of a 64-bit integer and a double; none for a NaN.
std::optional<Ordering> int_float_cmp(std::int64_t i, double f) {
    if (std::isnan(f)) return std::nullopt;
    // The range tests come before the cast, which is undefined for a double outside 64 bits. They
    // also settle both infinities. The lower test is strict because -2**63 itself still fits.
    if (f >= 9223372036854775808.0) return Ordering::Less;
    if (f < -9223372036854775808.0) return Ordering::Greater;
    // Comparing whole parts as integers avoids rounding i: 2**53 + 1 against 2.0**53 gives
    // Greater.
    const double t = std::trunc(f);
    const auto ti = static_cast<std::int64_t>(t);
    if (i != ti) return i < ti ? Ordering::Less : Ordering::Greater;
    // The whole parts are equal, so the fraction decides: 3 against 3.5 is Less, and -3 against
    // -3.5, which truncates to -3, is Greater.
    if (f > t) return Ordering::Less;
    if (f < t) return Ordering::Greater;
    return Ordering::Equal;
}

std::optional<Ordering> double_cmp(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::nullopt;
    return cmp3(a, b);
}

// The order of two values that are each Bool, Int or Float: exact between an
// integer and a double, IEEE between doubles; none when a NaN is involved.
std::optional<Ordering> small_real_cmp(const Value& a, const Value& b) {
    const bool ai = a.is_small_int(), bi = b.is_small_int();
    if (ai && bi) return cmp3(a.as_small_int(), b.as_small_int());
    if (ai) return int_float_cmp(a.as_small_int(), b.as_float());
    if (bi) {
        auto o = int_float_cmp(b.as_small_int(), a.as_float());
        if (!o) return o;
        // The operands were swapped, so the order is turned around. This relies on Less and
        // Greater being opposite numbers and Equal being zero.
        return static_cast<Ordering>(-static_cast<int>(*o));
    }
    return double_cmp(a.as_float(), b.as_float());
}

bool is_small_real(const Value& v) { return v.is_small_int() || v.is(Kind::Float); }

// The generator and coefficients must match first. The expression list is optional: two
// polynomials without one are equal at this point, and one with a list never equals one without. A
// shared list needs no walk through its items.
bool poly_eq(const pysym::Poly& a, const pysym::Poly& b) {
    if (a.gen != b.gen || a.coeffs != b.coeffs) return false;
    if (!a.exprs && !b.exprs) return true;
    if (!a.exprs || !b.exprs) return false;
    if (a.exprs.same(b.exprs)) return true;
    const auto& x = a.exprs->items;
    const auto& y = b.exprs->items;
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!expr_eq(x[i], y[i])) return false;
    }
    return true;
}

bool seq_eq(std::span<const Value> a, std::span<const Value> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!eq(a[i], b[i])) return false;
    }
    return true;
}

// Looks for each entry of a in b by key and value, whatever the order of the entries. The size
// test catches extra entries in b. The cost grows with the product of the two sizes.
bool dict_eq(py::Dict& a, py::Dict& b) {
    ReadBorrow ra(a.borrow), rb(b.borrow);
    if (!ra.ok() || !rb.ok()) return false;
    if (a.entries.size() != b.entries.size()) return false;
    for (const DictEntry& ea : a.entries) {
        bool found = false;
        for (const DictEntry& eb : b.entries) {
            if (eq(ea.key, eb.key) && eq(ea.value, eb.value)) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

// No result means the value has no exact ratio. A NaN is reported through the flag instead, with a
// dummy zero, so the caller can still find out that the other operand is unsupported. The flag is
// only ever set, never cleared.
std::optional<sym::Rational> exact_side(const Value& v, bool& nan) {
    if (v.is(Kind::Float)) {
        if (std::isnan(v.as_float())) {
            nan = true;
            return sym::Rational(0);
        }
        auto r = float_as_integer_ratio(v.as_float());
        if (!r.ok()) return std::nullopt;
        return std::move(r).value();
    }
    return to_ratio(v);
}

bool is_float_inf(const Value& v, double& f) {
    if (!v.is(Kind::Float) || !std::isinf(v.as_float())) return false;
    f = v.as_float();
    return true;
}

}  // namespace

// The comparison function is looked up in the payload table of the Mpf kind. No result means that
// none is registered or that the pair has no order; eq reads both as "not equal".
std::optional<Ordering> mpf_compare(const Value& a, const Value& b) {
    auto compare = payload_ops(Kind::Mpf).compare;
    if (compare == nullptr) return std::nullopt;
    auto c = compare(a, b);
    if (!c) return std::nullopt;
    return from_int(*c);
}

Result<std::optional<Ordering>> exact_compare(const Value& a, const Value& b) {
    double inf = 0;
    // Infinities have no integer ratio, so they are settled before the conversion. The callers
    // here pass a BigInt or Fraction on at least one side, so at most one side is infinite.
    if (is_float_inf(b, inf))
        return std::optional<Ordering>(inf > 0 ? Ordering::Less : Ordering::Greater);
    if (is_float_inf(a, inf))
        return std::optional<Ordering>(inf > 0 ? Ordering::Greater : Ordering::Less);
    bool nan = false;
    auto x = exact_side(a, nan);
    if (!x) return fail(unsupported_operand("<"));
    auto y = exact_side(b, nan);
    if (!y) return fail(unsupported_operand("<"));
    // An empty result with success means unordered because of a NaN, as opposed to the failures
    // above for an unsupported operand.
    if (nan) return std::optional<Ordering>();
    return std::optional<Ordering>(from_int(cmp(*x, *y)));
}

// Never fails: missing conversions, refused borrows, too much depth and NaNs all give false. The
// switch settles pairs of one kind, and a mismatch breaks out to the rules for mixed kinds below
// it. An Mpf on the left is the exception, as it decides against any partner at once.
bool eq(const Value& a, const Value& b) {
    // Rule 1: by the kind of a.
    switch (a.kind()) {
    case Kind::None:
        if (b.is(Kind::None)) return true;
        break;
    case Kind::Str:
        // Texts that share a block are equal without reading their bytes.
        if (b.is(Kind::Str)) return a.same_block(b) || a.as_str() == b.as_str();
        break;
    case Kind::List:
    case Kind::Tuple:
        if (b.kind() == a.kind()) {
            DepthGuard depth;
            if (!depth.ok()) return false;
            if (a.is(Kind::Tuple)) return seq_eq(a.as_tuple().items, b.as_tuple().items);
            ReadBorrow ra(a.as_list().borrow), rb(b.as_list().borrow);
            if (!ra.ok() || !rb.ok()) return false;
            return seq_eq(a.as_list().items, b.as_list().items);
        }
        break;
    case Kind::Set:
        if (b.is(Kind::Set)) {
            DepthGuard depth;
            if (!depth.ok()) return false;
            ReadBorrow ra(a.as_list().borrow), rb(b.as_list().borrow);
            if (!ra.ok() || !rb.ok()) return false;
            // With equal sizes, the subset test in one direction is enough.
            if (a.as_list().items.size() != b.as_list().items.size()) return false;
            return set_is_subset(a.as_list(), b.as_list());
        }
        break;
    case Kind::Poly:
        if (b.is(Kind::Poly)) return poly_eq(*a.as_poly(), *b.as_poly());
        break;
    case Kind::Mpf:
        return mpf_compare(a, b) == Ordering::Equal;
    VN_CASE_NUMBERS:
    case Kind::Dict:
    VN_CASE_OPAQUE:
    case Kind::Expr:
        break;
    }
    // Rule 2.
    if (b.is(Kind::Mpf)) return mpf_compare(a, b) == Ordering::Equal;
    // Rule 3.
    if (a.is(Kind::Poly) || b.is(Kind::Poly)) return false;
    // Rule 4.
    if (a.is(Kind::Expr) || b.is(Kind::Expr)) {
        // Both sides are brought to an exact expression, and a partner that has none is simply
        // unequal.
        auto x = to_exact(a);
        if (!x) return false;
        auto y = to_exact(b);
        if (!y) return false;
        return expr_eq(*x, *y);
    }
    // Rule 5.
    if (a.is(Kind::Dict) && b.is(Kind::Dict)) {
        DepthGuard depth;
        if (!depth.ok()) return false;
        return dict_eq(a.as_dict(), b.as_dict());
    }
    // Rule 6.
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) {
        auto x = as_complex(a);
        auto y = as_complex(b);
        // If either side has no complex form, control falls through to the rules below instead of
        // answering here.
        if (x && y) return x->re == y->re && x->im == y->im;
    }
    // Rule 7.
    if (a.is(Kind::BigInt) || a.is(Kind::Fraction) || b.is(Kind::BigInt) || b.is(Kind::Fraction)) {
        auto r = exact_compare(a, b);
        // A failed comparison and the empty result for a NaN both become false.
        return r.ok() && r.value() == Ordering::Equal;
    }
    // Rule 8.
    if (is_small_real(a) && is_small_real(b)) return small_real_cmp(a, b) == Ordering::Equal;
    // Pairs that no rule claims, such as None with a text, are unequal and raise no error.
    return false;
}

// The special kinds are tested before the plain ones because one operand is enough to choose a
// rule: an Mpf with an Expr is compared as Mpf, and an Expr with a Fraction as doubles.
Result<Ordering> compare(const Value& a, const Value& b) {
    // 1. Small integers.
    if (a.is_small_int() && b.is_small_int()) return cmp3(a.as_small_int(), b.as_small_int());
    // 2. Mpf (no order at all while its owner has not registered one).
    if (a.is(Kind::Mpf) || b.is(Kind::Mpf)) {
        // Tested apart from mpf_compare, whose empty result could not tell a missing comparison
        // from an unordered pair. The two cases give different errors.
        if (payload_ops(Kind::Mpf).compare == nullptr) return fail(not_supported());
        auto o = mpf_compare(a, b);
        if (!o) return fail(PyError::unsupported("nan or not a number"));
        return *o;
    }
    // 3. Expr.
    if (a.is(Kind::Expr) || b.is(Kind::Expr)) {
        // This order is only as fine as a double, while eq works on the exact forms. An operand
        // that cannot become a double passes its error on.
        VN_TRY(double x, to_float(a));
        VN_TRY(double y, to_float(b));
        auto o = double_cmp(x, y);
        if (!o) return fail(nan_error());
        return *o;
    }
    // 4. BigInt or Fraction.
    if (a.is(Kind::BigInt) || a.is(Kind::Fraction) || b.is(Kind::BigInt) || b.is(Kind::Fraction)) {
        VN_TRY(std::optional<Ordering> o, exact_compare(a, b));
        if (!o) return fail(nan_error());
        return *o;
    }
    // 5. Bool, Int, Float (at least one Float).
    if (is_small_real(a) && is_small_real(b)) {
        auto o = small_real_cmp(a, b);
        if (!o) return fail(nan_error());
        return *o;
    }
    // 6. Texts by bytes.
    if (a.is(Kind::Str) && b.is(Kind::Str)) {
        // For UTF-8 texts the order of the bytes is also the order of the code points.
        int c = a.as_str().compare(b.as_str());  // char_traits<char> compares as unsigned
        return from_int(c);
    }
    // 7. Lists with lists, tuples with tuples.
    if ((a.is(Kind::List) && b.is(Kind::List)) || (a.is(Kind::Tuple) && b.is(Kind::Tuple))) {
        DepthGuard depth;
        if (!depth.ok()) return fail(depth_error());
        const std::vector<Value>& x = a.is(Kind::List) ? a.as_list().items : a.as_tuple().items;
        const std::vector<Value>& y = b.is(Kind::List) ? b.as_list().items : b.as_tuple().items;
        const std::size_t n = std::min(x.size(), y.size());
        for (std::size_t i = 0; i < n; ++i) {
            // Equal items are passed over with eq, so they need no order of their own: [None, 1]
            // against [None, 2] is decided by 1 and 2. The first unequal pair gives the answer, or
            // the error.
            if (!eq(x[i], y[i])) return compare(x[i], y[i]);
        }
        // When one sequence is the start of the other, the shorter is Less: [1, 2] comes before
        // [1, 2, 3].
        return cmp3(x.size(), y.size());
    }
    // This also covers two values of the same kind without an order, such as None with None or two
    // dicts.
    return fail(not_supported());
}

namespace {

enum class LtOp { Lt, Le };

// Takes one budget step per call, however large the operands are, since the nested comparisons in
// eq and compare take none.
Result<bool> ordered_op(const Value& a, const Value& b, LtOp op) {
    if (!budget_step()) return fail(work_limit_error());
    const char* sym = op == LtOp::Lt ? "<" : "<=";
    // Sets: subset order.
    if (a.is(Kind::Set) && b.is(Kind::Set)) {
        if (op == LtOp::Le) return set_is_subset(a.as_list(), b.as_list());
        // A proper subset needs the reverse test to fail: {1} < {1, 2} holds, while {1, 2} < {1,
        // 2} does not.
        return set_is_subset(a.as_list(), b.as_list()) && !set_is_subset(b.as_list(), a.as_list());
    }
    // A set with any other kind is refused here, so the error names the operator that was used.
    if (a.is(Kind::Set) || b.is(Kind::Set)) return fail(unsupported_operand(sym));
    // An Mpf operand: < compares at the working precision and an unordered pair
    // is simply not less. <= with a real-number partner compares the same way,
    // so the two operators agree (rounding both to doubles would make m <= 1.0
    // true while 1.0 < m is true too); other partners go through compare.
    if ((a.is(Kind::Mpf) || b.is(Kind::Mpf)) && payload_ops(Kind::Mpf).compare != nullptr) {
        const Value& other = a.is(Kind::Mpf) ? b : a;
        const bool real = is_small_real(other) || other.is(Kind::BigInt) ||
                          other.is(Kind::Fraction) || other.is(Kind::Mpf);
        if (op == LtOp::Lt || real) {
            auto o = mpf_compare(a, b);
            if (!o) return false;
            return *o == Ordering::Less || (op == LtOp::Le && *o == Ordering::Equal);
        }
    }
    // Bool, Int and Float with each other: a NaN answers False without error.
    const bool a_real = is_small_real(a), b_real = is_small_real(b);
    // This must come before compare, which reports a NaN as an error. Only direct operands get the
    // quiet False: [nan] < [1.0] reaches compare through its items and fails.
    if (a_real && b_real && (a.is(Kind::Float) || b.is(Kind::Float))) {
        auto o = small_real_cmp(a, b);
        if (!o) return false;
        return *o == Ordering::Less || (op == LtOp::Le && *o == Ordering::Equal);
    }
    VN_TRY(Ordering o, compare(a, b));
    return o == Ordering::Less || (op == LtOp::Le && o == Ordering::Equal);
}

}  // namespace

Result<bool> op_lt(const Value& a, const Value& b) { return ordered_op(a, b, LtOp::Lt); }
Result<bool> op_le(const Value& a, const Value& b) { return ordered_op(a, b, LtOp::Le); }

bool op_is(const Value& a, const Value& b) {
    switch (a.kind()) {
    case Kind::None:
        return b.is(Kind::None);
    case Kind::Bool:
        return b.is(Kind::Bool) && a.as_bool() == b.as_bool();
    case Kind::Int:
        // Imitates CPython's cache of small integers: 256 is 256, but 257 is not 257, even for one
        // and the same value.
        return b.is(Kind::Int) && a.as_int() == b.as_int() && a.as_int() >= -5 && a.as_int() <= 256;
    case Kind::Str:
    VN_CASE_CONTAINERS:
        // Texts and containers are identical only when both values share one block; equal contents
        // do not count.
        return a.kind() == b.kind() && a.same_block(b);
    case Kind::BigInt:
    case Kind::Float:
    case Kind::Complex:
    case Kind::Fraction:
    VN_CASE_OPAQUE:
    VN_CASE_MATH:
        // Values of these kinds are never identical, not even to themselves.
        return false;
    }
    return false;
}

bool set_is_subset(const py::List& a, const py::List& b) {
    // The const is cast away because a read borrow has to be recorded in the list's own borrow
    // state. The items are not changed.
    auto& ma = const_cast<py::List&>(a);
    auto& mb = const_cast<py::List&>(b);
    ReadBorrow ra(ma.borrow), rb(mb.borrow);
    if (!ra.ok() || !rb.ok()) return false;
    DepthGuard depth;
    if (!depth.ok()) return false;
    // Every item of a is searched for in b with eq, so the cost is the product of the sizes and
    // numbers of different kinds can match. An empty a is a subset of any b.
    for (const Value& x : a.items) {
        bool found = false;
        for (const Value& y : b.items) {
            if (eq(x, y)) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

// A shared expression is equal at once, which spares the walk through both trees.
bool expr_eq(const vn::Rc<const sym::Expr>& a, const vn::Rc<const sym::Expr>& b) {
    return a.same(b) || sym::expr_equal(a, b);
}

}  // namespace py
