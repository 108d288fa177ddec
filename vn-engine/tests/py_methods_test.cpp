// py::call_method: number, list, tuple, dict and set methods with their
// mutation and aliasing rules, str.translate, the dispatch errors of every
// family, and the expression and polynomial methods that need no symbolic
// parsing.
#include "methods/py_methods.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "exact/sym_arith.h"
#include "exact/sym_print.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using py::PyError;
using py::Value;

Value S(std::string_view s) { return py::new_str(s); }
Value I(std::int64_t x) { return py::new_int(x); }
Value F(double x) { return py::new_float(x); }
Value L(std::vector<Value> xs) { return py::new_list(std::move(xs)); }
Value Set(std::vector<Value> xs) { return py::new_set(std::move(xs)); }

// Keeps the raw result, so that a test can look at the value's kind or at the error.
py::Result<Value> call(const Value& recv, std::string_view name, std::vector<Value> args = {}) {
    return py::call_method(recv, name, args);
}

// Compares through repr, which also tells 1 from 1.0 and True. A failed call is recorded without
// stopping the test, and the marker "<error>" then fails the comparison too.
std::string call_repr(const Value& recv, std::string_view name, std::vector<Value> args = {}) {
    auto r = call(recv, name, std::move(args));
    EXPECT_TRUE(r.ok()) << name << ": " << (r.ok() ? "" : r.error().message());
    return r.ok() ? py::repr(r.value()) : "<error>";
}

// The fatal assertion leaves this helper, not the test that called it; it guards the error() calls
// below, which need a failed result. Kind and message are both compared exactly, so an empty msg
// demands an empty message.
void expect_error(const py::Result<Value>& r, PyError::Kind kind, std::string_view msg) {
    ASSERT_FALSE(r.ok()) << py::repr(r.value());
    EXPECT_EQ(r.error().kind(), kind);
    EXPECT_EQ(r.error().message(), msg);
}

TEST(NumberMethods, Table) {
    struct Case {
        Value v;
        std::string_view name, want;
    };
    // bit_length counts the bits of the magnitude: 5 is 101 in binary and gives 3, the smallest
    // 64-bit integer is -2**63 and gives 64, and -2**65 gives 66. A bool acts as an integer, so
    // conjugate of True prints 1. Conjugating 2+0j negates the zero as well, hence (2-0j).
    const Case cases[] = {
        {F(2.0), "is_integer", "True"},
        {F(INFINITY), "is_integer", "False"},
        {F(NAN), "is_integer", "False"},
        {F(2.5), "is_integer", "False"},
        {I(5), "bit_length", "3"},
        {I(0), "bit_length", "0"},
        {I(std::numeric_limits<std::int64_t>::min()), "bit_length", "64"},
        {py::int_from_bigint(sym::BigInt("-36893488147419103232")), "bit_length", "66"},
        {py::new_bool(true), "conjugate", "1"},
        {py::new_bool(true), "bit_length", "1"},
        {py::new_complex(1, 2), "conjugate", "(1-2j)"},
        {py::new_complex(2, 0), "conjugate", "(2-0j)"},
        {py::new_fraction(sym::Rational(4, 1)), "is_integer", "True"},
        {py::new_fraction(sym::Rational(1, 2)), "is_integer", "False"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + py::repr(c.v));
        EXPECT_EQ(call_repr(c.v, c.name), c.want);
    }
    // An unknown name gives Unsupported, not a Type error. Strings word it differently from the
    // other kinds: "str.is_integer" against "method .is_integer".
    expect_error(call(F(2.0), "bit_length"), PyError::Kind::Unsupported, "method .bit_length");
    expect_error(call(py::new_complex(1, 2), "is_integer"), PyError::Kind::Unsupported,
                 "method .is_integer");
    expect_error(call(S("2"), "is_integer"), PyError::Kind::Unsupported, "str.is_integer");
    expect_error(call(Value(), "x"), PyError::Kind::Unsupported, "method .x");
}

