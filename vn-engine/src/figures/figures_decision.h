// Figures that vary two things at once: the two-input decision map (the
// categorical output over a square grid of the two most influential sweep
// parameters) and the genotype figures (the plotted output for each
// genotype of each gene of a cross, and a three-by-three square of the first
// gene of the two parents).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_built.h"
#include "figures/figures_facts.h"
#include "figures/figures_sweep.h"

namespace figures {

// The categorical output of x_param over a grid of x_param and y_param (5 to
// 11 values a side, one solve per cell); none with too small a budget, fewer
// than 2 or more than 4 categories, or 7 or fewer answered cells.
std::optional<BuiltFigure> decision_map_figure(FigureBudget& budget, const AnswerFacts& facts,
                                               const SweepParam& x_param,
                                               const SweepParam& y_param);
// n values spread evenly over the list (the whole list when it is not longer).
std::vector<double> pick_evenly(const std::vector<double>& values, std::size_t n);
// The category text of the first output of that name, or none.
std::optional<std::string> output_category(const std::vector<AnswerOutput>& outputs,
                                           std::string_view name);

// A text input read as a genotype: letter pairs of one letter each ("AaBb").
struct GenotypeInput {
    std::string symbol;
    std::string text;                // trimmed
    std::vector<std::string> genes;  // the pairs as written
};

// The genotype inputs of the request, in order.
std::vector<GenotypeInput> genotype_inputs(const AnswerFacts& facts);
// The first letter of every gene, lower-cased ("AaBb" gives "ab").
std::string gene_letters(const std::vector<std::string>& genes);
// The three genotypes of a gene: upper-case, mixed (the pair itself when its
// letters differ), lower-case.
std::vector<std::string> gene_genotypes(std::string_view pair);
// The genes written one after another with gene k replaced by the genotype.
std::string genotype_with_gene(const std::vector<std::string>& genes, std::size_t k,
                               std::string_view genotype);
// The bar figure over every gene of the last genotype input, then the square
// of the first gene of the first two; fewer when the budget runs short.
std::vector<BuiltFigure> genotype_figures(FigureBudget& budget, const AnswerFacts& facts);

}  // namespace figures
