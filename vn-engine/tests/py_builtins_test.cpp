// Sorting and the aggregate builtins.
#include "runtime/py_builtins.h"

#include <gtest/gtest.h>

#include <cmath>

#include "py_test_util.h"
#include "runtime/py_arith.h"

namespace {
namespace VN_FILE_ID {

using py::Value;
using pytest::show;
using pytest::V;

// Holds the Python text of an input and the expected show text, with "!" in front of an error.
struct Case {
    const char* in;
    const char* want;
};

TEST(Sorted, Plain) {
    // Equal items keep their input order, so 1, True and 1.0 stay as they came. Dicts are sorted
    // by their keys. A lone None passes because nothing is compared, whereas a nan is refused
    // outright instead of leaving an arbitrary order.
    const Case cases[] = {
        {"[3, 1, 2]", "[1, 2, 3]"},
        {"'bca'", "['a', 'b', 'c']"},
        {"{'b': 1, 'a': 2}", "['a', 'b']"},
        {"[[1, 2], [1]]", "[[1], [1, 2]]"},
        {"[1, True, 1.0]", "[1, True, 1.0]"},
        {"[2, 'a']", "!Type(\"'<' not supported\")"},
        {"[1.0, nan]", "!Unsupported(\"nan\")"},
        {"[None]", "[None]"},
        {"[]", "[]"},
        {"5", "!Type(\"object is not iterable\")"},
        {"[Fraction(1, 2), 0.25, 1, True, -3]", "[-3, 0.25, Fraction(1, 2), 1, True]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(show(py::builtin_sorted(V(c.in), false)), c.want);
    }
    // Without a key, reverse also flips the order of equal items. The keyed sort below keeps them
    // in input order, so the two must not be merged carelessly.
    EXPECT_EQ(show(py::builtin_sorted(V("[1, True, 1.0]"), true)), "[1.0, True, 1]");
    EXPECT_EQ(show(py::builtin_sorted(V("[1, 1.0]"), true)), "[1.0, 1]");
}

TEST(Sorted, TheLastFailingComparisonIsReported) {
    // Items 0..29 with a text and a None placed so that several comparisons fail.
    std::vector<Value> items;
    // Fills the list in descending order, so items[3] held 26 and items[25] held 4 before they are
    // replaced.
    for (int i = 29; i >= 0; --i) items.push_back(Value::from_int(i));
    items[3] = V("'a'");
    items[25] = V("None");
    auto r = py::builtin_sorted(py::new_list(items), false);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), py::PyError::Kind::Type);
    EXPECT_EQ(r.error().message(), "'<' not supported");
    // Sorting many items (the merge path) is stable and ordered.
    std::vector<Value> xs;
    // 37 and 50 share no factor, so each value from 0 to 49 turns up four times in the 200 items
    // and the sort has plenty of ties.
    for (int i = 0; i < 200; ++i) xs.push_back(Value::from_int((i * 37) % 50));
    auto s = py::builtin_sorted(py::new_list(xs), false);
    ASSERT_TRUE(s.ok());
    const auto& out = s.value().as_list().items;
    // Uses less-or-equal because neighbours may be duplicates.
    for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i - 1].as_int(), out[i].as_int());
}

TEST(Sorted, Keyed) {
    // This sample function returns its argument, so sorting by it is sorting by the items
    // themselves.
    Value identity = V("function");
    EXPECT_EQ(show(py::builtin_sorted_key(V("[1, 1.0]"), identity, true)), "[1, 1.0]");
    EXPECT_EQ(show(py::builtin_sorted_key(V("[3, 1, 2]"), identity, true)), "[3, 2, 1]");
    EXPECT_EQ(show(py::builtin_sorted_key(V("[1, 2]"), V("5"), false)),
              "!Type(\"object is not callable\")");
    // With no items the key is not called, so a value that is not callable goes unnoticed.
    EXPECT_EQ(show(py::builtin_sorted_key(V("[]"), V("5"), false)), "[]");
    // Keys for 1, 3, 2 are -1, -3, -2; sorting these upwards yields 3, 2, 1.
    Value neg = py::new_function([](py::Args a) { return py::op_neg(a[0]); });
    EXPECT_EQ(show(py::builtin_sorted_key(V("[1, 3, 2]"), neg, false)), "[3, 2, 1]");
    // Captured by reference, so it counts the calls made inside the key function.
    int calls = 0;
    Value failing = py::new_function([&calls](py::Args a) -> py::Result<Value> {
        ++calls;
        if (a[0].is(py::Kind::Str)) return py::fail(py::PyError::value("bad key"));
        return a[0];
    });
    EXPECT_EQ(show(py::builtin_sorted_key(V("[1, 'x', 2]"), failing, false)),
              "!Value(\"bad key\")");
    // Keys are computed in item order and the first failure stops the work: 1 and 'x' are tried, 2
    // is not.
    EXPECT_EQ(calls, 2);
}

