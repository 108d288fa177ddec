// Tests of the hand-written call dispatcher and of the orvane, tessrin and
// brondel helpers reached through it.
#include "handwritten/handwritten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "handwritten/differential_equations.h"
#include "py_test_util.h"
#include "runtime/py_iter.h"

namespace {
namespace VN_FILE_ID {

using py::PyError;
using pytest::V;

// Sends calls by name through handwritten::call and checks both the dispatcher and the helpers it
// reaches. A name is either bare or has the form module:function, and the tests fix how it is
// split, which error an unknown name or a missing argument gives, and that bare names mean orvane.
// The remaining tests cover the Gauss-Legendre integral, the prime and graph helpers and the Debye
// heat capacity, with limits tried at the last accepted value and just past it.
py::Result<py::Value> hw(std::string_view name, std::vector<py::Value> args) {
    return handwritten::call(name, py::Args(args.data(), args.size()));
}

// A failed lookup is recorded as a test failure and gives a default Value, so the helper itself
// does not stop the test.
py::Value item(const py::Value& d, const char* key) {
    auto r = py::get_item(d, py::new_str(key));
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value() : py::Value();
}

TEST(Dispatch, UnknownNames) {
    struct Case {
        std::string_view name;
        PyError want;
    };
    // The name is split at the first colon, so a::b is module a with function :b, printed as a.:b.
    // Bare names and names under orvane share the shorter message, without the module. Matching is
    // exact: a capital letter, a missing last letter or a space before the colon all make the name
    // unknown, and a function is found only under its own module, so nth_prime is not reachable
    // through brondel.
    const Case cases[] = {
        {"a::b", PyError::unsupported("no hand-written a.:b")},
        {"Orvane:show", PyError::unsupported("no hand-written Orvane.show")},
        {"nosuch", PyError::unsupported("helper nosuch")},
        {"orvane:nosuch", PyError::unsupported("helper nosuch")},
        {"", PyError::unsupported("helper ")},
        {"tessrin:foo", PyError::unsupported("no hand-written tessrin.foo")},
        {"differential_equations:foo",
         PyError::unsupported("no hand-written differential_equations.foo")},
        {"differential_equations:inverse_laplac",
         PyError::unsupported("no hand-written differential_equations.inverse_laplac")},
        {"differential_equations:Inverse_laplace",
         PyError::unsupported("no hand-written differential_equations.Inverse_laplace")},
        {"differential_equations:_expo_term",
         PyError::unsupported("no hand-written differential_equations._expo_term")},
        {"brondel:nth_prime", PyError::unsupported("no hand-written brondel.nth_prime")},
        {"tessrin :nth_prime", PyError::unsupported("no hand-written tessrin .nth_prime")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One argument is always passed, so the refusal is about the name and not about a missing
        // argument.
        auto r = hw(c.name, {V("1")});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
}

TEST(Dispatch, MissingArguments) {
    struct Case {
        std::string_view name;
        std::vector<std::string_view> args;
        std::string want;
    };
    // The message gives the function name without its module, and the first parameter that is
    // missing: _gl with two arguments lacks b, with none it lacks F. The wording for at differs,
    // as it has no word argument before names.
    const Case cases[] = {
        {"_gl", {"function", "0"}, "_gl() missing argument b"},
        {"orvane:_gl", {}, "_gl() missing argument F"},
        {"at", {"1"}, "at() missing names"},
        {"parse_expr", {}, "parse_expr() missing argument text"},
        {"_parse_cached", {}, "_parse_cached() missing argument text"},
        {"differential_equations:_fn", {}, "_fn() missing argument text"},
        {"tessrin:nth_prime", {}, "nth_prime() missing argument n"},
        {"tessrin:prime_counting", {}, "prime_counting() missing argument x"},
        {"tessrin:_dfs", {}, "_dfs() missing argument graph"},
        {"tessrin:_odd_sieve_count", {}, "_odd_sieve_count() missing argument n"},
        {"brondel:debye_heat_capacity", {}, "debye_heat_capacity() missing argument theta_D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<py::Value> args;
        for (auto a : c.args) args.push_back(V(a));
        auto r = hw(c.name, args);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), PyError::type(c.want));
    }
}

// The bare name and the orvane name must run the same code, so the two results are compared for
// exact equality and not within a tolerance.
TEST(Dispatch, DefaultModuleIsOrvane) {
    auto sq = py::new_function([](py::Args a) -> py::Result<py::Value> {
        return py::new_float(a[0].as_float() * a[0].as_float());
    });
    auto r1 = hw("_gl", {sq, V("0"), V("1")});
    auto r2 = hw("orvane:_gl", {sq, V("0"), V("1")});
    ASSERT_TRUE(r1.ok() && r2.ok());
    EXPECT_EQ(r1.value().as_float(), r2.value().as_float());
}

TEST(GaussLegendre, Integrals) {
    auto square = py::new_function([](py::Args a) -> py::Result<py::Value> {
        return py::new_float(a[0].as_float() * a[0].as_float());
    });
    auto expf = py::new_function([](py::Args a) -> py::Result<py::Value> {
        return py::new_float(std::exp(a[0].as_float()));
    });
    struct Case {
        py::Value f;
        double a, b, want, tol;
    };
    // Swapped bounds flip the sign and equal bounds give exactly 0. The last integral is e^20 -
    // e^-20, about 4.85e8, so its tolerance is scaled to a relative 1e-14; an absolute 1e-15 would
    // be far below the spacing of doubles of that size.
    const Case cases[] = {
        {square, 0, 1, 1.0 / 3.0, 1e-15},
        {square, 1, 0, -1.0 / 3.0, 1e-15},
        {square, 2, 2, 0.0, 0.0},
        {expf, 0, 1, 1.7182818284590452, 1e-15},
        {expf, -20, 20, 485165195.40979028, 485165195.0 * 1e-14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        auto r = hw("_gl", {c.f, py::new_float(c.a), py::new_float(c.b)});
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        EXPECT_NEAR(r.value().as_float(), c.want, c.tol);
    }
}

TEST(GaussLegendre, Errors) {
    auto r = hw("_gl", {V("3"), V("0"), V("1")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::type("object is not callable"));
    // An error from the integrand must come back as it is, without being wrapped or replaced.
    auto failing = py::new_function(
        [](py::Args) -> py::Result<py::Value> { return py::fail(PyError::value("boom")); });
    r = hw("_gl", {failing, V("0"), V("1")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value("boom"));
    // A callable that returns text passes the callable check and fails only when its value is used
    // as a number. Only the kind of error is fixed for this.
    auto text =
        py::new_function([](py::Args) -> py::Result<py::Value> { return py::new_str("x"); });
    r = hw("_gl", {text, V("0"), V("1")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), PyError::Kind::Type);
    // Here a bound is text as well; whichever is noticed first, the result is a type error.
    r = hw("_gl", {text, V("'a'"), V("1")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), PyError::Kind::Type);
}

TEST(Tessrin, PrimeHelpers) {
    struct Case {
        std::string_view name, arg, key;
        std::int64_t want;
    };
    // The argument may be an int, a whole float or text. Text may have spaces around it, a plus
    // sign and single underscores between digits, so '  +1_0 ' is 10 and gives the tenth prime,
    // 29. The largest accepted inputs, 300000 and 5000000, are tried too, and counting includes x
    // itself, as prime_counting(2) = 1 shows.
    const Case cases[] = {
        {"tessrin:nth_prime", "1", "prime", 2},
        {"tessrin:nth_prime", "6", "prime", 13},
        {"tessrin:nth_prime", "5", "prime", 11},
        {"tessrin:nth_prime", "300000", "prime", 4256233},
        {"tessrin:nth_prime", "'1_0'", "prime", 29},
        {"tessrin:nth_prime", "'  +1_0 '", "prime", 29},
        {"tessrin:nth_prime", "10.0", "prime", 29},
        {"tessrin:prime_counting", "0", "count", 0},
        {"tessrin:prime_counting", "1", "count", 0},
        {"tessrin:prime_counting", "2", "count", 1},
        {"tessrin:prime_counting", "100", "count", 25},
        {"tessrin:prime_counting", "5000000", "count", 348513},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::string(c.arg));
        auto r = hw(c.name, {V(c.arg)});
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        // Comparing the repr of the whole dict also proves that it holds this one key and an
        // integer value.
        EXPECT_EQ(py::repr(r.value()),
                  "{'" + std::string(c.key) + "': " + std::to_string(c.want) + "}");
    }
}

TEST(Tessrin, WholeNumberRefusals) {
    struct Case {
        std::string_view name, arg, want;
    };
    // Size is checked by magnitude before the lower bound: -100000000000000000000 is told it is
    // too large, while -1 is told the minimum. Numbers too big for 64 bits, as text or as the
    // float 1e19, get the size message as well, not the one about whole numbers. Underscores at an
    // end or doubled are refused, and so is '1e3', even though a float such as 10.0 is taken. True
    // is refused, not read as 1.
    const Case cases[] = {
        {"tessrin:nth_prime", "0", "n must be at least 1"},
        {"tessrin:nth_prime", "300001", "n must be at most 300000 in size"},
        {"tessrin:nth_prime", "2.5", "n must be a whole number"},
        {"tessrin:nth_prime", "nan", "n must be a whole number"},
        {"tessrin:nth_prime", "True", "n must be a whole number"},
        {"tessrin:nth_prime", "'1__0'", "n must be a whole number"},
        {"tessrin:nth_prime", "'_10'", "n must be a whole number"},
        {"tessrin:nth_prime", "'10_'", "n must be a whole number"},
        {"tessrin:nth_prime", "'+'", "n must be a whole number"},
        {"tessrin:nth_prime", "'1e3'", "n must be a whole number"},
        {"tessrin:nth_prime", "None", "n must be a whole number"},
        {"tessrin:nth_prime", "'99999999999999999999'", "n must be at most 300000 in size"},
        {"tessrin:nth_prime", "1e19", "n must be at most 300000 in size"},
        {"tessrin:nth_prime", "-100000000000000000000", "n must be at most 300000 in size"},
        {"tessrin:prime_counting", "-1", "x must be at least 0"},
        {"tessrin:prime_counting", "'-3'", "x must be at least 0"},
        {"tessrin:prime_counting", "5000001", "x must be at most 5000000 in size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::string(c.arg));
        auto r = hw(c.name, {V(c.arg)});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), PyError::value(std::string(c.want)));
    }
}

TEST(Tessrin, OddSieveCount) {
    struct Case {
        std::string_view arg;
        std::int64_t want;
    };
    // Looser than nth_prime: 10.9 is cut to 10, which gives the 4 primes 2, 3, 5 and 7, True
    // counts as 1, and NaN or a negative number gives 0 instead of an error.
    const Case cases[] = {{"10", 4},  {"1", 0},      {"-5", 0},   {"10.9", 4},
                          {"nan", 0}, {"-1e300", 0}, {"True", 0}, {"100", 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        auto r = hw("tessrin:_odd_sieve_count", {V(c.arg)});
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        EXPECT_EQ(r.value().as_int(), c.want);
    }
    // Infinity falls under the size limit like a large number, unlike NaN, which gives 0 above.
    for (std::string_view big : {"100000001", "1e300", "inf"}) {
        SCOPED_TRACE(big);
        auto r = hw("tessrin:_odd_sieve_count", {V(big)});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), PyError::value("n must be at most 100000000 in size"));
    }
    // Text is a type error here, although nth_prime reads it.
    auto r = hw("tessrin:_odd_sieve_count", {V("'7'")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), PyError::Kind::Type);
}

TEST(Tessrin, DepthFirst) {
    struct Case {
        std::string_view graph, start, want;
    };
    // Nodes are listed in the order they are first reached, and the neighbours of a node are taken
    // in rising order, not as listed: [3, 2] still visits 2 first. '9' goes before '10', the
    // reverse of plain text order. A cycle does not repeat a node. A graph may be a dict, or a
    // list whose index is the node, and neighbours given as a dict count by their keys.
    const Case cases[] = {
        {"{1: [2, 3], 2: [4], 3: [], 4: []}", "1", "[1, 2, 4, 3]"},
        {"{1: [3, 2], 2: [1], 3: [1]}", "1", "[1, 2, 3]"},
        {"{'a': ['10', '9'], '10': [], '9': []}", "'a'", "['a', '9', '10']"},
        {"{'a': {'b': 1}, 'b': {}}", "'a'", "['a', 'b']"},
        {"[[1, 2], [0], [0]]", "0", "[0, 1, 2]"},
        {"{None: []}", "None", "[None]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graph);
        auto r = hw("tessrin:_dfs", {V(c.graph), V(c.start)});
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
    // Absent start reads as None.
    auto r = hw("tessrin:_dfs", {V("{None: []}")});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(py::repr(r.value()), "[None]");
    // Node 2 is named as a neighbour but has no entry of its own, which is a key error and not an
    // empty list of neighbours.
    r = hw("tessrin:_dfs", {V("{1: [2]}"), V("1")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), PyError::Kind::Key);
}

TEST(Tessrin, DepthFirstSizeBound) {
    // A path 0 -> 1 -> ... -> 10000 reaches one node more than the bound.
    std::vector<py::Value> rows;
    // Row i holds only i + 1 and the last row is empty, which makes 10001 nodes. A path is also
    // the deepest shape a graph of this size can have, so the bound is met at full depth.
    for (int i = 0; i <= 10000; ++i) {
        rows.push_back(py::new_list(i < 10000 ? std::vector<py::Value>{py::new_int(i + 1)}
                                              : std::vector<py::Value>{}));
    }
    py::Value graph = py::new_list(std::move(rows));
    auto r = hw("tessrin:_dfs", {graph, V("0")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), PyError::value("the graph is too large (more than 10000 nodes reached)"));
}

TEST(Brondel, DebyeHeatCapacity) {
    struct Case {
        std::string_view theta, t;
        double ratio;
    };
    // Only the quotient of the two temperatures matters for the ratio. True is taken as 1, so
    // ("True", "3.0") must match ("1", "3"). At T = 10 theta_D the ratio is near 1 -
    // (1/20)(1/10)^2 = 0.9995.
    const Case cases[] = {
        {"300", "300", 0.951732135703279},
        {"100", "1000", 0.99950017851633},
        {"1", "3", 0.994466414936576},
        {"True", "3.0", 0.994466414936576},
        // Far above theta_D the value tends to 3R instead of failing.
        {"1e-3", "1e3", 1.0},
        {"1", "1e300", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.theta) + " " + std::string(c.t));
        auto r = hw("brondel:debye_heat_capacity", {V(c.theta), V(c.t)});
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        const double ratio = item(r.value(), "Cv_over_3R").as_float();
        const double cv = item(r.value(), "Cv").as_float();
        EXPECT_NEAR(ratio, c.ratio, 2e-12);
        // 24.94338785445972 is 3R in J/(mol K), and the tolerance is the one for the ratio times
        // this factor: 2e-12 * 24.94 is about 5e-11.
        EXPECT_NEAR(cv, c.ratio * 24.94338785445972, 5e-11);
        // The returned ratio is already rounded, so rounding it again must change nothing.
        EXPECT_EQ(handwritten::round12(ratio), ratio);
    }
}

TEST(Brondel, Refusals) {
    // Both temperatures share one message, which does not tell which of the two was wrong.
    const std::string positive =
        "the Debye temperature and the temperature must be a positive number";
    struct Case {
        std::vector<std::string_view> args;
        PyError want;
    };
    // A missing temperature gets this value error, while a missing theta_D is reported as a
    // missing argument in Dispatch above. Text is refused even if it reads as a number, and False
    // counts as 0 and so is not positive. The last case has theta_D/T = 301, just over the limit
    // of 300.
    const Case cases[] = {
        {{"300", "0"}, PyError::value(positive)},
        {{"300"}, PyError::value(positive)},
        {{"-1", "300"}, PyError::value(positive)},
        {{"nan", "300"}, PyError::value(positive)},
        {{"300", "inf"}, PyError::value(positive)},
        {{"'300'", "300"}, PyError::value(positive)},
        {{"False", "300"}, PyError::value(positive)},
        {{"301", "1"}, PyError::value("T is below theta_D/300: use the low-temperature T^3 law")},
    };
    for (const Case& c : cases) {
        std::vector<py::Value> args;
        for (auto a : c.args) args.push_back(V(a));
        // The cases have no label, so the argument list itself marks a failure.
        SCOPED_TRACE(py::repr(py::new_list(args)));
        auto r = hw("brondel:debye_heat_capacity", args);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
