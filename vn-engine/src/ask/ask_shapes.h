// Equations, systems, recurrences and conditions written the way textbooks
// write them, read into the inputs of the capability whose equation it is:
// "x' = x + 2y, y' = -3x - 4y" is a matrix, "x' = 2x - 0.1xy, y' = -y +
// 0.05xy" a predator-prey model, "x_{n+1} = 3.1 x_n (1 - x_n)" the logistic
// map, "u_t = 2 u_xx" the heat equation, "y(0) = 1, y(1) = 2" two boundary
// values, "y'(1) + 2y(1) = 0" a Robin end. Pure readers over the tokens, and
// the placement step that gives what they read to one procedure.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/ask_equations.h"
#include "capability/pack.h"
#include "search/ask_tokens.h"

namespace ask {

struct PlaceState;

// Two first-order equations written out, "u' = f, v' = g" (or "du/dt = f"),
// with their right-hand sides read as polynomials in u and v when they are.
struct WrittenSystem {
    enum class Kind : unsigned char {
        Linear,        // f = a11 u + a12 v, g = a21 u + a22 v
        PredatorPrey,  // f = a u - b u v, g = -c v + d u v (u the prey)
        Competition,   // f = u (a1 - b11 u - b12 v), g = v (a2 - b21 u - b22 v)
        Other,         // anything else
    };
    Kind kind = Kind::Other;
    TokenSpan span;  // from the first derivative to the end of the second side
    std::string first, second;
    // Linear: a11 a12 a21 a22; PredatorPrey: a b c d; Competition: a1 b11
    // b12 a2 b21 b22; Other: none.
    std::vector<double> values;
};

// The first written pair of equations outside the used tokens; none when
// there is none.
std::optional<WrittenSystem> find_written_system(std::span<const Token> tokens,
                                                 const std::vector<bool>& used);

// A value the notation implies: the parameter r of "x_{n+1} = r x_n (1 -
// x_n)" or "x -> r x(1 - x)", the diffusivity k of "u_t = k u_xx".
struct WrittenRecurrence {
    enum class Kind : unsigned char { LogisticMap, HeatEquation };
    Kind kind = Kind::LogisticMap;
    TokenSpan span;
    double value = 0.0;
};

// The first logistic map or heat equation written outside the used tokens.
std::optional<WrittenRecurrence> find_written_recurrence(std::span<const Token> tokens,
                                                         const std::vector<bool>& used);

// A condition on the unknown at a point: "y(0) = 1" (order 0), "y'(pi) = 0"
// (order 1); a Robin end "y'(1) + 2y(1) = 0" has order 1 and a Robin
// coefficient.
struct WrittenCondition {
    std::string unknown;
    int order = 0;
    double point = 0.0;
    double value = 0.0;
    std::optional<double> robin;  // h of "y'(L) + h y(L) = 0"
    bool symbolic = false;        // "y'(L) + h y(L) = 0": letters in place of numbers
    TokenSpan span;
};

// Every condition written outside the used tokens, in order.
std::vector<WrittenCondition> find_written_conditions(std::span<const Token> tokens,
                                                      const std::vector<bool>& used);

// What a whole question writes in textbook shapes, read once for all
// capabilities.
struct WrittenShapes {
    std::optional<WrittenSystem> system;
    std::optional<WrittenRecurrence> recurrence;
    std::vector<WrittenCondition> conditions;
    bool transform = false;  // "L{...}" or "ℒ{...}": a Laplace transform is asked
};

WrittenShapes find_written_shapes(std::span<const Token> tokens);

// True when something the question writes in a textbook shape is the
// procedure's own: its system, its recurrence, or the end conditions of its
// eigenvalue problem.
bool shape_names_procedure(const pack::Procedure& procedure, const WrittenShapes& shapes);

// True unless the written conditions say the procedure is not the problem
// asked: a two-point problem needs values at two points, and values at two
// points are no initial values.
bool conditions_suit(const pack::Procedure& procedure, const WrittenShapes& shapes);

// Step 0 of the placement: the written system, recurrence and conditions
// given to the procedure's inputs (their tokens then used).
void place_textbook_shapes(PlaceState& state);

// Step 0, functions in transform notation: "L{t^3}", "L{u(t-1) sin(t-1)}",
// "u(t-3) f(t-3)", "convolution of t and sin(t)".
void place_written_functions(PlaceState& state);

}  // namespace ask
