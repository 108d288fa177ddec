// Rational functions of s: reading, pole order, evaluation and the
// partial-fraction self-check.
#include "support/procedures_rational.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>

#include "exact/sym_order.h"
#include "handwritten/differential_equations.h"
#include "handwritten/handwritten.h"
#include "methods/py_methods.h"
#include "numeric/pymp.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_runner.h"
#include "support/procedures_symbols.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_sympy.h"

namespace procedures {
namespace {

py::Result<py::Value> call_sympy1(std::string_view name, const py::Value& x) {
    return pysym::call_sympy(name, std::span(&x, 1));
}

// Poly(e, s), with PolynomialError turned into the user's message. Poly holds
// rational coefficients only, so it also refuses a polynomial in s with a constant
// such as sqrt(2) or pi; the text F read the way the inverse transform reads it
// tells the two apart, so both capabilities give F the same message.
py::Result<py::Value> poly_in_s(const py::Value& e, const py::Value& s, const py::Value& F) {
    py::Value args[2] = {e, s};
    py::Result<py::Value> p = pysym::call_sympy("Poly", args);
    if (!p.ok() && is_polynomial_error(p.error())) {
        VN_TRY(sym::ExprRef whole, pysym::to_expr(F));
        bool irrational_constant = false;
        auto read = handwritten::differential_equations::rational_function_of_s(
            *whole, 0, irrational_constant);
        if (read.ok() && irrational_constant) {
            return py::fail(py::value_error("F(s) needs rational coefficients"));
        }
        return py::fail(py::value_error("F(s) must be a rational function of s"));
    }
    return p;
}

// Test points of the decomposition check. A point that lies on (or within
// 1e-3 of its own size from) a reported pole, or where Q vanishes, would measure rounding noise
// amplified by the pole rather than the decomposition; such a point is moved
// along a fixed list of offsets until it is clear of every pole.
constexpr std::complex<double> kOffsets[] = {
    {0.0, 0.0}, {0.31, 0.47}, {-0.53, 0.29}, {0.17, -0.61}, {0.73, 0.11}};

py::Result<bool> point_is_clear(const py::Value& z, const std::vector<py::Value>& poles,
                                const py::Value& q_at_z) {
    if (py::eq(q_at_z, py::new_int(0))) return false;
    std::optional<py::ComplexPair> zc = py::as_complex(z);
    for (const py::Value& p : poles) {
        std::optional<py::ComplexPair> pc = py::as_complex(p);
        if (!zc || !pc) continue;  // the check proper reports the bad value
        double dist = std::hypot(zc->re - pc->re, zc->im - pc->im);
        if (dist < 1e-3 * std::hypot(zc->re, zc->im)) return false;
    }
    return true;
}

// An integer value as a long double (a BigInt through its leading bits).
long double long_of_integer(const py::Value& v) {
    if (v.is(py::Kind::Int)) return static_cast<long double>(v.as_int());
    long exp = 0;
    const double mant = mpz_get_d_2exp(&exp, v.as_bigint().get_mpz_t());
    return std::ldexp(static_cast<long double>(mant), static_cast<int>(exp));
}

// A coefficient as a long double complex. An exact rational (a coefficient
// typed as 1e-400 is one) goes through its numerator and denominator, which
// keeps it where its double would underflow or overflow.
py::Result<std::complex<long double>> long_coefficient(const py::Value& c) {
    const bool plain = c.is(py::Kind::Bool) || c.is(py::Kind::Int) || c.is(py::Kind::Float) ||
                       c.is(py::Kind::Complex);
    if (!plain) {
        auto p = pysym::get_attribute(c, "p");
        auto q = pysym::get_attribute(c, "q");
        const auto integer = [](const py::Value& v) {
            return v.is(py::Kind::Int) || v.is(py::Kind::BigInt);
        };
        if (p.ok() && q.ok() && integer(p.value()) && integer(q.value())) {
            return std::complex<long double>(long_of_integer(p.value()) /
                                             long_of_integer(q.value()));
        }
    }
    std::optional<py::ComplexPair> z = py::as_complex(c);
    if (!z) return py::fail(py::unsupported_operand("complex"));
    return std::complex<long double>(z->re, z->im);
}

}  // namespace

py::Result<py::Value> rational_function_coefficients(const py::Value& F) {
    // Read with the transform bounds: denominators up to degree 10 are
    // promised, beyond the general reader's exponent bound of 8.
    py::Value parse_args[3] = {F, py::new_tuple({py::new_str("s")}), py::new_bool(true)};
    VN_TRY(py::Value e, handwritten::call("differential_equations:parse_text", parse_args));
    VN_TRY(py::Value together, call_sympy1("together", e));
    VN_TRY(py::Value cancelled, call_sympy1("cancel", together));
    VN_TRY(py::Value fraction, call_sympy1("fraction", cancelled));
    VN_TRY(std::vector<py::Value> nd, py::iter_values(fraction));
    if (nd.size() != 2) return py::fail(py::value_error("unpack"));
    VN_TRY(py::Value s, symbol_s());
    VN_TRY(py::Value P, poly_in_s(nd[0], s, e));
    VN_TRY(py::Value Q, poly_in_s(nd[1], s, e));
    VN_TRY(py::Value pc, py::call_method(P, "all_coeffs", {}));
    VN_TRY(py::Value qc, py::call_method(Q, "all_coeffs", {}));
    VN_TRY(py::Value joined, eval(pc + qc));
    std::vector<py::Value> flags;
    for (const py::Value& c : joined.as_list().items) {
        VN_TRY(py::Value r, pysym::get_attribute(c, "is_rational"));
        flags.push_back(std::move(r));
    }
    for (const py::Value& f : flags) {
        if (!py::truthy(f)) return py::fail(py::value_error("F(s) needs rational coefficients"));
    }
    VN_TRY(py::Value zero, pysym::get_attribute(P, "is_zero"));
    if (py::truthy(zero)) return py::fail(py::value_error("F(s) is zero"));
    VN_TRY(py::Value dp, py::call_method(P, "degree", {}));
    VN_TRY(py::Value dq, py::call_method(Q, "degree", {}));
    VN_CHECK(require({more(dq, dp)},
                     "F(s) must be strictly proper (degree of numerator < degree of denominator)"));
    VN_TRY(py::Value dq2, py::call_method(Q, "degree", {}));
    VN_CHECK(require({at_least(10, dq2)}, "denominators up to degree 10 are supported"));
    return py::new_tuple({std::move(P), std::move(Q)});
}

py::Result<py::Value> order_poles(const py::Value& poles) {
    VN_TRY(std::vector<py::Value> items, items_of(poles));
    std::vector<py::Value> snapped;
    for (const py::Value& z : items) {
        VN_TRY(py::Value im, py::attr_imag(z));
        VN_TRY(py::Value a, eval(abs(im)));
        // Relative to the pole's size: a pole of size 1e-150 on the imaginary
        // axis is no rounding noise of a real one.
        VN_TRY(bool real, le(a, 1e-25 * abs(z)));
        if (real) {
            VN_TRY(py::Value re, py::attr_real(z));
            py::Value parts[2] = {re, py::new_float(0.0)};
            VN_TRY(py::Value c, pymp::mpc(parts));
            snapped.push_back(std::move(c));
        } else {
            snapped.push_back(z);
        }
    }
    std::vector<py::Value> reals;
    std::vector<std::pair<double, double>> complexes;
    for (const py::Value& z : snapped) {
        VN_TRY(py::Value im, py::attr_imag(z));
        if (py::eq(im, py::new_int(0))) {
            VN_TRY(py::Value re, py::attr_real(z));
            reals.push_back(std::move(re));
        }
    }
    for (const py::Value& z : snapped) {
        VN_TRY(py::Value im, py::attr_imag(z));
        if (!py::eq(im, py::new_int(0))) {
            // Only a Complex has a non-zero imaginary part.
            py::ComplexPair c = z.as_complex_pair();
            complexes.emplace_back(c.re, c.im);
        }
    }
    VN_TRY(py::Value sorted_reals, py::builtin_sorted(py::new_list(std::move(reals)), false));
    sym::sort_complex_poles(complexes);
    std::vector<py::Value> complex_values;
    for (const auto& [re, im] : complexes) complex_values.push_back(py::new_complex(re, im));
    return py::op_add(sorted_reals, py::new_list(std::move(complex_values)));
}

py::Value poly_eval() {
    return py::new_function([](py::Args args) -> py::Result<py::Value> {
        if (args.size() < 2) return py::fail(py::PyError::type("poly_eval() takes two arguments"));
        const py::Value& cs = args[0];
        const py::Value& z = args[1];
        VN_TRY(py::Value pairs, py::builtin_enumerate(cs));
        std::vector<py::Value> terms;
        for (const py::Value& pair : pairs.as_list().items) {
            const py::Tuple& ic = pair.as_tuple();
            VN_TRY(py::Value n, py::builtin_len(cs));
            VN_TRY(py::Value term, eval(ic.items[1] * pow(z, n - 1 - ic.items[0])));
            terms.push_back(std::move(term));
        }
        return sum(std::move(terms));
    });
}

py::Value complex_pole_key() {
    return py::new_function([](py::Args args) -> py::Result<py::Value> {
        py::Value z = args.empty() ? py::new_none() : args[0];
        VN_TRY(py::Value r, py::attr_real(z));
        py::Value rounded = r;
        if (!r.is(py::Kind::Int) && !r.is(py::Kind::BigInt)) {
            VN_TRY(double d, py::to_float(r));
            rounded = py::new_float(std::isfinite(d) ? sym::round_to_9_decimals(d) : d);
        }
        VN_TRY(py::Value im, py::attr_imag(z));
        VN_TRY(py::Value n, eval(-im));
        return py::new_tuple({std::move(rounded), std::move(n)});
    });
}

py::Result<py::Value> check_partial_fractions(const py::Value& inputs, const py::Value& outputs) {
    VN_TRY(py::Value F, py::get_item(inputs, py::new_str("F")));
    VN_TRY(py::Value pq, rational_function_coefficients(F));
    VN_TRY(std::vector<py::Value> PQ, py::iter_values(pq));
    if (PQ.size() != 2) return py::fail(py::value_error("unpack"));
    VN_TRY(py::Value pc, py::call_method(PQ[0], "all_coeffs", {}));
    VN_TRY(py::Value qc, py::call_method(PQ[1], "all_coeffs", {}));
    VN_TRY(py::Value d, py::call_method(PQ[1], "degree", {}));
    return partial_fraction_residual(pc, qc, d, outputs);
}

py::Result<py::Value> partial_fraction_residual(const py::Value& p_coeffs,
                                                const py::Value& q_coeffs,
                                                const py::Value& q_degree,
                                                const py::Value& outputs) {
    // Every evaluation runs in long double complex, whose exponent range holds
    // any power of a pole up to the tenth, and the test points sit on the
    // scale of the poles (the power of two nearest their geometric mean
    // size): fixed points near 1 would tell nothing about poles at 1e150,
    // and Q there would overflow a double.
    using LC = std::complex<long double>;
    auto long_coefficients = [](const py::Value& list) -> py::Result<std::vector<LC>> {
        VN_TRY(std::vector<py::Value> items, py::iter_values(list));
        std::vector<LC> out_cs;
        for (const py::Value& c : items) {
            VN_TRY(LC z, long_coefficient(c));
            out_cs.push_back(z);
        }
        return out_cs;
    };
    auto horner = [](const std::vector<LC>& cs, LC z) {
        LC acc = 0;
        for (const LC& c : cs) acc = acc * z + c;
        return acc;
    };
    VN_TRY(std::vector<LC> pc, long_coefficients(p_coeffs));
    VN_TRY(std::vector<LC> qc, long_coefficients(q_coeffs));
    VN_TRY(py::Value poles, py::get_item(outputs, py::new_str("poles")));
    VN_TRY(py::Value residues, py::get_item(outputs, py::new_str("residues")));
    VN_TRY(std::vector<py::Value> pole_items, py::iter_values(poles));
    VN_TRY(std::vector<py::Value> residue_items, py::iter_values(residues));
    if (pole_items.size() != residue_items.size()) return py::fail(py::value_error("unpack"));
    std::vector<LC> pole_values, residue_values;
    double log_sum = 0;
    int sized = 0;
    for (std::size_t i = 0; i < pole_items.size(); ++i) {
        std::optional<py::ComplexPair> pz = py::as_complex(pole_items[i]);
        std::optional<py::ComplexPair> rz = py::as_complex(residue_items[i]);
        if (!pz || !rz) return py::fail(py::unsupported_operand("complex"));
        pole_values.emplace_back(pz->re, pz->im);
        residue_values.emplace_back(rz->re, rz->im);
        const double size = std::hypot(pz->re, pz->im);
        if (size > 0 && std::isfinite(size)) {
            log_sum += std::log2(size);
            ++sized;
        }
    }
    const int scale_exp = sized == 0 ? 0 : static_cast<int>(std::lround(log_sum / sized));
    py::Value err = py::new_float(0.0);
    constexpr std::complex<double> kPoints[3] = {{0.37, 1.91}, {-2.3, 0.7}, {5.1, -0.4}};
    for (std::complex<double> base : kPoints) {
        LC z;
        LC qz;
        for (std::complex<double> offset : kOffsets) {
            const std::complex<double> w = base + offset;
            const std::complex<double> zd(std::ldexp(w.real(), scale_exp),
                                          std::ldexp(w.imag(), scale_exp));
            z = LC(zd.real(), zd.imag());
            qz = horner(qc, z);
            const py::Value q_value = qz == LC(0) ? py::new_int(0) : py::new_int(1);
            VN_TRY(bool clear,
                   point_is_clear(py::new_complex(zd.real(), zd.imag()), pole_items, q_value));
            if (clear) break;
        }
        const LC Fz = horner(pc, z) / qz;
        LC sum = 0;
        long double term_scale = 0;
        for (std::size_t i = 0; i < pole_values.size(); ++i) {
            const LC term = residue_values[i] / (z - pole_values[i]);
            sum += term;
            term_scale += std::abs(term);
        }
        // Relative to the larger of |F(z)| and the terms' magnitudes: near a
        // zero of F the terms cancel, and |F(z)| alone would measure their
        // rounding as a failure.
        const long double scale = std::max({std::abs(Fz), term_scale, 1e-300L});
        long double rel = std::abs(sum - Fz) / scale;
        if (!(rel == rel)) rel = 1.0L;
        VN_TRY(err, max_of({err, py::new_float(static_cast<double>(rel))}));
    }
    VN_TRY(bool noisy, lt(5e-11, err));
    if (!noisy) err = py::new_float(0.0);
    py::Value count_key = py::new_str("count");
    VN_TRY(py::Value count, py::call_method(outputs, "get", std::span(&count_key, 1)));
    VN_TRY(py::Value poles1, py::get_item(outputs, py::new_str("poles")));
    VN_TRY(py::Value n1, py::builtin_len(poles1));
    VN_TRY(py::Value m1, value_mismatch(count, n1));
    VN_TRY(py::Value poles2, py::get_item(outputs, py::new_str("poles")));
    VN_TRY(py::Value n2, py::builtin_len(poles2));
    VN_TRY(py::Value m2, value_mismatch(n2, q_degree));
    return max_of({err, m1, m2});
}

}  // namespace procedures
