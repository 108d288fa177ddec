// Faults at the end of a recording, of a run and of a course, each of which
// must leave a student's earlier video, its side files and the course
// summary as they were: an encoder that reports a full disk but exits with 0,
// one that writes no video, a file shorter than the recording, a stop with
// no frame, a run that stops early (a failed step, a signal), a speech
// program whose WAV header lies about the clip, a course stopped by a
// signal, and names as long as a folder takes.
//
// Sections:
//   Helpers
//   Names
//   Checking the encoded file
//   The recorder's fault table
//   Runs that stop early
//   Speech clips that cannot be the text
//   Courses
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "automation/action_text.h"
#include "automation/step_forms.h"
#include "automation/step_reply.h"
#include "automation/step_runner.h"
#include "course/course.h"
#include "gui_harness.h"
#include "platform/stop_signals.h"
#include "record/narrate.h"
#include "record/record.h"
#include "small_disk.h"
#include "test_files.h"

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;
using record::Recorder;
using testfiles::EnvVar;
using testfiles::read_text;
using testfiles::write_text;

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

record::Picture grey(std::uint32_t w, std::uint32_t h) {
    record::Picture p{w, h, {}};
    p.rgba.assign(std::size_t{w} * h * 4, 90);
    return p;
}

// Every file of a folder (not below it) with its bytes.
std::map<std::string, std::string> files_of(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] =
            e.is_directory() ? std::string("<folder>") : read_text(e.path());
    return out;
}

// A folder holding an earlier recording of "v.mp4" with its side files, and
// recordings made on the fake encoder, which fake_ffprobe beside it reads.
class Faults : public ::testing::Test {
  protected:
    testfiles::TempDir dir_{"velnor-record-faults"};
    EnvVar encoder_{"FAKE_FFMPEG_ENCODER", std::nullopt};
    EnvVar mux_{"FAKE_FFMPEG_MUX", std::nullopt};
    EnvVar mux_fail_{"FAKE_FFMPEG_MUX_FAIL", std::nullopt};
    EnvVar ffmpeg_{"VELNOR_FFMPEG", std::string(VN_FAKE_FFMPEG)};
    fs::path video_ = dir_.path / "v.mp4";

    void earlier_recording() {
        write_text(video_, "the earlier video, 15.8 s");
        write_text(dir_.path / "v.srt", "the earlier subtitles");
        write_text(dir_.path / "v.vtt", "WEBVTT\n\nthe earlier subtitles");
        write_text(dir_.path / "v.narration.txt", "[0:00 - 0:15] The earlier narration\n");
    }
    record::StartSettings settings(const fs::path& video) const {
        record::StartSettings s;
        s.video = video.string();
        s.fps = 30;
        s.limits.probe = process::Limit(20000);
        s.limits.finish = process::Limit(20000);
        s.limits.mux = process::Limit(20000);
        return s;
    }
    Recorder start(const fs::path& video, std::uint32_t w = 8, std::uint32_t h = 6) {
        auto r = record::start_recording_with(settings(video), grey(w, h), VN_FAKE_FFMPEG);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
        Recorder rec = std::move(r).value();
        rec.narration.settings.loudness = std::nullopt;  // no measurement passes
        return rec;
    }
};

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

TEST(RecordFaultNames, PartialAndPartNames) {
    EXPECT_EQ(record::partial_path("out/tour.mp4"), fs::path("out/tour.partial.mp4"));
    EXPECT_EQ(record::partial_path("Clip.MKV"), fs::path("Clip.partial.MKV"));
    EXPECT_EQ(record::partial_path("/"), fs::path("/video.partial.mp4"));
    EXPECT_EQ(record::sibling_path(record::partial_path("out/tour.mp4"), "srt"),
              fs::path("out/tour.partial.srt"));
    // The encoder's file is a recording's own: "{stem}.part-{tag}.{ext}".
    // That of a 229-byte stem keeps it: with ".part-{tag}" and the narration
    // track's ".narration.wav" that is 255 bytes; a longer stem is cut.
    EXPECT_EQ(record::part_path("out/tour.mp4", "ab12cd"), fs::path("out/tour.part-ab12cd.mp4"));
    const std::string fits(229, 's');
    EXPECT_EQ(record::part_path("d/" + fits + ".mp4", "ab12cd"),
              fs::path("d/" + fits + ".part-ab12cd.mp4"));
    const std::string part = record::part_path("d/" + fits + "s.mp4", "ab12cd").filename().string();
    EXPECT_EQ(part.size() + 14 - 4, 255u) << part;  // the track's name, 255 bytes
    EXPECT_EQ(part.find(fits + "s"), std::string::npos) << part;
}

// A video name of 255 bytes, the longest a folder takes: every file the
// recorder makes from it fits too, and two such names sharing their first
// 250 bytes get different temporaries.
TEST(RecordFaultNames, LongestNamesGetTemporariesThatFit) {
    const std::string a = std::string(250, 'a') + "x.mp4", b = std::string(250, 'a') + "y.mp4";
    ASSERT_EQ(a.size(), 255u);
    for (const std::string& name : {a, b}) {
        SCOPED_TRACE(name.substr(249));
        const std::string part = record::part_path(name, "ab12cd").filename().string();
        EXPECT_LE(part.size(), 255u);
        EXPECT_TRUE(part.ends_with(".part-ab12cd.mp4")) << part;
        EXPECT_LE(narrate::track_path(part).filename().string().size(), 255u);
        EXPECT_LE(narrate::mux_path(part).filename().string().size(), 255u);
        const fs::path partial = record::partial_path(name);
        EXPECT_TRUE(partial.filename().string().ends_with(".partial.mp4"));
        for (std::string_view suffix : record::kSideSuffixes)
            EXPECT_LE(record::sibling_path(partial, suffix).filename().string().size(), 255u)
                << suffix;
    }
    EXPECT_NE(record::part_path(a), record::part_path(b));
    EXPECT_NE(record::partial_path(a), record::partial_path(b));
}

