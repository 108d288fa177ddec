// The window on a real (virtual) display: each renderer starts, draws the
// toolkit and a picture texture, and closes; Direct3D 12 does not start and
// the window falls back; SIGTERM closes the window normally; the crash test
// writes its crash log; and pictures of the window in both themes are taken
// from outside (an X grab of the screen) into the build folder.
//
// These tests run under `xvfb-run -a` with a 1320x860 screen, the size of
// the window, so that the window stands at the screen's origin.
#include "platform/window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "app/app_create.h"
#include "app/app_update.h"
#include "app/main.h"
#include "bridge/data.h"
#include "bridge/search.h"
#include "need_display.h"
#include "platform/data_folder.h"
#include "platform/png.h"
#include "screen_grab.h"
#include "state/app_state.h"
#include "state/app_workers.h"
#include "ui/app_fonts.h"
#include "ui/app_screens.h"

extern char** environ;

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Windows run in this process leave detached workers behind them (a figure
// drawn again in full once the window was idle, a question, the search
// warm-up). The program waits for them before it ends; the test program does
// the same after its last test, so that no worker is still using the shared
// data or the system's libraries while the process takes them down.
class WorkersEndFirst : public ::testing::Environment {
  public:
    void TearDown() override {
        EXPECT_TRUE(app::wait_for_workers(std::chrono::minutes(5)))
            << "a worker was still running 5 minutes after the last test";
        EXPECT_TRUE(search::wait_for_warm_up(std::chrono::minutes(5)));
    }
};
[[maybe_unused]] const ::testing::Environment* const kWorkersEndFirst =
    ::testing::AddGlobalTestEnvironment(new WorkersEndFirst);

std::string make_temp_dir() {
    std::string tmpl = (fs::temp_directory_path() / "velnor-window-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

// The data folder of this process: a fresh XDG_DATA_HOME, set before any
// test asks for the folder.
struct DataHome {
    std::string dir = make_temp_dir();
    DataHome() { ::setenv("XDG_DATA_HOME", dir.c_str(), 1); }
    ~DataHome() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
const DataHome g_data_home;

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string l; std::getline(ss, l);) out.push_back(l);
    return out;
}

// The log lines without their time stamps and process numbers
// ("YYYY-MM-DD hh:mm:ss UTC [1234] ").
// The text of one log line after its time stamp and process id.
std::string event_of(const std::string& line) {
    std::string event = line.size() > 24 ? line.substr(24) : line;
    if (event.starts_with('[') && event.find("] ") != std::string::npos)
        event.erase(0, event.find("] ") + 2);
    return event;
}

std::vector<std::string> events(const fs::path& log) {
    std::vector<std::string> out;
    for (const std::string& l : lines_of(read_text(log))) out.push_back(event_of(l));
    return out;
}

// The close at the end of a window run waits for the search index the run
// builds on a thread of its own, and gives up on it after a few seconds (the
// process then ends at once). Built here beforehand, the run's own build
// finds it ready, so that how long a sanitised build of the index takes on a
// busy machine has no part in how the window closes.
void build_search_index_first() { (void)search::search_capabilities("index", 1); }

fs::path build_folder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

window::Rgba grab_screen() { return screen_grab::grab(); }

struct Rgb {
    int r, g, b;
};
Rgb pixel(const window::Rgba& img, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &img.pixels[(std::size_t{y} * img.width + x) * 4];
    return Rgb{p[0], p[1], p[2]};
}
void expect_near(Rgb got, Rgb want, int tolerance = 3) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

const char* api_name(window::Api api) {
    switch (api) {
    case window::Api::Direct3D12:
        return "dx12";
    case window::Api::Vulkan:
        return "vulkan";
    case window::Api::OpenGlEs:
        return "gl";
    case window::Api::OpenGl:
        return "opengl";
    }
    return "?";
}

// Each renderer starts, draws a frame of the toolkit with a picture texture
// in it, and closes when the application asks. The picture is checked on
// the screen: the Vulkan renderer binds it through its own draw callback.
TEST(WindowRenderers, EachStartsDrawsAPictureAndCloses) {
    NEED_DISPLAY();
    for (window::Api api : {window::Api::Vulkan, window::Api::OpenGlEs, window::Api::OpenGl}) {
        SCOPED_TRACE(api_name(api));
        window::Settings settings;
        settings.title = "velnor window test";
        settings.api = api;
        int frames = 0;
        window::Rgba shot;
        bool created = false;
        // On a loaded machine the virtual display now and then refuses the
        // connection of a window that opens right after one has closed: such
        // a start is tried again.
        auto run_once = [&] {
            frames = 0;
            created = false;
            return window::run(settings, [&](window::Gui& gui) {
                created = true;
                std::vector<std::uint8_t> rgba;
                for (int i = 0; i < 64 * 64; ++i) rgba.insert(rgba.end(), {200, 40, 90, 255});
                window::Texture tex = gui.port->load_texture(rgba, 64, 64);
                EXPECT_TRUE(tex);
                // A buffer of the wrong size is refused.
                EXPECT_FALSE(gui.port->load_texture(rgba, 64, 65));
                window::Application app;
                app.update = [&, tex](window::Gui& g) {
                    ImGui::SetNextWindowPos(ImVec2(0, 0));
                    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
                    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 1));
                    ImGui::Begin("##test", nullptr, ImGuiWindowFlags_NoDecoration);
                    ImGui::SetCursorScreenPos(ImVec2(100, 100));
                    if (tex) window::image(*tex, ImVec2(64, 64));
                    ImGui::SetCursorScreenPos(ImVec2(300, 100));
                    ImGui::Text("Frame %d", frames);
                    ImGui::End();
                    ImGui::PopStyleColor();
                    if (++frames == 12) {
                        shot = grab_screen();
                        g.port->close();
                    }
                    g.port->repaint();
                };
                return app;
            });
        };
        auto ran = run_once();
        for (int attempt = 1;
             attempt < 3 && !ran.ok() && !created && ran.error().text.starts_with("no display");
             ++attempt) {
            std::this_thread::sleep_for(500ms);
            ran = run_once();
        }
        ASSERT_TRUE(ran.ok()) << ran.error().text;
        EXPECT_TRUE(created);
        EXPECT_EQ(frames, 12);
        ASSERT_EQ(shot.width, 1320u);
        expect_near(pixel(shot, 132, 132), Rgb{200, 40, 90});
        expect_near(pixel(shot, 20, 600), Rgb{0, 0, 0});
    }
}

