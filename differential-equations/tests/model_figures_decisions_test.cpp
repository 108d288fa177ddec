// Decision maps, the Hopf field and the trace-determinant plane against a
// scripted model: the grid of runs, the cells kept, titles and captions.
#include "model_figures/model_figures_decisions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>

#include "model_figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using mftest::Call;
using mftest::in;
using mftest::num;
using mftest::Outputs;
using mftest::text;

std::string damping_case(double m, double c, double k) {
    double zeta = c / (2 * std::sqrt(m * k));
    return zeta == 0   ? "undamped"
           : zeta < 1  ? "underdamped"
           : zeta == 1 ? "critical"
                       : "overdamped";
}

std::optional<Outputs> oscillator(const Call& c) {
    double m = c.number("m"), d = c.number("c"), k = c.number("k");
    if (!(m > 0)) return std::nullopt;
    return Outputs{{"omega0", num(std::sqrt(k / m))},
                   {"zeta", num(d / (2 * std::sqrt(m * k)))},
                   {"damping", text(damping_case(m, d, k))}};
}

TEST(DampingMap, FifteenByElevenRuns) {
    mftest::ScriptedModel model;
    model.script = oscillator;
    auto r = mftest::solve(model, "damped_oscillator_parameters",
                           {in("m", "2"), in("c", "1"), in("k", "8")});
    auto f = model_figures::damping_map_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "damped_oscillator_parameters", "decision");
    ASSERT_EQ(model.calls.size(), 166u);
    // c outer over the centres of 15 cells that tile 0 .. 2.2 c / zeta = 17.6,
    // m inner from 0.5 to 6; then one run at c = 0 exactly, drawn as a line.
    const double cell = 17.6 / 15;
    EXPECT_NEAR(model.calls[0].number("c"), 0.5 * cell, 1e-12);
    EXPECT_EQ(model.calls[0].number("m"), 0.5);
    EXPECT_EQ(model.calls[10].number("m"), 6.0);
    EXPECT_NEAR(model.calls[11].number("c"), 1.5 * cell, 1e-12);
    EXPECT_NEAR(model.calls[164].number("c"), 17.6 - 0.5 * cell, 1e-12);
    EXPECT_EQ(model.calls[165].number("c"), 0.0);
    EXPECT_EQ(model.calls[165].number("m"), 2.0);

    // The legend counts, found here from the same rule the script follows.
    std::map<std::string, int> counts;
    std::vector<std::string> order;
    for (int i = 0; i < 15; ++i) {
        for (int j = 0; j < 11; ++j) {
            std::string v = damping_case(0.5 + j * 0.55, (i + 0.5) * cell, 8);
            if (counts[v]++ == 0) order.push_back(v);
        }
    }
    std::string legend;
    for (const std::string& v : order)
        legend += (legend.empty() ? "" : ", ") + v + ": " + std::to_string(counts[v]) + " cells";
    EXPECT_EQ(f->caption,
              "The damping case over c from 0 to 17.6 and m from 0.5 to 6: each of "
              "the 15 x 11 cells is one run of the model, coloured by the verdict it "
              "returned (" +
                  legend +
                  "); the line at c = 0: undamped. Other input: k = 8. Marked: the request, "
                  "c = 1, m = 2: "
                  "underdamped (damping ratio 0.125). Your inputs: m = 2, c = 1, k = 8.");
    EXPECT_EQ(f->title, "Where the damping case changes");
    EXPECT_NE(f->svg.find(">k = 8: underdamped<"), std::string::npos);
}

