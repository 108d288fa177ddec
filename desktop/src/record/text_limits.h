// The longest texts a recording draws or speaks: a title card's title and the
// line under it, a chapter's title, a caption and a narrated text. Drawing
// lays text out word by word, so a text far beyond what a screen holds would
// cost minutes and gigabytes; such a text is refused where a step is read,
// and again where it would be drawn, with a message that quotes only its
// beginning. Lengths count characters (Unicode scalar values), not bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace text_limits {

// A title card's title, the line under it, a chapter's title (and a
// lesson's title, which becomes a card).
inline constexpr std::size_t kTitleChars = 200;
// A caption, and a narrated text or the caption shown with it (the command
// reader's limit for a typed sentence, which is about a paragraph).
inline constexpr std::size_t kCaptionChars = 2000;
inline constexpr std::size_t kNarrationChars = 2000;
// A narrated text as it is spoken, after the pronunciation list: room for
// every abbreviation spelled out, yet the speech program is never handed a
// text (nor a clip bound) that one long entry of the list blew up.
inline constexpr std::size_t kSpokenChars = 4 * kNarrationChars;
// How much of a refused text its message quotes.
inline constexpr std::size_t kQuotedChars = 80;

// Whether the text has at most `limit` characters; reads no further than the
// character after the limit.
bool within(std::string_view text, std::size_t limit);
// The text's first kQuotedChars characters in double quotes, followed by
// "..." when it goes on; bytes that start no well-formed sequence become
// U+FFFD.
std::string quoted_beginning(std::string_view text);
// Nothing when the text is within the limit. Error: "{what} is longer than
// {limit} characters: {quoted beginning}", for example
// "the caption is longer than 2000 characters: \"Lorem ipsum...\"".
vn::Result<vn::Unit, std::string> check(std::string_view what, std::string_view text,
                                        std::size_t limit);

}  // namespace text_limits
