// The search glue and the capability search over the built-in model: records
// from the catalog, the one-entry cache, the call that never waits, the
// warm-up thread, how well names and documented questions find their
// capabilities, and the question glue with the question reader over the
// built-in model.
#include "bridge/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include "ask/ask_read.h"
#include "base/json.h"
#include "bridge/data.h"
#include "model/lib.h"
#include "pack_counts.h"
#include "search/ask_index.h"
#include "search/ask_numbers.h"
#include "search/ask_search.h"
#include "search/ask_values.h"

namespace {
namespace VN_FILE_ID {

using search::SearchResult;

// Joins the keys with blanks in the order of the results, so comparing two such texts checks the
// order and number of results as well as which ones they are. Names and scores are left out. No
// results give an empty text, so a comparison of two searches needs a separate check that
// something was found.
std::string keys_of(const std::vector<SearchResult>& results) {
    std::string out;
    for (const SearchResult& r : results) out += (out.empty() ? "" : " ") + r.key;
    return out;
}

// A key the catalog holds brings its own name, topic and model name, and the name and topic passed
// in are dropped; the score goes through unchanged.
TEST(MakeSearchResult, FromTheCatalog) {
    SearchResult r =
        search::make_search_result(search::kModelId, "radiometric_age", "ignored", 2.5f, "ignored");
    EXPECT_EQ(r.name, "Age from the fraction remaining (radioactive dating)");
    EXPECT_EQ(r.topic, "First-order ODES");
    EXPECT_EQ(r.model_display, "Differential Equations");
    EXPECT_EQ(r.model, "differential_equations");
    EXPECT_EQ(r.score, 2.5f);

    // Without a catalog entry the name falls back to the one given, and then to the key itself.
    // The last call shows that the model counts too: radiometric_age is known, but not under
    // other_model, so the key serves as the name and the model's id as its display name.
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

// Hits of the given keys and scores, as the engine's search gives them.
std::vector<ask::SearchHit> hits_of(std::vector<std::pair<const char*, double>> list) {
    std::vector<ask::SearchHit> out;
    for (auto [key, score] : list) out.push_back({key, "", {}, "", score, ""});
    return out;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Results run from the highest score down, with equal scores in order of key: e at 2.0 leads, then
// a before b at 1.5 although b came in first. The NaN of d counts as 0, so it ties with c and
// follows it by key. A NaN left as it is would compare false with every number and give no usable
// order.
TEST(ResultsFromHits, OrderAndScores) {
    auto r = search::results_from_hits(
        hits_of({{"b", 1.5}, {"a", 1.5}, {"c", 0.0}, {"d", kNaN}, {"e", 2.0}}), 10);
    EXPECT_EQ(keys_of(r), "e a b c d");
    EXPECT_EQ(r[0].score, 2.0f);
    EXPECT_EQ(r[3].score, 0.0f);
    EXPECT_EQ(r[4].score, 0.0f);  // a score that is no number counts as 0
    // The limit applies after sorting: b is first in the input, yet the one result kept is a.
    EXPECT_EQ(keys_of(search::results_from_hits(hits_of({{"b", 0.0}, {"a", 0.0}}), 1)), "a");
    EXPECT_TRUE(search::results_from_hits({}, 5).empty());
    // The catalog's name and topic win over the hit's.
    std::vector<ask::SearchHit> named = {{"radiometric_age", "other", {}, "other", 1.0, ""}};
    r = search::results_from_hits(named, 5);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].name, "Age from the fraction remaining (radioactive dating)");
    EXPECT_EQ(r[0].topic, "First-order ODES");
}

TEST(SearchCapabilities, CacheKeyedByQueryAndLimit) {
    EXPECT_TRUE(search::search_capabilities("", 60).empty());
    EXPECT_TRUE(search::search_capabilities(" \u3000 ", 60).empty());

    std::uint64_t before = search::engine_searches();
    auto first = search::search_capabilities("heat", search::kPanelLimit);
    ASSERT_FALSE(first.empty());
    EXPECT_LE(first.size(), search::kPanelLimit);
    // Blanks before the query do not make another entry: "  heat" is answered from the entry of
    // "heat", and the counter rises by one for both calls together. A blank at the end does make
    // one, as the next call shows.
    auto shared = search::search_capabilities("  heat", search::kPanelLimit);
    EXPECT_EQ(keys_of(shared), keys_of(first));
    EXPECT_EQ(search::engine_searches(), before + 1);
    search::search_capabilities("heat ", search::kPanelLimit);  // another entry
    EXPECT_EQ(search::engine_searches(), before + 2);

    before = search::engine_searches();
    search::search_capabilities("wave", 60);
    // The cache holds one entry, and the limit is part of its key. Asking with 12 replaces the
    // result for 60, so the third call has to search again although it repeats the first: three
    // calls, three searches. With room for two entries the count would be 2.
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
    // Two callbacks go in: one takes the lines to log, the other tells that the warm-up is done.
    // The second refers to the mutex, the condition variable and the flag of this function, so
    // these have to stay alive until it has run.
    ASSERT_TRUE(search::start_warm_up([](std::string_view line) { logged.emplace_back(line); },
                                      [&] {
                                          // The flag changes under the lock that the waiting side
                                          // holds while it looks at it, so the wake-up cannot fall
                                          // between its look and its sleep.
                                          std::lock_guard lk(m);
                                          ready = true;
                                          cv.notify_all();
                                      }));
    EXPECT_TRUE(search::start_warm_up());  // once per process
    {
        std::unique_lock lk(m);
        // The predicate covers a warm-up that finished before this wait began: the flag is already
        // true then and the wait returns at once, whereas a bare wait would miss a notification
        // already sent. After 120 seconds it gives up and the test fails instead of hanging.
        ASSERT_TRUE(cv.wait_for(lk, std::chrono::seconds(120), [&] { return ready; }));
    }
    // The window waits for the thread's end at close (the model is taken down at exit).
    EXPECT_TRUE(search::wait_for_warm_up(std::chrono::seconds(120)));
    EXPECT_TRUE(search::index_ready());
    EXPECT_TRUE(logged.empty());  // every form of the built-in pack reads
    // The call that does not wait returns an empty optional for "not ready"; with the index built
    // it must hold a list, and the same one as the blocking call.
    auto now = search::try_search_capabilities("heat equ", 12);
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(keys_of(*now), keys_of(search::search_capabilities("heat equ", 12)));
    // A blank query has an answer, the empty list, which differs from having no answer yet: the
    // optional is set and the vector in it is empty.
    auto empty = search::try_search_capabilities("   ", 12);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

// Run alone (as CTest runs each test), nothing has built the model yet: the
// first answer is "not ready", and the call starts the warm-up itself.
TEST(WarmUp, NotReadyUntilTheIndexExists) {
    // When the tests share one process, an earlier one may have built the index, and then "not
    // ready" can no longer be seen; so the first check is made just when the index is missing.
    if (!search::index_ready()) {
        EXPECT_FALSE(search::try_search_capabilities("wave", 5).has_value());
    }
    std::optional<std::vector<SearchResult>> r;
    // Asks again and again, up to 12000 times with 10 ms between, which is about 120 seconds. The
    // loop ends with the first answer, and running out of tries leaves r empty for the check
    // below.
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
    // Forms are counted from 0 in the index but from 1 in the message: number 3 is reported as
    // question 4.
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
    // The total agrees with the tests further down: 107 forms are asked there for a capability of
    // their own and 77 are documented refusals (52 with invalid input, 25 that lack an input),
    // which makes 184. Adding a question to the model changes this count and one of those.
    EXPECT_EQ(e.pack.forms.size(), 184u);
    EXPECT_EQ(ix->forms.size(), 184u);
    EXPECT_TRUE(ix->unread_forms.empty());
    EXPECT_EQ(ix->entries.size(), e.pack.procedures.size());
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
    // Counting the names keeps an empty or shortened catalog from passing, since a loop over
    // nothing has no failures.
    EXPECT_EQ(names, pack_counts::capabilities());
}

// A query of the words a capability's name starts with (its main words,
// before the qualifiers after ":" or in brackets) finds that capability
// first, also while the last word is still being typed; capabilities whose
// names only hold the words somewhere come after it.
TEST(BuiltInModel, MainWordsOfANameFindItFirst) {
    // The three spellings of the heat equation, one cut off in the last word and one with capitals
    // and a blank at the end, must lead to the same capability. The key does not settle the rank:
    // "wave equation" belongs to dalembert_solution, while wave_equation_string_series comes first
    // for "vibrating string".
    const struct {
        const char* query;
        const char* first;
    } cases[] = {
        {"heat equation", "heat_equation_series"},
        {"heat equ", "heat_equation_series"},
        {"Heat Equation ", "heat_equation_series"},
        {"wave equation", "dalembert_solution"},
        {"vibrating string", "wave_equation_string_series"},
        {"sir epidemic", "sir_epidemic"},
        {"simple harmonic motion", "simple_harmonic_motion"},
        {"mixing tank", "mixing_tank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto r = search::search_capabilities(c.query, search::kPanelLimit);
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r[0].key, c.first) << keys_of(r);
    }
}

// Words of a situation find the capability that models it, not one that
// shares a common word: a skydiver slowed by the air is a falling body with
// drag, not a cooling body in air.
TEST(BuiltInModel, SituationWordsFindTheirModel) {
    const auto r = search::search_capabilities("skydiver air resistance", search::kPanelLimit);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].key, "quadratic_drag_velocity") << keys_of(r);
    const auto drag = search::search_capabilities("air resistance", search::kPanelLimit);
    ASSERT_GE(drag.size(), 2u);
    // The set compares which two lead, not which of them is first; a third capability between them
    // would fail.
    EXPECT_EQ(std::set<std::string>({drag[0].key, drag[1].key}),
              std::set<std::string>({"linear_drag_velocity", "quadratic_drag_velocity"}))
        << keys_of(drag);
}

// Reports, without a pass mark, how often a documented question finds its
// own capability first; the misses are printed.
TEST(BuiltInModel, DocumentedQuestionsReport) {
    const engine::Engine& e = model_lib::bundled_model();
    std::size_t asked = 0, first = 0;
    for (const json::Value& form : e.pack.forms) {
        const json::Value* key = form.find("key");
        const json::Value* q = form.find("q");
        // Forms without a capability key are the documented refusals, which have no right answer
        // for a search, so they are left out of the count.
        if (key == nullptr || !key->is_string() || q == nullptr || !q->is_string()) continue;
        ++asked;
        auto r = search::results_from_hits(ask::search_hits(e, q->as_string(), 20), 20);
        if (!r.empty() && r[0].key == key->as_string()) {
            ++first;
            continue;
        }
        std::printf("miss: %s -> %s (wanted %s)\n", q->as_string().c_str(),
                    r.empty() ? "nothing" : r[0].key.c_str(), key->as_string().c_str());
    }
    std::printf("documented questions that find their capability first: %zu of %zu\n", first,
                asked);
    // The number of questions asked is fixed, the number found is not: a change in ranking shows
    // in the printed lines without failing the test.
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
            // Each thread appends to its own element of a vector that keeps its size, so the
            // answers need no lock. The index k is captured by value, because the loop goes on
            // changing it while the threads run.
            for (const char* q : queries) answers[k] += ask::search(cold, q, 20) + "\n";
        });
    for (std::thread& t : threads) t.join();
    for (const std::string& a : answers) EXPECT_EQ(a, answers[0]);
}

