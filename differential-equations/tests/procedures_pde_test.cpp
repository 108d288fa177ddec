// The classic-PDE and linear-system procedures: worked examples solved through
// the registered model, refusals with their exact messages, and computes
// called directly for inputs the engine's own limits would stop.
#include "procedures/procedures_pde.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/json.h"
#include "capability/engine.h"
#include "model/lib.h"
#include "numeric/pympf.h"
#include "procedures/procedures_linear_systems.h"
#include "procedures_test_util.h"

namespace {
namespace VN_FILE_ID {

using engine::NamedInput;
using proctest::complex;
using proctest::count;
using proctest::DirectCase;
using proctest::F;
using proctest::flag;
using proctest::floats;
using proctest::I;
using proctest::list;
using proctest::mat;
using proctest::num;
using proctest::number;
using proctest::RefusedCase;
using proctest::run_direct;
using proctest::run_refused;
using proctest::run_solved;
using proctest::S;
using proctest::solve;
using proctest::SolvedCase;
using proctest::text;
using proctest::vec;
using proctest::Want;
using proctest::words;
using py::Value;

constexpr auto kValue = py::PyError::Kind::Value;
const double kNaN = std::nan("");

const double kPi = 3.141592653589793;

// 12 significant digits, as the procedures report.
double clean(double v) {
    char buf[64];
    // Printing and parsing back gives the double nearest the 12-digit decimal, so an expected
    // value can equal a reported one exactly: 8 / pi^3 becomes 0.258012275466.
    std::snprintf(buf, sizeof buf, "%.12g", v);
    return std::stod(buf);
}

const char* kFinite = "every input must be a finite number";
const char* kOverflow = "the result is not finite (it overflows)";

// ---- Linear systems ----------------------------------------------------------------

TEST(RouthHurwitz, WorkedExamples) {
    auto rh = [](std::vector<double> c) { return std::vector<NamedInput>{vec("coeffs", c)}; };
    // The expected values are the verdict, the number of roots right of the imaginary axis and the
    // first column of the Routh array, whose sign changes give that number.
    auto want = [](bool stable, double roots, std::vector<double> column) {
        return std::vector<Want>{flag("stable", stable), number("rhp_roots", roots),
                                 list("first_column", std::move(column))};
    };
    // For s^3 + s^2 + 2 s + 8 the third entry is (1 * 2 - 1 * 8) / 1 = -6, so the column 1, 1, -6,
    // 8 changes sign twice and two roots lie on the right. Negating all the coefficients leaves
    // the roots alone, and the column is reported for the positive leading coefficient.
    run_solved({
        {"routh_hurwitz", rh({1, 6, 11, 6}), want(true, 0, {1, 6, 10, 6})},
        {"routh_hurwitz", rh({1, 1, 2, 8}), want(false, 2, {1, 1, -6, 8})},
        {"routh_hurwitz", rh({-1, -6, -11, -6}), want(true, 0, {1, 6, 10, 6})},
        {"routh_hurwitz", rh({1, -2}), want(false, 1, {1, -2})},
        {"routh_hurwitz", rh({2, 3}), want(true, 0, {2, 3})},
        // The exact values of the doubles, rounded only at the end.
        {"routh_hurwitz", rh({1.0, 0.1, 0.2, 0.3}), want(false, 2, {1.0, 0.1, -2.8, 0.3})},
    });
}

// Zeros in the first column: a zero row is replaced by the derivative of the
// auxiliary polynomial above it; a zero leading a row that is not all zero has no
// finite column, and the count comes without one. The counts are those of the
// factored polynomials: s^2 - 5 (+-sqrt 5), (s + 2)(s^2 - 1), (s - 1)(s^2 + 1),
// s^4 - 1 (1, -1, +-i: on the axis but with one root right of it), the fifth roots
// of unity but 1 (two right of the axis), s^4 + s^3 + 2 s^2 + 2 s + 3 (two, a
// textbook case of the epsilon rule).
TEST(RouthHurwitz, ZerosInTheFirstColumn) {
    auto rh = [](std::vector<double> c) { return std::vector<NamedInput>{vec("coeffs", c)}; };
    // Each polynomial here has a root right of the axis, so stable is fixed at false. An empty
    // column stands for an answer without first_column.
    auto want = [](double roots, std::vector<double> column) {
        std::vector<Want> w{flag("stable", false), number("rhp_roots", roots)};
        if (!column.empty()) w.push_back(list("first_column", std::move(column)));
        return w;
    };
    // For s^2 - 5 the second row is zero, and the derivative 2 s of the row above puts 2 in its
    // place: 1, 2, -5 has one sign change. For s^4 - 1 the derivative row is 4, 0, but the next
    // one is 0, -1: it leads with zero without being all zero, so no column is reported.
    run_solved({
        {"routh_hurwitz", rh({1, 0, -5}), want(1, {1, 2, -5})},
        {"routh_hurwitz", rh({1, 2, -1, -2}), want(1, {1, 2, 4, -2})},
        {"routh_hurwitz", rh({1, -1, 1, -1}), want(1, {1, -1, -2, -1})},
        {"routh_hurwitz", rh({1, 0, 0, 0, -1}), want(1, {})},
        {"routh_hurwitz", rh({1, 1, 1, 1, 1}), want(2, {})},
        {"routh_hurwitz", rh({1, 1, 2, 2, 3}), want(2, {})},
    });
}

TEST(RouthHurwitz, Refusals) {
    auto rh = [](std::vector<double> c) { return std::vector<NamedInput>{vec("coeffs", c)}; };
    // Roots on the imaginary axis and none right of it: (s + 1)(s^2 + 1), s^2 + 4,
    // s (s^2 + 2 s + 3), (s^2 + 1)^2.
    run_refused({
        {"routh_hurwitz", rh({1, 1, 1, 1}),
         "2 roots on the imaginary axis and none in the right half-plane: marginally stable at "
         "best"},
        {"routh_hurwitz", rh({1, 0, 4}),
         "2 roots on the imaginary axis and none in the right half-plane: marginally stable at "
         "best"},
        {"routh_hurwitz", rh({1, 2, 3, 0}),
         "1 root on the imaginary axis and none in the right half-plane: marginally stable at "
         "best"},
        {"routh_hurwitz", rh({1, 0, 2, 0, 1}),
         "4 roots on the imaginary axis and none in the right half-plane: marginally stable at "
         "best"},
        {"routh_hurwitz", rh({0, 1, 2}), "the leading coefficient must not be 0"},
    });

    const char* kLength = "give 2 to 9 coefficients (degree 1 to 8), highest power first";
    // One and ten coefficients lie just outside the accepted 2 to 9. A leading -0.0 compares equal
    // to 0 and is refused like it. A NaN is stopped by the conversion to an exact ratio, which
    // explains why its message differs from the usual one about finite input.
    run_direct({
        {procedures::positional<procedures::routh_hurwitz>, {floats({1})}, kValue, kLength},
        {procedures::positional<procedures::routh_hurwitz>,
         {floats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
         kValue,
         kLength},
        {procedures::positional<procedures::routh_hurwitz>,
         {floats({-0.0, 1})},
         kValue,
         "the leading coefficient must not be 0"},
        {procedures::positional<procedures::routh_hurwitz>,
         {floats({1, kNaN})},
         kValue,
         "cannot convert NaN to integer ratio"},
    });
}

// The stability of x' = A x is read from the characteristic polynomial det(s I - A), reported with
// leading coefficient 1 and highest power first, through the same count of roots right of the
// axis.
TEST(LinearSystemStability, WorkedExamples) {
    auto want = [](bool stable, double count, std::vector<double> poly) {
        return std::vector<Want>{flag("stable", stable), number("unstable_eigenvalues", count),
                                 list("char_poly", std::move(poly))};
    };
    // For {{1, 2}, {3, 4}} the trace is 5 and the determinant -2, giving s^2 - 5 s - 2 with roots
    // near 5.37 and -0.37: one unstable. The last case also has an eigenvalue 0, but the
    // eigenvalue 1 already settles instability, so it is answered and not refused as marginal.
    run_solved({
        {"linear_system_stability",
         {mat("A", {{-1, 2, 0}, {0, -3, 1}, {1, 0, -2}})},
         want(true, 0, {1, 6, 11, 4})},
        {"linear_system_stability", {mat("A", {{0, 1}, {-2, -3}})}, want(true, 0, {1, 3, 2})},
        {"linear_system_stability", {mat("A", {{1, 2}, {3, 4}})}, want(false, 1, {1, -5, -2})},
        {"linear_system_stability", {mat("A", {{1, 0}, {0, 1}})}, want(false, 2, {1, -2, 1})},
        {"linear_system_stability", {mat("A", {{2}})}, want(false, 1, {1, -2})},
        {"linear_system_stability", {mat("A", {{-3}})}, want(true, 0, {1, 3})},
        {"linear_system_stability",
         {mat("A", {{0.1, 0.2}, {0.3, 0.4}})},
         want(false, 1, {1, -0.5, -0.02})},
        // Zeros in the Routh array's first column: eigenvalues +-sqrt 5, +-1, then
        // 1, -1, -2, and 1 with 0.
        {"linear_system_stability", {mat("A", {{1, -4}, {-1, -1}})}, want(false, 1, {1, 0, -5})},
        {"linear_system_stability", {mat("A", {{0, 1}, {1, 0}})}, want(false, 1, {1, 0, -1})},
        {"linear_system_stability",
         {mat("A", {{1, 0, 0}, {0, -1, 0}, {0, 0, -2}})},
         want(false, 1, {1, 2, -1, -2})},
        {"linear_system_stability", {mat("A", {{1, 0}, {0, 0}})}, want(false, 1, {1, -1, 0})},
    });
}

TEST(LinearSystemStability, Refusals) {
    // A rotation, a shear and a single zero. The solutions of the first stay bounded and those of
    // the second grow linearly, yet both have two eigenvalues on the axis and get the same
    // cautious message.
    run_refused({
        {"linear_system_stability",
         {mat("A", {{0, 1}, {-1, 0}})},
         "2 eigenvalues on the imaginary axis and none in the right half-plane: marginally "
         "stable at best"},
        {"linear_system_stability",
         {mat("A", {{0, 1}, {0, 0}})},
         "2 eigenvalues on the imaginary axis and none in the right half-plane: marginally "
         "stable at best"},
        {"linear_system_stability",
         {mat("A", {{0}})},
         "1 eigenvalue on the imaginary axis and none in the right half-plane: marginally "
         "stable at best"},
    });
    const char* kShape = "A must be square, of size 1 to 8";
    std::vector<Value> nine;
    // Nine rows of nine: square, and one past the largest accepted size.
    for (int r = 0; r < 9; ++r) nine.push_back(floats(std::vector<double>(9, 1.0)));
    // The shapes are two by three, ragged, empty and too large, all under one message. In the
    // overflow case the trace 2e300 still fits a double, but the determinant 1e600 does not.
    run_direct({
        {procedures::positional<procedures::linear_system_stability>,
         {py::new_list({floats({1, 2, 3}), floats({4, 5, 6})})},
         kValue,
         kShape},
        {procedures::positional<procedures::linear_system_stability>,
         {py::new_list({floats({1, 2}), floats({3})})},
         kValue,
         kShape},
        {procedures::positional<procedures::linear_system_stability>,
         {py::new_list({})},
         kValue,
         kShape},
        {procedures::positional<procedures::linear_system_stability>,
         {py::new_list(nine)},
         kValue,
         kShape},
        // An exact coefficient beyond the float range.
        {procedures::positional<procedures::linear_system_stability>,
         {py::new_list({floats({1e300, 0}), floats({0, 1e300})})},
         kValue,
         kOverflow},
    });
    // A row that is a bare number and not a list is an error of type, not of value. Only the kind
    // is checked, not the wording.
    py::Result<Value> r =
        procedures::positional<procedures::linear_system_stability>({py::new_list({I(1)})});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), py::PyError::Kind::Type);
}

TEST(PhasePortrait2x2, WorkedExamples) {
    auto pp = [](std::vector<std::vector<double>> A) {
        return std::vector<NamedInput>{mat("A", A)};
    };
    // The expected values for real eigenvalues, smaller one first. The order type, stability,
    // lambda1, lambda2, trace, det is the one the indexed checks at the end of this test rely on.
    auto real = [](const char* type, const char* stab, double l1, double l2, double T, double D) {
        return std::vector<Want>{words("type", type),   words("stability", stab),
                                 number("lambda1", l1), number("lambda2", l2),
                                 number("trace", T),    number("det", D)};
    };
    const char* kAsym = "asymptotically stable";
    const char* kMarginal = "stable (not asymptotically)";
    // The signs of the determinant, the trace and the discriminant pick the type. {{1, -5}, {1,
    // 1}} has trace 2 and determinant 6, so the discriminant is 4 - 24 = -20 and the pair is 1 +-
    // 2.236i, with the positive imaginary part first. For a double eigenvalue the trace and
    // determinant cannot separate star from degenerate node, or the zero matrix from a shear: the
    // off-diagonal entries do.
    run_solved({
        {"phase_portrait_2x2", pp({{0, 1}, {-2, -3}}), real("stable node", kAsym, -2, -1, -3, 2)},
        {"phase_portrait_2x2",
         pp({{1, -5}, {1, 1}}),
         {words("type", "unstable spiral"), words("stability", "unstable"),
          complex("lambda1", 1.0, 2.2360679775), complex("lambda2", 1.0, -2.2360679775),
          number("trace", 2), number("det", 6)}},
        {"phase_portrait_2x2", pp({{1, 2}, {3, 0}}), real("saddle", "unstable", -2, 3, 1, -6)},
        {"phase_portrait_2x2",
         pp({{0, 1}, {-1, 0}}),
         {words("type", "center"), words("stability", kMarginal), complex("lambda1", 0.0, 1.0),
          complex("lambda2", 0.0, -1.0), number("trace", 0), number("det", 1)}},
        {"phase_portrait_2x2", pp({{-1, 0}, {0, -1}}),
         real("stable star (proper node)", kAsym, -1, -1, -2, 1)},
        {"phase_portrait_2x2", pp({{-1, 1}, {0, -1}}),
         real("stable degenerate node", kAsym, -1, -1, -2, 1)},
        {"phase_portrait_2x2", pp({{3, 0}, {0, 3}}),
         real("unstable star (proper node)", "unstable", 3, 3, 6, 9)},
        {"phase_portrait_2x2", pp({{1, 0}, {0, 0}}),
         real("degenerate (line of equilibria)", "unstable", 0, 1, 1, 0)},
        {"phase_portrait_2x2", pp({{-1, 0}, {0, 0}}),
         real("degenerate (line of equilibria)", kMarginal, -1, 0, -1, 0)},
        {"phase_portrait_2x2", pp({{0, 0}, {0, 0}}),
         real("degenerate (every point an equilibrium)", kMarginal, 0, 0, 0, 0)},
        {"phase_portrait_2x2", pp({{0, 1}, {0, 0}}),
         real("degenerate (shear)", "unstable", 0, 0, 0, 0)},
        // Near a double eigenvalue the discriminant (a - d)^2 + 4bc is taken
        // exactly: a rounded trace and determinant would give 2.00000000985
        // or even a complex pair.
        {"phase_portrait_2x2", pp({{2, 0}, {0, 2.0000001}}),
         real("unstable node", "unstable", 2, 2.0000001, 4.0000001, 4.0000002)},
        // (Answers show twelve digits: both eigenvalues read 2, and real.)
        {"phase_portrait_2x2", pp({{2, 0}, {0, 2.0000000000000004}}),
         real("unstable node", "unstable", 2, 2, 4, 4)},
        // Entries at both ends of the range: nothing is squared in doubles.
        {"phase_portrait_2x2", pp({{1e-300, 0}, {0, 2e-300}}),
         real("unstable node", "unstable", 1e-300, 2e-300, 3e-300, 0)},
        {"phase_portrait_2x2", pp({{6.507148785398908e+156, 9.22e-52}, {3e-196, 8.06e-35}}),
         real("unstable node", "unstable", 8.06e-35, 6.5071487854e156, 6.5071487854e156,
              5.24476192103e122)},
    });
    // The eigenvalues (0.5 +- sqrt 0.33) / 2, about -0.037 and 0.537, are irrational, so only
    // their signs are checked, while the trace and determinant must equal their decimals.
    engine::Answer a = solve("phase_portrait_2x2", pp({{0.1, 0.2}, {0.3, 0.4}}));
    ASSERT_EQ(engine::outcome_text(a.outcome), "SOLVED") << a.message;
    EXPECT_EQ(a.values[0].value.as_string(), "saddle");
    EXPECT_LT(*a.values[2].value.to_f64(), 0.0);
    EXPECT_GT(*a.values[3].value.to_f64(), 0.0);
    EXPECT_EQ(a.values[4].value.to_f64(), 0.5);
    EXPECT_EQ(a.values[5].value.to_f64(), -0.02);
}

TEST(PhasePortrait2x2, Refusals) {
    const char* kShape = "A must be a 2x2 matrix";
    // Rows that are too long and rows that are too many get the same message. With 1e308 twice on
    // the diagonal even the trace, 2e308, is beyond the double range.
    run_direct({
        {procedures::positional<procedures::phase_portrait_2x2>,
         {py::new_list({floats({1, 2, 3}), floats({3, 0})})},
         kValue,
         kShape},
        {procedures::positional<procedures::phase_portrait_2x2>,
         {py::new_list({floats({1, 2}), floats({3, 0}), floats({1, 1})})},
         kValue,
         kShape},
        {procedures::positional<procedures::phase_portrait_2x2>,
         {py::new_list({floats({1e308, 0}), floats({0, 1e308})})},
         kValue,
         kOverflow},
    });
}

TEST(LinearSystemSolution, Values) {
    const double e1 = std::exp(-1.0), e2 = std::exp(-2.0);
    // Rounds to 11 decimals after the point, where clean rounds to significant digits, because
    // that is how the components of the solution are rounded.
    auto round11 = [](double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.11f", v);
        return std::stod(buf);
    };
    // A has eigenvalues -1 and -2, and from (1, 0) the solution is x1 = 2 e^-t - e^-2t and x2 = 2
    // e^-2t - 2 e^-t. At t = 1 this is about 0.6004 and -0.4651.
    const double x1 = round11(2 * e1 - e2), x2 = round11(2 * e2 - 2 * e1);
    // The matrix exponential rounds its components itself; compared here to
    // the last of the 11 decimals.
    struct Case {
        std::vector<NamedInput> inputs;
        std::vector<double> x;
    };
    const std::vector<Case> cases = {
        {{mat("A", {{0, 1}, {-2, -3}}), vec("x0", {1, 0}), num("t", 1)}, {x1, x2}},
        {{mat("A", {{0.5}}), vec("x0", {2}), num("t", 2)}, {round11(2 * std::exp(1.0))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x[0]);
        engine::Answer a = solve("linear_system_solution", c.inputs);
        ASSERT_EQ(engine::outcome_text(a.outcome), "SOLVED") << a.message;
        ASSERT_EQ(a.values.size(), 2u);
        const auto& xs = a.values[0].value.items();
        ASSERT_EQ(xs.size(), c.x.size());
        for (std::size_t j = 0; j < xs.size(); ++j) EXPECT_NEAR(*xs[j].to_f64(), c.x[j], 1e-11);
        // The second output, x1, repeats the first component of the vector and has to be the same
        // double.
        EXPECT_EQ(a.values[1].value.to_f64(), xs[0].to_f64());
    }
    // At t = 0 the second component is a true zero (every term of it is 0),
    // which the matrix exponential reports as 0.0.
    run_solved({
        {"linear_system_solution",
         {mat("A", {{0, 1}, {-2, -3}}), vec("x0", {1, 0}), num("t", 0)},
         {list("x", {1.0, 0.0}), number("x1", 1.0)}},
    });
    // The limit is 6 here, against 8 for the stability check, so a matrix of size 7 is the first
    // one refused. The second case is square and within the limit, and fails only because x0 has
    // three entries for two rows.
    run_refused({
        {"linear_system_solution",
         {mat("A", {{1, 0, 0, 0, 0, 0, 0},
                    {0, 1, 0, 0, 0, 0, 0},
                    {0, 0, 1, 0, 0, 0, 0},
                    {0, 0, 0, 1, 0, 0, 0},
                    {0, 0, 0, 0, 1, 0, 0},
                    {0, 0, 0, 0, 0, 1, 0},
                    {0, 0, 0, 0, 0, 0, 1}}),
          vec("x0", {1, 1, 1, 1, 1, 1, 1}), num("t", 1)},
         "A must be square, of size 1 to 6"},
        {"linear_system_solution",
         {mat("A", {{0, 1}, {-2, -3}}), vec("x0", {1, 0, 2}), num("t", 1)},
         "x0 needs one entry per row of A"},
    });
}

// ---- Fourier sine coefficient ------------------------------------------------------

TEST(FourierSineCoefficient, Values) {
    // Builds the inputs for b_n = (2 / L) times the integral of f(x) sin(n pi x / L) from 0 to L.
    auto fs = [](const char* fx, double L, std::int64_t n) {
        return std::vector<NamedInput>{text("f", fx), num("L", L), count("n", n)};
    };
    const double p = kPi;
    // For x (1 - x) on [0, 1] the coefficient is 8 / (n pi)^3 for odd n and 0 for even n. For the
    // constant 1 it is 4 / (n pi) for odd n whatever L is, hence 4 / (3 pi) with L = 2. The zeros
    // have no tolerance: rounding noise left over from cancelling terms would fail. The x**6 case
    // sums terms as large as 2.35 to about 0.1 and so is given some slack.
    run_solved({
        {"fourier_sine_coefficient",
         fs("x*(1 - x)", 1, 1),
         {number("b_n", clean(8 / (p * p * p)))}},
        {"fourier_sine_coefficient",
         fs("x*(1 - x)", 1, 3),
         {number("b_n", clean(8 / (27 * p * p * p)), 1e-15)}},
        {"fourier_sine_coefficient", fs("x*(1 - x)", 1, 2), {number("b_n", 0.0)}},
        {"fourier_sine_coefficient", fs("1", 1, 1), {number("b_n", clean(4 / p))}},
        {"fourier_sine_coefficient", fs("1", 2, 3), {number("b_n", clean(4 / (3 * p)))}},
        {"fourier_sine_coefficient", fs("1", 1, 4), {number("b_n", 0.0)}},
        {"fourier_sine_coefficient",
         fs("x**6", 1, 1),
         {number("b_n",
                 clean(2 / p - 60 / std::pow(p, 3) + 720 / std::pow(p, 5) - 2880 / std::pow(p, 7)),
                 1e-11)}},
        // Terms of about 1.6e5 that cancel exactly give a zero coefficient.
        {"fourier_sine_coefficient", fs("x*(100-x)", 100, 2), {number("b_n", 0.0)}},
        {"fourier_sine_coefficient", fs("1000000*x*(1 - x)", 1, 2), {number("b_n", 0.0)}},
        {"fourier_sine_coefficient", fs("100000*x*(1 - x)", 1, 2), {number("b_n", 0.0)}},
    });
}

TEST(FourierSineCoefficient, Refusals) {
    auto fs = [](const char* fx, double L, std::int64_t n) {
        return std::vector<NamedInput>{text("f", fx), num("L", L), count("n", n)};
    };
    // Degree 7 is the first one refused. Zero is outside the range for both L and n, and the two
    // share a message.
    run_refused({
        {"fourier_sine_coefficient", fs("x**7", 1, 1), "polynomials up to degree 6 are supported"},
        {"fourier_sine_coefficient", fs("sin(x)", 1, 1),
         "this capability needs f(x) to be a polynomial in x"},
        {"fourier_sine_coefficient", fs("x", 1, 0), "needs L > 0 and n >= 1"},
        {"fourier_sine_coefficient", fs("x", 0, 1), "needs L > 0 and n >= 1"},
    });
    // The first case has two bad inputs, an infinite L and n = 0. The message about finite input
    // must win, so that check comes before the range check.
    run_direct({
        {procedures::positional<procedures::fourier_sine_coefficient>,
         {S("x"), F(INFINITY), I(0)},
         kValue,
         kFinite},
        // n = 1.9 is used as 1; a Bool L is not a number.
        {procedures::positional<procedures::fourier_sine_coefficient>,
         {S("x"), py::new_bool(true), I(1)},
         kValue,
         kFinite},
        // An L whose powers leave the float range.
        {procedures::positional<procedures::fourier_sine_coefficient>,
         {S("x**6"), F(1e100), I(1)},
         kValue,
         kOverflow},
    });
    // This checks only that a fractional n is accepted, not the coefficient that results.
    py::Result<Value> truncated =
        procedures::positional<procedures::fourier_sine_coefficient>({S("1"), F(1), F(1.9)});
    ASSERT_TRUE(truncated.ok());
}

// Lengths near the ends of the double range (mpmath references at 80 digits).
TEST(FourierSineCoefficient, ExtremeLengths) {
    auto fs = [](const char* fx, double L, std::int64_t n) {
        return std::vector<NamedInput>{text("f", fx), num("L", L), count("n", n)};
    };
    // The tolerance is relative, because the references run from about 1e-301 to 1e299 and no
    // absolute one would suit them all.
    auto near = [](double v) { return number("b_n", v, 1e-11 * std::fabs(v)); };
    // The coefficient of x^m grows as L^m. With L = 1e50, x^6 gives 1e300 times the value 0.100767
    // for length 1, close to the top of the range. For the constant 1 the length cancels, so even
    // the smallest positive double must give 4 / pi, although n pi / L overflows there.
    run_solved({
        {"fourier_sine_coefficient", fs("x^6", 1e50, 1), {near(1.0076773046265729717e+299)}},
        {"fourier_sine_coefficient", fs("x", 1e300, 3), {near(2.1220659078919379217e+299)}},
        {"fourier_sine_coefficient", fs("x^6", 1e-50, 7), {near(8.5442844757778129718e-302)}},
        {"fourier_sine_coefficient", fs("1", 5e-324, 1), {near(1.2732395447351626862)}},
    });
}

// ---- Series ------------------------------------------------------------------------

std::vector<NamedInput> heat(const char* fx, double L, double alpha, std::int64_t N, double x,
                             double t) {
    return {text("f", fx), num("L", L), num("alpha", alpha),
            count("N", N), num("x", x), num("t", t)};
}

TEST(HeatEquationSeries, Values) {
    const double p = kPi;
    double sum = 0;
    // The reference adds b_n e^(-n^2 pi^2 / 10) sin(n pi / 2) for alpha = 1, L = 1, t = 0.1 and x
    // = 0.5. The even coefficients of x (1 - x) are 0, so odd n up to 9 cover all of N = 10. The
    // first term, about 0.09616, makes up nearly all of the sum.
    for (int n = 1; n <= 9; n += 2) {
        sum += 8 / (n * n * n * p * p * p) * std::exp(-n * n * p * p / 10) * std::sin(n * p / 2);
    }
    const double b1 = clean(8 / (p * p * p));
    // At t = 0 nothing decays and the sum only approaches f(0.5) = 0.25. The first term left out
    // bounds the error: 8 / (11 pi)^3 is about 1.94e-4 for N = 10, inside the 2e-4 allowed. At x =
    // 1 the sines of multiples of a rounded pi need not be exactly 0, hence 1e-15. By t = 1000 the
    // factor e^(-9870) has underflowed to 0.
    run_solved({
        {"heat_equation_series",
         heat("x*(1 - x)", 1, 1, 10, 0.5, 0.1),
         {number("u", clean(sum), 1e-14), number("b_1", b1)}},
        {"heat_equation_series",
         heat("x*(1 - x)", 1, 1, 1, 0.5, 0.1),
         {number("u", clean(8 / (p * p * p) * std::exp(-p * p / 10)), 1e-14), number("b_1", b1)}},
        {"heat_equation_series",
         heat("x*(1 - x)", 1, 1, 10, 0.5, 0),
         {number("u", 0.25, 2e-4), number("b_1", b1)}},
        {"heat_equation_series",
         heat("x*(1 - x)", 1, 1, 500, 0.5, 0),
         {number("u", 0.25, 2e-9), number("b_1", b1)}},
        {"heat_equation_series",
         heat("x*(1 - x)", 1, 1, 10, 0, 0.1),
         {number("u", 0.0), number("b_1", b1)}},
        {"heat_equation_series",
         heat("x*(1 - x)", 1, 1, 10, 1, 0.1),
         {number("u", 0.0, 1e-15), number("b_1", b1)}},
        {"heat_equation_series",
         heat("x*(1 - x)", 1, 1, 10, 0.5, 1000),
         {number("u", 0.0), number("b_1", b1)}},
        // A profile whose even coefficients cancel exactly.
        {"heat_equation_series",
         heat("x*(100-x)", 100, 1, 2, 50, 0),
         {number("u", clean(80000 / (p * p * p)), 1e-6),
          number("b_1", clean(80000 / (p * p * p)), 1e-6)}},
    });
}

TEST(HeatEquationSeries, Refusals) {
    const char* kRange = "needs L > 0, alpha > 0, t >= 0, 0 <= x <= L and 1 <= N <= 500";
    // Each of the first five cases breaks a single bound, with N tried just below and just above
    // its range. A negative time is refused here, though the wave equation accepts one.
    run_refused({
        {"heat_equation_series", heat("x*(1 - x)", 1, 1, 10, 2, 0.1), kRange},
        {"heat_equation_series", heat("x*(1 - x)", 1, 1, 0, 0.5, 0.1), kRange},
        {"heat_equation_series", heat("x*(1 - x)", 1, 1, 501, 0.5, 0.1), kRange},
        {"heat_equation_series", heat("x*(1 - x)", 1, 0, 10, 0.5, 0.1), kRange},
        {"heat_equation_series", heat("x*(1 - x)", 1, 1, 10, 0.5, -0.1), kRange},
        {"heat_equation_series", heat("exp(x)", 1, 1, 10, 0.5, 0.1),
         "this capability needs f(x) to be a polynomial in x"},
    });
    run_direct({
        {procedures::positional<procedures::heat_equation_series>,
         {S("x"), F(1), F(kNaN), I(10), F(0.5), F(0)},
         kValue,
         kFinite},
    });
}

// Lengths near the ends of the double range: f = x on [0, 1.7e308] has b_1 = 2L/pi; on
// [0, 1e-306] the decay e^(-alpha (pi/L)^2 t) of the mode is about e^(-1e13).
TEST(HeatEquationSeries, ExtremeLengths) {
    // The value of 2L / pi for L = 1.7e308. The result fits a double but 2L does not, so a
    // computation that forms 2L first would overflow.
    const double two_l_over_pi = 1.0822536130248882443e+308;
    // In the first case x is L / 2 and t is 0, so the single mode has sine 1 and no decay, and u
    // equals b_1. In the second, (pi / L)^2 is about 1e613, out of range by itself, although the
    // whole exponent is not.
    run_solved({
        {"heat_equation_series",
         heat("x", 1.7e308, 1, 1, 8.5e307, 0),
         {number("u", two_l_over_pi, 1e-11 * two_l_over_pi),
          number("b_1", two_l_over_pi, 1e-11 * two_l_over_pi)}},
        {"heat_equation_series",
         heat("1", 1e-306, 1e-300, 1, 5e-307, 1e-300),
         {number("u", 0.0), number("b_1", clean(4 / kPi))}},
    });
}

std::vector<NamedInput> string_at(const char* fx, double L, double c, std::int64_t N, double x,
                                  double t, const char* g = nullptr) {
    std::vector<NamedInput> in = {text("f", fx), num("L", L), num("c", c),
                                  count("N", N), num("x", x), num("t", t)};
    // The initial velocity g is optional. It is left out altogether when null, so that a test can
    // compare a missing g with an explicit "0".
    if (g != nullptr) in.push_back(text("g", g));
    return in;
}

TEST(WaveEquationStringSeries, Values) {
    // The initial shape x (1 - x) at x = 0.25, which the series must return to at t = 0.
    const double at_rest = 0.1875;
    engine::Answer base =
        solve("wave_equation_string_series", string_at("x*(1 - x)", 1, 2, 20, 0.25, 0.3));
    ASSERT_EQ(engine::outcome_text(base.outcome), "SOLVED") << base.message;
    const double u = *base.values[0].value.to_f64();
    // The exact value comes from the odd, periodic extension F of f. With c t = 0.6, u = (F(0.85)
    // + F(-0.35)) / 2 = (0.1275 - 0.2275) / 2 = -0.05. Twenty terms reach it to 1e-5.
    EXPECT_NEAR(u, -0.05, 1e-5);
    // With no initial velocity the motion is even in time, so t = -0.3 must reproduce u, as must
    // an explicit g of "0". For f = 0, g = 1 and c = 1 the centre has moved by t = 0.25, since no
    // reflection from the ends has reached it yet.
    run_solved({
        {"wave_equation_string_series",
         string_at("x*(1 - x)", 1, 2, 500, 0.25, 0.3),
         {number("u", -0.05, 1e-9)}},
        {"wave_equation_string_series",
         string_at("x*(1 - x)", 1, 2, 20, 0.25, 0),
         {number("u", at_rest, 1e-4)}},
        {"wave_equation_string_series",
         string_at("x*(1 - x)", 1, 2, 20, 0.25, -0.3),
         {number("u", u)}},
        {"wave_equation_string_series",
         string_at("x*(1 - x)", 1, 2, 20, 0.25, 0.3, "0"),
         {number("u", u)}},
        {"wave_equation_string_series",
         string_at("0", 1, 1, 20, 0.5, 0.25, "1"),
         {number("u", 0.25, 1e-4)}},
        {"wave_equation_string_series",
         string_at("x*(1 - x)", 1, 2, 20, 0, 0.3),
         {number("u", 0.0)}},
    });
    // One full period is 2L / c = 1, after which each mode is back at its starting phase. The
    // small tolerance absorbs the rounding of the cosines at multiples of 2 pi.
    engine::Answer period =
        solve("wave_equation_string_series", string_at("x*(1 - x)", 1, 2, 20, 0.25, 1.0));
    engine::Answer start =
        solve("wave_equation_string_series", string_at("x*(1 - x)", 1, 2, 20, 0.25, 0.0));
    ASSERT_EQ(engine::outcome_text(period.outcome), "SOLVED");
    ASSERT_EQ(engine::outcome_text(start.outcome), "SOLVED");
    EXPECT_NEAR(*period.values[0].value.to_f64(), *start.values[0].value.to_f64(), 1e-12);
}

TEST(WaveEquationStringSeries, Refusals) {
    const char* kRange = "needs L > 0, c > 0, 0 <= x <= L and 1 <= N <= 500";
    // The range has no condition on t, as negative times are valid. The last case shows that g is
    // held to the same degree limit as f.
    run_refused({
        {"wave_equation_string_series", string_at("x", 1, 0, 20, 0.5, 0.3), kRange},
        {"wave_equation_string_series", string_at("x", 1, 2, 20, 1.5, 0.3), kRange},
        {"wave_equation_string_series", string_at("x", 1, 2, 0, 0.5, 0.3), kRange},
        {"wave_equation_string_series", string_at("x", 1, 2, 501, 0.5, 0.3), kRange},
        {"wave_equation_string_series", string_at("x", 1, 2, 20, 0.5, 0.3, "x**7"),
         "polynomials up to degree 6 are supported"},
    });
}

// Lengths and speeds near the ends of the double range. At x = 0 every mode vanishes,
// whatever its phase n pi c t / L (here beyond the range); elsewhere such a phase is refused.
TEST(WaveEquationStringSeries, ExtremeLengths) {
    const double two_l_over_pi = 1.0822536130248882443e+308;
    // In the first case the phase would be about 1e601, yet x = 0 must give exactly 0 and not a
    // NaN or a refusal. In the second, t = 0 and x = L / 2 leave just the first sine coefficient
    // of f = x, which is 2L / pi.
    run_solved({
        {"wave_equation_string_series",
         string_at("1", 1e-300, 1e300, 3, 0, 1, "1"),
         {number("u", 0.0)}},
        {"wave_equation_string_series",
         string_at("x", 1.7e308, 1, 1, 8.5e307, 0),
         {number("u", two_l_over_pi, 1e-11 * two_l_over_pi)}},
    });
    // The same string as above at x = 0.3 L, where the modes no longer vanish and the phase is
    // needed.
    run_refused({
        {"wave_equation_string_series", string_at("1", 1e-300, 1e300, 3, 3e-301, 1, "1"),
         "the phase n pi c t / L of a term is beyond the double range"},
    });
}

// The inputs for a plate of width a and height b that is held at f(x) on the edge y = b and at 0
// on the other three.
std::vector<NamedInput> plate(const char* fx, double a, double b, std::int64_t N, double x,
                              double y) {
    return {text("f", fx), num("a", a), num("b", b), count("N", N), num("x", x), num("y", y)};
}

TEST(LaplaceEquationRectangle, Values) {
    const double p = kPi;
    double quad = 0;
    // The reference sums b_n sin(n pi / 2) sinh(n pi / 2) / sinh(n pi) over odd n. The plain ratio
    // works here because n stops at 49; from n = 227 on, sinh(n pi) is beyond the double range.
    for (int n = 1; n <= 49; n += 2) {
        quad += 8 / (n * n * n * p * p * p) * (std::sinh(n * p / 2) / std::sinh(n * p)) *
                std::sin(n * p / 2);
    }
    // Four copies of the square, each heated on a different edge, add up to 100 everywhere, so the
    // centre is at 25. N = 6 ends with the positive n = 5 term, just above 25, and N = 7 adds a
    // negative one. On the edge y = 1 the terms fall only as 1 / n, so the error is about half the
    // next term: 1.25 for N = 50 and 0.127 for N = 500. On the plate of height 1000 both sinh
    // values overflow although their ratio is moderate.
    run_solved({
        {"laplace_equation_rectangle", plate("100", 1, 1, 50, 0.5, 0.5), {number("u", 25.0)}},
        {"laplace_equation_rectangle",
         plate("100", 1, 1, 6, 0.5, 0.5),
         {number("u", 25.0003, 1e-4)}},
        {"laplace_equation_rectangle",
         plate("100", 1, 1, 7, 0.5, 0.5),
         {number("u", 24.99999, 1e-4)}},
        {"laplace_equation_rectangle", plate("100", 1, 1, 50, 0.5, 0), {number("u", 0.0)}},
        {"laplace_equation_rectangle", plate("100", 1, 1, 50, 0, 0.5), {number("u", 0.0)}},
        {"laplace_equation_rectangle", plate("100", 1, 1, 50, 0.5, 1), {number("u", 100, 1.3)}},
        {"laplace_equation_rectangle", plate("100", 1, 1, 500, 0.5, 1), {number("u", 100, 0.13)}},
        {"laplace_equation_rectangle",
         plate("100", 1, 1000, 10, 0.5, 999.5),
         {number("u", 26.1, 0.1)}},
        {"laplace_equation_rectangle",
         plate("x*(1 - x)", 1, 1, 50, 0.5, 0.5),
         {number("u", clean(quad), 1e-14)}},
    });
}

TEST(LaplaceEquationRectangle, Refusals) {
    const char* kRange = "needs a, b > 0, (x, y) in the rectangle and 1 <= N <= 500";
    // The points lie above the plate and left of it. A width of 0 and N = 501 complete the bounds,
    // all under one message.
    run_refused({
        {"laplace_equation_rectangle", plate("100", 1, 1, 50, 0.5, 2), kRange},
        {"laplace_equation_rectangle", plate("100", 1, 1, 50, -0.1, 0.5), kRange},
        {"laplace_equation_rectangle", plate("100", 0, 1, 50, 0.5, 0.5), kRange},
        {"laplace_equation_rectangle", plate("100", 1, 1, 501, 0.5, 0.5), kRange},
    });
}

// A profile of size sum |a_m| a^m = 1.5e9 (x^5 on [0, 68.1]) whose series terms add up to
// 5e8 while u is 4355: the terms are no larger than the data, so the value stands, within
// the data's own rounding (1e-13 of their size). On a plate 1.7e308 wide and 1e-10 high,
// k b lies below the double range; the sinh ratio is then y / b. mpmath references.
TEST(LaplaceEquationRectangle, DataScaleAndExtremeSizes) {
    // On the very wide plate the ratio is y / b = 1 / 2 for each mode. One term gives 400 / pi / 2
    // = 63.66, and the n = 3 term takes away a third of that, leaving 42.44.
    run_solved({
        {"laplace_equation_rectangle",
         plate("x^5 - x^4 + 0.25", 68.1, 4.27, 72, 3.050756730001666, 2.086298320521625),
         {number("u", 4355.5163348384328445, 1.5e-4)}},
        {"laplace_equation_rectangle",
         plate("100", 1.7e308, 1e-10, 1, 8.5e307, 5e-11),
         {number("u", 63.661977236758134308, 1e-9)}},
        {"laplace_equation_rectangle",
         plate("100", 1.7e308, 1e-10, 3, 8.5e307, 5e-11),
         {number("u", 42.441318157838756205, 1e-9)}},
    });
}

// ---- Eigenvalue problems -----------------------------------------------------------

TEST(SturmLiouvilleEigenvalues, Values) {
    auto sl = [](const char* bc, double L, std::int64_t n) {
        return std::vector<NamedInput>{text("bc", bc), num("L", L), count("n", n)};
    };
    const double p = kPi;
    // Equal conditions at both ends give sqrt(lambda) = n pi / L, and mixed ones (n - 1/2) pi / L:
    // for n = 3 and L = 2 that is 2.5 pi / 2 = 3.927. A Dirichlet condition at x = 0 calls for a
    // sine and a Neumann one for a cosine. With L = pi the factor is printed as 1.0, not 1.
    run_solved({
        {"sturm_liouville_eigenvalues",
         sl("dirichlet-dirichlet", 1, 2),
         {number("lambda_n", clean(4 * p * p)), number("sqrt_lambda", clean(2 * p)),
          words("eigenfunction", "sin(6.28318530718 x)")}},
        {"sturm_liouville_eigenvalues",
         sl("dirichlet-neumann", 1, 1),
         {number("lambda_n", clean(p * p / 4)), number("sqrt_lambda", clean(p / 2)),
          words("eigenfunction", "sin(1.57079632679 x)")}},
        {"sturm_liouville_eigenvalues",
         sl("neumann-dirichlet", 2, 3),
         {number("lambda_n", clean(2.5 * p / 2 * (2.5 * p / 2))),
          number("sqrt_lambda", clean(2.5 * p / 2)),
          words("eigenfunction", "cos(3.92699081699 x)")}},
        {"sturm_liouville_eigenvalues",
         sl("neumann-neumann", p, 1),
         {number("lambda_n", 1.0), number("sqrt_lambda", 1.0),
          words("eigenfunction", "cos(1.0 x)")}},
    });
    // With Neumann conditions at both ends the constant function has eigenvalue 0, but the
    // numbering starts at 1, so n = 0 is refused there too.
    run_refused({
        {"sturm_liouville_eigenvalues", sl("neumann-neumann", p, 0), "needs L > 0 and n >= 1"},
        {"sturm_liouville_eigenvalues", sl("dirichlet-dirichlet", 0, 1), "needs L > 0 and n >= 1"},
        {"sturm_liouville_eigenvalues", sl("dirichlet-dirichlet", -1, 0), "needs L > 0 and n >= 1"},
    });
    // A NaN length is reported ahead of the bad n beside it. A length of 1e-310 is positive and
    // finite, but pi / L is already beyond the double range.
    run_direct({
        {procedures::positional<procedures::sturm_liouville_eigenvalues>,
         {S("dirichlet-dirichlet"), F(kNaN), I(0)},
         kValue,
         kFinite},
        {procedures::positional<procedures::sturm_liouville_eigenvalues>,
         {S("dirichlet-dirichlet"), F(1e-310), I(1)},
         kValue,
         kOverflow},
    });
    // An unknown boundary condition is an error of kind Key, not Value, and just the kind is
    // checked.
    py::Result<Value> r =
        procedures::positional<procedures::sturm_liouville_eigenvalues>({S("robin"), F(1), I(1)});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), py::PyError::Kind::Key);
}

