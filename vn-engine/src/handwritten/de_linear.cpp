// x(t) = e^(A t) x0 for a square matrix of size 1 to 6, by scaling and
// squaring of a Taylor series at 133 bits. When A t is too large for the
// squarings, a diagonal A is solved component by component in logarithms and
// a system whose solution provably falls below the double range answers 0.
// The last exponentials made on a thread are kept for requests with the same
// A and t (see kept_exponentials).
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "handwritten/differential_equations.h"
#include "numeric/pympf.h"
#include "runtime/py_arith.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"

namespace handwritten::differential_equations {

namespace {

using Matrix = std::vector<std::vector<py::Value>>;

constexpr std::size_t kMaxSize = 6;
constexpr int kMaxTaylorTerms = 399;
constexpr std::int64_t kWorkBits = 133;
// Largest number of squarings: a row-sum norm of A t beyond 2^63 would need
// more, and its exponential is far outside the double range either way.
constexpr double kMaxSquarings = 64.0;

// Half the smallest subnormal is 2^-1075: a value whose natural logarithm is
// below this bound (with a margin) rounds to 0 as a double.
constexpr long double kLogUnderflow = -746.5L;
// Beyond this logarithm a value overflows even the long double range.
constexpr long double kLogLongDoubleMax = 11000.0L;

// The solution when the scaling and squaring cannot run (A t too large), or
// nothing when no range-safe form applies. A diagonal A decouples the
// components: x_i = x0_i e^(a_ii t), formed in long double from the exponent
// a_ii t (exact in range there) and checked against the range first through
// a_ii t + ln|x0_i|. Otherwise a logarithmic norm bounds the solution: with
// D = diag(rho^i) and s the sign of t,
// mu = max_i (s a_ii + sum_(j != i) |a_ij| rho^(j - i)) gives
// |x(t)|_inf <= rho^-(n-1) e^(mu |t|) |x0|_inf for rho <= 1 (rho^(n-1) for
// rho >= 1); the scalings rho != 1 bring a triangular A's coupling down to its
// diagonal. When a bound lies below half the smallest subnormal every
// component rounds to 0.
py::Result<std::optional<std::vector<double>>> beyond_squarings(
    const std::vector<std::vector<double>>& a, const std::vector<double>& x0, double t) {
    const std::size_t n = a.size();
    bool diagonal = true;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) diagonal = diagonal && (i == j || a[i][j] == 0.0);
    }
    std::vector<double> x(n, 0.0);
    if (diagonal) {
        for (std::size_t i = 0; i < n; ++i) {
            if (x0[i] == 0.0) continue;
            const long double z = static_cast<long double>(a[i][i]) * static_cast<long double>(t);
            const long double w = z + std::log(std::fabs(static_cast<long double>(x0[i])));
            if (w < kLogUnderflow) continue;
            if (w > kLogLongDoubleMax) {
                return py::fail(py::PyError::value("the result is not finite (it overflows)"));
            }
            x[i] = static_cast<double>(static_cast<long double>(x0[i]) * std::exp(z));
        }
        return std::optional<std::vector<double>>(std::move(x));
    }
    long double x0_max = 0.0L;
    for (double v : x0) x0_max = std::max(x0_max, std::fabs(static_cast<long double>(v)));
    if (x0_max == 0.0L) return std::optional<std::vector<double>>(std::move(x));
    const long double sign = t < 0 ? -1.0L : 1.0L;
    const long double abs_t = std::fabs(static_cast<long double>(t));
    for (int log2_rho : {0, -10, 10, -40, 40}) {
        long double mu = -std::numeric_limits<long double>::infinity();
        for (std::size_t i = 0; i < n; ++i) {
            long double row = sign * static_cast<long double>(a[i][i]);
            for (std::size_t j = 0; j < n; ++j) {
                if (j == i) continue;
                const int power = log2_rho * (static_cast<int>(j) - static_cast<int>(i));
                row += std::ldexp(std::fabs(static_cast<long double>(a[i][j])), power);
            }
            mu = std::max(mu, row);
        }
        const long double log_kappa =
            static_cast<long double>(std::abs(log2_rho) * static_cast<int>(n - 1)) *
            std::numbers::ln2_v<long double>;
        const long double bound = mu * abs_t + log_kappa + std::log(x0_max);
        if (bound < kLogUnderflow) return std::optional<std::vector<double>>(std::move(x));
    }
    return std::optional<std::vector<double>>();
}

// The largest |float(v)| over the entries; NaN entries are ignored.
py::Result<double> max_abs(const Matrix& m) {
    double best = 0.0;
    for (const auto& row : m) {
        for (const py::Value& v : row) {
            VN_TRY(double x, py::to_float(v));
            if (std::fabs(x) > best) best = std::fabs(x);
        }
    }
    return best;
}

