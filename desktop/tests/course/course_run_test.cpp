// The whole program on the test course: `velnor --course tests/course.json
// --out T --headless` with the real ffmpeg and a stand-in speech program
// writes every lesson's video (H.264 with AAC sound), side files, pictures and
// metadata and the course summary; `--only` runs one lesson; a lesson that
// fails makes the run fail with the lesson named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/json.h"
#include "platform/process.h"

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;

struct Ran {
    int code = -1;
    std::string out, err;
};

Ran run(const std::string& program, const std::vector<std::string>& args) {
    auto child = process::start(
        program, args, {process::Stream::Null, process::Stream::Pipe, process::Stream::Pipe});
    EXPECT_TRUE(child.ok());
    if (!child.ok()) return {};
    // A whole course under a busy machine takes minutes; the test's own
    // limit is 600 s.
    auto done = child.value().finish({}, process::Limit(590000));
    EXPECT_TRUE(done.ok());
    if (!done.ok()) return {};
    return {process::exit_code(done.value().status).value_or(-1), done.value().out,
            done.value().err};
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<json::Value> json_lines(const std::string& text) {
    std::vector<json::Value> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        auto v = json::parse(l);
        EXPECT_TRUE(v.ok()) << l;
        if (v.ok()) out.push_back(v.value());
    }
    return out;
}

struct CourseProgram : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("vn-course-program-" + std::to_string(::getpid()));
    void SetUp() override {
        if (run("ffprobe", {"-version"}).code != 0 || run("ffmpeg", {"-version"}).code != 0)
            GTEST_SKIP() << "ffmpeg and ffprobe are needed";
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A script that a script runner refuses at once: a build without the
        // runner says so instead, and the lessons cannot run there.
        std::ofstream(dir / "probe.json") << R"({"steps": 5})";
        Ran probe = run(VN_VELNOR, {"--script", (dir / "probe.json").string()});
        if (probe.err.find("no script runner") != std::string::npos)
            GTEST_SKIP() << "this build has no script runner for the lessons' child runs";
        // The speech program: a stand-in that answers to Piper's arguments.
        ::setenv("VELNOR_PIPER", VN_FAKE_TTS, 1);
        ::setenv("VELNOR_PIPER_VOICE", (dir / "probe.json").c_str(), 1);
        ::unsetenv("VELNOR_FFMPEG");
    }
    void TearDown() override { fs::remove_all(dir); }
};

std::string codecs(const fs::path& video) {
    return run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of",
                           "default=noprint_wrappers=1:nokey=1", video.string()})
        .out;
}

TEST_F(CourseProgram, TestCourse) {
    const fs::path out = dir / "out";
    Ran r = run(VN_VELNOR, {"--course", VN_SOURCE_DIR "/tests/course.json", "--out", out.string(),
                            "--headless"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    auto lines = json_lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (const char* slug : {"opening-a-capability", "characteristic-roots"}) {
        SCOPED_TRACE(slug);
        const fs::path folder = out / slug;
        const std::string stem = (folder / slug).string();
        EXPECT_EQ(codecs(stem + ".mp4"), "h264\naac\n");
        for (const char* suffix :
             {".srt", ".vtt", ".chapters.txt", ".narration.txt", ".metadata.json", ".thumbnail.png",
              ".contact.png", ".script.json", ".log.jsonl"})
            EXPECT_TRUE(fs::exists(stem + suffix)) << suffix;
        auto meta = json::parse(read_file(stem + ".metadata.json"));
        ASSERT_TRUE(meta.ok());
        EXPECT_EQ(meta.value().get("course").as_string(), "VELNOR test course");
        EXPECT_GT(meta.value().get("duration_seconds").to_f64().value_or(0), 1.0);
    }
    EXPECT_TRUE(fs::is_directory(out / "tts-cache"));
    auto summary = json::parse(read_file(out / "course.json"));
    ASSERT_TRUE(summary.ok());
    EXPECT_TRUE(summary.value().get("ok").as_bool());
    EXPECT_EQ(summary.value().get("lessons").items().size(), 2u);
}

TEST_F(CourseProgram, OnlyAndFailure) {
    Ran only =
        run(VN_VELNOR, {"--course", VN_SOURCE_DIR "/tests/course.json", "--out",
                        (dir / "only").string(), "--headless", "--only", "Characteristic roots"});
    ASSERT_EQ(only.code, 0) << only.out << only.err;
    auto lines = json_lines(only.out);
    ASSERT_EQ(lines.size(), 2u) << only.out;
    EXPECT_EQ(lines[0].get("lesson").as_string(), "characteristic-roots");
    EXPECT_FALSE(fs::exists(dir / "only" / "opening-a-capability"));

    std::ofstream(dir / "bad.json")
        << R"({"lessons": [{"id": "Broken lesson", "steps": ["open differential_equations/no_such_thing"]}]})";
    Ran bad = run(VN_VELNOR, {"--course", (dir / "bad.json").string(), "--out",
                              (dir / "bad").string(), "--headless"});
    EXPECT_EQ(bad.code, 1) << bad.out << bad.err;
    lines = json_lines(bad.out);
    ASSERT_EQ(lines.size(), 2u) << bad.out;
    EXPECT_EQ(lines[0].get("lesson").as_string(), "broken-lesson");
    EXPECT_FALSE(lines[0].get("ok").as_bool());
    EXPECT_TRUE(lines[0].get("error").as_string().starts_with("lesson broken-lesson: ")) << bad.out;
}

}  // namespace VN_FILE_ID
}  // namespace
