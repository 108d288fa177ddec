// The navigation panel: highlight movement, when results replace the tree,
// the overview row, NavEntry visibility, and the entries a frame records.
#include "ui/app_navigation.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "gui_harness.h"
#include "pack_counts.h"
#include "ui/app_screens.h"

namespace {
namespace VN_FILE_ID {

using harness::HeadlessGui;

// Each case gives the highlighted index, the result count and the keys pressed in one frame. With
// both keys, 1 goes to 2 and back to 1. The counts are unsigned, so with no results a last index
// of results - 1 would wrap; that case must stay at 0.
TEST(Navigation, HighlightMovesWithinTheResults) {
    struct Case {
        std::size_t selected, results;
        bool down, up;
        std::size_t want;
    };
    constexpr Case kCases[] = {
        {0, 3, true, false, 1}, {2, 3, true, false, 2},  // Down stops at the last
        {1, 3, false, true, 0}, {0, 3, false, true, 0},  // Up stops at the first
        {0, 0, true, false, 0}, {1, 3, true, true, 1},   // both: down then up
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.selected);
        EXPECT_EQ(app::move_highlight(c.selected, c.results, c.down, c.up), c.want);
    }
}

// A query of spaces and tabs counts as empty, while one with spaces around a letter still shows
// results.
TEST(Navigation, SpacesOnlyShowTheTree) {
    EXPECT_FALSE(app::shows_results(""));
    EXPECT_FALSE(app::shows_results("   \t"));
    EXPECT_TRUE(app::shows_results(" x "));
    EXPECT_EQ(app::overview_text(77), "Overview \xC2\xB7 77 capabilities");
}

TEST(Navigation, TouchingTheClipCountsAsVisible) {
    app::ScreenRecord s;
    const app::Rect clip{0, 0, 100, 100};
    // The clip ends at y = 100. An entry whose top is exactly 100 still counts as visible, and one
    // starting at 101 does not.
    app::record_nav_entry(s, "capability", "a", "m/a", std::nullopt, true, {0, 100, 50, 120}, clip);
    app::record_nav_entry(s, "topic", "t", std::nullopt, false, false, {0, 101, 50, 120}, clip);
    ASSERT_EQ(s.nav_entries.size(), 2u);
    EXPECT_TRUE(s.nav_entries[0].visible);
    EXPECT_TRUE(s.nav_entries[0].selected);
    EXPECT_FALSE(s.nav_entries[1].visible);
    // The optional tells a collapsed entry, which holds false, from one recorded with nullopt.
    EXPECT_EQ(s.nav_entries[1].expanded, std::optional<bool>(false));
}

TEST(Navigation, FrameRecordsTheTreeAndTheSearchBox) {
    HeadlessGui h;
    app::AppState s;
    h.frame(s);
    h.frame(s);
    ASSERT_FALSE(s.screen_record.nav_entries.empty());
    const app::NavEntry& overview = s.screen_record.nav_entries.front();
    EXPECT_EQ(overview.kind, "overview");
    EXPECT_EQ(overview.text,
              "Overview \xC2\xB7 " + std::to_string(pack_counts::capabilities()) + " capabilities");
    EXPECT_EQ(overview.open, std::optional<std::string>("differential_equations"));
    std::size_t topics = 0;
    // Each comparison adds 0 or 1. Entries are counted whatever their visible flag says, so the
    // total must match the pack's topic count even when some are out of view.
    for (const app::NavEntry& e : s.screen_record.nav_entries) topics += e.kind == "topic";
    EXPECT_EQ(topics, pack_counts::topics());
    EXPECT_TRUE(s.screen_record.regions.count("search_box"));
    EXPECT_TRUE(s.screen_record.scroll_offsets.count("navigation"));
}

// Keyboard path: Ctrl+K, arrows move the highlight, Enter opens the
// highlighted result, Escape clears the search.
TEST(Navigation, KeysChooseAndClear) {
    HeadlessGui h;
    app::AppState s;
    s.search_text = "newton cooling";
    // The result list must exist before the arrow keys have anything to move through, and the
    // assertions guard the later reads of search_results.
    ASSERT_TRUE(h.frames_until(s, [&] { return s.search_results.has_value(); }));
    ASSERT_GT(s.search_results->results.size(), 1u);
    // Recognises the search box by exclusion: some item is active and it is not the ask box's text
    // field.
    auto search_active = [] {
        ImGuiID id = ImGui::GetActiveID();
        return id != 0 && id != app::ask_box_text_id(app::ask_box_identity());
    };
    h.frame(s, {SDL_SCANCODE_K}, true);
    ASSERT_TRUE(h.frames_until(s, search_active));
    h.frame(s, {SDL_SCANCODE_DOWN});
    EXPECT_EQ(s.search_selected, 1u);
    h.frame(s, {SDL_SCANCODE_UP});
    // The second Up starts from index 0 and checks that the highlight stays there instead of
    // wrapping.
    h.frame(s, {SDL_SCANCODE_UP});
    EXPECT_EQ(s.search_selected, 0u);
    // The key is copied before Enter, so the comparison below does not depend on what
    // search_results holds after the capability opens.
    const std::string first = s.search_results->results[0].key;
    h.frame(s, {SDL_SCANCODE_RETURN});
    h.frame(s);
    ASSERT_NE(app::open_capability_of(s), nullptr);
    EXPECT_EQ(app::open_capability_of(s)->key, first);

    // The box is focused again first, so that Escape arrives while it is active; the search text
    // must then be empty.
    h.frame(s, {SDL_SCANCODE_K}, true);
    ASSERT_TRUE(h.frames_until(s, search_active));
    h.frame(s, {SDL_SCANCODE_ESCAPE});
    h.frame(s);
    EXPECT_EQ(s.search_text, "");
}

}  // namespace VN_FILE_ID
}  // namespace
