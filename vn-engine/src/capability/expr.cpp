// Expression trees: reader, complex evaluator, Lambert W, and the error-bound,
// magnitude and sign analyses.
//
// [SECTION] Reader
// [SECTION] Complex elementary functions and Lambert W
// [SECTION] Evaluator
// [SECTION] Error bounds
// [SECTION] Magnitudes, signs and reliability
#include "capability/expr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace expr {

namespace {

constexpr double kE = 2.718281828459045;
constexpr double kPi = 3.141592653589793;
constexpr double kEps = 2.220446049250313e-16;      // 2^-52
constexpr double kFuncEps = 4.440892098500626e-16;  // 2^-51
constexpr double kTiny = 2.2250738585072014e-308;   // smallest normal double
constexpr double kLn10 = 2.302585092994046;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Err = vn::Err<std::string>;

std::string msg(const char* s) { return std::string(s); }

// A JSON number's text as a finite double.
std::optional<double> finite_number(const json::Value* v) {
    // A null pointer is accepted, so the result of find can be passed in directly.
    if (v == nullptr || !v->is_number()) return std::nullopt;
    auto d = v->to_f64();
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

// The pack tree's functions by JSON name, in the table's order: the first row
// of a name is the one read ("LambertW" is the principal branch until a branch
// says otherwise).
struct FuncName {
    std::string_view name;
    ExprFunc func;
};
constexpr FuncName kFuncs[] = {
#define VN_FUNCTION(id, name, code, pack, ...) {name, ExprFunc::id},
#define VN_FUNCTIONS_OF_PACK_TREE
#include "exact/sym_functions.inc"
};

// The result points into the static table and stays valid for the whole run.
const FuncName* find_function(std::string_view name) {
    for (const FuncName& fn : kFuncs) {
        if (fn.name == name) return &fn;
    }
    return nullptr;
}

// The shortest decimal that reads back, without an exponent ("1", "0.5").
std::string plain_decimal(double d) {
    // Fixed notation needs about 330 characters for the longest shortest-form double (sign, "0.",
    // some 300 zeros and the digits), so the buffer holds every finite value.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

// hypot does not square its parts in the open: 3e200 and 4e200 give 5e200, where the plain squares
// would overflow.
double abs_c(Complex z) { return std::hypot(z.re, z.im); }
bool finite_c(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }

}  // namespace

// [SECTION] Reader ------------------------------------------------------------

vn::Result<std::vector<ExprNode>, std::string> read_list(const json::Value& v) {
    // Calls read_expression for each item and is called by it for nested lists. Item order is
    // kept, which powers and LambertW depend on, and the first bad item ends the reading with its
    // message.
    if (!v.is_array()) return Err{msg("bad list")};
    std::vector<ExprNode> out;
    out.reserve(v.items().size());
    for (const json::Value& item : v.items()) {
        VN_TRY(ExprNode n, read_expression(item));
        out.push_back(std::move(n));
    }
    return out;
}

// The keys are tried in a fixed order and the first usable one decides, so an object with both "n"
// and "f" is a number. A present but unusable "n" is an error, while a "k" that is no string is
// passed over and the later keys are tried.
vn::Result<ExprNode, std::string> read_expression(const json::Value& v) {
    if (!v.is_object()) return Err{msg("an expression node must be an object")};
    ExprNode node;
    if (const json::Value* n = v.find("n")) {
        auto d = finite_number(n);
        if (!d) return Err{msg("bad number")};
        node.kind = NodeKind::Num;
        node.a = *d;
        return node;
    }
    if (const json::Value* k = v.find("k"); k != nullptr && k->is_string()) {
        node.kind = NodeKind::Num;
        if (k->as_string() == "e") {
            node.a = kE;
        } else if (k->as_string() == "pi") {
            node.a = kPi;
        } else {
            return Err{"unknown constant " + k->as_string()};
        }
        return node;
    }
    // Both numbers are stored undivided, because evaluate recognises the exponents 1/3 and -1/3 by
    // them; a quotient 0.333... would hide that.
    if (const json::Value* q = v.find("q"); q != nullptr && q->is_array()) {
        if (q->items().size() < 2) return Err{msg("bad ratio")};
        node.kind = NodeKind::Ratio;
        node.a = finite_number(&q->items()[0]).value_or(0.0);
        node.b = finite_number(&q->items()[1]).value_or(1.0);
        return node;
    }
    if (const json::Value* c = v.find("c")) {
        if (!c->is_array() || c->items().size() < 2) return Err{msg("bad complex")};
        node.kind = NodeKind::Complex;
        node.a = finite_number(&c->items()[0]).value_or(0.0);
        node.b = finite_number(&c->items()[1]).value_or(0.0);
        return node;
    }
    if (const json::Value* s = v.find("s")) {
        if (!s->is_string()) return Err{msg("bad symbol")};
        node.kind = NodeKind::Sym;
        node.name = s->as_string();
        return node;
    }
    // An empty list is accepted here and for "*": evaluate then gives 0 for the sum and 1 for the
    // product.
    if (const json::Value* s = v.find("+")) {
        VN_TRY(node.kids, read_list(*s));
        node.kind = NodeKind::Sum;
        return node;
    }
    if (const json::Value* p = v.find("*")) {
        VN_TRY(node.kids, read_list(*p));
        node.kind = NodeKind::Product;
        return node;
    }
    if (const json::Value* p = v.find("^")) {
        VN_TRY(std::vector<ExprNode> list, read_list(*p));
        // A power node leaves the reader with exactly two children, base then exponent. The
        // evaluators index kids[0] and kids[1] without a check and rely on this.
        if (list.size() < 2) return Err{msg("bad power")};
        node.kind = NodeKind::Pow;
        node.kids.push_back(std::move(list[list.size() - 2]));
        node.kids.push_back(std::move(list[list.size() - 1]));
        return node;
    }
    const json::Value* f = v.find("f");
    const json::Value* a = v.find("a");
    if (f == nullptr || a == nullptr) return Err{msg("unknown expression node")};
    std::string name = f->is_string() ? f->as_string() : std::string();
    // The name is looked up before the arguments are read, so an unknown function is reported
    // ahead of any fault in its arguments.
    const FuncName* found = find_function(name);
    if (found == nullptr) return Err{"unsupported function " + name};
    node.kind = NodeKind::Call;
    node.func = found->func;
    // The branch picks the function while reading, so it must be a plain number node: a second
    // argument {"n": -1} turns the call into LambertWm1. It cannot be a symbol or a formula, whose
    // value would be known only at evaluation.
    if (found->func == ExprFunc::LambertW0) {
        if (!a->is_array() || a->items().empty() || a->items().size() > 2)
            return Err{msg("bad LambertW arguments")};
        if (a->items().size() == 2) {
            const json::Value& br = a->items()[1];
            auto d = finite_number(br.is_object() ? br.find("n") : nullptr);
            if (!d) return Err{msg("bad LambertW branch")};
            if (*d == 0.0) {
                node.func = ExprFunc::LambertW0;
            } else if (*d == -1.0) {
                node.func = ExprFunc::LambertWm1;
            } else {
                return Err{"unsupported LambertW branch " + plain_decimal(*d)};
            }
        }
    }
    VN_TRY(node.kids, read_list(*a));
    return node;
}

// [SECTION] Complex elementary functions and Lambert W --------------------------

Complex complex_log(Complex z) {
    // The general case gives the principal value, with an imaginary part from -pi to pi. The sign
    // of a zero imaginary part picks the side of the cut: -1 with +0 gives pi, with -0 gives -pi.
    if (z.re > 0 && z.im == 0) return {std::log(z.re), 0.0};
    return {std::log(std::hypot(z.re, z.im)), std::atan2(z.im, z.re)};
}

Complex complex_exp(Complex z) {
    double r = std::exp(z.re);
    // A real argument returns early, since an overflowing exp would otherwise give infinity times
    // sin(0), which is NaN.
    if (z.im == 0) return {r, 0.0};
    return {r * std::cos(z.im), r * std::sin(z.im)};
}

// Real cases come first so that they end with an imaginary part of exactly 0. The rest is exp(w
// log z), the principal power: (-4)^0.5 has log 4 and pi as logarithm, halved to log 2 and pi/2,
// which gives about 2i.
Complex complex_pow(Complex z, Complex w) {
    double a = z.re, b = z.im, c = w.re, d = w.im;
    if (b == 0 && d == 0) {
        // A negative base may use std::pow only with a whole exponent, as in (-2)^3 = -8; with a
        // fractional one pow would return NaN.
        if (a > 0 || std::trunc(c) == c) return {std::pow(a, c), 0.0};
        // Zero to a fractional power is settled before the logarithm, which would be minus
        // infinity.
        if (a == 0) return c > 0 ? Complex{0.0, 0.0} : Complex{kInf, 0.0};
    } else if (b == 0 && d != 0 && a == 0) {
        // With a complex exponent the modulus of 0^w depends on the real part of w alone: it tends
        // to 0 for a positive one, and otherwise there is no value to give.
        return c > 0 ? Complex{0.0, 0.0} : Complex{kNaN, 0.0};
    }
    Complex L = complex_log(z);
    if (d == 0 && L.im == 0) return {std::exp(c * L.re), 0.0};
    Complex x{c * L.re - d * L.im, c * L.im + d * L.re};
    double r = std::exp(x.re);
    if (x.im == 0) return {r, 0.0};
    return {r * std::cos(x.im), r * std::sin(x.im)};
}

Complex complex_sin(Complex z) {
    // The imaginary part stays exactly 0 for real input. Later code compares it with 0 to decide
    // whether a value is real, so even a tiny residue would turn a real result away.
    if (z.im == 0) return {std::sin(z.re), 0.0};
    return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}

Complex complex_cos(Complex z) {
    if (z.im == 0) return {std::cos(z.re), 0.0};
    return {std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im)};
}

namespace {
// log(i z + sqrt(1 - z^2)), shared by asin and acos.
Complex asin_log(Complex z) {
    double a = z.re, b = z.im;
    // 1 - z^2 as a subtraction, so a real z gives +0 (not -0) as imaginary part.
    Complex w{1.0 - (a * a - b * b), 0.0 - 2.0 * a * b};
    Complex s = complex_pow(w, {0.5, 0.0});
    // i z is (-b, a), added here to the root. For z = 2 the root is about 1.732i, the sum 3.732i
    // and its logarithm 1.317 + 1.571i, from which asin gives 1.571 - 1.317i and acos 1.317i.
    return complex_log({s.re - b, s.im + a});
}
}  // namespace

Complex complex_asin(Complex z) {
    if (z.im == 0 && std::fabs(z.re) <= 1) return {std::asin(z.re), 0.0};
    Complex L = asin_log(z);
    // asin is -i times the logarithm, which swaps its parts and negates the new imaginary one.
    return {L.im, -L.re};
}

Complex complex_acos(Complex z) {
    if (z.im == 0 && std::fabs(z.re) <= 1) return {std::acos(z.re), 0.0};
    Complex L = asin_log(z);
    // acos is pi/2 minus asin, so the imaginary part keeps the sign of L.re.
    return {kPi / 2 - L.im, L.re};
}

// Solves w e^w = x for real w: the principal branch has w >= -1, the lower one w <= -1. A starting
// value is chosen by region and then refined; for x = 1 it starts at log 2 = 0.693 and ends near
// 0.5671.
vn::Result<double, std::string> lambert_w(double x, bool lower) {
    if (std::isnan(x)) return Err{msg("LambertW of NaN")};
    constexpr double e_lo = 1.4456468917292502e-16;
    // m is e x + 1, the scaled distance from the branch point -1/e. The two terms nearly cancel
    // there, so e_lo adds the part of e that kE cannot hold.
    double m = (kE * x + 1.0) + e_lo * x;
    if (m < 0) {
        // An x that rounding has pushed just below -1/e counts as the branch point itself, where
        // both branches are -1.
        if (m >= -1.7763568394002505e-15) return -1.0;
        return Err{msg("LambertW below -1/e has no real value")};
    }
    // This comes before the test for 0, so the lower branch at 0 is an error and not 0.
    if (lower && x >= 0)
        return Err{msg("the lower branch of LambertW is real only for -1/e <= x < 0")};
    if (x == 0) return 0.0;
    if (x == kInf) return kInf;
    // p is the variable of the series around the branch point, and its sign selects the branch: w
    // starts as -1 + p or -1 - p.
    double p = std::sqrt(2.0 * m);
    double t = lower ? -p : p;
    double series = -1.0 + t - t * t / 3.0 + 0.1527777777777778 * t * t * t -
                    0.07962962962962963 * t * t * t * t;
    double w;
    // So close to the branch point the omitted terms, of order p^5, are below rounding, while the
    // iteration would divide by w + 1, which is almost 0 here.
    if (p < 0.001) return series;
    if (p < 0.5) {
        w = series;
    } else if (lower) {
        // p >= 0.5 leaves x above about -0.322, so -L1 is greater than 1 and its logarithm is
        // defined and positive.
        double L1 = std::log(-x), L2 = std::log(-L1);
        w = (L1 - L2) + L2 / L1;
    } else if (x < 3) {
        w = std::log(1.0 + x);
    } else {
        // From x = 3 on, L1 is above 1, so L2 is defined and positive.
        double L1 = std::log(x), L2 = std::log(L1);
        w = (L1 - L2) + L2 / L1;
    }
    // Halley's iteration: f is the residual and d the derivative e^w (w + 1), corrected by the
    // second derivative. It ends when a step is no more than a few rounding units of |w| + 1. A
    // zero or non-finite d leaves the loop for the residual test below.
    for (int i = 0; i < 64; ++i) {
        double h = std::exp(w);
        double f = w * h - x;
        double d = h * (w + 1.0) - (w + 2.0) * f / (2.0 * (w + 1.0));
        if (d == 0 || !std::isfinite(d)) break;
        double step = f / d;
        w = w - step;
        if (std::fabs(step) <= (std::fabs(w) + 1.0) * 8.881784197001252e-16) return w;
    }
    // The steps may keep flickering in the last digits, so w is still accepted when it solves the
    // equation to 1e-13 of x. The floor 1e-300 keeps that tolerance above 0 for tiny x.
    if (std::isfinite(w) &&
        std::fabs(w * std::exp(w) - x) <= std::max(std::fabs(x), 1e-300) * 1e-13)
        return w;
    return Err{msg("LambertW did not converge")};
}

// [SECTION] Evaluator -----------------------------------------------------------

namespace {

Complex mul(Complex p, Complex v) {
    // The general formula would multiply an infinite real part by the other factor's zero
    // imaginary part and get NaN; the real path keeps infinity times 2 infinite.
    if (p.im == 0 && v.im == 0) return {p.re * v.re, 0.0};
    return {p.re * v.re - p.im * v.im, p.re * v.im + p.im * v.re};
}

// Used for error messages. The table is expanded into one case for each function, so a new row
// needs no edit here.
std::string_view func_name(ExprFunc f) {
    switch (f) {
#define VN_FUNCTION(id, name, code, pack, ...) \
    case ExprFunc::id:                         \
        return name;
#define VN_FUNCTIONS_OF_PACK_TREE
#include "exact/sym_functions.inc"
    }
    return "?";
}

// The complex kernels of the function table that are not the public ones.
Complex real(double v) { return Complex{v, 0.0}; }

Complex complex_tan(Complex z) {
    Complex s = complex_sin(z), c = complex_cos(z);
    // The quotient sin/cos is formed by multiplying with the conjugate of the cosine; D is the
    // cosine's squared modulus.
    double D = c.re * c.re + c.im * c.im;
    return Complex{(s.re * c.re + s.im * c.im) / D, (s.im * c.re - s.re * c.im) / D};
}

// Only a real argument has a value here; the others give an error, which is why this kernel
// returns a Result.
vn::Result<Complex, std::string> complex_atan(Complex z) {
    if (z.im != 0 || std::isnan(z.im)) return Err{msg("complex atan")};
    return real(std::atan(z.re));
}

Complex complex_expm1(Complex z) {
    // For small real arguments expm1 keeps digits that a subtraction loses: at 1e-20, exp(z) - 1
    // would be 0.
    if (z.im == 0) return real(std::expm1(z.re));
    Complex r = complex_exp(z);
    return Complex{r.re - 1.0, r.im};
}

Complex complex_log1p(Complex z) {
    // From -1 downwards log1p has no finite real value, so complex_log takes over: z = -3 gives
    // log 2 + pi i.
    if (z.re > -1 && z.im == 0) return real(std::log1p(z.re));
    return complex_log({z.re + 1.0, z.im});
}

vn::Result<Complex, std::string> complex_lambert_w(Complex z, bool lower) {
    // Rounding in earlier complex steps can leave a trace of an imaginary part. Up to 1e-12 of the
    // larger of |re| and 1 it is dropped: 2 + 1e-13i is read as 2, while 2 + 1e-6i is an error.
    if (std::fabs(z.im) > std::max(std::fabs(z.re), 1.0) * 1e-12)
        return Err{msg("LambertW of a complex number")};
    VN_TRY(double w, lambert_w(z.re, lower));
    return real(w);
}

vn::Result<Complex, std::string> evaluate_call(const ExprNode& e, const NamedValues& values) {
    // The reader accepts a call without arguments; it has no value.
    if (e.kids.empty()) return Err{std::string(func_name(e.func)) + " needs an argument"};
    const ExprNode& arg = e.kids[0];
    // log(b^c) is computed as c log b for a positive real b and a real c, so the power itself need
    // not fit a double: log(10^400) gives about 921.03, not infinity. Other bases and exponents go
    // through complex_pow, since the identity can fail there by a multiple of 2 pi i.
    if (e.func == ExprFunc::log && arg.kind == NodeKind::Pow) {
        VN_TRY(Complex B, evaluate(arg.kids[0], values));
        VN_TRY(Complex E, evaluate(arg.kids[1], values));
        if (B.im == 0 && B.re > 0 && E.im == 0) return Complex{E.re * std::log(B.re), 0.0};
        return complex_log(complex_pow(B, E));
    }
    VN_TRY(Complex z, evaluate(arg, values));
    switch (e.func) {
// Each table row becomes a case returning its kernel expression. That text is compiled in this
// place, so the names it uses must be in scope here.
#define VN_FUNCTION(id, name, code, pack, at_zoo, rules, domain, numerator, denominator, mp, \
                    derivative, jet, series, zeros, expo, magnitude, kernel, ...)            \
    case ExprFunc::id:                                                                       \
        return kernel;
#define VN_FUNCTIONS_OF_PACK_TREE
#include "exact/sym_functions.inc"
    }
    return Err{msg("unsupported function")};
}

// The first-order error of f at z (w = f(z)): |f'| times the argument's error
// delta, capped for the square-root singularities (asin, acos at +-1,
// LambertW at -1/e), plus f's own rounding.
double call_error(ExprFunc f, Complex z, Complex w, double delta) {
    // NaN marks a function without a cap, which is why the cap is tested with isnan before min is
    // applied.
    constexpr double no_cap = kNaN;
    const double x = z.re, absw = abs_c(w);
    // The derivative of expm1 is e^x, which is also the function value plus 1. The larger of the
    // two estimates is taken, and a NaN exponential falls back on the size.
    auto expm1_bound = [](double at, double size) {
        double ex = std::exp(at);
        return std::isnan(ex) ? size + 1.0 : std::max(size + 1.0, ex);
    };
    double m = 1.0, cap = no_cap;
    switch (f) {
#define VN_FUNCTION(id, name, code, pack, at_zoo, rules, domain, numerator, denominator, mp, \
                    derivative, jet, series, zeros, expo, magnitude, kernel, bound, capped)  \
    case ExprFunc::id:                                                                       \
        m = bound;                                                                           \
        cap = capped;                                                                        \
        break;
#define VN_FUNCTIONS_OF_PACK_TREE
#include "exact/sym_functions.inc"
    }
    // prop is the argument's error carried through the function. The last term adds the function's
    // own rounding, 2^-51 of the result, even when delta is 0.
    double prop = m * delta;
    if (!std::isnan(cap)) prop = std::min(prop, cap);
    return prop + absw * kFuncEps;
}

}  // namespace

