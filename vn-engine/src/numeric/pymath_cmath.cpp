// The cmath module: complex kernels on pairs of doubles, with separate branches
// for very large and very small magnitudes so that no intermediate overflows.
#include <cmath>
#include <string>
#include <vector>

#include "numeric/pymath.h"
#include "runtime/py_convert.h"
#include "runtime/py_payload.h"

namespace pymath {

namespace {

using py::PyError;

constexpr double kLargeDouble = 4.4942328371557893e307;  // a quarter of the largest double
// The natural logarithm of kLargeDouble. Up to this bound exp(|x|) stays near or below a quarter
// of the largest double, so the plain formulas of exp, cosh and sinh have room; above it they take
// one factor e out of the exponential.
constexpr double kLogLarge = 708.3964185322641;
// The square root of kLargeDouble. Past it the squares in the general formula of cmath_atanh could
// overflow, so that kernel changes formula here.
constexpr double kSqrtLarge = 6.703903964971298e153;
constexpr double kMinNormal = 2.2250738585072014e-308;
constexpr double kSqrtMinNormal = 1.4916681462400413e-154;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kTwoLn2 = 1.3862943611198906;
constexpr double kFiftyThreeLn2 = 36.7368005696771;
constexpr double kLn10 = 2.302585092994046;
constexpr double kE = 2.718281828459045;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwo53 = 9007199254740992.0;
constexpr double kTwoMinus27 = 7.450580596923828125e-9;

PyError non_finite(const char* kernel) {
    return PyError::unsupported(std::string("cmath.") + kernel + " of an infinite or nan argument");
}

bool finite2(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// The callers refuse non-finite input first, so an infinite part found here was produced by the
// arithmetic and means overflow.
py::Result<Complex2> overflow_checked(Complex2 r) {
    if (std::isinf(r.re) || std::isinf(r.im)) return py::fail(PyError::overflow());
    return r;
}

// (s.im, -s.re): the rotation that turns sinh, tanh, asinh, atanh of i*z into
// sin, tan, asin, atan of z.
py::Result<Complex2> rotate_back(py::Result<Complex2> s) {
    // An error passes through unchanged, so a refused argument of sin, tan, asin or atan is
    // reported under the name of the hyperbolic kernel that ran.
    if (!s.ok()) return s;
    return Complex2{s.value().im, -s.value().re};
}

}  // namespace

py::Result<Complex2> cmath_exp(double x, double y) {
    if (!finite2(x, y)) return py::fail(non_finite("exp"));
    Complex2 r;
    // exp(x) alone may overflow although the product with cos(y) or sin(y) fits, so e is
    // multiplied in last. With x = 710 and y = pi/4, exp(710) is about 2.23e308 and would be
    // infinite, yet both parts are about 1.58e308 and finite.
    if (x > kLogLarge) {
        double l = std::exp(x - 1.0);
        r.re = l * std::cos(y) * kE;
        r.im = l * std::sin(y) * kE;
    } else {
        double l = std::exp(x);
        r.re = l * std::cos(y);
        r.im = l * std::sin(y);
    }
    return overflow_checked(r);
}

py::Result<Complex2> cmath_log(double x, double y) {
    if (!finite2(x, y)) return py::fail(non_finite("log"));
    double ax = std::fabs(x);
    double ay = std::fabs(y);
    double re;
    // hypot of two parts this large can overflow, so both are halved and ln 2 is added back after
    // the logarithm.
    if (ax > kLargeDouble || ay > kLargeDouble) {
        re = std::log(std::hypot(ax / 2.0, ay / 2.0)) + kLn2;
    } else if (ax < kMinNormal && ay < kMinNormal) {
        if (x == 0.0 && y == 0.0) return py::fail(domain_error());
        re = std::log(std::hypot(ax * kTwo53, ay * kTwo53)) - kFiftyThreeLn2;
    } else {
        double h = std::hypot(ax, ay);
        // Near modulus 1, rounding h would destroy the small logarithm, so log(am^2 + an^2) / 2 is
        // computed from am^2 - 1, factored to avoid cancellation. For x = 1, y = 1e-9, h rounds to
        // 1 and log(h) would be 0, while this gives log1p(1e-18) / 2 = 5e-19.
        if (0.71 <= h && h <= 1.73) {
            double am = ax > ay ? ax : ay;
            double an = ax > ay ? ay : ax;
            re = std::log1p((am - 1.0) * (am + 1.0) + an * an) / 2.0;
        } else {
            re = std::log(h);
        }
    }
    return Complex2{re, std::atan2(y, x)};
}

py::Result<Complex2> cmath_sqrt(double x, double y) {
    if (!finite2(x, y)) return py::fail(non_finite("sqrt"));
    // Handled first because s would be 0 and the division below would give NaN. Returning y keeps
    // the sign of a zero imaginary part.
    if (x == 0.0 && y == 0.0) return Complex2{0.0, y};
    double ax = std::fabs(x);
    double ay = std::fabs(y);
    double s;
    // Both branches compute s = sqrt((|x| + |z|) / 2). Here the parts are scaled by 2**53 to
    // become normal; the root then carries 2**26.5, and the factor 2**-27 removes that and
    // supplies the division by 2.
    if (ax < kMinNormal && ay < kMinNormal) {
        double a = ax * kTwo53;
        s = std::sqrt(a + std::hypot(a, ay * kTwo53)) * kTwoMinus27;
    } else {
        // Dividing by 8 keeps the sum from overflowing, and the factor 2 outside the root restores
        // the scale. For 3 + 4i: a = 0.375, hypot = 0.625, s = 2 * sqrt(1) = 2, d = 4 / 4 = 1,
        // giving 2 + 1i.
        double a = ax / 8.0;
        s = 2.0 * std::sqrt(a + std::hypot(a, ay / 8.0));
    }
    double d = ay / (2.0 * s);
    // The real part of the result is never negative and the imaginary part takes the sign of y,
    // even of a signed zero. The inverse kernels rely on this to choose the side of a branch cut.
    // For x < 0 the roles of s and d swap: -3 + 4i gives 1 + 2i.
    if (x >= 0.0) return Complex2{s, std::copysign(d, y)};
    return Complex2{d, std::copysign(s, y)};
}

py::Result<Complex2> cmath_cosh(double x, double y) {
    if (!finite2(x, y)) return py::fail(non_finite("cosh"));
    Complex2 r;
    if (std::fabs(x) > kLogLarge) {
        // t is x moved one unit towards zero. For so large an argument the smaller exponential in
        // cosh and sinh is negligible, so multiplying by e at the end restores the value without
        // an early overflow.
        double t = x - std::copysign(1.0, x);
        r.re = std::cos(y) * std::cosh(t) * kE;
        r.im = std::sin(y) * std::sinh(t) * kE;
    } else {
        r.re = std::cos(y) * std::cosh(x);
        r.im = std::sin(y) * std::sinh(x);
    }
    return overflow_checked(r);
}

py::Result<Complex2> cmath_sinh(double x, double y) {
    if (!finite2(x, y)) return py::fail(non_finite("sinh"));
    Complex2 r;
    if (std::fabs(x) > kLogLarge) {
        double t = x - std::copysign(1.0, x);
        // Same shift as in cmath_cosh, with sinh and cosh exchanged between the two parts.
        r.re = std::cos(y) * std::sinh(t) * kE;
        r.im = std::sin(y) * std::cosh(t) * kE;
    } else {
        r.re = std::cos(y) * std::sinh(x);
        r.im = std::sin(y) * std::cosh(x);
    }
    return overflow_checked(r);
}

py::Result<Complex2> cmath_tanh(double x, double y) {
    if (!finite2(x, y)) return py::fail(non_finite("tanh"));
    // tanh has reached +-1 here. The exponential underflows to zero, but the product still gives
    // the imaginary zero the sign of sin(y) * cos(y).
    if (std::fabs(x) > kLogLarge) {
        return Complex2{std::copysign(1.0, x),
                        4.0 * std::sin(y) * std::cos(y) * std::exp(-2.0 * std::fabs(x))};
    }
    double tx = std::tanh(x);
    double ty = std::tan(y);
    // The imaginary part needs 1 - tx^2, which equals cx^2. Using 1 / cosh(x) avoids cancellation:
    // at x = 20, tx rounds to 1 and the difference would be 0, while cx^2 is about 1.7e-17.
    double cx = 1.0 / std::cosh(x);
    double txty = tx * ty;
    double denom = 1.0 + txty * txty;
    return Complex2{tx * (1.0 + ty * ty) / denom, ((ty / denom) * cx) * cx};
}

py::Result<Complex2> cmath_acos(double x, double y) {
    if (!finite2(x, y)) return py::fail(non_finite("acos"));
    // For huge z the imaginary part has magnitude log(2|z|), written as log(|z / 2|) + 2 ln 2 so
    // that hypot cannot overflow.
    if (std::fabs(x) > kLargeDouble || std::fabs(y) > kLargeDouble) {
        return Complex2{std::atan2(std::fabs(y), x),
                        std::copysign(std::log(std::hypot(x / 2.0, y / 2.0)) + kTwoLn2, -y)};
    }
    // Works from sqrt(1 - z) and sqrt(1 + z). The imaginary part is passed as -y, not 0 - y, so a
    // signed zero survives and selects the side of the cut: for x = 2, y = +0, s1 is (0, -1), s2
    // is (1.732, 0), and the result is 0 - 1.317i.
    VN_TRY(Complex2 s1, cmath_sqrt(1.0 - x, -y));
    VN_TRY(Complex2 s2, cmath_sqrt(1.0 + x, y));
    return Complex2{2.0 * std::atan2(s1.re, s2.re), std::asinh(s2.re * s1.im - s2.im * s1.re)};
}

py::Result<Complex2> cmath_asinh(double x, double y) {
    if (!finite2(x, y)) return py::fail(non_finite("asinh"));
    if (std::fabs(x) > kLargeDouble || std::fabs(y) > kLargeDouble) {
        return Complex2{std::copysign(std::log(std::hypot(x / 2.0, y / 2.0)) + kTwoLn2, x),
                        std::atan2(y, std::fabs(x))};
    }
    // The two roots are of 1 - iz and 1 + iz, so y moves into the real parts and x into the
    // imaginary parts.
    VN_TRY(Complex2 s1, cmath_sqrt(1.0 + y, -x));
    VN_TRY(Complex2 s2, cmath_sqrt(1.0 - y, x));
    return Complex2{std::asinh(s1.re * s2.im - s1.im * s2.re),
                    std::atan2(y, s1.re * s2.re - s1.im * s2.im)};
}

py::Result<Complex2> cmath_acosh(double x, double y) {
    if (!finite2(x, y)) return py::fail(non_finite("acosh"));
    if (std::fabs(x) > kLargeDouble || std::fabs(y) > kLargeDouble) {
        return Complex2{std::log(std::hypot(x / 2.0, y / 2.0)) + kTwoLn2, std::atan2(y, x)};
    }
    // Both roots take the sign of y in their imaginary parts, so s1.im * s2.im is not negative and
    // neither is the real part of the result.
    VN_TRY(Complex2 s1, cmath_sqrt(x - 1.0, y));
    VN_TRY(Complex2 s2, cmath_sqrt(x + 1.0, y));
    return Complex2{std::asinh(s1.re * s2.re + s1.im * s2.im), 2.0 * std::atan2(s1.im, s2.re)};
}

py::Result<Complex2> cmath_atanh(double x, double y) {
    if (!finite2(x, y)) return py::fail(non_finite("atanh"));
    // atanh is odd, so a negative x is folded onto the right half plane. The recursion goes one
    // level deep, and the code below sees no x < 0; a pole at -1 is thus caught by the test for 1.
    if (x < 0.0) {
        VN_TRY(Complex2 r, cmath_atanh(-x, -y));
        return Complex2{-r.re, -r.im};
    }
    double ay = std::fabs(y);
    if (x > kSqrtLarge || ay > kSqrtLarge) {
        double h = std::hypot(x / 2.0, y / 2.0);
        // The real part is x / |z|^2. Dividing by h twice avoids forming h * h, which could
        // overflow.
        return Complex2{x / 4.0 / h / h, std::copysign(kHalfPi, y)};
    }
    // Close to the pole at 1, ay * ay would underflow and the general formula would divide by zero
    // or lose precision, so only ay itself is used. The pole itself is a domain error.
    if (x == 1.0 && ay < kSqrtMinNormal) {
        if (ay == 0.0) return py::fail(domain_error());
        return Complex2{-std::log(std::sqrt(ay) / std::sqrt(std::hypot(ay, 2.0))),
                        std::copysign(std::atan2(2.0, -ay) / 2.0, y)};
    }
    return Complex2{std::log1p(4.0 * x / ((1.0 - x) * (1.0 - x) + ay * ay)) / 4.0,
                    -std::atan2(-2.0 * y, (1.0 - x) * (1.0 + x) - ay * ay) / 2.0};
}

py::Result<Complex2> cmath_sin(double x, double y) { return rotate_back(cmath_sinh(-y, x)); }
py::Result<Complex2> cmath_tan(double x, double y) { return rotate_back(cmath_tanh(-y, x)); }
py::Result<Complex2> cmath_asin(double x, double y) { return rotate_back(cmath_asinh(-y, x)); }
py::Result<Complex2> cmath_atan(double x, double y) { return rotate_back(cmath_atanh(-y, x)); }

py::Result<double> complex_abs(double x, double y) {
    // Infinity is tested before NaN, so a pair of an infinity and a NaN has an infinite modulus.
    if (std::isinf(x) || std::isinf(y)) return HUGE_VAL;
    if (std::isnan(x) || std::isnan(y)) return NAN;
    double v[2] = {std::fabs(x), std::fabs(y)};
    double r = vector_norm(v, 2, false, v[0] > v[1] ? v[0] : v[1]);
    if (std::isinf(r)) return py::fail(PyError::overflow());
    return r;
}

void register_operations() {
    py::PayloadOps ops;
    // Going through complex_abs makes abs() report an overflowing modulus as an error instead of
    // returning infinity.
    ops.absolute = [](const py::Value& z) -> py::Result<py::Value> {
        const py::ComplexPair c = z.as_complex_pair();
        VN_TRY(double r, complex_abs(c.re, c.im));
        return py::Value::from_float(r);
    };
    py::register_payload_ops(py::Kind::Complex, ops);
}

namespace {

enum class CFn : std::uint8_t {
    Exp,
    Log,
    Log10,
    Sqrt,
    Cosh,
    Sinh,
    Tanh,
    Cos,
    Sin,
    Tan,
    Acos,
    Asinh,
    Acosh,
    Atanh,
    Asin,
    Atan,
    Phase,
    Polar,
    IsNan,
    IsFinite
};

struct CmathEntry {
    std::string_view name;
    CFn fn;
};

// A new function needs an enumerator, a row here and a case in call_cmath.
constexpr CmathEntry kCmath[] = {
    {"exp", CFn::Exp},     {"log", CFn::Log},           {"log10", CFn::Log10},
    {"sqrt", CFn::Sqrt},   {"cosh", CFn::Cosh},         {"sinh", CFn::Sinh},
    {"tanh", CFn::Tanh},   {"cos", CFn::Cos},           {"sin", CFn::Sin},
    {"tan", CFn::Tan},     {"acos", CFn::Acos},         {"asinh", CFn::Asinh},
    {"acosh", CFn::Acosh}, {"atanh", CFn::Atanh},       {"asin", CFn::Asin},
    {"atan", CFn::Atan},   {"phase", CFn::Phase},       {"polar", CFn::Polar},
    {"isnan", CFn::IsNan}, {"isfinite", CFn::IsFinite},
};

py::Result<py::Value> complex_value(py::Result<Complex2> r) {
    if (!r.ok()) return py::fail(std::move(r).error());
    return py::new_complex(r.value().re, r.value().im);
}

}  // namespace

py::Result<Complex2> cmath_arg(std::string_view name, const py::Value& x) {
    auto c = py::as_complex(x);
    if (!c) return py::fail(py::unsupported_operand(name));
    return Complex2{c->re, c->im};
}

py::Result<py::Value> call_cmath(std::string_view name, const py::Value& arg) {
    const CmathEntry* entry = nullptr;
    for (const CmathEntry& e : kCmath) {
        if (e.name == name) {
            entry = &e;
            break;
        }
    }
    if (!entry) return py::fail(PyError::unsupported("cmath." + std::string(name)));
    VN_TRY(Complex2 z, cmath_arg(name, arg));
    double x = z.re;
    double y = z.im;
    switch (entry->fn) {
    case CFn::Exp:
        return complex_value(cmath_exp(x, y));
    case CFn::Log:
        return complex_value(cmath_log(x, y));
    case CFn::Log10: {
        // Both parts are divided by ln 10, since changing the base scales the angle as well.
        // Errors are those of cmath_log.
        VN_TRY(Complex2 r, cmath_log(x, y));
        return py::new_complex(r.re / kLn10, r.im / kLn10);
    }
    case CFn::Sqrt:
        return complex_value(cmath_sqrt(x, y));
    case CFn::Cosh:
        return complex_value(cmath_cosh(x, y));
    case CFn::Sinh:
        return complex_value(cmath_sinh(x, y));
    case CFn::Tanh:
        return complex_value(cmath_tanh(x, y));
    case CFn::Cos:
        // cos(z) equals cosh(iz), and iz is the pair (-y, x). No rotation back is needed.
        return complex_value(cmath_cosh(-y, x));
    case CFn::Sin:
        return complex_value(cmath_sin(x, y));
    case CFn::Tan:
        return complex_value(cmath_tan(x, y));
    case CFn::Acos:
        return complex_value(cmath_acos(x, y));
    case CFn::Asinh:
        return complex_value(cmath_asinh(x, y));
    case CFn::Acosh:
        return complex_value(cmath_acosh(x, y));
    case CFn::Atanh:
        return complex_value(cmath_atanh(x, y));
    case CFn::Asin:
        return complex_value(cmath_asin(x, y));
    case CFn::Atan:
        return complex_value(cmath_atan(x, y));
    case CFn::Phase:
        // There is no finiteness check here: atan2 also accepts infinities, and a NaN carries
        // through.
        return py::new_float(std::atan2(y, x));
    case CFn::Polar: {
        VN_TRY(double r, complex_abs(x, y));
        std::vector<py::Value> items;
        items.push_back(py::new_float(r));
        items.push_back(py::new_float(std::atan2(y, x)));
        return py::new_tuple(std::move(items));
    }
    case CFn::IsNan:
        return py::new_bool(std::isnan(x) || std::isnan(y));
    case CFn::IsFinite:
        return py::new_bool(std::isfinite(x) && std::isfinite(y));
    }
    // The switch covers all enumerators, so a row of kCmath does not lead here.
    return py::fail(PyError::unsupported("cmath." + std::string(name)));
}

}  // namespace pymath
