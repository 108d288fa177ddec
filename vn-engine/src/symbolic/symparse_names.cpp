// The restricted reader of the hand-written helpers' formulas: fewer functions,
// small constant exponents, hyperbolic calls read argument by argument, every
// inner refusal wrapped in one message; and the simultaneous substitution of
// symbols that .subs and integrate share.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "base/utf8.h"
#include "exact/sym_eval.h"
#include "exact/sym_pow.h"
#include "exact/sym_walk.h"
#include "modules/pyre.h"
#include "runtime/py.h"
#include "runtime/py_text.h"
#include "symbolic/symparse.h"
#include "symbolic/symparse_detail.h"

namespace symparse {
namespace {

// The calls the restricted reader builds; sinh, cosh and tanh are read only
// through the hyperbolic extraction.
constexpr std::array<FunctionName, 9> kFunctions = {{
    {"sin", sym::FuncKind::sin, false},
    {"cos", sym::FuncKind::cos, false},
    {"tan", sym::FuncKind::tan, false},
    {"asin", sym::FuncKind::asin, false},
    {"acos", sym::FuncKind::acos, false},
    {"atan", sym::FuncKind::atan, false},
    {"exp", sym::FuncKind::exp, false},
    {"log", sym::FuncKind::log, false},
    {"sqrt", sym::FuncKind::sin, true},
}};

constexpr std::array<std::string_view, 13> kKnownWords = {"pi",   "sin",  "cos",  "tan",  "exp",
                                                          "log",  "sqrt", "asin", "acos", "atan",
                                                          "sinh", "cosh", "tanh"};

struct Hyperbolic {
    std::string_view name;
    sym::FuncKind func;
};
constexpr std::array<Hyperbolic, 3> kHyperbolic = {{
    {"sinh", sym::FuncKind::sinh},
    {"cosh", sym::FuncKind::cosh},
    {"tanh", sym::FuncKind::tanh},
}};

ParseResult message(std::string m, py::PyError::Code code = py::PyError::Code::None,
                    std::string name = {}) {
    return vn::Err{ReadFailure{std::move(m), code, std::move(name)}};
}

// The name rewriting of parse_with_names (after the implied products of a
// digit and a letter): the identifier runs (not directly after a word
// character or a dot) rewritten one by one; the text between runs is kept.
std::string rewrite_runs(const std::string& text, const std::vector<std::string>& names) {
    auto p = pyre::compile(R"((?<![\w.])[A-Za-z_]+)", 0);
    if (!p.ok()) return text;
    auto spans = pyre::match_spans(p.value(), text);
    if (!spans.ok()) return text;
    std::string out;
    std::size_t last = 0;
    for (auto [b, e] : spans.value()) {
        out.append(text, last, b - last);
        last = e;
        std::string_view run = std::string_view(text).substr(b, e - b);
        bool paren_next = e < text.size() && text[e] == '(';
        if (run == "e") {
            out += "exp(1)";
        } else if (std::find(kKnownWords.begin(), kKnownWords.end(), run) != kKnownWords.end()) {
            out += run;
        } else if (detail::is_allowed(names, run)) {
            out += run;
            if (paren_next) out += '*';
        } else {
            bool letters = true;
            for (char c : run) {
                if (!detail::is_allowed(names, std::string_view(&c, 1))) letters = false;
            }
            if (!letters) {
                out += run;
                continue;
            }
            for (std::size_t k = 0; k < run.size(); ++k) {
                if (k > 0) out += '*';
                out += run[k];
            }
            if (paren_next) out += '*';
        }
    }
    out.append(text, last, std::string::npos);
    return out;
}

// The restricted reader's rules for building a tree.
// The first word of text shaped like a placeholder (H and digits) that is not
// an allowed name, or nothing.
std::optional<std::string> typed_placeholder(const std::string& text,
                                             const std::vector<std::string>& names) {
    auto p = pyre::compile(R"((?<![\w.])H[0-9]+(?!\w))", 0);
    if (!p.ok()) return std::nullopt;
    auto spans = pyre::match_spans(p.value(), text);
    if (!spans.ok()) return std::nullopt;
    for (auto [b, e] : spans.value()) {
        std::string word = text.substr(b, e - b);
        if (!detail::is_allowed(names, word)) return word;
    }
    return std::nullopt;
}

class RestrictedRules {
  public:
    RestrictedRules(const std::vector<std::string>& names, ReaderBounds bounds)
        : names_(names), bounds_(bounds) {}

