// Step figures of the one-step methods and of Euler's error.
#include "model_figures/model_figures_steps.h"

#include <cmath>

#include "figures/figkit.h"
#include "figures/figures_text.h"
#include "model_figures/model_figures_common.h"
#include "procedures/procedures_keys.h"

namespace model_figures {
namespace {

// Each caller passes the series of the line through the same points, so the dots share its class
// and show where the model was solved, while the line between them only joins these values. The
// fine reference solution and the exact curve get no dots.
void draw_dots(figkit::Plot& plot, const std::vector<figkit::Point>& points, unsigned series,
               double radius) {
    for (const figkit::Point& p : points) figkit::plot_dots(plot, series, p.x, p.y, radius);
}

}  // namespace

// The time comes from the answer's t_n and is not recomputed as t0 + n h, so the plotted point is
// exactly what the model reported. Each call is a full run from (t0, y0) and keeps nothing from an
// earlier call.
std::optional<figkit::Point> method_point(engine::SolveContext& context, std::string_view f,
                                          double t0, double y0, std::string_view key,
                                          std::int64_t n, double h) {
    auto a = engine::solve_with_inputs(context, key,
                                       {{"f", engine::InputValue::str(std::string(f))},
                                        {"t0", engine::InputValue::real(t0)},
                                        {"y0", engine::InputValue::real(y0)},
                                        {"h", engine::InputValue::real(h)},
                                        {"n", engine::InputValue::integer(n)}});
    if (!a) return std::nullopt;
    auto t = engine::answer_number(*a, "t_n");
    auto y = engine::answer_number(*a, "y_n");
    if (!t || !y) return std::nullopt;
    return figkit::Point{*t, *y};
}

// All series go into one flat list, so a single range covers every curve of the figure and none
// gets a scale of its own. The pointers are only read during the call and must not be null.
std::optional<std::pair<double, double>> finite_y_range(
    const std::vector<const std::vector<figkit::Point>*>& series) {
    std::vector<double> ys;
    for (const auto* s : series)
        for (const figkit::Point& p : *s) ys.push_back(p.y);
    return finite_range(ys);
}

std::optional<std::pair<double, double>> finite_t_range(const std::vector<figkit::Point>& series) {
    std::vector<double> ts;
    for (const figkit::Point& p : series) ts.push_back(p.x);
    return finite_range(ts);
}

std::string capitalize_first(std::string_view text) { return figures::capitalize_first(text); }

// Collects up to three point lists by solving the model again for each step count, sets the plot's
// ranges from them, then draws and words the caption from the same lists. The inputs and the
// stored answer supply the marked request; the curves come from the new runs alone.
std::optional<figures::Figure> one_step_figure(engine::SolveContext& context,
                                               std::string_view display_name) {
    auto f = engine::text_input(context, "f");
    auto t0 = request_number(context, "t0");
    auto y0 = request_number(context, "y0");
    auto h = request_number(context, "h");
    auto n = request_number(context, "n");
    auto y_n = engine::answer_number(*context.answer, "y_n");
    auto t_n = engine::answer_number(*context.answer, "t_n");
    // With h = 0 every run would stay at t0 and leave no time axis to draw on.
    if (!f || !t0 || !y0 || !h || !n || !y_n || !t_n || *h == 0.0) return std::nullopt;
    std::int64_t count = clamped_count(*n, 8, 20);
    const std::string_view key = context.key;
    // When the solved method is Euler's own, a second Euler curve would repeat it, so the euler
    // list keeps only its starting point and is not drawn.
    const bool with_euler = key != procedures::keys::euler_method;

    // All three lists begin with the initial point, which no run delivers. For the method, index i
    // is therefore step i and size() - 1 is the number of steps solved.
    std::vector<figkit::Point> method{{*t0, *y0}}, euler{{*t0, *y0}}, reference{{*t0, *y0}};
    for (std::int64_t i = 1; i <= count; ++i) {
        auto p = method_point(context, *f, *t0, *y0, key, i, *h);
        // A missing point of the method ends the loop, which keeps its steps consecutive. A
        // missing Euler or reference point is merely left out, so those two lists can be shorter
        // than the method's.
        if (!p) break;
        method.push_back(*p);
        if (with_euler) {
            if (auto e = method_point(context, *f, *t0, *y0, procedures::keys::euler_method, i, *h))
                euler.push_back(*e);
        }
        // Ten times as many steps of a tenth of the size end at the same time as the method's step
        // i: with h = 0.5 and i = 3, 30 steps of 0.05 also cover 1.5.
        if (auto r = method_point(context, *f, *t0, *y0, procedures::keys::runge_kutta_4, 10 * i,
                                  *h / 10.0))
            reference.push_back(*r);
    }
    // Three points are the start and two steps. Too few Euler points do not drop the figure, only
    // the Euler curve.
    if (method.size() < 3 || reference.size() < 3) return std::nullopt;
    auto y_range = finite_y_range({&method, &euler, &reference});
    auto t_range = finite_t_range(method);
    if (!y_range || !t_range) return std::nullopt;

    figkit::Plot plot = figkit::plot_for_ranges("t", "y", "y' = " + *f, t_range->first,
                                                t_range->second, y_range->first, y_range->second);
    // A line that the method's own line would cover (a method as accurate
    // as the fine solution at this step) is drawn over it dashed, so that
    // both show; its legend line is dashed too, and the caption says so.
    const bool euler_drawn = with_euler && euler.size() >= 3;
    const bool reference_covered = figkit::coincides(plot, reference, method);
    const bool euler_covered = euler_drawn && figkit::coincides(plot, euler, method);
    if (!reference_covered) figkit::plot_line(plot, reference, 3);
    figkit::plot_legend_entry(plot, "fourth order, h/10", 3, reference_covered);
    if (euler_drawn) {
        if (!euler_covered) figkit::plot_line(plot, euler, 2);
        draw_dots(plot, euler, 2, 3.0);
        figkit::plot_legend_entry(plot, "Euler's method", 2, euler_covered);
    }
    figkit::plot_line(plot, method, 0);
    draw_dots(plot, method, 0, 3.5);
    // The dashed lines must follow the method's solid line, which would otherwise cover them.
    if (euler_covered) figkit::plot_dashed_line(plot, euler, 2);
    if (reference_covered) figkit::plot_dashed_line(plot, reference, 3);
    figkit::plot_legend_entry(plot, capitalize_first(display_name), 0);
    figkit::plot_mark_point(plot, "y_n = " + sig4(*y_n), *t_n, *y_n);

    const figkit::Point last = method.back();
    std::optional<double> y_ref;
    for (const figkit::Point& p : reference) {
        // The reference is searched by time because it may lack points, so its last entry need not
        // belong to the method's last step. The times are compared with a tolerance since ten
        // steps of h/10 can round differently from one step of h: 1e-9 up to |t| = 1, relative
        // beyond, so 2e-8 at t = 20. Without a match the caption leaves the fine value out.
        if (std::fabs(p.x - last.x) < std::max(std::fabs(last.x), 1.0) * 1e-9) {
            y_ref = p.y;
            break;
        }
    }
    std::string d(display_name);
    std::string caption = "Steps of the " + d + " for y' = " + *f + ", y(" + sig4(*t0) +
                          ") = " + sig4(*y0) + " with step h = " + sig4(*h) +
                          ": each point one run of the model with n = 1 ... " +
                          std::to_string(method.size() - 1);
    if (euler_drawn) caption += ", beside Euler's method with the same step";
    caption +=
        ", and a fourth-order solution with steps h/10 (also the model). At t = " + sig4(last.x) +
        ": " + d + " " + sig4(last.y);
    if (y_ref) caption += ", fourth order with small steps " + sig4(*y_ref);
    if (reference_covered || euler_covered)
        caption += std::string(". At this scale the ") +
                   (reference_covered && euler_covered ? "fine solution and Euler's method coincide"
                    : reference_covered                ? "fine solution coincides"
                                                       : "Euler's method coincides") +
                   " with the " + d + " (drawn dashed over it)";
    caption += ". Marked: the request, n = " + plain(*n) + ", y_n = " + sig4(*y_n) +
               " at t = " + sig4(*t_n) + ".";
    return figkit::build_model_figure(context, "steps",
                                      "Steps of the " + d + " against a fine solution", 340,
                                      caption, figkit::plot_finish(plot));
}

std::optional<figures::Figure> euler_error_figure(engine::SolveContext& context) {
    auto k = request_number(context, "k");
    auto y0 = request_number(context, "y0");
    auto h = request_number(context, "h");
    auto n = request_number(context, "n");
    auto y_euler = engine::answer_number(*context.answer, "y_euler");
    auto y_exact = engine::answer_number(*context.answer, "y_exact");
    auto error = engine::answer_number(*context.answer, "error");
    if (!k || !y0 || !h || !n || !y_euler || !y_exact || !error) return std::nullopt;
    std::int64_t count = clamped_count(*n, 4, 30);

    // Both lists grow together, so they share their times and the range of one serves both.
    std::vector<figkit::Point> euler{{0.0, *y0}}, exact{{0.0, *y0}};
    for (std::int64_t j = 1; j <= count; ++j) {
        // Only n is replaced; k, y0 and h stay those of the request.
        auto a = engine::solve_with_overrides(context, {{"n", engine::InputValue::integer(j)}});
        if (!a) break;
        auto ye = engine::answer_number(*a, "y_euler");
        auto yx = engine::answer_number(*a, "y_exact");
        // A step without both numbers is skipped, and since t is computed from j, later points
        // keep their right place: j = 4 with h = 0.25 is at t = 1 whatever came before.
        if (!ye || !yx) continue;
        double t = static_cast<double>(j) * *h;
        euler.push_back({t, *ye});
        exact.push_back({t, *yx});
    }
    if (euler.size() < 3) return std::nullopt;
    auto y_range = finite_y_range({&euler, &exact});
    auto t_range = finite_t_range(euler);
    if (!y_range || !t_range) return std::nullopt;

    figkit::Plot plot =
        figkit::plot_for_ranges("t = n h", "y", "y' = " + sig4(*k) + " y, y0 = " + sig4(*y0),
                                t_range->first, t_range->second, y_range->first, y_range->second);
    figkit::plot_line(plot, exact, 3);
    figkit::plot_legend_entry(plot, "exact", 3);
    figkit::plot_line(plot, euler, 0);
    draw_dots(plot, euler, 0, 3.5);
    figkit::plot_legend_entry(plot, "Euler's method", 0);
    // The mark uses the requested n and the stored answer, not the last step drawn.
    double t_n = *n * *h;
    // This vertical segment joins the two values at the same time, so its length is the size of
    // the error on the plot's y scale.
    figkit::plot_line(plot, {{t_n, *y_euler}, {t_n, *y_exact}}, 2);
    figkit::plot_mark_point(plot, "error " + sig4(*error), t_n, *y_euler);

    std::string caption = "Euler's method on y' = k y with k = " + sig4(*k) +
                          ", y0 = " + sig4(*y0) + ", h = " + sig4(*h) +
                          ": the model's Euler value and exact value after n = 1 ... " +
                          std::to_string(euler.size() - 1) + " steps. Marked: after " + plain(*n) +
                          " steps Euler gives " + sig4(*y_euler) + " against " + sig4(*y_exact) +
                          " (error " + sig4(*error) + ").";
    return figkit::build_model_figure(context, "steps", "Euler's error accumulating step by step",
                                      340, caption, figkit::plot_finish(plot));
}

}  // namespace model_figures
