// Courses: the text operations (slug, merge, description), the lesson folder
// names, the total, and whole course runs on the stand-in lesson child.
#include "course/course.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "course/course_files.h"
#include "platform/files.h"
#include "platform/stop_signals.h"
#include "record/record.h"
#include "test_files.h"

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;

json::Value J(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v.ok()) << text;
    return v.ok() ? v.value() : json::Value();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// ---------------------------------------------------------------------------
// Text operations
// ---------------------------------------------------------------------------

TEST(CourseText, Slug) {
    struct Case {
        std::string_view in, want;
    };
    constexpr Case kCases[] = {
        {"Intro to ODEs!", "intro-to-odes"},
        {"  First_Steps  ", "first_steps"},
        {"\xC3\x9Cn\xC3\xAF"
         "code",
         "n-code"},  // Ünïcode
        {"", "lesson"},
        {"???", "lesson"},
        {"--a--b--", "a-b"},
        {"Lesson 2: Phase Lines", "lesson-2-phase-lines"},
        {"\t\xE2\x80\x83x\xE2\x80\x83", "x"},  // Unicode white space trimmed
        {"../../etc", "etc"},
    };
    for (const Case& c : kCases) EXPECT_EQ(course::slug(c.in), c.want) << c.in;
}

TEST(CourseText, Merge) {
    struct Case {
        std::string_view base, overlay, want;
    };
    constexpr Case kCases[] = {
        {R"({"fps":30,"hold":1.2})", R"({"hold":0.5,"pointer":true})",
         R"({"fps":30,"hold":0.5,"pointer":true})"},
        {"[1]", R"({"a":1})", R"({"a":1})"},
        {R"({"a":1})", "7", R"({"a":1})"},
        {"null", "null", "{}"},
        {R"({"n":{"x":1,"y":2}})", R"({"n":{"z":3}})", R"({"n":{"z":3}})"},  // not nested
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(json::write(course::merge_objects(J(c.base), J(c.overlay))),
                  json::write(J(c.want)));
    }
}

