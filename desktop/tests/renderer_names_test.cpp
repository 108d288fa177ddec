// The renderers' names: reading a name, and the names of every number.
#include "platform/renderer_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {
namespace VN_FILE_ID {

// The blanks, tab and line feed around " Vulkan " and "\topengl3\n" are dropped, but a blank
// inside a name stays, so "open gl" is no name. A known name with more after it is usually none
// either, as "vulkan2" shows, though "opengl3" is accepted. Mind that "gl" means OpenGL ES while
// "opengl" means OpenGL.
TEST(RendererNames, ReadingANameTrimsAndIgnoresCase) {
    using A = window::Api;
    struct Case {
        const char* in;
        std::optional<A> want;
    };
    const Case cases[] = {
        {" Vulkan ", A::Vulkan},    {"VK", A::Vulkan},          {"vulkan2", std::nullopt},
        {"", std::nullopt},         {"  ", std::nullopt},       {"dx12", A::Direct3D12},
        {"D3D12", A::Direct3D12},   {"directx", A::Direct3D12}, {"gl", A::OpenGlEs},
        {"GLES", A::OpenGlEs},      {"gpu-gl", A::OpenGlEs},    {"opengl", A::OpenGl},
        {"\topengl3\n", A::OpenGl}, {"metal", std::nullopt},    {"open gl", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(renderer_names::parse(c.in), c.want);
    }
}

TEST(RendererNames, EveryNumberHasItsNamesOrTheCallersWord) {
    struct Case {
        std::uint8_t n;
        std::string_view short_name, long_name;
    };
    constexpr Case kCases[] = {
        {0, "dx12", "Direct3D 12"}, {1, "vulkan", "Vulkan"}, {2, "gl", "OpenGL ES"},
        {3, "opengl", "OpenGL"},    {4, "-", "-"},           {renderer_names::kNone, "-", "-"}};
    // The numbers 4 and kNone have no row, so the word the caller passed, here "-", must come back
    // for both names.
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.n));
        EXPECT_EQ(renderer_names::short_name(c.n, "-"), c.short_name);
        EXPECT_EQ(renderer_names::long_name(c.n, "-"), c.long_name);
    }
    // A number is its API's value, so every row reads back as itself.
    for (const renderer_names::Row& row : renderer_names::rows())
        EXPECT_EQ(renderer_names::parse(row.short_name), row.api);
    // A fixed count catches a table that lost rows, which the loop above would pass over in
    // silence.
    EXPECT_EQ(renderer_names::rows().size(), 4u);
}

}  // namespace VN_FILE_ID
}  // namespace
