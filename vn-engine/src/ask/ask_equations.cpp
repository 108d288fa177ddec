// Linear equations, polynomials and expressions written in a question.
//
// Index: [tokens] [terms] [right-hand sides] [linear equations]
// [coefficient meanings] [polynomials] [expressions]
#include "ask/ask_equations.h"

#include <algorithm>
#include <cmath>

#include "exact/sym_eval.h"
#include "search/ask_tokens.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_eval.h"
#include "symbolic/symparse.h"

namespace ask {

namespace {

using SV = std::string_view;

// ---- [tokens] ---------------------------------------------------------------------------

struct Cursor {
    std::span<const Token> tokens;
    // A pointer, not a reference, keeps the cursor assignable; the readers below copy a cursor and
    // assign it back to undo a failed reading. The vector must outlive the cursor.
    const std::vector<bool>* used_;
    std::size_t i = 0;

    Cursor(std::span<const Token> t, const std::vector<bool>& u, std::size_t at)
        : tokens(t), used_(&u), i(at) {}
    const std::vector<bool>& used() const { return *used_; }

    // A token already taken by another reading ends the text just as the real end does. `used` may
    // be shorter than `tokens`; tokens past its end count as not taken.
    bool at_end() const { return i >= tokens.size() || (i < used().size() && used()[i]); }
    // The check covers the token asked for and not those between it and the cursor. Callers must
    // test for null before reading through the result.
    const Token* peek(std::size_t ahead = 0) const {
        std::size_t k = i + ahead;
        if (k >= tokens.size() || (k < used().size() && used()[k])) return nullptr;
        return &tokens[k];
    }
    bool is_punct(SV text, std::size_t ahead = 0) const {
        const Token* t = peek(ahead);
        return t != nullptr && t->kind == TokenKind::Punct && t->text == text;
    }
    // This compares the lower-cased text, so "T" passes for "t". Code that must keep the case
    // apart, such as the test of the unknown, compares `text` instead.
    bool is_word(SV lower, std::size_t ahead = 0) const {
        const Token* t = peek(ahead);
        return t != nullptr && t->kind == TokenKind::Word && t->lower == lower;
    }
    bool is_number(std::size_t ahead = 0) const {
        const Token* t = peek(ahead);
        return t != nullptr && t->kind == TokenKind::Number;
    }
};

// A sign can be part of the number token itself instead of a token of its own. The term readers
// use this to accept such a number as the start of a further term.
bool signed_number(const Token& t) {
    return t.kind == TokenKind::Number && !t.text.empty() &&
           (t.text.front() == '+' || t.text.front() == '-');
}

// A single letter of the Latin alphabet (the unknown function or the variable).
bool is_letter_word(const Token& t) {
    return t.kind == TokenKind::Word && t.text.size() == 1 &&
           ((t.text[0] >= 'a' && t.text[0] <= 'z') || (t.text[0] >= 'A' && t.text[0] <= 'Z'));
}

// The bound keeps the later cast to int well defined and the powers small. Negative whole numbers
// pass, so a caller that cannot take them has to test the sign itself.
bool is_small_whole(double x) {
    return std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 64;
}

bool is_arithmetic_operator(const Token& t) {
    return t.kind == TokenKind::Punct &&
           (t.text == "+" || t.text == "-" || t.text == "*" || t.text == "/" || t.text == "^");
}

// ---- [terms] ----------------------------------------------------------------------------

struct Term {
    TermKind kind;
    // The start value 1 stands for an unwritten factor, as in "y''".
    double coefficient = 1.0;
    std::string unknown;
};

// The derivative order of "dy/dt" (1) or "d2y/dt2" (2) written as three tokens
// at the cursor; the unknown's letter goes to `unknown`.
std::optional<int> leibniz_order(Cursor& c, std::string& unknown) {
    // All three tokens are checked before the cursor moves, so a refusal leaves it where it was
    // and read_term can go on to try a plain letter.
    const Token* num = c.peek();
    const Token* slash = c.peek(1);
    const Token* den = c.peek(2);
    if (num == nullptr || slash == nullptr || den == nullptr) return std::nullopt;
    if (num->kind != TokenKind::Word || slash->text != "/" || den->kind != TokenKind::Word)
        return std::nullopt;
    const std::string& a = num->lower;
    const std::string& b = den->lower;
    int order = 0;
    std::string u;
    if (a.size() == 2 && a[0] == 'd' && b.size() == 2 && b[0] == 'd') {
        order = 1;
        // The letter is taken from `text` to keep its case, while the shape was tested on `lower`.
        // The second letter of the denominator is not compared, so "dy/dx" has order 1 as well.
        u = num->text.substr(1);
    } else if (a.size() == 3 && a[0] == 'd' && a[1] == '2' && b.size() == 3 && b[0] == 'd' &&
               b[2] == '2') {
        order = 2;
        u = num->text.substr(2);
    } else {
        return std::nullopt;
    }
    // This turns away an unknown that is not a small Latin letter, for example "d2/dt", where the
    // character after "d" is a digit.
    if (!(u[0] >= 'a' && u[0] <= 'z')) return std::nullopt;
    unknown = u;
    c.i += 3;
    return order;
}

// The primes written right after an unknown's name, each one order more.
void read_primes(Cursor& c, Term& term) {
    // A quote mark with a blank before it is not a prime, so the reading stops there. "y''" adds 2
    // to the order.
    while (c.is_punct("'") && !c.peek()->space_before) {
        ++term.kind.order;
        ++c.i;
    }
}

// The end of a term after its unknown: nothing may join the name to more (a
// power, a call or a product with another name is no linear term). On a
// refusal the cursor goes back to `start`.
std::optional<Term> finish_term(Cursor& c, const Cursor& start, Term term, std::string u) {
    // This is what keeps "y(0)" of an initial condition and "y^2" of a nonlinear equation from
    // being read as linear terms. The word test catches a name written directly against the
    // primes, as in "y'z".
    if (c.is_punct("^") || c.is_punct("(") ||
        (c.peek() && c.peek()->kind == TokenKind::Word && !c.peek()->space_before)) {
        c = start;
        return std::nullopt;
    }
    term.unknown = std::move(u);
    return term;
}

// One term at the cursor: [sign] [number] [*] [t [^ k]] [*] u '...' ; the
// unknown must be `unknown` when that is given. The cursor moves past it.
std::optional<Term> read_term(Cursor& c, std::string_view unknown, bool first) {
    // Later refusals restore this copy, so a failed attempt costs nothing: find_linear_equation
    // relies on the cursor still standing at the end of the last good term when it looks for "=".
    Cursor start = c;
    Term term;
    double sign = 1.0;
    if (c.is_punct("+")) {
        ++c.i;
    } else if (c.is_punct("-")) {
        sign = -1.0;
        ++c.i;
    } else if (!first && !(c.peek() && signed_number(*c.peek()))) {
        return std::nullopt;
    }
    if (c.is_number()) {
        term.coefficient = c.peek()->value;
        ++c.i;
        if (c.is_punct("*")) ++c.i;
    }
    // The sign token is applied after the number is read, so "- 3y" gives -1 x 3 = -3 and "- y"
    // gives -1 from the default coefficient 1.
    term.coefficient *= sign;
    // A power of the independent variable (t, or x of "x^2 y''") before the
    // unknown: "t^2 y''", "2t y'"; "xy'" and "ty'" are written as one word.
    if (const Token* w = c.peek();
        w != nullptr && w->kind == TokenKind::Word && w->text.size() == 2 &&
        (w->text[0] == 't' || w->text[0] == 'x') && w->text[1] != w->text[0] &&
        c.is_punct("'", 1) && !c.peek(1)->space_before) {
        // "ty'" arrives as the word "ty" and a prime. The second letter is the unknown and the
        // first gives the power 1. Equal letters, as in "tt'", do not come here.
        std::string u(1, w->text[1]);
        if (!unknown.empty() && u != unknown) {
            c = start;
            return std::nullopt;
        }
        term.kind.t_power = 1;
        ++c.i;
        read_primes(c, term);
        return finish_term(c, start, std::move(term), std::move(u));
    }
    // A "t" or "x" is a factor when "^", "*" or a single letter follows. In "x'' + x = 0" the
    // first "x" is followed by a prime and so becomes the unknown; from then on `unknown` is "x"
    // and the letter can no longer be a factor.
    if ((c.is_word("t") || (c.is_word("x") && unknown != "x")) && c.peek(1) != nullptr &&
        (c.is_punct("^", 1) || c.is_punct("*", 1) || is_letter_word(*c.peek(1)))) {
        ++c.i;
        term.kind.t_power = 1;
        // With an exponent that is not a small whole number the cursor stays on "^". No unknown
        // can start there, so the whole term is refused below.
        if (c.is_punct("^") && c.is_number(1) && is_small_whole(c.peek(1)->value)) {
            term.kind.t_power = static_cast<int>(c.peek(1)->value);
            c.i += 2;
        }
        if (c.is_punct("*")) ++c.i;
    }
    std::string u;
    // The quotient form is tried first because its "dy" is a two-letter word, which the
    // single-letter branch would refuse.
    if (auto order = leibniz_order(c, u)) {
        term.kind.order = *order;
    } else {
        const Token* w = c.peek();
        // "t" is kept for the independent variable and "e" for the exponential base, in either
        // case, so neither can be the unknown function.
        if (w == nullptr || !is_letter_word(*w) || w->lower == "t" || w->lower == "e") {
            c = start;
            return std::nullopt;
        }
        u = w->text;
        ++c.i;
        read_primes(c, term);
    }
    // All terms of one equation must share one unknown. The comparison keeps the case, so "Y" does
    // not continue an equation in "y".
    if (!unknown.empty() && u != unknown) {
        c = start;
        return std::nullopt;
    }
    return finish_term(c, start, std::move(term), std::move(u));
}

// ---- [right-hand sides] -----------------------------------------------------------------

bool stops_formula(const Token& t) {
    // A list cannot be part of a formula, so it ends one just as a comma or a second "=" does.
    if (t.kind == TokenKind::List) return true;
    if (t.kind == TokenKind::Punct)
        return t.text == "," || t.text == ";" || t.text == "." || t.text == "?" || t.text == "!" ||
               t.text == "=" || t.text == ":";
    return false;
}

// "(r t)", "(-t)", "(3t)", "t": the rate of t; the cursor moves past it.
std::optional<double> read_rate(Cursor& c) {
    Cursor start = c;
    bool paren = c.is_punct("(");
    if (paren) ++c.i;
    // The defaults make a bare "t" the rate 1 and "(-t)" the rate -1; "(3t)" gives 3.
    double sign = 1.0, rate = 1.0;
    if (c.is_punct("-")) {
        sign = -1.0;
        ++c.i;
    }
    if (c.is_number()) {
        rate = c.peek()->value;
        ++c.i;
        if (c.is_punct("*")) ++c.i;
    }
    // Nothing but a multiple of t is a rate. The cursor is put back, so the caller sees an
    // unchanged position after a failure.
    if (!c.is_word("t")) {
        c = start;
        return std::nullopt;
    }
    ++c.i;
    if (paren) {
        if (!c.is_punct(")")) {
            c = start;
            return std::nullopt;
        }
        ++c.i;
    }
    return sign * rate;
}

// The right-hand side at the cursor; Other takes the formula tokens up to
// the next stop. None when the side holds the unknown.
std::optional<Forcing> read_forcing(Cursor& c, std::string_view unknown) {
    // The simple forms below are tried first and must end cleanly. If one does not, its partial
    // result is thrown away and the side is read again from this position as a general formula.
    Cursor start = c;
    Forcing f;
    double amplitude = 1.0;
    bool has_amplitude = false;
    if (c.is_number()) {
        amplitude = c.peek()->value;
        has_amplitude = true;
        ++c.i;
        if (c.is_punct("*")) ++c.i;
    }
    // A word with a blank before it ends the side unless it can continue a formula. In "= 5 with"
    // the side is 5, while in "= 5 cos(2t)" the number is only an amplitude. at_end comes first in
    // the test, so peek is not null after it.
    auto ends_here = [&] {
        return c.at_end() || stops_formula(*c.peek()) ||
               (c.peek()->kind == TokenKind::Word && c.peek()->space_before &&
                c.peek()->lower != "e" && c.peek()->lower != "exp" && c.peek()->lower != "cos" &&
                c.peek()->lower != "sin" && c.peek()->text != "t" && c.peek()->text != unknown);
    };
    if (has_amplitude && ends_here()) {
        // A written 0 becomes Zero, not Constant, because equation_fits treats an equation without
        // forcing as a case of its own.
        f.kind = amplitude == 0.0 ? Forcing::Kind::Zero : Forcing::Kind::Constant;
        f.amplitude = amplitude;
        return f;
    }
    if (c.is_word("e") && c.is_punct("^", 1)) {
        c.i += 2;
        // "3 e^(-2t)" gives amplitude 3 and rate -2. When more formula follows, as in "e^(-2t) +
        // 1", the reading is not returned here and goes on to the general case.
        if (auto r = read_rate(c)) {
            f.kind = Forcing::Kind::Exponential;
            f.amplitude = amplitude;
            f.rate = *r;
            if (ends_here()) return f;
        }
    } else if (c.is_word("exp") || c.is_word("cos") || c.is_word("sin")) {
        std::string name = c.peek()->lower;
        ++c.i;
        if (c.is_punct("(")) {
            // The opening bracket is only looked at here; read_rate consumes it and requires the
            // closing one. A phase, as in "cos(2t + 1)", makes it fail, and the side becomes a
            // general formula.
            if (auto r = read_rate(c)) {
                f.kind = name == "exp"   ? Forcing::Kind::Exponential
                         : name == "cos" ? Forcing::Kind::Cosine
                                         : Forcing::Kind::Sine;
                f.amplitude = amplitude;
                f.rate = *r;
                if (ends_here()) return f;
            }
        }
    } else if (!has_amplitude && (c.is_word("delta") || c.is_word("\u03b4") || c.is_word("u")) &&
               c.is_punct("(", 1) && c.is_word("t", 2) && c.is_punct(")", 3)) {
        // The kind must be chosen before the cursor skips the four tokens, since the test reads
        // the name at the cursor. These forms are taken without a leading number.
        f.kind = c.is_word("u") ? Forcing::Kind::Step : Forcing::Kind::Impulse;
        c.i += 4;
        if (ends_here()) return f;
    }
    // Anything else: the formula up to the next stop, without the unknown.
    c = start;
    std::string t[] = {"t"};
    // Only t counts as a variable here, so the unknown normally ends the span. The loop below
    // catches an unknown that was accepted as a formula word for another reason.
    auto span = expression_span(c.tokens, c.i, t, c.used());
    if (!span) return std::nullopt;
    for (std::size_t k = span->first; k < span->second; ++k)
        if (c.tokens[k].kind == TokenKind::Word && c.tokens[k].text == unknown) return std::nullopt;
    // From here on the cursor stands past the formula, which find_linear_equation uses as the end
    // of the whole equation.
    c.i = span->second;
    // The side ends at a stop: "t + y" read as far as "t" is no side of its own.
    if (!c.at_end() && (is_arithmetic_operator(*c.peek()) ||
                        (c.peek()->kind == TokenKind::Word &&
                         (!c.peek()->space_before || c.peek()->text == unknown))))
        return std::nullopt;
    // A simple form may have set a kind and a rate before it was given up, so the record is
    // started afresh.
    f = Forcing{};
    f.kind = Forcing::Kind::Other;
    // A polynomial in t of degree 1 or more: its coefficients, ascending.
    if (auto p = symparse::parse_expression(
            expression_text(c.tokens, *span, std::span<const std::string>(t)), {"t"});
        p.ok()) {
        if (auto in_t = pysym::poly_coeffs(p.value(), "t"); in_t && in_t->size() >= 2) {
            std::vector<double> values;
            for (const sym::ExprRef& e : *in_t) {
                // The coefficients are evaluated with no names known. One that cannot be worked
                // out, or is not finite, leaves the side as a general formula instead of a
                // polynomial.
                pysym::EvalResult v = pysym::eval_f64(*e, sym::lookup_nothing());
                if (!v.ok() || !std::isfinite(v.value)) return f;
                values.push_back(v.value);
            }
            while (values.size() > 1 && values.back() == 0.0) values.pop_back();
            // Zero coefficients at the top are dropped first, so the last one gives the true
            // degree. "1 + 3t" gives {1, 3}; if only the constant is left, the kind stays Other.
            if (values.size() >= 2) {
                f.kind = Forcing::Kind::Polynomial;
                f.coefficients = std::move(values);
            }
        }
    }
    return f;
}

}  // namespace

// ---- [linear equations] -----------------------------------------------------------------

std::optional<LinearEquation> find_linear_equation(std::span<const Token> tokens,
                                                   const std::vector<bool>& used) {
    // Each position is tried as the start of an equation and the first complete reading wins. A
    // start that fails costs only its own cursor, so leading prose is simply stepped over.
    for (std::size_t s = 0; s < tokens.size(); ++s) {
        if (s < used.size() && used[s]) continue;
        // Starting right after "^" or a prime would cut a term in two and could take an exponent
        // for a coefficient.
        if (s > 0 && (tokens[s - 1].text == "^" || tokens[s - 1].text == "'")) continue;
        Cursor c{tokens, used, s};
        auto first = read_term(c, "", true);
        if (!first) continue;
        std::vector<Term> terms{*first};
        while (auto next = read_term(c, first->unknown, false)) terms.push_back(*next);
        // Without a derivative, an ordinary statement such as "y = 3" would be taken for a
        // differential equation. The terms must also run right up to "=", or part of the left side
        // would be lost.
        bool derivative =
            std::any_of(terms.begin(), terms.end(), [](const Term& t) { return t.kind.order > 0; });
        if (!derivative || !c.is_punct("=")) continue;
        ++c.i;
        auto forcing = read_forcing(c, first->unknown);
        if (!forcing) continue;
        LinearEquation eq;
        // The span is half-open and includes the right-hand side, from the first token of the
        // first term to the cursor.
        eq.span = {s, c.i};
        eq.unknown = first->unknown;
        eq.forcing = *forcing;
        // Terms of the same order and power of t are merged, so each kind occurs once: "y'' + 2y'
        // + y' = 0" gives y' the coefficient 3. Kinds keep the order in which they first appear.
        for (const Term& t : terms) {
            auto same = std::find_if(eq.terms.begin(), eq.terms.end(),
                                     [&](const EquationTerm& e) { return e.kind == t.kind; });
            if (same == eq.terms.end()) {
                eq.terms.push_back({t.kind, t.coefficient});
            } else {
                same->coefficient += t.coefficient;
            }
        }
        return eq;
    }
    return std::nullopt;
}

// The fit is judged from the wording of the input meanings and of the capability's name. Changing
// those texts in a pack can therefore change which equations a capability accepts.
bool equation_fits(const pack::Procedure& p, const LinearEquation& eq) {
    std::vector<TermKind> kinds;
    bool constant = false, amplitude = false, exponent = false, frequency = false,
         polynomial = false;
    for (const pack::InputSpec& in : p.inputs) {
        if (auto kind = coefficient_term(in.meaning)) kinds.push_back(*kind);
        std::string m = lower_text(in.meaning);
        constant = constant || m.find("constant forcing") != std::string::npos ||
                   m.find("constant right-hand side") != std::string::npos;
        amplitude = amplitude || m.find("forcing amplitude") != std::string::npos;
        exponent = exponent || m.find("forcing exponent") != std::string::npos;
        frequency = frequency || m.find("forcing angular frequency") != std::string::npos;
        polynomial = polynomial || m.find("forcing coefficients") != std::string::npos;
    }
    // With no coefficient input there is nowhere to put the numbers of the left-hand side.
    if (kinds.empty()) return false;
    // The equation has the capability's order: its highest derivative is the
    // highest one with a coefficient input, or the one above it written with
    // coefficient 1 (the leading term "y'" of "y' + a y = b").
    int highest = 0, order = 0;
    for (const TermKind& k : kinds) highest = std::max(highest, k.order);
    for (const EquationTerm& t : eq.terms) {
        order = std::max(order, t.kind.order);
        // A term without an input is allowed only as the leading derivative with factor 1. For a
        // capability with an input for y alone, "y' + 2y = 5" passes, but "3y' + 2y = 5" is
        // refused since the 3 would be lost.
        bool taken = std::find(kinds.begin(), kinds.end(), t.kind) != kinds.end();
        if (!taken && !(t.coefficient == 1.0 && t.kind.t_power == 0 && t.kind.order == highest + 1))
            return false;
    }
    // An equation of lower order than the capability's highest coefficient is refused: "y' + y =
    // 0" does not fit a capability with an input for the coefficient of y''.
    if (order != highest && order != highest + 1) return false;
    std::string name = lower_text(p.name);
    bool impulse = name.find("impulse") != std::string::npos;
    bool step = name.find("step") != std::string::npos;
    // A capability of the coefficients alone (the characteristic roots) reads
    // the left-hand side whatever forces it; one that solves the equation must
    // take its right-hand side.
    bool only_coefficients = std::all_of(
        p.inputs.begin(), p.inputs.end(),
        [](const pack::InputSpec& in) { return coefficient_term(in.meaning).has_value(); });
    // Once this is true, the forcing of the equation must match something the capability takes;
    // while it is false, a nonzero right-hand side is ignored.
    bool forced = constant || amplitude || impulse || step || polynomial || !only_coefficients;
    if (name.find("homogeneous") != std::string::npos)
        return eq.forcing.kind == Forcing::Kind::Zero;
    switch (eq.forcing.kind) {
    case Forcing::Kind::Zero:
        // `constant` is left out of this test because 0 is a valid constant: "y' + 2y = 0" can go
        // to a capability with a constant forcing input.
        return !amplitude && !impulse && !step && !polynomial;
    case Forcing::Kind::Constant:
        return constant || !forced;
    case Forcing::Kind::Exponential:
        // Both inputs are needed, since the amplitude alone would leave the rate without a place.
        // The cosine case follows the same rule with its frequency.
        return (amplitude && exponent) || !forced;
    case Forcing::Kind::Cosine:
        return (amplitude && frequency) || !forced;
    case Forcing::Kind::Impulse:
        return impulse || !forced;
    case Forcing::Kind::Step:
        return step || !forced;
    case Forcing::Kind::Polynomial:
        return polynomial || !forced;
    case Forcing::Kind::Sine:
    case Forcing::Kind::Other:
        // No input wording is looked for in these two cases, so just the capabilities that work
        // from the coefficients alone can take them.
        return !forced;
    }
    return false;
}

// ---- [coefficient meanings] -------------------------------------------------------------

std::optional<TermKind> coefficient_term(SV meaning) {
    // The meaning is read with the same term reader as the question, so both sides yield
    // comparable kinds. "Coefficient of t y'" gives order 1 and power of t 1.
    std::vector<Token> tokens = tokenize(meaning);
    for (std::size_t k = 0; k + 2 < tokens.size(); ++k) {
        if (tokens[k].lower != "coefficient" || tokens[k + 1].lower != "of") continue;
        std::vector<bool> used(tokens.size(), false);
        Cursor c{tokens, used, k + 2};
        auto term = read_term(c, "", true);
        // The term must end the meaning and carry no number. The first "coefficient of" decides:
        // when its term does not read, later ones are not tried.
        if (!term || term->coefficient != 1.0 || !c.at_end()) return std::nullopt;
        return term->kind;
    }
    return std::nullopt;
}

// ---- [polynomials] ----------------------------------------------------------------------

std::optional<Polynomial> find_polynomial(std::span<const Token> tokens,
                                          const std::vector<bool>& used,
                                          std::span<const std::string> letters) {
    // The lower-cased token is compared, so `letters` must hold lower-case names for a match.
    auto is_variable = [&](const Token* t) {
        return t != nullptr && t->kind == TokenKind::Word &&
               std::find(letters.begin(), letters.end(), t->lower) != letters.end();
    };
    for (std::size_t s = 0; s < tokens.size(); ++s) {
        // A start just after "^" is skipped so that an exponent is not taken for the first term.
        if ((s < used.size() && used[s]) || (s > 0 && tokens[s - 1].text == "^")) continue;
        Cursor c{tokens, used, s};
        std::vector<std::pair<int, double>> terms;  // (power, coefficient)
        std::string variable;
        bool first = true;
        for (;;) {
            // Kept from before the sign, so that a sign with no term after it is given back and
            // stays outside the span.
            Cursor before = c;
            double sign = 1.0;
            if (c.is_punct("+")) {
                ++c.i;
            } else if (c.is_punct("-")) {
                sign = -1.0;
                ++c.i;
            } else if (!first && !(c.peek() && signed_number(*c.peek()))) {
                break;
            }
            double coefficient = 1.0;
            bool number = c.is_number();
            if (number) {
                coefficient = c.peek()->value;
                ++c.i;
                if (c.is_punct("*")) ++c.i;
            }
            // Power 0 is that of a bare number, the constant term. A variable raises it to 1, and
            // a written exponent replaces that.
            int power = 0;
            // The first variable met fixes the letter for the rest, so a polynomial does not mix
            // two variables.
            if (is_variable(c.peek()) && (variable.empty() || c.peek()->lower == variable)) {
                variable = c.peek()->lower;
                ++c.i;
                power = 1;
                if (c.is_punct("^")) {
                    if (!c.is_number(1) || !is_small_whole(c.peek(1)->value) ||
                        c.peek(1)->value < 0)
                        break;
                    power = static_cast<int>(c.peek(1)->value);
                    c.i += 2;
                }
            } else if (!number) {
                c = before;
                break;
            }
            // A term runs into a call, a product with a word or another variable: no polynomial.
            if (c.is_punct("(") ||
                (c.peek() && c.peek()->kind == TokenKind::Word && !c.peek()->space_before)) {
                c = before;
                break;
            }
            terms.emplace_back(power, sign * coefficient);
            first = false;
        }
        int degree = 0;
        for (const auto& [p, _] : terms) degree = std::max(degree, p);
        // Two terms and a degree of at least 2 are required, so "x^2" alone and "2x + 1" are
        // passed over. The upper bound of 30 also limits the size of the coefficient list made
        // below.
        if (terms.size() < 2 || degree < 2 || degree > 30 || variable.empty()) continue;
        // A closing "= 0" belongs to the polynomial and is taken into the span. Another right-hand
        // side is left outside it.
        if (c.is_punct("=") && c.is_number(1) && c.peek(1)->value == 0.0) c.i += 2;
        // The polynomial must stand alone: not inside a quotient or a product.
        if (c.is_punct("/") || c.is_punct("*") || c.is_punct(")") ||
            (s > 0 && !used[s - 1] && (tokens[s - 1].text == "/" || tokens[s - 1].text == "(")))
            continue;
        Polynomial out;
        out.span = {s, c.i};
        out.variable = variable;
        // Coefficients run from the highest power down, with 0 for powers not written. "x^2 - 4"
        // gives {1, 0, -4}: the constant has p = 0 and goes to index 2. Terms of equal power are
        // added.
        out.coefficients.assign(static_cast<std::size_t>(degree) + 1, 0.0);
        for (const auto& [p, v] : terms)
            out.coefficients[static_cast<std::size_t>(degree - p)] += v;
        return out;
    }
    return std::nullopt;
}

// ---- [expressions] ----------------------------------------------------------------------

namespace {

// Names here are compared with the lower-cased word, whereas variables are compared with the text
// as written.
constexpr SV kFunctionNames[] = {"sin",  "cos",  "tan",  "exp",  "log",  "ln",   "sqrt",
                                 "sinh", "cosh", "tanh", "asin", "acos", "atan", "abs",
                                 "sec",  "csc",  "cot",  "e",    "pi",   "delta"};

// A word of two to four one-letter variables ("ty" of "-2ty", "xy"): their
// product, written without signs.
bool is_product_word(const Token& t, std::span<const std::string> variables) {
    // The length is counted in bytes, and each byte must be a variable by itself. With t and y as
    // variables "ty" passes, while "tz" does not.
    if (t.kind != TokenKind::Word || t.text.size() < 2 || t.text.size() > 4) return false;
    return std::all_of(t.text.begin(), t.text.end(), [&](char c) {
        return std::find(variables.begin(), variables.end(), std::string(1, c)) != variables.end();
    });
}

bool is_formula_word(const Token& t, std::span<const std::string> variables) {
    if (t.kind != TokenKind::Word) return false;
    if (std::find(variables.begin(), variables.end(), t.text) != variables.end()) return true;
    if (is_product_word(t, variables)) return true;
    return std::find(std::begin(kFunctionNames), std::end(kFunctionNames), t.lower) !=
           std::end(kFunctionNames);
}

}  // namespace

// The argument list after the symbol names the variables: with the symbol "f", the meaning
// "right-hand side f(t, y)" gives {t, y}. If nothing suitable is found, the list is empty.
std::vector<std::string> expression_variables(SV meaning, SV symbol) {
    std::vector<Token> tokens = tokenize(meaning);
    std::vector<std::string> out;
    for (std::size_t k = 0; k + 2 < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word || tokens[k].text != symbol) continue;
        if (tokens[k + 1].text != "(") continue;
        for (std::size_t j = k + 2; j < tokens.size() && tokens[j].text != ")"; ++j) {
            if (tokens[j].kind == TokenKind::Word) {
                out.push_back(tokens[j].text);
            } else if (tokens[j].text != ",") {
                // An argument that is neither a word nor a comma, as in "f(0)", makes this a call
                // with a value and not a declaration. The search goes on with the next occurrence
                // of the symbol.
                out.clear();
                break;
            }
        }
        if (!out.empty()) return out;
    }
    return out;
}

