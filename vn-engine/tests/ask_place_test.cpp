// Value placement: values given to symbols, lists, free numbers, choices,
// the collected inputs and the wording checks, on fixture procedures.
#include "ask/ask_place.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "ask/ask_math.h"
#include "ask_fixtures.h"
#include "ask_place_tables.h"
#include "base/json.h"
#include "search/ask_declared.h"
#include "search/ask_values.h"

namespace {
namespace VN_FILE_ID {

using ask_fixtures::input;
using ask_fixtures::output;
using ask_fixtures::procedure;

std::vector<pack::Procedure> fixture_procedures() {
    return {
        procedure(
            "circuit", "Current in a resistor circuit",
            {input("R", "resistance", "load resistance"),
             input("x", "number", "duty fraction", "number", false),
             input("pct", "number", "ripple percent", "number", false),
             input("n", "number", "number of resistors", "integer", false),
             input("method", "number", "solver", "choice", false,
                   {"euler", "backward euler", "rk4", "midpoint"}),
             input("label", "number", "circuit label", "text", false),
             input("w", "number", "weights", "vector", false)},
            {output("I", "current through the load", "current"), output("P", "power dissipated")},
            "circuits"),
        procedure("lin", "Linear system solve",
                  {input("w", "number", "weights", "vector", false),
                   input("A", "number", "coefficient matrix", "matrix"),
                   input("b", "number", "right-hand side vector", "vector"),
                   input("c", "number", "column vector", "vector", false)},
                  {output("xs", "solution vector")}),
        procedure("rowvec", "Row vector norm",
                  {input("b", "number", "row vector", "vector"),
                   input("A", "number", "coefficient matrix", "matrix", false)},
                  {output("norm", "vector norm")}),
        procedure("lone", "Square of a value", {input("v", "number", "the value")},
                  {output("sq", "square of the value"), output("cube", "cube of the value")}),
        procedure("response", "Step response of an RLC circuit",
                  {input("zeta", "number", "damping ratio"), input("wn", "time", "natural period")},
                  {output("tp", "peak time of the response"), output("os", "overshoot")}),
        procedure("euler_step", "Euler step",
                  {input("h", "number", "step size"), input("y", "number", "current value")},
                  {output("y1", "next value")}),
        procedure("backward_step", "Backward Euler step",
                  {input("h", "number", "step size"), input("y", "number", "current value")},
                  {output("y1", "next value")}),
        procedure("other", "Other thing", {input("q", "number", "charge")},
                  {output("e", "energy")}),
    };
}

struct Fixture {
    engine::Engine engine = ask_fixtures::make_engine(fixture_procedures());
    ask::SearchIndex index = *ask::index(engine);  // with the engine's reading table

    ask::Reading read(std::string_view key, std::string_view question) const {
        std::vector<ask::Token> tokens = ask::tokenize(question);
        ask::QuestionWords words = ask::question_words(index, tokens);
        return ask::place_values(engine, index,
                                 *engine::find_procedure(engine.pack.procedures, key), words);
    }
};

const Fixture& fixture() {
    static const Fixture* f = new Fixture();
    return *f;
}

std::string inputs_of(const ask::Reading& r) {
    std::string out;
    for (const engine::NamedInput& in : r.inputs)
        out += (out.empty() ? "" : " ") + in.name + "=" +
               json::write(ask::input_value_to_json(in.value));
    return out;
}

bool has_doubt(const ask::Reading& r, std::string_view doubt) {
    return std::any_of(r.doubts.begin(), r.doubts.end(),
                       [&](const ask::Doubt& d) { return d.text() == doubt; });
}

std::string joined(const std::vector<std::string>& texts);
std::string joined(const std::vector<ask::Doubt>& doubts) {
    return joined(ask::doubt_texts(doubts));
}
std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : " | ") + t;
    return out;
}

struct PlaceCase {
    const char* key;
    const char* question;
    const char* inputs;  // as placed, in declaration order
    std::uint64_t unread;
    const char* doubt;  // one doubt the reading must have, or ""
};

void check(const PlaceCase& c) {
    SCOPED_TRACE(c.question);
    ask::Reading r = fixture().read(c.key, c.question);
    EXPECT_EQ(inputs_of(r), c.inputs);
    EXPECT_EQ(r.unread, c.unread);
    if (*c.doubt != '\0') {
        EXPECT_TRUE(has_doubt(r, c.doubt)) << joined(r.doubts);
    }
}

