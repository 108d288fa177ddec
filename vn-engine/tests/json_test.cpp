// JSON value: reading (exact number text, member order, every refusal with its
// position), the two writers, number conversions and object helpers.
#include "base/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {
namespace VN_FILE_ID {

// Reads JSON text into a tree of values and writes it back, checking that nothing is lost on the
// way. Numbers are held as the text they were read from and turned into a double or an integer
// only on request, and members keep their order and their repeats. A refusal is a string made of a
// reason, a line and a column, and the tests compare it whole. Most tests read through this
// helper, which records a failure and goes on with a null value. The last test feeds random and
// damaged texts to the same reader and writer.
json::Value parse_ok(std::string_view text) {
    auto r = json::parse(text);
    EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error());
    return r.ok() ? r.value() : json::Value();
}

TEST(JsonRead, CompactRoundTripKeepsTextAndOrder) {
    struct Case {
        std::string_view in, want;
    };
    const Case kCases[] = {
        {"[2.50,-0,1e400,18446744073709551617,-1.5E-7,0]",
         "[2.50,-0,1e400,18446744073709551617,-1.5E-7,0]"},
        {" { \"b\" : 1 , \"a\" : [ ] , \"b\" : { } } ", "{\"b\":1,\"a\":[],\"b\":{}}"},
        {"[true,false,null,\"\"]", "[true,false,null,\"\"]"},
        {"\"\\u0041\\/\\b\\f\\n\\r\\t\\\"\\\\\"", "\"A/\\b\\f\\n\\r\\t\\\"\\\\\""},
        {"\"\\u0001\\u001F\\u007f\"", "\"\\u0001\\u001f\x7f\""},
        {"\"\\u00e9\\u20AC\\ud83d\\ude00\"", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
        {"\"\xC3\xA9\xF0\x9F\x98\x80\"", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
        {"\"\\u0000\"", "\"\\u0000\""},
        {"\r\n\t 7 \r\n", "7"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        json::Value v = parse_ok(c.in);
        EXPECT_EQ(json::write(v), c.want);
        // What the writer gives reads back to the same value.
        EXPECT_EQ(parse_ok(json::write(v)), v);
        EXPECT_EQ(parse_ok(json::write_pretty(v)), v);
    }
}

TEST(JsonRead, ValuesAsRead) {
    json::Value v =
        parse_ok("{\"n\":2.50,\"s\":\"\\ud83d\\ude00\",\"z\":\"a\\u0000b\",\"k\":[1,{}]}");
    ASSERT_TRUE(v.is_object());
    // Must stop on a wrong count, since the next lines index the members.
    ASSERT_EQ(v.members().size(), 4u);
    EXPECT_EQ(v.members()[0].key, "n");
    EXPECT_EQ(v.members()[0].value.number_text(), "2.50");
    EXPECT_EQ(v.find("s")->as_string(), "\xF0\x9F\x98\x80");
    // The length is given because a plain literal would end at the zero byte; the decoded string
    // has to keep all three bytes.
    EXPECT_EQ(v.find("z")->as_string(), std::string("a\0b", 3));
    EXPECT_EQ(v.find("k")->items().size(), 2u);
    EXPECT_TRUE(v.find("k")->items()[1].is_object());
}

// The position is where reading could not go on: one past the last character when the input ends,
// the offending character in a number, and the backslash that starts a bad escape. In "a\x" that
// is column 3, counting the opening quote.
TEST(JsonRead, ErrorsGiveWhatAndPosition) {
    struct Case {
        // The length has to travel with the text, as one input holds a zero byte that must count
        // as a trailing character.
        std::string_view in, want;
    };
    // nan begins like null, so it is an invalid literal, while NaN cannot begin any value. tru
    // might still have become true and so is an unexpected end, but trux is wrong and is reported
    // at its start. The UTF-8 cases cover a stray continuation byte, overlong forms, an encoded
    // surrogate, code points above U+10FFFF and a cut-off sequence. A byte order mark is not
    // skipped. Only the line feed starts a new line, so \r\n counts once.
    const Case kCases[] = {
        {"", "unexpected end of input at line 1 column 1"},
        {"   ", "unexpected end of input at line 1 column 4"},
        {"[1", "unexpected end of input at line 1 column 3"},
        {"[1,", "unexpected end of input at line 1 column 4"},
        {"{\"a\"", "unexpected end of input at line 1 column 5"},
        {"{\"a\":", "unexpected end of input at line 1 column 6"},
        {"[1,]", "expected a value at line 1 column 4"},
        {"[1 2]", "expected ',' or ']' at line 1 column 4"},
        {"{\"a\" 1}", "expected ':' at line 1 column 6"},
        {"{1:2}", "expected a string key at line 1 column 2"},
        {"{\"a\":1,}", "expected a string key at line 1 column 8"},
        {"{\"a\":1 \"b\":2}", "expected ',' or '}' at line 1 column 8"},
        {"tru", "unexpected end of input at line 1 column 4"},
        {"trux", "invalid literal at line 1 column 1"},
        {"nan", "invalid literal at line 1 column 1"},
        {"NaN", "expected a value at line 1 column 1"},
        {"Infinity", "expected a value at line 1 column 1"},
        {"-Infinity", "invalid number at line 1 column 2"},
        {"01", "invalid number at line 1 column 2"},
        {"-01", "invalid number at line 1 column 3"},
        {"1.", "unexpected end of input at line 1 column 3"},
        {"1.e5", "invalid number at line 1 column 3"},
        {"[1.]", "invalid number at line 1 column 4"},
        {"-", "unexpected end of input at line 1 column 2"},
        {"1e+", "unexpected end of input at line 1 column 4"},
        {"[1e]", "invalid number at line 1 column 4"},
        {"+1", "expected a value at line 1 column 1"},
        {".5", "expected a value at line 1 column 1"},
        {"0x10", "trailing characters at line 1 column 2"},
        {"1 2", "trailing characters at line 1 column 3"},
        {"{}x", "trailing characters at line 1 column 3"},
        {std::string_view("[1]\0", 4), "trailing characters at line 1 column 4"},
        {"\"abc", "unterminated string at line 1 column 5"},
        {"\"a\\", "unterminated string at line 1 column 4"},
        {"\"a\\x\"", "invalid escape at line 1 column 3"},
        {"\"\\U0041\"", "invalid escape at line 1 column 2"},
        {"\"\\u12G4\"", "invalid \\u escape at line 1 column 2"},
        {"\"\\u12\"", "invalid \\u escape at line 1 column 2"},
        {"\"\\ud800\"", "lone surrogate in \\u escape at line 1 column 2"},
        {"\"\\udc00\\ud800\"", "lone surrogate in \\u escape at line 1 column 2"},
        {"\"x\\ud800\\u0041\"", "lone surrogate in \\u escape at line 1 column 3"},
        {"\"\\ud800\\n\"", "lone surrogate in \\u escape at line 1 column 2"},
        {"\"\\ud800\\ud800\"", "lone surrogate in \\u escape at line 1 column 2"},
        {"\"a\tb\"", "control character in string at line 1 column 3"},
        {"\"a\nb\"", "control character in string at line 1 column 3"},
        {"\"\x80\"", "invalid UTF-8 at line 1 column 2"},
        {"\"\xC0\xAF\"", "invalid UTF-8 at line 1 column 2"},
        {"\"\xE0\x80\xAF\"", "invalid UTF-8 at line 1 column 2"},
        {"\"\xED\xA0\x80\"", "invalid UTF-8 at line 1 column 2"},
        {"\"\xF4\x90\x80\x80\"", "invalid UTF-8 at line 1 column 2"},
        {"\"\xF5\x80\x80\x80\"", "invalid UTF-8 at line 1 column 2"},
        {"\"\xE2\x82\"", "invalid UTF-8 at line 1 column 2"},
        {"\"\xC3\xA9\xE2\x82", "invalid UTF-8 at line 1 column 3"},
        {"\xEF\xBB\xBF[]", "expected a value at line 1 column 1"},
        {"[\n  1,\n  x\n]", "expected a value at line 3 column 3"},
        {"[\r\n1\r\n,]", "expected a value at line 3 column 2"},
        // The column counts characters: the two-byte letter is one column.
        {"[\"\xC3\xA9\", x]", "expected a value at line 1 column 7"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        auto r = json::parse(c.in);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
}

TEST(JsonRead, EachStringInOrderWithoutTheTree) {
    struct Case {
        std::string_view text;
        std::vector<std::string> strings;
    };
    const Case cases[] = {
        {R"([1.5e3, true, null, {}])", {}},
        {R"({"a": ["b", {"c\u00e9": "\ud83d\ude00\n"}], "d": 2})",
         {"a", "b", "c\u00e9", "\U0001F600\n", "d"}},
        {R"("x\"y\\")", {"x\"y\\"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        std::vector<std::string> got;
        // The handler gets a view, so each string is copied and the list does not depend on how
        // long the view stays valid.
        auto r = json::each_string(c.text, [&got](std::string_view s) { got.emplace_back(s); });
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(got, c.strings);  // the C++ literals are UTF-8, as decoded strings are
    }
    // A string parse refuses ends the walk with parse's error.
    auto bad = json::each_string(R"(["ok", "\q"])", [](std::string_view) {});
    ASSERT_FALSE(bad.ok());
    // Both ways of reading must agree on the wording and on the position.
    EXPECT_EQ(bad.error(), json::parse(R"(["ok", "\q"])").error());
}

TEST(JsonRead, NestingLimit) {
    // nested(3) is [[[]]].
    auto nested = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
    EXPECT_TRUE(json::parse(nested(json::kMaxDepth)).ok());
    auto r = json::parse(nested(json::kMaxDepth + 1));
    ASSERT_FALSE(r.ok());
    // The 257th bracket is the first one too deep, and it stands at column 257.
    EXPECT_EQ(r.error(), "nesting deeper than 256 levels at line 1 column 257");
    // These brackets are never closed, yet the error is about depth: reading stops at level 257
    // and does not go on to the end of the input.
    r = json::parse(std::string(100000, '['));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "nesting deeper than 256 levels at line 1 column 257");
    std::string objects;
    for (int k = 0; k < 100000; ++k) objects += "{\"a\":";
    r = json::parse(objects);
    ASSERT_FALSE(r.ok());
    // Objects count toward the same limit. Each {"a": is 5 characters long, so the 257th brace is
    // at column 256 * 5 + 1 = 1281.
    EXPECT_EQ(r.error(), "nesting deeper than 256 levels at line 1 column 1281");
}

TEST(JsonNumber, ToF64IsCorrectlyRounded) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string_view text;
        double want;
    };
    // Expected values: Python's float() of the same text.
    const Case kCases[] = {
        {"2.50", 2.5},
        {"-0", -0.0},
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"18446744073709551617", 0x1p64},
        {"0.1", 0x1.999999999999ap-4},
        {"0.30000000000000004", 0x1.3333333333334p-2},
        {"4.9e-324", 0x0.0000000000001p-1022},
        {"2.4703282292062328e-324", 0x0.0000000000001p-1022},
        {"2.4703282292062327e-324", 0.0},
        {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
        {"1.7976931348623159e308", kInf},
        {"9007199254740993", 0x1p53},
        {"1E2", 100.0},
        {"123456789012345678901234567890e-30", 0x1.f9add3746f65fp-4},
        {"0e99999999999", 0.0},
        {"1e99999999999999999999999", kInf},
        {"-0.000e-99999999999999999999999", -0.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        json::Value v = parse_ok(c.text);
        ASSERT_TRUE(v.to_f64().has_value());
        double got = *v.to_f64();
        EXPECT_EQ(got, c.want);
        // -0.0 and 0.0 compare equal, so a lost sign would show only here.
        EXPECT_EQ(std::signbit(got), std::signbit(c.want));
    }
    // A string that looks like a number is not converted.
    EXPECT_EQ(json::Value::string("1").to_f64(), std::nullopt);
}

TEST(JsonNumber, ToI64) {
    struct Case {
        std::string_view text;
        std::optional<std::int64_t> want;
    };
    // Only plain integer text is accepted: 1.0 and 1e2 are whole in value but give nothing. Both
    // ends of the 64-bit range fit, and one past the maximum gives nothing rather than wrapping or
    // clamping.
    const Case kCases[] = {
        {"0", 0},
        {"-0", 0},
        {"42", 42},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"18446744073709551617", std::nullopt},
        {"1.0", std::nullopt},
        {"1e2", std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_ok(c.text).to_i64(), c.want);
    }
    EXPECT_EQ(json::Value().to_i64(), std::nullopt);
}

TEST(JsonNumber, FromDoubleAndInteger) {
    struct Case {
        double in;
        std::string_view want;
    };
    // The text is the shortest one that reads back as the same double, so 0.1 stays 0.1 and 1.0
    // loses its point. The sign of -0.0 is kept.
    const Case kCases[] = {
        {0.1, "0.1"},       {-0.0, "-0"},      {1.0, "1"},
        {2.5, "2.5"},       {1e300, "1e+300"}, {0x1.fffffffffffffp+1023, "1.7976931348623157e+308"},
        {5e-324, "5e-324"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.want);
        json::Value v = json::Value::number(c.in);
        ASSERT_TRUE(v.is_number());
        EXPECT_EQ(v.number_text(), c.want);
        EXPECT_EQ(*v.to_f64(), c.in);
    }
    // JSON has no way to write NaN or infinity, so they become null and the written text stays
    // valid.
    EXPECT_TRUE(json::Value::number(std::nan("")).is_null());
    EXPECT_TRUE(json::Value::number(-std::numeric_limits<double>::infinity()).is_null());
    EXPECT_EQ(json::Value::number(std::numeric_limits<std::int64_t>::min()).number_text(),
              "-9223372036854775808");
    EXPECT_EQ(json::Value::number(std::int64_t{7}).number_text(), "7");
    // Integers of other widths must each find a fitting overload; these lines would not compile if
    // the call were ambiguous.
    EXPECT_EQ(json::Value::number(7).number_text(), "7");
    EXPECT_EQ(json::Value::number(-7L).number_text(), "-7");
    EXPECT_EQ(json::Value::number(std::size_t{3}).number_text(), "3");
    // This would fail if the value passed through a double, which would round it up to
    // 18446744073709551616.
    EXPECT_EQ(json::Value::number(std::numeric_limits<std::uint64_t>::max()).number_text(),
              "18446744073709551615");
    EXPECT_EQ(json::Value::number(std::uint16_t{65535}).number_text(), "65535");
}

TEST(JsonWrite, EscapingAndInvalidUtf8) {
    struct Case {
        std::string in, want;
    };
    // Only what JSON requires is escaped: the slash, byte 7F and U+2028 are written as they are.
    // An encoded surrogate such as ED A0 80 is three bad bytes and so gives three replacement
    // characters. The literals are split before the letter b because it is a hex digit and would
    // otherwise be read as part of the escape.
    const Case kCases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
        {std::string("\0\x1f\x7f", 3), "\"\\u0000\\u001f\x7f\""},
        {"\xC3\xA9\xE2\x80\xA8", "\"\xC3\xA9\xE2\x80\xA8\""},
        // Bytes that are not UTF-8 become U+FFFD, one per byte.
        {"a\xFF"
         "b\xC3",
         "\"a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(json::quote(c.in), c.want);
        EXPECT_EQ(json::write(json::Value::string(c.in)), c.want);
        // Even for input that is not UTF-8, the quoted text has to be something the reader
        // accepts.
        EXPECT_TRUE(json::parse(c.want).ok());
    }
}

TEST(JsonWrite, PrettyLayout) {
    // Layout as Python's json.dumps(doc, indent=2, ensure_ascii=False) gives it.
    const std::string in =
        "{\"name\":\"x\",\"list\":[1,2.50,[],{},[[]],{\"a\":null,\"b\":true,\"c\":false}],"
        "\"s\":\"\xC3\xA9\\u0001\\\"\\\\\\n\",\"e\":{}}";
    const std::string want = R"({
  "name": "x",
  "list": [
    1,
    2.50,
    [],
    {},
    [
      []
    ],
    {
      "a": null,
      "b": true,
      "c": false
    }
  ],
  "s": "é\u0001\"\\\n",
  "e": {}
})";
    EXPECT_EQ(json::write_pretty(parse_ok(in)), want);
    EXPECT_EQ(json::write_pretty(json::Value::array()), "[]");
    EXPECT_EQ(json::write_pretty(json::Value::number_text("3")), "3");
}