// Recording to a 255-byte name: the video and its subtitles (251 + 4 bytes)
// are written; a side file whose name would pass 255 bytes is named in the
// message, in the user's terms, and nothing of the recording is put in place.
TEST_F(Faults, ALegalLongNameRecords) {
    const fs::path video = dir_.path / (std::string(251, 'n') + ".mp4");
    Recorder rec = start(video);
    ASSERT_TRUE(record::caption_box(rec, "Hello there", 0.2f).ok());
    auto reply = record::stop_recording(std::move(rec));
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply.value().reply.get("file").as_string(), video.string());
    const auto made = files_of(dir_.path);
    EXPECT_EQ(made.size(), 3u);  // the video, .srt and .vtt
    EXPECT_TRUE(made.count(video.filename().string()));
    EXPECT_TRUE(read_text(video).starts_with("fake-video 8x6 30\n"));

    const std::string before = read_text(video);
    rec = start(video);
    record::push_chapter(rec, "Start");
    ASSERT_TRUE(record::hold(rec, 0.2f).ok());
    reply = record::stop_recording(std::move(rec));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "could not write " +
                                 record::sibling_path(video, "chapters.txt").string() +
                                 ": File name too long");
    EXPECT_EQ(files_of(dir_.path), made);
    EXPECT_EQ(read_text(video), before);

    // Folder mode would need "{stem}_frames", 258 bytes: refused at the start.
    record::StartSettings s = settings(video);
    s.frames = true;
    auto folder = record::start_recording(s, grey(4, 4));
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error(),
              "could not make " + record::frames_folder(video).string() + ": File name too long");
    EXPECT_EQ(files_of(dir_.path), made);
}

// ---------------------------------------------------------------------------
// Checking the encoded file
// ---------------------------------------------------------------------------

TEST(RecordFaultChecks, ErrorLines) {
    EXPECT_EQ(record::error_line(""), std::nullopt);
    EXPECT_EQ(record::error_line("[libx264 @ 0x1] frame I:1\nan error in lower case\n"),
              std::nullopt);
    EXPECT_EQ(record::error_line("first\n  [out#0/mp4 @ 0x2] Error writing trailer of a.mp4: No "
                                 "space left on device  \nError again\n"),
              "[out#0/mp4 @ 0x2] Error writing trailer of a.mp4: No space left on device");
    EXPECT_EQ(record::error_line("no line feed at the end: Error"),
              "no line feed at the end: Error");
}

// 70 frames at 25 a second last 2.8 s; two frames either way (0.08 s) pass.
TEST(RecordFaultChecks, ProbedFiles) {
    struct Case {
        const char* name;
        record::Probed probed;
        bool narrated;
        std::string error;  // empty: accepted
    };
    const Case kCases[] = {
        {"the recording", {1, 0, 2.8}, false, ""},
        {"narrated", {1, 1, 2.8}, true, ""},
        {"two frames short", {1, 0, 2.72}, false, ""},
        {"two frames long", {1, 0, 2.88}, false, ""},
        {"three frames short",
         {1, 0, 2.68},
         false,
         "the file it made lasts 2.680 s, not the 2.800 s recorded"},
        {"half of it",
         {1, 1, 1.4},
         true,
         "the file it made lasts 1.400 s, not the 2.800 s recorded"},
        {"no video stream", {0, 1, 2.8}, false, "the file it made holds no video"},
        {"narrated without sound", {1, 0, 2.8}, true, "the file it made holds no sound"},
        {"no length", {1, 0, std::nullopt}, false, "the file it made has no length"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto checked = record::check_probed(c.probed, 70, 25, c.narrated);
        EXPECT_EQ(checked.ok() ? std::string() : checked.error(), c.error);
    }
}

TEST(RecordFaultChecks, FfprobeBesideFfmpeg) {
    testfiles::TempDir dir("velnor-ffprobe");
    write_text(dir.path / "ffmpeg-6", "");
    write_text(dir.path / "ffprobe-6", "");
    EXPECT_EQ(record::ffprobe_for((dir.path / "ffmpeg-6").string()),
              (dir.path / "ffprobe-6").string());
    // Nothing beside it, or a name without "ffmpeg": the one on the path.
    EXPECT_EQ(record::ffprobe_for((dir.path / "ffmpeg").string()), "ffprobe");
    EXPECT_EQ(record::ffprobe_for((dir.path / "encoder").string()), "ffprobe");
    EXPECT_EQ(record::ffprobe_for("ffmpeg"), "ffprobe");
}

// The real programs: a video that ffmpeg made reads back as what was
// recorded; the raw frames of the fake encoder do not read as a video.
TEST(RecordFaultChecks, RealFfprobe) {
    if (!record::find_ffmpeg()) GTEST_SKIP() << "no ffmpeg";
    testfiles::TempDir dir("velnor-ffprobe");
    record::StartSettings s;
    s.video = (dir.path / "v.mp4").string();
    s.fps = 25;
    auto started = record::start_recording(s, grey(64, 48));
    ASSERT_TRUE(started.ok()) << started.error();
    Recorder rec = std::move(started).value();
    ASSERT_TRUE(record::hold(rec, 1.0f).ok());
    auto reply = record::stop_recording(std::move(rec));
    ASSERT_TRUE(reply.ok()) << reply.error();
    auto probed = record::probe_video("ffprobe", dir.path / "v.mp4", process::Limit(60000));
    ASSERT_TRUE(probed.ok()) << probed.error().message;
    EXPECT_EQ(probed.value().video_streams, 1u);
    EXPECT_EQ(probed.value().audio_streams, 0u);
    ASSERT_TRUE(probed.value().seconds);
    EXPECT_NEAR(*probed.value().seconds, 1.0, 1e-6);
    write_text(dir.path / "raw.mp4", std::string(64 * 48 * 4, '\x5a'));
    auto raw = record::probe_video("ffprobe", dir.path / "raw.mp4", process::Limit(60000));
    ASSERT_FALSE(raw.ok());
    EXPECT_EQ(raw.error().fault, record::ProbeFault::Unreadable);
    EXPECT_TRUE(raw.error().message.starts_with("ffprobe: ")) << raw.error().message;
    // No ffprobe at all is another kind of fault: the file was not looked at.
    auto none =
        record::probe_video("/nonexistent/ffprobe", dir.path / "v.mp4", process::Limit(60000));
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().fault, record::ProbeFault::NotRun);
    EXPECT_EQ(none.error().message, "could not start ffprobe: No such file or directory");
}

