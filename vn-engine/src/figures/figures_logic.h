// Readers of the short logic texts a user types into text inputs: a list of
// truth values given to named variables ('p = 1, q = false') and a boolean
// formula ('(p and q) -> !r'). Neither evaluates anything; they find the
// variables and where each is written, so that the truth-table figure can
// rewrite the text and let the capability compute every row. Both refuse
// texts over 400 bytes and more than 6 variables.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace figures {

// One assignment: the variable as written and the byte range of its value.
struct AssignmentItem {
    std::string name;
    std::size_t value_start = 0;
    std::size_t value_end = 0;
};

// The items of an assignment list (1 to 6, in text order): names of letters,
// digits and "_" starting with a letter or "_", then "=" or ":", then one of
// true, false, 1, 0, t, f (any letter case), separated by white space, ","
// or ";". None for anything else, a repeated name or a seventh item.
std::optional<std::vector<AssignmentItem>> parse_assignment(std::string_view text);

// One place where a formula names a variable (byte range and the name).
struct VariableOccurrence {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string name;
};

struct FormulaVariables {
    std::vector<std::string> variables;           // distinct, sorted by bytes (1 to 6)
    std::vector<VariableOccurrence> occurrences;  // in text order
};

// The variables of a boolean formula written with the operators ! & ^ | ~
// -> => <-> <=> and their symbols (¬ → ↔ ⇒ ⇔ ∧ ∨ ⊕) or words (and, or, not,
// xor, iff, nor, nand, xnor, implies), the constants 0, 1, true, false and
// parentheses; none without an operator, without a variable, with more than
// six or with any other character.
std::optional<FormulaVariables> formula_variables(std::string_view text);

}  // namespace figures
