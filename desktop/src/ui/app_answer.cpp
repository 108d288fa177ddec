// The Answer tab.
#include "ui/app_answer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "base/utf8.h"
#include "ui/app_layout.h"

namespace app {

namespace {

constexpr float kCopyPadX = 12.0f;

// The Copy button's width (an outline button with 13-point text).
float copy_width() { return text_size("Copy", Family::Proportional, 13.0f).x + 2.0f * kCopyPadX; }

// What the body drew that the card records after the scroll area.
struct BodyOutput {
    std::optional<Rect> copy;
};

void copy_button(TabContext& tab, BodyOutput& body) {
    const ButtonResponse r = outline_button(tab.palette.border, tab.palette.text_secondary, "Copy");
    hover_text("Copy every digit");
    body.copy = clip_region(r.rect, current_clip_rect());
    if (r.clicked) tab.out.queue(action::kind::CopyAnswer{});
}

void hover_digits(const Rect& r, const std::string& digits) {
    if (ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(rect_min(r), rect_max(r)))
        tooltip(digits);
}

// The heading row: dot, status, "worked example", and at the right the
// spinner or the compute time.
void answer_heading(TabContext& tab) {
    const Palette& p = tab.palette;
    const AnswerStatus status = answer_status(tab.cap, p);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float row_h = 22.0f;
    const float width = ImGui::GetContentRegionAvail().x;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddCircleFilled(ImVec2(start.x + 5.0f, start.y + row_h * 0.5f), 4.5f, status.colour, 16);
    float x = start.x + 10.0f + 8.0f;
    const float head_h = text_size(status.heading, Family::Bold, 15.0f).y;
    x += paint_text_line(status.heading, status.colour, true, x, start.y + (row_h - head_h) * 0.5f,
                         15.0f) +
         8.0f;
    const float right = start.x + width;
    // At the right the spinner or the time; the time is left out where it
    // would run into the tag (a narrow card), the tag cut where even it
    // alone has no room.
    const char* tag = "worked example";
    const float tag_w = tab.cap.edited ? 0.0f : text_size(tag, Family::Proportional, 12.0f).x;
    float note_left = right;
    if (tab.cap.computing) {
        note_left = right - 16.0f;
        ImGui::SetCursorScreenPos(ImVec2(note_left, start.y + (row_h - 16.0f) * 0.5f));
        spinner(16.0f, p.text_secondary);
    } else if (tab.cap.result && tab.cap.result->solved && !tab.state.automated) {
        const std::string note = compute_time_note_text(tab.cap.result->elapsed_ms);
        const ImVec2 s = text_size(note, Family::Proportional, 12.0f);
        if (x + tag_w + 12.0f <= right - s.x) {
            note_left = right - s.x;
            paint_text_line(note, p.text_faint, false, note_left, start.y + (row_h - s.y) * 0.5f,
                            12.0f);
        }
    }
    if (!tab.cap.edited && note_left - 8.0f - x > 20.0f) {
        const float h = text_size(tag, Family::Proportional, 12.0f).y;
        paint_text_line(tag, p.text_faint, false, x, start.y + (row_h - h) * 0.5f, 12.0f,
                        note_left - 8.0f - x);
    }
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(width, row_h));
}

std::vector<LabelSection> value_sections(const std::string& text, float size,
                                         const compute::ResultRow& row, float unit_size,
                                         const Palette& p) {
    std::vector<LabelSection> s{{text, Family::Bold, size, p.text}};
    if (!row.unit.empty())
        s.push_back({" " + row.unit, Family::Proportional, unit_size, p.text_secondary});
    return s;
}

// The primary value in a pane under 170 points: symbol, value on one line,
// Copy and the meaning at the right.
void primary_value_narrow(TabContext& tab, const compute::ResultRow& row, const std::string& text,
                          float width, BodyOutput& body) {
    const Palette& p = tab.palette;
    const PrimarySizes sizes = primary_value_sizes(width, utf8::count(text));
    const ImVec2 start = ImGui::GetCursorScreenPos();
    text_label(row.symbol, p.accent, {Family::Monospace, 15.0f});
    ImGui::SameLine();
    const float unit_w =
        row.unit.empty() ? 0.0f : text_size(" " + row.unit, Family::Proportional, 15.0f).x;
    const std::string shown =
        ellipsize(text, Family::Bold, sizes.value, std::max(width - 150.0f - unit_w, 20.0f));
    const Rect value = multi_section_label(value_sections(shown, sizes.value, row, 15.0f, p), 0.0f);
    hover_digits(value, row.exact);
    // Copy at the far right, the meaning to its left.
    const float right = start.x + width;
    float x = right - copy_width();
    if (!row.label.empty()) {
        const ImVec2 m = text_size(row.label, Family::Proportional, 12.5f);
        const float mx = std::max(x - 8.0f - m.x, value.x1 + 8.0f);
        paint_text_line(row.label, p.text_secondary, false, mx, start.y + 6.0f, 12.5f,
                        x - 8.0f - mx);
    }
    ImGui::SetCursorScreenPos(ImVec2(x, start.y));
    copy_button(tab, body);
}

void primary_value_wide(TabContext& tab, const compute::ResultRow& row, const std::string& text,
                        float width, bool more_rows, BodyOutput& body) {
    const Palette& p = tab.palette;
    const PrimarySizes sizes = primary_value_sizes(width, utf8::count(text));
    // Caption: symbol and meaning.
    text_label(row.symbol, p.accent, {Family::Monospace, 14.0f});
    if (!row.label.empty()) {
        ImGui::SameLine();
        text_label(
            row.label, p.text_secondary,
            {Family::Proportional, 13.0f, std::max(ImGui::GetContentRegionAvail().x, 40.0f)});
    }
    // The value, wrapped at W - 70, and the Copy button centred at the right.
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const Rect value =
        multi_section_label(value_sections(text, sizes.value, row, sizes.unit, p), width - 70.0f);
    hover_digits(value, row.exact);
    const float mid = (value.y0 + value.y1) * 0.5f;
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(start.x + width - copy_width(), mid - 14.0f));
    copy_button(tab, body);
    ImGui::SetCursorScreenPos(ImVec2(after.x, std::max(after.y, ImGui::GetCursorScreenPos().y)));
    if (more_rows) {
        ImGui::Dummy(ImVec2(0.0f, 6.0f));
        ImGui::Separator();
    }
}

