// The work budget of one figure request: every re-solve of the answer
// figures is admitted or refused here by a count of solves, a count of work
// units (the value runtime's counted operations) and, with the clock, 250 ms.
// A metered solve may use at most its share of the units; a solve that runs
// out of them ends unsolved. Also the outputs of an answer as figures read them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capability/engine.h"

namespace figures {

using MonoClock = std::chrono::steady_clock;

// Work units that the calibration solve may use: a solve that needs more
// gives no answer, so a runaway solve cannot hold the figures up unbounded.
// The costliest worked example of the model takes about 15,000 units. (The
// model's own figures re-solve through their context, not this budget.)
inline constexpr std::uint64_t kCalibrationUnits = 20'000'000;

struct FigureBudget {
    bool ms_given = false;
    double ms = 0.0;  // the caller's time for one solve (finite, > 0 when given)
    bool calibrated = false;
    std::uint64_t unit_cost = 0;  // work units of one solve, never below 2000
    MonoClock::time_point start;
    const engine::Engine* engine = nullptr;
    std::string key;
    std::optional<std::string> target;
    std::uint64_t solves = 0;         // solves admitted so far
    std::uint64_t solve_limit = 400;  // 1 to 400
    std::uint64_t units_metered = 0;  // saturating
    std::uint64_t metered_solves = 0;
    std::uint64_t units_used = 0;                         // saturating
    bool exhausted = false;                               // the last metered solve ran out of units
    bool clock = true;                                    // the 250 ms limit applies
    std::uint64_t calibration_units = kCalibrationUnits;  // allowed to the calibration solve
    // The 250 ms limit cut the work: a solve was refused for time, or the
    // time left held a figure to fewer solves than it wanted. Set by the
    // admission test and solves_left_for, so that figures drawn with less
    // can say so.
    mutable bool time_limited = false;
};

// A budget for one request: the solve limit is `budget` when given, else 400
// with the clock and 120 without, then held within 1 .. 400. With a cached
// answer's work units the budget starts calibrated (unit cost at least 2000).
FigureBudget make_budget(const engine::Engine& engine, std::string_view key,
                         std::optional<std::string> target, std::optional<std::uint64_t> budget,
                         std::optional<double> ms, bool clock,
                         std::optional<std::uint64_t> cached_units);

// A double truncated to a count: negative and NaN give 0, at or above 2^64
// the largest count.
std::uint64_t to_count(double x);
// The work allowance in units: with "ms", min(450 / ms, 400) x unit_cost
// (truncated, saturating); else unit_cost x solve_limit x 3 / 2 (saturating).
std::uint64_t allowance(const FigureBudget& budget);
// 400 when "ms" was given and a solve costs at least 20000 units, else the
// solve limit.
std::uint64_t count_cap(const FigureBudget& budget);
// Whole microseconds since the budget's start; none when start lies ahead.
std::optional<std::uint64_t> elapsed_us(const FigureBudget& budget);
// Whether one more solve would be admitted (count, units, clock); counts nothing.
bool admits(const FigureBudget& budget);

// Solves the budget's key with these inputs and target when the budget admits
// it: the first solve calibrates the unit cost (within kCalibrationUnits),
// later ones are metered and limited. Gives the answer only when "SOLVED";
// a refusal, a solve out of units and any other outcome give none.
std::optional<engine::Answer> solve_within_budget(FigureBudget& budget,
                                                  const std::vector<engine::NamedInput>& inputs);
// An estimate of how many more solves the budget admits, for sizing samples.
std::uint64_t solves_left(const FigureBudget& budget);
// solves_left held to `wanted`, the most a figure can use. When the clock
// holds it below what the count and the work units alone admit (up to
// `wanted`), the time cut the figure: time_limited is set. A figure that
// gets all it wants in the time is not cut, however little time is left.
std::uint64_t solves_left_for(const FigureBudget& budget, std::uint64_t wanted);

// One output of an answer as the figures read it.
struct AnswerOutput {
    std::string name;
    std::string unit;     // may be empty
    std::string meaning;  // may be empty
    json::Value value;
};

// The outputs of an answer: for a procedure capability one per answer value
// (with the declared output's meaning); otherwise the main value under the
// target's name (null when not finite); empty without either.
std::vector<AnswerOutput> answer_outputs(const engine::Engine& engine, std::string_view key,
                                         const engine::Answer& answer);

}  // namespace figures
