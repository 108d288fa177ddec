// Tests of the expression readers: tokens, syntax trees with weights, the
// handwritten-maths reader, the restricted reader, substitution, and a fuzz
// run of both readers over random bytes and random token strings.
//
// Sections: [helpers] [tokeniser] [syntax parser] [expression text reader]
// [restricted reader] [fuzz].
#include "symbolic/symparse.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "exact/sym_eval.h"
#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using sym::ExprRef;
using sym::FuncKind;
using symparse::ExprSyntax;
using symparse::ExprToken;

// ---- helpers -----------------------------------------------------------------------

std::string token_dump(std::string_view text) {
    // A refusal becomes the single word "refused". It cannot be mistaken for a token list, since a
    // non-refused text ends in "End" and a name is printed with the prefix "Name:".
    auto toks = symparse::tokenize(text);
    if (!toks) return "refused";
    std::string s;
    for (const ExprToken& t : *toks) {
        // The space goes in only once something has been written, so an empty text dumps as plain
        // "End" with no leading blank.
        if (!s.empty()) s += ' ';
        switch (t.kind) {
        case ExprToken::Kind::Number:
            s += "Num:" + t.text;
            break;
        case ExprToken::Kind::Name:
            s += "Name:" + t.text;
            break;
        case ExprToken::Kind::Str:
            // A string's text is left out, so the table checks how many literals are found and not
            // what they hold: Rb'x' 'y' gives "Str Str End", two tokens that are not yet joined.
            s += "Str";
            break;
        case ExprToken::Kind::Op:
            s += "Op:" + t.text;
            break;
        case ExprToken::Kind::End:
            s += "End";
            break;
        }
    }
    return s;
}

// Recurses over the tree and puts brackets around every operator node, which makes precedence and
// associativity visible: a-b-c prints as ((a - b) - c), but 2**3**2 as (2 ^ (3 ^ 2)). The operator
// is one character, so a power shows as ^.
std::string tree_dump(const ExprSyntax& n) {
    switch (n.kind) {
    case ExprSyntax::Kind::Int:
        return n.int_value.get_str();
    case ExprSyntax::Kind::Float: {
        char buf[64];
        // to_chars writes no terminating zero, so the string is built from the end pointer it
        // returns. The F keeps a float apart from an integer: 5. gives F5 where 5 gives 5. Fixed
        // notation has to fit the 64 characters, so rows need values that are short when written
        // out, such as 1e_5 as F100000; infinity prints as Finf.
        auto r = std::to_chars(buf, buf + sizeof buf, n.float_value, std::chars_format::fixed);
        return "F" + std::string(buf, r.ptr);
    }
    case ExprSyntax::Kind::Constant:
        // Strings, True, None, the ellipsis and imaginary numbers all print alike, so a row shows
        // that a constant was accepted but not which one.
        return "Const";
    case ExprSyntax::Kind::Name:
        return n.text;
    case ExprSyntax::Kind::Binary:
        return "(" + tree_dump(n.children[0]) + " " + n.op + " " + tree_dump(n.children[1]) + ")";
    case ExprSyntax::Kind::Unary:
        // The one-character string is needed: adding the character straight to the literal "("
        // would be pointer arithmetic, not concatenation.
        return "(" + std::string(1, n.op) + tree_dump(n.children[0]) + ")";
    case ExprSyntax::Kind::Call: {
        std::string s = n.text + "(";
        // The children hold the positional arguments. What keyword arguments add is in extra,
        // printed after the semicolon: f(x, k=2) dumps as f(x; 2), and its weight 7 is the 5 of
        // f(x) plus that 2.
        for (std::size_t i = 0; i < n.children.size(); ++i) {
            if (i) s += ", ";
            s += tree_dump(n.children[i]);
        }
        return s + "; " + std::to_string(n.extra) + ")";
    }
    case ExprSyntax::Kind::Opaque:
        // For syntax that is accepted but has no shape to print, the weight is the one thing a row
        // can check: "a or b or c" gives 8 and "a and b or c" gives 10.
        return "Opaque";
    }
    // Reached only by a kind outside the cases above; it keeps a return on every path.
    return "?";
}

// "dump / weight" or "none".
std::string syntax_dump(std::string_view text) {
    auto tree = symparse::parse_syntax(text);
    if (!tree) return "none";
    // The weights in the table follow from the parts: a number counts 1, a name 2, an arithmetic
    // operator 2 on top of its operands. So 2*x is 1 + 2 + 2 = 5, and -x**2 is 2 for the minus
    // plus 5 for the power, 7.
    return tree_dump(*tree) + " / " + std::to_string(symparse::syntax_weight(*tree));
}

// These are free functions and not local objects because the lambdas in the tables below capture
// nothing and so could not reach a test's locals.
ExprRef x() { return S("x"); }
ExprRef y() { return S("y"); }
ExprRef s() { return S("s"); }
ExprRef t() { return S("t"); }
ExprRef F(FuncKind k, ExprRef a) { return fn(k, std::move(a)); }

// The names handed to parse_expression. Their order matters to the tests: the unknown-name message
// lists them as "x, y, z, t".
const std::vector<std::string> kXYZT = {"x", "y", "z", "t"};
// The names handed to the restricted reader. Neither list holds e or pi, so where those are read
// they come from the reader itself.
const std::vector<std::string> kST = {"s", "t"};

// The expected value is a plain function pointer, to which a captureless lambda converts. It is
// built when the row runs, inside that row's trace, and not when the table is set up.
struct ReadCase {
    std::string_view in;
    ExprRef (*want)();
};

// The ASSERT leaves only this helper, so value() is not touched after a refusal and the caller
// goes on to its next row. The trees are compared by structure; the texts serve the failure
// message alone.
void expect_reads(const symparse::ParseResult& got, const ExprRef& want) {
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_TRUE(sym::expr_equal(got.value(), want))
        << "got " << str(got.value()) << " = " << dump(got.value()) << ", want " << str(want)
        << " = " << dump(want);
}

// Both fields own their text, unlike the string_view tables: some rows are joined from local
// strings, and a view of such a temporary would dangle once the table is built.
struct ErrCase {
    std::string in;
    std::string message;
};

// ---- tokeniser ------------------------------------------------------------------------

