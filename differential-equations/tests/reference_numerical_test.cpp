// The numerical-method capabilities against independently computed reference values
// (scripts/gen_reference_values.py): random valid inputs over the whole ranges they
// accept, values at their boundaries and the examples of issue reports.
#include <gtest/gtest.h>

#include "reference_harness.h"

namespace {
namespace VN_FILE_ID {

constexpr std::string_view kTopic = "numerical";

TEST(ReferenceNumerical, IssueExamples) {
    reference::run_table(kTopic, reference::Selection::IssueExamples);
}

TEST(ReferenceNumerical, Table) { reference::run_table(kTopic, reference::Selection::Table); }

TEST(ReferenceNumerical, EveryCapabilityHasCases) { reference::expect_keys_covered(kTopic); }

}  // namespace VN_FILE_ID
}  // namespace
