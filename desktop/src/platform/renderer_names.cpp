// The renderers' names, one row per graphics API.
#include "platform/renderer_names.h"

#include <string>

namespace renderer_names {
namespace {

// Lookups run two ways over this constant table: row_of indexes it by number for both name
// functions, while parse scans its accepted names for text. Empty names only fill the fixed array
// of three.
constexpr Row kRows[] = {
    {window::Api::Direct3D12, "dx12", "Direct3D 12", {"dx12", "d3d12", "directx"}},
    {window::Api::Vulkan, "vulkan", "Vulkan", {"vk", "vulkan", ""}},
    {window::Api::OpenGlEs, "gl", "OpenGL ES", {"gl", "gles", "gpu-gl"}},
    {window::Api::OpenGl, "opengl", "OpenGL", {"opengl", "opengl3", ""}},
};

// Row i must stand for the API whose value is i: numbers index the table.
constexpr bool rows_in_api_order() {
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<std::size_t>(kRows[i].api) != i) return false;
    return true;
}
// A row out of the enum's order stops the build here; otherwise row_of would give another API's
// names.
static_assert(rows_in_api_order());

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::span<const Row> rows() { return kRows; }

const Row* row_of(std::uint8_t number) {
    // With four rows, 3 gives the OpenGL row, while 4 and kNone (255) give null.
    return number < std::size(kRows) ? &kRows[number] : nullptr;
}

std::optional<window::Api> parse(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    std::string name(text);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Accepted names must be lower case, since the input already is: " VK " arrives here as "vk"
    // and gives Vulkan.
    for (const Row& row : kRows)
        for (std::string_view a : row.accepted)
            if (!a.empty() && a == name) return row.api;
    return std::nullopt;
}

// The result may be `none` itself, so the text behind it must outlive the returned view.
std::string_view short_name(std::uint8_t number, std::string_view none) {
    const Row* row = row_of(number);
    return row ? row->short_name : none;
}

std::string_view long_name(std::uint8_t number, std::string_view none) {
    const Row* row = row_of(number);
    return row ? row->long_name : none;
}

}  // namespace renderer_names
