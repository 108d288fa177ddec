// Shared helpers of the figure tests: every SVG a test produces must read as
// well-formed XML (checked with the expat parser), and bodies are checked as
// parts of a complete figure document.
#pragma once

#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capability/engine.h"
#include "capability/lib.h"
#include "capability/pack.h"
#include "figures/figkit.h"
#include "figures/figkit_text.h"
#include "figures/figures_budget.h"
#include "figures/figures_facts.h"
#include "runtime/py_compare.h"

namespace figtest {

// The parser's complaint about a text, or "" when it is well-formed XML.
inline std::string xml_error(std::string_view text) {
    // The encoding given here overrides any encoding the text declares, so every text is read as
    // UTF-8.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    std::string error;
    // The last argument marks the text as the final chunk, so expat also reports what only shows
    // at the end, such as an unclosed element or an empty text.
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_ERROR) {
        // The message is copied into a std::string while the parser still exists, since the error
        // code and column are read from it. The column counts from the start of the current line,
        // not of the text.
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at column " +
                std::to_string(XML_GetCurrentColumnNumber(parser));
    }
    // The parser is owned by this function and must be freed on both outcomes, so there is no
    // early return above.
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
    // The search goes on after the whole match, so matches do not overlap: "aa" occurs twice in
    // "aaaa", not three times. The part needs at least one byte for the search to move forward.
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// One text element of a body (without a transform) and its box as the
// figure fonts set it.
struct TextBox {
    // The class attribute as written in the tag; text_boxes passes it to figkit::text_style to
    // pick the font the box is measured with.
    std::string cls;
    std::string text;  // unescaped
    figkit::Box box;
};

// The value of an attribute inside one tag, or "".
inline std::string attribute(std::string_view tag, std::string_view name) {
    // The leading space and the =" keep a short name from matching the end of a longer one: "x" is
    // not found in rx="3". The attribute must therefore follow a space and use double quotes.
    std::string key = " " + std::string(name) + "=\"";
    std::size_t at = tag.find(key);
    if (at == std::string_view::npos) return "";
    at += key.size();
    // The value runs to the next double quote and is returned with its entities still escaped.
    return std::string(tag.substr(at, tag.find('"', at) - at));
}

// Decodes four entities in one pass from left to right, so decoded output is not read again:
// "&amp;lt;" becomes "&lt;" and not "<".
inline std::string unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        // The first element spells out std::pair so that the type of the whole list can be deduced
        // from it; the bare braces after it then convert to that type.
        for (auto [entity, c] :
             {std::pair{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}}) {
            std::string_view e(entity);
            if (s.substr(i, e.size()) == e) {
                out += c;
                // Leaves i on the last byte of the entity, because the loop's own ++i takes the
                // final step: for "&lt;" at 0, i becomes 3 and the next round starts at 4.
                i += e.size() - 1;
                break;
            }
        }
    }
    return out;
}

// The boxes of the body's text elements from byte `from` on, in order.
inline std::vector<TextBox> text_boxes(std::string_view body, std::size_t from = 0) {
    std::vector<TextBox> out;
    // The space after the name keeps other elements whose names begin with "text" out; it also
    // means that a text tag without attributes is not found.
    for (std::size_t at = body.find("<text ", from); at != std::string_view::npos;
         at = body.find("<text ", at + 1)) {
        // The first '>' is taken as the end of the tag, so attribute values must not hold a raw
        // one, although XML would allow it.
        std::size_t close = body.find('>', at);
        std::string_view tag = body.substr(at, close - at);
        // A box computed from x and y alone would not lie where a transformed text is drawn, so
        // such elements are left out of the result.
        if (tag.find("transform=") != std::string_view::npos) continue;
        std::size_t end = body.find("</text>", close);
        TextBox t;
        t.cls = attribute(tag, "class");
        // Takes everything up to the closing tag, so markup nested inside the element would stay
        // in the text and widen its box.
        t.text = unescaped(body.substr(close + 1, end - close - 1));
        std::string size = attribute(tag, "font-size");
        std::string anchor = attribute(tag, "text-anchor");
        // The text is measured after unescaping, so "&lt;" counts as one character. A missing
        // font-size is passed on as 0 and a missing text-anchor becomes "start", the SVG default.
        // x and y must be present, as std::stod throws on an empty string.
        t.box =
            figkit::text_box(t.text, figkit::text_style(t.cls, size.empty() ? 0 : std::stod(size)),
                             std::stod(attribute(tag, "x")), std::stod(attribute(tag, "y")),
                             anchor.empty() ? "start" : anchor);
        out.push_back(std::move(t));
    }
    return out;
}