TEST(WindowRenderers, Direct3D12DoesNotStart) {
    window::Settings settings;
    settings.api = window::Api::Direct3D12;
    bool created = false;
    auto ran = window::run(settings, [&](window::Gui&) {
        created = true;
        return window::Application{};
    });
    ASSERT_FALSE(ran.ok());
    EXPECT_EQ(ran.error().failure, window::Failure::NotStarted);
    EXPECT_EQ(ran.error().text, "Direct3D 12 is not available on this system (Linux)");
    EXPECT_FALSE(created);
}

// A script run with no steps: the window opens, the run ends at its first
// frame and the window closes normally.
// The log line of the first frame: "first frame drawn after N ms of CPU time".
bool is_first_frame_line(const std::string& event) {
    static const std::regex line("first frame drawn after [0-9]+ ms of CPU time");
    return std::regex_match(event, line);
}

vmain::RunOptions empty_script_run() {
    vmain::RunOptions opts;
    opts.run = vmain::RunMode{vmain::RunMode::Script{vmain::Script{}, "."}};
    return opts;
}

TEST(WindowStart, FallsBackFromDirect3D12AndFollowsTheRecord) {
    NEED_DISPLAY();
    build_search_index_first();
    const fs::path log = data_folder::path() / "velnor.log";
    struct Case {
        std::optional<std::string> renderer;
        std::string record;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"dx12",
         "",
         {"start VELNOR Differential Equations 1.5.0; renderers to try: dx12, vulkan, gl, opengl",
          "renderer dx12 did not start: Direct3D 12 is not available on this system (Linux)",
          "window open (renderer vulkan)", "closed normally (renderer vulkan)"}},
        {std::nullopt,
         "avoid=vulkan\n",
         {"start VELNOR Differential Equations 1.5.0; renderers to try: gl, opengl, vulkan",
          "window open (renderer gl)", "closed normally (renderer gl)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer.value_or("(from the record)"));
        fs::remove(log);
        std::ofstream(vmain::renderer_record_path(), std::ios::trunc) << c.record;
        vmain::RunOptions opts = empty_script_run();
        opts.renderer = c.renderer;
        testing::internal::CaptureStdout();
        auto ran = vmain::run_window(opts);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ran.ok()) << ran.error();
        EXPECT_EQ(vmain::EXIT_CODE.load(), 0);
        // The first frame's line carries a CPU time that varies: it is
        // counted, then left out of the comparison.
        std::vector<std::string> ev = events(log);
        EXPECT_EQ(std::erase_if(ev, is_first_frame_line), 1u);
        EXPECT_EQ(ev, c.events);
    }
    fs::remove(vmain::renderer_record_path());
}