TEST(AskPlace, ValuesGivenToSymbols) {
    const PlaceCase kCases[] = {
        {"circuit", "x = 5 % and R = 120 ohm", R"(R="120 ohm" x=0.05)", 0, ""},
        {"circuit", "pct = 5 %", "pct=0.05", 0, ""},
        // The value stays free for the free numbers, which cannot place it either.
        // A unit on a plain number: the number is placed, the unit noted (below).
        {"circuit", "x: 5 m", "x=5.0", 0, ""},
        {"circuit", "R = 120", "", 1, "R needs a unit of its kind"},
        {"circuit", "method = rk4, label: west.", R"(method="rk4" label="west")", 0, ""},
        // The choice word is still found among the question's words.
        {"circuit", "method = rk4 with a step", R"(method="rk4")", 0,
         "method is written as an expression this reader does not read"},
        // An integer input takes 2.5 here; the engine judges it.
        {"circuit", "n = 2.5", "n=2.5", 0, ""},
        {"circuit", "x = 0.1, x = 0.2", "x=0.2", 0, "x is given twice"},
        // The symbol of another capability's input: the value is unread.
        {"circuit", "q = 3 and Q = [1]", "", 2, ""},
        // [3] is no value of a number input, and no list input is left for it.
        {"circuit", "w = [1, 2] and x = [3]", "w=[1,2]", 1, ""},
    };
    for (const PlaceCase& c : kCases) check(c);
}

TEST(AskPlace, WrittenLists) {
    const PlaceCase kCases[] = {
        // One list goes in order: to the first input it fits, optional or not.
        {"lin", "b is 1, 2 and 3", "w=[1.0,2.0,3.0]", 0, ""},
        {"rowvec", "b is 1, 2, and 3", "b=[1.0,2.0,3.0]", 0, ""},
        // Numbers separated by blanks alone are a list too.
        {"lin", "b is 1 2 3", "w=[1.0,2.0,3.0]", 0, ""},
        // Too short to be lists, or written two ways at once: the numbers stay
        // single (no number input takes them).
        {"lin", "b is 1, 2", "", 2, ""},
        {"lin", "b is 1 2, 3", "", 3, ""},
        {"lin", "b is 1, 2 and 3, 4", "", 4, ""},
        // Words cannot tell the pairs apart; in order the second stops at the
        // required matrix.
        {"lin", "(1, 2) and (3, 4)", "w=[1,2]", 1,
         "points written as pairs are read only by a documented form"},
        {"lin", "b = [1, 2] and [x]", "b=[1,2]", 0, "a list that is not a list of numbers"},
        // A depth-2 list passes the optional vector and fills the matrix.
        {"lin", "[[1, 2], [3, 4]]", "A=[[1,2],[3,4]]", 0, ""},
        // Before a required vector it is dropped.
        {"rowvec", "[[1, 2], [3, 4]]", "", 1, ""},
        // By words: the matrix and the right-hand side are told apart.
        {"lin", "right-hand side [5, 6] and coefficient matrix [[1, 2], [3, 4]]",
         "A=[[1,2],[3,4]] b=[5,6]", 0, ""},
        // Two vectors the words do not tell apart: all placed in order with a
        // doubt; the matrix passes the optional vector w.
        {"lin", "matrix [[1, 0], [0, 1]] with vector [1, 2] and vector [3, 4]",
         "A=[[1,0],[0,1]] b=[1,2] c=[3,4]", 0,
         "which list is which is not clear from the words before them"},
    };
    for (const PlaceCase& c : kCases) check(c);
    ask::Reading r = fixture().read("lin", "(1, 2) and (3, 4)");
    EXPECT_EQ(std::count(r.doubts.begin(), r.doubts.end(), ask::Doubt{ask::DoubtKind::PairsUnread}),
              2);
    EXPECT_EQ(ask::Doubt{ask::DoubtKind::PairsUnread}.text(),
              "points written as pairs are read only by a documented form");
    EXPECT_EQ(inputs_of(r), "w=[1,2]");
}