// Walks the tree from the leaves up, and the first child that fails ends the walk with its
// message. Overflow and division by zero are no errors: they come back as infinity or NaN, so
// callers that need a usable number test for finiteness themselves.
vn::Result<Complex, std::string> evaluate(const ExprNode& e, const NamedValues& values) {
    switch (e.kind) {
    case NodeKind::Num:
        return Complex{e.a, 0.0};
    case NodeKind::Ratio:
        return Complex{e.a / e.b, 0.0};
    case NodeKind::Complex:
        return Complex{e.a, e.b};
    case NodeKind::Sym: {
        auto it = values.find(e.name);
        if (it == values.end()) return Err{"no value for " + e.name};
        return Complex{it->second, 0.0};
    }
    case NodeKind::Sum: {
        Complex s{0.0, 0.0};
        for (const ExprNode& k : e.kids) {
            VN_TRY(Complex v, evaluate(k, values));
            s.re += v.re;
            s.im += v.im;
        }
        return s;
    }
    case NodeKind::Product: {
        Complex p{1.0, 0.0};
        for (const ExprNode& k : e.kids) {
            VN_TRY(Complex v, evaluate(k, values));
            p = mul(p, v);
        }
        return p;
    }
    case NodeKind::Pow: {
        const ExprNode& ex = e.kids[1];
        // Only a ratio node matches, not a decimal 0.333. cbrt avoids the rounding of 1/3:
        // 64^(1/3) is 4, while pow with the double nearest 1/3 gives 3.9999999999999996.
        if (ex.kind == NodeKind::Ratio && ex.b == 3.0 && (ex.a == 1.0 || ex.a == -1.0)) {
            VN_TRY(Complex base, evaluate(e.kids[0], values));
            if (base.im == 0 && base.re >= 0) {
                double r = std::cbrt(base.re);
                return Complex{ex.a == 1.0 ? r : 1.0 / r, 0.0};
            }
            // A negative base gets the principal complex root, not the real one: (-8)^(1/3) is
            // about 1 + 1.732i.
            return complex_pow(base, {ex.a / 3.0, 0.0});
        }
        VN_TRY(Complex base, evaluate(e.kids[0], values));
        VN_TRY(Complex expo, evaluate(ex, values));
        return complex_pow(base, expo);
    }
    case NodeKind::Call:
        return evaluate_call(e, values);
    }
    return Err{msg("unknown expression node")};
}

