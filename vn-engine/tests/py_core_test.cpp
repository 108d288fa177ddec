// The value type: sharing, constructors, truth values, integer arguments,
// calls, type names and the diagnostic text of errors.
#include <gtest/gtest.h>

#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "py_test_util.h"
#include "runtime/py.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using py::Kind;
using py::Value;
using pytest::V;

// A copy of an inline kind must keep every bit. -0.0 is used because it compares equal to 0.0, so
// only signbit reveals a lost sign.
TEST(Value, IsSmallAndInlineKindsCopyBitwise) {
    // Fails the build, not the test run, if a new payload makes the value larger than 24 bytes.
    static_assert(sizeof(Value) <= 24);
    Value a = Value::from_float(-0.0);
    Value b = a;
    EXPECT_TRUE(std::signbit(b.as_float()));
    EXPECT_EQ(a.kind(), Value::Float);  // kinds are named through the value type too
    Value c = std::move(b);
    // Moving out leaves None behind, so the source no longer claims the payload it gave away.
    EXPECT_TRUE(b.is(Kind::None));
    EXPECT_TRUE(c.is(Kind::Float));
}

TEST(Value, SharedKindsCountReferences) {
    Value s = py::new_str("abc");
    // A new string starts with one reference, held by s itself.
    EXPECT_EQ(s.str_box()->ref_count(), 1u);
    {
        Value t = s;
        EXPECT_EQ(s.str_box()->ref_count(), 2u);
        // Both values point at one block; the copy adds to the count and duplicates no text.
        // Leaving the scope gives that reference back.
        EXPECT_TRUE(t.same_block(s));
    }
    EXPECT_EQ(s.str_box()->ref_count(), 1u);
}

TEST(Value, MoveAssignFromInsideItsOwnPayload) {
    Value v = py::new_list({py::new_str("inner")});
    // The source lives inside the list that v is about to release. The assignment must take the
    // string out before it drops the old payload, or it would read from freed memory.
    v = std::move(v.as_list().items[0]);  // the list is freed after the move
    EXPECT_EQ(py::repr(v), "'inner'");
    Value t = py::new_tuple({py::new_tuple({V("1")})});
    // The same hazard with a copy: the inner tuple needs its new reference before the outer tuple,
    // its only other holder, goes away.
    t = t.as_tuple().items[0];
    EXPECT_EQ(py::repr(t), "(1,)");
}

// The kind list gives the kinds the numbers, type names and holding of the
// value model: eighteen kinds in this order.
TEST(Kinds, KeepTheirNumbersNamesAndHolding) {
    // One row for each kind. The last field says whether the payload sits in the value itself or
    // in a shared, counted block.
    struct Case {
        Kind kind;
        int number;
        std::string_view name;
        bool inline_held;
    };
    constexpr Case kCases[] = {
        {Kind::None, 0, "NoneType", true},
        {Kind::Bool, 1, "bool", true},
        {Kind::Int, 2, "int", true},
        {Kind::BigInt, 3, "int", false},
        {Kind::Float, 4, "float", true},
        {Kind::Complex, 5, "complex", true},
        {Kind::Fraction, 6, "Fraction", false},
        {Kind::Str, 7, "str", false},
        {Kind::List, 8, "list", false},
        {Kind::Tuple, 9, "tuple", false},
        {Kind::Dict, 10, "dict", false},
        {Kind::Set, 11, "set", false},
        {Kind::Function, 12, "function", false},
        {Kind::Regex, 13, "re.Pattern", false},
        {Kind::Match, 14, "re.Match", false},
        {Kind::Expr, 15, "Expr", false},
        {Kind::Poly, 16, "Poly", false},
        {Kind::Mpf, 17, "mpf", false},
    };
    // Catches a kind that was added to the enum without a row in this table.
    EXPECT_EQ(static_cast<std::size_t>(py::kKindCount), std::size(kCases));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(static_cast<int>(c.kind), c.number);
        // Int and BigInt share the name "int": the split is a matter of storage and must not show
        // in type names.
        EXPECT_EQ(py::kind_name(c.kind), c.name);
        EXPECT_EQ(Value::is_inline(c.kind), c.inline_held);
    }
}

// A copy of a shared value holds its own reference: it outlives the original
// (the sanitizers see a copy that did not count, or a drop that did not give
// its reference back).
TEST(Value, CopiesOfEverySharedKindOutliveTheOriginal) {
    // The kinds that V can write come from text; Expr and Poly are built by hand below.
    std::vector<Value> values;
    for (const char* lit : {"18446744073709551616", "Fraction(1, 3)", "'text'", "[1, 'a']",
                            "(1, 2)", "{1: [2]}", "{3}", "function"}) {
        values.push_back(V(lit));
    }
    values.push_back(Value::from_expr(sym::make_symbol("x")));
    values.push_back(
        Value::from_poly(vn::make_rc<const pysym::Poly>(std::vector<sym::Rational>{1, 2}, "x")));
    // Taken by reference, since the loop overwrites the element in place; a loop copy would keep
    // an extra reference and hide a missing count.
    for (Value& original : values) {
        SCOPED_TRACE(py::kind_name(original.kind()));
        // Read before the original is dropped, so that there is something to compare the copy with
        // afterwards.
        const std::string want = py::repr(original);
        Value copy = original;
        EXPECT_TRUE(copy.same_block(original));
        // Gives up the original's reference. If the copy had not counted its own, its block could
        // be freed here and the repr below would read dead memory.
        original = Value();
        EXPECT_FALSE(copy.is(Kind::None));
        EXPECT_EQ(py::repr(copy), want);
    }
}

