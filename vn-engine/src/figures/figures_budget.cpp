// The figure budget: admission, calibration and metering of re-solves, and
// the outputs of an answer.
#include "figures/figures_budget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/py_compare.h"

namespace figures {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kClockUs = 250'000;
// Floor for the cost of one solve. Every share and allowance scales with that cost, so a very
// cheap first solve cannot leave the later ones almost no units: 2000 units at a limit of 400
// solves still allow 1,200,000.
constexpr std::uint64_t kLeastUnitCost = 2000;

std::uint64_t add_sat(std::uint64_t a, std::uint64_t b) { return a > kMax - b ? kMax : a + b; }
// The division tests for overflow before multiplying, since an unsigned product would wrap
// silently; b is checked first because it divides.
std::uint64_t mul_sat(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > kMax / b ? kMax : a * b;
}
std::uint64_t sub_floor(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

// One solve under a work limit of `units` counted steps, the limit in place
// before it restored afterwards. Gives the answer, the steps it took and
// whether it ran out of them.
struct LimitedSolve {
    engine::Answer answer;
    std::uint64_t delta = 0;
    bool out_of_units = false;
};

// The limit is an absolute counter reading, hence the current count plus `units`. The exhausted
// flag is cleared before the solve so that an earlier run-out is not blamed on this one, and it
// must be read before it is cleared again.
LimitedSolve limited_solve(const FigureBudget& budget,
                           const std::vector<engine::NamedInput>& inputs, std::uint64_t units) {
    std::uint64_t before = py::budget_counter();
    std::uint64_t previous_limit = py::budget_limit();
    py::set_budget_limit(add_sat(before, units));
    py::clear_budget_exhausted();
    std::optional<std::string_view> target;
    if (budget.target) target = *budget.target;
    LimitedSolve out;
    out.answer = engine::solve(*budget.engine, budget.key, inputs, target);
    py::set_budget_limit(previous_limit);
    out.delta = py::budget_counter() - before;
    out.out_of_units = py::budget_exhausted();
    py::clear_budget_exhausted();
    return out;
}

}  // namespace

FigureBudget make_budget(const engine::Engine& engine, std::string_view key,
                         std::optional<std::string> target, std::optional<std::uint64_t> budget,
                         std::optional<double> ms, bool clock,
                         std::optional<std::uint64_t> cached_units) {
    FigureBudget b;
    b.ms_given = ms.has_value();
    b.ms = ms.value_or(0.0);
    b.clock = clock;
    b.engine = &engine;
    b.key = std::string(key);
    b.target = std::move(target);
    b.start = MonoClock::now();
    // A requested budget of 0 becomes 1 and one of 1000 becomes 400.
    b.solve_limit = std::clamp<std::uint64_t>(budget.value_or(clock ? 400 : 120), 1, 400);
    // A reused answer sets the unit cost but charges nothing: solves and units_used stay 0,
    // whereas a calibration solve counts in both.
    if (cached_units) {
        b.calibrated = true;
        b.unit_cost = std::max(*cached_units, kLeastUnitCost);
    }
    return b;
}

std::uint64_t to_count(double x) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0. The upper
    // bound is tested before the cast because converting an out-of-range double is undefined.
    if (!(x > 0.0)) return 0;
    if (x >= 18446744073709551616.0) return kMax;
    return static_cast<std::uint64_t>(x);
}

// With ms = 3 and a unit cost of 2000 this gives 150 x 2000 = 300,000 units; without ms and with a
// limit of 120 solves, 360,000. Before calibration the unit cost is 0 and so is the result, so
// callers check `calibrated` first.
std::uint64_t allowance(const FigureBudget& b) {
    if (b.ms_given)
        return to_count(std::min(450.0 / b.ms, 400.0) * static_cast<double>(b.unit_cost));
    return mul_sat(mul_sat(b.unit_cost, b.solve_limit), 3) / 2;
}

std::uint64_t count_cap(const FigureBudget& b) {
    return b.ms_given && b.calibrated && b.unit_cost >= 20000 ? 400 : b.solve_limit;
}

std::optional<std::uint64_t> elapsed_us(const FigureBudget& b) {
    MonoClock::time_point now = MonoClock::now();
    if (b.start > now) return std::nullopt;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(now - b.start).count());
}

// The clock is tested last, so time_limited is set only when count and units would still have
// admitted the solve.
bool admits(const FigureBudget& b) {
    if (b.solves >= count_cap(b)) return false;
    if (b.calibrated && allowance(b) <= b.units_used) return false;
    if (b.clock) {
        std::optional<std::uint64_t> e = elapsed_us(b);
        if (e && *e >= kClockUs) {
            b.time_limited = true;
            return false;
        }
    }
    return true;
}

