// The recorder: hashing and counting, output modes (off, folder, pipe with a
// failing encoder and with the real ffmpeg), frame composition and timed
// effects, on small synthetic window pictures.
//
// Sections:
//   Helpers
//   Hashing, counting and names
//   Folder mode and off mode
//   Pipe mode
//   Composition
//   Timed effects
#include "record/record.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "platform/png.h"
#include "record/video_name.h"
#include "small_disk.h"
#include "test_files.h"

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;
using record::Recorder;
using record::Rect;
using testfiles::EnvVar;

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

// A window picture filled with one colour (alpha left at 0, which the
// recorder must raise to 255).
record::Picture solid(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g,
                      std::uint8_t b) {
    record::Picture p{w, h, {}};
    p.rgba.resize(std::size_t{w} * h * 4);
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        p.rgba[i] = r;
        p.rgba[i + 1] = g;
        p.rgba[i + 2] = b;
        p.rgba[i + 3] = 0;
    }
    return p;
}

class Temp : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("velnor-record-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

Recorder off_recorder(std::uint32_t w, std::uint32_t h, std::uint32_t fps = 30) {
    record::StartSettings s;
    s.fps = fps;
    auto rec = record::start_recording(s, solid(w, h, 90, 90, 90));
    EXPECT_TRUE(rec.ok());
    return std::move(rec).value();
}

// The key of the next frame, its overlays computed as add_frame computes them.
std::string next_key(Recorder& rec) { return record::frame_key(rec, record::next_overlays(rec)); }

std::array<std::uint8_t, 4> pixel(const std::vector<std::uint8_t>& f, std::uint32_t w,
                                  std::uint32_t x, std::uint32_t y) {
    std::size_t i = (std::size_t{y} * w + x) * 4;
    return {f[i], f[i + 1], f[i + 2], f[i + 3]};
}

// ---------------------------------------------------------------------------
// Hashing, counting and names
// ---------------------------------------------------------------------------

TEST(RecordHash, WordsThenTailBytesAndDigest) {
    // Expected values computed independently (Python, 64-bit wrap-around).
    std::vector<std::uint8_t> bytes;
    for (std::uint8_t b = 1; b <= 11; ++b) bytes.push_back(b);
    EXPECT_EQ(record::frame_hash(bytes), 0xf79b13f4b7ac398aull);
    EXPECT_EQ(record::frame_hash({}), 0x9e3779b97f4a7c15ull);
    EXPECT_EQ(record::digest_step(0xcbf29ce484222325ull, 0xf79b13f4b7ac398aull),
              0x3578c7879a77575dull);
}

TEST(RecordHash, FramesForSeconds) {
    struct Case {
        double seconds;
        std::uint32_t fps;
        std::uint64_t frames;
    };
    constexpr Case kCases[] = {{1.2, 30, 36},  {0.01, 30, 0}, {-1, 30, 0}, {0.25, 30, 8},
                               {0.35, 30, 11}, {0.5, 30, 15}, {2, 25, 50}, {1.0 / 60, 30, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(record::frames_for(c.seconds, c.fps), c.frames);
    }
    EXPECT_EQ(record::frames_for(std::nan(""), 30), 0u);
}

TEST(RecordNames, SiblingsFoldersAndCommands) {
    EXPECT_EQ(record::sibling_path("out/tour.mp4", "srt"), fs::path("out/tour.srt"));
    EXPECT_EQ(record::sibling_path("/", "srt"), fs::path("/video.srt"));
    EXPECT_EQ(record::sibling_path("notes", "vtt"), fs::path("notes.vtt"));
    EXPECT_EQ(record::sibling_path("a/lesson.mp4", "chapters.txt"),
              fs::path("a/lesson.chapters.txt"));
    EXPECT_EQ(record::frames_folder("out/tour.mp4"), fs::path("out/tour_frames"));
    EXPECT_EQ(record::make_video_command(30, "out/tour.mp4"),
              "ffmpeg -f concat -safe 0 -i frames.txt -vf \"fps=30,pad=ceil(iw/2)*2:ceil(ih/2)*2\" "
              "-c:v libx264 -crf 18 -pix_fmt yuv420p -movflags +faststart 'tour.mp4'");
    // A name that ffmpeg could read as an option is given as a path.
    EXPECT_NE(record::make_video_command(30, "-y.mp4").find("'./-y.mp4'"), std::string::npos);
    EXPECT_EQ(record::part_path("out/tour.mp4"), fs::path("out/tour.part.mp4"));
    EXPECT_EQ(record::part_path("Clip.MKV"), fs::path("Clip.part.MKV"));
    EXPECT_EQ(json::write(record::file_reply("out/a.png")), "{\"file\":\"out/a.png\"}");
    EXPECT_EQ(record::write_error_text("x/y.srt", "No such file or directory"),
              "could not write x/y.srt: No such file or directory");
}

TEST(RecordNames, EncoderArgumentsExactly) {
    std::vector<std::string> want = {"-y",
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-f",
                                     "rawvideo",
                                     "-pix_fmt",
                                     "rgba",
                                     "-s",
                                     "1366x768",
                                     "-framerate",
                                     "30",
                                     "-i",
                                     "-",
                                     "-vf",
                                     "pad=ceil(iw/2)*2:ceil(ih/2)*2",
                                     "-c:v",
                                     "libx264",
                                     "-preset",
                                     "medium",
                                     "-crf",
                                     "18",
                                     "-pix_fmt",
                                     "yuv420p",
                                     "-movflags",
                                     "+faststart",
                                     "-map_metadata",
                                     "-1",
                                     "-fflags",
                                     "+bitexact",
                                     "-flags:v",
                                     "+bitexact",
                                     "out/tour.mp4"};
    EXPECT_EQ(want.size(), 33u);
    EXPECT_EQ(record::encoder_arguments(1366, 768, 30, "out/tour.mp4"), want);
    // Safety: a video path beginning with "-" reaches ffmpeg as "./-...".
    EXPECT_EQ(record::encoder_arguments(8, 8, 30, "-vf.mp4").back(), "./-vf.mp4");
}

TEST(RecordNames, FindFfmpeg) {
    // The probe runs "ffmpeg -version"; a loaded test machine gets a long limit.
    const process::Limit probe{120000};
    {
        EnvVar env("VELNOR_FFMPEG", "/bin/false");  // exists: used without running it
        EXPECT_EQ(record::find_ffmpeg(probe), std::optional<std::string>("/bin/false"));
    }
    {
        EnvVar env("VELNOR_FFMPEG", "/nonexistent/ffmpeg");
        EnvVar path("PATH", "/nonexistent");
        EXPECT_EQ(record::find_ffmpeg(probe), std::nullopt);
    }
    {
        EnvVar env("VELNOR_FFMPEG", "/nonexistent/ffmpeg");
        EXPECT_EQ(record::find_ffmpeg(probe), std::optional<std::string>("ffmpeg"));  // from PATH
    }
}

// ---------------------------------------------------------------------------
// Folder mode and off mode
// ---------------------------------------------------------------------------

using RecordFolder = Temp;

TEST_F(RecordFolder, RepeatsExtendTheLastFile) {
    record::StartSettings s;
    s.video = (dir_ / "out/tour.mp4").string();
    s.frames = true;  // folder mode even though ffmpeg is present
    auto started = record::start_recording(s, solid(6, 4, 10, 20, 30));
    ASSERT_TRUE(started.ok()) << started.error();
    Recorder rec = std::move(started).value();
    EXPECT_EQ(rec.output.mode, record::Mode::Folder);
    EXPECT_EQ(rec.output.encoder.pid(), -1);  // no encoder started

    record::Picture a = solid(6, 4, 10, 20, 30), b = solid(6, 4, 200, 0, 0);
    for (auto& p : {&a, &b})
        for (std::size_t i = 3; i < p->rgba.size(); i += 4) p->rgba[i] = 255;
    for (const std::string key : {"a1", "a2", "a3"})
        ASSERT_TRUE(record::write_frame(rec, a.rgba, key).ok());
    ASSERT_TRUE(record::write_frame(rec, b.rgba, "b").ok());
    auto reply = record::stop_recording(std::move(rec));
    ASSERT_TRUE(reply.ok()) << reply.error();
    const json::Value& r = reply.value().reply;

    fs::path folder = dir_ / "out/tour_frames";
    EXPECT_EQ(testfiles::read_text(folder / "frames.txt"),
              "ffconcat version 1.0\nfile 'f000001.png'\nduration 0.100000\n"
              "file 'f000002.png'\nduration 0.033333\nfile 'f000002.png'\n");
    EXPECT_FALSE(fs::exists(folder / "f000003.png"));
    auto png_a = png::read_rgba(folder / "f000001.png");
    auto png_b = png::read_rgba(folder / "f000002.png");
    ASSERT_TRUE(png_a.ok() && png_b.ok());
    EXPECT_EQ(png_a.value().rgba, a.rgba);
    EXPECT_EQ(png_b.value().rgba, b.rgba);
    EXPECT_EQ(r.get("frames").to_i64(), 4);
    EXPECT_EQ(r.get("distinct_frames").to_i64(), 2);
    EXPECT_EQ(r.get("frames_written").to_i64(), 2);
    EXPECT_EQ(r.get("frames_folder").as_string(), folder.string());
    EXPECT_EQ(r.get("note").as_string(),
              "ffmpeg was not found: the frames and frames.txt are written; run make_video in "
              "that folder");
    EXPECT_EQ(r.find("file"), nullptr);
    const std::string make = r.get("make_video").as_string();
    EXPECT_EQ(make.substr(make.size() - 10), "'tour.mp4'");
}

TEST_F(RecordFolder, StopRightAfterStart) {
    record::StartSettings s;
    s.video = (dir_ / "v.mp4").string();
    s.frames = true;
    auto rec = record::start_recording(s, solid(4, 4, 1, 2, 3));
    ASSERT_TRUE(rec.ok());
    // Mend: no frame, no video; an empty frames folder would replace the
    // frames of an earlier recording.
    auto failed = record::stop_recording(std::move(rec).value());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(),
              "no frame was recorded, so nothing was written to " + (dir_ / "v.mp4").string());
    EXPECT_FALSE(fs::exists(dir_ / "v_frames"));
    // Without output the stop replies with no frame.
    auto reply = record::stop_recording(off_recorder(4, 4));
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply.value().reply.get("frames").to_i64(), 0);
    EXPECT_EQ(reply.value().reply.get("seconds").to_f64(), 0.0);
    EXPECT_EQ(reply.value().reply.get("distinct_frames").to_i64(), 0);
    EXPECT_EQ(reply.value().reply.get("digest").as_string(), "cbf29ce484222325");
}

