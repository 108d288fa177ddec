// The expression text reader: handwritten maths (2x, ^, ², π, sin**2(x),
// brackets of any shape) rewritten into the strict syntax, bounded in length,
// weight and exponent size, and built into a canonical expression.
#include "symbolic/symparse.h"

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "exact/sym_arith.h"
#include "exact/sym_eval.h"
#include "exact/sym_pow.h"
#include "exact/sym_walk.h"
#include "modules/pyre.h"
#include "runtime/py.h"
#include "runtime/py_text.h"
#include "runtime/pyfrac.h"
#include "symbolic/symparse_detail.h"

namespace symparse {

// Several spellings share one kind, such as arcsin and asin, or ln and log. The sqrt row is the
// one whose last field is true: its kind says sin although it is not a sine, so the flag has to be
// read before the kind. The same table feeds the pattern for powers such as sin**2(x), so a new
// name is picked up there too.
const FunctionName FUNCTION_NAMES[19] = {
    {"arcsin", sym::FuncKind::asin, false}, {"arccos", sym::FuncKind::acos, false},
    {"arctan", sym::FuncKind::atan, false}, {"sinh", sym::FuncKind::sinh, false},
    {"cosh", sym::FuncKind::cosh, false},   {"tanh", sym::FuncKind::tanh, false},
    {"asin", sym::FuncKind::asin, false},   {"acos", sym::FuncKind::acos, false},
    {"atan", sym::FuncKind::atan, false},   {"sqrt", sym::FuncKind::sin, true},
    {"sin", sym::FuncKind::sin, false},     {"cos", sym::FuncKind::cos, false},
    {"tan", sym::FuncKind::tan, false},     {"sec", sym::FuncKind::sec, false},
    {"csc", sym::FuncKind::csc, false},     {"cot", sym::FuncKind::cot, false},
    {"exp", sym::FuncKind::exp, false},     {"log", sym::FuncKind::log, false},
    {"ln", sym::FuncKind::log, false},
};

namespace detail {

// Counts characters and not bytes: "π" takes two bytes in UTF-8 but counts once.
std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        // A malformed byte counts as a character, so no text slips under a
        // length bound by being malformed.
        std::size_t len = utf8::valid_length(text, i);
        i += len == 0 ? 1 : len;
    }
    return count;
}

// The replaced text is not scanned again, so a replacement may contain the text it replaces. from
// must not be empty: an empty one is found at start every time, and the loop would not end.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        std::size_t p = text.find(from, start);
        if (p == std::string_view::npos) break;
        out.append(text.substr(start, p - start));
        out.append(to);
        start = p + from.size();
    }
    out.append(text.substr(start));
    return out;
}

bool is_allowed(const std::vector<std::string>& names, std::string_view s) {
    return std::find(names.begin(), names.end(), s) != names.end();
}

// Subtraction is built as the sum with the negated right side. Any op other than '*' and '-' is
// treated as addition, so division and powers must not be sent here; TextRules has its own
// functions for them.
sym::ExprRef arith(char op, sym::ExprRef l, sym::ExprRef r) {
    if (op == '*') return sym::expr_mul(std::move(l), std::move(r));
    if (op == '-') r = sym::expr_neg(std::move(r));
    return sym::expr_add_many({std::move(l), std::move(r)});
}

// open must be the position of a '('. The depth then starts at 1 and the bracket that brings it
// back to 0 is the match: for "(a(b))" and open 0 that is 5. Text that ends too early gives npos.
std::size_t matching_paren(std::string_view text, std::size_t open) {
    std::size_t depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) return i;
    }
    return std::string_view::npos;
}

}  // namespace detail

// ---- Shared pieces ----------------------------------------------------------------

py::PyError read_error(ReadFailure failure) {
    return py::PyError::value(std::move(failure.message)).with_code(failure.code);
}

// A pattern that does not compile or a substitution that fails gives the text back unchanged, not
// an error, so callers cannot tell this from a text without a match.
std::string regex_replace_all(std::string_view pattern, std::string_view tmpl,
                              std::string_view text) {
    auto p = pyre::compile(pattern, 0);
    if (!p.ok()) return std::string(text);
    auto r = pyre::sub(p.value(), py::new_str(tmpl), py::new_str(text));
    if (!r.ok() || r.value().kind() != py::Kind::Str) return std::string(text);
    return std::string(r.value().as_str());
}

// Looks at the whole tree and not just its root, so an undefined value deep inside an argument is
// found as well.
bool has_undefined(const sym::Expr& e) {
    return sym::any_node(e, [](const sym::Expr& n) {
        return n.is(sym::ExprKind::ComplexInfinity) || n.is(sym::ExprKind::NaN);
    });
}

// ---- Rewriting -------------------------------------------------------------------------

