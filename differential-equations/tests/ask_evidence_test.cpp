// The question reader over the built-in model answers a question without a
// notice only when its own evidence agrees: the asked kind of result is one
// the capability gives, every stated number sits on an input whose kind of
// quantity fits it, and nothing the reader noted contradicts the reading.
// Each question here was once answered from a reading its own notes
// contradicted; now it is read right, or shown as a closest match, or given
// the not-read card, never answered from the wrong reading.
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

const json::Value* answer_value(const json::Value& r, const std::string& name) {
    const json::Value* answer = r.find("answer");
    if (answer == nullptr) return nullptr;
    const json::Value* values = answer->find("values");
    if (values == nullptr || !values->is_array()) return nullptr;
    for (const json::Value& v : values->items())
        if (v.items().size() >= 2 && v.items()[0].is_string() && v.items()[0].as_string() == name)
            return &v.items()[1];
    return nullptr;
}

// Questions whose best reading is of a capability that does not give what
// they ask, or that places a number where its unit does not fit. Answered,
// they must be answered by `right` with `result` = `value` (worked by
// hand); else they must not be answered at all.
struct Probe {
    const char* question;
    const char* right;  // the capability that answers it, or "" for none
    const char* result;
    double value;
};

// Each question is read whole and answered by its capability with the value
// worked apart.
void expect_read_whole(const engine::Engine& e, std::span<const Probe> said) {
    for (const Probe& p : said) {
        SCOPED_TRACE(p.question);
        json::Value r = ask::result_to_json(ask::read_question(e, p.question));
        ASSERT_EQ(text_of(r, "outcome"), "SOLVED") << json::write(r);
        EXPECT_EQ(text_of(r, "capability"), p.right) << json::write(r);
        const json::Value* got = answer_value(r, p.result);
        ASSERT_NE(got, nullptr) << json::write(r);
        EXPECT_NEAR(got->to_f64().value_or(NAN), p.value, 1e-9 * std::fabs(p.value));
    }
}

