// Compiled expressions: compilation checks, calls on both paths, the guarded
// evaluator, the per-thread table and the numeric diff through it.
#include "symbolic/pysym_compile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "numeric/pymp.h"
#include "numeric/pympf.h"
#include "runtime/py_convert.h"
#include "sym_test_util.h"
#include "symbolic/pysym_eval.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using sym::FuncKind;

// The order of the names matters: it decides which call argument each variable receives.
std::vector<std::string> names(std::initializer_list<const char*> n) {
    return std::vector<std::string>(n.begin(), n.end());
}

py::Result<py::Value> call(const py::Value& f, std::vector<py::Value> args) {
    return py::call(f, args);
}

py::Value F(double d) { return py::Value::from_float(d); }

// These errors come from compiling, before any call is made. The fourth row has both an unknown
// variable and an undefined value, and there the variable is the one reported.
TEST(Compile, CompilationErrors) {
    auto x = S("x"), y = S("y");
    // Made as a raw node so that the infinity stays inside the sine and the compiler has to find
    // it below the top of the tree.
    auto undefined = sym::detail::make_function_node(FuncKind::sin, zoo());
    struct Case {
        sym::ExprRef e;
        std::vector<std::string> names;
        const char* msg;
    } cases[] = {
        {add({x, y}), names({"x"}), "unexpected variable y"},
        {x, {}, "unexpected variable x"},
        {add({x, undefined}), names({"x"}), "cannot evaluate ComplexInfinity"},
        {add({y, undefined}), names({"x"}), "unexpected variable y"},
        {mul({x, sym::detail::make_function_node(FuncKind::exp, nan())}), names({"x"}),
         "cannot evaluate NaN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        auto r = pysym::compile_function(c.e, c.names, false);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), py::PyError::value(c.msg));
    }
}

TEST(Compile, ArgumentsBindByNamePosition) {
    // The names are given as y, x, the reverse of their order in the expression, so binding by
    // order of appearance would give -1 instead of 1.
    auto f = pysym::compile_function(add({S("x"), neg(S("y"))}), names({"y", "x"}), false);
    ASSERT_TRUE(f.ok());
    auto r = call(f.value(), {py::Value::from_int(1), py::Value::from_int(2)});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_float(), 1.0);  // x - y with y = 1, x = 2
    // Surplus arguments are ignored, while too few are an error, reported as a ValueError inside
    // the common message.
    auto extra = call(f.value(), {F(1), F(2), F(99)});
    ASSERT_TRUE(extra.ok());
    EXPECT_EQ(extra.value().as_float(), 1.0);
    auto fewer = call(f.value(), {F(1)});
    ASSERT_FALSE(fewer.ok());
    EXPECT_EQ(fewer.error(),
              py::PyError::value("the expression is not defined there (ValueError)"));
    auto text = call(f.value(), {py::new_str("a"), F(1)});
    ASSERT_FALSE(text.ok());
    // A text argument is a type error and is not wrapped in the "not defined there" message.
    EXPECT_EQ(text.error().kind(), py::PyError::Kind::Type);
}

// The last argument of compile_function selects follow mode, and the same point can fail
// differently in each: sqrt(-1) is a ValueError in plain mode and "not real" in follow mode.
// Division by zero keeps its message in both, as 1/x and csc show.
TEST(Compile, PlainAndFollowModeFailures) {
    auto x = S("x");
    struct Case {
        sym::ExprRef e;
        bool follow;
        double at;
        const char* msg;  // "" for ZeroDivision with no message
    } cases[] = {
        {pw(x, N(-1)), false, 0.0, "the expression is not defined there (ZeroDivisionError)"},
        {fn(FuncKind::exp, x), false, 1000.0,
         "the expression is not defined there (OverflowError)"},
        {sqrt_(x), false, -1.0, "the expression is not defined there (ValueError)"},
        {sqrt_(x), true, -1.0, "the expression is not real there"},
        {fn(FuncKind::log, x), false, 0.0, "the expression is not defined there (ValueError)"},
        {fn(FuncKind::sin, x), false, INFINITY, "the expression is not defined there (ValueError)"},
        {fn(FuncKind::csc, x), true, 0.0,
         "the expression is not defined there (ZeroDivisionError)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.e) + (c.follow ? " follow" : " plain"));
        auto f = pysym::compile_function(c.e, names({"x"}), c.follow);
        ASSERT_TRUE(f.ok());
        auto r = call(f.value(), {F(c.at)});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), py::PyError::value(c.msg));
    }
    // The fast evaluator's rules in follow mode: infinities are values.
    auto g = pysym::compile_function(fn(FuncKind::exp, x), names({"x"}), true);
    auto big = call(g.value(), {F(1000.0)});
    ASSERT_TRUE(big.ok());
    EXPECT_TRUE(std::isinf(big.value().as_float()));
    auto h = pysym::compile_function(fn(FuncKind::log, x), names({"x"}), true);
    auto l0 = call(h.value(), {F(0.0)});
    ASSERT_TRUE(l0.ok());
    EXPECT_EQ(l0.value().as_float(), -INFINITY);
}

