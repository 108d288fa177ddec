// WAV reading: chunk walking, the problems a bad file gives, and the
// canonical mono file of a narration track.
#include "record/wav.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
namespace VN_FILE_ID {

// Lowest byte first, as RIFF stores its numbers: le(22050, 2) gives the bytes 22 56 in hex. Higher
// bytes that do not fit are dropped, and bytes must stay at 4 or less, since shifting a 32-bit
// value by 32 is undefined.
std::string le(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return out;
}

// The size field counts the body alone, not the pad byte: a body of "abc" declares 3 but takes 4
// bytes after the 8-byte header.
std::string chunk(const std::string& id, const std::string& body) {
    std::string c = id + le(static_cast<std::uint32_t>(body.size()), 4) + body;
    if (body.size() % 2 == 1) c.push_back('\0');
    return c;
}

// The two derived fields are bytes per second and bytes per frame: 22050 Hz, mono, 16 bits gives
// 44100 and 2. The body is 16 bytes long.
std::string fmt_body(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate,
                     std::uint32_t bits) {
    return le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * bits / 8, 4) +
           le(channels * bits / 8, 2) + le(bits, 2);
}

// The RIFF size leaves out its own 8-byte header but counts the 4 bytes of "WAVE", hence the 4
// added to the body.
std::string riff(const std::string& body) {
    return "RIFF" + le(static_cast<std::uint32_t>(4 + body.size()), 4) + "WAVE" + body;
}

// Negative samples become two's complement: -2 is fffe in hex, written as fe ff.
std::string samples(std::initializer_list<int> v) {
    std::string out;
    for (int s : v) out += le(static_cast<std::uint16_t>(static_cast<std::int16_t>(s)), 2);
    return out;
}

const std::string kFmt = chunk("fmt ", fmt_body(1, 1, 22050, 16));
const std::string kData = chunk("data", samples({1, -2, 3}));

TEST(WavRead, Problems) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string problem;
    };
    // Each case breaks one thing where it can. "header only" lacks both chunks, which pins down
    // that the missing fmt is the one reported. "fmt cut by the end" declares 16 bytes with only 8
    // present.
    const Case cases[] = {
        {"too short", "RIFF", "not a WAV file"},
        {"no RIFF", "RIFX" + le(4, 4) + "WAVE", "not a WAV file"},
        {"no WAVE", "RIFF" + le(4, 4) + "AVI ", "not a WAV file"},
        {"header only", riff(""), "no fmt chunk"},
        {"data only", riff(kData), "no fmt chunk"},
        {"fmt only", riff(kFmt), "no data chunk"},
        {"fmt cut by the end", riff("fmt " + le(16, 4) + "12345678"), "bad fmt"},
        // A chunk that declares fewer than 16 bytes is refused, even though
        // bytes that could be read as its fields follow it.
        {"fmt shorter than 16", riff(chunk("fmt ", fmt_body(1, 1, 22050, 16).substr(0, 8)) + kData),
         "bad fmt"},
        {"8-bit", riff(chunk("fmt ", fmt_body(1, 1, 22050, 8)) + kData),
         "only 16-bit PCM is read (format 1, 8 bits)"},
        {"float", riff(chunk("fmt ", fmt_body(3, 1, 22050, 32)) + kData),
         "only 16-bit PCM is read (format 3, 32 bits)"},
        {"no channel", riff(chunk("fmt ", fmt_body(1, 0, 22050, 16)) + kData),
         "only 16-bit PCM is read (format 1, 16 bits)"},
        {"sample rate 0", riff(chunk("fmt ", fmt_body(1, 1, 0, 16)) + kData),
         "the sample rate is 0 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = wav::read(c.bytes);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.problem);
    }
}

// The samples of a stereo file stay interleaved in one vector. Three samples in two channels are 6
// bytes, one whole frame of 4 and half of another, so only {1, -2} is kept.
TEST(WavRead, ChunkWalk) {
    struct Case {
        const char* what;
        std::string bytes;
        std::uint16_t channels;
        std::vector<std::int16_t> want;
    };
    // A walk that forgot the pad byte would look for the next chunk header one byte early and miss
    // the data chunk.
    const std::string odd = chunk("LIST", "abc");  // padded to an even size
    const Case cases[] = {
        {"plain", riff(kFmt + kData), 1, {1, -2, 3}},
        {"data before fmt", riff(kData + kFmt), 1, {1, -2, 3}},
        {"odd chunk skipped with its pad byte", riff(kFmt + odd + kData), 1, {1, -2, 3}},
        {"extensible format",
         riff(chunk("fmt ", fmt_body(65534, 1, 8000, 16)) + kData),
         1,
         {1, -2, 3}},
        {"later data replaces", riff(kFmt + chunk("data", samples({9})) + kData), 1, {1, -2, 3}},
        {"stereo cut to whole frames",
         riff(chunk("fmt ", fmt_body(1, 2, 8000, 16)) + kData),
         2,
         {1, -2}},
        // A size that runs past the end (as streaming writers leave it) is cut there.
        {"data size past the end",
         riff(kFmt + "data" + le(0xffffffffu, 4) + samples({5, 6})),
         1,
         {5, 6}},
        {"odd trailing byte", riff(kFmt + "data" + le(5, 4) + samples({7, 8}) + "x"), 1, {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = wav::read(c.bytes);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.value().channels, c.channels);
        EXPECT_EQ(r.value().samples, c.want);
    }
    // The rate is checked apart from the table, whose cases do not carry an expected rate.
    EXPECT_EQ(wav::read(riff(kFmt + kData)).value().rate, 22050u);
}

TEST(WavWrite, CanonicalMonoHeader) {
    // Zero, both signs and the two ends of the 16-bit range, where a wrong cast or byte order
    // would show.
    const std::vector<std::int16_t> s = {0, 1, -1, 32767, -32768};
    auto bytes = wav::mono16(22050, s);
    ASSERT_TRUE(bytes);
    // Five samples make 10 data bytes. The 36 is "WAVE" (4), the whole fmt chunk (8 + 16) and the
    // header of the data chunk (8).
    const std::string want = std::string("RIFF") + le(36 + 10, 4) + "WAVE" + "fmt " + le(16, 4) +
                             le(1, 2) + le(1, 2) + le(22050, 4) + le(44100, 4) + le(2, 2) +
                             le(16, 2) + "data" + le(10, 4) + samples({0, 1, -1, 32767, -32768});
    EXPECT_EQ(*bytes, want);
    // Reading the bytes back checks that writer and reader agree, beyond the match with the bytes
    // built by hand.
    auto back = wav::read(*bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value().samples, s);
}

}  // namespace VN_FILE_ID
}  // namespace
