// The ask result of a reading and of a refusal.
#include "ask/ask_result.h"

#include <gtest/gtest.h>

#include "ask_fixtures.h"

namespace {
namespace VN_FILE_ID {

using ask_fixtures::input;
using ask_fixtures::output;
using ask_fixtures::procedure;

// Readings made by hand go through build_ask_result and result_to_json, and the JSON text, or
// single members of it, is compared with what a caller receives. The engine holds one procedure,
// current, and one relation, ohms_law, so both kinds of capability can be named. A reading with no
// needs, unread values or doubts is passed to the engine and carries its answer; one with doubts
// comes back as NEEDS_INPUT with a sentence giving the reasons. Where a whole text is compared,
// the order of the members is pinned too, so moving a member breaks a test even when its value is
// unchanged.
engine::Engine fixture_engine() {
    pack::Relation r;
    r.key = "ohms_law";
    r.name = "Ohm's law";
    return ask_fixtures::make_engine(
        {procedure("current", "Current through a resistor",
                   {input("V", "voltage", "voltage"), input("R", "resistance", "resistance")},
                   {output("I", "current", "current"), output("P", "power", "number")})},
        {r});
}

// A refusal keeps capability, inputs and target in place as null or empty, so a caller can read
// them without first checking the outcome. The members name, kind and request are left out.
TEST(AskResult, ErrorResultShape) {
    EXPECT_EQ(
        json::write(ask::result_to_json(ask::error_result(engine::Outcome::OutOfScope, "No."))),
        R"({"outcome":"OUT_OF_SCOPE","capability":null,"inputs":{},"target":null,"message":"No."})");
}

TEST(AskResult, NamesAndAlternatives) {
    engine::Engine e = fixture_engine();
    EXPECT_EQ(ask::capability_name(e, "ohms_law"),
              std::make_pair(std::string("Ohm's law"), std::string("formula")));
    EXPECT_EQ(ask::capability_name(e, "current").second, "procedure");
    // An unknown key gives two empty strings, not an error; the alternatives below rely on this.
    EXPECT_EQ(ask::capability_name(e, "nope"), std::make_pair(std::string(), std::string()));
    // The unknown key stays in the list with an empty name, so the alternatives match the keys in
    // number and order.
    std::vector<std::string> keys{"current", "nope"};
    EXPECT_EQ(
        json::write(ask::alternatives_json(ask::alternatives_of(e, keys))),
        R"([{"capability":"current","name":"Current through a resistor"},{"capability":"nope","name":""}])");
    EXPECT_EQ(json::write(ask::alternatives_json(ask::alternatives_of(e, {}))), "[]");
}

TEST(AskResult, CompleteProcedureReadingIsSolved) {
    engine::Engine e = fixture_engine();
    ask::Reading r;
    r.key = "current";
    // V is written twice: the later 10 V replaces 12 V, but V still comes before R in the output.
    // Both inputs and request show the merged list.
    r.inputs = {{"V", engine::InputValue::str("12 V")},
                {"R", engine::InputValue::str("1 ohm")},
                {"V", engine::InputValue::str("10 V")}};  // a repeat keeps its first place
    r.target = "P";
    // The expected answer is computed by a direct solve with the same inputs and no target, so
    // this test pins how the answer is embedded, not the engine's numbers. Because the text is
    // joined by hand, answer has to be the last member.
    json::Value got = ask::result_to_json(ask::build_ask_result(e, r, "reader", {}));
    // The target stays out of a procedure's request, and the message is the name.
    EXPECT_EQ(json::write(got),
              R"({"capability":"current","name":"Current through a resistor","kind":"procedure",)"
              R"("inputs":{"V":"10 V","R":"1 ohm"},"target":"P",)"
              R"("request":{"key":"current","inputs":{"V":"10 V","R":"1 ohm"},"target":null},)"
              R"("reading":"reader","outcome":"SOLVED","message":"Current through a resistor.",)"
              R"("answer":)" +
                  json::write(
                      engine::answer_to_json(engine::solve(e, "current", r.inputs, std::nullopt))) +
                  "}");
}

// Needs, unread values and doubts all stand open here. The message gives them in that order,
// parted by semicolons, and the alternatives come between reading and outcome.
TEST(AskResult, IncompleteReadings) {
    engine::Engine e = fixture_engine();
    ask::Reading r;
    r.key = "current";
    r.needs = {"R"};
    r.unread = 2;
    r.doubts = {{ask::DoubtKind::Negation, "not"}};
    std::vector<std::string> alt{"ohms_law"};
    json::Value got =
        ask::result_to_json(ask::build_ask_result(e, r, "form", ask::alternatives_of(e, alt)));
    EXPECT_EQ(json::write(got),
              R"({"capability":"current","name":"Current through a resistor","kind":"procedure",)"
              R"("inputs":{},"target":null,"request":{"key":"current","inputs":{},"target":null},)"
              R"("reading":"form","alternatives":[{"capability":"ohms_law","name":"Ohm's law"}],)"
              R"("outcome":"NEEDS_INPUT","needs":["R"],"message":"This looks like Current through )"
              R"(a resistor, but the question could not be read completely (it needs: R; 2 stated )"
              R"(value(s) could not be placed; the word 'not' changes the meaning in a way this )"
              R"(reader does not read). Check the inputs and solve it from the form."})");

