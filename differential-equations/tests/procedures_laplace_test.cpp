// The Laplace-transform procedures driven end to end: a JSON request through the
// registered model's engine, the answer read back as JSON. Expected numbers
// are the worked values of the capabilities or independent computations.
#include "procedures/procedures_laplace.h"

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
#include "numeric/pympf.h"
#include "procedures_test_util.h"
#include "runtime/py_error.h"

namespace {
namespace VN_FILE_ID {

using engine::InputTable;
using engine::NativeSolveResult;

using proctest::Case;
using proctest::kCancel;
using proctest::kExpOverflow;
using proctest::run_cases;
using proctest::solve_json;

constexpr const char* kTooSmall = "INVALID_INPUT the transform exists only for s > ";

// ---- Transforms at a point ---------------------------------------------------------------

TEST(Laplace, TransformAtAPoint) {
    const Case cases[] = {
        {"laplace_transform", R"j("f":"t^2*exp(3*t)","s":5)j", "SOLVED F=0.25 sigma=3.0"},
        {"laplace_transform", R"j("f":"sin(2t)","s":1)j", "SOLVED F=0.4 sigma=0.0"},
        {"laplace_transform", R"j("f":"cosh(2*t)","s":5)j", "SOLVED F=0.238095238095 sigma=2.0"},
        {"laplace_transform", R"j("f":"t*exp(t)","s":2)j", "SOLVED F=1.0 sigma=1.0"},
        {"laplace_transform", R"j("f":"exp(3t)","s":2)j",
         "INVALID_INPUT the transform exists only for s > 3"},
        {"laplace_transform", R"j("f":"exp(3t)","s":3)j",
         "INVALID_INPUT the transform exists only for s > 3"},
        {"laplace_transform", R"j("f":"exp(t/3)","s":0.1)j",
         "INVALID_INPUT the transform exists only for s > 0.333333"},
        {"laplace_transform", R"j("f":"log(t)","s":2)j",
         "INVALID_INPUT supported: sums of c t^n e^{a t} sin/cos/sinh/cosh(b t)"},
        {"laplace_transform", R"j("f":"0","s":2)j",
         "INVALID_INPUT the function is identically zero"},
        {"laplace_transform", R"j("f":"t^7*t^6","s":2)j",
         "INVALID_INPUT powers of t up to 12 are supported"},
        {"laplace_transform", R"j("f":"t","s":1e100)j", "SOLVED F=1e-200 sigma=0.0"},
        // Powers of t up to 12 are promised and readable as typed: 9!/2^10.
        {"laplace_transform", R"j("f":"1*t^9","s":2)j", "SOLVED F=354.375 sigma=0.0"},
        {"laplace_transform", R"j("f":"t^12","s":1)j", "SOLVED F=479001600.0 sigma=0.0"},
        {"laplace_transform", R"j("f":"t^13","s":2)j",
         "INVALID_INPUT powers of t up to 12 are supported"},
    };
    run_cases(cases);
}

TEST(Laplace, TimeShift) {
    const Case cases[] = {
        {"laplace_time_shift", R"j("f":"t","c":2,"s":1)j", "SOLVED F=0.135335283237 G=1.0"},
        {"laplace_time_shift", R"j("f":"t","c":0,"s":1)j", "SOLVED F=1.0 G=1.0"},
        {"laplace_time_shift", R"j("f":"t","c":-2,"s":1)j",
         "INVALID_INPUT the delay c must be >= 0"},
        // The delay is refused before f is read.
        {"laplace_time_shift", R"j("f":"log(t)","c":-2,"s":1)j",
         "INVALID_INPUT the delay c must be >= 0"},
        {"laplace_time_shift", R"j("f":"exp(3t)","c":1,"s":2)j",
         "INVALID_INPUT the transform exists only for s > 3"},
        // e^(-c s) underflows: F is 0.0 while G stays the plain transform.
        {"laplace_time_shift", R"j("f":"t","c":1000,"s":1)j", "SOLVED F=0.0 G=1.0"},
        // e^(800) is beyond the float range: a clear message.
        {"laplace_time_shift", R"j("f":"exp(-10*t)","c":100,"s":-8)j", kExpOverflow},
    };
    run_cases(cases);
}

// ---- Inverse transform and convolution ---------------------------------------------------

TEST(Laplace, InverseTransform) {
    const Case cases[] = {
        {"inverse_laplace_transform", R"j("F":"(s + 3)/(s^2 + 3s + 2)","t":1)j",
         "SOLVED f=0.600423599106 poles=[-2.0,-1.0]"},
        {"inverse_laplace_transform", R"j("F":"1/(s^2 + 4)","t":2)j",
         R"j(SOLVED f=-0.378401247654 poles=[{"re":0.0,"im":2.0},{"re":0.0,"im":-2.0}])j"},
        {"inverse_laplace_transform", R"j("F":"1/(s + 1)^2","t":1)j",
         "SOLVED f=0.367879441171 poles=[-1.0]"},
        {"inverse_laplace_transform", R"j("F":"s^2/(s + 1)","t":1)j",
         "INVALID_INPUT F(s) must be strictly proper (degree of numerator < degree of "
         "denominator)"},
        {"inverse_laplace_transform", R"j("F":"(s + 1)/(s + 1)","t":1)j",
         "INVALID_INPUT F(s) must be strictly proper (degree of numerator < degree of "
         "denominator)"},
        {"inverse_laplace_transform", R"j("F":"0","t":1)j", "INVALID_INPUT F(s) is zero"},
        {"inverse_laplace_transform", R"j("F":"1/((s^5 + 2)*(s^6 + 3))","t":1)j",
         "INVALID_INPUT denominators up to degree 10 are supported"},
        {"inverse_laplace_transform", R"j("F":"s^2/(s + 1)","t":-1)j",
         "INVALID_INPUT t must be >= 0"},
        // Denominators up to degree 10 are readable as typed; one beyond gets
        // the capability's own message, not the reader's.
        {"inverse_laplace_transform", R"j("F":"1/(s+1)^10","t":5)j",
         "SOLVED f=0.0362655774156 poles=[-1.0]"},
        {"inverse_laplace_transform", R"j("F":"1/(s^11 + 1)","t":1)j",
         "INVALID_INPUT denominators up to degree 10 are supported"},
        // Nearly coincident poles: residues of size 1e450 sum to about t^3/6.
        {"inverse_laplace_transform", R"j("F":"1/(s^2+1e-300)^2","t":1)j",
         R"j(SOLVED f=0.166666666667 poles=[{"re":0.0,"im":1e-150},{"re":0.0,"im":-1e-150}])j"},
        // Poles far from 1 in size are found: cos(1e150 * 1e-150) and
        // t^2/2 for three poles of size 1e-100.
        {"inverse_laplace_transform", R"j("F":"s/(s^2 + 1e300)","t":1e-150)j",
         R"j(SOLVED f=0.540302305868 poles=[{"re":0.0,"im":1e150},{"re":0.0,"im":-1e150}])j"},
        // One factor whose poles spread over 195 orders of magnitude (1e180 and four
        // of size 1e-15): each pole keeps its own digits, and the residues of size 1e154
        // cancel to -6.67347269425963e-29 (values from 80-digit arithmetic).
        {"inverse_laplace_transform", R"j("F":"s/((s + 1e180)*(s^4 + 1e-60))","t":1e15)j",
         R"j(SOLVED f=4.98611386673e-151 poles=[-1e+180,{"re":-7.07106781187e-16,"im":7.07106781187e-16},{"re":7.07106781187e-16,"im":7.07106781187e-16},{"re":-7.07106781187e-16,"im":-7.07106781187e-16},{"re":7.07106781187e-16,"im":-7.07106781187e-16}])j"},
        {"inverse_laplace_transform",
         R"j("F":"((1e+154/((-7.4923510278252686e+181-s)/s)))/(s^4+1.8351636130413296e-60)","t":1)j",
         R"j(SOLVED f=-6.67347269426e-29 poles=[-7.49235102783e+181,{"re":-8.23007323097e-16,"im":8.23007323097e-16},{"re":8.23007323097e-16,"im":8.23007323097e-16},{"re":-8.23007323097e-16,"im":-8.23007323097e-16},{"re":8.23007323097e-16,"im":-8.23007323097e-16}])j"},
    };
    run_cases(cases);
}

// A denominator of degree 10, the largest accepted: ten poles, the real ones
// first, and f(t) from an independent residue sum.
TEST(Laplace, InverseTransformDegreeTen) {
    json::Value a =
        solve_json("inverse_laplace_transform", R"j("F":"(s^3 + 1)/((s^5 + 2)*(s^5 + 3))","t":1)j");
    ASSERT_EQ(a.get("outcome").as_string(), "SOLVED") << json::write(a);
    const json::Value& values = a.get("values");
    ASSERT_EQ(values.items().size(), 2u);
    EXPECT_EQ(values.items()[0].items()[1].to_f64(), 0.00139151930382);
    const json::Value& poles = values.items()[1].items()[1];
    ASSERT_EQ(poles.items().size(), 10u);
    EXPECT_EQ(poles.items()[0].to_f64(), -1.24573093962);
    EXPECT_EQ(poles.items()[1].to_f64(), -1.14869835500);
    EXPECT_TRUE(poles.items()[2].is_object());
}

TEST(Laplace, Convolution) {
    const Case cases[] = {
        {"convolution_integral", R"j("f":"exp(-t)","g":"sin(t)","t":2)j",
         "SOLVED value=0.730389773305"},
        {"convolution_integral", R"j("f":"1","g":"1","t":3)j", "SOLVED value=3.0"},
        {"convolution_integral", R"j("f":"t","g":"1","t":2)j", "SOLVED value=2.0"},
        {"convolution_integral", R"j("f":"1","g":"t","t":2)j", "SOLVED value=2.0"},
        // At t = 0 neither function is read.
        {"convolution_integral", R"j("f":"((","g":"zz","t":0)j", "SOLVED value=0.0"},
        {"convolution_integral", R"j("f":"((","g":"1","t":-1)j", "INVALID_INPUT t must be >= 0"},
        {"convolution_integral", R"j("f":"t + y","g":"1","t":1)j",
         "INVALID_INPUT unexpected variable y"},
        {"convolution_integral", R"j("f":"1","g":"t + y","t":1)j",
         "INVALID_INPUT unexpected variable y"},
    };
    run_cases(cases);
}

// The step functions the Laplace pages write, u(t - c) and heaviside(t - c):
// integrated piece by piece between their jumps (values from mpmath).
TEST(Laplace, ConvolutionOfStepFunctions) {
    const char* argument =
        "INVALID_INPUT a step function is read as u(t - c) or heaviside(t - c): its argument "
        "must be a t + b";
    const Case cases[] = {
        // 1 - e^-2: g(t - u) = u(2 - u) switches at u = 2.
        {"convolution_integral", R"j("f":"exp(-t)","g":"u(t - 1)","t":3)j",
         "SOLVED value=0.864664716763"},
        // 1 - cos 1.
        {"convolution_integral", R"j("f":"heaviside(t - 1)","g":"sin(t)","t":2)j",
         "SOLVED value=0.459697694132"},
        {"convolution_integral", R"j("f":"Heaviside(t - 1)","g":"sin(t)","t":2)j",
         "SOLVED value=0.459697694132"},
        // e^-1 - e^-2, the step inside a product.
        {"convolution_integral", R"j("f":"exp(-t)*u(t - 1)","g":"1","t":2)j",
         "SOLVED value=0.232544157935"},
        // The step has not switched on yet.
        {"convolution_integral", R"j("f":"exp(-t)","g":"u(t - 1)","t":0.5)j", "SOLVED value=0.0"},
        {"convolution_integral", R"j("f":"u(t^2 - 1)","g":"1","t":2)j", argument},
        {"convolution_integral", R"j("f":"u(sin(t))","g":"1","t":2)j", argument},
    };
    run_cases(cases);
}

// The working precision the thread had is back after every convolution and
// inverse transform, whether it answered or refused.
TEST(Laplace, WorkingPrecisionIsRestored) {
    struct Call {
        const char* f;
        const char* g;
        double t;
    };
    const Call calls[] = {
        {"exp(-t)", "sin(t)", 2.0}, {"t + y", "1", 1.0}, {"1", "1/(t - 1)", 2.0},
        {"1", "1", -1.0},           {"1", "((", 1.0},
    };
    const std::uint64_t before = pympf::working_precision();
    for (const Call& c : calls) {
        SCOPED_TRACE(std::string(c.f) + " * " + c.g);
        auto r = procedures::convolution_integral(py::new_str(c.f), py::new_str(c.g),
                                                  py::new_float(c.t));
        (void)r;
        EXPECT_EQ(pympf::working_precision(), before);
    }
    for (const char* F : {"(s + 3)/(s^2 + 3s + 2)", "1/(s^2 + 4)", "s^2/(s + 1)", "sin(s)"}) {
        SCOPED_TRACE(F);
        auto r = procedures::inverse_laplace_transform(py::new_str(F), py::new_float(1.0));
        (void)r;
        EXPECT_EQ(pympf::working_precision(), before);
    }
}

// A pole of g inside the interval is never answered with a number.
TEST(Laplace, ConvolutionEvaluationErrorInside) {
    const Case cases[] = {
        {"convolution_integral", R"j("f":"1","g":"1/(t - 1)","t":2)j",
         "INVALID_INPUT the expression is not defined there (ZeroDivisionError)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputs);
        json::Value a = solve_json(c.key, c.inputs);
        // Either the node hits the pole or the integral is refused: never an answer.
        EXPECT_EQ(a.get("outcome").as_string(), "INVALID_INPUT") << json::write(a);
    }
}

// ---- Partial fractions ---------------------------------------------------------------------

TEST(Laplace, PartialFractions) {
    const char* strict =
        "INVALID_INPUT F(s) must be strictly proper (degree of numerator < degree of denominator)";
    const Case cases[] = {
        {"partial_fraction_residues", R"j("F":"(s + 3)/(s^2 + 3s + 2)")j",
         "SOLVED poles=[-2.0,-1.0] residues=[-1.0,2.0] count=2"},
        {"partial_fraction_residues", R"j("F":"1/(s + 1)^2")j",
         "INVALID_INPUT repeated poles: this capability lists simple poles only (use the inverse "
         "transform)"},
        {"partial_fraction_residues", R"j("F":"(s + 1)/((s + 1)*(s + 2))")j",
         "SOLVED poles=[-2.0] residues=[1.0] count=1"},
        {"partial_fraction_residues", R"j("F":"1/s")j",
         "SOLVED poles=[0.0] residues=[1.0] count=1"},
        {"partial_fraction_residues", R"j("F":"1/(s^2 + 1)")j",
         R"j(SOLVED poles=[{"re":0.0,"im":1.0},{"re":0.0,"im":-1.0}] residues=[{"re":0.0,"im":-0.5},{"re":0.0,"im":0.5}] count=2)j"},
        {"partial_fraction_residues", R"j("F":"1/((s + 1)*(s^2 + 1))")j",
         R"j(SOLVED poles=[-1.0,{"re":0.0,"im":1.0},{"re":0.0,"im":-1.0}] residues=[0.5,{"re":-0.25,"im":-0.25},{"re":-0.25,"im":0.25}] count=3)j"},
        {"partial_fraction_residues", R"j("F":"s^2/(s^2 + 1)")j", strict},
        {"partial_fraction_residues", R"j("F":"5")j", strict},
        {"partial_fraction_residues", R"j("F":"1/((s^5 + 2)*(s^6 + 3))")j",
         "INVALID_INPUT denominators up to degree 10 are supported"},
        {"partial_fraction_residues", R"j("F":"0/(s + 1)")j", "INVALID_INPUT F(s) is zero"},
        {"partial_fraction_residues", R"j("F":"sin(s)/(s + 1)")j",
         "INVALID_INPUT F(s) must be a rational function of s"},
        // Poles of size 1e-150 and 1e150: residues 1/(2p).
        {"partial_fraction_residues", R"j("F":"1/(s^2 - 1e-300)")j",
         "SOLVED poles=[-1e-150,1e-150] residues=[-5e149,5e149] count=2"},
        {"partial_fraction_residues", R"j("F":"1/(s^2 + 1e300)")j",
         R"j(SOLVED poles=[{"re":0.0,"im":1e150},{"re":0.0,"im":-1e150}] residues=[{"re":0.0,"im":-5e-151},{"re":0.0,"im":5e-151}] count=2)j"},
        // Poles of size 1e180 and 1e-15 in one factor: residues -1e-540 (below the
        // range: 0) and +-2.5e-151 i.
        {"partial_fraction_residues", R"j("F":"s/((s + 1e180)*(s^4 + 1e-60))")j",
         R"j(SOLVED poles=[-1e+180,{"re":-7.07106781187e-16,"im":7.07106781187e-16},{"re":7.07106781187e-16,"im":7.07106781187e-16},{"re":-7.07106781187e-16,"im":-7.07106781187e-16},{"re":7.07106781187e-16,"im":-7.07106781187e-16}] residues=[0,{"re":0,"im":2.5e-151},{"re":0,"im":-2.5e-151},{"re":0,"im":-2.5e-151},{"re":0,"im":2.5e-151}] count=5)j"},
    };
    run_cases(cases);
}

// Both capabilities that read F(s) refuse it alike: a constant that is not rational
// (sqrt(2), pi, e) needs rational coefficients, s under a function or a fractional power
// makes no rational function of s.
TEST(Laplace, BothTransformsRefuseFAlike) {
    struct Refusal {
        const char* F;
        const char* message;
    };
    constexpr const char* kCoefficients = "INVALID_INPUT F(s) needs rational coefficients";
    constexpr const char* kNotRational = "INVALID_INPUT F(s) must be a rational function of s";
    const Refusal cases[] = {
        {"sqrt(2)/(s + 1)", kCoefficients},    {"pi/(s + 1)", kCoefficients},
        {"(s + pi)/(s^2 + 1)", kCoefficients}, {"1/(s^2 + sqrt(3)*s + 1)", kCoefficients},
        {"exp(1)/(s + 1)", kCoefficients},     {"sin(s)/(s + 1)", kNotRational},
        {"1/(sqrt(s) + 1)", kNotRational},     {"sqrt(2)*sin(s)/(s + 1)", kNotRational},
    };
    for (const Refusal& c : cases) {
        const std::string F = json::quote(c.F);
        const std::string partial = "\"F\":" + F;
        const std::string inverse = partial + ",\"t\":1";
        const Case both[] = {
            {"partial_fraction_residues", partial, c.message},
            {"inverse_laplace_transform", inverse, c.message},
        };
        run_cases(both);
    }
}

TEST(Laplace, PartialFractionsAnswered) {
    struct Answered {
        const char* F;
        double count;
    };
    // A numerator zero near a test point of the check does not fail a correct
    // decomposition; degree 10 gives ten poles.
    const Answered cases[] = {
        {"(s^2 - 0.74*s + 3.785)/(s^3 + 1)", 3},
        {"1/((s^5 + 2)*(s^5 + 3))", 10},
        {"(s - 5)/((s - 1)*(s - 2)*(s - 3)*(s + 4))", 4},
        // Degree 10 typed as one power, and poles of very different sizes.
        {"1/(s^10 + 1)", 10},
        {"s^9/(s^10 - 2)", 10},
        {"(s)/(s^6 + 1e154)", 6},
        {"1/(s^7 + 2.4506030714048028e-118)", 7},
    };
    for (const Answered& c : cases) {
        SCOPED_TRACE(c.F);
        json::Value a =
            solve_json("partial_fraction_residues", std::string(R"j("F":)j") + json::quote(c.F));
        ASSERT_EQ(a.get("outcome").as_string(), "SOLVED") << json::write(a);
        const json::Value& values = a.get("values");
        ASSERT_EQ(values.items().size(), 3u);
        EXPECT_EQ(values.items()[2].items()[1].to_f64(), c.count);
    }
}

// ---- Step and impulse responses --------------------------------------------------------------

TEST(Laplace, StepResponse) {
    const char* bad = "INVALID_INPUT needs a != 0, c != 0 and t >= 0";
    const Case cases[] = {
        {"ode_step_response", R"j("a":1,"b":2,"c":5,"t":1)j",
         "SOLVED y=0.197167190211 final_value=0.2"},
        {"ode_step_response", R"j("a":-1,"b":-2,"c":-5,"t":1)j",
         "SOLVED y=-0.197167190211 final_value=-0.2"},
        {"ode_step_response", R"j("a":1,"b":2,"c":5,"t":0)j", "SOLVED y=0.0 final_value=0.2"},
        {"ode_step_response", R"j("a":1,"b":2,"c":5,"t":-0.0)j", "SOLVED y=0.0 final_value=0.2"},
        {"ode_step_response", R"j("a":1,"b":2,"c":1,"t":1)j",
         "SOLVED y=0.264241117657 final_value=1.0"},
        {"ode_step_response", R"j("a":1,"b":0,"c":4,"t":1)j", "SOLVED y=0.354036709137"},
        {"ode_step_response", R"j("a":1,"b":-1,"c":1,"t":1)j", "SOLVED y=0.656971974636"},
        {"ode_step_response", R"j("a":1,"b":1,"c":-2,"t":1)j", "SOLVED y=0.428649823359"},
        // No damping at early times, where the series serves: its odd terms vanish with
        // b and the even ones carry c (y = (1 - cos(t sqrt(c/a))) / c, and
        // cosh(t) - 1 for c = -1).
        {"ode_step_response", R"j("a":1,"b":0,"c":1,"t":0.5)j", "SOLVED y=0.12241743811"},
        {"ode_step_response", R"j("a":2,"b":0,"c":1,"t":0.5)j", "SOLVED y=0.0618516649603"},
        {"ode_step_response", R"j("a":1,"b":0,"c":4,"t":0.2)j", "SOLVED y=0.0197347514993"},
        {"ode_step_response", R"j("a":1,"b":0,"c":-1,"t":0.5)j", "SOLVED y=0.127625965206"},
        // Short times against the rates: 1/c + y_h cancels, the series does not
        // (50-digit references).
        {"ode_step_response", R"j("a":1,"b":2,"c":1e-6,"t":0)j",
         "SOLVED y=0.0 final_value=1000000.0"},
        {"ode_step_response", R"j("a":1,"b":2,"c":1e-6,"t":0.001)j",
         "SOLVED y=4.99666833267e-07 final_value=1000000.0"},
        {"ode_step_response", R"j("a":1,"b":2,"c":5,"t":1e-10)j",
         "SOLVED y=4.99999999967e-21 final_value=0.2"},
        // Singular perturbations: a tiny a leaves y' + y = 1 (1 - 1/e), a huge b leaves
        // y about t / b, where 1/c + y_h is 1 - 1 (1300-digit references).
        {"ode_step_response", R"j("a":1e-300,"b":1,"c":1,"t":1)j",
         "SOLVED y=0.632120558829 final_value=1.0"},
        {"ode_step_response", R"j("a":1,"b":1e300,"c":1,"t":1)j",
         "SOLVED y=1e-300 final_value=1.0"},
        {"ode_step_response", R"j("a":1,"b":2,"c":0,"t":1)j", bad},
        {"ode_step_response", R"j("a":0,"b":2,"c":5,"t":1)j", bad},
        {"ode_step_response", R"j("a":-0.0,"b":2,"c":5,"t":1)j", bad},
        {"ode_step_response", R"j("a":1,"b":2,"c":5,"t":-1)j", bad},
    };
    run_cases(cases);
}

TEST(Laplace, ImpulseResponse) {
    const char* bad = "INVALID_INPUT needs a != 0 and t >= 0";
    const Case cases[] = {
        {"ode_impulse_response", R"j("a":1,"b":2,"c":5,"t":1)j", "SOLVED h=0.16725591462"},
        {"ode_impulse_response", R"j("a":1,"b":2,"c":1,"t":1)j", "SOLVED h=0.367879441171"},
        {"ode_impulse_response", R"j("a":1,"b":0,"c":4,"t":1)j", "SOLVED h=0.454648713413"},
        {"ode_impulse_response", R"j("a":1,"b":2,"c":0,"t":1)j", "SOLVED h=0.432332358382"},
        {"ode_impulse_response", R"j("a":1,"b":2,"c":5,"t":0)j", "SOLVED h=0.0"},
        // 1/a and -b/(2a) beyond the double range: h = e^-t and h = 1/b.
        {"ode_impulse_response", R"j("a":1e-300,"b":1,"c":1,"t":1)j", "SOLVED h=0.367879441171"},
        {"ode_impulse_response", R"j("a":1,"b":1e300,"c":1,"t":1)j", "SOLVED h=1e-300"},
        {"ode_impulse_response", R"j("a":0,"b":2,"c":5,"t":1)j", bad},
        {"ode_impulse_response", R"j("a":1,"b":2,"c":5,"t":-1)j", bad},
        {"ode_impulse_response", R"j("a":1,"b":-2,"c":1,"t":1000)j",
         "INVALID_INPUT the result overflows (exponent too large)"},
    };
    run_cases(cases);
}

}  // namespace VN_FILE_ID
}  // namespace
