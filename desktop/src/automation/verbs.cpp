// The verb table, with each verb's line reader, JSON reader and writer.
//
// Sections:
//   [SECTION] Reading a line
//   [SECTION] Reading a JSON object
//   [SECTION] Writing the text form
//   [SECTION] The table
#include "automation/verbs.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "automation/action_json.h"
#include "automation/action_text.h"
#include "base/text.h"
#include "base/utf8.h"
#include "record/video_name.h"

namespace verbs {

namespace {

namespace ak = action::kind;
namespace sk = step::kind;
using namespace action;
using namespace action::detail;

std::string_view trim(std::string_view s) { return utf8::trim_white_space(s); }

}  // namespace

// Besides unknown words, read_figure_step and read_copy return this for a known verb whose rest
// they don't accept, so the message quotes the whole line and not just its first word.
ReadKind unknown(const Line& l) {
    return vn::Err{"unknown action " + action::quoted(l.whole) +
                   " (docs/DESKTOP_AUTOMATION.md lists them)"};
}

// ---------------------------------------------------------------------------
// [SECTION] Reading a line
// ---------------------------------------------------------------------------

namespace text_form {
namespace {

// For verbs without arguments. The line is not looked at, so "home now" reads the same as "home".
template <class K>
ReadKind plain(const Line&) {
    return step::Kind(K{});
}

// An empty rest is accepted and gives a search with empty text, which the writer puts back as
// plain "search".
ReadKind read_search(const Line& l) { return step::Kind(ak::Search{std::string(trim(l.rest))}); }

ReadKind read_choose(const Line& l) {
    // Zero is refused along with text that is no whole number, because results are counted from 1.
    // The JSON reader keeps the same rule.
    auto n = read_whole<std::uint64_t>(trim(l.rest));
    if (!n || *n == 0)
        return vn::Err{std::string("choose <n>: the number of a search result, from 1")};
    return step::Kind(ak::Choose{*n});
}

// Splits at the first slash, so "a/b/c" gives model "a" and capability "b/c". Both parts are
// trimmed, which lets "a / b" read like "a/b".
ReadKind read_open(const Line& l) {
    std::string text;
    VN_TRY(text, require_text(l.rest, "a model, or model/capability"));
    std::size_t slash = text.find('/');
    if (slash == std::string::npos) return step::Kind(ak::Open{text, std::nullopt});
    std::string cap(trim(std::string_view(text).substr(slash + 1)));
    // An empty capability becomes none, so "a/" means the same as "a" and later code has one form
    // of "no capability" to handle.
    return step::Kind(ak::Open{std::string(trim(std::string_view(text).substr(0, slash))),
                               cap.empty() ? std::nullopt : std::optional<std::string>(cap)});
}

ReadKind read_ask(const Line& l) {
    std::string_view q = trim(l.rest);
    if (q.empty()) return vn::Err{std::string("give a question")};
    return step::Kind(ak::Ask{std::string(q)});
}

// Reads the input, an optional "=", then the value. The quoted form is tried first because it
// alone can carry a separate unit.
ReadKind read_set(const Line& l) {
    auto [input, remainder] = split_first_word(l.rest);
    std::string_view v = trim(remainder);
    // One leading "=" is dropped as a separator, so "T = 300" and "T 300" give the same step. A
    // value that itself begins with "=" must be in quotes, where this test does not see it; the
    // writer quotes such values for that reason.
    if (!v.empty() && v.front() == '=') v = trim(v.substr(1));
    // A value in double quotes may be followed by its unit: set T "5730" yr.
    if (v.size() > 1 && v.front() == '"') {
        // The next double quote closes the value, with no escape form. In "5730" yr the closing
        // quote is at index 5, so the four characters from index 1 are the value and the trimmed
        // remainder, yr, is the unit. No text after the quote means no unit.
        std::size_t close = v.find('"', 1);
        if (close != std::string_view::npos && close > 1) {
            std::string_view unit = trim(v.substr(close + 1));
            return step::Kind(ak::Set{
                input, std::string(v.substr(1, close - 1)),
                unit.empty() ? std::nullopt : std::optional<std::string>(std::string(unit))});
        }
    }
    if (input.empty() || v.empty()) return vn::Err{std::string("set <input> <value> [unit]")};
    // An unquoted value takes the whole remainder, blanks included: "set T 300 K" gives the value
    // "300 K" and no separate unit.
    return step::Kind(ak::Set{input, std::string(v), std::nullopt});
}

ReadKind read_find(const Line& l) {
    std::string s;
    VN_TRY(s, require_text(l.rest, "the symbol to find"));
    return step::Kind(ak::Find{s});
}

ReadKind read_tab(const Line& l) {
    TabPart t{};
    VN_TRY(t, read_tab_part(l.rest));
    return step::Kind(ak::Tab{t});
}

// Serves figure, enlarge and reading, which differ just in the kind K built from the item
// reference. A new K must be constructible from one ItemRef.
template <class K>
ReadKind read_target(const Line& l) {
    ItemRef r;
    VN_TRY(r, read_item_ref(l.rest));
    return step::Kind(K{r});
}

// Accepts "next" and "next figure" alike. The comparison uses the lower-cased rest, so "next
// Figure" passes too; another rest is reported as an unknown action.
template <class K>
ReadKind read_figure_step(const Line& l) {
    if (!l.rest_lower.empty() && l.rest_lower != "figure") return unknown(l);
    return step::Kind(K{});
}

// One verb gives two kinds: a bare "close" gives Close, and the three named words all give
// CloseReading. The writer turns the latter into "close reading", so that spelling must stay
// accepted here.
ReadKind read_close(const Line& l) {
    if (l.rest_lower.empty()) return step::Kind(ak::Close{});
    if (l.rest_lower == "banner" || l.rest_lower == "reading" || l.rest_lower == "question")
        return step::Kind(ak::CloseReading{});
    return vn::Err{"close " + action::quoted(l.rest_lower) + ": use close, or close reading"};
}

// Parses through read_theme, as the JSON reader does, so both forms accept the same words.
ReadKind read_theme_kind(const Line& l) {
    ThemeChoice t{};
    VN_TRY(t, read_theme(l.rest));
    return step::Kind(ak::Theme{t});
}

ReadKind read_nav(const Line& l) {
    ShowHide s{};
    VN_TRY(s, read_show_hide(l.rest));
    return step::Kind(ak::Nav{s});
}

// A second spelling for the Toggle values of nav and theme. Its row has no writer, so these steps
// are written as "nav toggle" and "theme toggle".
ReadKind read_toggle(const Line& l) {
    if (l.rest_lower == "nav" || l.rest_lower == "navigation")
        return step::Kind(ak::Nav{ShowHide::Toggle});
    if (l.rest_lower == "theme") return step::Kind(ak::Theme{ThemeChoice::Toggle});
    return vn::Err{"toggle " + action::quoted(l.rest_lower) + ": use toggle nav or toggle theme"};
}

// The region is read before the amount, so when both are wrong the error is about the region.
ReadKind read_scroll(const Line& l) {
    auto [word, remainder] = split_first_word(l.rest);
    std::string region;
    VN_TRY(region, read_scroll_region(word));
    ScrollAmount amount;
    VN_TRY(amount, read_scroll_amount(remainder));
    return step::Kind(ak::Scroll{region, amount});
}

// The size text goes through read_size, which the JSON reader also ends in, so a size rule changed
// there holds for both forms.
ReadKind read_resize(const Line& l) {
    std::pair<float, float> size;
    VN_TRY(size, read_size(l.rest));
    return step::Kind(ak::Resize{size.first, size.second});
}

// A bare "wait" means "wait idle", the spelling the writer uses. Another rest must be a time that
// read_wait_ms accepts.
ReadKind read_wait(const Line& l) {
    if (l.rest_lower.empty() || l.rest_lower == "idle") return step::Kind(sk::WaitIdle{});
    std::uint64_t ms = 0;
    VN_TRY(ms, read_wait_ms(l.rest));
    return step::Kind(sk::Wait{ms});
}

// The file is the first word and the trimmed remainder is the region, so a region may hold blanks
// without quotes while a file name with blanks needs them.
ReadKind read_screenshot(const Line& l) {
    auto [file, remainder] = split_first_word(l.rest);
    if (file.empty()) return vn::Err{std::string("screenshot <file.png> [region]")};
    std::string region(trim(remainder));
    return step::Kind(
        sk::Screenshot{file, region.empty() ? std::nullopt : std::optional<std::string>(region)});
}

ReadKind read_copy(const Line& l) {
    if (!l.rest_lower.empty() && l.rest_lower != "answer") return unknown(l);
    return step::Kind(ak::CopyAnswer{});
}

ReadKind read_state(const Line& l) {
    // A name with blanks is written in double quotes, as for a screenshot;
    // an unquoted rest is the name as it stands.
    std::string file(trim(l.rest));
    // Word splitting is used just for a name that begins with a quote; splitting an unquoted name
    // would cut it at its first blank. Text after the closing quote is refused so that it is not
    // silently lost.
    if (!file.empty() && file.front() == '"') {
        auto [name, remainder] = split_first_word(file);
        if (!trim(remainder).empty() || name.empty())
            return vn::Err{
                std::string("state [file.json]: one file name, in double quotes when it "
                            "has blanks")};
        file = name;
    }
    // No name gives a state step without a file, which the writer puts back as plain "state".
    return step::Kind(sk::State{file.empty() ? std::nullopt : std::optional<std::string>(file)});
}

// Keeps the sentence as text without interpreting it. The flag true marks commands that run;
// read_plan builds the same kind with false.
ReadKind read_do(const Line& l) {
    std::string_view s = trim(l.rest);
    if (s.empty()) return vn::Err{std::string("give a sentence")};
    return step::Kind(sk::Do{std::string(s), true});
}

ReadKind read_plan(const Line& l) {
    std::string s;
    VN_TRY(s, require_text(l.rest, "a sentence"));
    return step::Kind(sk::Do{s, false});
}

// The subcommand is compared in lower case, but the file name comes from the untouched remainder
// and keeps its letter case.
ReadKind read_record(const Line& l) {
    auto [sub, remainder] = split_first_word(l.rest);
    std::string w = text::ascii_lower(sub);
    if (w == "stop" || w == "end") return step::Kind(sk::RecordStop{});
    if (w != "start") return vn::Err{std::string("record start <file.mp4> [fps], or record stop")};
    auto [file, after] = split_first_word(remainder);
    if (file.empty()) return vn::Err{std::string("record start <file.mp4> [fps]")};
    // The name is checked while reading, before the frame rate, so a refused name makes the whole
    // line fail and no RecordStart step is built from it.
    VN_CHECK(video_name::check(file));
    // Stays none when no rate is written, so a step without a rate remains distinct from one that
    // names a rate, and the writer leaves the rate out again.
    std::optional<std::uint32_t> fps;
    if (!trim(after).empty()) {
        std::uint32_t f = 0;
        VN_TRY(f, read_fps(after));
        fps = f;
    }
    return step::Kind(sk::RecordStart{file, fps});
}

// The seconds, if given, come back apart from the text. An empty text is not refused here, unlike
// in read_title and read_highlight.
ReadKind read_caption(const Line& l) {
    std::pair<std::string, std::optional<float>> ts;
    VN_TRY(ts, read_text_and_seconds(l.rest));
    return step::Kind(sk::Caption{ts.first, ts.second});
}

// Takes the seconds off first and then splits at the first bar: "Decay | Half-life 3s" gives the
// title "Decay", the subtitle "Half-life" and 3 seconds.
ReadKind read_title(const Line& l) {
    std::pair<std::string, std::optional<float>> ts;
    VN_TRY(ts, read_text_and_seconds(l.rest));
    // A view into ts.first, so ts must stay unchanged until both parts have been copied out.
    std::string_view text = ts.first;
    std::size_t bar = text.find('|');
    // Without a bar, find gives npos and substr(0, npos) is the whole text, so the title needs no
    // separate case.
    std::string title(trim(text.substr(0, bar)));
    std::string subtitle =
        bar == std::string_view::npos ? "" : std::string(trim(text.substr(bar + 1)));
    if (title.empty())
        return vn::Err{std::string("title <text> [| <line under it>] [seconds, e.g. 3s]")};
    // The title also serves as the chapter, and there is no narration; the line form has no way to
    // say otherwise, while the JSON form has members for both.
    return step::Kind(sk::Title{title, subtitle, std::nullopt, title, ts.second});
}

// The line form carries just the text: no caption, and the blocking flag false. These equal the
// JSON reader's defaults when "caption" and "block" are absent.
ReadKind read_narrate(const Line& l) {
    std::string s;
    VN_TRY(s, require_text(l.rest, "the text to narrate"));
    return step::Kind(sk::Narrate{s, std::nullopt, false});
}

ReadKind read_chapter(const Line& l) {
    std::string s;
    VN_TRY(s, require_text(l.rest, "the chapter's title"));
    return step::Kind(sk::Chapter{s});
}

ReadKind read_zoom(const Line& l) {
    std::pair<std::string, std::optional<float>> ts;
    VN_TRY(ts, read_text_and_seconds(l.rest));
    // A zoom's time may be written as a bare number ("zoom out 0.5"): a last
    // word that is a number from 0 to 600 after the region is its seconds,
    // not part of the region's name.
    if (!ts.second) {
        // This view points into ts.first, which is replaced below. The new string is fully built
        // before the assignment, but the view must not be used after it.
        const std::string_view text = trim(ts.first);
        // The pair holds the position and the byte length of the last blank. In "plot area 2" that
        // is 9 and 1, so the number is read from index 10 and the region becomes "plot area". With
        // no blank, as in "zoom 2", the word stays the region.
        if (auto white = last_white(text)) {
            auto v = read_number<float>(text.substr(white->first + white->second));
            if (v && std::isfinite(*v) && *v >= 0.0f && *v <= 600.0f) {
                ts.first = std::string(trim(text.substr(0, white->first)));
                ts.second = v;
            }
        }
    }
    // The lower-cased copy is for comparing with the reserved words; the region built below comes
    // from ts.first and keeps its letter case.
    std::string t = text::ascii_lower(ts.first);
    if (t.empty()) return vn::Err{std::string("zoom <region> [seconds], or zoom out [seconds]")};
    // The three words all give a zoom without a region, so a region of one of these names cannot
    // be reached from the line form. The writer uses "zoom out".
    if (t == "out" || t == "reset" || t == "window")
        return step::Kind(sk::Zoom{std::nullopt, ts.second});
    return step::Kind(sk::Zoom{without_white(ts.first), ts.second});
}

// Unlike read_zoom there is no second look for a bare number, so the duration must be in a form
// that read_text_and_seconds takes off itself.
ReadKind read_highlight(const Line& l) {
    std::pair<std::string, std::optional<float>> ts;
    VN_TRY(ts, read_text_and_seconds(l.rest));
    if (ts.first.empty()) return vn::Err{std::string("highlight <region> [seconds]")};
    return step::Kind(sk::Highlight{without_white(ts.first), ts.second});
}

}  // namespace
}  // namespace text_form

// ---------------------------------------------------------------------------
// [SECTION] Reading a JSON object
// ---------------------------------------------------------------------------

namespace json_form {
namespace {

// Sends a step back through the line form, so that its text is split by the same rules as a typed
// line. The line readers do not call the JSON readers, so this cannot loop.
ReadKind kind_of_line(const std::string& line) { return read_line(line); }

ReadKind need(std::string message) { return vn::Err{std::move(message)}; }

// A step member's text (json_text_checked): its value, or the refusal of a
// value of the wrong type, returned from the reader.
#define VN_JSON_TEXT(var, ...)      \
    std::optional<std::string> var; \
    VN_TRY(var, json_text_checked(s.obj, std::initializer_list<std::string_view>{__VA_ARGS__}))

// Run is false for "plan" and true for "do" and "intent". The plan version does not look at "run",
// so {"run": true} cannot turn a plan into commands that run.
template <bool Run>
ReadKind read_do(const JsonStep& s) {
    VN_JSON_TEXT(text, "text", "sentence", "file");
    text = keep_nonblank(std::move(text));
    // Named by the step's own word: "do", "intent" or "plan".
    if (!text) return need(std::string(s.name) + " needs \"text\"");
    bool run = Run;
    if constexpr (Run) {
        std::optional<bool> r;
        VN_TRY(r, json_bool(s.obj, "run"));
        // A missing "run" means true, matching the line form; false gives the same step as "plan".
        run = r.value_or(true);
    }
    return step::Kind(sk::Do{std::move(*text), run});
}

ReadKind read_ask(const JsonStep& s) {
    VN_JSON_TEXT(q, "question", "text");
    q = keep_nonblank(std::move(q));
    if (!q) return need("ask needs \"question\"");
    return step::Kind(ak::Ask{std::move(*q)});
}

// Members are checked one by one, so a missing "input" is reported before a bad "value". The value
// is taken as it stands: no "=" is dropped and no quotes are read, and the unit has its own
// member.
ReadKind read_set(const JsonStep& s) {
    VN_JSON_TEXT(input, "input", "symbol");
    if (!input) return need("set needs \"input\"");
    VN_JSON_TEXT(value, "value");
    if (!value) return need("set needs \"value\"");
    VN_JSON_TEXT(unit, "unit");
    return step::Kind(ak::Set{std::move(*input), std::move(*value), std::move(unit)});
}

ReadKind read_find(const JsonStep& s) {
    VN_JSON_TEXT(sym, "symbol", "input");
    if (!sym) return need("find needs \"symbol\"");
    return step::Kind(ak::Find{std::move(*sym)});
}

// "model" wins over "path" when both are given. A slash inside "model" is not split, since the
// capability has its own member.
ReadKind read_open(const JsonStep& s) {
    VN_JSON_TEXT(model, "model");
    if (model) {
        VN_JSON_TEXT(cap, "capability");
        // As in the line form, an empty capability counts as none.
        if (cap && cap->empty()) cap.reset();
        return step::Kind(ak::Open{std::move(*model), std::move(cap)});
    }
    VN_JSON_TEXT(path, "path");
    // A path takes the line form's route, so "a/b" is split there into model "a" and capability
    // "b", and errors read the same as for a typed line.
    if (path) return kind_of_line("open " + *path);
    return need("open needs \"model\" (and \"capability\") or \"path\"");
}

// Missing text is no error: it gives the same empty search as a bare "search" line.
ReadKind read_search(const JsonStep& s) {
    VN_JSON_TEXT(text, "text", "query");
    return step::Kind(ak::Search{text.value_or(std::string())});
}

ReadKind read_choose(const JsonStep& s) {
    auto n = json_whole(s.obj.find("index"));
    if (!n || *n == 0) return need("choose needs \"index\" (from 1)");
    return step::Kind(ak::Choose{*n});
}

template <class K>
ReadKind read_target(const JsonStep& s) {
    ItemRef target;
    VN_TRY(target, json_item_ref(s.obj));
    return step::Kind(K{std::move(target)});
}

// A missing member is passed on as empty text, so read_tab_part decides what that means, just as
// it does for a bare "tab" line.
ReadKind read_tab(const JsonStep& s) {
    VN_JSON_TEXT(text, "tab", "name");
    TabPart tab{};
    VN_TRY(tab, read_tab_part(text.value_or(std::string())));
    return step::Kind(ak::Tab{tab});
}

ReadKind read_theme_step(const JsonStep& s) {
    VN_JSON_TEXT(text, "theme", "value");
    ThemeChoice theme{};
    VN_TRY(theme, read_theme(text.value_or(std::string())));
    return step::Kind(ak::Theme{theme});
}

// Serves nav, navigation and "toggle nav". A boolean "show" decides alone and "value" is then not
// read; as it can say just show or hide, a toggle has to come through "value".
ReadKind read_nav(const JsonStep& s) {
    std::optional<bool> show;
    VN_TRY(show, json_bool(s.obj, "show"));
    if (show) return step::Kind(ak::Nav{*show ? ShowHide::Show : ShowHide::Hide});
    VN_JSON_TEXT(text, "value");
    ShowHide sh{};
    VN_TRY(sh, read_show_hide(text.value_or(std::string())));
    return step::Kind(ak::Nav{sh});
}

// Presence is checked here, and the accepted words and numbers are left to the two readers that
// the line form uses as well.
ReadKind read_scroll(const JsonStep& s) {
    VN_JSON_TEXT(region_text, "region");
    if (!region_text) return need("scroll needs \"region\"");
    std::string region;
    VN_TRY(region, read_scroll_region(*region_text));
    VN_JSON_TEXT(amount_text, "amount", "by");
    if (!amount_text) return need("scroll needs \"amount\"");
    ScrollAmount amount;
    VN_TRY(amount, read_scroll_amount(*amount_text));
    return step::Kind(ak::Scroll{std::move(region), amount});
}

// Brings both spellings, a width with a height or a single "size", to one text, so that read_size
// applies the same rules to them and to a typed line.
ReadKind read_resize(const JsonStep& s) {
    const json::Value* w = s.obj.find("width");
    const json::Value* h = s.obj.find("height");
    // Both members are type-checked before use, so a width given as a string is refused even when
    // a valid "size" stands beside it.
    for (const auto& [key, v] : {std::pair{"width", w}, std::pair{"height", h}}) {
        if (v != nullptr && !v->is_number())
            return need(quoted(key) + " is a number, not " + json_type_name(*v));
    }
    std::optional<std::string> text;
    // Both dimensions are needed, and both must convert to finite numbers; otherwise the reader
    // turns to "size". Width 1280 with height 720 is joined into a text of the form 1280x720.
    if (w != nullptr && h != nullptr) {
        std::optional<double> wd = w->to_f64();
        std::optional<double> hd = h->to_f64();
        if (wd && hd && std::isfinite(*wd) && std::isfinite(*hd))
            text = shortest(*wd) + "x" + shortest(*hd);
    }
    if (!text) {
        VN_JSON_TEXT(size, "size");
        text = std::move(size);
    }
    if (!text) return need("resize needs \"width\" and \"height\" or \"size\"");
    std::pair<float, float> size;
    VN_TRY(size, read_size(*text));
    return step::Kind(ak::Resize{size.first, size.second});
}

// "ms" is a JSON whole number of milliseconds (digits only); without it the
// step waits for the window. A value of another type or form is refused, so
// that no mistyped time ever becomes "wait idle".
ReadKind read_wait(const JsonStep& s) {
    const json::Value* ms = s.obj.find("ms");
    if (ms == nullptr) return step::Kind(sk::WaitIdle{});
    constexpr std::string_view kWhole = "\"ms\" is a whole number of milliseconds, 0 to 600000";
    if (!ms->is_number()) return need(std::string(kWhole));
    // The number's text as written, not its value, decides here: 500 is all digits and is
    // accepted, while 5e2 has the same value but is refused below.
    const std::string& t = ms->number_text();
    bool digits = !t.empty();
    for (char c : t)
        if (c < '0' || c > '9') digits = false;
    if (digits) {
        // Digits that overflow 64 bits are far beyond the limit too.
        auto n = json_whole(ms);
        if (!n || *n > 600000) return need("wait at most 600000 ms");
        return step::Kind(sk::Wait{*n});
    }
    // A number in another form (a fraction, an exponent, a sign, negative
    // zero) is no count of milliseconds; one beyond the range says so.
    const std::optional<double> v = ms->to_f64();
    // Reached by numbers that are not plain digits, to pick the fitting message: 1e9 is over the
    // limit, -5 is below zero, and 1.5, 1e3 or -0 get the general one, because negative zero does
    // not compare less than zero.
    if (v && *v > 600000.0) return need("wait at most 600000 ms");
    if (v && *v < 0.0) return need("wait at least 0 ms");
    return need(std::string(kWhole));
}

// An empty file is refused like a missing one, while an empty region just means no region.
ReadKind read_screenshot(const JsonStep& s) {
    VN_JSON_TEXT(file, "file", "path");
    if (!file || file->empty()) return need("screenshot needs \"file\"");
    VN_JSON_TEXT(region, "region");
    if (region && region->empty()) region.reset();
    return step::Kind(sk::Screenshot{std::move(*file), std::move(region)});
}

ReadKind read_state(const JsonStep& s) {
    VN_JSON_TEXT(file, "file");
    if (file && file->empty()) file.reset();
    return step::Kind(sk::State{std::move(file)});
}

// Called only when "file" gives a text; without one the step falls back to
// the action line.
ReadKind read_record(const JsonStep& s) {
    VN_JSON_TEXT(named, "file");
    std::string file = named.value_or(std::string());
    // The same name check as in the line form, so neither form can build a RecordStart with a name
    // that the check refuses.
    VN_CHECK(video_name::check(file));
    std::optional<std::uint32_t> fps;
    if (const json::Value* f = s.obj.find("fps")) {
        std::uint32_t v = 0;
        // The value is written back to JSON text so that read_fps judges it as it does the rate on
        // a typed line; 30 arrives there as the text 30.
        VN_TRY(v, read_fps(json::write(*f)));
        fps = v;
    }
    return step::Kind(sk::RecordStart{std::move(file), fps});
}

// "caption" has three outcomes: true repeats the narrated text, a string is used as given, and
// false, null or absence means none. Another type is refused.
ReadKind read_narrate(const JsonStep& s) {
    VN_JSON_TEXT(text, "text", "say");
    text = keep_nonblank(std::move(text));
    if (!text) return need("narrate needs \"text\"");
    std::optional<std::string> caption;
    if (const json::Value* c = s.obj.find("caption")) {
        if (c->is_bool()) {
            // Copies the text, since the original is moved into the step at the end and both are
            // needed.
            if (c->as_bool()) caption = *text;
        } else if (c->is_string()) {
            caption = c->as_string();
        } else if (!c->is_null()) {
            return need("\"caption\" is true, false or a text");
        }
    }
    std::optional<bool> block;
    VN_TRY(block, json_bool(s.obj, "block"));
    return step::Kind(sk::Narrate{std::move(*text), std::move(caption), block.value_or(false)});
}

ReadKind read_chapter(const JsonStep& s) {
    VN_JSON_TEXT(title, "title", "text");
    title = keep_nonblank(std::move(title));
    if (!title) return need("chapter needs \"title\"");
    return step::Kind(sk::Chapter{std::move(*title)});
}

// The seconds arrive already read in the JsonStep. The four readers that use them, caption, zoom,
// highlight and title, belong to the rows of the table that end in true; keep the two in step.
ReadKind read_caption(const JsonStep& s) {
    VN_JSON_TEXT(text, "text", "file");
    return step::Kind(sk::Caption{text.value_or(std::string()), s.seconds});
}

// A missing region is not refused, because a zoom without one is "zoom out". The region text
// passes through keep_zoom_region, which settles what counts as none.
ReadKind read_zoom(const JsonStep& s) {
    VN_JSON_TEXT(region, "region");
    return step::Kind(sk::Zoom{keep_zoom_region(std::move(region)), s.seconds});
}

// The region is required here, as there is no counterpart to "zoom out".
ReadKind read_highlight(const JsonStep& s) {
    VN_JSON_TEXT(region, "region");
    if (!region) return need("highlight needs \"region\"");
    return step::Kind(sk::Highlight{std::move(*region), s.seconds});
}

ReadKind read_title(const JsonStep& s) {
    VN_JSON_TEXT(title, "title", "text");
    title = keep_nonblank(std::move(title));
    if (!title) return need("title needs \"title\"");
    // Starts as a copy of the title, which is what a missing "chapter" or the value true leaves in
    // place. False or null clears it, and a string replaces it. It must be a copy because the
    // title is moved into the step below.
    std::optional<std::string> chapter = *title;
    if (const json::Value* c = s.obj.find("chapter")) {
        if (c->is_null() || (c->is_bool() && !c->as_bool())) {
            chapter.reset();
        } else if (c->is_string()) {
            chapter = c->as_string();
        } else if (!c->is_bool()) {
            return need("\"chapter\" is a title, or false");
        }
    }
    VN_JSON_TEXT(sub, "subtitle", "sub");
    std::string subtitle = sub.value_or(std::string());
    VN_JSON_TEXT(narrate, "narrate", "say");
    // Narration that keep_nonblank drops leaves a title without narration, whereas a title dropped
    // in the same way is an error.
    narrate = keep_nonblank(std::move(narrate));
    return step::Kind(sk::Title{std::move(*title), std::move(subtitle), std::move(narrate),
                                std::move(chapter), s.seconds});
}

#undef VN_JSON_TEXT

}  // namespace
}  // namespace json_form

// ---------------------------------------------------------------------------
// [SECTION] Writing the text form
// ---------------------------------------------------------------------------

namespace {

// Writes a reference so that it reads back as the same alternative. Number 3 is written bare as 3,
// but a title whose words are "3" gets quotes, or it would come back as a number.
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
    // The switch has no default, so a compiler can warn about an enumerator without a case. This
    // line covers a value outside the enumerators, for which the function would otherwise end
    // without a return.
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

// Whatever is neither Points nor Top is written as "bottom", so a new alternative of ScrollAmount
// needs its own test here.
std::string amount_text(const ScrollAmount& a) {
    if (const auto* p = std::get_if<Points>(&a)) return float_text(p->points);
    if (std::holds_alternative<Top>(a)) return "top";
    return "bottom";
}

// Strips ASCII white space from the end. An empty search would otherwise be written as "search"
// with a trailing blank; blanks lost from the end of a search text do not matter, since
// read_search trims them too.
std::string rstrip(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' ||
                          s.back() == '\r' || s.back() == '\f' || s.back() == '\v'))
        s.pop_back();
    return s;
}

