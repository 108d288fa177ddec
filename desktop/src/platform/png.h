// PNG pictures through libpng: decoding into straight-alpha RGBA.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/window.h"

namespace png {

// The picture a PNG file's bytes hold, as 8-bit RGBA (palette, grey and
// 16-bit pictures are converted); none when the bytes are not a PNG that
// decodes, or the picture is empty or larger than 16384 pixels a side.
std::optional<window::Rgba> decode_rgba(std::span<const std::uint8_t> bytes);

}  // namespace png
