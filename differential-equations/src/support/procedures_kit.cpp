// The guard list, the value shorthands and the range-safe arithmetic of the procedure kit.
#include "support/procedures_kit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/pyfrac.h"

namespace procedures {

py::Result<py::Value> Arg::get() const {
    if (node_ != nullptr) return eval_(node_);
    if (num_ != nullptr) return num_->value();
    if (ref_ != nullptr) return *ref_;
    return held_;
}

py::Result<bool> Guard::holds() const {
    if (test_ == Test::Decided) return decided_;
    if (test_ == Test::Custom) return custom_();
    VN_TRY(py::Value a, a_.get());
    VN_TRY(py::Value b, b_.get());
    switch (test_) {
    case Test::Less:
        return py::op_lt(a, b);
    case Test::AtMost:
        return py::op_le(a, b);
    case Test::More: {
        VN_TRY(bool le, py::op_le(a, b));
        return !le;
    }
    case Test::AtLeast: {
        VN_TRY(bool lt, py::op_lt(a, b));
        return !lt;
    }
    case Test::Distinct:
        return !py::eq(a, b);
    case Test::Inside: {
        VN_TRY(bool lower, py::op_le(a, b));
        if (!lower) return false;
        VN_TRY(py::Value c, c_.get());
        return py::op_le(b, c);
    }
    case Test::Finite:
        return is_finite(a);
    case Test::Even: {
        VN_TRY(py::Value rest, py::op_mod(a, b));
        return !py::truthy(rest);
    }
    case Test::Decided:
    case Test::Custom:
        break;
    }
    return false;
}

py::Result<vn::Unit> require(std::initializer_list<Guard> guards, std::string_view message) {
    for (const Guard& g : guards) {
        VN_TRY(bool ok, g.holds());
        if (!ok) return refuse(message);
    }
    return vn::Unit{};
}

py::Result<py::Value> fraction_of(const py::Value& x) {
    if (x.is(py::Kind::Float)) {
        if (const sym::Rational* ratio = TypedRatios::find(x.as_float()))
            return py::new_fraction(*ratio);
        if (auto typed = pyfrac::fraction_from_float(x.as_float()))
            return py::new_fraction(std::move(*typed));
    }
    return py::builtin_fraction(std::span(&x, 1));
}

namespace {

// The innermost open scope of this thread: only the running solve's own inputs count.
thread_local const TypedRatios* t_open_ratios = nullptr;

bool same_double(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

TypedRatios::TypedRatios(const engine::InputTable& inputs) : outer_(t_open_ratios) {
    for (const auto& [symbol, ratio] : inputs.typed_ratios) {
        auto it = inputs.find(symbol);
        const double* x = it == inputs.end() ? nullptr : std::get_if<double>(&it->second);
        if (x != nullptr) ratios_.emplace_back(*x, ratio);
    }
    // Whether a number y that an input carries reads otherwise than the ratio typed for
    // its double: by the input's own typed ratio when it has one (own), else by its
    // shortest decimal text (the items of vectors and matrices).
    auto reads_otherwise = [](double y, const sym::Rational* own,
                              const std::pair<double, sym::Rational>& typed) {
        if (!same_double(y, typed.first)) return false;
        if (own != nullptr) return *own != typed.second;
        auto decimal = pyfrac::fraction_from_float(y);
        return !decimal || *decimal != typed.second;
    };
    std::erase_if(ratios_, [&](const std::pair<double, sym::Rational>& typed) {
        for (const auto& [symbol, input] : inputs) {
            if (const double* x = std::get_if<double>(&input)) {
                auto own = inputs.typed_ratios.find(symbol);
                const sym::Rational* q = own == inputs.typed_ratios.end() ? nullptr : &own->second;
                if (reads_otherwise(*x, q, typed)) return true;
            } else if (const auto* items = std::get_if<std::vector<double>>(&input)) {
                for (double y : *items)
                    if (reads_otherwise(y, nullptr, typed)) return true;
            } else if (const auto* rows = std::get_if<std::vector<std::vector<double>>>(&input)) {
                for (const std::vector<double>& row : *rows)
                    for (double y : row)
                        if (reads_otherwise(y, nullptr, typed)) return true;
            }
        }
        return false;
    });
    t_open_ratios = this;
}

TypedRatios::~TypedRatios() { t_open_ratios = outer_; }

const sym::Rational* TypedRatios::find(double x) {
    if (t_open_ratios == nullptr) return nullptr;
    for (const auto& [y, ratio] : t_open_ratios->ratios_)
        if (same_double(x, y)) return &ratio;
    return nullptr;
}

py::Result<py::Value> clean_beside(const py::Value& x, double bound, int side) {
    VN_TRY(py::Value clean, clean_result(x));
    if (side == 0 || !clean.is(py::Kind::Float) || clean.as_float() != bound) return clean;
    // One unit of the twelfth significant digit of the numbers on that side of the bound.
    const double edge = side > 0 ? bound : std::nextafter(bound, 0.0);
    const double unit = std::pow(10.0, std::floor(std::log10(edge)) - 11.0);
    return clean_result(py::new_float(side > 0 ? bound + unit : bound - unit));
}

py::Result<py::Value> max_of(std::initializer_list<py::Value> xs) {
    return py::builtin_min_max(std::span<const py::Value>(xs.begin(), xs.size()), true);
}

py::Result<py::Value> min_of(std::initializer_list<py::Value> xs) {
    return py::builtin_min_max(std::span<const py::Value>(xs.begin(), xs.size()), false);
}

py::Value tuple2(py::Value a, py::Value b) {
    std::vector<py::Value> v;
    v.push_back(std::move(a));
    v.push_back(std::move(b));
    return py::new_tuple(std::move(v));
}

// ---- Range-safe arithmetic ---------------------------------------------------------------

namespace {

// Exponents beyond this mean "infinite" or "zero": no double factor brings them back.
constexpr std::int64_t kHugeExponent = std::int64_t{1} << 50;

Wide normal(double m, std::int64_t e) {
    if (std::isnan(m)) return Wide{m, 0};
    if (m == 0.0 || !std::isfinite(m)) {
        if (m == 0.0) return Wide{};
        return Wide{std::copysign(0.5, m), kHugeExponent};
    }
    int k = 0;
    const double f = std::frexp(m, &k);
    std::int64_t ee = e + k;
    if (ee > kHugeExponent) ee = kHugeExponent;
    if (ee < -kHugeExponent) return Wide{};
    return Wide{f, ee};
}

// ln 2 in two parts: k * kLn2Hi is exact for |k| < 2^20.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
// ln 2 minus the double nearest it.
constexpr double kLn2Tail = 2.319046813846299558e-17;

bool normal_double(double x) { return std::isfinite(x) && std::fabs(x) >= 0x1p-1022; }

}  // namespace

Wide wide(double x) { return normal(x, 0); }

Wide wide_long(long double x) {
    if (std::isnan(x)) return Wide{static_cast<double>(x), 0};
    if (std::isinf(x)) return normal(x > 0 ? 1.0 : -1.0, kHugeExponent);
    int e = 0;
    const long double m = std::frexp(x, &e);
    return normal(static_cast<double>(m), e);
}

double narrow(Wide w) {
    if (w.m == 0.0) return w.m;
    if (w.e > 1100) return std::copysign(std::numeric_limits<double>::infinity(), w.m);
    if (w.e < -1200) return std::copysign(0.0, w.m);
    return std::ldexp(w.m, static_cast<int>(w.e));
}

Wide operator*(Wide a, Wide b) { return normal(a.m * b.m, a.e + b.e); }

Wide operator/(Wide a, Wide b) {
    if (b.m == 0.0) return normal(a.m == 0.0 ? 0.0 : std::copysign(1.0, a.m), kHugeExponent);
    return normal(a.m / b.m, a.e - b.e);
}

Wide operator+(Wide a, Wide b) {
    if (a.m == 0.0) return b;
    if (b.m == 0.0) return a;
    if (a.e < b.e) std::swap(a, b);
    const std::int64_t d = a.e - b.e;
    if (d > 1100) return a;
    return normal(a.m + std::ldexp(b.m, -static_cast<int>(d)), a.e);
}

Wide operator-(Wide a, Wide b) { return a + Wide{-b.m, b.e}; }

Wide wide_exp(double x) {
    if (std::isnan(x)) return Wide{x, 0};
    const double plain = std::exp(x);
    if (normal_double(plain)) return wide(plain);
    if (x > 0x1p45) return normal(1.0, kHugeExponent);
    if (x < -0x1p45) return Wide{};
    double k = std::nearbyint(x / kLn2Hi);
    double r = (x - k * kLn2Hi) - k * kLn2Lo;
    if (std::fabs(k) >= 0x1p20) {
        // k * kLn2Hi is no longer exact and x / kLn2Hi no longer the nearest multiple
        // of ln 2 (off by thousands near 2^45): reduce by the double nearest ln 2 with
        // one fused step and correct by the rest of ln 2.
        k = std::nearbyint(x / std::numbers::ln2);
        r = std::fma(-k, std::numbers::ln2, x) - k * kLn2Tail;
    }
    return normal(std::exp(r), static_cast<std::int64_t>(k));
}

Wide wide_exp2(double x) {
    if (std::isnan(x)) return Wide{x, 0};
    if (x > 0x1p45) return normal(1.0, kHugeExponent);
    if (x < -0x1p45) return Wide{};
    const double k = std::floor(x);
    return normal(std::exp2(x - k), static_cast<std::int64_t>(k));
}

double wide_log(Wide a) {
    if (a.m == 0.0) return -std::numeric_limits<double>::infinity();
    const double e = static_cast<double>(a.e);
    return e * kLn2Hi + (e * kLn2Lo + std::log(a.m));
}

Wide wide_pow(Wide b, double p) {
    if (p == 0.0) return wide(1.0);
    if (b.m == 0.0) return p > 0.0 ? Wide{} : normal(1.0, kHugeExponent);
    const bool odd = std::fabs(std::fmod(p, 2.0)) == 1.0;
    const double x = narrow(b);
    if (normal_double(x)) {
        const double y = std::pow(x, p);
        if (normal_double(y)) return wide(y);
    }
    // |b|^p = 2^(p e) |m|^p, the integer part of p e taken exactly where it is one.
    const double pe = p * static_cast<double>(b.e);
    const double whole = std::floor(pe);
    Wide r = wide_exp2(pe - whole) * wide_exp(p * std::log(std::fabs(b.m)));
    if (whole > 0x1p45)
        r = normal(1.0, kHugeExponent);
    else if (whole < -0x1p45)
        r = Wide{};
    else
        r.e += static_cast<std::int64_t>(whole);
    r = normal(r.m, r.e);
    if (b.m < 0.0 && odd) r.m = -r.m;
    return r;
}

Wide wide_sqrt(Wide a) {
    if (a.m <= 0.0) return Wide{a.m < 0.0 ? std::nan("") : 0.0, 0};
    // An even exponent halves exactly.
    double m = a.m;
    std::int64_t e = a.e;
    if (e % 2 != 0) {
        m *= 2.0;
        e -= 1;
    }
    return normal(std::sqrt(m), e / 2);
}

py::Result<Wide> wide_of(Arg x_in) {
    VN_TRY(py::Value x, x_in.get());
    VN_TRY(double d, py::to_float(x));
    return wide(d);
}

namespace {

// The operands' values in order, then each as a Wide in order.
template <std::same_as<Arg>... A>
py::Result<std::array<Wide, sizeof...(A)>> wides_of(const A&... args) {
    VN_TRY(auto values, operands(args...));
    std::array<Wide, sizeof...(A)> out{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        VN_TRY(out[i], wide_of(values[i]));
    }
    return out;
}

}  // namespace

py::Result<py::Value> product(Arg a, Arg b) {
    VN_TRY(auto w, wides_of(a, b));
    return flt(w[0] * w[1]);
}

py::Result<py::Value> quotient(Arg a, Arg b) {
    VN_TRY(auto w, wides_of(a, b));
    if (w[1].m == 0.0) return py::fail(py::PyError::zero_division());
    return flt(w[0] / w[1]);
}

py::Result<py::Value> mul_div(Arg a, Arg b, Arg c) {
    VN_TRY(auto w, wides_of(a, b, c));
    if (w[2].m == 0.0) return py::fail(py::PyError::zero_division());
    return flt(w[0] * w[1] / w[2]);
}

py::Result<py::Value> exp_times(Arg c_in, Arg x_in) {
    VN_TRY(auto v, operands(c_in, x_in));
    VN_TRY(Wide wc, wide_of(v[0]));
    VN_TRY(double dx, py::to_float(v[1]));
    if (wc.m == 0.0) return py::new_float(0.0);
    const Wide r = wc * wide_exp(dx);
    if (std::isinf(narrow(r)) && std::isinf(std::exp(dx))) return refuse(kExponentTooLarge);
    return flt(r);
}

py::Result<py::Value> power(Arg b_in, Arg p_in) {
    VN_TRY(auto v, operands(b_in, p_in));
    const auto& [b, p] = v;
    const bool exact = (b.is(py::Kind::Int) || b.is(py::Kind::BigInt)) &&
                       (p.is(py::Kind::Int) || p.is(py::Kind::BigInt));
    py::Result<py::Value> plain = py::op_pow(b, p);
    if (plain.ok()) {
        const py::Value& value = plain.value();
        // Ordinary results as Python gives them; a zero or subnormal Float is computed
        // again below, so that an underflow is rounded once.
        if (exact || !value.is(py::Kind::Float) || normal_double(value.as_float())) return plain;
    } else if (plain.error().kind() != py::PyError::Kind::Overflow) {
        return plain;
    }
    VN_TRY(Wide wb, wide_of(b));
    VN_TRY(double dp, py::to_float(p));
    if (wb.m < 0.0 && std::floor(dp) != dp)
        return refuse("a negative number to a fractional power is not real");
    if (wb.m == 0.0 && dp < 0.0) return py::fail(py::PyError::zero_division());
    return flt(wide_pow(wb, dp));
}

py::Result<py::Value> sqrt_prod(Arg a, Arg b) {
    VN_TRY(auto w, wides_of(a, b));
    const Wide ab = w[0] * w[1];
    if (ab.m < 0.0) return refuse("math domain error");
    return flt(wide_sqrt(ab));
}

py::Result<py::Value> log_ratio(Arg a, Arg b) {
    VN_TRY(auto w, wides_of(a, b));
    if (w[1].m == 0.0) return py::fail(py::PyError::zero_division());
    const Wide q = w[0] / w[1];
    if (q.m <= 0.0) return refuse("math domain error");
    const double plain = narrow(q);
    if (normal_double(plain)) return py::new_float(std::log(plain));
    return py::new_float(wide_log(q));
}

Out out_clean(std::string_view symbol, Arg formula) {
    VN_TRY(py::Value v, formula.get());
    VN_TRY(py::Value clean, clean_result(v));
    return out(symbol, std::move(clean));
}

py::Result<py::Value> cleaned_list(const std::vector<py::Value>& values) {
    std::vector<py::Value> items;
    items.reserve(values.size());
    for (const py::Value& v : values) {
        VN_TRY(py::Value c, clean_result(v));
        items.push_back(std::move(c));
    }
    return py::new_list(std::move(items));
}

py::Result<py::Value> out_dict(std::initializer_list<Out> entries) {
    std::vector<py::DictEntry> list;
    list.reserve(entries.size());
    for (const Out& e : entries) {
        if (!e.ok()) return py::fail(e.error());
        list.push_back(e.value());
    }
    return py::new_dict(std::move(list));
}

bool is_polynomial_error(const py::PyError& e) {
    return e.code() == py::PyError::Code::NotPolynomial;
}

// ---- Divided differences of the exponential -----------------------------------------------

namespace {

// Sets whose points lie within this distance of each other (after scaling by t) are summed
// as one Taylor series around their mean: every term is then below e^2 times the sum's own
// size, so the series loses less than three bits of the long double's 64.
constexpr long double kSeriesSpread = 2.0L;

// The divided difference of e^u over u: e^mu sum_j h_j(u - mu) / (j + n - 1)!, with h_j the
// complete homogeneous symmetric polynomial of degree j of the n shifted points.
LongComplex exp_dd_series(const std::vector<LongComplex>& u) {
    const std::size_t n = u.size();
    LongComplex mu = 0.0L;
    for (const LongComplex& x : u) mu += x;
    mu /= static_cast<long double>(n);
    std::vector<LongComplex> v(n), h(n, LongComplex(1.0L));
    long double radius = 0.0L;
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = u[i] - mu;
        radius = std::max(radius, std::abs(v[i]));
    }
    long double factor = 1.0L;  // 1 / (j + n - 1)!
    for (std::size_t k = 2; k < n; ++k) factor /= static_cast<long double>(k);
    LongComplex sum = h[n - 1] * factor;
    long double bound = 1.0L;  // radius^j / j!, above |h_j| / (j + n - 1)! times (n - 1)!
    for (int j = 1; j < 200; ++j) {
        for (std::size_t k = 0; k < n; ++k)
            h[k] = (k > 0 ? h[k - 1] : LongComplex(0.0L)) + v[k] * h[k];
        factor /= static_cast<long double>(static_cast<std::size_t>(j) + n - 1);
        sum += h[n - 1] * factor;
        bound *= radius / static_cast<long double>(j);
        if (bound < 1e-22L) break;
    }
    return std::exp(mu) * sum;
}

// The divided difference of e^u over u: the series for a tight set, else
// f[xa, R, xb] = (f[R, xb] - f[xa, R]) / (xb - xa) over the two farthest points xa, xb.
LongComplex exp_dd_scaled(const std::vector<LongComplex>& u) {
    const std::size_t n = u.size();
    if (n == 1) return std::exp(u[0]);
    long double widest = -1.0L;
    std::size_t ia = 0, ib = 1;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const long double d = std::abs(u[i] - u[j]);
            if (d > widest) {
                widest = d;
                ia = i;
                ib = j;
            }
        }
    }
    if (!(widest > kSeriesSpread)) return exp_dd_series(u);
    std::vector<LongComplex> without_a, without_b;
    for (std::size_t i = 0; i < n; ++i) {
        if (i != ia) without_a.push_back(u[i]);
        if (i != ib) without_b.push_back(u[i]);
    }
    return (exp_dd_scaled(without_a) - exp_dd_scaled(without_b)) / (u[ib] - u[ia]);
}

}  // namespace

std::complex<long double> exp_divided_difference(std::span<const std::complex<long double>> points,
                                                 long double t) {
    assert(!points.empty() && points.size() <= 8);
    // f[x0..x(n-1)] of e^(x t) is t^(n-1) times the divided difference of e^u at ui = xi t.
    std::vector<LongComplex> u;
    u.reserve(points.size());
    for (const LongComplex& x : points) u.push_back(x * t);
    LongComplex scale = 1.0L;
    for (std::size_t k = 1; k < points.size(); ++k) scale *= t;
    return scale * exp_dd_scaled(u);
}

}  // namespace procedures
