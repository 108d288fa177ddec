// Fourier sine coefficients of polynomial profiles and Laplace transforms of
// exponential-polynomial terms.
#include "support/procedures_series.h"

#include <gtest/gtest.h>

#include "runtime/py_text.h"
#include "procedures_test_util.h"

namespace {

using proctest::F;
using proctest::I;
py::Value C(double re, double im) { return py::new_complex(re, im); }

TEST(SineCoefficient, Polynomials) {
    struct Case {
        const char* name;
        py::Value coeffs;
        std::int64_t n;
        double want;
    };
    const Case cases[] = {
        {"f = 1, n = 1", py::new_list({F(1.0)}), 1, 1.2732395447351628},
        {"f = 1, n = 2", py::new_list({F(1.0)}), 2, 0.0},
        {"f = x, n = 1", py::new_list({F(0.0), F(1.0)}), 1, 0.6366197723675814},
        {"f = x, n = 2", py::new_list({F(0.0), F(1.0)}), 2, -0.3183098861837907},
        {"f = x - x^2, n = 1", py::new_list({F(0.0), F(1.0), F(-1.0)}), 1, 0.25801227546559596},
        {"no coefficients", py::new_list({}), 3, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = procedures::sine_coefficient_of_polynomial(c.coeffs, I(1), I(c.n));
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_EQ(r.value().as_float(), c.want);
    }
    auto zero_l = procedures::sine_coefficient_of_polynomial(py::new_list({F(1.0)}), I(0), I(1));
    ASSERT_FALSE(zero_l.ok());
    EXPECT_EQ(zero_l.error().kind(), py::PyError::Kind::ZeroDivision);
}

// The tests of text reading run once the expression reader is linked into
// the hand-written helpers; until then parse_text refuses every text.
TEST(PolynomialCoefficients, Texts) {
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"x - x**2", "[0.0, 1.0, -1.0]"},
        {"(x+1)**2", "[1.0, 2.0, 1.0]"},
        {"x**6 + 1/2", "[0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0]"},
        {"3", "[3.0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = procedures::polynomial_coefficients(py::new_str(c.text), I(6));
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
}

TEST(PolynomialCoefficients, Refusals) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"x**7 + x", "polynomials up to degree 6 are supported"},
        {"sin(x)", "this capability needs f(x) to be a polynomial in x"},
        {"1/x", "this capability needs f(x) to be a polynomial in x"},
        {"sqrt(2)*x", "the polynomial needs rational coefficients"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = procedures::polynomial_coefficients(py::new_str(c.text), I(6));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), py::value_error(c.message));
    }
    auto other_name = procedures::polynomial_coefficients(py::new_str("x + t"), I(6));
    ASSERT_FALSE(other_name.ok());
    EXPECT_EQ(other_name.error().kind(), py::PyError::Kind::Value);
}

TEST(SineCoefficient, AppendValues) {
    std::vector<py::Value> to{I(1)};
    procedures::append_values(to, {I(2), I(3)});
    EXPECT_EQ(py::repr_values(to), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(LaplaceOfTerms, Values) {
    struct Case {
        const char* name;
        py::Value terms;
        double s;
        const char* want;
    };
    const Case cases[] = {
        {"t^2 e^(3t)", py::new_list({py::new_tuple({I(1), I(2), I(3)})}), 5.0, "0.25"},
        {"constant", py::new_list({py::new_list({I(1), I(0), I(0)})}), 2.0, "0.5"},
        {"sin 2t",
         py::new_list({py::new_tuple({C(0, -0.5), I(0), C(0, 2)}),
                       py::new_tuple({C(0, 0.5), I(0), C(0, -2)})}),
         1.0, "0.4"},
        {"no terms", py::new_list({}), 1.0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = procedures::laplace_of_terms(c.terms, F(c.s), I(1));
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
}

TEST(LaplaceOfTerms, Errors) {
    struct Case {
        const char* name;
        py::Value terms;
        py::PyError want;
    };
    const Case cases[] = {
        {"complex coefficient", py::new_list({py::new_tuple({C(0, 1), I(0), I(0)})}),
         py::value_error("the function is not real")},
        {"float power", py::new_list({py::new_tuple({I(1), F(2.0), I(0)})}),
         py::PyError::type("factorial() only accepts integral values")},
        {"bool power", py::new_list({py::new_tuple({I(1), py::new_bool(true), I(0)})}),
         py::PyError::type("factorial() only accepts integral values")},
        {"negative power", py::new_list({py::new_tuple({I(1), I(-1), I(0)})}),
         py::value_error("factorial() not defined for negative values")},
        {"huge power", py::new_list({py::new_tuple({I(1), I(200001), I(0)})}),
         py::PyError::unsupported("an integer beyond 64 bits")},
        {"two elements", py::new_list({py::new_tuple({I(1), I(0)})}), py::value_error("unpack")},
        {"not iterable", py::new_list({I(1)}), py::PyError::type("object is not iterable")},
        {"cancellation",
         py::new_list(
             {py::new_tuple({F(1e20), I(0), I(0)}), py::new_tuple({F(-1e20), I(0), F(1e-9)})}),
         py::value_error(
             "the result is lost to cancellation between large terms (ill-conditioned inputs)")},
        {"s equal to an exponent", py::new_list({py::new_tuple({I(1), I(0), I(2)})}),
         py::PyError::zero_division()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = procedures::laplace_of_terms(c.terms, F(2.0), I(1));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
}

}  // namespace
