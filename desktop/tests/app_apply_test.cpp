// The reducer without a window: actions change the state and list the work
// they need; nothing starts until the list is carried out.
#include "state/app_apply.h"

#include <gtest/gtest.h>

#include "state/app_actions.h"
#include "state/app_targets.h"

namespace {
namespace VN_FILE_ID {

using namespace std::chrono_literals;
namespace k = action::kind;

const app::Clock::time_point kStart{std::chrono::hours(100)};

app::Reply act(app::AppState& s, app::Effects& fx, action::Kind kind) {
    return app::apply(s, action::make(std::move(kind)), fx);
}

template <class T>
std::vector<const T*> effects_of(const app::Effects& fx) {
    std::vector<const T*> out;
    for (const app::Effect& e : fx.list)
        if (const T* t = std::get_if<T>(&e)) out.push_back(t);
    return out;
}

// Open, edit, wait: the computation is asked for once, kEditPause after the
// last edit, with the form as it then stands.
TEST(Reducer, EditThenComputeWithoutAWindow) {
    app::AppState s;
    app::Effects fx;
    s.now = kStart;
    ASSERT_TRUE(act(s, fx, k::Open{"differential_equations", "doubling_time"}).ok());
    ASSERT_EQ(fx.list.size(), 1u);
    EXPECT_EQ(std::get<app::ComputeJob>(fx.list[0]).request, 1u);
    EXPECT_TRUE(app::open_capability_of(s)->computing);
    fx.list.clear();

    s.now = kStart + 1s;
    ASSERT_TRUE(act(s, fx, k::Set{"k", "0.5", {}}).ok());
    EXPECT_EQ(s.compute_due, s.now);
    EXPECT_TRUE(app::open_capability_of(s)->edited);
    EXPECT_TRUE(fx.list.empty());

    struct Case {
        std::chrono::milliseconds since_edit;
        std::optional<std::chrono::milliseconds> repaint_in;  // none: computes
    };
    const Case cases[] = {{0ms, 350ms}, {100ms, 250ms}, {349ms, 1ms}, {350ms, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since_edit.count());
        s.now = kStart + 1s + c.since_edit;
        app::compute_when_due(s, fx);
        ASSERT_EQ(fx.list.size(), 1u);
        if (c.repaint_in) {
            EXPECT_EQ(std::get<app::RepaintAfter>(fx.list[0]).delay, *c.repaint_in);
        } else {
            const app::ComputeJob& job = std::get<app::ComputeJob>(fx.list[0]);
            EXPECT_EQ(job.request, 2u);
            EXPECT_EQ(job.form.inputs[0].value, "0.5");
        }
        fx.list.clear();
    }
    EXPECT_FALSE(s.compute_due);
    app::compute_when_due(s, fx);  // nothing pending
    EXPECT_TRUE(fx.list.empty());
    EXPECT_EQ(app::running_workers(), 0);
}

// What only the window can do comes back as effects; the reducer reads the
// window's width from the state.
TEST(Reducer, WindowRequestsAreEffects) {
    app::AppState s;
    app::Effects fx;
    ASSERT_TRUE(act(s, fx, k::Theme{action::ThemeChoice::Dark}).ok());
    EXPECT_TRUE(s.dark);
    ASSERT_TRUE(act(s, fx, k::Resize{1600.0f, 1000.0f}).ok());
    EXPECT_EQ(effects_of<app::RestyleTheme>(fx).size(), 1u);
    ASSERT_EQ(effects_of<app::ResizeWindow>(fx).size(), 1u);
    EXPECT_EQ(effects_of<app::ResizeWindow>(fx)[0]->width, 1600.0f);

    for (float width : {899.0f, 900.0f}) {
        s.nav_shown = app::NavShown::ByWidth;
        s.screen_width = width;
        ASSERT_TRUE(act(s, fx, k::Nav{action::ShowHide::Toggle}).ok());
        EXPECT_EQ(s.nav_shown, width < 900.0f ? app::NavShown::Shown : app::NavShown::Hidden);
    }

    app::open_capability(s, fx, app::kModelId, "doubling_time", false);
    compute::ComputeResult r;
    r.solved = true;
    r.rows = {{"t", "time", "9.9", "9.90210257942", "s"}};
    app::open_capability_of(s)->result = r;
    ASSERT_TRUE(act(s, fx, k::CopyAnswer{}).ok());
    ASSERT_EQ(effects_of<app::CopyText>(fx).size(), 1u);
    EXPECT_EQ(effects_of<app::CopyText>(fx)[0]->text, "9.90210257942 s");
}

// A failing action changes nothing and asks for nothing.
TEST(Reducer, FailureAsksForNothing) {
    app::AppState s;
    app::Effects fx;
    app::open_capability(s, fx, app::kModelId, "doubling_time", false);
    const struct {
        action::Kind kind;
        const char* message;
    } cases[] = {
        {k::Set{"nope", "1", {}}, "the open capability has no input \"nope\""},
        {k::Find{"k"},
         "this capability is a procedure: its outputs are fixed (find is for a "
         "formula)"},
        {k::Ask{"  "}, "give a question"},
        {k::Open{"circuits", std::nullopt}, "no model \"circuits\" in this app"},
        {k::Close{}, "nothing to close (no enlarged figure, no About box)"},
    };
    for (const auto& c : cases) {
        auto done = app::apply(s, action::make(c.kind), fx);
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error(), c.message);
    }
    EXPECT_TRUE(fx.list.empty());
    EXPECT_FALSE(s.compute_due);
    EXPECT_FALSE(app::open_capability_of(s)->edited);
    EXPECT_EQ(s.ask_request, 0u);
}

// A set names its input by the symbol as typed; another letter case finds an
// input only when no other symbol reads the same without case. The real
// capabilities with two symbols that differ only in case, and one each way.
TEST(Reducer, SetTakesTheSymbolAsTypedBeforeAnotherCase) {
    struct Case {
        const char* key;
        const char* input;
        const char* changed;  // the symbol whose value becomes "77"; empty: refused
    };
    const Case cases[] = {
        {"half_life_decay", "t", "t"},
        {"half_life_decay", "T", "T"},
        {"half_life_decay", "n0", "N0"},
        {"newton_cooling_constant", "t1", "t1"},
        {"newton_cooling_constant", "T1", "T1"},
        {"newton_cooling_constant", "ta", "Ta"},
        {"newton_cooling_constant", "t0", "T0"},
        {"radiometric_age", "t", "T"},  // the only symbol that reads "t"
        {"newton_cooling_temperature", "K", "k"},
        {"newton_cooling_temperature", "T1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.input);
        app::AppState s;
        app::Effects fx;
        app::open_capability(s, fx, app::kModelId, c.key, false);
        const std::vector<data::InputField> before = app::open_capability_of(s)->form.inputs;
        auto done = act(s, fx, k::Set{c.input, "77", {}});
        EXPECT_EQ(done.ok(), *c.changed != '\0');
        const std::vector<data::InputField>& after = app::open_capability_of(s)->form.inputs;
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].value, after[i].symbol == c.changed ? "77" : before[i].value)
                << after[i].symbol;
    }
}

