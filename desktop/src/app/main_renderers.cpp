// The current renderer, its names in the wording of the logs and the About box,
// and the header of crash reports.
#include <string>

#include "app/main.h"
#include "bridge/data.h"
#include "platform/crash_signals.h"
#include "platform/renderer_names.h"
#include "platform/version.h"

namespace vmain {

// ---------------------------------------------------------------------------
// Renderers
// ---------------------------------------------------------------------------

threads::Mutex<std::uint8_t> CURRENT_RENDERER(renderer_names::kNone);

// The second argument is the wording for a number that has no name. It differs from the long
// form's "none", so the two are not interchangeable in a text.
std::string_view renderer_short_name(std::uint8_t number) {
    return renderer_names::short_name(number, "none yet");
}

std::string_view renderer_long_name(std::uint8_t number) {
    return renderer_names::long_name(number, "none");
}

std::uint8_t current_renderer() {
    // The lock can come back without a guard; the reader then gets kNone instead of failing.
    auto g = CURRENT_RENDERER.lock();
    return g ? **g : renderer_names::kNone;
}

// The crash side is told the name on each call, whether or not the lock was obtained. run_window
// calls this before an attempt, so a crash during the start names the renderer being tried.
void set_current_renderer(std::uint8_t number) {
    if (auto g = CURRENT_RENDERER.lock()) **g = number;
    crash_signals::set_renderer(renderer_short_name(number));
}

// ---------------------------------------------------------------------------
// Crash reports
// ---------------------------------------------------------------------------

std::string crash_program_line() {
    return data::display_name() + " " + std::string(version::kText) +
           " (linux x86_64)\nbuild: " + version::build_text();
}

// The renderer is looked up when the header is built, so the header names the one set most
// recently.
std::string crash_report_header() {
    return crash_program_line() + "\n" +
           "renderer: " + std::string(renderer_short_name(current_renderer())) + "\n";
}

}  // namespace vmain