TEST(Sorted, NaturalOrder) {
    // Texts that spell whole numbers come first, ordered by value, so '007' sits between '-1' and
    // '9'. The other texts follow.
    Value items = V("['10', '9', 'b', '-1', 'a', '007', '-10']");
    std::vector<Value> v = items.as_list().items;
    // sort_natural reports failure through this object instead of a return value; it stays empty
    // as long as the sorts succeed.
    py::KeptError kept;
    py::sort_natural(v, kept);
    ASSERT_FALSE(kept);
    EXPECT_EQ(py::repr(py::new_list(v)), "['-10', '-1', '007', '9', '10', 'a', 'b']");
    // Ints and numeric texts are ordered together. '-0' and '0' both count as zero and keep their
    // input order. Digits inside other text get no numeric treatment, so 'x10' stands before 'x2'.
    std::vector<Value> ints = {V("10"), V("9"), V("'x10'"), V("'x2'"), V("'-0'"), V("'0'")};
    py::sort_natural(ints, kept);
    ASSERT_FALSE(kept);
    EXPECT_EQ(py::repr(py::new_list(ints)), "['-0', '0', 9, 10, 'x10', 'x2']");
    // The two escaped bytes are the UTF-8 form of a superscript two, a digit outside ASCII, which
    // is an error and not ordinary text.
    std::vector<Value> bad = {V("'1'"), V("'x\xc2\xb2'")};
    py::sort_natural(bad, kept);
    ASSERT_TRUE(kept);
    EXPECT_EQ(py::debug_py_error(*kept), "Unsupported(\"_nkey: non-ASCII digits\")");
    // None of these is an optional minus followed only by digits. The call still succeeds, but its
    // value is empty, which is different from an error.
    for (const char* t : {"+5", " 5", "1.5", "1e3", "--1", "x", "-"}) {
        SCOPED_TRACE(t);
        auto k = py::natural_key(t);
        ASSERT_TRUE(k.ok());
        EXPECT_FALSE(k.value());
    }
}

