// Figure rasterising: the attribute pass, the dark greys, drawing and the
// conversion to straight RGBA.
#include "platform/figure_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <span>

#include "capability/units.h"
#include "platform/svg.h"

namespace figure_raster {
namespace {

// Only decides whether a path is rebuilt at all. The window below is wider, so a point at x 3500
// makes clip_path rebuild the path, yet the point itself lies inside the window and is not cut.
constexpr double kFar = 3000.0;      // a path coordinate beyond this is clipped
constexpr double kLimit = 100000.0;  // other numbers are held within this
// The clipping window in the figure's own units, edges included. clip_segment and inside must use
// the same four values, or a point could count as inside for one and outside for the other.
constexpr double kLeft = -4000.0, kRight = 4520.0, kBottom = -4000.0, kTop = 4340.0;
constexpr std::uint32_t kMaxPixels = 4096;

// The attributes whose values go through clamp_numbers. "d" is missing here because
// tame_attributes tests for it separately and rewrite sends it to clip_path.
constexpr std::string_view kGeometric[] = {"x",  "y",  "r",  "cx", "cy",    "x1",     "y1",
                                           "x2", "y2", "rx", "ry", "width", "height", "points"};

// The hyphen counts, so the backward walk in tame_attributes takes "stroke-width" as one name and
// does not mistake its end for "width". A colon does not count, so a prefixed name stops there and
// fails the test for a space before it.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Goes on after the inserted text, so a replacement is not searched again. from must not be empty,
// since an empty text is found at every position and the loop would not end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

// Writes a collected number: unchanged when unreadable or within the limit,
// "0" when it overflows a double, else held at the limit.
void flush_number(std::string& out, std::string& number) {
    if (number.empty()) return;
    std::optional<double> v = units::read_decimal(number);
    // A number within the limit is copied as it was written, so its digits and form do not change.
    // Beyond it, "-250000" is clamped and written by number_text as "-100000".
    if (!v || std::isnan(*v) || std::fabs(*v) <= kLimit) {
        out += number;
    } else if (std::isinf(*v)) {
        out += "0";
    } else {
        out += number_text(std::clamp(*v, -kLimit, kLimit));
    }
    // Emptied on every outcome, because the callers take an empty number to mean that none is
    // being collected.
    number.clear();
}

// One path letter and the numbers after it in a flat list: x at even places, y at odd ones.
struct Command {
    char letter;
    std::vector<double> numbers;
};

// The commands of a path value, or none when it is not a plain path of M and
// L commands with readable numbers in pairs.
std::optional<std::vector<Command>> plain_path(std::string_view value) {
    std::vector<Command> commands;
    std::string number;
    bool plain = true;
    // Closes the number being collected and hands it to the latest command. A number before any
    // command letter makes the path not plain, as does one that cannot be read.
    auto end_number = [&] {
        if (number.empty()) return;
        std::optional<double> v = units::read_decimal(number);
        if (!v || commands.empty()) {
            plain = false;
        } else {
            commands.back().numbers.push_back(*v);
        }
        number.clear();
    };
    for (char c : value) {
        // An "e" belongs to a number's exponent and is therefore no command letter here.
        if (is_ascii_letter(c) && c != 'e' && c != 'E') {
            // The pending number must go to the old command before the new one is pushed. In
            // "M0,0L10-5" the second 0 is still open when L arrives and belongs to M.
            end_number();
            commands.push_back({c, {}});
            // Lower-case letters, curves and Z are refused too: clip_path takes each pair as an
            // absolute point on a straight line, which would be wrong for them.
            if (c != 'M' && c != 'L') plain = false;
        } else if (c == ' ' || c == ',') {
            end_number();
        } else if (c == '-') {
            // A minus after "e" is the exponent's sign; elsewhere it ends one number and begins
            // the next, so "10-5" gives 10 and -5.
            if (!number.empty() && (number.back() == 'e' || number.back() == 'E')) {
                number += c;
            } else {
                end_number();
                number = "-";
            }
        } else {
            number += c;
        }
    }
    end_number();
    if (!plain || commands.empty()) return std::nullopt;
    for (const Command& cmd : commands)
        if (cmd.numbers.size() % 2 != 0) return std::nullopt;
    return commands;
}

bool inside(double x, double y) { return x >= kLeft && x <= kRight && y >= kBottom && y <= kTop; }

// Liang-Barsky: the parameter range of the segment inside the window, or none.
std::optional<std::pair<double, double>> clip_segment(double x0, double y0, double x1, double y1) {
    double dx = x1 - x0;
    double dy = y1 - y0;
    // A point at parameter t is inside when p[i] * t <= q[i] for all four edges, in the order
    // left, right, bottom, top. From (0,0) to (10000,0) the right edge has p 10000 and q 4520, so
    // t1 becomes 0.452 and the segment ends at x 4520.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - kLeft, kRight - x0, y0 - kBottom, kTop - y0};
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge: it is wholly outside when q is negative, else
        // the edge sets no bound. This also keeps zero out of the division below.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return std::nullopt;
            continue;
        }
        double r = q[i] / p[i];
        // A negative p means the line enters across this edge and can only raise t0; a positive p
        // means it leaves and can only lower t1. Once the two would cross, no part is inside.
        if (p[i] < 0.0) {
            if (r > t1) return std::nullopt;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return std::nullopt;
            t1 = std::min(t1, r);
        }
    }
    return std::pair{t0, t1};
}

