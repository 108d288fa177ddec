#include "app/app_create.h"

#include <cstdlib>
#include <filesystem>

#include "app/app_steps.h"
#include "app/app_update.h"
#include "base/utf8.h"
#include "base/panic.h"
#include "bridge/search.h"
#include "platform/desktop_theme.h"
#include "platform/event_log.h"
#include "state/app_actions.h"
#include "state/app_workers.h"
#include "ui/app_fonts.h"
#include "ui/app_screens.h"

namespace app {

namespace {

// The steps of a sentence or screenshot run as actions.
action::Action step_action(const vmain::Action& step) {
    if (const auto* d = std::get_if<vmain::DoStep>(&step))
        return action::make(action::kind::Do{d->sentence, d->run});
    const auto& s = std::get<vmain::ScreenshotStep>(step);
    return action::make(action::kind::Screenshot{s.file, std::nullopt});
}

automation::AutomationSession control_session(const std::string& out, Gui& gui) {
    auto [tx, rx] = threads::channel<std::string>();
    automation::AutomationSession s{std::move(rx)};
    std::function<void()> repaint = gui.port->repaint;
    // Without the reader the run simply never receives a line.
    auto reader = threads::spawn(
        [tx = std::move(tx), repaint]() mutable { read_control_lines(std::move(tx), repaint); },
        threads::SpawnOptions{std::string("control-input"), std::nullopt});
    if (reader.ok()) reader.value().detach();
    s.scripted = false;
    s.out_folder = out;
    s.tts_cache = (std::filesystem::path(out) / "tts-cache").string();
    return s;
}

automation::AutomationSession script_session(const vmain::Script& script, const std::string& out) {
    std::deque<action::Action> steps;
    for (const vmain::Action& step : script.steps) steps.push_back(step_action(step));
    automation::AutomationSession s{std::move(steps)};
    auto& queue = std::get<std::deque<action::Action>>(s.source);
    if (script.record) {
        const vmain::RecordSettings& r = *script.record;
        queue.push_front(action::make(action::kind::RecordStart{r.file, r.fps}));
        queue.push_back(action::make(action::kind::RecordStop{}));
        s.fps = r.fps;
        s.hold = r.hold;
        s.pointer = r.pointer;
        s.frames = r.frames;
    }
    s.scripted = true;
    s.out_folder = out;
    s.tts_cache = script.narration.cache;
    return s;
}

}  // namespace

bool initial_dark(const std::optional<std::string>& theme) {
    if (theme == "dark") return true;
    if (theme == "light") return false;
    return desktop_theme::prefers_dark().value_or(false);
}

std::shared_ptr<AppState> initial_state(vmain::RunOptions opts, std::uint8_t renderer, Gui& gui) {
    auto state = std::make_shared<AppState>();
    if (auto* c = std::get_if<vmain::RunMode::Control>(&opts.run.mode)) {
        state->automation = control_session(c->out, gui);
        state->automated = true;
    } else if (auto* s = std::get_if<vmain::RunMode::Script>(&opts.run.mode)) {
        // A window closed before the script has ended ends the program with 1.
        vmain::EXIT_CODE.store(1);
        state->automation = script_session(s->script, s->out);
        state->automated = true;
    }
    state->pending_enlarge = opts.enlarge;
    state->focus_ask = !state->automated;
    state->dark = initial_dark(opts.theme);
    state->renderer = renderer;

    // The search index is built on a thread of its own, so that the first
    // search or question does not wait for it; the window gets a frame when
    // it is ready. A warm-up that cannot start is skipped: the search box
    // starts it again when it is first used.
    (void)search::start_warm_up(&app::log, [] { window::request_repaint(); });

    open_at_start(*state, gui, opts.open, opts.ask);
    return state;
}

window::Application create_app(vmain::RunOptions opts, std::uint8_t renderer, Gui& gui) {
    set_log_sink([](std::string_view line) { event_log::log_line(line); });
    ImGui::SetCurrentContext(gui.imgui);
    install_fonts(gui.imgui);
    if (opts.scale) gui.port->set_zoom(*opts.scale);
    const bool dark = initial_dark(opts.theme);
    apply_theme(gui, dark);
    const bool driven = !std::holds_alternative<vmain::RunMode::Interactive>(opts.run.mode);
    if (driven) set_automation_style(gui);
    log("window open (renderer " + std::string(vmain::renderer_short_name(renderer)) + ")");

    const char* crash = std::getenv("VELNOR_CRASH_TEST");
    if (crash && std::string_view(crash) == "panic")
        panic::raise("crash test (VELNOR_CRASH_TEST=panic)");

    std::shared_ptr<AppState> state = initial_state(std::move(opts), renderer, gui);
    window::Application app;
    app.raw_input = [state](window::RawInput& input) { raw_input_hook(*state, input); };
    app.update = [state](Gui& g) { update(*state, g); };
    return app;
}

}  // namespace app
