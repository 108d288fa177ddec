#include "record/video_name.h"

#include <filesystem>

namespace video_name {

namespace {

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

vn::Result<vn::Unit, std::string> check(std::string_view name) {
    if (name.empty()) return vn::Unit{};
    // H.264 video (and the AAC narration of the mux) goes into these
    // containers; WebM and the rest would fail only once ffmpeg starts.
    static constexpr std::string_view kContainers[] = {".mp4", ".mkv", ".mov"};
    const std::filesystem::path file = std::filesystem::path(std::string(name)).filename();
    std::string ext = file.extension().string();
    for (char& c : ext) c = lower_ascii(c);
    bool known = false;
    for (std::string_view k : kContainers) known = known || ext == k;
    if (known && !file.stem().empty()) return vn::Unit{};
    return vn::Err{
        "\"" + std::string(name) +
        "\": name the video NAME.mp4, NAME.mkv or NAME.mov (a recording is H.264 video)"};
}

}  // namespace video_name
