// The answer figures over the built-in model: every worked example asked for
// its figures with the clock off gets at least one, each reads as XML and
// rasterises; and the figures of the model's shapes (complex roots, a choice
// input, a vector input with a list answer, a matrix answer, vectors) are
// compared with reviewed SVG documents.
//
// With VELNOR_WRITE_TEST_DATA set, the golden test writes the documents into
// desktop/tests/data/answer_figures and their pictures (light and dark) into
// /tmp instead of comparing (for review).
#include <expat.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/compute.h"
#include "bridge/data.h"
#include "figures/figkit.h"
#include "figures/figkit_text.h"
#include "figures/figures.h"
#include "pack_counts.h"
#include "platform/figure_raster.h"
#include "test_files.h"

namespace {
namespace VN_FILE_ID {

const std::string kData = "desktop/tests/data/answer_figures/";

// The parser's complaint about a text, or "" when it is well-formed XML.
std::string xml_error(std::string_view text) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    std::string error;
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_ERROR) {
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at column " +
                std::to_string(XML_GetCurrentColumnNumber(parser));
    }
    XML_ParserFree(parser);
    return error;
}

struct Drawn {
    std::string slug, kind, title, svg, caption;
};

// [text boxes] --------------------------------------------------------------------------

// A text of a figure with its box in the figure's pixels, measured with the
// widths of the fonts the figures are drawn in.
struct PlacedText {
    std::string text;
    figkit::Box box;
};

struct TextReader {
    double height = 0.0;
    std::vector<std::pair<double, double>> shifts{{0.0, 0.0}};  // translations per open element
    bool in_text = false;
    std::string content;
    std::map<std::string, std::string> attrs;
    std::vector<PlacedText> texts;
};

std::pair<double, double> translation(const std::string& transform) {
    double x = 0.0, y = 0.0;
    std::size_t at = transform.find("translate(");
    if (at != std::string::npos) std::sscanf(transform.c_str() + at, "translate(%lf,%lf", &x, &y);
    return {x, y};
}

void start_element(void* data, const char* name, const char** atts) {
    TextReader& r = *static_cast<TextReader*>(data);
    std::map<std::string, std::string> a;
    for (int i = 0; atts[i] != nullptr; i += 2) a[atts[i]] = atts[i + 1];
    auto [sx, sy] = r.shifts.back();
    if (std::string_view(name) == "svg") r.height = std::stod(a["height"]);
    if (std::string_view(name) == "g" && a.count("transform")) {
        auto [tx, ty] = translation(a["transform"]);
        sx += tx;
        sy += ty;
    }
    r.shifts.push_back({sx, sy});
    if (std::string_view(name) == "text") {
        r.in_text = true;
        r.content.clear();
        r.attrs = std::move(a);
    }
}

void end_element(void* data, const char* name) {
    TextReader& r = *static_cast<TextReader*>(data);
    const auto [sx, sy] = r.shifts.back();
    r.shifts.pop_back();
    if (std::string_view(name) != "text" || r.content.empty()) {
        r.in_text = false;
        return;
    }
    r.in_text = false;
    const std::string& size = r.attrs["font-size"];
    const figkit::TextStyle style =
        figkit::text_style(r.attrs["class"], size.empty() ? 0.0 : std::stod(size));
    std::string anchor = r.attrs.count("text-anchor") ? r.attrs["text-anchor"] : "start";
    figkit::Box b;
    if (r.attrs.count("transform")) {
        // translate(tx,ty) rotate(-90): the text runs up from (tx, ty).
        auto [tx, ty] = translation(r.attrs["transform"]);
        const figkit::Box flat = figkit::text_box(r.content, style, 0.0, 0.0, anchor);
        b = {sx + tx + flat.y0, sy + ty - flat.x1, sx + tx + flat.y1, sy + ty - flat.x0};
    } else {
        b = figkit::text_box(r.content, style, sx + std::stod(r.attrs["x"]),
                             sy + std::stod(r.attrs["y"]), anchor);
    }
    r.texts.push_back({r.content, b});
}

void characters(void* data, const char* s, int n) {
    TextReader& r = *static_cast<TextReader*>(data);
    if (r.in_text) r.content.append(s, static_cast<std::size_t>(n));
}