// Typing "series" letter by letter keeps finding the series capabilities.
TEST(BuiltInModel, PrefixesOfSeriesKeepTheirHits) {
    auto keys = [](const char* q) { return keys_of(search::search_capabilities(q, 3)); };
    // The shortest query is checked for hits first, since three empty results would compare equal.
    // The first three keys then have to stay the same, in the same order, while the word is being
    // completed.
    std::string seri = keys("fourier seri");
    EXPECT_FALSE(seri.empty());
    EXPECT_EQ(keys("fourier serie"), seri);
    EXPECT_EQ(keys("fourier series"), seri);
}

// ---- Questions
// ------------------------------------------------------------------------------------

TEST(InputTextFromJson, Values) {
    struct Case {
        const char* json;
        const char* text;
        const char* unit;
    };
    // Text is split at the white space after a leading number: "120 ohm" gives 120 and ohm, while
    // "120ohm" has no white space and stays whole. The part before it must have a digit and no
    // unfinished exponent, so ". kg" and "1e m" stay whole too. "1.2.3" passes, so a split is no
    // proof of a valid number.
    constexpr Case kCases[] = {
        {R"("120 ohm")", "120", "ohm"},
        {R"("120ohm")", "120ohm", ""},
        {R"("  -4.5e-3  m/s ")", "-4.5e-3", "m/s"},
        {R"("1e m")", "1e m", ""},
        {R"(". kg")", ". kg", ""},
        {R"("1.2.3 V")", "1.2.3", "V"},
        {R"("5 ")", "5", ""},
        {R"("+.5\u00a0kg")", "+.5", "kg"},
        {R"("rk4")", "rk4", ""},
        {R"("")", "", ""},
        {R"([1, "a", null])", "1, a, null", ""},
        {R"([true, 2.50])", "true, 2.50", ""},
        {R"([[1, 2], [3]])", "[[1,2],[3]]", ""},
        {R"({"b": 1, "a": [2]})", R"({"b":1,"a":[2]})", ""},
        {"2.50", "2.50", ""},
        {"-7", "-7", ""},
        {"false", "false", ""},
        {"null", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.json);
        auto [text, unit] = search::input_text_from_json(json::parse(c.json).value());
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(unit, c.unit);
    }
}

// Gives the not-read part of a reply for checks. With the other kind, the first line records a
// failure and an empty value is returned, since std::get would throw; the test goes on to its
// other checks. The result refers into the reply, so the reply must be kept in a variable while it
// is used.
const search::NotRead& not_read(const search::AskReply& reply) {
    EXPECT_EQ(reply.kind(), search::AskReply::Kind::NotRead);
    static const search::NotRead kNone;
    return reply.kind() == search::AskReply::Kind::NotRead ? std::get<search::NotRead>(reply.v)
                                                           : kNone;
}

// The same for a reply that was read. A reference into a temporary reply would dangle after the
// statement, so callers store the reply first and then take this reference.
const search::QuestionReading& reading(const search::AskReply& reply) {
    EXPECT_EQ(reply.kind(), search::AskReply::Kind::Read);
    static const search::QuestionReading kNone;
    return reply.kind() == search::AskReply::Kind::Read ? std::get<search::QuestionReading>(reply.v)
                                                        : kNone;
}

// The question is the same for each case and matters when the reader names no alternatives: the
// reply then lists what a search for "damping ratio" finds.
search::AskReply reply(const ask::AskResult& result, const std::vector<ask::SearchHit>& hits = {}) {
    return search::reply_from_result(result, "damping ratio", hits);
}

std::vector<ask::Alternative> alternatives(std::vector<std::pair<const char*, const char*>> list) {
    std::vector<ask::Alternative> out;
    for (auto [key, name] : list) out.push_back({key, name});
    return out;
}

