// Probing: each sweep parameter is tried with a few trial values, solving
// again within the figure budget, and kept only when a watched output moves.
// A kept parameter becomes a plan with a score (how strongly the answer
// responds), the outputs to plot, the categorical output to report and the
// kind of trial that first showed the response (local, wide, by factors or
// whole steps), which sets the range of its curve.
#pragma once

#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_facts.h"
#include "figures/figures_sweep.h"

namespace figures {

struct SweepPlan {
    double score = 0.0;
    SweepParam param;
};

// The plans of the parameters in their order. With 9 or fewer solves left
// only the first parameter is planned, without a solve (score 1).
std::vector<SweepPlan> probe_params(FigureBudget& budget, const AnswerFacts& facts,
                                    std::vector<SweepParam> params);

}  // namespace figures
