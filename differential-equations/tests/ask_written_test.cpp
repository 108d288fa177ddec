// Letters in a written equation are read by the equation's structure: a
// coefficient letter the question also gives a value is that one input,
// whatever the value, and the unknowns may be any letters the student writes;
// values and asked results said in the model's declared words are read too,
// each value placed by the role it plays.
// Each question here must be answered, by the named capability, with the
// result worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

#include "ask/ask_read.h"
#include "base/json.h"
#include "model/lib.h"

namespace {
namespace VN_FILE_ID {

struct LetterCase {
    const char* question;
    const char* capability;
    const char* inputs;  // the inputs read, as JSON
    const char* result;
    double value;
};

double result_value(const json::Value& r, const std::string& name) {
    const json::Value* answer = r.find("answer");
    const json::Value* values = answer == nullptr ? nullptr : answer->find("values");
    if (values == nullptr || !values->is_array()) return NAN;
    for (const json::Value& v : values->items())
        if (v.items().size() >= 2 && v.items()[0].is_string() && v.items()[0].as_string() == name)
            return v.items()[1].to_f64().value_or(NAN);
    return NAN;
}

// a y'' + b y' + c y = 0, y(0) = 1, y'(0) = 0: r = (-b +- sqrt(b^2 - 4ac)) / 2a,
// real roots: y(1) = (-r2 e^r1 + r1 e^r2) / (r1 - r2); a = 1.1, b = 3, c = 2 gives
// 0.6121592522297983. Complex roots al +- i be: y(1) = e^al (cos be - (al/be) sin be);
// a = 1.5 gives al = -1, be = sqrt(3)/3 and 0.6560301675475362.
constexpr LetterCase kCases[] = {
    {"a y'' + b y' + c y = 0 with a = 1.1, b = 3 and c = 2, y(0) = 1, y'(0) = 0; find y(1)",
     "second_order_homogeneous_ivp", R"({"a":1.1,"b":3.0,"c":2.0,"y0":1.0,"v0":0.0,"t":1.0})", "y",
     0.6121592522297983},
    {"a y'' + b y' + c y = 0 with a = 1.5, b = 3 and c = 2, y(0) = 1, y'(0) = 0; find y(1)",
     "second_order_homogeneous_ivp", R"({"a":1.5,"b":3.0,"c":2.0,"y0":1.0,"v0":0.0,"t":1.0})", "y",
     0.6560301675475362},
    // y' = a t^n y, y(0) = y0: y = y0 e^(a t^(n+1) / (n+1)); 5 e^(-1.1 * 1.5^3 / 3) and 3
    // e^(-0.55).
    {"Solve y' = a t^n y with a = -1.1, n = 2, y(0) = 5; find y(1.5).", "separable_power",
     R"({"a":-1.1,"n":2.0,"y0":5.0,"t":1.5})", "y", 1.4505429178182763},
    {"Solve the separable equation y' = a t^n y with a = -1.1, n = 1, y(0) = 3; find y(1).",
     "separable_power", R"({"a":-1.1,"n":1.0,"y0":3.0,"t":1.0})", "y", 1.73084943114146},
    // A system in letters with an index. x' = A x, A = [[3, -2], [4, -1]]: trace 2, det 5;
    // eigenvalues 1 +- 2i, x1(t) = e^t (cos 2t + sin 2t) from x(0) = (1, 0), e (cos 2 + sin 2) at t
    // = 1.
    {"x1' = 3x1 - 2x2, x2' = 4x1 - x2; is the origin stable?", "phase_portrait_2x2",
     R"({"A":[[3,-2],[4,-1]]})", "det", 5.0},
    {"x₁' = 3x₁ - 2x₂, x₂' = 4x₁ - x₂; is the origin stable?", "phase_portrait_2x2",
     R"({"A":[[3,-2],[4,-1]]})", "det", 5.0},
    {"x1' = 3x1 - 2x2, x2' = 4x1 - x2, x1(0) = 1, x2(0) = 0; find x1(1)", "linear_system_solution",
     R"({"A":[[3,-2],[4,-1]],"x0":[1,0],"t":1.0})", "x1", 1.3405222882480052},
    // A = [[0, 1], [-2, -3]] from x(0) = (1, 0): x1(t) = 2e^-t - e^-2t.
    {"x_1' = x_2, x_2' = -2x_1 - 3x_2, x_1(0) = 1, x_2(0) = 0; find x_1(1)",
     "linear_system_solution", R"({"A":[[0,1],[-2,-3]],"x0":[1,0],"t":1.0})", "x1",
     0.600423599106272},
    // Unknowns written as Greek letters, by sign or by name, read as the capability's x and y.
    // The Jacobian of (y, -2 sin x - 0.5y) at (0, 0) is [[0, 1], [-2, -0.5]]: det 2. Of (y,
    // -9 sin x - 0.3y) at the inverted position (pi, 0), [[0, 1], [9, -0.3]]: det -9.
    {"φ' = ω, ω' = -2 sin φ - 0.5ω; what type of equilibrium is (0, 0)?",
     "nonlinear_equilibrium_type", R"({"f":"y","g":"-2* sin(x) - 0.5y","x0":0.0,"y0":0.0})", "det",
     2.0},
    {"theta' = omega, omega' = -9 sin(theta) - 0.3 omega. Linearize at the upright position and "
     "classify the equilibrium.",
     "nonlinear_equilibrium_type",
     R"({"f":"y","g":"-9* sin(x) - 0.3* y","x0":3.141592653589793,"y0":0.0})", "det", -9.0},
    // A linear system asked for the kind of its equilibrium is the linear capability, whose
    // declared x' = A x it is: A = [[2, -1], [1, 2]], det 4 + 1 = 5.
    {"x' = 2x - y, y' = x + 2y: classify the critical point at the origin.", "phase_portrait_2x2",
     R"({"A":[[2,-1],[1,2]]})", "det", 5.0},
    // The logistic map's 2-cycle: (r + 1 -+ sqrt((r + 1)(r - 3))) / 2r; r = 3.2 gives the lower
    // point (4.2 - sqrt(0.84)) / 6.4. The 2 of "period 2" names the cycle and is no value.
    {"Find the period 2 cycle of the logistic map with r = 3.2 and its stability.",
     "logistic_map_two_cycle", R"({"r":3.2})", "p", 0.5130445095326299},
    {"Find the period 2 cycle of the logistic map with r = 3.2.", "logistic_map_two_cycle",
     R"({"r":3.2})", "p", 0.5130445095326299},
    // A symbol's value written as a fraction right after it: "beta 8/3" is 8/3, never 8.
    // With rho = 0.5 < 1 the origin is the only equilibrium.
    {"lorenz with sigma 10, rho 0.5, beta 8/3. is the origin stable? how many equilibria",
     "lorenz_equilibria", R"({"sigma":10.0,"rho":0.5,"beta":2.6666666666666665})", "count", 1.0},
    // The Lorenz letters many books use: r for rho, b for beta. C+ has x = sqrt(b (r - 1)) =
    // sqrt(108).
    {"Lorenz with sigma = 16, r = 28 and b = 4: where are the equilibria?", "lorenz_equilibria",
     R"({"sigma":16.0,"rho":28.0,"beta":4.0})", "x_c", 10.392304845413264},
};

void expect_answered(std::span<const LetterCase> cases) {
    const engine::Engine& e = model_lib::bundled_model();
    for (const LetterCase& c : cases) {
        SCOPED_TRACE(c.question);
        json::Value r = ask::result_to_json(ask::read_question(e, c.question));
        ASSERT_EQ(r.get("outcome").as_string(), "SOLVED") << json::write(r);
        EXPECT_EQ(r.get("capability").as_string(), c.capability);
        EXPECT_EQ(json::write(r.get("inputs")), c.inputs);
        EXPECT_NEAR(result_value(r, c.result), c.value, 1e-9 * std::fabs(c.value));
    }
}

TEST(AskWritten, LettersReadByStructure) { expect_answered(kCases); }

// Values and asked results said in the words the model declares: how long
// until "twice as much" (ln 2 / k) or "half of it is gone" (a loss rate read
// negative); a drag force "c times the square of" the speed, v = sqrt(mg/c)
// tanh(t sqrt(gc/m)); the midpoint rule told by its slope, one step multiplies
// y' = -2y by 1 + z + z^2/2 with z = -0.2; RK4 on y' = y multiplies by
// 1 + z + z^2/2 + z^3/6 + z^4/24 with z = 0.1.
constexpr LetterCase kWordCases[] = {
    {"A yeast culture keeps growing by 0.3 of its size per day, continuously. How long until "
     "there is twice as much?",
     "doubling_time", R"({"k":0.3})", "t_char", 2.3104906018664844},
    {"A substance disappears at a continuous rate of 2% per year. How long until half of it is "
     "gone?",
     "doubling_time", R"({"k":-0.02})", "t_char", 34.657359027997266},
    {"An 80 kg skydiver falls from rest; the air pushes back with a force of 0.3 times the square "
     "of the speed, and g = 9.8. How fast after 4 seconds?",
     "quadratic_drag_velocity", R"({"m":80.0,"c":0.3,"g":9.8,"v0":0.0,"t":4.0})", "v",
     32.97655898393748},
    {"Take 3 steps of size 0.1 with the slope at the middle of each step for y' = -2y, y(0) = 1. "
     "What is y at the end?",
     "midpoint_method", R"({"f":"-2y","t0":0.0,"y0":1.0,"h":0.1,"n":3})", "y_n", 0.551368},
    {"runge kutta 4 for y' = y, y(0) = 1, h = 0.1, 2 steps, what is y at the end?", "runge_kutta_4",
     R"({"f":"y","t0":0.0,"y0":1.0,"h":0.1,"n":2})", "y_n", 1.2214025708506941},
};

TEST(AskWritten, ValuesAndAskedResultsInDeclaredWords) { expect_answered(kWordCases); }

// Values said in words placed by the role they play: a time whose unit word
// stands before its number ("on day 2"), two measurements of one quantity, a
// shape or a point named in words ("a square of side 2", "the centre", "at
// (0.5, 0.5)"), a convolution written with its own notation, and inputs of
// one role said in the order of the equations.
// Two measurements y1 at t1 and y2 at t2: k = ln(y2/y1)/(t2 - t1), y0 = y1 e^(-k t1).
// 400 on day 1, 1600 on day 3: k = ln 4 / 2 = ln 2, y0 = 200. 800 at hour 2, 200 at hour 6:
// k = ln(1/4) / 4 = -ln 2 / 2, y0 = 800 e^(ln 2) = 1600.
constexpr LetterCase kRoleCases[] = {
    {"A culture had 400 cells on day 1 and 1600 cells by day 3. Assuming exponential growth, find "
     "the rate constant.",
     "exponential_from_two_points", R"({"t1":1.0,"y1":400.0,"t2":3.0,"y2":1600.0})", "k",
     0.6931471805599453},
    {"A sample read 800 counts at hour 2 and had dropped to 200 by hour 6, decaying exponentially. "
     "What was the reading at hour 0?",
     "exponential_from_two_points", R"({"t1":2.0,"y1":800.0,"t2":6.0,"y2":200.0})", "y0", 1600.0},
    // A time asked by its unit word first: 100 e^(0.2 * 5) = 100 e.
    {"A colony grows exponentially from 100 with k = 0.2 per day. How many are there on day 5?",
     "exponential_growth_value", R"({"y0":100.0,"k":0.2,"t":5.0})", "y", 271.8281828459045},
    // A plate a by b with u = c on the top edge, 0 elsewhere: u(x, y) = sum over n of
    // 2c (1 - cos n pi)/(n pi) sin(n pi x/a) sinh(n pi y/a)/sinh(n pi b/a), summed apart. A
    // square one side long is a = b, its centre (a/2, b/2); a point in brackets is the asked
    // (x, y).
    {"A square metal plate of side 2 has its top edge held at 50 degrees and the other three "
     "edges at 0. Find the steady temperature at the centre with 30 terms.",
     "laplace_equation_rectangle", R"({"f":"50","a":2.0,"b":2.0,"N":30,"x":1.0,"y":1.0})", "u",
     12.5},
    {"A 2 by 1 plate has its top edge held at 10 and the other edges at 0. Find the steady-state "
     "temperature at (0.5, 0.5) using 20 terms.",
     "laplace_equation_rectangle", R"({"f":"10","a":2.0,"b":1.0,"N":20,"x":0.5,"y":0.5})", "u",
     3.6405666715584317},
    // "the other three edges" counts edges: the square's height is its width, never 3. With
    // f = x(1 - x) on the unit square, b_n = 8/(n pi)^3 for odd n, summed to n = 10.
    {"A square plate, 1 m on each side, has its top edge held at x(1 - x) and the other three "
     "edges at zero. Using 10 terms, what is the steady temperature at (0.5, 0.5)?",
     "laplace_equation_rectangle", R"j({"f":"x(1 - x)","a":1.0,"b":1.0,"N":10,"x":0.5,"y":0.5})j",
     "u", 0.05132864672440439},
    // Convolutions: (f * g)(t) = integral from 0 to t of f(s) g(t - s) ds. t * cos t = 1 - cos t,
    // 1 - cos 2 at t = 2; 1 * t = t^2/2 and t * t = t^3/6, both 4.5 at t = 3.
    {"Find the convolution of t and cos(t) at t = 2.", "convolution_integral",
     R"j({"f":"t","g":"cos(t)","t":2.0})j", "value", 1.4161468365471424},
    {"What is (f*g)(3) for f(t) = 1 and g(t) = t?", "convolution_integral",
     R"({"f":"1","g":"t","t":3.0})", "value", 4.5},
    {"convolve t with t at t = 3", "convolution_integral", R"({"f":"t","g":"t","t":3.0})", "value",
     4.5},
    // Inputs of one role said in the order of the equations: x' = x(4 - 2x - y), y' = y(3 -
    // 0.5x - y); the coexistence point x = (a1 b22 - a2 b12)/(b11 b22 - b12 b21) = 1/1.5.
    {"Foxes grow at rate 4, limit themselves at rate 2 and are harmed by badgers at rate 1; "
     "badgers "
     "grow at rate 3, limit themselves at rate 1 and are harmed by foxes at rate 0.5. Can they "
     "coexist?",
     "competing_species_equilibrium",
     R"({"a1":4.0,"b11":2.0,"b12":1.0,"a2":3.0,"b21":0.5,"b22":1.0})", "x_eq", 0.6666666666666666},
};

TEST(AskWritten, ValuesSaidInWordsArePlacedByRole) { expect_answered(kRoleCases); }

// A letter written for a quantity the question asks for ("2cos(wt) ... at
// which w") stays a letter in the written equation; the capability that
// computes it reads the equation whole. Practical resonance of m y'' + c y' +
// k y = F0 cos(w t): w_r = sqrt(k/m - c^2/(2 m^2)); sqrt(4 - 1/8), sqrt(4 -
// 0.04/2) and sqrt(4 - 0.09/0.5).
constexpr LetterCase kAskedLetterCases[] = {
    {"For 2y'' + y' + 8y = 5sin(wt), what forcing frequency w makes the steady amplitude "
     "greatest?",
     "practical_resonance", R"({"m":2.0,"c":1.0,"k":8.0,"F0":5.0})", "omega_r", 1.9685019685029528},
    {"find the resonance frequency of x'' + 0.2x' + 4x = cos(Ωt)", "practical_resonance",
     R"({"m":1.0,"c":0.2,"k":4.0,"F0":1.0})", "omega_r", 1.9949937343260002},
    {"the oscillator 0.5x'' + 0.3x' + 2x = 4cos(ωt) is driven; find the practical resonance "
     "frequency",
     "practical_resonance", R"({"m":0.5,"c":0.3,"k":2.0,"F0":4.0})", "omega_r", 1.9544820285692064},
};

TEST(AskWritten, ALetterAskedForStaysALetterOfTheEquation) { expect_answered(kAskedLetterCases); }

// Points on a written exponential curve y = A e^(kt) are its two
// measurements: k = ln(y2/y1)/(t2 - t1), A = y1 e^(-k t1). 3 -> 12 over 2 is
// k = ln 2; 10 -> 80 over 3 is k = ln 2, A = 10/2 = 5; 50 -> 20 over 3 is k =
// ln(0.4)/3, A = 50 (5/2)^(2/3).
constexpr LetterCase kCurvePointCases[] = {
    {"y = A e^(kt) passes through (0, 3) and (2, 12). what is k?", "exponential_from_two_points",
     R"({"t1":0.0,"y1":3.0,"t2":2.0,"y2":12.0})", "k", 0.6931471805599453},
    {"The curve y = C e^(kx) goes through the points (1, 10) and (4, 80). Find C.",
     "exponential_from_two_points", R"({"t1":1.0,"y1":10.0,"t2":4.0,"y2":80.0})", "y0", 5.0},
    {"a decay curve y = y0 e^(-kt) passes through (2, 50) and (5, 20); what is y0?",
     "exponential_from_two_points", R"({"t1":2.0,"y1":50.0,"t2":5.0,"y2":20.0})", "y0",
     92.10078746600966},
};

TEST(AskWritten, PointsOnAWrittenCurveAreItsMeasurements) { expect_answered(kCurvePointCases); }

// A function of t - c switched on at t = c is the delayed function: its
// transform is e^(-cs) F(s) of the function undelayed. cos t: s/(s^2 + 1); t^2:
// 2/s^3; e^t: 1/(s - 1).
constexpr LetterCase kSwitchedOnCases[] = {
    {"A voltage cos(t - 2) is switched on at t = 2 and is 0 before. Find its Laplace transform "
     "at s = 1.5.",
     "laplace_time_shift", R"j({"f":"cos(t)","c":2.0,"s":1.5})j", "F", 0.0229786469390141275},
    {"the input is (t - 1)^2 starting at t = 1, zero earlier; Laplace transform at s = 2?",
     "laplace_time_shift", R"({"f":"t**2","c":1.0,"s":2.0})", "F", 0.0338338208091531730},
    {"Laplace transform at s = 3 of e^(t - 0.5) switched on at t = 0.5, and 0 otherwise",
     "laplace_time_shift", R"j({"f":"exp(t)","c":0.5,"s":3.0})j", "F", 0.111565080074214914},
};

TEST(AskWritten, AFunctionSwitchedOnAtItsDelayIsTheDelayedFunction) {
    expect_answered(kSwitchedOnCases);
}

// A quantity that "changes" or "varies" at a rate equal to an expression
// times the current value has the equation y' = (expression) y: y' = a t^n y
// from y0 is y0 e^(a t^(n+1)/(n+1)), 10 e^(0.4 * 9/2) and 5 e^(-2 * 1.2^4/4);
// y' = 0.03y is growth at a constant rate, 200 e^(0.3).
constexpr LetterCase kRateTimesValueCases[] = {
    {"A culture changes at a rate equal to 0.4t times its current size. It starts at 10. How "
     "large is it at t = 3?",
     "separable_power", R"({"a":0.4,"n":1.0,"y0":10.0,"t":3.0})", "y", 60.49647464412945},
    {"Something varies at a rate equal to -2t^3 times its current amount, starting at 5. find it "
     "at t = 1.2",
     "separable_power", R"({"a":-2.0,"n":3.0,"y0":5.0,"t":1.2})", "y", 1.7729377428044948},
    {"The population changes at a rate equal to 0.03 times its current size, and starts at 200. "
     "What is it at t = 10?",
     "exponential_growth_value", R"({"y0":200.0,"k":0.03,"t":10.0})", "y", 269.9717615152007},
    // y' = k y^2 from y0 blows up at 1/(k y0) = 1/(2 * 0.1).
    {"A number changes at a rate equal to 2 times its own square, starting at 0.1. What is it at "
     "time 2, and when does it blow up?",
     "quadratic_ode_blowup", R"({"k":2.0,"y0":0.1,"t":2.0})", "blowup_time", 5.0},
};

TEST(AskWritten, ARateTimesTheCurrentValueIsAnEquation) { expect_answered(kRateTimesValueCases); }

// A coefficient asked by its symbol with its index ("b_3", "b2") is the
// sine coefficient with n the index, on an interval said in words: b_n =
// (2/L) integral of f(x) sin(n pi x/L) over [0, L]; for x(L - x), 8L^2/(n pi)^3
// at odd n; for x, 2L(-1)^(n+1)/(n pi); for 1, 4/(n pi) at odd n.
constexpr LetterCase kIndexedAskCases[] = {
    {"guitar string shape f(x) = x(2 - x) on 0 to 2: what is b_3 in its sine series?",
     "fourier_sine_coefficient", R"j({"f":"x(2 - x)","L":2.0,"n":3})j", "b_n", 0.03822404080971791},
    {"for f(x) = x on 0 to 1, find b2 of the Fourier sine series", "fourier_sine_coefficient",
     R"({"f":"x","L":1.0,"n":2})", "b_n", -0.3183098861837907},
    {"half-range sine expansion of f(x) = 1 over 0 to 3; b_1?", "fourier_sine_coefficient",
     R"({"f":"1","L":3.0,"n":1})", "b_n", 1.2732395447351628},
};

TEST(AskWritten, ACoefficientAskedByItsIndexedSymbol) { expect_answered(kIndexedAskCases); }

// The capability whose declared equations read the written ones whole is read
// first, however strongly the question's words name another (a steady state, a
// temperature in air, tanks), with the values the equations give; what the
// words alone must still place is not asked here.
struct FormCase {
    const char* question;
    const char* capability;
    const char* inputs;  // inputs the reading must hold, as JSON
};

constexpr FormCase kFormCases[] = {
    {"y' + 0.5y = 3 with y(0) = 1. Find y(2) and the steady state.", "linear_first_order",
     R"({"a":0.5,"b":3.0,"y0":1.0,"t":2.0})"},
    {"A fin's temperature obeys T'' - 9T = -18 with T(0) = 50 and T(1) = 20 in air at 2 degrees; "
     "find T(0.5).",
     "boundary_value_problem",
     R"({"p":0.0,"q":-9.0,"r":-18.0,"xa":0.0,"xb":1.0,"ya":50.0,"yb":20.0,"x":0.5})"},
    // The solution at a time takes the 3 days; the equilibrium type could not.
    {"Two ponds share water: x1' = -0.4x1 + 0.2x2 and x2' = 0.4x1 - 0.3x2 (per day). With 30 "
     "grams in pond 1 and none in pond 2 at the start, how much is in pond 1 after 3 days?",
     "linear_system_solution", R"({"A":[[-0.4,0.2],[0.4,-0.3]],"t":3.0})"},
};

TEST(AskWritten, TheCapabilityOfTheWrittenFormIsReadFirst) {
    const engine::Engine& e = model_lib::bundled_model();
    for (const FormCase& c : kFormCases) {
        SCOPED_TRACE(c.question);
        json::Value r = ask::result_to_json(ask::read_question(e, c.question));
        EXPECT_EQ(r.get("capability").as_string(), c.capability) << json::write(r);
        auto expected = json::parse(c.inputs);
        ASSERT_TRUE(expected.ok());
        for (const json::Member& m : expected.value().members()) {
            const json::Value* got = r.get("inputs").find(m.key);
            ASSERT_NE(got, nullptr) << m.key;
            EXPECT_EQ(json::write(*got), json::write(m.value)) << m.key;
        }
    }
}

}  // namespace VN_FILE_ID
}  // namespace
