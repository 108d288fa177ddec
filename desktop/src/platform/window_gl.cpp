// The OpenGL renderers: an OpenGL ES 3 context ("gl") and a desktop OpenGL
// 3.2 core context ("opengl"), both drawn by the toolkit's one OpenGL 3 back
// end, which takes its shader dialect from the version text it is given and
// loads the OpenGL functions itself at run time.
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

// The back end's own function table, declared by its packaged loader header:
// the texture calls below go through the functions it loaded.
#include <backends/imgui_impl_opengl3_loader.h>

// Values that the loader's header leaves out (OpenGL 1.0 and 1.2 core, and
// OpenGL ES 2 and 3 alike).
#ifndef GL_UNPACK_ALIGNMENT
#define GL_UNPACK_ALIGNMENT 0x0CF5
#endif
#ifndef GL_NO_ERROR
#define GL_NO_ERROR 0
#endif
#ifndef GL_TEXTURE_WRAP_S
#define GL_TEXTURE_WRAP_S 0x2802
#endif
#ifndef GL_TEXTURE_WRAP_T
#define GL_TEXTURE_WRAP_T 0x2803
#endif
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/event_log.h"
#include "platform/window_backend.h"

namespace window::detail {
namespace {

// The toolkit's back end sets the polygon mode, which OpenGL ES lacks; on an
// ES context that call does nothing.
void no_polygon_mode(GLenum, GLenum) {}

struct GlState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool sdl_bound = false;
    bool gl_bound = false;
    bool alive = true;  // false once shut down: late texture releases do nothing
};

void gl_shut_down(GlState& s) {
    if (s.gl_bound) ImGui_ImplOpenGL3_Shutdown();
    if (s.sdl_bound) ImGui_ImplSDL2_Shutdown();
    if (s.context) SDL_GL_DeleteContext(s.context);
    s.gl_bound = s.sdl_bound = false;
    s.context = nullptr;
    s.alive = false;
}

// The names of OpenGL's error codes, for the log.
struct GlErrorName {
    GLenum code;
    std::string_view name;
};
constexpr GlErrorName kGlErrors[] = {
    {0x0500, "GL_INVALID_ENUM"},
    {0x0501, "GL_INVALID_VALUE"},
    {0x0502, "GL_INVALID_OPERATION"},
    {0x0505, "GL_OUT_OF_MEMORY"},
    {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
};
std::string_view gl_error_name(GLenum e) {
    for (const GlErrorName& n : kGlErrors)
        if (n.code == e) return n.name;
    return "an unknown error";
}

// Empties the context's error flags. Errors that other code left behind
// (the toolkit's back end asks an OpenGL ES context for the polygon mode,
// which ES does not know) must not be taken for this upload's.
void clear_gl_errors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

Texture gl_load_texture(const std::shared_ptr<GlState>& s, std::span<const std::uint8_t> rgba,
                        std::uint32_t w, std::uint32_t h) {
    clear_gl_errors();
    GLint last = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
    GLuint id = 0;
    glGenTextures(1, &id);
    if (id == 0) {
        event_log::log_line("a picture texture could not be made: glGenTextures gave no texture");
        return {};
    }
    glBindTexture(GL_TEXTURE_2D, id);
    // Linear filtering, clamped edges, no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    GLenum err = glGetError();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last));
    if (err != GL_NO_ERROR) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(err));
        event_log::log_line("a picture texture of " + std::to_string(w) + "x" + std::to_string(h) +
                            " could not be loaded: OpenGL error " + code + " (" +
                            std::string(gl_error_name(err)) + ")");
        glDeleteTextures(1, &id);
        return {};
    }
    std::weak_ptr<GlState> owner = s;
    auto* data =
        new TextureData{reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id)), w, h};
    return Texture(data, [owner, id](const TextureData* t) {
        if (auto st = owner.lock(); st && st->alive) glDeleteTextures(1, &id);
        delete t;
    });
}

// The drawn frame of the bound framebuffer as opaque RGBA rows from the top;
// none when it is empty or the read fails.
std::optional<Rgba> gl_read_back(int w, int h) {
    if (w <= 0 || h <= 0) return std::nullopt;
    Rgba out;
    out.width = static_cast<std::uint32_t>(w);
    out.height = static_cast<std::uint32_t>(h);
    std::size_t row = std::size_t{out.width} * 4;
    std::vector<std::uint8_t> bottom_up(row * out.height);
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    if (glGetError() != GL_NO_ERROR) return std::nullopt;
    out.pixels.resize(bottom_up.size());
    for (std::uint32_t y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + std::size_t{y} * row,
                    bottom_up.data() + std::size_t{out.height - 1 - y} * row, row);
    // The window shows its pixels opaque, whatever alpha the framebuffer kept.
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return out;
}

}  // namespace

std::uint32_t prepare_window(Api api) {
    switch (api) {
    case Api::Direct3D12:
        return 0;
    case Api::Vulkan:
        return SDL_WINDOW_VULKAN;
    case Api::OpenGlEs:
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        break;
    case Api::OpenGl:
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
        break;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    return SDL_WINDOW_OPENGL;
}

vn::Result<Renderer, std::string> start_gl(SDL_Window* window, bool es) {
    auto s = std::make_shared<GlState>();
    s->window = window;
    s->context = SDL_GL_CreateContext(window);
    if (!s->context)
        return vn::Err{std::string(es ? "no OpenGL ES 3 context: " : "no OpenGL 3.2 context: ") +
                       sdl_error()};
    if (SDL_GL_MakeCurrent(window, s->context) != 0) {
        std::string why = sdl_error();
        gl_shut_down(*s);
        return vn::Err{"the OpenGL context could not be made current: " + why};
    }
    SDL_GL_SetSwapInterval(1);
    s->sdl_bound = ImGui_ImplSDL2_InitForOpenGL(window, s->context);
    s->gl_bound = s->sdl_bound && ImGui_ImplOpenGL3_Init(es ? "#version 300 es" : "#version 150");
    if (!s->gl_bound) {
        gl_shut_down(*s);
        return vn::Err{std::string("the OpenGL functions could not be loaded")};
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    bool is_es = version && std::strncmp(version, "OpenGL ES", 9) == 0;
    if (is_es != es) {
        gl_shut_down(*s);
        return vn::Err{std::string(es ? "the context is not OpenGL ES: "
                                      : "the context is OpenGL ES, not desktop OpenGL: ") +
                       (version ? version : "no version")};
    }
    if (es) imgl3wProcs.gl.PolygonMode = no_polygon_mode;

    Renderer r;
    r.new_frame = [] { ImGui_ImplOpenGL3_NewFrame(); };
    r.render = [s](ImDrawData* dd,
                   std::optional<Rgba>* picture) -> vn::Result<vn::Unit, std::string> {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(s->window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(dd);
        // The back buffer is read before the swap leaves it undefined.
        if (picture) *picture = gl_read_back(w, h);
        SDL_GL_SwapWindow(s->window);
        return vn::Unit{};
    };
    r.load_texture = [s](std::span<const std::uint8_t> rgba, std::uint32_t w, std::uint32_t h) {
        return gl_load_texture(s, rgba, w, h);
    };
    // The back end uploads the font atlas with its first frame.
    r.upload_fonts = []() -> vn::Result<vn::Unit, std::string> { return vn::Unit{}; };
    r.shutdown = [s] { gl_shut_down(*s); };
    return r;
}

}  // namespace window::detail
