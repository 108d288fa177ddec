// Sweep parameters: gathering from the request, ranges, trial values, the
// visiting order, changed inputs and names.
#include "figures/figures_sweep.h"

#include <gtest/gtest.h>

#include <cmath>

#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using figures::SweepParam;

// Numbers are passed as texts too, the way a user types them, so the sweep code has to parse them
// itself.
engine::NamedInput input(std::string name, std::string text) {
    return {std::move(name), engine::InputValue::str(std::move(text))};
}

// The type is stored twice, parsed in the info and as text in its spec, so it must be parsed
// before the string is moved into the spec. The same holds for the symbol, which is copied first
// and moved later. The spec's kind is number whatever the type.
figures::InputInfo info(std::string symbol, std::string type, std::string meaning = "",
                        std::string unit = "") {
    figures::InputInfo i;
    i.symbol = symbol;
    i.type = pack::input_type_of(type);
    i.meaning = std::move(meaning);
    i.unit = std::move(unit);
    pack::InputSpec spec;
    spec.symbol = std::move(symbol);
    spec.kind = "number";
    spec.type = std::move(type);
    i.spec = spec;
    return i;
}

class Gather : public ::testing::Test {
  protected:
    // The parameters of these inputs with a budget of 400 solves left.
    std::vector<SweepParam> params(std::vector<figures::InputInfo> infos,
                                   std::vector<engine::NamedInput> inputs,
                                   std::uint64_t limit = 400) {
        // The facts carry inputs alone, without outputs or summary, so what comes back depends
        // only on the inputs and the budget.
        figures::AnswerFacts f;
        f.inputs = std::move(infos);
        f.request_inputs = std::move(inputs);
        figures::FigureBudget b = model.budget("line", limit);
        return figures::sweep_params(f, b);
    }
    // Joins the labels with a bar so that one comparison checks number, order and wording at once.
    // An empty string means that no parameter was found.
    static std::string labels(const std::vector<SweepParam>& ps) {
        std::string s;
        for (const SweepParam& p : ps) s += (s.empty() ? "" : "|") + p.label;
        return s;
    }
    figtest::SynthModel model;
};

