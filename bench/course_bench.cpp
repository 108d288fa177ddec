// Courses: the lesson folder names of a course whose lessons all share one
// id, which should cost a step per lesson (each base slug keeps its next
// suffix), not a walk over the suffixes already taken.
#include <benchmark/benchmark.h>

#include "course/course.h"

namespace {

void BM_LessonSlugsOfOneId(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    json::Value lesson = json::Value::object({{"id", json::Value::string("Intro")}});
    json::Value lessons = json::Value::array(std::vector<json::Value>(n, lesson));
    for (auto _ : state) benchmark::DoNotOptimize(course::lesson_slugs(lessons));
    state.SetComplexityN(static_cast<benchmark::IterationCount>(n));
}
BENCHMARK(BM_LessonSlugsOfOneId)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
