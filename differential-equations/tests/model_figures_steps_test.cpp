// Step figures of the one-step methods and of Euler's error against a
// scripted model: the runs per step, where stepping stops, and the texts.
#include "model_figures/model_figures_steps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model_figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using mftest::Call;
using mftest::in;
using mftest::num;
using mftest::Outputs;

// Each method moves y by a fixed slope of its own: Euler 1, improved Euler
// 2, RK4 3 (so every value below is known without the code under test).
std::optional<Outputs> methods(const Call& c) {
    // Any key other than the two Euler ones gets slope 3, so the midpoint method moves exactly
    // like RK4 here.
    double slope = c.key == "euler_method" ? 1 : c.key == "improved_euler_method" ? 2 : 3;
    // The time depends on n * h alone, so 8 steps of 0.1 and 80 steps of 0.01 both arrive at 0.8,
    // which lets the reference be compared with the method at the same time.
    double t = c.number("t0") + c.number("n") * c.number("h");
    return Outputs{{"y_n", num(c.number("y0") + slope * (t - c.number("t0")))}, {"t_n", num(t)}};
}

// A request starting from y(0) = 1. The values are texts, as a user would enter them, and the
// scripts never evaluate f; it matters only for the captions and for checking that it is passed
// on.
std::vector<engine::NamedInput> request(std::string n, std::string h = "0.1") {
    return {in("f", "t + y"), in("t0", "0"), in("y0", "1"), in("h", std::move(h)),
            in("n", std::move(n))};
}

TEST(OneStepFigure, MethodEulerAndReferencePerStep) {
    mftest::ScriptedModel model;
    model.script = methods;
    auto r = mftest::solve(model, "improved_euler_method", request("3"));
    auto f = model_figures::one_step_figure(r->context, "improved Euler method");
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "improved_euler_method", "steps");
    // Each step makes three runs in a fixed order: the method, Euler, then the reference. The
    // calls of step j therefore start at index 3 (j - 1), and calls 21 to 23 belong to step 8.
    ASSERT_EQ(model.calls.size(), 24u);  // n = 3 gives 8 steps
    EXPECT_EQ(model.calls[0].key, "improved_euler_method");
    EXPECT_EQ(model.calls[1].key, "euler_method");
    EXPECT_EQ(model.calls[2].key, "runge_kutta_4");
    // The reference covers the same time with ten times the steps at a tenth of the size: n = 10
    // and h = 0.01 for the first step, n = 80 for the eighth.
    EXPECT_EQ(model.calls[2].number("n"), 10.0);
    // Dividing 0.1 by 10 in floating point need not give the double nearest to 0.01, so a few
    // units in the last place are allowed.
    EXPECT_NEAR(model.calls[2].number("h"), 0.01, 1e-17);
    EXPECT_EQ(model.calls[23].number("n"), 80.0);
    EXPECT_EQ(model.calls[21].number("n"), 8.0);
    EXPECT_EQ(model.calls[0].text("f"), "t + y");
    EXPECT_EQ(f->title, "Steps of the improved Euler method against a fine solution");
    // With y = 1 + slope * t, the improved method (slope 2) has 2.6 at t = 0.8 and 1.6 at t = 0.3,
    // and the reference (slope 3) has 3.4 at t = 0.8.
    EXPECT_EQ(f->caption,
              "Steps of the improved Euler method for y' = t + y, y(0) = 1 with step h = 0.1: "
              "each point one run of the model with n = 1 ... 8, beside Euler's method with the "
              "same step, and a fourth-order solution with steps h/10 (also the model). At t = "
              "0.8: improved Euler method 2.6, fourth order with small steps 3.4. Marked: the "
              "request, n = 3, y_n = 1.6 at t = 0.3. Your inputs: f = t + y, t0 = 0, y0 = 1, h = "
              "0.1, n = 3.");
    EXPECT_NE(f->svg.find(">Improved Euler method<"), std::string::npos);
    EXPECT_NE(f->svg.find(">Euler's method<"), std::string::npos);
    EXPECT_NE(f->svg.find(">fourth order, h/10<"), std::string::npos);
}

