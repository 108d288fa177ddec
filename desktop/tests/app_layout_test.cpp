#include "ui/app_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
namespace VN_FILE_ID {

using app::CentralKind;
using app::CentralLayout;
using app::Rect;

void expect_rect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x0, want.x0, 0.01);
    EXPECT_NEAR(got.y0, want.y0, 0.01);
    EXPECT_NEAR(got.x1, want.x1, 0.01);
    EXPECT_NEAR(got.y1, want.y1, 0.01);
}

constexpr float kA = 340.0f / 520.0f;  // a figure's height-to-width ratio

app::CentralInput two_figures(float w, float h) {
    app::CentralInput in;
    in.area = {0.0f, 0.0f, w, h};
    in.figures = 2;
    in.figure_aspect = kA;
    return in;
}

TEST(FigureArrangement, ColumnsOnlyWhenEachFigureKeepsItsWidth) {
    struct Case {
        std::size_t n;
        float width, room;
        bool tabs;
        std::size_t columns, rows;
        float figure_width;
    };
    // Columns: floor((W + 12) / 532), between 1 and n; tabs when the grid is
    // taller than the room and there is more than one figure.
    constexpr Case kCases[] = {
        {1, 400.0f, 10.0f, false, 1, 1, 250.0f},  // one figure in no room: readable still
        {1, 600.0f, 300.0f, false, 1, 1,
         422.118f},  // one figure as tall as the room: (300 - 24) / kA
        {3, 600.0f, 300.0f, true, 1, 1, 397.647f},   // one at a time: (300 - 30 - 10) / kA
        {2, 600.0f, 1000.0f, false, 1, 2, 600.0f},   // stacked: 2 x (24 + 392.3) + 12 fits
        {2, 600.0f, 800.0f, true, 1, 1, 600.0f},     // too tall: one at a time
        {2, 1100.0f, 500.0f, false, 2, 1, 544.0f},   // room for two side by side
        {3, 1100.0f, 2000.0f, false, 2, 2, 544.0f},  // three in two columns
        {2, 2000.0f, 2000.0f, false, 2, 1, 900.0f},  // never wider than 900
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.n) + " in " + std::to_string(c.width));
        const app::FigureArrangement a = app::arrange_figures(c.n, kA, c.width, c.room, 30.0f);
        EXPECT_EQ(a.tabs, c.tabs);
        EXPECT_EQ(a.columns, c.columns);
        EXPECT_EQ(a.rows, c.rows);
        EXPECT_NEAR(a.width, c.figure_width, 1e-3);
        const float rows = static_cast<float>(c.rows);
        const float want = c.tabs ? 30.0f + 10.0f + kA * c.figure_width
                                  : rows * (24.0f + kA * c.figure_width) + 12.0f * (rows - 1.0f);
        EXPECT_NEAR(a.inner_height, want, 1e-2);
    }
    EXPECT_EQ(app::arrange_figures(0, kA, 500.0f, 500.0f).inner_height, 0.0f);
    // Where the room is too low for a readable figure, the figure is as tall
    // as the view it scrolls in, (300 - 4 - 24) / kA = 416 wide, or as wide
    // as the card when that is less tall.
    EXPECT_NEAR(app::arrange_figures(1, kA, 600.0f, 100.0f, 34.0f, 300.0f).width, 416.0, 1e-3);
    EXPECT_NEAR(app::arrange_figures(1, kA, 600.0f, 100.0f, 34.0f, 500.0f).width, 600.0, 1e-3);
    EXPECT_NEAR(app::arrange_figures(1, kA, 600.0f, 100.0f, 34.0f, 100.0f).width, 250.0, 1e-3);
}

