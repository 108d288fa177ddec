// The root locus, the pole figure and the system matrix figure.
#include "model_figures/model_figures_complex.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "figures/figkit.h"
#include "figures/figkit_composite.h"
#include "figures/figures_lines.h"
#include "model_figures/figures_phase.h"
#include "model_figures/model_figures_common.h"

namespace model_figures {
namespace {

using figures_phase::Complex;

std::optional<Complex> answer_complex(const engine::Answer& answer, std::string_view name) {
    const json::Value* v = engine::answer_value(answer.values, name);
    if (v == nullptr) return std::nullopt;
    return figures_phase::complex_from_json(*v);
}

// The readable complex numbers of an answer array, in order; none when the
// value is missing or not an array.
std::optional<std::vector<Complex>> answer_complex_list(const engine::Answer& answer,
                                                        std::string_view name) {
    const json::Value* v = engine::answer_value(answer.values, name);
    if (v == nullptr || !v->is_array()) return std::nullopt;
    std::vector<Complex> out;
    // An item that cannot be read is dropped without a placeholder, so the list can be shorter
    // than the array and its positions can shift.
    for (const json::Value& item : v->items())
        if (auto c = figures_phase::complex_from_json(item)) out.push_back(*c);
    return out;
}

std::string text_of(const Complex& z) { return figures_phase::complex_text(z.re, z.im); }

}  // namespace

// Reads the context's answer without checking for one, so it relies on native_figures giving an
// empty list before any builder is called when the answer is missing.
std::optional<figures::Figure> root_locus_figure(engine::SolveContext& context) {
    auto a = request_number(context, "a");
    auto b = request_number(context, "b");
    auto c = request_number(context, "c");
    auto r1 = answer_complex(*context.answer, "r1");
    auto r2 = answer_complex(*context.answer, "r2");
    // A missing type does not stop the figure: the text only fills the brackets at the end of the
    // caption.
    std::string roots_type =
        engine::answer_text(context.answer->values, "roots_type").value_or(std::string());
    if (!a || !b || !c || !r1 || !r2) return std::nullopt;

    // The roots meet where b^2 = 4ac, at |b| = 2 sqrt(ac), so when ac is positive the second term
    // carries the sweep to twice that value. With a = 1, b = 2, c = 5 the terms are 4, about 8.94
    // and 1, giving a span of 8.94 and a meeting point near 4.47. The floor of 1 keeps the range
    // open when b and a c are both zero.
    double span = std::max({2.0 * std::fabs(*b), 4.0 * std::sqrt(std::fabs(*a * *c)), 1.0});
    // The sweep runs on the side of zero where the request's b lies, and b = 0 counts as positive.
    // For b = -3 with a = c = 1 the span is 6 and b goes from -6 to 0.
    double from = *b >= 0.0 ? 0.0 : -span;
    double to = *b >= 0.0 ? span : 0.0;
    std::vector<double> bs = figkit::sample_points(41, from, to, false);
    std::vector<std::pair<double, double>> track1, track2;
    for (double bv : bs) {
        // Only b is replaced, so a and c stay those of the request. Each value of b is a solve
        // through the context, and one that gives no answer is skipped without ending the sweep.
        auto run = engine::solve_with_numbers(context, {{"b", bv}});
        if (!run) continue;
        auto q1 = answer_complex(*run, "r1");
        auto q2 = answer_complex(*run, "r2");
        // Both roots are needed before either track grows, so the two tracks stay equally long and
        // the same index in each belongs to the same b. This also lets the check on track1 alone
        // stand for both.
        if (!q1 || !q2) continue;
        track1.emplace_back(q1->re, q1->im);
        track2.emplace_back(q2->re, q2->im);
    }
    if (track1.size() < 3) return std::nullopt;

    std::string title = "b = " + sig4(*b) + ": r = " + text_of(*r1) + ", " + text_of(*r2);
    std::string body = figures::complex_plane(
        {track1, track2}, {{"r1", r1->re, r1->im}, {"r2", r2->re, r2->im}}, false, title);
    std::string caption =
        "Roots of the characteristic equation a r^2 + b r + c = 0 with a = " + sig4(*a) +
        ", c = " + sig4(*c) + " for " + std::to_string(bs.size()) + " values of b from " +
        sig4(from) + " to " + sig4(to) +
        ", all from the model: complex pairs while b is small, meeting on the real axis and "
        "splitting. Marked: the request b = " +
        sig4(*b) + ", roots " + text_of(*r1) + " and " + text_of(*r2) + " (" + roots_type + ").";
    return figkit::build_model_figure(context, "complex",
                                      "Root locus of the characteristic equation as b varies", 340,
                                      caption, body);
}

std::optional<figures::Figure> pole_figure(engine::SolveContext& context) {
    auto F = engine::text_input(context, "F");
    if (!F) return std::nullopt;
    // Poles and residues are separate lists matched by position: residue k belongs to pole k.
    auto poles = answer_complex_list(*context.answer, "poles");
    auto residues = answer_complex_list(*context.answer, "residues");
    // Lists of unequal length are refused, since the loop below indexes the residues by the pole's
    // position and would read past the end of a shorter list. An answer without poles has nothing
    // to draw.
    if (!poles || !residues || poles->empty() || poles->size() != residues->size())
        return std::nullopt;

    std::vector<figures::ComplexPoint> points;
    std::vector<std::string> labels;
    // Each pole is written twice: as a point whose name carries the residue for the plot, and as a
    // text with its own value for the caption.
    for (std::size_t k = 0; k < poles->size(); ++k) {
        const Complex& p = (*poles)[k];
        std::string residue = text_of((*residues)[k]);
        points.push_back({"residue " + residue + " at s", p.re, p.im});
        labels.push_back(text_of(p) + " (residue " + residue + ")");
    }
    std::string body = figures::complex_plane({}, points, false, "F(s) = " + *F);
    std::string caption = "The poles of F(s) = " + *F +
                          " returned by the model, drawn in the complex plane with the residue "
                          "of each: " +
                          join(labels, "; ") + ".";
    return figkit::build_model_figure(context, "complex",
                                      "Poles of the rational function in the complex plane", 340,
                                      caption, body);
}

std::optional<figures::Figure> system_matrix_figure(engine::SolveContext& context) {
    auto A = engine::matrix_input(context);
    if (!A) return std::nullopt;
    // The row count sets the size every row must match, so a 2 x 3 matrix is refused at its first
    // row.
    const std::size_t n = A->size();
    if (n > 12) return std::nullopt;
    for (const auto& row : *A)
        if (row.size() != n) return std::nullopt;
    // The verdict, the count and the polynomial come from the answer, while the matrix is the
    // input as given. Nothing is computed here, so the drawing and the caption cannot disagree
    // about stability.
    auto stable = engine::answer_text(context.answer->values, "stable");
    auto unstable = engine::answer_number(*context.answer, "unstable_eigenvalues");
    auto poly = engine::answer_number_list(context.answer->values, "char_poly");
    // These tests ask whether a value is present, not what it is: a count of 0 unstable
    // eigenvalues is a valid result and is drawn.
    if (!stable || !unstable || !poly) return std::nullopt;

    std::vector<std::string> labels;
    // Labels count from 1, and the same list serves rows and columns because the matrix is square.
    for (std::size_t i = 1; i <= n; ++i) labels.push_back(std::to_string(i));
    std::string body = figkit::matrix_heat_map(
        *A, labels, labels, "stable: " + *stable + ", unstable eigenvalues: " + sig4(*unstable));
    std::vector<std::string> coefficients;
    // The coefficients keep the order in which the model returned them; only their digits are
    // shortened.
    for (double v : *poly) coefficients.push_back(sig4(v));
    std::string caption =
        "The matrix A of x' = A x as a heat map (rows and columns numbered; each cell shaded by "
        "its size, negative entries in the second colour). Returned by the model: characteristic "
        "polynomial coefficients " +
        join(coefficients, ", ") + ", stable: " + *stable +
        ", eigenvalues with non-negative real part: " + sig4(*unstable) + ".";
    return figkit::build_model_figure(context, "matrix", "The system matrix and its stability", 340,
                                      caption, body);
}

}  // namespace model_figures
