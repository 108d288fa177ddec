// The search glue and the capability search over the built-in model: records
// from the catalog, the one-entry cache, the call that never waits, the
// warm-up thread, and how well names and documented questions find their
// capabilities.
#include "bridge/search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "bridge/data.h"
#include "model/lib.h"
#include "search/ask_index.h"
#include "search/ask_search.h"

namespace {

using search::SearchResult;

std::string keys_of(const std::vector<SearchResult>& results) {
    std::string out;
    for (const SearchResult& r : results) out += (out.empty() ? "" : " ") + r.key;
    return out;
}

TEST(MakeSearchResult, FromTheCatalog) {
    SearchResult r =
        search::make_search_result(search::kModelId, "radiometric_age", "ignored", 2.5f, "ignored");
    EXPECT_EQ(r.name, "Age from the fraction remaining (radioactive dating)");
    EXPECT_EQ(r.topic, "First-order ODES");
    EXPECT_EQ(r.model_display, "Differential Equations");
    EXPECT_EQ(r.model, "differential_equations");
    EXPECT_EQ(r.score, 2.5f);

    r = search::make_search_result(search::kModelId, "no_such_key", "Given", 0.0f, "Topic");
    EXPECT_EQ(r.name, "Given");
    EXPECT_EQ(r.topic, "Topic");
    r = search::make_search_result(search::kModelId, "no_such_key", "", 0.0f, "");
    EXPECT_EQ(r.name, "no_such_key");
    r = search::make_search_result("other_model", "radiometric_age", "", 0.0f, "T");
    EXPECT_EQ(r.model_display, "other_model");
    EXPECT_EQ(r.name, "radiometric_age");
    EXPECT_EQ(r.topic, "T");
}

TEST(ResultsFromHits, OrderAndMissingMembers) {
    auto r = search::results_from_hits(
        R"([{"key": "b", "score": 1.5}, {"name": "no key", "score": 9}, {"key": "a", "score": 1.5},
            {"key": "c"}, {"key": "d", "score": "high"}, {"key": "e", "score": 2}])",
        10);
    EXPECT_EQ(keys_of(r), "e a b c d");
    EXPECT_EQ(r[0].score, 2.0f);
    EXPECT_EQ(r[3].score, 0.0f);
    EXPECT_EQ(keys_of(search::results_from_hits(R"([{"key": "b"}, {"key": "a"}])", 1)), "a");
    EXPECT_TRUE(search::results_from_hits("not json", 5).empty());
    EXPECT_TRUE(search::results_from_hits(R"({"key": "a"})", 5).empty());
}

TEST(SearchCapabilities, CacheKeyedByQueryAndLimit) {
    EXPECT_TRUE(search::search_capabilities("", 60).empty());
    EXPECT_TRUE(search::search_capabilities(" \u3000 ", 60).empty());

    std::uint64_t before = search::engine_searches();
    auto first = search::search_capabilities("heat", search::kPanelLimit);
    ASSERT_FALSE(first.empty());
    EXPECT_LE(first.size(), search::kPanelLimit);
    auto shared = search::search_capabilities("  heat", search::kPanelLimit);
    EXPECT_EQ(keys_of(shared), keys_of(first));
    EXPECT_EQ(search::engine_searches(), before + 1);
    search::search_capabilities("heat ", search::kPanelLimit);  // another entry
    EXPECT_EQ(search::engine_searches(), before + 2);

    before = search::engine_searches();
    search::search_capabilities("wave", 60);
    search::search_capabilities("wave", 12);
    search::search_capabilities("wave", 60);
    EXPECT_EQ(search::engine_searches(), before + 3);
    for (const SearchResult& r : first) EXPECT_EQ(r.model_display, "Differential Equations");
}

