// The dynamical-systems procedures driven end to end: a JSON request through the
// registered model's engine, the answer read back as JSON. Expected numbers
// are the worked values of the capabilities or independent computations.
#include "procedures/procedures_dynamical.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/json.h"
#include "capability/engine.h"
#include "capability/lib.h"
#include "handwritten/handwritten.h"
#include "model/lib.h"
#include "procedures_test_util.h"
#include "runtime/py_compare.h"
#include "runtime/py_error.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using engine::InputTable;
using engine::NativeSolveResult;

using proctest::Case;
using proctest::kNotFinite;
using proctest::run_cases;

// ---- Planar equilibria ------------------------------------------------------------------

TEST(Dynamical, NonlinearEquilibriumType) {
    constexpr const char* not_equilibrium =
        "INVALID_INPUT the point is not an equilibrium (f and g do not both vanish there)";
    constexpr const char* key = "nonlinear_equilibrium_type";
    const Case cases[] = {
        {key, R"~("f":"y","g":"-sin(x) - 0.5*y","x0":0,"y0":0)~",
         R"~(SOLVED type="stable spiral" stability="asymptotically stable" )~"
         R"~(jacobian=[[0.0,1.0],[-1.0,-0.5]] trace=-0.5 det=1.0)~"},
        {key, R"~("f":"y","g":"-sin(x) - 0.5*y","x0":1,"y0":0)~", not_equilibrium},
        {key, R"~("f":"y","g":"-x","x0":0,"y0":0)~",
         R"~(SOLVED type="center" stability="linearization inconclusive" )~"
         R"~(jacobian=[[0,1],[-1,0]] trace=0 det=1)~"},
        {key, R"~("f":"x","g":"-y","x0":0,"y0":0)~",
         R"~(SOLVED type="saddle" stability="unstable" jacobian=[[1,0],[0,-1]] trace=0 det=-1)~"},
        {key, R"~("f":"-x + y","g":"-y","x0":0,"y0":0)~",
         R"~(SOLVED type="stable degenerate node" stability="asymptotically stable" )~"
         R"~(jacobian=[[-1,1],[0,-1]] trace=-2 det=1)~"},
        {key, R"~("f":"-x","g":"-y","x0":0,"y0":0)~",
         R"~(SOLVED type="stable star (proper node)" stability="asymptotically stable" )~"
         R"~(jacobian=[[-1,0],[0,-1]] trace=-2 det=1)~"},
        {key, R"~("f":"x**2","g":"y**2","x0":0,"y0":0)~",
         R"~(SOLVED type="degenerate (every point an equilibrium)" )~"
         R"~(stability="linearization inconclusive" jacobian=[[0,0],[0,0]] trace=0 det=0)~"},
        {key, R"~("f":"y","g":"0","x0":0,"y0":0)~",
         R"~(SOLVED type="degenerate (shear)" stability="linearization inconclusive" )~"
         R"~(jacobian=[[0,1],[0,0]] trace=0 det=0)~"},
        {key, R"~("f":"-x","g":"0","x0":0,"y0":0)~",
         R"~(SOLVED type="degenerate (line of equilibria)" )~"
         R"~(stability="linearization inconclusive" jacobian=[[-1,0],[0,0]] trace=-1 det=0)~"},
        // Unstable node away from the origin: J = [[2x, 0], [0, 1]] at (1, 0).
        {key, R"~("f":"x**2 - 1","g":"y","x0":1,"y0":0)~",
         R"~(SOLVED type="unstable node" stability="unstable" jacobian=[[2,0],[0,1]] trace=3 det=2)~"},
        // The tolerance of the equilibrium test.
        {key, R"~("f":"x","g":"y","x0":1e-13,"y0":0)~",
         R"~(SOLVED type="unstable star (proper node)" stability="unstable" )~"
         R"~(jacobian=[[1,0],[0,1]] trace=2 det=1)~"},
        {key, R"~("f":"x","g":"y","x0":2e-12,"y0":0)~", not_equilibrium},
        // 0.1 of the text and x0 = 0.1 are both exactly 1/10.
        {key, R"~("f":"x - 0.1","g":"y","x0":0.1,"y0":0)~",
         R"~(SOLVED type="unstable star (proper node)" stability="unstable" )~"
         R"~(jacobian=[[1,0],[0,1]] trace=2 det=1)~"},
        // A right-hand side undefined at the point is no equilibrium.
        {key, R"~("f":"log(x)","g":"y","x0":0,"y0":0)~", not_equilibrium},
        {key, R"~("f":"y","g":"z","x0":0,"y0":0)~",
         "INVALID_INPUT cannot read the expression 'z': unknown name: z"},
    };
    run_cases(cases);
}

