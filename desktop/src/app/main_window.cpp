// The window start: the order in which renderers are tried, the renderer
// record that moves some of them to the end, the window settings, and the
// attempts themselves.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/app_create.h"
#include "app/main.h"
#include "base/utf8.h"
#include "bridge/data.h"
#include "bridge/search.h"
#include "platform/data_folder.h"
#include "platform/event_log.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/renderer_names.h"
#include "platform/version.h"
#include "platform/window.h"
#include "resources_embedded.h"
#include "state/app_workers.h"

namespace vmain {

namespace {

// The renderers tried when none is asked for, in this order.
constexpr std::uint8_t kUsual[] = {static_cast<std::uint8_t>(window::Api::Vulkan),
                                   static_cast<std::uint8_t>(window::Api::OpenGlEs),
                                   static_cast<std::uint8_t>(window::Api::OpenGl)};

// Walks from one sequence to the next: a two-byte character moves i by 2, and a length of 0 marks
// a byte where no valid sequence starts. Empty text passes.
bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8::valid_length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// The record's text; empty when it is missing, unreadable, not UTF-8, not a
// regular file or larger than a record written by hand can be.
std::string read_record() {
    constexpr std::uint64_t kMaxRecord = 65536;
    auto text = files::read_regular(renderer_record_path(), kMaxRecord);
    if (!text.ok()) return {};
    // An empty record avoids nothing in renderer_trial_list, so a damaged one leaves the usual
    // order in place and does not stop the window from opening.
    return valid_utf8(text.value()) ? std::move(text).value() : std::string();
}

// A computation, a question or the search warm-up still running when the
// window closes would go on reading the engine's shared data while the
// process takes it down at exit. They get a moment to end; when one is
// still running after it, the process ends here, without the teardown.
void end_after_workers() {
    // One limit covers both waits. If the workers take 2 seconds, the warm-up gets the remaining
    // 3.
    const auto limit = std::chrono::seconds(5);
    const auto start = std::chrono::steady_clock::now();
    if (app::wait_for_workers(limit)) {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        // The max keeps the remainder from going negative when the first wait used up the whole
        // limit. A return here means both have ended and the normal exit can follow.
        if (search::wait_for_warm_up(std::max(std::chrono::milliseconds(0), limit - spent))) return;
    }
    event_log::log_line("a computation was still running when the window closed");
    // _Exit runs no destructors or exit handlers and need not flush the C streams, so they are
    // flushed by hand first.
    std::fflush(nullptr);
    // The status is taken from the shared EXIT_CODE because control does not go back to the caller
    // from here.
    std::_Exit(EXIT_CODE.load());
}

}  // namespace

// Gives a note when at least one side is below its minimum; a side equal to it is fine. With a
// minimum of 640x480, a request for 300x900 is said to open at 640x900, since each side is raised
// on its own.
std::optional<std::string> smallest_window_note(float width, float height, float min_width,
                                                float min_height) {
    if (!(width < min_width || height < min_height)) return std::nullopt;
    const auto number = [](float v) {
        char buf[32];
        // %g writes a whole size without decimals, 640 and not 640.000000.
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return std::string(buf);
    };
    const std::string smallest = number(min_width) + "x" + number(min_height);
    const std::string opens =
        number(std::max(width, min_width)) + "x" + number(std::max(height, min_height));
    return "the smallest window is " + smallest + ": a window of " + number(width) + "x" +
           number(height) + " opens at " + opens;
}

// Collects the names of each "avoid=" line, in order. Several such lines add up, repeats are kept,
// and names that parse does not know are dropped, so the result is a list to search in, not a set.
std::vector<std::uint8_t> read_avoid_list(std::string_view record) {
    std::vector<std::uint8_t> out;
    while (!record.empty()) {
        std::size_t nl = record.find('\n');
        std::string_view line = record.substr(0, nl);
        // The view moves past the newline before the line is examined, so the continue below
        // cannot loop on the same line. The line stays valid because only the view changes, not
        // the text under it.
        record = nl == std::string_view::npos ? std::string_view() : record.substr(nl + 1);
        // Accepts records saved with CRLF line ends; otherwise the last name on a line would carry
        // the '\r' into parse.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.substr(0, 6) != "avoid=") continue;
        std::string_view rest = line.substr(6);
        while (true) {
            // Without a comma, find gives npos and substr takes all that is left, which is the
            // last name. Spaces around a name are passed on to parse as they are.
            std::size_t comma = rest.find(',');
            if (auto r = renderer_names::parse(rest.substr(0, comma)))
                out.push_back(static_cast<std::uint8_t>(*r));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return out;
}

std::filesystem::path renderer_record_path() { return data_folder::path() / "renderer.txt"; }

// The order is the requested renderer, then the usual ones not avoided, then the avoided ones. If
// the record avoids Vulkan and nothing is requested, the list is OpenGlEs, OpenGl, Vulkan; a
// request for Vulkan puts it first again. reset_record may be null.
std::vector<std::uint8_t> renderer_trial_list(std::optional<std::uint8_t> requested,
                                              std::string_view record, bool* reset_record) {
    std::vector<std::uint8_t> avoid = read_avoid_list(record);
    auto avoided = [&](std::uint8_t r) {
        return std::find(avoid.begin(), avoid.end(), r) != avoid.end();
    };
    std::vector<std::uint8_t> preferred;
    for (std::uint8_t r : kUsual)
        if (!avoided(r)) preferred.push_back(r);
    // Avoiding all the usual renderers gives no preference among them, so the caller is told to
    // reset the record and the full usual order is used.
    if (reset_record) *reset_record = preferred.empty();
    if (preferred.empty()) preferred.assign(std::begin(kUsual), std::end(kUsual));

    std::vector<std::uint8_t> trial;
    // The first place a renderer gets is the one it keeps, so the passes below can overlap without
    // a second attempt on the same one.
    auto add = [&](std::uint8_t r) {
        if (std::find(trial.begin(), trial.end(), r) == trial.end()) trial.push_back(r);
    };
    if (requested) add(*requested);
    for (std::uint8_t r : preferred) add(r);
    // Adds back what the record avoids: it delays a renderer but does not rule it out.
    for (std::uint8_t r : kUsual) add(r);
    return trial;
}

std::optional<window::Rgba> window_icon() {
    std::string_view bytes = resources::embedded("icon.png");
    return png::decode_rgba(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

vn::Result<vn::Unit, std::string> run_window(const RunOptions& opts) {
    std::optional<std::string> name = opts.renderer;
    // The environment variable counts only when the options name no renderer. Bytes that are not
    // UTF-8 are treated as if it were unset.
    if (!name) {
        const char* env = std::getenv("VELNOR_RENDERER");
        if (env && valid_utf8(env)) name = std::string(env);
    }
    std::optional<std::uint8_t> requested;
    // A name that parse does not know leaves the request empty, and the usual order applies.
    if (name)
        if (auto r = renderer_names::parse(*name)) requested = static_cast<std::uint8_t>(*r);

    bool reset = false;
    std::vector<std::uint8_t> trial = renderer_trial_list(requested, read_record(), &reset);
    if (reset) {
        (void)files::write_whole(renderer_record_path(), "avoid=\n");  // a failed write is ignored
    }
    std::string names;
    for (std::uint8_t r : trial)
        names += (names.empty() ? "" : ", ") + std::string(renderer_short_name(r));
    event_log::log_start_line("start " + data::display_name() + " " + std::string(version::kText) +
                              "; renderers to try: " + names);

    window::Settings settings;
    settings.title = data::display_name();
    settings.app_name = data::display_name();
    settings.app_id = app_id();
    if (opts.size) {
        settings.width = opts.size->first;
        settings.height = opts.size->second;
        // Only reports the difference; the settings keep the size that was asked for.
        if (auto note = smallest_window_note(settings.width, settings.height, settings.min_width,
                                             settings.min_height)) {
            event_log::log_line(*note);
            std::cerr << *note << "\n";
        }
    }
    settings.icon = window_icon();

    // Replaced by the text of each failed start, so the caller gets the reason of the last one
    // tried.
    std::string last_error = "no renderer could start";
    for (std::uint8_t r : trial) {
        // Has to come before window::run, so that a crash report made during the attempt names
        // this renderer.
        set_current_renderer(r);
        // The trial list holds only numbers of the table.
        const renderer_names::Row* row = renderer_names::row_of(r);
        settings.api = row ? row->api : window::Api::OpenGl;
        // opts is captured by reference and must live until run returns, while r is copied for
        // this attempt.
        auto ran = window::run(
            settings, [&opts, r](window::Gui& gui) { return app::create_app(opts, r, gui); });
        if (ran.ok()) {
            // Logged before the wait below, which may end the process without returning.
            event_log::log_line("closed normally (renderer " + std::string(renderer_short_name(r)) +
                                ")");
            end_after_workers();
            return vn::Unit{};
        }
        const window::Error& e = ran.error();
        switch (e.failure) {
        case window::Failure::NotStarted:
            event_log::log_line("renderer " + std::string(renderer_short_name(r)) +
                                " did not start: " + e.text);
            last_error = e.text;
            // Goes on with the for loop, not the switch, and so to the next renderer.
            continue;
        case window::Failure::Stopped:
            // The application ran on this renderer: another start would run it twice.
            event_log::log_line("renderer " + std::string(renderer_short_name(r)) +
                                " failed: " + e.text);
            return vn::Err{e.text};
        }
    }
    return vn::Err{last_error};
}

}  // namespace vmain
