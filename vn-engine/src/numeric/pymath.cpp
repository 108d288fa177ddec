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
// Scales the binary exponent in bigint_log for log10: log10(2**b) is b times this.
constexpr double kLog10Of2 = 0.3010299956639812;

struct MathEntry {
    std::string_view name;
    MathFn fn;
};

// Both lookups scan this table, by name or by enum value. An entry left out cannot be reached by
// name, and math_name then yields an empty string for it.
constexpr MathEntry kMath[] = {
    {"floor", MathFn::Floor},     {"ceil", MathFn::Ceil},         {"trunc", MathFn::Trunc},
    {"exp", MathFn::Exp},         {"expm1", MathFn::Expm1},       {"sinh", MathFn::Sinh},
    {"cosh", MathFn::Cosh},       {"tanh", MathFn::Tanh},         {"log", MathFn::Log},
    {"log2", MathFn::Log2},       {"log10", MathFn::Log10},       {"log1p", MathFn::Log1p},
    {"sqrt", MathFn::Sqrt},       {"sin", MathFn::Sin},           {"cos", MathFn::Cos},
    {"tan", MathFn::Tan},         {"asin", MathFn::Asin},         {"acos", MathFn::Acos},
    {"atan", MathFn::Atan},       {"asinh", MathFn::Asinh},       {"acosh", MathFn::Acosh},
    {"atanh", MathFn::Atanh},     {"erf", MathFn::Erf},           {"erfc", MathFn::Erfc},
    {"gamma", MathFn::Gamma},     {"lgamma", MathFn::Lgamma},     {"fabs", MathFn::Fabs},
    {"radians", MathFn::Radians}, {"degrees", MathFn::Degrees},   {"isnan", MathFn::IsNan},
    {"isinf", MathFn::IsInf},     {"isfinite", MathFn::IsFinite},
};

// The match is exact and case-sensitive. The pointer refers to the static table, so it stays
// valid; nullptr means the name is unknown.
const MathEntry* find_math(std::string_view name) {
    for (const MathEntry& e : kMath) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

std::string_view math_name(MathFn fn) {
    for (const MathEntry& e : kMath) {
        if (e.fn == fn) return e.name;
    }
    return {};
}

// Turns a kernel's result, as returned by gamma and lgamma, into a Python value or error. The
// return after the switch covers an error value outside the two cases, so each path returns
// something.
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
    // Zero and numbers of up to 64 bits end at the next line, so s is at least 1 below and the
    // shift really drops bits.
    std::size_t bits = mpz_sizeinbase(mag.get_mpz_t(), 2);
    if (bits <= 64) return false;
    std::size_t s = bits - 64;
    // Here the magnitude is at least 2**1088, far past the double limit. Stopping early also keeps
    // s small enough for the cast to int.
    if (s > 1024) return true;
    sym::BigInt top;
    mpz_fdiv_q_2exp(top.get_mpz_t(), mag.get_mpz_t(), s);
    std::uint64_t t = mpz_get_ui(top.get_mpz_t());
    if (mpz_scan1(mag.get_mpz_t(), 0) < s) t |= 1;  // sticky: some lower bit is set
    // Rounding can carry into infinity: 2**1024 - 1 has s = 960 and t = 2**64 - 1, which rounds to
    // 2**64 as a double, and scaling by 2**960 overflows, so it counts as too large.
    return std::isinf(std::ldexp(static_cast<double>(t), static_cast<int>(s)));
}

// log, log2 or log10 of a positive big integer beyond the double range.
double bigint_log(std::string_view name, const sym::BigInt& n) {
    // Splits n into q * 2**b, so that log(n) = log(q) + b * log(2) and n itself never has to fit a
    // double. For n = 2**2000, b is 2001 and q is 0.5, so log2 gives -1 + 2001 = 2000.
    std::size_t b = mpz_sizeinbase(n.get_mpz_t(), 2);
    mpfr_t q;
    mpfr_init2(q, 53);
    // One rounding of n / 2**b to a double: 0.5 <= q <= 1.
    mpfr_set_z_2exp(q, n.get_mpz_t(), -static_cast<mpfr_exp_t>(b), MPFR_RNDN);
    double qd = mpfr_get_d(q, MPFR_RNDN);
    mpfr_clear(q);
    // An n just below 2**b can round up to q = 1. Halving q and raising b by one keeps the product
    // the same and puts q back in [0.5, 1).
    if (qd == 1.0) {
        qd = 0.5;
        b += 1;
    }
    double c = name == "log" ? std::log(2.0) : name == "log10" ? kLog10Of2 : 1.0;
    return log_by_name(name, qd) + static_cast<double>(b) * c;
}

