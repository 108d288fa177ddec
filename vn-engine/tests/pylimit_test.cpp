// Asymptotic series, the expansion driver and limits; limits are cross-checked
// by evaluating the expression close to the point.
#include "symbolic/pylimit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sym_test_util.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_eval.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using pylimit::NotModelled;
using pylimit::Series;
using pylimit::TermMap;
using sym::FuncKind;
using sym::Rational;

// Tests limits from the bottom up: arithmetic on truncated series in a small positive t, series of
// single functions, the expansion of whole expressions, and finally pysym::limit. T builds a
// series from exponent and coefficient pairs, and show prints a series or a refusal so that
// results compare as text. A point at infinity is reached by putting 1/t in place of x. The last
// test evaluates expressions numerically near the point, as a check that does not depend on the
// series code.
Rational R(std::int64_t n, std::uint64_t d = 1) { return sym::small_rational(n, d); }

Series T(std::initializer_list<std::pair<Rational, sym::ExprRef>> terms,
         std::optional<Rational> order = {}) {
    // Without an order the series is exact; with one, terms from t^order on are unknown. Exponents
    // should be distinct, because emplace keeps the first coefficient given for an exponent.
    Series s;
    for (const auto& [e, c] : terms) s.terms.emplace(e, c);
    s.order = order;
    return s;
}

// "e:c, e:c | O(t^order)" or the state's name.
std::string show(const Series& s) {
    switch (s.state) {
    // Outside the Terms state a series is described by its state alone, plus a sign when it is
    // exponentially large, so terms and order are not printed.
    case Series::State::ExponentiallySmall:
        return "small";
    case Series::State::ExponentiallyLarge:
        return s.sign > 0 ? "large+" : "large-";
    case Series::State::Oscillating:
        return "oscillating";
    case Series::State::Terms:
        break;
    }
    // An exact zero prints as an empty string, and a series without terms but with an order starts
    // with the blank of the separator, as in " | O(2)".
    std::string out;
    for (const auto& [e, c] : s.terms) {
        if (!out.empty()) out += ", ";
        out += e.get_str() + ":" + str(c);
    }
    if (s.order) out += " | O(" + s.order->get_str() + ")";
    return out;
}

std::string show(const pylimit::SeriesResult& r) {
    if (!r.ok()) return r.error().print();
    return show(r.value());
}

const Series kT = T({{R(1), N(1)}});  // the exact series t

// A constant coefficient that is easy to make extremely small or large, for testing how zero is
// recognised.
sym::ExprRef ex(std::int64_t n) { return fn(FuncKind::exp, N(n)); }

// Builds the expected refusal with the same print method that show uses, so both sides get the
// same quoting.
std::string reason(const char* r) { return NotModelled{r}.print(); }

TEST(Series, SumsAndNormalisation) {
    // The t terms cancel, 2 - 2 = 0, and the sum is known only as far as the less precise operand:
    // O(t^2) wins over O(t^3).
    auto a = T({{R(0), N(1)}, {R(1), N(2)}}, R(3));
    auto b = T({{R(1), N(-2)}}, R(2));
    EXPECT_EQ(show(pylimit::add_series(a, b)), "0:1 | O(2)");
    // exp(-69) is about 1e-30. It is not zero, but too close to it to be decided numerically, so
    // the series is refused and the term is not dropped silently.
    EXPECT_EQ(show(pylimit::normalize_series(T({{R(0), ex(-69)}}))),
              reason("a coefficient is not decidably zero or nonzero"));
    // exp(1000) exceeds the range of a double, so the difference of two such values is infinity
    // minus infinity. The single exp(1000) in the next check is accepted, as it is plainly not
    // zero.
    EXPECT_EQ(show(pylimit::normalize_series(T({{R(0), add({ex(1000), neg(ex(1001))})}}))),
              reason("a coefficient is not a number"));
    EXPECT_EQ(show(pylimit::normalize_series(T({{R(0), ex(1000)}}))), "0:exp(1000)");
    EXPECT_EQ(show(pylimit::normalize_series(T({{R(0), S("y")}}))),
              reason("a coefficient is not decidably zero or nonzero"));
    EXPECT_EQ(NotModelled{"a \"q\" \\ b"}.print(), "NotModelled(\"a \\\"q\\\" \\\\ b\")");
}