TEST(AskPlace, FreeNumbers) {
    const PlaceCase kCases[] = {
        {"circuit", "a load resistance of 120 ohm", R"(R="120 ohm")", 0, ""},
        {"circuit", "with 3 resistors", "n=3", 0, ""},
        // 2.5 does not fit the integer input.
        {"circuit", "with 2.5 resistors", "", 1, ""},
        {"circuit", "duty fraction 5 %", "x=0.05", 0, ""},
        // A percentage is its hundredth whatever the input's words say, as
        // "pct = 5 %" is.
        {"circuit", "ripple percent 5 %", "pct=0.05", 0, ""},
        // The exponent of 10 ^ 3 is no candidate; 10 has no input.
        {"circuit", "a load of 10 ^ 3", "", 1, ""},
        {"other", "charge 3, 4 and 5", "q=3.0", 2, ""},
        // The lone number goes to the lone input that words cannot describe,
        // unless the words around it describe a result.
        {"lone", "what about 7", "v=7.0", 0, ""},
        {"lone", "the cube 7", "", 1, ""},
    };
    for (const PlaceCase& c : kCases) check(c);

    ask::Reading r = fixture().read("circuit", "the current through the load 120 ohm");
    EXPECT_EQ(inputs_of(r), R"(R="120 ohm")");
    EXPECT_TRUE(has_doubt(r, "the words before 120 describe a result, not R")) << joined(r.doubts);
}

TEST(AskPlace, Choices) {
    const PlaceCase kCases[] = {
        {"circuit", "use rk4", R"(method="rk4")", 0, ""},
        // "euler" is written only inside "backward euler": one choice.
        {"circuit", "use backward euler", R"(method="backward euler")", 0, ""},
        {"circuit", "use euler, not backward euler", "", 0, "several values of method are written"},
        {"circuit", "midpoints please", R"(method="midpoint")", 0, ""},
    };
    for (const PlaceCase& c : kCases) check(c);
}

TEST(AskPlace, CollectedInputs) {
    ask::Reading r = fixture().read("lin", "the weights of [[1, 2], [3, 4]] and b = [1, 2]");
    EXPECT_EQ(inputs_of(r), "A=[[1,2],[3,4]] b=[1,2]");
    EXPECT_TRUE(r.needs.empty());
    EXPECT_TRUE(
        has_doubt(r, "the question mentions 'weight' of the optional input w, which is not read"));
    r = fixture().read("lin", "find the solution");
    EXPECT_EQ(joined(r.needs), "A | b");
}

