// The handlers count in lock-free atomics and write one byte into a pipe;
// a detached watcher thread reads the pipe and calls the wake function.
#include "platform/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/threads.h"

namespace stop_signals {

namespace {

std::atomic<std::uint64_t> g_received{0};
std::atomic<int> g_first{0};
// The moment of the first signal in nanoseconds of the monotonic clock (the
// steady clock's), read in the handler with clock_gettime, which is safe
// there; 0 while none came.
std::atomic<std::int64_t> g_first_at{0};
std::atomic<bool> g_second_ends{false};
int g_wake_pipe[2] = {-1, -1};

static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

std::mutex& wake_lock() {
    static std::mutex lock;
    return lock;
}
std::function<void()>& wake_function() {
    static std::function<void()> wake;
    return wake;
}

void handle(int sig) {
    const int saved = errno;
    if (g_received.fetch_add(1) == 0) {
        timespec now{};
        if (::clock_gettime(CLOCK_MONOTONIC, &now) == 0)
            g_first_at.store(std::max<std::int64_t>(
                1, std::int64_t{now.tv_sec} * 1'000'000'000 + std::int64_t{now.tv_nsec}));
        int none = 0;
        g_first.compare_exchange_strong(none, sig);
    } else if (g_second_ends.load()) {
        // As if no handler had been installed.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    }
    if (g_wake_pipe[1] >= 0) {
        const char byte = 1;
        (void)!::write(g_wake_pipe[1], &byte, 1);
    }
    errno = saved;
}

void watch() {
    for (;;) {
        char buf[64];
        ssize_t n = ::read(g_wake_pipe[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        std::function<void()> wake;
        {
            std::lock_guard lock(wake_lock());
            wake = wake_function();
        }
        if (wake) wake();
    }
}

}  // namespace

void install(bool second_ends_now) {
    g_second_ends.store(second_ends_now);
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(g_wake_pipe, O_CLOEXEC) == 0) {
            // A full pipe drops the byte, never blocks the handler.
            ::fcntl(g_wake_pipe[1], F_SETFL, ::fcntl(g_wake_pipe[1], F_GETFL) | O_NONBLOCK);
            auto watcher = threads::spawn(watch, threads::SpawnOptions{"stop-signals", {}});
            if (watcher.ok()) watcher.value().detach();
        }
    });
    struct sigaction action {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on; every wait that must notice a signal
    // looks at the count in slices.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

void restore_defaults() {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
}

std::uint64_t received() { return g_received.load(); }

int first() { return g_first.load(); }

std::optional<std::chrono::steady_clock::time_point> first_at() {
    const std::int64_t ns = g_first_at.load();
    if (ns == 0) return std::nullopt;
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::nanoseconds(ns)));
}

std::string name(int sig) {
    if (sig == SIGINT) return "SIGINT";
    if (sig == SIGTERM) return "SIGTERM";
    return "signal " + std::to_string(sig);
}

void on_signal(std::function<void()> wake) {
    std::lock_guard lock(wake_lock());
    wake_function() = std::move(wake);
}

void forget() {
    g_received.store(0);
    g_first.store(0);
    g_first_at.store(0);
}

}  // namespace stop_signals
