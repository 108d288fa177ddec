// Text helpers of the figures: output references and labels, complex and
// unit texts, changed inputs and case changes.
#include "figures/figures_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace VN_FILE_ID {

using figures::AnswerOutput;
using figures::OutputRef;

// Each entry holds a name, a unit, a meaning and a value, and stands for one special case: a plain
// quantity, a number too large for a double, a list without unit or meaning, a string that looks
// like a number, and a meaning too long for a label.
std::vector<AnswerOutput> outputs() {
    return {
        {"V", "V", "voltage across the load", json::Value::number_text("2.5")},
        {"big", "1", "", json::Value::number_text("1e400")},
        {"list", "", "", json::Value::array({json::Value::number(1), json::Value::number(2)})},
        {"word", "m", "", json::Value::string("3")},
        {"long", "", std::string(60, 'm'), json::Value::number(1)},
    };
}

TEST(OutputRefs, FiniteValues) {
    std::vector<AnswerOutput> out = outputs();
    struct Case {
        // A name and an optional index into a list value; the index counts from 0, so {"list", 1}
        // is the second entry, 2.0.
        OutputRef ref;
        std::optional<double> want;
    };
    const Case cases[] = {
        {{"V", std::nullopt}, 2.5},
        {{"big", std::nullopt}, std::nullopt},  // not finite as a double
        {{"list", 1}, 2.0},
        {{"list", 2}, std::nullopt},             // index equal to the length
        {{"list", std::nullopt}, std::nullopt},  // a list is not a number
        {{"word", std::nullopt}, std::nullopt},  // a string is not a number
        {{"none", std::nullopt}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref.name);
        // Despite its name the function returns the number itself, or none, so the value is
        // compared and not just its presence.
        EXPECT_EQ(figures::output_is_finite(out, c.ref), c.want);
    }
}

TEST(OutputRefs, Labels) {
    std::vector<AnswerOutput> out = outputs();
    EXPECT_EQ(figures::output_axis_label(out, {"V", std::nullopt}), "Voltage across the load (V)");
    // Without a meaning the name is used, and the index from 0 is shown counting from 1.
    EXPECT_EQ(figures::output_axis_label(out, {"list", 0}), "List, entry 1");
    EXPECT_EQ(figures::output_axis_label(out, {"big", std::nullopt}), "Big");  // unit "1"
    // An unknown name still gives a label, made from the name itself.
    EXPECT_EQ(figures::output_axis_label(out, {"none", std::nullopt}), "None");
    // The 60 letters are cut to 45 and three dots are added, 48 characters in all; the first one
    // is capitalized as in any axis label.
    EXPECT_EQ(figures::output_axis_label(out, {"long", std::nullopt}),
              "M" + std::string(44, 'm') + "...");
    // Unlike the axis label, this one has no unit and does not capitalize: the meaning is used
    // first, then the name, even if no output has it.
    EXPECT_EQ(figures::output_label(out, "V"), "voltage across the load");
    EXPECT_EQ(figures::output_label(out, "list"), "list");
    EXPECT_EQ(figures::output_label(out, "zz"), "zz");
}

TEST(Texts, ComplexText) {
    EXPECT_EQ(figures::complex_text(2, 0), "2");
    // The sign of the imaginary part becomes the operator between the parts, and a part that is
    // exactly zero is dropped, as in the case above.
    EXPECT_EQ(figures::complex_text(-0.5, 1.5), "-0.5 + 1.5i");
    EXPECT_EQ(figures::complex_text(1, -2), "1 - 2i");
    // Numbers are rounded to four significant digits, not to fixed decimals, so a tiny imaginary
    // part stays visible.
    EXPECT_EQ(figures::complex_text(1.23456, 1e-7), "1.235 + 1e-07i");
}

