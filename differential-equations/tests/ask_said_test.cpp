// Values a question says in words rather than writes by symbol, each placed
// on the input it is meant for: a start of a system said per component (by
// its letter, or by the noun that names it and a phrase such as "from rest"),
// and the questions that must stay unanswered when the words say too little.
// Every expected value is worked apart (by hand or with mpmath).
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

#include "ask/ask_read.h"
#include "base/json.h"
#include "model/lib.h"

namespace {
namespace VN_FILE_ID {

std::string text_of(const json::Value& r, const char* member) {
    const json::Value& v = r.get(member);
    return v.is_string() ? v.as_string() : "";
}

// A question, the capability that must answer it, the result and its value.
struct Said {
    const char* question;
    const char* capability;
    const char* result;
    double value;
};

json::Value read(const char* question) {
    return ask::result_to_json(ask::read_question(model_lib::bundled_model(), question));
}

void expect_answered(std::span<const Said> rows) {
    for (const Said& row : rows) {
        SCOPED_TRACE(row.question);
        json::Value r = read(row.question);
        ASSERT_EQ(text_of(r, "outcome"), "SOLVED") << json::write(r);
        EXPECT_EQ(text_of(r, "capability"), row.capability) << json::write(r);
        const json::Value* values = r.get("answer").find("values");
        ASSERT_NE(values, nullptr) << json::write(r);
        const json::Value* got = nullptr;
        for (const json::Value& v : values->items())
            if (v.items().size() >= 2 && v.items()[0].as_string() == row.result)
                got = &v.items()[1];
        ASSERT_NE(got, nullptr) << json::write(r);
        EXPECT_NEAR(got->to_f64().value_or(NAN), row.value, 1e-9 * std::fabs(row.value));
    }
}

// Each question is never answered: it is a closest match or asks for what
// it lacks.
void expect_not_answered(std::span<const char* const> questions) {
    for (const char* q : questions) {
        SCOPED_TRACE(q);
        EXPECT_NE(text_of(read(q), "outcome"), "SOLVED");
    }
}

// The start of a written system said per component, by its letter ("at u =
// 0.5") or by the noun naming it with a phrase that implies its value ("v
// its velocity ... from rest": 0), in the order of the written equations.
// u'' = -4u from (0.5, 0): u(1) = 0.5 cos 2; x'' + 3x' + 2x = 0 from (2, 0):
// x = 4e^-t - 2e^-2t; x'' + x' + x = 0 from (0, 2): x = (4/sqrt 3) e^(-t/2)
// sin(sqrt(3) t / 2).
TEST(AskSaid, AStartOfASystemIsSaidPerComponentByLetterOrNoun) {
    constexpr Said kRows[] = {
        {"A particle obeys u' = v, v' = -4u, where u is its position and v its velocity. It "
         "starts from rest at u = 0.5. Find u and v at t = 1.",
         "linear_system_solution", "x1", -0.20807341827357119},
        {"Let x be the displacement and y the velocity of an oscillator with x' = y, y' = -2x - "
         "3y. It is released from rest at x = 2. What is x at t = 0.5?",
         "linear_system_solution", "x1", 1.690363756507649},
        {"The system x' = y, y' = -x - y models a spring, x the position and y the velocity; it "
         "starts at equilibrium with y = 2. Find x and y at t = 1.",
         "linear_system_solution", "x1", 1.0670143902293860},
    };
    expect_answered(kRows);
    // One component said, the other not; a start at another time than 0.
    constexpr const char* kUnsaid[] = {
        "x' = y, y' = -x with x = 1. Find x at t = 1.",
        "x' = y, y' = -x, where x is the position and y the velocity, with x = 1 when t = 2 and "
        "y = 0. Find x at t = 3.",
    };
    expect_not_answered(kUnsaid);
}

// A start said as "no current" when the switch closes "at t = 0" is y0 = 0
// at the start's time, never the asked time; a time said as a part of one
// unit ("a quarter of a second", "three quarters of an hour") is that part in
// the unit. y' = b - a y from 0: y = (b/a)(1 - e^(-a t)); y' = 3 - y from 1:
// y = 3 - 2e^(-t); Newton's cooling 20 + 60e^(-0.1 * 20) for a third of an
// hour counted in minutes.
TEST(AskSaid, AStartAndATimeSaidInWordsAreTheStartAndTheAskedTime) {
    constexpr Said kRows[] = {
        {"The current in a coil satisfies di/dt = 8 - 4i, and no current flows when the switch "
         "is closed at t = 0. Find the current half a second later.",
         "linear_first_order", "y", 1.7293294335267746},
        {"The current satisfies di/dt = 12 - 6i, with i = 0 at t = 0. What is the current at t "
         "= 0.25?",
         "linear_first_order", "y", 1.5537396797031403},
        {"The current satisfies di/dt = 12 - 6i with i(0) = 0. What is the current a quarter of "
         "a second later?",
         "linear_first_order", "y", 1.5537396797031403},
        {"y' = 3 - y, y(0) = 1. Find y three quarters of an hour later.", "linear_first_order", "y",
         2.0552668945179706},
        {"A cup of tea at 80 C cools in a 20 C room with k = 0.1 per minute. What is its "
         "temperature after a third of an hour?",
         "newton_cooling_temperature", "T", 28.120116994196762},
    };
    expect_answered(kRows);
    // "at t = 0" after a kick is the kick's time, never a start of an
    // unforced equation read without it.
    json::Value r = read(
        "A system with y'' + 5y' + 6y = 0 is at rest and gets a sudden unit kick at t = 0. Find "
        "y at t = 1.");
    if (text_of(r, "outcome") == "SOLVED") {
        EXPECT_EQ(text_of(r, "capability"), "ode_impulse_response") << json::write(r);
    }
}

// A point said as a part of the way between the two ends of a boundary
// problem ("halfway between the ends", "the midpoint of the interval") is
// that point. y'' - y = 1, y(0) = 0, y(2) = 1: y = -1 + A e^x + B e^-x with
// A + B = 1, A e^2 + B e^-2 = 2, at x = 1; y'' + 4y = 0, y(0) = 1, y(1) = 2:
// y = cos 2x + B sin 2x with B = (2 - cos 2)/sin 2, at x = 0.5 (mpmath).
TEST(AskSaid, APointSaidAsAPartOfTheIntervalIsThatPoint) {
    constexpr Said kRows[] = {
        {"Solve y'' - y = 1 with y(0) = 0 and y(2) = 1. Find y halfway between the ends.",
         "boundary_value_problem", "y", -0.027918589504171901},
        {"Solve the boundary value problem y'' + 4y = 0, y(0) = 1, y(1) = 2 and find y at the "
         "midpoint of the interval.",
         "boundary_value_problem", "y", 2.7762235765213884},
    };
    expect_answered(kRows);
}

}  // namespace VN_FILE_ID
}  // namespace
