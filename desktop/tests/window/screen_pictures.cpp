// Pictures of the screens on a real (virtual) display, each in the light and
// the dark theme, written into the build folder for a person to look at:
// a capability with its answer, inputs, figures and Details; the enlarged
// figure; the narrow layout with the figures tab; a question read into a
// capability (the reading banner); a question no capability reads (the
// unread-question card), both asked through the Ask box's action. Each picture waits until the
// window has settled (the answer or the reading has arrived and the figures are drawn), then checks
// a few regions that automation reads.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "app/app_create.h"
#include "app/app_update.h"
#include "app/main.h"
#include "bridge/data.h"
#include "need_display.h"
#include "platform/png.h"
#include "screen_grab.h"
#include "state/app_state.h"
#include "ui/app_fonts.h"
#include "ui/app_inputs.h"
#include "ui/app_theme.h"

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;

fs::path build_folder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

void queue(app::AppState& state, action::Kind kind) {
    state.queued_actions.push_back(action::Action{std::move(kind)});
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
        auto shell = std::make_shared<app::Shell>();
        state->automated = true;  // no compute times: the pictures stay the same
        auto frames = std::make_shared<int>(0);
        auto calm = std::make_shared<int>(0);
        auto hooked = std::make_shared<bool>(false);
        // A bound for a window that never settles, not a wait.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        window::Application a;
        a.update = [&, state, shell, frames, calm, hooked, give_up](window::Gui& g) {
            if ((*frames)++ == 1 && scene.start) scene.start(*state);
            // The display's pointer stays out of the pictures: no hover texts.
            ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            app::update(*state, *shell, g);
            if (scene.settled_once && !*hooked && *frames > 3 && settled(*state)) {
                scene.settled_once(*state, g);
                *hooked = true;
                g.port->repaint();
                return;
            }
            const bool ok = *frames > 3 && settled(*state) && (!scene.ready || scene.ready(*state));
            *calm = ok ? *calm + 1 : 0;
            const bool late = std::chrono::steady_clock::now() > give_up;
            if (*calm == 10 || late) {
                EXPECT_FALSE(late) << "the window did not settle";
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
    const fs::path file = build_folder() / ("screen_" + std::string(scene.name) +
                                            (dark ? "_dark.png" : "_light.png"));
    EXPECT_TRUE(png::write_rgba(file.string(), shot).ok());
    for (const std::string& r : scene.regions) EXPECT_TRUE(record.regions.count(r)) << r;
    return record;
}

constexpr const char* kCapability = "differential_equations/newton_cooling_temperature";

TEST(ScreenPictures, CapabilityWithAnswerInputsFiguresAndDetails) {
    NEED_DISPLAY();
    Scene scene{"capability", std::string(kCapability)};
    scene.regions = {"answer",          "copy_button", "inputs",    "compute_button",
                     "reset_button",    "figures",     "figure:1",  "explanation",
                     "capability_name", "ask_box",     "ask_button"};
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
        return s.last_screen_record.layout == "narrow" &&
               s.last_screen_record.regions.count("figures");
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

// [regions at every size] ------------------------------------------------------------

// The window sizes (pixels) and scales a student may run with.
struct Config {
    const char* name;
    float width, height, zoom;
};
constexpr Config kConfigs[] = {{"1280x800", 1280, 800, 1.0f},
                               {"1024x640", 1024, 640, 1.0f},
                               {"800x600", 800, 600, 1.0f},
                               {"1280x800 at scale 1.5", 1280, 800, 1.5f},
                               {"1280x800 at scale 2", 1280, 800, 2.0f}};

bool has_area(const app::ScreenRecord& record, const std::string& name) {
    auto it = record.regions.find(name);
    return it != record.regions.end() && it->second.x1 - it->second.x0 >= 1.0f &&
           it->second.y1 - it->second.y0 >= 1.0f;
}

// The answer and its figures have come for the open capability (their
// pictures may still be drawing: regions do not wait for them).
bool answered(const app::AppState& state, std::string_view key) {
    const app::OpenCapability* cap = app::open_capability_of(state);
    // The figures' list follows the answer: a walk that looks at figures
    // waits for it too.
    return cap && cap->key == key && !state.compute_due && !cap->computing && cap->result &&
           !cap->figures_due;
}

// Walks through capabilities' worked examples at every size and scale, one
// frame at a time: each input out of view is asked into view as the set
// action asks for it, then the first figure as the figure action does, and
// each must then have a region on screen. A request to scroll takes a frame to be made and
// one to show (two more when the card itself must first come into view); a
// new size or scale a few more (the cards are sized by what they measured the
// frame before).
struct RegionWalk {
    std::vector<std::string> keys;
    std::vector<std::string> problems;
    std::size_t cap = 0, config = 0, input = 0;
    enum class Stage {
        open,
        size,
        inputs,
        input_check,
        figure,
        figure_check,
        done
    } stage = Stage::open;
    int wait = 0;
    int frames_in_stage = 0;
    int checks = 0;  // frames an input has been looked for since its request
    // A request to scroll is made in one frame and shown in the next, two
    // more when the card itself must first come into view; one to spare.
    static constexpr int kScrollFrames = 5;

    void next_config() {
        ++config;
        stage = Stage::size;
        if (config == std::size(kConfigs)) {
            config = 0;
            ++cap;
            stage = cap == keys.size() ? Stage::done : Stage::open;
            frames_in_stage = 0;
        }
    }

    std::string where() const { return keys[cap] + " at " + kConfigs[config].name; }

    // One frame; returns whether the walk is over. `busy` tells whether the
    // next frame is needed at once (else a worker's result asks for it).
    bool step(app::AppState& state, window::Gui& g, bool& busy) {
        busy = true;
        ++frames_in_stage;
        if (wait > 0) {
            --wait;
            return false;
        }
        app::OpenCapability* open = app::open_capability_of(state);
        switch (stage) {
        case Stage::open:
            if (frames_in_stage == 1) {
                queue(state, action::kind::Open{"differential_equations", keys[cap]});
                return false;
            }
            if (answered(state, keys[cap])) {
                std::cerr << "regions: " << keys[cap] << "\n";
                stage = Stage::size;
            } else if (frames_in_stage > 3000) {
                problems.push_back(keys[cap] + ": the answer never came");
                config = std::size(kConfigs) - 1;
                next_config();
            } else {
                busy = frames_in_stage < 4;
            }
            return false;
        case Stage::size: {
            const Config& c = kConfigs[config];
            g.port->set_zoom(c.zoom);
            g.port->set_inner_size(c.width / c.zoom, c.height / c.zoom);
            queue(state, action::kind::Tab{action::TabPart::Inputs});
            input = 0;
            wait = 4;
            stage = Stage::inputs;
            return false;
        }
        case Stage::inputs: {
            // An input the last frame drew on screen passes without a request:
            // only those out of view are scrolled to.
            const std::vector<std::size_t> shown = app::shown_inputs(open->form);
            while (input < shown.size() &&
                   has_area(state.screen_record, "input:" + open->form.inputs[shown[input]].symbol))
                ++input;
            if (input == shown.size()) {
                stage = Stage::figure;
                return false;
            }
            open->scroll_to_input = open->form.inputs[shown[input]].symbol;
            checks = 0;
            stage = Stage::input_check;
            return false;
        }
        case Stage::input_check: {
            // Looked at every frame after the request: an input already in
            // view passes at once, one scrolled to within the frames that
            // scrolling takes.
            const std::vector<std::size_t> shown = app::shown_inputs(open->form);
            const std::string name = "input:" + open->form.inputs[shown[input]].symbol;
            if (!has_area(state.screen_record, name)) {
                if (++checks < kScrollFrames) return false;
                problems.push_back(where() + ": " + name);
            }
            ++input;
            stage = Stage::inputs;
            return false;
        }
        case Stage::figure:
            if (open->figures.empty()) {
                problems.push_back(where() + ": no figure");
                next_config();
                return false;
            }
            queue(state, action::kind::Tab{action::TabPart::Figures});
            queue(state, action::kind::ShowFigure{action::ByNumber{1}});
            checks = 0;
            stage = Stage::figure_check;
            return false;
        case Stage::figure_check:
            if (!has_area(state.screen_record, "figure:1")) {
                if (++checks < kScrollFrames) return false;
                problems.push_back(where() + ": figure:1");
            }
            next_config();
            return false;
        case Stage::done:
            return true;
        }
        return true;
    }
};

// One topic's capabilities a test, so that each stays well within its time.
class RegionsAtEverySize : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RegionsAtEverySize, EveryInputAndTheFirstFigure) {
    NEED_DISPLAY();
    RegionWalk walk;
    for (const data::IndexModel& m : data::read_catalog()) {
        ASSERT_EQ(m.topics.size(), 7u);
        for (const data::IndexCap& c : m.topics[GetParam()].caps) walk.keys.push_back(c.key);
    }
    ASSERT_FALSE(walk.keys.empty());
    window::Settings settings;
    settings.api = window::Api::Vulkan;
    auto ran = window::run(settings, [&](window::Gui& gui) {
        ImGui::SetCurrentContext(gui.imgui);
        app::install_fonts(gui.imgui);
        app::apply_theme(gui, false);
        vmain::RunOptions opts;
        opts.theme = "light";
        auto state = app::initial_state(opts, 1, gui);
        auto shell = std::make_shared<app::Shell>();
        state->automated = true;
        window::Application a;
        a.update = [&, state, shell](window::Gui& g) {
            ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            app::update(*state, *shell, g);
            bool busy = true;
            if (walk.step(*state, g, busy)) g.port->close();
            if (busy) g.port->repaint();
        };
        return a;
    });
    EXPECT_TRUE(ran.ok()) << (ran.ok() ? "" : ran.error().text);
    EXPECT_EQ(walk.cap, walk.keys.size());
    EXPECT_EQ(walk.problems, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Topics, RegionsAtEverySize, ::testing::Range<std::size_t>(0, 7));

}  // namespace VN_FILE_ID
}  // namespace
