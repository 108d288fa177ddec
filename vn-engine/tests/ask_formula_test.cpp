// The wording tables and the first phase of the formula reader, then the
// asked quantity and the formula readings, on a fixture pack with relations,
// labels and wording tables.
#include "ask/ask_formula.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ask/ask_read.h"
#include "ask_fixtures.h"
#include "search/ask_values.h"

namespace {
namespace VN_FILE_ID {

const engine::Engine& formulas() {
    static const engine::Engine* e = new engine::Engine(ask_fixtures::formula_engine());
    return *e;
}

// The declarations of the formula engine's reading table.
const ask::Declarations& declared() {
    static const ask::Declarations* d =
        new ask::Declarations(ask::read_declarations(formulas().reading));
    return *d;
}

std::string joined(const std::vector<std::string>& texts);
std::string joined(const std::vector<ask::Doubt>& doubts) {
    return joined(ask::doubt_texts(doubts));
}
std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : " | ") + t;
    return out;
}

std::string inputs_of(const ask::Reading& r) {
    std::string out;
    for (const engine::NamedInput& in : r.inputs)
        out += (out.empty() ? "" : " ") + in.name + "=" +
               json::write(ask::input_value_to_json(in.value));
    return out;
}

pack::Pack pack_with_terms(const char* terms) {
    pack::Pack p;
    ask_fixtures::add_kinds(p);
    p.terms = json::parse(terms).value();
    return p;
}

ask::Wording phase(const pack::Pack& p, std::string_view question) {
    ask::WordingTables tables = ask::read_wording_tables(p.terms);
    return ask::read_wording_phase(p, tables, ask::tokenize(question));
}

TEST(AskFormula, ReadingTheTables) {
    ask::WordingTables t = ask::read_wording_tables(json::parse(R"({
        "unsupported": ["a", 3, "b"], "sign": "not a list",
        "context": [{"phrase": "p"}, {"tag": 4}],
        "kind_tags": {"speed": "moving", "time": 5},
        "role_default_tags": ["x", null],
        "implied": [{"phrase": "from rest", "kind": "speed", "value": "zero"},
                    {"role": 7, "value": 2.5, "unit": "m"}]})")
                                                        .value());
    EXPECT_EQ(joined(t.unsupported), "a | b");
    EXPECT_TRUE(t.sign.empty());
    ASSERT_EQ(t.context.size(), 2u);
    EXPECT_EQ(t.context[0].tag, "");
    EXPECT_EQ(t.context[1].phrase, "");
    ASSERT_EQ(t.kind_tags.size(), 2u);
    EXPECT_EQ(t.kind_tags[1], std::make_pair(std::string("time"), std::string()));
    EXPECT_EQ(joined(t.role_default_tags), "x | ");
    ASSERT_EQ(t.implied.size(), 2u);
    EXPECT_EQ(t.implied[0].role, "plain");
    EXPECT_TRUE(std::isnan(t.implied[0].value));
    EXPECT_EQ(t.implied[1].role, "plain");
    EXPECT_EQ(t.implied[1].value, 2.5);
    EXPECT_TRUE(ask::read_wording_tables(json::Value::null()).implied.empty());
}

TEST(AskFormula, WordingNotes) {
    pack::Pack p = pack_with_terms(R"({
        "unsupported": ["per unit", "rate_constant"],
        "sign": ["above", "upward"], "refine": ["downhill"]})");
    struct Case {
        const char* question;
        const char* notes;
    };
    constexpr Case kCases[] = {
        {"cost per unit", "the wording 'per unit' is not read by this reader"},
        {"cost per square unit", ""},
        {"the rate constant k", "the wording 'rate_constant' is not read by this reader"},
        // A one-word entry of 6 bytes or more matches as a word beginning.
        {"thrown upwards", "the wording 'upward' is not read by this reader"},
        {"an aboveground tank", ""},
        {"above the tank", "the wording 'above' is not read by this reader"},
        {"downhill [1, 2] and [3]",
         "the wording 'downhill' is not read by this reader | a list of values | a list of values"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(joined(phase(p, c.question).notes), c.notes);
    }
}

