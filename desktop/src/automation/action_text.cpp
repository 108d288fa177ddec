// Action lines and their text form.
//
// Sections:
//   [SECTION] Text helpers
//   [SECTION] Argument readers
//   [SECTION] Reading an action line
//   [SECTION] Writing the text form
#include "automation/action_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/text.h"
#include "base/utf8.h"
#include "record/video_name.h"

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
        if (!utf8::is_white_space(utf8::next(s, j))) break;
        i = j;
    }
    return s.substr(i);
}

// Byte offset and length of the first white space character; none without one.
std::optional<std::pair<std::size_t, std::size_t>> first_white(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i;
        if (utf8::is_white_space(utf8::next(s, j))) return std::make_pair(i, j - i);
        i = j;
    }
    return std::nullopt;
}

// Byte offset and length of the last white space character.
std::optional<std::pair<std::size_t, std::size_t>> last_white(std::string_view s) {
    std::optional<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i;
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

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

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

std::string quote_if_spaced(std::string_view s) {
    return first_white(s) ? action::quoted(s) : std::string(s);
}

std::string seconds_suffix(const std::optional<float>& seconds) {
    return seconds ? " " + float_text(*seconds) + "s" : std::string();
}

}  // namespace

std::string float_text(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[64];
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
    if (t.size() > 1 && ends_with(t, "ms")) {
        v = read_number<float>(std::string_view(t).substr(0, t.size() - 2));
        if (v) *v /= 1000.0f;
    } else if (ends_with(t, "s")) {
        v = read_number<float>(std::string_view(t).substr(0, t.size() - 1));
    }
    if (!v || !std::isfinite(*v) || *v < 0.0f || *v > 600.0f) return std::nullopt;
    return v;
}

Read<std::pair<std::string, std::optional<float>>> read_text_and_seconds(std::string_view text) {
    std::string_view t = trim(text);
    if (!t.empty() && t.front() == '"') {
        // The last quote closes the text, so that a text may hold quotes of
        // its own ("He said "hi"" 2s) and its text form reads back.
        std::size_t close = t.rfind('"');
        if (close == 0) return vn::Err{std::string("the text has no closing quote")};
        std::string inner(t.substr(1, close - 1));
        std::string_view after = trim(t.substr(close + 1));
        if (after.empty()) return std::make_pair(inner, std::optional<float>());
        auto secs = read_seconds(after);
        if (!secs) return vn::Err{action::quoted(after) + ": write the time as 3s or 1500ms"};
        return std::make_pair(inner, secs);
    }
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
    auto v = read_whole<std::uint32_t>(trim(t));
    if (!v || *v < 1 || *v > 120)
        return vn::Err{action::quoted(text) + ": frames a second, 1 to 120"};
    return *v;
}

Read<ShowHide> read_show_hide(std::string_view text) {
    std::string t = text::ascii_lower(trim(text));
    if (t == "on" || t == "show" || t == "open" || t == "true") return ShowHide::Show;
    if (t == "off" || t == "hide" || t == "close" || t == "false") return ShowHide::Hide;
    if (t == "toggle" || t.empty()) return ShowHide::Toggle;
    return vn::Err{action::quoted(t) + ": use show, hide or toggle"};
}

Read<TabPart> read_tab_part(std::string_view text) {
    std::string t = text::ascii_lower(trim(text));
    if (t == "input" || t == "inputs") return TabPart::Inputs;
    if (t == "figure" || t == "figures") return TabPart::Figures;
    if (t == "meaning" || t == "details" || t == "explanation" || t == "what this means")
        return TabPart::Explanation;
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
    std::size_t x = t.find_first_of("xX");
    std::optional<float> w, h;
    if (x != std::string_view::npos) {
        w = read_number<float>(trim(t.substr(0, x)));
        h = read_number<float>(trim(t.substr(x + 1)));
    }
    if (!w || !h)
        return vn::Err{action::quoted(text) + ": write the size as WIDTHxHEIGHT, e.g. 1600x1000"};
    if (!(*w >= 640.0f && *w <= 7680.0f && *h >= 480.0f && *h <= 4320.0f))
        return vn::Err{float_text(*w) + "x" + float_text(*h) +
                       ": the window is between 640x480 and 7680x4320"};
    return std::make_pair(*w, *h);
}

