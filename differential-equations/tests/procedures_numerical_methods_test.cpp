// The numerical-methods procedures: worked examples solved through the
// registered model, refusals of the computes with their exact messages, and
// the boundaries of the overflow and cancellation guards.
#include "procedures/procedures_numerical_methods.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "capability/engine.h"
#include "model/lib.h"
#include "procedures_test_util.h"
#include "runtime/py_compare.h"
#include "runtime/py_error.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using engine::NamedInput;
using proctest::complex;
using proctest::count;
using proctest::DirectCase;
using proctest::F;
using proctest::flag;
using proctest::floats;
using proctest::I;
using proctest::list;
using proctest::mat;
using proctest::num;
using proctest::number;
using proctest::RefusedCase;
using proctest::run_direct;
using proctest::run_refused;
using proctest::run_solved;
using proctest::S;
using proctest::solve;
using proctest::SolvedCase;
using proctest::text;
using proctest::vec;
using proctest::Want;
using proctest::words;
using py::Value;

constexpr auto kValue = py::PyError::Kind::Value;
const double kNaN = std::nan("");

std::vector<NamedInput> one_step(const char* f, double t0, double y0, double h, std::int64_t n) {
    return {text("f", f), num("t0", t0), num("y0", y0), num("h", h), count("n", n)};
}

py::Value grid(std::vector<double> vs) { return floats(vs); }

const double kInf = INFINITY;

// ---- One-step methods ------------------------------------------------------------

TEST(OneStepMethods, WorkedExamples) {
    run_solved({
        {"euler_method",
         one_step("t + y", 0, 1, 0.1, 2),
         {number("y_n", 1.22), number("t_n", 0.2)}},
        {"euler_method",
         one_step("y*y", 0, 1, 1, 8),
         {number("y_n", 1.28649386833e+52), number("t_n", 8.0)}},
        // Second-order methods coincide on a right-hand side linear in t and y.
        {"midpoint_method",
         one_step("t + y", 0, 1, 0.1, 2),
         {number("y_n", 1.24205), number("t_n", 0.2)}},
        {"improved_euler_method",
         one_step("t + y", 0, 1, 0.1, 2),
         {number("y_n", 1.24205), number("t_n", 0.2)}},
        {"midpoint_method",
         one_step("t + y", 0, 1, 0.1, 1),
         {number("y_n", 1.11), number("t_n", 0.1)}},
        {"improved_euler_method",
         one_step("t + y", 0, 1, 0.1, 1),
         {number("y_n", 1.11), number("t_n", 0.1)}},
        // RK4 is closer to 2e^0.2 - 1.2 = 1.24280551632; one step is the degree-4
        // Taylor polynomial 1 + h + h^2 + h^3/3 + h^4/12.
        {"runge_kutta_4",
         one_step("t + y", 0, 1, 0.1, 2),
         {number("y_n", 1.2428051417), number("t_n", 0.2)}},
        {"runge_kutta_4",
         one_step("t + y", 0, 1, 0.1, 1),
         {number("y_n", 1.11034166667), number("t_n", 0.1)}},
        // Heun multiplies by 61 per step: 61^56 stays below 1e100.
        {"improved_euler_method",
         one_step("10*y", 0, 1, 1, 56),
         {number("y_n", 9.51635775936e+99), number("t_n", 56.0)}},
        {"runge_kutta_4",
         one_step("0", 0, 5, 0.5, 10000),
         {number("y_n", 5.0), number("t_n", 5000.0)}},
    });
}

TEST(OneStepMethods, Refusals) {
    run_refused({
        {"improved_euler_method", one_step("10*y", 0, 1, 1, 57),
         "the numerical solution overflows"},
        {"euler_method", one_step("y*y", 0, 1, 1, 9), "the numerical solution overflows"},
        // A start above the bound is an overflow at the first step.
        {"runge_kutta_4", one_step("0", 0, 1e150, 0.1, 1), "the numerical solution overflows"},
        {"midpoint_method", one_step("t + y", 0, 1, 0, 2), "the step h must be positive"},
        {"euler_method", one_step("t + y", 0, 1, -0.1, 2), "the step h must be positive"},
        {"euler_method", one_step("x + y", 0, 1, 0.1, 2), "unexpected variable x"},
        // The right-hand side is compiled before the numbers are looked at.
        {"runge_kutta_4", one_step("t + x", 0, 1, 0, 2), "unexpected variable x"},
        {"euler_method", one_step("0", 0, 1, 1e308, 2), "the result is not finite (it overflows)"},
        // Undefined at a visited point, though the last point would be fine.
        {"euler_method", one_step("1/(t - 0.1)", 0, 1, 0.1, 3),
         "the expression is not defined there (ZeroDivisionError)"},
    });
}

