// Child processes through fork and execve, with pipes made close-on-exec so
// that a child inherits only its own three streams. Between fork and exec the
// child makes only async-signal-safe calls (the other threads' locks may be
// held in its copy of memory): every path it tries is prepared beforehand.
// Waits poll in short slices up to their limit; a child past it is killed
// with its process group, and so is what is left of the group at every end.
#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/stop_signals.h"
#include "platform/threads.h"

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

// One standard stream of a child as the child sets it up: nothing, /dev/null,
// or `child_end`: one end of a new pipe (the other end goes to parent_end),
// or a file of the caller's.
struct Wiring {
    Stream stream = Stream::Inherit;
    int child_end = -1;
    bool owned = true;  // child_end is this call's own, closed once the child has it
};

// Makes the pipe of a piped stream; 0 or the errno value.
int make_pipe(Stream s, int target, int& parent_end, Wiring& wiring) {
    wiring.stream = s;
    if (s != Stream::Pipe) return 0;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
    const bool reading = target == 0;  // the child reads its input
    wiring.child_end = reading ? fds[0] : fds[1];
    parent_end = reading ? fds[1] : fds[0];
    return 0;
}

// The paths execvp would try for program, in its order.
std::vector<std::string> exec_paths(const std::string& program) {
    if (program.find('/') != std::string::npos) return {program};
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr && *path != '\0' ? path : "/bin:/usr/bin";
    std::vector<std::string> out;
    for (;;) {
        const std::size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        out.push_back((dir.empty() ? std::string(".") : dir) + "/" + program);
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return out;
}

// The child's side between fork and exec; never returns. Only
// async-signal-safe calls. A failure is reported as its errno value through
// `report` (close-on-exec, so a successful exec says nothing).
[[noreturn]] void become_child(pid_t parent, Group group, Life life, const Wiring (&wiring)[3],
                               const std::vector<std::string>& paths, char* const* argv, int report,
                               const sigset_t& mask) {
    auto fail = [report](int e) {
        (void)!::write(report, &e, sizeof e);
        ::_exit(127);
    };
    if (life == Life::Tied) {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail(errno);
        // The parent may have ended before the line above: then nothing
        // would ever send the signal.
        if (::getppid() != parent) ::_exit(127);
    }
    if (group == Group::Own && ::setpgid(0, 0) != 0) fail(errno);
    if (group == Group::Session && ::setsid() < 0) fail(errno);
    // Handlers of this program are no use in the child, and SIGPIPE starts
    // at its default even when this program ignores it. A child that has left
    // the caller's group drops the handled signals that reached it while it
    // was still in that group (blocked since the fork): they were the
    // caller's (a terminal's Ctrl+C), which the caller handles. Setting a
    // signal to be ignored discards what is pending of it.
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction sa {};
        if (::sigaction(sig, nullptr, &sa) != 0) continue;
        const bool handled = sa.sa_handler != SIG_DFL && sa.sa_handler != SIG_IGN;
        if (!handled && !(sig == SIGPIPE && sa.sa_handler == SIG_IGN)) continue;
        sa = {};
        ::sigemptyset(&sa.sa_mask);
        if (handled && group != Group::Shared) {
            sa.sa_handler = SIG_IGN;
            (void)::sigaction(sig, &sa, nullptr);
        }
        sa.sa_handler = SIG_DFL;
        (void)::sigaction(sig, &sa, nullptr);
    }
    for (int target = 0; target < 3; ++target) {
        const Wiring& w = wiring[target];
        switch (w.stream) {
        case Stream::Inherit:
            break;
        case Stream::Null: {
            int fd = ::open("/dev/null", target == 0 ? O_RDONLY : O_WRONLY);
            if (fd < 0) fail(errno);
            if (fd != target) {
                if (::dup2(fd, target) < 0) fail(errno);
                ::close(fd);
            }
            break;
        }
        case Stream::Pipe:
            if (w.child_end == target) {
                if (::fcntl(target, F_SETFD, 0) != 0) fail(errno);
            } else if (::dup2(w.child_end, target) < 0) {
                fail(errno);
            }
            break;
        }
    }
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    // As execvp: a path that is not there (or not a folder on the way) gives
    // way to the next; one that is there but may not be run is remembered.
    int error = ENOENT;
    bool denied = false;
    for (const std::string& p : paths) {
        ::execve(p.c_str(), argv, environ);
        const int e = errno;
        if (e == EACCES) {
            denied = true;
        } else if (e != ENOENT && e != ENOTDIR) {
            error = e;
            break;
        }
    }
    fail(denied ? EACCES : error);
    ::_exit(127);
}