// The type belongs to the equilibrium the accepted point stands for, not to the
// rounding of the typed point. J by hand at the exact points: Lotka-Volterra
// x' = x (a - b y), y' = y (-c + d x) at (c/d, a/b) has J = [[0, -b c/d], [d a/b, 0]]
// (a center); the pendulum at (pi, 0) has J = [[0, 1], [1, 0]]; at (sqrt 2, 0) the
// last system has J = [[0, 1], [-2 sqrt 2, 0]] with trace x^2 - 2 = 0.
TEST(Dynamical, NonlinearEquilibriumAtRoundedPoints) {
    constexpr const char* key = "nonlinear_equilibrium_type";
    const Case cases[] = {
        {key, R"~("f":"x*(1 - y)","g":"y*(-1 + 3*x)","x0":0.3333333333333333,"y0":1)~",
         R"~(SOLVED type="center" stability="linearization inconclusive" )~"
         R"~(jacobian=[[0.0,-0.333333333333],[3.0,0.0]] trace=0.0 det=1.0)~"},
        {key, R"~("f":"x*(3 - 5*y)","g":"y*(-2 + 7*x)","x0":0.2857142857142857,"y0":0.6)~",
         R"~(SOLVED type="center" stability="linearization inconclusive" )~"
         R"~(jacobian=[[0.0,-1.42857142857],[4.2,0.0]] trace=0.0 det=6.0)~"},
        {key, R"~("f":"y","g":"-sin(x)","x0":3.141592653589793,"y0":0)~",
         R"~(SOLVED type="saddle" stability="unstable" )~"
         R"~(jacobian=[[0.0,1.0],[1.0,0.0]] trace=0.0 det=-1.0)~"},
        {key, R"~("f":"y","g":"-(x^2 - 2) + y*(x^2 - 2)","x0":1.4142135623730951,"y0":0)~",
         R"~(SOLVED type="center" stability="linearization inconclusive" )~"
         R"~(jacobian=[[0.0,1.0],[-2.82842712475,0.0]] trace=0.0 det=2.82842712475)~"},
        // Rational entries decide exactly: T = -2/3, D = 1/9, T^2 - 4 D = 0, which the
        // doubles of T and D would miss.
        {key, R"~("f":"-x/3 + y","g":"-y/3","x0":0,"y0":0)~",
         R"~(SOLVED type="stable degenerate node" stability="asymptotically stable" )~"
         R"~(jacobian=[[-0.333333333333,1.0],[0.0,-0.333333333333]] trace=-0.666666666667 )~"
         R"~(det=0.111111111111)~"},
    };
    run_cases(cases);
}

