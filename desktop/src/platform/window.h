// The windowing layer: one native window drawn by the GUI toolkit (Dear ImGui
// on SDL2) through one of the renderers, its event loop, repaint requests from
// any thread, and the textures that hold pictures for the toolkit.
//
// The application is a pair of callbacks (the raw input of a frame, then the
// frame's update) made once by a creator after the window and its renderer
// are up. The frame loop only draws when something asks for it: an input
// event, a repaint request, or a delayed repaint that has come due.
#pragma once

#include <SDL.h>
#include <imgui.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace window {

// The graphics API a renderer draws with.
enum class Api : std::uint8_t {
    Direct3D12,  // never available on Linux: fails to start
    Vulkan,
    OpenGlEs,  // an OpenGL ES 3 context
    OpenGl,    // a desktop OpenGL 3.2 core context
};

// An image as straight-alpha RGBA bytes, rows from the top.
struct Rgba {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

struct Settings {
    std::string title;
    std::string app_name;   // given to the system as the application's name
    std::string app_id;     // the X11 class and Wayland application id
    float width = 1320.0f;  // inner size in points
    float height = 860.0f;
    float min_width = 640.0f;
    float min_height = 480.0f;
    std::optional<Rgba> icon;
    Api api = Api::Vulkan;
    bool low_power = true;  // prefer the low-power adapter where there is a choice
};

using Clock = std::chrono::steady_clock;

// A picture held by the renderer; it is freed when the last handle goes.
// Draw it with add_image() or image(): on the Vulkan renderer a picture is
// bound by a draw callback that those place before it.
struct TextureData {
    ImTextureID id = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ImDrawCallback bind = nullptr;  // binds the picture (Vulkan); none elsewhere
    void* bind_data = nullptr;
};
using Texture = std::shared_ptr<const TextureData>;

// ImDrawList::AddImage for a texture, on every renderer.
void add_image(ImDrawList* list, const TextureData& texture, ImVec2 p_min, ImVec2 p_max,
               ImVec2 uv_min = ImVec2(0, 0), ImVec2 uv_max = ImVec2(1, 1),
               ImU32 tint = IM_COL32_WHITE);
// ImGui::Image for a texture, on every renderer.
void image(const TextureData& texture, ImVec2 size);

// What the window offers the application besides the toolkit. The window
// fills every member; tests fill it with their own functions and clock.
struct Port {
    std::function<Clock::time_point()> now;
    // Draw a frame soon. May be called from any thread.
    std::function<void()> repaint;
    // Draw a frame once this time has passed (user-interface thread).
    std::function<void(Clock::duration)> repaint_after;
    // Uploads RGBA pixels as a texture; none when the renderer refuses them.
    std::function<Texture(std::span<const std::uint8_t> rgba, std::uint32_t width,
                          std::uint32_t height)>
        load_texture;
    // Puts text on the system clipboard.
    std::function<void(const std::string&)> copy_text;
    // Asks for a new inner size in points.
    std::function<void(float width, float height)> set_inner_size;
    // Ends the event loop after this frame, as closing the window does.
    std::function<void()> close;
    // The zoom factor of the user interface (1 = one point per window unit).
    std::function<float()> zoom;
    std::function<void(float)> set_zoom;
    // Asks for a picture of the window as this frame is drawn: the renderer
    // reads the frame back after drawing it, and the picture comes with the
    // next frame (frame_picture), which is drawn at once.
    std::function<void()> request_picture;
    // The picture that came with this frame; null when none did.
    std::function<std::shared_ptr<const Rgba>()> frame_picture;
};

// The GUI context handed to the application: the toolkit and the port.
struct Gui {
    ImGuiContext* imgui = nullptr;
    std::shared_ptr<Port> port;
};

// The input events of one frame before the toolkit sees them. The raw-input
// callback may drop or change events.
struct RawInput {
    std::vector<SDL_Event> events;
    // Set by the raw-input callback: for this frame the user's pointer counts
    // as outside the window, with no button held, and no key modifier as
    // held. The toolkit's SDL binding reads the pointer, its buttons and the
    // modifiers from the system's state as well as from the events, so
    // dropping events alone does not keep them away.
    bool without_user_state = false;
    // Set by the raw-input callback: events taken out of `events` to reach
    // the next frame instead (drawn at once), in their order and before the
    // events that come later.
    std::vector<SDL_Event> held;
};

// The application's callbacks.
struct Application {
    std::function<void(RawInput&)> raw_input;  // may be empty
    std::function<void(Gui&)> update;          // once per frame, between the
                                               // toolkit's NewFrame and Render
    std::function<void()> first_frame_drawn;   // once, after the first frame is drawn
};
// Called once per window, after the renderer has started, on the calling thread.
using Creator = std::function<Application(Gui&)>;

// Why run() ended without the window closing normally.
enum class Failure : std::uint8_t {
    NotStarted,  // the window or its renderer could not start; nothing ran
    Stopped,     // the renderer started and failed later
};
struct Error {
    Failure failure = Failure::NotStarted;
    std::string text;
};

// Shows the window with these settings, calls create once, runs the event
// loop on the calling thread and returns when the window closes (by the user,
// SIGINT or SIGTERM, or Port::close). Fails without calling create when the
// video system, the window or the renderer cannot start (Failure::NotStarted,
// with the platform's error text), and with Failure::Stopped when the renderer
// fails while the window runs. A panic of the application unwinds through
// here after the window and renderer have been released.
vn::Result<vn::Unit, Error> run(const Settings& settings, const Creator& create);

// Asks the running window for a new frame; any thread; does nothing when no
// window runs.
void request_repaint();

// A port whose members work without a window: the steady clock, repaints,
// copies, resizes and closes that do nothing, textures that hold no picture
// (ids counted from 1), a zoom factor kept in the port, picture requests that
// bring nothing. Tests start from it and replace the members they watch.
std::shared_ptr<Port> detached_port();

}  // namespace window
