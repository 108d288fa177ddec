// Functions written in transform notation: "L{t^3}" is the function to
// transform, "L{u(t-1) sin(t-1)}" a delayed sin(t) with delay 1, "u(t-3)"
// the delay 3 of a shifted function, "convolution of t and sin(t)" the two
// functions convolved.
#include <algorithm>
#include <cmath>

#include "ask/ask_place.h"
#include "ask/ask_shapes.h"
#include "exact/sym_eval.h"
#include "symbolic/pysym_eval.h"
#include "symbolic/symparse.h"

namespace ask {

namespace {

// Reads functions of t out of transform notation and stores their text, or the delay of a unit
// step, on the procedure's inputs. place_written_functions runs five matchers over one PlaceState.
// Each finds its input from the procedure's descriptions, gives up when that input is already in
// s.placed, and otherwise scans the tokens for its pattern. A match is written to s.placed and its
// tokens are marked in s.used, so a later matcher passes over them and the earlier placement
// stands.
bool shape_free_token(const PlaceState& s, std::size_t k) {
    return k < s.used.size() && !s.used[k];
}

// "(t - c)" at k, written "(", "t", "-", "c", ")" or "(", "t", "-c", ")":
// c and the position after ")".
std::optional<std::pair<double, std::size_t>> shifted_argument(std::span<const Token> t,
                                                               std::size_t k) {
    // The size test covers the shorter form, four tokens from k, so t[i] below can be read without
    // another check. The longer form with a separate minus needs a fifth token, which the test
    // before the closing bracket covers.
    if (k + 3 >= t.size() || t[k].text != "(" || t[k + 1].text != "t") return std::nullopt;
    std::size_t i = k + 2;
    double c = 0.0;
    if (t[i].text == "-" && i + 1 < t.size() && t[i + 1].kind == TokenKind::Number &&
        t[i + 1].value > 0.0) {
        c = t[i + 1].value;
        i += 2;
    } else if (t[i].kind == TokenKind::Number && t[i].text.starts_with('-') && t[i].value < 0.0) {
        c = -t[i].value;
        i += 1;
    } else {
        // Only a positive delay counts, so "(t)", "(t + 2)" and "(t - 0)" all end here.
        return std::nullopt;
    }
    if (i >= t.size() || t[i].text != ")") return std::nullopt;
    return std::pair{c, i + 1};
}

// "u(t - c)" at k: c and its end.
std::optional<std::pair<double, std::size_t>> unit_step(std::span<const Token> t, std::size_t k) {
    // The bracket must touch the letter: "u (t-1)" with a space is not read as a step.
    if (k >= t.size() || t[k].text != "u" || k + 1 >= t.size() || t[k + 1].space_before)
        return std::nullopt;
    return shifted_argument(t, k + 1);
}

// Finds the first input whose lowercased meaning begins with the phrase, so the phrase must be
// given in lower case. With text set only Text inputs are considered, without it only inputs of
// other types.
const pack::InputSpec* shape_input_starting(const pack::Procedure& p, std::string_view phrase,
                                            bool text) {
    for (const pack::InputSpec& in : p.inputs)
        if ((in.input_type() == pack::InputType::Text) == text &&
            lower_text(in.meaning).starts_with(phrase))
            return &in;
    return nullptr;
}

// Tests numerically that shifted(x + c) equals plain(x), which is what makes plain the undelayed
// function. For c = 1, "sin(t-1)" at 1.3 and "sin(t)" at 0.3 agree; "t" against "t" gives 1.3 and
// 0.3 and fails. Agreement at the three sample points within 1e-9, relative for values above 1, is
// taken as equality. Text that does not parse or evaluate counts as different.
bool same_function(std::string_view shifted, std::string_view plain, double c) {
    const std::vector<std::string> names{"t"};
    auto a = symparse::parse_expression(shifted, names);
    auto b = symparse::parse_expression(plain, names);
    if (!a.ok() || !b.ok()) return false;
    for (double x : {0.3, 1.7, 2.9}) {
        auto at = [&](const sym::ExprRef& e, double v) {
            return pysym::eval_f64(*e, [v](std::string_view) { return std::optional<double>(v); });
        };
        pysym::EvalResult ra = at(a.value(), x + c), rb = at(b.value(), x);
        if (!ra.ok() || !rb.ok() ||
            std::fabs(ra.value - rb.value) > 1e-9 * std::max(1.0, std::fabs(ra.value)))
            return false;
    }
    return true;
}

// Marks the half-open range [from, to) as used, and also records its words in lower case in
// s.formula_words.
void shape_mark_span(PlaceState& s, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < s.used.size(); ++k) {
        s.used[k] = true;
        if (s.words[k].kind == TokenKind::Word) s.formula_words.insert(s.words[k].lower);
    }
}

// "L{...}", "L(...)", "ℒ{...}": the inside of the transform.
void place_transform_notation(PlaceState& s) {
    // Handles two sorts of capability. One with a delay input takes only an inside that begins
    // with a unit step; one without takes only a plain expression in t.
    const pack::Procedure& p = s.procedure;
    const pack::InputSpec* f = shape_input_starting(p, "function f(t)", true);
    if (!f || s.placed.count(f->symbol)) return;
    const pack::InputSpec* delay = shape_input_starting(p, "delay", false);
    std::span<const Token> t = s.tokens();
    const std::vector<std::string> vars{"t"};
    for (std::size_t k = 0; k + 2 < t.size(); ++k) {
        if (!shape_free_token(s, k) || !(t[k].text == "L" || t[k].text == "\u2112")) continue;
        const std::string open = t[k + 1].text;
        if (t[k + 1].space_before || (open != "{" && open != "(")) continue;
        const std::string close = open == "{" ? "}" : ")";
        // Looks for the closing bracket that belongs to the opening one. In "L(sin(t))" the inner
        // "(" raises the depth to 1 and its ")" lowers it to 0, so the next ")" ends the
        // transform. A used token inside stops the search.
        std::size_t end = k + 2;
        int depth = 0;
        while (end < t.size() && shape_free_token(s, end) &&
               !(depth == 0 && t[end].text == close)) {
            if (t[end].text == "(") ++depth;
            if (t[end].text == ")") --depth;
            ++end;
        }
        if (end >= t.size() || t[end].text != close || end == k + 2) continue;
        std::size_t inner = k + 2;
        if (auto step = unit_step(t, inner)) {
            // A step needs a free delay input to hold its c. Without one nothing is placed and the
            // tokens stay unused.
            if (!delay || s.placed.count(delay->symbol)) return;
            std::size_t rest = step->second;
            if (rest < end && t[rest].text == "*") ++rest;
            // Builds two texts side by side: shifted keeps the factor as written, plain has each
            // "(t - c)" of the same c replaced by "(t)". From "u(t-1) sin(t-1)" come "sin(t-1)"
            // and "sin(t)". An argument with another delay is copied unchanged into both, and the
            // comparison after the loop then decides.
            std::string shifted, plain;
            for (std::size_t m = rest; m < end;) {
                if (auto arg = shifted_argument(t, m); arg && arg->first == step->first) {
                    shifted += "(" + span_text(t, {m + 1, arg->second - 1}) + ")";
                    plain += "(t)";
                    m = arg->second;
                    continue;
                }
                // Spaces between tokens are kept so that separately written factors do not run
                // together into one word.
                if (m > rest && t[m].space_before) {
                    shifted += ' ';
                    plain += ' ';
                }
                shifted += t[m].text;
                plain += t[m].text;
                ++m;
            }
            // A factor not written in t - c is turned down here: "u(t-1) t" gives "t" for both
            // texts, which differ by 1 at each sample point.
            if (plain.empty() || !same_function(shifted, plain, step->first)) return;
            s.placed.insert_or_assign(f->symbol, engine::InputValue::str(plain));
            s.placed.insert_or_assign(delay->symbol, engine::InputValue::real(step->first));
            shape_mark_span(s, k, end + 1);
            return;
        }
        if (delay) return;
        auto span = expression_span(t, inner, vars, s.used);
        // The expression has to fill the brackets up to the closing one; a part of the inside is
        // not accepted as the function.
        if (!span || span->second != end) continue;
        std::string text = expression_text(t, *span, vars);
        if (!reads_as_expression(text, vars)) continue;
        s.placed.insert_or_assign(f->symbol, engine::InputValue::str(text));
        shape_mark_span(s, k, end + 1);
        return;
    }
}

// "u(t-3) f(t-3)" written outside a transform: the delay of the shifted
// function.
void place_step_delay(PlaceState& s) {
    const pack::InputSpec* delay = shape_input_starting(s.procedure, "delay", false);
    if (!delay || s.placed.count(delay->symbol)) return;
    std::span<const Token> t = s.tokens();
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (!shape_free_token(s, k)) continue;
        auto step = unit_step(t, k);
        // Both the "u" and the closing bracket must be unused for the step to count.
        if (!step || !shape_free_token(s, step->second - 1)) continue;
        std::size_t end = step->second;
        // The shifted function that follows, "f(t-3)", is part of the notation.
        if (end + 1 < t.size() && t[end].kind == TokenKind::Word && t[end].text.size() == 1 &&
            shape_free_token(s, end))
            if (auto arg = shifted_argument(t, end + 1); arg && arg->first == step->first)
                end = arg->second;
        s.placed.insert_or_assign(delay->symbol, engine::InputValue::real(step->first));
        shape_mark_span(s, k, end);
        return;
    }
}