// [SECTION] Error bounds ------------------------------------------------------

vn::Result<Bounded, std::string> evaluate_with_error(const ExprNode& e, const NamedValues& values) {
    // Follows the same tree as evaluate and carries an absolute error estimate upwards with each
    // value. Leaves start with 2^-52 of their size, since a decimal or a quotient is already
    // rounded when stored.
    switch (e.kind) {
    case NodeKind::Num:
    case NodeKind::Ratio: {
        double v = e.kind == NodeKind::Num ? e.a : e.a / e.b;
        return Bounded{v, 0.0, std::fabs(v) * kEps};
    }
    case NodeKind::Complex:
        return Bounded{e.a, e.b, std::hypot(e.a, e.b) * kEps};
    case NodeKind::Sym: {
        auto it = values.find(e.name);
        if (it == values.end()) return Err{"no value for " + e.name};
        return Bounded{it->second, 0.0, std::fabs(it->second) * kEps};
    }
    case NodeKind::Sum: {
        Bounded s{0.0, 0.0, 0.0};
        // Rounding is charged on the sizes of the terms, not on the result, so cancellation shows:
        // 1e16 + 1 - 1e16 gives 0 with an error of about 8.9, half from the terms and half from
        // this line's total.
        double mags = 0.0;
        for (const ExprNode& k : e.kids) {
            VN_TRY(Bounded v, evaluate_with_error(k, values));
            s.re += v.re;
            s.im += v.im;
            s.err += v.err;
            mags += std::hypot(v.re, v.im);
        }
        s.err += kEps * mags;
        return s;
    }
    case NodeKind::Product: {
        std::vector<Bounded> f;
        f.reserve(e.kids.size());
        for (const ExprNode& k : e.kids) {
            VN_TRY(Bounded v, evaluate_with_error(k, values));
            f.push_back(v);
        }
        Complex P{1.0, 0.0};
        for (const Bounded& v : f) P = mul(P, {v.re, v.im});
        double absP = abs_c(P);
        // Relative errors of the factors add up. A factor of 0 has none, so its absolute error is
        // multiplied by the sizes of the others: 0 with error 0.001 times 5 gives an error of
        // 0.005. That needs the other factors, so all are collected first.
        double rel = kEps;
        double absolute = 0.0;
        for (std::size_t j = 0; j < f.size(); ++j) {
            double m = std::hypot(f[j].re, f[j].im);
            if (m > 0) {
                rel += f[j].err / m;
            } else {
                double others = 1.0;
                for (std::size_t k = 0; k < f.size(); ++k)
                    if (k != j) others *= std::hypot(f[k].re, f[k].im);
                absolute += f[j].err * others;
            }
        }
        return Bounded{P.re, P.im, absP * rel + absolute};
    }
    case NodeKind::Pow: {
        VN_TRY(Bounded b, evaluate_with_error(e.kids[0], values));
        VN_TRY(Bounded x, evaluate_with_error(e.kids[1], values));
        Complex v = complex_pow({b.re, b.im}, {x.re, x.im});
        double absb = std::hypot(b.re, b.im);
        // The base may be 0 within its error, and a negative power of it is then unbounded.
        if (x.re < 0 && b.err >= absb) return Bounded{v.re, v.im, kInf};
        double absv = abs_c(v);
        double err = absv * kEps;
        if (absb > 0) {
            // The first-order change of b^x: |log b| for the exponent's error and |x|/|b| for the
            // base's, both times |v|. For 2^3 and a base error d this gives 8 * 3/2 * d = 12 d,
            // the derivative 3 * 2^2 times d.
            err +=
                absv * (x.err * std::fabs(std::log(absb)) + b.err * std::hypot(x.re, x.im) / absb);
        } else if (b.err > 0) {
            // At base 0 the formula above would divide by 0. The true base can be as large as its
            // error, so the power can reach err^x: an error of 1e-16 under a square root becomes
            // 1e-8.
            err += std::pow(b.err, std::max(x.re, 0.0));
        }
        return Bounded{v.re, v.im, err};
    }
    case NodeKind::Call: {
        if (e.kids.empty()) return Err{std::string(func_name(e.func)) + " needs an argument"};
        VN_TRY(Bounded z, evaluate_with_error(e.kids[0], values));
        // The value comes from evaluate on the whole call, which keeps its special path for the
        // logarithm of a power; z supplies only the argument and its error.
        VN_TRY(Complex w, evaluate(e, values));
        return Bounded{w.re, w.im, call_error(e.func, {z.re, z.im}, w, z.err)};
    }
    }
    return Err{msg("unknown expression node")};
}

