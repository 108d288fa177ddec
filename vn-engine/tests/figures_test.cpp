// The figure request entry: reading the request, reusing the thread's last
// answer, the model's own figures with their filter and solve context, the
// answer-figure list and the JSON written.
#include "figures/figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "capability/lib.h"
#include "capability/pack.h"
#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using figures::Figure;
using figures::FigureRequest;

FigureRequest read(std::string_view text) {
    auto parsed = json::parse(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return figures::read_figure_request(parsed.value());
}

// A clean model figure with this slug, drawn through the kit.
Figure clean_figure(const engine::SolveContext& ctx, const std::string& kind) {
    return figkit::build_model_figure(ctx, kind, "T", 340, "c",
                                      "<path class=\"vnp-c\" d=\"M96.0,278.0 L100.0,200.0\"/>");
}

// [request] ----------------------------------------------------------------------------

TEST(Request, InputsAsObjectOrPairs) {
    FigureRequest a = read(R"({"key":"k","inputs":{"R":120,"mode":"series"}})");
    FigureRequest b = read(R"({"key":"k","inputs":[["R",120],["mode","series"]]})");
    ASSERT_EQ(a.inputs.size(), 2u);
    ASSERT_EQ(b.inputs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(a.inputs[i].name, b.inputs[i].name);
        EXPECT_EQ(figkit::value_text(a.inputs[i].value), figkit::value_text(b.inputs[i].value));
    }
    FigureRequest odd = read(R"({"inputs":["bare",["only"]]})");
    ASSERT_EQ(odd.inputs.size(), 2u);
    EXPECT_EQ(odd.inputs[0].name, "");
    EXPECT_TRUE(std::get<json::Value>(odd.inputs[0].value.v).is_null());
    EXPECT_EQ(odd.inputs[1].name, "only");
    EXPECT_TRUE(std::get<json::Value>(odd.inputs[1].value.v).is_null());

    std::string many = "{\"inputs\":{";
    for (int i = 0; i < 70; ++i) many += (i ? ",\"x" : "\"x") + std::to_string(i) + "\":1";
    many += "}}";
    FigureRequest cut = read(many);
    ASSERT_EQ(cut.inputs.size(), 64u);
    EXPECT_EQ(cut.inputs.back().name, "x63");
}

TEST(Request, MembersOfTheWrongKindAreAbsent) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> budget;
        std::optional<double> ms;
        bool clock;
    };
    const Case cases[] = {
        {R"({"budget":50,"ms":2.5,"clock":false})", 50, 2.5, false},
        {R"({"budget":50.0,"ms":0})", std::nullopt, std::nullopt, true},
        {R"({"budget":-5,"ms":-3})", std::nullopt, std::nullopt, true},
        {R"({"budget":1e2,"ms":"2"})", std::nullopt, std::nullopt, true},
        {R"({"budget":0,"clock":"no"})", 0, std::nullopt, true},
        {R"({"budget":18446744073709551616})", std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FigureRequest r = read(c.text);
        EXPECT_EQ(r.budget, c.budget);
        EXPECT_EQ(r.ms, c.ms);
        EXPECT_EQ(r.clock, c.clock);
    }
    FigureRequest notobject = read("[1,2]");
    EXPECT_EQ(notobject.key, "");
    EXPECT_TRUE(notobject.inputs.empty());
    FigureRequest target = read(R"({"key":5,"target":""})");
    EXPECT_EQ(target.key, "");
    EXPECT_EQ(target.target, "");
}

// [entry] ------------------------------------------------------------------------------

class Entry : public ::testing::Test {
  protected:
    void SetUp() override {
        lib::last_solve().reset();
        model.engine.native_figures = [this](engine::SolveContext& ctx) {
            ++hook_calls;
            seen_solves = ctx.solves;
            seen_limit = ctx.limit;
            return std::vector<Figure>{clean_figure(ctx, "phase")};
        };
    }
    void TearDown() override { lib::last_solve().reset(); }

    figtest::FakeModel model;
    int hook_calls = 0;
    std::uint64_t seen_solves = 99, seen_limit = 0;
};