TEST(Compile, MatchesTreeEvaluation) {
    // A ten-node expression evaluated by the program and by the tree walk.
    auto x = S("x"), y = S("y");
    auto e = add({mul({N(3), pw(x, N(2))}), fn(FuncKind::sin, mul({x, y})), div(y, add({N(1), x})),
                  pw(fn(FuncKind::exp, y), Q(1, 3))});
    auto f = pysym::compile_function(e, names({"x", "y"}), false);
    ASSERT_TRUE(f.ok());
    // The points stay away from x = -1, where y / (1 + x) would divide by zero.
    for (double xv : {-0.5, 0.25, 2.0}) {
        for (double yv : {0.1, 1.5}) {
            auto r = call(f.value(), {F(xv), F(yv)});
            ASSERT_TRUE(r.ok());
            sym::SymbolLookup lk = [&](std::string_view n) -> std::optional<double> {
                if (n == "x") return xv;
                if (n == "y") return yv;
                return std::nullopt;
            };
            auto w = pysym::eval_f64_accurate(*e, lk, false);
            ASSERT_TRUE(w.ok());
            // The program must match the tree walk exactly, not just closely. A difference in the
            // order of operations could already break this.
            EXPECT_EQ(r.value().as_float(), w.value());
            // An independent formula, so that a mistake shared by the program and the tree walk is
            // also noticed. It uses cbrt in place of the power 1/3, so it can only agree to a
            // relative 1e-13.
            double direct =
                3 * xv * xv + std::sin(xv * yv) + yv / (1 + xv) + std::cbrt(std::exp(yv));
            EXPECT_NEAR(r.value().as_float(), direct, 1e-13 * std::fabs(direct));
        }
    }
}

// Every function of the table, at the edges of its domain: a compiled program
// gives what the tree walk of its mode gives, failure codes and bits alike.
TEST(Compile, ProgramsAgreeWithTheTreeWalkForEveryFunction) {
    // Both zeros, both infinities and NaN are included because sign and NaN handling is where two
    // evaluators most easily differ.
    const double points[] = {0.0, -0.0, 0.5, -2.0, 1e300, -INFINITY, INFINITY, NAN};
    const auto x = S("x");
    // Walks the function kinds by number, so a kind added within the count is tested without
    // touching this loop. It relies on the enum values running from 0 without gaps.
    for (int i = 0; i < sym::kFuncKindCount; ++i) {
        const auto k = static_cast<FuncKind>(i);
        // The second form makes the argument a computed value instead of a bare variable. At 1e300
        // it stays finite, as 3e300.
        for (const sym::ExprRef& e : {fn(k, x), fn(k, mul({N(3), x}))}) {
            SCOPED_TRACE(str(e));
            const auto program = pysym::FloatProgram::compile(*e, names({"x"}));
            for (double p : points) {
                SCOPED_TRACE(p);
                sym::SymbolLookup lk = [p](std::string_view) -> std::optional<double> { return p; };
                const pysym::EvalResult plain = pysym::eval_f64(*e, lk);
                // FloatMode::Plain is paired with eval_f64, and Guarded with eval_f64_accurate. Do
                // not confuse it with compile_function without follow, which MatchesTreeEvaluation
                // checks against eval_f64_accurate.
                auto run_plain =
                    program.run(std::span<const double>(&p, 1), pysym::FloatMode::Plain);
                // Must stop the test on a mismatch, since the branches below read a value or an
                // error from both results according to this one flag.
                ASSERT_EQ(run_plain.ok(), plain.ok());
                if (plain.ok()) {
                    // Compares bits because == on doubles would reject two equal NaNs and would
                    // accept 0.0 for -0.0.
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(run_plain.value()),
                              std::bit_cast<std::uint64_t>(plain.value));
                } else {
                    EXPECT_EQ(run_plain.error(), plain.failure);
                }
                auto guarded = pysym::eval_f64_accurate(*e, lk, false);
                auto run_guarded =
                    program.run(std::span<const double>(&p, 1), pysym::FloatMode::Guarded);
                ASSERT_EQ(run_guarded.ok(), guarded.ok());
                if (guarded.ok()) {
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(run_guarded.value()),
                              std::bit_cast<std::uint64_t>(guarded.value()));
                } else {
                    EXPECT_EQ(run_guarded.error(), guarded.error());
                }
            }
        }
    }
}

