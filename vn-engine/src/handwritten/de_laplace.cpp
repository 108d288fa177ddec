// The inverse Laplace transform of a strictly proper rational F(s) at t, by
// the residues at its poles, at 40 decimal digits.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "exact/sym_eval.h"
#include "exact/sym_order.h"
#include "handwritten/differential_equations.h"
#include "handwritten/handwritten.h"
#include "numeric/pympf.h"
#include "runtime/py_arith.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"

namespace handwritten::differential_equations {

namespace {

// Applied after common factors are cancelled, so it limits the poles that remain and not the form
// in which F was written.
constexpr std::size_t kMaxDenominatorDegree = 10;
// Bounds the unreduced polynomials while the fraction is assembled. It is larger than the final
// limit because common factors are cancelled only afterwards.
constexpr std::size_t kMaxDegree = 40;
constexpr int kMaxTransformDepth = 64;
// The most digits the residue sum of an inverse transform is carried to.
constexpr std::int64_t kMostResidueDigits = 640;

const std::string kS = "s";

// The zero polynomial has no coefficients and reports 0, the same as a constant, so callers must
// test for zero separately.
std::size_t degree(const pysym::Poly& p) { return p.coeffs.empty() ? 0 : p.coeffs.size() - 1; }

bool has_symbol(const sym::Expr& e) { return !sym::is_constant_expr(e); }

using Fraction = std::pair<pysym::Poly, pysym::Poly>;

Fraction constant_fraction(const sym::Rational& c) {
    return {pysym::poly_constant(kS, c), pysym::poly_constant(kS, sym::Rational(1))};
}

// A constant with no rational value here, such as pi, sets the flag and is replaced by 1 so that
// the walk can go on and report a more basic refusal found later. A fraction returned with the
// flag set therefore does not represent F and must not be used.
vn::Result<Fraction, RationalRefusal> other_node(const sym::Expr& e, bool& flag) {
    if (has_symbol(e)) return vn::Err{RationalRefusal::NotRational};
    flag = true;
    return constant_fraction(sym::Rational(1));
}

// Synthetic division of coefficients (highest degree first) by (s - r): the
// quotient followed by the remainder.
py::Result<std::vector<ComplexPair>> synthetic(const std::vector<ComplexPair>& coeffs,
                                               const ComplexPair& r, const ComplexPair& zero) {
    std::vector<ComplexPair> out;
    out.reserve(coeffs.size());
    // Horner's scheme, in which each running value is a quotient coefficient and the last is the
    // remainder. Dividing s^2 - 3s + 5 by (s - 2) gives 1, then 1*2 - 3 = -1, then -1*2 + 5 = 3:
    // quotient s - 1, remainder 3. Empty input gives empty output, so callers check before taking
    // the last element.
    ComplexPair acc = zero;
    for (const ComplexPair& c : coeffs) {
        VN_TRY(ComplexPair prod, complex_mul(acc, r));
        VN_TRY(ComplexPair sum, complex_add(prod, c));
        acc = std::move(sum);
        out.push_back(acc);
    }
    return out;
}

py::Result<ComplexPair> checked_div(const ComplexPair& a, const ComplexPair& b) {
    VN_TRY(std::optional<ComplexPair> q, complex_div(a, b));
    // An empty quotient from complex_div becomes the ordinary division by zero error.
    if (!q) return py::fail(py::PyError::zero_division());
    return std::move(*q);
}

}  // namespace

// Builds numerator and denominator bottom-up without reducing them. The flag is set but not
// cleared here, so the caller starts it at false and reads it after a successful return.
vn::Result<std::pair<pysym::Poly, pysym::Poly>, RationalRefusal> rational_function_of_s(
    const sym::Expr& e, int depth, bool& flag) {
    using R = vn::Result<Fraction, RationalRefusal>;
    if (depth > kMaxTransformDepth) return vn::Err{RationalRefusal::TooLarge};
    switch (e.kind()) {
    case sym::ExprKind::Number:
        return constant_fraction(e.number());
    case sym::ExprKind::Symbol:
        if (e.name() == kS) {
            return Fraction{pysym::poly_from_coeffs(kS, {sym::Rational(0), sym::Rational(1)}),
                            pysym::poly_constant(kS, sym::Rational(1))};
        }
        // Any symbol other than s ends as NotRational.
        return other_node(e, flag);
    case sym::ExprKind::Add: {
        Fraction acc = constant_fraction(sym::Rational(0));
        for (const sym::ExprRef& term : e.children()) {
            R part = rational_function_of_s(*term, depth + 1, flag);
            if (!part.ok()) return part;
            const auto& [n, d] = part.value();
            auto& [N, D] = acc;
            // Degrees add under multiplication, so the size of the result is known and refused
            // before any polynomial is multiplied.
            if (degree(D) + degree(d) > kMaxDegree ||
                std::max(degree(N) + degree(d), degree(n) + degree(D)) > kMaxDegree) {
                return vn::Err{RationalRefusal::TooLarge};
            }
            // N/D + n/d = (N d + n D)/(D d). Denominators are multiplied without looking for a
            // common one: 1/s + 1/s becomes 2s/s^2, which the later gcd reduces to 2/s. N and D
            // refer into acc, so both new polynomials are finished before acc is replaced.
            pysym::Poly num =
                pysym::poly_add(pysym::poly_mul(N, d.coeffs), pysym::poly_mul(n, D.coeffs).coeffs);
            pysym::Poly den = pysym::poly_mul(D, d.coeffs);
            acc = {std::move(num), std::move(den)};
        }
        return acc;
    }
    case sym::ExprKind::Mul: {
        Fraction acc = constant_fraction(sym::Rational(1));
        for (const sym::ExprRef& factor : e.children()) {
            R part = rational_function_of_s(*factor, depth + 1, flag);
            if (!part.ok()) return part;
            const auto& [n, d] = part.value();
            auto& [N, D] = acc;
            if (degree(D) + degree(d) > kMaxDegree || degree(N) + degree(n) > kMaxDegree) {
                return vn::Err{RationalRefusal::TooLarge};
            }
            acc = {pysym::poly_mul(N, n.coeffs), pysym::poly_mul(D, d.coeffs)};
        }
        return acc;
    }
    case sym::ExprKind::Pow: {
        const sym::Expr& ex = *e.exponent();
        // A fractional or symbolic exponent, or a constant base, is not handled as a polynomial
        // power. other_node then refuses it if a symbol is present, as in s^(1/2), and flags it
        // otherwise.
        if (!ex.is_number() || ex.number().get_den() != 1 || !has_symbol(*e.base())) {
            return other_node(e, flag);
        }
        const sym::BigInt& k = ex.number().get_num();
        if (!k.fits_slong_p()) return vn::Err{RationalRefusal::TooLarge};
        const long kv = k.get_si();
        // Takes the absolute value in unsigned arithmetic, because negating the smallest long
        // would overflow.
        const unsigned long mag =
            kv < 0 ? 0UL - static_cast<unsigned long>(kv) : static_cast<unsigned long>(kv);
        if (mag > kMaxDegree) return vn::Err{RationalRefusal::TooLarge};
        R part = rational_function_of_s(*e.base(), depth + 1, flag);
        if (!part.ok()) return part;
        const auto& [n, d] = part.value();
        // mag is at most kMaxDegree by now, so these products stay small and can be compared
        // directly.
        if (degree(d) * mag > kMaxDegree || degree(n) * mag > kMaxDegree) {
            return vn::Err{RationalRefusal::TooLarge};
        }
        const auto m32 = static_cast<std::uint32_t>(mag);
        if (kv >= 0) return Fraction{pysym::poly_pow(n, m32), pysym::poly_pow(d, m32)};
        // A negative power swaps the two parts: (s + 1)^-2 has n = s + 1 and d = 1, giving 1/(s +
        // 1)^2.
        return Fraction{pysym::poly_pow(d, m32), pysym::poly_pow(n, m32)};
    }
    case sym::ExprKind::Pi:
    case sym::ExprKind::E:
    case sym::ExprKind::Function:
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        return other_node(e, flag);
    }
    return other_node(e, flag);
}

py::PyError rational_function_error(RationalRefusal kind) {
    switch (kind) {
    case RationalRefusal::TooLarge:
        // The same message as for a reduced denominator that is too large in inverse_laplace_of,
        // so both limits look alike to the user.
        return py::PyError::value("denominators up to degree 10 are supported");
    case RationalRefusal::NotRational:
        return py::PyError::value("F(s) must be a rational function of s");
    }
    return py::PyError::value("F(s) must be a rational function of s");
}

// Returns highest degree first, the order synthetic expects, with zero imaginary parts. Each
// quotient is rounded at the precision in force at the call, so the coefficients must be converted
// again whenever the precision is raised.
py::Result<std::vector<ComplexPair>> complex_coefficients(const pysym::Poly& p) {
    VN_TRY(py::Value zero, pympf::mpf(py::new_int(0)));
    std::vector<ComplexPair> out;
    for (const sym::Rational& c : pysym::poly_coeffs_reversed(p.coeffs)) {
        VN_TRY(py::Value num, pympf::mpf(py::int_from_bigint(c.get_num())));
        VN_TRY(py::Value q, py::op_truediv(num, py::int_from_bigint(c.get_den())));
        out.push_back({std::move(q), zero});
    }
    return out;
}

// The m leading coefficients of the polynomial expanded about r, by repeated synthetic division:
// each remainder is the next coefficient and each quotient the next dividend. For s^2 at r = 3 the
// remainders are 9, 6, 1, matching (3 + h)^2 = 9 + 6h + h^2.
py::Result<std::vector<ComplexPair>> taylor_coefficients(const std::vector<ComplexPair>& coeffs,
                                                         const ComplexPair& r, std::size_t m) {
    VN_TRY(py::Value zero_v, pympf::mpf(py::new_int(0)));
    const ComplexPair zero{zero_v, zero_v};
    std::vector<ComplexPair> out;
    std::vector<ComplexPair> cur = coeffs;
    for (std::size_t k = 0; k < m; ++k) {
        // Beyond the polynomial's degree the coefficients are zero. Padding keeps the result at m
        // entries, which residue_sum indexes without further checks.
        if (cur.empty()) {
            while (out.size() < m) out.push_back(zero);
            break;
        }
        VN_TRY(std::vector<ComplexPair> div, synthetic(cur, r, zero));
        out.push_back(div.back());
        div.pop_back();
        cur = std::move(div);
    }
    return out;
}

// ln x at the working precision.
py::Result<py::Value> mp_log(const py::Value& x) {
    auto r = pympf::call_function_extended("log", x);
    if (!r) return py::fail(py::PyError::unsupported("mp function"));
    return std::move(*r);
}

// The sum of the residues of F(s) e^(st) at the working precision, the sum
// of their magnitudes (|re| + |im| of each, at the working precision, which
// holds sizes far beyond the doubles) and the poles.
struct ResidueSum {
    ComplexPair value;
    py::Value magnitude;
    std::vector<PoleEntry> poles;
};

// For a pole p of multiplicity m, writes F as N(s) / ((s - p)^m q(s)), expands N/q about p, and
// combines the first m coefficients with the expansion of e^(st). Everything, poles included, is
// computed afresh on each call, so a call under higher precision reuses no rounded value.
py::Result<ResidueSum> residue_sum(const pysym::Poly& num, const pysym::Poly& den, double t) {
    VN_TRY(std::vector<ComplexPair> n_coeffs, complex_coefficients(num));
    VN_TRY(std::vector<ComplexPair> d_coeffs, complex_coefficients(den));
    VN_TRY(py::Value zero_v, pympf::mpf(py::new_int(0)));
    VN_TRY(py::Value one_v, pympf::mpf(py::new_int(1)));
    VN_TRY(py::Value t_v, pympf::mpf(py::new_float(t)));
    const ComplexPair zero{zero_v, zero_v};
    const ComplexPair tc{t_v, zero_v};
    ComplexPair acc = zero;
    py::Value magnitude = zero_v;

    VN_TRY(std::vector<PoleEntry> poles, find_poles(den));
    for (const PoleEntry& pole : poles) {
        const ComplexPair& p = pole.z;
        const std::size_t m = pole.multiplicity;
        std::vector<ComplexPair> q = d_coeffs;
        // Divides (s - p)^m out of the denominator to leave q. The remainders are dropped, since
        // they vanish at a true pole apart from rounding. The leading coefficient stays in q, so
        // the denominator need not be monic.
        for (std::size_t k = 0; k < m && !q.empty(); ++k) {
            VN_TRY(std::vector<ComplexPair> div, synthetic(q, p, zero));
            div.pop_back();
            q = std::move(div);
        }
        VN_TRY(std::vector<ComplexPair> a, taylor_coefficients(n_coeffs, p, m));
        VN_TRY(std::vector<ComplexPair> b, taylor_coefficients(q, p, m));
        std::vector<ComplexPair> c;
        // Power series division: from c q = N follows c_k = (a_k - sum of b_j c_(k-j) for j =
        // 1..k) / b_0. Each c_k uses the earlier ones, so they must be computed in increasing
        // order. If q is zero at p, checked_div returns the division by zero error.
        for (std::size_t k = 0; k < m; ++k) {
            ComplexPair sum = zero;
            for (std::size_t j = 1; j <= k; ++j) {
                VN_TRY(ComplexPair prod, complex_mul(b[j], c[k - j]));
                VN_TRY(ComplexPair s, complex_add(sum, prod));
                sum = std::move(s);
            }
            VN_TRY(ComplexPair diff, complex_sub(a[k], sum));
            VN_TRY(ComplexPair ck, checked_div(diff, b[0]));
            c.push_back(std::move(ck));
        }
        ComplexPair s = zero;
        // The residue is e^(pt) times the sum of c_j t^k / k! with k = m - 1 - j. For 1/s^2, p = 0
        // and m = 2, c is 1, 0, so the j = 0 term gives t and the other gives 0: the inverse is t.
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t k = m - 1 - j;
            // Built by multiplication from 1, so the zeroth power is 1 even at t = 0.
            ComplexPair power{one_v, zero_v};
            for (std::size_t i = 0; i < k; ++i) {
                VN_TRY(ComplexPair next, complex_mul(power, tc));
                power = std::move(next);
            }
            // The caller limits the denominator to degree 10, so k is at most 9 and 9! = 362880 is
            // exact in a double.
            double fact = 1.0;
            for (std::size_t i = 2; i <= k; ++i) fact *= static_cast<double>(i);
            VN_TRY(py::Value fact_v, pympf::mpf(py::new_float(fact)));
            VN_TRY(ComplexPair term, complex_mul(c[j], power));
            VN_TRY(ComplexPair scaled, checked_div(term, ComplexPair{fact_v, zero_v}));
            VN_TRY(ComplexPair sum, complex_add(s, scaled));
            s = std::move(sum);
        }
        VN_TRY(ComplexPair pt, complex_mul(p, tc));
        VN_TRY(ComplexPair ex, complex_exp(pt));
        VN_TRY(ComplexPair contribution, complex_mul(ex, s));
        // Magnitudes are added without sign, so comparing them with the signed sum shows how much
        // the residues cancelled.
        VN_TRY(py::Value cre, py::builtin_abs(contribution.re));
        VN_TRY(py::Value cim, py::builtin_abs(contribution.im));
        VN_TRY(py::Value cm, py::op_add(cre, cim));
        VN_TRY(magnitude, py::op_add(magnitude, cm));
        VN_TRY(ComplexPair sum, complex_add(acc, contribution));
        acc = std::move(sum);
    }
    return ResidueSum{std::move(acc), magnitude, std::move(poles)};
}