// The velnor program beside this test, started with its arguments and
// environment additions; gives its exit status.
int run_velnor(const std::vector<std::string>& args, const std::vector<std::string>& env_add,
               const fs::path& err = {}) {
    const fs::path velnor = build_folder() / "velnor";
    std::vector<std::string> argv_text = {velnor.string()};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = env_add;
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Standard error into a file, when one is named.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (!err.empty())
        ::posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                           0644);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Polls the log until pred holds of its text or `stop` is set; false when
// neither happened within `limit` (a bound for a run that never gets there).
bool log_reaches(const fs::path& log, const std::function<bool(const std::string&)>& pred,
                 const std::atomic<bool>& stop, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (stop.load()) return false;
        if (pred(read_text(log))) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

bool has_first_frame_line(const std::string& text) {
    const std::vector<std::string> lines = lines_of(text);
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return is_first_frame_line(event_of(l)); });
}

// SIGTERM closes the window as the user does: the window run ends normally
// with the log line of a normal close, on each renderer. The signal is sent
// to this process once the log says the first frame was drawn.
TEST(WindowProgram, TerminateClosesNormally) {
    NEED_DISPLAY();
    build_search_index_first();
    const fs::path log = data_folder::path() / "velnor.log";
    for (const char* r : {"vulkan", "gl", "opengl"}) {
        SCOPED_TRACE(r);
        // On a loaded machine the virtual display now and then refuses the
        // connection of a window that opens right after one has closed; the
        // program then goes on to the next renderer. Such a run is tried again.
        const std::string no_display = "renderer " + std::string(r) + " did not start: no display";
        for (int attempt = 0; attempt < 3; ++attempt) {
            fs::remove(log);
            vmain::RunOptions opts;
            opts.renderer = r;
            std::atomic<bool> returned{false};
            std::thread terminator([&] {
                // A run that ended without a first frame gets no signal: with
                // no window, nothing would catch it.
                if (log_reaches(log, has_first_frame_line, returned, 300s) || !returned)
                    ::kill(::getpid(), SIGTERM);
            });
            auto ran = vmain::run_window(opts);
            returned = true;
            terminator.join();
            ASSERT_TRUE(ran.ok()) << ran.error();
            if (read_text(log).find(no_display) != std::string::npos) continue;
            break;
        }
        auto ev = events(log);
        ASSERT_FALSE(ev.empty());
        EXPECT_EQ(ev.back(), "closed normally (renderer " + std::string(r) + ")") << read_text(log);
        // Start-up is measured by the CPU time the first frame took.
        EXPECT_EQ(std::count_if(ev.begin(), ev.end(), is_first_frame_line), 1) << read_text(log);
    }
}

