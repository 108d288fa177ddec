// The search glue: records from the engine's hits, the one-entry cache, the
// call that never waits, the warm-up thread, and the question glue.
#include "bridge/search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "ask/ask_inputs.h"
#include "ask/ask_read.h"
#include "base/json.h"
#include "base/num.h"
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
    // The key of the entry is the query without its leading white space plus the limit; both must
    // match exactly for a hit.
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
// Set by the first start_warm_up and cleared again only when its thread could not be spawned.
std::atomic<bool> g_warm_up_started{false};
std::atomic<bool> g_unread_logged{false};

// Whether the warm-up thread runs, with its signal; never destroyed, like the cache.
struct WarmUpState {
    std::mutex mutex;
    // Signalled when `running` turns false; `mutex` guards the flag.
    std::condition_variable ended;
    bool running = false;
};
WarmUpState& warm_up_state() {
    static auto* state = new WarmUpState();
    return *state;
}
// The flag changes under the mutex, so a waiter in wait_for_warm_up cannot test the old value and
// then miss the signal. Only the change to false is notified, since nobody waits for a start.
void set_warm_up_running(bool running) {
    WarmUpState& w = warm_up_state();
    {
        std::lock_guard lk(w.mutex);
        w.running = running;
    }
    if (!running) w.ended.notify_all();
}
std::atomic<std::uint64_t> g_engine_searches{0};

const engine::Engine& model_engine() {
    const engine::Engine& e = model_lib::bundled_model();
    // The release store pairs with the acquire loads in try_search_capabilities and index_ready,
    // so a thread that sees the pointer also sees the finished engine. Repeated calls store the
    // address again.
    g_engine.store(&e, std::memory_order_release);
    return e;
}

// Steps by whole code points, so white space outside ASCII counts too. The result is a view into
// the caller's text and must not outlive it.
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
    // Besides an empty cache, a different limit is a miss as well: a list kept for 60 results is
    // not cut down to answer a request for 12. "heat" and "heat " are different queries here,
    // because trailing white space matters to the search.
    if (!guard || !**guard || (*guard)->value().query != query || (*guard)->value().limit != limit)
        return std::nullopt;
    // Returned as a copy, because the lock is released on return and another thread may then
    // replace the entry.
    return (*guard)->value().results;
}

void remember(std::string_view query, std::size_t limit, const std::vector<SearchResult>& results) {
    auto guard = result_cache().lock();
    if (guard) **guard = SearchResults{std::string(query), limit, results};
}

// Common end of the waiting and the non-waiting search: counts the search, turns the hits into
// records and stores them. The cache lock is not held during the search itself, so two threads may
// search at once, and the one that stores last leaves its entry.
std::vector<SearchResult> finish(std::string_view query, std::size_t limit,
                                 const std::vector<ask::SearchHit>& hits) {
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
    // Stays false when the model is not in the catalog or none of its topics holds the key; the
    // caller's name and topic are used only then.
    bool found = false;
    if (const data::IndexModel* m = data::catalog_model(model_id)) {
        r.model_display = m->display;
        for (const data::IndexTopic& t : m->topics) {
            for (const data::IndexCap& c : t.caps) {
                if (c.key != key) continue;
                r.name = c.name;
                r.topic = t.name;
                found = true;
                break;
            }
            // The inner break leaves only the list of one topic; this one ends the search, so a
            // later topic with the same key cannot overwrite the first match.
            if (found) break;
        }
    }
    if (!found) {
        r.name = name.empty() ? std::string(key) : std::string(name);
        r.topic = std::string(topic);
    }
    return r;
}

std::vector<SearchResult> results_from_hits(const std::vector<ask::SearchHit>& hits,
                                            std::size_t limit) {
    std::vector<SearchResult> out;
    for (const ask::SearchHit& hit : hits) {
        // A NaN must not reach the sort below: it compares unequal to everything yet is never
        // greater, which breaks the strict ordering that std::stable_sort needs.
        const float score = std::isfinite(hit.score) ? static_cast<float>(hit.score) : 0.0f;
        out.push_back(make_search_result(kModelId, hit.key, hit.name, score, hit.topic));
    }
    // All records made here carry kModelId, so equal scores are in effect ordered by key. This
    // keeps the list in the same order when the same search is repeated.
    std::stable_sort(out.begin(), out.end(), [](const SearchResult& a, const SearchResult& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.model != b.model) return a.model < b.model;
        return a.key < b.key;
    });
    // Cut only after sorting, so that the records dropped are the lowest ranked ones.
    if (out.size() > limit) out.resize(limit);
    return out;
}

