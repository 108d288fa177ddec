// The recorder: starting, writing frames, stopping; frame composition; timed
// effects.
//
// Index: small helpers; file names; starting; window pictures; writing
// frames; stopping; composition (overlays, key, crop); timed effects.
#include "record/record.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "base/utf8.h"
#include "platform/png.h"
#include "record/video_name.h"

namespace record {

namespace fs = std::filesystem;

namespace {

// The multiplier shared by frame_hash, digest_step and fitted_stem. A new value would change the
// reported digests and also the shortened part and lock names, so files left under the old names
// would no longer be recognised.
constexpr std::uint64_t kPrime = 0x100000001b3ull;

// The format must hold exactly one conversion for a double. Text beyond 63 bytes is cut, which the
// short formats used here stay well below.
std::string printf_text(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// A path without a usable file name falls back to "video", so the names built from it are not
// empty. "out/clip.mp4" gives "clip".
std::string stem_of(const fs::path& video) {
    fs::path name = video.filename();
    if (name.empty() || name == "." || name == "..") return "video";
    return files::path_text(name.stem());
}

std::string file_name_of(const fs::path& video) {
    fs::path name = video.filename();
    if (name.empty() || name == "." || name == "..") return "video.mp4";
    return files::path_text(name);
}

// A rounded rectangle whose corners are cubic quarter circles.
paint::Path rounded_rect(double x, double y, double w, double h, double r) {
    // The distance from an arc's end to its control point that makes a cubic follow a quarter
    // circle closely: a radius of 10 puts the control points about 5.52 along the tangents. A
    // radius above half of w or h would make the sides run backwards, so callers limit it.
    const double k = r * 0.5522848;
    paint::Path p;
    paint::move_to(p, x + r, y);
    paint::line_to(p, x + w - r, y);
    paint::curve_to(p, x + w - r + k, y, x + w, y + r - k, x + w, y + r);
    paint::line_to(p, x + w, y + h - r);
    paint::curve_to(p, x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h);
    paint::line_to(p, x + r, y + h);
    paint::curve_to(p, x + r - k, y + h, x, y + h - r + k, x, y + h - r);
    paint::line_to(p, x, y + r);
    paint::curve_to(p, x, y + r - k, x + r - k, y, x + r, y);
    paint::close(p);
    return p;
}

// Four cubic quarters with the control distance of rounded_rect, starting at the rightmost point
// and ending there, so that the closed outline has no gap.
paint::Path circle(double cx, double cy, double r) {
    const double k = r * 0.5522848;
    paint::Path p;
    paint::move_to(p, cx + r, cy);
    paint::curve_to(p, cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    paint::curve_to(p, cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    paint::curve_to(p, cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    paint::curve_to(p, cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    paint::close(p);
    return p;
}

// Takes an alpha on the 0 to 255 scale, drops its fraction and returns it as 0 to 1. 70 * 0.25 =
// 17.5 becomes 17 / 255, so alphas move in whole byte steps.
double byte_alpha(double v) { return std::trunc(std::clamp(v, 0.0, 255.0)) / 255.0; }

// Overlay sizes are written for a frame 1080 pixels high and multiplied by this: a 720 pixel frame
// gives 0.667, which turns a 9 pixel line into a 6 pixel one.
double scale_of(const Recorder& rec) { return rec.height / 1080.0; }

// Window fractions to frame pixels through the view.
double to_frame_x(const Recorder& rec, double x) {
    // With a view that starts at 0.25 and is 0.5 wide, a window position of 0.5 lands at 0.5 *
    // width, the middle of the frame. Positions outside the view give values below 0 or above the
    // width, and these are not clamped.
    return (x - rec.view.x) / rec.view.w * rec.width;
}
double to_frame_y(const Recorder& rec, double y) {
    return (y - rec.view.y) / rec.view.h * rec.height;
}

}  // namespace

// --- Counting and hashing ----------------------------------------------------------------

std::uint64_t frame_hash(std::span<const std::uint8_t> bytes) {
    // The length goes into the starting value, so that inputs of different lengths start from
    // different states even when one is a prefix of the other.
    std::uint64_t h = static_cast<std::uint64_t>(bytes.size()) ^ 0x9e3779b97f4a7c15ull;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w = 0;
        // Builds the word with the first byte lowest, whatever the byte order of the machine, so
        // that the same pixels give the same hash and digest everywhere.
        for (int b = 7; b >= 0; --b) w = (w << 8) | bytes[i + static_cast<std::size_t>(b)];
        // A multiplication carries a change only towards higher bits. The rotation brings the high
        // bits back down, so that the next word mixes with them too.
        h = std::rotl((h ^ w) * kPrime, 23);
    }
    // The last one to seven bytes, when the length is no multiple of eight, go in one at a time.
    for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * kPrime;
    return h;
}

// Each step multiplies what came before, so the digest depends on the order of the frames and on
// how often they repeat, not just on which frames occur.
std::uint64_t digest_step(std::uint64_t digest, std::uint64_t hash) {
    return (digest ^ hash) * kPrime;
}

// Rounds to the nearest whole frame, halves upwards: 0.25 s at 30 fps is 7.5 and becomes 8. Zero,
// negative and NaN durations give 0, so an effect that needs at least one frame raises the result
// to 1 itself.
std::uint64_t frames_for(double seconds, std::uint32_t fps) {
    double v = seconds * fps;
    if (std::isnan(v) || v <= 0.0) return 0;
    v = std::round(v);
    // As a double this literal is 2^64. Converting that or more to a 64-bit integer is undefined,
    // so such values, infinity included, become the largest count.
    if (v >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

// --- File names --------------------------------------------------------------------------

std::string shell_quote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quoted part is closed, an
            // escaped quote added and a new part opened: it's becomes 'it'\''s'.
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

namespace {

// The stem cut so that the stem and `longest` more bytes fit the longest file
// name a folder takes (255 bytes); a cut stem ends in "~" and a hash of the
// whole file name, so that two long names sharing a beginning stay apart.
std::string fitted_stem(const fs::path& name, std::string stem, std::size_t longest) {
    constexpr std::size_t kNameMax = 255;
    // The inner minimum keeps the unsigned subtraction from wrapping when the additions alone are
    // longer than a name may be; room is then 0.
    const std::size_t room = kNameMax - std::min(kNameMax, longest);
    // A cut needs 17 bytes for "~" and 16 hex digits. With no more room than that there is nothing
    // left to cut to, and the stem comes back whole. For 26 bytes of additions the room is 229, so
    // a longer stem keeps its first 212 bytes.
    if (stem.size() <= room || room <= 17) return stem;
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Hashes the name with its extension, so that two long names that differ only there still get
    // different endings. The result depends on the name alone, which lets a later recording find
    // the same lock and leftovers.
    for (unsigned char c : name.string()) h = (h ^ c) * kPrime;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, h);
    return stem.substr(0, room - 17) + "~" + hex;
}

}  // namespace

namespace {

// The stem of the encoder's file: its name and the names made from it fit
// beside a video whose own name is as long as a name can be.
std::string part_stem(const fs::path& video) {
    fs::path name = video.filename();
    std::string stem = name.empty() ? std::string("video") : name.stem().string();
    std::string ext = name.empty() ? std::string(".mp4") : name.extension().string();
    // ".part" and "-{tag}", then the narration track's ".narration.wav" or the
    // mux copy's ".mux{ext}".
    return fitted_stem(name, stem, 5 + 7 + std::max<std::size_t>(14, 4 + ext.size()));
}

// Falls back to ".mp4" only for a path without a file name. A name that has no extension gives an
// empty one, and the names built from it then have none either.
std::string extension_of(const fs::path& video) {
    fs::path name = video.filename();
    return name.empty() ? std::string(".mp4") : name.extension().string();
}

}  // namespace

// "clip.mp4" with the tag "ab12cd" gives "clip.part-ab12cd.mp4". leftover_of takes these names
// apart again, so a change to the pattern has to be made in both places.
fs::path part_path(const fs::path& video, std::string_view tag) {
    std::string part = part_stem(video) + ".part";
    if (!tag.empty()) part += "-" + std::string(tag);
    return video.parent_path() / (part + extension_of(video));
}

fs::path lock_path(const fs::path& video) {
    fs::path name = video.filename();
    // A path that names no file locks as "video.mp4", in line with the fallback of stem_of.
    if (name.empty() || name == "." || name == "..") name = "video.mp4";
    // "." and ".lock" around it.
    return video.parent_path() / ("." + fitted_stem(name, stem_of(video), 6) + ".lock");
}

// Judges by name alone whether an entry beside the video belongs to an earlier recording of it.
// remove_leftovers deletes what matches, so a looser pattern here would delete files of other
// videos or of the user.
bool leftover_of(std::string_view name, const fs::path& video) {
    // The encoder's file, with or without a tag, and the files named after it.
    const std::string part = part_stem(video) + ".part";
    if (name.starts_with(part)) {
        std::string_view rest = name.substr(part.size());
        // A tag is "-" and exactly six lower case letters or digits. For "clip.part-ab12cd.mp4"
        // the rest is "-ab12cd.mp4"; without the tag ".mp4" is left to compare.
        if (rest.starts_with("-") && rest.size() >= 7) {
            for (std::size_t i = 1; i < 7; ++i) {
                const char c = rest[i];
                if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
            }
            rest.remove_prefix(7);
        }
        const std::string ext = extension_of(video);
        // What is left has to match as a whole, so "clip.part.mp4.txt" is not taken for a leftover
        // of "clip.mp4" here.
        if (rest == ext || rest == ".narration.wav" || rest == ".mux" + ext) return true;
    }
    // Temporaries of the files a stop puts in place.
    const fs::path partial = partial_path(video);
    // A stop may have been placing files under the video's own name or under its partial name, so
    // the temporaries of both are looked for.
    std::vector<std::string> bases = {frames_folder(video).filename().string(),
                                      partial.filename().string(),
                                      frames_folder(partial).filename().string()};
    for (std::string_view suffix : kSideSuffixes) {
        bases.push_back(sibling_path(video, suffix).filename().string());
        bases.push_back(sibling_path(partial, suffix).filename().string());
    }
    for (const std::string& base : bases)
        if (files::temporary_of(name, base)) return true;
    return false;
}

// Where a recording goes whose run did not finish: "clip.mp4" becomes "clip.partial.mp4". The stem
// of that is "clip.partial", so its side files and frames folder get names apart from those of the
// whole video.
fs::path partial_path(const fs::path& video) {
    fs::path name = video.filename();
    if (name.empty() || name == "." || name == "..")
        return video.parent_path() / "video.partial.mp4";
    // The 8 bytes below are ".partial". The larger of the side files' longest suffix and the
    // extension is added, so that whichever name is longest still fits.
    const std::string ext = name.extension().string();
    // Its side files ("{}.narration.txt" the longest) fit beside it.
    std::string stem =
        fitted_stem(name, name.stem().string(), 8 + std::max<std::size_t>(14, ext.size()));
    return video.parent_path() / (stem + ".partial" + ext);
}

// The line is meant to be run inside the frames folder: frames.txt and the output name are both
// relative. The pad filter rounds width and height up to even numbers, 641 to 642, because yuv420p
// with libx264 takes no odd sizes.
std::string make_video_command(std::uint32_t fps, const fs::path& video) {
    std::string name = file_name_of(video);
    // ffmpeg would read a name that begins with "-" as an option. Shell quotes do not change that,
    // the "./" does.
    if (name[0] == '-') name = "./" + name;
    // The name is quoted for the shell the user pastes the line into.
    return "ffmpeg -f concat -safe 0 -i frames.txt -vf \"fps=" + std::to_string(fps) +
           ",pad=ceil(iw/2)*2:ceil(ih/2)*2\" -c:v libx264 -crf 18 -pix_fmt yuv420p -movflags "
           "+faststart " +
           shell_quote(name);
}

// The suffix takes the place of the video's extension: "clip.mp4" with "narration.txt" gives
// "clip.narration.txt".
fs::path sibling_path(const fs::path& video, std::string_view suffix) {
    return video.parent_path() / (stem_of(video) + "." + std::string(suffix));
}

fs::path frames_folder(const fs::path& video) {
    return video.parent_path() / (stem_of(video) + "_frames");
}

json::Value file_reply(const fs::path& path) {
    return json::Value::object({{"file", json::Value::string(files::path_text(path))}});
}

std::string write_error_text(const fs::path& path, std::string_view error) {
    return "could not write " + files::path_text(path) + ": " + std::string(error);
}

// --- Starting ------------------------------------------------------------------------------

Output::Output(Output&& o) noexcept
    : mode(std::exchange(o.mode, Mode::Off)),
      lock(std::move(o.lock)),
      encoder(std::move(o.encoder)),
      part(std::move(o.part)),
      folder(std::exchange(o.folder, {})),
      list(std::move(o.list)),
      last(std::move(o.last)),
      last_name(std::move(o.last_name)) {}

Output& Output::operator=(Output&& o) noexcept {
    if (this != &o) {
        // Whatever this object still holds is ended first: a running encoder, a staged file, a
        // staging folder and the lock would otherwise be overwritten without being cleaned up.
        abandon();
        mode = std::exchange(o.mode, Mode::Off);
        lock = std::move(o.lock);
        encoder = std::move(o.encoder);
        part = std::move(o.part);
        // The source is left with an empty path, and its mode turns Off, so that its own
        // destructor does not remove the folder that now belongs here.
        folder = std::exchange(o.folder, {});
        list = std::move(o.list);
        last = std::move(o.last);
        last_name = std::move(o.last_name);
    }
    return *this;
}

Output::~Output() { abandon(); }

// Ends an output that was not put in place. The encoder goes first because it may still be writing
// into the staged file, and the lock goes last so that another recording of the name cannot start
// while files are being removed.
void Output::abandon() {
    encoder.kill();
    part.discard();
    // stop_folder clears the path once the folder is in place, which is what keeps a finished
    // recording from being deleted here.
    if (mode == Mode::Folder && !folder.empty()) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Makes a second call harmless: the destructor runs this again after an explicit call or an
    // assignment.
    folder.clear();
    lock.release();
}

namespace {

// 0 when the video's folder can be opened, else the system's error number.
int folder_error(const fs::path& video) {
    // A bare file name has an empty parent path, which cannot be opened; it stands for the current
    // directory.
    const fs::path folder = video.parent_path().empty() ? fs::path(".") : video.parent_path();
    // O_DIRECTORY makes the call fail when the path is a regular file, so that case is reported
    // here as well as a missing folder.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

// Removes, beside the video, what recordings of it left when they were
// killed. Called with the name's lock held: no live recording writes them.
void remove_leftovers(const fs::path& video) {
    const fs::path folder = video.parent_path().empty() ? fs::path(".") : video.parent_path();
    std::error_code ec;
    // Names are collected first and removed after the walk, because it is unspecified what a
    // directory iterator sees of entries that change under it.
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (leftover_of(it->path().filename().string(), video)) found.push_back(it->path());
    // Staging folders are among the matches, so whole trees are removed. Errors are ignored: a
    // leftover that stays does not stop the new recording.
    for (const fs::path& p : found) fs::remove_all(p, ec);
}

}  // namespace

// ffmpeg is looked for only when an encoder would be used. With no video or with the frames switch
// on, the optional stays empty, and a recording with a video then goes to a frames folder.
vn::Result<Recorder, std::string> start_recording(const StartSettings& settings,
                                                  const Picture& first) {
    std::optional<std::string> ffmpeg;
    if (!settings.video.empty() && !settings.frames) {
        VN_TRY(ffmpeg, probe_ffmpeg(settings.limits.probe));
    }
    return start_recording_with(settings, first, ffmpeg);
}

// Chooses the output: no video name means Off, a known ffmpeg without the frames switch means
// Pipe, and the rest means Folder. Problems that can be found early are found here, before frames
// are recorded that could not be saved.
vn::Result<Recorder, std::string> start_recording_with(const StartSettings& settings,
                                                       const Picture& first,
                                                       const std::optional<std::string>& ffmpeg) {
    VN_CHECK(video_name::check(settings.video));
    Recorder rec;
    rec.video = settings.video;
    rec.fps = settings.fps;
    rec.hold = settings.hold;
    rec.limits = settings.limits;
    rec.pointer_switch = settings.pointer;
    rec.frames_switch = settings.frames;
    rec.dark = settings.dark;
    rec.width = first.width;
    rec.height = first.height;
    rec.window = first;
    // The window picture is made opaque. crop_to_view copies it byte for byte when no scaling is
    // needed, so other alpha values would reach the frames.
    for (std::size_t i = 3; i < rec.window.rgba.size(); i += 4) rec.window.rgba[i] = 255;
    rec.narration.end_frame = 0;

    // A reference into rec. When a later step fails, rec is destroyed on return and the Output
    // destructor abandons whatever was set up until then.
    Output& out = rec.output;
    if (settings.video.empty()) {
        // Nothing is written or locked in this mode, but write_frame still counts and hashes
        // frames, so the reply of the stop has its figures.
        out.mode = Mode::Off;
        return rec;
    }
    {
        std::error_code ec;
        if (fs::is_directory(rec.video, ec))
            return vn::Err{"could not record " + files::path_text(rec.video) + ": it is a folder"};
    }
    // A device, a FIFO or a socket at the name is never replaced: refused
    // now, not after the whole recording.
    if (auto why = files::not_replaceable(rec.video))
        return vn::Err{write_error_text(rec.video, *why)};
    if (rec.video.has_parent_path()) {
        std::error_code ec;
        // The error is dropped on purpose: folder_error below opens the folder and reports the
        // reason if it is not usable.
        fs::create_directories(rec.video.parent_path(), ec);
    }
    // A folder that is not there (or is a file) is named as the file that
    // cannot be made in it, before anything else.
    const bool pipe = ffmpeg && !settings.frames;
    if (int e = folder_error(rec.video); e != 0)
        return vn::Err{pipe ? write_error_text(rec.video, std::strerror(e))
                            : "could not make " + files::path_text(frames_folder(rec.video)) +
                                  ": " + std::strerror(e)};
    // One recording of a name at a time; what killed ones left goes.
    auto lock = files::NameLock::take(lock_path(rec.video), files::path_text(rec.video));
    if (!lock.ok()) return vn::Err{std::move(lock).error().message};
    out.lock = std::move(lock).value();
    // Has to come after the lock is held and before this recording makes its own files. Earlier it
    // could delete those of a live recording, later it would match its own.
    remove_leftovers(rec.video);
    if (pipe) {
        // The encoder writes beside the video, under a name of this
        // recording's own; the video itself is touched only when the stop has
        // a whole file to put there.
        auto part = files::Staged::create_named(rec.video, [&rec](std::string_view tag) {
            return part_path(rec.video, tag).filename().string();
        });
        if (!part.ok()) return vn::Err{std::move(part).error().message};
        out.part = std::move(part).value();
        (void)out.part.close();
        // The staged file has been created and closed by now, which reserves its name; the encoder
        // is given the path and writes there itself.
        VN_TRY(out.encoder,
               Encoder::start(*ffmpeg, rec.width, rec.height, rec.fps, out.part.temp()));
        out.mode = Mode::Pipe;
    } else {
        // The frames go into a staging folder that becomes the frames folder
        // at the stop.
        const fs::path frames = frames_folder(rec.video);
        // Found now rather than when the recording is done.
        if (frames.filename().string().size() > 255)
            return vn::Err{"could not make " + files::path_text(frames) + ": " +
                           std::strerror(ENAMETOOLONG)};
        auto staging = files::make_staging_folder(frames);
        if (!staging.ok()) return vn::Err{std::move(staging).error().message};
        // Mode and folder belong together: abandon removes the staging folder only when the mode
        // is Folder and the path is not empty.
        out.mode = Mode::Folder;
        out.folder = std::move(staging).value();
        // The header line of ffmpeg's concat script. write_folder_frame appends to this text, and
        // it reaches the disk as frames.txt at the stop.
        out.list = "ffconcat version 1.0\n";
    }
    return rec;
}

// --- Window pictures -------------------------------------------------------------------------

void set_window_picture(Recorder& rec, const Picture& picture) {
    rec.window = picture;
    for (std::size_t i = 3; i < rec.window.rgba.size(); i += 4) rec.window.rgba[i] = 255;
    // The generation is part of frame_key. Without the step add_frame would find the old key and
    // go on writing the cached pixels of the previous picture.
    ++rec.generation;
    // From the second generation on, a new picture drops a ring that still has frames to come. A
    // ring whose end is reached may stay, as ring_alpha gives it no alpha.
    if (rec.ring && rec.generation >= 2 && rec.ring->end > rec.frames) rec.ring.reset();
}

// --- Writing frames ---------------------------------------------------------------------------

namespace {

// 45 repeats at 30 fps give "duration 1.500000". The rate must not be 0 here.
std::string duration_line(std::uint64_t repeats, std::uint32_t fps) {
    return printf_text("duration %.6f\n", static_cast<double>(repeats) / fps);
}

// The number is padded to six digits, f000001.png, and simply grows wider beyond 999999.
std::string frame_file_name(std::uint64_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "f%06" PRIu64 ".png", n);
    return buf;
}

vn::Result<vn::Unit, std::string> write_folder_frame(Recorder& rec,
                                                     std::span<const std::uint8_t> frame,
                                                     std::uint64_t hash) {
    Output& out = rec.output;
    // Only the last file is compared. A still picture costs one file however long it lasts, while
    // the sequence A, B, A is written as three files.
    if (out.last && out.last->hash == hash) {
        ++out.last->repeats;
        return vn::Unit{};
    }
    // The length of a file is known only when a different frame arrives, so its duration line is
    // added now. The line of the very last file is left to stop_folder.
    if (out.last) {
        out.list += duration_line(out.last->repeats, rec.fps);
        // Forgotten until this frame's file is written, so that a failed write
        // never repeats the duration line.
        out.last.reset();
    }
    // The counter and the last file follow only files actually written.
    std::string name = frame_file_name(rec.frame_files + 1);
    if (frame.size() < static_cast<std::size_t>(rec.width) * rec.height * 4)
        return vn::Err{std::string("frame size")};
    auto written = png::write_rgba(out.folder / name, frame, rec.width, rec.height);
    if (!written) return vn::Err{"could not write " + name + ": " + written.error()};
    // Counted after the write has succeeded. After a failure the next frame uses the same number
    // again, and the list names no file that was not written.
    ++rec.frame_files;
    out.list += "file '" + name + "'\n";
    out.last = LastFile{hash, 1};
    out.last_name = name;
    return vn::Unit{};
}

}  // namespace

vn::Result<vn::Unit, std::string> write_frame(Recorder& rec, std::span<const std::uint8_t> frame,
                                              const std::string& key) {
    // A run asked to stop takes no further frame of its steps: a hold of
    // minutes ends at once. The stop's own frames are always taken.
    if (!rec.stopping && rec.stop_requested) {
        if (std::optional<std::string> signal = rec.stop_requested()) {
            // Kept so that stop_recording can see that the run was cut short without asking
            // stop_requested again.
            rec.stopped_by = signal;
            return vn::Err{"the run was stopped by " + *signal + " before this step ended"};
        }
    }
    // An equal key stands for equal pixels, so the stored hash is taken instead of reading the
    // whole frame again.
    const bool same_key = rec.cached && rec.cached->key == key;
    const std::uint64_t hash = same_key ? rec.cached->hash : frame_hash(frame);
    // Repeated frames go in as well, so the digest covers the length of still passages too.
    rec.digest = digest_step(rec.digest, hash);
    switch (rec.output.mode) {
    case Mode::Pipe: {
        auto sent = rec.output.encoder.send(frame, rec.limits.stalled);
        if (!sent) return sent;
        break;
    }
    case Mode::Folder: {
        auto done = write_folder_frame(rec, frame, hash);
        if (!done) return done;
        break;
    }
    case Mode::Off:
        break;
    }
    // Compares with the frame before, so this must run before the cache is replaced. A new key
    // with unchanged pixels is not counted, and A, B, A counts as three.
    if (!(rec.cached && rec.cached->hash == hash)) ++rec.distinct;
    // The cache is left alone when the key is the same. add_frame passes a view of the cached
    // pixels in that case, and replacing them would destroy the data being read.
    if (!same_key) rec.cached = CachedFrame{{frame.begin(), frame.end()}, hash, key};
    // This counter is the clock of the timed effects: ring, click, fade, caption, narration and
    // chapters are placed by frame number. It moves only after the output took the frame.
    ++rec.frames;
    return vn::Unit{};
}

// --- Stopping -----------------------------------------------------------------------------------

narrate::Recording narration_recording(Recorder& rec) {
    // The callbacks keep a reference to rec, so the result must not be used after the Recorder has
    // been moved or destroyed.
    narrate::Recording r;
    r.narration = &rec.narration;
    r.fps = rec.fps;
    r.frames_written = [&rec] { return rec.frames; };
    r.caption_end = [&rec]() -> std::optional<std::uint64_t> {
        if (!rec.caption) return std::nullopt;
        return rec.caption->end;
    };
    r.add_frame = [&rec] { return add_frame(rec); };
    r.caption_box = [&rec](const std::string& text, float seconds) {
        return caption_box(rec, text, seconds);
    };
    return r;
}

namespace {

// Seconds as a limit's extra time.
process::Limit plus_seconds(process::Limit base, double seconds) {
    // Written as a negated comparison so that NaN also falls back to the base limit.
    if (!(seconds > 0)) return base;
    // The cap of ten million seconds applies before the multiplication and keeps the count within
    // range; 2.5 seconds add 2500.
    return base + process::Limit(static_cast<process::Limit::rep>(std::min(seconds, 1e7) * 1000));
}

// Side files of an earlier recording of this name that this one does not
// have: they would describe the new video wrongly.
void remove_stale_side_files(const fs::path& video, const Batch& batch) {
    for (std::string_view suffix : kSideSuffixes) {
        const fs::path p = sibling_path(video, suffix);
        // Files in the batch were written by this very stop and must stay.
        if (batch.has(p)) continue;
        std::error_code ec;
        // symlink_status looks at the link itself, so a symbolic link is removed without touching
        // what it points to. A folder of that name is left alone.
        if (fs::is_regular_file(fs::symlink_status(p, ec)) ||
            fs::is_symlink(fs::symlink_status(p, ec)))
            fs::remove(p, ec);
    }
}

json::Value audio_reply(std::optional<float> target, const narrate::MuxOutcome& mux) {
    json::Value audio = json::Value::object();
    audio.set("codec", json::Value::string("aac"));
    audio.set("rate", json::Value::number(48000));
    audio.set("loudness_target_lufs",
              target ? json::Value::number(static_cast<double>(*target)) : json::Value::null());
    // Rounded to one decimal: -15.96 is reported as -16. Null tells that no loudness was measured.
    audio.set("loudness_lufs", mux.loudness
                                   ? json::Value::number(std::round(*mux.loudness * 10.0) / 10.0)
                                   : json::Value::null());
    if (mux.warning) audio.set("warning", json::Value::string(*mux.warning));
    return audio;
}

// A recording without a frame is no video: it replaces nothing.
vn::Result<vn::Unit, std::string> some_frame(const Recorder& rec) {
    if (rec.frames > 0) return vn::Unit{};
    return vn::Err{"no frame was recorded, so nothing was written to " +
                   files::path_text(rec.video)};
}

// Pipe mode: ends the encoder and reads its error output, then stages the
// side files, mixes and muxes the narration into the encoder's file, checks
// that file with ffprobe, and puts everything in place under target's name.
vn::Result<vn::Unit, std::string> stop_pipe(Recorder& rec, Output& out, json::Value& reply,
                                            const fs::path& target) {
    // A rate of 0 is taken as 1 to avoid dividing by zero. The length lengthens the time limits
    // below, as a long recording takes longer to finish and to mux.
    const double seconds = static_cast<double>(rec.frames) / (rec.fps == 0 ? 1 : rec.fps);
    const std::string video_text = files::path_text(target);
    std::optional<std::string> error;
    VN_TRY(error, out.encoder.finish(plus_seconds(rec.limits.finish, seconds), video_text));
    // Tested before the encoder's error text, so that an empty recording is reported as having no
    // frames and not as an ffmpeg failure.
    VN_CHECK(some_frame(rec));
    // ffmpeg exits with 0 when only the end of the file could not be written
    // (a full disk): its error output tells.
    if (error) return vn::Err{"ffmpeg could not write " + video_text + ": " + *error};
    reply.set("file", json::Value::string(video_text));
    Batch batch;
    // The side files are only staged here. They are put in place by the commit after the video, so
    // a failure in between leaves the existing ones untouched.
    VN_CHECK(stage_side_files(rec, target, reply, batch));
    if (!rec.narration.clips.empty()) {
        // The track is made beside the encoder's file and removed after the
        // mux, whatever its outcome.
        const fs::path track = narrate::track_path(out.part.temp());
        // A local object does the removal because the macros below can return from the middle of
        // the block; its destructor runs on those paths too.
        struct RemoveTrack {
            fs::path path;
            ~RemoveTrack() {
                std::error_code ec;
                fs::remove(path, ec);
            }
        } remove_track{track};
        VN_TRY(auto written,
               narrate::join_narration(rec.narration.clips, rec.fps, rec.frames, out.part.temp()));
        (void)written;
        std::optional<std::string> ffmpeg = find_ffmpeg(rec.limits.probe);
        if (!ffmpeg) return vn::Err{std::string("ffmpeg went away")};
        std::optional<float> target_lufs = rec.narration.settings.loudness;
        // The mux gets twice the recording's length on top of its limit: a 60 second video adds
        // 120 seconds. It works on the encoder's staged file, not on the final name.
        VN_TRY(narrate::MuxOutcome mux,
               narrate::normalize_and_mux(*ffmpeg, ffmpeg_path_argument(out.part.temp()),
                                          ffmpeg_path_argument(track), target_lufs,
                                          plus_seconds(rec.limits.mux, 2 * seconds)));
        reply.set("audio", audio_reply(target_lufs, mux));
    }
    // The file replaces nothing before it reads back as the recording.
    const process::Limit probe_limit = std::max(rec.limits.probe, rec.limits.finish);
    auto probed = probe_video(ffprobe_for(out.encoder.program()), out.part.temp(), probe_limit);
    if (!probed.ok()) {
        const ProbeError& e = probed.error();
        switch (e.fault) {
        case ProbeFault::Unreadable:
            return vn::Err{"ffmpeg could not write " + video_text +
                           ": the file it made does not read as a video (" + e.message + ")"};
        case ProbeFault::NotRun:
            return vn::Err{"could not check " + video_text + ": " + e.message};
        }
    }
    // Compares what ffprobe reported with the frames and rate recorded here, and tells it whether
    // the narration calls for a sound track.
    auto checked = check_probed(probed.value(), rec.frames, rec.fps, !rec.narration.clips.empty());
    if (!checked.ok())
        return vn::Err{"ffmpeg could not write " + video_text + ": " + checked.error()};
    // The file was staged for rec.video. An unfinished run must land on the partial name instead,
    // so the destination is set now that it is known.
    out.part.retarget(target);
    auto placed = out.part.commit();
    if (!placed.ok()) return vn::Err{std::move(placed).error().message};
    // Follows the video's commit: had that failed, no side file would have been replaced. Old side
    // files go last, once the new set is in place.
    VN_CHECK(batch.commit());
    remove_stale_side_files(target, batch);
    return vn::Unit{};
}

// Folder mode: stages the side files and the narration track, finishes the
// frame list, and puts the frames folder and the files in place.
vn::Result<vn::Unit, std::string> stop_folder(Recorder& rec, Output& out, json::Value& reply,
                                              const fs::path& target) {
    VN_CHECK(some_frame(rec));
    const std::uint32_t fps = rec.fps == 0 ? 1 : rec.fps;
    Batch batch;
    VN_CHECK(stage_side_files(rec, target, reply, batch));
    if (!rec.narration.clips.empty()) {
        const fs::path track = narrate::track_path(target);
        // Comes back empty when the track would be too long for a WAV file, which ends the stop
        // before any file has been put in place.
        std::optional<std::string> bytes =
            narrate::narration_track(rec.narration.clips, rec.fps, rec.frames);
        if (!bytes)
            return vn::Err{
                write_error_text(track, "the narration track is longer than a WAV file holds")};
        VN_CHECK(batch.add(track, *bytes));
        json::Value audio = json::Value::object();
        audio.set("track", json::Value::string(files::path_text(track)));
        // The command is only reported for the user to run after make_video; there is no video to
        // mux into in this mode.
        audio.set("mux_command",
                  json::Value::string("ffmpeg -i " + shell_quote(ffmpeg_path_argument(target)) +
                                      " -i " + shell_quote(ffmpeg_path_argument(track)) +
                                      " -map 0:v -map 1:a -c:v copy -af "
                                      "loudnorm=I=-16:TP=-1.5:LRA=11,aresample=48000 "
                                      "-c:a aac -b:a 160k -ac 2 -shortest narrated.mp4"));
        reply.set("audio", std::move(audio));
    }
    if (!out.last_name.empty()) {
        // The last file once more after its duration, so that the concat
        // reader keeps that duration.
        if (out.last) out.list += duration_line(out.last->repeats, fps);
        out.list += "file '" + out.last_name + "'\n";
    }
    // Written into the staging folder, so that the frames folder appears with its list already
    // inside.
    auto listed = files::write_whole(out.folder / "frames.txt", out.list);
    if (!listed.ok()) return vn::Err{"could not write frames.txt: " + listed.error().reason};
    const fs::path frames = frames_folder(target);
    // The frames go first and the side files follow, as in Pipe mode, so a failure here replaces
    // no side file.
    auto placed = files::replace_folder(out.folder, frames);
    if (!placed.ok()) return vn::Err{std::move(placed).error().message};
    // Gives up ownership. The destructor of out would otherwise still treat the path as a staging
    // folder to remove.
    out.folder.clear();
    VN_CHECK(batch.commit());
    remove_stale_side_files(target, batch);
    reply.set("frames_folder", json::Value::string(files::path_text(frames)));
    reply.set("frames_written", json::Value::number(rec.frame_files));
    reply.set("make_video", json::Value::string(make_video_command(rec.fps, target)));
    reply.set("note", json::Value::string("ffmpeg was not found: the frames and frames.txt "
                                          "are written; run make_video in that folder"));
    return vn::Unit{};
}

}  // namespace

vn::Result<StopResult, std::string> stop_recording(Recorder&& moved, Ending ending) {
    // Owned here: whatever happens, the recording ends with this call. A
    // stop that fails leaves nothing of this recording in place: the output
    // is abandoned (encoder killed, staged files removed) when it goes.
    Recorder rec = std::move(moved);
    // The one decision: a stop asked to be whole for which a signal has come
    // keeps the recording as partial and leaves the earlier video alone; a
    // signal that comes after this point lets the stop finish as decided.
    StopResult result;
    if (ending == Ending::Whole) {
        // A signal that already ended a step was stored by write_frame and is used first;
        // stop_requested is asked only when there is none.
        std::optional<std::string> signal = rec.stopped_by;
        if (!signal && rec.stop_requested) signal = rec.stop_requested();
        if (signal) {
            ending = Ending::Partial;
            result.stopped_by = signal;
        }
    }
    result.ending = ending;
    // Lets write_frame take the frames added below. Without it a pending signal would make the
    // first add_frame fail, and the recording would be lost instead of kept.
    rec.stopping = true;
    // The longer of the two debts counts, not their sum, because caption and narration run at the
    // same time. At frame 100, a narration to 130 and a caption to 120 leave 30 frames.
    std::uint64_t owed = 0;
    if (rec.narration.end_frame > rec.frames) owed = rec.narration.end_frame - rec.frames;
    if (rec.caption && rec.caption->end > rec.frames)
        owed = std::max(owed, rec.caption->end - rec.frames);
    // What a caption or a narration still owes may be minutes of frames: a
    // signal, before or while they are added, cuts the video at its moment
    // (the ending decided above stays as it is).
    for (std::uint64_t i = 0; i < owed; ++i) {
        if (rec.stop_requested) {
            if (std::optional<std::string> signal = rec.stop_requested()) {
                result.cut_by = signal;
                break;
            }
        }
        VN_CHECK(add_frame(rec));
    }

    const std::uint32_t fps = rec.fps == 0 ? 1 : rec.fps;
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016" PRIx64, rec.digest);
    json::Value reply = json::Value::object();
    reply.set("frames", json::Value::number(rec.frames));
    reply.set("fps", json::Value::number(rec.fps));
    // Rounded to milliseconds: 100 frames at 30 fps are reported as 3.333.
    reply.set("seconds", json::Value::number(
                             std::round(static_cast<double>(rec.frames) / fps * 1000.0) / 1000.0));
    reply.set("width", json::Value::number(rec.width));
    reply.set("height", json::Value::number(rec.height));
    reply.set("distinct_frames", json::Value::number(rec.distinct));
    // Sent as 16 hex digits because many JSON readers hold numbers as doubles, which cannot carry
    // 64 bits exactly.
    reply.set("digest", json::Value::string(digest));

    // Taken into a local, so that an early return from the steps below destroys it and abandons
    // whatever has not been put in place.
    Output out = std::move(rec.output);
    // The partial name is what keeps an earlier video of this name: the steps below write to
    // target alone.
    const fs::path target = ending == Ending::Whole ? rec.video : partial_path(rec.video);
    switch (out.mode) {
    case Mode::Pipe: {
        VN_CHECK(stop_pipe(rec, out, reply, target));
        break;
    }
    case Mode::Folder: {
        VN_CHECK(stop_folder(rec, out, reply, target));
        break;
    }
    case Mode::Off:
        break;
    }
    // Mentioned only for a whole recording. A partial one gets its own note below, which already
    // says that the run did not finish.
    if (result.cut_by && ending == Ending::Whole)
        reply.set("cut", json::Value::string("the recording was cut at " + *result.cut_by +
                                             ", before the frames its caption or narration "
                                             "still owed were added"));
    if (ending == Ending::Partial && out.mode != Mode::Off)
        reply.set("partial",
                  json::Value::string("the run did not finish: what was recorded is kept as " +
                                      files::path_text(target) + ", and " +
                                      files::path_text(rec.video) + " is left as it was"));
    result.reply = std::move(reply);
    return result;
}

// --- Composition ---------------------------------------------------------------------------------

paint::Color accent(bool dark) {
    return dark ? paint::Color{240, 52, 122, 1.0} : paint::Color{200, 21, 90, 1.0};
}

// Rises and falls over a quarter second, with the lower of both slopes winning, so a short ring
// may not reach 1. At 30 fps the slope is 8 frames: the first frame has 0, the fifth 0.5, and the
// last before the exclusive end 1/8.
std::optional<double> ring_alpha(const Recorder& rec) {
    if (!rec.ring || rec.frames < rec.ring->start || rec.frames >= rec.ring->end)
        return std::nullopt;
    const double n = static_cast<double>(std::max<std::uint64_t>(frames_for(0.25, rec.fps), 1));
    double in = std::min(n, static_cast<double>(rec.frames - rec.ring->start)) / n;
    double out = std::min(n, static_cast<double>(rec.ring->end - rec.frames)) / n;
    return std::min(in, out);
}

// Like ring_alpha, but the rise counts the current frame too: at 30 fps the first frame already
// has 1/8, so a caption shows from its start.
std::optional<double> caption_alpha(const Recorder& rec) {
    if (!rec.caption || rec.frames < rec.caption->start || rec.frames >= rec.caption->end)
        return std::nullopt;
    const double n = static_cast<double>(std::max<std::uint64_t>(frames_for(0.25, rec.fps), 1));
    double in = std::min(n, static_cast<double>(rec.frames - rec.caption->start + 1)) / n;
    double out = std::min(n, static_cast<double>(rec.caption->end - rec.frames)) / n;
    return std::min(in, out);
}

// Goes down over half a second without reaching 1 or 0 itself. At 30 fps n is 15: the first frame
// has 15/16 and the last 1/16, so the steps into and out of the fade are as large as those within
// it.
std::optional<double> fade_opacity(const Recorder& rec) {
    if (!rec.fade) return std::nullopt;
    const std::uint64_t n = std::max<std::uint64_t>(frames_for(0.5, rec.fps), 1);
    if (rec.frames < rec.fade->start || rec.frames >= rec.fade->start + n) return std::nullopt;
    return 1.0 - static_cast<double>(rec.frames - rec.fade->start + 1) / static_cast<double>(n + 1);
}

namespace {

// At least one frame, which also keeps the progress in next_overlays from dividing by zero. At 60
// fps it is 21.
std::uint64_t click_frames(const Recorder& rec) {
    return std::max<std::uint64_t>(frames_for(0.35, rec.fps), 1);
}

bool click_active(const Recorder& rec) {
    return rec.click && rec.frames >= rec.click->start &&
           rec.frames < rec.click->start + click_frames(rec);
}

// Nine significant digits tell two different floats apart, so the slightest move of the view or
// pointer changes the frame key.
std::string rect_text(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.9g,%.9g,%.9g,%.9g", static_cast<double>(r.x),
                  static_cast<double>(r.y), static_cast<double>(r.w), static_cast<double>(r.h));
    return buf;
}

}  // namespace

// Tells whether the target, with a margin around the box, overlaps the caption. The box starts at
// bottom_y and extends box_h downwards; merely touching the margin does not count.
bool target_over_caption(const Recorder& rec, double left_x, double bottom_y, double box_w,
                         double box_h) {
    if (!rec.target) return false;
    // Callers pass the caption's resting position and not where it is drawn now. Otherwise a
    // lifted caption would no longer overlap, sink back and start again.
    const double m = 12.0 * scale_of(rec);
    const Rect& t = *rec.target;
    double left = to_frame_x(rec, t.x), right = to_frame_x(rec, static_cast<double>(t.x) + t.w);
    double top = to_frame_y(rec, t.y), bottom = to_frame_y(rec, static_cast<double>(t.y) + t.h);
    return right > left_x - m && left < left_x + box_w + m && bottom > bottom_y - m &&
           top < bottom_y + box_h + m;
}

// Works out what is drawn on the next frame and also moves state on: the caption's lift takes a
// step and a finished fade is dropped. It must therefore run once per frame, as add_frame does.
Overlays next_overlays(Recorder& rec) {
    Overlays o;
    if (auto a = ring_alpha(rec)) o.ring = RingOverlay{rec.ring->rect, *a};
    if (click_active(rec)) {
        const std::uint64_t age = rec.frames - rec.click->start;
        // Progress runs from 0 to just below 1: at 60 fps the last of the 21 frames has 20/21.
        o.click = ClickOverlay{rec.click->point, age,
                               static_cast<double>(age) / static_cast<double>(click_frames(rec))};
    }
    if (rec.pointer_switch && rec.pointer) o.pointer = *rec.pointer;
    if (rec.fade) {
        if (auto opacity = fade_opacity(rec)) {
            // The overlay points at the picture inside rec, as the caption's does below. Both must
            // be drawn before rec.fade or rec.caption changes.
            o.fade = FadeOverlay{&rec.fade->picture, *opacity};
        } else {
            // No opacity means that the fade is not running, and its picture is let go. A fade
            // must therefore not be set with a start later than the next frame, as it would be
            // dropped before it began.
            rec.fade.reset();
        }
    }
    if (rec.caption) {
        // The lift moves one step a frame towards the position out of the
        // target's way, whether the caption shows yet or not.
        Caption& c = *rec.caption;
        float target =
            target_over_caption(rec, c.left_x, c.bottom_y, c.picture.width, c.picture.height)
                ? 1.0f
                : 0.0f;
        // The way takes 0.35 seconds from end to end, 21 steps at 60 fps. Turning back halfway
        // starts from the current lift, so the caption does not jump.
        float step =
            1.0f / static_cast<float>(std::max<std::uint64_t>(frames_for(0.35, rec.fps), 1));
        if (target > c.lift) {
            c.lift = std::min(c.lift + step, 1.0f);
        } else if (target < c.lift) {
            c.lift = std::max(c.lift - step, 0.0f);
        }
        if (auto a = caption_alpha(rec)) {
            double t = std::clamp(static_cast<double>(c.lift), 0.0, 1.0);
            // Eases in and out. A lift of 0.25 gives 0.15625; with bottom_y 900 and top_y 100 the
            // caption is drawn at 775.
            double e = t * t * (3 - 2 * t);
            std::int32_t y = saturate_i32(static_cast<double>(c.bottom_y) +
                                          (static_cast<double>(c.top_y) - c.bottom_y) * e);
            o.caption = CaptionOverlay{&c.picture, c.start, c.end, *a, c.lift, c.left_x, y};
        }
    }
    return o;
}

// Names the state a frame is drawn from. add_frame repeats the last pixels when the text is equal,
// so whatever newly affects the drawing has to be added here, or its changes will not show.
std::string frame_key(const Recorder& rec, const Overlays& o) {
    std::string key = std::to_string(rec.generation) + ":" + rect_text(rec.view) + ":";
    // Uses the recorder's pointer, whether it is drawn or not. A move with the pointer switched
    // off gives a new key, and the equal hash then keeps the frame from counting as distinct.
    if (rec.pointer) {
        key += rect_text({rec.pointer->x, rec.pointer->y, 0.0f, 0.0f});
    } else {
        key += "-";
    }
    if (o.ring) key += ":ring:" + rect_text(o.ring->rect) + printf_text(":%.3f", o.ring->alpha);
    if (o.click) key += ":click:" + std::to_string(o.click->age);
    if (o.caption) {
        const CaptionOverlay& c = *o.caption;
        // The caption's picture is not in the key; its start and end frames stand for it.
        // Replacing the picture while keeping both would leave the key as it was.
        key += ":cap:" + std::to_string(c.start) + ":" + std::to_string(c.end) +
               printf_text(":%.3f", c.alpha) + printf_text(":%.3f", static_cast<double>(c.lift));
    }
    if (o.fade) key += printf_text(":fade:%.4f", o.fade->opacity);
    key += rec.dark ? ":d" : ":l";
    return key;
}

// The first point is the tip, so the arrow points exactly at tx, ty when the offset is 0. k scales
// the shape, 18 by 29 at 1, while ox and oy are added unscaled.
paint::Path pointer_arrow(double k, double ox, double oy, double tx, double ty) {
    static constexpr double kPoints[7][2] = {{0, 0},       {0, 25},    {6, 19.5}, {10.5, 29},
                                             {14.5, 27.2}, {10.2, 18}, {18, 18}};
    paint::Path p;
    for (int i = 0; i < 7; ++i) {
        double x = tx + ox + k * kPoints[i][0], y = ty + oy + k * kPoints[i][1];
        if (i == 0) {
            paint::move_to(p, x, y);
        } else {
            paint::line_to(p, x, y);
        }
    }
    paint::close(p);
    return p;
}

// Scales the part of the window picture that the view covers to the frame size, blending the four
// nearest pixels. The result is always a full opaque-sized buffer of W * H * 4 bytes, whatever the
// picture holds.
std::vector<std::uint8_t> crop_to_view(const Recorder& rec) {
    const std::uint32_t W = rec.width, H = rec.height;
    const std::size_t count = static_cast<std::size_t>(W) * H;
    std::vector<std::uint8_t> frame(count * 4, 0);
    const Picture& pic = rec.window;
    const std::uint32_t pw = pic.width, ph = pic.height;
    // With the whole window in view and equal sizes the pixels are copied as they are. The
    // comparison with the full view is exact.
    if (rec.view == Rect{0, 0, 1, 1} && pw == W && ph == H && pic.rgba.size() >= count * 4) {
        std::copy(pic.rgba.begin(), pic.rgba.begin() + static_cast<std::ptrdiff_t>(count * 4),
                  frame.begin());
        return frame;
    }
    // A picture with no size or with too few bytes cannot be read from; the frame becomes opaque
    // black.
    if (pw == 0 || ph == 0 || pic.rgba.size() < static_cast<std::size_t>(pw) * ph * 4) {
        for (std::size_t i = 3; i < frame.size(); i += 4) frame[i] = 255;
        return frame;
    }
    // Picture pixels per frame pixel: half of a 3840 pixel window shown on a 1920 pixel frame
    // gives 1, a value below 1 enlarges.
    const double sx = static_cast<double>(rec.view.w) * pw / W;
    const double sy = static_cast<double>(rec.view.h) * ph / H;
    const double maxu = pw - 1.0, maxv = ph - 1.0;
    // Columns and weights are the same for each row, so they are worked out once and not for each
    // pixel.
    std::vector<std::uint32_t> x0s(W), x1s(W);
    std::vector<double> fxs(W);
    for (std::uint32_t x = 0; x < W; ++x) {
        // Maps pixel centres onto pixel centres, hence the two halves. With sx = 2 and the view at
        // 0, x = 0 gives u = 0.5, an even blend of pixels 0 and 1. Without them the picture would
        // shift.
        double u = (x + 0.5) * sx + static_cast<double>(rec.view.x) * pw - 0.5;
        u = std::clamp(u, 0.0, maxu);
        double fl = std::floor(u);
        x0s[x] = static_cast<std::uint32_t>(fl);
        // At the right edge the neighbour is the pixel itself, so the read stays inside the row.
        x1s[x] = std::min(x0s[x] + 1, pw - 1);
        fxs[x] = u - fl;
    }
    const std::uint8_t* src = pic.rgba.data();
    for (std::uint32_t y = 0; y < H; ++y) {
        double v = (y + 0.5) * sy + static_cast<double>(rec.view.y) * ph - 0.5;
        v = std::clamp(v, 0.0, maxv);
        double fl = std::floor(v);
        std::uint32_t y0 = static_cast<std::uint32_t>(fl), y1 = std::min(y0 + 1, ph - 1);
        double fy = v - fl;
        const std::uint8_t* r0 = src + static_cast<std::size_t>(y0) * pw * 4;
        const std::uint8_t* r1 = src + static_cast<std::size_t>(y1) * pw * 4;
        std::uint8_t* out = frame.data() + static_cast<std::size_t>(y) * W * 4;
        for (std::uint32_t x = 0; x < W; ++x) {
            const std::size_t a = std::size_t{x0s[x]} * 4, b = std::size_t{x1s[x]} * 4;
            const double fx = fxs[x];
            for (int c = 0; c < 3; ++c) {
                double top = r0[b + static_cast<std::size_t>(c)] * fx +
                             r0[a + static_cast<std::size_t>(c)] * (1 - fx);
                double bottom = r1[b + static_cast<std::size_t>(c)] * fx +
                                r1[a + static_cast<std::size_t>(c)] * (1 - fx);
                // The added half makes the conversion, which drops the fraction, round to the
                // nearest value; the clamp keeps 255.5 from leaving the byte.
                double value = std::clamp(bottom * fy + top * (1 - fy) + 0.5, 0.0, 255.0);
                out[std::size_t{x} * 4 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(value);
            }
            out[std::size_t{x} * 4 + 3] = 255;
        }
    }
    return frame;
}

namespace {

// The overlays drawn onto a frame of the recorder's size, in their order.
void draw_overlays(const Recorder& rec, const Overlays& o, std::vector<std::uint8_t>& frame) {
    const double s = scale_of(rec);
    const paint::Color acc = accent(rec.dark);
    // Items are listed from bottom to top: ring, click, pointer, fade, caption. The fade's picture
    // thus covers the first three, and the caption stays readable above it.
    std::vector<paint::Item> items;
    if (o.ring) {
        const Rect& r = o.ring->rect;
        double x0 = to_frame_x(rec, r.x) - 6 * s, y0 = to_frame_y(rec, r.y) - 6 * s;
        double x1 = to_frame_x(rec, static_cast<double>(r.x) + r.w) + 6 * s;
        double y1 = to_frame_y(rec, static_cast<double>(r.y) + r.h) + 6 * s;
        double w = x1 - x0, h = y1 - y0;
        // The radius stays within half of the shorter side, where the corner curves would
        // otherwise overlap, and does not go below 0 for an inverted region.
        double radius = std::max(std::min({10 * s, w / 2, h / 2}), 0.0);
        paint::Path path = rounded_rect(x0, y0, w, h, radius);
        // A broad faint stroke goes under a narrow strong one on the same path, which gives the
        // line a glow. Both follow the ring's alpha.
        paint::Item wide{paint::Kind::Stroke, path, acc, 9 * s};
        wide.color.alpha = byte_alpha(70 * o.ring->alpha);
        paint::Item thin{paint::Kind::Stroke, path, acc, 3 * s};
        thin.color.alpha = byte_alpha(255 * o.ring->alpha);
        items.push_back(std::move(wide));
        items.push_back(std::move(thin));
    }
    if (o.click) {
        const double p = o.click->progress;
        double cx = to_frame_x(rec, o.click->point.x), cy = to_frame_y(rec, o.click->point.y);
        // The circle grows while it fades: at scale 1 it has radius 10 and alpha 220 at the start,
        // 23 and 110 halfway.
        double radius = (26 * p + 10) * s;
        // A click mapped through a degenerate view can give infinite or NaN positions; the circle
        // is then left out.
        if (std::isfinite(cx - radius) && std::isfinite(cx + radius) &&
            std::isfinite(cy - radius) && std::isfinite(cy + radius)) {
            paint::Item ring{paint::Kind::Stroke, circle(cx, cy, radius), acc, 3.5 * s};
            ring.color.alpha = byte_alpha((1 - p) * 220);
            items.push_back(std::move(ring));
        }
    }
    if (o.pointer) {
        double tx = to_frame_x(rec, o.pointer->x), ty = to_frame_y(rec, o.pointer->y);
        // The shadow, black at a low alpha and moved 2 right and 3 down at scale 1. It comes first
        // so that the white arrow and its dark edge cover it.
        items.push_back(
            {paint::Kind::Fill, pointer_arrow(s, 2 * s, 3 * s, tx, ty), {0, 0, 0, 70.0 / 255.0}});
        paint::Path arrow = pointer_arrow(s, 0, 0, tx, ty);
        items.push_back({paint::Kind::Fill, arrow, {255, 255, 255, 1.0}});
        paint::Item edge{paint::Kind::Stroke, arrow, {20, 20, 28, 1.0}, 1.6 * s};
        edge.join = paint::Join::Round;
        items.push_back(std::move(edge));
    }
    if (o.fade) {
        paint::Item image{paint::Kind::Image};
        image.picture = o.fade->picture;
        image.opacity = o.fade->opacity;
        items.push_back(std::move(image));
    }
    if (o.caption) {
        paint::Item image{paint::Kind::Image};
        image.picture = o.caption->picture;
        image.x = o.caption->x;
        image.y = o.caption->y;
        image.opacity = o.caption->alpha;
        items.push_back(std::move(image));
    }
    paint::draw(frame, rec.width, rec.height, items);
}

}  // namespace

// Composes and writes the next frame. The order matters: next_overlays moves the state on,
// frame_key describes the outcome, and only a new key leads to cropping and drawing. A repeated
// frame still passes through write_frame, which sends it and advances the clock.
vn::Result<vn::Unit, std::string> add_frame(Recorder& rec) {
    const Overlays overlays = next_overlays(rec);
    std::string key = frame_key(rec, overlays);
    if (rec.cached && rec.cached->key == key) {
        // The same state as the last frame: its pixels, neither composed nor
        // hashed again (write_frame reuses the cached hash).
        return write_frame(rec, rec.cached->pixels, key);
    }
    std::vector<std::uint8_t> frame = crop_to_view(rec);
    draw_overlays(rec, overlays, frame);
    return write_frame(rec, frame, key);
}

// --- Timed effects ---------------------------------------------------------------------------

Rect zoom_target(const std::optional<Rect>& region) {
    if (!region) return Rect{0, 0, 1, 1};
    const Rect& r = *region;
    // The view gets the same fraction for width and height, so it keeps the window's proportions.
    // The region gets 16 percent more room, and the view is at least 0.32 and at most the whole
    // window. A region 0.5 wide and 0.1 high gives 0.58.
    float a = std::min(std::max({r.w * 1.16f, r.h * 1.16f, 0.32f}), 1.0f);
    // Centres the view on the region and pushes it back inside the window. With x = 0.4 and a
    // width of 0.5 in that example left is 0.36; a region at the right edge stops at 0.42.
    float left = std::clamp(r.x + r.w / 2 - a / 2, 0.0f, 1.0f - a);
    float top = std::clamp(r.y + r.h / 2 - a / 2, 0.0f, 1.0f - a);
    return Rect{left, top, a, a};
}

vn::Result<vn::Unit, std::string> zoom_to_region(Recorder& rec, const std::optional<Rect>& region,
                                                 float seconds) {
    const Rect target = zoom_target(region);
    const Rect start = rec.view;
    // At least one frame, so a zoom of 0 seconds still writes a frame at the target and t has no
    // division by zero.
    const std::uint64_t n = std::max<std::uint64_t>(frames_for(seconds, rec.fps), 1);
    // Counting from 1 skips a frame at the old view, which the frame before already showed, and
    // puts the last one at the target.
    for (std::uint64_t i = 1; i <= n; ++i) {
        double t = std::min(static_cast<double>(i) / static_cast<double>(n), 1.0);
        double e = t * t * (3 - 2 * t);
        auto ease = [e](float a, float b) {
            return static_cast<float>(a + (static_cast<double>(b) - a) * e);
        };
        rec.view = Rect{ease(start.x, target.x), ease(start.y, target.y), ease(start.w, target.w),
                        ease(start.h, target.h)};
        VN_CHECK(add_frame(rec));
    }
    // Set exactly, without the rounding of the eased values, because crop_to_view takes its direct
    // copy only when the view equals the whole window.
    rec.view = target;
    return vn::Unit{};
}

vn::Result<vn::Unit, std::string> highlight_region(Recorder& rec, Rect region, float seconds) {
    const std::uint64_t n = frames_for(seconds, rec.fps);
    // The end is exclusive and the ring covers precisely the frames added below. With 0 frames
    // start and end are equal and it does not show. It is not removed afterwards; ring_alpha
    // ignores it once the end is reached.
    rec.ring = Ring{region, rec.frames, rec.frames + n};
    for (std::uint64_t i = 0; i < n; ++i) {
        VN_CHECK(add_frame(rec));
    }
    return vn::Unit{};
}

// Adds frames without changing the scene, while running effects such as a caption, click or fade
// go on. A duration that rounds to 0 adds none.
vn::Result<vn::Unit, std::string> hold(Recorder& rec, float seconds) {
    const std::uint64_t n = frames_for(seconds, rec.fps);
    for (std::uint64_t i = 0; i < n; ++i) {
        VN_CHECK(add_frame(rec));
    }
    return vn::Unit{};
}

vn::Result<vn::Unit, std::string> mark_chapter(Recorder& rec, std::string_view title) {
    // The narration may reach beyond the frames written so far. Adding the missing ones first
    // makes the chapter start after the speech that belongs before it.
    while (rec.narration.end_frame > rec.frames) {
        VN_CHECK(add_frame(rec));
    }
    push_chapter(rec, title);
    return vn::Unit{};
}

// Marks the chapter at the current position without waiting for a narration, unlike mark_chapter.
// A title of nothing but white space adds no chapter.
void push_chapter(Recorder& rec, std::string_view title) {
    std::string_view trimmed = utf8::trim_white_space(title);
    if (trimmed.empty()) return;
    // The count of frames written equals the index of the next one, so the chapter begins with the
    // frame that follows.
    rec.chapters.push_back({rec.frames, std::string(trimmed)});
}

}  // namespace record
