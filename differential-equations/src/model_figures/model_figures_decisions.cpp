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

// A border whose type is neither stable nor unstable and degenerate (the line
// of equilibria on D = 0) is dashed, apart from the solid grey centres.
bool border_dashed(std::string_view type) {
    return type_line_series(type) == 3 && type.find("degenerate") != std::string_view::npos;
}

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
// grid whose cells stand between the borders of the types, the exact borders
// drawn over them, and the legend of the types under the plot.
std::optional<figures::Figure> trace_determinant_figure(engine::SolveContext& context) {
    auto trace = engine::answer_number(*context.answer, "trace");
    auto det = engine::answer_number(*context.answer, "det");
    auto type = engine::answer_text(context.answer->values, "type");
    if (!trace || !det || !type) return std::nullopt;

    const double s = std::max(1.5 * std::fabs(*trace), 4.0);
    const double h = std::max(std::max(1.5 * std::fabs(*det), s * s * 0.25 * 1.3), 4.0);
    const PlaneGrid grid = plane_grid(s, h);
    auto classify = [&](double tr, double dt) -> std::optional<std::string> {
        std::string matrix = "[[0, 1], [" + plain(-dt) + ", " + plain(tr) + "]]";
        auto a = engine::solve_with_inputs(context, procedures::keys::phase_portrait_2x2,
                                           {{"A", engine::InputValue::str(matrix)}});
        if (!a) return std::nullopt;
        return answer_verdict(a->values, "type");
    };

    DecisionGrid cells;
    for (std::size_t k = 0; k < grid.trace.size(); ++k) {
        for (std::size_t j = 0; j < grid.det.size(); ++j) {
            if (auto v = classify(grid.trace[k], grid.det[j]))
                add_decision_cell(cells, k, j, std::move(*v));
        }
    }
    if (cells.cells.size() < 10) return std::nullopt;

    // The borders, each classified by the model at one of its points: the
    // centres on T = 0 above D = 0, the line D = 0 on either side of T = 0,
    // and the parabola D = T^2/4 on either side.
    struct Border {
        std::vector<figkit::Point> points;
        std::optional<std::string> type;
        bool curved = false;
    };
    std::vector<figkit::Point> left_parabola, right_parabola;
    for (int i = 0; i <= 40; ++i) {
        const double t = s * static_cast<double>(i) / 40.0;
        if (t * t / 4.0 > h) break;
        left_parabola.insert(left_parabola.begin(), {-t, t * t / 4.0});
        right_parabola.push_back({t, t * t / 4.0});
    }
    std::vector<Border> borders;
    borders.push_back({{{0.0, 0.0}, {0.0, h}}, classify(0.0, 0.5 * h), false});
    borders.push_back({{{-s, 0.0}, {0.0, 0.0}}, classify(-0.5 * s, 0.0), false});
    borders.push_back({{{0.0, 0.0}, {s, 0.0}}, classify(0.5 * s, 0.0), false});
    borders.push_back({left_parabola, classify(-0.5 * s, s * s / 16.0), true});
    borders.push_back({right_parabola, classify(0.5 * s, s * s / 16.0), true});

    figkit::Plot plot = figkit::plot_for_ranges(
        "Trace", "Determinant", *type + ": trace " + sig4(*trace) + ", det " + sig4(*det), -s, s,
        grid.det_low, h);
    // Where the parabola D = T^2/4 crosses a cell, the part of the cell
    // beyond it takes the type of the region it lies in: the type of the
    // nearest cell whose centre lies in that region (the same side of T = 0
    // and of the parabola, above D = 0), or, where no cell's centre does (the
    // nodes' sliver under the parabola near T = 0), the type the model gives
    // at a point of that part, one run per region.
    auto above = [](double t, double dv) { return dv > t * t / 4.0; };
    std::vector<std::pair<int, std::string>> region_types;  // (region, type) of extra runs
    auto beyond_parabola = [&](const figures::DecisionCell& cell) -> std::optional<std::string> {
        const double a = grid.trace_edges[cell.column], b = grid.trace_edges[cell.column + 1];
        const double c = grid.det_edges[cell.row], d = grid.det_edges[cell.row + 1];
        const double fa = a * a / 4.0, fb = b * b / 4.0;
        if (c < 0.0 || !(std::max(fa, fb) > c && std::min(fa, fb) < d)) return std::nullopt;
        const double t = grid.trace[cell.column];
        const bool own_above = above(t, grid.det[cell.row]);
        const bool right = t > 0.0;
        const figures::DecisionCell* other = nullptr;
        double best = 0.0;
        for (const figures::DecisionCell& o : cells.cells) {
            const double ot = grid.trace[o.column], od = grid.det[o.row];
            if (!(od > 0.0) || (ot > 0.0) != right || above(ot, od) == own_above) continue;
            const double gap =
                std::hypot(static_cast<double>(o.column) - static_cast<double>(cell.column),
                           static_cast<double>(o.row) - static_cast<double>(cell.row));
            if (other == nullptr || gap < best) {
                other = &o;
                best = gap;
            }
        }
        if (other != nullptr) return other->category;
        const int region = (right ? 2 : 0) + (own_above ? 0 : 1);
        for (const auto& [r, seen] : region_types)
            if (r == region) return seen;
        // A point of the part beyond the parabola: halfway across the part
        // at the parabola's widest place in the cell.
        const double edge_t = std::fabs(a) > std::fabs(b) ? a : b;  // where t^2/4 is largest
        const double mid_t = own_above ? edge_t : (std::fabs(a) < std::fabs(b) ? a : b);
        const double tt = (mid_t + t) / 2.0;
        const double p = tt * tt / 4.0;
        const double dv =
            own_above ? (std::max(c, 0.0) + std::min(d, p)) / 2.0 : (std::max(c, p) + d) / 2.0;
        std::optional<std::string> found = classify(tt, dv);
        if (found) region_types.push_back({region, *found});
        return found;
    };
    // The part of a cell above the parabola or below it: along the cell's
    // top or bottom edge, then back along the parabola (held within the
    // cell), through the points where it meets the cell's edges.
    auto piece = [&](const figures::DecisionCell& cell, bool upper, std::string_view piece_type) {
        const double a = grid.trace_edges[cell.column], b = grid.trace_edges[cell.column + 1];
        const double c = grid.det_edges[cell.row], d = grid.det_edges[cell.row + 1];
        std::vector<double> ts;
        for (int i = 0; i <= 16; ++i) ts.push_back(a + (b - a) * static_cast<double>(i) / 16.0);
        for (double level : {c, d}) {
            for (double t : {-2.0 * std::sqrt(level), 2.0 * std::sqrt(level)})
                if (t > a && t < b) ts.push_back(t);
        }
        std::sort(ts.begin(), ts.end());
        std::string path;
        auto to = [&](double t, double dv) {
            auto [px, py] = figkit::plot_to_pixel(plot, t, dv);
            path += (path.empty() ? "M" : " L") + figkit::f1(std::round(px * 10.0) / 10.0) + "," +
                    figkit::f1(std::round(py * 10.0) / 10.0);
        };
        to(a, upper ? d : c);
        to(b, upper ? d : c);
        for (auto it = ts.rbegin(); it != ts.rend(); ++it)
            to(*it, std::clamp(*it * *it / 4.0, c, d));
        figkit::plot_append(plot, "<path class=\"" + std::string(type_cell_class(piece_type)) +
                                      "\" shape-rendering=\"crispEdges\" d=\"" + path + "\"/>");
    };
    for (const figures::DecisionCell& cell : cells.cells) {
        std::optional<std::string> other = beyond_parabola(cell);
        if (other && *other != cell.category) {
            const double t = grid.trace[cell.column];
            const bool own_upper = above(t, grid.det[cell.row]);
            piece(cell, own_upper, cell.category);
            piece(cell, !own_upper, *other);
            continue;
        }
        // Neighbouring cells share their edges exactly: no seam, no overlap.
        auto [px0, py1] = figkit::plot_to_pixel(plot, grid.trace_edges[cell.column],
                                                grid.det_edges[cell.row + 1]);
        auto [px1, py0] = figkit::plot_to_pixel(plot, grid.trace_edges[cell.column + 1],
                                                grid.det_edges[cell.row]);
        const double x0 = std::round(px0 * 10.0) / 10.0, x1 = std::round(px1 * 10.0) / 10.0;
        const double y1 = std::round(py1 * 10.0) / 10.0, y0 = std::round(py0 * 10.0) / 10.0;
        figkit::plot_append(plot, "<rect class=\"" + std::string(type_cell_class(cell.category)) +
                                      "\" shape-rendering=\"crispEdges\" x=\"" + figkit::f1(x0) +
                                      "\" y=\"" + figkit::f1(y1) + "\" width=\"" +
                                      figkit::f1(x1 - x0) + "\" height=\"" + figkit::f1(y0 - y1) +
                                      "\"/>");
    }
    std::vector<std::string> line_types;
    for (const Border& b : borders) {
        if (!b.type) continue;
        const unsigned series = type_line_series(*b.type);
        const bool dashed = border_dashed(*b.type);
        if (b.curved) {
            figkit::plot_smooth_line(plot, b.points, series, figkit::Smooth::function, dashed);
        } else if (dashed) {
            figkit::plot_dashed_line(plot, b.points, series);
        } else {
            figkit::plot_line(plot, b.points, series);
        }
        if (std::find(line_types.begin(), line_types.end(), *b.type) == line_types.end())
            line_types.push_back(*b.type);
    }
    figkit::plot_mark_point(plot, "", *trace, *det);
    std::string body = figkit::plot_finish(plot);

    // The legend: the cells' types (swatches), then the borders' (short lines).
    double x = 96.0, y = 352.0;
    const figkit::TextStyle legend = figkit::text_style("vnp-lt");
    auto entry = [&](const std::string& v, auto swatch) {
        double w = 16.0 + figkit::text_width(v, legend) + 14.0;
        if (x + w > 512.0) {
            x = 96.0;
            y += 20.0;
        }
        body += swatch(x, y) + "<text class=\"vnp-lt\" x=\"" + figkit::f1(x + 16.0) + "\" y=\"" +
                figkit::f1(y) + "\">" + legend_escape(v) + "</text>";
        x += w;
    };
    std::vector<std::string> summary;
    for (const std::string& v : cells.verdicts) {
        entry(v, [&](double sx, double sy) {
            return "<rect class=\"" + std::string(type_cell_class(v)) + "\" x=\"" + figkit::f1(sx) +
                   "\" y=\"" + figkit::f1(sy - 9.0) + "\" width=\"12.0\" height=\"10.0\"/>";
        });
        std::size_t n = static_cast<std::size_t>(
            std::count_if(cells.cells.begin(), cells.cells.end(),
                          [&](const figures::DecisionCell& c) { return c.category == v; }));
        summary.push_back(v + " " + std::to_string(n));
    }
    for (const std::string& v : line_types) {
        entry(v, [&](double sx, double sy) {
            return "<path class=\"" + std::string(figkit::line_class(type_line_series(v))) + "\"" +
                   (border_dashed(v) ? " stroke-dasharray=\"4 3\"" : "") + " d=\"M" +
                   figkit::f1(sx) + "," + figkit::f1(sy - 4.0) + " L" + figkit::f1(sx + 12.0) +
                   "," + figkit::f1(sy - 4.0) + "\"/>";
        });
    }

    std::string caption =
        "Equilibrium types on the trace-determinant plane: each of the " +
        std::to_string(grid.trace.size()) + " x " + std::to_string(grid.det.size()) +
        " cells is the 2 x 2 system with the trace and determinant at its centre ([[0, 1], "
        "[-det, trace]]) classified by the model (" +
        join(summary, ", ") +
        " cells); where the parabola crosses a cell, the part beyond it takes the type of its "
        "region (that of the nearest cell in it, or of one more run of the model where no cell "
        "lies in it). Drawn over them, the exact borders T = 0 (D > 0), D = 0 and "
        "D = T^2/4, "
        "each classified by the model at one of its points" +
        (line_types.empty() ? std::string() : " (" + join(line_types, ", ") + ")") +
        ". Marked: the request's matrix, trace " + sig4(*trace) + ", determinant " + sig4(*det) +
        ": " + *type + ".";
    return figkit::build_model_figure(context, "stability",
                                      "Equilibrium types on the trace-determinant plane", y + 12.0,
                                      caption, body);
}