TEST(Dynamical, CompetingSpecies) {
    constexpr const char* none =
        "INVALID_INPUT there is no coexistence equilibrium with both populations positive";
    constexpr const char* key = "competing_species_equilibrium";
    const Case cases[] = {
        {key, R"~("a1":3,"b11":1,"b12":1,"a2":2,"b21":0.5,"b22":1)~",
         R"~(SOLVED x_eq=2.0 y_eq=1.0 type="stable node" stability="asymptotically stable")~"},
        {key, R"~("a1":1,"b11":1,"b12":2,"a2":3,"b21":1,"b22":1)~", none},
        {key, R"~("a1":2,"b11":1,"b12":1,"a2":2,"b21":0.5,"b22":1)~", none},
        {key, R"~("a1":1,"b11":1,"b12":2,"a2":1,"b21":2,"b22":1)~",
         R"~(SOLVED x_eq=0.333333333333 y_eq=0.333333333333 type="saddle" stability="unstable")~"},
        {key, R"~("a1":1,"b11":1,"b12":2,"a2":2,"b21":2,"b22":4)~",
         "INVALID_INPUT the nullclines are parallel: no isolated coexistence equilibrium"},
        // Parallel in the typed decimals (0.1 * 3 = 0.3 * 1), though not as doubles.
        {key, R"~("a1":1,"b11":0.1,"b12":0.3,"a2":1,"b21":1,"b22":3)~",
         "INVALID_INPUT the nullclines are parallel: no isolated coexistence equilibrium"},
        {key, R"~("a1":2,"b11":1,"b12":1,"a2":1,"b21":-1,"b22":1)~",
         R"~(SOLVED x_eq=0.5 y_eq=1.5 type="stable spiral" stability="asymptotically stable")~"},
        // A center of the linearization decides nothing for the nonlinear
        // system: said as the linearization's verdict, as on every page.
        {key, R"~("a1":1,"b11":0,"b12":1,"a2":-1,"b21":-1,"b22":0)~",
         R"~(SOLVED x_eq=1.0 y_eq=1.0 type="center" stability="linearization inconclusive")~"},
        // The Jacobian is -I: two independent eigenvectors, a star, as the
        // linear classification says for [[-1, 0], [0, -1]].
        {key, R"~("a1":1,"b11":1,"b12":0,"a2":1,"b21":0,"b22":1)~",
         R"~(SOLVED x_eq=1.0 y_eq=1.0 type="stable star (proper node)" )~"
         R"~(stability="asymptotically stable")~"},
        {key, R"~("a1":1e300,"b11":1,"b12":0,"a2":1e300,"b21":0,"b22":1)~",
         R"~(SOLVED x_eq=1e300 y_eq=1e300 type="stable star (proper node)" )~"
         R"~(stability="asymptotically stable")~"},
        {key, R"~("a1":1e-300,"b11":1e300,"b12":0,"a2":1e-300,"b21":0,"b22":1e300)~",
         R"~(SOLVED x_eq=0.0 y_eq=0.0 type="stable star (proper node)" )~"
         R"~(stability="asymptotically stable")~"},
    };
    run_cases(cases);
}

TEST(Dynamical, LotkaVolterra) {
    constexpr const char* key = "lotka_volterra_equilibrium";
    constexpr const char* positive = "INVALID_INPUT all four parameters must be positive";
    const Case cases[] = {
        {key, R"~("a":1,"b":0.1,"c":1.5,"d":0.075)~",
         "SOLVED x_eq=20.0 y_eq=10.0 omega=1.22474487139 period=5.13019932065"},
        {key, R"~("a":0,"b":0.1,"c":1.5,"d":0.075)~", positive},
        {key, R"~("a":1,"b":0.1,"c":1.5,"d":-1)~", positive},
        // a c = 1e400 leaves the double range; its square root does not.
        {key, R"~("a":1e200,"b":1,"c":1e200,"d":1)~",
         "SOLVED x_eq=1e+200 y_eq=1e+200 omega=1e+200 period=6.28318530718e-200"},
        // a * c underflows: the frequency is still that of the rates.
        {key, R"~("a":1e-200,"b":1,"c":1e-200,"d":1)~",
         "SOLVED x_eq=1e-200 y_eq=1e-200 omega=1e-200 period=6.28318530718e200"},
    };
    run_cases(cases);
}

// ---- Epidemics -------------------------------------------------------------------------

