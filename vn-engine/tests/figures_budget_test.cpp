// The figure budget: limits, allowance, calibration, metering, the clock, and
// the outputs of an answer.
#include "figures/figures_budget.h"

#include <gtest/gtest.h>

#include <limits>

#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using figures::FigureBudget;
using figures::make_budget;

// Shared by the solve tests below, which build a budget with make_budget, set the fake model's
// cost through m.steps and then call solve_within_budget. Most pass a cached unit cost as
// make_budget's last argument, so the limits can be worked out by hand; std::nullopt there leaves
// the cost to be measured by the first solve.
const std::vector<engine::NamedInput> kInputs = {{"x", engine::InputValue::str("3")}};

// A requested count is held between 1 and 400, so 1000 becomes 400 and 0 becomes 1. With no
// request the limit depends on the clock: 400 with it, 120 without.
TEST(Budget, SolveLimits) {
    figtest::FakeModel m;
    struct Case {
        std::optional<std::uint64_t> budget;
        bool clock;
        std::uint64_t want;
    };
    constexpr Case kCases[] = {
        {std::nullopt, true, 400}, {std::nullopt, false, 120}, {1000, true, 400}, {0, true, 1},
        {50, false, 50},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.want);
        FigureBudget b = make_budget(m.engine, "grow", std::nullopt, c.budget, std::nullopt,
                                     c.clock, std::nullopt);
        EXPECT_EQ(b.solve_limit, c.want);
        // With no "ms" given and no cost known yet, the cap is simply the solve limit; the
        // Allowance test shows where the two part.
        EXPECT_EQ(figures::count_cap(b), c.want);
    }
}

TEST(Budget, Allowance) {
    figtest::FakeModel m;
    // Without "ms": unit cost (at least 2000) x 400 x 3 / 2.
    FigureBudget b =
        make_budget(m.engine, "grow", std::nullopt, std::nullopt, std::nullopt, true, 1000);
    // The cached cost of 1000 is raised to the floor of 2000, and 2000 x 400 x 3 / 2 gives the
    // 1,200,000 units below.
    EXPECT_EQ(b.unit_cost, 2000u);
    EXPECT_EQ(figures::allowance(b), 1'200'000u);

    // With "ms": 450 / ms solves' worth (at most 400), and a cap of 400 solves
    // for a costly capability whatever "budget" says.
    FigureBudget t = make_budget(m.engine, "grow", std::nullopt, 5, 9.0, true, 30000);
    // 450 / 9 ms is 50 solves' worth, and 50 x 30000 units is 1,500,000. The requested count of 5
    // plays no part in this.
    EXPECT_EQ(figures::allowance(t), 1'500'000u);
    EXPECT_EQ(figures::count_cap(t), 400u);
    FigureBudget fast = make_budget(m.engine, "grow", std::nullopt, 5, 0.5, true, 30000);
    // 450 / 0.5 ms would be 900 solves' worth, so the limit of 400 applies.
    EXPECT_EQ(figures::allowance(fast), 400u * 30000u);
    FigureBudget cheap = make_budget(m.engine, "grow", std::nullopt, 5, 9.0, true, 100);
    // At a cached cost of 100 the capability is not costly, so the requested count of 5 holds even
    // though "ms" is given.
    EXPECT_EQ(figures::count_cap(cheap), 5u);

    // Saturation instead of overflow.
    FigureBudget huge = make_budget(m.engine, "grow", std::nullopt, std::nullopt, std::nullopt,
                                    true, std::numeric_limits<std::uint64_t>::max() / 2);
    // The cost times 400 does not fit in 64 bits. A product held at the maximum and then halved
    // gives this value; a wrapped one would give an arbitrary, perhaps tiny, allowance.
    EXPECT_EQ(figures::allowance(huge), std::numeric_limits<std::uint64_t>::max() / 2);
}

// With no cached cost the first solve doubles as the measurement: its 5000 steps become the unit
// cost. It enters solves and units_used, but stays out of the metered pair, which starts with the
// second solve.
TEST(Budget, CalibrationSolveCountsButIsNotMetered) {
    figtest::FakeModel m;
    m.steps = 5000;
    FigureBudget b = make_budget(m.engine, "grow", std::nullopt, std::nullopt, std::nullopt, false,
                                 std::nullopt);
    EXPECT_FALSE(b.calibrated);
    auto first = figures::solve_within_budget(b, kInputs);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(engine::outcome_text(first->outcome), "SOLVED");
    EXPECT_TRUE(b.calibrated);
    EXPECT_EQ(b.solves, 1u);
    EXPECT_EQ(b.unit_cost, 5000u);
    EXPECT_EQ(b.units_used, 5000u);
    EXPECT_EQ(b.metered_solves, 0u);
    EXPECT_EQ(b.units_metered, 0u);

    auto second = figures::solve_within_budget(b, kInputs);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(b.solves, 2u);
    EXPECT_EQ(b.metered_solves, 1u);
    EXPECT_EQ(b.units_metered, 5000u);
    EXPECT_EQ(b.units_used, 10000u);
    // The work limit is lifted again after each solve.
    EXPECT_EQ(py::budget_limit(), std::numeric_limits<std::uint64_t>::max());
}