// The notes say by their kind which of them are about a wording left aside
// (these doubt every reading), whatever their sentences say.
TEST(AskFormula, WordingNotesAreToldByKind) {
    pack::Pack p = pack_with_terms(R"({"unsupported": ["downhill"],
        "context": [{"phrase": "steady state", "tag": "steady"}],
        "role_default_tags": ["steady"]})");
    ask::Wording w = phase(p, "downhill in steady state with [1, 2]");
    std::vector<ask::DoubtKind> kinds;
    for (const ask::Doubt& d : w.notes) kinds.push_back(d.kind);
    EXPECT_EQ(kinds, (std::vector<ask::DoubtKind>{ask::DoubtKind::WordingUnread,
                                                  ask::DoubtKind::ListOfValues,
                                                  ask::DoubtKind::WordingSetsState}));
    std::vector<bool> wording;
    for (const ask::Doubt& d : w.notes) wording.push_back(ask::is_wording_doubt(d));
    EXPECT_EQ(wording, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(joined(w.notes),
              "the wording 'downhill' is not read by this reader | a list of values | the wording "
              "sets which state a stated quantity belongs to");
}

TEST(AskFormula, TagsAndRoleNotes) {
    pack::Pack p = pack_with_terms(R"({
        "context": [{"phrase": "steady state", "tag": "steady"}, {"phrase": "at rest"}],
        "kind_tags": {"speed": "moving", "number": "counted", "nowhere": "x"},
        "role_default_tags": ["moving", "steady", "moving"]})");
    ask::Wording w = phase(p, "In steady state at rest a car moves at 3 km/h for 2 laps.");
    EXPECT_EQ(w.tags, (std::set<std::string>{"", "steady", "moving"}));
    EXPECT_EQ(joined(w.notes),
              "the wording sets which state a stated quantity belongs to | the wording sets which "
              "state a stated quantity belongs to | the wording sets which state a stated quantity "
              "belongs to");
    // Without a stated speed the kind tag stays out; a dimensionless kind never adds its tag.
    EXPECT_EQ(phase(p, "2 laps").tags, std::set<std::string>{});
}

TEST(AskFormula, StatedQuantities) {
    pack::Pack p = pack_with_terms("{}");
    ask::Wording w = phase(p, "A car at 2.5 km/h for 10 ^ 3 s and 4 laps, then [1, 2]");
    ASSERT_EQ(w.quantities.size(), 3u);
    EXPECT_EQ(w.quantities[0].text, "2.5 km/h");
    EXPECT_EQ(w.quantities[0].dimension, p.kinds.at("speed").dim);
    EXPECT_EQ(w.quantities[1].text, "10");  // "^ 3 s" is no unit; 3 is an exponent
    EXPECT_EQ(w.quantities[2].text, "4");
    EXPECT_EQ(w.quantities[2].dimension, units::DimensionVector{});
    ASSERT_EQ(w.quantities[2].context.size(), 1u);  // "and" ends the walk back
    EXPECT_EQ(w.quantities[2].context[0].word, "lap");
    EXPECT_EQ(joined(w.notes), "a list of values");
}

TEST(AskFormula, FixturePackReads) {
    EXPECT_EQ(formulas().pack.relations.size(), 3u);
    EXPECT_EQ(formulas().pack.labels.count("bad"), 0u);  // not a [kind, role] pair
}

