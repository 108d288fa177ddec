// Renderer names and the current renderer, and the header of crash reports.
#include <string>

#include "app/main.h"
#include "bridge/data.h"
#include "platform/crash_signals.h"
#include "platform/version.h"

namespace vmain {
namespace {

struct RendererName {
    std::string_view short_name;
    std::string_view long_name;
    std::string_view accepted[3];  // empty entries unused
};
constexpr RendererName kRenderers[] = {
    {"dx12", "Direct3D 12", {"dx12", "d3d12", "directx"}},
    {"vulkan", "Vulkan", {"vk", "vulkan", ""}},
    {"gl", "OpenGL ES", {"gl", "gles", "gpu-gl"}},
    {"opengl", "OpenGL", {"opengl", "opengl3", ""}},
};

}  // namespace

// ---------------------------------------------------------------------------
// Renderers
// ---------------------------------------------------------------------------

threads::Mutex<std::uint8_t> CURRENT_RENDERER(kNoRenderer);

std::optional<Renderer> parse_renderer(std::string_view text) {
    std::string name(trim(text));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (name.empty()) return std::nullopt;
    for (std::size_t i = 0; i < std::size(kRenderers); ++i)
        for (std::string_view a : kRenderers[i].accepted)
            if (!a.empty() && a == name) return static_cast<Renderer>(i);
    return std::nullopt;
}

std::string_view renderer_short_name(std::uint8_t number) {
    return number < std::size(kRenderers) ? kRenderers[number].short_name : "none yet";
}

std::string_view renderer_long_name(std::uint8_t number) {
    return number < std::size(kRenderers) ? kRenderers[number].long_name : "none";
}

std::uint8_t current_renderer() {
    auto g = CURRENT_RENDERER.lock();
    return g ? **g : kNoRenderer;
}

void set_current_renderer(std::uint8_t number) {
    if (auto g = CURRENT_RENDERER.lock()) **g = number;
    crash_signals::set_renderer(renderer_short_name(number));
}

// ---------------------------------------------------------------------------
// Crash reports
// ---------------------------------------------------------------------------

std::string crash_program_line() {
    return data::display_name() + " " + std::string(version::kText) + " (linux x86_64)";
}

std::string crash_report_header() {
    return crash_program_line() + "\n" +
           "renderer: " + std::string(renderer_short_name(current_renderer())) + "\n";
}

}  // namespace vmain
