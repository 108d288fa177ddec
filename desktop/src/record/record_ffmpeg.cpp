// The recorder's ffmpeg: finding it, the encoder of pipe mode, and checking
// with ffprobe the file it made.
#include "record/record_ffmpeg.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "base/json.h"
#include "base/utf8.h"
#include "platform/files.h"

namespace record {

namespace fs = std::filesystem;

// --- Finding ffmpeg --------------------------------------------------------------------------

vn::Result<std::optional<std::string>, std::string> probe_ffmpeg(process::Limit probe) {
    if (const char* named = std::getenv("VELNOR_FFMPEG"); named != nullptr && named[0] != '\0') {
        // Only existence is asked for: a name that is not there sets ec, and the search below goes
        // on as if the variable were unset. The error_code overload keeps a failed lookup from
        // throwing.
        std::error_code ec;
        (void)fs::status(named, ec);
        if (!ec) return std::optional<std::string>(named);
    }
    // Nothing but the exit status matters here, so all three streams go to the null device and no
    // pipe has to be drained.
    auto child =
        process::start("ffmpeg", {"-version"},
                       {process::Stream::Null, process::Stream::Null, process::Stream::Null});
    // A program that cannot be started counts as absent, which is an empty result and not an
    // error.
    if (!child) return std::optional<std::string>();
    auto done = child.value().finish({}, probe);
    if (!done) return std::optional<std::string>();
    // The timeout is tested before the status, because a run that was cut short says nothing about
    // whether ffmpeg works. It is the one outcome reported as an error; the stopped flag only
    // picks the wording.
    if (done.value().timed_out)
        return vn::Err{done.value().stopped ? process::stop_overdue_text("ffmpeg -version")
                                            : process::overdue_text("ffmpeg -version", probe)};
    if (!process::succeeded(done.value().status)) return std::optional<std::string>();
    return std::optional<std::string>("ffmpeg");
}

std::optional<std::string> find_ffmpeg(process::Limit probe) {
    auto found = probe_ffmpeg(probe);
    // Folds the timeout error into "none", for callers that need no reason.
    return found.ok() ? found.value() : std::nullopt;
}

// --- The encoder ---------------------------------------------------------------------------

std::string ffmpeg_path_argument(const fs::path& path) {
    std::string text = path.string();
    // "-take.mp4" becomes "./-take.mp4", which names the same file. An absolute path begins with
    // "/" and passes through unchanged.
    if (!text.empty() && text[0] == '-') return "./" + text;
    return text;
}

std::vector<std::string> encoder_arguments(std::uint32_t width, std::uint32_t height,
                                           std::uint32_t fps, const fs::path& video) {
    // The order matters to ffmpeg: options before "-i" describe the raw input, those after it the
    // output. Raw video has no header, so pixel format, size and rate must match the frames given
    // to send. The pad filter rounds odd sizes up, 1281x721 to 1282x722, because yuv420p with
    // libx264 needs even ones. The "error" log level keeps other chatter out of the text that
    // fault_cause and error_line read.
    return {"-y",
            "-hide_banner",
            "-loglevel",
            "error",
            "-f",
            "rawvideo",
            "-pix_fmt",
            "rgba",
            "-s",
            std::to_string(width) + "x" + std::to_string(height),
            "-framerate",
            std::to_string(fps),
            "-i",
            "-",
            "-vf",
            "pad=ceil(iw/2)*2:ceil(ih/2)*2",
            "-c:v",
            "libx264",
            "-preset",
            "medium",
            "-crf",
            "18",
            "-pix_fmt",
            "yuv420p",
            "-movflags",
            "+faststart",
            "-map_metadata",
            "-1",
            "-fflags",
            "+bitexact",
            "-flags:v",
            "+bitexact",
            ffmpeg_path_argument(video)};
}

namespace {

// What the encoder wrote on its error output: all of it, or its first and
// last 512 KiB when it wrote more.
std::string encoder_error_text(int fd) {
    // Without an error file there is nothing to read back, and callers see the same empty text as
    // from a silent encoder.
    if (fd < 0) return {};
    constexpr std::size_t kPart = 512 * 1024;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) return {};
    const auto size = static_cast<std::size_t>(st.st_size);
    // Reads up to n bytes from a given place. pread leaves the descriptor's own offset alone,
    // which matters because fault_cause may read while the encoder is still writing to this file.
    auto read_at = [fd](std::size_t at, std::size_t n) {
        std::string out(n, '\0');
        std::size_t got = 0;
        while (got < n) {
            ssize_t r = ::pread(fd, out.data() + got, n - got, static_cast<off_t>(at + got));
            // A signal that interrupts the read is no failure; the same range is tried again.
            if (r < 0 && errno == EINTR) continue;
            // End of file or a real error ends the loop, and the resize below cuts the text to
            // what was read.
            if (r <= 0) break;
            got += static_cast<std::size_t>(r);
        }
        out.resize(got);
        return out;
    };
    // Up to 1 MiB is returned whole. From 3 MiB come the first 512 KiB, a line of dots and the
    // last 512 KiB. A cut can fall inside a line or a UTF-8 sequence, so text taken from here for
    // a message goes through lossy_text.
    if (size <= 2 * kPart) return read_at(0, size);
    return read_at(0, kPart) + "\n...\n" + read_at(size - kPart, kPart);
}

}  // namespace