TEST_F(RecordFolder, FailedPngWriteCountsNothing) {
    // Mend: a PNG that could not be written neither advances the file counter
    // nor becomes the last file the stop repeats.
    record::StartSettings s;
    s.video = (dir_ / "v.mp4").string();
    s.frames = true;
    auto started = record::start_recording(s, solid(4, 4, 1, 2, 3));
    ASSERT_TRUE(started.ok());
    Recorder rec = std::move(started).value();
    // A folder where the file would go (in the staging folder that becomes
    // v_frames at the stop).
    fs::path blocker = rec.output.folder / "f000002.png";
    fs::create_directories(blocker);
    record::Picture a = solid(4, 4, 9, 9, 9), b = solid(4, 4, 99, 9, 9);
    ASSERT_TRUE(record::write_frame(rec, a.rgba, "a").ok());
    auto failed = record::write_frame(rec, b.rgba, "b");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().rfind("could not write f000002.png: ", 0), 0u) << failed.error();
    EXPECT_EQ(rec.frames, 1u);
    EXPECT_EQ(rec.frame_files, 1u);
    fs::remove(blocker);
    ASSERT_TRUE(record::write_frame(rec, b.rgba, "b").ok());
    auto reply = record::stop_recording(std::move(rec));
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(testfiles::read_text(dir_ / "v_frames/frames.txt"),
              "ffconcat version 1.0\nfile 'f000001.png'\nduration 0.033333\n"
              "file 'f000002.png'\nduration 0.033333\nfile 'f000002.png'\n");
    EXPECT_EQ(reply.value().reply.get("frames").to_i64(), 2);
    EXPECT_EQ(reply.value().reply.get("frames_written").to_i64(), 2);
    // The digest counts the failed frame too.
    EXPECT_NE(reply.value().reply.get("digest").as_string(), "cbf29ce484222325");
}

TEST_F(RecordFolder, FolderThatCannotBeMade) {
    std::ofstream(dir_ / "plain") << "x";
    record::StartSettings s;
    s.video = (dir_ / "plain/v.mp4").string();
    s.frames = true;
    auto rec = record::start_recording(s, solid(4, 4, 1, 2, 3));
    ASSERT_FALSE(rec.ok());
    EXPECT_EQ(rec.error(),
              "could not make " + (dir_ / "plain/v_frames").string() + ": Not a directory");
}