// What is wrong with the texts of a figure: a text that passes the figure's
// edge, or two texts whose boxes overlap (both boxes taken half a pixel in,
// for the positions written to a tenth).
std::vector<std::string> text_box_problems(const std::string& svg) {
    TextReader r;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &r);
    XML_SetElementHandler(parser, start_element, end_element);
    XML_SetCharacterDataHandler(parser, characters);
    XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1);
    XML_ParserFree(parser);
    std::vector<std::string> problems;
    const figkit::Box figure{0.0, 0.0, 520.0, r.height};
    for (std::size_t i = 0; i < r.texts.size(); ++i) {
        const figkit::Box bi = figkit::padded(r.texts[i].box, -0.5);
        if (!figkit::inside(bi, figure))
            problems.push_back("'" + r.texts[i].text + "' passes the edge");
        for (std::size_t j = 0; j < i; ++j)
            if (figkit::overlaps(bi, figkit::padded(r.texts[j].box, -0.5)))
                problems.push_back("'" + r.texts[i].text + "' overlaps '" + r.texts[j].text + "'");
    }
    return problems;
}

// The worked example of a capability (with some inputs changed) solved on
// this thread, then its figures asked for with the same key, inputs and
// target and the clock off.
std::vector<Drawn> example_figures(
    const compute::ModelLink& link, std::string_view key,
    const std::vector<std::pair<std::string, std::string>>& changed = {}) {
    std::vector<Drawn> out;
    auto form = data::find_capability(key);
    EXPECT_TRUE(form.has_value()) << key;
    if (!form) return out;
    for (const auto& [symbol, value] : changed)
        for (data::InputField& f : form->inputs)
            if (f.symbol == symbol) f.value = value;
    auto [result, request] = compute::compute_request(link, *form);
    EXPECT_TRUE(result.solved) << key << ": " << engine::outcome_text(result.outcome) << " "
                               << result.message;
    // Another member leaves [key, inputs, target] as solved, so the answer is reused.
    std::string figure_request = "{\"clock\":false," + request.substr(1);
    auto list = json::parse(figures::figures_for_request(link.engine(), figure_request));
    EXPECT_TRUE(list.ok() && list.value().is_array()) << key;
    if (!list.ok() || !list.value().is_array()) return out;
    for (const json::Value& f : list.value().items())
        out.push_back({f.get("slug").as_string(), f.get("kind").as_string(),
                       f.get("title").as_string(), f.get("svg").as_string(),
                       f.get("caption").as_string()});
    return out;
}

// The figures of the model's shapes (the model's own figures first, then the
// answer figures), compared with reviewed documents: the kinds in order, then every SVG byte for
// byte (its title and description hold the figure's title and caption).
TEST(AnswerFigures, GoldenFiguresOfTheModelsShapes) {
    struct Case {
        const char* key;
        std::vector<std::pair<std::string, std::string>> changed;
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        // Complex roots -1 +- 2i: the roots in the plane and the damping cases.
        {"characteristic_roots",
         {{"b", "2"}, {"c", "5"}},
         {"complex", "curve", "complex", "decision"}},
        {"amplification_factor", {}, {"curve", "bars", "decision"}},
        {"heat_ftcs_steps",
         {},
         {"decision", "heatmap", "profiles", "sensitivity", "series", "sensitivity"}},
        {"nonlinear_equilibrium_type", {}, {"phase", "matrix", "bars"}},
        // x(t) against time first, then the other inputs.
        {"linear_system_solution", {}, {"curve", "points", "series"}},
    };
    compute::ModelLink link = compute::builtin_model();
    const bool write = std::getenv("VELNOR_WRITE_TEST_DATA") != nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<Drawn> figures = example_figures(link, c.key, c.changed);
        std::vector<std::string> kinds;
        for (const Drawn& f : figures) kinds.push_back(f.kind);
        EXPECT_EQ(kinds, c.kinds);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            std::string name = kData + c.key + "-" + std::to_string(i + 1) + ".svg";
            if (write) {
                std::ofstream(name, std::ios::binary) << figures[i].svg;
                for (bool dark : {false, true})
                    if (auto pixels = figure_raster::rasterize_figure(figures[i].svg, dark, 1.0F))
                        testfiles::write_png(*pixels, "/tmp/" + std::string(c.key) + "-" +
                                                          std::to_string(i + 1) +
                                                          (dark ? "-dark" : "") + ".png");
                continue;
            }
            EXPECT_EQ(figures[i].svg, testfiles::read_text(name)) << name;
        }
    }
}

