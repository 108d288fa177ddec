// Thumbnails and contact sheets of lesson videos: frame grabs through ffmpeg,
// PNG reading and writing, the SVG overlays and their layout.
#include "course/course_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "base/utf8.h"
#include "figures/figkit.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/process.h"
#include "record/record.h"

namespace course {

namespace fs = std::filesystem;

namespace {

// Every picture takes the same path: ffmpeg writes a scaled frame as a temporary PNG, grab reads
// it back and deletes it, draw_onto lays it or an overlay on an opaque canvas, and save_png writes
// the result. Texts are first built as SVG strings and rendered at the full size of the canvas, so
// overlays are drawn at 0, 0. Pixels read from a PNG have straight alpha while draw_onto wants
// premultiplied ones, so each maker converts or fixes the alpha before drawing. The first failing
// step returns its error text, and the target file is written only as the last step.
constexpr std::string_view kFamily = "Liberation Sans";
constexpr std::string_view kSvgOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\"";

constexpr std::uint32_t kThumbW = 1280, kThumbH = 720;
// Six columns 392 apart plus a margin of 8 give 6 x 392 + 8 = 2360, and four rows 254 apart give 4
// x 254 + 8 = 1024. A step is a 384 x 216 tile plus 8 pixels across or 38 pixels down, the latter
// leaving room for the label. The steps and sizes are repeated as plain numbers further down and
// must change together.
constexpr std::uint32_t kSheetW = 2360, kSheetH = 1024;
constexpr std::uint32_t kTileW = 384, kTileH = 216;

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// A coordinate written without decimals: the single-precision value rounded
// to the nearest integer, ties to even (as printf rounds).
std::string whole(float v) { return fixed(static_cast<double>(v), 0); }

// The bytes as UTF-8, each invalid byte replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t n = utf8::valid_length(bytes, i);
        // One bad byte is skipped at a time, so the loop always moves on and a valid character
        // right after the bad byte is kept.
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

// The last line of the trimmed text (empty for none).
std::string last_line(std::string_view text) {
    // Trimming comes first: with a line break still at the end, the text after the last break
    // would be empty. "a\nb\n" gives "b".
    text = utf8::trim_white_space(text);
    std::size_t nl = text.find_last_of('\n');
    if (nl != std::string_view::npos) text.remove_prefix(nl + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return std::string(text);
}

// Only the bytes of a to z change, so characters of several UTF-8 bytes stay intact and keep their
// case.
std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Draws a premultiplied picture onto an opaque canvas at (x, y), source-over,
// one pixel onto one pixel; what falls outside the canvas is dropped.
void draw_onto(Picture& canvas, const Picture& pic, std::int64_t x, std::int64_t y) {
    // A picture with fewer bytes than its size calls for leaves the canvas as it was.
    if (pic.rgba.size() < static_cast<std::size_t>(pic.width) * pic.height * 4) return;
    for (std::int64_t row = 0; row < pic.height; ++row) {
        // Signed 64-bit positions let x and y be negative: rows and columns before the canvas edge
        // are skipped and the rest is still drawn.
        std::int64_t cy = y + row;
        if (cy < 0 || cy >= canvas.height) continue;
        for (std::int64_t col = 0; col < pic.width; ++col) {
            std::int64_t cx = x + col;
            if (cx < 0 || cx >= canvas.width) continue;
            const std::uint8_t* s = &pic.rgba[static_cast<std::size_t>(row * pic.width + col) * 4];
            std::uint8_t* d = &canvas.rgba[static_cast<std::size_t>(cy * canvas.width + cx) * 4];
            // The source colour already carries its alpha, so it is added whole and only the
            // canvas is weighted by what the alpha leaves over. Adding 127 before dividing by 255
            // rounds to nearest. A source of 128 at alpha 128 over 100 gives 128 + (100 x 127 +
            // 127) / 255 = 178. The cap at 255 keeps a sum that is too large from wrapping in the
            // byte.
            unsigned keep = 255u - s[3];
            for (int c = 0; c < 3; ++c)
                d[c] =
                    static_cast<std::uint8_t>(std::min(255u, s[c] + (d[c] * keep + 127u) / 255u));
            d[3] = 255;
        }
    }
}

// A straight-alpha picture in premultiplied form.
void premultiply(Picture& pic) {
    for (std::size_t i = 0; i + 3 < pic.rgba.size(); i += 4) {
        unsigned a = pic.rgba[i + 3];
        // For alpha 255 the formula gives back the same colour, so opaque pixels are passed over.
        // At alpha 128 a colour of 200 becomes (200 x 128 + 127) / 255 = 100.
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c)
            pic.rgba[i + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
                (pic.rgba[i + static_cast<std::size_t>(c)] * a + 127u) / 255u);
    }
}

// Grabs one frame, reads it and deletes the frame file (a failed delete is
// of no matter).
vn::Result<Picture, std::string> grab(const std::string& ffmpeg, const fs::path& video,
                                      double seconds, std::uint32_t w, std::uint32_t h,
                                      const fs::path& frame, process::Limit limit) {
    auto ran = run_ffmpeg(ffmpeg, grab_arguments(seconds, video, w, h, frame), limit);
    if (!ran.ok()) return vn::Err{ran.error()};
    // The result is held until the frame file is removed, so the file also goes when it could not
    // be read.
    auto pic = read_png(frame);
    std::error_code ec;
    fs::remove(frame, ec);
    return pic;
}

}  // namespace

// ---------------------------------------------------------------------------
// ffmpeg and PNG files
// ---------------------------------------------------------------------------

std::vector<std::string> grab_arguments(double seconds, const fs::path& video, std::uint32_t width,
                                        std::uint32_t height, const fs::path& frame) {
    // "-y" lets ffmpeg overwrite a frame left from an earlier run instead of refusing. "-ss"
    // stands before "-i" so that it seeks in the input. The scale gives both sides, so a video of
    // another shape is stretched to fit.
    return {"-y",
            "-hide_banner",
            "-loglevel",
            "error",
            "-ss",
            fixed(seconds, 3),
            "-i",
            record::ffmpeg_path_argument(video),
            "-frames:v",
            "1",
            "-vf",
            "scale=" + std::to_string(width) + ":" + std::to_string(height),
            record::ffmpeg_path_argument(frame)};
}

vn::Result<vn::Unit, std::string> run_ffmpeg(const std::string& ffmpeg,
                                             const std::vector<std::string>& args,
                                             process::Limit limit) {
    auto child = process::start(
        ffmpeg, args, {process::Stream::Null, process::Stream::Pipe, process::Stream::Pipe});
    if (!child.ok()) return vn::Err{"could not start ffmpeg: " + child.error()};
    auto ended = child.value().finish({}, limit);
    if (!ended.ok()) return vn::Err{"ffmpeg failed: " + ended.error()};
    // Tested before the exit status, so that a run stopped at the limit is reported as overdue and
    // not as an ordinary ffmpeg failure.
    if (ended.value().timed_out) return vn::Err{process::overdue_text("ffmpeg", limit)};
    // The error output may hold any bytes, so it is made valid UTF-8 before a line of it goes into
    // the message.
    if (!process::succeeded(ended.value().status))
        return vn::Err{"ffmpeg failed: " + last_line(lossy_utf8(ended.value().err))};
    return vn::Unit{};
}

vn::Result<Picture, std::string> read_png(const fs::path& file) {
    auto image = png::read_rgba(file);
    if (!image.ok()) return vn::Err{"could not read " + file.string() + ": " + image.error()};
    Picture pic;
    pic.width = image.value().width;
    pic.height = image.value().height;
    pic.rgba = std::move(image.value().rgba);
    return pic;
}

vn::Result<vn::Unit, std::string> save_png(const Picture& picture, const fs::path& file) {
    // The cast makes the product a size_t before it can overflow 32 bits. Extra bytes are
    // accepted, missing ones are not.
    if (picture.rgba.size() < static_cast<std::size_t>(picture.width) * picture.height * 4)
        return vn::Err{std::string("picture size")};
    // Written whole beside its name and renamed over it.
    auto bytes = png::encode_rgba(picture.rgba, picture.width, picture.height);
    if (!bytes.ok()) return vn::Err{record::write_error_text(file, bytes.error())};
    auto written = files::write_whole(file, bytes.value());
    if (!written.ok()) return vn::Err{std::move(written).error().message};
    return vn::Unit{};
}

// ---------------------------------------------------------------------------
// Thumbnail
// ---------------------------------------------------------------------------

TitleFit fit_title(std::string_view title) {
    constexpr float kWidth = 700.0f;
    TitleFit fit;
    for (int g = 84;; g -= 4) {
        // Size and lines are stored together before any test, so whichever break ends the loop,
        // the lines belong to the size returned.
        fit.size = g;
        fit.lines = record::wrap_text(title, static_cast<float>(g), kWidth, true);
        if (g <= 44) break;
        // The line count alone does not settle it: a size that gives three lines or fewer is still
        // passed over when one of them measures more than 700 pixels.
        bool too_wide = std::any_of(fit.lines.begin(), fit.lines.end(), [&](const std::string& l) {
            return record::text_width(l, static_cast<float>(g), true) > kWidth;
        });
        if (fit.lines.size() <= 3 && !too_wide) break;
    }
    return fit;
}

std::string thumbnail_svg(const TitleFit& title, std::string_view kicker) {
    const float g = static_cast<float>(title.size);
    // Two lines at size 84 give a line step of 92.4, a block of 184.8 and a top of 16.8 + 267.6 =
    // 284.4. The kicker then sits at y 250, the title baselines at 360 and 452, and the bar at
    // 495.
    const float line = 1.1f * g;
    const float block = line * static_cast<float>(title.lines.size());
    const float top = 0.2f * g + (720.0f - block) * 0.5f;
    const std::string family(kFamily);

    // The kicker is put in capitals before it is escaped: XML entity names are case-sensitive, so
    // capitals made afterwards would break an "&amp;".
    std::string body = "<text x=\"64\" y=\"" + whole(top - 34.0f) + "\" font-family=\"" + family +
                       "\" font-size=\"32\" font-weight=\"700\" fill=\"#f0347a\" "
                       "letter-spacing=\"1\">" +
                       figkit::xml_escape(ascii_upper(kicker)) + "</text>";
    for (std::size_t j = 0; j < title.lines.size(); ++j) {
        float y = static_cast<float>(j) * line + 0.9f * g + top;
        body += "<text x=\"64\" y=\"" + whole(y) + "\" font-family=\"" + family +
                "\" font-size=\"" + std::to_string(title.size) +
                "\" font-weight=\"700\" fill=\"#ffffff\">" + figkit::xml_escape(title.lines[j]) +
                "</text>";
    }
    body += "<rect x=\"64\" y=\"" + whole(block + top + 26.0f) +
            "\" width=\"120\" height=\"8\" rx=\"4\" fill=\"#f0347a\"/>";
    // This line has a fixed place, while the kicker and the bar move with the title block. Three
    // lines at size 84 put the bar at y 541, still clear of it.
    body += "<text x=\"64\" y=\"664\" font-family=\"" + family +
            "\" font-size=\"34\" font-weight=\"700\" fill=\"#eeedf3\">VELNOR</text>";

    // SVG paints in document order, so the gradient comes before the body and the texts lie on top
    // of it. Title lines that fit end by x 64 + 700 = 764, soon after the stop at 0.55 (x 704)
    // where the dark cover starts to fade faster.
    return std::string(kSvgOpen) +
           " width=\"1280\" height=\"720\"><defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" "
           "x2=\"1\" y2=\"0\"><stop offset=\"0\" stop-color=\"#0b0b10\" stop-opacity=\"0.96\"/>"
           "<stop offset=\"0.55\" stop-color=\"#0b0b10\" stop-opacity=\"0.88\"/><stop "
           "offset=\"0.8\" stop-color=\"#0b0b10\" stop-opacity=\"0.25\"/><stop offset=\"1\" "
           "stop-color=\"#0b0b10\" stop-opacity=\"0\"/></linearGradient></defs><rect "
           "width=\"1280\" height=\"720\" fill=\"url(#g)\"/>" +
           body + "</svg>";
}

vn::Result<vn::Unit, std::string> make_thumbnail(const std::string& ffmpeg, const fs::path& video,
                                                 double seconds, std::string_view title,
                                                 std::string_view kicker, const fs::path& folder,
                                                 const fs::path& thumbnail, process::Limit limit) {
    auto canvas = grab(ffmpeg, video, seconds, kThumbW, kThumbH, folder / "thumb-frame.png", limit);
    if (!canvas.ok()) return vn::Err{canvas.error()};
    auto overlay = record::render_svg(thumbnail_svg(fit_title(title), kicker), kThumbW, kThumbH);
    if (!overlay) return vn::Err{std::string("the thumbnail could not be drawn")};
    Picture& pic = canvas.value();
    // With every alpha at 255, straight and premultiplied pixels are the same, so this canvas
    // needs no call of premultiply.
    for (std::size_t i = 3; i < pic.rgba.size(); i += 4)
        pic.rgba[i] = 255;  // a video frame is opaque
    draw_onto(pic, *overlay, 0, 0);
    return save_png(pic, thumbnail);
}

// ---------------------------------------------------------------------------
// Contact sheet
// ---------------------------------------------------------------------------

std::array<double, kSheetTiles> contact_sheet_times(double length, double last_frame) {
    std::array<double, kSheetTiles> times{};
    // A length that is not a usable number counts as zero, which puts every tile at time 0.
    if (!std::isfinite(length) || length < 0) length = 0;
    // The grab seeks to its time and takes the first frame that starts there
    // or later; a time past the last frame's start would find none.
    double latest = std::isfinite(last_frame) && last_frame > 0
                        ? std::floor(last_frame * 1000.0) / 1000.0
                        : 0.0;
    // A length of 48 gives steps of 2 seconds and times 1, 3, 5 up to 47. If the last frame starts
    // at 46.9667, latest is 46.966 and the final tile moves back to it. Without a usable
    // last_frame latest is 0, and so are all the times.
    const double h = length / static_cast<double>(kSheetTiles);
    for (std::size_t k = 0; k < kSheetTiles; ++k) {
        double t = std::round((static_cast<double>(k) + 0.5) * h * 1000.0) / 1000.0;
        times[k] = std::min(t, latest);
    }
    return times;
}

std::string sheet_label(double seconds) {
    // Working in whole milliseconds and cutting the tenths, not rounding them, keeps a label from
    // reading "0:60.0": 59.96 gives "0:59.9". Minutes are not turned into hours, so 3725.25 gives
    // "62:05.2". Negative times read as zero.
    auto ms = static_cast<std::int64_t>(std::round(std::max(seconds, 0.0) * 1000.0));
    std::int64_t minutes = ms / 60000, secs = (ms / 1000) % 60, tenths = (ms / 100) % 10;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%lld", static_cast<long long>(minutes),
                  static_cast<long long>(secs), static_cast<long long>(tenths));
    return buf;
}

