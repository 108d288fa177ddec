// The pack reader: member defaults, the records it builds and every message.
#include "capability/pack.h"

#include <gtest/gtest.h>

#include <string>

#include "capability/engine.h"

namespace {
namespace VN_FILE_ID {

// A relation body with the given extra members (JSON text without braces).
std::string relation(const std::string& extra) {
    // The fixed members make a complete relation, so relation("") reads without error and an extra
    // member is the only difference. The comma is added only when there is something to follow it,
    // since JSON allows no trailing comma.
    return R"({"kinds": {}, "relations": [{"key": "r", "symbols": {"x": {"kind": "length"}},
               "order": ["x"], "forms": {}, "residual_terms": [], "residual_bounded": [])" +
           (extra.empty() ? std::string() : ", " + extra) + "}]}";
}

// The declared type texts: exact words, "" standing for a number.
TEST(PackInputType, DeclaredTextsAndOthers) {
    using T = pack::InputType;
    struct Case {
        std::string_view text;
        T want;
    };
    // Neither case nor spaces are forgiven: "Number" and " vector" both fall to Other, as does the
    // unknown word "list".
    constexpr Case kCases[] = {
        {"", T::Number},       {"number", T::Number}, {"integer", T::Integer},
        {"text", T::Text},     {"choice", T::Choice}, {"boolean", T::Boolean},
        {"vector", T::Vector}, {"matrix", T::Matrix}, {"edges", T::Edges},
        {"Number", T::Other},  {" vector", T::Other}, {"list", T::Other},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pack::input_type_of(c.text), c.want);
        // The same text goes through a spec as well, so its input_type() cannot drift from the
        // free function.
        pack::InputSpec spec;
        spec.type = std::string(c.text);
        EXPECT_EQ(spec.input_type(), c.want);
    }
}

TEST(Pack, RefusesWithMessage) {
    struct Case {
        std::string text, want;
    };
    // Each text gets just far enough to reach its message, so the cases also fix the order of the
    // checks: kinds before relations, and symbols before forms. The cases with a bad default have
    // no forms at all and still report the default, because symbols are read first.
    const Case cases[] = {
        {"[]", "no kinds"},
        {R"({"relations": []})", "no kinds"},
        {R"({"kinds": 3})", "no kinds"},
        {R"({"kinds": {}})", "no relations"},
        {R"({"kinds": {}, "relations": {}})", "no relations"},
        {R"({"kinds": {"speed": {"dim": ["0", "x"]}}, "relations": []})", "bad dimension of speed"},
        {R"({"kinds": {}, "relations": [{}]})", "no symbols"},
        {R"({"kinds": {}, "relations": [{"symbols": {}}]})", "no forms"},
        {R"({"kinds": {}, "relations": [{"symbols": {}, "forms": {"x": {}}}]})", "bad forms"},
        {R"({"kinds": {}, "relations": [{"symbols": {}, "forms": {}}]})", "expected a list"},
        {R"({"kinds": {}, "relations": [{"symbols": {}, "forms": {}, "residual_terms": []}]})",
         "expected a list"},
        {R"({"kinds": {}, "relations": [{"symbols": {}, "forms": {"x": [{"form": {"s": "y"}}]}}]})",
         "expected a list"},
        {R"({"kinds": {}, "relations": [{"symbols": {}, "forms": {"x": [{"terms": [], "bounded_terms": []}]}}]})",
         "an expression node must be an object"},
        {R"({"kinds": {}, "relations": [{"key": "r", "symbols": {"x": {"default": {"value": true}}}, "order": ["x"]}]})",
         "r: bad default"},
        {R"({"kinds": {}, "relations": [{"key": "k", "symbols": {"x": {"default": {"value": "  "}}}, "order": ["x"]}]})",
         "cannot parse float from empty string"},
        {R"({"kinds": {}, "relations": [{"key": "k", "symbols": {"x": {"default": {"value": "2,5"}}}, "order": ["x"]}]})",
         "invalid float literal"},
        {R"({"kinds": {}, "relations": [{"key": "k", "symbols": {"x": {"default": {}}}, "order": ["x"]}]})",
         "k: bad default"},
        {R"({"kinds": {}, "relations": [], "procedures": [{"outputs": [{"expr": "x"}]}]})",
         "an expression node must be an object"},
        {R"({"kinds": {}, "relations": [], "procedures": [{"conditions": [{"text": "t"}]}]})",
         "an expression node must be an object"},
        {R"({"kinds": {}, "relations": [], "procedures": [{"equations": [{"lhs": {"n": 1}, "rhs": {"k": "tau"}}]}]})",
         "unknown constant tau"},
        {R"({"kinds": 1, "relations": 2)", "unexpected end of input at line 1 column 29"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = pack::read_pack(c.text);
        ASSERT_FALSE(r.ok());
        // For a syntax error only the position's presence and its line are compared. The parser's
        // wording and exact column are left open, so the column in the table is not checked.
        if (c.want.find(" at line ") != std::string::npos) {
            EXPECT_NE(r.error().find(" at line 1 column "), std::string::npos) << r.error();
        } else {
            EXPECT_EQ(r.error(), c.want);
        }
    }
    // A name of `order` that `symbols` lacks ends the reading.
    EXPECT_TRUE(pack::read_pack(relation("")).ok());
    // The remaining members are complete, so the unmatched y is the only reason left for refusing
    // this text.
    EXPECT_FALSE(
        pack::read_pack(R"({"kinds": {}, "relations": [{"symbols": {"x": {}}, "order": ["y"],
        "forms": {}, "residual_terms": [], "residual_bounded": []}]})")
            .ok());
}

