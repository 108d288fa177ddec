// The model home page: topics over columns and the counts line.
#include "ui/app_home.h"

#include <gtest/gtest.h>

namespace {

TEST(Home, TopicsFillColumnsRowByRow) {
    using Columns = std::vector<std::vector<std::size_t>>;
    EXPECT_EQ(app::topic_columns(7, 3), (Columns{{0, 3, 6}, {1, 4}, {2, 5}}));
    EXPECT_EQ(app::topic_columns(2, 1), (Columns{{0, 1}}));
}

TEST(Home, CountsLine) {
    for (const data::IndexModel& m : data::read_catalog()) {
        if (m.id != "differential_equations") continue;
        EXPECT_EQ(app::model_counts_line(m),
                  "77 capabilities in 7 topics \xC2\xB7 version " + m.version);
    }
}

}  // namespace
