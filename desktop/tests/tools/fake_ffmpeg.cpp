// A stand-in for ffmpeg in the narration and recording tests. It appends its
// arguments to the file $FAKE_FFMPEG_LOG (one line per run, separated by
// tabs).
//
// "-version" prints a version line, or with $FAKE_FFMPEG_VERSION=hang never
// ends. An encoding run (its input "-f rawvideo") creates its last argument at
// once, as ffmpeg -y does, and writes into it what it reads; by
// $FAKE_FFMPEG_ENCODER it then ends well (unset), exits with 1 after its
// first bytes ("fail"), stops reading and never ends ("hang"), or reads to
// the end of its input and then never ends ("hang-at-end"). A loudness
// measurement (an argument "null") prints $FAKE_FFMPEG_FIRST, or for the
// measurement of a video (an argument "-vn") $FAKE_FFMPEG_FINAL, to standard
// error. Any other run writes "muxed" into its last argument, or, when
// $FAKE_FFMPEG_MUX_FAIL is set, prints "muxing went wrong" and exits with 1.
// With $FAKE_FFMPEG_MUX=hang the measurements and the mux never end.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void hang() {
    for (;;) ::pause();
}

int encode(const std::string& out, const std::string& mode) {
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    if (mode == "hang") hang();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(0, buf, sizeof buf);
        if (n <= 0) break;
        file.write(buf, n);
        file.flush();
        if (mode == "fail") {
            std::cerr << "fake-ffmpeg: the encoder gave up\n";
            return 1;
        }
    }
    if (mode == "hang-at-end") hang();
    return file ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const char* log = std::getenv("FAKE_FFMPEG_LOG")) {
        std::ofstream l(log, std::ios::app);
        for (std::size_t i = 0; i < args.size(); ++i) l << (i ? "\t" : "") << args[i];
        l << '\n';
    }
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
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
    if (raw && !args.empty()) return encode(args.back(), env("FAKE_FFMPEG_ENCODER"));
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
    if (!args.empty()) std::ofstream(args.back()) << "muxed";
    return 0;
}
