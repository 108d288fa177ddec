// Tests of continuity on a closed interval.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "handwritten/handwritten.h"
#include "py_test_util.h"

namespace {
namespace VN_FILE_ID {

using py::PyError;

// Calls the helper by its name, as a generated procedure would name it. The vector is a parameter
// by value, so the arguments stay alive until the call returns.
py::Result<py::Value> hw(std::string_view name, std::vector<py::Value> args) {
    return handwritten::call(name, py::Args(args.data(), args.size()));
}

// Parses the text first and then asks about the variable x, so each formula in the tests must be
// written in x. The bounds go in as floats even where a case gives whole numbers.
py::Result<py::Value> continuous(const char* text, double a, double b) {
    auto e = hw("parse_expr", {py::new_str(text)});
    EXPECT_TRUE(e.ok()) << pytest::show(e);
    return hw("continuous_on", {e.value(), py::new_str("x"), py::new_float(a), py::new_float(b)});
}

// The bounds are passed as text because the message prints them in short form, "1" and not "1.0",
// and with the lower bound first.
std::string refusal(const char* lo, const char* hi) {
    return std::string("the function is not continuous (or not real) on the whole interval [") +
           lo + ", " + hi + "]";
}

TEST(ContinuousOn, Verdicts) {
    struct Case {
        const char* e;
        double a, b;
        const char* lo;  // nullptr: continuous
        const char* hi;
    };
    // The endpoints belong to the interval: asin(2*x) reaches its limit 1 at x = 0.5 and passes,
    // but at 0.6 the argument is 1.2. tan has its pole at about 1.571, inside [0, 2] but not [0,
    // 1]. Bounds given as 2, 1 are put in order, as the refusal "[1, 2]" shows. The exponents 1/3
    // and 2/3 are accepted for negative x, 1/2 is not.
    const Case cases[] = {
        {"1/x", 1, 2, nullptr, nullptr},
        {"1/x", -1, 1, "-1", "1"},
        {"1/x", 0, 1, "0", "1"},
        {"sqrt(x)", 0, 1, nullptr, nullptr},
        {"log(x)", 0, 1, "0", "1"},
        {"asin(2*x)", 0, 0.5, nullptr, nullptr},
        {"asin(2*x)", 0, 0.6, "0", "0.6"},
        {"tan(x)", 0, 1, nullptr, nullptr},
        {"tan(x)", 0, 2, "0", "2"},
        {"1/x", 2, 1, nullptr, nullptr},
        {"1/(x - 1.5)", 2, 1, "1", "2"},
        {"1/sin(x**2)", 1, 1.5, "1", "1.5"},
        {"x**(1/3)", -1, 1, nullptr, nullptr},
        {"x**(2/3)", -1, 1, nullptr, nullptr},
        {"x**(1/2)", -1, 1, "-1", "1"},
        {"1/(x - 2)", 0.5, 1, nullptr, nullptr},
        {"log(x - 2)", 0.5, 1, "0.5", "1"},
        {"sqrt(-1) + x", 0, 1, "0", "1"},
        {"exp(x) + x**2", -3, 3, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.e) + " on " + std::to_string(c.a) + ", " + std::to_string(c.b));
        auto r = continuous(c.e, c.a, c.b);
        if (!c.lo) {
            ASSERT_TRUE(r.ok()) << pytest::show(r);
            // Success carries no verdict value: the call returns None, and a discontinuity is
            // reported as an error.
            EXPECT_TRUE(r.value().is(py::Kind::None));
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error(), PyError::value(refusal(c.lo, c.hi)));
        }
    }
}

TEST(ContinuousOn, Bounds) {
    // The function x is continuous everywhere, so a refusal here can come only from the bounds.
    // Each bad value is tried as the lower and as the upper bound.
    for (double bad : {NAN, INFINITY, -INFINITY}) {
        auto r = continuous("x", bad, 1);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), PyError::value("not a finite number"));
        r = continuous("x", 0, bad);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), PyError::value("not a finite number"));
    }
}

}  // namespace VN_FILE_ID
}  // namespace
