// The test seam of the model's figures: an engine over the model's own pack
// whose procedure hook records every call (key and coerced inputs) and
// answers from a script, so that a test fixes what each run returns and
// checks which runs a builder made, in which order, and what it drew. Every
// SVG a test looks at is read with the expat XML parser.
#pragma once

#include <expat.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json.h"
#include "capability/engine.h"
#include "model/lib.h"
#include "model_resources_embedded.h"

namespace mftest {

using Outputs = std::vector<engine::OutputEntry>;

// One call of the procedure hook.
struct Call {
    std::string key;
    engine::InputTable inputs;

    double number(const std::string& name) const {
        auto it = inputs.find(name);
        if (it == inputs.end()) return std::nan("");
        if (auto d = std::get_if<double>(&it->second)) return *d;
        if (auto i = std::get_if<std::int64_t>(&it->second)) return static_cast<double>(*i);
        return std::nan("");
    }
    std::string text(const std::string& name) const {
        auto it = inputs.find(name);
        if (it == inputs.end()) return "";
        if (auto s = std::get_if<std::string>(&it->second)) return *s;
        return "";
    }
    bool is_integer(const std::string& name) const {
        auto it = inputs.find(name);
        return it != inputs.end() && std::holds_alternative<std::int64_t>(it->second);
    }
};

// The outputs of one call, or none to refuse it with a message.
using Script = std::function<std::optional<Outputs>(const Call& call)>;

inline json::Value num(double x) { return json::Value::number(x); }
inline json::Value text(std::string s) { return json::Value::string(std::move(s)); }
inline json::Value list(const std::vector<double>& xs) {
    json::Value a = json::Value::array();
    for (double x : xs) a.push_back(json::Value::number(x));
    return a;
}
inline json::Value complex(double re, double im) {
    return json::Value::object({{"re", json::Value::number(re)}, {"im", json::Value::number(im)}});
}

// The model's pack with a recording, scripted procedure hook.
class ScriptedModel {
  public:
    ScriptedModel()
        : engine_(model_lib::engine_from_pack_text(model_resources::embedded("pack.json"))) {
        engine_.native_solve = [this](std::string_view key, const engine::InputTable& inputs) {
            calls.push_back({std::string(key), inputs});
            engine::NativeSolveResult r;
            std::optional<Outputs> out = script ? script(calls.back()) : std::nullopt;
            if (!out) {
                r.kind = engine::NativeSolveResult::Kind::Message;
                r.message = "refused by the test script";
                return r;
            }
            r.kind = engine::NativeSolveResult::Kind::Outputs;
            r.outputs = std::move(*out);
            return r;
        };
    }
    ScriptedModel(const ScriptedModel&) = delete;
    ScriptedModel& operator=(const ScriptedModel&) = delete;

    const engine::Engine& engine() const { return engine_; }

    Script script;
    std::vector<Call> calls;

    // The calls of one key, in order.
    std::vector<Call> calls_of(std::string_view key) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.key == key) out.push_back(c);
        return out;
    }

  private:
    engine::Engine engine_;
};

// A solved request and its fresh figure context (count 0, limit 400). The
// request itself is answered by the script; its call is not recorded.
struct Request {
    std::vector<engine::NamedInput> inputs;
    engine::Answer answer;
    engine::SolveContext context;
};

inline std::unique_ptr<Request> solve(ScriptedModel& model, std::string_view key,
                                      std::vector<engine::NamedInput> inputs) {
    auto r = std::make_unique<Request>();
    r->inputs = std::move(inputs);
    r->answer = engine::solve(model.engine(), key, r->inputs, std::nullopt);
    EXPECT_EQ(engine::outcome_text(r->answer.outcome), "SOLVED") << r->answer.message;
    model.calls.clear();
    r->context =
        engine::SolveContext{&model.engine(), key, &r->inputs, &r->answer, std::nullopt, 0, 400};
    return r;
}

inline engine::NamedInput in(std::string name, std::string value) {
    return {std::move(name), engine::InputValue::str(std::move(value))};
}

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

// Occurrences of a part in a text.
inline std::size_t count(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The document's height attribute ("340").
inline std::string svg_height(std::string_view svg) {
    std::size_t at = svg.find("height=\"");
    if (at == std::string_view::npos) return "";
    at += 8;
    return std::string(svg.substr(at, svg.find('"', at) - at));
}

// Checks what every model figure must be: a well-formed document with the
// kind's slug, no non-finite number in a tag, and its caption's inputs note.
inline void expect_sound(const figures::Figure& f, std::string_view key, std::string_view kind) {
    std::string slug(key);
    for (char& c : slug)
        if (c == '_') c = '-';
    slug += "-" + std::string(kind);
    EXPECT_EQ(f.slug, slug);
    EXPECT_EQ(f.kind, kind);
    EXPECT_EQ(xml_error(f.svg), "") << f.svg.substr(0, 400);
    EXPECT_EQ(f.svg.find("NaN"), std::string::npos);
    EXPECT_EQ(f.svg.find("inf\""), std::string::npos);
    EXPECT_NE(f.caption.find(" Your inputs: "), std::string::npos);
}

}  // namespace mftest
