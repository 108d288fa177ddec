// x(t) = e^(A t) x0 for a square matrix of size 1 to 6, by scaling and
// squaring of a Taylor series at 133 bits.
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "handwritten/differential_equations.h"
#include "runtime/py_arith.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "numeric/pympf.h"

namespace handwritten::differential_equations {

namespace {

using Matrix = std::vector<std::vector<py::Value>>;

constexpr std::size_t kMaxSize = 6;
constexpr int kMaxTaylorTerms = 399;
constexpr std::int64_t kWorkBits = 133;
// Largest number of squarings: a row-sum norm of A t beyond 2^63 would need
// more, and its exponential is far outside the double range either way.
constexpr double kMaxSquarings = 64.0;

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

    double norm = 0.0;
    for (const auto& row : a) {
        double sum = 0.0;
        for (const py::Value& v : row) {
            VN_TRY(double x, py::to_float(v));
            sum += std::fabs(x * t);
        }
        if (sum > norm) norm = sum;  // a NaN row sum never wins
    }
    if (!std::isfinite(norm)) {
        return py::fail(py::PyError::value("the result is not finite (it overflows)"));
    }
    double s = 0.0;
    if (norm > 0.5) s = std::ceil(std::log2(2.0 * norm));
    if (s > kMaxSquarings) {
        return py::fail(
            py::PyError::value("the entries of A t are too large for the matrix exponential"));
    }
    const int squarings = static_cast<int>(s);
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

    std::vector<double> x(n), mag(n);
    for (std::size_t i = 0; i < n; ++i) {
        py::Value acc = py::new_int(0);
        double m = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            VN_TRY(py::Value xj, mpf_of_float(x0[j]));
            VN_TRY(py::Value prod, py::op_mul(e[i][j], xj));
            VN_TRY(double pf, py::to_float(prod));
            m += std::fabs(pf);
            VN_TRY(py::Value sum, py::op_add(acc, prod));
            acc = std::move(sum);
        }
        VN_TRY(double xi, py::to_float(acc));
        x[i] = xi;
        mag[i] = m;
    }
    double maxmag = 0.0;
    for (double m : mag) {
        if (m > maxmag) maxmag = m;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // A component whose every term is exactly zero is a true zero (a
        // decoupled row, a zero start), not a cancellation.
        if (mag[i] == 0.0) continue;
        if (std::fabs(x[i]) < maxmag * 1e-6) {
            return py::fail(
                py::PyError::value("a component is lost to cancellation (it is near zero)"));
        }
    }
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

}  // namespace handwritten::differential_equations