// 500 e^{0.2 t} = 1500: t = ln(3) / 0.2 = 5.493061443340549.
// 500 e^{0.2 t} = 900: t = ln(1.8) / 0.2 = 2.938933324510595.
// r P (1 - P/K) - H = 0 with r = 0.6, K = 5000, H = 300:
// P = (K/2)(1 +- sqrt(1 - 4H/(rK))) = 2500 (1 +- sqrt(0.6)) = 4436.491673103708 and
// 563.5083268962915.
constexpr Probe kProbes[] = {
    {"A colony of 500 bacteria grows exponentially with rate constant k = 0.2 per hour. How long "
     "until the colony reaches 1500?",
     "exponential_time_to_reach", "t", 5.493061443340549},
    {"A colony of 500 bacteria grows exponentially with rate constant k = 0.2 per day. How many "
     "days until it reaches 900?",
     "exponential_time_to_reach", "t", 2.938933324510595},
    {"A colony of 500 bacteria grows exponentially with rate constant k = 0.2 per hour. How long "
     "until the colony has tripled?",
     "exponential_time_to_reach", "t", 5.493061443340549},
    {"A lake's trout population follows logistic growth with intrinsic rate 0.6 per year and "
     "carrying capacity 5000 trout, and fishermen catch 300 trout a year. find the equilibrium "
     "populations",
     "logistic_harvesting", "", 0.0},
    // Temperatures and boundary values said in words.
    // T(10) = 4 + (30 - 4) e^(-0.1 * 10) = 4 + 26 / e = 13.564865470457502.
    {"a thermometer reading 30 C is placed in a fridge at 4 C. what does it read after 10 minutes "
     "if k = 0.1 per minute",
     "newton_cooling_temperature", "T", 13.564865470457502},
    {"a thermometer reading 30 C is placed in a fridge at 4 C. what is its temperature after 10 "
     "minutes if k = 0.1 per minute",
     "newton_cooling_temperature", "T", 13.564865470457502},
    // u(1, 0.5) on [0, 2] x [0, 1] with u = 50 on the top edge, 20 terms:
    // sum over n = 1..20 of 100 (1 - cos n pi)/(n pi) sin(n pi/2) sinh(n pi/4)/sinh(n pi/2)
    // = 22.25575483954086.
    {"Laplace's equation on a 2 by 1 rectangle: the top edge held at 50 degrees, the other sides "
     "at 0. find u at the middle using 20 terms",
     "laplace_equation_rectangle", "u", 22.25575483954086},
    // Letters of the equation given values in words (class: a coefficient letter is one input).
    // 1.1 y'' + 3 y' + 2 y = 0, y(0) = 1, y'(0) = 0: r = (-3 +- sqrt(0.2)) / 2.2, y(2) =
    // (-r2 e^2r1 + r1 e^2r2) / (r1 - r2) = 0.2541877289672835.
    {"a y'' + b y' + c y = 0 with a = 1.1, b = 3 and c = 2, y(0) = 1, y'(0) = 0; find y(2)",
     "second_order_homogeneous_ivp", "y", 0.2541877289672835},
    // y' = a t^n y: y = y0 e^(a t^(n+1) / (n+1)) = 5 e^(-1.1 * 1.5^3 / 3).
    {"Solve y' = a t^n y with a = -1.1, n = 2, y(0) = 5; find y(1.5).", "separable_power", "y",
     1.4505429178182763},
    // A system in x1, x2: eigenvalues 1 +- 2i, x1(t) = e^t (cos 2t + sin 2t) from x(0) = (1, 0).
    {"x1' = 3x1 - 2x2, x2' = 4x1 - x2, x1(0) = 1, x2(0) = 0; find x1(0.5)",
     "linear_system_solution", "x1", 2.278159015622892},
    // The 2 names the cycle: lower point (r + 1 - sqrt((r + 1)(r - 3))) / 2r with r = 3.2.
    {"Find the period 2 cycle of the logistic map with r = 3.2.", "logistic_map_two_cycle", "p",
     0.5130445095326299},
    // Times and rates in one time unit, the one a time is asked in: k = 0.2 per hour is 4.8 per
    // day, t = ln(1.8) / 4.8 days; a time given to a symbol in hours beside a rate per minute is
    // 120 minutes, T = 20 + 70 e^(-12).
    {"A colony of 500 bacteria grows exponentially with rate constant k = 0.2 per hour. How many "
     "days until it reaches 900?",
     "exponential_time_to_reach", "t", 0.12245555518794148},
    {"Coffee at 90 C cools in a 20 C room with k = 0.1 per minute. What is its temperature at t = "
     "2 hours?",
     "newton_cooling_temperature", "T", 20.000430094864733},
    // "at once" counts nothing, so "1%" is the fraction infected: R0 = 0.3 / 0.1 = 3 and the
    // peak I_max = I0 + S0 - (1 + ln(R0 S0)) / R0 = 1 - (1 + ln 2.97) / 3 = 0.3038126823951307.
    {"A flu spreads with transmission rate 0.3 per day and recovery rate 0.1 per day. At first 99% "
     "of the town is susceptible and 1% is infected. Find the basic reproduction number and the "
     "peak fraction infected at once.",
     "sir_epidemic", "I_max", 0.3038126823951307},
    // An age asked in a unit of time: "how many years old" asks an age, which the doubling
    // time does not give; t = 12.3 ln 3 / ln 2 = 19.495038758870226.
    {"tritium half life is 12.3 yrs and my water sample only has a third of its tritium left, "
     "how many years old is the water",
     "radiometric_age", "t", 19.495038758870226},
    // A reading the question contradicts (the time to reach a temperature, given the time) is no
    // rival whose name must be said: T(10) = 4 + 26 e^(-2) = 7.5187173641519305.
    {"A thermometer reading 30 C is placed in a fridge at 4 C with k = 0.2 per minute. What does "
     "it read after 10 minutes?",
     "newton_cooling_temperature", "T", 7.5187173641519305},
    // Word problems read by the model's declarations alone (an oven's cake cools, a catch in
    // tonnes a year is a harvest): k = ln((180 - 20) / (110 - 20)) / 12 = 0.047947012075296815;
    // the upper equilibrium (K/2)(1 + sqrt(1 - 4H/(rK))) = 4000 (1 + sqrt(0.375)).
    {"a cake comes out of the oven at 180 C into a 20 C kitchen, after 12 min its 110. what's k?",
     "newton_cooling_constant", "k", 0.047947012075296815},
    // An infusion with a half-life: y' = 6 - (ln 2 / 4) y, y(0) = 0; y(4) = (6 / a)(1 - 1/2) =
    // 12 / ln 2.
    {"Medicine is infused at 6 mg per hour into a patient who has none of it at first, and the "
     "body eliminates it with a half-life of 4 hours. How much is in the body after 4 hours?",
     "linear_first_order", "y", 17.312340490667562},
    // A start at another time than 0 ("starts at x = 1 when t = 2") is no x(0).
    {"A body on a spring obeys x'' + 9x = 0 and starts at x = 1 when t = 2. Where is it at t = 3?",
     "", "", 0.0},
    {"A fishery grows logistically with intrinsic rate 0.4 per year and carrying capacity 8000 "
     "tonnes, and 500 tonnes are caught every year. find the equilibria",
     "logistic_harvesting", "y_high", 6449.4897427831775},
    // A forcing at 3 rad/s on a spring whose natural frequency is 4 is no
    // resonance: (5/7)(cos 3t - cos 4t) at t = 2.5, with or without the
    // force's unit written after it.
    {"A 1 kg mass on a spring with k = 16 N/m starts at rest at equilibrium and is driven by the "
     "force F(t) = 5cos(3t) N. Find its displacement at t = 2.5 s.",
     "forced_oscillator_ivp", "y", 0.8469334620796273},
    {"A 1 kg mass on a spring with k = 16 N/m starts at rest at equilibrium and is driven by the "
     "force 5cos(3t). Find its displacement at t = 2.5 s.",
     "forced_oscillator_ivp", "y", 0.8469334620796273},
};

