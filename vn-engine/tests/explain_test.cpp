// Explanation templates and the short text of values.
#include "capability/explain.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {
namespace VN_FILE_ID {

// Checks how explanation templates are filled from a JSON context and how single values become
// short text. Literals pass through J, which parses them for the renderer, the formatter and the
// number reader; one that does not parse records a failure and yields a default value, so the test
// goes on. The table loops name the current case with SCOPED_TRACE and compare with EXPECT_EQ, so
// one bad row does not hide the rows after it.
json::Value J(const char* t) {
    auto r = json::parse(t);
    EXPECT_TRUE(r.ok()) << t;
    return r.ok() ? r.value() : json::Value();
}

TEST(Explain, Renders) {
    // The odd entries feed the refusing rows: "bad" holds a null inside a list, "nu" is a bare
    // number instead of an object, and "nv" has a unit but no value.
    const json::Value ctx = J(R"({
      "inputs": {"v": {"value": 1, "unit": "m"}, "h": {"value": 0.1234567, "unit": "s"},
                 "bad": {"value": [1, null]}, "odd": {"value": 2, "unit": 5}, "nu": 3},
      "outputs": {"v": {"value": 3.5, "unit": "m/s"}, "k": {"value": 2, "unit": "1"}, "e": {"value": 4, "unit": ""},
                  "z": {"value": {"re": 1, "im": -2}}, "nv": {"unit": "m"}}})");
    struct Case {
        const char* tmpl;
        std::optional<std::string> want;
    };
    // A well-formed placeholder that cannot be filled refuses the whole template (nullopt), while
    // a malformed one such as {in:1v} is copied as text. {val:v} takes the output 3.5 m/s although
    // an input v exists; {val:h} falls back to the input. Units "1" and "" both count as no unit,
    // so {unit:k} has nothing to print.
    const Case cases[] = {
        {"v = {out:v}", "v = 3.5 m/s"},
        {"{in:v} and {val:v}", "1 m and 3.5 m/s"},
        {"h = {val:h}", "h = 0.123457 s"},
        {"k = {out:k}", "k = 2"},
        {"unit {unit:v}", "unit m/s"},
        {"{unit:k}", std::nullopt},
        {"e = {out:e}.", "e = 4."},
        {"{unit:e}", std::nullopt},
        {"z = {out:z}", "z = 1 - 2i"},
        {"{out:missing}", std::nullopt},
        {"{in:bad}", std::nullopt},
        {"{in:nu}", std::nullopt},
        {"{out:nv}", std::nullopt},
        {"{in:odd}", "2 5"},
        {"{bad:v} {in:} {in:1v} {in:v {in v} {", "{bad:v} {in:} {in:1v} {in:v {in v} {"},
        {"{{out:k}}", "{2}"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        EXPECT_EQ(explain::render_template(c.tmpl, ctx), c.want);
    }
    EXPECT_EQ(explain::render_template("{out:v}", J("[]")), std::nullopt);
    EXPECT_EQ(explain::render_template("plain", J(R"({"inputs": 3})")), "plain");
}

TEST(Explain, NumbersReadAsAlgebra) {
    // A number in a formula reads as written algebra: a negative one after
    // " + " or " - " turns the sign, a coefficient 1 or -1 before a symbol
    // or a function is left out; words, units, other values and other
    // places keep the number as it is.
    const json::Value ctx = J(R"({
      "inputs": {"p": {"value": -1, "unit": ""}, "q": {"value": -1, "unit": ""},
                 "n": {"value": 1, "unit": ""}, "b": {"value": -3.5, "unit": ""},
                 "a": {"value": 1, "unit": ""}, "c": {"value": 0, "unit": ""},
                 "w": {"value": -1, "unit": ""}, "m": {"value": -2, "unit": "kg"},
                 "z": {"value": {"re": -1, "im": 2}}, "s": {"value": "-x"}}})");
    struct Case {
        const char* tmpl;
        const char* want;
    };
    // With b = -3.5, " + {in:b} y'" turns into " - 3.5 y'", but "x+{in:b}" without the spaces
    // stays "x+-3.5". A lone letter after the number is a symbol, so "{in:p} y" gives "-y", while
    // "yes" is a word and keeps its 1.
    const Case cases[] = {
        {"y' + {in:p} y = {in:q} y^n", "y' - y = -y^n"},
        {"{in:a} y'' + {in:b} y' + {in:c} y", "y'' - 3.5 y' + 0 y"},
        {"y - {in:b} t", "y + 3.5 t"},
        {"= {in:a} cos({in:w} t)", "= cos(-t)"},
        {"n = {in:n} turns", "n = 1 turns"},
        {"at time {in:n} is", "at time 1 is"},
        {"x + {in:m} y", "x + -2 kg y"},
        {"x + {in:z} y", "x + -1 + 2i y"},
        {"x + {in:s}", "x + -x"},
        {"x+{in:b}", "x+-3.5"},
        {"{in:p}", "-1"},
        {"{in:p} y", "-y"},
        {"{in:a} yes", "1 yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        EXPECT_EQ(explain::render_template(c.tmpl, ctx), std::optional<std::string>(c.want));
    }
}

TEST(Explain, FormatsValues) {
    struct Case {
        const char* json;
        std::optional<std::string> want;
    };
    // Numbers keep six significant digits. The sign of zero is dropped for a plain number but kept
    // for an imaginary part, hence "0.5 - 0i". A third key beside re and im makes the value an
    // ordinary object.
    const Case cases[] = {
        {"12", "12"},
        {"-0", "0"},
        {"0.1234567", "0.123457"},
        {"1e3", "1000"},
        {"1234567.0", "1.23457e+06"},
        {"true", "yes"},
        {"false", "no"},
        {R"("text")", "text"},
        {"null", std::nullopt},
        {"[1, 2.50]", "[1, 2.5]"},
        {"[1, null]", std::nullopt},
        {R"({"re": 1, "im": -2})", "1 - 2i"},
        {R"({"re": 0.5, "im": -0.0})", "0.5 - 0i"},
        {R"({"re": 1, "im": "x"})", std::nullopt},
        {R"({"re": 1, "im": 2, "x": 3})", "{re: 1, im: 2, x: 3}"},
        {R"({"a": [true]})", "{a: [yes]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(explain::format_value(J(c.json)), c.want);
    }
    // The innermost list [1] can be formatted by itself, so depth alone, 5001 nested lists, is the
    // reason for the refusal.
    json::Value deep = json::Value::array({json::Value::number(std::int64_t{1})});
    for (int i = 0; i < 5000; ++i) deep = json::Value::array({std::move(deep)});
    EXPECT_EQ(explain::format_value(deep), std::nullopt);
}

TEST(Explain, Placeholders) {
    // The text starts after the opening brace, and the length counts through the closing one:
    // "out:v_2}" is 8 characters, with " rest" left over.
    auto p = explain::parse_placeholder("out:v_2} rest");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->kind, explain::PlaceholderKind::Out);
    EXPECT_EQ(p->name, "v_2");
    EXPECT_EQ(p->length, 8u);
    EXPECT_FALSE(explain::parse_placeholder("out v}").has_value());
    EXPECT_FALSE(explain::parse_placeholder("OUT:v}").has_value());
    EXPECT_FALSE(explain::parse_placeholder("out:v-1}").has_value());
    EXPECT_EQ(*explain::json_number(J("2.5")), 2.5);
    EXPECT_FALSE(explain::json_number(J(R"("2.5")")).has_value());
}

}  // namespace VN_FILE_ID
}  // namespace