TEST(ListMethods, PopInsertIndex) {
    Value l = L({I(1), I(2), I(3)});
    EXPECT_EQ(call_repr(l, "pop", {I(-1)}), "3");
    EXPECT_EQ(py::repr(l), "[1, 2]");
    // With two items left the valid positions are -2 to 1, so -3 and 2 are the nearest ones
    // outside on either side.
    expect_error(call(l, "pop", {I(-3)}), PyError::Kind::Index, "");
    expect_error(call(l, "pop", {I(2)}), PyError::Kind::Index, "");
    // An empty list fails with Index before the argument is looked at; otherwise the string "x"
    // would give a Type error.
    expect_error(call(L({}), "pop", {S("x")}), PyError::Kind::Index, "");
    expect_error(call(L({}), "popleft"), PyError::Kind::Index, "");
    // insert clamps its position where pop fails. From [1, 2], -100 puts 'a' at the front, 100
    // puts 'z' at the end, and -1 puts 'y' before the last item, which is 'z' by then.
    EXPECT_EQ(call_repr(l, "insert", {I(-100), S("a")}), "None");
    EXPECT_EQ(call_repr(l, "insert", {I(100), S("z")}), "None");
    EXPECT_EQ(call_repr(l, "insert", {I(-1), S("y")}), "None");
    EXPECT_EQ(py::repr(l), "['a', 1, 2, 'y', 'z']");
    expect_error(call(l, "insert", {F(1.5), I(0)}), PyError::Kind::Type, "an integer is required");
    expect_error(call(l, "insert", {I(1)}), PyError::Kind::Type, "insert() missing an argument");
    expect_error(call(L({I(1), I(2)}), "index", {I(3)}), PyError::Kind::Value, "3 is not in list");
    expect_error(call(L({I(1)}), "index", {S("x")}), PyError::Kind::Value, "'x' is not in list");
    // Search goes by value equality across number kinds: 1 and 1.0 both count as 1, and 2.0 finds
    // the integer 2 at position 1.
    EXPECT_EQ(call_repr(L({I(1), F(1.0), I(2)}), "count", {I(1)}), "2");
    EXPECT_EQ(call_repr(L({I(1), I(2)}), "index", {F(2.0)}), "1");
    // sort is refused by name here, whereas append is known and complains about its missing
    // argument.
    expect_error(call(l, "sort"), PyError::Kind::Unsupported, "method .sort");
    expect_error(call(l, "append"), PyError::Kind::Type, "append() missing an argument");
}

// Both names must see each mutation, so the results are read through alias. The steps build on one
// another; changing one shifts the lists expected after it.
TEST(ListMethods, MutationIsSharedAndSafeWithAliases) {
    Value l = L({I(1), I(2)});
    Value alias = l;
    // The argument is the list being extended. Its items have to be fixed before the appending
    // starts, or the loop would chase its own growing end.
    ASSERT_TRUE(call(l, "extend", {l}).ok());
    EXPECT_EQ(py::repr(alias), "[1, 2, 1, 2]");
    // update on a list appends the items it does not hold yet. 2 is present, the second 3 is
    // already there from the first, so 3 and 4 are added once each.
    ASSERT_TRUE(call(l, "update", {L({I(2), I(3), I(3), I(4)})}).ok());
    EXPECT_EQ(py::repr(alias), "[1, 2, 1, 2, 3, 4]");
    // remove and discard take out the first equal item: [1, 2, 1, 2, 3, 4] loses the 2 at position
    // 1, then the leading 1. They differ on a missing item: discard(99) succeeds without effect,
    // and remove(99) fails.
    ASSERT_TRUE(call(l, "remove", {I(2)}).ok());
    ASSERT_TRUE(call(l, "discard", {I(99)}).ok());
    ASSERT_TRUE(call(l, "discard", {I(1)}).ok());
    EXPECT_EQ(py::repr(alias), "[1, 2, 3, 4]");
    expect_error(call(l, "remove", {I(99)}), PyError::Kind::Value, "list.remove(x): x not in list");
    // 3.0 equals the 3 in the list, so add leaves it alone; 5 is new and goes to the end. The 0
    // put in front is taken off again by popleft before the list is reversed.
    ASSERT_TRUE(call(l, "add", {F(3.0)}).ok());
    ASSERT_TRUE(call(l, "add", {I(5)}).ok());
    ASSERT_TRUE(call(l, "appendleft", {I(0)}).ok());
    EXPECT_EQ(call_repr(l, "popleft"), "0");
    ASSERT_TRUE(call(l, "reverse").ok());
    EXPECT_EQ(py::repr(alias), "[5, 4, 3, 2, 1]");
    // The copy has its own items, so it keeps all five after the original is cleared.
    Value copy = call(l, "copy").value();
    ASSERT_TRUE(call(l, "clear").ok());
    EXPECT_EQ(py::repr(alias), "[]");
    EXPECT_EQ(py::repr(copy), "[5, 4, 3, 2, 1]");
    // A failed extend must leave the list as it was, here still empty.
    expect_error(call(l, "extend", {I(1)}), PyError::Kind::Type, "object is not iterable");
    EXPECT_EQ(py::repr(alias), "[]");
}

