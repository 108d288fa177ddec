// The model description reader's strict rules on small documents and on the
// embedded one, the capability forms built from the pack and the description,
// kind units and the model's example question.
//
// Sections: [reader rules] [embedded description] [capability forms] [question]
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bridge/data.h"
#include "capability/pack.h"
#include "model/lib.h"
#include "pack_counts.h"
#include "platform/data_folder.h"

namespace {
namespace VN_FILE_ID {

// [reader rules] -------------------------------------------------------------------

// A whole document around one "caps" entry for the key "c".
std::string with_cap(std::string_view cap) {
    // The text goes in unescaped, and the two closing braces end "caps" and then the document, so
    // the argument must be one complete JSON value. For example, `5` gives {"id": "m", "display":
    // "M", "caps": {"c": 5}}, and a stray brace in it would spoil the whole document rather than
    // just the entry.
    return R"({"id": "m", "display": "M", "caps": {"c": )" + std::string(cap) + "}}";
}

// One document holds a capability in three spellings: an object with every field, an object with
// few, and an array read by position. Keys the reader does not know ("summary", "topics",
// "colour", "extra") must be skipped at each level, and "id" may come after them.
TEST(DescriptionReader, FieldsDefaultsAndPositionalRecords) {
    auto d = data::parse_model_description(R"({
      "summary": "read over", "topics": [{"name": "x"}], "id": "m", "display": "M",
      "caps": {
        "full": {"name": "Full", "kind": "procedure", "purpose": "p",
                 "eq": [["t", 0], ["2", 2], ["x", 3]], "math": ["i", "t"],
                 "conditions": ["k != 0", 5], "cond_math": [null, ["i", "k"]],
                 "outputs": [{"symbol": "t", "meaning": "time", "extra": 1}, ["k", "rate"]],
                 "question": "q?", "target": null, "example": {"k": ["0.07", ""]},
                 "colour": "read over"},
        "bare": {"name": "Bare", "math": null},
        "listed": ["Listed", "formula", "", [], ["i", "y"], [], [], [], "", "y"]
      },
      "explain": {"full": {"short": "{out:t}", "standard": null}, "listed": ["s"]}
    })");
    ASSERT_TRUE(d.ok()) << d.error();
    const data::ModelDescription& m = d.value();
    EXPECT_EQ(m.id, "m");
    EXPECT_EQ(m.display, "M");
    // An absent "dist" or "version" reads as an empty text, whereas a missing id, display or caps
    // refuses the document.
    EXPECT_EQ(m.dist, "");
    EXPECT_EQ(m.version, "");
    ASSERT_EQ(m.caps.size(), 3u);

    const data::CapData& full = m.caps.at("full");
    EXPECT_EQ(full.name, "Full");
    EXPECT_EQ(full.kind, "procedure");
    using Run = std::pair<std::string, std::uint8_t>;
    EXPECT_EQ(full.eq, (std::vector<Run>{{"t", 0}, {"2", 2}, {"x", 3}}));
    ASSERT_TRUE(full.math.has_value());
    // The formula tree is kept as a JSON value, so it is compared in written form; the writer puts
    // no blank after the comma although the source has one.
    EXPECT_EQ(json::write(*full.math), R"(["i","t"])");
    ASSERT_EQ(full.conditions.size(), 2u);
    // A condition may be any JSON value: the bare number 5 is kept beside a text instead of being
    // refused.
    EXPECT_EQ(json::write(full.conditions[1]), "5");
    ASSERT_EQ(full.cond_math.size(), 2u);  // a null entry keeps its place
    EXPECT_FALSE(full.cond_math[0].has_value());
    EXPECT_TRUE(full.cond_math[1].has_value());
    // One list mixes both spellings of an output. The object lacks a unit and gets an empty one;
    // the array `["k", "rate"]` stops after two of its three possible values.
    ASSERT_EQ(full.outputs.size(), 2u);
    EXPECT_EQ(full.outputs[0].symbol, "t");
    EXPECT_EQ(full.outputs[0].unit, "");
    EXPECT_EQ(full.outputs[1].meaning, "rate");
    EXPECT_EQ(full.question, "q?");
    // A null target means no target, the same result as the missing one in "bare" below.
    EXPECT_FALSE(full.target.has_value());
    // Value and unit are both texts, and an empty unit is kept as given. Replacing it with the
    // kind's unit happens later, when the form is built.
    EXPECT_EQ(full.example.at("k"), (std::pair<std::string, std::string>{"0.07", ""}));

