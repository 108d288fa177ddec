// Declared equations, conditions and asked values matched by structure
// against the written ones.
//
// Index: [expressions] [letters] [unification] [equations] [conditions and
// asked values] [expressions and transforms] [the whole match] [declared
// formulas]
#include "ask/ask_match.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <span>
#include <unordered_map>

#include "ask/ask_inputs.h"
#include "capability/units.h"
#include "exact/sym_arith.h"
#include "exact/sym_eval.h"
#include "exact/sym_pow.h"
#include "exact/sym_print.h"
#include "search/ask_values.h"
#include "symbolic/pysym_sympy.h"
#include "symbolic/symparse.h"

namespace ask {

using sym::ExprRef;

const MatchedValue* MathMatch::value_of(std::string_view input) const {
    auto it = std::ranges::find(values, input, &MatchedValue::input);
    return it == values.end() ? nullptr : &*it;
}

namespace {

// ---- [expressions] ---------------------------------------------------------------------------

// A declared text: every name it holds is a symbol ("lam", "c_in", "F0").
// The same few texts are parsed for every capability and every question:
// the parsed forms are kept per thread (expressions never leave the thread
// that made them), and the store is emptied when it grows large.
using ParsedTexts = std::unordered_map<std::string, std::optional<ExprRef>>;

// The value kept for the key, made the first time it is asked for.
template <class T, class Make>
T kept_value(std::unordered_map<std::string, T>& kept, std::string key, Make make) {
    if (auto it = kept.find(key); it != kept.end()) return it->second;
    if (kept.size() > 4096) kept.clear();
    T value = make();
    kept.emplace(std::move(key), value);
    return value;
}

std::optional<ExprRef> parse_kept(const std::string& text, bool split) {
    thread_local ParsedTexts kept[2];
    return kept_value(kept[split ? 1 : 0], text, [&]() -> std::optional<ExprRef> {
        auto r = symparse::parse_expression(text, math_names(text, split));
        if (!r.ok()) return std::nullopt;
        return r.value();
    });
}

std::optional<ExprRef> parse_text(const std::string& text) { return parse_kept(text, false); }

// A written text: a run of letters that is no name ("xt") is a product of
// its letters.
std::optional<ExprRef> parse_written(const std::string& text) { return parse_kept(text, true); }

bool is_constant(const ExprRef& e) { return sym::is_constant_expr(e); }

std::optional<double> number_of(const ExprRef& e) {
    if (!is_constant(e)) return std::nullopt;
    auto v = sym::expr_to_f64(*e, sym::lookup_nothing());
    return v.ok() && std::isfinite(v.value()) ? std::optional(v.value()) : std::nullopt;
}

// The number a written text stands for, when it is one.
std::optional<double> written_number(const std::string& text) {
    auto e = parse_written(text);
    return e ? number_of(*e) : std::nullopt;
}

std::vector<std::string> symbols_of(const ExprRef& e) {
    std::vector<std::string> names;
    sym::collect_symbols(*e, names);
    return names;
}

bool holds_any(const ExprRef& e, const std::set<std::string>& names) {
    return std::ranges::any_of(symbols_of(e), [&](const std::string& n) { return names.count(n); });
}

// A name that is no input (an unknown, a variable) stands in it.
bool holds_state(const ExprRef& e, const std::set<std::string>& params) {
    return !std::ranges::all_of(symbols_of(e),
                                [&](const std::string& n) { return params.count(n); });
}

sym::ExprList factors_of(const ExprRef& e) {
    return e->is(sym::ExprKind::Mul) ? e->children() : sym::ExprList{e};
}

sym::ExprList terms_of(const ExprRef& e) {
    if (sym::is_zero(e)) return {};
    return e->is(sym::ExprKind::Add) ? e->children() : sym::ExprList{e};
}

ExprRef difference(const ExprRef& a, const ExprRef& b) {
    return pysym::expand(sym::expr_add_many({a, sym::expr_neg(b)}));
}

// ---- [letters] -----------------------------------------------------------------------------

// "y(t)" -> unknowns {y}, variables {t}; "u(x, t)" -> {u}, {x, t}; "x(t),
// y(t)" -> {x, y}, {t}; "x_n" -> {x}, map.
struct Vars {
    std::vector<std::string> unknowns;
    std::vector<std::string> variables;
    bool map = false;

    bool names(const std::string& n) const { return has(unknowns, n) || has(variables, n); }
};

Vars vars_of(std::string_view text) {
    Vars v;
    std::string word;
    bool inside = false;
    auto flush = [&] {
        if (word.empty()) return;
        if (inside) {
            add_once(v.variables, word);
        } else if (word.size() >= 3 && word[1] == '_') {
            v.unknowns.push_back(word.substr(0, 1));
            v.map = true;
        } else {
            v.unknowns.push_back(word);
        }
        word.clear();
    };
    for (char c : text) {
        if (c != '(' && c != ')' && c != ',' && c != ' ') {
            word += c;
            continue;
        }
        flush();
        if (c == '(' || c == ')') inside = c == '(';
    }
    flush();
    return v;
}

// The inputs that stay letters to be solved for: the procedure's inputs and
// the capability's free letters. An input named as a variable ("t", "x",
// "y") is the variable in the equations; only asked values and conditions
// give it a value.
std::set<std::string> params_of(const CapabilityDecl& decl, const pack::Procedure& procedure,
                                const Vars& vars) {
    std::set<std::string> params;
    for (const pack::InputSpec& in : procedure.inputs) params.insert(in.symbol);
    for (const std::string& f : decl.free) params.insert(expression_letter(f));
    for (const std::string& v : vars.variables) params.erase(v);
    for (const std::string& v : vars.unknowns) params.erase(v);
    return params;
}

// A written name of two letters or more that is no input's symbol but the one
// word an input (or a free unknown with a role) is called by ("omega" for w):
// that input.
std::optional<std::string> input_called(const CapabilityDecl& decl,
                                        const std::set<std::string>& params, const std::string& n) {
    if (n.size() < 2 || params.count(n) != 0) return std::nullopt;
    const Phrase said = phrase_of(n);
    std::vector<std::string> named;
    for (const std::vector<InputDecl>* list : {&decl.inputs, &decl.computes})
        for (const InputDecl& in : *list)
            if (params.count(in.symbol) != 0 &&
                std::ranges::any_of(in.cues, [&](const CuePhrase& c) { return c.words == said; }))
                named.push_back(in.symbol);
    return named.size() == 1 ? std::optional(named[0]) : std::nullopt;
}

// A renaming of names: a written letter to a declared one, applied to every
// name that is the letter or starts with the letter and "__"; and a letter of
// the written equation that the question sets to a number ("Lq'' + Rq' +
// q/C = E(t) with L = 0.25"), replaced by that number, and a function the
// question defines ("E(t) = 110 cos(30t)"), by its formula.
struct Renames {
    std::vector<std::pair<std::string, std::string>> letters;
    std::vector<std::pair<std::string, std::string>> values;  // name, its value as written

    const std::string* value(const std::string& n) const {
        auto it = std::ranges::find(values, n, &std::pair<std::string, std::string>::first);
        return it == values.end() ? nullptr : &it->second;
    }

    std::string name(const std::string& n) const {
        for (const auto& [from, to] : letters) {
            if (n == from) return to;
            if (n.size() > from.size() + 2 && n.starts_with(from + "__"))
                return to + n.substr(from.size());
        }
        return n;
    }
    ExprRef apply(const ExprRef& e) const {
        std::vector<symparse::SymbolSubst> pairs;
        for (const std::string& n : symbols_of(e))
            if (const std::string* number = value(n)) {
                if (auto v = parse_written(*number)) pairs.push_back({n, *v});
            } else if (std::string to = name(n); to != n)
                pairs.push_back({n, sym::make_symbol(to)});
        return pairs.empty() ? e : symparse::substitute(e, pairs);
    }
    // The names of a normalised text renamed (numbers and functions kept).
    std::string text(std::string_view s) const {
        return renamed_names(s, [&](const std::string& n, bool call) {
            const std::string* number = call ? nullptr : value(n);
            return number != nullptr ? "(" + *number + ")" : name(n);
        });
    }
};

// ---- [unification] ---------------------------------------------------------------------------

// One equation between a declared coefficient (a formula of inputs) and a
// written number: declared = scale x written (scaled) or declared = written.
struct CoefficientEquation {
    ExprRef declared;
    ExprRef written;
    bool scaled = true;
};

// The names of one side: the inputs and free symbols that are solved for
// (declared side only), the slot names, and the calls of each side.
struct Sides {
    std::set<std::string> params;
    std::set<std::string> slots;
    const std::vector<MathCall>* declared_calls = nullptr;
    const std::vector<MathCall>* written_calls = nullptr;
    Renames renames;  // written letters to declared ones
};

const MathCall* call_named(const std::vector<MathCall>* calls, const std::string& name,
                           const Renames* renames = nullptr) {
    if (calls == nullptr) return nullptr;
    for (const MathCall& c : *calls)
        if (c.name == name || (renames != nullptr && renames->name(c.name) == name)) return &c;
    return nullptr;
}

struct Unifier {
    const Sides& sides;
    std::vector<CoefficientEquation> equations;

    bool holds_param(const ExprRef& e) const { return holds_any(e, sides.params); }

    bool unify_arg(const std::string& declared, const std::string& written) {
        if (declared == written) return true;
        auto d = parse_text(declared);
        auto w = parse_written(sides.renames.text(written));
        return d && w && (number_of(*w) ? coefficient(*d, *w) : sym::expr_equal(*d, *w));
    }

