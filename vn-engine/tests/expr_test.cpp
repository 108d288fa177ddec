// Expression trees: reader messages, evaluation, Lambert W and the analyses of
// error, magnitude and sign.
#include "capability/expr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
namespace VN_FILE_ID {

using expr::ExprNode;
using expr::NamedValues;
using expr::NodeKind;

// Follows expression trees from JSON text through the reader to values, error bounds, magnitudes
// and signs. The helper parse builds a tree and eval computes its value; both record a failure
// with the offending text and then return a default result so the test can continue. Tests that
// expect a refusal call the reader or the evaluator directly and compare the message, because the
// helpers would count that refusal as a failure. The later tests cover analyses that must still
// answer where the plain value would overflow or cancel.
constexpr double kInf = std::numeric_limits<double>::infinity();
// This is 2^-52, the gap between 1 and the next double. Error bounds below are compared exactly
// with multiples of it, so its digits must stay as they are.
constexpr double kEps = 2.220446049250313e-16;

// Two steps can fail here, the JSON text and the reading of the tree, and each is reported with
// the text. The finished tree is moved out of the result.
ExprNode parse(const std::string& text) {
    auto j = json::parse(text);
    EXPECT_TRUE(j.ok()) << text;
    auto r = expr::read_expression(j.value());
    EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error());
    return r.ok() ? std::move(r).value() : ExprNode{};
}

// The table of named values is empty by default, which suits expressions without symbols; a symbol
// missing from it makes the evaluation fail.
expr::Complex eval(const std::string& text, const NamedValues& v = {}) {
    auto r = expr::evaluate(parse(text), v);
    EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error());
    return r.ok() ? r.value() : expr::Complex{};
}

TEST(ExprReader, RefusesWithMessage) {
    struct Case {
        const char* json;
        const char* want;
    };
    // Constant and function names are matched with their case, so PI and Sin are refused. A bad
    // child passes its own message up, as in the power with an unknown exponent. LambertW checks
    // its arguments with its own messages, where sin reports "bad list", and a refused branch is
    // printed in plain decimals: 1e-7 appears as 0.0000001.
    const Case cases[] = {
        {R"([1])", "an expression node must be an object"},
        {R"({"n": "2"})", "bad number"},
        {R"({"n": 1e400})", "bad number"},
        {R"({"k": "PI"})", "unknown constant PI"},
        {R"({"k": 3})", "unknown expression node"},
        {R"({"q": 3})", "unknown expression node"},
        {R"({"c": 3})", "bad complex"},
        {R"({"s": 3})", "bad symbol"},
        {R"({"+": 3})", "bad list"},
        {R"({"*": {}})", "bad list"},
        {R"({"^": [{"n": 1}]})", "bad power"},
        {R"({"^": [{"n": 1}, {"x": 1}]})", "unknown expression node"},
        {R"({"f": "sin"})", "unknown expression node"},
        {R"({"a": []})", "unknown expression node"},
        {R"({"f": "sqrt", "a": []})", "unsupported function sqrt"},
        {R"({"f": 5, "a": []})", "unsupported function "},
        {R"({"f": "Sin", "a": []})", "unsupported function Sin"},
        {R"({"f": "sin", "a": 1})", "bad list"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1}]})", "unsupported LambertW branch 1"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0.5}]})", "unsupported LambertW branch 0.5"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1e-7}]})",
         "unsupported LambertW branch 0.0000001"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"s": "k"}]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, 3]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}, {"n": 0}]})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": {"s": "x"}})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": []})", "bad LambertW arguments"},
        {R"({"+": [{"n": 1}, {"n": "x"}]})", "bad number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto j = json::parse(c.json);
        ASSERT_TRUE(j.ok());
        auto r = expr::read_expression(j.value());
        // The next line reads the error, which exists only after a refusal, so this check leaves
        // the test instead of going on.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
}