    static ParseResult unsupported() { return message("unsupported syntax"); }
    ParseResult name(const std::string& text) const {
        if (detail::is_allowed(names_, text)) return sym::make_symbol(text);
        if (text == "pi") return sym::pi();
        return message("unknown name: " + text, py::PyError::Code::UnknownName, text);
    }
    // Division by an exact zero gives the undefined values, which the final
    // check of the reader refuses.
    static ParseResult divide(sym::ExprRef l, sym::ExprRef r) {
        if (sym::is_zero(r)) return sym::is_zero(l) ? sym::nan() : sym::zoo();
        return sym::expr_div(std::move(l), std::move(r));
    }
    // Constant exponents must be rationals of absolute value at most the
    // bound (8 unless the caller declares more), which keeps every exact
    // power small; an exponent with a symbol is not bounded.
    ParseResult power(sym::ExprRef b, sym::ExprRef x) const {
        if (!sym::is_constant_expr(x)) return sym::expr_pow(std::move(b), std::move(x));
        if (!x->is_number() || abs(x->number()) > bounds_.max_exponent) {
            return message("only small rational exponents are allowed",
                           py::PyError::Code::ExponentLimit);
        }
        if (sym::is_zero(b) && sgn(x->number()) < 0) return sym::zoo();
        return sym::expr_pow(std::move(b), std::move(x));
    }
    static const FunctionName* function(std::string_view name) {
        for (const FunctionName& f : kFunctions) {
            if (f.name == name) return &f;
        }
        return nullptr;
    }

