// Recording: a held still frame (key comparison and the cached pixels), a
// frame composed with a ring, a pointer and a caption, a zoomed crop, and the
// frame hash, all at 1920 x 1080 in off mode.
#include <benchmark/benchmark.h>

#include "record/record.h"

namespace {

record::Recorder recorder() {
    record::Picture window{1920, 1080, std::vector<std::uint8_t>(1920u * 1080u * 4, 128)};
    return record::start_recording({}, window).value();
}

void BM_HeldFrame(benchmark::State& state) {
    record::Recorder rec = recorder();
    for (auto _ : state) benchmark::DoNotOptimize(record::add_frame(rec).ok());
}
BENCHMARK(BM_HeldFrame);

void BM_ComposedFrame(benchmark::State& state) {
    record::Recorder rec = recorder();
    rec.pointer_switch = true;
    (void)record::caption_box(rec, "A caption over the window for a while", 1000);
    std::uint64_t n = 0;
    for (auto _ : state) {
        // A moving pointer: every frame is composed afresh.
        rec.pointer = record::Point{0.3f + static_cast<float>(n++ % 100) * 0.001f, 0.4f};
        rec.ring = record::Ring{{0.2f, 0.3f, 0.2f, 0.2f}, 0, rec.frames + 100};
        benchmark::DoNotOptimize(record::add_frame(rec).ok());
    }
}
BENCHMARK(BM_ComposedFrame)->Unit(benchmark::kMillisecond);

void BM_ZoomedCrop(benchmark::State& state) {
    record::Recorder rec = recorder();
    rec.view = record::Rect{0.2f, 0.2f, 0.5f, 0.5f};
    for (auto _ : state) benchmark::DoNotOptimize(record::crop_to_view(rec));
}
BENCHMARK(BM_ZoomedCrop)->Unit(benchmark::kMillisecond);

void BM_FrameHash(benchmark::State& state) {
    std::vector<std::uint8_t> frame(1920u * 1080u * 4, 77);
    for (auto _ : state) benchmark::DoNotOptimize(record::frame_hash(frame));
}
BENCHMARK(BM_FrameHash)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
