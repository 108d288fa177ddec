// Child processes through posix_spawnp, with pipes made close-on-exec so that
// a child inherits only its own three streams.
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

extern char** environ;

namespace process {

namespace {

std::string error_text(int e) { return std::strerror(e); }

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Blocks SIGPIPE on this thread while it lives, so that writing into a pipe
// whose reader has gone gives EPIPE instead of ending the process; a SIGPIPE
// raised meanwhile is taken off the thread before the old mask returns.
class SigpipeBlock {
  public:
    SigpipeBlock() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        was_pending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeBlock() {
        sigset_t pending;
        sigemptyset(&pending);
        if (!was_pending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            timespec zero{0, 0};
            while (::sigtimedwait(&pipe_, nullptr, &zero) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

  private:
    sigset_t pipe_;
    sigset_t old_;
    bool was_pending_ = false;
};

// The child-side setup of one stream: nothing, /dev/null, or one end of a
// new pipe (the other end goes to parent_end).
int wire(posix_spawn_file_actions_t& actions, Stream s, int target, int& parent_end,
         int& child_end) {
    switch (s) {
    case Stream::Inherit:
        return 0;
    case Stream::Null:
        return ::posix_spawn_file_actions_addopen(&actions, target, "/dev/null",
                                                  target == 0 ? O_RDONLY : O_WRONLY, 0);
    case Stream::Pipe: {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
        bool reading = target == 0;  // the child reads its input
        child_end = reading ? fds[0] : fds[1];
        parent_end = reading ? fds[1] : fds[0];
        return ::posix_spawn_file_actions_adddup2(&actions, child_end, target);
    }
    }
    return 0;
}

}  // namespace

std::optional<int> exit_code(Status status) {
    if (WIFEXITED(status.raw)) return WEXITSTATUS(status.raw);
    return std::nullopt;
}

bool succeeded(Status status) { return exit_code(status) == 0; }

std::string describe(Status status) {
    if (WIFEXITED(status.raw)) return "exit status: " + std::to_string(WEXITSTATUS(status.raw));
    if (WIFSIGNALED(status.raw)) return "signal: " + std::to_string(WTERMSIG(status.raw));
    return "status " + std::to_string(status.raw);
}

Child::Child(Child&& o) noexcept
    : pid_(std::exchange(o.pid_, -1)),
      in_(std::exchange(o.in_, -1)),
      out_(std::exchange(o.out_, -1)),
      err_(std::exchange(o.err_, -1)) {}

Child& Child::operator=(Child&& o) noexcept {
    if (this != &o) {
        close_all();
        pid_ = std::exchange(o.pid_, -1);
        in_ = std::exchange(o.in_, -1);
        out_ = std::exchange(o.out_, -1);
        err_ = std::exchange(o.err_, -1);
    }
    return *this;
}

Child::~Child() { close_all(); }

void Child::close_all() {
    close_fd(in_);
    close_fd(out_);
    close_fd(err_);
}

void Child::close_input() { close_fd(in_); }

void Child::close_output() { close_fd(out_); }

vn::Result<std::size_t, std::string> Child::read_output(std::span<char> buffer) {
    if (out_ < 0) return vn::Err{error_text(EBADF)};
    for (;;) {
        ssize_t n = ::read(out_, buffer.data(), buffer.size());
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return vn::Err{error_text(errno)};
    }
}

vn::Result<vn::Unit, std::string> Child::write_input(std::string_view bytes) {
    if (in_ < 0) return vn::Err{error_text(EBADF)};
    SigpipeBlock guard;
    while (!bytes.empty()) {
        ssize_t n = ::write(in_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return vn::Err{error_text(errno)};
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return vn::Unit{};
}

vn::Result<Finished, std::string> Child::finish(std::string_view input) {
    Finished f;
    if (in_ >= 0 && input.empty()) close_input();
    if (in_ >= 0) ::fcntl(in_, F_SETFL, ::fcntl(in_, F_GETFL) | O_NONBLOCK);
    {
        SigpipeBlock guard;
        char buf[65536];
        while (in_ >= 0 || out_ >= 0 || err_ >= 0) {
            pollfd fds[3];
            nfds_t n = 0;
            int* owner[3];
            std::string* sink[3];
            auto add = [&](int& fd, short events, std::string* to) {
                if (fd < 0) return;
                fds[n] = pollfd{fd, events, 0};
                owner[n] = &fd;
                sink[n] = to;
                ++n;
            };
            add(in_, POLLOUT, nullptr);
            add(out_, POLLIN, &f.out);
            add(err_, POLLIN, &f.err);
            if (::poll(fds, n, -1) < 0) {
                if (errno == EINTR) continue;
                break;  // nothing more can be exchanged; the wait below still runs
            }
            for (nfds_t i = 0; i < n; ++i) {
                if (fds[i].revents == 0) continue;
                int& fd = *owner[i];
                if (sink[i] == nullptr) {
                    ssize_t w = ::write(fd, input.data(), input.size());
                    if (w < 0) {
                        if (errno == EINTR || errno == EAGAIN) continue;
                        f.input_error = error_text(errno);
                        close_fd(fd);
                        continue;
                    }
                    input.remove_prefix(static_cast<std::size_t>(w));
                    if (input.empty()) close_fd(fd);
                } else {
                    ssize_t r = ::read(fd, buf, sizeof buf);
                    if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                    if (r <= 0) {
                        close_fd(fd);
                        continue;
                    }
                    sink[i]->append(buf, static_cast<std::size_t>(r));
                }
            }
        }
    }
    close_all();
    if (pid_ < 0) return vn::Err{error_text(ECHILD)};
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) {
            int e = errno;
            pid_ = -1;
            return vn::Err{error_text(e)};
        }
    }
    pid_ = -1;
    f.status = Status{status};
    return f;
}

vn::Result<Child, std::string> start(const std::string& program,
                                     const std::vector<std::string>& args, Streams streams) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attr);
    // The child starts with no blocked signal and SIGPIPE at its default, even
    // when this process ignores it.
    sigset_t none, pipe;
    sigemptyset(&none);
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setsigdefault(&attr, &pipe);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    Child child;
    int child_ends[3] = {-1, -1, -1};
    int rc = wire(actions, streams.in, 0, child.in_, child_ends[0]);
    if (rc == 0) rc = wire(actions, streams.out, 1, child.out_, child_ends[1]);
    if (rc == 0) rc = wire(actions, streams.err, 2, child.err_, child_ends[2]);

    std::vector<std::string> argv_text;
    argv_text.reserve(args.size() + 1);
    argv_text.push_back(program);
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    if (rc == 0) rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    for (int& fd : child_ends) close_fd(fd);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
    if (rc != 0) return vn::Err{error_text(rc)};
    child.pid_ = pid;
    return child;
}

}  // namespace process
