// Pole order, polynomial evaluation and the partial-fraction self-check.
#include "support/procedures_rational.h"

#include <gtest/gtest.h>

#include "methods/py_methods.h"
#include "procedures_test_util.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using proctest::F;
using proctest::I;
// Takes the real and imaginary parts separately, so a row can give a pole a tiny imaginary part
// such as 1e-26 and still have a complex value.
py::Value C(double re, double im) { return py::new_complex(re, im); }
// Coefficients go in as exact fractions, so -37/50 stands for -0.74 with no rounding in the input.
py::Value Q(long n, long d) { return py::new_fraction(sym::Rational(n, d)); }

TEST(OrderPoles, Orders) {
    struct Case {
        py::Value poles;
        const char* want;
    };
    // Expected order is ascending real part, then descending imaginary part, so 1+2j comes before
    // 1-2j. Real input comes back as floats: -1 prints as -1.0. An imaginary part of 1e-26 beside
    // 3 is dropped and the pole becomes the real 3.0, while 1e-20 beside 0.5 is kept and the pole
    // stays complex.
    const Case cases[] = {
        {py::new_list({I(-1), I(-2)}), "[-2.0, -1.0]"},
        {py::new_list({C(1, -2), I(-3), C(1, 2)}), "[-3.0, (1+2j), (1-2j)]"},
        {py::new_list({C(3, 1e-26)}), "[3.0]"},
        {py::new_list({C(0.5, 1e-20)}), "[(0.5+1e-20j)]"},
        // Real parts equal at 9 decimals: the larger imaginary part first.
        {py::new_tuple({C(1.0000000001, 1), C(1.0, 2)}), "[(1+2j), (1.0000000001+1j)]"},
        {py::new_list({}), "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = procedures::order_poles(c.poles);
        // The fatal form leaves the test on an error, so value() below is reached only when there
        // is a result to read.
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
    // A pole that is not a number has to come back as a Python-style type error, not be skipped or
    // sorted as text.
    auto bad = procedures::order_poles(py::new_list({py::new_str("p")}));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), py::PyError::type("object has no attribute 'imag'"));
}

