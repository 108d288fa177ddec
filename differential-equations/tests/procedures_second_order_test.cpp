// The second-order procedures driven end to end: a JSON request through the
// registered model's engine, the answer read back as JSON. Expected numbers
// are the worked values of the capabilities or independent computations
// (closed forms evaluated in double precision and rounded to 12 digits).
#include "procedures/procedures_second_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "base/json.h"
#include "capability/engine.h"
#include "capability/lib.h"
#include "model/lib.h"
#include "procedures/procedures_table.h"
#include "procedures_test_util.h"
#include "runtime/py_error.h"

namespace {
namespace VN_FILE_ID {

using proctest::Case;
using proctest::F;
using proctest::kCancel;
using proctest::run_cases;
using proctest::solve_json;

// Numbers agree to within the last of their 12 significant digits (a closed
// form evaluated another way may round the twelfth digit the other way).
constexpr double kLastDigit = 2e-12;

// The leading space separates this field from the one before it, since the string is appended
// directly after the damping text.
constexpr const char* kSumForm = " solution_form=\"y = C1 e^(r1 t) + C2 e^(r2 t)\"";
// Carries its own quotation marks, because it is placed straight after "damping=" as a JSON
// string.
constexpr const char* kNotDamped =
    "\"not a damped oscillator (needs a, c of one sign and b of that sign or 0)\"";

// ---- Homogeneous equations -------------------------------------------------------------

TEST(SecondOrder, CharacteristicRoots) {
    constexpr const char* distinct = "roots_type=\"two distinct real roots\"";
    // Real roots are listed with the smaller first. Here b^2 - 4ac = 9 - 8 = 1 and the roots are
    // (-3 - 1)/2 = -2 and (-3 + 1)/2 = -1. Two rows share this answer, since negating a, b and c
    // together changes neither the roots nor the discriminant.
    const std::string over =
        std::string("SOLVED r1=-2.0 r2=-1.0 discriminant=1.0 ") + distinct +
        " damping=\"overdamped\" solution_form=\"y = C1 e^(r1 t) + C2 e^(r2 t)\"";
    // With b = -3 against a = 1 the roots 1 and 2 are positive and solutions grow, so no damping
    // word applies.
    const std::string not_damped_1 = std::string("SOLVED r1=1.0 r2=2.0 discriminant=1.0 ") +
                                     distinct + " damping=" + kNotDamped + kSumForm;
    // Here c = -4 has the sign opposite to a, so one root is positive although b is 0.
    const std::string not_damped_2 = std::string("SOLVED r1=-2.0 r2=2.0 discriminant=16.0 ") +
                                     distinct + " damping=" + kNotDamped + kSumForm;
    constexpr const char* complex_form =
        "solution_form=\"y = e^(alpha t) (C1 cos(beta t) + C2 sin(beta t)), alpha = Re r1, beta = "
        "Im r1\"";
    // Complex roots are objects with re and im, and the one with the positive imaginary part is
    // r1. For 1, 2, 5 the discriminant is 4 - 20 = -16 and the roots are -1 +- 4i/2.
    const std::string underdamped =
        std::string(
            "SOLVED r1={\"re\":-1.0,\"im\":2.0} r2={\"re\":-1.0,\"im\":-2.0} "
            "discriminant=-16.0 roots_type=\"complex conjugate roots\" "
            "damping=\"underdamped\" ") +
        complex_form;
    // With b = 0 the real parts vanish and the word changes from underdamped to undamped;
    // sqrt(36)/2 gives the frequency 3.
    const std::string undamped =
        std::string(
            "SOLVED r1={\"re\":0.0,\"im\":3.0} r2={\"re\":0.0,\"im\":-3.0} "
            "discriminant=-36.0 roots_type=\"complex conjugate roots\" "
            "damping=\"undamped\" ") +
        complex_form;
    constexpr const char* critical =
        "roots_type=\"one repeated real root\" damping=\"critically damped\" "
        "solution_form=\"y = (C1 + C2 t) e^(r t)\"";
    // Shared by 1, 2, 1 and 0.1, 0.2, 0.1. The double nearest 0.2 is exactly twice the one nearest
    // 0.1, so b^2 = 4ac holds for the stored values and the repeated root must be recognised.
    const std::string crit1 = std::string("SOLVED r1=-1.0 r2=-1.0 discriminant=0.0 ") + critical;
    // The roots are about 0.577 in size, but their sum is -0.000333, so some three digits cancel
    // in it. A check relative to -b/a would magnify the rounding of the roots by that factor.
    const std::string cancelling_sum =
        std::string("SOLVED r1=-0.577516959913 r2=0.577183626579 discriminant=12.000001 ") +
        distinct + " damping=" + kNotDamped + kSumForm;
    // The discriminant is printed as 0.0, yet the type is complex: the case has to be chosen from
    // the true sign, not from the rounded value. Dividing the equation by 1e-200 gives r^2 + r + 1
    // = 0, with roots -1/2 +- i sqrt(3)/2.
    const std::string tiny_complex =
        std::string(
            "SOLVED r1={\"re\":-0.5,\"im\":0.866025403784} "
            "r2={\"re\":-0.5,\"im\":-0.866025403784} discriminant=0.0 "
            "roots_type=\"complex conjugate roots\" damping=\"underdamped\" ") +
        complex_form;
    // Each row holds the procedure key, the inputs as the body of a JSON object, and the expected
    // outcome with its values in order. A negative zero for a is refused like a plain zero.
    const Case cases[] = {
        {"characteristic_roots", R"("a":1,"b":3,"c":2)", over},
        {"characteristic_roots", R"("a":-1,"b":-3,"c":-2)", over},
        {"characteristic_roots", R"("a":1,"b":2,"c":5)", underdamped},
        {"characteristic_roots", R"("a":1,"b":0,"c":9)", undamped},
        {"characteristic_roots", R"("a":1,"b":2,"c":1)", crit1},
        // Exactly zero on the values of the doubles, not in double arithmetic.
        {"characteristic_roots", R"("a":0.1,"b":0.2,"c":0.1)", crit1},
        {"characteristic_roots", R"("a":1,"b":-3,"c":2)", not_damped_1},
        {"characteristic_roots", R"("a":1,"b":0,"c":-4)", not_damped_2},
        {"characteristic_roots", R"("a":0,"b":2,"c":5)",
         "INVALID_INPUT a must not be 0 (the equation would be first order)"},
        {"characteristic_roots", R"("a":-0.0,"b":2,"c":5)",
         "INVALID_INPUT a must not be 0 (the equation would be first order)"},
        // The self-check measures Vieta's sum against the roots' own size, not
        // against -b/a, which their cancellation leaves with few digits.
        {"characteristic_roots", R"("a":3,"b":0.001,"c":-1)", cancelling_sum},
        // b^2 - 4ac = -3e-400 is below the doubles, its square root is not.
        {"characteristic_roots", R"("a":1e-200,"b":1e-200,"c":1e-200)", tiny_complex},
    };
    run_cases(cases, kLastDigit);
}

TEST(SecondOrder, RunnersReproduceExactly) {
    // The own check of the roots and the recomputation of the others agree
    // to the last bit on these inputs.
    auto row = [](std::string_view key) -> const procedures::ProcedureRow& {
        return *procedures::find_row(procedures::procedure_table(), key);
    };
    const procedures::ProcedureRow& roots = row("characteristic_roots");
    struct Roots {
        double a, b, c;
    };
    // One triple each for two real roots, a complex pair and a purely imaginary pair.
    for (Roots r : {Roots{1, 3, 2}, Roots{1, 2, 5}, Roots{1, 0, 9}}) {
        // The sums 6, 8 and 10 differ, so the trace tells which triple failed.
        SCOPED_TRACE(r.a + r.b + r.c);
        // The table must hold the same numbers as the compute call below, because the runner
        // checks the result against these inputs.
        engine::InputTable in{{"a", r.a}, {"b", r.b}, {"c", r.c}};
        auto out =
            roots.runner(roots, procedures::characteristic_roots(F(r.a), F(r.b), F(r.c)), in);
        ASSERT_EQ(out.kind, engine::NativeSolveResult::Kind::Outputs);
        // Exact equality is intended. The tolerance of run_cases would hide a difference in the
        // last bits between the result and its check.
        EXPECT_EQ(out.residual, 0.0);
        // The six outputs are r1, r2, discriminant, roots_type, damping and solution_form.
        EXPECT_EQ(out.outputs.size(), 6u);
    }
    engine::InputTable in{{"m", 2.0}, {"c", 1.0}, {"k", 8.0}};
    const procedures::ProcedureRow& damped = row("damped_oscillator_parameters");
    auto out =
        damped.runner(damped, procedures::damped_oscillator_parameters(F(2), F(1), F(8)), in);
    ASSERT_EQ(out.kind, engine::NativeSolveResult::Kind::Outputs);
    EXPECT_EQ(out.residual, 0.0);
    // Five outputs appear because this oscillator is underdamped, 4mk - c^2 = 64 - 1 = 63.
    // Critically damped and overdamped ones have no omega_d and period_d.
    EXPECT_EQ(out.outputs.size(), 5u);
}

TEST(SecondOrder, HomogeneousIvp) {
    // With y0 = 1 and v0 = 0 the closed forms at t = 1 are 2e^-1 - e^-2 = 0.6004 for the roots -1
    // and -2, cos 2 = -0.4161 without damping, and (1 + t)e^-t = 2/e = 0.7358 for the repeated
    // root. In the last row one root is close to 3000, and e^3000 is far beyond the doubles, which
    // must end in a message and not in infinity.
    const Case cases[] = {
        {"second_order_homogeneous_ivp", R"("a":1,"b":3,"c":2,"y0":1,"v0":0,"t":1)",
         R"(SOLVED y=0.600423599106 damping="overdamped")"},
        {"second_order_homogeneous_ivp", R"("a":1,"b":0,"c":4,"y0":1,"v0":0,"t":1)",
         R"(SOLVED y=-0.416146836547 damping="undamped")"},
        {"second_order_homogeneous_ivp", R"("a":1,"b":2,"c":1,"y0":1,"v0":0,"t":1)",
         R"(SOLVED y=0.735758882343 damping="critically damped")"},
        {"second_order_homogeneous_ivp", R"("a":0,"b":3,"c":2,"y0":1,"v0":0,"t":1)",
         "INVALID_INPUT a must not be 0"},
        {"second_order_homogeneous_ivp", R"("a":1,"b":-3000,"c":2,"y0":1,"v0":0,"t":1)",
         "INVALID_INPUT the result overflows (exponent too large)"},
    };
    run_cases(cases, kLastDigit);
}

// ---- Free oscillations -------------------------------------------------------------------

TEST(SecondOrder, DampedOscillatorParameters) {
    // The damping c may be 0, whereas m and k may not.
    constexpr const char* bad = "INVALID_INPUT needs m > 0, c >= 0, k > 0";
    // In the first row omega0 = sqrt(8/2) = 2, zeta = 1 / (2 sqrt(16)) = 0.125, omega_d = 2 sqrt(1
    // - 1/64) = 1.9843 and the period is 2 pi / omega_d = 3.1664. From zeta = 1 on there is no
    // oscillation, so the last two outputs are absent. In the nearly critical row, omega_d =
    // sqrt(3.8489e-15) / 2 = 3.102e-8, and ordinary rounding of zeta to 12 digits would print 1.0
    // beside the word underdamped.
    const Case cases[] = {
        {"damped_oscillator_parameters", R"("m":2,"c":1,"k":8)",
         R"(SOLVED omega0=2.0 zeta=0.125 damping="underdamped" omega_d=1.9843134833 period_d=3.1664277646)"},
        {"damped_oscillator_parameters", R"("m":1,"c":0,"k":4)",
         R"(SOLVED omega0=2.0 zeta=0.0 damping="undamped" omega_d=2.0 period_d=3.14159265359)"},
        {"damped_oscillator_parameters", R"("m":1,"c":4,"k":4)",
         R"(SOLVED omega0=2.0 zeta=1.0 damping="critically damped")"},
        {"damped_oscillator_parameters", R"("m":1,"c":5,"k":4)",
         R"(SOLVED omega0=2.0 zeta=1.25 damping="overdamped")"},
        // Underdamped on the typed values while 4mk - c^2 is 0.0 in doubles: the damped
        // frequency is the small exact one (4mk - c^2 = 3.848910860191711e-15), not a
        // division by zero, and zeta (1 - 5.3e-17) is shown below 1.
        {"damped_oscillator_parameters", R"("m":1,"c":6.028522488112017,"k":9.085770847418077)",
         R"(SOLVED omega0=3.01426124406 zeta=0.999999999999 damping="underdamped" omega_d=3.10197955352e-08 period_d=202554052.945)"},
        {"damped_oscillator_parameters", R"("m":0,"c":1,"k":8)", bad},
        {"damped_oscillator_parameters", R"("m":2,"c":-1,"k":8)", bad},
        {"damped_oscillator_parameters", R"("m":2,"c":1,"k":0)", bad},
    };
    run_cases(cases, kLastDigit);
}

TEST(SecondOrder, SimpleHarmonicMotion) {
    // The first row starts at rest, so x = 0.1 cos(4) = -0.0654 with omega = sqrt(8/0.5) = 4. The
    // second has amplitude sqrt(3^2 + (8/2)^2) = 5, where v0 enters divided by omega; at t = 0 the
    // position must be x0 itself.
    const Case cases[] = {
        {"simple_harmonic_motion", R"("m":0.5,"k":8,"x0":0.1,"v0":0,"t":1)",
         "SOLVED x=-0.0653643620864 amplitude=0.1 omega=4.0 period=1.57079632679"},
        {"simple_harmonic_motion", R"("m":1,"k":4,"x0":3,"v0":8,"t":0)",
         "SOLVED x=3.0 amplitude=5.0 omega=2.0 period=3.14159265359"},
        {"simple_harmonic_motion", R"("m":1,"k":-1,"x0":3,"v0":8,"t":0)",
         "INVALID_INPUT needs m > 0 and k > 0"},
        {"simple_harmonic_motion", R"("m":0,"k":4,"x0":3,"v0":8,"t":0)",
         "INVALID_INPUT needs m > 0 and k > 0"},
    };
    run_cases(cases, kLastDigit);
}

// ---- Forced oscillations and resonance ---------------------------------------------------

TEST(SecondOrder, ForcedOscillator) {
    constexpr const char* bad = "INVALID_INPUT needs a != 0 and w > 0";
    // At exact resonance, c = a w^2 with b = 0, the answer from rest is F0 t sin(w t) / (2 a w): 3
    // sin(6) / 4 = -0.20956. Doubling a and c halves it, and y0 = 1 adds cos(6) = 0.96017. The
    // flag needs b to be zero, of either sign, and c within a narrow tolerance: an offset of 1e-13
    // from 4 still counts as resonant, one of 1e-9 does not. The value must pass smoothly across
    // that border.
    const Case cases[] = {
        {"forced_oscillator_ivp", R"("a":1,"b":0,"c":4,"F0":1,"w":2,"y0":0,"v0":0,"t":3)",
         "SOLVED y=-0.209561623649 resonant=true"},
        {"forced_oscillator_ivp", R"("a":1,"b":-0.0,"c":4,"F0":1,"w":2,"y0":0,"v0":0,"t":3)",
         "SOLVED y=-0.209561623649 resonant=true"},
        {"forced_oscillator_ivp", R"("a":1,"b":2,"c":5,"F0":3,"w":2,"y0":0,"v0":0,"t":1)",
         "SOLVED y=0.329793794974 resonant=false"},
        {"forced_oscillator_ivp", R"("a":2,"b":0,"c":8,"F0":1,"w":2,"y0":0,"v0":0,"t":3)",
         "SOLVED y=-0.104780811825 resonant=true"},
        {"forced_oscillator_ivp", R"("a":1,"b":0,"c":4,"F0":1,"w":2,"y0":1,"v0":0,"t":3)",
         "SOLVED y=0.750608663001 resonant=true"},
        // The resonance tolerance: within it, just outside it, and far enough
        // outside; near it the answer is the smooth limit, not a refusal.
        {"forced_oscillator_ivp",
         R"("a":1,"b":0,"c":4.0000000000001,"F0":1,"w":2,"y0":0,"v0":0,"t":3)",
         "SOLVED y=-0.209561623649 resonant=true"},
        {"forced_oscillator_ivp", R"("a":1,"b":0,"c":4.00001,"F0":1,"w":2,"y0":0,"v0":0,"t":3)",
         "SOLVED y=-0.209558792196 resonant=false"},
        {"forced_oscillator_ivp", R"("a":1,"b":0,"c":4.0001,"F0":1,"w":2,"y0":0,"v0":0,"t":3)",
         "SOLVED y=-0.209533309257 resonant=false"},
        {"forced_oscillator_ivp", R"("a":1,"b":0,"c":4.000000001,"F0":1,"w":2,"y0":0,"v0":0,"t":3)",
         "SOLVED y=-0.209561623366 resonant=false"},
        // Damped by 1e-12 at w = w0: the complex amplitude is 5e11, the answer t sin(2t)/4.
        {"forced_oscillator_ivp", R"("a":1,"b":1e-12,"c":4,"F0":1,"w":2,"y0":0,"v0":0,"t":3)",
         "SOLVED y=-0.209561623649 resonant=false"},
        {"forced_oscillator_ivp", R"("a":0,"b":0,"c":4,"F0":1,"w":2,"y0":0,"v0":0,"t":3)", bad},
        {"forced_oscillator_ivp", R"("a":1,"b":0,"c":4,"F0":1,"w":0,"y0":0,"v0":0,"t":3)", bad},
        {"forced_oscillator_ivp", R"("a":1,"b":0,"c":4,"F0":1,"w":-2,"y0":0,"v0":0,"t":3)", bad},
    };
    run_cases(cases, kLastDigit);
}

TEST(SecondOrder, UndampedResonance) {
    // The solution is F0 t sin(omega0 t) / (2 m omega0), here 2 * 3 * sin(6) / 4 = -0.4191. The
    // envelope uses the modulus of F0 but keeps the sign of t: F0 = -2 flips y and leaves 1.5,
    // while t = -3 leaves y, the product of two odd factors, and turns the envelope into -1.5.
    const Case cases[] = {
        {"undamped_resonance", R"("m":1,"k":4,"F0":2,"t":3)",
         "SOLVED y=-0.419123247298 envelope=1.5 omega0=2.0"},
        {"undamped_resonance", R"("m":1,"k":4,"F0":-2,"t":3)",
         "SOLVED y=0.419123247298 envelope=1.5 omega0=2.0"},
        {"undamped_resonance", R"("m":1,"k":4,"F0":2,"t":-3)",
         "SOLVED y=-0.419123247298 envelope=-1.5 omega0=2.0"},
        {"undamped_resonance", R"("m":1,"k":-4,"F0":2,"t":3)",
         "INVALID_INPUT needs m > 0 and k > 0"},
        {"undamped_resonance", R"("m":0,"k":4,"F0":2,"t":3)",
         "INVALID_INPUT needs m > 0 and k > 0"},
    };
    run_cases(cases, kLastDigit);
}

TEST(SecondOrder, SteadyStateAndPracticalResonance) {
    // Unlike the forced initial value problem, a steady state needs real damping, so b = 0 is
    // refused here.
    constexpr const char* bad = "INVALID_INPUT needs a, b, c > 0 (damped oscillator) and w > 0";
    // In the first row c - a w^2 = 1.75 and b w = 0.75, with modulus 1.9039: the gain is 1 /
    // 1.9039, the amplitude 2 / 1.9039 and the lag atan(0.75 / 1.75). The sign of F0 does not
    // matter, and F0 = 0 still has a lag and a gain. At w = 2 the real part is 0 and the lag is
    // pi/2. A practical peak needs k/m > c^2 / (2 m^2): 4 - 0.08 gives omega_r = 1.9799, while 2 -
    // 2 = 0 already counts as no peak and the maximum is F0 / k = 1 at frequency 0.
    const Case cases[] = {
        {"steady_state_amplitude", R"("a":1,"b":0.5,"c":4,"F0":2,"w":1.5)",
         "SOLVED amplitude=1.05045146288 phase_lag=0.404891786285 gain=0.525225731439"},
        {"steady_state_amplitude", R"("a":1,"b":0.5,"c":4,"F0":-2,"w":1.5)",
         "SOLVED amplitude=1.05045146288 phase_lag=0.404891786285 gain=0.525225731439"},
        {"steady_state_amplitude", R"("a":1,"b":0.5,"c":4,"F0":0,"w":1.5)",
         "SOLVED amplitude=0.0 phase_lag=0.404891786285 gain=0.525225731439"},
        {"steady_state_amplitude", R"("a":1,"b":0.5,"c":4,"F0":2,"w":2)",
         "SOLVED amplitude=2.0 phase_lag=1.57079632679 gain=1.0"},
        {"steady_state_amplitude", R"("a":1,"b":0,"c":4,"F0":2,"w":1.5)", bad},
        {"steady_state_amplitude", R"("a":1,"b":0.5,"c":4,"F0":2,"w":0)", bad},
        {"practical_resonance", R"("m":1,"c":0.4,"k":4,"F0":2)",
         "SOLVED omega_r=1.97989898732 amplitude_max=2.51259453815 has_peak=true"},
        {"practical_resonance", R"("m":1,"c":2,"k":2,"F0":2)",
         "SOLVED omega_r=0.0 amplitude_max=1.0 has_peak=false"},
        {"practical_resonance", R"("m":1,"c":3,"k":4,"F0":2)",
         "SOLVED omega_r=0.0 amplitude_max=0.5 has_peak=false"},
        {"practical_resonance", R"("m":1,"c":0,"k":4,"F0":2)", "INVALID_INPUT needs m, c, k > 0"},
    };
    run_cases(cases, kLastDigit);
}

// ---- Undetermined coefficients -------------------------------------------------------------

TEST(SecondOrder, UndeterminedCoefficientsExponential) {
    constexpr const char* key = "undetermined_coefficients_exponential";
    // With P(s) = a s^2 + b s + c, the coefficient A is F / P(s) for no resonance, F / P'(s) for a
    // simple root and F / (2a) for a double one. The first row gives 4 / (9 + 9 + 2) = 0.2, the
    // second 1 / (-2 + 3) = 1, the third 1 / 2. A constant forcing, s = 0, is resonant when c = 0.
    // For 4, -4, 1 with s = 0.5 both P and P' vanish and y = t^2 e^(t/2), which is 1.6487 at t =
    // 1.
    const Case cases[] = {
        {key, R"("a":1,"b":3,"c":2,"F":4,"s":3,"y0":0,"v0":0,"t":1)",
         "SOLVED y=3.75749617006 A=0.2 resonance_multiplicity=0"},
        {key, R"("a":1,"b":3,"c":2,"F":1,"s":-1,"y0":0,"v0":0,"t":2)",
         "SOLVED y=0.153650922125 A=1.0 resonance_multiplicity=1"},
        {key, R"("a":1,"b":2,"c":1,"F":1,"s":-1,"y0":0,"v0":0,"t":1)",
         "SOLVED y=0.183939720586 A=0.5 resonance_multiplicity=2"},
        {key, R"("a":1,"b":2,"c":0,"F":4,"s":0,"y0":0,"v0":0,"t":1)",
         "SOLVED y=1.13533528324 A=2.0 resonance_multiplicity=1"},
        {key, R"("a":4,"b":-4,"c":1,"F":8,"s":0.5,"y0":0,"v0":0,"t":1)",
         "SOLVED y=1.6487212707 A=1.0 resonance_multiplicity=2"},
        // A root of the typed coefficients (0.01 - 0.03 + 0.02 = 0), though not of their
        // doubles: A = F / P'(s) = -10 with multiplicity 1, and y(1) =
        // 100 (e^0.2 - e^0.1) - 10 e^0.1.
        {key, R"("a":1,"b":-0.3,"c":0.02,"F":1,"s":0.1,"y0":0,"v0":0,"t":1)",
         "SOLVED y=0.571474827696 A=-10.0 resonance_multiplicity=1"},
        // A singular perturbation: the limit y' + y = e^t gives sinh(1).
        {key, R"("a":1e-300,"b":1,"c":1,"F":1,"s":1,"y0":0,"v0":0,"t":1)",
         "SOLVED y=1.17520119364 A=0.5 resonance_multiplicity=0"},
        // P is not 0 exactly but below the smallest double: a message, not a
        // division by zero.
        {key, R"("a":1,"b":0,"c":0,"F":1,"s":1e-200,"y0":0,"v0":0,"t":1)",
         "INVALID_INPUT the forcing exponent s is too close to a characteristic root (the "
         "particular coefficient overflows)"},
        {key, R"("a":1,"b":3,"c":2,"F":4,"s":800,"y0":0,"v0":0,"t":1)",
         "INVALID_INPUT the result overflows (exponent too large)"},
        {key, R"("a":0,"b":3,"c":2,"F":4,"s":3,"y0":0,"v0":0,"t":1)",
         "INVALID_INPUT a must not be 0"},
    };
    run_cases(cases, kLastDigit);
}

TEST(SecondOrder, UndeterminedCoefficientsPolynomial) {
    constexpr const char* key = "undetermined_coefficients_polynomial";
    // Coefficients go from the constant term upwards, in p and in the particular polynomial, and p
    // may be a comma-separated text or a JSON array. For p = 1 + 4t^2 with 1, 3, 2, matching from
    // the top gives q2 = 4/2 = 2, then q1 = -12/2 = -6, then q0 = (1 + 18 - 4)/2 = 7.5. Each step
    // divides by c, hence the refusal of c = 0. In the t^4 row y0 = 24 equals q(0) and both slopes
    // are 0, so the homogeneous part vanishes and y(2) = 16 - 48 + 24 = -8.
    const Case cases[] = {
        {key, R"("a":1,"b":0,"c":4,"p":"0, 8","y0":1,"v0":0,"t":0.5)",
         "SOLVED y=0.69883132106 particular=[0.0,2.0]"},
        {key, R"("a":1,"b":3,"c":2,"p":"1, 0, 4","y0":0,"v0":0,"t":1)",
         "SOLVED y=0.392087954312 particular=[7.5,-6.0,2.0]"},
        {key, R"("a":1,"b":3,"c":2,"p":"4","y0":0,"v0":0,"t":1)",
         "SOLVED y=0.799152801787 particular=[2.0]"},
        // y'' + y = t^4: q = t^4 - 12 t^2 + 24.
        {key, R"("a":1,"b":0,"c":1,"p":"0, 0, 0, 0, 1","y0":24,"v0":0,"t":2)",
         "SOLVED y=-8.0 particular=[24.0,0.0,-12.0,0.0,1.0]"},
        // Particular polynomials of size 1e7 to 1e10 against answers of size 1: a slow
        // root, a complex pair, a growing root.
        {key,
         R"("a":0.0367437,"b":15.5,"c":0.7076075533951574,"p":[-3.84,-0.054,-53.2461,-16.9,)"
         R"(1.3678363291884021],"y0":0.63,"v0":9.03,"t":0.00267)",
         "SOLVED y=0.644170094977 "
         "particular=[12111081.6562,-552956.409332,12623.1833345,-193.255017236,1.93304370852]"},
        {key,
         R"("a":-80.0,"b":0.04857122324316473,"c":-0.01,"p":[0.318716,4.7083,0.668,-90.1],)"
         R"("y0":2.0,"v0":-0.5557196223831677,"t":0.02685711934443525)",
         "SOLVED y=1.98507313373 particular=[-4193958597.71,-431205755.831,131221.216426,9010.0]"},
        {key,
         R"("a":3.35506,"b":7.0,"c":-0.0725036,"p":[-9.43,0.014,-0.0119091,-0.0112,0.54],)"
         R"("y0":0.0297266748463334,"v0":5.5,"t":3.4)",
         "SOLVED y=2.68540987637 particular=[-15761837770.2,-162453200.076,-837181.727319,"
         "-2876.13537783,-7.44790603501]"},
        {key, R"("a":1,"b":3,"c":0,"p":"1","y0":0,"v0":0,"t":1)",
         "INVALID_INPUT c must not be 0 (integrate once: the equation is first order in y')"},
        {key, R"("a":0,"b":3,"c":2,"p":"1","y0":0,"v0":0,"t":1)", "INVALID_INPUT a must not be 0"},
    };
    run_cases(cases, kLastDigit);
}

TEST(SecondOrder, PolynomialForcingLengthAndFiniteness) {
    // The request layer bounds the vector's length already; the compute
    // refuses on its own too.
    auto F = [](double x) { return py::new_float(x); };
    // The sizes just outside the permitted 1 to 5: an empty list and one coefficient too many.
    for (std::size_t n : {std::size_t{0}, std::size_t{6}}) {
        SCOPED_TRACE(n);
        // Calls the compute directly, which bypasses the request layer and its own bound on the
        // length.
        auto r = procedures::undetermined_coefficients_polynomial(
            F(1), F(3), F(2), py::new_list(std::vector<py::Value>(n, F(1))), F(0), F(0), F(1));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), py::value_error("the forcing polynomial has degree at most 4 (1 to 5 "
                                             "coefficients p0, p1, ...)"));
    }
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity satisfies k > 0, so the range message would not catch it; finiteness has to be
    // tested separately.
    auto r = procedures::damped_oscillator_parameters(F(2), F(1), F(inf));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), py::value_error("every input must be a finite number"));
    // The NaN sits in F0, which the rule a != 0 and w > 0 does not cover.
    auto nan = procedures::forced_oscillator_ivp(F(1), F(0), F(4), F(std::nan("")), F(2), F(0),
                                                 F(0), F(3));
    ASSERT_FALSE(nan.ok());
    EXPECT_EQ(nan.error(), py::value_error("every input must be a finite number"));
}