TEST(CourseText, Description) {
    struct Case {
        std::string_view description, chapters;
        bool ok;
        std::string_view footer, want;
    };
    constexpr Case kCases[] = {
        {"", "0:00 Intro\n0:20 Next\n\n", true, "", "\n\nChapters\n0:00 Intro\n0:20 Next"},
        {" About. ", "0:00 Intro\n", false, "", "About."},
        {"About.", "  \n", true, " Footer \n", "About.\n\nFooter"},
        {"A", " 0:00 Intro \n", true, "F", "A\n\nChapters\n 0:00 Intro\n\nF"},
        {"", "", true, "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(course::video_description(c.description, c.chapters, c.ok, c.footer), c.want);
    }
}

TEST(CourseText, LessonFoldersNeverShared) {
    struct Case {
        std::string_view lessons, want;
    };
    constexpr Case kCases[] = {
        {R"([{"id":"Intro"},{"id":"Phase lines"}])", R"(["intro","phase-lines"])"},
        // Same slug: the later one gets a suffix that no lesson uses.
        {R"([{"id":"Intro"},{"id":"intro!"},{"id":"intro-2"}])",
         R"(["intro","intro-3","intro-2"])"},
        // The speech cache folder is never a lesson's.
        {R"([{"id":"TTS cache"},{"id":"tts-cache"}])", R"(["tts-cache-2","tts-cache-3"])"},
        // Ids that are not text share "lesson" and are kept apart too.
        {R"([{"id":3},{},{"id":"???"}])", R"(["lesson","lesson-2","lesson-3"])"},
        // A suffix a lesson holds is passed over, whenever that lesson comes.
        {R"([{"id":"a"},{"id":"a"},{"id":"a"},{"id":"a-3"},{"id":"a"}])",
         R"(["a","a-2","a-4","a-3","a-5"])"},
        {"{}", "[]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lessons);
        json::Value got = json::Value::array();
        for (auto& s : course::lesson_slugs(J(c.lessons))) got.push_back(json::Value::string(s));
        EXPECT_EQ(json::write(got), json::write(J(c.want)));
    }
}

TEST(CourseText, ManyLessonsOfOneSlug) {
    // Each base slug counts its suffixes on: 20,000 lessons of one id get
    // a, a-2, ..., a-20000.
    std::vector<json::Value> lessons(20000, J(R"({"id":"A"})"));
    auto names = course::lesson_slugs(json::Value::array(lessons));
    ASSERT_EQ(names.size(), 20000u);
    EXPECT_EQ(names[0], "a");
    EXPECT_EQ(names[1], "a-2");
    EXPECT_EQ(names[19999], "a-20000");
}

// Folders that record their lessons' ids keep them; the other lessons are
// named as lesson_slugs names them, past every recorded name.
TEST(CourseText, LessonsKeepTheFoldersThatRecordThem) {
    struct Case {
        const char* name;
        std::string_view lessons;
        std::map<std::string, std::string> recorded;  // folder: id
        std::string_view want;
    };
    const Case kCases[] = {
        {"nothing recorded: as lesson_slugs",
         R"([{"id":"Intro"},{"id":"intro!"}])",
         {},
         R"(["intro","intro-2"])"},
        {"reordered",
         R"([{"id":"intro!"},{"id":"Intro"}])",
         {{"intro", "Intro"}, {"intro-2", "intro!"}},
         R"(["intro-2","intro"])"},
        {"a folder of a lesson no longer in the course is not taken",
         R"([{"id":"Intro"}])",
         {{"intro", "intro?"}},
         R"(["intro-2"])"},
        {"one id twice: each its own folder, in name order",
         R"([{"id":"a"},{"id":"a"},{"id":"a"}])",
         {{"a-3", "a"}, {"a", "a"}},
         R"(["a","a-3","a-2"])"},
        {"a new lesson passes over recorded names",
         R"([{"id":"b"},{"id":"B"},{"id":"a"}])",
         {{"b", "b"}, {"b-2", "gone"}},
         R"(["b","b-3","a"])"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        json::Value got = json::Value::array();
        for (auto& f : course::lesson_folders(J(c.lessons), c.recorded))
            got.push_back(json::Value::string(f));
        EXPECT_EQ(json::write(got), json::write(J(c.want)));
    }
}

TEST(CourseText, Total) {
    EXPECT_EQ(course::total_seconds({J(R"({"seconds":12.3456})"), J(R"({"seconds":7.1})")}),
              19.446);
    EXPECT_EQ(course::total_seconds({J(R"({"seconds":"3"})"), J("{}"), J(R"({"seconds":null})")}),
              0.0);
    EXPECT_EQ(course::total_seconds({J(R"({"seconds":1e999})"), J(R"({"seconds":0.0005})")}),
              0.001);  // the infinite one is left out; half away from zero
    EXPECT_EQ(course::total_seconds({}), 0.0);
}

// ---------------------------------------------------------------------------
// Course runs
// ---------------------------------------------------------------------------

struct CourseRun : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("vn-course-run-" + std::to_string(::getpid()));
    course::LessonTools tools;
    std::ostringstream out, err;
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        tools.program = VN_FAKE_LESSON;
    }
    void TearDown() override {
        ::chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
    }
    int run(const std::string& course_text, const std::vector<std::string>& only = {},
            const std::string& out_folder = "") {
        testfiles::write_text(dir / "course.json", course_text);
        out.str("");
        err.str("");
        return course::run_course_with((dir / "course.json").string(),
                                       out_folder.empty() ? (dir / "out").string() : out_folder,
                                       false, only, tools, out, err);
    }
};

TEST_F(CourseRun, CannotStart) {
    struct Case {
        const char* name;
        const char* course;  // null: no course file
        const char* error;   // how the message begins; "@" stands for the course file
        const char* tail;    // how it ends
    };
    const Case kCases[] = {
        {"unreadable", nullptr, "could not read the course @: No such file or directory\n", ""},
        {"not JSON", "{\"lessons\": [}", "could not read the course @: ", " at line 1 column 14\n"},
        {"no lessons list", R"({"lessons":{}})", "@: the course has no \"lessons\" list\n", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "course.json");
        int code = 0;
        if (c.course) {
            code = run(c.course);
        } else {
            code = course::run_course_with((dir / "course.json").string(), (dir / "out").string(),
                                           false, {}, tools, out, err);
        }
        EXPECT_EQ(code, 2);
        std::string want = c.error;
        want.replace(want.find('@'), 1, (dir / "course.json").string());
        EXPECT_TRUE(err.str().starts_with(want)) << err.str();
        EXPECT_TRUE(err.str().ends_with(c.tail)) << err.str();
        const std::string message = err.str();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
    testfiles::write_text(dir / "blocker", "");
    EXPECT_EQ(run(R"({"lessons":[]})", {}, (dir / "blocker" / "out").string()), 2);
    EXPECT_TRUE(
        err.str().starts_with("could not make " + (dir / "blocker" / "out").string() + ": "))
        << err.str();
    EXPECT_EQ(out.str(), "");
}

// Lessons that cannot all be made keep the course from starting, before
// anything is written: two lessons of one id, texts past their limits (quoted
// by their first 80 characters), a folder name with no room for the files.
TEST_F(CourseRun, LessonFaultsStopTheCourseBeforeItStarts) {
    const std::string a80(80, 'a');
    const std::string ellipsis = "\u2026";
    struct Case {
        std::string lessons, error;
    };
    const Case kCases[] = {
        {R"([{"id":"same","steps":[]},{"id":"other","steps":[]},{"id":"same","steps":[]}])",
         R"(lessons 1 and 3 have the same "id" "same"; each lesson needs an id of its own)"},
        // Ids that differ only in their slugs are no duplicates (see LessonsInOrder).
        {R"([{"id":"x"},{"id":")" + std::string(201, 'a') + R"("}])",
         R"(lesson 2: the "id" ")" + a80 + ellipsis + R"(" is longer than 200 characters)"},
        {R"([{"id":"x","title":")" + std::string(200, 'e') + "\u00e9" + R"("}])",
         R"(lesson 1: the "title" ")" + std::string(80, 'e') + ellipsis +
             R"(" is longer than 200 characters)"},
        {R"([{"id":"x","thumbnail":{"title":")" + std::string(300, 'a') + R"("}}])",
         R"(lesson 1: the thumbnail's "title" ")" + a80 + ellipsis +
             R"(" is longer than 200 characters)"},
        {R"([{"id":"x","thumbnail":{"kicker":")" + std::string(201, 'a') + R"("}}])",
         R"(lesson 1: the thumbnail's "kicker" ")" + a80 + ellipsis +
             R"(" is longer than 200 characters)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(run(R"({"lessons":)" + c.lessons + "}"), 2);
        EXPECT_EQ(err.str(), (dir / "course.json").string() + ": " + c.error + "\n");
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
    // At the limits the course starts: an id and a title of 200 characters
    // (each a two-byte letter here), a kicker of 200.
    const std::string e200 = [] {
        std::string t;
        for (int i = 0; i < 200; ++i) t += "\u00e9";
        return t;
    }();
    EXPECT_EQ(run(R"({"lessons":[{"id":")" + e200 + R"(","title":")" + e200 +
                      R"(","thumbnail":{"kicker":")" + std::string(200, 'k') + R"("}}]})",
                  {"nothing"}),
              2);
    EXPECT_EQ(err.str(), (dir / "course.json").string() +
                             ": --only nothing: no lesson has that id; nothing was run\n");

    // A folder a record kept under a long name leaves no room for its files.
    const std::string long_name(240, 'f');
    fs::create_directories(dir / "out" / long_name);
    ASSERT_TRUE(
        course::write_lesson_record(dir / "out" / long_name, {"a", json::Value::null()}).ok());
    EXPECT_EQ(run(R"({"lessons":[{"id":"a","steps":[]}]})"), 2);
    EXPECT_EQ(err.str(), (dir / "course.json").string() + R"(: lesson 1: its folder name ")" +
                             std::string(80, 'f') + ellipsis +
                             R"(" leaves no room for the lesson's file names (a file name )"
                             "holds at most 255 bytes)\n");
}

