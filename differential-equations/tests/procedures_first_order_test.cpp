// The first-order procedures driven end to end: a JSON request through the
// registered model's engine, the answer read back as JSON. Expected numbers
// are the worked values of the capabilities or independent computations.
#include "procedures/procedures_first_order.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/json.h"
#include "capability/engine.h"
#include "capability/lib.h"
#include "model/lib.h"
#include "procedures_test_util.h"
#include "runtime/py_error.h"

namespace {
namespace VN_FILE_ID {

using engine::InputTable;
using engine::NativeSolveResult;

using proctest::Case;
using proctest::kCancel;
using proctest::kExpOverflow;
using proctest::kNotFinite;
using proctest::run_cases;
using proctest::solve_json;

// ---- Exponential models ----------------------------------------------------------------

TEST(FirstOrder, RadiometricAge) {
    // Both interval ends matter here. p = 1 is allowed and means no time has passed, while p = 0
    // would need an infinite age and p > 1 would put the sample in the future. Four rows below
    // share this text, one for a zero T and three for p outside the interval.
    constexpr const char* bad =
        "INVALID_INPUT needs a positive half-life T and a remaining fraction p in (0, 1]";
    // A row holds the capability key, the members of the JSON inputs without their braces, and the
    // expected answer as text: SOLVED with name=value pairs, or INVALID_INPUT with the full
    // message. The ages follow t = T log2(1/p). For p = 0.25 that is two half-lives, 2 * 5730 =
    // 11460, and for p = 0.125 it is three, 3 * 123.456 = 370.368.
    const Case cases[] = {
        {"radiometric_age", R"("T":5730,"p":0.25)", "SOLVED t=11460"},
        {"radiometric_age", R"("T":77,"p":1)", "SOLVED t=0.0"},
        {"radiometric_age", R"("T":10,"p":0.6)", "SOLVED t=7.36965594166"},
        {"radiometric_age", R"("T":123.456,"p":0.125)", "SOLVED t=370.368"},
        {"radiometric_age", R"("T":123.456,"p":0.5)", "SOLVED t=123.456"},
        {"radiometric_age", R"("T":5730,"p":0)", bad},
        {"radiometric_age", R"("T":5730,"p":-0.5)", bad},
        {"radiometric_age", R"("T":5730,"p":1.5)", bad},
        {"radiometric_age", R"("T":0,"p":0.5)", bad},
    };
    run_cases(cases);
}

TEST(FirstOrder, ExponentialGrowthAndHalfLife) {
    // Growth follows y0 e^(k t), so 100 e^0.3 = 134.98..., and decay follows N0 2^(-t/T), so 80 /
    // 2^3 = 10 with k = ln 2 / 3. Two failures are kept apart: e^710 is itself beyond the double
    // range (the limit is near e^709.78) and gives kExpOverflow, while 1e300 e^100 has a
    // representable exponential but an infinite product and gives kNotFinite. Underflow is not a
    // failure: e^-800 is answered as 0.0. Negative times are valid and run the model backwards.
    const Case cases[] = {
        {"exponential_growth_value", R"("y0":100,"k":0.03,"t":10)", "SOLVED y=134.985880758"},
        {"exponential_growth_value", R"("y0":50,"k":-0.2,"t":4)", "SOLVED y=22.4664482059"},
        {"exponential_growth_value", R"("y0":100,"k":0,"t":123)", "SOLVED y=100"},
        {"exponential_growth_value", R"("y0":100,"k":0.03,"t":-10)", "SOLVED y=74.0818220682"},
        {"exponential_growth_value", R"("y0":-5,"k":0.1,"t":2)", "SOLVED y=-6.1070137908"},
        {"exponential_growth_value", R"("y0":1,"k":710,"t":1)", kExpOverflow},
        {"exponential_growth_value", R"("y0":1,"k":-800,"t":1)", "SOLVED y=0.0"},
        {"exponential_growth_value", R"("y0":1e300,"k":1,"t":100)", kNotFinite},
        {"half_life_decay", R"("N0":80,"T":3,"t":9)", "SOLVED N=10.0 k=0.231049060187"},
        {"half_life_decay", R"("N0":100,"T":5730,"t":2000)",
         "SOLVED N=78.5106274623 k=0.000120968094339"},
        {"half_life_decay", R"("N0":80,"T":-3,"t":9)",
         "INVALID_INPUT the half-life T must be positive"},
        {"half_life_decay", R"("N0":80,"T":0,"t":9)",
         "INVALID_INPUT the half-life T must be positive"},
        {"half_life_decay", R"("N0":80,"T":-0.0,"t":9)",
         "INVALID_INPUT the half-life T must be positive"},
        {"half_life_decay", R"("N0":80,"T":3,"t":0)", "SOLVED N=80 k=0.231049060187"},
        {"half_life_decay", R"("N0":80,"T":3,"t":-3)", "SOLVED N=160.0 k=0.231049060187"},
        {"half_life_decay", R"("N0":1,"T":1,"t":1100)", "SOLVED N=0.0 k=0.69314718056"},
        {"half_life_decay", R"("N0":1e300,"T":1,"t":-100)", kNotFinite},
        // 2^2000 itself leaves the float range: the overflow is told in words.
        {"half_life_decay", R"("N0":1,"T":1,"t":-2000)", kNotFinite},
        // 1e-300 2^1900 = 9.06e271: the power leaves the range alone, the product does not.
        {"half_life_decay", R"("N0":1e-300,"T":1,"t":-1900)",
         "SOLVED N=9.05715419586e+271 k=0.69314718056"},
    };
    run_cases(cases);
}

TEST(FirstOrder, TimesAndRates) {
    // A logarithm of y1/y0 is divided by k, so a zero k, a zero value or a pair of opposite signs
    // leaves no real time. Two negative values are fine because only their ratio counts: -300 /
    // -100 gives the same 3 as 300 / 100.
    constexpr const char* sign = "INVALID_INPUT needs k != 0 and y1, y0 of the same sign";
    // The rate is ln(y2/y1) / (t2 - t1), so equal times would divide by zero, and a zero value or
    // a change of sign has no real logarithm. Equal values at different times are still a valid
    // fit, with k = 0 and y0 equal to that value.
    constexpr const char* two =
        "INVALID_INPUT needs two different times and two nonzero values of the same sign";
    // The time to reach a value is ln(y1/y0)/k: ln 3 / 0.05 = 21.97. From 80 to 100 at k = -0.3 it
    // would be ln 1.25 / -0.3 = -0.74, which is refused as not reached for t >= 0, while equal
    // values give 0.0. The characteristic time is ln 2 / |k|, and the sign of k only selects the
    // kind text. In the two-point fit, ln 3 / 3 = 0.3662 and 100 e^(-2k) = 48.07, and swapping the
    // points must not change either number.
    const Case cases[] = {
        {"exponential_time_to_reach", R"("y0":100,"y1":300,"k":0.05)", "SOLVED t=21.9722457734"},
        {"exponential_time_to_reach", R"("y0":80,"y1":10,"k":-0.3)", "SOLVED t=6.9314718056"},
        {"exponential_time_to_reach", R"("y0":80,"y1":100,"k":-0.3)",
         "INVALID_INPUT the target is not reached for t >= 0 with this rate"},
        {"exponential_time_to_reach", R"("y0":80,"y1":80,"k":-0.3)", "SOLVED t=0.0"},
        {"exponential_time_to_reach", R"("y0":100,"y1":300,"k":0)", sign},
        {"exponential_time_to_reach", R"("y0":0,"y1":300,"k":0.05)", sign},
        {"exponential_time_to_reach", R"("y0":100,"y1":0,"k":0.05)", sign},
        {"exponential_time_to_reach", R"("y0":100,"y1":-300,"k":0.05)", sign},
        {"exponential_time_to_reach", R"("y0":-100,"y1":-300,"k":0.05)", "SOLVED t=21.9722457734"},
        {"exponential_time_to_reach", R"("y0":100,"y1":300,"k":1e-320)", kNotFinite},
        {"doubling_time", R"("k":0.07)", R"(SOLVED t_char=9.90210257943 kind="doubling time")"},
        {"doubling_time", R"("k":-0.07)", R"(SOLVED t_char=9.90210257943 kind="half-life")"},
        {"doubling_time", R"("k":0.25)", R"(SOLVED t_char=2.77258872224 kind="doubling time")"},
        {"doubling_time", R"("k":0)", "INVALID_INPUT k must not be 0 (no growth or decay)"},
        {"doubling_time", R"("k":-0.0)", "INVALID_INPUT k must not be 0 (no growth or decay)"},
        {"doubling_time", R"("k":1e-320)", kNotFinite},
        {"exponential_from_two_points", R"("t1":2,"y1":100,"t2":5,"y2":300)",
         "SOLVED k=0.366204096223 y0=48.0749856769"},
        {"exponential_from_two_points", R"("t1":0,"y1":40,"t2":3,"y2":70)",
         "SOLVED k=0.186538595978 y0=40.0"},
        {"exponential_from_two_points", R"("t1":5,"y1":300,"t2":2,"y2":100)",
         "SOLVED k=0.366204096223 y0=48.0749856769"},
        {"exponential_from_two_points", R"("t1":2,"y1":-100,"t2":5,"y2":-300)",
         "SOLVED k=0.366204096223 y0=-48.0749856769"},
        {"exponential_from_two_points", R"("t1":2,"y1":100,"t2":5,"y2":100)",
         "SOLVED k=0.0 y0=100"},
        {"exponential_from_two_points", R"("t1":2,"y1":100,"t2":2,"y2":300)", two},
        {"exponential_from_two_points", R"("t1":2,"y1":0,"t2":5,"y2":300)", two},
        {"exponential_from_two_points", R"("t1":2,"y1":100,"t2":5,"y2":0)", two},
        {"exponential_from_two_points", R"("t1":2,"y1":100,"t2":5,"y2":-300)", two},
        {"exponential_from_two_points", R"("t1":-1000,"y1":1,"t2":-999,"y2":100)", kExpOverflow},
        {"exponential_from_two_points", R"("t1":-100,"y1":1,"t2":-99,"y2":100)",
         "SOLVED k=4.60517018599 y0=1e200"},
    };
    run_cases(cases);
}

// The fit anchored at the second point overflows in e^(-k t2) although the
// model is representable there: the answer must not be withheld. The same
// holds for the compute's own anchoring at the first point.
TEST(FirstOrder, TwoPointFitSurvivesAnAnchorThatOverflowsAlone) {
    // In the first row k = 744.44 / 1000, so anchoring at t2 = -1000 needs e^744, beyond the
    // double range, although the point at t1 = 0 gives y0 = 1 directly. In the second row k = ln
    // 2.5 = 0.916, so anchoring at t1 = -1000 needs e^916, about 10^397.9. Multiplied by y1 =
    // 1e-300 that is 8.7e97, an ordinary double, so a factor that overflows alone must not decide
    // the outcome.
    const Case cases[] = {
        {"exponential_from_two_points", R"("t1":0,"y1":1,"t2":-1000,"y2":5e-324)",
         "SOLVED k=0.744440071921 y0=1.0"},
        {"exponential_from_two_points", R"("t1":-1000,"y1":1e-300,"t2":-1001,"y2":4e-301)",
         "SOLVED k=0.916290731874 y0=8.70980981622e+97"},
    };
    run_cases(cases);
}

// ---- Applications --------------------------------------------------------------------------

TEST(FirstOrder, TorricelliDraining) {
    // Five rows share this text, each breaking one condition while the other two hold. Time zero
    // is inside the domain and simply returns the starting height, whereas h0 = 0 and k = 0 are
    // outside it.
    constexpr const char* bad = "INVALID_INPUT needs h0 > 0, k > 0 and t >= 0";
    // The height is (sqrt(h0) - k t / 2)^2 until the tank is empty at t_empty = 2 sqrt(h0) / k.
    // For h0 = 4, k = 0.2, t = 5 that is (2 - 0.5)^2 = 2.25, with t_empty = 20. The row at t = 35
    // guards the cut-off: the bare square would be (2 - 3.5)^2 = 2.25, a tank that fills itself
    // again, so the height must stay 0 from t_empty on.
    const Case cases[] = {
        {"torricelli_draining", R"("h0":4,"k":0.2,"t":5)", "SOLVED h=2.25 t_empty=20"},
        {"torricelli_draining", R"("h0":9,"k":0.5,"t":3)", "SOLVED h=5.0625 t_empty=12"},
        {"torricelli_draining", R"("h0":4,"k":0.2,"t":20)", "SOLVED h=0 t_empty=20"},
        {"torricelli_draining", R"("h0":4,"k":0.2,"t":35)", "SOLVED h=0 t_empty=20"},
        {"torricelli_draining", R"("h0":2,"k":1,"t":0)", "SOLVED h=2 t_empty=2.82842712475"},
        {"torricelli_draining", R"("h0":-4,"k":0.2,"t":5)", bad},
        {"torricelli_draining", R"("h0":0,"k":0.2,"t":5)", bad},
        {"torricelli_draining", R"("h0":4,"k":0,"t":5)", bad},
        {"torricelli_draining", R"("h0":4,"k":-1,"t":5)", bad},
        {"torricelli_draining", R"("h0":4,"k":0.2,"t":-1)", bad},
    };
    run_cases(cases);
}

TEST(FirstOrder, NewtonCooling) {
    // The check on k comes before the one on the temperatures: the row with k = 0 and T1 = 10
    // breaks both rules and must give this message. Swapping the two checks would change the
    // answer of that row.
    constexpr const char* k_bad = "INVALID_INPUT the cooling constant k must be positive";
    // The interval is half open. T1 = T0 is accepted and takes no time, but T1 = Ta is refused
    // because the body approaches the ambient temperature without reaching it. With T0 = Ta no
    // cooling happens at all, so even T1 equal to both is refused.
    constexpr const char* range =
        "INVALID_INPUT T1 must lie between the ambient temperature and T0";
    // Finding k needs both ends excluded, unlike finding the time: T1 = T0 would give k = 0, which
    // is no cooling, and T1 = Ta would need an infinite k. A zero t1 would divide by zero.
    constexpr const char* strict = "INVALID_INPUT needs t1 > 0 and T1 strictly between Ta and T0";
    // The three capabilities invert one law, T = Ta + (T0 - Ta) e^(-k t). The time is ln(70/20) /
    // 0.1 = 12.53, the temperature after 5 is 20 + 70 e^-0.5 = 62.46, and the constant is
    // ln(70/40) / 5 = 0.1119. Rows with T0 = 20 and Ta = 90 run the same law as warming, where
    // both differences are negative and their ratio stays positive: ln(70/50) / 0.1 = 3.36. A
    // negative time is accepted for the temperature until e^(-k t) overflows, as with e^1000.
    const Case cases[] = {
        {"newton_cooling_time", R"("T0":90,"Ta":20,"k":0.1,"T1":40)", "SOLVED t=12.527629685"},
        {"newton_cooling_time", R"("T0":90,"Ta":20,"k":0.1,"T1":10)", range},
        {"newton_cooling_time", R"("T0":90,"Ta":20,"k":0.1,"T1":90)", "SOLVED t=0.0"},
        {"newton_cooling_time", R"("T0":20,"Ta":90,"k":0.1,"T1":20)", range},
        {"newton_cooling_time", R"("T0":20,"Ta":90,"k":0.1,"T1":40)", "SOLVED t=3.36472236621"},
        {"newton_cooling_time", R"("T0":90,"Ta":20,"k":0.1,"T1":20)", range},
        {"newton_cooling_time", R"("T0":20,"Ta":90,"k":0.1,"T1":90)", range},
        {"newton_cooling_time", R"("T0":50,"Ta":50,"k":0.1,"T1":50)", range},
        {"newton_cooling_time", R"("T0":90,"Ta":20,"k":0,"T1":10)", k_bad},
        {"newton_cooling_time", R"("T0":90,"Ta":20,"k":-0.1,"T1":40)", k_bad},
        {"newton_cooling_temperature", R"("T0":90,"Ta":20,"k":0.1,"t":5)",
         "SOLVED T=62.4571461799"},
        {"newton_cooling_temperature", R"("T0":90,"Ta":20,"k":0.1,"t":0)", "SOLVED T=90"},
        {"newton_cooling_temperature", R"("T0":90,"Ta":20,"k":-0.1,"t":5)", k_bad},
        {"newton_cooling_temperature", R"("T0":90,"Ta":20,"k":0.1,"t":-10000)", kExpOverflow},
        {"newton_cooling_constant", R"("T0":90,"Ta":20,"T1":60,"t1":5)", "SOLVED k=0.111923157587"},
        {"newton_cooling_constant", R"("T0":20,"Ta":90,"T1":40,"t1":5)",
         "SOLVED k=0.0672944473242"},
        {"newton_cooling_constant", R"("T0":90,"Ta":20,"T1":90,"t1":5)", strict},
        {"newton_cooling_constant", R"("T0":90,"Ta":20,"T1":20,"t1":5)", strict},
        {"newton_cooling_constant", R"("T0":20,"Ta":90,"T1":90,"t1":5)", strict},
        {"newton_cooling_constant", R"("T0":50,"Ta":50,"T1":50,"t1":5)", strict},
        {"newton_cooling_constant", R"("T0":90,"Ta":20,"T1":60,"t1":0)", strict},
    };
    run_cases(cases);
}

TEST(FirstOrder, MixingTank) {
    // Volume and flow must be strictly positive because they form the rate r/V, while a zero
    // inflow concentration and a zero starting amount are valid. Time is absent from the rule: t =
    // -1000 passes this check and is refused only because e^1000 overflows.
    constexpr const char* bad = "INVALID_INPUT needs V > 0, r > 0, c_in >= 0, A0 >= 0";
    // The limit is L = c_in V, here 0.2 * 100 = 20, and the amount is L + (A0 - L) e^(-r t / V).
    // From an empty tank after 10 that is 20 (1 - e^-0.5) = 7.869, and dividing by V gives the
    // concentration. Starting at A0 = 20 the amount must not move. In the short-time rows r t / V
    // is 5e-14 and 5e-302, and 20 minus a number that close to 20 would keep few digits or none.
    const Case cases[] = {
        {"mixing_tank", R"("V":100,"r":5,"c_in":0.2,"A0":0,"t":10)",
         "SOLVED A=7.86938680575 A_limit=20 concentration=0.0786938680575"},
        {"mixing_tank", R"("V":100,"r":5,"c_in":0,"A0":0,"t":10)",
         "SOLVED A=0 A_limit=0 concentration=0"},
        {"mixing_tank", R"("V":100,"r":5,"c_in":0.2,"A0":20,"t":7)",
         "SOLVED A=20 A_limit=20 concentration=0.2"},
        {"mixing_tank", R"("V":100,"r":5,"c_in":0.2,"A0":3,"t":0)",
         "SOLVED A=3 A_limit=20 concentration=0.03"},
        {"mixing_tank", R"("V":0,"r":5,"c_in":0.2,"A0":0,"t":10)", bad},
        {"mixing_tank", R"("V":-1,"r":5,"c_in":0.2,"A0":0,"t":10)", bad},
        {"mixing_tank", R"("V":100,"r":0,"c_in":0.2,"A0":0,"t":10)", bad},
        {"mixing_tank", R"("V":100,"r":5,"c_in":-0.1,"A0":0,"t":10)", bad},
        {"mixing_tank", R"("V":100,"r":5,"c_in":0.2,"A0":-1,"t":10)", bad},
        {"mixing_tank", R"("V":1,"r":1,"c_in":0.2,"A0":0,"t":-1000)", kExpOverflow},
        // Short times: (L - A0)(1 - e^(-r t / V)), not the difference of two amounts.
        {"mixing_tank", R"("V":100,"r":5,"c_in":0.2,"A0":0,"t":1e-12)",
         "SOLVED A=1e-12 A_limit=20.0 concentration=1e-14"},
        {"mixing_tank", R"("V":100,"r":5,"c_in":0.2,"A0":0,"t":1e-300)",
         "SOLVED A=1e-300 A_limit=20.0 concentration=1e-302"},
    };
    run_cases(cases);
}

TEST(FirstOrder, FallingBodies) {
    // Quadratic drag demands g > 0, v0 >= 0 and t >= 0, which linear drag does not. With v^2 in
    // the drag term the formula assumes downward motion throughout, and a zero c or g would leave
    // no positive, finite terminal velocity sqrt(m g / c).
    constexpr const char* quad_bad = "INVALID_INPUT needs m, c, g > 0, v0 >= 0 and t >= 0";
    // Only m and c are restricted for linear drag, since they form the rate c/m and the terminal
    // velocity m g / c. Rows below therefore expect answers for an upward start (v0 = -5) and for
    // g = 0, where the speed just decays: 10 e^-0.5 = 6.065.
    constexpr const char* lin_bad = "INVALID_INPUT needs m > 0 and c > 0";
    // Quadratic drag has the terminal velocity sqrt(80 * 9.81 / 0.25) = 56.03, and from rest v =
    // vt tanh(g t / vt) = 39.45 at t = 5. Starting at 100 the body slows down towards vt from
    // above, a case where atanh(v0/vt) has no real value, so it needs its own row. Linear drag has
    // vt = 2 * 9.81 / 0.5 = 39.24 and v = 39.24 (1 - e^-0.75) = 20.70 at t = 3. With m = g = 1e200
    // the terminal velocity itself would be 1e400, hence kNotFinite.
    const Case cases[] = {
        {"quadratic_drag_velocity", R"("m":80,"c":0.25,"g":9.81,"v0":0,"t":5)",
         "SOLVED v=39.4514324566 v_terminal=56.0285641437"},
        {"quadratic_drag_velocity", R"("m":80,"c":0.25,"g":9.81,"v0":100,"t":5)",
         "SOLVED v=61.793439644 v_terminal=56.0285641437"},
        {"quadratic_drag_velocity", R"("m":80,"c":0.25,"g":9.81,"v0":0,"t":0)",
         "SOLVED v=0 v_terminal=56.0285641437"},
        {"quadratic_drag_velocity", R"("m":80,"c":0.25,"g":9.81,"v0":0,"t":1000)",
         "SOLVED v=56.0285641437 v_terminal=56.0285641437"},
        {"quadratic_drag_velocity", R"("m":80,"c":0.25,"g":9.81,"v0":100,"t":1000)",
         "SOLVED v=56.0285641437 v_terminal=56.0285641437"},
        {"quadratic_drag_velocity", R"("m":80,"c":0,"g":9.81,"v0":0,"t":5)", quad_bad},
        {"quadratic_drag_velocity", R"("m":80,"c":0.25,"g":0,"v0":0,"t":5)", quad_bad},
        {"quadratic_drag_velocity", R"("m":80,"c":0.25,"g":9.81,"v0":-1,"t":5)", quad_bad},
        {"quadratic_drag_velocity", R"("m":80,"c":0.25,"g":9.81,"v0":0,"t":-5)", quad_bad},
        {"linear_drag_velocity", R"("m":2,"c":0.5,"g":9.81,"v0":0,"t":3)",
         "SOLVED v=20.7043364704 v_terminal=39.24"},
        {"linear_drag_velocity", R"("m":2,"c":0.5,"g":9.81,"v0":-5,"t":3)",
         "SOLVED v=18.3425037067 v_terminal=39.24"},
        {"linear_drag_velocity", R"("m":2,"c":0.5,"g":9.81,"v0":39.24,"t":5)",
         "SOLVED v=39.24 v_terminal=39.24"},
        {"linear_drag_velocity", R"("m":2,"c":0.5,"g":9.81,"v0":0,"t":0)",
         "SOLVED v=0.0 v_terminal=39.24"},
        {"linear_drag_velocity", R"("m":2,"c":0.5,"g":9.81,"v0":0,"t":10000)",
         "SOLVED v=39.24 v_terminal=39.24"},
        {"linear_drag_velocity", R"("m":2,"c":0.5,"g":0,"v0":10,"t":2)",
         "SOLVED v=6.06530659713 v_terminal=0.0"},
        {"linear_drag_velocity", R"("m":0,"c":0.5,"g":9.81,"v0":0,"t":3)", lin_bad},
        {"linear_drag_velocity", R"("m":-2,"c":0.5,"g":9.81,"v0":0,"t":3)", lin_bad},
        {"linear_drag_velocity", R"("m":2,"c":0,"g":9.81,"v0":0,"t":3)", lin_bad},
        {"linear_drag_velocity", R"("m":2,"c":-0.5,"g":9.81,"v0":0,"t":3)", lin_bad},
        {"linear_drag_velocity", R"("m":1,"c":1000,"g":9.81,"v0":0,"t":-1)", kExpOverflow},
        {"linear_drag_velocity", R"("m":1e200,"c":1,"g":1e200,"v0":0,"t":1)", kNotFinite},
        // At a tiny time the written sum vt + (v0 - vt) e^x cancels; the
        // velocity g t is kept to full precision.
        {"linear_drag_velocity", R"("m":2,"c":0.5,"g":9.81,"v0":0,"t":1e-12)",
         "SOLVED v=9.81e-12 v_terminal=39.24"},
    };
    run_cases(cases);
}

// ---- Population models -----------------------------------------------------------------------

TEST(FirstOrder, Logistic) {
    // P0 above K is deliberately not excluded. Such a population falls towards K going forward,
    // and only going far enough back makes it unbounded, which has its own message with the
    // blow-up time in it.
    constexpr const char* value_bad = "INVALID_INPUT needs P0 > 0, K > 0 and r > 0";
    // The upper bound on P0 is strict. At P0 = K/2 the population is at its inflection already,
    // and above that the inflection lies in the past, so P0 = 500 and P0 = 700 with K = 1000 are
    // both refused.
    constexpr const char* inflection_bad =
        "INVALID_INPUT needs r > 0, K > 0 and 0 < P0 < K/2 (the inflection lies ahead)";
    // The value is K / (1 + (K/P0 - 1) e^(-r t)): 1000 / (1 + 99 e^-4) = 355.46. With P0 = 2000
    // the bracket K/P0 - 1 is -0.5, so at t = -0.5 the denominator is 1 - 0.5 e^0.5 = 0.1756 and P
    // = 5693, while at t = -1 it has passed through zero. The inflection is at ln(K/P0 - 1) / r =
    // ln 99 / 0.5 = 9.19, at height K/2 = 500 and with the greatest rate r K / 4 = 125.
    const Case cases[] = {
        {"logistic_value", R"("P0":10,"r":0.5,"K":1000,"t":8)", "SOLVED P=355.460987137"},
        {"logistic_value", R"("P0":50,"r":0.2,"K":500,"t":10)", "SOLVED P=225.42653019"},
        {"logistic_value", R"("P0":10,"r":0.5,"K":1000,"t":0)", "SOLVED P=10"},
        {"logistic_value", R"("P0":1000,"r":0.5,"K":1000,"t":7)", "SOLVED P=1000"},
        {"logistic_value", R"("P0":10,"r":0.5,"K":1000,"t":5000)", "SOLVED P=1000"},
        // Far back in time e^(-r t) leaves the double range but P need not: about
        // P0 e^(r t) K/(K - P0), here 5.1e-434, below the range, and 4.97e-9.
        {"logistic_value", R"("P0":10,"r":0.5,"K":1000,"t":-2000)", "SOLVED P=0.0"},
        {"logistic_value", R"("P0":1e300,"r":1,"K":1e301,"t":-710)", "SOLVED P=4.97365136186e-9"},
        // Above the capacity, going back in time the solution is unbounded at
        // ln(1 - K/P0)/r = ln(1/2): no population exists at t = -1.
        {"logistic_value", R"("P0":2000,"r":1,"K":1000,"t":-1)",
         "INVALID_INPUT the solution is unbounded before t (going back from P0 > K it blows up "
         "at t = -0.693147)"},
        {"logistic_value", R"("P0":2000,"r":1,"K":1000,"t":-0.5)", "SOLVED P=5693.48449872"},
        {"logistic_value", R"("P0":10,"r":0.5,"K":-1000,"t":8)", value_bad},
        {"logistic_value", R"("P0":0,"r":0.5,"K":1000,"t":8)", value_bad},
        {"logistic_value", R"("P0":10,"r":0,"K":1000,"t":8)", value_bad},
        // K/P0 = 1e310 no longer overflows the check: P0 e^1000 is far above K.
        {"logistic_value", R"("P0":1e-300,"r":1,"K":1e10,"t":1000)", "SOLVED P=1e10"},
        {"logistic_inflection", R"("P0":10,"r":0.5,"K":1000)",
         "SOLVED t_inflection=9.19023970027 P_inflection=500 max_rate=125"},
        {"logistic_inflection", R"("P0":20,"r":0.3,"K":600)",
         "SOLVED t_inflection=11.2243194333 P_inflection=300 max_rate=45"},
        {"logistic_inflection", R"("P0":700,"r":0.5,"K":1000)", inflection_bad},
        {"logistic_inflection", R"("P0":500,"r":0.5,"K":1000)", inflection_bad},
        {"logistic_inflection", R"("P0":10,"r":0,"K":1000)", inflection_bad},
    };
    run_cases(cases);
}

TEST(FirstOrder, HarvestingAndGompertz) {
    // A zero harvest is valid and gives back the plain logistic equilibria 0 and K. Too large a
    // harvest is not covered by this text: it has its own message, which also quotes the critical
    // value.
    constexpr const char* harvest_bad = "INVALID_INPUT needs r > 0, K > 0 and H >= 0";
    // The rate r is left free here, in contrast to the logistic models. A zero r keeps y at y0 and
    // a negative r drives y away from K. The signs of y0 and K matter because ln(y0/K) is taken.
    constexpr const char* gompertz_bad = "INVALID_INPUT needs y0 > 0 and K > 0";
    // Harvest equilibria are K/2 (1 ± sqrt(1 - H/Hc)) with Hc = r K / 4. For H = 100 and Hc = 125
    // that is 500 ± 223.6. At H = Hc, as with r = 1 and K = 400, the two merge at 200 and both are
    // labelled semi-stable. Gompertz growth is K exp(ln(y0/K) e^(-r t)): -4.605 e^-1.5 = -1.0276
    // gives 357.88. Only the product r t enters, so r = -0.3 at t = 5 and r = 0.3 at t = -5 must
    // agree.
    const Case cases[] = {
        {"logistic_harvesting", R"("r":0.5,"K":1000,"H":100)",
         R"(SOLVED y_high=723.60679775 y_low=276.39320225 H_critical=125 stability_high="stable" stability_low="unstable")"},
        {"logistic_harvesting", R"("r":0.5,"K":1000,"H":200)",
         "INVALID_INPUT no equilibrium: the harvest exceeds the maximum sustainable yield rK/4 = "
         "125 (collapse)"},
        {"logistic_harvesting", R"("r":0.5,"K":1000,"H":0)",
         R"(SOLVED y_high=1000 y_low=0 H_critical=125 stability_high="stable" stability_low="unstable")"},
        {"logistic_harvesting", R"("r":1,"K":400,"H":100)",
         R"(SOLVED y_high=200 y_low=200 H_critical=100 stability_high="semi-stable" stability_low="semi-stable")"},
        {"logistic_harvesting", R"("r":0,"K":1000,"H":100)", harvest_bad},
        {"logistic_harvesting", R"("r":0.5,"K":0,"H":100)", harvest_bad},
        {"logistic_harvesting", R"("r":0.5,"K":1000,"H":-1)", harvest_bad},
        {"gompertz_growth", R"("y0":10,"r":0.3,"K":1000,"t":5)", "SOLVED y=357.881854966"},
        {"gompertz_growth", R"("y0":1000,"r":0.3,"K":1000,"t":5)", "SOLVED y=1000"},
        {"gompertz_growth", R"("y0":10,"r":0,"K":1000,"t":5)", "SOLVED y=10"},
        {"gompertz_growth", R"("y0":10,"r":0.3,"K":1000,"t":0)", "SOLVED y=10"},
        {"gompertz_growth", R"("y0":2000,"r":0.3,"K":1000,"t":5)", "SOLVED y=1167.26340774"},
        {"gompertz_growth", R"("y0":10,"r":-0.3,"K":1000,"t":5)", "SOLVED y=1.08798237337e-06"},
        {"gompertz_growth", R"("y0":10,"r":0.3,"K":1000,"t":-5)", "SOLVED y=1.08798237337e-06"},
        {"gompertz_growth", R"("y0":10,"r":0.3,"K":1000,"t":1000)", "SOLVED y=1000"},
        {"gompertz_growth", R"("y0":-10,"r":0.3,"K":1000,"t":5)", gompertz_bad},
        {"gompertz_growth", R"("y0":10,"r":0.3,"K":0,"t":5)", gompertz_bad},
        // ln(y0/K) e^1000 is -inf: the value underflows to 0 rather than overflowing.
        {"gompertz_growth", R"("y0":10,"r":1,"K":1000,"t":-1000)", "SOLVED y=0.0"},
        {"gompertz_growth", R"("y0":1e6,"r":-1,"K":1,"t":10)", kExpOverflow},
        // y0/K underflows alone; ln(y0/K) = -1381.55 does not (40-digit reference).
        {"gompertz_growth", R"("y0":1e-300,"r":1,"K":1e300,"t":1)", "SOLVED y=1.87212695852e+79"},
    };
    run_cases(cases);
}

// ---- Separable, nonlinear and linear equations
// ---------------------------------------------------

TEST(FirstOrder, SeparableAndBlowUp) {
    // A negative n is refused even where the formula could be evaluated, because t^n is then
    // unbounded at the starting time 0. Fractional n such as 1.5 is accepted, and the ban on
    // negative t keeps t^n real for it.
    constexpr const char* sep_bad = "INVALID_INPUT needs n >= 0 and t >= 0";
    // The separable equation y' = a t^n y has the solution y0 exp(a t^(n+1) / (n+1)), so a = 2, n
    // = 1, t = 1 gives 3e = 8.155. The equation y' = k y^2 has y0 / (1 - k y0 t) and blows up at 1
    // / (k y0). That time is expected in the answer only when k y0 > 0, so rows with k = 0, y0 = 0
    // or k = -1 list y alone. For k = y0 = 1e-160 the blow-up time would be 1e320, which no double
    // holds.
    const Case cases[] = {
        {"separable_power", R"("a":2,"n":1,"y0":3,"t":1)", "SOLVED y=8.15484548538"},
        {"separable_power", R"("a":2,"n":-1,"y0":3,"t":1)", sep_bad},
        {"separable_power", R"("a":2,"n":1,"y0":3,"t":-1)", sep_bad},
        {"separable_power", R"("a":2,"n":1.5,"y0":3,"t":0)", "SOLVED y=3"},
        {"separable_power", R"("a":2,"n":0,"y0":3,"t":1)", "SOLVED y=22.1671682968"},
        {"separable_power", R"("a":0,"n":2,"y0":3,"t":4)", "SOLVED y=3"},
        {"separable_power", R"("a":2,"n":1,"y0":0,"t":1)", "SOLVED y=0.0"},
        {"separable_power", R"("a":1000,"n":0,"y0":1,"t":1)", kExpOverflow},
        {"quadratic_ode_blowup", R"("k":1,"y0":0.5,"t":1)", "SOLVED y=1 blowup_time=2"},
        {"quadratic_ode_blowup", R"("k":1,"y0":0.5,"t":3)",
         "INVALID_INPUT the solution blows up at t = 2, before the requested time"},
        {"quadratic_ode_blowup", R"("k":1,"y0":0.5,"t":2)",
         "INVALID_INPUT the solution blows up at t = 2, at the requested time"},
        // At the blow-up time as typed (0.2 * 0.4 * 12.5 = 1), though the doubles put it
        // before; a little earlier, y = 0.4 / 8e-6.
        {"quadratic_ode_blowup", R"("k":0.2,"y0":0.4,"t":12.5)",
         "INVALID_INPUT the solution blows up at t = 12.5, at the requested time"},
        {"quadratic_ode_blowup", R"("k":0.2,"y0":0.4,"t":12.4999)",
         "SOLVED y=50000 blowup_time=12.5"},
        {"quadratic_ode_blowup", R"("k":3,"y0":1,"t":1)",
         "INVALID_INPUT the solution blows up at t = 0.333333, before the requested time"},
        {"quadratic_ode_blowup", R"("k":2,"y0":1,"t":0.25)", "SOLVED y=2 blowup_time=0.5"},
        {"quadratic_ode_blowup", R"("k":0,"y0":3,"t":1)", "SOLVED y=3"},
        {"quadratic_ode_blowup", R"("k":1,"y0":0,"t":1)", "SOLVED y=0"},
        {"quadratic_ode_blowup", R"("k":-1,"y0":1,"t":1)", "SOLVED y=0.5"},
        {"quadratic_ode_blowup", R"("k":1,"y0":0.5,"t":0)", "SOLVED y=0.5 blowup_time=2"},
        {"quadratic_ode_blowup", R"("k":1,"y0":0.5,"t":-1)", "INVALID_INPUT needs t >= 0"},
        {"quadratic_ode_blowup", R"("k":1e-160,"y0":1e-160,"t":1)", kNotFinite},
    };
    run_cases(cases);
}

TEST(FirstOrder, Bernoulli) {
    // The substitution v = y^(1-n) makes the equation linear, and each exclusion protects a step
    // of it. n = 1 would make v constant, p = 0 would divide by zero in q/p, and y0 <= 0 has no
    // real power for general n. Negative zero counts as zero for p.
    constexpr const char* bad = "INVALID_INPUT needs p != 0, n != 1, y0 > 0 and t >= 0";
    // Given when v = y^(1-n) is no longer positive at t, because y cannot be recovered from it.
    // For p = 2, q = 3, n = 3, y0 = 1 the value is v = 1.5 - 0.5 e^4, far below zero.
    constexpr const char* gone =
        "INVALID_INPUT the solution reaches zero or becomes unbounded before t";
    // With v0 = y0^(1-n), v = q/p + (v0 - q/p) e^(-(1-n) p t) and y = v^(1/(1-n)). For p = q = 1,
    // n = 2, y0 = 0.5, t = 1 this is v = 1 + e = 3.718 and y = 0.2689. For y0 = 2 it is v = 1 -
    // 0.5 e^t, still 0.1756 at t = 0.5, which gives y = 5.69, but negative at t = 1. The pair of
    // times brackets the blow-up at ln 2.
    const Case cases[] = {
        {"bernoulli_equation", R"("p":1,"q":1,"n":2,"y0":0.5,"t":1)", "SOLVED y=0.26894142137"},
        {"bernoulli_equation", R"("p":1,"q":1,"n":1,"y0":0.5,"t":1)", bad},
        {"bernoulli_equation", R"("p":0,"q":1,"n":2,"y0":0.5,"t":1)", bad},
        {"bernoulli_equation", R"("p":-0.0,"q":1,"n":2,"y0":0.5,"t":1)", bad},
        {"bernoulli_equation", R"("p":1,"q":1,"n":2,"y0":0,"t":1)", bad},
        {"bernoulli_equation", R"("p":1,"q":1,"n":2,"y0":-1,"t":1)", bad},
        {"bernoulli_equation", R"("p":1,"q":1,"n":2,"y0":0.5,"t":-1)", bad},
        {"bernoulli_equation", R"("p":1,"q":2,"n":0,"y0":0.5,"t":1)", "SOLVED y=1.44818083824"},
        {"bernoulli_equation", R"("p":1,"q":1,"n":0.5,"y0":4,"t":2)", "SOLVED y=1.87109416558"},
        {"bernoulli_equation", R"("p":1,"q":1,"n":2,"y0":2,"t":0.5)", "SOLVED y=5.69348449872"},
        {"bernoulli_equation", R"("p":1,"q":1,"n":2,"y0":2,"t":1)", gone},
        {"bernoulli_equation", R"("p":2,"q":3,"n":3,"y0":1,"t":1)", gone},
        {"bernoulli_equation", R"("p":-1,"q":1,"n":2,"y0":0.5,"t":1)", "SOLVED y=9.64894033491"},
        {"bernoulli_equation", R"("p":1,"q":-1,"n":2,"y0":0.5,"t":1)", "SOLVED y=0.139765422194"},
        {"bernoulli_equation", R"("p":1,"q":0,"n":0,"y0":1,"t":27)", "SOLVED y=1.87952881654e-12"},
        // e^-28: a small positive value is a solution value, not "reaching zero".
        {"bernoulli_equation", R"("p":1,"q":0,"n":0,"y0":1,"t":28)", "SOLVED y=6.91440010694e-13"},
        {"bernoulli_equation", R"("p":1,"q":1,"n":2,"y0":0.5,"t":0)", "SOLVED y=0.5"},
        {"bernoulli_equation", R"("p":-1000,"q":1,"n":0,"y0":1,"t":1)", kExpOverflow},
    };
    run_cases(cases);
}

TEST(FirstOrder, LinearConstantForcing) {
    // Without a there is no steady value b/a to report, so both zeros, 0 and -0.0, are refused and
    // the message gives the direct solution. A negative a is accepted; the solution then grows
    // instead of settling.
    constexpr const char* zero = "INVALID_INPUT a must not be 0 (then y = y0 + b t directly)";
    // The solution is b/a + (y0 - b/a) e^(-a t): 3 - 2 e^-2 = 2.729, with the steady value 3.
    // Starting on the steady value must stay there. In the last row b/a = 1e6 and y0 - b/a = -2e6
    // meet e^(-ln 2) = 0.5, so 1e6 - 1e6 leaves nothing but rounding error. Such a result is
    // refused with kCancel rather than reported as a number.
    const Case cases[] = {
        {"linear_first_order", R"("a":2,"b":6,"y0":1,"t":1)",
         "SOLVED y=2.72932943353 y_steady=3.0"},
        {"linear_first_order", R"("a":0.5,"b":3,"y0":0,"t":4)",
         "SOLVED y=5.18798830058 y_steady=6.0"},
        {"linear_first_order", R"("a":0,"b":6,"y0":1,"t":1)", zero},
        {"linear_first_order", R"("a":-0.0,"b":6,"y0":1,"t":1)", zero},
        {"linear_first_order", R"("a":2,"b":6,"y0":3,"t":1)", "SOLVED y=3.0 y_steady=3.0"},
        {"linear_first_order", R"("a":1,"b":0,"y0":1,"t":-1)",
         "SOLVED y=2.71828182846 y_steady=0.0"},
        {"linear_first_order", R"("a":-1,"b":0,"y0":0,"t":1)", "SOLVED y=0.0 y_steady=0.0"},
        {"linear_first_order", R"("a":-1000,"b":1,"y0":1,"t":1)", kExpOverflow},
        // y0 - b/a = -2e308 leaves the double range; y does not.
        {"linear_first_order", R"("a":1,"b":1e308,"y0":-1e308,"t":1)",
         "SOLVED y=2.64241117657e+307 y_steady=1e+308"},
        // Small a t: the written sum b/a + (y0 - b/a) e^(-a t) cancels; the
        // value comes from y0 + (y0 - b/a) expm1(-a t) to full precision.
        {"linear_first_order", R"("a":1e-5,"b":1,"y0":0,"t":1)",
         "SOLVED y=0.999995000017 y_steady=100000"},
        {"linear_first_order", R"("a":1e-4,"b":1,"y0":0,"t":1)",
         "SOLVED y=0.999950001667 y_steady=10000"},
        {"linear_first_order", R"("a":1,"b":1,"y0":0,"t":1e-14)", "SOLVED y=1e-14 y_steady=1.0"},
        // Both arrangements cancel: the true value is lost whichever is taken.
        {"linear_first_order", R"("a":1,"b":1e6,"y0":-1e6,"t":0.6931471805599453)", kCancel},
    };
    run_cases(cases);
}

// Checks the stored number itself instead of its expected text. The exact value 1 - e^(-1e-12) is
// 1e-12 - 5e-25, that is 9.999999999995e-13. Doubles just below 1 are about 1.1e-16 apart, so the
// plain subtraction would be wrong from about the fourth digit.
TEST(FirstOrder, LinearSmallTimeIsAccurate) {
    json::Value a = solve_json("linear_first_order", R"("a":1,"b":1,"y0":0,"t":1e-12)");
    // Stops the test on any other outcome, since the next line reads into the solved values and
    // would have nothing to read in a refusal. The whole answer is printed to show the reason.
    ASSERT_EQ(a.get("outcome").as_string(), "SOLVED") << json::write(a);
    // The values are an array of name and value pairs, so the first item is the pair for y and its
    // second element is the number.
    double y = *a.get("values").items()[0].items()[1].to_f64();
    // The tolerance is relative, 1e-11 of the expected value. An absolute tolerance of ordinary
    // size would accept even 0 for a number this small.
    EXPECT_NEAR(y, 9.999999999995e-13, 9.999999999995e-13 * 1e-11);
}

TEST(FirstOrder, LinearExponentialForcing) {
    // For y' + a y = b e^(c t) the solution is y0 e^(-a t) + b (e^(c t) - e^(-a t)) / (a + c), so
    // the first row is 2 (e - e^-2) / 1.5 = 3.444. At c = -a the fraction becomes t e^(-a t), and
    // 2 * 2 * e^-2 = 0.5413. The resonant flag follows exact equality, not closeness: c = -0.3
    // against a = 0.3 is resonant, c = -0.30000000000000004 is not, though y agrees to every digit
    // shown. Here a = 0 is valid, unlike for constant forcing: with c = 0 it gives 1 + 2 * 3 = 7.
    const Case cases[] = {
        {"linear_first_order_exponential_forcing", R"("a":1,"b":2,"c":0.5,"y0":0,"t":2)",
         "SOLVED y=3.44392872696 resonant=false"},
        {"linear_first_order_exponential_forcing", R"("a":0.5,"b":2,"c":-0.5,"y0":0,"t":2)",
         "SOLVED y=1.47151776469 resonant=true"},
        {"linear_first_order_exponential_forcing", R"("a":1,"b":2,"c":-1,"y0":0,"t":2)",
         "SOLVED y=0.541341132946 resonant=true"},
        // c = -0.1/0.3 is -1/3 = -a as typed: y = b t e^(-a t) = 3 / e.
        {"linear_first_order_exponential_forcing", R"("a":"1/3","b":1,"c":"-0.1/0.3","y0":0,"t":3)",
         "SOLVED y=1.10363832351 resonant=true"},
        // Near c = -a the forced part b (e^(c t) - e^(-a t)) / (a + c) is a divided
        // difference with a removable singularity: its value tends to b t e^(-a t).
        {"linear_first_order_exponential_forcing", R"("a":1,"b":2,"c":-0.99999,"y0":0,"t":2)",
         "SOLVED y=0.541346546394 resonant=false"},
        {"linear_first_order_exponential_forcing", R"("a":1,"b":2,"c":-0.999995,"y0":0,"t":2)",
         "SOLVED y=0.541343839661 resonant=false"},
        {"linear_first_order_exponential_forcing",
         R"("a":0.3,"b":2,"c":-0.30000000000000004,"y0":0,"t":2)",
         "SOLVED y=2.19524654438 resonant=false"},
        {"linear_first_order_exponential_forcing",
         R"("a":1,"b":2,"c":-1.0000000000000002,"y0":0,"t":2)",
         "SOLVED y=0.541341132946 resonant=false"},
        {"linear_first_order_exponential_forcing",
         R"("a":2.5,"b":2,"c":-2.5000000001,"y0":0,"t":2)",
         "SOLVED y=0.0269517879936 resonant=false"},
        {"linear_first_order_exponential_forcing", R"("a":1,"b":2,"c":-1.0000000001,"y0":3,"t":2)",
         "SOLVED y=0.947346982602 resonant=false"},
        {"linear_first_order_exponential_forcing", R"("a":1e-300,"b":1,"c":1e-300,"y0":0,"t":1)",
         "SOLVED y=1 resonant=false"},
        {"linear_first_order_exponential_forcing", R"("a":1,"b":-2,"c":-0.9999999,"y0":2,"t":1e-8)",
         "SOLVED y=1.99999996 resonant=false"},
        // e^1000 leaves the double range; 1e-300 (e^1000 - e^-1) / 1001 does not.
        {"linear_first_order_exponential_forcing", R"("a":1,"b":1e-300,"c":1000,"y0":0,"t":1)",
         "SOLVED y=1.96810301101e+131 resonant=false"},
        // a t = -2e310: no coefficient brings e^(-a t) back into the range.
        {"linear_first_order_exponential_forcing", R"("a":-2e300,"b":1,"c":1e300,"y0":0,"t":1e10)",
         kExpOverflow},
        // The data themselves cancel: y0 e^(-a t) = 5e5 against b (1 - e^(-a t)) = -5e5.
        {"linear_first_order_exponential_forcing",
         R"("a":1,"b":-1e6,"c":0,"y0":1e6,"t":0.6931471805599453)", kCancel},
        {"linear_first_order_exponential_forcing", R"("a":0.3,"b":2,"c":-0.3,"y0":0,"t":2)",
         "SOLVED y=2.19524654438 resonant=true"},
        {"linear_first_order_exponential_forcing", R"("a":0,"b":2,"c":0,"y0":1,"t":3)",
         "SOLVED y=7 resonant=true"},
        {"linear_first_order_exponential_forcing", R"("a":1,"b":0,"c":0.5,"y0":1,"t":1)",
         "SOLVED y=0.367879441171 resonant=false"},
        {"linear_first_order_exponential_forcing", R"("a":1,"b":2,"c":0.5,"y0":3,"t":0)",
         "SOLVED y=3 resonant=false"},
        {"linear_first_order_exponential_forcing", R"("a":1,"b":2,"c":-1,"y0":3,"t":0)",
         "SOLVED y=3 resonant=true"},
        {"linear_first_order_exponential_forcing", R"("a":1,"b":2,"c":0.5,"y0":0,"t":-1)",
         "SOLVED y=-2.815668225 resonant=false"},
        {"linear_first_order_exponential_forcing", R"("a":-1000,"b":2,"c":0.5,"y0":0,"t":1)",
         kExpOverflow},
        {"linear_first_order_exponential_forcing", R"("a":1,"b":2,"c":1000,"y0":0,"t":1)",
         kExpOverflow},
    };
    run_cases(cases);
}

// ---- Finiteness first, through the dispatcher with raw coerced inputs -------------------------

TEST(FirstOrder, NonFiniteInputsAreRefusedFirst) {
    // JSON has no notation for infinities or NaN, so these inputs cannot be sent as number
    // literals in a request. The test builds the input tables in C++ and calls the native solver
    // directly.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The key is a view, which is enough because the rows fill it from string literals that live
    // as long as the program.
    struct FiniteCase {
        std::string_view key;
        InputTable inputs;
    };
    // Several rows also break a rule of their own domain, and that is what tests the order of
    // checks. Examples are k = -1 for the draining tank, V = 0 for mixing, n = 1 for Bernoulli, a
    // = 0 for the linear equation, and an unexpected variable x in the slope field. The finiteness
    // message must win over each domain message. A NaN would otherwise slip through tests written
    // as x <= 0, since comparisons with NaN are false.
    const FiniteCase cases[] = {
        {"radiometric_age", {{"T", nan}, {"p", 0.5}}},
        {"exponential_growth_value", {{"y0", inf}, {"k", 0.1}, {"t", 1.0}}},
        {"half_life_decay", {{"N0", 1.0}, {"T", -inf}, {"t", 1.0}}},
        {"exponential_time_to_reach", {{"y0", 1.0}, {"y1", 2.0}, {"k", nan}}},
        {"doubling_time", {{"k", inf}}},
        {"exponential_from_two_points", {{"t1", 0.0}, {"y1", 1.0}, {"t2", nan}, {"y2", 2.0}}},
        {"torricelli_draining", {{"h0", inf}, {"k", -1.0}, {"t", 1.0}}},
        {"newton_cooling_time", {{"T0", 90.0}, {"Ta", 20.0}, {"k", 0.0}, {"T1", nan}}},
        {"newton_cooling_temperature", {{"T0", 90.0}, {"Ta", inf}, {"k", 0.1}, {"t", 1.0}}},
        {"newton_cooling_constant", {{"T0", 90.0}, {"Ta", 20.0}, {"T1", 60.0}, {"t1", inf}}},
        {"mixing_tank", {{"V", 0.0}, {"r", 5.0}, {"c_in", nan}, {"A0", 0.0}, {"t", 1.0}}},
        {"quadratic_drag_velocity",
         {{"m", 80.0}, {"c", 0.0}, {"g", 9.81}, {"v0", 0.0}, {"t", inf}}},
        {"linear_drag_velocity", {{"m", nan}, {"c", 0.5}, {"g", 9.81}, {"v0", 0.0}, {"t", 1.0}}},
        {"logistic_value", {{"P0", 10.0}, {"r", 0.5}, {"K", inf}, {"t", 1.0}}},
        {"logistic_inflection", {{"P0", 700.0}, {"r", nan}, {"K", 1000.0}}},
        {"logistic_harvesting", {{"r", 0.5}, {"K", 1000.0}, {"H", inf}}},
        {"gompertz_growth", {{"y0", -10.0}, {"r", 0.3}, {"K", 1000.0}, {"t", nan}}},
        {"slope_field", {{"f", std::string("t + x")}, {"t", inf}, {"y", 1.0}}},
        {"separable_power", {{"a", 2.0}, {"n", -1.0}, {"y0", nan}, {"t", 1.0}}},
        {"quadratic_ode_blowup", {{"k", 1.0}, {"y0", 0.5}, {"t", -inf}}},
        {"bernoulli_equation", {{"p", 1.0}, {"q", nan}, {"n", 1.0}, {"y0", 0.5}, {"t", 1.0}}},
        {"linear_first_order", {{"a", 0.0}, {"b", inf}, {"y0", 1.0}, {"t", 1.0}}},
        {"linear_first_order_exponential_forcing",
         {{"a", 1.0}, {"b", 2.0}, {"c", nan}, {"y0", 0.0}, {"t", 2.0}}},
    };
    for (const FiniteCase& c : cases) {
        // The loop runs one assertion for many capabilities, so the key is attached to any failure
        // to show which row caused it.
        SCOPED_TRACE(std::string(c.key));
        NativeSolveResult r = model_lib::native_solve(c.key, c.inputs);
        // The kind is asserted before the message is compared, so a solver that returned outputs
        // is reported as such and not as a text mismatch. A failed assertion also ends the loop,
        // leaving later rows unchecked.
        ASSERT_EQ(r.kind, NativeSolveResult::Kind::Message);
        // The bare message is compared, without the INVALID_INPUT word that the JSON tables carry,
        // because the result is read straight from the solver.
        EXPECT_EQ(r.message, "every input must be a finite number");
    }
}

TEST(FirstOrder, EverySolveChecksToAZeroResidual) {
    struct ResidualCase {
        std::string_view key;
        InputTable inputs;
    };
    // The inputs repeat rows solved in the tests above, so the expected answers are pinned there
    // and only the residual is at stake here. The selection covers plain exponentials, a fit, a
    // linear equation and a pair of equilibria.
    const ResidualCase cases[] = {
        {"radiometric_age", {{"T", 5730.0}, {"p", 0.25}}},
        {"exponential_growth_value", {{"y0", 100.0}, {"k", 0.03}, {"t", 10.0}}},
        {"half_life_decay", {{"N0", 80.0}, {"T", 3.0}, {"t", 9.0}}},
        {"doubling_time", {{"k", 0.07}}},
        {"exponential_from_two_points", {{"t1", 2.0}, {"y1", 100.0}, {"t2", 5.0}, {"y2", 300.0}}},
        {"linear_first_order", {{"a", 2.0}, {"b", 6.0}, {"y0", 1.0}, {"t", 1.0}}},
        {"logistic_harvesting", {{"r", 0.5}, {"K", 1000.0}, {"H", 100.0}}},
    };
    for (const ResidualCase& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        NativeSolveResult r = model_lib::native_solve(c.key, c.inputs);
        // The residual is looked at only for a result that carries outputs; a refusal fails here
        // first.
        ASSERT_EQ(r.kind, NativeSolveResult::Kind::Outputs);
        // Exact equality is intended, with no tolerance: a residual that is merely small counts as
        // a failure.
        EXPECT_EQ(r.residual, 0.0);
    }
}

// ---- Procedures that read expressions ---------------------------------------------------------

TEST(FirstOrder, SlopeField) {
    // The raw strings use the delimiter j because an expression such as log(y) is followed by a
    // quote, and that pair of characters would end a plain raw string early. The angle is
    // atan(slope) in degrees: slope 3 gives 71.565, and slope 1e12 falls about 5.7e-11 short of
    // 90, so it must not be rounded up to 90. The refusals differ by cause: 1e310 is not finite,
    // log(-2) is undefined, and x is not a variable of the field.
    const Case cases[] = {
        {"slope_field", R"j("f":"t + y","t":1,"y":2)j", "SOLVED slope=3 angle_deg=71.5650511771"},
        {"slope_field", R"j("f":"t*y - 1","t":2,"y":0.5)j", "SOLVED slope=0 angle_deg=0"},
        {"slope_field", R"j("f":"-t","t":1,"y":0)j", "SOLVED slope=-1 angle_deg=-45"},
        {"slope_field", R"j("f":"1e300*y","t":0,"y":1e10)j",
         "INVALID_INPUT the expression is not finite there"},
        {"slope_field", R"j("f":"1e12*t","t":1,"y":0)j",
         "SOLVED slope=1e12 angle_deg=89.9999999999"},
        {"slope_field", R"j("f":"log(y)","t":1,"y":-2)j",
         "INVALID_INPUT the expression is not defined there (ValueError)"},
        {"slope_field", R"j("f":"t + x","t":1,"y":2)j", "INVALID_INPUT unexpected variable x"},
    };
    run_cases(cases);
}

TEST(FirstOrder, AutonomousEquilibria) {
    // Constants have degree 0 and are refused, including 0, for which every y would be an
    // equilibrium. The upper limit applies to the degree however it is written, as a power or as a
    // product of nine factors.
    constexpr const char* degree = "INVALID_INPUT polynomials of degree 1 to 8 are supported";
    // Kept apart from the message for sin(y), which is not a polynomial at all. Here the shape is
    // right, but pi or sqrt(2) as a coefficient has no exact rational value. Irrational roots are
    // no obstacle: y^2 - 2 has rational coefficients and is solved.
    constexpr const char* irrational =
        "INVALID_INPUT f(y) must be a polynomial in y with rational (decimal) coefficients";
    // Stability is read from the sign of f on both sides of a root: plus to minus is stable, minus
    // to plus unstable, no change semi-stable. For y(1 - y) the sign goes minus, plus, minus, so 0
    // is unstable and 1 stable. y^3 shows why the slope is not enough: it is zero at 0, yet the
    // sign changes and the root is unstable. Roots are listed in ascending order, a repeated root
    // once, and a polynomial without real roots is a solved case with empty lists.
    const Case cases[] = {
        {"autonomous_equilibria", R"j("f":"y*(1 - y)")j",
         R"(SOLVED equilibria=[0.0,1.0] stability=["unstable","stable"] count=2)"},
        {"autonomous_equilibria", R"j("f":"y**3 - y")j",
         R"(SOLVED equilibria=[-1.0,0.0,1.0] stability=["unstable","stable","unstable"] count=3)"},
        {"autonomous_equilibria", R"j("f":"-y")j",
         R"(SOLVED equilibria=[0.0] stability=["stable"] count=1)"},
        {"autonomous_equilibria", R"j("f":"y**2")j",
         R"(SOLVED equilibria=[0.0] stability=["semi-stable"] count=1)"},
        {"autonomous_equilibria", R"j("f":"(y - 1)**2*(y + 1)")j",
         R"(SOLVED equilibria=[-1.0,1.0] stability=["unstable","semi-stable"] count=2)"},
        {"autonomous_equilibria", R"j("f":"y**3")j",
         R"(SOLVED equilibria=[0.0] stability=["unstable"] count=1)"},
        {"autonomous_equilibria", R"j("f":"y**2 - 2")j",
         R"(SOLVED equilibria=[-1.41421356237,1.41421356237] stability=["stable","unstable"] count=2)"},
        {"autonomous_equilibria", R"j("f":"3*y - 1")j",
         R"(SOLVED equilibria=[0.333333333333] stability=["unstable"] count=1)"},
        {"autonomous_equilibria", R"j("f":"y**2 + 1")j",
         "SOLVED equilibria=[] stability=[] count=0"},
        {"autonomous_equilibria", R"j("f":"5")j", degree},
        {"autonomous_equilibria", R"j("f":"0")j", degree},
        {"autonomous_equilibria", R"j("f":"y*y*y*y*y*y*y*y*y")j", degree},
        // A power beyond 8 is a degree beyond the range, said as such.
        {"autonomous_equilibria", R"j("f":"y^9 - y")j", degree},
        {"autonomous_equilibria", R"j("f":"y**12")j", degree},
        {"autonomous_equilibria", R"j("f":"(y + 1)^9")j", degree},
        // Exponents the reader refuses in a polynomial of a degree within the
        // range, or that make no polynomial: the reader's own refusal says
        // what it reads, not a degree the text does not have.
        {"autonomous_equilibria", R"j("f":"2^9 y - 1")j",
         "INVALID_INPUT cannot read the expression '2^9 y - 1': only small rational exponents "
         "are allowed"},
        {"autonomous_equilibria", R"j("f":"y^2 - 2^(-10)")j",
         "INVALID_INPUT cannot read the expression 'y^2 - 2^(-10)': only small rational "
         "exponents are allowed"},
        {"autonomous_equilibria", R"j("f":"y^pi")j",
         "INVALID_INPUT cannot read the expression 'y^pi': only small rational exponents are "
         "allowed"},
        {"autonomous_equilibria", R"j("f":"y^9.5")j",
         "INVALID_INPUT cannot read the expression 'y^9.5': only small rational exponents are "
         "allowed"},
        {"autonomous_equilibria", R"j("f":"sin(y)")j",
         "INVALID_INPUT f(y) must be a polynomial in y for this capability"},
        // Two distinct roots 2^-60 apart whose floating-point values coincide:
        // refused, not merged into one "semi-stable" equilibrium.
        {"autonomous_equilibria", R"j("f":"(y**2 - 2)*(y**2 - 2 - 1/1152921504606846976)")j",
         "INVALID_INPUT two equilibria are too close to separate"},
        // Stability from the sign change, whatever the size of the roots:
        // beyond 2^53 no rounded sample point lies between them.
        {"autonomous_equilibria", R"j("f":"y^2-1e300")j",
         R"(SOLVED equilibria=[-1e150,1e150] stability=["stable","unstable"] count=2)"},
        {"autonomous_equilibria", R"j("f":"y - 1e300")j",
         R"(SOLVED equilibria=[1e300] stability=["unstable"] count=1)"},
        {"autonomous_equilibria", R"j("f":"1e-300*y - 1")j",
         R"(SOLVED equilibria=[1e300] stability=["unstable"] count=1)"},
        // Every reported root is one: the small root is -5/1e300 to the last
        // digit, not a value where f is about -1e239.
        {"autonomous_equilibria", R"j("f":"1e300*y+5+y^2")j",
         R"(SOLVED equilibria=[-1e300,-5e-300] stability=["stable","unstable"] count=2)"},
        // Roots spread over 600 orders of magnitude, answered at once.
        {"autonomous_equilibria", R"j("f":"(y-1e-300)*(y-1e300)*(y-1/3)*(y-2)*(y-3)*(y-5)")j",
         R"(SOLVED equilibria=[1e-300,0.333333333333,2.0,3.0,5.0,1e300] )"
         R"(stability=["stable","unstable","stable","unstable","stable","unstable"] count=6)"},
        {"autonomous_equilibria",
         R"j("f":"(y-1e-300)*(y+1e-300)*(y-1e300)*(y+1e300)*(y-1e-150)*(y-1e150)*(y-1/3)*(y-7)")j",
         R"(SOLVED equilibria=[-1e300,-1e-300,1e-300,1e-150,0.333333333333,7.0,1e150,1e300] )"
         R"(stability=["stable","unstable","stable","unstable","stable","unstable","stable",)"
         R"("unstable"] count=8)"},
        {"autonomous_equilibria", R"j("f":"y+pi")j", irrational},
        {"autonomous_equilibria", R"j("f":"y^2 - pi")j", irrational},
        {"autonomous_equilibria", R"j("f":"sqrt(2)*y - 1")j", irrational},
        {"autonomous_equilibria", R"j("f":"y^2-2")j",
         R"(SOLVED equilibria=[-1.41421356237,1.41421356237] stability=["stable","unstable"] )"
         R"(count=2)"},
    };
    run_cases(cases);
}

}  // namespace VN_FILE_ID
}  // namespace
