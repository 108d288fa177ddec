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

}  // namespace VN_FILE_ID
}  // namespace