// An integer that fits in 64 bits must be stored as Int, whatever it was built from. 2**63 - 1 is
// the last one above zero and -2**63 the last below; one step further on either side is a BigInt.
TEST(IntFromBigint, Boundaries) {
    struct Case {
        const char* digits;
        Kind want;
    } cases[] = {
        {"-9223372036854775808", Kind::Int},
        {"9223372036854775807", Kind::Int},
        {"9223372036854775808", Kind::BigInt},
        {"-9223372036854775809", Kind::BigInt},
        {"0", Kind::Int},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        Value v = py::int_from_bigint(pytest::big(c.digits));
        EXPECT_EQ(v.kind(), c.want);
        EXPECT_EQ(py::repr(v), c.digits);
    }
}

TEST(Truthy, EveryKind) {
    // Containers go by size and not by content, so [0] and {0} are true. A nan is true because it
    // is not equal to zero, and a complex is false only when both parts are zero, with -0.0
    // counting as zero.
    struct Case {
        const char* lit;
        bool want;
    } cases[] = {
        {"None", false},
        {"True", true},
        {"False", false},
        {"0", false},
        {"-3", true},
        {"18446744073709551616", true},
        {"0.0", false},
        {"-0.0", false},
        {"nan", true},
        {"complex(0.0, -0.0)", false},
        {"complex(nan, 0.0)", true},
        {"complex(0, 1)", true},
        {"Fraction(0)", false},
        {"Fraction(1, 2)", true},
        {"''", false},
        {"'a'", true},
        {"[]", false},
        {"[0]", true},
        {"()", false},
        {"(0,)", true},
        {"{}", false},
        {"{1: 2}", true},
        {"set()", false},
        {"{0}", true},
        {"function", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lit);
        EXPECT_EQ(py::truthy(V(c.lit)), c.want);
    }
    // A polynomial with no coefficients is the zero polynomial, the false case; the constant 1
    // below is true.
    Value zero_poly =
        Value::from_poly(vn::make_rc<const pysym::Poly>(std::vector<sym::Rational>{}, "x"));
    EXPECT_FALSE(py::truthy(zero_poly));
    Value poly =
        Value::from_poly(vn::make_rc<const pysym::Poly>(std::vector<sym::Rational>{1}, "x"));
    EXPECT_TRUE(py::truthy(poly));
}

// Bools count as integers, but a float is refused even when it is whole. An integer that is too
// large gets Unsupported instead of Type, so the two causes can be told apart.
TEST(ToI64, Arguments) {
    EXPECT_EQ(py::to_i64(V("True")).value(), 1);
    EXPECT_EQ(py::to_i64(V("-7")).value(), -7);
    struct Case {
        const char* lit;
        const char* want;
    } errors[] = {
        {"2.0", "!Type(\"an integer is required\")"},
        {"18446744073709551616", "!Unsupported(\"an integer beyond 64 bits\")"},
        {"'1'", "!Type(\"an integer is required\")"},
        {"None", "!Type(\"an integer is required\")"},
    };
    for (const auto& c : errors) {
        SCOPED_TRACE(c.lit);
        EXPECT_EQ(pytest::show_err(py::to_i64(V(c.lit))), c.want);
    }
}

TEST(Aliasing, ListChangesAreSeenThroughEveryCopy) {
    Value l = V("[1, 2]");
    Value alias = l;
    // The dict stores a value that shares the list's block, so it sees the later push.
    Value d = py::new_dict({{V("'k'"), l}});
    // The tuple gets its own copy of the items vector. It keeps two elements after the list has
    // grown to three.
    Value t = py::new_tuple(l.as_list().items);
    l.as_list().items.push_back(V("3"));
    EXPECT_EQ(py::repr(alias), "[1, 2, 3]");
    EXPECT_EQ(py::repr(d), "{'k': [1, 2, 3]}");
    EXPECT_EQ(py::repr(t), "(1, 2)");
}

TEST(Call, FunctionsAndNonCallables) {
    // The function checks the number of its arguments itself before it reads a[0] and a[1]; the
    // one-argument call below gets its error from here.
    Value f = py::new_function([](py::Args a) -> py::Result<Value> {
        if (a.size() != 2) return py::fail(py::PyError::type("two arguments"));
        return Value::from_int(a[0].as_int() * 10 + a[1].as_int());
    });
    Value args[] = {V("4"), V("2")};
    EXPECT_EQ(py::repr(py::call(f, args).value()), "42");
    // Args is a view given by pointer and length, so this passes only the first of the two values.
    EXPECT_EQ(pytest::show(py::call(f, py::Args(args, 1))), "!Type(\"two arguments\")");
    EXPECT_EQ(pytest::show(py::call(V("'f'"), args)), "!Type(\"object is not callable\")");
}

