// Courses: a JSON file of lessons, each made into a narrated video with its
// side files, thumbnail, contact sheet and metadata by a headless child run of
// this program (course_lesson.h). This file holds the course runner that
// `--course` starts and the small text operations that lessons share.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "course/course_lesson.h"

namespace course {

// ---------------------------------------------------------------------------
// Text operations
// ---------------------------------------------------------------------------

// The file-name-safe identity of a lesson: the trimmed text with ASCII letters
// and digits in lower case, underscores kept, every other character a hyphen,
// runs of hyphens joined and none at either end; "lesson" when nothing stays.
std::string slug(std::string_view text);
// A copy of base (an empty object when base is not an object) with every
// member of overlay (when an object) set in: a member of the same name is
// replaced where it stands, a new one appended. Nested objects are not merged.
json::Value merge_objects(const json::Value& base, const json::Value& overlay);
// The publishing description of a lesson: the trimmed description, then
// "\n\nChapters\n" and the chapter text (trailing white space removed) when
// the chapters are acceptable and not blank, then "\n\n" and the trimmed
// footer when it is not blank.
std::string video_description(std::string_view description, std::string_view chapters,
                              bool chapters_ok, std::string_view footer);

// The folder names of a course's lessons, one per entry of "lessons" in order:
// the slug of each "id" (of the empty text when "id" is not a string). A slug
// that an earlier lesson took, or that is the shared speech cache folder
// "tts-cache", gets the first suffix "-2", "-3", ... that no lesson's slug
// holds, so that no two lessons write into one folder.
std::vector<std::string> lesson_slugs(const json::Value& lessons);
// The folder names of a course's lessons when the output folder holds
// folders that record their lesson's id (course_files.h; `recorded` maps
// folder names to those ids): a lesson whose id a folder records keeps that
// folder, wherever it now stands in the list (of lessons with one id, each
// takes the next such folder in name order); every other lesson is named as
// lesson_slugs names it, passing over the names that a record holds for some
// lesson, so that no lesson takes another's folder.
std::vector<std::string> lesson_folders(const json::Value& lessons,
                                        const std::map<std::string, std::string>& recorded);

// ---------------------------------------------------------------------------
// Checks before a course starts
// ---------------------------------------------------------------------------

// The longest "id" a lesson may have, and the longest "title" (and thumbnail
// "title" and "kicker"), in characters. An id's folder name is at most as
// long in bytes, so the lesson's file names (the folder name and at most
// kLessonNameRoom bytes after it) stay within a file name's 255 bytes.
inline constexpr std::size_t kMaxLessonIdChars = 200;
inline constexpr std::size_t kMaxLessonTitleChars = 200;
// What a lesson's files add to its folder's name at most:
// "{folder}.partial.narration.txt".
inline constexpr std::size_t kLessonNameRoom = 22;
inline constexpr std::size_t kFileNameBytes = 255;
static_assert(kMaxLessonIdChars + 8 + kLessonNameRoom <= kFileNameBytes,
              "a lesson folder of the longest id, with a suffix \"-N\", leaves room for its files");

// A text as a message quotes it: at most its first 80 characters, then
// "…" when it goes on.
std::string quoted_start(std::string_view text);
// The first fault of a course's lessons that keeps the course from starting,
// as "lesson {n}: ..." with n counted from 1; none when there is none. The
// faults: an "id", "title", thumbnail "title" or "kicker" longer than its
// limit ("lesson 3: the \"id\" \"{first 80 characters}…\" is longer than 200
// characters"); a folder name (folders, one per lesson) that leaves no room
// for the lesson's file names ("lesson 3: its folder name \"{}\" leaves no
// room for the lesson's file names (a file name holds at most 255 bytes)");
// two lessons with one id ("lessons 1 and 3 have the same \"id\" \"{}\"; each
// lesson needs an id of its own").
std::optional<std::string> lessons_fault(const json::Value& lessons,
                                         const std::vector<std::string>& folders);

// The sum of the results' finite numeric "seconds", rounded to milliseconds
// (half away from zero); 0 for none.
double total_seconds(const std::vector<json::Value>& results);

// The lessons of a course's summary after a run: for each lesson folder of the
// course in order, this run's result of that "id" when there is one, else the
// earlier summary's entry of that "id" when it has one (its files are still
// in the folder), else nothing. Entries of lessons no longer in the course
// are left out.
std::vector<json::Value> merged_lessons(const json::Value& earlier,
                                        const std::vector<std::string>& folders,
                                        const std::vector<json::Value>& results);

// ---------------------------------------------------------------------------
// The course runner
// ---------------------------------------------------------------------------

// Runs the course file's lessons (all when only is empty, else those whose
// id equals an entry of only exactly, or, for an entry that is no lesson's
// id, whose folder name equals it: the name the lesson lines show) into the
// output folder, one lesson line a lesson and a final line on standard
// output, writes "course.json" there (written whole, then renamed into place)
// and gives the exit code: 0 when every lesson run succeeded, 1 when one
// failed, the course was stopped or "course.json" could not be written, 2
// when the course could not start (message on standard error: "could not read
// the course {}: {}", "{}: the course has no \"lessons\" list", "{}: {}" with
// the fault lessons_fault finds, "{}: --only {}: no lesson has that id;
// nothing was run", "could not make {}: {}", "another run is writing {}";
// then nothing is written). A UTF-8 byte-order mark before the course's JSON
// is passed over. An only value that
// names no lesson, beside one that does, is reported on standard error. One
// run at a time writes an output folder (it holds the lock ".course.lock"
// there), and removes the staging folders that killed runs left in it.
// "course.json" lists, in the course's order, the lessons this run made and
// the lessons whose folders hold a finished run, each as its folder records
// it (lesson_folders; for a folder made before records were kept, the entry
// of the summary found there under its name): a run of some lessons, a
// stopped run or a failed lesson never drops a lesson whose files stand, and
// never keeps an entry that no longer describes its files. SIGINT and SIGTERM
// (counted by run_course's handlers) are passed on to the lesson that runs,
// and no further lesson starts; the summary and the final line are still
// written.
int run_course(const std::string& course_file, const std::string& out, bool headless,
               const std::vector<std::string>& only);
// The same with the lesson tools given and the lines written to these streams.
int run_course_with(const std::string& course_file, const std::string& out, bool headless,
                    const std::vector<std::string>& only, const LessonTools& tools,
                    std::ostream& lines, std::ostream& errors);

}  // namespace course