// Two symbols that read the same without case leave a third spelling
// unnamed; the input solved for is passed over under either spelling, and
// find follows the same rule.
TEST(Reducer, CaseBlindNamesThatFitTwoInputsOrTheTarget) {
    app::AppState s;
    app::Effects fx;
    app::open_capability(s, fx, app::kModelId, "half_life_decay", false);
    app::OpenCapability& cap = *app::open_capability_of(s);
    auto value_of = [&](std::string_view symbol) {
        for (const data::InputField& f : cap.form.inputs)
            if (f.symbol == symbol) return f.value;
        return std::string("(none)");
    };
    for (const char* twin : {"ab", "AB"}) {
        data::InputField f = cap.form.inputs[0];
        f.symbol = twin;
        f.value = "0";
        cap.form.inputs.push_back(f);
    }
    ASSERT_TRUE(act(s, fx, k::Set{"AB", "5", {}}).ok());
    ASSERT_TRUE(act(s, fx, k::Set{"ab", "6", {}}).ok());
    EXPECT_EQ(value_of("AB"), "5");
    EXPECT_EQ(value_of("ab"), "6");
    auto neither = act(s, fx, k::Set{"Ab", "7", {}});
    ASSERT_FALSE(neither.ok());
    EXPECT_EQ(neither.error(), "the open capability has no input \"Ab\"");

    cap.form.target = "t";
    auto target = act(s, fx, k::Set{"t", "1", {}});
    ASSERT_FALSE(target.ok());
    EXPECT_EQ(target.error(), "the open capability has no input \"t\"");
    ASSERT_TRUE(act(s, fx, k::Set{"T", "4", {}}).ok());
    EXPECT_EQ(value_of("T"), "4");
    EXPECT_EQ(value_of("t"), "9");

    cap.form.is_formula = true;
    ASSERT_TRUE(act(s, fx, k::Find{"T"}).ok());
    EXPECT_EQ(cap.form.target, "T");
    ASSERT_TRUE(act(s, fx, k::Find{"t"}).ok());
    EXPECT_EQ(cap.form.target, "t");
    EXPECT_FALSE(act(s, fx, k::Find{"aB"}).ok());
}

