// `velnor --do "..." --plan`: the plan printed without a window.
#include "app/main_plan.h"

#include <gtest/gtest.h>

#include "intent/intent.h"

namespace {
namespace VN_FILE_ID {

// Two requests in one sentence give two output lines in the spoken order: the capability by its
// key, then the setting by name and value.
TEST(MainPlan, PrintsTheActionsOfASentence) {
    vmain::PlanOutput p = vmain::plan_output(
        {"--do", "open radiometric dating and set p to 0.5", "--plan", "--headless"});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out, "open differential_equations/radiometric_age\nset p 0.5\n");
    EXPECT_EQ(p.err, "");
}

// Doubling needs a value to start from, which --open supplies: 11460 is 2 times the 5730 that the
// opened capability holds for T.
TEST(MainPlan, ReadsAgainstTheCapabilityOpenedAtStart) {
    vmain::PlanOutput p = vmain::plan_output(
        {"--do", "double T", "--plan", "--open", "differential_equations/radiometric_age"});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out, "set T 11460\n");
    vmain::PlanOutput theme =
        vmain::plan_output({"--do", "what is the theme", "--plan", "--theme", "light"});
    EXPECT_EQ(theme.out, "# The light theme.\n");
}

// A refused sentence gives status 1 and leaves standard output empty, while an answer such as help
// goes to standard output behind "# ".
TEST(MainPlan, AMessageGoesToStandardError) {
    vmain::PlanOutput p = vmain::plan_output({"--do", "delete everything", "--plan"});
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.out, "");
    EXPECT_TRUE(p.err.starts_with("\"delete\" is not something this app does")) << p.err;
    vmain::PlanOutput help = vmain::plan_output({"--do", "help", "--plan"});
    EXPECT_EQ(help.out, "# " + std::string(intent::kHelpText) + "\n");
}

}  // namespace VN_FILE_ID
}  // namespace
