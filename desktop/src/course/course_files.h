// Small file operations of the course runner while it runs a lesson's script.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "base/json.h"

namespace course {

// "the lesson's script: {}" with the text of a system error met with the
// lesson's script.
std::string lesson_script_error(const std::error_code& error);

// The bare file name as a JSON string when a file of that name exists in the
// folder (its metadata can be read), else JSON null.
json::Value file_if_present(const std::filesystem::path& folder, std::string_view name);

}  // namespace course
