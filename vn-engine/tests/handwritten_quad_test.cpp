// Tests of numeric integration by tanh-sinh and Gauss-Kronrod quadrature.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "handwritten/handwritten.h"
#include "numeric/pympf.h"
#include "py_test_util.h"

namespace {
namespace VN_FILE_ID {

using py::PyError;

// Integrates functions of x through the dispatcher: the helper fx turns text into a tuple whose
// second item is the callable, and quad takes that callable with two float bounds. Tests compare
// the result with known integrals and check that the shared working precision is unchanged after
// success and after failure.
py::Value compiled(const char* text) {
    std::vector<py::Value> args{py::new_str(text)};
    auto r = handwritten::call("fx", py::Args(args.data(), args.size()));
    EXPECT_TRUE(r.ok()) << pytest::show(r);
    return r.ok() ? r.value().as_tuple().items[1] : py::Value();
}

py::Result<py::Value> quad(py::Value f, double a, double b) {
    std::vector<py::Value> args{std::move(f), py::new_float(a), py::new_float(b)};
    return handwritten::call("quad", py::Args(args.data(), args.size()));
}

TEST(Quad, Integrals) {
    struct Case {
        const char* f;
        double a, b, want, tol;
    };
    // Swapped bounds change the sign, and equal bounds must give exactly 0, hence the zero
    // tolerance. For 1/sqrt(x) the part left out is about 2 * 2^-40 = 1.8e-12, just under its
    // tolerance of 2e-12.
    const Case cases[] = {
        {"exp(x)", 0, 1, 1.718281828459045, 4e-16},
        {"exp(x)", 1, 0, -1.718281828459045, 4e-16},
        {"exp(x)", 2, 2, 0.0, 0.0},
        // The nodes stop 2^-80 short of the ends, leaving out about 2 sqrt(2^-80).
        {"1/sqrt(x)", 0, 1, 2.0, 2e-12},
        {"x**2", -1, 2, 3.0, 1e-15},
        {"1/x**2", 1, INFINITY, 1.0, 1e-12},
        {"exp(-x**2)", -INFINITY, INFINITY, 1.7724538509055159, 1e-12},
    };
    const std::uint64_t before = pympf::working_precision();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        auto r = quad(compiled(c.f), c.a, c.b);
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        EXPECT_NEAR(r.value().as_float(), c.want, c.tol);
        EXPECT_EQ(pympf::working_precision(), before);
    }
}

TEST(Quad, Refusals) {
    const std::uint64_t before = pympf::working_precision();
    auto r = quad(py::new_int(3), 0, 1);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::type("object is not callable"));
    // The function returns 1 + 1j, and a complex value must be refused rather than cut down to its
    // real part.
    auto complex_valued =
        py::new_function([](py::Args) -> py::Result<py::Value> { return py::new_complex(1, 1); });
    r = quad(complex_valued, 0, 1);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value("the expression is not real there"));
    // The integral of 1/x up to infinity diverges. Only the kind of error is fixed here, not its
    // text.
    r = quad(compiled("1/x"), 1, INFINITY);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), PyError::Kind::Value);
    // An error raised by the integrand has to reach the caller unchanged.
    auto failing = py::new_function(
        [](py::Args) -> py::Result<py::Value> { return py::fail(PyError::value("boom")); });
    r = quad(failing, 0, 1);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value("boom"));
    // One check after all four failures, so none of them may leave the precision changed.
    EXPECT_EQ(pympf::working_precision(), before);
}

}  // namespace VN_FILE_ID
}  // namespace
