// Command-line reading and the decisions of the program's entry.
//
// Sections:
//   [SECTION] Reading options and values
//   [SECTION] Names and texts
//   [SECTION] Warnings about the command line
//   [SECTION] Subsystems this build does not carry
//   [SECTION] Run options: sentence, screenshot and script runs
//   [SECTION] Headless re-run under xvfb-run
//   [SECTION] The entry
#include "app/main.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>

#include "app/main_plan.h"
#include "app/selftest.h"
#include "base/text.h"
#include "bridge/data.h"
#include "capability/engine.h"
#include "course/course.h"
#include "platform/crash_signals.h"
#include "platform/event_log.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/renderer_names.h"
#include "platform/stop_signals.h"
#include "platform/svg.h"
#include "platform/version.h"
#include "record/video_name.h"
#include "state/app_targets.h"

namespace vmain {

std::atomic<int> EXIT_CODE{0};

namespace {

constexpr std::string_view kModelId = data::kCatalogModelId;
constexpr std::uint32_t kDefaultFps = 30;

// ---------------------------------------------------------------------------
// [SECTION] Reading options and values
// ---------------------------------------------------------------------------

// The whole text as a decimal float in the usual syntax: digits with an
// optional fraction and exponent; no words such as "inf".
std::optional<float> read_decimal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t exp_digits = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++exp_digits;
        if (exp_digits == 0) return std::nullopt;
        i = j;
    }
    if (i != s.size()) return std::nullopt;
    // from_chars takes no leading '+'.
    std::string_view body = s;
    if (!body.empty() && body.front() == '+') body.remove_prefix(1);
    float v = 0;
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    if (p != body.data() + body.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves v unchanged on range errors; give the IEEE result.
        bool neg = s.front() == '-';
        bool tiny = false;
        std::size_t e = body.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-') tiny = true;
        v = tiny ? 0.0f : std::numeric_limits<float>::infinity();
        if (neg) v = -v;
    }
    return v;
}

// An optional "+" and then decimal digits only, without overflow.
template <class U>
std::optional<U> read_unsigned(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    U v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

bool has_flag(const Args& args, std::string_view flag) {
    for (const auto& a : args)
        if (a == flag) return true;
    return false;
}

std::optional<std::string> option_value(const Args& args, std::string_view option) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == option) {
            if (i + 1 < args.size()) return args[i + 1];
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::vector<std::string> only_values(const Args& args) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--only") out.push_back(args[i + 1]);
    return out;
}

Args args_without_headless(const Args& args) {
    Args out;
    for (const auto& a : args)
        if (a != "--headless") out.push_back(a);
    return out;
}

std::optional<std::pair<float, float>> parse_size(std::string_view text) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto w = read_decimal(text::trim(text.substr(0, x)));
    auto h = read_decimal(text::trim(text.substr(x + 1)));
    if (!w || !h) return std::nullopt;
    // A window cannot be zero, negative or endless in size.
    auto usable = [](float v) { return std::isfinite(v) && v > 0; };
    if (!usable(*w) || !usable(*h)) return std::nullopt;
    return std::pair{*w, *h};
}

std::optional<float> parse_scale(std::string_view text) {
    auto v = read_decimal(text);
    if (!v || !(*v >= 0.5f && *v <= 4.0f)) return std::nullopt;
    return v;
}

std::optional<std::uint64_t> parse_enlarge(std::string_view text) {
    return read_unsigned<std::uint64_t>(text);
}

std::optional<std::uint32_t> parse_fps(std::string_view text) {
    auto v = read_unsigned<std::uint32_t>(text);
    if (!v || *v < 1 || *v > 120) return std::nullopt;
    return v;
}

// ---------------------------------------------------------------------------
// [SECTION] Names and texts
// ---------------------------------------------------------------------------

std::string app_id() {
    std::string id(kModelId);
    for (char& c : id)
        if (c == '_') c = '-';
    return "velnor-" + id;
}

std::string version_line() {
    return data::display_name() + " " + std::string(version::kText) + " (model " +
           std::string(kModelId) + ")\n";
}

