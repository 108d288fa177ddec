// The model description and the catalog as the program embeds them: the
// description must pass the strict reader's rules and agree with the model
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

#include "data.h"
#include "json.h"
#include "model_resources_embedded.h"
#include "resources_embedded.h"

namespace {

// [helpers] -------------------------------------------------------------------

json::Value read_embedded(std::string_view text) {
    auto r = json::parse(text);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? r.value() : json::Value();
}

const json::Value& pack() {
    static const json::Value v = read_embedded(model_resources::embedded("pack.json"));
    return v;
}

const json::Value& model() {
    static const json::Value v = read_embedded(resources::embedded("model.json"));
    return v;
}

std::string text_of(const json::Value* v) {
    return v != nullptr && v->is_string() ? v->as_string() : std::string();
}

const json::Value* find_procedure(std::string_view key) {
    for (const json::Value& p : pack().find("procedures")->items()) {
        if (text_of(p.find("key")) == key) return &p;
    }
    return nullptr;
}

std::vector<std::string> input_symbols(const json::Value& procedure) {
    std::vector<std::string> out;
    for (const json::Value& i : procedure.find("inputs")->items())
        out.push_back(text_of(i.find("symbol")));
    return out;
}

// A non-negative JSON integer of at most 255, written without fraction or exponent.
bool is_style(const json::Value& v) {
    if (!v.is_number()) return false;
    const std::string& t = v.number_text();
    if (t.find_first_not_of("0123456789") != std::string::npos) return false;
    auto i = v.to_i64();
    return i && *i <= 255;
}

// [math markup] ---------------------------------------------------------------

// The validation the screens apply to a markup node before laying it out; the
// empty text means the node is valid.
std::string check_node(const json::Value& v) {
    if (!v.is_array() || v.items().empty() || !v.items()[0].is_string())
        return "not a node: " + json::write(v);
    const std::string& tag = v.items()[0].as_string();
    const auto& a = v.items();
    const std::size_t n = a.size() - 1;
    const std::string unknown = "unknown node " + tag + " with " + std::to_string(n) + " arguments";
    auto all = [&](std::initializer_list<std::size_t> idx) -> std::string {
        for (std::size_t i : idx) {
            std::string e = check_node(a[i]);
            if (!e.empty()) return e;
        }
        return "";
    };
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
        return n >= 1 && a[1].is_string() ? "" : tag + ": text";
    case 'g':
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
        for (std::size_t i : {2, 3}) {
            if (a[i].is_null()) continue;
            std::string e = check_node(a[i]);
            if (!e.empty()) return e;
        }
        return "";
    case 'q':
        if (n < 1) return unknown;
        return n >= 2 ? all({1, 2}) : all({1});
    case 's': {
        auto em = n >= 1 ? a[1].to_f64() : std::nullopt;
        return em && std::isfinite(*em) ? "" : "s: em";
    }
    case 'm':
        if (n < 3) return unknown;
        if (!a[1].is_array()) return "m: rows";
        for (const json::Value& row : a[1].items()) {
            if (!row.is_array()) return "m: row";
            for (const json::Value& cell : row.items()) {
                std::string e = check_node(cell);
                if (!e.empty()) return e;
            }
        }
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

// The strict record rules of the reader: no key twice, required fields present,
// texts are strings, styles are small integers, pairs have two elements.
TEST(ModelDescription, ReadsStrictlyInto77CapsAnd75Explanations) {
    const json::Value& m = model();
    ASSERT_TRUE(m.is_object());
    EXPECT_FALSE(m.duplicate_key().has_value());
    EXPECT_EQ(text_of(m.find("id")), "differential_equations");
    EXPECT_EQ(text_of(m.find("dist")), "differential-equations-velnor");
    EXPECT_EQ(text_of(m.find("display")), "Differential Equations");
    EXPECT_EQ(text_of(m.find("version")), "1.5.0");

    const json::Value* caps = m.find("caps");
    ASSERT_TRUE(caps && caps->is_object());
    EXPECT_FALSE(caps->duplicate_key().has_value());
    ASSERT_EQ(caps->members().size(), 77u);
    int with_cond_math = 0, null_cond_math = 0;
    static const std::set<std::string> kFields = {"name",     "kind",       "purpose",   "eq",
                                                  "math",     "conditions", "cond_math", "outputs",
                                                  "question", "target",     "example"};
    for (const json::Member& cap : caps->members()) {
        SCOPED_TRACE(cap.key);
        const json::Value& d = cap.value;
        ASSERT_TRUE(d.is_object());
        EXPECT_FALSE(d.duplicate_key().has_value());
        for (const json::Member& f : d.members()) EXPECT_TRUE(kFields.count(f.key)) << f.key;
        ASSERT_TRUE(d.find("name") && d.find("name")->is_string());
        EXPECT_EQ(text_of(d.find("name")), text_of(find_procedure(cap.key)->find("name")));
        EXPECT_EQ(text_of(d.find("kind")), "procedure");
        EXPECT_FALSE(text_of(d.find("purpose")).empty());
        EXPECT_FALSE(text_of(d.find("question")).empty());
        EXPECT_EQ(d.find("target"), nullptr);

        ASSERT_TRUE(d.find("eq") && d.find("eq")->is_array());
        EXPECT_FALSE(d.find("eq")->items().empty());
        for (const json::Value& run : d.find("eq")->items()) {
            ASSERT_TRUE(run.is_array() && run.items().size() == 2u);
            EXPECT_TRUE(run.items()[0].is_string());
            EXPECT_TRUE(is_style(run.items()[1]));
        }

        ASSERT_NE(d.find("math"), nullptr);
        EXPECT_EQ(check_node(*d.find("math")), "");

        const auto& conditions = d.find("conditions")->items();
        EXPECT_FALSE(conditions.empty());
        for (const json::Value& c : conditions) EXPECT_TRUE(c.is_string());
        if (const json::Value* cm = d.find("cond_math")) {
            ++with_cond_math;
            ASSERT_TRUE(cm->is_array());
            EXPECT_EQ(cm->items().size(), conditions.size());
            for (const json::Value& node : cm->items()) {
                if (node.is_null()) {
                    ++null_cond_math;
                } else {
                    EXPECT_EQ(check_node(node), "");
                }
            }
        }

        // Outputs are the pack's outputs, in order, without units.
        const json::Value* procedure = find_procedure(cap.key);
        const auto& pack_outputs = procedure->find("outputs")->items();
        const auto& outputs = d.find("outputs")->items();
        ASSERT_EQ(outputs.size(), pack_outputs.size());
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            EXPECT_EQ(text_of(outputs[i].find("symbol")), text_of(pack_outputs[i].find("symbol")));
            EXPECT_EQ(text_of(outputs[i].find("meaning")),
                      text_of(pack_outputs[i].find("meaning")));
            EXPECT_EQ(text_of(outputs[i].find("unit")), "");
        }

        // The worked example gives every required input a value text and no unit.
        const json::Value* example = d.find("example");
        ASSERT_TRUE(example && example->is_object());
        EXPECT_FALSE(example->duplicate_key().has_value());
        std::vector<std::string> symbols = input_symbols(*procedure);
        for (const json::Member& e : example->members()) {
            EXPECT_NE(std::find(symbols.begin(), symbols.end(), e.key), symbols.end()) << e.key;
            ASSERT_TRUE(e.value.is_array() && e.value.items().size() == 2u);
            EXPECT_FALSE(text_of(&e.value.items()[0]).empty());
            EXPECT_EQ(text_of(&e.value.items()[1]), "");
        }
        for (const json::Value& i : procedure->find("inputs")->items()) {
            if (i.find("required")->as_bool()) {
                EXPECT_NE(example->find(text_of(i.find("symbol"))), nullptr);
            }
        }
    }
    EXPECT_EQ(with_cond_math, 62);
    EXPECT_EQ(null_cond_math, 18);

    const json::Value* explain = m.find("explain");
    ASSERT_TRUE(explain && explain->is_object());
    EXPECT_FALSE(explain->duplicate_key().has_value());
    EXPECT_EQ(explain->members().size(), 75u);
    EXPECT_EQ(explain->find("linear_first_order_exponential_forcing"), nullptr);
    EXPECT_EQ(explain->find("undetermined_coefficients_exponential"), nullptr);
}

TEST(ModelDescription, DoublingTime) {
    const json::Value* d = model().find("caps")->find("doubling_time");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text_of(d->find("name")), "Doubling time or half-life from a rate constant");
    auto want_eq = json::parse(R"j([["t",0],["2",2],[" = (ln 2)/(|k|)",0]])j");
    ASSERT_TRUE(want_eq.ok());
    EXPECT_EQ(*d->find("eq"), want_eq.value());
    ASSERT_EQ(d->find("conditions")->items().size(), 1u);
    EXPECT_EQ(text_of(&d->find("conditions")->items()[0]), "k != 0");
    ASSERT_EQ(d->find("cond_math")->items().size(), 1u);
    EXPECT_FALSE(d->find("cond_math")->items()[0].is_null());
    const auto& outputs = d->find("outputs")->items();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(text_of(outputs[0].find("symbol")), "t_char");
    EXPECT_EQ(text_of(outputs[1].find("symbol")), "kind");
    auto want_example = json::parse(R"j({"k":["0.07",""]})j");
    ASSERT_TRUE(want_example.ok());
    EXPECT_EQ(*d->find("example"), want_example.value());
}

