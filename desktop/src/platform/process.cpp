// Child processes through posix_spawnp, with pipes made close-on-exec so that
// a child inherits only its own three streams. Waits poll in short slices up
// to their limit; a child past it is killed with its process group.
#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

extern char** environ;

namespace process {

namespace {

using Clock = std::chrono::steady_clock;

std::string error_text(int e) { return std::strerror(e); }

// A span of time as poll's timeout: whole milliseconds, rounded up, at least 0.
int poll_ms(Clock::duration d) {
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, 1 << 30));
}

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
    const int raw = status.raw;
    if (WIFEXITED(raw)) return "exit status: " + std::to_string(WEXITSTATUS(raw));
    if (WIFSIGNALED(raw)) {
        const int sig = WTERMSIG(raw);
        std::string text = "signal: " + std::to_string(sig);
        if (const char* abbrev = ::sigabbrev_np(sig)) text += std::string(" (SIG") + abbrev + ")";
        if (WCOREDUMP(raw)) text += " (core dumped)";
        return text;
    }
    return "status " + std::to_string(raw);
}

std::string limit_text(Limit limit) {
    const auto ms = limit.count();
    if (ms < 1000) return std::to_string(ms) + " ms";
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(ms) / 1000.0);
    return buf;
}

std::string overdue_text(std::string_view program, Limit limit) {
    return std::string(program) + " did not finish within " + limit_text(limit) +
           " and was stopped";
}

Child::Child(Child&& o) noexcept
    : pid_(std::exchange(o.pid_, -1)),
      in_(std::exchange(o.in_, -1)),
      out_(std::exchange(o.out_, -1)),
      err_(std::exchange(o.err_, -1)),
      own_group_(o.own_group_) {}

Child& Child::operator=(Child&& o) noexcept {
    if (this != &o) {
        close_all();
        pid_ = std::exchange(o.pid_, -1);
        in_ = std::exchange(o.in_, -1);
        out_ = std::exchange(o.out_, -1);
        err_ = std::exchange(o.err_, -1);
        own_group_ = o.own_group_;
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

bool Child::output_ready(Limit wait) {
    if (out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    const int ms = static_cast<int>(std::clamp<Limit::rep>(wait.count(), 0, 1 << 30));
    int n = ::poll(&p, 1, ms);
    return n > 0;
}

vn::Result<std::size_t, std::string> Child::read_output(std::span<char> buffer) {
    if (out_ < 0) return vn::Err{error_text(EBADF)};
    for (;;) {
        ssize_t n = ::read(out_, buffer.data(), buffer.size());
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EAGAIN) {
            pollfd p{out_, POLLIN, 0};
            (void)::poll(&p, 1, -1);
            continue;
        }
        if (errno != EINTR) return vn::Err{error_text(errno)};
    }
}

vn::Result<vn::Unit, std::string> Child::write_input(std::string_view bytes, Limit stall) {
    if (in_ < 0) return vn::Err{error_text(EBADF)};
    SigpipeBlock guard;
    const int flags = ::fcntl(in_, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) == 0) ::fcntl(in_, F_SETFL, flags | O_NONBLOCK);
    auto deadline = Clock::now() + stall;
    while (!bytes.empty()) {
        ssize_t n = ::write(in_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            deadline = Clock::now() + stall;  // a stall is time without progress
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return vn::Err{error_text(errno)};
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return vn::Err{"it took nothing for " + limit_text(stall)};
        pollfd p{in_, POLLOUT, 0};
        if (::poll(&p, 1, poll_ms(left)) < 0 && errno != EINTR) return vn::Err{error_text(errno)};
    }
    return vn::Unit{};
}

void Child::signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
}

void Child::kill_hard() {
    if (pid_ <= 0) return;
    // The group first, so that what the child started goes with it; the
    // child itself too, in case it has left its group.
    if (own_group_) ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
}

Status Child::kill_and_reap() {
    close_all();
    if (pid_ < 0) return Status{};
    kill_hard();
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return Status{status};
}

vn::Result<std::optional<Status>, std::string> Child::try_wait() {
    if (pid_ < 0) return vn::Err{error_text(ECHILD)};
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == 0) return std::optional<Status>{};
        if (r > 0) {
            pid_ = -1;
            return std::optional<Status>{Status{status}};
        }
        if (errno != EINTR) {
            int e = errno;
            pid_ = -1;
            return vn::Err{error_text(e)};
        }
    }
}