TEST(RobinEigenvalues, Values) {
    auto rb = [](double L, double h, std::int64_t n) {
        return std::vector<NamedInput>{num("L", L), num("h", h), count("n", n)};
    };
    // Roots by an independent bisection in double precision.
    run_solved({
        {"robin_eigenvalues",
         rb(1, 1, 1),
         {number("lambda_n", 4.11585836569, 2e-11), number("sqrt_lambda", 2.02875783811, 2e-11)}},
        {"robin_eigenvalues",
         rb(1, 1, 2),
         {number("lambda_n", 24.1393420304, 2e-10), number("sqrt_lambda", 4.91318043943, 2e-11)}},
        {"robin_eigenvalues",
         rb(2, 0.5, 3),
         {number("lambda_n", 15.9147766376, 2e-10), number("sqrt_lambda", 3.98933285621, 2e-11)}},
        {"robin_eigenvalues",
         rb(1, 10, 5),
         {number("lambda_n", 217.07520726, 2e-9), number("sqrt_lambda", 14.7334723423, 2e-10)}},
    });
    // As h goes to 0 the root nears the Neumann value pi / 2 from above, by about 2h / pi =
    // 6.4e-10. The window around 6e-10 rejects a result that merely returns the limit.
    engine::Answer neumann = solve("robin_eigenvalues", rb(1, 1e-9, 1));
    ASSERT_EQ(engine::outcome_text(neumann.outcome), "SOLVED") << neumann.message;
    EXPECT_NEAR(*neumann.values[1].value.to_f64() - kPi / 2, 6e-10, 1e-10);
    // As h grows the root nears the Dirichlet value pi from below, by about pi / h = 3.1e-9, and
    // again the gap itself is checked.
    engine::Answer dirichlet = solve("robin_eigenvalues", rb(1, 1e9, 1));
    ASSERT_EQ(engine::outcome_text(dirichlet.outcome), "SOLVED") << dirichlet.message;
    EXPECT_NEAR(kPi - *dirichlet.values[1].value.to_f64(), 3e-9, 1e-9);
    run_refused({
        {"robin_eigenvalues", rb(1, 0, 1), "needs L > 0, h > 0 and n >= 1"},
        {"robin_eigenvalues", rb(0, 1, 1), "needs L > 0, h > 0 and n >= 1"},
        {"robin_eigenvalues", rb(1, 1, 0), "needs L > 0, h > 0 and n >= 1"},
    });
    run_direct({{procedures::positional<procedures::robin_eigenvalues>,
                 {F(1), F(kNaN), I(1)},
                 kValue,
                 kFinite}});
}

