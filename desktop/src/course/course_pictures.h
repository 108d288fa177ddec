// The pictures of a lesson made from its finished video: the thumbnail (a
// frame under a dark gradient with the kicker, the title, an accent bar and
// the product word, 1280 x 720) and the contact sheet (24 frames spread over
// the video with their times, 2360 x 1024). Frames are grabbed one at a time
// with ffmpeg, scaled to their exact size; texts are drawn as SVG with the
// recording fonts.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/paint.h"
#include "platform/process.h"

namespace course {

// Straight RGBA pixels, rows from the top without gaps.
using Picture = paint::Picture;

// The thirteen arguments of a single-frame grab: the frame at seconds (printed
// with three decimals) of video, scaled to width x height, into frame.
std::vector<std::string> grab_arguments(double seconds, const std::filesystem::path& video,
                                        std::uint32_t width, std::uint32_t height,
                                        const std::filesystem::path& frame);
// The longest a frame grab may take.
inline constexpr process::Limit kGrabLimit{60000};

// Runs ffmpeg with these arguments (input empty, output and error captured)
// within the limit. Errors: "could not start ffmpeg: {}", "ffmpeg did not
// finish within {} and was stopped", "ffmpeg failed: {}" (the last line of its
// error output).
vn::Result<vn::Unit, std::string> run_ffmpeg(const std::string& ffmpeg,
                                             const std::vector<std::string>& args,
                                             process::Limit limit = kGrabLimit);
// A PNG file as 8-bit RGBA. Error: "could not read {}: {}".
vn::Result<Picture, std::string> read_png(const std::filesystem::path& file);
// Writes the picture as an 8-bit RGBA PNG, written whole under a temporary
// name and renamed over the file. Errors: "picture size" (fewer than width x
// height x 4 bytes), "could not write {}: {}".
vn::Result<vn::Unit, std::string> save_png(const Picture& picture,
                                           const std::filesystem::path& file);

// The title's lines and size: from 84 down by 4 to 44 until the title wraps
// into at most 3 lines of at most 700 pixels (at 44 whatever the wrap gives).
struct TitleFit {
    std::vector<std::string> lines;
    int size = 84;
};
TitleFit fit_title(std::string_view title);
// The SVG text of a thumbnail's overlay (1280 x 720) for a fitted title.
std::string thumbnail_svg(const TitleFit& title, std::string_view kicker);
// Grabs the frame at seconds, draws the overlay with the title and kicker over
// it and saves the thumbnail. The temporary frame is "thumb-frame.png" in the
// folder given for temporaries. Errors: run_ffmpeg's, read_png's, "the
// thumbnail could not be drawn", save_png's.
vn::Result<vn::Unit, std::string> make_thumbnail(const std::string& ffmpeg,
                                                 const std::filesystem::path& video, double seconds,
                                                 std::string_view title, std::string_view kicker,
                                                 const std::filesystem::path& folder,
                                                 const std::filesystem::path& thumbnail,
                                                 process::Limit limit = kGrabLimit);

inline constexpr std::size_t kSheetTiles = 24;
// The times of the contact sheet's tiles: the middle of each 24th of the
// video, rounded to milliseconds, and never after last_frame (the start of
// the video's last frame, cut down to whole milliseconds), so that every grab
// finds a frame.
std::array<double, kSheetTiles> contact_sheet_times(double length, double last_frame);
// A tile's label: "M:SS.t" (minutes, two-digit seconds, tenths).
std::string sheet_label(double seconds);
// The SVG text of the contact sheet's labels (2360 x 1024) for these times.
std::string contact_sheet_svg(const std::array<double, kSheetTiles>& times);
// Grabs the 24 tiles ("sheet00.png" to "sheet23.png" in the folder given for
// temporaries, each deleted once read), lays them out in six columns and
// four rows with their labels, and saves the contact sheet. Errors:
// run_ffmpeg's (at the first failing tile), read_png's, "the labels could
// not be drawn", save_png's.
vn::Result<vn::Unit, std::string> make_contact_sheet(const std::string& ffmpeg,
                                                     const std::filesystem::path& video,
                                                     double length, double last_frame,
                                                     const std::filesystem::path& folder,
                                                     const std::filesystem::path& sheet,
                                                     process::Limit limit = kGrabLimit);

}  // namespace course
