// Eigenvalue ladders and Fourier sine coefficients drawn as stems.
#include "model_figures/model_figures_stems.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/utf8.h"
#include "figures/figkit.h"
#include "model_figures/model_figures_common.h"

namespace model_figures {
namespace {

// One ladder: its end label and its points (n, value) in increasing n.
struct Ladder {
    // Also the key by which the figures find the request's own ladder, so it must be formed the
    // same way on both sides of that comparison.
    std::string label;
    // The x of a point is the true n; the sideways shift is applied to a copy when drawing.
    std::vector<figkit::Point> points;
};

// The value of `name` for n = 1 ... count, each one run with the overrides and
// n; indices without a finite value are skipped.
std::vector<figkit::Point> run_ladder(engine::SolveContext& context,
                                      const std::vector<engine::Override>& overrides,
                                      std::int64_t count, std::string_view name) {
    std::vector<figkit::Point> points;
    for (std::int64_t k = 1; k <= count; ++k) {
        // A fresh copy for each index keeps a single "n" in the list; appending to the shared one
        // would collect an entry per pass.
        std::vector<engine::Override> with_n = overrides;
        with_n.emplace_back("n", engine::InputValue::integer(k));
        std::optional<engine::Answer> a = engine::solve_with_overrides(context, with_n);
        // A failed index does not end the ladder. The list can thus be shorter than count, and the
        // position of a point need not be n - 1; read n from its x.
        if (!a) continue;
        if (auto v = engine::answer_number(*a, name))
            points.push_back({static_cast<double>(k), *v});
    }
    return points;
}

// The search starts at 0, so the result is never negative and empty ladders give 0. It serves as
// the top of an axis whose foot is 0.
double largest_value(const std::vector<Ladder>& ladders) {
    double top = 0.0;
    for (const Ladder& l : ladders)
        for (const figkit::Point& p : l.points) top = std::max(top, p.y);
    return top;
}

// The ladders drawn side by side, ladder i shifted by (i - centre) * step.
void draw_ladders(figkit::Plot& plot, const std::vector<Ladder>& ladders, double centre,
                  double step, const std::vector<unsigned>& classes) {
    for (std::size_t i = 0; i < ladders.size(); ++i) {
        // Three ladders with centre 1 and step 0.22 stand at -0.22, 0 and 0.22 from each n.
        // Callers that place a mark must repeat the same centre and step.
        double shift = (static_cast<double>(i) - centre) * step;
        std::vector<figkit::Point> shifted = ladders[i].points;
        for (figkit::Point& p : shifted) p.x += shift;
        // Series numbers repeat when there are more ladders than classes; the list of classes must
        // not be empty.
        unsigned series = classes[i % classes.size()];
        draw_coefficient_stems(plot, shifted, series);
        figkit::plot_legend_entry(plot, ladders[i].label, series);
    }
}

}  // namespace

// Each value becomes a line from the zero level to the point with a dot on its end. Negative
// values hang below, and a zero value still shows as a dot.
void draw_coefficient_stems(figkit::Plot& plot, const std::vector<figkit::Point>& points,
                            unsigned series, double radius) {
    for (const figkit::Point& p : points) {
        figkit::plot_line(plot, {{p.x, 0.0}, {p.x, p.y}}, series);
        figkit::plot_dots(plot, series, p.x, p.y, radius);
    }
}

// Takes the first k points in list order, or all of them when there are fewer.
std::vector<std::string> leading_value_texts(const std::vector<figkit::Point>& points,
                                             std::size_t k) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < points.size() && i < k; ++i) out.push_back(sig4(points[i].y));
    return out;
}

std::string append_ellipsis(std::string_view text) { return std::string(text) + ", ..."; }

// Shortens a dash-separated pair for the legend: "dirichlet-neumann" becomes "D-N".
std::string end_condition_initials(std::string_view pair) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        std::size_t dash = pair.find('-', start);
        std::string_view piece = pair.substr(
            start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
        // An empty piece keeps its place as a question mark, so "neumann-" gives "N-?" and an
        // empty text gives "?".
        if (piece.empty()) {
            out += '?';
        } else {
            std::size_t end = 0;
            // The first character is decoded whole, and end then tells how many bytes it takes.
            // Copying one byte instead could cut a multi-byte character in half.
            char32_t c = utf8::next(piece, end);
            if (c >= U'a' && c <= U'z')
                out += static_cast<char>(c - U'a' + U'A');
            else
                out.append(piece.substr(0, end));
        }
        // The end is tested after the piece is written, so the text behind the last dash is not
        // lost.
        if (dash == std::string_view::npos) break;
        out += '-';
        start = dash + 1;
    }
    return out;
}

