// The recursive-descent parser of the Python expression grammar. It keeps the
// arithmetic the readers build from (numbers, names, + - * / **, unary signs,
// calls of plain names) and parses every other construct in full, keeping only
// its weight as an opaque node, so that any text is read or refused by one rule.
//
// Sections: [number rules] [reader] [levels: star, expr, bool, not/compare,
// binary, factor] [primary: atoms, displays, comprehensions, trailers]
// [entry points].
#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "symbolic/symparse.h"

namespace symparse {

// Reads one text's tokens by recursive descent, with a method for each precedence level from
// parse_star_expr down to parse_atom. The methods share one token position that only moves
// forward. Each returns the node it read or nothing, and a caller that gets nothing gives up too,
// so there is no backtracking. Arithmetic and calls of plain names keep their children, while
// other constructs shrink to a constant leaf or to an opaque node whose weight is summed before
// the parts are dropped. parse_syntax drives this and insists that the whole text was used.
const std::string_view PYTHON_KEYWORDS[35] = {
    "False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
    "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
    "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
    "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield"};

namespace {

using Node = ExprSyntax;
using Kind = ExprSyntax::Kind;
using Opt = std::optional<ExprSyntax>;

// The comparison is exact and case-sensitive, so "true" is an ordinary name while "True" is not.
bool is_keyword(std::string_view s) {
    return std::find(std::begin(PYTHON_KEYWORDS), std::end(PYTHON_KEYWORDS), s) !=
           std::end(PYTHON_KEYWORDS);
}

// The children are not kept, so w must already include their weights; syntax_weight later returns
// it unchanged.
Node opaque(std::uint64_t w) {
    Node n;
    n.kind = Kind::Opaque;
    n.extra = w;
    return n;
}

Node leaf(Kind k) {
    Node n;
    n.kind = k;
    return n;
}

// The op '^' in a node means power and comes from the ** token. A ^ token in the text is Python's
// exclusive or and becomes an opaque node instead.
Node binary(char op, Node l, Node r) {
    Node n;
    n.kind = Kind::Binary;
    n.op = op;
    n.children.reserve(2);
    n.children.push_back(std::move(l));
    n.children.push_back(std::move(r));
    return n;
}

// ---- [SECTION] number rules --------------------------------------------------

bool hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool dec_digit(char c) { return c >= '0' && c <= '9'; }

// Underscores may only stand between two hexadecimal digits; they are dropped.
std::optional<std::string> check_underscores(std::string_view s) {
    if (!s.empty() && (s.front() == '_' || s.back() == '_')) return std::nullopt;
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '_') {
            out.push_back(s[i]);
            continue;
        }
        // A doubled underscore fails here: in 1__2 the right neighbour of the first underscore is
        // another underscore, not a digit.
        if (i == 0 || i + 1 >= s.size() || !hex_digit(s[i - 1]) || !hex_digit(s[i + 1])) {
            return std::nullopt;
        }
    }
    return out;
}

bool all_of(std::string_view s, bool (*pred)(char)) {
    return std::all_of(s.begin(), s.end(), [&](char c) { return pred(c); });
}

