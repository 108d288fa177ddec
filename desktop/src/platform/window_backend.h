// Inside the windowing layer: what the event loop needs of a started
// renderer, and the starters of the OpenGL and Vulkan renderers.
#pragma once

#include <SDL.h>
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "base/result.h"
#include "platform/window.h"

namespace window::detail {

// SDL's last error, or "unknown SDL error" when it gives none.
inline std::string sdl_error() {
    const char* e = SDL_GetError();
    return e && *e ? std::string(e) : std::string("unknown SDL error");
}

// A started renderer, as a table of operations over its own state. Every
// member is set by the starter.
struct Renderer {
    // Before the toolkit's NewFrame.
    std::function<void()> new_frame;
    // Draws the frame's draw data and presents it; an error text when the
    // device or context is lost. With a picture slot, the drawn frame is also
    // read back into it (opaque RGBA, rows from the top); the slot stays
    // empty when the read-back fails.
    std::function<vn::Result<vn::Unit, std::string>(ImDrawData*, std::optional<Rgba>* picture)>
        render;
    std::function<Texture(std::span<const std::uint8_t>, std::uint32_t, std::uint32_t)>
        load_texture;
    // Uploads the toolkit's font atlas; called after the application was
    // created (which installs the fonts) and before the first frame.
    std::function<vn::Result<vn::Unit, std::string>()> upload_fonts;
    // Releases the renderer and the toolkit's platform binding; once, last.
    std::function<void()> shutdown;
};

// Sets what must be set before the window is made for this API (OpenGL
// context attributes) and gives the window flags it needs.
std::uint32_t prepare_window(Api api);

// Starts an OpenGL renderer (ES 3 when es, else desktop 3.2 core) on a window
// made with prepare_window. Errors carry the platform's text.
vn::Result<Renderer, std::string> start_gl(SDL_Window* window, bool es);

// Starts the Vulkan renderer on a window made with prepare_window, preferring
// the low-power adapter when asked.
vn::Result<Renderer, std::string> start_vulkan(SDL_Window* window, bool low_power);

}  // namespace window::detail
