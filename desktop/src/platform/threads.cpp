// Threads, panics and the panic hook.
#include "platform/threads.h"

#include <cxxabi.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace threads {
namespace {

// Names longer than this are cut for the system's view of the thread
// (pthread_setname_np takes 15 bytes); current_name() keeps the whole text.
constexpr std::size_t kSystemNameMax = 15;

thread_local std::optional<std::string> t_name;
thread_local bool t_in_hook = false;

std::mutex g_hook_mutex;
PanicHook g_hook;  // empty: the default hook

void default_hook(const PanicInfo& info) {
    std::string text = "thread '" + current_name_or_unnamed() + "' panicked at " + info.file + ":" +
                       std::to_string(info.line) + ":" + std::to_string(info.column) + ":\n" +
                       info.message.value_or("(no message)") + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::terminate_handler g_previous_terminate = nullptr;
std::once_flag g_terminate_once;

void on_terminate() {
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const Panic&) {
            // The hook ran when the panic was raised.
        } catch (const std::exception& x) {
            report_panic(PanicInfo{std::string(x.what()), "<unknown>", 0, 0});
        } catch (...) {
            report_panic(PanicInfo{std::nullopt, "<unknown>", 0, 0});
        }
    } else {
        report_panic(PanicInfo{std::string("terminate called without an active exception"),
                               "<unknown>", 0, 0});
    }
    if (g_previous_terminate) g_previous_terminate();
    std::abort();
}

}  // namespace

// ---------------------------------------------------------------------------
// Panics
// ---------------------------------------------------------------------------

void report_panic(const PanicInfo& info) {
    if (t_in_hook) {
        // A panic inside the hook: the hook cannot be trusted to report it.
        std::string text =
            "thread '" + current_name_or_unnamed() +
            "' panicked while processing a panic: " + info.message.value_or("(no message)") + "\n";
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::abort();
    }
    PanicHook hook;
    {
        std::lock_guard lk(g_hook_mutex);
        hook = g_hook;
    }
    t_in_hook = true;
    try {
        if (hook)
            hook(info);
        else
            default_hook(info);
    } catch (...) {
        // A hook that fails must not turn one panic into another fault.
    }
    t_in_hook = false;
}

void panic(std::string message, std::source_location where) {
    PanicInfo info{std::move(message), where.file_name(), static_cast<unsigned>(where.line()),
                   static_cast<unsigned>(where.column())};
    report_panic(info);
    throw Panic(std::move(info));
}

void set_panic_hook(PanicHook hook) {
    std::lock_guard lk(g_hook_mutex);
    g_hook = std::move(hook);
}

PanicHook take_panic_hook() {
    std::lock_guard lk(g_hook_mutex);
    PanicHook out = g_hook ? std::move(g_hook) : PanicHook(default_hook);
    g_hook = nullptr;
    return out;
}

void install_terminate_handler() {
    std::call_once(g_terminate_once,
                   [] { g_previous_terminate = std::set_terminate(on_terminate); });
}

std::optional<std::string> run_catching(const std::function<void()>& body,
                                        std::source_location where) {
    auto at = [&](std::optional<std::string> message) {
        return PanicInfo{std::move(message), where.file_name(), static_cast<unsigned>(where.line()),
                         static_cast<unsigned>(where.column())};
    };
    try {
        body();
        return std::nullopt;
    } catch (const Panic& p) {
        return p.info().message.value_or("(no message)");
    } catch (abi::__forced_unwind&) {
        throw;  // thread cancellation must unwind to its end
    } catch (const std::exception& e) {
        std::string message = e.what();
        report_panic(at(message));
        return message;
    } catch (...) {
        report_panic(at(std::nullopt));
        return std::string("(no message)");
    }
}

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

struct JoinHandle::State {
    pthread_t tid{};
    std::atomic<bool> panicked{false};
};

namespace {

struct Start {
    std::function<void()> body;
    std::optional<std::string> name;
    std::shared_ptr<JoinHandle::State> state;
};

void* thread_top(void* p) {
    std::unique_ptr<Start> start(static_cast<Start*>(p));
    if (start->name) {
        t_name = start->name;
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
        if (state_) detach();
        state_ = std::move(o.state_);
    }
    return *this;
}

JoinHandle::~JoinHandle() {
    if (state_) detach();
}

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
    if (rc == 0) rc = pthread_create(&state->tid, &attr, thread_top, start.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) return vn::Err{"could not start a thread: " + std::string(std::strerror(rc))};
    start.release();  // the thread owns it now
    return JoinHandle(std::move(state));
}

std::optional<std::string> current_name() {
    if (t_name) return t_name;
    if (gettid() == getpid()) return std::string("main");
    return std::nullopt;
}

std::string current_name_or_unnamed() { return current_name().value_or("unnamed"); }

vn::Result<vn::Unit, std::string> Scope::spawn(std::function<void()> body) {
    auto h = threads::spawn(std::move(body), options_);
    if (!h.ok()) return vn::Err{std::move(h).error()};
    handles_.push_back(std::move(h).value());
    return vn::Unit{};
}

std::size_t Scope::join_all() {
    std::size_t panicked = 0;
    for (auto& h : handles_)
        if (!h.join()) ++panicked;
    handles_.clear();
    return panicked;
}

}  // namespace threads
