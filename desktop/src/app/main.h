// The program's entry: reading the command line and deciding what the run is,
// the headless re-run, the run options handed to the window, the renderer
// names, and the header of crash reports (the event log and the crash log are
// platform/event_log.h).
//
// The module is `main`; its namespace is `vmain` because C++ reserves the
// global name `main` for the entry function, and a namespace may not share it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "automation/script_file.h"
#include "base/json.h"
#include "base/result.h"
#include "platform/threads.h"
#include "record/narrate.h"

namespace vmain {

using Args = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Records of driven runs
//
// A script run holds the loaded script (automation/script_file.h); sentence
// and screenshot runs are scripts the shell makes of their steps.
// ---------------------------------------------------------------------------

using RecordSettings = automation::RecordSettings;
using NarrationSettings = narrate::NarrationSettings;
using Script = automation::Script;

// What drives the window.
struct RunMode {
    struct Interactive {};
    struct Control {
        std::string out;  // output folder
    };
    struct Script {
        vmain::Script script;
        std::string out;         // output folder
        bool from_file = false;  // a script file: its output names stay in `out`
        // The recording's file was named on the command line by the user who
        // runs the program: it may lie anywhere, as other command-line names.
        bool record_named_by_user = false;
    };
    std::variant<Interactive, Control, Script> mode;
};

// What a window run needs from the command line (and, for a script run, from
// the script). Copies are deep.
struct RunOptions {
    std::optional<std::uint64_t> enlarge;  // figure to show enlarged
    std::optional<std::string> open;       // "model" or "model/capability"
    std::optional<std::string> theme;      // "dark" or "light"
    std::optional<std::string> ask;        // question to ask at start
    std::optional<std::string> renderer;   // renderer to try first
    RunMode run;
    std::optional<float> scale;                   // within 0.5 through 4
    std::optional<std::pair<float, float>> size;  // inner size in points, width then height
};

// The status a window run ends the process with once the window has closed;
// 0 at start, set by the application and the step runner.
extern std::atomic<int> EXIT_CODE;

// ---------------------------------------------------------------------------
// The entry and the command line
// ---------------------------------------------------------------------------

// The process entry: runs the program for these arguments (after the program
// name) and returns the status the process must end with.
int main(const Args& args);

// True when some argument equals flag exactly.
bool has_flag(const Args& args, std::string_view flag);
// The argument after the first occurrence of option; none when the option is
// absent or is the last argument.
std::optional<std::string> option_value(const Args& args, std::string_view option);
// Every argument that directly follows an "--only", in order.
std::vector<std::string> only_values(const Args& args);
// The arguments without those that equal "--headless".
Args args_without_headless(const Args& args);

// "W x H" split at the first x or X, both sides trimmed and read as decimal
// numbers; none unless both read as finite numbers above zero.
std::optional<std::pair<float, float>> parse_size(std::string_view text);
// The whole text as a decimal number, kept only within 0.5 through 4.
std::optional<float> parse_scale(std::string_view text);
// An optional "+" and decimal digits, without overflow.
std::optional<std::uint64_t> parse_enlarge(std::string_view text);
// A frame rate: an optional "+" and decimal digits, from 1 through 120.
std::optional<std::uint32_t> parse_fps(std::string_view text);

// One line for each argument that is not read (not an option, an option
// without its value, a repeated option) and each value that does not read
// and is dropped (size, scale, fps, enlarge, theme, renderer), saying what
// the run does instead; empty when the command line is clean.
std::vector<std::string> command_line_warnings(const Args& args);

// Recording settings from the command line for this file: the "--fps" value
// when it is a frame rate (else 30), a hold of 1.2 s, the pointer drawn, and
// the frames folder kept when "--frames" is present.
RecordSettings record_settings_from_args(const Args& args, std::string file);
// A script's own recording settings merged with the command line's: with
// "--record" the file comes from the command line, fps too when "--fps" is
// present, hold and pointer from the script, frames when either asks; without
// a script record the command line's; without "--record" the script's.
std::optional<RecordSettings> merge_record_settings(const std::optional<RecordSettings>& script,
                                                    const Args& args);
// Applies the command line to a loaded script: the merged recording into the
// script, and size, scale, theme and renderer (command line first, else the
// script's) into opts. The script keeps its own copies of the last four.
void apply_script_settings(Script& script, const Args& args, RunOptions& opts);
// The run of a loaded script: its narration settings replaced by these (the
// cache folder, when they name none, becomes out/tts-cache), the command line
// applied as apply_script_settings does, and the Script run mode with out.
RunOptions script_run_options(Script script, NarrationSettings narration, const Args& args,
                              const std::string& out);
// The run of a screenshot-only call: one screenshot step into the output
// folder out ("--out", else "."), narration not configured (silent).
RunMode screenshot_run(std::string file, std::string out);

// Everything a window run needs: the run mode chosen from the arguments (the
// script run reads its file here) and the other options. When the run cannot
// go on (its script or narration cannot be used, a "--record" name that no
// recording can have), the message has been printed to standard error and
// the error is the status to end with (2).
vn::Result<RunOptions, int> run_options_from_args(const Args& args);

// With no display (neither DISPLAY nor WAYLAND_DISPLAY present, an empty value
// counts as present) runs this program again under xvfb-run without
// "--headless" and gives the status to end with: the child's, 1 when a signal
// ended it, 2 when xvfb-run could not be started (message on standard error).
// xvfb-run runs in a session of its own, so that a terminal's Ctrl+C reaches
// this process alone; SIGINT and SIGTERM that come meanwhile (the caller has
// installed the stop handlers) are passed on to the program run under
// xvfb-run once it has its own handlers, and it is waited for while it ends.
// With a display it returns none and the run goes on here. The X server
// that xvfb-run started is waited for too (this process takes it over as
// its subreaper): none of the run's processes outlives this program.
std::optional<int> rerun_under_xvfb(const Args& args);
// Reaps the processes of the group that are children of this process, and
// waits until no process of the group is left; past `limit` what is left is
// killed (SIGKILL) and waited for a moment more. Gives whether the group is
// gone.
bool wait_for_group(pid_t group, std::chrono::milliseconds limit);

// Opens the window and runs it until it closes; the error text when it could
// not open. Tries the renderers of renderer_trial_list in order (the one
// asked for by opts or VELNOR_RENDERER first) and logs each attempt; a
// renderer that fails to start is passed over, one that started and failed
// later ends the run with its error (the application is not started twice).
vn::Result<vn::Unit, std::string> run_window(const RunOptions& opts);
// What a window run tells (on standard error and in the log) when the size
// asked for is below the window's least size: "the smallest window is {}: a
// window of {} opens at {}" (sizes as WIDTHxHEIGHT); nothing otherwise.
std::optional<std::string> smallest_window_note(float width, float height, float min_width,
                                                float min_height);
// The renderer numbers named on the record's "avoid=" lines, in order.
std::vector<std::uint8_t> read_avoid_list(std::string_view record);
// The data folder's "renderer.txt".
std::filesystem::path renderer_record_path();
// The renderers to try: the requested one, then vulkan, gl, opengl without
// the avoided ones, then the avoided ones; each once. When the record avoids
// all three usual renderers, *reset_record is set (the record is to be reset
// to an empty avoid line) and the usual order is used.
std::vector<std::uint8_t> renderer_trial_list(std::optional<std::uint8_t> requested,
                                              std::string_view record, bool* reset_record);

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

// "velnor-differential-equations": the program name of the usage text.
std::string app_id();
// "{display name} {version} (model differential_equations)\n".
std::string version_line();
// The six-line usage text.
std::string usage_text();

// ---------------------------------------------------------------------------
// Renderers
// ---------------------------------------------------------------------------

// Renderers are numbered and named by platform/renderer_names (255 for none).

// The short name of a renderer number; "none yet" for 255 (or any other number).
std::string_view renderer_short_name(std::uint8_t number);
// The long name of a renderer number; "none" for 255 (or any other number).
std::string_view renderer_long_name(std::uint8_t number);

// The renderer of the window attempt in progress (after the last attempt, the
// one that ran or was tried last); 255 before any attempt. A panic while the
// lock is held poisons it: readers then get 255 and setting does nothing.
// Setting it also names it for the crash log of a fatal signal.
extern threads::Mutex<std::uint8_t> CURRENT_RENDERER;
std::uint8_t current_renderer();
void set_current_renderer(std::uint8_t number);

// ---------------------------------------------------------------------------
// Crash reports
// ---------------------------------------------------------------------------

// The first lines of a crash report (event_log::ReportHeader): "{display name}
// {version} (linux x86_64)\n", "build: commit {}, build id {}\n" and
// "renderer: {short name of the current renderer}\n".
std::string crash_report_header();
// The first two lines of a crash report without the last line feed:
// "{display name} {version} (linux x86_64)\nbuild: commit {}, build id {}".
std::string crash_program_line();

}  // namespace vmain
