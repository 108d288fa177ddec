// PNG pictures through libpng: decoding into straight-alpha RGBA, and writing
// RGBA pictures (recorded frames, screenshots, pictures of the window).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/window.h"

namespace png {

// The picture a PNG file's bytes hold, as 8-bit RGBA (palette, grey and
// 16-bit pictures are converted); none when the bytes are not a PNG that
// decodes, or the picture is empty or larger than 16384 pixels a side.
std::optional<window::Rgba> decode_rgba(std::span<const std::uint8_t> bytes);

// Writes width x height straight 8-bit RGBA pixels (rows from the top, no
// gaps) as an RGBA PNG file, created or replaced, through an 8 KiB write
// buffer, with fast compression. The error is the text of the file system's
// error, or the encoder's message; a file that could not be written whole is
// removed. Asserts that rgba holds at least width x height x 4 bytes.
vn::Result<vn::Unit, std::string> write_rgba(const std::filesystem::path& path,
                                             std::span<const std::uint8_t> rgba,
                                             std::uint32_t width, std::uint32_t height);

// The bytes of an RGBA PNG file of width x height straight 8-bit RGBA pixels
// (fast compression), for a file written whole elsewhere. Error: the
// encoder's message. Asserts that rgba holds width x height x 4 bytes.
vn::Result<std::string, std::string> encode_rgba(std::span<const std::uint8_t> rgba,
                                                 std::uint32_t width, std::uint32_t height);

// Writes the picture as an 8-bit RGBA PNG file; the error text when it
// cannot ("could not write {}: {}") or the picture is empty or its pixel
// buffer is not width * height * 4 bytes.
vn::Result<vn::Unit, std::string> write_rgba(const std::string& path, const window::Rgba& image);

// A PNG file read as straight 8-bit RGBA.
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};
// The pixels of a PNG file in any colour type. Error: the decoder's message.
vn::Result<Image, std::string> read_rgba(const std::filesystem::path& path);

}  // namespace png
