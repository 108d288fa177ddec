// The model home page: topics over columns and the counts line.
#include "ui/app_home.h"

#include <gtest/gtest.h>

#include "gui_harness.h"
#include "pack_counts.h"

namespace {
namespace VN_FILE_ID {

TEST(Home, TopicsFillColumnsRowByRow) {
    using Columns = std::vector<std::vector<std::size_t>>;
    EXPECT_EQ(app::topic_columns(7, 3), (Columns{{0, 3, 6}, {1, 4}, {2, 5}}));
    EXPECT_EQ(app::topic_columns(2, 1), (Columns{{0, 1}}));
}

TEST(Home, CountsLine) {
    for (const data::IndexModel& m : data::read_catalog()) {
        if (m.id != "differential_equations") continue;
        EXPECT_EQ(app::model_counts_line(m), std::to_string(pack_counts::capabilities()) +
                                                 " capabilities in " +
                                                 std::to_string(pack_counts::topics()) +
                                                 " topics \xC2\xB7 version " + m.version);
    }
}

// Rows scrolled out of the topics card have no region; the first rows do.
TEST(Home, OnlyRowsInViewAreRecorded) {
    harness::HeadlessGui h(1320.0f, 500.0f);
    app::AppState s;
    h.frame(s);
    h.frame(s);
    const data::IndexModel* model = nullptr;
    for (const data::IndexModel& m : data::read_catalog())
        if (m.id == "differential_equations") model = &m;
    ASSERT_NE(model, nullptr);
    const auto& regions = s.screen_record.regions;
    EXPECT_TRUE(regions.count("capability:" + model->topics.front().caps.front().key));
    EXPECT_FALSE(regions.count("capability:" + model->topics.back().caps.back().key));
    // Scrolled to the end, the last row comes into view.
    s.pending_scroll = app::PendingScroll{"model", action::Bottom{}};
    h.frame(s);
    h.frame(s);
    EXPECT_TRUE(
        s.screen_record.regions.count("capability:" + model->topics.back().caps.back().key));
}

// Where the page has room for the header card and about seven rows of
// topics, the header stands fixed above the topics card; lower, the page
// scrolls as a whole and the header card leaves the view as the rows come.
TEST(Home, LowPagesScrollAsAWhole) {
    EXPECT_FALSE(app::home_scrolls_as_a_page(364.0f, 122.0f));  // 200 points of rows
    EXPECT_TRUE(app::home_scrolls_as_a_page(363.9f, 122.0f));
    const data::IndexModel* model = data::catalog_model("differential_equations");
    ASSERT_NE(model, nullptr);
    const std::string last = "capability:" + model->topics.back().caps.back().key;
    struct Case {
        float width, height;
        bool header_stays;
    };
    const Case kCases[] = {{1320, 860, true}, {320, 240, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.height);
        harness::HeadlessGui h(c.width, c.height);
        app::AppState s;
        h.frame(s);
        h.frame(s);
        EXPECT_TRUE(s.screen_record.regions.count("model_header"));
        s.pending_scroll = app::PendingScroll{"model", action::Bottom{}};
        for (int i = 0; i < 3; ++i) h.frame(s);
        EXPECT_TRUE(s.screen_record.regions.count(last));
        EXPECT_EQ(s.screen_record.regions.count("model_header") == 1, c.header_stays);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
