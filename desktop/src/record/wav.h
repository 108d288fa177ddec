// WAV files of 16-bit PCM: reading what a text-to-speech program writes, and
// the canonical mono file of a narration track.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace wav {

// 16-bit samples as a file holds them: interleaved channels, whole frames.
struct Pcm16 {
    std::uint16_t channels = 1;
    std::uint32_t rate = 0;  // Hz, never 0 after reading
    std::vector<std::int16_t> samples;
};

// Reads the bytes of a RIFF/WAVE file. Chunks are walked from the header; a
// later "fmt " or "data" chunk replaces an earlier one, in either order; the
// data is cut to whole frames, and a data size of 0xffffffff (a stream whose
// length was not known) at the end of the file. The problem texts: "not a WAV
// file", "no fmt chunk", "bad fmt" (an "fmt " chunk shorter than 16 bytes, or
// cut by the end of the file), "the data chunk says {} bytes, but only {}
// follow (the file is cut short)" (a header that lies about its samples, or a
// file cut by a full disk), "no data chunk", "only 16-bit PCM is read (format
// {}, {} bits)" (format tag 1 or 65534, at least one channel and 16 bits are
// read) and "the sample rate is 0 Hz".
vn::Result<Pcm16, std::string> read(std::string_view bytes);

// The canonical file of mono samples at rate: a 44-byte header ("RIFF", size,
// "WAVE", a 16-byte "fmt " chunk of PCM, one channel, 16 bits; "data", size)
// and the samples, all little-endian. None when the data does not fit the
// header's 32-bit sizes.
std::optional<std::string> mono16(std::uint32_t rate, std::span<const std::int16_t> samples);

}  // namespace wav