std::string usage_text() {
    const std::string id = app_id();
    std::string renderers;
    for (const renderer_names::Row& r : renderer_names::rows()) {
        if (!renderers.empty()) renderers += '|';
        renderers += r.short_name;
    }
    const std::string pad = "       " + id;
    std::string u;
    u += "usage: " + id +
         " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] [--size WxH] "
         "[--renderer " +
         renderers + "] [--scale 0.5..4] [--screenshot file.png [--enlarge N]]\n";
    u += pad +
         " --script tour.json [--out <folder>] [--headless] [--record video.mp4 [--fps N] "
         "[--frames]]\n";
    u += pad +
         " --do \"open the logistic map and set r to 3.2\" [--plan] [--open <model>/<capability>] "
         "[--headless]\n";
    u += pad + " --control [--out <folder>] [--headless]\n";
    u += pad + " --course course.json --out <folder> [--headless] [--only <lesson id>]\n";
    u += pad + " --selftest | --version\n";
    return u;
}

// ---------------------------------------------------------------------------
// [SECTION] Warnings about the command line
// ---------------------------------------------------------------------------

namespace {

// Every option the program reads, and whether a value follows it.
struct OptionRow {
    std::string_view name;
    bool valued;
};
constexpr OptionRow kOptions[] = {
    {"-V", false},         {"--version", false},   {"-h", false},        {"--help", false},
    {"--selftest", false}, {"--course", true},     {"--out", true},      {"--only", true},
    {"--headless", false}, {"--script", true},     {"--control", false}, {"--do", true},
    {"--plan", false},     {"--screenshot", true}, {"--record", true},   {"--fps", true},
    {"--frames", false},   {"--size", true},       {"--scale", true},    {"--theme", true},
    {"--renderer", true},  {"--open", true},       {"--ask", true},      {"--enlarge", true},
};

const OptionRow* option_row(std::string_view arg) {
    for (const OptionRow& r : kOptions)
        if (r.name == arg) return &r;
    return nullptr;
}

// The renderers' short names as a sentence lists them: "dx12, vulkan, gl or
// opengl".
std::string renderer_list() {
    const auto rows = renderer_names::rows();
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += i + 1 == rows.size() ? " or " : ", ";
        out += rows[i].short_name;
    }
    return out;
}

// What is wrong with an option's value, when something is; with what the
// run does instead.
std::optional<std::string> value_problem(std::string_view option, const std::string& v) {
    if (option == "--size" && !parse_size(v))
        return "not a window size (write WIDTHxHEIGHT, e.g. 1320x860); it is not used";
    if (option == "--scale" && !parse_scale(v))
        return "the scale is a number from 0.5 to 4; it is not used";
    if (option == "--fps" && !parse_fps(v))
        return "frames a second are a whole number from 1 to 120; 30 is used";
    if (option == "--enlarge" && !parse_enlarge(v))
        return "a figure is named by its place counted from 0 (0 is the first figure); it is "
               "not used";
    if (option == "--theme" && v != "dark" && v != "light")
        return "use dark or light; the desktop's theme is used";
    if (option == "--renderer" && !renderer_names::parse(v))
        return "not a renderer (" + renderer_list() + "); the usual order is used";
    return std::nullopt;
}

}  // namespace

std::vector<std::string> command_line_warnings(const Args& args) {
    std::vector<std::string> out;
    std::vector<std::string_view> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const OptionRow* row = option_row(a);
        if (row == nullptr) {
            out.push_back(a + ": not an option of this program; it is ignored");
            continue;
        }
        if (!row->valued) continue;
        if (i + 1 >= args.size()) {
            out.push_back(a + " needs a value after it; it is ignored");
            continue;
        }
        const std::string& v = args[++i];
        const bool again = std::find(seen.begin(), seen.end(), row->name) != seen.end();
        if (again && row->name != "--only") {
            out.push_back(a + " " + v + ": " + a + " was given before; the first value is used");
            continue;
        }
        seen.push_back(row->name);
        if (auto problem = value_problem(row->name, v))
            out.push_back(a + " " + v + ": " + *problem);
    }
    return out;
}