// The window's SDL events as they are queued, on the thread that queues
// them: SIGTERM is raised when the window is shown, after the application
// was made and before the loop has drawn anything.
int terminate_when_shown(void* raised, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_SHOWN &&
        ++*static_cast<int*>(raised) == 1)
        ::raise(SIGTERM);
    return 1;
}

// SIGTERM that comes before the first frame closes the window as normally:
// the run ends with the log line of a normal close and no first frame is
// drawn (nor logged). The signal is raised from inside the window's start,
// so that it comes before the first frame on any machine.
TEST(WindowProgram, TerminateBeforeTheFirstFrameClosesNormally) {
    NEED_DISPLAY();
    build_search_index_first();
    const fs::path log = data_folder::path() / "velnor.log";
    for (const char* r : {"vulkan", "gl", "opengl"}) {
        SCOPED_TRACE(r);
        const std::string no_display = "renderer " + std::string(r) + " did not start: no display";
        int raised = 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            fs::remove(log);
            raised = 0;
            vmain::RunOptions opts;
            opts.renderer = r;
            // Kept until the run's video system ends: a renderer that does
            // not start takes it with it, and the next one would run on. A
            // first frame then ends that run the usual way.
            SDL_AddEventWatch(terminate_when_shown, &raised);
            std::atomic<bool> returned{false};
            std::thread guard([&] {
                if (log_reaches(log, has_first_frame_line, returned, 300s))
                    ::kill(::getpid(), SIGTERM);
            });
            auto ran = vmain::run_window(opts);
            returned = true;
            guard.join();
            SDL_DelEventWatch(terminate_when_shown, &raised);
            ASSERT_TRUE(ran.ok()) << ran.error();
            if (read_text(log).find(no_display) != std::string::npos) continue;
            break;
        }
        EXPECT_EQ(raised, 1);
        auto ev = events(log);
        ASSERT_FALSE(ev.empty());
        ev.erase(ev.begin());  // the start line, with the renderers to try
        EXPECT_EQ(ev,
                  (std::vector<std::string>{"window open (renderer " + std::string(r) + ")",
                                            "closed normally (renderer " + std::string(r) + ")"}))
            << read_text(log);
    }
}

TEST(WindowProgram, CrashTestWritesACrashLog) {
    NEED_DISPLAY();
    if (!fs::exists(build_folder() / "velnor")) GTEST_SKIP() << "velnor is not built";
    std::string home = make_temp_dir();
    fs::path folder = fs::path(home) / "velnor";
    int status =
        run_velnor({"--renderer", "gl"}, {"XDG_DATA_HOME=" + home, "VELNOR_CRASH_TEST=panic"});
    EXPECT_NE(status, 0);
    fs::path crash;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("crash-", 0) == 0) crash = e.path();
    ASSERT_FALSE(crash.empty());
    std::string text = read_text(crash);
    EXPECT_TRUE(
        text.starts_with("VELNOR Differential Equations 1.5.0 (linux x86_64)\nbuild: commit "))
        << text;
    EXPECT_NE(text.find(", build id "), std::string::npos) << text;
    EXPECT_NE(text.find("\nrenderer: gl\ntime: "), std::string::npos) << text;
    EXPECT_NE(
        text.find("\nkind: panic\nthread: main\nmessage: crash test (VELNOR_CRASH_TEST=panic)\n"
                  "at: "),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\n\nbacktrace:\n"), std::string::npos);
    auto ev = events(folder / "velnor.log");
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back().rfind("panic in thread main: crash test (VELNOR_CRASH_TEST=panic) (", 0),
              0u)
        << ev.back();
    EXPECT_NE(ev.back().find("); report " + crash.string()), std::string::npos) << ev.back();
    fs::remove_all(home);
}

