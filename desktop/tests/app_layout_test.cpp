#include "ui/app_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using app::CentralKind;
using app::CentralLayout;
using app::Rect;

void expect_rect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x0, want.x0, 0.01);
    EXPECT_NEAR(got.y0, want.y0, 0.01);
    EXPECT_NEAR(got.x1, want.x1, 0.01);
    EXPECT_NEAR(got.y1, want.y1, 0.01);
}

app::CentralInput two_figures(float w, float h) {
    app::CentralInput in;
    in.area = {0.0f, 0.0f, w, h};
    in.figures = 2;
    in.figure_width = 520.0f;
    in.figure_height = 340.0f;
    return in;
}

TEST(CentralLayout, WideWithTwoFiguresShrinksTheFigureArea) {
    const CentralLayout out = app::central_layout(two_figures(1200.0f, 700.0f));
    EXPECT_EQ(out.kind, CentralKind::wide);
    EXPECT_EQ(app::central_kind_name(out.kind), "wide");
    EXPECT_NEAR(out.left, 504.0, 1e-3);
    EXPECT_NEAR(out.right, 682.0, 1e-3);
    EXPECT_NEAR(out.first_height, 448.0, 1e-3);
    EXPECT_EQ(out.grid.columns, 2u);
    EXPECT_NEAR(out.grid.size, 317.0, 1e-3);
    // 340/520 x 317 + 24 title + 64 card + 6 slack
    EXPECT_NEAR(out.figure_height, 301.269, 0.01);
    expect_rect(out.answer, {0, 0, 504, 150});
    expect_rect(out.inputs, {0, 164, 504, 700});
    expect_rect(out.figures, {518, 0, 1200, 301.269f});
    expect_rect(out.explanation, {518, 315.269f, 1200, 700});
}

TEST(CentralLayout, ShortWindowWithSmallFiguresUsesTabs) {
    app::CentralInput in = two_figures(900.0f, 500.0f);
    CentralLayout out = app::central_layout(in);
    EXPECT_EQ(out.kind, CentralKind::wide_tabs);
    EXPECT_EQ(app::central_kind_name(out.kind), "wide, figures and explanation as tabs");
    EXPECT_NEAR(out.left, 378.0, 1e-3);
    EXPECT_NEAR(out.right, 508.0, 1e-3);
    EXPECT_NEAR(out.first_height, 316.0, 1e-3);
    EXPECT_NEAR(out.grid.size, 230.0, 1e-3);
    expect_rect(out.tab_strip, {392, 0, 900, 32});
    expect_rect(out.figures, {392, 40, 900, 500});
    expect_rect(out.explanation, {});
    in.side_tab = 1;
    out = app::central_layout(in);
    expect_rect(out.figures, {});
    expect_rect(out.explanation, {392, 40, 900, 500});
}

TEST(CentralLayout, WideWithoutFiguresAndWithOneFigure) {
    app::CentralInput in;
    in.area = {10.0f, 20.0f, 1010.0f, 820.0f};  // 1000 by 800
    CentralLayout out = app::central_layout(in);
    EXPECT_EQ(out.kind, CentralKind::wide);
    EXPECT_NEAR(out.figure_height, 120.0, 1e-3);  // min(0.3 x 800, 120)
    expect_rect(out.explanation, {10 + 420 + 14, 20 + 120 + 14, 1010, 820});

    // One 800 x 300 figure in 1200 x 700: B = 682 - 36 = 646 by the columns,
    // so the area is 0.375 x 646 + 94 high.
    in.area = {0.0f, 0.0f, 1200.0f, 700.0f};
    in.figures = 1;
    in.figure_width = 800.0f;
    in.figure_height = 300.0f;
    out = app::central_layout(in);
    EXPECT_NEAR(out.grid.size, 646.0, 1e-3);
    EXPECT_NEAR(out.figure_height, 336.25, 0.01);
}

