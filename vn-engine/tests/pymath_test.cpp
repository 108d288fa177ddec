// The math and cmath modules: domain and range rules, exact paths for big
// integers and fractions, gamma and lgamma, hypot and the accurate norm, and
// the complex kernels with their special values. Values that depend on the
// platform's libm are compared within a few units in the last place; expected
// numbers come from the worked examples or from CPython's math/cmath modules.
#include "numeric/pymath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "runtime/py_convert.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using py::PyError;
using py::Value;

constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN compares unequal even to itself, so tables that expect it go through expect_close, which
// tests with isnan instead of comparing values.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

Value F(double x) { return py::new_float(x); }
Value S(std::string_view s) { return py::new_str(s); }
Value I(std::int64_t x) { return py::new_int(x); }
Value Big(const char* digits) { return py::int_from_bigint(sym::BigInt(digits)); }
Value Frac(long n, long d) { return py::new_fraction(sym::Rational(n, d)); }

// Distance in units in the last place between two finite doubles of one sign.
std::uint64_t ulps(double a, double b) {
    // Maps the bits of a double to an integer that grows with its value, so adjacent doubles get
    // adjacent keys. Positive doubles keep their bit pattern. Negative ones are mirrored below
    // zero: -0.0 has the bits of the smallest int64 and gets key 0, the same as 0.0, and the next
    // double below it gets -1.
    auto key = [](double x) {
        auto u = std::bit_cast<std::int64_t>(x);
        return u < 0 ? std::numeric_limits<std::int64_t>::min() - u : u;
    };
    std::int64_t ka = key(a);
    std::int64_t kb = key(b);
    // The larger key comes first so that the difference is not negative before the cast. With both
    // keys on one side of zero the signed subtraction cannot overflow, which is why the arguments
    // must share a sign.
    return ka > kb ? static_cast<std::uint64_t>(ka - kb) : static_cast<std::uint64_t>(kb - ka);
}

// Checks a double against the expected one: NaN matches NaN, infinities and
// zeros match exactly (sign included), others within `tol` ulps.
void expect_close(double got, double want, std::uint64_t tol = 4) {
    // NaN has to be handled first, because it would fail every comparison below and then be
    // measured by its bits. The tolerance plays no part here.
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << got;
        return;
    }
    // Comparing bits instead of values keeps 0.0 and -0.0 apart. A plain equality would accept 0.0
    // for sqrt(-0.0), where the table wants -0.0.
    if (std::isinf(want) || want == 0.0) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
            << "got " << got << " want " << want;
        return;
    }
    // Only finite, non-zero expectations get here, so a tolerance of 0 demands exactly the same
    // double.
    EXPECT_LE(ulps(got, want), tol) << "got " << got << " want " << want;
}

// Unwraps a result that must be a Float. On an error or another kind it records a failure and
// returns NaN, so the calling loop goes on to its next row. The recorded failure still counts when
// the row itself expects NaN.
double as_double(const py::Result<Value>& r) {
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    if (!r.ok() || !r.value().is(py::Kind::Float)) {
        ADD_FAILURE() << "not a float";
        return kNan;
    }
    return r.value().as_float();
}

// Checks the kind and the exact text of an error, so an empty msg means that the message itself
// must be empty. The ASSERT leaves only this helper; the calling test carries on.
void expect_error(const py::Result<Value>& r, PyError::Kind kind, std::string_view msg) {
    ASSERT_FALSE(r.ok()) << py::repr(r.value());
    EXPECT_EQ(r.error().kind(), kind);
    EXPECT_EQ(r.error().message(), msg);
}

// ---- math: float results ---------------------------------------------------