TEST(JsonWrite, CatalogFileIsPrettyLayout) {
    // The built-in catalog was written by Python's json module with indent 2;
    // the pretty writer gives the same bytes.
    std::ifstream f("resources/catalog.json", std::ios::binary);
    // The path is relative, so the file is found only if the test runs from the source folder.
    ASSERT_TRUE(f) << "run from the source folder";
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    ASSERT_FALSE(text.empty());
    // The writer adds no newline at the end, while the file has one. A change to the catalog must
    // keep this exact layout or the test fails.
    EXPECT_EQ(json::write_pretty(parse_ok(text)) + "\n", text);
}

TEST(JsonValue, ObjectHelpers) {
    json::Value v = parse_ok("{\"a\":1,\"b\":2,\"c\":3,\"b\":4,\"a\":5}");
    // With repeated keys the first member is the one found, so b is 2 and not 4.
    EXPECT_EQ(v.find("b")->number_text(), "2");
    EXPECT_EQ(v.find("z"), nullptr);
    EXPECT_EQ(v.get("c").number_text(), "3");
    // find answers a missing key with a null pointer, get with a JSON null, so get alone cannot
    // tell a missing member from one whose value is null.
    EXPECT_TRUE(v.get("z").is_null());
    EXPECT_TRUE(parse_ok("[1]").get("a").is_null());
    EXPECT_EQ(v.count("a"), 2u);
    EXPECT_EQ(v.count("c"), 1u);
    EXPECT_EQ(v.count("z"), 0u);
    // The first member that repeats an earlier key is the second "b".
    EXPECT_EQ(v.duplicate_key(), "b");
    // Keys are compared within one object only; the a in the nested object is no repeat.
    EXPECT_EQ(parse_ok("{\"a\":1,\"b\":{\"a\":1}}").duplicate_key(), std::nullopt);
    EXPECT_EQ(parse_ok("[1,1]").duplicate_key(), std::nullopt);
    EXPECT_EQ(parse_ok("[1]").find("a"), nullptr);
    EXPECT_EQ(parse_ok("[1]").count("a"), 0u);

    json::Value o = json::Value::object();
    o.append("x", json::Value::number(std::int64_t{1}));
    o.append("y", json::Value::boolean(false));
    // set on a key that exists replaces the value and keeps its place, so x stays in front of y;
    // on a new key, as with z, it adds a member at the end.
    o.set("x", json::Value::string("one"));
    o.set("z", json::Value());
    EXPECT_EQ(json::write(o), "{\"x\":\"one\",\"y\":false,\"z\":null}");
    json::Value a = json::Value::array();
    a.push_back(o);
    a.push_back(json::Value::number(0.5));
    EXPECT_EQ(json::write(a), "[{\"x\":\"one\",\"y\":false,\"z\":null},0.5]");
}

