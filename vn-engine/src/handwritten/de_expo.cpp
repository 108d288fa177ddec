// The exact decomposition of a function of t into terms c t^n e^(a t), with
// complex constants c and a, the way the Laplace procedures transform it.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "exact/sym_arith.h"
#include "exact/sym_eval.h"
#include "exact/sym_pow.h"
#include "exact/sym_walk.h"
#include "handwritten/differential_equations.h"
#include "handwritten/handwritten.h"
#include "runtime/py_compare.h"

namespace handwritten::differential_equations {

namespace {

// Every recursive step from terms_of down passes depth + 1, so this bounds the call stack on
// deeply nested expressions; beyond it the answer is the general refusal.
constexpr int kMaxExpoDepth = 64;
// Applied to a product after merging, but to a growing Add before merging, so that the quadratic
// scan in merge_terms stays bounded.
constexpr std::size_t kMaxTerms = 4000;
// Tested on the two sizes before a product is built, so an oversized product costs neither time
// nor memory.
constexpr std::size_t kMaxPairs = 16000;
constexpr std::int64_t kMaxWholePower = 400;
// Tested twice: before a power is expanded in terms_of_pow, and on each finished term in
// expo_terms_of, because a product can exceed it even when each of its factors does not.
constexpr std::uint32_t kMaxTPower = 12;
// Largest power to which a constant sum is multiplied out; above it the power is kept whole as one
// constant factor.
constexpr std::int64_t kMaxExpandedPower = 64;

using Refusal = vn::Err<std::string_view>;

Refusal general() { return {kGeneralRefusal}; }

// The value 1, written as 1 * i^0 * t^0 * e^0. It is the starting point for building single terms
// and the identity for products, so callers set just the fields that differ.
ExpoTerm unit_term() {
    return ExpoTerm{sym::Rational(1), sym::one(),  sym::zero(), sym::zero(),
                    sym::zero(),      sym::zero(), 0,           0};
}

// A structural test: an expression that equals zero but is not reduced to the number 0 does not
// pass.
bool is_exact_zero(const sym::ExprRef& e) { return e->is_number() && e->number() == 0; }

// Compares everything except the coefficient, since terms that agree here can be added by adding
// coefficients. Both terms must already be normalised. Expressions are compared by form, so equal
// values written differently stay separate terms, which leaves the sum correct but longer.
bool same_shape(const ExpoTerm& a, const ExpoTerm& b) {
    return a.i_power == b.i_power && a.power == b.power && py::expr_eq(a.factor, b.factor) &&
           py::expr_eq(a.rate_re, b.rate_re) && py::expr_eq(a.rate_im, b.rate_im) &&
           py::expr_eq(a.offset_re, b.offset_re) && py::expr_eq(a.offset_im, b.offset_im);
}

// The multiple q of pi an addend is (pi itself, or a number times pi).
std::optional<sym::Rational> pi_multiple(const sym::ExprRef& e) {
    if (e->is(sym::ExprKind::Pi)) return sym::Rational(1);
    // Just a two-child product qualifies: 3*pi gives 3, while 3*pi*x gives nothing and stays in
    // the offset.
    if (!e->is(sym::ExprKind::Mul) || e->children().size() != 2) return std::nullopt;
    const sym::ExprRef& a = e->children()[0];
    const sym::ExprRef& b = e->children()[1];
    if (a->is_number() && b->is(sym::ExprKind::Pi)) return a->number();
    if (b->is_number() && a->is(sym::ExprKind::Pi)) return b->number();
    return std::nullopt;
}

TermSum negated(const TermSum& s) {
    TermSum out;
    for (const ExpoTerm& u : s) out.push_back(scale_term(u, sym::Rational(-1), 0));
    return out;
}

// The one-term sum exp(s) scaled by r i^k.
vn::Result<ExpoTerm, std::string_view> scaled_exp(const TermSum& s, const sym::Rational& r,
                                                  std::int64_t k) {
    // Fails exactly when exp_of_term_sum does, that is when s is not linear in t.
    auto e = exp_of_term_sum(s);
    if (!e.ok()) return e;
    return scale_term(e.value(), r, k);
}

vn::Result<TermSum, std::string_view> constant_factor(const sym::ExprRef& e) {
    // A constant may be any expression free of t and is carried unevaluated as the factor.
    // Normalising then moves it into the coefficient if it is a plain number.
    if (contains_t(*e)) return general();
    ExpoTerm u = unit_term();
    u.factor = e;
    return TermSum{normalise_term(std::move(u))};
}

std::optional<std::int64_t> whole_number(const sym::Expr& e) {
    // The range test comes before get_si, which would otherwise return a truncated value for an
    // integer wider than a long.
    if (!e.is_number() || e.number().get_den() != 1 || !e.number().get_num().fits_slong_p()) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(e.number().get_num().get_si());
}

// Splits on where t occurs: in neither part the power is a constant, in the exponent alone it is
// rewritten as an exponential, and in the base it needs a whole exponent and becomes repeated
// multiplication.
vn::Result<TermSum, std::string_view> terms_of_pow(const sym::ExprRef& e, int depth) {
    const sym::ExprRef& b = e->base();
    const sym::ExprRef& x = e->exponent();
    const bool base_t = contains_t(*b);
    const bool exp_t = contains_t(*x);
    if (!base_t && !exp_t) {
        const auto k = whole_number(*x);
        // Multiplying out a constant sum lets its parts combine with other terms: (1 + pi)^2
        // becomes the terms 1, 2 pi and pi^2 instead of one opaque factor. Zero, negative and
        // fractional exponents are left to constant_factor.
        if (b->is(sym::ExprKind::Add) && k && *k >= 1 && *k <= kMaxExpandedPower) {
            auto s = terms_of(b, depth + 1);
            if (!s.ok()) return s;
            return power_of_term_sum(s.value(), static_cast<std::uint32_t>(*k));
        }
        return constant_factor(e);
    }
    if (!base_t) {
        auto v = sym::expr_to_f64(*b, sym::lookup_nothing());
        // b^x = e^(x log b) needs a real logarithm, so the base must evaluate to a positive
        // double. Written as a negated comparison, the test also refuses NaN.
        if (!v.ok() || !(v.value() > 0.0)) return general();
        // For 2^t the product is t log(2), and exp_of_term_sum then puts log(2) into the real
        // rate.
        sym::ExprRef product = sym::expr_mul(x, sym::apply_function(sym::FuncKind::log, b));
        auto s = terms_of(product, depth + 1);
        if (!s.ok()) return s;
        auto r = exp_of_term_sum(s.value());
        if (!r.ok()) return vn::Err{r.error()};
        return TermSum{std::move(r).value()};
    }
    const auto k = whole_number(*x);
    // Reached when t is in the base, so this refuses both t^t and fractional powers such as
    // t^(1/2).
    if (!k) return general();
    auto sr = terms_of(b, depth + 1);
    if (!sr.ok()) return sr;
    const TermSum& s = sr.value();
    if (*k <= 0) {
        // A single term is the only sum whose reciprocal is again a term, and t^-n has no place in
        // the form. The size test also turns away the empty sum, so zero is not inverted.
        if (s.size() != 1 || s[0].power != 0 || *k < -kMaxWholePower) return general();
        // Inverts first, then multiplies up: (3 e^(2t))^-2 goes through (1/3) e^(-2t) to (1/9)
        // e^(-4t). With k = 0 the loop does not run and the result is 1.
        return power_of_term_sum(TermSum{reciprocal_term(s[0])}, static_cast<std::uint32_t>(-*k));
    }
    if (!s.empty()) {
        std::uint32_t top = 0;
        for (const ExpoTerm& u : s) top = std::max(top, u.power);
        // Finds the highest power of t before expanding: (t + 1)^13 has 1 * 13 = 13 and is
        // refused. The product is taken in doubles because k can be any 64-bit value. Standing
        // before the kMaxWholePower test, it gives t^500 the more specific power message.
        if (static_cast<double>(top) * static_cast<double>(*k) > kMaxTPower) {
            return vn::Err{std::string_view(kPowerRefusal)};
        }
    }
    // Bounds the multiplications for bases with no power of t, such as sums of exponentials, which
    // the test above lets through.
    if (*k > kMaxWholePower) return general();
    return power_of_term_sum(s, static_cast<std::uint32_t>(*k));
}

// f(u) as exponentials of u, by the function table's expo column: exp(u)
// itself, or c+ i^k+ exp(v) + c- i^k- exp(-v) with v = u (real) or v = i u
// (imaginary) and c = sign / 2 (Euler's forms of sinh, cosh, sin and cos).
enum class Expo : std::uint8_t { none, exponential, euler };
enum class Rotation : std::uint8_t { real, imaginary };
// The signs and powers of i are read only when kind is euler; the defaults describe a function
// with no exponential form.
struct ExpoForm {
    Expo kind = Expo::none;
    Rotation rotation = Rotation::real;
    std::int64_t plus_sign = 0, plus_i_power = 0, minus_sign = 0, minus_i_power = 0;
};

constexpr ExpoForm euler(Rotation rotation, std::int64_t plus_sign, std::int64_t plus_i_power,
                         std::int64_t minus_sign, std::int64_t minus_i_power) {
    return {Expo::euler, rotation, plus_sign, plus_i_power, minus_sign, minus_i_power};
}

// The table is expanded into one case per function, each returning its expo entry. The local
// constants and the EULER macro supply names for those entries, so renaming one means changing the
// table too.
ExpoForm exponential_form(sym::FuncKind f) {
    constexpr ExpoForm none{};
    constexpr ExpoForm exponential{Expo::exponential};
#define EULER(rotation, plus_sign, plus_i_power, minus_sign, minus_i_power) \
    euler(Rotation::rotation, plus_sign, plus_i_power, minus_sign, minus_i_power)
    switch (f) {
#define VN_FUNCTION(id, name, code, pack, at_zoo, rules, domain, numerator, denominator, mp, \
                    derivative, jet, series, zeros, expo, ...)                               \
    case sym::FuncKind::id:                                                                  \
        return expo;
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
    }
#undef EULER
    // Reached when no case matches the function, which is then treated as having no exponential
    // form.
    return none;
}

vn::Result<TermSum, std::string_view> terms_of_function(const sym::ExprRef& e, int depth) {
    const ExpoForm form = exponential_form(e->func());
    // Such a function is still accepted when its argument is free of t; constant_factor makes that
    // check.
    if (form.kind == Expo::none) return constant_factor(e);
    auto sr = terms_of(e->arg(), depth + 1);
    if (!sr.ok()) return sr;
    const TermSum& s = sr.value();
    if (form.kind == Expo::exponential) {
        auto r = exp_of_term_sum(s);
        if (!r.ok()) return vn::Err{r.error()};
        return TermSum{std::move(r).value()};
    }
    const sym::Rational half = one_half();
    const bool imaginary = form.rotation == Rotation::imaginary;
    // For an imaginary rotation the exponents are i u and -i u, so cos(2t) becomes (1/2) e^(2it) +
    // (1/2) e^(-2it). For a real one they are u and -u, as in cosh.
    auto plus = scaled_exp(imaginary ? times_i(s) : s, half * form.plus_sign, form.plus_i_power);
    auto minus = scaled_exp(imaginary ? times_minus_i(s) : negated(s), half * form.minus_sign,
                            form.minus_i_power);
    if (!plus.ok()) return vn::Err{plus.error()};
    if (!minus.ok()) return vn::Err{minus.error()};
    // The two terms coincide in shape when u has decomposed to nothing, and merging then adds or
    // cancels them.
    return merge_terms(TermSum{std::move(plus).value(), std::move(minus).value()});
}

// A double of a constant part, or Type "can't convert expression to complex".
py::Result<double> constant_value(const sym::ExprRef& e) {
    auto v = sym::expr_to_f64(*e, sym::lookup_nothing());
    // An infinite or NaN result is treated like a failed evaluation, so callers receive a finite
    // double or an error.
    if (!v.ok() || !std::isfinite(v.value())) {
        return py::fail(py::PyError::type("can't convert expression to complex"));
    }
    return v.value();
}

}  // namespace

