// The "person" of the window tests that use the window as a person does:
// clicks, wheel turns, keys and typed text sent through the X server (XTEST),
// never through the control channel. The window runs in the test process
// exactly as the program's window run makes it (the same state, raw-input
// hook and frame); after each frame it hands the state snapshot, with the
// regions the screens drew, to the person on another thread, who finds every
// place to click there, not at fixed pixels.
//
// Index: the renderers; what the frames publish; regions of a snapshot; the
// Person (frames, looks, waits, clicks, keys, the navigation); use_window,
// which starts one window with the person at it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/json.h"
#include "platform/window.h"
#include "state/app_state.h"
#include "xtest_input.h"

namespace window_person {

// ---------------------------------------------------------------------------
// The renderers
// ---------------------------------------------------------------------------

struct Renderer {
    window::Api api;
    std::uint8_t number;  // the program's renderer number
    const char* name;
};
inline constexpr Renderer kRenderers[] = {
    {window::Api::Vulkan, 1, "vulkan"},
    {window::Api::OpenGlEs, 2, "gl"},
    {window::Api::OpenGl, 3, "opengl"},
};

// ---------------------------------------------------------------------------
// What the window's frames publish
// ---------------------------------------------------------------------------

// A navigation row as the screens recorded it (rectangle in points).
struct NavRow {
    std::string kind, text, open;
    bool expanded = false, visible = false;
    app::Rect rect;
};

// What the window's frames hand to the person, under the lock.
struct Published {
    std::mutex lock;
    std::condition_variable changed;
    std::uint64_t frames = 0;
    std::uint64_t asked = 0;   // snapshots asked for
    std::uint64_t served = 0;  // the last ask served
    json::Value snapshot;
    std::vector<NavRow> nav;
    std::map<std::string, float> scroll;  // the offsets of the named scroll areas
    float pixels_per_point = 1.0f;
    bool pointer_valid = false;  // the toolkit had a pointer position
    bool hovered = false;        // some item was hovered
    bool tooltip = false;        // a tooltip was shown
    // The button and key releases and wheel turns that have reached a frame.
    std::uint64_t taken = 0;
    // The first frame: the regions it drew (in points) and whether the
    // window has drawn it on the screen (the moment the program logs it).
    std::map<std::string, app::Rect> first_regions;
    bool first_frame_drawn = false;
    // The frame that took the last button or key release or wheel turn, and
    // the frame in which each region was first drawn.
    std::uint64_t taken_frame = 0;
    std::map<std::string, std::uint64_t> first_seen;
    // The enlarged figure's pictures: the pixel widths its enlarged slot and
    // its slot on the page were last drawn at (0: none yet).
    std::uint32_t enlarged_raster = 0, in_place_raster = 0;
};

// ---------------------------------------------------------------------------
// Regions of a snapshot
// ---------------------------------------------------------------------------

std::string str(const json::Value& v);
// The window has nothing left to do: no computation, figure or search.
bool idle(const json::Value& snap);

struct Spot {
    int x = 0, y = 0;
};

// A rectangle of the snapshot's "rects", in window pixels.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    int cx() const { return static_cast<int>(x + w / 2); }
    int cy() const { return static_cast<int>(y + h / 2); }
};
std::optional<Box> rect(const json::Value& snap, const std::string& name);
// Some region's name starts with `prefix`.
bool has_prefix(const json::Value& snap, const std::string& prefix);

// ---------------------------------------------------------------------------
// The person at the keyboard
// ---------------------------------------------------------------------------

// The longest a window may go without drawing a frame asked for: a bound
// for a window that hangs, far beyond any frame of a busy machine.
constexpr auto kNoFrame = std::chrono::seconds(120);

class Person {
  public:
    // `picture`: on the first failure the screen is saved beside the test
    // program as {picture}.png (nothing when empty). `hand_rests`: a click
    // lets the window draw a frame with the pointer over its target before
    // the button goes down, as a person's hand does; without it the move,
    // press and release are sent at once.
    Person(std::string picture, Published& pub, xtest_input::Driver& x,
           std::vector<std::string>& errors, bool hand_rests);