TEST(Dynamical, SirEpidemic) {
    constexpr const char* key = "sir_epidemic";
    constexpr const char* range =
        "INVALID_INPUT needs beta, gamma > 0 and fractions S0, I0 > 0 with S0 + I0 <= 1";
    const Case cases[] = {
        {key, R"~("beta":0.3,"gamma":0.1,"S0":0.99,"I0":0.01)~",
         "SOLVED R0=3.0 I_max=0.303812682395 S_inf=0.0587973647968 attack_rate=0.931202635203"},
        {key, R"~("beta":0.1,"gamma":0.3,"S0":0.5,"I0":0.01)~",
         "SOLVED R0=0.333333333333 I_max=0.01 S_inf=0.498004789783 attack_rate=0.00199521021702"},
        // R0 * S0 exactly 1: no growth.
        {key, R"~("beta":0.2,"gamma":0.1,"S0":0.5,"I0":0.5)~",
         "SOLVED R0=2.0 I_max=0.5 S_inf=0.0792971697815 attack_rate=0.420702830218"},
        // The bracket underflows: all 300 halvings, S_inf 0.
        {key, R"~("beta":1e300,"gamma":1e-5,"S0":0.5,"I0":0.01)~",
         "SOLVED R0=1e305 I_max=0.51 S_inf=0.0 attack_rate=0.5"},
        {key, R"~("beta":0.3,"gamma":0.1,"S0":0,"I0":0.01)~", range},
        {key, R"~("beta":0.3,"gamma":0.1,"S0":0.5,"I0":0)~", range},
        {key, R"~("beta":0.3,"gamma":0.1,"S0":0.99,"I0":0.0100001)~", range},
        {key, R"~("beta":0,"gamma":0.1,"S0":0.5,"I0":0.1)~", range},
        {key, R"~("beta":0.3,"gamma":-0.1,"S0":0.5,"I0":0.1)~", range},
        // R0 beyond the doubles, either way.
        {key, R"~("beta":1e300,"gamma":1e-300,"S0":0.5,"I0":0.1)~", kNotFinite},
        {key, R"~("beta":1e-300,"gamma":1e100,"S0":0.5,"I0":0.1)~", kNotFinite},
        // A small attack rate keeps its digits (50-digit reference:
        // 4.4719692897021948e-05).
        {key, R"~("beta":0.2,"gamma":0.2,"S0":0.999999999,"I0":1e-9)~",
         "SOLVED R0=1.0 I_max=1e-9 S_inf=0.999955279307 attack_rate=4.4719692897e-5"},
        // Final sizes far below 1e-90 are resolved, not left at the last
        // bisection step: S0 e^(-(S0 + I0)) = 1e-300 here.
        {key, R"~("beta":1e300,"gamma":1e300,"S0":1e-300,"I0":1e-300)~",
         "SOLVED R0=1.0 I_max=1e-300 S_inf=1e-300 attack_rate=0.0"},
        {key, R"~("beta":0.3,"gamma":0.1,"S0":5e-324,"I0":0.5)~",
         "SOLVED R0=3.0 I_max=0.5 S_inf=0.0 attack_rate=5e-324"},
    };
    run_cases(cases);
}

// ---- Lorenz system and Brusselator ---------------------------------------------------------