// Robin ladder: the request's end coefficient h with h / 10 and 10 h.
std::optional<figures::Figure> robin_ladder_figure(engine::SolveContext& context) {
    auto L = request_number(context, "L");
    auto h = request_number(context, "h");
    auto n = request_number(context, "n");
    auto lambda = engine::answer_number(*context.answer, "lambda_n");
    if (!L || !h || !n || !lambda) return std::nullopt;
    std::int64_t count = clamped_count(*n, 6, 12);

    std::vector<Ladder> ladders;
    // For h = 2 the ladders are 0.2, 2 and 20, smallest first; the drawing order and the classes
    // below depend on this.
    for (double coefficient : {*h / 10.0, *h, 10.0 * *h}) {
        Ladder l{
            "h = " + sig4(coefficient),
            run_ladder(context, {{"h", engine::InputValue::real(coefficient)}}, count, "lambda_n")};
        // A ladder with fewer than two values is dropped, which makes the later front() calls
        // valid but also moves the following ladders one place to the left.
        if (l.points.size() >= 2) ladders.push_back(std::move(l));
    }
    if (ladders.empty()) return std::nullopt;

    std::string n_text = plain(*n);
    // The half unit at both ends leaves room for the shifted stems: with count = 6 the axis runs
    // from 0.5 to 6.5 and the leftmost stem stands at 0.78.
    figkit::Plot plot = figkit::plot_for_ranges(
        "n", "lambda_n",
        "L = " + sig4(*L) + ", h = " + sig4(*h) + ": lambda_" + n_text + " = " + sig4(*lambda), 0.5,
        static_cast<double>(count) + 0.5, 0.0, largest_value(ladders));
    // With all three ladders present, the middle one, that of the request's h, gets series 0.
    draw_ladders(plot, ladders, 1.0, 0.22, {2, 0, 1});
    // The mark stands on the stem of the request's own ladder (that of h).
    const std::string own = "h = " + sig4(*h);
    double shift = 0.0;
    // The place is looked up by label because a dropped ladder changes the indices: the request's
    // ladder is normally at index 1 with shift 0, but at index 0 with shift -0.22 if the one for h
    // / 10 is gone. The centre and step are those of the draw_ladders call.
    for (std::size_t i = 0; i < ladders.size(); ++i)
        if (ladders[i].label == own) shift = (static_cast<double>(i) - 1.0) * 0.22;
    figkit::plot_mark_point(plot, "", *n + shift, *lambda);

    std::vector<std::string> summaries;
    for (const Ladder& l : ladders)
        summaries.push_back(l.label + ": lambda_1 = " + sig4(l.points.front().y));
    std::string caption = "Eigenvalues lambda_n of y'' + lambda y = 0 on 0 <= x <= " + sig4(*L) +
                          " with a fixed end and a Robin end, n = 1 ... " + std::to_string(count) +
                          ", from the model for three end coefficients (" + join(summaries, "; ") +
                          "); a larger h moves them up. Marked: the request, lambda_" + n_text +
                          " = " + sig4(*lambda) + ".";
    return figkit::build_model_figure(context, "stems",
                                      "Robin eigenvalues for three end coefficients", 340, caption,
                                      figkit::plot_finish(plot));
}

