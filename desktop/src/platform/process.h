// Child processes started from a program and an argument list, never through
// a shell, with each standard stream inherited, connected to nothing, or a
// pipe, and waited for on the calling thread.
//
// Writing into a child's input never raises SIGPIPE in this process: a child
// that stopped reading gives a write error instead.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace process {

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
};

// How a child ended: the status word waitpid gave.
struct Status {
    int raw = 0;
};

// The exit code of a child that exited normally; none when a signal ended it.
std::optional<int> exit_code(Status status);
// True when the child exited normally with code 0.
bool succeeded(Status status);
// "exit status: {}" for a normal exit, "signal: {}" for a child a signal ended.
std::string describe(Status status);

// What a child left when it was waited for.
struct Finished {
    Status status;
    std::string out;  // its standard output, when that was a pipe
    std::string err;  // its standard error, when that was a pipe
    // The system's error text when the input could not be written whole (the
    // child closed its input early); the child was still read and waited for.
    std::optional<std::string> input_error;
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

    // Writes all bytes to the child's input pipe (blocking while it is full);
    // the system's error text when the pipe is gone or was never made. Nothing
    // reads the child's output or error pipes meanwhile: a child that streams
    // much input (video frames) should have those Null or Inherit, or be given
    // its whole input through finish.
    vn::Result<vn::Unit, std::string> write_input(std::string_view bytes);
    // Closes the input pipe, so that the child sees the end of its input.
    void close_input();
    // Reads what the child wrote on its output pipe into buffer, waiting until
    // there is something; 0 at the end of its output. An interrupted read is
    // repeated. The system's error text when the read fails or the output is
    // not a pipe. For a child whose output is read while it runs (its lines
    // as they come); finish still waits for it afterwards.
    vn::Result<std::size_t, std::string> read_output(std::span<char> buffer);
    // Closes the output pipe (a child that writes on gets a broken pipe).
    void close_output();
    // Writes input into the input pipe (when there is one) and closes it,
    // reads the output and error pipes to their ends meanwhile, and waits for
    // the child. The error is the system's text when waiting failed.
    vn::Result<Finished, std::string> finish(std::string_view input = {});

  private:
    friend vn::Result<Child, std::string> start(const std::string&, const std::vector<std::string>&,
                                                Streams);
    void close_all();

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// Starts program with these arguments (argv[0] is the program itself). A
// program without "/" is looked for on the search path. The error is the
// system's text (for example "No such file or directory").
vn::Result<Child, std::string> start(const std::string& program,
                                     const std::vector<std::string>& args, Streams streams);

}  // namespace process
