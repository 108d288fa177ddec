// The self-test: every capability of the built-in model computed from its
// worked example the way the window computes it, its figures drawn, its
// documented question read, a report on standard output and a PASS or FAIL
// verdict.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace selftest {

// What one work item (one model) found.
struct ModelTally {
    std::uint64_t index = 0;  // position in the model list
    std::vector<std::string> not_answered;
    std::vector<std::string> crashed;  // capability labels
    std::vector<std::string> figures_not_drawn;
    double slowest_ms = 0.0;
    std::string slowest;  // label of the slowest capability
    std::uint64_t capabilities = 0;
    std::uint64_t solved = 0;
    std::uint64_t figures = 0;
    std::uint64_t capabilities_with_figures = 0;
    std::uint64_t explained = 0;
    double ms = 0.0;  // the model's total time
};

// The state the worker threads share.
struct RunState {
    std::span<const std::string_view> models;
    std::atomic<std::uint64_t> next{0};  // the next work index
    bool verbose = false;
    std::mutex lock;
    std::vector<ModelTally> tallies;  // behind `lock`
};

// The models this build checks: "differential_equations".
std::span<const std::string_view> model_list();

// The body of every worker: takes work items until the model list is
// exhausted and appends one tally per item. Each capability is looked up,
// computed and its figures drawn under a guard; a panic counts it as crashed.
void check_capability(RunState& state);

// What the question check found: documented questions asked, those read as
// their own capability, and those with their own capability among the
// reading's choice and alternatives.
struct QuestionCheck {
    std::uint64_t questions = 0;
    std::uint64_t read_as_own = 0;
    std::uint64_t own_in_top = 0;
};

// The question check: every capability's documented question (model
// description order) read with search::ask_question on the calling thread.
QuestionCheck check_questions(std::span<const std::string_view> models);

// "ASK example_questions={} read_as_own_capability={} ({:.1}%) own_in_top6={} ({:.1}%)".
std::string question_line(const QuestionCheck& check);

// What the formula check found: formulas (capabilities with an equation or a
// math tree), math trees typeset, conditions, condition math typeset, and one
// text per tree that did not lay out.
struct FormulaCheck {
    std::uint64_t formulas = 0;
    std::uint64_t typeset = 0;
    std::uint64_t conditions = 0;
    std::uint64_t conditions_typeset = 0;
    std::vector<std::string> failures;
};

// The formula check: in a GUI context of its own, without a window, with the
// program's fonts installed and one frame begun, every `math` tree of the
// models' descriptions laid out at 21 and every condition's at 15.5. A model
// without a catalog entry or a description adds nothing.
FormulaCheck check_formulas(std::span<const std::string_view> models);

// The report lines after the first (table, lists, the ASK line when a
// question check is given, formula lines when a formula check is given,
// SUMMARY) and the verdict; a formula failure fails it, the questions do not.
struct Report {
    std::string text;
    bool pass = false;
};
Report build_report(std::span<const std::string_view> models, std::vector<ModelTally> tallies,
                    double total_seconds, unsigned threads, const FormulaCheck* formulas = nullptr,
                    const QuestionCheck* questions = nullptr);

// How many workers run: the hardware threads available (0 when unknown),
// at most 8; 2 when unknown.
unsigned thread_count(unsigned available);

// Runs the whole self-test, prints the report and gives 0 for PASS, 1 for FAIL.
std::uint8_t run_selftest();

}  // namespace selftest