// [SECTION] Magnitudes, signs and reliability -------------------------------------

bool value_is_well_determined(const NamedValues& values, const ExprNode& e) {
    auto r = evaluate_with_error(e, values);
    if (!r.ok()) return false;
    const Bounded& b = r.value();
    if (!std::isfinite(b.re) || !std::isfinite(b.im) || !std::isfinite(b.err)) return false;
    // An error of at most half the modulus leaves the sign of a real value certain and its size
    // within a factor of two. A computed 0 passes only if its error is 0 as well.
    return b.err <= std::hypot(b.re, b.im) / 2.0;
}

// The direct way: evaluate, then take the logarithm. A value of 0 has no logarithm and an
// overflowed one no usable size, so both give none and log10_magnitude may try another way.
std::optional<double> plain_log10_magnitude(const NamedValues& values, const ExprNode& e) {
    auto r = evaluate(e, values);
    if (!r.ok() || !finite_c(r.value())) return std::nullopt;
    double m = abs_c(r.value());
    if (!(m > 0)) return std::nullopt;
    return std::log10(m);
}

// Works on logarithms where it can, so that values far outside the range of double still have a
// size: exp(1000) gives 1000 / 2.302585 = 434.29. None means that no size could be established.
std::optional<double> log10_magnitude(const ExprNode& e, const NamedValues& values) {
    switch (e.kind) {
    case NodeKind::Sum: {
        // The direct value is preferred because it accounts for cancellation. The comparison of
        // terms below is for sums that overflow or come out as 0.
        if (auto p = plain_log10_magnitude(values, e)) return p;
        if (e.kids.empty()) return std::nullopt;
        std::vector<double> mags;
        for (const ExprNode& k : e.kids) {
            auto m = log10_magnitude(k, values);
            if (!m) return std::nullopt;
            mags.push_back(*m);
        }
        double M = *std::max_element(mags.begin(), mags.end());
        double M2 = -kInf;
        int at_max = 0;
        for (double m : mags) {
            if (m == M) {
                ++at_max;
            } else if (m > M2) {
                M2 = m;
            }
        }
        // A single largest term must lead the next by more than 17 decades, beyond the roughly 16
        // digits of a double, so the others cannot change it. exp(1000) + 5 has 434.29 against
        // 0.70 and gives 434.29. Two equal largest terms could cancel, so they give none.
        if (at_max == 1 && M - M2 > 17) return M;
        return std::nullopt;
    }
    case NodeKind::Product: {
        // Adding logarithms avoids overflow on the way: exp(1000) * exp(-1000) gives 0, where the
        // direct product would be infinity times 0.
        double s = 0.0;
        for (const ExprNode& k : e.kids) {
            auto m = log10_magnitude(k, values);
            if (!m) return std::nullopt;
            s += *m;
        }
        return s;
    }
    case NodeKind::Pow: {
        // The exponent must be a finite real number, but the base need only have a magnitude:
        // exp(1000)^2 gives 2 * 434.29 = 868.59.
        auto x = evaluate(e.kids[1], values);
        if (!x.ok() || x.value().im != 0 || !std::isfinite(x.value().re)) return std::nullopt;
        auto g = log10_magnitude(e.kids[0], values);
        if (!g) return std::nullopt;
        return x.value().re * *g;
    }
    case NodeKind::Call:
        // Only the argument is evaluated, so it alone has to be finite, not its exponential.
        if (e.func == ExprFunc::exp) {
            if (e.kids.empty()) return std::nullopt;
            auto x = evaluate(e.kids[0], values);
            if (x.ok() && x.value().im == 0 && std::isfinite(x.value().re))
                return x.value().re / kLn10;
            return std::nullopt;
        }
        return plain_log10_magnitude(values, e);
    case NodeKind::Num:
    case NodeKind::Ratio:
    case NodeKind::Complex:
    case NodeKind::Sym:
        return plain_log10_magnitude(values, e);
    }
    return std::nullopt;
}

