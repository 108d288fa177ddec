// Waiting for pictures of the window with a fake port and clock, screenshot
// files cut to regions, state files, and recordings started from a picture.
#include "automation/window_pictures.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <set>

#include "platform/png.h"
#include "record/narrate.h"
#include "test_files.h"

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using automation::CaptureWait;

using testfiles::TempDir;

automation_port::Picture picture(std::uint32_t w, std::uint32_t h) {
    auto p = std::make_shared<window::Rgba>();
    p->width = w;
    p->height = h;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            p->pixels.insert(p->pixels.end(), {static_cast<std::uint8_t>(x),
                                               static_cast<std::uint8_t>(y), 200, 255});
    return p;
}

TEST(Capture, AsksOnceAndGivesUpAfterTwentySeconds) {
    auto fake = std::make_shared<automation_port::FakeWindow>();
    automation_port::Port port = automation_port::fake_port(fake);
    automation::Capture c = automation::begin_capture(port);
    EXPECT_FALSE(c.requested);
    EXPECT_EQ(automation::capture_frame(c, nullptr, port), CaptureWait::Keep);
    EXPECT_TRUE(c.requested);
    EXPECT_EQ(fake->picture_requests, 1u);
    fake->now += 20s;  // 20 whole seconds still count as within
    EXPECT_EQ(automation::capture_frame(c, nullptr, port), CaptureWait::Keep);
    fake->now += 1ns;
    EXPECT_EQ(automation::capture_frame(c, nullptr, port), CaptureWait::TimedOut);
    EXPECT_EQ(fake->picture_requests, 1u);
    EXPECT_EQ(automation::kNoPictureMessage, "the renderer gave no picture of the window");
}

TEST(Capture, DropsAPictureItDidNotAskFor) {
    auto fake = std::make_shared<automation_port::FakeWindow>();
    automation_port::Port port = automation_port::fake_port(fake);
    automation::Capture c = automation::begin_capture(port);
    // A picture of an earlier request arrives in the capture's first frame.
    fake->next_picture = picture(2, 2);
    EXPECT_EQ(automation::capture_frame(c, port.frame_picture(), port), CaptureWait::Keep);
    EXPECT_EQ(fake->picture_requests, 1u);
    // The next frame brings none; then the asked-for one.
    EXPECT_EQ(automation::capture_frame(c, port.frame_picture(), port), CaptureWait::Keep);
    fake->next_picture = picture(2, 2);
    EXPECT_EQ(automation::capture_frame(c, port.frame_picture(), port), CaptureWait::Carry);
    EXPECT_EQ(fake->picture_requests, 1u);
}