// ---------------------------------------------------------------------------
// The recorder's fault table
// ---------------------------------------------------------------------------

// Each fault fails the stop with its reason and leaves the earlier video and
// its side files byte-identical, with nothing of the new recording beside
// them.
TEST_F(Faults, AStopThatFailsItsCheckReplacesNothing) {
    struct Case {
        const char* name;
        const char* encoder;  // FAKE_FFMPEG_ENCODER
        const char* mux;      // FAKE_FFMPEG_MUX
        bool narrated;        // a spoken clip makes the stop mux
        float seconds;        // recorded after a caption of 0.2 s
        std::string error;    // with {video}, {part} (the encoder's file) and {mux}
    };
    const Case kCases[] = {
        {"a full disk at the trailer", "trailer", "", false, 0.3f,
         "ffmpeg could not write {video}: [out#0/mp4 @ 0x5581e2c0] Error writing trailer "
         "of {part}: No space left on device"},
        {"a full disk at the mux's trailer", "", "trailer", true, 0.3f,
         "ffmpeg could not add the narration: [out#0/mp4 @ 0x5581e2c0] Error writing trailer of "
         "{mux}: No space left on device"},
        {"garbage and exit 0", "garbage", "", false, 0.3f,
         "ffmpeg could not write {video}: the file it made does not read as a video (ffprobe: "
         "{part}: "
         "Invalid data found when processing input)"},
        // 9 frames; half their bytes hold 4.
        {"half the frames", "short", "", false, 0.3f,
         "ffmpeg could not write {video}: the file it made lasts 0.133 s, not the 0.300 s "
         "recorded"},
        {"no frame", "", "", false, 0.0f,
         "no frame was recorded, so nothing was written to {video}"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        earlier_recording();
        const auto before = files_of(dir_.path);
        EnvVar encoder("FAKE_FFMPEG_ENCODER", std::string(c.encoder));
        EnvVar mux("FAKE_FFMPEG_MUX", std::string(c.mux));
        Recorder rec = start(video_);
        const std::string part = rec.output.part.temp().string();
        if (c.seconds > 0) {
            ASSERT_TRUE(record::caption_box(rec, "Hello there", 0.2f).ok());
            ASSERT_TRUE(record::hold(rec, c.seconds).ok());
        }
        if (c.narrated)
            rec.narration.clips.push_back({0, std::vector<std::int16_t>(100, 900), 22050});
        auto reply = record::stop_recording(std::move(rec));
        ASSERT_FALSE(reply.ok());
        std::string want = c.error;
        for (auto [key, value] : {std::pair<std::string, std::string>{"{video}", video_.string()},
                                  {"{part}", part},
                                  {"{mux}", narrate::mux_path(part).string()}})
            if (auto at = want.find(key); at != std::string::npos)
                want.replace(at, key.size(), value);
        EXPECT_EQ(reply.error(), want);
        EXPECT_EQ(files_of(dir_.path), before);
    }
}

// The same faults pass through a good recording's stop unnoticed only when
// they are not there: the narrated video goes through the mux and the check.
TEST_F(Faults, AGoodNarratedStopReplacesTheEarlierFiles) {
    earlier_recording();
    Recorder rec = start(video_);
    ASSERT_TRUE(record::caption_box(rec, "Hello there", 0.2f).ok());
    rec.narration.clips.push_back({0, std::vector<std::int16_t>(100, 900), 22050});
    auto reply = record::stop_recording(std::move(rec));
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply.value().reply.find("partial"), nullptr);
    EXPECT_TRUE(read_text(video_).starts_with("fake-video 8x6 30 audio\n"));
    // The captions made the subtitles; the earlier narration script does not
    // describe this video.
    EXPECT_EQ(files_of(dir_.path).size(), 3u);
    EXPECT_NE(read_text(dir_.path / "v.srt").find("Hello there"), std::string::npos);
}