  private:
    const std::vector<std::string>& names_;
    ReaderBounds bounds_;
};

}  // namespace

ParseResult syntax_to_expr(const ExprSyntax& tree, const std::vector<std::string>& names,
                           ReaderBounds bounds) {
    return detail::build_tree(tree, RestrictedRules(names, bounds));
}

ParseResult parse_limited(std::string_view text, const std::vector<std::string>& names,
                          ReaderBounds bounds) {
    std::string_view trimmed = utf8::trim_white_space(text);
    if (trimmed.empty() || detail::char_count(text) > 400) {
        return message("expression missing or too long");
    }
    auto tree = parse_syntax(trimmed);
    if (!tree) return message("cannot parse: " + std::string(text));
    if (syntax_weight(*tree) >= bounds.max_weight) return message("expression too complex");
    return detail::build_within_cap([&] { return syntax_to_expr(*tree, names, bounds); });
}

ParseResult parse_with_names(std::string_view text, const std::vector<std::string>& names,
                             ReaderBounds bounds) {
    std::string_view trimmed = utf8::trim_white_space(text);
    if (trimmed.empty()) return message("the expression is missing");
    // An inner refusal keeps its code and name inside the wrapper's message.
    auto wrap = [&](const ReadFailure& f) {
        return message("cannot read the expression " + py::repr_str(text) + ": " + f.message,
                       f.code, f.name);
    };

    static constexpr std::string_view kReplacements[][2] = {
        {"^", "**"},       {"\u2212", "-"},   {"\u00B7", "*"}, {"\u00D7", "*"}, {"\u03C0", "pi"},
        {"\u00B2", "**2"}, {"\u00B3", "**3"}, {"[", "("},      {"]", ")"},
    };
    std::string s(trimmed);
    for (const auto& r : kReplacements) s = detail::replace_all(s, r[0], r[1]);
    s = regex_replace_all(R"(\bln\b)", "log", s);
    s = regex_replace_all(R"((\d)\s*(?![eE][-+]?\d)([A-Za-z(]))", R"(\1*\2)", s);
    s = rewrite_runs(s, names);
    s = regex_replace_all(R"(\)\s*([A-Za-z0-9(]))", R"()*\1)", s);

    bool hyperbolic = false;
    for (const Hyperbolic& h : kHyperbolic) {
        if (s.find(h.name) == std::string::npos) continue;
        hyperbolic = true;
        std::string name(h.name);
        s = regex_replace_all("\\b" + name + "\\(", "_" + name + "(", s);
    }

    ParseResult built = message(std::string());
    if (!hyperbolic) {
        built = parse_limited(s, names, bounds);
        if (!built.ok()) return wrap(built.error());
    } else {
        // Each hyperbolic call is read on its own and stands in the text as a
        // placeholder symbol H0, H1, ... that is substituted afterwards.
        auto p = pyre::compile(R"(_(sinh|cosh|tanh)\()", 0);
        std::vector<SymbolSubst> entries;
        std::string rest;
        std::string typed;  // the caller's own text around the extracted calls
        std::size_t next_placeholder = 0;
        std::size_t pos = 0;
        while (p.ok()) {
            auto m = pyre::pattern_match(p.value(), "search", py::new_str(s.substr(pos)), 0);
            if (!m.ok() || m.value().kind() != py::Kind::Match) break;
            const pyre::ReMatch& match = *m.value().as_match();
            std::size_t ms = pos + match.spans[0]->first;
            std::size_t open = pos + match.spans[0]->second - 1;
            std::string_view fname = std::string_view(s).substr(
                pos + match.spans[1]->first, match.spans[1]->second - match.spans[1]->first);
            std::size_t close = detail::matching_paren(s, open);
            if (close == std::string::npos) return wrap(ReadFailure{"unbalanced parentheses"});
            ParseResult arg = parse_limited(std::string_view(s).substr(open + 1, close - open - 1),
                                            names, bounds);
            if (!arg.ok()) return wrap(arg.error());
            sym::FuncKind kind = sym::FuncKind::sinh;
            for (const Hyperbolic& h : kHyperbolic) {
                if (h.name == fname) kind = h.func;
            }
            // Numbered in order; a number whose name the caller allows is
            // passed over, so the caller's own symbol is never replaced.
            std::string placeholder;
            do {
                placeholder = "H" + std::to_string(next_placeholder++);
            } while (detail::is_allowed(names, placeholder));
            entries.push_back({placeholder, sym::apply_function(kind, arg.value())});
            rest.append(s, pos, ms - pos);
            typed.append(s, pos, ms - pos);
            typed += ' ';
            rest += placeholder;
            pos = close + 1;
        }
        rest.append(s, pos, std::string::npos);
        typed.append(s, pos, std::string::npos);
        std::vector<std::string> all = names;
        for (const SymbolSubst& e : entries) all.push_back(e.name);
        built = parse_limited(rest, all, bounds);
        if (!built.ok()) return wrap(built.error());
        // A placeholder name typed by the caller is not one of the allowed
        // names: it must not silently stand for a hyperbolic call.
        if (auto name = typed_placeholder(typed, names))
            return wrap(
                ReadFailure{"unknown name: " + *name, py::PyError::Code::UnknownName, *name});
        sym::ExprRef body = built.value();
        built = detail::build_within_cap([&] { return ParseResult(substitute(body, entries)); });
        if (!built.ok()) return wrap(built.error());
    }
    if (has_undefined(*built.value())) return message("the expression is undefined");
    return built;
}

sym::ExprRef substitute(const sym::ExprRef& e, const std::vector<SymbolSubst>& pairs) {
    if (e->is(sym::ExprKind::Symbol)) {
        for (const SymbolSubst& p : pairs) {
            if (p.name == e->name()) return p.expr;
        }
        return e;
    }
    return sym::map_children(e, [&](const sym::ExprRef& c) { return substitute(c, pairs); });
}

}  // namespace symparse