TEST(MathModule, FloatResults) {
    struct Case {
        const char* name;
        double x;
        double want;
        std::uint64_t tol;
    };
    // A NaN argument gives NaN for the functions listed here, with no error. exp(709) is about
    // 8.2e307 and still fits a double, while exp(710) is in the error table of the next test. The
    // -0.0 row checks that sqrt keeps the sign of zero.
    const Case cases[] = {
        {"log", kInf, kInf, 0},
        {"log", kNan, kNan, 0},
        {"sqrt", -0.0, -0.0, 0},
        {"sqrt", kNan, kNan, 0},
        {"acosh", kNan, kNan, 0},
        {"atanh", kNan, kNan, 0},
        {"log1p", kNan, kNan, 0},
        {"sin", kNan, kNan, 0},
        {"log1p", -0.5, -0.6931471805599453, 2},
        {"exp", 709.0, 8.218407461554972e+307, 2},
        {"exp", kInf, kInf, 0},
        {"exp", -kInf, 0.0, 0},
        {"tanh", 1000.0, 1.0, 0},
        {"sinh", 3.0, 10.017874927409903, 2},
        {"erf", 0.5, 0.5204998778130465, 2},
        {"acosh", 2.0, 1.3169578969248166, 2},
        {"atanh", 0.5, 0.5493061443340548, 2},
        {"radians", 180.0, 3.141592653589793, 0},
        {"degrees", 3.141592653589793, 180.0, 0},
        {"fabs", -2.5, 2.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.x) + ")");
        expect_close(as_double(pymath::call_math(c.name, F(c.x))), c.want, c.tol);
    }
}

TEST(MathModule, DomainAndRangeErrors) {
    struct Case {
        const char* name;
        double x;
        PyError::Kind kind;
    };
    // Poles and arguments outside the domain are Value errors, and finite arguments whose result
    // is too large are Overflow errors. exp(710) would be about 2.2e308, above the largest double
    // of about 1.8e308. Negative zero counts as zero for log2. NaN is a domain error for asin and
    // acos, although sqrt, acosh and atanh return it.
    const Case cases[] = {
        {"log", 0.0, PyError::Kind::Value},        {"log", -1.5, PyError::Kind::Value},
        {"log2", -0.0, PyError::Kind::Value},      {"log10", 0.0, PyError::Kind::Value},
        {"sqrt", -1e-300, PyError::Kind::Value},   {"asin", kNan, PyError::Kind::Value},
        {"acos", kNan, PyError::Kind::Value},      {"asin", 1.0000001, PyError::Kind::Value},
        {"atanh", 1.0, PyError::Kind::Value},      {"atanh", -1.0, PyError::Kind::Value},
        {"acosh", 0.999, PyError::Kind::Value},    {"log1p", -1.0, PyError::Kind::Value},
        {"sin", kInf, PyError::Kind::Value},       {"cos", -kInf, PyError::Kind::Value},
        {"exp", 710.0, PyError::Kind::Overflow},   {"sinh", -1000.0, PyError::Kind::Overflow},
        {"cosh", 1000.0, PyError::Kind::Overflow}, {"expm1", 710.0, PyError::Kind::Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.x) + ")");
        // The expected message follows from the kind: domain errors carry a fixed text and
        // overflow errors carry none.
        expect_error(pymath::call_math(c.name, F(c.x)), c.kind,
                     c.kind == PyError::Kind::Value ? "math domain error" : "");
    }
    // An integer zero must end in the same domain error as the float 0.0 in the table.
    expect_error(pymath::call_math("log", I(0)), PyError::Kind::Value, "math domain error");
}