TEST(AskPlace, WordingChecks) {
    struct Case {
        const char* key;
        const char* question;
        const char* doubt;  // expected among the doubts; prefixed "!" when it must be absent
    };
    constexpr Case kCases[] = {
        {"response", "Find the time of the response.",
         "the result is the 'peak' one, which the question does not say"},
        {"response", "Find the peak time of the response.",
         "!the result is the 'peak' one, which the question does not say"},
        {"circuit", "Find the current of the RLC circuit.",
         "the question asks about 'rlc', which this capability does not mention"},
        {"circuit", "Find the current + power.",
         "the question asks about '+', which this capability does not mention"},
        {"circuit", "Find the ratio of the current.",
         "the question asks about 'ratio', which this capability does not mention"},
        {"backward_step", "Find the next value with h = 0.1, y = 2.",
         "the question does not say 'backward', which tells this capability from Euler step"},
        {"euler_step", "Find the next value with h = 0.1, y = 2.",
         "!the question does not say 'backward', which tells this capability from Euler step"},
        {"backward_step", "Find the next value of the backward scheme.",
         "!the question does not say 'backward', which tells this capability from Euler step"},
        {"lone", "check 5 and 6", "the question does not say which quantity it asks for"},
        {"circuit", "Find the duty fraction current.", "the asked quantity is the input x"},
        {"circuit", "find v", "the asked quantity is written as the symbol 'v'"},
        {"circuit", "Find the flux.", "the asked 'flux' is not a word of this capability"},
        {"circuit", "Find the current of the transistor.",
         "the question asks about a result of 'transistor', which this capability does not name"},
        {"lone", "Is it so?", "the question does not name a result this capability gives"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        ask::Reading r = fixture().read(c.key, c.question);
        if (c.doubt[0] == '!') {
            EXPECT_FALSE(has_doubt(r, c.doubt + 1)) << joined(r.doubts);
        } else {
            EXPECT_TRUE(has_doubt(r, c.doubt)) << joined(r.doubts);
        }
    }
}

TEST(AskPlace, TargetAndItsScore) {
    ask::Reading r = fixture().read("circuit", "Find the current through the load with R = 5 ohm.");
    EXPECT_EQ(r.target, "I");
    // The asked phrase is "current" ("through" ends it): one word shared
    // with I's words, plus 1.5 for the primary output.
    EXPECT_EQ(r.target_score, 2.5f);
    EXPECT_TRUE(r.complete()) << joined(r.doubts);
    r = fixture().read("circuit", "check 5 and 6");
    EXPECT_EQ(r.target, std::nullopt);
    EXPECT_EQ(r.target_score, 0.0f);
}

// The index of a pack with the reading table its model declares.
ask::SearchIndex declared_index(const pack::Pack& pack, const char* table) {
    ask::SearchIndex index = ask::build_index(pack);
    auto parsed = json::parse(table);
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    if (parsed.ok()) index.declared = ask::read_declarations(parsed.value());
    EXPECT_FALSE(index.declared.empty());
    return index;
}

// ---- Questions as students write them -------------------------------------------------------

// Procedures shaped like the built-in model's: plain-number inputs only.
std::vector<pack::Procedure> written_procedures() {
    return {
        procedure("dating", "Age from the fraction remaining",
                  {input("T", "number", "half-life (> 0)"),
                   input("p", "number", "fraction remaining, 0 < p <= 1")},
                  {output("t", "age (elapsed time)")}),
        procedure("cooling", "Cooling constant from a measurement",
                  {input("T0", "number", "initial temperature"),
                   input("Ta", "number", "ambient temperature"),
                   input("T1", "number", "measured temperature"),
                   input("t1", "number", "time of the measurement")},
                  {output("k", "cooling constant")}),
        procedure(
            "ode2", "Second-order initial value problem",
            {input("a", "number", "coefficient of y''"), input("b", "number", "coefficient of y'"),
             input("c", "number", "coefficient of y"), input("y0", "number", "initial value y(0)"),
             input("v0", "number", "initial slope y'(0)"), input("t", "number", "time")},
            {output("y", "value y(t)")}),
        procedure(
            "stepper", "One-step method",
            {input("f", "number", "right-hand side f(t, y) of y' = f(t, y)", "text"),
             input("t0", "number", "initial time"), input("y0", "number", "initial value y(t0)"),
             input("h", "number", "step size (> 0)"),
             input("n", "number", "number of steps", "integer")},
            {output("y_n", "approximation of y(t0 + n h)")}),
        procedure(
            "routh", "Routh-Hurwitz test",
            {input("coeffs", "number", "polynomial coefficients, highest power first", "vector")},
            {output("stable", "all roots in the open left half-plane")}),
        procedure("hopf", "Hopf threshold",
                  {input("sigma", "number", "Prandtl number sigma (> 0)"),
                   input("beta", "number", "geometric factor beta (> 0)")},
                  {output("rho_H", "Hopf threshold rho_H")}),
        procedure(
            "limit", "Largest stable step", {input("lam", "number", "lambda (< 0)")},
            {output("h_max", "largest stable step"), output("z_boundary", "stability boundary")}),
        procedure("eigen", "Eigenvalues of a string",
                  {input("L", "number", "interval length (> 0)"),
                   input("n", "number", "index of the eigenvalue (>= 1)", "integer")},
                  {output("lambda_n", "n-th eigenvalue")}),
    };
}

struct WrittenFixture {
    engine::Engine engine = ask_fixtures::make_engine(written_procedures());
    ask::SearchIndex index = declared_index(engine.pack, ask_place_tables::kWritten);

    ask::Reading read(std::string_view key, std::string_view question) const {
        std::vector<ask::Token> tokens = ask::tokenize(question);
        ask::QuestionWords words = ask::question_words(index, tokens);
        words.math = ask::read_math(tokens, std::vector<bool>(tokens.size(), false));
        return ask::place_values(engine, index,
                                 *engine::find_procedure(engine.pack.procedures, key), words);
    }
};

const WrittenFixture& written() {
    static const WrittenFixture* f = new WrittenFixture();
    return *f;
}

TEST(AskPlace, QuestionsAsStudentsWriteThem) {
    struct Case {
        const char* key;
        const char* question;
        const char* inputs;
        std::uint64_t unread;
    };
    const Case kCases[] = {
        // Letter case: T is the half-life, t the age (a result: its value is unread).
        {"dating", "with t = 24 and p = 0.5", "p=0.5", 1},
        {"cooling", "T1 = 60 at t1 = 5 from T0 = 90 in Ta = 20", "T0=90.0 Ta=20.0 T1=60.0 t1=5.0",
         0},
        // Quotients, and numbers said in words after "equal to" and "equals".
        {"hopf", "sigma = 10, beta = 8/3", "sigma=10.0 beta=2.6666666666666665", 0},
        {"hopf", "sigma equal to ten and beta equals 8 / 3", "sigma=10.0 beta=2.6666666666666665",
         0},
        {"hopf", "sigma is three point five, beta = 2", "sigma=3.5 beta=2.0", 0},
        // A Greek letter by its name for the input its meaning names.
        {"limit", "for lambda = -25", "lam=-25.0", 0},
        // A fraction said in words, or as a percentage, for the fraction input;
        // a number joined to a word ("carbon-14") is no value.
        {"dating", "a quarter of its carbon is left, half-life T = 5730", "T=5730.0 p=0.25", 0},
        {"dating", "carbon-14 with 40 percent left and T = 5730", "T=5730.0 p=0.4", 0},
        {"dating", "carbon-14 with 40% left and T = 5730", "T=5730.0 p=0.4", 0},
        // Equations, initial values y(0) and y'(0), and the point y(2).
        {"ode2", "y'' + 4y' + 13y = 0 with y(0) = 1, y'(0) = 0; find y(2)",
         "a=1.0 b=4.0 c=13.0 y0=1.0 v0=0.0 t=2.0", 0},
        {"ode2", "2y'' - 3y' + y = 0, y(0) = -1, y'(0) = 2, at t = 0.5",
         "a=2.0 b=-3.0 c=1.0 y0=-1.0 v0=2.0 t=0.5", 0},
        {"stepper", "y' = t + y, y(0) = 1, h = 0.1, n = 2", R"(f="t + y" t0=0.0 y0=1.0 h=0.1 n=2)",
         0},
        {"stepper", "dy/dt = -2*y with y(0.5) = 3, h = 0.25 and n = ten",
         R"(f="-2*y" t0=0.5 y0=3.0 h=0.25 n=10)", 0},
        // A number for an expression input is that constant; a count is a
        // whole number, and a list keeps its numbers as written.
        {"stepper", "f = 5, y(0) = 1, h = 0.1, n = 2", R"(f="5" t0=0.0 y0=1.0 h=0.1 n=2)", 0},
        {"routh", "Is s^3 + 2s^2 + 3s + 10 stable?", "coeffs=[1,2,3,10]", 0},
        // An ordinal before a noun for a whole-number input; "one" left alone is no value.
        {"eigen", "the 3rd eigenvalue on an interval of length L = 2", "L=2.0 n=3", 0},
        {"eigen", "the second eigenvalue for L = 2", "L=2.0 n=2", 0},
        {"eigen", "which one is it for L = 2", "L=2.0", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        ask::Reading r = written().read(c.key, c.question);
        EXPECT_EQ(inputs_of(r), c.inputs) << joined(r.doubts);
        EXPECT_EQ(r.unread, c.unread);
    }
}

TEST(AskPlace, UnitsOnPlainNumbersAreNoted) {
    ask::Reading r = written().read("cooling", "T0 = 95 °C, Ta = 20, T1 = 60 and t1 = 5 min");
    EXPECT_EQ(inputs_of(r), "T0=95.0 Ta=20.0 T1=60.0 t1=5.0");
    EXPECT_EQ(r.unread, 0u);
    // The minutes are the question's one time unit: the values are counted in
    // them, so that unit is used; so is a temperature's unit for a
    // temperature. No note says a unit is left unused; the one note says
    // that the question names no result.
    EXPECT_EQ(joined(r.notes), "the question does not name a result this capability gives");
    EXPECT_FALSE(has_doubt(r, "T0 is a pure number, but a unit is written after it"));
    r = fixture().read("circuit", "x: 5 m");
    EXPECT_EQ(joined(r.notes),
              "the unit m is not used: this capability takes plain numbers in consistent units");
}

TEST(AskPlace, AnUnnamedResultIsThePrimaryOutput) {
    // Everything stated is placed and only the result is not named: the
    // primary output answers, and the doubt stays as a note.
    ask::Reading r = written().read("limit", "lam = -20 please");
    EXPECT_TRUE(r.complete()) << joined(r.doubts);
    EXPECT_EQ(r.target, "h_max");
    EXPECT_EQ(joined(r.notes), "the question does not name a result this capability gives");
    // With an input missing the doubts stay doubts.
    r = written().read("dating", "p = 0.5 please");
    EXPECT_FALSE(r.complete());
    EXPECT_TRUE(has_doubt(r, "the question does not name a result this capability gives"));
    // "how old" asks for the age, "find y" for y by its symbol.
    r = written().read("dating", "How old is it with T = 5730 and p = 0.5?");
    EXPECT_EQ(r.target, "t");
    EXPECT_TRUE(r.complete()) << joined(r.doubts);
    r = written().read("ode2", "Find y for y'' + y = 0, y(0) = 1, y'(0) = 0 at t = 1.");
    EXPECT_EQ(r.target, "y");
    EXPECT_TRUE(r.complete()) << joined(r.doubts);
}

// Word problems: capabilities whose inputs are described in words, as the
// model describes its applications.
std::vector<pack::Procedure> word_procedures() {
    return {
        procedure("cooling", "Newton's law of cooling: temperature at a time",
                  {input("T0", "number", "initial temperature"),
                   input("Ta", "number", "ambient temperature"),
                   input("k", "number", "cooling constant (> 0)"), input("t", "number", "time")},
                  {output("T", "temperature T(t)")}),
        procedure("tank", "Mixing tank (brine): amount of salt at a time",
                  {input("V", "number", "volume (constant, > 0)"),
                   input("r", "number", "flow rate in = out (> 0)"),
                   input("c_in", "number", "inflow concentration (>= 0)"),
                   input("A0", "number", "initial amount of solute"), input("t", "number", "time")},
                  {output("A", "amount A(t)")}),
        procedure("logistic", "Logistic growth: population at a time",
                  {input("P0", "number", "initial population (> 0)"),
                   input("r", "number", "intrinsic growth rate (> 0)"),
                   input("K", "number", "carrying capacity (> 0)"), input("t", "number", "time")},
                  {output("P", "population P(t)")}),
        procedure("growth", "Exponential growth or decay: value at a time",
                  {input("y0", "number", "initial value y(0)"),
                   input("k", "number", "growth rate (negative for decay)"),
                   input("t", "number", "time")},
                  {output("y", "value y(t)")}),
        procedure("reach", "Time for exponential growth or decay to reach a value",
                  {input("y0", "number", "initial value"), input("y1", "number", "target value"),
                   input("k", "number", "rate constant")},
                  {output("t", "time to reach y1")}),
        procedure("drag", "Falling body with linear drag: velocity",
                  {input("m", "number", "mass (> 0)"),
                   input("c", "number", "linear drag coefficient (> 0)"),
                   input("g", "number", "gravitational acceleration"),
                   input("v0", "number", "initial velocity (downward positive)"),
                   input("t", "number", "time")},
                  {output("v", "velocity v(t)")}),
        procedure("points", "Exponential model through two measurements",
                  {input("t1", "number", "first time"), input("y1", "number", "value at t1"),
                   input("t2", "number", "second time"), input("y2", "number", "value at t2")},
                  {output("k", "rate constant")}),
    };
}

struct WordFixture {
    engine::Engine engine = ask_fixtures::make_engine(word_procedures());
    ask::SearchIndex index = declared_index(engine.pack, ask_place_tables::kWords);

    ask::Reading read(std::string_view key, std::string_view question) const {
        std::vector<ask::Token> tokens = ask::tokenize(question);
        ask::QuestionWords words = ask::question_words(index, tokens);
        words.math = ask::read_math(tokens, std::vector<bool>(tokens.size(), false));
        return ask::place_values(engine, index,
                                 *engine::find_procedure(engine.pack.procedures, key), words);
    }
};

const WordFixture& words() {
    static const WordFixture* f = new WordFixture();
    return *f;
}

void check_words(std::span<const PlaceCase> cases) {
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.question);
        ask::Reading r = words().read(c.key, c.question);
        EXPECT_EQ(inputs_of(r), c.inputs) << joined(r.doubts);
        EXPECT_EQ(r.unread, c.unread);
    }
}