std::optional<TokenSpan> expression_span(std::span<const Token> tokens, std::size_t start,
                                         std::span<const std::string> variables,
                                         const std::vector<bool>& used) {
    // `last_good` is the latest end at which the brackets balance and no operator hangs open. "2t
    // + 3 for" ends after 3, and "2*(t + 1" falls back to "2" because its bracket never closes.
    std::size_t end = start, last_good = start;
    int depth = 0;
    for (std::size_t k = start; k < tokens.size(); ++k) {
        if (k < used.size() && used[k]) break;
        const Token& t = tokens[k];
        bool takes = false;
        if (t.kind == TokenKind::Number) {
            takes = true;
        } else if (t.kind == TokenKind::Punct) {
            if (t.text == "(") {
                ++depth;
                takes = true;
            } else if (t.text == ")") {
                // A closing bracket with no partner inside the span belongs to the text around the
                // formula, so the span ends before it.
                if (depth == 0) break;
                --depth;
                takes = true;
            } else {
                takes = is_arithmetic_operator(t);
            }
        } else if (t.kind == TokenKind::Word) {
            // A word stands in a formula when it is a variable or a function,
            // and after the first token only when it is written against the
            // formula or follows an operator or a bracket ("2t", "+ y").
            takes = is_formula_word(t, variables);
        }
        if (!takes) break;
        end = k + 1;
        if (depth == 0 && !is_arithmetic_operator(t) && t.text != "(") last_good = end;
    }
    (void)end;
    // Nothing usable was read, for example when the first token is a word of prose or when only
    // operators were found.
    if (last_good == start) return std::nullopt;
    return TokenSpan{start, last_good};
}