void value_row(TabContext& tab, const compute::ResultRow& row, const std::string& text,
               float width) {
    const Palette& p = tab.palette;
    const ImVec2 cell = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(70.0f, 20.0f));
    paint_text_line(row.symbol, p.accent, false, cell.x, cell.y, 13.5f, 70.0f);
    ImGui::SameLine();
    const Rect value = multi_section_label(value_sections(text, 15.5f, row, 13.5f, p),
                                           std::max(width * 0.5f, 120.0f));
    hover_digits(value, row.exact);
    if (!row.label.empty()) {
        ImGui::SameLine();
        text_label(
            row.label, p.text_faint,
            {Family::Proportional, 12.5f, 0.0f, std::max(ImGui::GetContentRegionAvail().x, 60.0f)});
    }
}

void answer_body(TabContext& tab, BodyOutput& body) {
    const Palette& p = tab.palette;
    // The scroll area's floating bar keeps 6 points at the right.
    const float width = ImGui::GetContentRegionAvail().x - 6.0f;
    if (!tab.cap.result) {
        text_label("The answer appears here.", p.text_faint);
        return;
    }
    const compute::ComputeResult& r = *tab.cap.result;
    if (!r.solved) {
        text_label(shown_message(r, tab.cap.form), p.text,
                   {Family::Proportional, 15.0f, 0.0f, width});
        return;
    }
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        const compute::ResultRow& row = r.rows[i];
        ImGui::PushID(static_cast<int>(i));
        const std::string text = prepared_value_text(row.shown);
        if (i == 0 && width < 170.0f) {
            primary_value_narrow(tab, row, text, width, body);
        } else if (i == 0) {
            primary_value_wide(tab, row, text, width, r.rows.size() > 1, body);
        } else {
            value_row(tab, row, text, width);
        }
        ImGui::PopID();
    }
    if (!r.name_line.empty()) {
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
        // The capability's name, then its method or equation in plain text.
        const std::size_t colon = r.name_line.find(": ");
        const std::string line = colon == std::string::npos
                                     ? r.name_line
                                     : r.name_line.substr(0, colon + 2) +
                                           readable_formula(r.name_line.substr(colon + 2));
        text_label(line, p.text_faint, {Family::Proportional, 12.5f, 0.0f, width});
    }
    if (!r.assumptions.empty()) {
        std::string joined;
        for (const std::string& a : r.assumptions) joined += (joined.empty() ? "" : "; ") + a;
        text_label("Assumes: " + joined, p.text_faint, {Family::Proportional, 12.5f, 0.0f, width});
    }
}

}  // namespace

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_alnum(char c) { return is_letter(c) || (c >= '0' && c <= '9'); }

