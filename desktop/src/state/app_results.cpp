#include "state/app_results.h"

#include <algorithm>
#include <memory>

#include "state/app_actions.h"
#include "state/app_workers.h"

namespace app {

namespace {

// Takes the pending enlargement: the figure it names is enlarged when the
// figure list that has just arrived holds it.
void take_pending_enlarge(AppState& state, const OpenCapability& cap) {
    std::optional<std::uint64_t> enlarge = std::exchange(state.pending_enlarge, std::nullopt);
    if (enlarge && *enlarge < cap.figures.size())
        state.enlarged_figure = static_cast<std::size_t>(*enlarge);
}

// Figures have arrived: the window waits a while before it asks for any
// figure drawn with less (its time limit ran out) to be drawn again in full.
void note_figures_arrived(const AppState& state, Effects& effects, OpenCapability& cap,
                          const std::vector<compute::FigureImage>& figures) {
    cap.figures_at = state.now;
    if (std::any_of(figures.begin(), figures.end(), compute::figure_simplified))
        effects.add(RepaintAfter{kIdleBeforeFullFigures});
}

// The action of one kind of message.
action::Action action_carrying(Computed&& m) {
    return action::make(
        action::kind::AnswerComputed{std::make_shared<const Computed>(std::move(m))});
}
action::Action action_carrying(FiguresListed&& m) {
    return action::make(
        action::kind::FiguresListed{std::make_shared<const FiguresListed>(std::move(m))});
}
action::Action action_carrying(FigureDrawn&& m) {
    return action::make(
        action::kind::FigureDrawn{std::make_shared<const FigureDrawn>(std::move(m))});
}
action::Action action_carrying(Asked&& m) {
    return action::make(action::kind::QuestionRead{std::make_shared<const Asked>(std::move(m))});
}

}  // namespace

namespace worker_cases {

void apply_computed(AppState& state, Effects& effects, const Computed& m) {
    OpenCapability* cap = open_capability_of(state);
    if (m.request != state.compute_request || !cap) return;
    if (!m.full_figures) {
        cap->computing = false;
        cap->result = m.result;
        cap->figures_redrawn = false;
    }
    if (m.figures_follow) {
        // The figures of a solved answer follow it. Until their list comes
        // the figures on screen stay as they are, drawing nothing new (their
        // slots count as being drawn), and the figure picked or enlarged
        // stays so for the list to come.
        cap->figures_due = true;
        for (ShownFigure& f : cap->figures) {
            for (ImageSlot* slot : {&f.in_place, &f.enlarged})
                if (!slot->pending) slot->pending = ImageSlot::Redraw{slot->width, slot->dark};
        }
        return;
    }
    note_figures_arrived(state, effects, *cap, m.figures);

    const std::uint64_t list = ++state.figure_lists;
    std::vector<ShownFigure> figures;
    figures.reserve(m.figures.size());
    for (const compute::FigureImage& image : m.figures) {
        ShownFigure f;
        if (image.pixels) {
            // The texture comes with the upload, before the frame draws.
            effects.add(UploadFigure{m.request, list, static_cast<std::uint64_t>(figures.size()),
                                     false, image.pixels});
            f.in_place.width = image.pixels->width;
            f.in_place.dark = m.dark;
            f.in_place.drawn = true;
            f.display_size = Extent{std::max(image.pixels->svg_width, 1.0f),
                                    std::max(image.pixels->svg_height, 1.0f)};
        }
        f.figure = image;
        figures.push_back(std::move(f));
    }
    cap->figures = std::move(figures);
    cap->figures_request = m.request;
    cap->figures_list = list;
    cap->figures_due = false;
    if (cap->selected_figure >= cap->figures.size()) cap->selected_figure = 0;
    take_pending_enlarge(state, *cap);
}

void apply_figures_listed(AppState& state, Effects& effects, const FiguresListed& m) {
    OpenCapability* cap = open_capability_of(state);
    if (m.request != state.compute_request || !cap || !cap->figures_due) return;
    cap->figures_due = false;
    note_figures_arrived(state, effects, *cap, m.figures);
    std::vector<ShownFigure> figures;
    figures.reserve(m.figures.size());
    for (const compute::FigureImage& image : m.figures) {
        ShownFigure f;
        // Laid out at its final size from the start; its pixels are on the
        // way from the compute worker.
        if (image.width > 0.0f && image.height > 0.0f)
            f.display_size = Extent{std::max(image.width, 1.0f), std::max(image.height, 1.0f)};
        f.in_place.pending =
            ImageSlot::Redraw{figure_raster::pixel_extent(f.display_size.x, kFigureScale), m.dark};
        f.figure = image;
        figures.push_back(std::move(f));
    }
    cap->figures = std::move(figures);
    cap->figures_request = m.request;
    cap->figures_list = ++state.figure_lists;
    if (cap->selected_figure >= cap->figures.size()) cap->selected_figure = 0;
    take_pending_enlarge(state, *cap);
}

// Pixels of figure `figure` of the list that the answer of `request` brought:
// a figure is named by that request and its place, so pixels drawn for the
// figures of an older answer never land on a newer one.
void apply_figure_drawn(AppState& state, Effects& effects, const FigureDrawn& m) {
    OpenCapability* cap = open_capability_of(state);
    if (m.request != state.compute_request || !cap || cap->figures_due ||
        m.request != cap->figures_request || m.figure >= cap->figures.size())
        return;
    ShownFigure& f = cap->figures[static_cast<std::size_t>(m.figure)];
    ImageSlot& slot = m.enlarged ? f.enlarged : f.in_place;
    slot.pending.reset();
    // The pixels replace the slot's texture with the upload.
    if (m.pixels)
        effects.add(UploadFigure{m.request, cap->figures_list, m.figure, m.enlarged, m.pixels});
    // Also without pixels, so that the same drawing is not asked for again.
    slot.width = m.width;
    slot.dark = m.dark;
    slot.drawn = true;
}

void apply_asked(AppState& state, Effects& effects, const Asked& m) {
    if (m.request != state.ask_request) return;
    state.asking = false;
    state.asked_question = m.question;
    if (const auto* read = std::get_if<search::QuestionReading>(&m.outcome.v)) {
        state.closest.reset();
        state.reading = *read;
        std::string model(state.reading->capability.model);
        std::string key = state.reading->capability.key;
        open_reading(state, effects, model, key);
        return;
    }
    // A question not read leaves the page as the student has it (its inputs
    // too): the notice offers the closest capabilities above it.
    state.reading.reset();
    state.closest = std::get<search::NotRead>(m.outcome.v);
    state.closest_cause = NoticeCause::Question;
    const OpenCapability* cap = open_capability_of(state);
    state.closest_over = cap ? cap->key : std::string();
}

void apply_not_started(AppState& state, const action::kind::WorkerNotStarted& k) {
    OpenCapability* cap = open_capability_of(state);
    switch (k.work) {
    case action::Work::Compute:
        if (cap && k.request == state.compute_request) cap->computing = false;
        return;
    case action::Work::Ask:
        if (k.request == state.ask_request) state.asking = false;
        return;
    case action::Work::Figure:
        // The slot that asked, while its figures are the ones on screen.
        if (!cap || cap->figures_due || k.request != cap->figures_request ||
            k.figure >= cap->figures.size())
            return;
        ShownFigure& f = cap->figures[static_cast<std::size_t>(k.figure)];
        (k.enlarged ? f.enlarged : f.in_place).pending.reset();
        return;
    }
}

}  // namespace worker_cases

action::Action worker_action(WorkerMessage message) {
    return std::visit([](auto& m) { return action_carrying(std::move(m)); }, message);
}

}  // namespace app