TEST(TupleMethods, IndexCountOnly) {
    Value t = py::new_tuple({I(1), I(2), I(1)});
    EXPECT_EQ(call_repr(t, "count", {I(1)}), "2");
    EXPECT_EQ(call_repr(t, "index", {I(2)}), "1");
    // Names that would change the receiver are not offered on a tuple, so the error is the
    // unknown-method one.
    expect_error(call(t, "append", {I(1)}), PyError::Kind::Unsupported, "method .append");
}

TEST(DictMethods, Table) {
    Value d = py::new_dict({{I(1), S("one")}, {S("k"), I(2)}});
    // Keys match by value, so 1.0 finds the entry stored under 1.
    EXPECT_EQ(call_repr(d, "get", {F(1.0)}), "'one'");
    EXPECT_EQ(call_repr(d, "get", {S("missing")}), "None");
    EXPECT_EQ(call_repr(d, "get", {S("missing"), I(0)}), "0");
    EXPECT_EQ(call_repr(d, "items"), "[(1, 'one'), ('k', 2)]");
    EXPECT_EQ(call_repr(d, "keys"), "[1, 'k']");
    EXPECT_EQ(call_repr(d, "values"), "['one', 2]");
    // The message of a Key error is the repr of the key, quotes included. A default as second
    // argument turns the failure into that value.
    expect_error(call(d, "pop", {S("zz")}), PyError::Kind::Key, "'zz'");
    EXPECT_EQ(call_repr(d, "pop", {S("zz"), I(7)}), "7");
    // The default has to be passed, even for a key that is absent; the failed call adds no entry,
    // or the next line would not return 3.
    expect_error(call(d, "setdefault", {S("new")}), PyError::Kind::Type,
                 "setdefault() missing an argument");
    EXPECT_EQ(call_repr(d, "setdefault", {S("new"), I(3)}), "3");
    // The key exists by now, so the stored 3 comes back and the new default 4 is ignored.
    EXPECT_EQ(call_repr(d, "setdefault", {S("new"), I(4)}), "3");
    // A list of pairs is refused: update merges from another dict.
    expect_error(call(d, "update", {L({py::new_tuple({S("a"), I(1)})})}),
                 PyError::Kind::Unsupported, "dict.update with a non-dict");
    // An existing key keeps its place when its value changes, so 'k' stays second with 20 while
    // 'z' goes to the end.
    ASSERT_TRUE(call(d, "update", {py::new_dict({{S("k"), I(20)}, {S("z"), I(9)}})}).ok());
    EXPECT_EQ(py::repr(d), "{1: 'one', 'k': 20, 'new': 3, 'z': 9}");
    // Updating a dict from itself has to leave entries and order untouched.
    ASSERT_TRUE(call(d, "update", {d}).ok());
    EXPECT_EQ(py::repr(d), "{1: 'one', 'k': 20, 'new': 3, 'z': 9}");
    EXPECT_EQ(call_repr(d, "pop", {I(1)}), "'one'");
    Value copy = call(d, "copy").value();
    ASSERT_TRUE(call(d, "clear").ok());
    EXPECT_EQ(py::repr(d), "{}");
    EXPECT_EQ(py::repr(copy), "{'k': 20, 'new': 3, 'z': 9}");
    expect_error(call(d, "popitem"), PyError::Kind::Unsupported, "method .popitem");
}