TEST(RecordOff, CountsWithoutWriting) {
    Recorder rec = off_recorder(8, 6);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(record::add_frame(rec).ok());
    auto reply = record::stop_recording(std::move(rec));
    ASSERT_TRUE(reply.ok());
    const auto& members = reply.value().reply.members();
    ASSERT_EQ(members.size(), 7u);
    const char* names[] = {"frames",          "fps",   "seconds", "width", "height",
                           "distinct_frames", "digest"};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(members[i].key, names[i]);
    EXPECT_EQ(json::write(reply.value().reply.get("seconds")), "3.333");
    EXPECT_EQ(reply.value().reply.get("distinct_frames").to_i64(), 1);
}

TEST(RecordOff, StopCatchesUpWithNarrationAndCaption) {
    Recorder rec = off_recorder(8, 6);
    rec.narration.end_frame = 45;
    auto reply = record::stop_recording(std::move(rec));
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.value().reply.get("frames").to_i64(), 45);
}

// ---------------------------------------------------------------------------
// Pipe mode
// ---------------------------------------------------------------------------

using RecordPipe = Temp;

// Waits until the child `pid` has ended, leaving it to be reaped by whoever
// waits for it; false when it cannot be waited for.
bool has_ended(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) == 0;
}

TEST_F(RecordPipe, EncoderThatFailsIsReported) {
    // /bin/false reads nothing and exits with 1: frames cannot be written, the
    // process survives the broken pipe, and the stop reports the failure
    // without writing side files.
    record::StartSettings s;
    s.video = (dir_ / "out/tour.mp4").string();
    auto started = record::start_recording_with(s, solid(64, 48, 1, 2, 3), "/bin/false");
    ASSERT_TRUE(started.ok()) << started.error();
    Recorder rec = std::move(started).value();
    EXPECT_EQ(rec.output.mode, record::Mode::Pipe);
    EXPECT_TRUE(fs::is_directory(dir_ / "out"));
    record::push_chapter(rec, "Intro");
    // Once the encoder has ended, whatever it left in the pipe is refused.
    ASSERT_TRUE(has_ended(rec.output.encoder.pid()));
    bool refused = false;
    for (int i = 0; i < 40 && !refused; ++i) {
        auto w = record::add_frame(rec);
        if (!w.ok()) {
            refused = true;
            EXPECT_EQ(w.error().rfind("ffmpeg stopped taking frames: ", 0), 0u) << w.error();
        }
    }
    EXPECT_TRUE(refused);
    auto reply = record::stop_recording(std::move(rec));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(),
              "ffmpeg could not write " + (dir_ / "out/tour.mp4").string() + " (exit status: 1)");
    EXPECT_FALSE(fs::exists(dir_ / "out/tour.chapters.txt"));
}

TEST_F(RecordPipe, LostFramesFailTheStopEvenOnExitZero) {
    // Mend: an encoder that exits with 0 after refusing frames made a partial
    // file; the stop reports that rather than a video.
    record::StartSettings s;
    s.video = (dir_ / "v.mp4").string();
    auto started = record::start_recording_with(s, solid(64, 48, 1, 2, 3), "/bin/true");
    ASSERT_TRUE(started.ok());
    Recorder rec = std::move(started).value();
    ASSERT_TRUE(has_ended(rec.output.encoder.pid()));
    int failed = 0;
    for (int i = 0; i < 40; ++i) failed += record::add_frame(rec).ok() ? 0 : 1;
    ASSERT_GT(failed, 0);
    auto reply = record::stop_recording(std::move(rec));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "ffmpeg could not write " + (dir_ / "v.mp4").string() + " (" +
                                 std::to_string(failed) + " frames were not taken)");
}

TEST_F(RecordPipe, MissingProgram) {
    record::StartSettings s;
    s.video = (dir_ / "v.mp4").string();
    auto rec = record::start_recording_with(s, solid(4, 4, 1, 2, 3), "/nonexistent/ffmpeg");
    ASSERT_FALSE(rec.ok());
    EXPECT_EQ(rec.error(), "could not start ffmpeg: No such file or directory");
}

