// A capability's declared equations, conditions and asked values matched by
// structure against the mathematics written in a question (ask_math.h).
// Both sides are read by the engine's expression reader; the written unknown
// and its variable are renamed to the capability's own letters (dN/dt = 0.8N
// is y' = k*y with N for y), every side is moved to the left and expanded,
// and the terms are paired by their shape: a term of the declared equation
// whose shape holds no input (y, y'', a constant) pairs with the written term
// of the same shape, one whose shape holds inputs (y^n, cos(w*t)) with the
// written term it unifies with. The coefficients then give the inputs (c =
// 0.4; r/K = 0.0002 with r = 0.2 gives K = 1000; c^2 = 4 gives c = 2), the
// equation's scale taken from a term whose declared coefficient is a number.
// A declared term the question leaves out sets its input to 0 (counted); a
// written term no declared term takes is dropped, and the reading names it
// and is never complete. An expression input ("y' = {f}") takes every
// written term left over, renamed to the capability's variables.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ask/ask_math.h"
#include "base/json.h"
#include "capability/pack.h"
#include "search/ask_declared.h"

namespace ask {

// A value the mathematics gives an input: a number (its value and, when
// exact, its decimal text), an expression text, or a list.
struct MatchedValue {
    std::string input;
    std::optional<double> number;
    std::string text;  // an expression's text, or a choice
    json::Value list;  // a polynomial's coefficients, a matrix or a vector (null otherwise)
};

// An asked point that depends on inputs still open ("y(t0 + n*h)" asked at
// 2): solved once the words have placed the others.
struct PendingPoint {
    std::string expression;  // the declared coordinate, e.g. "t0 + n*h"
    double value = 0.0;      // the written coordinate
    std::size_t piece = 0;
    // Values the question wrote for symbols that are no inputs ("w" = 3 read
    // from "5cos(3t)"), known beside the placed inputs.
    std::vector<std::pair<std::string, double>> given = {};
};

struct MathMatch {
    std::vector<MatchedValue> values;
    std::vector<std::size_t> pieces;  // the written pieces read (positions in the piece list)
    std::size_t equations = 0;        // declared equations matched whole
    std::size_t slots = 0;            // expression inputs filled from an equation
    std::size_t zero_terms = 0;       // declared terms left out by the question (inputs set to 0)
    // Equations whose scale no declared number fixed (m*v' = ... read with m
    // = 1), and written letters renamed to the capability's.
    std::size_t scale_assumed = 0;
    std::size_t renamed = 0;
    // Inputs a written coefficient gives only through a formula of them
    // ("-0.25" for -log(2)/T): the equation states another quantity.
    std::size_t derived = 0;
    std::vector<std::string> dropped;  // written terms no declared term reads
    std::vector<PendingPoint> pending;
    // A number written where the capability has no input (a free symbol of
    // its equation, such as the cooling constant of the capability that
    // finds it): the question states something this capability computes.
    std::vector<std::string> unused;
    // Values of an input from two places that disagree.
    std::vector<std::string> conflicts;

    const MatchedValue* value_of(std::string_view input) const;
};

// What a capability's declarations read in the written pieces. Pieces
// already read by an earlier step are passed in `taken` and not read again.
MathMatch match_declared(const CapabilityDecl& decl, const pack::Procedure& procedure,
                         std::span<const MathPiece> pieces, const std::vector<bool>& taken);

// True when the capability's declared equations read every written equation
// whole into its own form: none into an expression input, no written term
// left over ("x1' = -0.2x1 + 0.1x2, x2' = ..." for x' = A*x).
bool reads_own_form(const Declarations& declared, const pack::Procedure& procedure,
                    std::span<const MathPiece> pieces);

// A term of the capability's equations written alone ("16v" for the drag
// term c*v, "0.002v^2" for c*v^2, "2cos(3t)" for F0*cos(w*t)): the values
// it gives the inputs of the one declared term it fits (its size: the sign
// is the equation's); none when no term or terms giving different values fit.
std::optional<std::vector<MatchedValue>> match_term(const CapabilityDecl& decl,
                                                    const pack::Procedure& procedure,
                                                    const std::string& written);

// The inputs whose value from the mathematics breaks their declared sign (a
// negative half-life: the written equation is not this capability's).
std::vector<std::string> sign_breaks(const MathMatch& match, const CapabilityDecl& decl,
                                     const Declarations& declared);

// The value of the declared expression (a formula of inputs, e.g. "t0 +
// n*h") with the known inputs; none when it is not a number.
std::optional<double> evaluate_declared(std::string_view expression,
                                        std::span<const std::pair<std::string, double>> known);

// The value of the one unknown input of a declared expression that makes it
// equal `value` (the expression linear in that input); none otherwise.
std::optional<double> solve_declared(std::string_view expression, std::string_view unknown,
                                     double value,
                                     std::span<const std::pair<std::string, double>> known);

}  // namespace ask