// [explanations] --------------------------------------------------------------

// The placeholders of a template, as the explanation renderer finds them: an
// opening brace, a kind ("in", "out", "val" or "unit"), a colon, an identifier
// and a closing brace.
std::vector<std::pair<std::string, std::string>> placeholders(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        std::string_view rest = text.substr(open + 1);
        std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view kind = rest.substr(0, colon);
        if (kind != "in" && kind != "out" && kind != "val" && kind != "unit") continue;
        std::size_t close = rest.find('}', colon);
        if (close == std::string_view::npos) continue;
        std::string_view name = rest.substr(colon + 1, close - colon - 1);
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
    for (const json::Member& e : model().find("explain")->members()) {
        SCOPED_TRACE(e.key);
        const json::Value* cap = model().find("caps")->find(e.key);
        ASSERT_NE(cap, nullptr);
        std::set<std::string> inputs, outputs;
        for (const json::Member& x : cap->find("example")->members()) inputs.insert(x.key);
        for (const json::Value& o : cap->find("outputs")->items())
            outputs.insert(text_of(o.find("symbol")));
        for (std::string_view field : {"short", "standard"}) {
            std::string text = text_of(e.value.find(field));
            ASSERT_FALSE(text.empty()) << field;
            for (const auto& [kind, name] : placeholders(text)) {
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
    EXPECT_GT(count, 0);
}

TEST(ModelDescription, PlaceholderScanner) {
    using P = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(placeholders("y = {out:y} at {in:t0}"), (P{{"out", "y"}, {"in", "t0"}}));
    EXPECT_EQ(placeholders("{x:y} {in:} {in:1a} {in:a"), P{});
    EXPECT_EQ(placeholders("{{val:t}}"), (P{{"val", "t"}}));
}

// [catalog] -------------------------------------------------------------------

TEST(Catalog, RowsAreThePacksProcedures) {
    const auto& catalog = data::read_catalog();
    ASSERT_EQ(catalog.size(), 1u);
    const data::IndexModel& entry = catalog[0];
    EXPECT_EQ(entry.topics.size(), 7u);
    std::set<std::string> rows;
    const json::Value* description_topics = model().find("topics");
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
            EXPECT_EQ(text_of(&described.find("caps")->items()[i]), row.key);
            EXPECT_EQ(row.kind, "procedure");
            const json::Value* cap = model().find("caps")->find(row.key);
            ASSERT_NE(cap, nullptr) << row.key;
            EXPECT_EQ(text_of(cap->find("name")), row.name);
        }
    }
    std::set<std::string> keys;
    for (const json::Value& p : pack().find("procedures")->items())
        keys.insert(text_of(p.find("key")));
    EXPECT_EQ(rows.size(), 77u);
    EXPECT_EQ(rows, keys);
}

}  // namespace