TEST(OneStepMethods, StepCountAndFinitenessReachingTheCompute) {
    run_direct({
        {procedures::positional<procedures::euler_method>,
         {S("t + y"), F(0), F(1), F(0.1), I(0)},
         kValue,
         "the number of steps n must be between 1 and 10000"},
        {procedures::positional<procedures::runge_kutta_4>,
         {S("t + y"), F(0), F(1), F(0.1), I(10001)},
         kValue,
         "the number of steps n must be between 1 and 10000"},
        {procedures::positional<procedures::midpoint_method>,
         {S("t + y"), F(0), F(1), F(0.1), I(-3)},
         kValue,
         "the number of steps n must be between 1 and 10000"},
        {procedures::positional<procedures::euler_method>,
         {S("t + y"), F(0), F(1), F(kNaN), I(2)},
         kValue,
         "every input must be a finite number"},
        {procedures::positional<procedures::improved_euler_method>,
         {I(3), F(0), F(1), F(0.1), I(2)},
         kValue,
         "the expression is missing"},
        {procedures::positional<procedures::runge_kutta_4_system>,
         {S("y"), F(1), F(0), F(1), F(0), F(0.1), I(2)},
         kValue,
         "the expression is missing"},
    });
}

// ---- Backward Euler -----------------------------------------------------------------

TEST(BackwardEuler, WorkedExamples) {
    run_solved({
        // y_{k+1} = (y_k + h t_{k+1}) / (1 + 2h): 101/120, then 517/720.
        {"backward_euler_method",
         one_step("-2*y + t", 0, 1, 0.1, 2),
         {number("y_n", 0.718055555556), number("t_n", 0.2)}},
        {"backward_euler_method",
         one_step("y", 0, 1, 0.5, 1),
         {number("y_n", 2.0), number("t_n", 0.5)}},
        // A stiff decaying step has a unique root however large h |df/dy| is:
        // y1 = 1 / (1 + 100 h) = 1/11.
        {"backward_euler_method",
         one_step("-100*y", 0, 1, 0.1, 1),
         {number("y_n", 0.0909090909091), number("t_n", 0.1)}},
        {"backward_euler_method",
         one_step("-100*y", 0, 1, 0.1, 2),
         {number("y_n", 0.00826446280992), number("t_n", 0.2)}},
        // Newton stops relative to the root, not at an absolute 1e-15: after
        // ten steps y = (1 + 1e6)^-10 = 9.99990000055e-61.
        {"backward_euler_method",
         one_step("-1e6*y", 0, 1, 1, 10),
         {number("y_n", 9.99990000055e-61), number("t_n", 10.0)}},
    });
}

// A step whose root lies near 0 while the previous value and h f do not: Newton stops
// on a step small against all three, not against the root alone, whose rounding noise
// never falls below it (mpmath references: y1 = (y0 + h g(t1)) / (1 + h c) for
// f = g(t) - c y, (y0 + h) / (1 + h t1) for 1 - t y). Each of these was refused with
// "Newton's method did not converge" when the test was relative to the root alone.
TEST(BackwardEuler, RootsNearZero) {
    run_solved({
        {"backward_euler_method",
         one_step("1 - y", 0, -0.09, 0.1, 1),
         {number("y_n", 0.00909090909091), number("t_n", 0.1)}},
        {"backward_euler_method",
         one_step("sqrt(1 + t^2) - y", 0, -0.09, 0.1, 1),
         {number("y_n", 0.00954432382837), number("t_n", 0.1)}},
        {"backward_euler_method",
         one_step("log(2 + t) - y/3", 0, -0.065, 0.1, 1),
         {number("y_n", 0.00889716239317), number("t_n", 0.1)}},
        {"backward_euler_method",
         one_step("1 - t*y", 0, -0.205, 0.25, 1),
         {number("y_n", 0.0423529411765), number("t_n", 0.25)}},
        // Through 0 on the way: y_k = 1 - 2 / 1.1^k, which changes sign after step 7.
        {"backward_euler_method",
         one_step("1 - y", 0, -1, 0.1, 10),
         {number("y_n", 0.228913421141), number("t_n", 1.0)}},
    });
}

TEST(BackwardEuler, Refusals) {
    run_refused({
        {"backward_euler_method", one_step("y", 0, 1, 1, 1),
         "Newton's method met a zero derivative"},
        {"backward_euler_method", one_step("y", 0, 1, 2, 1),
         "the step is too large for a unique implicit solution (needs h*df/dy < 1)"},
        {"backward_euler_method", one_step("y", 0, 1, 0, 1), "needs h > 0 and 1 <= n <= 10000"},
        {"backward_euler_method", one_step("y +", 0, 1, 0, 1), "needs h > 0 and 1 <= n <= 10000"},
        {"backward_euler_method", one_step("x*y", 0, 1, 0.1, 1),
         "cannot read the expression 'x*y': unknown name: x"},
        {"backward_euler_method", one_step("y", 0, 1e150, 0.1, 1),
         "the numerical solution overflows"},
    });
    run_direct({
        {procedures::positional<procedures::backward_euler_method>,
         {S("y"), F(kInf), F(1), F(0), I(1)},
         kValue,
         "every input must be a finite number"},
        {procedures::positional<procedures::backward_euler_method>,
         {S("y"), F(0), F(1), F(0.1), I(10001)},
         kValue,
         "needs h > 0 and 1 <= n <= 10000"},
        {procedures::positional<procedures::backward_euler_method>,
         {S("y"), F(0), F(1), F(0.1), I(0)},
         kValue,
         "needs h > 0 and 1 <= n <= 10000"},
    });
}

