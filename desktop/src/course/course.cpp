// The course runner and the text operations that lessons share.
#include "course/course.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "base/utf8.h"
#include "course/course_files.h"
#include "platform/files.h"
#include "platform/stop_signals.h"

namespace course {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Text operations
// ---------------------------------------------------------------------------

std::string slug(std::string_view text) {
    text = utf8::trim_white_space(text);
    std::string out;
    bool hyphen = false;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        bool keep =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!keep) {
            hyphen = true;  // every other character, bytes of non-ASCII letters too
            continue;
        }
        if (hyphen && !out.empty()) out += '-';
        hyphen = false;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : ch;
    }
    return out.empty() ? std::string("lesson") : out;
}

json::Value merge_objects(const json::Value& base, const json::Value& overlay) {
    json::Value out = base.is_object() ? base : json::Value::object();
    if (overlay.is_object())
        for (const json::Member& m : overlay.members()) out.set(m.key, m.value);
    return out;
}

std::string video_description(std::string_view description, std::string_view chapters,
                              bool chapters_ok, std::string_view footer) {
    std::string text(utf8::trim_white_space(description));
    if (chapters_ok && !utf8::trim_white_space(chapters).empty()) {
        // Trailing white space only: the list keeps its first line as written.
        std::string_view trimmed = utf8::trim_white_space(chapters);
        std::string_view list = chapters.substr(
            0, static_cast<std::size_t>(trimmed.data() - chapters.data()) + trimmed.size());
        text += "\n\nChapters\n";
        text += list;
    }
    std::string_view f = utf8::trim_white_space(footer);
    if (!f.empty()) {
        text += "\n\n";
        text += f;
    }
    return text;
}

namespace {

// The slug itself when no folder has taken it, else the first "<slug>-N"
// (N from 2) that is neither taken nor the plain slug of any lesson. Each
// slug keeps the next suffix to try, so that many lessons of one slug cost
// one step each, not a walk over the suffixes taken.
std::string free_folder_name(const std::string& s, const std::unordered_set<std::string>& taken,
                             const std::unordered_set<std::string>& plain,
                             std::unordered_map<std::string, std::uint64_t>& next_suffix) {
    if (!taken.count(s)) return s;
    std::uint64_t& n = next_suffix.try_emplace(s, 2).first->second;
    std::string name;
    for (;; ++n) {
        name = s + "-" + std::to_string(n);
        if (!taken.count(name) && !plain.count(name)) break;
    }
    ++n;
    return name;
}

}  // namespace

std::vector<std::string> lesson_slugs(const json::Value& lessons) {
    std::vector<std::string> base;
    if (lessons.is_array()) {
        for (const json::Value& lesson : lessons.items()) {
            const json::Value& id = lesson.get("id");
            base.push_back(slug(id.is_string() ? id.as_string() : std::string()));
        }
    }
    // A suffixed name must not be the plain slug of any lesson, before or after.
    const std::unordered_set<std::string> plain(base.begin(), base.end());
    std::unordered_set<std::string> taken = {"tts-cache"};
    std::unordered_map<std::string, std::uint64_t> next_suffix;
    std::vector<std::string> out;
    out.reserve(base.size());
    for (const std::string& s : base) {
        std::string name = free_folder_name(s, taken, plain, next_suffix);
        taken.insert(name);
        out.push_back(std::move(name));
    }
    return out;
}

std::vector<std::string> lesson_folders(const json::Value& lessons,
                                        const std::map<std::string, std::string>& recorded) {
    const std::vector<json::Value> none;
    const std::vector<json::Value>& items = lessons.is_array() ? lessons.items() : none;
    std::vector<std::string> out(items.size());
    std::vector<bool> placed(items.size(), false);
    // Folders by the id they record, in name order (the map's).
    std::unordered_map<std::string, std::vector<std::string>> by_id;
    for (const auto& [folder, id] : recorded) by_id[id].push_back(folder);
    std::unordered_map<std::string, std::size_t> next_of_id;
    std::unordered_set<std::string> taken = {"tts-cache"};
    for (const auto& [folder, id] : recorded) taken.insert(folder);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const json::Value& id = items[i].get("id");
        if (!id.is_string()) continue;
        auto it = by_id.find(id.as_string());
        if (it == by_id.end()) continue;
        std::size_t& next = next_of_id[id.as_string()];
        if (next >= it->second.size()) continue;
        out[i] = it->second[next++];
        placed[i] = true;
    }
    // The others as lesson_slugs names them, past every name taken.
    std::vector<std::string> plain_slugs;
    for (const json::Value& lesson : items) {
        const json::Value& id = lesson.get("id");
        plain_slugs.push_back(slug(id.is_string() ? id.as_string() : std::string()));
    }
    const std::unordered_set<std::string> plain(plain_slugs.begin(), plain_slugs.end());
    std::unordered_map<std::string, std::uint64_t> next_suffix;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (placed[i]) continue;
        const std::string& s = plain_slugs[i];
        std::string name = free_folder_name(s, taken, plain, next_suffix);
        taken.insert(name);
        out[i] = std::move(name);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Checks before a course starts
