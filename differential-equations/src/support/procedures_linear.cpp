// Faddeev-LeVerrier characteristic polynomials and Routh arrays on exact
// fractions.
#include "support/procedures_linear.h"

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
