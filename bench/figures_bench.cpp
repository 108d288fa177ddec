// Figures: one figure request on a worked example (reusing the answer the
// thread has just solved, and solving it afresh), a line plot drawn by the
// kit, and rasterising one figure for the screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bridge/compute.h"
#include "bridge/data.h"
#include "figures/figkit.h"
#include "figures/figkit_plot.h"
#include "figures/figures.h"
#include "figures/figures_lines.h"
#include "platform/figure_raster.h"

namespace {

// The worked example of a capability solved on this thread; its request text.
std::string solved_request(const compute::ModelLink& link, std::string_view key) {
    auto form = data::find_capability(key);
    if (!form) return {};
    return compute::compute_request(link, *form).second;
}

void BM_FigureRequestReusingTheAnswer(benchmark::State& state) {
    compute::ModelLink link = compute::builtin_model();
    std::string request = solved_request(link, "doubling_time");
    for (auto _ : state)
        benchmark::DoNotOptimize(figures::figures_for_request(link.engine(), request));
}
BENCHMARK(BM_FigureRequestReusingTheAnswer);

void BM_FigureRequestSolving(benchmark::State& state) {
    compute::ModelLink link = compute::builtin_model();
    solved_request(link, "doubling_time");
    // The same request with its inputs as pairs and without the clock: the
    // thread's last answer does not match it, so each request solves.
    std::string other = R"({"key":"doubling_time","inputs":[["k","0.07"]],"clock":false})";
    for (auto _ : state)
        benchmark::DoNotOptimize(figures::figures_for_request(link.engine(), other));
}
BENCHMARK(BM_FigureRequestSolving);

std::string sample_figure() {
    std::vector<figures::LineSeries> series(2);
    series[0].name = "position";
    series[1].name = "velocity";
    for (int i = 0; i <= 40; ++i) {
        double t = i * 0.25;
        series[0].points.push_back({true, t, std::exp(-0.3 * t) * std::cos(2 * t)});
        series[1].points.push_back({true, t, -std::exp(-0.3 * t) * std::sin(2 * t)});
    }
    std::string body = figures::line_plot(series, {}, "Time t (s)", 0, 10, "Value (m)",
                                          {true, 5, std::exp(-1.5) * std::cos(10.0)}, "x(5)",
                                          "Damped oscillator", false, false, false);
    return figkit::svg_document("vnr-sample-1", "Damped oscillator", "caption", 340, body);
}

void BM_LinePlotBody(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sample_figure());
}
BENCHMARK(BM_LinePlotBody);

void BM_RasterizeFigure(benchmark::State& state) {
    std::string svg = sample_figure();
    float scale = static_cast<float>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(figure_raster::rasterize_figure(svg, false, scale));
}
BENCHMARK(BM_RasterizeFigure)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A figure of one line of n points (a wave across the plot area) drawn by
// the kit, and that figure rasterised at the window's scale: a line longer
// than the plot has pixel columns is drawn thinned.
std::string long_line_figure(std::size_t n) {
    std::vector<figkit::Point> wave;
    for (std::size_t i = 0; i < n; ++i) {
        double t = 10.0 * static_cast<double>(i) / static_cast<double>(n - 1);
        wave.push_back({t, std::sin(3.0 * t) + 0.2 * std::sin(40.0 * t)});
    }
    figkit::Plot plot = figkit::plot_for_ranges("t", "y", "wave", 0.0, 10.0, -1.2, 1.2);
    figkit::plot_line(plot, wave, 0);
    return figkit::svg_document("vnr-long-1", "A long line", "caption", 340,
                                figkit::plot_finish(plot));
}

void BM_LongLineFigure(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(long_line_figure(n));
}
BENCHMARK(BM_LongLineFigure)->Arg(800)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RasterizeLongLineFigure(benchmark::State& state) {
    std::string svg = long_line_figure(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(figure_raster::rasterize_figure(svg, false, 2.0F));
    state.counters["svg_bytes"] = static_cast<double>(svg.size());
}
BENCHMARK(BM_RasterizeLongLineFigure)->Arg(800)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
