// Formula layout, which the details tab repeats in every frame it is shown,
// and the font installation the window and the self-test pay once.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <vector>

#include "bridge/data.h"
#include "ui/app_fonts.h"
#include "ui/math.h"
#include "ui/math_display.h"

namespace {

// An ImGui context with the program's fonts, inside a frame.
struct Frame {
    ImGuiContext* context = ImGui::CreateContext();
    Frame() {
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 800);
        io.DeltaTime = 1.0f / 60.0f;
        app::install_fonts(context);
        ImGui::NewFrame();
    }
    ~Frame() {
        ImGui::EndFrame();
        ImGui::DestroyContext(context);
    }
};

std::vector<const json::Value*> formulas() {
    std::vector<const json::Value*> out;
    for (const auto& [key, cap] : data::model_description(0).caps)
        if (cap.math) out.push_back(&*cap.math);
    return out;
}

// Every formula of the model laid out at 21, as the details tab does for one.
void BM_LayoutAllFormulas(benchmark::State& state) {
    Frame frame;
    const std::vector<const json::Value*> all = formulas();
    const math::MathContext ctx{math::imgui_fonts(), 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (auto _ : state) {
        for (const json::Value* f : all) {
            math::MathBox box = math::layout_node(ctx, *f, math::MathStyle{21, 21, true});
            benchmark::DoNotOptimize(box.width);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
}
BENCHMARK(BM_LayoutAllFormulas);

// Every formula broken for a narrow details tab (300 points).
void BM_BreakAllFormulas(benchmark::State& state) {
    Frame frame;
    const std::vector<const json::Value*> all = formulas();
    const math::MathContext ctx{math::imgui_fonts(), 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (auto _ : state) {
        for (const json::Value* f : all)
            benchmark::DoNotOptimize(math::formula_lines(ctx, *f, 300.0f).size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
}
BENCHMARK(BM_BreakAllFormulas);

// Baking every family at every size into a fresh atlas.
void BM_InstallFonts(benchmark::State& state) {
    for (auto _ : state) {
        ImGuiContext* context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        ImGui::GetIO().IniFilename = nullptr;
        app::install_fonts(context);
        ImGui::DestroyContext(context);
    }
}
BENCHMARK(BM_InstallFonts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