TEST(SetMethods, Table) {
    Value s = Set({I(1), I(2)});
    // These methods take any number of iterables, not just sets. With no argument at all
    // intersection gives the receiver's own items.
    EXPECT_EQ(call_repr(s, "union", {L({I(2), I(3)}), L({I(3), I(4)})}), "{1, 2, 3, 4}");
    EXPECT_EQ(call_repr(s, "intersection"), "{1, 2}");
    EXPECT_EQ(call_repr(s, "intersection", {L({I(2), I(5)})}), "{2}");
    EXPECT_EQ(call_repr(s, "difference", {L({I(2)})}), "{1}");
    // The argument has to be reduced to distinct items first. If each 3 were toggled in turn, the
    // second would take the first out again and leave {1}.
    EXPECT_EQ(call_repr(s, "symmetric_difference", {L({I(2), I(3), I(3)})}), "{1, 3}");
    EXPECT_EQ(call_repr(s, "issubset", {L({I(1), I(2), I(3)})}), "True");
    EXPECT_EQ(call_repr(s, "issuperset", {L({I(1)})}), "True");
    EXPECT_EQ(call_repr(s, "isdisjoint", {L({I(3)})}), "True");
    // The arguments are checked for being iterable before the name is looked up. That is why the
    // same unknown method gives a Type error with 1 and Unsupported without arguments.
    expect_error(call(s, "pop_all", {I(1)}), PyError::Kind::Type, "object is not iterable");
    expect_error(call(s, "pop_all"), PyError::Kind::Unsupported, "method set.pop_all");
    expect_error(call(s, "symmetric_difference"), PyError::Kind::Type,
                 "symmetric_difference() missing an argument");
    expect_error(call(s, "issubset"), PyError::Kind::Type, "issubset() missing an argument");
    // remove reports a missing item as a Key error holding its repr; discard accepts it silently.
    expect_error(call(s, "remove", {I(9)}), PyError::Kind::Key, "9");
    EXPECT_EQ(call_repr(s, "discard", {I(9)}), "None");
    // The receiver is its own argument in both updates, so reading and changing the same storage
    // at once must not lose or repeat items.
    ASSERT_TRUE(call(s, "update", {s}).ok());
    EXPECT_EQ(py::repr(s), "{1, 2}");
    ASSERT_TRUE(call(s, "intersection_update", {s}).ok());
    EXPECT_EQ(py::repr(s), "{1, 2}");
    // 1.0 equals the member 1, and the member already there stays, so the set still prints 1 and
    // not 1.0.
    ASSERT_TRUE(call(s, "add", {F(1.0)}).ok());
    ASSERT_TRUE(call(s, "add", {I(3)}).ok());
    ASSERT_TRUE(call(s, "difference_update", {L({I(2)})}).ok());
    EXPECT_EQ(py::repr(s), "{1, 3}");
    // pop takes the first item in the set's stored order, which makes its result predictable here.
    EXPECT_EQ(call_repr(s, "pop"), "1");
    ASSERT_TRUE(call(s, "clear").ok());
    expect_error(call(s, "pop"), PyError::Kind::Key, "'pop from an empty set'");
}

