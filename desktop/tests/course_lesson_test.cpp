// One lesson: the lesson script built from defaults and the lesson's own
// script, the reply watch and line splitting, the metadata and summary, and
// whole lessons run on a stand-in child that records with the real ffmpeg.
#include "course/course_lesson.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "bridge/data.h"
#include "platform/png.h"
#include "record/record.h"
#include "test_files.h"

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;

// Tests a lesson from its parts up to the whole. build_lesson_script merges the course's defaults
// with the lesson's script, ReplyWatch and LineSplitter read what the child program prints, and
// lesson_metadata and lesson_summary describe the outcome; run_lesson_with joins these steps
// around a child process. The last group starts a fake child whose step texts tell it how to
// behave, and is skipped without ffmpeg. Tests that need files work in a temporary folder of their
// own and remove it at the end.
json::Value J(std::string_view text) {
    auto v = json::parse(text);
    // An EXPECT, because GoogleTest allows ASSERT only in functions that return nothing. A bad
    // text is reported here and the test goes on with a null value.
    EXPECT_TRUE(v.ok()) << text;
    return v.ok() ? v.value() : json::Value();
}

// The process id keeps test programs that run at the same time apart. Within one process the tests
// of a fixture get the same path, so anything left there is removed first.
fs::path temp_folder(const char* name) {
    fs::path p = fs::temp_directory_path() /
                 (std::string("vn-course-lesson-") + name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// ---------------------------------------------------------------------------
// The lesson script
// ---------------------------------------------------------------------------

TEST(LessonScript, Paths) {
    // A relative name is joined to the base folder and an absolute one stays. Nothing is looked up
    // or expanded: "~" is an ordinary folder name here, and an empty name gives the base with a
    // slash at its end.
    EXPECT_EQ(course::resolve_path("/data/course", "voices/en.onnx"),
              "/data/course/voices/en.onnx");
    EXPECT_EQ(course::resolve_path("/data/course", "/opt/v.onnx"), "/opt/v.onnx");
    EXPECT_EQ(course::resolve_path("/data", "~/v.onnx"), "/data/~/v.onnx");
    EXPECT_EQ(course::resolve_path("", "v.onnx"), "v.onnx");
    EXPECT_EQ(course::resolve_path("/data", ""), "/data/");
    // Only the members that name files are changed, and only if they are strings: pronunciations
    // given as a list stays as it is, and so do the number and the unknown member "other".
    EXPECT_EQ(course::resolve_narration_paths(
                  J(R"({"piper":"bin/piper","pad":0.3,"pronunciations":["x"],"cache":"c",)"
                    R"("voice":"/opt/v.onnx","other":"keep"})"),
                  "/d"),
              J(R"({"piper":"/d/bin/piper","pad":0.3,"pronunciations":["x"],"cache":"/d/c",)"
                R"("voice":"/opt/v.onnx","other":"keep"})"));
    // A narration setting that is no object is handed back unchanged.
    EXPECT_EQ(course::resolve_narration_paths(J("[1]"), "/d"), J("[1]"));
}

// One merge of course and lesson. The wanted text writes "@" for the test's folder; for a case
// that must fail it is the beginning of the message.
struct ScriptCase {
    const char* name;
    const char* course;
    const char* lesson;
    const char* script_file;  // written to lessons/intro.json when not null
    const char* want;         // the built script, or the message
    bool ok;
};

TEST(LessonScript, Built) {
    fs::path dir = temp_folder("script");
    fs::create_directories(dir / "lessons");
    const std::string d = dir.string();
    // Settings of the script win over the defaults, and "record" and "narration" are merged member
    // by member. In the second case fps 24 becomes 30 in its old place, pointer stays, and the
    // file comes last. A relative path belongs to the side that gave it: the voice from the
    // defaults resolves in the course folder, p.json in lessons beside the script. A cache is
    // added unless one is given, and null counts as given. With both a script and steps, the
    // script is used.
    const ScriptCase kCases[] = {
        {"plain list of steps in a file", R"({"defaults":{"theme":"dark","scale":1.5}})",
         R"({"id":"intro","script":"lessons/intro.json"})", R"(["home","say hi"])",
         R"({"theme":"dark","scale":1.5,"record":{"file":"intro.mp4"},)"
         R"("narration":{"cache":"/out/tts-cache"},"steps":["home","say hi"]})",
         true},
        {"lesson wins, record merged in the defaults' order, file last",
         R"({"defaults":{"theme":"dark","record":{"fps":24,"pointer":true}}})",
         R"({"id":"intro","script":"lessons/intro.json"})",
         R"({"theme":"light","record":{"fps":30},"steps":[]})",
         R"({"theme":"light","record":{"fps":30,"pointer":true,"file":"intro.mp4"},)"
         R"("narration":{"cache":"/out/tts-cache"},"steps":[]})",
         true},
        {"narration paths against each side's folder",
         R"({"defaults":{"narration":{"voice":"voices/en.onnx","pad":0.3}}})",
         R"({"id":"intro","script":"lessons/intro.json"})",
         R"({"narration":{"pad":0.6,"pronunciations":"p.json"},"steps":[]})",
         "{\"record\":{\"file\":\"intro.mp4\"},\"narration\":{\"voice\":\"@/voices/en.onnx\","
         "\"pad\":0.6,\"pronunciations\":\"@/lessons/p.json\",\"cache\":\"/out/tts-cache\"},"
         "\"steps\":[]}",
         true},
        {"a null cache stays, a string record is not used",
         R"({"defaults":{"record":"x.mp4","narration":{"cache":null}}})",
         R"({"id":"intro","steps":["home"],"theme":"light"})", nullptr,
         R"({"record":{"file":"intro.mp4"},"narration":{"cache":null},"steps":["home"]})", true},
        {"inline steps take settings from the defaults only; null hides a default",
         R"({"defaults":{"size":"1280x800","renderer":"gl"}})",
         R"({"id":"intro","script":"lessons/intro.json","steps":["ignored"]})",
         R"({"size":null,"steps":["a"]})",
         R"({"size":null,"renderer":"gl","record":{"file":"intro.mp4"},)"
         R"("narration":{"cache":"/out/tts-cache"},"steps":["a"]})",
         true},
        {"neither script nor steps", "{}", R"({"id":"intro","steps":"home"})", nullptr,
         "lesson intro: give \"script\" (a file) or \"steps\" (a list)", false},
        {"no steps in the file", "{}", R"({"id":"intro","script":"lessons/intro.json"})",
         R"({"theme":"dark"})", "lesson intro: the script has no \"steps\"", false},
        {"not JSON", "{}", R"({"id":"intro","script":"lessons/intro.json"})", "[1,",
         "lesson intro: @/lessons/intro.json: ", false},
        {"missing file", "{}", R"({"id":"intro","script":"lessons/none.json"})", nullptr,
         "lesson intro: could not read @/lessons/none.json: No such file or directory", false},
        {"not UTF-8", "{}", R"({"id":"intro","script":"lessons/intro.json"})", "[\"\xff\"]",
         "lesson intro: could not read @/lessons/intro.json: ", false},
    };
    // Puts the real folder in for each "@", since its path is known only when the test runs.
    auto fill = [&](std::string s) {
        for (std::size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, d);
        return s;
    };
    for (const ScriptCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the case before, so that a case without a script file cannot pick up
        // an old one.
        fs::remove(dir / "lessons" / "intro.json");
        if (c.script_file) testfiles::write_text(dir / "lessons" / "intro.json", c.script_file);
        auto built = course::build_lesson_script(J(c.course), J(c.lesson), "intro", dir, "/out");
        // Must stop the test here, because the lines below read either the value or the error, and
        // only one of them exists.
        ASSERT_EQ(built.ok(), c.ok) << (built.ok() ? json::write(built.value()) : built.error());
        if (c.ok) {
            // The wanted text goes through the parser and the writer as well. Spacing then no
            // longer matters, while the order of the members still does.
            EXPECT_EQ(json::write(built.value()), json::write(J(fill(c.want))));
        } else {
            // A prefix is enough: some messages go on with the parser's or the reader's own words.
            EXPECT_TRUE(built.error().starts_with(fill(c.want))) << built.error();
        }
    }

    // An absolute script: its narration names resolve against its own folder.
    testfiles::write_text(dir / "abs.json", R"({"narration":{"voice":"v.onnx"},"steps":[]})");
    // The course folder given here is /elsewhere, and nothing is resolved against it: v.onnx is
    // found beside the script.
    auto abs = course::build_lesson_script(
        J("{}"), J(R"({"id":"a","script":")" + (dir / "abs.json").string() + "\"}"), "a",
        "/elsewhere", "/out");
    ASSERT_TRUE(abs.ok()) << abs.error();
    EXPECT_EQ(abs.value().get("narration").get("voice").as_string(), (dir / "v.onnx").string());
    fs::remove_all(dir);
}

// ---------------------------------------------------------------------------
// Replies, lines, statuses
// ---------------------------------------------------------------------------

TEST(LessonReplies, Watch) {
    course::ReplyWatch w;
    // Here "recording" is a file name and not an object, so it is the reply to a start and not yet
    // the summary.
    course::watch_reply(
        w, R"({"step":1,"action":"record start a.mp4","ok":true,"recording":"a.mp4"})");
    EXPECT_TRUE(w.summary.is_null());
    course::watch_reply(w, "plain text");
    // JSON with other text after it is no reply, so its "ok" of false does not count as a failure.
    course::watch_reply(w, R"({"ok":false} trailing)");
    EXPECT_FALSE(w.failure);
    // Only the boolean false marks a failure; the string "no" does not.
    course::watch_reply(w, R"({"step":2,"action":"set x 1","ok":"no"})");
    EXPECT_FALSE(w.failure);
    course::watch_reply(w, R"({"step":3,"action":"open zz","ok":false,"error":"no such thing"})");
    // A later failure must not replace the first, which is usually the cause of those after it.
    course::watch_reply(w, R"({"step":4,"action":"b","ok":false,"error":"later"})");
    ASSERT_TRUE(w.failure);
    EXPECT_EQ(*w.failure, "step 3: open zz (no such thing)");
    course::watch_reply(w, R"({"recording":{"frames":10,"seconds":1}})");
    // For the summary it is the other way round: the last one stands, here the one with 20 frames.
    course::watch_reply(w, R"({"recording":{"frames":20,"seconds":2}})");
    EXPECT_EQ(w.summary, J(R"({"frames":20,"seconds":2})"));

    course::ReplyWatch n;
    // A reply without a step number, with an action that is no string and without an error still
    // gives a message: null for the step, and nothing for the other two.
    course::watch_reply(n, R"({"action":7,"ok":false})");
    EXPECT_EQ(*n.failure, "step null:  ()");
}

TEST(LessonReplies, Lines) {
    course::LineSplitter s;
    std::vector<std::string> got;
    auto take = [&](std::string_view l) {
        got.emplace_back(l);
        return true;
    };
    // The pieces are cut in the middle of lines, as reads from a pipe can be. The first gives "a"
    // and holds "b" back; the second completes "bc", gives an empty line and holds "d" with its
    // CR; the line feed alone then completes "d", and the CR is dropped although it came in an
    // earlier piece.
    EXPECT_TRUE(s.feed("a\r\nb", take));
    EXPECT_TRUE(s.feed("c\n\nd\r", take));
    EXPECT_TRUE(s.feed("\n", take));
    EXPECT_EQ(got, (std::vector<std::string>{"a", "bc", "", "d"}));
    EXPECT_FALSE(s.rest());
    s.feed("tail", take);
    // The rest is handed out once and the splitter is empty afterwards, so an unfinished last line
    // cannot be counted twice.
    EXPECT_EQ(s.rest(), "tail");
    EXPECT_FALSE(s.rest());
    // Stops at the line that take refuses.
    course::LineSplitter stop;
    got.clear();
    // A false from the callback ends the feed at once and becomes its result; the "2" after the
    // refused line is never delivered.
    EXPECT_FALSE(stop.feed("1\nx\n2\n", [&](std::string_view l) {
        if (l == "x") return false;
        got.emplace_back(l);
        return true;
    }));
    EXPECT_EQ(got, std::vector<std::string>{"1"});
}

// ---------------------------------------------------------------------------
// Metadata
// ---------------------------------------------------------------------------

TEST(LessonMetadata, Numbers) {
    struct Case {
        double v;
        const char* text;
    };
    // Whole seconds keep their ".0", so the member is always written as a floating number.
    constexpr Case kCases[] = {
        {12.0, "12.0"}, {0.0, "0.0"}, {83.3, "83.3"}, {19.446, "19.446"}, {1e21, "1e+21"}};
    for (const Case& c : kCases) EXPECT_EQ(json::write(course::seconds_value(c.v)), c.text);
    // JSON cannot write an infinite number, so null takes its place.
    EXPECT_TRUE(course::seconds_value(std::numeric_limits<double>::infinity()).is_null());
}

// The facts of a lesson that has already run, the second of five. The tests create only some of
// its files in the folder, since the metadata looks there for what exists.
struct MetadataFixture : ::testing::Test {
    fs::path dir = temp_folder("meta");
    course::LessonFacts facts;
    void SetUp() override {
        facts.slug = "intro";
        facts.title = "Intro";
        facts.number = 2;
        facts.total = 5;
        facts.folder = dir;
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(MetadataFixture, Defaults) {
    // The height and the digest are left out on purpose and must come out as null, not as zero or
    // as absent members.
    facts.summary = J(R"({"frames":60,"seconds":2,"width":640,"fps":30})");
    facts.render_seconds = 83.25;
    // Only these two files exist, so every other entry of "files" is null. The five characters of
    // the thumbnail give a thumbnail_bytes of 5.
    testfiles::write_text(dir / "intro.mp4", "v");
    testfiles::write_text(dir / "intro.thumbnail.png", "12345");
    auto m = course::lesson_metadata(J("{}"), J(R"({"id":"intro"})"), facts);
    // Neither the course nor the lesson sets anything here except the id, so this text shows the
    // default of each member, and the order in which they are written.
    auto want = J(std::string(R"({"course":"","lesson":2,"of":5,"id":"intro","title":"Intro",)") +
                  R"("description":"","summary":"","tags":[],"language":"en",)" +
                  R"("category_id":"27","privacy":"private","made_for_kids":false,)" +
                  R"("duration_seconds":2.0,"files":{"video":"intro.mp4","subtitles_srt":null,)" +
                  R"("subtitles_vtt":null,"chapters":null,"narration_script":null,)" +
                  R"("thumbnail":"intro.thumbnail.png","contact_sheet":null,"script":null,)" +
                  R"("log":null},"thumbnail_bytes":5,"chapters":[],"chapters_youtube_ok":false,)" +
                  R"("chapter_problems":[],"narration":null,"audio":null,)" +
                  R"("video":{"width":640,"height":null,"fps":30,"frames":60,"digest":null},)" +
                  R"("render_seconds":83.3,"made_with":")" + data::display_name() + " 1.5.0\"}");
    EXPECT_EQ(json::write(m), json::write(want));
    // Built from the finished metadata, not from the files: "seconds" is its duration_seconds, and
    // the metadata path is relative to the course's output folder.
    auto s = course::lesson_summary(m, facts);
    EXPECT_EQ(
        json::write(s),
        R"({"id":"intro","title":"Intro","seconds":2.0,"metadata":"intro/intro.metadata.json",)"
        R"("chapters_youtube_ok":false,"spoken":null,"loudness_lufs":null,"digest":null,)"
        R"("render_seconds":83.3})");
    // The render time is rounded to one decimal. 83.25 has an exact binary form and goes up to
    // 83.3 above; 83.24 goes down to 83.2.
    facts.render_seconds = 83.24;
    EXPECT_EQ(json::write(course::lesson_metadata(J("{}"), J("{}"), facts).get("render_seconds")),
              "83.2");
}

TEST_F(MetadataFixture, CourseAndLessonMembers) {
    // The empty line at the end must not widen the gap before the footer in the description.
    testfiles::write_text(dir / "intro.chapters.txt", "0:00 Start\n0:10 More\n\n");
    facts.summary = J(R"({"seconds":12,"chapters":{"youtube_ok":true,"list":["a"],"problems":[]},)"
                      R"("narration":{"spoken":3},"audio":{"loudness_lufs":-16.1},"digest":"ab"})");
    // The footer has blanks around it and the category is a number, to show that the first is
    // trimmed and the second not taken over.
    const json::Value course = J(R"({"course":"ODEs","footer":"  Made here. ","tags":["c"],)"
                                 R"("language":"de","category_id":27})");
    auto m = course::lesson_metadata(
        course, J(R"({"description":" First steps. ","tags":"single"})"), facts);
    EXPECT_EQ(m.get("course").as_string(), "ODEs");
    // The lesson's text, the chapter list and the course's footer are joined by empty lines, the
    // first and the last without their outer blanks.
    EXPECT_EQ(m.get("description").as_string(),
              "First steps.\n\nChapters\n0:00 Start\n0:10 More\n\nMade here.");
    // The summary is the lesson's description exactly as written, blanks included.
    EXPECT_EQ(m.get("summary").as_string(), " First steps. ");
    EXPECT_EQ(m.get("tags"), json::Value::string("single"));  // copied, the course's unused
    EXPECT_EQ(m.get("language").as_string(), "de");
    EXPECT_EQ(m.get("category_id").as_string(), "27");  // not a string in the course
    EXPECT_EQ(m.get("chapters"), J(R"(["a"])"));
    EXPECT_EQ(m.get("files").get("chapters").as_string(), "intro.chapters.txt");
    auto s = course::lesson_summary(m, facts);
    EXPECT_EQ(json::write(s.get("spoken")), "3");
    EXPECT_EQ(json::write(s.get("loudness_lufs")), "-16.1");
    EXPECT_EQ(json::write(s.get("seconds")), "12.0");

    // Chapters not fit for YouTube: no list in the description, the problems kept.
    facts.summary = J(R"({"chapters":{"youtube_ok":false,"list":["a"],"problems":["short"]}})");
    // This lesson has no tags of its own, so those of the course are used.
    auto bad = course::lesson_metadata(course, J(R"({"description":"D"})"), facts);
    EXPECT_EQ(bad.get("description").as_string(), "D\n\nMade here.");
    EXPECT_EQ(bad.get("chapter_problems"), J(R"(["short"])"));
    EXPECT_EQ(bad.get("tags"), J(R"(["c"])"));
}

TEST_F(MetadataFixture, WriteFailure) {
    // The folder does not exist, and writing the metadata does not create it; the caller has to.
    facts.folder = dir / "gone";
    auto r = course::write_lesson_metadata(J("{}"), J("{}"), facts);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "could not write " + (dir / "gone" / "intro.metadata.json").string() +
                             ": No such file or directory");
}

// ---------------------------------------------------------------------------
// Whole lessons on the stand-in child
// ---------------------------------------------------------------------------

struct LessonRun : ::testing::Test {
    fs::path dir = temp_folder("run");
    course::LessonTools tools;
    // The skip comes before any child is started, because the fake child itself records with
    // ffmpeg.
    void SetUp() override {
        tools.program = VN_FAKE_LESSON;
        if (!record::find_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    }
    void TearDown() override { fs::remove_all(dir); }
    // Lesson two of five, with the course file's folder as dir and the output folder below it.
    course::LessonPlace place(const std::string& slug, bool headless = false) {
        return {slug, 2, 5, dir, dir / "out", headless};
    }
    // The slug is passed separately from the lesson text. Files and messages go by the slug, so a
    // lesson with the id "x" still runs as intro.
    vn::Result<json::Value, std::string> run(const std::string& lesson,
                                             const std::string& slug = "intro",
                                             bool headless = false) {
        return course::run_lesson_with(J(R"({"course":"C","footer":"F"})"), J(lesson),
                                       place(slug, headless), tools);
    }
    fs::path lesson_file(const std::string& slug, const std::string& suffix) {
        return dir / "out" / slug / (slug + suffix);
    }
};

TEST_F(LessonRun, Succeeds) {
    // The second step makes the child print a line that is no JSON, and the third makes it end
    // lines with CR LF. Neither may disturb the lesson.
    auto r = run(R"({"id":"Intro","title":"Phase lines","steps":["home","noise not json","crlf"]})",
                 "intro", true);
    ASSERT_TRUE(r.ok()) << r.error();
    const json::Value& s = r.value();
    EXPECT_EQ(s.get("id").as_string(), "intro");
    EXPECT_EQ(s.get("title").as_string(), "Phase lines");
    EXPECT_EQ(json::write(s.get("seconds")), "2.0");
    EXPECT_EQ(s.get("metadata").as_string(), "intro/intro.metadata.json");
    EXPECT_EQ(json::write(s.get("loudness_lufs")), "-16");  // as the child wrote it
    EXPECT_TRUE(s.get("render_seconds").is_number());

    // The child ran in a staging folder beside the lesson folder, which then
    // took its place; its output is in the log (CR LF as LF), with the
    // staging folder's paths written as the lesson folder's.
    const fs::path folder = dir / "out" / "intro";
    const std::string args = testfiles::read_text(folder / "args.txt");
    const std::string head = "--script\n" + (dir / "out").string() + "/intro.";
    ASSERT_EQ(args.rfind(head, 0), 0u) << args;
    // The 9 is the length of "--script" with its line feed; from there up to the script's file
    // name is the staging folder, whose full name is not known beforehand.
    const std::string staged = args.substr(9, args.find("/intro.script.json") - 9);
    EXPECT_TRUE(staged.ends_with(".part")) << staged;
    EXPECT_EQ(args,
              "--script\n" + staged + "/intro.script.json\n--out\n" + staged + "\n--headless\n");
    // The staging folder must be gone after success, or each run would leave one behind.
    EXPECT_FALSE(fs::exists(staged));
    std::string log = testfiles::read_text(lesson_file("intro", ".log.jsonl"));
    EXPECT_EQ(log.find('\r'), std::string::npos);
    EXPECT_NE(log.find("\nnot json\n"), std::string::npos);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6);  // start, 3 steps, noise, stop
    EXPECT_NE(log.find("\"file\":\"" + lesson_file("intro", ".mp4").string() + "\""),
              std::string::npos)
        << log;
    // No path of the staging folder may stay in the log, since that folder no longer exists when
    // somebody reads it.
    EXPECT_EQ(log.find(".part"), std::string::npos);

    auto meta = J(testfiles::read_text(lesson_file("intro", ".metadata.json")));
    for (const char* f : {"video", "subtitles_srt", "subtitles_vtt", "chapters", "narration_script",
                          "thumbnail", "contact_sheet", "script", "log"})
        EXPECT_TRUE(meta.get("files").get(f).is_string()) << f;
    // The lesson has no description, so the text begins with the empty lines that would have
    // followed it.
    EXPECT_EQ(meta.get("description").as_string(), "\n\nChapters\n0:00 Start\n0:01 Middle\n\nF");
    EXPECT_GT(meta.get("thumbnail_bytes").to_i64().value_or(0), 1000);
    auto thumb = png::read_rgba(lesson_file("intro", ".thumbnail.png"));
    ASSERT_TRUE(thumb.ok());
    // The grabbed frame is brought to a width of 1280, whatever the size of the recording.
    EXPECT_EQ(thumb.value().width, 1280u);
    auto sheet = png::read_rgba(lesson_file("intro", ".contact.png"));
    ASSERT_TRUE(sheet.ok());
    EXPECT_EQ(sheet.value().width, 2360u);
    // Single frames grabbed on the way to the thumbnail and the contact sheet are removed again
    // and do not end up among the lesson's files.
    EXPECT_FALSE(fs::exists(folder / "thumb-frame.png"));
    EXPECT_FALSE(fs::exists(folder / "sheet23.png"));
    const std::string script = testfiles::read_text(lesson_file("intro", ".script.json"));
    // The script is written indented and with a line feed at the end, so that a person can read it
    // and run it again.
    EXPECT_TRUE(script.ends_with("]\n}\n"));
    // The speech cache lies beside the lesson folders and not inside one. Lessons can share it,
    // and replacing a lesson folder leaves it alone.
    EXPECT_NE(script.find("\"cache\": \"" + (dir / "out" / "tts-cache").string() + "\""),
              std::string::npos);
}

// A short low-rate video: the thumbnail's and the sheet's grabs still find
// frames (at 5 fps the last frame starts 0.2 s before the end).
TEST_F(LessonRun, ShortVideoAtFiveFrames) {
    // The thumbnail is asked for at 100 s in a video of 0.6 s, so the time has to be brought back
    // into the video. At 5 fps there are three frames, at 0, 0.2 and 0.4 s; a grab too close to
    // the end would find none.
    auto r = run(R"({"id":"s","steps":["seconds 0.6","fps 5"],"thumbnail":{"at":100}})", "s");
    ASSERT_TRUE(r.ok()) << r.error();
}

struct FailCase {
    const char* name;
    const char* lesson;
    const char* message;  // "@" stands for the log file
};

TEST_F(LessonRun, Fails) {
    // Cases with a bad id fail before there is a slug or a log to name. The recording's start is
    // step 1, so the lesson's first step is reported as step 2, and of two failures the first one
    // is named. An exit status of 0 is not enough: without a recording summary the script did not
    // finish.
    const FailCase kCases[] = {
        {"no id", R"({"steps":[]})", "a lesson has no \"id\""},
        {"id not a string", R"({"id":3,"steps":[]})", "a lesson's \"id\" must be a string"},
        {"id null", R"({"id":null,"steps":[]})", "a lesson's \"id\" must be a string"},
        {"first failed step", R"({"id":"x","steps":["fail boom","fail later"]})",
         "lesson intro: step 2: fail boom (boom); the log is @"},
        {"no step number", R"({"id":"x","steps":["nostep"]})",
         "lesson intro: step null: nostep (no number); the log is @"},
        {"no recording summary", R"({"id":"x","steps":["norecord"]})",
         "lesson intro: the script did not finish (exit status: 0); the log is @"},
        {"exit code", R"({"id":"x","steps":["exit 4"]})",
         "lesson intro: the script did not finish (exit status: 4); the log is @"},
        {"signal", R"({"id":"x","steps":["signal"]})",
         "lesson intro: the script did not finish (signal: 15 (SIGTERM)); the log is @"},
        // The child may end by a broken pipe or on its own: the status varies.
        {"a line that is not UTF-8 ends the reading", R"({"id":"x","steps":["badutf8"]})",
         "lesson intro: the script did not finish ("},
    };
    for (const FailCase& c : kCases) {
        SCOPED_TRACE(c.name);
        auto r = run(c.lesson);
        ASSERT_FALSE(r.ok());
        std::string want = c.message;
        // The path of the log depends on the temporary folder, so it is put in only here.
        if (auto at = want.find('@'); at != std::string::npos)
            want.replace(at, 1, lesson_file("intro", ".log.jsonl").string());
        // A wanted message that ends in an open bracket is compared as a beginning only; the
        // others must match in full.
        EXPECT_TRUE(want.ends_with('(') ? r.error().starts_with(want) : r.error() == want)
            << r.error();
        // Metadata stands for a finished lesson, so a failed one must not leave any.
        EXPECT_FALSE(fs::exists(lesson_file("intro", ".metadata.json")));
    }
    // Both failed replies are in the log.
    (void)run(R"({"id":"x","steps":["fail boom","fail later"]})");
    // Reading goes on after the first failure, so the log also shows what came later.
    std::string log = testfiles::read_text(lesson_file("intro", ".log.jsonl"));
    EXPECT_NE(log.find("later"), std::string::npos);
    // A last line without a line feed still counts: the summary on it lets
    // the lesson past its outcome (to the pictures, here without ffmpeg).
    tools.find_ffmpeg = [] { return std::optional<std::string>(); };
    auto nolf = run(R"({"id":"x","steps":["nolf"]})");
    ASSERT_FALSE(nolf.ok());
    EXPECT_EQ(nolf.error(), "ffmpeg is needed for a course (thumbnails, contact sheets)");
}

// A lesson run again: the folder takes the new run's files in one step;
// lesson files the new run does not make go, the user's own files stay.
TEST_F(LessonRun, ARunReplacesTheLessonFolderWhole) {
    const fs::path folder = dir / "out" / "intro";
    fs::create_directories(folder);
    // Begins with the lesson's slug and so counts as a file of the lesson; notes.txt does not and
    // has to survive the exchange.
    testfiles::write_text(folder / "intro.narration.wav", "an earlier track");
    testfiles::write_text(folder / "notes.txt", "the user's own");
    auto r = run(R"({"id":"x","steps":[]})");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_FALSE(fs::exists(folder / "intro.narration.wav"));
    EXPECT_EQ(testfiles::read_text(folder / "notes.txt"), "the user's own");
    // Lists the output folder to show that neither a staging folder nor an old copy of the lesson
    // remains beside it.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "out"))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"intro"}));
}

// A child that writes nothing for too long is asked to end, then killed; the
// lesson fails and keeps its earlier files.
TEST_F(LessonRun, ASilentChildIsStopped) {
    // Short limits for the silence and for the time to end after being asked, so that the test
    // does not wait for the usual ones.
    tools.quiet = process::Limit(300);
    tools.ending = process::Limit(300);
    // Both steps must lead to the same message, whichever of the two ways of stopping the child
    // was needed.
    for (const char* step : {"hang", "stubborn"}) {
        SCOPED_TRACE(step);
        fs::create_directories(dir / "out" / "intro");
        // Written anew in each round, so that the second round also starts with an earlier video
        // to lose.
        testfiles::write_text(dir / "out" / "intro" / "intro.mp4", "the earlier video");
        auto r = run(std::string(R"({"id":"x","steps":[")") + step + "\"]}");
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(),
                  "lesson intro: the script gave no reply for 300 ms and was stopped; "
                  "the log is " +
                      lesson_file("intro", ".log.jsonl").string());
        // The failed run brings its log into the lesson folder but does not touch the video that
        // was there.
        EXPECT_EQ(testfiles::read_text(lesson_file("intro", ".mp4")), "the earlier video");
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir / "out"))
            names.insert(e.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"intro"}));
    }
}

