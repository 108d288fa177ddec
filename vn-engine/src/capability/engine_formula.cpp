// The formula path: the relation solver over the pack's closed forms, the
// reading of a relation's inputs and target, and the failure sentences.
//
// [SECTION] Relation solver
// [SECTION] Failure messages
// [SECTION] Formula path
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "base/num.h"
#include "base/text.h"
#include "base/utf8.h"
#include "capability/coerce.h"
#include "capability/engine.h"
#include "capability/units.h"
#include "runtime/py_text.h"

namespace engine {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

using expr::Complex;
using expr::ExprNode;
using expr::NamedValues;

bool finite_c(const Complex& z) { return std::isfinite(z.re) && std::isfinite(z.im); }

std::optional<Complex> eval_finite(const ExprNode& e, const NamedValues& v) {
    auto r = expr::evaluate(e, v);
    if (!r.ok() || !finite_c(r.value())) return std::nullopt;
    return r.value();
}

// The node whose magnitude can be trusted: the form itself, else the first
// reliable rewriting.
const ExprNode* reliable_form(const pack::FormVariant& fv, const NamedValues& known) {
    if (expr::magnitude_is_reliable(fv.form, known)) return &fv.form;
    for (const ExprNode& v : fv.variants)
        if (expr::magnitude_is_reliable(v, known)) return &v;
    return nullptr;
}

std::string spaced(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '_') c = ' ';
    return out;
}

}  // namespace

// [SECTION] Relation solver ------------------------------------------------------------

std::optional<std::pair<double, double>> relative_residual(const pack::Relation& rel,
                                                           const NamedValues& values) {
    double sre = 0, sim = 0, M = 0, E = 0, B = 0;
    for (const ExprNode& t : rel.residual_terms) {
        auto r = expr::evaluate_with_error(t, values);
        if (!r.ok() || !std::isfinite(r.value().re) || !std::isfinite(r.value().im))
            return std::nullopt;
        sre += r.value().re;
        sim += r.value().im;
        M += std::hypot(r.value().re, r.value().im);
        E += r.value().err;
    }
    for (const ExprNode& t : rel.residual_bounded) {
        auto r = eval_finite(t, values);
        if (!r) return std::nullopt;
        B += std::hypot(r->re, r->im);
    }
    double scale = std::isnan(B) ? M : std::max(M, B);
    if (scale > 0) return std::make_pair(std::hypot(sre, sim) / scale, E / scale);
    return std::make_pair(0.0, 0.0);
}