TEST(SymparseTokenize, Table) {
    struct Case {
        std::string_view in, want;
    };
    // A line break is dropped at the end, inside brackets or after a backslash, but refused
    // between x and y at top level. Brackets are only counted here: (x is refused as left open and
    // )( as closed too early, while (x] passes and is turned down by the syntax parser. A number
    // takes the letters that follow, so 2x is one token. In 1E+5 the sign belongs to the exponent,
    // but in 0x1e+5 the e is a hex digit and the plus stands alone.
    const Case cases[] = {
        {"", "End"},
        {"   # note", "End"},
        {"x  # note", "Name:x End"},
        {"x\n", "Name:x End"},
        {"x\n\n# c\n", "Name:x End"},
        {"x\r\n  \r\n", "Name:x End"},
        {"x\ny", "refused"},
        {"(x\n+ y)", "Op:( Name:x Op:+ Name:y Op:) End"},
        {"x \\\n+ 1", "Name:x Op:+ Num:1 End"},
        {"x \\ y", "refused"},
        {"2x", "Num:2x End"},
        {"2*x", "Num:2 Op:* Name:x End"},
        {"1e-5", "Num:1e-5 End"},
        {"1E+5", "Num:1E+5 End"},
        {"0x1e+5", "Num:0x1e Op:+ Num:5 End"},
        {".5+5.", "Num:.5 Op:+ Num:5. End"},
        {"'a'", "Str End"},
        {"b\"x\"", "Str End"},
        {"r'a\\'b'", "Str End"},
        {"Rb'x' 'y'", "Str Str End"},
        {"bx'a'", "Name:bx Str End"},
        {"'''a\n'b'''", "Str End"},
        {"'''ab''", "refused"},
        {"'''", "refused"},
        {"'a", "refused"},
        {"'a\nb'", "refused"},
        {")(", "refused"},
        {"(x]", "Op:( Name:x Op:] End"},
        {"(x", "refused"},
        {"a**=b//=c...d", "Name:a Op:**= Name:b Op://= Name:c Op:... Name:d End"},
        {"a!=b->c:=d", "Name:a Op:!= Name:b Op:-> Name:c Op::= Name:d End"},
        {"~a@b;c", "Op:~ Name:a Op:@ Name:b Op:; Name:c End"},
        {"a!b", "refused"},
        {"a$b", "refused"},
        {"a?", "refused"},
        {"`a`", "refused"},
        {"\x01", "refused"},
        {"\xce\xb1\xce\xb2_1", "Name:\xce\xb1\xce\xb2_1 End"},  // αβ_1
        {"x\xc2\xb2", "Name:x\xc2\xb2 End"},                    // x² (No category)
        {"\xc2\xb2", "refused"},                                // ² cannot start a name
        {"\xe2\x80\xa6", "refused"},                            // …
        {"x\xff", "refused"},                                   // invalid UTF-8
        {"x # (", "Name:x End"},
    };
    // Each row is traced by its input, since a failed comparison would otherwise show the two
    // dumps without the text they came from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(token_dump(c.in), c.want);
    }
}

// ---- syntax parser ----------------------------------------------------------------------

