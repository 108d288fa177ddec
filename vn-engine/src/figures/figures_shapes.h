// Answer figures tied to the shape of an input or an output: the plotted
// output for every choice of a choice input, complex roots in the plane with
// the paths they take as the most influential input varies, a matrix output
// as shaded cells, the letter-by-letter shifts between a text input and a
// text output, and the plotted output over growing prefixes of text inputs.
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

// The plotted output for every choice of a boolean or choice input (solved
// again for every choice but the user's), the user's choice highlighted;
// none when fewer than two values differ.
std::optional<BuiltFigure> choice_bars(FigureBudget& budget, const AnswerFacts& facts,
                                       const engine::NamedInput& input, const InputInfo& info);
// The bars of choice_bars: one series, the user's choice highlighted.
std::string choice_bar_chart(const std::vector<std::string>& groups,
                             const std::vector<std::optional<double>>& values,
                             std::optional<std::size_t> highlight, std::string_view x_label,
                             std::string_view y_label, std::string_view title);
// "{label}: {value}" per choice, "no answer" for a missing value.
std::vector<std::string> choice_value_labels(const std::vector<std::string>& labels,
                                             const std::vector<std::optional<double>>& values);

// The complex outputs (at most four) as points, with the path of each as
// `param` (when given) runs over its range; none without a complex output.
std::optional<BuiltFigure> complex_roots_figure(FigureBudget& budget, const AnswerFacts& facts,
                                                const SweepParam* param);

// The entries of the first list output that holds a complex number with a
// non-zero imaginary part (at most 12 entries, every one a number or a
// complex number) as points of the complex plane, labelled "{name}[k]"; none
// without such an output. No solves.
std::optional<BuiltFigure> complex_entries_figure(const AnswerFacts& facts);

// The first matrix output (not named like edges, at least two entries) as
// shaded cells; none without one.
std::optional<BuiltFigure> matrix_figure(const AnswerFacts& facts);

// How far each letter of a text input moves to the letter at the same place
// of a text output; none without such a pair.
std::optional<BuiltFigure> letter_shift_figure(const AnswerFacts& facts);

// The plotted output for growing prefixes of one text input (a line) or of
// two (a grid of cells); none without words or with too few values.
std::optional<BuiltFigure> prefix_figure(FigureBudget& budget, const AnswerFacts& facts);
// Lengths 1 .. len sampled at most n times, increasing, both ends included.
std::vector<std::size_t> prefix_lengths(std::size_t len, std::size_t n);
// For each length, that prefix of the text shown by its last characters.
std::vector<std::string> prefix_labels(const std::vector<std::size_t>& lengths,
                                       std::string_view text);
// "name" for a whole output, "name[k]" (1-based) for an element.
std::string output_ref_label(const OutputRef& ref);

}  // namespace figures
