// Thread primitives of the application: threads with chosen stacks and names,
// the boundaries that catch panics, multi-producer channels, run-once cells
// and a lock that a panic poisons.
//
// A panic is the exception `panic::Panic` (base/panic.h), raised by
// `panic::raise` for a broken invariant of built-in data. It unwinds to the
// nearest `catch_panic` or thread top. Any other exception that reaches a
// thread top or `catch_panic` is reported through the panic hook the same
// way, as a panic at the place it was caught.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/panic.h"
#include "base/result.h"

namespace threads {

// ---------------------------------------------------------------------------
// Boundaries of panics
// ---------------------------------------------------------------------------

// Routes exceptions that escape every handler (and direct calls of
// std::terminate) through the panic hook before the previous terminate handler
// ends the process. Installing twice is harmless.
void install_terminate_handler();
// True once the terminate handler has begun on any thread: the crash has been
// reported through the panic hook and the process is about to abort.
// Async-signal-safe.
bool terminating();

// Runs body; a panic or any other exception that escapes it is caught here and
// its message returned ("(no message)" when the payload is no text). Foreign
// exceptions are first reported through the panic hook as a panic at `where`.
// Returns none when body finished normally.
std::optional<std::string> run_catching(
    const std::function<void()>& body,
    std::source_location where = std::source_location::current());

// catch_panic(f): f's result, or the message of the panic that ended it.
template <class F>
auto catch_panic(F&& f, std::source_location where = std::source_location::current()) {
    using R = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<R>) {
        auto failed = run_catching([&] { f(); }, where);
        if (failed) return vn::Result<vn::Unit, std::string>(vn::Err{std::move(*failed)});
        return vn::Result<vn::Unit, std::string>(vn::Unit{});
    } else {
        std::optional<R> out;
        auto failed = run_catching([&] { out.emplace(f()); }, where);
        if (failed) return vn::Result<R, std::string>(vn::Err{std::move(*failed)});
        return vn::Result<R, std::string>(std::move(*out));
    }
}

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

// The stack of worker threads: deep recursion in the engine needs more than
// the system's default.
inline constexpr std::size_t kWorkerStack = 64u * 1024u * 1024u;  // 67,108,864 bytes

struct SpawnOptions {
    std::optional<std::string> name;        // none: an unnamed thread
    std::optional<std::size_t> stack_size;  // none: the system's default stack
};

// A started thread. A handle that is neither joined nor detached detaches
// when it is destroyed.
class JoinHandle {
  public:
    JoinHandle() = default;
    JoinHandle(JoinHandle&& o) noexcept;
    JoinHandle& operator=(JoinHandle&& o) noexcept;
    JoinHandle(const JoinHandle&) = delete;
    JoinHandle& operator=(const JoinHandle&) = delete;
    ~JoinHandle();

    // Waits for the thread; true when its body finished without a panic.
    bool join();
    void detach();
    bool joinable() const { return state_ != nullptr; }

    struct State;

  private:
    friend vn::Result<JoinHandle, std::string> spawn(std::function<void()>, SpawnOptions);
    explicit JoinHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

// Starts a thread running body. A panic (or any exception) escaping body is
// caught at the thread's top after the panic hook has run for it; the thread
// then ends and join() reports false. Fails with "could not start a thread: {}"
// and the system's error text.
vn::Result<JoinHandle, std::string> spawn(std::function<void()> body, SpawnOptions options = {});

// The current thread's name: the one it was started with; "main" for the
// process's main thread; none for any other thread.
std::optional<std::string> current_name();
// current_name(), or "unnamed" for a thread without a name.
std::string current_name_or_unnamed();

// Threads that all end before the scope does (work items borrowing local
// data). join_all() waits for every thread spawned so far and returns how many
// panicked; the destructor joins the rest.
class Scope {
  public:
    explicit Scope(SpawnOptions options = {}) : options_(std::move(options)) {}
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { join_all(); }
    // Starts body on a new thread of this scope; fails as spawn does.
    vn::Result<vn::Unit, std::string> spawn(std::function<void()> body);
    std::size_t join_all();

  private:
    SpawnOptions options_;
    std::vector<JoinHandle> handles_;
};

// ---------------------------------------------------------------------------
// Channels: unbounded, many senders, one receiver
// ---------------------------------------------------------------------------

enum class RecvError : std::uint8_t {
    Empty,         // try_recv: nothing waiting, senders remain
    Timeout,       // recv_timeout: nothing arrived in time
    Disconnected,  // nothing waiting and every sender is gone
};

namespace detail {
template <class T>
struct ChannelState {
    std::mutex m;
    std::condition_variable cv;
    std::deque<T> queue;
    std::size_t senders = 1;
    bool receiver_alive = true;
};
}  // namespace detail

template <class T>
class Sender {
  public:
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) {}
    // Copying a sender clones it: the channel stays connected while any clone lives.
    Sender(const Sender& o) : s_(o.s_) {
        if (s_) {
            std::lock_guard lk(s_->m);
            ++s_->senders;
        }
    }
    Sender(Sender&& o) noexcept : s_(std::move(o.s_)) {}
    Sender& operator=(Sender o) noexcept {
        std::swap(s_, o.s_);
        return *this;
    }
    ~Sender() { drop(); }

