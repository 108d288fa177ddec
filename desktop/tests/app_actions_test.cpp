// The application's actions: opening capabilities and readings, starting
// computations and questions (and what happens when their thread cannot
// start), the opening at start, the example question, and the workers'
// failure messages.
#include "state/app_actions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "base/panic.h"
#include "gui_harness.h"
#include "state/app_apply.h"
#include "state/app_workers.h"
#include "ui/app_theme.h"

namespace {
namespace VN_FILE_ID {

using harness::HeadlessGui;

app::OpenCapability& cap_of(app::AppState& s) {
    app::OpenCapability* c = app::open_capability_of(s);
    if (!c) throw std::runtime_error("no capability is open");
    return *c;
}

TEST(AppActions, OpenCapability) {
    HeadlessGui h;
    app::AppState s;
    app::open_capability(s, h.effects, "other_model", "doubling_time", true);
    app::open_capability(s, h.effects, app::kModelId, "Doubling_Time", true);
    EXPECT_TRUE(std::holds_alternative<app::Home>(s.view));
    EXPECT_EQ(s.compute_request, 0u);

    s.enlarged_figure = 1;
    s.compute_due = h.now;
    s.reading_opened = std::make_pair(std::string(app::kModelId), std::string("x"));
    app::open_capability(s, h.effects, app::kModelId, "doubling_time", false);
    app::OpenCapability& c = cap_of(s);
    EXPECT_EQ(c.title, "Doubling time or half-life from a rate constant");
    EXPECT_EQ(c.topic, "First-order ODES");
    ASSERT_NE(c.capdata, nullptr);
    ASSERT_EQ(c.form.inputs.size(), 1u);
    EXPECT_EQ(c.form.inputs[0].value, "0.07");
    EXPECT_FALSE(s.enlarged_figure);
    EXPECT_FALSE(s.compute_due);
    EXPECT_FALSE(s.reading_opened);
    EXPECT_EQ(s.reveal_in_navigation,
              std::make_pair(std::string(app::kModelId), std::string("doubling_time")));
    EXPECT_FALSE(c.computing);
    EXPECT_EQ(s.compute_request, 0u);

    s.closest = search::NotRead{"m", {}};
    app::open_chosen_capability(s, h.effects, app::kModelId, "gompertz_growth");
    EXPECT_FALSE(s.closest);
    EXPECT_EQ(cap_of(s).key, "gompertz_growth");
    EXPECT_TRUE(cap_of(s).computing);
    EXPECT_EQ(s.compute_request, 1u);
    // The computation is asked for, not started: one job with the form as it
    // stood and the new request number, for the frame to hand on.
    ASSERT_EQ(h.effects.list.size(), 1u);
    const auto* job = std::get_if<app::ComputeJob>(&h.effects.list[0]);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->form.key, "gompertz_growth");
    EXPECT_EQ(job->request, 1u);
    EXPECT_FALSE(job->full_figures);
    EXPECT_EQ(app::running_workers(), 0);
}

TEST(AppActions, OpeningAtStart) {
    struct Case {
        std::optional<std::string> open;
        const char* view;  // "home", "model" or "capability"
        std::uint64_t requests;
        bool notice;             // a notice of the closest capabilities
        const char* first = "";  // the closest key, when one is plainly closest
    };
    const Case cases[] = {
        {"differential_equations", "model", 0, false},
        {"differential_equations/", "model", 0, false},
        {"differential_equations/doubling_time", "capability", 1, false},
        // What names nothing leaves the home page under a notice with the
        // closest keys' capabilities.
        {"circuits/ohms_law", "home", 0, true},
        {"differential_equations/doubling_tme", "home", 0, true, "doubling_time"},
        {"heat_equation_series", "home", 0, true, "heat_equation_series"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open.value_or("(none)"));
        HeadlessGui h;
        app::AppState s;
        app::open_at_start(s, h.effects, c.open, std::nullopt);
        std::string view = std::holds_alternative<app::Home>(s.view)        ? "home"
                           : std::holds_alternative<app::ModelPage>(s.view) ? "model"
                                                                            : "capability";
        EXPECT_EQ(view, c.view);
        EXPECT_EQ(s.compute_request, c.requests);
        if (view == "model") {
            EXPECT_EQ(s.reveal_in_navigation,
                      std::make_pair(std::string(app::kModelId), std::string()));
        }
        if (view == "capability") {
            EXPECT_TRUE(cap_of(s).computing);
        }
        EXPECT_TRUE(h.log_lines().empty());
        EXPECT_EQ(s.closest.has_value(), c.notice);
        if (!s.closest) continue;
        EXPECT_EQ(s.closest_cause, app::NoticeCause::OpenOption);
        EXPECT_TRUE(s.closest->message.starts_with("--open " + *c.open + ": "))
            << s.closest->message;
        ASSERT_EQ(s.closest->alternatives.size(), 3u);
        if (*c.first) {
            EXPECT_EQ(s.closest->alternatives.front().key, c.first);
        }
        // A closest capability opens by its number.
        const std::string second = s.closest->alternatives[1].key;
        ASSERT_TRUE(
            app::apply(s, action::make(action::kind::OpenReading{action::ByNumber{2}}), h.effects)
                .ok());
        EXPECT_EQ(cap_of(s).key, second);
    }
    HeadlessGui h;
    app::AppState s;
    app::open_at_start(s, h.effects, std::nullopt, std::string("How long does it take to double?"));
    EXPECT_TRUE(s.asking);
    EXPECT_EQ(s.ask_request, 1u);
    EXPECT_EQ(s.ask_history, std::vector<std::string>{"How long does it take to double?"});
    EXPECT_EQ(s.ask_text, "");
}

TEST(AppActions, AskHistory) {
    HeadlessGui h;
    app::AppState s;
    s.ask_text = "  \t ";
    app::start_asking(s, h.effects);
    EXPECT_EQ(s.ask_request, 0u);
    EXPECT_EQ(s.ask_text, "  \t ");  // a blank question leaves the box as it is

    s.history_cursor = 0;
    s.ask_text = " same ";
    app::start_asking(s, h.effects);
    s.ask_text = "same";
    app::start_asking(s, h.effects);
    EXPECT_EQ(s.ask_history, std::vector<std::string>{"same"});
    EXPECT_EQ(s.ask_request, 2u);
    EXPECT_FALSE(s.history_cursor);

    for (int i = 1; i <= 100; ++i) {
        s.ask_text = "question " + std::to_string(i);
        app::start_asking(s, h.effects);
    }
    ASSERT_EQ(s.ask_history.size(), 100u);
    EXPECT_EQ(s.ask_history.front(), "question 1");  // "same" was the oldest of 101
    EXPECT_EQ(s.ask_history.back(), "question 100");
}

// A reading carries its values into the inputs of the same name.
TEST(AppActions, OpenReading) {
    HeadlessGui h;
    app::AppState s;
    search::QuestionReading r;
    r.capability = {"exponential_growth_value", "growth", "", "", std::string(app::kModelId), 1.0f};
    r.inputs = {{"y0", "2.0", ""}, {"k", "-3.0", ""}, {"unrelated", "5", "m"}};
    s.reading = r;
    app::open_reading(s, h.effects, app::kModelId, "exponential_growth_value");
    app::OpenCapability& c = cap_of(s);
    EXPECT_TRUE(c.edited);
    EXPECT_TRUE(c.computing);
    for (const data::InputField& f : c.form.inputs) {
        SCOPED_TRACE(f.symbol);
        const char* want = f.symbol == "y0" ? "2" : f.symbol == "k" ? "-3" : "";
        EXPECT_EQ(f.value, want);  // inputs the question did not give are emptied
    }
    EXPECT_EQ(s.pending_input_focus, "t");  // the first required input still empty

    // A reading of another capability whose values fit none of its inputs
    // leaves the worked example and computes it.
    app::open_reading(s, h.effects, app::kModelId, "logistic_value");
    EXPECT_EQ(cap_of(s).form.inputs[0].value, "10");
    EXPECT_FALSE(cap_of(s).edited);
    EXPECT_TRUE(cap_of(s).computing);

    // Without a reading it opens the capability like a chosen result.
    s.reading.reset();
    s.closest = search::NotRead{"m", {}};
    app::open_reading(s, h.effects, app::kModelId, "gompertz_growth");
    EXPECT_FALSE(s.closest);
    EXPECT_EQ(cap_of(s).key, "gompertz_growth");
}

TEST(AppActions, AutomationStyleStopsTheCursorBlinking) {
    HeadlessGui h;
    ASSERT_TRUE(ImGui::GetIO().ConfigInputTextCursorBlink);
    app::set_automation_style(h.gui);
    EXPECT_FALSE(ImGui::GetIO().ConfigInputTextCursorBlink);
}

TEST(AppActions, TrimPointZero) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"2.0", "2"},     {"-3.0", "-3"},     {".0", ".0"}, {"-.0", "-.0"},
                          {"2.50", "2.50"}, {"1e5.0", "1e5.0"}, {"10", "10"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(app::trim_point_zero(c.in), c.out);
    }
}