TEST(CentralLayout, WideCardsAreAsTallAsTheirContents) {
    // 1200 x 700: L = 504, R = 682; the figures at the card's width, 646.
    app::CentralInput in = two_figures(1200.0f, 700.0f);
    CentralLayout out = app::central_layout(in);
    EXPECT_EQ(out.kind, CentralKind::wide);
    EXPECT_EQ(app::central_kind_name(out.kind), "wide");
    EXPECT_NEAR(out.left, 504.0, 1e-3);
    EXPECT_NEAR(out.right, 682.0, 1e-3);
    // Two stacked figures would need 2 x (24 + 422.4) + 12 > 700 - 54: tabs.
    EXPECT_TRUE(out.arrangement.tabs);
    EXPECT_NEAR(out.arrangement.width, 646.0, 1e-3);
    EXPECT_NEAR(out.figure_room, 646.0, 1e-3);
    const float figures = 34.0f + 10.0f + kA * 646.0f + 54.0f;
    expect_rect(out.answer, {0, 0, 504, 150});
    expect_rect(out.inputs, {0, 164, 504, 700});
    expect_rect(out.figures, {518, 0, 1200, figures});
    // The explanation keeps at least 220 points below the figures.
    expect_rect(out.explanation, {518, figures + 14, 1200, figures + 14 + 220});
    EXPECT_NEAR(out.bottom, figures + 14 + 220, 1e-2);

    // Measured contents: an answer of 300 and inputs of 900 make the view
    // scroll; the inputs card holds every row.
    in.answer_content = 300.0f - 28.0f;
    in.inputs_content = 900.0f - 28.0f;
    out = app::central_layout(in);
    expect_rect(out.answer, {0, 0, 504, 300});
    expect_rect(out.inputs, {0, 314, 504, 314 + 900});
    EXPECT_NEAR(out.bottom, 1214.0, 1e-2);
    // A huge answer is held to 0.7 of the height (its own area scrolls), at
    // least 320 points.
    in.answer_content = 2000.0f;
    EXPECT_NEAR(app::central_layout(in).answer.y1, 490.0, 1e-3);
    in.area.y1 = 300.0f;
    EXPECT_NEAR(app::central_layout(in).answer.y1, 320.0, 1e-3);
}

TEST(CentralLayout, ShortWindowShowsFiguresAndExplanationAsTabs) {
    // 900 x 500 leaves the figures min(500 - 184, 0.64 x 500) = 316 points
    // beside the explanation, room for a figure (316 - 54 - 24) / kA = 364
    // wide: the explanation stays below them.
    EXPECT_EQ(app::central_layout(two_figures(900.0f, 500.0f)).kind, CentralKind::wide);
    // 900 x 300 leaves 116: a figure (116 - 78) / kA = 58 wide; tabs.
    app::CentralInput in = two_figures(900.0f, 300.0f);
    CentralLayout out = app::central_layout(in);
    EXPECT_EQ(out.kind, CentralKind::wide_tabs);
    EXPECT_EQ(app::central_kind_name(out.kind), "wide, figures and explanation as tabs");
    EXPECT_NEAR(out.right, 508.0, 1e-3);
    expect_rect(out.tab_strip, {392, 0, 900, 32});
    // The card shows one figure at a time, as tall as the room below the
    // tabs, (260 - 54 - 34 - 10) / kA = 247.8, but never under 250 wide.
    EXPECT_TRUE(out.arrangement.tabs);
    EXPECT_NEAR(out.arrangement.width, 250.0, 1e-3);
    expect_rect(out.figures, {392, 40, 900, 40 + 34 + 10 + kA * 250 + 54});
    // A view twice as high (the header above) gives it (600 - 4 - 40 - 54 -
    // 44) / kA = 700.5, held to the card's 472.
    in.view_height = 600.0f;
    EXPECT_NEAR(app::central_layout(in).arrangement.width, 472.0, 1e-3);
    in.view_height = 0.0f;
    expect_rect(out.explanation, {});
    in.side_tab = app::SideTab::Explanation;
    out = app::central_layout(in);
    expect_rect(out.figures, {});
    expect_rect(out.explanation, {392, 40, 900, 300});
}

