// Child processes started from a program and an argument list, never through
// a shell, with each standard stream inherited, connected to nothing, or a
// pipe, and waited for on the calling thread.
//
// Every wait has a limit: a child that does not finish in time is killed with
// its whole process group and reaped, so that a program that hangs can never
// hold the caller for ever. Once the program is asked to stop (SIGINT or
// SIGTERM, counted by stop_signals), every wait is cut to kStopGrace after
// the signal (a wait that begins later still has a fifth of it): a child
// stopped with SIGSTOP, or one that ignores its end, cannot keep a stopped
// run alive. A child starts in a process group of its own
// unless asked otherwise, so that a terminal's Ctrl+C or a signal sent to the
// caller's group reaches only the caller, which decides what its children get.
//
// A child never outlives the program by default: it is killed (SIGKILL) when
// the thread that started it ends, and so when this process ends in any way,
// SIGKILL included. Every end of a child, not only a time-out, also kills
// what is left of its process group (what it started in the background) before
// the child is reaped.
//
// Writing into a child's input never raises SIGPIPE in this process: a child
// that stopped reading gives a write error instead.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace process {

using Limit = std::chrono::milliseconds;

// How long a child waited for may go on after the program was asked to stop.
inline constexpr Limit kStopGrace{1500};

// Where one standard stream of a child goes.
enum class Stream : std::uint8_t {
    Inherit,  // shared with this process
    Null,     // connected to /dev/null
    Pipe,     // a pipe held by the `Child`
};

struct Streams {
    Stream in = Stream::Inherit;
    Stream out = Stream::Inherit;
    Stream err = Stream::Inherit;
    // When not -1: an open file of the caller that the child's standard error
    // goes to instead of `err` (the caller keeps it and closes it).
    int err_file = -1;
};

// Which process group a child joins.
enum class Group : std::uint8_t {
    Own,      // a new group led by the child (signals to the caller's group miss it)
    Session,  // a new session led by the child: no terminal's signals reach it
              // or what it starts (a display server, an encoder), while it may
              // still read a terminal it was handed
    Shared,   // the caller's group (a child that reads the caller's terminal)
};

// Whether a child may outlive the thread that started it.
enum class Life : std::uint8_t {
    Tied,  // killed (SIGKILL) when the starting thread, or this process, ends
    Free,  // runs on (a wrapper such as xvfb-run, which must end by its own
           // rules to clean up; it is tied through a lifeline instead)
};

// How a child ended: the status word waitpid gave.
struct Status {
    int raw = 0;
};

// The exit code of a child that exited normally; none when a signal ended it.
std::optional<int> exit_code(Status status);
// True when the child exited normally with code 0.
bool succeeded(Status status);
// How a child ended, as messages write it: "exit status: {}" with the code
// for a normal exit; "signal: {} ({})" with the number and name of the
// signal that ended it ("signal: 9 (SIGKILL)"), then " (core dumped)" when a
// core was written; "status {}" with the raw word otherwise.
std::string describe(Status status);
// A limit as a message writes it: "5 s", "1.5 s", "250 ms".
std::string limit_text(Limit limit);
// "{program} did not finish within {limit} and was stopped".
std::string overdue_text(std::string_view program, Limit limit);
// "{program} did not end within 1.5 s of {signal} and was stopped", for a
// wait cut by a stop (the signal's name, "SIGTERM").
std::string stop_overdue_text(std::string_view program);

// What a child left when it was waited for.
struct Finished {
    Status status;
    std::string out;  // its standard output, when that was a pipe
    std::string err;  // its standard error, when that was a pipe
    // The system's error text when the input could not be written whole (the
    // child closed its input early); the child was still read and waited for.
    std::optional<std::string> input_error;
    // The limit passed first: the child's process group was killed (SIGKILL)
    // and the child reaped; `status` says how it ended.
    bool timed_out = false;
    // With timed_out: what passed was the grace after a stop asked of this
    // program (kStopGrace), not the limit.
    bool stopped = false;
};

// A started child. Move-only. Destroying a child that was not waited for
// closes its pipes and leaves it to finish on its own.
class Child {
  public:
    Child() = default;
    Child(Child&& o) noexcept;
    Child& operator=(Child&& o) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    pid_t pid() const { return pid_; }
    bool waited() const { return pid_ < 0; }
    bool own_group() const { return own_group_; }

