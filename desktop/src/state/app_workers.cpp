/*
 * Runs the window's slow work on threads of its own and sends the results back as messages. A job
 * brings its inputs and its link; the worker body computes under catch_panic, turns a failure into
 * an ordinary message and passes it to deliver. The request number travels from job to message, so
 * that the receiver can match the two. start_worker knows nothing of the job kinds: it counts the
 * bodies still running, and wait_for_workers blocks on that count.
 */
#include "state/app_workers.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/figure_raster.h"

namespace app {

namespace {

// Sends first and asks for the repaint second, so the frame that follows finds the message queued.
// An empty std::function would throw when called, hence the test.
void deliver(const WorkerLink& link, WorkerMessage message) {
    (void)link.tx.send(std::move(message));  // the window may have closed: dropped then
    if (link.repaint) link.repaint();
}

}  // namespace

compute::ComputeResult compute_failure_result() {
    compute::ComputeResult r;
    r.outcome = engine::Outcome::InternalError;
    r.message = "This computation stopped unexpectedly. Try other inputs.";
    r.elapsed_ms = 0.0;
    r.solved = false;
    return r;
}

search::AskReply ask_failure_outcome() {
    return search::AskReply{
        search::NotRead{"Reading this question stopped unexpectedly. Try other words.", {}, {}}};
}

namespace {

// The figures of an answer drawn again in full (without the time limit), all
// at once: the figures on screen stay until these replace them.
void full_figures_worker(ComputeJob job) {
    // One guard covers solving and drawing together: a panic in either discards both, and the
    // message then carries the failure result without figures.
    auto work = threads::catch_panic([&] {
        auto [result, request] = compute::compute_request(job.model, job.form);
        std::vector<compute::FigureImage> figures;
        if (result.solved)
            figures =
                compute::answer_figures(job.model.engine, request, job.dark, kFigureScale, true);
        return std::make_pair(std::move(result), std::move(figures));
    });
    Computed m;
    if (work.ok()) {
        m.result = std::move(work.value().first);
        m.figures = std::move(work.value().second);
    } else {
        m.result = compute_failure_result();
    }
    m.request = job.request;
    m.dark = job.dark;
    m.full_figures = true;
    deliver(job.link, std::move(m));
}

}  // namespace

void compute_worker(ComputeJob job) {
    if (job.full_figures) {
        full_figures_worker(std::move(job));
        return;
    }
    auto solved =
        threads::catch_panic([&] { return compute::compute_request(job.model, job.form); });
    Computed answer;
    answer.request = job.request;
    answer.dark = job.dark;
    std::string request;
    if (solved.ok()) {
        answer.result = std::move(solved.value().first);
        request = std::move(solved.value().second);
    } else {
        answer.result = compute_failure_result();
    }
    // Read before the answer is moved into deliver, as its result can't be relied on afterwards.
    const bool figures = answer.result.solved;
    answer.figures_follow = figures;
    deliver(job.link, std::move(answer));
    if (!figures) return;

    // Request 7 is superseded once `latest` holds 8. The test is made between steps, so a drawing
    // already begun runs to its end.
    auto superseded = [&job] { return job.latest && job.latest->load() != job.request; };
    if (superseded()) return;
    auto built =
        threads::catch_panic([&] { return compute::figure_list(job.model.engine, request); });
    FiguresListed listed;
    listed.request = job.request;
    listed.dark = job.dark;
    // After a panic the list stays empty but is still sent, because the answer has already
    // announced that figures follow.
    if (built.ok()) listed.figures = std::move(built).value();
    // The SVG texts stay with the list; this thread keeps its own copies.
    std::vector<std::string> svgs;
    svgs.reserve(listed.figures.size());
    for (const compute::FigureImage& f : listed.figures) svgs.push_back(f.svg);
    // Must go out before the drawings: each FigureDrawn below names its figure by its position in
    // this list.
    deliver(job.link, std::move(listed));

    for (std::size_t i = 0; i < svgs.size(); ++i) {
        if (superseded()) return;
        auto drawn = threads::catch_panic(
            [&] { return figure_raster::rasterize_figure(svgs[i], job.dark, kFigureScale); });
        FigureDrawn m;
        // Pixels are missing either after a panic or when the rasteriser returned nothing; the
        // message is sent in both cases.
        if (drawn.ok() && drawn.value()) {
            m.width = drawn.value()->width;
            m.pixels =
                std::make_shared<const figure_raster::FigurePixels>(std::move(*drawn.value()));
        }
        m.request = job.request;
        m.figure = i;
        m.enlarged = false;
        m.dark = job.dark;
        deliver(job.link, std::move(m));
    }
}

void ask_worker(AskJob job) {
    auto work = threads::catch_panic([&] { return search::ask_question(job.question); });
    Asked m;
    m.question = job.question;
    m.outcome = work.ok() ? std::move(work).value() : ask_failure_outcome();
    m.request = job.request;
    deliver(job.link, std::move(m));
}

void figure_worker(FigureJob job) {
    auto work = threads::catch_panic(
        [&] { return figure_raster::rasterize_figure(job.svg, job.dark, job.scale); });
    FigureDrawn m;
    if (work.ok() && work.value())
        m.pixels = std::make_shared<const figure_raster::FigurePixels>(std::move(*work.value()));
    m.request = job.request;
    m.figure = job.figure;
    // The width the job asked for, even when no pixels were drawn; compute_worker reports the
    // drawn picture's own width instead.
    m.width = job.width;
    m.enlarged = job.enlarged;
    m.dark = job.dark;
    deliver(job.link, std::move(m));
}

namespace {
std::atomic<WorkerStarter> g_starter{nullptr};
std::mutex g_running_mutex;
std::condition_variable g_running_cv;
// Read and changed only under g_running_mutex.
int g_running = 0;

void worker_ended() {
    {
        std::lock_guard lk(g_running_mutex);
        --g_running;
    }
    g_running_cv.notify_all();
}

// Counts the worker while its body runs, panics included.
struct Running {
    ~Running() { worker_ended(); }
};
}  // namespace

void set_worker_starter(WorkerStarter starter) { g_starter.store(starter); }

int running_workers() {
    std::lock_guard lk(g_running_mutex);
    return g_running;
}

bool wait_for_workers(std::chrono::milliseconds limit) {
    std::unique_lock lk(g_running_mutex);
    // The condition is checked before sleeping and after each wake, so a worker that ended earlier
    // isn't missed. At the limit the result is whatever the condition says then.
    return g_running_cv.wait_for(lk, limit, [] { return g_running == 0; });
}

std::optional<std::string> start_worker(std::function<void()> body) {
    {
        // Counted before the thread exists; otherwise a wait right after this call could see zero
        // and return too early.
        std::lock_guard lk(g_running_mutex);
        ++g_running;
    }
    std::function<void()> counted = [body = std::move(body)] {
        Running running;
        body();
    };
    std::optional<std::string> failed;
    if (WorkerStarter starter = g_starter.load()) {
        failed = starter(counted);
    } else {
        auto started = threads::spawn(std::move(counted),
                                      threads::SpawnOptions{std::nullopt, threads::kWorkerStack});
        if (started.ok())
            started.value().detach();
        else
            failed = started.error();
    }
    // A body that never started has no Running to count it down, so that is done here. A
    // replacement starter must therefore not run the body and also report an error, or the count
    // would drop twice.
    if (failed) worker_ended();
    return failed;
}

}  // namespace app