TEST(CentralLayout, WideWithoutFiguresAndWithOneFigure) {
    app::CentralInput in;
    in.area = {10.0f, 20.0f, 1010.0f, 820.0f};  // 1000 by 800
    CentralLayout out = app::central_layout(in);
    EXPECT_EQ(out.kind, CentralKind::wide);
    EXPECT_NEAR(out.figure_height, 120.0, 1e-3);  // min(0.3 x 800, 120)
    expect_rect(out.explanation, {10 + 420 + 14, 20 + 120 + 14, 1010, 820});

    // One 800 x 300 figure in 1200 x 700: as wide as the card, 646.
    in.area = {0.0f, 0.0f, 1200.0f, 700.0f};
    in.figures = 1;
    in.figure_aspect = 300.0f / 800.0f;
    out = app::central_layout(in);
    EXPECT_FALSE(out.arrangement.tabs);
    EXPECT_NEAR(out.arrangement.width, 646.0, 1e-3);
    EXPECT_NEAR(out.figure_height, 0.375 * 646.0 + 24.0 + 54.0, 0.01);
}

TEST(CentralLayout, WidthThresholdAndNarrowTabs) {
    app::CentralInput in;
    in.area = {0.0f, 0.0f, 880.0f, 700.0f};
    EXPECT_EQ(app::central_layout(in).kind, CentralKind::wide);
    in.area.x1 = 879.9f;
    in.figures = 1;
    in.figure_aspect = kA;
    struct Case {
        float height;
        app::NarrowTab tab;
        float answer;
        float content;      // the tab's height
        float view = 0.0f;  // the whole view's height
    };
    // The answer: its needs (150 before the first answer) held between 110
    // and max(0.7 H, 320); each tab at least fills the window.
    using Tab = app::NarrowTab;
    const Case cases[] = {
        {300.0f, Tab::Inputs, 150.0f, 140.0f},           // the inputs' least height
        {900.0f, Tab::Inputs, 150.0f, 900.0f - 202.0f},  // the rest of the window
        // One figure as tall as the 298 points below the tabs: (298 - 54 -
        // 24) / kA = 336.5 wide.
        {500.0f, Tab::Figures, 150.0f, 298.0f},
        // In a view of 700, into whose top the tabs are brought: (700 - 46 -
        // 78) / kA = 880.9, held to the card's width, 843.9.
        {500.0f, Tab::Figures, 150.0f, 24.0f + kA * 843.9f + 54.0f, 700.0f},
        {500.0f, Tab::Explanation, 150.0f, 298.0f},
        {300.0f, Tab::Explanation, 150.0f, 220.0f},  // the explanation's least height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " tab " + std::to_string(static_cast<int>(c.tab)));
        in.area.y1 = c.height;
        in.view_height = c.view;
        in.narrow_tab = c.tab;
        const CentralLayout out = app::central_layout(in);
        EXPECT_EQ(out.kind, CentralKind::narrow);
        EXPECT_EQ(app::central_kind_name(out.kind), "narrow");
        expect_rect(out.answer, {0, 0, 879.9f, c.answer});
        const float y = c.answer + 10.0f;
        expect_rect(out.tab_strip, {0, y, 879.9f, y + 34.0f});
        const Rect content{0, y + 42.0f, 879.9f, y + 42.0f + c.content};
        expect_rect(out.inputs, c.tab == Tab::Inputs ? content : Rect{});
        expect_rect(out.figures, c.tab == Tab::Figures ? content : Rect{});
        expect_rect(out.explanation, c.tab == Tab::Explanation ? content : Rect{});
        EXPECT_NEAR(out.bottom, content.y1, 1e-2);
    }
}