bool contains_t(const sym::Expr& e) {
    return sym::any_node(
        e, [](const sym::Expr& n) { return n.is(sym::ExprKind::Symbol) && n.name() == "t"; });
}

sym::Rational one_half() { return sym::Rational(1, 2); }

// Brings a term to the form same_shape relies on: a numeric factor goes into the coefficient,
// half-integer multiples of pi leave the imaginary offset, and i_power ends as 0 or 1. The value
// of the term does not change.
ExpoTerm normalise_term(ExpoTerm u) {
    if (u.factor->is_number()) {
        u.coefficient *= u.factor->number();
        u.factor = sym::one();
    }
    const sym::ExprList addends =
        u.offset_im->is(sym::ExprKind::Add) ? u.offset_im->children() : sym::ExprList{u.offset_im};
    // A big integer, so that adding up several long-sized multiples cannot overflow.
    sym::BigInt k = 0;
    sym::ExprList kept;
    for (const sym::ExprRef& a : addends) {
        const auto q = pi_multiple(a);
        if (q) {
            const sym::Rational twice = *q * 2;
            // Multiples of pi/2 alone are exact powers of i. An offset of 3 pi/2 gives twice = 3,
            // hence i^3, which ends below as coefficient -1 and i_power 1; pi/4 stays in the
            // offset.
            if (twice.get_den() == 1 && twice.get_num().fits_slong_p()) {
                k += twice.get_num();  // e^(i q pi) = i^(2q)
                continue;
            }
        }
        kept.push_back(a);
    }
    // When k is zero, the folded addends, if there were any, cancel each other, so the untouched
    // offset still has the right value.
    if (k != 0) u.offset_im = kept.empty() ? sym::zero() : sym::expr_add_many(std::move(kept));
    sym::BigInt m = (sym::BigInt(u.i_power) + k) % 4;
    // The remainder takes the sign of the dividend, so a negative one is shifted into 0..3.
    if (m < 0) m += 4;
    std::uint8_t ip = static_cast<std::uint8_t>(m.get_si());
    // i^2 = -1 moves into the coefficient, so that i^3 and -i are stored alike and can merge.
    if (ip >= 2) {
        u.coefficient = -u.coefficient;
        ip = static_cast<std::uint8_t>(ip - 2);
    }
    u.i_power = ip;
    return u;
}

