// The search glue: records from the engine's hits, the one-entry cache, the
// call that never waits, and the warm-up thread.
#include "bridge/search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "base/json.h"
#include "base/utf8.h"
#include "bridge/data.h"
#include "model/lib.h"
#include "platform/threads.h"
#include "search/ask_index.h"
#include "search/ask_search.h"

namespace search {

namespace {

// The last completed search.
struct SearchResults {
    std::string query;
    std::size_t limit = 0;
    std::vector<SearchResult> results;
};

// Process-wide state, never destroyed: detached workers may still search
// while the process ends.
threads::Mutex<std::optional<SearchResults>>& result_cache() {
    static auto* cache = new threads::Mutex<std::optional<SearchResults>>();
    return *cache;
}

// The model's engine once a caller has built it; read without waiting.
std::atomic<const engine::Engine*> g_engine{nullptr};
std::atomic<bool> g_warm_up_started{false};
std::atomic<bool> g_unread_logged{false};
std::atomic<std::uint64_t> g_engine_searches{0};

const engine::Engine& model_engine() {
    const engine::Engine& e = model_lib::bundled_model();
    g_engine.store(&e, std::memory_order_release);
    return e;
}

std::string_view without_leading_white_space(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t next = i;
        if (!utf8::is_white_space(utf8::next(s, next))) break;
        i = next;
    }
    return s.substr(i);
}

std::optional<std::vector<SearchResult>> cached(std::string_view query, std::size_t limit) {
    auto guard = result_cache().lock();  // none when poisoned: search uncached
    if (!guard || !**guard || (*guard)->value().query != query || (*guard)->value().limit != limit)
        return std::nullopt;
    return (*guard)->value().results;
}

void remember(std::string_view query, std::size_t limit, const std::vector<SearchResult>& results) {
    auto guard = result_cache().lock();
    if (guard) **guard = SearchResults{std::string(query), limit, results};
}

std::vector<SearchResult> finish(std::string_view query, std::size_t limit,
                                 const std::string& hits) {
    g_engine_searches.fetch_add(1, std::memory_order_relaxed);
    std::vector<SearchResult> results = results_from_hits(hits, limit);
    remember(query, limit, results);
    return results;
}

}  // namespace

SearchResult make_search_result(std::string_view model_id, std::string_view key,
                                std::string_view name, float score, std::string_view topic) {
    SearchResult r;
    r.key = std::string(key);
    r.model = std::string(model_id);
    r.model_display = std::string(model_id);
    r.score = score;
    bool found = false;
    for (const data::IndexModel& m : data::read_catalog()) {
        if (m.id != model_id) continue;
        r.model_display = m.display;
        for (const data::IndexTopic& t : m.topics) {
            for (const data::IndexCap& c : t.caps) {
                if (c.key != key) continue;
                r.name = c.name;
                r.topic = t.name;
                found = true;
                break;
            }
            if (found) break;
        }
        break;
    }
    if (!found) {
        r.name = name.empty() ? std::string(key) : std::string(name);
        r.topic = std::string(topic);
    }
    return r;
}

std::vector<SearchResult> results_from_hits(std::string_view hits, std::size_t limit) {
    std::vector<SearchResult> out;
    auto parsed = json::parse(hits);
    if (!parsed.ok() || !parsed.value().is_array()) return out;
    for (const json::Value& hit : parsed.value().items()) {
        const json::Value* key = hit.find("key");
        if (key == nullptr || !key->is_string()) continue;
        float score = 0.0f;
        if (const json::Value* s = hit.find("score"); s != nullptr && s->is_number()) {
            auto d = s->to_f64();
            if (d && std::isfinite(*d)) score = static_cast<float>(*d);
        }
        const json::Value* name = hit.find("name");
        const json::Value* topic = hit.find("topic");
        out.push_back(make_search_result(kModelId, key->as_string(),
                                         name && name->is_string() ? name->as_string() : "", score,
                                         topic && topic->is_string() ? topic->as_string() : ""));
    }
    std::stable_sort(out.begin(), out.end(), [](const SearchResult& a, const SearchResult& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.model != b.model) return a.model < b.model;
        return a.key < b.key;
    });
    if (out.size() > limit) out.resize(limit);
    return out;
}

std::vector<SearchResult> search_capabilities(std::string_view query, std::size_t limit) {
    query = without_leading_white_space(query);
    if (query.empty()) return {};
    if (auto hit = cached(query, limit)) return std::move(*hit);
    return finish(query, limit, ask::search(model_engine(), query, limit));
}

std::optional<std::vector<SearchResult>> try_search_capabilities(std::string_view query,
                                                                 std::size_t limit) {
    query = without_leading_white_space(query);
    if (query.empty()) return std::vector<SearchResult>{};
    if (auto hit = cached(query, limit)) return hit;
    const engine::Engine* e = g_engine.load(std::memory_order_acquire);
    std::optional<std::string> hits;
    if (e != nullptr) hits = ask::try_search(*e, query, limit);
    if (!hits) {
        start_warm_up();  // nothing is building the index: start it
        return std::nullopt;
    }
    return finish(query, limit, *hits);
}

bool index_ready() {
    const engine::Engine* e = g_engine.load(std::memory_order_acquire);
    return e != nullptr && ask::cached_index(*e) != nullptr;
}

std::vector<std::string> unread_form_lines(const ask::SearchIndex& index) {
    std::vector<std::string> out;
    for (const ask::UnreadForm& u : index.unread_forms)
        out.push_back("documented question " + std::to_string(u.position + 1) +
                      " of the model was not read: " + u.reason);
    return out;
}

void warm_up(LogFn log) {
    const engine::Engine& e = model_engine();
    (void)ask::search(e, "energy", 1);
    if (log != nullptr && !g_unread_logged.exchange(true)) {
        for (const std::string& line : unread_form_lines(*ask::index(e))) log(line);
    }
}

bool start_warm_up(LogFn log, std::function<void()> on_ready) {
    if (g_warm_up_started.exchange(true)) return true;
    threads::SpawnOptions options;
    options.stack_size = threads::kWorkerStack;
    auto handle = threads::spawn(
        [log, ready = std::move(on_ready)] {
            warm_up(log);
            if (ready) ready();
        },
        options);
    if (!handle.ok()) {
        g_warm_up_started.store(false);
        return false;
    }
    handle.value().detach();
    return true;
}

std::uint64_t engine_searches() { return g_engine_searches.load(std::memory_order_relaxed); }

}  // namespace search
