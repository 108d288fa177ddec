// Shared helpers of the multiprecision tests: a working precision held for
// one test, the distance of two numbers in units of the last place, and short
// makers of runtime values.
#pragma once

#include <cstdint>
#include <string_view>

#include "numeric/pympf.h"
#include "runtime/py.h"

namespace mptest {

// Sets the working precision for one test and puts 53 back afterwards.
struct AtPrecision {
    explicit AtPrecision(std::uint64_t bits) { pympf::restore_working_precision(bits); }
    ~AtPrecision() { pympf::restore_working_precision(53); }
};

// |a - b| in units of the last place of b at `prec` bits (b non-zero, finite).
inline double ulps(const pympf::Mpf& a, const pympf::Mpf& b, std::uint64_t prec) {
    pympf::Mpf d(prec + 64);
    mpfr_sub(d.raw(), a.raw(), b.raw(), MPFR_RNDN);
    if (d.is_zero()) return 0;
    mpfr_abs(d.raw(), d.raw(), MPFR_RNDN);
    mpfr_mul_2si(d.raw(), d.raw(), static_cast<long>(prec) - mpfr_get_exp(b.raw()), MPFR_RNDN);
    return mpfr_get_d(d.raw(), MPFR_RNDN);
}

// A float, an int and a str value.
inline py::Value F(double d) { return py::Value::from_float(d); }
inline py::Value I(std::int64_t i) { return py::Value::from_int(i); }
inline py::Value S(const char* s) { return py::new_str(std::string_view(s)); }

}  // namespace mptest
