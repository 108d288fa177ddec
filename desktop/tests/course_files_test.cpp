// The course runner's file helpers.
#include "course/course_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
namespace VN_FILE_ID {

// Checks that a script error carries the system's own words after a fixed beginning, and that
// file_if_present gives the bare file name as a JSON string, or null when the folder has no such
// file.
TEST(CourseFiles, LessonScriptErrorAndFilesPresent) {
    EXPECT_EQ(
        course::lesson_script_error(std::make_error_code(std::errc::no_such_file_or_directory)),
        "the lesson's script: No such file or directory");
    const auto dir = std::filesystem::path(testing::TempDir()) / "course_files_test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "notes.md") << "x";
    EXPECT_EQ(json::write(course::file_if_present(dir, "notes.md")), "\"notes.md\"");
    EXPECT_TRUE(course::file_if_present(dir, "missing.md").is_null());
    std::filesystem::remove_all(dir);
}

}  // namespace VN_FILE_ID
}  // namespace
