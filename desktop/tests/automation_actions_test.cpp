// Carrying out actions: each kind's effect on the application state, its
// messages, and the action targets.
#include "automation/automation_actions.h"

#include <gtest/gtest.h>

#include "automation/step.h"
#include "gui_harness.h"
#include "state/app_actions.h"
#include "state/app_results.h"

namespace {
namespace VN_FILE_ID {

using harness::HeadlessGui;
namespace k = action::kind;

// Wraps the bare kind in an Action and hands it to run_action with the harness's gui, so a test
// names only the kind. The state is passed by reference, so the effects of successive calls add up
// within a test.
vn::Result<json::Value, std::string> run(app::AppState& s, HeadlessGui& h, action::Kind kind) {
    return automation::run_action(s, h.gui, action::Action{std::move(kind)});
}

// Success becomes the text "(ok)", so error() is called only on a failed result, and an action
// that succeeds unexpectedly shows up as a readable mismatch against the expected message.
std::string error_of(const vn::Result<json::Value, std::string>& r) {
    return r.ok() ? std::string("(ok)") : r.error();
}

// Dereferences without a check, so a capability must be open. Tests that open another one call
// this again instead of keeping the earlier reference.
app::OpenCapability& cap_of(app::AppState& s) { return *app::open_capability_of(s); }

// Kinds that need an open capability fail without one and change nothing.
TEST(RunAction, NeedsAnOpenCapability) {
    HeadlessGui h;
    app::AppState s;
    const action::Kind kinds[] = {k::Set{"k", "1", {}}, k::Find{"k"}, k::Compute{}, k::Reset{},
                                  k::Tab{action::TabPart::Figures}};
    for (const action::Kind& kind : kinds) {
        EXPECT_EQ(error_of(run(s, h, kind)), "no capability is open (open one first)");
    }
    // The kinds that work on an answer or on figures leave out the "(open one first)" hint, so
    // they stand outside the loop with its shared message.
    EXPECT_EQ(error_of(run(s, h, k::CopyAnswer{})), "no capability is open");
    EXPECT_EQ(error_of(run(s, h, k::ShowFigure{action::ByNumber{1}})), "no capability is open");
    EXPECT_EQ(error_of(run(s, h, k::NextFigure{})), "no capability is open");
    // Checked once after all eight refusals: the view is still Home, and neither Compute nor Reset
    // raised the request counter before failing.
    EXPECT_TRUE(std::holds_alternative<app::Home>(s.view));
    EXPECT_EQ(s.compute_request, 0u);
}

// Opens by display name, by key and by model alone, following three pieces of state: the view, the
// compute counter and the pair (model, capability) that the navigation is to reveal. An empty
// second half of that pair means that no capability row has to be revealed.
TEST(RunAction, OpenByKeyOrName) {
    HeadlessGui h;
    app::AppState s;
    // Both texts are filled beforehand so that the checks after the model-only Open can show that
    // going to the model leaves them alone.
    s.search_text = "keep";
    s.ask_text = "keep too";
    ASSERT_TRUE(run(s, h, k::Open{"Differential Equations", "Doubling Time"}).ok());
    EXPECT_EQ(cap_of(s).key, "doubling_time");
    EXPECT_EQ(s.compute_request, 1u);
    EXPECT_EQ(s.reveal_in_navigation,
              std::make_pair(std::string(app::kModelId), std::string("doubling_time")));
    ASSERT_TRUE(
        run(s, h, k::Open{"differential-equations", "GOMPERTZ GROWTH: VALUE AT A TIME"}).ok());
    EXPECT_EQ(cap_of(s).key, "gompertz_growth");

    // Without a capability the action goes to the Home view and asks to reveal the model only. The
    // blanks around the key are trimmed.
    ASSERT_TRUE(run(s, h, k::Open{" differential_equations ", std::nullopt}).ok());
    EXPECT_TRUE(std::holds_alternative<app::Home>(s.view));
    EXPECT_EQ(s.reveal_in_navigation, std::make_pair(std::string(app::kModelId), std::string()));
    EXPECT_EQ(s.search_text, "keep");
    EXPECT_EQ(s.ask_text, "keep too");

    EXPECT_EQ(error_of(run(s, h, k::Open{"circuits", std::nullopt})),
              "no model \"circuits\" in this app");
    // Blanks inside a name are not collapsed: each becomes its own underscore, so two of them give
    // "differential__equations", which matches no key. The message quotes the words as they were
    // given.
    EXPECT_EQ(error_of(run(s, h, k::Open{"differential  equations", std::nullopt})),
              "no model \"differential  equations\" in this app");
    // The model is given by its key, yet the message names it by its display name.
    EXPECT_EQ(error_of(run(s, h, k::Open{app::kModelId.data(), "half-life"})),
              "no capability \"half-life\" in Differential Equations");

    // A capability row drawn in the last frame needs no reveal.
    s.last_screen_record.nav_entries.push_back(app::NavEntry{
        "x", "differential_equations/doubling_time", "capability", {}, false, true, std::nullopt});
    // The planted entry's id is the model and capability keys joined by a slash. Because it is
    // there, the second half of the pair stays empty, where the first Open of this same capability
    // put "doubling_time".
    ASSERT_TRUE(run(s, h, k::Open{app::kModelId.data(), "doubling_time"}).ok());
    EXPECT_EQ(s.reveal_in_navigation, std::make_pair(std::string(app::kModelId), std::string()));
}

// Follows one input through edit, refusal and reset. Set only schedules a computation through
// compute_due, while Reset and Compute each raise compute_request at once, taking it from 0 to 1
// to 2.
TEST(RunAction, SetFindResetAndCompute) {
    HeadlessGui h;
    app::AppState s;
    // Opened with false, the capability requests no computation, so compute_request is still 0
    // when the Set below is checked. The Open action, in contrast, raises it to 1.
    app::open_capability(s, h.effects, app::kModelId, "wave_equation_string_series", false);
    app::OpenCapability& c = cap_of(s);
    ASSERT_TRUE(run(s, h, k::Set{"L", " 2 ", std::nullopt}).ok());
    EXPECT_EQ(c.form.inputs[1].value, "2");
    EXPECT_EQ(c.scroll_to_input, "L");
    EXPECT_TRUE(c.edited);
    EXPECT_EQ(s.compute_due, h.now);
    EXPECT_EQ(s.compute_request, 0u);  // the edit pause starts it later

    struct Case {
        action::Kind kind;
        const char* error;
    };
    // One refusal for each reason: an unknown symbol, a unit for an input that has none, and Find
    // on a procedure. The second row carries the otherwise valid value "1", so the check after the
    // loop also shows that a refused unit keeps the value from being stored.
    const Case cases[] = {
        {k::Set{"nope", "1", {}}, "the open capability has no input \"nope\""},
        {k::Set{"L", "1", "m"}, "L has no unit"},
        {k::Find{"L"},
         "this capability is a procedure: its outputs are fixed (find is for a formula)"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.error);
        EXPECT_EQ(error_of(run(s, h, cs.kind)), cs.error);
    }
    EXPECT_EQ(c.form.inputs[1].value, "2");  // a failed Set leaves the value

    // "l" finds "L" (case ignored for ASCII).
    ASSERT_TRUE(run(s, h, k::Set{"l", "3", std::nullopt}).ok());
    EXPECT_EQ(c.form.inputs[1].value, "3");

    ASSERT_TRUE(run(s, h, k::Reset{}).ok());
    EXPECT_EQ(c.form.inputs[1].value, c.form.inputs[1].example_value);
    EXPECT_FALSE(c.edited);
    EXPECT_EQ(s.compute_request, 1u);
    ASSERT_TRUE(run(s, h, k::Compute{}).ok());
    EXPECT_EQ(s.compute_request, 2u);
}

// Choices and booleans: a choice as spelled in its list, "default" for an
// optional input; the target input is not an input of Set.
TEST(RunAction, SetChoicesBooleansAndTheTarget) {
    HeadlessGui h;
    app::AppState s;
    app::open_capability(s, h.effects, app::kModelId, "doubling_time", false);
    app::OpenCapability& c = cap_of(s);
    // The made-up inputs are copies of a real one, so the fields not set here hold usable
    // contents, including the unit "1" that the table expects for flag and mode.
    data::InputField flag = c.form.inputs[0];
    flag.symbol = "flag";
    flag.type = "boolean";
    data::InputField mode = c.form.inputs[0];
    mode.symbol = "mode";
    mode.type = "choice";
    mode.choices = {"Dirichlet", "Neumann"};
    // An optional input is what lets "Default" be accepted below; it is stored as an empty value.
    mode.required = false;
    data::InputField speed = c.form.inputs[0];
    speed.symbol = "v";
    speed.kind_unit = "m/s";
    // The list is built from copies before the assignment replaces the old inputs, so reading
    // inputs[0] here is sound. The order fixes the indices used in the table: flag 1, mode 2, v 3.
    c.form.inputs = {c.form.inputs[0], flag, mode, speed};

    struct Case {
        action::Kind kind;
        const char* error;  // empty: succeeds
        std::size_t input;
        const char* value;
        const char* unit;
    };
    // The rows run in order on one form, and a row may expect what an earlier one left. "maybe" is
    // refused and flag keeps "true"; "5" has no unit, so v keeps the km/h taken from "120 km/h". A
    // choice ignores a unit given with it, as the "neumann" row shows, and stores the spelling of
    // its list.
    const Case cases[] = {
        {k::Set{"flag", "TRUE", {}}, "", 1, "true", "1"},
        {k::Set{"flag", "maybe", {}}, "flag is one of: true, false", 1, "true", "1"},
        {k::Set{"mode", "neumann", "m"}, "", 2, "Neumann", "1"},
        {k::Set{"mode", "Default", {}}, "", 2, "", "1"},
        {k::Set{"mode", "robin", {}}, "mode is one of: Dirichlet, Neumann", 2, "", "1"},
        {k::Set{"v", "120 km/h", {}}, "", 3, "120", "km/h"},
        {k::Set{"v", "5", {}}, "", 3, "5", "km/h"},
        {k::Set{"v", " 7 ", " m/s "}, "", 3, "7", "m/s"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& cs = cases[i];
        SCOPED_TRACE(i);
        auto r = run(s, h, cs.kind);
        EXPECT_EQ(error_of(r), *cs.error ? cs.error : "(ok)");
        EXPECT_EQ(c.form.inputs[cs.input].value, cs.value);
        EXPECT_EQ(c.form.inputs[cs.input].unit, cs.unit);
    }

    // With "k" as the target, Set finds no input "k".
    c.form.target = "k";
    EXPECT_EQ(error_of(run(s, h, k::Set{"k", "1", {}})), "the open capability has no input \"k\"");
    // Find is refused for a procedure, so the form is marked as a formula first. "V" then matches
    // without regard to case, and the target takes the form's own spelling, "v".
    c.form.is_formula = true;
    ASSERT_TRUE(run(s, h, k::Find{"V"}).ok());
    EXPECT_EQ(c.form.target, "v");
    EXPECT_EQ(error_of(run(s, h, k::Find{"w"})), "the formula has no symbol \"w\"");
}

// Figure numbers in actions count from 1, while selected_figure and enlarged_figure hold indices
// from 0: number 1 is index 0, and number 4 is refused when there are three figures.
TEST(RunAction, FiguresAndOverlays) {
    HeadlessGui h;
    app::AppState s;
    app::open_capability(s, h.effects, app::kModelId, "doubling_time", false);
    EXPECT_EQ(error_of(run(s, h, k::NextFigure{})), "there is no figure on screen");
    app::Computed m;
    m.figures.resize(3);
    m.figures[0].title = "Solution curve";
    m.figures[1].title = "Phase portrait of the system";
    m.figures[2].title = "Phase portrait";
    h.apply_result(s, std::move(m));

    // The words of a title may come in any order. Both phase portraits contain these two, and the
    // first of them, index 1, is taken.
    ASSERT_TRUE(run(s, h, k::ShowFigure{action::ByTitle{"portrait phase"}}).ok());
    EXPECT_EQ(cap_of(s).selected_figure, 1u);
    ASSERT_TRUE(run(s, h, k::ShowFigure{action::ByTitle{"PHASE PORTRAIT"}}).ok());
    EXPECT_EQ(cap_of(s).selected_figure, 2u);  // an equal title beats an earlier partial one
    EXPECT_EQ(error_of(run(s, h, k::ShowFigure{action::ByNumber{4}})),
              "there is no number 4: 3 on screen");
    EXPECT_EQ(error_of(run(s, h, k::Enlarge{action::ByTitle{"bode"}})),
              "nothing titled \"bode\" on screen");
    ASSERT_TRUE(run(s, h, k::PreviousFigure{}).ok());  // 2 -> 1, nothing enlarged
    EXPECT_EQ(cap_of(s).selected_figure, 1u);

    // While a figure is enlarged, Previous and Next move the enlarged one, and they wrap around:
    // from index 0 back to 2, then forward to 0 again.
    ASSERT_TRUE(run(s, h, k::Enlarge{action::ByNumber{1}}).ok());
    EXPECT_EQ(s.enlarged_figure, 0u);
    ASSERT_TRUE(run(s, h, k::PreviousFigure{}).ok());
    EXPECT_EQ(s.enlarged_figure, 2u);
    ASSERT_TRUE(run(s, h, k::NextFigure{}).ok());
    EXPECT_EQ(s.enlarged_figure, 0u);

    // With both overlays open, each Close removes just one: first the enlarged figure, then the
    // About box. A third Close has nothing left and fails.
    ASSERT_TRUE(run(s, h, k::About{}).ok());
    ASSERT_TRUE(run(s, h, k::Close{}).ok());  // the figure first
    EXPECT_FALSE(s.enlarged_figure);
    EXPECT_TRUE(s.about_open);
    ASSERT_TRUE(run(s, h, k::Close{}).ok());
    EXPECT_FALSE(s.about_open);
    EXPECT_EQ(error_of(run(s, h, k::Close{})),
              "nothing to close (no enlarged figure, no About box)");

    // Explanation exists as a tab in both layouts, so both fields change. Inputs changes only the
    // narrow layout's tab, and side_tab keeps its earlier value.
    ASSERT_TRUE(run(s, h, k::Tab{action::TabPart::Explanation}).ok());
    EXPECT_EQ(cap_of(s).narrow_tab, app::NarrowTab::Explanation);
    EXPECT_EQ(cap_of(s).side_tab, app::SideTab::Explanation);
    ASSERT_TRUE(run(s, h, k::Tab{action::TabPart::Inputs}).ok());
    EXPECT_EQ(cap_of(s).narrow_tab, app::NarrowTab::Inputs);
    EXPECT_EQ(cap_of(s).side_tab, app::SideTab::Explanation);
}

TEST(RunAction, ThemeNavScrollResizeCopy) {
    HeadlessGui h(900.0f, 700.0f);
    app::AppState s;
    ASSERT_TRUE(run(s, h, k::Theme{action::ThemeChoice::Toggle}).ok());
    EXPECT_TRUE(s.dark);
    ASSERT_TRUE(run(s, h, k::Theme{action::ThemeChoice::Toggle}).ok());
    EXPECT_FALSE(s.dark);
    ASSERT_TRUE(run(s, h, k::Theme{action::ThemeChoice::Dark}).ok());
    EXPECT_TRUE(s.dark);

    ASSERT_TRUE(run(s, h, k::Nav{action::ShowHide::Toggle}).ok());  // shown at 900: hide
    EXPECT_EQ(s.nav_shown, app::NavShown::Hidden);
    ASSERT_TRUE(run(s, h, k::Nav{action::ShowHide::Toggle}).ok());
    EXPECT_EQ(s.nav_shown, app::NavShown::Shown);
    HeadlessGui narrow(899.0f, 700.0f);
    // The toggles above left an explicit choice, so ByWidth is put back to let the width decide.
    // At 899 the navigation counts as hidden, one unit below the 900 at which it counted as shown,
    // so Toggle shows it.
    s.nav_shown = app::NavShown::ByWidth;
    ASSERT_TRUE(
        automation::run_action(s, narrow.gui, action::make(k::Nav{action::ShowHide::Toggle})).ok());
    EXPECT_EQ(s.nav_shown, app::NavShown::Shown);

    EXPECT_EQ(error_of(run(s, h, k::Scroll{"answer", action::Top{}})),
              "the answer region is not on screen");
    // Scroll accepts only a region recorded for the last frame; the insert stands in for drawing
    // one. The action itself leaves a pending_scroll request.
    s.last_screen_record.scroll_areas.insert("answer");
    ASSERT_TRUE(run(s, h, k::Scroll{"answer", action::Top{}}).ok());
    EXPECT_EQ(s.pending_scroll->region, "answer");

    ASSERT_TRUE(run(s, h, k::Resize{1600.0f, 1000.0f}).ok());
    EXPECT_EQ(h.inner_size.x, 1600.0f);

    app::open_capability(s, h.effects, app::kModelId, "doubling_time", false);
    EXPECT_EQ(error_of(run(s, h, k::CopyAnswer{})), "there is no answer to copy");
    compute::ComputeResult r;
    r.solved = true;
    // The row holds a short and a long form of the value, and the long one is copied, followed by
    // the unit. The harness's list is compared whole, which also shows that the refused copy above
    // put nothing on the clipboard.
    r.rows = {{"t", "time", "9.9", "9.90210257942", "s"}};
    cap_of(s).result = r;
    auto copied = run(s, h, k::CopyAnswer{});
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(json::write(copied.value()), "{\"copied\":\"9.90210257942 s\"}");
    EXPECT_EQ(h.copied, std::vector<std::string>{"9.90210257942 s"});
}

TEST(RunAction, AskAndReadings) {
    HeadlessGui h;
    app::AppState s;
    EXPECT_EQ(error_of(run(s, h, k::Ask{" \t"})), "give a question");
    ASSERT_TRUE(run(s, h, k::Ask{"  How long?"}).ok());
    EXPECT_TRUE(s.asking);
    // A single entry, with its leading blanks gone: the blank question refused above was not added
    // to the history.
    EXPECT_EQ(s.ask_history, std::vector<std::string>{"How long?"});

    EXPECT_EQ(error_of(run(s, h, k::CloseReading{})), "no question's banner is on screen");
    EXPECT_EQ(error_of(run(s, h, k::OpenReading{action::ByNumber{1}})),
              "no question's reading is on screen");

    // The not-read notice: its closest capabilities by number or name.
    s.closest = search::NotRead{
        "none",
        {{"doubling_time", "Doubling time", "", "", std::string(app::kModelId), 0.0f},
         {"gompertz_growth", "Gompertz growth", "", "", std::string(app::kModelId), 0.0f}}};
    EXPECT_EQ(error_of(run(s, h, k::OpenReading{action::ByNumber{3}})),
              "closest capabilities: there is no number 3: 2 on screen");
    ASSERT_TRUE(run(s, h, k::OpenReading{action::ByTitle{"gompertz"}}).ok());
    EXPECT_EQ(cap_of(s).key, "gompertz_growth");
    EXPECT_TRUE(s.closest);  // the notice stays

    // A reading on screen: its other readings, and closing its banner.
    search::QuestionReading r;
    r.capability = {"doubling_time", "Doubling time", "", "", std::string(app::kModelId), 1.0f};
    r.alternatives = {
        {"gompertz_growth", "Gompertz growth", "", "", std::string(app::kModelId), 0.0f}};
    s.reading = r;
    // Marks gompertz_growth as the reading now open. The banner's other readings are the reading's
    // capability and its alternatives without the open one, which here leaves doubling_time alone
    // as number 1, and number 2 is refused.
    s.reading_opened = std::make_pair(std::string(app::kModelId), std::string("gompertz_growth"));
    ASSERT_TRUE(run(s, h, k::CloseReading{}).ok());  // the notice goes first
    EXPECT_FALSE(s.closest);
    EXPECT_EQ(error_of(run(s, h, k::OpenReading{action::ByNumber{2}})),
              "other readings: there is no number 2: 1 on screen");
    ASSERT_TRUE(run(s, h, k::OpenReading{action::ByNumber{1}}).ok());
    EXPECT_EQ(cap_of(s).key, "doubling_time");
    ASSERT_TRUE(run(s, h, k::CloseReading{}).ok());
    // Closing the banner empties the capability half of the pair, after which a second
    // CloseReading finds no banner.
    EXPECT_EQ(s.reading_opened->second, "");
    EXPECT_EQ(error_of(run(s, h, k::CloseReading{})), "no question's banner is on screen");

    ASSERT_TRUE(run(s, h, k::Home{}).ok());
    EXPECT_TRUE(std::holds_alternative<app::Home>(s.view));
}

// Search and Choose go through the capability search: without it nothing is
// found, and Choose says to search first.
TEST(RunAction, SearchAndChoose) {
    HeadlessGui h;
    app::AppState s;
    // A selection left from an earlier list, set so that the check for 0 shows that a search
    // resets it even when it finds nothing.
    s.search_selected = 4;
    auto r = run(s, h, k::Search{"energy"});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(json::write(r.value()), "{\"results\":0}");
    EXPECT_EQ(s.search_text, "energy");
    EXPECT_EQ(s.search_selected, 0u);
    EXPECT_EQ(error_of(run(s, h, k::Choose{1})), "there are no search results (search first)");
    // The message for a number past the end is checked directly, since no results can be produced
    // here to choose from.
    EXPECT_EQ(automation::search_results_error(3, 4), "there are 3 search results, not 4");
}

// The run-only steps are no actions: run_action cannot be handed one, so
// the reducer has no case for them.
TEST(RunAction, RunOnlyStepsAreNoActions) {
    // Checked at compile time: if one of these steps became convertible to an action kind, the
    // test would no longer build.
    static_assert(!std::is_constructible_v<action::Kind, step::kind::Wait>);
    static_assert(!std::is_constructible_v<action::Kind, step::kind::WaitIdle>);
    static_assert(!std::is_constructible_v<action::Kind, step::kind::Screenshot>);
    static_assert(!std::is_constructible_v<action::Kind, step::kind::Quit>);
    static_assert(!std::is_constructible_v<action::Kind, step::kind::Do>);
    static_assert(!std::is_constructible_v<action::Kind, step::kind::RecordStop>);
    static_assert(!std::is_constructible_v<action::Kind, step::RunOnly>);
    // For a run-only step action_of gives a null pointer, which callers have to test before using
    // it.
    EXPECT_EQ(step::action_of(step::make(step::kind::Quit{}).kind), nullptr);
}

// Checks the lookups behind the actions directly, without a gui or an application state.
TEST(ActionTargets, ModelsAndCapabilities) {
    for (const char* words :
         {"Differential Equations", " differential-equations ", "DIFFERENTIAL EQUATIONS"}) {
        SCOPED_TRACE(words);
        EXPECT_EQ(automation::find_model(words).value(), "differential_equations");
    }
    EXPECT_EQ(automation::find_capability("differential_equations", "Doubling Time").value(),
              "doubling_time");
    EXPECT_EQ(automation::find_capability("differential_equations",
                                          "doubling time or HALF-LIFE from a rate constant")
                  .value(),
              "doubling_time");
    EXPECT_EQ(automation::find_capability("no_model", "x").error(), "this model has no index");
    // Outer blanks are dropped, letters become lower case, and each inner blank or hyphen turns
    // into one underscore, so the two blanks before C give two underscores.
    EXPECT_EQ(automation::normalize_words("  A-b  C "), "a_b__c");
    std::vector<std::string> titles = {"One", "Two"};
    // A title of blanks only picks the first item instead of failing.
    EXPECT_EQ(automation::pick_on_screen(action::ByTitle{"   "}, titles).value(), 0u);
    // The arguments are the direction, the count and the current index. A single figure steps
    // forward to itself, and stepping back from 0 among three gives 2.
    EXPECT_EQ(automation::step_figure_index(true, 1, 0), 0u);
    EXPECT_EQ(automation::step_figure_index(false, 3, 0), 2u);
    std::vector<std::string> choices = {"true", "false"};
    EXPECT_EQ(automation::find_choice(choices, "FALSE"), 1u);
    // Case is ignored for ASCII letters only, so the two umlauts count as different choices.
    EXPECT_FALSE(automation::find_choice({"ä"}, "Ä"));
}

}  // namespace VN_FILE_ID
}  // namespace
