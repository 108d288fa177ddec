// The top bar: the navigation toggle, Back (the page before, faint while
// there is none), the product name (home), the model's name, the breadcrumb
// of the open capability and, at the right, the theme and About buttons.
#pragma once

#include <string>
#include <vector>

#include "state/app_state.h"

namespace app {

// The bar's contents in the current (top bar) window. Records "nav_button",
// "back_button", "home_button", "theme_button" and "about_button"; clicks
// queue Nav, Back (while a page is kept for it), Home, Theme and About.
void top_bar(AppState& state, const Palette& palette, bool nav_shown);

// The breadcrumb row's width for the width left in the bar:
// max(available − 210, 60).
float breadcrumb_width(float available);

// The crumbs: the open capability's name, none otherwise.
std::vector<std::string> breadcrumb_trail(const AppState& state);

// The theme button's text: "☀  Light" in the dark theme, "☾  Dark" in the
// light one.
std::string theme_button_text(bool dark);

}  // namespace app
