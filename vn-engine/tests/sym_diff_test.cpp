// The symbolic derivative: rule by rule, and against finite differences of
// the double evaluation on random expressions.
#include "exact/sym_diff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "sym_test_util.h"
#include "symbolic/pysym_eval.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using F = sym::FuncKind;

// Results are compared as printed text, so a row pins the order of terms and factors as well as
// the mathematics: a change in the printer or in how sums and products are sorted can break it
// while the derivative stays right.
TEST(Derivative, Rules) {
    ExprRef x = S("x"), y = S("y"), z = S("z");
    // The expected derivative as text, or as the expression the builders make.
    struct Want {
        // Both constructors are implicit so that a table row can give either a string or a built
        // expression. The expression form is printed at once, and from then on the two kinds of
        // row are compared in the same way.
        Want(const char* t) : text(t) {}
        Want(ExprRef e) : text(str(e)) {}
        std::string text;
    };
    struct Case {
        ExprRef e;
        Want want;
    };
    const Case cases[] = {
        {pi(), "0"},
        {E(), "0"},
        {Q(3, 4), "0"},
        {y, "0"},
        {x, "1"},
        {zoo(), "nan"},
        {nan(), "nan"},
        {fn(F::exp, N(2)), "0"},
        {fn(F::sin, y), "0"},
        {fn(F::log, x), "1/x"},
        {fn(F::Abs, x), "x/Abs(x)"},
        {fn(F::sin, pw(x, N(2))), "2*x*cos(x**2)"},
        {pw(x, N(3)), "3*x**2"},
        {pw(N(2), x), "2**x*log(2)"},
        {pw(x, x), mul({pw(x, x), add({fn(F::log, x), N(1)})})},
        {mul({x, y, z}), "y*z"},
        {fn(F::cos, x), "-sin(x)"},
        {fn(F::cot, x), "-cot(x)**2 - 1"},
        {fn(F::tan, x), "tan(x)**2 + 1"},
        {fn(F::sec, x), "tan(x)*sec(x)"},
        {fn(F::csc, x), neg(mul({fn(F::cot, x), fn(F::csc, x)}))},
        {fn(F::atan, x), "1/(x**2 + 1)"},
        {fn(F::tanh, x), add({N(1), neg(pw(fn(F::tanh, x), N(2)))})},
        {fn(F::asin, x), pw(add({N(1), neg(pw(x, N(2)))}), Q(-1, 2))},
        {fn(F::acos, x), neg(pw(add({N(1), neg(pw(x, N(2)))}), Q(-1, 2)))},
        {add({pw(x, N(2)), mul({N(3), x}), N(1)}), "2*x + 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.e));
        EXPECT_EQ(str(sym::derivative(c.e, "x")), c.want.text);
    }
}

// Random expressions in x built from safe building blocks (positive arguments for log
// and fractional powers), checked against a central difference.
class Gen {
  public:
    // The seed alone determines the stream of raw numbers, since std::mt19937 is fully specified
    // by the standard.
    explicit Gen(unsigned seed) : rng_(seed) {}
    ExprRef expr(int depth) {
        // At depth 0 only the three leaf cases can be drawn, which is what ends the recursion. A
        // call with depth 3 therefore nests at most three compound cases above a leaf.
        int pick = depth <= 0 ? pick_of(3) : pick_of(12);
        ExprRef x = S("x");
        switch (pick) {
        case 0:
            return x;
        case 1:
            // Gives -3 to 3, so zero and negative constants occur too.
            return N(pick_of(7) - 3);
        case 2:
            return mul({N(pick_of(5) + 1), x});
        case 3:
            return add({expr(depth - 1), expr(depth - 1)});
        case 4:
            return mul({expr(depth - 1), expr(depth - 1)});
        case 5:
            // The exponent is 1 to 4, never zero or negative, so a base that vanishes cannot
            // create a pole.
            return pw(expr(depth - 1), N(pick_of(4) + 1));
        case 6:
            return fn(F::sin, expr(depth - 1));
        case 7:
            return fn(F::cos, expr(depth - 1));
        case 8:
            // Dividing by 4 slows the growth of nested exponentials, which keeps more samples
            // under the 1e6 cut in the test below.
            return fn(F::exp, div(expr(depth - 1), N(4)));
        case 9:
            // For a real inner value u the argument is 3 + u**2, at least 3, so the logarithm
            // stays real.
            return fn(F::log, add({N(3), pw(expr(depth - 1), N(2))}));
        case 10:
            // The radicand is 2 + u**2, at least 2, so neither the root nor the negative power in
            // its derivative meets zero.
            return pw(add({N(2), pw(expr(depth - 1), N(2))}), Q(1, 2));
        default:
            return fn(F::atan, expr(depth - 1));
        }
    }

  private:
    // The remainder is taken unsigned and lies in 0 to n-1; n must be positive.
    int pick_of(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    std::mt19937 rng_;
};

// A failed evaluation becomes NAN. For the function values that leads to a skipped sample, but for
// the derivative it makes EXPECT_NEAR fail, because a comparison with NaN is false.
double at(const ExprRef& e, double x) {
    auto r = pysym::eval_f64(*e, [x](std::string_view n) -> std::optional<double> {
        if (n == "x") return x;
        return std::nullopt;
    });
    return r.ok() ? r.value : NAN;
}

TEST(Derivative, AgreesWithFiniteDifferences) {
    Gen g(20261213);
    int checked = 0;
    for (int i = 0; i < 300; ++i) {
        ExprRef e = g.expr(3);
        ExprRef d = sym::derivative(e, "x");
        for (double x0 : {-0.7, 0.3, 1.1}) {
            const double h = 1e-5;
            double fp = at(e, x0 + h), fm = at(e, x0 - h), dv = at(d, x0);
            // Only the function values decide whether a point is skipped. dv is left out on
            // purpose of the condition, so a derivative that fails where the function is fine is
            // reported.
            if (!std::isfinite(fp) || !std::isfinite(fm) || std::fabs(fp) > 1e6) continue;
            double fd = (fp - fm) / (2 * h);
            SCOPED_TRACE(str(e) + "  d/dx = " + str(d) + " at " + std::to_string(x0));
            // The step error of a central difference shrinks with h**2, here 1e-10. Rounding in fp
            // - fm is magnified by 1/(2h), about 1e-11 times the size of fp, which the last term
            // of the tolerance covers.
            EXPECT_NEAR(dv, fd, 1e-5 * (1 + std::fabs(fd)) + 1e-9 * std::fabs(fp));
            ++checked;
        }
    }
    // 300 expressions at 3 points give at most 900 samples. Requiring more than 600 keeps the test
    // from passing because nearly everything was skipped.
    EXPECT_GT(checked, 600);
}

}  // namespace VN_FILE_ID
}  // namespace