namespace {

const FunctionName* find_function(std::string_view name) {
    for (const FunctionName& f : FUNCTION_NAMES) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// Digits are left out, so in "2x" the run is just "x" and the digit is copied across by itself.
bool ascii_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The text reader's name rewriting (after the character replacements and the
// function powers, before the implied products): every run of ASCII letters
// and underscores kept, given a "*" before "(", or split into one-letter names.
std::string rewrite_identifiers(std::string_view text, const std::vector<std::string>& names) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    std::size_t i = 0;
    while (i < text.size()) {
        if (!ascii_word_char(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && ascii_word_char(text[j])) ++j;
        std::string_view run = text.substr(i, j - i);
        bool paren_next = j < text.size() && text[j] == '(';
        out.append(run);
        // The caller's names come first, so a longer name such as "theta" stays whole when it is
        // allowed. A name before a bracket can only mean a product: x(y) becomes x*(y), whereas
        // sin(x) falls through to the function test and keeps its bracket.
        if (detail::is_allowed(names, run)) {
            if (paren_next) out.push_back('*');
        } else if (run == "e" || run == "pi") {
            if (paren_next) out.push_back('*');
        } else if (find_function(run) == nullptr) {
            // A run is split only if each of its letters is a name of its own or e. With x and y
            // allowed, "xy(2)" becomes "x*y*(2)". A run such as "foo" is left whole, so that the
            // later error can quote it in full.
            bool letters = true;
            for (char c : run) {
                if (c != 'e' && !detail::is_allowed(names, std::string_view(&c, 1)))
                    letters = false;
            }
            if (letters) {
                // The run was already appended above, so it is taken off again before its letters
                // are written one by one.
                out.resize(out.size() - run.size());
                for (std::size_t k = 0; k < run.size(); ++k) {
                    if (k > 0) out.push_back('*');
                    out.push_back(run[k]);
                }
                if (paren_next) out.push_back('*');
            }
        }
        i = j;
    }
    return out;
}

std::string function_power_pattern() {
    std::string alt;
    for (const FunctionName& f : FUNCTION_NAMES) {
        if (!alt.empty()) alt.push_back('|');
        alt.append(f.name);
    }
    // Group 1 is the function and group 2 the exponent. The pattern ends with the opening bracket,
    // and rewrite_function_power relies on that to find it at the last matched character. The
    // names are plain letters, so they need no escaping.
    return "\\b(" + alt + ")\\s*\\*\\*\\s*(\\d+)\\s*\\(";
}

std::string joined_names(const std::vector<std::string>& names) {
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) s += ", ";
        s += names[i];
    }
    return s;
}

}  // namespace

// Turns sin**2(x) into (sin(x))**2. This must run before the implied products are added, since
// those would put a "*" between the 2 and the bracket and the pattern would no longer match.
std::string rewrite_function_power(std::string text) {
    static const std::string pattern = function_power_pattern();
    auto p = pyre::compile(pattern, 0);
    if (!p.ok()) return text;
    // Each pass rewrites the first match and searches the new text again, so a power nested in the
    // argument of another is reached too. At most four powers are rewritten; the rewritten form
    // has its bracket right behind the name and does not match again.
    for (int pass = 0; pass < 4; ++pass) {
        py::Value subject = py::new_str(text);
        auto m = pyre::pattern_match(p.value(), "search", subject, 0);
        if (!m.ok() || m.value().kind() != py::Kind::Match) break;
        const pyre::ReMatch& match = *m.value().as_match();
        auto [ms, me] = *match.spans[0];
        auto [ns, ne] = *match.spans[1];
        auto [es, ee] = *match.spans[2];
        // In "sin**2(x)" the match ends at 7, so open is 6 and close is 8. The new text is put
        // together from the name, the bracketed argument and the exponent.
        std::size_t open = me - 1;
        std::size_t close = detail::matching_paren(text, open);
        // Without a closing bracket the text is left as it is, for the parser to refuse.
        if (close == std::string::npos) break;
        std::string rewritten = "(" + text.substr(ns, ne - ns) +
                                text.substr(open, close + 1 - open) + ")**" +
                                text.substr(es, ee - es);
        text = text.substr(0, ms) + rewritten + text.substr(close + 1);
    }
    return text;
}

// ---- Building --------------------------------------------------------------------------

std::optional<std::string_view> exponent_bound(const sym::Expr& exponent) {
    // An exponent that contains a symbol has no size to check, so it passes without a limit.
    if (!sym::is_constant_expr(exponent)) return std::nullopt;
    auto v = sym::expr_to_f64(exponent, sym::lookup_nothing());
    // A constant without a float value (a pole, a complex value) is left to the
    // power builder; a finite or infinite value beyond 64 is refused.
    if (v.ok() && std::fabs(v.value()) > 64.0) return "exponents are limited to 64 in size";
    // An exact number without a double value is refused like one above 64. The bound works on the
    // absolute value: 64 and -64 pass, 65 and -65 do not.
    if (!v.ok() && exponent.is_number()) return "exponents are limited to 64 in size";
    return std::nullopt;
}

