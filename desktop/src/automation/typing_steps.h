// The growing prefixes that a recording shows while a step types its text
// into the search box or the Ask box.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace automation {

// At most 14 prefixes of the text, growing, each ending at a word end (a
// blank U+0020, or the end of the text), spread evenly over the word ends;
// the last is the whole text. The empty text gives one empty step.
std::vector<std::string> typing_steps(std::string_view text);

// Appends the j-th prefix (j from 1) of m steps over these word ends.
void push_typing_step(std::vector<std::string>& steps, std::string_view text,
                      const std::vector<std::size_t>& word_ends, std::size_t j, std::size_t m);

}  // namespace automation
