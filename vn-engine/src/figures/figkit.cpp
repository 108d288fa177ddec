// The figure kit: SVG document, style sheet, number forms, caption texts and
// model figures.
#include "figures/figkit.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/num.h"
#include "base/utf8.h"

namespace figkit {
namespace {

// One rule per line: selector{declarations}, no white space between rules.
constexpr std::string_view kStyleSheet =
    ".vnp-g{stroke:#8a879455;stroke-width:1}"
    ".vnp-f{fill:none;stroke:#8a8794}"
    ".vnp-t{fill:#85828f;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px}"
    ".vnp-l{fill:#7f7c8a;font-size:15px;font-weight:600}"
    ".vnp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;"
    "stroke-linecap:round}"
    ".vnp-c2,.vnp-c3,.vnp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;"
    "stroke-linecap:round}"
    ".vnp-c2{stroke:#18a874}"
    ".vnp-c3{stroke:#7a5cf0}"
    ".vnp-c4{stroke:#8a8794;stroke-width:1.8}"
    ".vnp-m{fill:#ffffff;stroke:#8a8794;stroke-width:2}"
    ".vnp-mt{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;"
    "font-weight:600}"
    ".vnp-d{fill:#e0306f}"
    ".vnp-d2{fill:#18a874}"
    ".vnp-d3{fill:#7a5cf0}"
    ".vnp-d4{fill:#8a8794}"
    ".vnp-b{fill:#e0306f99}"
    ".vnp-b2{fill:#18a87499}"
    ".vnp-b3{fill:#7a5cf099}"
    ".vnp-b4{fill:#8a879473}"
    ".vnp-s{fill:#e0306f40}"
    ".vnp-s2{fill:#18a87440}"
    ".vnp-s3{fill:#7a5cf040}"
    ".vnp-s4{fill:#8a879440}"
    ".vnp-bt{fill:#7f7c8a;font-size:13px;font-weight:600}"
    ".vnp-lt{fill:#7f7c8a;font-size:13px}"
    ".vnp-k{fill:none;stroke:#8a8794;stroke-width:2;stroke-linejoin:round;stroke-linecap:round}"
    ".vnp-kd{fill:#8a8794}"
    ".vnp-ka{fill:#8a879424}"
    ".vnp-vt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px}"
    ".vnp-hp{fill:#e0306f}"
    ".vnp-hn{fill:#7a5cf0}"
    ".vnp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}"
    ".vnp-hd{fill:#19171f}";

// The special values as the SVG bodies spell them (the model-figure filter
// looks for exactly these), or none for a finite value.
std::optional<std::string> special(double x) {
    if (std::isnan(x)) return std::string("NaN");
    if (std::isinf(x)) return std::string(x > 0 ? "inf" : "-inf");
    return std::nullopt;
}

// The special values return first, so printf's own spelling of them never gets into a drawing.
// snprintf reports the length it wanted to write, not the length it wrote, so the text must fit
// the buffer: a finite double has at most 309 whole digits, which with a sign and a point leaves
// room for 88 decimals.
std::string fixed(double x, int decimals) {
    if (auto s = special(x)) return *s;
    char buf[400];  // the longest finite double with two decimals fits
    int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// One pass from left to right that builds a new string. Inserted text is not searched again, so
// `to` may itself contain `from`. `from` must not be empty: an empty match would leave start where
// it is and the loop would not end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(from, start);
        if (at == std::string::npos) break;
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    // After a match start is at least the length of `from`, so zero means nothing was found and
    // the text can stay untouched.
    if (start == 0) return;
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

}  // namespace

// [SECTION] Numbers --------------------------------------------------------------------

std::string f1(double x) { return fixed(x, 1); }
std::string f2(double x) { return fixed(x, 2); }
std::string f0(double x) { return fixed(x, 0); }

// to_chars with the fixed format and no precision gives the shortest digits that read back as
// exactly x. Should the text ever not fit the buffer, one decimal is written instead.
std::string plain(double x) {
    if (auto s = special(x)) return *s;
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : fixed(x, 1);
}

// Rewrites exponents 4 and 5 from the formatted text as plain digits. For a text "1.235e+05" the
// mantissa gives the digits 1235, the exponent asks for 5 + 1 = 6 places, and two zeros make it
// 123500. A text without an "e", which includes the special values, goes back unchanged.
std::string number_text(double x) {
    std::string s = num::format_significant(x, 4);
    std::size_t e = s.find('e');
    if (e == std::string::npos) return s;
    int exponent = std::atoi(s.c_str() + e + 1);
    if (exponent < 4 || exponent > 5) return s;
    // 4 significant digits written out: the mantissa's digits padded with
    // zeros to the exponent's place.
    std::string out;
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.') out += s[i];
    // The minus sign is in the text but is not a digit: "-1.2e+04" leaves "-12", counts 2 digits
    // and gets 3 zeros, giving -12000. The subtraction below is unsigned and cannot wrap, as 4
    // significant digits never exceed the 5 or 6 places wanted.
    std::size_t digits = out.size() - (out[0] == '-' ? 1 : 0);
    out.append(static_cast<std::size_t>(exponent) + 1 - digits, '0');
    return out;
}

// Converting a NaN or an out-of-range double to an integer is undefined behaviour in C++, so these
// cases must return before the cast at the end.
long long round_saturating(double x) {
    if (std::isnan(x)) return 0;
    double r = std::round(x);
    // 2^63 is the first double above the range; the lowest value is exact.
    if (r >= 9223372036854775808.0) return std::numeric_limits<long long>::max();
    if (r <= -9223372036854775808.0) return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

// [SECTION] Document -------------------------------------------------------------------

std::string_view style_sheet() { return kStyleSheet; }

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        auto byte = static_cast<unsigned char>(c);
        // Characters that XML 1.0 does not allow in a document: the C0
        // controls other than tab, line feed and carriage return are dropped;
        // U+FFFE and U+FFFF become U+FFFD. User text then never makes the
        // SVG ill-formed.
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        // U+FFFE and U+FFFF are the UTF-8 bytes EF BF BE and EF BF BF. All three bytes are
        // replaced together by EF BF BD; the loop's own step skips the third one. The casts matter
        // because plain char may be signed, and then a byte of 0x80 or more compares as negative.
        if (byte == 0xEF && i + 2 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) == 0xBE ||
             static_cast<unsigned char>(text[i + 2]) == 0xBF)) {
            out += "\xEF\xBF\xBD";
            i += 2;
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The title and the description are escaped here, but the body goes in as markup, so drawing code
// has to escape the text it puts there.
std::string svg_document(std::string_view id, std::string_view title, std::string_view description,
                         double height, std::string_view body) {
    std::string h = std::to_string(round_saturating(height));
    std::string ids(id);
    std::string drawing(body);
    // The renaming runs on the body alone and before assembly, so a title that happens to contain
    // the word keeps it. A panel's CLIPID0 becomes "{id}-k0", since the digit after the
    // placeholder stays.
    replace_all(drawing, "CLIPID", ids + "-k");

    std::string out;
    out.reserve(kStyleSheet.size() + drawing.size() + title.size() + description.size() + 400);
    out += "<svg class=\"vnp\" viewBox=\"0 0 520 " + h + "\" role=\"img\" aria-labelledby=\"" +
           ids + "-t\" aria-describedby=\"" + ids +
           "-d\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, sans-serif\" "
           "font-size=\"12\" width=\"520\" height=\"" +
           h + "\"><style>";
    out += kStyleSheet;
    out += "</style><title id=\"" + ids + "-t\">" + xml_escape(title) + "</title><desc id=\"" +
           ids + "-d\">" + xml_escape(description) + "</desc>";
    out += drawing;
    out += "</svg>";
    return out;
}

// [SECTION] Caption texts --------------------------------------------------------------

std::string truncate(std::string_view text, std::size_t limit) {
    // Lengths are in characters, not bytes, so a multi-byte character is never cut in half. With a
    // limit of 28, a text of 30 characters keeps its first 25 and gets three dots; one of 28 comes
    // back whole, trailing white space included.
    if (utf8::count(text) <= limit) return std::string(text);
    std::size_t keep = limit >= 3 ? limit - 3 : 0;
    std::string_view head = text.substr(0, utf8::byte_of_char(text, keep));
    // White space at the end of what is kept goes (Unicode White_Space).
    while (!head.empty()) {
        // Steps back over continuation bytes to the first byte of the last character, because
        // white space outside ASCII takes several bytes.
        std::size_t start = head.size() - 1;
        while (start > 0 && utf8::is_cont(static_cast<unsigned char>(head[start]))) --start;
        std::size_t i = start;
        if (!utf8::is_white_space(utf8::next(head, i))) break;
        head = head.substr(0, start);
    }
    return std::string(head) + "...";
}

// The kind has to agree with the alternative held in v, since std::get throws on a mismatch.
std::optional<std::string> value_text(const engine::InputValue& value) {
    using Kind = engine::InputValue::Kind;
    switch (value.kind()) {
    case Kind::Str:
        return std::get<std::string>(value.v);
    case Kind::Int:
        return std::to_string(std::get<std::int64_t>(value.v));
    case Kind::Float:
        return num::float_repr(std::get<double>(value.v));
    case Kind::Json: {
        const json::Value& j = std::get<json::Value>(value.v);
        if (j.is_bool()) return std::string(j.as_bool() ? "true" : "false");
        if (j.is_string()) return j.as_string();
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// The text starts with a space because it is appended directly to a caption. Inputs after the
// eighth are left out without any sign of it, and names are not shortened.
std::string inputs_note(const std::vector<engine::NamedInput>& inputs) {
    if (inputs.empty()) return {};
    std::string items;
    for (std::size_t i = 0; i < inputs.size() && i < 8; ++i) {
        if (i > 0) items += ", ";
        std::optional<std::string> text = value_text(inputs[i].value);
        items += inputs[i].name + " = " + (text ? truncate(*text, 28) : std::string("(list)"));
    }
    return " Your inputs: " + items + ".";
}

// [SECTION] Model figures ----------------------------------------------------------------

figures::Figure build_model_figure(const engine::SolveContext& context, std::string_view kind,
                                   std::string_view title, double height, std::string_view caption,
                                   std::string_view body) {
    std::string dashed(context.key);
    // Only the key is changed; the kind goes into the slug and the ids as the caller wrote it.
    for (char& c : dashed)
        if (c == '_') c = '-';

    std::string text(caption);
    if (context.answer != nullptr) {
        const engine::Answer& a = *context.answer;
        // The target's name comes first and solved_for is the fallback. Without a name or a finite
        // value the caption gets no SI note.
        const std::optional<std::string>& name = a.target ? a.target : a.solved_for;
        if (a.value && std::isfinite(*a.value) && name) {
            std::string v = number_text(*a.value);
            if (text.find(v) == std::string::npos) {
                std::string unit;
                // A unit written "1" marks a plain number and is not shown. With a name v, a value
                // 12.5 and a unit m/s the note reads " In SI units: v = 12.5 m/s."
                if (a.unit && !a.unit->empty() && *a.unit != "1") unit = " " + *a.unit;
                text += " In SI units: " + *name + " = " + v + unit + ".";
            }
        }
    }
    if (context.inputs != nullptr) text += inputs_note(*context.inputs);

    std::string tail = dashed + "-" + std::string(kind);
    figures::Figure f;
    f.slug = tail;
    f.kind = std::string(kind);
    f.title = std::string(title);
    // The finished caption, notes included, also serves as the SVG's description. It has to be
    // used here before the line below moves it away.
    f.svg = svg_document("vnm-" + tail, title, text, height, body);
    f.caption = std::move(text);
    return f;
}

}  // namespace figkit
