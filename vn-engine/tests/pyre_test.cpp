// The re module: translation of Python patterns, the four compiled forms and
// the per-thread cache, match/search/fullmatch with character positions,
// findall, split and sub with the successive-match rule, templates, and match
// objects.
#include "modules/pyre.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "methods/py_methods.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using py::PyError;
using py::Value;

Value S(std::string_view s) { return py::new_str(s); }
Value I(std::int64_t x) { return py::new_int(x); }

// A pattern that does not compile is recorded as a test failure and gives an empty ref. ASSERT is
// not possible here, because it needs a function that returns void.
pyre::PatternRef P(std::string_view text, std::int64_t flags = 0) {
    auto r = pyre::compile(text, flags);
    EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error().message());
    return r.ok() ? r.value() : pyre::PatternRef();
}

// Calls go through the value runtime's method dispatch, so the tests cover the argument checks and
// the packing of results as well as the matching itself.
Value call(const pyre::PatternRef& p, std::string_view method, std::vector<Value> args) {
    Value re = Value::from_regex(p);
    auto r = py::call_method(re, method, args);
    EXPECT_TRUE(r.ok()) << method << ": " << (r.ok() ? "" : r.error().message());
    return r.ok() ? r.value() : Value();
}

// Comparing the Python repr checks kinds, nesting and the difference between None and '' with one
// string.
std::string call_repr(std::string_view pattern, std::string_view method, std::vector<Value> args) {
    return py::repr(call(P(pattern), method, std::move(args)));
}

Value call_match(const Value& m, std::string_view name, std::vector<Value> args) {
    auto r = py::call_method(m, name, args);
    EXPECT_TRUE(r.ok()) << name;
    return r.ok() ? r.value() : Value();
}

// The ASSERT leaves this helper but not the test that called it, so the caller goes on after a
// failure. The message must match in full, not just in part.
void expect_error(const py::Result<Value>& r, PyError::Kind kind, std::string_view msg) {
    ASSERT_FALSE(r.ok()) << py::repr(r.value());
    EXPECT_EQ(r.error().kind(), kind);
    EXPECT_EQ(r.error().message(), msg);
}

// ---- translation ---------------------------------------------------------------

// Python's white space (str.isspace), as the body of a class.
constexpr std::string_view kSpace =
    "\\x{9}-\\x{d}\\x{1c}-\\x{20}\\x{85}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}"
    "\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}";

// The translated text itself is compared, so a change of spelling fails here even if it matches
// the same strings. Flag 8 is Python's MULTILINE. Without it `$` also has to match before one
// final newline, which is written out as an alternative with a lookahead; with it `$` is left to
// the engine.
TEST(ReTranslate, Table) {
    struct Case {
        std::string_view in;
        // This is an owning string because some rows join kSpace to other text at run time, and a
        // view of such a temporary would dangle.
        std::string want;
        std::int64_t flags;
    };
    // A `]` that comes first in a class is a literal and gets a backslash, as does a brace that
    // forms no valid repeat. `\S` is a negated set and cannot simply be pasted into a class beside
    // other members. `[a\S]` therefore becomes an alternation of `[a]` and the negated space
    // class. `[^a\S]` means neither a nor a non-space, so it becomes a space class behind a
    // lookahead that rules out a.
    const Case cases[] = {
        {"a$", "a(?:\\z|(?=\\n\\z))", 0},
        {"a$", "a$", 8},
        {"a\\Z", "a\\z", 0},
        {"[\\Z]", "[\\Z]", 0},
        {"[]a]", "[\\]a]", 0},
        {"[^]a]", "[^\\]a]", 0},
        {"[a[b]", "[a\\[b]", 0},
        {"[\\]]", "[\\]]", 0},
        {"[$]", "[$]", 0},
        {"x{,3}", "x{0,3}", 0},
        {"x{2,}", "x{2,}", 0},
        {"x{2,4}", "x{2,4}", 0},
        {"x{3}", "x{3}", 0},
        {"x{}", "x\\{\\}", 0},
        {"x{,}", "x\\{,\\}", 0},
        {"x{a}", "x\\{a\\}", 0},
        {"x{1, 2}", "x\\{1, 2\\}", 0},
        {"{", "\\{", 0},
        {"a}", "a\\}", 0},
        {"\\\\", "\\\\", 0},
        {"\\d+", "\\d+", 0},
        {"(?P<year>\\d+)", "(?P<year>\\d+)", 0},
        {"\\u00e9", "\\x{e9}", 0},
        {"[\\u00e9-\\u00ff]", "[\\x{e9}-\\x{ff}]", 0},
        {"\\U0001F600", "\\x{1f600}", 0},
        {"\\N{GREEK SMALL LETTER ALPHA}", "\\x{3b1}", 0},
        {"é$", "é(?:\\z|(?=\\n\\z))", 0},
        {"\\s", std::string("[") + std::string(kSpace) + "]", 0},
        {"[^\\s]", std::string("[^") + std::string(kSpace) + "]", 0},
        {"[\\S]", std::string("[^") + std::string(kSpace) + "]", 0},
        {"[a\\S]", std::string("(?:[a]|[^") + std::string(kSpace) + "])", 0},
        {"[^\\S]", std::string("[") + std::string(kSpace) + "]", 0},
        {"[^a\\S]", std::string("(?:(?![a])[") + std::string(kSpace) + "])", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        auto r = pyre::translate(c.in, c.flags);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value(), c.want);
    }
}