TEST(AppActions, ExampleQuestion) {
    HeadlessGui h;
    app::AppState s;
    const std::string model_q =
        "Find the eigenvalue of y'' + lambda y = 0 with dirichlet-dirichlet conditions, L = 1, n "
        "= 2.";
    EXPECT_EQ(app::ask_example_question(s), model_q);
    s.view = app::ModelPage{std::string(app::kModelId)};
    EXPECT_EQ(app::ask_example_question(s), model_q);
    s.view = app::ModelPage{"other"};
    EXPECT_EQ(app::ask_example_question(s),
              "A 3 kg object moves at 4 m/s. What is its kinetic energy?");
    app::open_capability(s, h.effects, app::kModelId, "doubling_time", false);
    EXPECT_EQ(app::ask_example_question(s), cap_of(s).capdata->question);
    EXPECT_FALSE(cap_of(s).capdata->question.empty());
}

// A worker thread that cannot start does not leave the window waiting: the
// computing, asking or drawing state is cleared again and the reason is
// logged.
TEST(AppActions, WorkerThatCannotStart) {
    HeadlessGui h;
    app::set_worker_starter(
        [](std::function<void()>&) -> std::optional<std::string> { return "no threads left"; });
    app::AppState s;
    app::open_capability(s, h.effects, app::kModelId, "doubling_time", true);
    EXPECT_TRUE(cap_of(s).computing);
    h.carry_out(s);
    EXPECT_FALSE(cap_of(s).computing);
    EXPECT_EQ(s.compute_request, 1u);
    s.ask_text = "why";
    app::start_asking(s, h.effects);
    h.carry_out(s);
    EXPECT_FALSE(s.asking);
    EXPECT_EQ(s.ask_request, 1u);
    // A figure's drawing: its slot waits for no picture, and is asked again.
    cap_of(s).figures.resize(1);
    app::redraw_figure(s, h.effects, 0, true, 300, 1.0f, false);
    EXPECT_TRUE(cap_of(s).figures[0].enlarged.pending);
    h.carry_out(s);
    EXPECT_FALSE(cap_of(s).figures[0].enlarged.pending);
    EXPECT_FALSE(cap_of(s).figures[0].enlarged.drawn);
    app::set_worker_starter(nullptr);
    EXPECT_EQ(h.log_lines(),
              (std::vector<std::string>{"could not start a compute worker: no threads left",
                                        "could not start an Ask worker: no threads left",
                                        "could not start a figure worker: no threads left"}));
}

