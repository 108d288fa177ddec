// Tests of the inverse Laplace transform by residues and of the pole finder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exact/sym_arith.h"
#include "exact/sym_pow.h"
#include "handwritten/differential_equations.h"
#include "handwritten/handwritten.h"
#include "numeric/pympf.h"
#include "py_test_util.h"
#include "runtime/py_convert.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

namespace de = handwritten::differential_equations;
using py::PyError;
using sym::ExprRef;

// Builds rational functions of s from small symbolic helpers and checks their inverse transform at
// one time t. Some tests pass the expression straight to inverse_laplace_of; others go by name
// through handwritten::call, which adds the checks on arguments and the reading of text. Results
// are compared as the repr of the whole dict, so the rounding of f and the order of the poles are
// part of what is tested. The working precision is state shared by all calls, so tests read it
// before and compare it after. The last tests call the pole finder and the complex helpers
// directly.
ExprRef num(std::int64_t n) { return sym::make_int(n); }
// The transform works in the variable named s: a second symbol, as in 1/(s+x) below, makes the
// input a refusal.
ExprRef s() { return sym::make_symbol("s"); }
ExprRef add(sym::ExprList terms) { return sym::expr_add_many(std::move(terms)); }
ExprRef mul(sym::ExprList factors) { return sym::expr_mul_many(std::move(factors)); }
ExprRef pw(ExprRef b, std::int64_t e) { return sym::expr_pow(std::move(b), num(e)); }
ExprRef div(ExprRef a, ExprRef b) { return sym::expr_div(std::move(a), std::move(b)); }
// s + c
ExprRef sp(std::int64_t c) { return add({s(), num(c)}); }
// s^2 + b s + c
ExprRef quad(std::int64_t b, std::int64_t c) {
    // The leading coefficient is fixed at 1, so quad(3, 2) is s^2 + 3s + 2 = (s+1)(s+2).
    return add({pw(s(), 2), mul({num(b), s()}), num(c)});
}

TEST(InverseLaplace, Values) {
    struct Case {
        const char* label;
        ExprRef f;
        double t;
        std::string want;
    };
    // Wanted values can be checked by hand. 1/(s+1)^2 is t e^-t, which at 2 is 2e^-2 =
    // 0.270670566473. In (s+1)/(s^2+3s+2) the factor s+1 cancels and leaves 1/(s+2), so f is e^-2
    // and -1 must not be listed as a pole. The last denominator has degree 3 + 4 + 1 + 2 = 10, the
    // highest one accepted. A repeated root is listed once.
    const Case cases[] = {
        {"1/(s+1) at 0", div(num(1), sp(1)), 0.0, "{'f': 1.0, 'poles': [-1.0]}"},
        {"1/(s^2+1) at 1", div(num(1), quad(0, 1)), 1.0,
         "{'f': 0.841470984808, 'poles': [1j, -1j]}"},
        {"1/(s+1)^2 at 2", div(num(1), pw(sp(1), 2)), 2.0,
         "{'f': 0.270670566473, 'poles': [-1.0]}"},
        {"(s+1)/(s^2+3s+2) at 1", div(sp(1), quad(3, 2)), 1.0,
         "{'f': 0.135335283237, 'poles': [-2.0]}"},
        {"1/s at 3", div(num(1), s()), 3.0, "{'f': 1.0, 'poles': [0.0]}"},
        // A true zero at t = 0 is answered, not taken for cancellation.
        {"1/(s^2+1) at 0", div(num(1), quad(0, 1)), 0.0, "{'f': 0.0, 'poles': [1j, -1j]}"},
        {"1/s^3 at 0", div(num(1), pw(s(), 3)), 0.0, "{'f': 0.0, 'poles': [0.0]}"},
        {"(3s^2-2)/((s-1)^2 (s^2+9)) at 1/2",
         div(add({mul({num(3), pw(s(), 2)}), num(-2)}), mul({pw(sp(-1), 2), quad(0, 9)})), 0.5,
         "{'f': 1.76906294655, 'poles': [1.0, 3j, -3j]}"},
        {"degree 10 with repeated roots at 3/2",
         div(num(1), mul({pw(sp(1), 3), pw(quad(0, 4), 2), sp(2), quad(2, 5)})), 1.5,
         "{'f': 2.94354892025e-05, 'poles': [-2.0, -1.0, (-1+2j), (-1-2j), 2j, -2j]}"},
    };
    // Read once before the loop, so a case that leaves the precision changed shows up under its
    // own label.
    const std::uint64_t before = pympf::working_precision();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = de::inverse_laplace_of(*c.f, c.t);
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        EXPECT_EQ(py::repr(r.value()), c.want);
        EXPECT_EQ(pympf::working_precision(), before);
    }
}

