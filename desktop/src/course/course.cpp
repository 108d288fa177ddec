// The course runner and the text operations that lessons share.
#include "course/course.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "base/utf8.h"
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

std::vector<std::string> lesson_slugs(const json::Value& lessons) {
    std::vector<std::string> base;
    if (lessons.is_array()) {
        for (const json::Value& lesson : lessons.items()) {
            const json::Value& id = lesson.get("id");
            base.push_back(slug(id.is_string() ? id.as_string() : std::string()));
        }
    }
    // A suffixed name must not be the plain slug of any lesson, before or after.
    // Each base slug keeps the next suffix to try, so that many lessons of
    // one slug cost one step each, not a walk over the suffixes taken.
    const std::unordered_set<std::string> plain(base.begin(), base.end());
    std::unordered_set<std::string> taken = {"tts-cache"};
    std::unordered_map<std::string, std::uint64_t> next_suffix;
    std::vector<std::string> out;
    out.reserve(base.size());
    for (const std::string& s : base) {
        std::string name = s;
        if (taken.count(name)) {
            std::uint64_t& n = next_suffix.try_emplace(s, 2).first->second;
            for (;; ++n) {
                name = s + "-" + std::to_string(n);
                if (!taken.count(name) && !plain.count(name)) break;
            }
            ++n;
        }
        taken.insert(name);
        out.push_back(std::move(name));
    }
    return out;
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
    auto parsed = json::parse(text.value());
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
    // --only values name lessons by the slug of their id, or by their folder's
    // name when that got a suffix (the name its lesson line shows). A run
    // that would run nothing stops here, before anything is written.
    const std::vector<std::string> folders = lesson_slugs(*lessons);
    const auto& items = lessons->items();
    std::vector<std::string> own(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const json::Value& id = items[i].get("id");
        own[i] = slug(id.is_string() ? id.as_string() : std::string());
    }
    std::set<std::string> wanted;
    for (const std::string& o : only) wanted.insert(slug(o));
    auto chosen = [&](std::size_t i) {
        return wanted.empty() || wanted.count(own[i]) || wanted.count(folders[i]);
    };
    if (!wanted.empty()) {
        std::set<std::string> matched;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (wanted.count(own[i])) matched.insert(own[i]);
            if (wanted.count(folders[i])) matched.insert(folders[i]);
        }
        std::vector<std::string> unmatched;
        for (const std::string& o : only)
            if (!matched.count(slug(o))) unmatched.push_back(o);
        if (matched.empty()) {
            errors << course_file << ": --only ";
            for (std::size_t i = 0; i < only.size(); ++i) errors << (i ? ", " : "") << only[i];
            errors << ": no lesson has that id; nothing was run\n";
            return 2;
        }
        for (const std::string& o : unmatched)
            errors << course_file << ": --only " << o << ": no lesson has that id\n";
    }

    fs::path out(out_text);
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        errors << "could not make " << out.string() << ": " << ec.message() << "\n";
        return 2;
    }
    out = canonical_or_same(out);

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
    // earlier files) keeps the entries of the summary it finds for the
    // lessons it did not make anew, each lesson's entry replaced by its new
    // one (matched by "id").
    const fs::path summary_file = out / "course.json";
    json::Value earlier;
    if (auto found = files::read_whole(summary_file); found.ok()) {
        if (auto read = json::parse(found.value()); read.ok()) earlier = read.value();
    }
    const std::vector<json::Value> listed = merged_lessons(earlier, folders, results);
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