TEST(CentralLayout, WidthThresholdAndNarrowTabs) {
    app::CentralInput in;
    in.area = {0.0f, 0.0f, 880.0f, 700.0f};
    EXPECT_EQ(app::central_layout(in).kind, CentralKind::wide);
    in.area.x1 = 879.9f;
    struct Case {
        float height;
        int tab;
        float answer;
    };
    constexpr Case kCases[] = {{300.0f, 0, 110.0f}, {500.0f, 1, 150.0f}, {500.0f, 2, 150.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.height) + " tab " + std::to_string(c.tab));
        in.area.y1 = c.height;
        in.narrow_tab = c.tab;
        const CentralLayout out = app::central_layout(in);
        EXPECT_EQ(out.kind, CentralKind::narrow);
        EXPECT_EQ(app::central_kind_name(out.kind), "narrow");
        expect_rect(out.answer, {0, 0, 879.9f, c.answer});
        const float y = c.answer + 10.0f;
        expect_rect(out.tab_strip, {0, y, 879.9f, y + 34.0f});
        const Rect content{0, y + 42.0f, 879.9f, c.height};
        expect_rect(out.inputs, c.tab == 0 ? content : Rect{});
        expect_rect(out.figures, c.tab == 1 ? content : Rect{});
        expect_rect(out.explanation, c.tab == 2 ? content : Rect{});
    }
}

TEST(AnswerEstimate, FollowsTheAnswersShape) {
    struct Case {
        app::AnswerShape shape;
        float want;
    };
    const Case cases[] = {
        {{}, 150.0f},
        {{true, false, 0, 0, 0, false}, 110.0f},
        {{true, false, 70, 0, 0, false}, 130.0f},
        {{true, false, 71, 0, 0, false}, 150.0f},
        {{true, true, 0, 40, 1, false}, 142.0f},
        {{true, true, 0, 41, 1, false}, 156.0f},
        {{true, true, 0, 5, 0, false}, 142.0f},
        {{true, true, 0, 5, 3, true}, 228.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_FLOAT_EQ(app::answer_estimate(c.shape), c.want);
    }
}

TEST(BestFigureGrid, TiesKeepFewerColumnsAndNaNHeightsYield) {
    // Four square figures: one column and two columns both allow 100.
    app::FigureGrid g = app::best_figure_grid(4, 1.0f, 212.0f, 532.0f);
    EXPECT_EQ(g.columns, 1u);
    EXPECT_FLOAT_EQ(g.size, 100.0f);
    // A flat figure in an area with no height left: 0 / 0 gives way to the width.
    g = app::best_figure_grid(1, 0.0f, 300.0f, 24.0f);
    EXPECT_EQ(g.columns, 1u);
    EXPECT_FLOAT_EQ(g.size, 300.0f);
    g = app::best_figure_grid(0, 1.0f, 300.0f, 300.0f);
    EXPECT_FLOAT_EQ(g.size, 0.0f);
}

TEST(RasterWidth, StepsOf48BetweenTheBounds) {
    struct Case {
        float scale, width;
        int want;
    };
    constexpr Case kCases[] = {{2.0f, 300.0f, 624}, {2.0f, 10.0f, 96},    {2.0f, 3000.0f, 4096},
                               {1.0f, 96.0f, 96},   {1.0f, 96.5f, 144},   {2.0f, 700.0f, 1440}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.scale) + " x " + std::to_string(c.width));
        EXPECT_EQ(app::raster_width(c.scale, c.width), c.want);
    }
}

