// The step runner frame by frame, over a fake window and a clock moved by
// hand: waits, time-outs, replies, the end of scripted and control runs.
#include "automation/step_runner.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "automation/action_text.h"
#include "automation/step_forms.h"
#include "automation/step_reply.h"
#include "gui_harness.h"
#include "intent/intent.h"
#include "special_files.h"
#include "test_files.h"

namespace {
namespace VN_FILE_ID {

using namespace std::chrono_literals;
using harness::HeadlessGui;
namespace k {
using namespace action::kind;
using namespace step::kind;
}  // namespace k

constexpr const char* kNotIdle = "the window did not become idle within 120 s";

class Runner : public testing::Test {
  protected:
    Runner() : fake(std::make_shared<automation_port::FakeWindow>()) {
        port = automation_port::fake_port(fake);
        fake->now = automation_port::Clock::time_point(std::chrono::hours(10));
        // The window's own size requests reach the fake window.
        h.gui.port->set_inner_size = [this](float w, float ht) { port.set_inner_size(w, ht); };
        session.write_line = [this](const std::string& line) {
            auto parsed = json::parse(line);
            ASSERT_TRUE(parsed.ok()) << line;
            lines.push_back(std::move(parsed).value());
        };
        session.set_exit_status = [this](int status) { exit_status = status; };
    }

    void script(std::vector<std::string> texts) {
        std::deque<step::Step> steps;
        for (const std::string& t : texts) {
            auto a = action::parse_action_text(t);
            EXPECT_TRUE(a.ok()) << t;
            if (a.ok()) steps.push_back(std::move(a).value());
        }
        session.source = std::move(steps);
        session.scripted = true;
        session.read_command = intent::read_command;
    }
    // A control run whose lines are sent now; `end` sends the end of input.
    void control(const std::vector<std::string>& texts, bool end) {
        auto [tx, rx] = threads::channel<automation::ControlMessage>();
        for (const std::string& t : texts) tx.send(automation::ControlLine{t, std::nullopt});
        if (end)
            tx.send(automation::ControlMessage());
        else
            sender.emplace(std::move(tx));
        session.source = std::move(rx);
        session.scripted = false;
        session.read_command = intent::read_command;
    }

    // One frame after the clock moved on by `step`.
    void frame(std::chrono::nanoseconds step = 20ms) {
        fake->now += step;
        automation::run_next_step(session, state, h.gui, port);
    }
    bool finished() const {
        return std::holds_alternative<automation::Finished>(session.state.value);
    }
    // Frames until the run has written n lines (at most `limit` frames).
    int frames_until_lines(std::size_t n, int limit = 200, std::chrono::nanoseconds step = 20ms) {
        for (int i = 1; i <= limit; ++i) {
            frame(step);
            if (lines.size() >= n) return i;
        }
        return -1;
    }
    std::string text(std::size_t line, std::string_view key) const {
        const json::Value* v = lines.at(line).find(key);
        if (!v) return "<absent>";
        return v->is_string() ? v->as_string() : json::write(*v);
    }

