// The command reader's picture of the screen: read from snapshots, moved to
// a capability, updated after actions, and the figure titles computed on
// demand (a failing computation gives a message, never ends the program).
#include "intent/intent_context.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/panic.h"
#include "intent_fixtures.h"

namespace {
namespace VN_FILE_ID {

using intent::ScreenContext;
namespace fx = intent_fixtures;

TEST(IntentContext, ReadsTheSnapshotAsTheWindowWritesIt) {
    ScreenContext c = intent::context_from_snapshot(fx::parse(fx::kLogistic));
    EXPECT_EQ(c.view, "capability");
    // The snapshot names its theme in words, and "light" becomes false here.
    EXPECT_FALSE(c.dark);
    EXPECT_EQ(c.model, "differential_equations");
    EXPECT_EQ(c.open_path, "differential_equations/logistic_value");
    EXPECT_EQ(c.capability_name, "Logistic growth: population at a time");
    // "find" is null in the fixture, which means that the page offers no choice of the quantity to
    // solve for.
    EXPECT_FALSE(c.find_shown);
    // ASSERT stops the test on a wrong count, because the next lines index into the vector and
    // reading past its end would be undefined behaviour.
    ASSERT_EQ(c.inputs.size(), 4u);
    EXPECT_EQ(c.inputs[2].symbol, "K");
    EXPECT_EQ(c.inputs[2].value, "1000");
    EXPECT_FALSE(c.inputs[2].takes_unit);
    EXPECT_EQ(c.answer_state, "answer");
    ASSERT_EQ(c.answer_values.size(), 1u);
    EXPECT_EQ(c.answer_values[0].meaning, "population P(t)");
    EXPECT_EQ(c.figure_titles.size(), 2u);
    EXPECT_FALSE(c.one_at_a_time);
    // A null member in the snapshot becomes an empty optional. While the figures are shown all
    // together ("shown" is "all") there is no current one.
    EXPECT_FALSE(c.current_figure);
    EXPECT_FALSE(c.enlarged_figure);
    EXPECT_FALSE(c.banner_shown);
    EXPECT_EQ(c.explanation, "The population grows towards K.");
    EXPECT_EQ(c.version, "1.5.0");
    EXPECT_EQ(c.path.size(), 2u);
    EXPECT_EQ(c.rects.size(), 8u);
    // The snapshot brought the titles along, so there is nothing left to compute. The flag is
    // raised once the titles no longer match the page, for example after an input is set.
    EXPECT_FALSE(c.figures_pending);

    // The enlarged figure is a top-level member; figures shown one at a time
    // have a current one.
    json::Value one = fx::with(fx::kLogistic, "enlarged",
                               R"({"index": 2, "of": 2, "title": "t", "caption": ""})");
    // The new "figures" member replaces the old one as a whole, and its items carry a title and
    // nothing else. Reading must cope without index, kind and caption.
    one.set("figures", fx::parse(R"({"count": 2, "shown": "one at a time", "current": 1,
                                     "items": [{"title": "a"}, {"title": "b"}]})"));
    ScreenContext e = intent::context_from_snapshot(one);
    // An optional is compared directly with a value. If it were empty the comparison would simply
    // fail, with no access to a missing number.
    EXPECT_EQ(e.enlarged_figure, 2u);
    EXPECT_TRUE(e.one_at_a_time);
    EXPECT_EQ(e.current_figure, 1u);
}

TEST(IntentContext, MissingMembersGiveEmptyFields) {
    ScreenContext c = intent::context_from_snapshot(fx::parse("{}"));
    EXPECT_EQ(c.view, "");
    // With no theme in the snapshot the context counts as dark. This is the one field checked here
    // whose default is not empty or false.
    EXPECT_TRUE(c.dark);
    EXPECT_FALSE(c.model);
    EXPECT_TRUE(c.inputs.empty());
    EXPECT_TRUE(c.rects.empty());
    EXPECT_TRUE(c.figure_titles.empty());
    ScreenContext home = intent::context_from_snapshot(fx::parse(fx::kHome));
    EXPECT_EQ(home.view, "home");
    // The "view" text is "model" in the home fixture too, so it cannot tell the two pages apart.
    // The rectangles decide: with a "capability:" entry the page is a model page, and with
    // rectangles but no such entry it is home. An empty "rects" object, as in the next check,
    // gives "model".
    EXPECT_EQ(intent::context_from_snapshot(fx::with(fx::kHome, "rects", fx::kModelPageRects)).view,
              "model");
    EXPECT_EQ(intent::context_from_snapshot(fx::with(fx::kHome, "rects", "{}")).view, "model");
    EXPECT_TRUE(home.path.size() == 1 && home.path[0] == "Differential Equations");
}

TEST(IntentContext, LoadsACapabilityOfTheModel) {
    ScreenContext c = intent::context_from_snapshot(fx::parse(fx::kHome));
    // Loading fills the name and the inputs from the built-in model, since the home snapshot has
    // neither. The figure titles would need a computation, so they are only marked as pending.
    intent::load_capability_context(c, "differential_equations", "radiometric_age");
    EXPECT_EQ(c.view, "capability");
    EXPECT_EQ(c.open_path, "differential_equations/radiometric_age");
    EXPECT_EQ(c.capability_name, "Age from the fraction remaining (radioactive dating)");
    ASSERT_EQ(c.inputs.size(), 2u);
    EXPECT_EQ(c.inputs[0].symbol, "T");
    EXPECT_EQ(c.inputs[0].meaning, "half-life (> 0)");
    EXPECT_EQ(c.inputs[1].symbol, "p");
    EXPECT_TRUE(c.figures_pending);
    EXPECT_TRUE(c.screen_changed);

    ScreenContext unknown;
    // An unknown key is not reported as an error. The context still moves to the capability view
    // and keeps the path it was given, but the name and the inputs stay empty.
    intent::load_capability_context(unknown, "differential_equations", "no_such_capability");
    EXPECT_EQ(unknown.view, "capability");
    EXPECT_EQ(unknown.open_path, "differential_equations/no_such_capability");
    EXPECT_TRUE(unknown.inputs.empty());
    EXPECT_EQ(unknown.capability_name, "");
}

TEST(IntentContext, UpdatesAfterActions) {
    ScreenContext c = intent::context_from_snapshot(fx::parse(fx::kLogistic));
    // A new value makes the shown answer out of date, so the update clears the answer values and
    // marks the figures as pending. It also remembers which input was set last.
    intent::update_context(c, step::make(action::kind::Set{"K", "500", std::nullopt}));
    EXPECT_EQ(c.inputs[2].value, "500");
    EXPECT_EQ(c.last_set, "K");
    EXPECT_TRUE(c.answer_values.empty());
    EXPECT_TRUE(c.figures_pending);
    // The steps share one context and build on each other: Close has a figure to close because
    // Enlarge came just before it.
    intent::update_context(c, step::make(action::kind::Enlarge{action::ByNumber{2}}));
    EXPECT_EQ(c.enlarged_figure, 2u);
    intent::update_context(c, step::make(action::kind::Close{}));
    EXPECT_FALSE(c.enlarged_figure);
    // The fixture starts with the light theme, so one toggle must give dark. The check after Home
    // relies on this value as well.
    intent::update_context(c, step::make(action::kind::Theme{action::ThemeChoice::Toggle}));
    EXPECT_TRUE(c.dark);
    // Going home drops what belongs to the capability, such as its inputs, but keeps what belongs
    // to the window: the theme toggled above and the version.
    intent::update_context(c, step::make(action::kind::Home{}));
    EXPECT_EQ(c.view, "home");
    EXPECT_TRUE(c.inputs.empty());
    EXPECT_TRUE(c.dark);
    EXPECT_EQ(c.version, "1.5.0");
    EXPECT_TRUE(c.screen_changed);
}

TEST(IntentContext, FigureTitlesAreComputedOncePerCapability) {
    ScreenContext c;
    intent::load_capability_context(c, "differential_equations", "radiometric_age");
    int calls = 0;
    auto titles = [&](const data::CapabilityForm& form) -> std::optional<std::vector<std::string>> {
        ++calls;
        EXPECT_EQ(form.key, "radiometric_age");
        return std::vector<std::string>{"Fraction remaining over time"};
    };
    // An empty result means that there was no error message. The first call runs the callback and
    // the second does not, so the counter stays at 1 although the titles were asked for twice.
    EXPECT_FALSE(intent::open_capability_figure_titles_with(c, titles));
    EXPECT_FALSE(intent::open_capability_figure_titles_with(c, titles));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(c.figure_titles, std::vector<std::string>{"Fraction remaining over time"});
}

TEST(IntentContext, TheFormCarriesTheInputsOnScreen) {
    ScreenContext c;
    intent::load_capability_context(c, "differential_equations", "radiometric_age");
    // The value is set before the titles are computed, so the form handed to the callback must
    // hold "0.5" and not the value of the worked example. Otherwise the figures would belong to
    // other inputs than those on screen.
    intent::update_context(c, step::make(action::kind::Set{"p", "0.5", std::nullopt}));
    std::string seen;
    intent::open_capability_figure_titles_with(c, [&](const data::CapabilityForm& form) {
        for (const data::InputField& f : form.inputs)
            if (f.symbol == "p") seen = f.value;
        // The callback may return no titles at all. This test looks only at the form and ignores
        // the result.
        return std::optional<std::vector<std::string>>();
    });
    EXPECT_EQ(seen, "0.5");
}

// The computation runs on the user-interface thread: a panic inside it (or
// any other escaping exception) ends the sentence with a message.
TEST(IntentContext, AFailingFigureComputationGivesAMessage) {
    // The hook is shared by the whole process, so the one taken out here is set again at the end
    // for the tests that follow. The silent hook is the empty lambda on the next line, not the
    // variable called quiet.
    auto quiet = panic::take_hook();
    panic::set_hook([](const panic::Info&) {});
    ScreenContext c;
    intent::load_capability_context(c, "differential_equations", "radiometric_age");
    // Known titles are put in first, so that the test can show that a failed computation leaves
    // them as they were.
    c.figure_titles = {"old"};
    auto message = intent::open_capability_figure_titles_with(
        c, [](const data::CapabilityForm&) -> std::optional<std::vector<std::string>> {
            panic::raise("figure builder broke");
        });
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, "the figures could not be computed: figure builder broke");
    // The flag is cleared after a failure too, so the same broken computation is not started again
    // each time the titles are asked for.
    EXPECT_FALSE(c.figures_pending);
    EXPECT_EQ(c.figure_titles, std::vector<std::string>{"old"});

