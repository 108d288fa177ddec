// The mathematics written in a question: pieces found among the tokens and
// brought to the one notation of the expression reader.
//
// Index: [word classes] [pieces] [derivatives, calls and products] [names]
#include "ask/ask_math.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "ask/ask_grammar.h"
#include "base/text.h"
#include "base/utf8.h"
#include "capability/units.h"
#include "search/ask_values.h"

namespace ask {

namespace {

// ---- [word classes] --------------------------------------------------------------------------

constexpr std::string_view kFunctions[] = {"sin",  "cos", "tan",  "sec",  "csc",  "cot",
                                           "exp",  "ln",  "log",  "sqrt", "sinh", "cosh",
                                           "tanh", "abs", "asin", "acos", "atan", "arctan"};

constexpr std::string_view kGreekLetters[] = {
    "lambda", "alpha", "beta", "gamma",   "delta", "sigma", "rho", "omega", "theta",
    "mu",     "tau",   "phi",  "epsilon", "pi",    "kappa", "nu",  "zeta",  "eta"};

// Two-letter words of English that never stand for a product of letters.
constexpr std::string_view kShortWords[] = {
    "is", "at", "of", "on", "to", "in", "by", "or", "an", "as", "if", "it", "up", "so", "no", "we",
    "be", "do", "my", "me", "us", "go", "he", "am", "hi", "ok", "vs", "eq", "de", "ic", "bc"};

bool is_function_word(std::string_view w) { return has(kFunctions, w); }

bool ascii_letters_or_empty(std::string_view w) {
    return std::ranges::all_of(
        w, [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

bool ascii_letters(std::string_view w) { return !w.empty() && ascii_letters_or_empty(w); }

// A function glued to a short argument that starts with a digit ("sin2t",
// "cos10x", "sinh3t"): the function's name and its argument.
std::optional<std::pair<std::string_view, std::string_view>> glued_function(std::string_view w) {
    std::string_view name;
    for (std::string_view f : kFunctions)
        if (w.starts_with(f) && f.size() > name.size()) name = f;
    if (name.empty() || w.size() == name.size()) return std::nullopt;
    std::string_view arg = w.substr(name.size());
    const std::size_t digits = std::min(arg.find_first_not_of("0123456789"), arg.size());
    if (digits == 0 || arg.size() - digits > 2 || !ascii_letters_or_empty(arg.substr(digits)))
        return std::nullopt;
    return std::pair{name, arg};
}

// A Greek letter followed by one or two ASCII letters ("λy"): the product
// it stands for ("lamda*y").
std::optional<std::string> greek_product(std::string_view w) {
    std::size_t i = 0;
    if (w.empty()) return std::nullopt;
    (void)utf8::next(w, i);
    auto g = greek_name(w.substr(0, i));
    if (!g || i >= w.size() || w.size() - i > 2 || !ascii_letters(w.substr(i))) return std::nullopt;
    return expression_letter(*g) + "*" + std::string(w.substr(i));
}

// A letter with an index, "x1" (the notation reads "x_1" and subscript
// digits so): the name of one unknown of a system.
bool indexed_letter(std::string_view w) {
    return w.size() >= 2 && w.size() <= 3 && std::isalpha(static_cast<unsigned char>(w[0])) &&
           w.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

// A word of a formula: a function, a Greek letter, e, pi, a letter or a short
// run of letters that no English word is, a letter with digits or a
// subscript, a Leibniz "dy", "d2y".
bool math_word(const Token& t, bool glued) {
    const std::string& w = t.lower;
    if (is_function_word(w) || has(kGreekLetters, w) || greek_name(t.text) || w == "e") return true;
    if (greek_product(t.text) || glued_function(w)) return true;
    if (w.find('_') != std::string::npos) return w.size() <= 8;
    bool superscript = false;
    std::size_t letters = 0, digits = 0;
    for (std::size_t i = 0; i < w.size();) {
        char32_t c = utf8::next(w, i);
        if (c < 128 && std::isalpha(static_cast<int>(c))) {
            ++letters;
        } else if (c < 128 && std::isdigit(static_cast<int>(c))) {
            ++digits;
        } else if (c == U'\u00b2' || c == U'\u00b3') {
            superscript = true;
        } else {
            return false;
        }
    }
    if (superscript) return letters <= 3;
    if (digits > 0)
        return letters <= 3 && w.size() <= 5 && std::isalpha(static_cast<unsigned char>(w[0]));
    if (letters == 1) return w != "a" || glued;
    if (letters == 2) return !has(kShortWords, w) || glued;
    // "xt", "xy" and "d2y" are formulas; a longer run only when glued to a number.
    return letters <= 3 && glued && w[0] != 'a';
}

bool operator_char(const Token& t) { return is_mark(t, "+-*/^='|"); }

// ---- [pieces] ------------------------------------------------------------------------------

// A unit of time written after a number and "/" ("0.27/yr"): the number is
// a rate, not a quotient of letters. Not after an exponent ("m^2/s").
bool rate_unit(std::span<const Token> tokens, std::size_t k) {
    static const std::vector<units::QuestionUnitWord> kTimeWords =
        units::question_unit_words("time");
    if (k < 2 || tokens[k - 1].text != "/" || tokens[k - 2].kind != TokenKind::Number ||
        (k > 2 && tokens[k - 3].text == "^"))
        return false;
    return std::ranges::any_of(
        kTimeWords, [&](const units::QuestionUnitWord& w) { return w.word == tokens[k].lower; });
}

// With `a_letter` (the question gives the letter a a value, "a = 1.1"), a
// lone "a" is that letter ("a y'' + b y' + c y = 0"), not the article.
bool piece_token(std::span<const Token> tokens, std::size_t k, bool a_letter) {
    const Token& t = tokens[k];
    switch (t.kind) {
    case TokenKind::Number:
    case TokenKind::List:
        return true;
    case TokenKind::Punct:
        return operator_char(t) || opens(t) || closes(t) || is_mark(t, ",?._");
    case TokenKind::Word: {
        const bool glued = !t.space_before && k > 0 &&
                           (tokens[k - 1].kind == TokenKind::Number || closes(tokens[k - 1]) ||
                            operator_char(tokens[k - 1]));
        const bool glued_after = k + 1 < tokens.size() && !tokens[k + 1].space_before &&
                                 (opens(tokens[k + 1]) || is_mark(tokens[k + 1], "'^"));
        // A capital A after an operator is a matrix ("x' = A x"), not the article.
        if (t.text == "A" && k > 0 && operator_char(tokens[k - 1])) return true;
        if (rate_unit(tokens, k)) return false;
        return math_word(t, glued || glued_after || (a_letter && t.text == "a"));
    }
    }
    return false;
}

// The token spans of pieces: runs of formula tokens, cut at a comma, ";",
// "?" or a full stop outside brackets (a "?" right after "=" stays in).
std::vector<std::pair<std::size_t, std::size_t>> piece_spans(std::span<const Token> tokens,
                                                             const std::vector<bool>& used) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t k = 0;
    const std::size_t n = tokens.size();
    const bool a_letter = std::ranges::adjacent_find(tokens, [](const Token& a, const Token& b) {
                              return a.text == "a" && b.text == "=";
                          }) != tokens.end();
    while (k < n) {
        if ((k < used.size() && used[k]) || !piece_token(tokens, k, a_letter)) {
            ++k;
            continue;
        }
        std::size_t start = k;
        int depth = 0;
        while (k < n && !(k < used.size() && used[k]) && piece_token(tokens, k, a_letter)) {
            const Token& t = tokens[k];
            if (opens(t)) ++depth;
            if (closes(t)) {
                if (depth == 0) break;
                --depth;
            }
            if (depth == 0 && is_mark(t, ",;.")) break;
            if (t.text == "?" && !(k > start && tokens[k - 1].text == "=")) break;
            ++k;
        }
        // Brackets left open end the piece before them.
        while (depth > 0 && k > start) {
            --k;
            if (opens(tokens[k])) --depth;
            if (closes(tokens[k])) ++depth;
        }
        std::size_t end = k;
        // A piece never ends in an operator ("2x = 0 -- is it ..."): the
        // dashes belong to the words after it.
        while (end > start + 1 && is_mark(tokens[end - 1], "+-*/^")) --end;
        // Several equations written one after another without commas
        // ("y'=-0.5y y(0)=10 h=0.5"): each "=" after the first starts a new
        // piece at the name on its left.
        std::size_t from = start;
        std::size_t e = start;
        while (e < end && tokens[e].text != "=") ++e;
        for (++e; e < end; ++e) {
            if (tokens[e].text != "=") continue;
            std::size_t j = e;
            if (j > from && tokens[j - 1].text == ")") {
                int d = 0;
                while (j > from) {
                    --j;
                    if (closes(tokens[j])) ++d;
                    if (opens(tokens[j]) && --d == 0) break;
                }
            } else if (j > from && tokens[j - 1].kind == TokenKind::List) {
                --j;
            }
            while (j > from && tokens[j - 1].text == "'") --j;
            if (j > from && tokens[j - 1].kind == TokenKind::Word && tokens[j - 1].space_before) {
                --j;
                if (j > from) {
                    out.emplace_back(from, j);
                    from = j;
                }
            }
        }
        if (end > from) out.emplace_back(from, end);
        if (k == start) ++k;
    }
    return out;
}

// ---- [derivatives, calls and products] -------------------------------------------------------

// Writes tokens [.., end) into the piece's notation.
struct Writer {
    std::span<const Token> t;
    std::size_t end;
    MathPiece& piece;
    std::vector<std::string>& unknowns;  // the question's unknowns (both passes)
    bool declared = false;               // a capability's own text: any coordinates in a call
    std::string out = {};
    bool last_operand = false;  // the text so far ends with an operand
    bool last_function = false;

    void emit(const std::string& text, bool operand, bool space_before, bool function = false) {
        if (operand && last_operand && space_before && !last_function) out += "*";
        if (!out.empty() && space_before) out += ' ';
        out += text;
        last_operand = operand;
        last_function = function;
    }
    // An unknown written with a derivative, in the question's list and the
    // piece's, with the variable of a Leibniz derivative.
    void unknown(const std::string& letter, const std::string& variable = "") {
        add_once(unknowns, letter);
        add_once(piece.unknowns, letter);
        if (!variable.empty()) piece.independent = variable;
    }
    // An operand read up to `next`: written, and the reading goes on there.
    bool operand(const std::string& text, bool space, std::size_t& k, std::size_t next) {
        emit(text, true, space);
        k = next;
        return true;
    }
    // A value at a point: its call is kept aside; the name of its own that
    // stands for it in the text.
    std::string call(const std::string& letter, int order, const std::string& partial,
                     const std::vector<std::string>& args, const std::string& base) {
        std::string name = base + "__c" + std::to_string(piece.calls.size());
        piece.calls.push_back({letter, order, partial, args, name});
        return name;
    }
};

// The name of a letter as the expression reader takes it.
std::string letter_name(const Token& t) {
    if (auto g = greek_name(t.text)) return expression_letter(*g);
    return t.lower == "lambda" ? expression_letter(t.lower) : t.text;
}

// "t", "t - 1", "t-2.5", "t + 3" inside a step or an impulse: the shift c of
// f(t - c) as text; none for anything else.
std::optional<std::string> shift_of(std::span<const Token> t, std::size_t from, std::size_t to) {
    if (to <= from || t[from].text != "t") return std::nullopt;
    if (to == from + 1) return std::string("0");
    if (to == from + 2 && t[from + 1].kind == TokenKind::Number && t[from + 1].value < 0)
        return t[from + 1].text.substr(1);
    if (to == from + 3 && is_mark(t[from + 1], "+-") && t[from + 2].kind == TokenKind::Number)
        return (t[from + 1].text == "+" ? "-" : "") + t[from + 2].text;
    return std::nullopt;
}

// The position of the bracket that closes the one at k, or none.
std::optional<std::size_t> closing(std::span<const Token> t, std::size_t k, std::size_t end) {
    int depth = 0;
    for (std::size_t i = k; i < end; ++i) {
        if (opens(t[i])) ++depth;
        if (closes(t[i]) && --depth == 0) return i;
    }
    return std::nullopt;
}

// The coordinates of a call and the position after them.
using CallArgs = std::optional<std::pair<std::vector<std::string>, std::size_t>>;

// The coordinates of a call "(0)", "(x, 1)", "(0.5, 0.5)", "(2pi)" between k
// (the opening bracket or a list token) and its end; none when they are not
// plain coordinates.
CallArgs call_args(std::span<const Token> t, std::size_t k, std::size_t end, bool any = false) {
    // Each coordinate is the text after the last comma (blanks left out).
    std::vector<std::string> args(1);
    if (t[k].kind == TokenKind::List && t[k].text.starts_with("(")) {
        for (char c : t[k].text.substr(1, t[k].text.size() - 2))
            if (c == ',')
                args.emplace_back();
            else if (c != ' ')
                args.back() += c;
        return std::pair{args, k + 1};
    }
    auto close = t[k].text == "(" ? closing(t, k, end) : std::nullopt;
    if (!close) return std::nullopt;
    auto is_pi = [](const Token& x) { return x.lower == "pi" || greek_name(x.text) == "pi"; };
    for (std::size_t i = k + 1; i < *close; ++i) {
        const Token& a = t[i];
        std::string& item = args.back();
        if (any && a.text != ",") {
            item += a.text;
            continue;
        }
        if (a.text == ",") {
            if (item.empty()) return std::nullopt;
            args.emplace_back();
            continue;
        }
        // "pi/2", "3pi/4", "L/2": a point written as a quotient or product
        // by a number.
        const bool operation = is_mark(a, "/*") && !item.empty() && i + 1 < *close &&
                               (t[i + 1].kind == TokenKind::Number || is_pi(t[i + 1]));
        const bool coordinate =
            a.kind == TokenKind::Number || (a.kind == TokenKind::Word && a.text.size() == 1) ||
            is_pi(a) || operation ||
            (a.text == "-" && item.empty() && i + 1 < *close && t[i + 1].kind == TokenKind::Number);
        if (!coordinate) return std::nullopt;
        item += is_pi(a) ? std::string("pi") : a.text;
    }
    if (args.back().empty()) return std::nullopt;
    return std::pair{args, *close + 1};
}

// The coordinates of a call glued to what is written before k ("y'(0)").
CallArgs glued_args(const Writer& w, std::size_t k) {
    return k < w.end && !w.t[k].space_before ? call_args(w.t, k, w.end, w.declared) : std::nullopt;
}

// A letter that stands for the variable of a function ("t" of y(t), "x" of
// y(x)), not for a point such as L.
bool is_variable_letter(std::string_view a) { return a == "t" || a == "x" || a == "s"; }

// A call of a letter at k: the letter (or a Greek name) written right before
// its coordinates.
bool is_call_letter(const Token& t) {
    return (t.kind == TokenKind::Word &&
            ((ascii_letters(t.text) && t.text.size() <= 2) || indexed_letter(t.text))) ||
           greek_name(t.text) || has(kGreekLetters, t.lower);
}

void write_piece(Writer& w, std::size_t start);

// Transforms: "L{...}", "L^-1{...}", "L^{-1}{...}"; false when the L is a letter.
bool write_transform(Writer& w, std::size_t& k, bool space) {
    std::span<const Token> t = w.t;
    const Token& tok = t[k];
    if ((tok.text != "L" && tok.text != "\u2112") || k + 1 >= w.end || t[k + 1].space_before)
        return false;
    std::size_t i = k + 1;
    int sign = 1;
    // The inverse: "^{-1}", "^-1", "^ - 1".
    using Form = std::initializer_list<std::string_view>;
    for (Form form : {Form{"^", "{", "-1", "}"}, Form{"^", "-1"}, Form{"^", "-", "1"}})
        if (i + form.size() <= w.end &&
            std::equal(form.begin(), form.end(), t.begin() + static_cast<std::ptrdiff_t>(i),
                       [](std::string_view f, const Token& x) { return x.text == f; })) {
            i += form.size();
            sign = -1;
            break;
        }
    if (auto close = i < w.end && opens(t[i]) ? closing(t, i, w.end) : std::nullopt) {
        w.piece.transform = sign;
        Writer inner{t, *close, w.piece, w.unknowns};
        write_piece(inner, i + 1);
        w.operand("(" + inner.out + ")", space, k, *close + 1);
        // "L{sinh(2t)}(5)": the point it is taken at.
        if (k + 2 < w.end && t[k].text == "(" && !t[k].space_before &&
            t[k + 1].kind == TokenKind::Number && t[k + 2].text == ")") {
            w.piece.transform_point = t[k + 1].text;
            k += 3;
        }
        return true;
    }
    // "L^-1 of ...": the next piece is transformed.
    if (sign == -1 && i >= w.end) {
        w.piece.transform_mark = true;
        k = i;
        return true;
    }
    return false;
}

// A Greek letter glued to a letter, and Leibniz derivatives.
bool write_leibniz(Writer& w, std::size_t& k, bool space) {
    std::span<const Token> t = w.t;
    const Token& tok = t[k];
    const std::string& lw = tok.lower;
    // A Greek letter glued to a letter: "λy" is lambda times y.
    if (auto product = greek_product(tok.text)) return w.operand(*product, space, k, k + 1);
    // Leibniz: "dy/dt", "dT/dt", "d2y/dt2", "d^2y/dt^2": the numerator's
    // letters, the order and where the "/" stands.
    std::string num;
    int order = 1;
    std::size_t slash = k + 1;
    if (lw == "d" && k + 3 < w.end && t[k + 1].text == "^" && t[k + 2].text == "2" &&
        t[k + 3].kind == TokenKind::Word) {
        num = t[k + 3].text;
        order = 2;
        slash = k + 4;
    } else if (lw.size() >= 2 && lw[0] == 'd') {
        num = tok.text.substr(1);
        if (num[0] == '2') {
            order = 2;
            num = num.substr(1);
        }
        if (!ascii_letters(num) || num.size() > 2) return false;
    }
    if (num.empty() || slash + 1 >= w.end || t[slash].text != "/" ||
        t[slash + 1].kind != TokenKind::Word || t[slash + 1].lower.size() < 2 ||
        t[slash + 1].lower[0] != 'd')
        return false;
    std::string den = t[slash + 1].lower.substr(1);
    std::size_t next = slash + 2;
    if (den.back() == '2') {
        den.pop_back();
    } else if (order == 2 && next + 1 < w.end && t[next].text == "^" && t[next + 1].text == "2") {
        next += 2;
    }
    if (den.size() != 1) return false;
    w.unknown(num, den);
    return w.operand(num + "__d" + std::to_string(order), space, k, next);
}

// Subscripts: a map's values and partial derivatives.
bool write_subscript(Writer& w, std::size_t& k, bool space) {
    std::span<const Token> t = w.t;
    const Token& tok = t[k];
    const std::string& lw = tok.lower;
    // A map: "x_{n+1}", "x_n", "x_0".
    const bool braced = lw.size() == 2 && lw[1] == '_' && k + 1 < w.end && t[k + 1].text == "{";
    if (auto close = braced ? closing(t, k + 1, w.end) : std::nullopt) {
        std::string inner;
        for (std::size_t i = k + 2; i < *close; ++i) inner += t[i].text;
        if (inner == "n+1" || inner == "n") {
            w.piece.map = true;
            const std::string name = tok.text.substr(0, 1) + (inner == "n" ? "__now" : "__next");
            return w.operand(name, space, k, *close + 1);
        }
    }
    if (lw.size() == 3 && lw[1] == '_' && lw[2] == 'n')
        return w.operand(tok.text.substr(0, 1) + "__now", space, k, k + 1);
    // A partial derivative "u_xx", possibly at a point "u_t(x, 0)": a letter,
    // "_" and one or two of its variables.
    if (tok.text.find('_') == 1 && tok.text.size() >= 3 && tok.text.size() <= 4 &&
        std::isalpha(static_cast<unsigned char>(tok.text[0])) &&
        tok.text.find_first_not_of("txy", 2) == std::string::npos) {
        const std::string base = tok.text.substr(0, 1), sub = tok.text.substr(2);
        w.unknown(base);
        std::string name = base + "__" + sub;
        if (auto args = glued_args(w, k + 1))
            return w.operand(w.call(base, 0, sub, args->first, name), space, k, args->second);
        return w.operand(name, space, k, k + 1);
    }
    return false;
}

// Primes: "y'", "x''", possibly at a point "y'(0)".
bool write_primes(Writer& w, std::size_t& k, bool space) {
    std::span<const Token> t = w.t;
    const Token& tok = t[k];
    std::size_t i = k + 1;
    while (i < w.end && t[i].text == "'" && !t[i].space_before) ++i;
    const int order = static_cast<int>(i - k - 1);
    // "xy'" and "ty''": the letters before the unknown are factors.
    if (order > 0 && ascii_letters(tok.text) && tok.text.size() >= 2 && tok.text.size() <= 3 &&
        !has(kGreekLetters, tok.lower)) {
        std::string factors = tok.text.substr(0, tok.text.size() - 1);
        for (char c : factors) w.emit(std::string(1, c), true, space && c == factors[0]);
        std::string name = tok.text.substr(tok.text.size() - 1);
        w.unknown(name);
        w.out += "*";
        return w.operand(name + "__d" + std::to_string(order), false, k, i);
    }
    if (order > 0 && is_call_letter(tok)) {
        std::string name = letter_name(tok);
        w.unknown(name);
        std::string d = name + "__d" + std::to_string(order);
        if (auto args = glued_args(w, i)) {
            // y'(t) is the derivative itself (a question's variable, not a
            // point such as L).
            const bool variable =
                !w.declared && args->first.size() == 1 && is_variable_letter(args->first[0]);
            return w.operand(variable ? d : w.call(name, order, "", args->first, d), space, k,
                             args->second);
        }
        return w.operand(d, space, k, i);
    }
    return false;
}

// Steps, impulses and values at a point.
bool write_call(Writer& w, std::size_t& k, bool space) {
    std::span<const Token> t = w.t;
    const Token& tok = t[k];
    // Steps and impulses: "u(t - 1)", "delta(t)", "δ(t)".
    const bool impulse = tok.lower == "delta" || greek_name(tok.text) == "delta";
    const bool step = tok.text == "u" && !has(w.unknowns, "u");
    if ((impulse || step) && k + 1 < w.end && t[k + 1].text == "(" && !t[k + 1].space_before) {
        if (auto close = closing(t, k + 1, w.end))
            if (auto shift = shift_of(t, k + 2, *close)) {
                std::string name = (impulse ? "delta__" : "step__") + *shift;
                std::ranges::replace(name, '.', '_');
                w.operand(name, space, k, *close + 1);
                // "u(t-3)sin(t-3)": the factor glued after it is a product.
                if (k < w.end && !t[k].space_before &&
                    (t[k].kind == TokenKind::Word || t[k].kind == TokenKind::Number))
                    w.out += "*";
                return true;
            }
    }
    // A value at a point: "y(0)", "T(5)", "u(x, 1)", "f(x)", "u(0.5, 0.5)".
    auto args = is_call_letter(tok) ? glued_args(w, k + 1) : std::nullopt;
    if (!args) return false;
    std::string name = letter_name(tok);
    // y(t) in an equation of y is y itself.
    if (!w.declared && has(w.unknowns, name) && args->first.size() == 1 &&
        is_variable_letter(args->first[0]) && name != args->first[0])
        return w.operand(name, space, k, args->second);
    return w.operand(w.call(name, 0, "", args->first, name), space, k, args->second);
}

// A function name, with or without brackets, or a letter: always read.
bool write_function_or_letter(Writer& w, std::size_t& k, bool space) {
    std::span<const Token> t = w.t;
    const Token& tok = t[k];
    const std::string& lw = tok.lower;
    // A function glued to its argument: "sin2t" is sin(2t).
    if (auto glued = glued_function(lw))
        return w.operand(std::string(glued->first) + "(" + std::string(glued->second) + ")", space,
                         k, k + 1);
    // A function written without brackets: "sin 2t", "cos t".
    if (is_function_word(lw) && k + 1 < w.end && !opens(t[k + 1]) && t[k + 1].space_before) {
        std::size_t j = k + 1;
        std::string arg;
        while (j < w.end && (t[j].kind == TokenKind::Number || t[j].kind == TokenKind::Word) &&
               (j == k + 1 || !t[j].space_before) && !is_function_word(t[j].lower)) {
            // Greek letters by their names: "cos ωt" is cos(omega*t).
            const std::string& x = t[j].text;
            if (auto g = greek_name(x))
                arg += (arg.empty() ? "" : "*") + expression_letter(*g);
            else if (auto product = greek_product(x))
                arg += (arg.empty() ? "" : "*") + *product;
            else
                arg += x;
            ++j;
        }
        if (!arg.empty()) return w.operand(lw + "(" + arg + ")", space, k, j);
    }
    if (!is_function_word(lw)) return w.operand(letter_name(tok), space, k, k + 1);
    if (w.last_operand && space) w.out += "*";
    w.emit(lw == "ln" ? std::string("log") : lw, false, space, true);
    ++k;
    return true;
}

// A number, a list or a mark.
void write_mark(Writer& w, std::size_t& k, bool space) {
    const Token& tok = w.t[k++];
    if (tok.kind == TokenKind::Number) {
        w.piece.numbers.push_back(tok.value);
        // "-3" after an operand is a subtraction.
        if (w.last_operand && (tok.text[0] == '-' || tok.text[0] == '+')) {
            w.emit(tok.text.substr(0, 1), false, true);
            w.emit(tok.text.substr(1), true, true);
        } else {
            w.emit(tok.text, true, space);
        }
    } else if (tok.kind == TokenKind::List) {
        w.emit(tok.text, true, space);
    } else if (tok.text == "{" || tok.text == "[") {
        w.emit("(", false, space);
    } else if (tok.text == "}" || tok.text == "]") {
        w.emit(")", true, space);
    } else if (tok.text == "(") {
        if (w.last_operand && !w.last_function && space) w.out += "*";
        w.emit("(", false, space);
    } else if (tok.text == ")") {
        w.emit(")", true, false);
    } else if (tok.text != "'") {  // a stray prime is dropped
        w.emit(tok.text, false, space);
    }
}

void write_piece(Writer& w, std::size_t start) {
    for (std::size_t k = start; k < w.end;) {
        const bool space = w.t[k].space_before && k > start;
        if (write_transform(w, k, space)) continue;
        if (w.t[k].kind != TokenKind::Word) {
            write_mark(w, k, space);
        } else if (!write_leibniz(w, k, space) && !write_subscript(w, k, space) &&
                   !write_primes(w, k, space) && !write_call(w, k, space)) {
            write_function_or_letter(w, k, space);
        }
    }
}

MathPiece make_piece(std::span<const Token> t, std::size_t start, std::size_t end,
                     std::vector<std::string>& unknowns, bool declared = false) {
    MathPiece piece{.start = start, .end = end};
    for (std::size_t k = start; k < end; ++k) {
        if (k > start && t[k].space_before) piece.written += ' ';
        piece.written += t[k].text;
    }
    // "= ?" and a final "?" ask for the value.
    std::size_t stop = end;
    if (stop > start && t[stop - 1].text == "?") {
        piece.asked = true;
        --stop;
    }
    std::size_t eq = start;
    while (eq < stop && t[eq].text != "=") ++eq;
    Writer l{t, eq, piece, unknowns, declared};
    write_piece(l, start);
    piece.lhs = std::string(text::trim(l.out));
    if (eq < stop) {
        piece.equals = true;
        Writer r{t, stop, piece, unknowns, declared};
        write_piece(r, eq + 1);
        piece.rhs = std::string(text::trim(r.out));
        if (piece.rhs.empty()) piece.asked = true;
    } else if (piece.calls.size() == 1 && piece.lhs == piece.calls[0].name &&
               std::ranges::all_of(piece.calls[0].args, [](const auto& a) {
                   return units::read_decimal(a).has_value();
               })) {
        // An unknown written alone at a point ("u(0.5, 0.3)", "find y(2)")
        // is the value asked.
        piece.asked = true;
    }
    return piece;
}

// The sides of the pieces read together.
void complete_sides(std::vector<MathPiece>& out) {
    // "u(0,t) = u(2,t) = 0": a side left empty by the next equation takes
    // its value.
    for (std::size_t k = 0; k + 1 < out.size(); ++k) {
        MathPiece& p = out[k];
        const MathPiece& q = out[k + 1];
        if (p.equals && p.rhs.empty() && p.written.find('?') == std::string::npos &&
            p.end == q.start && q.equals && !q.rhs.empty()) {
            p.rhs = q.rhs;
            p.asked = false;
        }
    }
    for (MathPiece& p : out) {
        // "y'' + 2y' + 4y = (input)": an equation whose right side is not
        // written is no equation to match (it is not "= 0"); it stays a
        // written expression that a reading must account for.
        if (p.equals && p.rhs.empty() && p.differential() &&
            p.written.find('?') == std::string::npos) {
            p.equals = false;
            p.asked = false;
            p.open_rhs = true;
        }
        // "y'' + 3y' + 2y = f(t)": a function of the variable named by a
        // letter that is no unknown stands for a forcing the words say.
        if (!p.equals || p.map || p.unknowns.empty()) continue;
        for (const MathCall& c : p.calls)
            if (c.name == p.rhs && c.order == 0 && c.args.size() == 1 && c.args[0].size() == 1 &&
                std::isalpha(static_cast<unsigned char>(c.args[0][0])) &&
                !has(p.unknowns, c.letter))
                p.open_rhs = true;
    }
}

}  // namespace

// The Greek letters the tokenizer keeps as one-character words.
std::optional<std::string_view> greek_name(std::string_view w) {
    static constexpr std::pair<std::string_view, std::string_view> kLetters[] = {
        {"\u03bb", "lambda"}, {"\u03b1", "alpha"}, {"\u03b2", "beta"},    {"\u03b3", "gamma"},
        {"\u03b4", "delta"},  {"\u03c3", "sigma"}, {"\u03c1", "rho"},     {"\u03c9", "omega"},
        {"\u03b8", "theta"},  {"\u03bc", "mu"},    {"\u03c4", "tau"},     {"\u03c0", "pi"},
        {"\u0394", "delta"},  {"\u03c6", "phi"},   {"\u03b5", "epsilon"}, {"\u03a9", "omega"}};
    for (const auto& [c, name] : kLetters)
        if (w == c) return name;
    return std::nullopt;
}

const MathPiece* piece_holding(std::span<const MathPiece> pieces, std::size_t k) {
    const auto p =
        std::ranges::find_if(pieces, [&](const MathPiece& m) { return m.start <= k && k < m.end; });
    return p == pieces.end() ? nullptr : &*p;
}

std::vector<MathPiece> read_math(std::span<const Token> tokens, const std::vector<bool>& used) {
    std::vector<std::pair<std::size_t, std::size_t>> spans = piece_spans(tokens, used);
    // First pass: the unknowns of the question (so that "u(t - 1)" of a
    // question about u is a value of u, not a step).
    std::vector<std::string> unknowns;
    for (const auto& [start, end] : spans) make_piece(tokens, start, end, unknowns);
    std::vector<MathPiece> out;
    for (const auto& [start, end] : spans) {
        const std::span<const Token> written = tokens.subspan(start, end - start);
        // One number or one word alone is no piece of mathematics.
        auto formula_mark = [](const Token& t) {
            return operator_char(t) || opens(t) || t.text == "=" ||
                   (t.kind == TokenKind::Word &&
                    (is_function_word(t.lower) || t.lower.find('_') != std::string::npos));
        };
        auto list = [](const Token& t) { return t.kind == TokenKind::List; };
        if (!std::ranges::any_of(written, formula_mark) &&
            !std::ranges::any_of(written.subspan(1), list))
            continue;
        // Numbers and operators alone ("1/8", "8/3") are values, not mathematics.
        if (std::ranges::none_of(
                written, [](const Token& t) { return t.kind == TokenKind::Word || t.text == "="; }))
            continue;
        // "5 m/s", "0.2 kg/L": a number with its unit is a value, not mathematics.
        if (tokens[start].kind == TokenKind::Number) {
            auto unit = read_spaced_unit_after_number(tokens, start);
            if (unit && start + 1 + unit->tokens_used == end) continue;
        }
        // "v(0) = 10 m/s", "A(0) = 5 g": a condition's value carries its
        // unit, which is no part of the mathematics.
        std::size_t piece_end = end;
        if (start + 1 < end && tokens[start].kind == TokenKind::Word &&
            tokens[start + 1].text == "(" && !tokens[start + 1].space_before)
            for (std::size_t k = start + 2; k + 1 < end; ++k) {
                if (tokens[k].text != "=" || tokens[k + 1].kind != TokenKind::Number) continue;
                auto unit = read_spaced_unit_after_number(tokens, k + 1);
                if (unit && k + 2 + unit->tokens_used == end) piece_end = k + 2;
            }
        // "(y(0) = 0)": brackets around a whole piece only set it off from
        // the words.
        std::size_t piece_start = start;
        while (piece_start + 2 < piece_end && tokens[piece_start].text == "(" &&
               closing(tokens, piece_start, piece_end) == piece_end - 1 &&
               tokens[piece_end - 1].text == ")") {
            ++piece_start;
            --piece_end;
        }
        out.push_back(make_piece(tokens, piece_start, piece_end, unknowns));
    }
    complete_sides(out);
    return out;
}

std::string expression_letter(std::string_view name) {
    return name == "lambda" ? std::string("lamda") : std::string(name);
}

std::vector<std::string> math_names(std::string_view text, bool split) {
    std::vector<std::string> out;
    renamed_names(text, [&](const std::string& name, bool) {
        if (is_function_word(name) || name == "e" || name == "pi" || name == "E") return name;
        if (split && ascii_letters(name) && name.size() > 1 && !has(kGreekLetters, name) &&
            name != expression_letter("lambda")) {
            for (char ch : name) add_once(out, std::string(1, ch));
        } else {
            add_once(out, name);
        }
        return name;
    });
    return out;
}

bool is_greek_name(std::string_view word) { return has(kGreekLetters, word); }

MathPiece read_declared_math(std::string_view text) {
    std::vector<Token> tokens = tokenize(text);
    std::vector<std::string> unknowns;
    make_piece(tokens, 0, tokens.size(), unknowns, true);  // the unknowns first, as for a question
    return make_piece(tokens, 0, tokens.size(), unknowns, true);
}

}  // namespace ask
