// The notation of written mathematics: written forms and the tokens they are
// read as, and then the pieces of mathematics the reader takes from them
// (implicit products, primes, Leibniz derivatives, subscripts, conditions,
// steps and maps).
#include "ask/ask_grammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/ask_math.h"
#include "base/json.h"
#include "search/ask_declared.h"
#include "search/ask_tokens.h"

namespace {
namespace VN_FILE_ID {

// A reading table with what the rules read from declarations: spellings, a
// quantity with unit words (time: hour, year ...), a role counted in "{}
// times", one whose cue word is "terms", and the words after which "zero"
// is a step's own ("zero before").
const ask::Declarations& declared() {
    static const ask::Declarations* d = [] {
        auto table = json::parse(R"({
            "quantities": {"time": {"dim": [0, 0, 1, 0, 0, 0, 0, 0]}},
            "roles": {"iterations": {"cues": ["{} times"]}, "terms": {"cues": ["terms"]}},
            "spellings": {"halflife": "half-life", "eigen value": "eigenvalue"},
            "words": {"zero before": ["before", "otherwise", "earlier"],
                      "clause verb": ["do", "does"], "reported": ["i get", "prints"],
                      "precision": ["decimals", "decimal places"],
                      "label": ["example", "q", "item", "sheet", "review", "problem"]}})");
        EXPECT_TRUE(table.ok());
        return new ask::Declarations(ask::read_declarations(table.value()));
    }();
    return *d;
}

// The tokens' texts joined by single blanks.
std::string joined(const std::vector<ask::Token>& tokens) {
    std::string out;
    for (const ask::Token& t : tokens) out += (out.empty() ? "" : " ") + t.text;
    return out;
}

struct Case {
    const char* written;
    const char* read;
};

TEST(AskGrammar, WrittenFormsReadAsPlainTokens) {
    const Case kCases[] = {
        // Declared spellings, and words for numbers.
        {"the halflife of an eigen value", "the half-life of an eigenvalue"},
        {"starts w/ 500 fish", "starts with 500 fish"},
        {"carrying cap 10k, grows", "carrying cap 10000 , grows"},
        {"y' = 3k", "y ' = 3 k"},
        {"apply it twice", "apply it 2 times"},
        {"twice as fast", "twice as fast"},
        {"a 30-term series", "a 30 term series"},
        {"a two-hour drive", "a two hour drive"},
        {"a town of 3 million", "a town of 3000000"},
        {"dt = 2 x 10^-3", "dt = 0.002"},
        {"t = pi/2, s = 2pi, f = pi x",
         "t = 1.5707963267948966 , s = 6.283185307179586 , f = pi x"},
        // Differences, powers and roots.
        {"x'=4x-y and the half-life", "x ' = 4 x - y and the half-life"},
        {"t²y' = y", "t ^ 2 y ' = y"},
        {"x³y² + v²", "x ^ 3 y ^ 2 + v ^ 2"},
        {"k√h and (s + 1)²", "k sqrt ( h ) and ( s + 1 ) ^ 2"},
        // Clock times: two or more become the start and the hours since it.
        {"from 8am to 3:30 pm", "from the start to 7.5 hours"},
        {"at 10 pm and at 6 am", "at the start and at 8 hours"},
        {"taken at 8am", "taken at 8 am"},
        // Map arrows and step conditions.
        {"iterate x -> 3.1x(1 - x) from 0.2",
         "iterate x_ { n + 1 } = 3.1 x_n ( 1 - x_n ) from 0.2"},
        {"f = sin(t - 1.5) for t >= 1.5 and zero before", "f = sin ( t - 1.5 ) u ( t - 1.5 )"},
        {"f = sin(t) for t >= 2", "f = sin ( t ) for t > = 2"},
        // Mathematics the rules leave for the pieces.
        {"y'' + 2xy = 0, y(0) = 2 on [0, 2]", "y ' ' + 2 xy = 0 , y ( 0 ) = 2 on [0, 2]"},
        {"dy/dx = u_x for 0 <= t <= 2", "dy / dx = u_x for 0 < = t < = 2"},
        // A letter with an index is one name, however the index is written.
        {"x_1' = 3x₁ - 2x_2 + x12", "x1 ' = 3 x1 - 2 x2 + x12"},
        {"T_1/2 = 5 and x_n", "T_1 / 2 = 5 and x_n"},
        // Conditions written as one chain share their value; an equation is no chain.
        {"y(0)=y'(0)=0. y(0.5)?", "y ( 0 ) = 0 , y ' ( 0 ) = 0 . y ( 0.5 ) ?"},
        {"x(1) = x'(1) = -2", "x ( 1 ) = -2 , x ' ( 1 ) = -2"},
        {"y(0) = y + 2 = 3", "y ( 0 ) = y + 2 = 3"},
        // Numbers that are no values: the asker's own result, the precision
        // asked, a matrix's size (not a product in mathematics); an arrow
        // between two values.
        {"I get 0.2889 but what do I get after 4 steps", "I get but what do I get after 4 steps"},
        {"y(1) to 6 decimals, 4 decimal places", "y ( 1 ) to decimals , decimal places"},
        // A question's label: its words, its number and a dash or colon after
        // it, a part's letter glued to the number; a label word with no number
        // is a word.
        {"Sheet item 7 - dy/dt = 2y", "dy / dt = 2 y"},
        {"Example 3. Review Q14: k = 2; review #21 - y", ". k = 2 ; y"},
        {"the review sheet had y(0) = 2 (problem 3b)", "the review sheet had y ( 0 ) = 2 ( )"},
        {"this 3x3 system, a 2 x 2 one; x1' = -x1 + 2x2",
         "this system , a one ; x1 ' = - x1 + 2 x2"},
        {"cools 95 °C -> 70 °C", "cools from 95 ° C to 70 ° C"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(joined(ask::read_notation(declared(), ask::tokenize(c.written))), c.read);
    }
}

// Points in brackets on a written curve are values of its letter; one point
// alone, a point glued to a call, or no curve written keeps them as written.
TEST(AskGrammar, PointsOnAWrittenCurveAreValuesOfItsLetter) {
    const Case kCases[] = {
        {"P = C e^t through (1, 2.5) and (3, 4)",
         "P = C e ^ t through P ( 1 ) = 2.5 and P ( 3 ) = 4"},
        {"(0, -3), (2, 12) lie on y = A e^(kt)",
         "y ( 0 ) = -3 , y ( 2 ) = 12 lie on y = A e ^ ( kt )"},
        {"y = A e^(kt) through (1, 2)", "y = A e ^ ( kt ) through (1, 2)"},
        {"u = x on top; u(1, 2) and u(3, 4)", "u = x on top ; u (1, 2) and u (3, 4)"},
        {"k = 2 at (1, 2) and (3, 4)", "k = 2 at (1, 2) and (3, 4)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(joined(ask::read_notation(declared(), ask::tokenize(c.written))), c.read);
    }
}

// A function of t - c switched on at t = c, with the step's own words after
// it, is delayed by the step; without them "at t = c" is a point.
TEST(AskGrammar, AFunctionSwitchedOnAtItsDelayIsAStep) {
    const Case kCases[] = {
        {"sin(t - 1.5) at t = 1.5 s (zero before)", "sin ( t - 1.5 ) u ( t - 1.5 )"},
        {"cos(t - 2) on at t = 2, 0 otherwise.", "cos ( t - 2 ) u ( t - 2 ) on ."},
        {"g = (t - 1)^2 for t > 1 seconds and zero earlier", "g = ( t - 1 ) ^ 2 u ( t - 1 )"},
        {"e^(t - 0.5) switched on at t = 0.5, and is 0 otherwise",
         "e ^ ( t - 0.5 ) u ( t - 0.5 ) switched on"},
        {"sin(t - 1.5) at t = 1.5", "sin ( t - 1.5 ) at t = 1.5"},
        {"sin(t - 1) at t = 2 and zero before", "sin ( t - 1 ) at t = 2 and zero before"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(joined(ask::read_notation(declared(), ask::tokenize(c.written))), c.read);
    }
}

// An interval said in words is the interval written in brackets.
TEST(AskGrammar, AnIntervalSaidInWordsIsBracketed) {
    const Case kCases[] = {
        {"f(x) = x on 0 to 3", "f ( x ) = x on [0, 3]"},
        {"over 1 to 2.5, b_2", "over [1, 2.5] , b2"},
        {"from 0 to 3 and on 0 to t", "from 0 to 3 and on 0 to t"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(joined(ask::read_notation(declared(), ask::tokenize(c.written))), c.read);
    }
}

struct PieceCase {
    const char* written;
    const char* lhs;
    const char* rhs;
};

// The first piece of mathematics of the question, after the notation.
ask::MathPiece first_piece(const char* written) {
    std::vector<ask::Token> tokens = ask::read_notation(declared(), ask::tokenize(written));
    std::vector<ask::MathPiece> pieces = ask::read_math(tokens, std::vector<bool>(tokens.size()));
    return pieces.empty() ? ask::MathPiece{} : pieces.front();
}

TEST(AskGrammar, WrittenMathematicsReadAsPieces) {
    const PieceCase kCases[] = {
        // Primes and Leibniz derivatives are names of the derivative.
        {"y'' + 4y = 0", "y__d2 + 4y", "0"},
        {"dy/dx = 2xy", "y__d1", "2xy"},
        {"d^2y/dt^2 + 9y = 0", "y__d2 + 9y", "0"},
        {"xy' = y", "x*y__d1", "y"},
        // A blank between two factors is a product.
        {"y' = y cos(t)", "y__d1", "y* cos(t)"},
        // Subscripts: a map's next and present values; a partial derivative.
        {"x_{n+1} = 2.8x_n(1 - x_n)", "x__next", "2.8x__now(1 - x__now)"},
        {"x -> 3.1x(1 - x)", "x__next", "3.1x__now(1 - x__now)"},
        {"u_t = 0.5u_xx", "u__t", "0.5u__xx"},
        // Conditions: a value at a point is a call name.
        {"y(0) = 2", "y__c0", "2"},
        {"y'(1) + 2y(1) = 0", "y__d1__c0 + 2y__c1", "0"},
        // Steps and impulses of a forcing, written or said.
        {"y'' + y = u(t - 1)", "y__d2 + y", "step__1"},
        {"y' + y = sin(t - 1.5) for t >= 1.5", "y__d1 + y", "sin(t - 1.5)step__1_5"},
        {"y'' + y = delta(t - 2)", "y__d2 + y", "delta__2"},
        // A lone "a" is the article, unless the question gives the letter a value.
        {"find a y'' + 4y = 0", "y__d2 + 4y", "0"},
        {"a y'' + b y' + c y = 0 with a = 1.1", "a* y__d2 + b* y__d1 + c* y", "0"},
    };
    for (const PieceCase& c : kCases) {
        SCOPED_TRACE(c.written);
        ask::MathPiece p = first_piece(c.written);
        EXPECT_EQ(p.lhs, c.lhs);
        EXPECT_EQ(p.rhs, c.rhs);
    }
}

// What the rules cannot read is kept as written; nothing fails.
TEST(AskGrammar, UnreadNotationIsKept) {
    const Case kCases[] = {
        {"", ""},
        {"x ->", "x - >"},
        {"-> y", "- > y"},
        {"for t >= ", "for t > ="},
        {"12:5 pm", "12 : 5 pm"},
        {"2 x 10^", "2 x 10 ^"},
        {"⁻", "⁻"},
        {"√", "√"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(joined(ask::read_notation(ask::Declarations{}, ask::tokenize(c.written))),
                  c.read);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