// The signs that whole words of a formula stand for.
std::string_view word_sign(std::string_view w) {
    static constexpr std::pair<std::string_view, std::string_view> kSigns[] = {
        {"alpha", "\u03b1"},   {"beta", "\u03b2"},   {"gamma", "\u03b3"}, {"delta", "\u03b4"},
        {"epsilon", "\u03b5"}, {"zeta", "\u03b6"},   {"eta", "\u03b7"},   {"theta", "\u03b8"},
        {"kappa", "\u03ba"},   {"lambda", "\u03bb"}, {"mu", "\u03bc"},    {"nu", "\u03bd"},
        {"xi", "\u03be"},      {"pi", "\u03c0"},     {"rho", "\u03c1"},   {"sigma", "\u03c3"},
        {"tau", "\u03c4"},     {"phi", "\u03c6"},    {"chi", "\u03c7"},   {"psi", "\u03c8"},
        {"omega", "\u03c9"},   {"Gamma", "\u0393"},  {"Delta", "\u0394"}, {"Theta", "\u0398"},
        {"Lambda", "\u039b"},  {"Sigma", "\u03a3"},  {"Phi", "\u03a6"},   {"Psi", "\u03a8"},
        {"Omega", "\u03a9"},   {"sqrt", "\u221a"},
    };
    for (const auto& [name, sign] : kSigns)
        if (name == w) return sign;
    return {};
}

// A script's readable form: squares and cubes raised, a one-character (or
// one-word subscript) script written after its mark, anything longer in
// brackets.
std::string script_text(char mark, const std::string& inner) {
    if (mark == '^' && inner == "2") return "\u00b2";
    if (mark == '^' && inner == "3") return "\u00b3";
    const bool word = !inner.empty() && std::all_of(inner.begin(), inner.end(), is_alnum);
    if (utf8::count(inner) == 1 || (mark == '_' && word)) return std::string(1, mark) + inner;
    return std::string(1, mark) + "(" + inner + ")";
}

}  // namespace