vn::Result<Encoder, std::string> Encoder::start(const std::string& program, std::uint32_t width,
                                                std::uint32_t height, std::uint32_t fps,
                                                const fs::path& file) {
    Encoder e;
    // A failed memfd_create leaves -1 here, which the rest of the class reads as "no error text".
    // The close-on-exec flag keeps programs started later from inheriting the descriptor.
    e.errors_ = ::memfd_create("velnor-ffmpeg-errors", MFD_CLOEXEC);
    process::Streams streams{process::Stream::Pipe, process::Stream::Null,
                             process::Stream::Inherit};
    streams.err_file = e.errors_;
    // A session of its own: a terminal's Ctrl+C reaches this program alone,
    // which finishes the recording before the encoder ends.
    auto child = process::start(program, encoder_arguments(width, height, fps, file), streams,
                                process::Group::Session);
    // On this return the local Encoder is destroyed, and its destructor closes the error file.
    if (!child) return vn::Err{"could not start ffmpeg: " + child.error()};
    e.child_ = std::move(child).value();
    e.program_ = program;
    e.file_ = file;
    // Set once the child exists; until then send refuses frames.
    e.input_open_ = true;
    return e;
}

// The source gives up its descriptor and its open flag, so its own destructor closes nothing that
// now belongs to this object, and a send on it fails with "ffmpeg is closed".
Encoder::Encoder(Encoder&& o) noexcept
    : child_(std::move(o.child_)),
      program_(std::move(o.program_)),
      file_(std::move(o.file_)),
      errors_(std::exchange(o.errors_, -1)),
      input_open_(std::exchange(o.input_open_, false)),
      frames_lost_(o.frames_lost_) {}

Encoder& Encoder::operator=(Encoder&& o) noexcept {
    if (this != &o) {
        // The encoder held so far is ended and its error file closed before the members are
        // overwritten; otherwise the descriptor would leak. The self-assignment test above keeps
        // this from killing the very encoder being assigned.
        kill();
        child_ = std::move(o.child_);
        program_ = std::move(o.program_);
        file_ = std::move(o.file_);
        errors_ = std::exchange(o.errors_, -1);
        input_open_ = std::exchange(o.input_open_, false);
        frames_lost_ = o.frames_lost_;
    }
    return *this;
}

Encoder::~Encoder() { kill(); }

// May be called repeatedly, as the destructor and move assignment do it again after an explicit
// call: a child already waited for is left alone, and the descriptor is closed once.
void Encoder::kill() {
    // An encoder of a recording that did not stop well writes nothing more,
    // and what it wrote is not a video.
    if (!child_.waited()) (void)child_.kill_and_reap();
    input_open_ = false;
    if (errors_ >= 0) ::close(errors_);
    // Forgetting the number matters: a second close could hit another file that has since been
    // given the same one.
    errors_ = -1;
}

vn::Result<vn::Unit, std::string> Encoder::send(std::span<const std::uint8_t> frame,
                                                process::Limit stalled) {
    // Catches a default-made or moved-from encoder as well as one that was finished or killed.
    if (!input_open_) return vn::Err{std::string("ffmpeg is closed")};
    auto sent = child_.write_input(
        std::string_view(reinterpret_cast<const char*>(frame.data()), frame.size()), stalled);
    if (!sent) {
        // The count outlives this error, so finish fails even if the caller carries on and ffmpeg
        // exits with 0.
        ++frames_lost_;
        std::string message = "ffmpeg stopped taking frames: " + sent.error();
        if (auto cause = fault_cause()) message += " (" + *cause + ")";
        return vn::Err{std::move(message)};
    }
    return vn::Unit{};
}

