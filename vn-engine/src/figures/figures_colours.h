// The colours of verdicts: a verdict whose meaning is known keeps one colour
// in every figure (the decision maps, the line plots' categories, the model's
// own figures).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace figures {

// The series colour (0 rose, 1 green, 3 grey) of a verdict whose meaning is
// known, the same in every figure: green for a good or stable one ("yes",
// "true", "stable ...", "asymptotically stable", "converges"), rose for a bad
// or unstable one ("no", "false", "unstable ...", "diverges"), grey for one
// that is neither ("stable (not asymptotically)", "semi-stable", "center",
// "undamped", "neutral ..."); none for any other text. Case is ignored.
std::optional<std::size_t> meaning_colour(std::string_view verdict);

// The colour of each category of a decision map, as an index of the series
// colours (0 rose, 1 green, 2 violet, 3 grey), the same in every figure for
// verdicts whose meaning is known: green for a good verdict ("yes", "true",
// "stable ...", "converges"), rose for a bad one ("no", "false",
// "unstable ...", "diverges"), grey for the neutral ones (`meaning_colour`);
// the other categories take violet, rose, green and grey, whichever is left,
// in order. Two categories share a colour only when there are more than four.
std::vector<std::size_t> category_colours(const std::vector<std::string>& categories);

}  // namespace figures
