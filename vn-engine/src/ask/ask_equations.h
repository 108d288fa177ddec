// Equations and expressions written in a question: a linear equation in an
// unknown function ("y'' + 4y' + 13y = 0", "t^2 y'' + 2t y' - 6y = 0",
// "y' + 2y = 3 e^(-t)") read into its coefficients and its right-hand side,
// a polynomial ("s^3 + 2s^2 + 3s + 10") read into its coefficients, and the
// token span of an expression ("t + y", "x*(1 - x)", "1/(s^2 + 4)") that the
// question gives to an expression input. Pure functions over the tokens; the
// value placement decides which inputs take what they read.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capability/pack.h"
#include "search/ask_tokens.h"

namespace ask {

// A token span [start, end).
using TokenSpan = std::pair<std::size_t, std::size_t>;

// The kind of a term c t^k y^(m): the power k of t and the order m of the
// derivative of the unknown.
struct TermKind {
    int t_power = 0;
    int order = 0;
    bool operator==(const TermKind&) const = default;
};

struct EquationTerm {
    TermKind kind;
    double coefficient = 0.0;
};

// The right-hand side of a linear equation.
struct Forcing {
    enum class Kind { Zero, Constant, Exponential, Cosine, Sine, Impulse, Step, Other, Polynomial };
    Kind kind = Kind::Zero;
    double amplitude = 0.0;            // the constant, or the factor before e^, cos, sin
    double rate = 0.0;                 // the factor of t in e^(rate t), cos(rate t), sin(rate t)
    std::vector<double> coefficients;  // a polynomial in t of degree >= 1: p0, p1, ... ascending
};

// A linear equation in an unknown function of t with constant coefficients
// (in the powers of t that multiply each derivative): terms of equal kind
// are summed; a kind that is not written has no term.
struct LinearEquation {
    TokenSpan span;       // the whole equation, its right-hand side included
    std::string unknown;  // the letter of the unknown function ("y", "x")
    std::vector<EquationTerm> terms;
    Forcing forcing;
};

// The first linear equation written in the tokens, outside the used ones:
// terms "[sign] [number] [t[^k]] u'...'" joined by "+" and "-" with at
// least one derivative, "=", and a right-hand side without the unknown (a
// number, "[A] e^(r t)", "[A] exp(r t)", "[A] cos(w t)", "[A] sin(w t)",
// "delta(t)" or "δ(t)", "u(t)", a polynomial in t ("3 + 2t"), or something
// else, read as Other up to the next ",",
// ";", sentence end or word that cannot stand in a formula).
std::optional<LinearEquation> find_linear_equation(std::span<const Token> tokens,
                                                   const std::vector<bool>& used);

// True when the procedure reads the equation: it has inputs whose meanings
// name coefficients ("coefficient of y'"), the equation has its order, every
// written term is one of them or the leading term with coefficient 1 that
// the capability takes as given ("y'" of "y' + a y = b"), and the
// right-hand side is one it takes: a polynomial in t for an input "forcing
// coefficients", a constant for an input "constant
// forcing" or "constant right-hand side", "A e^(r t)" for inputs "forcing
// amplitude" and "forcing exponent", "A cos(w t)" for "forcing amplitude"
// and "forcing angular frequency", "delta(t)" for an impulse response,
// "u(t)" for a step response, 0 when nothing forces it (a "homogeneous"
// capability takes 0 alone), and any side for a capability whose inputs are
// all coefficients (the characteristic roots do not depend on it).
bool equation_fits(const pack::Procedure& procedure, const LinearEquation& equation);

// The term kind that an input meaning "coefficient of ..." names ("coefficient
// of y''" is (0, 2), "coefficient of t y'" is (1, 1), "coefficient of y" is
// (0, 0)); none for any other meaning.
std::optional<TermKind> coefficient_term(std::string_view meaning);

// A polynomial in one letter with constant coefficients, highest power first.
struct Polynomial {
    TokenSpan span;
    std::string variable;
    std::vector<double> coefficients;
};

// The first polynomial of degree 2 or more in one of the letters written in
// the tokens outside the used ones, with at least two terms
// ("s^3 + 2s^2 + 3s + 10"); a following "= 0" belongs to it.
std::optional<Polynomial> find_polynomial(std::span<const Token> tokens,
                                          const std::vector<bool>& used,
                                          std::span<const std::string> letters);

// The variables an expression input names in its meaning: the names between
// the parentheses after its symbol ("right-hand side f(t, y)" gives t and y,
// "F(s), a rational function of s" gives s); none when the meaning has none.
std::vector<std::string> expression_variables(std::string_view meaning, std::string_view symbol);

// The span of the expression that starts at `start`: numbers, the variables,
// function names, "e" and "pi", brackets and the operators + - * / ^, up to
// the first token that cannot stand in a formula (a "," or ";", a sentence
// end, another word, a closing bracket without its opening one, a used
// token); trailing operators are left out. None when no token is taken.
std::optional<TokenSpan> expression_span(std::span<const Token> tokens, std::size_t start,
                                         std::span<const std::string> variables,
                                         const std::vector<bool>& used);

// The text of a token span as written: tokens joined, with a blank where the
// question had white space.
std::string span_text(std::span<const Token> tokens, TokenSpan span);

// The text of an expression span for the expression engine: as written,
// with a word of one-letter variables ("ty") written as their product
// ("t*y").
std::string expression_text(std::span<const Token> tokens, TokenSpan span,
                            std::span<const std::string> variables);

// A first-order equation in one of the shapes textbooks give their models:
// "y' = k y" (exponential), "y' = a t^n y" (separable power), "P' = r P (1 -
// P/K)" (logistic), "y' = b - a y" (linear with a constant), "y' = k y^2".
struct EquationShape {
    enum class Kind { Exponential, SeparablePower, Logistic, LinearConstant, Quadratic };
    Kind kind = Kind::Exponential;
    TokenSpan span;              // from the derivative to the end of the right-hand side
    std::vector<double> values;  // k; a, n; r, K; b, a; k
};

// The first equation "u' = ..." or "du/dt = ..." outside the used tokens whose
// right-hand side has one of the shapes; none when there is none.
std::optional<EquationShape> find_equation_shape(std::span<const Token> tokens,
                                                 const std::vector<bool>& used);

// The inputs of the procedure that the shape's values fill (by their
// meanings: "growth rate", "carrying capacity", "power of t", ...), in the
// order of the values; none when the procedure is not of that shape.
std::optional<std::vector<const pack::InputSpec*>> shape_inputs(const pack::Procedure& procedure,
                                                                const EquationShape& shape);

// True when the expression engine reads the text with these variables.
bool reads_as_expression(std::string_view text, std::span<const std::string> variables);

}  // namespace ask
