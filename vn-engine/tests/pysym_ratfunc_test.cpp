// Expressions as quotients of polynomials, and their reduced form.
#include "symbolic/pysym_ratfunc.h"

#include <gtest/gtest.h>

#include "pysym_test_util.h"
#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using pysymtest::C;

// Numerator and denominator are printed lowest degree first. An expression that is not a quotient
// of polynomials in the variable has no value and prints as "none".
std::string show(const std::optional<pysym::PolyFraction>& f) {
    if (!f) return "none";
    return C(f->first) + " / " + C(f->second);
}

TEST(RationalFunction, ReadAndReduced) {
    ExprRef x = S("x");
    struct Case {
        ExprRef e;
        const char* read;
        const char* reduced;
    };
    // The first string is the fraction as read, where common factors may remain: 2/x**2 + 2/x is
    // (2x + 2x**2) / x**3. The reduced form cancels them and clears fractions, so x/2 + 1/3
    // becomes (3x + 2) / 6. It also makes the denominator's leading coefficient positive: 1/(1 -
    // x) turns into -1/(x - 1).
    const Case cases[] = {
        {Q(3, 4), "[3/4] / [1]", "[3] / [4]"},
        {N(0), "[] / [1]", "[] / [1]"},
        {N(-5), "[-5] / [1]", "[-5] / [1]"},
        {add({div(x, N(2)), Q(1, 3)}), "[1/3, 1/2] / [1]", "[2, 3] / [6]"},
        {add({div(N(1), x), div(N(1), add({x, N(1)}))}), "[1, 2] / [0, 1, 1]",
         "[1, 2] / [0, 1, 1]"},
        {add({div(N(2), pw(x, N(2))), div(N(2), x)}), "[0, 2, 2] / [0, 0, 0, 1]",
         "[2, 2] / [0, 0, 1]"},
        {div(add({pw(x, N(2)), N(-1)}), add({x, N(-1)})), "[-1, 0, 1] / [-1, 1]", "[1, 1] / [1]"},
        {div(N(1), add({N(1), neg(x)})), "[1] / [1, -1]", "[-1] / [-1, 1]"},
        {div(N(-1), mul({N(2), x})), "[-1/2] / [0, 1]", "[-1] / [0, 2]"},
        {pw(x, N(64)), nullptr, nullptr},
        {pw(x, N(65)), "none", "none"},
        {pw(x, Q(1, 2)), "none", "none"},
        {pw(x, N(-2)), "[1] / [0, 0, 1]", "[1] / [0, 0, 1]"},
        {fn(sym::FuncKind::sin, x), "none", "none"},
        {pi(), "none", "none"},
        {E(), "none", "none"},
        {add({x, S("y")}), "none", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.e));
        // A null string asks only that the expression can be read. It marks x**64, the largest
        // power accepted here, whose 65 coefficients would be unwieldy to spell out. The next row,
        // x**65, is refused.
        if (!c.read) {
            EXPECT_TRUE(pysym::rational_function(*c.e, "x").has_value());
            continue;
        }
        EXPECT_EQ(show(pysym::rational_function(*c.e, "x")), c.read);
        EXPECT_EQ(show(pysym::reduced_fraction(*c.e, "x")), c.reduced);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