TEST(PanelSizes, TopicsInputsAskAndEnlarged) {
    struct Topic {
        float width;
        std::size_t columns;
    };
    constexpr Topic kTopics[] = {{1040, 3}, {700, 2}, {345, 1}, {346, 1}, {2000, 3}, {0, 1}};
    for (const Topic& t : kTopics) {
        SCOPED_TRACE(t.width);
        EXPECT_EQ(app::topic_column_count(t.width), t.columns);
    }
    EXPECT_EQ(app::input_column_count(826.0f), 2u);
    EXPECT_EQ(app::input_column_count(825.0f), 1u);
    EXPECT_FLOAT_EQ(app::input_label_width(100.0f), 96.0f);
    EXPECT_FLOAT_EQ(app::input_label_width(400.0f), 168.0f);
    EXPECT_FLOAT_EQ(app::input_label_width(1000.0f), 250.0f);
    EXPECT_FLOAT_EQ(app::input_value_width(200.0f, false), 184.0f);
    EXPECT_FLOAT_EQ(app::input_value_width(200.0f, true), 104.0f);
    EXPECT_FLOAT_EQ(app::input_value_width(100.0f, true), 50.0f);

    app::AskColumn col = app::ask_column(1200.0f);
    EXPECT_FLOAT_EQ(col.width, 1040.0f);
    EXPECT_FLOAT_EQ(col.margin, 80.0f);
    col = app::ask_column(800.0f);
    EXPECT_FLOAT_EQ(col.width, 800.0f);
    EXPECT_FLOAT_EQ(col.margin, 0.0f);

    EXPECT_FLOAT_EQ(app::enlarged_scale(1000.0f, 800.0f, 100.0f, 100.0f), 5.5f);
    EXPECT_FLOAT_EQ(app::enlarged_scale(2000.0f, 2000.0f, 100.0f, 100.0f), 15.1f);
    EXPECT_FLOAT_EQ(app::enlarged_scale(400.0f, 300.0f, 5000.0f, 5000.0f), 0.2f);
}

}  // namespace

namespace {

// Figures tab: two 520x340 figures; the best size decides tabs or a grid.
TEST(FigureCells, TabsBelow250AndGridFrom250) {
    const float a = 340.0f / 520.0f;
    // One column: width 500, height limit ((H - 12)/2 - 24)/a; two columns:
    // (500 - 12)/2 = 244 by width. Pick H so one column gives 249.9 / 250.
    auto height_for = [&](float size) { return ((size * a) + 24.0f) * 2.0f + 12.0f; };
    const app::FigureCells below = app::figure_cells(2, a, {0, 0, 500, height_for(249.9f)});
    EXPECT_TRUE(below.tabs);
    EXPECT_TRUE(below.cells.empty());
    const app::FigureCells at = app::figure_cells(2, a, {0, 0, 500, height_for(250.0f) + 0.01f});
    EXPECT_FALSE(at.tabs);
    EXPECT_EQ(at.columns, 1u);
    ASSERT_EQ(at.cells.size(), 2u);
    EXPECT_NEAR(at.cells[1].y0 - at.cells[0].y1, 12.0, 1e-3);
    // One figure is a grid however small.
    const app::FigureCells one = app::figure_cells(1, a, {0, 0, 30, 30});
    EXPECT_FALSE(one.tabs);
    ASSERT_EQ(one.cells.size(), 1u);
}

TEST(FigureCells, FiveFiguresFillRowByRow) {
    // Square figures in a wide, short area: more columns win.
    const app::FigureCells g = app::figure_cells(5, 1.0f, {10, 20, 10 + 3 * 300 + 24, 20 + 2 * 324 + 12});
    ASSERT_FALSE(g.tabs);
    EXPECT_EQ(g.columns, 3u);
    EXPECT_EQ(g.rows, 2u);
    ASSERT_EQ(g.cells.size(), 5u);
    expect_rect(g.cells[0], {10, 20, 310, 344});
    expect_rect(g.cells[2], {634, 20, 934, 344});
    expect_rect(g.cells[3], {10, 356, 310, 680});
}

TEST(FigureImage, ScaledCentredAndAtLeastFiveHundredths) {
    // 520x340 in a 600x400 grid cell: image area 376 high, s = min(600/520, 376/340).
    const Rect r = app::figure_image_rect({0, 0, 600, 400}, 520, 340, true);
    const float s = 376.0f / 340.0f;
    expect_rect(r, {(600 - 520 * s) / 2, 24, (600 + 520 * s) / 2, 24 + 340 * s});
    // Behind tabs the image starts at the cell's top.
    EXPECT_NEAR(app::figure_image_rect({0, 0, 600, 400}, 520, 340, false).y0, 0.0, 1e-6);
    // A figure 1000 wide in a 10-point cell: scale 0.05, wider than the cell.
    const Rect tiny = app::figure_image_rect({0, 0, 10, 100}, 1000, 500, true);
    EXPECT_NEAR(tiny.x1 - tiny.x0, 50.0, 1e-3);
    EXPECT_NEAR(tiny.x0, -20.0, 1e-3);
}

TEST(FigureTabLabel, CutFrom35Characters) {
    const std::string t34(34, 'a');
    EXPECT_EQ(app::figure_tab_label(t34), t34);
    const std::string t35 = std::string(34, 'a') + "\u00e9";
    EXPECT_EQ(app::figure_tab_label(t35), std::string(32, 'a') + "\u2026");
}

TEST(AnswerTexts, PreparedValueSizesAndTimeNote) {
    const std::string v1500(1500, '7');
    EXPECT_EQ(app::prepared_value_text(v1500), v1500);
    EXPECT_EQ(app::prepared_value_text(v1500 + "8"), v1500 + " \u2026");

    struct Case {
        float pane;
        std::size_t chars;
        bool narrow;
        float value, unit;
    };
    constexpr Case kCases[] = {
        {170.0f, 40, false, 30.0f, 18.6f}, {170.0f, 41, false, 17.0f, 10.54f},
        {169.0f, 40, true, 22.0f, 15.0f},  {169.0f, 41, true, 15.0f, 15.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.pane) + " " + std::to_string(c.chars));
        const app::PrimarySizes s = app::primary_value_sizes(c.pane, c.chars);
        EXPECT_EQ(s.narrow, c.narrow);
        EXPECT_NEAR(s.value, c.value, 1e-4);
        EXPECT_NEAR(s.unit, c.unit, 1e-4);
    }