namespace {

bool residual_passes(const pack::Relation& rel, const NamedValues& known, const std::string& target,
                     double x) {
    NamedValues v = known;
    v[target] = x;
    auto r = relative_residual(rel, v);
    return r && (r->first <= 1e-9 || r->first <= 4 * r->second);
}

// The flags of the forms that gave no usable value; a later form overwrites
// an earlier one's exponent.
struct Flags {
    bool out_of_range = false;
    double exponent = 0;
    bool wrong_sign = false;
    double ws_sign = 1, ws_exponent = 0;
    bool cancellation = false;
};

// Newton steps on the residual sum; returns the refined value and the error
// estimate (+inf when no refinement could be made).
std::pair<double, double> refine(const pack::Relation& rel, const NamedValues& known,
                                 const std::string& target, double x0) {
    auto f = [&](double t) { return expr::sum_with_binding(rel.residual_terms, known, target, t); };
    auto fx = f(x0);
    if (!fx) return {x0, kInf};
    double x = x0;
    double d = std::numeric_limits<double>::quiet_NaN();
    for (int step = 0; step < 6; ++step) {
        double s = std::max(std::fabs(x), 1e-300), h = s * 1e-7;
        auto fp = f(x + h), fm = f(x - h);
        if (!fp || !fm) return {x0, kInf};
        d = (fp->first - fm->first) / (2 * h);
        if (fx->first == 0 || 2 * fx->second >= std::fabs(fx->first) || d == 0 || !std::isfinite(d))
            break;
        double xn = x - fx->first / d;
        if (!std::isfinite(xn) || std::fabs(xn - x) > s * 1e-3) break;
        auto fn = f(xn);
        if (!fn) return {x0, kInf};
        if (std::fabs(fn->first) >= std::fabs(fx->first)) break;
        x = xn;
        fx = fn;
    }
    double est =
        (std::isfinite(d) && d != 0) ? (fx->second + std::fabs(fx->first)) / std::fabs(d) : kInf;
    return {x, est};
}

// One solve of a relation for its target: what it reads, and what it has
// found so far over the target's form variants.
struct RelationSolve {
    const pack::Relation& rel;
    const std::string& target;
    const NamedValues& known;
    std::string sign = "any";  // the target's sign rule
    std::vector<double> accepted, estimates, refused;
    Flags flags;
};

// An expression for the target and its value.
struct Candidate {
    const ExprNode* expr = nullptr;
    Complex value;
};

// A failure of that kind naming the quantity.
vn::Err<SolveFailure> failure_of(SolveFailure::Kind kind, std::string name) {
    SolveFailure f;
    f.kind = kind;
    f.name = std::move(name);
    return vn::Err{f};
}

// The first known value that breaks its symbol's sign rule (a NaN breaks both
// rules), in declaration order.
std::optional<SolveFailure> known_sign_failure(const pack::Relation& rel,
                                               const NamedValues& known) {
    for (const pack::SymbolSpec& s : rel.symbols) {
        auto it = known.find(s.name);
        if (it == known.end()) continue;
        double v = it->second;
        if ((s.sign == "nonnegative" && !(v >= 0)) || (s.sign == "positive" && !(v > 0))) {
            SolveFailure f;
            f.kind = SolveFailure::Kind::InputSign;
            f.value = v;
            f.name = s.name;
            return f;
        }
    }
    return std::nullopt;
}

// For a form whose own value is not finite: the fallback when its value is
// finite, else the first rewriting whose value is finite, else none.
std::optional<Candidate> finite_stand_in(const pack::FormVariant& fv, const NamedValues& known) {
    std::optional<Candidate> first_finite;
    for (const ExprNode& var : fv.variants) {
        if (auto w = eval_finite(var, known)) {
            first_finite = Candidate{&var, *w};
            break;
        }
    }
    if (fv.alt) {
        if (auto w = eval_finite(*fv.alt, known)) return Candidate{&*fv.alt, *w};
    }
    return first_finite;
}

// A form that evaluated without error to a value beyond the double range and
// has no finite stand-in: flags what its magnitude and sign say, when they can
// be trusted.
void analyse_overflow(RelationSolve& s, const pack::FormVariant& fv) {
    const ExprNode* r = reliable_form(fv, s.known);
    if (r == nullptr) {
        if (expr::contains_log1p(fv.form)) s.flags.cancellation = true;
        return;
    }
    auto m = expr::log10_magnitude(*r, s.known);
    if (!m || *m <= 307) return;
    auto sg = expr::sign_of(*r, s.known);
    if (!sg) {
        s.flags.cancellation = true;
    } else if ((s.sign == "nonnegative" && *sg < 0) || (s.sign == "positive" && !(*sg > 0))) {
        s.flags.wrong_sign = true;
        s.flags.ws_sign = *sg;
        s.flags.ws_exponent = *m;
    } else {
        s.flags.out_of_range = true;
        s.flags.exponent = *m;
    }
}

// Keeps the rewriting whose relative rounding bound is strictly the smallest,
// then, when the magnitude of the kept expression cannot be trusted, the
// first rewriting whose magnitude can and whose value is finite.
void keep_most_accurate(const pack::FormVariant& fv, const NamedValues& known, Candidate& c) {
    for (const ExprNode& var : fv.variants) {
        auto wb = expr::evaluate_with_error(var, known);
        auto cb = expr::evaluate_with_error(*c.expr, known);
        if (!wb.ok() || !cb.ok()) continue;
        Complex w{wb.value().re, wb.value().im};
        double aw = std::hypot(w.re, w.im);
        if (!finite_c(w) || !(aw > 0)) continue;
        double av = std::hypot(c.value.re, c.value.im);
        double rel_c = av == 0 ? kInf : cb.value().err / av;
        if (wb.value().err / aw < rel_c) c = Candidate{&var, w};
    }
    if (expr::magnitude_is_reliable(*c.expr, known)) return;
    for (const ExprNode& var : fv.variants) {
        if (!expr::magnitude_is_reliable(var, known)) continue;
        if (auto w = eval_finite(var, known)) {
            c = Candidate{&var, *w};
            break;
        }
    }
}

// Whether the candidate's value can stand for a real value of the target;
// when it cannot because its size lies below the double range or cancels
// away, the reason is flagged.
bool real_value_in_range(RelationSolve& s, const pack::FormVariant& fv, const Candidate& c) {
    const Complex v = c.value;
    if (v.im == 0 && std::isfinite(v.re) && std::fpclassify(v.re) == FP_SUBNORMAL) {
        s.flags.out_of_range = true;
        s.flags.exponent = std::log10(std::fabs(v.re));
        return false;
    }
    if (v.re == 0 && v.im == 0 && !expr::magnitude_is_reliable(*c.expr, s.known) &&
        expr::contains_log1p(*c.expr)) {
        const ExprNode* r = reliable_form(fv, s.known);
        if (r == nullptr) {
            s.flags.cancellation = true;
            return false;
        }
        if (s.sign == "positive") {
            auto m = expr::log10_magnitude(*r, s.known);
            if (m && *m < -307) {
                s.flags.out_of_range = true;
                s.flags.exponent = *m;
            } else {
                s.flags.cancellation = true;
            }
            return false;
        }
    }
    if (s.sign == "positive") {
        auto m = expr::log10_magnitude(*c.expr, s.known);
        if (m && *m < -307) {
            s.flags.out_of_range = true;
            s.flags.exponent = *m;
            return false;
        }
    }
    // A complex value is not a solution.
    return !(std::fabs(v.im) > std::max(std::fabs(v.re), 1.0) * 1e-9);
}

// Refines the candidate's real value and accepts it, with its error estimate,
// unless the sign rule refuses it (it is kept among the refused values), the
// residual check fails, or an accepted value is the same solution.
void refine_and_admit(RelationSolve& s, const Candidate& c) {
    double x = c.value.re == 0 ? 0.0 : c.value.re;
    auto cb = expr::evaluate_with_error(*c.expr, s.known);
    double bound = cb.ok() ? cb.value().err : kInf;
    double newton = kInf;
    // A value no larger than its rounding bound is indistinguishable from zero.
    if (cb.ok() && x != 0 && cb.value().err >= std::fabs(x)) x = 0;
    if (x != 0) std::tie(x, newton) = refine(s.rel, s.known, s.target, x);
    if ((s.sign == "nonnegative" && x < 0) || (s.sign == "positive" && x <= 0)) {
        s.refused.push_back(x);
        return;
    }
    if (!residual_passes(s.rel, s.known, s.target, x)) return;
    for (double y : s.accepted)
        if (std::fabs(x - y) <= std::max(std::fabs(y), 1.0) * 1e-6) return;
    s.accepted.push_back(x);
    s.estimates.push_back(std::isnan(newton) ? bound : std::min(bound, newton));
}

// The answer once every form variant has been tried: the one accepted value,
// or why there is none or more than one.
vn::Result<Solution, SolveFailure> conclusion(const RelationSolve& s) {
    using K = SolveFailure::Kind;
    if (s.accepted.size() == 1) {
        double r = s.accepted[0], e = s.estimates[0];
        if (!std::isfinite(e) || e < std::fabs(r)) return Solution{r, e};
        // The value is indistinguishable from zero.
        if (s.sign == "positive") {
            SolveFailure f;
            f.kind = K::ValueSign;
            f.name = s.target;
            f.values = {0.0};
            return vn::Err{f};
        }
        return Solution{0.0, e};
    }
    SolveFailure f;
    f.name = s.target;
    if (s.accepted.size() >= 2) {
        f.kind = K::SeveralValues;
        f.values = s.accepted;
    } else if (s.flags.out_of_range) {
        f.kind = K::OutOfRange;
        f.exponent = s.flags.exponent;
    } else if (s.flags.wrong_sign) {
        f.kind = K::OutOfRangeWrongSign;
        f.sign = s.flags.ws_sign;
        f.exponent = s.flags.ws_exponent;
    } else if (s.flags.cancellation) {
        f.kind = K::Cancellation;
    } else if (!s.refused.empty()) {
        f.kind = K::ValueSign;
        f.values = s.refused;
    } else {
        f.kind = K::NoRealValue;
    }
    return vn::Err{f};
}

}  // namespace

