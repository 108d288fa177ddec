// The reducer without a window: actions change the state and list the work
// they need; nothing starts until the list is carried out.
#include "state/app_apply.h"

#include <gtest/gtest.h>

#include "state/app_actions.h"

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
        s.nav_shown = 2;
        s.screen_width = width;
        ASSERT_TRUE(act(s, fx, k::Nav{action::ShowHide::Toggle}).ok());
        EXPECT_EQ(s.nav_shown, width < 900.0f ? 1u : 0u);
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

}  // namespace VN_FILE_ID
}  // namespace