TEST(MinMax, Table) {
    // A single argument is iterated, while several arguments are the candidates themselves. The
    // first of equal candidates wins. Comparisons with nan do not replace the current best, so a
    // nan survives only when it comes first.
    struct MCase {
        std::vector<const char*> args;
        bool is_max;
        const char* want;
    } cases[] = {
        {{"[3, 1, 2]"}, false, "1"},
        {{"3", "1", "2"}, true, "3"},
        {{"[1, 1.0]"}, true, "1"},
        {{"[1.0, 1]"}, false, "1.0"},
        {{"'bca'"}, false, "'a'"},
        {{"{1: 'x', 2: 'y'}"}, true, "2"},
        {{"[]"}, false, "!Value(\"min() arg is an empty sequence\")"},
        {{"[]"}, true, "!Value(\"min() arg is an empty sequence\")"},
        {{"[nan, 1.0]"}, false, "nan"},
        {{"[1.0, nan]"}, false, "1.0"},
        {{"[1, 'a']"}, true, "!Type(\"'<' not supported\")"},
        {{"[1, 2]", "[1, 3]"}, true, "[1, 3]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<Value> args;
        for (const char* a : c.args) args.push_back(V(a));
        EXPECT_EQ(show(py::builtin_min_max(args, c.is_max)), c.want);
    }
    const std::uint64_t before = py::budget_counter();
    Value args[] = {V("[4, 2, 9, 1]")};
    ASSERT_TRUE(py::builtin_min_max(args, false).ok());
    // Four items take three comparisons, each costing one step of the budget.
    EXPECT_EQ(py::budget_counter(), before + 3);
}

TEST(Sum, Phases) {
    // Ten times 0.1 must give 1.0, although plain left-to-right addition gives 0.9999999999999999,
    // so float sums need compensation. Lists and texts can be summed too when start has the
    // matching type.
    struct SCase {
        const char* it;
        const char* start;
        const char* want;
    } cases[] = {
        {"[]", nullptr, "0"},
        {"[]", "5.5", "5.5"},
        {"[1, 2, 3]", nullptr, "6"},
        {"[1, 18446744073709551616]", nullptr, "18446744073709551617"},
        {"[0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1]", nullptr, "1.0"},
        {"[1, 0.5]", nullptr, "1.5"},
        {"[1, 2]", "True", "4.0"},
        {"[[1], [2]]", "[]", "[1, 2]"},
        {"['a', 'b']", "''", "'ab'"},
        {"[1, 'a']", nullptr, "!Type(\"unsupported operand for +\")"},
        {"[Fraction(1, 2), Fraction(1, 3)]", nullptr, "Fraction(5, 6)"},
        {"[1e308, 1e308]", nullptr, "inf"},
        {"5", nullptr, "!Type(\"object is not iterable\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.it);
        // A null pointer means that no start was given, which is not the same as passing a None
        // value.
        Value start = c.start ? V(c.start) : Value();
        EXPECT_EQ(show(py::builtin_sum(V(c.it), c.start ? &start : nullptr)), c.want);
    }
    auto big = py::builtin_sum(V("[1, 2]"));
    EXPECT_TRUE(big.value().is(py::Kind::Int));
}

TEST(Fsum, CorrectlyRounded) {
    // Rounding happens once, on the exact sum. 1e-16 alone is too small to change 1.0, but two of
    // them together reach the next double. Likewise 1e16 + 1 is a tie that would round down, and
    // the extra 1e-16 tips it up. Opposite infinities give nan, and an overflow is an error here,
    // while builtin_sum returns inf.
    const Case cases[] = {
        {"[0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1]", "1.0"},
        {"[1e100, 1.0, -1e100]", "1.0"},
        {"[]", "0.0"},
        {"[1.0, inf]", "inf"},
        {"[inf, 1.0, -inf]", "nan"},
        {"[-inf, 2.0]", "-inf"},
        {"[1.0, nan]", "nan"},
        {"[inf]", "inf"},
        {"[1e308, 1e308]", "!Overflow(\"intermediate overflow in fsum\")"},
        {"[1, 1e-16, 1e-16]", "1.0000000000000002"},
        {"[1e-16, 1, 1e16]", "1.0000000000000002e+16"},
        {"['a']", "!Type(\"a number is required\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(show(py::fsum(V(c.in))), c.want);
    }
}

TEST(Fsum, AgreesWithPython) {
    const Case cases[] = {
#include "py_fsum_oracle.inc"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(show(py::fsum(V(c.in))), c.want);
    }
}

TEST(MapZipReversedEnumerate, Lists) {
    // Over an empty iterable the function is not called, so 5 is accepted here and refused on the
    // next line.
    EXPECT_EQ(show(py::builtin_map(V("5"), V("[]"))), "[]");
    EXPECT_EQ(show(py::builtin_map(V("5"), V("[1]"))), "!Type(\"object is not callable\")");
    EXPECT_EQ(show(py::builtin_map(V("function"), V("'ab'"))), "['a', 'b']");
    // The result stops at the shorter input, dropping the 3.
    EXPECT_EQ(show(py::builtin_zip(V("[1, 2, 3]"), V("'ab'"))), "[(1, 'a'), (2, 'b')]");
    EXPECT_EQ(show(py::builtin_zip(V("5"), V("[1]"))), "!Type(\"object is not iterable\")");
    EXPECT_EQ(show(py::builtin_reversed(V("'abc'"))), "['c', 'b', 'a']");
    EXPECT_EQ(show(py::builtin_reversed(V("{1: 2, 3: 4}"))), "[3, 1]");
    EXPECT_EQ(show(py::builtin_enumerate(V("['x', 'y']"))), "[(0, 'x'), (1, 'y')]");
}

TEST(ProductRange, Factorials) {
    // Both ends are included, so this is 20 factorial, which still fits in 64 bits; 40 factorial
    // below does not.
    EXPECT_EQ(py::product_range(1, 20), pytest::big("2432902008176640000"));
    // A range whose end lies below its start is empty, and the empty product is 1.
    EXPECT_EQ(py::product_range(5, 4), 1);
    EXPECT_EQ(py::product_range(-3, -1), -6);
    EXPECT_EQ(py::product_range(-2, 2), 0);
    EXPECT_EQ(py::product_range(1, 40),
              pytest::big("815915283247897734345611269596115894272000000000"));
    // The upper end is the largest 64-bit value, where a counter stepped past the end would
    // overflow.
    EXPECT_EQ(py::product_range(INT64_MAX, INT64_MAX), sym::BigInt(static_cast<long>(INT64_MAX)));
    // This range has 2**64 members and cannot be walked; the answer has to come from noticing that
    // it contains zero.
    EXPECT_EQ(py::product_range(INT64_MIN, INT64_MAX), 0);
    // Twenty negative factors make a positive product, equal to 20 factorial.
    EXPECT_EQ(py::product_range(-20, -1), pytest::big("2432902008176640000"));
}

}  // namespace VN_FILE_ID
}  // namespace