TEST(DampingMap, EdgesOfTheGrid) {
    mftest::ScriptedModel model;
    model.script = oscillator;
    // An undamped request sweeps c from 0 to 2: cells of 2/15 from the first
    // centre 1/15, then the line at 0, where the request's ring stands.
    auto r = mftest::solve(model, "damped_oscillator_parameters",
                           {in("m", "1"), in("c", "0"), in("k", "4")});
    auto undamped = model_figures::damping_map_figure(r->context);
    ASSERT_TRUE(undamped.has_value());
    ASSERT_GE(model.calls.size(), 2u);
    EXPECT_NEAR(model.calls[model.calls.size() - 2].number("c"), 2.0 - 1.0 / 15, 1e-12);
    EXPECT_EQ(model.calls.back().number("c"), 0.0);
    EXPECT_NE(undamped->svg.find("style=\"stroke-width:3\""), std::string::npos);

    // A verdict given as a boolean is shown as yes or no.
    model.script = [](const Call& c) -> std::optional<Outputs> {
        auto out = oscillator(c);
        if (out) out->back().value = json::Value::boolean(c.number("c") > 1);
        return out;
    };
    r = mftest::solve(model, "damped_oscillator_parameters",
                      {in("m", "1"), in("c", "0.5"), in("k", "4")});
    auto f = model_figures::damping_map_figure(r->context);
    ASSERT_TRUE(f.has_value());
    EXPECT_NE(f->caption.find("(no: "), std::string::npos);
    EXPECT_NE(f->caption.find(", yes: "), std::string::npos);

    // Three cells with a verdict are not a map.
    int answered = 0;
    model.script = [&answered](const Call& c) -> std::optional<Outputs> {
        if (c.number("c") == 0.5 && c.number("m") == 1) return oscillator(c);  // the request
        if (++answered > 3) return std::nullopt;
        return oscillator(c);
    };
    r = mftest::solve(model, "damped_oscillator_parameters",
                      {in("m", "1"), in("c", "0.5"), in("k", "4")});
    EXPECT_FALSE(model_figures::damping_map_figure(r->context).has_value());
}

TEST(DampingMap, NoMassNoRuns) {
    mftest::ScriptedModel model;
    model.script = [](const Call&) -> std::optional<Outputs> {
        return Outputs{{"omega0", num(1)}, {"zeta", num(0.5)}, {"damping", text("underdamped")}};
    };
    for (std::string_view m : {"0", "-1"}) {
        auto r = mftest::solve(model, "damped_oscillator_parameters",
                               {in("m", std::string(m)), in("c", "1"), in("k", "1")});
        EXPECT_FALSE(model_figures::damping_map_figure(r->context).has_value());
        EXPECT_EQ(r->context.solves, 0u);
    }
}

TEST(AttractorMap, IterationsHeldAt150) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> {
        double r = c.number("r");
        if (r == 3.2 && std::fabs(c.number("x0") - 0.5) < 1e-9) return std::nullopt;  // blank
        std::string a = r < 1 ? "fixed point 0" : r < 3 ? "fixed point" : "2-cycle";
        return Outputs{{"lyapunov", num(-0.6931)}, {"attractor", text(a)}};
    };
    auto r = mftest::solve(model, "logistic_map_lyapunov",
                           {in("r", "2.5"), in("x0", "0.3"), in("n", "400")});
    auto f = model_figures::attractor_map_figure(r->context);
    ASSERT_TRUE(f.has_value());
    ASSERT_EQ(model.calls.size(), 45u);
    for (const Call& c : model.calls) {
        EXPECT_EQ(c.number("n"), 150.0);
        EXPECT_TRUE(c.is_integer("n"));
    }
    EXPECT_EQ(model.calls[5].number("r"), 0.75);
    EXPECT_NEAR(model.calls[1].number("x0"), 0.275, 1e-15);
    EXPECT_EQ(f->caption,
              "The attractor of the logistic map for r = 0.4 ... 3.4 (clear of r = 1 and r = 3, "
              "where the orbit settles slowly) and x0 from 0.05 to 0.95: each of the 9 x 5 cells "
              "is one run of the model with n = 150 iterations, coloured by the verdict it "
              "returned (fixed point 0: 10 cells, fixed point: 25 cells, 2-cycle: 9 cells); a "
              "blank cell is one the model refuses (no settled orbit). Marked: the request, r = "
              "2.5, x0 = 0.3: fixed point, Lyapunov exponent -0.6931. Your inputs: r = 2.5, x0 = "
              "0.3, n = 400.");
    EXPECT_NE(f->svg.find(">fixed point (Lyapunov exponent -0.6931)<"), std::string::npos);
}

