// Polynomial profiles, Fourier sine coefficients and Laplace transforms of
// exponential-polynomial terms.
#include "support/procedures_series.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>

#include "handwritten/handwritten.h"
#include "methods/py_methods.h"
#include "modules/pyfmt.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_symbols.h"
#include "symbolic/pysym_sympy.h"

namespace procedures {
namespace {

py::PyError not_polynomial() {
    return py::value_error("this capability needs f(x) to be a polynomial in x");
}

}  // namespace

py::Result<py::Value> polynomial_coefficients(const py::Value& text, const py::Value& limit) {
    py::Value parse_args[2] = {text, py::new_tuple({py::new_str("x")})};
    VN_TRY(py::Value e, handwritten::call("differential_equations:parse_text", parse_args));
    py::Result<py::Value> expanded = pysym::call_sympy("expand", std::span(&e, 1));
    if (!expanded.ok()) {
        if (is_polynomial_error(expanded.error())) return py::fail(not_polynomial());
        return py::fail(std::move(expanded).error());
    }
    py::Result<const SymbolSlot*> slot = init_symbol_x();
    if (!slot.ok()) return py::fail(std::move(slot).error());
    if (!slot.value()->made.ok()) {
        if (is_polynomial_error(slot.value()->made.error())) return py::fail(not_polynomial());
        return py::fail(slot.value()->made.error());
    }
    py::Value poly_args[2] = {expanded.value(), slot.value()->made.value()};
    py::Result<py::Value> poly = pysym::call_sympy("Poly", poly_args);
    if (!poly.ok()) {
        if (is_polynomial_error(poly.error())) return py::fail(not_polynomial());
        return py::fail(std::move(poly).error());
    }
    const py::Value& p = poly.value();
    VN_TRY(py::Value coeffs, py::call_method(p, "all_coeffs", {}));
    VN_TRY(std::vector<py::Value> items, py::iter_values(coeffs));
    bool all_rational = true;
    for (const py::Value& c : items) {
        VN_TRY(py::Value r, pysym::get_attribute(c, "is_rational"));
        if (!py::truthy(r)) all_rational = false;
    }
    if (!all_rational)
        return py::fail(py::value_error("the polynomial needs rational coefficients"));
    VN_TRY(py::Value d, py::call_method(p, "degree", {}));
    VN_TRY(bool too_high, lt(limit, d));
    if (too_high) {
        VN_TRY(std::string shown, pyfmt::format_value(limit, ""));
        return py::fail(py::value_error("polynomials up to degree " + shown + " are supported"));
    }
    VN_TRY(py::Value again, py::call_method(p, "all_coeffs", {}));
    VN_TRY(py::Value reversed, py::builtin_reversed(again));
    std::vector<py::Value> out;
    for (const py::Value& c : reversed.as_list().items) {
        VN_TRY(py::Value f, py::builtin_float(c));
        out.push_back(std::move(f));
    }
    return py::new_list(std::move(out));
}

namespace {

// L ** m as the value runtime computes it wherever that is a normal double (an Int L
// exactly), else |L|^m in the wide range. Errors of the power other than an overflow.
py::Result<Wide> power_of(const py::Value& L, std::int64_t m) {
    py::Result<py::Value> plain = py::op_pow(L, py::new_int(m));
    if (plain.ok()) {
        py::Result<double> d = py::to_float(plain.value());
        if (d.ok() && std::isfinite(d.value()) && std::fabs(d.value()) >= 0x1p-1022) {
            return wide(d.value());
        }
    } else if (plain.error().kind() != py::PyError::Kind::Overflow) {
        return py::fail(std::move(plain).error());
    }
    VN_TRY(Wide base, wide_of(L));
    return wide_pow(base, static_cast<double>(m));
}

}  // namespace

py::Result<Wide> sine_coefficient_wide(const py::Value& coefficients, const py::Value& L,
                                       const py::Value& n) {
    VN_TRY(Wide wn, wide_of(n * py::new_float(kPi)));
    VN_TRY(Wide wl, wide_of(L));
    if (wl.m == 0.0) return py::fail(py::PyError::zero_division());
    // k = n pi / L, and every integral below, as m 2^e: L^m and the integrals
    // (about L^(m+1)) leave the double range long before b_n (about L^m) does.
    const Wide k = wn / wl;
    if (k.m == 0.0) return py::fail(py::PyError::zero_division());
    VN_TRY(py::Value parity, eval(n % 2));
    const double s = py::truthy(parity) ? -1.0 : 1.0;
    VN_TRY(std::vector<py::Value> a, items_of(coefficients));
    // I_m and J_m: the integrals of x^m sin(kx) and x^m cos(kx) over [0, L], with
    // cos(kL) = s and sin(kL) = 0.
    std::vector<Wide> sine_integral{wide(1.0 - s) / k};
    std::vector<Wide> cosine_integral{Wide{}};
    for (std::size_t m = 1; m < a.size(); ++m) {
        VN_TRY(Wide Lm, power_of(L, static_cast<std::int64_t>(m)));
        const Wide wm = wide(static_cast<double>(m));
        const Wide first = (Wide{-Lm.m, Lm.e} * wide(s)) / k;
        const Wide second = (wm / k) * cosine_integral[m - 1];
        sine_integral.push_back(first + second);
        cosine_integral.push_back((Wide{-wm.m, wm.e} / k) * sine_integral[m - 1]);
    }
    std::vector<Wide> terms;
    bool any = false;
    for (std::size_t m = 0; m < a.size() && m < sine_integral.size(); ++m) {
        VN_TRY(Wide am, wide_of(a[m]));
        terms.push_back(am * sine_integral[m]);
        any = any || terms.back().m != 0.0;
    }
    if (!any) return Wide{};
    Wide total;
    Wide magnitude;
    for (const Wide& t : terms) {
        total = total + t;
        magnitude = magnitude + Wide{std::fabs(t.m), t.e};
    }
    // Terms that cancel exactly (an even n for a profile symmetric about L/2)
    // give a zero coefficient, not a refusal, however large the terms are.
    if (total.m == 0.0) return Wide{};
    // The guard sees the terms times a power of two that brings their magnitudes into
    // the double range: far above 1e5 or far below 1 its decisions do not change.
    std::int64_t shift = 0;
    if (magnitude.e > 1000) shift = magnitude.e - 1000;
    if (magnitude.e < -500) shift = magnitude.e + 500;
    std::vector<py::Value> guard_terms;
    guard_terms.reserve(terms.size());
    for (const Wide& t : terms) guard_terms.push_back(shifted(t, shift));
    VN_TRY(py::Value checked,
           check_cancellation(shifted(total, shift), py::new_tuple(std::move(guard_terms))));
    if (checked.as_float() == 0.0) return Wide{};
    return (wide(2.0) / wl) * total;
}

py::Result<py::Value> sine_coefficient_of_polynomial(const py::Value& coefficients,
                                                     const py::Value& L, const py::Value& n) {
    VN_TRY(Wide b, sine_coefficient_wide(coefficients, L, n));
    return flt(b);
}

py::Result<Wide> polynomial_scale(const py::Value& coefficients, const py::Value& L) {
    VN_TRY(std::vector<py::Value> a, items_of(coefficients));
    VN_TRY(Wide wl, wide_of(L));
    const Wide base{std::fabs(wl.m), wl.e};
    Wide scale;
    for (std::size_t m = 0; m < a.size(); ++m) {
        VN_TRY(Wide am, wide_of(a[m]));
        scale = scale + Wide{std::fabs(am.m), am.e} * wide_pow(base, static_cast<double>(m));
    }
    return scale;
}

void append_values(std::vector<py::Value>& to, std::vector<py::Value>&& from) {
    py::extend_values(to, std::move(from));
}

namespace {

// numerator / base^k for complex-valued numbers, by magnitude and angle: the magnitude
// as exp(ln|numerator| - k ln|base|) so that no power is formed. ZeroDivision for a zero
// base; Type for a value without a complex value.
py::Result<py::Value> polar_quotient(const py::Value& numerator, const py::Value& base,
                                     std::int64_t k) {
    std::optional<py::ComplexPair> num_c = py::as_complex(numerator);
    std::optional<py::ComplexPair> base_c = py::as_complex(base);
    if (!num_c || !base_c) return py::fail(py::unsupported_operand("complex"));
    const std::complex<double> z(num_c->re, num_c->im);
    const std::complex<double> b(base_c->re, base_c->im);
    if (b == 0.0) return py::fail(py::PyError::zero_division());
    if (z == 0.0) return py::new_float(0.0);
    // Scaled moduli keep |z| and |b| finite however large their parts are.
    auto log_abs = [](std::complex<double> w) {
        const double big = std::max(std::fabs(w.real()), std::fabs(w.imag()));
        return std::log(big) + std::log(std::abs(w / big));
    };
    const double kd = static_cast<double>(k);
    const double magnitude = std::exp(log_abs(z) - kd * log_abs(b));
    const double angle = std::arg(z) - kd * std::arg(b);
    const bool real = num_c->im == 0.0 && base_c->im == 0.0;
    if (real) {
        const bool negative = (num_c->re < 0.0) != (base_c->re < 0.0 && k % 2 != 0);
        return py::new_float(negative ? -magnitude : magnitude);
    }
    return py::new_complex(magnitude * std::cos(angle), magnitude * std::sin(angle));
}

}  // namespace

py::Result<py::Value> laplace_of_terms(const py::Value& terms, const py::Value& s,
                                       const py::Value& one) {
    VN_TRY(std::vector<py::Value> items, items_of(terms));
    std::vector<py::Value> parts;
    for (const py::Value& item : items) {
        VN_TRY(std::vector<py::Value> cna, py::iter_values(item));
        if (cna.size() != 3) return py::fail(py::value_error("unpack"));
        const py::Value& c = cna[0];
        const py::Value& n = cna[1];
        const py::Value& a = cna[2];
        if (!n.is(py::Kind::Int)) {
            return py::fail(py::PyError::type("factorial() only accepts integral values"));
        }
        if (n.as_int() < 0) {
            return py::fail(py::value_error("factorial() not defined for negative values"));
        }
        if (n.as_int() > 200000) {
            return py::fail(py::PyError::unsupported("an integer beyond 64 bits"));
        }
        VN_TRY(py::Value fact, py::int_from_bigint_checked(py::product_range(2, n.as_int())));
        VN_TRY(py::Value numerator, eval(c * fact));
        VN_TRY(py::Value base, eval(s - a));
        VN_TRY(py::Value exponent, eval(n + one));
        py::Result<py::Value> part = eval(numerator / pow(base, exponent));
        if (!part.ok() && (part.error().kind() == py::PyError::Kind::Overflow ||
                           part.error().kind() == py::PyError::Kind::ZeroDivision)) {
            // (s - a)^(n+1) beyond the double range (a large s, or a tiny one that
            // underflows): the quotient in polar form, whose magnitude is taken through
            // logarithms. A result beyond the range is then infinite (refused in words),
            // one below it 0.
            VN_TRY(part, polar_quotient(numerator, base, n.as_int() + 1));
        }
        VN_TRY(py::Value part_value, std::move(part));
        parts.push_back(std::move(part_value));
    }
    VN_TRY(py::Value total, sum(parts));
    std::vector<py::Value> mags;
    for (const py::Value& p : parts) {
        VN_TRY(py::Value m, py::builtin_abs(p));
        mags.push_back(std::move(m));
    }
    VN_TRY(py::Value scale, sum(std::move(mags)));
    VN_TRY(py::Value imag, py::attr_imag(total));
    VN_TRY(py::Value abs_imag, eval(abs(imag)));
    VN_TRY(bool not_real, lt(1e-9 * scale, abs_imag));
    if (not_real) return py::fail(py::value_error("the function is not real"));
    VN_TRY(py::Value value, py::attr_real(total));
    std::vector<py::Value> reals;
    for (const py::Value& p : parts) {
        VN_TRY(py::Value r, py::attr_real(p));
        reals.push_back(std::move(r));
    }
    if (reals.empty()) reals.push_back(py::new_float(0.0));
    return check_cancellation(value, py::new_tuple(std::move(reals)));
}

}  // namespace procedures