TEST(Series, CoefficientRules) {
    // Joins the first n coefficients with blanks, starting at index 0.
    auto list = [](const pylimit::CoefficientRule& r, int n) {
        std::string out;
        for (int k = 0; k < n; ++k) out += (k ? " " : "") + str(r.coeff(k));
        return out;
    };
    // For the power 1/2 the second coefficient is (1/2)(-1/2)/2 = -1/8.
    EXPECT_EQ(list(pylimit::binomial_coefficient(R(1, 2)), 3), "1 1/2 -1/8");
    EXPECT_EQ(list(pylimit::log_coefficient(), 4), "0 1 -1/2 1/3");
    EXPECT_EQ(list(pylimit::exp_coefficient(), 4), "1 1 1/2 1/6");
    EXPECT_EQ(list(pylimit::alternating_coefficient(), 3), "1 -1 1");
    // The table covers indices 0 to 11; index 12 is past its end and reads as zero.
    std::vector<sym::ExprRef> twelve(12, N(5));
    EXPECT_EQ(str(pylimit::tabulated_coefficient(twelve, 12).coeff(12)), "0");
    EXPECT_EQ(str(pylimit::tabulated_coefficient(twelve, 12).coeff(11)), "5");
}

TEST(Series, ProductsAndPowers) {
    Series one = T({{R(0), N(1)}});
    Series upto20;
    for (int k = 0; k <= 20; ++k) upto20.terms.emplace(R(k), N(1));
    // Both factors are exact, yet the product is cut after eight powers of t and gets an order
    // that records the cut.
    EXPECT_EQ(show(pylimit::mul_series(one, upto20)),
              "0:1, 1:1, 2:1, 3:1, 4:1, 5:1, 6:1, 7:1 | O(8)");
    // Each error is shifted by the leading power of the other factor: -1 + 2 = 1 and 0 + 3 = 3,
    // and the smaller one, 1, becomes the order.
    EXPECT_EQ(show(pylimit::mul_series(T({{R(-1), N(1)}}, R(3)), T({{R(0), N(2)}}, R(2)))),
              "-1:2 | O(1)");
    // Minus infinity times -pi is positive, so the sign of the finite factor must be known. With
    // the symbol y it is not, and the next check expects a refusal.
    EXPECT_EQ(show(pylimit::mul_series(Series::exp_large(-1), T({{R(0), neg(pi())}}))), "large+");
    EXPECT_EQ(show(pylimit::mul_series(Series::exp_large(-1), T({{R(0), S("y")}}))),
              reason("the sign of a coefficient is not decidable"));
    EXPECT_EQ(show(pylimit::mul_series(Series{}, kT)), " | O(0)");
    EXPECT_EQ(show(pylimit::mul_series(Series::exp_small(), Series::exp_large(1))),
              reason("exponentially large times exponentially small"));
    // An oscillating factor is bounded but has no expansion, so all that remains of the product is
    // the bound O(t^2).
    EXPECT_EQ(show(pylimit::mul_series(Series::oscillating(), T({{R(2), N(1)}}))), " | O(2)");

    // An even power makes a large negative value positive and an odd one keeps its sign. The power
    // 1/2 is refused, but -1/2 is accepted because the result tends to zero.
    EXPECT_EQ(show(pylimit::pow_series(Series::exp_large(-1), R(2))), "large+");
    EXPECT_EQ(show(pylimit::pow_series(Series::exp_large(-1), R(3))), "large-");
    EXPECT_EQ(show(pylimit::pow_series(Series::exp_large(-1), R(1, 2))),
              reason("a fractional power of a large negative value"));
    EXPECT_EQ(show(pylimit::pow_series(Series::exp_large(-1), R(-1, 2))), "small");
    // The root of 4t^2 + 4t^3 is 2t * sqrt(1 + t), so the binomial coefficients 1, 1/2, -1/8
    // appear doubled and moved up by one power of t.
    EXPECT_EQ(show(pylimit::pow_series(T({{R(2), N(4)}, {R(3), N(4)}}), R(1, 2))),
              "1:2, 2:1, 3:-1/4, 4:1/8, 5:-5/64, 6:7/128, 7:-21/512, 8:33/1024 | O(9)");
    EXPECT_EQ(show(pylimit::pow_series(T({{R(1), N(-1)}}), R(1, 3))),
              reason("a fractional power of a negative leading coefficient"));
    EXPECT_EQ(show(pylimit::pow_series(T({{R(1), N(-1)}}), R(3))), "3:-1 | O(11)");
    EXPECT_EQ(show(pylimit::pow_series(T({}, R(2)), R(-1))),
              reason("a negative power of a vanishing series"));
    // A power series in u may be composed only with an argument that tends to zero; the constant
    // term 1 breaks that condition.
    EXPECT_EQ(show(pylimit::compose_series(pylimit::exp_coefficient(), T({{R(0), N(1)}}))),
              reason("a composition with a term that does not vanish"));
}