ExpoTerm scale_term(ExpoTerm u, const sym::Rational& r, std::int64_t k) {
    u.coefficient *= r;
    // k may be negative; the second reduction brings the remainder into 0..3 before it is narrowed
    // to a byte.
    u.i_power = static_cast<std::uint8_t>(((static_cast<std::int64_t>(u.i_power) + k) % 4 + 4) % 4);
    return normalise_term(std::move(u));
}

TermSum times_i(const TermSum& s) {
    TermSum out;
    for (const ExpoTerm& u : s) out.push_back(scale_term(u, sym::Rational(1), 1));
    return out;
}

TermSum times_minus_i(const TermSum& s) {
    // Uses -i = (-1) * i.
    TermSum out;
    for (const ExpoTerm& u : s) out.push_back(scale_term(u, sym::Rational(-1), 1));
    return out;
}

// The coefficient must not be zero and the power of t must be 0: the power is reset here, not
// inverted, so the caller has to check it first, as terms_of_pow does.
ExpoTerm reciprocal_term(const ExpoTerm& u) {
    ExpoTerm r = u;
    r.coefficient = 1 / u.coefficient;
    r.factor = sym::expr_pow(u.factor, sym::minus_one());
    r.rate_re = sym::expr_neg(u.rate_re);
    r.rate_im = sym::expr_neg(u.rate_im);
    r.offset_re = sym::expr_neg(u.offset_re);
    r.offset_im = sym::expr_neg(u.offset_im);
    r.power = 0;
    if (r.i_power == 1) r.coefficient = -r.coefficient;  // 1/i = -i
    return normalise_term(std::move(r));
}

