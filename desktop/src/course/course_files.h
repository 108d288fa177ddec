// Small file operations of the course runner while it runs a lesson's script,
// and the record that each lesson folder keeps of the lesson it belongs to.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/json.h"
#include "base/result.h"

namespace course {

// "the lesson's script: {}" with the text of a system error met with the
// lesson's script.
std::string lesson_script_error(const std::error_code& error);

// The bare file name as a JSON string when a file of that name exists in the
// folder (its metadata can be read), else JSON null.
json::Value file_if_present(const std::filesystem::path& folder, std::string_view name);

// The record a lesson folder keeps of itself, ".lesson.json" in it: the id of
// the lesson the folder belongs to, so that the lesson keeps its folder when
// the course's lessons are reordered or renamed around it, and the lesson's
// summary (the entry of "course.json") while the folder holds the files of a
// finished run of it, else null.
inline constexpr std::string_view kLessonRecordName = ".lesson.json";
struct LessonRecord {
    std::string id;
    json::Value lesson;  // the lesson summary, or null
};
// The record of the folder; none when it has none that reads (a folder made
// before records were kept, or no lesson folder).
std::optional<LessonRecord> read_lesson_record(const std::filesystem::path& folder);
// Writes the folder's record whole. Error: "could not write {}: {}".
vn::Result<vn::Unit, std::string> write_lesson_record(const std::filesystem::path& folder,
                                                      const LessonRecord& record);
// The lesson ids that the folders of the output folder record, by folder name.
std::map<std::string, std::string> recorded_lessons(const std::filesystem::path& out);

}  // namespace course
