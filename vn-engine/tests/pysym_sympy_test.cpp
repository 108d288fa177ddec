// The sympy functions by name, attributes of expressions and polynomials, and
// the expression methods.
#include "symbolic/pysym_sympy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "methods/py_methods.h"
#include "py_test_util.h"
#include "pysym_test_util.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "sym_test_util.h"
#include "symbolic/pysym.h"

namespace {
namespace VN_FILE_ID {

using pytest::show;
using pytest::V;
using namespace symtest;
using pysymtest::PV;
using pysymtest::X;
using F = sym::FuncKind;

// Calls one sympy function by name, so each table row goes through the same name lookup and
// argument checks. The tables compare the text that show() gives for the result, and a failure
// prints as "!" with its error kind and message. That lets a row state a refusal as exactly as a
// value.
py::Result<py::Value> sympy(std::string_view name, std::vector<py::Value> args) {
    return pysym::call_sympy(name, args);
}

// The rows run from unknown names and missing arguments, through conversion and calculus, to
// polynomial roots and limits. Every call is made while the array is being built, so a crash in
// one row appears before the loop has compared anything.
TEST(Sympy, Table) {
    ExprRef x = S("x"), y = S("y");
    // Coefficients are given lowest degree first, so {"0", "1"} is 0 + 1*x, the polynomial x.
    py::Value px = PV(pysymtest::P({"0", "1"}));
    // (x - 1)**2 (x**2 - 2)
    pysym::Poly rr = pysym::poly_mul(pysym::poly_pow(pysymtest::P({"-1", "1"}), 2),
                                     pysymtest::P({"-2", "0", "1"}).coeffs);
    // rr multiplies out to x**4 - 2*x**3 - x**2 + 4*x - 2. Its double root 1 tells two functions
    // apart: real_roots lists 1 twice, while sqf_part keeps the factor x - 1 once and gives x**3 -
    // x**2 - 2*x + 2.
    struct Case {
        // Holding the whole Result, not its value, lets successes and errors share one table.
        py::Result<py::Value> got;
        const char* want;
    };
    // In the diff rows a number after a variable is a repeat count: 0 and -1 leave x**3 alone, 2
    // gives 6*x, and x**2*y by x twice and then y gives 2*y and then 2. A count of 1e300 still
    // works on x**3, whose derivative reaches 0, but sin never gets there and is refused beyond
    // 256. Floats convert exactly, so 0.1 becomes 3602879701896397/2**55. In the sign row
    // make_add_node builds the sum as it stands, since the normal add would cancel the two terms.
    const Case cases[] = {
        {sympy("foo", {V("1")}), "!Unsupported(\"sympy.foo\")"},
        {sympy("sin", {}), "!Type(\"sympy.sin() missing an argument\")"},
        {sympy("S", {px}), "Poly(x, x, domain='QQ')"},
        {sympy("sympify", {V("3")}), "3"},
        {sympy("sympify", {V("'x**2'")}), "x**2"},
        {sympy("S", {V("'x**2'")}), "x**2"},
        {sympy("sympify", {V("'2x'")}), "2*x"},
        {sympy("sympify", {V("'w + 1'")}),
         "!Value(\"unknown name 'w' (this capability uses x, y, z, t)\")"},
        {sympy("N", {V("2")}), "2.0"},
        {sympy("N", {X(x)}), "nan"},
        {sympy("N", {X(pw(N(-1), Q(1, 2)))}), "(nan+nanj)"},
        {sympy("N", {X(sqrt_(N(2))), V("30")}), "1.4142135623730951"},
        {sympy("N", {X(pi())}), "3.141592653589793"},
        {sympy("sin", {X(div(pi(), N(6)))}), "1/2"},
        {sympy("exp", {V("0")}), "1"},
        {sympy("log", {X(E())}), "1"},
        {sympy("sqrt", {V("8")}), "2*sqrt(2)"},
        {sympy("sqrt", {V("'a'")}), "!Type(\"cannot use str as an expression\")"},
        {sympy("diff", {X(pw(x, N(3))), V("'x'"), V("0")}), "x**3"},
        {sympy("diff", {X(pw(x, N(3))), V("'x'"), V("-1")}), "x**3"},
        {sympy("diff", {X(pw(x, N(3))), V("'x'"), V("2")}), "6*x"},
        {sympy("diff", {X(pw(x, N(3)))}), "!Type(\"diff() needs a variable\")"},
        {sympy("diff", {X(mul({pw(x, N(2)), y})), V("'x'"), V("2"), V("'y'")}), "2"},
        {sympy("diff", {X(pw(x, N(3))), V("'x'"), V("100000000000000000000")}),
         "!Type(\"a variable is expected\")"},
        {sympy("diff", {X(pw(x, N(3))), V("'x'"), V("1e300")}), "0"},
        {sympy("diff", {X(fn(F::sin, x)), V("'x'"), V("1e9")}),
         "!Unsupported(\"diff() order beyond 256\")"},
        {sympy("Poly", {X(add({pw(x, N(2)), mul({N(2), x})})), V("'x'")}),
         "Poly(x**2 + 2*x, x, domain='QQ')"},
        {sympy("Poly", {X(fn(F::sin, x)), V("'x'")}), "!Other(\"PolynomialError\")"},
        {sympy("Poly", {px}), "!Unsupported(\"Poly without a generator\")"},
        {sympy("Poly", {px, V("'y'")}), "Poly(y, y, domain='QQ')"},
        {sympy("Poly", {V("1"), V("2")}), "!Type(\"a variable is expected\")"},
        {sympy("sign", {V("-3")}), "-1"},
        {sympy("sign", {X(add({pi(), N(-4)}))}), "-1"},
        {sympy("sign", {X(x)}), "!Unsupported(\"sign\")"},
        {sympy("sign", {V("'a'")}), "!Type(\"sign() of this value\")"},
        // NaN has no sign: oo - oo style values are refused, not given 0.
        {sympy("sign",
               {X(sym::detail::make_add_node({pw(N(10), N(400)), neg(pw(N(10), N(400)))}))}),
         "!Unsupported(\"sign\")"},
        {sympy("prod", {V("[]")}), "1"},
        {sympy("prod", {V("[2, Fraction(1, 3)]")}), "2/3"},
        {sympy("prod", {V("5")}), "!Type(\"object is not iterable\")"},
        {sympy("expand", {X(pw(add({x, N(1)}), N(2)))}), "x**2 + 2*x + 1"},
        {sympy("expand", {px}), "Poly(x, x, domain='QQ')"},
        {sympy("together", {X(add({div(N(1), x), div(N(1), y)}))}), "1/x + 1/y"},
        {sympy("cancel", {X(div(add({pw(x, N(2)), N(-1)}), add({x, N(-1)})))}),
         "(x**2 - 1)/(x - 1)"},
        {sympy("simplify", {X(x)}), "x"},
        {sympy("Integer", {V("2.9")}), "2"},
        {sympy("Integer", {V("-2.9")}), "-2"},
        {sympy("Integer", {V("1e300")}),
         "10000000000000000525047602552044202487044685811081591549158541155118024579889081957863713"
         "75"
         "08044786404370444383288387817694252323536043057564479218478670698284838720092657580373783"
         "02"
         "33794788090059368953234970799945081119038967640880074652742780142494579258788820056842838"
         "11"
         "5669472196386865459400540160"},
        {sympy("Integer", {V("nan")}), "0"},
        {sympy("Integer", {V("inf")}), "!Overflow(\"cannot convert float infinity to integer\")"},
        {sympy("Integer", {V("Fraction(7, 2)")}), "7/2"},
        {sympy("Rational", {V("1"), V("0")}), "zoo"},
        {sympy("Rational", {V("' 3/4 '")}), "3/4"},
        {sympy("Rational", {V("0.1")}), "3602879701896397/36028797018963968"},
        {sympy("Rational", {V("'x'")}), "!Value(\"Invalid literal for Fraction: 'x'\")"},
        {sympy("Rational", {X(x)}), "!Type(\"Rational() of this value\")"},
        {sympy("Rational", {V("1"), X(x)}), "!Type(\"Rational() of these values\")"},
        {sympy("Rational", {V("6"), V("4")}), "3/2"},
        {sympy("fraction", {X(div(x, y))}), "(x/y, 1)"},
        {sympy("fraction", {X(add({div(x, N(2)), Q(1, 3)}))}), "(3*x + 2, 6)"},
        {sympy("fraction", {V("Fraction(3, 4)")}), "(3, 4)"},
        {sympy("fraction", {X(fn(F::sin, x))}), "(sin(x), 1)"},
        {sympy("sqf_part", {X(pysym::to_expr(PV(rr)).value())}), "x**3 - x**2 - 2*x + 2"},
        {sympy("sqf_part", {X(fn(F::sin, x))}), "!Unsupported(\"sqf_part of a non-polynomial\")"},
        {sympy("sqf_list", {X(add({mul({N(2), pw(x, N(2))}), N(-2)}))}), "(2, [(x**2 - 1, 1)])"},
        {sympy("sqf_list", {X(fn(F::sin, x))}), "!Unsupported(\"sqf_list of a non-polynomial\")"},
        {sympy("summation", {X(x)}), "!Type(\"summation() missing its limits\")"},
        {sympy("summation", {X(x), V("('n', 1, 10)")}),
         "!Unsupported(\"summation other than up to infinity\")"},
        {sympy("summation", {X(x), V("('n', 1.0, inf)")}),
         "!Unsupported(\"summation from a start that is not an int\")"},
        {sympy("nsimplify", {V("0.5")}), "1/2"},
        {sympy("nsimplify", {V("0.1")}), "3602879701896397/36028797018963968"},
        {sympy("nsimplify", {X(x)}), "x"},
        {sympy("nsimplify", {V("inf")}), "!Value(\"not a finite number\")"},
        {sympy("nsimplify", {V("'a'")}), "!Unsupported(\"nsimplify\")"},
        {sympy("integrate", {X(pw(x, N(2))), V("'x'")}), "x**3/3"},
        {sympy("real_roots", {PV(rr)}), "[-1.4142135623730951, 1, 1, 1.4142135623730951]"},
        {sympy("real_roots", {PV(pysymtest::P({"3"}))}), "[]"},
        {sympy("real_roots", {PV(pysymtest::P({}))}), "[]"},
        {sympy("real_roots", {X(x)}), "!Type(\"a polynomial is expected\")"},
        {sympy("limit", {X(div(fn(F::sin, x), x)), V("'x'"), V("0")}), "1"},
        // Three arguments take the limit from above.
        {sympy("limit", {X(div(fn(F::Abs, x), x)), V("'x'"), V("0")}), "1"},
        {sympy("limit", {X(div(fn(F::Abs, x), x)), V("'x'"), V("0"), V("'-'")}), "-1"},
        {sympy("summation", {X(div(N(1), pw(S("n"), N(2)))), V("('n', 1, inf)")}), "pi**2/6"},
        {sympy("limit", {X(x)}), "!Type(\"limit() needs a variable\")"},
        {sympy("limit", {X(x), V("'x'")}), "!Type(\"limit() needs a point\")"},
        {sympy("limit", {X(x), V("'x'"), V("0"), V("1")}), "!Type(\"limit() direction\")"},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch. The trace shows only the wanted
    // text, and some texts such as "1" occur in several rows, so compare the printed result too
    // when looking for the failing one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(show(c.got), c.want);
    }
}

// A polynomial has two storage forms: rational coefficients in coeffs, or expressions in exprs
// when a coefficient such as a is not a number. The test follows a*x + 1 through construction, a
// second reading and a function that needs rational coefficients.
TEST(Sympy, PolyWithSymbolicCoefficients) {
    ExprRef x = S("x"), a = S("a");
    py::Result<py::Value> r = sympy("Poly", {X(add({mul({a, x}), N(1)})), V("'x'")});
    ASSERT_TRUE(r.ok());
    // p refers to the polynomial that r holds, so r has to stay alive while p is read.
    const pysym::Poly& p = *r.value().as_poly();
    // An empty coeffs does not by itself mean the zero polynomial, which also has no coefficients
    // there. Code has to look at exprs as well before it decides.
    EXPECT_TRUE(p.coeffs.empty());
    ASSERT_TRUE(p.exprs);
    // ASSERT stops the test here, because the next lines index both items. They are stored lowest
    // degree first: 1 for the constant, then a for x.
    ASSERT_EQ(p.exprs->items.size(), 2u);
    EXPECT_EQ(str(p.exprs->items[0]), "1");
    EXPECT_EQ(str(p.exprs->items[1]), "a");
    // Read again with a generator, it keeps its symbolic coefficients.
    py::Result<py::Value> again = sympy("Poly", {r.value(), V("'x'")});
    // The value is read on the next line, so a failed call must end the test first.
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again.value().as_poly()->exprs);
    // The root finder reads rational coefficients only, and symbolic ones get the same refusal as
    // irrational ones.
    EXPECT_EQ(show(sympy("real_roots", {r.value()})),
              "!Unsupported(\"real_roots of a polynomial with irrational coefficients\")");
}

// Mixes exact integer roots with the two irrational ones, which must be merged into a single
// ascending list instead of being returned as two groups.
TEST(Sympy, RealRootsSortsManyEntries) {
    // 22 roots: (x^2 - 2) times 20 distinct integers from -10 to 9.
    pysym::Poly p = pysymtest::P({"-2", "0", "1"});
    // Each pass multiplies by x - k, written as {-k, 1}. The text from to_string is a temporary
    // that lives until the end of the full statement, long enough for P to parse it; a pointer to
    // it must not be kept for a later statement. Twenty passes raise the degree from 2 to 22.
    for (int k = -10; k < 10; ++k)
        p = pysym::poly_mul(p, pysymtest::P({std::to_string(-k).c_str(), "1"}).coeffs);
    py::Result<py::Value> r = sympy("real_roots", {PV(p)});
    ASSERT_TRUE(r.ok());
    const auto& items = r.value().as_list().items;
    ASSERT_EQ(items.size(), 22u);
    // Negative infinity lies below every finite root, so the first comparison needs no special
    // case.
    double last = -HUGE_VAL;
    for (const py::Value& v : items) {
        // Entries may be exact numbers or floats, and converting them to double puts them on one
        // scale.
        double d = py::to_float(v).value();
        // The comparison is strict because no root repeats. It also fixes where the irrational
        // roots go: -1.414... between -2 and -1, and 1.414... between 1 and 2.
        EXPECT_LT(last, d);
        last = d;
    }
}

// Covers attributes of expressions, then of polynomials, then of a plain int that has none of
// them. An attribute that does not apply to the value gives a Type error, while an unknown name
// gives Unsupported.
TEST(Attributes, Table) {
    ExprRef x = S("x"), y = S("y");
    // 2**70 does not fit in 64 bits, so reading p must go through big integers without narrowing.
    py::Value big = X(sym::make_number(sym::Rational(pytest::pow2(70))));
    // This is a*x + 1 with an empty rational list. An is_zero that checked only coeffs would
    // wrongly report True for it.
    auto sym_poly = pysym::Poly(
        {}, "x", vn::make_rc<const pysym::PolyExprs>(std::vector<ExprRef>{N(1), S("a")}));
    struct Case {
        py::Result<py::Value> got;
        const char* want;
    };
    // is_zero has three answers: x + 1 gives None because it depends on x, while numeric
    // expressions give True or False. The unreduced pi - pi is built with make_add_node so that
    // the attribute itself has to find the zero. A plain symbol counts as a power with exponent 1,
    // so x.base is x. Attribute names are case-sensitive: is_Add is known and is_add is not. A
    // single argument prints as the one-element tuple "(x,)".
    const Case cases[] = {
        {pysym::get_attribute(X(Q(3, 4)), "p"), "3"},
        {pysym::get_attribute(X(Q(3, 4)), "q"), "4"},
        {pysym::get_attribute(X(Q(-3, 4)), "p"), "-3"},
        {pysym::get_attribute(big, "p"), "1180591620717411303424"},
        {pysym::get_attribute(X(add({x, N(1)})), "p"), "!Type(\"no attribute p\")"},
        {pysym::get_attribute(X(add({x, N(1)})), "q"), "!Type(\"no attribute q\")"},
        {pysym::get_attribute(X(add({x, N(1)})), "is_zero"), "None"},
        {pysym::get_attribute(X(N(0)), "is_zero"), "True"},
        {pysym::get_attribute(X(sqrt_(N(2))), "is_zero"), "False"},
        {pysym::get_attribute(X(add({pw(Q(1, 10), N(400)), fn(F::sin, N(1))})), "is_zero"),
         "False"},
        {pysym::get_attribute(X(sym::detail::make_add_node({pi(), neg(pi())})), "is_zero"), "True"},
        {pysym::get_attribute(X(zoo()), "is_zero"), "False"},
        {pysym::get_attribute(X(x), "exp"), "1"},
        {pysym::get_attribute(X(x), "base"), "x"},
        {pysym::get_attribute(X(pw(x, N(3))), "exp"), "3"},
        {pysym::get_attribute(X(pw(x, N(3))), "base"), "x"},
        {pysym::get_attribute(X(add({x, y})), "args"), "(x, y)"},
        {pysym::get_attribute(X(pw(x, N(3))), "args"), "(x, 3)"},
        {pysym::get_attribute(X(fn(F::sin, x)), "args"), "(x,)"},
        {pysym::get_attribute(X(x), "args"), "()"},
        {pysym::get_attribute(X(add({x, y})), "is_Add"), "True"},
        {pysym::get_attribute(X(x), "is_Mul"), "False"},
        {pysym::get_attribute(X(pw(x, N(3))), "is_Pow"), "True"},
        {pysym::get_attribute(X(x), "is_Symbol"), "True"},
        {pysym::get_attribute(X(Q(1, 2)), "is_Float"), "False"},
        {pysym::get_attribute(X(pi()), "is_number"), "True"},
        {pysym::get_attribute(X(zoo()), "is_number"), "True"},
        {pysym::get_attribute(X(x), "is_number"), "False"},
        {pysym::get_attribute(X(N(4)), "is_Integer"), "True"},
        {pysym::get_attribute(X(Q(1, 2)), "is_integer"), "False"},
        {pysym::get_attribute(X(Q(1, 2)), "is_Rational"), "True"},
        {pysym::get_attribute(X(pi()), "is_rational"), "False"},
        {pysym::get_attribute(X(x), "is_add"), "!Unsupported(\"expression attribute .is_add\")"},
        {pysym::get_attribute(X(x), "is_float"),
         "!Unsupported(\"expression attribute .is_float\")"},
        {pysym::get_attribute(PV(pysymtest::P({"0", "1"})), "gen"), "x"},
        {pysym::get_attribute(PV(pysymtest::P({})), "is_zero"), "True"},
        {pysym::get_attribute(PV(sym_poly), "is_zero"), "False"},
        {pysym::get_attribute(PV(pysymtest::P({"1"})), "degree"),
         "!Unsupported(\"polynomial attribute .degree\")"},
        {pysym::get_attribute(V("5"), "is_zero"),
         "!Type(\"'int' object has no attribute 'is_zero'\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(show(c.got), c.want);
    }
    // Printed text alone would not show that gen can stand in for the symbol, so equality with the
    // expression x is checked as well.
    EXPECT_TRUE(py::eq(pysym::get_attribute(PV(pysymtest::P({"0", "1"})), "gen").value(), X(x)));
    EXPECT_TRUE(py::eq(pysym::symbol_value("x"), X(x)));
}

// Shows which powers are multiplied out and which come back unchanged.
TEST(Expand, Table) {
    ExprRef x = S("x"), n = S("n");
    struct Case {
        ExprRef e;
        const char* want;
    };
    // Expansion reaches into function arguments, as in sin((x + 1)**2). Powers of a sum stay as
    // they are when the exponent is 65, a fraction or a symbol, and 2**(x + 1) is not split into
    // 2*2**x. The 65 row and the 64 check below the loop pin the limit from both sides, so a
    // changed limit needs both edited.
    const Case cases[] = {
        {pw(add({x, N(1)}), N(2)), "x**2 + 2*x + 1"},
        {mul({add({x, N(1)}), add({x, N(-1)})}), "x**2 - 1"},
        {fn(F::sin, pw(add({x, N(1)}), N(2))), "sin(x**2 + 2*x + 1)"},
        {pw(N(2), add({x, N(1)})), "2**(x + 1)"},
        {pw(add({x, N(1)}), N(65)), "(x + 1)**65"},
        {pw(add({x, N(1)}), Q(1, 2)), "sqrt(x + 1)"},
        {pw(add({x, N(1)}), n), "(x + 1)**n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.e));
        EXPECT_EQ(str(pysym::expand(c.e)), c.want);
    }
    // (x + 1)**64 is multiplied out: 65 terms, the middle coefficient C(64, 32).
    ExprRef big = pysym::expand(pw(add({x, N(1)}), N(64)));
    // The children are counted next, which makes sense only if the result really is a sum.
    ASSERT_TRUE(big->is(sym::ExprKind::Add));
    EXPECT_EQ(big->children().size(), 65u);
    // The coefficients come back as an optional list indexed by degree, so entry 32 belongs to
    // x**32. The ASSERT below guards the dereference.
    auto c = pysym::poly_coeffs(big, "x");
    ASSERT_TRUE(c);
    EXPECT_EQ(str((*c)[32]), "1832624140942590534");
}

// Builds a two-entry dict whose keys and values can be expressions. A dict written as text for V
// would hold strings such as 'y', and subs refuses a string as a replacement. The arguments are
// taken by value and moved into the entries.
py::Value new_dict2(py::Value k1, py::Value v1, py::Value k2, py::Value v2) {
    std::vector<py::DictEntry> es;
    es.push_back({std::move(k1), std::move(v1)});
    es.push_back({std::move(k2), std::move(v2)});
    return py::new_dict(std::move(es));
}

// Runs the expression methods through the runtime's method call, so dispatch on the value's kind
// is tested along with the results.
TEST(ExpressionMethods, Table) {
    ExprRef x = S("x"), y = S("y");
    // sin(x)**2 nests x two levels deep, so has() must search the whole tree and not just the
    // direct parts.
    py::Value e = X(pw(fn(F::sin, x), N(2)));
    struct Case {
        py::Result<py::Value> got;
        const char* want;
    };
    // has() is true if one argument occurs: y does not, but sin(x) does. With no arguments it is
    // False, and the string 'x' does not match the symbol. subs() does take a string as the key,
    // but not as the replacement. In the dict row x + y with {x: y, y: 1} gives y + 1; replacing
    // one after the other would turn the new y into 1 as well and give 2.
    const Case cases[] = {
        {py::call_method(e, "has", std::vector<py::Value>{X(x)}), "True"},
        {py::call_method(X(x), "has", std::vector<py::Value>{X(x)}), "True"},
        {py::call_method(e, "has", std::vector<py::Value>{V("'x'")}), "False"},
        {py::call_method(e, "has", std::vector<py::Value>{}), "False"},
        {py::call_method(e, "has", std::vector<py::Value>{X(y), X(fn(F::sin, x))}), "True"},
        {py::call_method(e, "subs", std::vector<py::Value>{X(x)}), "!Type(\"subs() arguments\")"},
        {py::call_method(e, "subs", std::vector<py::Value>{}),
         "!Type(\".subs() missing an argument\")"},
        {py::call_method(e, "subs", std::vector<py::Value>{X(pw(x, N(2))), X(y)}),
         "!Type(\"a variable is expected\")"},
        {py::call_method(e, "subs", std::vector<py::Value>{X(x), V("'a'")}),
         "!Type(\"cannot use str as an expression\")"},
        {py::call_method(X(add({x, y})), "subs", std::vector<py::Value>{V("{'x': 2}")}), "y + 2"},
        {py::call_method(X(add({x, y})), "subs", std::vector<py::Value>{X(x), V("2")}), "y + 2"},
        // Simultaneous: the replacement y is not replaced again.
        {py::call_method(X(add({x, y})), "subs", std::vector<py::Value>{V("{'x': 'y'}")}),
         "!Type(\"cannot use str as an expression\")"},
        {py::call_method(X(add({x, y})), "subs",
                         std::vector<py::Value>{new_dict2(X(x), X(y), X(y), V("1"))}),
         "y + 1"},
        {py::call_method(X(mul({x, y})), "subs", std::vector<py::Value>{X(x), V("0")}), "0"},
        {py::call_method(X(pw(x, N(3))), "diff", std::vector<py::Value>{V("'x'")}), "3*x**2"},
        {py::call_method(X(sqrt_(N(2))), "evalf", std::vector<py::Value>{V("50")}),
         "1.4142135623730951"},
        {py::call_method(X(pw(add({x, N(1)}), N(2))), "expand", std::vector<py::Value>{}),
         "x**2 + 2*x + 1"},
        {py::call_method(X(x), "as_expr", std::vector<py::Value>{}), "x"},
        {py::call_method(X(x), "integrate", std::vector<py::Value>{V("'x'")}), "x**2/2"},
        {py::call_method(X(x), "simplify", std::vector<py::Value>{}),
         "!Unsupported(\"expression method .simplify\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(show(c.got), c.want);
    }
}

// The test polynomial is x**3 - 3*x + 2, whose double root 1 gives sqf_list a multiplicity of 2 to
// report.
TEST(PolynomialMethods, UseThePolynomialArithmetic) {
    // (x - 1)**2 (x + 2)
    py::Value p = PV(pysymtest::P({"2", "-3", "0", "1"}));
    struct Case {
        py::Result<py::Value> got;
        const char* want;
    };
    // all_coeffs returns the highest degree first, the reverse of the stored order, and gives [0]
    // for the zero polynomial although nothing is stored for it. sqf_part multiplies the distinct
    // factors, (x + 2)*(x - 1) = x**2 + x - 2. The eval row is exact: 1/8 - 3/2 + 2 = 5/8.
    const Case cases[] = {
        {py::call_method(p, "all_coeffs", {}), "[1, 0, -3, 2]"},
        {py::call_method(PV(pysymtest::P({})), "all_coeffs", {}), "[0]"},
        {py::call_method(p, "sqf_list", {}),
         "(1, [(Poly(x + 2, x, domain='QQ'), 1), (Poly(x - 1, x, domain='QQ'), 2)])"},
        {py::call_method(p, "sqf_part", {}), "Poly(x**2 + x - 2, x, domain='QQ')"},
        {py::call_method(PV(pysymtest::P({"4", "2"})), "monic", {}), "Poly(x + 2, x, domain='QQ')"},
        {py::call_method(p, "diff", {}), "Poly(3*x**2 - 3, x, domain='QQ')"},
        {py::call_method(PV(pysymtest::P({"3"})), "integrate", {}), "Poly(3*x, x, domain='QQ')"},
        {py::call_method(p, "eval", {}), "!Type(\"eval() needs a point\")"},
        {py::call_method(p, "eval", std::vector<py::Value>{V("Fraction(1, 2)")}), "5/8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(show(c.got), c.want);
    }
}

// Checks the small helpers directly, without going through a named function or method.
TEST(Converters, Table) {
    std::vector<py::Value> v = pysym::exprs_to_values({sym::Rational(1, 2), sym::Rational(3)});
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(py::repr(v[0]), "1/2");
    // The whole number 3 must also arrive as an expression, not as a runtime int, so that a list
    // of coefficients has one kind throughout.
    EXPECT_TRUE(v[1].is(py::Kind::Expr));
    // One bad entry fails the whole list; the valid 'a' before it is not returned on its own.
    EXPECT_EQ(pytest::show_err(pysym::next_variable_name(std::vector<py::Value>{V("'a'"), V("2")})),
              "!Type(\"a variable is expected\")");
    // Strings and symbols may be mixed, and the names keep the order of the arguments.
    EXPECT_EQ(pysym::next_variable_name(std::vector<py::Value>{V("'a'"), X(S("b"))}).value(),
              (std::vector<std::string>{"a", "b"}));
    // The text has to match the eval row of the polynomial method table, where a missing point
    // gives the same message.
    EXPECT_EQ(pysym::eval_needs_point_error().message(), "eval() needs a point");
}

}  // namespace VN_FILE_ID
}  // namespace
