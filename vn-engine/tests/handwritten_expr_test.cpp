// Tests of the expression helpers: FloatFunction, display text, real roots in
// an interval, and the argument rules of the text helpers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "exact/sym_arith.h"
#include "exact/sym_pow.h"
#include "exact/sym_print.h"
#include "handwritten/expressions.h"
#include "handwritten/handwritten.h"
#include "numeric/pympf.h"
#include "py_test_util.h"
#include "runtime/py_convert.h"
#include "runtime/py_text.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_compile.h"

namespace {
namespace VN_FILE_ID {

using py::PyError;
using sym::ExprRef;

ExprRef num(std::int64_t n) { return sym::make_int(n); }
ExprRef sy(const char* n) { return sym::make_symbol(n); }
ExprRef add(sym::ExprList terms) { return sym::expr_add_many(std::move(terms)); }
ExprRef mul(sym::ExprList factors) { return sym::expr_mul_many(std::move(factors)); }
py::Value ev(ExprRef e) { return pysym::expr_value(std::move(e)); }

// Calls a helper by its registered name. The arguments are taken by value, so the vector behind
// py::Args lives until the call has returned.
py::Result<py::Value> hw(std::string_view name, std::vector<py::Value> args) {
    return handwritten::call(name, py::Args(args.data(), args.size()));
}

// Builds a polynomial in x from integer coefficients, lowest degree first: {-2, 0, 1} is x^2 - 2.
// An empty list stands for the zero polynomial.
py::Value poly(std::vector<std::int64_t> coeffs) {
    std::vector<sym::Rational> c;
    for (auto v : coeffs) c.emplace_back(v);
    return py::Value::from_poly(vn::make_rc<const pysym::Poly>(pysym::poly_from_coeffs("x", c)));
}

TEST(FloatFunction, Calls) {
    // No names are passed, so the default variables apply, with t as the first argument and y as
    // the second.
    auto f = hw("differential_equations:compile_float", {ev(mul({sy("t"), sy("y")}))});
    ASSERT_TRUE(f.ok()) << pytest::show(f);
    struct Case {
        std::vector<py::Value> args;
        double want;
    };
    // Integers and booleans are accepted as numbers: true counts as 1, so the third case gives 1 *
    // -2.5.
    const Case cases[] = {
        {{py::new_float(0.5), py::new_float(2.0)}, 1.0},
        {{py::new_int(3), py::new_int(4)}, 12.0},
        {{py::new_bool(true), py::new_float(-2.5)}, -2.5},
        // Arguments beyond the names are converted but unused.
        {{py::new_int(1), py::new_int(2), py::new_int(7)}, 2.0},
    };
    for (const Case& c : cases) {
        auto r = py::call(f.value(), py::Args(c.args.data(), c.args.size()));
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        EXPECT_EQ(r.value().as_float(), c.want);
    }
}

TEST(FloatFunction, CallErrors) {
    // Arguments are matched to names by position, so with these names the second value is x.
    auto names = py::new_tuple({py::new_str("t"), py::new_str("x"), py::new_str("y")});
    struct Case {
        const char* label;
        ExprRef e;
        std::vector<py::Value> args;
        PyError want;
    };
    // Passing fewer values than names is not an arity error; it fails only when the expression
    // uses the name left without a value. Conversion comes before evaluation and covers every
    // argument, so a text value for x is refused even though the expression is just t. The
    // overflow case works because exp leaves the double range a little below 710.
    const Case cases[] = {
        {"y with t only",
         sy("y"),
         {py::new_float(1)},
         PyError::value("the expression is not defined there (ValueError)")},
        {"log(x) at -1",
         sym::apply_function(sym::FuncKind::log, sy("x")),
         {py::new_float(0), py::new_float(-1)},
         PyError::value("the expression is not defined there (ValueError)")},
        {"exp(x) overflows",
         sym::apply_function(sym::FuncKind::exp, sy("x")),
         {py::new_float(0), py::new_float(1000)},
         PyError::value("the expression is not defined there (OverflowError)")},
        {"text argument", sy("t"), {py::new_str("1")}, PyError::type("a number is required")},
        {"all arguments converted",
         sy("t"),
         {py::new_float(1), py::new_str("1")},
         PyError::type("a number is required")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto f = hw("differential_equations:compile_float", {ev(c.e), names});
        // Compiling has to succeed in each case, since the errors under test belong to the call.
        ASSERT_TRUE(f.ok()) << pytest::show(f);
        auto r = py::call(f.value(), py::Args(c.args.data(), c.args.size()));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
}

// Random expression trees, built as raw nodes so that every shape occurs
// (constants anywhere, sums of two to five terms, integer, half, rational and
// general powers, every function), over the symbols t and y.
class RandomTrees {
  public:
    // The seed fixes the whole run. Trees, points and the test's own picks draw from one engine,
    // so adding or removing a single draw changes everything generated after it.
    explicit RandomTrees(std::uint64_t seed) : rng_(seed) {}

    // The depth is the number of levels still allowed. At 0 the result is a leaf, and above that a
    // leaf comes up one time in four, so the recursion ends. Otherwise half of the nodes are sums
    // or products, a quarter powers and a quarter functions.
    ExprRef tree(int depth) {
        if (depth == 0 || pick(4) == 0) return leaf();
        switch (pick(4)) {
        case 0:
        case 1: {
            sym::ExprList terms;
            // Two times in three this gives 2 or 3 terms; otherwise pick(4) gives 2 to 5, so that
            // long sums occur without making the trees too large.
            const std::size_t n = 2 + pick(pick(3) == 0 ? 4 : 2);
            for (std::size_t i = 0; i < n; ++i) terms.push_back(tree(depth - 1));
            return pick(2) == 0 ? sym::detail::make_add_node(std::move(terms))
                                : sym::detail::make_mul_node(std::move(terms));
        }
        case 2:
            // C++ does not fix which of the two arguments is evaluated first, so one seed can give
            // different trees under different compilers.
            return sym::detail::make_pow_node(tree(depth - 1), exponent(depth));
        default:
            // Draws a kind from 0 up to and including Abs. This counts on the kinds being numbered
            // without gaps and Abs being the last; one added after it would not be drawn.
            return sym::detail::make_function_node(
                static_cast<sym::FuncKind>(pick(static_cast<std::size_t>(sym::FuncKind::Abs) + 1)),
                tree(depth - 1));
        }
    }

    // A third of the points come from the pool of edge values: both zeros, a subnormal, magnitudes
    // whose squares overflow or underflow, and 700 and -745.5, where exp is still finite and where
    // it has sunk to zero. The others are spread evenly from -4 to 4, where most functions behave
    // normally.
    double point() {
        static constexpr double kPool[] = {0.0,   -0.0,   1.0,     -1.0,    0.5,     2.0,
                                           -3.25, 1e-300, -1e-310, 1e200,   -1e300,  1e308,
                                           700.0, -745.5, 1.5,     0.99999, 3.14159, 1e16};
        if (pick(3) == 0) return kPool[pick(std::size(kPool))];
        return std::uniform_real_distribution<double>(-4.0, 4.0)(rng_);
    }

    // Gives a number from 0 to n - 1, so n must not be 0. The bias of the remainder is negligible
    // for such small n against a 64-bit draw.
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }

  private:
    // Out of six draws, two give t, and one each gives y, a small integer, a rational that is hard
    // for doubles, and pi or e.
    ExprRef leaf() {
        switch (pick(6)) {
        case 0:
        case 1:
            return sy("t");
        case 2:
            return sy("y");
        case 3:
            // The cast comes before the subtraction so that the result is signed and runs from -5
            // to 5; in size_t, 0 - 5 would wrap around.
            return num(static_cast<std::int64_t>(pick(11)) - 5);
        case 4: {
            // 1/3, -7/2, 22/7, 10**40, 10**-30, 2**-1074, 10**400.
            sym::BigInt big;
            // These constants test the conversion to double: 1/3 and 10**40 have no exact double,
            // 2**-1074 is the smallest positive one, and 10**400 is beyond the largest.
            switch (pick(7)) {
            case 0:
                return sym::make_number(sym::Rational(1, 3));
            case 1:
                return sym::make_number(sym::Rational(-7, 2));
            case 2:
                return sym::make_number(sym::Rational(22, 7));
            case 3:
                mpz_ui_pow_ui(big.get_mpz_t(), 10, 40);
                return sym::make_number(sym::Rational(big));
            case 4:
                mpz_ui_pow_ui(big.get_mpz_t(), 10, 30);
                return sym::make_number(sym::Rational(sym::BigInt(1), big));
            case 5:
                mpz_ui_pow_ui(big.get_mpz_t(), 2, 1074);
                return sym::make_number(sym::Rational(sym::BigInt(1), big));
            default:
                mpz_ui_pow_ui(big.get_mpz_t(), 10, 400);
                return sym::make_number(sym::Rational(big));
            }
        }
        default:
            return pick(2) == 0 ? sym::pi() : sym::e_const();
        }
    }

    // Mixes the kinds of exponent that an evaluator may treat separately. It must be called with a
    // depth of at least 1, because the general case builds a tree of depth - 1, and tree() stops
    // only on reaching exactly 0.
    ExprRef exponent(int depth) {
        switch (pick(5)) {
        case 0:
            // Runs from -3 to 5, so zero, one and negative powers all occur.
            return num(static_cast<std::int64_t>(pick(9)) - 3);
        case 1:
            return sym::half();
        case 2:
            return sym::make_number(pick(2) == 0 ? sym::Rational(-3, 2) : sym::Rational(1, 3));
        case 3:
            return sym::make_number(sym::Rational(sym::BigInt(5000000000L)));
        // 5000000000 is an integer too large for 32 bits, so it catches a power routine that
        // narrows its exponent.
        default:
            return tree(depth - 1);
        }
    }

    // Shared state of all the draws; each call of pick() or point() moves it on.
    std::mt19937_64 rng_;
};

// What a call of the function must give when the tree walk gives w: the
// Float, or the error of the call's rules.
void expect_same_outcome(const py::Result<py::Value>& got,
                         const vn::Result<double, pysym::EvalFailure>& w, bool guards_finite) {
    // Both sides are compared as shown text, so a call that wrongly succeeds is reported with its
    // value, and no error is read from a result that holds none.
    if (!w.ok()) {
        EXPECT_EQ(pytest::show(got),
                  "!" + py::debug_py_error(PyError::value(
                            "the expression is not defined there (" +
                            std::string(pysym::eval_failure_name(w.error())) + ")")));
        return;
    }
    // Reached only when the walk gave a number. With guards_finite set, an infinity or a NaN must
    // become an error of its own, with a message different from that of a failed evaluation;
    // without it, such a value is handed back as it is.
    if (guards_finite && !std::isfinite(w.value())) {
        EXPECT_EQ(pytest::show(got),
                  "!" + py::debug_py_error(PyError::value("the expression is not finite there")));
        return;
    }
    ASSERT_TRUE(got.ok()) << pytest::show(got);
    const double v = got.value().as_float();
    // NaN is unequal to itself and its bits may vary, so only the fact of being NaN is compared.
    // This can happen only without guards_finite.
    if (std::isnan(w.value())) {
        EXPECT_TRUE(std::isnan(v));
    } else {
        // Comparing the bits tells 0.0 from -0.0 and shows a difference in the last place, which
        // an ordinary comparison with tolerance would hide.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(w.value()));
    }
}

// The flat programs give, bit for bit and failure for failure, what the tree
// walk gives: the FloatFunction (exactly rounded sums) and the guarded compiled
// function (sums left to right), at points with and without a value for y.
TEST(FloatFunction, MatchesTreeWalkOnRandomExpressions) {
    RandomTrees gen(20240611);
    const py::Value names = py::new_tuple({py::new_str("t"), py::new_str("y")});
    std::size_t compared = 0, failures = 0;
    for (int k = 0; k < 3000; ++k) {
        // Depths run from 1 to 4.
        const ExprRef e = gen.tree(1 + static_cast<int>(gen.pick(4)));
        SCOPED_TRACE(sym::expr_to_string(*e));
        auto f = hw("differential_equations:compile_float", {ev(e), names});
        ASSERT_TRUE(f.ok()) << pytest::show(f);
        auto g = pysym::compile_function(e, {"t", "y"}, false);
        ASSERT_TRUE(g.ok()) << pytest::show(g);
        for (int j = 0; j < 8; ++j) {
            const double t = gen.point(), y = gen.point();
            // The last of the eight points leaves y out on both sides: the lookup has no value for
            // it and the argument list ends after t. An expression that needs y must then fail
            // alike in both.
            const bool both = j != 7;
            SCOPED_TRACE(testing::Message() << "t=" << t << " y=" << y << " both=" << both);
            const sym::SymbolLookup lookup = [&](std::string_view s) -> std::optional<double> {
                if (s == "t") return t;
                if (s == "y" && both) return y;
                return std::nullopt;
            };
            std::vector<py::Value> args{py::new_float(t)};
            if (both) args.push_back(py::new_float(y));
            const py::Args a(args.data(), args.size());
            // The last argument selects the sums: true for exactly rounded ones, matching the
            // FloatFunction, and false for sums from left to right, matching the compiled
            // function. The first result is kept because it is also used to count failures.
            const auto exact = pysym::eval_f64_accurate(*e, lookup, true);
            expect_same_outcome(py::call(f.value(), a), exact, true);
            expect_same_outcome(py::call(g.value(), a), pysym::eval_f64_accurate(*e, lookup, false),
                                false);
            ++compared;
            failures += exact.ok() ? 0 : 1;
        }
        // An ASSERT inside expect_same_outcome leaves only that helper, so the test itself has to
        // stop here. One bad expression then reports its own points and not thousands of later
        // ones.
        if (HasFailure()) return;
    }
    // The points reach the failures as well as the values.
    EXPECT_GT(failures, compared / 20);
    // 3000 trees with 8 points each make 24000 comparisons, so the failures must number more than
    // 1200 and fewer than 12000. The upper limit keeps more than half of the points comparing
    // results rather than errors. Infinite results are not counted as failures here. Changes to
    // the generator's weights can move this share.
    EXPECT_LT(failures, compared / 2);
}

// These errors come when the function is built, before any call. The first case leaves out the
// names, so only the default variables are known and z is refused.
TEST(FloatFunction, CompileErrors) {
    struct Case {
        const char* label;
        py::Value e;
        PyError want;
    };
    const Case cases[] = {
        {"y*z", ev(mul({sy("y"), sy("z")})), PyError::value("unexpected variable z")},
        {"zoo + t", ev(add({sym::zoo(), sy("t")})),
         PyError::value("cannot evaluate ComplexInfinity")},
        {"nan", ev(sym::nan()), PyError::value("cannot evaluate NaN")},
        {"text", py::new_str("t"), PyError::type("cannot use str as an expression")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = hw("differential_equations:compile_float", {c.e});
        ASSERT_FALSE(r.ok());
        // For a type error only the kind is fixed, so its wording may change without breaking this
        // test; value errors must match in full.
        EXPECT_EQ(r.error().kind(), c.want.kind());
        if (c.want.kind() == PyError::Kind::Value) {
            EXPECT_EQ(r.error(), c.want);
        }
    }
    // A number compiles to a constant function.
    auto f = hw("differential_equations:compile_float", {py::new_int(3)});
    ASSERT_TRUE(f.ok());
    // A constant uses no variable, so it can be called with no arguments at all.
    auto r = py::call(f.value(), {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_float(), 3.0);
}

TEST(TextHelpers, ArgumentRules) {
    struct Case {
        std::string_view name;
        std::vector<py::Value> args;
        PyError want;
    };
    // Helpers that take text refuse other values with a value error, but the wording depends on
    // the helper: "is missing" for the differential equation ones, "must be text" for the rest.
    // Leaving the argument out altogether is a type error instead. In the last case the text is
    // fine and the integer given as the names is what fails.
    const Case cases[] = {
        {"differential_equations:parse_text",
         {py::new_int(3)},
         PyError::value("the expression is missing")},
        {"differential_equations:_fn",
         {py::new_int(3)},
         PyError::value("the expression is missing")},
        {"differential_equations:_fn", {}, PyError::type("_fn() missing argument text")},
        {"parse_expr", {py::new_int(3)}, PyError::value("the expression must be text")},
        {"_parse_expr", {py::new_int(3)}, PyError::value("the expression must be text")},
        {"poly_of", {py::new_int(3)}, PyError::value("the expression must be text")},
        {"differential_equations:_fn",
         {py::new_str("t"), py::new_int(3)},
         PyError::type("object is not iterable")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = hw(c.name, c.args);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
    // The exception to the rule above: number takes an integer directly.
    auto n = hw("number", {py::new_int(3)});
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value().as_float(), 3.0);
}

TEST(TextHelpers, FromText) {
    auto f = hw("differential_equations:_fn", {py::new_str("t*y")});
    ASSERT_TRUE(f.ok()) << pytest::show(f);
    std::vector<py::Value> at{py::new_float(0.5), py::new_float(2.0)};
    auto r = py::call(f.value(), py::Args(at.data(), at.size()));
    ASSERT_TRUE(r.ok()) << pytest::show(r);
    EXPECT_EQ(r.value().as_float(), 1.0);

    auto g = hw("differential_equations:_fn",
                {py::new_str("x - y"),
                 py::new_tuple({py::new_str("t"), py::new_str("x"), py::new_str("y")})});
    ASSERT_TRUE(g.ok()) << pytest::show(g);
    // With the names t, x, y the values give x = 5 and y = 2, so x - y is 3; the 9 goes to t,
    // which the expression does not use.
    std::vector<py::Value> at3{py::new_float(9), py::new_float(5), py::new_float(2)};
    r = py::call(g.value(), py::Args(at3.data(), at3.size()));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_float(), 3.0);

    // A name outside the variables is reported as an unexpected variable;
    // parse_text keeps the reader's own message and its code.
    r = hw("differential_equations:_fn", {py::new_str("y*z")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value("unexpected variable z"));
    r = hw("differential_equations:parse_text", {py::new_str("y*z")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value("cannot read the expression 'y*z': unknown name: z"));
    // The code is checked separately, since the expected error above is built from its message
    // alone.
    EXPECT_EQ(r.error().code(), PyError::Code::UnknownName);
    r = hw("differential_equations:_fn", {py::new_str("y^9")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value("cannot read the expression 'y^9': only small rational "
                                        "exponents are allowed"));
    EXPECT_EQ(r.error().code(), PyError::Code::ExponentLimit);

    // Reading y succeeds, because y is a default variable. The single value then fills t, so the
    // failure comes only at the call.
    auto y = hw("differential_equations:_fn", {py::new_str("y")});
    ASSERT_TRUE(y.ok());
    std::vector<py::Value> only_t{py::new_float(1)};
    r = py::call(y.value(), py::Args(only_t.data(), only_t.size()));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value("the expression is not defined there (ValueError)"));

    auto p = hw("differential_equations:parse_text", {py::new_str("t + y")});
    ASSERT_TRUE(p.ok()) << pytest::show(p);
    EXPECT_TRUE(p.value().is(py::Kind::Expr));

    auto n = hw("number", {py::new_str("2*pi")});
    ASSERT_TRUE(n.ok()) << pytest::show(n);
    // Exact equality holds because doubling a double only changes its exponent, so twice the
    // nearest double to pi is also the nearest double to 2*pi.
    EXPECT_EQ(n.value().as_float(), 2 * 3.141592653589793);
    n = hw("number", {py::new_str("sqrt(-1)")});
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error(), PyError::value("'sqrt(-1)' is not a finite real number"));
    // A reader's refusal passes with its own message.
    n = hw("number", {py::new_str("1/0")});
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error(), PyError::value("division by zero in the expression"));

    auto q = hw("poly_of", {py::new_str("x**2 + 1")});
    ASSERT_TRUE(q.ok()) << pytest::show(q);
    ASSERT_TRUE(q.value().is(py::Kind::Poly));
    // The zero coefficient of x is stored too, so x**2 + 1 has three entries.
    EXPECT_EQ(q.value().as_poly()->coeffs.size(), 3u);
    q = hw("poly_of", {py::new_str("sin(x)")});
    ASSERT_FALSE(q.ok());
    EXPECT_EQ(q.error(), PyError::value("this capability needs a polynomial"));

    auto e = hw("parse_expr", {py::new_str("x**2")});
    ASSERT_TRUE(e.ok()) << pytest::show(e);
    auto shown = hw("show", {e.value()});
    ASSERT_TRUE(shown.ok());
    EXPECT_EQ(shown.value().as_str(), "x^2");
}

TEST(CompiledHelpers, AtFxCompileDiff) {
    // The working precision is shared state that outlives a call. It is recorded first and
    // compared after a success and again after failures, so a helper that changes it must restore
    // it on the error paths as well.
    const std::uint64_t before = pympf::working_precision();
    auto x2 = ev(sym::expr_pow(sy("x"), num(2)));
    auto names = py::new_list({py::new_str("x")});
    auto r = hw("at", {x2, names, py::new_int(3)});
    ASSERT_TRUE(r.ok()) << pytest::show(r);
    EXPECT_EQ(r.value().as_float(), 9.0);
    EXPECT_EQ(pympf::working_precision(), before);
    r = hw("at", {ev(add({sym::zoo(), sy("x")})), names, py::new_int(3)});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value("the expression is undefined there"));
    // Two things are wrong here: text is no expression, and the names are missing. The test fixes
    // which of them is reported.
    r = hw("at", {py::new_str("x")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), PyError::Kind::Type);  // the expression error comes first
    EXPECT_NE(r.error().message(), "at() missing names");
    EXPECT_EQ(pympf::working_precision(), before);

    r = hw("fx", {py::new_str("x**2 + 1")});
    ASSERT_TRUE(r.ok()) << pytest::show(r);
    // The result holds the expression and a function compiled from it. The pair is read only up to
    // the call below, before r is assigned again.
    const auto& pair = r.value().as_tuple().items;
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_TRUE(pair[0].is(py::Kind::Expr));
    std::vector<py::Value> two{py::new_float(2)};
    auto y = py::call(pair[1], py::Args(two.data(), two.size()));
    ASSERT_TRUE(y.ok()) << pytest::show(y);
    // The result goes through to_float, so the test does not fix which kind of number the function
    // returns. Here 2^2 + 1 gives 5.
    EXPECT_EQ(py::to_float(y.value()).value(), 5.0);

    r = hw("_compile", {x2, names, py::new_bool(false)});
    ASSERT_TRUE(r.ok()) << pytest::show(r);
    y = py::call(r.value(), py::Args(two.data(), two.size()));
    ASSERT_TRUE(y.ok());
    EXPECT_EQ(py::to_float(y.value()).value(), 4.0);

    struct Diff {
        const char* text;
        std::vector<py::Value> rest;
        double want;
    };
    // The rest holds the point and, if given, the order, which is 1 when left out. The third
    // derivative of sin is -cos, so -1 at 0, and the second of x**5 is 20x^3, so 160 at 2. An
    // order of -1 gives 32 = 2^5, the value of the function itself, so a negative order acts as 0.
    const Diff diffs[] = {
        {"sin(x)", {py::new_float(0)}, 1.0},
        {"sin(x)", {py::new_float(0), py::new_int(3)}, -1.0},
        {"x**5", {py::new_float(2), py::new_int(2)}, 160.0},
        {"x**5", {py::new_float(2), py::new_float(-1)}, 32.0},
    };
    for (const Diff& d : diffs) {
        SCOPED_TRACE(d.text);
        std::vector<py::Value> args{py::new_str(d.text)};
        for (const auto& v : d.rest) args.push_back(v);
        auto v = hw("_mp_diff", args);
        ASSERT_TRUE(v.ok()) << pytest::show(v);
        EXPECT_NEAR(v.value().as_float(), d.want, 1e-12);
    }
    r = hw("_mp_diff", {py::new_str("log(x)"), py::new_float(0)});
    ASSERT_FALSE(r.ok());
    // Finding the text at position 0 means that the message starts with it; the name of the
    // failure in the parentheses is left open.
    EXPECT_EQ(r.error().message().rfind("the expression is not defined there (", 0), 0u);
    // An order of 1e30 fits no 64-bit integer, yet it must still get the message about the limit.
    r = hw("_mp_diff", {py::new_str("x"), py::new_float(0), py::new_float(1e30)});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value("the derivative order must be at most 170"));
}

TEST(Show, PowersWithCaret) {
    struct Case {
        py::Value e;
        std::string want;
    };
    const Case cases[] = {
        {ev(add({sym::expr_pow(sy("x"), num(2)), num(1)})), "x^2 + 1"},
        {ev(sym::expr_pow(sy("x"), sym::half())), "sqrt(x)"},
        {ev(mul({num(2), sy("x")})), "2*x"},
        {py::new_int(5), "5"},
    };
    // Both registered names must give the same text.
    for (const Case& c : cases) {
        auto a = hw("show", {c.e});
        auto b = hw("orvane:show", {c.e});
        ASSERT_TRUE(a.ok() && b.ok()) << pytest::show(a);
        EXPECT_EQ(a.value().as_str(), c.want);
        EXPECT_EQ(b.value().as_str(), c.want);
    }
}

TEST(RealRootsIn, Cases) {
    struct Case {
        const char* label;
        py::Value p;
        double a, b;
        std::vector<std::string> want;  // "=n/d" for an exact root, else the float's repr
    };
    const double nan = NAN;
    // The interval is open: the root of x - 1 at the bound 1 is left out, and reversed bounds give
    // an empty list. A double root is listed once. The constant has no roots and returns before
    // its NaN bound is refused. In the last case the double 0.1 lies slightly above 1/10, so the
    // root is outside when compared exactly, and on the bound when rounded.
    const Case cases[] = {
        {"x^2-2 on (0, 2)", poly({-2, 0, 1}), 0, 2, {"1.4142135623730951"}},
        {"x^2-2 on (-2, 2)",
         poly({-2, 0, 1}),
         -2,
         2,
         {"-1.4142135623730951", "1.4142135623730951"}},
        {"(x-1)^2 (x+1) on (-2, 2)", poly({1, -1, -1, 1}), -2, 2, {"=-1", "=1"}},
        {"x-1 on (1, 2)", poly({-1, 1}), 1, 2, {}},
        {"x^2-2 on (2, 0)", poly({-2, 0, 1}), 2, 0, {}},
        {"constant with a NaN bound", poly({5}), nan, 1, {}},
        {"10x-1 on (0.1, 1)", poly({-1, 10}), 0.1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = hw("real_roots_in", {c.p, py::new_float(c.a), py::new_float(c.b)});
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        const auto& items = r.value().as_list().items;
        ASSERT_EQ(items.size(), c.want.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A rational root comes back as an exact expression and an irrational one as a float.
            // The "=" prefix keeps the two apart, so an exact 1 cannot pass for a rounded one.
            if (items[i].is(py::Kind::Expr)) {
                EXPECT_EQ("=" + items[i].as_expr()->number().get_str(), c.want[i]);
            } else {
                EXPECT_EQ(py::repr(items[i]), c.want[i]);
            }
        }
    }
    // Every number is a root of the zero polynomial, so it gets an error and not a list.
    auto r = hw("real_roots_in", {poly({}), py::new_float(0), py::new_float(1)});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value("the polynomial is identically zero"));
    // Unlike the constant above, a polynomial of degree 1 has its bounds checked.
    r = hw("real_roots_in", {poly({1, 1}), py::new_float(INFINITY), py::new_float(1)});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value("not a finite number"));
    r = hw("real_roots_in", {py::new_int(1), py::new_float(0), py::new_float(1)});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), PyError::Kind::Type);
}

}  // namespace VN_FILE_ID
}  // namespace