TEST(Series, LogAndExp) {
    EXPECT_EQ(show(pylimit::exp_series(kT)),
              "0:1, 1:1, 2:1/2, 3:1/6, 4:1/24, 5:1/120, 6:1/720, 7:1/5040 | O(8)");
    EXPECT_EQ(show(pylimit::log_series(T({{R(0), N(1)}, {R(1), N(1)}}))),
              "1:1, 2:-1/2, 3:1/3, 4:-1/4, 5:1/5, 6:-1/6, 7:1/7, 8:-1/8 | O(9)");
    EXPECT_EQ(show(pylimit::log_series(kT)), reason("a logarithm of a power of t"));
    EXPECT_EQ(show(pylimit::log_series(T({{R(0), N(-1)}, {R(1), N(1)}}))),
              reason("a logarithm of a non-positive value"));
    // 1 - pi/3 is about -0.047, so the sign has to come from the numeric value of a symbolic
    // coefficient.
    EXPECT_EQ(show(pylimit::log_series(T({{R(0), add({N(1), neg(div(pi(), N(3)))})}}))),
              reason("a logarithm of a non-positive value"));
    // The most negative power decides. -2/t goes to minus infinity whatever follows it, and in the
    // next check 1/t^2 outgrows -100/t despite the large factor.
    EXPECT_EQ(show(pylimit::exp_series(T({{R(-1), N(-2)}, {R(0), N(5)}, {R(1), N(1)}}))), "small");
    EXPECT_EQ(show(pylimit::exp_series(T({{R(-2), N(1)}, {R(-1), N(-100)}}))), "large+");
    EXPECT_EQ(show(pylimit::exp_series(Series::exp_small())), "0:1");
    EXPECT_EQ(show(pylimit::exp_series(Series{})), "0:1 | O(8)");
    EXPECT_EQ(show(pylimit::log_series(Series::exp_small())), reason("a logarithm of this value"));
    EXPECT_EQ(show(pylimit::log_series(Series{})),
              reason("a leading term that cancels beyond the kept order"));
    // An exponent known only to O(1) could be any bounded amount, so not even the leading term is
    // determined. With O(t^(1/2)) the exponent vanishes and the result is 1 with the same order.
    EXPECT_EQ(show(pylimit::exp_series(T({}, R(0)))),
              reason("an exponent known only to a non-positive order"));
    EXPECT_EQ(show(pylimit::exp_series(T({}, R(1, 2)))), "0:1 | O(1/2)");
}

