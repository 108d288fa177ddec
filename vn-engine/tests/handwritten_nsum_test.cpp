// Tests of the numeric series sum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "handwritten/handwritten.h"
#include "py_test_util.h"

namespace {
namespace VN_FILE_ID {

using py::PyError;

// Calls the series sum by name with the term as text in n and the starting index k, and compares
// the float it returns with a closed form, or the error with the exact one wanted. The sum runs
// from k to infinity.
py::Result<py::Value> nsum(const char* a, py::Value k) {
    std::vector<py::Value> args{py::new_str(a), std::move(k)};
    return handwritten::call("_nsum", py::Args(args.data(), args.size()));
}

TEST(NumericSum, Values) {
    struct Case {
        const char* a;
        py::Value k;
        double want, tol;
    };
    const double pi = 3.141592653589793;
    // A start that is not whole is cut toward zero. From 2.7 the sum begins at n = 2, so only the
    // term 1 is missing from pi^2/6. From -2.7 it begins at -2, giving 1/5 + 1/2 plus the sum from
    // 0.
    const Case cases[] = {
        {"1/n**2", py::new_int(1), pi * pi / 6, 1e-12},
        {"(-1)**n/n", py::new_int(1), -std::log(2.0), 1e-12},
        {"(1/2)**n", py::new_int(0), 2.0, 1e-15},
        {"(-1)**n/n + (1/2)**n", py::new_int(1), 1.0 - std::log(2.0), 1e-12},
        {"1/n**2", py::new_float(2.7), pi * pi / 6 - 1, 1e-12},
        {"1/(n**2 + 1)", py::new_float(-2.7), 1.0 / 5 + 1.0 / 2 + (pi / std::tanh(pi) + 1) / 2,
         1e-11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        auto r = nsum(c.a, c.k);
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        EXPECT_NEAR(r.value().as_float(), c.want, c.tol);
    }
}

TEST(NumericSum, Refusals) {
    struct Case {
        const char* a;
        py::Value k;
        PyError want;
    };
    // A growing part makes the whole series diverge even beside a convergent one. 1/(n - 3) fails
    // because the sum from 0 meets n = 3. Text as k is a type error, not a value error.
    const Case cases[] = {
        {"2**n + 1/n**2", py::new_int(1), PyError::value("the series diverges")},
        {"1/n**2", py::new_int(100001), PyError::value("the starting index is out of range")},
        {"1/n**2", py::new_float(NAN), PyError::value("the starting index is out of range")},
        {"1/(n - 3)", py::new_int(0), PyError::value("the expression is not defined there")},
        {"1/n**2", py::new_str("1"), PyError::type("a number is required")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        auto r = nsum(c.a, c.k);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
    // With k left out, the error names the missing parameter.
    std::vector<py::Value> one{py::new_str("1/n**2")};
    auto r = handwritten::call("_nsum", py::Args(one.data(), one.size()));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::type("_nsum() missing argument k"));
}

}  // namespace VN_FILE_ID
}  // namespace
