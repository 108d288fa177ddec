// The worker threads of the window: the compute worker (one per
// computation), the Ask worker (one per question) and the figure worker (one
// per figure drawn again for a new width or theme). Each runs its work under
// a panic guard, sends exactly one WorkerMessage and asks for a repaint, so
// the window never waits for a result that will not come.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "state/app_state.h"

namespace app {

// What a worker is given besides its work: where to send, and how to ask the
// window for a frame (callable from any thread).
struct WorkerLink {
    threads::Sender<WorkerMessage> tx{nullptr};
    std::function<void()> repaint;
};

struct ComputeJob {
    data::CapabilityForm form;  // a copy of the open capability's form
    compute::ModelLink model;
    std::uint64_t request = 0;
    bool dark = false;
    WorkerLink link;
    // The latest compute request of the window; none: never superseded.
    std::shared_ptr<const std::atomic<std::uint64_t>> latest;
    bool full_figures = false;  // only the figures, drawn again without the time limit
};

struct AskJob {
    std::string question;  // trimmed
    std::uint64_t request = 0;
    WorkerLink link;
};

// The drawing of one figure again, for one of its slots at a new width or
// theme (state/app_actions.h: redraw_figure asks for it).
struct FigureJob {
    std::string svg;
    float scale = 2.0f;  // pixels per SVG unit
    bool dark = false;
    // Passed back unchanged in the FigureDrawn message.
    std::uint64_t request = 0;
    std::uint64_t figure = 0;
    std::uint32_t width = 0;
    bool enlarged = false;
    WorkerLink link;
};

// The scale at which the compute worker rasterises an answer's figures.
inline constexpr float kFigureScale = 2.0f;

// The thread bodies. Each message sent is followed by a repaint request; a
// send to a closed window is dropped.
//
// The compute worker sends the answer (Computed) as soon as it is solved.
// When it is solved, the worker then builds the answer's figures and sends
// their list (FiguresListed), and then draws them one by one at
// kFigureScale, sending each as a FigureDrawn for its in-place slot (no
// pixels when it could not be drawn). It stops early once a newer
// computation has started (`latest`), as nobody shows its figures then. A
// panic while solving sends the failure result; a panic while building the
// figures sends an empty list, and one while drawing a figure sends that
// figure without pixels.
void compute_worker(ComputeJob job);
void ask_worker(AskJob job);
void figure_worker(FigureJob job);

// The result a compute worker sends when its computation panicked: outcome
// "INTERNAL_ERROR" with "This computation stopped unexpectedly. Try other
// inputs.", nothing else.
compute::ComputeResult compute_failure_result();
// The outcome an Ask worker sends when reading the question panicked.
search::AskReply ask_failure_outcome();

// Starts a detached, unnamed worker thread with a 64 MiB stack running body;
// the error text when the thread could not start.
std::optional<std::string> start_worker(std::function<void()> body);
// The worker threads started by start_worker that have not ended yet.
int running_workers();
// Waits until no worker runs, at most for the limit; true when none runs.
// The program waits before it ends, so that no worker still reads the
// engine's shared data while the process takes it down.
bool wait_for_workers(std::chrono::milliseconds limit);

// Replaces how start_worker starts threads (tests make it fail); null
// restores the real start.
using WorkerStarter = std::optional<std::string> (*)(std::function<void()>& body);
void set_worker_starter(WorkerStarter starter);

}  // namespace app