    // A declared coefficient against a written one: an equation to solve when
    // the declared one holds inputs, else the two numbers must be equal.
    bool coefficient(const ExprRef& d, const ExprRef& w) {
        if (holds_param(d)) {
            equations.push_back({d, w, false});
            return true;
        }
        auto a = number_of(d), b = number_of(w);
        return a && b && std::fabs(*a - *b) <= 1e-12 * std::max(1.0, std::fabs(*a));
    }

    bool unify_call(const MathCall& d, const MathCall& w) {
        if (d.letter != sides.renames.name(w.letter) || d.order != w.order ||
            d.partial != w.partial || d.args.size() != w.args.size())
            return false;
        for (std::size_t k = 0; k < d.args.size(); ++k)
            if (!unify_arg(d.args[k], w.args[k])) return false;
        return true;
    }

    bool unify(const ExprRef& d, const ExprRef& w) {
        if (d->is(sym::ExprKind::Symbol)) {
            const std::string& n = d->name();
            if (sides.params.count(n) != 0) return is_constant(w) && coefficient(d, w);
            if (const MathCall* dc = call_named(sides.declared_calls, n)) {
                if (!w->is(sym::ExprKind::Symbol)) return false;
                const MathCall* wc = call_named(sides.written_calls, w->name(), &sides.renames);
                return wc != nullptr && unify_call(*dc, *wc);
            }
            return w->is(sym::ExprKind::Symbol) && w->name() == n;
        }
        if (!holds_param(d) && !d->is(sym::ExprKind::Mul)) return sym::expr_equal(d, w);
        if (d->is(sym::ExprKind::Pow)) {
            if (w->is(sym::ExprKind::Pow))
                return unify(d->base(), w->base()) && unify(d->exponent(), w->exponent());
            if (holds_param(d->exponent()) && unify(d->base(), w)) {
                equations.push_back({d->exponent(), sym::one(), false});
                return true;
            }
            return false;
        }
        if (d->is(sym::ExprKind::Function))
            return w->is(sym::ExprKind::Function) && w->func() == d->func() &&
                   unify(d->arg(), w->arg());
        return d->is(sym::ExprKind::Mul) ? unify_product(d, w) : sym::expr_equal(d, w);
    }

    // Products: the factors without state (inputs, numbers) of each side
    // against each other, an input written by its letter left open
    // ("cos(wt)"); the others pair with written factors one to one.
    bool unify_product(const ExprRef& d, const ExprRef& w) {
        sym::ExprList dc, ds, wc, ws;
        for (const ExprRef& f : factors_of(d))
            (holds_state(f, sides.params) ? ds : dc).push_back(f);
        for (const ExprRef& f : factors_of(w))
            (holds_state(f, sides.params) ? ws : wc).push_back(f);
        if (ds.size() != ws.size()) return false;
        std::vector<bool> taken(ws.size(), false);
        for (const ExprRef& f : ds)
            if (!take_one(f, ws, taken)) return false;
        return coefficient(sym::expr_mul_many(dc), sym::expr_mul_many(wc));
    }

    // The first written factor not yet taken that the declared one unifies
    // with is taken, with the equations that gives.
    bool take_one(const ExprRef& d, const sym::ExprList& ws, std::vector<bool>& taken) {
        for (std::size_t j = 0; j < ws.size(); ++j) {
            if (taken[j]) continue;
            Unifier trial{sides, equations};
            if (trial.unify(d, ws[j])) {
                equations = std::move(trial.equations);
                taken[j] = true;
                return true;
            }
        }
        return false;
    }
};

// ---- [equations] ---------------------------------------------------------------------------

// The coefficient and the shape of a term: the factors without state (inputs,
// numbers) and the others. A written term may write an input by its name
// ("y'' + lambda y = 0"): that name is a coefficient on both sides.
std::pair<ExprRef, ExprRef> split_term(const ExprRef& term, const std::set<std::string>& params) {
    sym::ExprList coef, shape;
    for (const ExprRef& f : factors_of(term)) (holds_state(f, params) ? shape : coef).push_back(f);
    return {sym::expr_mul_many(coef), sym::expr_mul_many(shape)};
}

// How a declared equation read a written one.
struct TermPairing {
    std::vector<CoefficientEquation> equations;
    std::size_t zero_terms = 0;
    sym::ExprList unpaired;            // written terms nobody took
    std::optional<ExprRef> slot_coef;  // the declared coefficient of the slot
    std::string slot;                  // the slot's name
    bool ok = false;
};

TermPairing pair_terms(const ExprRef& declared, const ExprRef& written, const Sides& sides) {
    TermPairing out;
    sym::ExprList dterms = terms_of(declared), wterms = terms_of(written);
    std::vector<bool> taken(wterms.size(), false);
    std::vector<std::pair<ExprRef, ExprRef>> wsplit;
    for (const ExprRef& t : wterms) wsplit.push_back(split_term(t, sides.params));
    struct DTerm {
        ExprRef coef, shape;
        bool pattern;
        bool done = false;
    };
    std::vector<DTerm> ds;
    for (const ExprRef& t : dterms) {
        auto [c, s] = split_term(t, sides.params);
        if (holds_any(s, sides.slots)) {
            if (!s->is(sym::ExprKind::Symbol) || out.slot_coef) return out;  // a slot stands alone
            out.slot_coef = c;
            out.slot = s->name();
            continue;
        }
        bool pattern = holds_any(s, sides.params);
        for (const std::string& n : symbols_of(s))
            if (call_named(sides.declared_calls, n)) pattern = true;
        ds.push_back({c, s, pattern});
    }
    // Shapes without inputs first, then the patterns, each with the first
    // written term that fits.
    for (int pass = 0; pass < 2; ++pass)
        for (DTerm& d : ds) {
            if (d.done || d.pattern != (pass == 1)) continue;
            for (std::size_t j = 0; j < wterms.size(); ++j) {
                if (taken[j]) continue;
                Unifier trial{sides, out.equations};
                if (!trial.unify(d.shape, wsplit[j].second)) continue;
                out.equations = std::move(trial.equations);
                out.equations.push_back({d.coef, wsplit[j].first, true});
                taken[j] = true;
                d.done = true;
                break;
            }
        }
    for (DTerm& d : ds)
        if (!d.done) {
            // A declared term the question leaves out: its coefficient is 0.
            if (!holds_any(d.coef, sides.params)) return out;
            out.equations.push_back({d.coef, sym::zero(), true});
            ++out.zero_terms;
        }
    for (std::size_t j = 0; j < wterms.size(); ++j)
        if (!taken[j]) out.unpaired.push_back(wterms[j]);
    out.ok = true;
    return out;
}

// The value of each input (and free symbol) from the coefficient equations;
// false when they contradict each other.
struct Solution {
    std::map<std::string, ExprRef> values;
    ExprRef scale = sym::one();
    bool scale_fixed = false;  // a declared coefficient that is a number gave the scale
    bool ok = true;
};

bool close_enough(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

ExprRef substitute_known(const ExprRef& e, const std::map<std::string, ExprRef>& values) {
    std::vector<symparse::SymbolSubst> pairs;
    for (const std::string& n : symbols_of(e))
        if (auto it = values.find(n); it != values.end()) pairs.push_back({n, it->second});
    return pairs.empty() ? e : symparse::substitute(e, pairs);
}

// c * p^k with p the only symbol: (c, k), none otherwise.
std::optional<std::pair<ExprRef, ExprRef>> monomial_in(const ExprRef& e, const std::string& p) {
    sym::ExprList coef;
    std::optional<ExprRef> power;
    for (const ExprRef& f : factors_of(e)) {
        if (is_constant(f)) {
            coef.push_back(f);
            continue;
        }
        if (power) return std::nullopt;
        if (f->is(sym::ExprKind::Symbol) && f->name() == p) {
            power = sym::one();
        } else if (f->is(sym::ExprKind::Pow) && f->base()->is(sym::ExprKind::Symbol) &&
                   f->base()->name() == p && is_constant(f->exponent())) {
            power = f->exponent();
        } else {
            return std::nullopt;
        }
    }
    if (!power) return std::nullopt;
    return std::pair{sym::expr_mul_many(coef), *power};
}

Solution solve(const std::vector<CoefficientEquation>& equations) {
    Solution s;
    // The scale: from a declared coefficient that is a number.
    for (const CoefficientEquation& eq : equations) {
        if (!eq.scaled || !is_constant(eq.declared)) continue;
        auto d = number_of(eq.declared), w = number_of(eq.written);
        if (!d || !w || *w == 0.0) continue;
        s.scale = sym::expr_div(eq.declared, eq.written);
        s.scale_fixed = true;
        break;
    }
    std::vector<bool> done(equations.size(), false);
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t k = 0; k < equations.size(); ++k) {
            if (done[k]) continue;
            const CoefficientEquation& eq = equations[k];
            ExprRef lhs = pysym::expand(substitute_known(eq.declared, s.values));
            ExprRef rhs = eq.scaled ? sym::expr_mul(s.scale, eq.written) : eq.written;
            std::vector<std::string> open = symbols_of(lhs);
            if (open.empty()) {
                auto a = number_of(lhs), b = number_of(rhs);
                if (!a || !b || !close_enough(*a, *b)) return Solution{.ok = false};
                done[k] = true;
                continue;
            }
            if (open.size() != 1) continue;
            auto m = monomial_in(lhs, open[0]);
            if (!m) continue;
            auto c = number_of(m->first), r = number_of(rhs), power = number_of(m->second);
            if (!c || !r || !power || *c == 0.0) continue;
            if (*r == 0.0 && *power <= 0.0) return Solution{.ok = false};
            ExprRef base = sym::expr_div(rhs, m->first);
            auto b = number_of(base);
            if (!b || (*b < 0.0 && std::fmod(*power, 2.0) == 0.0)) return Solution{.ok = false};
            s.values[open[0]] = sym::expr_pow(base, sym::expr_div(sym::one(), m->second));
            done[k] = true;
            progress = true;
        }
    }
    return s;
}

// The coefficient equations solved with the numbers written in the
// equation: where a coefficient is a product or a quotient of inputs
// ("r*c_in" against "3(0.1)", "r/V" against "3/150"), the equations alone
// leave them open; the written numbers then give them, one input at a time,
// when every open input comes out as a number written there.
Solution solve_with_written(const std::vector<CoefficientEquation>& equations,
                            std::span<const double> written) {
    Solution s = solve(equations);
    if (!s.ok || written.empty()) return s;
    std::vector<std::string> open;
    for (const CoefficientEquation& eq : equations)
        for (const std::string& n : symbols_of(eq.declared))
            if (s.values.count(n) == 0) add_once(open, n);
    constexpr std::size_t kMostOpen = 3;
    if (open.empty() || open.size() > kMostOpen) return s;
    auto is_written = [&](const ExprRef& e) {
        auto v = number_of(e);
        return v && std::ranges::any_of(written, [&](double w) { return close_enough(*v, w); });
    };
    // Each number as its shortest decimal ("0.1"), read exactly.
    sym::ExprList numbers;
    for (double w : written) {
        char text[32];
        char* end = std::to_chars(text, text + sizeof text, w).ptr;
        if (auto number = parse_text(std::string(text, end))) numbers.push_back(*number);
    }
    for (const std::string& name : open)
        for (const ExprRef& number : numbers) {
            std::vector<CoefficientEquation> more = equations;
            more.push_back({sym::make_symbol(name), number, false});
            Solution t = solve(more);
            if (t.ok && std::ranges::all_of(open, [&](const std::string& n) {
                    auto it = t.values.find(n);
                    return it != t.values.end() && is_written(it->second);
                }))
                return t;
        }
    return s;
}

// ---- [the whole match] -------------------------------------------------------------------------

struct Declared {
    MathPiece piece;
    ExprRef expr;  // lhs - rhs, expanded
};

std::string slot_name(const std::string& input) { return "slot__" + input; }

// The declared text with its slots "{f}" written as names.
std::string with_slot_names(std::string_view text) {
    auto name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t close = text[i] == '{' ? text.find('}', i) : std::string_view::npos;
        const std::string_view inner =
            close == std::string_view::npos ? "" : text.substr(i + 1, close - i - 1);
        if (inner.empty() || !std::ranges::all_of(inner, name_char)) {
            out += text[i];
            continue;
        }
        out += slot_name(std::string(inner));
        i = close;
    }
    return out;
}

