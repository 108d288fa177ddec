// The model description and the catalog as the program embeds them: the
// description, read by the program's strict reader, must agree with the model
// library's distribution pack, and the catalog must list exactly the pack's
// procedures. (The pack's own shape is tested with the model library.)
//
// Sections: [helpers] [math markup] [model description] [explanations] [catalog]

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "bridge/data.h"
#include "model_resources_embedded.h"
#include "pack_counts.h"
#include "resources_embedded.h"

namespace {
namespace VN_FILE_ID {

// [helpers] -------------------------------------------------------------------

json::Value read_embedded(std::string_view text) {
    // Records a bad text with EXPECT, since ASSERT can't be used in a function that returns a
    // value; the caller then gets a default value instead of a read from a failed result.
    auto r = json::parse(text);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? r.value() : json::Value();
}

// Parsed once, on the first call, and kept until the program ends, so pointers into it, such as
// those find_procedure returns, stay valid across tests. A parse failure is reported in whichever
// test asks first.
const json::Value& pack() {
    static const json::Value v = read_embedded(model_resources::embedded("pack.json"));
    return v;
}

// The raw JSON of the same text that description() reads into types. The tests use it where they
// need the field names or the order of topics as written.
const json::Value& model() {
    static const json::Value v = read_embedded(resources::embedded("model.json"));
    return v;
}

// Takes the result of find() directly: an absent field or a value that is not a string reads as
// empty text, so a comparison fails instead of following a null pointer.
std::string text_of(const json::Value* v) {
    return v != nullptr && v->is_string() ? v->as_string() : std::string();
}

// A linear search that returns the first match, or null when no procedure has the key. The pointer
// refers into the value pack() keeps, so the caller doesn't own it.
const json::Value* find_procedure(std::string_view key) {
    for (const json::Value& p : pack().find("procedures")->items()) {
        if (text_of(p.find("key")) == key) return &p;
    }
    return nullptr;
}

// Keeps the pack's order and gives one entry for each input, an empty text where the symbol is
// missing.
std::vector<std::string> input_symbols(const json::Value& procedure) {
    std::vector<std::string> out;
    for (const json::Value& i : procedure.find("inputs")->items())
        out.push_back(text_of(i.find("symbol")));
    return out;
}

// [math markup] ---------------------------------------------------------------

// The validation the screens apply to a markup node before laying it out; the
// empty text means the node is valid.
std::string check_node(const json::Value& v) {
    // The order matters: the first item may be read only once the value is known to be an array
    // that is not empty. So [] gives "not a node: []".
    if (!v.is_array() || v.items().empty() || !v.items()[0].is_string())
        return "not a node: " + json::write(v);
    const std::string& tag = v.items()[0].as_string();
    const auto& a = v.items();
    // The arguments without the tag, so a[n] is the last one. For ["^",["i","x"]] the array has
    // two items and n is 1, which the script case refuses because it needs 2.
    const std::size_t n = a.size() - 1;
    const std::string unknown = "unknown node " + tag + " with " + std::to_string(n) + " arguments";
    // Checks the arguments at the given positions by recursion and returns the first error
    // unchanged. It doesn't test the positions itself, so n must be checked before each call.
    auto all = [&](std::initializer_list<std::size_t> idx) -> std::string {
        for (std::size_t i : idx) {
            std::string e = check_node(a[i]);
            if (!e.empty()) return e;
        }
        return "";
    };
    // The one tag of two characters, so it has to be matched before the length test below, which
    // refuses every other tag that is not a single byte, the empty one included.
    if (tag == "^_") return n == 3 ? all({1, 2, 3}) : unknown;
    if (tag.size() != 1) return unknown;
    switch (tag[0]) {
    case 'i':
    case 'k':
    case 'n':
    case 'o':
    case 'p':
    case 'r':
    case 't':
        // Only the first argument is judged; further ones are ignored. A missing text and one of
        // the wrong type give the same message, as ["i"] and ["i",3] show.
        return n >= 1 && a[1].is_string() ? "" : tag + ": text";
    case 'g':
        // The single argument is itself a list of nodes. An empty list is valid, and an error in a
        // child comes up as it is, without the name of the row around it.
        if (n < 1 || !a[1].is_array()) return "g: row";
        for (const json::Value& child : a[1].items()) {
            std::string e = check_node(child);
            if (!e.empty()) return e;
        }
        return "";
    case '^':
    case '_':
        return n == 2 ? all({1, 2}) : unknown;
    case 'f':
        // Arguments after the second are allowed and not looked at, so the 0 in
        // ["f",["n","1"],["n","2"],0] passes.
        return n >= 2 ? all({1, 2}) : unknown;
    case 'a':
        if (n != 2) return unknown;
        return a[1].is_string() ? all({2}) : "a: text";
    case 'd':
        if (n != 3) return unknown;
        return a[1].is_string() && a[2].is_string() ? all({3}) : "d: text";
    case 'L':
        if (n != 3) return unknown;
        if (!a[1].is_string()) return "L: text";
        // Either of these may be null, but both must be present. They are checked here and not by
        // all(), which would report a null as "not a node".
        for (std::size_t i : {2, 3}) {
            if (a[i].is_null()) continue;
            std::string e = check_node(a[i]);
            if (!e.empty()) return e;
        }
        return "";
    case 'q':
        if (n < 1) return unknown;
        // The second node is optional; anything after it is ignored.
        return n >= 2 ? all({1, 2}) : all({1});
    case 's': {
        // No argument and one that doesn't read as a number both end as "s: em", not as an unknown
        // node.
        auto em = n >= 1 ? a[1].to_f64() : std::nullopt;
        return em && std::isfinite(*em) ? "" : "s: em";
    }
    case 'm':
        if (n < 3) return unknown;
        if (!a[1].is_array()) return "m: rows";
        // Rows are lists of cells, and each cell is a node, so there is one more level of nesting
        // than in a g row. In ["m",["i","a"],"(",")"] the first "row" is the text "i", hence "m:
        // row".
        for (const json::Value& row : a[1].items()) {
            if (!row.is_array()) return "m: row";
            for (const json::Value& cell : row.items()) {
                std::string e = check_node(cell);
                if (!e.empty()) return e;
            }
        }
        // Tested after the cells, so an error in a cell is reported before a wrong text here.
        return a[2].is_string() && a[3].is_string() ? "" : "m: text";
    default:
        return unknown;
    }
}

TEST(MathMarkup, ValidatorFollowsTheMarkupRules) {
    struct Case {
        std::string_view node, want;
    };
    constexpr Case kCases[] = {
        {R"j(["_",["i","λ"],["g",[["i","n"]]]])j", ""},
        {R"j(["^_",["i","y"],["g",[["n","0"]]],["g",[["n","1"],["o","−"],["i","n"]]]])j", ""},
        {R"j(["L","max",null,null])j", ""},
        {R"j(["f",["n","1"],["n","2"],0])j", ""},
        {R"j(["i"])j", "i: text"},
        {R"j(["i",3])j", "i: text"},
        {R"j(["^",["i","x"]])j", "unknown node ^ with 1 arguments"},
        {R"j(["x",["i","x"]])j", "unknown node x with 1 arguments"},
        {R"j([])j", "not a node: []"},
        {R"j(["g",[["i","a"],["q"]]])j", "unknown node q with 0 arguments"},
        {R"j(["s","wide"])j", "s: em"},
        {R"j(["m",["i","a"],"(",")"])j", "m: row"},
        {R"j(["m",[[["i","a"]]],"(",3])j", "m: text"},
        {R"j(["L","∑",null])j", "unknown node L with 2 arguments"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.node);
        auto v = json::parse(c.node);
        ASSERT_TRUE(v.ok());
        EXPECT_EQ(check_node(v.value()), c.want);
    }
}

// [model description] ---------------------------------------------------------

// The embedded description through the program's own strict reader.
const data::ModelDescription& description() {
    // The lambda lets the check run inside the one-time initialisation. After a failed read the
    // tests get an empty description, whose counts then disagree with the expected ones.
    static const data::ModelDescription d = [] {
        auto r = data::parse_model_description(resources::embedded("model.json"));
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
        return r.ok() ? std::move(r).value() : data::ModelDescription{};
    }();
    return d;
}

// Every capability entry names only the reader's eleven fields: a misspelt
// field would be read over silently.
TEST(ModelDescription, EntriesUseOnlyKnownFields) {
    static const std::set<std::string> kFields = {"name",     "kind",       "purpose",   "eq",
                                                  "math",     "conditions", "cond_math", "outputs",
                                                  "question", "target",     "example"};
    const json::Value* caps = model().find("caps");
    ASSERT_TRUE(caps && caps->is_object());
    for (const json::Member& cap : caps->members()) {
        SCOPED_TRACE(cap.key);
        ASSERT_TRUE(cap.value.is_object());
        for (const json::Member& f : cap.value.members())
            EXPECT_TRUE(kFields.count(f.key)) << f.key;
    }
}

// The description agrees with the pack: names, outputs and worked examples;
// every formula and condition is valid math markup.
TEST(ModelDescription, AgreesWithThePackAndItsMarkupIsValid) {
    const data::ModelDescription& m = description();
    // The count and the lookups in the loop work together: a key the pack lacks fails at
    // find_procedure, a missing capability fails here.
    ASSERT_EQ(m.caps.size(), pack_counts::capabilities());
    // The first counts capabilities that have cond_math at all, the second single conditions
    // within them that have no markup.
    int with_cond_math = 0, null_cond_math = 0;
    for (const auto& [key, d] : m.caps) {
        SCOPED_TRACE(key);
        const json::Value* procedure = find_procedure(key);
        ASSERT_NE(procedure, nullptr);
        EXPECT_EQ(d.name, text_of(procedure->find("name")));
        EXPECT_EQ(d.kind, "procedure");
        EXPECT_FALSE(d.purpose.empty());
        EXPECT_FALSE(d.question.empty());
        EXPECT_FALSE(d.target.has_value());
        EXPECT_FALSE(d.eq.empty());

        ASSERT_TRUE(d.math.has_value());
        EXPECT_EQ(check_node(*d.math), "");

        EXPECT_FALSE(d.conditions.empty());
        for (const json::Value& c : d.conditions) EXPECT_TRUE(c.is_string());
        // Markup for conditions may be left out as a whole. When given, it has one entry for each
        // condition, and an empty entry stands for a condition without markup.
        if (!d.cond_math.empty()) {
            ++with_cond_math;
            EXPECT_EQ(d.cond_math.size(), d.conditions.size());
            for (const std::optional<json::Value>& node : d.cond_math) {
                if (!node) {
                    ++null_cond_math;
                } else {
                    EXPECT_EQ(check_node(*node), "");
                }
            }
        }

        // Outputs are the pack's outputs, in order, without units.
        const auto& pack_outputs = procedure->find("outputs")->items();
        // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
        ASSERT_EQ(d.outputs.size(), pack_outputs.size());
        for (std::size_t i = 0; i < d.outputs.size(); ++i) {
            EXPECT_EQ(d.outputs[i].symbol, text_of(pack_outputs[i].find("symbol")));
            EXPECT_EQ(d.outputs[i].meaning, text_of(pack_outputs[i].find("meaning")));
            EXPECT_EQ(d.outputs[i].unit, "");
        }

        // The worked example gives every required input a value text and no unit.
        std::vector<std::string> symbols = input_symbols(*procedure);
        // This loop refuses symbols that are not inputs of the procedure; the one after it goes
        // the other way and finds required inputs without a value. Optional inputs may be left
        // out.
        for (const auto& [symbol, example] : d.example) {
            EXPECT_NE(std::find(symbols.begin(), symbols.end(), symbol), symbols.end()) << symbol;
            EXPECT_FALSE(example.first.empty());
            EXPECT_EQ(example.second, "");
        }
        for (const json::Value& i : procedure->find("inputs")->items()) {
            if (i.find("required")->as_bool()) {
                EXPECT_EQ(d.example.count(text_of(i.find("symbol"))), 1u);
            }
        }
    }
    // Exact totals over the whole description: adding or removing condition markup in model.json
    // means changing these numbers too.
    EXPECT_EQ(with_cond_math, 62);
    EXPECT_EQ(null_cond_math, 18);

    // Not every capability has an explanation; the two keys below must have none.
    EXPECT_EQ(m.explain.size(), 75u);
    EXPECT_EQ(m.explain.count("linear_first_order_exponential_forcing"), 0u);
    EXPECT_EQ(m.explain.count("undetermined_coefficients_exponential"), 0u);
}

// [explanations] --------------------------------------------------------------

// The placeholders of a template, as the explanation renderer finds them: an
// opening brace, a kind ("in", "out", "val" or "unit"), a colon, an identifier
// and a closing brace.
std::vector<std::pair<std::string, std::string>> placeholders(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    // The search goes on right after the last opening brace, not after the closing one. In
    // "{{val:t}}" the first brace yields the kind "{val", which is refused, and the second yields
    // val and t.
    for (std::size_t open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        std::string_view rest = text.substr(open + 1);
        std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view kind = rest.substr(0, colon);
        if (kind != "in" && kind != "out" && kind != "val" && kind != "unit") continue;
        std::size_t close = rest.find('}', colon);
        if (close == std::string_view::npos) continue;
        // For "out:y}" the colon is at 3 and the closing brace at 5, so the name is the one
        // character from 4.
        std::string_view name = rest.substr(colon + 1, close - colon - 1);
        // ASCII only, and a digit may not come first, so a name with a letter such as λ is not a
        // placeholder.
        auto ident = [](char c, bool first) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                   (!first && c >= '0' && c <= '9');
        };
        bool ok = !name.empty();
        for (std::size_t i = 0; ok && i < name.size(); ++i) ok = ident(name[i], i == 0);
        if (ok) out.emplace_back(std::string(kind), std::string(name));
    }
    return out;
}

TEST(ModelDescription, PlaceholdersNameExampleInputsOrOutputs) {
    int count = 0;
    for (const auto& [key, e] : description().explain) {
        SCOPED_TRACE(key);
        auto cap = description().caps.find(key);
        ASSERT_NE(cap, description().caps.end());
        std::set<std::string> inputs, outputs;
        // Inputs come from the worked example, not from the pack: a template can't name an
        // optional input that the example leaves out.
        for (const auto& x : cap->second.example) inputs.insert(x.first);
        for (const data::Output& o : cap->second.outputs) outputs.insert(o.symbol);
        for (const std::optional<std::string>* field : {&e.short_, &e.standard}) {
            // Both templates are required, and the test must stop here before the text is read
            // through the optional.
            ASSERT_TRUE(field->has_value() && !(*field)->empty());
            for (const auto& [kind, name] : placeholders(**field)) {
                SCOPED_TRACE(kind + ":" + name);
                ++count;
                if (kind == "in") {
                    EXPECT_TRUE(inputs.count(name));
                } else if (kind == "out") {
                    EXPECT_TRUE(outputs.count(name));
                } else {
                    EXPECT_TRUE(inputs.count(name) || outputs.count(name));
                }
            }
        }
    }
    // Without this the test would pass if the scanner found no placeholders at all.
    EXPECT_GT(count, 0);
}

TEST(ModelDescription, PlaceholderScanner) {
    using P = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(placeholders("y = {out:y} at {in:t0}"), (P{{"out", "y"}, {"in", "t0"}}));
    // One miss for each rule, in order: an unknown kind, an empty name, a name that begins with a
    // digit, no closing brace.
    EXPECT_EQ(placeholders("{x:y} {in:} {in:1a} {in:a"), P{});
    EXPECT_EQ(placeholders("{{val:t}}"), (P{{"val", "t"}}));
}

// [catalog] -------------------------------------------------------------------

TEST(Catalog, RowsAreThePacksProcedures) {
    const auto& catalog = data::read_catalog();
    ASSERT_EQ(catalog.size(), 1u);
    const data::IndexModel& entry = catalog[0];
    EXPECT_EQ(entry.topics.size(), pack_counts::topics());
    std::set<std::string> rows;
    const json::Value* description_topics = model().find("topics");
    // Stops the test unless both lists have the same length, since topics are then compared by
    // position.
    ASSERT_TRUE(description_topics && description_topics->items().size() == entry.topics.size());
    for (std::size_t t = 0; t < entry.topics.size(); ++t) {
        const data::IndexTopic& topic = entry.topics[t];
        SCOPED_TRACE(topic.name);
        const json::Value& described = description_topics->items()[t];
        EXPECT_EQ(text_of(described.find("name")), topic.name);
        ASSERT_EQ(described.find("caps")->items().size(), topic.caps.size());
        for (std::size_t i = 0; i < topic.caps.size(); ++i) {
            const data::IndexCap& row = topic.caps[i];
            rows.insert(row.key);
            // Compared by position as well, so the catalog must keep the description's order of
            // rows within each topic, not just the same keys.
            EXPECT_EQ(text_of(&described.find("caps")->items()[i]), row.key);
            EXPECT_EQ(row.kind, "procedure");
            auto cap = description().caps.find(row.key);
            ASSERT_NE(cap, description().caps.end()) << row.key;
            EXPECT_EQ(cap->second.name, row.name);
        }
    }
    std::set<std::string> keys;
    for (const json::Value& p : pack().find("procedures")->items())
        keys.insert(text_of(p.find("key")));
    EXPECT_EQ(rows.size(), pack_counts::capabilities());
    // Equality of the sets catches both a procedure without a row and a row without a procedure;
    // the order of the pack doesn't matter here.
    EXPECT_EQ(rows, keys);
}

}  // namespace VN_FILE_ID
}  // namespace
