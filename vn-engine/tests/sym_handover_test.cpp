// Expressions seen from the value runtime: repr, float(), JSON, equality,
// negation and the operators with exact numbers.
#include <gtest/gtest.h>

#include "base/json.h"
#include "exact/pysym_poly.h"
#include "py_test_util.h"
#include "runtime/py_arith.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_json.h"
#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using pytest::show;
using pytest::V;
using symtest::ExprRef;

// Wraps an expression as a runtime value; the by-value parameter is moved on, so temporaries from
// the builders are not copied here.
py::Value X(ExprRef e) { return py::Value::from_expr(std::move(e)); }

TEST(ExprValue, ReprFloatJsonEquality) {
    ExprRef x = symtest::S("x");
    EXPECT_EQ(py::repr(X(symtest::add({x, symtest::N(1)}))), "x + 1");
    EXPECT_EQ(py::repr(X(symtest::Q(1, 2))), "1/2");

    auto f = py::to_float(X(symtest::add({symtest::Q(1, 3), symtest::pi()})));
    ASSERT_TRUE(f.ok());
    // Written in the evaluator's order of addition, starting from 0.0, because the comparison is
    // exact.
    EXPECT_EQ(f.value(), 0.0 + 1.0 / 3.0 + 3.141592653589793);
    EXPECT_EQ(pytest::show_err(py::to_float(X(x))),
              "!Type(\"Cannot convert expression to float\")");

    // A constant expression is a JSON number; one with a symbol, its text.
    json::Value jn = py::to_json(X(symtest::Q(1, 2)));
    ASSERT_TRUE(jn.is_number());
    json::Value js = py::to_json(X(symtest::mul({symtest::N(2), x})));
    ASSERT_TRUE(js.is_string());
    EXPECT_EQ(js.as_string(), "2*x");

    EXPECT_TRUE(py::eq(X(symtest::N(3)), V("3")));
    // Equality works on the numeric value across types, so a constant expression equals an integer
    // or a Fraction of the same value.
    EXPECT_TRUE(py::eq(X(symtest::Q(1, 2)), V("Fraction(1, 2)")));
    EXPECT_TRUE(py::eq(X(symtest::add({x, symtest::N(1)})), X(symtest::add({symtest::N(1), x}))));
    // A symbol is not equal to a string, even though it prints as the same letter.
    EXPECT_FALSE(py::eq(X(x), V("'x'")));

    // The minus sign is spread over the sum: the result is -x + 1, not a product of -1 and x - 1.
    EXPECT_EQ(show(py::op_neg(X(symtest::add({x, symtest::N(-1)})))), "-x + 1");
}

TEST(ExprValue, OperatorsWithExactNumbers) {
    py::Value x = X(symtest::S("x"));
    struct Case {
        // The operators run while the table is being built, so each row already holds its finished
        // result or error.
        py::Result<py::Value> got;
        const char* want;
    };
    // A float operand enters by its exact binary value: 0.1 is 3602879701896397/2**55, hence the
    // long fraction. Dividing by exact zero gives zoo, for 0/0 too, and raises no error. The two
    // overflow rows show that the size of the result counts and not the exponent alone:
    // (2**64)**100000 would be 2**6400000, although 100000 is far below the 4194305 of the row
    // before.
    const Case cases[] = {
        {py::op_add(x, V("1")), "x + 1"},
        {py::op_sub(V("1"), x), "-x + 1"},
        {py::op_sub(x, x), "0"},
        {py::op_mul(V("Fraction(1, 2)"), x), "x/2"},
        {py::op_mul(V("0.1"), x), "3602879701896397*x/36028797018963968"},
        {py::op_truediv(x, V("0")), "zoo"},
        {py::op_truediv(X(symtest::N(0)), V("0")), "zoo"},
        {py::op_truediv(V("2"), x), "2/x"},
        {py::op_pow(x, V("2")), "x**2"},
        {py::op_pow(V("8"), X(symtest::Q(1, 2))), "2*sqrt(2)"},
        {py::op_add(x, V("'a'")), "!Type(\"unsupported operand for +\")"},
        {py::op_mul(x, V("complex(1, 1)")), "!Type(\"unsupported operand for *\")"},
        {py::op_add(x, V("nan")), "!Type(\"unsupported operand for +\")"},
        // An exact power over the size rule fails instead of exhausting memory.
        {py::op_pow(X(symtest::N(2)), V("4194305")), "!Overflow"},
        {py::op_pow(X(symtest::pw(symtest::N(2), symtest::N(64))), V("100000")), "!Overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(show(c.got), c.want);
    }
}

TEST(PolyValue, ReprRebuildsTheExpression) {
    // The vector index is the power of x, so the constant term comes first, while printing starts
    // with the highest power.
    auto p = vn::make_rc<const pysym::Poly>(
        std::vector<sym::Rational>{sym::Rational(1), sym::Rational(2), sym::Rational(1)}, "x");
    EXPECT_EQ(py::repr(py::Value::from_poly(p)), "Poly(x**2 + 2*x + 1, x, domain='QQ')");
    // Coefficient expressions, when present, are what is printed.
    std::vector<ExprRef> items = {symtest::S("b"), symtest::S("a")};
    auto ex = vn::make_rc<const pysym::PolyExprs>(items);
    // The rational coefficients are left empty, so the printed text can only come from the
    // coefficient expressions.
    auto q = vn::make_rc<const pysym::Poly>(std::vector<sym::Rational>{}, "x", ex);
    EXPECT_EQ(py::repr(py::Value::from_poly(q)), "Poly(a*x + b, x, domain='QQ')");
}

}  // namespace VN_FILE_ID
}  // namespace
