// A stand-in for ffmpeg in the narration tests. It appends its arguments to
// the file $FAKE_FFMPEG_LOG (one line per run, separated by tabs). A loudness
// measurement (an argument "null") prints $FAKE_FFMPEG_FIRST, or for the
// measurement of a video (an argument "-vn") $FAKE_FFMPEG_FINAL, to standard
// error. Any other run writes "muxed" into its last argument, or, when
// $FAKE_FFMPEG_MUX_FAIL is set, prints "muxing went wrong" and exits with 1.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const char* log = std::getenv("FAKE_FFMPEG_LOG")) {
        std::ofstream l(log, std::ios::app);
        for (std::size_t i = 0; i < args.size(); ++i) l << (i ? "\t" : "") << args[i];
        l << '\n';
    }
    bool measure = false, video = false;
    for (const auto& a : args) {
        measure = measure || a == "null";
        video = video || a == "-vn";
    }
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