TEST(AskEvidence, AnsweredOnlyFromAReadingItsEvidenceAgreesWith) {
    const engine::Engine& e = model_lib::bundled_model();
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.question);
        json::Value r = ask::result_to_json(ask::read_question(e, p.question));
        if (text_of(r, "outcome") != "SOLVED") continue;  // a closest match: a small loss
        EXPECT_EQ(text_of(r, "capability"), p.right) << json::write(r);
        if (*p.result == '\0') continue;
        const json::Value* got = answer_value(r, p.result);
        ASSERT_NE(got, nullptr) << json::write(r);
        EXPECT_NEAR(got->to_f64().value_or(NAN), p.value, 1e-9 * p.value);
    }
}

// A number followed by "a year" is a rate ("300 trout a year"), never a time
// of one year, and a value the question names as the one reached is never
// the time at which a value is asked.
TEST(AskEvidence, ARateIsNeverATimeAndATargetIsNeverATime) {
    const engine::Engine& e = model_lib::bundled_model();
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.question);
        json::Value r = ask::result_to_json(ask::read_question(e, p.question));
        const json::Value* inputs = r.find("inputs");
        if (inputs == nullptr || !inputs->is_object()) continue;
        for (const json::Member& m : inputs->members()) {
            if (m.key != "t") continue;
            const double t = m.value.to_f64().value_or(NAN);
            EXPECT_NE(t, 1500.0) << json::write(r);
            EXPECT_NE(t, 900.0) << json::write(r);
            EXPECT_NE(t, 1.0) << json::write(r);
        }
    }
}

// Questions about something this model does not do, that hold numbers some
// capability could take: the not-read card, not a page of that capability.
TEST(AskEvidence, NumbersWithoutTheCapabilitysWordsGetTheNotReadCard) {
    const engine::Engine& e = model_lib::bundled_model();
    const char* questions[] = {
        "can you solve the navier-stokes equations for water flowing at 3 m/s in a pipe of radius "
        "2 cm?",
        "solve the exact equation (2xy + 3) dx + (x^2 - 1) dy = 0 with y(0) = 2",
    };
    for (const char* q : questions) {
        SCOPED_TRACE(q);
        json::Value r = ask::result_to_json(ask::read_question(e, q));
        EXPECT_TRUE(r.get("capability").is_null()) << json::write(r);
        EXPECT_EQ(text_of(r, "outcome"), "OUT_OF_SCOPE") << json::write(r);
        EXPECT_EQ(r.find("answer"), nullptr);
    }
}

