// Written systems and recurrences: "x' = x + 2y, y' = -3x - 4y" read into the
// polynomial coefficients of its right-hand sides, "x_{n+1} = r x_n (1 -
// x_n)" into its r, "u_t = k u_xx" into its k.
//
// Index: [polynomials in two letters] [systems] [recurrences]
#include <algorithm>
#include <cmath>
#include <map>

#include "ask/ask_shapes.h"
#include "exact/sym_eval.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_eval.h"
#include "symbolic/symparse.h"

namespace ask {

namespace {

// ---- [polynomials in two letters] ----------------------------------------------------------

// The numeric coefficients c[(i, j)] of u^i v^j in the expression; none when
// it is not a polynomial in u and v with number coefficients, or not finite.
using TwoLetterPoly = std::map<std::pair<int, int>, double>;

std::optional<TwoLetterPoly> two_letter_poly(std::string_view text, const std::string& u,
                                             const std::string& v) {
    auto parsed = symparse::parse_expression(text, {u, v});
    if (!parsed.ok()) return std::nullopt;
    auto in_u = pysym::poly_coeffs(parsed.value(), u);
    if (!in_u || in_u->size() > 8) return std::nullopt;
    TwoLetterPoly out;
    for (std::size_t i = 0; i < in_u->size(); ++i) {
        auto in_v = pysym::poly_coeffs((*in_u)[i], v);
        if (!in_v || in_v->size() > 8) return std::nullopt;
        for (std::size_t j = 0; j < in_v->size(); ++j) {
            pysym::EvalResult r = pysym::eval_f64(*(*in_v)[j], sym::lookup_nothing());
            if (!r.ok() || !std::isfinite(r.value)) return std::nullopt;
            if (r.value != 0.0) out[{static_cast<int>(i), static_cast<int>(j)}] = r.value;
        }
    }
    return out;
}

// The coefficient of u^i v^j (0 when absent), and whether the polynomial has
// only the listed powers.
double coefficient_at(const TwoLetterPoly& p, int i, int j) {
    auto it = p.find({i, j});
    return it == p.end() ? 0.0 : it->second;
}

bool only_powers(const TwoLetterPoly& p, std::initializer_list<std::pair<int, int>> allowed) {
    return std::all_of(p.begin(), p.end(), [&](const auto& term) {
        return std::find(allowed.begin(), allowed.end(), term.first) != allowed.end();
    });
}

// The text of a span for the expression engine, with the products that a
// blank writes made explicit: "2.2 x (1 - x)" is "2.2*x*(1 - x)"; `rename`
// turns one variable into another ("x_n" into "x").
std::string product_text(std::span<const Token> t, TokenSpan span,
                         std::span<const std::string> vars,
                         std::pair<std::string, std::string> rename = {}) {
    auto is_variable = [&](const Token& k) {
        return k.kind == TokenKind::Word &&
               (std::find(vars.begin(), vars.end(), k.text) != vars.end());
    };
    std::string out;
    for (std::size_t k = span.first; k < span.second && k < t.size(); ++k) {
        const Token& tok = t[k];
        if (k > span.first && tok.space_before) {
            const Token& prev = t[k - 1];
            bool ends_operand =
                prev.kind == TokenKind::Number || prev.text == ")" || is_variable(prev);
            bool starts_operand =
                tok.kind == TokenKind::Number || tok.text == "(" || tok.kind == TokenKind::Word;
            out += ends_operand && starts_operand ? "*" : " ";
        }
        if (!rename.first.empty() && tok.text == rename.first) {
            out += rename.second;
        } else {
            out += expression_text(t, {k, k + 1}, vars);
        }
    }
    return out;
}

bool shape_token_free(const std::vector<bool>& used, std::size_t k) {
    return !(k < used.size() && used[k]);
}

// ---- [systems] -------------------------------------------------------------------------------

// "u' =" or "du/dt =" at i: the letter u and the position after "=".
std::optional<std::pair<std::string, std::size_t>> derivative_left_side(
    std::span<const Token> t, const std::vector<bool>& used, std::size_t i) {
    auto is = [&](std::size_t k, std::string_view text) {
        return k < t.size() && shape_token_free(used, k) && t[k].text == text;
    };
    if (i >= t.size() || !shape_token_free(used, i) || t[i].kind != TokenKind::Word)
        return std::nullopt;
    const Token& w = t[i];
    if (w.text.size() == 1 && w.text != "t" && is(i + 1, "'") && !t[i + 1].space_before &&
        is(i + 2, "="))
        return std::pair{w.text, i + 3};
    if (w.text.size() == 2 && w.text[0] == 'd' && w.text[1] != 't' && is(i + 1, "/") &&
        i + 2 < t.size() && t[i + 2].lower == "dt" && is(i + 3, "="))
        return std::pair{w.text.substr(1), i + 4};
    return std::nullopt;
}

// The right-hand side after "=" at `start`, read with the variables; the
// span and its text for the expression engine.
std::optional<std::pair<TokenSpan, std::string>> right_side(std::span<const Token> t,
                                                            const std::vector<bool>& used,
                                                            std::size_t start,
                                                            std::span<const std::string> vars) {
    auto span = expression_span(t, start, vars, used);
    if (!span) return std::nullopt;
    // A side that runs on into a word written against it is no side of its own.
    if (span->second < t.size() && t[span->second].kind == TokenKind::Word &&
        !t[span->second].space_before)
        return std::nullopt;
    return std::pair{*span, product_text(t, *span, vars)};
}

void classify_system(WrittenSystem& s, const std::string& f, const std::string& g) {
    auto pf = two_letter_poly(f, s.first, s.second);
    auto pg = two_letter_poly(g, s.first, s.second);
    s.kind = WrittenSystem::Kind::Other;
    if (!pf || !pg || pf->empty() || pg->empty()) return;
    const TwoLetterPoly& a = *pf;
    const TwoLetterPoly& b = *pg;
    if (only_powers(a, {{1, 0}, {0, 1}}) && only_powers(b, {{1, 0}, {0, 1}})) {
        s.kind = WrittenSystem::Kind::Linear;
        s.values = {coefficient_at(a, 1, 0), coefficient_at(a, 0, 1), coefficient_at(b, 1, 0),
                    coefficient_at(b, 0, 1)};
        return;
    }
    // x' = a x - b x y, y' = -c y + d x y, every rate positive; the prey may
    // be the second letter.
    auto predator_prey = [](const TwoLetterPoly& prey, const TwoLetterPoly& predator,
                            bool swap) -> std::optional<std::vector<double>> {
        std::pair<int, int> own = swap ? std::pair{0, 1} : std::pair{1, 0};
        std::pair<int, int> other = swap ? std::pair{1, 0} : std::pair{0, 1};
        if (!only_powers(prey, {own, {1, 1}}) || !only_powers(predator, {other, {1, 1}}))
            return std::nullopt;
        auto at = [](const TwoLetterPoly& p, std::pair<int, int> k) {
            auto it = p.find(k);
            return it == p.end() ? 0.0 : it->second;
        };
        double ra = at(prey, own), rb = -at(prey, {1, 1});
        double rc = -at(predator, other), rd = at(predator, {1, 1});
        if (!(ra > 0 && rb > 0 && rc > 0 && rd > 0)) return std::nullopt;
        return std::vector<double>{ra, rb, rc, rd};
    };
    if (auto v = predator_prey(a, b, false)) {
        s.kind = WrittenSystem::Kind::PredatorPrey;
        s.values = *v;
        return;
    }
    if (auto v = predator_prey(b, a, true)) {
        s.kind = WrittenSystem::Kind::PredatorPrey;
        s.values = *v;
        return;
    }
    // x' = x (a1 - b11 x - b12 y), y' = y (a2 - b21 x - b22 y): the growth
    // rates positive, the effects not negative, each self-limitation positive.
    if (only_powers(a, {{1, 0}, {2, 0}, {1, 1}}) && only_powers(b, {{0, 1}, {1, 1}, {0, 2}})) {
        double a1 = coefficient_at(a, 1, 0), b11 = -coefficient_at(a, 2, 0),
               b12 = -coefficient_at(a, 1, 1);
        double a2 = coefficient_at(b, 0, 1), b21 = -coefficient_at(b, 1, 1),
               b22 = -coefficient_at(b, 0, 2);
        if (a1 > 0 && a2 > 0 && b11 > 0 && b22 > 0 && b12 >= 0 && b21 >= 0) {
            s.kind = WrittenSystem::Kind::Competition;
            s.values = {a1, b11, b12, a2, b21, b22};
        }
    }
}

}  // namespace

std::optional<WrittenSystem> find_written_system(std::span<const Token> tokens,
                                                 const std::vector<bool>& used) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        auto left = derivative_left_side(tokens, used, i);
        if (!left) continue;
        // The second equation follows the first after a separator: ",", ";", "and".
        std::optional<std::pair<std::string, std::size_t>> right;
        std::size_t k = left->second;
        for (; k < tokens.size() && k < left->second + 40 && shape_token_free(used, k); ++k) {
            right = derivative_left_side(tokens, used, k);
            if (right) break;
        }
        if (!right || right->first == left->first) continue;
        WrittenSystem s;
        s.first = left->first;
        s.second = right->first;
        const std::vector<std::string> vars{"t", s.first, s.second};
        auto f = right_side(tokens, used, left->second, vars);
        auto g = right_side(tokens, used, right->second, vars);
        if (!f || !g) continue;
        std::size_t between = f->first.second;
        while (between < k && (tokens[between].text == "," || tokens[between].text == ";" ||
                               tokens[between].lower == "and"))
            ++between;
        if (between != k) continue;
        s.span = {i, g->first.second};
        classify_system(s, f->second, g->second);
        return s;
    }
    return std::nullopt;
}