// The double of a validated decimal literal. std::from_chars rounds correctly
// but leaves out-of-range values to the caller: beyond the largest double the
// literal means infinity, below the smallest subnormal it means zero.
double decimal_to_double(const std::string& s) {
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Past this point the literal was out of range and v holds no usable result, so the sign of
    // the decimal magnitude picks infinity or zero.
    if (ec == std::errc()) return v;
    // Decimal exponent of the leading nonzero digit decides overflow or underflow.
    std::size_t epos = s.find('e');
    std::string_view mant = std::string_view(s).substr(0, epos);
    std::int64_t exp10 = 0;
    if (epos != std::string::npos) {
        std::string_view e = std::string_view(s).substr(epos + 1);
        bool neg = !e.empty() && e[0] == '-';
        if (!e.empty() && (e[0] == '-' || e[0] == '+')) e.remove_prefix(1);
        for (char c : e) {
            // The cap keeps the running value within 64 bits however many exponent digits are
            // written; a capped exponent still has the right sign.
            exp10 = std::min<std::int64_t>(exp10 * 10 + (c - '0'), 1'000'000'000);
        }
        if (neg) exp10 = -exp10;
    }
    std::size_t dot = mant.find('.');
    std::string_view whole = mant.substr(0, dot);
    std::string_view frac =
        dot == std::string_view::npos ? std::string_view() : mant.substr(dot + 1);
    std::size_t lead = whole.find_first_not_of('0');
    std::int64_t mag;
    if (lead != std::string_view::npos) {
        // The power of ten of the leading digit: 123.4 gives 2, so 123.4e400 has magnitude 402 and
        // becomes infinity.
        mag = static_cast<std::int64_t>(whole.size() - lead) - 1;
    } else {
        std::size_t f = frac.find_first_not_of('0');
        if (f == std::string_view::npos) return 0.0;
        // With no nonzero digit before the point, the leading zeros after it count: 0.001e-400 has
        // two, giving -3, and -3 - 400 is negative, so the result is zero.
        mag = -static_cast<std::int64_t>(f) - 1;
    }
    return mag + exp10 >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Lower-casing first lets one test cover 0X and 0x, E and e, J and j. The base prefixes are tested
// before the decimal forms, so the e in 0x1e is a digit and not an exponent mark.
Opt parse_number(std::string_view raw) {
    std::string s(raw);
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
        int base = s[1] == 'x' ? 16 : s[1] == 'o' ? 8 : 2;
        std::string_view rest = std::string_view(s).substr(2);
        // One underscore may follow the prefix, as in 0x_ff. A second one is left at the front and
        // check_underscores refuses it.
        if (!rest.empty() && rest[0] == '_') rest.remove_prefix(1);
        auto digits = check_underscores(rest);
        if (!digits || digits->empty()) return std::nullopt;
        for (char c : *digits) {
            // Letters count from 10, so f is 15 and g is 16, which base 16 refuses. Any other
            // character gets 99, above every base used here.
            int d = dec_digit(c) ? c - '0' : (c >= 'a' && c <= 'z') ? c - 'a' + 10 : 99;
            if (d >= base) return std::nullopt;
        }
        Node n = leaf(Kind::Int);
        // Each digit was checked against the base above, so the conversion has valid input and its
        // result code is not needed.
        n.int_value.set_str(*digits, base);
        return n;
    }
    if (!s.empty() && s.back() == 'j') {
        // The part before the j must itself be a number, but its value is dropped: 3j becomes a
        // constant leaf, which build_tree refuses as unsupported.
        if (!parse_number(std::string_view(s).substr(0, s.size() - 1))) return std::nullopt;
        return leaf(Kind::Constant);
    }
    auto t = check_underscores(s);
    if (!t || t->empty()) return std::nullopt;
    if (all_of(*t, dec_digit)) {
        // A nonzero decimal integer may not start with 0: 007 is refused, while 000 is read as
        // zero.
        if (t->size() > 1 && (*t)[0] == '0' && t->find_first_not_of('0') != std::string::npos) {
            return std::nullopt;
        }
        Node n = leaf(Kind::Int);
        n.int_value.set_str(*t, 10);
        return n;
    }
    std::size_t epos = t->find('e');
    std::string_view mant = std::string_view(*t).substr(0, epos);
    if (epos != std::string::npos) {
        std::string_view e = std::string_view(*t).substr(epos + 1);
        if (!e.empty() && (e[0] == '+' || e[0] == '-')) e.remove_prefix(1);
        if (e.empty() || !all_of(e, dec_digit)) return std::nullopt;
    }
    // Digits may be absent on one side of the point, so 1. and .5 pass, but a lone point or a
    // second point does not.
    if (mant.empty() || mant == "." || std::count(mant.begin(), mant.end(), '.') > 1) {
        return std::nullopt;
    }
    if (!all_of(mant, [](char c) { return dec_digit(c) || c == '.'; })) return std::nullopt;
    if (mant.find('.') == std::string_view::npos && epos == std::string::npos) return std::nullopt;
    Node n = leaf(Kind::Float);
    n.float_value = decimal_to_double(*t);
    return n;
}

// ---- [SECTION] reader ---------------------------------------------------------

class SyntaxReader {
  public:
    // The list must not be empty and must end with the End token, as tokenize delivers it: cur()
    // indexes it unchecked, and the loops rely on End to stop them.
    explicit SyntaxReader(std::vector<ExprToken> toks) : toks_(std::move(toks)) {}

    Opt parse_star_expr();
    Opt parse_expr();
    Opt parse_or() { return parse_bool_level(true); }
    Opt parse_bitor() { return parse_binary_level(0); }
    bool at_end() const { return cur().kind == ExprToken::Kind::End; }
    bool at_op(std::string_view op) const { return is_op(cur(), op); }
    // Stops on the last token, so End stays current however often this is called and the position
    // never leaves the list.
    void advance() {
        if (pos_ + 1 < toks_.size()) ++pos_;
    }
    bool take_op(std::string_view op) {
        if (!at_op(op)) return false;
        advance();
        return true;
    }

  private:
    // The whole token text is compared, so a test for "*" does not match a "**" token.
    static bool is_op(const ExprToken& t, std::string_view op) {
        return t.kind == ExprToken::Kind::Op && t.text == op;
    }
    static bool is_kw(const ExprToken& t, std::string_view kw) {
        return t.kind == ExprToken::Kind::Name && t.text == kw;
    }
    const ExprToken& cur() const { return toks_[pos_]; }
    const ExprToken& next() const { return toks_[std::min(pos_ + 1, toks_.size() - 1)]; }
    bool at_kw(std::string_view kw) const { return is_kw(cur(), kw); }
    bool take_kw(std::string_view kw) {
        if (!at_kw(kw)) return false;
        advance();
        return true;
    }

    Opt parse_bool_level(bool is_or);
    Opt parse_not_comparison();
    Opt parse_binary_level(int level);
    Opt parse_factor();
    Opt parse_primary();
    Opt parse_atom();
    Opt parse_paren();
    Opt parse_list();
    Opt parse_brace();
    std::optional<std::uint64_t> parse_comprehension(std::uint64_t element_weight);
    Opt parse_subscript(Node primary);
    Opt parse_call(Node primary);

    std::vector<ExprToken> toks_;
    std::size_t pos_ = 0;
};

// ---- [SECTION] levels -----------------------------------------------------------

Opt SyntaxReader::parse_star_expr() {
    // The operand is read at the bitwise-or level, so a following comparison, "and" or "or" is not
    // part of it and is left for the caller.
    if (take_op("*")) {
        Opt e = parse_bitor();
        if (!e) return std::nullopt;
        return opaque(2 + syntax_weight(*e));
    }
    Opt e = parse_expr();
    if (!e) return std::nullopt;
    if (take_op(":=")) {
        Opt v = parse_expr();
        if (!v) return std::nullopt;
        return opaque(syntax_weight(*e) + syntax_weight(*v) + 1);
    }
    return e;
}

Opt SyntaxReader::parse_expr() {
    if (take_kw("lambda")) {
        std::uint64_t params = 0;
        // End is neither a name nor one of the accepted operators, so a parameter list without its
        // colon returns nothing instead of looping. Only the names add weight: lambda x, y: x + 1
        // weighs 2 + 4 + 5 = 11.
        while (!take_op(":")) {
            const ExprToken& t = cur();
            if (t.kind == ExprToken::Kind::Name && !is_keyword(t.text)) {
                ++params;
            } else if (!(at_op("**") || at_op("*") || at_op(",") || at_op("/") || at_op("="))) {
                return std::nullopt;
            }
            advance();
        }
        Opt body = parse_expr();
        if (!body) return std::nullopt;
        return opaque(2 + 2 * params + syntax_weight(*body));
    }
    Opt v = parse_or();
    if (!v) return std::nullopt;
    if (!take_kw("if")) return v;
    Opt cond = parse_or();
    if (!cond || !take_kw("else")) return std::nullopt;
    // Reading the last branch with parse_expr nests chains to the right: a if b else c if d else e
    // takes the second conditional as the alternative of the first.
    Opt alt = parse_expr();
    if (!alt) return std::nullopt;
    return opaque(syntax_weight(*v) + syntax_weight(*cond) + syntax_weight(*alt) + 1);
}

// "or" reads its operands at the "and" level, and "and" reads them at the not/comparison level. A
// lone operand is returned as it is, so plain arithmetic passes through with its structure intact.
Opt SyntaxReader::parse_bool_level(bool is_or) {
    std::string_view joiner = is_or ? "or" : "and";
    Opt first = is_or ? parse_bool_level(false) : parse_not_comparison();
    if (!first || !at_kw(joiner)) return first;
    // A chain is weighed as one flat construct: a or b or c costs 2 + 2 + 2 + 2 = 8, with the
    // fixed 2 counted once.
    std::uint64_t w = 2 + syntax_weight(*first);
    while (take_kw(joiner)) {
        Opt e = is_or ? parse_bool_level(false) : parse_not_comparison();
        if (!e) return std::nullopt;
        w += syntax_weight(*e);
    }
    return opaque(w);
}

Opt SyntaxReader::parse_not_comparison() {
    if (take_kw("not")) {
        Opt e = parse_not_comparison();
        if (!e) return std::nullopt;
        return opaque(2 + syntax_weight(*e));
    }
    Opt first = parse_bitor();
    if (!first) return std::nullopt;
    // k counts the comparison operators of a chain, which is weighed as a whole: a < b <= c has k
    // = 2 and operands worth 6, giving 1 + 2 + 6 = 9.
    std::uint64_t k = 0;
    std::uint64_t w = syntax_weight(*first);
    while (true) {
        if (at_op("<") || at_op(">") || at_op("==") || at_op(">=") || at_op("<=") || at_op("!=") ||
            at_kw("in")) {
            advance();
        } else if (take_kw("is")) {
            take_kw("not");
        } else if (take_kw("not")) {
            // After an operand, "not" can only begin "not in"; a leading "not" was handled at the
            // top of the method.
            if (!take_kw("in")) return std::nullopt;
        } else {
            break;
        }
        Opt e = parse_bitor();
        if (!e) return std::nullopt;
        ++k;
        w += syntax_weight(*e);
    }
    if (k == 0) return first;
    return opaque(1 + k + w);
}

// Binary levels, loosest first: | ^ & shifts additive multiplicative.
constexpr std::string_view kLevelOps[6][5] = {{"|"},        {"^"},      {"&"},
                                              {"<<", ">>"}, {"+", "-"}, {"*", "/", "//", "%", "@"}};

Opt SyntaxReader::parse_binary_level(int level) {
    if (level == 6) return parse_factor();
    Opt left = parse_binary_level(level + 1);
    if (!left) return std::nullopt;
    while (true) {
        std::string_view op;
        for (std::string_view o : kLevelOps[level]) {
            // The shorter rows of kLevelOps are padded with empty entries, which must be skipped
            // here.
            if (!o.empty() && at_op(o)) op = o;
        }
        if (op.empty()) return left;
        advance();
        Opt right = parse_binary_level(level + 1);
        if (!right) return std::nullopt;
        if (op == "+" || op == "-" || op == "*" || op == "/") {
            // The finished node becomes the left operand of the next round, so a - b - c is read
            // as (a - b) - c.
            left = binary(op[0], std::move(*left), std::move(*right));
        } else {
            // Same weight as a binary node would have, but the operands are lost, so a tree
            // containing //, %, @, a shift or a bitwise operator can be weighed but not built.
            left = opaque(2 + syntax_weight(*left) + syntax_weight(*right));
        }
    }
}

Opt SyntaxReader::parse_factor() {
    if (at_op("+") || at_op("-")) {
        char op = cur().text[0];
        advance();
        // The sign applies to a whole factor, power included: -x**2 is the negative of x**2, not
        // the square of -x.
        Opt e = parse_factor();
        if (!e) return std::nullopt;
        Node n;
        n.kind = Kind::Unary;
        n.op = op;
        n.children.push_back(std::move(*e));
        return n;
    }
    if (take_op("~")) {
        Opt e = parse_factor();
        if (!e) return std::nullopt;
        return opaque(2 + syntax_weight(*e));
    }
    if (at_kw("await")) return std::nullopt;
    Opt base = parse_primary();
    if (!base || !take_op("**")) return base;
    // The exponent is again a factor, which allows a sign, as in 2**-1, and groups to the right:
    // 2**3**2 is 2**(3**2).
    Opt exp = parse_factor();
    if (!exp) return std::nullopt;
    return binary('^', std::move(*base), std::move(*exp));
}

// ---- [SECTION] primary ------------------------------------------------------------

Opt SyntaxReader::parse_primary() {
    Opt p = parse_atom();
    // Trailers apply from left to right, each wrapping what was read so far. An attribute turns
    // the primary opaque, so in a.f(x) the call no longer has a plain name and is opaque too.
    while (p) {
        if (take_op(".")) {
            if (cur().kind != ExprToken::Kind::Name || is_keyword(cur().text)) return std::nullopt;
            advance();
            p = opaque(syntax_weight(*p) + 2);
        } else if (take_op("[")) {
            p = parse_subscript(std::move(*p));
        } else if (take_op("(")) {
            p = parse_call(std::move(*p));
        } else {
            break;
        }
    }
    return p;
}

Opt SyntaxReader::parse_atom() {
    const ExprToken& t = cur();
    switch (t.kind) {
    case ExprToken::Kind::Number: {
        Opt n = parse_number(t.text);
        advance();
        return n;
    }
    case ExprToken::Kind::Name: {
        // These three words are also in the keyword table, so they must be recognised before the
        // keyword test refuses them.
        if (t.text == "True" || t.text == "False" || t.text == "None") {
            advance();
            return leaf(Kind::Constant);
        }
        if (is_keyword(t.text)) return std::nullopt;
        Node n = leaf(Kind::Name);
        n.text = t.text;
        advance();
        return n;
    }
    case ExprToken::Kind::Str:
        while (cur().kind == ExprToken::Kind::Str) advance();
        // Adjacent string literals join into one constant, as in Python; their contents are not
        // kept.
        return leaf(Kind::Constant);
    case ExprToken::Kind::Op:
        if (take_op("...")) return leaf(Kind::Constant);
        if (take_op("(")) return parse_paren();
        if (take_op("[")) return parse_list();
        if (take_op("{")) return parse_brace();
        return std::nullopt;
    case ExprToken::Kind::End:
        return std::nullopt;
    }
    return std::nullopt;
}

Opt SyntaxReader::parse_paren() {
    if (take_op(")")) return opaque(2);
    Opt item = parse_star_expr();
    if (!item) return std::nullopt;
    if (take_kw("for")) {
        auto w = parse_comprehension(syntax_weight(*item));
        if (!w || !take_op(")")) return std::nullopt;
        return opaque(*w);
    }
    // Parentheses around a single item leave no trace: (x) gives the node of x itself, with the
    // same weight, and grouping survives only in the shape of the tree.
    if (take_op(")")) return item;
    std::uint64_t w = 2 + syntax_weight(*item);
    while (take_op(",")) {
        // Allows a trailing comma: (a,) is a tuple of weight 2 + 2 = 4.
        if (at_op(")")) break;
        Opt e = parse_star_expr();
        if (!e) return std::nullopt;
        w += syntax_weight(*e);
    }
    if (!take_op(")")) return std::nullopt;
    return opaque(w);
}

Opt SyntaxReader::parse_list() {
    std::uint64_t w = 2;
    while (!take_op("]")) {
        Opt e = parse_star_expr();
        if (!e) return std::nullopt;
        if (take_kw("for")) {
            auto cw = parse_comprehension(syntax_weight(*e));
            if (!cw || !take_op("]")) return std::nullopt;
            return opaque(w + *cw);
        }
        w += syntax_weight(*e);
        // Either a comma or the closing bracket must follow an element. The loop tests for the
        // bracket first, so a trailing comma is accepted.
        if (!take_op(",") && !at_op("]")) return std::nullopt;
    }
    return opaque(w);
}

Opt SyntaxReader::parse_brace() {
    std::uint64_t w = 1;
    while (!take_op("}")) {
        take_op("**");
        Opt e = parse_star_expr();
        if (!e) return std::nullopt;
        // last holds the weight not yet added to w, because a following "for" must hand it to the
        // comprehension. In a dictionary the key is added at once and the value becomes the
        // pending part, so {a: b} weighs 1 + 2 + 2 = 5.
        std::uint64_t last = syntax_weight(*e);
        if (take_op(":")) {
            w += last;
            Opt v = parse_expr();
            if (!v) return std::nullopt;
            last = syntax_weight(*v);
        }
        if (take_kw("for")) {
            auto cw = parse_comprehension(last);
            if (!cw || !take_op("}")) return std::nullopt;
            return opaque(w + *cw);
        }
        w += last;
        if (!take_op(",") && !at_op("}")) return std::nullopt;
    }
    return opaque(w);
}

// Entered just after the first "for"; the weight of the whole comprehension.
std::optional<std::uint64_t> SyntaxReader::parse_comprehension(std::uint64_t element_weight) {
    std::uint64_t w = 1 + element_weight;
    bool first = true;
    while (first || take_kw("for")) {
        first = false;
        // The target is read below the comparison level; parse_or would take the "in" that must
        // follow as a comparison operator.
        Opt target = parse_bitor();
        if (!target || !take_kw("in")) return std::nullopt;
        // parse_or stops before "if", leaving it to the filter loop below, whereas parse_expr
        // would try to read a conditional expression. For x for x in y the total is 3 + 1 + 2 + 2
        // = 8.
        Opt iter = parse_or();
        if (!iter) return std::nullopt;
        w += 1 + syntax_weight(*target) + syntax_weight(*iter);
        while (take_kw("if")) {
            Opt cond = parse_or();
            if (!cond) return std::nullopt;
            w += syntax_weight(*cond);
        }
    }
    return w;
}

// Entered just after "[".
Opt SyntaxReader::parse_subscript(Node primary) {
    std::uint64_t w = syntax_weight(primary) + 2;
    while (!take_op("]")) {
        // True where a slice bound may be left out, so a[:] and a[::2] are read without expecting
        // an expression there.
        auto slice_end = [&] { return at_op(",") || at_op(":") || at_op("]"); };
        if (!slice_end()) {
            Opt e = parse_expr();
            if (!e) return std::nullopt;
            w += syntax_weight(*e);
        }
        bool colon = false;
        while (take_op(":")) {
            colon = true;
            if (!slice_end()) {
                Opt e = parse_expr();
                if (!e) return std::nullopt;
                w += syntax_weight(*e);
            }
        }
        // An item with colons costs 1 extra however many it has: a[1:2] weighs 2 + 2 + 1 + 1 + 1 =
        // 7.
        if (colon) w += 1;
        if (!take_op(",") && !at_op("]")) return std::nullopt;
    }
    return opaque(w);
}

// Entered just after "(".
Opt SyntaxReader::parse_call(Node primary) {
    std::vector<Node> args;
    std::uint64_t kw_weight = 0, star_weight = 0;
    bool kw_seen = false;
    while (!take_op(")")) {
        // Two tokens are needed to tell a keyword argument from a positional one that starts with
        // a name. The keyword itself is dropped; its value counts plus 1.
        if (cur().kind == ExprToken::Kind::Name && is_op(next(), "=")) {
            advance();
            advance();
            Opt v = parse_expr();
            if (!v) return std::nullopt;
            kw_weight += syntax_weight(*v) + 1;
            kw_seen = true;
        } else if (take_op("*")) {
            Opt v = parse_expr();
            if (!v) return std::nullopt;
            star_weight += syntax_weight(*v) + 2;
        } else if (take_op("**")) {
            Opt v = parse_expr();
            if (!v) return std::nullopt;
            star_weight += syntax_weight(*v) + 1;
            kw_seen = true;
        } else {
            Opt v = parse_expr();
            if (!v) return std::nullopt;
            if (take_kw("for")) {
                auto cw = parse_comprehension(syntax_weight(*v));
                if (!cw) return std::nullopt;
                // A generator argument is counted with the starred ones, which forces the opaque
                // form below.
                star_weight += *cw;
            } else {
                // A positional argument may not follow a keyword or ** argument.
                if (kw_seen) return std::nullopt;
                args.push_back(std::move(*v));
            }
        }
        if (!take_op(",") && !at_op(")")) return std::nullopt;
    }
    // Every starred or generator argument adds at least 1, so zero means there were none. Keyword
    // weight goes into extra, and build_tree refuses a call whose extra is not zero, so f(x, k=1)
    // is weighed but never built as f(x).
    if (star_weight == 0 && primary.kind == Kind::Name) {
        Node n;
        n.kind = Kind::Call;
        n.text = std::move(primary.text);
        n.children = std::move(args);
        n.extra = kw_weight;
        return n;
    }
    // The same scale as a call node: 1 plus a plain name's 2 equals the fixed 3 that syntax_weight
    // gives a call.
    std::uint64_t w = 1 + syntax_weight(primary) + kw_weight + star_weight;
    for (const Node& a : args) w += syntax_weight(a);
    return opaque(w);
}

}  // namespace