// ---- RK4 for a system ------------------------------------------------------------------

std::vector<NamedInput> system_inputs(const char* fx, const char* gy, double t0, double x0,
                                      double y0, double h, std::int64_t n) {
    return {text("f", fx), text("g", gy), num("t0", t0), num("x0", x0),
            num("y0", y0), num("h", h),   count("n", n)};
}

TEST(RungeKutta4System, WorkedExamples) {
    run_solved({
        // cos 1 and -sin 1 to about six places.
        {"runge_kutta_4_system",
         system_inputs("y", "-x", 0, 1, 0, 0.1, 10),
         {number("x_n", 0.540302967117), number("y_n", -0.8414704778), number("t_n", 1.0)}},
        // Exact only with the stage times t + h/2 and t0 + (k + 1) h.
        {"runge_kutta_4_system",
         system_inputs("1", "t", 0, 0, 0, 0.1, 3),
         {number("x_n", 0.3), number("y_n", 0.045), number("t_n", 0.3)}},
        {"runge_kutta_4_system",
         system_inputs("0", "0", 0, 0, -0.0, 0.1, 1),
         {number("x_n", 0.0), number("y_n", 0.0), number("t_n", 0.1)}},
    });
}

TEST(RungeKutta4System, Refusals) {
    run_refused({
        {"runge_kutta_4_system", system_inputs("10*x", "0", 0, 1, 0, 1, 100),
         "the numerical solution overflows"},
        {"runge_kutta_4_system", system_inputs("y", "-x", 0, 1, 0, 0, 10),
         "needs h > 0 and 1 <= n <= 10000"},
        {"runge_kutta_4_system", system_inputs("y", "z", 0, 1, 0, 0.1, 10),
         "unexpected variable z"},
        {"runge_kutta_4_system", system_inputs("q", "z", 0, 1, 0, 0.1, 10),
         "unexpected variable q"},
    });
    run_direct({
        {procedures::positional<procedures::runge_kutta_4_system>,
         {S("y"), S("-x"), F(0), F(kNaN), F(0), F(-1), I(10)},
         kValue,
         "every input must be a finite number"},
        {procedures::positional<procedures::runge_kutta_4_system>,
         {S("y"), S("-x"), F(0), F(1), F(0), F(0.1), I(10001)},
         kValue,
         "needs h > 0 and 1 <= n <= 10000"},
    });
}

// ---- Euler error ----------------------------------------------------------------------

std::vector<NamedInput> growth(double k, double y0, double h, std::int64_t n) {
    return {num("k", k), num("y0", y0), num("h", h), count("n", n)};
}

TEST(EulerErrorExponential, Values) {
    run_solved({
        {"euler_error_exponential",
         growth(1, 1, 0.1, 10),
         {number("y_euler", 2.5937424601), number("y_exact", 2.71828182846),
          number("error", 0.124539368359), number("relative_error", 0.0458154732358)}},
        // y0 = 0: both values and the error are 0, the relative error 0/0 is left out.
        {"euler_error_exponential",
         growth(1, 0, 0.1, 10),
         {number("y_euler", 0.0), number("y_exact", 0.0), number("error", 0.0)}},
        {"euler_error_exponential",
         growth(-3, 0, 0.5, 4),
         {number("y_euler", 0.0), number("y_exact", 0.0), number("error", 0.0)}},
        {"euler_error_exponential",
         growth(0, 1, 0.1, 5),
         {number("y_euler", 1.0), number("y_exact", 1.0), number("error", 0.0),
          number("relative_error", 0.0)}},
        // Equal values have no error to lose, however large they are.
        {"euler_error_exponential",
         growth(0, 1e6, 0.1, 5),
         {number("y_euler", 1e6), number("y_exact", 1e6), number("error", 0.0),
          number("relative_error", 0.0)}},
        // One short step: the values agree to 13 digits and the error, y0 (e^h - 1 - h)
        // = 1e6 (h^2/2 + h^3/6 + ...), keeps all of its own (40-digit reference).
        {"euler_error_exponential",
         growth(1, 1e6, 1e-6, 1),
         {number("y_euler", 1000001.0), number("y_exact", 1000001.0),
          number("error", 5.00000166667e-7), number("relative_error", 4.99999666667e-13)}},
        // e^(-1000) 1e300 is representable although e^(-1000) alone is not.
        {"euler_error_exponential",
         growth(-1, 1e300, 1, 1000),
         {number("y_euler", 0.0), number("y_exact", 5.07595889755e-135),
          number("error", 5.07595889755e-135), number("relative_error", 1.0)}},
        // 1 + h k = 0: the Euler value is 0 while e^-1000 underflows; the
        // relative error is exactly 1, not 0.
        {"euler_error_exponential",
         growth(-1000, 1, 0.001, 800),
         {number("y_euler", 0.0), number("y_exact", 0.0), number("error", 0.0),
          number("relative_error", 1.0)}},
    });
}