vn::Result<std::optional<std::string>, std::string> Encoder::finish(process::Limit limit,
                                                                    const std::string& video_text) {
    // End of input is how ffmpeg learns that no more frames come. Waiting without closing the pipe
    // first would run into the limit.
    child_.close_input();
    input_open_ = false;
    auto finished = child_.finish({}, limit);
    if (!finished) return vn::Err{"ffmpeg: " + finished.error()};
    if (finished.value().timed_out)
        return vn::Err{finished.value().stopped ? process::stop_overdue_text("ffmpeg")
                                                : process::overdue_text("ffmpeg", limit)};
    // What ffmpeg said goes on to this program's error output, as it would
    // have gone there directly.
    const std::string errors = encoder_error_text(errors_);
    if (!errors.empty()) {
        std::cerr << errors;
        // Ends an unfinished last line, so that whatever is printed next starts on its own.
        if (errors.back() != '\n') std::cerr << '\n';
        std::cerr.flush();
    }
    process::Status status = finished.value().status;
    // The exit status is judged before the lost frames, since a failed run has a cause worth
    // naming and a short count is mostly its consequence.
    if (!process::succeeded(status)) {
        std::string message =
            "ffmpeg could not write " + video_text + " (" + process::describe(status) + ")";
        if (auto cause = fault_cause()) message += ": " + *cause;
        return vn::Err{std::move(message)};
    }
    // Frames lost on the way make the file a partial video, not the
    // recording: the stop fails rather than reporting it.
    if (frames_lost_ > 0)
        return vn::Err{"ffmpeg could not write " + video_text + " (" +
                       std::to_string(frames_lost_) + " frames were not taken)"};
    return error_line(errors);
}

// --- Checking the encoded file -------------------------------------------------------------

std::string ffprobe_for(const std::string& ffmpeg) {
    const fs::path program(ffmpeg);
    const std::string name = program.filename().string();
    // Only the file name is searched, and its last "ffmpeg" is replaced:
    // "/opt/ffmpeg/bin/ffmpeg-static" leads to "/opt/ffmpeg/bin/ffprobe-static", with the folder
    // untouched.
    const auto at = name.rfind("ffmpeg");
    // A bare name was found through the search path, so there is no folder to look in.
    if (ffmpeg.find('/') != std::string::npos && at != std::string::npos) {
        std::string probe_name = name;
        probe_name.replace(at, 6, "ffprobe");
        const fs::path beside = program.parent_path() / probe_name;
        std::error_code ec;
        if (fs::is_regular_file(beside, ec)) return beside.string();
    }
    return "ffprobe";
}

namespace {

std::string three_decimals(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// The text as UTF-8, each byte that starts no well-formed sequence read as
// U+FFFD.
std::string lossy_text(std::string_view bytes) {
    std::string out;
    // The loop has no step of its own: decode moves i past what it read.
    for (std::size_t i = 0; i < bytes.size();) utf8::append(out, utf8::decode(bytes, i));
    return out;
}

// A duration as ffprobe prints it ("2.800000"); none for "N/A" and the like.
std::optional<double> seconds_text(const json::Value& v) {
    if (!v.is_string()) return std::nullopt;
    const std::string& t = v.as_string();
    double d = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), d);
    // The number must fill the whole text, so "2.8 s" is refused. from_chars also accepts "inf"
    // and "nan", which the finite test turns away before they reach the length comparison.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(d))
        return std::nullopt;
    return d;
}

}  // namespace

