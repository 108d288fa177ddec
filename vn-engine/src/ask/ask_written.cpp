// Value placement, step 0: what a question writes as mathematics rather
// than as single values. A linear equation gives its coefficients and its
// forcing to the inputs whose meanings name them ("coefficient of y'",
// "forcing amplitude"), a polynomial its coefficients to a coefficient list,
// an expression ("y' = t + y", "f(x) = x*(1 - x)", "transform of sin(2t)")
// its text to the expression input; then numbers said in words, quotients
// ("8/3") and ordinals are folded into number tokens for the later steps.
#include <algorithm>
#include <cmath>

#include "ask/ask_equations.h"
#include "ask/ask_place.h"
#include "ask/ask_shapes.h"
#include "search/ask_numbers.h"
#include "search/ask_values.h"
#include "search/ask_words.h"

namespace ask {

namespace {

// ---- Linear equations -------------------------------------------------------------------

const pack::InputSpec* input_meaning(const pack::Procedure& p, std::string_view phrase) {
    for (const pack::InputSpec& in : p.inputs)
        if (is_number_type(in.input_type()) &&
            lower_text(in.meaning).find(phrase) != std::string::npos)
            return &in;
    return nullptr;
}

void mark(PlaceState& s, TokenSpan span) {
    for (std::size_t k = span.first; k < span.second && k < s.used.size(); ++k) {
        s.used[k] = true;
        if (s.words[k].kind == TokenKind::Word) s.formula_words.insert(s.words[k].lower);
    }
}

void place_equation(PlaceState& s) {
    const pack::Procedure& p = s.procedure;
    std::vector<std::pair<const pack::InputSpec*, TermKind>> coefficients;
    for (const pack::InputSpec& in : p.inputs)
        if (is_number_type(in.input_type()))
            if (auto kind = coefficient_term(in.meaning)) coefficients.emplace_back(&in, *kind);
    if (coefficients.empty()) return;
    auto eq = find_linear_equation(s.tokens(), s.used);
    if (!eq) return;
    mark(s, eq->span);
    if (!equation_fits(p, *eq)) {
        s.reading.doubts.push_back({DoubtKind::EquationUnread, span_text(s.tokens(), eq->span)});
        return;
    }
    s.equation_read = true;
    for (const auto& [in, kind] : coefficients) {
        double value = 0.0;
        for (const EquationTerm& t : eq->terms)
            if (t.kind == kind) value = t.coefficient;
        s.placed.insert_or_assign(in->symbol, engine::InputValue::real(value));
    }
    const Forcing& f = eq->forcing;
    auto put = [&](std::string_view meaning, double value) {
        if (const pack::InputSpec* in = input_meaning(p, meaning))
            s.placed.insert_or_assign(in->symbol, engine::InputValue::real(value));
    };
    switch (f.kind) {
    case Forcing::Kind::Zero:
    case Forcing::Kind::Constant:
        put("constant forcing", f.amplitude);
        put("constant right-hand side", f.amplitude);
        break;
    case Forcing::Kind::Exponential:
        put("forcing amplitude", f.amplitude);
        put("forcing exponent", f.rate);
        break;
    case Forcing::Kind::Cosine:
        put("forcing amplitude", f.amplitude);
        put("forcing angular frequency", f.rate);
        break;
    case Forcing::Kind::Polynomial:
        for (const pack::InputSpec& in : p.inputs)
            if (in.input_type() == pack::InputType::Vector &&
                lower_text(in.meaning).find("forcing coefficients") != std::string::npos) {
                json::Value list = json::Value::array();
                for (double v : f.coefficients) list.push_back(json_number(v));
                s.placed.insert_or_assign(in.symbol, engine::InputValue::json(std::move(list)));
            }
        break;
    case Forcing::Kind::Sine:
    case Forcing::Kind::Impulse:
    case Forcing::Kind::Step:
    case Forcing::Kind::Other:
        break;
    }
}

// ---- Polynomials --------------------------------------------------------------------------

void place_polynomial(PlaceState& s) {
    static const std::string kLetters[] = {"s", "x", "z", "r", "lambda", "\u03bb"};
    for (const pack::InputSpec& in : s.procedure.inputs) {
        if (in.input_type() != pack::InputType::Vector || s.placed.count(in.symbol) != 0) continue;
        std::string m = lower_text(in.meaning);
        if (m.find("coefficients") == std::string::npos ||
            m.find("highest power first") == std::string::npos)
            continue;
        auto poly = find_polynomial(s.tokens(), s.used, kLetters);
        if (!poly) return;
        json::Value list = json::Value::array();
        for (double c : poly->coefficients) list.push_back(json_number(c));
        s.placed.insert_or_assign(in.symbol, engine::InputValue::json(std::move(list)));
        mark(s, poly->span);
        return;
    }
}

// ---- Expressions ---------------------------------------------------------------------------

// The letter whose derivative an expression input gives: "x' = f(t, x, y)"
// names x; a right-hand side without one is the right-hand side of y'.
std::optional<std::string> derivative_of(const pack::InputSpec& in) {
    std::vector<Token> m = tokenize(in.meaning);
    for (std::size_t k = 0; k + 3 < m.size(); ++k)
        if (m[k].kind == TokenKind::Word && m[k + 1].text == "'" && m[k + 2].text == "=" &&
            m[k + 3].text == in.symbol)
            return m[k].text;
    if (lower_text(in.meaning).find("right-hand side") != std::string::npos) return "y";
    return std::nullopt;
}

// Where the expression starts after an introduction at i: "S =", "S(x) =",
// "u' =", "du/dt =", "u(x, 0) ="; none when there is none at i.
std::optional<std::size_t> introduced_at(std::span<const Token> t, std::size_t i,
                                         std::string_view symbol,
                                         const std::optional<std::string>& derivative,
                                         bool initial) {
    auto is = [&](std::size_t k, std::string_view text) {
        return k < t.size() && t[k].text == text;
    };
    if (i >= t.size() || t[i].kind != TokenKind::Word) return std::nullopt;
    const Token& w = t[i];
    if (w.text == symbol) {
        if (is(i + 1, "=")) return i + 2;
        if (is(i + 1, "(")) {
            std::size_t k = i + 2;
            while (k < t.size() && t[k].text != ")" && t[k].kind != TokenKind::Number) ++k;
            if (is(k, ")") && is(k + 1, "=")) return k + 2;
        }
    }
    if (derivative) {
        if (w.text == *derivative && is(i + 1, "'") && is(i + 2, "=")) return i + 3;
        if (w.text == "d" + *derivative && is(i + 1, "/") && i + 2 < t.size() &&
            t[i + 2].kind == TokenKind::Word && t[i + 2].text.size() == 2 &&
            t[i + 2].text[0] == 'd' && is(i + 3, "="))
            return i + 4;
    }
    if (initial && w.text.size() == 1 && is(i + 1, "(") && i + 2 < t.size() &&
        t[i + 2].kind == TokenKind::Word && is(i + 3, ",") && i + 4 < t.size() &&
        t[i + 4].kind == TokenKind::Number && t[i + 4].value == 0.0 && is(i + 5, ")") &&
        is(i + 6, "="))
        return i + 7;
    return std::nullopt;
}

bool holds_variable(std::span<const Token> t, TokenSpan span, std::span<const std::string> vars) {
    for (std::size_t k = span.first; k < span.second; ++k)
        if (t[k].kind == TokenKind::Word &&
            std::find(vars.begin(), vars.end(), t[k].text) != vars.end())
            return true;
    return false;
}

void place_expressions(PlaceState& s) {
    std::span<const Token> t = s.tokens();
    std::vector<const pack::InputSpec*> texts;
    for (const pack::InputSpec& in : s.procedure.inputs)
        if (in.input_type() == pack::InputType::Text) texts.push_back(&in);
    bool first_initial = true;
    for (const pack::InputSpec* in : texts) {
        std::vector<std::string> vars = expression_variables(in->meaning, in->symbol);
        if (vars.empty()) continue;
        std::optional<std::string> derivative = derivative_of(*in);
        bool initial = first_initial && lower_text(in->meaning).starts_with("initial");
        if (initial) first_initial = false;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (s.used[i]) continue;
            auto start = introduced_at(t, i, in->symbol, derivative, initial);
            if (!start || *start >= t.size() || s.used[*start]) continue;
            auto span = expression_span(t, *start, vars, s.used);
            if (!span) continue;
            std::string text = expression_text(t, *span, vars);
            mark(s, {i, span->second});
            if (reads_as_expression(text, vars)) {
                s.placed.insert_or_assign(in->symbol, engine::InputValue::str(text));
            } else {
                s.reading.doubts.push_back({DoubtKind::ExpressionUnread, in->symbol});
            }
            break;
        }
    }
    // A capability of one expression input also reads it after "of": "the
    // Laplace transform of sin(2t)", "partial fractions of (s + 3)/(s^2 + 1)".
    if (texts.size() != 1 || s.placed.count(texts[0]->symbol) != 0) return;
    std::vector<std::string> vars = expression_variables(texts[0]->meaning, texts[0]->symbol);
    if (vars.empty()) return;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (s.used[i] || t[i].lower != "of" || s.used[i + 1]) continue;
        auto span = expression_span(t, i + 1, vars, s.used);
        if (!span || !holds_variable(t, *span, vars)) continue;
        std::string text = expression_text(t, *span, vars);
        if (!reads_as_expression(text, vars)) continue;
        s.placed.insert_or_assign(texts[0]->symbol, engine::InputValue::str(text));
        mark(s, *span);
        return;
    }
}

