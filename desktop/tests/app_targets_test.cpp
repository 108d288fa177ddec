// What actions point at: the closest capability keys and what "--open" names.
#include "state/app_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/data.h"

namespace {
namespace VN_FILE_ID {

TEST(ClosestKeys, FewestEditsToAPartThenToTheWhole) {
    struct Case {
        const char* words;
        const char* first;
    };
    const Case kCases[] = {
        {"heat_equation_seris", "heat_equation_series"},   // one letter left out
        {"Heat Equation Series", "heat_equation_series"},  // blanks and capitals
        {"dubling_time", "doubling_time"},
        {"runge kutta 4", "runge_kutta_4"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.words);
        const std::vector<std::string> keys =
            app::closest_capability_keys(app::kModelId, c.words, 3);
        ASSERT_EQ(keys.size(), 3u);
        EXPECT_EQ(keys.front(), c.first);
        // Three keys of the catalog, none twice.
        for (const std::string& k : keys) EXPECT_TRUE(data::find_capability(k)) << k;
        EXPECT_NE(keys[0], keys[1]);
        EXPECT_NE(keys[1], keys[2]);
        EXPECT_NE(keys[0], keys[2]);
    }
    // "heat" is a part of three keys: the fewest edits to the whole key
    // order them (11, 16 and 19 letters more).
    EXPECT_EQ(app::closest_capability_keys(app::kModelId, "heat", 3),
              (std::vector<std::string>{"heat_ftcs_steps", "heat_equation_series",
                                        "explicit_heat_stability"}));
    EXPECT_TRUE(app::closest_capability_keys(app::kModelId, "heat", 0).empty());
    EXPECT_TRUE(app::closest_capability_keys("circuits", "heat", 3).empty());
}

TEST(OpenOption, NamesTheProblemAndTheClosestKeys) {
    for (const char* fine : {"differential_equations", "differential_equations/",
                             "differential_equations/doubling_time"}) {
        SCOPED_TRACE(fine);
        EXPECT_FALSE(app::open_option_problem(fine));
    }
    EXPECT_EQ(app::open_option_problem("circuits/ohms_law"),
              "no model \"circuits\" in this app (it has differential_equations)");
    EXPECT_EQ(app::open_option_problem("doubling_time"),
              "no model \"doubling_time\" in this app (it has differential_equations)");
    const auto wrong = app::open_option_problem("differential_equations/doubling_tme");
    ASSERT_TRUE(wrong);
    const std::string lead =
        "no capability \"doubling_tme\" in Differential Equations; the closest keys are "
        "doubling_time, ";
    EXPECT_TRUE(wrong->starts_with(lead)) << *wrong;
    // Three keys, joined by ", ".
    EXPECT_EQ(std::count(wrong->begin(), wrong->end(), ','), 2);
}

}  // namespace VN_FILE_ID
}  // namespace