vn::Result<Solution, SolveFailure> solve_relation(const pack::Relation& rel,
                                                  const std::string& target,
                                                  const NamedValues& known) {
    if (auto f = known_sign_failure(rel, known)) return vn::Err{*f};
    RelationSolve s{rel, target, known};
    if (const pack::SymbolSpec* t = find_symbol(rel.symbols, target)) s.sign = t->sign;
    auto forms = rel.forms.find(target);
    if (forms == rel.forms.end() || forms->second.empty())
        return failure_of(SolveFailure::Kind::NoRealValue, target);
    for (const pack::FormVariant& fv : forms->second) {
        // A form that fails to evaluate is skipped without trace.
        auto v = expr::evaluate(fv.form, known);
        if (!v.ok()) continue;
        std::optional<Candidate> c;
        if (finite_c(v.value())) {
            c = Candidate{&fv.form, v.value()};
        } else if (!(c = finite_stand_in(fv, known))) {
            analyse_overflow(s, fv);
            continue;
        }
        keep_most_accurate(fv, known, *c);
        if (real_value_in_range(s, fv, *c)) refine_and_admit(s, *c);
    }
    return conclusion(s);
}

// [SECTION] Failure messages -------------------------------------------------------------

std::string value_with_unit(double x, const std::optional<std::string>& unit) {
    std::string s = num::format_significant(x, 4);
    if (unit) s += " " + *unit;
    return s;
}

