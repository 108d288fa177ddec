// Pictures of the screens on a real (virtual) display, each in the light and
// the dark theme, written into the build folder for a person to look at:
// a capability with its answer, inputs, figures and Details; the enlarged
// figure; the narrow layout with the figures tab; a question read into a
// capability (the reading banner); a question no capability reads (the
// unread-question card), both asked through the Ask box's action. Each picture waits until the window has settled (the answer or
// the reading has arrived and the figures are drawn), then checks a few
// regions that automation reads.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/app_create.h"
#include "app/app_update.h"
#include "app/main.h"
#include "platform/png.h"
#include "screen_grab.h"
#include "state/app_state.h"
#include "ui/app_fonts.h"
#include "ui/app_theme.h"

namespace {

namespace fs = std::filesystem;

fs::path build_folder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

bool has_display() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

void queue(app::AppState& state, action::Kind kind) {
    state.queued_actions.push_back(action::Action{std::move(kind), std::nullopt, true});
}

// Nothing is being computed, asked or drawn.
bool settled(const app::AppState& state) {
    if (state.asking || state.compute_due) return false;
    if (const app::OpenCapability* cap = app::open_capability_of(state)) {
        // The answer comes before its figures: until their list has come the
        // figures area is not settled either.
        if (cap->computing || cap->figures_due || !cap->result) return false;
        for (const app::ShownFigure& f : cap->figures)
            if (f.in_place.pending || f.enlarged.pending) return false;
    }
    return true;
}

struct Scene {
    const char* name;
    std::optional<std::string> open;
    // Run once on the first frame (after the state is made).
    std::function<void(app::AppState&)> start;
    // Run once when the window first settles.
    std::function<void(app::AppState&, window::Gui&)> settled_once;
    // The picture is taken once this holds for some frames in a row.
    std::function<bool(const app::AppState&)> ready;
    // Regions the last frame must have recorded.
    std::vector<std::string> regions;
    float width = 1320.0f, height = 860.0f;
};

// Runs the scene in one theme; returns the last frame's screen record.
app::ScreenRecord run_scene(const Scene& scene, bool dark) {
    window::Settings settings;
    settings.api = window::Api::Vulkan;
    window::Rgba shot;
    app::ScreenRecord record;
    auto ran = window::run(settings, [&](window::Gui& gui) {
        ImGui::SetCurrentContext(gui.imgui);
        app::install_fonts(gui.imgui);
        app::apply_theme(gui, dark);
        vmain::RunOptions opts;
        opts.theme = dark ? "dark" : "light";
        opts.open = scene.open;
        auto state = app::initial_state(opts, 1, gui);
        state->automated = true;  // no compute times: the pictures stay the same
        auto frames = std::make_shared<int>(0);
        auto calm = std::make_shared<int>(0);
        auto hooked = std::make_shared<bool>(false);
        window::Application a;
        a.update = [&, state, frames, calm, hooked](window::Gui& g) {
            if ((*frames)++ == 1 && scene.start) scene.start(*state);
            // The display's pointer stays out of the pictures: no hover texts.
            ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            app::update(*state, g);
            if (scene.settled_once && !*hooked && *frames > 3 && settled(*state)) {
                scene.settled_once(*state, g);
                *hooked = true;
                g.port->repaint();
                return;
            }
            const bool ok = *frames > 3 && settled(*state) && (!scene.ready || scene.ready(*state));
            *calm = ok ? *calm + 1 : 0;
            if (*calm == 10 || *frames > 3000) {
                shot = screen_grab::grab();
                record = state->screen_record;
                g.port->close();
            }
            g.port->repaint();
        };
        return a;
    });
    EXPECT_TRUE(ran.ok()) << (ran.ok() ? "" : ran.error().text);
    EXPECT_EQ(shot.width, 1320u);
    const fs::path file =
        build_folder() / ("screen_" + std::string(scene.name) + (dark ? "_dark.png" : "_light.png"));
    EXPECT_TRUE(png::write_rgba(file.string(), shot).ok());
    for (const std::string& r : scene.regions) EXPECT_TRUE(record.regions.count(r)) << r;
    return record;
}

#define NEED_DISPLAY()                                                                          \
    do {                                                                                        \
        if (!has_display())                                                                     \
            GTEST_SKIP() << "no X display: run the window tests under xvfb-run -a (package "    \
                            "xvfb)";                                                            \
    } while (0)

constexpr const char* kCapability = "differential_equations/newton_cooling_temperature";

TEST(ScreenPictures, CapabilityWithAnswerInputsFiguresAndDetails) {
    NEED_DISPLAY();
    Scene scene{"capability", std::string(kCapability)};
    scene.regions = {"answer", "copy_button", "inputs", "compute_button", "reset_button",
                       "figures", "figure:1", "explanation", "capability_name", "ask_box",
                     "ask_button"};
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const app::ScreenRecord r = run_scene(scene, dark);
        EXPECT_EQ(r.layout, "wide");
    }
}

TEST(ScreenPictures, EnlargedFigure) {
    NEED_DISPLAY();
    Scene scene{"enlarged", std::string(kCapability)};
    scene.regions = {"enlarged", "enlarged_figure", "close_button", "next_button",
                     "previous_button"};
    scene.settled_once = [](app::AppState& s, window::Gui&) {
        queue(s, action::kind::Enlarge{action::ByNumber{1}});
    };
    scene.ready = [](const app::AppState& s) { return s.enlarged_figure.has_value(); };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        run_scene(scene, dark);
    }
}

TEST(ScreenPictures, NarrowFiguresTab) {
    NEED_DISPLAY();
    Scene scene{"narrow_figures", std::string(kCapability)};
    scene.regions = {"answer", "figures", "tab:inputs", "tab:figures", "tab:explanation"};
    scene.settled_once = [](app::AppState& s, window::Gui& g) {
        g.port->set_inner_size(820.0f, 860.0f);
        queue(s, action::kind::Tab{action::TabPart::Figures});
    };
    scene.ready = [](const app::AppState& s) {
        return s.last_screen_record.layout == "narrow" && s.last_screen_record.regions.count("figures");
    };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        run_scene(scene, dark);
    }
}

TEST(ScreenPictures, QuestionRead) {
    NEED_DISPLAY();
    Scene scene{"question_read", std::nullopt};
    scene.regions = {"reading", "answer"};
    scene.start = [](app::AppState& s) {
        queue(s, action::kind::Ask{"Coffee at T0 = 90 cools in a room at Ta = 20 with k = 0.1. "
                                   "What is its temperature at t = 5?"});
    };
    scene.ready = [](const app::AppState& s) { return s.reading.has_value(); };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        run_scene(scene, dark);
    }
}

TEST(ScreenPictures, QuestionNotRead) {
    NEED_DISPLAY();
    Scene scene{"question_not_read", std::nullopt};
    scene.regions = {"not_read", "closest:1"};
    scene.start = [](app::AppState& s) {
        queue(s, action::kind::Ask{"Which colour do purple elephants sing in?"});
    };
    scene.ready = [](const app::AppState& s) { return s.closest.has_value(); };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        run_scene(scene, dark);
    }
}

}  // namespace
