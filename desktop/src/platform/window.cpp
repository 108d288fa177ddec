// The window and its event loop on SDL2; the renderers live in window_gl.cpp
// and window_vulkan.cpp.
#include "platform/window.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui_internal.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/window_backend.h"

namespace window {
namespace {

// The SDL event type that repaint requests post; 0 while no window runs.
std::atomic<std::uint32_t> g_repaint_event{0};
// One request waits in the queue at most: later ones until it is seen are dropped.
std::atomic<bool> g_repaint_queued{false};

// A text cursor blinks at this pace; frames are drawn for it while text is
// edited. After kBlinkFor without input it stops blinking and stays shown (as
// desktop toolkits do), so that a window left with a focused text box draws
// no more frames until something happens.
constexpr auto kBlink = std::chrono::milliseconds(530);
constexpr auto kBlinkFor = std::chrono::seconds(10);

// A window the toolkit shows for the first time with a size it fits to its
// contents is measured in one frame and shown in the next; that next frame
// is drawn at once, not when the user next moves. A child area clipped out
// of its view stays hidden as long as it is out of sight: only its first
// frame counts. A bound on such frames in a row keeps a window that never
// shows from drawing without end.
constexpr int kMostFramesForHidden = 4;

// Some window was begun in this frame but is held hidden by the toolkit
// until a later frame.
bool window_waits_to_show() {
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (w->Active && w->Hidden && (w->Appearing || !(w->Flags & ImGuiWindowFlags_ChildWindow)))
            return true;
    return false;
}

vn::Result<vn::Unit, Error> not_started(std::string text) {
    return vn::Err{Error{Failure::NotStarted, std::move(text)}};
}

std::string sdl_error() {
    const char* e = SDL_GetError();
    return e && *e ? std::string(e) : std::string("unknown SDL error");
}

// Releases what run() made, in reverse order, also when a panic unwinds.
struct SdlSession {
    ~SdlSession() { SDL_Quit(); }
};
struct WindowHandle {
    SDL_Window* w = nullptr;
    ~WindowHandle() {
        if (w) SDL_DestroyWindow(w);
    }
};
struct ImGuiSession {
    ImGuiContext* ctx = nullptr;
    ~ImGuiSession() {
        if (ctx) ImGui::DestroyContext(ctx);
    }
};
struct RendererSession {
    detail::Renderer r;
    bool started = false;
    ~RendererSession() {
        if (started) r.shutdown();
    }
};
struct RepaintEvents {
    explicit RepaintEvents(std::uint32_t t) : type(t) {
        g_repaint_queued.store(false);
        g_repaint_event.store(t);
    }
    ~RepaintEvents() { g_repaint_event.store(0); }
    std::uint32_t type;
};

// What the loop and the port share while the window runs.
struct LoopState {
    SDL_Window* window = nullptr;
    Clock::time_point due = Clock::time_point::max();  // next delayed repaint
    float zoom = 1.0f;
    bool close = false;
    bool picture_wanted = false;                // read this frame back after drawing it
    std::shared_ptr<const Rgba> picture_ready;  // read back, for the next frame
    std::shared_ptr<const Rgba> frame_picture;  // delivered with this frame
    std::vector<SDL_Event> carried;             // events held over for the next frame
    bool drawn_since_trim = true;               // frames were drawn since the heap was trimmed
    Clock::time_point trimmed{};                // when it was trimmed last
};

// When the window has nothing to draw, the memory that its frames and the
// workers have freed since the last time is handed back to the system (at most
// every few seconds), so that a window left alone holds only what it uses.
constexpr auto kTrimEvery = std::chrono::seconds(5);

// Waits for the next event with nothing to draw; true when one came.
bool wait_for_event(LoopState& st, SDL_Event& e) {
    if (st.drawn_since_trim) {
        const auto allowed = st.trimmed + kTrimEvery;
        const Clock::time_point now = Clock::now();
        if (now < allowed) {
            auto ms = std::chrono::ceil<std::chrono::milliseconds>(allowed - now).count();
            if (SDL_WaitEventTimeout(&e, static_cast<int>(ms)) != 0) return true;
        }
        ::malloc_trim(0);
        st.drawn_since_trim = false;
        st.trimmed = Clock::now();
    }
    return SDL_WaitEvent(&e) != 0;
}

void set_icon(SDL_Window* w, const Rgba& icon) {
    if (icon.width == 0 || icon.height == 0 ||
        icon.pixels.size() != std::size_t{icon.width} * icon.height * 4)
        return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(icon.pixels.data()), static_cast<int>(icon.width),
        static_cast<int>(icon.height), 32, static_cast<int>(icon.width * 4),
        SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(w, s);
    SDL_FreeSurface(s);
}

int points_to_units(float points, float zoom) {
    float v = std::round(points * zoom);
    if (!(v >= 1.0f)) return 1;
    if (v > 16384.0f) return 16384;
    return static_cast<int>(v);
}

std::shared_ptr<Port> window_port(LoopState& st, detail::Renderer& renderer) {
    auto port = std::make_shared<Port>();
    port->now = [] { return Clock::now(); };
    port->repaint = [] { request_repaint(); };
    port->repaint_after = [&st](Clock::duration d) {
        if (d < Clock::duration::zero()) d = Clock::duration::zero();
        st.due = std::min(st.due, Clock::now() + d);
    };
    port->load_texture = [&renderer](std::span<const std::uint8_t> rgba, std::uint32_t w,
                                     std::uint32_t h) {
        if (w == 0 || h == 0 || rgba.size() != std::size_t{w} * h * 4) return Texture{};
        return renderer.load_texture(rgba, w, h);
    };
    port->copy_text = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
    port->set_inner_size = [&st](float w, float h) {
        SDL_SetWindowSize(st.window, points_to_units(w, st.zoom), points_to_units(h, st.zoom));
    };
    port->close = [&st] { st.close = true; };
    port->zoom = [&st] { return st.zoom; };
    port->set_zoom = [&st](float z) {
        if (z > 0.0f && std::isfinite(z)) st.zoom = z;
        request_repaint();
    };
    port->request_picture = [&st] { st.picture_wanted = true; };
    port->frame_picture = [&st] { return st.frame_picture; };
    return port;
}

// The toolkit's frame in points: a zoom factor above 1 makes every point
// cover more window units (and pixels).
void apply_zoom(float zoom) {
    if (zoom == 1.0f) return;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(io.DisplaySize.x / zoom, io.DisplaySize.y / zoom);
    io.DisplayFramebufferScale =
        ImVec2(io.DisplayFramebufferScale.x * zoom, io.DisplayFramebufferScale.y * zoom);
    if (ImGui::IsMousePosValid(&io.MousePos))
        io.MousePos = ImVec2(io.MousePos.x / zoom, io.MousePos.y / zoom);
}

// Takes the user's pointer, buttons and modifiers out of this frame, after
// the SDL binding has read them from the system.
void forget_user_state() {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    for (bool& down : io.MouseDown) down = false;
    io.MouseWheel = io.MouseWheelH = 0.0f;
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
}

// Hands one event to the toolkit. Its SDL binding sets the key modifiers
// from SDL's state as it is when the frame runs, which is already past every
// event SDL has queued: a Ctrl+K whose keys all arrive within one frame would
// lose its Ctrl. The modifiers are taken from the event itself instead.
void take_event(const SDL_Event& e) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return;
    ImGuiIO& io = ImGui::GetIO();
    const Uint16 mod = e.key.keysym.mod;
    io.KeyShift = (mod & KMOD_SHIFT) != 0;
    io.KeyCtrl = (mod & KMOD_CTRL) != 0;
    io.KeyAlt = (mod & KMOD_ALT) != 0;
    io.KeySuper = (mod & KMOD_GUI) != 0;
}

bool is_close_event(const SDL_Event& e, SDL_Window* w) {
    if (e.type == SDL_QUIT) return true;
    return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
           e.window.windowID == SDL_GetWindowID(w);
}

// The position of the first release of a key or mouse button that went down
// earlier in the same events; events.size() when there is none. The toolkit
// reads a key or button as up or down once per frame, so a quick tap or
// click whose press and release arrive together (a slow frame, the first
// frames of a starting window, a fast hand) would be seen at best as one
// frame's blur: the release and the events after it wait for the next frame,
// so that each press and its release are seen in frames of their own.
std::size_t quick_release(const std::vector<SDL_Event>& events) {
    std::vector<SDL_Scancode> pressed;
    std::vector<Uint8> buttons;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const SDL_Event& e = events[i];
        if (e.type == SDL_KEYDOWN) pressed.push_back(e.key.keysym.scancode);
        if (e.type == SDL_KEYUP &&
            std::find(pressed.begin(), pressed.end(), e.key.keysym.scancode) != pressed.end())
            return i;
        if (e.type == SDL_MOUSEBUTTONDOWN) buttons.push_back(e.button.button);
        if (e.type == SDL_MOUSEBUTTONUP &&
            std::find(buttons.begin(), buttons.end(), e.button.button) != buttons.end())
            return i;
    }
    return events.size();
}

