// TeX markup in a typed question ("$y'' + 4y = 2\cos(3t)$", "\frac{3s + 2}{s^2
// + 4}", "\dot x", a bmatrix) read into the plain notation the tokenizer and
// the question reader take ("2cos(3t)", "((3s + 2)/(s^2 + 4))", "x'", "[[0,
// 1], [-5, -2]]"). Pure; nothing fails.
#pragma once

#include <string>
#include <string_view>

namespace ask {

// The text with its TeX markup read: "$" and "$$" around mathematics dropped
// (a "$" of money, "$2,500 ... $4,000", is kept), commands replaced by what
// they write, "^{...}" and "_{...}" groups by the plain exponent or
// subscript; derivative marks written as characters ("y″", "ẋ", "θ̇") are
// written as primes. A text without a backslash or a "$" is otherwise
// returned as it is.
// Markup this reader does not know keeps its command name without the
// backslash.
std::string plain_from_tex(std::string_view text);

}  // namespace ask