TEST(Compile, MultiprecisionPath) {
    // Taken before the precision is changed, so that the change is confined to this test; others
    // here expect ordinary float results.
    pympf::PrecisionGuard guard;
    pympf::restore_working_precision(100);
    auto f = pysym::compile_function(add({S("x"), Q(1, 3)}), names({"x"}), true);
    ASSERT_TRUE(f.ok());
    // The text "1" is refused even though it spells a number; there is no parsing of strings on
    // this path.
    auto text = call(f.value(), {py::new_str("1")});
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error(), py::PyError::type("a number is required"));
    // An int argument is enough to get a multiprecision result: the raised precision and follow
    // mode choose the path, not the argument's type.
    auto r = call(f.value(), {py::Value::from_int(1)});
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value().is(py::Kind::Mpf));
    auto nr = pysym::compile_function(sqrt_(S("x")), names({"x"}), true);
    auto bad = call(nr.value(), {py::Value::from_int(-1)});
    ASSERT_FALSE(bad.ok());
    // The message is the same as on the double path, so callers need not know which path ran.
    EXPECT_EQ(bad.error(), py::PyError::value("the expression is not real there"));
    // Plain mode stays in doubles at any precision.
    auto plain = pysym::compile_function(S("x"), names({"x"}), false);
    auto pr = call(plain.value(), {py::Value::from_int(2)});
    ASSERT_TRUE(pr.ok());
    EXPECT_TRUE(pr.value().is(py::Kind::Float));
}

// Doubles near 1e16 are 2 apart, so 1e16 + 1 rounds back to 1e16 and plain addition ends at 0.
// With the last argument true the sum must keep the lost 1.
TEST(GuardedEval, AccurateSums) {
    auto e = add({S("a"), S("b"), S("c")});
    sym::SymbolLookup lk = [](std::string_view n) -> std::optional<double> {
        if (n == "a") return 1e16;
        if (n == "b") return 1.0;
        if (n == "c") return -1e16;
        return std::nullopt;
    };
    auto exact = pysym::eval_f64_accurate(*e, lk, true);
    ASSERT_TRUE(exact.ok());
    EXPECT_EQ(exact.value(), 1.0);
    auto plain = pysym::eval_f64_accurate(*e, lk, false);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.value(), 0.0);
}

TEST(GuardedEval, UndefinedNodes) {
    // The NaN sits inside a logarithm inside an exponent, so the search has to go down through
    // sums, powers and functions. No symbol needs a value for it.
    auto hidden = add({S("x"), pw(S("y"), sym::detail::make_function_node(FuncKind::log, nan()))});
    EXPECT_EQ(pysym::find_undefined_node(*hidden), std::optional<std::string_view>("NaN"));
    EXPECT_EQ(pysym::find_undefined_node(*add({S("x"), N(1)})), std::nullopt);
}

TEST(CompiledTable, SourceOfLiveFunctionsOnly) {
    auto e = pw(S("t"), N(2));
    // The function must stay alive while its source is looked up, as the table answers for live
    // functions only.
    auto f = pysym::compile_function(e, names({"t"}), true);
    ASSERT_TRUE(f.ok());
    auto src = pysym::compiled_source(f.value());
    ASSERT_TRUE(src.has_value());
    EXPECT_TRUE(sym::expr_equal(src->first, e));
    EXPECT_EQ(src->second, names({"t"}));
    // A copy of the value is the same function.
    py::Value copy = f.value();
    EXPECT_TRUE(pysym::compiled_source(copy).has_value());
    // A plain function with the same call shape is not compiled.
    py::Value other =
        py::new_function([](py::Args) -> py::Result<py::Value> { return py::Value(); });
    EXPECT_FALSE(pysym::compiled_source(other).has_value());
    EXPECT_FALSE(pysym::compiled_source(py::Value::from_int(1)).has_value());
}