// Folder mode: a recording without a frame does not replace the earlier
// frames with an empty folder.
TEST_F(Faults, NoFrameKeepsTheEarlierFramesFolder) {
    fs::create_directory(dir_.path / "v_frames");
    write_text(dir_.path / "v_frames" / "frames.txt", "ffconcat version 1.0\nfile 'f000001.png'\n");
    record::StartSettings s = settings(video_);
    s.frames = true;
    auto started = record::start_recording(s, grey(4, 4));
    ASSERT_TRUE(started.ok()) << started.error();
    auto reply = record::stop_recording(std::move(started).value());
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "no frame was recorded, so nothing was written to " + video_.string());
    EXPECT_EQ(files_of(dir_.path), (std::map<std::string, std::string>{{"v_frames", "<folder>"}}));
    EXPECT_EQ(read_text(dir_.path / "v_frames" / "frames.txt"),
              "ffconcat version 1.0\nfile 'f000001.png'\n");
}

// A partial ending keeps what was recorded as v.partial.mp4 with its side
// files, replaces those of an earlier partial recording (a side file this
// one lacks goes), and leaves the earlier video and its side files alone.
TEST_F(Faults, APartialStopKeepsTheFragmentBeside) {
    earlier_recording();
    write_text(dir_.path / "v.partial.mp4", "an earlier fragment");
    write_text(dir_.path / "v.partial.chapters.txt", "0:00 An earlier chapter\n");
    auto before = files_of(dir_.path);
    before.erase("v.partial.mp4");
    before.erase("v.partial.chapters.txt");
    Recorder rec = start(video_);
    ASSERT_TRUE(record::caption_box(rec, "Half way", 0.2f).ok());
    auto reply = record::stop_recording(std::move(rec), record::Ending::Partial);
    ASSERT_TRUE(reply.ok()) << reply.error();
    const fs::path partial = dir_.path / "v.partial.mp4";
    EXPECT_EQ(reply.value().reply.get("file").as_string(), partial.string());
    EXPECT_EQ(reply.value().reply.get("partial").as_string(),
              "the run did not finish: what was recorded is kept as " + partial.string() +
                  ", and " + video_.string() + " is left as it was");
    EXPECT_EQ(reply.value().reply.get("subtitles").get("srt").as_string(),
              (dir_.path / "v.partial.srt").string());
    auto after = files_of(dir_.path);
    EXPECT_TRUE(after.at("v.partial.mp4").starts_with("fake-video 8x6 30\n"));
    EXPECT_NE(after.at("v.partial.srt").find("Half way"), std::string::npos);
    EXPECT_TRUE(after.count("v.partial.vtt"));
    for (const char* name : {"v.partial.mp4", "v.partial.srt", "v.partial.vtt"}) after.erase(name);
    EXPECT_EQ(after, before);
}

// ---------------------------------------------------------------------------
// Runs that stop early
// ---------------------------------------------------------------------------

// A scripted run over a fake window with a recording already running: its
// reply lines, and the earlier recording beside it.
class EarlyEnd : public Faults {
  protected:
    EarlyEnd() : fake(std::make_shared<automation_port::FakeWindow>()) {
        port = automation_port::fake_port(fake);
        fake->now = automation_port::Clock::time_point(std::chrono::hours(10));
        session.write_line = [this](const std::string& line) {
            auto parsed = json::parse(line);
            ASSERT_TRUE(parsed.ok()) << line;
            lines.push_back(std::move(parsed).value());
        };
        session.set_exit_status = [this](int status) { exit_status = status; };
        session.stop_requested = [this] { return stop; };
    }
    void script(const std::vector<std::string>& texts) {
        std::deque<step::Step> steps;
        for (const std::string& t : texts) steps.push_back(action::parse_action_text(t).value());
        session.source = std::move(steps);
        session.scripted = true;
    }
    void recording(float seconds) {
        auto rec = std::make_shared<Recorder>(start(video_));
        if (seconds > 0) {
            ASSERT_TRUE(record::caption_box(*rec, "Half way", 0.2f).ok());
            ASSERT_TRUE(record::hold(*rec, seconds).ok());
        }
        session.recorder = std::move(rec);
    }
    // Frames until the run has ended (at most 50).
    void run_to_end() {
        for (int i = 0;
             i < 50 && !std::holds_alternative<automation::Finished>(session.state.value); ++i) {
            fake->now += std::chrono::milliseconds(20);
            automation::run_next_step(session, state, h.gui, port);
        }
        ASSERT_TRUE(std::holds_alternative<automation::Finished>(session.state.value));
    }
    // The reply line of the recording's stop.
    const json::Value& stop_line() const {
        for (const json::Value& l : lines)
            if (l.get("action").is_string() && l.get("action").as_string() == "record stop")
                return l;
        static const json::Value none;
        return none;
    }

    harness::HeadlessGui h;
    app::AppState state;
    std::shared_ptr<automation_port::FakeWindow> fake;
    automation_port::Port port;
    automation::AutomationSession session;
    std::vector<json::Value> lines;
    std::optional<int> exit_status;
    std::optional<std::string> stop;
};