// Accepts an exponent that is linear in t with constant complex coefficients. For 2t + 3 the rate
// becomes 2 and the offset 3. The empty sum stands for 0 and gives 1.
vn::Result<ExpoTerm, std::string_view> exp_of_term_sum(const TermSum& s) {
    ExpoTerm r = unit_term();
    for (const ExpoTerm& u : s) {
        // A term that carries its own exponential, or t^2 and higher, would put the result outside
        // the form c t^n e^(a t).
        if (!is_exact_zero(u.rate_re) || !is_exact_zero(u.rate_im) || !is_exact_zero(u.offset_re) ||
            !is_exact_zero(u.offset_im) || u.power > 1) {
            return vn::Err{std::string_view(kExponentRefusal)};
        }
        sym::ExprRef v = sym::expr_mul_many({sym::make_number(u.coefficient), u.factor});
        // The power of t picks rate or offset, and the power of i picks real or imaginary part.
        // This depends on normalised input: an i_power of 2 would land in the imaginary slot
        // without its sign.
        sym::ExprRef& target = u.power == 1 ? (u.i_power == 0 ? r.rate_re : r.rate_im)
                                            : (u.i_power == 0 ? r.offset_re : r.offset_im);
        target = sym::expr_add_many({target, v});
    }
    // Needed because the offset has just been filled in: an imaginary offset of pi turns into
    // coefficient -1 here.
    return normalise_term(std::move(r));
}