std::string rewrite(std::string_view name, std::string_view value) {
    if (name == "d") return clip_path(value);
    return clamp_numbers(value);
}

}  // namespace

// [SECTION] Text passes ----------------------------------------------------------------

std::string number_text(double x) {
    // Large enough for any double: the longest has 309 digits before the point, plus a sign, the
    // point and two decimals.
    char buf[400];
    int n = std::snprintf(buf, sizeof buf, "%.2f", x);
    std::string s(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    // Zeros are stripped only after a point, so that a text without one never loses digits that
    // count.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        while (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

std::string clamp_numbers(std::string_view value) {
    std::string out;
    std::string number;
    for (char c : value) {
        if ((c >= '0' && c <= '9') || c == '.') {
            number += c;
        } else if (c == '+' || c == '-') {
            // A sign opens a number or belongs to its exponent. After other digits it ends the
            // number and is written out directly: in "10-200000" the second number is clamped
            // without its sign, which still gives "-100000" because the limit is the same on both
            // sides.
            if (number.empty() || number.back() == 'e' || number.back() == 'E') {
                number += c;
            } else {
                flush_number(out, number);
                out += c;
            }
        } else if ((c == 'e' || c == 'E') && !number.empty()) {
            number += c;
        } else {
            flush_number(out, number);
            out += c;
        }
    }
    flush_number(out, number);
    return out;
}

std::string clip_path(std::string_view value) {
    std::optional<std::vector<Command>> commands = plain_path(value);
    if (!commands) return clamp_numbers(value);
    bool far = false;
    for (const Command& cmd : *commands)
        for (double v : cmd.numbers) far = far || std::fabs(v) > kFar;
    // Returned byte for byte, since a rebuild would round every coordinate to two decimals.
    if (!far) return std::string(value);

    std::string out;
    bool have_previous = false;
    double px = 0.0, py = 0.0;  // the previous point
    bool pen = false;
    double lx = 0.0, ly = 0.0;  // the last point written
    for (const Command& cmd : *commands) {
        for (std::size_t j = 0; j + 1 < cmd.numbers.size(); j += 2) {
            double x = cmd.numbers[j];
            double y = cmd.numbers[j + 1];
            // Only the first pair of an M is a move; further pairs are lines, as SVG has it. The
            // path's very first point counts as a move even under an L, as there is nothing to
            // draw from.
            if ((j == 0 && cmd.letter == 'M') || !have_previous) {
                pen = inside(x, y);
                if (pen) {
                    out += "M" + number_text(x) + "," + number_text(y) + " ";
                    lx = x;
                    ly = y;
                }
            } else if (auto t = clip_segment(px, py, x, y)) {
                double sx = px + t->first * (x - px);
                double sy = py + t->first * (y - py);
                double ex = px + t->second * (x - px);
                double ey = py + t->second * (y - py);
                // A new move is needed when nothing has been written yet or when the visible part
                // does not begin where the last one ended, as when the path comes back into the
                // window at another place.
                if (!pen || sx != lx || sy != ly)
                    out += "M" + number_text(sx) + "," + number_text(sy) + " ";
                out += "L" + number_text(ex) + "," + number_text(ey) + " ";
                lx = ex;
                ly = ey;
                pen = true;
            }
            // The true point is kept, not the clipped one, so that the next segment keeps its real
            // direction.
            px = x;
            py = y;
            have_previous = true;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\n'))
        out.pop_back();
    return out.empty() ? std::string("M0,0") : out;
}

std::string tame_attributes(std::string_view svg) {
    std::string out;
    out.reserve(svg.size());
    std::size_t pos = 0;
    // Each round copies the text from pos through the opening quote, then the value, then the
    // closing quote. Only double-quoted values are seen; a value without a closing quote ends the
    // loop, and the rest is copied unchanged.
    for (;;) {
        std::size_t eq = svg.find("=\"", pos);
        if (eq == std::string_view::npos) break;
        std::size_t name_start = eq;
        while (name_start > 0 && is_name_char(svg[name_start - 1])) --name_start;
        std::size_t value_start = eq + 2;
        std::size_t value_end = svg.find('"', value_start);
        if (value_end == std::string_view::npos) break;
        out.append(svg.substr(pos, value_start - pos));
        std::string_view name = svg.substr(name_start, eq - name_start);
        std::string_view value = svg.substr(value_start, value_end - value_start);
        bool geometric = name == "d" || std::find(std::begin(kGeometric), std::end(kGeometric),
                                                  name) != std::end(kGeometric);
        // A name that no space precedes, such as one at the start of a line, keeps its value
        // untouched.
        if (geometric && name_start != pos && name_start > 0 && svg[name_start - 1] == ' ') {
            out += rewrite(name, value);
        } else {
            out.append(value);
        }
        out += '"';
        pos = value_end + 1;
    }
    out.append(svg.substr(pos));
    return out;
}

std::string dark_greys(std::string_view svg) {
    // The order of the three does not matter, because no replacement equals a grey searched for
    // later. Matching is by exact lower-case text, anywhere in the document.
    std::string out(svg);
    replace_all(out, "#85828f", "#b4b1bf");
    replace_all(out, "#7f7c8a", "#b9b6c4");
    replace_all(out, "#8a8794", "#a19eac");
    return out;
}

// [SECTION] Drawing --------------------------------------------------------------------

void unpremultiply(std::uint32_t argb, std::uint8_t out[4]) {
    std::uint8_t a = static_cast<std::uint8_t>(argb >> 24);
    std::uint8_t c[3] = {static_cast<std::uint8_t>(argb >> 16),
                         static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb)};
    for (int i = 0; i < 3; ++i) {
        if (a == 255) {
            out[i] = c[i];
        } else if (a == 0) {
            // Set apart to avoid a division by zero; a fully transparent pixel has no colour to
            // recover.
            out[i] = 0;
        } else {
            // Divides by the alpha as a fraction and rounds to nearest: channel 20 at alpha 51
            // gives 20 / 0.2 = 100. A channel larger than its alpha would pass 255, as 60 at alpha
            // 51 gives 300, and is clamped.
            double v = static_cast<double>(c[i]) / (static_cast<double>(a) / 255.0) + 0.5;
            out[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
        }
    }
    out[3] = a;
}

std::uint32_t pixel_extent(float size, float scale) {
    const float p = std::ceil(size * scale);
    // The negated test also catches a size that is not a number. Both bounds are tested before the
    // cast, since converting a float outside the integer's range is undefined.
    const std::uint32_t n = !(p > 0.0F)          ? 0
                            : p >= 4294967296.0F ? 0xFFFFFFFFu
                                                 : static_cast<std::uint32_t>(p);
    return std::clamp<std::uint32_t>(n, 1, kMaxPixels);
}

namespace {

// --- Pixel buffers ------------------------------------------------------------------------
//
// A figure at the window's scale is a few megabytes of pixels, drawn in a
// canvas of the same size. Fresh memory for each costs more than drawing the
// figure (the system zeroes and maps every page of it), so both come from a
// few buffers kept for the process: the canvas goes back after the figure is
// drawn, and the pixels handed out go back when their FigurePixels is
// dropped (usually once the window has made a texture of them).

constexpr std::size_t kPoolBuffers = 8;
// 64 MiB, exactly one buffer of the largest figure (4096 x 4096 pixels of 4 bytes), so such a
// buffer is kept only when it is alone.
constexpr std::size_t kPoolBytes = std::size_t{64} << 20;

// The mutex guards both other fields. bytes must equal the sum of the kept buffers' sizes, and
// each kept buffer's size is its whole capacity, so that take_buffer can judge by size alone.
struct BufferPool {
    std::mutex mutex;
    std::vector<std::vector<std::uint8_t>> kept;
    std::size_t bytes = 0;
};

BufferPool& pool() {
    // Never destroyed: FigurePixels may still be dropped by threads that
    // outlive the statics.
    static BufferPool* p = new BufferPool;
    return *p;
}

// A buffer of n bytes; its contents are whatever the last figure left.
std::vector<std::uint8_t> take_buffer(std::size_t n) {
    BufferPool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        // The smallest kept buffer that holds n bytes without growing.
        std::size_t best = p.kept.size();
        for (std::size_t i = 0; i < p.kept.size(); ++i) {
            if (p.kept[i].size() < n) continue;
            if (best == p.kept.size() || p.kept[i].size() < p.kept[best].size()) best = i;
        }
        if (best != p.kept.size()) {
            std::vector<std::uint8_t> v = std::move(p.kept[best]);
            p.kept.erase(p.kept.begin() + static_cast<std::ptrdiff_t>(best));
            // Subtracted before the resize below, while the size is still the one give_buffer
            // added; afterwards the total would drift upwards.
            p.bytes -= v.size();
            v.resize(n);  // shorter: nothing is written
            return v;
        }
    }
    // Reached when no kept buffer is large enough; allocated after the lock is released, so other
    // threads do not wait for it.
    return std::vector<std::uint8_t>(n);
}

void give_buffer(std::vector<std::uint8_t>&& v) {
    // The usual case for pixels that were moved from or never filled: there is nothing to keep.
    if (v.empty()) return;
    v.resize(v.capacity());  // the whole allocation counts (and is offered) again
    BufferPool& p = pool();
    std::lock_guard lock(p.mutex);
    if (p.kept.size() >= kPoolBuffers || p.bytes + v.size() > kPoolBytes) {
        // Room for it by letting the smallest buffers go.
        std::sort(p.kept.begin(), p.kept.end(),
                  [](const auto& a, const auto& b) { return a.size() > b.size(); });
        // Only buffers smaller than the new one give way, smallest first from the end of the
        // sorted list. With eight kept, a larger newcomer replaces the smallest, while a newcomer
        // smaller than all of them drives none out.
        while (!p.kept.empty() &&
               (p.kept.size() >= kPoolBuffers || p.bytes + v.size() > kPoolBytes) &&
               p.kept.back().size() < v.size()) {
            p.bytes -= p.kept.back().size();
            p.kept.pop_back();
        }
        // Still no room: v is not moved from, so its memory stays with the caller's vector and is
        // released there.
        if (p.kept.size() >= kPoolBuffers || p.bytes + v.size() > kPoolBytes) return;
    }
    p.bytes += v.size();
    p.kept.push_back(std::move(v));
}

// --- Straight alpha ----------------------------------------------------------------------

// The straight value of every premultiplied channel c at every alpha a,
// computed once by unpremultiply's own formula: [a][c].
const std::array<std::array<std::uint8_t, 256>, 256>& straight_table() {
    static const auto table = [] {
        std::array<std::array<std::uint8_t, 256>, 256> t{};
        for (std::uint32_t a = 0; a < 256; ++a) {
            for (std::uint32_t c = 0; c < 256; ++c) {
                std::uint8_t out[4];
                // The channel is put in the red place and read back from out[0]; this serves all
                // three colours, as unpremultiply treats them alike. Channels above their alpha
                // are filled in too, so any word finds an entry.
                unpremultiply((a << 24) | (c << 16), out);
                t[a][c] = out[0];
            }
        }
        return t;
    }();
    return table;
}

// Premultiplied ARGB words (alpha in the top byte) as straight R, G, B, A
// bytes.
void to_straight_rgba(std::span<const std::uint32_t> words, std::uint8_t* out) {
    // out must have room for four bytes per word. The channels are taken by shifts, so the result
    // does not depend on the machine's byte order.
    const auto& table = straight_table();
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint32_t w = words[i];
        const std::uint32_t a = w >> 24;
        const auto& row = table[a];
        // One store of the four bytes R, G, B, A in memory order.
        const std::uint8_t rgba[4] = {row[(w >> 16) & 0xFFu], row[(w >> 8) & 0xFFu], row[w & 0xFFu],
                                      static_cast<std::uint8_t>(a)};
        std::memcpy(out + 4 * i, rgba, 4);
    }
}

}  // namespace

FigurePixels::~FigurePixels() { give_buffer(std::move(pixels)); }

// The source's vector is left empty, so its destructor gives nothing back and the buffer enters
// the pool only once.
FigurePixels::FigurePixels(FigurePixels&& o) noexcept
    : pixels(std::move(o.pixels)),
      svg_width(o.svg_width),
      svg_height(o.svg_height),
      width(o.width),
      height(o.height) {}

FigurePixels& FigurePixels::operator=(FigurePixels&& o) noexcept {
    // Without this test, assigning an object to itself would give its own pixels to the pool and
    // lose them.
    if (this != &o) {
        // The old buffer goes back before it is overwritten; the plain vector move would free it
        // instead.
        give_buffer(std::move(pixels));
        pixels = std::move(o.pixels);
        svg_width = o.svg_width;
        svg_height = o.svg_height;
        width = o.width;
        height = o.height;
    }
    return *this;
}

std::optional<FigurePixels> rasterize_figure(std::string_view svg, bool dark, float scale) {
    if (svg.empty()) return std::nullopt;
    // Both text passes come before the parse, so the document is built from the tamed numbers and
    // the theme's greys, and its size from the tamed width and height.
    std::string text = tame_attributes(svg);
    if (dark) text = dark_greys(text);
    auto document = svg::parse(text);
    if (!document.ok()) return std::nullopt;

    FigurePixels out;
    out.svg_width = static_cast<float>(document.value().width());
    out.svg_height = static_cast<float>(document.value().height());
    out.width = pixel_extent(out.svg_width, scale);
    out.height = pixel_extent(out.svg_height, scale);

    const std::size_t words = std::size_t{out.width} * out.height;
    std::vector<std::uint8_t> canvas_bytes = take_buffer(words * 4);
    // Buffers come from operator new, aligned for any word.
    std::span<std::uint32_t> canvas(reinterpret_cast<std::uint32_t*>(canvas_bytes.data()), words);
    auto drawn = svg::render_into(document.value(), svg::figure_font_set(),
                                  static_cast<double>(scale), out.width, out.height, canvas);
    if (drawn.ok()) {
        // Taken while the canvas is still held, so one figure needs two buffers at once, and only
        // after the drawing has succeeded.
        out.pixels = take_buffer(words * 4);
        to_straight_rgba(canvas, out.pixels.data());  // every byte written
    }
    // Given back on success and failure alike. The span canvas still points into this buffer and
    // must not be used from here on.
    give_buffer(std::move(canvas_bytes));
    if (!drawn.ok()) return std::nullopt;
    return out;
}

namespace {

// The value of the attribute `name` in an element's start tag, when the name
// stands after white space.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    std::size_t at = 0;
    for (;;) {
        at = tag.find(name, at);
        if (at == std::string_view::npos) return std::nullopt;
        const std::size_t eq = at + name.size();
        const bool spaced = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' ||
                                       tag[at - 1] == '\n' || tag[at - 1] == '\r');
        // The name must be followed directly by "=" and a quote of either kind. In "stroke-width"
        // the match for "width" follows a hyphen, so it is passed over and the search goes on.
        if (spaced && eq + 1 < tag.size() && tag[eq] == '=' &&
            (tag[eq + 1] == '"' || tag[eq + 1] == '\'')) {
            const char quote = tag[eq + 1];
            const std::size_t end = tag.find(quote, eq + 2);
            if (end == std::string_view::npos) return std::nullopt;
            return tag.substr(eq + 2, end - eq - 2);
        }
        // Steps past the rejected match, so the search always moves forward and ends.
        at = eq;
    }
}

std::optional<float> length_value(std::string_view text) {
    if (text.size() > 2 && text.substr(text.size() - 2) == "px") text.remove_suffix(2);
    std::optional<double> v = units::read_decimal(text);
    // The comparison is negated so that zero and negative sizes both fail it; the upper bound
    // keeps the value within a float's range.
    if (!v || !std::isfinite(*v) || !(*v > 0.0) || *v > 1e30) return std::nullopt;
    return static_cast<float>(*v);
}

}  // namespace

