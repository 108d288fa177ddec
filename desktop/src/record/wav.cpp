// WAV reading and writing; all fields little-endian.
#include "record/wav.h"

#include <cstddef>

namespace wav {

namespace {

std::uint32_t u16_at(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::uint32_t u32_at(std::string_view b, std::size_t at) {
    return u16_at(b, at) | u16_at(b, at + 2) << 16;
}

void put_u16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void put_u32(std::string& out, std::uint32_t v) {
    put_u16(out, v & 0xffff);
    put_u16(out, v >> 16);
}

struct Fmt {
    std::uint32_t tag = 0, channels = 0, rate = 0, bits = 0;
};

// The data size of a WAV file written as a stream, before its length was known.
constexpr std::uint64_t kUnknownSize = 0xffffffffu;

}  // namespace

vn::Result<Pcm16, std::string> read(std::string_view b) {
    auto problem = [](std::string text) { return vn::Err{std::move(text)}; };
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return problem("not a WAV file");
    if (b.size() < 20) return problem("no fmt chunk");

    std::optional<Fmt> fmt;
    std::optional<std::string_view> data;
    // Offsets are 64-bit: a 32-bit chunk size can never wrap them around.
    std::uint64_t at = 12;
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(static_cast<std::size_t>(at), 4);
        std::uint64_t size = u32_at(b, static_cast<std::size_t>(at) + 4);
        std::uint64_t body = at + 8;
        if (id == "fmt ") {
            // A chunk that declares fewer than 16 bytes would have its fields
            // read from whatever follows it.
            if (size < 16 || body + 16 > b.size()) return problem("bad fmt");
            auto p = static_cast<std::size_t>(body);
            fmt = Fmt{u16_at(b, p), u16_at(b, p + 2), u32_at(b, p + 4), u16_at(b, p + 14)};
        } else if (id == "data") {
            // A size the writer could not know (a stream) runs to the end of
            // the file; any other size that runs past it is a header that
            // lies, or a file cut short (a full disk): its samples are not
            // the clip.
            const std::uint64_t held = b.size() - body;
            if (size > held && size != kUnknownSize)
                return problem("the data chunk says " + std::to_string(size) + " bytes, but only " +
                               std::to_string(held) + " follow (the file is cut short)");
            std::uint64_t end = std::min<std::uint64_t>(body + size, b.size());
            data = b.substr(static_cast<std::size_t>(body), static_cast<std::size_t>(end - body));
        }
        at = body + size + (size & 1);
    }
    if (!fmt) return problem("no fmt chunk");
    if (!data) return problem("no data chunk");
    if ((fmt->tag != 1 && fmt->tag != 65534) || fmt->channels < 1 || fmt->bits != 16)
        return problem("only 16-bit PCM is read (format " + std::to_string(fmt->tag) + ", " +
                       std::to_string(fmt->bits) + " bits)");
    if (fmt->rate == 0) return problem("the sample rate is 0 Hz");

    Pcm16 pcm;
    pcm.channels = static_cast<std::uint16_t>(fmt->channels);
    pcm.rate = fmt->rate;
    std::size_t frame = std::size_t{2} * fmt->channels;
    std::size_t count = data->size() / frame * fmt->channels;
    pcm.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        pcm.samples[i] = static_cast<std::int16_t>(u16_at(*data, 2 * i));
    return pcm;
}

std::optional<std::string> mono16(std::uint32_t rate, std::span<const std::int16_t> samples) {
    constexpr std::uint64_t kMaxData = 0xffffffffu - 36;
    std::uint64_t data = std::uint64_t{2} * samples.size();
    if (data > kMaxData) return std::nullopt;
    std::string out;
    out.reserve(static_cast<std::size_t>(44 + data));
    out += "RIFF";
    put_u32(out, static_cast<std::uint32_t>(36 + data));
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // one channel
    put_u32(out, rate);
    put_u32(out, rate * 2);  // bytes per second
    put_u16(out, 2);         // bytes per frame
    put_u16(out, 16);
    out += "data";
    put_u32(out, static_cast<std::uint32_t>(data));
    for (std::int16_t s : samples) put_u16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace wav