TEST(EulerErrorExponential, Refusals) {
    run_refused({
        {"euler_error_exponential", growth(1, 1, 1, 1000),
         "the result overflows (exponent too large)"},
        // The Euler power overflows first.
        {"euler_error_exponential", growth(1, 1, 1, 1100),
         "the result is not finite (it overflows)"},
        // e^-1000 underflows while (1 - 100)^10 does not: the relative error is
        // beyond the double range rather than 0.
        {"euler_error_exponential", growth(-1000, 1, 0.1, 10),
         "the relative error overflows (the exact value underflows to 0)"},
        {"euler_error_exponential", growth(1, 1e300, 1, 700),
         "the result is not finite (it overflows)"},
        {"euler_error_exponential", growth(1, 1, 0, 10), "needs h > 0 and 1 <= n <= 10000"},
    });
    run_direct({
        {procedures::positional<procedures::euler_error_exponential>,
         {F(kNaN), F(1), F(0), I(0)},
         kValue,
         "every input must be a finite number"},
        {procedures::positional<procedures::euler_error_exponential>,
         {F(1), F(1), F(0.1), I(10001)},
         kValue,
         "needs h > 0 and 1 <= n <= 10000"},
    });
}

// ---- Stability ---------------------------------------------------------------------------

std::vector<NamedInput> amp(const char* method, double lam, double h) {
    return {text("method", method), num("lam", lam), num("h", h)};
}

TEST(AmplificationFactor, Values) {
    const double third = 0.333333333333;
    run_solved({
        {"amplification_factor",
         amp("rk4", -10, 0.2),
         {number("R", third), number("abs_R", third), flag("stable", true), number("z", -2.0)}},
        {"amplification_factor",
         amp("euler", -10, 0.2),
         {number("R", -1.0), number("abs_R", 1.0), flag("stable", true), number("z", -2.0)}},
        {"amplification_factor",
         amp("heun", -10, 0.2),
         {number("R", 1.0), number("abs_R", 1.0), flag("stable", true), number("z", -2.0)}},
        {"amplification_factor",
         amp("midpoint", -10, 0.2),
         {number("R", 1.0), number("abs_R", 1.0), flag("stable", true), number("z", -2.0)}},
        {"amplification_factor",
         amp("backward euler", -10, 0.2),
         {number("R", third), number("abs_R", third), flag("stable", true), number("z", -2.0)}},
        {"amplification_factor",
         amp("trapezoidal", -10, 0.2),
         {number("R", 0.0), number("abs_R", 0.0), flag("stable", true), number("z", -2.0)}},
        {"amplification_factor",
         amp("rk4", 0, 0.5),
         {number("R", 1.0), number("abs_R", 1.0), flag("stable", true), number("z", 0.0)}},
        {"amplification_factor",
         amp("trapezoidal", 3, 1),
         {number("R", -5.0), number("abs_R", 5.0), flag("stable", false), number("z", 3.0)}},
        // Just below 0.2 the product is just below 1: R = 2^53.
        {"amplification_factor",
         amp("backward euler", 5, std::nextafter(0.2, 0.0)),
         {number("R", 9.00719925474e15), number("abs_R", 9.00719925474e15), flag("stable", false),
          number("z", 1.0)}},
    });
}

TEST(AmplificationFactor, Refusals) {
    run_refused({
        {"amplification_factor", amp("backward euler", 5, 0.2),
         "h*lambda = 1 makes the implicit step singular"},
        {"amplification_factor", amp("trapezoidal", 10, 0.2),
         "h*lambda = 2 makes the trapezoidal step singular"},
        {"amplification_factor", amp("euler", -1, 0), "the step h must be positive"},
        {"amplification_factor", amp("rk4", 1, -0.1), "the step h must be positive"},
        // z^4 leaves the double range.
        {"amplification_factor", amp("rk4", -1e100, 1), "the result is not finite (it overflows)"},
        {"amplification_factor", amp("euler", 1e300, 1e300),
         "the result is not finite (it overflows)"},
    });
}

