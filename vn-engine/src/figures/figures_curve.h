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
    bool refined = false;  // solved where the curve bends, after the even spread
};

// Whether a point holds a value or a category.
bool is_informative(const SweepPoint& point);

// The trial values that follow a curve where it bends, as its plot will
// show it (the line plot's y axis, 408 by 234 pixels; x geometric with
// `log_x`): the midpoint of each interval at an end of which a plotted output
// (the first `series`) lies more than 3 pixels off the chord of its
// neighbours (twice that at a turn), and of each interval at the edge of
// where the output has values or across a jump of more than 60 % of the
// plot's height, while its inner end shows in the plot; the `most` worst
// first, intervals under 1/4096 of the plot's width not split. Sorted,
// without repeats. `points` are sorted by x.
std::vector<double> variation_trials(const std::vector<SweepPoint>& points, std::size_t series,
                                     bool log_x = false,
                                     std::size_t most = static_cast<std::size_t>(-1));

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