    struct Note {
        double ms;
        const char* text;
    };
    constexpr Note kNotes[] = {
        {0.42, "0.42 ms on this computer"}, {0.999, "1.00 ms on this computer"},
        {1.0, "1.0 ms on this computer"},   {12.34, "12.3 ms on this computer"},
        {100.0, "100 ms on this computer"}, {250.0, "250 ms on this computer"},
    };
    for (const Note& n : kNotes) EXPECT_EQ(app::compute_time_note_text(n.ms), n.text);
}

TEST(AskHint, ShortWindowCutsTheExample) {
    const std::string example = "A 3 kg object moves at 4 m/s. What is its kinetic energy?";  // 57
    EXPECT_EQ(app::ask_hint_example(example, 300.0f, false), example);
    // floor(300 / 7.4) = 40, less 18 = 22 characters.
    EXPECT_EQ(app::ask_hint_example(example, 300.0f, true), example.substr(0, 22) + "\u2026");
    // A narrow area stops at 20 characters.
    EXPECT_EQ(app::ask_hint_example(example, 10.0f, true), example.substr(0, 20) + "\u2026");
    // Wide enough: whole.
    EXPECT_EQ(app::ask_hint_example(example, 1000.0f, true), example);
}

TEST(ReadingBanner, OtherReadingsInlineByEstimate) {
    // Two labels of 10 characters: 2 x (70 + 34) = 208; budget = width - 120.
    const std::vector<std::string> labels{"abcdefghij", "klmnopqrst"};
    EXPECT_TRUE(app::other_readings_inline(labels, 328.0f));
    EXPECT_FALSE(app::other_readings_inline(labels, 327.9f));
}

}  // namespace
