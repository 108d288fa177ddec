// Units after numbers, number lists, dimension tests and value comparisons.
#include "search/ask_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
namespace VN_FILE_ID {

// Checks the helpers that read units and number lists out of question text and decide whether two
// values agree. Most tests are tables whose inputs are written as JSON text, which parse turns
// into values; a text that does not parse fails the test but still returns a default value, so the
// remaining cases run. List results are written back to JSON, which lets a table tell 1.50 from
// 1.5 as well as a refusal from an empty list.
json::Value parse(const std::string& text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v.ok()) << text;
    return v.ok() ? std::move(v).value() : json::Value();
}

std::string list_text(std::string_view text) {
    auto l = ask::read_number_list(text);
    return l ? json::write(*l) : "none";
}

TEST(UnitAfterNumber, Table) {
    struct Case {
        const char* text;
        const char* unit;  // "" for none
        std::size_t used;
    };
    // The last column counts tokens, not characters: "km/h" is three. A dangling operator is left
    // unread, so "5 m/" gives "m" and one token, and another number or a bracket right after the
    // number means no unit.
    const Case cases[] = {
        {"5 km/h", "km/h", 3}, {"3 m^2 at", "m^2", 3}, {"20 \u00B0C", "\u00B0C", 2},
        {"12 %", "%", 1},      {"5 7 m", "", 0},       {"5 km h", "km", 1},
        {"5 (m)", "", 0},      {"5 [1]", "", 0},       {"5 frogs", "", 0},
        {"5", "", 0},          {"5 m/", "m", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto tokens = ask::tokenize(c.text);
        auto r = ask::read_unit_after_number(tokens, 0);
        // Cases without a unit stop here, so the result is read only when there is one.
        if (*c.unit == '\0') {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->text, c.unit);
        EXPECT_EQ(r->tokens_used, c.used);
    }
    auto tokens = ask::tokenize("5 km/h");
    // One km/h is 1000 m in 3600 s, about 0.2778 in SI units.
    EXPECT_DOUBLE_EQ(ask::read_unit_after_number(tokens, 0)->unit.factor, 1000.0 / 3600.0);
    // Spans stop after seven tokens: "m*m*m*m" is seven, "m*m*m*m*m" nine.
    tokens = ask::tokenize("2 m*m*m*m*m");
    auto r = ask::read_unit_after_number(tokens, 0);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text, "m*m*m*m");
    EXPECT_EQ(r->tokens_used, 7u);
}