// Where the frame's own mouse events leave the pointer, in window units; none
// when they say nothing (or the pointer left the window after them). The
// SDL binding of this toolkit version reads the pointer from the system's
// global position less the window's position when the frame runs, which
// lags behind a window that was just shown or moved, and behind events held
// over from a busy frame: a click is taken where it happened.
std::optional<ImVec2> event_pointer(const std::vector<SDL_Event>& events) {
    std::optional<ImVec2> at;
    for (const SDL_Event& e : events) {
        if (e.type == SDL_MOUSEMOTION)
            at = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
            at = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) at.reset();
    }
    return at;
}

// Waits for the next event until the delayed repaint is due, then takes every
// waiting event (after those held over from the last frame). Returns true
// when a frame must be drawn.
bool gather(LoopState& st, bool draw_now, std::uint32_t repaint_type, RawInput& input, bool& quit) {
    SDL_Event e;
    Clock::time_point now = Clock::now();
    input.events = std::move(st.carried);
    st.carried.clear();
    draw_now = draw_now || !input.events.empty();
    if (!draw_now && st.due > now) {
        int got = 0;
        if (st.due == Clock::time_point::max()) {
            got = wait_for_event(st, e) ? 1 : 0;
        } else {
            auto ms = std::chrono::ceil<std::chrono::milliseconds>(st.due - now).count();
            got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<long long>(ms, 1 << 30)));
        }
        if (got) input.events.push_back(e);
    }
    while (SDL_PollEvent(&e)) input.events.push_back(e);

    bool draw = draw_now || Clock::now() >= st.due;
    std::vector<SDL_Event> kept;
    kept.reserve(input.events.size());
    for (const SDL_Event& ev : input.events) {
        if (ev.type == repaint_type) {
            g_repaint_queued.store(false);
            draw = true;
            continue;
        }
        if (is_close_event(ev, st.window)) quit = true;
        draw = true;
        kept.push_back(ev);
    }
    const std::size_t cut = quick_release(kept);
    st.carried.assign(kept.begin() + static_cast<std::ptrdiff_t>(cut), kept.end());
    kept.resize(cut);
    input.events = std::move(kept);
    return draw;
}

}  // namespace