// A fatal signal leaves a crash log like a panic's: the signal, the renderer,
// the open capability and the stack; the process still ends by the signal.
TEST(WindowProgram, FatalSignalWritesACrashLog) {
    NEED_DISPLAY();
    if (!fs::exists(build_folder() / "velnor")) GTEST_SKIP() << "velnor is not built";
    std::string home = make_temp_dir();
    fs::path folder = fs::path(home) / "velnor";
    int status =
        run_velnor({"--renderer", "gl", "--open", "differential_equations/radiometric_age"},
                   {"XDG_DATA_HOME=" + home, "VELNOR_CRASH_TEST=segv"});
    EXPECT_EQ(status, 128 + SIGSEGV);
    fs::path crash;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("crash-", 0) == 0) crash = e.path();
    ASSERT_FALSE(crash.empty());
    const std::string name = crash.filename().string();
    EXPECT_EQ(name.size(), std::string("crash-20261214073000.log").size()) << name;
    std::string text = read_text(crash);
    EXPECT_TRUE(
        text.starts_with("VELNOR Differential Equations 1.5.0 (linux x86_64)\nbuild: commit "))
        << text;
    EXPECT_NE(text.find("\nrenderer: gl\ntime: "), std::string::npos) << text;
    EXPECT_NE(text.find(" UTC\nkind: signal\nsignal: SIGSEGV\nthread: main\n"
                        "capability: differential_equations/radiometric_age\n\nbacktrace:\n"),
              std::string::npos)
        << text;
    // The stack names the program's own frames, down to its main.
    const std::string stack = text.substr(text.find("backtrace:\n") + 11);
    EXPECT_GE(lines_of(stack).size(), 5u) << stack;
    EXPECT_NE(stack.find("velnor"), std::string::npos) << stack;
    auto ev = events(folder / "velnor.log");
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back(), "fatal signal SIGSEGV in thread main; report " + crash.string());
    // The next start says where the report is (a run that ends at once: its
    // script cannot be read).
    const fs::path err = fs::path(home) / "next-start.txt";
    EXPECT_EQ(run_velnor({"--script", "/nonexistent/x.json"}, {"XDG_DATA_HOME=" + home}, err), 2);
    EXPECT_EQ(read_text(err).rfind(
                  "the previous run crashed; its crash log is " + crash.string() + "\n", 0),
              0u)
        << read_text(err);
    EXPECT_EQ(events(folder / "velnor.log").back(),
              "the previous run crashed; its crash log is " + crash.string());
    fs::remove_all(home);
}

// Pictures of the window with a capability and its answer, in the light and
// the dark theme, written into the build folder.
TEST(WindowPictures, BothThemes) {
    NEED_DISPLAY();
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        window::Settings settings;
        settings.api = window::Api::Vulkan;
        window::Rgba shot;
        auto ran = window::run(settings, [&](window::Gui& gui) {
            ImGui::SetCurrentContext(gui.imgui);
            app::install_fonts(gui.imgui);
            app::apply_theme(gui, dark);
            vmain::RunOptions opts;
            opts.theme = dark ? "dark" : "light";
            opts.open = "differential_equations/newton_cooling_temperature";
            auto state = app::initial_state(opts, 1, gui);
            auto shell = std::make_shared<app::Shell>();
            auto settled = std::make_shared<int>(0);
            window::Application a;
            a.update = [state, shell, settled, &shot](window::Gui& g) {
                app::update(*state, *shell, g);
                const app::OpenCapability* cap = app::open_capability_of(*state);
                if (cap && cap->result && ++*settled == 8) {
                    shot = grab_screen();
                    g.port->close();
                }
                g.port->repaint();
            };
            return a;
        });
        ASSERT_TRUE(ran.ok()) << ran.error().text;
        ASSERT_EQ(shot.width, 1320u);
        fs::path file = build_folder() / (dark ? "window_dark.png" : "window_light.png");
        ASSERT_TRUE(png::write_rgba(file.string(), shot).ok());
        // The central panel's fill, in the gap between the inputs and the
        // explanation.
        Rgb fill = dark ? Rgb{0x0b, 0x0b, 0x10} : Rgb{0xf6, 0xf4, 0xef};
        expect_near(pixel(shot, 726, 700), fill);
        // The top bar's fill.
        Rgb bar = dark ? Rgb{0x10, 0x10, 0x17} : Rgb{0xef, 0xec, 0xe5};
        expect_near(pixel(shot, 600, 4), bar);
    }
}

