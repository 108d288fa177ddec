// Characteristic polynomials (Berkowitz on integers, Faddeev-LeVerrier on
// fractions where the work budget must run out inside) and Routh arrays on
// exact fractions.
#include "support/procedures_linear.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "methods/py_methods.h"

namespace procedures {
namespace {

using Matrix = std::vector<std::vector<py::Value>>;

// Entry (i, j) of A times M: the sum over l from the Int 0, in order of l.
py::Result<py::Value> product_entry(const Matrix& A, const Matrix& M, std::size_t i, std::size_t j,
                                    std::size_t n) {
    py::Value sum = py::new_int(0);
    for (std::size_t l = 0; l < n; ++l) {
        if (i >= A.size() || l >= A[i].size() || l >= M.size() || j >= M[l].size()) {
            return py::fail(py::PyError::index());
        }
        VN_TRY(py::Value p, py::op_mul(A[i][l], M[l][j]));
        VN_TRY(sum, py::op_add(sum, p));
    }
    return sum;
}

// Faddeev-LeVerrier on the exact copy: M <- A M + c[-1] I, then
// c_k = -trace(A M) / k, every operation a counted runtime operator.
py::Result<py::Value> faddeev_leverrier(const Matrix& A, std::size_t n) {
    Matrix I(n, std::vector<py::Value>(n));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            VN_TRY(py::Value k, py::builtin_int(py::new_bool(i == j)));
            VN_TRY(I[i][j], fraction_of(k));
        }
    }
    VN_TRY(py::Value one, fraction_of(py::new_int(1)));
    std::vector<py::Value> c{one};
    VN_TRY(py::Value zero, fraction_of(py::new_int(0)));
    Matrix M(n, std::vector<py::Value>(n, zero));
    for (std::size_t k = 1; k <= n; ++k) {
        Matrix next(n, std::vector<py::Value>(n));
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                VN_TRY(py::Value am, product_entry(A, M, i, j, n));
                VN_TRY(py::Value ci, py::op_mul(c.back(), I[i][j]));
                VN_TRY(next[i][j], py::op_add(am, ci));
            }
        }
        M = std::move(next);
        py::Value trace = py::new_int(0);
        for (std::size_t i = 0; i < n; ++i) {
            // Only the diagonal of A*M enters the trace; the other entries are
            // formed as well, so every failure of a product shows in order.
            for (std::size_t j = 0; j < n; ++j) {
                VN_TRY(py::Value am, product_entry(A, M, i, j, n));
                if (i == j) {
                    VN_TRY(trace, py::op_add(trace, am));
                }
            }
        }
        VN_TRY(py::Value neg, py::op_neg(trace));
        VN_TRY(py::Value ck, py::op_truediv(neg, py::new_int(static_cast<std::int64_t>(k))));
        c.push_back(std::move(ck));
    }
    return py::new_list(std::move(c));
}

// Past this size the step count below would leave 64 bits.
constexpr std::size_t kMaxBerkowitz = 4096;

// The work-budget steps Faddeev-LeVerrier counts for an n x n matrix: per k,
// n^2 (2n + 2) for M, 2n^3 for A M, n for the trace and one division.
std::uint64_t faddeev_leverrier_steps(std::uint64_t n) {
    return n * (4 * n * n * n + 2 * n * n + n + 1);
}

// The coefficients [1, b1, ..., bn] of det(mu I - B) of an integer matrix by
// Berkowitz's division-free recurrence: the polynomial of each leading
// submatrix is the Toeplitz matrix of (1, -a, -R C, -R A C, ...) times the
// polynomial of the one before.
std::vector<sym::BigInt> berkowitz(const std::vector<std::vector<sym::BigInt>>& B) {
    const std::size_t n = B.size();
    std::vector<sym::BigInt> poly{sym::BigInt(1)};
    if (n == 0) return poly;
    poly.push_back(-B[0][0]);
    std::vector<sym::BigInt> q, v, next, av;
    for (std::size_t r = 1; r < n; ++r) {
        q.assign(r + 2, sym::BigInt(0));
        q[0] = 1;
        q[1] = -B[r][r];
        v.resize(r);
        for (std::size_t i = 0; i < r; ++i) v[i] = B[i][r];  // C
        av.resize(r);
        sym::BigInt dot;
        for (std::size_t k = 0; k < r; ++k) {
            dot = 0;
            for (std::size_t j = 0; j < r; ++j) dot += B[r][j] * v[j];  // R v
            q[k + 2] = -dot;
            if (k + 1 == r) break;
            for (std::size_t i = 0; i < r; ++i) {  // v <- A_r v
                av[i] = 0;
                for (std::size_t j = 0; j < r; ++j) av[i] += B[i][j] * v[j];
            }
            std::swap(v, av);
        }
        next.assign(r + 2, sym::BigInt(0));
        for (std::size_t i = 0; i < r + 2; ++i) {
            for (std::size_t j = 0; j <= r && j <= i; ++j) next[i] += q[i - j] * poly[j];
        }
        std::swap(poly, next);
    }
    return poly;
}

