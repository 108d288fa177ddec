// Polynomial roots in double precision: Durand-Kerner (Weierstrass) on all
// roots at once, up to three Newton steps per root, cleaning of negligible
// parts and a stable sort.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "numeric/pymp.h"

namespace pymp {

namespace {

// The plain four-product formula. The operator of std::complex may add special treatment of
// infinities and NaN, which would change results in such cases.
Cplx cmul(Cplx a, Cplx b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.imag() * b.real() + a.real() * b.imag()};
}

// Smith's complex division without a zero check (callers exclude 0).
Cplx cdiv(Cplx w, Cplx d) {
    double c = d.real(), e = d.imag();
    // Dividing by the larger part first keeps the intermediate values near the size of the inputs;
    // the textbook form squares both parts and overflows around 1e200. For 1 / (2i) the second
    // branch applies: r = 0, t = 2, and the result is -0.5i.
    if (std::fabs(e) <= std::fabs(c) && c != 0) {
        double r = e / c, t = e * r + c;
        return {(w.real() + w.imag() * r) / t, (w.imag() - w.real() * r) / t};
    }
    if (std::fabs(c) <= std::fabs(e)) {
        double r = c / e, t = c * r + e;
        return {(w.real() * r + w.imag()) / t, (w.imag() * r - w.real()) / t};
    }
    // Reached only if a part of the divisor is NaN, since both comparisons are then false.
    return {NAN, NAN};
}

bool is_zero(Cplx z) { return z.real() == 0 && z.imag() == 0; }
bool finite(Cplx z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// Coefficients run from the highest power down, the order used throughout this solver.
Cplx horner(const std::vector<Cplx>& a, Cplx p) {
    Cplx acc(0, 0);
    for (const auto& c : a) acc = cmul(acc, p) + c;
    return acc;
}

// |im| in the IEEE total order (the sign bit cleared; NaNs after +inf), then
// re in the total order (-0.0 before +0.0).
bool root_less(Cplx x, Cplx y) {
    // With the sign bit cleared, the bits of doubles read as integers sort like their magnitudes.
    // A conjugate pair therefore ties on the first key, and with equal real parts too the stable
    // sort keeps the order in which the roots came.
    auto abs_bits = [](double d) {
        std::int64_t i;
        std::memcpy(&i, &d, sizeof i);
        return i & std::numeric_limits<std::int64_t>::max();
    };
    std::int64_t kx = abs_bits(x.imag()), ky = abs_bits(y.imag());
    if (kx != ky) return kx < ky;
    return total_key(x.real()) < total_key(y.real());
}

}  // namespace

void sort_polyroots_f64(std::vector<Cplx>& roots) {
    std::stable_sort(roots.begin(), roots.end(), root_less);
}

// Takes coefficients from the highest power down. An empty list or a single constant is marked
// trivial and has no roots. A zero leading coefficient with further ones behind it is refused,
// because the next step divides by it. Too large a maxsteps is rejected before all of this, even
// for trivial input.
NumResult<F64Roots> polyroots_f64_core(const std::vector<Cplx>& c, std::int64_t maxsteps) {
    if (maxsteps > kMaxPolyrootsSteps) {
        return pympf::fail(NumError::value("polyroots: maxsteps " + std::to_string(maxsteps) +
                                           " is too large (at most " +
                                           std::to_string(kMaxPolyrootsSteps) + ")"));
    }
    F64Roots out;
    if (c.empty()) {
        out.trivial = true;
        return out;
    }
    if (is_zero(c[0])) {
        if (c.size() == 1) {
            out.trivial = true;
            return out;
        }
        return pympf::fail(NumError::value("Input to polyroots must not be the zero polynomial"));
    }
    if (c.size() == 1) {
        out.trivial = true;
        return out;
    }
    // Infinite or NaN coefficients have no meaningful roots: the iteration
    // would only hand back its starting points or NaN.
    for (const auto& v : c) {
        if (!finite(v))
            return pympf::fail(NumError::value("Input to polyroots must have finite coefficients"));
    }
    const std::size_t deg = c.size() - 1;
    std::vector<Cplx> a(c.size());
    // The correction used in the sweeps is p(z) divided by the product of the distances to the
    // other roots, which is valid only for a leading coefficient of 1.
    for (std::size_t k = 0; k <= deg; ++k) a[k] = cdiv(c[k], c[0]);
    // A leading coefficient so small that a quotient overflows leaves nothing
    // to iterate on.
    for (const auto& v : a) {
        if (!finite(v)) return pympf::fail(NumError::unsupported("polyroots did not converge"));
    }
    // The largest coefficient size, at least 1, scales the stopping tolerance below.
    double s = 1.0;
    for (const auto& v : a) {
        double m = cabs(v);
        if (!std::isnan(m) && m > s) s = m;
    }
    std::vector<Cplx> z(deg);
    std::vector<double> err(deg, 1.0);
    // Starting points are the powers of 0.4+0.9i: 1, 0.4+0.9i, -0.65+0.72i and so on. They have to
    // be distinct, and they must leave the real axis, or real coefficients could never lead to
    // complex roots.
    z[0] = Cplx(1, 0);
    for (std::size_t k = 1; k < deg; ++k) {
        Cplx p = z[k - 1];
        z[k] = Cplx(p.real() * 0.4 - p.imag() * 0.9, p.real() * 0.9 + p.imag() * 0.4);
    }
    // At least 200 sweeps are allowed, so a maxsteps below 50 does not shorten the search; 100
    // gives 400. Using them all up is not an error: the size of the last corrections shows in the
    // reported error.
    const std::int64_t sweeps = 4 * std::max<std::int64_t>(maxsteps, 50);
    for (std::int64_t sweep = 0; sweep < sweeps; ++sweep) {
        double m = 0.0;
        for (double e : err) {
            if (!std::isnan(e) && e > m) m = e;
        }
        if (m < 1e-15 * s) break;
        for (std::size_t i = 0; i < deg; ++i) {
            Cplx p = z[i];
            Cplx x = horner(a, p);
            for (std::size_t j = 0; j < deg; ++j) {
                if (j == i) continue;
                Cplx d = p - z[j];
                // Two estimates that coincide would cause a division by zero, so that factor is
                // left out for this sweep.
                if (is_zero(d)) continue;
                x = cdiv(x, d);
            }
            // Stored at once, so the roots after this one already use the new value within the
            // same sweep.
            z[i] = p - x;
            err[i] = cabs(x);
        }
    }
    for (auto& root : z) {
        for (int step = 0; step < 3; ++step) {
            Cplx dp(0, 0);
            for (std::size_t k = 0; k < deg; ++k) {
                // Horner's scheme for the derivative: for x^2 - 3x + 2 the weights 2 and 1 give 2x
                // - 3.
                dp = cmul(dp, root) + static_cast<double>(deg - k) * a[k];
            }
            Cplx p = horner(a, root);
            // The derivative vanishes at a multiple root; the estimate from the sweeps then
            // stands.
            if (is_zero(dp)) break;
            Cplx q = cdiv(p, dp);
            if (!finite(q)) break;
            root = root - q;
        }
    }
    for (const auto& root : z) {
        if (!finite(root)) return pympf::fail(NumError::unsupported("polyroots did not converge"));
    }
    for (auto& root : z) {
        double r = cabs(root);
        if (r < 1e-14) {
            root = Cplx(0, 0);
            continue;
        }
        // The threshold grows with the root but is at least 1e-10, so 3 + 2e-11i becomes exactly
        // 3. The else below keeps a small root such as 5e-12 + 5e-12i from losing both parts.
        double t = 1e-10 * std::max(r, 1.0);
        if (std::fabs(root.imag()) < t) {
            root = Cplx(root.real(), 0.0);
        } else if (std::fabs(root.real()) < t) {
            root = Cplx(0.0, root.imag());
        }
    }
    // Sorting follows the cleaning because the imaginary part is the first key: roots just made
    // real have to count as 0 there to come first.
    sort_polyroots_f64(z);
    // The reported error is the largest last correction of the sweeps, but no less than the
    // spacing of doubles at 1.
    double e = 2.220446049250313e-16;
    for (double v : err) {
        if (!std::isnan(v) && v > e) e = v;
    }
    out.roots = std::move(z);
    out.error = e;
    return out;
}

}  // namespace pymp
