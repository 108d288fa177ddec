// The math module: dispatch by name, argument conversion with exact paths for
// big integers and fractions, the domain and range rules, and math.hypot.
#include "numeric/pymath.h"

#include <mpfr.h>

#include <cmath>
#include <string>

#include "runtime/py_convert.h"

namespace pymath {

using py::PyError;

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kLog10Of2 = 0.3010299956639812;

enum class MFn : std::uint8_t {
    Floor,
    Ceil,
    Trunc,
    Exp,
    Expm1,
    Sinh,
    Cosh,
    Tanh,
    Log,
    Log2,
    Log10,
    Log1p,
    Sqrt,
    Sin,
    Cos,
    Tan,
    Asin,
    Acos,
    Atan,
    Asinh,
    Acosh,
    Atanh,
    Erf,
    Erfc,
    Gamma,
    Lgamma,
    Fabs,
    Radians,
    Degrees,
    IsNan,
    IsInf,
    IsFinite
};

struct MathEntry {
    std::string_view name;
    MFn fn;
};

constexpr MathEntry kMath[] = {
    {"floor", MFn::Floor},     {"ceil", MFn::Ceil},         {"trunc", MFn::Trunc},
    {"exp", MFn::Exp},         {"expm1", MFn::Expm1},       {"sinh", MFn::Sinh},
    {"cosh", MFn::Cosh},       {"tanh", MFn::Tanh},         {"log", MFn::Log},
    {"log2", MFn::Log2},       {"log10", MFn::Log10},       {"log1p", MFn::Log1p},
    {"sqrt", MFn::Sqrt},       {"sin", MFn::Sin},           {"cos", MFn::Cos},
    {"tan", MFn::Tan},         {"asin", MFn::Asin},         {"acos", MFn::Acos},
    {"atan", MFn::Atan},       {"asinh", MFn::Asinh},       {"acosh", MFn::Acosh},
    {"atanh", MFn::Atanh},     {"erf", MFn::Erf},           {"erfc", MFn::Erfc},
    {"gamma", MFn::Gamma},     {"lgamma", MFn::Lgamma},     {"fabs", MFn::Fabs},
    {"radians", MFn::Radians}, {"degrees", MFn::Degrees},   {"isnan", MFn::IsNan},
    {"isinf", MFn::IsInf},     {"isfinite", MFn::IsFinite},
};

const MathEntry* find_math(std::string_view name) {
    for (const MathEntry& e : kMath) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

py::Result<py::Value> from_kernel(MathResult r) {
    if (r.ok()) return py::new_float(r.value());
    switch (r.error()) {
    case MathError::Domain:
        return py::fail(domain_error());
    case MathError::Range:
        return py::fail(PyError::overflow());
    }
    return py::fail(domain_error());
}

// Whether a big integer is beyond the double range, judged the way float()
// rounds it: the leading 64 bits (lower bits folded into a sticky bit) scaled
// by the remaining bit count.
bool bigint_too_large(const sym::BigInt& n) {
    sym::BigInt mag = abs(n);
    std::size_t bits = mpz_sizeinbase(mag.get_mpz_t(), 2);
    if (bits <= 64) return false;
    std::size_t s = bits - 64;
    if (s > 1024) return true;
    sym::BigInt top;
    mpz_fdiv_q_2exp(top.get_mpz_t(), mag.get_mpz_t(), s);
    std::uint64_t t = mpz_get_ui(top.get_mpz_t());
    if (mpz_scan1(mag.get_mpz_t(), 0) < s) t |= 1;  // sticky: some lower bit is set
    return std::isinf(std::ldexp(static_cast<double>(t), static_cast<int>(s)));
}

// log, log2 or log10 of a positive big integer beyond the double range.
double bigint_log(std::string_view name, const sym::BigInt& n) {
    std::size_t b = mpz_sizeinbase(n.get_mpz_t(), 2);
    mpfr_t q;
    mpfr_init2(q, 53);
    // One rounding of n / 2**b to a double: 0.5 <= q <= 1.
    mpfr_set_z_2exp(q, n.get_mpz_t(), -static_cast<mpfr_exp_t>(b), MPFR_RNDN);
    double qd = mpfr_get_d(q, MPFR_RNDN);
    mpfr_clear(q);
    if (qd == 1.0) {
        qd = 0.5;
        b += 1;
    }
    double c = name == "log" ? std::log(2.0) : name == "log10" ? kLog10Of2 : 1.0;
    return log_by_name(name, qd) + static_cast<double>(b) * c;
}

py::Result<py::Value> round_double(MFn fn, double v) {
    if (std::isnan(v)) return py::fail(py::nan_to_int_error());
    if (std::isinf(v)) return py::fail(PyError::overflow());
    double r = fn == MFn::Floor ? std::floor(v) : fn == MFn::Ceil ? std::ceil(v) : std::trunc(v);
    return py::float_to_int(r);
}

}  // namespace

PyError domain_error() { return PyError::value("math domain error"); }

py::Result<py::Value> check_float_result(bool input_finite, double r) {
    if (std::isinf(r) && input_finite) return py::fail(PyError::overflow());
    return py::new_float(r);
}

double log_by_name(std::string_view name, double q) {
    if (name == "log") return std::log(q);
    if (name == "log10") return std::log10(q);
    return std::log2(q);
}

py::Result<py::Value> call_math(std::string_view name, const py::Value& x) {
    if (x.is(py::Kind::BigInt)) {
        if (name == "floor" || name == "ceil" || name == "trunc") return x;
        if ((name == "log" || name == "log2" || name == "log10") &&
            bigint_too_large(x.as_bigint())) {
            if (sgn(x.as_bigint()) < 0) return py::fail(domain_error());
            return py::new_float(bigint_log(name, x.as_bigint()));
        }
    } else if (x.is(py::Kind::Fraction)) {
        const sym::Rational& q = x.as_fraction();
        sym::BigInt r;
        if (name == "floor") {
            mpz_fdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
            return py::int_from_bigint(std::move(r));
        }
        if (name == "ceil") {
            mpz_cdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
            return py::int_from_bigint(std::move(r));
        }
        if (name == "trunc") {
            mpz_tdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
            return py::int_from_bigint(std::move(r));
        }
    }
    VN_TRY(double v, py::to_float(x));
    const MathEntry* e = find_math(name);
    if (!e) return py::fail(PyError::unsupported("math." + std::string(name)));
    bool finite = std::isfinite(v);
    switch (e->fn) {
    case MFn::Floor:
    case MFn::Ceil:
    case MFn::Trunc:
        if (x.is(py::Kind::Int)) return x;
        return round_double(e->fn, v);
    case MFn::Exp:
        return check_float_result(finite, std::exp(v));
    case MFn::Expm1:
        return check_float_result(finite, std::expm1(v));
    case MFn::Sinh:
        return check_float_result(finite, std::sinh(v));
    case MFn::Cosh:
        return check_float_result(finite, std::cosh(v));
    case MFn::Tanh:
        return py::new_float(std::tanh(v));
    case MFn::Log:
        if (v <= 0) return py::fail(domain_error());
        return py::new_float(std::log(v));
    case MFn::Log2:
        if (v <= 0) return py::fail(domain_error());
        return py::new_float(std::log2(v));
    case MFn::Log10:
        if (v <= 0) return py::fail(domain_error());
        return py::new_float(std::log10(v));
    case MFn::Log1p:
        if (v <= -1) return py::fail(domain_error());
        return py::new_float(std::log1p(v));
    case MFn::Sqrt:
        if (v < 0) return py::fail(domain_error());
        return py::new_float(std::sqrt(v));
    case MFn::Sin:
    case MFn::Cos:
    case MFn::Tan:
        if (std::isinf(v)) return py::fail(domain_error());
        return py::new_float(e->fn == MFn::Sin   ? std::sin(v)
                             : e->fn == MFn::Cos ? std::cos(v)
                                                 : std::tan(v));
    case MFn::Asin:
    case MFn::Acos:
        if (!(std::fabs(v) <= 1)) return py::fail(domain_error());
        return py::new_float(e->fn == MFn::Asin ? std::asin(v) : std::acos(v));
    case MFn::Atan:
        return py::new_float(std::atan(v));
    case MFn::Asinh:
        return py::new_float(std::asinh(v));
    case MFn::Acosh:
        if (v < 1) return py::fail(domain_error());
        return py::new_float(std::acosh(v));
    case MFn::Atanh:
        if (std::fabs(v) >= 1) return py::fail(domain_error());
        return py::new_float(std::atanh(v));
    case MFn::Erf:
        return py::new_float(std::erf(v));
    case MFn::Erfc:
        return py::new_float(std::erfc(v));
    case MFn::Gamma:
        return from_kernel(gamma(v));
    case MFn::Lgamma:
        return from_kernel(lgamma(v));
    case MFn::Fabs:
        return py::new_float(std::fabs(v));
    case MFn::Radians:
        return py::new_float(v * kRadiansPerDegree);
    case MFn::Degrees:
        return py::new_float(v * kDegreesPerRadian);
    case MFn::IsNan:
        return py::new_bool(std::isnan(v));
    case MFn::IsInf:
        return py::new_bool(std::isinf(v));
    case MFn::IsFinite:
        return py::new_bool(std::isfinite(v));
    }
    return py::fail(PyError::unsupported("math." + std::string(name)));
}

py::Result<py::Value> hypot(const py::Value& x, const py::Value& y) {
    double vals[2];
    const py::Value* args[2] = {&x, &y};
    double max = 0.0;
    bool found_nan = false;
    for (int k = 0; k < 2; ++k) {
        VN_TRY(double v, py::to_float(*args[k]));
        v = std::fabs(v);
        vals[k] = v;
        if (std::isnan(v)) {
            found_nan = true;
        } else if (v > max) {
            max = v;
        }
    }
    return py::new_float(vector_norm(vals, 2, found_nan, max));
}

}  // namespace pymath