std::vector<std::string> number_texts(const std::vector<double>& xs) {
    std::vector<std::string> out;
    for (double x : xs) out.push_back(num::format_significant(x, 6));
    return out;
}

std::string solve_failure_message(const std::vector<pack::SymbolSpec>& symbols,
                                  const Engine& engine, const SolveFailure& failure,
                                  const TextTable& given_texts) {
    using K = SolveFailure::Kind;
    const pack::SymbolSpec* s = find_symbol(symbols, failure.name);
    if (s == nullptr) return std::string();
    std::string phrase = s->desc.empty() ? spaced(s->kind) : s->desc;
    std::optional<std::string> unit;
    if (auto it = engine.pack.kinds.find(s->kind); it != engine.pack.kinds.end()) {
        if (!it->second.unit.empty() && it->second.unit != "1") unit = it->second.unit;
    }
    std::string req = s->sign == "nonnegative" ? "zero or more"
                      : s->sign == "positive"  ? "greater than zero"
                                               : "valid";
    const std::string C = "These inputs cannot all hold at once: check each value and its unit.";
    std::string suffix = unit ? " " + *unit : std::string();
    std::string k = std::to_string(static_cast<long long>(std::floor(failure.exponent)));
    std::string who = phrase + " (" + s->name + ")";
    switch (failure.kind) {
    case K::InputSign: {
        auto it = given_texts.find(failure.name);
        std::string given =
            it != given_texts.end() ? it->second : value_with_unit(failure.value, unit);
        return who + " must be " + req + ", but it was given as " + given + ". Check this input.";
    }
    case K::ValueSign:
        if (failure.values.empty()) return std::string();
        return "with these inputs, " + who + " would come out as " +
               value_with_unit(failure.values[0], unit) + ", which is impossible: it must be " +
               req + ". " + C;
    case K::NoRealValue:
        return "with these inputs, no real value of " + who +
               " satisfies the formula (it would need, for example, the square root or logarithm "
               "of "
               "a negative number, or a division by zero). " +
               C;
    case K::SeveralValues: {
        if (failure.values.empty()) return std::string();
        std::vector<std::string> vs;
        for (double x : failure.values) vs.push_back(value_with_unit(x, unit));
        return "these inputs allow " + std::to_string(failure.values.size()) + " values of " + who +
               ": " + text::join(vs, ", ") +
               ". The formula alone cannot choose between them; use a capability or a condition "
               "that tells them apart.";
    }
    case K::OutOfRange:
        if (failure.exponent >= 0)
            return "with these inputs, " + who + " comes out at about 1e" + k + suffix +
                   ", larger than the largest number this program can represent (about 1e308).";
        return "with these inputs, " + who + " comes out at about 1e" + k + suffix +
               ", smaller than the smallest number this program can represent (about 1e-308): it "
               "is effectively zero.";
    case K::Cancellation:
        return "with these inputs " + who +
               " cannot be computed reliably: nearly equal quantities cancel in the formula and no "
               "digit of the result survives in double precision. Check each value and its unit.";
    case K::OutOfRangeWrongSign:
        return "with these inputs, " + who + " would come out at about " +
               (failure.sign < 0 ? "-" : "") + "1e" + k + suffix +
               ", which is impossible: it must be " + req + ". " + C;
    }
    return std::string();
}

