#include "state/app_results.h"

#include <algorithm>

#include "state/app_actions.h"

namespace app {

namespace {

void apply(AppState& state, Gui& gui, Computed& m) {
    OpenCapability* cap = open_capability_of(state);
    if (m.request != state.compute_request || !cap) return;
    if (!m.full_figures) {
        cap->computing = false;
        cap->result = std::move(m.result);
        cap->figures_redrawn = false;
    }
    cap->figures_at = gui.port->now();
    if (std::any_of(m.figures.begin(), m.figures.end(), compute::figure_simplified))
        gui.port->repaint_after(kIdleBeforeFullFigures);

    std::vector<ShownFigure> figures;
    figures.reserve(m.figures.size());
    for (compute::FigureImage& image : m.figures) {
        ShownFigure f;
        if (image.pixels) {
            f.in_place.texture = load_figure_texture(gui, *image.pixels);
            f.in_place.width = image.pixels->width;
            f.in_place.dark = m.dark;
            f.in_place.drawn = true;
            f.display_size = ImVec2(std::max(image.pixels->svg_width, 1.0f),
                                    std::max(image.pixels->svg_height, 1.0f));
        }
        f.figure = std::move(image);
        figures.push_back(std::move(f));
    }
    cap->figures = std::move(figures);
    if (cap->selected_figure >= cap->figures.size()) cap->selected_figure = 0;

    std::optional<std::uint64_t> enlarge = std::exchange(state.pending_enlarge, std::nullopt);
    if (enlarge && *enlarge < cap->figures.size())
        state.enlarged_figure = static_cast<std::size_t>(*enlarge);
}

void apply(AppState& state, Gui& gui, FigureDrawn& m) {
    OpenCapability* cap = open_capability_of(state);
    if (m.request != state.compute_request || !cap || m.figure >= cap->figures.size()) return;
    ShownFigure& f = cap->figures[static_cast<std::size_t>(m.figure)];
    ImageSlot& slot = m.enlarged ? f.enlarged : f.in_place;
    slot.pending.reset();
    if (m.pixels) slot.texture = load_figure_texture(gui, *m.pixels);
    // Also without pixels, so that the same drawing is not asked for again.
    slot.width = m.width;
    slot.dark = m.dark;
    slot.drawn = true;
}

void apply(AppState& state, Gui& gui, Asked& m) {
    if (m.request != state.ask_request) return;
    state.asking = false;
    state.asked_question = std::move(m.question);
    if (auto* read = std::get_if<search::QuestionReading>(&m.outcome.v)) {
        state.closest.reset();
        state.reading = std::move(*read);
        std::string model(state.reading->capability.model);
        std::string key = state.reading->capability.key;
        open_reading(state, gui, model, key);
        return;
    }
    auto& not_read = std::get<search::NotRead>(m.outcome.v);
    state.reading.reset();
    state.closest = std::move(not_read);
    if (!state.closest->alternatives.empty()) {
        const search::SearchResult best = state.closest->alternatives.front();
        open_capability(state, gui, best.model, best.key, true);
    }
}

}  // namespace

window::Texture load_figure_texture(Gui& gui, const figure_raster::FigurePixels& pixels) {
    std::size_t want = std::size_t{pixels.width} * pixels.height * 4;
    if (pixels.width == 0 || pixels.height == 0 || pixels.pixels.size() != want) return {};
    if (!gui.port || !gui.port->load_texture) return {};
    return gui.port->load_texture(pixels.pixels, pixels.width, pixels.height);
}

void apply_worker_message(AppState& state, Gui& gui, WorkerMessage message) {
    std::visit([&](auto& m) { apply(state, gui, m); }, message);
}

void apply_worker_results(AppState& state, Gui& gui) {
    for (;;) {
        auto got = state.worker_rx.try_recv();
        if (!got.ok()) return;  // empty, or every sender gone
        apply_worker_message(state, gui, std::move(got).value());
    }
}

}  // namespace app