TEST_F(EarlyEnd, RunsThatStopEarlyKeepTheEarlierVideo) {
    struct Case {
        const char* name;
        const char* step;        // the script's one step
        const char* signal;      // sent before the first frame (null: none)
        float seconds;           // recorded before the run goes on (0: no frame)
        bool kept;               // a fragment is kept as v.partial.mp4
        std::string stop_error;  // the stop line's error when it fails
    };
    const Case kCases[] = {
        {"a failed step", "choose 9", nullptr, 0.3f, true, ""},
        {"SIGTERM", "about", "SIGTERM", 0.3f, true, ""},
        {"SIGINT before the first frame", "about", "SIGINT", 0.0f, false,
         "no frame was recorded, so nothing was written to @"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir_.path)) fs::remove_all(e.path());
        earlier_recording();
        const auto before = files_of(dir_.path);
        lines.clear();
        session = automation::AutomationSession{};
        session.write_line = [this](const std::string& line) {
            lines.push_back(json::parse(line).value());
        };
        session.set_exit_status = [this](int status) { exit_status = status; };
        session.stop_requested = [this] { return stop; };
        stop = c.signal ? std::optional<std::string>(c.signal) : std::nullopt;
        script({c.step});
        recording(c.seconds);
        run_to_end();
        const json::Value& line = stop_line();
        ASSERT_TRUE(line.is_object());
        EXPECT_EQ(exit_status, 1);
        auto after = files_of(dir_.path);
        if (c.kept) {
            EXPECT_TRUE(line.get("ok").as_bool());
            EXPECT_EQ(line.get("recording").get("file").as_string(),
                      (dir_.path / "v.partial.mp4").string());
            EXPECT_TRUE(line.get("recording").get("partial").is_string());
            EXPECT_TRUE(after.count("v.partial.mp4"));
            for (const char* name : {"v.partial.mp4", "v.partial.srt", "v.partial.vtt"})
                after.erase(name);
        } else {
            std::string want = c.stop_error;
            want.replace(want.find('@'), 1, video_.string());
            EXPECT_FALSE(line.get("ok").as_bool());
            EXPECT_EQ(line.get("error").as_string(), want);
        }
        EXPECT_EQ(after, before);
    }
}

// Mend: a commit is one decision. The run looks at its stop request before
// each frame (the first look is that of the frame of the record stop step)
// and the stop once more when it decides how the recording ends (the
// second); a signal that comes after that is seen by the next frame (the
// third). A signal before the stop decides keeps what was recorded as
// v.partial.mp4, leaves the earlier files byte-identical, and the stop's
// reply says which; one after lets the stop put the checked video in place,
// the reply says ok, and the run, which did all its steps, ends well.
TEST_F(EarlyEnd, ASignalDuringTheFinalStop) {
    struct Case {
        const char* name;
        int signal_from;  // the look at which the signal is there
        bool replaced;
    };
    const Case kCases[] = {
        {"before the stop decides", 2, false},
        {"after it decided", 3, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir_.path)) fs::remove_all(e.path());
        earlier_recording();
        const auto before = files_of(dir_.path);
        lines.clear();
        exit_status.reset();
        session = automation::AutomationSession{};
        session.write_line = [this](const std::string& line) {
            lines.push_back(json::parse(line).value());
        };
        session.set_exit_status = [this](int status) { exit_status = status; };
        int looks = 0;
        session.stop_requested = [&looks, &c]() -> std::optional<std::string> {
            if (++looks >= c.signal_from) return std::string("SIGTERM");
            return std::nullopt;
        };
        script({"record stop"});
        recording(0.3f);
        session.recorder->stop_requested = session.stop_requested;  // as a started one has
        run_to_end();
        ASSERT_EQ(lines.size(), 2u);
        const json::Value& done = lines[1];
        if (c.replaced) {
            EXPECT_TRUE(lines[0].get("ok").as_bool()) << json::write(lines[0]);
            EXPECT_EQ(lines[0].get("recording").get("file").as_string(), video_.string());
            EXPECT_TRUE(read_text(video_).starts_with("fake-video 8x6 30\n"));
            EXPECT_EQ(json::write(done), R"({"done":true,"steps":1,"ok":true})");
            EXPECT_EQ(exit_status, 0);
            continue;
        }
        const fs::path partial = dir_.path / "v.partial.mp4";
        EXPECT_EQ(lines[0].get("error").as_string(),
                  "the run was stopped by SIGTERM before this step ended (the run did not "
                  "finish: what was recorded is kept as " +
                      partial.string() + ", and " + video_.string() + " is left as it was)");
        EXPECT_EQ(json::write(done), R"({"done":true,"steps":1,"ok":false})");
        EXPECT_EQ(exit_status, 1);
        auto after = files_of(dir_.path);
        EXPECT_TRUE(after.at("v.partial.mp4").starts_with("fake-video 8x6 30\n"));
        for (const char* name : {"v.partial.mp4", "v.partial.srt", "v.partial.vtt"})
            after.erase(name);
        EXPECT_EQ(after, before);
    }
}