TEST(SaveScreenshot, WholeWindowAndRegion) {
    TempDir dir;
    app::AppState s;
    s.renderer = 1;
    s.last_screen_record.regions["ask_box"] = {2.0f, 3.0f, 6.0f, 5.0f};
    auto shot = picture(20, 10);

    std::string whole = (dir.path / "w.png").string();
    auto r = automation::save_screenshot(*shot, whole, std::nullopt, s, 1.0f);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(json::write(r.value()),
              R"({"file":")" + whole + R"(","width":20,"height":10,"renderer":"vulkan"})");

    // At 2 pixels per point the region is (4, 6) 8 x 4 pixels.
    std::string part = (dir.path / "a.png").string();
    r = automation::save_screenshot(*shot, part, "ask_box", s, 2.0f);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(json::write(r.value()),
              R"({"file":")" + part + R"(","width":8,"height":4,"renderer":"vulkan"})");
    auto read = png::read_rgba(part);
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_EQ(read.value().width, 8u);
    ASSERT_EQ(read.value().height, 4u);
    EXPECT_EQ(read.value().rgba[0], 4);  // x of the first pixel
    EXPECT_EQ(read.value().rgba[1], 6);  // its y

    // Mend: a rectangle wholly off the window's left or top gave the
    // picture's own corner; one that reaches into the window keeps its size.
    for (const char* off : {"-100,-100,10,10", "-10,2,10,5", "2,-5,4,5", "25,2,4,4"}) {
        auto outside = automation::save_screenshot(*shot, part, off, s, 1.0f);
        ASSERT_FALSE(outside.ok()) << off;
        EXPECT_EQ(outside.error(), "the region \"" + std::string(off) + "\" is outside the window");
    }
    r = automation::save_screenshot(*shot, part, "-2,-2,4,3", s, 1.0f);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().get("width").to_i64(), 4);
    EXPECT_EQ(r.value().get("height").to_i64(), 3);

    auto bad_region = automation::save_screenshot(*shot, part, "nowhere", s, 1.0f);
    ASSERT_FALSE(bad_region.ok());
    EXPECT_EQ(bad_region.error(),
              "no region \"nowhere\" on screen: give x,y,w,h in pixels or one of ask_box");
    auto bad_name =
        automation::save_screenshot(*shot, (dir.path / "w.bmpx").string(), std::nullopt, s, 1.0f);
    ASSERT_FALSE(bad_name.ok());
    EXPECT_TRUE(bad_name.error().starts_with("could not save ")) << bad_name.error();
    auto no_folder = automation::save_screenshot(*shot, (dir.path / "no" / "w.png").string(),
                                                 std::nullopt, s, 1.0f);
    ASSERT_FALSE(no_folder.ok());
    EXPECT_TRUE(no_folder.error().starts_with("could not save " +
                                              (dir.path / "no" / "w.png").string() + ": "))
        << no_folder.error();
    window::Rgba short_one = *shot;
    short_one.pixels.pop_back();
    auto no_pixels = automation::save_screenshot(short_one, whole, std::nullopt, s, 1.0f);
    ASSERT_FALSE(no_pixels.ok());
    EXPECT_EQ(no_pixels.error(), "the picture has no pixels");
}

// A screenshot or a state file named where a link was planted replaces the
// link; the link's target stays as it was. A picture that cannot be written
// whole (a full disk: here a file size limit in a child process) leaves the
// earlier picture of its name whole.
TEST(SaveScreenshot, PlantedLinksAndAFullDisk) {
    TempDir dir;
    app::AppState s;
    auto fake = std::make_shared<automation_port::FakeWindow>();
    automation_port::Port port = automation_port::fake_port(fake);
    testfiles::write_text(dir.path / "victim.png", "victim");
    testfiles::write_text(dir.path / "victim.json", "victim");
    fs::create_symlink("victim.png", dir.path / "planted.png");
    fs::create_symlink("victim.json", dir.path / "planted.json");
    auto shot = picture(20, 10);
    ASSERT_TRUE(automation::save_screenshot(*shot, (dir.path / "planted.png").string(),
                                            std::nullopt, s, 1.0f)
                    .ok());
    ASSERT_TRUE(automation::snapshot_reply(s, port, (dir.path / "planted.json").string()).ok());
    EXPECT_EQ(testfiles::read_text(dir.path / "victim.png"), "victim");
    EXPECT_EQ(testfiles::read_text(dir.path / "victim.json"), "victim");
    EXPECT_FALSE(fs::is_symlink(dir.path / "planted.png"));
    EXPECT_TRUE(png::read_rgba(dir.path / "planted.png").ok());

    const std::string earlier = testfiles::read_text(dir.path / "planted.png");
    // In a child whose files may not grow past 64 bytes.
    auto on_a_full_disk = [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit small{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &small);
        auto big = picture(400, 300);
        auto r = automation::save_screenshot(*big, (dir.path / "planted.png").string(),
                                             std::nullopt, s, 1.0f);
        const std::string want =
            "could not save " + (dir.path / "planted.png").string() + ": File too large";
        std::_Exit(!r.ok() && r.error() == want ? 0 : 1);
    };
    EXPECT_EXIT(on_a_full_disk(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(testfiles::read_text(dir.path / "planted.png"), earlier);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names,
              (std::set<std::string>{"planted.json", "planted.png", "victim.json", "victim.png"}));
}

TEST(SnapshotReply, InTheReplyOrInAFile) {
    TempDir dir;
    app::AppState s;
    auto fake = std::make_shared<automation_port::FakeWindow>();
    automation_port::Port port = automation_port::fake_port(fake);
    auto inline_reply = automation::snapshot_reply(s, port, std::nullopt);
    ASSERT_TRUE(inline_reply.ok());
    EXPECT_EQ(inline_reply.value().members().size(), 1u);
    EXPECT_EQ(inline_reply.value().get("state").get("view").as_string(), "model");

    std::string file = (dir.path / "state.json").string();
    auto to_file = automation::snapshot_reply(s, port, file);
    ASSERT_TRUE(to_file.ok());
    EXPECT_EQ(json::write(to_file.value()), R"({"file":")" + file + R"("})");
    std::string text = testfiles::read_text(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_TRUE(text.starts_with("{\n  \"app\": {")) << text.substr(0, 40);
    auto parsed = json::parse(text);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().get("window").get("width").number_text(), "1320.0");

    std::string bad = (dir.path / "missing" / "state.json").string();
    auto failed = automation::snapshot_reply(s, port, bad);
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().starts_with("could not write " + bad + ": ")) << failed.error();
}