// NaN and infinity have no integer value, so they are turned into errors before the conversion.
// For -2.5, floor gives -3, while ceil and trunc give -2.
py::Result<py::Value> round_double(MathFn fn, double v) {
    if (std::isnan(v)) return py::fail(py::nan_to_int_error());
    if (std::isinf(v)) return py::fail(PyError::overflow());
    double r = fn == MathFn::Floor  ? std::floor(v)
               : fn == MathFn::Ceil ? std::ceil(v)
                                    : std::trunc(v);
    return py::float_to_int(r);
}

}  // namespace

PyError domain_error() { return PyError::value("math domain error"); }

// An infinite result counts as overflow only when the input was finite: exp(1000) fails, exp(inf)
// returns inf. NaN passes through.
py::Result<py::Value> check_float_result(bool input_finite, double r) {
    if (std::isinf(r) && input_finite) return py::fail(PyError::overflow());
    return py::new_float(r);
}

// Any name other than "log" and "log10" is taken as log2, so callers must pass one of the three.
double log_by_name(std::string_view name, double q) {
    if (name == "log") return std::log(q);
    if (name == "log10") return std::log10(q);
    return std::log2(q);
}

py::Result<py::Value> call_math(std::string_view name, const py::Value& x) {
    const MathEntry* e = find_math(name);
    if (e) return call_math(e->fn, x);
    // An unknown name is reported after the argument's own conversion error.
    VN_TRY(double v, py::to_float(x));
    (void)v;
    return py::fail(PyError::unsupported("math." + std::string(name)));
}

