// Taylor-jet evaluation of expressions, derivatives at a point, mixed partials
// by least squares, and Ridders' extrapolation.
#include "symbolic/pysym_jet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "exact/sym_arith.h"
#include "exact/sym_pow.h"
#include "exact/sym_rational.h"
#include "numeric/pymp.h"

namespace pysym {

// Computes derivatives by carrying truncated Taylor series through an expression tree. eval
// recurses over the tree; each node yields a jet of n + 1 coefficients or an EvalFailure, which
// VN_TRY hands up unchanged. directional_derivative seeds the symbols with a direction and
// rescales the last coefficient. diff_at_point needs one such pass for a plain value or a
// derivative in one variable, and for mixed partials fits many directions by least squares;
// failure_error turns its failures into Python errors. diff_ridders stands apart: it only calls f
// at nearby points and extrapolates.
py::PyError failure_error(EvalFailure f) {
    switch (f) {
    case EvalFailure::ZeroDivision:
        return py::PyError::zero_division();
    case EvalFailure::NotReal:
        return py::PyError::value("the expression is not real there");
    case EvalFailure::Overflow:
    case EvalFailure::Undefined:
        break;
    }
    return py::PyError::value("the expression is not defined there (" +
                              std::string(eval_failure_name(f)) + ")");
}

// ---------------------------------------------------------------- arithmetic

using JetResult = vn::Result<Jet, EvalFailure>;

Jet jet_constant(double c, std::size_t n) {
    Jet j(n + 1, 0.0);
    j[0] = c;
    return j;
}

// The Cauchy product, cut off at the length of u: (1, 2) times (3, 4) is (3, 10), and the
// second-order term 8 is dropped. g must be at least as long as u.
Jet jet_mul(const Jet& u, const Jet& g) {
    Jet c(u.size(), 0.0);
    for (std::size_t k = 0; k < u.size(); ++k) {
        double s = 0.0;
        for (std::size_t j = 0; j <= k; ++j) s += u[j] * g[k - j];
        c[k] = s;
    }
    return c;
}

// Solves u*r = 1 one coefficient at a time, each from the earlier ones: u = (2, 1) gives r = (0.5,
// -0.25).
JetResult jet_recip(const Jet& u) {
    if (u[0] == 0.0) return vn::Err{EvalFailure::ZeroDivision};
    Jet r(u.size(), 0.0);
    r[0] = 1.0 / u[0];
    for (std::size_t k = 1; k < u.size(); ++k) {
        double s = 0.0;
        for (std::size_t j = 1; j <= k; ++j) s += u[j] * r[k - j];
        r[k] = -s / u[0];
    }
    return r;
}

// The recurrence comes from u*p' = alpha*u'*p and divides by u_0 at each order, hence the zero
// check. u = (4, 1) with alpha = 0.5 gives p_0 = 2 and p_1 = 0.5*1*2/4 = 0.25.
JetResult jet_pow_real(const Jet& u, double alpha) {
    if (u[0] == 0.0) return vn::Err{EvalFailure::ZeroDivision};
    Jet p(u.size(), 0.0);
    p[0] = std::pow(u[0], alpha);
    for (std::size_t k = 1; k < u.size(); ++k) {
        double s = 0.0;
        for (std::size_t j = 1; j <= k; ++j) {
            s += (alpha * static_cast<double>(j) - static_cast<double>(k - j)) * u[j] * p[k - j];
        }
        p[k] = s / (static_cast<double>(k) * u[0]);
    }
    return p;
}

// Coefficient k of F is coefficient k - 1 of u'*g divided by k. The value at order 0 is lost by
// differentiation, so the caller supplies it as c.
Jet jet_integrate(const Jet& u, const Jet& g, double c) {
    Jet f(u.size(), 0.0);
    f[0] = c;
    for (std::size_t k = 1; k < u.size(); ++k) {
        double s = 0.0;
        for (std::size_t j = 1; j <= k; ++j) s += static_cast<double>(j) * u[j] * g[k - j];
        f[k] = s / static_cast<double>(k);
    }
    return f;
}

// Uses S' = u'*C and C' = -u'*S, or +u'*S for the hyperbolic pair. Coefficient k of each needs the
// lower coefficients of the other, so the two must advance together in one loop.
std::pair<Jet, Jet> jet_sin_cos(const Jet& u, bool hyperbolic) {
    Jet S(u.size(), 0.0), C(u.size(), 0.0);
    S[0] = hyperbolic ? std::sinh(u[0]) : std::sin(u[0]);
    C[0] = hyperbolic ? std::cosh(u[0]) : std::cos(u[0]);
    for (std::size_t k = 1; k < u.size(); ++k) {
        double s = 0.0, c = 0.0;
        for (std::size_t j = 1; j <= k; ++j) {
            double w = static_cast<double>(j) * u[j];
            s += w * C[k - j];
            c += w * S[k - j];
        }
        S[k] = s / static_cast<double>(k);
        C[k] = (hyperbolic ? c : -c) / static_cast<double>(k);
    }
    return {std::move(S), std::move(C)};
}

// Follows e' = u'*e. The sum is that of jet_integrate, but the second factor is the very jet being
// built, so only its entries below k may be read.
static Jet jet_exp(const Jet& u) {
    Jet e(u.size(), 0.0);
    e[0] = std::exp(u[0]);
    for (std::size_t k = 1; k < u.size(); ++k) {
        double s = 0.0;
        for (std::size_t j = 1; j <= k; ++j) s += static_cast<double>(j) * u[j] * e[k - j];
        e[k] = s / static_cast<double>(k);
    }
    return e;
}

Jet jet_neg(Jet u) {
    for (double& x : u) x = -x;
    return u;
}

Jet jet_scale(Jet u, double s) {
    for (double& x : u) x *= s;
    return u;
}

// Square-and-multiply: a large exponent costs O(log m) products, not m.
Jet jet_pow_int(const Jet& u, std::uint64_t m) {
    // Starting from the constant 1 makes m = 0 give 1 even where u_0 is 0. For m = 5, binary 101,
    // the result picks up u and then u**4.
    Jet result = jet_constant(1.0, u.size() - 1);
    Jet square = u;
    while (m != 0) {
        if (m & 1) result = jet_mul(result, square);
        m >>= 1;
        if (m != 0) square = jet_mul(square, square);
    }
    return result;
}

// ---------------------------------------------------------------- evaluation

namespace {

// 1 - u*u or 1 + u*u.
Jet one_plus_sq(const Jet& u, double sign) {
    Jet sq = jet_mul(u, u);
    Jet r(u.size(), 0.0);
    for (std::size_t k = 0; k < u.size(); ++k) r[k] = (k == 0 ? 1.0 : 0.0) + sign * sq[k];
    return r;
}

// Declared ahead because eval_pow and eval_function call back into eval for their operands.
JetResult eval(const sym::Expr& e, const JetLookup& lookup, std::size_t n);

JetResult eval_pow(const sym::Expr& e, const JetLookup& lookup, std::size_t n) {
    VN_TRY(Jet B, eval(*e.base(), lookup, n));
    const sym::Expr& x = *e.exponent();
    if (x.is_number()) {
        const sym::Rational& q = x.number();
        if (sym::is_integer(q)) {
            sym::BigInt mag = abs(q.get_num());
            // Bounded before get_ui, which keeps only the low bits of a number too large for it.
            // The limit also holds the binary powering to 32 steps.
            if (mag >= sym::BigInt(4294967296UL)) return vn::Err{EvalFailure::Overflow};
            Jet p = jet_pow_int(B, mag.get_ui());
            // The power is taken first, so the zero check in jet_recip covers a negative power of
            // 0: x**-2 at x = 0 is ZeroDivision.
            if (q < 0) return jet_recip(p);
            return p;
        }
        // A negative base with a fractional exponent is refused even where an odd real root
        // exists, as for (-8)**(1/3); std::pow would give NaN there.
        if (B[0] < 0.0) return vn::Err{EvalFailure::NotReal};
        return jet_pow_real(B, sym::rational_to_f64(q));
    }
    // With a non-numeric exponent the power is exp(X*log(B)). For x**x at x = 1, L = (0, 1) and X
    // = (1, 1), so the product is (0, 1) and the result (1, 1): value 1, slope 1.
    sym::ExprRef lg = sym::apply_function(sym::FuncKind::log, e.base());
    VN_TRY(Jet L, eval(*lg, lookup, n));
    VN_TRY(Jet X, eval(x, lookup, n));
    return jet_exp(jet_mul(X, L));
}

// The parts a trigonometric or hyperbolic function is a quotient of, and the
// family of the pair.
enum class Part : std::uint8_t { unity, sine, cosine };
enum class Family : std::uint8_t { circular, hyperbolic };

// numerator(u) / denominator(u) from the jets of the sine and cosine (or their
// hyperbolic pair); a denominator whose value is 0 is ZeroDivision.
JetResult quotient_jet(const Jet& u, Family family, Part numerator, Part denominator) {
    // The pair is always computed together, and the quotient is then formed from it: sine over
    // cosine is the tangent, unity over cosine the secant. part answers C for anything but sine,
    // so the tests for unity must come before it is asked for that operand.
    auto [S, C] = jet_sin_cos(u, family == Family::hyperbolic);
    auto part = [&](Part p) -> Jet& { return p == Part::sine ? S : C; };
    if (denominator == Part::unity) return std::move(part(numerator));
    VN_TRY(Jet r, jet_recip(part(denominator)));
    if (numerator == Part::unity) return r;
    return jet_mul(part(numerator), r);
}

// asin u as the integral of u' (1 - u^2)^(-1/2); NotReal where |u_0| >= 1.
JetResult asin_jet(const Jet& u) {
    // At |u_0| = 1 the factor 1 - u**2 is 0 and its power -1/2 has no finite value, so the end
    // points are refused along with the outside.
    if (std::fabs(u[0]) >= 1.0) return vn::Err{EvalFailure::NotReal};
    VN_TRY(Jet q, jet_pow_real(one_plus_sq(u, -1.0), -0.5));
    return jet_integrate(u, q, std::asin(u[0]));
}

// acos u = -asin u with its own value.
JetResult acos_jet(const Jet& u) {
    VN_TRY(Jet a, asin_jet(u));
    a = jet_neg(std::move(a));
    // The derivatives of acos and asin differ only in sign, so negation is right for every
    // coefficient except the value, which is replaced here.
    a[0] = std::acos(u[0]);
    return a;
}

JetResult atan_jet(const Jet& u) {
    // 1 + u_0**2 is at least 1 for a real u_0, so the reciprocal cannot meet a zero.
    VN_TRY(Jet r, jet_recip(one_plus_sq(u, 1.0)));
    return jet_integrate(u, r, std::atan(u[0]));
}

// Integrates u'/u: u = (2, 1) gives (log 2, 0.5). The sign is tested here because jet_recip would
// accept a negative u_0.
JetResult log_jet(const Jet& u) {
    if (u[0] == 0.0) return vn::Err{EvalFailure::ZeroDivision};
    if (u[0] < 0.0) return vn::Err{EvalFailure::NotReal};
    VN_TRY(Jet r, jet_recip(u));
    return jet_integrate(u, r, std::log(u[0]));
}

// |u| = sign(u_0) u; no jet at u_0 = 0.
JetResult abs_jet(Jet u) {
    if (u[0] == 0.0) return vn::Err{EvalFailure::Undefined};
    // A NaN value compares false with 0 and would otherwise count as positive; the NaN factor
    // spreads it to all coefficients.
    double s =
        std::isnan(u[0]) ? std::numeric_limits<double>::quiet_NaN() : (u[0] < 0.0 ? -1.0 : 1.0);
    return jet_scale(std::move(u), s);
}

JetResult eval_function(const sym::Expr& e, const JetLookup& lookup, std::size_t n) {
    VN_TRY(Jet u, eval(*e.arg(), lookup, n));
    constexpr Part unity = Part::unity, sine = Part::sine, cosine = Part::cosine;
    constexpr Family circular = Family::circular, hyperbolic = Family::hyperbolic;
    // The included table expands to one case per function, and its jet column is the returned
    // expression. That text is compiled in this scope, so renaming u or the short constants above
    // means changing the table too.
    switch (e.func()) {
#define VN_FUNCTION(id, name, code, pack, at_zoo, rules, domain, numerator, denominator, mp, \
                    derivative, jet, ...)                                                    \
    case sym::FuncKind::id:                                                                  \
        return jet;
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
    }
    return vn::Err{EvalFailure::Undefined};
}

JetResult eval(const sym::Expr& e, const JetLookup& lookup, std::size_t n) {
    switch (e.kind()) {
    case sym::ExprKind::Number:
        return jet_constant(sym::rational_to_f64(e.number()), n);
    case sym::ExprKind::Pi:
        return jet_constant(3.141592653589793, n);
    case sym::ExprKind::E:
        return jet_constant(2.718281828459045, n);
    case sym::ExprKind::Symbol: {
        auto v = lookup(e.name());
        if (!v) return vn::Err{EvalFailure::Undefined};
        Jet j = jet_constant(v->first, n);
        // The symbol moves along the line v->first + t*v->second, so its coefficients above order
        // 1 stay 0. A jet of order 0 has no slot for the seed.
        if (n >= 1) j[1] = v->second;
        return j;
    }
    case sym::ExprKind::Add: {
        Jet s(n + 1, 0.0);
        for (const sym::ExprRef& c : e.children()) {
            VN_TRY(Jet t, eval(*c, lookup, n));
            for (std::size_t k = 0; k <= n; ++k) s[k] += t[k];
        }
        return s;
    }
    case sym::ExprKind::Mul: {
        Jet p = jet_constant(1.0, n);
        for (const sym::ExprRef& c : e.children()) {
            VN_TRY(Jet t, eval(*c, lookup, n));
            p = jet_mul(p, t);
        }
        return p;
    }
    case sym::ExprKind::Pow:
        return eval_pow(e, lookup, n);
    case sym::ExprKind::Function:
        return eval_function(e, lookup, n);
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        return vn::Err{EvalFailure::Undefined};
    }
    return vn::Err{EvalFailure::Undefined};
}

// Binds names[i] to (values[i], seeds[i]); the first equal name wins.
JetLookup point_lookup(std::span<const std::string> names, std::span<const double> values,
                       std::span<const double> seeds) {
    // The spans are captured, not the data behind them, so names, values and seeds must outlive
    // the lookup. Empty seeds hold every symbol fixed, which is enough for a plain value.
    return
        [names, values, seeds](std::string_view name) -> std::optional<std::pair<double, double>> {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == name)
                    return std::make_pair(values[i], seeds.empty() ? 0.0 : seeds[i]);
            }
            return std::nullopt;
        };
}