// ---- Cauchy-Euler and boundary-value problems ----------------------------------------------

TEST(SecondOrder, CauchyEuler) {
    // The initial values y1 and v1 are given at t = 1, and t = 0 is a singular point of the
    // equation, so t must stay on the positive side.
    constexpr const char* bad = "INVALID_INPUT needs a != 0 and t > 0";
    // The exponents solve a m(m - 1) + b m + c = 0, so b = 2, c = -6 means m^2 + m - 6 = 0 with
    // roots -3 and 2. From y1 = 1, v1 = 0 the solution is 0.6 t^2 + 0.4 t^-3, giving 2.4 + 0.05 =
    // 2.45 at t = 2 and 0.15 + 3.2 = 3.35 at t = 0.5. A double exponent 1 gives t(1 - ln t) =
    // 0.6137 at t = 2, and the pair +-i gives cos(ln 2) = 0.7692. At t = 1e300 the square alone
    // leaves the range of the doubles.
    const Case cases[] = {
        {"cauchy_euler_ivp", R"("a":1,"b":2,"c":-6,"y1":1,"v1":0,"t":2)",
         "SOLVED y=2.45 m1=-3.0 m2=2.0"},
        {"cauchy_euler_ivp", R"("a":1,"b":2,"c":-6,"y1":1,"v1":0,"t":0.5)",
         "SOLVED y=3.35 m1=-3.0 m2=2.0"},
        {"cauchy_euler_ivp", R"("a":1,"b":2,"c":-6,"y1":1,"v1":0,"t":1)",
         "SOLVED y=1.0 m1=-3.0 m2=2.0"},
        {"cauchy_euler_ivp", R"("a":2,"b":4,"c":-12,"y1":1,"v1":0,"t":2)",
         "SOLVED y=2.45 m1=-3.0 m2=2.0"},
        {"cauchy_euler_ivp", R"("a":1,"b":3,"c":-6,"y1":1,"v1":0,"t":1)",
         "SOLVED y=1.0 m1=-3.64575131106 m2=1.64575131106"},
        {"cauchy_euler_ivp", R"("a":1,"b":-1,"c":1,"y1":1,"v1":0,"t":2)",
         "SOLVED y=0.61370563888 m1=1.0 m2=1.0"},
        {"cauchy_euler_ivp", R"("a":1,"b":1,"c":1,"y1":1,"v1":0,"t":2)",
         R"(SOLVED y=0.769238901364 m1={"re":0.0,"im":1.0} m2={"re":0.0,"im":-1.0})"},
        {"cauchy_euler_ivp", R"("a":1,"b":0,"c":0,"y1":1,"v1":1,"t":2)",
         "SOLVED y=2.0 m1=0.0 m2=1.0"},
        {"cauchy_euler_ivp", R"("a":1,"b":2,"c":-6,"y1":1,"v1":0,"t":-2)", bad},
        {"cauchy_euler_ivp", R"("a":1,"b":2,"c":-6,"y1":1,"v1":0,"t":0)", bad},
        {"cauchy_euler_ivp", R"("a":0,"b":2,"c":-6,"y1":1,"v1":0,"t":2)", bad},
        {"cauchy_euler_ivp", R"("a":1,"b":2,"c":-6,"y1":1,"v1":0,"t":1e300)",
         "INVALID_INPUT the solution overflows"},
    };
    run_cases(cases, kLastDigit);
}