PlaneGrid plane_grid(double s, double h) {
    PlaneGrid g;
    // 14 columns of width 2s/14 from -s to s: T = 0 is the edge between
    // columns 6 and 7. 11 rows of height h/8 from -3h/8 to h: D = 0 is the
    // edge between rows 2 and 3.
    const double w = 2.0 * s / 14.0, v = h / 8.0;
    for (int k = 0; k <= 14; ++k) g.trace_edges.push_back(static_cast<double>(k - 7) * w);
    for (int j = 0; j <= 11; ++j) g.det_edges.push_back(static_cast<double>(j - 3) * v);
    g.trace_edges.front() = -s;
    g.trace_edges.back() = s;
    g.det_edges.back() = h;
    for (int k = 0; k < 14; ++k) g.trace.push_back((static_cast<double>(k - 7) + 0.5) * w);
    for (int j = 0; j < 11; ++j) g.det.push_back((static_cast<double>(j - 3) + 0.5) * v);
    g.det_low = g.det_edges.front();
    return g;
}

std::string_view type_cell_class(std::string_view type) {
    constexpr std::string_view kStrong[] = {"vnp-b", "vnp-b2", "vnp-b3", "vnp-b4"};
    constexpr std::string_view kLight[] = {"vnp-s", "vnp-s2", "vnp-s3", "vnp-s4"};
    const unsigned series = type_line_series(type);
    // Spirals are the light shade of their stability's colour, nodes and
    // saddles the strong one.
    return type.find("spiral") != std::string_view::npos ? kLight[series] : kStrong[series];
}

unsigned type_line_series(std::string_view type) {
    // A saddle is unstable, but a kind of its own beside the unstable nodes
    // and spirals: violet.
    if (type.find("saddle") != std::string_view::npos) return 2;
    return stability_series(type);
}

}  // namespace model_figures
