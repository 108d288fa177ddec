// The text methods: searching with character positions, prefix tests, split
// and join, stripping, padding, the Unicode classes and full case mappings,
// and the argument errors.
#include "modules/py_str.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using py::PyError;
using py::Value;

Value S(std::string_view s) { return py::new_str(s); }
Value I(std::int64_t x) { return py::new_int(x); }

// The text is passed raw to the method call, without being made into a Value first.
struct Case {
    std::string_view text;
    std::string_view method;
    std::vector<Value> args;
    std::string_view want;  // repr of the result
};

// An unexpected error ends the table at that row, because value() needs a successful result; a
// wrong value is recorded and the next row still runs. Comparing by repr makes spaces, quotes and
// control characters visible.
void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(py::repr_str(c.text) + "." + std::string(c.method));
        auto r = py::call_str_method(c.text, c.method, c.args);
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
}

// The rows check the kind as well as the message, since a bad type, a missing substring and an
// unsupported call are told apart by kind.
struct ErrCase {
    std::string_view text;
    std::string_view method;
    std::vector<Value> args;
    PyError::Kind kind;
    std::string_view msg;
};

void run_errors(const std::vector<ErrCase>& cases) {
    for (const ErrCase& c : cases) {
        SCOPED_TRACE(py::repr_str(c.text) + "." + std::string(c.method));
        auto r = py::call_str_method(c.text, c.method, c.args);
        ASSERT_FALSE(r.ok()) << py::repr(r.value());
        EXPECT_EQ(r.error().kind(), c.kind);
        EXPECT_EQ(r.error().message(), c.msg);
    }
}

TEST(StrSearch, FindIndexCount) {
    // Positions count characters: 'l' in "héllo" is at 2, though é takes two bytes. An empty
    // needle matches at every position including the end, so "abc" counts 4 and a start of 3 finds
    // 3, but 4 is past the end. A start of -2 means 5 - 2 = 3, -100 is clamped to 0, None means 0
    // and True means 1. Counting does not overlap: "aa" fits twice in "aaaa". A third argument
    // does not bound the search.
    run({
        {"abc", "find", {S("")}, "0"},
        {"abc", "find", {S(""), I(3)}, "3"},
        {"abc", "find", {S(""), I(4)}, "-1"},
        {"abc", "count", {S("")}, "4"},
        {"abc", "count", {S(""), I(4)}, "0"},
        {"aaaa", "count", {S("aa")}, "2"},
        {"héllo", "find", {S("l")}, "2"},
        {"héllo", "find", {S("l"), I(-2)}, "3"},
        {"héllo", "index", {S("o"), py::new_bool(true)}, "4"},
        {"abcabc", "find", {S("c"), Value()}, "2"},
        {"abc", "find", {S("c"), I(-100)}, "2"},
        {"abc", "find", {S("b"), I(1), I(1)}, "1"},
    });
    // index fails where find would give -1. A start beyond 64 bits is reported as Unsupported, not
    // as a wrong type.
    run_errors({
        {"abc", "index", {S("x")}, PyError::Kind::Value, "substring not found"},
        {"abc", "index", {S("a"), I(5)}, PyError::Kind::Value, "substring not found"},
        {"abc", "find", {}, PyError::Kind::Type, "missing argument"},
        {"abc", "find", {I(1)}, PyError::Kind::Type, "a str is required"},
        {"abc",
         "find",
         {S("a"), py::new_float(1.0)},
         PyError::Kind::Type,
         "an integer is required"},
        {"abc",
         "count",
         {S("a"), py::int_from_bigint(sym::BigInt("100000000000000000000"))},
         PyError::Kind::Unsupported,
         "an integer beyond 64 bits"},
    });
}

TEST(StrSearch, StartsWithEndsWith) {
    std::vector<Value> xa = {S("x"), S("a")};
    // The tuple is tried from left to right and the first hit ends it: in ("a", 1) the 1 is never
    // reached, while (1, "a") fails on its first item.
    std::vector<Value> a1 = {S("a"), I(1)};
    std::vector<Value> one_a = {I(1), S("a")};
    // A start past the end answers False before the prefix is looked at, which is why the integer
    // 5 with start 10 is no error. For endswith the start limits the text too: from -1 just "c"
    // remains, so "a" does not match. An empty tuple offers nothing to match.
    run({
        {"abc", "startswith", {S(""), I(3)}, "True"},
        {"abc", "startswith", {S(""), I(4)}, "False"},
        {"abc", "startswith", {py::new_tuple(xa)}, "True"},
        {"abc", "startswith", {py::new_tuple(a1)}, "True"},
        {"abc", "startswith", {I(5), I(10)}, "False"},
        {"abc", "startswith", {py::new_tuple({})}, "False"},
        {"abc", "startswith", {S("abcd")}, "False"},
        {"abc", "endswith", {S("bc")}, "True"},
        {"abc", "endswith", {S("a"), I(-1)}, "False"},
        {"héllo", "startswith", {S("llo"), I(2)}, "True"},
    });
    run_errors({
        {"abc", "startswith", {py::new_tuple(one_a)}, PyError::Kind::Type, "a str is required"},
        {"abc", "startswith", {}, PyError::Kind::Type, "missing argument"},
        {"abc", "startswith", {py::new_list({S("a")})}, PyError::Kind::Type, "a str is required"},
        {"abc", "endswith", {I(1)}, PyError::Kind::Type, "a str is required"},
    });
}

