// The asked output of a procedure.
#include "ask/ask_output.h"

#include <gtest/gtest.h>

#include "ask_fixtures.h"
#include "ask_phrase_words.h"
#include "base/json.h"
#include "search/ask_declared.h"

namespace {
namespace VN_FILE_ID {

using ask_fixtures::output;
using ask_fixtures::procedure;

std::string asked(const pack::Procedure& p, std::string_view question) {
    return ask::asked_output(ask_fixtures::phrase_declarations(), p, ask::tokenize(question))
        .value_or("(none)");
}

TEST(AskOutput, WorkedExample) {
    // The head noun of R's meaning is "r", so every output is a candidate and
    // only R's words hold "factor".
    EXPECT_EQ(asked(ask_fixtures::amplification_factor(),
                    "Find the amplification factor of the rk4 method for lam = -10, h = 0.2."),
              "R");
}

TEST(AskOutput, Choices) {
    pack::Procedure motion =
        procedure("motion", "Projectile flight time", {},
                  {output("t", "time of flight"), output("t_peak", "time to the peak"),
                   output("range", "horizontal range"), output("h_max", "maximum height")});
    pack::Procedure ties =
        procedure("ties", "Spring ties", {},
                  {output("k1", "spring rate of the first spring"), output("k2", "spring rate"),
                   output("label", "spring rate R")});
    pack::Procedure clock =
        procedure("clock", "Clock", {}, {output("dur", "time"), output("t_x", "position")});
    pack::Procedure marks = procedure("marks", "Marks", {},
                                      {output("a", "spring rate R"), output("b", "spring rate r")});
    pack::Procedure decay = procedure("decay", "Half-life of a decay", {},
                                      {output("T", "half-life"), output("k", "decay constant")});
    pack::Procedure single = procedure("single", "Stability of a scheme", {},
                                       {output("stable", "the scheme is stable")});
    pack::Procedure none = procedure("none", "Nothing", {}, {});
    struct Case {
        const pack::Procedure* p;
        const char* question;
        const char* want;
    };
    const Case kCases[] = {
        // A single asked word of one letter is the head word.
        {&decay, "Find k", "k"},
        // With several asked words, one-letter words never are.
        {&clock, "find the time t", "dur"},
        {&motion, "Find the range.", "range"},
        // Two outputs hold the head word with equal score: the one whose
        // meaning adds no unasked word wins.
        {&ties, "Find the spring rate.", "k2"},
        // "R" in a meaning is a label mark: it loses such a tie too.
        {&marks, "Find the spring rate r.", "b"},
        // Equal scores and extra words on both sides: none.
        {&motion, "Find the time.", "(none)"},
        // Hyphenated words count whole and by pieces.
        {&decay, "What is the half-life?", "T"},
        // The name fallback: the head noun of the name is the head word.
        {&single, "Find the stability.", "stable"},
        {&none, "Find the stability.", "(none)"},
        // The clause fallback: no asked words, the clause's words decide.
        {&single, "Is the scheme stable?", "stable"},
        {&motion, "Is it high?", "(none)"},
        {&decay, "Is the decay constant small?", "k"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(asked(*c.p, c.question), c.want);
    }
}

// "how long", "when", "how old" and "how much ... left" ask for the output of
// that kind of quantity when the asked words name none; the primary one
// among several.
TEST(AskOutput, HowQuestions) {
    pack::Procedure tank = ask_fixtures::procedure(
        "tank", "Draining tank", {ask_fixtures::input("h0", "number", "initial height")},
        {ask_fixtures::output("h", "height h(t)"), ask_fixtures::output("t_empty", "time to empty"),
         ask_fixtures::output("v", "outflow velocity"), ask_fixtures::output("A", "amount left"),
         ask_fixtures::output("T", "temperature")});
    // The roles of the results and the asking phrases are declared; the
    // meanings of the results decide nothing.
    auto table = json::parse("{\"words\":{" VN_PHRASE_WORD_CLASSES R"(},
        "asking": [{"phrase": "how long", "asks": ["time"]},
                   {"phrase": "when", "asks": ["time"], "followed": true},
                   {"phrase": "how old", "asks": ["age", "time"]},
                   {"phrase": "how much", "with": ["left"], "asks": ["remaining"]},
                   {"phrase": "how fast", "asks": ["velocity", "rate"]},
                   {"phrase": "how hot", "asks": ["temperature"]}],
        "capabilities": {"tank": {"results": {"h": ["height"], "t_empty": ["time"],
                                              "v": ["velocity"], "A": ["remaining"],
                                              "T": ["temperature"]}}}})");
    ASSERT_TRUE(table.ok());
    const ask::Declarations declared = ask::read_declarations(table.value());
    struct Case {
        std::string_view question, target;  // "" for none
    };
    constexpr Case kCases[] = {
        {"How long does it take with h0 = 4?", "t_empty"},
        {"When does it stop for h0 = 4?", "t_empty"},
        {"How fast does the water leave?", "v"},
        {"How much water is left after a while?", "A"},
        {"How much water is there?", ""},
        {"How hot is the water?", "T"},
        {"How old is the tank?", "t_empty"},
        // A final "when" asks nothing.
        {"Find the level when", ""},
        // The asked words name an output: they decide.
        {"How much is the height after a while?", "h"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(ask::asked_output(declared, tank, ask::tokenize(c.question)).value_or(""),
                  c.target);
    }
    // Without declared roles no asking phrase finds a result.
    EXPECT_EQ(ask::asked_output(ask_fixtures::phrase_declarations(), tank,
                                ask::tokenize("How long does it take?"))
                  .value_or(""),
              "");
}

}  // namespace VN_FILE_ID
}  // namespace
