// Rational functions of s: reading, pole order, evaluation and the
// partial-fraction self-check.
#include "support/procedures_rational.h"

#include <cmath>
#include <complex>

#include "handwritten/handwritten.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_runner.h"
#include "support/procedures_symbols.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "methods/py_methods.h"
#include "numeric/pymp.h"
#include "symbolic/pysym_sympy.h"
#include "exact/sym_order.h"

namespace procedures {
namespace {

py::Result<py::Value> call_eval(const py::Value& f, const py::Value& cs, const py::Value& z) {
    py::Value args[2] = {cs, z};
    return py::call(f, args);
}

py::Result<py::Value> call_sympy1(std::string_view name, const py::Value& x) {
    return pysym::call_sympy(name, std::span(&x, 1));
}

// Poly(e, s), with PolynomialError turned into the user's message.
py::Result<py::Value> poly_in_s(const py::Value& e, const py::Value& s) {
    py::Value args[2] = {e, s};
    py::Result<py::Value> p = pysym::call_sympy("Poly", args);
    if (!p.ok() && is_polynomial_error(p.error())) {
        return py::fail(py::value_error("F(s) must be a rational function of s"));
    }
    return p;
}

// Test points of the decomposition check. A point that lies on (or within
// 1e-3 of) a reported pole, or where Q vanishes, would measure rounding noise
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
        if (dist < 1e-3 * std::max(1.0, std::hypot(zc->re, zc->im))) return false;
    }
    return true;
}

}  // namespace

py::Result<py::Value> rational_function_coefficients(const py::Value& F) {
    py::Value parse_args[2] = {F, py::new_tuple({py::new_str("s")})};
    VN_TRY(py::Value e, handwritten::call("differential_equations:parse_text", parse_args));
    VN_TRY(py::Value together, call_sympy1("together", e));
    VN_TRY(py::Value cancelled, call_sympy1("cancel", together));
    VN_TRY(py::Value fraction, call_sympy1("fraction", cancelled));
    VN_TRY(std::vector<py::Value> nd, py::iter_values(fraction));
    if (nd.size() != 2) return py::fail(py::value_error("unpack"));
    VN_TRY(py::Value s, symbol_s());
    VN_TRY(py::Value P, poly_in_s(nd[0], s));
    VN_TRY(py::Value Q, poly_in_s(nd[1], s));
    VN_TRY(py::Value pc, py::call_method(P, "all_coeffs", {}));
    VN_TRY(py::Value qc, py::call_method(Q, "all_coeffs", {}));
    VN_TRY(py::Value joined, py::op_add(pc, qc));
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
    VN_TRY(bool improper, py::op_le(dq, dp));
    if (improper) {
        return py::fail(py::value_error(
            "F(s) must be strictly proper (degree of numerator < degree of denominator)"));
    }
    VN_TRY(py::Value dq2, py::call_method(Q, "degree", {}));
    VN_TRY(bool too_high, py::op_lt(py::new_int(10), dq2));
    if (too_high) return py::fail(py::value_error("denominators up to degree 10 are supported"));
    return py::new_tuple({std::move(P), std::move(Q)});
}

