/*
 * Checks that read values become one text line each, in input order, and that no values give no
 * lines.
 */
#include "ui/app_read_values.h"

#include <gtest/gtest.h>

namespace {
namespace VN_FILE_ID {

TEST(ReadValues, NameValueAndUnitInOrder) {
    const std::vector<search::ReadValue> values = {{"R1", "120.0", "ohm"},
                                                   {"R1", "120.0", ""},
                                                   {"C", "1.50", "uF"},
                                                   {"x", "-.0", ""},
                                                   {"t", "-12.0", "s"}};
    // Only a whole number's zero fraction goes: 120.0 becomes 120, while 1.50 and -.0 stay as
    // written.
    const std::vector<std::string> want = {"R1 = 120 ohm", "R1 = 120", "C = 1.50 uF", "x = -.0",
                                           "t = -12 s"};
    EXPECT_EQ(app::format_read_values(values), want);
    EXPECT_TRUE(app::format_read_values({}).empty());
}

}  // namespace VN_FILE_ID
}  // namespace
