// The stems figures: runs made per ladder, the ladders kept, titles and
// captions, against a scripted model.
#include "model_figures/model_figures_stems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model_figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using mftest::Call;
using mftest::in;
using mftest::num;
using mftest::Outputs;

TEST(StemTexts, InitialsAndLists) {
    struct Case {
        std::string_view pair, want;
    };
    // The odd rows fix the edges: an empty word between two hyphens becomes "?", and so does an
    // empty text as a whole. "é" takes two bytes in UTF-8 and must come through whole and in its
    // own case, while a plain "x" is raised to "X" and a digit stays as it is.
    const Case cases[] = {
        {"dirichlet-neumann", "D-N"},
        {"neumann-neumann", "N-N"},
        {"a--b", "A-?-B"},
        {"", "?"},
        {"élan-x", "é-X"},
        {"Robin-7", "R-7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pair));
        EXPECT_EQ(model_figures::end_condition_initials(c.pair), c.want);
    }
    // The texts are the points' y values at four significant digits, so 1/3 reads 0.3333. Asking
    // for more values than there are points gives the points there are, here three.
    std::vector<figkit::Point> points{{1, 0.5}, {2, 1.0 / 3.0}, {3, -2}};
    EXPECT_EQ(model_figures::leading_value_texts(points, 2),
              (std::vector<std::string>{"0.5", "0.3333"}));
    EXPECT_EQ(model_figures::leading_value_texts(points, 6).size(), 3u);
    EXPECT_EQ(model_figures::append_ellipsis("1, 2"), "1, 2, ...");
}

// lambda_n = n^2 + h, so every ladder is known in advance.
std::optional<Outputs> robin_script(const Call& c) {
    // Call::number reads an integer or a real input alike and gives NaN for a name that is absent,
    // so a misnamed input shows up as a NaN ladder and not as a crash.
    double n = c.number("n"), h = c.number("h");
    return Outputs{{"lambda_n", num(n * n + h)}, {"sqrt_lambda", num(std::sqrt(n * n + h))}};
}

TEST(RobinLadder, ThreeCoefficientsSixRunsEach) {
    mftest::ScriptedModel model;
    model.script = robin_script;
    // The request is itself answered by the script, but mftest::solve clears the recorded calls
    // afterwards, so the counts below cover the figure's runs alone.
    auto r = mftest::solve(model, "robin_eigenvalues", {in("L", "1"), in("h", "1"), in("n", "3")});
    auto f = model_figures::robin_ladder_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "robin_eigenvalues", "stems");
    // An assertion that ends the test, because the loop below indexes all 18 calls.
    ASSERT_EQ(model.calls.size(), 18u);
    const double hs[] = {0.1, 1, 10};
    // The ladders run one after another, with n rising inside each: call 7 is h = hs[1] = 1 with n
    // = 7 % 6 + 1 = 2.
    for (std::size_t i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(model.calls[i].number("h"), hs[i / 6]);
        EXPECT_EQ(model.calls[i].number("n"), static_cast<double>(i % 6 + 1));
        // number() would accept a real 3.0 as well, so the integer type of n needs a check of its
        // own.
        EXPECT_TRUE(model.calls[i].is_integer("n"));
    }
    EXPECT_EQ(f->title, "Robin eigenvalues for three end coefficients");
    // The numbers follow from n^2 + h: 1 + 0.1, 1 + 1 and 1 + 10 for the first eigenvalues, and 9
    // + 1 = 10 for the marked request.
    EXPECT_EQ(f->caption,
              "Eigenvalues lambda_n of y'' + lambda y = 0 on 0 <= x <= 1 with a fixed end and a "
              "Robin end, n = 1 ... 6, from the model for three end coefficients (h = 0.1: "
              "lambda_1 = 1.1; h = 1: lambda_1 = 2; h = 10: lambda_1 = 11); a larger h moves "
              "them up. Marked: the request, lambda_3 = 10. Your inputs: L = 1, h = 1, n = 3.");
    // The angle brackets tie the match to the complete text of an element, so a longer label
    // containing these words would not pass.
    EXPECT_NE(f->svg.find(">L = 1, h = 1: lambda_3 = 10<"), std::string::npos);
    // Three ladders: the first in the third colour, then the first and second.
    EXPECT_NE(f->svg.find("vnp-c3"), std::string::npos);
    EXPECT_NE(f->svg.find(">h = 0.1<"), std::string::npos);
}

