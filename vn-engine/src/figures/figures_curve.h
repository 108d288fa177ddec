// The curve and sensitivity figure: one sweep parameter is run over trial
// values (coarse to fine, so that a budget that runs out still spans the
// range), the capability solved again at each with every other input as
// entered, and the plotted outputs drawn against it, with bands where the
// answer's category changes, the user's own point marked, and a caption that
// says what was left out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_built.h"
#include "figures/figures_facts.h"
#include "figures/figures_sweep.h"

namespace figures {

// One point of a sweep: the value of each plotted output (none when not a
// finite number) and the category text, at the trial value x.
struct SweepPoint {
    std::vector<std::optional<double>> values;
    double x = 0.0;
    std::optional<std::string> category;
};

// Whether a point holds a value or a category.
bool is_informative(const SweepPoint& point);

// The trial values that follow a curve where it bends: the midpoint of every
// interval between neighbouring values of a plotted output (the first
// `series` of them) at which it turns (its slope changes sign; steps under a
// thousandth of the range count as flat), or whose step misses the straight
// continuation of a neighbouring interval's slope by more than 10 % of the
// curve's range; intervals under 1/4096 of the swept range are not split.
// Sorted, without repeats. `points` are sorted by x.
std::vector<double> variation_trials(const std::vector<SweepPoint>& points, std::size_t series);

// The curve of one parameter with about `count` samples (at least 3), or none
// when nothing useful comes out.
std::optional<BuiltFigure> sweep_figure(FigureBudget& budget, const AnswerFacts& facts,
                                        const SweepParam& param, std::size_t count);

// The figure of swept points (sorted by x) and the trial values that ran out
// of work units: none with too few useful points or nothing that changes.
std::optional<BuiltFigure> curve_figure(const AnswerFacts& facts, const SweepParam& param,
                                        std::vector<SweepPoint> points,
                                        const std::vector<double>& too_long);

}  // namespace figures