vn::Result<Finished, std::string> Child::finish(std::string_view input, Limit limit) {
    Finished f;
    const auto deadline = Clock::now() + limit;
    if (in_ >= 0 && input.empty()) close_input();
    if (in_ >= 0) ::fcntl(in_, F_SETFL, ::fcntl(in_, F_GETFL) | O_NONBLOCK);
    std::optional<Status> ended;
    // Once the child has ended, what it started may still hold its pipes:
    // they are read for a moment longer, then let go.
    std::optional<Clock::time_point> let_go;
    {
        SigpipeBlock guard;
        char buf[65536];
        while (in_ >= 0 || out_ >= 0 || err_ >= 0) {
            const auto now = Clock::now();
            if (now >= deadline) {
                f.timed_out = true;
                break;
            }
            if (let_go && now >= *let_go) break;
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
            // Short slices: the child's end is looked for between them.
            const int wait = std::min(poll_ms(deadline - now), 100);
            int ready = ::poll(fds, n, wait);
            if (ready < 0) {
                if (errno == EINTR) continue;
                break;  // nothing more can be exchanged; the wait below still runs
            }
            if (ready == 0) {
                if (!ended && pid_ > 0) {
                    int status = 0;
                    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                        ended = Status{status};
                        pid_ = -1;
                        let_go = Clock::now() + std::chrono::seconds(1);
                    }
                }
                continue;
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
    if (ended) {
        f.status = *ended;
        return f;
    }
    if (pid_ < 0) return vn::Err{error_text(ECHILD)};
    // The pipes are closed; the child may still be at work.
    while (!f.timed_out) {
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            f.status = Status{status};
            return f;
        }
        if (r < 0 && errno != EINTR) {
            int e = errno;
            pid_ = -1;
            return vn::Err{error_text(e)};
        }
        const auto now = Clock::now();
        if (now >= deadline) break;
        timespec pause{
            0, static_cast<long>(std::min<std::int64_t>(
                   std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now).count(),
                   20'000'000))};
        ::nanosleep(&pause, nullptr);
    }
    f.timed_out = true;
    f.status = kill_and_reap();
    return f;
}

std::vector<pid_t> children_running(pid_t parent, const std::string& program) {
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return found;
    while (dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || end == e->d_name || *end != '\0') continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        // The parent is the fourth field of "stat", after the name in
        // parentheses (which may itself hold blanks and parentheses).
        std::FILE* f = std::fopen((dir + "/stat").c_str(), "re");
        if (f == nullptr) continue;
        char buf[1024];
        std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        buf[n] = '\0';
        const char* close = std::strrchr(buf, ')');
        if (close == nullptr) continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(close + 1, " %c %ld", &state, &ppid) != 2 || ppid != parent) continue;
        char exe[4096];
        ssize_t len = ::readlink((dir + "/exe").c_str(), exe, sizeof exe - 1);
        if (len <= 0) continue;
        if (std::string(exe, static_cast<std::size_t>(len)) == program)
            found.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return found;
}

vn::Result<Child, std::string> start(const std::string& program,
                                     const std::vector<std::string>& args, Streams streams,
                                     Group group) {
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
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (group == Group::Own) {
        ::posix_spawnattr_setpgroup(&attr, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    ::posix_spawnattr_setflags(&attr, flags);

    Child child;
    int child_ends[3] = {-1, -1, -1};
    int rc = wire(actions, streams.in, 0, child.in_, child_ends[0]);
    if (rc == 0) rc = wire(actions, streams.out, 1, child.out_, child_ends[1]);
    if (rc == 0)
        rc = streams.err_file >= 0
                 ? ::posix_spawn_file_actions_adddup2(&actions, streams.err_file, 2)
                 : wire(actions, streams.err, 2, child.err_, child_ends[2]);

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
    child.own_group_ = group == Group::Own;
    return child;
}

}  // namespace process
