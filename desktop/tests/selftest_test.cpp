// The self-test: the report's layout, lists and verdict from given tallies,
// the thread count, and the capability, question and formula checks over the
// built-in model.
#include "app/selftest.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pack_counts.h"

namespace {
namespace VN_FILE_ID {

// Tests the self-test from two sides. The report tests fill tallies by hand and compare the text
// and verdict of build_report, so layout, rounding, list caps and order are pinned without running
// a model. The check tests run the question, formula and capability checks over the built-in model
// and compare their totals with pack_counts. lines_of splits a report so that tests can address
// lines by position: header, model rows with their lists, the optional ASK and MATH lines, then
// SUMMARY. The newline that ends the report adds no empty entry, so the expected line counts are
// exact.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string l; std::getline(ss, l);) out.push_back(l);
    return out;
}

// A tally names its model by its index into this list. Several tests leave the index unset and
// still get this row, so they rely on its default being 0.
constexpr std::string_view kOne[] = {"differential_equations"};

TEST(SelftestReport, TableListsAndSummary) {
    selftest::ModelTally t;
    t.index = 0;
    t.capabilities = 3;
    t.solved = 1;
    t.explained = 1;
    t.figures = 2;
    t.capabilities_with_figures = 1;
    t.not_answered = {"differential_equations/b: NEEDS_INPUT "};
    t.crashed = {"differential_equations/c"};
    t.figures_not_drawn = {"differential_equations/a#phase"};
    // 12.5, 1234.5 and 2.25 are exact in binary and lie halfway between two printed values. The
    // expected text has each going to the even digit: 12ms, 1234 and 2.2s. Rounding halves up
    // would give 13, 1235 and 2.3 and break the comparison.
    t.slowest_ms = 12.5;
    t.slowest = "differential_equations/a";
    t.ms = 1234.5;
    selftest::Report r = selftest::build_report(kOne, {t}, 2.25, 8);
    EXPECT_FALSE(r.pass);
    EXPECT_EQ(r.text,
              "model                       caps  solved  figures  explain        ms\n"
              "differential_equations         3       1        2        1      1234\n"
              "  not answered: differential_equations/b: NEEDS_INPUT \n"
              "  crashed: differential_equations/c\n"
              "  figure not drawn: differential_equations/a#phase\n"
              "SUMMARY models=1 capabilities=3 solved=1 not_answered=1 crashed=1 figures=2 "
              "(capabilities with figures 1) figures_not_drawn=1 explained=1 slowest=12ms "
              "(differential_equations/a) total=2.2s threads=8 => FAIL\n");
}

TEST(SelftestReport, ZeroRowPassesAndListsAreCapped) {
    // A tally with nothing counted still gets its row and passes. The slowest label is empty, so
    // the summary prints bare parentheses after 0ms.
    selftest::ModelTally empty;
    selftest::Report r = selftest::build_report(kOne, {empty}, 0.0, 2);
    EXPECT_TRUE(r.pass);
    auto lines = lines_of(r.text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "differential_equations         0       0        0        0         0");
    EXPECT_EQ(lines[2],
              "SUMMARY models=1 capabilities=0 solved=0 not_answered=0 crashed=0 figures=0 "
              "(capabilities with figures 0) figures_not_drawn=0 explained=0 slowest=0ms () "
              "total=0.0s threads=2 => PASS");

    selftest::ModelTally many;
    // The numbers add up as in a real run: 4 solved and 41 not answered make 45 capabilities. 41
    // is one more than the 40 lines the list prints, so the cap is tested right at its edge.
    many.capabilities = 45;
    many.solved = 4;
    for (int i = 0; i < 41; ++i) many.not_answered.push_back("x" + std::to_string(i));
    for (int i = 0; i < 45; ++i) many.crashed.push_back("c" + std::to_string(i));
    r = selftest::build_report(kOne, {many}, 0.0, 2);
    lines = lines_of(r.text);
    std::size_t not_answered = 0, crashed = 0;
    for (const std::string& l : lines) {
        // rfind with position 0 matches only at the start of the line, so the SUMMARY line, which
        // also contains these words, is not counted.
        not_answered += l.rfind("  not answered: ", 0) == 0;
        crashed += l.rfind("  crashed: ", 0) == 0;
    }
    EXPECT_EQ(not_answered, 40u);
    EXPECT_EQ(crashed, 45u);  // crashed labels are all printed
    // The summary gives the full count of 41, not the 40 lines printed, so a capped list does not
    // hide how many there were.
    EXPECT_NE(lines.back().find(" not_answered=41 crashed=45 "), std::string::npos);
    EXPECT_FALSE(r.pass);
}

TEST(SelftestReport, SlowestTiesKeepTheFirstAndTalliesSortByIndex) {
    constexpr std::string_view kTwo[] = {"m0", "m1"};
    // The tallies are handed over in reverse, index 1 first, as threads may finish in any order.
    // Rows must still come out by index, and the tie at 7 ms must go to m0/y, the first by index,
    // although m1/x comes first in the input.
    selftest::ModelTally a, b;
    a.index = 1;
    a.slowest_ms = 7.0;
    a.slowest = "m1/x";
    b.index = 0;
    b.slowest_ms = 7.0;
    b.slowest = "m0/y";
    selftest::Report r = selftest::build_report(kTwo, {a, b}, 0.0, 2);
    auto lines = lines_of(r.text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].substr(0, 2), "m0");
    EXPECT_EQ(lines[2].substr(0, 2), "m1");
    EXPECT_NE(lines[3].find("slowest=7ms (m0/y)"), std::string::npos) << lines[3];
}

