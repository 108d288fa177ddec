// The question reader over the built-in model: the latency of one question
// (median and p99 over every documented question of the pack, each read and,
// when complete, solved), and of the costliest questions the limits allow:
// 2,000 characters in under 400 tokens that reach free reading, and texts
// past the limits, which are refused at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ask/ask_read.h"
#include "model/lib.h"
#include "search/ask_index.h"
#include "search/ask_tokens.h"

namespace {

using Clock = std::chrono::steady_clock;

// Median and p99 of the per-question times, in microseconds, as counters.
void report(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    auto at = [&](double q) {
        return us[std::min(us.size() - 1,
                           static_cast<std::size_t>(q * static_cast<double>(us.size())))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = us.back();
}

template <class Questions>
void time_questions(benchmark::State& state, const Questions& questions) {
    const engine::Engine& e = model_lib::bundled_model();
    (void)ask::index(e);  // the index is built before the first question
    std::vector<double> us;
    for (auto _ : state) {
        for (const std::string& q : questions) {
            Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(ask::read_question(e, q));
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * questions.size()));
    report(state, us);
}

// Every documented question of the pack ("q" of each form), 184 in all.
void BM_ReadDocumentedQuestions(benchmark::State& state) {
    std::vector<std::string> questions;
    for (const json::Value& form : model_lib::bundled_model().pack.forms)
        if (const json::Value* q = form.find("q"); q != nullptr && q->is_string())
            questions.push_back(q->as_string());
    time_questions(state, questions);
}
BENCHMARK(BM_ReadDocumentedQuestions)->Unit(benchmark::kMillisecond)->Iterations(5);

// A question of at most 2,000 characters and 399 tokens made by repeating a
// piece, so that every limit of free reading is reached: 60 query words, 12
// candidates, hundreds of numbers, symbols and lists to place on each.
std::string filled(const std::vector<std::string>& pieces) {
    std::string out;
    for (std::size_t k = 0;; ++k) {
        std::string next = out + pieces[k % pieces.size()];
        if (next.size() > ask::kMaxQuestionChars ||
            ask::tokenize(next).size() > ask::kMaxQuestionTokens)
            return out;
        out = std::move(next);
    }
}

std::vector<std::string> worst_questions() {
    return {
        // Content words of many capabilities: 60 query words, 12 readings.
        filled({"logistic harvesting equilibria ", "damped oscillator resonance ",
                "laplace transform convolution ", "eigenvalue boundary robin ",
                "heat equation series crank ", "lorenz brusselator epidemic ",
                "torricelli cooling mixing tank ", "runge kutta euler midpoint ",
                "stability amplification courant ", "fourier coefficient string wave "}),
        // Symbols given values, with units, lists and percentages.
        filled(
            {"find the damping ratio with mass m = 2 kg, friction c = 0.5, stiffness k = 8 N/m, ",
             "initial state x0 = [1, 0], ripple r = 5 %, duration t = 3 s, step h = 0.1, ",
             "the logistic growth rate r = 0.5, capacity K = 1000, population P0 = 10, "}),
        // Runs of numbers and words between them.
        filled({"displacement amplitude 12.5, 250.75 and 3.125, ",
                "temperature 4.5, 5.25, 6.125, 7.5 ", "population 8.25 and 9.5 "}),
    };
}

void BM_ReadWorstCaseQuestion(benchmark::State& state) {
    std::vector<std::string> one{worst_questions()[static_cast<std::size_t>(state.range(0))]};
    state.counters["chars"] = static_cast<double>(one[0].size());
    state.counters["tokens"] = static_cast<double>(ask::tokenize(one[0]).size());
    time_questions(state, one);
}
BENCHMARK(BM_ReadWorstCaseQuestion)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Past the limits: refused at once, however long the text.
void BM_RefuseOverlongQuestion(benchmark::State& state) {
    std::vector<std::string> one{std::string(static_cast<std::size_t>(state.range(0)), 'x')};
    time_questions(state, one);
}
BENCHMARK(BM_RefuseOverlongQuestion)->Arg(2001)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
