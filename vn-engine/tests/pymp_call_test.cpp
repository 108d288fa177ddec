// Tests of the mpmath call dispatcher and of the numeric library's runtime
// entry points it reaches: elementary rows, gamma family, Bessel, orthogonal
// polynomials, E1, zeta, fsum, quad, diff, findroot and polyroots.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mp_test_util.h"
#include "numeric/pymp.h"
#include "runtime/py_arith.h"
#include "runtime/py_convert.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using py::Kind;
using py::Value;
using EKind = py::PyError::Kind;

using mptest::AtPrecision;
using mptest::F;
using mptest::I;
using mptest::S;
Value C(double re, double im) { return Value::from_complex(re, im); }
Value L(std::vector<Value> v) { return py::new_list(std::move(v)); }

// A Function value around a double-precision expression.
Value fn(double (*f)(double)) {
    // The argument is narrowed to a double first, so the function works in double precision
    // whatever the working precision is. A value that does not convert ends the call with that
    // error. It reads a[0] unchecked, so it has to be called with at least one argument.
    return py::new_function([f](py::Args a) -> py::Result<Value> {
        VN_TRY(double x, py::to_float(a[0]));
        return Value::from_float(f(x));
    });
}

// x * x * x through the runtime's operators (so Mpf arguments stay Mpf).
Value cube() {
    return py::new_function([](py::Args a) -> py::Result<Value> {
        VN_TRY(Value sq, py::op_mul(a[0], a[0]));
        return py::op_mul(sq, a[0]);
    });
}

// Keyword arguments stay an ordered list of pairs because their position can matter: the diff
// tests check that an n in third place has no effect.
py::Result<Value> call(const char* name, std::vector<Value> args,
                       std::vector<pymp::Kwarg> kwargs = {}) {
    return pymp::call_mpmath(name, args, kwargs);
}

// Accepts only a Float, so an Mpf or Complex result fails even if its value is right. The NAN it
// then returns also makes the caller's numeric comparison fail, instead of reading a value that is
// not there.
double as_double(const py::Result<Value>& r) {
    EXPECT_TRUE(r.ok());
    if (!r.ok()) return NAN;
    EXPECT_TRUE(r.value().is(Kind::Float)) << py::repr(r.value());
    return r.value().is(Kind::Float) ? r.value().as_float() : NAN;
}

// The ASSERT ends only this helper, so a call that wrongly succeeds is reported and the table loop
// continues.
void expect_error(const py::Result<Value>& r, EKind kind, const std::string& message) {
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), kind);
    EXPECT_EQ(r.error().message(), message);
}