TEST(SecondOrder, BoundaryValueProblem) {
    constexpr const char* range = "INVALID_INPUT x must lie in [xa, xb]";
    // With q = pi^2 on [0, 1], sin(pi x) is zero at both ends, so multiples of it can be added or
    // no solution exists at all.
    constexpr const char* eigen =
        "INVALID_INPUT the boundary value problem has no unique solution (an eigenvalue case)";
    // The equation is y'' + p y' + q y = r with y(xa) = ya and y(xb) = yb; slope_a is y'(xa). The
    // first row is sinh(0.5) / sinh(1) = 0.4434 with slope 1 / sinh(1), and r = 2 alone gives x^2
    // - x. On [-1000, 1000] the solution is about e^(x - 1000), so 0.3679 at 999 and zero in the
    // middle, though e^2000 itself would overflow. In the last row the modes decay like e^-x and
    // e^-2x; reaching 1 at xb = 1000 would need a factor near e^1000, which is refused.
    const Case cases[] = {
        {"boundary_value_problem", R"("p":0,"q":-1,"r":0,"xa":0,"xb":1,"ya":0,"yb":1,"x":0.5)",
         "SOLVED y=0.443409441985 slope_a=0.850918128239"},
        {"boundary_value_problem",
         R"("p":0,"q":9.869604401089358,"r":0,"xa":0,"xb":1,"ya":0,"yb":1,"x":0.5)", eigen},
        // The eigenvalue test comes before the range of x.
        {"boundary_value_problem",
         R"("p":0,"q":9.869604401089358,"r":0,"xa":0,"xb":1,"ya":0,"yb":1,"x":5)", eigen},
        {"boundary_value_problem", R"("p":0,"q":0,"r":2,"xa":0,"xb":1,"ya":0,"yb":0,"x":0.5)",
         "SOLVED y=-0.25 slope_a=-1.0"},
        {"boundary_value_problem", R"("p":1,"q":0,"r":1,"xa":0,"xb":1,"ya":0,"yb":1,"x":0.25)",
         "SOLVED y=0.25 slope_a=1.0"},
        {"boundary_value_problem", R"("p":1,"q":0,"r":1,"xa":0,"xb":1,"ya":0,"yb":1,"x":0)",
         "SOLVED y=0.0 slope_a=1.0"},
        {"boundary_value_problem", R"("p":1,"q":0,"r":1,"xa":0,"xb":1,"ya":0,"yb":1,"x":1)",
         "SOLVED y=1.0 slope_a=1.0"},
        {"boundary_value_problem", R"("p":1,"q":0,"r":1,"xa":0,"xb":1,"ya":0,"yb":1,"x":-0.01)",
         range},
        {"boundary_value_problem", R"("p":1,"q":0,"r":1,"xa":0,"xb":1,"ya":0,"yb":1,"x":1.01)",
         range},
        {"boundary_value_problem", R"("p":0,"q":-1,"r":0,"xa":1,"xb":1,"ya":0,"yb":1,"x":1)",
         "INVALID_INPUT needs xa < xb"},
        {"boundary_value_problem", R"("p":0,"q":-1,"r":0,"xa":2,"xb":1,"ya":0,"yb":1,"x":1)",
         "INVALID_INPUT needs xa < xb"},
        {"boundary_value_problem", R"("p":0,"q":1,"r":1000000,"xa":0,"xb":1,"ya":0,"yb":0,"x":0)",
         "SOLVED y=0.0 slope_a=-546302.489844"},
        // A large constant particular solution does not cancel near an end.
        {"boundary_value_problem",
         R"("p":0,"q":1,"r":1000000,"xa":0,"xb":1,"ya":0,"yb":0,"x":1e-10)",
         "SOLVED y=-5.46302489794e-05 slope_a=-546302.489844"},
        {"boundary_value_problem",
         R"("p":0,"q":-1000000,"r":1000000,"xa":0,"xb":1,"ya":0,"yb":0,"x":0.5)",
         "SOLVED y=-1.0 slope_a=-1000.0"},
        // A tiny interval is no eigenvalue case; a long one keeps its modes in range.
        {"boundary_value_problem",
         R"("p":0,"q":-1,"r":0,"xa":0,"xb":1e-300,"ya":0,"yb":1,"x":5e-301)",
         "SOLVED y=0.5 slope_a=1e+300"},
        {"boundary_value_problem", R"("p":0,"q":-1,"r":0,"xa":-1000,"xb":1000,"ya":0,"yb":1,"x":0)",
         "SOLVED y=0.0 slope_a=0.0"},
        {"boundary_value_problem",
         R"("p":0,"q":-1,"r":0,"xa":-1000,"xb":1000,"ya":0,"yb":1,"x":999)",
         "SOLVED y=0.367879441171 slope_a=0.0"},
        // Strong damping makes both modes small at xb: still a unique solution.
        {"boundary_value_problem", R"("p":100,"q":2000,"r":0,"xa":0,"xb":2,"ya":1,"yb":1,"x":1)",
         "SOLVED y=1008333642140.0 slope_a=4.54698490435e+25"},
        {"boundary_value_problem", R"("p":3,"q":2,"r":0,"xa":0,"xb":1000,"ya":0,"yb":1,"x":1)",
         "INVALID_INPUT the result is not finite (it overflows)"},
    };
    run_cases(cases, kLastDigit);
}

