// The theme of the window: the toolkit's style restyled with the palette's
// colours, and the program's text styles (sizes and families) with the
// spacing every screen shares.
#pragma once

#include <cstdint>

#include "state/app_state.h"
#include "ui/app_fonts.h"
#include "ui/app_gui.h"

namespace app {

// The five text styles of the screens.
enum class TextStyle : std::uint8_t { Heading, Body, Button, Small, Monospace };

// A text style's size in points and its font family.
struct TextStyleSpec {
    float size = 14.5f;
    Family family = Family::Proportional;
};

// The size and family of a text style: Heading 22 "bold", Body 14.5,
// Button 14, Small 12.5 (proportional), Monospace 14.
TextStyleSpec text_style(TextStyle style);

// Installs the shared spacing into a toolkit style: 8 by 8 between items,
// 12 points of button margin, widgets 30 points high, 320-point text edits,
// thin scroll bars (the screens draw their own floating bars over their
// scroll areas). Leaves colours alone.
void text_styles(ImGuiStyle& style);

// Switches the toolkit's style (in the gui's context) to the dark or light
// theme: the palette's colours, corner radii, the selection and the text
// cursor in the accent colour, and the text styles.
void apply_theme(Gui& gui, bool dark);

// The steady style of driven runs: no blinking text cursor (ImGui has no
// animations or smooth scrolling to turn off), so that screenshots and video
// frames do not depend on the moment they are taken.
void set_automation_style(Gui& gui);

// The same restyling of the current context's style; for code that already
// has the context current (tests, the theme action inside a frame).
void apply_theme_to(ImGuiStyle& style, bool dark);

}  // namespace app
