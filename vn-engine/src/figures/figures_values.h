// Figures of the values an answer already holds, drawn without solving
// again: list outputs plotted against a rising list or entry by entry, the
// numeric members of an object-valued output as bars, the outputs that share
// one unit side by side; and the phrase "The computed ..." that titles use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figures_built.h"
#include "figures/figures_facts.h"

namespace figures {

// List outputs (2 to 400 finite numbers): up to three fractional lists
// plotted against the first strictly rising list of at least 4 values, else
// the entries of the first list with up to two lists like it (bars up to 40
// entries, a line plot beyond). None without a list output.
std::optional<BuiltFigure> entries_figure(const AnswerFacts& facts);

// A list output and its numbers.
struct NumericList {
    const AnswerOutput* output = nullptr;
    std::vector<double> values;
};
// The list outputs of the answer, in order.
std::vector<NumericList> numeric_lists(const std::vector<AnswerOutput>& outputs);
// Whether a list resembles the anchor: as long, the same unit, whole values
// exactly when the anchor's are, and names alike (3 leading or trailing
// characters in common, equal, or both shorter than 3 bytes).
bool resembles(const NumericList& list, const NumericList& anchor);

// "{Text}, as computed" when the text (cut to 70) begins with "the ", else
// "The computed {text}" with its first word uncapitalised.
std::string computed_phrase(std::string_view text);

// The numeric members of the first object-valued output (not a complex
// number) with `least` to 30 members of which at least `least` are numbers,
// as bars; none otherwise.
std::optional<BuiltFigure> entry_values_figure(const AnswerFacts& facts, std::size_t least);
// The largest group of numeric outputs sharing one unit (at most 12 drawn) as
// bars; none when it has fewer than `least` members.
std::optional<BuiltFigure> unit_values_figure(const AnswerFacts& facts, std::size_t least);
// At most n (symbol, text) pairs of text inputs holding 3 to 400 characters,
// all letters or blanks.
std::vector<std::pair<std::string, std::string>> word_inputs(const AnswerFacts& facts,
                                                             std::size_t n);

}  // namespace figures