TEST(StrSplit, OnlyNewlineEndsALine) {
    // The literal is cut into pieces because b and c are hex digits and would be read as part of
    // the escape before them. The text holds U+2028 and a form feed, and neither may split it.
    auto r = py::call_str_method(
        "a\xe2\x80\xa8"
        "b\x0c"
        "c",
        "splitlines", {});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.value().as_list().items.size(), 1u);
    EXPECT_EQ(r.value().as_list().items[0].as_str(),
              "a\xe2\x80\xa8"
              "b\x0c"
              "c");
}

TEST(StrSplit, SplitJoinReplaceLines) {
    // Without a separator, runs of whitespace split and no empty pieces arise; U+00A0 and U+2003
    // count as whitespace, \x1c does not. With one, empty pieces are kept, so "a,,b," gives four.
    // An empty separator cuts around each character and leaves an empty piece at both ends. The
    // count arguments of split and replace do not limit the work. A lone \r does not end a line,
    // but one before \n is dropped with it. join walks any iterable, taking a dict's keys.
    run({
        {"  a  b ", "split", {}, "['a', 'b']"},
        {"", "split", {}, "[]"},
        {"a\xc2\xa0"
         "b\xe2\x80\x83"
         "c",
         "split",
         {},
         "['a', 'b', 'c']"},
        {"a\x1c"
         "b",
         "split",
         {},
         "['a\\x1cb']"},
        {"a,b", "split", {S(","), I(0)}, "['a', 'b']"},
        {"a,,b,", "split", {S(",")}, "['a', '', 'b', '']"},
        {"", "split", {S(",")}, "['']"},
        {"abc", "split", {S("")}, "['', 'a', 'b', 'c', '']"},
        {"a\r\nb\n", "splitlines", {}, "['a', 'b']"},
        {"a\rb", "splitlines", {}, "['a\\rb']"},
        {"\n", "splitlines", {}, "['']"},
        {"", "splitlines", {}, "[]"},
        {"-", "join", {S("abc")}, "'a-b-c'"},
        {"-", "join", {py::new_list({})}, "''"},
        {", ", "join", {py::new_dict({{S("k"), I(1)}, {S("v"), I(2)}})}, "'k, v'"},
        {"abc", "replace", {S(""), S("-")}, "'-a-b-c-'"},
        {"aaa", "replace", {S("a"), S("bb"), I(1)}, "'bbbbbb'"},
        {"héllo", "replace", {S("l"), S("L")}, "'héLLo'"},
    });
    // None is not accepted as a separator; whitespace splitting needs the argument left out. join
    // checks its items too, so a single integer in the list fails the call.
    run_errors({
        {"a b", "split", {Value()}, PyError::Kind::Type, "a str is required"},
        {"-", "join", {py::new_list({S("a"), I(1)})}, PyError::Kind::Type, "a str is required"},
        {"-", "join", {}, PyError::Kind::Type, "join"},
        {"-", "join", {I(3)}, PyError::Kind::Type, "object is not iterable"},
        {"abc", "replace", {S("a")}, PyError::Kind::Type, "missing argument"},
        {"abc", "replace", {I(1), I(2)}, PyError::Kind::Type, "a str is required"},
    });
}