// The text form of each kind.
struct TextOf {
    // One overload per kind. The writers in the table call these by type, so listing a kind in a
    // row without an overload for it here fails to compile.
    std::string operator()(const ak::Home&) const { return "home"; }
    std::string operator()(const ak::Search& k) const { return rstrip("search " + k.text); }
    std::string operator()(const ak::Choose& k) const {
        return "choose " + std::to_string(k.index);
    }
    std::string operator()(const ak::Open& k) const {
        return k.capability ? "open " + k.model + "/" + *k.capability : "open " + k.model;
    }
    // The question needs no quotes, because read_ask takes the whole rest of the line.
    std::string operator()(const ak::Ask& k) const { return "ask " + k.question; }
    // Value 5730 with unit yr is written as "5730" yr after the input. A value that contains a
    // double quote is left unquoted, because read_set would end it at that inner quote.
    std::string operator()(const ak::Set& k) const {
        // A value with a unit, or one that begins with "=", goes in double
        // quotes so that it reads back as the same value and unit.
        const bool quote = k.value.find('"') == std::string::npos &&
                           (k.unit || (!k.value.empty() && k.value.front() == '='));
        return "set " + quote_if_spaced(k.input) + " " +
               (quote ? action::quoted(k.value) : k.value) +
               (k.unit ? " " + *k.unit : std::string());
    }
    std::string operator()(const ak::Find& k) const { return "find " + k.symbol; }
    std::string operator()(const ak::Compute&) const { return "compute"; }
    std::string operator()(const ak::Reset&) const { return "reset"; }
    std::string operator()(const ak::Tab& k) const { return "tab " + tab_text(k.tab); }
    std::string operator()(const ak::ShowFigure& k) const {
        return "figure " + item_text(k.target);
    }
    std::string operator()(const ak::Enlarge& k) const { return "enlarge " + item_text(k.target); }
    std::string operator()(const ak::NextFigure&) const { return "next figure"; }
    std::string operator()(const ak::PreviousFigure&) const { return "previous figure"; }
    std::string operator()(const ak::OpenReading& k) const {
        return "reading " + item_text(k.target);
    }
    std::string operator()(const ak::CloseReading&) const { return "close reading"; }
    std::string operator()(const ak::Close&) const { return "close"; }
    std::string operator()(const ak::About&) const { return "about"; }
    std::string operator()(const ak::Theme& k) const { return "theme " + theme_text(k.theme); }
    std::string operator()(const ak::Nav& k) const { return "nav " + show_text(k.show); }
    std::string operator()(const ak::Scroll& k) const {
        return "scroll " + k.region + " " + amount_text(k.amount);
    }
    std::string operator()(const ak::Resize& k) const {
        return "resize " + float_text(k.width) + "x" + float_text(k.height);
    }
    std::string operator()(const sk::Wait& k) const { return "wait " + std::to_string(k.ms); }
    std::string operator()(const sk::WaitIdle&) const { return "wait idle"; }
    // The file is quoted when it has blanks, as it is read as one word; the region comes last and
    // is read as the whole remainder, so it goes out bare.
    std::string operator()(const sk::Screenshot& k) const {
        return "screenshot " + quote_if_spaced(k.file) +
               (k.region ? " " + *k.region : std::string());
    }
    std::string operator()(const ak::CopyAnswer&) const { return "copy answer"; }
    std::string operator()(const ak::Back&) const { return "back"; }
    std::string operator()(const sk::State& k) const {
        return k.file ? "state " + quote_if_spaced(*k.file) : "state";
    }
    std::string operator()(const sk::Quit&) const { return "quit"; }
    // The same kind has two verbs, and the run flag chooses the word that reads back to the same
    // flag.
    std::string operator()(const sk::Do& k) const { return (k.run ? "do " : "plan ") + k.text; }
    std::string operator()(const sk::RecordStart& k) const {
        return "record start " + quote_if_spaced(k.file) +
               (k.fps ? " " + std::to_string(*k.fps) : std::string());
    }
    std::string operator()(const sk::RecordStop&) const { return "record stop"; }
    // Quotes keep the words of the text apart from the duration that may follow them.
    std::string operator()(const sk::Caption& k) const {
        return "caption " + action::quoted(k.text) + seconds_suffix(k.seconds);
    }
    // The subtitle goes inside the quotes after a bar, where read_title splits it off again.
    // Narration and chapter have no place in the line form and are left out, so a title that sets
    // them does not read back unchanged.
    std::string operator()(const sk::Title& k) const {
        std::string inner = k.subtitle.empty() ? k.title : k.title + " | " + k.subtitle;
        return "title " + action::quoted(inner) + seconds_suffix(k.seconds);
    }
    // Writes the text alone; a caption or the blocking flag set from JSON is not part of the line
    // form.
    std::string operator()(const sk::Narrate& k) const { return "narrate " + k.text; }
    std::string operator()(const sk::Chapter& k) const { return "chapter " + k.title; }
    // No region is written as "zoom out", the form that read_zoom turns back into a zoom without a
    // region.
    std::string operator()(const sk::Zoom& k) const {
        return (k.region ? "zoom " + *k.region : std::string("zoom out")) +
               seconds_suffix(k.seconds);
    }
    std::string operator()(const sk::Highlight& k) const {
        return "highlight " + k.region + seconds_suffix(k.seconds);
    }
};