// Blanks are rebuilt from `space_before`, one per gap, and the blank before the first token is
// dropped, so the text starts with the formula itself.
std::string span_text(std::span<const Token> tokens, TokenSpan span) {
    std::string out;
    for (std::size_t k = span.first; k < span.second && k < tokens.size(); ++k) {
        if (k > span.first && tokens[k].space_before) out += ' ';
        out += tokens[k].text;
    }
    return out;
}

std::string expression_text(std::span<const Token> tokens, TokenSpan span,
                            std::span<const std::string> variables) {
    std::string out;
    for (std::size_t k = span.first; k < span.second && k < tokens.size(); ++k) {
        if (k > span.first && tokens[k].space_before) out += ' ';
        // Products get the signs the parser needs: with variables t and y, "-2ty" becomes "-2t*y".
        // A word that is itself a variable stays whole even when its letters are variables too.
        if (is_product_word(tokens[k], variables) &&
            std::find(variables.begin(), variables.end(), tokens[k].text) == variables.end()) {
            for (std::size_t c = 0; c < tokens[k].text.size(); ++c) {
                if (c > 0) out += '*';
                out += tokens[k].text[c];
            }
        } else {
            out += tokens[k].text;
        }
    }
    return out;
}

bool reads_as_expression(SV text, std::span<const std::string> variables) {
    std::vector<std::string> names(variables.begin(), variables.end());
    return symparse::parse_expression(text, names).ok();
}

