// Kept apart from the tests: Xlib's headers define macros (None, Bool,
// Status) that clash with ordinary C++ names.
#include "xtest_input.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace xtest_input {

// Every Driver method works through this shared state over one X connection: open fills display
// and root, find_window fills window and its origin, and the input methods add that origin to the
// caller's coordinates. Requests are queued and then pushed out by flush, so an input method
// returns only once the server has handled them. Until find_window succeeds the origin is (0, 0),
// and focus and close_request do nothing.
struct Driver::Impl {
    Display* display = nullptr;
    Window root = 0;
    Window window = 0;
    int x = 0, y = 0;  // the window's origin on the screen
    std::function<void()> pause;

    // XSync waits for the server to process the queue, where XFlush would only send it. The
    // program receiving the events may still have to read them.
    void flush() { XSync(display, False); }
    void between() {
        flush();
        if (pause) pause();
    }
    // Zero is not a valid X keycode, so it stands both for an unknown keysym name and for a keysym
    // the keyboard lacks.
    KeyCode code(const char* keysym_name) const {
        KeySym sym = XStringToKeysym(keysym_name);
        return sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    }
};

namespace {

// Errors on the driver's own connection (a close request that reaches a
// window just destroyed) are expected and ignored; those of other
// connections (the program's own, through SDL) go to the handler before.
Display* g_driver_display = nullptr;
XErrorHandler g_previous_handler = nullptr;
// Xlib has one error handler for the whole process, so errors are told apart by their connection.
int on_x_error(Display* d, XErrorEvent* e) {
    if (d == g_driver_display) return 0;
    return g_previous_handler ? g_previous_handler(d, e) : 0;
}

// The window's name: its UTF-8 _NET_WM_NAME, else WM_NAME.
std::string window_name(Display* d, Window w) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    // The length 1024 counts 32-bit units, so up to 4096 bytes of the name are read. An absent
    // property still returns Success but with null data, hence the second test.
    if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        out.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return out;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        out = name;
        XFree(name);
    }
    return out;
}

// A viewable window named `title` among w and its descendants.
Window find_named(Display* d, Window w, std::string_view title) {
    XWindowAttributes a;
    // A window may vanish during the walk; the call then returns zero and on_x_error swallows the
    // error.
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && window_name(d, w) == title)
        return w;
    Window root_return = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root_return, &parent, &children, &n)) return 0;
    Window found = 0;
    // Depth first, stopping at the first match. XQueryTree lists children from bottom to top, so
    // of two siblings with the same title the lower one wins.
    for (unsigned int i = 0; i < n && !found; ++i) found = find_named(d, children[i], title);
    if (children) XFree(children);
    return found;
}

}  // namespace

Driver::Driver(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Driver::~Driver() {
    if (impl_ && impl_->display) {
        // Late errors must arrive while g_driver_display still names this connection, or they
        // would go to the previous handler.
        XSync(impl_->display, False);
        // A Driver opened later may have taken this slot, which must then stay.
        if (g_driver_display == impl_->display) g_driver_display = nullptr;
        XCloseDisplay(impl_->display);
    }
}

std::unique_ptr<Driver> Driver::open(std::string* why) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        if (why) *why = "the X display cannot be opened";
        return nullptr;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        if (why) *why = "the X server has no XTEST extension";
        XCloseDisplay(d);
        return nullptr;
    }
    // Installed once only: a second XSetErrorHandler call could return on_x_error itself as the
    // previous handler, which would then call itself without end.
    static const XErrorHandler first_previous = XSetErrorHandler(on_x_error);
    g_previous_handler = first_previous;
    g_driver_display = d;
    auto impl = std::make_unique<Impl>();
    impl->display = d;
    impl->root = DefaultRootWindow(d);
    return std::unique_ptr<Driver>(new Driver(std::move(impl)));
}

