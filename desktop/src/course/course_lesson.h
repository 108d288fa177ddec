// One lesson of a course: its script built from the course defaults and the
// lesson's own script or steps, a child run of this program on that script
// ("--script", "--out", "--headless") whose reply lines are logged and
// watched, then the thumbnail, the contact sheet and the publishing metadata.
// Everything a lesson writes lies in its own folder inside the output folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "platform/process.h"

namespace course {

// ---------------------------------------------------------------------------
// The lesson script
// ---------------------------------------------------------------------------

// A name beginning with "/" as given; any other (the empty name too) joined
// to the folder. No other expansion ("~" is an ordinary name).
std::string resolve_path(const std::filesystem::path& folder, std::string_view name);
// A copy of the value in which the members "piper", "voice", "pronunciations"
// and "cache" of an object, when they are strings, are resolved against the
// folder in place.
json::Value resolve_narration_paths(const json::Value& value, const std::filesystem::path& folder);
// The script the lesson's child runs: "size", "theme", "renderer", "scale"
// (the lesson script's, else the defaults'), "record" (merged, "file" set to
// "{slug}.mp4"), "narration" (merged with resolved paths, "cache" defaulting
// to out/tts-cache) and "steps". Errors: "lesson {}: give \"script\" (a file)
// or \"steps\" (a list)", "lesson {}: could not read {}: {}", "lesson {}: {}:
// {}" (the file's JSON fault), "lesson {}: the script has no \"steps\"".
vn::Result<json::Value, std::string> build_lesson_script(const json::Value& course,
                                                         const json::Value& lesson,
                                                         std::string_view slug,
                                                         const std::filesystem::path& course_folder,
                                                         const std::filesystem::path& out);

// ---------------------------------------------------------------------------
// Watching the child's replies
// ---------------------------------------------------------------------------

// What the reply lines told so far.
struct ReplyWatch {
    json::Value summary;                 // the last recording summary, or null
    std::optional<std::string> failure;  // "step {}: {} ({})" of the first failed step
};
// Takes one reply line: a line that is not one JSON value changes nothing; a
// "recording" object with "frames" becomes the summary; the first "ok": false
// is noted.
void watch_reply(ReplyWatch& watch, std::string_view line);

// Splits bytes into lines: a line ends at a line feed, which is dropped with a
// carriage return just before it.
class LineSplitter {
  public:
    // Adds bytes and calls take(line) for every completed line, in order;
    // stops and gives false when take gives false.
    bool feed(std::string_view bytes, const std::function<bool(std::string_view)>& take);
    // The last line when it had no line feed (once).
    std::optional<std::string> rest();

  private:
    std::string pending_;
};

// ---------------------------------------------------------------------------
// Metadata
// ---------------------------------------------------------------------------

// The facts of a finished lesson that its metadata reads.
struct LessonFacts {
    std::string slug;
    std::string title;
    std::uint64_t number = 0;  // position in "lessons", from 1
    std::uint64_t total = 0;   // length of "lessons"
    std::filesystem::path folder;
    json::Value summary;  // the recording summary, or null
    double render_seconds = 0.0;
};

// A number of seconds as JSON: the shortest text that reads back, with ".0"
// after a whole number; null when not finite.
json::Value seconds_value(double seconds);
// The metadata object of the lesson (reads the chapter file, the thumbnail's
// size and which lesson files exist).
json::Value lesson_metadata(const json::Value& course, const json::Value& lesson,
                            const LessonFacts& facts);
// The lesson summary the course runner lists, from the metadata.
json::Value lesson_summary(const json::Value& metadata, const LessonFacts& facts);
// Writes "{slug}.metadata.json" and gives the lesson summary. Error: "could
// not write {}: {}".
vn::Result<json::Value, std::string> write_lesson_metadata(const json::Value& course,
                                                           const json::Value& lesson,
                                                           const LessonFacts& facts);

// ---------------------------------------------------------------------------
// Running a lesson
// ---------------------------------------------------------------------------

// Where a lesson stands and what it runs into.
struct LessonPlace {
    std::string slug;          // the lesson folder's name (see course::lesson_folders)
    std::uint64_t number = 0;  // position in "lessons", from 1
    std::uint64_t total = 0;   // length of "lessons"
    std::filesystem::path course_folder;
    std::filesystem::path out;
    bool headless = false;
    std::string id;  // the lesson's id, which its folder records
};

// The outside programs of a lesson and how long they may take.
struct LessonTools {
    // The child run on the lesson's script; empty: this program's executable.
    std::string program;
    // The ffmpeg of the pictures; record::find_ffmpeg when empty.
    std::function<std::optional<std::string>()> find_ffmpeg;
    // The child may write no line for this long (a step of a run waits at
    // most some minutes, a stop with its mux a little longer); then it is
    // asked to end with SIGTERM.
    process::Limit quiet{30 * 60 * 1000};
    // How long a child that was asked to end, or whose output has ended,
    // is waited for before it is killed with its process group.
    process::Limit ending{60000};
    // Each frame grab of the pictures.
    process::Limit grab{60000};
};

// Runs one lesson with its folder named by the slug of its "id". The child
// runs in a process group of its own with a staging folder beside the lesson
// folder as its "--out"; SIGINT and SIGTERM that this process gets while the
// child runs are passed on to it, and it is waited for. A folder made new
// records the lesson's id at once (course_files.h). Once the child has made
// the lesson's video, the staging folder, with the pictures, the metadata
// and the folder's record (the lesson summary, or null when a picture or the
// metadata failed) made in it, replaces the lesson folder in one step (files
// there that are no lesson file move along); a lesson whose child did not
// finish keeps its folder as it was, but for this attempt's script and log.
// A lesson "script" that names no regular file (a FIFO, a device) is not
// read. The
// paths of the staging folder in the log and the recording summary are
// written as the lesson folder's. Gives the lesson summary, or the message
// that says why the lesson failed: "a lesson has no \"id\"", "a lesson's
// \"id\" must be a string", the script's
// messages, "could not make {}: {}", "could not write {}: {}", "where is this
// program? {}", "could not run the lesson's script: {}", "the lesson's
// script: {}", "lesson {}: {}; the log is {}" (a failed step, "stopped by
// SIGTERM", "the script gave no reply for {} and was stopped"), "lesson {}:
// the script did not finish ({}); the log is {}", "ffmpeg is needed for a
// course (thumbnails, contact sheets)", the picture makers'.
vn::Result<json::Value, std::string> run_lesson(const json::Value& course,
                                                const json::Value& lesson, std::uint64_t number,
                                                std::uint64_t total,
                                                const std::filesystem::path& course_folder,
                                                const std::filesystem::path& out, bool headless);
// The same at a given place (the slug as given) with the given tools.
vn::Result<json::Value, std::string> run_lesson_with(const json::Value& course,
                                                     const json::Value& lesson,
                                                     const LessonPlace& place,
                                                     const LessonTools& tools);

}  // namespace course
