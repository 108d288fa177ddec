// The navigation panel: the search box (Ctrl+K) and, below it, a scroll
// area with the model's topic tree (overview row, one collapsing header per
// topic, a row per capability) or, while the box holds text, the ranked
// search results, chosen with the arrow keys and Enter. Every row is
// recorded as a NavEntry for automation; the search never waits for the
// search index (the list says it is searching and asks again).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "state/app_state.h"
#include "ui/app_gui.h"

namespace app {

// The panel's contents; takes `focus_search` (the search box takes the keys
// with its text selected, so that typing replaces it) and
// `reveal_in_navigation`. Records "search_box", "result:{n}" and the
// NavEntries. The highlighted result is brought into sight whenever the text
// or the highlight changes; choosing a result (Enter or a click) hands the
// keys to the page.
void navigation_panel(AppState& state, Gui& gui, const Palette& palette);

// The highlighted result after this frame's arrow keys: Down moves one
// further while there is a further result, then Up one back while above 0.
std::size_t move_highlight(std::size_t selected, std::size_t results, bool down, bool up);

// Whether the list shows search results (the text has more than white
// space) rather than the tree.
bool shows_results(std::string_view search_text);

// The overview row's text: "Overview · {} capabilities".
std::string overview_text(std::size_t capabilities);

// Appends a NavEntry: visible when `rect` overlaps `clip` (touching counts).
void record_nav_entry(ScreenRecord& screen, std::string kind, std::string text,
                      std::optional<std::string> key, std::optional<bool> expanded, bool selected,
                      Rect rect, Rect clip);

}  // namespace app