namespace {

// The text reader's rules for building a tree.
class TextRules {
  public:
    // The quoted text is a copy made for error messages. The names are held by reference, so the
    // list has to outlive this object; build_expression uses it as a temporary within one call.
    TextRules(std::string_view text, const std::vector<std::string>& names)
        : quoted_(py::repr_str(text)), names_(names) {}

    ParseResult unsupported() const {
        return vn::Err{ReadFailure{"unsupported syntax in " + quoted_}};
    }
    // Allowed names are tried before the constants, in the same order as in rewrite_identifiers. A
    // caller that lists "e" as a name therefore gets a symbol and not Euler's number.
    ParseResult name(const std::string& text) const {
        if (detail::is_allowed(names_, text)) return sym::make_symbol(text);
        if (text == "e") return sym::e_const();
        if (text == "pi") return sym::pi();
        return vn::Err{ReadFailure{"unknown name " + py::repr_str(text) +
                                       " (this capability uses " + joined_names(names_) + ")",
                                   py::PyError::Code::UnknownName, text}};
    }
    static ParseResult divide(sym::ExprRef l, sym::ExprRef r) {
        // The divisor is already built at this point, so one that reduces to zero, as in 1/(2 -
        // 2), is refused like a plain 0.
        if (sym::is_zero(r)) return vn::Err{ReadFailure{"division by zero in the expression"}};
        return sym::expr_div(std::move(l), std::move(r));
    }
    static ParseResult power(sym::ExprRef b, sym::ExprRef x) {
        // The bound is checked before the power is built, so an oversized exponent costs no large
        // computation.
        if (auto refusal = exponent_bound(*x))
            return vn::Err{
                ReadFailure{std::string(*refusal), py::PyError::Code::ExponentLimit, {}}};
        return sym::expr_pow(std::move(b), std::move(x));
    }
    static const FunctionName* function(std::string_view name) { return find_function(name); }

  private:
    std::string quoted_;
    const std::vector<std::string>& names_;
};

}  // namespace

// text is used for error messages alone; the structure comes from the tree.
ParseResult build_expression(const ExprSyntax& tree, std::string_view text,
                             const std::vector<std::string>& names) {
    return detail::build_tree(tree, TextRules(text, names));
}

ParseResult parse_expression(std::string_view text, const std::vector<std::string>& names) {
    std::string_view trimmed = utf8::trim_white_space(text);
    // Emptiness is judged on the trimmed text but length on the text as given, so surrounding
    // white space counts towards the 300 characters. Exactly 300 is still accepted.
    if (trimmed.empty() || detail::char_count(text) > 300) {
        return vn::Err{ReadFailure{"the expression is missing or too long"}};
    }
    static constexpr std::string_view kReplacements[][2] = {
        {"^", "**"},      {"\u2212", "-"},   {"\u00B7", "*"},   {"\u00D7", "*"},
        {"\u03C0", "pi"}, {"\u00B2", "**2"}, {"\u00B3", "**3"}, {"\u03B8", "theta"},
        {"{", "("},       {"[", "("},        {"}", ")"},        {"]", ")"},
    };
    std::string s(trimmed);
    // The replacements have to come before the function powers: "sin²(x)" becomes "sin**2(x)"
    // here, which is the form rewrite_function_power looks for.
    for (const auto& r : kReplacements) s = detail::replace_all(s, r[0], r[1]);
    s = rewrite_function_power(std::move(s));
    s = rewrite_identifiers(s, names);
    // Puts the "*" into "2x" and "2(x)". The lookahead leaves numbers such as 2e5 whole, because
    // an e followed by digits is an exponent; "2e" has no digits behind it and becomes 2*e.
    s = regex_replace_all(R"((\d)\s*(?![eE][-+]?\d)([A-Za-z(]))", R"(\1*\2)", s);
    // Covers products after a closing bracket: "(x+1)(x-1)" becomes "(x+1)*(x-1)" and ")2" becomes
    // ")*2".
    s = regex_replace_all(R"(\)\s*([A-Za-z0-9(]))", R"()*\1)", s);

    auto tree = parse_syntax(s);
    // The error quotes the text as the caller gave it, not the rewritten form.
    if (!tree) return vn::Err{ReadFailure{"cannot read the expression " + py::repr_str(text)}};
    // The weight is checked on the syntax tree, before anything is computed; a weight of 159 is
    // the largest accepted.
    if (syntax_weight(*tree) >= 160) return vn::Err{ReadFailure{"the expression is too complex"}};
    ParseResult built =
        detail::build_within_cap([&] { return build_expression(*tree, text, names); });
    if (!built.ok()) return built;
    // Division by an exact zero was already refused in TextRules::divide. This catches an
    // undefined value that arose in some other way, such as from a power or a function at a pole.
    if (has_undefined(*built.value())) return vn::Err{ReadFailure{"the expression is undefined"}};
    return built;
}

}  // namespace symparse