TEST(AskPlace, WordsBesideANumberNameItsInput) {
    const PlaceCase kCases[] = {
        // The room, office or kitchen is the surroundings; the other
        // temperature is the initial one, the minutes the time.
        {"cooling",
         "a cup of coffee at 90 C is left in a 20 C office, k = 0.05 per minute; how hot "
         "after 15 min?",
         "T0=90.0 Ta=20.0 k=0.05 t=15.0", 0, ""},
        {"cooling",
         "a thermometer reading 5 degrees is brought into a room at 22 degrees, k = 0.2. "
         "reading after 3 min?",
         "T0=5.0 Ta=22.0 k=0.2 t=3.0", 0, ""},
        {"cooling", "a pie at 180 C goes into a kitchen at 22 C, cooling constant 0.03, 30 min",
         "T0=180.0 Ta=22.0 k=0.03 t=30.0", 0, ""},
        // A village of N people is the capacity, "starting with" the initial value.
        {"logistic",
         "a rumour spreads through a village of 800 people, starting with 4, rate 0.5 per day. "
         "how many know after 10 days?",
         "P0=4.0 r=0.5 K=800.0 t=10.0", 0, ""},
        {"logistic", "carrying capacity 1200, starts at 100, growth rate 0.25; size after 8 years",
         "P0=100.0 r=0.25 K=1200.0 t=8.0", 0, ""},
        // "from A to B": A the initial value, B the target.
        {"reach", "how long to grow from 1000 to 5000 at a rate of 6%?",
         "y0=1000.0 y1=5000.0 k=0.06", 0, ""},
    };
    check_words(kCases);
}