namespace {

void print_warnings(const Args& args) {
    for (const std::string& w : command_line_warnings(args)) std::cerr << w << "\n";
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Runs that cannot start
// ---------------------------------------------------------------------------

namespace {

// The status of a run that cannot start (its script, narration or display).
constexpr int kCannotRun = 2;

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Run options: sentence, screenshot and script runs
// ---------------------------------------------------------------------------

RecordSettings record_settings_from_args(const Args& args, std::string file) {
    RecordSettings r;
    r.file = std::move(file);
    auto fps = option_value(args, "--fps");
    r.fps = fps ? parse_fps(*fps).value_or(kDefaultFps) : kDefaultFps;
    r.hold = 1.2f;
    r.pointer = true;
    r.frames = has_flag(args, "--frames");
    return r;
}

std::optional<RecordSettings> merge_record_settings(const std::optional<RecordSettings>& script,
                                                    const Args& args) {
    auto file = option_value(args, "--record");
    if (!file) return script;
    if (!script) return record_settings_from_args(args, *file);
    RecordSettings cmd = record_settings_from_args(args, *file);
    RecordSettings r = *script;
    r.file = cmd.file;
    if (has_flag(args, "--fps")) r.fps = cmd.fps;
    r.frames = script->frames || cmd.frames;
    return r;
}

void apply_script_settings(Script& script, const Args& args, RunOptions& opts) {
    script.record = merge_record_settings(script.record, args);
    auto size = option_value(args, "--size");
    opts.size = size ? parse_size(*size) : std::nullopt;
    if (!opts.size) opts.size = script.size;
    auto scale = option_value(args, "--scale");
    opts.scale = scale ? parse_scale(*scale) : std::nullopt;
    if (!opts.scale) opts.scale = script.scale;
    opts.theme = option_value(args, "--theme");
    if (!opts.theme) opts.theme = script.theme;
    opts.renderer = option_value(args, "--renderer");
    if (!opts.renderer) opts.renderer = script.renderer;
}

RunOptions script_run_options(Script script, NarrationSettings narration, const Args& args,
                              const std::string& out) {
    script.narration = std::move(narration);
    if (!script.narration.cache)
        script.narration.cache = (std::filesystem::path(out) / "tts-cache").string();
    RunOptions opts;
    apply_script_settings(script, args, opts);
    opts.run = RunMode{RunMode::Script{std::move(script), out, false}};
    return opts;
}

RunMode screenshot_run(std::string file, std::string out) {
    Script s;
    s.steps.push_back(step::make(step::kind::Screenshot{std::move(file), std::nullopt}));
    s.narration = narrate::not_configured();
    return RunMode{RunMode::Script{std::move(s), std::move(out)}};
}

namespace {

// The script run: read and accept the script, its narration settings and the
// command line's overrides. Errors are printed here; the error is the status.
vn::Result<RunOptions, int> script_run(const std::string& path, const Args& args,
                                       const std::string& out) {
    auto text = files::read_whole(path);
    if (!text.ok()) {
        std::cerr << "could not read the script " << path << ": " << text.error().reason << "\n";
        return vn::Err{kCannotRun};
    }
    auto loaded = automation::load_script(text.value());
    if (!loaded.ok()) {
        std::cerr << path << ": " << loaded.error() << "\n";
        return vn::Err{kCannotRun};
    }
    Script script = std::move(loaded).value();
    auto narration = narrate::read_narration_settings(script.narration_raw,
                                                      std::filesystem::path(path).parent_path());
    if (!narration.ok()) {
        std::cerr << path << ": narration: " << narration.error() << "\n";
        return vn::Err{kCannotRun};
    }
    RunOptions opts =
        script_run_options(std::move(script), std::move(narration).value(), args, out);
    auto& run = std::get<RunMode::Script>(opts.run.mode);
    run.from_file = true;
    run.record_named_by_user = option_value(args, "--record").has_value();
    return opts;
}

}  // namespace

vn::Result<RunOptions, int> run_options_from_args(const Args& args) {
    auto script = option_value(args, "--script");
    bool control = has_flag(args, "--control");
    auto screenshot = option_value(args, "--screenshot");
    auto sentence = option_value(args, "--do");
    bool plan = has_flag(args, "--plan");
    auto record_file = option_value(args, "--record");
    std::string out = option_value(args, "--out").value_or(".");

    // A recording that could only fail is refused before the window opens.
    const bool records = record_file && (script || (!control && sentence && !plan));
    if (records) {
        auto named = video_name::check(*record_file);
        if (!named.ok()) {
            std::cerr << "--record " << *record_file << ": " << named.error() << "\n";
            return vn::Err{kCannotRun};
        }
    }

    RunOptions opts;
    if (script) {
        VN_TRY(opts, script_run(*script, args, out));
    } else {
        auto size = option_value(args, "--size");
        if (size) opts.size = parse_size(*size);
        auto scale = option_value(args, "--scale");
        if (scale) opts.scale = parse_scale(*scale);
        opts.theme = option_value(args, "--theme");
        opts.renderer = option_value(args, "--renderer");
        if (control) {
            opts.run = RunMode{RunMode::Control{out}};
        } else if (sentence) {
            Script s;
            s.steps.push_back(step::make(step::kind::Do{*sentence, !plan}));
            if (screenshot && !plan)
                s.steps.push_back(step::make(step::kind::Screenshot{*screenshot, std::nullopt}));
            if (record_file && !plan) s.record = record_settings_from_args(args, *record_file);
            s.narration = narrate::not_configured();
            opts.run = RunMode{RunMode::Script{std::move(s), out}};
        } else if (screenshot) {
            opts.run = screenshot_run(*screenshot, out);
        } else {
            opts.run = RunMode{RunMode::Interactive{}};
        }
    }
    opts.open = option_value(args, "--open");
    // A driven run that cannot open what it was told to open ends here, so
    // that its script never runs on the wrong page; a window a person uses
    // says so in a notice instead.
    if (opts.open && !std::holds_alternative<RunMode::Interactive>(opts.run.mode)) {
        if (auto problem = app::open_option_problem(*opts.open)) {
            const std::string line = "--open " + *opts.open + ": " + *problem;
            event_log::log_line(line);
            std::cerr << line << "\n";
            return vn::Err{kCannotRun};
        }
    }
    opts.ask = option_value(args, "--ask");
    auto enlarge = option_value(args, "--enlarge");
    if (enlarge) opts.enlarge = parse_enlarge(*enlarge);
    return opts;
}

// ---------------------------------------------------------------------------
// [SECTION] Headless re-run under xvfb-run
// ---------------------------------------------------------------------------

namespace {

std::string running_program() {
    std::string buf(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return "velnor";
    buf.resize(static_cast<std::size_t>(n));
    return buf;
}

}  // namespace

bool wait_for_group(pid_t group, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + limit;
    bool killed = false;
    for (;;) {
        int status = 0;
        const pid_t reaped = ::waitpid(-group, &status, WNOHANG);
        if (reaped > 0 || (reaped < 0 && errno == EINTR)) continue;
        // None left to reap: the group is gone once no process of it is
        // left anywhere (one that is not this process's child ends on its own).
        if (reaped < 0 && ::kill(-group, 0) != 0 && errno == ESRCH) return true;
        if (Clock::now() >= deadline) {
            if (killed) return false;
            ::kill(-group, SIGKILL);
            killed = true;
            deadline = Clock::now() + std::chrono::seconds(1);
        }
        ::usleep(5000);
    }
}

std::optional<int> rerun_under_xvfb(const Args& args) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return std::nullopt;
    const std::string program = running_program();
    std::vector<std::string> xvfb_args = {"-a", "-s", "-screen 0 3840x2160x24 -nolisten tcp",
                                          program};
    for (auto& a : args_without_headless(args)) xvfb_args.push_back(std::move(a));
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // xvfb-run, its display and the run start a session of their own, so
    // that a terminal's Ctrl+C (or a signal to this process's group) reaches
    // this process alone: the display must live on while the run ends. The
    // run may still read this process's terminal, which is none of its own.
    // SIGINT and SIGTERM that come here are passed on to the run itself, once
    // it has its handlers, and it ends as it would on its own display.
    // xvfb-run cleans up after the run (its display, its files) only when the
    // run ends: it is not killed with this process, but the run is tied to
    // this process through a lifeline and ends when it does.
    (void)process::hand_down_lifeline();
    // xvfb-run only asks its X server to end as it ends itself: the server,
    // left without its parent, comes to this process, which waits for it.
    (void)::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // The child shares standard input, output and error; no shell is involved.
    auto child =
        process::start("xvfb-run", xvfb_args, {}, process::Group::Session, process::Life::Free);
    if (!child.ok()) {
        std::cerr << "--headless needs xvfb-run (package xvfb) when there is no display: "
                  << child.error() << "\n";
        return kCannotRun;
    }
    // The group of xvfb-run, its X server and the run (led by xvfb-run).
    const pid_t group = child.value().pid();
    using Clock = std::chrono::steady_clock;
    std::uint64_t passed = 0;
    // Since when a signal has waited for a run to take it (waiting).
    bool waiting = false;
    Clock::time_point waiting_since{};
    for (;;) {
        auto ended = child.value().try_wait();
        if (!ended.ok()) return 1;
        if (ended.value()) {
            (void)wait_for_group(group, std::chrono::seconds(5));
            return process::exit_code(*ended.value()).value_or(1);
        }
        if (stop_signals::received() > passed) {
            const int sig = stop_signals::first();
            // A run that has just started counts signals only once its
            // handlers are in: until then the signal waits here, so that the
            // run still writes its last lines.
            bool told = false;
            for (pid_t run : process::children_running(child.value().pid(), program)) {
                if (!process::catches_signal(run, sig)) continue;
                ::kill(run, sig);
                told = true;
            }
            if (!waiting) {
                waiting = true;
                waiting_since = Clock::now();
            }
            if (told) {
                passed = stop_signals::received();
                waiting = false;
            } else if (Clock::now() - waiting_since > std::chrono::seconds(30)) {
                // No run came to take it: the display and xvfb-run go.
                ::kill(-child.value().pid(), SIGTERM);
                passed = stop_signals::received();
                waiting = false;
            }
        }
        ::usleep(50000);
    }
}

// ---------------------------------------------------------------------------
// [SECTION] The entry (the window start is in main_window.cpp)
// ---------------------------------------------------------------------------

int main(const Args& args) {
    // A driven run ends cleanly on SIGINT or SIGTERM, however early they
    // come: its handlers go in first, so that a stopped run still writes its
    // last lines (a second signal ends it at once). A sentence that is only
    // planned opens no window and keeps the default actions. Installed
    // before the window, so that the window's own handlers (which would
    // close it at once) stay out.
    const bool driven = option_value(args, "--script") || has_flag(args, "--control") ||
                        option_value(args, "--screenshot") || option_value(args, "--do");
    if (driven && !(option_value(args, "--do") && has_flag(args, "--plan")))
        stop_signals::install(true);
    engine::start();
    threads::install_terminate_handler();
    // A reader of the reply lines that goes away must not end the program:
    // writes to a closed standard output then fail with EPIPE and are ignored.
    (void)std::signal(SIGPIPE, SIG_IGN);
    if (has_flag(args, "-V") || has_flag(args, "--version")) {
        std::cout << version_line() << std::flush;
        return 0;
    }
    if (has_flag(args, "-h") || has_flag(args, "--help")) {
        std::cout << usage_text() << std::flush;
        return 0;
    }
    if (has_flag(args, "--selftest")) {
        print_warnings(args);
        return selftest::run_selftest();
    }
    if (auto course = option_value(args, "--course")) {
        print_warnings(args);
        return course::run_course(*course, option_value(args, "--out").value_or("course"),
                                  has_flag(args, "--headless"), only_values(args));
    }

    // The run under xvfb-run prints the warnings, once.
    if (driven && has_flag(args, "--headless")) {
        if (auto status = rerun_under_xvfb(args)) return *status;
    }
    // A run started by a headless re-run ends with the program that started
    // it, even one killed outright: nothing is finished or written after it.
    (void)process::watch_lifeline([] {
        event_log::log_line("the program that started this run has ended; the run ends too");
        std::_Exit(1);
    });
    print_warnings(args);
    // A sentence's plan needs no window: it is read and printed here (after
    // the headless re-run, which keeps one way of starting driven runs).
    if (option_value(args, "--do") && has_flag(args, "--plan")) return print_plan(args);
    event_log::install_panic_hook(&crash_report_header);
    // A fatal signal (a fault, an abort) leaves the same kind of report.
    crash_signals::install(crash_program_line());
    // Which binary writes this log, for reading a report's addresses; and a
    // report the last run left is told once.
    event_log::log_line("build " + std::string(version::kText) + ": " + version::build_text());
    if (auto crash = event_log::take_crash_notice()) {
        event_log::log_line(*crash);
        std::cerr << *crash << "\n";
    }
    // The font folders that killed runs left go.
    svg::remove_left_font_folders();

    auto opts = run_options_from_args(args);
    if (!opts.ok()) return opts.error();
    auto shown = run_window(opts.value());
    if (shown.ok()) return EXIT_CODE.load();
    event_log::log_line("the window could not open: " + shown.error());
    std::cerr << "VELNOR could not open its window: " << shown.error() << "\n";
    return 1;
}

}  // namespace vmain