std::optional<Outputs> hopf(const Call& c) {
    double s = c.number("sigma"), b = c.number("beta");
    if (!(s > b + 1)) return std::nullopt;
    return Outputs{{"rho_H", num(s * (s + b + 3) / (s - b - 1))}};
}

TEST(HopfField, ThirteenByNineRuns) {
    mftest::ScriptedModel model;
    model.script = hopf;
    auto r = mftest::solve(model, "lorenz_hopf_threshold", {in("sigma", "3"), in("beta", "1.5")});
    auto f = model_figures::hopf_threshold_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "lorenz_hopf_threshold", "field");
    ASSERT_EQ(model.calls.size(), 117u);
    EXPECT_EQ(model.calls[0].number("beta"), 0.25);
    EXPECT_NEAR(model.calls[0].number("sigma"), 2.4, 1e-15);
    EXPECT_NEAR(model.calls[8].number("sigma"), 4.8, 1e-15);
    EXPECT_NEAR(model.calls[116].number("beta"), 2.7, 1e-12);
    EXPECT_EQ(f->caption,
              "The Hopf threshold rho_H of the Lorenz system over beta from 0.25 to 2.7 "
              "(logarithmic axis) and sigma from 2.4 to 4.8: each of the 13 x 9 cells is one run "
              "of the model, shaded by its value; blank cells are inputs the model refuses "
              "(sigma must exceed beta + 1). Marked: the request, beta = 1.5, sigma = 3, rho_H "
              "= 45. Your inputs: sigma = 3, beta = 1.5.");
    // Cells the model refused are blank: fewer rectangles than runs.
    std::size_t cells = mftest::count(f->svg, "class=\"vnp-hp\"");
    EXPECT_GT(cells, 4u);
    EXPECT_LT(cells, 117u);
}

TEST(HopfField, NotDrawn) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> {
        return Outputs{{"rho_H", num(c.number("sigma"))}};
    };
    for (auto [sigma, beta] : {std::pair{"0", "1"}, std::pair{"2", "-1"}}) {
        auto r =
            mftest::solve(model, "lorenz_hopf_threshold", {in("sigma", sigma), in("beta", beta)});
        EXPECT_FALSE(model_figures::hopf_threshold_figure(r->context).has_value());
        EXPECT_EQ(r->context.solves, 0u);
    }
    // Three valued cells are too few.
    int answered = 0;  // the request, then three cells
    model.script = [&answered](const Call& c) -> std::optional<Outputs> {
        if (answered++ > 3) return std::nullopt;
        return Outputs{{"rho_H", num(c.number("sigma"))}};
    };
    auto r = mftest::solve(model, "lorenz_hopf_threshold", {in("sigma", "10"), in("beta", "2")});
    EXPECT_FALSE(model_figures::hopf_threshold_figure(r->context).has_value());
    EXPECT_EQ(r->context.solves, 117u);
}

// The type of [[0, 1], [-det, trace]] by a rule of the test's own.
std::optional<Outputs> plane(const Call& c, const std::string& long_type) {
    const auto& A = std::get<std::vector<std::vector<double>>>(c.inputs.at("A"));
    double tr = A[1][1], det = -A[1][0];
    std::string type = det < 0 ? long_type : tr < 0 ? "stable & <calm>" : "unstable";
    return Outputs{{"type", text(type)}, {"trace", num(tr)}, {"det", num(det)}};
}

