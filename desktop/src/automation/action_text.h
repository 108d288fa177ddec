// The text form of steps: the readers of single action arguments and the
// copy. The reader of a whole step line and the text form written back are
// in automation/step_forms.h.
//
// Every reader gives its value or one message for the user; none changes
// anything. White space is Unicode white space; lower-casing changes the
// ASCII letters only.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "automation/step.h"
#include "base/result.h"
#include "state/action.h"

namespace action {

template <class T>
using Read = vn::Result<T, std::string>;

// ---------------------------------------------------------------------------
// Arguments
// ---------------------------------------------------------------------------

// The first word and the rest (leading white space of both removed): a word
// in double quotes is the text between them when a closing quote follows,
// else the word runs to the first white space.
std::pair<std::string, std::string> split_first_word(std::string_view text);
// A text and the time after it ("Hello world 3s"); a quoted text may be
// followed by a time. Errors: "the text has no closing quote", "\"{}\": write
// the time as 3s or 1500ms".
Read<std::pair<std::string, std::optional<float>>> read_text_and_seconds(std::string_view text);
// A time such as 3s or 1500ms, from 0 to 600 seconds; none otherwise.
std::optional<float> read_seconds(std::string_view text);
// The trimmed text; "give {what}" when it is empty.
Read<std::string> require_text(std::string_view text, std::string_view what);
// Frames a second, 1 to 120, with an optional "fps" after the number.
// Error: "\"{}\": frames a second, 1 to 120".
Read<std::uint32_t> read_fps(std::string_view text);
// show/hide/toggle words. Error: "\"{}\": use show, hide or toggle".
Read<ShowHide> read_show_hide(std::string_view text);
// inputs/figures/explanation words. Error: "\"{}\": use inputs, figures or explanation".
Read<TabPart> read_tab_part(std::string_view text);
// dark/light/toggle. Error: "\"{}\": use dark, light or toggle".
Read<ThemeChoice> read_theme(std::string_view text);
// WIDTHxHEIGHT within 640x480 and 7680x4320. Errors: "\"{}\": write the size
// as WIDTHxHEIGHT, e.g. 1600x1000", "{}x{}: the window is between 640x480 and
// 7680x4320".
Read<std::pair<float, float>> read_size(std::string_view text);
// Milliseconds: 500, 500ms or 2s, at most 10 minutes. Error: "\"{}\": wait
// idle, or a time such as 500, 500ms or 2s (at most 10 minutes)".
Read<std::uint64_t> read_wait_ms(std::string_view text);
// One of the scrollable regions "navigation", "home", "model", "answer",
// "inputs", "explanation". Error: "\"{}\" does not scroll: use one of {}".
Read<std::string> read_scroll_region(std::string_view text);
// up, down, top, bottom/end or a number of points. Error: "\"{}\": give
// points (positive scrolls down), top or bottom".
Read<ScrollAmount> read_scroll_amount(std::string_view text);
// The text between double quotes, as messages name what they refuse
// ("\"dark\""); nothing inside is escaped.
std::string quoted(std::string_view text);

// A number from 1, or words of a title. Errors: "give a number (from 1) or
// words of a title", "numbers count from 1".
Read<ItemRef> read_item_ref(std::string_view text);

// ---------------------------------------------------------------------------
// Steps
// ---------------------------------------------------------------------------

// An independent copy with all its texts.
step::Step clone_action(const step::Step& step);

// A 32-bit float in plain decimal notation with the fewest digits that read
// back to it, without a fractional part when whole (1600, 1.5, 0.25).
std::string float_text(float value);

// ---------------------------------------------------------------------------
// Text helpers shared with the verb table
// ---------------------------------------------------------------------------

namespace detail {

// A decimal number: an optional sign, digits with an optional fraction, an
// optional exponent; also "inf" and "nan", which no range test lets pass.
template <class F>
std::optional<F> read_number(std::string_view s) {
    if (s.empty()) return std::nullopt;
    if (s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty() || s.front() == '-' || s.front() == '+') return std::nullopt;
    }
    F v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (p != s.data() + s.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Too large for the type: an infinity, which fails every range test.
        return s.front() == '-' ? -std::numeric_limits<F>::infinity()
                                : std::numeric_limits<F>::infinity();
    }
    if (ec != std::errc()) return std::nullopt;
    return v;
}

// Decimal digits with an optional leading "+", no other sign, fitting T.
template <class T>
std::optional<T> read_whole(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Byte offset and length of the first (last) white space character; none
// without one.
std::optional<std::pair<std::size_t, std::size_t>> first_white(std::string_view s);
std::optional<std::pair<std::size_t, std::size_t>> last_white(std::string_view s);
// The text with every white space character removed.
std::string without_white(std::string_view s);
// The text, in double quotes when it holds white space.
std::string quote_if_spaced(std::string_view s);
// " {seconds}s", or nothing without seconds.
std::string seconds_suffix(const std::optional<float>& seconds);

}  // namespace detail

}  // namespace action