vn::Result<TermSum, std::string_view> multiply_term_sums(const TermSum& a, const TermSum& b) {
    // The sizes are multiplied as doubles so that the product cannot wrap around.
    if (static_cast<double>(a.size()) * static_cast<double>(b.size()) > kMaxPairs) return general();
    TermSum out;
    out.reserve(a.size() * b.size());
    for (const ExpoTerm& u : a) {
        for (const ExpoTerm& w : b) {
            // Coefficients and factors multiply while exponents, powers of t and powers of i add.
            // The power of i can reach 2, which normalise_term turns into a sign.
            ExpoTerm p{u.coefficient * w.coefficient,
                       sym::expr_mul_many({u.factor, w.factor}),
                       sym::expr_add_many({u.rate_re, w.rate_re}),
                       sym::expr_add_many({u.rate_im, w.rate_im}),
                       sym::expr_add_many({u.offset_re, w.offset_re}),
                       sym::expr_add_many({u.offset_im, w.offset_im}),
                       u.power + w.power,
                       static_cast<std::uint8_t>(u.i_power + w.i_power)};
            out.push_back(normalise_term(std::move(p)));
        }
    }
    // Merging comes before the size test, so terms that combine or cancel do not count against the
    // limit. An empty operand yields an empty product, as zero should.
    TermSum merged = merge_terms(std::move(out));
    if (merged.size() > kMaxTerms) return general();
    return merged;
}

// Plain repeated multiplication, with the size limits applied at each step. For k = 0 the result
// is 1, even when s is empty.
vn::Result<TermSum, std::string_view> power_of_term_sum(const TermSum& s, std::uint32_t k) {
    TermSum acc{unit_term()};
    for (std::uint32_t i = 0; i < k; ++i) {
        auto next = multiply_term_sums(acc, s);
        if (!next.ok()) return next;
        acc = std::move(next).value();
    }
    return acc;
}

// Keeps terms in order of first appearance. Zero coefficients are dropped in a second pass, once
// all contributions are in, so a sum that cancels completely comes back empty.
TermSum merge_terms(TermSum s) {
    TermSum kept;
    for (ExpoTerm& u : s) {
        bool merged = false;
        for (ExpoTerm& k : kept) {
            if (same_shape(k, u)) {
                k.coefficient += u.coefficient;
                merged = true;
                break;
            }
        }
        if (!merged) kept.push_back(std::move(u));
    }
    TermSum out;
    for (ExpoTerm& u : kept) {
        if (u.coefficient != 0) out.push_back(std::move(u));
    }
    return out;
}