TEST(StrPad, StripAndPadding) {
    // Widths count characters, so é needs two spaces to reach 3. With an odd amount of padding,
    // center puts the extra one left for an odd width and right for an even one: "ab" in 5 gets 2
    // and 1, "abc" in 6 gets 1 and 2. An empty fill means a space, and of "xy" just the x is used.
    // zfill keeps a leading sign in front, so "-42" in 5 becomes "-0042". Stripping with an empty
    // set removes nothing.
    run({
        {"xxhixx", "strip", {S("x")}, "'hi'"},
        {"\xc2\xa0\xe2\x80\x83hi\x1c", "strip", {}, "'hi\\x1c'"},
        {"  hi  ", "lstrip", {}, "'hi  '"},
        {"  hi  ", "rstrip", {}, "'  hi'"},
        {"abc", "strip", {S("")}, "'abc'"},
        {"éaé", "strip", {S("é")}, "'a'"},
        {"ab", "center", {I(5), S("")}, "'  ab '"},
        {"ab", "center", {I(5), S("xy")}, "'xxabx'"},
        {"abc", "center", {I(6)}, "' abc  '"},
        {"ab", "ljust", {I(1)}, "'ab'"},
        {"ab", "ljust", {I(4), S("é")}, "'abéé'"},
        {"ab", "rjust", {I(4)}, "'  ab'"},
        {"é", "rjust", {I(3)}, "'  é'"},
        {"abc", "zfill", {I(2)}, "'abc'"},
        {"-", "zfill", {I(3)}, "'-00'"},
        {"", "zfill", {I(2)}, "'00'"},
        {"-42", "zfill", {I(5)}, "'-0042'"},
        {"+", "zfill", {I(3)}, "'+00'"},
        {"ab", "center", {py::new_bool(true)}, "'ab'"},
        // A negative width leaves the text as it is.
        {"ab", "center", {I(-5)}, "'ab'"},
        {"ab", "ljust", {I(-1)}, "'ab'"},
        {"ab", "rjust", {I(std::numeric_limits<std::int64_t>::min())}, "'ab'"},
        {"ab", "zfill", {I(-3)}, "'ab'"},
    });
    // A missing argument is reported with a short text of its own, and a fill must be a string
    // even where the width is valid.
    run_errors({
        {"ab", "center", {}, PyError::Kind::Type, "width"},
        {"ab", "zfill", {}, PyError::Kind::Type, "zfill"},
        {"ab", "ljust", {py::new_float(3.0)}, PyError::Kind::Type, "an integer is required"},
        {"ab", "rjust", {I(4), I(1)}, PyError::Kind::Type, "a str is required"},
        {"ab", "strip", {Value()}, PyError::Kind::Type, "a str is required"},
    });
}

TEST(StrCase, FullMappings) {
    // A mapping may lengthen the text: ß becomes SS and the ligature ﬁ becomes FI, also at the
    // start in capitalize. A capital sigma turns into ς at the end of a word but into σ when it
    // stands alone. In title, whitespace alone starts a new word, so the letters after an
    // apostrophe, a hyphen or a digit stay small; the rest of a word is lowered and the spacing is
    // kept.
    run({
        {"straße", "upper", {}, "'STRASSE'"},
        {"ΟΔΟΣ", "lower", {}, "'οδος'"},
        {"ΣΑ Σ", "lower", {}, "'σα σ'"},
        {"ﬁx", "upper", {}, "'FIX'"},
        {"ßx", "capitalize", {}, "'SSx'"},
        {"hELLO wORLD", "capitalize", {}, "'Hello world'"},
        {"", "capitalize", {}, "''"},
        {"1abc", "capitalize", {}, "'1abc'"},
        {"they're", "title", {}, "\"They're\""},
        {"x-ray", "title", {}, "'X-ray'"},
        {"hello2world", "title", {}, "'Hello2world'"},
        {"HELLO WORLD", "title", {}, "'Hello World'"},
        {"a  b\tc", "title", {}, "'A  B\\tc'"},
        {" ", "title", {}, "' '"},
        {"éCOLE", "title", {}, "'École'"},
    });
}

TEST(StrPredicates, UnicodeClasses) {
    // isupper and islower need at least one cased letter and none of the other case; digits and
    // caseless letters are passed over, so "中A" is upper and "中" is neither. Empty text is False
    // except for isascii. isdigit refuses U+0663, a digit outside ASCII, while isspace accepts
    // U+0085 and U+3000 but not \x1c.
    run({
        {"ABC1", "isupper", {}, "True"},
        {"Abc", "isupper", {}, "False"},
        {"abc1", "islower", {}, "True"},
        {"ÉCOLE", "isupper", {}, "True"},
        {"école", "islower", {}, "True"},
        // A letter without case is neither upper nor lower case.
        {"中", "isupper", {}, "False"},
        {"中", "islower", {}, "False"},
        {"中A", "isupper", {}, "True"},
        {"1", "isupper", {}, "False"},
        {"1", "islower", {}, "False"},
        {"", "isupper", {}, "False"},
        {"", "isascii", {}, "True"},
        {"é", "isascii", {}, "False"},
        {"\xd9\xa3", "isdigit", {}, "False"},
        {"0123", "isdigit", {}, "True"},
        {"", "isdigit", {}, "False"},
        {"中é", "isalpha", {}, "True"},
        {"a1", "isalpha", {}, "False"},
        {" \t\xc2\x85\xe3\x80\x80", "isspace", {}, "True"},
        {"\x1c", "isspace", {}, "False"},
        {"", "isspace", {}, "False"},
    });
}

TEST(StrDispatch, UnknownNames) {
    // Names are matched with their case, so "Upper" is not upper. The error carries the name as it
    // was given.
    run_errors({
        {"abc", "Upper", {}, PyError::Kind::Unsupported, "str.Upper"},
        {"abc", "is_integer", {}, PyError::Kind::Unsupported, "str.is_integer"},
        {"abc", "format", {}, PyError::Kind::Unsupported, "str.format"},
    });
}

}  // namespace VN_FILE_ID
}  // namespace
