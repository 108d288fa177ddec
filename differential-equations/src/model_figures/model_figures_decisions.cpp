// Decision maps, the Hopf threshold field and the trace-determinant plane.
#include "model_figures/model_figures_decisions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/utf8.h"
#include "figures/figkit.h"
#include "figures/figkit_composite.h"
#include "figures/figkit_plot.h"
#include "figures/figkit_text.h"
#include "figures/figures_charts.h"
#include "procedures/procedures_keys.h"

namespace model_figures {
namespace {

// Style classes of the trace-determinant cells and legend swatches, by the
// position of a type in the type list modulo 8.
constexpr std::string_view kTypeClasses[] = {"vnp-b", "vnp-b2", "vnp-b3", "vnp-b4",
                                             "vnp-s", "vnp-s2", "vnp-s3", "vnp-s4"};

// The legend's own escaping: only "&" and "<" can break the document there.
std::string legend_escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::optional<DecisionGrid> damping_decision_grid(engine::SolveContext& context,
                                                  const std::vector<double>& c_grid,
                                                  const std::vector<double>& m_grid) {
    if (c_grid.empty() || m_grid.empty()) return std::nullopt;
    DecisionGrid grid;
    for (std::size_t i = 0; i < c_grid.size(); ++i) {
        for (std::size_t j = 0; j < m_grid.size(); ++j) {
            auto a =
                engine::solve_with_overrides(context, {{"c", engine::InputValue::real(c_grid[i])},
                                                       {"m", engine::InputValue::real(m_grid[j])}});
            if (!a) continue;
            if (auto v = answer_verdict(a->values, "damping")) add_decision_cell(grid, i, j, *v);
        }
    }
    if (grid.cells.size() < 4) return std::nullopt;
    return grid;
}

// Where the damping case changes, over c and m.
std::optional<figures::Figure> damping_map_figure(engine::SolveContext& context) {
    auto m = request_number(context, "m");
    auto c = request_number(context, "c");
    auto k = request_number(context, "k");
    auto zeta = engine::answer_number(*context.answer, "zeta");
    auto damping = engine::answer_text(context.answer->values, "damping");
    if (!m || !c || !k || !zeta || !damping || !(*m > 0.0)) return std::nullopt;
    double c_max = *zeta > 0.0 ? 2.2 * *c / *zeta : 2.0 * std::max(*c, 1.0);
    // A range that does not open upwards would put every column on one line.
    if (!(c_max > 0.0) || !std::isfinite(c_max)) return std::nullopt;

    // The cells' centres, so that the cells tile 0 .. c_max: c = 0 itself
    // (no damping at all) is a line of its own, not a band as wide as a cell.
    const double step = c_max / 15.0;
    std::vector<double> c_grid = figkit::sample_points(15, 0.5 * step, c_max - 0.5 * step, false);
    std::vector<double> m_grid = figkit::sample_points(11, 0.25 * *m, 3.0 * *m, false);
    std::optional<DecisionGrid> grid = damping_decision_grid(context, c_grid, m_grid);
    if (!grid) return std::nullopt;
    std::vector<figures::DecisionLine> lines;
    std::vector<std::string> categories = grid->verdicts;
    if (auto a = engine::solve_with_overrides(context, {{"c", engine::InputValue::real(0.0)}})) {
        if (auto v = answer_verdict(a->values, "damping")) {
            lines.push_back({0.0, *v});
            if (std::find(categories.begin(), categories.end(), *v) == categories.end())
                categories.push_back(*v);
        }
    }

    std::string body = figures::draw_decision_map(c_grid, m_grid, grid->cells, categories, *c, *m,
                                                  "Damping coefficient c", "Mass m",
                                                  "k = " + sig4(*k) + ": " + *damping, lines);
    std::string caption = "The damping case over c from 0 to " + sig4(c_max) + " and m from " +
                          sig4(0.25 * *m) + " to " + sig4(3.0 * *m) + ": each of the " +
                          std::to_string(c_grid.size()) + " x " + std::to_string(m_grid.size()) +
                          " cells is one run of the model, coloured by the verdict it returned (" +
                          decision_legend(grid->cells, grid->verdicts) + ")" +
                          (lines.empty() ? "" : "; the line at c = 0: " + lines.front().category) +
                          ". Other input: k = " + sig4(*k) +
                          ". Marked: the request, c = " + sig4(*c) + ", m = " + sig4(*m) + ": " +
                          *damping + " (damping ratio " + sig4(*zeta) + ").";
    return figkit::build_model_figure(context, "decision", "Where the damping case changes", 340,
                                      caption, body);
}

// Where the logistic map's attractor changes, over r and x0.
std::optional<figures::Figure> attractor_map_figure(engine::SolveContext& context) {
    auto r = request_number(context, "r");
    auto x0 = request_number(context, "x0");
    auto attractor = engine::answer_text(context.answer->values, "attractor");
    auto lyapunov = engine::answer_number(*context.answer, "lyapunov");
    auto n = request_number(context, "n");
    if (!r || !x0 || !attractor || !lyapunov || !n) return std::nullopt;
    // The iterations each cell runs, and the count its caption names.
    std::int64_t iterations = whole_count(std::min(*n, 150.0));

    const std::vector<double> r_grid = {0.4, 0.75, 1.3, 1.7, 2.1, 2.5, 2.8, 3.2, 3.4};
    const std::vector<double> x_grid = figkit::sample_points(5, 0.05, 0.95, false);
    DecisionGrid grid;
    for (std::size_t i = 0; i < r_grid.size(); ++i) {
        for (std::size_t j = 0; j < x_grid.size(); ++j) {
            auto a = engine::solve_with_overrides(context,
                                                  {{"r", engine::InputValue::real(r_grid[i])},
                                                   {"x0", engine::InputValue::real(x_grid[j])},
                                                   {"n", engine::InputValue::integer(iterations)}});
            if (!a) continue;
            if (auto v = answer_verdict(a->values, "attractor")) add_decision_cell(grid, i, j, *v);
        }
    }
    if (grid.cells.size() < 4) return std::nullopt;

    std::string body = figures::draw_decision_map(
        r_grid, x_grid, grid.cells, grid.verdicts, *r, *x0, "Parameter r", "Initial value x0",
        *attractor + " (Lyapunov exponent " + sig4(*lyapunov) + ")");
    std::string caption =
        "The attractor of the logistic map for r = 0.4 ... 3.4 (clear of r = 1 and r = 3, where "
        "the orbit settles slowly) and x0 from 0.05 to 0.95: each of the " +
        std::to_string(r_grid.size()) + " x " + std::to_string(x_grid.size()) +
        " cells is one run of the model with n = " + std::to_string(iterations) +
        " iterations, coloured by the verdict it returned (" +
        decision_legend(grid.cells, grid.verdicts) +
        "); a blank cell is one the model refuses (no settled orbit). Marked: the request, r = " +
        sig4(*r) + ", x0 = " + sig4(*x0) + ": " + *attractor + ", Lyapunov exponent " +
        sig4(*lyapunov) + ".";
    return figkit::build_model_figure(
        context, "decision", "Where the logistic map's attractor changes", 340, caption, body);
}

// The Hopf threshold over a geometric beta grid and an even sigma grid.
std::optional<figures::Figure> hopf_threshold_figure(engine::SolveContext& context) {
    auto sigma = request_number(context, "sigma");
    auto beta = request_number(context, "beta");
    auto rho = engine::answer_number(*context.answer, "rho_H");
    if (!sigma || !beta || !rho || !(*sigma > 0.0) || !(*beta > 0.0)) return std::nullopt;

    std::vector<double> betas = figkit::sample_points(13, *beta / 6.0, 1.8 * *beta, true);
    std::vector<double> sigmas = figkit::sample_points(9, 0.8 * *sigma, 1.6 * *sigma, false);
    std::vector<std::vector<std::optional<double>>> rows(betas.size());
    std::size_t valued = 0;
    for (std::size_t i = 0; i < betas.size(); ++i) {
        for (double s : sigmas) {
            std::optional<double> cell;
            if (auto a = engine::solve_with_numbers(context, {{"beta", betas[i]}, {"sigma", s}}))
                cell = engine::answer_number(*a, "rho_H");
            if (cell) ++valued;
            rows[i].push_back(cell);
        }
    }
    if (valued < 4) return std::nullopt;

    std::string body =
        figkit::field_heat_map(betas, sigmas, rows, *beta, *sigma, "Geometric factor beta",
                               "Prandtl number sigma", "rho_H = " + sig4(*rho), true);
    std::string caption =
        "The Hopf threshold rho_H of the Lorenz system over beta from " + sig4(betas.front()) +
        " to " + sig4(betas.back()) + " (logarithmic axis) and sigma from " + sig4(sigmas.front()) +
        " to " + sig4(sigmas.back()) + ": each of the " + std::to_string(betas.size()) + " x " +
        std::to_string(sigmas.size()) +
        " cells is one run of the model, shaded by its value; blank cells are inputs the model "
        "refuses (sigma must exceed beta + 1). Marked: the request, beta = " +
        sig4(*beta) + ", sigma = " + sig4(*sigma) + ", rho_H = " + sig4(*rho) + ".";
    return figkit::build_model_figure(context, "field", "Hopf threshold over the two parameters",
                                      340, caption, body);
}

// The equilibrium type of [[0, 1], [-det, trace]] over a trace-determinant
// grid, with the legend of the types under the plot.
std::optional<figures::Figure> trace_determinant_figure(engine::SolveContext& context) {
    auto trace = engine::answer_number(*context.answer, "trace");
    auto det = engine::answer_number(*context.answer, "det");
    auto type = engine::answer_text(context.answer->values, "type");
    if (!trace || !det || !type) return std::nullopt;

    double s = std::max(1.5 * std::fabs(*trace), 4.0);
    double h = std::max(std::max(1.5 * std::fabs(*det), s * s * 0.25 * 1.3), 4.0);
    double lo = -0.4 * h;
    double width = h - lo;
    std::vector<double> tr(15), dt(11);
    for (std::size_t k = 0; k < tr.size(); ++k)
        tr[k] = (static_cast<double>(k) / 14.0) * (2.0 * s) - s;
    for (std::size_t j = 0; j < dt.size(); ++j)
        dt[j] = (static_cast<double>(j) / 10.0) * width + lo;

    DecisionGrid grid;
    for (std::size_t k = 0; k < tr.size(); ++k) {
        for (std::size_t j = 0; j < dt.size(); ++j) {
            std::string matrix = "[[0, 1], [" + plain(-dt[j]) + ", " + plain(tr[k]) + "]]";
            auto a = engine::solve_with_inputs(context, procedures::keys::phase_portrait_2x2,
                                               {{"A", engine::InputValue::str(matrix)}});
            if (!a) continue;
            if (auto v = answer_verdict(a->values, "type")) add_decision_cell(grid, k, j, *v);
        }
    }
    if (grid.cells.size() < 10) return std::nullopt;

    double x_lo = tr.front() - (tr[1] - tr[0]) / 2.0;
    double x_hi = tr.back() + (tr[14] - tr[13]) / 2.0;
    double y_lo = dt.front() - (dt[1] - dt[0]) / 2.0;
    double y_hi = dt.back() + (dt[10] - dt[9]) / 2.0;
    figkit::Plot plot = figkit::plot_for_ranges(
        "Trace", "Determinant", *type + ": trace " + sig4(*trace) + ", det " + sig4(*det), x_lo,
        x_hi, y_lo, y_hi);
    auto class_of = [&](const std::string& verdict) {
        auto at = std::find(grid.verdicts.begin(), grid.verdicts.end(), verdict);
        return kTypeClasses[static_cast<std::size_t>(at - grid.verdicts.begin()) % 8];
    };
    for (const figures::DecisionCell& cell : grid.cells) {
        std::size_t k = cell.column, j = cell.row;
        double x0 = k == 0 ? x_lo : (tr[k - 1] + tr[k]) / 2.0;
        double x1 = k + 1 == tr.size() ? x_hi : (tr[k] + tr[k + 1]) / 2.0;
        double y0 = j == 0 ? y_lo : (dt[j - 1] + dt[j]) / 2.0;
        double y1 = j + 1 == dt.size() ? y_hi : (dt[j] + dt[j + 1]) / 2.0;
        auto [px0, py1] = figkit::plot_to_pixel(plot, x0, y1);
        auto [px1, py0] = figkit::plot_to_pixel(plot, x1, y0);
        figkit::plot_append(plot, "<rect class=\"" + std::string(class_of(cell.category)) +
                                      "\" x=\"" + figkit::f1(px0) + "\" y=\"" + figkit::f1(py1) +
                                      "\" width=\"" + figkit::f1(std::fabs(px1 - px0) + 0.5) +
                                      "\" height=\"" + figkit::f1(std::fabs(py0 - py1) + 0.5) +
                                      "\"/>");
    }
    figkit::plot_mark_point(plot, "", *trace, *det);
    std::string body = figkit::plot_finish(plot);

    double x = 96.0, y = 352.0;
    std::vector<std::string> summary;
    const figkit::TextStyle legend = figkit::text_style("vnp-lt");
    for (const std::string& v : grid.verdicts) {
        double w = 16.0 + figkit::text_width(v, legend) + 14.0;
        if (x + w > 512.0) {
            x = 96.0;
            y += 20.0;
        }
        body += "<rect class=\"" + std::string(class_of(v)) + "\" x=\"" + figkit::f1(x) +
                "\" y=\"" + figkit::f1(y - 9.0) + "\" width=\"12.0\" height=\"10.0\"/>" +
                "<text class=\"vnp-lt\" x=\"" + figkit::f1(x + 16.0) + "\" y=\"" + figkit::f1(y) +
                "\">" + legend_escape(v) + "</text>";
        x += w;
        std::size_t n = static_cast<std::size_t>(
            std::count_if(grid.cells.begin(), grid.cells.end(),
                          [&](const figures::DecisionCell& c) { return c.category == v; }));
        summary.push_back(v + " " + std::to_string(n));
    }

    std::string caption =
        "Equilibrium types on the trace-determinant plane: each of the " +
        std::to_string(tr.size()) + " x " + std::to_string(dt.size()) +
        " cells is a 2 x 2 system with that trace and determinant ([[0, 1], [-det, trace]]) "
        "classified by the model (" +
        join(summary, ", ") + " cells). Marked: the request's matrix, trace " + sig4(*trace) +
        ", determinant " + sig4(*det) + ": " + *type + ".";
    return figkit::build_model_figure(context, "stability",
                                      "Equilibrium types on the trace-determinant plane", y + 12.0,
                                      caption, body);
}

}  // namespace model_figures