TEST(StrTranslate, Table) {
    // The table maps code points: 97 ('a') becomes the text "xy", 98 ('b') maps to None and is
    // deleted, and 'c' has no entry and is kept.
    Value table = py::new_dict({{I(97), S("xy")}, {I(98), Value()}});
    EXPECT_EQ(call_repr(S("abc"), "translate", {table}), "'xyc'");
    // Empty text has no character to look up, so the unusable table 1 goes unnoticed; the same
    // table fails for "abc" below.
    EXPECT_EQ(call_repr(S(""), "translate", {I(1)}), "''");
    // The lookup is by character, not byte: é is two bytes in UTF-8 but one key, 233. An integer
    // result is turned into the character with that code point.
    EXPECT_EQ(call_repr(S("é"), "translate", {py::new_dict({{I(233), I(0x1F600)}})}), "'😀'");
    EXPECT_EQ(call_repr(S("a"), "translate", {py::new_dict({{F(97.0), I(98)}})}), "'b'");
    expect_error(call(S("abc"), "translate", {I(1)}), PyError::Kind::Type,
                 "unsupported operand for translate");
    // 1114112 is 0x110000, one past the last Unicode code point.
    expect_error(call(S("abc"), "translate", {py::new_dict({{I(97), I(1114112)}})}),
                 PyError::Kind::Value, "chr() arg not in range");
    // A bool is refused as a replacement, although it passes for an integer as a bit_length
    // receiver.
    expect_error(call(S("abc"), "translate", {py::new_dict({{I(97), py::new_bool(true)}})}),
                 PyError::Kind::Type, "character mapping must return integer, None or str");
    expect_error(call(S("abc"), "translate"), PyError::Kind::Type,
                 "translate() missing an argument");
}

// Coefficients run from the constant term upwards: {1, 2, 3} is 3x**2 + 2x + 1. The zero
// polynomial is the empty list.
Value poly(std::vector<sym::Rational> c) {
    return Value::from_poly(vn::make_rc<const pysym::Poly>(std::move(c), "x"));
}

using Q = sym::Rational;

// The printed form of an expression value.
std::string expr_text(const Value& v) {
    // The check is repeated in the return because a non-fatal failure goes on, and as_expr must
    // not be called on another kind.
    EXPECT_TRUE(v.is(py::Kind::Expr)) << py::repr(v);
    return v.is(py::Kind::Expr) ? sym::expr_to_string(*v.as_expr()) : "<not an expression>";
}

// Returns a copy, so callers may pass the value of a temporary result. A wrong kind yields an
// empty list, which looks like the zero polynomial, but the failure is already recorded.
std::vector<Q> coeffs_of(const Value& v) {
    EXPECT_TRUE(v.is(py::Kind::Poly));
    return v.is(py::Kind::Poly) ? v.as_poly()->coeffs : std::vector<Q>{};
}

TEST(PolyMethods, DegreeCoefficientsAndEval) {
    Value zero = poly({});
    Value p = poly({1, 0, 1});  // x**2 + 1
    // The zero polynomial has degree minus infinity, which no integer can express, so this one
    // result is a float while other degrees are integers.
    auto deg0 = call(zero, "degree");
    ASSERT_TRUE(deg0.ok());
    ASSERT_TRUE(deg0.value().is(py::Kind::Float));
    EXPECT_EQ(deg0.value().as_float(), -INFINITY);
    EXPECT_EQ(call_repr(poly({5}), "degree"), "0");
    EXPECT_EQ(call_repr(p, "degree"), "2");

    // The result is highest power first, the reverse of the stored order: {1/2, 0, 3} gives 3, 0,
    // 1/2, with the inner zero kept.
    auto all = call(poly({Q(1, 2), 0, 3}), "all_coeffs");
    ASSERT_TRUE(all.ok());
    const auto& items = all.value().as_list().items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(expr_text(items[0]), "3");
    EXPECT_EQ(expr_text(items[1]), "0");
    EXPECT_EQ(expr_text(items[2]), "1/2");
    // Zero stores no coefficients but still reports a single 0.
    auto all0 = call(zero, "all_coeffs");
    ASSERT_EQ(all0.value().as_list().items.size(), 1u);
    EXPECT_EQ(expr_text(all0.value().as_list().items[0]), "0");

    // An exact point gives an exact expression, whether it comes as an integer, a fraction or a
    // number expression: 4 + 1 = 5, 1/4 + 1 = 5/4, 9 + 1 = 10.
    EXPECT_EQ(expr_text(call(p, "eval", {I(2)}).value()), "5");
    EXPECT_EQ(expr_text(call(p, "eval", {py::new_fraction(Q(1, 2))}).value()), "5/4");
    EXPECT_EQ(expr_text(call(p, "eval", {Value::from_expr(sym::make_number(Q(3)))}).value()), "10");
    // A float point makes the result a float, also for the zero polynomial below, which has no
    // coefficient to take a kind from.
    auto at2 = call(p, "eval", {F(2.0)});
    ASSERT_TRUE(at2.ok());
    ASSERT_TRUE(at2.value().is(py::Kind::Float));
    EXPECT_EQ(at2.value().as_float(), 5.0);
    EXPECT_EQ(call(zero, "eval", {F(3.0)}).value().as_float(), 0.0);
    expect_error(call(p, "eval"), PyError::Kind::Type, "eval() needs a point");
    expect_error(call(p, "eval", {S("x")}), PyError::Kind::Type, "a number is required");
    // A coefficient goes in as its nearest double: 1/3 at 3.0 is 1.0 exactly.
    EXPECT_EQ(call(poly({0, Q(1, 3)}), "eval", {F(3.0)}).value().as_float(), 1.0);
    expect_error(call(p, "expand"), PyError::Kind::Unsupported, "polynomial method .expand");
}