// e^(A t) at the working precision: the Taylor series of B = A t 2^-squarings
// up to the first term below 2^-(P + 4), then `squarings` squarings.
py::Result<Matrix> exponential(const Matrix& a, const py::Value& tm, int squarings,
                               const py::Value& zero, const py::Value& one) {
    const std::size_t n = a.size();
    VN_TRY(py::Value scale, mpf_of_float(py::new_float(std::ldexp(1.0, -squarings))));

    Matrix b(n, std::vector<py::Value>(n));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            VN_TRY(py::Value aij, mpf_of_float(a[i][j]));
            VN_TRY(py::Value at, py::op_mul(aij, tm));
            VN_TRY(py::Value scaled, py::op_mul(at, scale));
            b[i][j] = std::move(scaled);
        }
    }

    Matrix e(n, std::vector<py::Value>(n));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) e[i][j] = i == j ? one : zero;
    }
    Matrix term = e;
    const double tolerance = std::ldexp(1.0, -4 - static_cast<int>(pympf::working_precision()));
    for (int k = 1; k <= kMaxTaylorTerms; ++k) {
        VN_TRY(Matrix next, matrix_product(zero, n, term, b));
        VN_TRY(py::Value kv, mpf_of_float(py::new_float(k)));
        for (auto& row : next) {
            for (py::Value& v : row) {
                VN_TRY(py::Value q, py::op_truediv(v, kv));
                v = std::move(q);
            }
        }
        term = std::move(next);
        VN_TRY(double m, max_abs(term));
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                VN_TRY(py::Value sum, py::op_add(e[i][j], term[i][j]));
                e[i][j] = std::move(sum);
            }
        }
        if (m <= tolerance) break;
    }
    for (int k = 0; k < squarings; ++k) {
        VN_TRY(Matrix sq, matrix_product(zero, n, e, e));
        e = std::move(sq);
    }
    return e;
}

// An exponential made on this thread: the doubles of A (row by row) and of t
// it was made from, bit for bit, and the counted operations it took. The
// values of E are immutable and shared with the requests that reuse them.
struct KeptExponential {
    std::vector<std::uint64_t> a_bits;
    std::uint64_t t_bits = 0;
    Matrix e;
    std::uint64_t steps = 0;
};

// The linear portrait solves one A at 17 times from 8 starts, and the
// procedure's self-check solves every request a second time: most requests
// of such a run find their exponential here. Everything e^(A t) depends on
// comes from the doubles of A and t (the precision is fixed at kWorkBits), so
// a kept one is exactly the one a new computation would make.
constexpr std::size_t kKeptExponentials = 32;

std::vector<KeptExponential>& kept_exponentials() {
    static thread_local std::vector<KeptExponential> kept;
    return kept;
}

// e^(A t) as `exponential` makes it. A kept one is taken when the work budget
// has room for all the counted operations that made it: those are charged,
// so the budget runs down exactly as when it is made again. Without that room
// it is made again, to stop at the very operation that passes the limit.
py::Result<Matrix> kept_or_new_exponential(const Matrix& a,
                                           const std::vector<std::vector<double>>& a_float,
                                           double t, const py::Value& tm, int squarings,
                                           const py::Value& zero, const py::Value& one) {
    std::vector<std::uint64_t> a_bits;
    for (const auto& row : a_float)
        for (double x : row) a_bits.push_back(std::bit_cast<std::uint64_t>(x));
    const std::uint64_t t_bits = std::bit_cast<std::uint64_t>(t);
    std::vector<KeptExponential>& kept = kept_exponentials();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (it->t_bits != t_bits || it->a_bits != a_bits) continue;
        if (!py::budget_take(it->steps)) break;
        return it->e;
    }
    const std::uint64_t before = py::budget_counter();
    VN_TRY(Matrix e, exponential(a, tm, squarings, zero, one));
    if (kept.size() == kKeptExponentials) kept.erase(kept.begin());
    kept.push_back({std::move(a_bits), t_bits, e, py::budget_counter() - before});
    return e;
}

// {"x": the cleaned components, "x1": the first of them}.
py::Result<py::Value> solution_dict(const std::vector<double>& x) {
    std::vector<py::Value> xs;
    for (double xi : x) {
        VN_TRY(double c, clean_result(xi));
        xs.push_back(py::new_float(c));
    }
    py::Value first = xs[0];
    std::vector<py::DictEntry> out;
    out.push_back({py::new_str("x"), py::new_list(std::move(xs))});
    out.push_back({py::new_str("x1"), std::move(first)});
    return py::new_dict(std::move(out));
}

}  // namespace

py::Result<py::Value> mpf_of_float(const py::Value& x) {
    VN_TRY(double d, py::to_float(x));
    return pympf::mpf(py::new_float(d));
}

