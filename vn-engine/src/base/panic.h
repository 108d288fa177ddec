// The panic mechanism: a broken invariant of built-in data (never user input)
// ends the current operation with a Panic exception that the thread's top
// catches. A process-wide hook sees every panic first, so the application can
// write its crash log once.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace panic {

class Panic : public std::exception {
  public:
    explicit Panic(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const { return message_; }

  private:
    std::string message_;
};

// Called with the message of every panic before it is thrown; may be empty.
using Hook = std::function<void(const std::string& message)>;

// Installs the hook (replacing any earlier one); an empty hook removes it.
void set_hook(Hook hook);

// Runs the hook, then throws Panic with the message.
[[noreturn]] void raise(std::string message);

}  // namespace panic