TEST(Pack, EmptyPack) {
    // Only kinds and relations have to be there. The absent members fall back to empty texts,
    // empty lists or null, and a plain number under "skipped" does not stop the reading.
    auto r = pack::read_pack(R"({"kinds": {}, "relations": [], "skipped": 5})");
    ASSERT_TRUE(r.ok()) << r.error();
    const pack::Pack& p = r.value();
    EXPECT_EQ(p.model, "");
    EXPECT_EQ(p.version, "");
    EXPECT_TRUE(p.terms.is_null());
    EXPECT_TRUE(p.procedures.empty());
    EXPECT_TRUE(p.forms.empty());
    EXPECT_TRUE(p.labels.empty());
}

TEST(Pack, ReadsKindsLabelsAndRelations) {
    // Several members here have the wrong type or shape, and the reader goes on with a default or
    // drops the item instead of refusing the pack. The checks below go through them one by one.
    const char* text = R"({
      "model": "m", "distribution": "d", "version": "1.5.0",
      "kinds": {"mass": {"dim": ["1"]}, "odd": {"dim": ["0", 7, "1"], "unit": "m", "difference": true},
                "half": {"dim": ["1/2", "-1.5", "0", "0", "0", "0", "0", "0", "x"]}, "plain": 5},
      "labels": {"distance": ["length", "input"], "one": ["x"], "three": ["a", "b", "c"], "t": "x"},
      "relations": [{"key": "r", "name": "R", "equation": "v = d/t", "lhs": "v",
        "symbols": {"v": {"kind": "speed", "role": "", "desc": "speed"},
                    "d": {"kind": "length", "sign": "positive",
                          "default": {"value": " 2.5 ", "unit": "m", "assumption": "a", "unless": ["q", 1]}},
                    "unused": {"kind": "x"}},
        "order": ["v", "d", "d"],
        "forms": {"v": [{"form": {"s": "d"}, "alt": "text", "variants": 3, "terms": [], "bounded_terms": []}]},
        "residual_terms": [{"s": "v"}], "residual_bounded": [], "dimensions_consistent": true}],
      "terms": {"context": []}, "forms": [{"q": "x"}, 3]
    })";
    auto r = pack::read_pack(text);
    ASSERT_TRUE(r.ok()) << r.error();
    const pack::Pack& p = r.value();
    EXPECT_EQ(p.model, "m");
    EXPECT_EQ(p.kinds.at("mass").dim.e[0], (units::Exponent{1, 1}));
    // Exponents missing from a short list are 0/1, not 0/0, so they compare equal to a written
    // "0".
    EXPECT_EQ(p.kinds.at("mass").dim.e[1], (units::Exponent{0, 1}));
    EXPECT_EQ(p.kinds.at("odd").dim.e[1], (units::Exponent{1, 1}));  // the number is skipped
    EXPECT_TRUE(p.kinds.at("odd").difference);
    // Both "1/2" and "-1.5" are kept as exact fractions, the second as -3/2. The list has nine
    // entries, and the unreadable ninth is no error, though the same "x" in second place makes a
    // pack fail in the refusal cases.
    EXPECT_EQ(p.kinds.at("half").dim.e[0], (units::Exponent{1, 2}));
    EXPECT_EQ(p.kinds.at("half").dim.e[1], (units::Exponent{-3, 2}));
    EXPECT_EQ(p.kinds.at("plain").unit, "");
    // Only a list of exactly two texts counts as a label, so the one-item list, the three-item
    // list and the plain text are dropped.
    EXPECT_EQ(p.labels.size(), 1u);
    EXPECT_EQ(p.labels.at("distance"), std::make_pair(std::string("length"), std::string("input")));
    ASSERT_EQ(p.relations.size(), 1u);
    const pack::Relation& rel = p.relations[0];
    // The symbols follow "order", not the object: v, d, d gives three entries with d twice, and
    // "unused", which order does not name, is left out.
    ASSERT_EQ(rel.symbols.size(), 3u);
    // An empty role is replaced just as a missing one would need to be, and a symbol without a
    // sign accepts any.
    EXPECT_EQ(rel.symbols[0].role, "plain");
    EXPECT_EQ(rel.symbols[0].sign, "any");
    EXPECT_EQ(rel.symbols[1].sign, "positive");
    // Spaces around the number are trimmed before it is read; a text of spaces alone or with a
    // decimal comma is refused instead.
    EXPECT_EQ(rel.symbols[1].default_value->value, 2.5);
    EXPECT_EQ(*rel.symbols[1].default_value->assumption, "a");
    // The number 1 in the list is not a name and is passed over.
    EXPECT_EQ(rel.symbols[1].default_value->unless, std::vector<std::string>{"q"});
    EXPECT_EQ(rel.symbols[2].name, "d");
    // A text is no expression, so alt stays unset, and variants given as 3 becomes an empty list.
    // Neither spoils the form itself.
    EXPECT_FALSE(rel.forms.at("v")[0].alt.has_value());
    EXPECT_TRUE(rel.forms.at("v")[0].variants.empty());
    EXPECT_TRUE(rel.dimensions_consistent);
    // Entries of the top-level forms are kept without a check of their type, so the bare 3 counts
    // too.
    EXPECT_EQ(p.forms.size(), 2u);
    EXPECT_TRUE(p.terms.is_object());
}