// A declared piece, read once per thread.
std::optional<Declared> declared_piece(std::string_view text) {
    thread_local std::unordered_map<std::string, std::optional<Declared>> kept;
    return kept_value(kept, std::string(text), [&]() -> std::optional<Declared> {
        Declared d{read_declared_math(with_slot_names(text)), sym::zero()};
        auto l = parse_text(d.piece.lhs);
        auto r = d.piece.equals ? parse_text(d.piece.rhs) : sym::zero();
        if (!l || !r) return std::nullopt;
        d.expr = difference(*l, *r);
        return d;
    });
}

// The point of a declared text that is one call of one argument ("y(t0)":
// t0), or none.
std::optional<std::string> point_of(std::string_view text) {
    auto d = declared_piece(text);
    if (!d || d->piece.calls.size() != 1 || d->piece.calls[0].args.size() != 1) return std::nullopt;
    return d->piece.calls[0].args[0];
}

// A written piece as one expression under the renames, kept per thread: every
// capability that renames alike asks for the same expression.
std::optional<ExprRef> written_expr(const MathPiece& p, const Renames& renames) {
    thread_local std::unordered_map<std::string, std::optional<ExprRef>> kept;
    std::string key = p.lhs + (p.equals ? "=" : "|") + p.rhs;
    for (const auto& [from, to] : renames.letters) key += '\x1f' + from + '>' + to;
    for (const auto& [from, to] : renames.values) key += '\x1f' + from + '=' + to;
    return kept_value(kept, std::move(key), [&]() -> std::optional<ExprRef> {
        auto l = parse_written(p.lhs);
        auto r = p.equals && !p.rhs.empty() ? parse_written(p.rhs) : sym::zero();
        if (!l || !r) return std::nullopt;
        return difference(renames.apply(*l), renames.apply(*r));
    });
}

