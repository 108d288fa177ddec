/*
 * Checks the text and the optional math markup of a capability's conditions, then the sentence
 * shown in place of figures. The second test moves one capability through its states, so each
 * expectation depends on the fields set before it.
 */
#include "ui/app_details.h"

#include <gtest/gtest.h>

#include "ui/app_figures.h"

namespace {
namespace VN_FILE_ID {

TEST(Details, ConditionTextAndMath) {
    EXPECT_EQ(app::condition_text(json::Value::string("k > 0")), "k > 0");
    auto number = json::parse("2.5");
    ASSERT_TRUE(number.ok());
    EXPECT_EQ(app::condition_text(number.value()), "2.5");

    data::CapData cap;
    cap.conditions = {json::Value::string("a"), json::Value::string("b"), json::Value::string("c")};
    auto good = json::parse(R"(["i","k"])");
    auto bad = json::parse(R"(["zz"])");
    ASSERT_TRUE(good.ok() && bad.ok());
    // Matched to the conditions by index and one shorter than they are, so index 2 has a condition
    // but no entry here.
    cap.cond_math = {good.value(), std::nullopt};
    EXPECT_NE(app::condition_math(cap, 0), nullptr);
    EXPECT_EQ(app::condition_math(cap, 1), nullptr);  // none
    EXPECT_EQ(app::condition_math(cap, 2), nullptr);  // past the list
    cap.cond_math[1] = bad.value();
    EXPECT_EQ(app::condition_math(cap, 1), nullptr);  // fails the markup check
    // An optional holding a JSON null differs from an empty one, yet both give nullptr.
    cap.cond_math[1] = json::Value();
    EXPECT_EQ(app::condition_math(cap, 1), nullptr);  // null
}

TEST(Figures, PlaceholderTexts) {
    app::OpenCapability cap;
    EXPECT_EQ(app::figures_placeholder_text(cap), "The figures appear with the answer.");
    cap.computing = true;
    EXPECT_EQ(app::figures_placeholder_text(cap), "Drawing the figures");
    cap.computing = false;
    // A default result counts as present but not solved, which selects a different sentence from
    // having no result.
    cap.result = compute::ComputeResult{};
    EXPECT_EQ(app::figures_placeholder_text(cap), "No figure: these inputs were not computed.");
    cap.result->solved = true;
    EXPECT_EQ(app::figures_placeholder_text(cap), "No figure is drawn for these inputs.");
}

}  // namespace VN_FILE_ID
}  // namespace