constexpr std::uint64_t kMaxDerivativeOrder = 1000;
constexpr std::uint64_t kMaxUnknowns = 1000;

double factorial_f64(std::uint64_t n) {
    double f = 1.0;
    for (std::uint64_t i = 2; i <= n; ++i) f *= static_cast<double>(i);
    return f;
}

// A zero exponent gives 1 even for v = 0. The least-squares weights depend on that, since a
// direction component may be 0.
double powi(double v, std::uint64_t k) {
    double r = 1.0;
    while (k != 0) {
        if (k & 1) r *= v;
        k >>= 1;
        if (k != 0) v *= v;
    }
    return r;
}

}  // namespace

vn::Result<Jet, EvalFailure> eval_jet(const sym::Expr& e, const JetLookup& lookup, std::size_t n) {
    return eval(e, lookup, n);
}

vn::Result<double, EvalFailure> directional_derivative(const sym::Expr& e,
                                                       std::span<const std::string> names,
                                                       std::span<const double> point,
                                                       std::span<const double> direction,
                                                       std::size_t N) {
    VN_TRY(Jet j, eval(e, point_lookup(names, point, direction), N));
    // The last coefficient is the derivative over N!. For x**2 at 3 along 1 with N = 2 the jet is
    // (9, 6, 1), and 1*2! = 2.
    return j[N] * factorial_f64(N);
}

