// Action lines and their text form.
//
// Sections:
//   [SECTION] Text helpers
//   [SECTION] Argument readers
//   [SECTION] Reading an action line and writing its text form
#include "automation/action_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/text.h"
#include "base/utf8.h"

namespace action {

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// ---------------------------------------------------------------------------
// [SECTION] Text helpers
// ---------------------------------------------------------------------------

namespace {

std::string_view trim(std::string_view s) { return utf8::trim_white_space(s); }

std::string_view trim_start(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i;
        // next moves j past one whole character, while i follows only after white space, so the
        // cut falls on a character boundary.
        if (!utf8::is_white_space(utf8::next(s, j))) break;
        i = j;
    }
    return s.substr(i);
}

}  // namespace

namespace detail {

std::optional<std::pair<std::size_t, std::size_t>> first_white(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i;
        // The length is returned with the offset because white space can take several bytes in
        // UTF-8: a no-break space takes two. Callers add both numbers to reach the text after it.
        if (utf8::is_white_space(utf8::next(s, j))) return std::make_pair(i, j - i);
        i = j;
    }
    return std::nullopt;
}

std::optional<std::pair<std::size_t, std::size_t>> last_white(std::string_view s) {
    std::optional<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i;
        // Scans forward and lets each later match replace the earlier one, so characters are
        // decoded from their first byte.
        if (utf8::is_white_space(utf8::next(s, j))) found = std::make_pair(i, j - i);
        i = j;
    }
    return found;
}