// ---- [equation shapes] ------------------------------------------------------------------

namespace {

// A number as written in a shape: digits with an optional point and sign.
std::optional<double> shape_number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The whole text must be used up. strtod would otherwise accept the "3" of "3t" and silently
    // drop the rest.
    if (end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

// A coefficient before a letter: "" is 1, "-" is -1, else a number, a
// trailing "*" dropped.
std::optional<double> shape_factor(std::string text) {
    // The "*" goes first, so "2*" reads as 2 and a lone "*" counts as an unwritten factor, 1.
    if (!text.empty() && text.back() == '*') text.pop_back();
    if (text.empty() || text == "+") return 1.0;
    if (text == "-") return -1.0;
    return shape_number(text);
}

// `rhs` must come without blanks. The order of the tests matters: the special forms also contain
// or end with the unknown, so "2ty" has to be tried as a power of t before the plain "k u" case. A
// recognised form with unreadable numbers usually ends the search at once.
std::optional<EquationShape> match_shape(const std::string& rhs, const std::string& u) {
    using K = EquationShape::Kind;
    auto ends_with = [&](const std::string& tail) {
        return rhs.size() >= tail.size() &&
               rhs.compare(rhs.size() - tail.size(), tail.size(), tail) == 0;
    };
    // r u (1 - u/K), r u(1-u/K)
    const std::string logistic_tail = "(1-" + u + "/";
    if (std::size_t at = rhs.find(u + logistic_tail); at != std::string::npos && ends_with(")")) {
        // In "0.5y(1-y/100)" the unknown is found at index 3, so the text before it gives 0.5. The
        // capacity starts at 3 + 1 + 5 = 9 and runs up to the final bracket, giving 100.
        auto r = shape_factor(rhs.substr(0, at));
        auto k = shape_number(rhs.substr(at + u.size() + logistic_tail.size(),
                                         rhs.size() - 1 - (at + u.size() + logistic_tail.size())));
        if (r && k) return EquationShape{K::Logistic, {}, {*r, *k}};
        return std::nullopt;
    }
    // k u^2
    if (ends_with(u + "^2")) {
        if (auto k = shape_factor(rhs.substr(0, rhs.size() - u.size() - 2)))
            return EquationShape{K::Quadratic, {}, {*k}};
        return std::nullopt;
    }
    // a t^n u, a t u
    for (const std::string& tail : {std::string("t^"), "t*" + u, "t" + u}) {
        // Both "t*y" and "ty" are looked for because expression_text puts "*" into a joined word,
        // whereas "t y" written with a blank has merely lost that blank.
        std::size_t at = rhs.find(tail);
        if (at == std::string::npos) continue;
        auto a = shape_factor(rhs.substr(0, at));
        if (!a) return std::nullopt;
        if (tail == "t^") {
            // For "3t^2y" the factor is 3 and the rest is "2y"; taking off the unknown, and a "*"
            // if there is one, leaves the exponent 2.
            std::string rest = rhs.substr(at + 2);
            if (!rest.ends_with(u)) return std::nullopt;
            rest.resize(rest.size() - u.size());
            if (!rest.empty() && rest.back() == '*') rest.pop_back();
            auto n = shape_number(rest);
            if (!n) return std::nullopt;
            return EquationShape{K::SeparablePower, {}, {*a, *n}};
        }
        // The form must end here. In "2ty+1" the text goes on, so it is no separable shape.
        if (at + tail.size() != rhs.size()) return std::nullopt;
        return EquationShape{K::SeparablePower, {}, {*a, 1.0}};
    }
    // k u
    if (ends_with(u)) {
        // A sign after the first character of the head means a second term, and the text goes on
        // to the two-term case. "-3y" has its sign at index 0 and gives k = -3.
        std::string head = rhs.substr(0, rhs.size() - u.size());
        if (auto k = shape_factor(head); k && head.find_first_of("+-", 1) == std::string::npos)
            return EquationShape{K::Exponential, {}, {*k}};
        // b - a u, b + a u
        std::size_t sign = head.find_last_of("+-");
        if (sign == std::string::npos || sign == 0) return std::nullopt;
        // The signed factor is negated so that the pair is the b and a of u' + a u = b. "5-2y"
        // splits at the minus into 5 and -2 and gives {5, 2}.
        auto b = shape_number(head.substr(0, sign));
        auto a = shape_factor(head.substr(sign));
        if (b && a) return EquationShape{K::LinearConstant, {}, {*b, -*a}};
        return std::nullopt;
    }
    // -a u + b
    if (std::size_t at = rhs.find(u); at != std::string::npos && at > 0) {
        // The same pair with the terms swapped: "-2y+5" also gives {5, 2}. The constant must start
        // with a sign, so digits written straight after the unknown are not taken for a second
        // term.
        auto a = shape_factor(rhs.substr(0, at));
        auto b = shape_number(rhs.substr(at + u.size()));
        if (a && b && rhs.substr(at + u.size()).find_first_of("+-") == 0)
            return EquationShape{K::LinearConstant, {}, {*b, -*a}};
    }
    return std::nullopt;
}

}  // namespace

std::optional<EquationShape> find_equation_shape(std::span<const Token> tokens,
                                                 const std::vector<bool>& used) {
    // Positions past the end count as not free, so the tests below can look ahead without a bounds
    // check of their own, as long as free() is asked first.
    auto free = [&](std::size_t k) { return k < tokens.size() && !(k < used.size() && used[k]); };
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (!free(i) || tokens[i].kind != TokenKind::Word) continue;
        std::string u;
        std::size_t eq = 0;
        const Token& w = tokens[i];
        // One prime followed directly by "=" is required, so this finds first-order equations with
        // the derivative alone on the left. "y'' = ..." does not match.
        if (w.text.size() == 1 && free(i + 1) && tokens[i + 1].text == "'" &&
            !tokens[i + 1].space_before && free(i + 2) && tokens[i + 2].text == "=") {
            u = w.text;
            eq = i + 2;
        } else if (w.text.size() == 2 && w.text[0] == 'd' && free(i + 2) && free(i + 3) &&
                   tokens[i + 1].text == "/" && tokens[i + 2].lower == "dt" &&
                   tokens[i + 3].text == "=") {
            u = w.text.substr(1);
            eq = i + 3;
        } else {
            continue;
        }
        // t is the independent variable in these shapes and cannot be the unknown as well.
        if (u == "t") continue;
        std::vector<std::string> vars{"t", u};
        auto span = expression_span(tokens, eq + 1, vars, used);
        if (!span) continue;
        std::string rhs;
        // match_shape compares exact text, so blanks must go; "5 - 2y" and "5-2y" then read the
        // same.
        for (char c : expression_text(tokens, *span, vars))
            if (c != ' ') rhs += c;
        // A right-hand side that goes on with more terms is no shape.
        if (span->second < tokens.size() && tokens[span->second].kind == TokenKind::Word &&
            !tokens[span->second].space_before)
            continue;
        auto shape = match_shape(rhs, u);
        if (!shape) continue;
        // The span is filled in here because match_shape sees only text. It runs from the unknown
        // or the "dy" on the left to the end of the right-hand side.
        shape->span = {i, span->second};
        return shape;
    }
    return std::nullopt;
}

