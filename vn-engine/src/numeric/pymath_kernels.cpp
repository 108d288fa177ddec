// Double kernels of the math module: gamma and lgamma by the Lanczos
// approximation, sin(pi x), and the accurate Euclidean norm. Every operation is
// written in the order the results depend on (no contraction, no reordering).
#include <cmath>

#include "numeric/pymath.h"

namespace pymath {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLogPi = 1.1447298858494002;
constexpr double kLanczosG = 6.024680040776729583740234375;
// Exactly kLanczosG - 0.5, kept as its own constant because gamma recovers the rounding error of
// adding it.
constexpr double kLanczosGMinusHalf = 5.524680040776729583740234375;
constexpr double kTinyArg = 1e-20;
constexpr double kGammaOverflowBound = 200.0;
constexpr double kPowerSplitBound = 140.0;
constexpr double kLanczosCut = 5.0;
constexpr int kLanczosN = 13;

// Entry k is the coefficient of a**k, in this table and in the denominator table.
constexpr double kLanczosNum[kLanczosN] = {
    23531376880.41076,  42919803642.6491,   35711959237.35567,  17921034426.03721,
    6039542586.352028,  1439720407.3117216, 248874557.86205417, 31426415.585400194,
    2876370.6289353725, 186056.26539522348, 8071.672002365816,  210.82427775157936,
    2.5066282746310002};
constexpr double kLanczosDen[kLanczosN] = {
    0.0,       39916800.0, 120543840.0, 150917976.0, 105258076.0, 45995730.0, 13339535.0,
    2637558.0, 357423.0,   32670.0,     1925.0,      66.0,        1.0};

// k! for k = 0 ... 22, each exact in a double.
constexpr double kFactorials[23] = {1.0,
                                    1.0,
                                    2.0,
                                    6.0,
                                    24.0,
                                    120.0,
                                    720.0,
                                    5040.0,
                                    40320.0,
                                    362880.0,
                                    3628800.0,
                                    39916800.0,
                                    479001600.0,
                                    6227020800.0,
                                    87178291200.0,
                                    1307674368000.0,
                                    20922789888000.0,
                                    355687428096000.0,
                                    6402373705728000.0,
                                    121645100408832000.0,
                                    2432902008176640000.0,
                                    51090942171709440000.0,
                                    1124000727777607680000.0};

}  // namespace

// A ratio of two polynomials of degree 12. The argument must be positive: the constant term of the
// denominator is 0, so a = 0 would divide by zero. gamma and lgamma handle zero and tiny arguments
// before calling.
double lanczos_sum(double a) {
    double num = 0.0;
    double den = 0.0;
    if (a < kLanczosCut) {
        for (int k = kLanczosN - 1; k >= 0; --k) {
            num = num * a + kLanczosNum[k];
            den = den * a + kLanczosDen[k];
        }
    } else {
        // Horner's rule in 1 / a, which scales both polynomials by a**-12 and leaves the ratio
        // unchanged. For huge a, as lgamma may pass, the powers of a would otherwise overflow to
        // infinity over infinity.
        for (int k = 0; k < kLanczosN; ++k) {
            num = num / a + kLanczosNum[k];
            den = den / a + kLanczosDen[k];
        }
    }
    return num / den;
}

double sin_pi(double x) {
    // x must be finite, or the conversion to int below is undefined. fmod is exact, so y in [0, 2)
    // loses nothing. n from 0 to 4 then picks the nearest multiple of 1/2, keeping the argument of
    // sin or cos within pi/4 of zero. For x = 1.25, n = 3 and the result is -cos(-pi/4) = -0.7071.
    double y = std::fmod(std::fabs(x), 2.0);
    int n = static_cast<int>(std::round(2.0 * y));
    double r = 0.0;
    switch (n) {
    case 0:
        r = std::sin(kPi * y);
        break;
    case 1:
        r = std::cos(kPi * (y - 0.5));
        break;
    case 2:
        r = std::sin(kPi * (1.0 - y));
        break;
    case 3:
        r = -std::cos(kPi * (y - 1.5));
        break;
    case 4:
        r = std::sin(kPi * (y - 2.0));
        break;
    default:
        break;
    }
    return r * std::copysign(1.0, x);
}