// Each refusal has its own text, and these cases fix which one an input gets.
TEST(InverseLaplace, Refusals) {
    struct Case {
        const char* label;
        ExprRef f;
        std::string want;
    };
    // s/(s+1) has degree 1 over degree 1, so it is not strictly proper; the constant 3 fails the
    // same way with 0 over 0, while 0 has a message of its own. sqrt(2) and pi do not contain s,
    // so they are refused as coefficients, whereas sqrt(s) and sin(s) are refused as not rational
    // in s. The degree limit holds for a power such as (s+1)^41 as well as for a written-out s^11.
    const Case cases[] = {
        {"s/(s+1)", div(s(), sp(1)),
         "F(s) must be strictly proper (degree of numerator < degree of denominator)"},
        {"sqrt(2)/(s+1)", div(sym::expr_sqrt(num(2)), sp(1)), "F(s) needs rational coefficients"},
        {"pi/(s+1)", div(sym::pi(), sp(1)), "F(s) needs rational coefficients"},
        {"1/(s^11+1)", div(num(1), add({pw(s(), 11), num(1)})),
         "denominators up to degree 10 are supported"},
        {"1/(s+1)^41", div(num(1), pw(sp(1), 41)), "denominators up to degree 10 are supported"},
        {"sin(s)/(s+1)", div(sym::apply_function(sym::FuncKind::sin, s()), sp(1)),
         "F(s) must be a rational function of s"},
        {"1/(s+x)", div(num(1), add({s(), sym::make_symbol("x")})),
         "F(s) must be a rational function of s"},
        {"sqrt(s)/(s^2+1)", div(sym::expr_sqrt(s()), quad(0, 1)),
         "F(s) must be a rational function of s"},
        {"0", num(0), "F(s) is zero"},
        {"3", num(3), "F(s) must be strictly proper (degree of numerator < degree of denominator)"},
    };
    const std::uint64_t before = pympf::working_precision();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = de::inverse_laplace_of(*c.f, 1.0);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), PyError::value(c.want));
        // A refusal must leave the working precision as it was, just like a success.
        EXPECT_EQ(pympf::working_precision(), before);
    }
}

// When several things are wrong with a call, the order of the checks decides the message, and
// callers see only the first one.
TEST(InverseLaplace, ArgumentOrder) {
    struct Case {
        std::vector<py::Value> args;
        std::string want;
    };
    // The check of t comes first: (3, -1) has no usable expression either, yet the answer is about
    // t. Only with a good t, as in (3, 1.0), is the expression reported. A missing t and a bool
    // both count as not being a finite number, and t = 0 is accepted.
    const Case cases[] = {
        {{py::new_str("1/(s+1)")}, "every input must be a finite number"},
        {{py::new_str("1/(s+1)"), py::new_bool(true)}, "every input must be a finite number"},
        {{py::new_int(3), py::new_int(-1)}, "t must be >= 0"},
        {{py::new_int(3), py::new_float(1.0)}, "the expression is missing"},
        {{py::Value(), py::new_int(0)}, "the expression is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = handwritten::call("differential_equations:inverse_laplace",
                                   py::Args(c.args.data(), c.args.size()));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), PyError::value(c.want));
    }
}