// ---- Numbers in words -----------------------------------------------------------------------

Token number_token(double value, bool space_before) {
    Token n;
    n.text = shortest_text(value);
    n.lower = n.text;
    n.value = value;
    n.space_before = space_before;
    n.kind = TokenKind::Number;
    return n;
}

bool joined_to_word(std::span<const Token> t, std::size_t k) {
    // "carbon-14", "period-2", "5-year": a number joined to a word by a hyphen.
    bool before = k >= 2 && t[k - 1].text == "-" && !t[k - 1].space_before && !t[k].space_before &&
                  t[k - 2].kind == TokenKind::Word;
    bool after = k + 2 < t.size() && t[k + 1].text == "-" && !t[k + 1].space_before &&
                 !t[k + 2].space_before && t[k + 2].kind == TokenKind::Word;
    return before || after;
}

// ---- The capability's own equation -----------------------------------------------------

// The text without blanks.
bool formula_token(const Token& t) {
    if (t.kind == TokenKind::Number) return true;
    if (t.kind == TokenKind::Word) return t.text.size() <= 6 && !is_stop_word(t.lower);
    return t.kind == TokenKind::Punct && t.text.size() == 1 &&
           std::string_view("+-*/^()'=").find(t.text[0]) != std::string_view::npos;
}

