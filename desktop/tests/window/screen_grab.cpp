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
        // Written through a pointer: this file compiles without optimisation
        // in the test tree, where four push_backs a pixel cost a second a
        // picture.
        out.pixels.resize(std::size_t{out.width} * out.height * 4);
        std::uint8_t* to = out.pixels.data();
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x, to += 4) {
                unsigned long p = XGetPixel(img, x, y);
                to[0] = static_cast<std::uint8_t>((p & img->red_mask) >> 16);
                to[1] = static_cast<std::uint8_t>((p & img->green_mask) >> 8);
                to[2] = static_cast<std::uint8_t>(p & img->blue_mask);
                to[3] = 255;
            }
        }
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return out;
}

}  // namespace screen_grab
