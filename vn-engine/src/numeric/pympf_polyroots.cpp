// Polynomial roots at extended precision: the Durand-Kerner (Weierstrass)
// iteration on all roots at once with every intermediate at W bits; products
// are formed exactly, only sums, quotients and roots are rounded.
#include <cmath>
#include <complex>
#include <utility>

#include "numeric/pympf.h"
#include "runtime/py_arith.h"

namespace pympf {

namespace {

// a * b exactly (a p-bit by q-bit product fits p + q bits).
Mpf mul_exact(const Mpf& a, const Mpf& b) {
    // The 64 spare bits are more than the product can use, so MPFR_RNDN has nothing to round here.
    // The callers round once, when they add or subtract two such products.
    Mpf r(a.prec() + b.prec() + 64);
    mpfr_mul(r.raw(), a.raw(), b.raw(), MPFR_RNDN);
    return r;
}

Mpf add_at(const Mpf& a, const Mpf& b, std::uint64_t prec, mpfr_rnd_t rnd) {
    Mpf r(prec);
    mpfr_add(r.raw(), a.raw(), b.raw(), rnd);
    return r;
}

Mpf sub_at(const Mpf& a, const Mpf& b, std::uint64_t prec, mpfr_rnd_t rnd) {
    Mpf r(prec);
    mpfr_sub(r.raw(), a.raw(), b.raw(), rnd);
    return r;
}

bool less(const Mpf& a, const Mpf& b) { return mpfr_less_p(a.raw(), b.raw()) != 0; }

bool exact_zero(const Mpf& x) { return x.is_finite() && x.is_zero(); }

Mpf abs_at(const Mpf& x, std::uint64_t L) {
    Mpf r(L);
    mpfr_abs(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}

// (0.4 + 0.9i)^k by the runtime's complex power (repeated squaring up to
// k = 100, exp(k log z) beyond); it never fails for this base.
std::complex<double> start_point(std::uint64_t k) {
    // The powers serve as distinct starting guesses: k = 0 gives 1, k = 1 gives 0.4+0.9i, k = 2
    // gives -0.65+0.72i. The base has modulus sqrt(0.97), just under 1, so they spiral slowly
    // inwards without meeting.
    auto r = py::complex_pow({0.4, 0.9}, {static_cast<double>(k), 0.0});
    if (!r.ok()) return {NAN, NAN};
    return {r.value().re, r.value().im};
}

}  // namespace

// Multiplies a by the conjugate of b and divides by |b|^2. The three sums keep 10 guard bits and
// are truncated, so each part of the quotient gets its one rounding to nearest in mpfr_div. For
// (1+2i)/(3+4i), den = 25, nr = 11 and ni = 2, giving 0.44+0.08i. A zero den is reported as an
// error before anything is divided.
NumResult<MpComplex> complex_div_mp(const MpComplex& a, const MpComplex& b, std::uint64_t L) {
    Mpf den = add_at(mul_exact(b.re, b.re), mul_exact(b.im, b.im), L + 10, MPFR_RNDZ);
    if (exact_zero(den)) return fail(NumError::zero_division());
    Mpf nr = add_at(mul_exact(a.re, b.re), mul_exact(a.im, b.im), L + 10, MPFR_RNDZ);
    Mpf ni = sub_at(mul_exact(a.im, b.re), mul_exact(a.re, b.im), L + 10, MPFR_RNDZ);
    MpComplex q{Mpf(L), Mpf(L)};
    mpfr_div(q.re.raw(), nr.raw(), den.raw(), MPFR_RNDN);
    mpfr_div(q.im.raw(), ni.raw(), den.raw(), MPFR_RNDN);
    return q;
}

Mpf complex_abs_mp(const MpComplex& z, std::uint64_t L) {
    // With one part exactly zero the modulus is the other part's absolute value, rounded once to L
    // bits, and no squaring or square root is needed.
    if (exact_zero(z.im)) return abs_at(z.re, L);
    if (exact_zero(z.re)) return abs_at(z.im, L);
    Mpf s = add_at(mul_exact(z.re, z.re), mul_exact(z.im, z.im), L + 4, MPFR_RNDZ);
    Mpf r(L);
    mpfr_sqrt(r.raw(), s.raw(), MPFR_RNDN);
    return r;
}

// The list must not be empty, since front() is taken unconditionally. On ties the earlier entry is
// kept.
Mpf max_mpf(const std::vector<Mpf>& list) {
    const Mpf* best = &list.front();
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (mpfr_greater_p(list[i].raw(), best->raw())) best = &list[i];
    }
    return *best;
}

// Orders by |im| first and by re second, so real roots come before complex ones: 2, -5-3i, 1+3i is
// in order. A conjugate pair with equal real parts compares as 0. A NaN imaginary part leaves the
// decision to re, and a NaN real part then counts as equal.
int cmp_polyroots(const MpCoeff& a, const MpCoeff& b) {
    int c = mpfr_cmpabs(a.z.im.raw(), b.z.im.raw());
    bool unordered = a.z.im.is_nan() || b.z.im.is_nan();
    if (!unordered && c != 0) return c < 0 ? -1 : 1;
    if (a.z.re.is_nan() || b.z.re.is_nan()) return 0;
    int d = mpfr_cmp(a.z.re.raw(), b.z.re.raw());
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

void sort_polyroots(std::vector<MpCoeff>& roots) {
    // Stable insertion sort; the order is not a strict weak order when NaNs
    // are present, so a library sort must not be given it.
    for (std::size_t i = 1; i < roots.size(); ++i) {
        // The strict < 0 stops at an equal neighbour, which keeps the sort stable. The loop ends
        // even for inconsistent comparisons, because j only decreases.
        for (std::size_t j = i; j > 0 && cmp_polyroots(roots[j], roots[j - 1]) < 0; --j) {
            std::swap(roots[j], roots[j - 1]);
        }
    }
}

// Takes the coefficients leading first and needs at least two of them: with one, deg is 0 and
// max_mpf would be given an empty list. polyroots_mp answers that case before calling. The
// polynomial is made monic, all roots are refined together at W bits, and the results are cleaned,
// sorted and only then rounded to P bits.
NumResult<MpRoots> polyroots_iterate(std::uint64_t P, const std::vector<MpCoeff>& coeffs,
                                     std::uint64_t W, std::uint64_t maxsteps) {
    // A NaN or infinite coefficient has no roots to find; the iteration would
    // only hand back NaN parts.
    for (const auto& c : coeffs) {
        if (!c.z.re.is_finite() || !c.z.im.is_finite()) {
            return fail(NumError::value("Input to polyroots must have finite coefficients"));
        }
    }
    Mpf tol = Mpf::from_i64(1, 64);
    // Scaling by a power of two changes only the exponent, so tol is exactly 2^(1-P), for example
    // 2^-99 at P = 100.
    mpfr_mul_2si(tol.raw(), tol.raw(), 1 - static_cast<long>(P), MPFR_RNDN);

    const MpCoeff& lead = coeffs.front();
    std::vector<MpComplex> a;
    a.reserve(coeffs.size());
    // A leading coefficient of exactly 1 needs no division, so the coefficients keep their own
    // precision and gain no rounding error.
    if (mpfr_cmp_ui(lead.z.re.raw(), 1) == 0 && exact_zero(lead.z.im)) {
        for (const auto& c : coeffs) a.push_back(c.z);
    } else if (lead.complex) {
        for (const auto& c : coeffs) {
            VN_TRY(MpComplex q, complex_div_mp(c.z, lead.z, W));
            a.push_back(std::move(q));
        }
    } else {
        if (lead.z.re.is_zero()) return fail(NumError::zero_division());
        for (const auto& c : coeffs) {
            MpComplex q{Mpf(W), Mpf(W)};
            mpfr_div(q.re.raw(), c.z.re.raw(), lead.z.re.raw(), MPFR_RNDN);
            // The zero imaginary part of a real coefficient is copied, not divided: 0 / -2 would
            // turn it into a negative zero.
            if (exact_zero(c.z.im) && !c.complex) {
                q.im = c.z.im;
            } else {
                mpfr_div(q.im.raw(), c.z.im.raw(), lead.z.re.raw(), MPFR_RNDN);
            }
            a.push_back(std::move(q));
        }
    }
    std::size_t deg = coeffs.size() - 1;
    std::vector<MpComplex> z;
    std::vector<Mpf> err;
    z.reserve(deg);
    for (std::size_t k = 0; k < deg; ++k) {
        auto s = start_point(k);
        z.push_back({Mpf::from_double(s.real(), 64), Mpf::from_double(s.imag(), 64)});
        // Starting each error at 1 keeps the convergence test from passing before the first sweep.
        // With maxsteps = 0 the errors stay at 1 and the result is NoConvergence.
        err.push_back(Mpf::from_i64(1, 64));
    }

    for (std::uint64_t step = 0; step < maxsteps; ++step) {
        if (less(max_mpf(err), tol)) break;
        for (std::size_t i = 0; i < deg; ++i) {
            // The old value of root i is held in p for the whole update. Roots with j < i have
            // already been replaced in this sweep, so their new values are used at once.
            const MpComplex p = z[i];
            MpComplex x = a[0];
            for (std::size_t k = 1; k <= deg; ++k) {
                // Horner's rule, x = x * p + a[k]. Both products must be formed before x is
                // overwritten, as each reads both old parts. For x^2 - 3x + 2 at p = 1, x runs 1,
                // -2, 0.
                Mpf re = sub_at(mul_exact(x.re, p.re), mul_exact(x.im, p.im), W, MPFR_RNDN);
                Mpf im = add_at(mul_exact(x.re, p.im), mul_exact(x.im, p.re), W, MPFR_RNDN);
                x.re = add_at(re, a[k].re, W, MPFR_RNDN);
                x.im = add_at(im, a[k].im, W, MPFR_RNDN);
            }
            for (std::size_t j = 0; j < deg; ++j) {
                if (j == i) continue;
                MpComplex d{sub_at(p.re, z[j].re, W, MPFR_RNDN),
                            sub_at(p.im, z[j].im, W, MPFR_RNDN)};
                auto q = complex_div_mp(x, d, W);
                // If two approximations coincide the difference is zero and the division fails;
                // that factor is then skipped and x stays as it was.
                if (q.ok()) x = std::move(q).value();
            }
            // By now x is the polynomial's value divided by the differences to the other roots,
            // which is the correction to subtract. For x^2 - 1 with approximations 2 and -2, it is
            // 3 / 4, so 2 becomes 1.25 and the error is 0.75.
            z[i] = {sub_at(p.re, x.re, W, MPFR_RNDN), sub_at(p.im, x.im, W, MPFR_RNDN)};
            err[i] = complex_abs_mp(x, W);
        }
    }
    Mpf m = max_mpf(err);
    // The loop tests the errors only before a sweep, so this check also judges the last sweep
    // allowed by maxsteps.
    if (mpfr_greaterequal_p(m.raw(), tol.raw())) return fail(NumError::other("NoConvergence"));

    MpRoots out{{}, Mpf(P)};
    out.roots.reserve(deg);
    for (auto& r : z) {
        MpCoeff c{std::move(r), true};
        // Parts smaller than tol are treated as rounding noise and set to zero. The whole root is
        // tested first, because a tiny root would also pass the imaginary test and keep its tiny
        // real part. A root with only a small real part stays complex.
        if (less(complex_abs_mp(c.z, W), tol)) {
            c.z.re = Mpf::zero(64);
            c.z.im = Mpf::zero(64);
            c.complex = false;
        } else if (less(abs_at(c.z.im, W), tol)) {
            c.z.im = Mpf::zero(64);
            c.complex = false;
        } else if (less(abs_at(c.z.re, W), tol)) {
            c.z.re = Mpf::zero(64);
        }
        out.roots.push_back(std::move(c));
    }
    // Sorting has to follow the cleaning: leftover noise in the imaginary parts would otherwise
    // decide the order of real roots.
    sort_polyroots(out.roots);
    for (auto& c : out.roots) {
        c.z.re = round_to_prec_checked(c.z.re, P, nullptr);
        c.z.im = round_to_prec_checked(c.z.im, P, nullptr);
    }
    Mpf e = max_mpf(err);
    // The reported error is never less than tol, the limit the convergence test worked to.
    if (less(e, tol)) e = tol;
    out.error = round_to_prec_checked(e, P, nullptr);
    return out;
}

}  // namespace pympf