// The textbook classification of [[0, 1], [-det, trace]], computed here.
std::optional<Outputs> textbook(const Call& c) {
    const auto& A = std::get<std::vector<std::vector<double>>>(c.inputs.at("A"));
    const double tr = A[1][1], det = -A[1][0], disc = tr * tr - 4 * det;
    const std::string side = tr < 0 ? "stable " : "unstable ";
    const std::string type = det < 0    ? "saddle"
                             : det == 0 ? "degenerate (line of equilibria)"
                             : tr == 0  ? "center"
                             : disc < 0 ? side + "spiral"
                             : disc > 0 ? side + "node"
                                        : side + "degenerate node";
    return Outputs{{"type", text(type)}, {"trace", num(tr)}, {"det", num(det)}};
}

// The attributes of every element of a kind in a document, in order.
std::vector<std::map<std::string, std::string>> elements(std::string_view svg,
                                                         std::string_view name) {
    std::vector<std::map<std::string, std::string>> out;
    const std::string open = "<" + std::string(name) + " ";
    for (std::size_t at = svg.find(open); at != std::string_view::npos;
         at = svg.find(open, at + 1)) {
        std::string_view tag = svg.substr(at, svg.find('>', at) - at);
        std::map<std::string, std::string> attributes;
        for (std::size_t eq = tag.find("=\""); eq != std::string_view::npos;
             eq = tag.find("=\"", eq + 2)) {
            std::size_t key = tag.rfind(' ', eq) + 1;
            std::size_t close = tag.find('"', eq + 2);
            attributes[std::string(tag.substr(key, eq - key))] =
                std::string(tag.substr(eq + 2, close - eq - 2));
        }
        out.push_back(std::move(attributes));
    }
    return out;
}

// The points a path passes: the last pair of numbers of each command.
std::vector<std::pair<double, double>> path_points(const std::string& d) {
    std::vector<std::pair<double, double>> out;
    std::optional<std::pair<double, double>> pending;
    std::size_t i = 0;
    while (i < d.size()) {
        std::size_t end = d.find(' ', i);
        if (end == std::string::npos) end = d.size();
        std::string token = d.substr(i, end - i);
        i = end + 1;
        if (token.empty()) continue;
        if (std::isalpha(static_cast<unsigned char>(token[0]))) {
            if (pending) out.push_back(*pending);
            token.erase(0, 1);
        }
        const std::size_t comma = token.find(',');
        pending = {std::stod(token.substr(0, comma)), std::stod(token.substr(comma + 1))};
    }
    if (pending) out.push_back(*pending);
    return out;
}