TEST(Pack, ReadsProcedures) {
    const char* text = R"({"kinds": {}, "relations": [], "procedures": [
      {"key": "a", "name": "A", "native": true, "primary": "y",
       "inputs": [{"symbol": "h"},
                  {"symbol": "n", "required": "no", "type": "integer", "min": 0.5, "max": 10000,
                   "min_length": 3, "max_length": 3.0},
                  {"symbol": "m", "required": false, "min": 1.0, "max": 1e0, "min_length": -1}],
       "outputs": [{"symbol": "y", "expr": null}, {"symbol": "z", "expr": {"n": 1}}],
       "conditions": [{"text": "h positive", "diff": {"s": "h"}, "op": ">"}]},
      7,
      {"key": "a", "name": "second"}]})";
    auto r = pack::read_pack(text);
    ASSERT_TRUE(r.ok()) << r.error();
    const auto& procs = r.value().procedures;
    // The bare 7 still takes up a place as a procedure with default members, so the positions of
    // later entries do not shift.
    ASSERT_EQ(procs.size(), 3u);
    const pack::Procedure& a = procs[0];
    EXPECT_TRUE(a.native);
    EXPECT_TRUE(a.inputs[0].required);
    // Only a JSON false makes an input optional; the text "no" leaves it required, as does leaving
    // the member out.
    EXPECT_TRUE(a.inputs[1].required);
    EXPECT_FALSE(a.inputs[2].required);
    EXPECT_EQ(a.inputs[1].min->value, 0.5);
    // A bound carries a text beside its value. An integer stays without a point, as in 10000,
    // while a float is written anew from its value, so 1e0 comes out as 1.0 below.
    EXPECT_EQ(a.inputs[1].min->text, "0.5");
    EXPECT_EQ(a.inputs[1].max->text, "10000");
    EXPECT_EQ(*a.inputs[1].min_length, 3u);
    // A length limit has to be a non-negative integer. 3.0 and the -1 of the next input are
    // ignored, which leaves no limit rather than a limit of zero.
    EXPECT_FALSE(a.inputs[1].max_length.has_value());
    EXPECT_EQ(a.inputs[2].min->text, "1.0");
    EXPECT_EQ(a.inputs[2].max->text, "1.0");
    EXPECT_FALSE(a.inputs[2].min_length.has_value());
    // A null expression means the same as none, while {"n": 1} is read as a real one.
    EXPECT_FALSE(a.outputs[0].expr.has_value());
    EXPECT_TRUE(a.outputs[1].expr.has_value());
    EXPECT_EQ(a.conditions[0].op, ">");
    EXPECT_EQ(procs[1].key, "");
    EXPECT_FALSE(procs[1].native);
    // Two procedures share the key "a", and the first one in the list wins.
    EXPECT_EQ(engine::find_procedure(procs, "a")->name, "A");
    // The entry made from 7 has an empty key, so looking up the empty key finds it. The pointer
    // leads into the procs vector itself and is good only as long as that vector lives unchanged.
    EXPECT_EQ(engine::find_procedure(procs, ""), &procs[1]);
    EXPECT_EQ(engine::find_procedure(procs, "b"), nullptr);
}

}  // namespace VN_FILE_ID
}  // namespace