TEST(ExplicitStepLimit, Values) {
    run_solved({
        // 52 rounds end at lo = 2 - 2^-52, cleaned to 2.
        {"explicit_step_limit",
         {text("method", "euler"), num("lam", -20)},
         {number("h_max", 0.1), number("z_boundary", -2.0)}},
        {"explicit_step_limit",
         {text("method", "heun"), num("lam", -20)},
         {number("h_max", 0.1), number("z_boundary", -2.0)}},
        {"explicit_step_limit",
         {text("method", "midpoint"), num("lam", -20)},
         {number("h_max", 0.1), number("z_boundary", -2.0)}},
        {"explicit_step_limit",
         {text("method", "rk4"), num("lam", -20)},
         {number("h_max", 0.13926467817), number("z_boundary", -2.78529356341)}},
        {"explicit_step_limit",
         {text("method", "rk4"), num("lam", -1)},
         {number("h_max", 2.78529356341), number("z_boundary", -2.78529356341)}},
    });
    run_refused({
        {"explicit_step_limit",
         {text("method", "euler"), num("lam", 3)},
         "needs lambda < 0 (a decaying mode)"},
        {"explicit_step_limit",
         {text("method", "euler"), num("lam", 0)},
         "needs lambda < 0 (a decaying mode)"},
        {"explicit_step_limit",
         {text("method", "euler"), num("lam", -1e-310)},
         "the result is not finite (it overflows)"},
    });
    run_direct({
        {procedures::positional<procedures::explicit_step_limit>,
         {S("euler"), F(-0.0)},
         kValue,
         "needs lambda < 0 (a decaying mode)"},
        {procedures::positional<procedures::explicit_step_limit>,
         {S("euler"), F(-kInf)},
         kValue,
         "every input must be a finite number"},
        {procedures::positional<procedures::explicit_step_limit>,
         {S("trapezoidal"), F(-1)},
         py::PyError::Kind::Key,
         "'trapezoidal'"},
    });
}

std::vector<NamedInput> heat_ratio(double alpha, double dt, double dx) {
    return {num("alpha", alpha), num("dt", dt), num("dx", dx)};
}
std::vector<NamedInput> courant(double c, double dt, double dx) {
    return {num("c", c), num("dt", dt), num("dx", dx)};
}

TEST(FiniteDifferenceStability, Values) {
    run_solved({
        {"explicit_heat_stability",
         heat_ratio(1, 0.001, 0.05),
         {number("r", 0.4), flag("stable", true), number("dt_max", 1.25e-3)}},
        {"explicit_heat_stability",
         heat_ratio(1, 0.002, 0.05),
         {number("r", 0.8), flag("stable", false), number("dt_max", 1.25e-3)}},
        // On the bound as typed (0.1 * 0.45 / 0.3^2 = 1/2), though the doubles give one
        // unit in the last place above it; one digit off, the ratio is shown on its side.
        {"explicit_heat_stability",
         heat_ratio(0.1, 0.45, 0.3),
         {number("r", 0.5), flag("stable", true), number("dt_max", 0.45)}},
        {"explicit_heat_stability",
         heat_ratio(0.1, 0.4500000000001, 0.3),
         {number("r", 0.500000000001), flag("stable", false), number("dt_max", 0.45)}},
        {"cfl_condition",
         courant(2, 0.01, 0.05),
         {number("courant", 0.4), flag("stable", true), number("dt_max", 2.5e-2)}},
        {"cfl_condition",
         courant(-2, 0.01, 0.05),
         {number("courant", 0.4), flag("stable", true), number("dt_max", 2.5e-2)}},
        // On the bound as typed (0.1 * 0.1 / 0.01 = 1), though the doubles give one unit
        // in the last place above it; a hair off, the number is shown on its side of 1.
        {"cfl_condition",
         courant(0.1, 0.1, 0.01),
         {number("courant", 1.0), flag("stable", true), number("dt_max", 0.1)}},
        {"cfl_condition",
         courant(0.1, 0.1, 0.0099999999999999),
         {number("courant", 1.00000000001), flag("stable", false), number("dt_max", 0.1)}},
        {"cfl_condition",
         courant(3, 0.1, 0.3000000000000001),
         {number("courant", 0.999999999999), flag("stable", true), number("dt_max", 0.1)}},
    });
}

// Inputs typed as ratios are decided on the ratios: c = 5/9 gives C = 5/9 * 0.9 / 0.5 = 1
// and alpha = 5/9 gives r = 5/9 * 0.009 / 0.01 = 1/2, both on the bound, though computed
// from the double nearest 5/9 they come out one unit in the last place above it.
TEST(FiniteDifferenceStability, TypedRatios) {
    run_solved({
        {"cfl_condition",
         {text("c", "5/9"), num("dt", 0.9), num("dx", 0.5)},
         {number("courant", 1.0), flag("stable", true), number("dt_max", 0.9)}},
        {"cfl_condition",
         {text("c", "0.1/0.3"), num("dt", 0.3), num("dx", 0.1)},
         {number("courant", 1.0), flag("stable", true), number("dt_max", 0.3)}},
        {"explicit_heat_stability",
         {text("alpha", "5/9"), num("dt", 0.009), num("dx", 0.1)},
         {number("r", 0.5), flag("stable", true), number("dt_max", 0.009)}},
    });
}

