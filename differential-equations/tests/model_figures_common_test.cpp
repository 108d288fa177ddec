// The shared rules of the figure builders: whole counts from doubles, number
// texts, the two-step reading of request numbers and verdict texts.
#include "model_figures/model_figures_common.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model_figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using mftest::in;
using mftest::num;
using mftest::Outputs;

// The limits at which whole_count must stop, since converting a double outside the range of the
// integer type is undefined in C++.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(WholeCount, TruncatesAndSaturates) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        std::int64_t want;
    };
    // Fractions are cut towards zero, so -4.9 gives -4 and not -5, and NaN counts as 0. The last
    // case is 2^53 + 1, which a double cannot hold: the literal itself already rounds to
    // 9007199254740992 before the call.
    const Case cases[] = {
        {4.9, 4},
        {-4.9, -4},
        {0.0, 0},
        {-0.0, 0},
        {std::nan(""), 0},
        {1e300, kMax},
        {-1e300, kMin},
        {inf, kMax},
        {-inf, kMin},
        {9223372036854775807.0, kMax},  // 2^63 after rounding to a double
        {-9223372036854775808.0, kMin},
        {9007199254740993.0, 9007199254740992},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(model_figures::whole_count(c.x), c.want);
    }
    // The three arguments are the value, the lowest and the highest count. 6.99 is cut to 6, not
    // rounded to 7, and NaN ends at the lower limit, just as a value of 0 would.
    EXPECT_EQ(model_figures::clamped_count(3.0, 6, 12), 6);
    EXPECT_EQ(model_figures::clamped_count(6.99, 6, 12), 6);
    EXPECT_EQ(model_figures::clamped_count(100.0, 6, 12), 12);
    EXPECT_EQ(model_figures::clamped_count(std::nan(""), 60, 120), 60);
    EXPECT_EQ(model_figures::clamped_count(1e300, 60, 120), 120);
}

TEST(NumberTexts, SignificantAndPlain) {
    struct Case {
        double x;
        std::string_view sig, plain;
    };
    // One third shows the difference: sig keeps four significant digits, plain keeps the digits
    // needed to read the same double back. For very large and very small values sig changes to an
    // exponent, while plain writes the zeros out. Both keep the sign of -0.0.
    const Case cases[] = {
        {2.0, "2", "2"},
        {0.5, "0.5", "0.5"},
        {-0.0, "-0", "-0"},
        {1.0 / 3.0, "0.3333", "0.3333333333333333"},
        {1e21, "1e+21", "1000000000000000000000"},
        {1.5e-7, "1.5e-07", "0.00000015"},
        {-2.0, "-2", "-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(model_figures::sig4(c.x), c.sig);
        EXPECT_EQ(model_figures::plain(c.x), c.plain);
    }
}

TEST(RequestNumber, AnswerSiFirstThenTheInput) {
    mftest::ScriptedModel model;
    // The outputs name neither r nor n, so the numbers asked for below cannot have come from the
    // returned values.
    model.script = [](const mftest::Call&) -> std::optional<Outputs> {
        return Outputs{{"u", mftest::list({0, 1, 0})},
                       {"stable_ratio", json::Value::boolean(true)}};
    };
    auto r =
        mftest::solve(model, "heat_ftcs_steps", {in("u", "0, 2, 0"), in("r", "1/4"), in("n", "3")});
    // A reference to the context, not a copy. The later assignments to r->answer.si are seen
    // through it, so the same ctx can be asked again.
    const engine::SolveContext& ctx = r->context;
    EXPECT_EQ(model_figures::request_number(ctx, "r"), 0.25);           // from the si list
    EXPECT_EQ(model_figures::request_number(ctx, "n"), 3.0);            // an integer input
    EXPECT_FALSE(model_figures::request_number(ctx, "u").has_value());  // three numbers
    EXPECT_FALSE(model_figures::request_number(ctx, "missing").has_value());

    // An si entry that is not finite gives way to the input.
    r->answer.si = {{"r", std::nan("")}};
    EXPECT_EQ(model_figures::request_number(ctx, "r"), 0.25);
    // 0.5 differs from the 0.25 of the input text "1/4", so this result shows that a finite si
    // entry wins over the input.
    r->answer.si = {{"r", 0.5}};
    EXPECT_EQ(model_figures::request_number(ctx, "r"), 0.5);
}

TEST(Verdicts, TextsBooleansAndLegend) {
    // The symbol a stands twice, and the first entry is the one that counts. A number and a null
    // are not verdicts and give no value, the same as a symbol that is absent.
    std::vector<engine::AnswerValue> values{
        {"a", json::Value::string("spiral"), ""},
        {"b", json::Value::boolean(false), ""},
        {"c", num(3), ""},
        {"d", json::Value::null(), ""},
        {"a", json::Value::string("later"), ""},
    };
    EXPECT_EQ(model_figures::answer_verdict(values, "a"), "spiral");
    EXPECT_EQ(model_figures::answer_verdict(values, "b"), "no");
    EXPECT_FALSE(model_figures::answer_verdict(values, "c").has_value());
    EXPECT_FALSE(model_figures::answer_verdict(values, "d").has_value());
    EXPECT_FALSE(model_figures::answer_verdict(values, "e").has_value());

    engine::Answer answer;
    // Entries that are not texts become empty strings instead of being left out, so each verdict
    // keeps its index in the list. A single text such as t is not a list and gives no value.
    answer.values = {{"s", json::parse(R"(["stable", 1, null, "unstable"])").value(), ""},
                     {"t", json::Value::string("stable"), ""}};
    EXPECT_EQ(model_figures::verdict_texts(answer, "s"),
              (std::vector<std::string>{"stable", "", "", "unstable"}));
    EXPECT_FALSE(model_figures::verdict_texts(answer, "t").has_value());
    EXPECT_FALSE(model_figures::verdict_texts(answer, "u").has_value());

    // The verdict list holds each text once, in the order first seen. The third cell repeats
    // "yes", so it raises that count to 2 but adds no verdict, and the legend follows the list's
    // order.
    model_figures::DecisionGrid grid;
    model_figures::add_decision_cell(grid, 0, 0, "yes");
    model_figures::add_decision_cell(grid, 1, 0, "no");
    model_figures::add_decision_cell(grid, 2, 0, "yes");
    EXPECT_EQ(grid.verdicts, (std::vector<std::string>{"yes", "no"}));
    EXPECT_EQ(model_figures::decision_legend(grid.cells, grid.verdicts),
              "yes: 2 cells, no: 1 cells");
    EXPECT_EQ(model_figures::decision_legend({}, {}), "");
}

TEST(FiniteRange, SkipsWhatIsNotFinite) {
    // NaN is passed over and the rest span -1 to 3. If nothing finite remains there is no range at
    // all, so callers must test the result before using it.
    EXPECT_EQ(model_figures::finite_range({3, std::nan(""), -1, 2}), (std::pair{-1.0, 3.0}));
    EXPECT_FALSE(model_figures::finite_range({std::nan("")}).has_value());
    EXPECT_FALSE(model_figures::finite_range({}).has_value());
}

}  // namespace VN_FILE_ID
}  // namespace