    // Doubts alone are enough to keep a reading from being solved. With needs empty and unread at
    // 0 their clauses vanish, and the bracket opens directly with the first doubt.
    r.needs.clear();
    r.unread = 0;
    r.doubts = {{ask::DoubtKind::SeveralValues, "d1"}, {ask::DoubtKind::SeveralValues, "d2"}};
    got = ask::result_to_json(ask::build_ask_result(e, r, "reader", {}));
    // An incomplete reading writes needs even when it is empty, unlike alternatives and answer,
    // which are left out below.
    EXPECT_EQ(json::write(got.get("needs")), "[]");
    EXPECT_EQ(got.get("message").as_string(),
              "This looks like Current through a resistor, but the question could not be read "
              "completely (several values of d1 are written; several values of d2 are written). "
              "Check the inputs and solve it from the form.");
    // find gives a null pointer for a member that was not written, which tells an absent member
    // from one that holds null.
    EXPECT_EQ(got.find("alternatives"), nullptr);
    EXPECT_EQ(got.find("answer"), nullptr);
}

TEST(AskResult, FailedSolveKeepsTheEnginesMessage) {
    engine::Engine e = fixture_engine();
    ask::Reading r;
    r.key = "current";
    // The value is a length where a voltage is declared, and R is not given at all. Nothing is
    // noted in needs, unread or doubts, so the reading still goes to the engine, and the failure
    // comes from the solve.
    r.inputs = {{"V", engine::InputValue::str("12 m")}};
    json::Value got = ask::result_to_json(ask::build_ask_result(e, r, "reader", {}));
    EXPECT_EQ(got.get("outcome").as_string(), "INVALID_INPUT");
    EXPECT_EQ(got.get("message").as_string(), got.get("answer").get("message").as_string());
    // A failed answer writes value as null but leaves si out altogether.
    EXPECT_TRUE(got.get("answer").get("value").is_null());
    EXPECT_EQ(got.get("answer").find("si"), nullptr);
}

TEST(AskResult, FormulaReadingPassesItsTarget) {
    engine::Engine e = fixture_engine();
    ask::Reading r;
    r.key = "ohms_law";
    r.target = "V";
    // The doubt keeps this reading incomplete, yet the request is still built. It carries the
    // target V, where a procedure's request has null.
    r.doubts = {{ask::DoubtKind::SeveralValues, "d"}};
    json::Value got = ask::result_to_json(ask::build_ask_result(e, r, "reader", {}));
    EXPECT_EQ(got.get("kind").as_string(), "formula");
    EXPECT_EQ(json::write(got.get("request")), R"({"key":"ohms_law","inputs":{},"target":"V"})");

    // The target and the doubt stay set from above; just the key changes. A key found in neither
    // list leaves name and kind empty and still gives a result.
    r.key = "unknown";
    got = ask::result_to_json(ask::build_ask_result(e, r, "reader", {}));
    EXPECT_EQ(got.get("name").as_string(), "");
    EXPECT_EQ(got.get("kind").as_string(), "");
}

// The sentence of a doubt: its word and its other text stand where the
// sentence names them; a kind without a word has a fixed sentence.
TEST(AskResult, DoubtTexts) {
    struct Case {
        ask::Doubt doubt;
        const char* text;
    };
    // A doubt is its kind, then its word, then its other text; trailing ones may be omitted. The
    // first case has a word its sentence does not use. In the last, the inserted texts themselves
    // contain {w} and {o}, and these come out as written: text that was filled in must not be
    // searched for places again.
    const Case cases[] = {
        {{ask::DoubtKind::NoResultNamed, "x"},
         "the question does not name a result this capability gives"},
        {{ask::DoubtKind::AskedNotAWord, "speed"},
         "the asked 'speed' is not a word of this capability"},
        {{ask::DoubtKind::AskedNotGiven, "how long"},
         "the asked 'how long' is not a word of this capability"},
        {{ask::DoubtKind::SiblingUnsaid, "damped", "spring"},
         "the question does not say 'damped', which tells this capability from spring"},
        {{ask::DoubtKind::DescribesResult, "120", "R"},
         "the words before 120 describe a result, not R"},
        {{ask::DoubtKind::GivenTwice, "k"}, "k is given twice"},
        {{ask::DoubtKind::WordingSetsState},
         "the wording sets which state a stated quantity belongs to"},
        {{ask::DoubtKind::ListOfValues}, "a list of values"},
        {{ask::DoubtKind::AskedNotPart, "rate {w}", "{o} the decay"},
         "the asked 'rate {w}' is not part of {o} the decay"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.doubt.text(), c.text);
}

}  // namespace VN_FILE_ID
}  // namespace