// The text of the step when it is of one of the kinds Ks; none otherwise.
template <class... Ks>
std::optional<std::string> writes(const step::Kind& k) {
    // Stops the build when a row names a kind that carries a worker result.
    static_assert((!action::WorkerKinds::holds<Ks> && ...), "worker results are no steps");
    std::optional<std::string> out;
    // Called once per listed kind with a pointer that is null unless the step holds that kind; the
    // first match fills the result. This is how the "close" row covers both Close and
    // CloseReading.
    auto one = [&](const auto* p) {
        if (!out && p) out = TextOf{}(*p);
    };
    (one(step::find<Ks>(k)), ...);
    return out;
}

// "do" writes the commands that run, "plan" those only planned.
template <bool Run>
std::optional<std::string> writes_do(const step::Kind& k) {
    const sk::Do* d = step::find<sk::Do>(k);
    // Without the test of the flag, the "do" row would answer for planned steps as well.
    if (!d || d->run != Run) return std::nullopt;
    return TextOf{}(*d);
}

// ---------------------------------------------------------------------------
// [SECTION] The table
// ---------------------------------------------------------------------------

namespace t = text_form;
namespace j = json_form;

// One row per verb: the word, its line reader, its JSON reader, its writer.
// The kinds that carry worker results (action::WorkerKinds) have none: no
// row reads or writes them.
constexpr Verb kVerbs[] = {
    {"home", t::plain<ak::Home>, nullptr, writes<ak::Home>},
    {"search", t::read_search, j::read_search, writes<ak::Search>},
    {"choose", t::read_choose, j::read_choose, writes<ak::Choose>},
    {"open", t::read_open, j::read_open, writes<ak::Open>},
    {"ask", t::read_ask, j::read_ask, writes<ak::Ask>},
    {"set", t::read_set, j::read_set, writes<ak::Set>},
    {"find", t::read_find, j::read_find, writes<ak::Find>},
    {"compute", t::plain<ak::Compute>, nullptr, writes<ak::Compute>},
    {"reset", t::plain<ak::Reset>, nullptr, writes<ak::Reset>},
    {"tab", t::read_tab, j::read_tab, writes<ak::Tab>},
    {"figure", t::read_target<ak::ShowFigure>, j::read_target<ak::ShowFigure>,
     writes<ak::ShowFigure>},
    {"enlarge", t::read_target<ak::Enlarge>, j::read_target<ak::Enlarge>, writes<ak::Enlarge>},
    {"next", t::read_figure_step<ak::NextFigure>, nullptr, writes<ak::NextFigure>},
    {"prev", t::read_figure_step<ak::PreviousFigure>},
    {"previous", t::read_figure_step<ak::PreviousFigure>, nullptr, writes<ak::PreviousFigure>},
    {"reading", t::read_target<ak::OpenReading>, j::read_target<ak::OpenReading>,
     writes<ak::OpenReading>},
    {"close", t::read_close, nullptr, writes<ak::Close, ak::CloseReading>},
    {"about", t::plain<ak::About>, nullptr, writes<ak::About>},
    {"theme", t::read_theme_kind, j::read_theme_step, writes<ak::Theme>},
    {"nav", t::read_nav, j::read_nav, writes<ak::Nav>},
    {"navigation", t::read_nav, j::read_nav},
    {"toggle", t::read_toggle},
    {"toggle nav", nullptr, j::read_nav},
    {"scroll", t::read_scroll, j::read_scroll, writes<ak::Scroll>},
    {"resize", t::read_resize, j::read_resize, writes<ak::Resize>},
    {"wait", t::read_wait, j::read_wait, writes<sk::Wait, sk::WaitIdle>},
    {"screenshot", t::read_screenshot, j::read_screenshot, writes<sk::Screenshot>},
    {"copy", t::read_copy, nullptr, writes<ak::CopyAnswer>},
    {"back", t::plain<ak::Back>, nullptr, writes<ak::Back>},
    {"state", t::read_state, j::read_state, writes<sk::State>},
    {"quit", t::plain<sk::Quit>, nullptr, writes<sk::Quit>},
    {"exit", t::plain<sk::Quit>},
    {"do", t::read_do, j::read_do<true>, writes_do<true>},
    {"intent", t::read_do, j::read_do<true>},
    {"plan", t::read_plan, j::read_do<false>, writes_do<false>},
    {"record", t::read_record, j::read_record, writes<sk::RecordStart, sk::RecordStop>},
    {"record start", nullptr, j::read_record},
    {"caption", t::read_caption, j::read_caption, writes<sk::Caption>, true},
    {"title", t::read_title, j::read_title, writes<sk::Title>, true},
    {"say", t::read_narrate, j::read_narrate},
    {"narrate", t::read_narrate, j::read_narrate, writes<sk::Narrate>},
    {"chapter", t::read_chapter, j::read_chapter, writes<sk::Chapter>},
    {"zoom", t::read_zoom, j::read_zoom, writes<sk::Zoom>, true},
    {"highlight", t::read_highlight, j::read_highlight, writes<sk::Highlight>, true},
};

}  // namespace

