// Iteration, subscripts, slices, membership, len() and set().
#include "runtime/py_iter.h"

#include <gtest/gtest.h>

#include "py_test_util.h"
#include "runtime/py_arith.h"

namespace {
namespace VN_FILE_ID {

using py::Value;
using pytest::show;
using pytest::V;

// Texts of a container and a key, with the expected text. The Len test reuses it and leaves the
// key empty.
struct ItemCase {
    const char* c;
    const char* key;
    const char* want;
};

TEST(GetItem, Table) {
    // A negative index has the length added once: -1 becomes 2, while -4 becomes -1 and is still
    // out of range. Strings are indexed by character and not by byte, so 'z' is at 1 although the
    // letter before it takes two bytes. Dict lookup goes by equality, so 1.0 finds the key 1.
    const ItemCase cases[] = {
        {"[10, 20, 30]", "-1", "30"},
        {"[10, 20, 30]", "-4", "!Index"},
        {"[10, 20, 30]", "3", "!Index"},
        {"[10, 20, 30]", "True", "20"},
        {"[10, 20, 30]", "2.0", "!Type(\"an integer is required\")"},
        {"[10, 20, 30]", "18446744073709551616", "!Unsupported(\"an integer beyond 64 bits\")"},
        {"'\xc3\xa9z'", "1", "'z'"},
        {"'\xc3\xa9z'", "0", "'\xc3\xa9'"},
        {"(1, 2)", "0", "1"},
        {"{1: 'one'}", "1.0", "'one'"},
        {"{1: 'one'}", "'a'", "!Key(\"'a'\")"},
        {"{1, 2}", "0", "!Type(\"object is not subscriptable\")"},
        {"5", "0", "!Type(\"object is not subscriptable\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.c) + "[" + c.key + "]");
        EXPECT_EQ(show(py::get_item(V(c.c), V(c.key))), c.want);
    }
}

TEST(SetItem, ListsAndDicts) {
    Value d = V("{1: 'a', 2: 'b'}");
    Value key = V("1.0");
    ASSERT_TRUE(py::set_item(d, key, V("'A'")).ok());
    ASSERT_TRUE(py::set_item(d, V("3"), V("'c'")).ok());
    // The existing pair keeps its place and its stored key object.
    EXPECT_EQ(py::repr(d), "{1: 'A', 2: 'b', 3: 'c'}");
    Value l = V("[1, 2]");
    ASSERT_TRUE(py::set_item(l, V("-1"), V("9")).ok());
    EXPECT_EQ(py::repr(l), "[1, 9]");
    // Assigning at the index equal to the length does not append; it is out of range.
    EXPECT_EQ(pytest::show_err(py::set_item(l, V("2"), V("0"))), "!Index");
    EXPECT_EQ(pytest::show_err(py::set_item(V("(1,)"), V("0"), V("0"))),
              "!Type(\"object does not support item assignment\")");
    EXPECT_EQ(pytest::show_err(py::set_item(V("'ab'"), V("0"), V("'x'"))),
              "!Type(\"object does not support item assignment\")");
    // A dict used as its own key compares without a borrow conflict.
    Value e = V("{}");
    EXPECT_TRUE(py::set_item(e, e, V("1")).ok());
    EXPECT_TRUE(py::set_item(e, e, V("2")).ok());
    // Only a lower bound, so the test does not fix whether the second call finds the first
    // self-key or adds another pair.
    EXPECT_GE(e.as_dict().entries.size(), 1u);
    // The dict holds references to itself, so its count could not fall to zero. Clearing the
    // entries breaks the cycle and lets it be freed.
    e.as_dict().entries.clear();
}

TEST(Iteration, LiveListsAndSnapshots) {
    Value l = V("[1, 2]");
    // The list iterator reads the list as it is at each step, so the 3 added during the loop is
    // seen as well.
    auto it = py::iter(l);
    ASSERT_TRUE(it.ok());
    std::vector<std::string> seen;
    while (auto x = py::iter_next(it.value())) {
        seen.push_back(py::repr(*x));
        // Adds only once; a push on each pass would keep this loop running for ever.
        if (seen.size() == 1) l.as_list().items.push_back(V("3"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));

    Value d = V("{'a': 1}");
    auto dit = py::iter(d);
    ASSERT_TRUE(dit.ok());
    int n = 0;
    // The dict iterator works on the keys present when it was made. Adding 'b' inside the loop
    // succeeds, and the loop still ends after one key.
    while (auto k = py::iter_next(dit.value())) {
        ++n;
        ASSERT_TRUE(py::set_item(d, V("'b'"), V("2")).ok());
    }
    EXPECT_EQ(n, 1);
    EXPECT_EQ(pytest::show_err(py::iter(V("5"))), "!Type(\"object is not iterable\")");
}

TEST(Iteration, ChangingAListDuringAReadDoesNotAbort) {
    Value l = V("[1, 2]");
    // Holds the list's read mark until the end of the test. While it is held, both ways of writing
    // below must return an error instead of changing the items under the reader.
    py::ReadBorrow reading(l.as_list().borrow);
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(pytest::show_err(py::set_item(l, V("0"), V("5"))),
              "!Other(\"container changed while it is being read\")");
    EXPECT_EQ(show(py::op_iadd(l, V("[3]"))),
              "!Other(\"container changed while it is being read\")");
    // The refused writes left nothing behind: neither the 5 nor the appended 3.
    EXPECT_EQ(py::repr(l), "[1, 2]");
}

// An empty start, stop or step stands for a part left out of the slice.
struct SliceCase {
    const char* v;
    std::optional<std::int64_t> start, stop, step;
    const char* want;
};

TEST(Slice, Table) {
    const auto no = std::nullopt;
    // Bounds count from the end when negative and are then clamped: start 10 with step -1 begins
    // at index 4, start -10 with step 1 at 0. For 1, -1, 2 the stop becomes 4, giving 1 and 3. The
    // extreme steps check that moving on from the first element does not overflow, and INT64_MIN
    // has no positive counterpart in 64 bits. Sets and dicts give a list, for dicts of their keys.
    const SliceCase cases[] = {
        {"[0, 1, 2, 3, 4]", no, no, -2, "[4, 2, 0]"},
        {"[0, 1, 2, 3, 4]", 10, no, -1, "[4, 3, 2, 1, 0]"},
        {"[0, 1, 2, 3, 4]", -10, 2, no, "[0, 1]"},
        {"[0, 1, 2, 3, 4]", no, no, 0, "!Value(\"slice step cannot be zero\")"},
        {"[0, 1, 2, 3, 4]", 1, -1, 2, "[1, 3]"},
        {"[0, 1, 2, 3, 4]", 3, 1, no, "[]"},
        {"[0, 1, 2, 3, 4]", -1, -3, -1, "[4, 3]"},
        {"[0, 1, 2, 3, 4]", no, no, INT64_MAX, "[0]"},
        {"[0, 1, 2, 3, 4]", no, no, INT64_MIN, "[4]"},
        {"[0, 1, 2, 3, 4]", INT64_MIN, INT64_MAX, no, "[0, 1, 2, 3, 4]"},
        {"'h\xc3\xa9llo'", 1, 3, no, "'\xc3\xa9l'"},
        {"'abc'", no, no, -1, "'cba'"},
        {"(1, 2, 3)", 1, no, no, "(2, 3)"},
        {"{1, 2, 3}", no, 2, no, "[1, 2]"},
        {"{'a': 1, 'b': 2}", 1, no, no, "['b']"},
        {"5", no, no, no, "!Type(\"object is not iterable\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(show(py::get_slice(V(c.v), c.start, c.stop, c.step)), c.want);
    }
}

TEST(In, Membership) {
    struct Case {
        const char* c;
        const char* x;
        const char* want;
    } cases[] = {
        {"'abc'", "''", "True"},
        {"'abc'", "'bc'", "True"},
        {"'abc'", "'ac'", "False"},
        {"'abc'", "1", "!Type(\"a str is required\")"},
        {"{1: 2}", "1.0", "True"},
        {"{1: 2}", "2", "False"},
        {"[1, [2]]", "[2]", "True"},
        {"(1,)", "True", "True"},
        {"5", "5", "!Type(\"object is not iterable\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " in " + c.c);
        // The container comes first, the reverse of how the trace above reads.
        auto r = py::op_in(V(c.c), V(c.x));
        std::string got =
            r.ok() ? (r.value() ? "True" : "False") : "!" + py::debug_py_error(r.error());
        EXPECT_EQ(got, c.want);
    }
}

TEST(Len, CountsCharactersAndElements) {
    // The string takes six bytes, 1 + 2 + 3, but has three characters, and len counts characters.
    const ItemCase cases[] = {
        {"'h\xc3\xa9\xe2\x82\xac'", "", "3"},
        {"[1, 2]", "", "2"},
        {"{1: 2}", "", "1"},
        {"()", "", "0"},
        {"{1, 2, 3}", "", "3"},
        {"5", "", "!Type(\"object has no len()\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(show(py::builtin_len(V(c.c))), c.want);
    }
}

TEST(MakeSet, FirstOfEqualValuesStays) {
    // 1, 1.0 and True are equal, so one element remains. It prints as 1, which shows that the
    // later equals did not replace it.
    EXPECT_EQ(show(py::make_set(V("[1, 1.0, 2, True]"))), "{1, 2}");
    // Elements keep the order in which they first appeared.
    EXPECT_EQ(show(py::make_set(V("'abca'"))), "{'a', 'b', 'c'}");
    EXPECT_EQ(show(py::make_set(V("None"))), "!Type(\"object is not iterable\")");
}

}  // namespace VN_FILE_ID
}  // namespace
