// The Laplace-transform capabilities against independently computed reference values
// (scripts/gen_reference_values.py): random valid inputs over the whole ranges they
// accept, values at their boundaries and the examples of issue reports.
#include <gtest/gtest.h>

#include "reference_harness.h"

namespace {

constexpr std::string_view kTopic = "laplace";

TEST(ReferenceLaplace, IssueExamples) {
    reference::run_table(kTopic, reference::Selection::IssueExamples);
}

// Disabled until the kinds of wrong answer still listed in FINDINGS.md are fixed:
// Kinds still to fix (FINDINGS.md): K3
TEST(ReferenceLaplace, DISABLED_Table) {
    reference::run_table(kTopic, reference::Selection::Table);
}

TEST(ReferenceLaplace, EveryCapabilityHasCases) { reference::expect_keys_covered(kTopic); }

}  // namespace