TEST(AskPlace, UnitsTellTheQuantity) {
    const PlaceCase kCases[] = {
        // Litres are a volume, kg/L a concentration, L/min a flow rate, minutes a
        // time, salt the solute; "pure water" holds no solute.
        {"tank",
         "tank holds 100 L of pure water, brine with 0.5 kg/L flows in at 4 L/min and out at "
         "the same rate. salt after 10 min?",
         "V=100.0 r=4.0 c_in=0.5 A0=0.0 t=10.0", 0, ""},
        // The same flow written for the inflow and the outflow is one value.
        {"tank",
         "a tank with 200 L contains 5 kg of salt. water with 0.2 kg/L of salt enters at 10 "
         "L/min, leaves at 10 L/min. salt after 15 min?",
         "V=200.0 r=10.0 c_in=0.2 A0=5.0 t=15.0", 0, ""},
        // A mass fits no temperature and no time: it stays unplaced.
        {"cooling", "a 300 g cup at 90 C in a 20 C room, k = 0.1, after 5 min",
         "T0=90.0 Ta=20.0 k=0.1 t=5.0", 1, ""},
        // A mass in kg is the mass; "starting from rest" is no initial velocity.
        {"drag",
         "a 5 kg ball falls with drag c = 2, g = 9.8, starting from rest. velocity at t = 2?",
         "m=5.0 c=2.0 g=9.8 v0=0.0 t=2.0", 0, ""},
    };
    check_words(kCases);
}