// The answer card spans the narrow layout and the wide layout's left column,
// and central_layout places it so.
TEST(CentralLayout, AnswerCardWidthFollowsTheLayout) {
    const std::pair<float, float> cases[] = {
        {640.0f, 640.0f}, {879.9f, 879.9f}, {880.0f, 369.6f}, {1200.0f, 504.0f}, {2000.0f, 600.0f}};
    for (const auto& [area, want] : cases) {
        SCOPED_TRACE(area);
        EXPECT_NEAR(app::answer_card_width(area), want, 1e-3);
        app::CentralInput in;
        in.area = {0.0f, 0.0f, area, 700.0f};
        const CentralLayout out = app::central_layout(in);
        EXPECT_NEAR(out.answer.x1 - out.answer.x0, want, 1e-3);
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

TEST(RasterWidth, StepsOf48BetweenTheBounds) {
    struct Case {
        float scale, width;
        int want;
    };
    constexpr Case kCases[] = {{2.0f, 300.0f, 624}, {2.0f, 10.0f, 96},  {2.0f, 3000.0f, 4096},
                               {1.0f, 96.0f, 96},   {1.0f, 96.5f, 144}, {2.0f, 700.0f, 1440}};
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
}

TEST(EnlargedFigure, WindowTakesMostOfTheScreen) {
    // Screens in points as the window runs them: 1320 x 860, 1024 x 640,
    // 800 x 600, 1280 x 800 pixels at scales 1.5 and 2, and the smallest
    // window (640 x 480 pixels) at scale 2. Gaps: 4 % of the width (8 to
    // 40), 3 % of the height (6 to 28).
    struct Case {
        float w, h;
        app::Rect frame;
        float margin;
    };
    const Case kCases[] = {
        {1320, 860, {40, 25.8f, 1280, 834.2f}, 20},  // the side gaps at their largest
        {1024, 640, {40, 19.2f, 984, 620.8f}, 20},
        {800, 600, {32, 18, 768, 582}, 20},
        {1280.0f / 1.5f, 800.0f / 1.5f, {34.133f, 16, 819.2f, 517.333f}, 20},
        {640, 400, {25.6f, 12, 614.4f, 388}, 12},       // under 420 high: a 12-point margin
        {320, 240, {12.8f, 7.2f, 307.2f, 232.8f}, 12},  // under 480 wide
        {100, 60, {8, 6, 92, 54}, 12},                  // the least gaps
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.w);
        const app::EnlargedWindow e = app::enlarged_window(c.w, c.h);
        EXPECT_NEAR(e.frame.x0, c.frame.x0, 1e-3);
        EXPECT_NEAR(e.frame.y0, c.frame.y0, 1e-3);
        EXPECT_NEAR(e.frame.x1, c.frame.x1, 1e-3);
        EXPECT_NEAR(e.frame.y1, c.frame.y1, 1e-3);
        EXPECT_EQ(e.margin, c.margin);
        if (c.w >= 320) {
            EXPECT_GE(e.frame.x1 - e.frame.x0, 0.8f * c.w);
            EXPECT_GE(e.frame.y1 - e.frame.y0, 0.8f * c.h);
        }
    }
    // A screen too small for the gaps still gets a window.
    const app::EnlargedWindow tiny = app::enlarged_window(10, 10);
    EXPECT_GT(tiny.frame.x1, tiny.frame.x0);
    EXPECT_GT(tiny.frame.y1, tiny.frame.y0);
    // The picture as large as fits, its aspect kept.
    const app::Extent wide = app::fit_picture(800, 300, 520, 340);
    EXPECT_NEAR(wide.x, 300.0f * 520.0f / 340.0f, 1e-3);
    EXPECT_NEAR(wide.y, 300.0f, 1e-3);
    const app::Extent tall = app::fit_picture(260, 900, 520, 340);
    EXPECT_NEAR(tall.x, 260.0f, 1e-3);
    EXPECT_NEAR(tall.y, 170.0f, 1e-3);
    const app::Extent least = app::fit_picture(10, 10, 5000, 5000);
    EXPECT_NEAR(least.x, 250.0f, 1e-3);  // never under 0.05 of its size
}

TEST(EnlargedFigure, PictureTakesTheRoomTheCaptionLeaves) {
    // A 520 x 340 figure; captions with 16-point lines.
    struct Case {
        const char* what;
        float w, h, caption_full;
        app::Extent picture;
        float caption;
        bool scrolls, hovers;
    };
    const Case kCases[] = {
        // 500 - 16 - 6 = 478 high: bound by the height.
        {"a one-line caption", 900, 500, 16, {731.059f, 478}, 16, false, false},
        // Bound by the width (400 x 261.54): the caption takes what it needs
        // of the 332 points below.
        {"a long caption below a narrow picture",
         400,
         600,
         200,
         {400, 261.538f},
         200,
         false,
         false},
        // Two lines kept (462 high), the rest scrolls.
        {"a long caption beside no room", 900, 500, 100, {706.588f, 462}, 32, true, false},
        // Under 260 points the caption gives its room to the picture.
        {"a low room", 600, 200, 50, {305.882f, 200}, 0, false, true},
        {"no caption", 600, 400, 0, {600, 392.308f}, 0, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const app::EnlargedPicture e =
            app::enlarged_picture(c.w, c.h, 520, 340, c.caption_full, 16);
        EXPECT_NEAR(e.picture.x, c.picture.x, 1e-2);
        EXPECT_NEAR(e.picture.y, c.picture.y, 1e-2);
        EXPECT_NEAR(e.caption, c.caption, 1e-2);
        EXPECT_EQ(e.caption_scrolls, c.scrolls);
        EXPECT_EQ(e.caption_hovers, c.hovers);
        EXPECT_LE(e.picture.y + (e.caption > 0 ? e.caption + 6 : 0), c.h + 1e-3);
    }
}

}  // namespace VN_FILE_ID
}  // namespace