TEST(SymparseSyntax, TreesAndWeights) {
    struct Case {
        std::string_view in, want;
    };
    // Handwritten forms are not accepted at this level: 2x is one number token that is no valid
    // number, hence none. An underscore must stand between digits, so 1_000 is read and 1_ and
    // 1__0 are not. Leading zeros pass for zero alone: 000 is 0, 007 is none. Floats follow double
    // range, so 1e400 is infinite and 1e-400 is 0. A positional argument after a keyword one,
    // f(k=2, x), is a syntax error.
    const Case cases[] = {
        {"", "none"},
        {"   # note", "none"},
        {"x  # note", "x / 2"},
        {"2x", "none"},
        {"2*x", "(2 * x) / 5"},
        {"0x_ff", "255 / 1"},
        {"0X1F", "31 / 1"},
        {"0o17+0b101", "(15 + 5) / 4"},
        {"0b102", "none"},
        {"0x", "none"},
        {"007", "none"},
        {"000", "0 / 1"},
        {"1_000", "1000 / 1"},
        {"_1", "_1 / 2"},
        {"1_", "none"},
        {"1__0", "none"},
        {"1e_5", "F100000 / 1"},
        {".5", "F0.5 / 1"},
        {"5.", "F5 / 1"},
        {"1.2.3", "none"},
        {"1e", "none"},
        {"1e400", "Finf / 1"},
        {"1e-400", "F0 / 1"},
        {"2.5e-3", "F0.0025 / 1"},
        {"123456789012345678901234567890", "123456789012345678901234567890 / 1"},
        {"3j", "Const / 1"},
        {"1jj", "Const / 1"},
        {"0x1j", "none"},
        {"'a'", "Const / 1"},
        {"b\"x\"", "Const / 1"},
        {"r'a\\'b'", "Const / 1"},
        {"'a' 'b'", "Const / 1"},
        {"'a", "none"},
        {"'a\nb'", "none"},
        {"True", "Const / 1"},
        {"None", "Const / 1"},
        {"...", "Const / 1"},
        {"await x", "none"},
        {"yield", "none"},
        {"if", "none"},
        {"-x**2", "(-(x ^ 2)) / 7"},
        {"2**-1", "(2 ^ (-1)) / 6"},
        {"2**3**2", "(2 ^ (3 ^ 2)) / 7"},
        {"a-b-c", "((a - b) - c) / 10"},
        {"a+b*c/d", "(a + ((b * c) / d)) / 14"},
        {"(x)", "x / 2"},
        {"+x", "(+x) / 4"},
        {"f(x)", "f(x; 0) / 5"},
        {"f(x, k=2)", "f(x; 2) / 7"},
        {"f()", "f(; 0) / 3"},
        {"f(x,)", "f(x; 0) / 5"},
        {"f(k=2, x)", "none"},
        {"f(*a)", "Opaque / 7"},
        {"f(**a)", "Opaque / 6"},
        {"f(x for x in y)", "Opaque / 11"},
        {"a.b(x)", "Opaque / 7"},
        {"a.if", "none"},
        {"x[1:2]", "Opaque / 7"},
        {"x[]", "Opaque / 4"},
        {"x[::2, 1]", "Opaque / 7"},
        {"a < b < c", "Opaque / 9"},
        {"a is not b", "Opaque / 6"},
        {"a not in b", "Opaque / 6"},
        {"a or b or c", "Opaque / 8"},
        {"a and b or c", "Opaque / 10"},
        {"not a", "Opaque / 4"},
        {"a not b", "none"},
        {"x, y", "Opaque / 6"},
        {"x,", "Opaque / 4"},
        {",x", "none"},
        {"(x]", "none"},
        {"()", "Opaque / 2"},
        {"(x, y)", "Opaque / 6"},
        {"(x,)", "Opaque / 4"},
        {"[]", "Opaque / 2"},
        {"[x, y,]", "Opaque / 6"},
        {"[x for x in y if x]", "Opaque / 12"},
        {"{}", "Opaque / 1"},
        {"{x}", "Opaque / 3"},
        {"{x: y, **z}", "Opaque / 7"},
        {"{x: y for x in z}", "Opaque / 11"},
        {"a // b % c", "Opaque / 10"},
        {"a | b ^ c & d << e", "Opaque / 18"},
        {"~a", "Opaque / 4"},
        {"lambda x, y=1: x", "none"},
        {"lambda x, *y: x", "Opaque / 8"},
        {"lambda: 1", "Opaque / 3"},
        {"a if b else c", "Opaque / 7"},
        {"a if b", "none"},
        {"(y := 2)", "Opaque / 4"},
        {"*a", "Opaque / 4"},
        {"x y", "none"},
        {"f(x)(y)", "Opaque / 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // One string comparison covers both results, so a change to the weight rules shows up here
        // even where the tree stays the same.
        EXPECT_EQ(syntax_dump(c.in), c.want);
    }
}

// ---- expression text reader ------------------------------------------------------------

TEST(SymparseParseExpression, Reads) {
    // Rows in the reader's handwritten style, where factors may stand side by side. Decimals
    // become exact rationals, and the expected trees come from the same builders, so a row such as
    // sqrt(4) expects the simplified 2.
    const ReadCase cases[] = {
        {"2x",
         [] {
             return mul({N(2), x()});
         }},
        {"2 x",
         [] {
             return mul({N(2), x()});
         }},
        {"3(x+1)",
         [] {
             return mul({N(3), add({x(), N(1)})});
         }},
        {"(x+1)(x-1)",
         [] {
             return mul({add({x(), N(1)}), add({x(), N(-1)})});
         }},
        {"(x+1)2",
         [] {
             // A number straight after a closing bracket is a factor, just as one before an
             // opening bracket is.
             return mul({add({x(), N(1)}), N(2)});
         }},
        {"x(x+1)",
         [] {
             // x is an allowed name and not a function, so the bracket after it opens a factor.
             // With f, which is neither, f(x) is refused as unsupported syntax.
             return mul({x(), add({x(), N(1)})});
         }},
        {"2e3", [] { return N(2000); }},
        {"2e-3x",
         [] {
             // The exponent is taken into the number before a product sign is put in: 2e-3 is
             // 2/1000, exactly 1/500, and then x multiplies it.
             return mul({Q(1, 500), x()});
         }},
        {"2ex",
         [] {
             // No digits follow the e, so it is not an exponent. The text falls into three
             // factors, and e is the constant because the allowed names do not include it.
             return mul({N(2), E(), x()});
         }},
        {"xy",
         [] {
             // xy is not an allowed name, but each of its letters is, so it splits into a product.
             // One letter that does not fit stops this: xq is refused as a whole.
             return mul({x(), y()});
         }},
        {"ex",
         [] {
             // The constant e takes part in the splitting although it is not among the allowed
             // names.
             return mul({E(), x()});
         }},
        {"sin**2(x) + cos**2(x)",
         [] {
             // A power written between the function name and its bracket applies to the call's
             // value: sin**2(x) reads as (sin(x))**2, the form that rewrite_function_power gives.
             return add({pw(F(FuncKind::sin, x()), N(2)), pw(F(FuncKind::cos, x()), N(2))});
         }},
        {"sin\xc2\xb2(x)", [] { return pw(F(FuncKind::sin, x()), N(2)); }},
        {"sin ** 3 (2x)",
         [] {
             // Spaces around the power sign and before the bracket do not matter, and the argument
             // is still read in handwritten style, 2x as 2*x.
             return pw(F(FuncKind::sin, mul({N(2), x()})), N(3));
         }},
        {"x^2", [] { return pw(x(), N(2)); }},
        {"x\xc2\xb2", [] { return pw(x(), N(2)); }},
        {"x\xc2\xb3", [] { return pw(x(), N(3)); }},
        {"x**2", [] { return pw(x(), N(2)); }},
        {"2\xc2\xb7x",
         [] {
             return mul({N(2), x()});
         }},
        {"2\xc3\x97x",
         [] {
             return mul({N(2), x()});
         }},
        {"\xe2\x88\x92x", [] { return neg(x()); }},
        {"\xcf\x80", [] { return pi(); }},
        {"pi", [] { return pi(); }},
        {"2pi(x)",
         [] {
             // pi is a constant and not a function, so the bracket after it is a third factor and
             // not an argument list.
             return mul({N(2), pi(), x()});
         }},
        {"e", [] { return E(); }},
        {"e(x)",
         [] {
             return mul({E(), x()});
         }},
        {"[x+1]*{x-1}",
         [] {
             // Square and curly brackets group like round ones here. The restricted reader takes
             // the square ones but refuses {s+1}.
             return mul({add({x(), N(1)}), add({x(), N(-1)})});
         }},
        {"0.1", [] { return Q(1, 10); }},
        {"2.5e-3*t",
         [] {
             // 2.5/1000 is exactly 1/400; a binary float could not hold that value.
             return mul({Q(1, 400), t()});
         }},
        {"1_000", [] { return N(1000); }},
        {"2**64",
         [] { return sym::make_number(sym::Rational(sym::BigInt("18446744073709551616"))); }},
        {"2**-64",
         [] { return sym::make_number(sym::Rational(1, sym::BigInt("18446744073709551616"))); }},
        {"x**(-64)", [] { return pw(x(), N(-64)); }},
        {"2**x", [] { return pw(N(2), x()); }},
        {"x**(1/2)", [] { return sqrt_(x()); }},
        {"-x**2", [] { return neg(pw(x(), N(2))); }},
        {"2**-1", [] { return Q(1, 2); }},
        {"x/2",
         [] {
             // The tree has no division node in this case: x/2 is x times the rational 1/2.
             return mul({Q(1, 2), x()});
         }},
        {"x - y",
         [] {
             return add({x(), neg(y())});
         }},
        {"+x", [] { return x(); }},
        {"sqrt(4)", [] { return N(2); }},
        {"sqrt(x)", [] { return sqrt_(x()); }},
        {"ln(x)", [] { return F(FuncKind::log, x()); }},
        {"log(x)", [] { return F(FuncKind::log, x()); }},
        {"arcsin(x)+arccos(x)+arctan(x)",
         [] {
             // The arc names are other spellings of the same function kinds that asin, acos and
             // atan give.
             return add({F(FuncKind::asin, x()), F(FuncKind::acos, x()), F(FuncKind::atan, x())});
         }},
        {"sec(x)*csc(x)*cot(x)",
         [] {
             return mul({F(FuncKind::sec, x()), F(FuncKind::csc, x()), F(FuncKind::cot, x())});
         }},
        {"sinh(x)-cosh(x)+tanh(x)",
         [] {
             return add(
                 {F(FuncKind::sinh, x()), neg(F(FuncKind::cosh, x())), F(FuncKind::tanh, x())});
         }},
        {"exp(2t)",
         [] {
             return F(FuncKind::exp, mul({N(2), t()}));
         }},
        {"  x  ", [] { return x(); }},
        {"x # a comment", [] { return x(); }},
        {"(((2**64)**64)**64)", [] { return pw(N(2), N(262144)); }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.in);
        expect_reads(symparse::parse_expression(c.in, kXYZT), c.want());
    }
}

TEST(SymparseParseExpression, AllowedNamesWin) {
    // An allowed e is a symbol; an allowed name that equals a function name
    // cannot be called; θ is the name theta.
    expect_reads(symparse::parse_expression("e", {"e", "x"}), S("e"));
    // xe is split into letters, and the caller's e wins over the constant there too.
    expect_reads(symparse::parse_expression("xe", {"e", "x"}), mul({S("e"), x()}));
    // With sin allowed as a symbol the bracket no longer makes a call, so the text is a product of
    // two symbols.
    expect_reads(symparse::parse_expression("sin(x)", {"sin", "x"}), mul({S("sin"), x()}));
    // The Greek letter is turned into the name theta, and that name stays whole after the number
    // and is not split into letters.
    expect_reads(symparse::parse_expression("2\xce\xb8", {"theta"}), mul({N(2), S("theta")}));
    // The message shows the name after that change, theta, and not the character that was typed.
    auto r = symparse::parse_expression("\xce\xb8", {"x"});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "unknown name 'theta' (this capability uses x)");
}