TEST(AskFormula, ChosenLabel) {
    struct Case {
        const char* question;
        const char* label;  // "" for none
        const char* rest;
    };
    constexpr Case kCases[] = {
        {"What is the initial speed of the rocket?", "initial speed", ""},
        {"How far does it go?", "how far", ""},
        // "travel time" is longer than "time"; "speed" and "time" conflict.
        {"Find the travel time.", "travel time", ""},
        {"Find the speed time.", "", ""},
        // Labels must be among the asked words, not in a stated value.
        {"With a speed of 3 m/s, find the duration.", "", ""},
        {"Find the total lateral distance.", "distance", "lateral"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        ask::AskedQuantity q =
            ask::read_asked_quantity(declared(), formulas().pack, ask::tokenize(c.question));
        EXPECT_EQ(q.label ? q.label->phrase : "", c.label);
        EXPECT_EQ(joined(q.rest), c.rest);
    }
}

TEST(AskFormula, AskedSymbolAndItsWords) {
    const pack::Relation& launch = formulas().pack.relations[1];
    auto symbol = [&](std::string_view question) {
        ask::AskedQuantity q =
            ask::read_asked_quantity(declared(), formulas().pack, ask::tokenize(question));
        auto k = ask::asked_symbol(launch, q);
        return k ? launch.symbols[*k].name : std::string("(none)");
    };
    EXPECT_EQ(symbol("Find the initial speed."), "v0");
    // A plain label accepts every role; the description's words decide.
    EXPECT_EQ(symbol("Find the final stage speed."), "v");
    EXPECT_EQ(symbol("Find the speed."), "(none)");
    EXPECT_EQ(symbol("Find the travel time."), "t");

    pack::SymbolSpec spin;
    spin.kind = "angular_velocity";
    spin.role = "plain";
    spin.desc = "rate of turning";
    auto doubt = [&](std::string_view question) {
        ask::AskedQuantity q =
            ask::read_asked_quantity(declared(), formulas().pack, ask::tokenize(question));
        std::optional<ask::Doubt> d = ask::asked_word_doubt(spin, q);
        return d ? d->text() : std::string();
    };
    // A piece of the kind's name describes the symbol; a collection word is never a doubt.
    EXPECT_EQ(doubt("Find the spin velocity value."), "");
    EXPECT_EQ(doubt("Find the spin drift."), "the asked 'drift' is not part of rate of turning");
}

struct Read {
    ask::WordingReadings out;
    const ask::Reading* reading(std::string_view key) const {
        for (const ask::Reading& r : out.readings)
            if (r.key == key) return &r;
        return nullptr;
    }
};

// The formula readings of a question with every relation as a candidate.
Read read(std::string_view question) {
    auto ix = ask::index(formulas());
    std::vector<ask::CapabilityScore> candidates;
    for (std::size_t k = 0; k < ix->entries.size(); ++k)
        candidates.push_back({k, static_cast<float>(10 - k)});
    std::vector<ask::Token> tokens = ask::tokenize(question);
    return Read{ask::read_wording(formulas(), *ix, tokens, candidates)};
}

TEST(AskFormula, Readings) {
    Read r = read("How far does a car travel at 20 m/s in 10 s?");
    const ask::Reading* motion = r.reading("uniform_motion");
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->target, "d");
    EXPECT_EQ(inputs_of(*motion), R"(v="20 m/s" t="10 s")");
    EXPECT_TRUE(motion->complete()) << joined(motion->doubts);
    EXPECT_EQ(motion->score, 10.0f);
    EXPECT_EQ(r.reading("launch"), nullptr);  // no length symbol to ask for

    // No stated number: every given symbol without a default is needed.
    Read none = read("How far does it go?");
    ASSERT_NE(none.reading("uniform_motion"), nullptr);
    EXPECT_EQ(joined(none.reading("uniform_motion")->needs), "v | t");

    // A number whose unit fits no given symbol drops the relation.
    EXPECT_EQ(read("How far with 3 V?").reading("uniform_motion"), nullptr);
    // Two speeds the words do not tell apart: blocked, so no reading.
    EXPECT_EQ(read("How far at 3 m/s and 4 m/s?").reading("uniform_motion"), nullptr);
    // A lone number of the only time symbol is taken without words.
    Read lone = read("How far at 3 m/s, 7 s?");
    ASSERT_NE(lone.reading("uniform_motion"), nullptr);
    EXPECT_EQ(inputs_of(*lone.reading("uniform_motion")), R"(v="3 m/s" t="7 s")");
}