// A model of one procedure "grow" (input x, outputs y "value" and z) whose
// fake dispatcher counts its calls, takes `steps` counted work steps (failing
// with "work limit" when they run out) and answers with `outputs`, or with
// the message `refuse` when that is not empty.
struct FakeModel {
    // Counts every call of the dispatcher, including those that end in a refusal or run out of
    // work steps.
    int calls = 0;
    std::uint64_t steps = 0;
    std::string refuse;
    // Only y is answered by default; z is declared in the pack but stays absent until a test adds
    // it here.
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
        // An EXPECT is used because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(p.ok());
        engine.pack = std::move(p).value();
        // The lambda reads the fields through this at each call, so a test can change steps,
        // refuse or outputs between two solves. It ignores the key and the inputs, hence the
        // answer does not depend on x.
        engine.native_solve = [this](std::string_view, const engine::InputTable&) {
            ++calls;
            engine::NativeSolveResult r;
            // Checked before the work loop, so a refusal takes no counted steps even when steps is
            // set.
            if (!refuse.empty()) {
                r.kind = engine::NativeSolveResult::Kind::Message;
                r.message = refuse;
                return r;
            }
            for (std::uint64_t i = 0; i < steps; ++i) {
                // Each round asks the shared step budget for one step and gives up at the first
                // refusal, so outputs are only returned after all the steps were granted.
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
    // The dispatcher holds a pointer to this object, so a copy would call back into the original.
    // Deleting the copy operations also keeps the implicit moves from being declared.
    FakeModel(const FakeModel&) = delete;
    FakeModel& operator=(const FakeModel&) = delete;
};

// --- A small synthetic model ------------------------------------------------------------

// Procedures of shapes the differential-equations model never has (truth
// assignments and formulas, genotypes, words, networks, point sets) beside a
// few plain ones, each computed here from its coerced inputs.
inline constexpr std::string_view kSynthPack = R"PACK({
  "model": "synth",
  "kinds": {"number": {"dim": ["0","0","0","0","0","0","0","0"], "unit": "1"},
            "length": {"dim": ["0","1","0","0","0","0","0","0"], "unit": "m"},
            "force": {"dim": ["1","1","-2","0","0","0","0","0"], "unit": "N"}},
  "procedures": [
    {"key": "line", "name": "Line", "method": "m", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "length", "meaning": "Position", "type": "number"},
                {"symbol": "k", "kind": "number", "meaning": "slope factor", "type": "number"},
                {"symbol": "n", "kind": "number", "meaning": "whole count", "type": "integer",
                 "min": 0}],
     "outputs": [{"symbol": "y", "kind": "length", "meaning": "height"},
                 {"symbol": "sign", "kind": "number", "meaning": "sign of y"}]},
    {"key": "narrow", "name": "Narrow", "method": "m", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "position", "type": "number"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "square"}]},
    {"key": "pick", "name": "Pick", "method": "m", "primary": "err", "native": true,
     "inputs": [{"symbol": "method", "kind": "number", "meaning": "Stepping method",
                 "type": "choice", "choices": ["euler", "heun", "rk4"]},
                {"symbol": "h", "kind": "number", "meaning": "step", "type": "number"}],
     "outputs": [{"symbol": "err", "kind": "length", "meaning": "error at the end"}]},
    {"key": "assign", "name": "Assign", "method": "m", "primary": "count", "native": true,
     "inputs": [{"symbol": "a", "kind": "number", "meaning": "truth values", "type": "text"}],
     "outputs": [{"symbol": "count", "kind": "number", "meaning": "true values"}]},
    {"key": "formula", "name": "Formula", "method": "m", "primary": "sat", "native": true,
     "inputs": [{"symbol": "f", "kind": "number", "meaning": "first formula", "type": "text"},
                {"symbol": "g", "kind": "number", "meaning": "second formula", "type": "text"}],
     "outputs": [{"symbol": "sat", "kind": "number", "meaning": "Is satisfiable"},
                 {"symbol": "m", "kind": "number", "meaning": "a model"}]},
    {"key": "cross", "name": "Cross", "method": "m", "primary": "dom", "native": true,
     "inputs": [{"symbol": "P", "kind": "number", "meaning": "first parent", "type": "text"},
                {"symbol": "Q", "kind": "number", "meaning": "second parent", "type": "text"}],
     "outputs": [{"symbol": "dom", "kind": "number", "meaning": "Dominant letters"}]},
    {"key": "words", "name": "Words", "method": "m", "primary": "score", "native": true,
     "inputs": [{"symbol": "w", "kind": "number", "meaning": "a word", "type": "text"},
                {"symbol": "v", "kind": "number", "meaning": "another word", "type": "text",
                 "required": false}],
     "outputs": [{"symbol": "score", "kind": "number", "meaning": "letter score"},
                 {"symbol": "shifted", "kind": "number", "meaning": "the word shifted by 3"}]},
    {"key": "net", "name": "Net", "method": "m", "primary": "best_node", "native": true,
     "inputs": [{"symbol": "roads", "kind": "number", "meaning": "roads", "type": "edges"},
                {"symbol": "start", "kind": "number", "meaning": "start node", "type": "text"}],
     "outputs": [{"symbol": "dist", "kind": "number", "meaning": "distances"},
                 {"symbol": "best_node", "kind": "number", "meaning": "farthest node"}]},
    {"key": "plane", "name": "Plane", "method": "m", "primary": "labels", "native": true,
     "inputs": [{"symbol": "X", "kind": "number", "meaning": "points", "type": "matrix"},
                {"symbol": "w", "kind": "number", "meaning": "normal", "type": "vector"},
                {"symbol": "b", "kind": "number", "meaning": "offset", "type": "number"}],
     "outputs": [{"symbol": "labels", "kind": "number", "meaning": "labels"},
                 {"symbol": "centroids", "kind": "number", "meaning": "centroids"},
                 {"symbol": "d", "kind": "number", "meaning": "distances"}]},
    {"key": "vec", "name": "Vec", "method": "m", "primary": "q", "native": true,
     "inputs": [{"symbol": "p", "kind": "length", "meaning": "a vector", "type": "vector"},
                {"symbol": "F", "kind": "force", "meaning": "a force", "type": "vector"}],
     "outputs": [{"symbol": "q", "kind": "length", "meaning": "half of p"},
                 {"symbol": "z", "kind": "length", "meaning": "nothing"},
                 {"symbol": "s", "kind": "length", "meaning": "sum"}]},
    {"key": "quad", "name": "Quad", "method": "m", "primary": "r1", "native": true,
     "inputs": [{"symbol": "b", "kind": "number", "meaning": "linear coefficient",
                 "type": "number"},
                {"symbol": "c", "kind": "number", "meaning": "constant", "type": "number"}],
     "outputs": [{"symbol": "r1", "kind": "number", "meaning": "first root"},
                 {"symbol": "r2", "kind": "number", "meaning": "second root"},
                 {"symbol": "M", "kind": "number", "meaning": "the companion matrix"}]}],
  "relations": []})PACK";