TEST(Series, OtherFunctions) {
    using pylimit::function_series;
    EXPECT_EQ(show(function_series(FuncKind::sin, kT)), "1:1, 3:-1/6, 5:1/120, 7:-1/5040 | O(9)");
    EXPECT_EQ(show(function_series(FuncKind::cos, kT)),
              "0:1, 2:-1/2, 4:1/24, 6:-1/720, 8:1/40320 | O(10)");
    // cot and csc have a pole at zero, so no Taylor expansion exists around the value that t tends
    // to.
    EXPECT_EQ(show(function_series(FuncKind::cot, kT)),
              reason("a function evaluated where it is not analytic"));
    EXPECT_EQ(show(function_series(FuncKind::csc, kT)),
              reason("a function evaluated where it is not analytic"));
    Series inv = T({{R(-1), N(1)}});
    EXPECT_EQ(show(function_series(FuncKind::sin, inv)), "oscillating");
    // For a large positive argument atan(u) is pi/2 - atan(1/u). The reciprocal of 1/t + O(t^7) is
    // t + O(t^9), which explains the final order.
    EXPECT_EQ(show(function_series(FuncKind::atan, T({{R(-1), N(1)}}, R(7)))),
              "0:pi/2, 1:-1, 3:1/3, 5:-1/5, 7:1/7 | O(9)");
    EXPECT_EQ(show(function_series(FuncKind::atan, Series::exp_large(-1))), "0:-pi/2");
    Series minv = T({{R(-1), N(-1)}});
    // The argument goes to minus infinity: tanh settles at -1, the even cosh grows upwards and the
    // odd sinh downwards.
    EXPECT_EQ(show(function_series(FuncKind::tanh, minv)), "0:-1");
    EXPECT_EQ(show(function_series(FuncKind::cosh, minv)), "large+");
    EXPECT_EQ(show(function_series(FuncKind::sinh, minv)), "large-");
    EXPECT_EQ(show(function_series(FuncKind::asin, minv)),
              reason("this function of a growing argument"));
    // The leading coefficient -2 fixes the sign near t = 0, so the whole series is negated: -(-2 +
    // t) = 2 - t.
    EXPECT_EQ(show(function_series(FuncKind::Abs, T({{R(0), N(-2)}, {R(1), N(1)}}))), "0:2, 1:-1");
    EXPECT_EQ(show(function_series(FuncKind::Abs, T({{R(-1), N(-2)}}))), "-1:2");
    // Without a leading term there is no sign to choose by, and the refusal avoids a guess.
    EXPECT_EQ(show(function_series(FuncKind::Abs, T({}, R(2)))),
              reason("Abs of a vanishing value"));
    EXPECT_EQ(show(function_series(FuncKind::Abs, Series::oscillating())), "oscillating");
    // An exponentially small argument vanishes faster than any power of t, so sin yields no terms
    // and cos yields 1.
    EXPECT_EQ(show(function_series(FuncKind::sin, Series::exp_small())), "");
    EXPECT_EQ(show(function_series(FuncKind::cos, Series::exp_small())), "0:1");
    EXPECT_EQ(show(function_series(FuncKind::cot, Series::exp_small())),
              reason("a function evaluated where it is not analytic"));
    EXPECT_EQ(show(function_series(FuncKind::Abs, Series::exp_small())),
              reason("a function evaluated where it is not analytic"));
    EXPECT_EQ(show(function_series(FuncKind::sin, T({}, R(0)))),
              reason("an argument known only to a non-positive order"));
    EXPECT_EQ(show(function_series(FuncKind::sin, T({}, R(1, 2)))), " | O(1/2)");
    EXPECT_EQ(show(function_series(FuncKind::cos, T({}, R(1, 2)))), "0:1 | O(1/2)");
    EXPECT_EQ(show(function_series(FuncKind::sin, T({{R(-1), S("y")}}))),
              reason("the sign of a coefficient is not decidable"));
    // sin(1 + t): symbolic coefficients.
    auto s1 = function_series(FuncKind::sin, T({{R(0), N(1)}, {R(1), N(1)}}));
    ASSERT_TRUE(s1.ok());
    // The expansion point 1 has no simpler sine, so the coefficients stay symbolic: sin(1), and
    // its derivative cos(1) for the t term.
    EXPECT_EQ(str(s1.value().terms.at(R(0))), "sin(1)");
    EXPECT_EQ(str(s1.value().terms.at(R(1))), "cos(1)");
}