MathResult gamma(double x) {
    if (!std::isfinite(x)) {
        if (std::isnan(x) || x > 0) return x;
        return vn::Err{MathError::Domain};
    }
    if (x == 0.0) return vn::Err{MathError::Domain};
    if (std::trunc(x) == x) {
        // Negative integers are poles. Integers 1 to 23 are read exactly from the table as (x -
        // 1)!, so gamma(5) is kFactorials[4] = 24.
        if (x < 0) return vn::Err{MathError::Domain};
        if (x <= 23.0) return kFactorials[static_cast<int>(x) - 1];
    }
    double a = std::fabs(x);
    if (a < kTinyArg) {
        double r = 1.0 / x;
        if (std::isinf(r)) return vn::Err{MathError::Range};
        return r;
    }
    if (a > kGammaOverflowBound) {
        // The magnitude underflows to zero here, and the division only sets its sign. sin_pi(x) is
        // not zero because integers at or below zero were refused above.
        if (x < 0) return 0.0 / sin_pi(x);
        return vn::Err{MathError::Range};
    }
    double y = a + kLanczosGMinusHalf;
    // z recovers the error made in rounding y, subtracting the larger addend first. Reordering
    // these subtractions would lose it. The scaled z then corrects r to first order in both
    // branches.
    double z;
    if (a > kLanczosGMinusHalf) {
        z = (y - a) - kLanczosGMinusHalf;
    } else {
        z = (y - kLanczosGMinusHalf) - a;
    }
    z = z * kLanczosG / y;
    double r;
    if (x < 0) {
        // Reflection: gamma(-a) = -pi / (a * sin(pi a) * gamma(a)). Hence each factor of the
        // positive branch is divided out instead of multiplied in, and the correction by z changes
        // sign.
        r = -kPi / sin_pi(a) / a;
        r = r * std::exp(y);
        r = r / lanczos_sum(a);
        r = r - z * r;
        if (a < kPowerSplitBound) {
            r = r / std::pow(y, a - 0.5);
        } else {
            double p = std::pow(y, a * 0.5 - 0.25);
            r = r / p / p;
        }
    } else {
        r = lanczos_sum(a) / std::exp(y);
        r = r + z * r;
        if (a < kPowerSplitBound) {
            r = r * std::pow(y, a - 0.5);
        } else {
            // The power alone can overflow while the result fits, so its square root is applied
            // twice. For a = 170, y**169.5 is about 1e380, but p is about 1e190 and the result
            // about 4e304.
            double p = std::pow(y, a * 0.5 - 0.25);
            r = r * p * p;
        }
    }
    if (std::isinf(r)) return vn::Err{MathError::Range};
    return r;
}

MathResult lgamma(double x) {
    if (!std::isfinite(x)) {
        if (std::isnan(x)) return x;
        return HUGE_VAL;
    }
    // 1 and 2 give exactly 0, and integers at or below zero are poles. This also keeps sin_pi(a)
    // away from zero in the reflection below.
    if (std::trunc(x) == x && x <= 2.0) {
        if (x <= 0.0) return vn::Err{MathError::Domain};
        return 0.0;
    }
    double a = std::fabs(x);
    if (a < kTinyArg) return -std::log(a);
    double r = std::log(lanczos_sum(a)) - kLanczosG;
    // This is log(sum) - y + (a - 0.5) * log(y) with y = a + kLanczosG - 0.5, regrouped so that -y
    // splits into -kLanczosG and the -1 inside the bracket.
    r = r + (a - 0.5) * (std::log((kLanczosG + a) - 0.5) - 1.0);
    if (x < 0) {
        r = kLogPi - std::log(std::fabs(sin_pi(a))) - std::log(a) - r;
    }
    if (std::isinf(r)) return vn::Err{MathError::Range};
    return r;
}

double vector_norm(double* values, std::size_t n, bool found_nan, double max) {
    // Infinity takes precedence over NaN. max must really be the largest value, since the scale
    // and the early returns depend on it.
    if (std::isinf(max)) return max;
    if (found_nan) return NAN;
    if (n < 2 || max == 0.0) return max;
    int e = 0;
    std::frexp(max, &e);
    // With e = -1024 the scale 2**-e would also overflow. After the rescaling e is at least -51,
    // so the recursion goes one level deep.
    if (e < -1023) {
        // Below 2**-1024 the squares would lose bits: scale up exactly first.
        for (std::size_t i = 0; i < n; ++i) values[i] = std::ldexp(values[i], 1022);
        return std::ldexp(vector_norm(values, n, false, std::ldexp(max, 1022)), -1022);
    }
    double scale = std::ldexp(1.0, -e);
    // Starting at 1.0 keeps csum at least as large as each scaled square, which makes (csum - s) +
    // hi the exact rounding error of the addition. The 1.0 is subtracted again before the root.
    double csum = 1.0;
    double frac1 = 0.0;
    double frac2 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double x = values[i] * scale;
        double hi = x * x;
        double lo = std::fma(x, x, -hi);
        double s = csum + hi;
        frac2 = frac2 + ((csum - s) + hi);
        csum = s;
        frac1 = frac1 + lo;
    }
    double h = std::sqrt((csum - 1.0) + (frac1 + frac2));
    // Subtracts h * h from the sum with the same error tracking. The remainder x drives one Newton
    // step that corrects h. For 3 and 4 the scale is 1/8, the sum 0.390625, h = 0.625, x = 0, and
    // the result 0.625 * 8 = 5.
    double hi = (-h) * h;
    double lo = std::fma(-h, h, -hi);
    double s = csum + hi;
    frac2 = frac2 + ((csum - s) + hi);
    csum = s;
    frac1 = frac1 + lo;
    double x = (csum - 1.0) + (frac1 + frac2);
    h = h + x / (2.0 * h);
    return h / scale;
}

}  // namespace pymath
