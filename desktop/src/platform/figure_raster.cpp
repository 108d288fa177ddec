// Figure rasterising: the attribute pass, the dark greys, drawing and the
// conversion to straight RGBA.
#include "platform/figure_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "capability/units.h"
#include "platform/svg.h"

namespace figure_raster {
namespace {

constexpr double kFar = 3000.0;      // a path coordinate beyond this is clipped
constexpr double kLimit = 100000.0;  // other numbers are held within this
constexpr double kLeft = -4000.0, kRight = 4520.0, kBottom = -4000.0, kTop = 4340.0;
constexpr std::uint32_t kMaxPixels = 4096;

constexpr std::string_view kGeometric[] = {"x",  "y",  "r",  "cx", "cy",    "x1",     "y1",
                                           "x2", "y2", "rx", "ry", "width", "height", "points"};

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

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
    if (!v || std::isnan(*v) || std::fabs(*v) <= kLimit) {
        out += number;
    } else if (std::isinf(*v)) {
        out += "0";
    } else {
        out += number_text(std::clamp(*v, -kLimit, kLimit));
    }
    number.clear();
}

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
        if (is_ascii_letter(c) && c != 'e' && c != 'E') {
            end_number();
            commands.push_back({c, {}});
            if (c != 'M' && c != 'L') plain = false;
        } else if (c == ' ' || c == ',') {
            end_number();
        } else if (c == '-') {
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
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - kLeft, kRight - x0, y0 - kBottom, kTop - y0};
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return std::nullopt;
            continue;
        }
        double r = q[i] / p[i];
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
    char buf[400];
    int n = std::snprintf(buf, sizeof buf, "%.2f", x);
    std::string s(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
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
                if (!pen || sx != lx || sy != ly)
                    out += "M" + number_text(sx) + "," + number_text(sy) + " ";
                out += "L" + number_text(ex) + "," + number_text(ey) + " ";
                lx = ex;
                ly = ey;
                pen = true;
            }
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
            out[i] = 0;
        } else {
            double v = static_cast<double>(c[i]) / (static_cast<double>(a) / 255.0) + 0.5;
            out[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
        }
    }
    out[3] = a;
}

std::optional<FigurePixels> rasterize_figure(std::string_view svg, bool dark, float scale) {
    if (svg.empty()) return std::nullopt;
    std::string text = tame_attributes(svg);
    if (dark) text = dark_greys(text);
    auto document = svg::parse(text);
    if (!document.ok()) return std::nullopt;

    FigurePixels out;
    out.svg_width = static_cast<float>(document.value().width());
    out.svg_height = static_cast<float>(document.value().height());
    auto pixels = [scale](float size) {
        float p = std::ceil(size * scale);
        std::uint32_t n = !(p > 0.0F)          ? 0
                          : p >= 4294967296.0F ? 0xFFFFFFFFu
                                               : static_cast<std::uint32_t>(p);
        return std::clamp<std::uint32_t>(n, 1, kMaxPixels);
    };
    out.width = pixels(out.svg_width);
    out.height = pixels(out.svg_height);

    auto canvas = svg::render(document.value(), svg::figure_font_set(), static_cast<double>(scale),
                              out.width, out.height);
    if (!canvas.ok()) return std::nullopt;
    const std::vector<std::uint32_t>& argb = canvas.value().argb;
    out.pixels.resize(argb.size() * 4);
    for (std::size_t i = 0; i < argb.size(); ++i) unpremultiply(argb[i], &out.pixels[4 * i]);
    return out;
}

}  // namespace figure_raster