// Whether a formula of ! & | and/or/not, 0/1/true/false and variables holds;
// none when it does not read.
class FormulaEval {
  public:
    // Keeps a view of the text and a reference to the map, so both must outlive the evaluator.
    FormulaEval(std::string_view text, const std::map<std::string, bool>& values)
        : text_(text), values_(values) {}
    // Reading must end exactly at the end of the text, otherwise the result is none: "p q" stops
    // after p and is refused. The position is not reset, so an object is good for one run.
    std::optional<bool> run() {
        std::optional<bool> v = any();
        skip();
        if (!v || at_ != text_.size()) return std::nullopt;
        return v;
    }

  private:
    // Only spaces are skipped; a tab or line break makes the formula unreadable.
    void skip() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }
    // Moves past the word it returns, and returns "" without passing anything but spaces when no
    // word starts here. A caller that only wants to look must restore at_ itself, as take does.
    std::string word() {
        skip();
        std::size_t start = at_;
        while (at_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[at_])) != 0 || text_[at_] == '_'))
            ++at_;
        return std::string(text_.substr(start, at_ - start));
    }
    // Accepts an operator as a symbol or as a whole word. Comparing whole words keeps a variable
    // such as "order" from being read as "or" followed by "der".
    bool take(std::string_view sym, std::string_view name) {
        skip();
        // At the end of the text at_ equals the size, for which substr gives an empty view instead
        // of throwing.
        if (text_.substr(at_, sym.size()) == sym) {
            at_ += sym.size();
            return true;
        }
        // Remembers the position after the spaces, so that a word which is not the operator can be
        // read again as an operand.
        std::size_t keep = at_;
        if (word() == name) return true;
        at_ = keep;
        return false;
    }
    // The loosest level of the grammar: any calls all, and all calls unary, so "p | q & r" groups
    // as p | (q & r).
    std::optional<bool> any() {
        std::optional<bool> v = all();
        while (v && take("|", "or")) {
            // The right side is read even when the left is already true. This moves the position
            // past it and lets a malformed right side make the whole formula unreadable.
            std::optional<bool> w = all();
            if (!w) return std::nullopt;
            v = *v || *w;
        }
        return v;
    }
    // Binds tighter than any and, like it, reads both sides whatever the left one is. Operators
    // are single characters, so in "p && q" the second & stands where an operand is needed and the
    // result is none.
    std::optional<bool> all() {
        std::optional<bool> v = unary();
        while (v && take("&", "and")) {
            std::optional<bool> w = unary();
            if (!w) return std::nullopt;
            v = *v && *w;
        }
        return v;
    }
    // Negation applies to the next operand only: "!p & q" is (!p) & q. The recursion lets it
    // repeat, as in "!!p".
    std::optional<bool> unary() {
        if (take("!", "not")) {
            std::optional<bool> v = unary();
            if (!v) return std::nullopt;
            return !*v;
        }
        skip();
        // A bracket starts again at the loosest level, so it can hold any formula; a missing
        // closing bracket gives none.
        if (at_ < text_.size() && text_[at_] == '(') {
            ++at_;
            std::optional<bool> v = any();
            skip();
            if (!v || at_ >= text_.size() || text_[at_] != ')') return std::nullopt;
            ++at_;
            return v;
        }
        // Constants are tested before variables. A word that is neither, including a keyword in
        // operand position or no word at all, gives none.
        std::string w = word();
        if (w == "1" || w == "true") return true;
        if (w == "0" || w == "false") return false;
        auto it = values_.find(w);
        if (w.empty() || it == values_.end()) return std::nullopt;
        return it->second;
    }
    std::string_view text_;
    const std::map<std::string, bool>& values_;
    // Byte offset of the next unread character; it does not pass the size of the text.
    std::size_t at_ = 0;
};

