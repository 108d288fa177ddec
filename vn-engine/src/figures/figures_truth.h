// The truth-table figure of a logic capability: every assignment of 0 and 1
// to its variables (at most 6) is written into the text inputs, the
// capability solved again for each within the figure budget, and the answers
// shown as a table (up to 4 variables) or a Karnaugh map (5 or 6), the
// user's own row ringed. The figure never evaluates a formula itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_built.h"
#include "figures/figures_facts.h"
#include "figures/figures_logic.h"

namespace figures {

// One value column of a truth table: its header and one value per row
// (none where the row could not be computed).
struct TruthColumn {
    std::string header;
    std::vector<std::optional<double>> values;
};

// The truth-table figure, or none when no text input is an assignment list or
// a formula, no output is usable, or the budget cannot cover the rows.
std::optional<BuiltFigure> truth_table_figure(const AnswerFacts& facts, FigureBudget& budget);

// A table with one 0/1 column per variable and one value column per
// TruthColumn (missing values as "-"); the ring spans the whole ring row.
std::string draw_truth_table(const std::vector<std::string>& variables,
                             const std::vector<TruthColumn>& columns, bool ring,
                             std::size_t ring_row, std::string_view headline);
// One column as a Karnaugh map in Gray order: the first half of the variables
// (rounded down) along the rows, the rest along the columns; missing values
// as empty framed cells; the ring frames one cell.
std::string draw_karnaugh_map(const std::vector<std::string>& variables,
                              const std::vector<std::optional<double>>& values, bool ring,
                              std::size_t ring_index, std::string_view headline);
// The `count` lowest binary digits of n, most significant first.
std::string bit_text(std::uint64_t n, std::size_t count);

// The formula text with every variable occurrence replaced by `t` where the
// row gives it 1 and by `f` where it gives 0 (variables in sorted order, the
// first the most significant bit of the row).
std::string substitute_values(std::string_view text,
                              const std::vector<VariableOccurrence>& occurrences,
                              const std::vector<std::string>& variables, std::size_t row,
                              std::string_view t, std::string_view f);
// Whether no column holds two or more values.
bool all_columns_sparse(const std::vector<TruthColumn>& columns);

}  // namespace figures