    const data::CapData& bare = m.caps.at("bare");
    EXPECT_EQ(bare.kind, "");
    // Null is allowed for this field and leaves it without a value; a null "kind" is refused, as
    // the table of refused documents shows.
    EXPECT_FALSE(bare.math.has_value());
    EXPECT_TRUE(bare.eq.empty() && bare.outputs.empty() && bare.example.empty());
    EXPECT_FALSE(bare.target.has_value());

    // The array has ten values, matched to fields by place: the name is first, the kind second,
    // the math fifth and the target tenth. The eleventh, the example, is left off, so a new field
    // put anywhere but at the end would shift what existing arrays mean.
    const data::CapData& listed = m.caps.at("listed");
    EXPECT_EQ(listed.name, "Listed");
    EXPECT_EQ(listed.kind, "formula");
    EXPECT_TRUE(listed.math.has_value());
    EXPECT_EQ(listed.target, std::optional<std::string>("y"));
    EXPECT_TRUE(listed.example.empty());  // the missing trailing field takes its default

    // Explanations take the same two spellings. A null "standard" and an array that ends after one
    // text both leave it without a value, and the `{out:t}` placeholder is stored unexpanded.
    ASSERT_EQ(m.explain.size(), 2u);
    EXPECT_EQ(m.explain.at("full").short_, std::optional<std::string>("{out:t}"));
    EXPECT_FALSE(m.explain.at("full").standard.has_value());
    EXPECT_EQ(m.explain.at("listed").short_, std::optional<std::string>("s"));
    EXPECT_FALSE(m.explain.at("listed").standard.has_value());
}

// A repeated key is treated differently by level: in the "caps" and "explain" maps the last entry
// wins, while a field repeated inside a record, or at the top of the document, is an error.
TEST(DescriptionReader, LaterCapabilityEntryReplacesEarlier) {
    auto d = data::parse_model_description(
        R"({"id": "m", "display": "M", "caps": {"c": {"name": "First"}, "c": {"name": "Second"}},
            "explain": {"c": {"short": "a"}, "c": {"short": "b"}}})");
    ASSERT_TRUE(d.ok()) << d.error();
    ASSERT_EQ(d.value().caps.size(), 1u);
    EXPECT_EQ(d.value().caps.at("c").name, "Second");
    EXPECT_EQ(d.value().explain.at("c").short_, std::optional<std::string>("b"));
}