TEST(Series, DriverSumRule) {
    auto x = S("x");
    // An expression without x becomes the constant term unchanged, other symbols included.
    EXPECT_EQ(show(pylimit::expand_series(add({S("y"), N(1)}), "x", kT)), "0:y + 1");
    EXPECT_EQ(show(pylimit::expand_series(N(0), "x", kT)), "");
    EXPECT_EQ(show(pylimit::expand_series(x, "x", T({{R(0), N(2)}, {R(1), N(1)}}))), "0:2, 1:1");
    // x = 1/t, so x goes to plus infinity as t goes to zero from above.
    Series at_inf = T({{R(-1), N(1)}});
    // The series state holds a sign but no rate of growth, so exp(x) and exp(2x) cannot be ranked
    // and their difference is refused.
    EXPECT_EQ(
        show(pylimit::expand_series(
            add({fn(FuncKind::exp, x), neg(fn(FuncKind::exp, mul({N(2), x})))}), "x", at_inf)),
        reason("exponentially large terms of opposite sign"));
    EXPECT_EQ(show(pylimit::expand_series(add({fn(FuncKind::exp, x), fn(FuncKind::exp, neg(x))}),
                                          "x", T({{R(-1), N(1)}}))),
              "large+");
    // The true value is about exp(x)/2, but with only signs to compare, large plus and large minus
    // cannot be resolved.
    EXPECT_EQ(show(pylimit::expand_series(add({fn(FuncKind::exp, x), neg(fn(FuncKind::cosh, x))}),
                                          "x", T({{R(-1), N(1)}}))),
              reason("exponentially large terms of opposite sign"));
}

struct LimitCase {
    sym::ExprRef e;
    py::Value point;
    const char* dir;
    const char* want;  // printed value, or "error:" + message
};

std::string run(const LimitCase& c) {
    auto r = pysym::limit(c.e, "x", c.point, c.dir);
    // The prefix keeps an error apart from a printed value, so a row expecting a value cannot be
    // satisfied by an error message.
    if (!r.ok()) return "error:" + r.error().message();
    return str(r.value().as_expr());
}

