#include "app/app_create.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>
#include <iostream>

#include "app/app_steps.h"
#include "app/app_update.h"
#include "automation/control_channel.h"
#include "base/panic.h"
#include "base/utf8.h"
#include "bridge/search.h"
#include "intent/intent.h"
#include "platform/crash_signals.h"
#include "platform/data_folder.h"
#include "platform/desktop_theme.h"
#include "platform/event_log.h"
#include "platform/stop_signals.h"
#include "state/app_actions.h"
#include "state/app_apply.h"
#include "state/app_workers.h"
#include "ui/app_effects.h"
#include "ui/app_fonts.h"
#include "ui/app_screens.h"

namespace app {

namespace {

// The longest the search warm-up waits for the window's first frame.
constexpr auto kWarmUpWait = std::chrono::seconds(1);

// The fields every driven run shares: the output folder, the command
// reader, the exit status and the narration of the recordings it makes.
void common_fields(automation::AutomationSession& s, const std::string& out,
                   narrate::NarrationSettings narration) {
    s.out_folder = out;
    s.read_command = intent::read_command;
    s.set_exit_status = [](int status) { vmain::EXIT_CODE.store(status); };
    // SIGINT and SIGTERM (counted by the handlers main installed for driven
    // runs) end the run in its next frame, which the signal asks for.
    s.stop_requested = []() -> std::optional<std::string> {
        if (stop_signals::received() == 0) return std::nullopt;
        return stop_signals::name(stop_signals::first());
    };
    stop_signals::on_signal([] { window::request_repaint(); });
    s.narration = std::make_shared<const narrate::NarrationSettings>(std::move(narration));
}

automation::AutomationSession control_session(const std::string& out, Gui& gui) {
    auto [tx, rx] = threads::channel<automation::ControlMessage>();
    automation::AutomationSession s{};
    s.source = std::move(rx);
    std::function<void()> repaint = gui.port->repaint;
    // Without the reader the run simply never receives a line.
    auto reader = threads::spawn(
        [tx = std::move(tx), repaint]() mutable {
            automation::read_control_lines(std::cin, std::move(tx), repaint);
        },
        threads::SpawnOptions{std::string("control-input"), std::nullopt});
    if (reader.ok()) reader.value().detach();
    s.scripted = false;
    narrate::NarrationSettings narration = narrate::not_configured();
    narration.cache = (std::filesystem::path(out) / "tts-cache").string();
    common_fields(s, out, std::move(narration));
    return s;
}

automation::AutomationSession script_session(const vmain::RunMode::Script& run) {
    const vmain::Script& script = run.script;
    std::deque<step::Step> steps(script.steps.begin(), script.steps.end());
    automation::AutomationSession s{};
    if (script.record) {
        const vmain::RecordSettings& r = *script.record;
        steps.push_front(step::make(step::kind::RecordStart{r.file, r.fps}));
        steps.push_back(step::make(step::kind::RecordStop{}));
        s.default_fps = r.fps;
        s.default_hold = r.hold;
        s.draw_pointer = r.pointer;
        s.keep_frames = r.frames;
    }
    s.source = std::move(steps);
    s.scripted = true;
    s.confined = run.from_file;
    if (script.record && run.record_named_by_user) s.user_record_file = script.record->file;
    common_fields(s, run.out, script.narration);
    return s;
}

// The CPU time of every thread of the process so far, in whole milliseconds.
std::string cpu_milliseconds() {
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return "?";
    return std::to_string(static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}

}  // namespace

void name_capability_for_crashes(const AppState& state, std::string& named) {
    const OpenCapability* cap = open_capability_of(state);
    std::string now = cap ? std::string(cap->model.id) + "/" + cap->key : std::string();
    if (now == named) return;
    crash_signals::set_capability(now);
    named = std::move(now);
}

bool initial_dark(const std::optional<std::string>& theme) {
    if (theme == "dark") return true;
    if (theme == "light") return false;
    return desktop_theme::prefers_dark().value_or(false);
}

std::shared_ptr<automation::AutomationSession> driven_run(const vmain::RunOptions& opts, Gui& gui) {
    if (const auto* c = std::get_if<vmain::RunMode::Control>(&opts.run.mode))
        return std::make_shared<automation::AutomationSession>(control_session(c->out, gui));
    if (const auto* s = std::get_if<vmain::RunMode::Script>(&opts.run.mode)) {
        // A window closed before the script has ended ends the program with 1.
        vmain::EXIT_CODE.store(1);
        return std::make_shared<automation::AutomationSession>(script_session(*s));
    }
    return nullptr;
}

std::shared_ptr<AppState> initial_state(vmain::RunOptions opts, std::uint8_t renderer, Gui& gui,
                                        std::shared_future<void> first_frame) {
    auto state = std::make_shared<AppState>();
    state->automated = !std::holds_alternative<vmain::RunMode::Interactive>(opts.run.mode);
    state->pending_enlarge = opts.enlarge;
    state->focus_ask = !state->automated;
    state->dark = initial_dark(opts.theme);
    state->renderer = renderer;

    // The search index is built on a thread of its own, so that the first
    // search or question does not wait for it; the window gets a frame when
    // it is ready. The thread waits for the window's first frame (at most
    // kWarmUpWait), so that building the index does not hold the window back
    // on a machine with few cores; a search or question asked before it is
    // built builds it itself. A warm-up that cannot start is skipped: the
    // search box starts it again when it is first used.
    (void)search::start_warm_up(
        &app::log, [] { window::request_repaint(); },
        [first_frame] {
            if (first_frame.valid()) (void)first_frame.wait_for(kWarmUpWait);
        });

    state->now = gui.port->now();
    Effects effects;
    open_at_start(*state, effects, opts.open, opts.ask);
    carry_out(*state, effects, gui);
    return state;
}

window::Application create_app(vmain::RunOptions opts, std::uint8_t renderer, Gui& gui) {
    set_log_sink([](std::string_view line) { event_log::log_line(line); });
    ImGui::SetCurrentContext(gui.imgui);
    // The built font atlas is kept in the data folder: a later start reads it
    // back instead of rasterising every glyph again.
    install_fonts(gui.imgui, data_folder::usable() ? data_folder::path() / "fonts.cache"
                                                   : std::filesystem::path());
    if (opts.scale) gui.port->set_zoom(*opts.scale);
    const bool dark = initial_dark(opts.theme);
    apply_theme(gui, dark);
    const bool driven = !std::holds_alternative<vmain::RunMode::Interactive>(opts.run.mode);
    if (driven) set_automation_style(gui);
    log("window open (renderer " + std::string(vmain::renderer_short_name(renderer)) + ")");

    const char* crash = std::getenv("VELNOR_CRASH_TEST");
    const std::string_view crash_test = crash ? crash : "";
    if (crash_test == "panic") panic::raise("crash test (VELNOR_CRASH_TEST=panic)");

    // Ready once the first frame is drawn, or once the window goes without
    // drawing one (the promise is dropped with the application).
    auto drawn = std::make_shared<std::promise<void>>();
    auto shell = std::make_shared<Shell>();
    shell->run = driven_run(opts, gui);
    std::shared_ptr<AppState> state =
        initial_state(std::move(opts), renderer, gui, drawn->get_future().share());
    auto named = std::make_shared<std::string>();
    name_capability_for_crashes(*state, *named);
    // A fault outside the panic path, once the capability asked for is open:
    // the fatal-signal handler writes its crash log and the process ends by
    // the signal.
    if (crash_test == "segv" || crash_test == "native") std::raise(SIGSEGV);
    window::Application app;
    app.raw_input = [state](window::RawInput& input) { raw_input_hook(*state, input); };
    app.update = [state, shell, named](Gui& g) {
        update(*state, *shell, g);
        name_capability_for_crashes(*state, *named);
    };
    // Start-up is measured by the CPU time the first frame took.
    app.first_frame_drawn = [drawn] {
        log("first frame drawn after " + cpu_milliseconds() + " ms of CPU time");
        drawn->set_value();
    };
    return app;
}

}  // namespace app