TEST(FiniteDifferenceStability, Refusals) {
    run_refused({
        {"explicit_heat_stability", heat_ratio(0, 1, 1), "needs alpha, dt, dx > 0"},
        {"explicit_heat_stability", heat_ratio(1, -1, 1), "needs alpha, dt, dx > 0"},
        {"explicit_heat_stability", heat_ratio(1e300, 1e300, 1),
         "the result is not finite (it overflows)"},
        // dx^2 underflows to 0 (the ratio overflows) or overflows (the step does).
        {"explicit_heat_stability", heat_ratio(1, 1, 1e-170),
         "the result is not finite (it overflows)"},
        {"explicit_heat_stability", heat_ratio(1, 1, 1e200),
         "the result is not finite (it overflows)"},
        {"cfl_condition", courant(0, 1, 1), "needs c != 0, dt > 0 and dx > 0"},
        {"cfl_condition", courant(-0.0, 1, 1), "needs c != 0, dt > 0 and dx > 0"},
        {"cfl_condition", courant(1, 0, 1), "needs c != 0, dt > 0 and dx > 0"},
        {"cfl_condition", courant(1, 1, -1), "needs c != 0, dt > 0 and dx > 0"},
        {"cfl_condition", courant(1e-320, 1, 1), "the result is not finite (it overflows)"},
    });
    run_direct({
        {procedures::positional<procedures::explicit_heat_stability>,
         {F(kNaN), F(-1), F(1)},
         kValue,
         "every input must be a finite number"},
        {procedures::positional<procedures::cfl_condition>,
         {F(0), F(1), F(kInf)},
         kValue,
         "every input must be a finite number"},
    });
}

// ---- Heat grids ---------------------------------------------------------------------------

std::vector<NamedInput> heat(const char* u, double r, std::int64_t n) {
    return {text("u", u), num("r", r), count("n", n)};
}

TEST(HeatFtcsSteps, Values) {
    run_solved({
        {"heat_ftcs_steps",
         heat("0, 50, 100, 50, 0", 0.25, 1),
         {list("u", {0, 50, 75, 50, 0}), flag("stable_ratio", true)}},
        {"heat_ftcs_steps",
         heat("0, 50, 100, 50, 0", 0.6, 3),
         {list("u", {0, 28.4, 6.4, 28.4, 0}), flag("stable_ratio", false)}},
        {"heat_ftcs_steps",
         heat("0, 50, 100, 50, 0", 0.5, 1),
         {list("u", {0, 50, 50, 50, 0}), flag("stable_ratio", true)}},
        {"heat_ftcs_steps",
         heat("3, 9, 4", 0.25, 1),
         {list("u", {3, 6.25, 4}), flag("stable_ratio", true)}},
        {"heat_ftcs_steps",
         heat("2, 2, 2, 2", 10, 1000),
         {list("u", {2, 2, 2, 2}), flag("stable_ratio", false)}},
    });
    engine::Answer a = solve("heat_ftcs_steps", heat("0, 50, 100, 50, 0", 1, 258));
    EXPECT_EQ(engine::outcome_text(a.outcome), "SOLVED") << a.message;
}

TEST(HeatFtcsSteps, Refusals) {
    run_refused({
        {"heat_ftcs_steps", heat("0, 50, 100, 50, 0", 1, 259),
         "the scheme blew up (unstable for r > 1/2)"},
        {"heat_ftcs_steps", heat("0, 50, 100, 50, 0", 1e300, 1),
         "the scheme blew up (unstable for r > 1/2)"},
        // Values already past the bound are an overflow, whatever the ratio.
        {"heat_ftcs_steps", heat("0, 4e100, 0", 0.25, 1), "the numerical solution overflows"},
        {"heat_ftcs_steps", heat("2e100, 2e100, 2e100", 0.6, 1),
         "the numerical solution overflows"},
        {"heat_ftcs_steps", heat("0, 50, 0", 0, 1), "needs r > 0 and 1 <= n <= 1000"},
        {"heat_ftcs_steps", heat("0, 50, 0", -1, 1), "needs r > 0 and 1 <= n <= 1000"},
    });
    run_direct({
        {procedures::positional<procedures::heat_ftcs_steps>,
         {grid({0, 50}), F(-1), I(0)},
         kValue,
         "give at least 3 grid values"},
        {procedures::positional<procedures::heat_ftcs_steps>,
         {grid({0, 50, 0}), F(0.25), I(0)},
         kValue,
         "needs r > 0 and 1 <= n <= 1000"},
        {procedures::positional<procedures::heat_ftcs_steps>,
         {grid({0, 50, 0}), F(0.25), I(1001)},
         kValue,
         "needs r > 0 and 1 <= n <= 1000"},
        {procedures::positional<procedures::heat_ftcs_steps>,
         {py::new_list({F(0), S("a"), F(0)}), F(0.25), I(1)},
         kValue,
         "could not convert string to float: 'a'"},
    });
}