TEST(AskFormula, ImpliedDefaultsAndSituations) {
    // "from rest" implies the initial speed; the time has a default.
    Read rest = read("Find the final speed from rest.");
    const ask::Reading* launch = rest.reading("launch");
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(inputs_of(*launch), R"(v0="0.0 m/s")");
    EXPECT_TRUE(launch->needs.empty());
    // A stated speed is never overridden; on a slope the default does not hold.
    Read slope = read("Find the final speed from rest at 2 m/s on a slope.");
    launch = slope.reading("launch");
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(inputs_of(*launch), R"(v0="2 m/s")");
    EXPECT_EQ(joined(launch->needs), "t");

    Read ohm = read("Find the voltage with 2 A and 3 ohm.");
    ASSERT_NE(ohm.reading("ohms_law"), nullptr);
    EXPECT_EQ(joined(ohm.reading("ohms_law")->doubts),
              "the situation 'steady state' is not stated");
    // ("state" is an asking verb: written last, it would start the asked clause.)
    ohm = read("In steady state, find the voltage with 2 A and 3 ohm.");
    ASSERT_NE(ohm.reading("ohms_law"), nullptr);
    EXPECT_TRUE(ohm.reading("ohms_law")->complete());
    EXPECT_EQ(joined(read("Find the voltage with 2 A and 3 ohm in steady state.").out.notes),
              "the asked quantity is not named");
    EXPECT_EQ(read("Find the voltage with 2 A and 3 ohm on a slope.").reading("ohms_law"), nullptr);

    // Wording notes become doubts of every reading, after the others.
    Read noted = read("How far per square unit at 3 m/s in 2 s?");
    EXPECT_EQ(joined(noted.out.notes), "the wording 'per square unit' is not read by this reader");
    ASSERT_NE(noted.reading("uniform_motion"), nullptr);
    EXPECT_EQ(joined(noted.reading("uniform_motion")->doubts),
              "the wording 'per square unit' is not read by this reader");
}

TEST(AskFormula, NoChosenLabel) {
    Read r = read("Find the speed time at 3 m/s.");
    EXPECT_TRUE(r.out.readings.empty());
    EXPECT_EQ(joined(r.out.notes), "the asked quantity is not named");
}

TEST(AskFormula, OnlyTheFirst40Candidates) {
    auto ix = ask::index(formulas());
    std::vector<ask::CapabilityScore> candidates(40, ask::CapabilityScore{1, 1.0f});  // launch
    candidates.push_back({0, 1.0f});  // uniform motion, 41st
    std::vector<ask::Token> tokens = ask::tokenize("How far does it go?");
    ask::WordingReadings out = ask::read_wording(formulas(), *ix, tokens, candidates);
    for (const ask::Reading& r : out.readings) EXPECT_NE(r.key, "uniform_motion");
}

TEST(AskFormula, QuestionsReadAsFormulas) {
    json::Value r = ask::result_to_json(
        ask::read_question(formulas(), "How far does a car travel at 20 m/s in 10 s?"));
    EXPECT_EQ(r.get("capability").as_string(), "uniform_motion");
    EXPECT_EQ(r.get("kind").as_string(), "formula");
    EXPECT_EQ(json::write(r.get("request")),
              R"({"key":"uniform_motion","inputs":{"v":"20 m/s","t":"10 s"},"target":"d"})");
    EXPECT_EQ(r.get("outcome").as_string(), "SOLVED") << json::write(r);
    EXPECT_EQ(r.get("answer").get("value").to_f64(), 200.0);

    // Nothing reads it: the notes go into the message.
    r = ask::result_to_json(ask::read_question(formulas(), "Find the speed time of the travel."));
    EXPECT_EQ(r.get("outcome").as_string(), "OUT_OF_SCOPE");
    EXPECT_EQ(r.get("message").as_string(),
              "No capability of this model reads this question (the asked quantity is not "
              "named). Search the capabilities, or use a documented example.");
    EXPECT_TRUE(r.get("alternatives").is_array());
}

}  // namespace VN_FILE_ID
}  // namespace