TEST(ReTranslate, Errors) {
    struct Case {
        std::string_view in, msg;
    };
    const Case cases[] = {
        {"abc\\", "re.error: bad escape (end of pattern)"},
        {"\\u12", "re.error: incomplete escape \\u12"},
        {"\\N{NO SUCH CHARACTER NAME}",
         "re.error: undefined character name 'NO SUCH CHARACTER NAME'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The patterns go through compile() and not translate(), so an error found during
        // translation has to reach the caller with its kind and text intact.
        auto r = pyre::compile(c.in, 0);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind(), PyError::Kind::Other);
        EXPECT_EQ(r.error().message(), c.msg);
    }
}

TEST(ReCompile, FlagsPrefixAndGroups) {
    EXPECT_EQ(pyre::flag_prefix(0), "");
    // The numbers are those of Python's re module: 2 is i, 8 is m, 16 is s and 64 is x. So 10 = 2
    // + 8 gives "(?im)".
    EXPECT_EQ(pyre::flag_prefix(10), "(?im)");
    EXPECT_EQ(pyre::flag_prefix(64), "(?x)");
    EXPECT_EQ(pyre::flag_prefix(2 | 8 | 16 | 64), "(?imsx)");
    // Flag 4 is LOCALE in Python. It is refused with its number in the message, not silently
    // dropped.
    auto bad = pyre::compile("a", 4);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().kind(), PyError::Kind::Unsupported);
    EXPECT_EQ(bad.error().message(), "re flags 4");

    auto p = P("(?P<year>\\d+)-(\\d+)");
    // Both groups are counted, but the name list holds just the named one, paired with its group
    // number.
    EXPECT_EQ(p->group_count, 2);
    ASSERT_EQ(p->group_names.size(), 1u);
    EXPECT_EQ(p->group_names[0].first, "year");
    EXPECT_EQ(p->group_names[0].second, 1);
    EXPECT_EQ(p->pattern, "(?P<year>\\d+)-(\\d+)");

    auto engine = pyre::compile("a(b", 0);
    ASSERT_FALSE(engine.ok());
    EXPECT_EQ(engine.error().kind(), PyError::Kind::Other);
    // Only the prefix is checked, since the wording after it belongs to the engine.
    EXPECT_TRUE(engine.error().message().starts_with("re.error: ")) << engine.error().message();
}

