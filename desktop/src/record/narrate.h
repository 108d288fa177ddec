// Narration of recorded videos: the narration settings (from a script's
// "narration" value and the environment), the spoken form of a text, speech
// clips made by an outside text-to-speech program and kept in a cache, the
// speech step that places a text in a running recording, the narration track
// mixed from the clips, and its loudness normalisation and mux into the video
// through ffmpeg.
//
// Outside programs are started from argument lists, never through a shell.
// The text-to-speech program is whatever the settings name ("command", or the
// Piper program of "piper"): running it is the point of those settings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "platform/process.h"
#include "record/wav.h"

namespace narrate {

// ---------------------------------------------------------------------------
// Settings and the spoken form
// ---------------------------------------------------------------------------

// One respelling: where the written form stands as a word, the spoken form is
// said instead.
struct Pronunciation {
    std::string written;  // never empty
    std::string spoken;
    bool operator==(const Pronunciation&) const = default;
};

// How the texts of a recording are spoken. Read once per run; every holder
// keeps its own copy. After reading exactly one of `command` and
// `silent_reason` is present, and a command has at least one element.
struct NarrationSettings {
    std::string voice_name;  // reported with the recording's narration
    // Longest written form first (code points), then ascending bytes of the
    // written form, then reading order.
    std::vector<Pronunciation> pronunciations;
    // The program and its arguments; "{wav}" stands for the output file.
    std::optional<std::vector<std::string>> command;
    std::optional<std::string> silent_reason;  // why there is no command
    std::optional<std::string> cache;          // folder of cached clips
    std::optional<float> loudness = -16.0f;    // LUFS target; none: not normalised
    float pad = 0.45f;                         // seconds held after each text
    bool operator==(const NarrationSettings&) const = default;
};

// The reason of runs that carry no narration settings of their own.
inline constexpr std::string_view kNotConfigured = "narration is not configured for this run";

// Settings without a command, silent for kNotConfigured, with every other
// field at its default: what runs built from "--do" or "--screenshot" carry.
NarrationSettings not_configured();

// The settings of a script's "narration" value (none or null: defaults and the
// environment variables VELNOR_TTS_CACHE, VELNOR_PIPER and VELNOR_PIPER_VOICE;
// an empty variable counts as unset). Paths written in the value resolve
// against base unless they begin with "/"; paths from the environment are used
// as they stand. A missing program or voice is no error: the settings are then
// silent with a reason. Errors, the first malformed key deciding:
// "\"narration\" is an object: {\"piper\": ..., \"voice\": ..., \"pronunciations\": ...}",
// "\"pad\" is 0 to 5 seconds", "\"loudness\" is -40 to -5 LUFS, or false",
// "could not read {}: {}" and "{}: {}" (the pronunciation file and its JSON
// fault), the errors of read_pronunciations, and "\"command\" is a list: the
// program and its arguments, with {wav} for the file".
vn::Result<NarrationSettings, std::string> read_narration_settings(
    const std::optional<json::Value>& narration, const std::filesystem::path& base);

// The ordered respellings of an object {"written": "spoken"} (members whose
// name begins with "_" are comments) or of a list of ["written", "spoken"]
// pairs; empty written forms are dropped. Errors: "\"{}\": the spoken form is
// text", "each entry is [\"written\", \"spoken\"]", "a pronunciation list is an
// object {\"written\": \"spoken\"}".
vn::Result<std::vector<Pronunciation>, std::string> read_pronunciations(const json::Value& list);

// The spoken form of text: each written form that stands as a whole word (not
// inside letters or digits; after digits a unit such as "kg" in "5kg" counts,
// with a space put before it) is replaced by the first pair that matches.
std::string apply_pronunciations(std::string_view text, std::span<const Pronunciation> list);

// An independent copy of the settings.
NarrationSettings clone_narration_settings(const NarrationSettings& settings);

// ---------------------------------------------------------------------------
// Speech clips and the speech step
// ---------------------------------------------------------------------------

// One text placed in the recording's time line.
struct NarrationCue {
    std::uint64_t start_frame = 0;
    std::uint64_t end_frame = 0;
    std::string text;  // as written, trimmed of white space
    bool operator==(const NarrationCue&) const = default;
};

// One spoken text: mono 16-bit samples starting at a video frame.
struct SpokenClip {
    std::uint64_t start_frame = 0;
    std::vector<std::int16_t> samples;
    std::uint32_t sample_rate = 0;
};

// What a recording collects of its narration; the recorder holds one.
struct RecordingNarration {
    NarrationSettings settings;      // the recording's copy; its `pad` is used
    std::uint64_t end_frame = 0;     // where the last text ends with its pad
    std::vector<NarrationCue> cues;  // one per text, spoken or not
    std::vector<SpokenClip> clips;   // one per spoken text
    std::uint64_t not_spoken = 0;    // texts that stayed silent
};

// A running recording as the speech step sees it: its narration record, its
// clock and the two recorder operations it calls, bound by the recorder's
// owner. Every member must be set.
struct Recording {
    RecordingNarration* narration = nullptr;
    std::uint32_t fps = 30;
    std::function<std::uint64_t()> frames_written;
    // The end frame of the caption on screen; none when there is none.
    std::function<std::optional<std::uint64_t>()> caption_end;
    // Adds one frame of the current window.
    std::function<vn::Result<vn::Unit, std::string>()> add_frame;
    // Shows a caption over the following frames for so many seconds.
    std::function<vn::Result<vn::Unit, std::string>(const std::string& text, float seconds)>
        caption_box;
};

// The cache key of a spoken form under a command: 64-bit FNV-1a over the
// command's elements joined by the byte 0x01, one more 0x01 and the spoken
// form, as 16 lower-case hexadecimal digits.
std::string cache_key(std::span<const std::string> command, std::string_view spoken);

// The default cache folder: "velnor-tts-cache-{user id}" in the system's
// temporary folder, private to the user (mode 0700).
std::filesystem::path default_cache_folder();

// The clip of a text under settings with a command: mono (channels averaged,
// rounding toward zero) and trimmed to 50 ms around its loud samples (above
// 180). A clip is used, and kept, only when it passes every check against
// its own data: it is a regular file no larger than the text's longest clip
// can be, its WAV header agrees with the bytes that follow (a header that
// lies, or a file cut short by a full disk, is refused), check_clip accepts
// it (neither longer nor shorter than the text can take: a cut clip whose
// header matches its data is refused by its length), and ffprobe (beside
// VELNOR_FFMPEG, else on the search path; passed over when it cannot be run)
// finds it, less the silence trimmed, no longer than the text can take.
// "{key}.wav" in the cache folder is used when it passes; one that does not
// is removed and made again.
//
// The program runs with the text's spoken form and a line feed on its
// standard input, writing "{key}.part.wav" in a private folder of its own in
// the system's temporary folder, never in the cache. While it runs its output
// is watched: past the size of the longest clip the text can have, or once a
// stop is requested (SIGINT or SIGTERM counted by stop_signals), or past the
// limit, it is killed with its process group (a stop first asks it with
// SIGTERM, and SIGCONT should it be stopped, and gives it a grace of a
// second; with a stop already pending it is not started). Its clip is read
// back and checked, and only then written into the cache by this program:
// every write, the flush to the disk and the rename into "{key}.wav" are
// checked, so that the cache never holds a clip that was cut or failed.
//
// Errors: "could not make {}: {}", "could not start the text-to-speech
// program {}: {}", "the text-to-speech program did not take the text: {}",
// "text-to-speech: {}", "the text-to-speech program failed ({}): {}" (exit
// status, last line of its standard error), "the text-to-speech program {}
// did not finish within {} and was stopped" (past the limit, by default
// speech_limit of the spoken form), "the text-to-speech program {} was
// stopped: the run was stopped by {}" (the signal's name), "{}: the
// text-to-speech program wrote more than {} bytes, more than the speech of
// {} words can take" (the clip and the bound), "could not keep {}: {}" (the
// clip and the system's text: "No space left on device" for a full cache
// disk), "could not read {}: {}", "{}: {}" (the clip and its WAV problem,
// check_clip's, ffprobe's, or "the clip lasts {} s, far longer than {} words
// take to say (at most {} s)" by ffprobe's length); a failed program and a
// refused clip end with " (No space left on device)" when the disk of the
// program's folder is full, and a clip that passed its checks is refused with
// "{}: the text-to-speech program wrote it on a full disk, so it may be cut
// short (No space left on device)" when that disk is full after the program.
vn::Result<wav::Pcm16, std::string> make_clip(const NarrationSettings& settings,
                                              std::string_view text,
                                              std::optional<process::Limit> limit = std::nullopt);
// How long the text-to-speech program may take for a spoken form: 30 s and
// a quarter of a second per character.
process::Limit speech_limit(std::string_view spoken);

// The white-space-separated words of a text.
std::size_t word_count(std::string_view text);
// The sample rates a spoken clip may have.
inline constexpr std::uint32_t kLowestRate = 8000;
inline constexpr std::uint32_t kHighestRate = 192000;
// The longest clip a spoken form may give: four times its words at 2.5 a
// second (at least 0.8 s), and 5 s more.
double longest_clip_seconds(std::string_view spoken);
// The shortest clip a spoken form may give: a tenth of a second a word, a
// quarter of the usual 0.4 s (as the longest allows four times it), so that
// a clip cut short (a full disk) is told from fast speech.
double shortest_clip_seconds(std::string_view spoken);
// Whether a clip (mono, trimmed) can be the speech of the spoken form: its
// sample rate from 8000 to 192000 Hz, its length from shortest_clip_seconds
// to longest_clip_seconds. Errors: "the sample rate is {} Hz; a spoken clip
// has 8000 to 192000 Hz", "the clip lasts {} s, far longer than {} words take
// to say (at most {} s)", "the clip lasts {} s, far shorter than {} words
// take to say (at least {} s)" ("1 word takes" for one).
vn::Result<vn::Unit, std::string> check_clip(const wav::Pcm16& clip, std::string_view spoken);

// The speech step of the "narrate" action and of titles with narration. With
// a command in run (the run's settings) the clip is made first; the text is
// then placed at the recording's current frame, once the previous text and
// any caption on screen have ended, as a cue and (when spoken) a clip; a
// silent text lasts its words / 2.5 seconds (at least 0.8). A caption that is
// not blank is shown for the text's time with its pad; block adds frames until
// the text has ended. Returns the reply members {"seconds", "spoken", and for
// a silent text "note"}; the first silent text of a run (silence_warned false)
// also writes the silence warning to standard error and sets silence_warned.
// Errors: those of make_clip, "nothing is being recorded" (recording is null),
// and the errors of the recording's add_frame and caption_box.
vn::Result<json::Value, std::string> speak(const NarrationSettings& run, bool& silence_warned,
                                           Recording* recording, std::string_view text,
                                           const std::optional<std::string>& caption, bool block);

// ---------------------------------------------------------------------------
// The narration track and the mux
// ---------------------------------------------------------------------------

// "{stem}.narration.wav" beside the video ("video" when it has no file name).
std::filesystem::path track_path(const std::filesystem::path& video);
// The video path with "mux" put before its extension ("talk.mp4" gives
// "talk.mux.mp4", "talk.mkv" "talk.mux.mkv", "lesson" "lesson.mux.mp4").
std::filesystem::path mux_path(const std::filesystem::path& video);

// The bytes of the narration track of the clips (see join_narration); none
// when it is longer than a WAV file holds. There must be at least one clip.
std::optional<std::string> narration_track(std::span<const SpokenClip> clips, std::uint32_t fps,
                                           std::uint64_t frames_written);

// Mixes the clips at their start frames into one mono track as long as the
// video (frames_written / fps; fps 0 counts as 1), at the first clip's sample
// rate (other rates are interpolated), and writes it whole to
// track_path(video). None when there are no clips (no file written). Error:
// "could not write {}: {}" (also for a track beyond the WAV format's 4 GiB).
vn::Result<std::optional<std::filesystem::path>, std::string> join_narration(
    std::span<const SpokenClip> clips, std::uint32_t fps, std::uint64_t frames_written,
    const std::filesystem::path& video);

// Runs ffmpeg with input and output connected to nothing and waits at most
// the limit; its standard error (invalid UTF-8 replaced) when it exits with
// 0. Errors: "could not start ffmpeg: {}", "ffmpeg did not finish within {}
// and was stopped", "ffmpeg failed ({}): {}" (exit status, last line of its
// standard error).
vn::Result<std::string, std::string> run_ffmpeg(const std::string& program,
                                                const std::vector<std::string>& args,
                                                process::Limit limit);

// What a finished mux reports.
struct MuxOutcome {
    // The narrated video's integrated loudness (LUFS) when a target was given
    // and it was measured; -inf for a silent track (JSON writes it as null).
    std::optional<double> loudness;
    // Set when the video was replaced but its final measurement failed.
    std::optional<std::string> warning;
};

// Normalises the track to target (two loudnorm passes; none: only resampled
// to 48 kHz) while muxing it as stereo AAC into a copy of the video (made new
// at mux_path), moves the copy over the video, and measures the result when
// there is a target; each ffmpeg run within the limit.
// Measurements outside what loudnorm accepts (a silent track) are clamped
// into its ranges. Errors: those of run_ffmpeg, "loudnorm gave no
// measurement", "loudnorm gave no {}", "ffmpeg could not add the narration:
// {}" (a mux that exits with 0 but reports an "Error" line), "could not
// replace {}: {}"; before the
// move the video is unchanged. A failed final measurement is the outcome's
// warning, not an error: the narrated video is in place.
vn::Result<MuxOutcome, std::string> normalize_and_mux(const std::string& ffmpeg,
                                                      const std::filesystem::path& video,
                                                      const std::filesystem::path& track,
                                                      std::optional<float> target,
                                                      process::Limit limit);

}  // namespace narrate