// "convolution of t and sin(t)": two functions after "of", joined by "and",
// for a capability of exactly two functions of t.
void place_function_pair(PlaceState& s) {
    std::vector<const pack::InputSpec*> texts;
    // Optional Text inputs are left out of the count, so they do not keep a capability from being
    // one of exactly two functions.
    for (const pack::InputSpec& in : s.procedure.inputs)
        if (in.input_type() == pack::InputType::Text && in.required) texts.push_back(&in);
    if (texts.size() != 2 || s.placed.count(texts[0]->symbol) || s.placed.count(texts[1]->symbol))
        return;
    std::vector<std::string> vars = expression_variables(texts[0]->meaning, texts[0]->symbol);
    // Both functions must depend on the same single variable, because one variable list is used to
    // read both sides of "and".
    if (vars != expression_variables(texts[1]->meaning, texts[1]->symbol) || vars.size() != 1)
        return;
    std::span<const Token> t = s.tokens();
    for (std::size_t k = 0; k + 3 < t.size(); ++k) {
        if (!shape_free_token(s, k) || t[k].lower != "of") continue;
        auto a = expression_span(t, k + 1, vars, s.used);
        if (!a || a->second >= t.size() || t[a->second].lower != "and") continue;
        auto b = expression_span(t, a->second + 1, vars, s.used);
        if (!b) continue;
        std::string fa = expression_text(t, *a, vars), fb = expression_text(t, *b, vars);
        if (!reads_as_expression(fa, vars) || !reads_as_expression(fb, vars)) continue;
        s.placed.insert_or_assign(texts[0]->symbol, engine::InputValue::str(fa));
        s.placed.insert_or_assign(texts[1]->symbol, engine::InputValue::str(fb));
        // Marking begins at the first function, so "convolution of" stays available to other
        // readers.
        shape_mark_span(s, a->first, b->second);
        return;
    }
}

