// The central view: its pure parts (topic line, answer shape, when the
// reading banner belongs) and, in frames without a window, the layout it
// records and the regions of the header and the tab strips.
#include "ui/app_central.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "bridge/data.h"
#include "gui_harness.h"
#include "pack_counts.h"
#include "state/app_actions.h"
#include "ui/app_fonts.h"

namespace {
namespace VN_FILE_ID {

using harness::HeadlessGui;

TEST(Central, TopicLineUsesTheCatalogName) {
    EXPECT_EQ(app::capability_topic_line("differential_equations", "First-order ODEs"),
              "Differential Equations \xC2\xB7 First-order ODEs");
    EXPECT_EQ(app::capability_topic_line("unknown_model", "T"), "unknown_model \xC2\xB7 T");
    EXPECT_EQ(app::capability_topic_line("unknown_model", ""), "unknown_model");
}

TEST(Central, AnswerShapeGivesTheEstimate) {
    app::OpenCapability cap;
    EXPECT_EQ(app::answer_estimate(app::answer_shape(cap)), 150.0f);
    compute::ComputeResult r;
    r.solved = true;
    r.rows.resize(2);
    r.rows[0].shown = std::string(41, '9');
    cap.result = r;
    EXPECT_EQ(app::answer_estimate(app::answer_shape(cap)), 156.0f + 30.0f);
    cap.result->rows[0].shown = std::string(40, '9');
    cap.result->name_line = "a summary";
    EXPECT_EQ(app::answer_estimate(app::answer_shape(cap)), 142.0f + 30.0f + 26.0f);
    cap.result->solved = false;
    cap.result->rows.clear();
    cap.result->message = std::string(71, 'x');
    EXPECT_EQ(app::answer_estimate(app::answer_shape(cap)), 150.0f);  // 110 + 2 x 20
}

TEST(Central, BannerBelongsToTheReadingsCapabilities) {
    app::AppState s;
    app::OpenCapability cap;
    cap.model.id = "differential_equations";
    cap.key = "b";
    bool first = true;
    EXPECT_FALSE(app::reading_banner_shown(s, cap, first));
    search::QuestionReading r;
    r.capability.model = "differential_equations";
    r.capability.key = "a";
    r.alternatives.resize(1);
    r.alternatives[0].model = "differential_equations";
    r.alternatives[0].key = "b";
    s.reading = r;
    s.reading_opened = std::make_pair(std::string("differential_equations"), std::string("b"));
    EXPECT_TRUE(app::reading_banner_shown(s, cap, first));
    EXPECT_FALSE(first);
    cap.key = "a";
    EXPECT_FALSE(app::reading_banner_shown(s, cap, first));  // opened for another
    s.reading_opened->second = "a";
    EXPECT_TRUE(app::reading_banner_shown(s, cap, first));
    EXPECT_TRUE(first);
    s.reading->alternatives.clear();
    cap.key = "c";
    s.reading_opened->second = "c";
    EXPECT_FALSE(app::reading_banner_shown(s, cap, first));  // neither choice
}

// The layout follows the window's width; the narrow layout records its three
// tab chips, and a chip's click would queue Tab.
TEST(Central, LayoutAndRegionsFollowTheWidth) {
    struct Case {
        float width;
        const char* layout;
        bool tabs;
    };
    constexpr Case kCases[] = {{1320.0f, "wide", false}, {820.0f, "narrow", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.width);
        HeadlessGui h(c.width, 860.0f);
        app::AppState s;
        app::open_capability(s, h.effects, app::kModelId, "doubling_time", false);
        h.frame(s);
        h.frame(s);
        EXPECT_EQ(s.screen_record.layout, c.layout);
        EXPECT_TRUE(s.screen_record.regions.count("capability_name"));
        EXPECT_EQ(s.screen_record.regions.count("tab:inputs") == 1, c.tabs);
        EXPECT_EQ(s.screen_record.regions.count("tab:explanation") == 1, c.tabs);
    }
}

TEST(Central, AnswerCardHeightIsReservedAndHeld) {
    data::CapData described;
    described.outputs.resize(2);
    app::OpenCapability cap;
    cap.capdata = &described;
    // Before any answer: a solved answer's height with two values.
    EXPECT_EQ(app::answer_card_least(cap), 226.0f);
    EXPECT_EQ(app::answer_card_content(cap), 0.0f);
    compute::ComputeResult r;
    r.solved = true;
    r.rows.resize(1);
    cap.result = r;
    cap.measured.answer = cap.measured.answer_held = 180.0f;
    EXPECT_EQ(app::answer_card_content(cap), 180.0f);
    // An error after it, however long, is shown in the height the values had.
    cap.result->solved = false;
    cap.measured.answer = 260.0f;
    EXPECT_EQ(app::answer_card_content(cap), 180.0f);
    // A shorter solved answer keeps the taller height.
    cap.result->solved = true;
    cap.measured.answer = 120.0f;
    EXPECT_EQ(app::answer_card_content(cap), 180.0f);
    // An error before any value sizes the card by itself.
    cap.result->solved = false;
    cap.measured.answer = 260.0f;
    cap.measured.answer_held = 0.0f;
    EXPECT_EQ(app::answer_card_content(cap), 260.0f);
    // Without a description the card holds one value; five values take
    // three rows more than two.
    cap.capdata = nullptr;
    cap.result.reset();
    EXPECT_EQ(app::answer_card_least(cap), 176.0f);
    described.outputs.resize(5);
    cap.capdata = &described;
    EXPECT_EQ(app::answer_card_least(cap), 226.0f + 3.0f * 32.0f);
}

// The controls of the inputs card (and the tab strip above it) in a frame's
// record, by region name.
std::map<std::string, float> control_tops(const app::AppState& s) {
    std::map<std::string, float> out;
    for (const auto& [name, r] : s.screen_record.regions)
        if (name.starts_with("input:") || name.starts_with("tab:") || name == "compute_button" ||
            name == "reset_button" || name == "find")
            out[name] = r.y0;
    return out;
}

// How far the controls drawn in both records moved, at most (0 when none is
// in both).
float largest_move(const std::map<std::string, float>& a, const std::map<std::string, float>& b) {
    float most = 0.0f;
    for (const auto& [name, y] : a)
        if (auto it = b.find(name); it != b.end()) most = std::max(most, std::abs(it->second - y));
    return most;
}

// The controls of every capability stay where they are (2 points at most)
// from the first frame of the open capability through its answer, an error
// (a letter typed into its first input), a long error message and the
// answer again, in wide, narrow and small windows, with the program's fonts.
TEST(Central, InputsStayPutWhileTheAnswerChanges) {
    HeadlessGui h(1320.0f, 860.0f);
    app::install_fonts(ImGui::GetCurrentContext());
    const compute::ModelLink model = compute::builtin_model();
    std::size_t checked = 0;
    // Wide and narrow, 800 x 600, and 1280 x 800 at scales 1.5 and 2.
    const ImVec2 sizes[] = {{1320.0f, 860.0f},
                            {820.0f, 860.0f},
                            {800.0f, 600.0f},
                            {1280.0f / 1.5f, 800.0f / 1.5f},
                            {640.0f, 400.0f}};
    for (const ImVec2 size : sizes) {
        ImGui::GetIO().DisplaySize = size;
        // The navigation slides in or out after the size changed: the
        // comparisons start once it has (a name that wraps at one width may
        // not at another).
        for (int i = 0; i < 60; ++i) {
            app::AppState settling;
            h.frame(settling);
        }
        const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
        for (const data::IndexTopic& topic : data::catalog_model(app::kModelId)->topics) {
            for (const data::IndexCap& entry : topic.caps) {
                SCOPED_TRACE(entry.key + " at " + std::to_string(width) + "x" +
                             std::to_string(height));
                app::AppState s;
                app::open_capability(s, h.effects, app::kModelId, entry.key, false);
                h.frame(s);
                // In a small window the inputs may lie below the window's
                // edge: those on screen are compared.
                const std::map<std::string, float> first = control_tops(s);
                if (size.y >= 800.0f) {
                    ASSERT_TRUE(first.count("compute_button"));
                }
                app::OpenCapability& cap = std::get<app::OpenCapability>(s.view);
                const auto shows = [&](std::optional<compute::ComputeResult> r, const char* what) {
                    cap.result = std::move(r);
                    for (int i = 0; i < 3; ++i) h.frame(s);
                    EXPECT_LE(largest_move(first, control_tops(s)), 2.0f) << what;
                };
                shows(std::nullopt, "settled before the answer");
                const data::CapabilityForm example = cap.form;
                const compute::ComputeResult answer =
                    compute::compute_request(model, cap.form).first;
                ASSERT_TRUE(answer.solved) << answer.message;
                shows(answer, "with the answer");
                cap.form.inputs.front().value = "abc";
                const compute::ComputeResult refused =
                    compute::compute_request(model, cap.form).first;
                shows(refused, "with an error");
                compute::ComputeResult error;
                error.outcome = engine::Outcome::InvalidInput;
                error.message = std::string(400, 'x');
                shows(error, "with a long error");
                cap.form = example;
                shows(answer, "with the answer again");
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, std::size(sizes) * pack_counts::capabilities());
}

// In a small window the view scrolls: a Tab action brings the chosen tab's
// content into view, and a scroll of a card that holds all its content moves
// the whole view, which also scrolls by its own name.
TEST(Central, TabsAndScrollsReachTheContentOfASmallWindow) {
    HeadlessGui h(640.0f, 400.0f);
    app::AppState s;
    app::open_capability(s, h.effects, app::kModelId, "heat_equation_series", false);
    app::OpenCapability& cap = std::get<app::OpenCapability>(s.view);
    cap.result = compute::compute_request(compute::builtin_model(), cap.form).first;
    for (int i = 0; i < 3; ++i) h.frame(s);
    EXPECT_EQ(s.screen_record.layout, "narrow");
    EXPECT_TRUE(s.screen_record.scroll_areas.count("content"));
    const auto has = [&](std::string_view prefix) {
        for (const auto& [name, r] : s.screen_record.regions)
            if (name.starts_with(prefix)) return true;
        return false;
    };
    const auto run = [&](action::Kind kind) {
        s.queued_actions.push_back(action::Action{std::move(kind)});
        for (int i = 0; i < 3; ++i) h.frame(s);
    };
    run(action::kind::Tab{action::TabPart::Explanation});
    EXPECT_TRUE(s.screen_record.regions.count("explanation"));
    EXPECT_TRUE(s.screen_record.regions.count("tab:explanation"));
    run(action::kind::Tab{action::TabPart::Inputs});
    EXPECT_TRUE(has("input:"));
    EXPECT_TRUE(s.screen_record.regions.count("tab:inputs"));
    const float at = s.screen_record.scroll_offsets.at("content");
    EXPECT_GT(at, 0.0f);

    run(action::kind::Scroll{"inputs", action::Points{60.0f}});
    EXPECT_NEAR(s.screen_record.scroll_offsets.at("content"), at + 60.0f, 0.5f);
    run(action::kind::Scroll{"content", action::Top{}});
    EXPECT_EQ(s.screen_record.scroll_offsets.at("content"), 0.0f);
    EXPECT_FALSE(s.screen_record.regions.count("input:t"));  // the last input
    run(action::kind::Scroll{"inputs", action::Bottom{}});
    EXPECT_TRUE(s.screen_record.regions.count("input:t"));
}

// A capability opened after another was scrolled down starts at the top of
// every scroll area of its view; Back shows the page left where it stood.
TEST(Central, PagesOpenFromTheirTopAndBackRestoresWhereTheyStood) {
    HeadlessGui h(640.0f, 400.0f);
    app::AppState s;
    const auto open = [&](const char* key) {
        app::open_capability(s, h.effects, app::kModelId, key, false);
        app::OpenCapability& cap = std::get<app::OpenCapability>(s.view);
        cap.result = compute::compute_request(compute::builtin_model(), cap.form).first;
        for (int i = 0; i < 4; ++i) h.frame(s);
    };
    const auto offset = [&](const char* area) {
        const auto it = s.screen_record.scroll_offsets.find(area);
        return it == s.screen_record.scroll_offsets.end() ? -1.0f : it->second;
    };
    open("heat_equation_series");
    s.queued_actions.push_back(action::make(action::kind::Scroll{"content", action::Bottom{}}));
    for (int i = 0; i < 4; ++i) h.frame(s);
    const float left_at = offset("content");
    ASSERT_GT(left_at, 100.0f);
    EXPECT_FALSE(s.screen_record.regions.count("capability_name"));

    open("laplace_transform");
    EXPECT_EQ(offset("content"), 0.0f);
    EXPECT_EQ(offset("answer"), 0.0f);
    EXPECT_TRUE(s.screen_record.regions.count("capability_name"));
    EXPECT_TRUE(s.screen_record.regions.count("answer"));
    EXPECT_FALSE(s.place_scroll);  // taken by the first frames

    s.queued_actions.push_back(action::make(action::kind::Back{}));
    for (int i = 0; i < 4; ++i) h.frame(s);
    EXPECT_EQ(std::get<app::OpenCapability>(s.view).key, "heat_equation_series");
    EXPECT_NEAR(offset("content"), left_at, 0.5f);
}

// The wheel over a card whose own list is at its end scrolls the page.
TEST(Central, WheelPassesFromACardAtItsEndToThePage) {
    HeadlessGui h(640.0f, 400.0f);
    app::AppState s;
    app::open_capability(s, h.effects, app::kModelId, "heat_equation_series", false);
    app::OpenCapability& cap = std::get<app::OpenCapability>(s.view);
    cap.result = compute::compute_request(compute::builtin_model(), cap.form).first;
    // An answer long enough to scroll inside its card.
    ASSERT_TRUE(cap.result->solved);
    while (cap.result->rows.size() < 30) cap.result->rows.push_back(cap.result->rows.back());
    for (int i = 0; i < 4; ++i) h.frame(s);
    ImGuiIO& io = ImGui::GetIO();
    float answer_most = 0.0f;
    for (int notch = 0; notch < 60; ++notch) {
        const auto card = s.screen_record.regions.find("answer");
        if (card == s.screen_record.regions.end()) break;  // the page moved past it
        const app::Rect& r = card->second;
        io.MousePos = ImVec2((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
        io.MouseWheel = -1.0f;
        h.frame(s);
        h.frame(s);
        answer_most = std::max(answer_most, s.screen_record.scroll_offsets.at("answer"));
    }
    EXPECT_GT(answer_most, 0.0f);                                   // the card's own list first
    EXPECT_GT(s.screen_record.scroll_offsets.at("content"), 0.0f);  // then the page
}

TEST(Central, HomeRecordsTheModelPageAndNoLayout) {
    HeadlessGui h;
    app::AppState s;
    h.frame(s);
    h.frame(s);
    EXPECT_EQ(s.screen_record.layout, "");
    EXPECT_TRUE(s.screen_record.regions.count("model_header"));
    EXPECT_TRUE(s.screen_record.regions.count("model"));
    EXPECT_TRUE(s.screen_record.scroll_offsets.count("model"));
    EXPECT_TRUE(s.screen_record.scroll_areas.count("home"));
    // A scroll request by either name reaches the page.
    s.pending_scroll = app::PendingScroll{"home", action::Points{40.0f}};
    h.frame(s);
    EXPECT_FALSE(s.pending_scroll.has_value());
}

}  // namespace VN_FILE_ID
}  // namespace
