// The process-wide panic hook and the raise path.
#include "base/panic.h"

#include <mutex>
#include <utility>

namespace panic {
namespace {

std::mutex g_hook_mutex;
Hook g_hook;

}  // namespace

void set_hook(Hook hook) {
    std::lock_guard<std::mutex> lock(g_hook_mutex);
    g_hook = std::move(hook);
}

void raise(std::string message) {
    Hook hook;
    {
        std::lock_guard<std::mutex> lock(g_hook_mutex);
        hook = g_hook;
    }
    if (hook) hook(message);
    throw Panic(std::move(message));
}

}  // namespace panic
