// SIGINT and SIGTERM as requests to stop. Runs that must end cleanly (a
// driven window with a recording, a course, a run under xvfb-run that waits
// for its child) install these handlers: a signal is only counted, and the
// run looks at the count when it can act on it (between two frames, while it
// waits for a child), ends what it was doing and passes the signal on to the
// children it started.
//
// The handler itself only counts and wakes a watcher thread through a pipe;
// the watcher calls the wake function (which may ask an event loop for a
// frame), so nothing that is unsafe in a signal handler runs in one.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace stop_signals {

// Installs the handlers of SIGINT and SIGTERM (once per process; a later call
// only changes the second rule). With second_ends_now, a second signal ends
// the process at once as it would without the handlers (a user who asks
// twice is not kept waiting); otherwise every signal is only counted.
void install(bool second_ends_now);

// How many of the two signals came since install (or forget).
std::uint64_t received();
// The first of them that came; 0 when none did.
int first();
// When the first of them came, on the steady clock; none when none did.
std::optional<std::chrono::steady_clock::time_point> first_at();
// "SIGINT", "SIGTERM", else "signal {}".
std::string name(int sig);

// Called on the watcher thread after each signal; replaces the one before.
void on_signal(std::function<void()> wake);

// Forgets the signals received, for a new run in the same process (tests).
void forget();
// Puts back the default actions of SIGINT and SIGTERM (install sets the
// handlers again).
void restore_defaults();

}  // namespace stop_signals