std::string contact_sheet_svg(const std::array<double, kSheetTiles>& times) {
    std::string svg = std::string(kSvgOpen) + " width=\"2360\" height=\"1024\">";
    for (std::size_t k = 0; k < kSheetTiles; ++k) {
        // The label starts 4 pixels in from its tile's left edge, with its baseline 22 below the
        // tile's bottom. Tile 7 is in column 1 of row 1, at 400, 262, so its label goes to 404,
        // 500.
        svg += "<text x=\"" + std::to_string((k % 6) * 392 + 12) + "\" y=\"" +
               std::to_string((k / 6) * 254 + 246) + "\" font-family=\"" + std::string(kFamily) +
               "\" font-size=\"20\" fill=\"#d6d4dd\">" + sheet_label(times[k]) + "</text>";
    }
    return svg + "</svg>";
}

vn::Result<vn::Unit, std::string> make_contact_sheet(const std::string& ffmpeg,
                                                     const fs::path& video, double length,
                                                     double last_frame, const fs::path& folder,
                                                     const fs::path& sheet, process::Limit limit) {
    // The same times serve the grabs and the labels, so each label tells the time its tile was
    // asked for.
    const auto times = contact_sheet_times(length, last_frame);
    Picture canvas;
    canvas.width = kSheetW;
    canvas.height = kSheetH;
    canvas.rgba.resize(static_cast<std::size_t>(kSheetW) * kSheetH * 4);
    // draw_onto blends onto an opaque canvas, so the background is filled in before any tile. It
    // stays visible in the gaps and behind the labels.
    for (std::size_t i = 0; i < canvas.rgba.size(); i += 4) {
        canvas.rgba[i] = 0x0b;
        canvas.rgba[i + 1] = 0x0b;
        canvas.rgba[i + 2] = 0x10;
        canvas.rgba[i + 3] = 0xff;
    }
    for (std::size_t k = 0; k < kSheetTiles; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "sheet%02zu.png", k);
        // The limit holds for each grab by itself, not for the whole sheet. Each frame file is
        // read and removed before the next grab starts.
        auto tile = grab(ffmpeg, video, times[k], kTileW, kTileH, folder / name, limit);
        if (!tile.ok()) return vn::Err{tile.error()};
        // A tile keeps whatever alpha its PNG has, unlike the thumbnail's frame, so it must be
        // premultiplied before draw_onto blends it.
        premultiply(tile.value());
        draw_onto(canvas, tile.value(), static_cast<std::int64_t>((k % 6) * 392 + 8),
                  static_cast<std::int64_t>((k / 6) * 254 + 8));
    }
    auto labels = record::render_svg(contact_sheet_svg(times), kSheetW, kSheetH);
    if (!labels) return vn::Err{std::string("the labels could not be drawn")};
    draw_onto(canvas, *labels, 0, 0);
    // An error in any earlier step has already returned, so a sheet that exists from before is
    // left untouched by it.
    return save_png(canvas, sheet);
}

}  // namespace course
