// The choice of answer figures: ranking, sample counts, and the kinds each
// synthetic capability gets in their order, through the figure request.
#include "figures/figures_dispatch.h"

#include <gtest/gtest.h>

#include <chrono>

#include "figures/figures.h"
#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

// The kinds of the figures of a request, in order.
std::vector<std::string> kinds(const engine::Engine& engine, std::string_view request) {
    auto list = json::parse(figures::figures_for_request(engine, request));
    EXPECT_TRUE(list.ok());
    std::vector<std::string> out;
    for (const json::Value& f : list.value().items()) {
        out.push_back(f.get("kind").as_string());
        EXPECT_XML(f.get("svg").as_string());
    }
    return out;
}

using Kinds = std::vector<std::string>;

TEST(Dispatch, RankingAndSampleCounts) {
    std::vector<figures::SweepPlan> plans(3);
    const char* names[] = {"a", "b", "c"};
    const double scores[] = {0.5, 2.0, 0.5};
    for (int i = 0; i < 3; ++i) {
        plans[i].score = scores[i];
        plans[i].param.input = names[i];
    }
    auto ranked = figures::rank_plans(plans);
    EXPECT_EQ(ranked[0].input, "b");
    EXPECT_EQ(ranked[1].input, "a");  // equal scores keep their order
    EXPECT_EQ(ranked[2].input, "c");

    // A number inside a text comes after the named inputs, even when it moves
    // the answer most.
    std::vector<figures::SweepPlan> with_text(3);
    const double text_scores[] = {0.2, 5.0, 0.1};
    for (int i = 0; i < 3; ++i) {
        with_text[i].score = text_scores[i];
        with_text[i].param.input = names[i];
    }
    with_text[1].param.text = "s^2 + 1";
    auto text_last = figures::rank_plans(with_text);
    EXPECT_EQ(text_last[0].input, "a");
    EXPECT_EQ(text_last[1].input, "c");
    EXPECT_EQ(text_last[2].input, "b");

    // A time input comes first among the named inputs, even when it moves
    // the answer least; "time step" is no time, nor is an entry of a vector.
    std::vector<figures::SweepPlan> with_time(4);
    const char* labels[] = {"mass (> 0)", "time step (> 0)", "time (>= 0)", "time"};
    const double time_scores[] = {3.0, 2.0, 0.1, 0.2};
    for (int i = 0; i < 4; ++i) {
        with_time[i].score = time_scores[i];
        with_time[i].param.input = names[i % 3];
        with_time[i].param.label = labels[i];
    }
    with_time[3].param.input = "d";
    with_time[3].param.element = true;
    auto time_first = figures::rank_plans(with_time);
    EXPECT_EQ(time_first[0].label, "time (>= 0)");
    EXPECT_EQ(time_first[1].label, "mass (> 0)");
    EXPECT_EQ(time_first[2].label, "time step (> 0)");
    EXPECT_EQ(time_first[3].label, "time");

    struct Case {
        std::uint64_t n;
        std::size_t first, more;
    };
    constexpr Case kCases[] = {{0, 0, 0},    {4, 4, 4},    {5, 5, 5},    {20, 9, 12},
                               {49, 19, 29}, {60, 24, 36}, {103, 41, 61}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(figures::first_curve_samples(c.n), c.first);
        EXPECT_EQ(figures::more_curve_samples(c.n), c.more);
    }
}

