// Tests of the exponential-term decomposition of a function of t.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "exact/sym_arith.h"
#include "exact/sym_pow.h"
#include "handwritten/differential_equations.h"
#include "handwritten/handwritten.h"
#include "py_test_util.h"

namespace {
namespace VN_FILE_ID {

namespace de = handwritten::differential_equations;
using py::PyError;
using sym::ExprRef;
using sym::FuncKind;

ExprRef num(std::int64_t n) { return sym::make_int(n); }
ExprRef t() { return sym::make_symbol("t"); }
ExprRef add(sym::ExprList terms) { return sym::expr_add_many(std::move(terms)); }
ExprRef mul(sym::ExprList factors) { return sym::expr_mul_many(std::move(factors)); }
ExprRef pw(ExprRef b, ExprRef e) { return sym::expr_pow(std::move(b), std::move(e)); }
ExprRef fn(FuncKind k, ExprRef a) { return sym::apply_function(k, std::move(a)); }

// One term c * t^power * exp(a * t), with c = cre + i*cim and a = are + i*aim. For example, t
// e^(t+1) is {e, 0, 1, 1, 0}: the constant e from the exponent goes into c, and the rate is 1.
struct Triple {
    double cre, cim;
    std::int64_t power;
    double are, aim;
};

// Unpacks a list of (c, power, a) tuples into plain numbers and keeps the list order, which the
// tests rely on when they compare by index. The accessors take the shape for granted, so call it
// only on a result already checked with ok().
std::vector<Triple> triples(const py::Value& list) {
    std::vector<Triple> out;
    for (const py::Value& v : list.as_list().items) {
        const auto& items = v.as_tuple().items;
        const auto c = items[0].as_complex_pair();
        const auto a = items[2].as_complex_pair();
        out.push_back({c.re, c.im, items[1].as_int(), a.re, a.im});
    }
    return out;
}

TEST(ExpoTerms, Decompositions) {
    const double pi = 3.141592653589793;
    struct Case {
        const char* label;
        ExprRef f;
        std::vector<Triple> want;
    };
    // Sines and cosines are expected as exponentials: sin(3t) = (e^(3it) - e^(-3it)) / 2i, and
    // 1/2i is -0.5i, so the +3i term has cim -0.5. Squaring sin(t) gives (-0.5i)^2 = -0.25 at
    // rates 2i and -2i, and the cross terms 2 * (-0.5i) * (0.5i) = 0.5 at rate 0. The order of the
    // terms within a case is part of what is tested.
    const Case cases[] = {
        {"3", num(3), {{3, 0, 0, 0, 0}}},
        {"t^3 exp(-2t)",
         mul({pw(t(), num(3)), fn(FuncKind::exp, mul({num(-2), t()}))}),
         {{1, 0, 3, -2, 0}}},
        {"sin(3t)",
         fn(FuncKind::sin, mul({num(3), t()})),
         {{0, -0.5, 0, 0, 3}, {0, 0.5, 0, 0, -3}}},
        {"cos(t)", fn(FuncKind::cos, t()), {{0.5, 0, 0, 0, 1}, {0.5, 0, 0, 0, -1}}},
        {"cosh(2t)",
         fn(FuncKind::cosh, mul({num(2), t()})),
         {{0.5, 0, 0, 2, 0}, {0.5, 0, 0, -2, 0}}},
        {"sinh(t)", fn(FuncKind::sinh, t()), {{0.5, 0, 0, 1, 0}, {-0.5, 0, 0, -1, 0}}},
        {"sin(t)^2",
         pw(fn(FuncKind::sin, t()), num(2)),
         {{-0.25, 0, 0, 0, 2}, {0.5, 0, 0, 0, 0}, {-0.25, 0, 0, 0, -2}}},
        {"2^t", pw(num(2), t()), {{1, 0, 0, 0.6931471805599453, 0}}},
        {"1/exp(t)", pw(fn(FuncKind::exp, t()), num(-1)), {{1, 0, 0, -1, 0}}},
        {"pi t", mul({sym::pi(), t()}), {{pi, 0, 1, 0, 0}}},
        {"E^t", pw(sym::e_const(), t()), {{1, 0, 0, 1, 0}}},
        {"t e^(t+1)",
         mul({t(), fn(FuncKind::exp, add({t(), num(1)}))}),
         {{std::exp(1.0), 0, 1, 1, 0}}},
        // The sum is stored constant first, so the expansion runs upward in t.
        {"(t+1)^2",
         pw(add({t(), num(1)}), num(2)),
         {{1, 0, 0, 0, 0}, {2, 0, 1, 0, 0}, {1, 0, 2, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = de::expo_terms_of(c.f);
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        const auto got = triples(r.value());
        // Must be an ASSERT, because the loop below indexes both vectors by the same i.
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            // EXPECT_DOUBLE_EQ accepts a gap of up to 4 units in the last place and counts -0.0
            // equal to 0.0, which is why the sign of a zero coefficient is tested separately
            // below.
            EXPECT_DOUBLE_EQ(got[i].cre, c.want[i].cre);
            EXPECT_DOUBLE_EQ(got[i].cim, c.want[i].cim);
            EXPECT_EQ(got[i].power, c.want[i].power);
            EXPECT_DOUBLE_EQ(got[i].are, c.want[i].are);
            EXPECT_DOUBLE_EQ(got[i].aim, c.want[i].aim);
            // Negative zeros leave as +0.
            EXPECT_FALSE(got[i].cre == 0 && std::signbit(got[i].cre));
            EXPECT_FALSE(got[i].cim == 0 && std::signbit(got[i].cim));
        }
    }
}

TEST(ExpoTerms, PhaseOfPiBecomesAPowerOfI) {
    // sin(t + pi/2) is cos(t): the phase moves into the power of i.
    auto a = de::expo_terms_of(fn(FuncKind::sin, add({t(), mul({sym::half(), sym::pi()})})));
    auto b = de::expo_terms_of(fn(FuncKind::cos, t()));
    ASSERT_TRUE(a.ok() && b.ok());
    // Comparing the printed forms demands the same terms in the same order with the same digits. A
    // phase evaluated in floating point would show here, since cos(pi/2) in doubles is about 6e-17
    // and not 0.
    EXPECT_EQ(py::repr(a.value()), py::repr(b.value()));
}

TEST(ExpoTerms, Refusals) {
    // 1 + t (1 + t (1 + ...)) nested far below depth 64.
    ExprRef deep = num(1);
    // Each round wraps the old tree in a product and then in a sum, so 40 rounds give close to 80
    // levels, past the limit of 64.
    for (int i = 0; i < 40; ++i) deep = add({num(1), mul({t(), deep})});
    struct Case {
        const char* label;
        ExprRef f;
        PyError want;
    };
    const PyError general = PyError::value(de::kGeneralRefusal);
    const PyError exponent = PyError::value(de::kExponentRefusal);
    const PyError power = PyError::value(de::kPowerRefusal);
    // Each case fixes which refusal wins. The product t^7 (t^6 + 1) holds no factor of power 13,
    // yet multiplied out it contains t^13 and must get the same refusal as t^13 itself. An exp
    // whose argument is not linear in t gets the exponent message, while a foreign symbol such as
    // x fails as a type error when its coefficient is turned into a complex number.
    const Case cases[] = {
        {"0", num(0), PyError::value("the function is identically zero")},
        {"sin(t)-sin(t) built apart",
         add({fn(FuncKind::cos, t()), mul({num(-1), fn(FuncKind::cos, t())})}),
         PyError::value("the function is identically zero")},
        {"(-2)^t", pw(num(-2), t()), general},
        {"t^13", pw(t(), num(13)), power},
        {"t^7 (t^6 + 1)", mul({pw(t(), num(7)), add({pw(t(), num(6)), num(1)})}), power},
        {"exp(t^2)", fn(FuncKind::exp, pw(t(), num(2))), exponent},
        {"exp(exp(t))", fn(FuncKind::exp, fn(FuncKind::exp, t())), exponent},
        {"log(t)", fn(FuncKind::log, t()), general},
        {"tan(t)", fn(FuncKind::tan, t()), general},
        {"sqrt(t)", sym::expr_sqrt(t()), general},
        {"1/(t+1)", pw(add({t(), num(1)}), num(-1)), general},
        {"t^t", pw(t(), t()), general},
        {"zoo t", mul({sym::zoo(), t()}), general},
        {"t^500", pw(add({t(), num(1)}), num(500)), power},
        {"deep", deep, general},
        {"x t", mul({sym::make_symbol("x"), t()}),
         PyError::type("can't convert expression to complex")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = de::expo_terms_of(c.f);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
}

// Covers the path by registered name, where the expression arrives as text and is parsed first,
// for one success and one refusal.
TEST(ExpoTerms, FromText) {
    std::vector<py::Value> args{py::new_str("sin(t)^2")};
    auto r =
        handwritten::call("differential_equations:_expo_terms", py::Args(args.data(), args.size()));
    ASSERT_TRUE(r.ok()) << pytest::show(r);
    const auto got = triples(r.value());
    ASSERT_EQ(got.size(), 3u);
    // Exact comparison is fine here because 0.25, 0.5 and 2 have exact binary forms.
    EXPECT_EQ(got[0].cre, -0.25);
    EXPECT_EQ(got[0].aim, 2.0);
    EXPECT_EQ(got[1].cre, 0.5);
    EXPECT_EQ(got[1].aim, 0.0);
    EXPECT_EQ(got[2].cre, -0.25);
    EXPECT_EQ(got[2].aim, -2.0);
    // The numbers in got were copied out as plain doubles, so args and r can be reused.
    args = {py::new_str("t^7*(t^6 + 1)")};
    r = handwritten::call("differential_equations:_expo_terms", py::Args(args.data(), args.size()));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value(de::kPowerRefusal));
}

TEST(ExpoTerms, Arguments) {
    struct Case {
        std::vector<py::Value> args;
        PyError want;
    };
    // The entry point wants text, so even the integer 3 counts as a missing expression. The last
    // case shows the order of the checks: a second argument that is true, here the integer 1, is
    // refused before the first argument is looked at.
    const Case cases[] = {
        {{}, PyError::value("the expression is missing")},
        {{py::new_int(3)}, PyError::value("the expression is missing")},
        {{py::new_int(3), py::new_bool(false)}, PyError::value("the expression is missing")},
        {{py::new_str("t"), py::new_bool(true)}, PyError::unsupported("_expo_terms(exact=True)")},
        {{py::new_int(3), py::new_int(1)}, PyError::unsupported("_expo_terms(exact=True)")},
    };
    for (const Case& c : cases) {
        // The cases carry no label, so the wanted message serves as the trace; the first three
        // share one text.
        SCOPED_TRACE(c.want.message());
        auto r = handwritten::call("differential_equations:_expo_terms",
                                   py::Args(c.args.data(), c.args.size()));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