// The polynomial of the exact square copy: the entries scaled by the common
// denominator D to integers, Berkowitz's polynomial of that matrix, and
// c_k = b_k / D^k. The same exact numbers as Faddeev-LeVerrier, with no
// rational growth and no whole matrix products.
py::Value polynomial_by_berkowitz(const Matrix& A, std::size_t n) {
    sym::BigInt D = 1;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const sym::Rational& q = A[i][j].as_fraction();
            mpz_lcm(D.get_mpz_t(), D.get_mpz_t(), q.get_den_mpz_t());
        }
    }
    std::vector<std::vector<sym::BigInt>> B(n, std::vector<sym::BigInt>(n));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const sym::Rational& q = A[i][j].as_fraction();
            B[i][j] = q.get_num() * (D / q.get_den());
        }
    }
    const std::vector<sym::BigInt> b = berkowitz(B);
    std::vector<py::Value> c;
    c.reserve(n + 1);
    sym::BigInt scale = 1;
    for (std::size_t k = 0; k <= n; ++k) {
        sym::Rational ck(b[k], scale);
        ck.canonicalize();
        c.push_back(py::new_fraction(std::move(ck)));
        scale *= D;
    }
    return py::new_list(std::move(c));
}

}  // namespace

py::Result<py::Value> characteristic_polynomial(const py::Value& A_in) {
    VN_TRY(py::Value len, py::builtin_len(A_in));
    VN_TRY(std::int64_t n64, py::to_i64(len));
    const std::size_t n = static_cast<std::size_t>(n64);
    Matrix A;
    VN_TRY(std::vector<py::Value> rows, items_of(A_in));
    for (const py::Value& row : rows) {
        VN_TRY(std::vector<py::Value> entries, items_of(row));
        std::vector<py::Value> exact;
        for (const py::Value& x : entries) {
            VN_TRY(py::Value f, fraction_of(x));
            exact.push_back(std::move(f));
        }
        A.push_back(std::move(exact));
    }
    // A square copy gives its polynomial by Berkowitz, counting the budget
    // steps of Faddeev-LeVerrier. A short row (an Index error after some
    // steps) or a budget that runs out inside takes the counted operators, so
    // the error and the steps counted stay those of Faddeev-LeVerrier.
    bool square = A.size() == n;
    for (const std::vector<py::Value>& row : A) square = square && row.size() >= n;
    if (square && n <= kMaxBerkowitz && py::budget_take(faddeev_leverrier_steps(n))) {
        return polynomial_by_berkowitz(A, n);
    }
    return faddeev_leverrier(A, n);
}

py::Result<py::Value> routh_array(const py::Value& coeffs) {
    VN_TRY(std::vector<py::Value> items, items_of(coeffs));
    std::vector<py::Value> c;
    for (const py::Value& x : items) {
        VN_TRY(py::Value f, fraction_of(x));
        c.push_back(std::move(f));
    }
    const py::Value zero_int = py::new_int(0);
    std::size_t lead = 0;
    while (lead < c.size() && py::eq(c[lead], zero_int)) ++lead;
    c.erase(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(lead));
    if (c.size() < 2) return py::fail(py::value_error("the polynomial needs degree >= 1"));
    VN_TRY(bool negative, py::op_lt(c[0], zero_int));
    if (negative) {
        for (py::Value& x : c) {
            VN_TRY(x, py::op_neg(x));
        }
    }
    const std::size_t d = c.size() - 1;
    VN_TRY(py::Value zero, fraction_of(zero_int));
    std::vector<std::vector<py::Value>> rows(2);
    for (std::size_t i = 0; i < c.size(); ++i) rows[i % 2].push_back(c[i]);
    while (rows[1].size() < rows[0].size()) rows[1].push_back(zero);
    for (std::size_t step = 0; step + 1 < d; ++step) {
        const std::vector<py::Value>& a = rows[rows.size() - 2];
        const std::vector<py::Value>& b = rows[rows.size() - 1];
        if (py::eq(b[0], zero_int)) {
            return py::fail(py::value_error(
                "the Routh array has a zero in its first column (a special case the test does "
                "not handle): this version decides regular cases only"));
        }
        std::vector<py::Value> next;
        for (std::size_t j = 0; j + 1 < a.size(); ++j) {
            VN_TRY(py::Value p, py::op_mul(b[0], a[j + 1]));
            VN_TRY(py::Value q, py::op_mul(a[0], b[j + 1]));
            VN_TRY(py::Value diff, py::op_sub(p, q));
            VN_TRY(py::Value e, py::op_truediv(diff, b[0]));
            next.push_back(std::move(e));
        }
        next.push_back(zero);
        rows.push_back(std::move(next));
    }
    std::vector<py::Value> first;
    for (std::size_t i = 0; i <= d; ++i) first.push_back(rows[i][0]);
    for (const py::Value& x : first) {
        if (py::eq(x, zero_int)) {
            return py::fail(py::value_error(
                "the Routh array has a zero in its first column: this version decides regular "
                "cases only"));
        }
    }
    py::Value changes = py::new_int(0);
    for (std::size_t i = 0; i + 1 < first.size(); ++i) {
        VN_TRY(bool px, py::op_lt(zero_int, first[i]));
        VN_TRY(bool py_, py::op_lt(zero_int, first[i + 1]));
        if (px != py_) {
            VN_TRY(changes, py::op_add(changes, py::new_int(1)));
        }
    }
    return py::new_tuple({py::new_list(std::move(first)), std::move(changes)});
}

}  // namespace procedures