TEST(Dispatch, KindsOfEachShape) {
    figtest::SynthModel m;
    struct Case {
        const char* request;
        Kinds want;
    };
    const Case cases[] = {
        // The two strongest inputs get curves; the sign is positive all over
        // the grid, so no decision map.
        {R"({"key":"line","inputs":{"x":"2","k":"3","n":"0"}})", {"curve", "curve"}},
        // Around 0 the sign changes: curve, decision map, second curve.
        {R"({"key":"line","inputs":{"x":"0","k":"0.5","n":"0"}})", {"curve", "decision", "curve"}},
        {R"({"key":"pick","inputs":{"method":"heun","h":"0.5"}})", {"curve", "bars"}},
        {R"({"key":"assign","inputs":{"a":"p=1, q=0"}})", {"truth"}},
        {R"({"key":"cross","inputs":{"P":"AaBb","Q":"aabb"}})", {"punnett", "punnett"}},
        {R"({"key":"words","inputs":{"w":"hello world"}})", {"series", "series"}},
        {R"({"key":"net","inputs":{"roads":"A-B 4, B-C 2, C-A 1","start":"B"}})",
         {"graph", "series"}},
        // Points, a list and a matrix: only the first two of the row (the
        // answer moves with no input, so no curve).
        {R"({"key":"plane","inputs":{"X":"[[0,0],[1,0],[0,1],[1,1],[2,2],[3,3]]","w":"1, -1","b":"0.5"}})",
         {"points", "series"}},
        // No output is a number or a short text, so nothing is watched and the
        // roots stand without paths.
        {R"({"key":"quad","inputs":{"b":"2","c":"5"}})", {"complex", "matrix"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        std::string request = std::string(c.request);
        request.insert(request.size() - 1, R"(,"clock":false)");
        EXPECT_EQ(kinds(m.engine, request), c.want);
    }
}

TEST(Dispatch, AFigureCutShortByTheClockSaysSo) {
    figtest::SynthModel m;
    auto facts = m.facts("line", R"({"x":"4","k":"2","n":"0"})");
    ASSERT_TRUE(facts);
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "late" : "in time");
        figures::FigureBudget budget = m.budget("line", 400);
        budget.clock = true;
        budget.start = figures::MonoClock::now();
        if (late) {
            // 100 solves took 200 ms: the 50 ms left hold 25 more, fewer
            // than the count allows, so the clock cuts the curve short.
            budget.start -= std::chrono::milliseconds(200);
            budget.solves = 100;
        }
        std::vector<figures::SweepPlan> plans(1);
        plans[0].score = 1.0;
        plans[0].param.input = "x";
        plans[0].param.label = "Position";
        plans[0].param.value = 4;
        plans[0].param.plotted = {{"y", std::nullopt}};
        std::vector<figures::Figure> list =
            figures::dispatch_answer_figures(budget, *facts, std::move(plans), 0, "line", "");
        ASSERT_FALSE(list.empty());
        // The late curve is always cut; the one in time is cut only when the
        // machine is slow enough to spend the 250 ms itself. Either way the
        // caption says so exactly when the clock cut the work.
        if (late) {
            EXPECT_TRUE(budget.time_limited);
        }
        const bool cut = budget.time_limited;
        EXPECT_EQ(list[0].caption.ends_with(figures::kSimplifiedNote), cut) << list[0].caption;
        // Told once, in the first figure drawn with less.
        std::size_t told = 0;
        for (const figures::Figure& f : list) {
            const bool says = f.caption.find(figures::kSimplifiedNote) != std::string::npos;
            EXPECT_EQ(f.simplified, says) << f.caption;
            told += says ? 1 : 0;
        }
        EXPECT_EQ(told, cut ? 1u : 0u);
    }
}

TEST(Dispatch, GateAndFallbacks) {
    figtest::SynthModel m;
    // One solve, spent on the answer: no curve, only the answer's own value.
    EXPECT_EQ(kinds(m.engine, R"({"key":"line","inputs":{"x":"2","k":"3","n":"0"},"budget":1})"),
              (Kinds{"bars"}));
    // With a model figure the last-resort bars are left out.
    m.engine.native_figures = [](engine::SolveContext& ctx) {
        return std::vector<figures::Figure>{
            figkit::build_model_figure(ctx, "phase", "T", 340, "c", "<g/>")};
    };
    EXPECT_EQ(kinds(m.engine, R"({"key":"line","inputs":{"x":"2","k":"3","n":"0"},"budget":1})"),
              (Kinds{"phase"}));
}

}  // namespace VN_FILE_ID
}  // namespace