// A fine solution that the method's line would hide (the same values) is
// drawn dashed over it, with a dashed legend line and a note in the caption.
TEST(OneStepFigure, ACoveredLineIsDrawnDashedOverTheMethod) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> {
        double slope = c.key == "euler_method" ? 1 : 2;  // RK4 as the method
        // t0 is left out of the time because the request starts at 0.
        double t = c.number("t0") + c.number("n") * c.number("h");
        return Outputs{{"y_n", num(c.number("y0") + slope * t)}, {"t_n", num(t)}};
    };
    auto r = mftest::solve(model, "improved_euler_method", request("3"));
    auto f = model_figures::one_step_figure(r->context, "improved Euler method");
    ASSERT_TRUE(f.has_value());
    // In these searches d= follows the class directly, so they match solid lines only; a dashed
    // line has its stroke-dasharray in between.
    const std::size_t method = f->svg.find("<path class=\"vnp-c\" d=");
    const std::size_t dashed = f->svg.find("<path class=\"vnp-c4\" stroke-dasharray=\"6 4\" d=");
    ASSERT_NE(method, std::string::npos);
    ASSERT_NE(dashed, std::string::npos);
    // SVG paints elements in document order, so the later path lies on top.
    EXPECT_LT(method, dashed);  // over the method's line
    EXPECT_EQ(f->svg.find("<path class=\"vnp-c4\" d="), std::string::npos);  // no solid copy
    // Euler's line, which differs, stays solid under the method's.
    EXPECT_NE(f->svg.find("<path class=\"vnp-c3\" d="), std::string::npos);
    EXPECT_NE(f->caption.find("At this scale the fine solution coincides with the improved Euler "
                              "method (drawn dashed over it)."),
              std::string::npos)
        << f->caption;
}

TEST(OneStepFigure, StepsStopAtTheFirstFailure) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> {
        // The test on the key keeps the refusal to the method's own fifth step, whatever n the
        // other two series use.
        if (c.key == "midpoint_method" && c.number("n") == 5) return std::nullopt;
        return methods(c);
    };
    auto r = mftest::solve(model, "midpoint_method", request("100"));
    auto f = model_figures::one_step_figure(r->context, "midpoint method");
    ASSERT_TRUE(f.has_value());
    // Four complete steps make 12 calls, and the refused one is the 13th. Euler and the reference
    // are not run for the step that failed.
    EXPECT_EQ(model.calls.size(), 4u * 3u + 1u);
    EXPECT_NE(f->caption.find("with n = 1 ... 4, beside"), std::string::npos);
}

TEST(OneStepFigure, EulerAloneAndEdges) {
    mftest::ScriptedModel model;
    model.script = methods;
    auto r = mftest::solve(model, "euler_method", request("100"));
    auto f = model_figures::one_step_figure(r->context, "Euler's method");
    ASSERT_TRUE(f.has_value());
    // Each step makes two runs here, the method and the reference, and the 100 requested steps are
    // cut to 20.
    EXPECT_EQ(model.calls.size(), 40u);  // 20 steps, no Euler series beside itself
    EXPECT_EQ(f->caption.find("beside"), std::string::npos);

    // The script still answers a step of zero, so the request is solved, but the figure is
    // declined before any run is made. The new request brings a fresh context, so its count starts
    // at 0.
    r = mftest::solve(model, "euler_method", request("2", "0"));
    EXPECT_FALSE(model_figures::one_step_figure(r->context, "Euler's method").has_value());
    EXPECT_EQ(r->context.solves, 0u);

    // A reference whose times never meet the last method time is left out of
    // the caption.
    model.script = [](const Call& c) -> std::optional<Outputs> {
        auto out = methods(c);
        // t_n is the last output that methods() lists, so back() changes the time and leaves y_n
        // alone. The choice is by key, so with RK4 as the requested method its own runs get these
        // times too: 0.0808 for n = 8, 0.808 for n = 80.
        if (c.key == "runge_kutta_4") out->back().value = num(c.number("n") * 0.0101);
        return out;
    };
    r = mftest::solve(model, "runge_kutta_4", request("8"));
    // This name has 31 characters; the legend text checked below keeps 21 of them and adds three
    // dots, which makes 24.
    f = model_figures::one_step_figure(r->context, "fourth-order Runge-Kutta method");
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->caption.find("small steps"), std::string::npos);
    // The legend cuts the name to 24 characters.
    EXPECT_NE(f->svg.find(">Fourth-order Runge-Ku...<"), std::string::npos);
}