TEST(CrankNicolsonSteps, Values) {
    run_solved({
        {"crank_nicolson_steps",
         heat("0, 50, 100, 50, 0", 1, 1),
         {list("u", {0, 35.7142857143, 42.8571428571, 35.7142857143, 0})}},
        {"crank_nicolson_steps",
         heat("0, 50, 100, 50, 0", 1, 2),
         {list("u", {0, 17.3469387755, 26.5306122449, 17.3469387755, 0})}},
        {"crank_nicolson_steps",
         heat("10, 0, 0, 0, 20", 0.5, 1),
         {list("u", {10, 3.62745098039, 1.76470588235, 6.96078431373, 20})}},
        {"crank_nicolson_steps", heat("0, 100, 0", 0.5, 1), {list("u", {0, 33.3333333333, 0})}},
        {"crank_nicolson_steps", heat("0, 100, 0", 1, 1), {list("u", {0, 0, 0})}},
        {"crank_nicolson_steps", heat("0, 100, 0", 2, 1), {list("u", {0, -33.3333333333, 0})}},
        {"crank_nicolson_steps", heat("1, 1, 1, 1", 2, 3), {list("u", {1, 1, 1, 1})}},
        // Decays to about 1e-261 without being flushed to zero.
        {"crank_nicolson_steps",
         heat("0, 50, 100, 50, 0", 1, 1000),
         {list("u", {0, 5.04731329815e-261, 7.13797891979e-261, 5.04731329815e-261, 0})}},
    });
}

TEST(CrankNicolsonSteps, Refusals) {
    // The grid is bounded as the explicit scheme's is: 200 values at most,
    // refused in words before any step is taken.
    std::string wide = "0";
    for (int i = 1; i < 201; ++i) wide += ", 1";
    engine::Answer a = proctest::solve("crank_nicolson_steps", heat(wide.c_str(), 1, 1000));
    EXPECT_EQ(engine::outcome_text(a.outcome), "INVALID_INPUT") << a.message;
    EXPECT_NE(a.message.find("allows at most 200 entries, got 201"), std::string::npos)
        << a.message;
    const std::string at_limit = wide.substr(0, wide.rfind(','));
    EXPECT_EQ(proctest::solve("crank_nicolson_steps", heat(at_limit.c_str(), 1, 1000)).outcome,
              engine::Outcome::Solved);
    run_refused({
        {"crank_nicolson_steps", heat("0, 50", 1, 1), "give at least 3 grid values"},
        {"crank_nicolson_steps", heat("0, 50, 0", -1, 1), "needs r > 0 and 1 <= n <= 1000"},
    });
    run_direct({
        {procedures::positional<procedures::crank_nicolson_steps>,
         {grid({0, 50}), F(0), I(0)},
         kValue,
         "give at least 3 grid values"},
        {procedures::positional<procedures::crank_nicolson_steps>,
         {grid({0, 50, 0}), F(1), I(1001)},
         kValue,
         "needs r > 0 and 1 <= n <= 1000"},
        {procedures::positional<procedures::crank_nicolson_steps>,
         {grid({0, 50, 0}), F(kNaN), I(1)},
         kValue,
         "the result is not finite (it overflows)"},
        {procedures::positional<procedures::crank_nicolson_steps>,
         {grid({0, 50, 0}), F(kInf), I(1)},
         kValue,
         "the result is not finite (it overflows)"},
    });
    // The list handed in is read, never changed.
    Value u = grid({0, 50, 100, 50, 0});
    ASSERT_TRUE(procedures::positional<procedures::crank_nicolson_steps>({u, F(1), I(2)}).ok());
    EXPECT_EQ(py::get_item(u, I(2)).value().as_float(), 100.0);
}

