// Arithmetic operators and powers over the numeric tower and sequences.
#include "runtime/py_arith.h"

#include <gtest/gtest.h>

#include "py_test_util.h"

namespace {
namespace VN_FILE_ID {

using py::Value;
using pytest::show;
using pytest::V;

// Operands are Python expressions that V turns into values, and want is the text that show gives
// for the result. A want that starts with "!" stands for a failed operation, followed by the error
// kind and, where there is one, its message.
struct OpCase {
    const char* op;
    const char* a;
    const char* b;
    const char* want;
};

// Hands back the operator's Result unopened, so run can print a value and an error through the
// same call to show.
py::Result<Value> apply(std::string_view op, const Value& a, const Value& b) {
    if (op == "+") return py::op_add(a, b);
    if (op == "-") return py::op_sub(a, b);
    if (op == "*") return py::op_mul(a, b);
    if (op == "/") return py::op_truediv(a, b);
    if (op == "%") return py::op_mod(a, b);
    if (op == "**") return py::op_pow(a, b);
    if (op == "+=") return py::op_iadd(a, b);
    // An operator spelled in a way not listed above becomes an error text, so a typing slip in a
    // table shows up as a mismatch on that row.
    return py::fail(py::PyError::other("bad op"));
}

void run(std::span<const OpCase> cases) {
    for (const auto& c : cases) {
        // The rows share one EXPECT line, so the trace is what tells which expression failed.
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        auto r = apply(c.op, V(c.a), V(c.b));
        // Comparing text is stricter than py::eq: 1 and 1.0, or 0.0 and -0.0, are equal as values
        // but print differently, so the result's type and sign are checked too.
        EXPECT_EQ(show(r), c.want);
    }
}

TEST(Operators, Integers) {
    // Results that leave the 64-bit range must grow instead of wrapping. A remainder takes the
    // sign of the divisor: 7 % -3 floors the quotient to -3, and 7 - 9 leaves -2. The smallest
    // 64-bit integer modulo -1 needs its own care, since its quotient, 9223372036854775808, does
    // not fit in 64 bits. 9007199254740993 is 2**53 + 1, which no double holds, so dividing it by
    // 1 gives the even neighbour.
    const OpCase cases[] = {
        {"+", "9223372036854775807", "1", "9223372036854775808"},
        {"-", "-9223372036854775808", "1", "-9223372036854775809"},
        {"*", "4294967296", "4294967296", "18446744073709551616"},
        {"-", "18446744073709551616", "18446744073709551615", "1"},
        {"+", "True", "True", "2"},
        {"*", "True", "3.5", "3.5"},
        {"+", "1", "2.5", "3.5"},
        {"/", "1", "2", "0.5"},
        {"/", "9007199254740993", "1", "9007199254740992.0"},
        {"/", "1", "0", "!ZeroDivision"},
        {"/", "1.0", "0.0", "!ZeroDivision"},
        {"/", "1", "-0.0", "!ZeroDivision"},
        {"/", "complex(1, 1)", "0", "!ZeroDivision"},
        {"%", "7", "-3", "-2"},
        {"%", "-7", "3", "2"},
        {"%", "-9223372036854775808", "-1", "0"},
        {"%", "5", "0", "!ZeroDivision"},
        {"%", "-1.0", "3.0", "2.0"},
        {"%", "1.0", "-3.0", "-2.0"},
        {"%", "0.0", "-3.0", "-0.0"},
        {"%", "-1.0", "inf", "inf"},
        {"%", "inf", "2.0", "nan"},
        {"%", "5.5", "0.0", "!ZeroDivision"},
        {"%", "Fraction(7, 2)", "1", "Fraction(1, 2)"},
        {"%", "Fraction(-7, 2)", "2", "Fraction(1, 2)"},
        {"%", "complex(1, 0)", "2", "!Type(\"unsupported operand for %\")"},
        {"%", "-18446744073709551617", "10", "3"},
        {"%", "18446744073709551617", "0", "!ZeroDivision"},
        {"%", "'a'", "1", "!Type(\"unsupported operand for %\")"},
    };
    run(cases);
}

TEST(Operators, BigIntegersAndQuotients) {
    // 10**400, far above the largest double (about 1.8e308), so any path that first converts it to
    // a float has to overflow.
    std::string big400 = "1" + std::string(400, '0');
    // 10**399 is just as far out of range, yet 10**400 / 10**399 must give 10.0. The quotient
    // therefore has to come from the exact integers, not from two converted floats.
    std::string big399 = "1" + std::string(399, '0');
    // Owns its strings because one operand is built by joining text around big400; a const char*
    // into that temporary would dangle once the initialiser is done.
    struct Owned {
        std::string op, a, b, want;
    } cases[] = {
        {"/", big400, "1", "!Overflow"},
        {"/", big400, big399, "10.0"},
        {"/", "1", big400, "0.0"},
        {"/", "18446744073709551617", "3", "6.148914691236517e+18"},
        {"+", big400, "1.0", "!Overflow"},
        {"+", "Fraction(" + big400 + ")", "1.0", "inf"},
        {"*", "18446744073709551616", "0.5", "9.223372036854776e+18"},
        {"+", "18446744073709551616", "complex(1, 0)", "(1.8446744073709552e+19+0j)"},
        {"+", big400, "complex(1, 0)", "!Type(\"unsupported operand for +\")"},
    };
    for (const auto& c : cases) {
        // Cuts the operands to 30 characters, as some have 400 digits or more; substr accepts
        // shorter strings as they are.
        SCOPED_TRACE(c.a.substr(0, 30) + " " + c.op + " " + c.b.substr(0, 30));
        EXPECT_EQ(show(apply(c.op, V(c.a), V(c.b))), c.want);
    }
}

TEST(Operators, ProductsBeyondTheBitLimit) {
    // 2**n has n + 1 bits, and squaring it doubles n. The two operands that get squared here
    // therefore land on either side of the limit, with products of 4194305 and 4194303 bits.
    Value half = py::int_from_bigint(pytest::pow2(2097152));  // 2097153 bits
    Value over = py::int_from_bigint(pytest::pow2(2097153));  // 2097154 bits
    auto ok = py::op_mul(half, half);                         // 2**4194304: 4194305 bits, refused
    EXPECT_EQ(show(ok), "!Unsupported(\"an integer beyond 64 bits\")");
    Value fits = py::int_from_bigint(pytest::pow2(2097151));
    auto r = py::op_mul(fits, fits);  // 2**4194302: 4194303 bits
    ASSERT_TRUE(r.ok());
    // For base 2 GMP returns the exact bit count, so this can be an equality check.
    EXPECT_EQ(mpz_sizeinbase(r.value().as_bigint().get_mpz_t(), 2), 4194303u);
    // Sums have no limit.
    EXPECT_TRUE(py::op_add(over, over).ok());
}

TEST(Operators, FractionsComplexAndFloats) {
    // A Fraction result stays a Fraction even when it is whole: 1/2 + 1/2 prints as Fraction(1,
    // 1). A Float partner turns the result into a Float and a complex partner into a complex. For
    // the complex quotient, (1+2j)(3-4j) = 11+2j, and dividing by 25 gives 0.44+0.08j.
    const OpCase cases[] = {
        {"+", "Fraction(1, 2)", "Fraction(1, 2)", "Fraction(1, 1)"},
        {"+", "Fraction(1, 2)", "0.25", "0.75"},
        {"*", "Fraction(1, 3)", "3", "Fraction(1, 1)"},
        {"/", "Fraction(1, 3)", "0", "!ZeroDivision"},
        {"/", "2", "Fraction(1, 3)", "Fraction(6, 1)"},
        {"-", "Fraction(1, 2)", "True", "Fraction(-1, 2)"},
        {"+", "Fraction(1, 2)", "complex(1, 1)", "(1.5+1j)"},
        {"*", "complex(1, 2)", "complex(3, 4)", "(-5+10j)"},
        {"/", "complex(1, 2)", "complex(3, 4)", "(0.44+0.08j)"},
        {"/", "complex(1, 0)", "complex(0, 2)", "-0.5j"},
        {"/", "complex(1, 1)", "complex(nan, 0)", "(nan+nanj)"},
        {"-", "inf", "inf", "nan"},
        {"/", "1.0", "nan", "nan"},
        {"+", "0.1", "0.2", "0.30000000000000004"},
        {"+", "1", "'a'", "!Type(\"unsupported operand for +\")"},
        {"/", "'a'", "2", "!Type(\"unsupported operand for /\")"},
        {"*", "None", "2", "!Type(\"unsupported operand for *\")"},
    };
    run(cases);
}

TEST(Operators, Sequences) {
    // Some rows differ from Python on purpose of the table: minus on lists gives a set, while a
    // bool times a text and a tuple times a number are refused. {} is an empty dict, not a set,
    // which is why the next row has to spell set(). In that row 1 and 1.0 are equal, so only the
    // first one survives.
    const OpCase cases[] = {
        {"+", "'ab'", "'cd'", "'abcd'"},
        {"+", "[1]", "[2, 3]", "[1, 2, 3]"},
        {"+", "(1,)", "(2,)", "(1, 2)"},
        {"+", "[1]", "(2,)", "!Type(\"unsupported operand for +\")"},
        {"+", "'a'", "1", "!Type(\"unsupported operand for +\")"},
        {"*", "'ab'", "3", "'ababab'"},
        {"*", "3", "'ab'", "'ababab'"},
        {"*", "'ab'", "-1", "''"},
        {"*", "True", "'ab'", "!Type(\"unsupported operand for *\")"},
        {"*", "[1]", "3", "[1, 1, 1]"},
        {"*", "[1]", "0", "[]"},
        {"*", "(1,)", "2", "!Type(\"unsupported operand for *\")"},
        {"*", "'a'", "18446744073709551616", "!Type(\"unsupported operand for *\")"},
        {"-", "[1, 2, 2, 3]", "[2]", "{1, 3}"},
        {"-", "{1, 2}", "[1]", "{2}"},
        {"-", "[1, 1.0, 2]", "{}", "!Type(\"unsupported operand for -\")"},
        {"-", "[1, 1.0, 2]", "set()", "{1, 2}"},
        {"-", "'ab'", "'a'", "!Type(\"unsupported operand for -\")"},
        {"+=", "(1,)", "(2,)", "(1, 2)"},
        {"+=", "[1]", "'ab'", "!Type(\"unsupported operand for +\")"},
    };
    run(cases);
}

TEST(Operators, HugeSequencesFailWithOverflow) {
    // 134217729 copies of two items make 268435458, two past the limit of 268435456. With a count
    // of 9223372036854775807 the size has to be refused before memory is requested.
    const OpCase cases[] = {
        {"*", "'ab'", "134217729", "!Overflow(\"repeated text beyond 268435456 characters\")"},
        {"*", "[1, 2]", "134217729", "!Overflow(\"repeated list beyond 268435456 items\")"},
        {"*", "[1]", "9223372036854775807", "!Overflow(\"repeated list beyond 268435456 items\")"},
        {"*", "'x'", "9223372036854775807",
         "!Overflow(\"repeated text beyond 268435456 characters\")"},
    };
    run(cases);
    // Just under the limit is allowed.
    auto r = py::op_mul(V("'ab'"), V("1000"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_str().size(), 2000u);
}

TEST(Operators, InPlaceAddExtendsTheSharedList) {
    Value l = V("[1, 2, 3]");
    // Copying a Value that holds a list shares the list, so alias sees each change made through l.
    Value alias = l;
    auto r = py::op_iadd(l, V("(4, 5)"));
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value().same_block(l));
    EXPECT_EQ(py::repr(alias), "[1, 2, 3, 4, 5]");
    // Source and target are the same list here. The items to append must be fixed before the list
    // grows: five items become ten, and the loop must not chase its own additions.
    ASSERT_TRUE(py::op_iadd(l, l).ok());
    EXPECT_EQ(py::repr(alias), "[1, 2, 3, 4, 5, 1, 2, 3, 4, 5]");
    // The counter only moves on counted work, and adding an empty list must cost nothing.
    const std::uint64_t before = py::budget_counter();
    ASSERT_TRUE(py::op_iadd(l, V("[]")).ok());
    EXPECT_EQ(py::budget_counter(), before);
}

TEST(Negation, ByKind) {
    // Negation can cross the 64-bit edge in both directions, and it flips the sign of zero, in
    // both parts of a complex number as well.
    struct Case {
        const char* a;
        const char* want;
    } cases[] = {
        {"True", "-1"},
        {"False", "0"},
        {"-9223372036854775808", "9223372036854775808"},
        {"9223372036854775808", "-9223372036854775808"},
        {"0.0", "-0.0"},
        {"complex(0.0, 1)", "(-0-1j)"},
        {"Fraction(1, 2)", "Fraction(-1, 2)"},
        {"'a'", "!Type(\"unsupported operand for unary -\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        auto r = py::op_neg(V(c.a));
        EXPECT_EQ(show(r), c.want);
    }
    // The text in the table would be the same for either integer form, so the kind is checked
    // apart: a result that fits in 64 bits again must return to the small form.
    EXPECT_TRUE(py::op_neg(V("9223372036854775808")).value().is(py::Kind::Int));
}

TEST(Powers, Table) {
    // The limit applies to the size of the result, not to the exponent: -1 to an odd exponent
    // above 2**64 is still -1, while 2 to the 4194305 is refused. A negative exponent turns an
    // integer power into a Float but leaves a Fraction exact. A whole Fraction exponent also stays
    // exact, so 2 ** Fraction(-2) is Fraction(1, 4), whereas Fraction(1, 2) as exponent gives the
    // Float 2.0. 2.0 ** -1100 lies below the smallest double and becomes 0.0.
    const OpCase cases[] = {
        {"**", "2", "10", "1024"},
        {"**", "2", "63", "9223372036854775808"},
        {"**", "-2", "63", "-9223372036854775808"},
        {"**", "2", "-2", "0.25"},
        {"**", "0", "-1", "!ZeroDivision"},
        {"**", "0", "0", "1"},
        {"**", "-1", "4294967297", "-1"},
        {"**", "2", "4294967296", "!Unsupported(\"an integer beyond 64 bits\")"},
        {"**", "2", "4194305", "!Unsupported(\"an integer beyond 64 bits\")"},
        {"**", "1000000000000000000000000000000", "200000",
         "!Unsupported(\"an integer beyond 64 bits\")"},
        {"**", "18446744073709551616", "2", "340282366920938463463374607431768211456"},
        {"**", "18446744073709551616", "0", "1"},
        {"**", "-1", "18446744073709551617", "-1"},
        {"**", "2", "18446744073709551616", "!Unsupported(\"an integer beyond 64 bits\")"},
        {"**", "18446744073709551616", "-1", "5.421010862427522e-20"},
        {"**", "Fraction(2, 3)", "2", "Fraction(4, 9)"},
        {"**", "Fraction(2, 3)", "-2", "Fraction(9, 4)"},
        {"**", "2", "Fraction(-2)", "Fraction(1, 4)"},
        {"**", "2", "Fraction(3)", "8"},
        {"**", "Fraction(0)", "-1", "!ZeroDivision"},
        {"**", "Fraction(1, 2)", "100001", "!Unsupported(\"an exact power beyond 100000\")"},
        {"**", "4", "Fraction(1, 2)", "2.0"},
        {"**", "Fraction(1, 4)", "0.5", "0.5"},
        {"**", "Fraction(1, 4)", "'a'", "!Type(\"a number is required\")"},
        {"**", "'a'", "Fraction(1)", "!Type(\"unsupported operand for **\")"},
        {"**", "2", "Fraction(18446744073709551616)",
         "!Unsupported(\"an integer beyond 64 bits\")"},
        {"**", "-8.0", "2.0", "64.0"},
        {"**", "0.0", "-1.0", "!ZeroDivision"},
        {"**", "10.0", "400", "!Overflow"},
        {"**", "nan", "0", "1.0"},
        {"**", "1.0", "nan", "1.0"},
        {"**", "0.0", "-inf", "inf"},
        {"**", "2.0", "-1100", "0.0"},
        {"**", "complex(0, 1)", "2", "(-1+0j)"},
        {"**", "complex(1, 1)", "-1", "(0.5-0.5j)"},
        {"**", "complex(0, 0)", "-1", "!ZeroDivision"},
        {"**", "complex(0, 0)", "complex(0, 0)", "(1+0j)"},
        {"**", "complex(0, 0)", "1.5", "0j"},
        {"**", "complex(0, 0)", "complex(1, 1)", "!ZeroDivision"},
        {"**", "complex(1e200, 0)", "2", "!Overflow"},
        {"**", "'a'", "2", "!Type(\"unsupported operand for **\")"},
        {"**", "[1]", "2", "!Type(\"unsupported operand for **\")"},
    };
    run(cases);
}

TEST(Operators, AgreeWithPythonOnFloatsAndComplexNumbers) {
    // The include pastes rows straight into the array, so each entry must be an OpCase initialiser
    // using an operator that apply knows.
    const OpCase cases[] = {
#include "py_arith_oracle.inc"
    };
    run(cases);
}

TEST(Powers, Details) {
    // A negative base with a fractional exponent moves to complex numbers and yields the principal
    // root, near 1+1.732j, not the real cube root -2.
    auto r = py::op_pow(V("-8.0"), py::Value::from_float(1.0 / 3.0));
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.value().is(py::Kind::Complex));
    EXPECT_DOUBLE_EQ(r.value().as_complex_pair().re, 1.0000000000000002);
    EXPECT_DOUBLE_EQ(r.value().as_complex_pair().im, 1.7320508075688772);
    // The largest power of two that op_pow accepts. It has 4194305 bits, a size that op_mul
    // refuses for a product, so the two limits are not interchangeable.
    auto big = py::op_pow(V("2"), V("4194304"));
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(mpz_sizeinbase(big.value().as_bigint().get_mpz_t(), 2), 4194305u);
    // Through logarithm and exponential above an exponent of 100.
    auto c = py::complex_pow({2.0, 0.0}, {101.0, 0.0});
    ASSERT_TRUE(c.ok());
    // Dividing by 2**101 turns the difference into a relative error; a result that went through
    // logarithms cannot be expected to match to the last bit.
    EXPECT_NEAR(c.value().re / std::ldexp(1.0, 101), 1.0, 1e-13);
    // An exact power whose result would be enormous is refused quickly.
    Value huge = py::new_fraction(sym::Rational(pytest::pow10(30000), 3));
    // The exponent 100000 is still allowed, so a separate bound on size has to stop this: the
    // numerator alone would need about 30000 * 3.32 * 100000, or ten thousand million bits.
    EXPECT_EQ(show(py::op_pow(huge, V("100000"))),
              "!Overflow(\"an exact power beyond 4194304 bits\")");
    const std::uint64_t before = py::budget_counter();
    ASSERT_TRUE(py::op_pow(V("3"), V("3")).ok());
    EXPECT_EQ(py::budget_counter(), before);
}

}  // namespace VN_FILE_ID
}  // namespace