// Reads one stream value with ffprobe.
std::string probe(const fs::path& video, const std::string& entry) {
    auto child =
        process::start("ffprobe",
                       {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                        entry, "-of", "default=nw=1:nk=1", video.string()},
                       {process::Stream::Null, process::Stream::Pipe, process::Stream::Pipe});
    if (!child) return "no ffprobe";
    auto done = child.value().finish({}, process::Limit(120000));
    if (!done) return "no ffprobe";
    std::string out = done.value().out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST_F(RecordPipe, RealFfmpegMakesH264) {
    if (!record::find_ffmpeg()) GTEST_SKIP() << "no ffmpeg";
    // An odd window width: the encoder pads it to the next even width.
    record::Picture window = solid(161, 90, 240, 240, 235);
    for (std::uint32_t y = 20; y < 50; ++y)
        for (std::uint32_t x = 30; x < 90; ++x) {
            std::size_t i = (std::size_t{y} * 161 + x) * 4;
            window.rgba[i] = 30;
            window.rgba[i + 1] = 90;
            window.rgba[i + 2] = 200;
        }
    record::StartSettings s;
    s.video = (dir_ / "clip.mp4").string();
    s.fps = 25;
    auto started = record::start_recording(s, window);
    ASSERT_TRUE(started.ok()) << started.error();
    Recorder rec = std::move(started).value();
    ASSERT_EQ(rec.output.mode, record::Mode::Pipe);
    {
        auto h = record::hold(rec, 0.4f);
        ASSERT_TRUE(h.ok()) << h.error();
    }
    ASSERT_TRUE(
        record::highlight_region(rec, {30 / 161.0f, 20 / 90.0f, 60 / 161.0f, 30 / 90.0f}, 0.4f)
            .ok());
    ASSERT_TRUE(record::zoom_to_region(rec, Rect{0.2f, 0.2f, 0.3f, 0.3f}, 0.4f).ok());
    record::mark_chapter(rec, "Zoomed").value();
    ASSERT_TRUE(record::zoom_to_region(rec, std::nullopt, 0.2f).ok());
    ASSERT_TRUE(record::title_card(rec, "Cooling", "A title card", 0.6f, std::string("Card")).ok());
    ASSERT_TRUE(record::caption_box(rec, "A caption over the window", 0.8f).ok());
    ASSERT_TRUE(record::hold(rec, 0.2f).ok());
    auto reply = record::stop_recording(std::move(rec));  // catches up with the caption
    ASSERT_TRUE(reply.ok()) << reply.error();
    // 10 + 10 + 10 + 5 + 15 (card) + 20 (caption) frames: 70 at 25 fps, 2.8 s.
    EXPECT_EQ(reply.value().reply.get("frames").to_i64(), 70);
    EXPECT_EQ(json::write(reply.value().reply.get("seconds")), "2.8");
    EXPECT_EQ(testfiles::read_text(dir_ / "clip.srt"),
              "1\n00:00:02,000 --> 00:00:02,800\nA caption over the window\n\n");
    EXPECT_EQ(reply.value().reply.get("file").as_string(), (dir_ / "clip.mp4").string());
    EXPECT_TRUE(fs::exists(dir_ / "clip.chapters.txt"));
    const fs::path video = dir_ / "clip.mp4";
    EXPECT_EQ(probe(video, "stream=codec_name"), "h264");
    EXPECT_EQ(probe(video, "stream=r_frame_rate"), "25/1");
    EXPECT_EQ(probe(video, "stream=width"), "162");
    EXPECT_EQ(probe(video, "stream=height"), "90");
    EXPECT_EQ(probe(video, "stream=nb_read_frames"), "70");
    EXPECT_EQ(probe(video, "stream=duration"), "2.800000");
}

TEST(RecordNames, VideoNames) {
    struct Case {
        const char* name;
        bool ok;
    };
    constexpr Case kCases[] = {
        {"tour.mp4", true},  {"out/Tour.MKV", true}, {"a b.mov", true}, {"", true},
        {"clip", false},     {".", false},           {"..", false},     {"out/", false},
        {"shot.png", false}, {"x.webm", false},      {".mp4", false},   {"a.mp4/", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto r = video_name::check(c.name);
        EXPECT_EQ(r.ok(), c.ok);
        if (!r.ok()) {
            EXPECT_EQ(r.error(), "\"" + std::string(c.name) +
                                     "\": name the video NAME.mp4, NAME.mkv or NAME.mov (a "
                                     "recording is H.264 video)");
        }
    }
}

// Runs a command line as a user who pastes it into a shell would, with the
// program at its head replaced by printf, in dir: the words the shell made.
std::vector<std::string> shell_words(const std::string& line, const fs::path& dir) {
    const std::string head = "ffmpeg ";
    EXPECT_EQ(line.rfind(head, 0), 0u) << line;
    const std::string script = "cd " + record::shell_quote(dir.string()) + " && printf '%s\\n' " +
                               line.substr(head.size());
    auto child =
        process::start("sh", {"-c", script},
                       {process::Stream::Null, process::Stream::Pipe, process::Stream::Pipe});
    EXPECT_TRUE(child.ok());
    if (!child.ok()) return {};
    auto done = child.value().finish({}, process::Limit(60000));
    EXPECT_TRUE(done.ok() && process::succeeded(done.value().status));
    std::vector<std::string> words;
    std::istringstream lines(done.ok() ? done.value().out : std::string());
    for (std::string w; std::getline(lines, w);) words.push_back(w);
    return words;
}

using RecordQuoting = Temp;

TEST_F(RecordQuoting, CommandLinesQuoteNamesForTheShell) {
    struct Case {
        const char* text;
        const char* quoted;
    };
    constexpr Case kCases[] = {
        {"a b", "'a b'"}, {"it's", "'it'\\''s'"}, {"", "''"}, {"$(x)", "'$(x)'"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(record::shell_quote(c.text), c.quoted);
    }
    // Names that a shell would run or split: the pasted line gives each back
    // as one word, and runs nothing.
    for (const std::string name : {"a$(touch PWNED).mp4", "say \"hi\".mp4", "it's `id`.mp4"}) {
        SCOPED_TRACE(name);
        auto words = shell_words(record::make_video_command(30, name), dir_);
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words.back(), name);
    }
    EXPECT_FALSE(fs::exists(dir_ / "PWNED"));
}

// ---------------------------------------------------------------------------
// Nothing in place before a good stop
// ---------------------------------------------------------------------------

class RecordInPlace : public Temp {
  protected:
    EnvVar mode_{"FAKE_FFMPEG_ENCODER", std::nullopt};
    EnvVar mux_{"FAKE_FFMPEG_MUX", std::nullopt};
    EnvVar ffmpeg_{"VELNOR_FFMPEG", std::string(VN_FAKE_FFMPEG)};
    fs::path video_;  // dir_ / "v.mp4", once SetUp has made dir_

    void SetUp() override {
        Temp::SetUp();
        video_ = dir_ / "v.mp4";
    }

    record::StartSettings settings(std::uint32_t fps = 30) const {
        record::StartSettings s;
        s.video = video_.string();
        s.fps = fps;
        s.limits.probe = process::Limit(5000);
        s.limits.stalled = process::Limit(300);
        s.limits.finish = process::Limit(1000);
        s.limits.mux = process::Limit(1000);
        return s;
    }
    // A recording on the fake encoder with frames of w x h.
    Recorder start(std::uint32_t w, std::uint32_t h, std::uint32_t fps = 30) {
        auto r = record::start_recording_with(settings(fps), solid(w, h, 5, 6, 7), VN_FAKE_FFMPEG);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
        return std::move(r).value();
    }
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.insert(e.path().filename().string());
        return out;
    }
    void earlier_recording() {
        testfiles::write_text(video_, "the earlier video");
        testfiles::write_text(dir_ / "v.srt", "the earlier subtitles");
        testfiles::write_text(dir_ / "v.chapters.txt", "0:00 The earlier chapter\n");
    }
};

bool process_runs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

TEST_F(RecordInPlace, AGoodStopPutsTheVideoAndItsFilesInPlace) {
    earlier_recording();
    Recorder rec = start(8, 6);
    ASSERT_EQ(rec.output.mode, record::Mode::Pipe);
    ASSERT_TRUE(record::caption_box(rec, "Hello there", 0.2f).ok());
    ASSERT_TRUE(record::hold(rec, 0.3f).ok());
    // While it records, the earlier video stands whole; the encoder writes
    // beside it.
    EXPECT_EQ(testfiles::read_text(video_), "the earlier video");
    EXPECT_TRUE(fs::exists(rec.output.part.temp()));
    EXPECT_EQ(rec.output.part.temp().parent_path(), dir_);
    const std::uint64_t frames = rec.frames;
    auto reply = record::stop_recording(std::move(rec));
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply.value().reply.get("file").as_string(), video_.string());
    // The fake encoder keeps the raw frames it read after its first line.
    EXPECT_EQ(testfiles::read_text(video_).size(), 18 + frames * 8 * 6 * 4);
    EXPECT_NE(testfiles::read_text(dir_ / "v.srt").find("Hello there"), std::string::npos);
    // The earlier chapter list does not belong to the new video.
    EXPECT_EQ(names(), (std::set<std::string>{"v.mp4", "v.srt", "v.vtt"}));
}