// The variables of a formula text: its words that are no keywords or constants.
inline std::vector<std::string> formula_names(std::string_view text) {
    // Names are kept once each, in order of first appearance; satisfiable uses that position as
    // the bit number of the variable.
    std::vector<std::string> names;
    std::string w;
    // Ends the current word and keeps it if it starts with a letter, is no keyword and is new. The
    // letter test drops the constants 0 and 1 while "x1" is kept. The word is cleared in either
    // case, so a rejected one does not run into the next.
    auto flush = [&] {
        if (!w.empty() && w != "and" && w != "or" && w != "not" && w != "true" && w != "false" &&
            std::isalpha(static_cast<unsigned char>(w[0])) != 0 &&
            std::find(names.begin(), names.end(), w) == names.end())
            names.push_back(w);
        w.clear();
    };
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_') {
            w += c;
        } else {
            flush();
        }
    }
    // The last word has no separator after it: in "p&q" the name q is only stored by this call.
    flush();
    return names;
}

// Whether some assignment of the variables makes both formulas hold; none
// when a formula does not read.
inline std::optional<bool> satisfiable(std::string_view f, std::string_view g) {
    // The space between the formulas keeps their edge words apart: "p" and "q" must give p and q,
    // not "pq". Shared names are listed once, so both formulas see the same value.
    std::vector<std::string> names = formula_names(std::string(f) + " " + std::string(g));
    bool any = false;
    // Runs through all 2^n assignments, where bit i of row is the value of names[i]: with p and q,
    // row 2 sets p false and q true. Without variables there is still one row. The work doubles
    // with each name, and the shift needs fewer names than std::size_t has bits.
    for (std::size_t row = 0; row < (std::size_t{1} << names.size()); ++row) {
        std::map<std::string, bool> values;
        for (std::size_t i = 0; i < names.size(); ++i) values[names[i]] = ((row >> i) & 1U) != 0;
        std::optional<bool> a = FormulaEval(f, values).run();
        std::optional<bool> b = FormulaEval(g, values).run();
        // Whether a formula reads does not depend on the values, so an unreadable or empty one
        // already returns here in the first row.
        if (!a || !b) return std::nullopt;
        any = any || (*a && *b);
    }
    return any;
}

