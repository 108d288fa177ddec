// The runtime-value entry points of the multiprecision numbers: precision
// keywords, the mpf constructor, conversions to and from values, the
// operators, the extended elementary functions and the extended polyroots.
#include <cmath>
#include <string>

#include "base/num.h"
#include "base/utf8.h"
#include "numeric/pympf.h"
#include "runtime/py_arith.h"
#include "runtime/py_convert.h"
#include "runtime/py_payload.h"
#include "runtime/py_text.h"

namespace pympf {

py::Result<std::uint64_t> set_working_precision(std::string_view keyword, const py::Value& value) {
    // A value that does not convert to a float returns its error here, before the precision is
    // touched.
    VN_TRY(double v, py::to_float(value));
    return set_working_precision_f64(keyword, v);
}

// Converts at the working precision but with no fewer than 64 bits: P = 53 gives q = 64, P = 200
// gives q = 200. An empty result means the kind has no real value to convert, and each caller
// decides whether that is an error or a case to decline.
std::optional<Mpf> value_to_mpf(const py::Value& v) {
    std::uint64_t P = working_precision();
    std::uint64_t q = P < 64 ? 64 : P;
    switch (v.kind()) {
    case py::Kind::Bool:
        return int_to_mpf(q, v.as_bool() ? 1 : 0);
    case py::Kind::Int:
        return int_to_mpf(q, v.as_int());
    case py::Kind::BigInt: {
        Mpf r(q);
        // An integer with more than q significant bits is rounded to nearest here.
        mpfr_set_z(r.raw(), v.as_bigint().get_mpz_t(), MPFR_RNDN);
        return r;
    }
    case py::Kind::Float:
        return Mpf::from_double(v.as_float(), q);
    case py::Kind::Fraction: {
        const sym::Rational& f = v.as_fraction();
        return rational_to_mpf(f.get_num(), f.get_den(), q);
    }
    case py::Kind::Mpf:
        // An existing Mpf keeps the precision it was made with, even if the working precision has
        // changed since; rounding is left to mpf_result.
        return *v.as_mpf();
    case py::Kind::None:
    case py::Kind::Complex:
    case py::Kind::Str:
    VN_CASE_CONTAINERS:
    VN_CASE_OPAQUE:
    case py::Kind::Expr:
    case py::Kind::Poly:
        return std::nullopt;
    }
    return std::nullopt;
}

// The current precision, not the operands, decides the kind of the result. Up to 53 bits it is a
// plain float, so arithmetic on Mpf values made earlier at a higher precision also gives floats.
// Above that, the value is rounded to P bits and wrapped.
py::Value mpf_result(const Mpf& x) {
    std::uint64_t P = working_precision();
    if (P <= 53) return py::Value::from_float(mpf_to_f64(x));
    return py::Value::from_mpf(vn::make_rc<const Mpf>(round_to_precision(x, P)));
}

py::Result<py::Value> mpf(const py::Value& x) {
    std::uint64_t P = working_precision();
    // In double mode strings go through py::to_float as well, so the parser below runs only above
    // 53 bits.
    if (P <= 53) {
        VN_TRY(double d, py::to_float(x));
        return py::Value::from_float(d);
    }
    if (x.is(py::Kind::Str)) {
        Mpf m = parse_mpf(utf8::trim_white_space(x.as_str()), P);
        // NaN is how a failed parse is recognised, so text that yields NaN is refused. The message
        // shows the original value, not the trimmed text.
        if (m.is_nan()) return fail(py::PyError::value("cannot create mpf from " + py::repr(x)));
        return mpf_result(m);
    }
    auto m = value_to_mpf(x);
    if (!m) return fail(py::PyError::type("cannot create mpf from this value"));
    return mpf_result(*m);
}

// An empty optional means the operation is not handled here, while an error inside it means it was
// handled and failed. Pairs without an Mpf, the Mod operator and complex operands are declined.
std::optional<py::Result<py::Value>> mpf_binary_op(const py::Value& a, const py::Value& b,
                                                   py::Op op) {
    if (!a.is(py::Kind::Mpf) && !b.is(py::Kind::Mpf)) return std::nullopt;
    if (op == py::Op::Mod) return std::nullopt;
    if (a.is(py::Kind::Complex) || b.is(py::Kind::Complex)) return std::nullopt;
    auto x = value_to_mpf(a);
    auto y = value_to_mpf(b);
    // At least one operand is an Mpf by now, so a missing conversion means the other has no real
    // value, such as a string, and this is a type error.
    if (!x || !y) {
        return py::Result<py::Value>(fail(py::PyError::type("unsupported operand type(s) for " +
                                                            std::string(py::op_symbol(op)))));
    }
    auto r = mpf_arith(*x, *y, op, working_precision());
    if (!r.ok()) return py::Result<py::Value>(fail(std::move(r).error()));
    return py::Result<py::Value>(mpf_result(r.value()));
}

// Compares the converted operands without rounding them to P first, so an Mpf takes part with all
// its bits. The NaN test is needed because mpfr_cmp returns 0 for NaN, which would read as equal.
std::optional<int> mpf_compare_values(const py::Value& a, const py::Value& b) {
    auto x = value_to_mpf(a);
    auto y = value_to_mpf(b);
    if (!x || !y || x->is_nan() || y->is_nan()) return std::nullopt;
    int c = mpfr_cmp(x->raw(), y->raw());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// m must hold an Mpf. The copy has the operand's own precision, so the sign change is exact and
// the only rounding is the one in mpf_result.
py::Value mpf_negate(const py::Value& m) {
    Mpf r(m.as_mpf()->prec());
    mpfr_neg(r.raw(), m.as_mpf()->raw(), MPFR_RNDN);
    return mpf_result(r);
}

py::Value mpf_absolute(const py::Value& m) {
    Mpf r(m.as_mpf()->prec());
    mpfr_abs(r.raw(), m.as_mpf()->raw(), MPFR_RNDN);
    return mpf_result(r);
}

double mpf_value_to_f64(const py::Value& m) { return mpf_to_f64(*m.as_mpf()); }

bool mpf_value_is_zero(const py::Value& m) { return m.as_mpf()->is_zero(); }

// Connects the functions above to the runtime's operators for Kind::Mpf. The lambdas for negate
// and absolute only wrap a plain value as a Result, since neither operation can fail.
void register_operations() {
    py::PayloadOps ops;
    ops.binary = mpf_binary_op;
    ops.compare = mpf_compare_values;
    ops.negate = [](const py::Value& m) -> py::Result<py::Value> { return mpf_negate(m); };
    ops.absolute = [](const py::Value& m) -> py::Result<py::Value> { return mpf_absolute(m); };
    ops.to_f64 = mpf_value_to_f64;
    ops.truthy = [](const py::Value& m) { return !mpf_value_is_zero(m); };
    ops.repr = [](const py::Value& m) {
        // The text is made from the nearest double-sized value, so digits beyond double precision
        // are not shown.
        return "mpf('" + num::float_repr(mpf_value_to_f64(m)) + "')";
    };
    py::register_payload_ops(py::Kind::Mpf, ops);
}

// Gives an extended-precision answer or an empty optional. It declines in double mode, for names
// that are not elementary, for arguments with no real value, and when elementary_extended itself
// declines. An error inside the optional is a real failure of the function.
std::optional<py::Result<py::Value>> call_function_extended(std::string_view name,
                                                            const py::Value& arg) {
    std::uint64_t P = working_precision();
    if (P <= 53) return std::nullopt;
    if (!is_elementary_name(name)) return std::nullopt;
    auto x = value_to_mpf(arg);
    if (!x) return std::nullopt;
    auto r = elementary_extended(name, *x, P);
    if (!r) return std::nullopt;
    if (!r->ok()) return py::Result<py::Value>(fail(std::move(*r).error()));
    return py::Result<py::Value>(mpf_result(r->value()));
}

// Checks the limits, converts the coefficients, runs polyroots_iterate and turns its roots back
// into values. An empty optional declines the request; invalid input and failed convergence are
// returned as errors.
std::optional<py::Result<py::Value>> polyroots_mp(std::span<const py::Value> coeffs,
                                                  std::uint64_t maxsteps, std::uint64_t extraprec,
                                                  bool error) {
    using R = py::Result<py::Value>;
    if (maxsteps > 100000 || extraprec > 4096) return std::nullopt;
    std::uint64_t P = working_precision();
    // The extra bits are used only during the iteration: P = 100 with extraprec = 10 works at 110
    // bits, while the tolerance and the results still follow P.
    std::uint64_t W = P + extraprec;
    if (W < P) return std::nullopt;
    if (coeffs.empty())
        return R(fail(py::PyError::value("Input to polyroots must not be the zero polynomial")));
    std::vector<MpCoeff> c;
    c.reserve(coeffs.size());
    for (const auto& v : coeffs) {
        if (v.is(py::Kind::Complex)) {
            auto p = v.as_complex_pair();
            // Doubles fit in 64 bits exactly. The flag is set even when the imaginary part is
            // zero, and for a leading coefficient other than 1 it selects the complex division.
            c.push_back({{Mpf::from_double(p.re, 64), Mpf::from_double(p.im, 64)}, true});
            continue;
        }
        auto m = value_to_mpf(v);
        if (!m) return std::nullopt;
        c.push_back({{std::move(*m), Mpf::zero(64)}, false});
    }
    // A constant has no roots, so a nonzero one gives a bare empty list, even when the error was
    // asked for. This must come before polyroots_iterate, which needs a degree of at least 1.
    if (c.size() == 1) {
        if (c[0].z.re.is_zero() && c[0].z.im.is_zero()) {
            return R(
                fail(py::PyError::value("Input to polyroots must not be the zero polynomial")));
        }
        return R(py::new_list({}));
    }
    // Tested after the constant case, so constants are answered at any precision.
    if (P > 1000) return std::nullopt;
    auto roots = polyroots_iterate(P, c, W, maxsteps);
    if (!roots.ok()) return R(fail(std::move(roots).error()));
    std::vector<py::Value> values;
    for (const auto& r : roots.value().roots) {
        if (r.complex) {
            // Complex roots are returned as pairs of doubles even at extended precision; only real
            // roots keep P bits, through mpf_result.
            values.push_back(py::Value::from_complex(mpf_to_f64(r.z.re), mpf_to_f64(r.z.im)));
        } else {
            values.push_back(mpf_result(r.z.re));
        }
    }
    py::Value list = py::new_list(std::move(values));
    if (!error) return R(std::move(list));
    std::vector<py::Value> pair;
    pair.push_back(std::move(list));
    // With error set, the result is a tuple of the root list and the error bound, which is a float
    // or an Mpf by the same rule as the real roots.
    pair.push_back(mpf_result(roots.value().error));
    return R(py::new_tuple(std::move(pair)));
}

}  // namespace pympf
