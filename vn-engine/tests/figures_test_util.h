// Shared helpers of the figure tests: every SVG a test produces must read as
// well-formed XML (checked with the expat parser), and bodies are checked as
// parts of a complete figure document.
#pragma once

#include <expat.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "capability/engine.h"
#include "capability/pack.h"
#include "figures/figkit.h"
#include "runtime/py_compare.h"

namespace figtest {

// The parser's complaint about a text, or "" when it is well-formed XML.
inline std::string xml_error(std::string_view text) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    std::string error;
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_ERROR) {
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at column " +
                std::to_string(XML_GetCurrentColumnNumber(parser));
    }
    XML_ParserFree(parser);
    return error;
}

// Expects a complete SVG text to read as XML.
#define EXPECT_XML(text) EXPECT_EQ(figtest::xml_error(text), "") << (text)

// Expects a drawing body to make a document that reads as XML.
#define EXPECT_BODY_XML(body) EXPECT_XML(figkit::svg_document("t", "", "", 340, body))

// Occurrences of a part in a text.
inline std::size_t count(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// A model of one procedure "grow" (input x, outputs y "value" and z) whose
// fake dispatcher counts its calls, takes `steps` counted work steps (failing
// with "work limit" when they run out) and answers with `outputs`, or with
// the message `refuse` when that is not empty.
struct FakeModel {
    int calls = 0;
    std::uint64_t steps = 0;
    std::string refuse;
    std::vector<engine::OutputEntry> outputs = {{"y", json::Value::number_text("12")}};
    engine::Engine engine;

    FakeModel() {
        auto p = pack::read_pack(R"PACK({
          "model": "t",
          "kinds": {"number": {"dim": ["0","0","0","0","0","0","0","0"], "unit": "1"},
                    "length": {"dim": ["0","1","0","0","0","0","0","0"], "unit": "m"}},
          "procedures": [
            {"key": "grow", "name": "Growth", "method": "y = x", "primary": "y", "native": true,
             "inputs": [{"symbol": "x", "kind": "number", "meaning": "start"}],
             "outputs": [{"symbol": "y", "kind": "length", "meaning": "value"},
                         {"symbol": "z", "kind": "number", "meaning": ""}]}],
          "relations": []})PACK");
        EXPECT_TRUE(p.ok());
        engine.pack = std::move(p).value();
        engine.native_solve = [this](std::string_view, const engine::InputTable&) {
            ++calls;
            engine::NativeSolveResult r;
            if (!refuse.empty()) {
                r.kind = engine::NativeSolveResult::Kind::Message;
                r.message = refuse;
                return r;
            }
            for (std::uint64_t i = 0; i < steps; ++i) {
                if (!py::budget_step()) {
                    r.kind = engine::NativeSolveResult::Kind::Message;
                    r.message = "work limit";
                    return r;
                }
            }
            r.kind = engine::NativeSolveResult::Kind::Outputs;
            r.outputs = outputs;
            return r;
        };
    }
    FakeModel(const FakeModel&) = delete;
    FakeModel& operator=(const FakeModel&) = delete;
};

}  // namespace figtest