TEST(ExprReader, BuildsNodes) {
    // When a node has several known keys, "n" is taken before "s". A "k" that is not a string is
    // passed over if there is an "s" to use.
    ExprNode n = parse(R"({"n": 2, "s": "x"})");
    EXPECT_EQ(n.kind, NodeKind::Num);
    EXPECT_EQ(n.a, 2.0);
    n = parse(R"({"k": 3, "s": "x"})");
    EXPECT_EQ(n.kind, NodeKind::Sym);
    EXPECT_EQ(n.name, "x");
    n = parse(R"({"k": "pi"})");
    EXPECT_EQ(n.a, 3.141592653589793);
    // A second entry that is not a number is read as the denominator 1.
    n = parse(R"({"q": [1, "a"]})");
    EXPECT_EQ(n.kind, NodeKind::Ratio);
    EXPECT_EQ(n.a, 1.0);
    EXPECT_EQ(n.b, 1.0);
    n = parse(R"({"c": [0, 1]})");
    EXPECT_EQ(n.kind, NodeKind::Complex);
    EXPECT_EQ(n.b, 1.0);
    n = parse(R"({"s": ""})");
    EXPECT_EQ(n.kind, NodeKind::Sym);
    EXPECT_EQ(n.name, "");
    n = parse(R"({"+": []})");
    EXPECT_EQ(n.kind, NodeKind::Sum);
    EXPECT_TRUE(n.kids.empty());
    // Of three entries the second and third become the first two kids, y and z; x is not the base.
    n = parse(R"({"^": [{"s": "x"}, {"s": "y"}, {"s": "z"}]})");
    EXPECT_EQ(n.kind, NodeKind::Pow);
    EXPECT_EQ(n.kids[0].name, "y");
    EXPECT_EQ(n.kids[1].name, "z");
    // The branch is settled while reading: -1 selects a function kind of its own, yet the branch
    // number stays in the tree as the second kid.
    n = parse(R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})");
    EXPECT_EQ(n.func, expr::ExprFunc::LambertWm1);
    ASSERT_EQ(n.kids.size(), 2u);
    EXPECT_EQ(n.kids[1].kind, NodeKind::Num);
    // The reader does not check how many arguments sin has. Too many are kept, and an empty list
    // is refused only on evaluation.
    n = parse(R"({"f": "sin", "a": [{"n": 1}, {"n": 2}]})");
    EXPECT_EQ(n.kids.size(), 2u);
    // A short ratio list is refused rather than read past its end.
    auto j = json::parse(R"({"q": [1]})");
    EXPECT_FALSE(expr::read_expression(j.value()).ok());
}

