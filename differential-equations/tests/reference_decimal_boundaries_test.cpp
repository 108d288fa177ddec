// Boundary points typed as a student types them (scripts/gen_decimal_boundaries.py):
// critical damping, repeated roots, C = 1, r = 1/2, Hopf points, roots on the imaginary
// axis, a blow-up time, parallel nullclines, each exactly on its boundary in decimal
// arithmetic or in the ratios typed ("5/9") though the doubles of the typed numbers miss
// it, with the same points one unit of the last typed digit to each side.
#include <gtest/gtest.h>

#include "reference_harness.h"

namespace {
namespace VN_FILE_ID {

constexpr std::string_view kTopic = "decimal_boundaries";

TEST(ReferenceDecimalBoundaries, IssueExamples) {
    reference::run_table(kTopic, reference::Selection::IssueExamples);
}

// Every boundary point and its neighbours: the case the decimal mathematics decides.
TEST(ReferenceDecimalBoundaries, Table) {
    reference::run_table(kTopic, reference::Selection::Table);
}

TEST(ReferenceDecimalBoundaries, EveryCapabilityHasCases) {
    reference::expect_keys_covered(kTopic);
}

}  // namespace VN_FILE_ID
}  // namespace
