// The top bar: breadcrumb width and trail, the theme button's text, and the
// regions of its buttons.
#include "ui/app_top_bar.h"

#include <gtest/gtest.h>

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

}  // namespace VN_FILE_ID
}  // namespace
