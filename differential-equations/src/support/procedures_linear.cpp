// Characteristic polynomials (Berkowitz on integers, Faddeev-LeVerrier on
// fractions where the work budget must run out inside), Routh arrays and the
// exact count of roots right of and on the imaginary axis.
#include "support/procedures_linear.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "methods/py_methods.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"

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
        VN_TRY(sum, eval(sum + A[i][l] * M[l][j]));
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
                VN_TRY(next[i][j], eval(am + c.back() * I[i][j]));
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
                    VN_TRY(trace, eval(trace + am));
                }
            }
        }
        VN_TRY(py::Value ck, eval(-trace / static_cast<std::int64_t>(k)));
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

namespace {

// ---- Where the roots lie ---------------------------------------------------------------
//
// The roots s of p with -s a root as well (every root on the imaginary axis, which
// comes with its conjugate, and pairs placed symmetrically about 0) are those of
// D = gcd(p(s), p(-s)): with the roots at 0 divided out first, D is even,
// D(s) = E(s^2), and a root u of E gives s = +-sqrt(u), two roots on the axis for a
// real u < 0 and one on each side of it otherwise. The rest q = p / D has no such
// pair, so no root on the axis, and its roots right of the axis follow from the
// Cauchy index of its odd over its even part along the axis, counted on a Sturm
// chain, which a zero leading entry does not stop. This is what the Routh array's
// auxiliary polynomial (for a zero row) and its epsilon rule (for a zero first entry)
// decide, done exactly.

using QPoly = std::vector<sym::Rational>;  // lowest power first, no trailing zeros

void trim(QPoly& p) {
    while (!p.empty() && p.back() == 0) p.pop_back();
}

// Subtracts multiples of b from a until its degree is below b's; the multiples are
// written into quotient when one is given. b is not zero.
void reduce(QPoly& a, const QPoly& b, QPoly* quotient) {
    trim(a);
    while (a.size() >= b.size() && !a.empty()) {
        const sym::Rational f = a.back() / b.back();
        const std::size_t shift = a.size() - b.size();
        if (quotient != nullptr) (*quotient)[shift] = f;
        for (std::size_t i = 0; i < b.size(); ++i) a[i + shift] -= f * b[i];
        trim(a);
    }
}

QPoly remainder(QPoly a, const QPoly& b) {
    reduce(a, b, nullptr);
    return a;
}

// a / b for a b that divides a.
QPoly exact_quotient(QPoly a, const QPoly& b) {
    trim(a);
    if (a.size() < b.size()) return {};
    QPoly q(a.size() - b.size() + 1);
    reduce(a, b, &q);
    assert(a.empty());
    trim(q);
    return q;
}

QPoly monic_gcd(QPoly a, QPoly b) {
    trim(a);
    trim(b);
    while (!b.empty()) {
        QPoly r = remainder(a, b);
        a = std::move(b);
        b = std::move(r);
    }
    const sym::Rational lead = a.back();
    for (sym::Rational& x : a) x /= lead;
    return a;
}

QPoly derivative(const QPoly& p) {
    QPoly d;
    for (std::size_t i = 1; i < p.size(); ++i) d.push_back(p[i] * static_cast<long>(i));
    trim(d);
    return d;
}

// f0, f1 and the negated remainders, each scaled by a positive number (which keeps
// the signs and the numbers small), up to the last that is not zero.
std::vector<QPoly> sturm_chain(QPoly f0, QPoly f1) {
    trim(f0);
    trim(f1);
    std::vector<QPoly> chain{std::move(f0)};
    if (f1.empty()) return chain;
    chain.push_back(std::move(f1));
    for (;;) {
        QPoly r = remainder(chain[chain.size() - 2], chain.back());
        if (r.empty()) break;
        const sym::Rational scale = abs(r.back());
        for (sym::Rational& x : r) x = -x / scale;
        chain.push_back(std::move(r));
    }
    return chain;
}

// The sign of p at -infinity (where < 0), at 0 (where == 0) or at +infinity.
int sign_at(const QPoly& p, int where) {
    if (p.empty()) return 0;
    if (where == 0) return sgn(p.front());
    const int s = sgn(p.back());
    return where < 0 && (p.size() - 1) % 2 == 1 ? -s : s;
}

std::int64_t variations(const std::vector<QPoly>& chain, int where) {
    std::int64_t count = 0;
    int last = 0;
    for (const QPoly& p : chain) {
        const int s = sign_at(p, where);
        if (s == 0) continue;
        if (last != 0 && s != last) ++count;
        last = s;
    }
    return count;
}

// The real roots of E below 0, with multiplicity, for E(0) != 0: the distinct ones
// of E, of gcd(E, E'), of that with its derivative, and so on, added up.
std::int64_t negative_roots(QPoly E) {
    std::int64_t count = 0;
    while (E.size() > 1) {
        QPoly dE = derivative(E);
        const std::vector<QPoly> chain = sturm_chain(E, dE);
        count += variations(chain, -1) - variations(chain, 0);
        E = monic_gcd(std::move(E), std::move(dE));
    }
    return count;
}

struct RootSides {
    std::int64_t right = 0;  // in the open right half-plane
    std::int64_t axis = 0;   // on the imaginary axis
};

// Where the roots of c (highest power first, c[0] > 0, degree >= 1) lie, with
// multiplicity.
RootSides root_sides(const std::vector<sym::Rational>& c) {
    QPoly p(c.rbegin(), c.rend());
    RootSides sides;
    std::size_t zeros = 0;
    while (p[zeros] == 0) ++zeros;
    p.erase(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(zeros));
    sides.axis = static_cast<std::int64_t>(zeros);

    QPoly mirrored = p;
    for (std::size_t i = 1; i < mirrored.size(); i += 2) mirrored[i] = -mirrored[i];
    const QPoly D = monic_gcd(p, mirrored);
    if (D.size() > 1) {
        QPoly E;
        for (std::size_t i = 0; i < D.size(); i += 2) E.push_back(D[i]);  // D(s) = E(s^2)
        const std::int64_t on_axis = negative_roots(E);
        sides.axis += 2 * on_axis;
        sides.right += static_cast<std::int64_t>(E.size() - 1) - on_axis;
    }

    // q(i w) = i^n (even(w) - i odd(w)) with even = q_n w^n - q_(n-2) w^(n-2) + ...
    // and odd = q_(n-1) w^(n-1) - q_(n-3) w^(n-3) + ...; the Cauchy index of
    // odd / even over the real line is n - 2 (roots right of the axis). q's leading
    // coefficient is c[0]'s, positive.
    const QPoly q = exact_quotient(p, D);
    const std::size_t n = q.size() - 1;
    if (n > 0) {
        QPoly even(n + 1), odd(n + 1);
        for (std::size_t k = 0; k <= n; ++k) {
            const sym::Rational term = (k / 2) % 2 == 0 ? q[n - k] : sym::Rational(-q[n - k]);
            (k % 2 == 0 ? even : odd)[n - k] = term;
        }
        trim(odd);
        std::int64_t index = 0;
        if (!odd.empty()) {
            const std::vector<QPoly> chain = sturm_chain(std::move(even), std::move(odd));
            index = variations(chain, -1) - variations(chain, 1);
        }
        sides.right += (static_cast<std::int64_t>(n) - index) / 2;
    }
    return sides;
}

struct RouthColumn {
    std::optional<std::vector<sym::Rational>> first;
    bool regular = true;  // no zero met in the first column
};

// The first column of the Routh array of c (highest power first, c[0] > 0), a zero
// row replaced by the derivative of the auxiliary polynomial that the row above it
// spells; none where a zero leads a row that is not all zero (the epsilon rule, whose
// column has no finite values).
RouthColumn routh_column(const std::vector<sym::Rational>& c) {
    RouthColumn out;
    const std::size_t d = c.size() - 1;
    const std::size_t w = d / 2 + 1;
    std::vector<std::vector<sym::Rational>> rows(2, std::vector<sym::Rational>(w));
    for (std::size_t i = 0; i <= d; ++i) rows[i % 2][i / 2] = c[i];
    for (std::size_t k = 1;; ++k) {
        const bool zero_row =
            std::all_of(rows[k].begin(), rows[k].end(), [](const auto& x) { return x == 0; });
        if (zero_row) {
            // The row above holds the coefficients of s^m, s^(m-2), ...
            out.regular = false;
            const long m = static_cast<long>(d - (k - 1));
            for (std::size_t j = 0; j < w; ++j)
                rows[k][j] = rows[k - 1][j] * (m - 2 * static_cast<long>(j));
        }
        if (rows[k][0] == 0) {
            out.regular = false;
            return out;
        }
        if (k == d) break;
        const std::vector<sym::Rational>& a = rows[k - 1];
        const std::vector<sym::Rational>& b = rows[k];
        std::vector<sym::Rational> next(w);
        for (std::size_t j = 0; j + 1 < w; ++j)
            next[j] = (b[0] * a[j + 1] - a[0] * b[j + 1]) / b[0];
        rows.push_back(std::move(next));
    }
    std::vector<sym::Rational> first;
    for (std::size_t i = 0; i <= d; ++i) first.push_back(rows[i][0]);
    out.first = std::move(first);
    return out;
}

}  // namespace