std::vector<SearchResult> search_capabilities(std::string_view query, std::size_t limit) {
    // Stripped before the cache is asked, so "  heat" and "heat" share one entry.
    query = without_leading_white_space(query);
    if (query.empty()) return {};
    if (auto hit = cached(query, limit)) return std::move(*hit);
    return finish(query, limit, ask::search_hits(model_engine(), query, limit));
}

std::optional<std::vector<SearchResult>> try_search_capabilities(std::string_view query,
                                                                 std::size_t limit) {
    query = without_leading_white_space(query);
    if (query.empty()) return std::vector<SearchResult>{};
    if (auto hit = cached(query, limit)) return hit;
    // Null until some caller has gone through model_engine. This path must not call model_engine
    // itself, since that could build the model on the calling thread.
    const engine::Engine* e = g_engine.load(std::memory_order_acquire);
    std::optional<std::vector<ask::SearchHit>> hits;
    if (e != nullptr) hits = ask::try_search_hits(*e, query, limit);
    // Covers both cases, no engine yet and an engine whose search gave no answer without waiting.
    // Asking again on each frame is cheap, as start_warm_up returns at once after the first start.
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
    // Positions count from 0, so the form at position 0 is reported as question 1.
    for (const ask::UnreadForm& u : index.unread_forms)
        out.push_back("documented question " + std::to_string(u.position + 1) +
                      " of the model was not read: " + u.reason);
    return out;
}

void warm_up(LogFn log) {
    // The search below is run for its effect of building the index, and its hits are dropped. It
    // calls the engine directly, so it neither changes the cache nor counts in engine_searches.
    const engine::Engine& e = model_engine();
    (void)ask::search_hits(e, "energy", 1);
    // The null test comes first: a warm-up without a log leaves the flag unset, and a later one
    // with a log can still report the lines.
    if (log != nullptr && !g_unread_logged.exchange(true)) {
        for (const std::string& line : unread_form_lines(*ask::index(e))) log(line);
    }
}

bool start_warm_up(LogFn log, std::function<void()> on_ready, std::function<void()> before) {
    // The exchange lets exactly one of several simultaneous callers go on. Later callers get true,
    // and their log, on_ready and before are dropped without being used.
    if (g_warm_up_started.exchange(true)) return true;
    threads::SpawnOptions options;
    options.stack_size = threads::kWorkerStack;
    // Set before the thread exists. If the thread set it itself, a wait_for_warm_up called right
    // after this function could find it false and return too early.
    set_warm_up_running(true);
    auto handle = threads::spawn(
        [log, ready = std::move(on_ready), first = std::move(before)] {
            if (first) first();
            warm_up(log);
            if (ready) ready();
            // Comes last, so a successful wait_for_warm_up means that on_ready has returned too.
            set_warm_up_running(false);
        },
        options);
    if (!handle.ok()) {
        // Undone in this order: once g_warm_up_started is false another caller may start a thread,
        // and its `running = true` must not be overwritten from here.
        set_warm_up_running(false);
        g_warm_up_started.store(false);
        return false;
    }
    // Nobody joins the thread; wait_for_warm_up is the way to learn that its work has ended.
    handle.value().detach();
    return true;
}

bool wait_for_warm_up(std::chrono::milliseconds limit) {
    WarmUpState& w = warm_up_state();
    std::unique_lock lk(w.mutex);
    // The wait releases the mutex, so the worker can clear the flag meanwhile. The predicate is
    // tested first and after each wake-up, so an ended or never started warm-up returns at once
    // and a spurious wake-up does not count as the end.
    return w.ended.wait_for(lk, limit, [&] { return !w.running; });
}

// ---- Questions ----------------------------------------------------------------------------------

namespace {

// The reader's alternatives, in order.
std::vector<SearchResult> reader_alternatives(const ask::AskResult& result) {
    std::vector<SearchResult> out;
    if (!result.alternatives) return out;
    // The empty topic and the given name matter only for a key that the catalog lacks.
    for (const ask::Alternative& a : *result.alternatives)
        out.push_back(make_search_result(kModelId, a.key, a.name, 0.0f, ""));
    return out;
}

// The score of the first hit with the key (0 when no hit has the key).
float hit_score(const std::vector<ask::SearchHit>& hits, std::string_view key) {
    for (const ask::SearchHit& hit : hits) {
        if (hit.key != key) continue;
        return std::isfinite(hit.score) ? static_cast<float>(hit.score) : 0.0f;
    }
    return 0.0f;
}

const char* const kNotReadMessage =
    "No model reads this question. Try other words, use a worked example's wording, or search "
    "on the left.";

// Decides in input_text_from_json whether a list can be joined as plain text; a nested array or
// object makes the whole list be written as JSON.
bool is_scalar(const json::Value& v) {
    return v.is_null() || v.is_bool() || v.is_number() || v.is_string();
}

}  // namespace