// Ladders for the four pairs of Dirichlet and Neumann ends.
std::optional<figures::Figure> sturm_liouville_figure(engine::SolveContext& context) {
    auto bc = engine::text_input(context, "bc");
    auto L = request_number(context, "L");
    auto n = request_number(context, "n");
    auto lambda = engine::answer_number(*context.answer, "lambda_n");
    if (!bc || !L || !n || !lambda) return std::nullopt;
    std::int64_t count = clamped_count(*n, 6, 12);

    std::vector<Ladder> ladders;
    // These texts are both the bc values given to the model and the labels compared with the
    // request's bc, so they must keep the model's spelling.
    for (const char* pair :
         {"dirichlet-dirichlet", "dirichlet-neumann", "neumann-dirichlet", "neumann-neumann"}) {
        Ladder l{pair,
                 run_ladder(context, {{"bc", engine::InputValue::str(pair)}}, count, "lambda_n")};
        if (l.points.size() >= 2) ladders.push_back(std::move(l));
    }
    // The figure compares end conditions, so a single ladder is not enough.
    if (ladders.size() < 2) return std::nullopt;

    std::vector<std::string> summaries;
    // The mark stands on the stem of the request's own pair of end
    // conditions, so it moves with bc.
    double shift = 0.0;
    // The order inside the loop matters: the comparison with bc and the caption text need the full
    // name, and the label is cut to its initials last, for the legend.
    for (std::size_t i = 0; i < ladders.size(); ++i) {
        Ladder& l = ladders[i];
        // Four ladders stand at -0.255, -0.085, 0.085 and 0.255 from n. The numbers 1.5 and 0.17
        // must match the draw_ladders call below, or the mark leaves its stem.
        if (l.label == *bc) shift = (static_cast<double>(i) - 1.5) * 0.17;
        summaries.push_back(l.label + ": lambda_1 = " + sig4(l.points.front().y));
        l.label = end_condition_initials(l.label);
    }
    std::string n_text = plain(*n);
    figkit::Plot plot = figkit::plot_for_ranges(
        "n", "lambda_n",
        "L = " + sig4(*L) + ", " + *bc + ": lambda_" + n_text + " = " + sig4(*lambda), 0.5,
        static_cast<double>(count) + 0.5, 0.0, largest_value(ladders));
    draw_ladders(plot, ladders, 1.5, 0.17, {0, 1, 2, 3});
    figkit::plot_mark_point(plot, "", *n + shift, *lambda);

    std::string caption = "Eigenvalues lambda_n of y'' + lambda y = 0 on 0 <= x <= " + sig4(*L) +
                          " for n = 1 ... " + std::to_string(count) +
                          " under four pairs of end conditions (D Dirichlet, N Neumann), each "
                          "from the model (" +
                          join(summaries, "; ") + "). Marked: the request, bc = " + *bc +
                          ", n = " + n_text + ", lambda = " + sig4(*lambda) + ".";
    return figkit::build_model_figure(context, "stems",
                                      "Eigenvalue ladders for four end conditions", 340, caption,
                                      figkit::plot_finish(plot));
}

// Fourier sine coefficients b_n for n = 1 ... N.
std::optional<figures::Figure> fourier_stems_figure(engine::SolveContext& context) {
    auto f = engine::text_input(context, "f");
    auto L = request_number(context, "L");
    auto n = request_number(context, "n");
    auto b = engine::answer_number(*context.answer, "b_n");
    if (!f || !L || !n || !b) return std::nullopt;
    std::int64_t count = clamped_count(*n, 12, 30);

    // Values this far below the request's coefficient are rounding noise of
    // an integral that vanishes.
    double zero = 1e-12 * std::max(std::fabs(*b), 1e-300);
    // No overrides apart from n, so every coefficient belongs to the request's own f and L.
    std::vector<figkit::Point> points = run_ladder(context, {}, count, "b_n");
    // With b_n = 0.5 the threshold is 5e-13, so a 3e-17 is drawn and listed as exactly 0. This
    // must come before the range and the caption are made from the points.
    for (figkit::Point& p : points)
        if (std::fabs(p.y) < zero) p.y = 0.0;
    if (points.size() < 3) return std::nullopt;

    // Sine coefficients can have either sign, so both ends are searched. Starting from 0 keeps the
    // zero line, where the stems begin, inside the plot even when all values share one sign.
    double lo = 0.0, hi = 0.0;
    for (const figkit::Point& p : points) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    std::string n_text = plain(*n);
    figkit::Plot plot =
        figkit::plot_for_ranges("n", "b_n", "f(x) = " + *f + " on 0 <= x <= " + sig4(*L), 0.5,
                                static_cast<double>(count) + 0.5, lo, hi);
    figkit::plot_zero_line(plot);
    draw_coefficient_stems(plot, points);
    // The mark uses the answer's own b_n, not the value from the ladder.
    figkit::plot_mark_point(plot, "b" + n_text + " = " + sig4(*b), *n, *b);

    std::string caption = "Fourier sine coefficients b_n of f(x) = " + *f +
                          " on 0 <= x <= " + sig4(*L) + ", n = 1 ... " + std::to_string(count) +
                          ", each computed by the model: " +
                          append_ellipsis(join(leading_value_texts(points, 6), ", ")) +
                          ". Marked: b" + n_text + " = " + sig4(*b) + ".";
    return figkit::build_model_figure(context, "stems", "Fourier sine coefficients of the function",
                                      340, caption, figkit::plot_finish(plot));
}

}  // namespace model_figures