TEST(CallMpmath, FloatRows) {
    struct Case {
        const char* name;
        std::vector<Value> args;
        double want;
    };
    // Most wanted values follow by hand. beta(2, 3) is 1! * 2! / 4! = 1/12. polyval takes the
    // highest power first, so 1, 2, 3 at 2 gives 4 + 4 + 3 = 11, and an empty list gives 0.
    // chebyt(5000, 0.5) is cos(5000 * pi / 3), and 5000 leaves 2 modulo 6, which gives cos(2 * pi
    // / 3) = -0.5. log(0) and e1(0) give infinities and no error.
    const Case cases[] = {
        {"log", {I(0)}, -HUGE_VAL},
        {"sqrt", {I(0)}, 0.0},
        {"asin", {I(1)}, M_PI / 2},
        {"sec", {I(0)}, 1.0},
        {"floor", {F(2.5)}, 2.0},
        {"ceil", {F(2.5)}, 3.0},
        {"fabs", {I(-3)}, 3.0},
        {"mpf", {S("2.5")}, 2.5},
        {"mpf", {I(2)}, 2.0},
        {"beta", {I(2), I(3)}, 1.0 / 12},
        {"besselj", {I(2), I(1)}, jn(2, 1.0)},
        {"chebyt", {I(2), F(0.5)}, -0.5},
        {"legendre", {I(2), F(0.5)}, -0.125},
        {"chebyt", {I(5000), F(0.5)}, -0.5},
        {"polyval", {L({}), I(2)}, 0.0},
        {"polyval", {L({I(1), I(2), I(3)}), I(2)}, 11.0},
        {"power", {I(2), F(0.5)}, std::sqrt(2.0)},
        {"atan2", {I(1), I(1)}, M_PI / 4},
        {"gammainc", {I(2)}, 1.0},
        {"gamma", {I(5)}, 24.0},
        {"factorial", {I(4)}, 24.0},
        {"erf", {I(0)}, 0.0},
        {"exp", {I(0)}, 1.0},
        {"ln", {I(1)}, 0.0},
        {"log10", {I(100)}, 2.0},
        {"zeta", {I(61)}, 1 + std::pow(2.0, -61) + std::pow(3.0, -61)},
        {"e1", {I(0)}, HUGE_VAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double got = as_double(call(c.name, c.args));
        // Infinities are compared exactly, because the scaled tolerance below would itself become
        // infinite and could accept a finite result.
        if (std::isinf(c.want)) {
            EXPECT_EQ(got, c.want);
        } else {
            // The tolerance is absolute up to magnitude 1 and relative above it: 1e-15 for 0.5,
            // but 2.4e-14 for 24.
            EXPECT_NEAR(got, c.want, 1e-15 * std::max(1.0, std::fabs(c.want)));
        }
    }
    // These two are held to a tighter bound than the table would give: 1e-15 instead of 1.6e-15
    // for zeta(2), and 1e-16 for e1(1).
    EXPECT_NEAR(as_double(call("zeta", {I(2)})), M_PI * M_PI / 6, 1e-15);
    EXPECT_NEAR(as_double(call("e1", {I(1)})), 0.21938393439552027, 1e-16);
}

TEST(CallMpmath, ComplexRows) {
    struct Case {
        const char* name;
        std::vector<Value> args;
        double re, im;
    };
    // Real arguments leave the real line when the result requires it, as in log(-1) = pi i. With
    // two complex arguments mpc computes a + b * i, so i and i give i - 1. exp of a complex zero
    // stays Complex although its imaginary part is 0.
    const Case cases[] = {
        {"log", {I(-1)}, 0, M_PI},          {"sqrt", {I(-4)}, 0, 2}, {"mpc", {I(1), I(2)}, 1, 2},
        {"mpc", {C(0, 1), C(0, 1)}, -1, 1}, {"mpc", {I(3)}, 3, 0},   {"exp", {C(0, 0)}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = call(c.name, c.args);
        ASSERT_TRUE(r.ok());
        ASSERT_TRUE(r.value().is(Kind::Complex)) << py::repr(r.value());
        EXPECT_NEAR(r.value().as_complex_pair().re, c.re, 1e-15);
        EXPECT_NEAR(r.value().as_complex_pair().im, c.im, 1e-15);
    }
    // asin(2) lies outside [-1, 1], so it gives a Complex, while asin(1) in the float table stays
    // a Float.
    EXPECT_TRUE(call("asin", {I(2)}).value().is(Kind::Complex));
    EXPECT_EQ(call("re", {C(1, 2)}).value().as_float(), 1.0);
    EXPECT_EQ(call("im", {C(1, 2)}).value().as_float(), 2.0);
}

TEST(CallMpmath, Errors) {
    struct Case {
        const char* name;
        std::vector<Value> args;
        EKind kind;
        const char* message;
    };
    // The order of the checks shows in the messages: power looks at the type of its first argument
    // before it misses the second, while atan2 counts its arguments first. Degree 5000 is accepted
    // in the float table, and 5001 and the fractional 1.5 share one refusal. zeta(1) is a Value
    // error as a pole, but 0.5 is merely unsupported. gammainc(200, 1) overflows because
    // gamma(200) = 199! is beyond the double range.
    const Case cases[] = {
        {"csc", {I(0)}, EKind::ZeroDivision, ""},
        {"cot", {I(0)}, EKind::ZeroDivision, ""},
        {"fabs", {C(1, 1)}, EKind::Unsupported, "cmath.fabs"},
        {"mpc", {S("a")}, EKind::Type, "unsupported operand for complex"},
        {"beta", {I(0), I(1)}, EKind::Value, "beta"},
        {"gamma", {I(0)}, EKind::Value, "gamma"},
        {"factorial", {I(-1)}, EKind::Value, "factorial"},
        {"besselj", {F(0.5), I(1)}, EKind::Unsupported, "mpmath.besselj of a non-integer order"},
        {"chebyt",
         {I(5001), F(0.5)},
         EKind::Unsupported,
         "mpmath.orthogonal polynomial of this degree"},
        {"chebyt",
         {F(1.5), F(0.5)},
         EKind::Unsupported,
         "mpmath.orthogonal polynomial of this degree"},
        {"legendre", {I(2), F(NAN)}, EKind::Value, "cannot convert NaN to integer ratio"},
        {"power", {I(2)}, EKind::Type, "power() missing an argument"},
        {"power", {S("a")}, EKind::Type, "a number is required"},
        {"atan2", {S("a")}, EKind::Type, "atan2() missing an argument"},
        {"Log", {I(1)}, EKind::Unsupported, "mpmath.Log"},
        {"taylor", {I(1)}, EKind::Type, "taylor() needs a point"},
        {"taylor", {I(1), I(1), I(3)}, EKind::Type, "taylor() needs an order"},
        {"linspace", {I(0), I(1), I(5)}, EKind::Type, "linspace() missing an argument"},
        {"e1", {S("1")}, EKind::Type, "e1 of a non-number"},
        {"e1", {I(-1)}, EKind::Unsupported, "mpmath.e1 of a negative argument (complex)"},
        {"zeta", {I(1)}, EKind::Value, "zeta(1) is a pole"},
        {"zeta", {F(0.5)}, EKind::Unsupported, "mpmath.zeta for s <= 1"},
        {"gammainc", {I(0), I(1)}, EKind::Unsupported, "mpmath.gammainc of an order <= 0"},
        {"gammainc",
         {I(2), I(-1)},
         EKind::Unsupported,
         "mpmath.gammainc of a negative lower limit"},
        {"gammainc", {I(200), I(1)}, EKind::Overflow, ""},
        {"sin", {S("x")}, EKind::Type, "a number is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_error(call(c.name, c.args), c.kind, c.message);
    }
}

TEST(CallMpmath, ExtendedPrecisionPaths) {
    // Raising the precision above the 53 bits of a double is what makes the calls below return Mpf
    // values.
    AtPrecision p(100);
    auto e = call("exp", {I(1)});
    ASSERT_TRUE(e.ok());
    EXPECT_TRUE(e.value().is(Kind::Mpf));
    // ln(1) is exactly zero and comes back as a Float even at 100 bits, so callers cannot count on
    // an Mpf at high precision.
    EXPECT_TRUE(call("ln", {I(1)}).value().is(Kind::Float));
    EXPECT_TRUE(call("mpf", {S("0.1")}).value().is(Kind::Mpf));
    auto e1 = call("e1", {I(1)});
    ASSERT_TRUE(e1.value().is(Kind::Mpf));
    // The result may carry extra bits beyond the working 100, but at most 64 of them.
    EXPECT_EQ(e1.value().as_mpf()->prec() <= 164, true);
    // A Complex stays with the double-precision rows.
    EXPECT_TRUE(call("exp", {C(0, 0)}).value().is(Kind::Complex));
}

TEST(CallMpmath, Fsum) {
    // Adding ten doubles of 0.1 one after another gives 0.9999999999999999, so the exact
    // comparison with 1.0 needs a sum that is rounded only once.
    std::vector<Value> tenth(10, F(0.1));
    EXPECT_EQ(as_double(call("fsum", {L(tenth)})), 1.0);
    AtPrecision p(200);
    auto r = call("fsum", {L(tenth)});
    ASSERT_TRUE(r.value().is(Kind::Mpf));
    // The double 0.1 is slightly more than one tenth, about 0.1000000000000000055. At 200 bits
    // that excess survives the sum, so the total has to be above 1 and not equal to it.
    EXPECT_GT(mpfr_cmp_ui(r.value().as_mpf()->raw(), 1), 0);
    expect_error(call("fsum", {L({F(1), S("a")})}), EKind::Type, "fsum of a non-number");
}

TEST(CallMpmath, Quad) {
    Value sq = fn([](double x) { return x * x; });
    EXPECT_NEAR(as_double(call("quad", {sq, L({I(0), I(1)})})), 1.0 / 3, 1e-16);
    // With error set, the result is a tuple of the value and an error estimate. The middle point
    // splits the interval in two, and the pieces must add up to 8/3, the integral from 0 to 2.
    auto with_err = call("quad", {sq, L({I(0), I(1), I(2)})}, {{"error", Value::from_bool(true)}});
    ASSERT_TRUE(with_err.value().is(Kind::Tuple));
    EXPECT_NEAR(with_err.value().as_tuple().items[0].as_float(), 8.0 / 3, 1e-15);
    EXPECT_TRUE(with_err.value().as_tuple().items[1].is(Kind::Float));
    expect_error(call("quad", {sq, L({I(0)})}), EKind::Type, "quad needs at least two points");
    expect_error(call("quad", {sq}), EKind::Type, "quad() missing an argument");
    expect_error(call("quad", {I(3), L({I(0), I(1)})}), EKind::Type, "object is not callable");
    // With a maxdegree of 1 the error estimate comes back as exactly 0.0.
    auto one_level = call("quad", {sq, L({I(0), I(1)})},
                          {{"maxdegree", I(1)}, {"error", Value::from_bool(true)}});
    EXPECT_EQ(one_level.value().as_tuple().items[1].as_float(), 0.0);
    // 24 is the highest degree allowed. A float such as 1e30 is clamped to the largest unsigned
    // 64-bit value, as the next message shows, and does not wrap to a small degree that would pass
    // the check.
    expect_error(call("quad", {sq, L({I(0), I(1)})}, {{"maxdegree", I(25)}}), EKind::Value,
                 "quad: maxdegree 25 is too large (at most 24)");
    expect_error(call("quad", {sq, L({I(0), I(1)})}, {{"maxdegree", F(1e30)}}), EKind::Value,
                 "quad: maxdegree 18446744073709551615 is too large (at most 24)");
    // An infinite end point is accepted: the integral of exp(-x) from 0 to infinity is 1.
    Value decay = fn([](double x) { return std::exp(-x); });
    EXPECT_NEAR(as_double(call("quad", {decay, L({I(0), F(HUGE_VAL)})})), 1.0, 1e-15);
    auto gk = call("quad", {sq, L({I(0), I(1)})}, {{"method", S("gauss-legendre")}});
    EXPECT_NEAR(as_double(gk), 1.0 / 3, 1e-16);
    // A complex integrand must give a Complex result. The integral of cos x + i sin x from 0 to
    // pi/2 is 1 + i, which is where the imaginary part of 1 comes from.
    Value cis = py::new_function([](py::Args a) -> py::Result<Value> {
        VN_TRY(double x, py::to_float(a[0]));
        return Value::from_complex(std::cos(x), std::sin(x));
    });
    auto c = call("quad", {cis, L({I(0), F(M_PI / 2)})});
    ASSERT_TRUE(c.value().is(Kind::Complex));
    EXPECT_NEAR(c.value().as_complex_pair().im, 1.0, 1e-15);
    // The procedures' call: three points, error true, at 70 bits.
    AtPrecision p(70);
    // The value is still read as a Float although 70 bits are set. The expected integral from 0 to
    // 2 is 1 - exp(-2), about 0.8647.
    auto r = call("quad", {decay, L({I(0), I(1), I(2)})}, {{"error", Value::from_bool(true)}});
    EXPECT_NEAR(r.value().as_tuple().items[0].as_float(), 1 - std::exp(-2.0), 1e-15);
}

TEST(CallMpmath, FindRoot) {
    Value shifted = fn([](double x) { return x - 1; });
    // The function is -1 at 0 and 1 at 2, so the bracket has a sign change and the root has to
    // come out as exactly 1.
    EXPECT_EQ(as_double(call("findroot", {shifted, L({I(0), I(2)})})), 1.0);
    expect_error(call("findroot", {shifted, F(1.5)}), EKind::Type, "object is not iterable");
    // At 2 and 3 the values are 1 and 2, so there is no sign change. A list of three points is not
    // taken as a bracket at all, even though its first point is the root.
    expect_error(call("findroot", {shifted, L({I(2), I(3)})}), EKind::Unsupported,
                 "mpmath.findroot: no sign change in the bracket");
    expect_error(call("findroot", {shifted, L({I(1), I(2), I(3)})}), EKind::Unsupported,
                 "mpmath.findroot without a bracket");
    expect_error(call("findroot", {I(2), L({I(0), I(2)})}), EKind::Type, "object is not callable");
    // The values are -4 at 0 and about 1.33 at 1, so the sign changes across the pole at 0.25
    // without any zero. A search that trusted the sign alone would close in on the pole and return
    // it.
    Value pole = fn([](double x) { return 1 / (x - 0.25); });
    expect_error(call("findroot", {pole, L({I(0), I(1)})}), EKind::Unsupported,
                 "mpmath.findroot: the sign change in the bracket is not a root");
}

TEST(CallMpmath, DiffOfPlainFunctions) {
    Value f = cube();
    // The derivative of the cube at 1 is 3. The tolerance is wide because a plain function has no
    // expression to differentiate, so the result is an approximation.
    EXPECT_NEAR(as_double(call("diff", {f, F(1.0)})), 3.0, 1e-10);
    // Order 0 is the function itself: 2 cubed is 8, with no differencing error.
    EXPECT_EQ(as_double(call("diff", {f, F(2.0)}, {{"n", I(0)}})), 8.0);
    expect_error(call("diff", {f}), EKind::Type, "diff() needs a point");
    expect_error(call("diff", {f, F(1.0)}, {{"n", I(2)}}), EKind::Unsupported,
                 "mpmath.diff of higher order of a function with no expression");
    // The point has two coordinates but only one order is given; the lengths have to match.
    expect_error(call("diff", {f, L({I(1), I(2)})}, {{"n", L({I(1)})}}), EKind::Type,
                 "diff(): the orders do not match the point");
    // n in third place is not looked at: a first derivative.
    auto third = call("diff", {f, F(1.0)}, {{"a", I(0)}, {"b", I(0)}, {"n", I(2)}});
    // An n of 2 that was honoured would not give 3: it would give the second derivative, 6, or the
    // unsupported error above.
    EXPECT_NEAR(as_double(third), 3.0, 1e-10);
}

TEST(CallMpmath, DiffAboveDoublePrecisionRestoresThePrecision) {
    AtPrecision p(103);
    auto r = call("diff", {cube(), F(1.0)});
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.value().is(Kind::Mpf));
    const pympf::Mpf& m = *r.value().as_mpf();
    // The comparison is made in 200 bits because a double could not show an error near 2**-98.
    // That bound leaves only a few bits of the 103 for rounding and for the step.
    pympf::Mpf err(200);
    mpfr_sub_ui(err.raw(), m.raw(), 3, MPFR_RNDN);
    EXPECT_LT(std::fabs(mpfr_get_d(err.raw(), MPFR_RNDN)), std::ldexp(1.0, -98));
    // diff has to leave the working precision as it found it, or every later calculation would
    // silently run at another one.
    EXPECT_EQ(pympf::working_precision(), 103u);
    // The function fails in the middle of the differentiation. Its own error must reach the caller
    // unchanged, and the precision must be back at 103 on this path as well.
    Value failing = py::new_function([](py::Args) -> py::Result<Value> {
        return py::fail(py::PyError::value("no value here"));
    });
    expect_error(call("diff", {failing, F(1.0)}), EKind::Value, "no value here");
    EXPECT_EQ(pympf::working_precision(), 103u);
    // Far above the double range of the step 2^(-p-10) the step stays exact.
    pympf::restore_working_precision(1200);
    // At 1200 bits the step is 2**-1210, below the smallest positive double, 2**-1074, so a step
    // held in a double would become 0. The derivative 3 * x * x at 2 is 12.
    auto fine = call("diff", {cube(), I(2)});
    ASSERT_TRUE(fine.ok()) << fine.error().message();
    EXPECT_EQ(pympf::mpf_to_f64(*fine.value().as_mpf()), 12.0);
    EXPECT_EQ(pympf::working_precision(), 1200u);
}

TEST(CallMpmath, DiffUsesTheCompiledExpressionService) {
    // A stand-in for a function compiled from x*y: its derivatives come from
    // the service, never from differences.
    static const Value product =
        py::new_function([](py::Args a) -> py::Result<Value> { return py::op_mul(a[0], a[1]); });
    pymp::DiffServices s;
    s.compiled_diff = [](const Value& f, std::span<const double> point,
                         std::span<const std::uint64_t> orders,
                         const Value&) -> std::optional<py::Result<Value>> {
        // Returning nullopt declines the request. The block identity picks out this one function,
        // so every other function is turned away, including those of other tests while the service
        // stays installed.
        if (!f.same_block(product) || point.size() != 2) return std::nullopt;
        if (orders[0] == 1 && orders[1] == 1) return py::Result<Value>(Value::from_float(1.0));
        // The derivative of x*y with respect to x is y, so the answer is the second coordinate of
        // the point.
        if (orders[0] == 1 && orders[1] == 0) return py::Result<Value>(Value::from_float(point[1]));
        return py::Result<Value>(Value::from_float(0.0));
    };
    pymp::set_diff_services(std::move(s));
    EXPECT_EQ(as_double(call("diff", {product, L({I(1), I(2)})}, {{"n", L({I(1), I(1)})}})), 1.0);
    // No orders are given, yet the answer is 2, the second coordinate. That shows the service was
    // asked for orders (1, 0), a first derivative in the first variable.
    EXPECT_EQ(as_double(call("diff", {product, L({I(1), I(2)})})), 2.0);
    // The count of orders has to be checked before the service is asked, since the lambda reads
    // orders[1] without looking at the length.
    expect_error(call("diff", {product, L({I(1), I(2)})}, {{"n", L({I(1)})}}), EKind::Type,
                 "diff(): the orders do not match the point");
}

TEST(CallMpmath, PolyrootsPaths) {
    // The coefficients run from the highest power, so this is x*x - 1, and the roots are expected
    // in ascending order.
    auto r = call("polyroots", {L({I(1), I(0), I(-1)})});
    const auto& items = r.value().as_list().items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].as_float(), -1.0);
    EXPECT_EQ(items[1].as_float(), 1.0);
    auto e = call("polyroots", {L({I(1), I(0), I(-1)})}, {{"error", Value::from_bool(true)}});
    // The reported error for these exact roots is 2**-52, the machine epsilon, and not zero.
    EXPECT_EQ(e.value().as_tuple().items[1].as_float(), 2.220446049250313e-16);
    // x - i has the single root i, so complex coefficients must work and give a Complex root.
    auto c = call("polyroots", {L({I(1), C(0, -1)})});
    ASSERT_TRUE(c.value().as_list().items[0].is(Kind::Complex));
    EXPECT_EQ(c.value().as_list().items[0].as_complex_pair().im, 1.0);
    expect_error(call("polyroots", {L({S("a")})}), EKind::Type, "a number is required");
    // A zero leading coefficient is refused with the zero-polynomial message, even though the
    // other coefficients are not zero.
    expect_error(call("polyroots", {L({I(0), I(1), I(2)})}), EKind::Value,
                 "Input to polyroots must not be the zero polynomial");
    // A non-zero constant has no roots. The result is then a bare List even with error set, so
    // callers cannot always unpack a tuple.
    EXPECT_TRUE(
        call("polyroots", {L({I(5)})}, {{"error", Value::from_bool(true)}}).value().is(Kind::List));

    AtPrecision p(100);
    // x*x - 2 has irrational roots. With maxsteps and extraprec at these values the extended form
    // takes the call and returns Mpf roots.
    auto mp =
        call("polyroots", {L({I(1), I(0), I(-2)})}, {{"maxsteps", I(500)}, {"extraprec", I(300)}});
    ASSERT_TRUE(mp.ok());
    EXPECT_TRUE(mp.value().as_list().items[0].is(Kind::Mpf));
    // Declined by the extended form: answered in doubles.
    for (auto kw : {pymp::Kwarg{"extraprec", I(5000)}, pymp::Kwarg{"maxsteps", I(200000)},
                    pymp::Kwarg{"cleanup", Value::from_bool(true)}, pymp::Kwarg{"n", I(3)}}) {
        SCOPED_TRACE(kw.first);
        // x + 2 has the exact root -2, so the value is the same in doubles, and reading it as a
        // Float shows which path answered.
        auto d = call("polyroots", {L({I(1), I(2)})}, {kw});
        ASSERT_TRUE(d.ok());
        EXPECT_EQ(d.value().as_list().items[0].as_float(), -2.0);
    }
    expect_error(call("polyroots", {L({})}), EKind::Value,
                 "Input to polyroots must not be the zero polynomial");
    // At 1001 bits the same polynomial that gave Mpf roots at 100 bits is answered with Floats, so
    // a high working precision alone does not ensure extended results.
    pympf::restore_working_precision(1001);
    auto big = call("polyroots", {L({I(1), I(0), I(-2)})});
    EXPECT_TRUE(big.value().as_list().items[0].is(Kind::Float));
}

}  // namespace VN_FILE_ID
}  // namespace