std::pair<std::string, std::string> split_number_unit(std::string_view text) {
    std::string_view s = utf8::trim_white_space(text);
    if (s.empty()) return {};
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    // Where the digits must begin; comparing `i` with it later tells a bare sign from a number.
    const std::size_t body = i;
    bool digit = false;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) {
        // A dot alone does not make a number, which is why ". kg" stays whole.
        digit = digit || s[i] != '.';
        ++i;
    }
    if (i > body && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // A separate look-ahead, so that an "e" without digits after it is not consumed. In "2e3
        // V" it reaches the space and the number is "2e3"; in "1e m" no digit follows, `i` stays
        // at the "e", and the text is kept whole.
        std::size_t e = i + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        if (e < s.size() && s[e] >= '0' && s[e] <= '9') {
            while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e;
            i = e;
        }
    }
    // The number must be followed directly by white space. For "-5 m" `i` is 2, giving "-5" and
    // "m"; for "120ohm" `i` is 3 and stands at "o", so nothing is split.
    if (i > body && digit && i < s.size()) {
        std::size_t next = i;
        if (utf8::is_white_space(utf8::next(s, next))) {
            std::string_view rest = utf8::trim_white_space(s.substr(i));
            if (!rest.empty()) return {std::string(s.substr(0, i)), std::string(rest)};
        }
    }
    return {std::string(s), std::string()};
}

std::pair<std::string, std::string> input_text_from_json(const json::Value& value) {
    switch (value.kind()) {
    case json::Kind::Null:
        return {};
    case json::Kind::Bool:
        return {value.as_bool() ? "true" : "false", ""};
    case json::Kind::Number:
        return {value.number_text(), ""};
    case json::Kind::String:
        return split_number_unit(value.as_string());
    case json::Kind::Array: {
        const std::vector<json::Value>& items = value.items();
        // An empty list passes this test and gives an empty text.
        if (!std::all_of(items.begin(), items.end(), is_scalar)) return {json::write(value), ""};
        std::string out;
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (k > 0) out += ", ";
            // Strings go in without quotes and are not split, so ["1 m", "2 m"] gives the text "1
            // m, 2 m" and no unit.
            out += items[k].is_string() ? items[k].as_string() : json::write(items[k]);
        }
        return {out, ""};
    }
    case json::Kind::Object:
        return {json::write(value), ""};
    }
    return {};
}

std::pair<std::string, std::string> input_text(const engine::InputValue& value) {
    switch (value.kind()) {
    case engine::InputValue::Kind::Json:
        return input_text_from_json(std::get<json::Value>(value.v));
    case engine::InputValue::Kind::Str:
        return split_number_unit(std::get<std::string>(value.v));
    case engine::InputValue::Kind::Int:
        return {std::to_string(std::get<std::int64_t>(value.v)), ""};
    case engine::InputValue::Kind::Float: {
        double x = std::get<double>(value.v);
        return {std::isfinite(x) ? num::float_repr(x) : std::string(), ""};
    }
    }
    return {};
}