std::optional<engine::Answer> solve_within_budget(FigureBudget& b,
                                                  const std::vector<engine::NamedInput>& inputs) {
    b.exhausted = false;
    if (!admits(b)) return std::nullopt;
    // Counted before the outcome is known, so a solve that fails or runs out of units still uses
    // up one of the count.
    b.solves += 1;
    LimitedSolve s;
    if (!b.calibrated) {
        // The calibration solve: its cost sets the unit cost; it is not metered.
        s = limited_solve(b, inputs, b.calibration_units);
        // The first solve is charged to units_used but kept out of units_metered, so the average
        // in untimed_room covers later solves only.
        b.unit_cost = b.units_used = std::max(s.delta, kLeastUnitCost);
        b.calibrated = true;
        if (s.out_of_units) return std::nullopt;
    } else {
        std::uint64_t all = allowance(b);
        std::uint64_t room = sub_floor(all, b.units_used);
        // One solve may take one and a half times the unit cost or an eighth of the allowance,
        // whichever is larger, but no more than what remains. At a unit cost of 2000 and an
        // allowance of 1,200,000 that is 150,000 units.
        std::uint64_t share = std::max(add_sat(b.unit_cost, b.unit_cost / 2), all / 8);
        s = limited_solve(b, inputs, std::max<std::uint64_t>(1, std::min(room, share)));
        b.units_used = add_sat(b.units_used, s.delta);
        b.units_metered = add_sat(b.units_metered, s.delta);
        b.metered_solves += 1;
        b.exhausted = s.out_of_units;
        if (b.exhausted) return std::nullopt;
    }
    if (s.answer.outcome != engine::Outcome::Solved) return std::nullopt;
    return std::move(s.answer);
}

namespace {

// The solves the count cap and the work units admit, the clock aside.
std::uint64_t untimed_room(const FigureBudget& b) {
    std::uint64_t room = sub_floor(count_cap(b), b.solves);
    if (b.calibrated) {
        std::uint64_t per = b.metered_solves > 0 ? b.units_metered / b.metered_solves : b.unit_cost;
        // Metered solves may average 0 units after integer division, and this value divides below.
        per = std::max<std::uint64_t>(per, 1);
        room = std::min(room, sub_floor(allowance(b), b.units_used) / per);
    }
    return room;
}

}  // namespace

std::uint64_t solves_left(const FigureBudget& b) {
    std::uint64_t room = untimed_room(b);
    if (b.clock) {
        std::uint64_t e = elapsed_us(b).value_or(0);
        if (e >= kClockUs) return 0;
        // The pace so far predicts the rest: 20 solves in 100,000 microseconds make 5000 each, so
        // the remaining 150,000 fit 30 more. Before the first solve there is no pace, and only
        // count and units bound the estimate.
        if (b.solves > 0) {
            std::uint64_t per_solve = std::max<std::uint64_t>(1, e / b.solves);
            room = std::min(room, (kClockUs - e) / per_solve);
        }
    }
    return room;
}

std::uint64_t solves_left_for(const FigureBudget& b, std::uint64_t wanted) {
    const std::uint64_t timed = std::min(solves_left(b), wanted);
    // Both sides are capped at `wanted` before comparing: with 12 solves in time and 50 without
    // the clock, a figure wanting 20 is cut, one wanting 10 is not.
    if (timed < std::min(untimed_room(b), wanted)) b.time_limited = true;
    return timed;
}

std::vector<AnswerOutput> answer_outputs(const engine::Engine& engine, std::string_view key,
                                         const engine::Answer& answer) {
    std::vector<AnswerOutput> out;
    if (const pack::Procedure* proc = engine::find_procedure(engine.pack.procedures, key)) {
        for (const engine::AnswerValue& v : answer.values) {
            std::string meaning;
            for (const pack::OutputSpec& o : proc->outputs) {
                // The first declared output with the value's name supplies the meaning; a value
                // with no match is still listed, with an empty meaning.
                if (o.symbol == v.name) {
                    meaning = o.meaning;
                    break;
                }
            }
            out.push_back({v.name, v.unit, std::move(meaning), v.value});
        }
        return out;
    }
    if (!answer.value) return out;
    std::string name = answer.target.value_or("");
    std::string meaning;
    if (const pack::Relation* rel = engine::find_procedure(engine.pack.relations, key)) {
        // The lookup reads `name`, so it has to come before the move below.
        if (const pack::SymbolSpec* s = engine::find_symbol(rel->symbols, name)) meaning = s->desc;
    }
    out.push_back({std::move(name), answer.unit.value_or(""), std::move(meaning),
                   json::Value::number(*answer.value)});
    return out;
}

}  // namespace figures