TEST(TraceDeterminant, CellsStandBetweenTheExactBorders) {
    // The request's trace 7 makes the plane 21 wide (s = 10.5), its columns
    // 1.5 wide: the point (0.4, 1) lies in a cell of its own, on its unstable
    // spiral side of the parabola, not in a column of centres; the centres
    // are the line T = 0 above D = 0, drawn over the cells with the other
    // borders.
    mftest::ScriptedModel model;
    model.script = textbook;
    auto r = mftest::solve(model, "phase_portrait_2x2", {in("A", "[[0, 1], [-12, 7]]")});
    auto f = model_figures::trace_determinant_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "phase_portrait_2x2", "stability");
    // 14 x 11 cells, then one run on each of the five border pieces.
    ASSERT_EQ(model.calls.size(), 159u);
    const double s = 10.5, h = std::max(1.5 * 12, s * s * 0.25 * 1.3);
    auto trace_of = [&](std::size_t i) {
        return std::get<std::vector<std::vector<double>>>(model.calls[i].inputs.at("A"))[1][1];
    };
    for (std::size_t i = 0; i < 154; ++i) EXPECT_GE(std::fabs(trace_of(i)), 0.75 - 1e-12) << i;
    EXPECT_EQ(trace_of(154), 0.0);

    // The plot maps trace -s .. s and determinant -3h/8 .. h, each with 6 %
    // margins, onto x 96 .. 504 and y 278 .. 44.
    const double x0 = -s - 0.06 * 2 * s, x1 = s + 0.06 * 2 * s;
    const double y0 = -3 * h / 8 - 0.06 * (11 * h / 8), y1 = h + 0.06 * (11 * h / 8);
    auto px = [&](double t) { return 96 + 408 * (t - x0) / (x1 - x0); };
    auto py = [&](double d) { return 278 - 234 * (d - y0) / (y1 - y0); };
    std::map<std::string, std::string> at_point;
    std::size_t cells = 0;
    for (const auto& rect : elements(f->svg, "rect")) {
        if (!rect.count("shape-rendering")) continue;
        ++cells;
        const double x = std::stod(rect.at("x")), y = std::stod(rect.at("y"));
        const double w = std::stod(rect.at("width")), hh = std::stod(rect.at("height"));
        if (x <= px(0.4) && px(0.4) < x + w && y <= py(1) && py(1) < y + hh) at_point = rect;
    }
    // A cell the parabola crosses is drawn as two pieces, one on either side
    // (the point lies in such a cell: its piece above the parabola).
    std::size_t pieces = 0;
    for (const auto& path : elements(f->svg, "path")) {
        if (!path.count("shape-rendering")) continue;
        ++pieces;
        const auto o = path_points(path.at("d"));
        bool in = false;
        for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
            if ((o[i].second > py(1)) != (o[j].second > py(1)) &&
                px(0.4) < (o[j].first - o[i].first) * (py(1) - o[i].second) /
                                  (o[j].second - o[i].second) +
                              o[i].first)
                in = !in;
        }
        if (in) at_point = path;
    }
    EXPECT_EQ(pieces % 2, 0u);
    EXPECT_GT(pieces, 0u);
    EXPECT_EQ(cells + pieces / 2, 154u);
    ASSERT_FALSE(at_point.empty());
    // Unstable: rose, and a spiral its light shade (as in every figure).
    EXPECT_EQ(at_point.at("class"), "vnp-s");
    EXPECT_EQ(f->svg.find(">center</text>") != std::string::npos, true);

    // The borders: a grey line on T = 0 from D = 0 up, a dashed one on
    // D = 0, and the parabola D = T^2/4 green on the left, rose on the right,
    // through points that lie on it.
    bool centre_line = false, parabola_left = false, parabola_right = false;
    for (const auto& path : elements(f->svg, "path")) {
        if (!path.count("d")) continue;
        const auto points = path_points(path.at("d"));
        const bool on_axis = std::all_of(points.begin(), points.end(), [&](const auto& p) {
            return std::fabs(p.first - px(0)) < 0.06;
        });
        if (on_axis && points.size() == 2 && std::fabs(points[0].second - py(0)) < 0.06 &&
            std::fabs(points[1].second - py(h)) < 0.06 && path.at("class") == "vnp-c4")
            centre_line = true;
        if (points.size() < 20) continue;
        const bool on_parabola = std::all_of(points.begin(), points.end(), [&](const auto& p) {
            const double t = x0 + (p.first - 96) * (x1 - x0) / 408;
            return std::fabs(p.second - py(t * t / 4)) < 0.1;
        });
        if (!on_parabola) continue;
        if (points.back().first <= px(0) + 0.06) parabola_left = path.at("class") == "vnp-c2";
        if (points.front().first >= px(0) - 0.06) parabola_right = path.at("class") == "vnp-c";
    }
    EXPECT_TRUE(centre_line);
    // The parabola crosses the spiral cell of trace 3 .. 4.5 and determinant
    // h/8 .. h/4 (D = T^2/4 runs from 2.25 to 5.06 there): its part below the
    // parabola is an unstable node (strong rose) like the cell under it.
    const double v = h / 8;
    bool node_piece = false;
    for (const auto& path : elements(f->svg, "path")) {
        if (!path.count("d") || path.at("class") != "vnp-b") continue;
        const auto points = path_points(path.at("d"));
        node_piece |= std::all_of(points.begin(), points.end(), [&](const auto& p) {
            return p.first > px(3) - 0.06 && p.first < px(4.5) + 0.06 && p.second < py(v) + 0.06 &&
                   p.second > py(2 * v) - 0.06;
        });
    }
    EXPECT_TRUE(node_piece);
    EXPECT_TRUE(parabola_left);
    EXPECT_TRUE(parabola_right);
    EXPECT_NE(f->svg.find("stroke-dasharray=\"6 4\""), std::string::npos);
    // The cells' types, counted by the textbook rule at the cells' centres.
    EXPECT_NE(f->caption.find("(saddle 42, stable node 15, stable spiral 41, unstable spiral 41, "
                              "unstable node 15 cells)"),
              std::string::npos)
        << f->caption;
}