// Mend: a signal ends a recorded wait, or the hold after a step, at once:
// the step is answered as stopped (it wrote 1,800 and 18,000 frames before
// it replied), and what was recorded is kept as partial. The signal is there
// from the 20th look on (a look before each frame of the run and each frame
// of the video).
TEST_F(EarlyEnd, ASignalEndsARecordedWaitOrHoldAtOnce) {
    struct Case {
        const char* name;
        const char* step;
        std::optional<float> hold;
    };
    const Case kCases[] = {
        {"a wait of a minute", "wait 60s", std::nullopt},
        {"a hold of ten minutes", "about", 600.0f},
    };
    auto pic = std::make_shared<window::Rgba>();
    pic->width = 8;
    pic->height = 6;
    pic->pixels.assign(8 * 6 * 4, 90);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir_.path)) fs::remove_all(e.path());
        earlier_recording();
        const auto before = files_of(dir_.path);
        lines.clear();
        exit_status.reset();
        session = automation::AutomationSession{};
        session.write_line = [this](const std::string& line) {
            lines.push_back(json::parse(line).value());
        };
        session.set_exit_status = [this](int status) { exit_status = status; };
        int looks = 0;
        session.stop_requested = [&looks]() -> std::optional<std::string> {
            if (++looks >= 20) return std::string("SIGTERM");
            return std::nullopt;
        };
        step::Step st = action::parse_action_text(c.step).value();
        st.hold = c.hold;
        session.source = std::deque<step::Step>{st};
        session.scripted = true;
        recording(0.0f);
        session.recorder->stop_requested = session.stop_requested;
        for (int i = 0;
             i < 200 && !std::holds_alternative<automation::Finished>(session.state.value); ++i) {
            if (fake->picture_requests > 0 && !fake->next_picture) fake->next_picture = pic;
            fake->now += std::chrono::milliseconds(20);
            automation::run_next_step(session, state, h.gui, port);
        }
        ASSERT_TRUE(std::holds_alternative<automation::Finished>(session.state.value));
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].get("error").as_string(),
                  "the run was stopped by SIGTERM before this step ended");
        const json::Value& stopped = stop_line();
        EXPECT_TRUE(stopped.get("recording").get("partial").is_string()) << json::write(stopped);
        EXPECT_LT(stopped.get("recording").get("frames").to_i64().value_or(99999), 20);
        EXPECT_EQ(exit_status, 1);
        auto after = files_of(dir_.path);
        for (const char* name : {"v.partial.mp4"}) after.erase(name);
        EXPECT_EQ(after, before);
        fake->picture_requests = 0;
        fake->next_picture = nullptr;
    }
}

// Mend: a signal that comes while the final stop adds what a caption still
// owes (here ten minutes, 18,000 frames) cuts the video at its moment. The
// stop had already decided to be whole, so the checked video is put in place
// and the reply says ok, and says where it was cut. The run looks at its stop
// request for the frame of the record stop step (the first look), when the
// stop decides (the second) and before each frame it owes (from the third):
// the signal is there from the 40th look, after 37 owed frames.
TEST_F(EarlyEnd, ASignalCutsWhatTheFinalStopStillOwes) {
    earlier_recording();
    int looks = 0;
    session.stop_requested = [&looks]() -> std::optional<std::string> {
        if (++looks >= 40) return std::string("SIGTERM");
        return std::nullopt;
    };
    script({"record stop"});
    auto rec = std::make_shared<Recorder>(start(video_));
    ASSERT_TRUE(record::hold(*rec, 0.1f).ok());
    ASSERT_TRUE(record::caption_box(*rec, "Ten minutes of caption", 600.0f).ok());
    rec->stop_requested = session.stop_requested;
    session.recorder = std::move(rec);
    run_to_end();
    ASSERT_EQ(lines.size(), 2u);
    const json::Value& stopped = lines[0];
    ASSERT_TRUE(stopped.get("ok").as_bool()) << json::write(stopped);
    const json::Value& recording = stopped.get("recording");
    EXPECT_EQ(recording.get("frames").to_i64(), 3 + 37);
    EXPECT_EQ(recording.get("cut").as_string(),
              "the recording was cut at SIGTERM, before the frames its caption or narration "
              "still owed were added");
    EXPECT_TRUE(read_text(video_).starts_with("fake-video 8x6 30\n"));
    EXPECT_EQ(json::write(lines[1]), R"({"done":true,"steps":1,"ok":true})");
    EXPECT_EQ(exit_status, 0);
}

// A partial stop for a signal adds none of what a caption still owes.
TEST_F(Faults, APartialStopForASignalOwesNothing) {
    Recorder rec = start(video_);
    ASSERT_TRUE(record::hold(rec, 0.1f).ok());
    ASSERT_TRUE(record::caption_box(rec, "Ten minutes of caption", 600.0f).ok());
    rec.stop_requested = [] { return std::optional<std::string>("SIGINT"); };
    auto reply = record::stop_recording(std::move(rec));
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply.value().ending, record::Ending::Partial);
    EXPECT_EQ(reply.value().stopped_by, "SIGINT");
    EXPECT_EQ(reply.value().cut_by, "SIGINT");
    EXPECT_EQ(reply.value().reply.get("frames").to_i64(), 3);
    EXPECT_FALSE(reply.value().reply.get("cut").is_string());
}

// ---------------------------------------------------------------------------
// Speech clips that cannot be the text
// ---------------------------------------------------------------------------

class LyingClips : public ::testing::Test {
  protected:
    testfiles::TempDir dir_{"velnor-lying-clips"};
    narrate::NarrationSettings settings(std::vector<std::string> extra) const {
        narrate::NarrationSettings s;
        std::vector<std::string> cmd = {VN_FAKE_TTS, "--out", "{wav}"};
        cmd.insert(cmd.end(), extra.begin(), extra.end());
        s.command = cmd;
        s.cache = (dir_.path / "cache").string();
        return s;
    }
    fs::path cached(const narrate::NarrationSettings& s, const std::string& text) const {
        return dir_.path / "cache" / (narrate::cache_key(*s.command, text) + ".wav");
    }
};

