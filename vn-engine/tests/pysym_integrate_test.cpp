// Antiderivatives of polynomials and of exp, sin, cos of linear arguments.
#include "symbolic/pysym_integrate.h"

#include <gtest/gtest.h>

#include "py_test_util.h"
#include "pysym_test_util.h"
#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using pytest::show;
using pytest::V;
using namespace symtest;
using pysymtest::X;
using F = sym::FuncKind;

// Each entry of args is either a bare variable or a tuple of variable, lower bound and upper
// bound. Errors are not unwrapped here, so a table row can hold a failure as easily as a value.
py::Result<py::Value> integ(ExprRef e, std::vector<py::Value> args) {
    return pysym::integrate(e, args);
}

TEST(Integrate, IndefiniteTable) {
    ExprRef x = S("x"), y = S("y");
    py::Value vx = V("'x'");
    struct Case {
        py::Result<py::Value> got;
        const char* want;
    };
    // The integrals run while this array is built, and show renders a failure as "!Kind(message)",
    // so one string column covers both outcomes. Several variables are applied in turn: x*y over x
    // from 0 to 2 gives 2*y, and over y from 0 to 1 gives 1. A definite integral is the difference
    // of the antiderivative at its bounds, so x from a to b is -a**2/2 + b**2/2.
    const Case cases[] = {
        {integ(pw(x, N(2)), {vx}), "x**3/3"},
        {integ(N(5), {vx}), "5*x"},
        {integ(y, {vx}), "x*y"},
        {integ(pw(add({x, N(1)}), N(2)), {vx}), "x**3/3 + x**2 + x"},
        {integ(fn(F::exp, mul({N(2), x})), {vx}), "exp(2*x)/2"},
        {integ(mul({N(3), fn(F::sin, x)}), {vx}), "-3*cos(x)"},
        {integ(fn(F::cos, add({mul({N(2), x}), N(1)})), {vx}), "sin(2*x + 1)/2"},
        {integ(fn(F::exp, mul({y, x})), {vx}), "exp(x*y)/y"},
        {integ(add({x, fn(F::exp, x)}), {vx}), "x**2/2 + exp(x)"},
        {integ(mul({x, y}), {vx, V("'y'")}), "x**2*y**2/4"},
        {integ(mul({x, fn(F::exp, x)}), {vx}), "!Unsupported(\"integrate of a non-polynomial\")"},
        {integ(mul({fn(F::sin, x), fn(F::cos, x)}), {vx}),
         "!Unsupported(\"integrate of a non-polynomial\")"},
        {integ(fn(F::sin, pw(x, N(2))), {vx}), "!Unsupported(\"integrate of a non-polynomial\")"},
        {integ(fn(F::exp, pw(x, N(2))), {vx}), "!Unsupported(\"integrate of a non-polynomial\")"},
        {integ(div(N(1), x), {vx}), "!Unsupported(\"integrate of a non-polynomial\")"},
        {integ(fn(F::log, x), {vx}), "!Unsupported(\"integrate of a non-polynomial\")"},
        {integ(x, {V("('x', 0, 1)")}), "1/2"},
        {integ(x, {py::new_tuple({X(x), X(S("a")), X(S("b"))})}), "-a**2/2 + b**2/2"},
        {integ(fn(F::cos, x), {V("('x', 0, 1)")}), "sin(1)"},
        {integ(mul({x, y}), {V("('x', 0, 2)"), V("('y', 0, 1)")}), "1"},
        {integ(x, {}), "!Unsupported(\"integrate without a variable\")"},
        {integ(x, {V("('x', 0)")}), "!Type(\"a variable is expected\")"},
        {integ(x, {V("3")}), "!Type(\"a variable is expected\")"},
        {integ(x, {V("('x', 'a', 1)")}), "!Type(\"cannot use str as an expression\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(show(c.got), c.want);
    }
}

TEST(Integrate, CoefficientsAndAntiderivative) {
    ExprRef x = S("x");
    // Coefficients come lowest degree first and may hold other symbols: 1 + 0*x + a*x**2
    // integrates term by term to x + a*x**3/3.
    EXPECT_EQ(str(pysym::integrate_coefficients({N(1), N(0), S("a")}, "x")), "a*x**3/3 + x");
    EXPECT_EQ(str(pysym::antiderivative(mul({N(2), x}), "x").value()), "x**2");
    // E**u counts as exp(u).
    ExprRef epow = sym::detail::make_pow_node(E(), mul({N(3), x}));
    // The exponent 3*x has slope 3, which becomes the divisor, and the result is printed with exp
    // instead of a power of E.
    EXPECT_EQ(str(pysym::antiderivative(epow, "x").value()), "exp(3*x)/3");
}

}  // namespace VN_FILE_ID
}  // namespace
