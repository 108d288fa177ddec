// The choice of answer figures: the probed parameters are ranked, the first
// curve is drawn when the budget still admits a sweep, and the further kinds
// are tried in their fixed order of preference (choice bars, truth table,
// genotypes, a row of shape-bound candidates of which two are kept, the
// decision map, more curves, prefixes, values side by side, and fallbacks
// for an answer with nothing else to show). At most four answer figures.
#pragma once

#include <string_view>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_built.h"
#include "figures/figures_facts.h"
#include "figures/figures_probe.h"

namespace figures {

// The answer figures of one answer, in the order they were pushed. `model`
// is how many model figures were kept (with one or more the last-resort
// fallbacks are not tried); `note` and `prefix` go to push_figure;
// `complex_drawn` tells that a model figure already shows the complex plane
// (a list of complex numbers then gets no plane of its own). `over_time`,
// when given, is set when the first figure of the list is the curve over a
// time input.
std::vector<Figure> dispatch_answer_figures(FigureBudget& budget, const AnswerFacts& facts,
                                            std::vector<SweepPlan> plans, std::size_t model,
                                            std::string_view prefix, std::string_view note,
                                            bool complex_drawn = false, bool* over_time = nullptr);

// Whether a sweep parameter is a time input itself (not an entry of a list
// nor a number written in a text).
bool is_time_param(const SweepParam& p);

// Plans ordered by score, highest first, equal scores in their order; numbers
// written inside a text come after every other parameter.
std::vector<SweepParam> rank_plans(std::vector<SweepPlan> plans);
// The sample count of the first curve for n solves left:
// min(41, max(min(n, 9), floor(0.4 n))).
std::size_t first_curve_samples(std::uint64_t n);
// The sample count of a later curve: max(min(n, 9), floor(0.6 n)) (built
// only when at least 5, at most 29 samples).
std::size_t more_curve_samples(std::uint64_t n);

}  // namespace figures
