// A window without a window, for the tests of the application state, the
// frame and the actions: a toolkit context with no renderer (its font atlas
// built, a fixed display size), a port whose clock the test moves, what the
// window keeps beside the state (the figure textures, a driven run), and
// frames run by hand. Keys are pressed by SDL scancode, as the window's
// platform binding reports them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_update.h"
#include "state/app_apply.h"
#include "state/app_results.h"
#include "state/app_state.h"
#include "state/app_workers.h"
#include "ui/app_effects.h"

namespace harness {

using namespace std::chrono_literals;

class HeadlessGui {
  public:
    explicit HeadlessGui(float width = 1320.0f, float height = 860.0f) {
        ctx_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(ctx_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(width, height);
        io.DeltaTime = 1.0f / 60.0f;
        io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
        io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
        io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
        io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
        io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
        io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);

        port_ = window::detached_port();
        port_->now = [this] { return now; };
        // Workers may ask for a repaint after the test has ended: the
        // counter they reach outlives this object.
        port_->repaint = [count = repaints_] { ++*count; };
        port_->repaint_after = [this](window::Clock::duration d) { delays.push_back(d); };
        port_->copy_text = [this](const std::string& t) { copied.push_back(t); };
        port_->set_inner_size = [this](float w2, float h2) { inner_size = ImVec2(w2, h2); };
        port_->close = [this] { closed = true; };
        gui = window::Gui{ctx_, port_};

        app::set_log_sink([this](std::string_view line) {
            std::lock_guard lk(log_mutex_);
            log_.emplace_back(line);
        });
    }
    ~HeadlessGui() {
        // No worker of the test outlives it.
        EXPECT_TRUE(app::wait_for_workers(std::chrono::minutes(2)));
        app::set_log_sink(nullptr);
        ImGui::DestroyContext(ctx_);
    }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    // One frame of the update. Keys given are pressed for this frame only.
    void frame(app::AppState& state, std::vector<int> keys = {}, bool ctrl = false,
               bool shift = false) {
        ImGui::SetCurrentContext(ctx_);
        ImGuiIO& io = ImGui::GetIO();
        for (int k : keys) io.KeysDown[k] = true;
        io.KeyCtrl = ctrl;
        io.KeyShift = shift;
        ImGui::NewFrame();
        app::update(state, shell, gui);
        ImGui::EndFrame();
        // Released before the next frame, as a real key would be.
        for (int k : keys) {
            io.KeysDown[k] = false;
            io.KeysDownDuration[k] = -1.0f;
        }
        io.KeyCtrl = false;
        io.KeyShift = false;
    }

    // Runs frames (the clock standing still) until pred holds; workers answer
    // in real time. False after two minutes of real time: a bound for work
    // that never ends, far beyond any answer of a busy machine.
    bool frames_until(app::AppState& state, const std::function<bool()>& pred) {
        auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < until) {
            frame(state);
            if (pred()) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    // Applies a worker's message as a frame's first stage does: the reducer
    // carries out its action into `effects`, and the figure pixels it asks
    // for are uploaded at once; the other effects stay in `effects`.
    void apply_result(app::AppState& state, app::WorkerMessage message) {
        ImGui::SetCurrentContext(ctx_);
        (void)app::apply(state, app::worker_action(std::move(message)), effects);
        app::upload_figures(state, effects, gui, shell.textures);
    }

    // The texture the screens hold for a slot of figure `figure` of the open
    // capability's figure list; null when none.
    const window::TextureData* texture(const app::AppState& state, std::uint64_t figure,
                                       bool enlarged = false) const {
        const app::OpenCapability* cap = app::open_capability_of(state);
        return cap ? shell.textures.find(cap->figures_list, figure, enlarged) : nullptr;
    }

    // Hands the work asked for through `effects` on, as a frame does at its end.
    void carry_out(app::AppState& state) {
        ImGui::SetCurrentContext(ctx_);
        state.now = now;
        app::carry_out(state, effects, gui);
    }

    std::vector<std::string> log_lines() {
        std::lock_guard lk(log_mutex_);
        return log_;
    }

    window::Clock::time_point now = window::Clock::time_point(std::chrono::hours(100));
    int repaints() const { return repaints_->load(); }
    std::vector<window::Clock::duration> delays;
    std::vector<std::string> copied;
    ImVec2 inner_size{0.0f, 0.0f};
    bool closed = false;
    window::Gui gui;
    // What the test's calls of the state's operations asked for.
    app::Effects effects;
    // The figure textures and the driven run of the frames.
    app::Shell shell;

  private:
    std::shared_ptr<std::atomic<int>> repaints_ = std::make_shared<std::atomic<int>>(0);
    ImGuiContext* ctx_ = nullptr;
    std::shared_ptr<window::Port> port_;
    std::mutex log_mutex_;
    std::vector<std::string> log_;
};

}  // namespace harness
