// Parts of the window named by steps: a region that the screens drew in the
// last frame, by its name, or "x,y,w,h" in pixels, turned into a rectangle of
// whole pixels clipped to a picture; the pictures of the window that
// screenshots and recordings take, cut to such a rectangle; and the picture
// handed to a running recording.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/window.h"
#include "record/record.h"
#include "state/app_state.h"

namespace automation {

// A rectangle of a picture in whole pixels; width and height at least 1.
struct PixelRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    bool operator==(const PixelRect&) const = default;
};

// Walks the comma-separated pieces of an "x,y,w,h" text.
struct NumberSplitter {
    std::string_view text;
    std::size_t at = 0;
    bool done = false;
};

// The next piece that reads as a decimal 32-bit float (white space trimmed;
// optional sign, digits, optional point and exponent); pieces that do not
// read are passed over; none at the end of the text.
std::optional<float> next_region_number(NumberSplitter& splitter);

// The rectangle a step names, for a picture of width x height pixels taken at
// `pixels_per_point`: a region of the last frame's screen record (exact name;
// its points times the factor, rounded half away from zero), else four
// numbers x,y,w,h in pixels; then clipped to the picture (x, y raised to 0,
// w, h to 1; a rectangle that ends left of or above the picture is outside
// it). Errors: "no region \"{}\" on screen: give x,y,w,h in pixels or
// one of {}" (with the region names, in order, joined by ", "), "the region
// \"{}\" has no width or height: give x,y,w,h with w and h above 0" (numbers
// whose w or h is 0, negative or not a number), "the region \"{}\" is outside
// the window".
vn::Result<PixelRect, std::string> find_region(std::string_view name, const app::AppState& state,
                                               std::uint32_t width, std::uint32_t height,
                                               float pixels_per_point);
// The same over a region map of the last frame.
vn::Result<PixelRect, std::string> find_region_in(std::string_view name,
                                                  const std::map<std::string, app::Rect>& regions,
                                                  std::uint32_t width, std::uint32_t height,
                                                  float pixels_per_point);

// A copy of the window's picture with its colours unchanged. Error: "the
// picture has no pixels" when its bytes are fewer than width x 4 x height (or
// that product overflows). A 0 x 0 picture is an empty picture, not an error.
vn::Result<window::Rgba, std::string> screenshot_picture(const window::Rgba& image);

// The part of a picture inside the rectangle (which must lie inside it, as
// find_region gives).
window::Rgba crop(const window::Rgba& picture, const PixelRect& rect);

// The recorder's picture as a recording takes it: premultiplied RGBA with
// every alpha 255 (the window is opaque, so the colours stay as they are).
record::Picture recorder_picture(const window::Rgba& picture);

// Gives the picture to a running recording as its latest frame: every alpha
// 255, the frame size the picture's, one more picture counted, and a
// highlight that is still to run ends when this is not the first picture.
void keep_frame_pixels(record::Recorder& recorder, const window::Rgba& picture);

}  // namespace automation
