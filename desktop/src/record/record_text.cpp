// Drawn text of recordings: SVG rendering and measuring with the title font
// set, title cards and captions.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/utf8.h"
#include "figures/figkit.h"
#include "record/record.h"
#include "record/text_limits.h"

namespace record {

namespace {

// Turns plain text into SVG, measures and wraps it with the title font set, and puts the result
// into a recording as title cards and captions. Text is split at white space, words are joined
// into lines by measuring each candidate line, and the lines are placed in an SVG document that is
// parsed and rendered to RGBA pixels. A title card writes its own frames at once, while a caption
// is left in the recorder with a start and an end frame. A title card first lets the caption on
// screen run out through caption_box. A stop request ends wrapping early, and an empty optional
// carries that back to the caller.
constexpr std::string_view kSvgOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
constexpr std::string_view kFamily = "Liberation Sans, DejaVu Sans";

std::string one_decimal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Takes a float and not a double, because to_chars gives the shortest text that reads back as the
// same type: 0.1f becomes 0.1, while the same value widened to double would need many more digits.
std::string short_float(float v) {
    char buf[64];
    auto done = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, done.ptr);
}

// The range is tested first because converting a NaN or an out-of-range double to an integer is
// undefined in C++. Values in range lose their fraction, so 99.9 gives 99.
std::uint32_t saturate_u32(double v) {
    if (std::isnan(v) || v <= 0.0) return 0;
    if (v >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

}  // namespace

// Runs of white space, also at either end, give no empty words, so a blank text returns an empty
// list. The bytes of a word are copied from the input as they stand, not encoded again.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t at = i;
        char32_t c = utf8::next(text, i);
        if (utf8::is_white_space(c)) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is gathered in it.
            word.clear();
        } else {
            word.append(text.substr(at, i - at));
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// --- SVG text ----------------------------------------------------------------------------

const svg::FontSet& svg_text_options() { return svg::title_font_set(); }

std::string short_number(double v) {
    char buf[64];
    auto done = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, done.ptr);
}

// Empty when the SVG does not parse, the size is refused or rendering fails. Callers see no
// difference between these and supply their own message.
std::optional<Picture> render_svg(std::string_view svg_text, std::uint32_t width,
                                  std::uint32_t height) {
    auto doc = svg::parse(svg_text);
    if (!doc) return std::nullopt;
    width = std::max<std::uint32_t>(width, 1);
    height = std::max<std::uint32_t>(height, 1);
    // The pixel count below is taken in 64 bits, since 65536 by 65536 would wrap to 0 in 32. Its
    // limit of 2^28 pixels is one gigabyte at four bytes a pixel.
    if (width >= (1u << 29) || height >= (1u << 29)) return std::nullopt;
    // Pictures beyond a gigabyte are refused rather than attempted.
    if (static_cast<std::uint64_t>(width) * height > (std::uint64_t{1} << 28)) return std::nullopt;
    auto canvas = svg::render(doc.value(), svg_text_options(), 1.0, width, height);
    if (!canvas) return std::nullopt;
    Picture pic;
    pic.width = canvas.value().width;
    pic.height = canvas.value().height;
    const std::vector<std::uint32_t>& argb = canvas.value().argb;
    pic.rgba.resize(argb.size() * 4);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        // Each word holds alpha in its top byte, then red, green and blue; Picture wants the bytes
        // as red, green, blue, alpha. So 0xFF0B0B10 becomes 0B 0B 10 FF, whatever the byte order
        // of the machine.
        std::uint32_t w = argb[i];
        pic.rgba[i * 4] = static_cast<std::uint8_t>(w >> 16);
        pic.rgba[i * 4 + 1] = static_cast<std::uint8_t>(w >> 8);
        pic.rgba[i * 4 + 2] = static_cast<std::uint8_t>(w);
        pic.rgba[i * 4 + 3] = static_cast<std::uint8_t>(w >> 24);
    }
    return pic;
}

