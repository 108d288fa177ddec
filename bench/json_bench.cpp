// JSON reading and writing of a document of about 300 KB, shaped like the
// built-in documents: nested records, texts with escapes and non-ASCII
// letters, exact numbers. Each iteration frees the whole value; where the C
// library hands that memory back to the system, page faults on the next
// iteration can dominate (GLIBC_TUNABLES=glibc.malloc.trim_threshold=...
// shows the reader's own cost).
#include <benchmark/benchmark.h>

#include <string>

#include "base/json.h"

namespace {

// A deterministic document of roughly `bytes` bytes.
std::string make_document(std::size_t bytes) {
    std::string doc = "[";
    for (int k = 0; doc.size() < bytes; ++k) {
        if (k > 0) doc += ',';
        const std::string n = std::to_string(k);
        doc += "{\"key\":\"capability_" + n + "\",\"name\":\"Capabilit\\u00e9 " + n +
               ": \xC3\xA9tude \\\"quoted\\\" text\",\"kind\":\"procedure\",\"values\":[" + n +
               ",2.50,-0," + n +
               "e-3,18446744073709551617,1e400],\"flags\":[true,false,null],"
               "\"example\":{\"k\":[\"0.07\",\"\"],\"t\":[\"1.5\",\"s\"]},\"lines\":[\"a\\nb\","
               "\"tab\\tc\"]}";
    }
    doc += ']';
    return doc;
}

const std::string& document() {
    static const std::string doc = make_document(300 * 1024);
    return doc;
}

void BM_Parse(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) {
        auto v = json::parse(doc);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_Parse);

void BM_Write(benchmark::State& state) {
    const json::Value v = json::parse(document()).value();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = json::write(v);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Write);

void BM_WritePretty(benchmark::State& state) {
    const json::Value v = json::parse(document()).value();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = json::write_pretty(v);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_WritePretty);

// Reading cost against document size: it should grow linearly.
void BM_ParseScaling(benchmark::State& state) {
    const std::string doc = make_document(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto v = json::parse(doc);
        benchmark::DoNotOptimize(v);
    }
    state.SetComplexityN(static_cast<std::int64_t>(doc.size()));
}
BENCHMARK(BM_ParseScaling)->Range(8 << 10, 512 << 10)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