// A differential equation the question writes as the capability's name
// writes it ("y'' + lambda y = 0" for the eigenvalue problems) only says
// which capability is meant: its numbers are no stated values.
void consume_own_equation(PlaceState& s) {
    std::span<const Token> t = s.tokens();
    const std::string own = without_spaces(s.procedure.name);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].text != "=" || s.used[i]) continue;
        std::size_t a = i, b = i;
        while (a > 0 && !s.used[a - 1] && formula_token(t[a - 1])) --a;
        while (b + 1 < t.size() && !s.used[b + 1] && formula_token(t[b + 1])) ++b;
        std::string run = without_spaces(span_text(t, {a, b + 1}));
        if (b - a < 3 || run.find('\'') == std::string::npos) continue;
        if (own.find(run) != std::string::npos) mark(s, {a, b + 1});
    }
}

}  // namespace

// An equation in a textbook shape ("y' = 0.4y", "dP/dt = 0.2P(1 - P/500)")
// gives its numbers to the inputs of the capability of that shape.
void place_shape(PlaceState& s) {
    auto shape = find_equation_shape(s.tokens(), s.used);
    if (!shape) return;
    auto inputs = shape_inputs(s.procedure, *shape);
    if (!inputs) return;
    for (std::size_t k = 0; k < inputs->size(); ++k) {
        const pack::InputSpec& in = *(*inputs)[k];
        const double v = shape->values[k];
        s.placed.insert_or_assign(
            in.symbol, in.input_type() == pack::InputType::Integer
                           ? engine::InputValue::integer(static_cast<std::int64_t>(std::llround(v)))
                           : engine::InputValue::real(v));
    }
    s.equation_read = true;
    mark(s, shape->span);
}

void place_written_equations(PlaceState& s) {
    place_textbook_shapes(s);
    place_shape(s);
    place_equation(s);
    place_polynomial(s);
    place_expressions(s);
    consume_own_equation(s);
}

