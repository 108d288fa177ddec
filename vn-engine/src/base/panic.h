// The panic mechanism of the whole program: a broken invariant of built-in data
// (never user input) ends the current operation with a Panic exception that a
// thread top or `threads::catch_panic` catches. The process-wide panic hook
// runs where the panic is raised (so a backtrace taken inside it shows the
// faulty call) before the exception unwinds; the program installs a hook that
// writes its crash log.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

namespace panic {

// What the hook is told: the payload when it is text, and where the panic was
// raised (or, for a foreign exception, where it was caught).
struct Info {
    std::optional<std::string> message;
    std::string file;
    unsigned line = 0;
    unsigned column = 0;
};

// The exception of a panic. It carries the information the hook was given.
class Panic : public std::exception {
  public:
    explicit Panic(Info info) : info_(std::move(info)) {}
    const Info& info() const { return info_; }
    const char* what() const noexcept override {
        return info_.message ? info_.message->c_str() : "(no message)";
    }

  private:
    Info info_;
};

using Hook = std::function<void(const Info&)>;

// Raises a panic: runs the current hook on this thread, then throws Panic. A
// panic raised while this thread is already inside the hook aborts the process
// after printing the message (the hook itself is broken).
[[noreturn]] void raise(std::string message,
                        std::source_location where = std::source_location::current());
// Asserts an invariant of built-in data: panics with message when cond is false.
inline void expect(bool cond, std::string_view message,
                   std::source_location where = std::source_location::current()) {
    if (!cond) raise(std::string(message), where);
}

// Replaces the process-wide hook; an empty hook restores the default one.
void set_hook(Hook hook);
// Removes the current hook and returns it; the default hook takes its place.
// The default hook prints "thread '{}' panicked at {}:{}:{}:\n{}\n" to standard
// error.
Hook take_hook();
// Runs the current hook for info on this thread (the path of raise, without
// throwing). Used by the boundaries that catch foreign exceptions.
void report(const Info& info);

// The name panic reports give the calling thread; "unnamed" until the
// program's thread layer installs its namer.
using ThreadNamer = std::string (*)();
void set_thread_namer(ThreadNamer namer);
std::string thread_name();

}  // namespace panic
