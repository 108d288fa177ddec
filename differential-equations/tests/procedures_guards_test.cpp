// The input and result guards.
#include "support/procedures_guards.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
namespace VN_FILE_ID {

// These texts are written out here instead of being shared with the guards, so rewording a guard's
// message means changing it here as well.
const char kFinite[] = "every input must be a finite number";
const char kNotFinite[] = "the result is not finite (it overflows)";
const char kExp[] = "the result overflows (exponent too large)";
const char kCancel[] =
    "the result is lost to cancellation between large terms (ill-conditioned inputs)";

// A failed ASSERT leaves only this helper, before error() is read on a success; the calling test
// carries on.
void expect_value_error(const py::Result<py::Value>& r, const char* msg) {
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), py::value_error(msg));
}

TEST(Guards, CheckInputsFinite) {
    struct Case {
        const char* name;
        py::Value values;
        bool ok;
    };
    // Type matters as well as value: a bool, a complex with zero imaginary part and a fraction are
    // all refused although they are finite. An empty tuple passes, having nothing to refuse.
    const Case cases[] = {
        {"NaN", py::new_tuple({py::new_float(1.0), py::new_float(NAN)}), false},
        {"infinity", py::new_list({py::new_float(-INFINITY)}), false},
        {"bool", py::new_tuple({py::new_bool(true), py::new_float(2.0)}), false},
        {"text", py::new_tuple({py::new_str("1")}), false},
        {"complex", py::new_tuple({py::new_complex(1.0, 0.0)}), false},
        {"fraction", py::new_tuple({py::new_fraction(sym::Rational(1, 2))}), false},
        {"numbers", py::new_tuple({py::new_int(3), py::new_float(2.5)}), true},
        {"empty", py::new_tuple({}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = procedures::check_inputs_finite(c.values);
        if (c.ok) {
            ASSERT_TRUE(r.ok());
            EXPECT_TRUE(r.value().is(py::Kind::None));
        } else {
            // Wrong element types give the same value error as NaN or infinity, not a type error.
            expect_value_error(r, kFinite);
        }
    }
    // A bare number is not a collection of inputs, and this misuse is a type error.
    auto r = procedures::check_inputs_finite(py::new_float(1.0));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), py::PyError::Kind::Type);
}

TEST(Guards, CleanResult) {
    struct Case {
        py::Value x;
        double want;
    };
    // Values are rounded to 12 significant digits, not decimals: 123456789.0123456 keeps nine
    // digits before the point and three after. Ints and fractions come back as floats.
    const Case cases[] = {
        {py::new_float(0.1 + 0.2), 0.3},
        {py::new_float(123456789.0123456), 123456789.012},
        {py::new_float(-0.0), 0.0},
        {py::new_int(7), 7.0},
        {py::new_fraction(sym::Rational(1, 3)), 0.333333333333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = procedures::clean_result(c.x);
        ASSERT_TRUE(r.ok());
        ASSERT_TRUE(r.value().is(py::Kind::Float));
        EXPECT_EQ(r.value().as_float(), c.want);
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit needs its own check.
        EXPECT_FALSE(std::signbit(r.value().as_float()) && c.want == 0.0);
    }
    // The real and imaginary parts are rounded separately, and below one NaN part is enough to
    // reject the whole number.
    auto z = procedures::clean_result(py::new_complex(1.0 / 3.0, 2.0));
    ASSERT_TRUE(z.ok());
    EXPECT_EQ(z.value().as_complex_pair().re, 0.333333333333);
    EXPECT_EQ(z.value().as_complex_pair().im, 2.0);
    expect_value_error(procedures::clean_result(py::new_float(1e308 * 10)), kNotFinite);
    expect_value_error(procedures::clean_result(py::new_complex(1.0, NAN)), kNotFinite);
}

TEST(Guards, GuardedExp) {
    expect_value_error(procedures::guarded_exp(py::new_int(1000)), kExp);
    // Only overflow is an error. e^(-1000) lies below the smallest double and is accepted as 0.
    auto r = procedures::guarded_exp(py::new_int(-1000));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_float(), 0.0);
    auto t = procedures::guarded_exp(py::new_str("x"));
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().kind(), py::PyError::Kind::Type);
}

TEST(Guards, CheckCancellation) {
    // The result is 1e-14 of its largest term, so few of its digits can be trusted and the guard
    // refuses it.
    expect_value_error(
        procedures::check_cancellation(py::new_float(1e-8),
                                       py::new_tuple({py::new_float(1e6), py::new_float(-1e6)})),
        kCancel);
    auto kept = procedures::check_cancellation(
        py::new_float(3.0), py::new_tuple({py::new_float(5.0), py::new_float(-2.0)}));
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept.value().as_float(), 3.0);
    // At 1e-20 of its terms the result is below double rounding (about 1e-16), so it is returned
    // as exactly 0 instead of failing. Terms may come as a list or a tuple.
    auto flushed = procedures::check_cancellation(
        py::new_float(1e-20), py::new_list({py::new_float(1.0), py::new_float(-1.0)}));
    ASSERT_TRUE(flushed.ok());
    EXPECT_EQ(flushed.value().as_float(), 0.0);
}

}  // namespace VN_FILE_ID
}  // namespace