    HeadlessGui h;
    app::AppState state;
    std::shared_ptr<automation_port::FakeWindow> fake;
    automation_port::Port port;
    automation::AutomationSession session;
    std::vector<json::Value> lines;
    std::optional<int> exit_status;
    std::optional<threads::Sender<automation::ControlMessage>> sender;
};

TEST_F(Runner, ScriptedRunRepliesEveryStepThenDone) {
    script({"wait idle", "about", "close", "theme dark"});
    ASSERT_GT(frames_until_lines(5), 0);
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(text(i, "step"), std::to_string(i + 1));
        EXPECT_EQ(text(i, "ok"), "true");
        EXPECT_EQ(text(i, "state"), "<absent>");  // scripted lines carry no state
    }
    EXPECT_EQ(text(1, "action"), "about");
    EXPECT_EQ(json::write(lines[4]), R"({"done":true,"steps":4,"ok":true})");
    EXPECT_EQ(exit_status, 0);
    EXPECT_TRUE(fake->closed);
    EXPECT_TRUE(finished());
    EXPECT_TRUE(state.dark);
}

TEST_F(Runner, ScriptedRunStopsAtItsFirstFailure) {
    script({"about", "close", "choose 9", "theme dark"});
    ASSERT_GT(frames_until_lines(4), 0);
    frame();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(text(2, "ok"), "false");
    EXPECT_EQ(text(2, "error"), "there are no search results (search first)");
    EXPECT_EQ(json::write(lines[3]), R"({"done":true,"steps":3,"ok":false})");
    EXPECT_EQ(exit_status, 1);
    EXPECT_FALSE(state.dark);  // the fourth step never ran
}

TEST_F(Runner, StrictWaitNeedsSixFramesAnd120msSettled) {
    script({"wait idle"});
    frame();  // takes the step
    // The clock standing still: frames alone never end the wait.
    for (int i = 0; i < 20; ++i) frame(0ms);
    EXPECT_TRUE(lines.empty());
    frame(119ms);
    EXPECT_TRUE(lines.empty());
    frame(1ms);
    ASSERT_EQ(lines.size(), 1u);

    // With time moving fast, the sixth settling frame is the first to reply.
    lines.clear();
    session = automation::AutomationSession{};
    session.write_line = [this](const std::string& l) { lines.push_back(json::parse(l).value()); };
    script({"wait idle"});
    frame();
    EXPECT_EQ(frames_until_lines(1, 50, 1s), 6);
}

TEST_F(Runner, LenientStepRepliesInTheNextFrameEvenWhileBusy) {
    state.asking = true;  // never settles
    auto a = action::parse_action_text("about");
    step::Step step = std::move(a).value();
    step.wait = false;
    session.source = std::deque<step::Step>{step};
    session.scripted = true;
    frame();
    EXPECT_TRUE(lines.empty());
    frame(0ms);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(text(0, "ok"), "true");
}

TEST_F(Runner, WindowThatNeverSettlesTimesOut) {
    state.asking = true;
    script({"wait idle"});
    frame();
    frame(120s);
    EXPECT_TRUE(lines.empty());  // exactly 120 s is still within
    frame(1ns);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(text(0, "error"), kNotIdle);
    EXPECT_EQ(exit_status, 1);
}

// The mend: a screenshot or record start after the time-out fails instead of
// taking a picture of a window still drawing.
TEST_F(Runner, PictureStepsAfterTheTimeOutFail) {
    for (const char* step : {"screenshot never.png", "record start never.mp4"}) {
        SCOPED_TRACE(step);
        lines.clear();
        session = automation::AutomationSession{};
        session.write_line = [this](const std::string& l) {
            lines.push_back(json::parse(l).value());
        };
        session.out_folder = testing::TempDir();
        state.asking = true;
        script({step});
        frame();
        frame(121s);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(text(0, "error"), kNotIdle);
        EXPECT_EQ(fake->picture_requests, 0u);
        EXPECT_FALSE(
            std::filesystem::exists(std::filesystem::path(testing::TempDir()) / "never.png"));
    }
}

TEST_F(Runner, ScreenshotAsksForAPictureAndSavesIt) {
    const auto out = std::filesystem::path(testing::TempDir()) / "runner_shots";
    std::filesystem::remove_all(out);
    session.out_folder = out.string();
    state.renderer = 2;
    script({"screenshot sub/a.png"});
    frame();
    int f = 0;
    while (fake->picture_requests == 0 && f++ < 20) frame();
    ASSERT_EQ(fake->picture_requests, 1u);
    auto pic = std::make_shared<window::Rgba>();
    pic->width = 4;
    pic->height = 2;
    pic->pixels.assign(4 * 2 * 4, 200);
    fake->next_picture = pic;
    frame();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(text(0, "file"), (out / "sub/a.png").string());
    EXPECT_EQ(text(0, "width"), "4");
    EXPECT_EQ(text(0, "height"), "2");
    EXPECT_EQ(text(0, "renderer"), "gl");
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "sub/a.png"));
    std::filesystem::remove_all(out);
}

TEST_F(Runner, RendererWithoutPicturesFailsAfter20s) {
    script({"screenshot a.png"});
    session.out_folder = testing::TempDir();
    frame();
    while (fake->picture_requests == 0) frame();
    frame(20s - 20ms);  // the capture began one frame before it asked
    EXPECT_TRUE(lines.empty());
    frame(1ms);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(text(0, "error"), "the renderer gave no picture of the window");
}

