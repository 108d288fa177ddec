// The search glue and the capability search over the built-in model: records
// from the catalog, the one-entry cache, the call that never waits, the
// warm-up thread, how well names and documented questions find their
// capabilities, and the question glue with the question reader over the
// built-in model.
#include "bridge/search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "ask/ask_read.h"
#include "base/json.h"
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
    // The window waits for the thread's end at close (the model is taken down at exit).
    EXPECT_TRUE(search::wait_for_warm_up(std::chrono::seconds(120)));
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

// ---- Questions
// ------------------------------------------------------------------------------------

TEST(InputTextFromJson, Values) {
    struct Case {
        const char* json;
        const char* text;
        const char* unit;
    };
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

const search::NotRead& not_read(const search::AskReply& reply) {
    EXPECT_EQ(reply.kind(), search::AskReply::Kind::NotRead);
    static const search::NotRead kNone;
    return reply.kind() == search::AskReply::Kind::NotRead ? std::get<search::NotRead>(reply.v)
                                                           : kNone;
}

const search::QuestionReading& reading(const search::AskReply& reply) {
    EXPECT_EQ(reply.kind(), search::AskReply::Kind::Read);
    static const search::QuestionReading kNone;
    return reply.kind() == search::AskReply::Kind::Read ? std::get<search::QuestionReading>(reply.v)
                                                        : kNone;
}

search::AskReply reply(const char* result, const char* hits = "[]") {
    return search::reply_from_result(json::parse(result).value(), "damping ratio", hits);
}

TEST(ReplyFromResult, NotRead) {
    const char* kFallback =
        "No model reads this question. Try other words, use a worked example's wording, or "
        "search on the left.";
    // The reader's message is dropped unless the outcome is AMBIGUOUS.
    search::AskReply r = reply(
        R"({"outcome": "OUT_OF_SCOPE", "capability": null, "message": "engine text",
            "alternatives": [{"capability": "doubling_time", "name": "x"}, {"name": "no key"},
                             {"capability": "doubling_time"}, {"capability": "k3"},
                             {"capability": "k4"}, {"capability": "k5"}, {"capability": "k6"},
                             {"capability": "k7"}, {"capability": "k8"}]})");
    EXPECT_EQ(not_read(r).message, kFallback);
    EXPECT_EQ(not_read(r).outcome, "OUT_OF_SCOPE");
    ASSERT_EQ(not_read(r).alternatives.size(), 6u);  // the first 6, repeats kept
    EXPECT_EQ(not_read(r).alternatives[0].name, "Doubling time or half-life from a rate constant");
    EXPECT_EQ(not_read(r).alternatives[1].key, "doubling_time");
    EXPECT_EQ(not_read(r).alternatives[2].name, "k3");
    EXPECT_EQ(not_read(r).alternatives[2].score, 0.0f);

    r = reply(R"({"outcome": "AMBIGUOUS", "capability": null, "message": "choose one",
                  "alternatives": [{"capability": "k1", "name": "K one"}]})");
    EXPECT_EQ(not_read(r).message, "choose one");
    EXPECT_EQ(not_read(r).alternatives[0].name, "K one");
    r = reply(R"({"outcome": "AMBIGUOUS", "capability": null, "message": ""})");
    EXPECT_EQ(not_read(r).message, kFallback);

    // No alternatives from the reader: the 6 best search results.
    r = reply(R"({"outcome": "OUT_OF_SCOPE", "capability": null})");
    EXPECT_EQ(keys_of(not_read(r).alternatives),
              keys_of(search::search_capabilities("damping ratio", 6)));
    EXPECT_FALSE(not_read(r).alternatives.empty());
}