std::optional<std::vector<const pack::InputSpec*>> shape_inputs(const pack::Procedure& procedure,
                                                                const EquationShape& shape) {
    using K = EquationShape::Kind;
    // The first input whose meaning contains the phrase wins, so the order of inputs in the pack
    // counts. Phrases must be lower case, since the meaning is lower-cased. The result points into
    // `procedure` and is valid only as long as that is.
    auto with = [&](SV phrase) -> const pack::InputSpec* {
        for (const pack::InputSpec& in : procedure.inputs)
            if (in.input_type() != pack::InputType::Text &&
                lower_text(in.meaning).find(phrase) != std::string::npos)
                return &in;
        return nullptr;
    };
    // A capability that takes the right-hand side as an expression reads it
    // whole; a shape is for the capabilities of that one model.
    for (const pack::InputSpec& in : procedure.inputs)
        if (in.input_type() == pack::InputType::Text) return std::nullopt;
    const std::string name = lower_text(procedure.name);
    // The inputs are listed in the order in which match_shape stored the numbers: for Logistic the
    // rate and then the capacity. Changing one order without the other would swap the values.
    std::vector<const pack::InputSpec*> out;
    switch (shape.kind) {
    case K::Exponential:
        if (name.find("exponential") == std::string::npos) return std::nullopt;
        // A growth rate is preferred to a rate constant. With neither, a null is pushed, and the
        // test at the end refuses the capability.
        out.push_back(with("growth rate") != nullptr ? with("growth rate") : with("rate constant"));
        break;
    case K::SeparablePower:
        if (with("power of t") == nullptr) return std::nullopt;
        out = {with("coefficient"), with("power of t")};
        break;
    case K::Logistic:
        // A logistic map steps from one value to the next and does not solve a differential
        // equation, though its name also contains "logistic".
        if (name.find("logistic") == std::string::npos || name.find("map") != std::string::npos)
            return std::nullopt;
        out = {with("growth rate"), with("carrying capacity")};
        break;
    case K::LinearConstant:
        // No name is tested here; having both inputs is what marks a suitable capability. The
        // order matches the pair {b, a} of the shape.
        out = {with("constant forcing"), with("coefficient of y")};
        break;
    case K::Quadratic:
        if (name.find("y^2") == std::string::npos) return std::nullopt;
        out = {with("coefficient")};
        break;
    }
    // One missing input refuses the whole shape, because a number read from the question would
    // have no place to go. Callers therefore get no null pointers in the list.
    if (std::any_of(out.begin(), out.end(),
                    [](const pack::InputSpec* in) { return in == nullptr; }))
        return std::nullopt;
    return out;
}

}  // namespace ask
