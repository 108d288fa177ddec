#include "ui/app_effects.h"

#include <utility>
#include <vector>

#include "state/app_workers.h"
#include "ui/app_theme.h"

namespace app {

namespace {

// A worker that could not start, reported as the action that says so.
action::Action not_started(action::Work work, std::uint64_t request, std::uint64_t figure = 0,
                           bool enlarged = false) {
    return action::make(action::kind::WorkerNotStarted{work, request, figure, enlarged});
}

struct CarryOut {
    AppState& state;
    Gui& gui;
    Effects& reports;  // the effects of the actions that report back

    WorkerLink link() const {
        return WorkerLink{state.worker_tx, gui.port ? gui.port->repaint : std::function<void()>{}};
    }

    void report(const action::Action& a) const { (void)apply(state, a, reports); }

    void operator()(ComputeJob& job) const {
        const bool full_figures = job.full_figures;
        const std::uint64_t request = job.request;
        job.link = link();
        auto failed =
            start_worker([job = std::move(job)]() mutable { compute_worker(std::move(job)); });
        if (!failed) {
            // A frame that shows the computation under way.
            if (gui.port && gui.port->repaint) gui.port->repaint();
            return;
        }
        if (full_figures) {
            log("could not start a worker for the figures: " + *failed);
            return;
        }
        // Nothing else would ever clear the flag: the computation is not under way.
        log("could not start a compute worker: " + *failed);
        report(not_started(action::Work::Compute, request));
    }

    void operator()(AskJob& job) const {
        const std::uint64_t request = job.request;
        job.link = link();
        if (auto failed =
                start_worker([job = std::move(job)]() mutable { ask_worker(std::move(job)); })) {
            log("could not start an Ask worker: " + *failed);
            report(not_started(action::Work::Ask, request));
        }
    }

    void operator()(FigureJob& job) const {
        const std::uint64_t request = job.request, figure = job.figure;
        const bool enlarged = job.enlarged;
        job.link = link();
        if (auto failed =
                start_worker([job = std::move(job)]() mutable { figure_worker(std::move(job)); })) {
            log("could not start a figure worker: " + *failed);
            report(not_started(action::Work::Figure, request, figure, enlarged));
        }
    }

    void operator()(CopyText& c) const { gui.port->copy_text(c.text); }
    void operator()(ResizeWindow& r) const { gui.port->set_inner_size(r.width, r.height); }
    void operator()(RestyleTheme&) const {
        apply_theme(gui, state.dark);
        if (state.automated) set_automation_style(gui);
    }
    void operator()(RepaintAfter& r) const { gui.port->repaint_after(r.delay); }
};

}  // namespace

void carry_out(AppState& state, Effects& effects, Gui& gui) {
    // The reports of workers that could not start may ask for more work.
    while (!effects.list.empty()) {
        std::vector<Effect> list = std::move(effects.list);
        effects.list.clear();
        for (Effect& effect : list) std::visit(CarryOut{state, gui, effects}, effect);
    }
}

void upload_figures(const AppState& state, Effects& effects, Gui& gui, FigureTextures& textures) {
    std::vector<UploadFigure> uploads = std::move(effects.uploads);
    effects.uploads.clear();
    for (const UploadFigure& u : uploads) {
        // The figure list may have been replaced since the pixels' message
        // was applied: they belong to no other list.
        const OpenCapability* cap = open_capability_of(state);
        if (!cap || !u.pixels || cap->figures_request != u.request || cap->figures_list != u.list ||
            u.figure >= cap->figures.size())
            continue;
        textures.store(u.list, u.figure, u.enlarged, load_figure_texture(gui, *u.pixels));
    }
}

window::Texture load_figure_texture(Gui& gui, const figure_raster::FigurePixels& pixels) {
    std::size_t want = std::size_t{pixels.width} * pixels.height * 4;
    if (pixels.width == 0 || pixels.height == 0 || pixels.pixels.size() != want) return {};
    if (!gui.port || !gui.port->load_texture) return {};
    return gui.port->load_texture(pixels.pixels, pixels.width, pixels.height);
}

}  // namespace app
