// Input coercion: value texts, number reading and the seven declared types.
#include "capability/coerce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using engine::InputValue;

// A parse failure is recorded with EXPECT because ASSERT cannot be used in a function that returns
// a value. The null returned in that case lets the calling test run on without unwrapping an
// error.
InputValue J(const char* text) {
    auto j = json::parse(text);
    EXPECT_TRUE(j.ok()) << text;
    return InputValue::json(j.ok() ? j.value() : json::Value());
}
// Text made here is a plain string, which is not the same input as a JSON string from J: S("1 2
// 3") reads as a vector, while J of the quoted text "1 2" is refused.
InputValue S(std::string s) { return InputValue::str(std::move(s)); }
InputValue I(std::int64_t i) { return InputValue::integer(i); }
InputValue F(double d) { return InputValue::real(d); }

TEST(CoerceText, Reprs) {
    struct Case {
        InputValue v;
        std::string repr, text;
    };
    // repr and text differ for plain strings alone in this table: S(" a ") is quoted in the first
    // and bare in the second, while a JSON string keeps its quotes in both. 9223372036854775808 is
    // one past the largest 64-bit integer, so it is written as a double, and the JSON number 1e999
    // lies beyond the double range and shows as nan.
    const Case cases[] = {
        {J("null"), "None", "None"},
        {J("true"), "True", "True"},
        {J("3"), "3", "3"},
        {J("2.50"), "2.5", "2.5"},
        {J("1e2"), "100.0", "100.0"},
        {J("1e999"), "nan", "nan"},
        {J("-0"), "0", "0"},
        {J("9223372036854775808"), "9.223372036854776e+18", "9.223372036854776e+18"},
        {J(R"({"a": [1, true]})"), "{'a': [1, True]}", "{'a': [1, True]}"},
        {J(R"("it's")"), "\"it's\"", "\"it's\""},
        {J("[]"), "[]", "[]"},
        {S(" a "), "' a '", " a "},
        {I(-4), "-4", "-4"},
        {F(0.1), "0.1", "0.1"},
        {F(1e16), "1e+16", "1e+16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repr);
        EXPECT_EQ(coerce::input_repr(c.v), c.repr);
        EXPECT_EQ(coerce::input_text(c.v), c.text);
    }
    EXPECT_EQ(coerce::items_repr({S("A"), S("B"), I(3)}), "['A', 'B', 3]");
}

TEST(CoerceText, MessagesQuoteAShortPrefixOfALongValue) {
    EXPECT_EQ(coerce::shortened("1e-999"), "1e-999");
    const std::string eighty(80, '7');
    EXPECT_EQ(coerce::shortened(eighty), eighty);
    // The length is 2 + 10,000,000 + 1 = 10,000,003 characters. The quoted prefix holds 60 of
    // them, "0." and 58 zeros, whereas the text of 80 characters above comes back whole.
    const std::string huge = "0." + std::string(10'000'000, '0') + "1";
    EXPECT_EQ(coerce::shortened(huge),
              "0." + std::string(58, '0') + "\u2026 (10000003 characters)");
    // Characters, not bytes: a cut never splits a letter.
    std::string greek;
    for (int i = 0; i < 100; ++i) greek += "\u03b1";
    // Alpha takes two bytes, so the 60 characters kept fill exactly the first 120 bytes; a cut
    // after 60 bytes would fail this comparison.
    EXPECT_EQ(coerce::shortened(greek).substr(0, 120), greek.substr(0, 120));
    EXPECT_NE(coerce::shortened(greek).find("(100 characters)"), std::string::npos);
}

TEST(CoerceText, DeepValuesAreWrittenWithoutDeepRecursion) {
    json::Value v = json::Value::array();
    // Each pass wraps the previous value in a new array, moving it so that the growing tree is not
    // copied 5000 times. The "..." looked for below stands in the text where the writer stopped
    // going deeper.
    for (int i = 0; i < 5000; ++i) v = json::Value::array({std::move(v)});
    std::string r = coerce::json_repr(v);
    EXPECT_NE(r.find("..."), std::string::npos);
}

TEST(CoerceNumber, Reads) {
    struct Case {
        InputValue v;
        double want;
    };
    // Commas count as separators of thousands, U+2212 counts as a minus sign and underscores may
    // join digits. The expected values have exact doubles, so plain equality is enough.
    const Case cases[] = {
        {I(3), 3.0},          {F(2.5), 2.5},          {J("2.5"), 2.5},
        {S("1,000"), 1000.0}, {S("\u22122.5"), -2.5}, {S("-1,234,567.5"), -1234567.5},
        {S(" 2.5 "), 2.5},    {J(R"("7")"), 7.0},     {S("1_000"), 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(coerce::input_repr(c.v));
        auto r = coerce::read_number(c.v, "h");
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.value(), c.want);
    }
}

TEST(CoerceNumber, RefusesWithMessage) {
    struct Case {
        InputValue v;
        std::string want;
    };
    // The same size of number fails in two ways: the text "1e999" becomes an infinity and is
    // quoted as typed, while the JSON number 1e999 arrives as nan and is reported as no number at
    // all. A boolean is refused with wording of its own and is not read as 1.
    const Case cases[] = {
        {S("x"), "h: 'x' is not a number"},
        {J("true"), "h: expected a number, got True"},
        {J("null"), "h: None is not a number"},
        {J("[1]"), "h: [1] is not a number"},
        {F(std::numeric_limits<double>::infinity()), "h: inf is not a finite number"},
        {S("inf"), "h: 'inf' is not a finite number"},
        {S("1e999"), "h: '1e999' is not a finite number"},
        {J("1e999"), "h: nan is not a number"},
        // A comma never stands for a decimal point, and never joins arbitrary digits.
        {S("\u22121,5"), "h: '\u22121,5' is not a number"},
        {S("-1,5"), "h: '-1,5' is not a number"},
        {S("1,00,000"), "h: '1,00,000' is not a number"},
        {S("1 2"), "h: '1 2' is not a number"},
        {S(",5"), "h: ',5' is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = coerce::read_number(c.v, "h");
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
}

TEST(CoerceNumber, Ungroups) {
    // A separator is removed where exactly three digits follow it, so "2 000" joins and "1 2" does
    // not. A blank after the sign is allowed too. Grouping belongs to the whole part: a comma
    // after the decimal point is refused, and in "1,000e3" the exponent is passed on unchanged.
    EXPECT_EQ(*coerce::ungroup_digits("2 000", ' '), "2000");
    EXPECT_EQ(*coerce::ungroup_digits("- 5", ' '), "-5");
    EXPECT_EQ(*coerce::ungroup_digits(" 12 345 678.25 ", ' '), "12345678.25");
    EXPECT_FALSE(coerce::ungroup_digits("1 2", ' ').has_value());
    EXPECT_FALSE(coerce::ungroup_digits("3 e 2", ' ').has_value());
    EXPECT_FALSE(coerce::ungroup_digits("1,000.5,0", ',').has_value());
    EXPECT_EQ(*coerce::ungroup_digits("1,000e3", ','), "1000e3");
}

// A plain number typed as a ratio of two decimals is that ratio exactly; the expected
// ratios are the typed sides' decimals divided by hand.
TEST(CoerceNumber, TypedRatios) {
    struct Case {
        InputValue v;
        const char* want;  // the ratio "p/q" in lowest terms, or nullptr for none
    };
    // Both sides are taken as exact decimals: 5/9.01 is 500/901, and .5/-4 is -1/8 with the sign
    // moved to the numerator. For huge exponents it is their difference that counts, since
    // 10^999999999 written out has a billion digits: 3e400/1e399 is 30. A ratio needs a slash and
    // a plain string, so numbers and JSON strings give none.
    const Case cases[] = {
        {S("5/9"), "5/9"},
        {S("10/9"), "10/9"},
        {S(" 1 000 / 3 "), "1000/3"},
        {S("0.1/0.3"), "1/3"},
        {S("-2.5/0.5"), "-5"},
        {S("1e2/3"), "100/3"},
        {S("5/9.01"), "500/901"},
        {S(".5/-4"), "-1/8"},
        {S("0/7"), "0"},
        {S("5/0"), nullptr},
        {S("5/0.0"), nullptr},
        {S("inf/2"), nullptr},
        {S("1/nan"), nullptr},
        {S("1 2/3"), nullptr},
        {S("a/b"), nullptr},
        {S("5"), nullptr},
        {S("0.5"), nullptr},
        // The double quotient leaves the range: 1e-400 and 1e600 are no number computed with.
        {S("1e-200/1e200"), nullptr},
        {S("1e300/1e-300"), nullptr},
        // Each side overflows (or underflows) a double, the ratio does not.
        {S("1e999999999/1e999999999"), "1"},
        {S("2e999999999/8e999999999"), "1/4"},
        {S("1e-999999999/1e-999999999"), "1"},
        {S("3e400/1e399"), "30"},
        {S("0.0001e-400/1e-404"), "1"},
        {S("1e99999999999999999999/1e99999999999999999999"), "1"},
        {S("0/1e-999999999"), "0"},
        {S("1e999999999/1"), nullptr},
        {S("1/1e999999999"), nullptr},
        {S("1e999999999/0e5"), nullptr},
        {S("1e308/1e-1"), nullptr},
        {I(5), nullptr},
        {F(0.5), nullptr},
        {J(R"("5/9")"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(coerce::input_repr(c.v));
        auto q = coerce::typed_ratio(c.v);
        if (c.want == nullptr) {
            // The text after << is evaluated just when the check fails, and then q holds a value,
            // so reading it here does not touch an empty optional.
            EXPECT_FALSE(q.has_value()) << q->get_str();
        } else {
            ASSERT_TRUE(q.has_value());
            EXPECT_EQ(q->get_str(), c.want);
        }
    }
    // A side past the double range, the ratio within it: 10^309 / 10.
    auto q = coerce::typed_ratio(std::string_view("1e309/10"));
    ASSERT_TRUE(q.has_value());
    // 10^309 is above the largest double, about 1.8e308, but the quotient 10^308 is below it and
    // is returned with its 309 digits.
    EXPECT_EQ(q->get_str(), "1" + std::string(308, '0'));
}

// The symbol "x" is what the failure messages start with. Lengths, bounds and choices stay at
// their defaults until a test sets them.
pack::InputSpec spec(std::string type) {
    pack::InputSpec s;
    s.symbol = "x";
    s.type = std::move(type);
    return s;
}

// The coerced value, or the failure text ("<none>" for a failure without message).
std::string run(const pack::InputSpec& s, const InputValue& v,
                coerce::CoercedInput* out = nullptr) {
    auto r = coerce::coerce_input(s, v);
    if (r.ok()) {
        // out is written on success alone. After a refusal it still holds the value of an earlier
        // call, so read it only after "ok".
        if (out) *out = r.value();
        return "ok";
    }
    return r.error() ? *r.error() : "<none>";
}

TEST(Coerce, UnknownTypes) {
    // Type names are matched exactly. "Text" with a capital is as unknown as an empty name, and
    // the value is not looked at.
    EXPECT_EQ(run(spec("number"), I(1)), "x: unknown input type 'number'");
    EXPECT_EQ(run(spec(""), I(1)), "x: unknown input type ''");
    EXPECT_EQ(run(spec("Text"), I(1)), "x: unknown input type 'Text'");
}

TEST(Coerce, TextAndChoice) {
    pack::InputSpec t = spec("text");
    t.symbol = "f";
    t.min_length = 3;
    coerce::CoercedInput c;
    EXPECT_EQ(run(t, S("h\u00E9\u00E9"), &c), "ok");
    EXPECT_EQ(std::get<std::string>(c), "h\u00E9\u00E9");
    EXPECT_EQ(run(t, S("ab")), "f: needs at least 3 entries, got 2");
    t.max_length = 3;
    // The count is 4, so the quotes of the JSON string are not part of its text.
    EXPECT_EQ(run(t, J(R"("abcd")")), "f: allows at most 3 entries, got 4");
    EXPECT_EQ(run(t, I(5)), "f: expected text, got 5");
    EXPECT_EQ(run(t, J("[1, 2]")), "f: expected text, got [1, 2]");

    pack::InputSpec ch = spec("choice");
    ch.symbol = "method";
    ch.choices = {"euler", "rk4", "\u00C9tape"};
    // Blanks around the text and the case of its letters are ignored, also for the accented
    // capital below, and the result is the spelling stored in choices. A mere prefix such as "rk"
    // is not enough.
    EXPECT_EQ(run(ch, S(" RK4 "), &c), "ok");
    EXPECT_EQ(std::get<std::string>(c), "rk4");
    EXPECT_EQ(run(ch, S("\u00E9TAPE"), &c), "ok");
    EXPECT_EQ(std::get<std::string>(c), "\u00C9tape");
    EXPECT_EQ(run(ch, S("rk")), "method: one of euler, rk4, \u00C9tape; got 'rk'");
    // With no choices the list in the message is empty, which leaves "one of ; got".
    ch.choices.clear();
    EXPECT_EQ(run(ch, S("rk4")), "method: one of ; got 'rk4'");
}

TEST(Coerce, Boolean) {
    pack::InputSpec b = spec("boolean");
    struct Case {
        InputValue v;
        int want;  // 1 true, 0 false, -1 refused
    };
    // The integer 1 and the text "1" count as true, but the double 1.0 does not, and neither does
    // the abbreviation "y". Other integers such as 2 are refused and not taken as true.
    const Case cases[] = {
        {S("Yes"), 1}, {S(" no "), 0}, {I(1), 1},    {J("true"), 1}, {S("1"), 1},
        {J("0"), 0},   {I(2), -1},     {F(1.0), -1}, {S("y"), -1},   {J("null"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(coerce::input_repr(c.v));
        coerce::CoercedInput out;
        std::string r = run(b, c.v, &out);
        if (c.want < 0) {
            EXPECT_EQ(r, "x: expected true or false, got " + coerce::input_repr(c.v));
        } else {
            ASSERT_EQ(r, "ok");
            EXPECT_EQ(std::get<bool>(out), c.want == 1);
        }
    }
}

TEST(Coerce, Integer) {
    pack::InputSpec n = spec("integer");
    n.symbol = "n";
    n.min = pack::InputBound{1, "1"};
    n.max = pack::InputBound{10000, "10000"};
    struct Case {
        InputValue v;
        std::string want;  // "=N" for a value
    };
    // Exactness is checked before the bounds: 9007199254740994.0 is 2^53 + 2, a whole number in a
    // range where doubles no longer tell neighbours apart, so it is refused for that and not for
    // exceeding 10000. The bound messages print six significant digits, so 1234567 shows as
    // 1.23457e+06.
    const Case cases[] = {
        {S("1,000"), "=1000"},
        {S("1_000"), "=1000"},
        {S("1e3"), "=1000"},
        {S("\u2212"
           "5"),
         "n: must be at least 1, got -5"},
        {F(3.0), "=3"},
        {J("7"), "=7"},
        {I(9), "=9"},
        {F(3.5), "n: expected a whole number written exactly, got 3.5"},
        {S("3.5"), "n: expected a whole number written exactly, got '3.5'"},
        {I(0), "n: must be at least 1, got 0"},
        {I(20000), "n: must be at most 10000, got 20000"},
        {I(1234567), "n: must be at most 10000, got 1.23457e+06"},
        {S("99999999999999999999"),
         "n: expected a whole number written exactly, got '99999999999999999999'"},
        {F(9007199254740994.0),
         "n: expected a whole number written exactly, got 9007199254740994.0"},
        {J("true"), "n: expected a whole number, got True"},
        {S("abc"), "n: 'abc' is not a number"},
        {S("1,5"), "n: '1,5' is not a number"},
        {S("-1,5"), "n: '-1,5' is not a number"},
        {J("null"), "n: None is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(coerce::input_repr(c.v));
        coerce::CoercedInput out;
        std::string r = run(n, c.v, &out);
        // A leading "=" marks an expected value and the rest is its number, "=1000" giving 1000.
        // Without it the whole text is the expected message.
        if (c.want[0] == '=') {
            ASSERT_EQ(r, "ok");
            EXPECT_EQ(std::get<std::int64_t>(out), std::stoll(c.want.substr(1)));
        } else {
            EXPECT_EQ(r, c.want);
        }
    }
}

TEST(Coerce, Vector) {
    pack::InputSpec v = spec("vector");
    const InputValue same[] = {S("[1, 2, 3]"), S("1 2 3"), S("1;2;3"), S("1, 2, 3"),
                               J("[1, 2, 3]")};
    for (const InputValue& x : same) {
        SCOPED_TRACE(coerce::input_repr(x));
        coerce::CoercedInput out;
        ASSERT_EQ(run(v, x, &out), "ok");
        EXPECT_EQ(std::get<std::vector<double>>(out), (std::vector<double>{1, 2, 3}));
    }
    // An object is walked by its keys, so the first thing read as a number is the name 'a' and not
    // the 1.
    EXPECT_EQ(run(v, J(R"({"a": 1})")), "x: 'a' is not a number");
    EXPECT_EQ(run(v, I(5)), "<none>");
    EXPECT_EQ(run(v, J(R"("1 2")")), "<none>");
    coerce::CoercedInput out;
    // Empty text is a valid vector of no entries; it is min_length, set below, that makes it a
    // failure.
    ASSERT_EQ(run(v, S(""), &out), "ok");
    EXPECT_TRUE(std::get<std::vector<double>>(out).empty());
    v.min_length = 1;
    EXPECT_EQ(run(v, S("  ")), "x: needs at least 1 entries, got 0");
    v.max_length = 2;
    EXPECT_EQ(run(v, S("1 2 3")), "x: allows at most 2 entries, got 3");
    // One entry satisfies both length limits set above, so the refusal is about the number itself:
    // 1e400 is past the double range and arrives as nan.
    EXPECT_EQ(run(v, J("[1e400]")), "x: nan is not a finite number");
}

TEST(Coerce, Matrix) {
    pack::InputSpec m = spec("matrix");
    const std::vector<std::vector<double>> want{{1, 2}, {3, 4}};
    // In the last form each row is a JSON string that is read character by character, so "12"
    // becomes the row 1, 2 and not the single number 12.
    const InputValue same[] = {S("1 2; 3 4"), S("[[1, 2], [3, 4]]"), S("[[1 2] [3 4]]"),
                               J("[[1, 2], [3, 4]]"), J(R"(["12", "34"])")};
    for (const InputValue& x : same) {
        SCOPED_TRACE(coerce::input_repr(x));
        coerce::CoercedInput out;
        ASSERT_EQ(run(m, x, &out), "ok");
        EXPECT_EQ(std::get<std::vector<std::vector<double>>>(out), want);
    }
    // One message serves rows of unequal length, empty text and a single empty row. A list of bare
    // numbers has no rows to measure and is refused without a message instead.
    const std::string rect = "x: expected a rectangular matrix (rows of equal length)";
    EXPECT_EQ(run(m, S("1 2; 3")), rect);
    EXPECT_EQ(run(m, S("")), rect);
    EXPECT_EQ(run(m, J("[[]]")), rect);
    EXPECT_EQ(run(m, J("[1, 2]")), "<none>");
    EXPECT_EQ(run(m, F(1)), "<none>");
    EXPECT_EQ(run(m, S("1 a; 3 4")), "x: 'a' is not a number");
}

TEST(Coerce, Edges) {
    pack::InputSpec e = spec("edges");
    coerce::CoercedInput out;
    ASSERT_EQ(run(e, S("A-B 4, B-C 2.5"), &out), "ok");
    auto edges = std::get<std::vector<coerce::Edge>>(out);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].from, "A");
    EXPECT_EQ(edges[0].to, "B");
    EXPECT_EQ(*edges[0].weight, 4.0);
    EXPECT_EQ(*edges[1].weight, 2.5);

    // Without a dash the blank separates the two names, and a third word would be the weight.
    // Leaving out the weight gives an empty optional, not 0 or 1.
    ASSERT_EQ(run(e, S("A B; B C"), &out), "ok");
    edges = std::get<std::vector<coerce::Edge>>(out);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_FALSE(edges[1].weight.has_value());
    EXPECT_EQ(edges[1].from, "B");

    // The en dash U+2013 joins names like a hyphen. In the next text the blanks around the hyphen
    // are ignored and U+2212 is the minus sign of the weight, giving -4.
    ASSERT_EQ(run(e, S("A\u2013B"), &out), "ok");
    EXPECT_EQ(std::get<std::vector<coerce::Edge>>(out)[0].to, "B");
    ASSERT_EQ(run(e, S("A - B \u22124"), &out), "ok");
    EXPECT_EQ(*std::get<std::vector<coerce::Edge>>(out)[0].weight, -4.0);
    // The two semicolons at the end leave empty pieces, which do not make the text fail.
    ASSERT_EQ(run(e, S("x y 1e3;;"), &out), "ok");
    EXPECT_EQ(*std::get<std::vector<coerce::Edge>>(out)[0].weight, 1000.0);

    EXPECT_EQ(run(e, S("A-B 4, B-C")), "x: give a weight for every edge or for none");
    EXPECT_EQ(run(e, S("A-B-C")), "x: cannot read the edge 'A-B-C'; write 'A-B 4' or 'A B 4'");
    EXPECT_EQ(run(e, S("A B C D")), "x: cannot read the edge 'A B C D'; write 'A-B 4' or 'A B 4'");
    EXPECT_EQ(run(e, S("A-B w x")), "x: cannot read the edge 'A-B w x'; write 'A-B 4' or 'A B 4'");
    EXPECT_EQ(run(e, S("A B 1.2.3")), "x: '1.2.3' is not a number");
    EXPECT_EQ(run(e, J(R"([["A", "B"], ["B", "C", 2]])")),
              "x: give a weight for every edge or for none");
    EXPECT_EQ(run(e, J(R"([["A"]])")), "x: each edge is (u, v) or (u, v, weight); got ['A']");
    EXPECT_EQ(run(e, J(R"(["ABCD"])")),
              "x: each edge is (u, v) or (u, v, weight); got ['A', 'B', 'C', 'D']");
    EXPECT_EQ(run(e, J(R"([[" ", "B"]])")), "x: an edge needs two node names; got [' ', 'B']");
    // A string inside a list is taken apart into characters, so "AB" is the edge from A to B. That
    // is also why "ABCD" above is refused as an entry of four parts.
    ASSERT_EQ(run(e, J(R"(["AB", "BC"])"), &out), "ok");
    EXPECT_EQ(std::get<std::vector<coerce::Edge>>(out)[1].from, "B");
    EXPECT_EQ(run(e, J("[1, 2]")), "<none>");
    ASSERT_EQ(run(e, S(""), &out), "ok");
    EXPECT_TRUE(std::get<std::vector<coerce::Edge>>(out).empty());
    e.min_length = 1;
    EXPECT_EQ(run(e, S("")), "x: needs at least 1 entries, got 0");
}

TEST(Coerce, LongEdgeTextsAreReadInLinearTime) {
    // Long runs of blanks cost one pass each; this would take far too long if
    // every split point were tried.
    pack::InputSpec e = spec("edges");
    std::string blanks(200000, ' ');
    // The comparison stops after 27 characters, at the first blank behind A, because the quoted
    // edge continues with a long run of blanks.
    EXPECT_EQ(run(e, S("A" + blanks + "B" + blanks + "x")).substr(0, 27),
              "x: cannot read the edge 'A ");
    coerce::CoercedInput out;
    ASSERT_EQ(run(e, S("A" + blanks + "-" + blanks + "B" + blanks + "7"), &out), "ok");
    EXPECT_EQ(*std::get<std::vector<coerce::Edge>>(out)[0].weight, 7.0);
}

TEST(CoercedInputValue, EveryTag) {
    // The expected texts are Python reprs: doubles keep a decimal point (1 becomes 1.0), strings
    // are quoted, and an edge without a weight becomes a pair instead of a triple with an empty
    // third place.
    struct Case {
        coerce::CoercedInput in;
        const char* want;
    } cases[] = {
        {2.5, "2.5"},
        {std::int64_t{7}, "7"},
        {std::string("ohm"), "'ohm'"},
        {true, "True"},
        {std::vector<double>{1, 2.5, -3}, "[1.0, 2.5, -3.0]"},
        {std::vector<std::vector<double>>{{1, 2}, {3, 4}}, "[[1.0, 2.0], [3.0, 4.0]]"},
        {std::vector<coerce::Edge>{{"a", "b", 2.0}, {"b", "c", std::nullopt}},
         "[('a', 'b', 2.0), ('b', 'c')]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(py::repr(coerce::to_value(c.in)), c.want);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
