// The question reader: limits, query words, negation, the choice among
// readings, and the trace.
#include "ask/ask_read.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ask/ask_grammar.h"
#include "ask/ask_place.h"
#include "ask_fixtures.h"
#include "base/json.h"
#include "search/ask_declared.h"
#include "search/ask_tokens.h"

namespace {
namespace VN_FILE_ID {

using ask_fixtures::input;
using ask_fixtures::output;
using ask_fixtures::procedure;

// Two capabilities over the same inputs that ask for the same quantity, one
// over other inputs, and the stability function.
engine::Engine reader_engine() {
    return ask_fixtures::make_engine(
        {procedure("euler_step", "Euler step",
                   {input("h", "number", "step size"), input("y", "number", "current value")},
                   {output("y1", "next value")}),
         procedure("heun_step", "Heun step",
                   {input("h", "number", "step size"), input("y", "number", "current value")},
                   {output("y1", "next value")}),
         procedure("spring", "Spring force",
                   {input("k", "number", "spring constant"), input("x", "number", "stretch")},
                   {output("F", "spring force")}),
         ask_fixtures::amplification_factor()});
}

const engine::Engine& fixture() {
    static const engine::Engine* e = new engine::Engine(reader_engine());
    return *e;
}

std::string outcome_and_message(const json::Value& r) {
    return r.get("outcome").as_string() + ": " + r.get("message").as_string();
}

TEST(AskRead, Limits) {
    const engine::Engine& e = fixture();
    std::string exactly(2000, 'a');
    EXPECT_NE(ask::result_to_json(ask::read_question(e, exactly)).get("outcome").as_string(),
              "INVALID_INPUT");
    std::string longer;
    for (int i = 0; i < 2001; ++i) longer += "\u00e9";  // 2001 characters, 4002 bytes
    EXPECT_EQ(outcome_and_message(ask::result_to_json(ask::read_question(e, longer))),
              "INVALID_INPUT: The question is longer than 2000 characters.");
    EXPECT_EQ(outcome_and_message(ask::result_to_json(ask::read_question(e, longer.substr(2)))),
              "UNRECOGNIZED_FORMAT: No capability of this model matches these words. Search the "
              "capabilities or use one of the documented examples.");
    // A huge question is refused at once, not read in part.
    EXPECT_EQ(ask::result_to_json(ask::read_question(e, std::string(5'000'000, 'x')))
                  .get("message")
                  .as_string(),
              "The question is longer than 2000 characters.");
    std::string tokens;
    for (int i = 0; i < 400; ++i) tokens += "a ";
    EXPECT_EQ(outcome_and_message(ask::result_to_json(ask::read_question(e, tokens))),
              "INVALID_INPUT: The question is too long to read.");
    EXPECT_NE(
        ask::result_to_json(ask::read_question(e, tokens.substr(2))).get("message").as_string(),
        "The question is too long to read.");
    EXPECT_EQ(outcome_and_message(ask::result_to_json(ask::read_question(e, " \t\n "))),
              "UNRECOGNIZED_FORMAT: Type a question, e.g. one of the documented examples.");
    EXPECT_EQ(ask::result_to_json(ask::read_question(e, "What is the 3 of 4?"))
                  .get("outcome")
                  .as_string(),
              "UNRECOGNIZED_FORMAT");
}

TEST(AskRead, QueryWords) {
    auto groups = ask::query_word_groups(ask::tokenize("Springs' spring the 3 forces, force"));
    std::string words;
    for (const auto& g : groups) {
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(g[0].weight, 1.0f);
        words += g[0].word + " ";
    }
    EXPECT_EQ(words, "spring force ");
    std::string many;
    for (int i = 0; i < 70; ++i) many += "w" + std::to_string(i) + " ";
    EXPECT_EQ(ask::query_word_groups(ask::tokenize(many)).size(), 60u);
}

TEST(AskRead, WorkedExampleAndNegation) {
    json::Value r = ask::result_to_json(ask::read_question(
        fixture(), "Find the amplification factor of the rk4 method for lam = -10, h = 0.2."));
    EXPECT_EQ(r.get("capability").as_string(), "amplification_factor");
    EXPECT_EQ(r.get("target").as_string(), "R");
    EXPECT_EQ(json::write(r.get("inputs")), R"({"method":"rk4","lam":-10.0,"h":0.2})");
    // Read freely (this pack documents no question): "rk4" after "of" is one
    // of the capability's choices, a word it names.
    EXPECT_EQ(outcome_and_message(r),
              "SOLVED: Stability function (amplification factor) of a one-step method.");
    r = ask::result_to_json(ask::read_question(
        fixture(), "Find the amplification factor with lam = -10, h = 0.2 and rk4."));
    EXPECT_EQ(r.get("outcome").as_string(), "SOLVED") << json::write(r);
    EXPECT_EQ(r.get("target").as_string(), "R");

    r = ask::result_to_json(
        ask::read_question(fixture(),
                           "Find the amplification factor, not of rk4 and without euler, for "
                           "lam = -10, h = 0.2."));
    EXPECT_EQ(r.get("outcome").as_string(), "NEEDS_INPUT");
    std::string message = r.get("message").as_string();
    EXPECT_NE(message.find("the word 'not' changes the meaning in a way this reader does not "
                           "read; the word 'without' changes"),
              std::string::npos)
        << message;
    r = ask::result_to_json(
        ask::read_question(fixture(),
                           "The counter-clockwise amplification factor for lam = -10, "
                           "h = 0.2, rk4 method?"));
    EXPECT_NE(r.get("message").as_string().find("the word 'clockwise' changes"), std::string::npos);
}

// A reading with the given score; a complete one carries all its inputs.
ask::Reading reading(std::string key, float score, bool complete, std::string target = "") {
    ask::Reading r;
    r.key = std::move(key);
    r.score = score;
    if (!complete) r.needs = {"h"};
    const pack::Procedure* p = engine::find_procedure(fixture().pack.procedures, r.key);
    if (complete && p != nullptr)
        for (const pack::InputSpec& in : p->inputs)
            r.inputs.push_back({in.symbol, engine::InputValue::real(1.0)});
    if (!target.empty()) r.target = std::move(target);
    return r;
}

std::string choose(std::vector<ask::Reading> readings, std::vector<std::string> notes = {}) {
    auto ix = ask::index(fixture());
    std::vector<std::string> keys{"spring", "euler_step"};
    json::Value r = ask::result_to_json(ask::choose_reading(fixture(), *ix, readings, notes, keys));
    const json::Value& c = r.get("capability");
    std::string out =
        r.get("outcome").as_string() + " " + (c.is_string() ? c.as_string() : std::string("null"));
    if (const json::Value* a = r.find("alternatives")) {
        for (const json::Value& alt : a->items()) out += " " + alt.get("capability").as_string();
    }
    if (r.find("answer") != nullptr) out += " +answer";
    return out + " | " + r.get("message").as_string();
}

TEST(AskRead, Choice) {
    EXPECT_EQ(choose({}, {"note a", "note b"}),
              "OUT_OF_SCOPE null spring euler_step | No capability of this model reads this "
              "question (note a; note b). Search the capabilities, or use a documented example.");
    // Only incomplete readings: the best one, with the other keys as alternatives.
    EXPECT_EQ(choose({reading("spring", 3, false), reading("spring", 2, false),
                      reading("euler_step", 1, false)}),
              "NEEDS_INPUT spring euler_step | This looks like Spring force, but the question "
              "could not be read completely (it needs: h). Check the inputs and solve it from the "
              "form.");
    // Scores within 1.2 of each other: ambiguous, the better first.
    EXPECT_EQ(choose({reading("spring", 3, true), reading("euler_step", 2.6f, true)}),
              "AMBIGUOUS spring euler_step | This question can be read by several capabilities "
              "(spring, euler_step): choose one.");
    // Further apart, unless both ask for the same quantity (within 2).
    EXPECT_EQ(choose({reading("spring", 3, true), reading("euler_step", 2.4f, true)}),
              "SOLVED spring +answer | Spring force.");
    EXPECT_EQ(
        choose({reading("euler_step", 3, true, "y1"), reading("heun_step", 1.6f, true, "y1")}),
        "AMBIGUOUS euler_step heun_step | This question can be read by several capabilities "
        "(euler_step, heun_step): choose one.");
    // Same quantity by the words of the targets' meanings.
    EXPECT_EQ(
        choose({reading("euler_step", 3, true, "y1"), reading("heun_step", 1.4f, true, "y1")}),
        "SOLVED euler_step +answer | Euler step.");
    // The best incomplete, the complete one at 0.7 of its score: solved.
    EXPECT_EQ(choose({reading("spring", 10, false), reading("euler_step", 7, true)}),
              "SOLVED euler_step +answer | Euler step.");
    // At 0.6: ambiguous between the two, the incomplete one named first.
    EXPECT_EQ(
        choose({reading("spring", 10, false), reading("euler_step", 6, true)}),
        "AMBIGUOUS spring euler_step | This could be Spring force or Euler step: choose one.");
    // Interchangeable readings (same inputs, same asked quantity): ambiguous.
    EXPECT_EQ(
        choose({reading("heun_step", 10, false, "y1"), reading("euler_step", 9, true, "y1")}),
        "AMBIGUOUS heun_step euler_step | This could be Heun step or Euler step: choose one.");
}

TEST(AskRead, Trace) {
    ask::Reading r = reading("euler_step", 3.14159f, false, "y1");
    r.doubts = {{ask::DoubtKind::SeveralValues, "say \"x\""}};
    r.unread = 2;
    EXPECT_EQ(ask::trace_line(r),
              "euler_step                               score   3.142 complete false needs "
              "[\"h\"] unread 2 doubt [\"several values of say \\\"x\\\" are written\"] "
              "target Some(\"y1\")");
    // Control characters as JSON writes them; bytes that are not UTF-8 as U+FFFD.
    r.doubts = {{ask::DoubtKind::SeveralValues, "a\bb\fc\x01\x1f"},
                {ask::DoubtKind::SeveralValues, "\xff\u00e9"}};
    r.target = "tab\there";
    EXPECT_EQ(ask::trace_line(r),
              "euler_step                               score   3.142 complete false needs "
              "[\"h\"] unread 2 doubt [\"several values of a\\bb\\fc\\u0001\\u001f are "
              "written\", \"several values of \xEF\xBF\xBD\u00e9 are written\"] "
              "target Some(\"tab\\there\")");
    r = reading(std::string(45, 'k'), 12.0f, true);
    EXPECT_EQ(ask::trace_line(r), std::string(45, 'k') +
                                      " score  12.000 complete true needs [] unread 0 doubt [] "
                                      "target None");

    const char* question = "Find the spring force with k = 2 and x = 3.";
    ::setenv("VN_ASK_DEBUG", "1 ", 1);
    testing::internal::CaptureStderr();
    (void)ask::read_question(fixture(), question);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ::setenv("VN_ASK_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    (void)ask::read_question(fixture(), question);
    std::string traced = testing::internal::GetCapturedStderr();
    ::unsetenv("VN_ASK_DEBUG");
    EXPECT_EQ(traced.substr(0, 41), "spring                                   ");
    EXPECT_NE(traced.find(" complete true "), std::string::npos) << traced;
}

// A question whose words are mostly foreign to the capability its words
// score best, and whose values no capability places, is not read: the
// not-read card with the closest capabilities, never an unrelated worked example.
TEST(AskRead, QuestionsAboutSomethingElse) {
    const engine::Engine& e = fixture();
    auto ix = ask::index(e);
    struct Case {
        std::string_view question;
        bool foreign;
    };
    constexpr Case kCases[] = {
        {"What is the spring force of a hydrogen atom in a magnetic field?", true},
        {"spring force for a stretch", false},
        {"step size of a heun step", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        std::vector<ask::Token> tokens = ask::tokenize(c.question);
        auto [start, end] = ask::trim_lead_in(tokens);
        std::span<const ask::Token> core(tokens.data() + start, end - start);
        std::string key = c.question.starts_with("step") ? "heun_step" : "spring";
        EXPECT_EQ(ask::mostly_foreign(*ix, key, core), c.foreign);
    }
    json::Value r = ask::result_to_json(
        ask::read_question(e, "What is the spring force of a hydrogen atom in a magnetic field?"));
    EXPECT_EQ(r.get("outcome").as_string(), "OUT_OF_SCOPE");
    EXPECT_TRUE(r.get("capability").is_null());
    EXPECT_EQ(r.get("alternatives").items()[0].get("capability").as_string(), "spring");
    // With the stated values placed the question is read, however it is worded.
    r = ask::result_to_json(
        ask::read_question(e, "spring force of a hydrogen atom with k = 2 and x = 0.5"));
    EXPECT_EQ(r.get("capability").as_string(), "spring");
}

// Two clock times or more: the first is the start, the later ones the hours
// since it; one alone, or "noon" with no written time, stays as written.
TEST(AskRead, ClockTimesBecomeElapsedHours) {
    const std::pair<const char*, const char*> kCases[] = {
        {"95 mg at 8am, how much at 3pm", "95 mg at the start , how much at 7 hours"},
        {"from 9:15 a.m. to noon", "from the start to 2.75 hours"},
        {"at 10 pm and at 6 am", "at the start and at 8 hours"},
        {"from 13:00 until 15:30", "from the start until 2.5 hours"},
        {"taken at 8am, how much later?", "taken at 8 am , how much later ?"},
        {"between noon and midnight", "between noon and midnight"},
        {"ratio 3:1 at 5 pm", "ratio 3 : 1 at 5 pm"},
    };
    for (const auto& [question, read] : kCases) {
        std::string joined;
        for (const ask::Token& t : ask::read_clock_times(ask::tokenize(question)))
            joined += (joined.empty() ? "" : " ") + t.text;
        EXPECT_EQ(joined, read) << question;
    }
}

// Numbers written in pieces read as one value; a letter's power in
// superscript digits as "^". Without declarations no hyphen joins a word.
TEST(AskRead, NumbersWrittenInPieces) {
    const std::pair<const char*, const char*> kCases[] = {
        {"a town of 3 million grows to 5 million", "a town of 3000000 grows to 5000000"},
        {"704 million years, its age in millions of years",
         "704 years , its age in millions of years"},
        {"alpha = 1.2 × 10⁻⁴ m²/s", "alpha = 0.00012 m ^ 2 / s"},
        {"L⁻¹{1/(s + 1)²}", "L ^ - 1 { 1 / ( s + 1 ) ^ 2 }"},
        {"h' = -0.3√h and √(x + 1)", "h ' = -0.3 sqrt ( h ) and sqrt ( x + 1 )"},
        {"dt = 2 x 10^-3 and 5*10^6", "dt = 0.002 and 5000000"},
        {"drag 0.27v² and y³", "drag 0.27 v ^ 2 and y ^ 3"},
        {"a 30-term series of x(1-x)", "a 30 - term series of x ( 1 - x )"},
        {"x'=4x-y, t-1 and the half-life", "x ' = 4 x - y , t - 1 and the half-life"},
        {"t = pi/2, x = 2pi, f = pi x",
         "t = 1.5707963267948966 , x = 6.283185307179586 , f = pi x"},
    };
    const ask::Declarations none;
    for (const auto& [question, read] : kCases) {
        std::string joined;
        for (const ask::Token& t : ask::read_written_numbers(none, ask::tokenize(question)))
            joined += (joined.empty() ? "" : " ") + t.text;
        EXPECT_EQ(joined, read) << question;
    }
}

// The English around negations and asked words is declared by class: a
// word or phrase of a class is found by its words as the question writes
// them, a phrase where it ends; an unknown class name is passed over.
TEST(AskRead, WordClassesAreReadFromTheTable) {
    auto table = json::parse(R"({"words": {"purpose": ["so", "such that"],
                                          "kind of": ["Flavour"], "no such class": ["x"]}})");
    ASSERT_TRUE(table.ok());
    const ask::Declarations d = ask::read_declarations(table.value());
    const std::vector<std::string> words{"stays", "such", "that", "it", "is", "not", "so"};
    EXPECT_TRUE(d.ends_phrase(ask::WordClass::Purpose, words, 2));
    EXPECT_FALSE(d.ends_phrase(ask::WordClass::Purpose, words, 1));
    EXPECT_TRUE(d.ends_phrase(ask::WordClass::Purpose, words, 6));
    EXPECT_FALSE(d.ends_phrase(ask::WordClass::Purpose, words, 7));
    EXPECT_TRUE(d.is(ask::WordClass::KindOf, "flavour"));
    EXPECT_FALSE(d.is(ask::WordClass::Purpose, "such"));
    EXPECT_FALSE(d.is(ask::WordClass::Relative, "that"));
}

// A capability's cue phrase keeps its numbers, so that "carbon 14" and "c-14"
// never shrink to "carbon" or the letter "c"; other phrases drop them.
TEST(AskRead, CuePhrasesKeepTheirNumbers) {
    EXPECT_EQ(ask::phrase_of("carbon 14", true), (ask::Phrase{"carbon", "14"}));
    EXPECT_EQ(ask::phrase_of("C-14", true), (ask::Phrase{"c", "14"}));
    EXPECT_EQ(ask::phrase_of("rk 4"), (ask::Phrase{"rk"}));
}

}  // namespace VN_FILE_ID
}  // namespace
