// Command-line reading and the decisions of the program's entry.
#include "main.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>

#include "data.h"

namespace vmain {
namespace {

// The comment on version_line in main.h spells out this number too, so change both together.
constexpr std::string_view kVersion = "1.5.0";
// Catalog key that display_name looks up; app_id derives the program name in the usage text from
// it, and version_line prints it unchanged.
constexpr std::string_view kModelId = "differential_equations";
// The order is the renderer numbering given in main.h, so an entry's index is its number ("gl" is
// 2). Reordering would change what a number means.
constexpr std::string_view kRendererShort[] = {"dx12", "vulkan", "gl", "opengl"};

// The result is a view into the caller's text, valid only as long as that text. parse_size needs
// this step because read_decimal accepts no blanks.
std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The whole text as a decimal float in the usual syntax: digits with an
// optional fraction and exponent; no words such as "inf".
std::optional<double> read_decimal(std::string_view s) {
    // The syntax is checked by hand before from_chars converts, because from_chars would also
    // accept words such as "inf" and "nan".
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." and a lone sign do
    // not.
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // An exponent needs at least one digit of its own: "1e5" passes, "1e" and "1e+" give none.
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t exp_digits = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++exp_digits;
        if (exp_digits == 0) return std::nullopt;
        i = j;
    }
    if (i != s.size()) return std::nullopt;
    // from_chars takes no leading '+'.
    std::string_view body = s;
    // The scan above has already refused a second sign, so "+-5" never reaches this point.
    if (!body.empty() && body.front() == '+') body.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    // Holds on range errors too: from_chars still reports the end of the matched text, so "1e400"
    // passes here and is handled below.
    if (p != body.data() + body.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves v unchanged on range errors; give the IEEE result.
        bool neg = s.front() == '-';
        bool tiny = false;
        std::size_t e = body.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-') tiny = true;
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        // Zero keeps its sign as well: "-1e-400" becomes -0.0, and "-1e400" negative infinity.
        if (neg) v = -v;
    }
    return v;
}

}  // namespace

bool has_flag(const Args& args, std::string_view flag) {
    for (const auto& a : args)
        if (a == flag) return true;
    return false;
}

std::optional<std::string> option_value(const Args& args, std::string_view option) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == option) {
            // The next argument is taken whatever it looks like: "--open --theme" gives "--theme"
            // as the value of "--open".
            if (i + 1 < args.size()) return args[i + 1];
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::vector<std::string> only_values(const Args& args) {
    std::vector<std::string> out;
    // Written as i + 1 < size() because size() - 1 would wrap around on an empty list. A trailing
    // "--only" adds nothing.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--only") out.push_back(args[i + 1]);
    return out;
}

std::optional<std::pair<double, double>> parse_size(std::string_view text) {
    // "1280x720" gives 1280 and 720; "1x2x3" gives none, since "2x3" is no decimal.
    std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto w = read_decimal(trim(text.substr(0, x)));
    auto h = read_decimal(trim(text.substr(x + 1)));
    if (!w || !h) return std::nullopt;
    // Callers must expect zero, negative and infinite sides: "-1x1e400" gives -1 and infinity.
    return std::pair{*w, *h};
}

std::optional<double> parse_scale(std::string_view text) {
    auto v = read_decimal(text);
    // Both ends are included. Blanks are not trimmed here, so " 2" gives none.
    if (!v || !(*v >= 0.5 && *v <= 4.0)) return std::nullopt;
    return v;
}

std::optional<std::uint64_t> parse_enlarge(std::string_view text) {
    // from_chars takes no "+", and for an unsigned type no "-" either, so "+3" gives 3 and "+-3"
    // none.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Refuses trailing text ("3x") and values past 64 bits; 0 is accepted.
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string display_name() {
    for (const data::IndexModel& m : data::read_catalog())
        if (m.id == kModelId) return "VELNOR " + m.display;
    // Without a catalog entry for the id, the bare name keeps the version line printable.
    return "VELNOR";
}

std::string app_id() {
    std::string id(kModelId);
    for (char& c : id)
        if (c == '_') c = '-';
    return "velnor-" + id;
}

std::string version_line() {
    return display_name() + " " + std::string(kVersion) + " (model " + std::string(kModelId) +
           ")\n";
}

std::span<const std::string_view> renderer_short_names() { return kRendererShort; }

std::string usage_text() {
    const std::string id = app_id();
    std::string renderers;
    for (auto n : renderer_short_names()) {
        if (!renderers.empty()) renderers += '|';
        renderers += n;
    }
    // Seven spaces match the width of "usage: ", so the program name lines up in every row.
    const std::string pad = "       " + id;
    std::string u;
    u += "usage: " + id +
         " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] [--size WxH] "
         "[--renderer " +
         renderers + "] [--screenshot file.png [--enlarge N]]\n";
    u += pad +
         " --script tour.json [--out <folder>] [--headless] [--record video.mp4 [--fps N] "
         "[--frames]]\n";
    u += pad +
         " --do \"open the BJT and set R1 to 120 ohm\" [--plan] [--open <model>/<capability>] "
         "[--headless]\n";
    u += pad + " --control [--out <folder>] [--headless]\n";
    u += pad + " --course course.json --out <folder> [--headless] [--only <lesson id>]\n";
    u += pad + " --selftest | --version\n";
    return u;
}

int main(const Args& args) {
    // Tested before help, so version wins when both are given, in whatever order.
    if (has_flag(args, "-V") || has_flag(args, "--version")) {
        std::cout << version_line() << std::flush;
        return 0;
    }
    if (has_flag(args, "-h") || has_flag(args, "--help")) {
        std::cout << usage_text() << std::flush;
        return 0;
    }
    // The window, the self-test, courses and driven runs are not part of this
    // build; a run that would open the window ends as a window that could not open.
    std::cerr << "VELNOR could not open its window: this build has no window\n";
    return 1;
}

}  // namespace vmain