// The determinant of a 2x2 matrix is a result of the phase portrait of x' =
// A x: read as that, it is answered with the matrix's own determinant
// (2 * 3 - 1 * 5 = 1), or not answered at all; never with another value.
TEST(AskEvidence, TheDeterminantOfAMatrixIsItsOwn) {
    const engine::Engine& e = model_lib::bundled_model();
    json::Value r = ask::result_to_json(
        ask::read_question(e, "find the determinant of the matrix [[2, 1], [5, 3]]"));
    if (text_of(r, "outcome") != "SOLVED") return;
    EXPECT_EQ(text_of(r, "target"), "det") << json::write(r);
    const json::Value* det = answer_value(r, "det");
    ASSERT_NE(det, nullptr) << json::write(r);
    EXPECT_EQ(det->to_f64().value_or(NAN), 1.0);
}

// Letters the student writes for an input, declared as the input's own cue
// ("b" for the Lorenz system's beta): read by declaration, no code. The
// Hopf threshold rho_H = sigma (sigma + beta + 3) / (sigma - beta - 1) =
// 16 * 23 / 11 with sigma = 16, beta = 4.
TEST(AskEvidence, ALetterDeclaredAsAnInputsCueIsThatInput) {
    const engine::Engine& e = model_lib::bundled_model();
    json::Value r = ask::result_to_json(ask::read_question(
        e, "For the Lorenz system with sigma = 16 and b = 4, find the Hopf threshold"));
    ASSERT_EQ(text_of(r, "outcome"), "SOLVED") << json::write(r);
    EXPECT_EQ(text_of(r, "capability"), "lorenz_hopf_threshold");
    EXPECT_EQ(json::write(r.get("inputs")), R"({"sigma":16.0,"beta":4.0})");
    const json::Value* rho = answer_value(r, "rho_H");
    ASSERT_NE(rho, nullptr) << json::write(r);
    EXPECT_NEAR(rho->to_f64().value_or(NAN), 368.0 / 11.0, 1e-9);
}

// Values said in words, by declaration alone: a start said without a time
// ("starts from rest", "has none at first") is a start of nothing at t = 0,
// and a stepping method's count is its end time over its step. Each answer
// is computed apart from the method's own formula in double precision.
TEST(AskEvidence, ValuesSaidInWordsAreRead) {
    const engine::Engine& e = model_lib::bundled_model();
    constexpr Probe kSaid[] = {
        // RK4, v' = 9.8 - 0.5 v, v(0) = 0, h = 0.2, n = 3.
        {"A ball's speed follows dv/dt = 9.8 - 0.5v and it starts from rest. With RK4 and a step "
         "of 0.2 s, estimate v after 0.6 seconds.",
         "runge_kutta_4", "y_n", 5.079958928776917},
        // Euler, y' = 3 - 0.5 y, y(0) = 0, h = 0.5: 1.5, 2.625, 3.46875.
        {"A tank's salt obeys dy/dt = 3 - 0.5y and it has none at first. Use Euler's method with "
         "a step of 0.5 min to estimate y after 1.5 minutes.",
         "euler_method", "y_n", 3.46875},
        // Heun, v' = 10 - 0.1 v^2, v(0) = 0, h = 0.5, n = 2.
        {"Starting from rest, a stone's speed satisfies dv/dt = 10 - 0.1v^2. Use improved Euler "
         "with step 0.5 s to estimate v after 1 s.",
         "improved_euler_method", "y_n", 7.124929428100586},
        // A rate law in words: y' = 4 - 0.5 y, y(0) = 1; y(2) = 8 - 7/e.
        {"A pond's pollutant level falls by 0.5 times the current level per year while 4 units a "
         "year are dumped in. Starting from 1 unit, what is the level after 2 years?",
         "linear_first_order", "y", 5.424843911799904},
        // "with no velocity": y'' + 0.4 y' + 4 y = 0, y(0) = 0.1, y'(0) = 0, w = sqrt(3.96);
        // y(2) = e^(-0.4) (0.1 cos 2w + (0.02 / w) sin 2w).
        {"A mass on a spring obeys y'' + 0.4y' + 4y = 0, starting 0.1 m from equilibrium with no "
         "velocity. Where is it after 2 seconds?",
         "second_order_homogeneous_ivp", "y", -0.04983256021643454},
        // A start given to the unknown's letter: x(0) = 0.3, w = sqrt(18 / 2) = 3, x(1) =
        // 0.3 cos 3; y(0) = 2 at rest for y'' + 4y = 0, y(1) = 2 cos 2.
        {"A 2 kg mass on a spring with k = 18 starts at x = 0.3 with no velocity. Where is it at "
         "t = 1?",
         "simple_harmonic_motion", "x", -0.2969977489801336},
        {"y'' + 4y = 0; it starts at y = 2 at rest. Where is it at t = 1?",
         "second_order_homogeneous_ivp", "y", -0.8322936730942848},
        // Water dated by its tritium: a quarter left is two half-lives, 2 * 12.3 years.
        {"Tritium has a half-life of 12.3 years and a well's water sample keeps 25% of its "
         "tritium. How many years old is the water?",
         "radiometric_age", "t", 24.6},
    };
    expect_read_whole(e, kSaid);
}

