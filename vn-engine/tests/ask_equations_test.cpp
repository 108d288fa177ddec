// Equations and expressions written in a question: linear equations read
// into coefficients and forcing, polynomials into coefficient lists,
// expression spans and variables, and which capabilities read an equation.
#include "ask/ask_equations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ask/ask_read.h"
#include "ask/ask_shapes.h"
#include "ask_fixtures.h"
#include "base/json.h"

namespace {
namespace VN_FILE_ID {

using ask_fixtures::input;
using ask_fixtures::make_engine;
using ask_fixtures::output;
using ask_fixtures::procedure;

// Formats with %g, which keeps six significant digits and drops trailing zeros: 4.0 gives "4" and
// pi gives "3.14159". The expected strings below depend on this form, and differences beyond the
// sixth digit do not show.
std::string number(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

// "t^k y^(m):c" per term, then the forcing: "| const 6", "| exp 2 -3", ...
std::string describe(const ask::LinearEquation& eq) {
    // Terms are printed in the order the equation holds them, each as power of the variable, order
    // of the derivative and coefficient. For t^2 y'' that is "2,2:1": a term written without a
    // number has coefficient 1.
    std::string out;
    for (const ask::EquationTerm& t : eq.terms)
        out += std::to_string(t.kind.t_power) + "," + std::to_string(t.kind.order) + ":" +
               number(t.coefficient) + " ";
    // Indexed by the integer value of Forcing::Kind, so the names must stand in the order of its
    // enumerators. A kind inserted in the middle would shift the names after it, and one added at
    // the end without a name here would be read past the array.
    static constexpr const char* kNames[] = {"zero",  "const", "exp",   "cos", "sin",
                                             "delta", "step",  "other", "poly"};
    const ask::Forcing& f = eq.forcing;
    out += std::string("| ") + kNames[static_cast<int>(f.kind)];
    if (f.kind == ask::Forcing::Kind::Constant) out += " " + number(f.amplitude);
    // Coefficients are printed for whatever kind carries them, constant term first: t^2 + 1 gives
    // "1 0 1", the middle 0 standing for the absent t term.
    for (double c : f.coefficients) out += " " + number(c);
    // These three kinds need two numbers, amplitude before rate. 2 e^(-3t) prints "2 -3", and
    // cos(3t) prints "1 3" because a missing factor counts as 1.
    if (f.kind == ask::Forcing::Kind::Exponential || f.kind == ask::Forcing::Kind::Cosine ||
        f.kind == ask::Forcing::Kind::Sine)
        out += " " + number(f.amplitude) + " " + number(f.rate);
    return out;
}

// Reads one question and puts the whole result into a string: the unknown, its terms, the forcing
// and, in brackets, the words the equation was read from. The source text is included so that a
// span that ends too early or too late fails even when the numbers are right.
std::string equation_in(std::string_view question) {
    std::vector<ask::Token> tokens = ask::tokenize(question);
    // One flag per token, all false, so the search may use every word of the question. The vector
    // must be as long as the token list.
    std::vector<bool> used(tokens.size(), false);
    auto eq = ask::find_linear_equation(tokens, used);
    if (!eq) return "none";
    return eq->unknown + " " + describe(*eq) + " [" + ask::span_text(tokens, eq->span) + "]";
}

TEST(AskEquations, LinearEquations) {
    struct Case {
        std::string_view question, want;
    };
    // The bracketed text shows where an equation stops: before the comma ahead of a condition such
    // as y(0) = 1, and before words such as "with" or "at". Like terms are added up, so y'' + y' +
    // y' gives 0,1:2, and a term after a minus sign carries the sign in its coefficient, as in
    // 0,1:-3 for - 3y'.
    constexpr Case kCases[] = {
        {"Find the roots of y'' + 4y' + 13y = 0.",
         "y 0,2:1 0,1:4 0,0:13 | zero [y'' + 4y' + 13y = 0]"},
        {"roots of 2y'' - 3y' + y = 0", "y 0,2:2 0,1:-3 0,0:1 | zero [2y'' - 3y' + y = 0]"},
        // A sign written against the number after a blank: "+4y'".
        {"y'' +4y' +13y = 0", "y 0,2:1 0,1:4 0,0:13 | zero [y'' +4y' +13y = 0]"},
        // The independent variable x of a Cauchy-Euler equation, "xy'" as one word.
        {"x^2y'' + xy' - 4y = 0, y(1) = 1", "y 2,2:1 1,1:1 0,0:-4 | zero [x^2y'' + xy' - 4y = 0]"},
        // A polynomial right-hand side, its coefficients ascending; the delta by its letter.
        {"y'' + 2y' + y = 3 + 2t, y(0) = 0",
         "y 0,2:1 0,1:2 0,0:1 | poly 3 2 [y'' + 2y' + y = 3 + 2t]"},
        {"y''+y'+y=\u03b4(t)", "y 0,2:1 0,1:1 0,0:1 | delta [y''+y'+y=\u03b4(t)]"},
        // A number followed by the variable and the unknown is no constant side.
        {"solve dy/dt = 0.5 t y with y(0) = 4", "none"},
        {"x'' + 9x = 0 with x(0) = 1", "x 0,2:1 0,0:9 | zero [x'' + 9x = 0]"},
        {"t^2 y'' + 2t y' - 6y = 0", "y 2,2:1 1,1:2 0,0:-6 | zero [t^2 y'' + 2t y' - 6y = 0]"},
        {"solve y' + 2y = 6 with y(0) = 1", "y 0,1:1 0,0:2 | const 6 [y' + 2y = 6]"},
        {"dy/dt + 3y = 0", "y 0,1:1 0,0:3 | zero [dy/dt + 3y = 0]"},
        {"y' + y = 2 e^(-3t), y(0) = 0", "y 0,1:1 0,0:1 | exp 2 -3 [y' + y = 2 e^(-3t)]"},
        {"y'' + 4y = cos(3t) with", "y 0,2:1 0,0:4 | cos 1 3 [y'' + 4y = cos(3t)]"},
        {"y'' + y' + y' = 5 exp(2 t)", "y 0,2:1 0,1:2 | exp 5 2 [y'' + y' + y' = 5 exp(2 t)]"},
        {"y'' + 2y' + 5y = delta(t) at t = 1",
         "y 0,2:1 0,1:2 0,0:5 | delta [y'' + 2y' + 5y = delta(t)]"},
        {"y'' + 3y' + 2y = u(t)", "y 0,2:1 0,1:3 0,0:2 | step [y'' + 3y' + 2y = u(t)]"},
        {"y'' + 4y = t^2 + 1, y(0) = 0", "y 0,2:1 0,0:4 | poly 1 0 1 [y'' + 4y = t^2 + 1]"},
        // Not linear equations: the unknown on the right, no derivative, a power.
        {"y' = t + y", "none"},
        {"y = 2 and x = 3", "none"},
        {"y'' + y^2 = 0", "none"},
        {"y' + p y = q y^n with p = 1", "none"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(equation_in(c.question), c.want);
    }
}

TEST(AskEquations, CoefficientMeaningsAndPolynomials) {
    // The meaning is the description text of a capability's input. It is turned into the same pair
    // of variable power and derivative order that the equation's terms use, which is what lets a
    // term be matched to an input.
    struct Meaning {
        std::string_view meaning;
        std::string_view kind;  // "t_power,order" or "none"
    };
    constexpr Meaning kMeanings[] = {
        {"coefficient of y''", "0,2"},  {"coefficient of y'", "0,1"},
        {"coefficient of y", "0,0"},    {"coefficient of t^2 y''", "2,2"},
        {"coefficient of t y'", "1,1"}, {"coefficient of y^n", "none"},
        {"coefficient", "none"},        {"constant forcing", "none"},
    };
    for (const Meaning& m : kMeanings) {
        SCOPED_TRACE(m.meaning);
        auto k = ask::coefficient_term(m.meaning);
        // The result is optional, so the test must look before it reads. A power of the unknown
        // (y^n), the bare word "coefficient" and a forcing description all name no linear term and
        // give "none".
        EXPECT_EQ(k ? std::to_string(k->t_power) + "," + std::to_string(k->order) : "none", m.kind);
    }

    struct Poly {
        std::string_view question, want;
    };
    // Coefficients here run from the highest power down, the reverse of the forcing lists above.
    // Absent powers are filled with 0, so degree n gives n + 1 numbers: 2s^4 + s becomes 2 0 0 1
    // 0. A first-degree s + 1, a quotient and a sum containing sin(s) are not taken as
    // polynomials.
    constexpr Poly kPolys[] = {
        {"Is s^3 + 2s^2 + 3s + 10 stable?", "s 1 2 3 10"},
        {"roots of s^2 - 4 = 0", "s 1 0 -4"},
        {"2s^4 + s for the test", "s 2 0 0 1 0"},
        {"lambda^2 + 3 lambda + 2", "lambda 1 3 2"},
        {"of (s + 3)/(s^2 + 3s + 2) at t = 1", "none"},
        {"s + 1", "none"},
        {"s^2 + sin(s)", "none"},
    };
    // The names allowed as the polynomial's variable. "lambda" is a whole word here, and the one
    // found comes back in the result, which is why the expected strings begin with it.
    const std::string letters[] = {"s", "lambda"};
    for (const Poly& p : kPolys) {
        SCOPED_TRACE(p.question);
        std::vector<ask::Token> tokens = ask::tokenize(p.question);
        std::vector<bool> used(tokens.size(), false);
        auto poly = ask::find_polynomial(tokens, used, letters);
        std::string got = "none";
        if (poly) {
            got = poly->variable;
            for (double c : poly->coefficients) got += " " + number(c);
        }
        EXPECT_EQ(got, p.want);
    }
}

TEST(AskEquations, Expressions) {
    // Each meaning describes an input, and symbol is the name of its function. The variables
    // wanted are the arguments written after that symbol, in their written order: f(t, x, y) gives
    // "t x y". A description without such a call, like "initial profile", gives an empty list.
    struct Vars {
        std::string_view meaning, symbol, want;
    };
    constexpr Vars kVars[] = {
        {"right-hand side f(t, y) of y' = f(t, y)", "f", "t y"},
        {"F(s), a rational function of s", "F", "s"},
        {"x' = f(t, x, y)", "f", "t x y"},
        {"values f(x) on the top edge", "f", "x"},
        {"initial profile", "f", ""},
    };
    for (const Vars& v : kVars) {
        SCOPED_TRACE(v.meaning);
        std::string got;
        for (const std::string& name : ask::expression_variables(v.meaning, v.symbol))
            got += (got.empty() ? "" : " ") + name;
        EXPECT_EQ(got, v.want);
    }

    // start is the index of the token where the expression should begin. In "f = t + y" it is 2,
    // past "f" and "=", and in "of sin(2t)" it is 1, past "of".
    struct Span {
        std::string_view question;
        std::size_t start;
        std::string_view want;  // "" for none
    };
    // The span ends at the last token that completes an expression. A dangling operator is
    // dropped, so "t + ," gives "t", and the full stop after "-2*y + t" stays outside. A closing
    // bracket at the start, or a word that is none of the variables, gives no span at all.
    constexpr Span kSpans[] = {
        {"f = t + y, y(0) = 1", 2, "t + y"},
        {"f = y*(1 - y) and its equilibria", 2, "y*(1 - y)"},
        {"of sin(2t) at s = 1", 1, "sin(2t)"},
        {"of 1/(s^2 + 4) at t = 2", 1, "1/(s^2 + 4)"},
        {"f = -2*y + t.", 2, "-2*y + t"},
        {"f = t + , then", 2, "t"},
        {"f = ) x", 2, ""},
        {"f = speed", 2, ""},
    };
    const std::string vars[] = {"t", "y", "s"};
    for (const Span& c : kSpans) {
        SCOPED_TRACE(c.question);
        std::vector<ask::Token> tokens = ask::tokenize(c.question);
        std::vector<bool> used(tokens.size(), false);
        auto span = ask::expression_span(tokens, c.start, vars, used);
        EXPECT_EQ(span ? ask::span_text(tokens, *span) : "", c.want);
    }
    // Unlike expression_span, which cuts off what does not fit, reads_as_expression must accept
    // the text as a whole. "t +" is refused here although the span search would keep its "t", and
    // "t + z" is refused because z is not in this list.
    const std::string ty[] = {"t", "y"};
    EXPECT_TRUE(ask::reads_as_expression("t + y", ty));
    EXPECT_TRUE(ask::reads_as_expression("-2y + t", ty));
    EXPECT_FALSE(ask::reads_as_expression("t + z", ty));
    EXPECT_FALSE(ask::reads_as_expression("t +", ty));
}

TEST(AskEquations, WhichCapabilitiesReadAnEquation) {
    // Builds capabilities that share the inputs a, b and c for y'', y' and y. What tells them
    // apart is their key, their name and the extra inputs, so the cases below test how the
    // right-hand side of an equation is matched against those.
    auto coefficients = [](std::string key, std::string name, std::vector<pack::InputSpec> extra) {
        std::vector<pack::InputSpec> in = {input("a", "number", "coefficient of y''"),
                                           input("b", "number", "coefficient of y'"),
                                           input("c", "number", "coefficient of y")};
        in.insert(in.end(), extra.begin(), extra.end());
        return procedure(std::move(key), std::move(name), in, {output("y", "value y(t)")});
    };
    // Has no input for a forcing or a condition. It reads every second-order equation in the cases
    // below, whatever stands on the right, since the roots depend on the left side alone.
    const pack::Procedure roots = coefficients("roots", "Characteristic roots", {});
    const pack::Procedure homogeneous =
        coefficients("ivp", "Second-order homogeneous linear ODE",
                     {input("y0", "number", "initial value y(0)"), input("t", "number", "time")});
    const pack::Procedure forced = coefficients(
        "forced", "Sinusoidally forced oscillator",
        {input("F0", "number", "forcing amplitude"),
         input("w", "number", "forcing angular frequency (> 0)"), input("t", "number", "time")});
    // Has no input for the forcing at all, yet it is expected to read delta(t) and to refuse a
    // zero, cosine or constant right-hand side.
    const pack::Procedure impulse =
        coefficients("impulse", "Impulse response", {input("t", "number", "time")});
    const pack::Procedure first_order =
        procedure("linear", "First-order linear ODE",
                  {input("a", "number", "coefficient of y"),
                   input("b", "number", "constant forcing"), input("t", "number", "time")},
                  {output("y", "value y(t)")});
    // The order of this array is the order of the keys in the expected strings, so moving an entry
    // changes "roots ivp" to "ivp roots".
    const pack::Procedure* all[] = {&roots, &homogeneous, &forced, &impulse, &first_order};
    struct Case {
        std::string_view equation, readers;
    };
    // A capability fits when it has a place for what the equation contains. y'' + 4y = 7 is left
    // to the roots alone, because the others read a zero, sinusoidal or delta right-hand side. 2y'
    // + 2y = 6 has no reader, since the first-order capability has no input for the 2 in front of
    // y'.
    constexpr Case kCases[] = {
        {"y'' + 4y' + 13y = 0", "roots ivp"},
        {"y'' + 4y = 3 cos(2t)", "roots forced"},
        {"y'' + 2y' + 5y = delta(t)", "roots impulse"},
        {"y'' + 4y = 7", "roots"},
        // The leading term with coefficient 1 is taken as given by the
        // first-order capability; a constant right-hand side is its b.
        {"y' + 2y = 6", "linear"},
        {"2y' + 2y = 6", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.equation);
        std::vector<ask::Token> tokens = ask::tokenize(c.equation);
        auto eq = ask::find_linear_equation(tokens, std::vector<bool>(tokens.size(), false));
        // Stops the test here, because the loop below dereferences eq and an empty optional must
        // not be read.
        ASSERT_TRUE(eq.has_value());
        std::string readers;
        for (const pack::Procedure* p : all)
            if (ask::equation_fits(*p, *eq)) readers += (readers.empty() ? "" : " ") + p->key;
        EXPECT_EQ(readers, c.readers);
    }
}

// Equations in the shapes textbooks give their models: the shape and its
// numbers, and the capabilities whose inputs take them.
TEST(AskEquationShapes, ShapesAndTheirNumbers) {
    using K = ask::EquationShape::Kind;
    // kind and values are compared only when found is true. The rows with found set to false still
    // name a kind because the struct needs one.
    struct Case {
        const char* text;
        bool found;
        K kind;
        std::vector<double> values;
    };
    // The order of the values depends on the kind: growth factor for Exponential, factor then
    // power of t for SeparablePower, rate then capacity for Logistic. LinearConstant is read as
    // constant minus factor times y, so -3y + 12 gives 12 and 3 with the sign turned, the same
    // layout as 4 - 0.2y with 4 and 0.2.
    const Case cases[] = {
        {"y' = 0.4y, y(0) = 12", true, K::Exponential, {0.4}},
        {"dy/dt = -0.3 y", true, K::Exponential, {-0.3}},
        {"y' = 3t^2y, y(0)=2", true, K::SeparablePower, {3, 2}},
        {"dy/dt = 0.5 t y with y(0) = 4", true, K::SeparablePower, {0.5, 1}},
        {"y' = -2ty", true, K::SeparablePower, {-2, 1}},
        {"dP/dt = 0.2P(1 - P/500), P(0) = 20", true, K::Logistic, {0.2, 500}},
        {"dy/dt = 4 - 0.2y, y(0)=1", true, K::LinearConstant, {4, 0.2}},
        {"y' = -3y + 12", true, K::LinearConstant, {12, 3}},
        {"y' = 2y^2", true, K::Quadratic, {2}},
        // Not one of the shapes: a polynomial, a sum with t, a product of factors.
        {"dy/dt = y^2 - 4", false, K::Exponential, {}},
        {"y' = y - t^2", false, K::Exponential, {}},
        {"y' = y(3-y)(y+1)", false, K::Exponential, {}},
        {"the time t = 4", false, K::Exponential, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ask::Token> tokens = ask::tokenize(c.text);
        auto shape = ask::find_equation_shape(tokens, std::vector<bool>(tokens.size(), false));
        ASSERT_EQ(shape.has_value(), c.found);
        // A case without a shape has passed by this point, and there is nothing left to
        // dereference.
        if (!shape) continue;
        EXPECT_EQ(shape->kind, c.kind);
        // The sizes must agree before the loop, since it indexes both vectors by the length of the
        // expected one.
        ASSERT_EQ(shape->values.size(), c.values.size());
        for (std::size_t k = 0; k < c.values.size(); ++k)
            EXPECT_DOUBLE_EQ(shape->values[k], c.values[k]);
    }
}

TEST(AskEquationShapes, TheCapabilityOfTheShape) {
    // Four inputs, of which the equation supplies two. The initial population and the time come
    // from elsewhere in a question, so shape_inputs is expected to return r and K only.
    pack::Procedure logistic =
        procedure("logistic_value", "Logistic growth: population at a time",
                  {input("P0", "number", "initial population (> 0)"),
                   input("r", "number", "intrinsic growth rate (> 0)"),
                   input("K", "number", "carrying capacity (> 0)"), input("t", "number", "time")},
                  {output("P", "population P(t)")});
    // Its f is a text input whose meaning spells out y' = f(t, y). That makes it a taker of the
    // whole right-hand side, not of single numbers.
    pack::Procedure euler =
        procedure("euler_method", "Euler's method",
                  {input("f", "number", "right-hand side f(t, y) of y' = f(t, y)", "text"),
                   input("h", "number", "step size (> 0)")},
                  {output("y_n", "approximation")});
    std::vector<ask::Token> tokens = ask::tokenize("P' = 0.3P(1 - P/40)");
    auto shape = ask::find_equation_shape(tokens, std::vector<bool>(tokens.size(), false));
    ASSERT_TRUE(shape);
    // The inputs come back in the order of the shape's values. For 0.3P(1 - P/40) the values are
    // 0.3 and 40, so entry 0 must be r and entry 1 must be K; a swap would place the capacity in
    // the growth rate.
    auto inputs = ask::shape_inputs(logistic, *shape);
    ASSERT_TRUE(inputs);
    ASSERT_EQ(inputs->size(), 2u);
    EXPECT_EQ((*inputs)[0]->symbol, "r");
    EXPECT_EQ((*inputs)[1]->symbol, "K");
    // A capability that takes the right-hand side as an expression reads it whole.
    EXPECT_FALSE(ask::shape_inputs(euler, *shape));
}

// A word of one-letter variables is their product, never the end of the
// expression.
TEST(AskEquationShapes, ProductWordsInExpressions) {
    // Token 2 is the first one after "f" and "=". The words "ty" and "xy" are not variables
    // themselves, but each letter in them is one, so the expression runs on to the comma.
    std::vector<ask::Token> tokens = ask::tokenize("f = -2ty + 3xy, next");
    const std::vector<std::string> vars{"t", "x", "y"};
    auto span = ask::expression_span(tokens, 2, vars, std::vector<bool>(tokens.size(), false));
    ASSERT_TRUE(span);
    // expression_text differs from span_text in that it rewrites the product words: a "*" goes
    // between two variables, while a number directly before a variable stays as written, so 3xy
    // becomes 3x*y.
    EXPECT_EQ(ask::expression_text(tokens, *span, vars), "-2t*y + 3x*y");
}

}  // namespace VN_FILE_ID
}  // namespace

namespace {
namespace VN_FILE_ID {

// Systems written out, read into the values of their textbook model.
TEST(AskShapes, WrittenSystems) {
    using K = ask::WrittenSystem::Kind;
    struct Case {
        std::string_view text;
        bool found;
        K kind;
        std::vector<double> values;
    };
    // Linear values are the matrix row by row, with 0 for an absent term: x' = -y, y' = x gives 0,
    // -1, 1, 0. Predator-prey values are written without their signs, since the model supplies
    // them. For Competition, x(4 - x - 2y) gives 4, 1, 2: the constant, then the factors of x and
    // y.
    const Case cases[] = {
        {"x' = x + 2y, y' = -3x - 4y: what type of equilibrium", true, K::Linear, {1, 2, -3, -4}},
        {"dx/dt = -y and dy/dt = x", true, K::Linear, {0, -1, 1, 0}},
        // Prey growth, predation, predator death, conversion.
        {"x' = 0.8x - 0.02xy, y' = -0.5y + 0.01xy", true, K::PredatorPrey, {0.8, 0.02, 0.5, 0.01}},
        {"Lotka-Volterra x' = 2x - 0.1xy, y' = -y + 0.05xy",
         true,
         K::PredatorPrey,
         {2, 0.1, 1, 0.05}},
        // The prey written second.
        {"x' = -x + 0.5xy, y' = 3y - 2xy", true, K::PredatorPrey, {3, 2, 1, 0.5}},
        {"x' = x(4 - x - 2y), y' = y(3 - x - y)", true, K::Competition, {4, 1, 2, 3, 1, 1}},
        {"x' = x - xy, y' = -y + x^2", true, K::Other, {}},
        {"x' = sin(y), y' = -x at (0, 0)", true, K::Other, {}},
        // One equation is no system.
        {"y' = 0.4y, y(0) = 12", false, K::Other, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ask::Token> tokens = ask::tokenize(c.text);
        auto s = ask::find_written_system(tokens, std::vector<bool>(tokens.size(), false));
        // Found and Other are different answers. Two equations that match no model still count as
        // a system, with an empty value list, while a single equation gives no result at all.
        ASSERT_EQ(s.has_value(), c.found);
        if (!s) continue;
        EXPECT_EQ(s->kind, c.kind);
        ASSERT_EQ(s->values.size(), c.values.size());
        // A small tolerance is used instead of exact equality, because values such as 0.02 have no
        // exact binary form.
        for (std::size_t k = 0; k < c.values.size(); ++k)
            EXPECT_NEAR(s->values[k], c.values[k], 1e-12);
    }
}

// Recurrences and PDE shapes: the value their notation gives.
TEST(AskShapes, WrittenRecurrences) {
    using K = ask::WrittenRecurrence::Kind;
    struct Case {
        std::string_view text;
        bool found;
        K kind;
        double value;
    };
    // The value is the factor in front: 2.2 for the logistic map and 2 for u_xx in the heat
    // equation. Both the subscript form x_{n+1} and the arrow form must give the same kind. In the
    // rows that expect nothing, kind and value are not compared.
    const Case cases[] = {
        {"x_{n+1} = 2.2 x_n (1 - x_n), fixed points", true, K::LogisticMap, 2.2},
        {"2-cycle for x -> 3.1x(1-x)?", true, K::LogisticMap, 3.1},
        {"u_t = 2 u_xx on a rod", true, K::HeatEquation, 2},
        // Not the logistic map: no parameter in front, or a differential equation.
        {"x -> x(1-x)^2", false, K::LogisticMap, 0},
        {"P' = 0.2P(1 - P)", false, K::LogisticMap, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ask::Token> tokens = ask::tokenize(c.text);
        auto r = ask::find_written_recurrence(tokens, std::vector<bool>(tokens.size(), false));
        ASSERT_EQ(r.has_value(), c.found);
        if (!r) continue;
        EXPECT_EQ(r->kind, c.kind);
        EXPECT_DOUBLE_EQ(r->value, c.value);
    }
}

// Conditions on the unknown: "order@point=value", a Robin end "robin h@point".
TEST(AskShapes, WrittenConditions) {
    struct Case {
        std::string_view text, want;
    };
    // Derivative marks set the order, so y'(1) = 0 is "1@1=0". A Robin end combines slope and
    // value at one point: y'(1) + 2y(1) = 0 gives the factor 2 at point 1. In the first case
    // y(0.5) is only asked for and has no value, so it yields no condition.
    constexpr Case kCases[] = {
        {"y'' + 4y = 0, y(0) = 1, y(1) = 2, find y(0.5)", "0@0=1 0@1=2"},
        {"y(0)=0 and y(2)=3", "0@0=0 0@2=3"},
        {"y(1) = 1, y'(1) = 0", "0@1=1 1@1=0"},
        {"y(0) = 0, y(\u03c0) = 0", "0@0=0 0@3.14159=0"},
        {"y(0) = 0, y'(1) + 2y(1) = 0", "0@0=0 robin 2@1"},
        {"y'(L) + h y(L) = 0", "robin symbolic"},
        // A value that goes on as a formula, and an asked value, are no conditions.
        {"y(0) = 2t, y(3) = ?", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        std::vector<ask::Token> tokens = ask::tokenize(c.text);
        std::string got;
        for (const ask::WrittenCondition& w :
             ask::find_written_conditions(tokens, std::vector<bool>(tokens.size(), false))) {
            // The blank goes in only once something has been written, so a question without
            // conditions leaves the string empty and matches "".
            if (!got.empty()) got += " ";
            // This is tested first because a symbolic condition has letters where the other two
            // branches print numbers: in y'(L) + h y(L) = 0 neither the factor nor the point is
            // known.
            if (w.symbolic) {
                got += "robin symbolic";
            } else if (w.robin) {
                // robin is an optional holding the factor, so it may be dereferenced only in this
                // branch, after the check that it is set.
                got += "robin " + number(*w.robin) + "@" + number(w.point);
            } else {
                got += std::to_string(w.order) + "@" + number(w.point) + "=" + number(w.value);
            }
        }
        EXPECT_EQ(got, c.want);
    }
}

// Which capability a written shape or its conditions name.
TEST(AskShapes, TheCapabilityOfTheWrittenShape) {
    const pack::Procedure portrait = procedure(
        "portrait", "Linear 2x2 system", {input("A", "number", "matrix A of x' = A x", "matrix")},
        {output("type", "phase portrait type")});
    const pack::Procedure predator_prey = procedure(
        "lv", "Lotka-Volterra",
        {input("a", "number", "prey growth rate (> 0)"), input("b", "number", "predation rate"),
         input("c", "number", "predator death rate"),
         input("d", "number", "predator growth per prey")},
        {output("x_eq", "prey at equilibrium")});
    const pack::Procedure map = procedure("map", "Logistic map: period-2 cycle",
                                          {input("r", "number", "parameter r (3 < r <= 4)")},
                                          {output("p", "lower cycle point")});
    // Needs a value at each of two points, xa and xb. It therefore suits only the questions below
    // that give y at two different points, and drops out where there are no conditions.
    const pack::Procedure bvp = procedure(
        "bvp", "Two-point boundary value problem",
        {input("p", "number", "coefficient of y'"), input("q", "number", "coefficient of y"),
         input("xa", "number", "left end"), input("xb", "number", "right end"),
         input("ya", "number", "value at xa"), input("yb", "number", "value at xb")},
        {output("y", "value y(x)")});
    // Takes value and slope at the single point 0. It is the counterpart of the two-point problem:
    // in every case below exactly one of the two is in the suited list.
    const pack::Procedure ivp = procedure(
        "ivp", "Second-order initial value problem",
        {input("b", "number", "coefficient of y'"), input("c", "number", "coefficient of y"),
         input("y0", "number", "initial value y(0)"), input("v0", "number", "initial slope y'(0)")},
        {output("y", "value y(t)")});
    const pack::Procedure roots = procedure(
        "roots", "Characteristic roots",
        {input("b", "number", "coefficient of y'"), input("c", "number", "coefficient of y")},
        {output("r1", "first root")});
    // Each choice names the condition at the left end first and the one at the right end second.
    // Dirichlet fixes the value and Neumann the slope, so y(0) = 0 with y(1) = 0 would be
    // dirichlet-dirichlet.
    pack::InputSpec bc = input("bc", "number", "boundary conditions at x = 0 and x = L", "choice");
    bc.choices = {"dirichlet-dirichlet", "dirichlet-neumann", "neumann-dirichlet",
                  "neumann-neumann"};
    const pack::Procedure ends =
        procedure("ends", "Eigenvalues with Dirichlet/Neumann ends",
                  {bc, input("L", "number", "interval length (> 0)"),
                   input("n", "number", "index of the eigenvalue (>= 1)", "integer")},
                  {output("lambda_n", "n-th eigenvalue")});
    const pack::Procedure robin =
        procedure("robin", "Eigenvalues with a Robin end",
                  {input("L", "number", "interval length (> 0)"),
                   input("h", "number", "Robin coefficient (> 0)"),
                   input("n", "number", "index of the eigenvalue (>= 1)", "integer")},
                  {output("lambda_n", "n-th eigenvalue")});
    // Both expected strings list keys in the order of this array, so a new procedure has to be
    // added to them at its place here.
    const pack::Procedure* all[] = {&portrait, &predator_prey, &map,  &bvp,
                                    &ivp,      &roots,         &ends, &robin};
    struct Case {
        // Two separate answers are checked. named holds the capabilities that the written shape
        // points to, and suited those that the conditions do not rule out. A capability can suit
        // without being named.
        std::string_view question, named, suited;
    };
    // With numbers as coefficients and two plain values, nothing is named, but ivp gives way to
    // bvp in the suited list. With lambda in the equation and zero values at both ends, the
    // eigenvalue problem is named as well. A Robin end is not a second plain value, so there ivp
    // stays in the list and bvp is left out.
    constexpr Case kCases[] = {
        {"x' = x + 2y, y' = -3x - 4y: type?", "portrait", "portrait lv map ivp roots ends robin"},
        {"x' = 2x - 0.1xy, y' = -y + 0.05xy, equilibrium", "lv",
         "portrait lv map ivp roots ends robin"},
        {"period 2 cycle of x -> 3.4x(1 - x)", "map", "portrait lv map ivp roots ends robin"},
        // Values at two points: the two-point problem, never the initial values.
        {"y'' + 4y = 0, y(0) = 1, y(1) = 2", "", "portrait lv map bvp roots ends robin"},
        {"y'' + 4y = 0, y(0) = 1, y'(0) = 2", "", "portrait lv map ivp roots ends robin"},
        {"y'' + \u03bby = 0, y(0) = 0, y(\u03c0) = 0", "ends",
         "portrait lv map bvp roots ends robin"},
        {"y'' + lambda y = 0, y(0) = 0, y'(1) + 2y(1) = 0", "robin",
         "portrait lv map ivp roots ends robin"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        std::vector<ask::Token> tokens = ask::tokenize(c.question);
        ask::WrittenShapes shapes = ask::find_written_shapes(tokens);
        std::string named, suited;
        for (const pack::Procedure* p : all) {
            if (ask::shape_names_procedure(*p, shapes))
                named += (named.empty() ? "" : " ") + p->key;
            if (ask::conditions_suit(*p, shapes)) suited += (suited.empty() ? "" : " ") + p->key;
        }
        EXPECT_EQ(named, c.named);
        EXPECT_EQ(suited, c.suited);
    }
}

}  // namespace VN_FILE_ID
}  // namespace

namespace {
namespace VN_FILE_ID {

// Questions written as textbooks write them, read whole by a model of the
// capabilities they belong to: the capability and the values placed, worked
// out by hand from the notation.
TEST(AskShapes, QuestionsInTextbookShapes) {
    // Builds a capability whose inputs begin with the three coefficients, followed by those in
    // more. The output symbol is r1 in each, even where the result describes y(t), so only the
    // meaning of the output differs.
    auto second_order = [](std::string key, std::string name, std::vector<pack::InputSpec> more,
                           std::string result) {
        std::vector<pack::InputSpec> in = {input("a", "number", "coefficient of y''"),
                                           input("b", "number", "coefficient of y'"),
                                           input("c", "number", "coefficient of y")};
        in.insert(in.end(), more.begin(), more.end());
        return procedure(std::move(key), std::move(name), in, {output("r1", std::move(result))});
    };
    // The list of choices limits what can be placed in bc. A question must be turned into one of
    // these four strings, left end before right end.
    pack::InputSpec bc = input("bc", "number", "boundary conditions at x = 0 and x = L", "choice");
    bc.choices = {"dirichlet-dirichlet", "dirichlet-neumann", "neumann-dirichlet",
                  "neumann-neumann"};
    // All capabilities stand in one engine so that they compete for each question. Several overlap
    // on purpose for the cases below: characteristic_roots and homogeneous_ivp share a, b and c,
    // and phase_portrait and linear_system_solution share the matrix A. Removing one would make
    // the choice easier and the test weaker.
    const engine::Engine e = make_engine({
        second_order("characteristic_roots", "Second-order ODE: characteristic roots", {},
                     "first root"),
        second_order("homogeneous_ivp",
                     "Second-order homogeneous linear ODE: initial value problem",
                     {input("y0", "number", "initial value y(0)"),
                      input("v0", "number", "initial slope y'(0)"), input("t", "number", "time")},
                     "value y(t)"),
        procedure(
            "boundary_value_problem", "Linear two-point boundary value problem",
            {input("p", "number", "coefficient of y'"), input("q", "number", "coefficient of y"),
             input("r", "number", "constant right-hand side"), input("xa", "number", "left end"),
             input("xb", "number", "right end (> xa)"), input("ya", "number", "value at xa"),
             input("yb", "number", "value at xb"), input("x", "number", "point in [xa, xb]")},
            {output("y", "value y(x)")}),
        procedure("phase_portrait", "Linear 2x2 system: equilibrium type",
                  {input("A", "number", "matrix A of x' = A x (2x2)", "matrix")},
                  {output("type", "phase portrait type")}),
        procedure(
            "linear_system_solution", "Linear system x' = A x: solution at a time",
            {input("A", "number", "matrix A (n x n)", "matrix"),
             input("x0", "number", "initial vector x(0)", "vector"), input("t", "number", "time")},
            {output("x1", "first component x1(t)")}),
        procedure("lotka_volterra", "Lotka-Volterra predator-prey: coexistence equilibrium",
                  {input("a", "number", "prey growth rate (> 0)"),
                   input("b", "number", "predation rate (> 0)"),
                   input("c", "number", "predator death rate (> 0)"),
                   input("d", "number", "predator growth per prey (> 0)")},
                  {output("x_eq", "prey at equilibrium c/d")}),
        procedure("logistic_map_two_cycle", "Logistic map: period-2 cycle and its stability",
                  {input("r", "number", "parameter r (3 < r <= 4)")},
                  {output("p", "lower cycle point")}),
        procedure("robin_eigenvalues", "Eigenvalues with a Robin (convective) end condition",
                  {input("L", "number", "interval length (> 0)"),
                   input("h", "number", "Robin coefficient (> 0)"),
                   input("n", "number", "index of the eigenvalue (>= 1)", "integer")},
                  {output("lambda_n", "n-th eigenvalue")}),
        procedure("end_eigenvalues", "Eigenvalues with Dirichlet/Neumann ends",
                  {bc, input("L", "number", "interval length (> 0)"),
                   input("n", "number", "index of the eigenvalue (>= 1)", "integer")},
                  {output("lambda_n", "n-th eigenvalue")}),
        procedure(
            "laplace_time_shift", "Laplace transform of a delayed function",
            {input("f", "number", "function f(t)", "text"), input("c", "number", "delay (>= 0)"),
             input("s", "number", "transform variable")},
            {output("F", "transform of the delayed function")}),
        procedure(
            "euler_method", "Euler's method",
            {input("f", "number", "right-hand side f(t, y) of y' = f(t, y)", "text"),
             input("t0", "number", "initial time"), input("y0", "number", "initial value y(t0)"),
             input("h", "number", "step size (> 0)"),
             input("n", "number", "number of steps", "integer")},
            {output("y_n", "approximation of y(t0 + n h)")}),
        procedure("fourier_sine_coefficient", "Fourier sine series coefficient",
                  {input("f", "number", "f(x), a polynomial in x", "text"),
                   input("L", "number", "length of the interval (> 0)"),
                   input("n", "number", "index n (>= 1)", "integer")},
                  {output("b_n", "sine coefficient b_n")}),
    });
    struct Case {
        // inputs is compared as exact JSON text, so key order and number form both count. Keys
        // follow the order in which the procedure declares its inputs, "number" values are written
        // with a decimal point (2.0), and "integer" values without one (3).
        std::string_view question, capability, inputs;
    };
    // Some values are derived, not copied. y'' - y = 2 has no y' term, so p is 0 and q is -1.
    // y'(0) = 0 with y(3) = 0 gives neumann-dirichlet, and the distance between the points gives L
    // = 3. For u(t-2) (t-2)^2 the delay is 2 and f is the function before the shift, so t-2
    // becomes t. In b_3 the subscript gives n, and [0, 2] gives L = 2.
    constexpr Case kCases[] = {
        // No condition: the roots, not the two-point problem.
        {"find r for y'' + 2y' + 10y = 0", "characteristic_roots", R"({"a":1.0,"b":2.0,"c":10.0})"},
        // Values at two points: the two-point problem with both ends.
        {"solve y'' - y = 2 with y(0)=0 and y(2)=3, value at x=1", "boundary_value_problem",
         R"({"p":0.0,"q":-1.0,"r":2.0,"xa":0.0,"xb":2.0,"ya":0.0,"yb":3.0,"x":1.0})"},
        {"x' = x + 2y, y' = -3x - 4y: what type of equilibrium is the origin?", "phase_portrait",
         R"({"A":[[1.0,2.0],[-3.0,-4.0]]})"},
        {"solve x' = -x, y' = x - 2y with x(0) = 3, y(0) = 1 at t = 1", "linear_system_solution",
         R"({"A":[[-1.0,0.0],[1.0,-2.0]],"x0":[3.0,1.0],"t":1.0})"},
        {"x' = 0.8x - 0.02xy, y' = -0.5y + 0.01xy: find the coexistence equilibrium",
         "lotka_volterra", R"({"a":0.8,"b":0.02,"c":0.5,"d":0.01})"},
        {"the 2-cycle of x_{n+1} = 3.3 x_n (1 - x_n)", "logistic_map_two_cycle", R"({"r":3.3})"},
        {"y'' + lambda y = 0, y(0) = 0, y'(2) + 0.5y(2) = 0: the third eigenvalue",
         "robin_eigenvalues", R"({"L":2.0,"h":0.5,"n":3})"},
        {"eigenvalues of y'' + lambda y = 0, y'(0) = 0, y(3) = 0, the 2nd one", "end_eigenvalues",
         R"({"bc":"neumann-dirichlet","L":3.0,"n":2})"},
        {"L{u(t-2) (t-2)^2} at s = 1", "laplace_time_shift", R"({"f":"(t)^2","c":2.0,"s":1.0})"},
        // The variable written x is the method's t; y(2) with h = 0.5 from 0 is 4 steps.
        {"euler's method for dy/dx = x*y + 1, y(0) = 1, h = 0.5, approximate y(2)", "euler_method",
         R"({"f":"t*y + 1","t0":0.0,"y0":1.0,"h":0.5,"n":4})"},
        {"b_3 of the sine series of f(x) = x on [0, 2]", "fourier_sine_coefficient",
         R"({"f":"x","L":2.0,"n":3})"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        ask::AskResult r = ask::read_question(e, c.question);
        // The capability is checked before the inputs, so a wrong choice shows up as such and not
        // only as a difference in values. These are EXPECT checks, so one failure still lets the
        // others and the remaining questions run.
        EXPECT_EQ(r.get("capability").as_string(), c.capability);
        EXPECT_EQ(json::write(r.get("inputs")), c.inputs);
        // The outcome must be SOLVED too, which rules out a question that is read correctly but
        // still lacks an input. On failure the whole result is printed, which shows what was
        // reported instead.
        EXPECT_EQ(r.get("outcome").as_string(), "SOLVED") << json::write(r);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
