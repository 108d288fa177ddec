// The About window's texts: grouped digits and the catalog line, which
// points to the README and gives no web address.
#include "ui/app_about.h"

#include <gtest/gtest.h>

#include "pack_counts.h"

namespace {
namespace VN_FILE_ID {

TEST(About, DigitsAndCounts) {
    struct Case {
        std::uint64_t n;
        const char* want;
    };
    constexpr Case kCases[] = {
        {0, "0"}, {77, "77"}, {999, "999"}, {1234, "1,234"}, {1234567, "1,234,567"}};
    for (const Case& c : kCases) EXPECT_EQ(app::group_digits(c.n), c.want);
    const std::string counts = std::to_string(pack_counts::capabilities()) + " capabilities in " +
                               std::to_string(pack_counts::topics()) + " topics (model version ";
    EXPECT_EQ(app::about_counts_line().rfind(counts, 0), 0u);
    EXPECT_EQ(app::about_counts_line().find("http"), std::string::npos);
}

}  // namespace VN_FILE_ID
}  // namespace