TEST(SymparseParseExpression, Refusals) {
    // One character and 300 spaces make 301, one past the limit of 300. The blanks count, so the
    // length is measured before trimming.
    const std::string long_text = "x" + std::string(300, ' ');
    // The counterpart at exactly 300 characters; the test's end checks that it is read.
    const std::string just_fits = std::string(299, ' ') + "x";
    // 41 terms joined by 40 plus signs are only 81 characters, so the length passes. The weight,
    // 41 * 2 + 40 * 2 = 162, is what gets it refused.
    const std::string long_sum = [] {
        std::string s = "x";
        for (int i = 1; i < 41; ++i) s += "+x";
        return s;
    }();
    // The quoted text changes to double quotes when it holds an apostrophe. Only four function
    // powers are rewritten, so in the row with five the last cos is left as a bare name and
    // reported as unknown. The large exponents would pass if cut to a machine width: 4294967296 is
    // 0 in 32 bits and 18446744073709551617 is 1 in 64. Four nested powers of 64 pass the exponent
    // rule one by one, but give 2**(64**4), or 2**16777216, past 4194304 bits.
    const ErrCase cases[] = {
        {"", "the expression is missing or too long"},
        {"   ", "the expression is missing or too long"},
        {long_text, "the expression is missing or too long"},
        {"xq", "unknown name 'xq' (this capability uses x, y, z, t)"},
        {"sinx", "unknown name 'sinx' (this capability uses x, y, z, t)"},
        {"sin x", "cannot read the expression 'sin x'"},
        {"x +* 2", "cannot read the expression 'x +* 2'"},
        {"it's", "cannot read the expression \"it's\""},
        {"sin**2(x)+cos**2(x)+tan**2(x)+sin**3(x)+cos**2(x)",
         "unknown name 'cos' (this capability uses x, y, z, t)"},
        {"1e400", "unsupported syntax in '1e400'"},
        {"x/0", "division by zero in the expression"},
        {"x/0.0", "division by zero in the expression"},
        {"x/(1-1)", "division by zero in the expression"},
        {"2**65", "exponents are limited to 64 in size"},
        {"2**-65", "exponents are limited to 64 in size"},
        {"x**64.5", "exponents are limited to 64 in size"},
        {"0**-1", "the expression is undefined"},
        {"log(0)", "the expression is undefined"},
        {"x < 1", "unsupported syntax in 'x < 1'"},
        {"x // 2", "unsupported syntax in 'x // 2'"},
        {"abs(x)", "unsupported syntax in 'abs(x)'"},
        {"log(x, 2)", "unsupported syntax in 'log(x, 2)'"},
        {"sin(x=1)", "unsupported syntax in 'sin(x=1)'"},
        {"f(x)", "unsupported syntax in 'f(x)'"},
        {"True", "unsupported syntax in 'True'"},
        {"'a'", "unsupported syntax in \"'a'\""},
        {"3j", "unknown name 'j' (this capability uses x, y, z, t)"},
        {"x, y", "unsupported syntax in 'x, y'"},
        {long_sum, "the expression is too complex"},
        // A constant exponent too large for any machine integer is refused by
        // its size, whatever its width.
        {"2**4294967296", "exponents are limited to 64 in size"},
        {"x**-4294967297", "exponents are limited to 64 in size"},
        {"2**(2**32)", "exponents are limited to 64 in size"},
        {"x**18446744073709551617", "exponents are limited to 64 in size"},
        {"x**(10**64)**64", "exponents are limited to 64 in size"},
        {"x**1e300", "exponents are limited to 64 in size"},
        // Nested constant powers stop at the size rule of exact powers.
        {"((((2**64)**64)**64)**64)", "an exact power beyond 4194304 bits"},
        {"((((3**64)**64)**64)**64)*x", "an exact power beyond 4194304 bits"},
        {"sin(2+((((2**64)**64)**64)**64))", "an exact power beyond 4194304 bits"},
    };
    for (const ErrCase& c : cases) {
        SCOPED_TRACE(c.in);
        auto r = symparse::parse_expression(c.in, kXYZT);
        // An unexpected success ends the whole test here, since error() may only be read after a
        // refusal; the value is printed to show what was read.
        ASSERT_FALSE(r.ok()) << str(r.value());
        EXPECT_EQ(r.error().message, c.message);
    }
    EXPECT_TRUE(symparse::parse_expression(just_fits, kXYZT).ok());
    // With no allowed names the list in the message is simply empty, which leaves the blank before
    // the closing bracket.
    auto q = symparse::parse_expression("q", {});
    ASSERT_FALSE(q.ok());
    EXPECT_EQ(q.error().message, "unknown name 'q' (this capability uses )");
}