// A computation that panics still answers, with the failure message.
const engine::Engine& panicking_engine() { panic::raise("broken engine"); }

TEST(AppWorkers, PanicsBecomeFailureMessages) {
    panic::Hook quiet = [](const panic::Info&) {};
    panic::Hook previous = panic::take_hook();
    panic::set_hook(quiet);
    auto [tx, rx] = threads::channel<app::WorkerMessage>();
    std::atomic<int> repaints{0};
    app::ComputeJob job;
    job.form = *data::find_capability("doubling_time");
    job.model = compute::ModelLink{"broken", &panicking_engine};
    job.request = 4;
    job.dark = true;
    job.link = app::WorkerLink{tx, [&] { ++repaints; }};
    app::compute_worker(std::move(job));
    panic::set_hook(previous);

    auto got = rx.try_recv();
    ASSERT_TRUE(got.ok());
    auto* m = std::get_if<app::Computed>(&got.value());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->request, 4u);
    EXPECT_TRUE(m->dark);
    EXPECT_EQ(m->result.outcome, engine::Outcome::InternalError);
    EXPECT_EQ(m->result.message, "This computation stopped unexpectedly. Try other inputs.");
    EXPECT_EQ(compute::outcome_heading(m->result.outcome), "Not computed");
    EXPECT_FALSE(m->result.solved);
    EXPECT_TRUE(m->figures.empty());
    EXPECT_EQ(repaints.load(), 1);

    auto failed = std::get<search::NotRead>(app::ask_failure_outcome().v);
    EXPECT_EQ(failed.message, "Reading this question stopped unexpectedly. Try other words.");
    EXPECT_TRUE(failed.alternatives.empty());
}

// An answer that is not solved comes without figures.
TEST(AppWorkers, ComputeWorkerSendsOneAnswer) {
    auto [tx, rx] = threads::channel<app::WorkerMessage>();
    app::ComputeJob job;
    job.form = *data::find_capability("doubling_time");
    job.form.inputs[0].value = "zero";
    job.model = compute::builtin_model();
    job.request = 9;
    job.link = app::WorkerLink{tx, nullptr};
    app::compute_worker(std::move(job));
    auto got = rx.try_recv();
    ASSERT_TRUE(got.ok());
    const auto& m = std::get<app::Computed>(got.value());
    EXPECT_EQ(m.request, 9u);
    EXPECT_FALSE(m.result.solved);
    EXPECT_TRUE(m.figures.empty());
    EXPECT_FALSE(rx.try_recv().ok());
}

