// The picture of the window that the README shows (docs/window.png) has the
// size of a window opened with the default settings, so a change of the
// default size or of the screenshot's scale cannot leave an outdated picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/window.h"

namespace {
namespace VN_FILE_ID {

// The width and height in a PNG file's header chunk (IHDR), read without the
// program's own decoder.
struct PngSize {
    std::uint32_t width = 0, height = 0;
};

PngSize png_size(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    if (in.gcount() != 24) return {};
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(std::begin(signature), std::end(signature), head.begin())) return {};
    if (std::string(head.begin() + 12, head.begin() + 16) != "IHDR") return {};
    auto be32 = [&](std::size_t at) {
        return std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 |
               std::uint32_t(head[at + 2]) << 8 | std::uint32_t(head[at + 3]);
    };
    return {be32(16), be32(20)};
}

TEST(ReadmePicture, HasTheDefaultWindowSize) {
    const PngSize size = png_size(std::string(VN_SOURCE_DIR) + "/docs/window.png");
    const window::Settings defaults;
    EXPECT_EQ(size.width, static_cast<std::uint32_t>(defaults.width))
        << "docs/window.png is not the window's default width: make it again with "
           "velnor --screenshot docs/window.png --open "
           "differential_equations/damped_oscillator_parameters";
    EXPECT_EQ(size.height, static_cast<std::uint32_t>(defaults.height));
}

}  // namespace VN_FILE_ID
}  // namespace