TEST(Dynamical, Lorenz) {
    constexpr const char* positive = "INVALID_INPUT needs sigma, rho, beta > 0";
    constexpr const char* hopf =
        "INVALID_INPUT needs sigma > beta + 1 (otherwise C+- never lose stability through a Hopf "
        "bifurcation)";
    const Case cases[] = {
        {"lorenz_equilibria", R"~("sigma":10,"rho":28,"beta":2.6666666666666665)~",
         R"~(SOLVED origin_stability="unstable" count=3 x_c=8.48528137424 z_c=27.0)~"},
        {"lorenz_equilibria", R"~("sigma":10,"rho":5,"beta":2)~",
         R"~(SOLVED origin_stability="unstable" count=3 x_c=2.82842712475 z_c=4.0)~"},
        {"lorenz_equilibria", R"~("sigma":10,"rho":0.5,"beta":2)~",
         R"~(SOLVED origin_stability="asymptotically stable" count=1)~"},
        {"lorenz_equilibria", R"~("sigma":10,"rho":1,"beta":2)~",
         R"~(SOLVED origin_stability="marginal (rho = 1)" count=1)~"},
        {"lorenz_equilibria", R"~("sigma":0,"rho":28,"beta":2)~", positive},
        {"lorenz_equilibria", R"~("sigma":-1,"rho":28,"beta":2)~", positive},
        {"lorenz_equilibria", R"~("sigma":10,"rho":0,"beta":2)~", positive},
        // beta (rho - 1) = 1e600 leaves the double range; its square root does not.
        {"lorenz_equilibria", R"~("sigma":10,"rho":1e300,"beta":1e300)~",
         R"~(SOLVED origin_stability="unstable" count=3 x_c=1e+300 z_c=1e+300)~"},
        // sqrt(beta (rho - 1)) is just below the largest double and rounds to it.
        {"lorenz_equilibria",
         R"~("sigma":1,"rho":1.7976931348623157e308,"beta":1.7976931348623157e308)~",
         R"~(SOLVED origin_stability="unstable" count=3 x_c=1.79769313486e+308 )~"
         R"~(z_c=1.79769313486e+308)~"},
        {"lorenz_hopf_threshold", R"~("sigma":10,"beta":2.6666666666666665)~",
         "SOLVED rho_H=24.7368421053"},
        {"lorenz_hopf_threshold", R"~("sigma":3,"beta":2)~", hopf},
        {"lorenz_hopf_threshold", R"~("sigma":10,"beta":-1)~", hopf},
        {"lorenz_hopf_threshold", R"~("sigma":0,"beta":1)~", hopf},
        // sigma (sigma + beta + 3) overflows alone; the quotient is 1e308.
        {"lorenz_hopf_threshold", R"~("sigma":1e308,"beta":1)~", "SOLVED rho_H=1e+308"},
    };
    run_cases(cases);
}

TEST(Dynamical, Brusselator) {
    constexpr const char* key = "brusselator_hopf";
    constexpr const char* positive = "INVALID_INPUT needs a > 0 and b > 0";
    const Case cases[] = {
        {key, R"~("a":1,"b":3)~",
         R"~(SOLVED x_eq=1.0 y_eq=3.0 b_critical=2.0 type="unstable spiral" stability="unstable")~"},
        // At the Hopf point the linearization is a center: it leaves the
        // stability undecided (the equilibrium attracts, slowly).
        {key, R"~("a":1,"b":2)~",
         R"~(SOLVED x_eq=1.0 y_eq=2.0 b_critical=2.0 type="center" )~"
         R"~(stability="linearization inconclusive")~"},
        {key, R"~("a":1.5,"b":3.25)~",
         R"~(SOLVED x_eq=1.5 y_eq=2.16666666667 b_critical=3.25 type="center" )~"
         R"~(stability="linearization inconclusive")~"},
        {key, R"~("a":1,"b":4)~",
         R"~(SOLVED x_eq=1.0 y_eq=4.0 b_critical=2.0 type="unstable degenerate node" )~"
         R"~(stability="unstable")~"},
        {key, R"~("a":2,"b":0.5)~",
         R"~(SOLVED x_eq=2.0 y_eq=0.25 b_critical=5.0 type="stable node" )~"
         R"~(stability="asymptotically stable")~"},
        // Classified on the typed decimals: b = 1 + a^2 is the Hopf point, though the
        // doubles of 0.1 and 1.01 put it on the unstable side.
        {key, R"~("a":0.1,"b":1.01)~",
         R"~(SOLVED x_eq=0.1 y_eq=10.1 b_critical=1.01 type="center" )~"
         R"~(stability="linearization inconclusive")~"},
        {key, R"~("a":0.5,"b":1.25)~",
         R"~(SOLVED x_eq=0.5 y_eq=2.5 b_critical=1.25 type="center" )~"
         R"~(stability="linearization inconclusive")~"},
        {key, R"~("a":0,"b":1)~", positive},
        {key, R"~("a":1,"b":0)~", positive},
        {key, R"~("a":1,"b":-2)~", positive},
        {key, R"~("a":1e200,"b":1)~", kNotFinite},
    };
    run_cases(cases);
}

