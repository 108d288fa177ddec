// Double evaluation of expressions and its failure codes.
#include "symbolic/pysym_eval.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using F = sym::FuncKind;
using pysym::EvalFailure;

// Captures x by value, so the returned lookup remains usable after this function ends. Any name
// other than "x" has no value.
sym::SymbolLookup bind(double x) {
    return [x](std::string_view n) -> std::optional<double> {
        if (n == "x") return x;
        return std::nullopt;
    };
}

// Gives failures and numbers a common text form for the table. Seventeen significant digits tell
// any two different finite doubles apart. A new failure code needs its own case: without one,
// control would leave the switch and print the value as if evaluation had succeeded.
std::string show(const pysym::EvalResult& r) {
    if (!r.ok()) {
        switch (r.failure) {
        case EvalFailure::ZeroDivision:
            return "ZeroDivision";
        case EvalFailure::Overflow:
            return "Overflow";
        case EvalFailure::Undefined:
            return "Undefined";
        case EvalFailure::NotReal:
            return "NotReal";
        }
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", r.value);
    return buf;
}

TEST(EvalF64, Table) {
    ExprRef x = S("x");
    // Raw power nodes with a zero or negative base: the builders would fold
    // some of them, the evaluator must handle them as they stand.
    auto raw_pow = [](ExprRef b, ExprRef e) { return sym::detail::make_pow_node(b, e); };
    struct Case {
        ExprRef e;
        double x;
        const char* want;
    };
    // Infinity and NaN can be results: log(0) is "-inf" and the huge power of 2 is "inf", while
    // csc(0) and 0^-1 are failures. A negative base needs an integer exponent, so (-2)^3 is -8 but
    // (-8)^(1/3) is NotReal, not -2. Abs must drop the sign of -0.0, which would print as "-0".
    // The secant is large but finite because the double nearest pi/2 is not exactly pi/2.
    const Case cases[] = {
        {raw_pow(N(0), N(-1)), 0, "ZeroDivision"},
        {raw_pow(N(0), Q(-1, 2)), 0, "ZeroDivision"},
        {raw_pow(N(0), N(0)), 0, "1"},
        {raw_pow(N(-8), Q(1, 3)), 0, "NotReal"},
        {raw_pow(N(-8), Q(1, 2)), 0, "NotReal"},
        {pw(N(-2), x), 3.0, "-8"},
        {pw(N(-2), x), 0.5, "NotReal"},
        {pw(x, N(2)), NAN, "nan"},
        {mul({pi(), x}), 2.0, "6.2831853071795862"},
        {fn(F::log, x), 0.0, "-inf"},
        {fn(F::log, x), -1.0, "NotReal"},
        {fn(F::log, x), NAN, "nan"},
        {fn(F::csc, x), 0.0, "ZeroDivision"},
        {fn(F::cot, x), 0.0, "ZeroDivision"},
        {fn(F::asin, x), 1.0, "1.5707963267948966"},
        {fn(F::asin, x), 1.5, "NotReal"},
        {fn(F::acos, x), -1.5, "NotReal"},
        {fn(F::asin, x), NAN, "nan"},
        {pw(N(2), pw(N(2), N(40))), 0, "inf"},
        {add({x, zoo()}), 1.0, "Undefined"},
        {fn(F::Abs, x), -0.0, "0"},
        {fn(F::Abs, N(-3)), 0, "3"},
        {add({N(1), x}), 2.0, "3"},
        {pw(x, N(-3)), 2.0, "0.125"},
        {fn(F::sec, x), 1.5707963267948966, "16331239353195370"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.e) + " at " + std::to_string(c.x));
        EXPECT_EQ(show(pysym::eval_f64(*c.e, bind(c.x))), c.want);
    }
    // A symbol without a value gives the same code as an undefined node in the tree.
    EXPECT_EQ(show(pysym::eval_f64(*pw(x, N(2)), sym::lookup_nothing())), "Undefined");
    // The first failure in evaluation order wins.
    ExprRef two_failures = sym::detail::make_add_node({raw_pow(N(0), N(-1)), fn(F::log, N(-1))});
    EXPECT_EQ(show(pysym::eval_f64(*two_failures, sym::lookup_nothing())), "ZeroDivision");
    // The names are those of Python exceptions, so NotReal appears as a ValueError.
    EXPECT_EQ(pysym::eval_failure_name(EvalFailure::ZeroDivision), "ZeroDivisionError");
    EXPECT_EQ(pysym::eval_failure_name(EvalFailure::NotReal), "ValueError");
}

}  // namespace VN_FILE_ID
}  // namespace
