// The command reader's value readers: input matching, unit checks, change
// verbs, set phrases and the question test, on hand-made screens.
#include "intent/intent_values.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automation/action_text.h"
#include "automation/step_forms.h"
#include "intent/intent.h"
#include "intent/intent_words.h"

namespace {
namespace VN_FILE_ID {

using intent::ScreenContext;
using intent::ScreenInput;

ScreenInput number(std::string symbol, std::string meaning, std::string value,
                   std::string unit = "", std::string type = "number") {
    ScreenInput in{std::move(symbol),
                   std::move(meaning),
                   std::move(value),
                   std::move(unit),
                   std::move(type),
                   false,
                   {}};
    in.takes_unit = !in.unit.empty();
    return in;
}

// A capability with units, a choice, a boolean, an integer and a text input.
ScreenContext circuit() {
    ScreenContext c;
    c.view = "capability";
    c.open_path = "differential_equations/test";
    c.inputs = {number("R1", "resistance", "120", "ohm"),
                number("C", "capacitance", "2.2", "uF"),
                number("n", "number of steps", "5", "", "integer"),
                number("z", "position", "1.23456789"),
                number("L", "length", "2"),
                number("l", "lambda", "3"),
                number("y0", "initial value y0", "1"),
                number("x0", "initial value x0", "0"),
                number("I", "current", "1", "A"),
                ScreenInput{"method",
                            "method",
                            "Euler",
                            "",
                            "choice",
                            false,
                            {"Euler", "Improved Euler", "Runge-Kutta 4"}},
                ScreenInput{"damped", "damping on", "false", "", "boolean", false, {}},
                ScreenInput{"f", "right-hand side", "t + y", "", "text", false, {}}};
    return c;
}

// The outcome as one text: the plan's actions, "message: ..." or "not mine".
// A plan's say text follows its actions after " | say: ".
std::string outcome(const intent::ReaderOutcome& out) {
    if (std::holds_alternative<intent::NotMine>(out)) return "not mine";
    if (const auto* m = std::get_if<intent::Message>(&out)) return "message: " + m->text;
    std::string text;
    const intent::CommandPlan& plan = std::get<intent::CommandPlan>(out);
    for (const step::Step& a : plan.actions)
        text += (text.empty() ? "" : "; ") + action::action_to_text(a);
    if (plan.say) text += " | say: " + *plan.say;
    return text;
}

TEST(IntentValues, MatchesInputs) {
    ScreenContext c = circuit();
    struct Case {
        std::string_view words;
        std::string_view want;  // a symbol, "none" or "several"
    };
    constexpr Case kCases[] = {
        {"L", "L"},
        {"l", "l"},
        {"r1", "R1"},
        {"R1 value", "R1"},
        {"R1 resistance", "R1"},
        {"R1 foo", "none"},
        {"the steps", "n"},
        {"initial", "several"},
        {"initial value y0", "y0"},
        {"the value", "none"},
        {"capacitances", "C"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.words);
        intent::InputMatch m = intent::match_input(c.inputs, intent::split_words(k.words));
        std::string got = std::holds_alternative<intent::NoInput>(m) ? "none"
                          : std::holds_alternative<intent::Message>(m)
                              ? "several"
                              : c.inputs[std::get<std::size_t>(m)].symbol;
        EXPECT_EQ(got, k.want);
    }
    auto several = intent::match_input(c.inputs, intent::split_words("initial"));
    EXPECT_EQ(std::get<intent::Message>(several).text,
              "\"initial\" fits more than one input: y0 (initial value y0), x0 (initial value x0); "
              "name it by its symbol");
}

TEST(IntentValues, ReadsChangeVerbs) {
    ScreenContext c = circuit();
    struct Case {
        std::string_view sentence, want;
    };
    constexpr Case kCases[] = {
        {"double R1", "set R1 \"240\" ohm"},
        {"halve n", "set n 3"},
        {"halve R1 twice", "set R1 \"240\" ohm"},
        {"make R1 bigger", "set R1 \"240\" ohm"},
        {"make R1 much bigger", "set R1 \"1200\" ohm"},
        {"make R1 a bit bigger", "set R1 \"132\" ohm"},
        {"make R1 a bit bigger by much", "set R1 \"132\" ohm"},
        {"raise R1 down", "not mine"},
        {"increase C by 10%", "set C \"2.42\" uF"},
        {"decrease C by 10%", "set C \"1.98\" uF"},
        {"add 10% to C", "set C \"2.42\" uF"},
        {"increase R1 to 5 kohm", "set R1 \"5\" kohm"},
        {"increase R1 to 10%", "set R1 \"132\" ohm"},
        {"reduce C by 100 nF", "set C \"2.1\" uF"},
        {"reduce R1 by 5 V", "message: R1 is in ohm; V is another quantity"},
        {"divide R1 by 0", "message: dividing by zero is not a value"},
        {"divide R1 by two", "set R1 \"60\" ohm"},
        {"double it",
         "message: which input? The inputs are R1, C, n, z, L, l, y0, x0, I, method, damped, f"},
        {"double that", "not mine"},
        {"double R9",
         "message: the open capability has no input \"R9\": its inputs are R1, C, n, z, L, l, y0, "
         "x0, I, method, damped, f"},
        {"double foo", "not mine"},
        {"double method",
         "message: method is \"Euler\" now: only a number can be made larger or smaller"},
        {"double z", "set z 2.46914"},
        {"double x",
         "message: which input? The inputs are R1, C, n, z, L, l, y0, x0, I, method, damped, f"},
        {"multiply L by 3", "set L 6"},
        {"take 2 from n", "set n 3"},
        {"add 5 kg to C", "message: \"kg\" is not a unit for C"},
        {"add 5 mV to L", "message: L has no unit to compare mV with"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.sentence);
        EXPECT_EQ(outcome(intent::read_change(intent::split_words(k.sentence), c)), k.want);
    }
}

TEST(IntentValues, ChangeVerbsFollowTheInputSetBefore) {
    ScreenContext c = circuit();
    c.last_set = "L";
    EXPECT_EQ(outcome(intent::read_change(intent::split_words("double it"), c)), "set L 4");
    ScreenContext enlarged = circuit();
    enlarged.enlarged_figure = 2;
    EXPECT_EQ(outcome(intent::read_change(intent::split_words("make it smaller"), enlarged)),
              "close");
    ScreenContext negative = circuit();
    negative.inputs[2].value = "-5";
    EXPECT_EQ(outcome(intent::read_change(intent::split_words("cut n in half"), negative)),
              "set n -3");
    ScreenContext big = circuit();
    big.inputs[3].value = "1e9";
    EXPECT_EQ(outcome(intent::read_change(intent::split_words("triple z"), big)), "set z 3e9");
}

TEST(IntentValues, ReadsSetPhrases) {
    ScreenContext c = circuit();
    struct Case {
        std::string_view sentence, want;
    };
    constexpr Case kCases[] = {
        {"set R1 to 120 ohm", "set R1 \"120\" ohm"},
        {"R1 = 4.7 k", "set R1 \"4.7\" kohm"},
        {"set R1 to 2 M", "set R1 \"2\" Mohm"},
        {"set R1 to 120 ohm please", "set R1 \"120\" ohm"},
        {"set R1 to 120 ohm quickly", "not mine"},
        {"use 2 for n", "set n 2"},
        {"use 2 ohm for R9",
         "message: the open capability has no input \"R9\": its inputs are R1, C, n, z, L, l, y0, "
         "x0, I, method, damped, f"},
        {"set it to 5",
         "message: which input? The inputs are R1, C, n, z, L, l, y0, x0, I, method, damped, f"},
        {"set to 5", "not mine"},
        {"5 ohm", "not mine"},
        {"set R9 to 5",
         "message: the open capability has no input \"R9\": its inputs are R1, C, n, z, L, l, y0, "
         "x0, I, method, damped, f"},
        // A name that is no input: the page's inputs are named.
        {"set foo to 5",
         "message: the open capability has no input \"foo\": its inputs are R1, C, n, z, L, l, y0, "
         "x0, I, method, damped, f"},
        {"set method to 5", "message: method is one of: Euler, Improved Euler, Runge-Kutta 4"},
        {"set method to improved euler", "set method Improved Euler"},
        {"set method to banana", "message: method is one of: Euler, Improved Euler, Runge-Kutta 4"},
        {"use improved euler", "set method Improved Euler"},
        {"use euler", "set method Euler"},
        {"set damped to on", "set damped true"},
        {"set damped on", "set damped true"},
        {"turn damped off", "not mine"},
        // A one-letter symbol is named in its own case: the page's inputs are
        // listed, f among them.
        {"set F to sin t",
         "message: the open capability has no input \"F\": its inputs are R1, C, n, z, L, l, y0, "
         "x0, I, method, damped, f"},
        {"switch the speed to fast",
         "message: the open capability has no input \"speed\": its inputs are R1, C, n, z, L, l, "
         "y0, x0, I, method, damped, f"},
        {"use speed to fast", "not mine"},
        {"set f to sin t", "set f sin t"},
        {"set R1 to high", "not mine"},
        {"what is R1", "not mine"},
        {"how much is 5 ohm", "not mine"},
        // A unit on a plain number is left out and said to be.
        {"set n to 3 V",
         "set n 3 | say: the unit V is not used: this capability takes plain numbers in "
         "consistent units"},
        {"set n to 3", "set n 3"},
        {"set R1 to 5 V", "message: R1 (resistance) is in ohm; 5 V is another quantity"},
        {"set R1 to 5 mph", "set R1 \"5\" mph"},
        {"set I to 3 k", "message: kA is not a unit"},
        {"set R1 to 10%",
         "message: R1 takes a value, not a percentage (say \"increase R1 by 10%\")"},
        {"make the steps a thousand", "set n 1000"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.sentence);
        EXPECT_EQ(outcome(intent::read_set_value(intent::split_words(k.sentence), c)), k.want);
    }
    ScreenContext none;
    none.view = "model";
    EXPECT_EQ(outcome(intent::read_set_value(intent::split_words("R9 = 5"), none)),
              "message: no capability is open, so there is no input \"R9\" (open one first)");
    c.last_set = "R1";
    EXPECT_EQ(outcome(intent::read_set_value(intent::split_words("set it to 5"), c)),
              "set R1 \"5\" ohm");
}

// A quantity by its name, the exponents of kg, m, s and K, and its unit words.
intent::InputQuantity quantity(std::string name, std::array<std::int64_t, 4> kg_m_s_k,
                               std::vector<std::string> words = {}) {
    intent::InputQuantity q{std::move(name), {}, std::move(words)};
    q.dim.e[0].num = kg_m_s_k[0];
    q.dim.e[1].num = kg_m_s_k[1];
    q.dim.e[2].num = kg_m_s_k[2];
    q.dim.e[4].num = kg_m_s_k[3];
    return q;
}

// A mass on a spring with a damper, as this model declares it: plain numbers
// whose roles name the quantities they measure.
ScreenContext oscillator() {
    ScreenContext c;
    c.view = "capability";
    c.open_path = "differential_equations/test";
    c.inputs = {number("m", "mass (> 0)", "1"),
                number("c", "damping coefficient", "0.5"),
                number("k", "spring constant", "4"),
                number("T0", "initial temperature", "90"),
                number("t", "time", "3"),
                number("sigma", "Prandtl number", "10"),
                number("x", "position", "1"),
                number("n", "number of steps", "5", "", "integer")};
    c.inputs[0].quantities = {quantity("mass", {1, 0, 0, 0}, {"kg", "g"})};
    c.inputs[1].quantities = {quantity("linear_drag", {1, 0, -1, 0})};
    c.inputs[2].quantities = {quantity("stiffness", {1, 0, -2, 0})};
    c.inputs[3].quantities = {quantity("temperature", {0, 0, 0, 1}, {"deg", "°c", "c"})};
    c.inputs[4].quantities = {quantity("time", {0, 0, 1, 0}, {"s", "min", "yr"})};
    c.inputs[5].quantities = {quantity("number", {0, 0, 0, 0})};
    c.inputs[7].quantities = {quantity("count", {0, 0, 0, 0})};
    return c;
}

TEST(IntentValues, ChecksUnitsAgainstTheQuantityAnInputMeasures) {
    ScreenContext c = oscillator();
    const std::string kNote =
        " | say: the unit {} is not used: this capability takes plain "
        "numbers in consistent units";
    auto noted = [&](std::string set, std::string unit) {
        std::string note = kNote;
        note.replace(note.find("{}"), 2, unit);
        return set + note;
    };
    struct Case {
        std::string_view sentence;
        std::string want;
    };
    const Case kCases[] = {
        // Units of the quantity the input measures: the number is set.
        {"set the spring constant to 20 N/m", noted("set k 20", "N/m")},
        {"set k to 20 kg/s^2", noted("set k 20", "kg/s^2")},
        {"set c to 14 kg/s", noted("set c 14", "kg/s")},
        {"damping 1.2 N·s/m", noted("set c 1.2", "N·s/m")},
        {"set c to 1.2 N*s/m", noted("set c 1.2", "N*s/m")},
        {"set c to 1.2 N s/m", noted("set c 1.2", "N·s/m")},
        {"set the mass to 4 kg", noted("set m 4", "kg")},
        {"set t to 2 min", noted("set t 2", "min")},
        {"set t to 2 hours", noted("set t 2", "h")},
        {"set T0 to 95 degrees", noted("set T0 95", "deg")},
        // A unit the engine does not know, or an input with no quantity: as before.
        {"set x to 3 kg", noted("set x 3", "kg")},
        {"set k to 20 N/banana", "not mine"},
        // A unit of another quantity is refused.
        {"set the spring constant to 20 kg",
         "message: k (spring constant) is a stiffness; 20 kg is another quantity"},
        {"set the mass to 3 N/m", "message: m (mass (> 0)) is a mass; 3 N/m is another quantity"},
        {"set c to 2 N/m",
         "message: c (damping coefficient) is a linear drag; 2 N/m is another quantity"},
        {"set t to 2 kg", "message: t (time) is a time; 2 kg is another quantity"},
        // A pure number takes no unit at all.
        {"set sigma to 10 m/s", "message: sigma is a pure number: it takes no unit (m/s)"},
        {"set n to 3 V", "message: n is a pure number: it takes no unit (V)"},
        {"set n to 3", "set n 3"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.sentence);
        EXPECT_EQ(outcome(intent::read_set_value(intent::split_words(k.sentence), c)), k.want);
    }
}

// A method chosen by the names a model declares for its values, beside their
// own texts: the longest name in the words decides, and a name of a value
// this page does not offer names none of the values inside it.
TEST(IntentValues, ReadsChoicesByTheirDeclaredNames) {
    ScreenContext c;
    c.view = "capability";
    c.open_path = "differential_equations/test";
    ScreenInput method{
        "method", "method", "euler", "", "choice", false, {"euler", "heun", "midpoint", "rk4"}};
    method.choice_names = {{"heun", "improved euler"},       {"heun", "heun"},
                           {"rk4", "runge kutta"},           {"rk4", "classical rk4"},
                           {"euler", "forward euler"},       {"backward euler", "implicit euler"},
                           {"trapezoidal", "trapezium rule"}};
    c.inputs = {method, number("h", "step size (> 0)", "0.1"),
                number("n", "number of steps", "10", "", "integer")};
    struct Case {
        std::string_view sentence, want;
    };
    constexpr Case kCases[] = {
        {"use improved euler", "set method heun"},
        {"set method to improved euler", "set method heun"},
        {"switch the method to improved euler", "set method heun"},
        {"use heun's method", "set method heun"},
        {"use euler", "set method euler"},
        {"use forward euler", "set method euler"},
        {"use runge kutta", "set method rk4"},
        {"use the classical rk4 scheme", "set method rk4"},
        {"switch to rk4", "set method rk4"},
        {"use the midpoint method", "set method midpoint"},
        {"use implicit euler", "message: method is one of: euler, heun, midpoint, rk4"},
        {"set method to implicit euler", "message: method is one of: euler, heun, midpoint, rk4"},
        // A value the page lacks, with none of its values inside its name, is
        // left to the other readers.
        {"use the trapezium rule", "not mine"},
        // "the step" in the singular may be either input; "20 steps" is the
        // count.
        {"use 20 steps", "set n 20"},
        {"set the step size to 0.05", "set h 0.05"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.sentence);
        EXPECT_EQ(outcome(intent::read_set_value(intent::split_words(k.sentence), c)), k.want);
    }
    EXPECT_EQ(outcome(intent::read_change(intent::split_words("make the step smaller"), c)),
              "message: \"step\" fits more than one input: h (step size (> 0)), n (number of "
              "steps); name it by its symbol");
    EXPECT_EQ(outcome(intent::read_change(intent::split_words("halve the steps"), c)), "set n 5");
}

TEST(IntentValues, ReadsPolynomialsTypedForTheirCoefficients) {
    ScreenInput coeffs =
        number("coeffs", "polynomial coefficients, highest power first", "1, 3", "", "vector");
    coeffs.coefficient_order = "descending";
    ScreenInput p = number("p", "forcing coefficients (ascending powers of t)", "1", "", "vector");
    p.coefficient_order = "ascending";
    ScreenContext c;
    c.view = "capability";
    c.open_path = "differential_equations/test";
    c.inputs = {coeffs, p};
    const std::string kRefused =
        "\" is not a polynomial in one variable; coeffs takes its "
        "coefficients, e.g. s^3 + 2s + 8";
    struct Case {
        std::string_view sentence;
        std::string want;
    };
    // Expected lists from sympy's Poly(...).all_coeffs().
    const Case kCases[] = {
        {"set the polynomial to s^3 + s^2 + 2s + 8", "set coeffs 1, 1, 2, 8"},
        {"set the polynomial to s^3 + 8", "set coeffs 1, 0, 0, 8"},
        {"set coeffs to 2x^2 - x/2 - 3", "set coeffs 2, -0.5, -3"},
        {"set coeffs to (s+1)^3", "set coeffs 1, 3, 3, 1"},
        {"set coeffs to -z^2/4 + 3z/2", "set coeffs -0.25, 1.5, 0"},
        {"coeffs = 0.5q^2 - 2", "set coeffs 0.5, 0, -2"},
        {"set coeffs to 1, 3, 3, 1", "set coeffs 1, 3, 3, 1"},  // a list stays as typed
        {"set p to t^2 + 1", "set p 1, 0, 1"},                  // lowest power first
        {"set coeffs to sin(s) + 1", "message: \"sin ( s ) + 1" + kRefused},
        {"set coeffs to s^2 + x", "message: \"s^2 + x" + kRefused},
        {"set coeffs to s^-1 + 2", "message: \"s^-1 + 2" + kRefused},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.sentence);
        EXPECT_EQ(outcome(intent::read_set_value(intent::split_words(k.sentence), c)), k.want);
    }
}

TEST(IntentValues, ReadsChoiceValues) {
    ScreenContext c = circuit();
    const ScreenInput& method = c.inputs[9];
    const ScreenInput& damped = c.inputs[10];
    auto choice = [](const ScreenInput& in, std::string_view words) {
        return intent::read_choice_value(in, intent::split_words(words)).value_or("none");
    };
    EXPECT_EQ(choice(method, "runge kutta 4"), "Runge-Kutta 4");
    EXPECT_EQ(choice(method, "runge-kutta"), "none");
    EXPECT_EQ(choice(method, "use improved euler"), "Improved Euler");
    EXPECT_EQ(choice(damped, "set damping on"), "true");
    EXPECT_EQ(choice(damped, "turn it off"), "false");
    EXPECT_EQ(choice(damped, "yes or no"), "true");
}

TEST(IntentValues, TellsQuestions) {
    struct Case {
        std::string_view sentence;
        bool question;
    };
    constexpr Case kCases[] = {
        {"what is R", false},
        {"what is the resistance", true},
        {"R1 10 kohm 5 V", true},
        {"set 10%", false},
        {"voltage across 10 kohm", true},
        {"x = 2 y", false},
        {"open the window please now", false},
        {"is it stable ?", false},
        {"how old is a sample with half-life 5730 years", true},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.sentence);
        EXPECT_EQ(intent::looks_like_question(intent::split_words(k.sentence)), k.question);
    }
}

TEST(IntentValues, DescribesInputs) {
    EXPECT_EQ(intent::describe_input("h", "step size (> 0)", "0.1", ""),
              "Step size (> 0) h is 0.1.");
    EXPECT_EQ(intent::describe_input("h", "step size (> 0)", "0.1", "s"),
              "Step size (> 0) h is 0.1 s.");
    EXPECT_EQ(intent::describe_input("h", "", "0.1", ""), "h is 0.1.");
    EXPECT_EQ(intent::describe_input("a", "\u00E9cart", "1", ""), "\u00C9cart a is 1.");
}

}  // namespace VN_FILE_ID
}  // namespace
