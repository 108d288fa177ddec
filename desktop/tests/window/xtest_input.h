// Real input for the window tests: pointer moves, clicks, wheel turns, key
// presses and typed text sent through the X server with the XTEST extension,
// and the window manager's close request, exactly as a person's mouse and
// keyboard (and a desktop's close button) reach the program.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace xtest_input {

// Keys by their X keysym names ("Escape", "Return", "Down", "k", "BackSpace").
struct Key {
    std::string name;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

class Driver {
  public:
    // A connection to $DISPLAY with the XTEST extension; null (with the reason
    // in *why) when there is none.
    static std::unique_ptr<Driver> open(std::string* why);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Waits up to `timeout` for a mapped top-level window named `title` and
    // takes it as the window that coordinates below are relative to; false
    // when none appeared.
    bool find_window(std::string_view title, std::chrono::milliseconds timeout);
    // Gives the window the keyboard focus.
    void focus();
    // Called after the pointer has moved for a click and before the button
    // goes down, to let the program draw a frame with the pointer over the
    // target first, as a person's hand always does.
    void set_pause(std::function<void()> pause);

    // The pointer to (x, y) in window pixels.
    void move(int x, int y);
    // The pointer to (x, y), then the left button pressed and released there.
    void click(int x, int y);
    // Wheel turns over (x, y): positive turns scroll down, negative up.
    void wheel(int x, int y, int turns);
    // One key pressed and released at once, with Ctrl, Shift and Alt held as
    // asked; false when the keyboard has no key for the name.
    bool press(const Key& key);
    // Types the characters of an ASCII text (letters, digits, blanks and the
    // punctuation of a US keyboard); false when one has no key.
    bool type(std::string_view text);
    // Sends the window the window manager's close request (WM_DELETE_WINDOW),
    // as a desktop's close button does.
    void close_request();

  private:
    struct Impl;
    explicit Driver(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace xtest_input