// ---- [recurrences] ---------------------------------------------------------------------------

namespace {

// "x_{n+1}", "x_(n+1)", "x_n+1", "x[n+1]" ending just before `eq`: the letter
// and the position where it starts.
std::optional<std::pair<std::string, std::size_t>> next_iterate_before(std::span<const Token> t,
                                                                       std::size_t eq) {
    std::string text;
    std::size_t k = eq;
    while (k > 0 && eq - k < 8) {
        --k;
        text.insert(0, t[k].text);
        if (t[k].kind == TokenKind::Word && t[k].space_before) break;
    }
    std::string plain;
    for (char c : text)
        if (c != '{' && c != '}' && c != '(' && c != ')' && c != '[' && c != ']' && c != '_')
            plain += c;
    if (plain.size() == 4 && plain.substr(1) == "n+1" && std::isalpha(plain[0]))
        return std::pair{plain.substr(0, 1), k};
    return std::nullopt;
}

// The r of an expression r u (1 - u) in the letter (written also "u_n").
std::optional<double> logistic_parameter(std::span<const Token> t, const std::vector<bool>& used,
                                         std::size_t start, const std::string& u, TokenSpan& span) {
    const std::vector<std::string> vars{u, u + "_n"};
    auto s = expression_span(t, start, vars, used);
    if (!s) return std::nullopt;
    std::string text = product_text(t, *s, vars, {u + "_n", u});
    auto p = two_letter_poly(text, u, "n");
    if (!p || !only_powers(*p, {{1, 0}, {2, 0}})) return std::nullopt;
    double r = coefficient_at(*p, 1, 0);
    if (!(r > 0.0) || std::fabs(coefficient_at(*p, 2, 0) + r) > 1e-12 * r) return std::nullopt;
    span.second = s->second;
    return r;
}

}  // namespace