TEST(PolyMethods, CalculusAndSquareFree) {
    EXPECT_EQ(coeffs_of(call(poly({1, 2, 3}), "diff").value()), (std::vector<Q>{2, 6}));
    // The derivative of a constant must be the empty list, not a stored 0, to keep zero in its one
    // form.
    EXPECT_TRUE(coeffs_of(call(poly({5}), "diff").value()).empty());
    // The constant of integration is 0: 2 + 6x becomes 0 + 2x + 3x**2.
    EXPECT_EQ(coeffs_of(call(poly({2, 6}), "integrate").value()), (std::vector<Q>{0, 2, 3}));
    // Dividing by the leading 4 turns {1, 2, 4} into {1/4, 1/2, 1}. Zero has no leading
    // coefficient and comes back unchanged.
    EXPECT_EQ(coeffs_of(call(poly({1, 2, 4}), "monic").value()),
              (std::vector<Q>{Q(1, 4), Q(1, 2), 1}));
    EXPECT_TRUE(coeffs_of(call(poly({}), "monic").value()).empty());
    // 2 (x + 1)**2 (x - 2) = 2x**3 - 6x - 4; square-free part (x + 1)(x - 2) = x**2 - x - 2.
    const std::vector<Q> p = {-4, -6, 0, 2};
    // The result is monic, so the constant factor 2 is dropped along with the repeated root.
    EXPECT_EQ(coeffs_of(call(poly(p), "sqf_part").value()), (std::vector<Q>{-2, -1, 1}));
    auto sl = call(poly(p), "sqf_list");
    ASSERT_TRUE(sl.ok());
    // The pair is the leading constant, then a list of (factor, multiplicity) tuples with monic
    // factors: 2, then x - 2 once and x + 1 twice.
    const auto& pair = sl.value().as_tuple().items;
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(expr_text(pair[0]), "2");
    const auto& factors = pair[1].as_list().items;
    ASSERT_EQ(factors.size(), 2u);
    EXPECT_EQ(coeffs_of(factors[0].as_tuple().items[0]), (std::vector<Q>{-2, 1}));
    EXPECT_EQ(py::repr(factors[0].as_tuple().items[1]), "1");
    EXPECT_EQ(coeffs_of(factors[1].as_tuple().items[0]), (std::vector<Q>{1, 1}));
    EXPECT_EQ(py::repr(factors[1].as_tuple().items[1]), "2");
    // (x - 1)**3 (x + 3): one factor of each multiplicity, in increasing order.
    auto s3 = call(poly({-3, 8, -6, 0, 1}), "sqf_list");
    ASSERT_TRUE(s3.ok());
    const auto& f3 = s3.value().as_tuple().items[1].as_list().items;
    // No factor has multiplicity 2, and that gap is left out instead of being filled with the
    // factor 1.
    ASSERT_EQ(f3.size(), 2u);
    EXPECT_EQ(coeffs_of(f3[0].as_tuple().items[0]), (std::vector<Q>{3, 1}));
    EXPECT_EQ(coeffs_of(f3[1].as_tuple().items[0]), (std::vector<Q>{-1, 1}));
    EXPECT_EQ(py::repr(f3[1].as_tuple().items[1]), "3");
    // Constants, zero included, have no factors: the value itself is the leading constant and the
    // list is empty.
    auto s0 = call(poly({}), "sqf_list");
    EXPECT_EQ(expr_text(s0.value().as_tuple().items[0]), "0");
    EXPECT_TRUE(s0.value().as_tuple().items[1].as_list().items.empty());
    auto s5 = call(poly({5}), "sqf_list");
    EXPECT_EQ(expr_text(s5.value().as_tuple().items[0]), "5");
    EXPECT_TRUE(s5.value().as_tuple().items[1].as_list().items.empty());
    // The square-free part of a non-zero constant is 1, since making it monic divides the 4 away.
    EXPECT_EQ(coeffs_of(call(poly({4}), "sqf_part").value()), (std::vector<Q>{1}));
}

