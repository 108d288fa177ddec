// The colours of verdicts.
#include "figures/figures_colours.h"

namespace figures {
namespace {

// Sorts verdict texts into colours by fixed words and prefixes, then shares the remaining colours
// among the categories of a figure. This helper accepts a word only when it ends there, so "stable
// node" matches "stable" and "stableish" does not.
bool starts_with_word(std::string_view text, std::string_view word) {
    return text.starts_with(word) &&
           (text.size() == word.size() || text[word.size()] == ' ' || text[word.size()] == '(' ||
            text[word.size()] == ',' || text[word.size()] == ':');
}

}  // namespace

std::optional<std::size_t> meaning_colour(std::string_view verdict) {
    std::string t;
    for (char c : verdict) t += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    std::string_view v = t;
    // Stable, but not drawn towards its equilibrium: neither good nor bad.
    if (v.find("not asymptotically") != std::string_view::npos || v.starts_with("semi") ||
        v == "undamped" || v.starts_with("neutral") || v.starts_with("center") ||
        v.starts_with("centre"))
        return 3;
    // Must come after the neutral test: "stable (not asymptotically)" also starts with the word
    // "stable" and would turn green here.
    if (v == "yes" || v == "true" || starts_with_word(v, "stable") ||
        v.starts_with("asymptotically stable") || v.starts_with("converg"))
        return 1;
    if (v == "no" || v == "false" || starts_with_word(v, "unstable") || v.starts_with("diverg"))
        return 0;
    return std::nullopt;
}

std::vector<std::size_t> category_colours(const std::vector<std::string>& categories) {
    std::vector<std::optional<std::size_t>> fixed(categories.size());
    bool taken[4] = {false, false, false, false};
    // Known meanings claim their colours before any other category is served, and the first
    // claimant wins: "stable node", "stable focus", "unstable" give 1, 2, 0.
    for (std::size_t i = 0; i < categories.size(); ++i) {
        std::optional<std::size_t> c = meaning_colour(categories[i]);
        if (c && !taken[*c]) {
            fixed[i] = c;
            taken[*c] = true;
        }
    }
    std::vector<std::size_t> out;
    constexpr std::size_t kFreeOrder[] = {2, 0, 1, 3};
    std::size_t next_free = 0;
    std::size_t spill = 0;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (fixed[i]) {
            out.push_back(*fixed[i]);
            continue;
        }
        while (next_free < 4 && taken[kFreeOrder[next_free]]) ++next_free;
        if (next_free < 4) {
            taken[kFreeOrder[next_free]] = true;
            out.push_back(kFreeOrder[next_free]);
        } else {
            // All four colours are taken, so they are reused from 0 upwards: six categories
            // without a known meaning get 2, 0, 1, 3, 0, 1.
            out.push_back(spill++ % 4);
        }
    }
    return out;
}

}  // namespace figures
