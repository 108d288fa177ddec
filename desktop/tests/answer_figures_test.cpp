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

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/compute.h"
#include "bridge/data.h"
#include "figures/figures.h"
#include "platform/figure_raster.h"
#include "test_files.h"

namespace {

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
    EXPECT_TRUE(result.solved) << key << ": " << result.outcome << " " << result.message;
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
// answer figures), compared with reviewed documents: the kinds in order, then every SVG byte for byte (its title and description
// hold the figure's title and caption).
TEST(AnswerFigures, GoldenFiguresOfTheModelsShapes) {
    struct Case {
        const char* key;
        std::vector<std::pair<std::string, std::string>> changed;
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        // Complex roots -1 +- 2i: the roots in the plane and the damping cases.
        {"characteristic_roots", {{"b", "2"}, {"c", "5"}}, {"complex", "curve", "complex", "decision"}},
        {"amplification_factor", {}, {"curve", "bars", "decision"}},
        {"heat_ftcs_steps",
         {},
         {"decision", "heatmap", "profiles", "sensitivity", "series", "sensitivity"}},
        {"nonlinear_equilibrium_type", {}, {"phase", "matrix", "bars"}},
        {"linear_system_solution", {}, {"sensitivity", "points", "series"}},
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
                                               std::to_string(i + 1) + (dark ? "-dark" : "") +
                                               ".png");
                continue;
            }
            EXPECT_EQ(figures[i].svg, testfiles::read_text(name)) << name;
        }
    }
}

TEST(AnswerFigures, EveryWorkedExampleGetsFigures) {
    compute::ModelLink link = compute::builtin_model();
    std::size_t capabilities = 0;
    const bool verbose = std::getenv("VELNOR_SELFTEST_VERBOSE") != nullptr;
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
                }
            }
        }
    }
    EXPECT_EQ(capabilities, 77u);
}

}  // namespace