// Lays the text out as a one-line SVG document and returns the width of its box, never below 0.
// Family, size and weight must match what the drawing code writes, or centring and wrapping would
// go by the wrong widths.
float text_width(std::string_view text, float size, bool bold) {
    if (utf8::trim_white_space(text).empty()) return 0.0f;
    std::string doc = std::string(kSvgOpen) + " width=\"20000\" height=\"" + short_float(3 * size) +
                      "\"><text x=\"0\" y=\"" + short_float(2 * size) + "\" font-family=\"" +
                      std::string(kFamily) + "\" font-size=\"" + short_float(size) +
                      "\" font-weight=\"" + (bold ? "700" : "400") + "\">" +
                      figkit::xml_escape(text) + "</text></svg>";
    auto parsed = svg::parse(doc);
    if (parsed) {
        auto box = svg::measure(parsed.value(), svg_text_options());
        if (box) return static_cast<float>(std::max(box.value().width, 0.0));
    }
    // Reached when the document does not parse or cannot be measured: an estimate of 0.55 of the
    // font size per character, so ten characters at size 70 count as 385.
    return 0.55f * size * static_cast<float>(utf8::count(text));
}

// With an empty GiveUp the wrapping cannot be stopped, so the empty fallback is not needed in
// practice.
std::vector<std::string> wrap_text(std::string_view text, float size, float limit, bool bold) {
    return wrap_text_until(text, size, limit, bold, {}).value_or(std::vector<std::string>());
}

