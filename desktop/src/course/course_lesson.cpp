// One lesson of a course: the lesson script, the child run with its reply
// lines, the pictures and the metadata.
//
// Index: files; the lesson script; replies and lines; metadata; running a
// lesson.
#include "course/course_lesson.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/utf8.h"
#include "bridge/data.h"
#include "course/course.h"
#include "course/course_files.h"
#include "course/course_pictures.h"
#include "platform/files.h"
#include "platform/stop_signals.h"
#include "platform/version.h"
#include "record/record.h"

namespace course {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// [SECTION] Files
// ---------------------------------------------------------------------------

namespace {

bool is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = utf8::valid_length(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string own_executable(std::string* error) {
    std::string buf(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) {
        *error = std::strerror(errno);
        return {};
    }
    if (static_cast<std::size_t>(n) >= buf.size()) {
        *error = std::strerror(ENAMETOOLONG);
        return {};
    }
    buf.resize(static_cast<std::size_t>(n));
    return buf;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The lesson script
// ---------------------------------------------------------------------------

std::string resolve_path(const fs::path& folder, std::string_view name) {
    if (name.starts_with('/')) return std::string(name);
    return (folder / fs::path(name)).string();
}

json::Value resolve_narration_paths(const json::Value& value, const fs::path& folder) {
    json::Value out = value;
    if (!out.is_object()) return out;
    for (json::Member& m : out.members()) {
        bool file_member =
            m.key == "piper" || m.key == "voice" || m.key == "pronunciations" || m.key == "cache";
        if (file_member && m.value.is_string())
            m.value = json::Value::string(resolve_path(folder, m.value.as_string()));
    }
    return out;
}

vn::Result<json::Value, std::string> build_lesson_script(const json::Value& course,
                                                         const json::Value& lesson,
                                                         std::string_view slug_text,
                                                         const fs::path& course_folder,
                                                         const fs::path& out) {
    const std::string slug(slug_text);
    const json::Value* defaults_member = course.find("defaults");
    const json::Value defaults = defaults_member ? *defaults_member : json::Value::object();

    json::Value own;
    fs::path base;
    const json::Value& script = lesson.get("script");
    const json::Value& steps = lesson.get("steps");
    if (script.is_string()) {
        const std::string path = resolve_path(course_folder, script.as_string());
        // Only a regular file: a FIFO would hold the course for ever.
        auto text = files::read_regular(path, files::kReadWholeLimit);
        if (!text.ok() || !is_utf8(text.value())) {
            std::string why = text.ok() ? "the file is not UTF-8 text" : text.error().reason;
            return vn::Err{"lesson " + slug + ": could not read " + path + ": " + why};
        }
        auto parsed = json::parse(text.value());
        if (!parsed.ok()) return vn::Err{"lesson " + slug + ": " + path + ": " + parsed.error()};
        own = std::move(parsed.value());
        if (own.is_array()) own = json::Value::object({{"steps", std::move(own)}});
        base = fs::path(path).parent_path();
    } else if (steps.is_array()) {
        own = json::Value::object({{"steps", steps}});
        base = course_folder;
    } else {
        return vn::Err{"lesson " + slug + ": give \"script\" (a file) or \"steps\" (a list)"};
    }

    json::Value built = json::Value::object();
    for (std::string_view key : {"size", "theme", "renderer", "scale"}) {
        if (const json::Value* v = own.find(key)) {
            built.append(std::string(key), *v);
        } else if (const json::Value* d = defaults.find(key)) {
            built.append(std::string(key), *d);
        }
    }

    json::Value record = merge_objects(defaults.get("record"), own.get("record"));
    record.set("file", json::Value::string(slug + ".mp4"));
    built.append("record", std::move(record));

    const json::Value* dn = defaults.find("narration");
    const json::Value* ln = own.find("narration");
    json::Value narration =
        merge_objects(resolve_narration_paths(dn ? *dn : json::Value::object(), course_folder),
                      resolve_narration_paths(ln ? *ln : json::Value::object(), base));
    if (!narration.find("cache"))
        narration.append("cache", json::Value::string((out / "tts-cache").string()));
    built.append("narration", std::move(narration));

    const json::Value* own_steps = own.find("steps");
    if (!own_steps) return vn::Err{"lesson " + slug + ": the script has no \"steps\""};
    built.append("steps", *own_steps);
    return built;
}

// ---------------------------------------------------------------------------
// [SECTION] Replies and lines
// ---------------------------------------------------------------------------

void watch_reply(ReplyWatch& watch, std::string_view line) {
    auto parsed = json::parse(line);
    if (!parsed.ok()) return;
    const json::Value& reply = parsed.value();
    const json::Value* recording = reply.find("recording");
    if (recording && recording->find("frames")) watch.summary = *recording;
    const json::Value& ok = reply.get("ok");
    if (ok.is_bool() && !ok.as_bool() && !watch.failure) {
        const json::Value* step = reply.find("step");
        const json::Value& action = reply.get("action");
        const json::Value& error = reply.get("error");
        watch.failure = "step " + (step ? json::write(*step) : std::string("null")) + ": " +
                        (action.is_string() ? action.as_string() : std::string()) + " (" +
                        (error.is_string() ? error.as_string() : std::string()) + ")";
    }
}

bool LineSplitter::feed(std::string_view bytes, const std::function<bool(std::string_view)>& take) {
    pending_.append(bytes);
    std::size_t start = 0;
    bool going = true;
    for (std::size_t nl; going && (nl = pending_.find('\n', start)) != std::string::npos;
         start = nl + 1) {
        std::string_view line(pending_.data() + start, nl - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        going = take(line);
        if (!going) start = nl + 1;
    }
    pending_.erase(0, start);
    if (!going) pending_.clear();
    return going;
}

std::optional<std::string> LineSplitter::rest() {
    if (pending_.empty()) return std::nullopt;
    std::string line = std::move(pending_);
    pending_.clear();
    return line;
}

// ---------------------------------------------------------------------------
// [SECTION] Metadata
// ---------------------------------------------------------------------------

json::Value seconds_value(double seconds) {
    if (!std::isfinite(seconds)) return json::Value::null();
    json::Value v = json::Value::number(seconds);
    const std::string& text = v.number_text();
    if (text.find_first_of(".eE") == std::string::npos)
        return json::Value::number_text(text + ".0");
    return v;
}

namespace {

std::string text_or(const json::Value& v, std::string fallback) {
    return v.is_string() ? v.as_string() : fallback;
}

// A copy of the member at these keys, or the fallback when a key is missing.
json::Value member_or(const json::Value& v, std::initializer_list<std::string_view> path,
                      json::Value fallback) {
    const json::Value* at = &v;
    for (std::string_view key : path) {
        at = at->find(key);
        if (!at) return fallback;
    }
    return *at;
}

}  // namespace

json::Value lesson_metadata(const json::Value& course, const json::Value& lesson,
                            const LessonFacts& facts) {
    const std::string& slug = facts.slug;
    const json::Value& summary = facts.summary;
    const double seconds = summary.get("seconds").to_f64().value_or(0.0);

    auto chapters_text = files::read_whole(facts.folder / (slug + ".chapters.txt"));
    const json::Value& youtube = summary.get("chapters").get("youtube_ok");
    const bool youtube_ok = youtube.is_bool() && youtube.as_bool();
    const std::string description = video_description(
        text_or(lesson.get("description"), ""), chapters_text.ok() ? chapters_text.value() : "",
        youtube_ok, text_or(course.get("footer"), ""));

    std::error_code ec;
    std::uintmax_t thumb = fs::file_size(facts.folder / (slug + ".thumbnail.png"), ec);
    if (ec) thumb = 0;

    json::Value tags = json::Value::array();
    if (const json::Value* t = lesson.find("tags")) {
        tags = *t;
    } else if (const json::Value* ct = course.find("tags")) {
        tags = *ct;
    }

    json::Value files = json::Value::object();
    constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kFiles = {{
        {"video", ".mp4"},
        {"subtitles_srt", ".srt"},
        {"subtitles_vtt", ".vtt"},
        {"chapters", ".chapters.txt"},
        {"narration_script", ".narration.txt"},
        {"thumbnail", ".thumbnail.png"},
        {"contact_sheet", ".contact.png"},
        {"script", ".script.json"},
        {"log", ".log.jsonl"},
    }};
    for (const auto& [key, suffix] : kFiles)
        files.append(std::string(key), file_if_present(facts.folder, slug + std::string(suffix)));

    json::Value video = json::Value::object();
    for (std::string_view key : {"width", "height", "fps", "frames", "digest"})
        video.append(std::string(key), member_or(summary, {key}, json::Value::null()));

    json::Value m = json::Value::object();
    m.append("course", json::Value::string(text_or(course.get("course"), "")));
    m.append("lesson", json::Value::number(facts.number));
    m.append("of", json::Value::number(facts.total));
    m.append("id", json::Value::string(slug));
    m.append("title", json::Value::string(facts.title));
    m.append("description", json::Value::string(description));
    m.append("summary", json::Value::string(text_or(lesson.get("description"), "")));
    m.append("tags", std::move(tags));
    m.append("language", json::Value::string(text_or(course.get("language"), "en")));
    m.append("category_id", json::Value::string(text_or(course.get("category_id"), "27")));
    m.append("privacy", json::Value::string("private"));
    m.append("made_for_kids", json::Value::boolean(false));
    m.append("duration_seconds", seconds_value(seconds));
    m.append("files", std::move(files));
    m.append("thumbnail_bytes", json::Value::number(static_cast<std::uint64_t>(thumb)));
    m.append("chapters", member_or(summary, {"chapters", "list"}, json::Value::array()));
    m.append("chapters_youtube_ok", json::Value::boolean(youtube_ok));
    m.append("chapter_problems",
             member_or(summary, {"chapters", "problems"}, json::Value::array()));
    m.append("narration", member_or(summary, {"narration"}, json::Value::null()));
    m.append("audio", member_or(summary, {"audio"}, json::Value::null()));
    m.append("video", std::move(video));
    m.append("render_seconds", seconds_value(std::round(facts.render_seconds * 10.0) / 10.0));
    m.append("made_with",
             json::Value::string(data::display_name() + " " + std::string(version::kText)));
    return m;
}

json::Value lesson_summary(const json::Value& metadata, const LessonFacts& facts) {
    const json::Value& summary = facts.summary;
    const double seconds = summary.get("seconds").to_f64().value_or(0.0);
    json::Value s = json::Value::object();
    s.append("id", json::Value::string(facts.slug));
    s.append("title", metadata.get("title"));
    s.append("seconds", seconds_value(seconds));
    s.append("metadata", json::Value::string(facts.slug + "/" + facts.slug + ".metadata.json"));
    s.append("chapters_youtube_ok", metadata.get("chapters_youtube_ok"));
    s.append("spoken", member_or(summary, {"narration", "spoken"}, json::Value::null()));
    s.append("loudness_lufs", member_or(summary, {"audio", "loudness_lufs"}, json::Value::null()));
    s.append("digest", member_or(summary, {"digest"}, json::Value::null()));
    s.append("render_seconds", metadata.get("render_seconds"));
    return s;
}

vn::Result<json::Value, std::string> write_lesson_metadata(const json::Value& course,
                                                           const json::Value& lesson,
                                                           const LessonFacts& facts) {
    json::Value metadata = lesson_metadata(course, lesson, facts);
    const fs::path file = facts.folder / (facts.slug + ".metadata.json");
    auto written = files::write_whole(file, json::write_pretty(metadata) + "\n");
    if (!written.ok()) return vn::Err{std::move(written).error().message};
    return lesson_summary(metadata, facts);
}

// ---------------------------------------------------------------------------
// [SECTION] Running a lesson
// ---------------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

// The text of a path inside a JSON string (as the child writes it).
std::string json_path_text(const fs::path& p) {
    std::string quoted = json::write(json::Value::string(p.string()));
    return quoted.substr(1, quoted.size() - 2);
}

// Every occurrence of from in text replaced by to.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A copy of the value with the staging folder's path in its texts made the
// lesson folder's.
json::Value with_folder(const json::Value& v, const std::string& from, const std::string& to) {
    if (v.is_string()) return json::Value::string(replaced(v.as_string(), from, to));
    json::Value out = v;
    if (out.is_array())
        for (json::Value& item : out.items()) item = with_folder(item, from, to);
    if (out.is_object())
        for (json::Member& m : out.members()) m.value = with_folder(m.value, from, to);
    return out;
}

// How the child's run ended for the lesson.
struct ChildEnd {
    std::optional<process::Status> status;  // none: it could not be waited for
    std::string wait_error;
    std::optional<std::string> stopped_by;  // a signal passed on to it
    bool silent = false;                    // it gave no line within the limit
};

// Reads the child's output to its end (or to a read error or a line that is
// not UTF-8), logging every line and watching the replies, and waits for the
// child. SIGINT and SIGTERM that this process gets meanwhile are passed on to
// the child, which ends its run (and its recording) and is waited for. A
// child that writes nothing for the quiet limit is asked to end (SIGTERM),
// then killed with its group.
ChildEnd run_child(process::Child& child, std::FILE* log, ReplyWatch& watch,
                   const LessonTools& tools, std::uint64_t signals_before,
                   const std::string& staged_text, const std::string& folder_text) {
    ChildEnd end;
    bool reading = true;
    auto take = [&](std::string_view line) {
        if (!is_utf8(line)) return false;
        std::string logged = replaced(std::string(line), staged_text, folder_text);
        watch_reply(watch, logged);
        logged += '\n';
        (void)std::fwrite(logged.data(), 1, logged.size(), log);  // a failed write is let go
        std::fflush(log);
        return true;
    };
    LineSplitter lines;
    std::array<char, 8192> buf;
    std::uint64_t passed = signals_before;
    auto heard = Clock::now();
    std::optional<Clock::time_point> asked_to_end;
    while (reading) {
        if (stop_signals::received() > passed) {
            passed = stop_signals::received();
            const int sig = stop_signals::first();
            end.stopped_by = stop_signals::name(sig);
            child.signal(sig);
        }
        if (child.output_ready(process::Limit(100))) {
            auto n = child.read_output(buf);
            if (!n.ok() || n.value() == 0) break;
            heard = Clock::now();
            if (!lines.feed(std::string_view(buf.data(), n.value()), take)) reading = false;
            continue;
        }
        const auto now = Clock::now();
        if (!asked_to_end && now - heard > tools.quiet) {
            end.silent = true;
            child.signal(SIGTERM);
            asked_to_end = now;
        } else if (asked_to_end && now - *asked_to_end > tools.ending) {
            end.status = child.kill_and_reap();
            return end;
        }
    }
    if (reading) {
        if (auto last = lines.rest()) take(*last);
    }
    child.close_output();
    // Its output has ended: the child is ending too, or is made to.
    auto ended = child.finish({}, tools.ending);
    if (!ended.ok()) {
        end.wait_error = ended.error();
        return end;
    }
    end.status = ended.value().status;
    return end;
}

// A private folder for the pictures' temporary frames, removed with them.
struct ScratchFolder {
    fs::path path;
    ScratchFolder() {
        std::error_code ec;
        fs::path tmp = fs::temp_directory_path(ec);
        std::string t = ((ec ? fs::path("/tmp") : tmp) / "velnor-frames-XXXXXX").string();
        if (::mkdtemp(t.data()) != nullptr) path = t;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// The recording of a run that stopped early and its side files.
constexpr std::string_view kPartialSuffixes[] = {
    ".partial.mp4",           ".partial.srt",           ".partial.vtt",   ".partial.chapters.txt",
    ".partial.narration.txt", ".partial.narration.wav", ".partial_frames"};

// The names of what a lesson run puts into its folder.
bool lesson_file_name(const std::string& name, const std::string& slug) {
    static constexpr std::string_view kSuffixes[] = {
        ".mp4",           ".srt",           ".vtt",           ".chapters.txt",
        ".narration.txt", ".narration.wav", ".thumbnail.png", ".contact.png",
        ".metadata.json", ".script.json",   ".log.jsonl",     "_frames"};
    for (std::string_view suffix : kSuffixes)
        if (name == slug + std::string(suffix)) return true;
    for (std::string_view suffix : kPartialSuffixes)
        if (name == slug + std::string(suffix)) return true;
    return false;
}

// Puts the staged run in place of the lesson folder in one step. Files of the
// folder that are no lesson file (the user's own) move over first.
vn::Result<vn::Unit, std::string> place_run(const fs::path& staged, const fs::path& folder,
                                            const std::string& slug) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (lesson_file_name(name, slug) || fs::exists(fs::symlink_status(staged / name))) continue;
        std::error_code moved;
        fs::rename(e.path(), staged / name, moved);
    }
    auto placed = files::replace_folder(staged, folder);
    if (!placed.ok()) return vn::Err{std::move(placed).error().message};
    return vn::Unit{};
}

// A lesson whose run did not finish keeps the files of its last good run;
// only the record of this attempt, its script and its log, takes their place,
// with what it recorded before it stopped ("{slug}.partial.mp4" and its side
// files, in place of those of an earlier attempt).
void keep_attempt(const fs::path& staged, const fs::path& folder, const std::string& slug) {
    // Renamed only over a file or a link: a device or a FIFO standing at a
    // lesson file's name is left alone.
    for (const char* suffix : {".script.json", ".log.jsonl"}) {
        std::error_code ec;
        const std::string name = slug + suffix;
        if (fs::exists(staged / name, ec)) (void)files::place(staged / name, folder / name);
    }
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(staged / (slug + ".partial.mp4"), ec))) return;
    for (std::string_view suffix : kPartialSuffixes) {
        const std::string name = slug + std::string(suffix);
        const fs::file_status old = fs::symlink_status(folder / name, ec);
        if (fs::is_directory(old)) {
            fs::remove_all(folder / name, ec);
        } else if (fs::is_regular_file(old) || fs::is_symlink(old)) {
            fs::remove(folder / name, ec);
        }
        const fs::file_status now = fs::symlink_status(staged / name, ec);
        if (fs::is_directory(now)) {
            if (!fs::exists(fs::symlink_status(folder / name, ec)))
                fs::rename(staged / name, folder / name, ec);
        } else if (fs::exists(now)) {
            (void)files::place(staged / name, folder / name);
        }
    }
}

struct RemoveFolder {
    fs::path path;
    ~RemoveFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

}  // namespace

vn::Result<json::Value, std::string> run_lesson(const json::Value& course,
                                                const json::Value& lesson, std::uint64_t number,
                                                std::uint64_t total, const fs::path& course_folder,
                                                const fs::path& out, bool headless) {
    const json::Value& id = lesson.get("id");
    LessonPlace place;
    place.slug = slug(id.is_string() ? id.as_string() : std::string());
    place.id = id.is_string() ? id.as_string() : std::string();
    place.number = number;
    place.total = total;
    place.course_folder = course_folder;
    place.out = out;
    place.headless = headless;
    return run_lesson_with(course, lesson, place, LessonTools{});
}

vn::Result<json::Value, std::string> run_lesson_with(const json::Value& course,
                                                     const json::Value& lesson,
                                                     const LessonPlace& place,
                                                     const LessonTools& tools) {
    // Signals that come from here on are passed on to the child.
    const std::uint64_t signals_before = stop_signals::received();
    // 1-2: the id and the script.
    if (!lesson.find("id")) return vn::Err{std::string("a lesson has no \"id\"")};
    if (!lesson.get("id").is_string())
        return vn::Err{std::string("a lesson's \"id\" must be a string")};
    const std::string& slug = place.slug;
    auto script = build_lesson_script(course, lesson, slug, place.course_folder, place.out);
    if (!script.ok()) return vn::Err{script.error()};
    const json::Value& title_value = lesson.get("title");
    const std::string title = title_value.is_string() ? title_value.as_string() : slug;

    // 3-4: the folder and the script file. The run is made in a staging
    // folder beside the lesson folder, which it replaces in one step once
    // the lesson has a video: the folder holds one run's files, never a mix.
    const fs::path folder = place.out / slug;
    std::error_code ec;
    const bool made_now = fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
        return vn::Err{"could not make " + folder.string() + ": " +
                       (ec ? ec.message() : std::string(std::strerror(ENOTDIR)))};
    // A new folder belongs to this lesson from now on, whatever becomes of
    // the run: a later run finds it by the lesson's id.
    if (made_now) {
        auto recorded = write_lesson_record(folder, LessonRecord{place.id, json::Value()});
        if (!recorded.ok()) return vn::Err{recorded.error()};
    }
    auto staging = files::make_staging_folder(folder);
    if (!staging.ok())
        return vn::Err{"could not make " + folder.string() + ": " + staging.error().reason};
    const fs::path staged = staging.value();
    RemoveFolder remove_staged{staged};
    const fs::path script_file = staged / (slug + ".script.json");
    auto written = files::write_whole(script_file, json::write_pretty(script.value()) + "\n");
    if (!written.ok())
        return vn::Err{
            record::write_error_text(folder / (slug + ".script.json"), written.error().reason)};

    // 5-6: the child on the script, in a process group of its own.
    std::string program = tools.program;
    if (program.empty()) {
        std::string error;
        program = own_executable(&error);
        if (program.empty()) return vn::Err{"where is this program? " + error};
    }
    std::vector<std::string> args = {"--script", script_file.string(), "--out", staged.string()};
    if (place.headless) args.push_back("--headless");
    const auto started_at = std::chrono::steady_clock::now();
    auto child = process::start(
        program, args, {process::Stream::Null, process::Stream::Pipe, process::Stream::Inherit});
    if (!child.ok()) {
        keep_attempt(staged, folder, slug);
        return vn::Err{"could not run the lesson's script: " + child.error()};
    }

    // 7-9: the log, the replies, the end of the child.
    const fs::path log_file = folder / (slug + ".log.jsonl");
    const fs::path staged_log = staged / (slug + ".log.jsonl");
    std::FILE* log = std::fopen(staged_log.c_str(), "wbe");
    if (!log) {
        std::string error = std::strerror(errno);
        // The child is not left running behind the next lesson.
        (void)child.value().kill_and_reap();
        keep_attempt(staged, folder, slug);
        return vn::Err{record::write_error_text(log_file, error)};
    }
    ReplyWatch watch;
    const ChildEnd end = run_child(child.value(), log, watch, tools, signals_before,
                                   json_path_text(staged), json_path_text(folder));
    std::fclose(log);
    // The process layer gives the system's text, not its error code, so the
    // text of course::lesson_script_error is written here.
    if (!end.status) {
        keep_attempt(staged, folder, slug);
        return vn::Err{"the lesson's script: " + end.wait_error};
    }

    // 10: the outcome.
    auto failed = [&](const std::string& why) -> vn::Result<json::Value, std::string> {
        keep_attempt(staged, folder, slug);
        return vn::Err{"lesson " + slug + ": " + why + "; the log is " + log_file.string()};
    };
    if (end.stopped_by) return failed("stopped by " + *end.stopped_by);
    if (end.silent)
        return failed("the script gave no reply for " + process::limit_text(tools.quiet) +
                      " and was stopped");
    if (watch.failure) return failed(*watch.failure);
    if (!process::succeeded(*end.status) || watch.summary.is_null())
        return failed("the script did not finish (" + process::describe(*end.status) + ")");
    const double render_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_at).count();
    // The recording's files are named as they will stand, in the lesson folder.
    watch.summary = with_folder(watch.summary, staged.string(), folder.string());

    // From here the run has a video: whatever follows, the lesson folder
    // takes this run's files (a later failure leaves it without the files
    // that failed).
    auto result = [&]() -> vn::Result<json::Value, std::string> {
        // 11-14: the pictures.
        double seconds = watch.summary.get("seconds").to_f64().value_or(0.0);
        if (!std::isfinite(seconds)) seconds = 0.0;
        auto ffmpeg = tools.find_ffmpeg ? tools.find_ffmpeg() : record::find_ffmpeg();
        if (!ffmpeg)
            return vn::Err{
                std::string("ffmpeg is needed for a course (thumbnails, contact sheets)")};
        // The start of the video's last frame: a grab after it finds no frame.
        const double frames = watch.summary.get("frames").to_f64().value_or(0.0);
        const double fps = watch.summary.get("fps").to_f64().value_or(0.0);
        const double last_frame = frames >= 1 && fps > 0 && std::isfinite(frames / fps)
                                      ? (frames - 1) / fps
                                      : std::max(seconds - 0.1, 0.0);

        const json::Value& thumb = lesson.get("thumbnail");
        double at = thumb.get("at").to_f64().value_or(0.4 * seconds);
        at = std::clamp(at, 0.0, std::max(seconds - 0.1, 0.0));
        at = std::min(at, std::floor(std::max(last_frame, 0.0) * 1000.0) / 1000.0);
        const std::string thumb_title =
            thumb.get("title").is_string() ? thumb.get("title").as_string() : title;
        const std::string kicker =
            thumb.get("kicker").is_string()
                ? thumb.get("kicker").as_string()
                : "Lesson " + std::to_string(place.number) + " of " + std::to_string(place.total);
        const fs::path video = staged / (slug + ".mp4");
        ScratchFolder scratch;
        if (scratch.path.empty())
            return vn::Err{std::string("could not make a folder for the pictures' frames: ") +
                           std::strerror(errno)};
        auto made = make_thumbnail(*ffmpeg, video, at, thumb_title, kicker, scratch.path,
                                   staged / (slug + ".thumbnail.png"), tools.grab);
        if (!made.ok()) return vn::Err{made.error()};
        made = make_contact_sheet(*ffmpeg, video, seconds, last_frame, scratch.path,
                                  staged / (slug + ".contact.png"), tools.grab);
        if (!made.ok()) return vn::Err{made.error()};

        // 15: the metadata and the summary.
        LessonFacts facts;
        facts.slug = slug;
        facts.title = title;
        facts.number = place.number;
        facts.total = place.total;
        facts.folder = staged;
        facts.summary = watch.summary;
        facts.render_seconds = render_seconds;
        auto summary = write_lesson_metadata(course, lesson, facts);
        if (!summary.ok())
            return vn::Err{replaced(summary.error(), staged.string(), folder.string())};
        return summary;
    }();
    // The folder's record goes in with its files: the summary of what it
    // holds, or null for a run whose pictures or metadata failed.
    auto recorded = write_lesson_record(
        staged, LessonRecord{place.id, result.ok() ? result.value() : json::Value()});
    if (!recorded.ok())
        return vn::Err{replaced(recorded.error(), staged.string(), folder.string())};
    auto placed = place_run(staged, folder, slug);
    if (!placed.ok()) return vn::Err{placed.error()};
    remove_staged.path.clear();
    return result;
}

}  // namespace course
