// Numeric series sums: direct summation, the alternating acceleration and the
// Euler-Maclaurin formula with a numeric tail integral.
#include "handwritten/nsum.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "handwritten/expressions.h"
#include "numeric/pymp.h"
#include "runtime/py_convert.h"
#include "symbolic/pysum.h"
#include "symbolic/pysym_compile.h"
#include "symbolic/pysym_eval.h"

namespace handwritten {

namespace {

// Bound on |k| in nsum. It keeps the cast of the start to an integer in range, and every index n0
// + j stays exact in a double.
constexpr double kMaxStart = 100000.0;
constexpr int kMaxDirectTerms = 20000;
// Both direct loops read their stopping test only past this index, so at least 72 terms (0 to 71)
// are added and a few zero or tiny early terms cannot end a series.
constexpr int kSkipTerms = 70;
// Belongs to the fixed count of 30 in alternating_sum, where it seeds the weights and divides the
// result; the constant and the count must change together.
constexpr double kAccelD = 4.629255216278139e22;

// A running sum that keeps the low part each addition loses (Neumaier).
struct CompensatedSum {
    double sum = 0.0;
    double comp = 0.0;
    // The lost part is recovered from the larger operand. With sum = 1e16 and x = 1, t rounds back
    // to 1e16, and (sum - t) + x puts the lost 1 into comp.
    void add(double x) {
        const double t = sum + x;
        if (std::fabs(sum) >= std::fabs(x)) {
            comp += (sum - t) + x;
        } else {
            comp += (x - t) + sum;
        }
        sum = t;
    }
    double value() const { return sum + comp; }
};

py::PyError not_defined() { return py::PyError::value("the expression is not defined there"); }

}  // namespace

py::Result<double> term_at(const sym::Expr& g, double x) {
    const sym::SymbolLookup lookup = [x](std::string_view name) -> std::optional<double> {
        if (name == "n") return x;
        return std::nullopt;
    };
    auto r = pysym::eval_f64_accurate(g, lookup, true);
    if (!r.ok()) {
        if (r.error() == pysym::EvalFailure::Overflow) {
            return py::fail(py::PyError::value("not finite"));
        }
        return py::fail(not_defined());
    }
    if (!std::isfinite(r.value())) return py::fail(py::PyError::value("not finite"));
    return r.value();
}

// The alternating sign lives in the weight c, so the terms must come without it. With d = kAccelD,
// the first pass gives c = d - 1 and b = 1800, the second c = 1801 - d: c / d starts near 1, then
// near -1.
py::Result<double> alternating_sum(const sym::Expr& g, double n0, bool magnitudes) {
    double b = -1.0, c = -kAccelD, s = 0.0;
    for (int j = 0; j < 30; ++j) {
        VN_TRY(double a, term_at(g, n0 + j));
        if (magnitudes) a = std::fabs(a);
        c = b - c;
        s = s + c * a;
        b = (j - 30.0) * (j + 30.0) * b / ((j + 1.0) * (j + 0.5));
    }
    return s / kAccelD;
}

py::Result<double> euler_maclaurin_tail(const sym::ExprRef& g, double n0) {
    CompensatedSum s;
    for (int j = 0; j < 30; ++j) {
        VN_TRY(double t, term_at(*g, n0 + j));
        s.add(t);
    }
    // The loop covers N to N + 29, so m is the first index left to the integral. Half of g(m) is
    // added below as the formula's endpoint term.
    const double m = n0 + 30.0;
    VN_TRY(py::Value f, pysym::compile_function(g, {"n"}, true));
    VN_TRY(pymp::QuadResult q, pymp::quad_gauss_kronrod(f, m, INFINITY));
    const double integral = q.value.real();
    // The 0.001 floor stops a small integral from demanding an unreachable error: a value of 1e-9
    // is held to 1e-15, not 1e-21.
    if (q.value.imag() != 0.0 || !std::isfinite(integral) ||
        q.error > std::max(std::fabs(integral), 0.001) * 1e-12) {
        return py::fail(py::PyError::value("the tail integral did not converge"));
    }
    VN_TRY(double first, term_at(*g, m));
    double corr = first / 2.0;
    const std::vector<double> b = pysum::bernoulli_over_factorial();
    // Entry k - 1 of the table goes with the derivative of odd order 2k - 1, so the orders used
    // are at most 1, 3, 5, 7 and 9.
    for (std::size_t k = 1; k <= 5 && k <= b.size(); ++k) {
        auto d = derivative_at(*g, "n", 2 * k - 1, m);
        if (!d.ok()) return py::fail(not_defined());
        corr = corr - b[k - 1] * d.value();
    }
    return s.value() + integral + corr;
}

py::Result<py::Value> nsum(const py::Value& a, const py::Value& k) {
    const py::Value names = py::new_tuple({py::new_str("n")});
    VN_TRY(py::Value term, parse_expr(a, &names));
    if (!term.is(py::Kind::Expr)) {
        return py::fail(py::PyError::value("the term must be an expression"));
    }
    const sym::ExprRef g = term.as_expr();
    VN_TRY(double kf, py::to_float(k));
    // The negated comparison refuses NaN as well as large and infinite starts.
    if (!(std::fabs(kf) <= kMaxStart)) {
        return py::fail(py::PyError::value("the starting index is out of range"));
    }
    // Rounds toward zero: 2.7 starts at 2 and -2.7 at -2.
    const double n0 = std::trunc(kf);
    const auto ni = static_cast<std::int64_t>(n0);

    // A failed split is no error: by_addends stays false and the general path below sums g whole.
    // A lone addend goes there too, unless its ratio is -1.
    auto split = pysum::split_terms(g, "n");
    bool by_addends = false;
    if (split.ok()) {
        const auto& parts = split.value();
        bool alternating = false;
        for (const auto& p : parts) alternating = alternating || p.ratio == -1;
        by_addends = parts.size() >= 2 || alternating;
    }
    if (by_addends) {
        double total = 0.0;
        for (const auto& p : split.value()) {
            double part = 0.0;
            if (p.ratio == -1) {
                VN_TRY(double v, alternating_sum(*p.coefficient, n0, false));
                // alternating_sum starts with a plus sign, so an odd start flips it. The test is
                // != 0 because the remainder of a negative odd index is -1.
                part = ni % 2 != 0 ? -v : v;  // (-1)^n at n = N
            } else if (p.ratio == 1) {
                VN_TRY(double v, euler_maclaurin_tail(p.coefficient, n0));
                part = v;
            } else {
                const double q = pysum::rational_to_float(p.ratio);
                if (!(std::fabs(q) < 1.0)) {
                    return py::fail(py::PyError::value("the series diverges"));
                }
                double run = 0.0;
                for (int u = 0;; ++u) {
                    const double x = n0 + u;
                    VN_TRY(double t, term_at(*p.coefficient, x));
                    const double term_value = std::pow(q, x) * t;
                    run = run + term_value;
                    // The 1e-30 floor lets a run of zero terms stop, since 0 < 0 would not hold.
                    // At the term cap this loop keeps what it has summed.
                    if (u > kSkipTerms &&
                        (u > kMaxDirectTerms ||
                         std::fabs(term_value) < std::max(std::fabs(run), 1e-30) * 1e-18)) {
                        break;
                    }
                }
                part = run;
            }
            total += part;
        }
        // The summed addends can overflow even when every term is finite.
        if (!std::isfinite(total)) return py::fail(py::PyError::value("the sum is not finite"));
        return py::new_float(total);
    }

    double t[4];
    for (int i = 0; i < 4; ++i) {
        VN_TRY(double v, term_at(*g, n0 + i));
        t[i] = v;
    }
    VN_TRY(double u, term_at(*g, n0 + 60));
    VN_TRY(double v, term_at(*g, n0 + 61));
    double result = 0.0;
    bool done = false;
    // Looks for geometric decay far out. 1/n^4 from 1 passes with about 0.94, but its terms are
    // still above the stopping level at the cap, so done stays false and the tail formula takes
    // over; 1/n^2 gives about 0.97 and goes there directly.
    if (u != 0.0 && std::fabs(v / u) < 0.95 && t[0] != 0.0 && t[1] != 0.0 && t[2] != 0.0 &&
        t[3] != 0.0) {
        CompensatedSum s;
        for (int j = 0; j < kMaxDirectTerms; ++j) {
            VN_TRY(double term_value, term_at(*g, n0 + j));
            s.add(term_value);
            if (j > kSkipTerms &&
                std::fabs(term_value) < std::max(std::fabs(s.value()), 1e-30) * 1e-18) {
                result = s.value();
                done = true;
                break;
            }
        }
    }
    if (!done) {
        if (t[0] * t[1] < 0 && t[1] * t[2] < 0 && t[2] * t[3] < 0) {
            VN_TRY(double r, alternating_sum(*g, n0, true));
            // Magnitudes were summed as if the first term were positive, so its sign is put back
            // here.
            result = t[0] < 0 ? -r : r;
        } else {
            VN_TRY(double r, euler_maclaurin_tail(g, n0));
            result = r;
        }
    }
    // A sum that overflowed is an error, never an infinite answer.
    if (!std::isfinite(result)) return py::fail(py::PyError::value("the sum is not finite"));
    return py::new_float(result);
}

}  // namespace handwritten