TEST(CompiledTable, DeadFunctionsNeverMatch) {
    // Functions die and new ones are made, possibly at the addresses of the
    // dead ones: each lookup must give the live function's own expression.
    for (int i = 0; i < 50; ++i) {
        // A different constant each time, so an entry left over from an earlier function would
        // give the wrong expression and be caught.
        auto e = add({S("x"), N(i)});
        py::Value f = pysym::compile_function(e, names({"x"}), false).value();
        auto src = pysym::compiled_source(f);
        ASSERT_TRUE(src.has_value());
        EXPECT_TRUE(sym::expr_equal(src->first, e)) << i;
    }
    // Entries of dead functions are dropped as new ones are compiled, so 50 rounds do not leave 50
    // entries. The function of the last round may still be listed.
    EXPECT_LE(pysym::compiled_table_size(), 2u);
}

TEST(CompiledTable, LimitOf4096LiveEntries) {
    py::Value first =
        pysym::compile_function(S("x"), names({"x"}), false).value();  // prunes the dead
    std::vector<py::Value> alive;
    alive.push_back(first);
    // Each function has to be kept in the vector. If it died at once its entry would be pruned and
    // the size would never reach 4096.
    while (pysym::compiled_table_size() < 4096) {
        alive.push_back(pysym::compile_function(S("x"), names({"x"}), false).value());
    }
    // Compiled while the table is full of live entries: the function still works, but it is not
    // recorded and so has no source. Existing entries are not evicted for it, as the lookup of
    // first shows.
    py::Value extra = pysym::compile_function(S("x"), names({"x"}), false).value();
    auto r = call(extra, {F(3)});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_float(), 3.0);
    EXPECT_FALSE(pysym::compiled_source(extra).has_value());
    EXPECT_TRUE(pysym::compiled_source(first).has_value());
    // Keeps the first 100 functions, including the copy of first, and lets the others die. Their
    // entries go with the next compilation, which leaves 100 + 1 = 101; extra is alive but was
    // never recorded.
    alive.resize(100);
    py::Value again = pysym::compile_function(S("x"), names({"x"}), false).value();
    EXPECT_TRUE(pysym::compiled_source(again).has_value());
    EXPECT_EQ(pysym::compiled_table_size(), 101u);
}

TEST(DiffServices, NumericDiffUsesTheExpression) {
    // Has to come before the calls to pymp::diff, which use the installed services to reach the
    // expression behind a compiled function.
    pysym::install_diff_services();
    py::Value f = pysym::compile_function(pw(S("x"), N(3)), names({"x"}), true).value();
    std::vector<py::Value> args{f, F(2.0)};
    std::vector<pymp::Kwarg> kw{{"n", py::Value::from_int(2)}};
    auto r = pymp::diff(args, kw);
    ASSERT_TRUE(r.ok());
    // The second derivative of x^3 is 6x, so 12 at x = 2. Exact equality is asked for, which a
    // difference quotient in doubles would not generally give.
    EXPECT_EQ(r.value().as_float(), 12.0);
    {
        // The inner scope confines the higher precision, so the mixed partial below runs in
        // doubles again.
        pympf::PrecisionGuard guard;
        pympf::restore_working_precision(120);
        auto m = pymp::diff(args, kw);
        ASSERT_TRUE(m.ok());
        EXPECT_TRUE(m.value().is(py::Kind::Mpf));
        auto d = py::to_float(m.value());
        ASSERT_TRUE(d.ok());
        EXPECT_EQ(d.value(), 12.0);
    }
    // Mixed partial of x**2 * y**3 at (1, 1).
    py::Value g =
        pysym::compile_function(mul({pw(S("x"), N(2)), pw(S("y"), N(3))}), names({"x", "y"}), true)
            .value();
    // With two variables the point is a list, and so is n, with one derivative order per variable.
    // The result is 2x * 3y^2 = 6 at (1, 1).
    std::vector<py::Value> gargs{g, py::new_list({F(1), F(1)})};
    std::vector<pymp::Kwarg> gkw{
        {"n", py::new_list({py::Value::from_int(1), py::Value::from_int(1)})}};
    auto m = pymp::diff(gargs, gkw);
    ASSERT_TRUE(m.ok());
    EXPECT_NEAR(m.value().as_float(), 6.0, 1e-9);
}

}  // namespace VN_FILE_ID
}  // namespace