TEST(SymparseParseExpression, WeightBoundary) {
    // n terms x+x+...: weight 4n - 2; 40 terms weigh 158, 41 weigh 162.
    std::string s = "x";
    // Starting from one x, 39 steps make the 40 terms.
    for (int i = 1; i < 40; ++i) s += "+x";
    // The weight is that of the text as written. The result, 40*x, is far smaller, so a check made
    // after simplifying would not notice the long sum.
    expect_reads(symparse::parse_expression(s, kXYZT), mul({N(40), x()}));
    // Rewriting may lengthen a text past 300 characters: the bound is on the
    // caller's text.
    const std::string digits(299, '1');
    // 299 digits and the x fill the limit of 300 exactly; the product sign put between them makes
    // 301, which must not be refused.
    expect_reads(symparse::parse_expression(digits + "x", kXYZT),
                 mul({sym::make_number(sym::Rational(sym::BigInt(digits))), x()}));
}

TEST(SymparseParseExpression, RewriteFunctionPower) {
    struct Case {
        std::string_view in, want;
    };
    // The argument ends at the matching bracket, so the inner (1) in the cos row does not close
    // it. A text without a matching bracket stays as it is, and so does a power of a name that is
    // no known function, such as xsin or a. At most four powers are rewritten in one text: the
    // fifth sin**2(x) is left alone.
    const Case cases[] = {
        {"sin**2(x)", "(sin(x))**2"},
        {"cos ** 12 (x+(1))+1", "(cos(x+(1)))**12+1"},
        {"arcsin**2(x)", "(arcsin(x))**2"},
        {"xsin**2(x)", "xsin**2(x)"},
        {"sin**2(x", "sin**2(x"},
        {"a**2(x)", "a**2(x)"},
        {"sin**2(x)*sin**2(x)*sin**2(x)*sin**2(x)*sin**2(x)",
         "(sin(x))**2*(sin(x))**2*(sin(x))**2*(sin(x))**2*sin**2(x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(symparse::rewrite_function_power(std::string(c.in)), c.want);
    }
}

TEST(SymparseShared, HasUndefined) {
    EXPECT_TRUE(symparse::has_undefined(zoo()));
    EXPECT_TRUE(symparse::has_undefined(nan()));
    // The node makers in detail are used in place of the builders so that the undefined value
    // stays in the tree as a child and the search has to go down to find it.
    EXPECT_TRUE(symparse::has_undefined(sym::detail::make_add_node({x(), zoo()})));
    EXPECT_TRUE(symparse::has_undefined(sym::detail::make_mul_node({x(), nan()})));
    EXPECT_TRUE(symparse::has_undefined(sym::detail::make_pow_node(x(), zoo())));
    // Here the value sits two levels down, as the base of a power inside a function's argument, so
    // looking at the top node's children would not be enough.
    EXPECT_TRUE(symparse::has_undefined(
        sym::detail::make_function_node(FuncKind::sin, sym::detail::make_pow_node(nan(), x()))));
    // The constants pi and E are defined values and must not be reported.
    EXPECT_FALSE(symparse::has_undefined(add({x(), pi()})));
    EXPECT_FALSE(symparse::has_undefined(mul({E(), F(FuncKind::sin, x()), N(3)})));
}

TEST(SymparseShared, RegexReplaceAll) {
    // The replacement names its groups as \1 and \2. The blank in "3 y" is part of the match and
    // disappears, while the blanks around the plus stay, because a plus is not a letter and no
    // match covers them.
    EXPECT_EQ(symparse::regex_replace_all(R"((\d)\s*([a-z]))", R"(\1*\2)", "2x + 3 y"),
              "2*x + 3*y");
    // A pattern that does not compile leaves the text as it was.
    EXPECT_EQ(symparse::regex_replace_all("(", "x", "abc"), "abc");
}

// ---- restricted reader -------------------------------------------------------------------

TEST(SymparseParseWithNames, Reads) {
    // The same handwritten style under tighter limits: exponents up to 8, and fewer functions. The
    // last row nests seven powers of 8, and 8**7 = 2097152 bits is still below the limit of
    // 4194304.
    const ReadCase cases[] = {
        {"2s",
         [] {
             return mul({N(2), s()});
         }},
        {"2 s",
         [] {
             return mul({N(2), s()});
         }},
        {"3(s+1)",
         [] {
             return mul({N(3), add({s(), N(1)})});
         }},
        {"(s+1)(s-1)",
         [] {
             return mul({add({s(), N(1)}), add({s(), N(-1)})});
         }},
        {"(s+1)2",
         [] {
             return mul({add({s(), N(1)}), N(2)});
         }},
        {"s(s+1)",
         [] {
             return mul({s(), add({s(), N(1)})});
         }},
        {"2e3", [] { return N(2000); }},
        {"2e",
         [] {
             // Without digits after it the e is the constant and not an exponent, unlike in 2e3
             // one row up.
             return mul({N(2), E()});
         }},
        {"tt", [] { return pw(t(), N(2)); }},
        {"st",
         [] {
             // Letters that are each allowed become factors. By the same rule tt is t*t, which the
             // builders fold to t**2.
             return mul({s(), t()});
         }},
        {"pi", [] { return pi(); }},
        {"2\xcf\x80",
         [] {
             return mul({N(2), pi()});
         }},
        {"ln(t)", [] { return F(FuncKind::log, t()); }},
        {"log(t)", [] { return F(FuncKind::log, t()); }},
        {"exp(-2t)",
         [] {
             return F(FuncKind::exp, mul({N(-2), t()}));
         }},
        {"[s+1]^2",
         [] {
             return pw(add({s(), N(1)}), N(2));
         }},
        {"s\xc2\xb2", [] { return pw(s(), N(2)); }},
        {"\xe2\x88\x92s\xc2\xb7t",
         [] {
             return neg(mul({s(), t()}));
         }},
        {"sinh(2t)",
         [] {
             // The argument of a hyperbolic call is read in the same style as the rest, so 2t
             // becomes 2*t inside it as well.
             return F(FuncKind::sinh, mul({N(2), t()}));
         }},
        {"cosh(t)**2 - sinh(t)**2",
         [] {
             // The expected tree comes from the same builders, so the row does not depend on
             // whether they reduce the difference to 1.
             return add({pw(F(FuncKind::cosh, t()), N(2)), neg(pw(F(FuncKind::sinh, t()), N(2)))});
         }},
        {"2sinh(t)cosh(s)",
         [] {
             // Hyperbolic calls are factors like others: no sign is needed after the number or
             // between the two calls.
             return mul({N(2), F(FuncKind::sinh, t()), F(FuncKind::cosh, s())});
         }},
        {"tanh(s)/s",
         [] {
             return mul({F(FuncKind::tanh, s()), pw(s(), N(-1))});
         }},
        {"sinh(0)+1", [] { return N(1); }},
        {"t**8", [] { return pw(t(), N(8)); }},
        {"t**(-8)", [] { return pw(t(), N(-8)); }},
        {"t**(1/2)", [] { return sqrt_(t()); }},
        {"t**s", [] { return pw(t(), s()); }},
        {"2**8", [] { return N(256); }},
        {"1/s", [] { return pw(s(), N(-1)); }},
        {"0.1*t",
         [] {
             return mul({Q(1, 10), t()});
         }},
        {"sqrt(9)+asin(t)+acos(t)+atan(t)",
         [] {
             return add(
                 {N(3), F(FuncKind::asin, t()), F(FuncKind::acos, t()), F(FuncKind::atan, t())});
         }},
        {"sin(t)cos(t)tan(t)",
         [] {
             return mul({F(FuncKind::sin, t()), F(FuncKind::cos, t()), F(FuncKind::tan, t())});
         }},
        {"(((((((2**8)**8)**8)**8)**8)**8)**8)", [] { return pw(N(2), N(2097152)); }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.in);
        expect_reads(symparse::parse_with_names(c.in, kST), c.want());
    }
    // Each hyperbolic argument has its own 400-character bound: the whole text
    // may be longer.
    const std::string ones(250, '1'), twos(250, '2');
    // The value is built from its decimal text because 250 digits fit no machine integer.
    auto big = [](const std::string& digits) {
        return sym::make_number(sym::Rational(sym::BigInt(digits)));
    };
    // The whole text has 5 + 250 + 8 + 250 + 2 = 515 characters, past the 400 allowed to a plain
    // text, while each argument has 251.
    expect_reads(
        symparse::parse_with_names("sinh(" + ones + "t)+cosh(" + twos + "s)", kST),
        add({F(FuncKind::sinh, mul({big(ones), t()})), F(FuncKind::cosh, mul({big(twos), s()}))}));
    // An allowed name shaped like a placeholder stays the caller's symbol.
    expect_reads(symparse::parse_with_names("H0*sinh(t)", {"H0", "t"}),
                 mul({S("H0"), F(FuncKind::sinh, t())}));
    // e is E even when it is an allowed name.
    expect_reads(symparse::parse_with_names("e", {"e", "t"}), E());
    // The two readers differ here: parse_expression would take this e as the caller's symbol.
    expect_reads(symparse::parse_with_names("2e", {"e"}), mul({N(2), E()}));
}

TEST(SymparseReaders, PrintedForms) {
    // Text as a person types it, read and printed back in the engine's syntax.
    struct Case {
        std::string_view in, want;
    };
    // The printed form shows what the reading did: 0.1*t comes back as t/10 because the
    // coefficient is the exact 1/10, and e comes back as E.
    const Case text_cases[] = {
        {"2x", "2*x"},      {"x^2", "x**2"},    {"x\xc2\xb2+2x+1", "x**2 + 2*x + 1"},
        {"0.1*t", "t/10"},  {"2e-3x", "x/500"}, {"\xe2\x88\x92x", "-x"},
        {"\xcf\x80", "pi"}, {"e", "E"},         {"sqrt(x)+1", "sqrt(x) + 1"},
        {"x/y", "x/y"},
    };
    for (const Case& c : text_cases) {
        SCOPED_TRACE(c.in);
        auto r = symparse::parse_expression(c.in, kXYZT);
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ(str(r.value()), c.want);
    }
    // ln has no kind of its own and therefore prints as log.
    const Case names_cases[] = {
        {"2s", "2*s"},
        {"ln(t)", "log(t)"},
        {"exp(-2t)", "exp(-2*t)"},
        {"sinh(2t)", "sinh(2*t)"},
        {"1/s", "1/s"},
        {"s\xc2\xb2 - 1", "s**2 - 1"},
    };
    for (const Case& c : names_cases) {
        SCOPED_TRACE(c.in);
        auto r = symparse::parse_with_names(c.in, kST);
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ(str(r.value()), c.want);
    }
}

TEST(SymparseParseWithNames, Refusals) {
    // 1 followed by 200 times "+1" is 401 characters, one past the limit. It is far too heavy as
    // well, so the row also shows that length is checked before weight.
    const std::string too_long = [] {
        std::string s = "1";
        for (int i = 0; i < 200; ++i) s += "+1";
        return s;
    }();
    // 31 terms weigh 4 * 31 - 2 = 122, just over the bound of 120, in only 61 characters. The
    // boundary test below covers 30 terms.
    const std::string heavy = [] {
        std::string s = "s";
        for (int i = 1; i < 31; ++i) s += "+s";
        return s;
    }();
    // Each exponent is within the limit of 8, but eight of them multiply to 8**8 = 16777216, past
    // the 4194304 bits allowed to an exact power.
    const std::string nested_8 = "((((((((2**8)**8)**8)**8)**8)**8)**8)**8)";
    // Two kinds of message occur: an empty text and an undefined result give a bare sentence, the
    // others quote the caller's text and add the reason. The quoted text has its control
    // characters escaped, while the reason repeats the trimmed text raw, as the tab row shows. The
    // exponent limit holds for constant bases too, so 2**10 is refused, and t**pi fails because pi
    // is not rational. A hyperbolic call inside another is unsupported.
    const ErrCase cases[] = {
        {"", "the expression is missing"},
        {"   ", "the expression is missing"},
        {too_long, "cannot read the expression '" + too_long + "': expression missing or too long"},
        {heavy, "cannot read the expression '" + heavy + "': expression too complex"},
        {"sq", "cannot read the expression 'sq': unknown name: sq"},
        {"q", "cannot read the expression 'q': unknown name: q"},
        {"{s+1}", "cannot read the expression '{s+1}': unsupported syntax"},
        {"sinh(cosh(t))", "cannot read the expression 'sinh(cosh(t))': unsupported syntax"},
        {"sinh(t", "cannot read the expression 'sinh(t': unbalanced parentheses"},
        {"sinh(q)", "cannot read the expression 'sinh(q)': unknown name: q"},
        {"sinh()", "cannot read the expression 'sinh()': expression missing or too long"},
        {"t**9", "cannot read the expression 't**9': only small rational exponents are allowed"},
        {"t**pi", "cannot read the expression 't**pi': only small rational exponents are allowed"},
        {"2**10", "cannot read the expression '2**10': only small rational exponents are allowed"},
        {"t**4294967297",
         "cannot read the expression 't**4294967297': only small rational exponents are allowed"},
        {"t**-18446744073709551617",
         "cannot read the expression 't**-18446744073709551617': only small rational exponents "
         "are allowed"},
        // A placeholder typed by the caller is an unknown name, not the
        // hyperbolic call it would stand for.
        {"sinh(t) + H0", "cannot read the expression 'sinh(t) + H0': unknown name: H0"},
        {"H1*cosh(s)", "cannot read the expression 'H1*cosh(s)': unknown name: H1"},
        {"1/0", "the expression is undefined"},
        {"0/0", "the expression is undefined"},
        {"0**-1", "the expression is undefined"},
        {"log(0)", "the expression is undefined"},
        {"sec(t)", "cannot read the expression 'sec(t)': unsupported syntax"},
        {"abs(t)", "cannot read the expression 'abs(t)': unsupported syntax"},
        {"log(t, 2)", "cannot read the expression 'log(t, 2)': unsupported syntax"},
        {"True", "cannot read the expression 'True': unsupported syntax"},
        {"1e400*t", "cannot read the expression '1e400*t': unsupported syntax"},
        {"t +", "cannot read the expression 't +': cannot parse: t +"},
        {"\tt\n+", "cannot read the expression '\\tt\\n+': cannot parse: t\n+"},
        {nested_8,
         "cannot read the expression '" + nested_8 + "': an exact power beyond 4194304 bits"},
    };
    for (const ErrCase& c : cases) {
        SCOPED_TRACE(c.in);
        auto r = symparse::parse_with_names(c.in, kST);
        ASSERT_FALSE(r.ok()) << str(r.value());
        EXPECT_EQ(r.error().message, c.message);
    }
    // With no allowed names even a single letter that other tests use is unknown.
    auto r = symparse::parse_with_names("t", {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "cannot read the expression 't': unknown name: t");
}

TEST(SymparseParseWithNames, WeightBoundary) {
    // 30 terms weigh 118, below the bound of 120.
    std::string s = "s";
    // One s and 29 steps make 30 terms.
    for (int i = 1; i < 30; ++i) s += "+s";
    expect_reads(symparse::parse_with_names(s, kST), mul({N(30), S("s")}));
}

// A caller may declare larger bounds: exponents up to its own limit and a
// weight that its longest text stays below; the defaults stay 8 and 120.
TEST(SymparseParseWithNames, DeclaredBounds) {
    // The first bound is the largest exponent and the second the largest weight. s^16 and s^17
    // below check that 16 itself is still allowed.
    const symparse::ReaderBounds wide{16, 401};
    EXPECT_TRUE(symparse::parse_with_names("1/(s^10 + 1)", kST, wide).ok());
    EXPECT_TRUE(symparse::parse_with_names("s^16", kST, wide).ok());
    auto beyond = symparse::parse_with_names("s^17", kST, wide);
    ASSERT_FALSE(beyond.ok());
    EXPECT_EQ(beyond.error().message,
              "cannot read the expression 's^17': only small rational exponents are allowed");
    // The same reader without the third argument falls back to the limit of 8, so 9 is already
    // refused.
    EXPECT_FALSE(symparse::parse_with_names("s^9", kST).ok());
    std::string s = "s";
    // 60 terms weigh 4 * 60 - 2 = 238, between the default 120 and the declared 401, so the same
    // text is refused by one and read by the other.
    for (int i = 1; i < 60; ++i) s += "+s";
    EXPECT_FALSE(symparse::parse_with_names(s, kST).ok());
    expect_reads(symparse::parse_with_names(s, kST, wide), mul({N(60), S("s")}));
}

// The refusals that callers tell apart carry a code through the restricted
// reader's wrapper (an unknown name also the name); the others carry none, and
// read_error raises a refusal as a Value error with its message and code.
TEST(SymparseReaders, RefusalCodes) {
    using Code = py::PyError::Code;
    // The name is filled for UnknownName alone; the other rows expect it empty, which also checks
    // that no stale name is left in the error.
    struct CodeCase {
        const char* in;
        bool restricted;  // parse_with_names with s and t, else parse_expression with x, y, z, t
        Code code;
        const char* name;
    };
    // The codes must survive the rewriting: sinh(q) has its argument read apart from the main text
    // and still reports q. t**pi shares the code of t**9 although pi is small, because being no
    // rational breaks the same rule.
    const CodeCase cases[] = {
        {"q*t", true, Code::UnknownName, "q"},
        {"sinh(q) + t", true, Code::UnknownName, "q"},    // inside a hyperbolic argument
        {"H0 + sinh(t)", true, Code::UnknownName, "H0"},  // a placeholder's name, typed
        {"t**9", true, Code::ExponentLimit, ""},
        {"t**pi", true, Code::ExponentLimit, ""},
        {"sec(t)", true, Code::None, ""},
        {"1/0", true, Code::None, ""},
        {"sinh(t", true, Code::None, ""},
        {"xq", false, Code::UnknownName, "xq"},
        {"2**65", false, Code::ExponentLimit, ""},
        {"x/0", false, Code::None, ""},
        {"x <", false, Code::None, ""},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.in);
        auto r = c.restricted ? symparse::parse_with_names(c.in, kST)
                              : symparse::parse_expression(c.in, kXYZT);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, c.code) << r.error().message;
        EXPECT_EQ(r.error().name, c.name);
        // The conversion must keep the text word for word, since the checks below compare it with
        // the reader's own message.
        const py::PyError e = symparse::read_error(r.error());
        EXPECT_EQ(e.kind(), py::PyError::Kind::Value);
        EXPECT_EQ(e.message(), r.error().message);
        EXPECT_EQ(e.code(), c.code);
    }
}