// "the transform of 5 at s = 2": a constant function, which the words of a
// formula cannot tell from a stated value, is one when "of" gives it to the
// capability's only function and "at" follows.
void place_constant_function(PlaceState& s) {
    const pack::InputSpec* f = shape_input_starting(s.procedure, "function f(t)", true);
    if (!f || s.placed.count(f->symbol)) return;
    // A second Text input would make it unclear which function the constant is, so the step
    // applies only when f is the sole one.
    for (const pack::InputSpec& in : s.procedure.inputs)
        if (in.input_type() == pack::InputType::Text && &in != f) return;
    std::span<const Token> t = s.tokens();
    for (std::size_t k = 0; k + 2 < t.size(); ++k) {
        if (!shape_free_token(s, k) || t[k].lower != "of" || !shape_free_token(s, k + 1) ||
            t[k + 1].kind != TokenKind::Number || t[k + 2].lower != "at")
            continue;
        s.placed.insert_or_assign(f->symbol, engine::InputValue::str(t[k + 1].text));
        // Only the number is used up; "at s = 2" stays free for the value it states.
        s.used[k + 1] = true;
        return;
    }
}

// "dy/dx = x + y" for a capability of y' = f(t, y): the independent variable
// written x is its t.
void place_right_side_in_x(PlaceState& s) {
    const pack::InputSpec* f = nullptr;
    for (const pack::InputSpec& in : s.procedure.inputs)
        if (in.input_type() == pack::InputType::Text &&
            expression_variables(in.meaning, in.symbol) == std::vector<std::string>{"t", "y"})
            f = &in;
    if (!f || s.placed.count(f->symbol)) return;
    std::span<const Token> t = s.tokens();
    const std::vector<std::string> xy{"x", "y"};
    for (std::size_t k = 0; k + 4 < t.size(); ++k) {
        if (!shape_free_token(s, k) || t[k].text != "dy" || t[k + 1].text != "/" ||
            t[k + 2].text != "dx" || t[k + 3].text != "=")
            continue;
        // The right side is first read in x and y, as written, and renamed afterwards. If it
        // cannot be read the step ends without looking for another "dy/dx".
        auto span = expression_span(t, k + 4, xy, s.used);
        if (!span) return;
        std::string text;
        // The renaming goes token by token, and only words made up of x and y are touched. In
        // "exp(x)" the word "exp" keeps its x while the argument becomes t.
        for (std::size_t m = span->first; m < span->second; ++m) {
            if (m > span->first && t[m].space_before) text += ' ';
            std::string piece = expression_text(t, {m, m + 1}, xy);
            if (t[m].kind == TokenKind::Word &&
                std::all_of(t[m].text.begin(), t[m].text.end(),
                            [](char c) { return c == 'x' || c == 'y'; }))
                std::replace(piece.begin(), piece.end(), 'x', 't');
            text += piece;
        }
        const std::vector<std::string> ty{"t", "y"};
        // The renamed text must read as an expression in t and y before it is stored, since those
        // are the variables the input expects.
        if (!reads_as_expression(text, ty)) return;
        s.placed.insert_or_assign(f->symbol, engine::InputValue::str(text));
        shape_mark_span(s, k, span->second);
        return;
    }
}

}  // namespace

// The transform matcher runs before the constant and step matchers. When it has placed the
// function or the delay from "L{...}", those two find their input taken and leave it alone.
void place_written_functions(PlaceState& s) {
    place_right_side_in_x(s);
    place_transform_notation(s);
    place_constant_function(s);
    place_step_delay(s);
    place_function_pair(s);
}

}  // namespace ask
