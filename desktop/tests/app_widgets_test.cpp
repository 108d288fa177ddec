// The shared drawing helpers: the pure parts (the region rule, scroll
// offsets, the wrapping row, sections on lines, the animation step, upper
// case) and, in a toolkit context without a window, the buttons' sizes and
// the regions recorded while an area clips them.
#include "ui/app_widgets.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "ui/app_colour.h"
#include "ui/app_theme.h"

namespace {
namespace VN_FILE_ID {

using app::Rect;

TEST(Widgets, RegionRuleKeepsOnlyVisibleParts) {
    struct Case {
        Rect rect;
        std::optional<Rect> want;
    };
    const Rect clip{0, 0, 100, 50};
    const Case kCases[] = {
        {{10, 10, 20, 20}, Rect{10, 10, 20, 20}},     // inside
        {{90, 40, 120, 70}, Rect{90, 40, 100, 50}},   // cut at the corner
        {{100, 10, 120, 20}, std::nullopt},           // touching the edge only
        {{10, 60, 20, 70}, std::nullopt},             // scrolled out below
        {{-20, -20, 200, 200}, Rect{0, 0, 100, 50}},  // larger than the area
        {{30, 30, 30, 40}, std::nullopt},             // no width
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rect.x0);
        EXPECT_EQ(app::clip_region(c.rect, clip), c.want);
    }
    app::ScreenRecord screen;
    app::record_region(screen, "ask_box", {10, 10, 20, 20}, clip);
    app::record_region(screen, "ask_box", {30, 10, 40, 20}, clip);  // replaces
    app::record_region(screen, "gone", {10, 60, 20, 70}, clip);
    ASSERT_EQ(screen.regions.size(), 1u);
    EXPECT_EQ(screen.regions["ask_box"], (Rect{30, 10, 40, 20}));
}

TEST(Widgets, ScrollRequestOffsets) {
    EXPECT_EQ(app::scroll_offset_for(action::Points{-50.0f}, 30.0f), 0.0f);
    EXPECT_EQ(app::scroll_offset_for(action::Points{50.0f}, 30.0f), 80.0f);
    EXPECT_EQ(app::scroll_offset_for(action::Top{}, 300.0f), 0.0f);
    EXPECT_EQ(app::scroll_offset_for(action::Bottom{}, 0.0f), 10'000'000.0f);
}

TEST(Widgets, WrappingRowBreaksBeforeAnItemThatPassesTheWidth) {
    app::RowFlow f;
    f.x0 = 10.0f;
    f.y0 = 100.0f;
    f.width = 100.0f;
    f.gap_x = 8.0f;
    f.gap_y = 4.0f;
    EXPECT_EQ(f.place({40, 20}).x, 10.0f);
    ImVec2 b = f.place({50, 28});  // 58 + 50 = 108 ≤ 110: same line
    EXPECT_EQ(b.x, 58.0f);
    EXPECT_EQ(b.y, 100.0f);
    ImVec2 c = f.place({10, 20});  // 116 + 10 > 110: next line, below the tallest
    EXPECT_EQ(c.x, 10.0f);
    EXPECT_EQ(c.y, 132.0f);
    ImVec2 d = f.place({300, 20});  // wider than the row: alone on its line
    EXPECT_EQ(d.x, 10.0f);
    EXPECT_EQ(d.y, 156.0f);
    EXPECT_EQ(f.height(), 76.0f);
}

TEST(Widgets, SectionsWrapAtSpacesAndKeepTheirStyles) {
    // Every character 10 wide in section 0, 20 in section 1.
    auto measure = [](std::size_t s, std::string_view t) {
        return static_cast<float>(t.size()) * (s == 0 ? 10.0f : 20.0f);
    };
    std::vector<app::LabelSection> sections(2);
    sections[0].text = "ab cd";
    sections[1].text = " ef";
    auto one_line = app::layout_sections(sections, 0.0f, measure);
    ASSERT_EQ(one_line.size(), 2u);
    EXPECT_EQ(one_line[1].x, 50.0f);
    EXPECT_EQ(one_line[1].line, 0u);
    auto wrapped = app::layout_sections(sections, 80.0f, measure);
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_EQ(wrapped[0].text, "ab cd");
    EXPECT_EQ(wrapped[1].text, "ef");  // its leading space dropped at the break
    EXPECT_EQ(wrapped[1].line, 1u);
    EXPECT_EQ(wrapped[1].x, 0.0f);
}

// Wrapped text breaks at spaces and line breaks only: numbers, symbols and
// expressions without spaces stay whole; only a word wider than the line is
// cut, where it reaches the edge.
TEST(Widgets, WrappedLinesBreakOnlyBetweenWords) {
    // Every byte 10 wide.
    const auto measure = [](std::string_view t) { return 10.0f * static_cast<float>(t.size()); };
    struct Case {
        std::string_view text;
        float width;
        std::vector<std::string_view> lines;
    };
    const Case kCases[] = {
        {"[0, 0.391955] and more", 100, {"[0,", "0.391955]", "and more"}},
        {"r = 3.3 and f(2) = 1.13534", 70, {"r = 3.3", "and", "f(2) =", "1.13534"}},
        {"y_k+1=y_k+h*f(t_k,y_k) fits", 90, {"y_k+1=y_k", "+h*f(t_k,", "y_k) fits"}},
        {"abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
        {"ab\ncd ef", 100, {"ab", "cd ef"}},
        {"  ab cd", 30, {"ab", "cd"}},
        {"", 100, {""}},
        {"x", 5, {"x"}},  // at least one character a line
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string_view> got;
        for (const app::TextLine& l : app::wrap_lines(c.text, c.width, measure))
            got.push_back(c.text.substr(l.begin, l.end - l.begin));
        EXPECT_EQ(got, c.lines);
    }
}

TEST(Widgets, AnimationStepsTowardsItsEnd) {
    EXPECT_FLOAT_EQ(app::step_fraction(0.0f, true, 0.05f, 0.2f), 0.25f);
    EXPECT_EQ(app::step_fraction(0.9f, true, 0.05f, 0.2f), 1.0f);
    EXPECT_EQ(app::step_fraction(0.1f, false, 0.05f, 0.2f), 0.0f);
    EXPECT_EQ(app::step_fraction(0.5f, false, 0.0f, 0.0f), 0.0f);
}

TEST(Widgets, UpperCaseOfHeadings) {
    EXPECT_EQ(app::upper_case("Differential equations · Growth"),
              "DIFFERENTIAL EQUATIONS · GROWTH");
    EXPECT_EQ(app::upper_case("\xC3\xA9t\xC3\xA9 \xC3\xB7"), "\xC3\x89T\xC3\x89 \xC3\xB7");
}

// A toolkit context with its default font, one frame open.
class WidgetFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 600);
        io.DeltaTime = 1.0f / 60.0f;
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        app::apply_theme_to(ImGui::GetStyle(), true);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("test", nullptr, ImGuiWindowFlags_NoDecoration);
    }
    void TearDown() override {
        ImGui::End();
        ImGui::EndFrame();
        ImGui::DestroyContext(ctx_);
    }
    ImGuiContext* ctx_ = nullptr;
};