TEST_F(RecordInPlace, AFailedStopKeepsTheEarlierVideo) {
    struct Case {
        const char* name;
        const char* encoder;  // the fake encoder's mode
        const char* mux;      // the fake mux's mode
        long long stalled;    // ms a frame may wait (short only where it must run out)
        std::uint32_t width;  // 200 x 120 frames are more than a pipe holds
        const char* frame_error;
        std::string stop_error;
    };
    const std::string path = video_.string();
    const Case kCases[] = {
        // The encoder's own words say why it stopped taking frames.
        {"the encoder fails", "fail", "", 60000, 200,
         "ffmpeg stopped taking frames: Broken pipe (fake-ffmpeg: the encoder gave up)",
         "ffmpeg could not write " + path + " (exit status: 1): fake-ffmpeg: the encoder gave up"},
        {"the encoder's disk is full", "enospc", "", 60000, 200,
         "ffmpeg stopped taking frames: Broken pipe ([vost#0:0/libx264 @ 0x5581e2c0] Error "
         "submitting a packet to the muxer: No space left on device)",
         "ffmpeg could not write " + path +
             " (exit status: 1): [vost#0:0/libx264 @ 0x5581e2c0] Error submitting a packet to the "
             "muxer: No space left on device"},
        {"the encoder takes no frames", "hang", "", 300, 200,
         "ffmpeg stopped taking frames: it took nothing for 300 ms",
         "ffmpeg did not finish within 1 s and was stopped"},
        // 5 frames at 10 a second: the limit is 1 s and the video's 0.5 s.
        {"the encoder never ends", "hang-at-end", "", 60000, 8, "",
         "ffmpeg did not finish within 1.5 s and was stopped"},
        {"the mux never ends", "", "hang", 60000, 8, "",
         "ffmpeg did not finish within 2 s and was stopped"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        earlier_recording();
        EnvVar encoder("FAKE_FFMPEG_ENCODER", std::string(c.encoder));
        EnvVar mux("FAKE_FFMPEG_MUX", std::string(c.mux));
        Recorder rec = start(c.width, 120, 10);
        rec.limits.stalled = process::Limit(c.stalled);
        // Only the limit a case is about may run out: an encoder slowed by a
        // busy machine must not end the mux's case before the mux does.
        if (*c.mux != '\0') rec.limits.finish = process::Limit(60000);
        const pid_t encoder_pid = rec.output.encoder.pid();
        // A spoken clip makes the stop mux (0.5 s of video: a 1 s track limit
        // and twice its length).
        rec.narration.clips.push_back({0, std::vector<std::int16_t>(2205, 1000), 22050});
        std::string frame_error;
        for (int i = 0; i < 5; ++i) {
            auto w = record::add_frame(rec);
            if (!w.ok() && frame_error.empty()) frame_error = w.error();
        }
        EXPECT_EQ(frame_error, c.frame_error);
        auto reply = record::stop_recording(std::move(rec));
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(), c.stop_error);
        EXPECT_FALSE(process_runs(encoder_pid));
        EXPECT_EQ(testfiles::read_text(video_), "the earlier video");
        EXPECT_EQ(testfiles::read_text(dir_ / "v.srt"), "the earlier subtitles");
        EXPECT_EQ(names(), (std::set<std::string>{"v.mp4", "v.srt", "v.chapters.txt"}));
    }
}

// Mend: two recordings of one name no longer ruin each other. Each writes
// under a name of its own, and one at a time holds the name: a second is
// refused with a clear message (as another run would be: flock locks belong
// to open files) until the first has stopped. A recording removes what
// killed recordings of its name left, and nothing else.
TEST_F(RecordInPlace, OneRecordingOfANameAtATime) {
    earlier_recording();
    // Left by killed runs: the encoder's files (of the fixed name earlier
    // versions used, and of a tag), its narration track and mux copy, side
    // files and frames staged, the partial recording staged.
    const std::vector<std::string> left = {"v.part.mp4",
                                           "v.part-ab12cd.mp4",
                                           "v.part-ab12cd.narration.wav",
                                           "v.part.mux.mp4",
                                           "v.srt.ab12cd.part",
                                           "v.partial.mp4.zz00yy.part",
                                           "v.partial.srt.q1w2e3.part",
                                           "v.chapters.txt.ab12cd.part"};
    for (const std::string& name : left) testfiles::write_text(dir_ / name, "left behind");
    fs::create_directory(dir_ / "v_frames.ab12cd.part");
    testfiles::write_text(dir_ / "v_frames.ab12cd.part" / "f000001.png", "a frame");
    // Not of this recording: other names, and one of a tag of another form.
    const std::vector<std::string> kept = {"v.part-notes.txt", "w.part.mp4", "v.srt.AB12CD.part",
                                           "v.part-ab12cd.mp4.txt"};
    for (const std::string& name : kept) testfiles::write_text(dir_ / name, "mine");

    Recorder first = start(8, 6);
    std::set<std::string> want = {"v.mp4", "v.srt", "v.chapters.txt", ".v.lock",
                                  first.output.part.temp().filename().string()};
    want.insert(kept.begin(), kept.end());
    EXPECT_EQ(names(), want);
    EXPECT_TRUE(first.output.part.temp().filename().string().starts_with("v.part-"));

    auto second = record::start_recording_with(settings(), solid(8, 6, 5, 6, 7), VN_FAKE_FFMPEG);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error(), "another run is writing " + video_.string());
    record::StartSettings frames = settings();
    frames.frames = true;
    auto third = record::start_recording_with(frames, solid(8, 6, 5, 6, 7), std::nullopt);
    ASSERT_FALSE(third.ok());
    EXPECT_EQ(third.error(), "another run is writing " + video_.string());

    ASSERT_TRUE(record::hold(first, 0.1f).ok());
    ASSERT_TRUE(record::stop_recording(std::move(first)).ok());
    EXPECT_FALSE(fs::exists(dir_ / ".v.lock"));
    auto again = record::start_recording_with(settings(), solid(8, 6, 5, 6, 7), VN_FAKE_FFMPEG);
    EXPECT_TRUE(again.ok()) << (again.ok() ? "" : again.error());
}

TEST_F(RecordInPlace, AnAbandonedRecordingLeavesNothing) {
    earlier_recording();
    pid_t encoder_pid = -1;
    {
        Recorder rec = start(8, 6);
        encoder_pid = rec.output.encoder.pid();
        ASSERT_TRUE(record::hold(rec, 0.2f).ok());
    }
    EXPECT_FALSE(process_runs(encoder_pid));
    EXPECT_EQ(testfiles::read_text(video_), "the earlier video");
    {
        // Folder mode: the staging folder goes.
        record::StartSettings s = settings();
        s.frames = true;
        auto rec = record::start_recording(s, solid(4, 4, 1, 2, 3));
        ASSERT_TRUE(rec.ok());
        ASSERT_TRUE(record::hold(rec.value(), 0.2f).ok());
    }
    EXPECT_EQ(names(), (std::set<std::string>{"v.mp4", "v.srt", "v.chapters.txt"}));
}