// A piece whose every derivative is taken at a point ("x'(0) = 0",
// "y'(1) = -3y(1)", "y'(2) + 0.5y(2) = 0") is a condition, not an equation
// to solve: with the calls taken out, no unknown stands with a derivative.
bool at_points_only(const MathPiece& p) {
    if (p.map || p.calls.empty()) return false;
    std::string text = p.lhs + " " + p.rhs;
    for (const MathCall& c : p.calls)
        for (std::size_t at; (at = text.find(c.name)) != std::string::npos;)
            text.replace(at, c.name.size(), " ");
    for (const std::string& u : p.unknowns)
        for (std::size_t at = text.find(u + "__"); at != std::string::npos;
             at = text.find(u + "__", at + 1))
            if (at == 0 ||
                !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'))
                return false;  // the unknown starts a name here
    return true;
}

// The call written alone on the left of a piece ("y(0) = 1", "f(x) = x",
// "y(4)"), or none.
const MathCall* lone_call(const MathPiece& p) {
    return p.calls.size() == 1 && p.lhs == p.calls[0].name ? &p.calls[0] : nullptr;
}

bool is_input(const pack::Procedure& p, std::string_view name) {
    return input_named(p, name) != nullptr;
}

bool input_is(const pack::Procedure& p, std::string_view name, pack::InputType type) {
    const pack::InputSpec* s = input_named(p, name);
    return s != nullptr && s->input_type() == type;
}

// The capability's input of a type (its last, when several), or empty.
std::string input_of_type(const CapabilityDecl& decl, const pack::Procedure& p,
                          pack::InputType type) {
    std::string found;
    for (const InputDecl& in : decl.inputs)
        if (input_is(p, in.symbol, type)) found = in.symbol;
    return found;
}

// The variable a written equation runs in, when it writes one of t, x, s.
std::string written_variable(std::span<const MathPiece> pieces, const std::vector<std::size_t>& eqs,
                             const std::vector<std::string>& unknowns) {
    for (std::size_t k : eqs)
        if (!pieces[k].independent.empty()) return pieces[k].independent;
    std::vector<std::string> seen;
    for (std::size_t k : eqs)
        for (const std::string* side : {&pieces[k].lhs, &pieces[k].rhs})
            for (const std::string& n : math_names(*side, true))
                if ((n == "t" || n == "x" || n == "s") && !has(unknowns, n)) add_once(seen, n);
    return seen.size() == 1 ? seen[0] : std::string();
}

bool only_variables(const ExprRef& e, const std::vector<std::string>& allowed) {
    return std::ranges::all_of(symbols_of(e),
                               [&](const std::string& n) { return has(allowed, n); });
}

void add_value(MathMatch& m, MatchedValue v) {
    const MatchedValue* old = m.value_of(v.input);
    if (old == nullptr) {
        m.values.push_back(std::move(v));
        return;
    }
    const bool same = (old->number && v.number && close_enough(*old->number, *v.number)) ||
                      (!old->number && !v.number && old->text == v.text && old->list == v.list);
    if (!same) m.conflicts.push_back(v.input);
}

// A polynomial in `variable` as its coefficients, lowest power first.
std::optional<std::vector<double>> polynomial(const ExprRef& e, const std::string& variable) {
    std::vector<double> out;
    for (const ExprRef& term : terms_of(pysym::expand(e))) {
        // A number, or c * variable^k with k a whole number up to 20.
        auto m = number_of(term) ? std::pair{term, sym::zero()} : monomial_in(term, variable);
        auto c = m ? number_of(m->first) : std::nullopt;
        auto k = m ? number_of(m->second) : std::nullopt;
        if (!c || !k || !m->second->is(sym::ExprKind::Number) ||
            !sym::is_integer(m->second->number()) || *k < 0 || *k > 20)
            return std::nullopt;
        const auto power = static_cast<std::size_t>(*k);
        if (out.size() <= power) out.resize(power + 1, 0.0);
        out[power] += *c;
    }
    if (out.empty()) out.push_back(0.0);
    return out;
}

json::Value number_list(const std::vector<double>& values) {
    json::Value list = json::Value::array();
    for (double v : values) list.push_back(json::Value::number(v));
    return list;
}

// A written expression with a run of its variables' letters written as the
// product it stands for ("ty" in "y' = ty" is t*y), so that the form shows
// what is read.
std::string spelled_products(const std::string& text, const std::vector<std::string>& of) {
    auto variable = [&](char c) {
        return std::ranges::any_of(
            of, [&](const std::string& v) { return v.size() == 1 && v[0] == c; });
    };
    return renamed_names(text, [&](const std::string& n, bool call) {
        if (n.size() < 2 || call || !std::ranges::all_of(n, variable)) return n;
        std::string product;
        for (char c : n) {
            if (!product.empty()) product += '*';
            product += c;
        }
        return product;
    });
}

// The value of a slot input from its expression.
std::optional<MatchedValue> slot_value(const pack::Procedure& p, const InputDecl& in,
                                       const ExprRef& e, const std::string& written_text) {
    if (!is_input(p, in.symbol)) return std::nullopt;
    MatchedValue v{.input = in.symbol};
    if (!in.order.empty()) {
        std::string var = in.of.empty() ? std::string("t") : in.of[0];
        auto coeffs = polynomial(e, var);
        if (!coeffs) return std::nullopt;
        if (in.order == "descending") std::ranges::reverse(*coeffs);
        v.list = number_list(*coeffs);
        return v;
    }
    if (!in.of.empty() && !only_variables(e, in.of)) return std::nullopt;
    v.text = written_text.empty() ? sym::expr_to_string(e) : spelled_products(written_text, in.of);
    return v;
}

// The square matrix of one written equation "x' = [[a, b], [c, d]] x" (a
// product sign between them or none), or none.
std::optional<json::Value> written_matrix(std::span<const MathPiece> pieces,
                                          const std::vector<std::size_t>& eq_pieces) {
    if (eq_pieces.size() != 1) return std::nullopt;
    const MathPiece& p = pieces[eq_pieces[0]];
    auto l = parse_written(p.lhs);
    if (!l || !(*l)->is(sym::ExprKind::Symbol) || !(*l)->name().ends_with("__d1"))
        return std::nullopt;
    const std::string letter = (*l)->name().substr(0, (*l)->name().size() - 4);
    const std::string& rhs = p.rhs;
    const std::size_t open = rhs.find("[[");
    const std::size_t close = rhs.rfind("]]");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    std::string after = rhs.substr(close + 2);
    std::erase(after, ' ');
    if (!after.empty() && after.front() == '*') after.erase(0, 1);
    // Nothing but blanks before the matrix, and the letter after it.
    if (rhs.find_first_not_of(' ') != open || after != letter) return std::nullopt;
    auto list = read_number_list(std::string_view(rhs).substr(open, close + 2 - open));
    if (!list || !list->is_array() || list->items().size() < 2) return std::nullopt;
    const std::size_t n = list->items().size();
    for (const json::Value& row : list->items())
        if (!row.is_array() || row.items().size() != n) return std::nullopt;
    return list;
}

// What one match reads from and builds up, phase by phase: the question's
// pieces, the capability's letters, the renames from written letters to
// declared ones, and the match so far with the pieces it has read.
struct MatchWork {
    const CapabilityDecl& decl;
    const pack::Procedure& procedure;
    std::span<const MathPiece> pieces;
    const std::vector<bool>& taken;
    const Vars vars = vars_of(decl.vars);
    const std::set<std::string> params = params_of(decl, procedure, vars);
    // A matrix input: the equations are a linear system.
    const std::string matrix = input_of_type(decl, procedure, pack::InputType::Matrix);
    std::vector<std::size_t> eq_pieces;
    std::vector<std::size_t> set_pieces;  // the settings of letters that Renames::values holds
    Renames renames;
    Sides sides;
    MathMatch best;
    std::vector<std::size_t> read_pieces;

    bool piece_read(std::size_t k) const { return taken[k] || has(read_pieces, k); }
    // The pieces not read yet that set a letter ("t = 3"), in question order.
    std::vector<std::size_t> settings_of(const std::string& letter) const {
        std::vector<std::size_t> out;
        for (std::size_t k = 0; k < pieces.size(); ++k)
            if (!piece_read(k) && pieces[k].equals && pieces[k].calls.empty() &&
                pieces[k].lhs == letter)
                out.push_back(k);
        return out;
    }
    bool free_symbol(const std::string& n) const {
        return std::ranges::any_of(
            decl.free, [&](const std::string& f) { return f == n || expression_letter(f) == n; });
    }
    const InputDecl* input_decl_of_slot(const std::string& slot) const {
        return decl.input(slot.substr(6));
    }
    void mark_read(std::size_t k) {
        best.pieces.push_back(k);
        read_pieces.push_back(k);
    }
    // The piece at k read as the value.
    void take(std::size_t k, MatchedValue value) {
        add_value(best, std::move(value));
        mark_read(k);
    }
};

// An equation whose right side the words give ("= f(t)", "= (input)")
// takes the right side of the capability's one equation that forces by a
// fixed function (delta(t), u(t)). The opened pieces are kept in `opened`.
std::span<const MathPiece> with_forcing(const CapabilityDecl& decl,
                                        std::span<const MathPiece> question_pieces,
                                        std::vector<MathPiece>& opened) {
    if (std::ranges::none_of(question_pieces, [](const MathPiece& p) { return p.open_rhs; }))
        return question_pieces;
    std::set<std::string> forcings;
    for (const std::vector<std::string>& alternative : decl.equations)
        for (const std::string& text : alternative) {
            MathPiece d = read_declared_math(text);
            if (!d.equals || d.rhs.empty() || !d.differential()) continue;
            auto r = parse_text(d.rhs);
            if (!r || is_constant(*r)) continue;
            if (std::ranges::all_of(symbols_of(*r), [](const std::string& n) {
                    return n.starts_with("delta__") || n.starts_with("step__");
                }))
                forcings.insert(d.rhs);
        }
    if (forcings.size() != 1) return question_pieces;
    opened.assign(question_pieces.begin(), question_pieces.end());
    for (MathPiece& p : opened)
        if (p.open_rhs) {
            // The call that stood for the forcing ("f(t)") goes with it.
            std::erase_if(p.calls, [&](const MathCall& c) { return c.name == p.rhs; });
            p.rhs = *forcings.begin();
            p.equals = true;
        }
    return opened;
}

// The written equations: pieces with a derivative and "=". Returns the
// written unknowns in the order they first appear.
std::vector<std::string> find_equations(MatchWork& w) {
    std::vector<std::string> written_unknowns;
    for (std::size_t k = 0; k < w.pieces.size(); ++k) {
        if (w.taken[k] || !w.pieces[k].differential() || at_points_only(w.pieces[k]) ||
            (!w.pieces[k].equals && !w.pieces[k].calls.empty()))
            continue;
        w.eq_pieces.push_back(k);
        for (const std::string& u : w.pieces[k].unknowns) add_once(written_unknowns, u);
    }
    // A map's unknown is the letter of its "__next".
    if (w.vars.map)
        for (std::size_t k : w.eq_pieces)
            for (const std::string& n : math_names(w.pieces[k].lhs + " " + w.pieces[k].rhs))
                if (n.ends_with("__next")) add_once(written_unknowns, n.substr(0, n.size() - 6));
    return written_unknowns;
}

// Letters: the written unknowns to the declared ones in order, the written
// variable to the declared one. A matrix system keeps its letters until its
// equations are read. The sides of every later pairing follow from them.
void find_letters(MatchWork& w, const std::vector<std::string>& written_unknowns) {
    if (!written_unknowns.empty() && w.matrix.empty()) {
        if (written_unknowns.size() == w.vars.unknowns.size())
            for (std::size_t k = 0; k < written_unknowns.size(); ++k)
                if (written_unknowns[k] != w.vars.unknowns[k])
                    w.renames.letters.emplace_back(written_unknowns[k], w.vars.unknowns[k]);
        std::string wv = written_variable(w.pieces, w.eq_pieces, written_unknowns);
        if (!wv.empty() && w.vars.variables.size() == 1 && wv != w.vars.variables[0])
            w.renames.letters.emplace_back(wv, w.vars.variables[0]);
        // A Greek letter written for an input ("4cos ωt" for F0*cos(w*t)).
        for (std::size_t k : w.eq_pieces)
            for (const std::string& n : math_names(w.pieces[k].lhs + " " + w.pieces[k].rhs))
                if (auto to = input_called(w.decl, w.params, n);
                    to && std::ranges::none_of(w.renames.letters,
                                               [&](const auto& r) { return r.first == n; }))
                    w.renames.letters.emplace_back(n, *to);
    }
    w.sides.params = w.params;
    // An input written as its letter stays a letter on both sides; its value
    // comes from the words.
    for (const auto& rename : w.renames.letters) w.sides.params.erase(rename.second);
    for (const InputDecl& in : w.decl.inputs) w.sides.slots.insert(slot_name(in.symbol));
    w.sides.renames = w.renames;
}

// A value set with its unit written after it ("L = 0.25 H", "E(t) = 110
// cos(30t) V"): the value without the factor that is a unit's symbol and no
// name of the equation it goes into.
std::optional<ExprRef> set_value(const std::string& rhs, const std::vector<std::string>& names) {
    auto e = parse_written(rhs);
    if (!e) return std::nullopt;
    sym::ExprList kept;
    for (const ExprRef& f : factors_of(*e))
        if (!f->is(sym::ExprKind::Symbol) || has(names, f->name()) ||
            !units::parse_unit(f->name()).ok())
            kept.push_back(f);
    return sym::expr_mul_many(kept);
}

// Letters of the written equations that are no input, unknown or variable
// of the capability and that the question sets to a number once ("Lq'' +
// Rq' + q/C = E(t) with L = 0.25, R = 15 and C = 0.004"): the equations are
// read with the numbers in their place; so is a function of the variable the
// question defines ("= E(t), where E(t) = 110 cos(30t)").
void find_set_letters(MatchWork& w, const std::vector<std::string>& written_unknowns) {
    auto defines = [&](const MathPiece& q, const MathCall& c) {
        const MathCall* f = lone_call(q);
        return q.equals && !q.differential() && f != nullptr && f->letter == c.letter &&
               f->order == 0 && f->args == c.args;
    };
    for (std::size_t k : w.eq_pieces) {
        const MathPiece& p = w.pieces[k];
        std::vector<std::string> names = math_names(p.lhs + " " + p.rhs);
        names.insert(names.end(), w.vars.variables.begin(), w.vars.variables.end());
        for (const MathCall& c : p.calls) {
            if (c.order != 0 || has(written_unknowns, c.letter) ||
                w.renames.value(c.name) != nullptr)
                continue;
            for (std::size_t j = 0; j < w.pieces.size(); ++j)
                if (j != k && !w.piece_read(j) && !has(w.set_pieces, j) &&
                    defines(w.pieces[j], c)) {
                    if (auto v = set_value(w.pieces[j].rhs, names)) {
                        w.renames.values.emplace_back(c.name, sym::expr_to_string(*v));
                        w.set_pieces.push_back(j);
                    }
                    break;
                }
        }
        for (const std::string& n : names) {
            if (n.find("__") != std::string::npos || w.params.count(n) != 0 || w.free_symbol(n) ||
                w.renames.name(n) != n || w.renames.value(n) != nullptr || w.vars.names(n) ||
                has(written_unknowns, n) || n == p.independent)
                continue;
            const std::vector<std::size_t> set = w.settings_of(n);
            auto v = set.size() == 1 ? set_value(w.pieces[set[0]].rhs, names) : std::nullopt;
            if (!v || !number_of(*v)) continue;
            w.renames.values.emplace_back(n, sym::expr_to_string(*v));
            w.set_pieces.push_back(set[0]);
        }
    }
    w.sides.renames = w.renames;
}

// The equation written as the capability writes it, its inputs by name
// ("x' = Ax", "y'' + lambda y = 0"): it says which capability is meant and
// gives no value. Marks the written one used.
bool written_as_declared(const MatchWork& w, const ExprRef& declared, std::vector<bool>& used) {
    for (std::size_t k = 0; k < w.eq_pieces.size(); ++k) {
        if (used[k]) continue;
        auto e = written_expr(w.pieces[w.eq_pieces[k]], w.renames);
        if (e && sym::expr_equal(*e, declared)) {
            used[k] = true;
            return true;
        }
    }
    return false;
}

// A matrix input: a linear system of any size, read row by row from the
// written equations (or the matrix written in place), each of them an
// equation read whole. The system's letters then become x, y, z in order for
// its conditions.
bool read_matrix_equation(MatchWork& w, MathMatch& m, std::vector<bool>& used) {
    std::fill(used.begin(), used.end(), true);
    // "x' = [[0, 1], [-2, -3]] x": the matrix written in place.
    if (auto written = written_matrix(w.pieces, w.eq_pieces)) {
        ++m.equations;
        add_value(m, {.input = w.matrix, .list = std::move(*written)});
        return true;
    }
    json::Value rows = json::Value::array();
    std::vector<std::string> order;
    for (std::size_t k : w.eq_pieces) {
        if (w.pieces[k].unknowns.size() == 0) continue;
        auto l = parse_written(w.pieces[k].lhs);
        if (!l || !(*l)->is(sym::ExprKind::Symbol)) return false;
        std::string n = (*l)->name();
        if (!n.ends_with("__d1")) return false;
        order.push_back(n.substr(0, n.size() - 4));
    }
    if (order.size() < 2) return false;
    for (std::size_t k : w.eq_pieces) {
        auto r = parse_written(w.pieces[k].rhs);
        if (!r) return false;
        std::vector<double> row(order.size(), 0.0);
        for (const ExprRef& term : terms_of(pysym::expand(*r))) {
            auto [c, shape] = split_term(term, {});
            auto cv = number_of(c);
            auto at = shape->is(sym::ExprKind::Symbol) ? std::ranges::find(order, shape->name())
                                                       : order.end();
            if (!cv || at == order.end()) return false;
            row[static_cast<std::size_t>(at - order.begin())] += *cv;
        }
        rows.push_back(number_list(row));
    }
    m.equations += rows.items().size();
    add_value(m, {.input = w.matrix, .list = std::move(rows)});
    w.renames.letters.clear();
    for (std::size_t k = 0; k < order.size() && k < 3; ++k)
        if (order[k] != std::string(1, "xyz"[k]))
            w.renames.letters.emplace_back(order[k], std::string(1, "xyz"[k]));
    w.sides.renames = w.renames;
    return true;
}

// The written equation of the same derivative (a system), or the first one
// left (one equation).
std::optional<std::size_t> equation_for(const MatchWork& w,
                                        const std::vector<std::string>& alternative,
                                        const Declared& d, const std::vector<bool>& used) {
    std::string lead;
    for (const std::string& n : math_names(d.piece.lhs))
        if (n.find("__") != std::string::npos && !n.starts_with("slot__")) {
            lead = n;
            break;
        }
    auto same_lead = [&](std::size_t k) {
        return std::ranges::any_of(math_names(w.pieces[w.eq_pieces[k]].lhs),
                                   [&](const auto& n) { return w.renames.name(n) == lead; });
    };
    for (std::size_t k = 0; k < w.eq_pieces.size(); ++k)
        if (!used[k] && (alternative.size() <= 1 || same_lead(k))) return k;
    return std::nullopt;
}

// The slot takes every written term left over (divided by the slot's
// coefficient); with no slot, those terms are dropped.
bool read_slot_rest(MatchWork& w, const Declared& d, const MathPiece& wp,
                    const TermPairing& pairing, const Solution& sol, MathMatch& m) {
    if (pairing.slot.empty()) {
        for (const ExprRef& t : pairing.unpaired) m.dropped.push_back(sym::expr_to_string(t));
        return true;
    }
    const InputDecl* in = w.input_decl_of_slot(pairing.slot);
    auto c = number_of(*pairing.slot_coef);
    if (in == nullptr || !c || *c == 0.0) return false;
    // Nothing written for the expression: a term left out.
    if (pairing.unpaired.empty()) ++m.zero_terms;
    const ExprRef rest = pysym::expand(sym::expr_div(
        sym::expr_mul(sol.scale, sym::expr_add_many(pairing.unpaired)), *pairing.slot_coef));
    // The right-hand side as written when the declared one is the slot alone.
    std::string as_written;
    auto dl = parse_text(d.piece.lhs);
    auto wl = parse_written(wp.lhs);
    auto wr = parse_written(w.renames.text(wp.rhs));
    if (dl && wl && wr && sym::expr_equal(*dl, w.renames.apply(*wl)) &&
        d.piece.rhs == slot_name(in->symbol) && sym::expr_equal(pysym::expand(*wr), rest))
        as_written = w.renames.text(wp.rhs);
    auto v = slot_value(w.procedure, *in, rest, as_written);
    if (!v) return false;
    add_value(m, std::move(*v));
    ++m.slots;
    return true;
}

// One declared equation paired term by term with its written one: the
// coefficients give the inputs' values, the slot the terms left over.
bool read_one_equation(MatchWork& w, const std::vector<std::string>& alternative, const Declared& d,
                       MathMatch& m, std::vector<bool>& used) {
    std::optional<std::size_t> at = equation_for(w, alternative, d, used);
    if (!at) return false;
    const MathPiece& wp = w.pieces[w.eq_pieces[*at]];
    auto e = written_expr(wp, w.renames);
    if (!e) return false;
    // "impulse response of y'' + 4y' + 13y": the operator alone is
    // the declared left side.
    ExprRef declared_expr = d.expr;
    if (!wp.equals) {
        auto dl = parse_text(d.piece.lhs);
        if (!dl) return false;
        declared_expr = pysym::expand(*dl);
    }
    w.sides.declared_calls = &d.piece.calls;
    w.sides.written_calls = &wp.calls;
    TermPairing pairing = pair_terms(declared_expr, *e, w.sides);
    if (!pairing.ok) return false;
    Solution sol = solve_with_written(pairing.equations, wp.numbers);
    if (!sol.ok) return false;
    for (const CoefficientEquation& eq : pairing.equations) {
        const std::vector<std::string> names = symbols_of(eq.declared);
        if (names.size() != 1 || !is_input(w.procedure, names[0])) continue;
        auto mono = monomial_in(eq.declared, names[0]);
        auto power = mono ? number_of(mono->second) : std::nullopt;
        if (!power || *power != 1.0) ++m.derived;
    }
    used[*at] = true;
    m.zero_terms += pairing.zero_terms;
    if (!sol.scale_fixed && pairing.slot.empty()) ++m.scale_assumed;
    if (!read_slot_rest(w, d, wp, pairing, sol, m)) return false;
    for (const auto& [name, value] : sol.values)
        if (w.free_symbol(name))
            m.unused.push_back(name);
        else if (is_input(w.procedure, name))
            add_value(m, MatchedValue{.input = name, .number = number_of(value)});
    ++m.equations;
    return true;
}

// One alternative of the declared equations, each of its texts in turn;
// false when one of them does not fit.
bool read_alternative(MatchWork& w, const std::vector<std::string>& alternative, MathMatch& m) {
    std::vector<bool> used(w.eq_pieces.size(), false);
    for (const std::string& text : alternative) {
        auto d = declared_piece(text);
        if (!d) return false;
        if (written_as_declared(w, d->expr, used)) {
            ++m.equations;
            continue;
        }
        if (!w.matrix.empty() && text.find("*x") != std::string::npos) {
            if (!read_matrix_equation(w, m, used)) return false;
            continue;
        }
        if (!read_one_equation(w, alternative, *d, m, used)) return false;
    }
    for (std::size_t k = 0; k < w.eq_pieces.size(); ++k)
        if (used[k]) m.pieces.push_back(w.eq_pieces[k]);
    return true;
}

// The equations, each alternative in turn: the one that drops the fewest
// written terms is the match (the first that drops none ends the search).
// Its pieces are read; nothing else is yet.
void read_equations(MatchWork& w) {
    if (w.decl.equations.empty() || w.eq_pieces.empty()) return;
    std::optional<MathMatch> chosen;
    for (const std::vector<std::string>& alternative : w.decl.equations) {
        MathMatch m;
        if (!read_alternative(w, alternative, m)) continue;
        if (!chosen || m.dropped.size() < chosen->dropped.size()) chosen = std::move(m);
        if (chosen->dropped.empty()) break;
    }
    if (chosen) w.best = std::move(*chosen);
    w.best.renamed = w.renames.letters.size();
    w.read_pieces = w.best.pieces;
    if (w.best.equations > 0)
        for (std::size_t k : w.set_pieces) w.mark_read(k);
}

// The condition groups' values and pieces gathered while a group is read.
struct GroupRead {
    std::vector<std::size_t> pieces;
    std::vector<MatchedValue> values;
};

// A vector input: the values of the system's unknowns at one point, written
// one by one ("x(0) = 3, y(0) = 1") or whole ("x(0) = [3, 1]"). False when
// a whole group finds none.
bool read_vector_condition(const MatchWork& w, const GivenDecl& group, const Declared& d,
                           GroupRead& g) {
    const MathCall& dc = d.piece.calls[0];
    // The call of a piece "x(0) = ..." at the declared point, or none.
    auto value_at_point = [&](std::size_t k) -> const MathCall* {
        const MathCall* wc = lone_call(w.pieces[k]);
        const bool at_point = wc != nullptr && wc->order == 0 && wc->args == dc.args;
        return !w.piece_read(k) && w.pieces[k].equals && at_point ? wc : nullptr;
    };
    std::vector<double> values;
    std::vector<std::size_t> used_pieces;
    for (const char* letter : {"x", "y", "z"}) {
        const std::size_t before = values.size();
        for (std::size_t k = 0; k < w.pieces.size() && values.size() == before; ++k) {
            const MathCall* wc = value_at_point(k);
            auto v = wc != nullptr && w.renames.name(wc->letter) == letter
                         ? written_number(w.pieces[k].rhs)
                         : std::nullopt;
            if (!v) continue;
            values.push_back(*v);
            used_pieces.push_back(k);
        }
        if (values.size() == before) break;
    }
    if (values.size() >= 2) {
        g.values.push_back({.input = d.piece.rhs, .list = number_list(values)});
        g.pieces.insert(g.pieces.end(), used_pieces.begin(), used_pieces.end());
        return true;
    }
    // "x(0) = [3, 1]": the vector written whole.
    for (std::size_t k = 0; k < w.pieces.size(); ++k) {
        auto list = value_at_point(k) ? read_number_list(w.pieces[k].rhs) : std::nullopt;
        if (!list || !list->is_array() || list->items().size() < 2) continue;
        g.values.push_back({.input = d.piece.rhs, .list = std::move(*list)});
        g.pieces.push_back(k);
        return true;
    }
    return !values.empty() || !group.whole;
}

// The written piece at k read, with the solved values of inputs (a free
// letter's value is what the capability computes, no input of it).
bool take_solved(const MatchWork& w, const Solution& sol, std::size_t k, GroupRead& g) {
    for (const auto& [name, value] : sol.values)
        if (is_input(w.procedure, name) && !w.free_symbol(name))
            g.values.push_back(MatchedValue{.input = name, .number = number_of(value)});
    g.pieces.push_back(k);
    return true;
}

// A written condition for one declared condition: a slot on the right takes
// the written right side; the same expression at the same points only names
// the form; otherwise the terms pair and their coefficients give values.
bool read_written_condition(const MatchWork& w, const std::string& text, const Declared& d,
                            GroupRead& g) {
    const std::string& rhs = d.piece.rhs;
    for (std::size_t k = 0; k < w.pieces.size(); ++k) {
        if (w.piece_read(k) || has(g.pieces, k) || w.pieces[k].calls.empty() ||
            !w.pieces[k].equals || w.pieces[k].asked)
            continue;
        const MathPiece& wp = w.pieces[k];
        // Args naming a slot's variables stay variables.
        Sides cs = w.sides;
        for (const InputDecl& in : w.decl.inputs)
            if (text.find("{" + in.symbol + "}") != std::string::npos)
                for (const std::string& v : in.of) cs.params.erase(v);
        cs.declared_calls = &d.piece.calls;
        cs.written_calls = &wp.calls;
        // A slot on the right: the written right-hand side as it is.
        if (rhs.starts_with("slot__") && d.piece.calls.size() == 1 && lone_call(wp)) {
            Unifier u{cs, {}};
            if (!u.unify_call(d.piece.calls[0], wp.calls[0])) continue;
            Solution sol = solve(u.equations);
            if (!sol.ok) continue;
            const InputDecl* in = w.input_decl_of_slot(rhs);
            auto r = parse_written(w.renames.text(wp.rhs));
            if (in == nullptr || !r) continue;
            auto v = slot_value(w.procedure, *in, *r, w.renames.text(wp.rhs));
            if (!v) continue;
            g.values.push_back(std::move(*v));
            return take_solved(w, sol, k, g);
        }
        auto e = written_expr(wp, w.renames);
        if (!e) continue;
        TermPairing pairing = pair_terms(d.expr, *e, cs);
        if (!pairing.ok || !pairing.unpaired.empty()) continue;
        Solution sol = solve(pairing.equations);
        if (!sol.ok) continue;
        return take_solved(w, sol, k, g);
    }
    return false;
}

// Conditions: each written condition against the declared ones, group by
// group. A group counts only when every condition it needs is written (a
// group that is not whole takes what it finds); its fixed settings come
// with it. Reading a condition changes nothing but its group's record.
void read_conditions(MatchWork& w) {
    for (const GivenDecl& group : w.decl.given) {
        GroupRead g;
        auto read = [&](const std::string& text) {
            auto d = declared_piece(text);
            if (!d || d->piece.calls.empty()) return false;
            if (d->piece.calls.size() == 1 &&
                input_is(w.procedure, d->piece.rhs, pack::InputType::Vector))
                return read_vector_condition(w, group, *d, g);
            return read_written_condition(w, text, *d, g) || !group.whole;
        };
        // The reading of a group that fails is dropped whole.
        if (!std::ranges::all_of(group.given, read)) continue;
        for (MatchedValue& v : g.values) add_value(w.best, std::move(v));
        for (const auto& [input, value] : group.sets)
            add_value(w.best, {.input = input, .text = value});
        for (std::size_t k : g.pieces) w.mark_read(k);
    }
}

// Asked values written at points: "y(4)", "y(4) = ?", "u(0.5, 0.5)". A point
// that is an input gives its value; a point the inputs give is pending.
void read_asked(MatchWork& w) {
    for (const std::string& text : w.decl.asks) {
        // "b_n" asked as "b1" or "b_3": the index is the value of input n.
        const std::size_t bar = text.find('_');
        if (bar != std::string::npos && is_input(w.procedure, text.substr(bar + 1))) {
            for (std::size_t k = 0; k < w.pieces.size(); ++k) {
                const std::string& lhs = w.pieces[k].lhs;
                auto index = lhs.starts_with(text.substr(0, bar)) &&
                                     (!w.pieces[k].equals || w.pieces[k].asked)
                                 ? written_number(lhs.substr(bar))
                                 : std::nullopt;
                if (w.piece_read(k) || !index) continue;
                w.take(k, {.input = text.substr(bar + 1), .number = *index});
                break;
            }
            continue;
        }
        auto d = declared_piece(text);
        if (!d || d->piece.calls.size() != 1) continue;
        const MathCall& dc = d->piece.calls[0];
        for (std::size_t k = 0; k < w.pieces.size(); ++k) {
            const MathPiece& wp = w.pieces[k];
            const MathCall* wc = lone_call(wp);
            if (w.piece_read(k) || wc == nullptr || (wp.equals && !wp.asked) ||
                w.renames.name(wc->letter) != dc.letter || wc->order != dc.order ||
                wc->args.size() != dc.args.size())
                continue;
            bool fits = true;
            std::vector<MatchedValue> vals;
            std::vector<PendingPoint> pend;
            // A coordinate that is an input gives its value, a fixed one
            // must be written, one the inputs give waits for them.
            for (std::size_t a = 0; a < dc.args.size() && fits; ++a) {
                const std::string& arg = dc.args[a];
                const auto x = written_number(wc->args[a]);
                const auto fixed = evaluate_declared(arg, {});
                if (x && is_input(w.procedure, arg))
                    vals.push_back({.input = arg, .number = *x});
                else if (x && !fixed)
                    pend.push_back({arg, *x, k});
                else
                    fits = x && close_enough(*fixed, *x);
            }
            if (!fits) continue;
            for (MatchedValue& v : vals) add_value(w.best, std::move(v));
            for (PendingPoint& p : pend) w.best.pending.push_back(std::move(p));
            w.mark_read(k);
            break;
        }
    }
}

// "the value at t = 0.2" for an asked value at a point the inputs give
// ("y(t0 + n*h)"): the variable set to a number is the asked point when
// no asked value was written and the variable is no input.
void read_asked_by_variable(MatchWork& w) {
    if (!w.best.pending.empty() || w.vars.variables.size() != 1) return;
    const std::string& variable = w.vars.variables[0];
    if (is_input(w.procedure, variable)) return;
    std::optional<std::string> asked;
    for (const std::string& text : w.decl.asks) {
        // A fixed point ("y(0)") is asked only where it is written.
        if (auto arg = point_of(text);
            arg && !is_input(w.procedure, *arg) && !math_names(*arg).empty()) {
            asked = arg;
            break;
        }
    }
    // The pieces "t = ..." not read yet: the last is the asked point.
    const std::vector<std::size_t> times = w.settings_of(variable);
    if (!asked || times.empty()) return;
    auto x = written_number(w.pieces[times.back()].rhs);
    if (!x) return;
    w.best.pending.push_back({*asked, *x, times.back()});
    w.mark_read(times.back());
    // "At t = 0 the water is at 80 °C ... at t = 3": one earlier time of the
    // same variable is where the given condition stands, its time input
    // ("y(t0) = y0").
    std::optional<std::string> start;
    for (const GivenDecl& g : w.decl.given)
        for (const std::string& condition : g.given)
            if (auto arg = point_of(condition); arg && is_input(w.procedure, *arg)) start = arg;
    auto t0 = times.size() == 2 ? written_number(w.pieces[times[0]].rhs) : std::nullopt;
    if (start && t0 && *t0 < *x) w.take(times[0], {.input = *start, .number = *t0});
}

// "at x = 2" for an equation written in x that the capability writes in t.
void read_renamed_points(MatchWork& w) {
    for (const auto& [from, to] : w.renames.letters) {
        if (from.size() != 1 || is_input(w.procedure, from) || !is_input(w.procedure, to) ||
            !has(w.vars.variables, to))
            continue;
        for (std::size_t k : w.settings_of(from))
            if (auto v = written_number(w.pieces[k].rhs)) w.take(k, {.input = to, .number = *v});
    }
}

// A definition "f(x) = x", "F(s) = ...", "f = t - y" for an open expression input.
void read_definition(MatchWork& w, std::vector<const InputDecl*>& open_slots, std::size_t k) {
    const MathPiece& wp = w.pieces[k];
    const MathCall* f = lone_call(wp);  // none for "f = ..."
    const std::string name = f != nullptr ? f->letter : wp.lhs;
    auto it = std::ranges::find(open_slots, name, &InputDecl::symbol);
    // A function given under another letter ("g(t) = cos t", "h(x) =
    // x^2") defines the first open input of the same variable, unless
    // the letter is one of the capability's own.
    const bool own_letter = w.decl.input(name) != nullptr || w.vars.names(name);
    if (it == open_slots.end() && !own_letter && f != nullptr && f->order == 0 &&
        f->args.size() == 1 && name.size() == 1)
        it = std::ranges::find_if(open_slots, [&](const InputDecl* in) {
            return in->of.size() == 1 && in->of[0] == f->args[0];
        });
    // The unknown of several variables set equal to an expression of one of
    // them ("the top edge at u = 50x(2 - x)") is its value on an edge or at
    // the start: the open input of that variable.
    if (it == open_slots.end() && f == nullptr && w.vars.variables.size() >= 2 &&
        w.vars.names(name) && !has(w.vars.variables, name)) {
        const std::vector<std::string> names = math_names(wp.rhs, true);
        if (names.size() == 1 && has(w.vars.variables, names[0]))
            it = std::ranges::find_if(open_slots, [&](const InputDecl* in) {
                return in->of.size() == 1 && in->of[0] == names[0];
            });
    }
    if (it == open_slots.end()) return;
    auto r = parse_written(wp.rhs);
    if (!r) return;
    // The definition's variable renamed to the input's.
    Renames rv;
    if (wp.calls.size() == 1 && wp.calls[0].args.size() == 1 && (*it)->of.size() == 1 &&
        wp.calls[0].args[0] != (*it)->of[0])
        rv.letters.emplace_back(wp.calls[0].args[0], (*it)->of[0]);
    auto v = slot_value(w.procedure, **it, rv.apply(*r), rv.text(wp.rhs));
    if (!v) return;
    w.take(k, std::move(*v));
    open_slots.erase(it);
}

// f(t - c) u(t - c) for a shift: the step gives c, f is the rest moved back.
void read_shifted(MatchWork& w, std::vector<const InputDecl*>& open_slots, std::size_t k,
                  const ExprRef& expr) {
    std::optional<std::string> step;
    sym::ExprList rest;
    for (const ExprRef& f : factors_of(expr)) {
        if (f->is(sym::ExprKind::Symbol) && f->name().starts_with("step__") && !step) {
            step = f->name().substr(6);
            continue;
        }
        rest.push_back(f);
    }
    if (!step) return;
    std::ranges::replace(*step, '_', '.');  // "step__1_5": the step at 1.5
    auto c = parse_text(*step);
    auto cv = c ? number_of(*c) : std::nullopt;
    if (!cv) return;
    ExprRef f = symparse::substitute(sym::expr_mul_many(rest),
                                     {{"t", sym::expr_add_many({sym::make_symbol("t"), *c})}});
    const std::string slot = open_slots.front()->symbol;
    // "u(t - 3) f(t - 3)" with f given apart: the step gives only c.
    const bool named = has(symbols_of(f), slot);
    if (!named && !only_variables(f, {"t"})) return;
    if (!named) add_value(w.best, {.input = slot, .text = sym::expr_to_string(pysym::expand(f))});
    if (w.decl.input("c") != nullptr) add_value(w.best, {.input = "c", .number = *cv});
    if (!named) open_slots.erase(open_slots.begin());
    w.mark_read(k);
}

// A capability that takes the forward transform (of f, or of f shifted).
bool forward_transform(TransformDecl t) {
    return t == TransformDecl::Laplace || t == TransformDecl::Shift;
}

// A bare expression, transformed or not, for the first open expression
// input that takes it; a transform this capability does not take is dropped.
void read_bare_expression(MatchWork& w, std::vector<const InputDecl*>& open_slots, std::size_t k,
                          int transform) {
    const MathPiece& wp = w.pieces[k];
    const TransformDecl takes = w.decl.transform;
    // A capability that takes no transform reads none here: a transform written
    // is the question's, and a plain expression is placed by its words later.
    if (takes == TransformDecl::None) return;
    auto e = parse_written(wp.lhs);
    if (!e) return;
    if ((takes == TransformDecl::Inverse && transform == 1) ||
        (forward_transform(takes) && transform == -1)) {
        w.best.dropped.push_back(wp.written);
        return;
    }
    if (takes == TransformDecl::Shift) {
        read_shifted(w, open_slots, k, *e);
        return;
    }
    // The first open input whose variables hold the expression's.
    if (symbols_of(*e).empty()) return;
    for (auto it = open_slots.begin(); it != open_slots.end(); ++it) {
        if (!only_variables(*e, (*it)->of)) continue;
        auto v = slot_value(w.procedure, **it, *e, wp.lhs);
        if (!v) continue;
        w.take(k, std::move(*v));
        open_slots.erase(it);
        break;
    }
}

// Transforms, definitions and bare expressions for the expression inputs
// the equations and conditions left open, piece by piece.
void read_expression_inputs(MatchWork& w) {
    std::vector<const InputDecl*> open_slots;
    for (const InputDecl& in : w.decl.inputs)
        if (input_is(w.procedure, in.symbol, pack::InputType::Text) && !w.best.value_of(in.symbol))
            open_slots.push_back(&in);
    bool inverse_next = false;
    for (std::size_t k = 0; k < w.pieces.size() && !open_slots.empty(); ++k) {
        if (w.piece_read(k)) continue;
        const MathPiece& wp = w.pieces[k];
        if (wp.transform_mark) {
            inverse_next = true;
            continue;
        }
        if (wp.differential()) continue;
        int transform = wp.transform != 0 ? wp.transform : (inverse_next ? -1 : 0);
        inverse_next = false;
        // "L{sinh(2t)}(5)": the point goes to the argument of the asked value.
        const auto point = written_number(wp.transform_point);
        if (point && w.decl.transform != TransformDecl::None &&
            transform == (forward_transform(w.decl.transform) ? 1 : -1))
            for (const std::string& ask : w.decl.asks)
                if (auto arg = point_of(ask); arg && is_input(w.procedure, *arg))
                    add_value(w.best, {.input = *arg, .number = point});
        if (wp.equals && !wp.asked) {
            read_definition(w, open_slots, k);
            continue;
        }
        if (wp.equals || !wp.calls.empty()) continue;
        read_bare_expression(w, open_slots, k, transform);
    }
}

// Slots that take a polynomial (a coefficient list) from a bare polynomial.
void read_polynomials(MatchWork& w) {
    for (const InputDecl& in : w.decl.inputs) {
        if (!is_input(w.procedure, in.symbol) || in.order.empty() || w.best.value_of(in.symbol))
            continue;
        for (std::size_t k = 0; k < w.pieces.size(); ++k) {
            if (w.piece_read(k) || w.pieces[k].differential() || !w.pieces[k].calls.empty())
                continue;
            auto e = parse_written(w.pieces[k].lhs);
            if (!e) continue;
            // An equation only as "... = 0".
            if (w.pieces[k].equals && written_number(w.pieces[k].rhs) != 0.0) continue;
            const std::string var = in.of.empty() ? std::string("s") : in.of[0];
            if (symbols_of(*e) != std::vector<std::string>{var}) continue;
            auto v = slot_value(w.procedure, in, *e, "");
            if (!v || v->list.items().size() < 2) continue;
            w.take(k, std::move(*v));
            break;
        }
    }
}

}  // namespace