py::Result<py::Value> call_math(MathFn fn, const py::Value& x) {
    if (x.is(py::Kind::BigInt)) {
        // Already an integer, so the same value is returned without passing through a double.
        if (fn == MathFn::Floor || fn == MathFn::Ceil || fn == MathFn::Trunc) return x;
        if ((fn == MathFn::Log || fn == MathFn::Log2 || fn == MathFn::Log10) &&
            bigint_too_large(x.as_bigint())) {
            // bigint_too_large judges the magnitude, so huge negative numbers get here too and
            // must be rejected before bigint_log, which needs a positive n. Smaller big integers
            // go on to the ordinary double path.
            if (sgn(x.as_bigint()) < 0) return py::fail(domain_error());
            return py::new_float(bigint_log(math_name(fn), x.as_bigint()));
        }
    } else if (x.is(py::Kind::Fraction)) {
        // Rounding divides numerator by denominator in integers, so no digits are lost to a
        // double. For -7/2, floor gives -4, while ceil and trunc give -3. Other functions fall
        // through to the conversion below.
        const sym::Rational& q = x.as_fraction();
        sym::BigInt r;
        if (fn == MathFn::Floor) {
            mpz_fdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
            return py::int_from_bigint(std::move(r));
        }
        if (fn == MathFn::Ceil) {
            mpz_cdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
            return py::int_from_bigint(std::move(r));
        }
        if (fn == MathFn::Trunc) {
            mpz_tdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
            return py::int_from_bigint(std::move(r));
        }
    }
    VN_TRY(double v, py::to_float(x));
    // Taken from the input before the function is applied, so check_float_result can tell overflow
    // from an infinity that was passed in.
    bool finite = std::isfinite(v);
    switch (fn) {
    case MathFn::Floor:
    case MathFn::Ceil:
    case MathFn::Trunc:
        // Returns the integer itself, since v may have lost digits: 2**53 + 1 has no exact double.
        if (x.is(py::Kind::Int)) return x;
        return round_double(fn, v);
    case MathFn::Exp:
        return check_float_result(finite, std::exp(v));
    case MathFn::Expm1:
        return check_float_result(finite, std::expm1(v));
    case MathFn::Sinh:
        return check_float_result(finite, std::sinh(v));
    case MathFn::Cosh:
        return check_float_result(finite, std::cosh(v));
    case MathFn::Tanh:
        return py::new_float(std::tanh(v));
    case MathFn::Log:
        // NaN fails this comparison and so comes out as NaN; zero and negative infinity are domain
        // errors.
        if (v <= 0) return py::fail(domain_error());
        return py::new_float(std::log(v));
    case MathFn::Log2:
        if (v <= 0) return py::fail(domain_error());
        return py::new_float(std::log2(v));
    case MathFn::Log10:
        if (v <= 0) return py::fail(domain_error());
        return py::new_float(std::log10(v));
    case MathFn::Log1p:
        // log1p takes the logarithm of 1 + v, so -1 already hits log(0).
        if (v <= -1) return py::fail(domain_error());
        return py::new_float(std::log1p(v));
    case MathFn::Sqrt:
        // Negative zero passes this test, and its root is negative zero.
        if (v < 0) return py::fail(domain_error());
        return py::new_float(std::sqrt(v));
    case MathFn::Sin:
    case MathFn::Cos:
    case MathFn::Tan:
        if (std::isinf(v)) return py::fail(domain_error());
        return py::new_float(fn == MathFn::Sin   ? std::sin(v)
                             : fn == MathFn::Cos ? std::cos(v)
                                                 : std::tan(v));
    case MathFn::Asin:
    case MathFn::Acos:
        if (!(std::fabs(v) <= 1)) return py::fail(domain_error());
        return py::new_float(fn == MathFn::Asin ? std::asin(v) : std::acos(v));
    case MathFn::Atan:
        return py::new_float(std::atan(v));
    case MathFn::Asinh:
        return py::new_float(std::asinh(v));
    case MathFn::Acosh:
        if (v < 1) return py::fail(domain_error());
        return py::new_float(std::acosh(v));
    case MathFn::Atanh:
        // Both ends are excluded because atanh goes to infinity at 1 and -1.
        if (std::fabs(v) >= 1) return py::fail(domain_error());
        return py::new_float(std::atanh(v));
    case MathFn::Erf:
        return py::new_float(std::erf(v));
    case MathFn::Erfc:
        return py::new_float(std::erfc(v));
    case MathFn::Gamma:
        return from_kernel(gamma(v));
    case MathFn::Lgamma:
        return from_kernel(lgamma(v));
    case MathFn::Fabs:
        return py::new_float(std::fabs(v));
    case MathFn::Radians:
        return py::new_float(v * kRadiansPerDegree);
    case MathFn::Degrees:
        return py::new_float(v * kDegreesPerRadian);
    case MathFn::IsNan:
        return py::new_bool(std::isnan(v));
    case MathFn::IsInf:
        return py::new_bool(std::isinf(v));
    case MathFn::IsFinite:
        return py::new_bool(std::isfinite(v));
    }
    // Reached only when fn matches no case above; the name in the message is empty if the table
    // lacks it too.
    return py::fail(PyError::unsupported("math." + std::string(math_name(fn))));
}

// Converts x before y, so an error in x is reported first. For (3, -4), vector_norm receives the
// values 3 and 4 with max 4.
py::Result<py::Value> hypot(const py::Value& x, const py::Value& y) {
    double vals[2];
    const py::Value* args[2] = {&x, &y};
    double max = 0.0;
    bool found_nan = false;
    for (int k = 0; k < 2; ++k) {
        VN_TRY(double v, py::to_float(*args[k]));
        v = std::fabs(v);
        vals[k] = v;
        // NaN is flagged and kept out of max. With a NaN and an infinity, vector_norm therefore
        // gets both the flag and an infinite max, in either argument order.
        if (std::isnan(v)) {
            found_nan = true;
        } else if (v > max) {
            max = v;
        }
    }
    return py::new_float(vector_norm(vals, 2, found_nan, max));
}

}  // namespace pymath