// ---- Logistic map --------------------------------------------------------------------------

TEST(Dynamical, LogisticMapFixedPointsAndTwoCycle) {
    constexpr const char* range =
        "INVALID_INPUT the logistic map x -> r x (1 - x) needs 0 < r <= 4";
    constexpr const char* cycle = "INVALID_INPUT a 2-cycle exists for 3 < r <= 4";
    const Case cases[] = {
        {"logistic_map_fixed_points", R"~("r":2.5)~",
         R"~(SOLVED fixed_points=[0.0,0.6] multipliers=[2.5,-0.5] )~"
         R"~(stability=["unstable","stable"] count=2)~"},
        {"logistic_map_fixed_points", R"~("r":1)~",
         R"~(SOLVED fixed_points=[0.0] multipliers=[1.0] stability=["neutral"] count=1)~"},
        {"logistic_map_fixed_points", R"~("r":0.5)~",
         R"~(SOLVED fixed_points=[0.0] multipliers=[0.5] stability=["stable"] count=1)~"},
        {"logistic_map_fixed_points", R"~("r":3)~",
         R"~(SOLVED fixed_points=[0.0,0.666666666667] multipliers=[3.0,-1.0] )~"
         R"~(stability=["unstable","neutral"] count=2)~"},
        {"logistic_map_fixed_points", R"~("r":2)~",
         R"~(SOLVED fixed_points=[0.0,0.5] multipliers=[2.0,0.0] )~"
         R"~(stability=["unstable","stable"] count=2)~"},
        {"logistic_map_fixed_points", R"~("r":4)~",
         R"~(SOLVED fixed_points=[0.0,0.75] multipliers=[4.0,-2.0] )~"
         R"~(stability=["unstable","unstable"] count=2)~"},
        {"logistic_map_fixed_points", R"~("r":0)~", range},
        {"logistic_map_fixed_points", R"~("r":-1)~", range},
        {"logistic_map_fixed_points", R"~("r":4.01)~", range},
        {"logistic_map_two_cycle", R"~("r":3.2)~",
         R"~(SOLVED p=0.513044509533 q=0.799455490467 multiplier=0.16 stability="stable")~"},
        {"logistic_map_two_cycle", R"~("r":4)~",
         R"~(SOLVED p=0.345491502813 q=0.904508497187 multiplier=-4.0 stability="unstable")~"},
        {"logistic_map_two_cycle", R"~("r":3.5)~",
         R"~(SOLVED p=0.428571428571 q=0.857142857143 multiplier=-1.25 stability="unstable")~"},
        // 1 + sqrt(6) as a double: the multiplier is just above -1.
        {"logistic_map_two_cycle", R"~("r":3.449489742783178)~",
         R"~(SOLVED p=0.439960169002 q=0.849937779555 multiplier=-1.0 stability="stable")~"},
        {"logistic_map_two_cycle", R"~("r":3)~", cycle},
        {"logistic_map_two_cycle", R"~("r":2.9)~", cycle},
        {"logistic_map_two_cycle", R"~("r":4.5)~", cycle},
    };
    run_cases(cases);
}

