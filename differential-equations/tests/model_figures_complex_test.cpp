// The root locus, the pole figure and the system matrix figure against a
// scripted model.
#include "model_figures/model_figures_complex.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model_figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using mftest::Call;
using mftest::in;
using mftest::num;
using mftest::Outputs;
using mftest::text;

// Solves a r^2 + b r + c = 0 by the quadratic formula, and needs a nonzero a. The local k holds
// the input named c, because c is already the call. For a = 1, b = 3, c = 2 the discriminant is 9
// - 8 = 1 and the roots are -2 and -1, so with a positive a, r1 is the smaller real root. For a
// complex pair r1 takes the positive imaginary part.
std::optional<Outputs> roots(const Call& c) {
    double a = c.number("a"), b = c.number("b"), k = c.number("c");
    double disc = b * b - 4 * a * k;
    json::Value r1, r2;
    std::string type;
    if (disc >= 0) {
        r1 = num((-b - std::sqrt(disc)) / (2 * a));
        r2 = num((-b + std::sqrt(disc)) / (2 * a));
        type = disc > 0 ? "two distinct real roots" : "a repeated real root";
    } else {
        r1 = mftest::complex(-b / (2 * a), std::sqrt(-disc) / (2 * a));
        r2 = mftest::complex(-b / (2 * a), -std::sqrt(-disc) / (2 * a));
        type = "complex conjugate roots";
    }
    return Outputs{{"r1", r1}, {"r2", r2}, {"discriminant", num(disc)}, {"roots_type", text(type)}};
}

TEST(RootLocus, FortyOneRunsOverB) {
    mftest::ScriptedModel model;
    model.script = roots;
    auto r =
        mftest::solve(model, "characteristic_roots", {in("a", "1"), in("b", "3"), in("c", "2")});
    auto f = model_figures::root_locus_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "characteristic_roots", "complex");
    // The request's own solve is not in this list, which holds just the runs of the sweep. They go
    // from 0 to twice the request's b, here 6, in 40 steps of 0.15, and both ends are included.
    ASSERT_EQ(model.calls.size(), 41u);
    EXPECT_EQ(model.calls[0].number("b"), 0.0);
    EXPECT_EQ(model.calls[40].number("b"), 6.0);
    EXPECT_EQ(f->caption,
              "Roots of the characteristic equation a r^2 + b r + c = 0 with a = 1, c = 2 for 41 "
              "values of b from 0 to 6, all from the model: complex pairs while b is small, "
              "meeting on the real axis and splitting. Marked: the request b = 3, roots -2 and -1 "
              "(two distinct real roots). Your inputs: a = 1, b = 3, c = 2.");
    // The > and < around the words tie the match to a whole text element, so a label such as "-2,
    // -1.5" would not pass.
    EXPECT_NE(f->svg.find(">b = 3: r = -2, -1<"), std::string::npos);
    EXPECT_NE(f->svg.find(">r1 = -2<"), std::string::npos);
    EXPECT_EQ(mftest::count(f->svg, "<path class=\"vnp-c"), 2u);  // the two tracks
}

TEST(RootLocus, NegativeBSweepsBelowZero) {
    mftest::ScriptedModel model;
    model.script = roots;
    auto r =
        mftest::solve(model, "characteristic_roots", {in("a", "1"), in("b", "-1"), in("c", "0")});
    auto f = model_figures::root_locus_figure(r->context);
    ASSERT_TRUE(f.has_value());
    // Twice b is now -2, so the sweep starts at the negative end and still rises to 0.
    EXPECT_EQ(model.calls.front().number("b"), -2.0);
    EXPECT_EQ(model.calls.back().number("b"), 0.0);
    EXPECT_NE(f->caption.find("41 values of b from -2 to 0,"), std::string::npos);

    // Complex roots are written with their imaginary parts.
    r = mftest::solve(model, "characteristic_roots", {in("a", "1"), in("b", "0"), in("c", "1")});
    f = model_figures::root_locus_figure(r->context);
    ASSERT_TRUE(f.has_value());
    EXPECT_NE(f->caption.find("roots 0 + 1i and 0 - 1i (complex conjugate roots)"),
              std::string::npos)
        << f->caption;
    EXPECT_NE(f->caption.find("from 0 to 4,"), std::string::npos);
}

TEST(RootLocus, TooFewPairs) {
    mftest::ScriptedModel model;
    int answered = 0;  // the request, then two runs
    model.script = [&](const Call& c) -> std::optional<Outputs> {
        // The counter goes up on every call, the request included, so calls 0, 1 and 2 are
        // answered and the rest are refused.
        if (answered++ > 2) return std::nullopt;
        return roots(c);
    };
    auto r =
        mftest::solve(model, "characteristic_roots", {in("a", "1"), in("b", "3"), in("c", "2")});
    EXPECT_FALSE(model_figures::root_locus_figure(r->context).has_value());
    // Refusals do not cut the sweep short: all 41 runs are made and counted before the figure is
    // given up.
    EXPECT_EQ(r->context.solves, 41u);
}