// ---------------------------------------------------------------------------

std::string quoted_start(std::string_view text) {
    constexpr std::size_t kQuotedChars = 80;
    const std::size_t cut = utf8::byte_of_char(text, kQuotedChars);
    std::string out(text.substr(0, cut));
    if (cut < text.size()) out += "\u2026";
    return out;
}

namespace {

// Whether a text has more than `limit` characters; counting stops just past
// the limit, so a huge text costs no more than a short one.
bool longer_than(std::string_view text, std::size_t limit) {
    return utf8::byte_of_char(text, limit) < text.size();
}

// The fault of one text member of a lesson that passes its limit.
std::optional<std::string> too_long(const json::Value& value, std::string_view what,
                                    std::size_t limit) {
    if (!value.is_string() || !longer_than(value.as_string(), limit)) return std::nullopt;
    return std::string(what) + " \"" + quoted_start(value.as_string()) + "\" is longer than " +
           std::to_string(limit) + " characters";
}

}  // namespace

std::optional<std::string> lessons_fault(const json::Value& lessons,
                                         const std::vector<std::string>& folders) {
    if (!lessons.is_array()) return std::nullopt;
    const auto& items = lessons.items();
    // The lesson that first gave each id, by its number.
    std::unordered_map<std::string_view, std::size_t> first_of_id;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string lesson = "lesson " + std::to_string(i + 1) + ": ";
        const json::Value& item = items[i];
        const json::Value& thumbnail = item.get("thumbnail");
        for (auto fault :
             {too_long(item.get("id"), "the \"id\"", kMaxLessonIdChars),
              too_long(item.get("title"), "the \"title\"", kMaxLessonTitleChars),
              too_long(thumbnail.get("title"), "the thumbnail's \"title\"", kMaxLessonTitleChars),
              too_long(thumbnail.get("kicker"), "the thumbnail's \"kicker\"",
                       kMaxLessonTitleChars)})
            if (fault) return lesson + *fault;
        // A folder that a record kept may have a longer name than an id makes.
        if (i < folders.size() && folders[i].size() + kLessonNameRoom > kFileNameBytes)
            return lesson + "its folder name \"" + quoted_start(folders[i]) +
                   "\" leaves no room for the lesson's file names (a file name holds at most " +
                   std::to_string(kFileNameBytes) + " bytes)";
        const json::Value& id = item.get("id");
        if (!id.is_string()) continue;
        auto [at, first] = first_of_id.try_emplace(id.as_string(), i + 1);
        if (!first)
            return "lessons " + std::to_string(at->second) + " and " + std::to_string(i + 1) +
                   " have the same \"id\" \"" + quoted_start(id.as_string()) +
                   "\"; each lesson needs an id of its own";
    }
    return std::nullopt;
}

double total_seconds(const std::vector<json::Value>& results) {
    double sum = 0.0;
    for (const json::Value& r : results) {
        const json::Value& s = r.get("seconds");
        if (!s.is_number()) continue;
        auto d = s.to_f64();
        if (d && std::isfinite(*d)) sum += *d;
    }
    return std::round(sum * 1000.0) / 1000.0;
}

// ---------------------------------------------------------------------------
// The course runner
// ---------------------------------------------------------------------------

namespace {}  // namespace

std::vector<json::Value> merged_lessons(const json::Value& earlier,
                                        const std::vector<std::string>& folders,
                                        const std::vector<json::Value>& results) {
    auto entry_of = [](const std::vector<json::Value>& list,
                       const std::string& id) -> const json::Value* {
        for (const json::Value& l : list)
            if (l.get("id").is_string() && l.get("id").as_string() == id) return &l;
        return nullptr;
    };
    static const std::vector<json::Value> kNone;
    const std::vector<json::Value>& before =
        earlier.get("lessons").is_array() ? earlier.get("lessons").items() : kNone;
    std::vector<json::Value> lessons;
    for (const std::string& folder : folders) {
        if (const json::Value* now = entry_of(results, folder)) {
            lessons.push_back(*now);
        } else if (const json::Value* then = entry_of(before, folder)) {
            lessons.push_back(*then);
        }
    }
    return lessons;
}