TEST(Dynamical, LogisticMapLyapunov) {
    constexpr const char* key = "logistic_map_lyapunov";
    constexpr const char* range = "INVALID_INPUT needs 0 < r <= 4 and 0 < x0 < 1";
    constexpr const char* even =
        "INVALID_INPUT n must be an even number of iterations between 2 and 1000000 (whole "
        "cycles are averaged)";
    constexpr const char* chaotic =
        "INVALID_INPUT the orbit does not settle on a fixed point or a 2-cycle (chaotic or "
        "slowly converging regime): a finite-time exponent there depends on rounding, so it is "
        "not reported";
    const Case cases[] = {
        {key, R"~("r":2.5,"x0":0.3,"n":1000)~",
         R"~(SOLVED lyapunov=-0.69314718056 attractor="fixed point")~"},
        {key, R"~("r":3.2,"x0":0.3,"n":1000)~",
         R"~(SOLVED lyapunov=-0.916290731874 attractor="2-cycle")~"},
        {key, R"~("r":0.5,"x0":0.3,"n":1000)~",
         R"~(SOLVED lyapunov=-0.69314718056 attractor="fixed point 0")~"},
        {key, R"~("r":0.9,"x0":0.3,"n":1000)~",
         R"~(SOLVED lyapunov=-0.105360515658 attractor="fixed point 0")~"},
        {key, R"~("r":2.9,"x0":0.3,"n":1000)~",
         R"~(SOLVED lyapunov=-0.105360515658 attractor="fixed point")~"},
        // r = 2 settles within rounding of the superstable point 1/2: the
        // exponent is minus infinity, not the -36 that the rounded orbit gives.
        {key, R"~("r":2,"x0":0.3,"n":1000)~",
         "INVALID_INPUT the orbit is superstable (f'(x) = 0): the exponent is minus infinity"},
        // Next to the repelling fixed point 0 the orbit has not settled: it
        // leaves 0 and averages ln 0.5 on the fixed point 0.6.
        {key, R"~("r":2.5,"x0":0.9999999999999999,"n":100)~",
         R"~(SOLVED lyapunov=-0.69314718056 attractor="fixed point")~"},
        {key, R"~("r":2,"x0":0.5,"n":4)~",
         "INVALID_INPUT the orbit is superstable (f'(x) = 0): the exponent is minus infinity"},
        {key, R"~("r":3.9,"x0":0.3,"n":2)~", chaotic},
        // The longer sum's rounding shows in the last digits.
        {key, R"~("r":3.2,"x0":0.3,"n":1000000)~",
         R"~(SOLVED lyapunov=-0.916290731871 attractor="2-cycle")~"},
        {key, R"~("r":3.2,"x0":0.3,"n":2)~",
         R"~(SOLVED lyapunov=-0.916290731874 attractor="2-cycle")~"},
        {key, R"~("r":3.2,"x0":0.3,"n":1001)~", even},
        {key, R"~("r":3.2,"x0":0.3,"n":0)~", even},
        {key, R"~("r":3.2,"x0":0.3,"n":1000002)~", even},
        {key, R"~("r":3.2,"x0":0,"n":2)~", range},
        {key, R"~("r":3.2,"x0":1,"n":2)~", range},
        {key, R"~("r":0,"x0":0.3,"n":2)~", range},
        {key, R"~("r":4.5,"x0":0.3,"n":2)~", range},
    };
    run_cases(cases);
}

// With a Float r the map is iterated on doubles; with the same r as an Int
// every operation goes through the value operators. Both give the same
// answer or refusal, count the same budget steps and run out of budget at the
// same operation, also where the doubles hand over to the value loop (a
// superstable orbit, an exhausted budget).
TEST(Dynamical, LyapunovDoublesMatchTheValueOperators) {
    struct Outcome {
        std::string text;
        std::uint64_t steps = 0;
        bool exhausted = false;
    };
    auto run = [](const py::Value& r, double x0, std::int64_t n, std::uint64_t allowance) {
        py::clear_budget_exhausted();
        const std::uint64_t before = py::budget_counter();
        py::set_budget_limit(allowance == 0 ? std::numeric_limits<std::uint64_t>::max()
                                            : before + allowance);
        auto got = procedures::logistic_map_lyapunov(r, py::new_float(x0), py::new_int(n));
        py::set_budget_limit(std::numeric_limits<std::uint64_t>::max());
        Outcome o{got.ok() ? py::repr(got.value()) : "!" + py::debug_py_error(got.error()),
                  py::budget_counter() - before, py::budget_exhausted()};
        py::clear_budget_exhausted();
        return o;
    };
    struct Orbit {
        std::int64_t r;
        double x0;
        std::int64_t n;
        std::vector<std::uint64_t> allowances;
    };
    const std::vector<Orbit> cases = {
        {2, 0.3, 1000, {0, 1, 3, 7, 8, 9, 40, 200, 300, 5000}},  // settles within 1/2's rounding
        {2, 0.5, 4, {0, 7, 8, 9, 10, 11, 12, 13, 20}},           // superstable from the start
        {4, 0.3, 2, {0, 10, 11, 12, 13, 1000}},                  // chaotic: never settles
        {1, 0.3, 2, {0, 500}},                                   // decays too slowly
    };
    for (const Orbit& c : cases) {
        for (std::uint64_t allowance : c.allowances) {
            SCOPED_TRACE(std::to_string(c.r) + " " + std::to_string(c.x0) + " allowance " +
                         std::to_string(allowance));
            const Outcome a = run(py::new_float(static_cast<double>(c.r)), c.x0, c.n, allowance);
            const Outcome b = run(py::new_int(c.r), c.x0, c.n, allowance);
            EXPECT_EQ(a.text, b.text);
            EXPECT_EQ(a.steps, b.steps);
            EXPECT_EQ(a.exhausted, b.exhausted);
        }
    }
}