TEST(DescriptionReader, RefusedDocuments) {
    struct Case {
        const char* name;
        // This owns its text because with_cap returns a temporary that a view would outlive; the
        // expected errors can be views since string literals last for the whole program.
        std::string doc;
        std::string_view error;  // empty: only that it is refused
    };
    // Errors carry the path to the fault, such as "caps.c: field `eq`: ...", and are compared in
    // full, so rewording one in the reader breaks its row. With display and caps both missing,
    // display is the one reported. Styles are refused by spelling as well as by range: 256 and -1
    // lie outside 0 to 255, while 1.0 and 1e0 equal 1 but are not written as integers. Positional
    // capabilities need 1 to 11 values, so 0 and 12 are tried.
    const Case kCases[] = {
        {"not an object", "[1]", "expected struct ModelDescription"},
        {"trailing text", R"({"id": "m", "display": "M", "caps": {}} x)", ""},
        {"malformed", R"({"id": "m",)", ""},
        {"missing id", R"({"display": "M", "caps": {}})", "missing field `id`"},
        {"missing display and caps", R"({"id": "m"})", "missing field `display`"},
        {"missing caps", R"({"id": "m", "display": "M"})", "missing field `caps`"},
        {"top key twice", R"({"id": "m", "id": "n", "display": "M", "caps": {}})",
         "duplicate field `id`"},
        {"id not a text", R"({"id": 5, "display": "M", "caps": {}})",
         "field `id`: expected a text"},
        {"caps not a map", R"({"id": "m", "display": "M", "caps": []})", "`caps` must be a map"},
        {"cap without name", with_cap(R"({"kind": "procedure"})"), "caps.c: missing field `name`"},
        {"cap key twice", with_cap(R"({"name": "a", "purpose": "x", "purpose": "y"})"),
         "caps.c: duplicate field `purpose`"},
        {"empty positional cap", with_cap("[]"),
         "caps.c: invalid length 0, expected struct CapData with 1 to 11 elements"},
        {"twelve positional values",
         with_cap(R"(["a", "", "", [], null, [], [], [], "", null, {}, 1])"),
         "caps.c: invalid length 12, expected struct CapData with 1 to 11 elements"},
        {"cap of wrong type", with_cap("5"), "caps.c: expected struct CapData"},
        {"kind null", with_cap(R"({"name": "a", "kind": null})"),
         "caps.c: field `kind`: expected a text"},
        {"style 256", with_cap(R"({"name": "a", "eq": [["t", 256]]})"),
         "caps.c: field `eq`: a style must be an integer from 0 to 255"},
        {"style -1", with_cap(R"({"name": "a", "eq": [["t", -1]]})"), ""},
        {"style 1.0", with_cap(R"({"name": "a", "eq": [["t", 1.0]]})"), ""},
        {"style 1e0", with_cap(R"({"name": "a", "eq": [["t", 1e0]]})"), ""},
        {"eq run of three", with_cap(R"({"name": "a", "eq": [["t", 0, 0]]})"),
         "caps.c: field `eq`: expected a pair"},
        {"example unit missing", with_cap(R"({"name": "a", "example": {"k": ["1"]}})"), ""},
        {"example not a map", with_cap(R"({"name": "a", "example": [["k", "1"]]})"), ""},
        {"target a number", with_cap(R"({"name": "a", "target": 1})"), ""},
        {"output of four", with_cap(R"({"name": "a", "outputs": [["a", "b", "c", "d"]]})"),
         "caps.c: field `outputs`: invalid length 4, expected struct Output with up to 3 "
         "elements"},
        {"output key twice", with_cap(R"({"name": "a", "outputs": [{"unit": "", "unit": ""}]})"),
         "caps.c: field `outputs`: duplicate field `unit`"},
        {"explain of three",
         R"({"id": "m", "display": "M", "caps": {}, "explain": {"c": ["a", "b", "c"]}})",
         "explain.c: invalid length 3, expected struct Explain with up to 2 elements"},
        {"explain text a number",
         R"({"id": "m", "display": "M", "caps": {}, "explain": {"c": {"short": 1}}})",
         "explain.c: field `short`: expected a text"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto d = data::parse_model_description(c.doc);
        // A document accepted by mistake ends the whole test here, before error() is asked of a
        // result that has none; the rows after it are then not run.
        ASSERT_FALSE(d.ok());
        // Rows with an empty text check the refusal alone and leave the wording of the error open.
        if (!c.error.empty()) {
            EXPECT_EQ(d.error(), c.error);
        }
    }
}

// These are the accepted edges of the style range, the counterpart of the refused 256 and -1. "-0"
// passes because it is still an integer of value zero. Only acceptance is checked, not the stored
// number.
TEST(DescriptionReader, StylesUpTo255AndMinusZeroAreAccepted) {
    for (const char* style : {"0", "3", "255", "-0"}) {
        SCOPED_TRACE(style);
        auto d = data::parse_model_description(
            with_cap(R"({"name": "a", "eq": [["t", )" + std::string(style) + "]]}"));
        ASSERT_TRUE(d.ok()) << d.error();
    }
}

// [embedded description] -----------------------------------------------------------

TEST(EmbeddedDescription, ReadsStrictly) {
    // Read directly: a fault here is reported with its text, not only as an
    // empty description.
    auto d = data::parse_model_description(data::description_document(0));
    ASSERT_TRUE(d.ok()) << d.error();
    const data::ModelDescription& m = data::model_description(0);
    EXPECT_EQ(m.id, "differential_equations");
    EXPECT_EQ(m.dist, "differential-equations-velnor");
    EXPECT_EQ(m.display, "Differential Equations");
    EXPECT_EQ(m.version, "1.5.0");
    // The description must have as many entries as the pack has capabilities, so the two have to
    // change together. The 75 below is a plain literal and needs editing whenever an explanation
    // is added or removed.
    EXPECT_EQ(m.caps.size(), pack_counts::capabilities());
    EXPECT_EQ(m.explain.size(), 75u);
    // These two capabilities have no explanation entry, so code that looks one up must cope with a
    // missing key.
    EXPECT_EQ(m.explain.count("linear_first_order_exponential_forcing"), 0u);
    EXPECT_EQ(m.explain.count("undetermined_coefficients_exponential"), 0u);

    const data::CapData& d2 = m.caps.at("doubling_time");
    EXPECT_EQ(d2.name, "Doubling time or half-life from a rate constant");
    using Run = std::pair<std::string, std::uint8_t>;
    // Joined, the runs read "t2 = (ln 2)/(|k|)"; the 2 after the t is a run of its own because its
    // style differs from its neighbours'.
    EXPECT_EQ(d2.eq, (std::vector<Run>{{"t", 0}, {"2", 2}, {" = (ln 2)/(|k|)", 0}}));
    ASSERT_EQ(d2.conditions.size(), 1u);
    // Writing a JSON text puts its quotes back, so they belong to the expected string.
    EXPECT_EQ(json::write(d2.conditions[0]), R"("k != 0")");
    ASSERT_EQ(d2.cond_math.size(), 1u);
    EXPECT_TRUE(d2.cond_math[0].has_value());
    ASSERT_EQ(d2.outputs.size(), 2u);
    EXPECT_EQ(d2.outputs[0].symbol, "t_char");
    EXPECT_EQ(d2.outputs[1].symbol, "kind");
    ASSERT_EQ(d2.example.size(), 1u);
    EXPECT_EQ(d2.example.at("k"), (std::pair<std::string, std::string>{"0.07", ""}));
}

// An unreadable document is not silent: it leaves a line in the log.
TEST(EmbeddedDescription, UnreadableDocumentIsLogged) {
    std::filesystem::path log = data_folder::path() / "velnor.log";
    // Clearing the log first ensures that a matching line was written by this run's call. A log
    // that does not exist yet is no error for remove.
    std::filesystem::remove(log);
    // The document does give an id, yet the result must be empty throughout: a failed read never
    // hands out a half-filled description.
    data::ModelDescription d = data::description_or_empty("m", R"({"id": "m"})");
    EXPECT_TRUE(d.id.empty() && d.display.empty() && d.caps.empty() && d.explain.empty());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // The line is searched for, not compared whole, because it starts with a time that changes
    // from run to run. The process id is known here, so it is part of the match.
    EXPECT_NE(text.str().find(" UTC [" + std::to_string(::getpid()) +
                              "] the model description of m could not be read: missing field "
                              "`display`\n"),
              std::string::npos)
        << text.str();
}

// Both threads must get the address of the same object, so callers may hold the reference instead
// of copying. Each thread writes its own array element and both are joined before the comparison,
// so the test itself needs no lock.
TEST(EmbeddedDescription, SharedAcrossThreadsAndPositionsById) {
    const data::ModelDescription* seen[2] = {nullptr, nullptr};
    std::thread a([&] { seen[0] = &data::model_description(0); });
    std::thread b([&] { seen[1] = &data::model_description(0); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(data::description_position("differential_equations"), std::optional<std::size_t>(0));
    // Ids match by exact case: a capital first letter alone makes this one unknown.
    EXPECT_EQ(data::description_position("Differential_equations"), std::nullopt);
}

// [capability forms] ---------------------------------------------------------------

TEST(CapabilityForm, DoublingTime) {
    auto form = data::find_capability("doubling_time");
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->key, "doubling_time");
    EXPECT_EQ(form->model, "differential_equations");
    // A procedure has no symbol to solve for, so both the target and its default stay without a
    // value.
    EXPECT_FALSE(form->is_formula);
    EXPECT_FALSE(form->target.has_value());
    EXPECT_FALSE(form->default_target.has_value());
    ASSERT_EQ(form->inputs.size(), 1u);
    const data::InputField& k = form->inputs[0];
    EXPECT_EQ(k.symbol, "k");
    EXPECT_EQ(k.meaning, "rate constant");
    EXPECT_EQ(k.type, "number");
    EXPECT_EQ(k.kind_unit, "1");
    // The input starts out filled with the description's example, so the value and the example
    // value agree on a new form.
    EXPECT_EQ(k.value, "0.07");
    EXPECT_EQ(k.example_value, "0.07");
    EXPECT_EQ(k.unit, "1");  // the example gives no unit: the kind's unit stands in
    EXPECT_EQ(k.example_unit, "1");
    EXPECT_TRUE(k.required);
}

TEST(CapabilityForm, WaveSeriesOptionalTextInput) {
    auto form = data::find_capability("wave_equation_string_series");
    ASSERT_TRUE(form.has_value());
    std::string symbols;
    // Joining the symbols checks their number and order in a single comparison; the expected text
    // ends in a blank because one follows each symbol.
    for (const data::InputField& f : form->inputs) symbols += f.symbol + " ";
    EXPECT_EQ(symbols, "f L c N x t g ");
    const data::InputField& g = form->inputs.back();
    EXPECT_EQ(g.type, "text");
    // An optional input without an example starts empty, but it still carries the unit "1", even
    // though it holds text.
    EXPECT_FALSE(g.required);
    EXPECT_EQ(g.value, "");
    EXPECT_EQ(g.example_value, "");
    EXPECT_EQ(g.unit, "1");
    EXPECT_EQ(g.example_unit, "1");
}

// A lookup that fails gives no form, and the empty key is just another miss. For units, a failed
// lookup gives an empty text rather than an error.
TEST(CapabilityForm, UnknownKeysAndKindUnits) {
    EXPECT_FALSE(data::find_capability("Doubling_time").has_value());
    EXPECT_FALSE(data::find_capability("no_such_capability").has_value());
    EXPECT_FALSE(data::find_capability("").has_value());
    EXPECT_EQ(data::kind_unit("number"), "1");
    EXPECT_EQ(data::kind_unit("length"), "");
}

// A pack with a formula capability that shares its key with a procedure, and a
// procedure whose input has no type and an unknown kind.
constexpr const char* kPack = R"PACK({
  "model": "t",
  "kinds": {"number": {"dim": ["0","0","0","0","0","0","0","0"], "unit": "1"},
            "length": {"dim": ["0","1"], "unit": "m"},
            "area": {"dim": ["0","2"], "unit": "m^2"}},
  "procedures": [
    {"key": "square", "name": "Square procedure", "primary": "s",
     "inputs": [{"symbol": "a", "kind": "area", "meaning": "area"}], "outputs": []},
    {"key": "plain", "name": "Plain", "primary": "y",
     "inputs": [{"symbol": "x", "kind": "speed_of_light", "meaning": "x"},
                {"symbol": "m", "kind": "text", "meaning": "method", "type": "choice",
                 "choices": ["a", "b"], "required": false}], "outputs": []}],
  "relations": [
    {"key": "square", "name": "Square", "equation": "s^2 = a", "lhs": "s",
     "symbols": {"s": {"kind": "length"}, "a": {"kind": "plane_area", "desc": "",
                 "default": {"value": 4, "unit": "m^2"}}},
     "order": ["s", "a"], "dimensions_consistent": true,
     "forms": {"s": [{"form": {"^": [{"s": "a"}, {"n": 0.5}]}, "terms": [], "bounded_terms": []}],
               "a": [{"form": {"^": [{"s": "s"}, {"n": 2}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"^": [{"s": "s"}, {"n": 2}]}, {"*": [{"n": -1}, {"s": "a"}]}],
     "residual_bounded": []}]})PACK";

// The pack is read on the first call and then shared, so tests must not depend on changing it. If
// reading fails, the failure is recorded once and an empty pack is returned, in which later
// lookups find nothing.
const pack::Pack& test_pack() {
    static const pack::Pack p = [] {
        auto r = pack::read_pack(kPack);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
        return r.ok() ? std::move(r).value() : pack::Pack{};
    }();
    return p;
}

// The argument is the whole "caps" object, so "{}" gives a description without entries. The check
// is an EXPECT because googletest's ASSERT macros cannot be used in a function that returns a
// value; a failed read falls back to an empty description.
data::ModelDescription description_with(const char* caps) {
    auto d = data::parse_model_description(R"({"id": "t", "display": "T", "caps": )" +
                                           std::string(caps) + "}");
    EXPECT_TRUE(d.ok()) << (d.ok() ? "" : d.error());
    return d.ok() ? std::move(d).value() : data::ModelDescription{};
}

// "square" is both a relation and a procedure in the pack, and the relation must win. The
// description's target counts only if it is one of the relation's symbols: "a" is taken, while
// "q", null or no entry falls back to "s", which is both the left side and the first in the order.
TEST(CapabilityForm, FormulaComesFirstWithItsTarget) {
    struct Case {
        const char* name;
        const char* caps;
        std::string_view target;
    };
    const Case kCases[] = {
        {"no description", "{}", "s"},
        {"target names a symbol", R"({"square": {"name": "Sq", "target": "a"}})", "a"},
        {"target names no symbol", R"({"square": {"name": "Sq", "target": "q"}})", "s"},
        {"target null", R"({"square": {"name": "Sq", "target": null}})", "s"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The description is a temporary that is gone after this statement, so the checks below
        // rely on the form holding nothing that points into it.
        auto form = data::capability_form(test_pack(), description_with(c.caps), "square");
        ASSERT_TRUE(form.has_value());
        EXPECT_TRUE(form->is_formula);
        EXPECT_EQ(form->target, std::optional<std::string>(c.target));
        // A new form starts on its default target, whichever way that was chosen.
        EXPECT_EQ(form->default_target, form->target);
    }

    auto form = data::capability_form(
        test_pack(),
        description_with(R"({"square": {"name": "Sq", "example": {"s": ["2", "cm"]}}})"), "square");
    ASSERT_TRUE(form.has_value());
    // The inputs follow the relation's "order" list, s and then a, and the target s is listed
    // among them too.
    ASSERT_EQ(form->inputs.size(), 2u);
    const data::InputField& s = form->inputs[0];
    EXPECT_EQ(s.meaning, "length");  // no description: the kind names it
    EXPECT_EQ(s.kind_unit, "m");
    EXPECT_EQ(s.type, "number");
    EXPECT_EQ(s.value, "2");
    // The example's unit goes before the kind's: the form shows cm although a length is in m.
    EXPECT_EQ(s.unit, "cm");
    EXPECT_TRUE(s.required);
    const data::InputField& a = form->inputs[1];
    EXPECT_EQ(a.meaning, "plane area");  // "_" becomes a blank
    EXPECT_EQ(a.kind_unit, "");          // a kind the pack lacks
    // The default of 4 m^2 is not filled in as a value; it only makes the input optional. With
    // neither an example nor a known kind, the unit stays empty as well.
    EXPECT_EQ(a.value, "");
    EXPECT_EQ(a.unit, "");
    EXPECT_FALSE(a.required);  // the symbol has a default
}

// The empty description shows that the pack alone is enough for a form. An input without a type
// counts as a number, and an unknown kind leaves the units empty instead of failing the form.
TEST(CapabilityForm, ProcedureWithoutTypeOrKnownKind) {
    auto form = data::capability_form(test_pack(), data::ModelDescription{}, "plain");
    ASSERT_TRUE(form.has_value());
    EXPECT_FALSE(form->is_formula);
    ASSERT_EQ(form->inputs.size(), 2u);
    EXPECT_EQ(form->inputs[0].type, "number");
    EXPECT_EQ(form->inputs[0].kind_unit, "");
    EXPECT_EQ(form->inputs[0].unit, "");
    EXPECT_EQ(form->inputs[1].type, "choice");
    // The choices keep the pack's order.
    EXPECT_EQ(form->inputs[1].choices, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(form->inputs[1].required);
    EXPECT_FALSE(data::capability_form(test_pack(), data::ModelDescription{}, "Plain"));
}

// [question] -----------------------------------------------------------------------

TEST(ModelQuestion, FirstQuestionInCatalogOrder) {
    // The expected text is the first question met in the embedded catalog, so reordering the
    // catalog or rewording that question changes the result.
    EXPECT_EQ(data::model_question("differential_equations"),
              std::optional<std::string>("Find the eigenvalue of y'' + lambda y = 0 with "
                                         "dirichlet-dirichlet conditions, L = 1, n = 2."));
    EXPECT_EQ(data::model_question("other"), std::nullopt);
    EXPECT_EQ(data::model_question("Differential_equations"), std::nullopt);

    // Rows without a description or without a question are passed over.
    std::vector<data::IndexModel> catalog = {
        {"t",
         "T",
         "",
         "",
         "",
         {{"first", {{"a", "A", "procedure"}, {"b", "B", "procedure"}}},
          {"second", {{"c", "C", "procedure"}}}}}};
    // The search goes through the groups in order: "a" has no entry here, "b" has an entry but no
    // question, and so "c" in the second group supplies "why?".
    auto d = description_with(R"({"b": {"name": "B"}, "c": {"name": "C", "question": "why?"}})");
    EXPECT_EQ(data::model_question_in(catalog, d, "t"), std::optional<std::string>("why?"));
    EXPECT_EQ(data::model_question_in(catalog, data::ModelDescription{}, "t"), std::nullopt);
    // A model that is not in the catalog has no question, even though the description passed in
    // holds one.
    EXPECT_EQ(data::model_question_in(catalog, d, "u"), std::nullopt);
}

}  // namespace VN_FILE_ID
}  // namespace