TEST(MathModule, RoundingToIntegers) {
    struct Case {
        const char* name;
        Value x;
        const char* want;  // repr of the result
    };
    // The rows separate the three directions on negative input: -7/2 is -3.5, so floor gives -4
    // while ceil and trunc give -3. Comparing the repr allows integers of any size and shows that
    // -0.5 truncates to a plain 0 and that true becomes 1, not a bool.
    const Case cases[] = {
        {"floor", F(2.5), "2"},
        {"ceil", F(-2.5), "-2"},
        {"trunc", F(-2.5), "-2"},
        {"trunc", F(-0.5), "0"},
        {"floor", F(1e20), "100000000000000000000"},
        {"floor", py::new_bool(true), "1"},
        {"floor", I(-7), "-7"},
        {"floor", Frac(-7, 2), "-4"},
        {"ceil", Frac(-7, 2), "-3"},
        {"trunc", Frac(-7, 2), "-3"},
        {"ceil", Frac(7, 2), "4"},
        {"floor", Big("1267650600228229401496703205376"), "1267650600228229401496703205376"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.want);
        auto r = pymath::call_math(c.name, c.x);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
    // 1e20 is above the int64 limit of about 9.2e18, so the result has to be a BigInt and not a
    // wrapped small integer.
    auto r = pymath::call_math("floor", F(1e20));
    EXPECT_TRUE(r.value().is(py::Kind::BigInt));
    Value big = Big("1267650600228229401496703205376");
    // Rounding an integer changes nothing, so the result must share the argument's block instead
    // of being a new number.
    EXPECT_TRUE(pymath::call_math("floor", big).value().same_block(big));
    // The two non-finite inputs fail differently: NaN is a Value error with its own text, and
    // infinity is an Overflow error with an empty message.
    expect_error(pymath::call_math("floor", F(kNan)), PyError::Kind::Value,
                 "cannot convert float NaN to integer");
    expect_error(pymath::call_math("ceil", F(kInf)), PyError::Kind::Overflow, "");
}

TEST(MathModule, BigIntegerLogarithms) {
    // 10**400 lies far above the double range, so a logarithm that first converted its argument to
    // a double would overflow. The exact value has to be used to reach log10 = 400 and log = 400 *
    // ln 10 = 921.034.
    std::string ten400 = "1" + std::string(400, '0');
    Value big = py::int_from_bigint(sym::BigInt(ten400));
    Value neg = py::int_from_bigint(sym::BigInt("-" + ten400));
    sym::BigInt two2000;
    mpz_ui_pow_ui(two2000.get_mpz_t(), 2, 2000);
    sym::BigInt two70;
    mpz_ui_pow_ui(two70.get_mpz_t(), 2, 70);
    // 2**1030 is only just past the double range, which ends below 2**1024. Its logarithm is 1030
    // * ln 2 = 713.94.
    sym::BigInt two1030;
    mpz_ui_pow_ui(two1030.get_mpz_t(), 2, 1030);
    expect_close(as_double(pymath::call_math("log10", big)), 400.0, 0);
    expect_close(as_double(pymath::call_math("log", big)), 921.0340371976182, 2);
    expect_close(as_double(pymath::call_math("log2", py::int_from_bigint(two2000))), 2000.0, 0);
    expect_close(as_double(pymath::call_math("log", py::int_from_bigint(two1030))),
                 713.9415959767437, 2);
    expect_error(pymath::call_math("log", neg), PyError::Kind::Value, "math domain error");
    // The sign decides before the size does. -10**400 does not fit a double and -2**70 does, yet
    // both must give the domain error.
    expect_error(pymath::call_math("log", py::int_from_bigint(-two70)), PyError::Kind::Value,
                 "math domain error");
    // Unlike the logarithms, sqrt and isinf overflow on 10**400, even though the square root,
    // 1e200, would fit a double.
    expect_error(pymath::call_math("sqrt", big), PyError::Kind::Overflow, "");
    expect_error(pymath::call_math("isinf", big), PyError::Kind::Overflow, "");
}

TEST(MathModule, PredicatesAndDispatch) {
    // The predicates accept bools and integers as well as floats, and answer with a bool value.
    EXPECT_FALSE(pymath::call_math("isnan", py::new_bool(true)).value().as_bool());
    EXPECT_TRUE(pymath::call_math("isinf", F(-kInf)).value().as_bool());
    EXPECT_TRUE(pymath::call_math("isfinite", I(5)).value().as_bool());
    EXPECT_FALSE(pymath::call_math("isfinite", F(kNan)).value().as_bool());
    expect_error(pymath::call_math("foo", F(1.0)), PyError::Kind::Unsupported, "math.foo");
    // The argument is converted before the name is looked at.
    expect_error(pymath::call_math("foo", S("x")), PyError::Kind::Type, "a number is required");
    // A complex argument is refused by type, even by sqrt, which has a complex counterpart in
    // cmath.
    expect_error(pymath::call_math("sqrt", py::new_complex(1, 1)), PyError::Kind::Type,
                 "a number is required");
}

// ---- gamma and lgamma ---------------------------------------------------------

TEST(Gamma, Values) {
    struct Case {
        double x;
        double want;
        std::uint64_t tol;
    };
    // gamma(n) is (n-1)!. 22! is an odd number below 2**53 times 2**19, so a double holds it
    // exactly and the row for 23 allows no error. 23! needs more than 53 bits, and its row allows
    // 8 ulps. The results for -200.5, -201.5 and -250.5 underflow to zero but keep the sign of
    // gamma between its poles: negative on (-201, -200), positive on (-202, -201).
    const Case cases[] = {
        {5.0, 24.0, 0},
        {23.0, 1124000727777607680000.0, 0},
        {24.0, 2.585201673888497e+22, 8},
        {0.5, 1.7724538509055159, 8},
        {-0.5, -3.544907701811032, 8},
        {1.5, 0.886226925452758, 8},
        {3.7, 4.170651783796603, 8},
        {10.1, 454760.7514415857, 8},
        {30.5, 4.8226969334909095e+31, 16},
        {-1.5, 2.3632718012073544, 8},
        {-3.3, 0.4385173921987632, 8},
        {100.25, 2.9484662818387695e+156, 64},
        {150.5, 4.661072627097377e+261, 64},
        {-150.5, -4.478447658150641e-264, 64},
        {171.0, 7.257415615307998e+306, 64},
        {1e-30, 9.999999999999999e+29, 0},
        {-1e-30, -9.999999999999999e+29, 0},
        {-200.5, -0.0, 0},
        {-250.5, -0.0, 0},
        {-201.5, 0.0, 0},
        {kInf, kInf, 0},
        {kNan, kNan, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Calls the kernel directly, so the result holds a plain double, or a MathError on
        // failure, instead of a runtime value.
        auto r = pymath::gamma(c.x);
        ASSERT_TRUE(r.ok());
        expect_close(r.value(), c.want, c.tol);
    }
}

TEST(Gamma, Errors) {
    struct Case {
        double x;
        pymath::MathError err;
    };
    // Zero, negative integers and minus infinity are outside the domain. The range rows have a
    // true value too large for a double: gamma(172) = 171! is about 1.2e309, while gamma(171)
    // still fits in the table above, and near zero gamma behaves like 1/x, which overflows for
    // 5e-324.
    const Case cases[] = {
        {0.0, pymath::MathError::Domain},  {-0.0, pymath::MathError::Domain},
        {-2.0, pymath::MathError::Domain}, {-kInf, pymath::MathError::Domain},
        {172.0, pymath::MathError::Range}, {5e-324, pymath::MathError::Range},
        {250.5, pymath::MathError::Range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        auto r = pymath::gamma(c.x);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.err);
    }
    // Through call_math the two kernel errors become runtime errors: Domain turns into a Value
    // error with the domain text, Range into an Overflow error with no text.
    expect_error(pymath::call_math("gamma", F(-2.0)), PyError::Kind::Value, "math domain error");
    expect_error(pymath::call_math("gamma", F(172.0)), PyError::Kind::Overflow, "");
}

TEST(Lgamma, Values) {
    struct Case {
        double x;
        double want;
        std::uint64_t tol;
    };
    // lgamma is the logarithm of the absolute value, so -0.5 gives ln 3.5449 = 1.2655 although
    // gamma is negative there. At 1 and 2 the result must be exactly positive zero. At -2.5 gamma
    // is about -0.945, and a logarithm so close to zero magnifies relative error, so that row
    // allows 64 ulps. Minus infinity gives plus infinity here, where gamma reports a domain error.
    const Case cases[] = {
        {1.0, 0.0, 0},
        {2.0, 0.0, 0},
        {3.0, 0.693147180559945, 16},
        {-0.5, 1.265512123484645, 8},
        {-2.5, -0.05624371649767457, 64},
        {0.5, 0.5723649429247004, 8},
        {10.5, 13.940625219403763, 8},
        {100.0, 359.1342053695754, 8},
        {1e-25, 57.564627324851145, 2},
        {1e5, 1051287.7089736566, 8},
        {7.3, 7.147892523022248, 8},
        {-kInf, kInf, 0},
        {kInf, kInf, 0},
        {kNan, kNan, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        auto r = pymath::lgamma(c.x);
        ASSERT_TRUE(r.ok());
        expect_close(r.value(), c.want, c.tol);
    }
    // Zero and negative integers are poles. For 1e308 the result is roughly x * (ln x - 1), about
    // 708 times x, which no double can hold.
    EXPECT_EQ(pymath::lgamma(0.0).error(), pymath::MathError::Domain);
    EXPECT_EQ(pymath::lgamma(-3.0).error(), pymath::MathError::Domain);
    EXPECT_EQ(pymath::lgamma(1e308).error(), pymath::MathError::Range);
}

TEST(Gamma, SinPiIsExactAtHalfIntegers) {
    // Multiplying by a rounded pi and calling sin would give about 1.2e-16 at 1.0, so these exact
    // comparisons need a real reduction of the argument. The equality does not tell 0.0 from -0.0.
    EXPECT_EQ(pymath::sin_pi(0.5), 1.0);
    EXPECT_EQ(pymath::sin_pi(1.0), 0.0);
    EXPECT_EQ(pymath::sin_pi(1.5), -1.0);
    EXPECT_EQ(pymath::sin_pi(-0.5), -1.0);
    EXPECT_EQ(pymath::sin_pi(2.0), 0.0);
}

// ---- hypot and the norm ---------------------------------------------------------

TEST(Hypot, Values) {
    struct Case {
        double x, y, want;
    };
    // An infinity wins over a NaN in the other argument; otherwise NaN spreads. Squaring 1e308
    // would overflow and squaring 1e-320 would underflow to zero, so these rows pass only if the
    // arguments are scaled first.
    const Case cases[] = {
        {3, 4, 5.0},
        {kInf, kNan, kInf},
        {kNan, 1, kNan},
        {1e308, 1e308, 1.4142135623730951e308},
        {1e-320, 1e-320, 1.414e-320},
        {0, 0, 0.0},
        {-3e-310, 4e-310, 5e-310},
        {1.5, 2.5, 2.9154759474226504},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        expect_close(as_double(pymath::hypot(F(c.x), F(c.y))), c.want, 0);
    }
    // Integers and fractions are converted to floats before the norm is taken, so the two kinds
    // can be mixed.
    expect_close(as_double(pymath::hypot(I(3), Frac(4, 1))), 5.0, 0);
    expect_error(pymath::hypot(S("a"), I(1)), PyError::Kind::Type, "a number is required");
    // The result may be infinite for finite arguments; no error.
    expect_close(as_double(pymath::hypot(F(1.5e308), F(1.5e308))), kInf, 0);
}

TEST(Hypot, NormIsCorrectlyRoundedOnHardCases) {
    // Triples whose exact norm is representable: the accurate sum must hit it.
    struct Case {
        double a, b, want;
    };
    // Each pair has an exact norm, such as 8, 15, 17, so rounding noise in the sum of squares
    // shows up as a wrong last bit. The squares in the 2e-300 row would underflow to zero without
    // scaling.
    const Case cases[] = {
        {33554432.0 + 1, 0.0, 33554433.0},
        {2.0e-300 * 3, 2.0e-300 * 4, 2.0e-300 * 5},
        {8.0, 15.0, 17.0},
        {20.0, 21.0, 29.0},
    };
    for (const Case& c : cases) {
        double v[2] = {c.a, c.b};
        // The last argument is the largest coordinate. std::max serves because no row has a
        // negative component; with one, the absolute values would have to be compared.
        EXPECT_EQ(pymath::vector_norm(v, 2, false, std::max(c.a, c.b)), c.want);
    }
}

TEST(Hypot, AbsOfComplexUsesTheAccurateNorm) {
    // abs of a complex has to agree with hypot: 3-4j gives exactly 5, and the 1e308 pair gives the
    // same double as in the hypot table instead of overflowing.
    auto r = py::builtin_abs(py::new_complex(3, -4));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_float(), 5.0);
    auto big = py::builtin_abs(py::new_complex(1e308, 1e308));
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(big.value().as_float(), 1.4142135623730951e308);
}

// ---- cmath ---------------------------------------------------------------------

struct CCase {
    const char* name;
    double x, y;
    double re, im;
    std::uint64_t tol;
};

Value C(double x, double y) { return py::new_complex(x, y); }

// The result has to be of kind Complex even when its imaginary part is zero. Both parts go through
// expect_close, so the sign of a zero is checked as well.
void expect_complex(const py::Result<Value>& r, double re, double im, std::uint64_t tol) {
    ASSERT_TRUE(r.ok()) << r.error().message();
    ASSERT_TRUE(r.value().is(py::Kind::Complex)) << py::repr(r.value());
    py::ComplexPair c = r.value().as_complex_pair();
    expect_close(c.re, re, tol);
    expect_close(c.im, im, tol);
}

TEST(CmathModule, Values) {
    // On a branch cut the sign of the zero imaginary part chooses the side: sqrt(-1+0i) is i and
    // sqrt(-1-0i) is -i, and acos(2) flips in the same way. The rows with 1e308 and 1e-310 need
    // scaling to avoid overflow and loss of digits. For exp(pi i) the imaginary part is 1.22e-16,
    // because the double nearest pi is not pi itself.
    const CCase cases[] = {
        {"sqrt", -1, 0, 0.0, 1.0, 0},
        {"sqrt", -1, -0.0, 0.0, -1.0, 0},
        {"sqrt", 0, 0, 0.0, 0.0, 0},
        {"sqrt", 4, 0, 2.0, 0.0, 0},
        {"sqrt", 1e-310, 1e-310, 1.0986841134678082e-155, 4.550898605622267e-156, 2},
        {"log", -1, 0, 0.0, 3.141592653589793, 0},
        {"log10", 100, 0, 2.0, 0.0, 0},
        {"log", 1e308, 1e308, 709.542782232446, 0.7853981633974483, 2},
        {"log", 1e-310, 1e-310, -713.4548052378742, 0.7853981633974483, 2},
        {"log", 1.2, 0.3, 0.21263386770217202, 0.24497866312686414, 2},
        {"exp", 709.5, 0, 1.3549863193146326e308, 0.0, 4},
        {"exp", 0, 3.141592653589793, -1.0, 1.2246467991473532e-16, 2},
        {"tanh", 1000, 1, 1.0, 0.0, 0},
        {"acos", 2, 0, 0.0, -1.3169578969248166, 2},
        {"acos", 2, -0.0, 0.0, 1.3169578969248166, 2},
        {"asin", 2, 0, 1.5707963267948966, 1.3169578969248166, 2},
        {"atanh", 2, 0, 0.5493061443340549, 1.5707963267948966, 2},
        {"acosh", 0.5, 0, 0.0, 1.0471975511965979, 2},
        {"atan", 0, 0.5, 0.0, 0.5493061443340549, 2},
        {"cos", 1, 2, 2.0327230070196656, -3.0518977991518, 4},
        {"sin", 1, 2, 3.165778513216168, 1.9596010414216063, 4},
        {"tan", 1, 2, 0.0338128260798967, 1.0147936161466335, 4},
        {"cosh", 1, 2, -0.64214812471552, 1.0686074213827783, 4},
        {"sinh", 1, 2, -0.4890562590412937, 1.4031192506220405, 4},
        {"asinh", 1, 2, 1.4693517443681852, 1.063440023577752, 4},
        {"acosh", 1, 2, 1.5285709194809982, 1.1437177404024204, 4},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                     ")");
        expect_complex(pymath::call_cmath(c.name, C(c.x, c.y)), c.re, c.im, c.tol);
    }
}

TEST(CmathModule, Errors) {
    struct Case {
        const char* name;
        Value x;
        PyError::Kind kind;
        const char* msg;
    };
    // polar overflows when the modulus does, about 2.1e308 for the row here, although hypot
    // returns infinity for the same numbers. For non-finite arguments the error text names cosh
    // for cos, log for log10 and asinh for asin. An unknown name is reported before the argument's
    // type, the reverse of call_math, and an integer too big for a double is a Type error here,
    // not an Overflow.
    const Case cases[] = {
        {"log", I(0), PyError::Kind::Value, "math domain error"},
        {"log10", C(0, 0), PyError::Kind::Value, "math domain error"},
        {"atanh", I(1), PyError::Kind::Value, "math domain error"},
        {"atanh", I(-1), PyError::Kind::Value, "math domain error"},
        {"atan", C(0, 1), PyError::Kind::Value, "math domain error"},
        {"exp", I(710), PyError::Kind::Overflow, ""},
        {"cosh", C(720, 0.5), PyError::Kind::Overflow, ""},
        {"polar", C(1.5e308, 1.5e308), PyError::Kind::Overflow, ""},
        {"exp", C(kInf, 0), PyError::Kind::Unsupported, "cmath.exp of an infinite or nan argument"},
        {"cos", C(kInf, 0), PyError::Kind::Unsupported,
         "cmath.cosh of an infinite or nan argument"},
        {"log10", C(0, kInf), PyError::Kind::Unsupported,
         "cmath.log of an infinite or nan argument"},
        {"asin", C(kNan, 0), PyError::Kind::Unsupported,
         "cmath.asinh of an infinite or nan argument"},
        {"foo", S("x"), PyError::Kind::Unsupported, "cmath.foo"},
        {"exp", S("x"), PyError::Kind::Type, "unsupported operand for exp"},
        {"sqrt", py::int_from_bigint(sym::BigInt("1" + std::string(400, '0'))), PyError::Kind::Type,
         "unsupported operand for sqrt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_error(pymath::call_cmath(c.name, c.x), c.kind, c.msg);
    }
}

TEST(CmathModule, NonComplexResults) {
    // The real number -1 counts as having imaginary part +0.0, so its phase is pi; with -0.0 it is
    // -pi.
    EXPECT_EQ(pymath::call_cmath("phase", I(-1)).value().as_float(), 3.141592653589793);
    EXPECT_EQ(pymath::call_cmath("phase", C(-1, -0.0)).value().as_float(), -3.141592653589793);
    EXPECT_TRUE(std::isnan(pymath::call_cmath("phase", C(kInf, kNan)).value().as_float()));
    EXPECT_EQ(py::repr(pymath::call_cmath("polar", C(0, 1)).value()), "(1.0, 1.5707963267948966)");
    EXPECT_EQ(py::repr(pymath::call_cmath("polar", C(1e308, 1e308)).value()),
              "(1.4142135623730951e+308, 0.7853981633974483)");
    // An infinite part makes the modulus infinite even beside a NaN, as in hypot, while the phase
    // stays NaN.
    EXPECT_EQ(py::repr(pymath::call_cmath("polar", C(kInf, kNan)).value()), "(inf, nan)");
    // One bad part is enough: isnan is true with a NaN in the real part alone, and isfinite is
    // false with a single infinite part.
    EXPECT_TRUE(pymath::call_cmath("isnan", C(kNan, 0)).value().as_bool());
    EXPECT_FALSE(pymath::call_cmath("isfinite", C(kInf, 0)).value().as_bool());
    EXPECT_TRUE(pymath::call_cmath("isfinite", I(5)).value().as_bool());
}

}  // namespace VN_FILE_ID
}  // namespace
