// Threads and the boundaries of panics.
#include "platform/threads.h"

#include <cxxabi.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace threads {
namespace {

// Names longer than this are cut for the system's view of the thread
// (pthread_setname_np takes 15 bytes); current_name() keeps the whole text.
constexpr std::size_t kSystemNameMax = 15;

// Set by thread_top for threads spawned with a name; on other threads it stays empty and
// current_name() falls back.
thread_local std::optional<std::string> t_name;
std::terminate_handler g_previous_terminate = nullptr;
std::once_flag g_terminate_once;
std::atomic<bool> g_terminating{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read by signal handlers");

// Reports what ended the process, then hands on to the handler that was there before. The flag is
// set first, so terminating() already holds while the report is made.
void on_terminate() {
    g_terminating.store(true);
    if (std::exception_ptr e = std::current_exception()) {
        try {
            // Rethrowing is the way to learn the type of the exception behind the pointer; the
            // catch clauses below sort it.
            std::rethrow_exception(e);
        } catch (const panic::Panic&) {
            // The hook ran when the panic was raised.
        } catch (const std::exception& x) {
            panic::report(panic::Info{std::string(x.what()), "<unknown>", 0, 0});
        } catch (...) {
            panic::report(panic::Info{std::nullopt, "<unknown>", 0, 0});
        }
    } else {
        panic::report(panic::Info{std::string("terminate called without an active exception"),
                                  "<unknown>", 0, 0});
    }
    // A terminate handler must not return, so abort follows in case there was no earlier handler
    // or it came back.
    if (g_previous_terminate) g_previous_terminate();
    std::abort();
}

}  // namespace

// ---------------------------------------------------------------------------
// Boundaries of panics
// ---------------------------------------------------------------------------

void install_terminate_handler() {
    // Once only: a second set_terminate would return on_terminate itself as the previous handler,
    // which would then call itself without end.
    std::call_once(g_terminate_once,
                   [] { g_previous_terminate = std::set_terminate(on_terminate); });
}

bool terminating() { return g_terminating.load(); }

// Empty when body returned normally, otherwise the failure's message, so a result with a value
// means failure even when the exception had no text. A panic is not reported again here; other
// exceptions are, at the place `where` gives, since they carry none themselves.
std::optional<std::string> run_catching(const std::function<void()>& body,
                                        std::source_location where) {
    auto at = [&](std::optional<std::string> message) {
        return panic::Info{std::move(message), where.file_name(),
                           static_cast<unsigned>(where.line()),
                           static_cast<unsigned>(where.column())};
    };
    try {
        body();
        return std::nullopt;
    } catch (const panic::Panic& p) {
        return p.info().message.value_or("(no message)");
    } catch (abi::__forced_unwind&) {
        throw;  // thread cancellation must unwind to its end
    } catch (const std::exception& e) {
        std::string message = e.what();
        panic::report(at(message));
        return message;
    } catch (...) {
        panic::report(at(std::nullopt));
        return std::string("(no message)");
    }
}

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

struct JoinHandle::State {
    // Filled in by pthread_create, possibly after the new thread has begun to run, so thread_top
    // uses pthread_self() instead.
    pthread_t tid{};
    std::atomic<bool> panicked{false};
};

namespace {

// What spawn hands to the new thread. The state is shared with the JoinHandle, so either side may
// let go first.
struct Start {
    std::function<void()> body;
    std::optional<std::string> name;
    std::shared_ptr<JoinHandle::State> state;
};

void* thread_top(void* p) {
    std::unique_ptr<Start> start(static_cast<Start*>(p));
    if (start->name) {
        t_name = start->name;
        // A longer name would be refused by the system, not shortened: "background-worker-2" is
        // set as "background-work".
        std::string sys = start->name->substr(0, kSystemNameMax);
        pthread_setname_np(pthread_self(), sys.c_str());
    }
    if (run_catching(start->body)) start->state->panicked.store(true);
    return nullptr;
}

}  // namespace

JoinHandle::JoinHandle(JoinHandle&& o) noexcept : state_(std::move(o.state_)) {}

JoinHandle& JoinHandle::operator=(JoinHandle&& o) noexcept {
    if (this != &o) {
        // The thread held so far runs on unjoined; its result is lost.
        if (state_) detach();
        state_ = std::move(o.state_);
    }
    return *this;
}

JoinHandle::~JoinHandle() {
    if (state_) detach();
}

// Waits for the thread; true only if its body ended without an exception. An empty handle (moved
// from, detached or already joined) gives false. Dropping the state keeps the destructor from
// detaching a joined thread.
bool JoinHandle::join() {
    if (!state_) return false;
    pthread_join(state_->tid, nullptr);
    bool ok = !state_->panicked.load();
    state_.reset();
    return ok;
}

void JoinHandle::detach() {
    if (!state_) return;
    pthread_detach(state_->tid);
    state_.reset();
}

vn::Result<JoinHandle, std::string> spawn(std::function<void()> body, SpawnOptions options) {
    auto state = std::make_shared<JoinHandle::State>();
    auto start = std::make_unique<Start>(Start{std::move(body), std::move(options.name), state});
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    int rc = 0;
    if (options.stack_size) rc = pthread_attr_setstacksize(&attr, *options.stack_size);
    // pthread calls return their error rather than setting errno, hence strerror(rc) below. A
    // refused stack size skips the start.
    if (rc == 0) rc = pthread_create(&state->tid, &attr, thread_top, start.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) return vn::Err{"could not start a thread: " + std::string(std::strerror(rc))};
    // The thread may have freed the Start by now; release() only forgets the pointer. On the
    // failure path above, the unique_ptr still frees it.
    start.release();  // the thread owns it now
    return JoinHandle(std::move(state));
}

std::optional<std::string> current_name() {
    if (t_name) return t_name;
    // On Linux the main thread's id equals the process id.
    if (gettid() == getpid()) return std::string("main");
    return std::nullopt;
}

std::string current_name_or_unnamed() { return current_name().value_or("unnamed"); }

namespace {
// Panic reports name threads the way this module does, from the program's start.
const bool g_namer_installed = (panic::set_thread_namer(&current_name_or_unnamed), true);
}  // namespace

// Each thread gets a copy of the scope's options; a failed start adds no handle.
vn::Result<vn::Unit, std::string> Scope::spawn(std::function<void()> body) {
    auto h = threads::spawn(std::move(body), options_);
    if (!h.ok()) return vn::Err{std::move(h).error()};
    handles_.push_back(std::move(h).value());
    return vn::Unit{};
}

// Joins in order of starting and returns how many bodies failed. The list is emptied, so a second
// call counts only threads spawned since.
std::size_t Scope::join_all() {
    std::size_t panicked = 0;
    for (auto& h : handles_)
        if (!h.join()) ++panicked;
    handles_.clear();
    return panicked;
}

}  // namespace threads
