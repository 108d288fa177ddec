// The readers of assignment lists and boolean formulas.
#include "figures/figures_logic.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace VN_FILE_ID {

// "name:value" per item, joined by blanks; "none" when the text is refused.
std::string items(std::string_view text) {
    // The parser gives byte positions for the value, not a copy, so the value is cut from the
    // original text and keeps its spelling, as in FALSE.
    auto r = figures::parse_assignment(text);
    if (!r) return "none";
    std::string s;
    for (const auto& it : *r)
        s += (s.empty() ? "" : " ") + it.name + ":" +
             std::string(text.substr(it.value_start, it.value_end - it.value_start));
    return s;
}

// Each case pairs a text with its items. An item is a name, then = or :, then a truth value in
// either case; yes is not one.
TEST(Assignment, ItemsAndRefusals) {
    struct Case {
        std::string_view text, want;
    };
    // Six items pass and a seventh refuses the whole text. Names are case-sensitive, so P and p
    // may stand together while a second p is refused. A value must end at a separator: in "p=1q=0"
    // the 1 runs straight into q.
    constexpr Case kCases[] = {
        {"p = 1, q: FALSE; r=t", "p:1 q:FALSE r:t"},
        {"  p=0  ", "p:0"},
        {"p", "none"},
        {"p =", "none"},
        {"p = ", "none"},
        {"p = yes", "none"},
        {"a=1 b=0 c=1 d=0 e=1 f=0", "a:1 b:0 c:1 d:0 e:1 f:0"},
        {"a=1 b=0 c=1 d=0 e=1 f=0 g=1", "none"},
        {"p=1, p=0", "none"},
        {"P=1, p=0", "P:1 p:0"},
        {"p=1.q=0", "none"},
        {"p=1q=0", "none"},
        {",;p=T\n", "p:T"},
        {"", "none"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(items(c.text), c.want);
    }
    // The value positions are bytes of the text.
    auto r = figures::parse_assignment("p = 1, q: FALSE");
    ASSERT_TRUE(r);
    // FALSE fills bytes 10 to 14, and the end is one past the last, so end minus start is its
    // length, 5.
    EXPECT_EQ((*r)[1].value_start, 10u);
    EXPECT_EQ((*r)[1].value_end, 15u);
}

// The sorted variables and the occurrences "name@start-end"; "none" when refused.
std::string formula(std::string_view text) {
    auto r = figures::formula_variables(text);
    if (!r) return "none";
    std::string s;
    // Variables are listed once and sorted by byte, so B comes before a; occurrences follow the
    // order of the text.
    for (const std::string& v : r->variables) s += v + ",";
    s += " ";
    for (const auto& o : r->occurrences)
        s += o.name + "@" + std::to_string(o.start) + "-" + std::to_string(o.end) + " ";
    return s;
}

TEST(Formula, VariablesAndOccurrences) {
    struct Case {
        std::string_view text, want;
    };
    // A formula needs an operator, at least one variable and at most six. Operator words count
    // only as whole words, so andx is a name, while true and 1 are constants and 10 is refused.
    // Positions are bytes: the two non-ASCII signs take three and two, which puts q at 8.
    constexpr Case kCases[] = {
        {"p and q", "p,q, p@0-1 q@6-7 "},
        {"(a -> b) <-> (B | ~a)", "B,a,b, a@1-2 b@6-7 B@14-15 a@19-20 "},
        {"a <> b", "none"},
        {"a - b", "none"},
        {"a = b", "none"},
        {"a == b", "none"},
        {"p", "none"},
        {"p q", "none"},
        {"1 & 0", "none"},
        {"x1 & x2 & x3 & x4 & x5 & x6 & x7", "none"},
        {"x1 & x2 & x3 & x4 & x5 & x6",
         "x1,x2,x3,x4,x5,x6, x1@0-2 x2@5-7 x3@10-12 x4@15-17 x5@20-22 x6@25-27 "},
        {"p \xE2\x88\xA7 \xC2\xACq", "p,q, p@0-1 q@8-9 "},
        {"p AND NOT q", "p,q, p@0-1 q@10-11 "},
        {"p nand true", "p, p@0-1 "},
        {"andx or not2", "andx,not2, andx@0-4 not2@8-12 "},
        {"p & 10", "none"},
        {"p & 1.5", "none"},
        {"p & 1x", "none"},
        {"p & 1", "p, p@0-1 "},
        {"p -", "none"},
        {"p => q", "p,q, p@0-1 q@5-6 "},
        {"p <=> q", "p,q, p@0-1 q@6-7 "},
        {"p + q", "none"},
        {"", "none"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formula(c.text), c.want);
    }
}

TEST(Readers, TextsOver400BytesAreRefused) {
    // 3 + 398 = 401 bytes. The padding is only blanks, so length alone decides, and cutting one
    // blank shows that 400 is still accepted.
    std::string assignment = "p=1" + std::string(398, ' ');
    ASSERT_EQ(assignment.size(), 401u);
    EXPECT_FALSE(figures::parse_assignment(assignment));
    EXPECT_TRUE(figures::parse_assignment(assignment.substr(0, 400)));
    // The same limit for formulas: 5 + 396 = 401.
    std::string f = "p & q" + std::string(396, ' ');
    EXPECT_FALSE(figures::formula_variables(f));
    EXPECT_TRUE(figures::formula_variables(f.substr(0, 400)));
}

}  // namespace VN_FILE_ID
}  // namespace
