// Pictures of the window read back by each renderer after drawing a frame:
// asked for in one frame, delivered with the next, equal to what the screen
// shows (an X grab from outside), and saved as a screenshot file into the
// build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/app_create.h"
#include "app/app_update.h"
#include "app/main.h"
#include "automation/window_pictures.h"
#include "platform/png.h"
#include "platform/window.h"
#include "screen_grab.h"
#include "state/app_state.h"
#include "ui/app_fonts.h"
#include "ui/app_screens.h"

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;

fs::path build_folder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

TEST(WindowReadBack, EachRendererDeliversTheDrawnFrame) {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "run the window tests under xvfb-run -a";
    struct Api {
        window::Api api;
        std::uint8_t number;
        const char* name;
    };
    for (const Api& a : {Api{window::Api::Vulkan, 1, "vulkan"}, Api{window::Api::OpenGlEs, 2, "gl"},
                         Api{window::Api::OpenGl, 3, "opengl"}}) {
        SCOPED_TRACE(a.name);
        window::Settings settings;
        settings.api = a.api;
        std::shared_ptr<const window::Rgba> picture;
        window::Rgba screen;
        int asked_at = -1, got_at = -1;
        std::shared_ptr<app::AppState> kept;
        auto ran = window::run(settings, [&](window::Gui& gui) {
            ImGui::SetCurrentContext(gui.imgui);
            app::install_fonts(gui.imgui);
            app::apply_theme(gui, false);
            vmain::RunOptions opts;
            opts.open = "differential_equations/logistic_value";
            auto state = app::initial_state(opts, a.number, gui);
            auto shell = std::make_shared<app::Shell>();
            kept = state;
            auto frames = std::make_shared<int>(0);
            // A bound for a window that never gets there, not a wait.
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(5);
            window::Application app;
            app.update = [&, state, shell, frames, give_up](window::Gui& g) {
                app::update(*state, *shell, g);
                ++*frames;
                if (auto p = g.port->frame_picture()) {
                    picture = p;
                    got_at = *frames;
                    screen = screen_grab::grab();
                    g.port->close();
                }
                const app::OpenCapability* cap = app::open_capability_of(*state);
                if (asked_at < 0 && cap && cap->result && !cap->computing && *frames > 8) {
                    g.port->request_picture();
                    asked_at = *frames;
                }
                if (std::chrono::steady_clock::now() > give_up) g.port->close();
                g.port->repaint();
            };
            return app;
        });
        ASSERT_TRUE(ran.ok()) << ran.error().text;
        ASSERT_TRUE(picture) << "no picture came";
        EXPECT_EQ(got_at, asked_at + 1);  // delivered with the next frame
        ASSERT_EQ(picture->width, 1320u);
        ASSERT_EQ(picture->height, 860u);
        ASSERT_EQ(picture->pixels.size(), 1320u * 860u * 4u);
        // The read-back equals the screen where the window stands (at the
        // screen's origin, the same size).
        ASSERT_EQ(screen.width, 1320u);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < picture->pixels.size(); i += 4)
            for (std::size_t c = 0; c < 3; ++c)
                if (std::abs(int(picture->pixels[i + c]) - int(screen.pixels[i + c])) > 3) {
                    ++differing;
                    break;
                }
        EXPECT_LT(differing, picture->pixels.size() / 4 / 100)
            << "more than 1% of the pixels differ";
        // Saved through the screenshot step's writer.
        std::string file =
            (build_folder() / (std::string("read_back_") + a.name + ".png")).string();
        auto saved = automation::save_screenshot(*picture, file, std::nullopt, *kept, 1.0f);
        ASSERT_TRUE(saved.ok()) << saved.error();
        EXPECT_EQ(saved.value().get("renderer").as_string(), a.name);
        auto back = png::read_rgba(file);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.value().width, 1320u);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