TEST(Limit, Table) {
    auto x = S("x");
    auto inf = py::Value::from_float(INFINITY);
    auto minf = py::Value::from_float(-INFINITY);
    auto zero = py::Value::from_int(0);
    auto sinx = fn(FuncKind::sin, x);
    // zoo is the unsigned infinity, so 1/x gives it from both sides. A bounded term does not
    // disturb a growing one, so x + sin(x) is unbounded, while 1 + sin(x) has no limit. With "+-"
    // the two one-sided limits must agree: Abs(x)/x gives -1 and 1 and is refused. Rows where a
    // growing factor meets a vanishing one expect a refusal: exp(x)^2 * (tanh(x) - 1) really tends
    // to -2, so treating the small factor as zero would give a wrong answer.
    const LimitCase cases[] = {
        {div(N(1), x), zero, "+", "zoo"},
        {div(N(1), x), zero, "-", "zoo"},
        {div(N(1), x), zero, "+-", "zoo"},
        {div(sinx, x), zero, "+", "1"},
        {div(sinx, x), zero, "-", "1"},
        {div(sinx, x), zero, "", "1"},
        {div(fn(FuncKind::Abs, x), x), zero, "+-",
         "error:The limit does not exist since left hand limit = -1 and right hand limit = 1"},
        {div(fn(FuncKind::Abs, x), x), zero, "-", "-1"},
        {div(add({fn(FuncKind::exp, x), N(-1)}), x), zero, "x", "1"},
        {div(add({N(1), neg(fn(FuncKind::cos, x))}), pw(x, N(2))), zero, "+", "1/2"},
        {pw(add({N(1), div(N(1), x)}), x), inf, "+", "E"},
        {div(x, add({x, N(1)})), inf, "+", "1"},
        {mul({x, fn(FuncKind::sin, div(N(1), x))}), inf, "+", "1"},
        {add({x, sinx}), inf, "+", "zoo"},
        {add({N(1), sinx}), inf, "+", "error:the limit does not exist or could not be determined"},
        {fn(FuncKind::exp, x), minf, "+", "0"},
        {fn(FuncKind::atan, x), minf, "+", "-pi/2"},
        {mul({x, S("y")}), py::Value::from_int(2), "+",
         "error:limit at a point: NotModelled(\"a coefficient is not decidably zero or nonzero\")"},
        // The exponentially small argument must not be dropped: e^x sin(e^-x) tends to 1.
        {mul({fn(FuncKind::exp, x), fn(FuncKind::sin, fn(FuncKind::exp, neg(x)))}), inf, "+",
         "error:limit at infinity: NotModelled(\"an exponentially large factor times a vanishing "
         "series\")"},
        {sym::detail::make_mul_node(
             {fn(FuncKind::exp, x), fn(FuncKind::sin, fn(FuncKind::exp, neg(x)))}),
         inf, "+",
         "error:limit at infinity: NotModelled(\"exponentially large times exponentially small\")"},
        {sym::detail::make_mul_node(
             {pw(fn(FuncKind::exp, x), N(2)), add({fn(FuncKind::tanh, x), N(-1)})}),
         inf, "+",
         "error:limit at infinity: NotModelled(\"exponentially large times exponentially small\")"},
        // One side finite, the other unbounded: no limit.
        {fn(FuncKind::exp, div(N(1), x)), zero, "+-",
         "error:the limit does not exist or could not be determined"},
        {fn(FuncKind::exp, div(N(1), x)), zero, "-", "0"},
        {fn(FuncKind::exp, div(N(1), x)), zero, "+", "zoo"},
        {div(N(1), add({N(1), fn(FuncKind::exp, div(N(1), x))})), zero, "+-",
         "error:The limit does not exist since left hand limit = 1 and right hand limit = 0"},
        {div(N(1), add({N(1), fn(FuncKind::exp, div(N(1), x))})), zero, "-", "1"},
        {div(N(1), add({N(1), fn(FuncKind::exp, div(N(1), x))})), zero, "+", "0"},
        {div(mul({x, fn(FuncKind::exp, div(N(-1), x))}), x), py::Value::from_int(0), "+", "0"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(str(c.e) + " dir '" + c.dir + "'");
        EXPECT_EQ(run(c), c.want);
    }
}

TEST(Limit, SecondMethod) {
    // Orders of vanishing 1 over 2 give zoo, 2 over 1 give 0, equal give the quotient.
    auto x = S("x");
    auto t1 = pylimit::taylor_leading_term(fn(FuncKind::sin, x), "x", N(0));
    ASSERT_TRUE(t1.has_value());
    // The pair holds the order of the first derivative that does not vanish and the Taylor
    // coefficient there. For 1 - cos(x) this is order 2 with 1/2.
    EXPECT_EQ(t1->first, 1u);
    EXPECT_EQ(str(t1->second), "1");
    auto t2 = pylimit::taylor_leading_term(add({N(1), neg(fn(FuncKind::cos, x))}), "x", N(0));
    ASSERT_TRUE(t2.has_value());
    EXPECT_EQ(t2->first, 2u);
    EXPECT_EQ(str(t2->second), "1/2");
    // x^13 has its first nonzero term at order 13, beyond the search, so no leading term is
    // reported.
    EXPECT_FALSE(pylimit::taylor_leading_term(pw(x, N(13)), "x", N(0)).has_value());
    // The constant is 1e-13, nonzero but too small to be told from rounding noise, so the function
    // gives no answer.
    EXPECT_FALSE(
        pylimit::taylor_leading_term(mul({Q(1, 1000000000), Q(1, 10000)}), "x", N(0)).has_value());
}

TEST(Limit, ValuesDiffer) {
    // A gap of 1e-13 next to 1 counts as equal and 1e-11 as different, so the threshold lies
    // between them.
    EXPECT_FALSE(
        pylimit::values_differ(N(1), add({N(1), sym::make_number(R(1, 10000000000000ULL))})));
    EXPECT_TRUE(pylimit::values_differ(N(1), add({N(1), sym::make_number(R(1, 100000000000ULL))})));
    // The numbers differ by 1e7, but relative to 1e20 that is 1e-13, so the tolerance scales with
    // the size of the values.
    EXPECT_FALSE(
        pylimit::values_differ(sym::make_number(Rational(sym::BigInt("100000000000000000000"))),
                               sym::make_number(Rational(sym::BigInt("100000000000010000000")))));
    // A free symbol has no numeric value, so false means not shown to differ and does not prove
    // equality.
    EXPECT_FALSE(pylimit::values_differ(S("y"), N(1)));
}

TEST(Limit, NotModelledCases) {
    // The logarithm of t itself is outside the series model: a clear refusal.
    auto r =
        pysym::limit(mul({S("x"), fn(FuncKind::log, S("x"))}), "x", py::Value::from_int(0), "+");
    ASSERT_FALSE(r.ok());
    // Compares the whole error and not just its message, so the kind must match too.
    EXPECT_EQ(r.error(), pysym::unsupported_error(
                             "limit at a point: NotModelled(\"a logarithm of a power of t\")"));
}

TEST(Limit, NumericCrossCheck) {
    // Each limit against the expression evaluated close to the point.
    auto x = S("x");
    // The near values balance two errors: too far from the point the limit is not yet reached, too
    // close and differences such as log(1 + x) - x lose their digits to cancellation.
    struct Case {
        sym::ExprRef e;
        double point, near;  // point may be +inf; near is where to evaluate
    } cases[] = {
        {div(fn(FuncKind::tan, mul({N(3), x})), fn(FuncKind::sin, x)), 0.0, 1e-6},
        {div(add({fn(FuncKind::log, add({N(1), x})), neg(x)}), pw(x, N(2))), 0.0, 1e-5},
        {pw(fn(FuncKind::cos, x), div(N(1), pw(x, N(2)))), 0.0, 1e-3},
        {div(pw(fn(FuncKind::sin, x), N(2)), x), 0.0, 1e-8},
        {pw(add({N(1), div(N(2), x)}), x), INFINITY, 1e8},
        {add({sqrt_(add({pw(x, N(2)), x})), neg(x)}), INFINITY, 1e6},
        {div(add({fn(FuncKind::exp, x), N(-1), neg(x)}), pw(x, N(2))), 0.0, 1e-5},
        {mul({pw(x, N(2)), add({N(1), neg(fn(FuncKind::cos, div(N(1), x)))})}), INFINITY, 1e4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.e));
        // The direction fits the near values, which are positive and so lie to the right of 0.
        auto r = pysym::limit(c.e, "x", py::Value::from_float(c.point), "+");
        ASSERT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        // Evaluated with no symbol values at all, so a limit that still contained x would fail
        // here.
        auto lim = pysym::eval_f64(*r.value().as_expr(), sym::lookup_nothing());
        ASSERT_TRUE(lim.ok());
        // Answers with near for any symbol name, which is enough because x is the only symbol in
        // these expressions.
        sym::SymbolLookup at = [&](std::string_view) -> std::optional<double> { return c.near; };
        auto v = pysym::eval_f64(*c.e, at);
        ASSERT_TRUE(v.ok());
        // The tolerance is 1e-3 absolute for limits up to 1 in size and relative above that. For
        // the limit 3 of tan(3x)/sin(x) it is 3e-3.
        EXPECT_NEAR(v.value, lim.value, 1e-3 * std::max(1.0, std::fabs(lim.value)));
    }
}

}  // namespace VN_FILE_ID
}  // namespace