std::optional<std::pair<float, float>> stated_size(std::string_view svg) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    // The tag is cut at the first ">", so attributes of inner elements are not taken for the
    // root's.
    const std::string_view tag = svg.substr(open, close - open);
    auto w = attribute(tag, "width");
    auto h = attribute(tag, "height");
    // Both or neither: when one is absent or unreadable, the other is dropped too. A root with
    // width="300", no height and viewBox="0 0 40 20" gives 40 by 20, so the two never come from
    // different sources.
    if (w && h) {
        auto wv = length_value(*w);
        auto hv = length_value(*h);
        if (wv && hv) return std::pair{*wv, *hv};
    }
    auto box = attribute(tag, "viewBox");
    if (!box) return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    // Splits at runs of spaces and commas, so "0, 0, 40 20" gives four parts and no empty ones.
    while (i < box->size()) {
        while (i < box->size() && ((*box)[i] == ' ' || (*box)[i] == ',')) ++i;
        std::size_t j = i;
        while (j < box->size() && (*box)[j] != ' ' && (*box)[j] != ',') ++j;
        if (j > i) parts.push_back(box->substr(i, j - i));
        i = j;
    }
    // Exactly four parts are needed, but only the last two, the width and height, are read as
    // numbers.
    if (parts.size() != 4) return std::nullopt;
    auto wv = length_value(parts[2]);
    auto hv = length_value(parts[3]);
    if (!wv || !hv) return std::nullopt;
    return std::pair{*wv, *hv};
}

}  // namespace figure_raster