TEST(FigureTexts, BoxesOfAFigure) {
    // A rotated label, a label in a moved panel, and two that overlap.
    const std::string body =
        "<text class=\"vnp-l\" transform=\"translate(16,161.0) rotate(-90)\" "
        "text-anchor=\"middle\">Mass</text>"
        "<g transform=\"translate(0,340)\"><text class=\"vnp-t\" x=\"90\" y=\"50\" "
        "text-anchor=\"end\">12</text></g>"
        "<text class=\"vnp-lt\" x=\"100\" y=\"100\">one</text>"
        "<text class=\"vnp-lt\" x=\"110\" y=\"104\">two</text>"
        "<text class=\"vnp-lt\" x=\"510\" y=\"20\">edge</text>";
    const std::vector<std::string> problems =
        text_box_problems(figkit::svg_document("t", "", "", 680, body));
    EXPECT_EQ(problems,
              (std::vector<std::string>{"'two' overlaps 'one'", "'edge' passes the edge"}));
}

// Where the answer changes with time, its first figure shows it against
// time: the model's own time figures, else the sweep over the time input
// before the sweeps over the other inputs (which come first in the form) and
// before the model's figures drawn against something else.
TEST(AnswerFigures, TimeComesFirst) {
    const struct {
        const char* key;
        const char* kind;
        const char* title;
    } cases[] = {
        {"undamped_resonance", "time", "Growing response y(t) and its envelope"},
        {"sir_epidemic", "time", "The epidemic over time: S, I and R"},
        {"linear_drag_velocity", nullptr, "Velocity v(t) as time varies"},
        {"mixing_tank", nullptr, nullptr},
        // The model's own figures of these are drawn against c or along x:
        // the sweep over time comes before them.
        {"second_order_homogeneous_ivp", "curve", "Value y(t) as time varies"},
        {"dalembert_solution", "curve", "Displacement u(x, t) as time varies"},
    };
    compute::ModelLink link = compute::builtin_model();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::vector<Drawn> figures = example_figures(link, c.key);
        ASSERT_FALSE(figures.empty());
        if (c.kind != nullptr) {
            EXPECT_EQ(figures[0].kind, c.kind);
        }
        if (c.title != nullptr) {
            EXPECT_EQ(figures[0].title, c.title);
        } else {
            EXPECT_TRUE(figures[0].title.ends_with("as time varies")) << figures[0].title;
        }
        // Within the figure count.
        EXPECT_LE(figures.size(), 4u);
    }
}

// Every worked example's figures, drawn as the window draws them: texts
// inside the figure and apart. With VELNOR_FIGURE_PICTURES naming a folder,
// each figure is also written there as a picture in both themes, for review.
TEST(AnswerFigures, EveryWorkedExampleGetsFigures) {
    compute::ModelLink link = compute::builtin_model();
    std::size_t capabilities = 0;
    const bool verbose = std::getenv("VELNOR_SELFTEST_VERBOSE") != nullptr;
    const char* pictures = std::getenv("VELNOR_FIGURE_PICTURES");
    for (const data::IndexModel& model : data::read_catalog()) {
        for (const data::IndexTopic& topic : model.topics) {
            for (const data::IndexCap& cap : topic.caps) {
                SCOPED_TRACE(cap.key);
                ++capabilities;
                std::vector<Drawn> figures = example_figures(link, cap.key);
                EXPECT_GE(figures.size(), 1u);
                for (const Drawn& f : figures) {
                    if (verbose) std::cerr << cap.key << " " << f.kind << ": " << f.title << "\n";
                    EXPECT_EQ(xml_error(f.svg), "") << f.slug;
                    EXPECT_TRUE(figure_raster::rasterize_figure(f.svg, false, 1.0F).has_value())
                        << f.slug;
                    EXPECT_EQ(text_box_problems(f.svg), std::vector<std::string>{}) << f.slug;
                    if (pictures != nullptr) {
                        for (bool dark : {false, true})
                            if (auto p = figure_raster::rasterize_figure(f.svg, dark, 1.5F))
                                testfiles::write_png(*p, std::string(pictures) + "/" + f.slug +
                                                             (dark ? "-dark" : "") + ".png");
                    }
                }
            }
        }
    }
    EXPECT_EQ(capabilities, pack_counts::capabilities());
}

}  // namespace VN_FILE_ID
}  // namespace