TEST_F(Entry, ReusesTheAnswerJustSolved) {
    const std::string request = R"({"key":"grow","inputs":{"x":"3"},"target":null})";
    // The figure requests give a time per solve so long that the answer
    // figures may not solve again: every solve counted here is an answer's own.
    const std::string asked = R"({"ms":1e9,"key":"grow","inputs":{"x":"3"},"target":null})";
    lib::solve_json(model.engine, request);
    ASSERT_EQ(model.calls, 1);
    std::string list = figures::figures_for_request(model.engine, asked);
    std::string again = figures::figures_for_request(model.engine, asked);
    EXPECT_EQ(model.calls, 1);  // both times from the thread's last answer
    EXPECT_EQ(list, again);
    EXPECT_EQ(hook_calls, 2);
    EXPECT_EQ(seen_solves, 0u);
    EXPECT_EQ(seen_limit, 400u);

    auto parsed = json::parse(list);
    ASSERT_TRUE(parsed.ok()) << list;
    ASSERT_EQ(parsed.value().items().size(), 1u);
    const json::Value& f = parsed.value().items()[0];
    std::vector<std::string> keys;
    for (const json::Member& m : f.members()) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"slug", "kind", "title", "svg", "caption"}));
    EXPECT_EQ(f.get("slug").as_string(), "grow-phase");
    EXPECT_EQ(list.find('\n'), std::string::npos);
    EXPECT_EQ(list.rfind("[{\"slug\":\"grow-phase\",\"kind\":\"phase\",\"title\":\"T\",", 0), 0u);
    EXPECT_XML(f.get("svg").as_string());

    // Another thread has no last answer and solves the request itself.
    std::string other;
    std::thread([&] { other = figures::figures_for_request(model.engine, asked); }).join();
    EXPECT_EQ(model.calls, 2);
    EXPECT_EQ(other, list);

    // The request is compared as [key, inputs, target]: the order of the
    // request's own members does not matter, the form of the inputs does.
    figures::figures_for_request(model.engine,
                                 R"({"inputs":{"x":"3"},"target":null,"key":"grow","ms":1e9})");
    EXPECT_EQ(model.calls, 2);
    figures::figures_for_request(model.engine,
                                 R"({"key":"grow","inputs":[["x","3"]],"target":null,"ms":1e9})");
    EXPECT_EQ(model.calls, 3);
}

// A clock that cuts the work wherever it does, before any figure is drawn
// after the cut too, leaves the note on exactly one figure (the last when
// none came later), so that the window draws the list again in full; without
// the clock nothing is cut and nothing says so.
TEST_F(Entry, AListTheClockCutSaysSoOnce) {
    const std::string request = R"({"key":"grow","inputs":{"x":"3"},"target":null})";
    auto told = [](const std::string& list) {
        auto parsed = json::parse(list);
        EXPECT_TRUE(parsed.ok());
        std::size_t n = 0;
        for (const json::Value& f : parsed.value().items()) {
            const bool in_caption =
                f.get("caption").as_string().find(figures::kSimplifiedNote) != std::string::npos;
            EXPECT_EQ(f.get("svg").as_string().find(figures::kSimplifiedNote) != std::string::npos,
                      in_caption);
            n += in_caption ? 1 : 0;
        }
        return n;
    };
    lib::solve_json(model.engine, request);
    EXPECT_EQ(told(figures::figures_for_request(model.engine, R"({"key":"grow","inputs":{"x":"3"},)"
                                                              R"("target":null,"clock":false})")),
              0u);
    // Every solve after the answer's own outlasts the 250 ms.
    auto quick = model.engine.native_solve;
    model.engine.native_solve = [quick](std::string_view key, const engine::InputTable& in) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return quick(key, in);
    };
    lib::solve_json(model.engine, request);
    EXPECT_EQ(told(figures::figures_for_request(model.engine, request)), 1u);
    // The records carry the same as a mark: the figure whose caption says so
    // is the one marked simplified.
    lib::solve_json(model.engine, request);
    std::size_t marked = 0;
    for (const figures::Figure& f : figures::figures_of_request(model.engine, request)) {
        EXPECT_EQ(f.simplified, f.caption.find(figures::kSimplifiedNote) != std::string::npos)
            << f.caption;
        marked += f.simplified ? 1 : 0;
    }
    EXPECT_EQ(marked, 1u);
}

