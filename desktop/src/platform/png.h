// PNG files of RGBA pictures (libpng), for recorded frames and screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace png {

// Writes width x height straight 8-bit RGBA pixels (rows from the top, no
// gaps) as an RGBA PNG file, created or replaced, through an 8 KiB write
// buffer, with fast compression. The error is the text of the file system's
// error, or the encoder's message; a file that could not be written whole is
// removed. Asserts that rgba holds at least width x height x 4 bytes.
vn::Result<vn::Unit, std::string> write_rgba(const std::filesystem::path& path,
                                             std::span<const std::uint8_t> rgba,
                                             std::uint32_t width, std::uint32_t height);

// A PNG file read as straight 8-bit RGBA.
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};
// The pixels of a PNG file in any colour type. Error: the decoder's message.
vn::Result<Image, std::string> read_rgba(const std::filesystem::path& path);

}  // namespace png
