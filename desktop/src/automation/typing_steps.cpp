/*
 * Cuts a text into growing prefixes at word ends. typing_steps gathers the ends, caps the step
 * count at 14, and has push_typing_step append the prefixes in order.
 */
#include "automation/typing_steps.h"

#include <algorithm>

namespace automation {

namespace {
constexpr std::size_t kMaxTypingSteps = 14;
}

void push_typing_step(std::vector<std::string>& steps, std::string_view text,
                      const std::vector<std::size_t>& word_ends, std::size_t j, std::size_t m) {
    const std::size_t n = word_ends.size();
    // Picks the end at ceil(j*n/m) - 1: with 20 ends and 14 steps, j=1 gives index 1 and j=14
    // gives 19, the whole text.
    std::size_t k = (j * n) / m;
    if ((j * n) % m == 0) k -= 1;
    steps.emplace_back(text.substr(0, word_ends[k]));
}

std::vector<std::string> typing_steps(std::string_view text) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ') ends.push_back(i);
    ends.push_back(text.size());
    const std::size_t m = std::min(ends.size(), kMaxTypingSteps);
    std::vector<std::string> steps;
    for (std::size_t j = 1; j <= m; ++j) push_typing_step(steps, text, ends, j, m);
    return steps;
}

}  // namespace automation