// A 10 MB id or title is refused at once, its message quoting 80 characters.
TEST_F(CourseRun, HugeTextsAreRefusedQuoted) {
    for (const char* member : {"id", "title"}) {
        SCOPED_TRACE(member);
        const std::string huge(10u << 20, 'x');
        const std::string lesson = member == std::string_view("id") ? "{" : R"({"id":"a",)";
        const std::string course =
            R"({"lessons":[)" + lesson + "\"" + member + R"(":")" + huge + R"("}]})";
        EXPECT_EQ(run(course), 2);
        EXPECT_EQ(err.str(), (dir / "course.json").string() + ": lesson 1: the \"" + member +
                                 "\" \"" + std::string(80, 'x') +
                                 "\u2026\" is longer than 200 "
                                 "characters\n");
    }
}

// A byte-order mark before the JSON is passed over; a lesson's "id" that is
// not a string is said to be one.
TEST_F(CourseRun, ByteOrderMarkAndIdsOfOtherTypes) {
    EXPECT_EQ(run("\xEF\xBB\xBF{\"course\":\"C\",\"lessons\":[]}"), 0) << err.str();
    EXPECT_EQ(out.str(), "{\"done\":true,\"lessons\":0,\"total_seconds\":0,\"ok\":true}\n");
    EXPECT_EQ(J(testfiles::read_text(dir / "out" / "course.json")).get("course").as_string(), "C");
    // A mark in the middle is still no JSON.
    EXPECT_EQ(run("{\"lessons\":\xEF\xBB\xBF[]}"), 2);
    EXPECT_EQ(run(R"({"lessons":[{"id":5,"steps":[]}]})"), 1);
    EXPECT_EQ(lines_of(out.str()).at(0),
              R"({"lesson":"lesson","ok":false,"error":"a lesson's \"id\" must be a string"})");
}

TEST_F(CourseRun, EmptyCourse) {
    EXPECT_EQ(run(R"({"course":"C","lessons":[]})"), 0);
    EXPECT_EQ(out.str(), "{\"done\":true,\"lessons\":0,\"total_seconds\":0,\"ok\":true}\n");
    EXPECT_EQ(testfiles::read_text(dir / "out" / "course.json"),
              "{\n  \"course\": \"C\",\n  \"description\": null,\n  \"lessons\": [],\n"
              "  \"total_seconds\": 0,\n  \"ok\": true\n}\n");
}

TEST_F(CourseRun, AnOnlyThatMatchesNothingRunsNothingAndWritesNothing) {
    // Mend: the summary of the earlier run is not replaced by an empty one.
    EXPECT_EQ(run(R"({"lessons":[{"id":"a","steps":[]},{"id":"b","steps":[]}]})", {"zzz", "Y"}), 2);
    EXPECT_EQ(err.str(), (dir / "course.json").string() +
                             ": --only zzz, Y: no lesson has that id; nothing was run\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(CourseRun, SummaryThatCannotBeWrittenFailsTheRun) {
    fs::create_directories(dir / "out" / "course.json");  // a folder where the file goes
    EXPECT_EQ(run(R"({"lessons":[]})"), 1);
    EXPECT_EQ(err.str(),
              "could not write " + (dir / "out" / "course.json").string() + ": Is a directory\n");
    EXPECT_EQ(out.str(), "{\"done\":true,\"lessons\":0,\"total_seconds\":0,\"ok\":false}\n");
}

// Three lessons, the second failing; then one chosen with --only (slugged on
// both sides, numbered in the whole list); two ids with one slug keep apart.
TEST_F(CourseRun, LessonsInOrder) {
    if (!record::find_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const std::string course = R"({"course":"ODEs","description":"D","lessons":[)"
                               R"({"id":"Intro","steps":["seconds 1"]},)"
                               R"({"id":"broken","steps":["fail no such input"]},)"
                               R"({"id":"intro!","title":"Again","steps":["seconds 0.5"]}]})";
    EXPECT_EQ(run(course), 1);
    auto lines = lines_of(out.str());
    ASSERT_EQ(lines.size(), 4u) << out.str() << err.str();
    auto first = J(lines[0]);
    EXPECT_EQ(json::write(first.get("lesson")), "\"intro\"");
    EXPECT_TRUE(first.get("ok").as_bool());
    EXPECT_EQ(first.get("result").get("metadata").as_string(), "intro/intro.metadata.json");
    EXPECT_EQ(lines[1],
              "{\"lesson\":\"broken\",\"ok\":false,\"error\":\"lesson broken: step 2: fail no such "
              "input (no such input); the log is " +
                  (dir / "out" / "broken" / "broken.log.jsonl").string() + "\"}");
    auto third = J(lines[2]);
    EXPECT_EQ(third.get("lesson").as_string(), "intro-2");
    EXPECT_EQ(third.get("result").get("metadata").as_string(), "intro-2/intro-2.metadata.json");
    EXPECT_EQ(lines[3], "{\"done\":true,\"lessons\":2,\"total_seconds\":1.5,\"ok\":false}");
    auto summary = J(testfiles::read_text(dir / "out" / "course.json"));
    EXPECT_EQ(summary.get("course").as_string(), "ODEs");
    EXPECT_EQ(summary.get("lessons").items().size(), 2u);
    EXPECT_EQ(json::write(summary.get("total_seconds")), "1.5");
    EXPECT_FALSE(summary.get("ok").as_bool());
    // Both lessons keep their own files.
    EXPECT_TRUE(fs::exists(dir / "out" / "intro" / "intro.contact.png"));
    EXPECT_TRUE(fs::exists(dir / "out" / "intro-2" / "intro-2.contact.png"));
    EXPECT_EQ(
        J(testfiles::read_text(dir / "out" / "intro-2" / "intro-2.metadata.json")).get("lesson"),
        J("3"));

    // --only names lessons by their ids exactly: "INTRO" is no lesson's (it
    // once picked both lessons slugged intro), and "intro!" is the third
    // lesson's alone, though its slug is the first's too. (Without ffmpeg
    // these lessons stop after their child run: the choice is what counts
    // here.)
    tools.find_ffmpeg = [] { return std::optional<std::string>(); };
    const std::string no_ffmpeg =
        "\"ok\":false,\"error\":\"ffmpeg is needed for a course (thumbnails, contact sheets)\"}";
    fs::remove_all(dir / "out");
    EXPECT_EQ(run(course, {"INTRO"}), 2);
    EXPECT_EQ(err.str(), (dir / "course.json").string() +
                             ": --only INTRO: no lesson has that id; nothing was run\n");
    EXPECT_EQ(run(course, {"intro!"}), 1);
    EXPECT_EQ(out.str(), "{\"lesson\":\"intro-2\"," + no_ffmpeg +
                             "\n{\"done\":true,\"lessons\":0,\"total_seconds\":0,\"ok\":false}\n");
    EXPECT_FALSE(fs::exists(dir / "out" / "broken"));
    EXPECT_FALSE(fs::exists(dir / "out" / "intro"));
    // Chosen alone, the third lesson keeps its number in the whole list.
    tools.find_ffmpeg = nullptr;
    fs::remove_all(dir / "out");
    EXPECT_EQ(run(course, {"intro-2"}), 0);
    lines = lines_of(out.str());
    ASSERT_EQ(lines.size(), 2u) << out.str();
    EXPECT_EQ(J(lines[0]).get("lesson").as_string(), "intro-2");
    auto meta = J(testfiles::read_text(dir / "out" / "intro-2" / "intro-2.metadata.json"));
    EXPECT_EQ(json::write(meta.get("lesson")), "3");
    EXPECT_EQ(json::write(meta.get("of")), "3");
    EXPECT_FALSE(fs::exists(dir / "out" / "intro"));
}

// Mend: a run of some lessons keeps the others in the summary, each lesson's
// entry replaced by its new one; an --only naming no lesson beside one that
// does is reported.
TEST_F(CourseRun, SomeLessonsMergeIntoTheSummary) {
    if (!record::find_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const std::string course = R"({"course":"C","lessons":[)"
                               R"({"id":"a","steps":["seconds 1"]},)"
                               R"({"id":"b","steps":["seconds 0.5"]}]})";
    // The summary of an earlier run of both lessons.
    fs::create_directories(dir / "out");
    testfiles::write_text(
        dir / "out" / "course.json",
        R"({"course":"C","lessons":[{"id":"a","seconds":9.0,"render_seconds":1.0},)"
        R"({"id":"b","seconds":0.5,"render_seconds":2.0}],"total_seconds":9.5,)"
        R"("ok":true})");
    EXPECT_EQ(run(course, {"a", "nothing"}), 0) << out.str() << err.str();
    EXPECT_EQ(err.str(),
              (dir / "course.json").string() + ": --only nothing: no lesson has that id\n");
    auto after = J(testfiles::read_text(dir / "out" / "course.json"));
    ASSERT_EQ(after.get("lessons").items().size(), 2u);
    const json::Value& a = after.get("lessons").items()[0];
    EXPECT_EQ(a.get("id").as_string(), "a");
    EXPECT_EQ(json::write(a.get("seconds")), "1.0");
    EXPECT_EQ(json::write(after.get("lessons").items()[1]),
              R"({"id":"b","seconds":0.5,"render_seconds":2.0})");
    EXPECT_EQ(json::write(after.get("total_seconds")), "1.5");
    // The final line counts the lessons of this run.
    EXPECT_EQ(lines_of(out.str()).back(),
              "{\"done\":true,\"lessons\":1,\"total_seconds\":1.5,\"ok\":true}");
}

// SIGTERM while a lesson runs: the child gets it, ends its run and is waited
// for; no further lesson starts; the stopped lesson keeps the files of its
// earlier run (but for this attempt's script and log); the summary is written.
TEST_F(CourseRun, ASignalStopsTheCourseCleanly) {
    if (!record::find_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const std::string course = R"({"course":"C","lessons":[)"
                               R"({"id":"a","steps":["seconds 0.5"]},)"
                               R"({"id":"b","steps":["sleep 60"]},)"
                               R"({"id":"c","steps":[]}]})";
    // An earlier run of b.
    fs::create_directories(dir / "out" / "b");
    testfiles::write_text(dir / "out" / "b" / "b.mp4", "the earlier video");
    testfiles::write_text(dir / "out" / "b" / "b.metadata.json", "{}\n");
    testfiles::write_text(dir / "out" / "b" / "notes.txt", "the user's own");

    const fs::path marks = dir / "marks";
    fs::create_directories(marks);
    testfiles::EnvVar marks_var("FAKE_LESSON_MARKS", marks.string());
    stop_signals::forget();
    stop_signals::install(false);
    // The signal comes once b's child waits in its step, however long its
    // start takes (a run that ends without it gets none).
    std::atomic<bool> ran{false};
    std::thread stopper([&marks, &ran] {
        while (!ran && !fs::exists(marks / "sleeping.txt"))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!ran) ::kill(::getpid(), SIGTERM);
    });
    const int code = run(course);
    ran = true;
    stopper.join();
    stop_signals::restore_defaults();
    stop_signals::forget();

    EXPECT_EQ(code, 1);
    auto lines = lines_of(out.str());
    ASSERT_EQ(lines.size(), 3u) << out.str();
    EXPECT_TRUE(J(lines[0]).get("ok").as_bool());
    EXPECT_EQ(lines[1],
              "{\"lesson\":\"b\",\"ok\":false,\"error\":\"lesson b: stopped by SIGTERM; "
              "the log is " +
                  (dir / "out" / "b" / "b.log.jsonl").string() + "\"}");
    EXPECT_EQ(lines[2], "{\"done\":true,\"lessons\":1,\"total_seconds\":0.5,\"ok\":false}");
    EXPECT_EQ(err.str(), "the course was stopped by SIGTERM; no further lesson was run\n");
    // The child was told and waited for: it wrote what it does on a stop.
    EXPECT_EQ(testfiles::read_text(marks / "stopped.txt"), std::to_string(SIGTERM) + "\n");
    EXPECT_EQ(testfiles::read_text(dir / "out" / "b" / "b.mp4"), "the earlier video");
    EXPECT_EQ(testfiles::read_text(dir / "out" / "b" / "b.metadata.json"), "{}\n");
    EXPECT_EQ(testfiles::read_text(dir / "out" / "b" / "notes.txt"), "the user's own");
    EXPECT_TRUE(fs::exists(dir / "out" / "b" / "b.log.jsonl"));
    EXPECT_FALSE(fs::exists(dir / "out" / "c"));
    // Nothing temporary is left in the output folder.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "out"))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"a", "b", "course.json"}));
    auto summary = J(testfiles::read_text(dir / "out" / "course.json"));
    EXPECT_EQ(summary.get("lessons").items().size(), 1u);
    EXPECT_FALSE(summary.get("ok").as_bool());
}

// Mend: a lesson keeps its folder by its id when the course is reordered,
// and --only names it by its id exactly. Two lessons whose ids give one
// slug, reordered, the second run of one of them alone: the other lesson's
// video stays, and the summary lists each lesson once, as it stands.
TEST_F(CourseRun, LessonsKeepTheirFoldersByIdAcrossReorders) {
    if (!record::find_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    EXPECT_EQ(run(R"({"lessons":[{"id":"Intro","steps":["seconds 1"]},)"
                  R"({"id":"intro!","steps":["seconds 0.5"]}]})"),
              0)
        << out.str() << err.str();
    const std::string intro_video = testfiles::read_text(dir / "out" / "intro" / "intro.mp4");
    ASSERT_FALSE(intro_video.empty());
    EXPECT_EQ(course::read_lesson_record(dir / "out" / "intro-2")->id, "intro!");

    const std::string reordered = R"({"lessons":[{"id":"intro!","steps":["seconds 0.7"]},)"
                                  R"({"id":"Intro","steps":["seconds 1"]}]})";
    for (const char* only : {"intro!", "intro-2"}) {
        SCOPED_TRACE(only);
        EXPECT_EQ(run(reordered, {only}), 0) << out.str() << err.str();
        auto lines = lines_of(out.str());
        ASSERT_EQ(lines.size(), 2u) << out.str();
        EXPECT_EQ(J(lines[0]).get("lesson").as_string(), "intro-2");
        EXPECT_EQ(testfiles::read_text(dir / "out" / "intro" / "intro.mp4"), intro_video);
        auto summary = J(testfiles::read_text(dir / "out" / "course.json"));
        const auto& listed = summary.get("lessons").items();
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed[0].get("id").as_string(), "intro-2");
        EXPECT_EQ(json::write(listed[0].get("seconds")), "0.7");
        EXPECT_EQ(listed[1].get("id").as_string(), "intro");
        EXPECT_EQ(json::write(listed[1].get("seconds")), "1.0");
        EXPECT_EQ(json::write(summary.get("total_seconds")), "1.7");
    }
}

// Mend: the summary describes the files that stand. A course killed after a
// lesson's files were put in place but before its summary was written
// leaves a summary that no longer describes that lesson; a later run of
// another lesson lists the first as its folder now holds it.
TEST_F(CourseRun, TheSummaryDescribesTheFilesThatStand) {
    if (!record::find_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const std::string before = R"({"lessons":[{"id":"a","steps":["seconds 1"]},)"
                               R"({"id":"b","steps":["seconds 0.5"]}]})";
    ASSERT_EQ(run(before), 0) << out.str() << err.str();
    const std::string killed_summary = testfiles::read_text(dir / "out" / "course.json");
    const std::string after = R"({"lessons":[{"id":"a","steps":["seconds 0.7"]},)"
                              R"({"id":"b","steps":["seconds 0.5"]}]})";
    ASSERT_EQ(run(after, {"a"}), 0) << out.str() << err.str();
    testfiles::write_text(dir / "out" / "course.json", killed_summary);  // as a kill leaves it
    ASSERT_EQ(run(after, {"b"}), 0) << out.str() << err.str();
    auto summary = J(testfiles::read_text(dir / "out" / "course.json"));
    const auto& listed = summary.get("lessons").items();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(json::write(listed[0].get("seconds")), "0.7");
    EXPECT_EQ(
        listed[0].get("digest"),
        J(testfiles::read_text(dir / "out" / "a" / "a.metadata.json")).get("video").get("digest"));
    EXPECT_EQ(json::write(summary.get("total_seconds")), "1.2");
}

// Mend: one run at a time writes an output folder, with a clear message for
// the second; a run removes the staging folders and temporaries that killed
// runs left (a staging folder holds a whole video), and nothing else.
TEST_F(CourseRun, OneRunWritesAnOutputFolderAndClearsWhatKilledRunsLeft) {
    const std::string course = R"({"lessons":[{"id":"a","steps":["fail on purpose"]}]})";
    fs::create_directories(dir / "out" / "a.ab12cd.part");
    testfiles::write_text(dir / "out" / "a.ab12cd.part" / "a.mp4", "a whole video");
    testfiles::write_text(dir / "out" / "course.json.zz99yy.part", "{");
    testfiles::write_text(dir / "out" / "notes.ab12cd.part", "the user's own");
    {
        auto held = files::NameLock::take(fs::canonical(dir / "out") / ".course.lock", "x");
        ASSERT_TRUE(held.ok()) << held.error().message;
        EXPECT_EQ(run(course), 2);
        EXPECT_EQ(err.str(),
                  "another run is writing " + fs::canonical(dir / "out").string() + "\n");
        EXPECT_EQ(out.str(), "");
        EXPECT_TRUE(fs::exists(dir / "out" / "a.ab12cd.part" / "a.mp4"));
    }
    EXPECT_EQ(run(course), 1);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "out"))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"a", "course.json", "notes.ab12cd.part"}));
}