    // Queues v; false (and v dropped) when the receiver is gone.
    bool send(T v) const {
        if (!s_) return false;
        {
            std::lock_guard lk(s_->m);
            if (!s_->receiver_alive) return false;
            s_->queue.push_back(std::move(v));
        }
        s_->cv.notify_one();
        return true;
    }

  private:
    void drop() {
        if (!s_) return;
        bool last = false;
        {
            std::lock_guard lk(s_->m);
            last = --s_->senders == 0;
        }
        if (last) s_->cv.notify_all();
        s_.reset();
    }
    std::shared_ptr<detail::ChannelState<T>> s_;
};

template <class T>
class Receiver {
  public:
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& o) noexcept {
        if (this != &o) {
            close();
            s_ = std::move(o.s_);
        }
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    // The oldest waiting value; Empty or Disconnected without waiting.
    vn::Result<T, RecvError> try_recv() {
        std::lock_guard lk(s_->m);
        return take_locked();
    }
    // Waits for a value; Disconnected once nothing waits and no sender is left.
    vn::Result<T, RecvError> recv() {
        std::unique_lock lk(s_->m);
        s_->cv.wait(lk, [&] { return !s_->queue.empty() || s_->senders == 0; });
        return take_locked();
    }
    // Waits at most timeout; Timeout when nothing arrived in time.
    template <class Rep, class Period>
    vn::Result<T, RecvError> recv_timeout(std::chrono::duration<Rep, Period> timeout) {
        std::unique_lock lk(s_->m);
        bool ready =
            s_->cv.wait_for(lk, timeout, [&] { return !s_->queue.empty() || s_->senders == 0; });
        if (!ready) return vn::Err{RecvError::Timeout};
        return take_locked();
    }

  private:
    vn::Result<T, RecvError> take_locked() {
        if (!s_->queue.empty()) {
            T v = std::move(s_->queue.front());
            s_->queue.pop_front();
            return v;
        }
        return vn::Err{s_->senders == 0 ? RecvError::Disconnected : RecvError::Empty};
    }
    void close() {
        if (!s_) return;
        std::deque<T> dropped;
        {
            std::lock_guard lk(s_->m);
            s_->receiver_alive = false;
            dropped.swap(s_->queue);  // values are destroyed outside the lock
        }
        s_.reset();
    }
    std::shared_ptr<detail::ChannelState<T>> s_;
};

// A new channel: its first sender and its receiver.
template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
    auto s = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(s), Receiver<T>(s)};
}

// ---------------------------------------------------------------------------
// Run-once cells
// ---------------------------------------------------------------------------

// A value built once, by the first caller of get_or_init; concurrent first
// callers wait for that one build and then share the value read-only. When
// the build throws, nothing is stored and a later call builds again.
template <class T>
class OnceCell {
  public:
    OnceCell() = default;
    OnceCell(const OnceCell&) = delete;
    OnceCell& operator=(const OnceCell&) = delete;

    template <class F>
    const T& get_or_init(F&& build) {
        if (ready_.load(std::memory_order_acquire)) return *value_;
        std::lock_guard lk(m_);
        if (!ready_.load(std::memory_order_relaxed)) {
            value_.emplace(build());
            ready_.store(true, std::memory_order_release);
        }
        return *value_;
    }
    // The value when it has been built, else null.
    const T* get() const { return ready_.load(std::memory_order_acquire) ? &*value_ : nullptr; }

  private:
    std::mutex m_;
    std::atomic<bool> ready_{false};
    std::optional<T> value_;
};

// ---------------------------------------------------------------------------
// A lock that a panic poisons
// ---------------------------------------------------------------------------

// A value behind a mutex. When an exception unwinds through a held guard the
// lock becomes poisoned, and lock() gives none from then on. lock() also gives
// none to a thread that already holds it (a panic hook reading it while the
// faulty code holds the guard must not deadlock).
template <class T>
class Mutex {
  public:
    explicit Mutex(T v = T()) : value_(std::move(v)) {}
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    class Guard {
      public:
        Guard(Guard&& o) noexcept : m_(std::exchange(o.m_, nullptr)), entry_(o.entry_) {}
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() {
            if (!m_) return;
            if (std::uncaught_exceptions() > entry_) m_->poisoned_.store(true);
            m_->owner_.store(std::thread::id());
            m_->m_.unlock();
        }
        T& operator*() const { return m_->value_; }
        T* operator->() const { return &m_->value_; }

      private:
        friend class Mutex;
        explicit Guard(Mutex* m) : m_(m), entry_(std::uncaught_exceptions()) {}
        Mutex* m_;
        int entry_;
    };

    std::optional<Guard> lock() {
        if (owner_.load() == std::this_thread::get_id()) return std::nullopt;
        m_.lock();
        if (poisoned_.load()) {
            m_.unlock();
            return std::nullopt;
        }
        owner_.store(std::this_thread::get_id());
        return Guard(this);
    }
    bool poisoned() const { return poisoned_.load(); }

  private:
    std::mutex m_;
    std::atomic<bool> poisoned_{false};
    std::atomic<std::thread::id> owner_{};
    T value_;
};

}  // namespace threads
