// Values said in words are placed by the role they play: a time whose unit
// word stands before its number ("on day 2"), two measurements of one
// quantity, a shape or a point named in words ("a square of side 2", "the
// centre", "at (0.5, 0.5)"), a convolution written with its own notation, and
// inputs of one role said in the order of the equations. Each question here
// must be answered by the named capability, with the inputs read and the
// result worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ask/ask_read.h"
#include "base/json.h"
#include "model/lib.h"

namespace {
namespace VN_FILE_ID {

struct WordsCase {
    const char* question;
    const char* capability;
    const char* inputs;  // the inputs read, as JSON
    const char* result;
    double value;
};

double result_value(const json::Value& r, const std::string& name) {
    const json::Value* answer = r.find("answer");
    const json::Value* values = answer == nullptr ? nullptr : answer->find("values");
    if (values == nullptr || !values->is_array()) return NAN;
    for (const json::Value& v : values->items())
        if (v.items().size() >= 2 && v.items()[0].is_string() && v.items()[0].as_string() == name)
            return v.items()[1].to_f64().value_or(NAN);
    return NAN;
}

// Two measurements y1 at t1 and y2 at t2: k = ln(y2/y1)/(t2 - t1), y0 = y1 e^(-k t1).
// 400 on day 1, 1600 on day 3: k = ln 4 / 2 = ln 2, y0 = 200. 800 at hour 2, 200 at hour 6:
// k = ln(1/4) / 4 = -ln 2 / 2, y0 = 800 e^(ln 2) = 1600.
constexpr WordsCase kCases[] = {
    {"A culture had 400 cells on day 1 and 1600 cells by day 3. Assuming exponential growth, find "
     "the rate constant.",
     "exponential_from_two_points", R"({"t1":1.0,"y1":400.0,"t2":3.0,"y2":1600.0})", "k",
     0.6931471805599453},
    {"A sample read 800 counts at hour 2 and had dropped to 200 by hour 6, decaying exponentially. "
     "What was the reading at hour 0?",
     "exponential_from_two_points", R"({"t1":2.0,"y1":800.0,"t2":6.0,"y2":200.0})", "y0", 1600.0},
    // A time asked by its unit word first: 100 e^(0.2 * 5) = 100 e.
    {"A colony grows exponentially from 100 with k = 0.2 per day. How many are there on day 5?",
     "exponential_growth_value", R"({"y0":100.0,"k":0.2,"t":5.0})", "y", 271.8281828459045},
    // A plate a by b with u = c on the top edge, 0 elsewhere: u(x, y) = sum over n of
    // 2c (1 - cos n pi)/(n pi) sin(n pi x/a) sinh(n pi y/a)/sinh(n pi b/a), summed apart. A
    // square one side long is a = b, its centre (a/2, b/2); a point in brackets is the asked
    // (x, y).
    {"A square metal plate of side 2 has its top edge held at 50 degrees and the other three "
     "edges at 0. Find the steady temperature at the centre with 30 terms.",
     "laplace_equation_rectangle", R"({"f":"50","a":2.0,"b":2.0,"N":30,"x":1.0,"y":1.0})", "u",
     12.5},
    {"A 2 by 1 plate has its top edge held at 10 and the other edges at 0. Find the steady-state "
     "temperature at (0.5, 0.5) using 20 terms.",
     "laplace_equation_rectangle", R"({"f":"10","a":2.0,"b":1.0,"N":20,"x":0.5,"y":0.5})", "u",
     3.6405666715584317},
    // Convolutions: (f * g)(t) = integral from 0 to t of f(s) g(t - s) ds. t * cos t = 1 - cos t,
    // 1 - cos 2 at t = 2; 1 * t = t^2/2 and t * t = t^3/6, both 4.5 at t = 3.
    {"Find the convolution of t and cos(t) at t = 2.", "convolution_integral",
     R"j({"f":"t","g":"cos(t)","t":2.0})j", "value", 1.4161468365471424},
    {"What is (f*g)(3) for f(t) = 1 and g(t) = t?", "convolution_integral",
     R"({"f":"1","g":"t","t":3.0})", "value", 4.5},
    {"convolve t with t at t = 3", "convolution_integral", R"({"f":"t","g":"t","t":3.0})", "value",
     4.5},
    // Inputs of one role said in the order of the equations: x' = x(4 - 2x - y), y' = y(3 -
    // 0.5x - y); the coexistence point x = (a1 b22 - a2 b12)/(b11 b22 - b12 b21) = 1/1.5.
    {"Foxes grow at rate 4, limit themselves at rate 2 and are harmed by badgers at rate 1; "
     "badgers "
     "grow at rate 3, limit themselves at rate 1 and are harmed by foxes at rate 0.5. Can they "
     "coexist?",
     "competing_species_equilibrium",
     R"({"a1":4.0,"b11":2.0,"b12":1.0,"a2":3.0,"b21":0.5,"b22":1.0})", "x_eq", 0.6666666666666666},
};

TEST(AskRolesWords, ValuesSaidInWordsArePlacedByRole) {
    const engine::Engine& e = model_lib::bundled_model();
    for (const WordsCase& c : kCases) {
        SCOPED_TRACE(c.question);
        json::Value r = ask::result_to_json(ask::read_question(e, c.question));
        ASSERT_EQ(r.get("outcome").as_string(), "SOLVED") << json::write(r);
        EXPECT_EQ(r.get("capability").as_string(), c.capability);
        EXPECT_EQ(json::write(r.get("inputs")), c.inputs);
        EXPECT_NEAR(result_value(r, c.result), c.value, 1e-9 * std::fabs(c.value));
    }
}

}  // namespace VN_FILE_ID
}  // namespace
