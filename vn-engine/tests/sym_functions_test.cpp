// The function table (exact/sym_functions.inc): every row of the exact tree
// has its name, a double kernel, a multiprecision kernel, a derivative and a
// Taylor jet that agree with values computed independently (mpmath at 60
// digits); every row of the pack tree is read by its JSON name as its own
// ExprFunc and evaluates to the same values. A new row without reference
// values here fails the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "capability/expr.h"
#include "exact/sym.h"
#include "exact/sym_diff.h"
#include "exact/sym_eval.h"
#include "exact/sym_pow.h"
#include "mp_test_util.h"
#include "numeric/pympf.h"
#include "symbolic/pympf_eval.h"
#include "symbolic/pysym_compile.h"
#include "symbolic/pysym_eval.h"
#include "symbolic/pysym_jet.h"

namespace {
namespace VN_FILE_ID {

// f(x) to 40 digits and f'(x), at x the double written here (mpmath, 60
// digits, at the exact value of that double). LambertW0 and LambertWm1 are the
// two real branches.
struct Ref {
    // Key of the row. For the exact tree it must equal the text func_name returns; the pack test
    // finds its rows through the ref column of its own table.
    const char* name;
    double x;
    // Kept as text because a double holds only about 17 significant digits and would spoil the
    // multiprecision comparison.
    const char* value;
    double derivative;
};
// Each function has three points, all inside its real domain: asin and acos stay within (-1, 1),
// LambertWm1 between -1/e and 0. The values belong to the double, not to the decimal as typed,
// which is why Abs at 0.3 is listed as 0.29999999999999998889... The points at 1e-05 for expm1 and
// log1p would expose a kernel that computes exp(x) - 1 or log(1 + x) directly and loses digits to
// cancellation.
constexpr Ref kRefs[] = {
    {"sin", 0.3, "0.2955202066613395644989550807669445010439", 0.955336489125606},
    {"sin", -1.7, "-0.9916648104524686210679783651709203841838", -0.12884449429552464},
    {"sin", 2.5, "0.5984721441039564940518547021861622717036", -0.8011436155469337},
    {"cos", 0.3, "0.9553364891256060229232436043420874092269", -0.29552020666133955},
    {"cos", -1.7, "-0.1288444942955246400488786463399831247712", 0.9916648104524686},
    {"cos", 2.5, "-0.8011436155469337148335027904673516644286", -0.5984721441039565},
    {"tan", 0.3, "0.3093362496096232208707130635217416939926", 1.095688915322547},
    {"tan", -1.7, "7.696602139459161089218763943326561372163", 60.23768449312733},
    {"tan", 2.5, "-0.7470222972386602793553526878252745579041", 1.5580423125717253},
    {"sec", 0.3, "1.046751601538085597337908512743949936464", 0.3237982146926581},
    {"sec", -1.7, "-7.761293996050358081298335975300882414315", -59.73559197497273},
    {"sec", 2.5, "-1.248215651468817830906433274074882991578", 0.9324449234094873},
    {"csc", 0.3, "3.383863361824122706408998062412401428775", -10.93911032442689},
    {"csc", -1.7, "-1.008405248890225586967160918049235320439", 0.13101953701365238},
    {"csc", 2.5, "1.670921545558679927946676870395998801351", 2.236775999505207},
    {"cot", 0.3, "3.232728143765827640840354930516410714878", -11.450531251495654},
    {"cot", -1.7, "0.1299274643382137755003206427377761109564", -1.0168811459893579},
    {"cot", 2.5, "-1.338648128304151360210887023990245130041", -2.7919788114122075},
    {"asin", 0.3, "0.3046926540153974963337033402865641950864", 1.0482848367219182},
    {"asin", -0.7, "-0.7753974966107530015554257442371730995078", 1.4002800840280096},
    {"asin", 0.95, "1.253235897503375116514733322565151504530", 3.2025630761017414},
    {"acos", 0.3, "1.266103672779499122897618351353187247012", -1.0482848367219182},
    {"acos", -0.7, "2.346193823405649620786747435876924541606", -1.4002800840280096},
    {"acos", 0.95, "0.3175604292915215027165883690745999375683", -3.2025630761017414},
    {"atan", 0.3, "0.2914567944778670818100722854222806997775", 0.9174311926605505},
    {"atan", -1.7, "-1.039072259536091016205075277494357899602", 0.2570694087403599},
    {"atan", 2.5, "1.190289949682531732927733774829318337601", 0.13793103448275862},
    {"sinh", 0.3, "0.3045202934471426073528463978719910236327", 1.0453385141288605},
    {"sinh", -1.7, "-2.645631933837232429681043222517722735134", 2.828315457889967},
    {"sinh", 2.5, "6.050204481039787321450323638350403187672", 6.132289479663686},
    {"cosh", 0.3, "1.045338514128860481644454633816643008509", 0.3045202934471426},
    {"cosh", -1.7, "2.828315457889967088017722245197046749278", -2.6456319338372323},
    {"cosh", 2.5, "6.132289479663686116619852312817562995510", 6.0502044810397875},
    {"tanh", 0.3, "0.2913126124515908956581600157693989482617", 0.9151369618266292},
    {"tanh", -1.7, "-0.9354090706030989749708952904394216003281", 0.1250098706334466},
    {"tanh", 2.5, "0.9866142981514302888812760392373496392125", 0.02659222668316062},
    {"exp", 0.3, "1.349858807576003088997301031688634032142", 1.3498588075760032},
    {"exp", -1.7, "0.1826835240527346583366790226793240141438", 0.18268352405273466},
    {"exp", 2.5, "12.18249396070347343807017595116796618318", 12.182493960703473},
    {"log", 0.3, "-1.203972804325936029630180371933723868516", 3.3333333333333335},
    {"log", 1.7, "0.5306282510621703701086484661262551532871", 0.5882352941176471},
    {"log", 25.0, "3.218875824868200749201518666452375279051", 0.04},
    {"Abs", 0.3, "0.2999999999999999888977697537484345957637", 1.0},
    {"Abs", -1.7, "1.699999999999999955591079014993738383055", -1.0},
    {"Abs", 2.5, "2.500000000000000000000000000000000000000", 1.0},
    {"expm1", 1e-05, "0.00001000005000016666790137288615466171942538", 1.00001000005},
    {"expm1", -0.7, "-0.5034146962085904632423823882144350613658", 0.4965853037914095},
    {"expm1", 3.0, "19.08553692318766774092852965458171789699", 20.085536923187668},
    {"log1p", 1e-05, "0.000009999950000333331651375692083392023444602", 0.999990000099999},
    {"log1p", -0.7, "-1.203972804325935844593009601074310736204", 3.333333333333333},
    {"log1p", 3.0, "1.386294361119890618834464242916353136151", 0.25},
    {"LambertW0", 0.3, "0.2367553107885593097869368714443498584278", 0.6381087369594647},
    {"LambertW0", -0.2, "-0.2591711018190737644766371359670811941065", 1.749196760921836},
    {"LambertW0", 25.0, "2.360150455522664176680493376603194612457", 0.028095771147908885},
    {"LambertWm1", -0.2, "-2.542641357773526332798172238270360734821", -8.241194056417903},
    {"LambertWm1", -0.3, "-1.781337023421627696345844251313861395636", -7.599524789020426},
    {"LambertWm1", -0.05, "-4.499755288523487464602144110828430258725", -25.714685271163003},
};

double nearest(const char* text) { return std::strtod(text, nullptr); }

// |got - want| within n units in the last place of want.
::testing::AssertionResult within_ulps(double got, double want, double n) {
    // ilogb gives the binary exponent of want, and a double has 52 fraction bits below it. For
    // want = 2.36 the exponent is 1, one unit is 2**-51, and four units are about 1.8e-15. want
    // must be finite and not zero, or there is no exponent to work from.
    const double tol = n * std::ldexp(1.0, std::ilogb(want) - 52);
    if (std::fabs(got - want) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " is not within " << n << " ulps of " << want;
}

::testing::AssertionResult close(double got, double want, double rel) {
    // The tolerance is relative, so a want of zero would accept only an exact match. A NaN in got
    // makes the comparison false and counts as a failure.
    if (std::fabs(got - want) <= rel * std::fabs(want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " differs from " << want;
}

// Returns copies in table order. A name without rows gives an empty vector, which the size check
// in the exact tree test turns into a failure.
std::vector<Ref> refs_of(std::string_view name) {
    std::vector<Ref> out;
    for (const Ref& r : kRefs) {
        if (name == r.name) out.push_back(r);
    }
    return out;
}

// Binds x alone; any other name is unbound and makes the evaluation fail.
sym::SymbolLookup bind_x(double x) {
    return [x](std::string_view n) -> std::optional<double> {
        if (n == "x") return x;
        return std::nullopt;
    };
}

TEST(FunctionTable, ExactTreeRowsAgreeWithReferenceValues) {
    const sym::ExprRef x = sym::make_symbol("x");
    // Walks the enumeration by number, so the kinds must run from 0 to kFuncKindCount - 1 without
    // gaps. A kind added to the table is picked up here with no change to the test.
    for (int i = 0; i < sym::kFuncKindCount; ++i) {
        const auto k = static_cast<sym::FuncKind>(i);
        const std::string_view name = sym::func_name(k);
        SCOPED_TRACE(std::string(name));
        // The name must lead back to the same kind; two rows sharing a name could not both pass.
        EXPECT_EQ(sym::func_from_name(name), k);
        const std::vector<Ref> refs = refs_of(name);
        // A fatal check: a kind without exactly three references ends the whole test, and the
        // kinds after it are not reached.
        ASSERT_EQ(refs.size(), 3u) << "reference values for the row";
        const sym::ExprRef f = sym::apply_function(k, x);
        // The derivative is built symbolically once per function and then evaluated at each of the
        // three points below.
        const sym::ExprRef df = sym::derivative(f, "x");
        for (const Ref& r : refs) {
            SCOPED_TRACE(r.x);
            const double want = nearest(r.value);
            // The double kernel, the same in every mode inside the domain.
            const pysym::EvalResult plain = pysym::eval_f64(*f, bind_x(r.x));
            ASSERT_TRUE(plain.ok());
            // Four units in the last place allow for small differences between math libraries
            // while still catching a wrong formula.
            EXPECT_TRUE(within_ulps(plain.value, want, 4));
            auto strict = sym::expr_to_f64(*f, bind_x(r.x));
            auto guarded = pysym::eval_f64_accurate(*f, bind_x(r.x), false);
            ASSERT_TRUE(strict.ok() && guarded.ok());
            // Exact equality is intended: inside the domain the modes have to share one kernel,
            // and they may part only at the edges.
            EXPECT_EQ(strict.value(), plain.value);
            EXPECT_EQ(guarded.value(), plain.value);
            // The multiprecision kernel at 200 bits, to the reference's 40 digits.
            {
                // 200 bits are about 60 decimal digits, well beyond the 40 of the references, so
                // rounding in the kernel does not blur the comparison. The argument converts
                // without loss, as a double has only 53 significant bits.
                mptest::AtPrecision p(200);
                auto m = pympf::apply_function_mp(k, pympf::Mpf::from_double(r.x, 200));
                ASSERT_TRUE(m.ok());
                pympf::Mpf ref(200), diff(200);
                // Parsed straight from decimal text into 200 bits; going through nearest() would
                // cut the reference down to double precision.
                mpfr_set_str(ref.raw(), r.value, 10, MPFR_RNDN);
                // The subtraction and the division both run in 200 bits, and only the tiny
                // quotient is converted to a double. Converting the operands first would hide any
                // difference below about 1e-16.
                mpfr_sub(diff.raw(), m.value().raw(), ref.raw(), MPFR_RNDN);
                mpfr_div(diff.raw(), diff.raw(), ref.raw(), MPFR_RNDN);
                // Rounding a reference to 40 significant digits leaves a relative error of up to
                // 5e-40, so 1e-38 is a little above what the text itself can guarantee.
                EXPECT_LT(std::fabs(mpfr_get_d(diff.raw(), MPFR_RNDN)), 1e-38);
            }
            // The Taylor jet: value and first derivative.
            auto jet = pysym::eval_jet(
                *f,
                [&](std::string_view n) -> std::optional<std::pair<double, double>> {
                    // The pair is the value of x and its first derivative with respect to itself.
                    // With the slope 1.0 the chain rule leaves f'(x) in the first-order
                    // coefficient; another slope would scale it.
                    if (n == "x") return std::make_pair(r.x, 1.0);
                    return std::nullopt;
                },
                1);
            ASSERT_TRUE(jet.ok());
            EXPECT_TRUE(within_ulps(jet.value()[0], want, 4));
            // Entry 1 of a Taylor jet is f'(x)/1!, so it compares directly with the reference
            // derivative. The bound is looser than for the value because the derivative takes
            // several rounded steps.
            EXPECT_TRUE(close(jet.value()[1], r.derivative, 1e-13));
            // The symbolic derivative, evaluated.
            auto d = sym::expr_to_f64(*df, bind_x(r.x));
            // The derivative has to evaluate at the same points as the function, so a rule that
            // yields an unbound symbol or a form undefined there fails here.
            ASSERT_TRUE(d.ok());
            EXPECT_TRUE(close(d.value(), r.derivative, 1e-13));
        }
    }
}

TEST(FunctionTable, PackTreeReadsAndEvaluatesEveryRow) {
    // The JSON name, its ExprFunc number and the branch argument it needs.
    struct Case {
        // Separate from the JSON name because the two real Lambert branches share the name
        // LambertW but need their own reference rows.
        const char* ref;
        const char* json;
        // The number is written out so that reordering ExprFunc fails the test even if names and
        // values still agree.
        int code;
        // JSON text appended after the first argument, with its own leading comma; empty for
        // functions of one argument.
        const char* branch;
    };
    const Case cases[] = {
        {"sin", "sin", 0, ""},
        {"cos", "cos", 1, ""},
        {"tan", "tan", 2, ""},
        {"asin", "asin", 3, ""},
        {"acos", "acos", 4, ""},
        {"atan", "atan", 5, ""},
        {"exp", "exp", 6, ""},
        {"expm1", "expm1", 7, ""},
        {"log", "log", 8, ""},
        {"log1p", "log1p", 9, ""},
        {"Abs", "Abs", 10, ""},
        {"sinh", "sinh", 11, ""},
        {"cosh", "cosh", 12, ""},
        {"tanh", "tanh", 13, ""},
        {"LambertW0", "LambertW", 14, ""},
        {"LambertWm1", "LambertW", 15, ", {\"n\": -1}"},
    };
    for (const Case& c : cases) {
        for (const Ref& r : refs_of(c.ref)) {
            SCOPED_TRACE(std::string(c.ref) + " at " + std::to_string(r.x));
            char x[64];
            // 17 significant digits are enough to restore a double exactly, so the parsed argument
            // is the very number the reference was computed at. A shorter format could shift x and
            // use up the four units allowed below.
            std::snprintf(x, sizeof x, "%.17g", r.x);
            // For LambertWm1 at -0.2 this yields {"f": "LambertW", "a": [{"n":
            // -0.20000000000000001}, {"n": -1}]}. The second argument is what makes the reader
            // choose code 15 instead of 14.
            const std::string text = std::string("{\"f\": \"") + c.json +
                                     "\", \"a\": [{\"n\": " + x + "}" + c.branch + "]}";
            auto j = json::parse(text);
            ASSERT_TRUE(j.ok()) << text;
            auto node = expr::read_expression(j.value());
            ASSERT_TRUE(node.ok()) << text;
            // Checked before evaluation, so a name mapped to the wrong function is reported as
            // such and not merely as a wrong value.
            EXPECT_EQ(static_cast<int>(node.value().func), c.code);
            auto v = expr::evaluate(node.value(), {});
            ASSERT_TRUE(v.ok()) << v.error();
            // Pack values are complex; at these real points the imaginary part must be exactly
            // zero, not just small.
            EXPECT_EQ(v.value().im, 0.0);
            EXPECT_TRUE(within_ulps(v.value().re, nearest(r.value), 4));
            auto b = expr::evaluate_with_error(node.value(), {});
            ASSERT_TRUE(b.ok());
            // The error bound has to be strictly positive as well as finite: a bound of zero would
            // claim an exact result for a rounded one.
            EXPECT_TRUE(std::isfinite(b.value().err) && b.value().err > 0.0);
        }
    }
    // The functions of the exact tree alone are no pack functions.
    for (const char* name : {"sec", "csc", "cot"}) {
        auto j = json::parse(std::string("{\"f\": \"") + name + "\", \"a\": [{\"n\": 1}]}");
        ASSERT_TRUE(j.ok());
        auto node = expr::read_expression(j.value());
        // The refusal must come from the reader, before anything is evaluated, and its message
        // names the function.
        ASSERT_FALSE(node.ok());
        EXPECT_EQ(node.error(), std::string("unsupported function ") + name);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