TEST_F(Entry, NoFiguresWithoutASolvedAnswer) {
    EXPECT_EQ(figures::figures_for_request(model.engine, "not json"), "[]");
    EXPECT_EQ(figures::figures_for_request(model.engine, "[1]"), "[]");
    EXPECT_EQ(figures::figures_for_request(model.engine, R"({"key":"nope"})"), "[]");

    model.outputs.clear();  // solved, but without outputs
    EXPECT_EQ(figures::figures_for_request(model.engine, R"({"key":"grow","inputs":{"x":"1"}})"),
              "[]");
    model.outputs = {{"y", json::Value::number_text("1")}};

    // After an answer that is not solved the slot is empty, and the figures'
    // own solve is refused the same way.
    model.refuse = "x must be positive";
    const std::string request = R"({"key":"grow","inputs":{"x":"-1"}})";
    lib::solve_json(model.engine, request);
    EXPECT_FALSE(lib::last_solve().has_value());
    EXPECT_EQ(figures::figures_for_request(model.engine, request), "[]");
    EXPECT_EQ(hook_calls, 0);
}

// [model figures] ----------------------------------------------------------------------

TEST(ModelFigures, KeepsFourCleanFiguresInOrder) {
    figtest::FakeModel m;
    engine::Answer answer;
    answer.outcome = engine::Outcome::Solved;
    FigureRequest request = read(R"({"key":"grow","inputs":{"x":"nan"}})");

    struct Case {
        const char* name;
        std::vector<std::string> drawings;  // one body per figure
        std::vector<std::string> kept;      // kinds kept
    };
    const std::string ok = "<path d=\"M1.0,2.0 L3.0,4.0\"/>";
    const Case cases[] = {
        {"six clean", {ok, ok, ok, ok, ok, ok}, {"k0", "k1", "k2", "k3"}},
        {"NaN in a path", {"<path d=\"MNaN,2.0\"/>", ok, ok}, {"k1", "k2"}},
        {"infinite attributes",
         {"<circle cx=\"inf\"/>", "<circle cy=\"-inf\"/>", "<rect width=\"inf\"/>", ok},
         {"k3"}},
        // Text that quotes the user's input is no drawing of a NaN.
        {"NaN in texts", {"<text x=\"1.0\">x = NaN, inf\"</text>", ok}, {"k0", "k1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.engine.native_figures = [&](engine::SolveContext& ctx) {
            std::vector<Figure> out;
            for (std::size_t i = 0; i < c.drawings.size(); ++i)
                out.push_back(figkit::build_model_figure(ctx, "k" + std::to_string(i), "NaN title",
                                                         340, "inf\" caption", c.drawings[i]));
            return out;
        };
        std::vector<Figure> kept = figures::model_figures(m.engine, request, answer);
        std::vector<std::string> kinds;
        for (const Figure& f : kept) kinds.push_back(f.kind);
        EXPECT_EQ(kinds, c.kept);
    }
    m.engine.native_figures = nullptr;
    EXPECT_TRUE(figures::model_figures(m.engine, request, answer).empty());
}

TEST(ModelFigures, SolveContextAllowsFourHundredSolves) {
    figtest::FakeModel m;
    int made = 0;
    m.engine.native_figures = [&](engine::SolveContext& ctx) {
        EXPECT_EQ(ctx.key, "grow");
        EXPECT_EQ(ctx.target, std::optional<std::string_view>("y"));
        EXPECT_EQ(ctx.inputs != nullptr ? ctx.inputs->size() : 0u, 1u);
        for (int i = 0; i < 450; ++i)
            if (engine::solve_with_overrides(ctx, {{"x", engine::InputValue::real(i)}})) ++made;
        return std::vector<Figure>{};
    };
    // Whatever the request's budget, the model's figures have their own 400.
    std::string list = figures::figures_for_request(
        m.engine, R"({"key":"grow","inputs":{"x":"3"},"target":"y","budget":1})");
    EXPECT_EQ(made, 400);
    EXPECT_EQ(m.calls, 401);  // the answer's own solve and 400 through the context
    // The budget's one solve was the answer's: the answer figures show its
    // value without solving again.
    auto parsed = json::parse(list);
    ASSERT_TRUE(parsed.ok()) << list;
    ASSERT_EQ(parsed.value().items().size(), 1u);
    EXPECT_EQ(parsed.value().items()[0].get("kind").as_string(), "bars");
}

TEST(ModelFigures, TheSweepOverTimeComesFirst) {
    // y = x t^2 with a time input: its curve over t opens the list, before a
    // model figure drawn against something else; after one drawn against
    // time, it keeps its place.
    engine::Engine e;
    auto p = pack::read_pack(R"PACK({
      "model": "t",
      "kinds": {"number": {"dim": ["0","0","0","0","0","0","0","0"], "unit": "1"}},
      "procedures": [
        {"key": "rise", "name": "Rise", "method": "y = x t^2", "primary": "y", "native": true,
         "inputs": [{"symbol": "x", "kind": "number", "meaning": "start", "type": "number"},
                    {"symbol": "t", "kind": "number", "meaning": "time", "type": "number"}],
         "outputs": [{"symbol": "y", "kind": "number", "meaning": "value"}]}],
      "relations": []})PACK");
    ASSERT_TRUE(p.ok());
    e.pack = std::move(p).value();
    e.native_solve = [](std::string_view, const engine::InputTable& in) {
        auto number = [&](const char* name) {
            const auto& v = in.at(name);
            if (const double* d = std::get_if<double>(&v)) return *d;
            return static_cast<double>(std::get<std::int64_t>(v));
        };
        engine::NativeSolveResult r;
        r.kind = engine::NativeSolveResult::Kind::Outputs;
        const double t = number("t");
        r.outputs = {{"y", json::Value::number(number("x") * t * t)}};
        return r;
    };
    for (const char* kind : {"curve-2", "time"}) {
        SCOPED_TRACE(kind);
        e.native_figures = [kind](engine::SolveContext& ctx) {
            return std::vector<Figure>{clean_figure(ctx, kind)};
        };
        auto parsed = json::parse(figures::figures_for_request(
            e, R"({"key":"rise","inputs":{"x":"2","t":"1.5"},"clock":false})"));
        ASSERT_TRUE(parsed.ok());
        std::vector<std::string> slugs, titles;
        for (const json::Value& f : parsed.value().items()) {
            slugs.push_back(f.get("slug").as_string());
            titles.push_back(f.get("title").as_string());
        }
        ASSERT_GE(slugs.size(), 2u);
        const std::string model = std::string("rise-") + kind;
        if (std::string_view(kind) == "time") {
            EXPECT_EQ(slugs[0], model);
            EXPECT_EQ(slugs[1], "rise-live-1");
        } else {
            EXPECT_EQ(slugs[0], "rise-live-1");
            EXPECT_EQ(slugs[1], model);
        }
        const auto live = std::find(slugs.begin(), slugs.end(), "rise-live-1") - slugs.begin();
        EXPECT_EQ(titles[static_cast<std::size_t>(live)], "Value as time varies");
    }
}