// The span views a constant array with static storage, so it and pointers to its rows stay valid
// for the whole run of the program.
std::span<const Verb> table() { return kVerbs; }

// Compares names exactly, so a caller must lower-case the word first, as read_line does. Some
// names are two words, such as "record start"; those rows have a JSON reader but no line reader.
const Verb* find(std::string_view name) {
    for (const Verb& v : kVerbs)
        if (v.name == name) return &v;
    return nullptr;
}

// The first row whose writer answers gives the text. Alias rows such as "exit", "say" and "intent"
// have no writer and are passed over, so a step read from "exit" is written as "quit".
std::string write(const step::Kind& kind) {
    for (const Verb& v : kVerbs) {
        if (v.write == nullptr) continue;
        if (std::optional<std::string> text = v.write(kind)) return std::move(*text);
    }
    // Every kind has its row (the tests check it) but the worker kinds, which
    // no step holds.
    return std::string();
}

// Trims the line, takes its first word as the verb in lower case, and hands the rest to that row's
// line reader. A blank line is an error, not an empty step.
ReadKind read_line(std::string_view line) {
    std::string_view t = utf8::trim_white_space(line);
    auto [word, rest] = action::split_first_word(t);
    if (word.empty()) return vn::Err{std::string("empty action")};
    // The rest is kept twice: as typed, for names, titles and questions, whose letter case
    // matters, and in lower case for comparing keywords. The trimmed whole line is there for error
    // messages.
    Line l{text::ascii_lower(word), rest, text::ascii_lower(rest), std::string(t)};
    const Verb* verb = find(l.word);
    // A row may exist without a line reader, as "toggle nav" does, so the pointer is tested as
    // well before the call.
    if (verb == nullptr || verb->read_text == nullptr) return unknown(l);
    return verb->read_text(l);
}

}  // namespace verbs