TEST(TypeName, EveryKind) {
    struct Case {
        const char* lit;
        const char* want;
    } cases[] = {
        {"None", "NoneType"},
        {"True", "bool"},
        {"1", "int"},
        {"99999999999999999999", "int"},
        {"1.5", "float"},
        {"complex(1, 2)", "complex"},
        {"Fraction(1, 2)", "Fraction"},
        {"'a'", "str"},
        {"[]", "list"},
        {"()", "tuple"},
        {"{}", "dict"},
        {"set()", "set"},
        {"function", "function"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lit);
        EXPECT_EQ(py::type_name(V(c.lit)), c.want);
    }
    // These names are checked from the kind alone, with no need to build a value.
    EXPECT_EQ(py::kind_name(Kind::Regex), "re.Pattern");
    EXPECT_EQ(py::kind_name(Kind::Match), "re.Match");
    EXPECT_EQ(py::kind_name(Kind::Expr), "Expr");
    EXPECT_EQ(py::kind_name(Kind::Poly), "Poly");
    EXPECT_EQ(py::kind_name(Kind::Mpf), "mpf");
}

TEST(DebugPyError, Text) {
    struct Case {
        py::PyError e;
        const char* want;
    } cases[] = {
        {py::PyError::zero_division(), "ZeroDivision"},
        {py::PyError::index(), "Index"},
        {py::PyError::overflow(), "Overflow"},
        {py::PyError::type("object is not callable"), "Type(\"object is not callable\")"},
        {py::PyError::key(py::repr(V("'a'"))), "Key(\"'a'\")"},
        {py::PyError::value("say \"hi\"\nnow\t\\"), "Value(\"say \\\"hi\\\"\\nnow\\t\\\\\")"},
        {py::PyError::other(std::string("nul\0x", 5)), "Other(\"nul\\0x\")"},
        {py::PyError::unsupported("\x01\xc3\xa9"), "Unsupported(\"\\u{1}\xc3\xa9\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(py::debug_py_error(c.e), c.want);
    }
    // The second argument selects the form spread over several lines, with an indented message and
    // a trailing comma. An error without a message stays one word in either form.
    EXPECT_EQ(py::debug_py_error(py::PyError::type("x"), true), "Type(\n    \"x\",\n)");
    EXPECT_EQ(py::debug_py_error(py::PyError::zero_division(), true), "ZeroDivision");
}

// An error's code is None unless set; it travels with the error, is no part
// of its text, and equality compares what the user sees (kind and message).
TEST(PyErrorCode, SetTravelsAndIsNotCompared) {
    using py::PyError;
    EXPECT_EQ(PyError::value("m").code(), PyError::Code::None);
    PyError coded = PyError::value("m").with_code(PyError::Code::UnknownName);
    EXPECT_EQ(coded.code(), PyError::Code::UnknownName);
    EXPECT_EQ(coded.message(), "m");
    // Equality ignores the code, so a test that compares errors cannot notice a lost code; it has
    // to ask for code() as the last line does.
    EXPECT_EQ(coded, PyError::value("m"));
    EXPECT_NE(coded, PyError::type("m"));
    EXPECT_EQ(py::debug_py_error(coded), py::debug_py_error(PyError::value("m")));
    // Moves the error into a Result and out again, the path a failure takes to its caller; the
    // code must survive both moves.
    py::Result<int> r = py::fail(std::move(coded));
    EXPECT_EQ(std::move(r).error().code(), PyError::Code::UnknownName);
}

TEST(ElementWise, StopsAtTheFirstFailure) {
    Value xs = V("[1, 'a', 2]");
    // The 'a' in second place fails the whole conversion: the caller gets the error and no partial
    // list.
    auto r = py::values_as_floats(xs.as_list().items);
    EXPECT_EQ(pytest::show_err(r), "!Type(\"a number is required\")");
    // The list is a temporary that ends with this statement; the result holds plain doubles and
    // does not depend on it.
    auto ok = py::values_as_floats(V("[1, 2.5, True]").as_list().items);
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.value(), (std::vector<double>{1.0, 2.5, 1.0}));
    // Fractions are cut off and the result is held within the unsigned 64-bit range: -3.7 gives 0,
    // 1e30 gives the maximum, and nan gives 0. None of these is an error.
    struct Case {
        const char* lit;
        std::uint64_t want;
    } counts[] = {{"-3.7", 0}, {"2.9", 2}, {"nan", 0}, {"1e30", UINT64_MAX}, {"7", 7}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.lit);
        EXPECT_EQ(py::next_as_count(V(c.lit)).value(), c.want);
    }
    // A string and a tuple can both be turned into lists, so it is the 3 at the end that fails.
    auto lists = py::values_as_lists(V("['ab', (1,), 3]").as_list().items);
    EXPECT_EQ(pytest::show_err(lists), "!Type(\"object is not iterable\")");
}

}  // namespace VN_FILE_ID
}  // namespace
