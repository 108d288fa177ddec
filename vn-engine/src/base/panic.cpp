// The process-wide panic hook, its default and the raise path.
#include "base/panic.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace panic {
namespace {

thread_local bool t_in_hook = false;

std::mutex g_hook_mutex;
Hook g_hook;  // empty: the default hook

std::atomic<ThreadNamer> g_namer{nullptr};

void default_hook(const Info& info) {
    std::string text = "thread '" + thread_name() + "' panicked at " + info.file + ":" +
                       std::to_string(info.line) + ":" + std::to_string(info.column) + ":\n" +
                       info.message.value_or("(no message)") + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void set_thread_namer(ThreadNamer namer) { g_namer.store(namer); }

std::string thread_name() {
    ThreadNamer namer = g_namer.load();
    return namer ? namer() : std::string("unnamed");
}

void report(const Info& info) {
    if (t_in_hook) {
        // A panic inside the hook: the hook cannot be trusted to report it.
        std::string text = "thread '" + thread_name() + "' panicked while processing a panic: " +
                           info.message.value_or("(no message)") + "\n";
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::abort();
    }
    Hook hook;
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

void raise(std::string message, std::source_location where) {
    Info info{std::move(message), where.file_name(), static_cast<unsigned>(where.line()),
              static_cast<unsigned>(where.column())};
    report(info);
    throw Panic(std::move(info));
}

void set_hook(Hook hook) {
    std::lock_guard lk(g_hook_mutex);
    g_hook = std::move(hook);
}

Hook take_hook() {
    std::lock_guard lk(g_hook_mutex);
    Hook out = g_hook ? std::move(g_hook) : Hook(default_hook);
    g_hook = nullptr;
    return out;
}

}  // namespace panic