TEST(PoleFigure, PolesWithResiduesNoRuns) {
    mftest::ScriptedModel model;
    model.script = [](const Call&) -> std::optional<Outputs> {
        // Real poles come as plain numbers and complex ones as objects with re and im, and a list
        // may mix the two. Each residue belongs to the pole at the same index.
        return Outputs{
            {"poles", json::parse(R"([-2, {"re": -1, "im": 2}, {"re": -1, "im": -2}])").value()},
            {"residues",
             json::parse(R"([0.5, {"re": 0.25, "im": -1}, {"re": 0.25, "im": 1}])").value()},
            {"count", num(3)}};
    };
    auto r =
        mftest::solve(model, "partial_fraction_residues", {in("F", "1/((s + 2)(s^2 + 2s + 5))")});
    auto f = model_figures::pole_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "partial_fraction_residues", "complex");
    // The figure is drawn from the answer alone, so it must not spend a single run of the model.
    EXPECT_EQ(r->context.solves, 0u);
    EXPECT_TRUE(f->caption.starts_with(
        "The poles of F(s) = 1/((s + 2)(s^2 + 2s + 5)) returned by the model, drawn in the "
        "complex plane with the residue of each: -2 (residue 0.5); -1 + 2i (residue 0.25 - 1i); "
        "-1 - 2i (residue 0.25 + 1i)."))
        << f->caption;
    EXPECT_NE(f->svg.find(">residue 0.5 at s = -2<"), std::string::npos);
    // One marker for each of the three poles, with both members of the conjugate pair drawn.
    EXPECT_EQ(mftest::count(f->svg, "<circle class=\"vnp-m\""), 3u);
}

TEST(PoleFigure, UnequalCounts) {
    mftest::ScriptedModel model;
    model.script = [](const Call&) -> std::optional<Outputs> {
        // Both lists have three entries, but the text "pole" cannot be read as a number. That
        // leaves two usable poles for three residues, and pairing them by index would put residues
        // at the wrong poles, so no figure is made.
        return Outputs{{"poles", json::parse(R"([-2, "pole", -1])").value()},
                       {"residues", json::parse(R"([1, 2, 3])").value()},
                       {"count", num(3)}};
    };
    auto r = mftest::solve(model, "partial_fraction_residues", {in("F", "1/s")});
    EXPECT_FALSE(model_figures::pole_figure(r->context).has_value());
}

// Writes an n by n matrix as input text, with -1 on the diagonal and 0 elsewhere. For n = 2 it
// gives [[-1, 0], [0, -1]].
std::string square(int n) {
    std::string rows;
    for (int i = 0; i < n; ++i) {
        rows += i ? ", [" : "[";
        for (int j = 0; j < n; ++j) rows += (j ? ", " : "") + std::to_string(i == j ? -1 : 0);
        rows += "]";
    }
    return "[" + rows + "]";
}

TEST(SystemMatrix, SquareUpToTwelve) {
    mftest::ScriptedModel model;
    model.script = [](const Call&) -> std::optional<Outputs> {
        // The answer is fixed and does not fit the 12 by 12 matrix, whose characteristic
        // polynomial would have 13 coefficients. The caption can therefore show 1, 6, 11, 6 only
        // by quoting the model, not by working it out from A.
        return Outputs{{"stable", json::Value::boolean(true)},
                       {"unstable_eigenvalues", num(0)},
                       {"char_poly", mftest::list({1, 6, 11, 6})}};
    };
    auto r = mftest::solve(model, "linear_system_stability", {in("A", square(12))});
    auto f = model_figures::system_matrix_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "linear_system_stability", "matrix");
    EXPECT_EQ(r->context.solves, 0u);
    EXPECT_TRUE(f->caption.starts_with(
        "The matrix A of x' = A x as a heat map (rows and columns numbered; each cell shaded by "
        "its size, negative entries in the second colour). Returned by the model: "
        "characteristic polynomial coefficients 1, 6, 11, 6, stable: yes, eigenvalues with "
        "non-negative real part: 0."))
        << f->caption;
    EXPECT_NE(f->svg.find(">stable: yes, unstable eigenvalues: 0<"), std::string::npos);
    // No entry of the matrix is 12, so this text can only be the number of the last row or column.
    EXPECT_NE(f->svg.find(">12<"), std::string::npos);

    r = mftest::solve(model, "linear_system_stability", {in("A", "[[5]]")});
    f = model_figures::system_matrix_figure(r->context);
    ASSERT_TRUE(f.has_value());
    // The single entry is 5, so the 1 found here is a row or column number, which shows that
    // counting starts at 1.
    EXPECT_NE(f->svg.find(">1<"), std::string::npos);

    // 13 is one row more than the largest size drawn, and the second matrix has two rows of three.
    // Either one gives no figure, even though the model answered the request.
    for (std::string A : {square(13), std::string("[[1, 2, 3], [4, 5, 6]]")}) {
        SCOPED_TRACE(A);
        auto q = mftest::solve(model, "linear_system_stability", {in("A", A)});
        EXPECT_FALSE(model_figures::system_matrix_figure(q->context).has_value());
    }
}

}  // namespace VN_FILE_ID
}  // namespace