// Values the engine's coercion never passes on (a flag, a text, an infinity)
// are refused by every compute before any other check, even when another
// input is out of range.
TEST(Dynamical, NonNumericInputsRefusedFirst) {
    const double inf = std::numeric_limits<double>::infinity();
    const py::Value bad[] = {py::new_bool(true), py::new_str("2"), py::new_float(inf),
                             py::new_float(-inf), py::new_float(std::nan(""))};
    const py::Value neg = py::new_float(-1.0);
    const py::Value one = py::new_int(1);
    for (const py::Value& b : bad) {
        SCOPED_TRACE(py::repr(b));
        std::vector<py::Result<py::Value>> results;
        results.push_back(
            procedures::nonlinear_equilibrium_type(py::new_str("y"), py::new_int(7), b, one));
        results.push_back(procedures::competing_species_equilibrium(neg, one, one, one, one, b));
        results.push_back(procedures::lotka_volterra_equilibrium(neg, one, one, b));
        results.push_back(procedures::sir_epidemic(b, neg, one, one));
        results.push_back(procedures::lorenz_equilibria(neg, one, b));
        results.push_back(procedures::lorenz_hopf_threshold(b, neg));
        results.push_back(procedures::brusselator_hopf(neg, b));
        results.push_back(procedures::logistic_map_fixed_points(b));
        results.push_back(procedures::logistic_map_two_cycle(b));
        results.push_back(procedures::logistic_map_lyapunov(neg, b, py::new_int(3)));
        for (std::size_t i = 0; i < results.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_FALSE(results[i].ok());
            EXPECT_EQ(results[i].error().kind(), py::PyError::Kind::Value);
            EXPECT_EQ(results[i].error().message(), "every input must be a finite number");
        }
    }
}

// A float count is truncated (the engine passes only whole numbers); a text
// or an infinity is the conversion's own error, not a refusal.
TEST(Dynamical, LyapunovCountConversion) {
    auto truncated = procedures::logistic_map_lyapunov(py::new_float(3.2), py::new_float(0.3),
                                                       py::new_float(2.5));
    ASSERT_TRUE(truncated.ok());
    auto lyapunov = py::get_item(truncated.value(), py::new_str("lyapunov"));
    ASSERT_TRUE(lyapunov.ok());
    EXPECT_EQ(py::repr(lyapunov.value()), "-0.916290731874");
    auto r = procedures::logistic_map_lyapunov(py::new_float(3.2), py::new_float(0.3),
                                               py::new_str("ten"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), py::PyError::Kind::Value);
    EXPECT_EQ(r.error().message(), "invalid literal for int() with base 10: 'ten'");
    auto inf =
        procedures::logistic_map_lyapunov(py::new_float(3.2), py::new_float(0.3),
                                          py::new_float(std::numeric_limits<double>::infinity()));
    ASSERT_FALSE(inf.ok());
    EXPECT_NE(inf.error().kind(), py::PyError::Kind::Value);
}

}  // namespace VN_FILE_ID
}  // namespace