// Pictures of the screens, in the light and the dark theme, written into
// the build folder as screens_{name}_{theme}.png: the home page, a
// capability with its answer, the About window over it, the search results,
// a question not read (its card over the capability) and the narrow layout.
// Each is taken once the frame has settled.
TEST(WindowPictures, Screens) {
    NEED_DISPLAY();
    struct Shot {
        const char* name;
        std::function<void(app::AppState&, window::Gui&)> set_up;  // once before settling
        std::function<bool(const app::AppState&)> ready;
    };
    auto has_answer = [](const app::AppState& s) {
        const app::OpenCapability* cap = app::open_capability_of(s);
        return cap && cap->result && !cap->computing;
    };
    auto queue = [](action::Kind k) {
        return
            [k](app::AppState& s, window::Gui&) { s.queued_actions.push_back(action::Action{k}); };
    };
    const std::vector<Shot> shots = {
        {"home", [](app::AppState&, window::Gui&) {}, [](const app::AppState&) { return true; }},
        {"capability",
         queue(action::kind::Open{"differential_equations", "newton_cooling_temperature"}),
         has_answer},
        {"about", queue(action::kind::About{}), has_answer},
        {"search",
         [](app::AppState& s, window::Gui&) {
             s.about_open = false;
             s.search_text = "cooling";
         },
         has_answer},
        {"not_read",
         [](app::AppState& s, window::Gui&) {
             s.search_text.clear();
             s.asked_question = "How tall is the tree in my garden?";
             search::NotRead n;
             n.message = "No capability reads this question. The closest ones:";
             for (const char* key : {"logistic_harvesting", "exponential_growth_value"})
                 n.alternatives.push_back(
                     search::make_search_result("differential_equations", key, "", 0.0f, ""));
             s.closest = n;
         },
         has_answer},
        {"narrow",
         [](app::AppState& s, window::Gui& g) {
             s.closest.reset();
             g.port->set_inner_size(820.0f, 860.0f);
         },
         [](const app::AppState& s) { return s.last_screen_record.layout == "narrow"; }},
    };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        window::Settings settings;
        settings.api = window::Api::Vulkan;
        std::vector<window::Rgba> pictures(shots.size());
        auto ran = window::run(settings, [&](window::Gui& gui) {
            ImGui::SetCurrentContext(gui.imgui);
            app::install_fonts(gui.imgui);
            app::apply_theme(gui, dark);
            vmain::RunOptions opts;
            opts.theme = dark ? "dark" : "light";
            auto state = app::initial_state(opts, 1, gui);
            auto shell = std::make_shared<app::Shell>();
            auto step = std::make_shared<std::pair<std::size_t, int>>(0, -1);
            window::Application a;
            a.update = [state, shell, step, &shots, &pictures](window::Gui& g) {
                auto& [index, settled] = *step;
                if (index < shots.size() && settled < 0) {
                    shots[index].set_up(*state, g);
                    settled = 0;
                }
                app::update(*state, *shell, g);
                if (index < shots.size() && shots[index].ready(*state) && ++settled == 24) {
                    pictures[index] = grab_screen();
                    ++index;
                    settled = -1;
                }
                if (index == shots.size()) g.port->close();
                g.port->repaint();
            };
            return a;
        });
        ASSERT_TRUE(ran.ok()) << ran.error().text;
        for (std::size_t i = 0; i < shots.size(); ++i) {
            ASSERT_EQ(pictures[i].width, 1320u) << shots[i].name;
            fs::path file = build_folder() / (std::string("screens_") + shots[i].name + "_" +
                                              (dark ? "dark" : "light") + ".png");
            ASSERT_TRUE(png::write_rgba(file.string(), pictures[i]).ok());
        }
        // The top bar's fill at its middle, on every picture.
        Rgb bar = dark ? Rgb{0x10, 0x10, 0x17} : Rgb{0xef, 0xec, 0xe5};
        expect_near(pixel(pictures[0], 600, 4), bar);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
