#include "course/course_files.h"

namespace course {

std::string lesson_script_error(const std::error_code& error) {
    return "the lesson's script: " + error.message();
}

json::Value file_if_present(const std::filesystem::path& folder, std::string_view name) {
    std::error_code ec;
    (void)std::filesystem::status(folder / name, ec);
    if (ec || !std::filesystem::exists(folder / name, ec) || ec) return json::Value();
    return json::Value::string(std::string(name));
}

}  // namespace course
