// The printed form of expressions.
#include "exact/sym_print.h"

#include <gtest/gtest.h>

#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using sym::FuncKind;

// Pins the text that expressions print as, grouped into numbers, sums, products, powers, functions
// and polynomials built from coefficients. Expressions come from the canonical builders, so the
// wanted text reflects both the simplification done while building and the rules of the printer.
// Display order may differ from stored order, which is why failures also show the structural dump.
struct Case {
    ExprRef e;
    const char* want;
};

// Compares printed text exactly, spaces and parentheses included; the trace adds the stored
// structure, which tells a building error from a printing one.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(dump(c.e));
        EXPECT_EQ(str(c.e), c.want);
    }
}

// Makes a sum node directly, without the simplifying and sorting of add(), so the order of terms
// is the one passed in.
ExprRef add_node(sym::ExprList t) { return sym::detail::make_add_node(std::move(t)); }

TEST(PrintNumbersAndLeaves, Cases) {
    check({
        {N(0), "0"},
        {N(-7), "-7"},
        {Q(1, 3), "1/3"},
        {Q(-1, 3), "-1/3"},
        {Q(-3, 4), "-3/4"},
        {pi(), "pi"},
        {E(), "E"},
        {zoo(), "zoo"},
        {nan(), "nan"},
        {S("x_1"), "x_1"},
        {fn(FuncKind::Abs, S("x")), "Abs(x)"},
    });
    // Integers of any length print every digit.
    ExprRef big = pw(N(10), N(5000));
    EXPECT_EQ(str(big), "1" + std::string(5000, '0'));
}

TEST(PrintSums, DisplayOrder) {
    ExprRef x = S("x"), y = S("y");
    // Terms go by falling degree, so the constant, though stored first, usually prints last. In 1
    // + 1/x it leads, because degree 0 is above -1. In y + 2*x the degrees are equal and the
    // stored order shows, a symbol before a product.
    check({
        {add({N(1), x}), "x + 1"},
        {add({N(-1), x}), "x - 1"},
        {add({N(1), neg(x)}), "-x + 1"},
        {add({x, neg(y)}), "x - y"},
        {add({y, neg(x)}), "y - x"},
        {add({N(1), x, pw(x, N(2))}), "x**2 + x + 1"},
        {add({N(1), fn(FuncKind::sin, x)}), "sin(x) + 1"},
        {add({x, fn(FuncKind::sin, x)}), "x + sin(x)"},
        {add({N(1), div(N(1), x)}), "1 + 1/x"},
        {add({mul({N(2), x, y}), x}), "2*x*y + x"},
        {add({y, mul({N(2), x})}), "y + 2*x"},
        {add({x, mul({N(-2), y})}), "x - 2*y"},
        {add({pw(x, N(2)), mul({N(2), x}), N(1)}), "x**2 + 2*x + 1"},
        {add({sqrt_(x), N(1)}), "sqrt(x) + 1"},
        {add({mul({Q(1, 2), x}), Q(-1, 2)}), "x/2 - 1/2"},
    });
    // Stored order is kept between terms of equal degree, also for raw nodes.
    EXPECT_EQ(str(add_node({x, mul({N(-2), y})})), "x - 2*y");
}

TEST(PrintProducts, QuotientForm) {
    ExprRef x = S("x"), y = S("y");
    ExprRef x1 = add({x, N(1)});
    // The denominator of the numeric coefficient and the factors with negative exponents share one
    // slash, in parentheses when there are several: -1/6 * pi * (x + 1)**(-2) prints as -pi/(6*(x
    // + 1)**2). Other factors follow stored order, hence y*x**2. The two spellings of 1/sqrt(2)
    // print differently because their stored forms differ.
    check({
        {neg(x), "-x"},
        {mul({N(2), x, y}), "2*x*y"},
        {div(x, N(2)), "x/2"},
        {mul({Q(-3, 2), x}), "-3*x/2"},
        {div(x, y), "x/y"},
        {div(N(2), x), "2/x"},
        {div(N(1), mul({x, y})), "1/(x*y)"},
        {mul({Q(1, 2), pw(x, N(-1))}), "1/(2*x)"},
        {neg(pw(x, N(-1))), "-1/x"},
        {div(sqrt_(N(2)), N(2)), "sqrt(2)/2"},
        {mul({N(2), x1, y}), "2*y*(x + 1)"},
        {mul({pw(x, N(2)), y}), "y*x**2"},
        {div(x, x1), "x/(x + 1)"},
        {mul({Q(1, 2), x, pw(x1, N(-1))}), "x/(2*(x + 1))"},
        {mul({N(2), pw(x, N(-2))}), "2/x**2"},
        {pw(N(2), Q(-1, 2)), "sqrt(2)/2"},
        {pw(Q(1, 2), Q(1, 2)), "1/sqrt(2)"},
        {pw(Q(2, 3), Q(1, 2)), "sqrt(2)/sqrt(3)"},
        {mul({N(-1), pw(x, Q(-3, 2)), y}), "-y/x**(3/2)"},
        {mul({N(3), pi()}), "3*pi"},
        {mul({Q(-1, 6), pi(), pw(x1, N(-2))}), "-pi/(6*(x + 1)**2)"},
    });
}

