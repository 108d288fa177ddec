// Text helpers of the figures: which output a figure plots and its axis
// label, complex numbers as text, numbers with units read from texts, changed
// text inputs, and the case changes that make a meaning read well inside a
// title or a sentence.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figures_budget.h"

namespace figures {

// Something a figure can plot: a whole output holding a number, or one
// element (counted from 0) of an output holding a list.
struct OutputRef {
    std::string name;
    std::optional<std::size_t> index;  // none for the whole output
};

// The first output of this name, or null.
const AnswerOutput* find_output(const std::vector<AnswerOutput>& outputs, std::string_view name);
// The finite number that the reference points at in the first output of that
// name; none when there is no such output, the value has another shape, the
// index is out of range or the number is not finite.
std::optional<double> output_is_finite(const std::vector<AnswerOutput>& outputs,
                                       const OutputRef& ref);
// The plotted output's value in the answer to these inputs: none when the
// budget refuses the solve, the solve gives no answer or the value is not a
// finite number (output_is_finite).
std::optional<double> solve_plotted(FigureBudget& budget,
                                    const std::vector<engine::NamedInput>& inputs,
                                    const OutputRef& ref);
// "{meaning or name, capitalised, cut to 48}{, entry n}{ (unit)}".
std::string output_axis_label(const std::vector<AnswerOutput>& outputs, const OutputRef& ref);
// The meaning of the first output of that name when not empty, else the name.
std::string output_label(const std::vector<AnswerOutput>& outputs, std::string_view name);
// "2", "-0.5 + 1.5i", "1 - 2i": each part with 4 significant digits.
std::string complex_text(double re, double im);
// A number at the start of a trimmed text and the rest as its unit ("4.5 kg"
// gives 4.5 and "kg"; U+2212 reads as "-"); none when no finite number leads
// or the unit begins with "(", "*", "+", "-", "/" or "^".
std::optional<std::pair<double, std::string>> split_number_unit(std::string_view text);
// A copy of the inputs in which every input of that name holds the text.
std::vector<engine::NamedInput> inputs_with_text(const std::vector<engine::NamedInput>& inputs,
                                                 std::string_view name, std::string_view text);
// The first character upper-cased by the full Unicode mapping ("élan" ->
// "Élan", "ßx" -> "SSx"); the rest unchanged. A text that begins with a
// symbol is left as written: a first word of one letter (other than the
// article "a") or with a character that is not a letter ("u(x, y)",
// "b^2 - 4ac", "z of C+-", "x0").
std::string capitalize_first(std::string_view text);
// The first character lower-cased when the first word is a capitalised word
// of letters ("Voltage across" -> "voltage across"); "DNA", "I", "Spring-mass"
// and texts that begin with white space stay as they are.
std::string uncapitalize(std::string_view text);
// c lower-cased (A..Z, and the full Unicode mapping from U+00C0 on) followed
// by rest.
std::string lowercase_first_char(char32_t c, std::string_view rest);
// The text without a trailing " (...)" remark: "Current (A)" -> "Current".
std::string strip_paren_suffix(std::string_view text);

}  // namespace figures
