#include "ui/app_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/utf8.h"

namespace app {

namespace {

constexpr float kWideFrom = 880.0f;        // the central area's width for the wide layout
constexpr float kGap = 14.0f;              // between the columns and the stacked cards
constexpr float kFigureGap = 12.0f;        // between figure cells
constexpr float kFigureTitle = 24.0f;      // a figure cell's title row
constexpr float kCardInsetX = 36.0f;       // a card's left and right insets together
constexpr float kCardInsetY = 14.0f;       // a card's top (and bottom) inset
constexpr float kCardChrome = 54.0f;       // the figures card's header and top and bottom insets
constexpr float kShortWindow = 600.0f;     // below this height the figures become a tab
constexpr float kFigureNatural = 520.0f;   // a figure's natural width
constexpr float kFigureWidest = 900.0f;    // figures are drawn no wider than this
constexpr float kReadableFigure = 250.0f;  // the least width a figure is read at beside text
constexpr float kChipsGap = 10.0f;         // between the figure tabs and the figure
constexpr float kInputsLeast = 140.0f;     // the inputs card before it was measured
constexpr float kExplanationLeast = 220.0f;
constexpr float kNarrowAnswerLeast = 110.0f;
constexpr float kPartTop = 4.0f;  // a part brought into sight stands this far below the view's top
// The answer card holds its whole content up to this height or 0.7 of the
// window's (a longer answer scrolls inside its card).
constexpr float kAnswerMost = 320.0f;

float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

std::size_t ceil_div(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

}  // namespace

std::string_view central_kind_name(CentralKind kind) {
    switch (kind) {
    case CentralKind::narrow:
        return "narrow";
    case CentralKind::wide:
        return "wide";
    case CentralKind::wide_tabs:
        return "wide, figures and explanation as tabs";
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

float answer_reserve(std::size_t outputs) {
    // The card's heights with the program's fonts: the heading, the primary
    // value's caption and value, the summary and assumptions lines and the
    // insets take 176 points; a second value its separator and row, 50; each
    // further value row 32.
    if (outputs <= 1) return 176.0f;
    return 226.0f + 32.0f * static_cast<float>(outputs - 2);
}

float answer_card_width(float area_width) {
    if (area_width < kWideFrom) return area_width;
    return clampf(0.42f * area_width, 360.0f, 600.0f);
}

FigureArrangement arrange_figures(std::size_t n, float aspect, float inner_width, float room,
                                  float chips, float view) {
    FigureArrangement out;
    if (n == 0) return out;
    const float w = std::max(inner_width, 1.0f);
    const double fit = std::floor((w + kFigureGap) / (kFigureNatural + kFigureGap));
    out.columns = std::clamp<std::size_t>(fit >= 1.0 ? static_cast<std::size_t>(fit) : 1, 1, n);
    const float cf = static_cast<float>(out.columns);
    out.width = std::min((w - kFigureGap * (cf - 1.0f)) / cf, kFigureWidest);
    out.rows = ceil_div(n, out.columns);
    const float rf = static_cast<float>(out.rows);
    out.inner_height = rf * (kFigureTitle + aspect * out.width) + kFigureGap * (rf - 1.0f);
    if (n > 1 && out.inner_height > room) {
        out.tabs = true;
        out.columns = 1;
        out.rows = 1;
        out.width = std::min(w, kFigureWidest);
        out.inner_height = chips + kChipsGap + aspect * out.width;
    }
    // A single row of figures is no taller than the card can show at once,
    // so that it is seen whole; where that would leave it narrower than is
    // read with ease, it is as tall as the view at most (seen whole once the
    // view is scrolled to it).
    if (out.rows == 1) {
        const float a = std::max(aspect, 1e-3f);
        const float above = out.tabs ? chips + kChipsGap : kFigureTitle;
        const float fitting = (room - above) / a;
        const float whole = (view - kPartTop - kFigureTitle) / a;
        const float least = std::min(out.width, std::max(kReadableFigure, whole));
        if (fitting < out.width) {
            out.width = std::max(fitting, least);
            out.inner_height = above + aspect * out.width;
        }
    }
    return out;
}

CentralLayout central_layout(const CentralInput& in) {
    const Rect& a = in.area;
    const float w = a.x1 - a.x0;
    const float h = std::max(a.y1 - a.y0, 0.0f);
    CentralLayout out;
    const float answer_needed =
        in.answer_content > 0.0f
            ? std::max(in.answer_content + 2.0f * kCardInsetY, in.answer_estimate)
            : in.answer_estimate;
    const float inputs_least =
        in.inputs_least > 0.0f ? in.inputs_least + 2.0f * kCardInsetY : kInputsLeast;
    const float inputs_needed = std::max(
        in.inputs_content > 0.0f ? in.inputs_content + 2.0f * kCardInsetY : 0.0f, inputs_least);
    const float explanation_needed =
        in.explanation_content > 0.0f ? in.explanation_content + 2.0f * kCardInsetY : 0.0f;
    // The explanation's height where it starts at `top` and may reach `room`
    // below it: what is visible, at least its least height, and its content
    // as far as the room goes.
    auto explanation_height = [&](float visible, float room) {
        return std::max({visible, kExplanationLeast, std::min(explanation_needed, room)});
    };
    // The figures card in a column `width` wide that can show `room` at once.
    auto figures_card = [&](float width, float room) {
        out.figure_room = std::max(room - kCardChrome, 0.0f);
        out.arrangement = arrange_figures(in.figures, in.figure_aspect, width - kCardInsetX,
                                          out.figure_room, in.figure_chips, in.view_height);
        return in.figures == 0 ? std::min(0.3f * h, 120.0f)
                               : out.arrangement.inner_height + kCardChrome;
    };

    if (w < kWideFrom) {
        out.kind = CentralKind::narrow;
        const float answer =
            std::clamp(answer_needed, kNarrowAnswerLeast, std::max(0.7f * h, kAnswerMost));
        out.answer = {a.x0, a.y0, a.x1, a.y0 + answer};
        const float y = a.y0 + answer + 10.0f;
        out.tab_strip = {a.x0, y, a.x1, y + 34.0f};
        const float top = y + 42.0f;
        const float rest = a.y1 - top;
        Rect content{a.x0, top, a.x1, top};
        if (in.narrow_tab == NarrowTab::Figures) {
            // The part chosen is brought to the view's top with its tabs.
            const float shown = std::max(rest, in.view_height - kPartTop - 42.0f);
            out.figure_height = std::max(figures_card(w, shown), 0.0f);
            content.y1 = top + out.figure_height;
            out.figures = content;
        } else if (in.narrow_tab == NarrowTab::Explanation) {
            content.y1 = top + explanation_height(rest, in.view_height - kPartTop - 42.0f);
            out.explanation = content;
        } else {
            content.y1 = top + std::max(rest, inputs_needed);
            out.inputs = content;
        }
        out.bottom = content.y1;
        return out;
    }

    out.left = answer_card_width(w);
    const float answer = std::clamp(answer_needed, 140.0f, std::max(0.7f * h, kAnswerMost));
    out.answer = {a.x0, a.y0, a.x0 + out.left, a.y0 + answer};
    const float inputs_top = a.y0 + answer + kGap;
    out.inputs = {a.x0, inputs_top, a.x0 + out.left,
                  inputs_top + std::max(a.y1 - inputs_top, inputs_needed)};
    const float xr = a.x0 + out.left + kGap;
    out.right = a.x1 - xr;
    float right_bottom = a.y0;

    // In a short window the figures and the explanation share the right
    // column as tabs only when the room left for the figures beside the
    // explanation would draw a figure narrower than a readable width.
    const float figures_room = std::min(std::max(h - 184.0f, 0.0f), std::max(0.64f * h, 220.0f));
    const float width_by_room =
        (figures_room - kCardChrome - kFigureTitle) / std::max(in.figure_aspect, 1e-3f);
    if (in.figures > 0 && h < kShortWindow && width_by_room < kReadableFigure) {
        out.kind = CentralKind::wide_tabs;
        out.tab_strip = {xr, a.y0, xr + out.right, a.y0 + 32.0f};
        const float top = a.y0 + 40.0f;
        if (in.side_tab == SideTab::Figures) {
            const float shown = std::max(a.y1 - top, in.view_height - kPartTop - 40.0f);
            out.figure_height = figures_card(out.right, shown);
            out.figures = {xr, top, a.x1, top + out.figure_height};
            right_bottom = out.figures.y1;
        } else {
            out.explanation = {
                xr, top, a.x1,
                top + explanation_height(a.y1 - top, in.view_height - kPartTop - 40.0f)};
            right_bottom = out.explanation.y1;
        }
    } else {
        out.kind = CentralKind::wide;
        out.figure_height = figures_card(out.right, h);
        out.figures = {xr, a.y0, xr + out.right, a.y0 + out.figure_height};
        const float below = out.figures.y1 + kGap;
        out.explanation = {
            xr, below, a.x1,
            below + explanation_height(a.y1 - below, std::max(a.y1, out.inputs.y1) - below)};
        right_bottom = out.explanation.y1;
    }
    out.bottom = std::max(out.inputs.y1, right_bottom);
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

EnlargedWindow enlarged_window(float screen_width, float screen_height) {
    const float gap_x = clampf(0.04f * screen_width, 8.0f, 40.0f);
    const float gap_y = clampf(0.03f * screen_height, 6.0f, 28.0f);
    EnlargedWindow out;
    out.frame = {gap_x, gap_y, std::max(screen_width - gap_x, gap_x + 1.0f),
                 std::max(screen_height - gap_y, gap_y + 1.0f)};
    const bool small = out.frame.x1 - out.frame.x0 < 480.0f || out.frame.y1 - out.frame.y0 < 420.0f;
    out.margin = small ? 12.0f : 20.0f;
    return out;
}

Extent fit_picture(float width, float height, float figure_width, float figure_height) {
    const float fw = std::max(figure_width, 1.0f);
    const float fh = std::max(figure_height, 1.0f);
    float s = std::min(width / fw, height / fh);
    if (!(s >= 0.05f)) s = 0.05f;
    return {s * fw, s * fh};
}

EnlargedPicture enlarged_picture(float width, float height, float figure_width, float figure_height,
                                 float caption_full, float caption_line) {
    constexpr float kLowRoom = 260.0f;  // below this the caption gives its room to the picture
    constexpr float kCaptionGap = 6.0f;
    EnlargedPicture out;
    if (caption_full <= 0.0f || height < kLowRoom) {
        out.picture = fit_picture(width, height, figure_width, figure_height);
        out.caption_hovers = caption_full > 0.0f;
        return out;
    }
    const float least = std::min(caption_full, 2.0f * caption_line);
    out.picture = fit_picture(width, std::max(height - least - kCaptionGap, 1.0f), figure_width,
                              figure_height);
    // A picture bound by the width leaves the caption the height below it.
    const float left = std::max(height - out.picture.y - kCaptionGap, least);
    out.caption = std::min(caption_full, left);
    out.caption_scrolls = caption_full > out.caption + 0.5f;
    return out;
}

std::vector<Rect> figure_cells(std::size_t n, float aspect, const FigureArrangement& arrangement,
                               const Rect& area) {
    std::vector<Rect> out;
    if (n == 0 || arrangement.tabs) return out;
    const float cf = static_cast<float>(arrangement.columns);
    const float used = cf * arrangement.width + kFigureGap * (cf - 1.0f);
    const float x0 = area.x0 + std::max((area.x1 - area.x0 - used) / 2.0f, 0.0f);
    const float cell_h = kFigureTitle + aspect * arrangement.width;
    for (std::size_t i = 0; i < n; ++i) {
        const float x =
            x0 + static_cast<float>(i % arrangement.columns) * (arrangement.width + kFigureGap);
        const float y =
            area.y0 + static_cast<float>(i / arrangement.columns) * (cell_h + kFigureGap);
        out.push_back({x, y, x + arrangement.width, y + cell_h});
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

namespace {

std::string first_chars(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, utf8::byte_of_char(s, std::min(n, utf8::count(s)))));
}

}  // namespace

std::vector<std::string> figure_tab_labels(const std::vector<std::string>& titles) {
    constexpr std::size_t kWhole = 35;  // shorter titles are shown whole
    constexpr std::size_t kKept = 32;   // characters of a cut label before the "…"
    constexpr std::size_t kMost = 60;   // characters kept at most to tell titles apart
    std::vector<std::string> out;
    for (const std::string& t : titles)
        out.push_back(utf8::count(t) < kWhole ? t : first_chars(t, kKept) + "\u2026");
    const std::vector<std::string> cut = out;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::string& t = titles[i];
        if (utf8::count(t) < kWhole) continue;
        // The first character at which this title differs from another one
        // whose cut label is the same.
        std::size_t differ = 0;
        for (std::size_t j = 0; j < titles.size(); ++j) {
            if (j == i || cut[j] != cut[i]) continue;
            const std::string& u = titles[j];
            std::size_t k = 0, bi = 0, bj = 0;
            while (bi < t.size() && bj < u.size()) {
                std::size_t ni = bi, nj = bj;
                if (utf8::next(t, ni) != utf8::next(u, nj)) break;
                bi = ni;
                bj = nj;
                ++k;
            }
            differ = std::max(differ, k);
        }
        if (differ == 0) continue;
        // The label is still cut at its end, only later: through the end of
        // the word where the titles differ.
        const std::size_t n = utf8::count(t);
        std::size_t keep = differ + 1;
        const std::size_t at = utf8::byte_of_char(t, std::min(keep, n));
        const std::size_t word_end = t.find(' ', at);
        if (word_end != std::string::npos)
            keep = utf8::count(std::string_view(t).substr(0, word_end));
        else
            keep = n;
        keep = std::min(keep, kMost);
        if (keep + 1 >= n) {
            out[i] = t;
            continue;
        }
        std::string label = first_chars(t, keep);
        while (!label.empty() && label.back() == ' ') label.pop_back();
        out[i] = label + "\u2026";
    }
    return out;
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