// Both values in closed form: Euler multiplies by 1 + k h at each step, giving y0 (1 + k h)^n,
// against the exact y0 e^(k n h). The error is exact minus Euler, so it is positive where Euler
// lags behind. For k = 1, h = 0.1 and n = 10 that is 2.718 - 2.594 = 0.1245. The relative error
// divides by the exact value, so y0 must not be 0.
std::optional<Outputs> euler_error(const Call& c) {
    double k = c.number("k"), y0 = c.number("y0"), h = c.number("h"), n = c.number("n");
    double ye = y0 * std::pow(1 + k * h, n), yx = y0 * std::exp(k * n * h);
    return Outputs{{"y_euler", num(ye)},
                   {"y_exact", num(yx)},
                   {"error", num(yx - ye)},
                   {"relative_error", num((yx - ye) / yx)}};
}

TEST(EulerError, OneRunPerStep) {
    mftest::ScriptedModel model;
    model.script = euler_error;
    auto r = mftest::solve(model, "euler_error_exponential",
                           {in("k", "1"), in("y0", "1"), in("h", "0.1"), in("n", "10")});
    auto f = model_figures::euler_error_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "euler_error_exponential", "steps");
    // Unlike the one-step figure, one run per step is enough, because the same answer carries both
    // the Euler and the exact value.
    ASSERT_EQ(model.calls.size(), 10u);
    for (std::size_t j = 0; j < 10; ++j)
        EXPECT_EQ(model.calls[j].number("n"), static_cast<double>(j + 1));
    EXPECT_EQ(f->caption,
              "Euler's method on y' = k y with k = 1, y0 = 1, h = 0.1: the model's Euler value "
              "and exact value after n = 1 ... 10 steps. Marked: after 10 steps Euler gives 2.594 "
              "against 2.718 (error 0.1245). Your inputs: k = 1, y0 = 1, h = 0.1, n = 10.");
    EXPECT_EQ(f->title, "Euler's error accumulating step by step");
    EXPECT_NE(f->svg.find(">y' = 1 y, y0 = 1<"), std::string::npos);
    EXPECT_NE(f->svg.find(">error 0.1245<"), std::string::npos);
}

TEST(EulerError, StepCountsAndStops) {
    mftest::ScriptedModel model;
    model.script = euler_error;
    auto r = mftest::solve(model, "euler_error_exponential",
                           {in("k", "1"), in("y0", "1"), in("h", "0.1"), in("n", "100")});
    ASSERT_TRUE(model_figures::euler_error_figure(r->context).has_value());
    // The number of steps follows the request within bounds: 100 is cut to 30, and 3 is raised to
    // 4. The model is shared by the requests in this test, but each solve clears its calls, so the
    // counts do not add up.
    EXPECT_EQ(model.calls.size(), 30u);
    r = mftest::solve(model, "euler_error_exponential",
                      {in("k", "1"), in("y0", "1"), in("h", "0.1"), in("n", "3")});
    ASSERT_TRUE(model_figures::euler_error_figure(r->context).has_value());
    EXPECT_EQ(model.calls.size(), 4u);
    // The first run without an answer ends the stepping; one step is too few.
    model.script = [](const Call& c) -> std::optional<Outputs> {
        // Only the second step is refused; the request's own n = 10 is still answered. The two
        // calls counted below are the step that worked and the one that ended the stepping.
        if (c.number("n") == 2) return std::nullopt;
        return euler_error(c);
    };
    r = mftest::solve(model, "euler_error_exponential",
                      {in("k", "1"), in("y0", "1"), in("h", "0.1"), in("n", "10")});
    EXPECT_FALSE(model_figures::euler_error_figure(r->context).has_value());
    EXPECT_EQ(model.calls.size(), 2u);
}

TEST(StepHelpers, RangesAndCapitals) {
    // The NaN must not spoil the minimum or maximum. The y range spans both series, with -3 from
    // the first and 7 from the second.
    std::vector<figkit::Point> a{{0, 1}, {1, std::nan("")}, {2, -3}};
    std::vector<figkit::Point> b{{-1, 7}};
    EXPECT_EQ(model_figures::finite_y_range({&a, &b}), (std::pair{-3.0, 7.0}));
    EXPECT_EQ(model_figures::finite_t_range(a), (std::pair{0.0, 2.0}));
    // With no points there is no range at all, so callers have to handle an empty result.
    EXPECT_FALSE(model_figures::finite_t_range({}).has_value());
    // Only the first letter changes; the capitals inside the name stay, and an empty text comes
    // back empty.
    EXPECT_EQ(model_figures::capitalize_first("fourth-order Runge-Kutta method"),
              "Fourth-order Runge-Kutta method");
    EXPECT_EQ(model_figures::capitalize_first(""), "");
}

}  // namespace VN_FILE_ID
}  // namespace
