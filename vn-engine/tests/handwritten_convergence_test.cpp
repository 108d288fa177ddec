// Tests of the ratio-test self-check on signed logarithms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "handwritten/handwritten.h"
#include "py_test_util.h"
#include "runtime/py_iter.h"

namespace {
namespace VN_FILE_ID {

using py::PyError;
using pytest::V;

// The term is wrapped as the input "a" of a dictionary, while the answer is written as a Python
// literal and turned into a value by V. This is the shape the check takes: the inputs first, then
// the claimed answer.
py::Result<py::Value> verify(const char* term, const char* answer) {
    std::vector<py::Value> args{py::new_dict({{py::new_str("a"), py::new_str(term)}}), V(answer)};
    return handwritten::call("_verify_ratio", py::Args(args.data(), args.size()));
}

// A residual of 0.0 means that the claimed limit and verdict agree with the term, 1.0 that they do
// not.
TEST(VerifyRatio, Residuals) {
    struct Case {
        const char* term;
        const char* answer;
        double want;
    };
    // 1/n has the ratio limit 1 and passes with "diverges"; a claim that is off by 5e-11 passes
    // too, so the comparison has a tolerance. For n**n the ratio grows without bound, which
    // contradicts a limit of 0. For 1/2**n the limit 0.5 is right, but it lies below 1 and so does
    // not go with "diverges".
    const Case cases[] = {
        {"1/2**n", "{'ratio_limit': 0.5, 'verdict': 'converges'}", 0.0},
        {"1/n", "{'ratio_limit': 1, 'verdict': 'diverges'}", 0.0},
        {"1/n", "{'ratio_limit': 1.00000000005, 'verdict': 'diverges'}", 0.0},
        {"n**n", "{'ratio_limit': 0, 'verdict': 'diverges'}", 1.0},
        {"1/2**n", "{'ratio_limit': 0.5, 'verdict': 'diverges'}", 1.0},
        {"3**n/(n + 1)", "{'ratio_limit': 3, 'verdict': 'diverges'}", 0.0},
        {"1/2**n", "{'ratio_limit': 'x', 'verdict': 'diverges'}", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        auto r = verify(c.term, c.answer);
        // The row whose limit is the string 'x' is picked out by its text, since it must end in an
        // error and has no residual to compare.
        if (std::string(c.answer).find("'x'") != std::string::npos) {
            // The claimed limit cannot be compared with 1: the comparison's error.
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().kind(), PyError::Kind::Type);
            continue;
        }
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        EXPECT_EQ(r.value().as_float(), c.want);
    }
    auto r = verify("n**n", "{'ratio_limit': 0, 'verdict': 'diverges'}");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_float(), 1.0);
}

TEST(VerifyRatio, Refusals) {
    struct Case {
        const char* term;
        std::string want;
    };
    // The message names the Python exception that evaluating the term would raise: a zero term
    // cannot be divided by, log has no real value at -n, and exp(exp(n)) leaves the double range
    // from n = 7 on, where the inner value is 1096.6 and the largest usable exponent is about
    // 709.78.
    const Case cases[] = {
        {"0", "the expression is not defined there (ZeroDivisionError)"},
        {"log(-n)", "the expression is not defined there (ValueError)"},
        {"exp(exp(n))", "the expression is not defined there (OverflowError)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        auto r = verify(c.term, "{'ratio_limit': 0, 'verdict': 'converges'}");
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), PyError::value(c.want));
    }
    // With no "a" among the inputs the lookup itself fails, and the key error comes through
    // without being turned into one of the messages above.
    std::vector<py::Value> args{V("{}"), V("{}")};
    auto r = handwritten::call("_verify_ratio", py::Args(args.data(), args.size()));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), PyError::Kind::Key);
}

// Integrates f, a formula in x, from a to infinity.
py::Result<py::Value> improper(const char* f, double a) {
    std::vector<py::Value> args{py::new_str(f), py::new_float(a)};
    return handwritten::call("improper_integral", py::Args(args.data(), args.size()));
}

TEST(ImproperIntegral, Verdicts) {
    // Both integrals are exactly 1: 1/x**2 from 1 and exp(-x) from 0. The tolerance of 1e-10
    // allows for numerical integration.
    auto r = improper("1/x**2", 1);
    ASSERT_TRUE(r.ok()) << pytest::show(r);
    auto v = py::get_item(r.value(), py::new_str("integral"));
    ASSERT_TRUE(v.ok());
    EXPECT_NEAR(v.value().as_float(), 1.0, 1e-10);
    r = improper("exp(-x)", 0);
    ASSERT_TRUE(r.ok()) << pytest::show(r);
    EXPECT_NEAR(py::get_item(r.value(), py::new_str("integral")).value().as_float(), 1.0, 1e-10);

    // The decay must beat the power 1.01, not just 1, so an integrand like 1/x is turned down
    // without a claim that the integral diverges.
    const std::string decay =
        "convergence cannot be established (the integrand does not decay faster than 1/x^1.01)";
    const std::string gap = "the integrand is not continuous on the whole interval [a, infinity)";
    struct Case {
        const char* f;
        double a;
        PyError want;
    };
    // 1/(x - 3) from 2 meets its pole at 3, while from 4 it is continuous and fails only by
    // decaying like 1/x. From 2 both objections apply and the gap is the one reported, so
    // continuity is judged before decay. sqrt(x - 2) is not real between 1 and 2, which counts as
    // a gap as well.
    const Case cases[] = {
        {"1/x", 1, PyError::value(decay)},
        {"1/x", 0, PyError::value(gap)},
        {"1/(x - 3)", 2, PyError::value(gap)},
        {"1/(x - 3)", 4, PyError::value(decay)},
        {"sqrt(x - 2)/x**3", 1, PyError::value(gap)},
        {"1/x**2", INFINITY, PyError::value("not a finite number")},
        {"1/x**2", NAN, PyError::value("not a finite number")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        auto e = improper(c.f, c.a);
        ASSERT_FALSE(e.ok());
        EXPECT_EQ(e.error(), c.want);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