vn::Result<TermSum, std::string_view> terms_of(const sym::ExprRef& e, int depth) {
    if (depth > kMaxExpoDepth) return general();
    switch (e->kind()) {
    case sym::ExprKind::Number: {
        // Zero is the empty sum throughout, which is what lets callers test for it with empty().
        if (e->number() == 0) return TermSum{};
        ExpoTerm u = unit_term();
        u.coefficient = e->number();
        return TermSum{std::move(u)};
    }
    case sym::ExprKind::Pi: {
        ExpoTerm u = unit_term();
        u.factor = sym::pi();
        return TermSum{std::move(u)};
    }
    case sym::ExprKind::E: {
        ExpoTerm u = unit_term();
        // e is stored as e^1 in the offset, so it combines with other exponentials: e * exp(t)
        // becomes one term with offset 1 and rate 1.
        u.offset_re = sym::one();
        return TermSum{std::move(u)};
    }
    case sym::ExprKind::Symbol: {
        if (e->name() == "t") {
            ExpoTerm u = unit_term();
            u.power = 1;
            return TermSum{std::move(u)};
        }
        return constant_factor(e);
    }
    case sym::ExprKind::Add: {
        TermSum all;
        for (const sym::ExprRef& c : e->children()) {
            auto s = terms_of(c, depth + 1);
            if (!s.ok()) return s;
            for (ExpoTerm& u : s.value()) all.push_back(std::move(u));
            // Checked after each child, so a long sum stops growing early.
            if (all.size() > kMaxTerms) return general();
        }
        return merge_terms(std::move(all));
    }
    case sym::ExprKind::Mul: {
        // Starts from 1 and multiplies the children in one by one. After a zero child the rest are
        // still decomposed, so one that cannot be handled still causes a refusal.
        TermSum acc{unit_term()};
        for (const sym::ExprRef& c : e->children()) {
            auto s = terms_of(c, depth + 1);
            if (!s.ok()) return s;
            auto next = multiply_term_sums(acc, s.value());
            if (!next.ok()) return next;
            acc = std::move(next).value();
        }
        return acc;
    }
    case sym::ExprKind::Pow:
        return terms_of_pow(e, depth);
    case sym::ExprKind::Function:
        return terms_of_function(e, depth);
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        return general();
    }
    return general();
}

// Evaluates the exact terms to triples (c, n, a) of doubles. Exact work comes first so that
// cancelling terms vanish completely instead of leaving rounding residue.
py::Result<py::Value> expo_terms_of(const sym::ExprRef& f) {
    auto sr = terms_of(f, 0);
    if (!sr.ok()) return py::fail(py::PyError::value(std::string(sr.error())));
    const TermSum& s = sr.value();
    if (s.empty()) return py::fail(py::PyError::value("the function is identically zero"));
    std::vector<py::Value> triples;
    for (const ExpoTerm& u : s) {
        // Catches powers built up by products: t^7 (t + 1)^7 passes the test in terms_of_pow for
        // each factor but contains t^14.
        if (u.power > kMaxTPower) return py::fail(py::PyError::value(std::string(kPowerRefusal)));
        double c = sym::rational_to_f64(u.coefficient);
        if (std::isinf(c)) c = NAN;  // no double value
        VN_TRY(double k, constant_value(u.factor));
        VN_TRY(double g, constant_value(u.offset_re));
        VN_TRY(double d, constant_value(u.offset_im));
        const double r = (c * k) * std::exp(g);
        double re = r * std::cos(d);
        // With no phase the imaginary part is set to plain zero, since r * sin(0) would be -0.0
        // for negative r and NaN for infinite r.
        double im = d == 0.0 ? 0.0 : r * std::sin(d);
        // Multiplies by i: (re, im) becomes (-im, re). The temporary holds the new real part until
        // the old one has been used.
        if (u.i_power == 1) {
            const double nre = -im;
            im = re;
            re = nre;
        }
        VN_TRY(double alpha, constant_value(u.rate_re));
        VN_TRY(double beta, constant_value(u.rate_im));
        // Adding 0.0 turns -0.0 into 0.0, so negative zeros do not show in the output.
        triples.push_back(py::new_tuple({py::new_complex(re + 0.0, im + 0.0),
                                         py::new_int(static_cast<std::int64_t>(u.power)),
                                         py::new_complex(alpha + 0.0, beta + 0.0)}));
    }
    return py::new_list(std::move(triples));
}

py::Result<py::Value> expo_terms(py::Args args) {
    // Tested before the expression, so the exact mode is refused even when the expression is
    // missing.
    if (args.size() >= 2 && py::truthy(args[1])) {
        return py::fail(py::PyError::unsupported("_expo_terms(exact=True)"));
    }
    if (args.empty() || !args[0].is(py::Kind::Str)) {
        return py::fail(py::PyError::value("the expression is missing"));
    }
    VN_TRY(sym::ExprRef f, read_with_names(args[0].as_str(), {"t"}, kTransformBounds));
    return expo_terms_of(f);
}

}  // namespace handwritten::differential_equations
