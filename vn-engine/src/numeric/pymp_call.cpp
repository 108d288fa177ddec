// The mpmath call dispatcher: mpmath.<name>(args, kwargs) by name through one
// table of records. One-argument elementary calls go first to the extended
// functions above 53 bits; everything else is computed in double precision or
// handed to the numeric library.
#include <cmath>
#include <limits>
#include <string>

#include "numeric/pymath.h"
#include "numeric/pymp.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"

namespace pymp {

namespace {

using py::Kind;
using py::PyError;
using py::Result;
using py::Value;

// Arguments of one call as the handlers see them. x() indexes args[0] unchecked, which holds
// because call_mpmath refuses an empty argument list before it builds a Call. y() has no such
// guarantee, so a handler must test has_y() before it reads y(). The name travels along because
// several handlers serve more than one table entry and branch on it.
struct Call {
    std::string_view name;
    py::Args args;
    Kwargs kwargs;
    const Value& x() const { return args[0]; }
    bool has_y() const { return args.size() >= 2; }
    const Value& y() const { return args[1]; }
};

PyError missing(std::string_view name) {
    return PyError::type(std::string(name) + "() missing an argument");
}

Result<Value> math1(std::string_view name, double v) {
    return pymath::call_math(name, Value::from_float(v));
}

// Above 53 bits of working precision the argument goes to pympf::mpf before any conversion, since
// a detour through double would already cut it to 53 bits. At 53 bits or fewer, text takes the
// path of the float builtin and the rest becomes a double.
Result<Value> r_mpf(const Call& c) {
    if (pympf::working_precision() > 53) return pympf::mpf(c.x());
    if (c.x().is(Kind::Str)) return py::builtin_float(c.x());
    VN_TRY(double v, py::to_float(c.x()));
    return Value::from_float(v);
}

Result<Value> r_mpc(const Call& c) { return mpc(c.args); }
Result<Value> r_re(const Call& c) { return py::attr_real(c.x()); }
Result<Value> r_im(const Call& c) { return py::attr_imag(c.x()); }
Result<Value> r_e1(const Call& c) { return e1(c.x()); }

// Negative reals go to the complex logarithm, so log(-1) has an imaginary part instead of failing.
// Zero of either sign is answered here with minus infinity and never reaches math1. NaN fails both
// comparisons and takes the real path.
Result<Value> r_log(const Call& c) {
    if (c.x().is(Kind::Complex)) return pymath::call_cmath("log", c.x());
    VN_TRY(double v, py::to_float(c.x()));
    if (v < 0) return pymath::call_cmath("log", Value::from_float(v));
    if (v == 0) return Value::from_float(-HUGE_VAL);
    return math1("log", v);
}

Result<Value> r_sqrt(const Call& c) {
    if (c.x().is(Kind::Complex)) return pymath::call_cmath("sqrt", c.x());
    VN_TRY(double v, py::to_float(c.x()));
    // -0.0 is not below 0, so it stays on the real path, as does NaN; only strictly negative
    // values yield a complex root.
    if (v < 0) return pymath::call_cmath("sqrt", Value::from_float(v));
    return math1("sqrt", v);
}

// exp, sin, cos, tan, sinh, cosh, tanh, atan, expm1, log1p, log10.
Result<Value> r_same_name(const Call& c) {
    if (c.x().is(Kind::Complex)) return pymath::call_cmath(c.name, c.x());
    VN_TRY(double v, py::to_float(c.x()));
    // The table name doubles as the lookup key, so an entry may use this handler only if call_math
    // and call_cmath know the function under the same name. An alias needs a handler with a
    // literal name, the way ln goes through r_log.
    return math1(c.name, v);
}

Result<Value> r_asin_acos(const Call& c) {
    if (c.x().is(Kind::Complex)) return pymath::call_cmath(c.name, c.x());
    VN_TRY(double v, py::to_float(c.x()));
    // Outside [-1, 1] there is no real result, so asin(2) is computed as a complex number. NaN
    // compares false and stays on the real path.
    if (std::fabs(v) > 1) return pymath::call_cmath(c.name, Value::from_float(v));
    return math1(c.name, v);
}

Result<Value> r_fabs(const Call& c) {
    if (c.x().is(Kind::Complex)) return pymath::call_cmath("fabs", c.x());
    VN_TRY(double v, py::to_float(c.x()));
    return Value::from_float(std::fabs(v));
}

Result<Value> r_ceil_floor(const Call& c) {
    if (c.x().is(Kind::Complex)) return pymath::call_cmath(c.name, c.x());
    VN_TRY(double v, py::to_float(c.x()));
    // The result stays a float: ceil(2.3) gives 3.0, not the integer 3.
    return Value::from_float(c.name == "ceil" ? std::ceil(v) : std::floor(v));
}

// One quotient serves three functions: sec is 1/cos, csc is 1/sin and cot is cos/sin. The name
// picks numerator and denominator separately, so a name other than sec or cot is computed as csc.
Result<Value> r_reciprocal_trig(const Call& c) {
    VN_TRY(double v, py::to_float(c.x()));
    double s = std::sin(v), co = std::cos(v);
    double num = c.name == "cot" ? co : 1.0;
    double den = c.name == "sec" ? co : s;
    // Only an exact zero is refused. sin(0) is 0, so csc(0) and cot(0) fail here, while the cosine
    // of the double nearest pi/2 is about 6e-17 and sec returns a huge finite number there.
    if (den == 0) return py::fail(PyError::zero_division());
    return Value::from_float(num / den);
}

Result<Value> r_erf(const Call& c) {
    VN_TRY(double v, py::to_float(c.x()));
    return Value::from_float(c.name == "erf" ? std::erf(v) : std::erfc(v));
}

Result<Value> r_gamma(const Call& c) {
    VN_TRY(double v, py::to_float(c.x()));
    auto g = pymath::gamma(v);
    if (!g.ok()) return py::fail(gamma_error());
    return Value::from_float(g.value());
}

// Uses n! = gamma(n + 1), so factorial(5) is gamma(6) = 120 and fractional arguments work as well.
// A failure of gamma is reported under the name of factorial, whatever its cause was.
Result<Value> r_factorial(const Call& c) {
    VN_TRY(double v, py::to_float(c.x()));
    auto g = pymath::gamma(v + 1);
    if (!g.ok()) return py::fail(factorial_error());
    return Value::from_float(g.value());
}

double sign_bit(double g) { return std::isnan(g) ? g : (std::signbit(g) ? -1.0 : 1.0); }

// Computes gamma(a) * gamma(b) / gamma(a + b) through logarithms, so that large arguments do not
// overflow on the way. The logarithms describe absolute values only, hence the sign is collected
// separately in s. For beta(2, 3) the gammas are 1, 2 and 24, and the result is 2/24 = 1/12.
Result<Value> r_beta(const Call& c) {
    VN_TRY(double a, py::to_float(c.x()));
    if (!c.has_y()) return py::fail(missing(c.name));
    VN_TRY(double b, py::to_float(c.y()));
    double s = 1;
    for (double t : {a, b, a + b}) {
        auto g = pymath::gamma(t);
        // A failed gamma leaves the sign as it is. An argument such as 200 has a gamma beyond the
        // double range, but it is positive and its logarithm is finite, so the call can still
        // succeed. Whether a failure is final is left to lgamma_for_beta below.
        if (g.ok()) s *= sign_bit(g.value());
    }
    VN_TRY(double la, lgamma_for_beta(a));
    VN_TRY(double lb, lgamma_for_beta(b));
    VN_TRY(double lab, lgamma_for_beta(a + b));
    double l = la + lb - lab;
    return Value::from_float(s * std::exp(l));
}

Result<Value> r_power(const Call& c) {
    VN_TRY(double v, py::to_float(c.x()));
    if (!c.has_y()) return py::fail(missing(c.name));
    // Only the base is forced to a double; the exponent is passed on as given, so power(2, 3) is
    // evaluated as 2.0 ** 3.
    return py::op_pow(Value::from_float(v), c.y());
}

Result<Value> r_atan2(const Call& c) {
    if (!c.has_y()) return py::fail(missing(c.name));
    return py::atan2(c.x(), c.y());
}

Result<Value> r_besselj(const Call& c) {
    VN_TRY(double n, py::to_float(c.x()));
    if (!c.has_y()) return py::fail(missing(c.name));
    VN_TRY(double t, py::to_float(c.y()));
    // This test also makes the cast to int below well defined: NaN differs from its own
    // truncation, and infinity, which does not, exceeds the 1e6 limit.
    if (n != std::trunc(n) || std::fabs(n) > 1e6) {
        return py::fail(PyError::unsupported("mpmath.besselj of a non-integer order"));
    }
    return Value::from_float(jn(static_cast<int>(n), t));
}

Result<Value> r_polyval(const Call& c) {
    if (!c.has_y()) return py::fail(missing(c.name));
    VN_TRY(double t, py::to_float(c.y()));
    VN_TRY(std::vector<Value> items, py::iter_values(c.x()));
    double acc = 0;
    // Horner's scheme with the highest power first: coefficients [1, 2, 3] at 2 give 1, then 1*2+2
    // = 4, then 4*2+3 = 11. An empty sequence gives 0.
    for (const auto& item : items) {
        VN_TRY(double v, py::to_float(item));
        acc = acc * t + v;
    }
    return Value::from_float(acc);
}

Result<Value> r_orthogonal(const Call& c) {
    VN_TRY(double n, py::to_float(c.x()));
    // The recurrence behind this runs in exact rationals whose size grows with the degree, so the
    // limit bounds the work. NaN is caught by the comparison with its truncation, and what passes
    // converts to an unsigned integer without loss.
    if (n > 5000 || n < 0 || n != std::trunc(n)) {
        return py::fail(PyError::unsupported("mpmath.orthogonal polynomial of this degree"));
    }
    if (!c.has_y()) return py::fail(missing(c.name));
    VN_TRY(double t, py::to_float(c.y()));
    // The point enters the recurrence as the exact fraction the double stands for, so no rounding
    // happens until the final result.
    VN_TRY(sym::Rational x, py::float_as_integer_ratio(t));
    return Value::from_float(
        orthogonal_poly(c.name == "legendre", static_cast<std::uint64_t>(n), x));
}

Result<Value> r_zeta(const Call& c) {
    VN_TRY(double v, py::to_float(c.x()));
    VN_TRY(double z, zeta(v));
    return Value::from_float(z);
}

// The first argument is the order and the second the lower limit of the integral, 0 when absent.
// With that default the result is the complete gamma function, so gammainc(3) is gamma(3) = 2.
Result<Value> r_gammainc(const Call& c) {
    VN_TRY(double z, py::to_float(c.x()));
    double a = 0;
    if (c.has_y()) {
        VN_TRY(a, py::to_float(c.y()));
    }
    const Value* reg = find_kwarg(c.kwargs, "regularized");
    VN_TRY(double r, gammainc(reg && py::truthy(*reg), z, a));
    return Value::from_float(r);
}

Result<Value> r_fsum(const Call& c) {
    VN_TRY(std::vector<Value> items, py::iter_values(c.x()));
    if (auto r = fsum_mp(items)) return std::move(*r);
    return py::fsum(c.x());
}

Result<Value> r_quad(const Call& c) {
    if (!c.has_y()) return py::fail(missing(c.name));
    return quad(c.x(), c.y(), c.kwargs);
}

Result<Value> r_diff(const Call& c) { return diff(c.args, c.kwargs); }

Result<Value> r_findroot(const Call& c) {
    if (!c.has_y()) return py::fail(missing(c.name));
    return findroot(c.x(), c.y());
}

// The multiprecision solver is used only above 53 bits and only if the keywords are limited to the
// three it understands; one other keyword sends the call to the double solver, which reads
// maxsteps and error alone.
Result<Value> r_polyroots(const Call& c) {
    bool mp = pympf::working_precision() > 53;
    for (const auto& kw : c.kwargs) {
        if (kw.first != "error" && kw.first != "extraprec" && kw.first != "maxsteps") mp = false;
    }
    const Value* ms = find_kwarg(c.kwargs, "maxsteps");
    const Value* err = find_kwarg(c.kwargs, "error");
    if (mp) {
        std::int64_t maxsteps = 50;
        if (ms) {
            VN_TRY(maxsteps, py::to_i64(*ms));
        }
        // Clamped before the cast to unsigned below, where -1 would otherwise turn into an
        // enormous step count.
        if (maxsteps < 0) maxsteps = 0;
        double ep = 10;
        if (const Value* e = find_kwarg(c.kwargs, "extraprec")) {
            VN_TRY(ep, py::to_float(*e));
        }
        std::uint64_t extraprec = 0;
        // NaN and values of 0 or less leave extraprec at 0. The upper bound is 2^64: converting a
        // double of that size or more to a 64-bit integer is undefined, so it saturates instead.
        if (ep > 0) {
            extraprec = ep >= 18446744073709551616.0 ? std::numeric_limits<std::uint64_t>::max()
                                                     : static_cast<std::uint64_t>(ep);
        }
        bool error = err && py::truthy(*err);
        VN_TRY(std::vector<Value> coeffs, py::iter_values(c.x()));
        if (auto r = pympf::polyroots_mp(coeffs, static_cast<std::uint64_t>(maxsteps), extraprec,
                                         error)) {
            return std::move(*r);
        }
        VN_TRY(std::vector<Value> again, py::iter_values(c.x()));
        return polyroots_f64(again, maxsteps, error);
    }
    VN_TRY(std::vector<Value> coeffs, py::iter_values(c.x()));
    std::int64_t maxsteps = 50;
    if (ms) {
        VN_TRY(maxsteps, py::to_i64(*ms));
    }
    return polyroots_f64(coeffs, maxsteps, err && py::truthy(*err));
}

Result<Value> r_taylor(const Call& c) {
    if (!c.has_y()) return py::fail(PyError::type("taylor() needs a point"));
    VN_TRY(double y, py::to_float(c.y()));
    (void)y;
    return py::fail(PyError::type("taylor() needs an order"));
}

Result<Value> r_linspace(const Call& c) {
    VN_TRY(double v, py::to_float(c.x()));
    (void)v;
    if (c.has_y()) {
        VN_TRY(double y, py::to_float(c.y()));
        (void)y;
    }
    return py::fail(missing("linspace"));
}

// A plain function pointer is enough because handlers keep no state; it also lets the table be a
// compile-time constant.
struct Entry {
    std::string_view name;
    Result<Value> (*fn)(const Call&);
};

// Searched from the top, and the first match wins, so names must be unique. Before a name is added
// to a shared handler, check how that handler branches: r_ceil_floor treats whatever is not ceil
// as floor, and r_orthogonal whatever is not legendre as the other family.
constexpr Entry kFunctions[] = {
    {"mpf", r_mpf},
    {"mpc", r_mpc},
    {"re", r_re},
    {"im", r_im},
    {"e1", r_e1},
    {"log", r_log},
    {"ln", r_log},
    {"sqrt", r_sqrt},
    {"exp", r_same_name},
    {"sin", r_same_name},
    {"cos", r_same_name},
    {"tan", r_same_name},
    {"sinh", r_same_name},
    {"cosh", r_same_name},
    {"tanh", r_same_name},
    {"atan", r_same_name},
    {"expm1", r_same_name},
    {"log1p", r_same_name},
    {"log10", r_same_name},
    {"asin", r_asin_acos},
    {"acos", r_asin_acos},
    {"fabs", r_fabs},
    {"ceil", r_ceil_floor},
    {"floor", r_ceil_floor},
    {"sec", r_reciprocal_trig},
    {"csc", r_reciprocal_trig},
    {"cot", r_reciprocal_trig},
    {"erf", r_erf},
    {"erfc", r_erf},
    {"gamma", r_gamma},
    {"factorial", r_factorial},
    {"beta", r_beta},
    {"power", r_power},
    {"atan2", r_atan2},
    {"besselj", r_besselj},
    {"polyval", r_polyval},
    {"chebyt", r_orthogonal},
    {"legendre", r_orthogonal},
    {"zeta", r_zeta},
    {"gammainc", r_gammainc},
    {"fsum", r_fsum},
    {"quad", r_quad},
    {"diff", r_diff},
    {"findroot", r_findroot},
    {"polyroots", r_polyroots},
    {"taylor", r_taylor},
    {"linspace", r_linspace},
};

}  // namespace

PyError gamma_error() { return PyError::value("gamma"); }
PyError factorial_error() { return PyError::value("factorial"); }

Result<double> lgamma_for_beta(double x) {
    auto l = pymath::lgamma(x);
    if (!l.ok()) return py::fail(PyError::value("beta"));
    return l.value();
}

// Two arguments are combined as a + b*i even when they are complex themselves: for 1+2i and 3+4i
// the real part is 1-4 = -3 and the imaginary part 3+2 = 5.
Result<Value> mpc(py::Args args) {
    if (args.empty()) return py::fail(missing("mpc"));
    if (args.size() == 2) {
        auto a = py::as_complex(args[0]);
        auto b = py::as_complex(args[1]);
        if (!a || !b) return py::fail(py::unsupported_operand("complex"));
        double re = args[1].is(Kind::Complex) ? a->re - b->im : a->re;
        // The imaginary part of the first argument is added only if that argument is complex;
        // adding a plain 0.0 would turn an imaginary part of -0.0 into +0.0.
        double im = args[0].is(Kind::Complex) ? b->re + a->im : b->re;
        return Value::from_complex(re, im);
    }
    auto a = py::as_complex(args[0]);
    if (!a) return py::fail(py::unsupported_operand("complex"));
    return Value::from_complex(a->re, a->im);
}

Result<Value> call_mpmath(std::string_view name, py::Args args, Kwargs kwargs) {
    if (args.size() == 1) {
        // An empty result means the extended functions do not take this call and the table
        // decides. A result is final, even if it is an error.
        if (auto r = pympf::call_function_extended(name, args[0])) return std::move(*r);
    }
    for (const auto& e : kFunctions) {
        if (e.name != name) continue;
        // Every function reads its first argument; a call without one is refused.
        if (args.empty()) return py::fail(missing(name));
        return e.fn(Call{name, args, kwargs});
    }
    // An unknown name ends here with or without arguments, because the check for a missing
    // argument comes after the name has matched.
    return py::fail(PyError::unsupported("mpmath." + std::string(name)));
}

}  // namespace pymp