std::string without_white(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i;
        char32_t c = utf8::next(s, j);
        if (!utf8::is_white_space(c)) out.append(s.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace detail

namespace {

using namespace detail;

bool ends_with(std::string_view s, std::string_view tail) {
    // The size test comes first because the subtraction is unsigned and would wrap for a shorter
    // text. The comparison is case-sensitive, so readers that accept "MS" lower-case their text
    // beforehand.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::string detail::quote_if_spaced(std::string_view s) {
    // An empty text holds no white space and comes back without quotes.
    return first_white(s) ? action::quoted(s) : std::string(s);
}

std::string detail::seconds_suffix(const std::optional<float>& seconds) {
    // 1.5 gives " 1.5s", a form that read_seconds accepts once the leading space is trimmed.
    return seconds ? " " + float_text(*seconds) + "s" : std::string();
}

std::string float_text(float value) {
    // NaN and the infinities are spelled out here, so a NaN reads the same whatever its sign bit.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[64];
    // The fixed format rules out exponents, so 100000 stays 100000 and not 1e+05. Even the
    // smallest floats, with over forty decimals, fit the buffer.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, p);
}

// ---------------------------------------------------------------------------
// [SECTION] Argument readers
// ---------------------------------------------------------------------------

std::pair<std::string, std::string> split_first_word(std::string_view text) {
    std::string_view s = trim_start(text);
    if (!s.empty() && s.front() == '"') {
        std::size_t close = s.find('"', 1);
        // A quoted word may be empty and needs no white space after it: "a b"c splits into a b and
        // c. Without a closing quote the mark is an ordinary character, so "a b splits into "a and
        // b.
        if (close != std::string_view::npos)
            return {std::string(s.substr(1, close - 1)),
                    std::string(trim_start(s.substr(close + 1)))};
    }
    auto white = first_white(s);
    if (!white) return {std::string(s), std::string()};
    return {std::string(s.substr(0, white->first)),
            std::string(trim_start(s.substr(white->first + white->second)))};
}

std::optional<float> read_seconds(std::string_view text) {
    std::string t = text::ascii_lower(trim(text));
    std::optional<float> v;
    // The ms ending is tested before s because 1500ms also ends in s and would leave 1500m, which
    // is no number. Here 1500ms becomes 1.5.
    if (t.size() > 1 && ends_with(t, "ms")) {
        v = read_number<float>(std::string_view(t).substr(0, t.size() - 2));
        if (v) *v /= 1000.0f;
    } else if (ends_with(t, "s")) {
        v = read_number<float>(std::string_view(t).substr(0, t.size() - 1));
    }
    // A bare number has no unit and leaves v empty, so 3 is not a time. That lets
    // read_text_and_seconds keep a final number as part of its text. The finite test stops NaN,
    // which passes both comparisons.
    if (!v || !std::isfinite(*v) || *v < 0.0f || *v > 600.0f) return std::nullopt;
    return v;
}

Read<std::pair<std::string, std::optional<float>>> read_text_and_seconds(std::string_view text) {
    std::string_view t = trim(text);
    if (!t.empty() && t.front() == '"') {
        // The last quote closes the text, so that a text may hold quotes of
        // its own ("He said "hi"" 2s) and its text form reads back.
        std::size_t close = t.rfind('"');
        // Position 0 means the last quote is also the opening one, so nothing closes the text.
        if (close == 0) return vn::Err{std::string("the text has no closing quote")};
        std::string inner(t.substr(1, close - 1));
        std::string_view after = trim(t.substr(close + 1));
        if (after.empty()) return std::make_pair(inner, std::optional<float>());
        // After a closing quote only a time may follow, so a failed read is an error here, whereas
        // unquoted text simply keeps its last word.
        auto secs = read_seconds(after);
        if (!secs) return vn::Err{action::quoted(after) + ": write the time as 3s or 1500ms"};
        return std::make_pair(inner, secs);
    }
    // Only the last word can be a time: "Hello world 3s" gives Hello world and 3, while "Hello
    // world" stays whole. A lone 3s has no white space before it and is therefore text; so is a 3s
    // inside quotes.
    if (auto white = last_white(t)) {
        if (auto secs = read_seconds(t.substr(white->first + white->second)))
            return std::make_pair(std::string(trim(t.substr(0, white->first))), secs);
    }
    return std::make_pair(std::string(t), std::optional<float>());
}

Read<std::string> require_text(std::string_view text, std::string_view what) {
    std::string_view t = trim(text);
    if (t.empty()) return vn::Err{"give " + std::string(what)};
    return std::string(t);
}

Read<std::uint32_t> read_fps(std::string_view text) {
    std::string_view t = trim(text);
    while (ends_with(t, "fps")) t.remove_suffix(3);
    // read_whole takes digits only, so 29.97 is refused, as are 0 and 121 by the range test.
    auto v = read_whole<std::uint32_t>(trim(t));
    if (!v || *v < 1 || *v > 120)
        return vn::Err{action::quoted(text) + ": frames a second, 1 to 120"};
    return *v;
}

Read<ShowHide> read_show_hide(std::string_view text) {
    std::string t = text::ascii_lower(trim(text));
    if (t == "on" || t == "show" || t == "open" || t == "true") return ShowHide::Show;
    if (t == "off" || t == "hide" || t == "close" || t == "false") return ShowHide::Hide;
    // An empty argument means toggle, so the action word alone flips the state.
    if (t == "toggle" || t.empty()) return ShowHide::Toggle;
    return vn::Err{action::quoted(t) + ": use show, hide or toggle"};
}

Read<TabPart> read_tab_part(std::string_view text) {
    std::string t = text::ascii_lower(trim(text));
    if (t == "input" || t == "inputs") return TabPart::Inputs;
    if (t == "figure" || t == "figures") return TabPart::Figures;
    if (t == "meaning" || t == "details" || t == "explanation" || t == "what this means")
        return TabPart::Explanation;
    // Unlike the show and theme readers, this one has no default: an empty argument ends here as
    // an error.
    return vn::Err{action::quoted(t) + ": use inputs, figures or explanation"};
}

Read<ThemeChoice> read_theme(std::string_view text) {
    std::string t = text::ascii_lower(trim(text));
    if (t == "dark") return ThemeChoice::Dark;
    if (t == "light") return ThemeChoice::Light;
    if (t == "toggle" || t.empty()) return ThemeChoice::Toggle;
    return vn::Err{action::quoted(t) + ": use dark, light or toggle"};
}

Read<std::pair<float, float>> read_size(std::string_view text) {
    std::string_view t = trim(text);
    // Splits at the first x only, so 1600x1000x2 leaves 1000x2 as the height, which is not a
    // number. Spaces around the x are trimmed from both sides.
    std::size_t x = t.find_first_of("xX");
    std::optional<float> w, h;
    if (x != std::string_view::npos) {
        w = read_number<float>(trim(t.substr(0, x)));
        h = read_number<float>(trim(t.substr(x + 1)));
    }
    if (!w || !h)
        return vn::Err{action::quoted(text) + ": write the size as WIDTHxHEIGHT, e.g. 1600x1000"};
    // The range is written as a negated conjunction so that NaN, which fails every comparison, is
    // refused. The limits themselves are allowed.
    if (!(*w >= 640.0f && *w <= 7680.0f && *h >= 480.0f && *h <= 4320.0f))
        return vn::Err{float_text(*w) + "x" + float_text(*h) +
                       ": the window is between 640x480 and 7680x4320"};
    return std::make_pair(*w, *h);
}

Read<std::uint64_t> read_wait_ms(std::string_view text) {
    std::string t = text::ascii_lower(trim(text));
    double factor = 1.0;
    // rest is a view into t, so t must stay unchanged while rest is in use.
    std::string_view rest = t;
    if (t.size() > 1 && ends_with(t, "ms")) {
        rest.remove_suffix(2);
    } else if (ends_with(t, "s")) {
        rest.remove_suffix(1);
        factor = 1000.0;
    }
    auto v = read_number<double>(trim(rest));
    // The limit applies after scaling to milliseconds: 600s gives 600000 and passes, 601s does
    // not. The negated comparisons also refuse NaN. The word idle is no number and is refused
    // here, so a caller that accepts it must test for it first.
    if (!v || !(*v >= 0.0) || !(*v * factor <= 600000.0))
        return vn::Err{action::quoted(text) +
                       ": wait idle, or a time such as 500, 500ms or 2s (at most 10 minutes)"};
    // Rounds to the nearest millisecond, halves upward: 2.5 becomes 3. The range test above has
    // already bounded the value, so the conversion cannot overflow.
    return static_cast<std::uint64_t>(std::round(*v * factor));
}

Read<std::string> read_scroll_region(std::string_view text) {
    static constexpr std::string_view kRegions[] = {"navigation", "home",   "model",      "content",
                                                    "answer",     "inputs", "explanation"};
    std::string t = text::ascii_lower(trim(text));
    std::string names;
    for (std::string_view r : kRegions) {
        if (t == r) return t;
        // The list for the message grows while searching, so it is complete exactly when no region
        // matched.
        if (!names.empty()) names += ", ";
        names += r;
    }
    return vn::Err{action::quoted(text) + " does not scroll: use one of " + names};
}

Read<ScrollAmount> read_scroll_amount(std::string_view text) {
    std::string t = text::ascii_lower(trim(text));
    if (t == "up") return ScrollAmount(Points{-300.0f});
    if (t == "down") return ScrollAmount(Points{300.0f});
    if (t == "top") return ScrollAmount(Top{});
    if (t == "bottom" || t == "end") return ScrollAmount(Bottom{});
    // The sign gives the direction, as with the 300 points of up and down: -120 scrolls up.
    // Infinity and NaN parse as numbers, so the finite test has to turn them away.
    if (auto v = read_number<float>(t); v && std::isfinite(*v)) return ScrollAmount(Points{*v});
    return vn::Err{action::quoted(t) + ": give points (positive scrolls down), top or bottom"};
}

Read<ItemRef> read_item_ref(std::string_view text) {
    std::string_view t = trim(text);
    if (t.empty()) return vn::Err{std::string("give a number (from 1) or words of a title")};
    // Anything read_whole refuses falls through to a title, including -1 and digits too long for
    // 64 bits. A leading plus is accepted, so +3 is item 3.
    if (auto n = read_whole<std::uint64_t>(t)) {
        if (*n == 0) return vn::Err{std::string("numbers count from 1")};
        return ItemRef(ByNumber{*n});
    }
    // A title in double quotes is a title even when its words are a number.
    if (t.size() > 2 && t.front() == '"' && t.back() == '"')
        return ItemRef(ByTitle{std::string(t.substr(1, t.size() - 2))});
    return ItemRef(ByTitle{std::string(t)});
}

// ---------------------------------------------------------------------------
// [SECTION] Reading an action line and writing its text form
// ---------------------------------------------------------------------------

step::Step clone_action(const step::Step& step) { return step; }

}  // namespace action