// Mend: a state file named as a folder ("out/") is told as one ("No such
// file or directory" sent the user looking for a missing folder), and the
// folder is left as it was.
TEST(SnapshotReply, AFoldersNameIsToldAsOne) {
    TempDir dir;
    app::AppState s;
    auto fake = std::make_shared<automation_port::FakeWindow>();
    automation_port::Port port = automation_port::fake_port(fake);
    fs::create_directories(dir.path / "out");
    struct Case {
        std::string path;
        std::string why;
    };
    const std::string why = "the name ends in \"/\", so it names a folder, not a file";
    const Case kCases[] = {
        {(dir.path / "out").string() + "/", why},
        {(dir.path / "new").string() + "/", why},
        {(dir.path / "out").string(), "Is a directory"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        auto failed = automation::snapshot_reply(s, port, c.path);
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.error(), "could not write " + c.path + ": " + c.why);
    }
    EXPECT_TRUE(fs::is_empty(dir.path / "out"));
    EXPECT_FALSE(fs::exists(dir.path / "new"));
}

TEST(RecordingFromPicture, RepliesItsFrameSizeAndRate) {
    automation::RecordingRequest req;
    req.path = "";  // counted, not written
    req.fps = 25;
    auto narration = narrate::not_configured();
    auto started = automation::start_recording_from(*picture(16, 8), req, true, narration);
    ASSERT_TRUE(started.ok()) << started.error();
    EXPECT_EQ(json::write(started.value().reply),
              R"({"recording":"","width":16,"height":8,"fps":25})");
    EXPECT_EQ(started.value().recorder.narration.settings, narration);
    EXPECT_TRUE(started.value().recorder.dark);

    record::Recorder& rec = started.value().recorder;
    const std::uint64_t before = rec.frames;
    ASSERT_TRUE(automation::video_frame(&rec, *picture(16, 8), false, 0.4f).ok());
    EXPECT_EQ(rec.frames - before, 10u);  // 0.4 s at 25 frames a second
    EXPECT_FALSE(rec.dark);
    // Without a recorder nothing is recorded, but the picture must still be whole.
    EXPECT_TRUE(automation::video_frame(nullptr, *picture(4, 4), false, 1.0f).ok());
    window::Rgba broken = *picture(4, 4);
    broken.pixels.resize(3);
    EXPECT_EQ(automation::video_frame(&rec, broken, false, 1.0f).error(),
              "the picture has no pixels");
}

}  // namespace VN_FILE_ID
}  // namespace
