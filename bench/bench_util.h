// The shared harness of the benchmarks: a request solved from JSON text to
// answer JSON text, the worked examples of a topic registered as one
// benchmark each, and a procedure timed through the dispatcher with its
// self-check.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "capability/engine.h"
#include "capability/lib.h"
#include "model/lib.h"

namespace benchutil {

// Request JSON in, answer JSON out: the work of one compute request (an
// unreadable request gives the empty text).
inline std::string solve_text(const engine::Engine& e, std::string_view request) {
    auto doc = json::parse(request);
    if (!doc.ok()) return std::string();
    const json::Value& r = doc.value();
    std::vector<engine::NamedInput> inputs;
    if (const json::Value* in = r.find("inputs"); in != nullptr && in->is_object())
        for (const json::Member& m : in->members())
            inputs.push_back({m.key, lib::input_value_from_json(m.value)});
    std::optional<std::string_view> target;
    const json::Value* t = r.find("target");
    if (t != nullptr && t->is_string()) target = t->as_string();
    const json::Value* key = r.find("key");
    engine::Answer a = engine::solve(e, key != nullptr && key->is_string() ? key->as_string() : "",
                                     inputs, target);
    return json::write(engine::answer_to_json(a));
}

// One request solved by the registered model.
inline void BM_Solve(benchmark::State& state, const char* request) {
    const engine::Engine& e = model_lib::bundled_model();
    for (auto _ : state) benchmark::DoNotOptimize(solve_text(e, request));
}

// Registers BM_Solve/{name} for each {name, request} pair; true, so that a
// file can run it while its statics are made.
template <std::size_t N>
bool register_solves(const char* const (&requests)[N][2]) {
    for (const auto& r : requests)
        benchmark::RegisterBenchmark((std::string("BM_Solve/") + r[0]).c_str(), BM_Solve, r[1]);
    return true;
}

// Times the dispatcher on one key, the self-check included; the benchmark
// stops with an error unless the procedure answers with a zero residual.
inline void solve_checked(benchmark::State& state, std::string_view key,
                          const engine::InputTable& in) {
    for (auto _ : state) {
        engine::NativeSolveResult r = model_lib::native_solve(key, in);
        if (r.kind != engine::NativeSolveResult::Kind::Outputs || r.residual != 0.0) {
            state.SkipWithError("the procedure did not answer");
            return;
        }
        benchmark::DoNotOptimize(r);
    }
}

}  // namespace benchutil
