// A stand-in for ffmpeg, and for ffprobe, in the narration and recording
// tests. It appends its arguments to the file $FAKE_FFMPEG_LOG (one line per
// run, separated by tabs).
//
// As ffmpeg:
// "-version" prints a version line, or with $FAKE_FFMPEG_VERSION=hang never
// ends. An encoding run (its input "-f rawvideo") creates its last argument at
// once, as ffmpeg -y does, writes the line "fake-video {W}x{H} {FPS}" (from
// its "-s" and "-framerate") into it and then the raw frames it reads; by
// $FAKE_FFMPEG_ENCODER it then ends well (unset), exits with 1 after its
// first bytes ("fail"), stops reading and never ends ("hang"), reads to the
// end of its input and then never ends ("hang-at-end"), writes its file whole
// but says, as ffmpeg does on a full disk, "Error writing trailer of {file}:
// No space left on device" and exits with 0 ("trailer"), stops in the middle
// of its frames as on a full disk, saying so, and exits with 1 ("enospc"),
// writes other bytes
// than a video and exits with 0 ("garbage"), or writes only the first half
// of the frames and exits with 0 ("short"). A loudness measurement (an
// argument "null") prints $FAKE_FFMPEG_FIRST, or for the measurement of a
// video (an argument "-vn") $FAKE_FFMPEG_FINAL, to standard error. Any other
// run is a mux: when its first input is a fake video it writes that video
// into its last argument, its first line ending in " audio"; else it writes
// "muxed" there. With $FAKE_FFMPEG_MUX_FAIL set it prints "muxing went wrong"
// and exits with 1; with $FAKE_FFMPEG_MUX=trailer it writes its file and
// says "Error writing trailer" as the encoder does; with $FAKE_FFMPEG_MUX=hang
// the measurements and the mux never end.
//
// As ffprobe (a program file whose name ends in "ffprobe"): the file named
// by its last argument, when it is a fake video, is described as ffprobe
// "-of json" does: a video stream (and an audio stream when muxed) lasting
// its whole frames / FPS seconds; a 16-bit WAV file as an audio stream as
// long as the samples it holds (as ffprobe reads one whose header claims
// more); any other file gives "Invalid data found when processing input"
// and exit status 1.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void hang() {
    for (;;) ::pause();
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
}

// The value after an option, or "" when it is not there.
std::string option(const std::vector<std::string>& args, const std::string& name) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) return args[i + 1];
    return "";
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void trailer_error(const std::string& out) {
    std::cerr << "[out#0/mp4 @ 0x5581e2c0] Error writing trailer of " << out
              << ": No space left on device\n";
}

int encode(const std::vector<std::string>& args, const std::string& mode) {
    const std::string out = args.back();
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    if (mode == "hang") hang();
    std::string frames;
    if (mode != "garbage")
        file << "fake-video " << option(args, "-s") << " " << option(args, "-framerate") << "\n";
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(0, buf, sizeof buf);
        if (n <= 0) break;
        if (mode == "short" || mode == "garbage") {
            frames.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        file.write(buf, n);
        file.flush();
        if (mode == "fail") {
            std::cerr << "fake-ffmpeg: the encoder gave up\n";
            return 1;
        }
        if (mode == "enospc") {
            std::cerr << "[vost#0:0/libx264 @ 0x5581e2c0] Error submitting a packet to the muxer: "
                         "No space left on device\n";
            return 1;
        }
    }
    if (mode == "hang-at-end") hang();
    if (mode == "short") file.write(frames.data(), static_cast<std::streamsize>(frames.size() / 2));
    if (mode == "garbage") file << "no video here, " << frames.size() << " bytes were read\n";
    if (mode == "trailer") trailer_error(out);
    return file ? 0 : 1;
}

int mux(const std::vector<std::string>& args) {
    const std::string out = args.back();
    const std::string video = read_file(option(args, "-i"));
    if (video.rfind("fake-video ", 0) != 0) {
        std::ofstream(out) << "muxed";
        return 0;
    }
    const auto nl = video.find('\n');
    std::ofstream(out, std::ios::binary) << video.substr(0, nl) << " audio" << video.substr(nl);
    if (env("FAKE_FFMPEG_MUX") == "trailer") trailer_error(out);
    return 0;
}