// The match goes phase by phase: the forcing opened, the letters renamed,
// the equations paired, then conditions, asked values and expression inputs
// read from the pieces the equations left.
MathMatch match_declared(const CapabilityDecl& decl, const pack::Procedure& procedure,
                         std::span<const MathPiece> question_pieces,
                         const std::vector<bool>& taken) {
    std::vector<MathPiece> opened;
    MatchWork w{decl, procedure, with_forcing(decl, question_pieces, opened), taken};
    const std::vector<std::string> written_unknowns = find_equations(w);
    find_letters(w, written_unknowns);
    find_set_letters(w, written_unknowns);
    read_equations(w);
    read_conditions(w);
    read_asked(w);
    read_asked_by_variable(w);
    read_renamed_points(w);
    read_expression_inputs(w);
    read_polynomials(w);
    std::ranges::sort(w.best.pieces);
    w.best.pieces.erase(std::unique(w.best.pieces.begin(), w.best.pieces.end()),
                        w.best.pieces.end());
    return std::move(w.best);
}

bool reads_own_form(const Declarations& declared, const pack::Procedure& procedure,
                    std::span<const MathPiece> pieces) {
    const CapabilityDecl* decl = declared.capability(procedure.key);
    const auto written = std::ranges::count_if(pieces, [](const MathPiece& p) {
        return p.differential() && p.equals && !at_points_only(p);
    });
    if (decl == nullptr || written == 0) return false;
    const MathMatch m = match_declared(*decl, procedure, pieces, std::vector<bool>(pieces.size()));
    // Every input of the declared equations valued by the written ones (a
    // forcing F0*cos(w*t) left out leaves w to the words: not this form).
    const std::set<std::string> params = params_of(*decl, procedure, vars_of(decl->vars));
    auto valued = [&](const std::string& text) {
        auto d = declared_piece(text);
        return d && std::ranges::all_of(symbols_of(d->expr), [&](const std::string& n) {
                   return params.count(n) == 0 || !is_input(procedure, n) || m.value_of(n);
               });
    };
    return m.equations == static_cast<std::size_t>(written) && m.slots == 0 && m.dropped.empty() &&
           m.conflicts.empty() && m.unused.empty() &&
           std::ranges::any_of(decl->equations, [&](const auto& alternative) {
               return std::ranges::all_of(alternative, valued);
           });
}

