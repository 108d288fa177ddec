/*
 * Keeps the tie between a lesson's id and its folder on disk: a run writes a small JSON record
 * into the folder, and a later scan of the output folder reads the records back into a map.
 */
#include "course/course_files.h"

#include "platform/files.h"

namespace course {

namespace fs = std::filesystem;

std::string lesson_script_error(const std::error_code& error) {
    return "the lesson's script: " + error.message();
}

json::Value file_if_present(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    (void)fs::status(folder / name, ec);
    // Only existence is tested, through links, so a directory of that name counts and a link whose
    // target is gone gives null.
    if (ec || !fs::exists(folder / name, ec) || ec) return json::Value();
    return json::Value::string(std::string(name));
}

std::optional<LessonRecord> read_lesson_record(const fs::path& folder) {
    // A record is small; a device or a FIFO in its place is not read.
    auto text = files::read_regular(folder / kLessonRecordName, 1 << 20, files::Links::Refuse);
    if (!text.ok()) return std::nullopt;
    auto parsed = json::parse(text.value());
    // Without a string "id" there is no record, while a "lesson" that is not an object only
    // becomes null and the id still counts.
    if (!parsed.ok() || !parsed.value().get("id").is_string()) return std::nullopt;
    const json::Value& lesson = parsed.value().get("lesson");
    return LessonRecord{parsed.value().get("id").as_string(),
                        lesson.is_object() ? lesson : json::Value()};
}

vn::Result<vn::Unit, std::string> write_lesson_record(const fs::path& folder,
                                                      const LessonRecord& record) {
    json::Value v = json::Value::object();
    v.append("id", json::Value::string(record.id));
    v.append("lesson", record.lesson);
    auto written = files::write_whole(folder / kLessonRecordName, json::write_pretty(v) + "\n");
    if (!written.ok()) return vn::Err{written.error().message};
    return vn::Unit{};
}

std::map<std::string, std::string> recorded_lessons(const fs::path& out) {
    std::map<std::string, std::string> found;
    std::error_code ec;
    // A failed open or step ends the loop, so a missing output folder gives an empty map.
    for (fs::directory_iterator it(out, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        // is_directory follows links, hence the second test that passes over linked folders.
        if (!it->is_directory(kind) || it->is_symlink(kind)) continue;
        if (auto record = read_lesson_record(it->path()))
            found[it->path().filename().string()] = record->id;
    }
    return found;
}

}  // namespace course