void request_repaint() {
    std::uint32_t type = g_repaint_event.load();
    if (type == 0 || g_repaint_queued.exchange(true)) return;
    SDL_Event e{};
    e.type = type;
    if (SDL_PushEvent(&e) != 1) g_repaint_queued.store(false);
}

void add_image(ImDrawList* list, const TextureData& texture, ImVec2 p_min, ImVec2 p_max,
               ImVec2 uv_min, ImVec2 uv_max, ImU32 tint) {
    if (texture.bind) list->AddCallback(texture.bind, texture.bind_data);
    list->AddImage(texture.id, p_min, p_max, uv_min, uv_max, tint);
    if (texture.bind) list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

void image(const TextureData& texture, ImVec2 size) {
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(size);
    if (ImGui::IsItemVisible())
        add_image(ImGui::GetWindowDrawList(), texture, at, ImVec2(at.x + size.x, at.y + size.y));
}

std::shared_ptr<Port> detached_port() {
    auto port = std::make_shared<Port>();
    auto zoom = std::make_shared<float>(1.0f);
    auto next_id = std::make_shared<std::uintptr_t>(0);
    port->now = [] { return Clock::now(); };
    port->repaint = [] {};
    port->repaint_after = [](Clock::duration) {};
    port->load_texture = [next_id](std::span<const std::uint8_t> rgba, std::uint32_t w,
                                   std::uint32_t h) {
        if (w == 0 || h == 0 || rgba.size() != std::size_t{w} * h * 4) return Texture{};
        auto t = std::make_shared<TextureData>();
        t->id = reinterpret_cast<ImTextureID>(++*next_id);
        t->width = w;
        t->height = h;
        return Texture(std::move(t));
    };
    port->copy_text = [](const std::string&) {};
    port->set_inner_size = [](float, float) {};
    port->close = [] {};
    port->zoom = [zoom] { return *zoom; };
    port->set_zoom = [zoom](float z) {
        if (z > 0.0f && std::isfinite(z)) *zoom = z;
    };
    port->request_picture = [] {};
    port->frame_picture = [] { return std::shared_ptr<const Rgba>(); };
    return port;
}

vn::Result<vn::Unit, Error> run(const Settings& settings, const Creator& create) {
    if (settings.api == Api::Direct3D12)
        return not_started("Direct3D 12 is not available on this system (Linux)");

    SDL_SetHint(SDL_HINT_APP_NAME, settings.app_name.c_str());
    // SDL reads the X11 class and the Wayland application id from these.
    ::setenv("SDL_VIDEO_X11_WMCLASS", settings.app_id.c_str(), 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", settings.app_id.c_str(), 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::string why = sdl_error();
        SDL_Quit();
        return not_started("the video system could not start: " + why);
    }
    SdlSession sdl;
    // The program draws on an X11 or Wayland desktop. SDL would otherwise fall
    // back to a window nobody sees (its offscreen or dummy drivers) when there
    // is no display; those stay available when asked for by SDL_VIDEODRIVER.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!(asked && *asked) &&
        !(driver && (std::string_view(driver) == "x11" || std::string_view(driver) == "wayland")))
        return not_started("no display to open the window on (neither X11 nor Wayland)");

    std::uint32_t flags = detail::prepare_window(settings.api) | SDL_WINDOW_RESIZABLE |
                          SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    WindowHandle win;
    win.w = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             points_to_units(settings.width, 1.0f),
                             points_to_units(settings.height, 1.0f), flags);
    if (!win.w) return not_started("the window could not be made: " + sdl_error());
    SDL_SetWindowMinimumSize(win.w, points_to_units(settings.min_width, 1.0f),
                             points_to_units(settings.min_height, 1.0f));
    if (settings.icon) set_icon(win.w, *settings.icon);

    ImGuiSession imgui;
    imgui.ctx = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui.ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is stored between runs
    io.LogFilename = nullptr;

    RendererSession renderer;
    auto started = settings.api == Api::Vulkan
                       ? detail::start_vulkan(win.w, settings.low_power)
                       : detail::start_gl(win.w, settings.api == Api::OpenGlEs);
    if (!started.ok()) return not_started(started.error());
    renderer.r = std::move(started).value();
    renderer.started = true;

    std::uint32_t repaint_type = SDL_RegisterEvents(1);
    RepaintEvents repaints(repaint_type == static_cast<std::uint32_t>(-1) ? 0 : repaint_type);
    LoopState st;
    st.window = win.w;
    Gui gui{imgui.ctx, window_port(st, renderer.r)};

    // Declared after the renderer so that the application, with every
    // texture it holds, goes before the renderer shuts down.
    Application app = create(gui);
    if (auto fonts = renderer.r.upload_fonts(); !fonts.ok())
        return vn::Err{Error{Failure::Stopped, fonts.error()}};
    SDL_ShowWindow(win.w);

    bool quit = false;
    int extra = 1;  // frames still owed after input, so that hover and layout settle
    Clock::time_point last_input = Clock::now();
    bool blink_paused = false;  // the cursor stopped blinking for want of input
    bool fonts_released = false;
    int to_lay_out = 2;         // frames laid out and not drawn before the first one
    bool keep_request = false;  // a picture asked for in that frame is still wanted
    int hidden_frames = 0;      // frames in a row with a window held hidden
    while (!quit && !st.close) {
        RawInput input;
        // A picture read back last frame is drawn for at once.
        if (!gather(st, extra > 0 || st.picture_ready != nullptr, repaints.type, input, quit))
            continue;
        if (quit) break;
        extra = input.events.empty() ? std::max(0, extra - 1) : 1;
        if (!input.events.empty()) {
            last_input = Clock::now();
            if (blink_paused) io.ConfigInputTextCursorBlink = true;
            blink_paused = false;
        }
        st.due = Clock::time_point::max();
        // The picture read back after the last frame comes with this one only.
        st.frame_picture = std::move(st.picture_ready);
        st.picture_ready = nullptr;
        if (!std::exchange(keep_request, false)) st.picture_wanted = false;

        if (app.raw_input) app.raw_input(input);
        st.carried.insert(st.carried.begin(), input.held.begin(), input.held.end());
        for (const SDL_Event& e : input.events) take_event(e);
        renderer.r.new_frame();
        ImGui_ImplSDL2_NewFrame();
        if (auto at = event_pointer(input.events)) io.MousePos = *at;
        if (input.without_user_state) forget_user_state();
        apply_zoom(st.zoom);
        ImGui::NewFrame();
        if (app.update) app.update(gui);
        if (!window_waits_to_show()) {
            hidden_frames = 0;
        } else if (hidden_frames < kMostFramesForHidden) {
            ++hidden_frames;
            extra = std::max(extra, 1);
        }
        // The first frames are laid out and not drawn: a window the toolkit
        // shows for the first time is hidden in its first frame and settles
        // over the next, and the first frame on the screen shows every panel
        // where it stays, so that a click aimed at it lands there. The next frame is drawn at once.
        // A frame after which the window closes is drawn.
        if (to_lay_out > 0 && !st.close) {
            --to_lay_out;
            ImGui::EndFrame();
            keep_request = st.picture_wanted;
            extra = std::max(extra, 1);
            continue;
        }
        ImGui::Render();
        std::optional<Rgba> picture;
        if (auto drawn =
                renderer.r.render(ImGui::GetDrawData(), st.picture_wanted ? &picture : nullptr);
            !drawn.ok())
            return vn::Err{Error{Failure::Stopped, drawn.error()}};
        st.drawn_since_trim = true;
        // The renderer holds the font atlas as a texture once a frame is drawn
        // (the OpenGL back end uploads it with its first frame): the atlas's
        // own copies of the pixels, tens of megabytes, are let go. Should a
        // back end ask for them again, the atlas builds them anew.
        if (!fonts_released) {
            io.Fonts->ClearTexData();
            fonts_released = true;
            if (app.first_frame_drawn) app.first_frame_drawn();
        }
        // A failed read-back delivers nothing: the asker's own time-out speaks.
        if (picture) st.picture_ready = std::make_shared<const Rgba>(std::move(*picture));
        st.frame_picture = nullptr;
        if (io.WantTextInput && io.ConfigInputTextCursorBlink) {
            if (Clock::now() - last_input < kBlinkFor) {
                st.due = std::min(st.due, Clock::now() + kBlink);
            } else {
                // One more frame shows the cursor steady.
                io.ConfigInputTextCursorBlink = false;
                blink_paused = true;
                st.due = Clock::now();
            }
        }
    }
    return vn::Unit{};
}

}  // namespace window