TEST(SymparseParseLimited, Messages) {
    // This inner reader gives the bare reason, without the "cannot read the expression" prefix. It
    // knows neither e nor sinh, though parse_with_names reads both, so that support comes from the
    // layer above.
    const ErrCase cases[] = {
        {"  ", "expression missing or too long"},
        {"x", "unknown name: x"},
        {"e", "unknown name: e"},
        {"(", "cannot parse: ("},
        {"sinh(t)", "unsupported syntax"},
    };
    for (const ErrCase& c : cases) {
        SCOPED_TRACE(c.in);
        auto r = symparse::parse_limited(c.in, {"t"});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message, c.message);
    }
    // The parts of the restricted reader that its rewriting hides: 1/0 and 0/0
    // give the undefined values instead of a message.
    auto z = symparse::parse_limited("1/0", {});
    ASSERT_TRUE(z.ok());
    EXPECT_EQ(z.value()->kind(), sym::ExprKind::ComplexInfinity);
    auto n = symparse::parse_limited("0/0", {});
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value()->kind(), sym::ExprKind::NaN);
    auto p = symparse::parse_limited("0**(-2)", {});
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.value()->kind(), sym::ExprKind::ComplexInfinity);
}

TEST(SymparseSubstitute, Simultaneous) {
    // x + y with x -> y and y -> 1 gives y + 1: replacements are not substituted again.
    ExprRef e = add({x(), y()});
    // Done one after the other, the pairs would give y + y, then 1 + 1 = 2; the expected y + 1
    // tells the two ways apart.
    ExprRef r = symparse::substitute(e, {{"x", y()}, {"y", N(1)}});
    EXPECT_TRUE(sym::expr_equal(r, add({y(), N(1)}))) << str(r);
    // The first pair of a name wins.
    r = symparse::substitute(x(), {{"x", N(2)}, {"x", N(3)}});
    EXPECT_TRUE(sym::expr_equal(r, N(2))) << str(r);
    // Rebuilt through the builders: sin(0) = 0, x*y at x = 0 is 0.
    r = symparse::substitute(F(FuncKind::sin, x()), {{"x", N(0)}});
    EXPECT_TRUE(sym::expr_equal(r, N(0))) << str(r);
    r = symparse::substitute(mul({x(), y()}), {{"x", N(0)}});
    EXPECT_TRUE(sym::expr_equal(r, N(0))) << str(r);
    // The pairs need not follow the order of the tree: base and exponent are both replaced, and
    // the builder then folds 3**2 to 9.
    r = symparse::substitute(pw(x(), y()), {{"y", N(2)}, {"x", N(3)}});
    EXPECT_TRUE(sym::expr_equal(r, N(9))) << str(r);
    // A name that does not occur changes nothing, and the constants pi and E are not treated as
    // symbols.
    r = symparse::substitute(add({pi(), E(), x()}), {{"z", N(1)}});
    EXPECT_TRUE(sym::expr_equal(r, add({pi(), E(), x()}))) << str(r);
}