// "hello" is one word: at most 4 x 0.8 + 5 = 8.2 s. Ten words: 4 x 4 + 5 =
// 21 s. Rates from 8000 to 192000 Hz.
TEST_F(LyingClips, ClipsBeyondTheTextAreRefused) {
    const std::string ten = "one two three four five six seven eight nine ten";
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        std::string text;
        std::string problem;  // empty: accepted
    };
    const Case kCases[] = {
        // The 244-byte file that claims 100 samples at 1 Hz.
        {"1 Hz",
         {"--rate", "1", "--seconds", "100"},
         "hello",
         "the sample rate is 1 Hz; a spoken clip has 8000 to 192000 Hz"},
        {"just below 8 kHz",
         {"--rate", "7999"},
         "hello",
         "the sample rate is 7999 Hz; a spoken clip has 8000 to 192000 Hz"},
        {"8 kHz", {"--rate", "8000"}, "hello", ""},
        {"192 kHz", {"--rate", "192000", "--seconds", "0.5"}, "hello", ""},
        {"above 192 kHz",
         {"--rate", "192001", "--seconds", "0.5"},
         "hello",
         "the sample rate is 192001 Hz; a spoken clip has 8000 to 192000 Hz"},
        {"one word, 8 s", {"--seconds", "8"}, "hello", ""},
        {"one word, 9 s",
         {"--seconds", "9"},
         "hello",
         "the clip lasts 9.00 s, far longer than 1 word takes to say (at most 8.20 s)"},
        {"ten words, 20 s", {"--rate", "8000", "--seconds", "20"}, ten, ""},
        {"ten words, a minute",
         {"--rate", "8000", "--seconds", "60"},
         ten,
         "the clip lasts 60.00 s, far longer than 10 words take to say (at most 21.00 s)"},
        // Mend: a header that says more than the file holds (a lie, or a
        // file cut short by a full disk) is refused: 0.5 s at 22050 Hz is
        // 22050 bytes.
        {"a header claiming 1.5 s over 0.5 s",
         {"--seconds", "0.5", "--claim", "1.5"},
         "hello",
         "the data chunk says 66150 bytes, but only 22050 follow (the file is cut short)"},
        {"a header claiming 2 GB",
         {"--seconds", "0.5", "--claim", "48695"},
         "hello",
         "the data chunk says 2147449500 bytes, but only 22050 follow (the file is cut short)"},
        // 21 s at 192000 Hz in two channels and 1 MiB: the program is
        // stopped there, and the file is not read.
        {"ten words, an hour",
         {"--rate", "8000", "--seconds", "3600"},
         ten,
         "the text-to-speech program wrote more than 17176576 bytes, more than the speech of 10 "
         "words can take"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        narrate::NarrationSettings s = settings(c.extra);
        auto clip = narrate::make_clip(s, c.text);
        if (c.problem.empty()) {
            EXPECT_TRUE(clip.ok()) << clip.error();
            EXPECT_TRUE(fs::exists(cached(s, c.text)));
        } else {
            ASSERT_FALSE(clip.ok());
            EXPECT_EQ(clip.error(), cached(s, c.text).string() + ": " + c.problem);
            // Not kept: a later run asks the program again.
            EXPECT_FALSE(fs::exists(cached(s, c.text)));
        }
    }
}

// A lying clip planted in the cache is made again, not used.
TEST_F(LyingClips, ALyingCachedClipIsMadeAgain) {
    narrate::NarrationSettings good = settings({});
    fs::create_directories(dir_.path / "cache");
    {
        // 100 samples claimed to last 100 s, where the clip of "hello" goes.
        std::string wav = "RIFF";
        auto put = [&wav](std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        };
        put(236, 4);
        wav += "WAVEfmt ";
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(1, 4);
        put(2, 4);
        put(2, 2);
        put(16, 2);
        wav += "data";
        put(200, 4);
        for (int i = 0; i < 100; ++i) put(9000, 2);
        ASSERT_EQ(wav.size(), 244u);
        write_text(cached(good, "hello"), wav);
    }
    auto clip = narrate::make_clip(good, "hello");
    ASSERT_TRUE(clip.ok()) << clip.error();
    EXPECT_EQ(clip.value().rate, 22050u);
    EXPECT_EQ(clip.value().samples.size(), 22050u);
}

// Mend: a full disk cuts the clip on its way into the cache (the program
// writes in the temporary folder; under a limit on file sizes its own file is
// cut too, and it says nothing of it): the clip is refused, with the disk's
// cause, and nothing of it is kept in the cache, so a later run asks the
// program again rather than speaking a cut clip for ever. Ten words at
// 192000 Hz for 10 s are 3.84 MB, more than the small disk's 2 MiB.
TEST_F(LyingClips, AFullDiskKeepsNoCutClip) {
    const fs::path disk = dir_.path / "disk";
    fs::create_directory(disk);
    const std::string ten = "one two three four five six seven eight nine ten";
    auto [verdict, how] = small_disk::run(disk, [&](const std::string& made) -> std::string {
        narrate::NarrationSettings s = settings({"--rate", "192000", "--seconds", "10"});
        s.cache = (disk / "cache").string();
        auto clip = narrate::make_clip(s, ten);
        if (clip.ok()) return "a cut clip was used";
        const std::string cached =
            (disk / "cache" / (narrate::cache_key(*s.command, ten) + ".wav")).string();
        if (!clip.error().starts_with(cached + ": ") &&
            !clip.error().starts_with("could not keep " + cached + ": "))
            return "not the clip's fault: " + clip.error();
        if (made == "tmpfs" && !clip.error().ends_with("No space left on device"))
            return "no cause named: " + clip.error();
        for (const auto& e : fs::directory_iterator(disk / "cache"))
            return "left in the cache: " + e.path().string();
        return "";
    });
    EXPECT_EQ(verdict, "") << "(disk made small by a " << how << ")";
}

