// The restricted reader of the hand-written helpers' formulas: fewer functions,
// small constant exponents, hyperbolic calls read argument by argument, every
// inner refusal wrapped in one message; and the simultaneous substitution of
// symbols that .subs and integrate share.
#include <array>
#include <string>

#include "py.h"
#include "py_detail.h"
#include "py_text.h"
#include "pyfrac.h"
#include "pyre.h"
#include "sym_arith.h"
#include "sym_eval.h"
#include "sym_pow.h"
#include "symparse.h"
#include "symparse_detail.h"

namespace symparse {
namespace {

// Turns a formula as a person writes it into a sym expression over a given list of symbol names.
// parse_with_names rewrites the notation into Python operators with explicit products,
// parse_limited checks length and weight and parses, and RestrictedBuilder walks the resulting
// tree bottom-up. The same names list steers both ends: it decides which letter runs split into
// products and which symbols the builder accepts. The rewriting steps depend on their order, since
// each one works on the output of the one before. Refusals travel back as ParseResult values, and
// substitute puts separately read hyperbolic calls back into the finished expression.
struct RestrictedFunction {
    std::string_view name;
    sym::FuncKind func;
    // When this is set, func is a filler that is never read: build returns through expr_sqrt
    // first.
    bool is_sqrt;
};

// The calls the restricted reader builds; sinh, cosh and tanh are read only
// through the hyperbolic extraction.
constexpr std::array<RestrictedFunction, 9> kFunctions = {{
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

// Words that rewrite_runs keeps whole even if each letter is an allowed name: with t, a and n
// allowed, tan stays a function and does not become t*a*n.
constexpr std::array<std::string_view, 13> kKnownWords = {"pi",   "sin",  "cos",  "tan",  "exp",
                                                          "log",  "sqrt", "asin", "acos", "atan",
                                                          "sinh", "cosh", "tanh"};

struct Hyperbolic {
    std::string_view name;
    sym::FuncKind func;
};
// The search pattern in parse_with_names spells out the same three names. An entry added only here
// would be marked with an underscore but never extracted, and the builder would then refuse the
// call.
constexpr std::array<Hyperbolic, 3> kHyperbolic = {{
    {"sinh", sym::FuncKind::sinh},
    {"cosh", sym::FuncKind::cosh},
    {"tanh", sym::FuncKind::tanh},
}};

bool is_allowed(const std::vector<std::string>& names, std::string_view s) {
    for (const std::string& n : names) {
        if (n == s) return true;
    }
    return false;
}

ParseResult message(std::string m) { return vn::Err{std::move(m)}; }

// Step 6: the identifier runs (not directly after a word character or a dot)
// rewritten one by one; the text between runs is kept.
std::string rewrite_runs(const std::string& text, const std::vector<std::string>& names) {
    // The lookbehind skips letters that follow a digit, so the e of 1e5 is not taken for a run. If
    // the pattern fails, the text goes on unchanged and the parser judges it.
    auto p = pyre::compile(R"((?<![\w.])[A-Za-z_]+)", 0);
    if (!p.ok()) return text;
    auto spans = pyre::match_spans(p.value(), text);
    if (!spans.ok()) return text;
    std::string out;
    std::size_t last = 0;
    for (auto [b, e] : spans.value()) {
        out.append(text, last, b - last);
        // Moved on before the branches, because the branch that keeps an unknown run leaves
        // through continue.
        last = e;
        std::string_view run = std::string_view(text).substr(b, e - b);
        bool paren_next = e < text.size() && text[e] == '(';
        // Tested before names, so a run that is exactly e becomes exp(1) even when the caller
        // allows a symbol e. The builder knows pi as a constant name but has none for e.
        if (run == "e") {
            out += "exp(1)";
        } else if (std::find(kKnownWords.begin(), kKnownWords.end(), run) != kKnownWords.end()) {
            out += run;
        } else if (is_allowed(names, run)) {
            out += run;
            // A symbol cannot be called, so x(y+1) becomes x*(y+1); a known word such as sin keeps
            // its parenthesis as a call.
            if (paren_next) out += '*';
        } else {
            // A run is split only if every letter is an allowed name: with x and y allowed, xy
            // becomes x*y. With only x allowed, xq stays whole, so that the later refusal names xq
            // and not just q.
            bool letters = true;
            for (char c : run) {
                if (!is_allowed(names, std::string_view(&c, 1))) letters = false;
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

// Builds children before their parent; VN_TRY passes the first refusal straight up, so no partial
// expression gets out.
class RestrictedBuilder {
  public:
    explicit RestrictedBuilder(const std::vector<std::string>& names) : names_(names) {}

    ParseResult build(const ExprSyntax& n) const {
        using K = ExprSyntax::Kind;
        switch (n.kind) {
        case K::Int:
            return sym::make_number(sym::Rational(n.int_value));
        case K::Float: {
            // Decimals become rational number nodes, so 0.5 is held as 1/2. The parsed value may
            // be infinite, and one without a fraction is refused.
            auto r = pyfrac::fraction_from_float(n.float_value);
            if (!r) return message("unsupported syntax");
            return sym::make_number(std::move(*r));
        }
        case K::Name:
            // The caller's names come first, so a symbol listed as pi hides the constant.
            if (is_allowed(names_, n.text)) return sym::make_symbol(n.text);
            if (n.text == "pi") return sym::pi();
            return message("unknown name: " + n.text);
        case K::Binary: {
            VN_TRY(sym::ExprRef l, build(n.children[0]));
            VN_TRY(sym::ExprRef r, build(n.children[1]));
            switch (n.op) {
            case '*':
                return sym::expr_mul(std::move(l), std::move(r));
            case '+':
                return sym::expr_add_many({std::move(l), std::move(r)});
            case '-':
                return sym::expr_add_many({std::move(l), sym::expr_neg(std::move(r))});
            case '/':
                // Division by zero is a value here and not a refusal: 0/0 gives nan, anything else
                // over zero gives zoo.
                if (sym::is_zero(r)) return sym::is_zero(l) ? sym::nan() : sym::zoo();
                return sym::expr_div(std::move(l), std::move(r));
            // Power is the only operator left, given the set that ExprSyntax allows; a new
            // operator needs its own case, or it would be built as a power.
            default:
                return power(std::move(l), std::move(r));
            }
        }
        case K::Unary: {
            VN_TRY(sym::ExprRef a, build(n.children[0]));
            if (n.op == '-') return sym::expr_neg(std::move(a));
            return a;
        }
        case K::Call: {
            const RestrictedFunction* f = nullptr;
            for (const RestrictedFunction& g : kFunctions) {
                if (g.name == n.text) f = &g;
            }
            // Exactly one positional argument and no keywords: log(x, 2) is refused.
            if (f == nullptr || n.children.size() != 1 || n.extra != 0) {
                return message("unsupported syntax");
            }
            VN_TRY(sym::ExprRef a, build(n.children[0]));
            if (f->is_sqrt) return sym::expr_sqrt(std::move(a));
            return sym::apply_function(f->func, std::move(a));
        }
        case K::Constant:
        case K::Opaque:
            return message("unsupported syntax");
        }
        return message("unsupported syntax");
    }

  private:
    // Constant exponents must be rationals of absolute value at most 8, which
    // keeps every exact power small; an exponent with a symbol is not bounded.
    static ParseResult power(sym::ExprRef b, sym::ExprRef x) {
        // x**y passes with any symbol in the exponent. Among constant exponents, -8 and 1/2 pass,
        // 9 is refused for its size, and pi because it is not a number node. This test must
        // precede the sign test below, which reads number().
        if (!sym::is_constant_expr(x)) return sym::expr_pow(std::move(b), std::move(x));
        if (!x->is_number() || abs(x->number()) > 8) {
            return message("only small rational exponents are allowed");
        }
        if (sym::is_zero(b) && sgn(x->number()) < 0) return sym::zoo();
        return sym::expr_pow(std::move(b), std::move(x));
    }

    // Held by reference, so the list must outlive the builder; syntax_to_expr uses the builder
    // only within one expression.
    const std::vector<std::string>& names_;
};

}  // namespace

// Applies the function and exponent rules only; the length and weight bounds and the build_checked
// guard are in parse_limited.
ParseResult syntax_to_expr(const ExprSyntax& tree, const std::vector<std::string>& names) {
    return RestrictedBuilder(names).build(tree);
}

ParseResult parse_limited(std::string_view text, const std::vector<std::string>& names) {
    std::string_view trimmed = py::detail::trim_white_space(text);
    // The length is counted on the untrimmed text, so surrounding spaces count too; 400 characters
    // pass and 401 do not.
    if (trimmed.empty() || detail::char_count(text) > 400) {
        return message("expression missing or too long");
    }
    auto tree = parse_syntax(trimmed);
    if (!tree) return message("cannot parse: " + std::string(text));
    // Checked before any expression is built. For scale, x**2 + 1 weighs 8: 2 for x, 1 for each
    // integer and 2 for each operator. A weight of 119 passes, 120 is refused.
    if (syntax_weight(*tree) >= 120) return message("expression too complex");
    ParseResult built = message(std::string());
    // The callback can return only an expression, so a refusal leaves through built and zero
    // merely fills the return value.
    auto checked = sym::build_checked([&] {
        built = syntax_to_expr(*tree, names);
        return built.ok() ? built.value() : sym::zero();
    });
    if (!built.ok()) return built;
    if (!checked.ok()) return message(std::string(sym::build_failure_message(checked.error())));
    return built;
}

ParseResult parse_with_names(std::string_view text, const std::vector<std::string>& names) {
    std::string_view trimmed = py::detail::trim_white_space(text);
    if (trimmed.empty()) return message("the expression is missing");
    // Quotes the text as the caller gave it, not the rewritten s, so the message shows what was
    // typed.
    auto wrap = [&](const std::string& m) {
        return message("cannot read the expression " + py::repr_str(text) + ": " + m);
    };

    static constexpr std::string_view kReplacements[][2] = {
        {"^", "**"},       {"\u2212", "-"},   {"\u00B7", "*"}, {"\u00D7", "*"}, {"\u03C0", "pi"},
        {"\u00B2", "**2"}, {"\u00B3", "**3"}, {"[", "("},      {"]", ")"},
    };
    std::string s(trimmed);
    // Must run before the product rules, which see only ASCII digits and letters in the results:
    // x²y becomes x**2y here and x**2*y below.
    for (const auto& r : kReplacements) s = detail::replace_all(s, r[0], r[1]);
    s = regex_replace_all(R"(\bln\b)", "log", s);
    // Makes 2x into 2*x and 2(x+1) into 2*(x+1), while the lookahead leaves 1e5 and 2e-3 as
    // numbers. It runs before rewrite_runs, which skips letters directly after a digit: 2xy needs
    // to be 2*xy before it can become 2*x*y.
    s = regex_replace_all(R"((\d)\s*(?![eE][-+]?\d)([A-Za-z(]))", R"(\1*\2)", s);
    s = rewrite_runs(s, names);
    // Follows rewrite_runs because that step creates new closing parentheses: e(x+1) becomes
    // exp(1)(x+1) there and exp(1)*(x+1) here.
    s = regex_replace_all(R"(\)\s*([A-Za-z0-9(]))", R"()*\1)", s);

    bool hyperbolic = false;
    for (const Hyperbolic& h : kHyperbolic) {
        // This is a plain substring test, so the flag can be set without a real call; the loop
        // below then finds nothing and copies the whole text to rest.
        if (s.find(h.name) == std::string::npos) continue;
        hyperbolic = true;
        std::string name(h.name);
        s = regex_replace_all("\\b" + name + "\\(", "_" + name + "(", s);
    }

    ParseResult built = message(std::string());
    if (!hyperbolic) {
        built = parse_limited(s, names);
        if (!built.ok()) return wrap(built.error());
    } else {
        // Each hyperbolic call is read on its own and stands in the text as a
        // placeholder symbol H0, H1, ... that is substituted afterwards.
        auto p = pyre::compile(R"(_(sinh|cosh|tanh)\()", 0);
        std::vector<SymbolSubst> entries;
        std::string rest;
        std::size_t pos = 0;
        while (p.ok()) {
            auto m = pyre::pattern_match(p.value(), "search", py::new_str(s.substr(pos)), 0);
            if (!m.ok() || m.value().kind() != py::Kind::Match) break;
            const pyre::ReMatch& match = *m.value().as_match();
            // Match positions are relative to the suffix searched, so pos is added back. In
            // 2*_sinh(x)+1 the match covers 2 to 8, open is 7 and close is 9; rest becomes 2*H0
            // and the scan resumes at 10.
            std::size_t ms = pos + match.spans[0]->first;
            std::size_t open = pos + match.spans[0]->second - 1;
            std::string_view fname = std::string_view(s).substr(
                pos + match.spans[1]->first, match.spans[1]->second - match.spans[1]->first);
            std::size_t close = detail::matching_paren(s, open);
            if (close == std::string::npos) return wrap("unbalanced parentheses");
            // Each argument gets the length and weight bounds for itself. A hyperbolic call inside
            // another's argument is refused, since its underscored name is not in kFunctions.
            ParseResult arg =
                parse_limited(std::string_view(s).substr(open + 1, close - open - 1), names);
            if (!arg.ok()) return wrap(arg.error());
            sym::FuncKind kind = sym::FuncKind::sinh;
            for (const Hyperbolic& h : kHyperbolic) {
                if (h.name == fname) kind = h.func;
            }
            std::string placeholder = "H" + std::to_string(entries.size());
            entries.push_back({placeholder, sym::apply_function(kind, arg.value())});
            rest.append(s, pos, ms - pos);
            rest += placeholder;
            pos = close + 1;
        }
        rest.append(s, pos, std::string::npos);
        // The placeholders must count as allowed names, or the builder would refuse H0 as unknown.
        std::vector<std::string> all = names;
        for (const SymbolSubst& e : entries) all.push_back(e.name);
        built = parse_limited(rest, all);
        if (!built.ok()) return wrap(built.error());
        sym::ExprRef body = built.value();
        // Replacing placeholders rebuilds the surrounding nodes, so this step needs the
        // build_checked guard again.
        auto checked = sym::build_checked([&] { return substitute(body, entries); });
        if (!checked.ok()) return wrap(std::string(sym::build_failure_message(checked.error())));
        built = checked.value();
    }
    // Comes after the substitution so that it also sees values that arise only once the
    // placeholders are replaced. This message is not wrapped.
    if (has_undefined(*built.value())) return message("the expression is undefined");
    return built;
}

// Rebuilds the tree from the leaves through the sym constructors, leaving e itself untouched.
sym::ExprRef substitute(const sym::ExprRef& e, const std::vector<SymbolSubst>& pairs) {
    switch (e->kind()) {
    case sym::ExprKind::Symbol:
        for (const SymbolSubst& p : pairs) {
            // The replacement is returned without being searched again, so the pairs x to y and y
            // to x swap the two: x - y becomes y - x. If a name occurs twice in pairs, the first
            // entry wins.
            if (p.name == e->name()) return p.expr;
        }
        return e;
    case sym::ExprKind::Add:
    case sym::ExprKind::Mul: {
        sym::ExprList parts;
        parts.reserve(e->children().size());
        for (const sym::ExprRef& c : e->children()) parts.push_back(substitute(c, pairs));
        if (e->is(sym::ExprKind::Add)) return sym::expr_add_many(std::move(parts));
        return sym::expr_mul_many(std::move(parts));
    }
    case sym::ExprKind::Pow:
        return sym::expr_pow(substitute(e->base(), pairs), substitute(e->exponent(), pairs));
    case sym::ExprKind::Function:
        return sym::apply_function(e->func(), substitute(e->arg(), pairs));
    case sym::ExprKind::Number:
    case sym::ExprKind::Pi:
    case sym::ExprKind::E:
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        return e;
    }
    return e;
}

}  // namespace symparse