TEST_F(WidgetFrame, ChipOfEmptyTextIsItsMarginsWideAnd28High) {
    app::ButtonResponse r = app::chip_button(app::palette(false), "", false);
    EXPECT_FLOAT_EQ(r.rect.x1 - r.rect.x0, 24.0f);
    EXPECT_FLOAT_EQ(r.rect.y1 - r.rect.y0, 28.0f);
    app::ButtonResponse o = app::outline_button(0xffffffff, 0xffffffff, "About");
    EXPECT_FLOAT_EQ(o.rect.y1 - o.rect.y0, 28.0f);
    EXPECT_GT(o.rect.x1 - o.rect.x0, 24.0f);
    EXPECT_FALSE(o.clicked);
}

TEST_F(WidgetFrame, RegionsOutsideAnAreaAreNotRecorded) {
    app::ScreenRecord screen;
    app::begin_area("##clipped", Rect{10, 10, 110, 60});
    ImGui::SetCursorScreenPos(ImVec2(20, 20));
    app::text_label("seen", 0xffffffff);
    app::record_item_region(screen, "seen");
    ImGui::SetCursorScreenPos(ImVec2(20, 200));
    app::text_label("hidden", 0xffffffff);
    app::record_item_region(screen, "hidden");
    app::end_area();
    EXPECT_TRUE(screen.regions.count("seen"));
    EXPECT_FALSE(screen.regions.count("hidden"));
}

// A name that does not fit wraps onto a second line; what needs more lines
// keeps two, the second cut with "…", no wider than the width.
TEST_F(WidgetFrame, LabelOfAtMostTwoLines) {
    const float size = 14.0f;
    struct Case {
        const char* text;
        float width;
        float lines;
    };
    const Case kCases[] = {
        {"short", 200.0f, 1.0f},
        {"Improved Euler (Heun) method step", 150.0f, 2.0f},
        {"Improved Euler (Heun) method: one step, its error and the step it needs", 120.0f, 2.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        ImGui::SetCursorScreenPos(ImVec2(0, 0));
        const Rect r = app::text_label_lines(c.text, 0xffffffff,
                                             {app::Family::Proportional, size, 0.0f, c.width}, 2);
        EXPECT_FLOAT_EQ(r.y1 - r.y0, c.lines * size);
        EXPECT_LE(r.x1 - r.x0, c.width);
    }
}

TEST_F(WidgetFrame, EllipsisFitsTheWidth) {
    const std::string text = "A capability name far too long for a narrow header line";
    std::string cut = app::ellipsize(text, app::Family::Proportional, 14.0f, 120.0f);
    EXPECT_LE(app::text_size(cut, app::Family::Proportional, 14.0f).x, 120.0f);
    EXPECT_EQ(cut.substr(cut.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(app::ellipsize("short", app::Family::Proportional, 14.0f, 120.0f), "short");
}

TEST(Theme, SelectionFillAndTextStyles) {
    ImGuiStyle style;
    app::apply_theme_to(style, false);
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_TextSelectedBg]),
              app::at_opacity(app::palette(false).accent, 0.22));
    EXPECT_EQ(style.ItemSpacing.x, 8.0f);
    EXPECT_EQ(style.ItemSpacing.y, 8.0f);
    EXPECT_EQ(app::text_style(app::TextStyle::Heading).size, 22.0f);
    EXPECT_EQ(app::text_style(app::TextStyle::Heading).family, app::Family::Bold);
    EXPECT_EQ(app::text_style(app::TextStyle::Small).size, 12.5f);
    EXPECT_EQ(app::text_style(app::TextStyle::Monospace).family, app::Family::Monospace);
}

}  // namespace VN_FILE_ID
}  // namespace