namespace {
namespace VN_FILE_ID {

TEST(FigureCells, RowByRowAtTheArrangementsWidth) {
    // Five squares in two columns of 300, centred in a 700-wide area.
    app::FigureArrangement a;
    a.columns = 2;
    a.rows = 3;
    a.width = 300.0f;
    const std::vector<Rect> cells = app::figure_cells(5, 1.0f, a, {10, 20, 710, 2000});
    ASSERT_EQ(cells.size(), 5u);
    expect_rect(cells[0], {54, 20, 354, 344});
    expect_rect(cells[1], {366, 20, 666, 344});
    expect_rect(cells[2], {54, 356, 354, 680});
    expect_rect(cells[4], {54, 692, 354, 1016});
    a.tabs = true;
    EXPECT_TRUE(app::figure_cells(5, 1.0f, a, {10, 20, 710, 2000}).empty());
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

TEST(FigureTabLabels, CutAtTheEndFrom35CharactersKeepingWhatDiffers) {
    const std::string t34(34, 'a');
    const std::string t35 = std::string(34, 'a') + "\u00e9";
    EXPECT_EQ(app::figure_tab_labels({t34, t35}),
              (std::vector<std::string>{t34, std::string(32, 'a') + "\u2026"}));
    // Two long titles that share their first 32 characters are cut at their
    // ends, after the word where they differ; never in the middle.
    const std::vector<std::string> titles = {
        "First eigenvalue as matrix A, row 1 column 1 varies",
        "First eigenvalue as matrix A, row 1 column 2 varies",
        "Trace as matrix A, row 2 column 2 varies",
        "Number of eigenvalues with positive real part as matrix A of x' = A x, row 1 column 1",
        "Number of eigenvalues with positive real part as matrix A of x' = A x, row 1 column 2"};
    const std::vector<std::string> labels = app::figure_tab_labels(titles);
    EXPECT_EQ(labels[0], "First eigenvalue as matrix A, row 1 column 1\u2026");
    EXPECT_EQ(labels[1], "First eigenvalue as matrix A, row 1 column 2\u2026");
    EXPECT_EQ(labels[2], "Trace as matrix A, row 2 column \u2026");
    // A difference past 60 characters keeps the first 60.
    EXPECT_EQ(labels[3], titles[3].substr(0, 60) + "\u2026");
    EXPECT_EQ(labels[3], labels[4]);
    for (std::size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(labels[i].substr(0, labels[i].size() - 3),
                  titles[i].substr(0, labels[i].size() - 3));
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
        {170.0f, 40, false, 30.0f, 18.6f},
        {170.0f, 41, false, 17.0f, 10.54f},
        {169.0f, 40, true, 22.0f, 15.0f},
        {169.0f, 41, true, 15.0f, 15.0f},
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

}  // namespace VN_FILE_ID
}  // namespace