// ---- fuzz -------------------------------------------------------------------------------------

void check_result(const symparse::ParseResult& r) {
    // The contract both readers keep for whatever input: an accepted expression holds no undefined
    // value at any depth, and a refusal says something. parse_limited is not checked this way, as
    // it may return undefined values.
    if (r.ok()) {
        EXPECT_FALSE(symparse::has_undefined(r.value()));
    } else {
        EXPECT_FALSE(r.error().message.empty());
    }
}

TEST(SymparseFuzz, RandomBytes) {
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may give other numbers under another one.
    std::mt19937 rng(20261213);
    // Up to 420 characters, so that texts fall on both sides of the limits of 300 and 400.
    std::uniform_int_distribution<int> len(0, 420);
    // The distribution is over int because the standard does not allow character types there; the
    // values are cast when they are stored.
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> ascii(32, 126);
    for (int iter = 0; iter < 3000; ++iter) {
        std::string text(static_cast<std::size_t>(len(rng)), '\0');
        // Every second text is printable ASCII. Raw bytes often form invalid UTF-8, which the
        // tokeniser refuses, so the printable half gives the later stages more to do.
        bool printable = iter % 2 == 0;
        for (char& c : text) c = static_cast<char>(printable ? ascii(rng) : byte(rng));
        check_result(symparse::parse_expression(text, kXYZT));
        check_result(symparse::parse_with_names(text, kST));
        (void)symparse::parse_syntax(text);
    }
}