// ---------------------------------------------------------------------------
// Courses
// ---------------------------------------------------------------------------

json::Value J(const std::string& text) { return json::parse(text).value(); }

TEST(CourseSummary, MergedByLessonInCourseOrder) {
    const json::Value earlier = J(R"({"lessons":[{"id":"b","seconds":2},{"id":"gone"},)"
                                  R"({"id":"a","seconds":1},{"id":7}]})");
    struct Case {
        const char* name;
        json::Value earlier;
        std::vector<std::string> folders;
        std::vector<std::string> results;
        std::string want;
    };
    const Case kCases[] = {
        {"nothing new",
         earlier,
         {"a", "b", "c"},
         {},
         R"([{"id":"a","seconds":1},{"id":"b","seconds":2}])"},
        {"b made anew",
         earlier,
         {"a", "b", "c"},
         {R"({"id":"b","seconds":5})"},
         R"([{"id":"a","seconds":1},{"id":"b","seconds":5}])"},
        {"c is new",
         earlier,
         {"a", "b", "c"},
         {R"({"id":"c","seconds":3})"},
         R"([{"id":"a","seconds":1},{"id":"b","seconds":2},{"id":"c","seconds":3}])"},
        {"no earlier summary",
         json::Value(),
         {"a", "b"},
         {R"({"id":"b","seconds":5})"},
         R"([{"id":"b","seconds":5}])"},
        {"an earlier summary that is no object", J("[1,2]"), {"a"}, {}, "[]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<json::Value> results;
        for (const std::string& r : c.results) results.push_back(J(r));
        EXPECT_EQ(
            json::write(json::Value::array(course::merged_lessons(c.earlier, c.folders, results))),
            c.want);
    }
}

// SIGTERM while the first lesson runs: the summary keeps both lessons of the
// earlier run, byte for byte, and says the run was not all right.
TEST(CourseSummary, AStoppedCourseKeepsTheEarlierSummary) {
    if (!record::find_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";  // the fake's video
    testfiles::TempDir dir("velnor-course-stop");
    const std::string earlier_a = R"({"id":"a","seconds":9.0,"render_seconds":1.0})";
    const std::string earlier_b = R"({"id":"b","seconds":0.5,"render_seconds":2.0})";
    fs::create_directories(dir.path / "out" / "a");
    write_text(dir.path / "out" / "a" / "a.mp4", "the earlier video");
    write_text(dir.path / "out" / "a" / "a.srt", "the earlier subtitles");
    write_text(dir.path / "out" / "course.json", R"({"course":"C","lessons":[)" + earlier_a + "," +
                                                     earlier_b +
                                                     R"(],"total_seconds":9.5,"ok":true})");
    write_text(dir.path / "course.json", R"({"course":"C","lessons":[)"
                                         R"({"id":"a","steps":["sleep 60"]},)"
                                         R"({"id":"b","steps":[]}]})");
    const fs::path marks = dir.path / "marks";
    fs::create_directories(marks);
    EnvVar marks_var("FAKE_LESSON_MARKS", marks.string());
    course::LessonTools tools;
    tools.program = VN_FAKE_LESSON;
    stop_signals::forget();
    stop_signals::install(false);
    // The signal comes once the lesson's child waits in its step, however
    // long its start takes (a run that ends without it gets none).
    std::atomic<bool> ran{false};
    std::thread stopper([&marks, &ran] {
        while (!ran && !fs::exists(marks / "sleeping.txt"))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!ran) ::kill(::getpid(), SIGTERM);
    });
    std::ostringstream out, err;
    const int code =
        course::run_course_with((dir.path / "course.json").string(), (dir.path / "out").string(),
                                false, {}, tools, out, err);
    ran = true;
    stopper.join();
    stop_signals::restore_defaults();
    stop_signals::forget();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err.str(), "the course was stopped by SIGTERM; no further lesson was run\n");
    const json::Value summary = J(read_text(dir.path / "out" / "course.json"));
    EXPECT_EQ(json::write(summary.get("lessons")), "[" + earlier_a + "," + earlier_b + "]");
    EXPECT_EQ(json::write(summary.get("total_seconds")), "9.5");
    EXPECT_FALSE(summary.get("ok").as_bool());
    // The stopped lesson keeps its earlier files, and what its run recorded
    // beside them.
    EXPECT_EQ(read_text(dir.path / "out" / "a" / "a.mp4"), "the earlier video");
    EXPECT_EQ(read_text(dir.path / "out" / "a" / "a.srt"), "the earlier subtitles");
    EXPECT_TRUE(fs::exists(dir.path / "out" / "a" / "a.partial.mp4"));
    EXPECT_TRUE(fs::exists(dir.path / "out" / "a" / "a.partial.srt"));
    EXPECT_EQ(out.str().substr(out.str().rfind("{\"done\"")),
              "{\"done\":true,\"lessons\":0,\"total_seconds\":9.5,\"ok\":false}\n");
}

}  // namespace VN_FILE_ID
}  // namespace