namespace {

// A word that makes a compound noun with the number word before it ("half
// life").
bool starts_compound(std::string_view next) { return next == "life" || next == "lives"; }

// One to three digits without a leading zero (the first group of "12,500"),
// or exactly three digits (a later group).
bool is_digit_group(std::string_view text, bool later) {
    if (text.empty() || text.size() > 3 || (later && text.size() != 3)) return false;
    if (!later && text[0] == '0') return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void fold_written_numbers(PlaceState& s) {
    std::span<const Token> t = s.tokens();
    std::vector<Token> out;
    std::vector<bool> used, soft;
    auto keep = [&](std::size_t k, bool is_used, bool is_soft) {
        out.push_back(t[k]);
        used.push_back(is_used);
        soft.push_back(is_soft);
    };
    auto push = [&](Token tok, bool is_soft) {
        out.push_back(std::move(tok));
        used.push_back(false);
        soft.push_back(is_soft);
    };
    auto free = [&](std::size_t k) { return k < t.size() && !s.used[k]; };
    for (std::size_t k = 0; k < t.size();) {
        if (s.used[k]) {
            keep(k, true, false);
            ++k;
            continue;
        }
        const Token& tok = t[k];
        if (tok.kind == TokenKind::Number) {
            if (joined_to_word(t, k)) {  // a name, never a stated value
                keep(k, true, false);
                ++k;
                continue;
            }
            // "12,500" and "1,600": groups of three digits after a comma with no
            // blank are one number.
            if (free(k + 1) && free(k + 2) && t[k + 1].text == "," && !t[k + 1].space_before &&
                !t[k + 2].space_before && is_digit_group(tok.text, false) &&
                is_digit_group(t[k + 2].text, true)) {
                double value = tok.value;
                std::size_t end = k;
                while (free(end + 1) && free(end + 2) && t[end + 1].text == "," &&
                       !t[end + 1].space_before && !t[end + 2].space_before &&
                       is_digit_group(t[end + 2].text, true)) {
                    value = value * 1000.0 + t[end + 2].value;
                    end += 2;
                }
                push(number_token(value, tok.space_before), false);
                k = end + 1;
                continue;
            }
            // "8/3": one number, never the numerator alone.
            if (free(k + 1) && free(k + 2) && t[k + 1].text == "/" &&
                t[k + 2].kind == TokenKind::Number && !t[k + 2].text.starts_with('-') &&
                !t[k + 2].text.starts_with('+') && t[k + 2].value != 0.0 &&
                !(k > 0 && t[k - 1].text == "^")) {
                push(number_token(tok.value / t[k + 2].value, tok.space_before), false);
                k += 3;
                continue;
            }
            // "1/(s + 1)": the numerator of a quotient that is not read.
            if (free(k + 1) && t[k + 1].text == "/" && free(k + 2) && t[k + 2].text == "(") {
                keep(k, true, false);
                ++s.reading.unread;
                ++k;
                continue;
            }
            // "3rd": an ordinal, a whole number that may stay unplaced.
            if (free(k + 1) && t[k + 1].kind == TokenKind::Word && !t[k + 1].space_before &&
                ordinal_value(tok.lower + t[k + 1].lower)) {
                push(number_token(tok.value, tok.space_before), true);
                k += 2;
                continue;
            }
            keep(k, false, false);
            // "40 percent", "40 per cent": the percent sign.
            if (free(k + 1) && t[k + 1].lower == "percent") {
                Token pct = t[k + 1];
                pct.text = pct.lower = "%";
                pct.kind = TokenKind::Punct;
                push(pct, false);
                k += 2;
                continue;
            }
            if (free(k + 1) && free(k + 2) && t[k + 1].lower == "per" && t[k + 2].lower == "cent") {
                Token pct = t[k + 1];
                pct.text = pct.lower = "%";
                pct.kind = TokenKind::Punct;
                push(pct, false);
                k += 3;
                continue;
            }
            ++k;
            continue;
        }
        if (tok.kind == TokenKind::Word && (tok.lower == "pi" || tok.lower == "\u03c0") && k > 0 &&
            (t[k - 1].text == "=" || t[k - 1].lower == "is")) {
            Token pi = number_token(3.141592653589793, tok.space_before);
            push(pi, false);  // "L = pi": the number pi
            ++k;
            continue;
        }
        if (tok.kind == TokenKind::Word) {
            // A run of free word tokens read as a number said in words.
            std::vector<std::string_view> run;
            std::vector<std::string> lowered;
            for (std::size_t j = k; j < t.size() && !s.used[j] && t[j].kind == TokenKind::Word; ++j)
                lowered.push_back(without_apostrophes(t[j].lower));
            for (const std::string& w : lowered) run.push_back(w);
            auto spoken = read_spoken_number(run, 0);
            // "a half life", "its half lives": number words that begin a compound
            // noun name a quantity, not its value.
            if (spoken && spoken->words < run.size() && starts_compound(run[spoken->words]))
                spoken.reset();
            if (spoken) {
                bool lone_one = spoken->words == 1 && (run[0] == "one" || run[0] == "a");
                push(number_token(spoken->value, tok.space_before), lone_one);
                k += spoken->words;
                continue;
            }
            // "the second eigenvalue": an ordinal before a noun, not after a number.
            if (auto ord = ordinal_value(tok.lower);
                ord && lowered.size() >= 2 &&
                !(!out.empty() && out.back().kind == TokenKind::Number)) {
                push(number_token(static_cast<double>(*ord), tok.space_before), true);
                ++k;
                continue;
            }
        }
        keep(k, false, false);
        ++k;
    }
    s.words = std::move(out);
    s.used = std::move(used);
    s.soft = std::move(soft);
}

}  // namespace ask
