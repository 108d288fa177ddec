// The runner protocol: mapping of compute results, the residual of the
// comparison and relation checks, the VN_DEBUG diagnostic lines, and the
// mismatch measures.
#include "support/procedures_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "runtime/py_compare.h"
#include "runtime/py_iter.h"

namespace {
namespace VN_FILE_ID {

using engine::InputTable;
using engine::NativeSolveResult;
using Kind = NativeSolveResult::Kind;

// Builds the dict with the single entry {k: v}. The tests use it both for reported results and for
// expected ones, with "y" or "r" as the key.
py::Value dict1(std::string_view k, py::Value v) {
    std::vector<py::DictEntry> e;
    e.push_back({py::new_str(k), std::move(v)});
    return py::new_dict(std::move(e));
}

// Runs a comparison runner with VN_DEBUG present (empty) or absent and gives
// the result with what reached standard error.
std::pair<NativeSolveResult, std::string> run_captured(bool debug, py::Result<py::Value> result,
                                                       const procedures::ExpectedFn& expected) {
    if (debug) {
        // Setting an empty value shows that the diagnostics depend on the presence of the
        // variable, not on its text. The 1 overwrites a value inherited from the shell.
        setenv("VN_DEBUG", "", 1);
    } else {
        unsetenv("VN_DEBUG");
    }
    InputTable in{{"x", 2.0}};
    // GoogleTest allows one stderr capture at a time, so the capture opens just before the run and
    // closes right after it, before a caller can start the next.
    testing::internal::CaptureStderr();
    NativeSolveResult r = procedures::run_with_expected(std::move(result), in, expected);
    std::string err = testing::internal::GetCapturedStderr();
    // Cleared again so that the variable does not leak into tests that call a runner without this
    // helper.
    unsetenv("VN_DEBUG");
    return {std::move(r), err};
}

// Recomputes y by reading x from the inputs. With the x = 2.0 of run_captured it expects {"y":
// 2.0}; without an "x" the lookup error is passed on through VN_TRY.
py::Result<py::Value> expect_x(const py::Value& in) {
    VN_TRY(py::Value x, py::get_item(in, py::new_str("x")));
    return dict1("y", x);
}

TEST(Runner, ComputeErrorsAndTheirLines) {
    // Errors of the arithmetic on valid inputs are refusals in words; only the kinds
    // that mean a defect of the procedure are not handled.
    struct Case {
        const char* name;
        py::PyError error;
        Kind want;
        // Complete stderr text with VN_DEBUG present; empty where the runner must print nothing.
        const char* line;
        // Compared only when want is Kind::Message, so the NotHandled rows leave it empty.
        const char* message;
    };
    // A value error passes its own text on and prints no line. Overflow, zero division and type
    // errors become a sentence for the user plus an "arithmetic error" line. Key and other errors
    // give no message, just an "internal error" line.
    const Case cases[] = {
        {"value",
         py::value_error("needs a positive half-life T and a remaining fraction p in (0, 1]"),
         Kind::Message, "", "needs a positive half-life T and a remaining fraction p in (0, 1]"},
        {"overflow", py::PyError::overflow(), Kind::Message, "arithmetic error: Overflow\n",
         "the result is not finite (it overflows)"},
        {"zero division", py::PyError::zero_division(), Kind::Message,
         "arithmetic error: ZeroDivision\n",
         "the computation divides by zero (a quantity of these inputs is zero or underflows to "
         "zero)"},
        {"type", py::PyError::type("can't convert expression to complex"), Kind::Message,
         "arithmetic error: Type(\"can't convert expression to complex\")\n",
         "these inputs lead to a value the computation cannot handle (can't convert expression "
         "to complex)"},
        {"key", py::PyError::key("x"), Kind::NotHandled, "internal error: Key(\"x\")\n", ""},
        {"other", py::PyError::other("NoConvergence"), Kind::NotHandled,
         "internal error: Other(\"NoConvergence\")\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [r, err] = run_captured(true, py::fail(c.error), expect_x);
        EXPECT_EQ(r.kind, c.want);
        // Whole-text equality also shows that a failed compute adds no "check failed" line after
        // its own.
        EXPECT_EQ(err, c.line);
        if (c.want == Kind::Message) {
            EXPECT_EQ(r.message, c.message);
        }
        // The same error without the variable must give the same kind in silence: the diagnostics
        // do not influence the result.
        auto [r2, err2] = run_captured(false, py::fail(c.error), expect_x);
        EXPECT_EQ(r2.kind, c.want);
        EXPECT_EQ(err2, "");
    }
}

TEST(Runner, ResultThatIsNotADictIsNotHandledSilently) {
    // The compute succeeds here but gives a bare float, which has no named outputs. Although
    // VN_DEBUG is present, no line is expected, unlike for the key and other errors above.
    auto [r, err] = run_captured(true, py::new_float(1.0), expect_x);
    EXPECT_EQ(r.kind, Kind::NotHandled);
    EXPECT_EQ(err, "");
}

TEST(Runner, ResidualsAndTheirLines) {
    struct Case {
        const char* name;
        py::Value reported;
        procedures::ExpectedFn expected;
        double residual;  // NaN for a failed check
        const char* line;
    };
    // Captures v by value, because the returned function is stored in the table and runs long
    // after this call has ended.
    auto fixed = [](py::Value v) {
        return [v](const py::Value&) -> py::Result<py::Value> { return dict1("y", v); };
    };
    auto failing = [](py::PyError e) {
        return [e](const py::Value&) -> py::Result<py::Value> { return py::fail(e); };
    };
    // Where numbers differ, the residual is the difference over the larger modulus: "wrong" gives
    // 0.1 / 2.1 = 0.0476. In "close enough" the literal lies 901 double steps of 2^-51 above 2,
    // hence 2.0006e-13 rather than 2e-13. An empty expected dict has nothing to compare and gives
    // 0. An ordinary error of the recomputation counts as 1.0, while an exhausted work limit gives
    // NaN and an extra "check error" line.
    const Case cases[] = {
        {"agreement", py::new_float(2.0), expect_x, 0.0, ""},
        {"empty expected dict", py::new_float(5.0),
         [](const py::Value&) -> py::Result<py::Value> { return py::new_dict({}); }, 0.0, ""},
        {"close enough", py::new_float(2.0000000000004), fixed(py::new_float(2.0)),
         2.0006218903741317e-13, ""},
        {"wrong", py::new_float(2.0), fixed(py::new_float(2.1)), 0.04761904761904766,
         "check failed: residual 0.04761904761904766\n"},
        {"missing input", py::new_float(2.0),
         [](const py::Value& in) -> py::Result<py::Value> {
             // run_captured supplies just "x", so this lookup fails and the recomputation ends in
             // an error before it has a value.
             VN_TRY(py::Value v, py::get_item(in, py::new_str("absent")));
             return dict1("y", v);
         },
         1.0, "check failed: residual 1\n"},
        {"recompute out of budget", py::new_float(2.0), failing(py::work_limit_error()), NAN,
         "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n"},
        {"recompute refused", py::new_float(2.0), failing(py::value_error("no")), 1.0,
         "check failed: residual 1\n"},
        {"comparison fails", py::new_float(2.0), fixed(py::new_list({py::new_int(1)})), 1.0,
         "check failed: residual 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [r, err] = run_captured(true, dict1("y", c.reported), c.expected);
        // A failed check does not withdraw the outputs: the kind stays Outputs even for a residual
        // of 1 or NaN, and a caller has to look at the residual.
        ASSERT_EQ(r.kind, Kind::Outputs);
        ASSERT_EQ(r.outputs.size(), 1u);
        EXPECT_EQ(r.outputs[0].symbol, "y");
        // NaN compares unequal to itself, so these rows need their own test.
        if (std::isnan(c.residual)) {
            EXPECT_TRUE(std::isnan(r.residual));
        } else {
            EXPECT_DOUBLE_EQ(r.residual, c.residual);
        }
        EXPECT_EQ(err, c.line);
    }
}

TEST(Runner, ComparisonErrorFailsTheCheck) {
    // A number that overflows when subtracted as a complex modulus would be
    // an Overflow; a dict against a dict has no complex value and counts 1.0.
    auto [r, err] = run_captured(
        true, dict1("y", py::new_float(1.0)),
        [](const py::Value&) -> py::Result<py::Value> { return py::new_str("not a dict"); });
    EXPECT_TRUE(std::isnan(r.residual));
    // rfind from position 0 is a starts-with test. The wording of the error after the prefix is
    // left open.
    EXPECT_EQ(err.rfind("check error: ", 0), 0u);
    EXPECT_NE(err.find("check failed: residual NaN\n"), std::string::npos);
}

TEST(Runner, RelationCheckErrors) {
    InputTable in{{"a", 1.0}};
    // This test calls its runner directly, not through run_captured, so it clears the variable
    // itself.
    unsetenv("VN_DEBUG");
    // Runs one relation against the fixed result {"r": 1.0}. The number a relation returns is the
    // residual; its errors split as in the comparison runner, 1.0 for a key error and NaN for the
    // work limit.
    auto run = [&](procedures::RelationFn f) {
        return procedures::run_with_relation(dict1("r", py::new_float(1.0)), in, f);
    };
    EXPECT_EQ(run([](const py::Value&, const py::Value&) -> py::Result<py::Value> {
                  return py::new_float(0.0);
              }).residual,
              0.0);
    EXPECT_EQ(run([](const py::Value&, const py::Value&) -> py::Result<py::Value> {
                  return py::fail(py::PyError::key("'F'"));
              }).residual,
              1.0);
    EXPECT_TRUE(std::isnan(run([](const py::Value&, const py::Value&) -> py::Result<py::Value> {
                               return py::fail(py::work_limit_error());
                           }).residual));
}

TEST(Mismatch, ValueMismatchRules) {
    struct Case {
        const char* name;
        py::Value reported, expected;
        double want;
    };
    // Sequences compare by elements, whether list or tuple, and a length difference gives 1.0.
    // Numbers compare by value across types, so True equals 1. A wrong sign gives |-3 - 3| / 3 =
    // 2, so the measure can exceed 1. Against 0 the quotient would be 1 for every nonzero number;
    // the absolute floor lets 1e-16 pass as 0, while 1e-14 still counts as 1.
    const Case cases[] = {
        {"texts equal", py::new_str("stable"), py::new_str("stable"), 0.0},
        {"texts differ", py::new_str("stable"), py::new_str("unstable"), 1.0},
        {"True against 1", py::new_bool(true), py::new_int(1), 0.0},
        {"text against number", py::new_str("1"), py::new_int(1), 1.0},
        {"list against tuple", py::new_list({py::new_int(1), py::new_int(2)}),
         py::new_tuple({py::new_float(1.0), py::new_float(2.0)}), 0.0},
        {"lengths differ", py::new_list({py::new_int(1), py::new_int(2)}),
         py::new_list({py::new_int(1), py::new_int(2), py::new_int(3)}), 1.0},
        {"list against number", py::new_list({}), py::new_int(0), 1.0},
        {"two empty", py::new_list({}), py::new_tuple({}), 0.0},
        {"None against 0", py::new_none(), py::new_int(0), 1.0},
        {"None against None", py::new_none(), py::new_none(), 0.0},
        {"absolute floor", py::new_float(1e-16), py::new_float(0.0), 0.0},
        {"above the floor", py::new_float(1e-14), py::new_float(0.0), 1.0},
        {"wrong sign", py::new_float(-3.0), py::new_float(3.0), 2.0},
        {"two equal dicts", py::new_dict({}), py::new_dict({}), 1.0},
        {"complex", py::new_complex(0.0, 2.0), py::new_complex(0.0, 2.0), 0.0},
        {"fraction against float", py::new_fraction(sym::Rational(1, 2)), py::new_float(0.5), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = procedures::value_mismatch(c.reported, c.expected);
        // Pairs of unlike kinds are a mismatch of 1.0, not an error, so each row must yield a
        // value.
        ASSERT_TRUE(m.ok());
        EXPECT_DOUBLE_EQ(m.value().as_float(), c.want);
    }
}

TEST(Mismatch, NumberMismatchErrors) {
    // The number measure has no fallback for text: it reports the operand error where
    // value_mismatch gives 1.0 for a text against a number.
    auto m = procedures::number_mismatch(py::new_str("a"), py::new_int(1));
    ASSERT_FALSE(m.ok());
    EXPECT_EQ(m.error(), py::unsupported_operand("complex"));
}

TEST(Mismatch, ModulusOverflowDoesNotFailAnAgreeingPair) {
    // |a| of a complex near the top of the range overflows; the pair agrees
    // to about 3e-15 (computed with the parts scaled by 2^-600).
    py::Value a = py::new_complex(1.5e308, 1.5e308);
    // The modulus would be 1.5e308 * sqrt(2) = 2.12e308, above the largest double of about
    // 1.80e308, although each part is finite. The real parts differ by 30 double steps, about
    // 5.99e293, and 5.99e293 / 2.12e308 = 2.82e-15.
    py::Value b = py::new_complex(1.5e308 * (1 + 4e-15), 1.5e308);
    auto m = procedures::number_mismatch(a, b);
    ASSERT_TRUE(m.ok());
    EXPECT_NEAR(m.value().as_float(), 2.8225444340749114e-15, 1e-20);
}

// The text is plain decimal without an exponent, and whole values carry no ".0". The "check
// failed: residual" lines expected above use the same form.
TEST(Mismatch, ResidualText) {
    EXPECT_EQ(procedures::residual_text(1.0), "1");
    EXPECT_EQ(procedures::residual_text(NAN), "NaN");
    EXPECT_EQ(procedures::residual_text(INFINITY), "inf");
    EXPECT_EQ(procedures::residual_text(1e-7), "0.0000001");
    EXPECT_EQ(procedures::residual_text(2.5e20), "250000000000000000000");
}

}  // namespace VN_FILE_ID
}  // namespace