TEST(JsonValue, EqualityComparesTextsAndOrder) {
    EXPECT_EQ(parse_ok("[1,{\"a\":\"b\"}]"), parse_ok(" [ 1 , { \"a\" : \"b\" } ] "));
    // Both texts give the double 2.5, but equality compares the number text. Compare to_f64
    // results where only the numeric value matters.
    EXPECT_NE(parse_ok("2.5"), parse_ok("2.50"));
    EXPECT_NE(parse_ok("{\"a\":1,\"b\":2}"), parse_ok("{\"b\":2,\"a\":1}"));
    EXPECT_NE(parse_ok("\"1\""), parse_ok("1"));
    EXPECT_NE(parse_ok("[]"), parse_ok("{}"));
    EXPECT_NE(parse_ok("true"), parse_ok("false"));
}

// "{what} at line {l} column {c}" with a non-empty what and positive numbers.
bool has_error_form(const std::string& e) {
    std::size_t at = e.rfind(" at line ");
    std::size_t col = e.rfind(" column ");
    // A match at 0 would mean an empty reason.
    if (at == std::string::npos || at == 0 || col == std::string::npos || col < at) return false;
    auto positive = [](std::string_view d) {
        // Refusing a leading zero also refuses 0 itself, since lines and columns count from 1.
        if (d.empty() || d[0] == '0') return false;
        for (char c : d)
            if (c < '0' || c > '9') return false;
        return true;
    };
    std::string_view sv(e);
    // 9 and 8 are the lengths of " at line " and " column ", so these are the digits between the
    // two markers and those after the second.
    return positive(sv.substr(at + 9, col - at - 9)) && positive(sv.substr(col + 8));
}

