/*
 * Restyles the toolkit with the palette's colours and the shared spacing. Setting a theme first
 * loads the toolkit's own dark or light colours, writes the palette's over them, sets corner radii
 * and border widths, and ends with the spacing. That work is done on a style passed in; a wrapper
 * makes the gui's context current around it and puts the previous one back, and the cursor-blink
 * setting uses the same swap. Text sizes and families come from a separate lookup that touches no
 * style.
 */
#include "ui/app_theme.h"

#include "ui/app_colour.h"

namespace app {

namespace {

ImVec4 vec(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

}  // namespace

TextStyleSpec text_style(TextStyle style) {
    switch (style) {
    case TextStyle::Heading:
        return {22.0f, Family::Bold};
    case TextStyle::Body:
        return {14.5f, Family::Proportional};
    case TextStyle::Button:
        return {14.0f, Family::Proportional};
    case TextStyle::Small:
        return {12.5f, Family::Proportional};
    case TextStyle::Monospace:
        return {14.0f, Family::Monospace};
    }
    // A value outside the five styles ends here and gets the struct's own defaults: 14.5 points,
    // proportional.
    return {};
}

void text_styles(ImGuiStyle& style) {
    style.ItemSpacing = ImVec2(8.0f, 8.0f);
    // The default font is the proportional family at 15 points: 7.5 points
    // above and below its text make every framed widget 30 points high.
    style.FramePadding = ImVec2(12.0f, 7.5f);
    style.ItemInnerSpacing = ImVec2(6.0f, 6.0f);
    // Rounding of half the width gives the bar fully round ends: 5 for 10.
    style.ScrollbarSize = 10.0f;
    style.ScrollbarRounding = 5.0f;
    style.GrabMinSize = 12.0f;
    style.TouchExtraPadding = ImVec2(0.0f, 0.0f);
}

void apply_theme_to(ImGuiStyle& style, bool dark) {
    // The toolkit's set goes first because it fills the colour table: entries not written below
    // keep a value that suits the theme. Run after them, it would wipe out the palette.
    if (dark)
        ImGui::StyleColorsDark(&style);
    else
        ImGui::StyleColorsLight(&style);
    const Palette p = palette(dark);
    const ImU32 window = p.window, panel = p.panel, card = p.card, card_alt = p.card_alt,
                hover = p.hover, border = p.border, text = p.text, faint = p.text_faint,
                accent = p.accent, accent_soft = p.accent_soft;
    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = vec(text);
    c[ImGuiCol_TextDisabled] = vec(faint);
    c[ImGuiCol_WindowBg] = vec(window);
    // Transparent, so a child area shows what it lies on.
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = vec(card);
    c[ImGuiCol_Border] = vec(border);
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = vec(card_alt);
    c[ImGuiCol_FrameBgHovered] = vec(hover);
    c[ImGuiCol_FrameBgActive] = vec(hover);
    c[ImGuiCol_TitleBg] = vec(panel);
    c[ImGuiCol_TitleBgActive] = vec(panel);
    c[ImGuiCol_MenuBarBg] = vec(panel);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ScrollbarGrab] = vec(border);
    c[ImGuiCol_ScrollbarGrabHovered] = vec(at_opacity(faint, 0.6));
    c[ImGuiCol_ScrollbarGrabActive] = vec(at_opacity(faint, 0.6));
    c[ImGuiCol_CheckMark] = vec(accent);
    c[ImGuiCol_SliderGrab] = vec(accent);
    c[ImGuiCol_SliderGrabActive] = vec(accent);
    c[ImGuiCol_Button] = vec(card_alt);
    c[ImGuiCol_ButtonHovered] = vec(hover);
    c[ImGuiCol_ButtonActive] = vec(hover);
    c[ImGuiCol_Header] = vec(accent_soft);
    c[ImGuiCol_HeaderHovered] = vec(hover);
    c[ImGuiCol_HeaderActive] = vec(accent_soft);
    c[ImGuiCol_Separator] = vec(border);
    c[ImGuiCol_SeparatorHovered] = vec(accent);
    c[ImGuiCol_SeparatorActive] = vec(accent);
    c[ImGuiCol_ResizeGrip] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ResizeGripHovered] = vec(border);
    c[ImGuiCol_ResizeGripActive] = vec(accent);
    c[ImGuiCol_Tab] = vec(card_alt);
    c[ImGuiCol_TabHovered] = vec(hover);
    c[ImGuiCol_TabActive] = vec(accent_soft);
    c[ImGuiCol_TableHeaderBg] = vec(card_alt);
    c[ImGuiCol_TableBorderStrong] = vec(border);
    c[ImGuiCol_TableBorderLight] = vec(border);
    c[ImGuiCol_TextSelectedBg] = vec(at_opacity(accent, dark ? 0.4 : 0.22));
    c[ImGuiCol_NavHighlight] = vec(accent);
    // The veil is black at 140 of 255, about 55 percent, in the dark theme and about 16 percent in
    // the light one.
    c[ImGuiCol_ModalWindowDimBg] = vec(IM_COL32(0, 0, 0, dark ? 140 : 40));
    c[ImGuiCol_PlotLines] = vec(accent);
    c[ImGuiCol_PlotHistogram] = vec(accent);
    style.WindowRounding = 0.0f;  // panels; the modal windows set their own 14
    style.ChildRounding = 0.0f;
    style.PopupRounding = 10.0f;
    style.FrameRounding = 8.0f;
    style.GrabRounding = 8.0f;
    style.TabRounding = 8.0f;
    style.WindowBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    style.FrameBorderSize = 1.0f;
    style.ChildBorderSize = 1.0f;
    style.DisplaySafeAreaPadding = ImVec2(3.0f, 3.0f);
    text_styles(style);
}

// ImGui::GetStyle returns the style of the current context, so the gui's own has to be current for
// the call; the caller's is restored afterwards.
void apply_theme(Gui& gui, bool dark) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui.imgui);
    apply_theme_to(ImGui::GetStyle(), dark);
    ImGui::SetCurrentContext(previous);
}

void set_automation_style(Gui& gui) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui.imgui);
    ImGui::GetIO().ConfigInputTextCursorBlink = false;
    ImGui::SetCurrentContext(previous);
}

}  // namespace app