// Names from a script file stay inside the output folder; names given by
// the user who runs the program keep their absolute form.
TEST(OutputPath, ConfinedNames) {
    const std::string refused = "a file named in a script stays inside the output folder";
    const std::string dir = testing::TempDir() + "/out_path_test";
    struct Case {
        const char* name;
        bool confined;
        std::string want;  // empty: refused
    };
    const Case cases[] = {
        {"a.png", true, dir + "/a.png"},
        {"shots/a.png", true, dir + "/shots/a.png"},
        {"/tmp/a.png", true, ""},
        {"../a.png", true, ""},
        {"shots/../../a.png", true, ""},
        {"/tmp/a.png", false, "/tmp/a.png"},
        {"../a.png", false, dir + "/../a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = automation::output_path(dir, c.name, c.confined);
        if (c.want.empty()) {
            ASSERT_FALSE(p.ok());
            EXPECT_EQ(p.error(), "\"" + std::string(c.name) + "\": " + refused);
        } else {
            ASSERT_TRUE(p.ok());
            EXPECT_EQ(p.value(), c.want);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/shots"));
    std::filesystem::remove_all(dir);
}

// Links planted in the output folder: a name from a script whose folder
// resolves outside the output folder is refused before any folder is made
// there; links that stay inside are followed.
TEST(OutputPath, LinksOutOfTheFolderAreRefused) {
    namespace fs = std::filesystem;
    testfiles::TempDir dir("velnor-out-links");
    const fs::path out = dir.path / "out";
    fs::create_directories(out / "sub");
    fs::create_directories(dir.path / "outside");
    fs::create_directory_symlink("../outside", out / "link");
    fs::create_directory_symlink("sub", out / "inner");
    fs::create_symlink("../outside/victim.png", out / "planted.png");
    struct Case {
        const char* name;
        bool confined;
        bool ok;
    };
    constexpr Case kCases[] = {
        {"link/x.png", true, false}, {"link/deeper/x.png", true, false},
        {"inner/x.png", true, true}, {"inner/more/x.png", true, true},
        {"planted.png", true, true}, {"link/x.png", false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto p = automation::output_path(out.string(), c.name, c.confined);
        EXPECT_EQ(p.ok(), c.ok);
        if (!p.ok()) {
            EXPECT_EQ(p.error(), "\"" + std::string(c.name) +
                                     "\": a file named in a script stays inside the output folder");
        }
    }
    EXPECT_FALSE(fs::exists(dir.path / "outside" / "deeper"));
    EXPECT_TRUE(fs::is_directory(out / "sub" / "more"));
}

TEST(OutputPath, FoldersFollowTheFileMask) {
    const std::string dir = testing::TempDir() + "/out_mask_test";
    std::filesystem::remove_all(dir);
    const mode_t before = ::umask(027);
    (void)automation::output_path(dir, "x/y.png", false);
    ::umask(before);
    auto perms = std::filesystem::status(dir + "/x").permissions();
    EXPECT_EQ(perms, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                         std::filesystem::perms::group_exec);
    std::filesystem::remove_all(dir);
}

TEST_F(Runner, ScriptNamesOutsideTheFolderFail) {
    session.confined = true;
    session.out_folder = testing::TempDir();
    script({"screenshot /tmp/evil.png"});
    frame();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(text(0, "error"),
              "\"/tmp/evil.png\": a file named in a script stays inside the output folder");
}

// Mend: "state DIR/" is told as a folder's name, not as a missing file,
// and makes no folder of that name.
TEST_F(Runner, AStateFileNamedAsAFolderIsToldSo) {
    testfiles::TempDir dir;
    std::filesystem::create_directories(dir.path / "out");
    session.out_folder = dir.path.string();
    control({"state out/", "state new/"}, true);
    ASSERT_GT(frames_until_lines(2), 0);
    const std::string why = ": the name ends in \"/\", so it names a folder, not a file";
    EXPECT_EQ(text(0, "error"), "could not write out/" + why);
    EXPECT_EQ(text(1, "error"), "could not write new/" + why);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path / "out"));
    EXPECT_FALSE(std::filesystem::exists(dir.path / "new"));
}

// A recording named on the command line by the user stays where it was
// named; any other absolute name in the confined run is still refused.
TEST_F(Runner, RecordingNamedOnTheCommandLineIsNotConfined) {
    session.confined = true;
    session.out_folder = testing::TempDir();
    session.user_record_file = "/tmp/velnor-user-video.mp4";
    script({"record start /tmp/velnor-user-video.mp4"});
    frame();
    EXPECT_TRUE(lines.empty()) << "the step waits for the window, it is not refused";
}

TEST_F(Runner, OtherAbsoluteRecordingNamesStayConfined) {
    session.confined = true;
    session.out_folder = testing::TempDir();
    session.user_record_file = "/tmp/velnor-user-video.mp4";
    script({"record start /tmp/other.mp4"});
    frame();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(text(0, "error"),
              "\"/tmp/other.mp4\": a file named in a script stays inside the output folder");
}

// SIGINT or SIGTERM end a run as the end of its steps does: the step under
// way is answered as failed, the last lines follow, the window closes. A
// scripted run so ended did not run all its steps: "ok" false, status 1.
TEST_F(Runner, ASignalEndsAScriptedRunAsItsEndDoes) {
    std::optional<std::string> stop;
    session.stop_requested = [&stop] { return stop; };
    script({"about", "wait 5000", "theme dark"});
    ASSERT_GT(frames_until_lines(1), 0);
    frame();  // the wait begins
    ASSERT_EQ(lines.size(), 1u);
    stop = "SIGTERM";
    frame();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(text(1, "action"), "wait 5000");
    EXPECT_EQ(text(1, "ok"), "false");
    EXPECT_EQ(text(1, "error"), "the run was stopped by SIGTERM before this step ended");
    EXPECT_EQ(json::write(lines[2]), R"({"done":true,"steps":2,"ok":false})");
    EXPECT_EQ(exit_status, 1);
    EXPECT_TRUE(fake->closed);
    EXPECT_TRUE(finished());
    EXPECT_FALSE(state.dark);
    frame();
    EXPECT_EQ(lines.size(), 3u);  // nothing more once it has ended
}

TEST_F(Runner, ASignalBetweenStepsEndsAControlRun) {
    std::optional<std::string> stop;
    session.stop_requested = [&stop] { return stop; };
    control({"about"}, false);
    ASSERT_GT(frames_until_lines(1), 0);
    stop = "SIGINT";
    frame();
    EXPECT_EQ(lines.size(), 1u);  // a control run writes no last line
    EXPECT_TRUE(finished());
    EXPECT_TRUE(fake->closed);
    EXPECT_FALSE(exit_status);
}

TEST_F(Runner, ResizeThatTheScreenCannotTake) {
    fake->resizes = false;
    script({"resize 1600x1000"});
    ASSERT_GT(frames_until_lines(1, 900, 1ms), 600);
    EXPECT_EQ(json::write(*lines[0].find("width")), "1320.0");
    EXPECT_EQ(json::write(*lines[0].find("height")), "860.0");
    EXPECT_EQ(text(0, "note"),
              "the window could not take that size here (the screen may be smaller)");
}

TEST_F(Runner, ResizeReached) {
    script({"resize 1600x1000"});
    ASSERT_GT(frames_until_lines(1), 0);
    EXPECT_EQ(json::write(*lines[0].find("width")), "1600.0");
    EXPECT_EQ(text(0, "note"), "<absent>");
}

TEST_F(Runner, WaitOfZeroRepliesInTheSecondFrame) {
    script({"wait 0"});
    frame(0ms);
    EXPECT_EQ(frames_until_lines(1, 10, 0ms), 2);

    lines.clear();
    session = automation::AutomationSession{};
    session.write_line = [this](const std::string& l) { lines.push_back(json::parse(l).value()); };
    script({"wait 2s"});
    frame();
    frame(1999ms);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(fake->repaints_after.back(), 1ms);
    frame(1ms);
    frame(0ms);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(Runner, QuitRepliesBeforeTheEnd) {
    script({"quit", "theme dark"});
    frame();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(text(0, "action"), "quit");
    EXPECT_EQ(text(0, "ok"), "true");
    EXPECT_EQ(json::write(lines[1]), R"({"done":true,"steps":1,"ok":true})");
    EXPECT_TRUE(finished());
    EXPECT_TRUE(fake->closed);
    frame();
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(Runner, PendingStepsRunFirst) {
    script({"theme dark"});
    session.pending.push_back(step::make(k::About{}));
    ASSERT_GT(frames_until_lines(2), 0);
    EXPECT_EQ(text(0, "action"), "about");
    EXPECT_EQ(text(1, "action"), "theme dark");
}

TEST_F(Runner, StepsOnlyAVideoShowsAndRecordingMessages) {
    script({"caption \"Hello\" 2s", "zoom out", "record stop"});
    ASSERT_GT(frames_until_lines(3), 0);
    EXPECT_EQ(text(0, "note"), "not recording: this shows only in a video");
    EXPECT_EQ(text(1, "note"), "not recording: this shows only in a video");
    EXPECT_EQ(text(2, "error"), "nothing is being recorded");
}

TEST_F(Runner, PlanStepRepliesWithThePlanAndChangesNothing) {
    script({"plan open radiometric dating and set p to 0.5"});
    ASSERT_GT(frames_until_lines(2), 0);
    EXPECT_EQ(json::write(*lines[0].find("plan")),
              R"(["open differential_equations/radiometric_age","set p 0.5"])");
    EXPECT_EQ(text(0, "runs"), "false");
    EXPECT_EQ(app::open_capability_of(state), nullptr);
    EXPECT_EQ(json::write(lines[1]), R"({"done":true,"steps":1,"ok":true})");
}

TEST_F(Runner, DoStepRunsItsActionsBeforeTheNextStep) {
    script({"do open radiometric dating and set p to 0.5", "theme dark"});
    // The whole frame runs here: the capability computes on a worker, in
    // real time, and the frame takes its results.
    h.shell.run = std::make_shared<automation::AutomationSession>(std::move(session));
    // (Two minutes bound a run that never ends; a busy machine takes seconds.)
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (lines.size() < 5 && std::chrono::steady_clock::now() < until) {
        h.now += 20ms;
        h.frame(state);
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(text(0, "action"), "do open radiometric dating and set p to 0.5");
    EXPECT_EQ(text(0, "runs"), "true");
    EXPECT_EQ(text(1, "step"), "2");
    EXPECT_EQ(text(1, "action"), "open differential_equations/radiometric_age");
    EXPECT_EQ(text(2, "action"), "set p 0.5");
    EXPECT_EQ(text(3, "action"), "theme dark");
    EXPECT_EQ(json::write(lines[4]), R"({"done":true,"steps":4,"ok":true})");
    ASSERT_NE(app::open_capability_of(state), nullptr);
}

// A set from a script or a control line changes the input spelled as typed,
// not another whose symbol differs only in letter case.
TEST_F(Runner, SetStepsChangeTheInputSpelledAsTyped) {
    auto value_of = [this](std::string_view symbol) {
        const app::OpenCapability* cap = app::open_capability_of(state);
        if (cap)
            for (const data::InputField& f : cap->form.inputs)
                if (f.symbol == symbol) return f.value;
        return std::string("(none)");
    };
    struct Run {
        bool scripted;
        std::vector<std::string> steps;
        std::vector<std::pair<const char*, const char*>> want;  // symbol, value
    };
    const Run runs[] = {
        {true,
         {"open differential_equations/half_life_decay", "set t 20", "set T 4"},
         {{"t", "20"}, {"T", "4"}, {"N0", "80"}}},
        {false,
         {"open differential_equations/newton_cooling_constant", "set t1 8",
          R"({"action": "set", "input": "ta", "value": "25"})"},
         {{"t1", "8"}, {"T1", "60"}, {"Ta", "25"}}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.steps[0]);
        lines.clear();
        state = app::AppState();
        h.shell = app::Shell();
        session = automation::AutomationSession();
        session.write_line = [this](const std::string& line) {
            auto parsed = json::parse(line);
            ASSERT_TRUE(parsed.ok()) << line;
            lines.push_back(std::move(parsed).value());
        };
        if (run.scripted)
            script(run.steps);
        else
            control(run.steps, true);
        // The opened capability computes on a worker, in real time, and
        // figures drawn with less to keep within their time are drawn again in
        // full before a step replies. (Two minutes bound a run that never
        // ends; a busy machine takes seconds.)
        h.shell.run = std::make_shared<automation::AutomationSession>(std::move(session));
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (lines.size() < run.steps.size() && std::chrono::steady_clock::now() < until) {
            h.now += 20ms;
            h.frame(state);
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_GE(lines.size(), run.steps.size());
        for (std::size_t i = 0; i < run.steps.size(); ++i) EXPECT_EQ(text(i, "ok"), "true") << i;
        for (const auto& [symbol, value] : run.want) EXPECT_EQ(value_of(symbol), value) << symbol;
    }
}

TEST_F(Runner, UnreadSentenceFailsTheStep) {
    script({});
    session.source = std::deque<step::Step>{step::make(k::Do{"zzq wibble frob", true})};
    ASSERT_GT(frames_until_lines(2), 0);
    EXPECT_EQ(text(0, "ok"), "false");
    EXPECT_EQ(text(0, "error").rfind("Not understood: ", 0), 0u) << text(0, "error");
    EXPECT_TRUE(session.pending.empty());
}

TEST_F(Runner, ControlRunGoesOnAfterFailuresAndEndsWithItsInput) {
    exit_status = 7;
    control({"compute", "   ", "{\"action\": ", "fly", "theme dark"}, true);
    ASSERT_GT(frames_until_lines(4), 0);
    while (!finished()) frame();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(text(0, "action"), "compute");
    EXPECT_EQ(text(0, "error"), "no capability is open (open one first)");
    EXPECT_EQ(text(1, "step"), "2");  // the blank line was no step
    EXPECT_EQ(text(1, "action"), "{\"action\":");
    EXPECT_EQ(text(1, "error").rfind("not valid JSON: ", 0), 0u);
    EXPECT_EQ(text(2, "error"), "unknown action \"fly\" (docs/DESKTOP_AUTOMATION.md lists them)");
    EXPECT_EQ(text(3, "ok"), "true");
    for (const json::Value& l : lines) ASSERT_TRUE(l.find("state") && l.find("state")->is_object());
    EXPECT_TRUE(state.dark);
    EXPECT_EQ(exit_status, 7);  // a control run leaves the status alone
    EXPECT_TRUE(fake->closed);
}

// A control run waiting for its input asks for no frame at all: the control
// reader wakes the window when a line arrives. A frame that took a line, or
// ended a step, asks for one more so that lines that came meanwhile are read.
TEST_F(Runner, ControlRunAsksForNoFrameWhileNothingArrives) {
    control({}, false);
    frame();
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(finished());
    EXPECT_EQ(fake->repaints, 0u);
    EXPECT_TRUE(fake->repaints_after.empty());

    sender->send(
        automation::ControlLine{"bad \xEF\xBF\xBD", std::string("the line is not UTF-8 text")});
    frame();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(text(0, "error"), "the line is not UTF-8 text");
    EXPECT_EQ(fake->repaints, 1u);  // the next line may be waiting already
    frame();
    EXPECT_EQ(fake->repaints, 1u);  // it was not

    // A step that settles asks for frames until it replies, then for one more.
    sender->send(automation::ControlLine{"about", std::nullopt});
    const std::uint64_t before = fake->repaints;
    ASSERT_GT(frames_until_lines(2), 0);
    const std::uint64_t after_reply = fake->repaints;
    EXPECT_GT(after_reply, before + 1);
    frame();
    EXPECT_EQ(fake->repaints, after_reply);
    EXPECT_TRUE(fake->repaints_after.empty());

    sender.reset();
    frame();
    EXPECT_TRUE(finished());
}

// Mend: a control run whose planned step fails still answers every line
// after it, in the text and the JSON form of the "do" step. The window draws
// a frame only when asked (by the runner, by a worker, by the control
// reader, which asked once for these lines before the first frame), as the
// real event loop does: a runner that forgets to ask leaves lines that are
// never answered.
TEST_F(Runner, ControlRunAnswersEveryLineAfterAFailedPlannedStep) {
    const std::vector<std::string> kDo = {
        "do tab figures and scroll content 300",
        R"({"action": "do", "text": "tab figures and scroll content 300"})",
    };
    for (const std::string& planned : kDo) {
        SCOPED_TRACE(planned);
        lines.clear();
        state = app::AppState();
        session = automation::AutomationSession{};
        session.write_line = [this](const std::string& line) {
            lines.push_back(json::parse(line).value());
        };
        const std::vector<std::string> input = {"open differential_equations/radiometric_age",
                                                "resize 800x600", planned, "theme dark", "state"};
        control(input, true);
        // The window takes the size asked for, as a real one does.
        h.gui.port->set_inner_size = [](float w, float ht) {
            ImGui::GetIO().DisplaySize = ImVec2(w, ht);
        };
        h.shell.run = std::make_shared<automation::AutomationSession>(std::move(session));
        h.closed = false;
        bool asked = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (asked && !h.closed && std::chrono::steady_clock::now() < until) {
            const int repaints = h.repaints();
            const std::size_t delays = h.delays.size();
            h.now += 20ms;
            h.frame(state);
            // Wait for a request of the next frame: the frame's own, or a
            // worker's that comes in real time (10 s bound it).
            asked = false;
            const auto wait_until = std::chrono::steady_clock::now() + 10s;
            while (!asked && std::chrono::steady_clock::now() < wait_until) {
                asked = h.repaints() != repaints || h.delays.size() != delays;
                if (!asked) std::this_thread::sleep_for(1ms);
            }
            if (h.delays.size() != delays) h.now += h.delays.back();
        }
        EXPECT_TRUE(h.closed) << "the run ended without its input's end being read";
        // Every line answered, a planned step among them failing.
        std::size_t failed = 0;
        for (const json::Value& l : lines) failed += l.get("ok").as_bool() ? 0 : 1;
        EXPECT_GE(failed, 1u);

        ASSERT_GE(lines.size(), input.size());
        EXPECT_EQ(text(lines.size() - 2, "action"), "theme dark");
        EXPECT_EQ(text(lines.size() - 1, "action"), "state");
        EXPECT_TRUE(state.dark);
    }
}

// Mend: a name where a device, a FIFO, a socket or a folder stands is never
// replaced by a state file, a screenshot or a recording: each step fails
// with what stands there, and it stays as it was. (A device needs the right
// to make devices; without it that case is passed over.)
TEST_F(Runner, OutputsNeverReplaceWhatIsNotAFile) {
    testfiles::TempDir dir("velnor-runner-outputs");
    for (const special_files::Special& sp : special_files::kAll) {
        SCOPED_TRACE(sp.what);
        const std::filesystem::path base =
            dir.path / (std::string("thing") + std::to_string(static_cast<int>(sp.kind)));
        std::vector<std::string> steps;
        std::vector<std::filesystem::path> things;
        for (const char* ext : {".json", ".png", ".mp4"}) {
            std::filesystem::path p = base;
            p += ext;
            if (!special_files::make(sp.kind, p)) break;
            things.push_back(p);
        }
        if (things.empty()) continue;  // no right to make devices here
        ASSERT_EQ(things.size(), 3u);
        lines.clear();
        session = automation::AutomationSession{};
        session.write_line = [this](const std::string& line) {
            lines.push_back(json::parse(line).value());
        };
        control({"state " + things[0].string(), "screenshot " + things[1].string(),
                 "record start " + things[2].string()},
                true);
        auto pic = std::make_shared<window::Rgba>();
        pic->width = 4;
        pic->height = 2;
        pic->pixels.assign(4 * 2 * 4, 200);
        for (int i = 0; i < 400 && !finished(); ++i) {
            if (fake->picture_requests > 0 && !fake->next_picture) fake->next_picture = pic;
            frame();
        }
        ASSERT_EQ(lines.size(), 3u);
        const std::string state_error = "could not write " + things[0].string() + ": " + sp.reason;
        EXPECT_EQ(text(0, "error"), state_error);
        EXPECT_EQ(text(1, "error"), "could not save " + things[1].string() + ": " + sp.reason);
        // A folder at the name of a recording was refused so before.
        EXPECT_EQ(text(2, "error"),
                  sp.kind == special_files::Kind::Folder
                      ? "could not record " + things[2].string() + ": it is a folder"
                      : "could not write " + things[2].string() + ": " + sp.reason);
        for (const auto& p : things) EXPECT_TRUE(special_files::still(sp.kind, p)) << p;
        fake->picture_requests = 0;
    }
}

}  // namespace VN_FILE_ID
}  // namespace
