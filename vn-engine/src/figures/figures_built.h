// A built answer figure (title, SVG body, caption) and how it joins the
// answer-figure list, with the note that ends the caption of a figure drawn
// with fewer solutions. The figure kinds build them; the choice of answer
// figures (figures_dispatch) pushes them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capability/engine.h"

namespace figures {

// The sentence that ends the caption of a figure drawn with fewer solutions
// than asked because the 250 ms limit ran out; the window asks for the
// figures again without the limit once it is idle.
inline constexpr std::string_view kSimplifiedNote =
    " Drawn with fewer solutions to keep the window quick; it is drawn again in full when the "
    "window is idle.";

// The most answer figures a list holds, and model figures an answer keeps.
inline constexpr std::size_t kMaxFigures = 4;

// Adds a built figure (title, body, caption) to the answer-figure list as
// figure n = size + 1: slug "{prefix}-live-{n}", id "vnr-{prefix}-{n}", a
// 340-high document and the caption followed by the note. A list of four
// takes nothing more; none adds nothing.
struct BuiltFigure {
    std::string title;
    std::string body;
    std::string caption;
    bool simplified = false;  // the caption holds kSimplifiedNote
};
void push_figure(std::string_view note, std::string_view prefix, std::vector<Figure>& list,
                 std::string_view kind, std::optional<BuiltFigure> built);

}  // namespace figures