TEST(ReplyFromResult, NotRead) {
    const char* kFallback =
        "No model reads this question. Try other words, use a worked example's wording, or "
        "search on the left.";
    // The reader's message is dropped unless the outcome is AMBIGUOUS.
    ask::AskResult result = ask::error_result(engine::Outcome::OutOfScope, "engine text");
    // Eight alternatives go in and six come out. The catalog's name replaces the "x" of the first,
    // and the second stays although it repeats the key; k3 is not in the catalog and has no name,
    // so its key is shown.
    result.alternatives = alternatives({{"doubling_time", "x"},
                                        {"doubling_time", ""},
                                        {"k3", ""},
                                        {"k4", ""},
                                        {"k5", ""},
                                        {"k6", ""},
                                        {"k7", ""},
                                        {"k8", ""}});
    search::AskReply r = reply(result);
    EXPECT_EQ(not_read(r).message, kFallback);
    EXPECT_EQ(not_read(r).outcome, engine::Outcome::OutOfScope);
    ASSERT_EQ(not_read(r).alternatives.size(), 6u);  // the first 6, repeats kept
    EXPECT_EQ(not_read(r).alternatives[0].name, "Doubling time or half-life from a rate constant");
    EXPECT_EQ(not_read(r).alternatives[1].key, "doubling_time");
    EXPECT_EQ(not_read(r).alternatives[2].name, "k3");
    EXPECT_EQ(not_read(r).alternatives[2].score, 0.0f);

    // With AMBIGUOUS the reader's own message goes into the reply. An empty one still gives the
    // general text, as the last call of this part shows. The key k1 is not in the catalog, so the
    // name the reader gave stands.
    result = ask::error_result(engine::Outcome::Ambiguous, "choose one");
    result.alternatives = alternatives({{"k1", "K one"}});
    r = reply(result);
    EXPECT_EQ(not_read(r).message, "choose one");
    EXPECT_EQ(not_read(r).alternatives[0].name, "K one");
    r = reply(ask::error_result(engine::Outcome::Ambiguous, ""));
    EXPECT_EQ(not_read(r).message, kFallback);

    // No alternatives from the reader (none, or an empty list): the 6 best search results.
    for (bool empty_list : {false, true}) {
        result = ask::error_result(engine::Outcome::OutOfScope, "");
        // emplace() makes an optional that holds an empty list, which is different from one that
        // holds nothing; both have to lead to the search.
        if (empty_list) result.alternatives.emplace();
        r = reply(result);
        EXPECT_EQ(keys_of(not_read(r).alternatives),
                  keys_of(search::search_capabilities("damping ratio", 6)));
        EXPECT_FALSE(not_read(r).alternatives.empty());
    }
}

TEST(ReplyFromResult, Read) {
    using engine::InputValue;
    ask::AskResult result;
    result.capability = "doubling_time";
    result.name = "ignored";
    result.kind = "formula";  // a formula's request carries its target
    result.inputs = {{"k", InputValue::str("0.07 1/s")},
                     {"n", InputValue::json(json::parse("[1, 2]").value())}};
    result.target = "t_char";
    result.source = "reader";
    // Nine go in and six come out: the chosen capability itself is dropped, the second "a" is
    // dropped as a repeat, and of a to g the first six stay. A question that was not read treats
    // its list differently and keeps repeats.
    result.alternatives = alternatives({{"doubling_time", ""},
                                        {"a", ""},
                                        {"a", ""},
                                        {"b", ""},
                                        {"c", ""},
                                        {"d", ""},
                                        {"e", ""},
                                        {"f", ""},
                                        {"g", ""}});
    result.outcome = engine::Outcome::NeedsInput;
    result.needs = std::vector<std::string>{"k", "m"};
    result.message = "m1";
    search::AskReply r =
        reply(result, hits_of({{"other", 9.0}, {"doubling_time", kNaN}, {"doubling_time", 4.0}}));
    const search::QuestionReading& q = reading(r);
    EXPECT_EQ(q.capability.key, "doubling_time");
    EXPECT_EQ(q.capability.name, "Doubling time or half-life from a rate constant");
    EXPECT_EQ(q.capability.score, 0.0f);  // the first listing decides, even without a score
    ASSERT_EQ(q.inputs.size(), 2u);
    EXPECT_EQ(q.inputs[0].name, "k");
    EXPECT_EQ(q.inputs[0].text, "0.07");
    EXPECT_EQ(q.inputs[0].unit, "1/s");
    EXPECT_EQ(q.inputs[1].text, "1, 2");
    EXPECT_EQ(q.target, "t_char");
    EXPECT_EQ(keys_of(q.alternatives), "a b c d e f");
    EXPECT_EQ(q.outcome, engine::Outcome::NeedsInput);
    EXPECT_EQ(q.message, "m1");
    EXPECT_EQ(q.needs, (std::vector<std::string>{"k", "m"}));
    EXPECT_FALSE(q.answered);  // no answer

    // A procedure's request has no target; the score of the search's first
    // listing; an answer that counts unless AMBIGUOUS.
    result = ask::AskResult{};
    result.capability = "doubling_time";
    result.kind = "procedure";
    result.inputs = {{"k", InputValue::real(0.07)}};
    // The target is set although the kind is "procedure", so the empty target expected below shows
    // that the reply drops it by kind.
    result.target = "t_char";
    result.outcome = engine::Outcome::Solved;
    result.answer = engine::Answer{};
    result.answer->outcome = engine::Outcome::Solved;
    r = reply(result, hits_of({{"doubling_time", 2.5}, {"doubling_time", 7.0}}));
    EXPECT_EQ(reading(r).inputs[0].text, "0.07");
    EXPECT_EQ(reading(r).capability.score, 2.5f);
    EXPECT_TRUE(reading(r).answered);
    EXPECT_EQ(reading(r).target, std::nullopt);
    // The answer stays in the result and just the outcome changes, so the reading is no longer
    // answered because of AMBIGUOUS and not because an answer is missing.
    result.outcome = engine::Outcome::Ambiguous;
    result.inputs.clear();
    r = reply(result);
    EXPECT_FALSE(reading(r).answered);
    EXPECT_TRUE(reading(r).inputs.empty());
}