TEST_F(LessonRun, OutsidePrograms) {
    tools.program = (dir / "no-program").string();
    auto r = run(R"({"id":"x","steps":[]})");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "could not run the lesson's script: No such file or directory");
    // The script is written before the child starts, and it is kept after the failure so that one
    // can look at it or run it by hand.
    EXPECT_TRUE(fs::exists(lesson_file("intro", ".script.json")));

    tools.program = VN_FAKE_LESSON;
    // Only the search by the lesson runner is replaced. The child finds ffmpeg by itself and still
    // records, so the video exists and just the pictures are missing.
    tools.find_ffmpeg = [] { return std::optional<std::string>(); };
    r = run(R"({"id":"x","steps":[]})");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "ffmpeg is needed for a course (thumbnails, contact sheets)");
    EXPECT_TRUE(fs::exists(lesson_file("intro", ".mp4")));
    EXPECT_FALSE(fs::exists(lesson_file("intro", ".thumbnail.png")));

    tools.find_ffmpeg = [] { return std::optional<std::string>(VN_FAKE_FFMPEG); };
    ::setenv("FAKE_FFMPEG_MUX_FAIL", "1", 1);
    // The variable reaches the program through the environment it inherits. It is unset straight
    // after the run and before the checks, because a failing ASSERT leaves the test and would pass
    // it on to later ones.
    r = run(R"({"id":"x","steps":[]})");
    ::unsetenv("FAKE_FFMPEG_MUX_FAIL");
    ASSERT_FALSE(r.ok());
    // The message carries the words ffmpeg printed, not just its exit status.
    EXPECT_EQ(r.error(), "ffmpeg failed: muxing went wrong");

    // The lesson folder cannot be made: a file stands in its way.
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    // An empty file with the lesson's name, so a folder cannot be made at that path.
    testfiles::write_text(dir / "out" / "intro", "");
    tools.find_ffmpeg = nullptr;
    r = run(R"({"id":"x","steps":[]})");
    ASSERT_FALSE(r.ok());
    // Only the beginning is fixed; the reason after the colon comes from the system.
    EXPECT_TRUE(r.error().starts_with("could not make " + (dir / "out" / "intro").string() + ": "))
        << r.error();
}

}  // namespace VN_FILE_ID
}  // namespace