// A single answered ladder is enough for this figure, unlike the Sturm-Liouville one below. The
// refused coefficients still use up their runs, which is why the count is 3 x 12 and not 12.
TEST(RobinLadder, OnlyTheRequestsCoefficientAnswers) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> {
        if (c.number("h") != 2) return std::nullopt;
        return robin_script(c);
    };
    auto r = mftest::solve(model, "robin_eigenvalues", {in("L", "1"), in("h", "2"), in("n", "20")});
    auto f = model_figures::robin_ladder_figure(r->context);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(model.calls.size(), 36u);  // n = 20 gives N = 12
    // One ladder, drawn in series class 2 (the first position), labelled h = 2.
    EXPECT_NE(f->svg.find("vnp-c3"), std::string::npos);
    // The closing quote matters here: without it the search would also hit "vnp-c3", which is
    // expected to be present.
    EXPECT_EQ(f->svg.find("class=\"vnp-c\""), std::string::npos);
    EXPECT_NE(f->svg.find(">h = 2<"), std::string::npos);
    EXPECT_NE(f->caption.find("n = 1 ... 12, from the model for three end coefficients (h = 2: "
                              "lambda_1 = 3)"),
              std::string::npos);
}

// The eigenvalues of y'' + lambda y = 0 for L = 1, where the end conditions only shift n: by 0 for
// two Dirichlet ends, -1 for two Neumann ends and -1/2 for a mixed pair. For n = 1 that gives pi^2
// = 9.87, 0 and (pi/2)^2 = 2.467. L is not read, so a test with another length would get the
// values for 1.
std::optional<Outputs> sturm_script(const Call& c) {
    double n = c.number("n");
    double shift = c.text("bc") == "dirichlet-dirichlet" ? 0
                   : c.text("bc") == "neumann-neumann"   ? -1
                                                         : -0.5;
    double k = (n + shift) * std::numbers::pi;
    return Outputs{
        {"lambda_n", num(k * k)}, {"sqrt_lambda", num(k)}, {"eigenfunction", mftest::text("sin")}};
}

TEST(SturmLiouville, FourLaddersInPairOrder) {
    mftest::ScriptedModel model;
    model.script = sturm_script;
    auto r = mftest::solve(model, "sturm_liouville_eigenvalues",
                           {in("bc", "dirichlet-dirichlet"), in("L", "1"), in("n", "2")});
    auto f = model_figures::sturm_liouville_figure(r->context);
    ASSERT_TRUE(f.has_value());
    // Four pairs with six runs each: call 6 opens the second ladder and call 23 closes the fourth.
    ASSERT_EQ(model.calls.size(), 24u);
    EXPECT_EQ(model.calls[6].text("bc"), "dirichlet-neumann");
    EXPECT_EQ(model.calls[23].text("bc"), "neumann-neumann");
    EXPECT_EQ(f->title, "Eigenvalue ladders for four end conditions");
    // Only the start of the caption is compared. The marked value is (2 pi)^2 = 39.48.
    EXPECT_TRUE(f->caption.starts_with(
        "Eigenvalues lambda_n of y'' + lambda y = 0 on 0 <= x <= 1 for n = 1 ... 6 under four "
        "pairs of end conditions (D Dirichlet, N Neumann), each from the model "
        "(dirichlet-dirichlet: lambda_1 = 9.87; dirichlet-neumann: lambda_1 = 2.467; "
        "neumann-dirichlet: lambda_1 = 2.467; neumann-neumann: lambda_1 = 0). Marked: the "
        "request, bc = dirichlet-dirichlet, n = 2, lambda = 39.48."))
        << f->caption;
    for (std::string_view legend : {">D-D<", ">D-N<", ">N-D<", ">N-N<"})
        EXPECT_NE(f->svg.find(legend), std::string::npos) << legend;
}

