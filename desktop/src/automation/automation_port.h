// What the step runner needs of the window, and nothing more: the clock,
// this frame's picture of the window, repaints, the screen rectangle and the
// pixels-per-point factor, closing, the inner size, the clipboard and the
// picture request. The window gives the real one (`from_gui`); tests drive a
// fake one (`fake_port`) with their own clock and pictures.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace automation_port {

using Clock = window::Clock;

// A rectangle in points: left, top, right, bottom.
struct ScreenRect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

// A picture of the window: straight RGBA, rows from the top, one pixel per
// physical pixel.
using Picture = std::shared_ptr<const window::Rgba>;

// The runner's port. Every member is set by its maker; all are called on the
// user-interface thread.
struct Port {
    std::function<Clock::time_point()> now;
    // The picture of the window delivered with this frame (asked for by
    // request_picture in an earlier frame); null when none came.
    std::function<Picture()> frame_picture;
    // Asks for a picture of the window as this frame draws it; it arrives as
    // frame_picture of a later frame (the next one on a working renderer).
    std::function<void()> request_picture;
    // Draw another frame at once / once the duration has passed.
    std::function<void()> repaint;
    std::function<void(Clock::duration)> repaint_after;
    // The screen rectangle of this frame in points, and pixels per point.
    std::function<ScreenRect()> screen_rect;
    std::function<float()> pixels_per_point;
    // Closes the window after this frame.
    std::function<void()> close;
    // Asks for a new inner size in points.
    std::function<void(float width, float height)> set_inner_size;
    // Puts text on the system clipboard.
    std::function<void(const std::string&)> copy_text;
};

// The port over a running window: the window port's clock, repaints, close,
// size, clipboard and pictures, and the toolkit's display size (points) and
// framebuffer scale (pixels per point) of the current frame. The Gui must
// outlive the port.
Port from_gui(window::Gui& gui);

// What a fake port records and what a test sets for the next calls.
struct FakeWindow {
    Clock::time_point now{};  // the fake clock; tests move it on
    Picture next_picture;     // given by frame_picture until taken
    ScreenRect rect{0.0f, 0.0f, 1320.0f, 860.0f};
    float pixels_per_point = 1.0f;
    // What the runner asked for.
    std::uint64_t picture_requests = 0;
    std::uint64_t repaints = 0;
    std::vector<Clock::duration> repaints_after;
    bool closed = false;
    std::vector<std::pair<float, float>> sizes;  // set_inner_size calls, in order
    std::vector<std::string> copied;
    // When set, set_inner_size also makes rect that size (a screen that takes it).
    bool resizes = true;
};

// A port over a fake window shared with the test. frame_picture hands out
// next_picture once (then null), as a frame's event is seen in one frame.
Port fake_port(const std::shared_ptr<FakeWindow>& fake);

}  // namespace automation_port