// [SECTION] Formula path ---------------------------------------------------------------

const pack::SymbolSpec* find_symbol(const std::vector<pack::SymbolSpec>& symbols,
                                    std::string_view name) {
    for (const pack::SymbolSpec& s : symbols)
        if (s.name == name) return &s;
    return nullptr;
}

std::string unit_of_kind(const Engine& engine, std::string_view kind) {
    auto it = engine.pack.kinds.find(std::string(kind));
    return it == engine.pack.kinds.end() ? std::string() : it->second.unit;
}

std::vector<std::string> spaced_texts(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& t : texts) out.push_back(spaced(t));
    return out;
}

std::optional<std::string> resolve_quantity(const std::vector<pack::SymbolSpec>& symbols,
                                            const Engine& engine, std::string_view text) {
    if (const pack::SymbolSpec* s = find_symbol(symbols, text)) return s->name;
    std::string key = spaced(coerce::to_lower(utf8::trim_white_space(text)));
    auto only = [](const std::vector<const pack::SymbolSpec*>& v) -> std::optional<std::string> {
        if (v.size() == 1) return v[0]->name;
        return std::nullopt;
    };
    if (auto slash = text.find('/'); slash != std::string_view::npos) {
        std::string_view kind = text.substr(0, slash);
        std::string_view role = text.substr(slash + 1);
        if (role.empty()) role = "plain";
        std::vector<const pack::SymbolSpec*> m;
        for (const pack::SymbolSpec& s : symbols)
            if (s.kind == kind && s.role == role) m.push_back(&s);
        return only(m);
    }
    std::string as_kind = key;
    for (char& c : as_kind)
        if (c == ' ') c = '_';
    std::vector<const pack::SymbolSpec*> by_kind;
    for (const pack::SymbolSpec& s : symbols)
        if (s.kind == as_kind) by_kind.push_back(&s);
    if (by_kind.size() == 1) return by_kind[0]->name;
    if (auto it = engine.pack.labels.find(key); it != engine.pack.labels.end()) {
        const auto& [lkind, lrole] = it->second;
        std::vector<const pack::SymbolSpec*> both, kind_only;
        for (const pack::SymbolSpec& s : symbols) {
            if (s.kind != lkind) continue;
            kind_only.push_back(&s);
            if (s.role == lrole) both.push_back(&s);
        }
        if (!both.empty()) return only(both);
        return only(kind_only);
    }
    std::vector<const pack::SymbolSpec*> by_desc;
    for (const pack::SymbolSpec& s : symbols)
        if (!s.desc.empty() && coerce::to_lower(s.desc) == key) by_desc.push_back(&s);
    return only(by_desc);
}

std::vector<std::string> needs_list(const std::vector<std::string>& names,
                                    const pack::Relation& rel, const Engine& engine) {
    std::vector<std::string> out;
    for (const std::string& n : names) {
        const pack::SymbolSpec* s = find_symbol(rel.symbols, n);
        std::string what = s == nullptr ? std::string() : (s->desc.empty() ? s->kind : s->desc);
        out.push_back(n + " (" + what + ", " + unit_of_kind(engine, s ? s->kind : "") + ")");
    }
    return out;
}

std::vector<std::string> example_arguments(const std::vector<pack::SymbolSpec>& symbols,
                                           std::string_view excluded, const Engine& engine) {
    std::vector<std::string> out;
    for (const pack::SymbolSpec& s : symbols)
        if (s.name != excluded)
            out.push_back(s.name + "='... " + unit_of_kind(engine, s.kind) + "'");
    return out;
}

std::vector<std::string> others_than_target(const std::vector<std::string>& names,
                                            const std::optional<std::string>& target) {
    std::vector<std::string> out;
    for (const std::string& n : names)
        if (!target || n != *target) out.push_back(n);
    return out;
}

SiList given_si_values(const std::vector<std::string>& given_order, const NamedValues& known) {
    SiList si;
    for (const std::string& g : given_order) {
        auto it = known.find(g);
        si.emplace_back(g,
                        it != known.end() ? it->second : std::numeric_limits<double>::quiet_NaN());
    }
    return si;
}