// The request's ring stands on its own ladder's stem and moves with bc.
TEST(SturmLiouville, TheMarkStandsOnTheRequestsLadder) {
    struct Case {
        const char* bc;
        const char* stem_class;  // the ladder's dots, in pair order
    };
    // The first and the last pair are used, so the ring has to follow bc across the whole set of
    // ladders.
    constexpr Case kCases[] = {{"dirichlet-dirichlet", "vnp-d"}, {"neumann-neumann", "vnp-d4"}};
    std::vector<std::string> rings;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bc);
        mftest::ScriptedModel model;
        model.script = sturm_script;
        auto r = mftest::solve(model, "sturm_liouville_eigenvalues",
                               {in("bc", c.bc), in("L", "1"), in("n", "2")});
        auto f = model_figures::sturm_liouville_figure(r->context);
        ASSERT_TRUE(f.has_value());
        const std::string ring = "<circle class=\"vnp-k\" cx=\"";
        const std::size_t at = f->svg.find(ring);
        ASSERT_NE(at, std::string::npos);
        const std::size_t from = at + ring.size();
        // The cut runs from the cx value to the quote before r, so it holds both coordinates with
        // the markup between them, as in 10" cy="20. One string comparison then covers x and y.
        const std::string place =
            f->svg.substr(from, f->svg.find("\" r=", from) - from);  // cx="..." cy="..."
        rings.push_back(place);
        // The ring and a dot of the expected ladder must have the same centre, written with the
        // same digits.
        EXPECT_NE(f->svg.find("<circle class=\"" + std::string(c.stem_class) + "\" cx=\"" + place),
                  std::string::npos)
            << place;
    }
    // With n = 2 in both cases, lambda is 39.48 on the first ladder and 9.87 on the last, so equal
    // places would mean that bc was ignored. Both entries exist here, since a failed ASSERT in the
    // loop leaves the test.
    EXPECT_NE(rings[0], rings[1]);
}

TEST(SturmLiouville, OneLadderIsNotEnough) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> {
        if (c.text("bc") != "dirichlet-dirichlet") return std::nullopt;
        return sturm_script(c);
    };
    auto r = mftest::solve(model, "sturm_liouville_eigenvalues",
                           {in("bc", "dirichlet-dirichlet"), in("L", "1"), in("n", "1")});
    EXPECT_FALSE(model_figures::sturm_liouville_figure(r->context).has_value());
    // Refused runs count as solves too: all 4 x 6 were tried before the figure was given up.
    EXPECT_EQ(r->context.solves, 24u);
}

TEST(FourierStems, TwelveCoefficientsWithNoiseAsZero) {
    mftest::ScriptedModel model;
    // b_n of x (1 - x) on [0, 1]: 8 / (n pi)^3 for odd n; even n give rounding noise.
    model.script = [](const Call& c) -> std::optional<Outputs> {
        double n = c.number("n");
        // The cast is needed because % does not work on a double. The odd terms come to 0.258,
        // 0.009556 and 0.002064 for n = 1, 3 and 5.
        double b =
            static_cast<long long>(n) % 2 == 1 ? 8.0 / std::pow(n * std::numbers::pi, 3) : 3e-20;
        return Outputs{{"b_n", num(b)}};
    };
    auto r = mftest::solve(model, "fourier_sine_coefficient",
                           {in("f", "x*(1 - x)"), in("L", "1"), in("n", "5")});
    auto f = model_figures::fourier_stems_figure(r->context);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(model.calls.size(), 12u);
    // The 3e-20 of the even terms has to read as a plain 0. Six values are listed, and the
    // ellipsis followed by the sentence's own full stop makes the four dots.
    EXPECT_EQ(f->caption,
              "Fourier sine coefficients b_n of f(x) = x*(1 - x) on 0 <= x <= 1, n = 1 ... 12, "
              "each computed by the model: 0.258, 0, 0.009556, 0, 0.002064, 0, .... Marked: b5 = "
              "0.002064. Your inputs: f = x*(1 - x), L = 1, n = 5.");
    EXPECT_EQ(f->title, "Fourier sine coefficients of the function");
}

TEST(FourierStems, ThirtyAtMostAndTooFewPoints) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> {
        // n = 50 must be answered because it is the request itself, and mftest::solve expects that
        // to succeed. The figure stops at n = 30 and never asks for it, so only n = 1 and 2 give
        // points, too few to draw.
        if (c.number("n") > 2 && c.number("n") != 50) return std::nullopt;
        return Outputs{{"b_n", num(1.0 / c.number("n"))}};
    };
    auto r = mftest::solve(model, "fourier_sine_coefficient",
                           {in("f", "1"), in("L", "1"), in("n", "50")});
    EXPECT_FALSE(model_figures::fourier_stems_figure(r->context).has_value());
    EXPECT_EQ(model.calls.size(), 30u);
}

}  // namespace VN_FILE_ID
}  // namespace