TEST_F(Gather, NumbersInsideTexts) {
    auto ps = params({info("s", "text")}, {input("s", "x^2 + 3x - 12")});
    // The text holds three numbers, 2, 3 and 12, but only the first two become parameters.
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_EQ(ps[0].label, "the number 2 in s (x^2 + 3x - 12)");
    // The span is half open and counts characters from 0: the digit 2 stands at index 2 and the
    // span ends before index 3.
    EXPECT_EQ(ps[0].span, (std::pair<std::size_t, std::size_t>{2, 3}));
    EXPECT_EQ(ps[1].value, 3);
    // A number found in a text is swept in whole steps with a lower bound but no upper one.
    EXPECT_TRUE(ps[0].whole && ps[0].min_given && !ps[0].max_given && ps[0].text);

    struct Case {
        const char* text;
        const char* want;
    };
    // Decimals are left alone, and so are numbers of seven digits, while six digits still pass. In
    // a-5 the hyphen is not read as a sign. The last text has 27 characters and is quoted by its
    // first 21 and three dots, 24 in all.
    const Case cases[] = {
        {"pi is 3.14159", ""},
        {"1234567 items", ""},
        {"a-5", "the number 5 in s (a-5)"},
        {"p = 1, q = 0", ""},  // an assignment
        {"p1 & p2", ""},       // a formula
        {"take 123456 now", "the number 123456 in s (take 123456 now)"},
        {"a long text with 12 of them", "the number 12 in s (a long text with 12 o...)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(labels(params({info("s", "text")}, {input("s", c.text)})), c.want);
    }
}

TEST_F(Gather, NumbersIntegersVectorsAndMatrices) {
    auto ps = params({info("g", "number", "gravity", "m/s"), info("n", "integer", "count"),
                      info("m", "number", "", "kg")},
                     {input("g", "9.81 m/s^2"), input("n", "12"), input("m", "2")});
    ASSERT_EQ(ps.size(), 3u);
    // The unit typed by the user wins over the unit m/s given in the info.
    EXPECT_EQ(ps[0].written_unit, "m/s^2");
    EXPECT_EQ(ps[0].unit, "m/s^2");
    EXPECT_FALSE(ps[0].whole);
    EXPECT_TRUE(ps[1].whole);
    EXPECT_EQ(ps[2].label, "m");
    EXPECT_EQ(ps[2].unit, "kg");  // the kind's unit when none is written

    // An integer input with a unit, or with a fraction, gives no parameter at all instead of a
    // rounded one.
    EXPECT_EQ(labels(params({info("n", "integer")}, {input("n", "12 m")})), "");
    EXPECT_EQ(labels(params({info("n", "integer")}, {input("n", "2.5")})), "");

    std::string ten = "1, 2, 3, 4, 5, 6, 7, 8, 9, 10";
    // Of ten entries only the first six are offered.
    EXPECT_EQ(labels(params({info("v", "vector", "velocity")}, {input("v", ten)})),
              "velocity, entry 1|velocity, entry 2|velocity, entry 3|velocity, entry 4|"
              "velocity, entry 5|velocity, entry 6");
    // A vector of 70 entries is refused as a whole; it is not cut to its first six like the one
    // above.
    std::string seventy;
    for (int i = 0; i < 70; ++i) seventy += (i ? ", " : "") + std::to_string(i);
    EXPECT_EQ(labels(params({info("v", "vector")}, {input("v", seventy)})), "");

    // Cells are taken row by row and only the first four are kept, so the fourth is the start of
    // row 2. Rows and columns are counted from 1 in labels.
    EXPECT_EQ(labels(params({info("A", "matrix")}, {input("A", "1 2 3; 4 5 6; 7 8 9")})),
              "A, row 1 column 1|A, row 1 column 2|A, row 1 column 3|A, row 2 column 1");
    std::string big;
    // 21 rows of 20 cells make 420 entries, and as with the long vector none of them is offered.
    for (int r = 0; r < 21; ++r) {
        big += r ? "; " : "";
        for (int c = 0; c < 20; ++c) big += (c ? " " : "") + std::to_string(r + c);
    }
    EXPECT_EQ(labels(params({info("A", "matrix")}, {input("A", big)})), "");
}

TEST_F(Gather, MergeNodesAndBudget) {
    // Nine numbers and three two-entry vectors: the numbers and one entry.
    std::vector<figures::InputInfo> infos;
    std::vector<engine::NamedInput> inputs;
    for (int i = 0; i < 9; ++i) {
        infos.push_back(info("a" + std::to_string(i), "number"));
        inputs.push_back(input("a" + std::to_string(i), "1"));
    }
    for (int i = 0; i < 3; ++i) {
        infos.push_back(info("v" + std::to_string(i), "vector"));
        inputs.push_back(input("v" + std::to_string(i), "1, 2"));
    }
    // A tenth of the 400 solves would allow 40 parameters, so the ten seen here come from a fixed
    // cap and not from the budget.
    auto ps = params(infos, inputs);
    ASSERT_EQ(ps.size(), 10u);
    EXPECT_EQ(ps[9].label, "v0, entry 1");
    // Cells only when nothing else is there.
    EXPECT_EQ(params({info("A", "matrix"), info("x", "number")},
                     {input("A", "1 2; 3 4"), input("x", "3")})
                  .size(),
              1u);
    // A number naming a node of the edges leaves; the same in an integer stays.
    auto nodes = params({info("roads", "edges"), info("x", "number"), info("n", "integer")},
                        {input("roads", "A-B, B-3"), input("x", "3"), input("n", "3")});
    EXPECT_EQ(labels(nodes), "n");
    // A tenth of the solves left (at least one).
    EXPECT_EQ(params(infos, inputs, 35).size(), 3u);
    // The tenth is rounded down: 35 solves allow 3 parameters, and 5 solves would allow 0, which
    // is raised to 1.
    EXPECT_EQ(params(infos, inputs, 5).size(), 1u);
}

// The parameter is tied to the input x, which the tests of changed inputs rely on to find the
// input to replace. Tests set further rules on the result.
SweepParam plain(double v) {
    SweepParam p;
    p.value = v;
    p.input = "x";
    return p;
}
SweepParam whole(double v) {
    SweepParam p = plain(v);
    p.whole = true;
    return p;
}

TEST(Range, Rules) {
    struct Case {
        const char* name;
        SweepParam p;
        double lo, hi;
    };
    SweepParam wide0 = plain(0), wide_neg = plain(-2), factors = plain(2), factors_neg = plain(-2),
               limited = plain(1), stepped = plain(1);
    wide0.wide = wide_neg.wide = true;
    factors.by_factors = factors_neg.by_factors = true;
    limited.min_given = true;
    limited.min = 10;
    stepped.step = 0.5;
    // A time starts at 0 and runs past the input; at 0 it keeps -1 .. 1.
    SweepParam time = plain(1.5), time0 = plain(0);
    time.from_zero = time0.from_zero = true;
    // Most ranges are the value minus and plus a half width. It is twice the size for a wide one
    // (-2 gives -6 to 2), and eight steps for a stepped one (8 times 0.5 is 4). Whole values use 4
    // for 5 and -3, 20 for 12, and 38 for -50, three quarters of 50 rounded up. Factors run from a
    // tenth to ten times the value, but a negative value falls back to the plain rule, -2 minus
    // and plus 1.5. A minimum above the whole range moves it to start there, one wide.
    const Case cases[] = {
        {"time 1.5", time, 0, 3},
        {"time 0", time0, -1, 1},
        {"plain 0", plain(0), -1, 1},
        {"wide 0", wide0, -3, 3},
        {"wide -2", wide_neg, -6, 2},
        {"factors 2", factors, 0.2, 20},
        {"factors -2", factors_neg, -3.5, -0.5},
        {"whole 5", whole(5), 1, 9},
        {"whole -3", whole(-3), -7, 1},
        {"whole 12", whole(12), -8, 32},
        {"whole -50", whole(-50), -88, -12},
        {"min above", limited, 10, 11},
        {"step", stepped, -3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [lo, hi] = figures::sweep_range(c.p);
        EXPECT_DOUBLE_EQ(lo, c.lo);
        EXPECT_DOUBLE_EQ(hi, c.hi);
    }
}

TEST(Samples, TrialValues) {
    struct Case {
        const char* name;
        SweepParam p;
        std::size_t count;
        std::vector<double> want;
    };
    SweepParam stepped = plain(1), explicit_in = plain(2), explicit_out = plain(4),
               geometric = plain(2);
    stepped.step = 0.5;
    // The NaN must be dropped. Values that already hold the user's 2 keep their given order; when
    // the user's 4 is absent it is added and the list comes back sorted.
    explicit_in.explicit_values = std::vector<double>{3, std::nan(""), 1, 2};
    explicit_out.explicit_values = std::vector<double>{3, std::nan(""), 1, 2};
    geometric.by_factors = true;
    // The user's value is in every result. Steps are centred on it, 1 minus and plus two steps of
    // 0.5. For whole 5 by 3 the range 1 to 9 is walked in steps of 3, giving 1, 4 and 7, and 5 is
    // put in between, so the result can be one longer than the count asked for.
    const Case cases[] = {
        {"step", stepped, 5, {0, 0.5, 1, 1.5, 2}},
        {"whole 5 by 3", whole(5), 3, {1, 4, 5, 7}},
        {"whole 5 by 9", whole(5), 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"explicit holding v", explicit_in, 5, {3, 1, 2}},
        {"explicit without v", explicit_out, 5, {1, 2, 3, 4}},
        {"plain 4 by 9", plain(4), 9, {1, 1.75, 2.5, 3.25, 4, 4.75, 5.5, 6.25, 7}},
        {"geometric", geometric, 3, {0.2, 2, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> got = figures::sweep_samples(c.p, c.count);
        // The sizes must agree before the loop indexes both lists, so this check ends the test on
        // failure. The tolerance below is relative for values above 1 and absolute for smaller
        // ones.
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.want[i], 1e-12 * std::max(1.0, std::fabs(c.want[i])));
    }
}

TEST(Samples, SaturatedWidthDoesNotWrapToZero) {
    // A whole range wider than 2^64: its count of whole values saturates
    // instead of wrapping to 0, so the range is still sampled.
    SweepParam p = whole(1e19);
    p.wide = true;
    std::vector<double> got = figures::sweep_samples(p, 5);
    ASSERT_EQ(got.size(), 6u);  // five samples and the user's value
    // From -1e19 to 1e19 is already 2e19, more than 2^64, which is about 1.84e19. Both ends are
    // exact as doubles, so they can be compared without a tolerance.
    EXPECT_EQ(got.front(), -1e19);
    EXPECT_EQ(got.back(), 1e19);
}

TEST(Order, Bisection) {
    EXPECT_EQ(figures::bisection_order(0), (std::vector<std::size_t>{}));
    EXPECT_EQ(figures::bisection_order(1), (std::vector<std::size_t>{0}));
    EXPECT_EQ(figures::bisection_order(2), (std::vector<std::size_t>{0, 1}));
    // The two ends come first, then the middle, then the middles of the halves left and so on, so
    // that a sweep stopped early still has points spread over the range.
    EXPECT_EQ(figures::bisection_order(5), (std::vector<std::size_t>{0, 4, 2, 1, 3}));
    EXPECT_EQ(figures::bisection_order(9), (std::vector<std::size_t>{0, 8, 4, 2, 6, 1, 3, 5, 7}));
    std::vector<std::size_t> many = figures::bisection_order(100);
    // Sorting and comparing with 0 to 99 shows that each index is visited exactly once, whatever
    // the order.
    std::sort(many.begin(), many.end());
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(many[i], i);
}

TEST(ChangedInputs, WrittenAsTyped) {
    std::vector<engine::NamedInput> inputs = {input("x", "120 ohm"), input("y", "1")};
    SweepParam number = plain(120);
    number.written_unit = "ohm";
    SweepParam bare = plain(120);
    SweepParam vec = plain(2);
    vec.element = true;
    // The index counts from 0, so the second entry is replaced. All entries are written anew from
    // values, not from the text of the request.
    vec.index = 1;
    vec.values = {1, 2, 3};
    SweepParam mat = plain(4);
    mat.element = true;
    // Cells are numbered row by row from 0: with two columns index 3 is row 3 / 2 = 1 and column 3
    // % 2 = 1, the last cell.
    mat.index = 3;
    mat.columns = 2;
    mat.values = {1, 2, 3, 4};
    SweepParam text = whole(12);
    text.text = "solve 12 items";
    // The span covers the 12 after the six characters of "solve "; the text around it must come
    // through unchanged.
    text.span = {6, 8};
    struct Case {
        const char* name;
        SweepParam p;
        double x;
        const char* want;
    };
    // Plain numbers are written with a decimal point, whole ones without. Halves are rounded away
    // from zero, 2.5 to 3 and -2.5 to -3, and 13.4 in the text becomes 13.
    const Case cases[] = {
        {"number with unit", number, 80, "80.0 ohm"},
        {"bare number", bare, 80, "80.0"},
        {"vector", vec, 2.5, "1.0, 2.5, 3.0"},
        {"matrix", mat, 5, "1.0 2.0; 3.0 5.0"},
        {"whole", whole(2), 2.5, "3"},
        {"whole negative", whole(2), -2.5, "-3"},
        {"text", text, 13.4, "solve 13 items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto out = figures::inputs_with_value(inputs, c.p, c.x);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(figkit::value_text(out[0].value), c.want);
        EXPECT_EQ(figkit::value_text(out[1].value), "1");
    }
    // A parameter whose input is not in the request changes nothing.
    SweepParam absent = plain(1);
    absent.input = "z";
    auto same = figures::inputs_with_value(inputs, absent, 5);
    EXPECT_EQ(figkit::value_text(same[0].value), "120 ohm");
}

TEST(Names, SymbolAndAxisLabel) {
    SweepParam cell = plain(1);
    cell.input = "A";
    cell.element = true;
    // The column count is what separates a matrix cell from a vector entry. Index 4 with three
    // columns is row 1, column 1 from 0, hence A[2,2]; the entry below leaves the count unset and
    // gets a single place, v[3].
    cell.columns = 3;
    cell.index = 4;
    SweepParam entry = plain(1);
    entry.input = "v";
    entry.element = true;
    entry.index = 2;
    SweepParam text = whole(1);
    text.input = "s";
    text.text = "a 1";
    EXPECT_EQ(figures::param_symbol(cell), "A[2,2]");
    EXPECT_EQ(figures::param_symbol(entry), "v[3]");
    EXPECT_EQ(figures::param_symbol(text), "the number in s");
    EXPECT_EQ(figures::param_symbol(plain(1)), "x");

    SweepParam p = plain(1);
    p.label = "mass of the cart";
    p.unit = "kg";
    EXPECT_EQ(figures::axis_label(p), "Mass of the cart (kg)");
    // The unit 1 marks a number without dimension and is left off the axis.
    p.unit = "1";
    EXPECT_EQ(figures::axis_label(p), "Mass of the cart");
}

}  // namespace VN_FILE_ID
}  // namespace