TEST(PolyMethods, AsExpr) {
    EXPECT_EQ(expr_text(call(poly({1, 0, 1}), "as_expr").value()), "x**2 + 1");
    // Symbolic coefficients live in a separate list, also lowest power first: 1 and a stand for
    // a*x + 1.
    auto exprs = vn::make_rc<const pysym::PolyExprs>(
        std::vector<sym::ExprRef>{sym::make_number(Q(1)), sym::make_symbol("a")});
    // The rational list is empty here. Degree, coefficients and printing have to read the symbolic
    // one, or this polynomial would pass for zero.
    Value p = Value::from_poly(vn::make_rc<const pysym::Poly>(std::vector<Q>{}, "x", exprs));
    EXPECT_EQ(call_repr(p, "degree"), "1");
    auto all = call(p, "all_coeffs");
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all.value().as_list().items.size(), 2u);
    EXPECT_EQ(expr_text(all.value().as_list().items[0]), "a");
    EXPECT_EQ(expr_text(call(p, "as_expr").value()), "a*x + 1");
    // Operations that compute with rational coefficients are refused for such a polynomial, even
    // where the point itself is an exact 1.
    expect_error(call(p, "monic"), PyError::Kind::Unsupported,
                 "method .monic of a polynomial with irrational coefficients");
    expect_error(call(p, "eval", {I(1)}), PyError::Kind::Unsupported,
                 "method .eval of a polynomial with irrational coefficients");
}

TEST(ExprMethods, HasAndDispatch) {
    sym::ExprRef x = sym::make_symbol("x");
    Value e = Value::from_expr(sym::expr_add_many({x, sym::make_number(Q(1))}));
    // has looks for an expression inside the receiver. The string "x" is not parsed into a symbol,
    // so it is simply not found, and no argument gives False instead of an error.
    EXPECT_EQ(call_repr(e, "has", {Value::from_expr(x)}), "True");
    EXPECT_EQ(call_repr(e, "has", {S("x")}), "False");
    EXPECT_EQ(call_repr(e, "has"), "False");
    EXPECT_EQ(call_repr(e, "has", {Value::from_expr(sym::make_symbol("y"))}), "False");
    EXPECT_EQ(expr_text(call(e, "as_expr").value()), "x + 1");
    expect_error(call(e, "eval", {I(1)}), PyError::Kind::Unsupported, "expression method .eval");
}

TEST(PolyMethods, HornerRational) {
    std::vector<sym::Rational> c = {1, 0, 1};
    // From the top coefficient down: 1 * 1/2 + 0 = 1/2, then 1/2 * 1/2 + 1 = 5/4. Without
    // coefficients the sum is 0 at any point.
    EXPECT_EQ(pysym::horner_rational(c, sym::Rational(1, 2)), sym::Rational(5, 4));
    EXPECT_EQ(pysym::horner_rational({}, sym::Rational(7)), sym::Rational(0));
}

}  // namespace VN_FILE_ID
}  // namespace