std::uint32_t le_at(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// The seconds of sound a WAV file holds; a negative number when it is none.
double wav_seconds(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return -1;
    double per_second = 0, held = -1;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const std::uint64_t size = le_at(b, at + 4, 4);
        if (id == "fmt " && at + 24 <= b.size()) per_second = le_at(b, at + 16, 4);
        if (id == "data")
            held = static_cast<double>(std::min<std::uint64_t>(size, b.size() - at - 8));
        at += 8 + size + (size & 1);
    }
    return per_second > 0 && held >= 0 ? held / per_second : -1;
}

int probe(const std::vector<std::string>& args) {
    const std::string path = args.empty() ? std::string() : args.back();
    const std::string video = read_file(path);
    if (const double sound = wav_seconds(video); sound >= 0) {
        std::printf(
            "{\n    \"programs\": [],\n    \"streams\": [\n        {\n"
            "            \"codec_type\": \"audio\",\n            \"duration\": \"%.6f\"\n"
            "        }\n    ],\n    \"format\": {\n        \"duration\": \"%.6f\"\n    }\n}\n",
            sound, sound);
        return 0;
    }
    std::istringstream head(video.substr(0, video.find('\n')));
    std::string word, size;
    double fps = 0;
    head >> word >> size >> fps;
    const auto x = size.find('x');
    if (word != "fake-video" || x == std::string::npos || !(fps > 0)) {
        std::cerr << path << ": Invalid data found when processing input\n";
        return 1;
    }
    const double w = std::atof(size.substr(0, x).c_str()),
                 h = std::atof(size.substr(x + 1).c_str());
    const bool audio = video.substr(0, video.find('\n')).ends_with(" audio");
    const double frame = w * h * 4;
    const double bytes = static_cast<double>(video.size() - video.find('\n') - 1);
    char seconds[64];
    std::snprintf(
        seconds, sizeof seconds, "%.6f",
        frame > 0 ? static_cast<double>(static_cast<long long>(bytes / frame)) / fps : 0.0);
    std::cout << "{\n    \"programs\": [],\n    \"streams\": [\n        {\n"
              << "            \"codec_type\": \"video\",\n            \"duration\": \"" << seconds
              << "\"\n        }";
    if (audio)
        std::cout << ",\n        {\n            \"codec_type\": \"audio\",\n"
                  << "            \"duration\": \"" << seconds << "\"\n        }";
    std::cout << "\n    ],\n    \"format\": {\n        \"duration\": \"" << seconds
              << "\"\n    }\n}\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const char* log = std::getenv("FAKE_FFMPEG_LOG")) {
        std::ofstream l(log, std::ios::app);
        for (std::size_t i = 0; i < args.size(); ++i) l << (i ? "\t" : "") << args[i];
        l << '\n';
    }
    if (std::string(argv[0]).ends_with("ffprobe")) return probe(args);
    bool measure = false, video = false, raw = false;
    for (const auto& a : args) {
        measure = measure || a == "null";
        video = video || a == "-vn";
        raw = raw || a == "rawvideo";
    }
    if (args.size() == 1 && args[0] == "-version") {
        if (env("FAKE_FFMPEG_VERSION") == "hang") hang();
        std::cout << "ffmpeg version fake\n";
        return 0;
    }
    if (raw && !args.empty()) return encode(args, env("FAKE_FFMPEG_ENCODER"));
    if (env("FAKE_FFMPEG_MUX") == "hang") hang();
    if (measure) {
        const char* text = std::getenv(video ? "FAKE_FFMPEG_FINAL" : "FAKE_FFMPEG_FIRST");
        std::cerr << "[Parsed_loudnorm_0 @ 0x1] \n" << (text ? text : "") << "\n";
        return 0;
    }
    if (std::getenv("FAKE_FFMPEG_MUX_FAIL")) {
        std::cerr << "some detail\nmuxing went wrong\n";
        return 1;
    }
    if (!args.empty()) return mux(args);
    return 0;
}
