// Symbolic operators through the runtime's operators, and the conversions
// between values, expressions and polynomials.
#include "symbolic/pysym.h"

#include <gtest/gtest.h>

#include "py_test_util.h"
#include "pysym_test_util.h"
#include "runtime/py_arith.h"
#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using pytest::show;
using pytest::V;
using namespace symtest;
using pysymtest::PV;
using pysymtest::X;
using F = sym::FuncKind;

// Shortens the operand tables below, which feed polynomials, expressions and plain values to the
// runtime's operators. What matters there is the kind of the result as much as its value: a Poly
// prints with its generator and domain, and an expression prints bare.
py::Value polyx(std::initializer_list<const char*> c) { return PV(pysymtest::P(c)); }
// a*x + b held with symbolic coefficients.
py::Value symbolic_poly() {
    // The list runs from the lowest degree, so b comes before a. The rational list passed beside
    // it stays empty, which marks the symbolic form.
    auto ex = vn::make_rc<const pysym::PolyExprs>(std::vector<ExprRef>{S("b"), S("a")});
    return PV(pysym::Poly({}, "x", ex));
}

// Both operand orders appear, since a symbolic value on the right of a plain one must be picked up
// too.
TEST(SymbolicOperators, Table) {
    py::Value x = X(S("x"));
    py::Value px = polyx({"0", "1"});
    struct Case {
        py::Result<py::Value> got;
        const char* want;
    };
    // A Poly stays a Poly while the result is still a polynomial in its generator, so px * x gives
    // Poly(x**2) but px * y falls back to the expression x*y. Powers accept 2, 2.0 and Fraction(4,
    // 2) alike as the whole number 2. Negative, fractional and very large exponents such as 513
    // give an expression, and so does division, even px / 2. A bad operand is reported differently
    // by an expression and by a Poly, so both messages are listed.
    const Case cases[] = {
        {py::op_add(polyx({"1", "0", "1"}), V("3")), "Poly(x**2 + 4, x, domain='QQ')"},
        {py::op_sub(V("3"), px), "Poly(-x + 3, x, domain='QQ')"},
        {py::op_mul(V("True"), px), "Poly(x, x, domain='QQ')"},
        {py::op_mul(px, x), "Poly(x**2, x, domain='QQ')"},
        {py::op_add(X(pw(S("x"), N(2))), px), "Poly(x**2 + x, x, domain='QQ')"},
        {py::op_mul(px, X(S("y"))), "x*y"},
        {py::op_add(px, X(fn(F::sin, S("x")))), "x + sin(x)"},
        {py::op_pow(polyx({"1", "1"}), V("2")), "Poly(x**2 + 2*x + 1, x, domain='QQ')"},
        {py::op_pow(polyx({"1", "1"}), V("2.0")), "Poly(x**2 + 2*x + 1, x, domain='QQ')"},
        {py::op_pow(polyx({"1", "1"}), V("Fraction(4, 2)")),
         "Poly(x**2 + 2*x + 1, x, domain='QQ')"},
        {py::op_pow(polyx({"1", "1"}), V("0")), "Poly(1, x, domain='QQ')"},
        {py::op_pow(px, V("513")), "x**513"},
        {py::op_pow(polyx({"1", "1"}), V("-1")), "1/(x + 1)"},
        {py::op_pow(px, V("Fraction(1, 2)")), "sqrt(x)"},
        {py::op_pow(V("2"), px), "2**x"},
        {py::op_truediv(px, V("2")), "x/2"},
        {py::op_truediv(x, V("0")), "zoo"},
        {py::op_truediv(px, V("0")), "zoo"},
        {py::op_truediv(X(N(0)), V("0")), "zoo"},
        {py::op_add(x, V("'a'")), "!Type(\"unsupported operand for +\")"},
        {py::op_mul(x, V("complex(1, 1)")), "!Type(\"unsupported operand for *\")"},
        {py::op_add(x, V("nan")), "!Type(\"unsupported operand for +\")"},
        {py::op_add(px, V("'a'")), "!Type(\"cannot use str as an expression\")"},
        {py::op_add(V("'a'"), px), "!Type(\"cannot use str as an expression\")"},
        {py::op_add(px, V("inf")), "!Type(\"cannot use float as an expression\")"},
        {py::op_mul(V("0.1"), x), "3602879701896397*x/36028797018963968"},
        {py::op_sub(px, px), "Poly(0, x, domain='QQ')"},
        {py::op_sub(x, x), "0"},
        {py::op_add(symbolic_poly(), V("1")), "a*x + b + 1"},
        // Two polynomials in different generators are not mixed up.
        {py::op_add(px, PV(pysymtest::P({"0", "1"}, "y"))),
         "!Type(\"polynomials in different generators x and y\")"},
        {py::op_mul(px, PV(pysymtest::P({"0", "1"}, "y"))),
         "!Type(\"polynomials in different generators x and y\")"},
        {py::op_add(px, polyx({"0", "1"})), "Poly(2*x, x, domain='QQ')"},
        {py::op_neg(polyx({"1", "-2"})), "Poly(2*x - 1, x, domain='QQ')"},
        // Symbolic coefficients are negated one by one.
        {py::op_neg(symbolic_poly()), "Poly(-a*x - b, x, domain='QQ')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(show(c.got), c.want);
    }
    // Results keep their kinds.
    EXPECT_TRUE(py::op_sub(x, x).value().is(py::Kind::Expr));
    // A difference that cancels keeps the kind of its operands: the zero polynomial stays a Poly
    // and does not become the number 0.
    EXPECT_TRUE(py::op_sub(px, px).value().is(py::Kind::Poly));
    // With no symbolic operand binary_op returns an empty optional, which is different from
    // returning an error.
    EXPECT_FALSE(pysym::binary_op(V("1"), V("2"), py::Op::Add).has_value());
}

// Both polynomial forms convert, and 0.5 becomes the exact 1/2. A string is refused here, although
// sympify would parse it.
TEST(SymbolicConversions, ToExpr) {
    EXPECT_EQ(str(pysym::to_expr(symbolic_poly()).value()), "a*x + b");
    EXPECT_EQ(str(pysym::to_expr(polyx({"1", "2"})).value()), "2*x + 1");
    EXPECT_EQ(str(pysym::to_expr(V("0.5")).value()), "1/2");
    EXPECT_EQ(pytest::show_err(pysym::to_expr(V("'t'"))),
              "!Type(\"cannot use str as an expression\")");
    EXPECT_EQ(pytest::show_err(pysym::to_expr(V("[1]"))),
              "!Type(\"cannot use list as an expression\")");
    EXPECT_EQ(pytest::show_err(pysym::to_expr(V("nan"))),
              "!Type(\"cannot use float as an expression\")");
}

// Prints a missing list as "none", so that it cannot be confused with an empty list, which prints
// "[]".
std::string coeffs(const std::optional<sym::ExprList>& c) {
    if (!c) return "none";
    std::string s = "[";
    for (std::size_t i = 0; i < c->size(); ++i) s += (i ? ", " : "") + str((*c)[i]);
    return s + "]";
}

// poly_coeffs allows symbolic coefficients, while expr_to_poly also demands rational ones and says
// which requirement failed.
TEST(SymbolicConversions, PolyCoeffsAndExprToPoly) {
    ExprRef x = S("x"), a = S("a"), b = S("b");
    struct Case {
        ExprRef e;
        const char* want;
    };
    // Products and powers of sums are multiplied out first, so x*(x + 1) gives [0, 1, 1]. An
    // expression without x, such as exp(2), is a constant polynomial. Degree 512 is accepted and
    // 600 is not.
    const Case cases[] = {
        {add({mul({a, pw(x, N(2))}), b}), "[b, 0, a]"},
        {mul({x, add({x, N(1)})}), "[0, 1, 1]"},
        {pw(add({x, N(1)}), N(3)), "[1, 3, 3, 1]"},
        {fn(F::exp, N(2)), "[exp(2)]"},
        {fn(F::sin, x), "none"},
        {pw(x, N(600)), "none"},
        {pw(x, N(512)), nullptr},
        {pw(x, Q(1, 2)), "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.e));
        // A null want marks the degree 512 row, whose list is too long to write out. Only its
        // length is checked: degrees 0 to 512 make 513 entries.
        if (!c.want) {
            EXPECT_EQ(pysym::poly_coeffs(c.e, "x")->size(), 513u);
            continue;
        }
        EXPECT_EQ(coeffs(pysym::poly_coeffs(c.e, "x")), c.want);
    }
    auto p = pysym::expr_to_poly(add({div(pw(x, N(2)), N(2)), N(1)}), "x");
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(pysymtest::C(p.value()), "[1, 0, 1/2]");
    // pi*x is a polynomial in x, so the refusal must name the coefficient and not the shape.
    EXPECT_EQ(pysym::expr_to_poly(mul({pi(), x}), "x").error(),
              pysym::PolyRefusal::NonRationalCoefficient);
    EXPECT_EQ(pysym::expr_to_poly(pw(x, N(-1)), "x").error(), pysym::PolyRefusal::NotPolynomial);
    // Zero has no stored coefficients at all, not a single 0.
    EXPECT_EQ(pysymtest::C(pysym::expr_to_poly(N(0), "x").value()), "[]");
}

TEST(SymbolicConversions, ArgumentReaders) {
    EXPECT_EQ(pysym::variable_name(V("'t'")).value(), "t");
    EXPECT_EQ(pysym::variable_name(X(S("t"))).value(), "t");
    // Only a bare symbol or a string names a variable. 2*t is refused although it contains just
    // one symbol, and so is the polynomial x although it prints like one.
    for (const py::Value& v : {X(mul({N(2), S("t")})), V("3"), polyx({"0", "1"})}) {
        EXPECT_EQ(pytest::show_err(pysym::variable_name(v)), "!Type(\"a variable is expected\")");
    }
    EXPECT_EQ(pysym::default_variable(*mul({S("y"), fn(F::sin, S("x"))})), "y");
    // With no symbol to choose from, the default is x.
    EXPECT_EQ(pysym::default_variable(*N(3)), "x");
    EXPECT_EQ(pytest::show_err(pysym::expect_poly(X(S("x")))),
              "!Type(\"a polynomial is expected\")");
    EXPECT_EQ(pysymtest::C(pysym::expect_poly(polyx({"1", "2"})).value()), "[1, 2]");
    EXPECT_TRUE(pysym::has_symbol(*mul({S("n"), S("m")}), "n"));
    // Names are compared whole, so n does not match nn.
    EXPECT_FALSE(pysym::has_symbol(*mul({S("n"), S("m")}), "nn"));
    // (1 + x)*(-1 + x) is -1 + 0*x + x**2. The zero in the middle must keep its place, because
    // position stands for degree.
    EXPECT_EQ(pysym::coeffs_mul({N(1), N(1)}, {N(-1), N(1)}).size(), 3u);
}

}  // namespace VN_FILE_ID
}  // namespace
