// Kept apart from the tests: Xlib's headers define macros (None, Bool,
// Status) that clash with ordinary C++ names.
#include "screen_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace screen_grab {

window::Rgba grab() {
    window::Rgba out;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return out;
    Window root = DefaultRootWindow(d);
    XSync(d, False);
    XWindowAttributes a;
    XGetWindowAttributes(d, root, &a);
    XImage* img = XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (img) {
        out.width = static_cast<std::uint32_t>(a.width);
        out.height = static_cast<std::uint32_t>(a.height);
        out.pixels.reserve(std::size_t{out.width} * out.height * 4);
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                unsigned long p = XGetPixel(img, x, y);
                out.pixels.push_back(static_cast<std::uint8_t>((p & img->red_mask) >> 16));
                out.pixels.push_back(static_cast<std::uint8_t>((p & img->green_mask) >> 8));
                out.pixels.push_back(static_cast<std::uint8_t>(p & img->blue_mask));
                out.pixels.push_back(255);
            }
        }
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return out;
}

}  // namespace screen_grab