vn::Result<Probed, ProbeError> probe_video(const std::string& ffprobe, const fs::path& file,
                                           process::Limit limit) {
    auto fault = [](ProbeFault kind, std::string message) {
        return vn::Err{ProbeError{kind, std::move(message)}};
    };
    // Both outputs are piped: the JSON comes on one, and the reason for a failure on the other.
    auto child = process::start(
        ffprobe,
        {"-v", "error", "-show_entries", "stream=codec_type,duration:format=duration", "-of",
         "json", ffmpeg_path_argument(file)},
        {process::Stream::Null, process::Stream::Pipe, process::Stream::Pipe});
    // Faults up to the timeout are NotRun, as they say nothing about the file. From the exit
    // status on they are Unreadable.
    if (!child) return fault(ProbeFault::NotRun, "could not start ffprobe: " + child.error());
    auto done = child.value().finish({}, limit);
    if (!done) return fault(ProbeFault::NotRun, "ffprobe: " + done.error());
    if (done.value().timed_out)
        return fault(ProbeFault::NotRun, done.value().stopped
                                             ? process::stop_overdue_text("ffprobe")
                                             : process::overdue_text("ffprobe", limit));
    if (!process::succeeded(done.value().status)) {
        // Trimming comes first, so that the last newline found next separates two lines and is not
        // the one ending the text.
        std::string err(utf8::trim_white_space(lossy_text(done.value().err)));
        if (auto nl = err.rfind('\n'); nl != std::string::npos) err = err.substr(nl + 1);
        // A run that fails without a word is described by its exit status instead.
        if (err.empty()) err = process::describe(done.value().status);
        return fault(ProbeFault::Unreadable, "ffprobe: " + err);
    }
    auto parsed = json::parse(done.value().out);
    if (!parsed.ok() || !parsed.value().get("streams").is_array())
        return fault(ProbeFault::Unreadable, "ffprobe gave no streams");
    Probed p;
    std::optional<double> video_seconds;
    for (const json::Value& stream : parsed.value().get("streams").items()) {
        const json::Value& type = stream.get("codec_type");
        if (!type.is_string()) continue;
        if (type.as_string() == "video") {
            // The old count is tested, so the length comes from the first video stream; later ones
            // are merely counted.
            if (p.video_streams++ == 0) video_seconds = seconds_text(stream.get("duration"));
        } else if (type.as_string() == "audio") {
            ++p.audio_streams;
        }
    }
    p.seconds =
        video_seconds ? video_seconds : seconds_text(parsed.value().get("format").get("duration"));
    return p;
}

vn::Result<vn::Unit, std::string> check_probed(const Probed& probed, std::uint64_t frames,
                                               std::uint32_t fps, bool narrated) {
    // The checks go from the plainest fault to the finest, so a file without video is not reported
    // as having a wrong length.
    if (probed.video_streams == 0) return vn::Err{std::string("the file it made holds no video")};
    if (narrated && probed.audio_streams == 0)
        return vn::Err{std::string("the file it made holds no sound")};
    const double rate = fps == 0 ? 1.0 : fps;
    // 84 frames at 30 fps make 2.8 s. The tolerance below is then 2/30 + 0.0015, about 0.068 s:
    // 2.86 s passes and 2.9 s fails. A rate of 0 is taken as 1 to keep the divisions defined.
    const double expected = static_cast<double>(frames) / rate;
    if (!probed.seconds) return vn::Err{std::string("the file it made has no length")};
    // Two frames either way, and a little for the container's rounding.
    if (std::abs(*probed.seconds - expected) > 2.0 / rate + 0.0015)
        return vn::Err{"the file it made lasts " + three_decimals(*probed.seconds) +
                       " s, not the " + three_decimals(expected) + " s recorded"};
    return vn::Unit{};
}

std::optional<std::string> error_line(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        std::string_view line =
            text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        // The match is case-sensitive: a line with just "error" in lower case is passed over.
        if (line.find("Error") != std::string_view::npos)
            return std::string(utf8::trim_white_space(lossy_text(line)));
        // The last line had no newline after it, so there is no next one to move to.
        if (nl == std::string_view::npos) break;
        at = nl + 1;
    }
    return std::nullopt;
}

std::optional<std::string> Encoder::fault_cause() const {
    // An encoder that stopped reading has mostly ended already: its error
    // output so far says why (a full disk, most often); it writes errors
    // only, so its last line is one when no line says "Error".
    const std::string errors = encoder_error_text(errors_);
    if (auto line = error_line(errors)) return line;
    std::string_view rest = utf8::trim_white_space(errors);
    if (!rest.empty()) {
        if (auto nl = rest.rfind('\n'); nl != std::string_view::npos) rest = rest.substr(nl + 1);
        return lossy_text(utf8::trim_white_space(rest));
    }
    // With no error text at all, the state of the disk that the file is on is the remaining clue.
    return files::space_cause(file_);
}

}  // namespace record