// The same functions as in Values, now written as text, must give the same dicts, so reading the
// text may not change the expression.
TEST(InverseLaplace, FromText) {
    struct Case {
        const char* f;
        double t;
        std::string want;
    };
    const Case cases[] = {
        {"1/(s+1)^2", 2.0, "{'f': 0.270670566473, 'poles': [-1.0]}"},
        {"1/(s^2+1)", 1.0, "{'f': 0.841470984808, 'poles': [1j, -1j]}"},
        {"(s+1)/(s^2+3*s+2)", 1.0, "{'f': 0.135335283237, 'poles': [-2.0]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        std::vector<py::Value> args{py::new_str(c.f), py::new_float(c.t)};
        auto r = handwritten::call("differential_equations:inverse_laplace",
                                   py::Args(args.data(), args.size()));
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
    // This text is a well-formed expression, so the refusal comes from the transform and must read
    // as it does for a ready-built expression. Here t is an int, which is accepted like a float.
    std::vector<py::Value> args{py::new_str("sin(s)/(s+1)"), py::new_int(1)};
    auto r = handwritten::call("differential_equations:inverse_laplace",
                               py::Args(args.data(), args.size()));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value("F(s) must be a rational function of s"));
}

TEST(FindPoles, RootsAndMultiplicities) {
    struct Case {
        const char* label;
        // For example {2, 5, 4, 1} is 2 + 5s + 4s^2 + s^3 = (s+1)^2 (s+2).
        std::vector<std::int64_t> coeffs;  // lowest degree first
        std::vector<std::pair<std::string, std::uint32_t>>
            want;  // (repr of (re, im) floats, multiplicity)
    };
    // The wanted order is by rising real part and then by rising imaginary part, so -i stands
    // before i here, while the dict of inverse_laplace lists 1j before -1j.
    const Case cases[] = {
        {"s^2+1", {1, 0, 1}, {{"(0.0, -1.0)", 1}, {"(0.0, 1.0)", 1}}},
        {"(s+1)^2 (s+2)", {2, 5, 4, 1}, {{"(-2.0, 0.0)", 1}, {"(-1.0, 0.0)", 2}}},
        {"s^3", {0, 0, 0, 1}, {{"(0.0, 0.0)", 3}}},
        {"s^2-1", {-1, 0, 1}, {{"(-1.0, 0.0)", 1}, {"(1.0, 0.0)", 1}}},
    };
    // The guard has to be in place before the test changes the shared precision.
    pympf::PrecisionGuard guard;
    ASSERT_TRUE(pympf::set_working_precision("workprec", py::new_int(133)).ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<sym::Rational> coeffs;
        for (auto v : c.coeffs) coeffs.emplace_back(v);
        auto r = de::find_poles(pysym::poly_from_coeffs("s", coeffs));
        ASSERT_TRUE(r.ok()) << pytest::show_err(r);
        // Must stop the test on a mismatch, since the loop below indexes the result by the wanted
        // size.
        ASSERT_EQ(r.value().size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            const auto& p = r.value()[i];
            const double re = py::to_float(p.z.re).value(), im = py::to_float(p.z.im).value();
            // Adding 0.0 turns -0.0 into 0.0; without it a zero part with a minus sign would print
            // as -0.0 and fail the text comparison.
            EXPECT_EQ(py::repr(py::new_tuple({py::new_float(re + 0.0), py::new_float(im + 0.0)})),
                      c.want[i].first);
            EXPECT_EQ(p.multiplicity, c.want[i].second);
        }
    }
    // The finder has to hand back the precision its caller set, not some default.
    EXPECT_EQ(pympf::working_precision(), 133u);
}

TEST(ComplexPairs, DivisionByExactZeroIsReported) {
    pympf::PrecisionGuard guard;
    ASSERT_TRUE(pympf::set_working_precision("workprec", py::new_int(100)).ok());
    auto zero = pympf::mpf(py::new_int(0)).value();
    auto one = pympf::mpf(py::new_int(1)).value();
    auto q = de::complex_div({one, one}, {zero, zero});
    // Division by zero is not an error here: the call succeeds and holds an empty optional, so
    // callers must test both levels before they use the quotient.
    ASSERT_TRUE(q.ok());
    EXPECT_FALSE(q.value().has_value());
    auto inf = py::new_float(INFINITY), nan = py::new_float(NAN);
    // An infinite part wins over a NaN part, as with C's hypot; a NaN beside a finite part gives
    // NaN.
    EXPECT_EQ(de::complex_abs({inf, nan}).value(), INFINITY);
    EXPECT_TRUE(std::isnan(de::complex_abs({one, nan}).value()));
    EXPECT_EQ(de::complex_abs({py::new_float(3), py::new_float(-4)}).value(), 5.0);
}

}  // namespace VN_FILE_ID
}  // namespace