namespace {
// Gives a sign only to a finite, real, nonzero value; 0 counts as having none.
std::optional<double> plain_sign(const ExprNode& e, const NamedValues& values) {
    auto r = evaluate(e, values);
    if (!r.ok()) return std::nullopt;
    Complex v = r.value();
    if (v.im != 0 || !std::isfinite(v.re) || v.re == 0) return std::nullopt;
    return v.re > 0 ? 1.0 : -1.0;
}
}  // namespace

// Returns 1 or -1, or none when the sign cannot be told. Like log10_magnitude it works from the
// parts, so products, powers and exponentials beyond the range of double still get a sign.
std::optional<double> sign_of(const ExprNode& e, const NamedValues& values) {
    switch (e.kind) {
    case NodeKind::Sum: {
        if (auto s = plain_sign(e, values)) return s;
        auto M = log10_magnitude(e, values);
        if (!M) return std::nullopt;
        for (const ExprNode& k : e.kids) {
            auto m = log10_magnitude(k, values);
            // When one term dominates, log10_magnitude hands back that term's own figure
            // unchanged, so an exact comparison finds it and its sign is the sum's: exp(1000) - 5
            // is positive.
            if (m && *m == *M) return sign_of(k, values);
        }
        return std::nullopt;
    }
    case NodeKind::Product: {
        double s = 1.0;
        for (const ExprNode& k : e.kids) {
            auto f = sign_of(k, values);
            // A factor of 0 has no sign, so the product has none either.
            if (!f) return std::nullopt;
            s *= *f;
        }
        return s;
    }
    case NodeKind::Pow: {
        auto b = sign_of(e.kids[0], values);
        if (!b) return std::nullopt;
        // For a positive base the exponent is not looked at. A negative one needs a whole
        // exponent, whose parity decides: (-2)^3 leaves a remainder of 1 and gives -1. fmod
        // returns -1 for -3, hence the comparison with 0 and not with 1.
        if (*b > 0) return 1.0;
        auto x = evaluate(e.kids[1], values);
        if (!x.ok() || x.value().im != 0) return std::nullopt;
        double n = x.value().re;
        if (!std::isfinite(n) || std::trunc(n) != n) return std::nullopt;
        return std::fmod(n, 2.0) == 0 ? 1.0 : -1.0;
    }
    case NodeKind::Call:
        // Decided without evaluating, so an exponential that overflows has a sign too.
        if (e.func == ExprFunc::exp) return 1.0;
        return plain_sign(e, values);
    case NodeKind::Num:
    case NodeKind::Ratio:
    case NodeKind::Complex:
    case NodeKind::Sym:
        return plain_sign(e, values);
    }
    return std::nullopt;
}

