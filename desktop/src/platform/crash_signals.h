// The crash log of a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT):
// the same report a panic leaves in the data folder, written by a signal
// handler that makes only async-signal-safe calls. Everything the handler
// needs is prepared beforehand: the folder's path, the program line, fixed
// buffers for the renderer and the open capability, and an alternate stack,
// so that a crash of the stack itself is still reported. After writing, the
// handler restores the default action and raises the signal again, so the
// exit status and any core dump are those of the unhandled signal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace crash_signals {

// Installs the handlers, once per process (later calls change nothing).
// `program_line` is the report's first lines without the last line feed, e.g.
// "VELNOR Differential Equations 1.5.0 (linux x86_64)\nbuild: commit {},
// build id {}". Reports go to the data
// folder as it is at this call; when it is not usable, the handler writes
// nothing and only ends the process as the signal would.
void install(std::string_view program_line);

// What the next report names (any thread; copied into fixed buffers of 255
// bytes, longer texts cut): the current renderer's short name ("none yet"
// until set) and the open capability as "{model}/{key}" (empty: "none").
void set_renderer(std::string_view short_name);
void set_capability(std::string_view capability);

// The name a report gives a caught signal ("SIGSEGV", "SIGBUS", "SIGILL",
// "SIGFPE", "SIGABRT"); empty for any other signal number.
std::string_view signal_name(int signal);

namespace detail {

// What one report says, as the handler gathers it.
struct Report {
    std::string_view program_line;
    std::string_view renderer;    // "none yet" when empty
    std::string_view capability;  // "none" when empty
    std::string_view signal;
    std::string_view thread;
    std::int64_t seconds = 0;  // the time, since 1970-01-01 00:00:00 UTC
};

// Writes the report's text before its backtrace into out (at most `room`
// bytes, cut when longer) and gives its length:
// "{program line}\nrenderer: {}\ntime: {stamp}\nkind: signal\nsignal: {}\n"
// "thread: {}\ncapability: {}\n\nbacktrace:\n". No allocation, no locale.
std::size_t format_report_head(const Report& report, char* out, std::size_t room);

}  // namespace detail

}  // namespace crash_signals