// Mend: a lesson "script" that is a FIFO (or a device) fails at once; it
// held the course for ever.
TEST_F(CourseRun, ALessonScriptThatIsNoFileFails) {
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    EXPECT_EQ(run(R"({"lessons":[{"id":"f","script":"fifo.json"}]})"), 1);
    auto lines = lines_of(out.str());
    ASSERT_EQ(lines.size(), 2u) << out.str();
    EXPECT_EQ(J(lines[0]).get("error").as_string(),
              "lesson f: could not read " + (fs::canonical(dir) / "fifo.json").string() +
                  ": not a regular file");
}

// A course file without a folder part: relative lesson paths resolve against
// the current folder.
TEST_F(CourseRun, RelativeCourseFile) {
    fs::path here = fs::current_path();
    fs::create_directories(dir / "lessons");
    testfiles::write_text(dir / "lessons" / "a.json", R"(["fail stop here"])");
    testfiles::write_text(dir / "c.json", R"({"lessons":[{"id":"a","script":"lessons/a.json"}]})");
    fs::current_path(dir);
    int code = course::run_course_with("c.json", "out", false, {}, tools, out, err);
    fs::current_path(here);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.str().find("step 2: fail stop here"), std::string::npos) << out.str();
    auto script = J(testfiles::read_text(dir / "out" / "a" / "a.script.json"));
    EXPECT_EQ(script.get("steps"), J(R"(["fail stop here"])"));
    EXPECT_EQ(script.get("narration").get("cache").as_string(),
              (fs::canonical(dir / "out") / "tts-cache").string());
}

}  // namespace VN_FILE_ID
}  // namespace