    // Writes all bytes to the child's input pipe, waiting while it is full
    // but no longer than `stall` without any byte taken; the system's error
    // text when the pipe is gone or was never made, "it took nothing for {}"
    // when the child stopped reading, "it took nothing within 1.5 s of {}"
    // (the signal) when the program was asked to stop meanwhile. Nothing reads the child's output
    // or error pipes meanwhile: a child that streams much input (video frames) should have those
    // Null or Inherit, or be given its whole input through finish.
    vn::Result<vn::Unit, std::string> write_input(std::string_view bytes, Limit stall);
    // Closes the input pipe, so that the child sees the end of its input.
    void close_input();
    // Whether the output pipe has something to read (or its end) within
    // `wait`; false when nothing came (or the output is not a pipe).
    bool output_ready(Limit wait);
    // Reads what the child wrote on its output pipe into buffer, waiting until
    // there is something; 0 at the end of its output. An interrupted read is
    // repeated. The system's error text when the read fails or the output is
    // not a pipe. For a child whose output is read while it runs (its lines
    // as they come), after output_ready said so.
    vn::Result<std::size_t, std::string> read_output(std::span<char> buffer);
    // Closes the output pipe (a child that writes on gets a broken pipe).
    void close_output();
    // Writes input into the input pipe (when there is one) and closes it,
    // reads the output and error pipes to their ends meanwhile, and waits for
    // the child, all within `limit` (or the grace after a stop); past it the
    // child's group is killed and reaped (Finished::timed_out, and
    // Finished::stopped when the grace passed). The error is the system's text when
    // waiting failed.
    vn::Result<Finished, std::string> finish(std::string_view input, Limit limit);
    // The child's status when it has ended (it is then reaped); none while it
    // runs. The error is the system's text.
    vn::Result<std::optional<Status>, std::string> try_wait();
    // Sends sig to the child alone; nothing once it was waited for.
    void signal(int sig);
    // Kills the child's process group (the child alone when it shares the
    // caller's group) with SIGKILL, closes the pipes and reaps it.
    // (finish and try_wait, too, kill what is left of the group once the
    // child has ended, before reaping it.)
    Status kill_and_reap();

  private:
    friend vn::Result<Child, std::string> start(const std::string&, const std::vector<std::string>&,
                                                Streams, Group, Life);
    void close_all();
    // The status once the child has ended, after its group was killed; none
    // while it runs. Errors are errno values.
    vn::Result<std::optional<Status>, int> reap_if_ended();
    void kill_hard();

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool own_group_ = true;
};

// Whether the process has a handler of its own for the signal (its "SigCgt"
// mask in /proc); false when it has none, or cannot be looked at.
bool catches_signal(pid_t pid, int sig);

// The processes whose parent is `parent` and that run the program file
// `program` (as /proc names it), in no particular order; empty when none.
std::vector<pid_t> children_running(pid_t parent, const std::string& program);

// Starts program with these arguments (argv[0] is the program itself). A
// program without "/" is looked for on the search path. The error is the
// system's text (for example "No such file or directory"). A child of its
// own group that reads a terminal is stopped by it (SIGTTIN): one that
// shares the caller's terminal input is started with Group::Shared, or with
// Group::Session, where that terminal is none of its own. A Tied
// child is started and waited for on a thread that outlives it (the main
// thread, or the thread that finishes it).
vn::Result<Child, std::string> start(const std::string& program,
                                     const std::vector<std::string>& args, Streams streams,
                                     Group group = Group::Own, Life life = Life::Tied);

// A lifeline ties a program to a run of itself that a wrapper stands between
// (velnor → xvfb-run → velnor): a pipe whose write end only this process
// holds, its read end named in the environment variable VELNOR_LIFELINE_FD
// for children started afterwards. When this process ends, however it ends,
// the read end sees the pipe's end. The error is the system's text.
vn::Result<vn::Unit, std::string> hand_down_lifeline();
// In such a run: when the environment names a lifeline, takes the variable
// out (the run's own children do not see it) and calls on_end, on a thread of
// its own, once the program holding the other end has ended (at once when it
// already has). False when the environment names no usable lifeline.
bool watch_lifeline(std::function<void()> on_end);

}  // namespace process
