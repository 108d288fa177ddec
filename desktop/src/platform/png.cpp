// PNG writing through libpng's simplified interface (it keeps libpng's
// longjmp error handling inside the library) onto a buffered stdio stream,
// so that file system errors keep their own text.
#include "platform/png.h"

#include <png.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace png {

namespace {
// Caps the pixel buffer of decode_rgba: 16384 * 16384 * 4 bytes is 1 GiB.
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
    // The size is known from the header alone at this point, so it is checked before it decides an
    // allocation.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide) {
        png_image_free(&image);
        return std::nullopt;
    }
    // The format has to be set first, because PNG_IMAGE_SIZE computes from it: 3 x 2 pixels at 4
    // bytes give 24.
    image.format = PNG_FORMAT_RGBA;
    window::Rgba out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // A successful finish has already released libpng's state, hence no png_image_free here.
    return out;
}

namespace {

// The description of an 8-bit RGBA image for libpng's simplified interface.
png_image rgba_image(std::uint32_t width, std::uint32_t height) {
    png_image image;
    // Zeroing leaves libpng's internal pointer null, as it expects of an image that has not been
    // started.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    image.flags = PNG_IMAGE_FLAG_FAST;
    return image;
}

}  // namespace

vn::Result<vn::Unit, std::string> write_rgba(const std::filesystem::path& path,
                                             std::span<const std::uint8_t> rgba,
                                             std::uint32_t width, std::uint32_t height) {
    assert(rgba.size() >= static_cast<std::size_t>(width) * height * 4);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return vn::Err{std::string(std::strerror(errno))};
    // Must come before the first write to the stream; the null buffer lets stdio allocate its own.
    std::setvbuf(file, nullptr, _IOFBF, 8192);

    png_image image = rgba_image(width, height);
    // Cleared so that a value left by an earlier call is not reported as the cause of a failed
    // write.
    errno = 0;
    int ok = png_image_write_to_stdio(&image, file, 0, rgba.data(),
                                      static_cast<png_int_32>(width) * 4, nullptr);
    std::string message;
    if (ok == 0) {
        // A failed write of the stream shows in its error flag and errno;
        // otherwise the encoder says what went wrong.
        message = std::ferror(file) != 0 && errno != 0 ? std::strerror(errno) : image.message;
    }
    png_image_free(&image);
    errno = 0;
    // Closing flushes what is still buffered, so a full disk may show only now, after the encoder
    // has succeeded. An encoder error found earlier keeps its own message.
    bool closed = std::fclose(file) == 0;
    if (ok != 0 && !closed) message = errno != 0 ? std::strerror(errno) : "the file was not closed";
    if (!message.empty()) {
        // Taking an error code keeps a failed removal from throwing; the first error is still the
        // one returned.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return vn::Err{message};
    }
    return vn::Unit{};
}

vn::Result<std::string, std::string> encode_rgba(std::span<const std::uint8_t> rgba,
                                                 std::uint32_t width, std::uint32_t height) {
    assert(rgba.size() >= static_cast<std::size_t>(width) * height * 4);
    png_image image = rgba_image(width, height);
    const png_int_32 stride = static_cast<png_int_32>(width) * 4;
    // The first call measures, the second writes.
    png_alloc_size_t size = 0;
    // With a null buffer libpng only stores the byte count in size, at the price of encoding the
    // picture twice.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), stride, nullptr) == 0) {
        std::string message = image.message;
        png_image_free(&image);
        return vn::Err{message};
    }
    std::string bytes(size, '\0');
    // Here size goes in as the room available and comes out as the bytes written.
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), stride, nullptr) ==
        0) {
        std::string message = image.message;
        png_image_free(&image);
        return vn::Err{message};
    }
    png_image_free(&image);
    bytes.resize(size);
    return bytes;
}

vn::Result<vn::Unit, std::string> write_rgba(const std::string& path, const window::Rgba& image) {
    // Unlike the overload above, which asserts, this one returns an error, and it wants an exact
    // size. Widening the width first keeps the product from wrapping: 65536 * 65536 is 0 in 32
    // bits.
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != std::size_t{image.width} * image.height * 4)
        return vn::Err{"could not write " + path + ": the picture has no pixels"};
    auto written = write_rgba(std::filesystem::path(path), image.pixels, image.width, image.height);
    if (!written.ok()) return vn::Err{"could not write " + path + ": " + written.error()};
    return vn::Unit{};
}

vn::Result<Image, std::string> read_rgba(const std::filesystem::path& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // libpng opens the file itself, so a path that cannot be opened is reported through
    // image.message as well.
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return vn::Err{std::string(image.message)};
    image.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) == 0) {
        std::string message = image.message;
        png_image_free(&image);
        return vn::Err{message};
    }
    return out;
}

}  // namespace png