// Targets and capacities said in everyday words, by the cue phrases of their
// roles ("when is T = 40", "down to", "tops out at", "room for", "take"),
// and a value given to the unknown's letter after a target's cue. Answers
// worked by hand: t = ln(65 / 20) / 0.08, t = ln(4) / 0.3, t = ln(4) / 0.1,
// P(4) = 5000 / (1 + 24 e^-2), the upper equilibrium 500 (1 + sqrt(1 - 240 / 400)).
TEST(AskEvidence, TargetsAndCapacitiesSaidInWordsAreRead) {
    const engine::Engine& e = model_lib::bundled_model();
    constexpr Probe kSaid[] = {
        {"A cup of tea at 85 C sits in a 20 C room with k = 0.08 per minute. When is T = 40?",
         "newton_cooling_time", "t", 14.733187454270578},
        {"A culture starts with 100 cells and grows at rate 0.3 per hour. How long until y = 400?",
         "exponential_time_to_reach", "t", 4.620981203732969},
        {"the savings start at 80 dollars and shrink at a continuous rate of 0.1 per year. how "
         "many "
         "years until they are down to 20 dollars?",
         "exponential_time_to_reach", "t", 13.862943611198906},
        // "once" before a clause's subject is "when", no count: ln(15/60) / -0.2.
        {"The caffeine in my blood starts at 60 mg and decays at a continuous rate of 0.2 per "
         "hour. I can sleep once it is down to 15 mg. How many hours is that?",
         "exponential_time_to_reach", "t", 6.931471805599452},
        {"a startup has 200 customers, the market tops out at 5000, and growth is logistic with "
         "rate 0.5 per month. how many customers after 4 months?",
         "logistic_value", "P", 1177.0115156763788},
        {"A fish stock grows at rate 0.4 per year when small and the lake has room for 1000 fish. "
         "Anglers take 60 a year. Find the equilibria.",
         "logistic_harvesting", "y_high", 816.227766016838},
    };
    expect_read_whole(e, kSaid);
}

// The starts of a system said by the nouns that name its unknowns ("Prey x
// and predators y ... starting with 30 prey and 8 predators"), in whatever
// order they are said. Two RK4 steps of h = 0.1 on x' = 0.6x - 0.03xy, y' =
// -0.5y + 0.02xy from (30, 8), computed apart in double precision.
TEST(AskEvidence, TheStartsOfASystemAreReadByTheNounsOfItsUnknowns) {
    const engine::Engine& e = model_lib::bundled_model();
    constexpr Probe kSaid[] = {
        {"Prey x and predators y obey x' = 0.6x - 0.03xy, y' = -0.5y + 0.02xy. Starting with 30 "
         "prey and 8 predators, use RK4 with h = 0.1 to find x and y at t = 0.2.",
         "runge_kutta_4_system", "x_n", 32.2217887022865},
        {"Sheep x and goats y obey x' = 0.6x - 0.03xy, y' = -0.5y + 0.02xy. Starting with 8 goats "
         "and 30 sheep, use RK4 with h = 0.1 to find x and y at t = 0.2.",
         "runge_kutta_4_system", "y_n", 8.197625241938704},
    };
    expect_read_whole(e, kSaid);
}