py::Result<py::Value> inverse_laplace_of(const sym::Expr& f, double t) {
    bool flag = false;
    auto read = rational_function_of_s(f, 0, flag);
    if (!read.ok()) return py::fail(rational_function_error(read.error()));
    if (flag) return py::fail(py::PyError::value("F(s) needs rational coefficients"));
    auto [num, den] = std::move(read).value();

    // Cancelling common factors removes points that are not poles: (s - 1)/(s^2 - 1) becomes 1/(s
    // + 1). The properness and degree tests below must see this reduced form.
    const pysym::Poly g = pysym::poly_gcd(num, den);
    if (!g.coeffs.empty()) {
        num = pysym::poly_div_rem(num, g.coeffs).first;
        den = pysym::poly_div_rem(den, g.coeffs).first;
    }
    // Has to precede the degree comparison, where a zero numerator would count as degree 0 and
    // pass for a nonzero constant.
    if (num.coeffs.empty()) return py::fail(py::PyError::value("F(s) is zero"));
    if (degree(num) >= degree(den)) {
        return py::fail(py::PyError::value(
            "F(s) must be strictly proper (degree of numerator < degree of denominator)"));
    }
    if (degree(den) > kMaxDenominatorDegree) {
        return py::fail(py::PyError::value("denominators up to degree 10 are supported"));
    }

    // The residues are summed at 40 digits, and again at twice the digits
    // while the sum has lost more of them than leave 20: nearly coincident
    // poles have residues far larger than the value they add up to (those of
    // 1/(s^2 + 1e-300)^2 are of size 1e450 and sum to about t^3/6).
    pympf::PrecisionGuard guard;
    std::vector<PoleEntry> poles;
    double re = 0.0;
    // Tries 40, 80, 160, 320 and 640 digits, stopping at the first pass that is settled. The
    // precision is set before residue_sum so that all its conversions use it.
    for (std::int64_t dps = 40;; dps *= 2) {
        VN_CHECK(pympf::set_working_precision("workdps", py::new_int(dps)));
        VN_TRY(ResidueSum sum, residue_sum(num, den, t));
        VN_TRY(re, py::to_float(sum.value.re));
        // Digits lost: log10 of the magnitudes against the value, taken at the
        // working precision (the magnitudes may exceed the doubles).
        VN_TRY(py::Value abs_re, py::builtin_abs(sum.value.re));
        // The floor replaces a tiny or zero value as divisor, so total cancellation gives a large
        // ratio and not a division by zero.
        VN_TRY(py::Value floor_v, pympf::mpf(py::new_float(1e-300)));
        VN_TRY(bool below_floor, py::op_lt(abs_re, floor_v));
        VN_TRY(py::Value ratio, py::op_truediv(sum.magnitude, below_floor ? floor_v : abs_re));
        double lost = 0.0;
        // The logarithm is taken only of a positive ratio; if the magnitudes are all zero, nothing
        // was lost and lost stays 0.
        VN_TRY(bool positive, py::op_lt(py::new_int(0), ratio));
        if (positive) {
            VN_TRY(py::Value ln_ratio, mp_log(ratio));
            VN_TRY(double ln_d, py::to_float(ln_ratio));
            // The base-10 logarithm counts digits: magnitudes of 1e450 against a value near 1/6
            // lose about 451. That exceeds 320 - 20 = 300 but not 640 - 20 = 620, so the pass at
            // 640 digits is the one accepted.
            lost = ln_d / std::log(10.0);
        }
        VN_TRY(py::Value abs_im, py::builtin_abs(sum.value.im));
        VN_TRY(py::Value one_v, pympf::mpf(py::new_int(1)));
        // The imaginary part is measured against the magnitudes, or against 1 when they are
        // smaller, so tiny sums are not judged by a tiny divisor.
        VN_TRY(bool small_sum, py::op_lt(sum.magnitude, one_v));
        VN_TRY(py::Value im_ratio, py::op_truediv(abs_im, small_sum ? one_v : sum.magnitude));
        VN_TRY(double im_rel, py::to_float(im_ratio));
        // At t = 0 a relative degree of two or more makes f(0) exactly zero
        // (the initial-value theorem): the residues cancel by design, not by
        // rounding.
        const bool true_zero = t == 0.0 && degree(den) - degree(num) >= 2;
        const bool settled = true_zero || !(lost > static_cast<double>(dps - 20));
        // The last pass falls through even when unsettled, so that the checks below can turn it
        // into an error.
        if (!settled && dps < kMostResidueDigits) continue;
        // The coefficients are real, so complex poles come in conjugate pairs whose imaginary
        // parts cancel. More than rounding left over means the result cannot be used.
        if (im_rel > 1e-25) {
            return py::fail(py::PyError::value("internal: the inverse is not real"));
        }
        if (true_zero) {
            // Replaces the rounding residue with an exact zero. For 1/(s^2 + 1) at t = 0 the
            // degrees differ by 2, and the inverse sin(t) is indeed 0 there.
            re = 0.0;
        } else if (!settled) {
            return py::fail(py::PyError::value("the result is lost to cancellation"));
        }
        // Keeps the poles of the accepted pass, which were found at its precision.
        poles = std::move(sum.poles);
        break;
    }

    std::vector<double> reals;
    std::vector<std::pair<double, double>> complexes;
    for (const PoleEntry& pole : poles) {
        VN_TRY(double pr, py::to_float(pole.z.re));
        VN_TRY(double pi, py::to_float(pole.z.im));
        // An imaginary part that is negligible beside the pole's modulus is taken as rounding, so
        // the pole is listed as a real number. A pole at the origin passes too, because the
        // comparison includes equality.
        if (std::fabs(pi) <= std::hypot(pr, pi) * 1e-25) pi = 0.0;
        if (pi == 0.0) {
            reals.push_back(pr);
        } else {
            complexes.emplace_back(pr, pi);
        }
    }
    // Real poles come first and complex ones after, each group sorted, so the output does not
    // depend on the order in which the poles were found. Each entry adds one value; its
    // multiplicity is not reported.
    sym::sort_doubles_total(reals);
    sym::sort_complex_poles(complexes);
    std::vector<py::Value> pole_values;
    for (double r : reals) {
        VN_TRY(double c, clean_result(r));
        pole_values.push_back(py::new_float(c));
    }
    for (const auto& [pr, pi] : complexes) {
        VN_TRY(double cr, clean_result(pr));
        VN_TRY(double ci, clean_result(pi));
        pole_values.push_back(py::new_complex(cr, ci));
    }
    VN_TRY(double f_clean, clean_result(re));
    std::vector<py::DictEntry> out;
    out.push_back({py::new_str("f"), py::new_float(f_clean)});
    out.push_back({py::new_str("poles"), py::new_list(std::move(pole_values))});
    return py::new_dict(std::move(out));
}

py::Result<py::Value> inverse_laplace(py::Args args) {
    // t is validated before the expression, so a bad or absent t is the error reported when both
    // are wrong.
    VN_TRY(double t, finite_number(args.size() >= 2 ? args[1] : py::Value()));
    // The transform describes f for t >= 0 only; t = 0 itself is allowed and has its own handling
    // in inverse_laplace_of.
    if (t < 0) return py::fail(py::PyError::value("t must be >= 0"));
    if (args.empty() || !args[0].is(py::Kind::Str)) {
        return py::fail(py::PyError::value("the expression is missing"));
    }
    VN_TRY(sym::ExprRef f, read_with_names(args[0].as_str(), {kS}, kTransformBounds));
    return inverse_laplace_of(*f, t);
}

}  // namespace handwritten::differential_equations