// ---- d'Alembert solution -----------------------------------------------------------

std::vector<NamedInput> line(const char* fx, const char* gx, double c, double x, double t) {
    return {text("f", fx), text("g", gx), num("c", c), num("x", x), num("t", t)};
}

TEST(DalembertSolution, Values) {
    // The solution is (f(x - c t) + f(x + c t)) / 2 plus the integral of g between those points
    // over 2c. For sin(x) with c = 2, x = 1 and t = 0.5 the points are 0 and 2, giving sin(2) / 2.
    // For g = x**2 over [0, 2] it is (8 / 3) / 2 = 4 / 3.
    run_solved({
        {"dalembert_solution",
         line("sin(x)", "0", 2, 1, 0.5),
         {number("u", clean(std::sin(2.0) / 2))}},
        {"dalembert_solution", line("0", "1", 1, 0, 1), {number("u", 1.0)}},
        // A reversed interval changes the sign of the velocity term.
        {"dalembert_solution", line("0", "1", 1, 0, -1), {number("u", -1.0)}},
        {"dalembert_solution", line("0", "x**2", 1, 1, 1), {number("u", clean(4.0 / 3))}},
        // No quadrature at t = 0: u is F(x) whatever g integrates to.
        {"dalembert_solution", line("x", "1/x", 1, 3, 0), {number("u", 3.0)}},
        // A large x against a short c t, where x - c t and x + c t round to the
        // same or to neighbouring doubles, and a short time: the velocity term
        // keeps its interval length 2 c t.
        {"dalembert_solution", line("0", "1", 1, 1e20, 1), {number("u", 1.0)}},
        {"dalembert_solution", line("0", "1", 1, 1e16, 1), {number("u", 1.0)}},
        {"dalembert_solution", line("0", "x", 1, 1e20, 1), {number("u", 1e20)}},
        {"dalembert_solution", line("0", "1", 1, 3, 1e-300), {number("u", 1e-300)}},
    });
    // The working precision outlives a solve, so it must be back at the 53 bits of a double, or
    // later computations would run at another precision.
    EXPECT_EQ(pympf::working_precision(), 53u);
}