// A start of a linear system said per numbered component ("6 units in room 1
// and 2 units in room 2", "no heat in room 1") is its vector x0, in the
// order of the components; e^(At) x0 computed apart with mpmath. Said in
// another order, it is never read as the components in question order.
TEST(AskEvidence, AStartOfASystemSaidPerComponentIsItsVector) {
    const engine::Engine& e = model_lib::bundled_model();
    constexpr Probe kSaid[] = {
        {"Two rooms share heat: x1' = -0.5x1 + 0.2x2, x2' = 0.3x1 - 0.4x2. Starting with 6 units "
         "in "
         "room 1 and 2 units in room 2, solve the system and find x1 at t = 2.",
         "linear_system_solution", "x1", 2.8354956463505439},
        {"Two rooms share heat: x1' = -0.5x1 + 0.2x2, x2' = 0.3x1 - 0.4x2. Starting with no heat "
         "in "
         "room 1 and 4 units in room 2, solve the system and find x1 at t = 1.",
         "linear_system_solution", "x1", 0.51543271885851577},
        // The one tank's words ("brine", "salt") do not doubt the reading of
        // the written system, and "how much" asks no amount left. e^(4A) x0
        // by mpmath.
        {"Two tanks exchange brine: x1' = -0.25x1 + 0.1x2, x2' = 0.25x1 - 0.2x2, with 8 kg of salt "
         "in tank 1 and none in tank 2 at the start. How much salt is in tank 1 after 4 minutes?",
         "linear_system_solution", "x1", 3.5944849714592815},
    };
    expect_read_whole(e, kSaid);
    json::Value r = ask::result_to_json(ask::read_question(
        e,
        "Two rooms share heat: x1' = -0.5x1 + 0.2x2, x2' = 0.3x1 - 0.4x2. Starting with 6 units "
        "in room 2 and 2 units in room 1, solve the system and find x1 at t = 2."));
    if (text_of(r, "outcome") == "SOLVED") {
        EXPECT_EQ(json::write(r.get("inputs").get("x0")), "[2.0,6.0]") << json::write(r);
    }
}

// A cue phrase that ends inside a hyphenated word says nothing: "per prey" in
// "per prey-predator meeting" is no gain per prey eaten, so the rate is the
// predation's. Equilibrium x = c / d, y = a / b by hand.
TEST(AskEvidence, ACuePhraseEndingInsideAHyphenatedWordSaysNothing) {
    const engine::Engine& e = model_lib::bundled_model();
    constexpr Probe kSaid[] = {
        {"Prey and predators: prey grow at 0.9 per year and are eaten at rate 0.02 per "
         "prey-predator meeting, predators die off at 0.6 per year and gain 0.004 per meeting. "
         "Find the equilibrium.",
         "lotka_volterra_equilibrium", "x_eq", 150.0},
        {"rabbits grow at 0.8 per year and are eaten at rate 0.02 per rabbit-fox meeting, foxes "
         "die off at 0.5 per year and gain 0.005 per meeting. find the equilibrium",
         "lotka_volterra_equilibrium", "y_eq", 40.0},
        // The gain said "per encounter" as the predation is: y_eq = 1.1 / 0.04.
        {"prey grow at 1.1, are eaten at 0.04 per encounter, predators die at 0.6 and gain 0.01 "
         "per encounter. equilibrium?",
         "lotka_volterra_equilibrium", "y_eq", 27.5},
    };
    expect_read_whole(e, kSaid);
}

// A count written after a list ("0, 2, 4, 2, 0, 2 steps") is no element of
// it. Two Crank-Nicolson steps with r = 1/2 and the ends held, solved apart
// in exact fractions: the middle values 386/289, 548/289, 386/289.
TEST(AskEvidence, ACountAfterAListIsNoElementOfIt) {
    const engine::Engine& e = model_lib::bundled_model();
    for (const char* q : {"Crank-Nicolson with r = 0.5 on the grid u = 0, 2, 4, 2, 0, 2 steps",
                          "CN r=0.5, u = 0,2,4,2,0, 2 steps"}) {
        SCOPED_TRACE(q);
        json::Value r = ask::result_to_json(ask::read_question(e, q));
        ASSERT_EQ(text_of(r, "outcome"), "SOLVED") << json::write(r);
        EXPECT_EQ(json::write(r.get("inputs")), R"({"u":[0.0,2.0,4.0,2.0,0.0],"r":0.5,"n":2})");
        const json::Value* u = answer_value(r, "u");
        ASSERT_NE(u, nullptr) << json::write(r);
        ASSERT_EQ(u->items().size(), 5u);
        const double expected[] = {0.0, 386.0 / 289.0, 548.0 / 289.0, 386.0 / 289.0, 0.0};
        for (std::size_t k = 0; k < 5; ++k)
            EXPECT_NEAR(u->items()[k].to_f64().value_or(NAN), expected[k], 1e-9);
    }
}