TEST(SelftestReport, FormulaLinesAndTheirVerdict) {
    selftest::ModelTally t;
    t.capabilities = 1;
    t.solved = 1;
    selftest::FormulaCheck f;
    // Two of three formulas give 66.67% and leave one shown as text. That alone does not fail the
    // verdict; entries in failures do.
    f.formulas = 3;
    f.typeset = 2;
    f.conditions = 5;
    f.conditions_typeset = 4;
    selftest::Report r = selftest::build_report(kOne, {t}, 0.0, 2, &f);
    EXPECT_TRUE(r.pass);
    auto lines = lines_of(r.text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2],
              "MATH formulas=3 typeset=2 (66.67%) shown_as_text=1 conditions=5 "
              "conditions_with_typeset_math=4 failed=0");

    // A condition that does not lay out fails the verdict; 20 failures are listed.
    for (int i = 0; i < 21; ++i)
        f.failures.push_back("differential_equations/k" + std::to_string(i) +
                             " (condition): empty or not finite: 0 x 0+0");
    r = selftest::build_report(kOne, {t}, 0.0, 2, &f);
    EXPECT_FALSE(r.pass);
    lines = lines_of(r.text);
    // Header, model row, 20 listed failures, MATH and SUMMARY make 24 lines. The 21st failure is
    // not listed but still counts in failed=21.
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[2],
              "  formula not typeset: differential_equations/k0 (condition): empty or not "
              "finite: 0 x 0+0");
    EXPECT_EQ(lines[22].substr(0, 5), "MATH ");
    EXPECT_NE(lines[22].find(" failed=21"), std::string::npos);
    EXPECT_NE(lines[23].find("=> FAIL"), std::string::npos);

    // No formulas at all.
    selftest::FormulaCheck none;
    // With no formulas the share is printed as 0.00% instead of dividing by zero.
    r = selftest::build_report(kOne, {t}, 0.0, 2, &none);
    EXPECT_NE(r.text.find("MATH formulas=0 typeset=0 (0.00%) shown_as_text=0 conditions=0 "
                          "conditions_with_typeset_math=0 failed=0\n"),
              std::string::npos);
}

TEST(SelftestReport, AskLineBeforeTheFormulaLines) {
    selftest::ModelTally t;
    t.capabilities = 1;
    t.solved = 1;
    selftest::FormulaCheck f;
    selftest::QuestionCheck q;
    q.questions = 3;
    q.read_as_own = 2;
    q.own_in_top = 3;
    selftest::Report r = selftest::build_report(kOne, {t}, 0.0, 2, &f, &q);
    auto lines = lines_of(r.text);
    // Header, model row, ASK, MATH and SUMMARY: each optional check adds its line only when its
    // pointer is passed, and ASK comes first whatever the order of the arguments.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2],
              "ASK example_questions=3 read_as_own_capability=2 (66.7%) own_in_top6=3 (100.0%)");
    EXPECT_EQ(lines[3].substr(0, 5), "MATH ");
    // The questions take no part in the verdict.
    q.read_as_own = 0;
    EXPECT_TRUE(selftest::build_report(kOne, {t}, 0.0, 2, &f, &q).pass);
    EXPECT_EQ(selftest::question_line(selftest::QuestionCheck{}),
              "ASK example_questions=0 read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)");
}

