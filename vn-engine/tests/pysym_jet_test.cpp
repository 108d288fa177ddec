// Taylor jets, derivatives at a point, mixed partials and Ridders' rule.
#include "symbolic/pysym_jet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/py.h"
#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using sym::FuncKind;

// The lookup gives a name's value and its first-order coefficient. With rate 1 for x, entry k of
// the resulting jet is the k-th derivative divided by k!. Any other name has no seed, so the
// expressions used with it contain only x.
pysym::JetLookup seed_x(double x) {
    return [x](std::string_view n) -> std::optional<std::pair<double, double>> {
        if (n == "x") return std::make_pair(x, 1.0);
        return std::nullopt;
    };
}

TEST(Jet, CubeAtTwo) {
    auto j = pysym::eval_jet(*pw(S("x"), N(3)), seed_x(2.0), 3);
    ASSERT_TRUE(j.ok());
    // Entries are Taylor coefficients and not plain derivatives. For x**3 at 2 the derivatives are
    // 8, 12, 12 and 6, and dividing by 0!, 1!, 2! and 3! gives 8, 12, 6 and 1.
    EXPECT_EQ(j.value(), (pysym::Jet{8, 12, 6, 1}));
}

TEST(Jet, SineAtZero) {
    auto j = pysym::eval_jet(*fn(FuncKind::sin, S("x")), seed_x(0.0), 5);
    ASSERT_TRUE(j.ok());
    // The sine series x - x**3/6 + x**5/120, with the zero even coefficients written out so that
    // the index equals the power.
    const double want[] = {0, 1, 0, -1.0 / 6, 0, 1.0 / 120};
    for (int k = 0; k <= 5; ++k) EXPECT_NEAR(j.value()[k], want[k], 1e-15) << k;
}

TEST(Jet, FunctionsAgainstClosedForms) {
    // First and second derivatives at x = 0.3, from the textbook formulas.
    const double x = 0.3;
    struct Case {
        FuncKind f;
        double d1, d2;
    } cases[] = {
        {FuncKind::tan, 1 / (std::cos(x) * std::cos(x)),
         2 * std::tan(x) / (std::cos(x) * std::cos(x))},
        {FuncKind::asin, 1 / std::sqrt(1 - x * x), x / std::pow(1 - x * x, 1.5)},
        {FuncKind::acos, -1 / std::sqrt(1 - x * x), -x / std::pow(1 - x * x, 1.5)},
        {FuncKind::atan, 1 / (1 + x * x), -2 * x / ((1 + x * x) * (1 + x * x))},
        {FuncKind::log, 1 / x, -1 / (x * x)},
        {FuncKind::tanh, 1 - std::tanh(x) * std::tanh(x),
         -2 * std::tanh(x) * (1 - std::tanh(x) * std::tanh(x))},
        {FuncKind::sec, std::tan(x) / std::cos(x),
         (1 + std::sin(x) * std::sin(x)) / std::pow(std::cos(x), 3)},
        {FuncKind::cot, -1 / (std::sin(x) * std::sin(x)),
         2 * std::cos(x) / std::pow(std::sin(x), 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(sym::func_name(c.f)));
        auto j = pysym::eval_jet(*fn(c.f, S("x")), seed_x(x), 2);
        ASSERT_TRUE(j.ok());
        // Tolerances scale with the expected size, because the derivatives in the table differ in
        // magnitude. An absolute bound would be too strict for the large ones.
        EXPECT_NEAR(j.value()[1], c.d1, 1e-13 * std::fabs(c.d1));
        // Entry 2 of the jet is half the second derivative, so it is doubled before it is compared
        // with d2.
        EXPECT_NEAR(2 * j.value()[2], c.d2, 1e-12 * std::fabs(c.d2));
    }
}

TEST(Jet, LargeIntegerPowerUsesBinaryPowering) {
    // x**(2**31 - 1) at 1: (1, m, m(m-1)/2); m repeated products would take
    // billions of steps.
    const double m = 2147483647.0;
    auto j = pysym::eval_jet(*pw(S("x"), N(2147483647)), seed_x(1.0), 2);
    ASSERT_TRUE(j.ok());
    EXPECT_EQ(j.value()[0], 1.0);
    EXPECT_EQ(j.value()[1], m);
    EXPECT_NEAR(j.value()[2], m * (m - 1) / 2, 1e-12 * m * m);
}

std::vector<std::string> names(std::initializer_list<const char*> n) {
    return std::vector<std::string>(n.begin(), n.end());
}

TEST(DiffAtPoint, ValuesAndErrors) {
    auto x = S("x");
    auto nm = names({"x"});
    // A row with a null msg is a success and its kind is ignored. In the other rows want is
    // ignored. Order 0 asks for the value itself, so x**2 + 1 at 3 gives 10, and asin at 1 is
    // refused even though no derivative is requested.
    struct Case {
        sym::ExprRef e;
        double at;
        std::uint64_t order;
        double want;             // when no error
        py::PyError::Kind kind;  // when an error is wanted
        const char* msg;         // nullptr: success
    } cases[] = {
        {fn(FuncKind::log, x), 1.0, 2, -1.0, py::PyError::Kind::Value, nullptr},
        {fn(FuncKind::log, x), 0.0, 2, 0, py::PyError::Kind::ZeroDivision, ""},
        {fn(FuncKind::log, x), -1.0, 2, 0, py::PyError::Kind::Value,
         "the expression is not real there"},
        {fn(FuncKind::asin, x), 1.0, 0, 0, py::PyError::Kind::Value,
         "the expression is not real there"},
        {fn(FuncKind::Abs, x), 0.0, 1, 0, py::PyError::Kind::Value,
         "the expression is not defined there (ValueError)"},
        {fn(FuncKind::Abs, x), -2.0, 1, -1.0, py::PyError::Kind::Value, nullptr},
        {pw(x, sym::make_number(sym::Rational(sym::BigInt("4294967296")))), 1.0, 1, 0,
         py::PyError::Kind::Value, "the expression is not defined there (OverflowError)"},
        {add({pw(x, N(2)), N(1)}), 3.0, 0, 10.0, py::PyError::Kind::Value, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.e));
        double pt[] = {c.at};
        std::uint64_t ord[] = {c.order};
        // Names, point and orders are parallel sequences: entry i of each belongs to the same
        // variable.
        auto r = pysym::diff_at_point(*c.e, nm, pt, ord);
        if (!c.msg) {
            ASSERT_TRUE(r.ok());
            EXPECT_NEAR(r.value(), c.want, 1e-14);
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().kind(), c.kind);
            EXPECT_EQ(r.error().message(), c.msg);
        }
    }
}