std::vector<std::vector<std::uint64_t>> compositions(std::size_t m, std::uint64_t N) {
    std::vector<std::vector<std::uint64_t>> out;
    if (m == 0) {
        if (N == 0) out.emplace_back();
        return out;
    }
    if (m == 1) {
        out.push_back({N});
        return out;
    }
    // Taking the first part in rising order, each followed by the ordered lists of the rest, gives
    // the lexicographic order: m = 2, N = 2 yields {0, 2}, {1, 1}, {2, 0}.
    for (std::uint64_t first = 0; first <= N; ++first) {
        for (auto& rest : compositions(m - 1, N - first)) {
            rest.insert(rest.begin(), first);
            out.push_back(std::move(rest));
        }
    }
    return out;
}

py::Result<double> diff_at_point(const sym::Expr& e, std::span<const std::string> names,
                                 std::span<const double> point,
                                 std::span<const std::uint64_t> orders) {
    // Jets of order N cost O(N^2) per operation and a mixed partial solves for
    // every composition of N: both are bounded so that a huge order is a clear
    // error, not an exhausted memory.
    const py::PyError too_high = py::PyError::value("the derivative order is too high");
    std::uint64_t N = 0;
    std::vector<std::size_t> active;
    for (std::size_t i = 0; i < orders.size(); ++i) {
        // Comparing with the remaining allowance, not with a sum, keeps a huge order from wrapping
        // around. N stays within the limit, so the subtraction cannot wrap either.
        if (orders[i] > kMaxDerivativeOrder - N) return py::fail(too_high);
        N += orders[i];
        if (orders[i] != 0) active.push_back(i);
    }
    if (N == 0) {
        auto j = eval(e, point_lookup(names, point, {}), 0);
        if (!j.ok()) return py::fail(failure_error(j.error()));
        return j.value()[0];
    }
    std::vector<double> dir(names.size(), 0.0);
    // With one variable involved, a unit direction gives the derivative straight from a single
    // jet, with no fitting.
    if (active.size() == 1) {
        dir[active[0]] = 1.0;
        auto d = directional_derivative(e, names, point, dir, N);
        if (!d.ok()) return py::fail(failure_error(d.error()));
        return d.value();
    }
    const std::size_t o = active.size();
    // The number of unknowns, C(N + o - 1, o - 1), built up with an early stop.
    std::uint64_t unknowns = 1;
    for (std::uint64_t i = 1; i < o; ++i) {
        // After step i this is C(N + i, i), so the division is exact: N = 2 and o = 3 go 1, 3, 6.
        // Each active order is at least 1, so the cap also keeps o to 6 or less: o = 7 needs N >=
        // 7 and already has 1716 unknowns.
        unknowns = unknowns * (N + i) / i;
        if (unknowns > kMaxUnknowns) return py::fail(too_high);
    }
    auto comps = compositions(o, N);
    const std::size_t M = comps.size();
    std::size_t target = 0;
    for (std::size_t c = 0; c < M; ++c) {
        bool same = true;
        for (std::size_t j = 0; j < o; ++j) same = same && comps[c][j] == orders[active[j]];
        // The active orders are themselves a composition of N into o parts, so exactly one entry
        // matches.
        if (same) target = c;
    }
    std::vector<std::vector<double>> A(M, std::vector<double>(M, 0.0));
    std::vector<double> b(M, 0.0);
    const double nfact = factorial_f64(N);
    // count becomes 5**o, the number of grid points with each component in -2..2.
    std::uint64_t count = 1;
    for (std::size_t j = 1; j < o; ++j) count *= 5;
    count *= 5;
    std::vector<double> v(o);
    std::vector<double> coef(M);
    for (std::uint64_t R = 0; R < count; ++R) {
        std::uint64_t p5 = 1;
        for (std::size_t j = 0; j < o; ++j) {
            // Reads the base-5 digits of R as components, lowest first: with o = 2, R = 13 has
            // digits 3 and 2, so v = (1, 0).
            v[j] = static_cast<double>(static_cast<std::int64_t>((R / p5) % 5) - 2);
            p5 *= 5;
        }
        // The opposite direction gives the same equation up to the sign (-1)**N, so half the grid
        // would add nothing. This also drops the zero direction.
        if (!(v[0] > 0.0)) continue;
        std::fill(dir.begin(), dir.end(), 0.0);
        for (std::size_t j = 0; j < o; ++j) dir[active[j]] = v[j];
        auto D = directional_derivative(e, names, point, dir, N);
        if (!D.ok()) return py::fail(failure_error(D.error()));
        for (std::size_t c = 0; c < M; ++c) {
            // The multinomial weight of one partial in the N-th directional derivative: for N = 2,
            // v = (1, 2) and the composition {1, 1} it is 2*1*2 = 4, the factor of the mixed term
            // in fxx + 4*fxy + 4*fyy.
            double w = nfact;
            for (std::size_t j = 0; j < o; ++j)
                w *= powi(v[j], comps[c][j]) / factorial_f64(comps[c][j]);
            coef[c] = w;
        }
        for (std::size_t k = 0; k < M; ++k) {
            // Adds this direction's share to the normal equations at once, so the rows of the full
            // system need not be stored.
            for (std::size_t l = 0; l < M; ++l) A[k][l] += coef[k] * coef[l];
            b[k] += D.value() * coef[k];
        }
    }
    // Gaussian elimination with partial pivoting (a later row wins a tie).
    for (std::size_t j = 0; j < M; ++j) {
        std::size_t piv = j;
        for (std::size_t r = j; r < M; ++r) {
            if (std::fabs(A[r][j]) >= std::fabs(A[piv][j])) piv = r;
        }
        std::swap(A[j], A[piv]);
        // The right-hand side must follow its row, or the equations would no longer match their
        // values.
        std::swap(b[j], b[piv]);
        for (std::size_t k = j + 1; k < M; ++k) {
            double f = A[k][j] / A[j][j];
            for (std::size_t l = j; l < M; ++l) A[k][l] -= f * A[j][l];
            b[k] -= f * b[j];
        }
    }
    std::vector<double> x(M, 0.0);
    // The decrement sits in the test because i is unsigned: the body runs for M - 1 down to 0, and
    // each x[i] uses the ones already solved above it.
    for (std::size_t i = M; i-- > 0;) {
        double s = b[i];
        for (std::size_t l = i + 1; l < M; ++l) s -= A[i][l] * x[l];
        x[i] = s / A[i][i];
    }
    return x[target];
}