// The law the question names decides between two laws over the same kind of
// inputs: "Gompertz" with a carrying capacity is Gompertz growth, never the
// logistic law the capacity's words also fit; a ceiling the growth levels off
// at is its capacity. Words of removal ("removed", "clears") make a rate a
// decrease. Worked apart: y = K exp(ln(y0 / K) e^(-r t)); 50 e^(-0.6) and
// 80 e^(-0.6).
TEST(AskEvidence, TheNamedLawDecidesAndRemovalIsADecrease) {
    const engine::Engine& e = model_lib::bundled_model();
    constexpr Probe kSaid[] = {
        {"A population follows Gompertz growth with rate 0.35 per year and carrying capacity 8600, "
         "starting from 1250. Find the population after 6.5 years.",
         "gompertz_growth", "y", 7053.3745952203575},
        {"A colony grows by the Gompertz law with rate 0.2 per week and levels off at 5000 cells. "
         "It starts with 300 cells. How many cells are there after 10 weeks?",
         "gompertz_growth", "y", 3416.730761557038},
        {"The drug is removed from the body at a continuous rate of 0.2 per hour. If 50 mg were "
         "given, how much remains after 3 hours?",
         "exponential_growth_value", "y", 27.440581804701322},
        {"The kidneys clear a drug at a continuous rate of 15% per hour; starting from 80 mg, how "
         "much is left after 4 hours?",
         "exponential_growth_value", "y", 43.90493088752211},
    };
    expect_read_whole(e, kSaid);
}

// "The damping case" is asked of the characteristic roots, by declaration:
// 2r^2 + 4r + 2 = 0 has the double root -1.
TEST(AskEvidence, TheDampingCaseIsAskedOfTheRoots) {
    const engine::Engine& e = model_lib::bundled_model();
    constexpr Probe kSaid[] = {
        {"2y'' + 4y' + 2y = 0: find the characteristic roots and the damping case.",
         "characteristic_roots", "r1", -1.0},
    };
    expect_read_whole(e, kSaid);
}

// The words before the verb that introduces a written equation name its
// unknown, past the unknown's letter and a bracketed note ("The charge q (in
// coulombs) on a capacitor satisfies dq/dt = ..."), so asking for "the charge"
// asks for what the reading computes: no note says the word is foreign.
// q(1) = 2.5 (1 - e^-2), worked by hand.
TEST(AskEvidence, TheNounNamingAWrittenUnknownNamesItsValue) {
    const engine::Engine& e = model_lib::bundled_model();
    static constexpr const char* q =
        "The charge q (in coulombs) on a capacitor satisfies dq/dt = 5 - 2q with q(0) = 0. What "
        "is the charge at t = 1?";
    constexpr Probe kSaid[] = {{q, "linear_first_order", "y", 2.161661791908468}};
    expect_read_whole(e, kSaid);
    const std::string written = json::write(ask::result_to_json(ask::read_question(e, q)));
    EXPECT_EQ(written.find("'charge'"), std::string::npos) << written;
}

// A growth rate said "equal to" a percentage or a multiple of the size is
// growth at that constant rate, never an equation whose right side is that
// number: 500 e^(0.03 * 10), 100 e^(0.2 * 3) and 1000 e^(0.04 * 5).
TEST(AskEvidence, ARateEqualToAShareOfTheSizeIsExponentialGrowth) {
    const engine::Engine& e = model_lib::bundled_model();
    constexpr Probe kSaid[] = {
        {"A population of 500 grows at a rate equal to 3% per year. How big is it after 10 years?",
         "exponential_growth_value", "y", 674.9294037880015},
        {"A colony grows at a rate equal to 0.2 times its size, starting at 100. How many after 3 "
         "hours?",
         "exponential_growth_value", "y", 182.2118800390509},
        {"An account grows at a rate equal to 4 percent of its value per year, starting at 1000. "
         "Value after 5 years?",
         "exponential_growth_value", "y", 1221.40275816017},
    };
    expect_read_whole(e, kSaid);
}

}  // namespace VN_FILE_ID
}  // namespace