// A solved answer is sent before any figure is built; then the list of its
// figures with their sizes; then each figure's pixels, in order, drawn at the
// window's scale for its in-place slot.
TEST(AppWorkers, ComputeWorkerSendsTheAnswerThenEachFigure) {
    auto [tx, rx] = threads::channel<app::WorkerMessage>();
    int repaints = 0;
    app::ComputeJob job;
    job.form = *data::find_capability("runge_kutta_4");
    job.model = compute::builtin_model();
    job.request = 5;
    job.dark = true;
    job.latest = std::make_shared<std::atomic<std::uint64_t>>(5);
    job.link = app::WorkerLink{tx, [&] { ++repaints; }};
    app::compute_worker(std::move(job));

    std::vector<app::WorkerMessage> got;
    for (auto m = rx.try_recv(); m.ok(); m = rx.try_recv()) got.push_back(std::move(m).value());
    ASSERT_GE(got.size(), 3u);
    const auto& answer = std::get<app::Computed>(got[0]);
    EXPECT_EQ(answer.request, 5u);
    EXPECT_TRUE(answer.result.solved);
    EXPECT_TRUE(answer.figures_follow);
    EXPECT_TRUE(answer.figures.empty());
    const auto& listed = std::get<app::FiguresListed>(got[1]);
    EXPECT_EQ(listed.request, 5u);
    EXPECT_TRUE(listed.dark);
    ASSERT_EQ(got.size(), 2 + listed.figures.size());
    for (std::size_t i = 0; i < listed.figures.size(); ++i) {
        SCOPED_TRACE(i);
        const compute::FigureImage& f = listed.figures[i];
        EXPECT_FALSE(f.svg.empty());
        EXPECT_EQ(f.pixels, nullptr);
        EXPECT_EQ(f.width, 520.0f);
        EXPECT_GE(f.height, 340.0f);
        const auto& drawn = std::get<app::FigureDrawn>(got[2 + i]);
        EXPECT_EQ(drawn.request, 5u);
        EXPECT_EQ(drawn.figure, i);
        EXPECT_FALSE(drawn.enlarged);
        EXPECT_TRUE(drawn.dark);
        ASSERT_NE(drawn.pixels, nullptr);
        EXPECT_EQ(drawn.width, 1040u);
        EXPECT_EQ(drawn.pixels->width, 1040u);
        EXPECT_EQ(drawn.pixels->svg_height, f.height);
    }
    EXPECT_EQ(repaints, static_cast<int>(got.size()));  // one per message
}

// A worker whose request is no longer the latest sends its answer and stops:
// nobody would show its figures.
TEST(AppWorkers, SupersededComputeWorkerDrawsNoFigures) {
    auto [tx, rx] = threads::channel<app::WorkerMessage>();
    app::ComputeJob job;
    job.form = *data::find_capability("runge_kutta_4");
    job.model = compute::builtin_model();
    job.request = 5;
    job.latest = std::make_shared<std::atomic<std::uint64_t>>(6);
    job.link = app::WorkerLink{tx, nullptr};
    app::compute_worker(std::move(job));
    auto got = rx.try_recv();
    ASSERT_TRUE(got.ok());
    EXPECT_TRUE(std::get<app::Computed>(got.value()).result.solved);
    EXPECT_FALSE(rx.try_recv().ok());
}

// A redraw rasterises the figure's SVG at the asked scale and theme and sends
// the pixels with what the window needs to place them.
TEST(AppWorkers, FigureWorkerDrawsTheSvg) {
    std::ifstream in("desktop/tests/data/sample_figure.svg", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto [tx, rx] = threads::channel<app::WorkerMessage>();
    int repaints = 0;
    app::FigureJob job;
    job.svg = svg;
    job.scale = 1.0f;
    job.dark = true;
    job.request = 3;
    job.figure = 1;
    job.width = 520;
    job.enlarged = true;
    job.link = app::WorkerLink{tx, [&] { ++repaints; }};
    app::figure_worker(std::move(job));
    auto got = rx.try_recv();
    ASSERT_TRUE(got.ok());
    const auto& m = std::get<app::FigureDrawn>(got.value());
    EXPECT_EQ(m.request, 3u);
    EXPECT_EQ(m.figure, 1u);
    EXPECT_EQ(m.width, 520u);
    EXPECT_TRUE(m.enlarged);
    EXPECT_TRUE(m.dark);
    ASSERT_NE(m.pixels, nullptr);
    EXPECT_EQ(m.pixels->width, 520u);  // 520 SVG units at one pixel each
    EXPECT_EQ(m.pixels->pixels.size(), std::size_t{m.pixels->width} * m.pixels->height * 4);
    EXPECT_EQ(repaints, 1);
}

}  // namespace VN_FILE_ID
}  // namespace
