// How a built figure joins the answer-figure list.
#include "figures/figures_built.h"

#include <utility>

#include "figures/figkit.h"

namespace figures {

// Turns a built figure into a numbered entry of the answer list, using the same caption text, note
// included, for the drawing and the stored field.
void push_figure(std::string_view note, std::string_view prefix, std::vector<Figure>& list,
                 std::string_view kind, std::optional<BuiltFigure> built) {
    if (!built) return;
    std::string caption = built->caption + std::string(note);
    if (list.size() >= kMaxFigures) return;
    std::string n = std::to_string(list.size() + 1);
    std::string id = "vnr-" + std::string(prefix) + "-" + n;
    Figure f;
    f.slug = std::string(prefix) + "-live-" + n;
    f.kind = std::string(kind);
    f.svg = figkit::svg_document(id, built->title, caption, 340.0, built->body);
    // Title and caption are moved only now, after svg_document has read them; moved earlier, they
    // could reach the drawing empty.
    f.title = std::move(built->title);
    f.caption = std::move(caption);
    f.simplified = built->simplified;
    list.push_back(std::move(f));
}

}  // namespace figures