std::string readable_formula(std::string_view s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if ((c == '^' || c == '_') && i + 1 < s.size() && s[i + 1] == '{') {
            // The matching closing brace; an unclosed one runs to the end.
            std::size_t j = i + 2;
            int depth = 1;
            for (; j < s.size(); ++j) {
                if (s[j] == '{') ++depth;
                if (s[j] == '}' && --depth == 0) break;
            }
            out += script_text(c, readable_formula(s.substr(i + 2, j - (i + 2))));
            i = std::min(j + 1, s.size());
        } else if (c == '^' && i + 1 < s.size() && (s[i + 1] == '2' || s[i + 1] == '3') &&
                   (i + 2 == s.size() || !is_alnum(s[i + 2]))) {
            out += script_text(c, std::string(1, s[i + 1]));
            i += 2;
        } else if (is_letter(c)) {
            std::size_t j = i;
            while (j < s.size() && is_letter(s[j])) ++j;
            const std::string_view word = s.substr(i, j - i);
            const std::string_view sign = word_sign(word);
            out += sign.empty() ? word : sign;
            i = j;
        } else if (s.substr(i, 2) == "<=" || s.substr(i, 2) == ">=" || s.substr(i, 2) == "-+") {
            out += s[i] == '<' ? "\u2264" : s[i] == '>' ? "\u2265" : "\u2213";
            i += 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string plain_meaning(std::string_view meaning) {
    std::string out;
    for (std::size_t i = 0; i < meaning.size(); ++i) {
        const std::string_view two = meaning.substr(i, 2);
        if (two == ">=" || two == "<=" || two == "!=") {
            out += two == ">=" ? "\u2265" : two == "<=" ? "\u2264" : "\u2260";
            ++i;
        } else {
            out += meaning[i];
        }
    }
    // "time (≥ 0)": the bracketed note at the end follows a comma instead.
    if (out.size() > 2 && out.back() == ')') {
        const std::size_t open = out.rfind(" (");
        if (open != std::string::npos && open > 0 &&
            out.find_first_of("()", open + 2) == out.size() - 1)
            out = out.substr(0, open) + ", " + out.substr(open + 2, out.size() - open - 3);
    }
    return out;
}

namespace {

bool asks_for_inputs(const compute::ComputeResult& result) {
    return result.outcome == engine::Outcome::NeedsInput ||
           result.outcome == engine::Outcome::MissingInput;
}

// A required input that is not the target and holds no value.
bool left_empty(const data::CapabilityForm& form, const data::InputField& f) {
    if (!f.required || (form.target && f.symbol == *form.target)) return false;
    return utf8::trim_white_space(f.value).empty();
}

std::string described(const data::InputField& f) {
    const std::string meaning = plain_meaning(f.meaning);
    return meaning.empty() ? f.symbol : f.symbol + " (" + meaning + ")";
}

}  // namespace

std::string missing_input_message(const compute::ComputeResult& result,
                                  const data::CapabilityForm& form, const data::InputField& field) {
    if (!asks_for_inputs(result) || !left_empty(form, field)) return {};
    return "Enter a value for " + described(field);
}

std::string shown_message(const compute::ComputeResult& result, const data::CapabilityForm& form) {
    if (!asks_for_inputs(result)) return result.message;
    std::vector<std::string> empty;
    for (const data::InputField& f : form.inputs)
        if (left_empty(form, f)) empty.push_back(described(f));
    if (empty.empty()) return result.message;
    std::string list = empty.front();
    for (std::size_t i = 1; i < empty.size(); ++i)
        list += (i + 1 == empty.size() ? " and " : ", ") + empty[i];
    return (empty.size() == 1 ? "Enter a value for " : "Enter values for ") + list;
}

AnswerStatus answer_status(const OpenCapability& cap, const Palette& palette) {
    if (!cap.result) return {"Computing", palette.text_secondary};
    if (cap.result->solved) return {"Answer", palette.success};
    return {std::string(compute::outcome_heading(cap.result->outcome)), palette.error};
}

float answer_outline_height(const OpenCapability& cap, float card_width) {
    if (!cap.capdata || cap.capdata->outputs.empty()) return 0.0f;
    const compute::AnswerOutline outline = compute::answer_outline(cap.model, cap.key);
    const auto long_value = [&](const std::string& symbol) {
        return std::find(outline.long_outputs.begin(), outline.long_outputs.end(), symbol) !=
               outline.long_outputs.end();
    };
    const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
    // The widths answer_body works with: the card's inner width (18-point
    // insets), less the answer scroll area's 6 points at the right.
    const float avail = std::max(card_width - 36.0f, 1.0f);
    const float width = std::max(avail - 6.0f, 1.0f);
    // A value that is a list, a matrix or a text is reserved the room of a
    // list of four numbers, the longest text still set large, wrapped as
    // the value is; any other value one line.
    constexpr std::string_view kLongValue = "[0.000000, 0.000000, 0.000000, 0.000000]";
    const auto value_height = [&](const data::Output& o, float size, float wrap) {
        return text_size(long_value(o.symbol) ? kLongValue : std::string_view("0"), Family::Bold,
                         size, wrap)
            .y;
    };
    const std::vector<data::Output>& outputs = cap.capdata->outputs;
    float h = 0.0f;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const data::Output& o = outputs[i];
        if (i == 0) {
            // The caption: symbol and meaning; the value below it.
            const ImVec2 symbol = text_size(o.symbol, Family::Monospace, 14.0f);
            const float meaning = o.meaning.empty()
                                      ? 0.0f
                                      : text_size(o.meaning, Family::Proportional, 13.0f,
                                                  std::max(avail - symbol.x - spacing.x, 40.0f))
                                            .y;
            h += std::max(symbol.y, meaning) + spacing.y;
            h += value_height(o, 30.0f, width - 70.0f) + spacing.y;
            if (outputs.size() > 1) h += 6.0f + 2.0f * spacing.y;  // the space and separator
        } else {
            // The symbol cell, the value, and the meaning in what is left.
            const float value_w = text_size("0.000000 ", Family::Bold, 15.5f).x +
                                  text_size(o.unit, Family::Proportional, 13.5f).x;
            const float left = std::max(avail - 70.0f - value_w - 2.0f * spacing.x, 60.0f);
            const float meaning = o.meaning.empty()
                                      ? 0.0f
                                      : text_size(o.meaning, Family::Proportional, 12.5f, left).y;
            const float value = value_height(o, 15.5f, std::max(width * 0.5f, 120.0f));
            h += std::max({20.0f, value, meaning}) + spacing.y;
        }
    }
    if (!outline.name_line.empty()) {
        const std::size_t colon = outline.name_line.find(": ");
        const std::string line = colon == std::string::npos
                                     ? outline.name_line
                                     : outline.name_line.substr(0, colon + 2) +
                                           readable_formula(outline.name_line.substr(colon + 2));
        h += 4.0f + spacing.y;
        h += text_size(line, Family::Proportional, 12.5f, width).y + spacing.y;
    }
    if (!outline.assumptions.empty()) {
        std::string joined;
        for (const std::string& a : outline.assumptions) joined += (joined.empty() ? "" : "; ") + a;
        h += text_size("Assumes: " + joined, Family::Proportional, 12.5f, width).y + spacing.y;
    }
    // The heading row and the space below it, the body less its last
    // spacing, the few points kept below the last line, and a few more for
    // what this outline leaves out (where a wrapped value breaks its lines).
    return 26.0f + h - spacing.y + 3.0f + 8.0f;
}

void answer_tab(TabContext& tab) {
    const Rect card = tab.area;
    const std::optional<Rect> content = tab_card(tab, "answer");
    if (!content) return;
    const Rect inner = *content;
    BodyOutput body;
    begin_area("##answer_tab", inner);
    answer_heading(tab);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 4.0f - ImGui::GetStyle().ItemSpacing.y);
    const float body_top = ImGui::GetCursorPosY();
    begin_scroll_area(tab.state, "answer", ImVec2(0.0f, 0.0f));
    // The card is sized by what its content took (its last line whole); a
    // body wholly out of sight lays nothing out and keeps what it measured.
    const bool laid_out = !ImGui::GetCurrentWindow()->SkipItems;
    answer_body(tab, body);
    // A few points below the last line keep its descenders whole when the
    // fonts are drawn at a larger scale (their rounded metrics reach lower).
    const float body_height = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + 3.0f;
    end_scroll_area(tab.state, "answer");
    if (laid_out) {
        tab.cap.measured.answer = body_top + std::max(body_height, 0.0f);
        if (tab.cap.result && tab.cap.result->solved)
            tab.cap.measured.answer_held =
                std::max(tab.cap.measured.answer_held, tab.cap.measured.answer);
    }
    end_area();
    if (body.copy) {
        const Rect inset{card.x0 + 1.0f, card.y0 + 1.0f, card.x1 - 1.0f, card.y1 - 1.0f};
        record_region(tab.state.screen_record, "copy_button", *body.copy, inset);
    }
}

}  // namespace app