bool Driver::find_window(std::string_view title, std::chrono::milliseconds timeout) {
    Impl& m = *impl_;
    const auto until = std::chrono::steady_clock::now() + timeout;
    // The search runs at least once, even with a zero timeout. With 120 ms and quick searches it
    // looks at about 0, 50 and 100 ms, then gives up at about 150.
    do {
        if (Window w = find_named(m.display, m.root, title)) {
            Window child = 0;
            // The origin is read once here, so a window that moves later has to be found again
            // before coordinates fit.
            XTranslateCoordinates(m.display, w, m.root, 0, 0, &m.x, &m.y, &child);
            m.window = w;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

void Driver::focus() {
    Impl& m = *impl_;
    if (!m.window) return;
    XSetInputFocus(m.display, m.window, RevertToParent, CurrentTime);
    m.flush();
}

void Driver::set_pause(std::function<void()> pause) { impl_->pause = std::move(pause); }

void Driver::move(int x, int y) {
    Impl& m = *impl_;
    // With the origin at (100, 50), move(10, 20) puts the pointer at (110, 70) on the screen.
    XTestFakeMotionEvent(m.display, DefaultScreen(m.display), m.x + x, m.y + y, CurrentTime);
    m.flush();
}

void Driver::click(int x, int y) {
    Impl& m = *impl_;
    move(x, y);
    m.between();
    XTestFakeButtonEvent(m.display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m.display, 1, False, CurrentTime);
    m.flush();
}

void Driver::wheel(int x, int y, int turns) {
    Impl& m = *impl_;
    move(x, y);
    const unsigned button = turns > 0 ? 5 : 4;  // X's wheel down and up
    // Each turn is one press and release: -3 sends button 4 three times, and 0 only moves the
    // pointer.
    for (int i = 0; i < (turns > 0 ? turns : -turns); ++i) {
        XTestFakeButtonEvent(m.display, button, True, CurrentTime);
        XTestFakeButtonEvent(m.display, button, False, CurrentTime);
    }
    m.flush();
}

bool Driver::press(const Key& key) {
    Impl& m = *impl_;
    const KeyCode k = m.code(key.name.c_str());
    const KeyCode ctrl = m.code("Control_L");
    const KeyCode shift = m.code("Shift_L");
    const KeyCode alt = m.code("Alt_L");
    // Checked before anything is sent, so a refusal leaves no modifier held down.
    if (!k || (key.ctrl && !ctrl) || (key.shift && !shift) || (key.alt && !alt)) return false;
    if (key.ctrl) XTestFakeKeyEvent(m.display, ctrl, True, CurrentTime);
    if (key.shift) XTestFakeKeyEvent(m.display, shift, True, CurrentTime);
    if (key.alt) XTestFakeKeyEvent(m.display, alt, True, CurrentTime);
    XTestFakeKeyEvent(m.display, k, True, CurrentTime);
    XTestFakeKeyEvent(m.display, k, False, CurrentTime);
    if (key.alt) XTestFakeKeyEvent(m.display, alt, False, CurrentTime);
    if (key.shift) XTestFakeKeyEvent(m.display, shift, False, CurrentTime);
    if (key.ctrl) XTestFakeKeyEvent(m.display, ctrl, False, CurrentTime);
    m.flush();
    return true;
}

bool Driver::type(std::string_view text) {
    Impl& m = *impl_;
    for (char c : text) {
        // Printable ASCII characters are their own keysyms.
        const auto sym = static_cast<KeySym>(static_cast<unsigned char>(c));
        const KeyCode k = XKeysymToKeycode(m.display, sym);
        // Characters before this one have already been typed.
        if (!k) return false;
        // The key's unshifted symbol decides: on a US layout "A" shares a key whose plain symbol
        // is "a", so Shift is held, while "a" needs none.
        const bool shifted = XkbKeycodeToKeysym(m.display, k, 0, 0) != sym;
        const KeyCode shift = m.code("Shift_L");
        if (shifted) XTestFakeKeyEvent(m.display, shift, True, CurrentTime);
        XTestFakeKeyEvent(m.display, k, True, CurrentTime);
        XTestFakeKeyEvent(m.display, k, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(m.display, shift, False, CurrentTime);
        m.flush();
    }
    return true;
}

void Driver::close_request() {
    Impl& m = *impl_;
    if (!m.window) return;
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = m.window;
    e.xclient.message_type = XInternAtom(m.display, "WM_PROTOCOLS", False);
    // Format 32 makes the payload the longs of data.l: the protocol atom first, then the
    // timestamp.
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(m.display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it selected.
    XSendEvent(m.display, m.window, False, NoEventMask, &e);
    m.flush();
}

}  // namespace xtest_input
