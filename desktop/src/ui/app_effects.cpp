#include "ui/app_effects.h"

#include <utility>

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
};

}  // namespace

void carry_out(AppState& state, Effects& effects, Gui& gui) {
    std::vector<Effect> list = std::move(effects.list);
    effects.list.clear();
    for (Effect& effect : list) std::visit(CarryOut{state, gui}, effect);
}

}  // namespace app