py::Result<std::vector<std::vector<py::Value>>> matrix_product(const py::Value& zero, std::size_t n,
                                                               const Matrix& p, const Matrix& q) {
    Matrix out(n, std::vector<py::Value>(n));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            py::Value acc = zero;
            for (std::size_t k = 0; k < n; ++k) {
                VN_TRY(py::Value prod, py::op_mul(p[i][k], q[k][j]));
                VN_TRY(py::Value sum, py::op_add(acc, prod));
                acc = std::move(sum);
            }
            out[i][j] = std::move(acc);
        }
    }
    return out;
}

py::Result<py::Value> linear_system_solution(py::Args args) {
    const py::Value none;
    VN_TRY(double t, finite_number(args.size() == 3 ? args[2] : none));
    const py::Value& a_arg = args.size() > 0 ? args[0] : none;
    const py::Value& x0_arg = args.size() > 1 ? args[1] : none;

    VN_TRY(std::vector<py::Value> row_values, py::iter_values(a_arg));
    Matrix a;
    for (const py::Value& r : row_values) {
        VN_TRY(std::vector<py::Value> row, py::next_as_list(r));
        a.push_back(std::move(row));
    }
    const std::size_t n = a.size();
    bool square = n >= 1 && n <= kMaxSize;
    for (const auto& row : a) square = square && row.size() == n;
    if (!square) return py::fail(py::PyError::value("A must be square, of size 1 to 6"));
    VN_TRY(std::vector<py::Value> x0, py::iter_values(x0_arg));
    if (x0.size() != n) return py::fail(py::PyError::value("x0 needs one entry per row of A"));

    pympf::PrecisionGuard guard;
    VN_CHECK(pympf::set_working_precision("workprec", py::new_int(kWorkBits)));

    VN_TRY(py::Value zero, mpf_of_float(py::new_float(0.0)));
    VN_TRY(py::Value one, mpf_of_float(py::new_float(1.0)));
    VN_TRY(py::Value tm, mpf_of_float(py::new_float(t)));

    std::vector<std::vector<double>> a_float(n, std::vector<double>(n));
    double norm = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double sum = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            VN_TRY(double x, py::to_float(a[i][j]));
            a_float[i][j] = x;
            sum += std::fabs(x * t);
        }
        if (sum > norm) norm = sum;  // a NaN row sum never wins
    }
    double s = 0.0;
    if (std::isfinite(norm) && norm > 0.5) s = std::ceil(std::log2(2.0 * norm));
    if (!std::isfinite(norm) || s > kMaxSquarings) {
        std::vector<double> x0_float(n);
        for (std::size_t j = 0; j < n; ++j) {
            VN_TRY(double x, py::to_float(x0[j]));
            x0_float[j] = x;
        }
        VN_TRY(std::optional<std::vector<double>> x, beyond_squarings(a_float, x0_float, t));
        if (x) return solution_dict(*x);
        if (!std::isfinite(norm)) {
            return py::fail(py::PyError::value("the result is not finite (it overflows)"));
        }
        return py::fail(
            py::PyError::value("the entries of A t are too large for the matrix exponential"));
    }
    const int squarings = static_cast<int>(s);
    VN_TRY(Matrix e, kept_or_new_exponential(a, a_float, t, tm, squarings, zero, one));

    // A component is lost when it is small against the terms that formed it:
    // its own row's magnitude sum_j |E_ij x0_j|, compared at the working
    // precision so that neither side underflows first. A row whose terms are
    // all zero, or too small to reach the double range, answers 0.
    VN_TRY(py::Value threshold, mpf_of_float(py::new_float(1e-6)));
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        py::Value acc = py::new_int(0);
        py::Value mag = zero;
        for (std::size_t j = 0; j < n; ++j) {
            VN_TRY(py::Value xj, mpf_of_float(x0[j]));
            VN_TRY(py::Value prod, py::op_mul(e[i][j], xj));
            VN_TRY(py::Value size, py::builtin_abs(prod));
            VN_TRY(mag, py::op_add(mag, size));
            VN_TRY(py::Value sum, py::op_add(acc, prod));
            acc = std::move(sum);
        }
        VN_TRY(double xi, py::to_float(acc));
        x[i] = xi;
        VN_TRY(double mag_float, py::to_float(mag));
        if (mag_float == 0.0) continue;
        VN_TRY(py::Value size, py::builtin_abs(acc));
        VN_TRY(py::Value floor, py::op_mul(mag, threshold));
        VN_TRY(bool lost, py::op_lt(size, floor));
        if (lost) {
            return py::fail(
                py::PyError::value("a component is lost to cancellation (it is near zero)"));
        }
    }
    return solution_dict(x);
}

}  // namespace handwritten::differential_equations