TEST(DalembertSolution, Refusals) {
    // In the last case t = 0, so g would not be integrated, yet its unknown variable is still
    // refused: the expressions are checked before the shortcut for t = 0.
    run_refused({
        {"dalembert_solution", line("x", "0", 0, 1, 1), "the wave speed c must be positive"},
        {"dalembert_solution", line("x", "0", -1, 1, 1), "the wave speed c must be positive"},
        {"dalembert_solution", line("y", "0", 1, 1, 1), "unexpected variable y"},
        {"dalembert_solution", line("x", "y", 1, 1, 0), "unexpected variable y"},
    });
    run_direct({
        {procedures::positional<procedures::dalembert_solution>,
         {S("x"), S("0"), F(kNaN), F(1), F(1)},
         kValue,
         kFinite},
    });
    // The interval is [-1, 1], and sin(1/x) oscillates without end near 0, so the quadrature
    // cannot settle and reports that instead of a doubtful number.
    py::Result<Value> r = procedures::positional<procedures::dalembert_solution>(
        {S("0"), S("sin(1/x)"), F(1), F(0), F(1)});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "the velocity integral did not converge");
    // The failing path must restore the precision just as the successful one does.
    EXPECT_EQ(pympf::working_precision(), 53u);
}

}  // namespace VN_FILE_ID
}  // namespace