TEST(ReCompile, CacheIsPerThreadAndSharedWithinOne) {
    auto a = P("cache-me\\d");
    auto b = P("cache-me\\d");
    // The same text and flags must give the very same object, not merely an equal one.
    EXPECT_TRUE(a.same(b));
    EXPECT_FALSE(a.same(P("cache-me\\d", 2)));  // flags are part of the key
    const void* here = a.get();
    const void* there = nullptr;
    // It starts at 1 so that the check for 0 below fails if the thread never writes it.
    std::size_t other_size_before = 1;
    // The thread stores what it sees in locals, and join() makes them readable afterwards. `a`
    // stays alive throughout, so the pattern compiled in the thread cannot reuse its address and
    // make the two pointers equal by chance. The pointers are compared but not followed.
    std::thread t([&] {
        other_size_before = pyre::cache_size();
        auto c = pyre::compile("cache-me\\d", 0);
        if (c.ok()) there = c.value().get();
    });
    t.join();
    EXPECT_EQ(other_size_before, 0u);
    EXPECT_NE(there, nullptr);
    EXPECT_NE(there, here);
    // A failed compile leaves nothing behind.
    std::size_t before = pyre::cache_size();
    EXPECT_FALSE(pyre::compile("(", 0).ok());
    EXPECT_EQ(pyre::cache_size(), before);
}

// ---- matching ------------------------------------------------------------------

TEST(ReMatchOps, MatchSearchFullmatch) {
    struct Case {
        std::string_view pattern, method, subject;
        std::int64_t pos;
        std::string_view want;  // repr of span(), or None
    };
    // Positions count characters, so é takes one place although it has two bytes in UTF-8. A start
    // below zero counts as 0, and one past the end finds nothing. A start inside the text does not
    // cut off what lies before it: `^b` fails at 1, while `(?<=a)b` still sees the a. The bytes d9
    // a3 are U+0663, an Arabic digit that `\d` accepts. U+0085 and U+3000 are five bytes but two
    // characters, hence (1, 3).
    const Case cases[] = {
        {"b", "search", "abc", 0, "(1, 2)"},
        {"é", "search", "aéb", 0, "(1, 2)"},
        {"b", "match", "abc", 0, "None"},
        {"b", "match", "abc", 1, "(1, 2)"},
        {"^b", "match", "abc", 1, "None"},
        {"b", "search", "abc", 5, "None"},
        {"a", "match", "abc", -3, "(0, 1)"},
        {"a+", "fullmatch", "aaa", 0, "(0, 3)"},
        {"a+", "fullmatch", "aab", 0, "None"},
        {"b+", "fullmatch", "abb", 1, "(1, 3)"},
        {"b", "fullmatch", "abb", 1, "None"},
        {"(?<=a)b", "match", "ab", 1, "(1, 2)"},
        {"a$", "search", "a\n", 0, "(0, 1)"},
        {"a$", "search", "a\n\n", 0, "None"},
        {"\\s", "search", "x\x1cy", 0, "(1, 2)"},
        {"\\S+", "search", "\x1f ab", 0, "(2, 4)"},
        {"\\d", "search", "x\xd9\xa3", 0, "(1, 2)"},
        {"[\\S]", "match", "\x1c", 0, "None"},
        {"[a\\S]+", "match", "ab\x1c", 0, "(0, 2)"},
        {"[^a\\S]", "search", "a\x1c", 0, "(1, 2)"},
        {"[^\\S]", "search", "x\x1c", 0, "(1, 2)"},
        {"\\s+", "search", "x\xc2\x85\xe3\x80\x80y", 0, "(1, 3)"},
        {"\\w+", "search", "  héllo", 0, "(2, 7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::string(c.method) + " " +
                     std::string(c.subject));
        Value m = call(P(c.pattern), c.method, {S(c.subject), I(c.pos)});
        if (c.want == "None") {
            EXPECT_TRUE(m.is(py::Kind::None)) << py::repr(m);
        } else {
            // This has to stop the test, because span() can be asked only of a match object.
            ASSERT_TRUE(m.is(py::Kind::Match));
            EXPECT_EQ(py::repr(call_match(m, "span", {})), c.want);
        }
    }
}