py::Result<py::Value> order_poles(const py::Value& poles) {
    VN_TRY(std::vector<py::Value> items, items_of(poles));
    std::vector<py::Value> snapped;
    for (const py::Value& z : items) {
        VN_TRY(py::Value im, py::attr_imag(z));
        VN_TRY(py::Value a, py::builtin_abs(im));
        VN_TRY(py::Value mag, py::builtin_abs(z));
        VN_TRY(py::Value m, max_of({py::new_float(1.0), mag}));
        VN_TRY(py::Value tol, py::op_mul(py::new_float(1e-25), m));
        VN_TRY(bool real, py::op_le(a, tol));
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
            VN_TRY(py::Value n1, py::op_sub(n, py::new_int(1)));
            VN_TRY(py::Value k, py::op_sub(n1, ic.items[0]));
            VN_TRY(py::Value zk, py::op_pow(z, k));
            VN_TRY(py::Value term, py::op_mul(ic.items[1], zk));
            terms.push_back(std::move(term));
        }
        return py::builtin_sum(py::new_list(std::move(terms)));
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
        VN_TRY(py::Value n, py::op_neg(im));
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
    std::vector<py::Value> pc, qc;
    VN_TRY(std::vector<py::Value> ps, py::iter_values(p_coeffs));
    for (const py::Value& c : ps) {
        std::optional<py::ComplexPair> z = py::as_complex(c);
        if (!z) return py::fail(py::unsupported_operand("complex"));
        pc.push_back(py::new_complex(z->re, z->im));
    }
    VN_TRY(std::vector<py::Value> qs, py::iter_values(q_coeffs));
    for (const py::Value& c : qs) {
        VN_TRY(py::Value z, mpc_of(c));
        qc.push_back(std::move(z));
    }
    py::Value pcl = py::new_list(std::move(pc));
    py::Value qcl = py::new_list(std::move(qc));
    py::Value f = poly_eval();
    py::Value err = py::new_float(0.0);
    VN_TRY(py::Value neg_23, py::op_neg(py::new_float(2.3)));
    VN_TRY(py::Value neg_04, py::op_neg(py::new_float(0.4)));
    const std::pair<py::Value, py::Value> point_parts[3] = {
        {py::new_float(0.37), py::new_float(1.91)},
        {neg_23, py::new_float(0.7)},
        {py::new_float(5.1), neg_04}};
    for (const auto& [re, im] : point_parts) {
        VN_TRY(py::Value poles, py::get_item(outputs, py::new_str("poles")));
        VN_TRY(py::Value residues, py::get_item(outputs, py::new_str("residues")));
        VN_TRY(std::vector<py::Value> pole_items, py::iter_values(poles));
        py::Value z;
        py::Value qz;
        for (std::complex<double> offset : kOffsets) {
            VN_TRY(py::Value zr, py::op_add(re, py::new_float(offset.real())));
            VN_TRY(py::Value zi, py::op_add(im, py::new_float(offset.imag())));
            py::Value parts[2] = {zr, zi};
            VN_TRY(z, pymp::mpc(parts));
            VN_TRY(qz, call_eval(f, qcl, z));
            VN_TRY(bool clear, point_is_clear(z, pole_items, qz));
            if (clear) break;
        }
        VN_TRY(py::Value pz, call_eval(f, pcl, z));
        VN_TRY(py::Value Fz, py::op_truediv(pz, qz));
        VN_TRY(py::Value pairs, py::builtin_zip(poles, residues));
        std::vector<py::Value> terms;
        std::vector<py::Value> term_mags;
        for (const py::Value& pair : pairs.as_list().items) {
            VN_TRY(std::vector<py::Value> pr, py::iter_values(pair));
            if (pr.size() != 2) return py::fail(py::value_error("unpack"));
            VN_TRY(py::Value r, mpc_of(pr[1]));
            VN_TRY(py::Value p, mpc_of(pr[0]));
            VN_TRY(py::Value dz, py::op_sub(z, p));
            VN_TRY(py::Value term, py::op_truediv(r, dz));
            VN_TRY(py::Value mag, py::builtin_abs(term));
            terms.push_back(std::move(term));
            term_mags.push_back(std::move(mag));
        }
        VN_TRY(py::Value sum, py::builtin_sum(py::new_list(std::move(terms))));
        VN_TRY(py::Value diff, py::op_sub(sum, Fz));
        VN_TRY(py::Value abs_diff, py::builtin_abs(diff));
        VN_TRY(py::Value abs_F, py::builtin_abs(Fz));
        // Relative to the larger of |F(z)| and the terms' magnitudes: near a
        // zero of F the terms cancel, and |F(z)| alone would measure their
        // rounding as a failure.
        VN_TRY(py::Value term_scale, py::builtin_sum(py::new_list(std::move(term_mags))));
        VN_TRY(py::Value scale, max_of({abs_F, term_scale, py::new_float(1e-300)}));
        VN_TRY(py::Value rel, py::op_truediv(abs_diff, scale));
        VN_TRY(err, max_of({err, rel}));
    }
    VN_TRY(bool noisy, py::op_lt(py::new_float(5e-11), err));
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