TEST(PrintPowers, Cases) {
    ExprRef x = S("x"), y = S("y");
    ExprRef x1 = add({x, N(1)});
    // Standing alone, only the exponents -1 and -1/2 turn into a quotient; x**(-2) keeps its power
    // form, although 2*x**(-2) prints as 2/x**2 in the products above. Exponents other than a
    // plain non-negative integer, symbol or E get parentheses, even zoo and sin(y). Negative and
    // fractional bases need them too, as -2**x would read as -(2**x).
    check({
        {sqrt_(x), "sqrt(x)"},
        {pw(x, Q(1, 2)), "sqrt(x)"},
        {pw(x, N(-1)), "1/x"},
        {pw(x, Q(-1, 2)), "1/sqrt(x)"},
        {pw(x, N(-2)), "x**(-2)"},
        {pw(x1, N(-1)), "1/(x + 1)"},
        {pw(mul({N(2), x}), Q(1, 3)), "(2*x)**(1/3)"},
        {pw(pw(x, N(2)), Q(1, 3)), "(x**2)**(1/3)"},
        {pw(pi(), N(2)), "pi**2"},
        {pw(Q(1, 2), x), "(1/2)**x"},
        {pw(N(-2), x), "(-2)**x"},
        {pw(N(2), x), "2**x"},
        {pw(x, y), "x**y"},
        {pw(x, neg(y)), "x**(-y)"},
        {pw(x, add({y, N(1)})), "x**(y + 1)"},
        {pw(x1, E()), "(x + 1)**E"},
        {pw(x1, N(3)), "(x + 1)**3"},
        {pw(x, Q(1, 3)), "x**(1/3)"},
        {pw(x, Q(-3, 2)), "x**(-3/2)"},
        {pw(N(2), Q(1, 3)), "2**(1/3)"},
        {sqrt_(x1), "sqrt(x + 1)"},
        {sqrt_(mul({N(2), x})), "sqrt(2*x)"},
        {pw(x, zoo()), "x**(zoo)"},
        {pw(x, fn(FuncKind::sin, y)), "x**(sin(y))"},
        {pw(N(-8), Q(1, 3)), "(-8)**(1/3)"},
    });
}

TEST(PrintFunctions, Cases) {
    ExprRef x = S("x");
    // An argument is already enclosed by the call, so sums inside get no second pair of
    // parentheses. The cos, tan and asin rows are replaced by exact values while being built.
    check({
        {fn(FuncKind::exp, neg(x)), "exp(-x)"},
        {fn(FuncKind::exp, add({x, N(1)})), "exp(x + 1)"},
        {fn(FuncKind::log, add({pw(x, N(2)), N(1)})), "log(x**2 + 1)"},
        {fn(FuncKind::Abs, add({x, N(-1)})), "Abs(x - 1)"},
        {fn(FuncKind::cos, mul({Q(1, 6), pi()})), "sqrt(3)/2"},
        {fn(FuncKind::tan, mul({Q(1, 6), pi()})), "sqrt(3)/3"},
        {fn(FuncKind::asin, N(-1)), "-pi/2"},
        {fn(FuncKind::sin, mul({Q(1, 5), pi()})), "sin(pi/5)"},
    });
}

TEST(CoeffsToExpr, Polynomials) {
    auto r = [](std::int64_t n, std::uint64_t d = 1) { return sym::small_rational(n, d); };
    // Coefficients start at the constant term, so index i belongs to the power i.
    EXPECT_EQ(str(sym::coeffs_to_expr({r(1), r(2), r(1)}, "x")), "x**2 + 2*x + 1");
    EXPECT_EQ(str(sym::coeffs_to_expr({}, "x")), "0");
    // Zero coefficients leave no trace: {0, -1/2, 0, 3} is -t/2 + 3*t**3, shown with the highest
    // power first.
    EXPECT_EQ(str(sym::coeffs_to_expr({r(0), r(-1, 2), r(0), r(3)}, "t")), "3*t**3 - t/2");
    EXPECT_EQ(str(sym::coeffs_to_expr({r(5)}, "x")), "5");
}

}  // namespace VN_FILE_ID
}  // namespace