TEST(SecondOrder, BoundaryValueNearEigenvalueIsSolved) {
    // q = 9.8696 lies just off pi^2: u2(1) is about 2e-7, the answer is large
    // and the slope does not depend on x.
    auto one = solve_json("boundary_value_problem",
                          R"("p":0,"q":9.8696,"r":0,"xa":0,"xb":1,"ya":0,"yb":1,"x":0.5)");
    auto two = solve_json("boundary_value_problem",
                          R"("p":0,"q":9.8696,"r":0,"xa":0,"xb":1,"ya":0,"yb":1,"x":0.25)");
    // These must stop the test on failure, because the lines below index into the values; the
    // streamed JSON shows what came back instead.
    ASSERT_EQ(one.get("outcome").as_string(), "SOLVED") << json::write(one);
    ASSERT_EQ(two.get("outcome").as_string(), "SOLVED") << json::write(two);
    // The values are name and value pairs in output order, so item 0 is y and item 1 is slope_a,
    // with the number at position 1 of each pair.
    double y = *one.get("values").items()[0].items()[1].to_f64();
    // The comparison is relative and looser than kLastDigit, since dividing by a sine near zero
    // magnifies rounding errors in q and its square root.
    EXPECT_NEAR(y / 1427643.04326, 1.0, 1e-6);
    // Both requests differ in x alone, and the slope at xa belongs to the whole solution, so the
    // two numbers must be identical, not merely close.
    EXPECT_EQ(one.get("values").items()[1].items()[1].to_f64(),
              two.get("values").items()[1].items()[1].to_f64());
}

}  // namespace VN_FILE_ID
}  // namespace
