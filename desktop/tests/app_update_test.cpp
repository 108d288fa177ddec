// The per-frame update without a window: the edit pause with a clock the
// test moves, the shortcuts, the Ask box keys, the overlays' keys, the
// panels' regions and the actions queued during a frame.
#include "app/app_update.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "automation/snapshot.h"
#include "bridge/search.h"
#include "gui_harness.h"
#include "state/app_actions.h"
#include "state/app_results.h"
#include "ui/app_screens.h"

namespace {
namespace VN_FILE_ID {

using harness::HeadlessGui;
using namespace std::chrono_literals;

void queue(app::AppState& s, action::Kind k) {
    s.queued_actions.push_back(action::Action{std::move(k)});
}

// A capability opened without computing, so that the test decides when.
app::AppState opened(HeadlessGui& h, std::string_view key = "doubling_time") {
    app::AppState s;
    app::open_capability(s, h.effects, app::kModelId, key, false);
    EXPECT_NE(app::open_capability_of(s), nullptr);
    return s;
}

// Three edits 100 ms apart start exactly one computation, 350 ms after the
// last; until then each frame asks for a repaint when the pause ends.
TEST(AppUpdate, EditPauseStartsOneComputationPerBurst) {
    HeadlessGui h;
    app::AppState s = opened(h);
    const auto start = h.now;
    for (int i = 0; i < 3; ++i) {
        h.now = start + i * 100ms;
        queue(s, action::kind::Set{"k", i == 2 ? "0.5" : "0." + std::to_string(i + 2), {}});
        h.frame(s);
        EXPECT_EQ(s.compute_due, h.now);
    }
    struct Case {
        std::chrono::milliseconds at;  // since the first edit
        std::uint64_t requests;
        std::optional<std::chrono::milliseconds> repaint_in;
    };
    const Case cases[] = {
        {250ms, 0, 300ms},
        {540ms, 0, 10ms},
        {550ms, 1, std::nullopt},
        {900ms, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.count());
        h.delays.clear();
        h.now = start + c.at;
        h.frame(s);
        EXPECT_EQ(s.compute_request, c.requests);
        if (c.repaint_in) {
            ASSERT_EQ(h.delays.size(), 1u);
            EXPECT_EQ(h.delays[0], *c.repaint_in);
        } else {
            EXPECT_TRUE(h.delays.empty());
        }
    }
    EXPECT_FALSE(s.compute_due);
    ASSERT_TRUE(h.frames_until(s, [&] { return app::open_capability_of(s)->result.has_value(); }));
    const app::OpenCapability& cap = *app::open_capability_of(s);
    EXPECT_FALSE(cap.computing);
    EXPECT_EQ(cap.result->outcome, engine::Outcome::Solved);
    // ln 2 / 0.5, the last edit's value.
    ASSERT_FALSE(cap.result->rows.empty());
    EXPECT_EQ(cap.result->rows[0].shown.substr(0, 5), "1.386");
}

// An edit stamped in the future (the clock went back) waits the full pause.
TEST(AppUpdate, ClockGoingBackWaitsTheFullPause) {
    HeadlessGui h;
    app::AppState s = opened(h);
    s.compute_due = h.now + 5s;
    h.frame(s);
    EXPECT_EQ(s.compute_request, 0u);
    ASSERT_EQ(h.delays.size(), 1u);
    EXPECT_EQ(h.delays[0], app::kEditPause);
}

TEST(AppUpdate, ComputeShortcuts) {
    struct Case {
        const char* name;
        bool capability;
        bool ctrl;
        bool enlarged;
        std::uint64_t requests;
    };
    const Case cases[] = {
        {"Ctrl+Enter at home", false, true, false, 0},
        {"Enter at home", false, false, false, 0},
        {"Ctrl+Enter on a capability", true, true, false, 1},
        {"Enter with no focused widget", true, false, false, 1},
        {"Ctrl+Enter over an enlarged figure", true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessGui h;
        app::AppState s = c.capability ? opened(h) : app::AppState();
        h.frame(s);
        if (c.enlarged) {
            app::Computed m;
            m.figures.resize(1);
            m.request = s.compute_request;
            h.apply_result(s, std::move(m));
            s.enlarged_figure = 0;
        }
        // The Compute action runs at the end of the very frame of the key.
        h.frame(s, {SDL_SCANCODE_RETURN}, c.ctrl);
        EXPECT_EQ(s.compute_request, c.requests);
    }
}

TEST(AppUpdate, FocusShortcutsNeedCtrl) {
    HeadlessGui h;
    app::AppState s;
    h.frame(s, {SDL_SCANCODE_K});
    EXPECT_FALSE(s.focus_search);
    ImGui::ClearActiveID();
    h.frame(s, {SDL_SCANCODE_K}, true);
    // The search box takes the request in the same frame: a text edit other
    // than the Ask box becomes active.
    EXPECT_FALSE(s.focus_search);
    EXPECT_TRUE(h.frames_until(s, [] {
        ImGuiID id = ImGui::GetActiveID();
        return id != 0 && id != app::ask_box_text_id(app::ask_box_identity()) &&
               ImGui::GetInputTextState(id) != nullptr;
    }));
    s.focus_ask = false;
    h.frame(s, {SDL_SCANCODE_L}, true);
    // The Ask panel takes the request in the same frame.
    EXPECT_FALSE(s.focus_ask);
    EXPECT_TRUE(h.frames_until(
        s, [] { return ImGui::GetActiveID() == app::ask_box_text_id(app::ask_box_identity()); }));
}

// Where the window hides the navigation, Ctrl+K shows it at once (no slide)
// with the search box taking the keys, even from the Ask box; once the
// search has opened a capability, or was cleared, the navigation hides again.
TEST(AppUpdate, CtrlKShowsTheSearchInANarrowWindow) {
    for (bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "a result chosen" : "the search cleared");
        HeadlessGui h(800.0f, 600.0f);
        app::AppState s;
        h.frame(s);
        EXPECT_EQ(s.screen_record.regions.count("navigation"), 0u);
        s.focus_ask = true;
        ASSERT_TRUE(h.frames_until(s, [] {
            return ImGui::GetActiveID() == app::ask_box_text_id(app::ask_box_identity());
        }));
        h.frame(s, {SDL_SCANCODE_K}, true);
        EXPECT_EQ(s.nav_shown, app::NavShown::Shown);
        EXPECT_TRUE(s.screen_record.regions.count("search_box"));  // in the same frame
        EXPECT_TRUE(h.frames_until(s, [] {
            ImGuiID id = ImGui::GetActiveID();
            return id != 0 && id != app::ask_box_text_id(app::ask_box_identity()) &&
                   ImGui::GetInputTextState(id) != nullptr;
        }));
        const action::Kind done =
            choose ? action::Kind(action::kind::Choose{1}) : action::Kind(action::kind::Search{""});
        // The text as the search box would hold it once typed, and its
        // results once the search index is built (a Choose refuses to wait).
        search::start_warm_up();
        ImGui::ClearActiveID();
        s.search_text = "logistic";
        if (choose) {
            ASSERT_TRUE(h.frames_until(s, [] { return search::index_ready(); }));
        }
        s.queued_actions.push_back(action::Action{done});
        h.frame(s);
        EXPECT_EQ(s.nav_shown, app::NavShown::ByWidth);
        h.frame(s);
        EXPECT_EQ(s.screen_record.regions.count("navigation"), 0u);
    }
    // Where the navigation is shown anyway, Ctrl+K leaves its mode alone.
    HeadlessGui h(1320.0f, 860.0f);
    app::AppState s;
    h.frame(s, {SDL_SCANCODE_K}, true);
    EXPECT_EQ(s.nav_shown, app::NavShown::ByWidth);
    s.queued_actions.push_back(action::Action{action::kind::Search{""}});
    h.frame(s);
    EXPECT_EQ(s.nav_shown, app::NavShown::ByWidth);
}

// Alt+Left goes back whatever has the keys: the Ask box (which keeps them),
// a value field (which lets them go, and whose caret the key never moves),
// nothing; not without Alt, nor under an overlay.
TEST(AppUpdate, AltLeftGoesBackFromAnyField) {
    HeadlessGui h;
    const auto alt_left = [&](app::AppState& s) {
        ImGui::GetIO().KeyAlt = true;
        h.frame(s, {SDL_SCANCODE_LEFT});
        ImGui::GetIO().KeyAlt = false;
    };
    const auto key_of = [](const app::AppState& s) {
        const app::OpenCapability* cap = app::open_capability_of(s);
        return cap ? cap->key : std::string();
    };
    const auto ask_focused = [] {
        return ImGui::GetActiveID() == app::ask_box_text_id(app::ask_box_identity());
    };
    const auto field_focused = [] {
        const ImGuiID id = ImGui::GetActiveID();
        return id != 0 && id != app::ask_box_text_id(app::ask_box_identity()) &&
               ImGui::GetInputTextState(id) != nullptr;
    };
    struct Case {
        const char* what;
        bool ask, field, alt, overlay;
        bool back;
    };
    const Case kCases[] = {
        {"the Ask box has the keys", true, false, true, false, true},
        {"a value field has the keys", false, true, true, false, true},
        {"nothing has the keys", false, false, true, false, true},
        {"Left alone", true, false, false, false, false},
        {"under the enlarged figure", false, false, true, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        app::AppState s = opened(h, "doubling_time");
        app::open_capability(s, h.effects, app::kModelId, "radiometric_age", false);
        ASSERT_EQ(key_of(s), "radiometric_age");
        h.frame(s);
        ImGui::ClearActiveID();
        if (c.ask) {
            s.focus_ask = true;
            ASSERT_TRUE(h.frames_until(s, ask_focused));
        }
        if (c.field) {
            s.pending_input_focus = app::open_capability_of(s)->form.inputs.front().symbol;
            ASSERT_TRUE(h.frames_until(s, field_focused));
        }
        if (c.overlay) s.enlarged_figure = 0;
        if (c.alt) {
            alt_left(s);
        } else {
            h.frame(s, {SDL_SCANCODE_LEFT});
        }
        EXPECT_EQ(key_of(s), c.back ? "doubling_time" : "radiometric_age");
        if (!c.back) continue;
        // The Ask box keeps the keys; a field of the page left lets them go.
        EXPECT_EQ(ask_focused(), c.ask);
        EXPECT_FALSE(field_focused());
    }
}

// The Ask box's keys: Enter sends the question (not a computation), Shift+
// Enter does not, Up and Down walk the history, a blank question is not sent.
TEST(AppUpdate, AskBoxKeys) {
    HeadlessGui h;
    app::AppState s = opened(h);
    s.ask_history = {"first", "second"};
    s.focus_ask = true;
    auto ask_focused = [] {
        return ImGui::GetActiveID() == app::ask_box_text_id(app::ask_box_identity());
    };
    // Text put into the box as if typed: an active text edit keeps its own
    // copy, so the box lets go and takes the focus again.
    auto type = [&](const char* text) {
        ImGui::ClearActiveID();
        s.ask_text = text;
        s.focus_ask = true;
    };
    ASSERT_TRUE(h.frames_until(s, ask_focused));

    h.frame(s, {SDL_SCANCODE_UP});
    EXPECT_EQ(s.ask_text, "second");
    EXPECT_EQ(s.history_cursor, 1u);
    ASSERT_TRUE(h.frames_until(s, ask_focused));
    h.frame(s, {SDL_SCANCODE_UP});
    EXPECT_EQ(s.ask_text, "first");
    ASSERT_TRUE(h.frames_until(s, ask_focused));
    h.frame(s, {SDL_SCANCODE_UP});
    EXPECT_EQ(s.ask_text, "first");  // stays at the oldest
    ASSERT_TRUE(h.frames_until(s, ask_focused));
    h.frame(s, {SDL_SCANCODE_DOWN});
    EXPECT_EQ(s.ask_text, "second");
    ASSERT_TRUE(h.frames_until(s, ask_focused));
    h.frame(s, {SDL_SCANCODE_DOWN});
    EXPECT_EQ(s.ask_text, "");
    EXPECT_FALSE(s.history_cursor);

    // Typed text that is not from the history is left alone by Up.
    type("typed");
    ASSERT_TRUE(h.frames_until(s, ask_focused));
    h.frame(s, {SDL_SCANCODE_UP});
    EXPECT_EQ(s.ask_text, "typed");

    type("   ");
    ASSERT_TRUE(h.frames_until(s, ask_focused));
    h.frame(s, {SDL_SCANCODE_RETURN});
    EXPECT_FALSE(s.asking);
    EXPECT_EQ(s.ask_request, 0u);

    type("What is the doubling time?");
    ASSERT_TRUE(h.frames_until(s, ask_focused));
    h.frame(s, {SDL_SCANCODE_RETURN}, false, true);  // Shift+Enter is the edit's line break
    EXPECT_EQ(s.ask_request, 0u);
    type("What is the doubling time?");
    ASSERT_TRUE(h.frames_until(s, ask_focused));
    h.frame(s, {SDL_SCANCODE_RETURN});
    EXPECT_EQ(s.ask_request, 1u);
    EXPECT_EQ(s.compute_request, 0u);  // Enter in the Ask box does not compute
    EXPECT_EQ(s.ask_history.back(), "What is the doubling time?");
    EXPECT_EQ(s.ask_text, "");
}

// Two figures with no pixels on the open capability, the first enlarged.
void two_figures(app::AppState& s, HeadlessGui& h) {
    app::Computed m;
    m.request = s.compute_request;
    m.figures.resize(2);
    m.figures[0].title = "Phase line";
    m.figures[1].title = "Solution curve";
    h.apply_result(s, std::move(m));
    s.enlarged_figure = 0;
}

TEST(AppUpdate, EnlargedFigureKeys) {
    HeadlessGui h;
    app::AppState s = opened(h);
    two_figures(s, h);
    // Left and Right together: only PreviousFigure, 0 -> 1 of 2.
    h.frame(s, {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT});
    EXPECT_EQ(s.enlarged_figure, 1u);
    h.frame(s, {SDL_SCANCODE_RIGHT});
    EXPECT_EQ(s.enlarged_figure, 0u);
    EXPECT_TRUE(s.screen_record.regions.count("enlarged"));
    h.frame(s, {SDL_SCANCODE_ESCAPE});
    EXPECT_FALSE(s.enlarged_figure);

    // An index that no longer fits clears itself and draws nothing.
    s.enlarged_figure = 5;
    h.frame(s);
    EXPECT_FALSE(s.enlarged_figure);
    EXPECT_FALSE(s.screen_record.regions.count("enlarged"));
}

TEST(AppUpdate, EscapeClosesTheAboutBox) {
    HeadlessGui h;
    app::AppState s;
    s.about_open = true;
    // The box is fitted to its content: measured, hidden, in the frame it
    // first opens, it has its region from the frame that shows it.
    h.frame(s);
    EXPECT_FALSE(s.screen_record.regions.count("about"));
    h.frame(s);
    EXPECT_TRUE(s.screen_record.regions.count("about"));
    h.frame(s, {SDL_SCANCODE_ESCAPE});
    EXPECT_FALSE(s.about_open);
}

TEST(AppUpdate, NavigationShownByModeAndWidth) {
    struct Case {
        app::NavShown mode;
        float width;
        bool shown;
    };
    using N = app::NavShown;
    const Case cases[] = {{N::ByWidth, 899.0f, false},
                          {N::ByWidth, 900.0f, true},
                          {N::Hidden, 1600.0f, false},
                          {N::Shown, 700.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " at " + std::to_string(c.width));
        EXPECT_EQ(app::navigation_shown(c.mode, c.width), c.shown);
        HeadlessGui h(c.width, 700.0f);
        app::AppState s;
        s.nav_shown = c.mode;
        h.frame(s);
        EXPECT_EQ(s.screen_record.regions.count("navigation"), c.shown ? 1u : 0u);
        EXPECT_TRUE(s.screen_record.regions.count("top_bar"));
        EXPECT_TRUE(s.screen_record.regions.count("content"));
        for (const auto& [name, r] : s.screen_record.regions) {
            SCOPED_TRACE(name);
            EXPECT_GE(r.x0, 0.0f);
            EXPECT_LE(r.x1, c.width);
            EXPECT_LT(r.x0, r.x1);
            EXPECT_LT(r.y0, r.y1);
        }
    }
}

// The record of the frame before is what the automation reads this frame.
TEST(AppUpdate, ScreenRecordsMoveOnEachFrame) {
    HeadlessGui h;
    app::AppState s;
    h.frame(s);
    ASSERT_FALSE(s.screen_record.nav_entries.empty());
    auto drawn = s.screen_record.nav_entries.size();
    h.frame(s);
    EXPECT_EQ(s.last_screen_record.nav_entries.size(), drawn);
    EXPECT_EQ(s.last_screen_record.nav_entries[0].kind, "overview");
}

// A failing action is logged with its text form and the message; the
// actions after it still run, each followed by a repaint request.
TEST(AppUpdate, QueuedActionsRunAtTheEndOfTheFrame) {
    HeadlessGui h;
    app::AppState s;
    queue(s, action::kind::Close{});
    queue(s, action::kind::About{});
    int before = h.repaints();
    h.frame(s);
    EXPECT_TRUE(s.about_open);
    EXPECT_TRUE(s.queued_actions.empty());
    EXPECT_EQ(h.repaints() - before, 2);
    EXPECT_EQ(h.log_lines(), std::vector<std::string>{
                                 "close: nothing to close (no enlarged figure, no About box)"});
}

// The search box: while it holds a query, the panel lists the capabilities
// found for it (never waiting for the search index) and records them as the
// search results; an emptied box drops them.
TEST(AppUpdate, SearchBoxListsTheCapabilitiesFound) {
    HeadlessGui h;
    app::AppState s;
    s.search_text = "doubling time";
    ASSERT_TRUE(h.frames_until(s, [&] { return s.search_results.has_value(); }));
    EXPECT_EQ(s.search_results->text, "doubling time");
    ASSERT_FALSE(s.search_results->results.empty());
    EXPECT_EQ(s.search_results->results.front().key, "doubling_time");
    s.search_text.clear();
    h.frame(s);
    EXPECT_FALSE(s.search_results.has_value());
}

// The home page's first frame already shows the Ask panel at its final
// height: the lowest capability link, the central panel and the Ask box stand
// where they stay, so that a click aimed at the first frame lands there.
TEST(AppUpdate, HomePageFirstFrameIsItsSettledLayout) {
    const ImVec2 sizes[] = {{1320.0f, 860.0f}, {800.0f, 600.0f}};
    for (const ImVec2 size : sizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        HeadlessGui h(size.x, size.y);
        app::AppState s;
        // The lowest capability link of the home page, and the panels.
        auto lowest_link = [&] {
            std::optional<std::pair<std::string, app::Rect>> low;
            for (const auto& [name, r] : s.screen_record.regions)
                if (name.starts_with("capability:") && (!low || r.y1 > low->second.y1))
                    low = {name, r};
            return low;
        };
        h.frame(s);
        const auto first_link = lowest_link();
        ASSERT_TRUE(first_link);
        const std::map<std::string, app::Rect> first = s.screen_record.regions;
        for (int i = 0; i < 10; ++i) h.frame(s);
        const auto settled_link = lowest_link();
        ASSERT_TRUE(settled_link);
        EXPECT_EQ(settled_link->first, first_link->first);
        const std::map<std::string, app::Rect> settled = s.screen_record.regions;
        for (const std::string& name :
             std::vector<std::string>{"ask_box", "ask_button", "content", first_link->first}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(first.count(name));
            ASSERT_TRUE(settled.count(name));
            const app::Rect a = first.at(name), b = settled.at(name);
            EXPECT_NEAR(a.x0, b.x0, 2.0f);
            EXPECT_NEAR(a.y0, b.y0, 2.0f);
            EXPECT_NEAR(a.x1, b.x1, 2.0f);
            EXPECT_NEAR(a.y1, b.y1, 2.0f);
        }
        // The link stays above the Ask box.
        EXPECT_LE(settled_link->second.y1, settled.at("ask_box").y0);
        EXPECT_LE(settled.at("content").y1, settled.at("ask_box").y0);
    }
}

// A view that a frame tells to scroll moves only at the start of the next
// frame: until then the frame on screen is not where the window settles, and
// the window does not count as idle.
TEST(AppUpdate, AViewToldToScrollIsNotIdleUntilItMoved) {
    HeadlessGui h(800.0f, 600.0f);
    app::AppState s = opened(h, "heat_equation_series");
    for (int i = 0; i < 4; ++i) h.frame(s);
    ASSERT_TRUE(s.screen_record.scroll_areas.count("content"));
    const float top = s.screen_record.scroll_offsets["content"];
    queue(s, action::kind::Scroll{"content", action::Points{120.0f}});
    h.frame(s);  // the scroll request is taken at the frame's end
    h.frame(s);  // the view is told to scroll
    EXPECT_TRUE(s.screen_record.scroll_landing);
    EXPECT_EQ(s.screen_record.scroll_offsets["content"], top);
    h.frame(s);                                // it moves
    EXPECT_FALSE(automation::window_idle(s));  // as the frame before it left it
    EXPECT_FALSE(s.screen_record.scroll_landing);
    EXPECT_GT(s.screen_record.scroll_offsets["content"], top);
    h.frame(s);
    EXPECT_TRUE(automation::window_idle(s));
}

}  // namespace VN_FILE_ID
}  // namespace