AskReply reply_from_result(const ask::AskResult& result, std::string_view question,
                           const std::vector<ask::SearchHit>& search_hits) {
    if (!result.capability) {
        NotRead not_read;
        not_read.outcome = result.outcome;
        not_read.alternatives = reader_alternatives(result);
        std::string message;
        if (result.outcome == engine::Outcome::Ambiguous) message = result.message;
        // This goes through the shared one-entry cache, so a question that was not read replaces
        // the search kept there, unless it is that same search.
        if (not_read.alternatives.empty())
            not_read.alternatives = search_capabilities(question, kFallbackLimit);
        if (not_read.alternatives.size() > kMaxReadingAlternatives)
            not_read.alternatives.resize(kMaxReadingAlternatives);
        not_read.message = message.empty() ? std::string(kNotReadMessage) : message;
        return AskReply{std::move(not_read)};
    }

    const std::string& key = *result.capability;
    const std::optional<ask::SolveRequest> request = result.request();
    QuestionReading reading;
    // Null when the model has no procedure with this key; each value then takes the input_text
    // route.
    const pack::Procedure* procedure = engine::find_procedure(model_engine().pack.procedures, key);
    for (const engine::NamedInput& in : request->inputs) {
        // A text input's value is one text: "9.8 - 0.2y^2" is an expression,
        // not the number 9.8 with a unit after it.
        const pack::InputSpec* spec = procedure ? ask::input_named(*procedure, in.name) : nullptr;
        const bool whole = spec != nullptr && spec->input_type() == pack::InputType::Text &&
                           in.value.kind() == engine::InputValue::Kind::Str;
        auto [text, unit] = whole ? std::pair{std::get<std::string>(in.value.v), std::string()}
                                  : input_text(in.value);
        reading.inputs.push_back({in.name, std::move(text), std::move(unit)});
    }
    reading.target = request->target;
    // The loop owns this temporary list, so its records can be moved out.
    for (SearchResult& alt : reader_alternatives(result)) {
        bool own = alt.model == kModelId && alt.key == key;
        bool repeat = std::any_of(
            reading.alternatives.begin(), reading.alternatives.end(),
            [&](const SearchResult& r) { return r.model == alt.model && r.key == alt.key; });
        if (own || repeat) continue;
        reading.alternatives.push_back(std::move(alt));
    }
    // Cut after the filter, so that the capability itself and repeats do not use up any of the six
    // places.
    if (reading.alternatives.size() > kMaxReadingAlternatives)
        reading.alternatives.resize(kMaxReadingAlternatives);
    reading.outcome = result.outcome;
    reading.answered = result.outcome != engine::Outcome::Ambiguous && result.answer.has_value();
    // The score is 0 when the capability is not among the hits passed in, even though the reader
    // chose it.
    reading.capability =
        make_search_result(kModelId, key, result.name, hit_score(search_hits, key), "");
    reading.message = result.message;
    if (result.needs) reading.needs = *result.needs;
    reading.notes = result.notes;
    return AskReply{std::move(reading)};
}

std::vector<std::string> capability_keywords(std::string_view key) {
    const engine::Engine& e = model_engine();
    if (const pack::Procedure* p = engine::find_procedure(e.pack.procedures, key))
        return p->keywords;
    return {};
}

std::vector<std::string> input_role_words(std::string_view key, std::string_view symbol) {
    // Held for the whole function: `d` refers into the index, and this pointer keeps the index
    // alive.
    std::shared_ptr<const ask::SearchIndex> ix = ask::index(model_engine());
    const ask::Declarations& d = ix->declared;
    auto cap = d.capabilities.find(std::string(key));
    if (cap == d.capabilities.end()) return {};
    std::vector<std::string> out;
    // Drops empty phrases and repeats, keeping the place of the first occurrence, so a quantity
    // named like a cue appears once.
    auto add = [&](std::string phrase) {
        if (!phrase.empty() && std::find(out.begin(), out.end(), phrase) == out.end())
            out.push_back(std::move(phrase));
    };
    for (const ask::InputDecl& in : cap->second.inputs) {
        // No break after a match: if several declared inputs share the symbol, the words of all of
        // them are collected.
        if (in.symbol != symbol) continue;
        for (const ask::CuePhrase& cue : in.cues) {
            std::string phrase;
            for (const std::string& w : cue.words) phrase += (phrase.empty() ? "" : " ") + w;
            add(std::move(phrase));
        }
        // The role holds positions in the list of quantities; one past its end is skipped.
        for (std::size_t q : d.role_of(in).quantities)
            if (q < d.quantities.size()) add(d.quantities[q].name);
    }
    return out;
}

AskReply ask_question(std::string_view question) {
    // Trimmed at both ends, unlike a search query, whose trailing white space says that the last
    // word is finished.
    std::string_view trimmed = utf8::trim_white_space(question);
    if (trimmed.empty())
        return AskReply{
            NotRead{"Type a question, e.g. one of the worked examples.", {}, std::nullopt}};
    const engine::Engine& e = model_engine();
    ask::AskResult result = ask::read_question(e, trimmed);
    std::vector<ask::SearchHit> hits;
    // Needed only for the score of the reading, so it is skipped when no capability was read. A
    // capability outside the first 20 hits gets the score 0. Like the warm-up search, it bypasses
    // the cache and the counter.
    if (result.capability) hits = ask::search_hits(e, trimmed, kQuestionSearchLimit);
    return reply_from_result(result, trimmed, hits);
}

// Relaxed order is enough, because the number stands alone and no other data is read on the
// strength of it.
std::uint64_t engine_searches() { return g_engine_searches.load(std::memory_order_relaxed); }

}  // namespace search
