// The answer card's texts: the method line as plain text, an input's meaning
// in a student's words, and the message of an answer that asks for empty
// inputs.
#include "ui/app_answer.h"

#include <gtest/gtest.h>

namespace {
namespace VN_FILE_ID {

TEST(AnswerTexts, MethodLinesReadAsPlainText) {
    const struct {
        const char* in;
        const char* want;
    } cases[] = {
        {"y_p = A t^m e^{st}", "y_p = A t^m e^(st)"},
        {"u = sum b_n e^{-alpha (n pi/L)^2 t} sin(n pi x/L)",
         "u = sum b_n e^(-\u03b1 (n \u03c0/L)\u00b2 t) sin(n \u03c0 x/L)"},
        {"y_{k+1} = y_k + h f(t_{k+1}, y_{k+1})", "y_(k+1) = y_k + h f(t_(k+1), y_(k+1))"},
        {"y_{p} = A t^{m} e^{st}", "y_p = A t^m e^(st)"},
        {"w0 = sqrt(k/m), zeta = c/(2 sqrt(mk))", "w0 = \u221a(k/m), \u03b6 = c/(2 \u221a(mk))"},
        // Squares and cubes only: a power that goes on is left as written.
        {"a r^2 + b r^3 + r^23", "a r\u00b2 + b r\u00b3 + r^23"},
        {"stable for r <= 1/2; x >= 0; (r + 1 -+ s)",
         "stable for r \u2264 1/2; x \u2265 0; (r + 1 \u2213 s)"},
        // Names of letters inside longer words stay; a script in nested braces.
        {"theta beta alphabet e^{a^{2}}", "\u03b8 \u03b2 alphabet e^(a\u00b2)"},
        {"L{t^n e^{zt}}", "L{t^n e^(zt)}"},
        // An unclosed brace runs to the end.
        {"e^{-k t", "e^(-k t)"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(app::readable_formula(c.in), c.want) << c.in;
}

TEST(AnswerTexts, MeaningsInAStudentsWords) {
    EXPECT_EQ(app::plain_meaning("time (>= 0)"), "time, \u2265 0");
    EXPECT_EQ(app::plain_meaning("position (0 <= x <= L)"), "position, 0 \u2264 x \u2264 L");
    EXPECT_EQ(app::plain_meaning("time"), "time");
    // Only a closing note is joined; brackets inside stay.
    EXPECT_EQ(app::plain_meaning("initial profile f(x), a polynomial in x"),
              "initial profile f(x), a polynomial in x");
    EXPECT_EQ(app::plain_meaning("velocity v(t)"), "velocity v(t)");
    EXPECT_EQ(app::plain_meaning(""), "");
}

data::InputField field(const char* symbol, const char* meaning, const char* value,
                       bool required = true) {
    data::InputField f;
    f.symbol = symbol;
    f.meaning = meaning;
    f.value = value;
    f.required = required;
    return f;
}

TEST(AnswerTexts, EmptyInputsAreNamedInTheWindow) {
    const std::string engine_text =
        "heat_equation_series needs t (time (>= 0)). Example: solve('heat_equation_series', …).";
    compute::ComputeResult r;
    r.outcome = engine::Outcome::NeedsInput;
    r.message = engine_text;
    data::CapabilityForm form;
    form.inputs = {field("L", "rod length (> 0)", "1"), field("t", "time (>= 0)", "  "),
                   field("N", "terms", "", false)};
    EXPECT_EQ(app::shown_message(r, form), "Enter a value for t (time, \u2265 0)");

    form.inputs[0].value = "";
    EXPECT_EQ(app::shown_message(r, form),
              "Enter values for L (rod length, > 0) and t (time, \u2265 0)");
    form.inputs.push_back(field("x", "", ""));
    EXPECT_EQ(app::shown_message(r, form),
              "Enter values for L (rod length, > 0), t (time, \u2265 0) and x");

    // The input being found is not asked for.
    form.target = "x";
    r.outcome = engine::Outcome::MissingInput;
    EXPECT_EQ(app::shown_message(r, form),
              "Enter values for L (rod length, > 0) and t (time, \u2265 0)");
    // Each input asked for is told so where it stands; the others are not.
    const char* at_input[] = {"Enter a value for L (rod length, > 0)",
                              "Enter a value for t (time, \u2265 0)", "", ""};
    for (std::size_t i = 0; i < form.inputs.size(); ++i)
        EXPECT_EQ(app::missing_input_message(r, form, form.inputs[i]), at_input[i])
            << form.inputs[i].symbol;

    // Nothing empty any more, or another kind of answer: the engine's text.
    for (data::InputField& f : form.inputs) f.value = "1";
    EXPECT_EQ(app::shown_message(r, form), engine_text);
    EXPECT_EQ(app::missing_input_message(r, form, form.inputs[1]), "");
    form.inputs[1].value = "";
    r.outcome = engine::Outcome::InvalidInput;
    EXPECT_EQ(app::shown_message(r, form), engine_text);
    EXPECT_EQ(app::missing_input_message(r, form, form.inputs[1]), "");
}

}  // namespace VN_FILE_ID
}  // namespace