TEST(ReplyFromResult, Read) {
    search::AskReply r = reply(
        R"({"capability": "doubling_time", "name": "ignored", "inputs": {"k": 1},
            "request": {"key": "doubling_time", "inputs": {"k": "0.07 1/s", "n": [1, 2]},
                        "target": "t_char"},
            "alternatives": [{"capability": "doubling_time"}, {"capability": "a"},
                             {"capability": "a"}, {"capability": "b"}, {"capability": "c"},
                             {"capability": "d"}, {"capability": "e"}, {"capability": "f"},
                             {"capability": "g"}],
            "outcome": "NEEDS_INPUT", "needs": ["k", 3, "m"], "message": "m1",
            "answer": null})",
        R"([{"key": "other", "score": 9}, {"key": "doubling_time", "score": "x"},
            {"key": "doubling_time", "score": 4}])");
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
    EXPECT_EQ(q.outcome, "NEEDS_INPUT");
    EXPECT_EQ(q.message, "m1");
    EXPECT_EQ(q.needs, (std::vector<std::string>{"k", "m"}));
    EXPECT_FALSE(q.answered);  // "answer" is null

    // Values from the top-level inputs without a request; the score of the
    // search's first listing; an answer that counts unless AMBIGUOUS.
    r = reply(R"({"capability": "doubling_time", "inputs": {"k": 0.07}, "outcome": "SOLVED",
                  "answer": {"outcome": "SOLVED"}})",
              R"([{"key": "doubling_time", "score": 2.5}, {"key": "doubling_time", "score": 7}])");
    EXPECT_EQ(reading(r).inputs[0].text, "0.07");
    EXPECT_EQ(reading(r).capability.score, 2.5f);
    EXPECT_TRUE(reading(r).answered);
    EXPECT_EQ(reading(r).target, std::nullopt);
    r = reply(R"({"capability": "doubling_time", "outcome": "AMBIGUOUS", "answer": {}})");
    EXPECT_FALSE(reading(r).answered);
    EXPECT_TRUE(reading(r).inputs.empty());
}

TEST(AskQuestion, BlankQuestion) {
    search::AskReply r = search::ask_question(" \t\u3000 ");
    EXPECT_EQ(not_read(r).message, "Type a question, e.g. one of the worked examples.");
    EXPECT_TRUE(not_read(r).alternatives.empty());
    EXPECT_EQ(not_read(r).outcome, "");
}

TEST(BuiltInModel, WorkedExampleAsksForR) {
    const char* question =
        "Find the amplification factor of the rk4 method for lam = -10, h = 0.2.";
    json::Value r = ask::read_question(model_lib::bundled_model(), question);
    EXPECT_EQ(r.get("target").as_string(), "R");
    EXPECT_EQ(r.get("reading").as_string(), "form");
    search::AskReply reply_ = search::ask_question(question);
    const search::QuestionReading& q = reading(reply_);
    EXPECT_EQ(q.capability.key, "amplification_factor");
    EXPECT_GT(q.capability.score, 0.0f);
    EXPECT_EQ(q.outcome, "SOLVED");
    EXPECT_TRUE(q.answered);
    ASSERT_EQ(q.inputs.size(), 3u);
    EXPECT_EQ(q.inputs[0].name + "=" + q.inputs[0].text, "method=rk4");
    EXPECT_EQ(q.inputs[1].name + "=" + q.inputs[1].text, "lam=-10");
    EXPECT_EQ(q.inputs[2].name + "=" + q.inputs[2].text, "h=0.2");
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
        std::string outcome = r.kind() == search::AskReply::Kind::Read
                                  ? std::get<search::QuestionReading>(r.v).outcome
                                  : std::get<search::NotRead>(r.v).outcome;
        EXPECT_EQ(outcome, declared);
        invalid += declared == "INVALID_INPUT";
        needs += declared == "NEEDS_INPUT";
    }
    EXPECT_EQ(invalid, 52u);
    EXPECT_EQ(needs, 25u);
}

// Questions worded freely (other words, other order, units spelled out,
// values in words), each with the capability it means.
struct FreeQuestion {
    const char* key;
    const char* question;
};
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
        json::Value r = ask::read_question(model_lib::bundled_model(), f.question);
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

}  // namespace
