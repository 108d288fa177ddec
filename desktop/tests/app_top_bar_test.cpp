// The top bar: breadcrumb width and trail, the theme button's text, and the
// regions of its buttons.
#include "ui/app_top_bar.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "gui_harness.h"
#include "state/app_actions.h"

namespace {
namespace VN_FILE_ID {

using harness::HeadlessGui;

TEST(TopBar, BreadcrumbKeepsSixtyPoints) {
    EXPECT_EQ(app::breadcrumb_width(500.0f), 290.0f);
    EXPECT_EQ(app::breadcrumb_width(100.0f), 60.0f);
    EXPECT_EQ(app::theme_button_text(true), "\xE2\x98\x80  Light");
    EXPECT_EQ(app::theme_button_text(false), "\xE2\x98\xBE  Dark");
}

TEST(TopBar, TrailAndButtons) {
    HeadlessGui h;
    app::AppState s;
    h.frame(s);
    EXPECT_TRUE(app::breadcrumb_trail(s).empty());
    for (const char* region : {"nav_button", "home_button", "theme_button", "about_button"})
        EXPECT_TRUE(s.screen_record.regions.count(region)) << region;
    app::open_capability(s, h.effects, app::kModelId, "doubling_time", false);
    const auto trail = app::breadcrumb_trail(s);
    ASSERT_EQ(trail.size(), 1u);
    EXPECT_EQ(trail[0], app::open_capability_of(s)->title);
}

// In a narrow window the model's name and the trail end before the buttons on
// the right: nothing is drawn in the gap left of the theme button (the name
// was once drawn across it and under the button at 320 points).
TEST(TopBar, NothingRunsIntoTheButtons) {
    for (const float width : {320.0f, 400.0f, 560.0f, 900.0f, 1320.0f}) {
        for (const bool open : {false, true}) {
            SCOPED_TRACE(std::to_string(width) + (open ? " with a capability" : " home"));
            HeadlessGui h(width, 600.0f);
            app::AppState s;
            if (open)
                app::open_capability(s, h.effects, app::kModelId, "heat_equation_series", false);
            h.frame(s);
            h.frame(s);
            ASSERT_TRUE(s.screen_record.regions.count("theme_button"));
            const app::Rect theme = s.screen_record.regions.at("theme_button");
            const ImGuiWindow* bar = ImGui::FindWindowByName("##top_bar");
            ASSERT_NE(bar, nullptr);
            int in_gap = 0;
            for (const ImDrawVert& v : bar->DrawList->VtxBuffer)
                if (v.pos.x > theme.x0 - 7.0f && v.pos.x < theme.x0 - 1.5f && v.pos.y > theme.y0 &&
                    v.pos.y < theme.y1)
                    ++in_gap;
            EXPECT_EQ(in_gap, 0);
        }
    }
}

}  // namespace VN_FILE_ID
}  // namespace
