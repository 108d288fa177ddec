#include "platform/png.h"

#include <png.h>

namespace png {

namespace {
constexpr std::uint32_t kMaxSide = 16384;
}

std::optional<window::Rgba> decode_rgba(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        png_image_free(&image);
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    window::Rgba out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

vn::Result<vn::Unit, std::string> write_rgba(const std::string& path, const window::Rgba& image) {
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != std::size_t{image.width} * image.height * 4)
        return vn::Err{"could not write " + path + ": the picture has no pixels"};
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = image.width;
    out.height = image.height;
    out.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&out, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        std::string why = out.message[0] ? out.message : "unknown error";
        png_image_free(&out);
        return vn::Err{"could not write " + path + ": " + why};
    }
    return vn::Unit{};
}

}  // namespace png