// A known cost leaves nothing to calibrate, so metering starts at once. The single model call
// shows that no extra measuring solve is run behind the caller's back.
TEST(Budget, CachedAnswerMakesTheFirstSolveMetered) {
    figtest::FakeModel m;
    m.steps = 3000;
    FigureBudget b =
        make_budget(m.engine, "grow", std::nullopt, std::nullopt, std::nullopt, false, 3000);
    ASSERT_TRUE(figures::solve_within_budget(b, kInputs).has_value());
    EXPECT_EQ(b.solves, 1u);
    EXPECT_EQ(b.metered_solves, 1u);
    EXPECT_EQ(m.calls, 1);
}

TEST(Budget, CalibrationSolveStaysWithinItsAllowance) {
    figtest::FakeModel m;
    m.steps = 1000;
    FigureBudget b = make_budget(m.engine, "grow", std::nullopt, std::nullopt, std::nullopt, false,
                                 std::nullopt);
    // One unit less than the 1000 steps the model needs, so the calibration solve is cut on its
    // last step.
    b.calibration_units = 999;
    EXPECT_FALSE(figures::solve_within_budget(b, kInputs).has_value());
    EXPECT_EQ(b.solves, 1u);
    // A failed calibration still counts as done, so the next solve is not treated as a calibration
    // again.
    EXPECT_TRUE(b.calibrated);
    // The work limit and its exhausted flag live outside the budget object. Both must be reset
    // after a cut solve too, or later work would start out limited or already marked as exhausted.
    EXPECT_FALSE(py::budget_exhausted());
    EXPECT_EQ(py::budget_limit(), std::numeric_limits<std::uint64_t>::max());
}

// The cached cost of 2000 and the limit of 120 solves without a clock allow 2000 x 120 x 3 / 2 =
// 360000 units. An eighth of that, 45000, exceeds 1.5 x 2000 = 3000 and so is the share.
TEST(Budget, RunawaySolveIsCutAndFlagged) {
    figtest::FakeModel m;
    m.steps = 2000;
    FigureBudget b =
        make_budget(m.engine, "grow", std::nullopt, std::nullopt, std::nullopt, false, 2000);
    // The share of one solve is max(1.5 x 2000, allowance / 8) = 45000.
    m.steps = 45001;
    EXPECT_FALSE(figures::solve_within_budget(b, kInputs).has_value());
    EXPECT_TRUE(b.exhausted);
    EXPECT_EQ(b.units_used, 45001u);  // the failing step counts too
    // Exactly the share still passes, so the bound is inclusive. The success also clears the
    // exhausted flag, which therefore describes the latest solve and not the whole history.
    m.steps = 45000;
    EXPECT_TRUE(figures::solve_within_budget(b, kInputs).has_value());
    EXPECT_FALSE(b.exhausted);
    EXPECT_FALSE(py::budget_exhausted());
}

TEST(Budget, CountUnitsAndClockRefuse) {
    figtest::FakeModel m;
    m.steps = 10;
    FigureBudget one = make_budget(m.engine, "grow", std::nullopt, 1, std::nullopt, false, 10);
    EXPECT_TRUE(figures::solve_within_budget(one, kInputs).has_value());
    EXPECT_FALSE(figures::admits(one));
    EXPECT_FALSE(figures::solve_within_budget(one, kInputs).has_value());
    // A refused solve is not counted, so solves never passes the cap here.
    EXPECT_EQ(one.solves, 1u);
    EXPECT_EQ(figures::solves_left(one), 0u);

    FigureBudget spent =
        make_budget(m.engine, "grow", std::nullopt, std::nullopt, std::nullopt, false, 10);
    // Spending exactly the allowance is enough to refuse; it need not be exceeded.
    spent.units_used = figures::allowance(spent);
    EXPECT_FALSE(figures::admits(spent));
    EXPECT_EQ(figures::solves_left(spent), 0u);

    FigureBudget late =
        make_budget(m.engine, "grow", std::nullopt, std::nullopt, std::nullopt, true, 10);
    // Moving the start back simulates elapsed time without sleeping; 300 ms is past the 250 ms
    // that a figure has.
    late.start -= std::chrono::milliseconds(300);
    EXPECT_FALSE(figures::solve_within_budget(late, kInputs).has_value());
    EXPECT_EQ(figures::solves_left(late), 0u);
    late.clock = false;  // without the clock time never refuses
    EXPECT_TRUE(figures::solve_within_budget(late, kInputs).has_value());
    // One call comes from the first budget and one from the late budget once its clock is off. The
    // refused solves never reached the model.
    EXPECT_EQ(m.calls, 2);
}