py::Result<double> diff_ridders(const py::Value& f, double x) {
    constexpr int kN = 12;
    double a[kN][kN] = {};
    // The first step grows with |x| but not below 0.1: x = 50 starts at 5 and x = 0 at 0.1. In the
    // table, column i belongs to the i-th step and row j to the order of extrapolation.
    double h = 0.1 * std::max(std::fabs(x), 1.0);
    auto central = [&](double step) -> py::Result<double> {
        VN_TRY(double fp, pymp::call_with_float(f, x + step));
        VN_TRY(double fm, pymp::call_with_float(f, x - step));
        return (fp - fm) / (2.0 * step);
    };
    VN_TRY(a[0][0], central(h));
    double ans = a[0][0];
    double err = std::numeric_limits<double>::infinity();
    for (int i = 1; i < kN; ++i) {
        h /= 1.4;
        VN_TRY(a[0][i], central(h));
        // 1.96 is 1.4 squared. The error of a central difference runs in even powers of the step,
        // so each row cancels the next power, and the factor grows by 1.96 again.
        double fac = 1.96;
        for (int j = 1; j <= i; ++j) {
            a[j][i] = (a[j - 1][i] * fac - a[j - 1][i - 1]) / (fac - 1.0);
            fac *= 1.96;
            double e1 = std::fabs(a[j][i] - a[j - 1][i]);
            double e2 = std::fabs(a[j][i] - a[j - 1][i - 1]);
            double errt = std::isnan(e2) ? e1 : std::max(e1, e2);
            // err starts infinite so that the first usable estimate is taken. A NaN errt fails the
            // comparison and leaves ans as it was.
            if (errt <= err) {
                err = errt;
                ans = a[j][i];
            }
        }
        // Once the newest diagonal entry moves by twice the best error or more, smaller steps are
        // taken to be adding rounding noise. The best estimate so far is returned, not the last.
        if (std::fabs(a[i][i] - a[i - 1][i - 1]) >= 2.0 * err) break;
    }
    return ans;
}

}  // namespace pysym