// Random bytes and random mutations of a valid document: every text gives a
// value that writes and reads back to itself, or an error with a position.
TEST(JsonFuzz, NoCrashOnlyValueOrError) {
    // Holds every kind of value, numbers beyond a double and beyond 64 bits, escapes, a surrogate
    // pair and raw UTF-8, so that small edits land on many different paths of the reader.
    const std::string seed =
        "{\"id\":\"x\",\"n\":[-0,2.50,1e400,18446744073709551617],\"s\":\"\\u00e9\\ud83d\\ude00"
        "\xC3\xA9\\n\",\"o\":{\"a\":[true,false,null,{}],\"b\":[]}}";
    // Mostly characters that mean something in JSON, plus single bytes of UTF-8 sequences, so an
    // edit often leaves text that is nearly valid.
    const char kAlphabet[] = "{}[]:,\"\\ -+.eE0123456789tfnulrsaxu\n\t\x80\xC3\xA9\xED\xF0";
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    auto check = [&](const std::string& text) {
        auto r = json::parse(text);
        if (r.ok()) {
            auto again = json::parse(json::write(r.value()));
            // Inside a lambda this returns from the lambda only, so the rounds after a failure
            // still run.
            ASSERT_TRUE(again.ok()) << json::write(r.value());
            EXPECT_EQ(again.value(), r.value());
        } else {
            EXPECT_TRUE(has_error_form(r.error())) << r.error();
        }
    };
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 39, so the empty text can occur too.
        std::string text(rng() % 40, '\0');
        for (char& c : text) c = static_cast<char>(rng() & 0xFF);
        check(text);
    }
    for (int round = 0; round < 20000; ++round) {
        std::string text = seed;
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // May equal the size, which is a valid place to insert at the end; the other two edits
            // skip that position.
            std::size_t at = rng() % (text.size() + 1);
            // The minus 1 leaves out the zero byte that ends the literal.
            char c = kAlphabet[rng() % (sizeof kAlphabet - 1)];
            switch (rng() % 3) {
            case 0:
                if (at < text.size()) text[at] = c;
                break;
            case 1:
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
                break;
            default:
                // Removes 1 to 3 bytes; erase stops at the end of the string if fewer are left.
                if (at < text.size()) text.erase(at, 1 + rng() % 3);
                break;
            }
        }
        check(text);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