TEST(NumberList, Table) {
    struct Case {
        const char* in;
        const char* want;
    };
    // Lists in valid JSON keep their numbers as written, and so do round brackets. Forms JSON does
    // not allow, such as a trailing comma or ".5", come back as reals, so "[1, 2,]" gives
    // "[1.0,2.0]". Three levels of nesting pass and four are refused, as is a number too large for
    // a double.
    const Case cases[] = {
        {"[1, 2, 3]", "[1,2,3]"},
        {"[1.50, -2e3]", "[1.50,-2e3]"},
        {"(1, 2)", "[1,2]"},
        {" ( 1 , 2 ) ", "[1,2]"},
        {"[1, 2,]", "[1.0,2.0]"},
        {"[ .5 , 1e3 ]", "[0.5,1000.0]"},
        {"[]", "[]"},
        {"[[1, 2], [3, 4]]", "[[1,2],[3,4]]"},
        {"[[[1]]]", "[[[1]]]"},
        {"[[[[1]]]]", "none"},
        {"[1, 2] x", "none"},
        {"[1, x]", "none"},
        {"[1, \"a\"]", "none"},
        {"[true]", "none"},
        {"5", "none"},
        {"", "none"},
        {"[1e999,]", "none"},
        {"{\"a\": [1]}", "none"},
        {"()", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(list_text(c.in), c.want);
    }
}

TEST(NumberList, SizeAndDepthLimits) {
    std::string items = "[0";
    // Starting at 1 makes 2000 numbers together with the leading 0, exactly the most that is
    // accepted; one more gives 2001.
    for (int k = 1; k < 2000; ++k) items += ",1";
    EXPECT_NE(list_text(items + "]"), "none");
    EXPECT_EQ(list_text(items + ",1]"), "none");
    EXPECT_EQ(list_text(items + ",1,]"), "none");  // the lenient reader counts too
    // A text nested far deeper than any list is refused before it is parsed.
    std::string deep(200000, '[');
    EXPECT_EQ(list_text(deep + "1" + std::string(200000, ']')), "none");
    EXPECT_EQ(list_text(deep), "none");
}

TEST(NumberList, Depth) {
    EXPECT_EQ(ask::list_depth(parse("[1, 2]")), 1u);
    EXPECT_EQ(ask::list_depth(parse("[[1, 2], [3, 4]]")), 2u);
    // An empty list still counts as one level.
    EXPECT_EQ(ask::list_depth(parse("[]")), 1u);
    EXPECT_EQ(ask::list_depth(parse("[[]]")), 2u);
}

TEST(Dimensions, HeldAsWritten) {
    units::DimensionVector a, b;
    EXPECT_TRUE(ask::is_dimensionless(a));
    // Exponents are compared by their two parts, not as fractions: 0/2 is not taken for zero, and
    // 1/2 differs from 2/4 below. Both sides must be in the same form to match.
    a.e[1] = {0, 2};
    EXPECT_FALSE(ask::is_dimensionless(a));
    a.e[1] = {1, 2};
    b.e[1] = {2, 4};
    EXPECT_FALSE(ask::same_dimension(a, b));
    b.e[1] = {1, 2};
    EXPECT_TRUE(ask::same_dimension(a, b));
}

TEST(NumbersAgree, Table) {
    struct Case {
        const char* a;
        const char* b;
        bool want;
    };
    // The tolerance accepts a difference of 1e-10 at 3 but not 1e-4. Zero agrees with 1e-310,
    // which a purely relative test would refuse. Strings do not agree even when equal, nor do two
    // numbers that overflow.
    const Case cases[] = {
        {"1", "1.0", true},        {"3", "3.0000000001", true},
        {"3", "3.0001", false},    {"[1, [2]]", "[1.0, [2]]", true},
        {"[]", "[]", true},        {"[1]", "[1, 2]", false},
        {"\"a\"", "\"a\"", false}, {"1e999", "1e999", false},
        {"0", "1e-310", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(ask::numbers_agree(parse(c.a), parse(c.b)), c.want);
    }
}

TEST(InputValueToJson, EachKind) {
    using engine::InputValue;
    EXPECT_EQ(json::write(ask::input_value_to_json(InputValue::str("rk4"))), "\"rk4\"");
    EXPECT_EQ(json::write(ask::input_value_to_json(InputValue::integer(-7))), "-7");
    EXPECT_EQ(json::write(ask::input_value_to_json(InputValue::real(0.1))), "0.1");
    // A whole real keeps its ".0", which tells it apart from an integer.
    EXPECT_EQ(json::write(ask::input_value_to_json(InputValue::real(13.0))), "13.0");
    // JSON has no spelling for NaN or infinity, so both are written as null.
    EXPECT_EQ(json::write(ask::input_value_to_json(InputValue::real(std::nan("")))), "null");
    EXPECT_EQ(json::write(ask::input_value_to_json(
                  InputValue::real(std::numeric_limits<double>::infinity()))),
              "null");
    EXPECT_EQ(json::write(ask::input_value_to_json(InputValue::json(parse("[1.50, {\"a\": 2}]")))),
              "[1.50,{\"a\":2}]");
}

TEST(SymbolWords, CaseMatters) {
    struct Case {
        const char* text;
        bool want;
    };
    const Case cases[] = {{"x", true},   {"dt", true},     {"R1", true},      {"kPa", true},
                          {"RK4", true}, {"rk4", false},   {"Method", false}, {"an", false},
                          {"3", false},  {"method", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Taking the front token requires that each text gives at least one.
        EXPECT_EQ(ask::is_symbol_word(ask::tokenize(c.text).front()), c.want);
    }
    // White space goes from inside the text too, including the tab and the wide space U+3000.
    EXPECT_EQ(ask::strip_white_space(" [1,\t2 ]\u3000"), "[1,2]");
}

TEST(ValuesAgree, Table) {
    struct Case {
        const char* reading;
        const char* expected;
        bool formula;
        bool want;
    };
    // Without the formula flag, a string that holds a list is compared as a list, on either side
    // and even without brackets. Other strings are compared by tokens, so spacing and 1.0 against
    // 1 do not matter but letter case does. Inside an object 1 and 1.0 differ. With the flag, the
    // "si" members are compared within a tolerance: 5000.001 passes for 5000 and 5010 does not,
    // while a null or a bare number fails.
    const Case cases[] = {
        {"-11", "-11.0", false, true},
        {"0.2", "0.2000002", false, true},
        {"0.2", "0.2002", false, false},
        {"\"[0, 50, 100, 50, 0]\"", "[0, 50.0, 100, 50, 0]", false, true},
        {"[0, 50.0, 100, 50, 0]", "\"[0, 50, 100, 50, 0]\"", false, true},
        {"\"1, 2\"", "\"[1, 2]\"", false, true},
        {"\"rk4\"", "\"RK4\"", false, false},
        {"\"sin(2 t)\"", "\"sin(2t)\"", false, true},
        {"\"x = 1.0\"", "\"x = 1\"", false, true},
        {"\"a\"", "[1]", false, false},
        {"5", "\"5\"", false, false},
        {"null", "null", false, true},
        {"null", "0", false, false},
        {"{\"a\": 1, \"b\": [true]}", "{\"b\": [true], \"a\": 1}", false, true},
        {"{\"a\": 1}", "{\"a\": 1.0}", false, false},
        {"{\"si\": 5000.0}", "{\"si\": 5000.001}", true, true},
        {"{\"si\": 5000.0}", "{\"si\": 5010}", true, false},
        {"{\"si\": null}", "{\"si\": null}", true, false},
        {"5000", "{\"si\": 5000}", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reading) + " vs " + c.expected);
        EXPECT_EQ(ask::values_agree(parse(c.reading), parse(c.expected), c.formula), c.want);
    }
}

TEST(TokensDiffer, NumbersByValue) {
    auto a = ask::tokenize("x = 1.0 m"), b = ask::tokenize("x = 1 m"), c = ask::tokenize("x = 1 M");
    EXPECT_FALSE(ask::tokens_differ(a, b));
    // Letter case has to count here, since m and M can be different units.
    EXPECT_TRUE(ask::tokens_differ(b, c));
}

}  // namespace VN_FILE_ID
}  // namespace