TEST_F(RecordInPlace, AFolderIsNoVideo) {
    fs::create_directory(video_);
    auto rec = record::start_recording_with(settings(), solid(4, 4, 1, 2, 3), VN_FAKE_FFMPEG);
    ASSERT_FALSE(rec.ok());
    EXPECT_EQ(rec.error(), "could not record " + video_.string() + ": it is a folder");
    record::StartSettings named = settings();
    named.video = (dir_ / "shot.png").string();
    rec = record::start_recording_with(named, solid(4, 4, 1, 2, 3), VN_FAKE_FFMPEG);
    ASSERT_FALSE(rec.ok());
    EXPECT_EQ(rec.error().rfind("\"" + named.video + "\": name the video", 0), 0u);
}

TEST_F(RecordInPlace, AnFfmpegThatNeverAnswersIsStopped) {
    // "ffmpeg" on the search path is the fake, whose -version never ends.
    EnvVar no_choice("VELNOR_FFMPEG", std::nullopt);
    fs::create_directory(dir_ / "bin");
    fs::create_symlink(VN_FAKE_FFMPEG, dir_ / "bin" / "ffmpeg");
    EnvVar path("PATH", (dir_ / "bin").string() + ":" + std::getenv("PATH"));
    EnvVar version("FAKE_FFMPEG_VERSION", std::string("hang"));
    record::StartSettings s = settings();
    s.limits.probe = process::Limit(300);
    auto rec = record::start_recording(s, solid(4, 4, 1, 2, 3));
    ASSERT_FALSE(rec.ok());
    EXPECT_EQ(rec.error(), "ffmpeg -version did not finish within 300 ms and was stopped");
    EXPECT_EQ(record::find_ffmpeg(process::Limit(300)), std::nullopt);
}

TEST_F(RecordInPlace, TheMuxCommandOfFolderModeIsQuotedForTheShell) {
    record::StartSettings s = settings();
    s.video = (dir_ / "a$(touch PWNED) 'b'.mp4").string();
    s.frames = true;
    auto started = record::start_recording(s, solid(4, 4, 1, 2, 3));
    ASSERT_TRUE(started.ok()) << started.error();
    Recorder rec = std::move(started).value();
    rec.narration.clips.push_back({0, std::vector<std::int16_t>(100, 1000), 22050});
    ASSERT_TRUE(record::hold(rec, 0.2f).ok());
    auto reply = record::stop_recording(std::move(rec));
    ASSERT_TRUE(reply.ok()) << reply.error();
    const json::Value& audio = reply.value().reply.get("audio");
    auto words = shell_words(audio.get("mux_command").as_string(), dir_);
    ASSERT_GE(words.size(), 4u);
    EXPECT_EQ(words[1], s.video);
    EXPECT_EQ(words[3], audio.get("track").as_string());
    EXPECT_TRUE(fs::exists(audio.get("track").as_string()));
    EXPECT_FALSE(fs::exists(dir_ / "PWNED"));
}

// A full disk: the earlier video stays, nothing is left beside it, and the
// errors name the system's cause (the encoder's own words, or the disk's).
TEST_F(RecordInPlace, AFullDiskKeepsTheEarlierVideo) {
    EnvVar real("VELNOR_FFMPEG", std::nullopt);
    if (!record::find_ffmpeg()) GTEST_SKIP() << "no ffmpeg";
    const fs::path disk = dir_ / "disk";
    fs::create_directory(disk);
    auto [verdict, how] = small_disk::run(disk, [&](const std::string& made) -> std::string {
        const fs::path video = disk / "v.mp4";
        std::ofstream(video) << "the earlier video";
        record::StartSettings s;
        s.video = video.string();
        auto started = record::start_recording(s, solid(320, 240, 0, 0, 0));
        if (!started.ok()) return "start: " + started.error();
        Recorder rec = std::move(started).value();
        // Noise does not compress: the disk fills within some frames.
        std::mt19937 noise(47);
        record::Picture pic = solid(320, 240, 0, 0, 0);
        std::string frame_error;
        for (int i = 0; i < 150; ++i) {
            for (auto& b : pic.rgba) b = static_cast<std::uint8_t>(noise());
            record::set_window_picture(rec, pic);
            if (auto w = record::add_frame(rec); !w.ok()) {
                frame_error = w.error();
                break;
            }
        }
        auto stopped = record::stop_recording(std::move(rec));
        if (stopped.ok()) return "the stop succeeded on a full disk";
        if (testfiles::read_text(video) != "the earlier video")
            return "the earlier video is gone: " + stopped.error();
        for (const auto& e : fs::directory_iterator(disk))
            if (e.path() != video) return "left behind: " + e.path().string();
        // (A limit on file sizes is no full disk: its words vary.)
        if (made == "tmpfs" &&
            (frame_error + stopped.error()).find("No space left on device") == std::string::npos)
            return "no cause named: " + frame_error + " / " + stopped.error();
        return "";
    });
    EXPECT_EQ(verdict, "") << "(disk made small by a " << how << ")";
}

// ---------------------------------------------------------------------------
// Composition
// ---------------------------------------------------------------------------

TEST(RecordCompose, RingAlphaFadesInAndOut) {
    Recorder rec = off_recorder(8, 6);
    rec.ring = record::Ring{{0.1f, 0.1f, 0.2f, 0.2f}, 100, 160};
    struct Case {
        std::uint64_t frame;
        double alpha;  // negative: not drawn
    };
    constexpr Case kCases[] = {{99, -1}, {100, 0},     {104, 0.5}, {108, 1},
                               {152, 1}, {159, 0.125}, {160, -1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.frame);
        rec.frames = c.frame;
        auto a = record::ring_alpha(rec);
        if (c.alpha < 0) {
            EXPECT_FALSE(a);
        } else {
            ASSERT_TRUE(a);
            EXPECT_DOUBLE_EQ(*a, c.alpha);
        }
    }
}

