// The expression model: leaves, raw nodes, the expression order and the
// coefficient split.
#include "exact/sym.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace sym {

namespace {

// The rows of the exact tree stand in FuncKind order, so a FuncKind indexes
// these tables.
constexpr int kCodes[] = {
#define VN_FUNCTION(id, name, code, ...) code,
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
};
// Evaluated at compile time: row i must carry code i, because the lookups below convert between
// position and FuncKind with a plain cast.
constexpr bool codes_in_order() {
    for (int i = 0; i < kFuncKindCount; ++i) {
        if (kCodes[i] != i) return false;
    }
    return true;
}
// A row inserted or moved out of order stops the build here instead of pairing functions with the
// wrong names.
static_assert(codes_in_order(), "the exact tree's rows stand in FuncKind order");

constexpr std::string_view kNames[] = {
#define VN_FUNCTION(id, name, ...) name,
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
};

}  // namespace

std::string_view func_name(FuncKind k) { return kNames[static_cast<std::size_t>(k)]; }

// Linear scan with an exact, case-sensitive match; the position found is itself the FuncKind.
std::optional<FuncKind> func_from_name(std::string_view name) {
    for (int i = 0; i < kFuncKindCount; ++i) {
        if (kNames[i] == name) return static_cast<FuncKind>(i);
    }
    return std::nullopt;
}

// The node is filled in while still reachable through a non-const pointer; once wrapped in ExprRef
// it is const and can be shared.
ExprRef make_number(Rational r) {
    Expr* e = new Expr(ExprKind::Number);
    e->num_ = std::move(r);
    return ExprRef(e);
}

ExprRef make_int(std::int64_t n) { return make_number(Rational(bigint_from_i64(n))); }

ExprRef make_symbol(std::string name) {
    Expr* e = new Expr(ExprKind::Symbol);
    e->name_ = std::move(name);
    return ExprRef(e);
}

ExprRef make_constant(ExprKind k) {
    // Other kinds need a payload that this maker does not set: a Pow made here would have no
    // children for base() and exponent() to index.
    assert(k == ExprKind::Pi || k == ExprKind::E || k == ExprKind::ComplexInfinity ||
           k == ExprKind::NaN);
    return ExprRef(new Expr(k));
}

// Stores args exactly as given, neither sorted nor simplified, so the caller answers for canonical
// order. f matters only for Function nodes; expr_cmp does not read it for other kinds.
ExprRef detail_make_inner(ExprKind k, FuncKind f, ExprList args) {
    Expr* e = new Expr(k);
    e->func_ = f;
    e->args_ = std::move(args);
    return ExprRef(e);
}

// The common leaves are shared per thread (their counts are not atomic).
const ExprRef& pi() {
    thread_local const ExprRef v = make_constant(ExprKind::Pi);
    return v;
}
const ExprRef& e_const() {
    thread_local const ExprRef v = make_constant(ExprKind::E);
    return v;
}
const ExprRef& zoo() {
    thread_local const ExprRef v = make_constant(ExprKind::ComplexInfinity);
    return v;
}
const ExprRef& nan() {
    thread_local const ExprRef v = make_constant(ExprKind::NaN);
    return v;
}
const ExprRef& zero() {
    thread_local const ExprRef v = make_int(0);
    return v;
}
const ExprRef& one() {
    thread_local const ExprRef v = make_int(1);
    return v;
}
const ExprRef& minus_one() {
    thread_local const ExprRef v = make_int(-1);
    return v;
}
const ExprRef& half() {
    thread_local const ExprRef v = make_number(small_rational(1, 2));
    return v;
}

namespace {

// The comparisons passed in here promise only the sign of their result, not -1 or 1.
Ordering from_int(int c) {
    return c < 0 ? Ordering::Less : (c > 0 ? Ordering::Greater : Ordering::Equal);
}

// The first unequal pair decides; if one list is a prefix of the other, the shorter sorts first,
// so [x] precedes [x, y].
Ordering cmp_lists(const ExprList& a, const ExprList& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        Ordering c = expr_cmp(*a[i], *b[i]);
        if (c != Ordering::Equal) return c;
    }
    return from_int(a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0));
}

}  // namespace

Ordering expr_cmp(const Expr& a, const Expr& b) {
    // Subtrees are often shared, so this saves walking a whole tree against itself.
    if (&a == &b) return Ordering::Equal;
    // Past this test both nodes have the same kind, so each case may read that kind's payload from
    // both. Number has the lowest kind, so sorting puts numeric terms and factors first, where
    // split_coefficient looks for them.
    if (a.kind() != b.kind()) {
        return static_cast<int>(a.kind()) < static_cast<int>(b.kind()) ? Ordering::Less
                                                                       : Ordering::Greater;
    }
    switch (a.kind()) {
    case ExprKind::Number:
        return from_int(cmp(a.number(), b.number()));
    case ExprKind::Symbol: {
        // Byte order, unsigned; a proper prefix sorts first.
        const std::string& x = a.name();
        const std::string& y = b.name();
        int c = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
        if (c != 0) return from_int(c);
        return from_int(x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0));
    }
    case ExprKind::Add:
    case ExprKind::Mul:
        // Children are compared in stored order: the same terms stored in two different orders
        // count as different trees, which is why builders must keep canonical order.
        return cmp_lists(a.children(), b.children());
    case ExprKind::Pow: {
        // The base outranks the exponent, so x^5 sorts before y^2.
        Ordering c = expr_cmp(*a.base(), *b.base());
        if (c != Ordering::Equal) return c;
        return expr_cmp(*a.exponent(), *b.exponent());
    }
    case ExprKind::Function: {
        if (a.func() != b.func()) {
            return static_cast<int>(a.func()) < static_cast<int>(b.func()) ? Ordering::Less
                                                                           : Ordering::Greater;
        }
        return expr_cmp(*a.arg(), *b.arg());
    }
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN:
        // These kinds carry no payload. NaN therefore equals NaN here, unlike in floating point,
        // which keeps the order total and usable for sorts and maps.
        return Ordering::Equal;
    }
    return Ordering::Equal;
}

bool expr_equal(const Expr& a, const Expr& b) { return expr_cmp(a, b) == Ordering::Equal; }

void sort_exprs(ExprList& list) { std::stable_sort(list.begin(), list.end(), ExprLess{}); }

// Looks only at the first factor, so a Number further back in a Mul would not be found.
std::pair<Rational, ExprRef> split_coefficient(const ExprRef& e) {
    if (e->is_number()) return {e->number(), one()};
    if (e->is(ExprKind::Mul)) {
        const ExprList& c = e->children();
        if (!c.empty() && c[0]->is_number()) {
            // Returns the lone factor itself: a Mul with one child would be a different tree from
            // that factor, and 3*x would no longer share its rest with x.
            if (c.size() == 2) return {c[0]->number(), c[1]};
            // The remaining factors are already in canonical order.
            return {c[0]->number(), detail::make_mul_node(ExprList(c.begin() + 1, c.end()))};
        }
    }
    // The rest is the same node as e, so nothing is rebuilt.
    return {Rational(1), e};
}

bool is_one(const ExprRef& e) { return e->is_number() && is_one(e->number()); }
// The kind test must come first: num_ is default-constructed to 0 in nodes of other kinds, so
// without it a Symbol would pass as zero.
bool is_zero(const ExprRef& e) { return e->is_number() && sgn(e->number()) == 0; }

}  // namespace sym