namespace {

// The lock file of a course run in its output folder.
constexpr std::string_view kCourseLockName = ".course.lock";

// Removes the staging folders and temporaries that runs of this course left
// in the output folder when they were killed: the run holds the folder's
// lock, so no live run writes them.
void remove_leftovers(const fs::path& out, const std::vector<std::string>& folders) {
    std::set<std::string> bases(folders.begin(), folders.end());
    bases.insert("course.json");
    for (const auto& [folder, id] : recorded_lessons(out)) bases.insert(folder);
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(out, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto dot = name.size() > 12 ? name.size() - 12 : 0;
        if (bases.count(name.substr(0, dot)) && files::temporary_of(name, name.substr(0, dot)))
            found.push_back(it->path());
    }
    for (const fs::path& p : found) fs::remove_all(p, ec);
}

fs::path canonical_or_same(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::canonical(p, ec);
    return ec ? p : c;
}

}  // namespace

int run_course(const std::string& course_file, const std::string& out, bool headless,
               const std::vector<std::string>& only) {
    // SIGINT and SIGTERM stop the course after the lesson that runs (which
    // gets them passed on); its summary is still written.
    stop_signals::install(false);
    return run_course_with(course_file, out, headless, only, LessonTools{}, std::cout, std::cerr);
}

int run_course_with(const std::string& course_file, const std::string& out_text, bool headless,
                    const std::vector<std::string>& only, const LessonTools& tools,
                    std::ostream& lines, std::ostream& errors) {
    // 1-2: the course file.
    auto text = files::read_whole(course_file);
    if (!text.ok()) {
        errors << "could not read the course " << course_file << ": " << text.error().reason
               << "\n";
        return 2;
    }
    // A byte-order mark, which some editors put before UTF-8 text, is no
    // part of the JSON.
    std::string_view course_text = text.value();
    if (course_text.starts_with("\xEF\xBB\xBF")) course_text.remove_prefix(3);
    auto parsed = json::parse(course_text);
    if (!parsed.ok()) {
        errors << "could not read the course " << course_file << ": " << parsed.error() << "\n";
        return 2;
    }
    const json::Value& course = parsed.value();

    // 3-6: the course folder, the lessons, the output folder.
    fs::path course_folder = fs::path(course_file).parent_path();
    if (!course_folder.empty()) course_folder = canonical_or_same(course_folder);
    const json::Value* lessons = course.find("lessons");
    if (!lessons || !lessons->is_array()) {
        errors << course_file << ": the course has no \"lessons\" list\n";
        return 2;
    }
    // Lessons keep the folders that record their ids. --only values name
    // lessons by their ids exactly; a value that is no lesson's id may name
    // a lesson by its folder (the name its lesson line shows). A run that
    // would run nothing stops here, before anything is written.
    fs::path out(out_text);
    // Texts past their limits are refused before the folder names are made
    // from them; then the names are checked.
    std::vector<std::string> folders;
    for (bool named : {false, true}) {
        if (named) folders = lesson_folders(*lessons, recorded_lessons(out));
        if (auto fault = lessons_fault(*lessons, folders)) {
            errors << course_file << ": " << *fault << "\n";
            return 2;
        }
    }
    const auto& items = lessons->items();
    auto id_of = [&items](std::size_t i) -> std::optional<std::string> {
        const json::Value& id = items[i].get("id");
        if (!id.is_string()) return std::nullopt;
        return id.as_string();
    };
    std::set<std::string> ids;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (auto id = id_of(i)) ids.insert(*id);
    std::vector<bool> picked(items.size(), only.empty());
    std::vector<std::string> unmatched;
    for (const std::string& o : only) {
        bool found = false;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const bool named = ids.count(o) ? id_of(i) == o : folders[i] == o;
            if (named) picked[i] = found = true;
        }
        if (!found) unmatched.push_back(o);
    }
    if (!only.empty() && unmatched.size() == only.size()) {
        errors << course_file << ": --only ";
        for (std::size_t i = 0; i < only.size(); ++i) errors << (i ? ", " : "") << only[i];
        errors << ": no lesson has that id; nothing was run\n";
        return 2;
    }
    for (const std::string& o : unmatched)
        errors << course_file << ": --only " << o << ": no lesson has that id\n";
    auto chosen = [&picked](std::size_t i) { return static_cast<bool>(picked[i]); };

    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        errors << "could not make " << out.string() << ": " << ec.message() << "\n";
        return 2;
    }
    out = canonical_or_same(out);
    // One run writes an output folder at a time; what killed runs left in it
    // (staging folders holding whole videos, temporaries) goes.
    auto lock = files::NameLock::take(out / kCourseLockName, files::path_text(out));
    if (!lock.ok()) {
        errors << lock.error().message << "\n";
        return 2;
    }
    remove_leftovers(out, folders);

    // 7: the lessons, one line each as it ends; a signal stops the course
    // after the lesson it came in.
    const std::uint64_t signals_before = stop_signals::received();
    std::vector<json::Value> results;
    bool all_ok = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!chosen(i)) continue;
        if (stop_signals::received() > signals_before) break;
        LessonPlace place;
        place.slug = folders[i];
        place.id = id_of(i).value_or(std::string());
        place.number = i + 1;
        place.total = items.size();
        place.course_folder = course_folder;
        place.out = out;
        place.headless = headless;
        auto result = run_lesson_with(course, items[i], place, tools);
        json::Value line = json::Value::object();
        line.append("lesson", json::Value::string(place.slug));
        if (result.ok()) {
            line.append("ok", json::Value::boolean(true));
            line.append("result", result.value());
            results.push_back(std::move(result.value()));
        } else {
            line.append("ok", json::Value::boolean(false));
            line.append("error", json::Value::string(result.error()));
            all_ok = false;
        }
        lines << json::write(line) << "\n" << std::flush;
    }
    if (stop_signals::received() > signals_before) {
        all_ok = false;
        errors << "the course was stopped by " << stop_signals::name(stop_signals::first())
               << "; no further lesson was run\n";
    }

    // 8: the summary. A summary that cannot be written fails the run: the
    // course's record would otherwise be missing behind a success. Every run
    // (of some lessons, stopped, or with a lesson that failed and so kept its
    // earlier files) lists the lessons it did not make anew as their folders
    // record them: the record is written with the folder's files, so it never
    // describes files that a later or killed run replaced. A folder made
    // before records were kept has its entry of the summary found here.
    const fs::path summary_file = out / "course.json";
    json::Value earlier;
    if (auto found = files::read_regular(summary_file, files::kReadWholeLimit); found.ok()) {
        if (auto read = json::parse(found.value()); read.ok()) earlier = read.value();
    }
    const std::vector<json::Value> none;
    const std::vector<json::Value>& before =
        earlier.get("lessons").is_array() ? earlier.get("lessons").items() : none;
    json::Value standing = json::Value::array();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::optional<std::string> id = id_of(i);
        if (auto record = read_lesson_record(out / folders[i])) {
            if (id && record->id == *id && record->lesson.is_object())
                standing.push_back(record->lesson);
            continue;
        }
        for (const json::Value& entry : before)
            if (entry.get("id").is_string() && entry.get("id").as_string() == folders[i])
                standing.push_back(entry);
    }
    const std::vector<json::Value> listed =
        merged_lessons(json::Value::object({{"lessons", std::move(standing)}}), folders, results);
    const double total = total_seconds(listed);
    json::Value summary = json::Value::object();
    summary.append("course", course.find("course") ? course.get("course") : json::Value::null());
    summary.append("description",
                   course.find("description") ? course.get("description") : json::Value::null());
    summary.append("lessons", json::Value::array(listed));
    summary.append("total_seconds", json::Value::number(total));
    summary.append("ok", json::Value::boolean(all_ok));
    {
        // Written whole under a temporary name and renamed into place.
        auto written = files::write_whole(summary_file, json::write_pretty(summary) + "\n");
        if (!written.ok()) {
            errors << written.error().message << "\n";
            all_ok = false;
        }
    }

    json::Value done = json::Value::object();
    done.append("done", json::Value::boolean(true));
    done.append("lessons", json::Value::number(results.size()));
    done.append("total_seconds", json::Value::number(total));
    done.append("ok", json::Value::boolean(all_ok));
    lines << json::write(done) << "\n" << std::flush;
    return all_ok ? 0 : 1;
}

}  // namespace course