std::vector<GivenValue> given_values(const std::vector<std::string>& given_order,
                                     const pack::Relation& rel, const Engine& engine,
                                     const NamedValues& known, const TextTable& given_texts) {
    std::vector<GivenValue> out;
    for (const std::string& g : given_order) {
        const pack::SymbolSpec* s = find_symbol(rel.symbols, g);
        auto it = known.find(g);
        auto gt = given_texts.find(g);
        out.push_back(
            GivenValue{g, s ? unit_of_kind(engine, s->kind) : std::string(),
                       it != known.end() ? it->second : std::numeric_limits<double>::quiet_NaN(),
                       gt != given_texts.end() ? gt->second : std::string()});
    }
    return out;
}

namespace {

std::string quantity_list(const std::vector<pack::SymbolSpec>& symbols, const Engine& engine) {
    std::vector<std::string> parts;
    for (const pack::SymbolSpec& s : symbols)
        parts.push_back(s.name + " (" + spaced(s.kind) + (s.role != "plain" ? "/" + s.role : "") +
                        ", " + unit_of_kind(engine, s.kind) + ")");
    return text::join(parts, ", ");
}

std::string cancellation_message(const pack::Relation& rel, const std::string& phrase,
                                 const std::string& target, double x, double rel_unc,
                                 const std::string& unit) {
    double l = -std::log10(rel_unc);
    std::uint64_t n = 0;
    if (l > 0) n = l >= 1.8e19 ? UINT64_MAX : static_cast<std::uint64_t>(std::floor(l));
    const char* tail =
        " Give the inputs with more significant digits, or check that they are not almost equal by "
        "mistake.";
    if (n <= 1)
        return rel.name + ": with these inputs " + phrase + " (" + target +
               ") cannot be computed reliably: nearly equal quantities cancel in the formula." +
               tail;
    std::string suffix = (unit.empty() || unit == "1") ? std::string() : " " + unit;
    unsigned digits = n > 65536 ? 65536u : static_cast<unsigned>(n);
    return rel.name + ": with these inputs only about " + std::to_string(n) +
           " significant digits of " + phrase + " (" + target +
           ") are certain (nearly equal quantities cancel in the formula): " + phrase + " \u2248 " +
           num::format_significant(x, digits) + suffix + "." + tail;
}

// One formula request: the relation, the key it was asked by, and the list
// of its quantities that the refusals name.
struct FormulaRequest {
    const Engine& engine;
    const pack::Relation& rel;
    std::string key;
    std::string quantities;
};

// What a request has given so far: the SI values, how each was given, and the
// order in which the symbols first got a value.
struct Givens {
    NamedValues known;
    TextTable texts;
    std::vector<std::string> order;

