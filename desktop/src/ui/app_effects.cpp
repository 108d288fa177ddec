#include "ui/app_effects.h"

#include <utility>
#include <vector>

#include "state/app_workers.h"
#include "ui/app_theme.h"

namespace app {

namespace {

struct CarryOut {
    AppState& state;
    Gui& gui;

    WorkerLink link() const {
        return WorkerLink{state.worker_tx, gui.port ? gui.port->repaint : std::function<void()>{}};
    }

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
        // Nothing would ever clear the flag: the computation is not under way.
        OpenCapability* cap = open_capability_of(state);
        if (cap && request == state.compute_request) cap->computing = false;
        log("could not start a compute worker: " + *failed);
    }

    void operator()(AskJob& job) const {
        const std::uint64_t request = job.request;
        job.link = link();
        if (auto failed =
                start_worker([job = std::move(job)]() mutable { ask_worker(std::move(job)); })) {
            if (request == state.ask_request) state.asking = false;
            log("could not start an Ask worker: " + *failed);
        }
    }

    void operator()(CopyText& c) const { gui.port->copy_text(c.text); }
    void operator()(ResizeWindow& r) const { gui.port->set_inner_size(r.width, r.height); }
    void operator()(RestyleTheme&) const {
        apply_theme(gui, state.dark);
        if (state.automated) set_automation_style(gui);
    }
    void operator()(RepaintAfter& r) const { gui.port->repaint_after(r.delay); }
    void operator()(UploadFigure& u) const {
        // The figure list may have been replaced since the pixels' message
        // was applied: they belong to no other list.
        OpenCapability* cap = open_capability_of(state);
        if (!cap || !u.pixels || cap->figures_request != u.request || cap->figures_list != u.list ||
            u.figure >= cap->figures.size())
            return;
        ShownFigure& f = cap->figures[static_cast<std::size_t>(u.figure)];
        (u.enlarged ? f.enlarged : f.in_place).texture = load_figure_texture(gui, *u.pixels);
    }
};

}  // namespace

void carry_out(AppState& state, Effects& effects, Gui& gui) {
    std::vector<Effect> list = std::move(effects.list);
    effects.list.clear();
    for (Effect& effect : list) std::visit(CarryOut{state, gui}, effect);
}

void upload_figures(AppState& state, Effects& effects, Gui& gui) {
    for (Effect& effect : effects.list)
        if (auto* upload = std::get_if<UploadFigure>(&effect)) CarryOut{state, gui}(*upload);
    std::erase_if(effects.list, [](const Effect& effect) {
        return std::holds_alternative<UploadFigure>(effect);
    });
}

window::Texture load_figure_texture(Gui& gui, const figure_raster::FigurePixels& pixels) {
    std::size_t want = std::size_t{pixels.width} * pixels.height * 4;
    if (pixels.width == 0 || pixels.height == 0 || pixels.pixels.size() != want) return {};
    if (!gui.port || !gui.port->load_texture) return {};
    return gui.port->load_texture(pixels.pixels, pixels.width, pixels.height);
}

}  // namespace app