// [figure list] ------------------------------------------------------------------------

TEST(FigureList, PushNumbersAndCapsAtFour) {
    std::vector<Figure> list;
    figures::push_figure(" Your inputs: x = 1.", "damped-oscillator", list, "curve",
                         figures::BuiltFigure{"Title", "<g/>", "Cap."});
    figures::push_figure("", "damped-oscillator", list, "bars", std::nullopt);
    figures::push_figure("", "damped-oscillator", list, "bars", figures::BuiltFigure{"T2", "", ""});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].slug, "damped-oscillator-live-1");
    EXPECT_EQ(list[0].kind, "curve");
    EXPECT_EQ(list[0].caption, "Cap. Your inputs: x = 1.");
    EXPECT_NE(list[0].svg.find("aria-labelledby=\"vnr-damped-oscillator-1-t\""), std::string::npos);
    EXPECT_NE(list[0].svg.find("height=\"340\""), std::string::npos);
    EXPECT_EQ(list[1].slug, "damped-oscillator-live-2");
    EXPECT_XML(list[0].svg);

    for (int i = 0; i < 3; ++i)
        figures::push_figure("", "p", list, "k", figures::BuiltFigure{"t", "", ""});
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].slug, "p-live-4");
}

TEST(FigureList, Json) {
    EXPECT_EQ(figures::figures_json({}), "[]");
    Figure f{"s", "k", "t \"q\"", "<svg/>", "c\n"};
    EXPECT_EQ(figures::figures_json({f}),
              R"([{"slug":"s","kind":"k","title":"t \"q\"","svg":"<svg/>","caption":"c\n"}])");
}

}  // namespace VN_FILE_ID
}  // namespace