// Back shows the pages left, the last first, as the student left them: the
// inputs typed, the tab chosen, the scroll areas where they stood (the
// navigation's aside); a capability is computed again. Going home from home
// keeps no page, and the oldest pages go beyond the limit.
TEST(Reducer, BackShowsThePagesLeftAsTheyWere) {
    app::AppState s;
    app::Effects fx;
    ASSERT_TRUE(act(s, fx, k::Home{}).ok());
    EXPECT_TRUE(s.back_pages.empty());
    ASSERT_TRUE(act(s, fx, k::Open{"differential_equations", "doubling_time"}).ok());
    ASSERT_TRUE(act(s, fx, k::Set{"k", "0.5", {}}).ok());
    ASSERT_TRUE(act(s, fx, k::Tab{action::TabPart::Explanation}).ok());
    // What the last frame drew of the page.
    s.last_screen_record.scroll_offsets = {{"content", 120.0f}, {"navigation", 30.0f}};
    s.last_screen_record.scroll_areas = {"content", "navigation"};
    ASSERT_TRUE(act(s, fx, k::Open{"differential_equations", "gompertz_growth"}).ok());
    ASSERT_TRUE(s.place_scroll);
    EXPECT_TRUE(s.place_scroll->offsets.empty());  // the new page from its top
    ASSERT_EQ(s.back_pages.size(), 2u);
    fx.list.clear();

    ASSERT_TRUE(act(s, fx, k::Back{}).ok());
    const app::OpenCapability* cap = app::open_capability_of(s);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->key, "doubling_time");
    const auto k_input = app::find_input(cap->form.inputs, "k");
    ASSERT_TRUE(k_input);
    EXPECT_EQ(cap->form.inputs[*k_input].value, "0.5");
    EXPECT_TRUE(cap->edited);
    EXPECT_EQ(cap->narrow_tab, app::NarrowTab::Explanation);
    ASSERT_TRUE(s.place_scroll);
    EXPECT_EQ(s.place_scroll->offsets, (app::ScrollOffsets{{"content", 120.0f}}));
    EXPECT_TRUE(cap->computing);
    EXPECT_EQ(effects_of<app::ComputeJob>(fx).size(), 1u);

    ASSERT_TRUE(act(s, fx, k::Back{}).ok());
    EXPECT_TRUE(std::holds_alternative<app::Home>(s.view));
    EXPECT_FALSE(act(s, fx, k::Back{}).ok());

    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(
            act(s, fx,
                k::Open{"differential_equations", i % 2 ? "doubling_time" : "gompertz_growth"})
                .ok());
    EXPECT_EQ(s.back_pages.size(), app::kBackPages);
}

}  // namespace VN_FILE_ID
}  // namespace