// Fills lines greedily. With a limit of 100, a space of 5 and words 60, 50 and 30 wide, the first
// two would need 115, so the second opens a new line, where the third still fits at 85. An empty
// list means the text had no words; an empty optional means the wrapping was given up.
std::optional<std::vector<std::string>> wrap_text_until(std::string_view text, float size,
                                                        float limit, bool bold,
                                                        const GiveUp& give_up) {
    std::vector<std::string> lines;
    std::string line;
    for (std::string& word : words_of(text)) {
        // Each word is measured by laying out its line: a long text takes
        // seconds, and a stop asked meanwhile is not kept waiting for it.
        if (give_up && give_up()) return std::nullopt;
        // The first word of a text is taken without measuring, and a word that opens a later line
        // is not checked alone either. A word wider than the limit therefore stands on its own
        // line and overflows it; words are not broken.
        if (line.empty()) {
            line = std::move(word);
            continue;
        }
        std::string candidate = line + " " + word;
        if (text_width(candidate, size, bold) <= limit) {
            line = std::move(candidate);
        } else {
            lines.push_back(std::move(line));
            line = std::move(word);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// --- Title cards ------------------------------------------------------------------------------

std::string title_card_svg(std::string_view title, std::string_view subtitle, bool dark,
                           std::uint32_t width, std::uint32_t height) {
    return title_card_svg_until(title, subtitle, dark, width, height, {}).value_or(std::string());
}

std::optional<std::string> title_card_svg_until(std::string_view title, std::string_view subtitle,
                                                bool dark, std::uint32_t width,
                                                std::uint32_t height, const GiveUp& give_up) {
    // Sizes are designed for a frame 1080 high and scaled by s: at 1080 the title is 70 and the
    // subtitle 36, at 540 they are 35 and 18. Only the wrapping limit follows the width, 1536 for
    // a frame 1920 wide.
    const double W = width, H = height, s = H / 1080.0;
    const double T = std::round(70 * s), S = std::round(36 * s);
    const float limit = static_cast<float>(0.8 * W);
    const char* background = dark ? "#0b0b10" : "#f6f4ef";
    const char* title_fill = dark ? "#eeedf3" : "#19171f";
    const char* subtitle_fill = dark ? "#a4a1ad" : "#57545f";
    const char* bar_fill = dark ? "#f0347a" : "#c8155a";
    std::optional<std::vector<std::string>> wrapped_title =
        wrap_text_until(title, static_cast<float>(T), limit, true, give_up);
    if (!wrapped_title) return std::nullopt;
    std::optional<std::vector<std::string>> wrapped_subtitle =
        wrap_text_until(subtitle, static_cast<float>(S), limit, false, give_up);
    if (!wrapped_subtitle) return std::nullopt;
    const std::vector<std::string>& title_lines = *wrapped_title;
    const std::vector<std::string>& subtitle_lines = *wrapped_subtitle;
    const double gap = 40 * s;
    double block = static_cast<double>(title_lines.size()) * 1.18 * T;
    if (!subtitle_lines.empty())
        block += static_cast<double>(subtitle_lines.size()) * 1.35 * S + gap;
    // Centres title, gap and subtitle as one block. At height 1080 with one line of each, the
    // block is 82.6 + 48.6 + 40 = 171.2, so it starts at 454.4 and the title's baseline lies 0.95
    // of its size lower, at 520.9.
    double y = (H - block) / 2;
    std::string elements;
    for (const std::string& line : title_lines) {
        double x = (W - text_width(line, static_cast<float>(T), true)) / 2;
        elements += "<text x=\"" + one_decimal(x) + "\" y=\"" + one_decimal(y + 0.95 * T) +
                    "\" font-family=\"" + std::string(kFamily) + "\" font-size=\"" +
                    short_number(T) + "\" font-weight=\"700\" fill=\"" + title_fill + "\">" +
                    figkit::xml_escape(line) + "</text>";
        y += 1.18 * T;
    }
    // The bar is drawn only between a title and a subtitle, inside the gap already counted in the
    // block. At height 1080 it starts 14 below the title lines and is 6 high, which leaves 20
    // before the subtitle.
    if (!subtitle_lines.empty()) {
        elements += "<rect x=\"" + one_decimal((W - 120 * s) / 2) + "\" y=\"" +
                    one_decimal(y + 0.35 * gap) + "\" width=\"" + one_decimal(120 * s) +
                    "\" height=\"" + one_decimal(6 * s) + "\" rx=\"" + one_decimal(3 * s) +
                    "\" fill=\"" + bar_fill + "\"/>";
        double top = y + gap;
        for (const std::string& line : subtitle_lines) {
            double x = (W - text_width(line, static_cast<float>(S), false)) / 2;
            elements += "<text x=\"" + one_decimal(x) + "\" y=\"" + one_decimal(top + 0.95 * S) +
                        "\" font-family=\"" + std::string(kFamily) + "\" font-size=\"" +
                        short_number(S) + "\" fill=\"" + subtitle_fill + "\">" +
                        figkit::xml_escape(line) + "</text>";
            top += 1.35 * S;
        }
    }
    // SVG paints in document order, so the background rectangle has to come before the text
    // elements.
    return std::string(kSvgOpen) + " width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"><rect width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" fill=\"" + background + "\"/>" + elements + "</svg>";
}

namespace {

// The give-up test of a recording's text layout: a signal asked the run to
// stop (outside the stop itself, whose frames are never refused). The signal
// is noted in the recorder, as a frame refused for it is, and in gave_up.
GiveUp stop_test(Recorder& rec, bool& gave_up) {
    // Without a stop callback the test is an empty function, which wrap_text_until checks for
    // before calling.
    if (!rec.stop_requested) return {};
    // Both captures are references, so the recorder and the caller's gave_up must outlive the
    // returned function.
    return [&rec, &gave_up] {
        if (rec.stopping) return false;
        std::optional<std::string> signal = rec.stop_requested();
        if (!signal) return false;
        rec.stopped_by = std::move(signal);
        gave_up = true;
        return true;
    };
}

std::string stopped_message(const Recorder& rec) {
    return "the run was stopped by " + rec.stopped_by.value_or(std::string("a signal")) +
           " before this step ended";
}

}  // namespace

// Order matters here: the texts are checked, the old caption and narration run out, and only then
// is the chapter pushed and the card drawn and written. Once frames have been added, a later
// failure does not take them back.
vn::Result<vn::Unit, std::string> title_card(Recorder& rec, std::string_view title,
                                             std::string_view subtitle, float seconds,
                                             const std::optional<std::string>& chapter) {
    // Refused before anything is drawn or added.
    VN_CHECK(text_limits::check("the title", title, text_limits::kTitleChars));
    VN_CHECK(text_limits::check("the line under the title", subtitle, text_limits::kTitleChars));
    // An empty text adds no caption but still lets the one on screen run to its end.
    VN_CHECK(caption_box(rec, "", 0.0f));
    const auto& cues = rec.narration.cues;
    // Narration still playing is waited for, unless the newest cue starts at this very frame; that
    // one is left to run over the card. The loop relies on add_frame to move rec.frames on.
    if (cues.empty() || cues.back().start_frame != rec.frames) {
        while (rec.frames < rec.narration.end_frame) {
            VN_CHECK(add_frame(rec));
        }
    }
    if (chapter) push_chapter(rec, *chapter);
    rec.fade.reset();

    bool gave_up = false;
    std::optional<std::string> svg_text = title_card_svg_until(title, subtitle, rec.dark, rec.width,
                                                               rec.height, stop_test(rec, gave_up));
    // The SVG text is missing only when wrapping was given up, so gave_up need not be looked at
    // here.
    if (!svg_text) return vn::Err{stopped_message(rec)};
    std::optional<Picture> card = render_svg(*svg_text, rec.width, rec.height);
    if (!card) return vn::Err{std::string("the title card could not be drawn")};

    const std::uint64_t n = std::max<std::uint64_t>(frames_for(seconds, rec.fps), 1);
    // The card fades in over half a second or a third of its length, whichever is shorter. If
    // frames_for gives 15 for half a second, a card of 90 frames fades over 15 and one of 30 over
    // 10. At least 1 keeps the division below defined.
    const std::uint64_t f = std::max<std::uint64_t>(std::min(n / 3, frames_for(0.5, rec.fps)), 1);
    // Decided once before frames are written, so the whole card keeps the same background: black
    // at the start of a recording, the current view otherwise.
    const bool first = rec.frames == 0;
    rec.ring.reset();
    rec.click.reset();
    const std::uint64_t card_hash = frame_hash(card->rgba);
    const std::size_t bytes = static_cast<std::size_t>(rec.width) * rec.height * 4;

    for (std::uint64_t i = 0; i < n; ++i) {
        // Counting from i + 1 makes the first frame faintly visible and the last fading frame
        // fully opaque: with f = 15, opacity runs from 1/15 to 1.
        const double t = i < f ? static_cast<double>(i + 1) / static_cast<double>(f) : 1.0;
        // The key names the card, its opacity in thousandths and the kind of background. Opacity
        // 1/15 gives 66, and from the end of the fade on it stays 1000, so a cached frame with
        // that key is written again without painting.
        const std::string key = "title:" + std::to_string(card_hash) + ":" +
                                std::to_string(static_cast<long long>(std::trunc(t * 1000))) + ":" +
                                (first ? "true" : "false");
        if (rec.cached && rec.cached->key == key) {
            VN_CHECK(write_frame(rec, rec.cached->pixels, key));
            continue;
        }
        std::vector<std::uint8_t> frame;
        if (first) {
            if (bytes == 0) return vn::Err{std::string("frame size")};
            frame.assign(bytes, 0);
            // Sets each pixel's alpha byte, turning the zeroed buffer into opaque black.
            for (std::size_t b = 3; b < bytes; b += 4) frame[b] = 255;
        } else {
            frame = crop_to_view(rec);
        }
        paint::Item image{paint::Kind::Image};
        image.picture = &*card;
        image.opacity = t;
        paint::draw(frame, rec.width, rec.height, {&image, 1});
        VN_CHECK(write_frame(rec, frame, key));
    }
    // The card is moved only after the last frame, because the painted item points at it. The
    // frame count stored with it marks where the card ended.
    rec.fade = Fade{std::move(*card), rec.frames};
    return vn::Unit{};
}

// --- Captions -----------------------------------------------------------------------------------

std::optional<CaptionLayout> caption_layout(std::string_view text, std::uint32_t width,
                                            std::uint32_t height, const GiveUp& give_up) {
    // At height 1080 the font is 34, the padding 30 by 18 and the line step 44. The font does not
    // go below 12, so a frame 270 high uses 12 and not 9.
    const double W = width, s = height / 1080.0;
    const double F = std::max(std::round(34 * s), 12.0);
    const double px = std::round(30 * s), py = std::round(18 * s);
    const double L = std::round(1.3 * F);
    std::optional<std::vector<std::string>> wrapped = wrap_text_until(
        text, static_cast<float>(F), static_cast<float>(0.78 * W - 2 * px), false, give_up);
    // A stop and a text without words both come back empty; a caller tells them apart by its own
    // gave_up flag.
    if (!wrapped || wrapped->empty()) return std::nullopt;
    const std::vector<std::string>& lines = *wrapped;
    std::vector<double> widths;
    double widest = 0;
    for (const std::string& line : lines) {
        widths.push_back(text_width(line, static_cast<float>(F), false));
        widest = std::max(widest, widths.back());
    }
    // A frame narrower than 8 pixels still gets a box of at least one pixel.
    const double B = std::max(std::min(std::ceil(2 * px + widest), W - 8), 1.0);
    const double D = std::ceil(2 * py + static_cast<double>(lines.size()) * L);
    std::string elements;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Centres the line, but keeps it at least half the padding from the left edge. In a 1920
        // by 1080 frame a single word 2000 wide gets a box capped at 1912; centring would give
        // -44, so it starts at 15 and runs over on the right.
        double x = std::max((B - widths[i]) / 2, px / 2);
        double y = 0.98 * F + static_cast<double>(i) * L + py;
        elements += "<text x=\"" + one_decimal(x) + "\" y=\"" + one_decimal(y) +
                    "\" font-family=\"" + std::string(kFamily) + "\" font-size=\"" +
                    short_number(F) + "\" fill=\"#ffffff\">" + figkit::xml_escape(lines[i]) +
                    "</text>";
    }
    CaptionLayout layout;
    layout.width = saturate_u32(B);
    layout.height = saturate_u32(D);
    layout.svg = std::string(kSvgOpen) + " width=\"" + short_number(B) + "\" height=\"" +
                 short_number(D) + "\"><rect x=\"0\" y=\"0\" width=\"" + short_number(B) +
                 "\" height=\"" + short_number(D) + "\" rx=\"" + short_number(std::round(14 * s)) +
                 "\" fill=\"#0b0b10\" fill-opacity=\"0.86\" stroke=\"#f0347a\" "
                 "stroke-opacity=\"0.55\" stroke-width=\"" +
                 short_number(std::max(2 * s, 1.0)) + "\"/>" + elements + "</svg>";
    return layout;
}

// Lets the caption on screen finish, then sets the new one without writing frames for it; they
// come from later steps.
vn::Result<vn::Unit, std::string> caption_box(Recorder& rec, std::string_view text, float seconds) {
    // Refused before the caption on screen is let run out.
    VN_CHECK(text_limits::check("the caption", text, text_limits::kCaptionChars));
    if (rec.caption) {
        while (rec.frames < rec.caption->end) {
            VN_CHECK(add_frame(rec));
        }
        rec.caption.reset();
    }
    std::string_view trimmed = utf8::trim_white_space(text);
    // Blank text ends here as a success, with the old caption already gone.
    if (trimmed.empty()) return vn::Unit{};
    bool gave_up = false;
    std::optional<CaptionLayout> layout =
        caption_layout(text, rec.width, rec.height, stop_test(rec, gave_up));
    // Tested before the layout, since a stop also leaves the layout empty and would be reported as
    // a drawing failure.
    if (gave_up) return vn::Err{stopped_message(rec)};
    if (!layout) return vn::Err{std::string("the caption could not be drawn")};
    std::optional<Picture> picture = render_svg(layout->svg, layout->width, layout->height);
    if (!picture) return vn::Err{std::string("the caption could not be drawn")};
    const double W = rec.width, H = rec.height;
    const double B = layout->width, D = layout->height;
    Caption c;
    c.left_x = saturate_i32((W - B) / 2);
    // Keeps 5 percent of the height free under the box: 1080 - 124 - 54 = 902 for a box 124 high.
    // A box too tall for the frame starts at 0.
    c.bottom_y = static_cast<float>(saturate_i32(std::max(std::round(H - D - 0.05 * H), 0.0)));
    c.top_y = static_cast<float>(saturate_i32(0.06 * H));
    c.start = rec.frames;
    // The end is exclusive, as the loop above runs while rec.frames is below it; even zero seconds
    // gives one frame.
    c.end = c.start + std::max<std::uint64_t>(frames_for(seconds, rec.fps), 1);
    c.lift = target_over_caption(rec, c.left_x, c.bottom_y, B, D) ? 1.0f : 0.0f;
    c.picture = std::move(*picture);
    // The cue is recorded before c is moved into the recorder on the next step, and keeps the
    // trimmed text as given, without line breaks from wrapping.
    rec.caption_cues.push_back({c.start, c.end, std::string(trimmed)});
    rec.caption = std::move(c);
    return vn::Unit{};
}

}  // namespace record