// The text and unit shown for each kind of input value.
TEST(ReplyFromResult, InputTexts) {
    using engine::InputValue;
    struct Case {
        InputValue value;
        const char* text;
        const char* unit;
    };
    // A real number keeps its decimal point, so 13.0 stays apart from an integer such as -7.
    // Infinity gives an empty text instead of a word such as inf. A text value follows the same
    // split as a JSON string.
    const Case kCases[] = {
        {InputValue::str("120 ohm"), "120", "ohm"},
        {InputValue::str("rk4"), "rk4", ""},
        {InputValue::integer(-7), "-7", ""},
        {InputValue::real(13.0), "13.0", ""},
        {InputValue::real(0.1), "0.1", ""},
        {InputValue::real(std::numeric_limits<double>::infinity()), "", ""},
        {InputValue::json(json::Value::boolean(true)), "true", ""},
        {InputValue::json(json::parse("[0.5, 2]").value()), "0.5, 2", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        auto [text, unit] = search::input_text(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(unit, c.unit);
    }
}

TEST(AskQuestion, BlankQuestion) {
    // White space of three kinds counts as blank here, U+3000 among them. The reply is a hint
    // without alternatives, and its outcome is empty, which sets it apart from a question that was
    // refused.
    search::AskReply r = search::ask_question(" \t\u3000 ");
    EXPECT_EQ(not_read(r).message, "Type a question, e.g. one of the worked examples.");
    EXPECT_TRUE(not_read(r).alternatives.empty());
    EXPECT_FALSE(not_read(r).outcome);
}

TEST(BuiltInModel, WorkedExampleAsksForR) {
    const char* question =
        "Find the amplification factor of the rk4 method for lam = -10, h = 0.2.";
    // The question goes through twice: first to the reader, whose JSON shows that the target is R
    // and that a documented form matched, then through the glue, whose reply holds the inputs as
    // texts.
    json::Value r = ask::result_to_json(ask::read_question(model_lib::bundled_model(), question));
    EXPECT_EQ(r.get("target").as_string(), "R");
    EXPECT_EQ(r.get("reading").as_string(), "form");
    search::AskReply reply_ = search::ask_question(question);
    const search::QuestionReading& q = reading(reply_);
    EXPECT_EQ(q.capability.key, "amplification_factor");
    EXPECT_GT(q.capability.score, 0.0f);
    EXPECT_EQ(q.outcome, engine::Outcome::Solved);
    EXPECT_TRUE(q.answered);
    ASSERT_EQ(q.inputs.size(), 3u);
    EXPECT_EQ(q.inputs[0].name + "=" + q.inputs[0].text, "method=rk4");
    EXPECT_EQ(q.inputs[1].name + "=" + q.inputs[1].text, "lam=-10");
    EXPECT_EQ(q.inputs[2].name + "=" + q.inputs[2].text, "h=0.2");
}

// An expression read for a text input is one text, never a number with a
// unit after it: the form computes with all of it.
TEST(BuiltInModel, AnExpressionStartingWithANumberIsReadWhole) {
    search::AskReply r = search::ask_question(
        "A falling object's velocity obeys dv/dt = 9.8 - 0.2v^2 and it starts from rest. Use RK4 "
        "with a step of 0.5 s to estimate its velocity after 2 seconds.");
    const search::QuestionReading& q = reading(r);
    EXPECT_EQ(q.capability.key, "runge_kutta_4");
    // The input is looked up by name, so this test does not depend on the order of the inputs. The
    // assertion stops the test before an end iterator is used.
    auto f = std::find_if(q.inputs.begin(), q.inputs.end(),
                          [](const search::ReadValue& v) { return v.name == "f"; });
    ASSERT_NE(f, q.inputs.end());
    // The text starts with 9.8 and a blank, just like "120 ohm", and a split there would leave "-
    // 0.2y^2" as the unit. The v of the question has become y, the name the expression uses for
    // the unknown.
    EXPECT_EQ(f->text, "9.8 - 0.2y^2");
    EXPECT_EQ(f->unit, "");
}

TEST(BuiltInModel, DocumentedRefusalsGiveTheirOutcomes) {
    std::size_t invalid = 0, needs = 0;
    for (const json::Value& form : model_lib::bundled_model().pack.forms) {
        const json::Value* key = form.find("key");
        if (key != nullptr && key->is_string() && !key->as_string().empty()) continue;
        std::string declared = form.get("outcome").as_string();
        std::string question = form.get("q").as_string();
        SCOPED_TRACE(question);
        search::AskReply r = search::ask_question(question);
        const bool read = r.kind() == search::AskReply::Kind::Read;
        // A refusal can come in either kind of reply, read or not read, and both hold an optional
        // outcome. The reference taken here points into r, so it is valid as long as r lives.
        const std::optional<engine::Outcome>& outcome =
            read ? std::get<search::QuestionReading>(r.v).outcome
                 : std::get<search::NotRead>(r.v).outcome;
        ASSERT_TRUE(outcome);
        EXPECT_EQ(engine::outcome_text(*outcome), declared);
        invalid += declared == "INVALID_INPUT";
        needs += declared == "NEEDS_INPUT";
    }
    // With these totals the test cannot pass on a model that lost its refusals: 52 and 25 are the
    // 77 forms without a key.
    EXPECT_EQ(invalid, 52u);
    EXPECT_EQ(needs, 25u);
}

// Questions worded freely (other words, other order, units spelled out,
// values in words), each with the capability it means.
struct FreeQuestion {
    const char* key;
    const char* question;
};
// Some capabilities appear twice with other wording, as doubling_time does with "a growth rate of
// 0.07" and with "seven hundredths, k = 0.07". The key is the capability meant; the values read
// are not compared here, so a row can count as right with a wrong value.
constexpr FreeQuestion kFreeQuestions[] = {
    {"radiometric_age",
     "How old is a fossil that has a quarter of its carbon left, with a half-life of 5730 years?"},
    {"doubling_time", "How long does it take to double with a growth rate of 0.07?"},
    {"torricelli_draining",
     "How long until the tank empties by Torricelli's law with initial height 4 and drain constant "
     "0.2?"},
    {"exponential_growth_value",
     "A population of 100 grows exponentially at rate 0.03. What is it after 10 years?"},
    {"logistic_value",
     "What is the logistic population at time 8 with P0 = 10, growth rate 0.5 and carrying "
     "capacity 1000?"},
    {"newton_cooling_temperature",
     "Tea at 90 degrees sits in a 20 degree room with cooling constant 0.1. What temperature after "
     "5 minutes?"},
    {"newton_cooling_time",
     "When does coffee at 90 reach 50 in a room at 20 with cooling constant 0.1?"},
    {"half_life_decay",
     "80 grams of an isotope with a half-life of 3 days: how much remains after 9 days?"},
    {"damped_oscillator_parameters",
     "What is the damping ratio of a mass-spring-damper with mass 2, damping 1 and spring constant "
     "8?"},
    {"characteristic_roots", "Characteristic roots for a = 1, b = 3, c = 2."},
    {"simple_harmonic_motion",
     "Period of simple harmonic motion for mass 0.5 and spring constant 8."},
    {"cfl_condition",
     "Courant number for advection speed 2, time step 0.01 and grid spacing 0.05?"},
    {"explicit_heat_stability",
     "Is the FTCS heat scheme stable with diffusivity 1, time step 0.001 and grid spacing 0.05?"},
    {"amplification_factor",
     "Compute the stability function of rk4 for lambda = -10 and step size 0.2."},
    {"explicit_step_limit", "What is the largest stable step size of rk4 for lambda -20?"},
    {"lorenz_hopf_threshold", "Hopf threshold of the Lorenz system for sigma 10 and beta 2.667."},
    {"logistic_map_fixed_points", "Fixed points of the logistic map for r = 2.5?"},
    {"logistic_map_two_cycle", "What is the period-2 cycle of the logistic map at r = 3.2?"},
    {"sir_epidemic",
     "For an SIR model with transmission rate 0.3 and recovery rate 0.1, what is R0?"},
    {"brusselator_hopf", "Hopf value of the Brusselator with a = 1 and b = 3."},
    {"lotka_volterra_equilibrium",
     "Predator-prey equilibrium with a = 1, b = 0.1, c = 1.5, d = 0.075."},
    {"routh_hurwitz", "Routh-Hurwitz test for coefficients [1, 6, 11, 6]."},
    {"phase_portrait_2x2", "What type of equilibrium does the matrix [[0, 1], [-2, -3]] give?"},
    {"linear_system_stability", "Is the matrix [[-1, 2, 0], [0, -3, 1], [1, 0, -2]] stable?"},
    {"crank_nicolson_steps",
     "Crank-Nicolson step on grid values [0, 50, 100, 50, 0] with mesh ratio 1."},
    {"heat_ftcs_steps",
     "FTCS heat steps on [0, 50, 100, 50, 0] with mesh ratio 0.25 and one step."},
    {"euler_error_exponential",
     "What is the global error of Euler's method for y' = k y with k = 1, y0 = 1, step 0.1 and 10 "
     "steps?"},
    {"practical_resonance",
     "What is the resonance frequency with mass 1, damping 0.4, spring constant 4 and forcing "
     "amplitude 2?"},
    {"steady_state_amplitude",
     "Steady-state amplitude for a = 1, b = 0.5, c = 4, forcing amplitude 2 and forcing frequency "
     "1.5."},
    {"undamped_resonance",
     "Undamped resonance response at time 3 for mass 1, spring constant 4 and forcing 2."},
    {"ode_impulse_response", "Impulse response at t = 1 for coefficients a = 1, b = 2, c = 5."},
    {"ode_step_response", "Unit step response at t = 1 with a = 1, b = 2, c = 5."},
    {"gompertz_growth",
     "Gompertz model: initial value 10, rate 0.3, carrying capacity 1000, what is y at t = 5?"},
    {"logistic_inflection",
     "When does logistic growth with P0 = 10, r = 0.5 and K = 1000 have its inflection point?"},
    {"logistic_harvesting",
     "Equilibria of logistic growth with harvesting: r 0.5, carrying capacity 1000, harvest rate "
     "100."},
    {"mixing_tank",
     "How much salt is in a brine tank of volume 100 with flow rate 5, inflow concentration 0.2, "
     "no salt initially, after 10 minutes?"},
    {"newton_cooling_constant",
     "Find the cooling constant if coffee goes from 90 to 60 in 5 minutes in a 20 degree room."},
    {"exponential_time_to_reach",
     "How long does exponential growth from 100 at rate 0.05 take to reach 300?"},
    {"exponential_from_two_points",
     "Fit an exponential through the measurements y1 = 100 at t1 = 2 and y2 = 300 at t2 = 5."},
    {"linear_drag_velocity",
     "Terminal velocity of a falling body with linear drag, mass 2, drag coefficient 0.5, g = "
     "9.81."},
    {"quadratic_drag_velocity",
     "Skydiver of mass 80 with quadratic drag coefficient 0.25: velocity after five seconds from "
     "rest?"},
    {"sturm_liouville_eigenvalues",
     "Second eigenvalue with dirichlet-dirichlet boundary conditions on an interval of length 1."},
    {"robin_eigenvalues", "First Robin eigenvalue for length 1 and Robin coefficient 1."},
    {"lorenz_equilibria", "Equilibria of the Lorenz system with sigma 10, rho 28, beta 2.667."},
    {"logistic_map_lyapunov",
     "Lyapunov exponent of the logistic map at r = 2.5 starting from 0.3 over 1000 iterates."},
    {"competing_species_equilibrium",
     "Coexistence equilibrium of competing species with a1 = 3, b11 = 1, b12 = 1, a2 = 2, b21 = "
     "0.5, b22 = 1."},
    {"doubling_time",
     "With a rate constant of seven hundredths, k = 0.07, find the doubling time."},
    {"logistic_map_two_cycle",
     "For the logistic map with r equal to 3.2, find the two-cycle and its stability."},
    {"quadratic_drag_velocity",
     "Starting from rest, how fast is a skydiver of mass 80 kg falling after 5 s with quadratic "
     "drag c = 0.25?"},
    {"half_life_decay",
     "Decay of eighty grams, N0 = 80, with a half-life of three days, T = 3: amount left after t = "
     "9?"},
    {"simple_harmonic_motion",
     "A 0.5 kg mass on a spring of stiffness 8 N/m released from x = 0.1 m: position after one "
     "second?"},
    {"cfl_condition", "Is the upwind scheme stable when c = 2 m/s, dt = 0.01 s and dx = 0.05 m?"},
    {"explicit_heat_stability",
     "Check the stability of the explicit heat scheme, alpha = 1, dt = 0.001, dx = 0.05."},
    {"characteristic_roots",
     "What are the roots of the characteristic equation of y'' + 3y' + 2y = 0?"},
    {"routh_hurwitz",
     "How many right half-plane roots does the polynomial with coefficients [1, 2, 3, 10] have?"},
    {"damped_oscillator_parameters",
     "Natural frequency of a spring of stiffness k = 8 carrying a mass m = 2 with c = 1."},
};

TEST(BuiltInModel, FreelyWordedQuestions) {
    std::size_t own = 0;
    std::string misses;
    for (const FreeQuestion& f : kFreeQuestions) {
        json::Value r =
            ask::result_to_json(ask::read_question(model_lib::bundled_model(), f.question));
        const json::Value& c = r.get("capability");
        if (c.is_string() && c.as_string() == f.key) {
            ++own;
        } else {
            misses += std::string("\n  ") + f.key + " <- " +
                      (c.is_string() ? c.as_string() : std::string("none")) + ": " + f.question;
        }
    }
    const std::size_t n = std::size(kFreeQuestions);
    std::printf("freely worded questions read as their own capability: %zu of %zu (%.1f%%)%s\n",
                own, n, 100.0 * static_cast<double>(own) / static_cast<double>(n), misses.c_str());
    EXPECT_GE(n, 40u);
    // The rate when these questions were written: 52 of 56.
    EXPECT_GE(own, 52u) << misses;
}

// ---- Documented questions with their numbers changed ---------------------------------------

// The tokens of a text written back, a blank where the text had white space.
std::string written(const std::vector<ask::Token>& tokens) {
    // Joins tokens into a question again. White space of any length comes back as one blank, and
    // none is put before the first token. The token's text is used, not its value, so a test
    // changes a number by changing the text.
    std::string out;
    for (const ask::Token& t : tokens) {
        if (!out.empty() && t.space_before) out += ' ';
        out += t.text;
    }
    return out;
}

// Where the numbers of a written list stand: [from, to) each, in order.
std::vector<std::pair<std::size_t, std::size_t>> numbers_in(std::string_view text) {
    // For "[1, -2.5]" this gives [1, 2) and [4, 8): a number starts at a digit or minus sign and
    // runs on over digits, points and minus signs. Numbers have to begin with a digit or a minus,
    // and an exponent would split one into two ranges.
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t i = 0;
    while ((i = text.find_first_of("-0123456789", i)) != std::string_view::npos) {
        std::size_t end = text.find_first_not_of("-0123456789.", i);
        if (end == std::string_view::npos) end = text.size();
        out.emplace_back(i, end);
        i = end;
    }
    return out;
}

// read_quotient is given a quotient, so "/1" is added and 2.5 is read as 2.5/1. The result is used
// without a test, so the argument must be a plain number.
double value_of(const std::string& number) { return *ask::read_quotient(number + "/1"); }

// A third number beside the documented one and the check's: one more step of
// the same size (0.25 and 0.26 give 0.27; 5730 and 5731 give 5732).
double third_number(double documented, double check) { return check + (check - documented); }

// Every check of every documented question changes one stated value. The
// question with that value changed once more reads as its documented form
// (the same capability, "reading": "form") with the new value, and every
// other input as documented.
TEST(BuiltInModel, DocumentedQuestionsWithOneNumberChanged) {
    const engine::Engine& e = model_lib::bundled_model();
    std::size_t tried = 0;
    for (const json::Value& form : e.pack.forms) {
        const json::Value* checks = form.find("checks");
        if (checks == nullptr || !checks->is_array()) continue;
        const std::string q = form.get("q").as_string();
        const std::string key = form.get("key").as_string();
        const json::Value& documented = form.get("inputs");
        std::vector<ask::Token> original = ask::tokenize(q);
        for (const json::Value& check : checks->items()) {
            std::vector<ask::Token> changed = ask::tokenize(check.get("q").as_string());
            // The two questions are compared token by token, which works when they have the same
            // number of tokens. A check that adds or drops a token stops the test here.
            ASSERT_EQ(changed.size(), original.size()) << check.get("q").as_string();
            std::size_t at = 0;
            while (at < original.size() && original[at].text == changed[at].text) ++at;
            // The first different token is taken as the changed one. A check equal to its question
            // has none, and this stops the test before the position is used as an index.
            ASSERT_LT(at, original.size());
            // The input the check changes, and its value on the new question.
            std::string name;
            // Comparing the written JSON finds the input that differs, whatever its type. If
            // several differed, the last would be kept and the others would later be compared with
            // their documented values, so a check has to change one input.
            for (const json::Member& m : documented.members())
                if (json::write(m.value) != json::write(check.get("inputs").get(m.key)))
                    name = m.key;
            ASSERT_FALSE(name.empty());
            std::vector<ask::Token> typed = original;
            json::Value want;
            if (original[at].kind == ask::TokenKind::Number) {
                double v = third_number(original[at].value, changed[at].value);
                // Just the token's text is replaced and its value stays the old one, since
                // written() uses the text. The shortest text is typed, so a sum such as 0.26 +
                // 0.01 brings no more digits than reading it back needs; the expected value is the
                // same double.
                typed[at].text = ask::shortest_text(v);
                want = json::Value::number(v);
            } else {  // a list: the number the check changed, once more
                // A list such as [0, 50, 100] is a single token, so the changed number has to be
                // found inside it. Each text gets its own ranges, because a change from 9 to 10
                // moves everything after it by one character.
                std::vector<std::pair<std::size_t, std::size_t>> a = numbers_in(original[at].text);
                std::vector<std::pair<std::size_t, std::size_t>> b = numbers_in(changed[at].text);
                ASSERT_EQ(a.size(), b.size());
                std::size_t k = 0;
                auto text_at = [](const std::string& t, std::pair<std::size_t, std::size_t> r) {
                    return t.substr(r.first, r.second - r.first);
                };
                while (k < a.size() &&
                       text_at(original[at].text, a[k]) == text_at(changed[at].text, b[k]))
                    ++k;
                ASSERT_LT(k, a.size());
                double v = third_number(value_of(text_at(original[at].text, a[k])),
                                        value_of(text_at(changed[at].text, b[k])));
                // The new number goes into the check's list, so the range of that list is used on
                // both sides. With [1, 9] documented and [1, 10] checked, the range is [4, 6) and
                // the result is [1, 11].
                typed[at].text = changed[at].text.substr(0, b[k].first) + ask::shortest_text(v) +
                                 changed[at].text.substr(b[k].second);
                // A list input takes the list, a number input its element.
                bool element = documented.get(name).is_number();
                // For a number input the new value itself is expected; for a list the new text is
                // read as a whole, which must succeed as the result is used directly.
                want = element ? json::Value::number(v) : *ask::read_number_list(typed[at].text);
            }
            std::string question = written(typed);
            SCOPED_TRACE(question);
            json::Value r = ask::result_to_json(ask::read_question(e, question));
            ASSERT_TRUE(r.get("capability").is_string()) << json::write(r);
            EXPECT_EQ(r.get("capability").as_string(), key);
            EXPECT_EQ(r.get("reading").as_string(), "form");
            for (const json::Member& m : documented.members()) {
                const json::Value& got = r.get("inputs").get(m.key);
                // The changed input has to have the new value and the others their documented
                // ones, so a number that slipped into a neighbouring input is caught.
                const json::Value& expected = m.key == name ? want : m.value;
                EXPECT_TRUE(ask::values_agree(got, expected, false))
                    << m.key << ": " << json::write(got) << " for " << json::write(expected);
            }
            ++tried;
        }
    }
    // The total guards the loops above: forms or checks that went missing would otherwise shorten
    // the test unnoticed.
    EXPECT_EQ(tried, 340u);
    // The example of the report: a fraction other than the documented 0.25.
    json::Value r = ask::result_to_json(
        ask::read_question(e,
                           "A sample keeps a fraction p = 0.4 of its radiocarbon "
                           "(half-life T = 5730). How old is it?"));
    EXPECT_EQ(r.get("outcome").as_string(), "SOLVED");
    // The age is T x log2(1 / p) = 5730 x 1.32193, about 7574.65. A missing value becomes 0 and
    // fails the comparison.
    EXPECT_NEAR(r.get("answer").get("value").to_f64().value_or(0.0), 7574.6479837045863, 1e-6);
}

// ---- Questions as students write them ------------------------------------------------------

// A question, the capability that must read it ("" for none: the question is
// about something else), the inputs read ("name=value; ..." in the reader's
// order; numbers within 1e-9, texts as written, lists as compact JSON),
// whether it must read completely (and be answered), and the answer's value
// where it is checked (from independent computation), else NaN.
struct StudentQuestion {
    const char* question;
    const char* key;
    const char* inputs;
    bool complete;
    double answer;
};
// NaN marks an answer that is not compared, as no real answer can equal it. It has to be tested
// with isnan, because NaN is not equal even to itself.
constexpr double kUnchecked = std::numeric_limits<double>::quiet_NaN();
// Inputs stand in the reader's order and not in that of the question: the first row names 40%
// before 5730 years but expects T and then p. For the step methods, y(0) = 1 sets both t0 and y0.
// Answers can be traced by hand: Euler's method for y' = t + y from 1 with h = 0.1 gives 1.1 and
// then 1.1 + 0.1 x (0.1 + 1.1) = 1.22.
const StudentQuestion kStudentQuestions[] = {
    // First-order equations: percentages and fractions in words for a fraction,
    // units on plain numbers, "how long", "how old", "how much ... left".
    {"A sample keeps 40% of its carbon-14. With a half-life of 5730 years, how old is it?",
     "radiometric_age", "T=5730; p=0.4", true, 7574.6479837045863},
    {"How old is a bone with one third of its radiocarbon left if the half-life is T = 5730?",
     "radiometric_age", "T=5730; p=0.3333333333333333", true, 9081.8351291322249},
    {"What is the doubling time for k = 0.35?", "doubling_time", "k=0.35", true, 1.980420515885558},
    {"How long does it take to double with a growth rate of 0.07?", "doubling_time", "k=0.07", true,
     9.9021025794277901},
    {"What is the half-life if the decay rate is k = -0.2?", "doubling_time", "k=-0.2", true,
     3.4657359027997265},
    {"Exponential growth with y0 = 200 and k = 0.05: what is y after t = 12?",
     "exponential_growth_value", "y0=200; k=0.05; t=12", true, 364.42376007810179},
    {"Exponential decay from y0 = 50 at k = -0.3: find y at t = 4.", "exponential_growth_value",
     "y0=50; k=-0.3; t=4", true, 15.059710595610105},
    {"How long does growth from y0 = 100 at rate k = 0.05 take to reach y1 = 400?",
     "exponential_time_to_reach", "y0=100; y1=400; k=0.05", true, 27.725887222397812},
    {"Coffee at T0 = 95 °C cools in a room at Ta = 20 with k = 0.1. What is its temperature at t = "
     "5?",
     "newton_cooling_temperature", "T0=95; Ta=20; k=0.1; t=5", true, 65.489799478447507},
    {"Coffee cools from T0 = 90 to T1 = 60 in t1 = 5 minutes in a room at Ta = 20. Find the "
     "cooling constant k.",
     "newton_cooling_constant", "T0=90; Ta=20; T1=60; t1=5", true, 0.11192315758708454},
    {"When does tea at T0 = 90 reach T1 = 40 in a room at Ta = 20 with k = 0.08?",
     "newton_cooling_time", "T0=90; Ta=20; k=0.08; T1=40", true, 15.6595371061921},
    {"Logistic growth with P0 = 20, r = 0.4 and carrying capacity K = 500: find the population at "
     "t = 10.",
     "logistic_value", "P0=20; r=0.4; K=500; t=10", true, 347.32465083542435},
    {"With N0 = 80 grams and half-life T = 3 days, how much is left after t = 9 days?",
     "half_life_decay", "N0=80; T=3; t=9", true, 10.0},
    {"Solve y' + 2y = 6 with y(0) = 1; find y(1).", "linear_first_order", "a=2; b=6; y0=1; t=1",
     true, 2.7293294335267746},
    {"Solve y' + y = 2 e^(-3t) with y(0) = 0; find y(2).", "linear_first_order_exponential_forcing",
     "a=1; b=2; c=-3; y0=0; t=2", true, 0.13285653105994633},
    {"Find the equilibria of y' = y*(2 - y).", "autonomous_equilibria", "f=y*(2 - y)", true,
     kUnchecked},
    {"A mixing tank of volume V = 200 with flow rate r = 4, inflow concentration c_in = 0.3 and A0 "
     "= 10: how much salt at t = 20?",
     "mixing_tank", "V=200; r=4; c_in=0.3; A0=10; t=20", true, kUnchecked},
    {"Gompertz growth with y0 = 5, r = 0.2, K = 800: what is y at t = 10?", "gompertz_growth",
     "y0=5; r=0.2; K=800; t=10", true, kUnchecked},
    {"Logistic harvesting with r = 0.8, K = 500 and harvest rate H = 50: find the equilibria.",
     "logistic_harvesting", "r=0.8; K=500; H=50", true, 426.77669529663688},
    {"What is the slope of the direction field of y' = t - y at t = 2, y = 1?", "slope_field",
     "f=t - y; t=2; y=1", true, 1.0},
    // A tank's emptying time needs no time, but the capability takes one.
    {"A tank drains by Torricelli's law with h0 = 9 m and k = 0.3. When is it empty?",
     "torricelli_draining", "h0=9; k=0.3", false, kUnchecked},
    // Second-order equations written out.
    {"Find the characteristic roots of y'' + 4y' + 13y = 0.", "characteristic_roots",
     "a=1; b=4; c=13", true, kUnchecked},
    {"What are the roots of 2y'' - 3y' + y = 0?", "characteristic_roots", "a=2; b=-3; c=1", true,
     0.5},
    {"Solve y'' + 2y' + 5y = 0 with y(0) = 1, y'(0) = 0; find y(2).",
     "second_order_homogeneous_ivp", "a=1; b=2; c=5; y0=1; v0=0; t=2", true, -0.13967208459371886},
    {"A mass m = 2 kg on a spring with k = 50 N/m and damping c = 4: what is the damping ratio?",
     "damped_oscillator_parameters", "m=2; c=4; k=50", true, 0.2},
    {"Simple harmonic motion with m = 0.25, k = 4, x(0) = 0.2, x'(0) = 0: find x(1.5).",
     "simple_harmonic_motion", "m=0.25; k=4; x0=0.2; v0=0; t=1.5", true, 0.1920340573300732},
    {"What is the practical resonance frequency for m = 1, c = 0.5, k = 9 and F0 = 3?",
     "practical_resonance", "m=1; c=0.5; k=9; F0=3", true, kUnchecked},
    {"Solve y'' + 4y = cos(3t) with y(0) = 0, y'(0) = 0; find y(1).", "forced_oscillator_ivp",
     "a=1; b=0; c=4; F0=1; w=3; y0=0; v0=0; t=1", true, 0.11476913201066061},
    {"Solve y'' + 3y' + 2y = 5 e^(2t) with y(0) = 0, y'(0) = 0; find y(1).",
     "undetermined_coefficients_exponential", "a=1; b=3; c=2; F=5; s=2; y0=0; v0=0; t=1", true,
     2.6348100766477996},
    // Laplace transforms: the function after "of", or after "f(t) =".
    {"What is the Laplace transform of sin(3t) at s = 2?", "laplace_transform", "f=sin(3t); s=2",
     true, 0.23076923076923077},
    {"Find the inverse Laplace transform of 1/(s^2 + 9) at t = 1.", "inverse_laplace_transform",
     "F=1/(s^2 + 9); t=1", true, 0.047040002686622407},
    {"Partial fractions of (s + 2)/(s^2 + 4s + 3)?", "partial_fraction_residues",
     "F=(s + 2)/(s^2 + 4s + 3)", true, kUnchecked},
    {"What is the impulse response of y'' + 2y' + 10y = delta(t) at t = 0.5?",
     "ode_impulse_response", "a=1; b=2; c=10; t=0.5", true, 0.20167043076166719},
    {"Unit step response of y'' + 3y' + 2y = u(t) at t = 2?", "ode_step_response",
     "a=1; b=3; c=2; t=2", true, kUnchecked},
    {"Convolution of f(t) = exp(-2t) and g(t) = cos(t) at t = 1.5?", "convolution_integral",
     "f=exp(-2t); g=cos(t); t=1.5", true, kUnchecked},
    // Numerical methods: y' = f written out, numbers in words, "10 steps".
    {"Use Euler's method for y' = t + y with y(0) = 1, h = 0.1, n = 2.", "euler_method",
     "f=t + y; t0=0; y0=1; h=0.1; n=2", true, 1.22},
    {"Apply RK4 to dy/dt = -2y + t with y(0) = 1, h = 0.05 and 10 steps.", "runge_kutta_4",
     "f=-2y + t; t0=0; y0=1; h=0.05; n=10", true, kUnchecked},
    {"Use the midpoint method on y' = y - t, y(0) = 2, h = 0.2, n = five.", "midpoint_method",
     "f=y - t; t0=0; y0=2; h=0.2; n=5", true, kUnchecked},
    {"Improved Euler for f = t*y, y(0) = 1, h = 0.1, n = 3.", "improved_euler_method",
     "f=t*y; t0=0; y0=1; h=0.1; n=3", true, kUnchecked},
    {"Backward Euler on a stiff equation y' = -50*y with y(0) = 1, h = 0.1, n = 4.",
     "backward_euler_method", "f=-50*y; t0=0; y0=1; h=0.1; n=4", true, 0.00077160493827160494},
    {"What is the largest stable step of rk4 for lambda = -25?", "explicit_step_limit",
     "method=rk4; lam=-25", true, kUnchecked},
    {"Amplification factor of the euler method for lam = -4 and h = 0.3?", "amplification_factor",
     "method=euler; lam=-4; h=0.3", true, -0.2},
    {"Is the explicit heat scheme stable for alpha = 0.5, dt = 0.02 and dx = 0.1?",
     "explicit_heat_stability", "alpha=0.5; dt=0.02; dx=0.1", true, kUnchecked},
    {"CFL number for c = 1.5, dt = 0.02, dx = 0.05?", "cfl_condition", "c=1.5; dt=0.02; dx=0.05",
     true, 0.6},
    {"Crank-Nicolson steps for u = [0, 20, 40, 20, 0] with r = 0.5 and n = 4.",
     "crank_nicolson_steps", "u=[0,20,40,20,0]; r=0.5; n=4", true, kUnchecked},
    // Linear systems: a polynomial written out, matrices.
    {"Is the polynomial s^3 + 2s^2 + 3s + 10 stable?", "routh_hurwitz", "coeffs=[1,2,3,10]", true,
     kUnchecked},
    {"What type of equilibrium has x' = A x with A = [[1, 2], [3, -4]]?", "phase_portrait_2x2",
     "A=[[1,2],[3,-4]]", true, kUnchecked},
    {"Solve x' = A x with A = [[0, 1], [-4, 0]] and x(0) = [1, 0]; find x at t = 0.5.",
     "linear_system_solution", "A=[[0,1],[-4,0]]; x0=[1,0]; t=0.5", true, kUnchecked},
    // Classic PDEs: ordinals, pi, a constant for an expression input.
    {"What is the 3rd eigenvalue with dirichlet-dirichlet conditions on an interval of length L = "
     "2?",
     "sturm_liouville_eigenvalues", "bc=dirichlet-dirichlet; L=2; n=3", true, 22.206609902451057},
    {"Second eigenvalue of y'' + lambda y = 0 with neumann-neumann ends and L = pi?",
     "sturm_liouville_eigenvalues", "bc=neumann-neumann; L=3.141592653589793; n=2", true,
     kUnchecked},
    {"Fourier sine coefficient n = 2 of f(x) = x on an interval of length L = 1?",
     "fourier_sine_coefficient", "f=x; L=1; n=2", true, -0.31830988618379067},
    {"Heat equation with f = 50, L = 1, alpha = 0.1, N = 20: temperature at x = 0.5, t = 0.3?",
     "heat_equation_series", "f=50; L=1; alpha=0.1; N=20; x=0.5; t=0.3", true, kUnchecked},
    {"d'Alembert solution with f(x) = exp(-x^2), g(x) = 0 and c = 1 at x = 0.5, t = 1?",
     "dalembert_solution", "f=exp(-x^2); g=0; c=1; x=0.5; t=1", true, kUnchecked},
    // Dynamical systems: a quotient, a number in words, percentages.
    {"Find the Hopf threshold rho_H of the Lorenz system with sigma = 10, beta = 8/3.",
     "lorenz_hopf_threshold", "sigma=10; beta=2.6666666666666665", true, 24.736842105263158},
    {"Logistic map with r equal to three point two: find the two-cycle.", "logistic_map_two_cycle",
     "r=3.2", true, 0.51304450953263},
    {"Fixed points of the logistic map for r = 2.8?", "logistic_map_fixed_points", "r=2.8", true,
     kUnchecked},
    {"SIR model with beta = 0.4, gamma = 0.1, S0 = 99% and I0 = 1%: what is R0?", "sir_epidemic",
     "beta=0.4; gamma=0.1; S0=0.99; I0=0.01", true, 4.0},
    {"Lotka-Volterra with a = 1.2, b = 0.1, c = 0.8, d = 0.04: where is the equilibrium?",
     "lotka_volterra_equilibrium", "a=1.2; b=0.1; c=0.8; d=0.04", true, 20.0},
    {"Brusselator with a = 2 and b = 4: what is the Hopf value?", "brusselator_hopf", "a=2; b=4",
     true, 5.0},
    {"Lyapunov exponent of the logistic map at r = 3.2 from x0 = 0.2 over n = 500 iterates?",
     "logistic_map_lyapunov", "r=3.2; x0=0.2; n=500", true, -0.91629073187415507},
    // About something else: no capability of this model.
    {"Solve the Navier-Stokes equations for flow in a pipe.", "", "", false, kUnchecked},
    {"What is the Bessel function of order zero?", "", "", false, kUnchecked},
    {"What is the ground state energy of the hydrogen atom?", "", "", false, kUnchecked},
    {"integral of sin(x) from 0 to pi", "", "", false, kUnchecked},
};

// The inputs of a reading as "name=value; ...": numbers as the shortest text
// that reads back, lists as compact JSON, texts as they are.
std::string read_inputs(const json::Value& inputs) {
    std::string out;
    for (const json::Member& m : inputs.members()) {
        // Both sides of the comparison put numbers through shortest_text, so 40% read as 0.4 and a
        // row's 0.4 give the same letters, while a difference in a double's last digits still
        // shows.
        std::string v = m.value.is_number()   ? ask::shortest_text(ask::number_value(m.value))
                        : m.value.is_string() ? m.value.as_string()
                                              : json::write(m.value);
        out += (out.empty() ? "" : "; ") + m.key + "=" + v;
    }
    return out;
}

// The expected inputs with each number rewritten the same way.
std::string expected_inputs(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // The separator is a semicolon and a blank, so no value in a row may contain these two
        // together. Commas inside a list do not matter.
        std::size_t end = text.find("; ", i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view pair = text.substr(i, end - i);
        std::size_t eq = pair.find('=');
        std::string value(pair.substr(eq + 1));
        // A value counts as a number when it still reads as a quotient with "/1" after it: 0.4
        // does and is rewritten, whereas sin(3t), rk4 or a list does not and stays as typed.
        auto number = ask::read_quotient(value + "/1");
        if (number) value = ask::shortest_text(*number);
        out += (out.empty() ? "" : "; ") + std::string(pair.substr(0, eq)) + "=" + value;
        i = end + 2;
    }
    return out;
}

TEST(BuiltInModel, StudentQuestions) {
    const engine::Engine& e = model_lib::bundled_model();
    EXPECT_GE(std::size(kStudentQuestions), 60u);
    for (const StudentQuestion& c : kStudentQuestions) {
        SCOPED_TRACE(c.question);
        json::Value r = ask::result_to_json(ask::read_question(e, c.question));
        // An empty key marks a question about something else. It has to be refused twice, by the
        // reader with OUT_OF_SCOPE and a null capability and by the glue as not read; the row's
        // remaining columns are not looked at.
        if (*c.key == '\0') {
            // The not-read card with the closest capabilities.
            EXPECT_EQ(r.get("outcome").as_string(), "OUT_OF_SCOPE");
            EXPECT_TRUE(r.get("capability").is_null());
            EXPECT_EQ(search::ask_question(c.question).kind(), search::AskReply::Kind::NotRead);
            continue;
        }
        ASSERT_TRUE(r.get("capability").is_string()) << json::write(r);
        EXPECT_EQ(r.get("capability").as_string(), c.key);
        // One comparison of texts covers names, values, order and number of inputs, so an input
        // that was read but not expected fails as well.
        EXPECT_EQ(read_inputs(r.get("inputs")), expected_inputs(c.inputs));
        const json::Value* answer = r.find("answer");
        // An answer must be there exactly when the row is complete. The draining tank is the row
        // where a capability is found but an input is missing, so it gives NEEDS_INPUT and no
        // answer.
        EXPECT_EQ(answer != nullptr, c.complete) << r.get("message").as_string();
        if (c.complete) {
            EXPECT_EQ(r.get("outcome").as_string(), "SOLVED") << r.get("message").as_string();
        } else {
            EXPECT_EQ(r.get("outcome").as_string(), "NEEDS_INPUT");
        }
        if (answer != nullptr && !std::isnan(c.answer)) {
            // A value that cannot be had as a number becomes NaN, and EXPECT_NEAR fails on it
            // because no comparison with NaN holds.
            double got = answer->get("value").to_f64().value_or(std::nan(""));
            // The tolerance is relative for answers above 1 and absolute below: 7574.65 allows
            // about 7.6e-6, while 0.2 allows 1e-9. A purely relative one would shrink toward
            // nothing for answers near 0.
            EXPECT_NEAR(got, c.answer, 1e-9 * std::max(1.0, std::fabs(c.answer)));
        }
    }
}

// An answer read from a question is never shown as "could not be read": the
// glue's reading of a solved question is answered, with the reader's notes.
TEST(BuiltInModel, AnsweredReadingsCarryTheirNotes) {
    search::AskReply reply = search::ask_question("What is the doubling time for k = 0.35?");
    const search::QuestionReading& q = reading(reply);
    EXPECT_TRUE(q.answered);
    EXPECT_EQ(q.outcome, engine::Outcome::Solved);
    // Notes do not count against an answer: this reading is answered and solved and still has one.
    // The whole list is compared, so an added note fails the test.
    EXPECT_EQ(
        q.notes,
        (std::vector<std::string>{"the question does not name a result this capability gives"}));
    // Assigning a new reply replaces the contents q refers to, so the first reading is gone from
    // here on and reading() is called afresh below.
    reply = search::ask_question(
        "Coffee at T0 = 95 °C cools in a room at Ta = 20 m with k = 0.1. What is its temperature "
        "at t = 5?");
    EXPECT_TRUE(reading(reply).answered);
    EXPECT_EQ(reading(reply).notes,
              (std::vector<std::string>{"the unit m is not used: this capability takes plain "
                                        "numbers in consistent units"}));
}

// What students type in the search box finds the capability they mean first.
TEST(BuiltInModel, SearchKeywordsStudentsType) {
    // Gives the keys of the best n results in alphabetical order. The limit cuts by rank before
    // the sort, so the tests say which capabilities lead but not in which order they stand among
    // themselves.
    auto first = [](const char* query, std::size_t n) {
        std::vector<std::string> keys;
        for (const SearchResult& r : search::search_capabilities(query, n)) keys.push_back(r.key);
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    EXPECT_EQ(first("stiff ", 2),
              (std::vector<std::string>{"backward_euler_method", "explicit_step_limit"}));
    // Both names say RK4; the system's shorter name of common words ranks it first.
    EXPECT_EQ(first("RK4 ", 2),
              (std::vector<std::string>{"runge_kutta_4", "runge_kutta_4_system"}));
    // With n = 1 the sort has nothing to reorder, so these two cases check the first place itself.
    EXPECT_EQ(first("carrying capacity ", 1), std::vector<std::string>{"logistic_value"});
    EXPECT_EQ(first("carbon dating ", 1), std::vector<std::string>{"radiometric_age"});
}

}  // namespace VN_FILE_ID
}  // namespace