// ---- [SECTION] entry points ------------------------------------------------------------

std::optional<ExprSyntax> parse_syntax(std::string_view text) {
    auto toks = tokenize(text);
    // A list of one token holds only End, so the text was blank or just a comment.
    if (!toks || toks->size() == 1) return std::nullopt;
    SyntaxReader r(std::move(*toks));
    Opt item = r.parse_star_expr();
    if (!item) return std::nullopt;
    // A tuple may stand at the top without parentheses and is weighed like one with them: "a, b"
    // gives 2 + 2 + 2 = 6.
    if (r.at_op(",")) {
        std::uint64_t w = 2 + syntax_weight(*item);
        while (r.take_op(",")) {
            if (r.at_end()) break;
            Opt e = r.parse_star_expr();
            if (!e) return std::nullopt;
            w += syntax_weight(*e);
        }
        item = opaque(w);
    }
    // Leftover tokens mean the text is not one expression: "a b" stops after a and is refused.
    if (!r.at_end()) return std::nullopt;
    return item;
}

// Recurses through the kept children, while an opaque node answers at once from its stored total.
// For 2*x + 1 the product weighs 2 + 1 + 2 = 5 and the sum 2 + 5 + 1 = 8.
std::uint64_t syntax_weight(const ExprSyntax& tree) {
    switch (tree.kind) {
    case Kind::Int:
    case Kind::Float:
    case Kind::Constant:
        return 1;
    case Kind::Name:
        return 2;
    case Kind::Binary:
    case Kind::Unary: {
        std::uint64_t w = 2;
        for (const Node& c : tree.children) w += syntax_weight(c);
        return w;
    }
    case Kind::Call: {
        std::uint64_t w = 3 + tree.extra;
        for (const Node& c : tree.children) w += syntax_weight(c);
        return w;
    }
    case Kind::Opaque:
        return tree.extra;
    }
    return 0;
}

}  // namespace symparse