namespace {

// The values one declared term gives when the written term has its shape:
// the written coefficient sizes the declared one, whose sign is the
// equation's. None when the shapes differ or a value is not a number.
std::optional<std::vector<MatchedValue>> term_values(const pack::Procedure& procedure,
                                                     const Sides& sides, const ExprRef& term,
                                                     const ExprRef& wshape, const ExprRef& wcoef) {
    const std::set<std::string>& params = sides.params;
    auto [c, shape] = split_term(term, params);
    if (!holds_any(c, params) || !holds_state(shape, params)) return std::nullopt;
    Unifier u{sides, {}};
    if (!sym::expr_equal(shape, wshape) && !u.unify(shape, wshape)) return std::nullopt;
    sym::ExprList numbers;
    for (const ExprRef& f : factors_of(c))
        if (is_constant(f)) numbers.push_back(f);
    const auto sign = number_of(sym::expr_mul_many(numbers));
    const ExprRef coef = sign && *sign < 0.0 ? sym::expr_neg(c) : c;
    std::vector<CoefficientEquation> eqs = u.equations;
    eqs.push_back({coef, wcoef, false});
    Solution sol = solve(eqs);
    if (!sol.ok) return std::nullopt;
    // Every letter of the coefficients solved to a number; the values of the
    // inputs, and of the free symbols ("w" in F0*cos(w*t)), whose relations
    // to the inputs are checked once those are placed.
    std::vector<MatchedValue> values;
    bool input = false;
    for (const CoefficientEquation& eq : eqs)
        for (const std::string& n : symbols_of(eq.declared)) {
            auto it = sol.values.find(n);
            if (it == sol.values.end() || !number_of(it->second)) return std::nullopt;
            input = input || input_named(procedure, n) != nullptr;
            if (params.count(n) != 0 &&
                std::ranges::none_of(values, [&](const MatchedValue& v) { return v.input == n; }))
                values.push_back(MatchedValue{.input = n, .number = number_of(it->second)});
        }
    if (!input) return std::nullopt;
    return values;
}

}  // namespace