    // Waits until `n` more frames were drawn (asking for them again while
    // none comes); a failure when the window draws none for kNoFrame.
    void frames(int n);
    // The snapshot of the next frame.
    json::Value look();
    std::vector<NavRow> nav();
    // The offsets of the named scroll areas in the frame of the last look.
    std::map<std::string, float> scroll();
    Published& published() { return pub_; }

    // Looks until `done` holds of the snapshot, at most `limit`; false (and a
    // failure naming `what`) when it never did.
    bool wait_for(const std::function<bool(const json::Value&)>& done, const std::string& what,
                  std::chrono::seconds limit = std::chrono::seconds(90));
    bool wait_idle(const std::string& what);
    // Waits, without asking the window for a frame, until `done` holds of
    // what its frames published, at most `limit`: what the window draws of
    // its own accord. False (and a failure naming `what`) when it never did.
    bool wait_quietly(const std::function<bool(const Published&)>& done, const std::string& what,
                      std::chrono::seconds limit);

    // The centre of a region of the snapshot's "rects", in window pixels.
    std::optional<Spot> region(const json::Value& snap, const std::string& name);
    // Turns the wheel over the central view (down, then back up) until a
    // region whose name starts with `prefix` is on screen: the central view
    // scrolls as a whole, so figures or inputs may lie below or above it.
    bool reveal(const std::string& prefix);
    // A click at the centre of a region of the next frame; false (and a
    // failure) when it is not on screen.
    bool click_region(const std::string& name);
    // A click at (x, y) in window pixels.
    void click(int x, int y);
    void press(const std::string& key, bool ctrl = false, bool shift = false, bool alt = false);
    void type(const std::string& text);
    // Each of these returns once the window's frames have taken what was
    // sent (the X server hands it on in its own time) and drawn two more.

    // Opens a capability by clicking its row in the navigation tree: opens
    // its topic first, closes other topics or turns the wheel when the row
    // is out of sight.
    bool open_from_navigation(const std::string& key);

    // Saves a picture of the screen as {folder}/{name}.png when the
    // environment names a folder in VELNOR_WINDOW_PICTURES (nothing else).
    void picture(const std::string& name);

    // Notes a failure (the screen at the first one is saved, see above).
    void fail(const std::string& what);
    bool failed() const { return !errors_.empty(); }
    xtest_input::Driver& driver() { return x_; }

  private:
    // Waits until `count` more releases or wheel turns than `before` reached
    // a frame, then for two more frames; a failure naming `what` when none
    // comes while the window draws.
    void took(std::uint64_t before, std::uint64_t count, const std::string& what);
    std::uint64_t taken();

    // The navigation list's top and bottom (below the search box) and its
    // middle, in pixels.
    std::optional<std::tuple<float, float, int>> list_area(const json::Value& snap);

    std::string picture_;
    Published& pub_;
    xtest_input::Driver& x_;
    std::vector<std::string>& errors_;
};

// ---------------------------------------------------------------------------
// One window with the person at it
// ---------------------------------------------------------------------------

struct WindowRun {
    Renderer renderer = kRenderers[1];
    // The window's size in points at scale 1 (its inner size in pixels is
    // this times the scale); 0 for the program's own size.
    float width = 0.0f, height = 0.0f;
    float scale = 1.0f;
    bool automated = false;           // the window counts as driven
    bool dark = false;                // the dark theme (else the light one)
    std::optional<std::string> open;  // a capability opened at the start
    bool hand_rests = true;           // see Person
    std::string picture;              // see Person
};

// What one window run came to.
struct Outcome {
    bool started = false;
    std::string error;                // the window's error, when it failed
    std::vector<std::string> errors;  // what the person found wrong
};

// Runs the window with `walk` as the person at it (on another thread); the
// walk ends by asking the window to close, and the window run must then end
// normally. A display that refuses a window opened right after another
// closed is tried again.
Outcome use_window(const WindowRun& run, const std::function<void(Person&)>& walk);

}  // namespace window_person