TEST(ReMatchOps, Findall) {
    struct Case {
        std::string_view pattern, subject;
        std::int64_t pos;
        std::string_view want;
    };
    // Without groups the items are the whole matches, with one group its text, and with several a
    // tuple. A group that took no part gives '' and not None. Empty matches count too: the empty
    // pattern on two characters matches at 0, 1 and 2.
    const Case cases[] = {
        {"a(b)?", "a ab", 0, "['', 'b']"},
        {"(a)(b)?", "a ab", 0, "[('a', ''), ('a', 'b')]"},
        {"\\d", "a1b2", 0, "['1', '2']"},
        {"\\w*", "ab cd", 0, "['ab', 'cd']"},
        {"\\w*", "ab cd", 1, "['b', '', 'cd', '']"},
        {"", "aé", 0, "['', '', '']"},
        {"x*", "aé", 1, "['', '']"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + std::string(c.subject));
        EXPECT_EQ(call_repr(c.pattern, "findall", {S(c.subject), I(c.pos)}), c.want);
    }
}

TEST(ReMatchOps, Split) {
    struct Case {
        std::string_view pattern, subject;
        std::int64_t maxsplit;
        std::string_view want;
    };
    // A maxsplit of 0 sets no limit. Captured separators are put into the list, and a group that
    // took no part appears as None, unlike in findall: for "a,b;c" the `;` leaves group 1 unset.
    // Empty matches split as well, so `x*` on "ab" cuts at 0, 1 and 2 and gives four pieces.
    const Case cases[] = {
        {",", "a,b,c", 0, "['a', 'b', 'c']"},  {",", "a,b,c", 1, "['a', 'b,c']"},
        {",", "a,b,c", -1, "['a', 'b', 'c']"}, {"(,)|;", "a,b;c", 0, "['a', ',', 'b', None, 'c']"},
        {"x*", "ab", 0, "['', 'a', 'b', '']"}, {",", "", 0, "['']"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + std::string(c.subject));
        EXPECT_EQ(call_repr(c.pattern, "split", {S(c.subject), I(c.maxsplit)}), c.want);
    }
}