TEST(RecordCompose, CaptionAlphaAndFadeOpacity) {
    Recorder rec = off_recorder(8, 6);
    rec.caption = record::Caption{};
    rec.caption->start = 0;
    rec.caption->end = 90;
    struct Case {
        std::uint64_t frame;
        double alpha;
    };
    constexpr Case kCaption[] = {{0, 0.125}, {7, 1}, {82, 1}, {89, 0.125}, {90, -1}};
    for (const Case& c : kCaption) {
        SCOPED_TRACE(c.frame);
        rec.frames = c.frame;
        auto a = record::caption_alpha(rec);
        if (c.alpha < 0) {
            EXPECT_FALSE(a);
        } else {
            ASSERT_TRUE(a);
            EXPECT_DOUBLE_EQ(*a, c.alpha);
        }
    }
    rec.caption.reset();
    rec.fade = record::Fade{solid(8, 6, 0, 0, 0), 50};
    rec.frames = 50;
    EXPECT_DOUBLE_EQ(*record::fade_opacity(rec), 1 - 1.0 / 16);
    rec.frames = 64;
    EXPECT_DOUBLE_EQ(*record::fade_opacity(rec), 1.0 / 16);
    EXPECT_NE(next_key(rec).find(":fade:0.0625"), std::string::npos);
    rec.frames = 65;
    EXPECT_FALSE(record::next_overlays(rec).fade);
    EXPECT_FALSE(rec.fade);  // removed once it has run out
}

TEST(RecordCompose, ClickMarkLastsElevenFramesAtThirty) {
    Recorder rec = off_recorder(8, 6);
    rec.click = record::ClickMark{{0.5f, 0.5f}, 200};
    rec.frames = 200;
    EXPECT_NE(next_key(rec).find(":click:0"), std::string::npos);
    rec.frames = 210;
    EXPECT_NE(next_key(rec).find(":click:10"), std::string::npos);
    rec.frames = 211;
    EXPECT_EQ(next_key(rec).find(":click"), std::string::npos);
}

TEST(RecordCompose, RepeatsReuseTheCacheAndNewPicturesRecompose) {
    Recorder rec = off_recorder(8, 6);
    ASSERT_TRUE(record::add_frame(rec).ok());
    std::string key = rec.cached->key;
    ASSERT_TRUE(record::add_frame(rec).ok());
    EXPECT_EQ(rec.cached->key, key);
    EXPECT_EQ(rec.distinct, 1u);
    // The same pixels under a new generation: a new key, but the hash shows a
    // repeat, so the frame is not distinct.
    record::set_window_picture(rec, solid(8, 6, 90, 90, 90));
    EXPECT_EQ(rec.generation, 2u);
    EXPECT_EQ(rec.window.rgba[3], 255);
    ASSERT_TRUE(record::add_frame(rec).ok());
    EXPECT_NE(rec.cached->key, key);
    EXPECT_EQ(rec.distinct, 1u);
    EXPECT_EQ(rec.frames, 3u);
}

TEST(RecordCompose, NewPictureEndsARunningHighlight) {
    Recorder rec = off_recorder(8, 6);
    rec.ring = record::Ring{{0, 0, 1, 1}, 0, 10};
    record::set_window_picture(rec, solid(8, 6, 1, 1, 1));
    EXPECT_FALSE(rec.ring);
    rec.ring = record::Ring{{0, 0, 1, 1}, 0, 10};
    rec.frames = 10;  // already over
    record::set_window_picture(rec, solid(8, 6, 1, 1, 1));
    EXPECT_TRUE(rec.ring);
}

TEST(RecordCompose, CropSamplesBilinearly) {
    // Red = 40 x column, green = 40 x row; the view (0.25, 0.25, 0.5, 0.5) of
    // a 4 x 4 picture at frame size 4 x 4: each source pixel spans two frame
    // pixels; source positions 0.75, 1.25, 1.75, 2.25 give 30, 50, 70, 90.
    Recorder rec = off_recorder(4, 4);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) {
            std::size_t i = (std::size_t{y} * 4 + x) * 4;
            rec.window.rgba[i] = static_cast<std::uint8_t>(40 * x);
            rec.window.rgba[i + 1] = static_cast<std::uint8_t>(40 * y);
        }
    rec.view = Rect{0.25f, 0.25f, 0.5f, 0.5f};
    std::vector<std::uint8_t> f = record::crop_to_view(rec);
    const std::uint8_t want[4] = {30, 50, 70, 90};
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(pixel(f, 4, k, 0)[0], want[k]);
        EXPECT_EQ(pixel(f, 4, 0, k)[1], want[k]);
        EXPECT_EQ(pixel(f, 4, k, k)[3], 255);
    }
    rec.view = Rect{0, 0, 1, 1};
    EXPECT_EQ(record::crop_to_view(rec), rec.window.rgba);  // the plain copy
}

