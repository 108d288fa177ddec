// The documented-question decision over a fixture pack of forms.
#include "ask/ask_documented.h"

#include <gtest/gtest.h>

#include "ask/ask_read.h"
#include "ask_fixtures.h"

namespace {
namespace VN_FILE_ID {

using ask_fixtures::input;
using ask_fixtures::output;
using ask_fixtures::procedure;

// Two procedures over (d, t); "speed" refuses d = 0 as the model would.
engine::Engine documented_engine() {
    engine::Engine e = ask_fixtures::make_engine(
        {procedure("speed", "Average speed",
                   {input("d", "number", "distance"), input("t", "number", "time")},
                   {output("v", "average speed"), output("t_half", "half time")}),
         procedure("pace", "Running pace",
                   {input("d", "number", "distance"), input("t", "number", "time")},
                   {output("p", "pace")})});
    e.native_solve = [](std::string_view key, const engine::InputTable& table) {
        engine::NativeSolveResult r;
        auto d = table.find("d");
        if (key == "speed" && d != table.end() && std::get<double>(d->second) == 0.0) {
            r.kind = engine::NativeSolveResult::Kind::Message;
            r.message = "the distance must be positive";
            return r;
        }
        r.kind = engine::NativeSolveResult::Kind::Outputs;
        r.outputs.push_back({key == "speed" ? "v" : "p", json::Value::number(1.5)});
        return r;
    };
    const char* forms[] = {
        R"({"q": "Average speed over d = 3 and t = 2.", "outcome": "SOLVED", "key": "speed", "inputs": {"d": 3, "t": 2}})",
        R"({"q": "Average speed over d = 0 and t = 2.", "outcome": "INVALID_INPUT"})",
        R"({"q": "Average speed over d = 3 and t = 9.", "outcome": "INVALID_INPUT"})",
        R"({"q": "Running pace for d = 5 in t = 20.", "outcome": "SOLVED", "key": "pace", "inputs": {"d": 5, "t": 20}})",
        R"({"q": "Running pace for d = 5 in t = 20.", "outcome": "SOLVED", "key": "speed", "inputs": {"d": 5, "t": 20}})",
        R"({"q": "Tank drains with d = 4.", "outcome": "NEEDS_INPUT"})",
        R"({"q": "Speed and pace over 1 and 2.", "outcome": "SOLVED", "key": "pace", "inputs": {"d": 1, "t": 2}})",
        R"({"q": "Speed and pace over 2 and 1.", "outcome": "SOLVED", "key": "pace", "inputs": {"d": 1, "t": 2}})",
        R"({"q": "Distance d = 7 and time t = 2 for it.", "outcome": "SOLVED", "key": "speed", "inputs": {"d": 7, "t": 2}})",
        R"({"q": "Distance d = 8 and time t = 2 for it.", "outcome": "SOLVED", "key": "pace", "inputs": {"d": 8, "t": 2}})",
        R"({"q": "Two half-times of d = 6 and t = 3.", "outcome": "SOLVED", "key": "speed", "inputs": {"d": 6, "t": 3}})",
        R"({"q": "Two half-times of d = 6 and t = 3.", "outcome": "NEEDS_INPUT"})",
    };
    for (const char* f : forms) e.pack.forms.push_back(json::parse(f).value());
    return e;
}

const engine::Engine& fixture() {
    static const engine::Engine* e = new engine::Engine(documented_engine());
    return *e;
}

std::string brief(const json::Value& r) {
    std::string out = r.get("outcome").as_string();
    const json::Value& c = r.get("capability");
    out += " " + (c.is_string() ? c.as_string() : std::string("null"));
    if (const json::Value* reading = r.find("reading")) out += " " + reading->as_string();
    if (const json::Value* alts = r.find("alternatives")) out += " " + json::write(*alts);
    return out;
}

TEST(AskDocumented, FixtureFormsAreRead) {
    EXPECT_TRUE(ask::index(fixture())->unread_forms.empty());
    EXPECT_EQ(ask::index(fixture())->forms.size(), 12u);
}

TEST(AskDocumented, Decisions) {
    const char* kNotAnswered =
        "This documented question is not answered by the package: see the capability's guide "
        "for what it computes.";
    struct Case {
        const char* question;
        const char* want;     // outcome, capability, reading, alternatives
        const char* message;  // "" when not checked
    };
    const Case kCases[] = {
        // One keyed form: the documented reading, solved.
        {"Average speed over d = 4 and t = 2.", "SOLVED speed form", "Average speed."},
        // Keyless and keyed: solving gives the keyless form's outcome, so the
        // solved result stands.
        {"Average speed over d = 0 and t = 2.", "INVALID_INPUT speed form",
         "Average speed: the distance must be positive."},
        // Solving disagrees with the keyless outcome: the exact wording decides.
        {"Average speed over d = 3 and t = 9.", "INVALID_INPUT null form", kNotAnswered},
        // A keyless form alone gives its documented outcome.
        {"Tank drains with d = 4.", "NEEDS_INPUT null form", kNotAnswered},
        // Identical wording, different keys: ambiguous, keys ascending.
        {"Running pace for d = 5 in t = 20.",
         R"(AMBIGUOUS null form [{"capability":"pace","name":"Running pace"},{"capability":"speed","name":"Average speed"}])",
         "This question matches documented questions of different capabilities, or reads its "
         "values differently: choose one."},
        // Two forms of one capability reading the values differently.
        {"Speed and pace over 5 and 6.",
         "AMBIGUOUS null form [{\"capability\":\"pace\",\"name\":\"Running pace\"}]", ""},
        // Keyed forms of two capabilities, one word for word.
        {"Distance d = 8 and time t = 2 for it.", "SOLVED pace form", "Running pace."},
        // A keyed and a keyless form with the keyless outcome NEEDS_INPUT, the
        // solve SOLVED: step 1 drops it; the exact matches disagree.
        {"Two half-times of d = 6 and t = 3.",
         "AMBIGUOUS null form [{\"capability\":\"speed\",\"name\":\"Average speed\"}]", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        json::Value r = ask::result_to_json(ask::read_question(fixture(), c.question));
        EXPECT_EQ(brief(r), c.want) << json::write(r);
        if (*c.message != '\0') {
            EXPECT_EQ(r.get("message").as_string(), c.message);
        }
    }
}

TEST(AskDocumented, DocumentedReadingAsksItsOwnOutput) {
    json::Value r = ask::result_to_json(
        ask::read_question(fixture(), "Find the average speed over d = 4 and t = 2."));
    // "Find" and "the" are lead-in words of the core; the asked output comes
    // from the whole question.
    EXPECT_EQ(brief(r), "SOLVED speed form");
    EXPECT_EQ(r.get("target").as_string(), "v");
    EXPECT_EQ(json::write(r.get("inputs")), R"({"d":4,"t":2})");
}

TEST(AskDocumented, SameInputs) {
    using engine::InputValue;
    std::vector<engine::NamedInput> a{{"x", InputValue::integer(2)}, {"y", InputValue::str("3 m")}};
    std::vector<engine::NamedInput> b{{"x", InputValue::real(2.0)}, {"y", InputValue::str("3 m")}};
    std::vector<engine::NamedInput> c{{"x", InputValue::integer(2)}, {"y", InputValue::str("3 m")}};
    EXPECT_FALSE(ask::same_inputs(a, b));  // 2 and 2.0 are different JSON values
    EXPECT_TRUE(ask::same_inputs(a, c));
    EXPECT_FALSE(ask::same_inputs(a, std::span(c).first(1)));
}

}  // namespace VN_FILE_ID
}  // namespace