// An engine loaded with kSynthPack whose native solver is this object. Tests go through facts or
// budget; solves come back through the lambda, which counts them and hands the key to solve, where
// each procedure has its branch. A procedure added to the pack needs a branch there too.
struct SynthModel {
    engine::Engine engine;
    int calls = 0;
    std::vector<std::pair<double, double>> line_seen;  // (x, n) of every "line" solve

    SynthModel() {
        auto p = pack::read_pack(kSynthPack);
        EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.error());
        engine.pack = std::move(p).value();
        // Counting happens before the branch is chosen, so refused and unknown keys count as well.
        // The captured this is why the object must stay where it is.
        engine.native_solve = [this](std::string_view key, const engine::InputTable& in) {
            ++calls;
            return solve(key, in);
        };
    }
    // A copied engine would still call the solver of the first object and raise its counters, so
    // copying is ruled out.
    SynthModel(const SynthModel&) = delete;
    SynthModel& operator=(const SynthModel&) = delete;

    // A solved answer of the model and its facts, or a failed expectation.
    std::optional<figures::AnswerFacts> facts(std::string_view key, std::string_view inputs_json) {
        // The inputs are given as JSON text and converted once; the same list goes to the solver
        // and to answer_facts, so the facts describe exactly what was solved.
        auto j = json::parse(inputs_json);
        EXPECT_TRUE(j.ok()) << inputs_json;
        std::vector<engine::NamedInput> inputs = lib::named_inputs(&j.value());
        // Before :: only namespaces and types are looked up, so engine::solve names the namespace
        // although the member engine, passed as the first argument, has the same name.
        engine::Answer a = engine::solve(engine, key, inputs, std::nullopt);
        // A failed expectation is recorded with the solver's message, but the function goes on and
        // still asks for the facts.
        EXPECT_EQ(engine::outcome_text(a.outcome), "SOLVED") << key << ": " << a.message;
        return figures::answer_facts(engine, key, a, inputs);
    }
    // A budget for the key, calibrated as by a reused answer, clock off.
    figures::FigureBudget budget(std::string_view key, std::uint64_t limit = 120) {
        return figures::make_budget(engine, key, std::nullopt, limit, std::nullopt, false, 2000);
    }

  private:
    // Accepts a double or a 64-bit integer, since inputs may be coerced to either; a missing input
    // or one of another type reads as 0.
    static double number(const engine::InputTable& in, const std::string& name) {
        auto it = in.find(name);
        if (it == in.end()) return 0.0;
        if (auto d = std::get_if<double>(&it->second)) return *d;
        if (auto i = std::get_if<std::int64_t>(&it->second)) return static_cast<double>(*i);
        return 0.0;
    }
    // A missing input reads as an empty text, which lets "words" be solved without its optional v.
    static std::string text(const engine::InputTable& in, const std::string& name) {
        auto it = in.find(name);
        if (it == in.end()) return {};
        if (auto s = std::get_if<std::string>(&it->second)) return *s;
        return {};
    }
    static engine::NativeSolveResult refuse(std::string m) {
        engine::NativeSolveResult r;
        r.kind = engine::NativeSolveResult::Kind::Message;
        r.message = std::move(m);
        return r;
    }
    static json::Value num(double x) { return json::Value::number(x); }
    static json::Value list(const std::vector<double>& xs) {
        json::Value v = json::Value::array();
        for (double x : xs) v.push_back(num(x));
        return v;
    }
    // The cast to unsigned char is needed because std::isalpha is undefined for negative values,
    // which bytes above 127 can have as plain char.
    static std::size_t letters(std::string_view s) {
        return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
            return std::isalpha(static_cast<unsigned char>(c)) != 0;
        }));
    }

    engine::NativeSolveResult solve(std::string_view key, const engine::InputTable& in) {
        // Each model answers from its inputs alone.
        engine::NativeSolveResult r;
        // Outputs is set as the kind in advance, so a branch only fills out. Refusing branches
        // return a fresh result instead, and the last branch overwrites the kind.
        r.kind = engine::NativeSolveResult::Kind::Outputs;
        auto& out = r.outputs;
        if (key == "line") {
            // Records the inputs of each solve in call order, so a test can tell which points were
            // asked for. With x = 2, k = 3 and n = 1 the answer below is y = 7 and "positive".
            line_seen.push_back({number(in, "x"), number(in, "n")});
            double y = number(in, "k") * number(in, "x") + number(in, "n");
            out = {{"y", num(y)},
                   {"sign", json::Value::string(y > 0   ? "positive"
                                                : y < 0 ? "negative"
                                                        : "zero")}};
        } else if (key == "narrow") {
            double x = number(in, "x");
            // Both ends belong to the range: 4.5 gives 20.25, while 4.4 is refused. Most positions
            // around the range therefore have no answer.
            if (x < 4.5 || x > 5.5) return refuse("x must lie between 4.5 and 5.5");
            out = {{"y", num(x * x)}};
        } else if (key == "pick") {
            std::string m = text(in, "method");
            // The error is h to the power of the method's order, and anything but euler and heun
            // gets 4: h = 0.1 gives 0.1, 0.01 and 0.0001.
            double order = m == "euler" ? 1 : m == "heun" ? 2 : 4;
            out = {{"err", num(std::pow(number(in, "h"), order))}};
        } else if (key == "assign") {
            std::string a = text(in, "a");
            double count = 0;
            // Looks at the first character other than a space after each '=' or ':' and counts it
            // when it is 1 or t in either case: "p=1, q: True, r=0" gives 2.
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (a[i] != '=' && a[i] != ':') continue;
                std::size_t j = i + 1;
                while (j < a.size() && a[j] == ' ') ++j;
                // When the text ends right after the sign, j equals the size and a std::string
                // yields the null character there, which does not count as true.
                char c = static_cast<char>(std::tolower(static_cast<unsigned char>(a[j])));
                if (c == '1' || c == 't') count += 1;
            }
            out = {{"count", num(count)}};
        } else if (key == "formula") {
            std::optional<bool> sat = satisfiable(text(in, "f"), text(in, "g"));
            if (!sat) return refuse("cannot read the formulas");
            // Only sat depends on the formulas. The model m is the same each time and mixes a
            // boolean with the number 0, so both forms of a truth value occur in one object.
            out = {{"sat", json::Value::boolean(*sat)},
                   {"m", json::Value::object({{"p", json::Value::boolean(true)},
                                              {"q", json::Value::number_text("0")}})}};
        } else if (key == "cross") {
            std::string both = text(in, "P") + text(in, "Q");
            // Counts the capitals A to Z of both parents together: "AaBb" and "Aabb" give 3.
            double upper = static_cast<double>(std::count_if(
                both.begin(), both.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
            out = {{"dom", num(upper)}};
        } else if (key == "words") {
            std::string w = text(in, "w");
            std::string shifted;
            // Letters come out as capitals and wrap at the end of the alphabet: 'x' is 23, plus 3
            // is 26, modulo 26 is 0, so "xyz" becomes "ABC". Other characters stay.
            for (char c : w)
                shifted += std::isalpha(static_cast<unsigned char>(c)) != 0
                               ? static_cast<char>((std::toupper(c) - 'A' + 3) % 26 + 'A')
                               : c;
            // A letter of w weighs ten times one of v, so a score shows both lengths while v has
            // fewer than ten letters: "cat" and "at" give 32.
            double score = static_cast<double>(letters(w)) * 10.0 +
                           static_cast<double>(letters(text(in, "v")));
            out = {{"score", num(score)}, {"shifted", json::Value::string(shifted)}};
        } else if (key == "net") {
            // A fixed answer, whatever the roads and the start node are: a list of numbers beside
            // a primary output that is a string.
            out = {{"dist", list({0, 2.5, 4})}, {"best_node", json::Value::string("C")}};
        } else if (key == "plane") {
            // Also fixed: six labels in three pairs, two centroids and three distances. The inputs
            // are not read, so the lengths do not follow the number of points.
            json::Value labels = json::Value::array();
            for (const char* l : {"a", "a", "b", "b", "c", "c"})
                labels.push_back(json::Value::string(l));
            json::Value centroids = json::Value::array({list({0, 0}), list({1, 1})});
            out = {{"labels", labels}, {"centroids", centroids}, {"d", list({1.5, 2.5, 3.5})}};
        } else if (key == "vec") {
            auto it = in.find("p");
            // p must be present as a vector with at least two entries, and entries beyond the
            // second are ignored; F is not read. For p = [2, 4] the outputs are q = [1, 2], z =
            // [0, 0] and s = 6.
            std::vector<double> p = std::get<std::vector<double>>(it->second);
            out = {{"q", list({p[0] / 2, p[1] / 2})}, {"z", list({0, 0})}, {"s", num(p[0] + p[1])}};
        } else if (key == "quad") {
            double b = number(in, "b"), c = number(in, "c");
            // The discriminant of x^2 + bx + c, whose leading coefficient is 1. For b = -3 and c =
            // 2 it is 1 and the roots are 2 and 1; for b = 0 and c = 4 it is -16 and the roots are
            // 2i and -2i.
            double d = b * b - 4 * c;
            auto root = [](double re, double im) {
                return json::Value::object({{"re", num(re)}, {"im", num(im)}});
            };
            if (d < 0) {
                out = {{"r1", root(-b / 2, std::sqrt(-d) / 2)},
                       {"r2", root(-b / 2, -std::sqrt(-d) / 2)}};
            } else {
                // Real roots keep the re and im form with im = 0, so the shape of the output does
                // not depend on the sign of d. At d = 0 both roots are equal.
                out = {{"r1", root((-b + std::sqrt(d)) / 2, 0)},
                       {"r2", root((-b - std::sqrt(d)) / 2, 0)}};
            }
            // Appended after the branches because each of them assigns the whole list. The rows
            // are [0, 1] and [-c, -b], a matrix whose eigenvalues are the two roots.
            out.push_back({"M", json::Value::array({list({0, 1}), list({-c, -b})})});
        } else {
            // A key without a branch returns this kind with an empty output list.
            r.kind = engine::NativeSolveResult::Kind::NotHandled;
        }
        return r;
    }
};

}  // namespace figtest