TEST(OrderPoles, ComplexPoleKey) {
    py::Value key = procedures::complex_pole_key();
    struct Case {
        py::Value z;
        const char* want;
    };
    // The key is the pair (real part rounded to 9 decimals, negated imaginary part). Negating
    // makes an ascending sort put the larger imaginary part first: 2 becomes -2.0 and -1 becomes
    // 1.0. 1.23456789049 rounds to 1.23456789. An integer keeps integer entries, hence (3, 0) and
    // not (3.0, 0.0).
    const Case cases[] = {
        {C(1.23456789049, 2), "(1.23456789, -2.0)"},
        {C(-0.5, -1), "(-0.5, 1.0)"},
        {I(3), "(3, 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        // The key takes one argument, so the row's own value is passed as a span of length one
        // without a copy into an array.
        auto r = py::call(key, std::span(&c.z, 1));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
}

TEST(PolyEval, Values) {
    py::Value f = procedures::poly_eval();
    struct Case {
        py::Value cs, z;
        const char* want;
    };
    // Coefficients run from the highest power down. [1, 3, 2] at 2 gives 4 + 6 + 2 = 12, and at 1j
    // gives -1 + 3j + 2 = 1+3j. An empty list gives the integer 0 even for a float point, but the
    // constant 5 at 4.0 prints as 5.0, so the point's type does reach the result.
    const Case cases[] = {
        {py::new_list({I(1), I(3), I(2)}), I(2), "12"},
        {py::new_list({I(1), I(3), I(2)}), C(0, 1), "(1+3j)"},
        {py::new_list({}), F(4.0), "0"},
        {py::new_list({I(5)}), F(4.0), "5.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        py::Value args[2] = {c.cs, c.z};
        auto r = py::call(f, args);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
}

// Poles and residues are matched by position, so both lists must be in the same order. Passing
// nullopt for count leaves the key out entirely, which is different from storing a zero.
py::Value outputs(py::Value poles, py::Value residues, std::optional<py::Value> count) {
    std::vector<py::DictEntry> e;
    e.push_back({py::new_str("poles"), std::move(poles)});
    e.push_back({py::new_str("residues"), std::move(residues)});
    if (count) e.push_back({py::new_str("count"), std::move(*count)});
    return py::new_dict(std::move(e));
}

TEST(PartialFractionCheck, Residuals) {
    // F = (s + 3) / (s^2 + 3s + 2) = -1/(s + 2) + 2/(s + 1).
    py::Value P = py::new_list({Q(1, 1), Q(3, 1)});
    py::Value Qs = py::new_list({Q(1, 1), Q(3, 1), Q(2, 1)});
    py::Value poles = py::new_list({F(-2.0), F(-1.0)});
    py::Value residues = py::new_list({F(-1.0), F(2.0)});
    struct Case {
        const char* name;
        py::Value out;
        double want, tol;
    };
    // A tolerance of 0.0 demands equality. Claiming 3 poles for degree 2 is off by 1 out of 3,
    // hence 1/3. A missing count is not an error but gives a residual of 1.0. The missing-pole row
    // accepts 0.5 to 2.0, since only a clearly large residual matters there. 2.000002 against 2 is
    // a relative change of 1e-6.
    const Case cases[] = {
        {"exact", outputs(poles, residues, I(2)), 0.0, 0.0},
        {"count 3", outputs(poles, residues, I(3)), 1.0 / 3.0, 1e-16},
        {"no count", outputs(poles, residues, std::nullopt), 1.0, 0.0},
        {"pole missing", outputs(py::new_list({F(-2.0)}), py::new_list({F(-1.0)}), I(1)), 1.25,
         0.75},
        {"residue off by 1e-6", outputs(poles, py::new_list({F(-1.0), F(2.000002)}), I(2)), 1e-6,
         1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = procedures::partial_fraction_residual(P, Qs, I(2), c.out);
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_NEAR(r.value().as_float(), c.want, c.tol);
    }
}

TEST(PartialFractionCheck, NumeratorZeroOnATestPoint) {
    // P = s^2 - 0.74 s + 3.785 vanishes at the test point 0.37 + 1.91i;
    // Q = (s + 1)(s + 2)(s + 3). Residues P(p)/Q'(p) computed exactly.
    py::Value P = py::new_list({Q(1, 1), Q(-37, 50), Q(757, 200)});
    // Worked residues: P(-3) = 9 + 2.22 + 3.785 = 15.005 over Q'(-3) = 2 gives 7.5025; P(-2) =
    // 9.265 over -1 gives -9.265; P(-1) = 5.525 over 2 gives 2.7625. F is zero at the test point,
    // so a comparison relative to F there would have nothing to divide by.
    py::Value Qs = py::new_list({Q(1, 1), Q(6, 1), Q(11, 1), Q(6, 1)});
    py::Value out = outputs(py::new_list({F(-3.0), F(-2.0), F(-1.0)}),
                            py::new_list({F(7.5025), F(-9.265), F(2.7625)}), I(3));
    auto r = procedures::partial_fraction_residual(P, Qs, I(3), out);
    ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
    EXPECT_EQ(r.value().as_float(), 0.0);
}

TEST(PartialFractionCheck, PoleOnATestPoint) {
    // F = 1 / ((s^2 - 0.74 s + 3.785)(s + 1)) has the poles 0.37 +- 1.91i,
    // the first test point itself.
    py::Value P = py::new_list({Q(1, 1)});
    // Expanding the product gives s^3 + 0.26 s^2 + 3.045 s + 3.785, written here as fractions.
    py::Value Qs = py::new_list({Q(1, 1), Q(13, 50), Q(609, 200), Q(757, 200)});
    // The residue at -1 is 1/(1 + 0.74 + 3.785) = 1/5.525 = 0.180995. Conjugate poles carry
    // conjugate residues, and the three sum to zero because F falls off like 1/s^3.
    py::Value out = outputs(
        py::new_list({F(-1.0), C(0.37, 1.91), C(0.37, -1.91)}),
        py::new_list({C(0.18099547511312217, 0), C(-0.09049773755656108, -0.06491198976570088),
                      C(-0.09049773755656108, 0.06491198976570088)}),
        I(3));
    auto r = procedures::partial_fraction_residual(P, Qs, I(3), out);
    ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
    // Evaluating F at its own pole would divide by zero, so an exact 0.0 shows that the check
    // still reaches a finite answer.
    EXPECT_EQ(r.value().as_float(), 0.0);
}

// The tests of text reading run once the expression reader is linked into
// the hand-written helpers; until then parse_text refuses every text.
TEST(RationalFunction, Reading) {
    struct Case {
        const char* F;
        const char* want;  // repr of (P.all_coeffs(), Q.all_coeffs())
    };
    // The common factor s - 1 is cancelled, so 1 does not remain as a root of the denominator.
    // Powers are expanded with their zero coefficients kept: (s^5 + 1)^2 = s^10 + 2s^5 + 1 needs
    // eleven entries.
    const Case cases[] = {
        {"(s + 3)/(s^2 + 3*s + 2)", "P [1, 3] Q [1, 3, 2]"},
        {"(s - 1)/((s - 1)*(s + 2))", "P [1] Q [1, 2]"},
        {"1/(s + 1)^2", "P [1] Q [1, 2, 1]"},
        // Degree 10 through a product: the restricted reader takes exponents
        // up to 8 only.
        {"1/(s^5 + 1)^2", "P [1] Q [1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.F);
        auto r = procedures::rational_function_coefficients(py::new_str(c.F));
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        const auto& pq = r.value().as_tuple().items;
        std::string got = "P " + py::repr(py::call_method(pq[0], "all_coeffs", {}).value()) +
                          " Q " + py::repr(py::call_method(pq[1], "all_coeffs", {}).value());
        EXPECT_EQ(got, c.want);
    }
}

TEST(RationalFunction, Refusals) {
    const char* kProper =
        "F(s) must be strictly proper (degree of numerator < degree of denominator)";
    struct Case {
        const char* F;
        const char* message;
    };
    // Several rows fix which check wins. The numerator of degree 12 over degree 11 breaks two
    // rules and must report the improper fraction, not the degree limit. Zero has its own message,
    // with or without a denominator. Equal degrees, as in s/(s + 1), already count as improper.
    const Case cases[] = {
        {"s/(s + 1)", kProper},
        {"1", kProper},
        {"(s^6)^2/((s^5 + 1)^2*(s + 1))", kProper},
        {"0", "F(s) is zero"},
        {"0/(s + 1)", "F(s) is zero"},
        {"1/((s^5 + 1)^2*(s + 1))", "denominators up to degree 10 are supported"},
        // Degree 10 is promised and readable as typed; just beyond it the
        // capability's own message shows, the reader's only far beyond.
        {"1/(s^11 + 1)", "denominators up to degree 10 are supported"},
        {"1/(s^17 + 1)",
         "cannot read the expression '1/(s^17 + 1)': only small rational exponents are allowed"},
        {"exp(s)/(s + 1)", "F(s) must be a rational function of s"},
        {"sqrt(2)/(s + 1)", "F(s) needs rational coefficients"},
        {"(s + pi)/(s^2 + 1)", "F(s) needs rational coefficients"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.F);
        auto r = procedures::rational_function_coefficients(py::new_str(c.F));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), py::value_error(c.message));
    }
}

// Same fraction as in the Residuals test, but here the coefficients and the degree come from the
// text under "F", so the residuals must agree with those: 0 for count 2 and 1/3 for count 3.
// Without "F" the result is a key error.
TEST(PartialFractionCheck, ThroughTheInputText) {
    std::vector<py::DictEntry> in;
    in.push_back({py::new_str("F"), py::new_str("(s + 3)/(s^2 + 3*s + 2)")});
    py::Value inputs = py::new_dict(std::move(in));
    py::Value poles = py::new_list({F(-2.0), F(-1.0)});
    py::Value residues = py::new_list({F(-1.0), F(2.0)});
    auto exact = procedures::check_partial_fractions(inputs, outputs(poles, residues, I(2)));
    ASSERT_TRUE(exact.ok()) << py::debug_py_error(exact.error());
    EXPECT_EQ(exact.value().as_float(), 0.0);
    auto count3 = procedures::check_partial_fractions(inputs, outputs(poles, residues, I(3)));
    ASSERT_TRUE(count3.ok());
    EXPECT_NEAR(count3.value().as_float(), 1.0 / 3.0, 1e-16);
    auto no_f =
        procedures::check_partial_fractions(py::new_dict({}), outputs(poles, residues, I(2)));
    ASSERT_FALSE(no_f.ok());
    EXPECT_EQ(no_f.error().kind(), py::PyError::Kind::Key);
}

TEST(PartialFractionCheck, Errors) {
    py::Value P = py::new_list({Q(1, 1)});
    py::Value Qs = py::new_list({Q(1, 1), Q(1, 1)});
    // Residues and count are both absent. A missing count alone is tolerated in the Residuals
    // test, so the key error expected here comes from the residues.
    std::vector<py::DictEntry> only_poles;
    only_poles.push_back({py::new_str("poles"), py::new_list({F(-1.0)})});
    auto missing =
        procedures::partial_fraction_residual(P, Qs, I(1), py::new_dict(std::move(only_poles)));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind(), py::PyError::Kind::Key);
    // The outputs are correct for 1/(s + 1), which leaves the string coefficient as the only cause
    // of failure. The text "1" is refused, not converted to a number.
    auto bad_coeff = procedures::partial_fraction_residual(
        py::new_list({py::new_str("1")}), Qs, I(1),
        outputs(py::new_list({F(-1.0)}), py::new_list({F(1.0)}), I(1)));
    ASSERT_FALSE(bad_coeff.ok());
    EXPECT_EQ(bad_coeff.error(), py::unsupported_operand("complex"));
}

}  // namespace VN_FILE_ID
}  // namespace