TEST(RecordCompose, OverlaysDrawWhereExpected) {
    // A 960 x 540 grey frame (s = 0.5).
    Recorder rec = off_recorder(960, 540);
    const auto grey = std::array<std::uint8_t, 4>{90, 90, 90, 255};
    rec.pointer = record::Point{0.5f, 0.5f};
    ASSERT_TRUE(record::add_frame(rec).ok());
    // The pointer switch is off: nothing drawn.
    EXPECT_EQ(pixel(rec.cached->pixels, 960, 482, 275), grey);

    rec.pointer_switch = true;
    record::set_window_picture(rec, rec.window);  // the switch is fixed per recording: a new key
    ASSERT_TRUE(record::add_frame(rec).ok());
    // Inside the arrow, a little below its tip: white.
    EXPECT_EQ(pixel(rec.cached->pixels, 960, 482, 275),
              (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    rec.pointer.reset();
    rec.frames = 100;

    // A ring around (0.25, 0.25)-(0.75, 0.75) at full alpha: the thin stroke
    // runs 6 x s = 3 pixels outside the region, in the light theme's accent.
    rec.ring = record::Ring{{0.25f, 0.25f, 0.5f, 0.5f}, rec.frames - 20, rec.frames + 100};
    ASSERT_TRUE(record::add_frame(rec).ok());
    // Row 132 is under the wide stroke (alpha 70/255) and three quarters of
    // the thin one: about (180, 34, 90) over grey 90.
    auto edge = pixel(rec.cached->pixels, 960, 480, 132);
    EXPECT_NEAR(edge[0], 180, 6);
    EXPECT_NEAR(edge[1], 34, 6);
    EXPECT_EQ(pixel(rec.cached->pixels, 960, 480, 140), grey);  // inside untouched
    EXPECT_EQ(pixel(rec.cached->pixels, 960, 480, 120), grey);  // outside untouched
    rec.dark = true;
    ASSERT_TRUE(record::add_frame(rec).ok());
    edge = pixel(rec.cached->pixels, 960, 480, 132);
    EXPECT_NEAR(edge[0], 90 + (240 - 90) * (1 - 0.7255 * 0.25), 6);
}

TEST(RecordCompose, PointerArrowPoints) {
    paint::Path p = record::pointer_arrow(2, 1, 1, 10, 20);
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p[0].verb, paint::Verb::Move);
    EXPECT_DOUBLE_EQ(p[0].x[0], 11);
    EXPECT_DOUBLE_EQ(p[0].y[0], 21);
    EXPECT_DOUBLE_EQ(p[3].x[0], 11 + 21);  // (10.5, 29) scaled by 2
    EXPECT_DOUBLE_EQ(p[3].y[0], 21 + 58);
    EXPECT_EQ(p[7].verb, paint::Verb::Close);
}

TEST(RecordCompose, CaptionRisesOutOfTheTargetsWay) {
    Recorder rec = off_recorder(960, 540);
    ASSERT_TRUE(record::caption_box(rec, "Hello", 5).ok());
    ASSERT_TRUE(rec.caption);
    EXPECT_EQ(rec.caption->lift, 0.0f);
    rec.target = Rect{0.0f, 0.8f, 1.0f, 0.2f};  // lies over the bottom position
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(record::add_frame(rec).ok());
    EXPECT_GT(rec.caption->lift, 0.85f);
    EXPECT_LT(rec.caption->lift, 1.0f);
    ASSERT_TRUE(record::add_frame(rec).ok());
    EXPECT_EQ(rec.caption->lift, 1.0f);  // 11 frames at 30 fps
    std::string key = rec.cached->key;
    ASSERT_TRUE(record::add_frame(rec).ok());
    EXPECT_EQ(rec.caption->lift, 1.0f);
}

TEST(RecordCompose, TheKeyOnlyReadsTheFramesOverlays) {
    // A caption rising out of the target's way under a fading title card:
    // the frame's overlays move the lift one step, its key moves nothing.
    Recorder rec = off_recorder(960, 540);
    ASSERT_TRUE(record::caption_box(rec, "Hello", 5).ok());
    rec.target = Rect{0.0f, 0.8f, 1.0f, 0.2f};
    rec.fade = record::Fade{solid(960, 540, 0, 0, 0), 0};
    const record::Overlays o = record::next_overlays(rec);
    ASSERT_TRUE(o.caption);
    ASSERT_TRUE(o.fade);
    EXPECT_EQ(rec.caption->lift, 1.0f / 11.0f);  // one step of 11 at 30 fps
    const std::string key = record::frame_key(rec, o);
    EXPECT_EQ(record::frame_key(rec, o), key);
    EXPECT_EQ(rec.caption->lift, 1.0f / 11.0f);
    EXPECT_TRUE(rec.fade);
}

// ---------------------------------------------------------------------------
// Timed effects
// ---------------------------------------------------------------------------

TEST(RecordEffects, ZoomTargets) {
    struct Case {
        std::optional<Rect> region;
        Rect view;
    };
    const Case kCases[] = {
        {Rect{0.45f, 0.475f, 0.1f, 0.05f}, Rect{0.34f, 0.34f, 0.32f, 0.32f}},
        {Rect{0.05f, 0.3f, 0.9f, 0.2f}, Rect{0, 0, 1, 1}},
        {Rect{0, 0, 0.1f, 0.1f}, Rect{0, 0, 0.32f, 0.32f}},
        {std::nullopt, Rect{0, 0, 1, 1}},
    };
    for (const Case& c : kCases) {
        Rect v = record::zoom_target(c.region);
        EXPECT_NEAR(v.x, c.view.x, 1e-6);
        EXPECT_NEAR(v.y, c.view.y, 1e-6);
        EXPECT_NEAR(v.w, c.view.w, 1e-6);
        EXPECT_NEAR(v.h, c.view.h, 1e-6);
    }
}

TEST(RecordEffects, ZoomHoldHighlightFrameCounts) {
    Recorder rec = off_recorder(16, 9);
    ASSERT_TRUE(record::zoom_to_region(rec, Rect{0, 0, 0.1f, 0.1f}, 0.9f).ok());
    EXPECT_EQ(rec.frames, 27u);
    EXPECT_EQ(rec.view, record::zoom_target(Rect{0, 0, 0.1f, 0.1f}));
    ASSERT_TRUE(record::zoom_to_region(rec, std::nullopt, -1).ok());
    EXPECT_EQ(rec.frames, 28u);
    EXPECT_EQ(rec.view, (Rect{0, 0, 1, 1}));
    ASSERT_TRUE(record::hold(rec, 1.2f).ok());
    EXPECT_EQ(rec.frames, 64u);
    ASSERT_TRUE(record::hold(rec, 0.01f).ok());
    ASSERT_TRUE(record::hold(rec, -1).ok());
    EXPECT_EQ(rec.frames, 64u);

    Recorder r25 = off_recorder(16, 9, 25);
    ASSERT_TRUE(record::highlight_region(r25, Rect{0.1f, 0.1f, 0.2f, 0.2f}, 2).ok());
    EXPECT_EQ(r25.frames, 50u);
    EXPECT_EQ(r25.ring->start, 0u);
    EXPECT_EQ(r25.ring->end, 50u);
}

TEST(RecordEffects, ChaptersWaitForNarrationAndTrim) {
    Recorder rec = off_recorder(16, 9);
    rec.frames = 240;
    rec.narration.end_frame = 300;
    ASSERT_TRUE(record::mark_chapter(rec, "  Intro  ").ok());
    EXPECT_EQ(rec.frames, 300u);
    ASSERT_TRUE(record::mark_chapter(rec, "   ").ok());
    ASSERT_EQ(rec.chapters.size(), 1u);
    EXPECT_EQ(rec.chapters[0], (record::ChapterMark{300, "Intro"}));
}

TEST(RecordEffects, NarrationStepDrivesTheRecorder) {
    // The speech step through the recorder's binding: a silent text lasts its
    // words / 2.5 seconds (at least 0.8) and its caption shows.
    Recorder rec = off_recorder(320, 180);
    narrate::NarrationSettings silent = narrate::not_configured();
    rec.narration.settings = silent;
    narrate::Recording binding = record::narration_recording(rec);
    bool warned = true;
    auto said = narrate::speak(silent, warned, &binding, "One two three four five",
                               std::string("One two three four five"), true);
    ASSERT_TRUE(said.ok()) << said.error();
    ASSERT_EQ(rec.narration.cues.size(), 1u);
    EXPECT_EQ(rec.caption_cues.size(), 1u);
    EXPECT_GE(rec.frames, 60u);  // blocked until the text ended (2 s at 30 fps)
}

}  // namespace VN_FILE_ID
}  // namespace