// The window asks every frame: until the warm-up has built the index it is
// told "not ready", then it gets the same results as the blocking call.
TEST(WarmUp, NonBlockingSearchAfterTheIndexExists) {
    std::mutex m;
    std::condition_variable cv;
    bool ready = false;
    static std::vector<std::string> logged;
    ASSERT_TRUE(search::start_warm_up([](std::string_view line) { logged.emplace_back(line); },
                                      [&] {
                                          std::lock_guard lk(m);
                                          ready = true;
                                          cv.notify_all();
                                      }));
    EXPECT_TRUE(search::start_warm_up());  // once per process
    {
        std::unique_lock lk(m);
        ASSERT_TRUE(cv.wait_for(lk, std::chrono::seconds(120), [&] { return ready; }));
    }
    EXPECT_TRUE(search::index_ready());
    EXPECT_TRUE(logged.empty());  // every form of the built-in pack reads
    auto now = search::try_search_capabilities("heat equ", 12);
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(keys_of(*now), keys_of(search::search_capabilities("heat equ", 12)));
    auto empty = search::try_search_capabilities("   ", 12);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

// Run alone (as CTest runs each test), nothing has built the model yet: the
// first answer is "not ready", and the call starts the warm-up itself.
TEST(WarmUp, NotReadyUntilTheIndexExists) {
    if (!search::index_ready()) {
        EXPECT_FALSE(search::try_search_capabilities("wave", 5).has_value());
    }
    std::optional<std::vector<SearchResult>> r;
    for (int k = 0; k < 12000 && !r; ++k) {
        r = search::try_search_capabilities("wave", 5);
        if (!r) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->empty());
    EXPECT_EQ(keys_of(*r), keys_of(search::search_capabilities("wave", 5)));
}

TEST(WarmUp, UnreadFormsAreLoggedOnce) {
    ask::SearchIndex ix;
    ix.unread_forms = {{3, "\"q\" is not a text"}};
    EXPECT_EQ(search::unread_form_lines(ix),
              (std::vector<std::string>{
                  "documented question 4 of the model was not read: \"q\" is not a text"}));
}

// --- The built-in model
// ---------------------------------------------------------------------------

TEST(BuiltInModel, EveryFormIsRead) {
    const engine::Engine& e = model_lib::bundled_model();
    auto ix = ask::index(e);
    EXPECT_EQ(e.pack.forms.size(), 184u);
    EXPECT_EQ(ix->forms.size(), 184u);
    EXPECT_TRUE(ix->unread_forms.empty());
    EXPECT_EQ(ix->entries.size(), 77u);
}

TEST(BuiltInModel, EachNameFindsItsCapabilityFirst) {
    std::size_t names = 0;
    for (const data::IndexModel& m : data::read_catalog())
        for (const data::IndexTopic& t : m.topics)
            for (const data::IndexCap& c : t.caps) {
                SCOPED_TRACE(c.name);
                auto r = search::search_capabilities(c.name, search::kPanelLimit);
                ASSERT_FALSE(r.empty());
                EXPECT_EQ(r[0].key, c.key);
                ++names;
            }
    EXPECT_EQ(names, 77u);
}

// Reports, without a pass mark, how often a documented question finds its
// own capability first; the misses are printed.
TEST(BuiltInModel, DocumentedQuestionsReport) {
    const engine::Engine& e = model_lib::bundled_model();
    std::size_t asked = 0, first = 0;
    for (const json::Value& form : e.pack.forms) {
        const json::Value* key = form.find("key");
        const json::Value* q = form.find("q");
        if (key == nullptr || !key->is_string() || q == nullptr || !q->is_string()) continue;
        ++asked;
        auto r = search::results_from_hits(ask::search(e, q->as_string(), 20), 20);
        if (!r.empty() && r[0].key == key->as_string()) {
            ++first;
            continue;
        }
        std::printf("miss: %s -> %s (wanted %s)\n", q->as_string().c_str(),
                    r.empty() ? "nothing" : r[0].key.c_str(), key->as_string().c_str());
    }
    std::printf("documented questions that find their capability first: %zu of %zu\n", first,
                asked);
    EXPECT_EQ(asked, 107u);
}

TEST(BuiltInModel, EightThreadsOnAColdCacheAgree) {
    // A copy of the engine stands at another address, so its index is not
    // cached yet.
    engine::Engine cold = model_lib::bundled_model();
    ASSERT_EQ(ask::cached_index(cold), nullptr);
    const char* queries[] = {"energy", "heat equ", "lapalce transform", "damped osc", "serie"};
    std::vector<std::string> answers(8);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < answers.size(); ++k)
        threads.emplace_back([&, k] {
            for (const char* q : queries) answers[k] += ask::search(cold, q, 20) + "\n";
        });
    for (std::thread& t : threads) t.join();
    for (const std::string& a : answers) EXPECT_EQ(a, answers[0]);
}

// Typing "series" letter by letter keeps finding the series capabilities.
TEST(BuiltInModel, PrefixesOfSeriesKeepTheirHits) {
    auto keys = [](const char* q) { return keys_of(search::search_capabilities(q, 3)); };
    std::string seri = keys("fourier seri");
    EXPECT_FALSE(seri.empty());
    EXPECT_EQ(keys("fourier serie"), seri);
    EXPECT_EQ(keys("fourier series"), seri);
}

}  // namespace