    // A later value of a symbol replaces the earlier one and keeps its place.
    void put(const std::string& name, double si, std::string text) {
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
        known[name] = si;
        texts[name] = std::move(text);
    }
};

// Reads one named input as a quantity of its symbol's kind, in SI; the
// refusal when the name resolves to no symbol, the value or its unit cannot
// be read, or the unit has another dimension than the kind.
std::optional<Answer> read_input(const FormulaRequest& req, const NamedInput& ni, Givens& given) {
    auto sym = resolve_quantity(req.rel.symbols, req.engine, ni.name);
    if (!sym)
        return failure_answer(Outcome::InvalidInput, "'" + ni.name + "' is not an input of " +
                                                         req.key + ". It takes: " + req.quantities +
                                                         ".");
    const pack::SymbolSpec* s = find_symbol(req.rel.symbols, *sym);
    auto kit = req.engine.pack.kinds.find(s->kind);
    // A symbol whose kind the pack lacks is a defect of the pack.
    if (kit == req.engine.pack.kinds.end()) return internal_error_answer();
    const pack::KindSpec& kind = kit->second;
    auto read = read_number_with_unit(ni.value, kind.unit);
    if (!read) return unreadable_input_answer(ni.value, kind, ni.name);
    auto unit = units::parse_unit(read->second);
    if (!unit.ok()) return unreadable_input_answer(ni.value, kind, ni.name);
    if (!(unit.value().dim == kind.dim))
        return failure_answer(Outcome::InvalidInput, ni.name + " is a " + spaced(kind.name) +
                                                         ": its unit must be like " + kind.unit +
                                                         ", not '" + read->second + "'.");
    std::string text = num::format_significant(read->first, 6) + " " + read->second;
    given.put(*sym,
              unit.value().factor * read->first + (kind.difference ? 0.0 : unit.value().offset),
              std::string(utf8::trim_white_space(text)));
    return std::nullopt;
}

// The symbol an asked-for target names; refused when it names none or names a
// symbol that already has a value.
vn::Result<std::string, Answer> explicit_target(const FormulaRequest& req, std::string_view text,
                                                const NamedValues& known) {
    auto t = resolve_quantity(req.rel.symbols, req.engine, text);
    if (!t)
        return vn::Err{failure_answer(Outcome::InvalidInput,
                                      "target '" + std::string(text) + "' is not a quantity of " +
                                          req.key + ". It has: " + req.quantities + ".")};
    if (known.count(*t))
        return vn::Err{failure_answer(Outcome::InvalidInput,
                                      *t + " is given as an input and asked for as the target.")};
    return *t;
}

// Fills in the declared default of every symbol that has no value and is not
// the target (a default whose unit does not parse is skipped); returns the
// answer's assumptions: the relation's own, then one per default used.
std::vector<std::string> fill_defaults(const pack::Relation& rel,
                                       const std::optional<std::string>& target, Givens& given) {
    std::vector<std::string> assumptions = rel.assumptions;
    for (const pack::SymbolSpec& s : rel.symbols) {
        if (given.known.count(s.name) || (target && *target == s.name) || !s.default_value)
            continue;
        const pack::SymbolDefault& d = *s.default_value;
        auto unit = units::parse_unit(d.unit);
        if (!unit.ok()) continue;
        given.put(s.name, unit.value().factor * d.value + unit.value().offset,
                  "default: " + d.assumption.value_or(""));
        assumptions.push_back(d.assumption ? *d.assumption : "default " + s.name);
    }
    return assumptions;
}

// The symbols without a value, in declaration order, each once.
std::vector<std::string> unknown_symbols(const pack::Relation& rel, const NamedValues& known) {
    std::vector<std::string> unknowns;
    for (const pack::SymbolSpec& s : rel.symbols) {
        bool dup = false;
        for (const std::string& u : unknowns) dup = dup || u == s.name;
        if (!known.count(s.name) && !dup) unknowns.push_back(s.name);
    }
    return unknowns;
}

// The target when none was asked for: the only unknown, else the left-hand
// side when it is unknown, else none.
std::optional<std::string> implied_target(const pack::Relation& rel,
                                          const std::vector<std::string>& unknowns) {
    if (unknowns.size() == 1) return unknowns[0];
    for (const std::string& u : unknowns)
        if (u == rel.lhs) return u;
    return std::nullopt;
}

// The refusal when every quantity is given, or when there is no target or
// quantities besides it are missing; none when the solver can be asked.
std::optional<Answer> incomplete_request_answer(const FormulaRequest& req,
                                                const std::vector<std::string>& unknowns,
                                                const std::optional<std::string>& target) {
    if (unknowns.empty())
        return failure_answer(Outcome::InvalidInput,
                              "every quantity of " + req.key +
                                  " is given; leave out the one to compute (or pass target=).");
    std::vector<std::string> missing = others_than_target(unknowns, target);
    if (target && missing.empty()) return std::nullopt;
    std::string excluded = target ? *target : req.rel.lhs;
    return failure_answer(
        Outcome::NeedsInput,
        req.key + " needs " + text::join(needs_list(missing, req.rel, req.engine), ", ") +
            ". Example: solve(" + py::repr_str(req.key) + ", " +
            text::join(example_arguments(req.rel.symbols, excluded, req.engine), ", ") + ").");
}

Outcome failure_outcome(SolveFailure::Kind kind) {
    using K = SolveFailure::Kind;
    switch (kind) {
    case K::SeveralValues:
        return Outcome::Ambiguous;
    case K::OutOfRange:
    case K::Cancellation:
        return Outcome::OutOfScope;
    case K::InputSign:
    case K::ValueSign:
    case K::NoRealValue:
    case K::OutOfRangeWrongSign:
        break;
    }
    return Outcome::InvalidInput;
}

// The short sentence of a failure that names no symbol of the relation.
std::string short_failure_text(const pack::Relation& rel, const SolveFailure& f) {
    using K = SolveFailure::Kind;
    switch (f.kind) {
    case K::InputSign: {
        const pack::SymbolSpec* s = find_symbol(rel.symbols, f.name);
        return f.name + " = " + num::format_significant(f.value, 6) + " violates '" +
               (s ? s->sign : std::string()) + "'.";
    }
    case K::SeveralValues:
        return std::to_string(f.values.size()) + " admissible values for " + f.name + " (" +
               text::join(number_texts(f.values), ", ") + "); the branch is not determined.";
    case K::Cancellation:
        return f.name + " cannot be computed reliably.";
    case K::ValueSign:
    case K::NoRealValue:
    case K::OutOfRange:
    case K::OutOfRangeWrongSign:
        break;
    }
    return "no admissible real value for " + f.name + ".";
}

// The answer to a failure of the solver: its sentence after the relation's
// name, with the target and the si list.
Answer solver_failure_answer(const FormulaRequest& req, const SolveFailure& f,
                             const TextTable& given_texts, const std::string& target,
                             const SiList& si) {
    std::string text = solve_failure_message(req.rel.symbols, req.engine, f, given_texts);
    if (text.empty()) text = short_failure_text(req.rel, f);
    Answer a = failure_answer(failure_outcome(f.kind), req.rel.name + ": " + text);
    a.solved_for = target;
    a.si = si;
    return a;
}

// The answer to the solver's value: checked once more against the residual
// and refused when cancellation leaves too few digits; SOLVED only when the
// check passed and the relation is dimensionally consistent.
Answer value_answer(const FormulaRequest& req, const std::string& target, const Solution& sol,
                    const Givens& given, const SiList& si, std::vector<std::string> assumptions) {
    const pack::Relation& rel = req.rel;
    const double x = sol.x;
    NamedValues with_x = given.known;
    with_x[target] = x;
    auto rr = relative_residual(rel, with_x);
    if (!rr) {
        SolveFailure f;
        f.kind = SolveFailure::Kind::NoRealValue;
        f.name = target;
        return solver_failure_answer(req, f, given.texts, target, si);
    }
    bool passed = rr->first <= 4 * rr->second || rr->first <= 1e-9;
    double rel_unc = x == 0 ? 0.0 : sol.error / std::fabs(x);
    const pack::SymbolSpec* ts = find_symbol(rel.symbols, target);
    std::string phrase = ts != nullptr ? (ts->desc.empty() ? spaced(ts->kind) : ts->desc) : target;
    std::string unit = unit_of_kind(req.engine, ts != nullptr ? ts->kind : "");
    if (passed && rel.dimensions_consistent && rel_unc > 1e-5) {
        Answer a = failure_answer(Outcome::OutOfScope,
                                  cancellation_message(rel, phrase, target, x, rel_unc, unit));
        a.solved_for = target;
        a.si = si;
        return a;
    }
    bool ok = passed && rel.dimensions_consistent;
    Answer a;
    a.outcome = ok ? Outcome::Solved : Outcome::InternalError;
    if (ok) a.value = x;
    a.si = si;
    a.phrase = phrase;
    a.assumptions = std::move(assumptions);
    if (!rel.requires_.empty())
        a.assumptions.push_back("the situation is: " +
                                text::join(spaced_texts(rel.requires_), ", "));
    a.name = rel.name;
    a.equation = rel.equation;
    a.given = given_values(given.order, rel, req.engine, given.known, given.texts);
    a.unit = unit;
    a.solved_for = target;
    a.target = target;
    return a;
}

}  // namespace

Answer solve_formula(const Engine& engine, const pack::Relation& rel, std::string_view key,
                     const std::vector<NamedInput>& inputs,
                     std::optional<std::string_view> target_text) {
    const FormulaRequest req{engine, rel, std::string(key), quantity_list(rel.symbols, engine)};
    Givens given;
    for (const NamedInput& ni : inputs)
        if (auto refusal = read_input(req, ni, given)) return std::move(*refusal);
    std::optional<std::string> target;
    if (target_text) {
        auto asked = explicit_target(req, *target_text, given.known);
        if (!asked.ok()) return std::move(asked).error();
        target = std::move(asked).value();
    }
    std::vector<std::string> assumptions = fill_defaults(rel, target, given);
    const std::vector<std::string> unknowns = unknown_symbols(rel, given.known);
    if (!target) target = implied_target(rel, unknowns);
    if (auto refusal = incomplete_request_answer(req, unknowns, target)) return std::move(*refusal);
    const SiList si = given_si_values(given.order, given.known);
    auto solved = solve_relation(rel, *target, given.known);
    if (!solved.ok()) return solver_failure_answer(req, solved.error(), given.texts, *target, si);
    return value_answer(req, *target, solved.value(), given, si, std::move(assumptions));
}

}  // namespace engine