// Tells whether the figure of log10_magnitude can be relied on in spite of rounding. It takes the
// same cases: an ordinary value is judged by its error bound, while powers and exponentials are
// judged by the error of the exponent, since their value may not fit a double.
bool magnitude_is_reliable(const ExprNode& e, const NamedValues& values) {
    switch (e.kind) {
    case NodeKind::Sum: {
        if (value_is_well_determined(values, e)) return true;
        // A sum that is not well determined can still pass through a dominant term, but then every
        // term must be reliable, because the comparison used the sizes of all of them.
        if (!log10_magnitude(e, values)) return false;
        for (const ExprNode& k : e.kids)
            if (!magnitude_is_reliable(k, values)) return false;
        return true;
    }
    case NodeKind::Product:
        for (const ExprNode& k : e.kids)
            if (!magnitude_is_reliable(k, values)) return false;
        return true;
    case NodeKind::Pow: {
        auto x = evaluate_with_error(e.kids[1], values);
        if (!x.ok()) return false;
        const Bounded& xb = x.value();
        if (xb.im != 0 || !std::isfinite(xb.re) || !std::isfinite(xb.err)) return false;
        if (!magnitude_is_reliable(e.kids[0], values)) return false;
        double g = log10_magnitude(e.kids[0], values).value_or(0.0);
        // An exponent error moves the logarithm by that error times |g|. Half a decade is allowed,
        // or 1e-9 of the logarithm if that is more; the relative limit takes over above 5e8
        // decades.
        return xb.err * std::fabs(g) <= std::max(std::fabs(xb.re * g) * 1e-9, 0.5);
    }
    case NodeKind::Call:
        if (e.func == ExprFunc::exp) {
            if (e.kids.empty()) return false;
            auto x = evaluate_with_error(e.kids[0], values);
            if (!x.ok()) return false;
            const Bounded& xb = x.value();
            if (xb.im != 0 || !std::isfinite(xb.re) || !std::isfinite(xb.err)) return false;
            // The same limit as for powers, with the argument converted to decades: exp(1000) has
            // about 434 of them, so its argument may be off by up to 0.5 * 2.3026 = 1.15.
            return xb.err / kLn10 <= std::max(std::fabs(xb.re / kLn10) * 1e-9, 0.5);
        }
        return value_is_well_determined(values, e);
    case NodeKind::Num:
    case NodeKind::Ratio:
    case NodeKind::Complex:
    case NodeKind::Sym:
        return value_is_well_determined(values, e);
    }
    return false;
}

bool contains_log1p(const ExprNode& e) {
    return any_node(
        e, [](const ExprNode& n) { return n.kind == NodeKind::Call && n.func == ExprFunc::log1p; });
}

std::optional<std::pair<double, double>> sum_with_binding(const std::vector<ExprNode>& nodes,
                                                          const NamedValues& values,
                                                          const std::string& name, double value) {
    // The binding is made in a copy, so the caller's values stay as they were. An existing value
    // under this name is replaced for this sum.
    NamedValues bound = values;
    bound[name] = value;
    double sum = 0.0, err = 0.0;
    for (const ExprNode& n : nodes) {
        auto r = evaluate_with_error(n, bound);
        // One term that fails, is not finite or has an imaginary part makes the whole result none.
        // An empty list gives a sum and an error of 0.
        if (!r.ok() || !std::isfinite(r.value().re) || r.value().im != 0) return std::nullopt;
        sum += r.value().re;
        err += r.value().err;
    }
    return std::make_pair(sum, err);
}

}  // namespace expr