TEST(Texts, SplitNumberUnit) {
    struct Case {
        const char* in;
        std::optional<std::pair<double, std::string>> want;
    };
    // The second literal is split because a hex escape takes in all hex digits after it: "2e3"
    // would otherwise become part of \x92. Its bytes are the Unicode minus sign, which must read
    // like '-'. The refused cases are expressions, a number beyond the range of a double, a second
    // decimal point, and texts that do not start with a number.
    const Case cases[] = {
        {"  4.5 kg ", std::pair{4.5, std::string("kg")}},
        {"\xe2\x88\x92"
         "2e3",
         std::pair{-2000.0, std::string()}},
        {"+.5e-1 m/s", std::pair{0.05, std::string("m/s")}},
        {"3e kg", std::pair{3.0, std::string("e kg")}},  // no exponent digit
        {"3*x", std::nullopt},
        {"2 (x)", std::nullopt},
        {"1e400 m", std::nullopt},
        {"1.2.3", std::nullopt},
        {"kg", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(figures::split_number_unit(c.in), c.want);
    }
}

TEST(Texts, InputsWithText) {
    // The name a occurs twice to show that all entries of a name are replaced, not just the first;
    // its integer also changes type to text.
    std::vector<engine::NamedInput> in = {{"a", engine::InputValue::integer(1)},
                                          {"b", engine::InputValue::real(2)},
                                          {"a", engine::InputValue::str("x")}};
    std::vector<engine::NamedInput> out = figures::inputs_with_text(in, "a", "7 m");
    // An ASSERT, because the lines below index into the result.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(std::get<std::string>(out[0].value.v), "7 m");
    EXPECT_EQ(std::get<double>(out[1].value.v), 2.0);
    EXPECT_EQ(std::get<std::string>(out[2].value.v), "7 m");
    // An unknown name is not appended, so the size stays 3.
    EXPECT_EQ(figures::inputs_with_text(in, "zz", "1").size(), 3u);
    EXPECT_EQ(std::get<std::int64_t>(in[0].value.v), 1);  // the original is unchanged
}

TEST(Texts, CaseChanges) {
    struct Case {
        const char* in;
        const char* capitalized;
        const char* uncapitalized;
    };
    // A capital is only lowered when the first word is an ordinary one: "DNA", "I", "Newton's" and
    // "Spring-mass" keep theirs. Accented letters are changed as UTF-8 characters, not bytes, and
    // the sharp s grows to "SS". Of the single letters, "a" before a word counts as the article
    // and is capitalized, while "y" and "z" are symbols. A leading space blocks both changes.
    constexpr Case kCases[] = {
        {"Voltage", "Voltage", "voltage"},
        {"Voltage across the load", "Voltage across the load", "voltage across the load"},
        {"DNA length", "DNA length", "DNA length"},
        {"I", "I", "I"},
        {"Spring-mass system", "Spring-mass system", "Spring-mass system"},
        {"Newton's law", "Newton's law", "Newton's law"},
        {" Voltage", " Voltage", " Voltage"},
        {"\xc3\xa9lan", "\xc3\x89lan", "\xc3\xa9lan"},
        {"\xc3\x89lan vital", "\xc3\x89lan vital", "\xc3\xa9lan vital"},
        {"\xc3\x9fx", "SSx", "\xc3\x9fx"},
        {"", "", ""},
        // A leading symbol stays as written.
        {"u(x, y) inside the plate", "u(x, y) inside the plate", "u(x, y) inside the plate"},
        {"b^2 - 4ac", "b^2 - 4ac", "b^2 - 4ac"},
        {"z of C+-", "z of C+-", "z of C+-"},
        {"x0 = 2", "x0 = 2", "x0 = 2"},
        {"y", "y", "y"},
        {"a list of roots", "A list of roots", "a list of roots"},
        {"temperature", "Temperature", "temperature"},
        {"fourth-order method", "Fourth-order method", "fourth-order method"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(figures::capitalize_first(c.in), c.capitalized);
        EXPECT_EQ(figures::uncapitalize(c.in), c.uncapitalized);
    }
    // The first character is passed as a code point apart from the rest; one without a lowercase
    // form, such as the underscore, comes back as it was.
    EXPECT_EQ(figures::lowercase_first_char(U'Q', "rs"), "qrs");
    EXPECT_EQ(figures::lowercase_first_char(U'_', "x"), "_x");
}

TEST(Texts, StripParenSuffix) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only a closed group at the end with a space before it is removed, and only the last one:
    // "f(x) (units)" keeps its "(x)". "(A)" has no space before it and stays, while " (A)" leaves
    // an empty text.
    constexpr Case kCases[] = {
        {"Current (A)", "Current"},
        {"f(x) (units)", "f(x)"},
        {"Mass (kg", "Mass (kg"},
        {"(A)", "(A)"},
        {" (A)", ""},
        {"", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(figures::strip_paren_suffix(c.in), c.out);
    }
}

// Axes and titles name the quantity, without the input's admissible range.
TEST(Texts, QuantityName) {
    struct Case {
        std::string_view meaning, want;
    };
    // A remark is cut when it states a range or condition, be it in brackets, after a comma or
    // after "in". Others stay, such as "(downward positive)" and "highest power first", and so do
    // the commas inside f(t, y). A meaning that is nothing but a range is kept, so the name does
    // not become empty.
    constexpr Case kCases[] = {
        {"stiffness (> 0): the coefficient of y", "stiffness"},
        {"half-life (> 0)", "half-life"},
        {"fraction remaining, 0 < p <= 1", "fraction remaining"},
        {"point in [xa, xb]", "point"},
        {"exponent (n != 1)", "exponent"},
        {"advection speed (nonzero)", "advection speed"},
        {"number of series terms (1 to 500)", "number of series terms"},
        {"volume (constant, > 0)", "volume"},
        {"initial value (0 < x0 < 1)", "initial value"},
        {"initial velocity (downward positive)", "initial velocity (downward positive)"},
        {"right-hand side f(t, y) of y' = f(t, y)", "right-hand side f(t, y) of y' = f(t, y)"},
        {"polynomial coefficients, highest power first",
         "polynomial coefficients, highest power first"},
        {"(> 0)", "(> 0)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.meaning);
        EXPECT_EQ(figures::quantity_name(c.meaning), c.want);
    }
}

// Shortened at clause and word breaks, never inside a word that fits.
TEST(Texts, Shorten) {
    struct Case {
        std::string_view text;
        std::size_t limit;
        std::string_view want;
    };
    // A cut at a clause break gets no dots; a cut at a word break does, and they count towards the
    // limit: "Amplitude of the steady..." has 26 of 30 characters, and the next word would not
    // fit. A single word longer than the limit is cut inside, here to 7 letters and three dots.
    constexpr Case kCases[] = {
        {"Number of roots in the right half-plane (sign changes in the first column)", 48,
         "Number of roots in the right half-plane"},
        {"Polynomial coefficients, highest power first", 30, "Polynomial coefficients"},
        {"Short", 10, "Short"},
        {"Amplitude of the steady oscillation at the forcing frequency", 30,
         "Amplitude of the steady..."},
        {"Supercalifragilisticexpialidocious", 10, "Superca..."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(figures::shorten(c.text, c.limit), c.want);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
