// The recorder's ffmpeg: finding the program, the encoder of pipe mode (started
// on the frame size, fed whole raw RGBA frames through its input pipe, ended
// by closing that pipe) and reading back with ffprobe what it made. Part of
// the recorder: these functions share its namespace.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/process.h"

namespace record {

// How long the recorder waits for ffmpeg. The defaults suit long recordings
// on a busy machine; tests shorten them.
struct Limits {
    process::Limit probe{5000};     // "ffmpeg -version"
    process::Limit stalled{60000};  // a frame the encoder takes nothing of
    // The encoder's end after its input closed: this plus the video's length.
    process::Limit finish{120000};
    // Each loudness and mux pass: this plus twice the narration track's length.
    process::Limit mux{60000};
};

// ---------------------------------------------------------------------------
// Finding ffmpeg
// ---------------------------------------------------------------------------

// The ffmpeg program: VELNOR_FFMPEG when it names an existing file, else
// "ffmpeg" when "ffmpeg -version" runs and exits with 0 within the probe
// limit; none otherwise.
std::optional<std::string> find_ffmpeg(process::Limit probe = Limits{}.probe);
// The same, but an "ffmpeg -version" that did not finish in time is an
// error: "ffmpeg -version did not finish within {} and was stopped" (or
// process::stop_overdue_text's, when the run was asked to stop).
vn::Result<std::optional<std::string>, std::string> probe_ffmpeg(process::Limit probe);

// ---------------------------------------------------------------------------
// The encoder
// ---------------------------------------------------------------------------

// A path as an argument for ffmpeg: one beginning with "-" gets "./" before
// it, so that ffmpeg cannot read it as an option.
std::string ffmpeg_path_argument(const std::filesystem::path& path);
// The encoder's arguments (without the program) for frames of width x height.
std::vector<std::string> encoder_arguments(std::uint32_t width, std::uint32_t height,
                                           std::uint32_t fps, const std::filesystem::path& video);

// The encoder of pipe mode: ffmpeg reading raw frames on its input pipe and
// writing the video file. Its error output is kept in memory, where a full
// disk cannot lose it, and passed on to this program's own once it has
// ended. Destroying one that still runs kills it.
class Encoder {
  public:
    // Starts program with encoder_arguments. Error: "could not start ffmpeg: {}".
    static vn::Result<Encoder, std::string> start(const std::string& program, std::uint32_t width,
                                                  std::uint32_t height, std::uint32_t fps,
                                                  const std::filesystem::path& file);

    Encoder() = default;  // none: its pid is -1 and it takes no frame
    Encoder(Encoder&& o) noexcept;
    Encoder& operator=(Encoder&& o) noexcept;
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder();

    pid_t pid() const { return child_.pid(); }
    // The ffmpeg program it runs.
    const std::string& program() const { return program_; }

    // Writes the frame's bytes to the input pipe, waiting no longer than
    // `stalled` while the encoder takes nothing. Errors: "ffmpeg is closed",
    // "ffmpeg stopped taking frames: {}" (the frame is then lost), followed
    // by what the encoder said of its fault (its first error line, else "No
    // space left on device" when its file's disk is full) in parentheses.
    vn::Result<vn::Unit, std::string> send(std::span<const std::uint8_t> frame,
                                           process::Limit stalled);
    // Closes the input pipe, so that ffmpeg sees the end of the frames, waits
    // for it within `limit` and passes its error output on. Returns the first
    // line of that output holding "Error" (ffmpeg exits with 0 when only the
    // end of the file could not be written), none when no line does. Errors:
    // "ffmpeg: {}", "ffmpeg did not finish within {} and was stopped" (or
    // "ffmpeg did not end within 1.5 s of {} and was stopped" after a signal),
    // "ffmpeg could not write {} ({})" with video_text and the exit status or
    // the count of frames it did not take.
    vn::Result<std::optional<std::string>, std::string> finish(process::Limit limit,
                                                               const std::string& video_text);
    // Kills an encoder still running and closes what it held.
    void kill();

  private:
    // The cause of a fault as the encoder tells it, or as the disk of its
    // file does; none when neither says anything.
    std::optional<std::string> fault_cause() const;

    process::Child child_;
    std::string program_;
    std::filesystem::path file_;  // the file it writes
    int errors_ = -1;             // its error output; -1 when none could be made (it goes to ours)
    bool input_open_ = false;
    std::uint64_t frames_lost_ = 0;  // frames it did not take
};

// ---------------------------------------------------------------------------
// Checking the encoded file
// ---------------------------------------------------------------------------

// The ffprobe that goes with an ffmpeg program: the program's path with
// "ffmpeg" in its file name replaced by "ffprobe", when that file exists;
// else "ffprobe" from the search path.
std::string ffprobe_for(const std::string& ffmpeg);
// What ffprobe reads of a video file: its streams of each kind and its
// length (the first video stream's, else the container's; none when neither
// is given).
struct Probed {
    std::uint64_t video_streams = 0;
    std::uint64_t audio_streams = 0;
    std::optional<double> seconds;
};
// Why ffprobe gave no description of a file, told apart where it happened.
enum class ProbeFault : std::uint8_t {
    Unreadable,  // ffprobe ran and read no media in the file
    NotRun,      // ffprobe could not be started, waited for or finished in time
};
struct ProbeError {
    ProbeFault fault = ProbeFault::NotRun;
    std::string message;
};
// Reads the file with ffprobe. Errors: NotRun "could not start ffprobe: {}",
// "ffprobe did not finish within {} and was stopped" (or "... did not end
// within 1.5 s of {} ..." after a signal), "ffprobe: {}" (waiting
// failed); Unreadable "ffprobe: {}" (its last error line when it fails),
// "ffprobe gave no streams".
vn::Result<Probed, ProbeError> probe_video(const std::string& ffprobe,
                                           const std::filesystem::path& file, process::Limit limit);
// Whether a probed file is the recording: at least one video stream, an audio
// stream when the recording is narrated, and a length within two frames of
// frames / fps. Error: why not, as "the file it made {}".
vn::Result<vn::Unit, std::string> check_probed(const Probed& probed, std::uint64_t frames,
                                               std::uint32_t fps, bool narrated);
// The first line of an encoder's error output that holds "Error" (trimmed);
// none when no line does.
std::optional<std::string> error_line(std::string_view text);

}  // namespace record