    // The failure above cleared the flag, and without it the second callback would not be run.
    c.figures_pending = true;
    auto thrown = intent::open_capability_figure_titles_with(
        c, [](const data::CapabilityForm&) -> std::optional<std::vector<std::string>> {
            // This is an ordinary exception and not a panic, and it must be caught just the same.
            // The check below asks only for the fixed part of the message.
            throw std::runtime_error("out of range");
        });
    ASSERT_TRUE(thrown);
    EXPECT_NE(thrown->find("the figures could not be computed"), std::string::npos);
    panic::set_hook(quiet);
}

TEST(IntentContext, ComputesTheTitlesOfTheModelsFigures) {
    ScreenContext c;
    intent::load_capability_context(c, "differential_equations", "radiometric_age");
    // This form takes no callback and runs the model's own figure code. The test therefore asks
    // for some titles, none of them empty, and does not fix their number or wording.
    EXPECT_FALSE(intent::open_capability_figure_titles(c));
    EXPECT_FALSE(c.figure_titles.empty());
    for (const std::string& t : c.figure_titles) EXPECT_FALSE(t.empty());
}

TEST(IntentContext, SplitsModelPaths) {
    EXPECT_EQ(intent::split_model_path("differential_equations/rc_circuit"),
              std::make_pair(std::string("differential_equations"), std::string("rc_circuit")));
    // The split is at the first slash and the rest stays whole, so "a/b/c" gives "a" and "b/c". A
    // text without a slash gives no pair.
    EXPECT_EQ(intent::split_model_path("a/b/c"),
              std::make_pair(std::string("a"), std::string("b/c")));
    EXPECT_FALSE(intent::split_model_path("nothing"));
    // Null becomes an empty text and a string loses its quotes. Other values are written as
    // compact JSON, which is why the space in "[1, 2]" is gone.
    EXPECT_EQ(intent::json_value_text(fx::parse("null")), "");
    EXPECT_EQ(intent::json_value_text(fx::parse("\"x\"")), "x");
    EXPECT_EQ(intent::json_value_text(fx::parse("[1, 2]")), "[1,2]");
}

}  // namespace VN_FILE_ID
}  // namespace