// With a Float r both heat schemes step on doubles; with the same ratio as an
// Int every operation goes through the value operators. Both give the same
// result or refusal, count the same budget steps and run out of budget at the
// same operation, also where the doubles hand over to the value loop (a
// blow-up, a value that is not finite, an exhausted budget).
TEST(HeatGrids, DoublesMatchTheValueOperators) {
    struct Outcome {
        std::string text;
        std::uint64_t steps = 0;
        bool exhausted = false;
    };
    using Compute = py::Result<Value> (*)(Value, Value, Value);
    auto run = [](Compute compute, const std::vector<double>& u, const Value& r, std::int64_t n,
                  std::uint64_t allowance) {
        py::clear_budget_exhausted();
        const std::uint64_t before = py::budget_counter();
        py::set_budget_limit(allowance == 0 ? std::numeric_limits<std::uint64_t>::max()
                                            : before + allowance);
        auto got = compute(grid(u), r, I(n));
        py::set_budget_limit(std::numeric_limits<std::uint64_t>::max());
        Outcome o{got.ok() ? py::repr(got.value()) : "!" + py::debug_py_error(got.error()),
                  py::budget_counter() - before, py::budget_exhausted()};
        py::clear_budget_exhausted();
        return o;
    };
    struct Grid {
        const char* what;
        Compute compute;
        std::vector<double> u;
        std::int64_t r;
        std::int64_t n;
    };
    const Grid cases[] = {
        // clang-format off
        {"ftcs", procedures::heat_ftcs_steps, {0, 50, 100, 50, 0}, 1, 40},
        {"ftcs blows up at step 259", procedures::heat_ftcs_steps, {0, 50, 100, 50, 0}, 1, 300},
        {"ftcs starts past the bound", procedures::heat_ftcs_steps, {0, 4e100, 0}, 1, 3},
        {"ftcs blows up at once", procedures::heat_ftcs_steps, {0, 1e99, 0}, 1000000, 3},
        {"ftcs three values", procedures::heat_ftcs_steps, {3, 9, 4}, 2, 7},
        {"crank-nicolson", procedures::crank_nicolson_steps, {10, 0, 0, 0, 20}, 1, 30},
        {"crank-nicolson one point", procedures::crank_nicolson_steps, {0, 100, 0}, 2, 5},
        {"crank-nicolson overflows", procedures::crank_nicolson_steps, {0, 1e308, 1e308, 0}, 3,
         2},
        // clang-format on
    };
    for (const Grid& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::uint64_t allowance : {0, 1, 5, 17, 30, 31, 64, 65, 400, 1301, 5000}) {
            SCOPED_TRACE(allowance);
            const Outcome a = run(c.compute, c.u, F(static_cast<double>(c.r)), c.n, allowance);
            const Outcome b = run(c.compute, c.u, I(c.r), c.n, allowance);
            EXPECT_EQ(a.text, b.text);
            EXPECT_EQ(a.steps, b.steps);
            EXPECT_EQ(a.exhausted, b.exhausted);
        }
    }
}

// ---- Through the runner ---------------------------------------------------------------------

TEST(NumericalRunners, RefusalCarriesTheCapabilityName) {
    engine::Answer a = solve("backward_euler_method", one_step("y", 0, 1, 1, 1));
    EXPECT_EQ(engine::outcome_text(a.outcome), "INVALID_INPUT");
    EXPECT_EQ(a.message,
              "Backward (implicit) Euler method: Newton's method met a zero derivative.");
}

TEST(NumericalRunners, RecomputationReproducesEveryOutput) {
    engine::InputTable in{
        {"f", std::string("t + y")}, {"t0", 0.0}, {"y0", 1.0}, {"h", 0.1}, {"n", std::int64_t{2}}};
    for (std::string_view key : {"euler_method", "runge_kutta_4", "midpoint_method",
                                 "improved_euler_method", "backward_euler_method"}) {
        SCOPED_TRACE(std::string(key));
        engine::NativeSolveResult r = model_lib::native_solve(key, in);
        ASSERT_EQ(r.kind, engine::NativeSolveResult::Kind::Outputs);
        EXPECT_EQ(r.residual, 0.0);
        ASSERT_EQ(r.outputs.size(), 2u);
        EXPECT_EQ(r.outputs[0].symbol, "y_n");
        EXPECT_EQ(r.outputs[1].symbol, "t_n");
    }
}

}  // namespace VN_FILE_ID
}  // namespace

namespace {
namespace VN_FILE_ID {

// The four explicit one-step methods refuse a step count outside 1..10000 in the same
// words, whichever method is asked.
TEST(OneStepMethods, StepCountRefusedAlike) {
    for (std::int64_t n : {0, -3, 10001}) {
        SCOPED_TRACE(n);
        std::vector<std::string> messages;
        for (const char* key :
             {"euler_method", "runge_kutta_4", "midpoint_method", "improved_euler_method"}) {
            const engine::Answer a = proctest::solve(key, one_step("t + y", 0, 1, 0.1, n));
            EXPECT_EQ(engine::outcome_text(a.outcome), "INVALID_INPUT") << key;
            const std::size_t colon = a.message.find(": ");
            ASSERT_NE(colon, std::string::npos) << a.message;
            messages.push_back(a.message.substr(colon + 2));
        }
        for (const std::string& m : messages) EXPECT_EQ(m, messages[0]);
        EXPECT_NE(messages[0].find(n > 0 ? "at most 10000" : "at least 1"), std::string::npos)
            << messages[0];
    }
}

}  // namespace VN_FILE_ID
}  // namespace