py::Result<py::Value> routh_array(const py::Value& coeffs) {
    VN_TRY(std::vector<py::Value> items, items_of(coeffs));
    std::vector<sym::Rational> c;
    for (const py::Value& x : items) {
        VN_TRY(py::Value f, fraction_of(x));
        c.push_back(f.as_fraction());
    }
    std::size_t lead = 0;
    while (lead < c.size() && c[lead] == 0) ++lead;
    c.erase(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(lead));
    if (c.size() < 2) return py::fail(py::value_error("the polynomial needs degree >= 1"));
    if (c[0] < 0) {
        for (sym::Rational& x : c) x = -x;
    }
    // The work is a few passes over at most (d + 1)^2 exact entries; it is
    // counted as such, so that a spent budget refuses here as elsewhere.
    const std::uint64_t steps = 8 * static_cast<std::uint64_t>(c.size()) * c.size();
    for (std::uint64_t k = 0; k < steps; ++k) {
        if (!py::budget_step()) return py::fail(py::work_limit_error());
    }
    RouthColumn column = routh_column(c);
    // A regular array counts the roots right of the axis by its sign changes and has
    // none on it; only an array that met a zero needs the exact count.
    RootSides sides;
    if (column.regular) {
        const std::vector<sym::Rational>& f = *column.first;
        for (std::size_t i = 0; i + 1 < f.size(); ++i) sides.right += (f[i] > 0) != (f[i + 1] > 0);
    } else {
        sides = root_sides(c);
    }
    py::Value first = py::new_none();
    if (column.first) {
        std::vector<py::Value> entries;
        entries.reserve(column.first->size());
        for (sym::Rational& x : *column.first) entries.push_back(py::new_fraction(std::move(x)));
        first = py::new_list(std::move(entries));
    }
    return py::new_tuple({std::move(first), py::new_int(sides.right), py::new_int(sides.axis)});
}

}  // namespace procedures