std::optional<WrittenRecurrence> find_written_recurrence(std::span<const Token> tokens,
                                                         const std::vector<bool>& used) {
    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!shape_token_free(used, i)) continue;
        const Token& tok = tokens[i];
        // "x -> r x(1 - x)", "x ↦ ...", "x → ...".
        std::size_t after = 0;
        std::string letter;
        if (tok.text == "-" && i + 1 < n && tokens[i + 1].text == ">" &&
            !tokens[i + 1].space_before && i > 0 && tokens[i - 1].kind == TokenKind::Word &&
            tokens[i - 1].text.size() == 1) {
            letter = tokens[i - 1].text;
            after = i + 2;
        } else if ((tok.text == "\u2192" || tok.text == "\u21a6") && i > 0 &&
                   tokens[i - 1].kind == TokenKind::Word && tokens[i - 1].text.size() == 1) {
            letter = tokens[i - 1].text;
            after = i + 1;
        }
        std::size_t from = i > 0 ? i - 1 : 0;
        if (tok.text == "=") {
            if (auto u = next_iterate_before(tokens, i)) {
                letter = u->first;
                from = u->second;
                after = i + 1;
            }
        }
        if (!letter.empty() && after < n) {
            TokenSpan span{from, after};
            if (auto r = logistic_parameter(tokens, used, after, letter, span))
                return WrittenRecurrence{WrittenRecurrence::Kind::LogisticMap, span, *r};
        }
        // "u_t = k u_xx", "u_t = k*u_xx".
        if (tok.kind == TokenKind::Word && tok.lower == "u_t" && i + 2 < n &&
            tokens[i + 1].text == "=") {
            std::size_t k = i + 2;
            double value = 1.0;
            if (tokens[k].kind == TokenKind::Number) {
                value = tokens[k].value;
                ++k;
                if (k < n && tokens[k].text == "*") ++k;
            }
            if (k < n && shape_token_free(used, k) && tokens[k].lower == "u_xx" && value > 0.0)
                return WrittenRecurrence{WrittenRecurrence::Kind::HeatEquation, {i, k + 1}, value};
        }
    }
    return std::nullopt;
}

}  // namespace ask