TEST(SymparseFuzz, RandomTokens) {
    // Pieces are joined with nothing between them, so neighbours can merge into new tokens.
    // Besides whole words the list holds broken ones, such as a lone quote, a backslash, "**2("
    // and "_sinh(", and H0, which has the shape of the reader's placeholders.
    static const char* const kVocab[] = {
        "x",
        "t",
        "s",
        "y",
        "2",
        "0",
        "64",
        "8",
        "0.5",
        "1e400",
        "**",
        "^",
        "*",
        "/",
        "+",
        "-",
        "(",
        ")",
        "[",
        "]",
        "{",
        "}",
        ",",
        "=",
        ":",
        "sin",
        "sinh",
        "cosh",
        "tanh",
        "sqrt",
        "log",
        "ln",
        "e",
        "pi",
        "\xcf\x80",
        "\xc2\xb2",
        "\xe2\x88\x92",
        " ",
        "\n",
        "#",
        "lambda",
        "for",
        "in",
        "if",
        "else",
        "not",
        "and",
        "'a'",
        "\"",
        "3j",
        "0x1f",
        "1_0",
        ".",
        "...",
        "**2(",
        "sin**2(",
        "\\",
        "abs",
        "exp",
        "//",
        "2x",
        "xy",
        "tt",
        "H0",
        "_sinh(",
        "<",
        "%",
        "@",
        "~",
        "!",
    };
    // Taken from the array, so a piece can be added without touching a count.
    constexpr std::size_t kVocabSize = sizeof kVocab / sizeof kVocab[0];
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> count(1, 120);
    // Both ends of this distribution can be drawn, hence the - 1: without it the pick could index
    // one past the last piece.
    std::uniform_int_distribution<std::size_t> pick(0, kVocabSize - 1);
    for (int iter = 0; iter < 4000; ++iter) {
        std::string text;
        int n = count(rng);
        for (int k = 0; k < n; ++k) text += kVocab[pick(rng)];
        check_result(symparse::parse_expression(text, kXYZT));
        check_result(symparse::parse_with_names(text, kST));
    }
}

TEST(SymparseFuzz, DeepNesting) {
    // The length bounds keep the recursion of every level shallow enough.
    for (std::string_view open : {"(", "[", "{", "-", "sin(", "not ", "~", "lambda:", "x**"}) {
        std::string text;
        while (text.size() + open.size() <= 400) text += open;
        SCOPED_TRACE(open);
        // Cut to 300 characters, because a longer text would be turned away by its length and
        // never reach the nested parsing this test is after.
        check_result(symparse::parse_expression(text.substr(0, 300), kXYZT));
        // The restricted reader takes 400 characters, so it gets the full text, for example 400
        // opening brackets or 100 times "sin(".
        check_result(symparse::parse_with_names(text, kST));
        std::string closed = text;
        // The syntax parser is called directly with up to 400 + 120 = 520 characters. Closing some
        // of the brackets makes it also come back up through part of the nesting; the result does
        // not matter, only that it returns.
        for (std::size_t i = 0; i < 120; ++i) closed += ")";
        (void)symparse::parse_syntax(closed);
    }
    // 400 signs and the t are 401 characters, so the length limit refuses this text whatever the
    // depth.
    std::string minus(400, '-');
    auto r = symparse::parse_with_names(minus + "t", kST);
    EXPECT_FALSE(r.ok());
}

}  // namespace VN_FILE_ID
}  // namespace
