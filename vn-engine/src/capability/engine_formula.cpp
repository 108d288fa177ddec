// The formula path: the relation solver over the pack's closed forms, the
// reading of a relation's inputs and target, and the failure sentences.
//
// [SECTION] Relation solver
// [SECTION] Failure messages
// [SECTION] Formula path
#include <cmath>
#include <limits>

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

}  // namespace

vn::Result<Solution, SolveFailure> solve_relation(const pack::Relation& rel,
                                                  const std::string& target,
                                                  const NamedValues& known) {
    using K = SolveFailure::Kind;
    auto failure = [](K kind, std::string name) {
        SolveFailure f;
        f.kind = kind;
        f.name = std::move(name);
        return vn::Err{f};
    };
    for (const pack::SymbolSpec& s : rel.symbols) {
        auto it = known.find(s.name);
        if (it == known.end()) continue;
        double v = it->second;
        if ((s.sign == "nonnegative" && !(v >= 0)) || (s.sign == "positive" && !(v > 0))) {
            SolveFailure f;
            f.kind = K::InputSign;
            f.value = v;
            f.name = s.name;
            return vn::Err{f};
        }
    }
    std::string sign = "any";
    if (const pack::SymbolSpec* t = find_symbol(rel.symbols, target)) sign = t->sign;
    auto forms_it = rel.forms.find(target);
    if (forms_it == rel.forms.end() || forms_it->second.empty())
        return failure(K::NoRealValue, target);

    std::vector<double> accepted, estimates, refused;
    Flags flags;

    for (const pack::FormVariant& fv : forms_it->second) {
        auto v0 = expr::evaluate(fv.form, known);
        if (!v0.ok()) continue;
        const ExprNode* c = nullptr;
        Complex v = v0.value();
        if (finite_c(v)) {
            c = &fv.form;
        } else {
            const ExprNode* first_finite = nullptr;
            Complex first_value;
            for (const ExprNode& var : fv.variants) {
                if (auto w = eval_finite(var, known)) {
                    first_finite = &var;
                    first_value = *w;
                    break;
                }
            }
            std::optional<Complex> alt_value;
            if (fv.alt) alt_value = eval_finite(*fv.alt, known);
            if (alt_value) {
                c = &*fv.alt;
                v = *alt_value;
            } else if (first_finite != nullptr) {
                c = first_finite;
                v = first_value;
            } else {
                // Overflow analysis: the value lies beyond the double range.
                const ExprNode* r = reliable_form(fv, known);
                if (r == nullptr) {
                    if (expr::contains_log1p(fv.form)) flags.cancellation = true;
                    continue;
                }
                auto m = expr::log10_magnitude(*r, known);
                if (!m || *m <= 307) continue;
                auto sg = expr::sign_of(*r, known);
                if (!sg) {
                    flags.cancellation = true;
                } else if ((sign == "nonnegative" && *sg < 0) ||
                           (sign == "positive" && !(*sg > 0))) {
                    flags.wrong_sign = true;
                    flags.ws_sign = *sg;
                    flags.ws_exponent = *m;
                } else {
                    flags.out_of_range = true;
                    flags.exponent = *m;
                }
                continue;
            }
        }
        // Keep the most accurate rewriting.
        for (const ExprNode& var : fv.variants) {
            auto wb = expr::evaluate_with_error(var, known);
            auto cb = expr::evaluate_with_error(*c, known);
            if (!wb.ok() || !cb.ok()) continue;
            Complex w{wb.value().re, wb.value().im};
            double aw = std::hypot(w.re, w.im);
            if (!finite_c(w) || !(aw > 0)) continue;
            double av = std::hypot(v.re, v.im);
            double rel_c = av == 0 ? kInf : cb.value().err / av;
            if (wb.value().err / aw < rel_c) {
                c = &var;
                v = w;
            }
        }
        if (!expr::magnitude_is_reliable(*c, known)) {
            for (const ExprNode& var : fv.variants) {
                if (!expr::magnitude_is_reliable(var, known)) continue;
                if (auto w = eval_finite(var, known)) {
                    c = &var;
                    v = *w;
                    break;
                }
            }
        }
        // Classify, refine and check.
        if (v.im == 0 && std::isfinite(v.re) && std::fpclassify(v.re) == FP_SUBNORMAL) {
            flags.out_of_range = true;
            flags.exponent = std::log10(std::fabs(v.re));
            continue;
        }
        if (v.re == 0 && v.im == 0 && !expr::magnitude_is_reliable(*c, known) &&
            expr::contains_log1p(*c)) {
            const ExprNode* r = reliable_form(fv, known);
            if (r == nullptr) {
                flags.cancellation = true;
                continue;
            }
            if (sign == "positive") {
                auto m = expr::log10_magnitude(*r, known);
                if (m && *m < -307) {
                    flags.out_of_range = true;
                    flags.exponent = *m;
                } else {
                    flags.cancellation = true;
                }
                continue;
            }
        }
        if (sign == "positive") {
            auto m = expr::log10_magnitude(*c, known);
            if (m && *m < -307) {
                flags.out_of_range = true;
                flags.exponent = *m;
                continue;
            }
        }
        if (std::fabs(v.im) > std::max(std::fabs(v.re), 1.0) * 1e-9) continue;
        double x = v.re == 0 ? 0.0 : v.re;
        auto cb = expr::evaluate_with_error(*c, known);
        double bound = cb.ok() ? cb.value().err : kInf;
        double newton = kInf;
        bool zeroed = false;
        if (cb.ok() && x != 0 && cb.value().err >= std::fabs(x)) {
            x = 0;
            zeroed = true;
        }
        if (x != 0 && !zeroed) {
            auto [rx, est] = refine(rel, known, target, x);
            x = rx;
            newton = est;
        }
        if ((sign == "nonnegative" && x < 0) || (sign == "positive" && x <= 0)) {
            refused.push_back(x);
            continue;
        }
        if (!residual_passes(rel, known, target, x)) continue;
        bool same = false;
        for (double y : accepted)
            if (std::fabs(x - y) <= std::max(std::fabs(y), 1.0) * 1e-6) same = true;
        if (same) continue;
        accepted.push_back(x);
        double est = std::isnan(newton) ? bound : std::min(bound, newton);
        estimates.push_back(est);
    }

    if (accepted.size() == 1) {
        double r = accepted[0], e = estimates[0];
        if (!std::isfinite(e) || e < std::fabs(r)) return Solution{r, e};
        if (sign == "positive") {
            SolveFailure f;
            f.kind = K::ValueSign;
            f.name = target;
            f.values = {0.0};
            return vn::Err{f};
        }
        return Solution{0.0, e};
    }
    if (accepted.size() >= 2) {
        SolveFailure f;
        f.kind = K::SeveralValues;
        f.name = target;
        f.values = accepted;
        return vn::Err{f};
    }
    SolveFailure f;
    f.name = target;
    if (flags.out_of_range) {
        f.kind = K::OutOfRange;
        f.exponent = flags.exponent;
    } else if (flags.wrong_sign) {
        f.kind = K::OutOfRangeWrongSign;
        f.sign = flags.ws_sign;
        f.exponent = flags.ws_exponent;
    } else if (flags.cancellation) {
        f.kind = K::Cancellation;
    } else if (!refused.empty()) {
        f.kind = K::ValueSign;
        f.values = refused;
    } else {
        f.kind = K::NoRealValue;
    }
    return vn::Err{f};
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

}  // namespace

