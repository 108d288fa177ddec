// Equality, ordering, identity and the work budget.
#include "runtime/py_compare.h"

#include <gtest/gtest.h>

#include "numeric/pympf.h"
#include "py_test_util.h"
#include "runtime/py_arith.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"

namespace {
namespace VN_FILE_ID {

using py::Value;
using pytest::V;

// Turns an ordering or an error into one short text, so that tables can list both in the same
// column.
std::string show_ordering(const py::Result<py::Ordering>& r) {
    if (!r.ok()) return "!" + py::debug_py_error(r.error());
    switch (r.value()) {
    case py::Ordering::Less:
        return "<";
    case py::Ordering::Equal:
        return "=";
    case py::Ordering::Greater:
        return ">";
    }
    // Reached only by a value outside the three cases; it keeps the function from ending without a
    // return.
    return "?";
}

// Serves both the equality table and the identity table further down.
struct EqCase {
    const char* a;
    const char* b;
    bool want;
};

TEST(Eq, Table) {
    // Numbers of different types are compared by exact value. Turning 9223372036854775807 into a
    // double would round it up to 2**63 and make it wrongly equal to 9223372036854775808.0. For
    // the same reason 0.1 differs from Fraction(1, 10), since the double is only close to a tenth.
    const EqCase cases[] = {
        {"[1, 2]", "[1, 2]", true},
        {"(1, 2)", "(1, 2)", true},
        {"[1, 2]", "(1, 2)", false},
        {"{1, 2}", "{2, 1}", true},
        {"{1, 2}", "{1}", false},
        {"{'a': 1, 'b': 2}", "{'b': 2, 'a': 1}", true},
        {"{'a': 1}", "{'a': 2}", false},
        {"1", "1.0", true},
        {"True", "1", true},
        {"True", "1.0", true},
        {"0.5", "Fraction(1, 2)", true},
        {"Fraction(2, 1)", "2", true},
        {"0.1", "Fraction(1, 10)", false},
        // An Int and a Float compare exactly.
        {"9007199254740993", "9007199254740992.0", false},
        {"9007199254740992", "9007199254740992.0", true},
        {"9223372036854775807", "9223372036854775808.0", false},
        {"-9223372036854775808", "-9223372036854775808.0", true},
        {"18446744073709551617", "18446744073709551616.0", false},
        {"18446744073709551616", "18446744073709551616.0", true},
        {"nan", "nan", false},
        {"[nan]", "[nan]", false},
        {"complex(1, 0)", "1", true},
        {"complex(1, 0)", "complex(1, -0.0)", true},
        {"None", "None", true},
        {"None", "0", false},
        {"'a'", "'a'", true},
        {"'1'", "1", false},
        {"[]", "{}", false},
        {"-0.0", "0.0", true},
        {"Fraction(1, 3)", "'a'", false},
        {"99999999999999999999", "1e20", false},
        {"100000000000000000000", "1e20", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " == " + c.b);
        EXPECT_EQ(py::eq(V(c.a), V(c.b)), c.want);
        // Swapping the operands checks that each mixed pair of types gives the same answer from
        // both sides.
        EXPECT_EQ(py::eq(V(c.b), V(c.a)), c.want);
    }
    Value f = V("function");
    // A function is unequal even to itself, so equality must not take a shortcut through shared
    // identity.
    EXPECT_FALSE(py::eq(f, f));
}

TEST(Eq, MixedNumbersAgreeWithPython) {
    struct Case {
        const char* a;
        const char* b;
        bool eq;
        const char* order;  // "<", "=", ">" or "nan"
    };
    // The include supplies the rows, so each must be an initialiser for the struct above.
    const Case cases[] = {
#include "py_compare_oracle.inc"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(py::eq(V(c.a), V(c.b)), c.eq);
        // With a nan, eq simply answers false, but compare has no ordering to return and reports
        // an error.
        const std::string want = std::string(c.order) == "nan" ? "!Unsupported(\"nan\")" : c.order;
        EXPECT_EQ(show_ordering(py::compare(V(c.a), V(c.b))), want);
    }
}

TEST(Eq, IntAndFloatKeysStayDistinct) {
    // The two keys are 2**53 + 1 and 2**53. If key lookup went through doubles they would collapse
    // into one, and the second assignment would overwrite the first.
    Value d = V("{}");
    ASSERT_TRUE(py::set_item(d, V("9007199254740993"), V("'int'")).ok());
    ASSERT_TRUE(py::set_item(d, V("9007199254740992.0"), V("'float'")).ok());
    EXPECT_EQ(py::repr(d), "{9007199254740993: 'int', 9007199254740992.0: 'float'}");
}

struct CmpCase {
    const char* a;
    const char* b;
    const char* want;  // "<", "=", ">" or the error text
};

TEST(Compare, Table) {
    // Sequences are decided by the first unequal pair, and a prefix is less than the longer list.
    // An error surfaces only if that pair is reached: [1, 'a'] against [1, 2] gets past the equal
    // ones and then fails. The escaped text is an e with an acute accent, code point 233, which
    // sorts after 'z' at 122.
    const CmpCase cases[] = {
        {"'ab'", "'abc'", "<"},
        {"'b'", "'abc'", ">"},
        {"'\xc3\xa9'", "'z'", ">"},
        {"[1, 2]", "[1, 3]", "<"},
        {"[1, 'a']", "[1, 2]", "!Type(\"'<' not supported\")"},
        {"[]", "[]", "="},
        {"[1]", "[1, 0]", "<"},
        {"(2,)", "(1, 5)", ">"},
        {"1", "'a'", "!Type(\"'<' not supported\")"},
        {"1.0", "nan", "!Unsupported(\"nan\")"},
        {"Fraction(1, 3)", "inf", "<"},
        {"-inf", "Fraction(1, 3)", "<"},
        {"Fraction(1, 3)", "'a'", "!Type(\"unsupported operand for <\")"},
        {"Fraction(1, 3)", "nan", "!Unsupported(\"nan\")"},
        {"True", "2", "<"},
        {"2", "1.5", ">"},
        {"9007199254740993", "9007199254740992.0", ">"},
        {"18446744073709551617", "18446744073709551616.0", ">"},
        {"None", "None", "!Type(\"'<' not supported\")"},
        {"{1}", "{1}", "!Type(\"'<' not supported\")"},
        {"complex(1, 0)", "complex(1, 0)", "!Type(\"'<' not supported\")"},
        {"[1]", "(1,)", "!Type(\"'<' not supported\")"},
        {"Fraction(1, 2)", "0.5", "="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " cmp " + c.b);
        EXPECT_EQ(show_ordering(py::compare(V(c.a), V(c.b))), c.want);
    }
}

TEST(Compare, SelfContainingListsFailCleanly) {
    Value l = V("[1]");
    // The pushed value shares the list's storage, so the list now contains itself. The same is
    // done to m, so comparing the two would descend forever without a depth limit.
    l.as_list().items.push_back(l);
    Value m = V("[1]");
    m.as_list().items.push_back(m);
    // eq returns a plain bool and has no way to report the depth problem, so it answers false
    // where compare gives an error.
    EXPECT_FALSE(py::eq(l, m));
    EXPECT_EQ(show_ordering(py::compare(l, m)),
              "!Other(\"maximum recursion depth exceeded in comparison\")");
    // Emptying the lists breaks the cycles, so neither list holds itself any longer.
    l.as_list().items.clear();
    m.as_list().items.clear();
}

struct LtCase {
    const char* a;
    const char* b;
    const char* lt;
    const char* le;
};

// Keeps three outcomes apart: true, false and a failed comparison.
std::string show_bool(const py::Result<bool>& r) {
    if (!r.ok()) return "!" + py::debug_py_error(r.error());
    return r.value() ? "True" : "False";
}

TEST(LessThan, Operators) {
    // A nan against 1 is false both ways instead of the error that compare gives, but against an
    // integer beyond 64 bits it is an error. On sets the operators test for subsets: {1, 2} and
    // {1, 3} are not ordered at all, and a set equal to the other satisfies only the second
    // operator.
    const LtCase cases[] = {
        {"1", "nan", "False", "False"},
        {"nan", "1", "False", "False"},
        {"nan", "1180591620717411303424", "!Unsupported(\"nan\")", "!Unsupported(\"nan\")"},
        {"{1}", "{1, 2}", "True", "True"},
        {"{1, 2}", "{1, 2}", "False", "True"},
        {"{1, 2}", "{1, 3}", "False", "False"},
        {"{1}", "[1, 2]", "!Type(\"unsupported operand for <\")",
         "!Type(\"unsupported operand for <=\")"},
        {"1", "2", "True", "True"},
        {"2", "2.0", "False", "True"},
        {"9007199254740992.0", "9007199254740993", "True", "True"},
        {"9007199254740993", "9007199254740992.0", "False", "False"},
        {"'a'", "'b'", "True", "True"},
        {"'a'", "1", "!Type(\"'<' not supported\")", "!Type(\"'<' not supported\")"},
        {"Fraction(1, 2)", "1", "True", "True"},
        {"[1, 2]", "[1, 2]", "False", "True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_EQ(show_bool(py::op_lt(V(c.a), V(c.b))), c.lt);
        EXPECT_EQ(show_bool(py::op_le(V(c.a), V(c.b))), c.le);
    }
}

TEST(LessThan, MpfLessAndLessOrEqualAgree) {
    pympf::PrecisionGuard guard;
    // Has to be set before the numbers are built: 1 + 2**-80 needs 81 bits, while a double has 53.
    pympf::restore_working_precision(100);
    // m = 1 + 2**-80 at 100 bits: above 1.0, although it rounds to 1.0 as a double.
    auto one = pympf::mpf(V("1"));
    ASSERT_TRUE(one.ok());
    auto m = py::op_add(one.value(), py::new_fraction(sym::Rational(1, pytest::pow2(80))));
    ASSERT_TRUE(m.ok());
    // The rest of the test is about this kind, so stop here if the addition returned another one.
    ASSERT_TRUE(m.value().is(py::Kind::Mpf));
    const Value& x = m.value();
    // Expected texts for x < other, x <= other, other < x and other <= x, in that order. In the
    // rows for 1 all depends on not rounding x to a double, which would make it equal. With nan
    // all four are false.
    struct Case {
        const char* other;
        const char *x_lt, *x_le, *lt_x, *le_x;
    } cases[] = {
        {"1.0", "False", "False", "True", "True"},
        {"1", "False", "False", "True", "True"},
        {"True", "False", "False", "True", "True"},
        {"2", "True", "True", "False", "False"},
        {"Fraction(1, 2)", "False", "False", "True", "True"},
        {"nan", "False", "False", "False", "False"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        Value o = V(c.other);
        EXPECT_EQ(show_bool(py::op_lt(x, o)), c.x_lt);
        EXPECT_EQ(show_bool(py::op_le(x, o)), c.x_le);
        EXPECT_EQ(show_bool(py::op_lt(o, x)), c.lt_x);
        EXPECT_EQ(show_bool(py::op_le(o, x)), c.le_x);
    }
    EXPECT_EQ(show_bool(py::op_le(x, x)), "True");
    EXPECT_EQ(show_bool(py::op_lt(x, x)), "False");
    // Equality has to see the 2**-80 as well, in agreement with the ordering.
    EXPECT_FALSE(py::eq(x, V("1.0")));
    // Partners that are not numbers: < is simply false, <= goes through compare.
    EXPECT_EQ(show_bool(py::op_lt(V("'a'"), x)), "False");
    EXPECT_EQ(show_bool(py::op_le(V("'a'"), x)), "!Unsupported(\"nan or not a number\")");
    EXPECT_EQ(show_ordering(py::compare(x, V("'a'"))), "!Unsupported(\"nan or not a number\")");
}

TEST(Is, EmulatedIdentity) {
    // Integers from -5 to 256 count as identical whenever they are equal, as with CPython's cached
    // small integers; 257 and -6 lie just outside. Texts and floats evaluated separately are
    // distinct.
    const EqCase cases[] = {
        {"256", "256", true}, {"257", "257", false},  {"-5", "-5", true},
        {"-6", "-6", false},  {"None", "None", true}, {"True", "True", true},
        {"True", "1", false}, {"'a'", "'a'", false},  {"1.0", "1.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " is " + c.b);
        EXPECT_EQ(py::op_is(V(c.a), V(c.b)), c.want);
    }
    Value s = V("'a'");
    // A copy refers to the same text, so it is identical, unlike a second evaluation of the same
    // expression.
    Value s2 = s;
    EXPECT_TRUE(py::op_is(s, s2));
    Value l = V("[1]");
    Value l2 = l;
    EXPECT_TRUE(py::op_is(l, l2));
    EXPECT_FALSE(py::op_is(l, V("[1]")));
    Value f = V("function");
    // Functions and Fractions are not identical even to themselves, so callers cannot use op_is to
    // recognise them.
    EXPECT_FALSE(py::op_is(f, f));
    Value q = V("Fraction(1, 2)");
    EXPECT_FALSE(py::op_is(q, q));
}

TEST(ExactForms, ToRatio) {
    // The result is dereferenced without a check, so it must hold a value; True counts as the
    // integer 1.
    EXPECT_EQ(*py::to_ratio(V("True")), 1);
    EXPECT_EQ(*py::to_ratio(V("Fraction(3, 4)")), sym::Rational(3, 4));
    EXPECT_EQ(*py::to_ratio(V("18446744073709551616")), sym::Rational(pytest::pow2(64)));
    // A Float is refused even though 0.5 is exactly one half; an empty result means that the kind
    // has no ratio here.
    EXPECT_FALSE(py::to_ratio(V("0.5")));
    EXPECT_FALSE(py::to_ratio(V("'1'")));
}

TEST(WorkBudget, CountsExactlyTheCountedOperations) {
    // The counter is shared by the whole process and keeps running, so limits and expectations are
    // relative to its present value.
    const std::uint64_t start = py::budget_counter();
    // Leaves room for two counted steps: the op_lt just below and the later op_le use them up.
    py::set_budget_limit(start + 2);
    py::clear_budget_exhausted();
    EXPECT_EQ(show_bool(py::op_lt(V("1"), V("2"))), "True");
    // eq, compare, %, ** and unary minus do not count.
    EXPECT_TRUE(py::eq(V("1"), V("1")));
    EXPECT_TRUE(py::compare(V("1"), V("2")).ok());
    EXPECT_TRUE(py::op_mod(V("7"), V("2")).ok());
    EXPECT_TRUE(py::op_pow(V("2"), V("3")).ok());
    EXPECT_TRUE(py::op_neg(V("2")).ok());
    EXPECT_EQ(show_bool(py::op_le(V("1"), V("2"))), "True");
    // Using up the limit exactly does not count as exhausted; only the next counted step sets the
    // flag.
    EXPECT_FALSE(py::budget_exhausted());
    EXPECT_EQ(show_bool(py::op_lt(V("1"), V("2"))), "!Unsupported(\"work limit\")");
    EXPECT_TRUE(py::budget_exhausted());
    EXPECT_EQ(pytest::show(py::op_add(V("1"), V("2"))), "!Unsupported(\"work limit\")");
    EXPECT_EQ(pytest::show(py::op_mul(V("1.5"), V("2.5"))), "!Unsupported(\"work limit\")");
    // Refused operations are counted too: two that succeeded plus three that failed make five.
    EXPECT_EQ(py::budget_counter(), start + 5);
    // Lifts the limit again, or later tests in the same process would fail with it. The checks
    // above are EXPECT and not ASSERT, so a failure among them still reaches this line.
    py::set_budget_limit(UINT64_MAX);
    py::clear_budget_exhausted();
    // A Fraction with a Float counts a second step for the float operation.
    const std::uint64_t before = py::budget_counter();
    EXPECT_EQ(pytest::show(py::op_add(V("Fraction(1, 2)"), V("0.25"))), "0.75");
    EXPECT_EQ(py::budget_counter(), before + 2);
}

}  // namespace VN_FILE_ID
}  // namespace