TEST(DiffAtPoint, MixedPartials) {
    auto e = mul({pw(S("x"), N(2)), pw(S("y"), N(3))});
    auto nm = names({"x", "y"});
    double pt[] = {1.0, 1.0};
    std::uint64_t o11[] = {1, 1};
    // One derivative in each variable gives 2x * 3y**2, which is 6 at (1, 1).
    auto r = pysym::diff_at_point(*e, nm, pt, o11);
    ASSERT_TRUE(r.ok());
    EXPECT_NEAR(r.value(), 6.0, 1e-9);
    // d^3/dx dy^2 of x^2 y^3 at (2, 0.5) is 2x * 6y = 12.
    double pt2[] = {2.0, 0.5};
    std::uint64_t o12[] = {1, 2};
    auto r2 = pysym::diff_at_point(*e, nm, pt2, o12);
    ASSERT_TRUE(r2.ok());
    EXPECT_NEAR(r2.value(), 12.0, 1e-8);
    // Three variables: d^3/dx dy dz of x y z e^x at (0, 1, 1) = (1 + x) e^x = 1.
    auto f = mul({S("x"), S("y"), S("z"), fn(FuncKind::exp, S("x"))});
    auto nm3 = names({"x", "y", "z"});
    double pt3[] = {0.0, 1.0, 1.0};
    std::uint64_t o111[] = {1, 1, 1};
    auto r3 = pysym::diff_at_point(*f, nm3, pt3, o111);
    ASSERT_TRUE(r3.ok());
    EXPECT_NEAR(r3.value(), 1.0, 1e-8);
}

TEST(DiffAtPoint, HugeOrdersAreRefused) {
    auto e = mul({S("x"), S("y"), S("z")});
    auto nm = names({"x", "y", "z"});
    double pt[] = {1.0, 1.0, 1.0};
    // The 4186 is the number of ways to split the total order 90 over three variables, C(92, 2) =
    // 92 * 91 / 2. In the second row the sum of the orders does not fit in 64 bits, so the refusal
    // must not depend on a plain sum.
    const std::vector<std::vector<std::uint64_t>> cases = {
        {1000000000000ULL, 0, 0}, {UINT64_MAX, UINT64_MAX, 0}, {30, 30, 30},  // 4186 unknowns
    };
    for (const auto& o : cases) {
        auto r = pysym::diff_at_point(*e, nm, pt, o);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), py::PyError::value("the derivative order is too high"));
    }
    // The bound itself is still computed (1000! overflows the float
    // factorial, so the number is not finite; it is a number, not an error).
    double one[] = {0.5};
    std::uint64_t order[] = {1000};
    EXPECT_TRUE(pysym::diff_at_point(*S("x"), names({"x"}), one, order).ok());
}

TEST(Compositions, LexicographicOrder) {
    using V = std::vector<std::vector<std::uint64_t>>;
    // The first argument is the number of parts and the second their sum. Zero parts are allowed,
    // and the last part varies fastest.
    EXPECT_EQ(pysym::compositions(2, 2), (V{{0, 2}, {1, 1}, {2, 0}}));
    EXPECT_EQ(pysym::compositions(3, 1), (V{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}));
}

TEST(Ridders, DerivativeAndErrors) {
    // The rule sees a callable and not an expression, so the derivative must come from function
    // values alone. That is why the results are compared with a tolerance.
    py::Value sine = py::new_function([](py::Args a) -> py::Result<py::Value> {
        return py::Value::from_float(std::sin(a[0].as_float()));
    });
    auto d = pysym::diff_ridders(sine, 0.0);
    ASSERT_TRUE(d.ok());
    EXPECT_NEAR(d.value(), 1.0, 1e-12);
    auto d2 = pysym::diff_ridders(sine, 2.0);
    ASSERT_TRUE(d2.ok());
    EXPECT_NEAR(d2.value(), std::cos(2.0), 1e-12);

    py::Value bad = py::new_function(
        [](py::Args) -> py::Result<py::Value> { return py::fail(py::PyError::value("boom")); });
    // An error raised by the callable comes back unchanged, so the caller sees the original kind
    // and message instead of a numeric failure.
    auto e = pysym::diff_ridders(bad, 1.0);
    ASSERT_FALSE(e.ok());
    EXPECT_EQ(e.error(), py::PyError::value("boom"));
    // A value that cannot be called is reported as a type error through the result, just like an
    // error from inside the function.
    auto e2 = pysym::diff_ridders(py::Value::from_int(3), 1.0);
    ASSERT_FALSE(e2.ok());
    EXPECT_EQ(e2.error(), py::PyError::type("object is not callable"));
}

}  // namespace VN_FILE_ID
}  // namespace
