// The asked quantity and the formula readings, on a fixture pack with
// relations, labels and wording tables.
#include "ask/ask_formula.h"

#include <gtest/gtest.h>

#include "ask/ask_read.h"
#include "ask_fixtures.h"
#include "search/ask_values.h"

namespace {
namespace VN_FILE_ID {

const engine::Engine& formulas() {
    static const engine::Engine* e = new engine::Engine(ask_fixtures::formula_engine());
    return *e;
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
        ask::AskedQuantity q = ask::read_asked_quantity(formulas().pack, ask::tokenize(c.question));
        EXPECT_EQ(q.label ? q.label->phrase : "", c.label);
        EXPECT_EQ(joined(q.rest), c.rest);
    }
}

TEST(AskFormula, AskedSymbolAndItsWords) {
    const pack::Relation& launch = formulas().pack.relations[1];
    auto symbol = [&](std::string_view question) {
        ask::AskedQuantity q = ask::read_asked_quantity(formulas().pack, ask::tokenize(question));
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
        ask::AskedQuantity q = ask::read_asked_quantity(formulas().pack, ask::tokenize(question));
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
