#include "ui/app_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/utf8.h"

namespace app {

namespace {

constexpr float kWideFrom = 880.0f;     // the central area's width for the wide layout
constexpr float kGap = 14.0f;           // between the columns and the stacked cards
constexpr float kFigureGap = 12.0f;     // between figure cells
constexpr float kFigureTitle = 24.0f;   // a figure cell's title row
constexpr float kCardInsetX = 36.0f;    // the figures card's left and right insets
constexpr float kCardChrome = 64.0f;    // the figures card's header and top and bottom insets
constexpr float kCardSlack = 6.0f;      // room left under the figures when the area shrinks
constexpr float kTabFigures = 250.0f;   // narrower figures go one at a time
constexpr float kShortWindow = 600.0f;  // below this height small figures become a tab

float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

std::size_t ceil_div(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

}  // namespace

std::string_view central_kind_name(CentralKind kind) {
    switch (kind) {
        case CentralKind::narrow: return "narrow";
        case CentralKind::wide: return "wide";
        case CentralKind::wide_tabs: return "wide, figures and explanation as tabs";
    }
    return "narrow";
}

float answer_estimate(const AnswerShape& shape) {
    if (!shape.has_result) return 150.0f;
    if (!shape.solved) {
        return 110.0f + 20.0f * static_cast<float>(ceil_div(shape.message_bytes, 70));
    }
    float e = shape.primary_chars > 40 ? 156.0f : 142.0f;
    const std::size_t values = std::max<std::size_t>(shape.value_count, 1);
    e += 30.0f * static_cast<float>(values - 1);
    if (shape.has_summary) e += 26.0f;
    return e;
}

FigureGrid best_figure_grid(std::size_t n, float aspect, float width, float height) {
    FigureGrid best;
    for (std::size_t c = 1; c <= n; ++c) {
        const std::size_t r = ceil_div(n, c);
        const float cf = static_cast<float>(c);
        const float rf = static_cast<float>(r);
        const float by_columns = (width - kFigureGap * (cf - 1.0f)) / cf;
        const float by_rows = ((height - kFigureGap * (rf - 1.0f)) / rf - kFigureTitle) / aspect;
        const float size = std::isnan(by_rows) ? by_columns : std::min(by_columns, by_rows);
        if (c == 1 || size > best.size) best = {c, size};
    }
    return best;
}

CentralLayout central_layout(const CentralInput& in) {
    const Rect& a = in.area;
    const float w = a.x1 - a.x0;
    const float h = a.y1 - a.y0;
    CentralLayout out;

    if (w < kWideFrom) {
        out.kind = CentralKind::narrow;
        const float answer = std::min({std::max(0.38f * h, 130.0f),
                                       std::max(in.answer_estimate, 130.0f),
                                       std::max(h - 252.0f, 110.0f)});
        out.answer = {a.x0, a.y0, a.x1, a.y0 + answer};
        const float y = a.y0 + answer + 10.0f;
        out.tab_strip = {a.x0, y, a.x1, y + 34.0f};
        const Rect content{a.x0, y + 42.0f, a.x1, a.y1};
        if (in.narrow_tab == 1) {
            out.figures = content;
        } else if (in.narrow_tab == 2) {
            out.explanation = content;
        } else {
            out.inputs = content;
        }
        return out;
    }

    out.left = clampf(0.42f * w, 360.0f, 600.0f);
    const float answer = std::min(std::max(in.answer_estimate, 140.0f), std::max(0.5f * h, 140.0f));
    out.answer = {a.x0, a.y0, a.x0 + out.left, a.y0 + answer};
    out.inputs = {a.x0, a.y0 + answer + kGap, a.x0 + out.left, a.y1};
    const float xr = a.x0 + out.left + kGap;
    out.right = a.x1 - xr;

    out.kind = CentralKind::wide;
    if (in.figures == 0) {
        out.figure_height = std::min(0.3f * h, 120.0f);
    } else {
        const float aspect = in.figure_height / in.figure_width;
        out.first_height = std::min(std::max(h - 184.0f, 0.0f), std::max(0.64f * h, 220.0f));
        out.grid = best_figure_grid(in.figures, aspect, out.right - kCardInsetX,
                                    out.first_height - kCardChrome);
        if (h < kShortWindow && out.grid.size < kTabFigures) {
            out.kind = CentralKind::wide_tabs;
            out.tab_strip = {xr, a.y0, xr + out.right, a.y0 + 32.0f};
            const Rect content{xr, a.y0 + 40.0f, a.x1, a.y1};
            if (in.side_tab == 0) {
                out.figures = content;
            } else {
                out.explanation = content;
            }
            return out;
        }
        out.figure_height = out.first_height;
        if (in.figures == 1 || out.grid.size >= kTabFigures) {
            const float rows = static_cast<float>(ceil_div(in.figures, out.grid.columns));
            const float needed = kFigureGap * (rows - 1.0f) +
                                 (aspect * out.grid.size + kFigureTitle) * rows + kCardChrome +
                                 kCardSlack;
            if (!std::isnan(needed)) out.figure_height = std::min(out.figure_height, needed);
        }
    }
    out.figures = {xr, a.y0, xr + out.right, a.y0 + out.figure_height};
    out.explanation = {xr, a.y0 + out.figure_height + kGap, a.x1, a.y1};
    return out;
}

int raster_width(float pixels_per_point, float width_points) {
    const double pixels = std::max(static_cast<double>(pixels_per_point) * width_points, 64.0);
    const double steps = std::ceil(pixels / 48.0);
    return static_cast<int>(std::min(48.0 * steps, 4096.0));
}

std::size_t topic_column_count(float width) {
    const double columns = std::floor((static_cast<double>(width) - 6.0) / 340.0);
    if (!(columns >= 1.0)) return 1;
    return columns >= 3.0 ? 3 : static_cast<std::size_t>(columns);
}

std::size_t input_column_count(float width) { return width - 6.0f >= 820.0f ? 2 : 1; }

float input_label_width(float row_width) { return clampf(0.42f * row_width, 96.0f, 250.0f); }

float input_value_width(float remaining, bool unit_box) {
    const float unit = unit_box ? 74.0f + 6.0f : 0.0f;
    return std::max(remaining - unit - 16.0f, 50.0f);
}

AskColumn ask_column(float width) {
    const float column = std::max(std::min(width, 1040.0f), 0.0f);
    return {column, std::max((width - column) / 2.0f, 0.0f)};
}

float enlarged_scale(float screen_width, float screen_height, float figure_width,
                     float figure_height) {
    const float by_width = 0.86f * screen_width / figure_width;
    const float by_height = (0.8f * screen_height - 90.0f) / figure_height;
    const float s = std::isnan(by_height) ? by_width : std::min(by_width, by_height);
    return s >= 0.2f ? s : 0.2f;
}

FigureCells figure_cells(std::size_t n, float aspect, const Rect& area) {
    FigureCells out;
    if (n == 0) return out;
    const float w = area.x1 - area.x0;
    const float h = area.y1 - area.y0;
    const FigureGrid best = best_figure_grid(n, aspect, w, h);
    out.size = best.size;
    if (n > 1 && best.size < kTabFigures) {
        out.tabs = true;
        return out;
    }
    out.columns = best.columns;
    out.rows = ceil_div(n, best.columns);
    const float cf = static_cast<float>(out.columns);
    const float rf = static_cast<float>(out.rows);
    const float cw = (w - kFigureGap * (cf - 1.0f)) / cf;
    const float ch = (h - kFigureGap * (rf - 1.0f)) / rf;
    for (std::size_t i = 0; i < n; ++i) {
        const float x = area.x0 + static_cast<float>(i % out.columns) * (cw + kFigureGap);
        const float y = area.y0 + static_cast<float>(i / out.columns) * (ch + kFigureGap);
        out.cells.push_back({x, y, x + cw, y + ch});
    }
    return out;
}

Rect figure_image_rect(const Rect& cell, float natural_width, float natural_height, bool grid) {
    const float top = cell.y0 + (grid ? kFigureTitle : 0.0f);
    const float avail = std::max(cell.y1 - top, 40.0f);
    const float cw = cell.x1 - cell.x0;
    float s = std::min(cw / natural_width, avail / natural_height);
    if (!(s >= 0.05f)) s = 0.05f;
    const float w = natural_width * s;
    const float x = cell.x0 + (cw - w) / 2.0f;
    return {x, top, x + w, top + natural_height * s};
}

std::string figure_tab_label(std::string_view title) {
    if (utf8::count(title) < 35) return std::string(title);
    return std::string(title.substr(0, utf8::byte_of_char(title, 32))) + "\u2026";
}

std::string prepared_value_text(std::string_view shown) {
    if (utf8::count(shown) <= 1500) return std::string(shown);
    return std::string(shown.substr(0, utf8::byte_of_char(shown, 1500))) + " \u2026";
}

PrimarySizes primary_value_sizes(float pane_width, std::size_t prepared_chars) {
    const bool short_text = prepared_chars < 41;
    if (pane_width < 170.0f) return {true, short_text ? 22.0f : 15.0f, 15.0f};
    const float s = short_text ? 30.0f : 17.0f;
    return {false, s, 0.62f * s};
}

std::string compute_time_note_text(double milliseconds) {
    const int decimals = milliseconds < 1.0 ? 2 : milliseconds < 100.0 ? 1 : 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f ms on this computer", decimals, milliseconds);
    return buf;
}

std::string ask_hint_example(std::string_view example, float text_width, bool short_window) {
    if (!short_window) return std::string(example);
    const double q = std::floor(static_cast<double>(text_width) / 7.4);
    const std::size_t quotient = q > 0.0 ? static_cast<std::size_t>(q) : 0;
    const std::size_t n = std::max<std::size_t>(quotient > 18 ? quotient - 18 : 0, 20);
    if (utf8::count(example) <= n) return std::string(example);
    return std::string(example.substr(0, utf8::byte_of_char(example, n))) + "\u2026";
}

bool other_readings_inline(const std::vector<std::string>& labels, float available) {
    double estimate = 0.0;
    for (const std::string& l : labels)
        estimate += 7.0 * static_cast<double>(utf8::count(l)) + 34.0;
    return static_cast<double>(available) - 120.0 >= estimate;
}

}  // namespace app