std::optional<std::vector<MatchedValue>> match_term(const CapabilityDecl& decl,
                                                    const pack::Procedure& procedure,
                                                    const std::string& written) {
    const Vars vars = vars_of(decl.vars);
    if (vars.map || decl.equations.empty()) return std::nullopt;
    std::set<std::string> params = params_of(decl, procedure, vars);
    auto w = parse_written(written);
    if (!w || is_constant(*w)) return std::nullopt;
    // A written letter that is no input's symbol but the one word an input
    // is called by ("omega" for w in "10 cos(ωt)") stands for that input.
    Renames called;
    for (const std::string& n : symbols_of(*w))
        if (auto to = input_called(decl, params, n)) called.letters.emplace_back(n, *to);
    // The capability's one free symbol written in a letter of the question's
    // own ("3.6cos(w0 t)" for F0*cos(w*t), w the natural frequency).
    const std::vector<std::string> names = symbols_of(*w);
    auto unknown = [&](const std::string& n) {
        return !vars.names(n) && params.count(n) == 0 && called.name(n) == n;
    };
    if (decl.free.size() == 1 && std::ranges::count_if(names, unknown) == 1 &&
        !has(names, expression_letter(decl.free[0])))
        called.letters.emplace_back(*std::ranges::find_if(names, unknown),
                                    expression_letter(decl.free[0]));
    w = called.apply(*w);
    // Every written letter is an unknown, a variable or an input named by
    // itself ("w" in "2cos(wt)": it stays a letter on both sides).
    std::set<std::string> state;
    for (const std::string& n : symbols_of(*w)) {
        const bool known = vars.names(n);
        if (!known && params.count(n) == 0) return std::nullopt;
        params.erase(n);
        if (known) state.insert(n);
    }
    if (state.empty()) return std::nullopt;
    // Every term of the capability's declared equations, alternatives in turn.
    sym::ExprList terms;
    for (const std::vector<std::string>& alternative : decl.equations)
        for (const std::string& text : alternative)
            if (auto d = declared_piece(text))
                for (const ExprRef& term : terms_of(d->expr)) terms.push_back(term);
    // A term written with the inputs' own letters ("the drag force is cv²")
    // is a declared term as it stands: it names the form, not a value.
    for (const ExprRef& term : terms) {
        const bool named = std::ranges::any_of(procedure.inputs, [&](const pack::InputSpec& in) {
            return holds_any(term, {in.symbol});
        });
        if (named && (sym::expr_equal(term, *w) || sym::expr_equal(sym::expr_neg(term), *w)))
            return std::vector<MatchedValue>{};
    }
    const Sides sides{.params = params};
    auto [wcoef, wshape] = split_term(*w, params);
    // The values of the one declared term that fits, or of several that agree.
    auto same = [](const MatchedValue& x, const MatchedValue& y) {
        return x.input == y.input && x.number && y.number && close_enough(*x.number, *y.number);
    };
    std::optional<std::vector<MatchedValue>> found;
    for (const ExprRef& term : terms) {
        auto got = term_values(procedure, sides, term, wshape, wcoef);
        if (!got) continue;
        if (found && !std::ranges::equal(*found, *got, same)) return std::nullopt;
        if (!found) found = std::move(got);
    }
    return found;
}

