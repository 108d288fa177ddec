// pymath: the engine's math and cmath modules. Procedures call a function by
// name on one value; the double kernels (gamma, lgamma, the accurate norm and
// the complex kernels) are also called directly by the numeric layers.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "runtime/py.h"
#include "runtime/py_error.h"

namespace pymath {

// Failure of the double kernels gamma and lgamma: Domain (undefined, or a pole)
// and Range (the result overflows).
enum class MathError : std::uint8_t { Domain, Range };

using MathResult = vn::Result<double, MathError>;

// A complex number as the pair (re, im) of doubles.
struct Complex2 {
    double re = 0.0;
    double im = 0.0;
};

// ---- math module ----------------------------------------------------------

// The functions of the math module that take one number.
enum class MathFn : std::uint8_t {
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

// math.<name>(x): Float, Bool, Int or BigInt. Errors: the conversion errors of
// py::to_float (Type "a number is required", Overflow, ...), Value "math domain
// error", Overflow, Value "cannot convert float NaN to integer", Unsupported
// "math.{}" for an unknown name.
py::Result<py::Value> call_math(std::string_view name, const py::Value& x);
// The function called directly, without the lookup by name: the same results
// and errors.
py::Result<py::Value> call_math(MathFn fn, const py::Value& x);

// math.hypot(x, y): a Float (possibly +inf for finite arguments); conversion
// errors of py::to_float.
py::Result<py::Value> hypot(const py::Value& x, const py::Value& y);

// Gamma function by the Lanczos approximation (N = 13).
MathResult gamma(double x);
// Logarithm of the absolute value of gamma.
MathResult lgamma(double x);

// Accurate Euclidean norm of n non-negative (or NaN) doubles. max is the largest
// value that is not NaN (0.0 when none), found_nan whether any is NaN. The
// values may be rescaled in place: pass a scratch copy.
double vector_norm(double* values, std::size_t n, bool found_nan, double max);

// The Value "math domain error".
py::PyError domain_error();

// Helpers of the module, public for the numeric layers and the tests.
py::Result<py::Value> check_float_result(bool input_finite, double r);
double log_by_name(std::string_view name, double q);
double lanczos_sum(double a);
double sin_pi(double x);

// ---- cmath module ---------------------------------------------------------

// cmath.<name>(x): a Complex (Float for phase, Bool for isnan/isfinite, a Tuple
// of two Floats for polar). Errors: Unsupported "cmath.{}" for an unknown name
// (before the argument is looked at), Type "unsupported operand for {}" for an
// argument without a complex value, Unsupported "cmath.{} of an infinite or nan
// argument", Value "math domain error", Overflow.
py::Result<py::Value> call_cmath(std::string_view name, const py::Value& x);

// The argument of a cmath function as a pair, or Type "unsupported operand for
// {}" naming the function.
py::Result<Complex2> cmath_arg(std::string_view name, const py::Value& x);

// Kernels on (x, y); each refuses an infinite or NaN part.
py::Result<Complex2> cmath_exp(double x, double y);
py::Result<Complex2> cmath_log(double x, double y);
py::Result<Complex2> cmath_sqrt(double x, double y);
py::Result<Complex2> cmath_cosh(double x, double y);
py::Result<Complex2> cmath_sinh(double x, double y);
py::Result<Complex2> cmath_tanh(double x, double y);
py::Result<Complex2> cmath_acos(double x, double y);
py::Result<Complex2> cmath_asinh(double x, double y);
py::Result<Complex2> cmath_acosh(double x, double y);
py::Result<Complex2> cmath_atanh(double x, double y);
py::Result<Complex2> cmath_sin(double x, double y);
py::Result<Complex2> cmath_tan(double x, double y);
py::Result<Complex2> cmath_asin(double x, double y);
py::Result<Complex2> cmath_atan(double x, double y);
// |x + iy|: +inf when a part is infinite, NaN when a part is NaN, else the
// accurate norm; Overflow when finite parts give an infinite modulus.
py::Result<double> complex_abs(double x, double y);

// ---- registration ---------------------------------------------------------

// Fills the value runtime's slot for abs() of a Complex with complex_abs (the
// accurate norm); engine::start calls it.
void register_operations();

}  // namespace pymath
