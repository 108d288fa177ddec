// PNG pictures through libpng: decoding into straight-alpha RGBA.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/result.h"
#include "platform/window.h"

namespace png {

// The picture a PNG file's bytes hold, as 8-bit RGBA (palette, grey and
// 16-bit pictures are converted); none when the bytes are not a PNG that
// decodes, or the picture is empty or larger than 16384 pixels a side.
std::optional<window::Rgba> decode_rgba(std::span<const std::uint8_t> bytes);

// Writes the picture as an 8-bit RGBA PNG file; the error text when it
// cannot ("could not write {}: {}") or the picture is empty or its pixel
// buffer is not width * height * 4 bytes.
vn::Result<vn::Unit, std::string> write_rgba(const std::string& path, const window::Rgba& image);

}  // namespace png