TEST(SelftestQuestions, EveryDocumentedQuestionReadsAsItsOwnCapability) {
    selftest::QuestionCheck q = selftest::check_questions(selftest::model_list());
    // One question is counted for each capability of the pack, so all three totals must equal the
    // same number.
    EXPECT_EQ(q.questions, pack_counts::capabilities());
    EXPECT_EQ(q.read_as_own, pack_counts::capabilities());
    EXPECT_EQ(q.own_in_top, pack_counts::capabilities());
    constexpr std::string_view kOther[] = {"other_model"};
    EXPECT_EQ(selftest::check_questions(kOther).questions, 0u);
}

TEST(SelftestFormulas, EveryFormulaOfTheBuiltInModelIsTypeset) {
    selftest::FormulaCheck f = selftest::check_formulas(selftest::model_list());
    EXPECT_EQ(f.formulas, pack_counts::capabilities());
    EXPECT_EQ(f.typeset, pack_counts::capabilities());
    // A fixed count for the built-in model: changing the conditions in its catalog can change this
    // number, which then has to be updated here.
    EXPECT_EQ(f.conditions_typeset, 111u);
    EXPECT_GE(f.conditions, f.conditions_typeset);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(f.failures.empty()) << f.failures.front();
    // A model without a catalog entry adds nothing.
    constexpr std::string_view kOther[] = {"other_model"};
    selftest::FormulaCheck other = selftest::check_formulas(kOther);
    EXPECT_EQ(other.formulas, 0u);
    EXPECT_EQ(other.conditions, 0u);
}

TEST(SelftestThreads, CountIsCappedAndDefaults) {
    // Values above 8 are cut to 8, smaller ones are kept, and 0 becomes 2.
    EXPECT_EQ(selftest::thread_count(16), 8u);
    EXPECT_EQ(selftest::thread_count(8), 8u);
    EXPECT_EQ(selftest::thread_count(3), 3u);
    EXPECT_EQ(selftest::thread_count(0), 2u);
}

TEST(SelftestChecks, EveryCapabilityIsCountedAndAModelWithoutEntryIsEmpty) {
    constexpr std::string_view kModels[] = {"differential_equations", "no_such_model"};
    selftest::RunState state;
    state.models = kModels;
    selftest::check_capability(state);  // one worker takes both items
    // The unknown model gets a tally too, so the tallies match the model list one for one.
    ASSERT_EQ(state.tallies.size(), 2u);
    const selftest::ModelTally& de = state.tallies[0];
    EXPECT_EQ(de.index, 0u);
    EXPECT_EQ(de.capabilities, pack_counts::capabilities());
    EXPECT_TRUE(de.crashed.empty());
    // Every capability is either solved or listed, with its outcome.
    EXPECT_EQ(de.solved + de.not_answered.size(), pack_counts::capabilities());
    for (const std::string& n : de.not_answered) {
        EXPECT_EQ(n.rfind("differential_equations/", 0), 0u) << n;
        EXPECT_NE(n.find(": "), std::string::npos) << n;
        // Every catalog row is a capability of the pack.
        EXPECT_EQ(n.find("not in the model's data"), std::string::npos) << n;
    }
    // Only solved capabilities can be counted as explained.
    EXPECT_LE(de.explained, de.solved);
    EXPECT_FALSE(de.slowest.empty());

    const selftest::ModelTally& none = state.tallies[1];
    EXPECT_EQ(none.index, 1u);
    EXPECT_EQ(none.capabilities, 0u);
    EXPECT_TRUE(none.not_answered.empty());
}

TEST(SelftestChecks, VerboseNamesEachModelOnStandardError) {
    constexpr std::string_view kModels[] = {"no_such_model"};
    selftest::RunState state;
    state.models = kModels;
    state.verbose = true;
    // Capturing has to start before the check runs. The text is compared whole, so any further
    // output on standard error would fail the test.
    testing::internal::CaptureStderr();
    selftest::check_capability(state);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "start no_such_model\n");
    ASSERT_EQ(state.tallies.size(), 1u);
    EXPECT_EQ(state.tallies[0].capabilities, 0u);
}

}  // namespace VN_FILE_ID
}  // namespace
