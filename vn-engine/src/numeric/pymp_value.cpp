// The numeric library on runtime values: E1, differentiation, the bracketed
// root, quadrature, the multiprecision sum and polynomial roots in double
// precision, each reading its arguments and handing them to the numeric core.
#include <cmath>
#include <limits>
#include <string>

#include "numeric/pymp.h"
#include "runtime/py_arith.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"

namespace pymp {

// Returns a pointer into the keyword storage itself, the first match if a name is repeated. Null
// means the keyword was not given, which callers tell apart from one given with a false value.
const py::Value* find_kwarg(Kwargs kwargs, std::string_view name) {
    for (const auto& kw : kwargs) {
        if (kw.first == name) return &kw.second;
    }
    return nullptr;
}

namespace {

using py::Kind;
using py::PyError;
using py::Result;
using py::Value;

// float() truncated to an unsigned count: negatives and NaN give 0, huge
// values saturate.
std::uint64_t to_count(double d) {
    // Written as a negated comparison so that NaN, for which each ordering test is false, leaves
    // here too.
    if (!(d > 0)) return 0;
    // The bound is 2^64. Casting a double at or above it to a 64-bit integer is undefined, so it
    // has to be caught before the cast.
    if (d >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(d);
}

bool is_sequence(const Value& v) { return v.is(Kind::List) || v.is(Kind::Tuple); }

Result<Value> call1(const Value& f, Value x) {
    Value args[1] = {std::move(x)};
    return py::call(f, args);
}

// Samples f for the integrators: a complex result is taken as it is, a real one gets a zero
// imaginary part, and a result that to_float refuses ends the integration with that error.
Result<Cplx> call_complex(const Value& f, double x) {
    if (!f.is(Kind::Function)) return py::fail(PyError::type("object is not callable"));
    VN_TRY(Value r, call1(f, Value::from_float(x)));
    if (r.is(Kind::Complex)) {
        auto p = r.as_complex_pair();
        return Cplx(p.re, p.im);
    }
    VN_TRY(double d, py::to_float(r));
    return Cplx(d, 0);
}

Value complex_value(Cplx z) {
    // The test is exact: an imaginary part of 0 or -0 gives a plain float, while a residue such as
    // 1e-300 keeps the value complex.
    if (z.imag() == 0) return Value::from_float(z.real());
    return Value::from_complex(z.real(), z.imag());
}

// Ridders' extrapolation of central differences: the default first
// derivative of a function with no expression in double precision.
Result<double> ridders_default(const Value& f, double x) {
    constexpr int kTable = 10;
    constexpr double kCon = 1.4, kCon2 = kCon * kCon, kSafe = 2.0;
    double a[kTable][kTable];
    // The first step grows with the point: x = 500 starts at 5, and any |x| up to 1 starts at
    // 0.01.
    double hh = 0.01 * std::max(1.0, std::fabs(x));
    auto central = [&](double h) -> Result<double> {
        VN_TRY(double up, call_with_float(f, x + h));
        VN_TRY(double down, call_with_float(f, x - h));
        return (up - down) / (2 * h);
    };
    VN_TRY(a[0][0], central(hh));
    double err = std::numeric_limits<double>::max();
    double ans = a[0][0];
    for (int i = 1; i < kTable; ++i) {
        // Column i holds the estimates that start from step hh / 1.4^i, so a full table costs 20
        // calls of f.
        hh /= kCon;
        VN_TRY(a[0][i], central(hh));
        double fac = kCon2;
        for (int j = 1; j <= i; ++j) {
            // The error of a central difference has only even powers of h, so row j cancels the
            // h^(2j) term with the factor 1.4^(2j): 1.96 for j = 1, 3.8416 for j = 2.
            a[j][i] = (a[j - 1][i] * fac - a[j - 1][i - 1]) / (fac - 1);
            fac *= kCon2;
            // The error estimate is the larger distance to the two entries this one was built
            // from. If the entry is NaN the estimate is NaN, the test below fails and the best
            // answer so far stays.
            double errt =
                std::max(std::fabs(a[j][i] - a[j - 1][i]), std::fabs(a[j][i] - a[j - 1][i - 1]));
            if (errt <= err) {
                err = errt;
                ans = a[j][i];
            }
        }
        // Once the diagonal moves by at least twice the best error, rounding noise outweighs the
        // gain from smaller steps, so the search stops with the best entry found.
        if (std::fabs(a[i][i] - a[i - 1][i - 1]) >= kSafe * err) break;
    }
    return ans;
}

DiffServices& diff_services() {
    static DiffServices services;
    return services;
}

// One central difference at 2p + 40 bits: (f(x + h) - f(x - h)) / 2h with
// h = 2^(-p-10), rounded back to p bits.
Result<Value> central_difference(const Value& f, const Value& x, std::uint64_t p) {
    // Declared outside the block so that the quotient outlives the raised precision; the initial
    // value is only a placeholder.
    Result<Value> q = Value();
    {
        pympf::PrecisionGuard guard;
        // For x near 1 and p = 100, h is 2^-110 and the subtraction cancels about 110 leading
        // bits; working at 240 bits leaves some 130 good ones.
        pympf::restore_working_precision(2 * p + 40);
        // h is built exactly; through a double it would vanish above ~1060 bits.
        pympf::Mpf hm = pympf::Mpf::from_i64(1, 64);
        mpfr_mul_2si(hm.raw(), hm.raw(), -static_cast<long>(p) - 10, MPFR_RNDN);
        Value h = pympf::mpf_result(hm);
        // VN_TRY returns from the enclosing function, so the lambda gathers a failure of any step
        // into q, to be checked after the guard has restored p.
        auto step = [&]() -> Result<Value> {
            VN_TRY(Value u, py::op_add(x, h));
            VN_TRY(Value fu, call1(f, std::move(u)));
            VN_TRY(Value w, py::op_sub(x, h));
            VN_TRY(Value fw, call1(f, std::move(w)));
            VN_TRY(Value d, py::op_sub(fu, fw));
            VN_TRY(Value e, py::op_mul(Value::from_int(2), h));
            return py::op_truediv(d, e);
        };
        q = step();
    }
    if (!q.ok()) return q;
    VN_TRY(Value zero, pympf::mpf(Value::from_int(0)));
    // Adding zero changes no value but makes the addition round the wide quotient to the restored
    // p bits.
    return py::op_add(q.value(), zero);
}

}  // namespace

void set_diff_services(DiffServices services) {
    DiffServices& s = diff_services();
    // An empty callback leaves the installed one in place, so the two services can be set by
    // separate calls.
    if (services.compiled_diff) s.compiled_diff = std::move(services.compiled_diff);
    if (services.ridders) s.ridders = std::move(services.ridders);
}

Result<double> call_with_float(const Value& f, double x) {
    if (!f.is(Kind::Function)) return py::fail(PyError::type("object is not callable"));
    VN_TRY(Value r, call1(f, Value::from_float(x)));
    return py::to_float(r);
}

Result<Value> e1(const Value& v) {
    std::uint64_t P = pympf::working_precision();
    auto x = pympf::value_to_mpf(v);
    // The argument must be a real number; text and complex values end here.
    if (!x) return py::fail(PyError::type("e1 of a non-number"));
    VN_TRY(pympf::Mpf r, e1_mp(*x, P));
    if (P <= 53) return Value::from_float(pympf::mpf_to_f64(r));
    return pympf::mpf_result(r);
}

Result<Value> diff(py::Args args, Kwargs kwargs) {
    std::uint64_t p = pympf::working_precision();
    if (args.size() < 2) return py::fail(PyError::type("diff() needs a point"));
    const Value& f = args[0];
    const Value& pt = args[1];
    // Only the first two keyword arguments are looked at for the order.
    const Value* n = nullptr;
    for (std::size_t i = 0; i < kwargs.size() && i < 2; ++i) {
        if (kwargs[i].first == "n") {
            n = &kwargs[i].second;
            break;
        }
    }
    std::vector<double> point;
    if (is_sequence(pt)) {
        const auto& items = pt.is(Kind::List) ? pt.as_list().items : pt.as_tuple().items;
        for (const auto& item : items) {
            VN_TRY(double d, py::to_float(item));
            point.push_back(d);
        }
    } else {
        VN_TRY(double d, py::to_float(pt));
        point.push_back(d);
    }
    std::vector<std::uint64_t> orders;
    if (n && is_sequence(*n)) {
        const auto& items = n->is(Kind::List) ? n->as_list().items : n->as_tuple().items;
        for (const auto& item : items) {
            VN_TRY(double d, py::to_float(item));
            orders.push_back(to_count(d));
        }
    } else if (n) {
        VN_TRY(double d, py::to_float(*n));
        // to_count truncates, so n = 1.9 means order 1 and a negative n means order 0, the
        // function value itself.
        orders.push_back(to_count(d));
    } else {
        // Without n, the derivative is the first one in the first variable: a point of three
        // coordinates gets the orders 1, 0, 0.
        for (std::size_t i = 0; i < point.size(); ++i) orders.push_back(i == 0 ? 1 : 0);
    }
    if (orders.size() != point.size())
        return py::fail(PyError::type("diff(): the orders do not match the point"));
    if (const auto& compiled = diff_services().compiled_diff) {
        // An empty optional means the service declined and the numeric paths below take over; a
        // result it does return, even an error, is final.
        if (auto r = compiled(f, point, orders, pt)) return std::move(*r);
    }
    // The size is tested first because an empty point comes with empty orders, and orders[0] would
    // then not exist.
    if (point.size() != 1 || orders[0] >= 2) {
        return py::fail(
            PyError::unsupported("mpmath.diff of higher order of a function with no expression"));
    }
    if (orders[0] == 0) return call1(f, Value::from_float(point[0]));
    if (p < 54) {
        const auto& ridders = diff_services().ridders;
        VN_TRY(double d, ridders ? ridders(f, point[0]) : ridders_default(f, point[0]));
        return Value::from_float(d);
    }
    Value x = pt;
    // Takes the coordinate from the argument again, since point[0] was already rounded to a double
    // and would lose the digits asked for.
    if (is_sequence(pt)) x = pt.is(Kind::List) ? pt.as_list().items[0] : pt.as_tuple().items[0];
    return central_difference(f, x, p);
}

Result<Value> findroot(const Value& f, const Value& bracket) {
    VN_TRY(std::vector<Value> items, py::iter_values(bracket));
    if (items.size() != 2)
        return py::fail(PyError::unsupported("mpmath.findroot without a bracket"));
    VN_TRY(double a, py::to_float(items[0]));
    VN_TRY(double b, py::to_float(items[1]));
    RealFn g = [&f](double x) { return call_with_float(f, x); };
    VN_TRY(double r, findroot_bracket(g, a, b));
    // The search runs in doubles, so the root is a float even when the working precision is
    // higher.
    return Value::from_float(r);
}

Result<Value> quad(const Value& f, const Value& points, Kwargs kwargs) {
    VN_TRY(std::vector<Value> items, py::iter_values(points));
    std::vector<double> xs;
    for (const auto& item : items) {
        VN_TRY(double d, py::to_float(item));
        xs.push_back(d);
    }
    if (xs.size() < 2) return py::fail(PyError::type("quad needs at least two points"));
    const Value* method = find_kwarg(kwargs, "method");
    // A method that is given but is not the text "tanh-sinh", even a value that is not text,
    // selects Gauss-Kronrod.
    bool gauss_kronrod = method && !(method->is(Kind::Str) && method->as_str() == "tanh-sinh");
    std::uint64_t p = pympf::working_precision();
    std::uint64_t maxdegree = quad_default_degree(p);
    const Value* md = find_kwarg(kwargs, "maxdegree");
    // A false value such as 0 or None counts as not given and keeps the default for the precision.
    if (md && py::truthy(*md)) {
        VN_TRY(double d, py::to_float(*md));
        maxdegree = to_count(d);
        if (maxdegree > kMaxQuadDegree) {
            return py::fail(PyError::value("quad: maxdegree " + std::to_string(maxdegree) +
                                           " is too large (at most " +
                                           std::to_string(kMaxQuadDegree) + ")"));
        }
    }
    // A maxdegree of 0.5 or -3 is true but truncates to 0, so at least one degree is forced here.
    maxdegree = std::max<std::uint64_t>(maxdegree, 1);
    ComplexFn g = [&f](double x) { return call_complex(f, x); };
    VN_TRY(QuadResult r, quad_points(g, xs, gauss_kronrod, p, maxdegree));
    Value value = complex_value(r.value);
    const Value* err = find_kwarg(kwargs, "error");
    if (err && py::truthy(*err)) {
        std::vector<Value> pair;
        pair.push_back(std::move(value));
        pair.push_back(Value::from_float(r.error));
        return py::new_tuple(std::move(pair));
    }
    return value;
}

Result<QuadResult> quad_gauss_kronrod(const Value& f, double a, double b) {
    ComplexFn g = [&f](double x) { return call_complex(f, x); };
    // Passing a ComplexFn picks the core overload, so this call does not recurse.
    return quad_gauss_kronrod(g, a, b);
}

std::optional<Result<Value>> fsum_mp(py::Args items) {
    std::uint64_t P = pympf::working_precision();
    // Nothing is returned in double mode, which leaves the sum to the caller; a bad item above 53
    // bits is instead a present result holding an error.
    if (P <= 53) return std::nullopt;
    std::vector<pympf::Mpf> xs;
    xs.reserve(items.size());
    for (const auto& item : items) {
        auto m = pympf::value_to_mpf(item);
        if (!m) return Result<Value>(py::fail(PyError::type("fsum of a non-number")));
        xs.push_back(std::move(*m));
    }
    return Result<Value>(pympf::mpf_result(fsum_mp_core(xs, P)));
}

Result<Value> polyroots_f64(py::Args coeffs, std::int64_t maxsteps, bool error) {
    std::vector<Cplx> c;
    c.reserve(coeffs.size());
    for (const auto& v : coeffs) {
        if (v.is(Kind::Complex)) {
            auto p = v.as_complex_pair();
            c.emplace_back(p.re, p.im);
            continue;
        }
        VN_TRY(double d, py::to_float(v));
        c.emplace_back(d, 0.0);
    }
    VN_TRY(F64Roots r, polyroots_f64_core(c, maxsteps));
    std::vector<Value> values;
    for (const auto& z : r.roots) values.push_back(complex_value(z));
    Value list = py::new_list(std::move(values));
    // A trivial outcome is returned as the bare list even when the error was asked for, so callers
    // can't count on a pair.
    if (r.trivial || !error) return list;
    std::vector<Value> pair;
    pair.push_back(std::move(list));
    pair.push_back(Value::from_float(r.error));
    return py::new_tuple(std::move(pair));
}

}  // namespace pymp