Read<std::uint64_t> read_wait_ms(std::string_view text) {
    std::string t = text::ascii_lower(trim(text));
    double factor = 1.0;
    std::string_view rest = t;
    if (t.size() > 1 && ends_with(t, "ms")) {
        rest.remove_suffix(2);
    } else if (ends_with(t, "s")) {
        rest.remove_suffix(1);
        factor = 1000.0;
    }
    auto v = read_number<double>(trim(rest));
    if (!v || !(*v >= 0.0) || !(*v * factor <= 600000.0))
        return vn::Err{action::quoted(text) +
                       ": wait idle, or a time such as 500, 500ms or 2s (at most 10 minutes)"};
    return static_cast<std::uint64_t>(std::round(*v * factor));
}

Read<std::string> read_scroll_region(std::string_view text) {
    static constexpr std::string_view kRegions[] = {"navigation", "home",   "model",      "content",
                                                    "answer",     "inputs", "explanation"};
    std::string t = text::ascii_lower(trim(text));
    std::string names;
    for (std::string_view r : kRegions) {
        if (t == r) return t;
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
    if (auto v = read_number<float>(t); v && std::isfinite(*v)) return ScrollAmount(Points{*v});
    return vn::Err{action::quoted(t) + ": give points (positive scrolls down), top or bottom"};
}

Read<ItemRef> read_item_ref(std::string_view text) {
    std::string_view t = trim(text);
    if (t.empty()) return vn::Err{std::string("give a number (from 1) or words of a title")};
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
// [SECTION] Reading an action line
// ---------------------------------------------------------------------------

namespace {

// What one line's word reads: the word, the rest as written, the rest
// lower-cased, and the whole trimmed line for the unknown-action message.
struct Line {
    std::string word;
    std::string rest;
    std::string rest_lower;
    std::string whole;
};

using LineReader = Read<Kind> (*)(const Line&);

Read<Kind> unknown(const Line& l) {
    return vn::Err{"unknown action " + action::quoted(l.whole) +
                   " (docs/DESKTOP_AUTOMATION.md lists them)"};
}

template <class K>
Read<Kind> plain(const Line&) {
    return Kind(K{});
}

Read<Kind> read_search(const Line& l) { return Kind(kind::Search{std::string(trim(l.rest))}); }

Read<Kind> read_choose(const Line& l) {
    auto n = read_whole<std::uint64_t>(trim(l.rest));
    if (!n || *n == 0)
        return vn::Err{std::string("choose <n>: the number of a search result, from 1")};
    return Kind(kind::Choose{*n});
}

Read<Kind> read_open(const Line& l) {
    std::string text;
    VN_TRY(text, require_text(l.rest, "a model, or model/capability"));
    std::size_t slash = text.find('/');
    if (slash == std::string::npos) return Kind(kind::Open{text, std::nullopt});
    std::string cap(trim(std::string_view(text).substr(slash + 1)));
    return Kind(kind::Open{std::string(trim(std::string_view(text).substr(0, slash))),
                           cap.empty() ? std::nullopt : std::optional<std::string>(cap)});
}

Read<Kind> read_ask(const Line& l) {
    std::string_view q = trim(l.rest);
    if (q.empty()) return vn::Err{std::string("give a question")};
    return Kind(kind::Ask{std::string(q)});
}

Read<Kind> read_set(const Line& l) {
    auto [input, remainder] = split_first_word(l.rest);
    std::string_view v = trim(remainder);
    if (!v.empty() && v.front() == '=') v = trim(v.substr(1));
    // A value in double quotes may be followed by its unit: set T "5730" yr.
    if (v.size() > 1 && v.front() == '"') {
        std::size_t close = v.find('"', 1);
        if (close != std::string_view::npos && close > 1) {
            std::string_view unit = trim(v.substr(close + 1));
            return Kind(kind::Set{
                input, std::string(v.substr(1, close - 1)),
                unit.empty() ? std::nullopt : std::optional<std::string>(std::string(unit))});
        }
    }
    if (input.empty() || v.empty()) return vn::Err{std::string("set <input> <value> [unit]")};
    return Kind(kind::Set{input, std::string(v), std::nullopt});
}

Read<Kind> read_find(const Line& l) {
    std::string s;
    VN_TRY(s, require_text(l.rest, "the symbol to find"));
    return Kind(kind::Find{s});
}

Read<Kind> read_tab(const Line& l) {
    TabPart t{};
    VN_TRY(t, read_tab_part(l.rest));
    return Kind(kind::Tab{t});
}

template <class K>
Read<Kind> read_target(const Line& l) {
    ItemRef r;
    VN_TRY(r, read_item_ref(l.rest));
    return Kind(K{r});
}

template <class K>
Read<Kind> read_figure_step(const Line& l) {
    if (!l.rest_lower.empty() && l.rest_lower != "figure") return unknown(l);
    return Kind(K{});
}

Read<Kind> read_close(const Line& l) {
    if (l.rest_lower.empty()) return Kind(kind::Close{});
    if (l.rest_lower == "banner" || l.rest_lower == "reading" || l.rest_lower == "question")
        return Kind(kind::CloseReading{});
    return vn::Err{"close " + action::quoted(l.rest_lower) + ": use close, or close reading"};
}

Read<Kind> read_theme_kind(const Line& l) {
    ThemeChoice t{};
    VN_TRY(t, read_theme(l.rest));
    return Kind(kind::Theme{t});
}

Read<Kind> read_nav(const Line& l) {
    ShowHide s{};
    VN_TRY(s, read_show_hide(l.rest));
    return Kind(kind::Nav{s});
}

Read<Kind> read_toggle(const Line& l) {
    if (l.rest_lower == "nav" || l.rest_lower == "navigation")
        return Kind(kind::Nav{ShowHide::Toggle});
    if (l.rest_lower == "theme") return Kind(kind::Theme{ThemeChoice::Toggle});
    return vn::Err{"toggle " + action::quoted(l.rest_lower) + ": use toggle nav or toggle theme"};
}

Read<Kind> read_scroll(const Line& l) {
    auto [word, remainder] = split_first_word(l.rest);
    std::string region;
    VN_TRY(region, read_scroll_region(word));
    ScrollAmount amount;
    VN_TRY(amount, read_scroll_amount(remainder));
    return Kind(kind::Scroll{region, amount});
}

Read<Kind> read_resize(const Line& l) {
    std::pair<float, float> size;
    VN_TRY(size, read_size(l.rest));
    return Kind(kind::Resize{size.first, size.second});
}

Read<Kind> read_wait(const Line& l) {
    if (l.rest_lower.empty() || l.rest_lower == "idle") return Kind(kind::WaitIdle{});
    std::uint64_t ms = 0;
    VN_TRY(ms, read_wait_ms(l.rest));
    return Kind(kind::Wait{ms});
}

Read<Kind> read_screenshot(const Line& l) {
    auto [file, remainder] = split_first_word(l.rest);
    if (file.empty()) return vn::Err{std::string("screenshot <file.png> [region]")};
    std::string region(trim(remainder));
    return Kind(
        kind::Screenshot{file, region.empty() ? std::nullopt : std::optional<std::string>(region)});
}

Read<Kind> read_copy(const Line& l) {
    if (!l.rest_lower.empty() && l.rest_lower != "answer") return unknown(l);
    return Kind(kind::CopyAnswer{});
}

Read<Kind> read_state(const Line& l) {
    // A name with blanks is written in double quotes, as for a screenshot;
    // an unquoted rest is the name as it stands.
    std::string file(trim(l.rest));
    if (!file.empty() && file.front() == '"') {
        auto [name, remainder] = split_first_word(file);
        if (!trim(remainder).empty() || name.empty())
            return vn::Err{
                std::string("state [file.json]: one file name, in double quotes when it "
                            "has blanks")};
        file = name;
    }
    return Kind(kind::State{file.empty() ? std::nullopt : std::optional<std::string>(file)});
}

Read<Kind> read_do(const Line& l) {
    std::string_view s = trim(l.rest);
    if (s.empty()) return vn::Err{std::string("give a sentence")};
    return Kind(kind::Do{std::string(s), true});
}

Read<Kind> read_plan(const Line& l) {
    std::string s;
    VN_TRY(s, require_text(l.rest, "a sentence"));
    return Kind(kind::Do{s, false});
}

Read<Kind> read_record(const Line& l) {
    auto [sub, remainder] = split_first_word(l.rest);
    std::string w = text::ascii_lower(sub);
    if (w == "stop" || w == "end") return Kind(kind::RecordStop{});
    if (w != "start") return vn::Err{std::string("record start <file.mp4> [fps], or record stop")};
    auto [file, after] = split_first_word(remainder);
    if (file.empty()) return vn::Err{std::string("record start <file.mp4> [fps]")};
    VN_CHECK(video_name::check(file));
    std::optional<std::uint32_t> fps;
    if (!trim(after).empty()) {
        std::uint32_t f = 0;
        VN_TRY(f, read_fps(after));
        fps = f;
    }
    return Kind(kind::RecordStart{file, fps});
}

Read<Kind> read_caption(const Line& l) {
    std::pair<std::string, std::optional<float>> ts;
    VN_TRY(ts, read_text_and_seconds(l.rest));
    return Kind(kind::Caption{ts.first, ts.second});
}

Read<Kind> read_title(const Line& l) {
    std::pair<std::string, std::optional<float>> ts;
    VN_TRY(ts, read_text_and_seconds(l.rest));
    std::string_view text = ts.first;
    std::size_t bar = text.find('|');
    std::string title(trim(text.substr(0, bar)));
    std::string subtitle =
        bar == std::string_view::npos ? "" : std::string(trim(text.substr(bar + 1)));
    if (title.empty())
        return vn::Err{std::string("title <text> [| <line under it>] [seconds, e.g. 3s]")};
    return Kind(kind::Title{title, subtitle, std::nullopt, title, ts.second});
}

Read<Kind> read_narrate(const Line& l) {
    std::string s;
    VN_TRY(s, require_text(l.rest, "the text to narrate"));
    return Kind(kind::Narrate{s, std::nullopt, false});
}

Read<Kind> read_chapter(const Line& l) {
    std::string s;
    VN_TRY(s, require_text(l.rest, "the chapter's title"));
    return Kind(kind::Chapter{s});
}

Read<Kind> read_zoom(const Line& l) {
    std::pair<std::string, std::optional<float>> ts;
    VN_TRY(ts, read_text_and_seconds(l.rest));
    // A zoom's time may be written as a bare number ("zoom out 0.5"): a last
    // word that is a number from 0 to 600 after the region is its seconds,
    // not part of the region's name.
    if (!ts.second) {
        const std::string_view text = trim(ts.first);
        if (auto white = last_white(text)) {
            auto v = read_number<float>(text.substr(white->first + white->second));
            if (v && std::isfinite(*v) && *v >= 0.0f && *v <= 600.0f) {
                ts.first = std::string(trim(text.substr(0, white->first)));
                ts.second = v;
            }
        }
    }
    std::string t = text::ascii_lower(ts.first);
    if (t.empty()) return vn::Err{std::string("zoom <region> [seconds], or zoom out [seconds]")};
    if (t == "out" || t == "reset" || t == "window")
        return Kind(kind::Zoom{std::nullopt, ts.second});
    return Kind(kind::Zoom{without_white(ts.first), ts.second});
}

Read<Kind> read_highlight(const Line& l) {
    std::pair<std::string, std::optional<float>> ts;
    VN_TRY(ts, read_text_and_seconds(l.rest));
    if (ts.first.empty()) return vn::Err{std::string("highlight <region> [seconds]")};
    return Kind(kind::Highlight{without_white(ts.first), ts.second});
}

struct Word {
    std::string_view word;
    LineReader read;
};

// One row per action word.
constexpr Word kWords[] = {
    {"home", plain<kind::Home>},
    {"search", read_search},
    {"choose", read_choose},
    {"open", read_open},
    {"ask", read_ask},
    {"set", read_set},
    {"find", read_find},
    {"compute", plain<kind::Compute>},
    {"reset", plain<kind::Reset>},
    {"tab", read_tab},
    {"figure", read_target<kind::ShowFigure>},
    {"enlarge", read_target<kind::Enlarge>},
    {"next", read_figure_step<kind::NextFigure>},
    {"prev", read_figure_step<kind::PreviousFigure>},
    {"previous", read_figure_step<kind::PreviousFigure>},
    {"reading", read_target<kind::OpenReading>},
    {"close", read_close},
    {"about", plain<kind::About>},
    {"theme", read_theme_kind},
    {"nav", read_nav},
    {"navigation", read_nav},
    {"toggle", read_toggle},
    {"scroll", read_scroll},
    {"resize", read_resize},
    {"wait", read_wait},
    {"screenshot", read_screenshot},
    {"copy", read_copy},
    {"state", read_state},
    {"quit", plain<kind::Quit>},
    {"exit", plain<kind::Quit>},
    {"do", read_do},
    {"intent", read_do},
    {"plan", read_plan},
    {"record", read_record},
    {"caption", read_caption},
    {"title", read_title},
    {"say", read_narrate},
    {"narrate", read_narrate},
    {"chapter", read_chapter},
    {"zoom", read_zoom},
    {"highlight", read_highlight},
};

}  // namespace

Read<Action> parse_action_text(std::string_view line) {
    std::string_view t = trim(line);
    auto [word, rest] = split_first_word(t);
    if (word.empty()) return vn::Err{std::string("empty action")};
    Line l{text::ascii_lower(word), rest, text::ascii_lower(rest), std::string(t)};
    for (const Word& w : kWords) {
        if (w.word != l.word) continue;
        Kind k;
        VN_TRY(k, w.read(l));
        return Action{std::move(k), std::nullopt, true};
    }
    return vn::Err{unknown(l).error()};
}

// ---------------------------------------------------------------------------
// [SECTION] Writing the text form
// ---------------------------------------------------------------------------

namespace {

std::string item_text(const ItemRef& r) {
    if (const auto* n = std::get_if<ByNumber>(&r)) return std::to_string(n->number);
    // Words that would read as a number, or as a quoted title, are quoted.
    const std::string& words = std::get<ByTitle>(r).words;
    if (read_whole<std::uint64_t>(trim(words)) || (!words.empty() && words.front() == '"'))
        return action::quoted(words);
    return words;
}

std::string tab_text(TabPart t) {
    switch (t) {
    case TabPart::Inputs:
        return "inputs";
    case TabPart::Figures:
        return "figures";
    case TabPart::Explanation:
        return "explanation";
    }
    return "inputs";
}

std::string theme_text(ThemeChoice t) {
    switch (t) {
    case ThemeChoice::Light:
        return "light";
    case ThemeChoice::Dark:
        return "dark";
    case ThemeChoice::Toggle:
        return "toggle";
    }
    return "toggle";
}

std::string show_text(ShowHide s) {
    switch (s) {
    case ShowHide::Hide:
        return "hide";
    case ShowHide::Show:
        return "show";
    case ShowHide::Toggle:
        return "toggle";
    }
    return "toggle";
}

std::string amount_text(const ScrollAmount& a) {
    if (const auto* p = std::get_if<Points>(&a)) return float_text(p->points);
    if (std::holds_alternative<Top>(a)) return "top";
    return "bottom";
}

std::string rstrip(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' ||
                          s.back() == '\r' || s.back() == '\f' || s.back() == '\v'))
        s.pop_back();
    return s;
}

struct TextOf {
    std::string operator()(const kind::Home&) const { return "home"; }
    std::string operator()(const kind::Search& k) const { return rstrip("search " + k.text); }
    std::string operator()(const kind::Choose& k) const {
        return "choose " + std::to_string(k.index);
    }
    std::string operator()(const kind::Open& k) const {
        return k.capability ? "open " + k.model + "/" + *k.capability : "open " + k.model;
    }
    std::string operator()(const kind::Ask& k) const { return "ask " + k.question; }
    std::string operator()(const kind::Set& k) const {
        // A value with a unit, or one that begins with "=", goes in double
        // quotes so that it reads back as the same value and unit.
        const bool quote = k.value.find('"') == std::string::npos &&
                           (k.unit || (!k.value.empty() && k.value.front() == '='));
        return "set " + quote_if_spaced(k.input) + " " +
               (quote ? action::quoted(k.value) : k.value) +
               (k.unit ? " " + *k.unit : std::string());
    }
    std::string operator()(const kind::Find& k) const { return "find " + k.symbol; }
    std::string operator()(const kind::Compute&) const { return "compute"; }
    std::string operator()(const kind::Reset&) const { return "reset"; }
    std::string operator()(const kind::Tab& k) const { return "tab " + tab_text(k.tab); }
    std::string operator()(const kind::ShowFigure& k) const {
        return "figure " + item_text(k.target);
    }
    std::string operator()(const kind::Enlarge& k) const {
        return "enlarge " + item_text(k.target);
    }
    std::string operator()(const kind::NextFigure&) const { return "next figure"; }
    std::string operator()(const kind::PreviousFigure&) const { return "previous figure"; }
    std::string operator()(const kind::OpenReading& k) const {
        return "reading " + item_text(k.target);
    }
    std::string operator()(const kind::CloseReading&) const { return "close reading"; }
    std::string operator()(const kind::Close&) const { return "close"; }
    std::string operator()(const kind::About&) const { return "about"; }
    std::string operator()(const kind::Theme& k) const { return "theme " + theme_text(k.theme); }
    std::string operator()(const kind::Nav& k) const { return "nav " + show_text(k.show); }
    std::string operator()(const kind::Scroll& k) const {
        return "scroll " + k.region + " " + amount_text(k.amount);
    }
    std::string operator()(const kind::Resize& k) const {
        return "resize " + float_text(k.width) + "x" + float_text(k.height);
    }
    std::string operator()(const kind::Wait& k) const { return "wait " + std::to_string(k.ms); }
    std::string operator()(const kind::WaitIdle&) const { return "wait idle"; }
    std::string operator()(const kind::Screenshot& k) const {
        return "screenshot " + quote_if_spaced(k.file) +
               (k.region ? " " + *k.region : std::string());
    }
    std::string operator()(const kind::CopyAnswer&) const { return "copy answer"; }
    std::string operator()(const kind::State& k) const {
        return k.file ? "state " + quote_if_spaced(*k.file) : "state";
    }
    std::string operator()(const kind::Quit&) const { return "quit"; }
    std::string operator()(const kind::Do& k) const { return (k.run ? "do " : "plan ") + k.text; }
    std::string operator()(const kind::RecordStart& k) const {
        return "record start " + quote_if_spaced(k.file) +
               (k.fps ? " " + std::to_string(*k.fps) : std::string());
    }
    std::string operator()(const kind::RecordStop&) const { return "record stop"; }
    std::string operator()(const kind::Caption& k) const {
        return "caption " + action::quoted(k.text) + seconds_suffix(k.seconds);
    }
    std::string operator()(const kind::Title& k) const {
        std::string inner = k.subtitle.empty() ? k.title : k.title + " | " + k.subtitle;
        return "title " + action::quoted(inner) + seconds_suffix(k.seconds);
    }
    std::string operator()(const kind::Narrate& k) const { return "narrate " + k.text; }
    std::string operator()(const kind::Chapter& k) const { return "chapter " + k.title; }
    std::string operator()(const kind::Zoom& k) const {
        return (k.region ? "zoom " + *k.region : std::string("zoom out")) +
               seconds_suffix(k.seconds);
    }
    std::string operator()(const kind::Highlight& k) const {
        return "highlight " + k.region + seconds_suffix(k.seconds);
    }
};

}  // namespace

std::string action_to_text(const Action& action) { return std::visit(TextOf{}, action.kind); }

Action clone_action(const Action& action) { return action; }

}  // namespace action