// The moment a wait that began at `started` ends because the program was
// asked to stop (SIGINT or SIGTERM counted by stop_signals): kStopGrace after
// the signal, and never less than a fifth of it after the wait began, so
// that a child started to finish up after the signal (a check of the video)
// still has a moment; the far future while no stop was asked.
Clock::time_point stop_deadline(Clock::time_point started) {
    if (stop_signals::received() == 0) return Clock::time_point::max();
    // The handler counts first and notes the time after: a signal this
    // fresh counts from now.
    const Clock::time_point at = stop_signals::first_at().value_or(Clock::now());
    return std::max(at + kStopGrace, started + kStopGrace / 5);
}

// kill(-group, SIGKILL) for a child leading its own group: what it started
// and left behind goes with it.
void kill_group(pid_t pid, bool own_group) {
    if (own_group && pid > 0) ::kill(-pid, SIGKILL);
}

constexpr const char* kLifelineVariable = "VELNOR_LIFELINE_FD";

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

std::string stop_overdue_text(std::string_view program) {
    const int sig = stop_signals::first();
    return std::string(program) + " did not end within " + limit_text(kStopGrace) + " of " +
           (sig != 0 ? stop_signals::name(sig) : std::string("the stop")) + " and was stopped";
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
    const auto started = Clock::now();
    auto deadline = started + stall;
    while (!bytes.empty()) {
        ssize_t n = ::write(in_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            deadline = Clock::now() + stall;  // a stall is time without progress
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return vn::Err{error_text(errno)};
        const auto now = Clock::now();
        if (now >= stop_deadline(started)) {
            const int sig = stop_signals::first();
            return vn::Err{"it took nothing within " + limit_text(kStopGrace) + " of " +
                           (sig != 0 ? stop_signals::name(sig) : std::string("the stop"))};
        }
        const auto left = deadline - now;
        if (left <= Clock::duration::zero())
            return vn::Err{"it took nothing for " + limit_text(stall)};
        pollfd p{in_, POLLOUT, 0};
        // Short slices: a stop asked meanwhile is looked at between them.
        const int wait = std::min(poll_ms(left), 100);
        if (::poll(&p, 1, wait) < 0 && errno != EINTR) return vn::Err{error_text(errno)};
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

vn::Result<std::optional<Status>, int> Child::reap_if_ended() {
    if (pid_ < 0) return vn::Err{ECHILD};
    // Looked at without reaping: while the child is a zombie its number is
    // still its group's, so the group killed is surely its own.
    siginfo_t info{};
    for (;;) {
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
            break;
        if (errno != EINTR) {
            const int e = errno;
            pid_ = -1;
            return vn::Err{e};
        }
    }
    if (info.si_pid != pid_) return std::optional<Status>{};
    kill_group(pid_, own_group_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) {
            const int e = errno;
            pid_ = -1;
            return vn::Err{e};
        }
    }
    pid_ = -1;
    return std::optional<Status>{Status{status}};
}

vn::Result<std::optional<Status>, std::string> Child::try_wait() {
    auto r = reap_if_ended();
    if (!r.ok()) return vn::Err{error_text(r.error())};
    return r.value();
}

vn::Result<Finished, std::string> Child::finish(std::string_view input, Limit limit) {
    Finished f;
    const auto started = Clock::now();
    const auto limit_deadline = started + limit;
    // The limit, or the grace after a stop asked of this program, whichever
    // ends first; a stop may come while the child is waited for.
    auto deadline = limit_deadline;
    bool stop_first = false;
    auto look_at_stop = [&] {
        const auto stop_at = stop_deadline(started);
        if (stop_at < deadline) {
            deadline = stop_at;
            stop_first = true;
        }
    };
    look_at_stop();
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
            look_at_stop();
            const auto now = Clock::now();
            if (now >= deadline) {
                // A child that has ended only keeps its pipes open through
                // what it left behind: that is let go, the child was in time.
                if (!ended) {
                    f.timed_out = true;
                    f.stopped = stop_first;
                }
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
                    auto r = reap_if_ended();
                    if (r.ok() && r.value()) {
                        ended = *r.value();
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
        look_at_stop();
        auto r = reap_if_ended();
        if (!r.ok()) return vn::Err{error_text(r.error())};
        if (r.value()) {
            f.status = *r.value();
            return f;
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
    f.stopped = stop_first;
    f.status = kill_and_reap();
    return f;
}

bool catches_signal(pid_t pid, int sig) {
    if (sig < 1 || sig > 64) return false;
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    std::FILE* f = std::fopen(path.c_str(), "re");
    if (f == nullptr) return false;
    char line[256];
    bool caught = false;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        unsigned long long mask = 0;
        if (std::sscanf(line, "SigCgt: %llx", &mask) == 1) {
            caught = ((mask >> (sig - 1)) & 1u) != 0;
            break;
        }
    }
    std::fclose(f);
    return caught;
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
                                     Group group, Life life) {
    Child child;
    Wiring wiring[3];
    int rc = make_pipe(streams.in, 0, child.in_, wiring[0]);
    if (rc == 0) rc = make_pipe(streams.out, 1, child.out_, wiring[1]);
    if (rc == 0) {
        if (streams.err_file >= 0) {
            // The caller's open file becomes the child's error output; it
            // stays the caller's to close.
            wiring[2].stream = Stream::Pipe;
            wiring[2].child_end = streams.err_file;
            wiring[2].owned = false;
        } else {
            rc = make_pipe(streams.err, 2, child.err_, wiring[2]);
        }
    }
    auto close_child_ends = [&wiring] {
        for (Wiring& w : wiring)
            if (w.owned) close_fd(w.child_end);
    };
    int report[2] = {-1, -1};
    if (rc == 0 && ::pipe2(report, O_CLOEXEC) != 0) rc = errno;
    if (rc != 0) {
        close_child_ends();
        return vn::Err{error_text(rc)};
    }

    std::vector<std::string> argv_text;
    argv_text.reserve(args.size() + 1);
    argv_text.push_back(program);
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::vector<std::string> paths = exec_paths(program);

    // No handler of this program may run in the child before it has set
    // its signals to their defaults: every signal is blocked over the fork.
    // The child starts with none blocked.
    sigset_t all, old, none;
    sigfillset(&all);
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) become_child(parent, group, life, wiring, paths, argv.data(), report[1], none);
    const int fork_error = errno;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    close_child_ends();
    close_fd(report[1]);
    if (pid < 0) {
        close_fd(report[0]);
        return vn::Err{error_text(fork_error)};
    }
    // Set here too, so that the group exists before the caller can signal it.
    if (group == Group::Own) (void)::setpgid(pid, pid);
    int exec_error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
    }
    close_fd(report[0]);
    if (n == static_cast<ssize_t>(sizeof exec_error)) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return vn::Err{error_text(exec_error)};
    }
    child.pid_ = pid;
    child.own_group_ = group != Group::Shared;
    return child;
}

vn::Result<vn::Unit, std::string> hand_down_lifeline() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return vn::Err{error_text(errno)};
    // The read end is inherited; the write end stays here alone, open until
    // this process ends.
    if (::fcntl(fds[0], F_SETFD, 0) != 0) {
        const int e = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return vn::Err{error_text(e)};
    }
    ::setenv(kLifelineVariable, std::to_string(fds[0]).c_str(), 1);
    return vn::Unit{};
}

bool watch_lifeline(std::function<void()> on_end) {
    const char* named = std::getenv(kLifelineVariable);
    if (named == nullptr) return false;
    char* end = nullptr;
    const long number = std::strtol(named, &end, 10);
    const bool read = end != named && *end == '\0' && number > 2 && number < (1 << 20);
    ::unsetenv(kLifelineVariable);
    if (!read) return false;
    const int fd = static_cast<int>(number);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
    (void)::fcntl(fd, F_SETFD, FD_CLOEXEC);
    auto watcher = threads::spawn(
        [fd, on_end = std::move(on_end)] {
            for (;;) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, -1) < 0) {
                    if (errno == EINTR) continue;
                    return;
                }
                if ((p.revents & POLLNVAL) != 0) return;
                char byte;
                const ssize_t n = ::read(fd, &byte, 1);
                if (n == 0) break;  // every writer has gone: the starter has ended
                if (n < 0 && errno != EINTR && errno != EAGAIN) return;
            }
            on_end();
        },
        {.name = std::string("lifeline")});
    if (!watcher.ok()) return false;
    watcher.value().detach();
    return true;
}

}  // namespace process