TEST(AskPlace, RatesWrittenAsPercentages) {
    const PlaceCase kCases[] = {
        // A percentage rate is a fraction; a decay is negative where the
        // input's meaning says so.
        {"growth", "bacteria decay at 8% per day, starting with 500. how many after 3 days?",
         "y0=500.0 k=-0.08 t=3.0", 0, ""},
        {"growth", "a colony grows 7% per day from 200; size after 5 days?",
         "y0=200.0 k=0.07 t=5.0", 0, ""},
        // A decay said anywhere in the question is the rate's: 5000 reaches
        // 1000 only with a negative rate constant.
        {"reach", "how long to decay from 5000 to 1000 at a rate of 6%?",
         "y0=5000.0 y1=1000.0 k=-0.06", 0, ""},
    };
    check_words(kCases);
}

// The English around numbers is the table's: a word added to a class of
// the table reads as the words of that class, with no change to the reader;
// the same question under the table without it reads otherwise.
TEST(AskPlace, WordsAroundNumbersAreReadAsTheTableDeclaresThem) {
    struct Case {
        const char* key;
        const char* declared;  // a class of the table
        const char* with;      // the same class, one word added
        const char* question;
        const char* inputs;  // the reading with the word added
    };
    const Case kCases[] = {
        {"tank", R"("per":["per","each","every"])", R"("per":["per","each","every","pro"])",
         "tank holds 100 L of pure water, brine with 0.5 kg pro L flows in at 4 L pro min and "
         "out at the same rate. salt after 10 min?",
         "V=100.0 r=4.0 c_in=0.5 A0=0.0 t=10.0"},
        {"growth", R"("percent":["percent","per cent"])",
         R"("percent":["percent","per cent","pct"])",
         "a colony grows 7 pct per day from 200; size after 5 days?", "y0=200.0 k=0.07 t=5.0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        std::string table = ask_place_tables::kWords;
        const std::size_t at = table.find(c.declared);
        ASSERT_NE(at, std::string::npos);
        table.replace(at, std::string_view(c.declared).size(), c.with);
        const WordFixture& plain = words();
        const ask::SearchIndex index = declared_index(plain.engine.pack, table.c_str());
        std::vector<ask::Token> tokens = ask::tokenize(c.question);
        ask::QuestionWords said = ask::question_words(index, tokens);
        said.math = ask::read_math(tokens, std::vector<bool>(tokens.size(), false));
        const ask::Reading r =
            ask::place_values(plain.engine, index,
                              *engine::find_procedure(plain.engine.pack.procedures, c.key), said);
        EXPECT_EQ(inputs_of(r), c.inputs) << joined(r.doubts);
        EXPECT_NE(inputs_of(plain.read(c.key, c.question)), c.inputs);
    }
}

TEST(AskPlace, ANumberLeftOverNeedsWordsThatFitIt) {
    const PlaceCase kCases[] = {
        // The question writes its times in hours: a bare number is no time.
        {"growth", "starting with 300, k = 0.25 per hour. when will there be 10000?",
         "y0=300.0 k=0.25", 1, ""},
        // "grow to" names a target, not the initial amount left open.
        {"growth", "k = 0.2 per hour: after 3 hours the cells grow to 5000", "k=0.2 t=3.0", 1, ""},
        // Words of no other role: the lone number is the lone input.
        {"growth", "a colony grows at 25% per hour for 2 hours from 300", "y0=300.0 k=0.25 t=2.0",
         0, ""},
    };
    check_words(kCases);
}

TEST(AskPlace, ATimeAskedOfACapabilityThatGivesNoneIsDoubted) {
    // The growth stand-in gives a value, the reach stand-in a time.
    const char* kQuestion = "how long until 300 grows to 900 with k = 0.1?";
    const std::string doubt = "the asked 'how long' is not a word of this capability";
    EXPECT_TRUE(has_doubt(words().read("growth", kQuestion), doubt));
    EXPECT_FALSE(has_doubt(words().read("reach", kQuestion), doubt));
    EXPECT_TRUE(has_doubt(words().read("growth", "when will 300 reach 900 if k = 0.1?"),
                          "the asked 'when will' is not a word of this capability"));
}

TEST(AskPlace, AfterOpensATimeOfItsOwn) {
    // "temperature after 5 min": the words before "after" name the asked
    // result, not the number; the minutes are read with it.
    ask::Reading r = words().read(
        "cooling", "a cup at 90 C in a 20 C room, k = 0.1: temperature after 5 minutes");
    EXPECT_EQ(inputs_of(r), "T0=90.0 Ta=20.0 k=0.1 t=5.0");
    EXPECT_EQ(r.unread, 0u);
    EXPECT_FALSE(has_doubt(r, "the words before 5 describe a result, not t")) << joined(r.doubts);
    EXPECT_FALSE(
        has_doubt(r, "the question asks about 'minute', which this capability does not mention"))
        << joined(r.doubts);
}

TEST(AskPlace, TwoMeasurementsAreTwoPoints) {
    const PlaceCase kCases[] = {
        // "N at t = T": a value and its time, the first and the second.
        {"points", "the culture goes from 200 cells at t = 1 to 1,600 cells at t = 4",
         "t1=1.0 y1=200.0 t2=4.0 y2=1600.0", 0, ""},
        {"points", "bacteria: 50 at time 0 and 400 at time 3 h. rate?",
         "t1=0.0 y1=50.0 t2=3.0 y2=400.0", 0, ""},
        // One measurement alone is no pair: neither value finds an input.
        {"points", "50 at t = 0, rate?", "", 2, ""},
    };
    check_words(kCases);
}

}  // namespace VN_FILE_ID
}  // namespace