TEST(TraceDeterminant, GridLegendRowsAndEscaping) {
    mftest::ScriptedModel model;
    const std::string long_type(60, 's');
    model.script = [&](const Call& c) { return plane(c, long_type); };
    auto r = mftest::solve(model, "phase_portrait_2x2", {in("A", "[[0, 1], [0, 0]]")});
    auto f = model_figures::trace_determinant_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "phase_portrait_2x2", "stability");
    ASSERT_EQ(model.calls.size(), 159u);
    // T = 0, D = 0: s = 4 and h = 5.2; the first cell's centre is trace
    // -4 + 4/7 / 2, determinant -3/8 h + h/16, the last cell's trace 4 - 2/7
    // and determinant h - h/16; then the borders' points.
    auto matrix = [&](std::size_t i) {
        return std::get<std::vector<std::vector<double>>>(model.calls[i].inputs.at("A"));
    };
    EXPECT_NEAR(matrix(0)[1][1], -4 + 2.0 / 7, 1e-12);
    EXPECT_NEAR(matrix(0)[1][0], 5.2 * 5 / 16, 1e-12);
    EXPECT_NEAR(matrix(153)[1][1], 4 - 2.0 / 7, 1e-12);
    EXPECT_NEAR(matrix(153)[1][0], -5.2 * 15 / 16, 1e-12);
    const double border[][2] = {{0, 2.6}, {-2, 0}, {2, 0}, {-2, 1}, {2, 1}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(matrix(154 + i)[1][1], border[i][0]) << i;
        EXPECT_EQ(-matrix(154 + i)[1][0], border[i][1]) << i;
    }
    // The 60-character type opens a new legend row even as the first entry;
    // the next type does not fit beside it and opens a third; the borders'
    // types ("unstable" on T = 0, "stable & <calm>" left of it) follow as
    // lines on a fourth.
    EXPECT_EQ(mftest::svg_height(f->svg), "424");
    EXPECT_NE(f->svg.find("<text class=\"vnp-lt\" x=\"112.0\" y=\"372.0\">" + long_type),
              std::string::npos);
    EXPECT_NE(f->svg.find(">stable &amp; &lt;calm>"), std::string::npos);
    EXPECT_NE(f->caption.find("(" + long_type + " 42, stable & <calm> "), std::string::npos)
        << f->caption;
    EXPECT_EQ(mftest::xml_error(f->svg), "");
}

TEST(TraceDeterminant, TooFewCells) {
    mftest::ScriptedModel model;
    int answered = 0;
    model.script = [&](const Call& c) -> std::optional<Outputs> {
        if (answered++ > 9) return std::nullopt;  // the request and nine cells
        return plane(c, "saddle");
    };
    auto r = mftest::solve(model, "phase_portrait_2x2", {in("A", "[[0, 1], [-2, -3]]")});
    EXPECT_FALSE(model_figures::trace_determinant_figure(r->context).has_value());
    EXPECT_EQ(r->context.solves, 154u);  // no border is run for a figure not drawn
}

}  // namespace VN_FILE_ID
}  // namespace
