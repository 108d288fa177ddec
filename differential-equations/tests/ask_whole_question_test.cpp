// The question reader over the built-in model, decided on the whole question:
// questions about something this model does not do get the not-read card
// (no capability, the closest ones as alternatives), while questions that
// name a capability through its name's words and place every stated value
// are answered by that capability rather than by one that merely shares its
// inputs. Expected values are computed by hand (see each row).
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>

#include "ask/ask_read.h"
#include "base/json.h"
#include "model/lib.h"

namespace {
namespace VN_FILE_ID {

std::string text_of(const json::Value& r, const char* member) {
    const json::Value& v = r.get(member);
    return v.is_string() ? v.as_string() : "";
}

// Arithmetic, calculus, linear algebra beyond systems of ODEs, algebra,
// units, geography, fluid flow, chemistry, probability: none of it is a
// capability of the model, whatever words it shares with one.
TEST(AskWholeQuestion, OutOfModelQuestionsGetTheNotReadCard) {
    const engine::Engine& e = model_lib::bundled_model();
    const char* questions[] = {
        "what is 45 divided by 9",
        "differentiate x^3 + 2x",
        "what is the derivative of cos(3x)",
        "find the eigenvectors of [[1, 1], [0, 2]]",
        "what is the inverse of the matrix [[1, 2], [3, 4]]",
        "solve 3x + 5 = 20",
        "what is the square root of 144",
        "simplify (x+1)^2",
        "find the limit of sin(x)/x as x goes to 0",
        "how many centimetres are in 3 inches",
        "what is the population of canada",
        "find the area of a circle of radius 3",
        "the reynolds number of water in a pipe of diameter 0.1 m at 2 m/s",
        "what is the boiling point of water at 2 atm",
        "what is the probability of two heads in three tosses",
    };
    for (const char* q : questions) {
        json::Value r = ask::result_to_json(ask::read_question(e, q));
        std::string outcome = text_of(r, "outcome");
        EXPECT_TRUE(r.get("capability").is_null()) << q << " -> " << json::write(r);
        // With no capability word at all the question is not recognised; with
        // some, it is out of scope and the closest capabilities are offered.
        EXPECT_TRUE(outcome == "OUT_OF_SCOPE" || outcome == "UNRECOGNIZED_FORMAT")
            << q << " -> " << outcome;
        if (outcome == "OUT_OF_SCOPE") {
            EXPECT_TRUE(r.find("alternatives") != nullptr) << q;
        }
        EXPECT_EQ(r.find("answer"), nullptr) << q;
    }
}

struct WholeCase {
    const char* question;
    const char* key;
    const char* output;
    double value;
};

// Each question solved by its capability, with the output's value.
void check_solved(std::span<const WholeCase> cases) {
    const engine::Engine& e = model_lib::bundled_model();
    for (const WholeCase& c : cases) {
        json::Value r = ask::result_to_json(ask::read_question(e, c.question));
        ASSERT_EQ(text_of(r, "outcome"), "SOLVED") << c.question << " -> " << json::write(r);
        EXPECT_EQ(text_of(r, "capability"), c.key) << c.question;
        const json::Value* answer = r.find("answer");
        ASSERT_NE(answer, nullptr) << c.question;
        bool found = false;
        for (const json::Value& v : answer->get("values").items()) {
            if (v.items().size() < 2 || !v.items()[0].is_string() ||
                v.items()[0].as_string() != c.output)
                continue;
            found = true;
            EXPECT_NEAR(v.items()[1].to_f64().value_or(0.0), c.value, 1e-9) << c.question;
        }
        EXPECT_TRUE(found) << c.question << " has no " << c.output;
    }
}

// The capability's name said in the question decides between capabilities
// that all place the stated values; a word the right capability does not
// mention ("largest") is a note, not a failure.
TEST(AskWholeQuestion, TheNameAndTheAskedResultPickTheCapability) {
    const WholeCase cases[] = {
        // y_n = (1 + 2 * 0.05)^4
        {"euler's method for dy/dt = 2y, y(0) = 1, h = 0.05, 4 steps", "euler_method", "y_n",
         1.4641},
        // y_n = 3 * (1 - 0.2)^5
        {"eulers method with step 0.2 for dy/dt = -y, y(0) = 3, 5 steps", "euler_method", "y_n",
         0.98304},
        // y_n = 2 / (1 + 10 * 0.05)^4
        {"backward euler for y' = -10y, y(0) = 2, h = 0.05, 4 steps", "backward_euler_method",
         "y_n", 2.0 / 5.0625},
        // R = 1 / (1 - h lam): "euler" is written only inside "backward euler"
        {"the amplification factor of backward euler at lam = -4 and h = 0.25",
         "amplification_factor", "R", 0.5},
        // omega_r = sqrt(k/m - c^2 / (2 m^2))
        {"at what frequency is the amplitude largest: m = 2, c = 1, k = 8, F0 = 3",
         "practical_resonance", "omega_r", 1.9685019685029528},
        // a sweep of the forcing frequency looks for the peak: c^2 = 2.25 > 2mk = 2, so the
        // amplitude only falls and the peak is at 0
        {"I'm sweeping ω in y'' + 1.5y' + y = 3cos(ωt) and the steady-state amplitude just "
         "decreases. Should there be a maximum at some nonzero ω? If so, where?",
         "practical_resonance", "omega_r", 0.0},
        // "whether" opens what is asked, and poles "lie" somewhere: the roots of s^4 + 2s^3 +
        // 3s^2 + 4s + 5 are -1.288 +- 0.858i and 0.288 +- 1.416i, two on the right
        {"The closed-loop characteristic polynomial is s⁴ + 2s³ + 3s² + 4s + 5. Use the Routh "
         "array to determine whether the system is stable and how many poles lie in the right "
         "half-plane.",
         "routh_hurwitz", "rhp_roots", 2.0},
        // A drip that puts medicine in while the body removes a part of it: y' + ay = b from
        // none, y = (b/a)(1 - e^{-at}) = 80(1 - e^{-1.5})
        {"A drip puts medicine into my blood at 20 mg per hour and my body removes a quarter of "
         "what is there each hour (continuously). I start with none of it. How much is in me "
         "after 6 hours?",
         "linear_first_order", "y", 62.149587188125615},
        // Connected tanks of brine name the linear system; the first tank's amount is x1 of
        // e^{6A} (40, 0) (mpmath's expm).
        {"Two connected tanks exchange brine, and the amounts of salt satisfy x' = Ax with A = "
         "[[-0.25, 0.1], [0.25, -0.2]]. Initially x1 = 40 and x2 = 0. How much salt is in the "
         "first tank at t = 6?",
         "linear_system_solution", "x1", 13.725912866947134},
    };
    check_solved(cases);
}

// An equation written with no setting (no mass, no spring, no unit) is read
// by the capability of plain coefficients, not by one whose inputs are a mass
// and a stiffness the question never mentions.
TEST(AskWholeQuestion, AnEquationWithoutASettingIsReadByItsCoefficients) {
    const WholeCase cases[] = {
        // y'' + 4y = 0, y(0) = 0, y'(0) = 2: y = sin(2t), at t = 1 sin(2)
        {"solve 2y'' + 8y = 0 with y(0) = 0 and y'(0) = 2, find y at t = 1",
         "second_order_homogeneous_ivp", "y", 0.9092974268256817},
        // y = 2 cos(2t), at t = 0.5 2 cos(1)
        {"y''+4y=0, y(0)=2, y'(0)=0. what is y when t = 0.5?", "second_order_homogeneous_ivp", "y",
         1.0806046117362795},
    };
    check_solved(cases);
}

// Written equations read whole are read as written, whatever the setting's
// words: the capability of the written mathematics (the linear system; RK4),
// not the one the words name (an oscillator; a falling body). The system's
// start is a vector no words give, so it stays a closest match; RK4's start
// "from rest" is y0 = 0 at t0 = 0, and its end time 1 s with steps of 0.25 s
// is n = 4, so it is answered.
TEST(AskWholeQuestion, WrittenEquationsOutrankTheSettingsWords) {
    const engine::Engine& e = model_lib::bundled_model();
    json::Value r = ask::result_to_json(ask::read_question(
        e,
        "A weight on a spring moves by x' = y, y' = -4x, where y is its velocity. Starting "
        "from rest, where is it at t = 2?"));
    EXPECT_EQ(text_of(r, "capability"), "linear_system_solution") << json::write(r);
    EXPECT_EQ(r.find("answer"), nullptr) << json::write(r);
    // Four classical RK4 steps of v' = 9.8 - 0.1 v^2 from v(0) = 0, computed
    // apart in double precision.
    const WholeCase cases[] = {
        {"A falling stone's speed obeys dv/dt = 9.8 - 0.1v^2 and it is dropped from rest. Use "
         "RK4 with a step of 0.25 s to estimate v after 1 s.",
         "runge_kutta_4", "y_n", 7.496700033290556},
    };
    check_solved(cases);
}

// Ways of stating a value that name no input: clock times as the hours
// between them, a function under another letter, a step written "dt" or
// "Δt", a system written without blanks, a length in cm beside SI units, and
// negations that negate nothing asked.
TEST(AskWholeQuestion, ValuesStatedWithoutTheirInputsName) {
    const WholeCase cases[] = {
        // 9am to 5pm is 8 hours, two half-lives: 200 / 4
        {"a 200 mg dose of a drug with a half-life of 4 hours is taken at 9am. how much is left "
         "at 5pm?",
         "half_life_decay", "N", 50.0},
        // 10:30 to 1 pm is 2.5 hours: 400 e^(0.2 * 2.5)
        {"400 bacteria at 10:30 am grow exponentially with k = 0.2 per hour. how many at 1 pm?",
         "exponential_growth_value", "y", 400.0 * 1.6487212707001282},
        // L{cos t}(2) = 2 / (4 + 1)
        {"laplace transform of g(t) = cos t at s = 2", "laplace_transform", "F", 0.4},
        // RK4 on x' = y, y' = -x from (1, 0): one step of 0.1 gives
        // x = 1 - 0.1^2/2 + 0.1^4/24
        {"use rk4 on x' = y, y' = -x with x(0) = 1, y(0) = 0, dt = 0.1, 1 step",
         "runge_kutta_4_system", "x_n", 1.0 - 0.005 + 0.0001 / 24.0},
        // h_max = 2 / 8 for forward Euler
        {"largest step size for forward euler with lambda = -8 so it doesnt blow up",
         "explicit_step_limit", "h_max", 0.25},
        // r = alpha dt / dx^2 = 0.5 * 0.005 / 0.01, the steps written with a capital delta
        {"ftcs for u_t = 0.5u_xx with Δx = 0.1 and Δt = 0.005: mesh ratio and is it stable?",
         "explicit_heat_stability", "r", 0.25},
        // R0 = beta / gamma; "never" inside the relative clause negates nothing
        {"sir model with beta = 0.5, gamma = 0.2, S0 = 0.99, I0 = 0.01: find R0 and the "
         "fraction that never gets sick",
         "sir_epidemic", "R0", 2.5},
        // det [[3, -2], [4, -1]] = -3 + 8, the system written without blanks
        {"classify the origin for x'=3x-2y, y'=4x-y", "phase_portrait_2x2", "det", 5.0},
        // "what kind of equilibrium" names the classification, not the stability alone:
        // det [[0.5, 2], [1.5, -1]] = -0.5 - 3
        {"what kind of equilibrium is this? x' = 0.5x + 2y, y' = 1.5x - y. I think the "
         "eigenvalues have opposite signs, so a saddle? Can someone confirm and give the "
         "eigenvalues?",
         "phase_portrait_2x2", "det", -3.5},
        // P^2 - 1000 P + 150000 = 0: the equation is logistic growth with
        // harvesting, not any f(P)
        {"dP/dt = 0.4P(1 - P/1000) - 60. find the equilibria and their stability",
         "logistic_harvesting", "y_high", 500.0 + 0.5 * 632.4555320336759},
        // h = e^-t - e^-2t; the zero initial conditions written, chained
        {"y'' + 3y' + 2y = δ(t), y(0) = y'(0) = 0. find y(1)", "ode_impulse_response", "h",
         0.36787944117144233 - 0.1353352832366127},
        // (sin * cos)(t) = t sin(t) / 2, at t = pi/2 given as a multiple of pi
        {"convolution of f(t) = sin t and g(t) = cos t at t = pi/2", "convolution_integral",
         "value", 0.7853981633974483},
        // A system's output: the input t convolved with its impulse response, the variable
        // ending a sentence; by quadrature, int_0^3 (3 - s) e^(-0.8s) sin(2s) ds
        {"The impulse response is e^(-0.8t) sin(2t) and the input is t. By convolution, what is "
         "the output at t = 3?",
         "convolution_integral", "value", 1.1613733777398744},
        // det of the Jacobian [[1, 2], [-3, 1]] at the origin, the point said in words
        {"type of the equilibrium at the origin for x' = x + 2y - x^2, y' = -3x + y",
         "nonlinear_equilibrium_type", "det", 7.0},
        // 5 cm beside N/m is 0.05 m: x = 0.05 cos(8 * 1)
        {"a 0.25 kg mass on a spring of stiffness 16 N/m is pulled 5 cm from equilibrium and "
         "released. find its position after 1 s.",
         "simple_harmonic_motion", "x", 0.05 * -0.14550003380861354},
    };
    check_solved(cases);
}

// Shapes in which students write values: a map with an arrow, intervals and
// rectangles as ranges or with pi, the asked time of a one-step method,
// "twice", a concentration per gallon and "one hour", a length divided into
// cells, a terminal speed for the drag coefficient, a delay written as "for
// t >= c" or as a decimal step, absences and conditions that negate nothing.
TEST(AskWholeQuestion, ShapesOfWrittenValues) {
    const WholeCase cases[] = {
        // the upper 2-cycle point (r + 1 + sqrt((r - 3)(r + 1))) / (2r), r = 3.1
        {"2-cycle for x -> 3.1x(1-x)? upper point", "logistic_map_two_cycle", "q",
         0.7645665199585944},
        // b_5 of 1 on (0, pi): 4 / (5 pi)
        {"fourier sine series of f(x)=1 on (0,pi) whats b5", "fourier_sine_coefficient", "b_n",
         0.25464790894703254},
        // sum over n <= 25 of 2a(-1)^(n+1)/(n pi) sinh(n pi y/a)/sinh(n pi b/a) sin(n pi x/a)
        {"Laplace eq., 0 ≤ x ≤ 3, 0 ≤ y ≤ 2; u(x,2) = x, u = 0 on the other sides; N = 25. "
         "u(1,1)?",
         "laplace_equation_rectangle", "u", 0.4210789887227582},
        // four Heun steps of 0.05 on y' = 3 - 2y from 0
        {"Using the improved Euler method with step size 0.05, approximate the value at t = 0.2 "
         "of the solution of y' = 3 - 2y with y(0) = 0.",
         "improved_euler_method", "y_n", 0.4937970740625},
        // two midpoint steps of 0.1 on y' = t^2 + y from 1
        {"Apply the explicit midpoint method twice with h = 0.1 to y' = t^2 + y, y(0) = 1.",
         "midpoint_method", "y_n", 1.22360125},
        // c_in V (1 - e^(-r t / V)) with t = 60 min
        {"A 1000-gallon tank is full of pure water. Brine with 2 lb of salt per gallon is pumped "
         "in at 10 gal/min, and the mixture is pumped out at the same rate. How much salt is in "
         "the tank after one hour?",
         "mixing_tank", "A", 902.3767278119473},
        // c dt / dx with dx = 2 / 100
        {"The advection equation u_t + 3u_x = 0 is solved with the upwind scheme on a 2 m domain "
         "divided into 100 equal cells, with a time step of 0.005 s. What is the Courant number?",
         "cfl_condition", "courant", 0.75},
        // c = m g / v_t = 1: v = 49 (1 - e^(-4/5))
        {"A 5 kg package is dropped from rest. Air resistance is proportional to velocity, and "
         "the package's terminal speed is 49 m/s; take g = 9.8 m/s². How fast is it falling "
         "after 4 s?",
         "linear_drag_velocity", "v", 26.982880758256144},
        // e^(-cs) / (s^2 + 1)
        {"Laplace transform of sin(t-0.5)u(t-0.5) at s = 2", "laplace_time_shift", "F",
         0.07357588823428847},
        {"A sine signal is switched on 1.5 seconds late, so the input is sin(t - 1.5) for t ≥ 1.5 "
         "and zero before. Evaluate its Laplace transform at s = 3.",
         "laplace_time_shift", "F", 0.0011108996538242307},
        // F0 / (2 m w0) t sin(w0 t), w0 = 5
        {"A 2 kg mass on a spring with k = 50 N/m and no damping is pushed by 8cos(5t), right at "
         "its natural frequency. Find the displacement at t = 3.",
         "undamped_resonance", "y", 0.7803454081885403},
        // four RK4 steps of 0.25 on y' = -2ty from 1: the expression after "f=" read whole
        {"RK4 f=-2*t*y t0=0 y0=1 h=0.25 n=4", "runge_kutta_4", "y_n", 0.3679344950875605},
        // five Heun steps of 1: the time "after 5 years" is t0 + n h
        {"Use Heun's method with step 1 on y' = 0.3y - 0.001y^2, y(0) = 50 to estimate y after "
         "5 years.",
         "improved_euler_method", "y_n", 141.2338134081323},
        // 100 * 1.1^3: "a one-year step" is h = 1
        {"Use Euler's method with a one-year step on y' = 0.1y, y(0) = 100 to estimate y after 3 "
         "years",
         "euler_method", "y_n", 133.10000000000005},
        // v_t tanh(g t / v_t + artanh(v0 / v_t)), v_t = sqrt(m g / c): a condition with its unit
        {"m v' = m g - c v^2 with m = 2 kg, c = 0.1, g = 9.8, v(0) = 3 m/s. v(1)?",
         "quadratic_drag_velocity", "v", 10.147033188408972},
        // e^(-2s) s / (s^2 + 1) at s = 1: a step glued to the factor after it
        {"laplace of u(t-2)cos(t-2) at s = 1", "laplace_time_shift", "F", 0.06766764161830635},
        // c / (2 sqrt(m k)) with m = 0.5
        {"A half-kilogram mass sits on a spring of stiffness 50 N/m with a damper of 2 N·s/m. "
         "What is the damping ratio?",
         "damped_oscillator_parameters", "zeta", 0.2},
        // F0 / (2 m w0) t sin(w0 t) with m = 1, w0 = 3: "unit mass", "frictionless"
        {"A unit mass on a frictionless spring of stiffness 9 starts at rest at equilibrium and is "
         "driven by 6cos(3t), right at its natural frequency. What is its displacement at t = 1?",
         "undamped_resonance", "y", 0.1411200080598672},
        // K / (1 + (K / P0 - 1) e^(-r t)): "cap 2k", "w/ 100", ".5"
        {"logistic, carrying cap 2k, starts w/ 100, r = .5 per yr. pop after 4 yrs?",
         "logistic_value", "P", 560.0091243301479},
        // two RK4 steps of 0.1 on x' = y, y' = -x: "after 0.2 seconds" is t0 + n h
        {"Use RK4 with a step of 0.1 on x' = y, y' = -x with x(0) = 1, y(0) = 0 to estimate x "
         "after 0.2 seconds",
         "runge_kutta_4_system", "x_n", 0.9800665972395833},
        // T ln(1/p) / ln 2 counted in billions of years, p = 1 - 0.2
        {"A rock has lost 20% of its uranium; the half-life is 4.5 billion years. How many billion "
         "years ago did it form?",
         "radiometric_age", "t", 1.4486764269931307},
        // 500 e^(-0.2): the written rate is the input, not a half-life computed from it
        {"dP/dt = -0.1P, P(0) = 500. What is P(2)?", "exponential_growth_value", "y",
         409.36537653899095},
        // r^2 - 4 = 0: y = t^2 + t^-2 at t = 2, "t²y''" a power glued to the unknown
        {"Solve t²y'' + ty' - 4y = 0, y(1) = 2, y'(1) = 0, and find y(2).", "cauchy_euler_ivp", "y",
         4.25},
        // x_eq = c / d with c = ln 2 / 1
        {"Without predators the prey population would double every 2 years; without prey the "
         "predators would die off with a half-life of 1 year. The predation rate is b = 0.01 and "
         "the predators' growth per prey is d = 0.002. What are the coexistence populations?",
         "lotka_volterra_equilibrium", "x_eq", 346.5735902799726},
    };
    check_solved(cases);
}

// Forcings and conditions said in words or written with a name: a mass,
// damper and spring in words with a force "2 cos t", "F(t) = 6 cos 3t
// newtons", "8 cos(ωt) N", ω driven "at 0.5 cycles per second", a kick or a
// step "at t = 0" for an equation whose right side is "f(t)" or "(input)";
// a share "of the population", hunters who "remove", "when will there be",
// an "a by b" rectangle with "u = x on the top edge".
TEST(AskWholeQuestion, ForcingsAndConditionsInWords) {
    const WholeCase cases[] = {
        // y'' + 9y = 2 cos t from rest at 0: (cos t - cos 3t) / 4
        {"A unit mass on a spring of stiffness 9 with no friction starts at rest at equilibrium "
         "when a force 2 cos t begins to act. Where is it at t = 1?",
         "forced_oscillator_ivp", "y", 0.38257370061714629},
        // F0 / sqrt((k - m w^2)^2 + (c w)^2) = 6 / sqrt(14^2 + 12^2)
        {"A 2 kg mass on a spring of stiffness 32 N/m with a damping coefficient of 4 N·s/m is "
         "pushed by an external force F(t) = 6 cos 3t newtons. What is the steady-state "
         "amplitude?",
         "steady_state_amplitude", "amplitude", 0.32539568672798426},
        // sqrt(k/m - c^2 / (2 m^2)) = sqrt(25 - 2)
        {"A 2 kg mass on a spring with k = 50 N/m and a damper with c = 4 N·s/m is driven by a "
         "force 8 cos(ωt) N. At what frequency ω is the steady-state amplitude largest?",
         "practical_resonance", "omega_r", 4.7958315233127195},
        // w = 2 pi 0.5: 5 / sqrt((20 - pi^2)^2 + (2 pi)^2)
        {"The system y'' + 2y' + 20y = 5cos ωt is driven at 0.5 cycles per second. What is the "
         "amplitude of the steady-state response?",
         "steady_state_amplitude", "amplitude", 0.41943809554000784},
        // 1 / ((s + 1)(s + 3)): (e^-t - e^-3t) / 2 at t = 1
        {"The system y'' + 4y' + 3y = f(t) is at rest and gets a unit kick at t = 0 (an "
         "impulse). What is its output at t = 1?",
         "ode_impulse_response", "h", 0.15904618640178919},
        // 1 / (s (s + 1)(s + 2)): 1/2 - e^-t + e^-2t / 2 at t = 1
        {"A system y'' + 3y' + 2y = (input) starts at rest; a unit step input is switched on at "
         "t = 0. What is the output at t = 1?",
         "ode_step_response", "y", 0.19978820044686402},
        // beta / gamma
        {"The transmission rate is 0.5 and the recovery rate is 0.25. Initially 2% of the "
         "population is infected and the rest are susceptible. What is R0?",
         "sir_epidemic", "R0", 2.0},
        // K/2 (1 + sqrt(1 - 4H/(rK)))
        {"A deer herd grows logistically with r = 0.5 per year and carrying capacity 1000; "
         "hunters remove 50 deer per year. Find the equilibrium populations.",
         "logistic_harvesting", "y_high", 887.29833462074169},
        // ln(1000 / 200) / 0.1
        {"A colony of 200 bacteria grows at a continuous rate of 10% per hour. When will there be "
         "1000 bacteria?",
         "exponential_time_to_reach", "t", 16.094379124341004},
        // k = 2 sqrt(9) / 12 from the emptying time: (sqrt(9) - k t / 2)^2 at t = 4
        {"A tank obeys dh/dt = -k√h. The water starts 9 ft deep and the tank is empty after 12 "
         "minutes. How deep is the water after 4 minutes?",
         "torricelli_draining", "h", 4.0},
        // tan(2 mu) = -mu, lambda = mu^2: "the end x = 2" is L again, "held at zero" assumed
        {"A rod loses heat by convection from its end x = 2 while its other end is held at zero. "
         "X'' + λX = 0, X(0) = 0, X'(2) + X(2) = 0. Find the smallest eigenvalue.",
         "robin_eigenvalues", "lambda_n", 1.3097998250488812},
        // c = 0.8 kg/s from "newtons for every metre per second": (m g / c)(1 - e^(-c t / m))
        {"A 4 kg box is dropped from rest. The air pushes back with 0.8 newtons for every metre "
         "per second of speed, and g = 9.8 m/s². How fast is it falling after 2 s?",
         "linear_drag_velocity", "v", 16.154317744253675},
        // Ta + (T0 - Ta) e^(-k t): "how hot" asks a temperature
        {"A cup of tea at 90°C is left in a 20°C room. Its cooling constant is 0.05 per minute. "
         "How hot is it after 10 minutes?",
         "newton_cooling_temperature", "T", 62.457146179884340},
        // the same series as "0 ≤ x ≤ 3, 0 ≤ y ≤ 2" above
        {"Solve Laplace's equation on a 3 by 2 rectangle with u = x on the top edge and 0 on the "
         "other sides. Find u(1, 1) with 25 terms.",
         "laplace_equation_rectangle", "u", 0.4210789887227582},
    };
    check_solved(cases);
}

// Numbers written with blanks alone are a list; a fixed point of a written
// system is the equilibrium of that system, not of a map.
TEST(AskWholeQuestion, BlankListsAndFixedPoints) {
    const engine::Engine& e = model_lib::bundled_model();
    json::Value r = ask::result_to_json(ask::read_question(
        e,
        "explicit heat scheme with r = 0.25, initial values 0 4 8 4 0 (ends fixed), what are "
        "the values after 1 step"));
    EXPECT_EQ(text_of(r, "capability"), "heat_ftcs_steps") << json::write(r);
    EXPECT_EQ(json::write(r.get("inputs").get("u")), "[0.0,4.0,8.0,4.0,0.0]") << json::write(r);
    r = ask::result_to_json(ask::read_question(
        e, "what kind of fixed point is (2, 0) for x' = x(2 - x - y), y' = y(x - 1)?"));
    EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << json::write(r);
    EXPECT_EQ(text_of(r, "capability"), "nonlinear_equilibrium_type") << json::write(r);
}

// What only looks like a value is not answered as one: a count of things
// said in words ("the two equilibria" is no rho: the threshold is computed
// from sigma and beta, 10 (10 + 8/3 + 3)/(10 - 8/3 - 1) = 470/19), and a
// forcing written with its size that the reading's capability has no input
// for.
TEST(AskWholeQuestion, CountsAndUnreadFormsAreNoAnswer) {
    const engine::Engine& e = model_lib::bundled_model();
    const char* kLorenz =
        "For the Lorenz equations with the classic values σ = 10 and β = 8/3, at what Rayleigh "
        "number do the two equilibria away from the origin lose their stability?";
    const WholeCase kThreshold[] = {{kLorenz, "lorenz_hopf_threshold", "rho_H", 470.0 / 19.0}};
    check_solved(kThreshold);
    json::Value r = ask::result_to_json(ask::read_question(e, kLorenz));
    EXPECT_EQ(r.get("inputs").find("rho"), nullptr) << json::write(r);
    r = ask::result_to_json(ask::read_question(
        e,
        "A 1 kg mass hangs on a spring with k = 25 N/m and a damper with c = 2 N·s/m. It is "
        "driven by a force 10 cos(3t) N. What is its damping ratio?"));
    EXPECT_NE(text_of(r, "outcome"), "SOLVED") << json::write(r);
}

// Two methods written, each on its own: the reader does not pick one.
TEST(AskWholeQuestion, TwoWrittenChoicesAreNotOne) {
    const engine::Engine& e = model_lib::bundled_model();
    json::Value r = ask::result_to_json(ask::read_question(
        e, "amplification factor of euler and of backward euler for lam = -4, h = 0.25"));
    EXPECT_NE(text_of(r, "outcome"), "SOLVED") << json::write(r);
    EXPECT_EQ(r.find("answer"), nullptr);
}

// "From rest" is an initial velocity of 0, also where that input's meaning
// has a word between ("initial downward velocity" of quadratic drag).
TEST(AskWholeQuestion, FromRestIsNoInitialVelocity) {
    const engine::Engine& e = model_lib::bundled_model();
    json::Value r = ask::result_to_json(ask::read_question(
        e,
        "an object of mass 5 falls from rest with drag coefficient c = 0.4, g = 9.8. its "
        "velocity after 2 s?"));
    EXPECT_EQ(text_of(r, "capability"), "quadratic_drag_velocity") << json::write(r);
    const json::Value* v0 = r.get("inputs").find("v0");
    ASSERT_NE(v0, nullptr) << json::write(r);
    EXPECT_EQ(v0->to_f64().value_or(-1.0), 0.0);
}

// Words around the written mathematics: the asked part after a colon or in
// the sentence that ends in "?", the thing an equation's unknown stands for,
// a condition set off in brackets, every value asked of a system, a count
// before a plural noun, the pronoun after an ordinal, the plain reading of a
// written equation before one that must work its values out, points written
// with pi, a negation that describes the asked noun ("never gets sick"). The
// values are worked out apart (closed forms, or the scheme by hand).
TEST(AskWholeQuestion, WordsAroundTheWrittenMathematics) {
    const WholeCase kCases[] = {
        {"Logistic growth with r = 0.3, K = 800, P0 = 40: population at t = 5", "logistic_value",
         "P", 152.687110604809389},
        {"dN/dt = 0.4N(1 - N/600), N(0) = 30. Find N(5).", "logistic_value", "P",
         168.002737299044350},
        {"A 0.5 kg mass on a spring with k = 2 N/m is pulled 0.3 m from equilibrium and "
         "released. Where is it after 1 s?",
         "simple_harmonic_motion", "x", -0.124844050964142716},
        {"An island can support at most 500 rabbits. 20 rabbits are released and they grow "
         "logistically with r = 0.4 per month. How many after 6 months?",
         "logistic_value", "P", 157.369740837305292},
        {"A population is 400 initially and 1000 after 4 years. Assuming exponential growth, "
         "what is the growth rate?",
         "exponential_from_two_points", "k", 0.229072682968538766},
        {"A radioactive sample of 5 kg decays with rate constant 0.05 per year. How much is "
         "left after 10 years?",
         "exponential_growth_value", "y", 3.03265329856316712},
        {"The level y of a tank obeys y' + 0.2y = 4 and starts empty (y(0) = 0). Find y at "
         "t = 3.",
         "linear_first_order", "y", 9.02376727811947135},
        {"Use RK4 with h = 0.05 on x' = -y, y' = x, with x(0) = 1 and y(0) = 0, to find x(0.1) "
         "and y(0.1).",
         "runge_kutta_4_system", "y_n", 0.0998334114474826389},
        {"Exponential model with y(2) = 30 and y(5) = 60. Find k and y(0).",
         "exponential_from_two_points", "y0", 18.8988157484230975},
        {"A fish population satisfies dP/dt = 0.2P with P(0) = 100. Use Euler's method with a "
         "step of 0.5 to estimate the population after 2 years.",
         "euler_method", "y_n", 146.41},
        {"eigenvalues of y'' + λy = 0 with y(0) = 0 and y(2) = 0: the 3rd one",
         "sturm_liouville_eigenvalues", "lambda_n", 22.2066099024510569},
        // Insulated at x = 0, held at zero at the far end: ((2n - 1) pi / 2L)^2 with n = 3,
        // L = 0.85.
        {"separating variables for a 0.85 m rod, insulated at x = 0 and held at zero at the far "
         "end, i get X'' + lambda X = 0. whats the third eigenvalue?",
         "sturm_liouville_eigenvalues", "lambda_n", 85.37720070146504},
        {"A mass of 1 kg on a spring of stiffness 9 N/m with damping 2 N·s/m is driven by "
         "F(t) = 5 cos 2t newtons. What is the amplitude of the motion in the long run?",
         "steady_state_amplitude", "amplitude", 0.780868809443030328},
        {"For y' = -y with y(0) = 1, what does Euler's method give at t = 1 with ten equal "
         "steps?",
         "euler_method", "y_n", 0.3486784401},
        // The earlier time is the condition's: 90 - 0.5*0.2*70 = 83, 83 - 0.5*0.2*63.
        {"The temperature of a cup of tea changes as dT/dt = -0.2(T - 20), t in minutes. At "
         "t = 0 the tea is at 90 °C. Use Euler's method with a step of 0.5 minutes to estimate "
         "the temperature at t = 1.",
         "euler_method", "y_n", 76.7},
        // y = 2 cos 2x + 3 sin 2x.
        {"Solve y'' + 4y = 0 with y(0) = 2 and y(pi/4) = 3; find y(pi/8).",
         "boundary_value_problem", "y", 3.53553390593273762},
        {"A 2 m rod with diffusivity 0.5 is uniformly at 80 degrees and its ends are held at 0. "
         "Using 20 terms, what is the temperature at the middle after 1 second?",
         "heat_equation_series", "u", 29.6621943839619124},
        // ln(S/0.98) = 2.5 (S - 1).
        {"In a city each sick person infects 0.5 others per day and people recover after 5 "
         "days. If 2% are infected at first and the rest are susceptible, what fraction of the "
         "city never gets sick?",
         "sir_epidemic", "S_inf", 0.104445629680166159},
        // A choice by a name the model declares for it: Heun's stability
        // function 1 + z + z^2/2 is 1 at z = -2; RK4's polynomial is 1 again
        // at z = -2.785293563405282 (1 + z/2 + z^2/6 + z^3/24 = 0).
        {"What is the biggest stable step size of the improved Euler method for y' = -4y?",
         "explicit_step_limit", "h_max", 0.5},
        {"Largest step size for which the classical Runge-Kutta method stays stable on "
         "y' = -5y?",
         "explicit_step_limit", "h_max", 0.557058712681056325},
        // "cv²" written with the input's own letter names the quadratic form;
        // c = 50*9.8/4^2, and v(2) from integrating v' = 9.8 - (c/50) v^2.
        {"A 50 kg parachutist falling at 30 m/s opens the chute; the drag force is then cv² and "
         "the terminal speed is 4 m/s. With g = 9.8 m/s², find the speed 2 s after the chute "
         "opens.",
         "quadratic_drag_velocity", "v", 4.00033924769968850},
        // A start "with no vertical speed" is a start from rest: v = vt tanh(g t / vt) with
        // vt = sqrt(72 * 9.81 / 0.27).
        {"How fast is a skydiver falling 8 seconds after she jumps? She is 72 kg, the air "
         "resistance on her is 0.27v² N, she leaves the plane with no vertical speed, and we use "
         "g = 9.81 m/s².",
         "quadratic_drag_velocity", "v", 46.603752442065241},
        // Ends "in ice water (0 degrees)" are the ends at zero the series assumes; the sum of
        // its first 25 terms with b_n = 50 * 4L^2 (1 - (-1)^n) / (n pi)^3.
        {"A 0.6 m aluminium bar has diffusivity 0.000097 m^2/s. Both ends sit in ice water (0 "
         "degrees) and the initial temperature is 50x(0.6 - x). Using 25 terms of the series, "
         "what is the temperature at x = 0.2 after 600 s?",
         "heat_equation_series", "u", 0.81562267500732784},
        // The predators' gain "per rabbit eaten": x* = c/d = 60, y* = a/b = 20.
        {"Rabbits grow at rate 0.5 and are eaten at rate 0.025; foxes die at rate 0.3 and grow "
         "by 0.005 per rabbit eaten. Find the equilibrium of this predator-prey model.",
         "lotka_volterra_equilibrium", "x_eq", 60.0},
    };
    check_solved(kCases);
    // The ends held at 0 are the list's own ends, no value left over; one
    // Crank-Nicolson step with r = 1 from 0, 10, 30, 10, 0 solves
    // [2 -1/2 0; -1/2 2 -1/2; 0 -1/2 2] u = (15, 10, 15).
    const engine::Engine& e = model_lib::bundled_model();
    json::Value r = ask::result_to_json(ask::read_question(
        e,
        "A rod is divided into five grid points with temperatures 0, 10, 30, 10 and 0; its ends "
        "are held at 0. Take one Crank-Nicolson step with r = 1."));
    ASSERT_EQ(text_of(r, "outcome"), "SOLVED") << json::write(r);
    EXPECT_EQ(text_of(r, "capability"), "crank_nicolson_steps");
    std::vector<double> grid;
    for (const json::Value& v : r.get("answer").get("values").items())
        if (v.items().size() >= 2 && v.items()[0].is_string() && v.items()[0].as_string() == "u")
            for (const json::Value& x : v.items()[1].items())
                grid.push_back(x.to_f64().value_or(-1));
    EXPECT_EQ(grid, (std::vector<double>{0, 10, 10, 10, 0})) << json::write(r);
    // "one" before the word of a count a few words on is one step, not a
    // pronoun: u_2 = 80 + 0.25 (40 - 160 + 40) = 60.
    r = ask::result_to_json(ask::read_question(
        e, "one explicit finite difference rod step with r = 0.25 on u = [0, 40, 80, 40, 0]"));
    ASSERT_EQ(text_of(r, "outcome"), "SOLVED") << json::write(r);
    EXPECT_EQ(text_of(r, "capability"), "heat_ftcs_steps");
    EXPECT_EQ(json::write(r.get("answer").get("values").items()[0].items()[1]), "[0,40,60,40,0]")
        << json::write(r);
}

// Values said through another quantity or written out as products: a part
// or a multiple of the starting amount (also when that amount is said in
// words), the share of the excess temperature lost each minute (k = -ln(1 -
// p)), a second-order Runge-Kutta method named beside its own name, and the
// factors of a written product that are the inputs as they stand. The values
// are worked out apart: t = ln(y1/y0)/k; t = ln((T0 - Ta)/(T1 - Ta))/k with
// k = -ln 0.95; the midpoint step on y' = y multiplies by 1 + h + h^2/2;
// A = c_in V + (A0 - c_in V) e^{-r t / V}.
TEST(AskWholeQuestion, ValuesSaidThroughOtherQuantities) {
    const WholeCase kCases[] = {
        {"A radioactive sample follows N' = -0.1N with N(0) = 500. How long until it is a "
         "quarter of its initial amount?",
         "exponential_time_to_reach", "t", 13.8629436111989062},
        {"A culture starts with 400 cells and decays with k = -0.2. How long until it reaches an "
         "eighth of its starting value?",
         "exponential_time_to_reach", "t", 10.3972077083991797},
        {"An account starts with 1000 dollars and grows with k = 0.05. How long until it reaches "
         "3 times its starting value?",
         "exponential_time_to_reach", "t", 21.9722457733621938},
        {"A cup of tea at 85 °C sits in a 25 °C kitchen. Every minute the difference between the "
         "tea and the kitchen falls by 5%. When does the tea reach 40 °C?",
         "newton_cooling_time", "t", 27.0268146679297722},
        {"Use the explicit midpoint method (a second-order Runge-Kutta method) with h = 0.2 for "
         "two steps on y' = y, y(0) = 1. What is y(0.4)?",
         "midpoint_method", "y_n", 1.4884},
        {"Q' = 2(0.5) - (2/100)Q, Q(0) = 10. Find Q(30).", "mixing_tank", "A", 28.0475345562389427},
    };
    check_solved(kCases);
}

// A question that asks for one of the reading's own inputs ("t?"), or asks
// in an earlier clause for what the reading does not give ("find the
// characteristic roots and say ..."), is not answered by that reading; it is
// still shown as its closest match, since "what kind of damping" asks about
// a thing the model knows.
TEST(AskWholeQuestion, WhatIsAskedMustBeGiven) {
    const engine::Engine& e = model_lib::bundled_model();
    const std::pair<const char*, const char*> kCases[] = {
        {"k = -0.5, y0 = 40, target 5. t?", "exponential_time_to_reach"},
        {"A 2 kg mass on a spring with k = 8 N/m and a damper with c = 8 N·s/m obeys my'' + cy' "
         "+ ky = 0. Find the characteristic roots and say what kind of damping it has.",
         "characteristic_roots"},
    };
    for (const auto& [question, key] : kCases) {
        json::Value r = ask::result_to_json(ask::read_question(e, question));
        EXPECT_TRUE(r.get("capability").is_string()) << json::write(r);
        if (text_of(r, "outcome") == "SOLVED") {
            EXPECT_EQ(text_of(r, "capability"), key) << json::write(r);
        }
    }
}

// "What kind of damping" asks for the result of that name, so a question that
// also asks for the roots is the characteristic roots' (which give both), not
// the oscillator parameters' (which give no root). Roots by the quadratic
// formula, the kind from the sign of b^2 - 4ac.
TEST(AskWholeQuestion, AKindAskedByItsNameIsThatResult) {
    const engine::Engine& e = model_lib::bundled_model();
    struct KindCase {
        const char* question;
        double r1;
        const char* damping;
    };
    const KindCase kCases[] = {
        // 2r^2 + 3r + 1 = (2r + 1)(r + 1): -1 and -1/2, b^2 - 4ac = 1 > 0
        {"A mass-spring-damper obeys 2y'' + 3y' + y = 0. Find the roots of the characteristic "
         "equation and say what kind of damping this is.",
         -1.0, "overdamped"},
        // 3r^2 + 7r + 2 = (3r + 1)(r + 2): -2 and -1/3, 49 - 24 = 25 > 0
        {"Find the roots of the characteristic equation of 3y'' + 7y' + 2y = 0 for a damped mass "
         "on a spring, and what kind of damping is this?",
         -2.0, "overdamped"},
        // r^2 + 6r + 9 = (r + 3)^2: -3 twice, 36 - 36 = 0
        {"The motion of a car's suspension follows y'' + 6y' + 9y = 0. Give the characteristic "
         "roots, and what kind of damping does it have?",
         -3.0, "critically damped"},
    };
    for (const KindCase& c : kCases) {
        json::Value r = ask::result_to_json(ask::read_question(e, c.question));
        ASSERT_EQ(text_of(r, "outcome"), "SOLVED") << c.question << " -> " << json::write(r);
        EXPECT_EQ(text_of(r, "capability"), "characteristic_roots") << c.question;
        EXPECT_EQ(text_of(r, "target"), "damping") << c.question;
        const json::Value* answer = r.find("answer");
        ASSERT_NE(answer, nullptr) << c.question;
        for (const json::Value& v : answer->get("values").items()) {
            const std::string name = v.items()[0].as_string();
            if (name == "r1") {
                EXPECT_NEAR(v.items()[1].to_f64().value_or(0.0), c.r1, 1e-12) << c.question;
            } else if (name == "damping") {
                EXPECT_EQ(v.items()[1].as_string(), c.damping) << c.question;
            }
        }
    }
}

// A negation whose words say nothing the reading's capability declares does not
// doubt it: a side remark in a sentence with no number that is not the asked
// one, or what a largest value must keep ("the most ... without the rabbits
// dying out"), which is the critical harvest rK/4 asked. A negation of the
// capability's own quantity ("not harvested") still doubts it.
TEST(AskWholeQuestion, ANegationOfNothingTheReadingSaysIsNoDoubt) {
    const WholeCase kCases[] = {
        // y = (e^t - cos t - sin t) / 2 at t = 1 (mpmath)
        {"Solve y'' + y = e^t with y(0) = 0 and y'(0) = 0, and give y(1). Our teacher did not "
         "cover this in class.",
         "undetermined_coefficients_exponential", "y", 0.66825426889150450565},
        // y = e^-t / 5 + 0.8 cos 2t + 0.1 sin 2t at t = 2 (mpmath)
        {"y'' + 4y = e^(-t), y(0) = 1, y'(0) = 0. Find y(2). I never did these in school.",
         "undetermined_coefficients_exponential", "y", -0.5715280895743598517},
        // rK/4 = 0.5 * 2000 / 4
        {"Fish in a lake grow logistically with r = 0.5 per year and carrying capacity 2000 "
         "fish, and anglers catch 100 fish a year. What is the largest yearly catch that could "
         "be taken without the fish dying out?",
         "logistic_harvesting", "H_critical", 250.0},
        // rK/4 = 0.6 * 900 / 4
        {"Rabbits on an island grow with intrinsic rate 0.6 per year up to a carrying capacity of "
         "900. Trappers remove 50 rabbits a year. What is the most they could remove each year "
         "without the rabbits dying out?",
         "logistic_harvesting", "H_critical", 135.0},
    };
    check_solved(kCases);
    const engine::Engine& e = model_lib::bundled_model();
    for (const WholeCase& c : std::span(kCases).subspan(2)) {
        json::Value r = ask::result_to_json(ask::read_question(e, c.question));
        EXPECT_EQ(text_of(r, "target"), "H_critical") << c.question;
    }
    json::Value r = ask::result_to_json(ask::read_question(
        e,
        "Fish in a lake grow logistically with r = 0.5 per year and carrying capacity 2000 "
        "fish, and anglers catch 100 fish a year. What are the equilibria if the fish were "
        "not harvested at all?"));
    EXPECT_NE(text_of(r, "outcome"), "SOLVED") << json::write(r);
}

// The interval a boundary value problem is written on ("on [0, 1]", "0 <= x <=
// 2") gives its two ends, the same the end conditions give, so no stated
// value is left unplaced; its slope at the left end, "y'(0)", is asked as its
// value is. Values by sympy's dsolve with both end conditions.
TEST(AskWholeQuestion, TheIntervalOfABoundaryProblemGivesItsEnds) {
    const WholeCase kCases[] = {
        {"A cable's sag satisfies y'' + y' - 6y = 0 on 0 <= x <= 1 with y(0) = 1 and y(1) = 0. "
         "What is y at x = 0.5?",
         "boundary_value_problem", "y", 0.20620391229172133527},
        {"Solve y'' - 4y = 2 on [0, 1] with y(0) = 0 and y(1) = 1; find y(0.3).",
         "boundary_value_problem", "y", 0.025835270588823792954},
        {"The bending of a shelf obeys y'' - y' - 2y = 3 for 0 <= x <= 2, y(0) = 0, y(2) = 1. "
         "Find the bending at x = 1.2.",
         "boundary_value_problem", "y", -0.59600359882077755385},
        // The slope at the left end asked beside the value is the slope the problem gives.
        {"y'' + 3y' + 2y = 0, y(0) = 2, y(1) = 0. Find y(0.5) and y'(0).", "boundary_value_problem",
         "slope_a", -5.1639534137386528488},
        // y = 2 sin 2x / sin 2: y'(0) = 4 / sin 2
        {"Solve y'' + 4y = 0 on [0, 1] with y(0) = 0 and y(1) = 2. Find y(0.5) and y'(0).",
         "boundary_value_problem", "slope_a", 4.3990006811784658670},
    };
    check_solved(kCases);
    // The slope at the right end is no result of it.
    json::Value r = ask::result_to_json(
        ask::read_question(model_lib::bundled_model(),
                           "Solve y'' + 4y = 0 on [0, 1] with y(0) = 0 and y(1) = 2. Find y'(1) "
                           "and y(0.5)."));
    EXPECT_NE(text_of(r, "outcome"), "SOLVED") << json::write(r);
}

// Read whole: solved by the capability, its output the asked result, with no
// note of doubt.
void check_read_whole(std::span<const WholeCase> cases) {
    const engine::Engine& e = model_lib::bundled_model();
    for (const WholeCase& c : cases) {
        json::Value r = ask::result_to_json(ask::read_question(e, c.question));
        EXPECT_EQ(text_of(r, "target"), c.output) << c.question;
        EXPECT_EQ(r.find("notes"), nullptr) << c.question << " -> " << json::write(r);
    }
    check_solved(cases);
}

// Parts of a unit said in words ("an hour and a half", "two and a half
// hours"), the coefficients of a y'' + b y' + c y said as a mass, a damper
// and a spring, a result asked in the plural among numbered ones ("the
// roots": the first, whose answer shows both), a count asked with "how
// many", a time asked in its unit. Values computed apart: k = ln(16/10)/1.5,
// 200 e^(0.4 * 2.5), 2r^2 + 5r + 2 = (2r + 1)(r + 2), sqrt(18/2),
// r^2 + 5r + 6 = (r + 2)(r + 3), 100 e^1.2, ln(1.5)/0.03; the Routh array of
// s^3 + 2s^2 + s + 6 has first column 1, 2, -2, 6: two sign changes.
TEST(AskWholeQuestion, PartsOfUnitsNamedCoefficientsAndCountsAsked) {
    const WholeCase kCases[] = {
        {"A body at 36 C is found in a room at 20 C. An hour and a half later it is at 30 C. "
         "What is the cooling constant per hour?",
         "newton_cooling_constant", "k", 0.3133357528304904},
        {"A culture of 200 cells grows with y' = 0.4y. What is y after two and a half hours?",
         "exponential_growth_value", "y", 543.656365691809},
        {"mass 2, damping constant 5, stiffness 2. Find the characteristic roots.",
         "characteristic_roots", "r1", -2.0},
        {"A 2 kg mass hangs on a spring with k = 18 and a damper with c = 3. What is the natural "
         "frequency?",
         "damped_oscillator_parameters", "omega0", 3.0},
        {"y'' + 5y' + 6y = 0: what are the characteristic roots?", "characteristic_roots", "r1",
         -3.0},
        {"Bacteria grow with k = 0.3 per hour from 100 cells. How many cells are there after 4 "
         "hours?",
         "exponential_growth_value", "y", 332.0116922736547},
        {"A town of 10,000 grows at a continuous rate of 3% per year. How many years until it "
         "reaches 15,000?",
         "exponential_time_to_reach", "t", 13.51550360360548},
        {"s^3 + 2s^2 + s + 6: how many roots in the right half plane?", "routh_hurwitz",
         "rhp_roots", 2.0},
    };
    check_read_whole(kCases);
}

// Two values the map alternates between are its period-2 cycle, not its
// fixed points: p = (r + 1 - sqrt((r + 1)(r - 3))) / (2r) at r = 3.2.
TEST(AskWholeQuestion, AlternatingValuesAreTheTwoCycle) {
    const char* kQuestions[] = {
        "In the logistic map with r = 3.2 the population flips between two values. What are the "
        "two values?",
        "Logistic map, r = 3.2: the iterates alternate between two points. Find them.",
    };
    for (const char* q : kQuestions) {
        json::Value r = ask::result_to_json(ask::read_question(model_lib::bundled_model(), q));
        ASSERT_EQ(text_of(r, "outcome"), "SOLVED") << q << " -> " << json::write(r);
        EXPECT_EQ(text_of(r, "capability"), "logistic_map_two_cycle") << q;
        const json::Value* answer = r.find("answer");
        ASSERT_NE(answer, nullptr) << q;
        EXPECT_NEAR(answer->get("value").to_f64().value_or(0.0), 0.5130445095326298, 1e-9) << q;
    }
}

// A function glued to its argument is that function of it, not a number
// that ends the formula ("3sin2t + 4t" is no "3"): L{3 sin 2t + 4t} =
// 6/(s^2 + 4) + 4/s^2, L{2 cos 3t} = 2s/(s^2 + 9). A sine forcing is no
// cosine one: y'' + y = sin 2t from rest is (2 sin t - sin 2t)/3.
TEST(AskWholeQuestion, FunctionsGluedToTheirArgumentAndSineForcings) {
    const WholeCase kCases[] = {
        {"f(t) = 3sin2t + 4t. Find F(1.5).", "laplace_transform", "F", 2.7377777777777776},
        {"f(t) = 4t + 3sin2t. Find F(1.5).", "laplace_transform", "F", 2.7377777777777776},
        {"f(t) = 2cos3t. Find F(2).", "laplace_transform", "F", 0.3076923076923077},
    };
    check_read_whole(kCases);
    json::Value r = ask::result_to_json(ask::read_question(
        model_lib::bundled_model(), "y'' + y = sin(2t), y(0) = 0, y'(0) = 0. Find y(1)."));
    if (text_of(r, "outcome") == "SOLVED") {
        EXPECT_NEAR(r.get("answer").get("value").to_f64().value_or(0.0), 0.2578815142633704, 1e-9)
            << json::write(r);
    }
}

// A rate written with its unit after "/" ("0.27/yr") is a value, not a
// formula; a walk-in fridge is the surroundings; fresh water flowing in is an
// inflow of concentration 0; "how much ... left" asks the amount; "v(0)" is
// the start velocity. Values computed apart: 340 / (1 + (322/18) e^(-2.43)),
// 3 + 85 e^(-1.88), 75 e^(-6 * 30 / 400), 0.1 cos 2 + 0.2 sin 2.
TEST(AskWholeQuestion, RatesWithUnitsInflowsAndStartVelocities) {
    const WholeCase kCases[] = {
        {"18 beavers, capacity 340, logistic, growth rate 0.27/yr, how many in 9 years?",
         "logistic_value", "P", 132.044931263595},
        {"food safety check - soup at 88 C into the walk-in at 3 C, cooling constant 0.047/min. "
         "temp after 40 min?",
         "newton_cooling_temperature", "T", 15.97015898933513},
        {"A 400 gal tank holds 75 lb of salt. Fresh water flows in at 6 gal/min and the mixture "
         "flows out at the same rate. How much salt is left after 30 min?",
         "mixing_tank", "A", 47.822111371633},
        {"A 2 kg mass on a spring with k = 8 starts at x(0) = 0.1 with v(0) = 0.4. Find x(1).",
         "simple_harmonic_motion", "x", 0.1402448017104221},
    };
    check_read_whole(kCases);
}

// A dose eliminated at a continuous rate is exponential decay, not decay from
// a half-life the question never gives: 40 e^(-0.13 * 5.5).
TEST(AskWholeQuestion, ADoseEliminatedAtARateDecaysExponentially) {
    const WholeCase kCases[] = {
        {"A 40 mg dose of a drug is eliminated from the bloodstream at a continuous rate of 13% "
         "per hour. What amount of the drug remains 5.5 hours after the dose was given?",
         "exponential_growth_value", "y", 19.56768447185326},
    };
    check_solved(kCases);
}

// Letters of a written equation that the words set to numbers, and a
// function the question defines, read into the equation: the charge of an
// RLC circuit, a mass-spring-damper in m, b, k, a forcing f(t) given apart,
// the natural frequency in a letter of the question's own ("w0"). Values
// computed apart: 110 / sqrt((1/0.004 - 0.25 * 30^2)^2 + (15 * 30)^2),
// 3 / sqrt((8 - 2 * 2^2)^2 + (0.5 * 2)^2), cos 1 - cos 2, 3.6 / (2 * 0.8 * 6)
// * 5 sin(6 * 5).
TEST(AskWholeQuestion, LettersSetInWordsAndDefinedFunctionsAreRead) {
    const WholeCase kCases[] = {
        {"the charge satisfies Lq'' + Rq' + q/C = E(t) where E(t) = 110 cos(30t) V, L = 0.25 H, "
         "R = 15 and C = 0.004 F. Find the amplitude of the steady-state charge.",
         "steady_state_amplitude", "amplitude", 0.2440680863391008},
        {"m x'' + b x' + k x = 3cos(2t) with m = 2, b = 0.5, k = 8. steady state amplitude?",
         "steady_state_amplitude", "amplitude", 3.0},
        {"y'' + 4y = f(t), f(t) = 3cos(t), y(0) = 0, y'(0) = 0. find y(1)", "forced_oscillator_ivp",
         "y", 0.9564491424152821},
        {"An undamped mass-spring system with m = 0.8 kg and k = 28.8 N/m starts from rest and is "
         "driven by a force 3.6cos(w0 t) N, where w0 is its natural frequency. Find the "
         "displacement at t = 5 s.",
         "undamped_resonance", "y", -1.8525592951741157},
    };
    check_read_whole(kCases);
}

// Mathematics pasted in TeX: 6 e^(-1); t = ln((5000 - 320)/320) / 0.14, where
// "P(t)" names the unknown and is no term of its equation.
TEST(AskWholeQuestion, MathematicsInTexIsRead) {
    const WholeCase kCases[] = {
        {"$y' = -\\frac{y}{2}$, $y(0) = 6$. Find $y(2)$.", "exponential_growth_value", "y",
         2.207276647028654},
        {"$P' = 0.14P\\left(1 - \\frac{P}{5000}\\right)$, $P(0) = 320$. When is the inflection "
         "point of $P(t)$?",
         "logistic_inflection", "t_inflection", 19.16237423655657},
    };
    check_read_whole(kCases);
}

// Units of an input's kind given to its letter count as the words' values
// do; a rate per hour beside a time in hours stays per hour; an arrow from
// one temperature to another; money in dollars. Values computed apart:
// 9.7e-5 * 0.1 / 0.005^2; the sine series of 20x(1.5 - x) with 30 terms at
// x = 0.5, t = 2, alpha = 0.04; ln(73/48)/4; ln(4000/2500)/0.042.
TEST(AskWholeQuestion, UnitsArrowsAndMoneyAreReadConsistently) {
    const WholeCase kCases[] = {
        {"Newton cooling: 95 °C -> 70 °C in 4 min, room at 22 °C. k = ?", "newton_cooling_constant",
         "k", 0.1048146075601251},
        {"$2,500 in an account earning 4.2% a year compounded continuously. How long until it's "
         "$4,000?",
         "exponential_time_to_reach", "t", 11.19056260108894},
    };
    check_read_whole(kCases);
    // The millimetres are read in metres, as a note says.
    const WholeCase kSolved[] = {
        {"An aluminium rod has thermal diffusivity 9.7e-5 m^2/s. An explicit FTCS scheme uses "
         "dx = 5 mm and dt = 0.1 s. What is the mesh ratio?",
         "explicit_heat_stability", "r", 0.388},
        {"A rod 1.5 m long has both ends held at 0 °C. Its initial temperature is u(x,0) = "
         "20x(1.5 - x) and the diffusivity is 0.04 m^2/h. Using 30 terms of the series, find the "
         "temperature at x = 0.5 m after 2 hours.",
         "heat_equation_series", "u", 7.079139144386116},
    };
    check_solved(kSolved);
}

// A number of things ("10000 cells", "two equal steps") is never a time, and
// one said again with the same noun is said again, not given twice. Values
// computed apart: t = ln(10000/800)/0.3; two midpoint steps of 0.5 on y' = ty
// from y(0) = 1 by hand: 1.125, then 1.125 + 0.5 * 0.75 * 1.265625.
TEST(AskWholeQuestion, ANumberOfThingsIsNoTime) {
    const WholeCase kCases[] = {
        {"When will the culture hit 10000 cells?\n\nWe start with 800 cells and the count grows at "
         "a rate proportional to itself, with constant 0.3 per hour. How many hours until there "
         "are 10000 cells?",
         "exponential_time_to_reach", "t", 8.419095481027519},
        {"For y' = ty with y = 1 at t = 0, reach t = 1 with the midpoint method in two equal "
         "steps. What is the approximation of y(1)?",
         "midpoint_method", "y_n", 1.599609375},
    };
    check_solved(kCases);
}

// A size growing toward a ceiling may be a mass or a volume, not only a count
// ("1250 tonnes", "5 cm^3"), while a rate beside a count of cells stays the
// rate. Values computed apart: K exp(ln(y0/K) e^(-rt)).
TEST(AskWholeQuestion, ASizeGrowingTowardACeiling) {
    const WholeCase kCases[] = {
        {"A fish stock grows in Gompertz fashion towards a ceiling of 8600 tonnes at rate 0.35 "
         "per year, starting from 1250 tonnes. Estimate the stock after 6.5 years.",
         "gompertz_growth", "y", 7053.3745952203575},
        {"Tumour growth follows the Gompertz law with capacity 1000 cm^3 and rate 0.15 per week; "
         "the tumour is 5 cm^3 now. What is its volume in 12 weeks?",
         "gompertz_growth", "y", 416.52617669790345},
        {"A tumour of 50 cells grows by the Gompertz law with rate 0.2 and limiting size 1000. "
         "Size after 10 days?",
         "gompertz_growth", "y", 666.69122202932882},
    };
    check_solved(kCases);
}

// A start given to the letter the question writes its equation's unknown in,
// after a start cue ("initially V = 2.3", "starts at x = 0.02"). Values
// computed apart: 45 exp(ln(2.3/45) e^(-0.12 * 20)); x'' + 6x' + 9x = 0 has
// x = (0.02 + 0.56t) e^(-3t).
TEST(AskWholeQuestion, AStartGivenToTheWrittenUnknownsLetter) {
    const WholeCase kCases[] = {
        {"A tumour follows the Gompertz model dV/dt = 0.12V ln(45/V), and initially V = 2.3. "
         "What is V after 20 days?",
         "gompertz_growth", "y", 34.3598822700417},
        {"Our seismometer obeys 1.2 x'' + 7.2 x' + 10.8 x = 0. It starts at x = 0.02 with velocity "
         "0.5. Where is it at t = 0.75?",
         "second_order_homogeneous_ivp", "y", 0.0463756588072203},
    };
    check_solved(kCases);
}

// What an asker says about their own work: a result they got, or the
// precision they want, is no value given, a doubt about it no negation of
// the question. Values computed apart: five Euler steps of y(1 - y) from 0.2
// with h = 0.1; 20 - 8 e^(-0.72); four RK4 steps of 2t - 0.5y from 1.
TEST(AskWholeQuestion, TheAskersOwnResultsAndDoubtsAreAsides) {
    const WholeCase kCases[] = {
        {"y' = y(1 - y), y(0) = 0.2, h = 0.1, 5 steps of Euler's method. What is y_5? My program "
         "prints 0.2889 and I don't trust it.",
         "euler_method", "y_n", 0.2892832488661879},
        {"A 500 L tank initially contains 12 kg of salt. Brine with 0.04 kg of salt per litre "
         "flows "
         "in at 8 L/min and the mixture flows out at the same rate. My answer doesn't match the "
         "book. How much salt is in the tank after 45 minutes?",
         "mixing_tank", "A", 16.10598195232023},
        {"RK4, y' = 2t - 0.5y, y(0) = 1, h = 0.25, 4 steps: y(1) to 6 decimals?", "runge_kutta_4",
         "y_n", 1.4587821009523805},
    };
    check_solved(kCases);
}

// Notation of typed sheets: prime and dot characters, a question's label
// ("Example 8.", "Sheet item 4 -", "Q7:") that is no value, the unknown's
// own letter given the value a time is asked for ("at what t is T = 50"),
// and an impulse response asked by its name h. Values computed apart:
// e^(-t)(cos 2t + sin(2t)/2) at 0.5; sqrt(3 * 27); ln(70/30)/0.1; ln(50/30)/2;
// 3e; e^(-1) - e^(-1.5).
TEST(AskWholeQuestion, TypedSheetNotationAndLabels) {
    const WholeCase kCases[] = {
        {"y\u2033 + 2y\u2032 + 5y = 0, y(0) = 1, y\u2032(0) = 0. y(0.5) = ?",
         "second_order_homogeneous_ivp", "y", 0.5828988897947462},
        {"\u1e8b = 10(y \u2212 x), \u1e8f = 28x \u2212 y \u2212 xz, \u017c = xy \u2212 3z. "
         "Equilibria? x of C\u207a?",
         "lorenz_equilibria", "x_c", 9.0},
        {"dT/dt = \u22120.1(T \u2212 20), T(0) = 90. At what t is T = 50?", "newton_cooling_time",
         "t", 8.472978603872036},
        {"Example 8. A thermometer reading 80\u00b0F is carried outside where the air is "
         "30\u00b0F. Two minutes later it reads 60\u00b0F. Find the cooling constant k.",
         "newton_cooling_constant", "k", 0.2554128118829953},
        {"Sheet item 4 - dy/dt = 0.5y, y(0) = 3: y(2)?", "exponential_growth_value", "y",
         8.154845485377136},
        {"Q7: impulse response of y'' + 5y' + 6y, h(0.5)?", "ode_impulse_response", "h",
         0.1447492810230125},
    };
    check_read_whole(kCases);
}

// A follow-up to a worked example ("What if ... instead?"): the values it
// gives replace the example's, which gives the rest. Values computed apart:
// 4 e^(-1); 0.1 cos(2.5 * 1) for m = 4, k = 25; ln(70/50)/5.
TEST(AskWholeQuestion, AFollowUpChangesTheExamplesValues) {
    const WholeCase kCases[] = {
        {"In class we did y' = -0.5y with y(0) = 10. What if y(0) = 4 instead? What is y at t = 2?",
         "exponential_growth_value", "y", 1.4715177646857693},
        {"The SHM example used m = 1 kg, k = 25 N/m, x0 = 0.1 m, released from rest. What if the "
         "mass is 4 kg instead? Where is it at t = 1 s?",
         "simple_harmonic_motion", "x", -0.08011436155469337},
        {"The coffee example was 90\u00b0C in a 20\u00b0C room, down to 75\u00b0C after 5 min. "
         "What if it read 70\u00b0C after the 5 minutes instead? What's k?",
         "newton_cooling_constant", "k", 0.06729444732424259},
        // The changed number said before the polynomial that writes it again:
        // s^3 + 2s^2 + s + 5 has two sign changes in its first column (1, 2,
        // -1.5, 5).
        {"review q: s^3 + 2s^2 + s + 2 was the marginal one. what if the constant term is 5 "
         "instead, s^3 + 2s^2 + s + 5? how many roots in the right half plane?",
         "routh_hurwitz", "rhp_roots", 2.0},
    };
    check_solved(kCases);
}

// A count of things per a time unit ("100 deer per year", "300 trout a
// year") is a rate, never a time: the harvest, with the equilibria asked by
// the quantity that stays there. Values computed apart: K/2 (1 +- sqrt(1 -
// 4H/(rK))) = 500 (1 + sqrt(0.2)), 250 (1 + sqrt(0.6)).
TEST(AskWholeQuestion, ACountPerYearIsARate) {
    const WholeCase kCases[] = {
        {"A deer herd grows logistically with intrinsic rate 0.5 per year and carrying capacity "
         "1000 deer, and hunters take 100 deer per year. Find the two equilibrium populations.",
         "logistic_harvesting", "y_high", 723.6067977499790},
        {"a lake's trout follow logistic growth with intrinsic rate 0.6 per year and carrying "
         "capacity 500 trout, and fishermen catch 30 trout a year. find the equilibrium "
         "populations",
         "logistic_harvesting", "y_high", 443.6491673103708},
    };
    check_read_whole(kCases);
}

// A velocity said to move back toward equilibrium has the sign opposite to
// the start position, whichever side that is. Values computed apart: x0
// cos(wt) + v0/w sin(wt) with w = 8, v0 = -0.3 and w = 2, v0 = +0.1.
TEST(AskWholeQuestion, PushedBackTowardEquilibriumIsAgainstTheStart) {
    const WholeCase kCases[] = {
        {"Physics lab: a 250 g glider on a frictionless air track is attached to a spring of 16 "
         "N/m. We pull it 5 cm to the right of equilibrium and push it back toward equilibrium at "
         "0.3 m/s. Where is it (in metres) at t = 0.75 s?",
         "simple_harmonic_motion", "x", 0.05848659551497802},
        {"A 1 kg mass on a spring with k = 4 N/m starts at x(0) = -0.02 m and is pushed back "
         "toward equilibrium at 0.1 m/s. Where is it at t = 1 s?",
         "simple_harmonic_motion", "x", 0.05378780807222694},
    };
    check_solved(kCases);
}

// The point a transform is taken at, written after it ("L{sinh(2t)}(5)"), is
// the asked value's argument. Value computed apart: 2/(5^2 - 2^2) = 2/21.
TEST(AskWholeQuestion, ThePointWrittenAfterATransform) {
    const WholeCase kCases[] = {
        {"Find L{sinh(2t)}(5).", "laplace_transform", "F", 2.0 / 21.0},
    };
    check_solved(kCases);
}

// A unit step said by its height ("switched from 0 to 1", "a constant 1 V
// input") is the step the capability assumes, and "the value it settles to"
// asks for the final value. A step of another height is no unit step: the
// reading is not answered. Values computed apart from the underdamped step
// response (1/c)(1 - e^(at)(cos(wt) - (a/w) sin(wt))), a = -b/2, w^2 = c - b^2/4
// (per unit leading coefficient).
TEST(AskWholeQuestion, AUnitStepSaidByItsHeight) {
    const WholeCase kCases[] = {
        {"A system obeys y'' + 1.2y' + 4y = f(t) and is at rest until t = 0, when the input f "
         "is switched from 0 to 1 and held there. Find y(2.5) and the value y settles to.",
         "ode_step_response", "y", 0.26431901696585747},
        {"The motor speed y obeys 0.2y'' + 1.6y' + 4y = v(t). It starts at rest, and at t = 0 we "
         "switch on a constant 1 V input. What is y at t = 0.75 s, and what value does it settle "
         "to?",
         "ode_step_response", "y", 0.22428837497877588},
    };
    check_solved(kCases);
    json::Value r = ask::result_to_json(
        ask::read_question(model_lib::bundled_model(),
                           "A system obeys y'' + 1.2y' + 4y = f(t) and is at rest. At t = 0 the "
                           "input f is switched from 0 to 2 and held there. Find y(2.5)."));
    EXPECT_NE(text_of(r, "outcome"), "SOLVED") << json::write(r);
}

// "How many weeks" asks for a time in weeks, and a period is one: the
// cycle's period answers. Value computed apart: 2 pi / sqrt(a c).
TEST(AskWholeQuestion, HowManyUnitsAsksForAPeriod) {
    const WholeCase kCases[] = {
        {"Aphids x and ladybirds y: x' = 0.9x - 0.045xy, y' = -0.35y + 0.007xy, t in weeks. How "
         "many weeks does one cycle take when the swings are small?",
         "lotka_volterra_equilibrium", "period", 11.195012722418092},
    };
    check_read_whole(kCases);
}

// Two measurements at times ("82.4 at t = 1.5", "400 cells two hours after
// the experiment starts") are the two points of an exponential model, and
// the asked "at t = 0" is its point, no value; the value at a time, which
// places neither measurement, does not stand ahead of them. Values computed
// apart: k = ln(y2/y1)/(t2 - t1), y0 = y1 e^(-k t1).
TEST(AskWholeQuestion, TwoMeasurementsAtTimes) {
    const WholeCase kCases[] = {
        {"A quantity decays exponentially: 82.4 at t = 1.5 and 31.7 at t = 4. What was it at t "
         "= 0?",
         "exponential_from_two_points", "y0", 146.16654496697856},
        {"A bacteria culture has 400 cells two hours after the experiment starts and 2,500 cells "
         "after six hours. Assuming exponential growth, find the growth constant and the number "
         "of cells at the start.",
         "exponential_from_two_points", "k", 0.45814536593707755},
    };
    check_read_whole(std::span(kCases).first(1));
    check_solved(kCases);
}

// The index written on an asked eigenvalue ("λ₂", "lambda_3", "λ_2") is the
// mode asked, and the eigenvalue is the asked result; a length said again
// beside its cue word ("a rod of length 1.8 ... X'(1.8) = 0") is no second
// value, while another length is. Values computed apart: (n pi / L)^2.
TEST(AskWholeQuestion, TheIndexOfAnAskedEigenvalue) {
    const WholeCase kCases[] = {
        {"Review Q31: y'' + λy = 0, y(0) = y(4) = 0. λ₂ and √λ₂?", "sturm_liouville_eigenvalues",
         "lambda_n", 2.4674011002723395},
        {"y'' + lambda y = 0, y(0) = y(4) = 0. Find lambda_3.", "sturm_liouville_eigenvalues",
         "lambda_n", 5.551652475612764},
        {"A rod of length 1.8 has both ends insulated, which leads to the eigenvalue problem X'' + "
         "λX = 0, X'(0) = X'(1.8) = 0. Find the second eigenvalue λ_2.",
         "sturm_liouville_eigenvalues", "lambda_n", 12.184696791468344},
    };
    check_read_whole(kCases);
    json::Value r = ask::result_to_json(ask::read_question(
        model_lib::bundled_model(),
        "A rod of length 2 has both ends insulated: X'' + λX = 0, X'(0) = X'(1.8) = 0. Find the "
        "second eigenvalue."));
    EXPECT_NE(text_of(r, "outcome"), "SOLVED") << json::write(r);
}

// Bars around a result's letter ("|R|") are its magnitude, not an operator
// of another question, and the bound of the stability test ("is |R| <= 1")
// is no value. Values computed apart: R = 1 + z for Euler, 1 + z + z^2/2 +
// z^3/6 + z^4/24 for RK4, z = h lambda.
TEST(AskWholeQuestion, TheMagnitudeOfTheAmplificationFactor) {
    const WholeCase kCases[] = {
        {"Forward Euler, λ = -3.2, h = 0.7: |R| and stable?", "amplification_factor", "abs_R",
         1.24},
        {"RK4 stability function R(z), z = hλ, with λ = −5 and h = 0.4: R = ? Is |R| ≤ 1?",
         "amplification_factor", "R", 1.0 / 3.0},
    };
    check_solved(kCases);
}

// Points written as pairs ("through (1.5, 62.4) and (4, 23.1)") are the
// measurements of an exponential model, and a start given to indexed
// components ("x1 = 40 and x2 = 0") is the start vector of a linear system.
// Values computed apart: k = ln(y2/y1)/(t2 - t1), y0 = y1 e^(-k t1); e^(6A)
// (40, 0) by its power series in exact fractions.
TEST(AskWholeQuestion, PointsAsPairsAndIndexedComponents) {
    const WholeCase kCases[] = {
        {"Exponential model through (1.5, 62.4) and (4, 23.1): find k and y0.",
         "exponential_from_two_points", "y0", 113.27345715185407},
        {"x' = Ax with A = [[-0.25, 0.1], [0.25, -0.2]]. Initially x1 = 40 and x2 = 0. Find x at t "
         "= 6.",
         "linear_system_solution", "x1", 13.725912866947134},
    };
    check_solved(kCases);
}

// A negation that says how the asker stands or works, not what the question
// states ("no matter how many there are", "instead of doing partial
// fractions"), doubts no reading. Values computed apart: the largest
// sustainable catch r K / 4; the logistic solution K / (1 + (K/y0 - 1) e^(-rt)).
TEST(AskWholeQuestion, ANegationOfTheAskersWay) {
    const WholeCase kCases[] = {
        {"A lake's trout grow logistically with r = 0.38 per year and a carrying capacity of 6400 "
         "fish. Anglers take 450 fish a year no matter how many there are. At what population "
         "levels can the stock sit unchanged?",
         "logistic_harvesting", "H_critical", 608.0},
        {"My prof says treat dy/dt = 0.9y - 0.15y^2 as Bernoulli with n = 2 instead of doing "
         "partial fractions. The starting value is y(0) = 1.2. What is y(3)?",
         "bernoulli_equation", "y", 4.728795496157314},
    };
    check_solved(kCases);
}

// The right half-plane and its bound written out ("Re λ > 0") say which
// eigenvalues are counted, by declaration. Value computed apart: the Routh
// array of s^3 + 2.2s^2 - 3.25s + 4.45 has first column 1, 2.2, -5.27,
// 4.45: two sign changes.
TEST(AskWholeQuestion, TheRightHalfPlaneCounted) {
    const WholeCase kCases[] = {
        {"For x' = Ax with A = [[0.5, -1, 0], [1, 0.3, 1], [0, 2, -3]], determine how many "
         "eigenvalues lie in the right half-plane (Re λ > 0).",
         "linear_system_stability", "unstable_eigenvalues", 2.0},
    };
    check_solved(kCases);
}

// "The nonzero equilibria become unstable" names the Lorenz threshold, by
// declaration. Value computed apart: sigma (sigma + beta + 3) / (sigma - beta - 1).
TEST(AskWholeQuestion, TheEquilibriaThatBecomeUnstable) {
    const WholeCase kCases[] = {
        {"Lorenz system with sigma = 10 and beta = 8/3: at what rho do the nonzero equilibria "
         "become unstable?",
         "lorenz_hopf_threshold", "rho_H",
         10.0 * (10.0 + 8.0 / 3.0 + 3.0) / (10.0 - 8.0 / 3.0 - 1.0)},
    };
    check_solved(kCases);
}

// A clean stream with "no pollutant at all" flowing in is an inflow of
// concentration 0, declared as an implied value: the negation says what is
// absent and doubts no reading. Value computed apart: A0 e^(-r t / V).
TEST(AskWholeQuestion, ACleanStreamFlowsIn) {
    const WholeCase kCases[] = {
        {"A pond holds 240,000 m³ of water with 850 kg of a dissolved pollutant in it. A clean "
         "stream (no pollutant at all) flows in at 3,000 m³/day and the same amount flows out. How "
         "much pollutant is left after 30 days?",
         "mixing_tank", "A", 584.1958869723264},
    };
    check_solved(kCases);
}

// A condition that ends at a negation ("when there are no lynx") sets when a
// stated value holds and negates no reading; followed by a quantity of the
// model ("when there is no drag") it still says that quantity is absent, a
// doubt of a reading that has it. Value computed apart: 2 pi / sqrt(a c).
TEST(AskWholeQuestion, AConditionEndingAtANegation) {
    const WholeCase kCases[] = {
        {"Hares grow at 0.9 per year when there are no lynx and are eaten at 0.023 per hare-lynx "
         "encounter; lynx die off at 0.62 per year and gain 0.0081 per encounter. How long is one "
         "cycle of small oscillations?",
         "lotka_volterra_equilibrium", "period", 8.411293143004714},
    };
    check_solved(kCases);
    json::Value r = ask::result_to_json(ask::read_question(
        model_lib::bundled_model(),
        "A 2 kg ball is dropped from rest with drag coefficient 0.5 kg/s and g = 9.8. What is its "
        "speed after 3 s when there is no drag?"));
    EXPECT_NE(text_of(r, "outcome"), "SOLVED") << json::write(r);
}

// The asker's own working after a phrase that reports it ("I separated and
// got y = 4/(1 - 2t), which ...") is no value given, to the end of its
// clause; an estimate reported so too ("I got k ≈ 0.3 but"). Value computed
// apart: y = y0/(1 - k y0 t) = 4/(1 - 0.6) = 10.
TEST(AskWholeQuestion, TheAskersOwnWorkingIsNoValue) {
    const WholeCase kCases[] = {
        {"Solution goes to infinity?? The problem: y' = 0.5y², y(0) = 4. I separated and got y = "
         "4/(1 − 2t), which means it blows up at some point. What's y(0.3)?",
         "quadratic_ode_blowup", "y", 10.0},
        {"y' = 0.5y², y(0) = 4. I got y ≈ 9.1 but I'm not sure. What's y(0.3)?",
         "quadratic_ode_blowup", "y", 10.0},
    };
    check_solved(kCases);
}

// The asker's working is read apart from the question around it: a clause
// verb of the sentence before asks nothing of a report ("What is b₃? I got
// 1.47"); a word of its own after the reporting phrase is no working ("I got
// stuck on y' = ..."); a guess that "gives 0 = 5" and what a stopwatch "said
// roughly" are the asker's. Values computed apart: b₃ of x² on [0, 2] by
// quadrature (mpmath); y = 4/(1 - 0.6) = 10; ζ = 1.2/(2√(0.4·25)).
TEST(AskWholeQuestion, TheAskersReportReadApart) {
    const WholeCase kCases[] = {
        {"In my PDE class we're expanding f(x) = x² on 0 < x < 2 in a sine series. What is b₃? I "
         "got 1.47 but there are negative signs everywhere.",
         "fourier_sine_coefficient", "b_n", 0.81060232234705721},
        {"I got stuck on y' = 0.5y² with y(0) = 4. What's y(0.3)?", "quadratic_ode_blowup", "y",
         10.0},
        {"In lab today we hung a 400 g mass from a spring (k = 25 N/m) in a beaker of oil; our TA "
         "said the oil gives a damping coefficient of 1.2 kg/s. What is the damping ratio? Our "
         "stopwatch said roughly 0.8 s per cycle.",
         "damped_oscillator_parameters", "zeta", 0.18973665961010275},
    };
    check_solved(kCases);
}

// The unknown of several variables set equal to an expression of one of
// them ("the top edge at u = 50x(2 - x)") is the edge's function. Value
// computed apart: the series Σ b_n sinh(nπy/a)/sinh(nπb/a) sin(nπx/a) with
// b_n by quadrature (mpmath), 30 terms.
TEST(AskWholeQuestion, TheUnknownSetOnAnEdge) {
    const WholeCase kCases[] = {
        {"Steady-state temperature in a plate 2 m wide and 1 m tall: the other three sides are "
         "held at 0 and the top edge at u = 50x(2 − x). What's the temperature at x = 0.5, y = "
         "0.5? Use 30 terms.",
         "laplace_equation_rectangle", "u", 13.894098116577682},
    };
    check_solved(kCases);
}

// A part of the problem a capability takes at a value is never given another
// one: the plate's reading takes a function on the top edge only, so another
// edge given a value ("the bottom edge at u = 50x(2 - x)") is not read as if
// it were the top one; the undamped oscillators take the damping at 0. Each
// such reading is doubted with the reason, while another edge said to be at 0,
// or the damping said to be absent, is read as the assumption it is. The
// plate's value as in TheUnknownSetOnAnEdge.
TEST(AskWholeQuestion, APartTakenAtAValueIsGivenNoOther) {
    const engine::Engine& e = model_lib::bundled_model();
    const std::pair<const char*, const char*> kOtherValues[] = {
        {"Steady-state temperature in a plate 2 m wide and 1 m tall: the top and both sides are "
         "held at 0 °C and the bottom edge at u = 50x(2 − x). What's the temperature at x = 0.5, "
         "y = 0.5? Use 30 terms.",
         "laplace_equation_rectangle"},
        {"Laplace's equation on a rectangular plate 2 m wide and 1 m tall: its lower edge is held "
         "at temperature u = x(2 − x) while the other three edges are kept at 0. What is the "
         "steady temperature at the centre (1, 0.5)? Use the first 15 terms of the series.",
         "laplace_equation_rectangle"},
        {"A plate 1.5 wide and 1 tall has the right edge at u = 10 and the other sides at 0. "
         "Laplace's equation: u at (0.75, 0.5) with 20 terms?",
         "laplace_equation_rectangle"},
        {"steady-state temp in a 2 x 1 plate\n\nBottom edge held at 100 degrees, the other three "
         "edges at 0. What's the temperature at the centre (1, 0.5)? Using 40 terms of the sine "
         "series is fine.",
         "laplace_equation_rectangle"},
        {"A 1 kg mass on a spring with k = 9 N/m and a dashpot of 2 N·s/m is driven at resonance "
         "by 5cos(3t) N from rest. How far from equilibrium is it at t = 2.5 s?",
         "undamped_resonance"},
        {"A 1 kg mass on a spring with k = 9 N/m and damping 2 N·s/m is driven at resonance by "
         "5cos(3t) N from rest. How far from equilibrium is it at t = 2.5 s?",
         "undamped_resonance"},
    };
    for (const auto& [question, key] : kOtherValues) {
        json::Value r = ask::result_to_json(ask::read_question(e, question));
        EXPECT_NE(text_of(r, "outcome"), "SOLVED") << question << " -> " << json::write(r);
        EXPECT_EQ(text_of(r, "capability"), key) << question;
        EXPECT_NE(text_of(r, "message").find("and the question gives it another value"),
                  std::string::npos)
            << question << " -> " << json::write(r);
    }
    const WholeCase kCases[] = {
        {"Steady-state temperature in a plate 2 m wide and 1 m tall: the bottom edge and both "
         "sides are held at 0 and the top edge at u = 50x(2 − x). What's the temperature at x = "
         "0.5, y = 0.5? Use 30 terms.",
         "laplace_equation_rectangle", "u", 13.894098116577682},
        // "no damping" says the part is absent: y = F0/(2m w) t sin(w t) at w = 5
        {"A 2 kg mass on a spring with k = 50 N/m and no damping is pushed by 8cos(5t), right at "
         "its natural frequency. Find the displacement at t = 3.",
         "undamped_resonance", "y", 0.7803454081885403},
    };
    check_solved(kCases);
}

// What a post says in passing is no value: an interval written twice ("on
// [0, 2]" and "0 < x < 2"), a switch "at t = 0" for a response that starts
// there, the asker's own guess after "I think" or working after "I separated
// it to" or "I know it's", or a value at a point said to be about a number
// ("y(0.8) ≈ 0.60?"). Values computed apart: b₃ of x² on [0, 2] by quadrature
// (mpmath); the step response of 0.5y'' + 1.5y' + 4y = 1 from rest, 1/4 -
// e^{-1.5t}(cos wt + (1.5/w) sin wt)/4 with w² = 5.75; the equilibria of
// (y - 1)²(y + 2) are -2 and 1; y = 2e^{-t³} at t = 0.8; y = 5e^{-0.65t²} at
// t = 1.2; μ² for the first root of tan μ = -μ/2 (mpmath's findroot).
TEST(AskWholeQuestion, WhatAPostSaysInPassing) {
    const WholeCase kCases[] = {
        {"In my PDE class we're expanding f(x) = x² on 0 < x < 2 in a sine series, the "
         "half-range series of x² on [0, 2]. What is b₃?",
         "fourier_sine_coefficient", "b_n", 0.81060232234705721},
        {"A sensor's output obeys 0.5y'' + 1.5y' + 4y = x(t). It sits at rest with zero input, "
         "then at t = 0 the input jumps to 1 and stays there. What is the output at t = 1.2 s?",
         "ode_step_response", "y", 0.28314412441082834},
        {"Find all equilibria of dy/dt = (y-1)^2(y+2) and classify each. I think y = 1 is weird "
         "because the factor is squared?",
         "autonomous_equilibria", "count", 2.0},
        {"Separable: dy/dt = -3t^2 y, y(0) = 2. What is y(0.8)? So y(0.8) ≈ 0.60? Checking.",
         "separable_power", "y", 1.1985915756910769},
        {"separable eqn y' = -1.3ty, y(0) = 5. I separated it to dy/y = -1.3t dt and integrated "
         "both sides but my final answer looks wrong. What is y at t = 1.2?",
         "separable_power", "y", 1.960967379467525},
        {"X'' + λX = 0, X(0) = 0, X'(1) + 2X(1) = 0. Need λ_1. I know it's the first root of "
         "tan μ = −μ/2 but how do I get a number?",
         "robin_eigenvalues", "lambda_n", 5.2391993001955246},
    };
    check_solved(kCases);
}

// A title line over a post is a sentence of its own, even without a mark:
// its asking words ask nothing of the post's report ("I got 1.47"), and its
// asked words end there. Value computed apart: b₃ of x² on [0, 2] by
// quadrature (mpmath).
TEST(AskWholeQuestion, ATitleIsASentenceOfItsOwn) {
    const WholeCase kCases[] = {
        {"What is b₃ for x² on [0, 2]\n\nI got 1.47 but there are negative signs everywhere in "
         "my half-range sine series.",
         "fourier_sine_coefficient", "b_n", 0.81060232234705721},
    };
    check_read_whole(kCases);
}

// Readings of the capabilities whose words score under the usual share are
// made when none of the others places every value ("grows exponentially"
// beside two measurements); a slash between words offers alternatives, no
// operator; "from one year to the next" is each step of a map, no time.
// Values computed apart: k = ln(7.9/3.2)/3; the equilibria of (y - 1)²(y + 2)
// are -2 and 1; the two-cycle's lower point ((r + 1) - √((r + 1)(r - 3)))/(2r)
// at r = 3.4.
TEST(AskWholeQuestion, ReadingsBeyondTheFirstShareAndWordsBetweenSlashes) {
    const WholeCase kCases[] = {
        {"A colony is 3.2 after 2 hours and 7.9 after 5 hours. If it grows exponentially, what is "
         "k?",
         "exponential_from_two_points", "k", 0.30123731655576498},
        // "the two readings" names the capability; its "two" is no value: k = ln(31.7/82.4)/2.5.
        {"A concentration that decays exponentially read 82.4 at t = 1.5 h and 31.7 at t = 4 h. "
         "What rate constant fits the two readings?",
         "exponential_from_two_points", "k", -0.3821075024128765},
        {"Find all equilibria of dy/dt = (y-1)^2(y+2) and classify each as stable / unstable / "
         "semistable.",
         "autonomous_equilibria", "count", 2.0},
        {"An insect population follows x_{n+1} = 3.4x_n(1 − x_n) from one year to the next. What "
         "is its 2-cycle?",
         "logistic_map_two_cycle", "p", 0.45196324762615295},
    };
    check_solved(kCases);
}

// A unit per a time written without a number ("(speed of sound, m/s)") says
// the question counts time in seconds: "1 ms" is 0.001 s. Value computed
// apart: 340 * 0.001 / 0.5 = 0.68.
TEST(AskWholeQuestion, AUnitWrittenAloneGivesTheTimeUnit) {
    const WholeCase kCases[] = {
        {"I'm advecting a pulse with u_t + 340u_x = 0 (speed of sound, m/s) on a grid with Δx = "
         "0.5 m and Δt = 1 ms, upwind scheme. What's the Courant number?",
         "cfl_condition", "courant", 0.68},
    };
    check_solved(kCases);
}

// The index on an asked eigenvalue with a Robin end ("λ_1"), and the growing
// envelope of a forcing at resonance that starts "at t = 0". Values computed
// apart: the first root of tan μ = -μ/2 squared; F0 t/(2 m w0) with m = 2,
// w0 = 5, F0 = 6, t = 4.
TEST(AskWholeQuestion, AnIndexedRobinEigenvalueAndAGrowingEnvelope) {
    const WholeCase kCases[] = {
        {"X'' + λX = 0, X(0) = 0, X'(1) + 2X(1) = 0. Need λ_1.", "robin_eigenvalues", "lambda_n",
         5.2391993001955246},
        {"A 2 kg cart is attached to a spring with k = 50 N/m on a frictionless track and sits at "
         "rest at equilibrium. At t = 0 a motor starts pushing it with a force 6 cos(5t) N. How "
         "far from equilibrium is it at t = 4 s, and how large has the envelope of the "
         "oscillation grown by then?",
         "undamped_resonance", "envelope", 1.2},
    };
    check_solved(kCases);
}

// A forcing at resonance gives the spring by its relation to the mass (k =
// w^2 m). Value computed apart: F0/(2 m w) t sin(w t) with m = 2, w = 4.
TEST(AskWholeQuestion, AForcingAtResonanceGivesTheSpring) {
    const WholeCase kCases[] = {
        {"A 2 kg mass is driven at resonance by the force 5cos(4t) N, starting from rest at "
         "equilibrium. Find y at t = 2.5 s.",
         "undamped_resonance", "y", -0.42501649288232013},
    };
    check_solved(kCases);
}

// A letter the question gives a value in a unit of another kind than its
// input's ("c = 2 N·s/m" where the capability's c is the spring) is the
// question's own letter: the value is read by its unit and words. Value
// computed apart: y'' + 2y' + 16y = 5 cos 3t from rest, the particular part
// (7 cos 3t + 6 sin 3t)/17 and the homogeneous e^-t (C1 cos sqrt(15) t + C2
// sin sqrt(15) t).
TEST(AskWholeQuestion, ALetterInAnotherUnitIsTheQuestionsOwn) {
    const WholeCase kCases[] = {
        {"A damped mass-spring system with m = 1 kg, c = 2 N·s/m and k = 16 N/m starts at rest "
         "at equilibrium; the external force is F(t) = 5cos(3t) N. Find the position y at t = "
         "2.5 s.",
         "forced_oscillator_ivp", "y", 0.5144175728780425},
    };
    check_solved(kCases);
}

}  // namespace VN_FILE_ID
}  // namespace