// The smaller of what the count and the units permit wins. The cost per solve is the cached one
// until metered solves exist, then their average.
TEST(Budget, SolvesLeft) {
    figtest::FakeModel m;
    FigureBudget b = make_budget(m.engine, "grow", std::nullopt, 10, std::nullopt, false, 4000);
    // Allowance 4000 x 10 x 3 / 2 = 60000 units, 15 solves' worth; 10 admitted.
    EXPECT_EQ(figures::solves_left(b), 10u);
    b.solves = 4;
    b.metered_solves = 4;
    b.units_metered = 4 * 12000;
    b.units_used = 48000;
    // The count alone would still admit 6, but 60000 - 48000 leaves 12000 units, and the average
    // of 48000 / 4 = 12000 makes that one solve.
    EXPECT_EQ(figures::solves_left(b), 1u);  // 12000 units left at 12000 a solve
}

// The pace so far, elapsed time over solves done, predicts how many more fit in the time left. The
// time_limited flag is set when that prediction falls short of the wish, not merely because the
// clock is on.
TEST(Budget, TheClockCutsOnlyAFigureThatWantsMore) {
    figtest::FakeModel m;
    // 100 solves in 20 ms: the 230 ms left hold about 1150 more (still 50
    // after a stall of well over 100 ms); the count allows 300. A figure that
    // wants at most 50 gets them all and is not cut.
    FigureBudget b = make_budget(m.engine, "grow", std::nullopt, 400, std::nullopt, true, 4000);
    b.solves = 100;
    b.start = figures::MonoClock::now() - std::chrono::milliseconds(20);
    EXPECT_EQ(figures::solves_left_for(b, 50), 50u);
    EXPECT_FALSE(b.time_limited);
    // 100 solves in 200 ms: the 50 ms left hold at most 25 more (fewer as
    // the clock runs on), so one that would take 202 gets fewer and is cut.
    FigureBudget slow = make_budget(m.engine, "grow", std::nullopt, 400, std::nullopt, true, 4000);
    slow.solves = 100;
    slow.start = figures::MonoClock::now() - std::chrono::milliseconds(200);
    // An upper bound and not an equality, because real time passes between setting the start and
    // this call: 50 ms at 2 ms a solve is 25 at best.
    EXPECT_LE(figures::solves_left_for(slow, 202), 25u);
    EXPECT_TRUE(slow.time_limited);
    // Without the clock nothing is cut.
    FigureBudget free = make_budget(m.engine, "grow", std::nullopt, 400, std::nullopt, false, 4000);
    free.solves = 100;
    // The explicit count of 400 less the 100 done leaves 300, so the wish of 202 is met in full.
    EXPECT_EQ(figures::solves_left_for(free, 202), 202u);
    EXPECT_FALSE(free.time_limited);
}

// Outputs follow the order of the answer's values, and a value without a declared meaning is kept
// with an empty one instead of being dropped.
TEST(AnswerOutputs, ProcedureValuesInOrder) {
    figtest::FakeModel m;
    engine::Answer a;
    a.values = {{"y", json::Value::number_text("1"), "m"},
                {"w", json::Value::string("s"), ""},
                {"z", json::Value::number_text("2"), ""}};
    std::vector<figures::AnswerOutput> out = figures::answer_outputs(m.engine, "grow", a);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].name, "y");
    EXPECT_EQ(out[0].unit, "m");
    EXPECT_EQ(out[0].meaning, "value");
    EXPECT_EQ(out[1].name, "w");
    EXPECT_EQ(out[1].meaning, "");  // not declared
    EXPECT_EQ(out[2].value, json::Value::number_text("2"));
}

// A formula answer carries one main value. Its target names the output, and the meaning is looked
// up among the symbols of the relation with the given key.
TEST(AnswerOutputs, FormulaMainValue) {
    engine::Engine e;
    pack::Relation rel;
    rel.key = "speed";
    rel.symbols.push_back(pack::SymbolSpec{"v", "speed", "plain", "any", "how fast", std::nullopt});
    e.pack.relations.push_back(rel);
    engine::Answer a;
    a.value = 3.5;
    a.unit = "m/s";
    a.target = "v";
    auto out = figures::answer_outputs(e, "speed", a);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "v");
    EXPECT_EQ(out[0].unit, "m/s");
    EXPECT_EQ(out[0].meaning, "how fast");
    EXPECT_EQ(out[0].value.number_text(), "3.5");

    // JSON has no infinity, so the output stays in the list with a null value. Without a target
    // there is no symbol to look up, and the name is empty.
    a.value = std::numeric_limits<double>::infinity();
    a.target.reset();
    out = figures::answer_outputs(e, "speed", a);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "");
    EXPECT_TRUE(out[0].value.is_null());

    a.value.reset();
    // With neither a main value nor listed values there is no output, even though the unit is
    // still set.
    EXPECT_TRUE(figures::answer_outputs(e, "speed", a).empty());
}

}  // namespace VN_FILE_ID
}  // namespace