TEST(ReMatchOps, SubTemplates) {
    struct Case {
        std::string_view pattern, repl, subject, want;
    };
    // A group that took no part is replaced by nothing, so `[\2]` yields "[]" for a and "[b]" for
    // b. `\&` keeps its backslash, while `\t` and `\n` become the control characters. With eleven
    // groups `\11` is group 11, the k, and not group 1 followed by a digit. The `\q` row passes
    // because its pattern does not occur in the subject.
    const Case cases[] = {
        {"(\\w+)=(\\w+)", "\\2 at \\1", "x=y", "y at x"},
        {"(\\w+)=(\\w+)", "[\\0]", "x=y", "[x=y]"},
        {"b", "\\g<0>!", "ab", "ab!"},
        {"(?P<k>b)", "<\\g<k>>", "abc", "a<b>c"},
        {"(b)", "\\g<+1>", "abc", "abc"},
        {"b", "\\&", "abc", "a\\&c"},
        {"b", "x\\", "abc", "ax\\c"},
        {"b", "\\\\", "abc", "a\\c"},
        {"b", "\\t\\n", "abc", "a\t\nc"},
        {"q", "\\q", "abc", "abc"},
        {"x*", "-", "abc", "-a-b-c-"},
        {"(a)|(b)", "[\\2]", "ab", "[][b]"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "\\11\\100", "abcdefghijk", "kj0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " -> " + std::string(c.repl));
        Value r = call(P(c.pattern), "sub", {S(c.repl), S(c.subject)});
        ASSERT_TRUE(r.is(py::Kind::Str));
        EXPECT_EQ(r.as_str(), c.want);
    }
}

TEST(ReMatchOps, SubErrors) {
    struct Case {
        std::string_view pattern;
        // The replacement is a Value and not text so that the last row can pass a number.
        Value repl;
        std::string_view subject;
        PyError::Kind kind;
        std::string_view msg;
    };
    // Faults in a template are reported as re.error, whereas a replacement of the wrong type is a
    // Type error. `\g<-1>` is looked up as a name and fails as one, although `\g<+1>` is read as a
    // number in the table above.
    const Case cases[] = {
        {"b", S("\\q"), "abc", PyError::Kind::Other, "re.error: bad escape \\q"},
        {"(b)", S("\\g<2>"), "abc", PyError::Kind::Other, "re.error: invalid group reference 2"},
        {"(b)", S("\\2"), "abc", PyError::Kind::Other, "re.error: invalid group reference 2"},
        {"(b)", S("\\g<x"), "abc", PyError::Kind::Other, "re.error: missing >"},
        {"(b)", S("\\g<nope>"), "abc", PyError::Kind::Other, "re.error: unknown group name 'nope'"},
        {"(b)", S("\\g<-1>"), "abc", PyError::Kind::Other, "re.error: unknown group name '-1'"},
        {"b", I(5), "abc", PyError::Kind::Type, "repl must be a str or a function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern));
        Value re = Value::from_regex(P(c.pattern));
        std::vector<Value> args = {c.repl, S(c.subject)};
        expect_error(py::call_method(re, "sub", args), c.kind, c.msg);
    }
    // Without a match the replacement is never looked at.
    EXPECT_EQ(call(P("z"), "sub", {I(5), S("abc")}).as_str(), "abc");
    // This is the template that fails as a bad escape in the first row above; here it passes
    // because nothing matches.
    EXPECT_EQ(call(P("z"), "sub", {S("\\q"), S("abc")}).as_str(), "abc");
}

TEST(ReMatchOps, SubWithFunction) {
    Value five = py::new_function([](py::Args) -> py::Result<Value> { return I(5); });
    EXPECT_EQ(call(P("b"), "sub", {five, S("abc")}).as_str(), "a5c");
    // The callback gets the match object as its first argument. Despite the variable's name it
    // returns the matched text as it is, so "ab" comes back unchanged.
    Value upper = py::new_function(
        [](py::Args a) -> py::Result<Value> { return py::call_method(a[0], "group", {}); });
    EXPECT_EQ(call(P("\\w"), "sub", {upper, S("ab")}).as_str(), "ab");
    // An error raised inside the callback must come out with its own kind and message, not wrapped
    // as a re.error.
    Value failing = py::new_function(
        [](py::Args) -> py::Result<Value> { return py::fail(PyError::value("boom")); });
    Value re = Value::from_regex(P("b"));
    std::vector<Value> args = {failing, S("abc")};
    expect_error(py::call_method(re, "sub", args), PyError::Kind::Value, "boom");
}

TEST(ReMatchOps, PatternMethodArguments) {
    Value re = Value::from_regex(P("a"));
    // With too few arguments the message is just the method name with brackets. For sub() one
    // argument is still too few, as it needs both the replacement and the subject.
    expect_error(py::call_method(re, "match", {}), PyError::Kind::Type, "match()");
    std::vector<Value> one = {S("x")};
    expect_error(py::call_method(re, "sub", one), PyError::Kind::Type, "sub()");
    std::vector<Value> int_subject = {I(1)};
    expect_error(py::call_method(re, "match", int_subject), PyError::Kind::Type,
                 "a str is required");
    // A float is refused as a position even when it is a whole number.
    std::vector<Value> float_pos = {S("a"), py::new_float(2.0)};
    expect_error(py::call_method(re, "match", float_pos), PyError::Kind::Type,
                 "an integer is required");
    expect_error(py::call_method(re, "finditer", one), PyError::Kind::Unsupported, "re.finditer");
}

TEST(ReMatchOps, RunTimeFailureIsAnError) {
    // Catastrophic backtracking hits the engine's match limit and is reported.
    std::string subject(40, 'a');
    // The final "!" keeps `$` from matching after the run of a's. The nested repeat can divide 40
    // a's in 2^39 ways, which the engine would have to try before it could say no.
    subject += '!';
    Value re = Value::from_regex(P("(a+)+$"));
    std::vector<Value> args = {S(subject)};
    auto r = py::call_method(re, "search", args);
    // None would claim that there is no match, which the engine has not established, so the call
    // has to fail.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), PyError::Kind::Other);
    EXPECT_TRUE(r.error().message().starts_with("re.error: ")) << r.error().message();
}

// Patterns of the input readers and the expression rewriting, checked end to
// end against CPython's results.
TEST(ReMatchOps, ReaderPatterns) {
    // Two names are separated by a hyphen or an en dash, with an optional number after white
    // space. The names themselves may contain neither dashes nor spaces. The sign may also be
    // U+2212, the typographic minus.
    const std::string dash =
        "\\s*([^\\s\\-–]+)\\s*[-–]\\s*([^\\s\\-–]+)(?:\\s+([-+−]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";
    // Here white space separates the names. It includes U+3000, as the last row of the table
    // checks.
    const std::string space = "\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+−]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";
    struct Case {
        // This is a reference to one of the two strings above, so they must outlive the table.
        const std::string& pattern;
        std::string_view subject, want;
    };
    const Case cases[] = {
        {dash, "A-B 4", "('A', 'B', '4')"},          {dash, "A – B", "('A', 'B', None)"},
        {dash, " A-B  1e3 ", "('A', 'B', '1e3')"},   {dash, "A B", "None"},
        {space, "A B 2.5e3", "('A', 'B', '2.5e3')"}, {space, "x1 y2 −3", "('x1', 'y2', '−3')"},
        {space, "A\u3000B", "('A', 'B', None)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.subject));
        Value m = call(P(c.pattern), "fullmatch", {S(c.subject)});
        EXPECT_EQ(m.is(py::Kind::None) ? "None" : py::repr(call_match(m, "groups", {})), c.want);
    }
    // The pattern inserts the product sign between a digit and a letter or bracket and drops the
    // blanks between them. The lookahead protects exponents: `1e5` stays whole, but in `2e` no
    // digit follows the e, so it becomes `2*e`.
    EXPECT_EQ(call(P("(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])"), "sub",
                   {S("\\1*\\2"), S("2x + 3 (y) + 1e5 + 2e")})
                  .as_str(),
              "2*x + 3*(y) + 1e5 + 2*e");
    EXPECT_EQ(call_repr("[;,]\\s*", "split", {S("A-B 1;B-C,  C-D")}), "['A-B 1', 'B-C', 'C-D']");
    // The word boundaries leave `lnx` alone and change the two places where ln stands by itself.
    EXPECT_EQ(call(P("\\bln\\b"), "sub", {S("log"), S("ln(x)+lnx+ ln y")}).as_str(),
              "log(x)+lnx+ log y");
    // The lookbehind rejects a start after a word character or a dot. That leaves out the y of
    // `x2y` and the b of `a.b`, and it keeps `sin` from matching again from its second letter. The
    // spans are half open: `sin` is {12, 15}.
    auto spans = pyre::match_spans(P("(?<![\\w.])[A-Za-z_]+"), "x2y + a.b + sin(z)");
    ASSERT_TRUE(spans.ok());
    std::vector<std::pair<std::size_t, std::size_t>> want = {{0, 1}, {6, 7}, {12, 15}, {16, 17}};
    EXPECT_EQ(spans.value(), want);
}

// ---- match objects ---------------------------------------------------------------

TEST(ReMatchObject, Methods) {
    // The subject has no b, so group 2 exists but takes no part. The cases below depend on that.
    Value m = call(P("(a)(b)?"), "match", {S("a")});
    ASSERT_TRUE(m.is(py::Kind::Match));
    struct Case {
        std::string_view method;
        std::vector<Value> args;
        std::string_view want;
    };
    // For the unset group 2 the text is None, or the default passed to groups(), and its positions
    // are -1. Several arguments to group() give a tuple in the order asked, so 1 and 0 may both
    // return 'a'.
    const Case cases[] = {
        {"groups", {}, "('a', None)"},
        {"groups", {S("-")}, "('a', '-')"},
        {"group", {}, "'a'"},
        {"group", {I(2)}, "None"},
        {"group", {I(1), I(0)}, "('a', 'a')"},
        {"start", {I(2)}, "-1"},
        {"end", {I(2)}, "-1"},
        {"span", {}, "(0, 1)"},
        {"span", {I(2)}, "(-1, -1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(py::repr(call_match(m, c.method, c.args)), c.want);
    }
    // The pattern has two groups, so 3 is out of range; "x" names no group, and -1 does not count
    // from the end.
    for (const Value& key : {I(3), py::new_bool(true), S("x"), I(-1)}) {
        std::vector<Value> args = {key};
        auto r = py::call_method(m, "group", args);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind(), PyError::Kind::Index);
    }
    expect_error(py::call_method(m, "expand", {}), PyError::Kind::Unsupported, "Match.expand");

    // groupdict() keeps a named group that took no part, with None as its value.
    Value d = call(P("(?P<k>\\w)(?P<v>\\d)?"), "match", {S("a")});
    EXPECT_EQ(py::repr(call_match(d, "groupdict", {})), "{'k': 'a', 'v': None}");
    EXPECT_EQ(py::repr(call_match(d, "group", {S("k")})), "'a'");

    // The span is in characters. In bytes the same match would be (3, 5), because é takes two.
    Value u = call(P("l+"), "search", {S("héllo")});
    EXPECT_EQ(py::repr(call_match(u, "span", {})), "(2, 4)");
}

// These results come from the runtime's general repr and get_item and not from a method call, so
// they check that both recognise regex and match values.
TEST(ReMatchObject, ValueRuntimeHandOvers) {
    Value re = Value::from_regex(P("l+"));
    EXPECT_EQ(py::repr(re), "re.compile('l+')");
    Value m = call(P("(l+)"), "search", {S("héllo")});
    EXPECT_EQ(py::repr(m), "<re.Match object; span=(2, 4), match='ll'>");
    auto g = py::get_item(m, I(1));
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(py::repr(g.value()), "'ll'");
    // The pattern has a single group, so index 2 is an error and not None.
    auto bad = py::get_item(m, I(2));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().kind(), PyError::Kind::Index);
}

TEST(ReMatchObject, DirectOperations) {
    auto p = P("\\w*");
    auto spans = pyre::match_spans(p, "ab cd");
    ASSERT_TRUE(spans.ok());
    ASSERT_EQ(spans.value().size(), 2u);
    // The second span is "cd". With the size check above, this shows that the empty match right
    // after "ab" is not listed.
    EXPECT_EQ(spans.value()[1], std::make_pair(std::size_t{3}, std::size_t{5}));
    auto caps = pyre::captures_all(P("(\\d)"), "a1b2");
    ASSERT_TRUE(caps.ok());
    ASSERT_EQ(caps.value().size(), 2u);
    // The second match is the digit 2, the character at index 3 of "a1b2". The extra dereference
    // is there because a group that takes no part has no span.
    EXPECT_EQ(*caps.value()[1][1], std::make_pair(std::size_t{3}, std::size_t{4}));
    // The b is character 2 but starts at byte 3, after the one byte of a and the two of é. Given a
    // single position, the function returns the bytes of that one character.
    EXPECT_EQ(pyre::char_span_to_bytes("aéb", 2), std::make_pair(std::size_t{3}, std::size_t{4}));
    // Positions outside the text are brought to its ends: -1 becomes byte 0, and 9 becomes 4, the
    // length in bytes.
    EXPECT_EQ(pyre::char_span_to_bytes("aéb", -1, 9),
              std::make_pair(std::size_t{0}, std::size_t{4}));
}

}  // namespace VN_FILE_ID
}  // namespace