TEST(ExprEval, Values) {
    struct Case {
        const char* json;
        double re, im;
    };
    // Empty sums and products give their neutral values 0 and 1. Roots of negative numbers are
    // principal ones, so (-8)^(1/3) is 1 + 1.732i and not -2. LambertW at -1/e is -1, the point
    // where its two real branches meet, and at -0.1 the lower branch gives -3.577.
    const Case cases[] = {
        {R"({"+": []})", 0, 0},
        {R"({"*": []})", 1, 0},
        {R"({"^": [{"n": 8}, {"q": [1, 3]}]})", 2, 0},
        {R"({"^": [{"n": 8}, {"q": [-1, 3]}]})", 0.5, 0},
        {R"({"^": [{"n": -8}, {"q": [1, 3]}]})", 1.0000000000000002, 1.7320508075688772},
        {R"({"^": [{"n": 0}, {"n": 0.5}]})", 0, 0},
        {R"({"^": [{"n": 0}, {"n": -0.5}]})", kInf, 0},
        {R"({"^": [{"n": -2}, {"n": 3}]})", -8, 0},
        {R"({"q": [1, 0]})", kInf, 0},
        {R"({"f": "log", "a": [{"n": 0}]})", -kInf, 0},
        {R"({"f": "log", "a": [{"n": -1}]})", 0, 3.141592653589793},
        {R"({"f": "asin", "a": [{"n": 2}]})", 1.5707963267948966, -1.3169578969248166},
        {R"({"f": "acos", "a": [{"n": 0.5}]})", 1.0471975511965979, 0},
        {R"({"f": "sinh", "a": [{"c": [1, 5]}]})", 1.1752011936438014, 0},
        {R"({"f": "Abs", "a": [{"c": [3, -4]}]})", 5, 0},
        {R"({"f": "LambertW", "a": [{"n": 0}]})", 0, 0},
        {R"({"f": "LambertW", "a": [{"k": "e"}]})", 1, 0},
        {R"({"f": "LambertW", "a": [{"n": 1}]})", 0.5671432904097838, 0},
        {R"({"f": "LambertW", "a": [{"n": -0.36787944117144233}]})", -1, 0},
        {R"({"f": "LambertW", "a": [{"n": -0.1}, {"n": -1}]})", -3.577152063957297, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        expr::Complex v = eval(c.json);
        // The difference of two equal infinities is NaN, so infinite results are compared exactly.
        // Finite ones may differ by 4e-15 times their size, but at least by 4e-15: for -8 that is
        // 3.2e-14.
        if (std::isinf(c.re)) {
            EXPECT_EQ(v.re, c.re);
        } else {
            EXPECT_NEAR(v.re, c.re, 4e-15 * std::max(1.0, std::fabs(c.re)));
        }
        EXPECT_NEAR(v.im, c.im, 4e-15 * std::max(1.0, std::fabs(c.im)));
    }
    // (-2)^0.5 goes through the complex power.
    expr::Complex r = eval(R"({"^": [{"n": -2}, {"n": 0.5}]})");
    EXPECT_NEAR(r.re, 0.0, 1e-15);
    EXPECT_NEAR(r.im, 1.4142135623730951, 1e-15);
    // log(x^2) at x = 3 is 2 ln 3 without forming 9; at x = -3 it is ln 9.
    const char* logpow = R"({"f": "log", "a": [{"^": [{"s": "x"}, {"n": 2}]}]})";
    // The match is exact because the result must be this very product. At x = -3 the exponent
    // cannot be taken out front, since log(-3) is complex.
    EXPECT_EQ(eval(logpow, {{"x", 3.0}}).re, 2.0 * std::log(3.0));
    EXPECT_NEAR(eval(logpow, {{"x", -3.0}}).re, std::log(9.0), 1e-15);
    // W0 of +infinity, reached through a symbol.
    EXPECT_EQ(eval(R"({"f": "LambertW", "a": [{"s": "x"}]})", {{"x", kInf}}).re, kInf);
}

TEST(ExprEval, Failures) {
    struct Case {
        const char* json;
        const char* want;
    };
    // The domain limits show in the numbers: 0 lies just outside the lower branch, and -0.5 is
    // below -1/e, about -0.368. When several terms of a sum fail, the first one is reported, here
    // y and not z.
    const Case cases[] = {
        {R"({"s": "x"})", "no value for x"},
        {R"({"f": "atan", "a": [{"c": [1, 1]}]})", "complex atan"},
        {R"({"f": "LambertW", "a": [{"c": [1, 1]}]})", "LambertW of a complex number"},
        {R"({"f": "LambertW", "a": [{"n": 0}, {"n": -1}]})",
         "the lower branch of LambertW is real only for -1/e <= x < 0"},
        {R"({"f": "LambertW", "a": [{"n": -0.5}]})", "LambertW below -1/e has no real value"},
        {R"({"f": "sin", "a": []})", "sin needs an argument"},
        {R"({"+": [{"n": 1}, {"s": "y"}, {"s": "z"}]})", "no value for y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto r = expr::evaluate(parse(c.json), {});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
    // JSON has no way to write NaN, so the function is called directly.
    EXPECT_EQ(expr::lambert_w(std::nan(""), false).error(), "LambertW of NaN");
}

TEST(ExprError, Bounds) {
    // The literal 1 carries an error of one kEps. In 1 + 1 the two terms bring 2 kEps, and the
    // rounding of the sum adds 2 more.
    auto b = expr::evaluate_with_error(parse(R"({"n": 1})"), {});
    EXPECT_EQ(b.value().err, kEps);
    b = expr::evaluate_with_error(parse(R"({"+": [{"n": 1}, {"n": 1}]})"), {});
    EXPECT_EQ(b.value().err, 4 * kEps);
    b = expr::evaluate_with_error(parse(R"({"*": []})"), {});
    EXPECT_EQ(b.value().re, 1.0);
    EXPECT_EQ(b.value().err, kEps);
    // A zero factor contributes its own error times the other magnitudes.
    b = expr::evaluate_with_error(parse(R"({"*": [{"+": [{"n": 1}, {"n": -1}]}, {"n": 3}]})"), {});
    EXPECT_EQ(b.value().re, 0.0);
    EXPECT_DOUBLE_EQ(b.value().err, (2 * kEps + 2 * kEps) * 3);
    // A base lost in its own error raised to a negative power: no bound.
    b = expr::evaluate_with_error(parse(R"({"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": -1}]})"), {});
    EXPECT_EQ(b.value().err, kInf);
}

TEST(ExprError, MagnitudesAndSigns) {
    NamedValues none;
    // e^1000 overflows a double, but its decimal logarithm is just 1000 / ln 10 = 434.294. Adding
    // 1 does not change that noticeably, while subtracting the same term cancels everything and
    // leaves no magnitude to report.
    const char* exp1000 = R"({"f": "exp", "a": [{"n": 1000}]})";
    EXPECT_NEAR(*expr::log10_magnitude(parse(exp1000), none), 434.2944819032518, 1e-9);
    std::string plus1 = std::string(R"({"+": [)") + exp1000 + R"(, {"n": 1}]})";
    EXPECT_NEAR(*expr::log10_magnitude(parse(plus1), none), 434.2944819032518, 1e-9);
    std::string minus =
        std::string(R"({"+": [)") + exp1000 + R"(, {"*": [{"n": -1}, )" + exp1000 + "]}]}";
    EXPECT_FALSE(expr::log10_magnitude(parse(minus), none).has_value());

    // The sign is found without the value: -1 times a positive exponential is negative although
    // the product overflows. A complex power and zero have no sign to give.
    std::string neg = std::string(R"({"*": [{"n": -1}, )") + exp1000 + "]}";
    EXPECT_EQ(*expr::sign_of(parse(neg), none), -1.0);
    EXPECT_EQ(*expr::sign_of(parse(R"({"^": [{"n": -2}, {"n": 3}]})"), none), -1.0);
    EXPECT_FALSE(expr::sign_of(parse(R"({"^": [{"n": -2}, {"n": 0.5}]})"), none).has_value());
    EXPECT_FALSE(expr::sign_of(parse(R"({"n": 0})"), none).has_value());

    EXPECT_TRUE(
        expr::magnitude_is_reliable(parse(R"({"f": "exp", "a": [{"s": "x"}]})"), {{"x", 1000.0}}));
    // The exponent is 1 on paper, but doubles near 1e20 lie 16384 apart, so the 1 is lost in the
    // sum. The error of the exponent then covers thousands of decades of the power.
    const char* shaky =
        R"({"^": [{"n": 10}, {"+": [{"n": 1e20}, {"n": 1}, {"*": [{"n": -1}, {"n": 1e20}]}]}]})";
    EXPECT_FALSE(expr::magnitude_is_reliable(parse(shaky), none));
    EXPECT_FALSE(expr::magnitude_is_reliable(parse(R"({"f": "exp", "a": []})"), none));
    EXPECT_FALSE(expr::log10_magnitude(parse(R"({"f": "exp", "a": []})"), none).has_value());

    // The search goes down into children, here the exponent of a power, and a plain log does not
    // count.
    EXPECT_TRUE(
        expr::contains_log1p(parse(R"({"^": [{"n": 2}, {"f": "log1p", "a": [{"n": 1}]}]})")));
    EXPECT_FALSE(expr::contains_log1p(parse(R"({"f": "log", "a": [{"n": 1}]})")));

    std::vector<ExprNode> none_nodes;
    auto s = expr::sum_with_binding(none_nodes, none, "x", 1.0);
    EXPECT_EQ(s->first, 0.0);
    EXPECT_EQ(s->second, 0.0);
    std::vector<ExprNode> nodes;
    nodes.push_back(parse(R"({"s": "x"})"));
    nodes.push_back(parse(R"({"n": 2})"));
    // The bound value 5 takes precedence over the table's 100, so the sum is 5 + 2 = 7.
    NamedValues given{{"x", 100.0}};
    s = expr::sum_with_binding(nodes, given, "x", 5.0);
    EXPECT_EQ(s->first, 7.0);
    EXPECT_EQ(given.at("x"), 100.0);  // the caller's table is untouched
}

}  // namespace VN_FILE_ID
}  // namespace