std::vector<std::string> sign_breaks(const MathMatch& match, const CapabilityDecl& decl,
                                     const Declarations& declared) {
    std::vector<std::string> out;
    for (const MatchedValue& v : match.values) {
        const InputDecl* in = decl.input(v.input);
        if (in != nullptr && v.number && declared.role_of(*in).positive && !(*v.number > 0.0))
            out.push_back(v.input);
    }
    return out;
}

// ---- [declared formulas] -----------------------------------------------------------------------

std::optional<double> evaluate_declared(std::string_view expression,
                                        std::span<const std::pair<std::string, double>> known) {
    auto e = parse_text(std::string(expression));
    if (!e) return std::nullopt;
    auto v = sym::expr_to_f64(**e, [&](std::string_view name) -> std::optional<double> {
        auto it = std::ranges::find(known, name, &std::pair<std::string, double>::first);
        return it == known.end() ? std::nullopt : std::optional(it->second);
    });
    return v.ok() && std::isfinite(v.value()) ? std::optional(v.value()) : std::nullopt;
}

std::optional<double> solve_declared(std::string_view expression, std::string_view unknown,
                                     double value,
                                     std::span<const std::pair<std::string, double>> known) {
    // Linear in the unknown: f(u) = a u + b, a from two evaluations.
    std::vector<std::pair<std::string, double>> with(known.begin(), known.end());
    with.emplace_back(std::string(unknown), 0.0);
    auto at = [&](double u) {
        with.back().second = u;
        return evaluate_declared(expression, with);
    };
    const auto b = at(0.0), ab = at(1.0), a2b = at(2.0);
    if (!b || !ab || !a2b) return std::nullopt;
    const double a = *ab - *b;
    if (a == 0.0 || !close_enough(*a2b - *ab, a)) return std::nullopt;
    return (value - *b) / a;
}

}  // namespace ask
