/*
 * Lays out the About window from top to bottom as one column of text with a Close button at its
 * foot. The column's width is settled first and passed to the paragraphs, so that they wrap alike
 * and the button lines up with their right edge. The catalog is counted anew on each draw, and
 * nothing is kept between frames.
 */
#include "ui/app_about.h"

#include <algorithm>

#include "bridge/data.h"
#include "platform/data_folder.h"
#include "platform/version.h"
#include "ui/app_widgets.h"

namespace app {

std::string group_digits(std::uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: 1234567 gets one before the 2
        // (six left) and one before the 5 (three left). The test for i > 0 keeps 123456 from
        // starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string about_counts_line() {
    const std::vector<data::IndexModel>& models = data::read_catalog();
    std::uint64_t caps = 0;
    for (const data::IndexModel& m : models)
        for (const data::IndexTopic& t : m.topics) caps += t.caps.size();
    // Only this branch reads models[0]; an empty catalog takes the last line and gives "0 models,
    // 0 capabilities."
    if (models.size() == 1)
        return group_digits(caps) + " capabilities in " + group_digits(models[0].topics.size()) +
               " topics (model version " + models[0].version +
               "). The README that comes with the program says where the program, its "
               "models and its source are found.";
    return group_digits(models.size()) + " models, " + group_digits(caps) + " capabilities.";
}

namespace {

// ImGui adds the item spacing after the dummy too, so it is taken off here: with a spacing of 5,
// space(8) makes a dummy 3 high and widens the usual gap by exactly 8.
void space(float points) { ImGui::Dummy(ImVec2(0.0f, points - ImGui::GetStyle().ItemSpacing.y)); }

// Goes with kAboutWidth in the header: 460 plus two margins of 24 is 508. Change both together.
constexpr float kWidth = 460.0f;

// Wrapped small print, its lines a third of its size apart.
void small(std::string_view text, ImU32 colour, float width, float size = 12.5f) {
    text_label(text, colour, TextOptions{Family::Proportional, size, 0.0f, width, size / 3.0f});
}

}  // namespace

bool show_about_window(const Palette& palette, std::string_view interface_name,
                       std::string_view renderer_kind) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8.0f, 5.0f));
    // 460 points wide, narrower in a window that has less room.
    const float width = std::min(kWidth, std::max(ImGui::GetContentRegionAvail().x, 120.0f));
    text_label(data::display_name(), palette.accent, TextOptions{Family::Bold, 24.0f, width, 0.0f});
    text_label("Version " + std::string(version::kText), palette.text_secondary);
    space(8.0f);
    text_label(about_counts_line(), palette.text,
               TextOptions{Family::Proportional, 14.5f, 0.0f, width});
    text_label("Everything is computed on this computer. The app makes no network connection.",
               palette.text, TextOptions{Family::Proportional, 14.5f, 0.0f, width});
    space(8.0f);
    section_heading(palette.text_faint, "Keyboard");
    small(kAboutKeys, palette.text_secondary, width);
    space(8.0f);
    section_heading(palette.text_faint, "This computer");
    small("Drawn with " + std::string(interface_name) + " (" + std::string(renderer_kind) + ").",
          palette.text_secondary, width);
    small("Crash reports and the log: " + data_folder::path().string(), palette.text_secondary,
          width);
    space(8.0f);
    small(
        "Help, the source and how to report a problem: see the README that comes with the "
        "program.",
        palette.text_secondary, width);
    small(
        "Fonts: DejaVu (DejaVu fonts licence, Bitstream Vera terms); Liberation and Noto (SIL "
        "Open Font License 1.1). Libraries: SDL2 (zlib licence), Dear ImGui (MIT), FreeType "
        "(FreeType licence), librsvg, cairo and pango (LGPL 2.1 or later), libpng (libpng "
        "licence).",
        palette.text_faint, width, 11.5f);
    space(8.0f);
    // The Close button at the right end of its row.
    const float w = text_size("Close", Family::Proportional, 13.0f).x + 24.0f;
    // The label's width plus 12 points a side: a button 60 wide in a column of 460 starts 400
    // points in.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + width - w);
    ButtonResponse close = outline_button(palette.border, palette.text_secondary, "Close");
    // Undoes the push at the top; a return added in between would have to pop as well.
    ImGui::PopStyleVar();
    return close.clicked;
}

}  // namespace app
