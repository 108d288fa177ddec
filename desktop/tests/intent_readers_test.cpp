// The command reader's phrase readers: questions about the screen, choosing,
// search and solve-for, the figure picker and the figure phrases.
#include "intent/intent_readers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intent/intent_context.h"
#include "intent/intent_words.h"
#include "intent_fixtures.h"

namespace {
namespace VN_FILE_ID {

namespace fx = intent_fixtures;
using intent::ScreenContext;

// Turns the three possible outcomes into one string, so that a table can expect any of them. The
// prefixes keep them apart: a Message starts with "message: ", while a plan's spoken text starts
// with "say: ".
std::string outcome(const intent::ReaderOutcome& out) {
    if (std::holds_alternative<intent::NotMine>(out)) return "not mine";
    if (const auto* m = std::get_if<intent::Message>(&out)) return "message: " + m->text;
    // The two other alternatives have returned by now, so the plan is the one left. std::get would
    // throw if a further alternative were ever added and not handled above.
    const auto& plan = std::get<intent::CommandPlan>(out);
    std::string text;
    for (const std::string& t : fx::texts(plan)) text += (text.empty() ? "" : "; ") + t;
    if (plan.say) text += (text.empty() ? "say: " : " / say: ") + *plan.say;
    return text;
}

// Builds a new context on each call, so a test can change its fields freely without touching
// another test.
ScreenContext logistic() { return intent::context_from_snapshot(fx::parse(fx::kLogistic)); }

TEST(IntentReaders, AnswersQuestionsAboutTheScreen) {
    ScreenContext c = logistic();
    // The two meanings overlap on purpose. "time constant" is the whole meaning of tau, so it wins
    // although tau2's meaning contains it as well. "constant" alone fits both, and the reader asks
    // which one is meant.
    c.answer_values = {{"tau", "time constant", "2", "s"},
                       {"tau2", "second time constant", "5", "s"}};
    struct Case {
        std::string_view sentence, want;
    };
    // K is not among the answer values, so its row is answered from the inputs, by symbol or by
    // meaning. Sums and equations such as "2 + 2" and "R1 = 5" are left to other readers, even
    // though they begin like a question about the screen.
    constexpr Case kCases[] = {
        {"where am i ?",
         "say: On screen: Differential Equations / Logistic growth: population at a time."},
        {"what is the theme", "say: The light theme."},
        {"what is the mode", "say: The light theme."},
        {"what is 2 + 2", "not mine"},
        {"what is R1 = 5", "not mine"},
        {"what is the time constant", "say: Time constant tau is 2 s."},
        {"what is the constant",
         "say: Which one: time constant (tau), second time constant (tau2)?"},
        {"what is the answer", "say: Time constant tau is 2 s."},
        {"how much is K", "say: K (carrying capacity (> 0)) is set to 1000."},
        {"what is the carrying capacity", "say: K (carrying capacity (> 0)) is set to 1000."},
        {"what is a b c d e f g", "not mine"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.sentence);
        EXPECT_EQ(outcome(intent::answer_question(intent::split_words(k.sentence), c)), k.want);
    }
    ScreenContext home = intent::context_from_snapshot(fx::parse(fx::kHome));
    // The home fixture still has the model in its path. Once the path is empty there is nothing to
    // list, and the reply names the home page instead.
    home.path.clear();
    EXPECT_EQ(outcome(intent::answer_question(intent::split_words("where am i"), home)),
              "say: On screen: the home page.");
    ScreenContext refused = logistic();
    // A refused answer has a reason but no values, so both are set to match. The reply must give
    // the reason in place of a number.
    refused.answer_state = "refused";
    refused.answer_message = "K must be positive";
    refused.answer_values.clear();
    EXPECT_EQ(outcome(intent::answer_question(intent::split_words("what is the answer"), refused)),
              "say: There is no number: K must be positive");
    // The answer values are gone, yet the reply still names "population P(t)". It must be about
    // the wanted result and not about the input P0, whose meaning is "initial population".
    EXPECT_EQ(
        outcome(intent::answer_question(intent::split_words("what is the population"), refused)),
        "say: There is no population P(t) for these inputs: K must be positive");
}

TEST(IntentReaders, ChoosesResultsAndReadings) {
    ScreenContext c = logistic();
    // Five results make the limits visible: "the last result" is 5 and "the ninth result" is
    // refused with the real count. A bare "choose 2" is declined, while "choose #2" is taken.
    for (int i = 0; i < 5; ++i) c.search_results.push_back({"result " + std::to_string(i), "m/k"});
    struct Case {
        std::string_view sentence, want;
    };
    constexpr Case kCases[] = {
        {"pick the second result", "choose 2"},
        {"pick the result", "not mine"},
        {"use result 3", "choose 3"},
        {"choose the last result", "choose 5"},
        {"choose 2", "not mine"},
        {"choose #2", "choose 2"},
        {"pick the ninth result", "message: there are 5 search results, not 9"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.sentence);
        EXPECT_EQ(outcome(intent::read_choose(intent::split_words(k.sentence), c)), k.want);
    }
    // The fixture has no search results. "open the first one" does not mention results, so it is
    // passed on; "choose a result" does, so the user is told to search first.
    ScreenContext none = logistic();
    EXPECT_EQ(outcome(intent::read_choose(intent::split_words("open the first one"), none)),
              "not mine");
    EXPECT_EQ(outcome(intent::read_choose(intent::split_words("choose a result"), none)),
              "message: there are no search results (search first)");
    EXPECT_EQ(outcome(intent::read_choose(intent::split_words("another reading"), none)),
              "message: no other reading is on screen (ask a question first)");
    ScreenContext readings = logistic();
    readings.other_readings = {"A", "B", "C"};
    EXPECT_EQ(outcome(intent::read_choose(intent::split_words("another reading"), readings)),
              "reading 1");
    EXPECT_EQ(outcome(intent::read_choose(intent::split_words("which reading"), readings)),
              "message: which reading: A; B; C");
    // Two readings remain, so the third is out of range and the message gives the new count.
    // Without a number, "another reading" meant the first.
    readings.other_readings.pop_back();
    EXPECT_EQ(
        outcome(intent::read_choose(intent::split_words("another reading, the third"), readings)),
        "message: there are 2 other readings, not 3");
    ScreenContext closest = logistic();
    // The closest matches are offered like readings. With four of them and no number in the
    // sentence, the reader lists them and picks none.
    closest.closest = {"W", "X", "Y", "Z"};
    EXPECT_EQ(outcome(intent::read_choose(intent::split_words("the closest one"), closest)),
              "message: which reading: W; X; Y; Z");
}

TEST(IntentReaders, SearchesAndSolvesFor) {
    ScreenContext c = logistic();
    struct Case {
        std::string_view sentence, want;
    };
    // Filler words and the final question mark are dropped, but the case of the rest is kept
    // ("Bode Plots"). "find RC" is declined because a bare "find" may also ask to solve for a
    // quantity, as "find t" does below; "find me" is clearly a search.
    constexpr Case kCases[] = {
        {"search for the capacitor stuff", "search capacitor stuff"},
        {"Look up Bode Plots?", "search Bode Plots"},
        {"search", "search"},
        {"search for anything", "search"},
        {"find RC", "not mine"},
        {"find me RC circuits", "search RC circuits"},
        {"search the app for logistic growth", "search logistic growth"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.sentence);
        EXPECT_EQ(outcome(intent::read_search(intent::split_words(k.sentence))), k.want);
    }
    // The words are matched with the meaning of an input, "carrying capacity (> 0)", and the plan
    // names its symbol K.
    EXPECT_EQ(
        outcome(intent::read_solve_for(intent::split_words("solve for the carrying capacity"), c)),
        "find K");
    EXPECT_EQ(outcome(intent::read_solve_for(intent::split_words("find t"), c)), "find t");
    // An equals sign makes this a statement of a value, not a request to solve for x.
    EXPECT_EQ(outcome(intent::read_solve_for(intent::split_words("find x = 3"), c)), "not mine");
    EXPECT_EQ(outcome(intent::read_solve_for(intent::split_words("solve for"), c)), "not mine");
    ScreenContext home = intent::context_from_snapshot(fx::parse(fx::kHome));
    // The same kind of phrase is declined at home, where no capability is open and there are no
    // inputs to solve for.
    EXPECT_EQ(outcome(intent::read_solve_for(intent::split_words("solve for t"), home)),
              "not mine");
}

TEST(IntentReaders, PicksFiguresByNumberAndTitle) {
    // Each call builds its own context with the given titles. The result is reduced to one string:
    // the figure's number, the message, or "none" when the words name no figure.
    auto pick = [](std::vector<std::string> titles, std::string_view sentence) -> std::string {
        ScreenContext c = logistic();
        c.figure_titles = std::move(titles);
        intent::FigureRef ref = intent::read_figure_ref(intent::split_words(sentence), c);
        if (const auto* n = std::get_if<intent::FigureNumber>(&ref))
            return std::to_string(n->number);
        if (const auto* m = std::get_if<intent::Message>(&ref)) return m->text;
        return "none";
    };
    // The first title is contained in the second. "enlarge the phase line" still gives 1, because
    // it matches the first title completely.
    std::vector<std::string> two = {"Phase line", "Phase line and equilibria"};
    // The number is checked at both ends: 3 is too high and 0 too low, and neither is moved to the
    // nearest figure.
    EXPECT_EQ(pick(two, "figure 3"), "there are 2 figures, not 3");
    EXPECT_EQ(pick(two, "figure 0"), "there are 2 figures, not 0");
    EXPECT_EQ(pick(two, "enlarge the second plot"), "2");
    EXPECT_EQ(pick(two, "chart 2"), "2");
    EXPECT_EQ(pick(two, "image 2"), "none");
    EXPECT_EQ(pick(two, "enlarge the phase line"), "1");
    // Both titles hold the same words in a different order, so neither fits better. The reader
    // lists them instead of taking the first.
    EXPECT_EQ(pick({"Phase line", "Line phase"}, "enlarge the phase line"),
              "more than one figure fits: Phase line; Line phase");
    EXPECT_EQ(pick({"Trajectory"}, "show the trajectories"), "1");
    EXPECT_EQ(pick(two, "make it bigger"), "none");
}

TEST(IntentReaders, FigurePhrases) {
    ScreenContext c = logistic();
    struct Case {
        std::string_view sentence, want;
    };
    // "enlarge it" and "zoom in" name no figure and get the first one. "the growth rate" is enough
    // to find the second title. A sentence with both "next" and "previous" is declined, not read
    // as one of them.
    constexpr Case kCases[] = {
        {"next", "next figure"},
        {"previous", "previous figure"},
        {"the next reading", "not mine"},
        {"next previous figure", "not mine"},
        {"enlarge the second figure", "enlarge 2"},
        {"enlarge it", "enlarge 1"},
        {"zoom in", "enlarge 1"},
        {"zoom the window", "not mine"},
        {"enlarge the text", "not mine"},
        {"show the plots", "tab figures"},
        {"show the growth rate bigger", "enlarge 2"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.sentence);
        // Each row gets a fresh copy, so whatever reading one phrase does to the context cannot
        // change the result of the next.
        ScreenContext copy = c;
        EXPECT_EQ(outcome(intent::read_figure_view(intent::split_words(k.sentence), copy)), k.want);
    }
    ScreenContext none = logistic();
    // The figures are not marked as pending in this fixture, so empty titles mean that the
    // capability has none. The message differs from the one at home further down, which advises
    // opening a capability first.
    none.figure_titles.clear();
    EXPECT_EQ(outcome(intent::read_figure_view(intent::split_words("next figure"), none)),
              "message: there is no figure on screen");
    EXPECT_EQ(outcome(intent::read_figure_view(intent::split_words("enlarge the figure"), none)),
              "message: there is no figure on screen now (the answer has none)");
    ScreenContext home = intent::context_from_snapshot(fx::parse(fx::kHome));
    EXPECT_EQ(outcome(intent::read_figure_view(intent::split_words("enlarge the figure"), home)),
              "message: there is no figure on screen (open a capability first)");
}

}  // namespace VN_FILE_ID
}  // namespace
