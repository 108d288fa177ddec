// The central view: its pure parts (topic line, answer shape, when the
// reading banner belongs) and, in frames without a window, the layout it
// records and the regions of the header and the tab strips.
#include "ui/app_central.h"

#include <gtest/gtest.h>

#include "gui_harness.h"
#include "state/app_actions.h"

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