Answer solve_formula(const Engine& engine, const pack::Relation& rel, std::string_view key,
                     const std::vector<NamedInput>& inputs,
                     std::optional<std::string_view> target_text) {
    const std::string skey(key);
    const std::string quantities = quantity_list(rel.symbols, engine);
    NamedValues known;
    TextTable given_texts;
    std::vector<std::string> given_order;

    for (const NamedInput& ni : inputs) {
        auto sym = resolve_quantity(rel.symbols, engine, ni.name);
        if (!sym)
            return failure_answer(
                Outcome::InvalidInput,
                "'" + ni.name + "' is not an input of " + skey + ". It takes: " + quantities + ".");
        const pack::SymbolSpec* s = find_symbol(rel.symbols, *sym);
        auto kit = engine.pack.kinds.find(s->kind);
        // A symbol whose kind the pack lacks is a defect of the pack.
        if (kit == engine.pack.kinds.end()) return internal_error_answer();
        const pack::KindSpec& kind = kit->second;
        auto read = read_number_with_unit(ni.value, kind.unit);
        if (!read) return unreadable_input_answer(ni.value, kind, ni.name);
        auto unit = units::parse_unit(read->second);
        if (!unit.ok()) return unreadable_input_answer(ni.value, kind, ni.name);
        if (!(unit.value().dim == kind.dim))
            return failure_answer(Outcome::InvalidInput, ni.name + " is a " + spaced(kind.name) +
                                                             ": its unit must be like " +
                                                             kind.unit + ", not '" + read->second +
                                                             "'.");
        bool seen = false;
        for (const std::string& g : given_order) seen = seen || g == *sym;
        if (!seen) given_order.push_back(*sym);
        known[*sym] =
            unit.value().factor * read->first + (kind.difference ? 0.0 : unit.value().offset);
        std::string text = num::format_significant(read->first, 6) + " " + read->second;
        given_texts[*sym] = std::string(utf8::trim_white_space(text));
    }

    std::optional<std::string> target;
    if (target_text) {
        auto t = resolve_quantity(rel.symbols, engine, *target_text);
        if (!t)
            return failure_answer(Outcome::InvalidInput, "target '" + std::string(*target_text) +
                                                             "' is not a quantity of " + skey +
                                                             ". It has: " + quantities + ".");
        if (known.count(*t))
            return failure_answer(Outcome::InvalidInput,
                                  *t + " is given as an input and asked for as the target.");
        target = *t;
    }

    std::vector<std::string> assumptions = rel.assumptions;
    for (const pack::SymbolSpec& s : rel.symbols) {
        if (known.count(s.name) || (target && *target == s.name) || !s.default_value) continue;
        const pack::SymbolDefault& d = *s.default_value;
        auto unit = units::parse_unit(d.unit);
        if (!unit.ok()) continue;
        known[s.name] = unit.value().factor * d.value + unit.value().offset;
        bool seen = false;
        for (const std::string& g : given_order) seen = seen || g == s.name;
        if (!seen) given_order.push_back(s.name);
        given_texts[s.name] = "default: " + d.assumption.value_or("");
        assumptions.push_back(d.assumption ? *d.assumption : "default " + s.name);
    }

    std::vector<std::string> unknowns;
    for (const pack::SymbolSpec& s : rel.symbols) {
        bool dup = false;
        for (const std::string& u : unknowns) dup = dup || u == s.name;
        if (!known.count(s.name) && !dup) unknowns.push_back(s.name);
    }
    if (!target) {
        if (unknowns.size() == 1) {
            target = unknowns[0];
        } else {
            for (const std::string& u : unknowns)
                if (u == rel.lhs) target = u;
        }
    }
    if (unknowns.empty())
        return failure_answer(Outcome::InvalidInput,
                              "every quantity of " + skey +
                                  " is given; leave out the one to compute (or "
                                  "pass target=).");
    std::vector<std::string> missing = others_than_target(unknowns, target);
    if (!target || !missing.empty()) {
        std::string excluded = target ? *target : rel.lhs;
        return failure_answer(
            Outcome::NeedsInput,
            skey + " needs " + text::join(needs_list(missing, rel, engine), ", ") +
                ". Example: solve(" + py::repr_str(skey) + ", " +
                text::join(example_arguments(rel.symbols, excluded, engine), ", ") + ").");
    }

    SiList si = given_si_values(given_order, known);
    const pack::SymbolSpec* ts = find_symbol(rel.symbols, *target);

    auto failed = [&](const SolveFailure& f) {
        using K = SolveFailure::Kind;
        Outcome outcome = Outcome::InvalidInput;
        switch (f.kind) {
        case K::SeveralValues:
            outcome = Outcome::Ambiguous;
            break;
        case K::OutOfRange:
        case K::Cancellation:
            outcome = Outcome::OutOfScope;
            break;
        case K::InputSign:
        case K::ValueSign:
        case K::NoRealValue:
        case K::OutOfRangeWrongSign:
            break;
        }
        std::string text = solve_failure_message(rel.symbols, engine, f, given_texts);
        if (text.empty()) {
            switch (f.kind) {
            case K::InputSign: {
                const pack::SymbolSpec* s = find_symbol(rel.symbols, f.name);
                text = f.name + " = " + num::format_significant(f.value, 6) + " violates '" +
                       (s ? s->sign : std::string()) + "'.";
                break;
            }
            case K::SeveralValues:
                text = std::to_string(f.values.size()) + " admissible values for " + f.name + " (" +
                       text::join(number_texts(f.values), ", ") +
                       "); the branch is not determined.";
                break;
            case K::Cancellation:
                text = f.name + " cannot be computed reliably.";
                break;
            case K::ValueSign:
            case K::NoRealValue:
            case K::OutOfRange:
            case K::OutOfRangeWrongSign:
                text = "no admissible real value for " + f.name + ".";
                break;
            }
        }
        Answer a = failure_answer(outcome, rel.name + ": " + text);
        a.solved_for = *target;
        a.si = si;
        return a;
    };

    auto solved = solve_relation(rel, *target, known);
    if (!solved.ok()) return failed(solved.error());
    double x = solved.value().x, e = solved.value().error;

    NamedValues with_x = known;
    with_x[*target] = x;
    auto rr = relative_residual(rel, with_x);
    if (!rr) {
        SolveFailure f;
        f.kind = SolveFailure::Kind::NoRealValue;
        f.name = *target;
        return failed(f);
    }
    bool passed = rr->first <= 4 * rr->second || rr->first <= 1e-9;
    double rel_unc = x == 0 ? 0.0 : e / std::fabs(x);
    std::string phrase = ts != nullptr ? (ts->desc.empty() ? spaced(ts->kind) : ts->desc) : *target;
    std::string unit = unit_of_kind(engine, ts != nullptr ? ts->kind : "");
    if (passed && rel.dimensions_consistent && rel_unc > 1e-5) {
        Answer a = failure_answer(Outcome::OutOfScope,
                                  cancellation_message(rel, phrase, *target, x, rel_unc, unit));
        a.solved_for = *target;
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
    a.given = given_values(given_order, rel, engine, known, given_texts);
    a.unit = unit;
    a.solved_for = *target;
    a.target = *target;
    return a;
}

}  // namespace engine
