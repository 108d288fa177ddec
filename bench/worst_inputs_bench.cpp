// The worst accepted input of every capability with a size or a count: the longest
// expression, the largest grid, the most steps, terms or iterations, the highest degree,
// the largest matrix. Each is solved through the engine exactly as a user request, with
// the self-check; the label shows the outcome. Every one should answer or refuse within
// about a second in a release build.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "capability/engine.h"
#include "capability/lib.h"
#include "model/lib.h"

namespace {

// A request: the capability key and its inputs as a JSON object text.
struct Worst {
    const char* name;
    const char* key;
    std::string inputs;
};

// The longest expressions of their kind that the readers accept: the text inputs allow 200
// characters, but the reader refuses more complex expressions well before that ("expression
// too complex"), so these stop at the last term it still takes.
const std::string kLongTY =
    "sin(t)*y - cos(y)*t + exp(-t*t)*y^3 - log(1 + y^2) + sqrt(1 + t^2)*tanh(y) + "
    "atan(t*y) - y/(1 + t^2) + cosh(t/10)*sin(y) - 0.5*y";
const std::string kLongX =
    "sin(3*x)*exp(-x*x) + cos(7*x)/(1 + x^2) - atan(x)*tanh(x/2) + sqrt(1 + x^4)*sin(x) "
    "- log(1 + x^2)*cos(x/3) + x*exp(-x*x/9) + sinh(x/50)";
const std::string kLongT =
    "sin(10*t)*exp(-t/5) + cos(7*t)*t^2 - exp(-t)*sinh(t/3) + 2.5*cos(3*t)*sin(4*t) + "
    "t^3*exp(-2*t) - 0.5*cosh(t/4)";

// Pieces joined into one text (appending avoids a false -Wrestrict of g++ 12 on
// `"literal" + std::string`).
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s.append(p);
    return s;
}

std::string grid(std::size_t n) {
    std::string s = "[0";
    for (std::size_t i = 1; i + 1 < n; ++i) {
        s.push_back(',');
        s.append(std::to_string(100 + (i % 37)));
    }
    s.append(",0]");
    return s;
}

std::string matrix(std::size_t n, double diag) {
    std::string s = "[";
    for (std::size_t r = 0; r < n; ++r) {
        s.append(r ? ",[" : "[");
        for (std::size_t c = 0; c < n; ++c) {
            const double v = r == c ? diag : 0.37 * static_cast<double>((r * 7 + c * 3) % 11) - 1.9;
            if (c) s.push_back(',');
            s.append(json::write(json::Value::number(v)));
        }
        s.push_back(']');
    }
    s.push_back(']');
    return s;
}

// An n x n skew-symmetric matrix of arbitrary doubles: every eigenvalue lies on the
// imaginary axis, so the Routh array meets a zero row and the exact count decides.
std::string skew_matrix(std::size_t n) {
    std::string s = "[";
    for (std::size_t r = 0; r < n; ++r) {
        s.append(r ? ",[" : "[");
        for (std::size_t c = 0; c < n; ++c) {
            const std::size_t lo = r < c ? r : c, hi = r < c ? c : r;
            const double v = 0.1234567 * static_cast<double>(lo * 5 + hi * 3 + 1) + 1.0 / 3.0;
            if (c) s.push_back(',');
            s.append(json::write(json::Value::number(r == c ? 0.0 : (r < c ? v : -v))));
        }
        s.push_back(']');
    }
    s.push_back(']');
    return s;
}

std::string text(const std::string& t) { return json::quote(t); }

std::vector<Worst> worst_inputs() {
    return {
        {"autonomous_equilibria/degree8_extreme_roots", "autonomous_equilibria",
         R"j({"f":"(y-1e-300)*(y+1e-300)*(y-1e300)*(y+1e300)*(y-1e-150)*(y-1e150)*(y-1/3)*(y-7)"})j"},
        {"autonomous_equilibria/issue_sextic", "autonomous_equilibria",
         R"j({"f":"(y-1e-300)*(y-1e300)*(y-1/3)*(y-2)*(y-3)*(y-5)"})j"},
        {"slope_field/longest_f", "slope_field",
         cat({R"j({"f":)j", text(kLongTY), R"j(,"t":1.5,"y":0.25})j"})},
        {"euler_method/n10000_longest_f", "euler_method",
         cat({R"j({"f":)j", text(kLongTY), R"j(,"t0":0,"y0":0.5,"h":1e-4,"n":10000})j"})},
        {"midpoint_method/n10000_longest_f", "midpoint_method",
         cat({R"j({"f":)j", text(kLongTY), R"j(,"t0":0,"y0":0.5,"h":1e-4,"n":10000})j"})},
        {"improved_euler_method/n10000_longest_f", "improved_euler_method",
         cat({R"j({"f":)j", text(kLongTY), R"j(,"t0":0,"y0":0.5,"h":1e-4,"n":10000})j"})},
        {"runge_kutta_4/n10000_longest_f", "runge_kutta_4",
         cat({R"j({"f":)j", text(kLongTY), R"j(,"t0":0,"y0":0.5,"h":1e-4,"n":10000})j"})},
        {"backward_euler_method/n10000_longest_f", "backward_euler_method",
         cat({R"j({"f":)j", text(kLongTY), R"j(,"t0":0,"y0":0.5,"h":1e-4,"n":10000})j"})},
        {"runge_kutta_4_system/n10000_long_f_g", "runge_kutta_4_system",
         cat({R"j({"f":"y*cos(t) - sin(x)*exp(-t/10) + atan(x*y) - 0.1*x^3","g":"-x*cos(t) + tanh(y) - sqrt(1 + x^2)*y/10","t0":0,"x0":1,"y0":0,"h":1e-4,"n":10000})j"})},
        {"euler_error_exponential/n10000", "euler_error_exponential",
         R"j({"k":-0.5,"y0":1,"h":1e-4,"n":10000})j"},
        {"heat_ftcs_steps/200_points_1000_steps", "heat_ftcs_steps",
         cat({R"j({"u":)j", grid(200), R"j(,"r":0.25,"n":1000})j"})},
        {"crank_nicolson_steps/200_points_1000_steps", "crank_nicolson_steps",
         cat({R"j({"u":)j", grid(200), R"j(,"r":1,"n":1000})j"})},
        {"crank_nicolson_steps/10000_points_1000_steps", "crank_nicolson_steps",
         cat({R"j({"u":)j", grid(10000), R"j(,"r":1,"n":1000})j"})},
        {"crank_nicolson_steps/100000_points_1000_steps", "crank_nicolson_steps",
         cat({R"j({"u":)j", grid(100000), R"j(,"r":1,"n":1000})j"})},
        {"heat_equation_series/N500_degree6", "heat_equation_series",
         cat({R"j({"f":"x^6 - 3*x^5 + 2*x^4 - x^3 + 0.5*x^2 - 0.25*x + 1","L":1,"alpha":1e-4,"N":500,"x":0.37,"t":0.01})j"})},
        {"wave_equation_string_series/N500_degree6", "wave_equation_string_series",
         cat({R"j({"f":"x^6 - 3*x^5 + 2*x^4 - x^3 + 0.5*x^2","g":"x^6 - x^2 + x","L":1,"c":2,"N":500,"x":0.37,"t":0.3})j"})},
        {"laplace_equation_rectangle/N500_degree6", "laplace_equation_rectangle",
         cat({R"j({"f":"x^6 - 3*x^5 + 2*x^4 - x^3 + 0.5*x^2 + 100","a":1,"b":3,"N":500,"x":0.37,"y":2.9})j"})},
        {"fourier_sine_coefficient/largest_n_degree6", "fourier_sine_coefficient",
         cat({R"j({"f":"x^6 - 3*x^5 + 2*x^4 - x^3 + 0.5*x^2","L":1,"n":9223372036854775807})j"})},
        {"sturm_liouville_eigenvalues/largest_n", "sturm_liouville_eigenvalues",
         R"j({"bc":"dirichlet-neumann","L":1,"n":9223372036854775807})j"},
        {"robin_eigenvalues/largest_n", "robin_eigenvalues",
         R"j({"L":1,"h":1,"n":9223372036854775807})j"},
        {"inverse_laplace_transform/degree10", "inverse_laplace_transform",
         cat({R"j({"F":"(s^3 + 2)/((s^2+1)*(s^2+2)*(s^2+3)*(s^2+4)*(s^2+5))","t":10})j"})},
        {"inverse_laplace_transform/degree10_repeated", "inverse_laplace_transform",
         R"j({"F":"1/((s^2+1)*(s^2+1)*(s^2+1)*(s^2+1)*(s^2+1))","t":10})j"},
        // Poles crowded near 0 by a constant at the bottom of the double range: the
        // residues need the most digits.
        {"inverse_laplace_transform/degree9_tiny_constant", "inverse_laplace_transform",
         R"j({"F":"((s+s))/(s^9+2.2250738585072014e-308)","t":1.76303593986156e-253})j"},
        {"inverse_laplace_transform/degree10_small_constant", "inverse_laplace_transform",
         R"j({"F":"((s*(s+(1/s))))/(s^10+-2.1712256462586479e-138)","t":5.135843178541355e-13})j"},
        {"partial_fraction_residues/degree10", "partial_fraction_residues",
         cat({R"j({"F":"(s^3 + 2)/((s^2+1)*(s^2+2)*(s^2+3)*(s^2+4)*(s^2+5))"})j"})},
        {"convolution_integral/longest_f_g", "convolution_integral",
         cat({R"j({"f":)j", text(kLongT), R"j(,"g":)j", text(kLongT), R"j(,"t":50})j"})},
        {"dalembert_solution/longest_g", "dalembert_solution",
         cat({R"j({"f":)j", text(kLongX), R"j(,"g":)j", text(kLongX),
              R"j(,"c":3,"x":0.5,"t":40})j"})},
        {"laplace_transform/longest_f", "laplace_transform",
         cat({R"j({"f":"t^8*exp(-t)*sin(3*t) + t^7*cos(2*t) + t^6*sinh(t/2) + t^5*exp(2*t)*cos(t) + t^4*cosh(3*t) + t^3*sin(5*t)*exp(-4*t)","s":10})j"})},
        {"laplace_time_shift/longest_f", "laplace_time_shift",
         cat({R"j({"f":"t^8*exp(-t)*sin(3*t) + t^7*cos(2*t) + t^6*sinh(t/2) + t^5*exp(2*t)*cos(t) + t^4*cosh(3*t) + t^3*sin(5*t)*exp(-4*t)","c":2,"s":10})j"})},
        {"linear_system_solution/6x6_large_t", "linear_system_solution",
         cat({R"j({"A":)j", matrix(6, -3.0), R"j(,"x0":[1,2,3,4,5,6],"t":1e6})j"})},
        {"linear_system_stability/8x8", "linear_system_stability",
         cat({R"j({"A":)j", matrix(8, -5.0) + "}"})},
        {"routh_hurwitz/9_coefficients", "routh_hurwitz",
         R"j({"coeffs":[1,8.1,28.3,56.7,70.9,56.2,28.1,8.05,1.01]})j"},
        // Zeros in the first column: an even polynomial (a zero row at once) and a zero
        // leading a row that is not all zero, counted exactly.
        {"routh_hurwitz/9_coefficients_even", "routh_hurwitz",
         R"j({"coeffs":[1,0,3.3333333333333335,0,4.1111111111111112,0,2.2222222222222223,0,0.44444444444444442]})j"},
        {"routh_hurwitz/9_coefficients_epsilon", "routh_hurwitz",
         R"j({"coeffs":[1,1,2,2,3.0000000000000004,1,1e-300,1e300,7]})j"},
        {"linear_system_stability/8x8_skew", "linear_system_stability",
         cat({R"j({"A":)j", skew_matrix(8) + "}"})},
        {"undetermined_coefficients_polynomial/5_coefficients",
         "undetermined_coefficients_polynomial",
         R"j({"a":1,"b":3,"c":2,"p":[1,-2,3,-4,5],"y0":0,"v0":0,"t":2})j"},
        {"logistic_map_lyapunov/n1000000_two_cycle", "logistic_map_lyapunov",
         R"j({"r":3.2,"x0":0.3,"n":1000000})j"},
        {"logistic_map_lyapunov/n1000000_slow_settling", "logistic_map_lyapunov",
         R"j({"r":3,"x0":0.3,"n":1000000})j"},
        {"sir_epidemic/bisection", "sir_epidemic",
         R"j({"beta":1e300,"gamma":1e-5,"S0":0.5,"I0":0.01})j"},
        {"nonlinear_equilibrium_type/long_f_g", "nonlinear_equilibrium_type",
         cat({R"j({"f":"sin(x)*cos(y) - x*exp(-y^2) + atan(x*y) - 0.5*y + tanh(x)*sqrt(1 + y^2) - x^3/7 + log(1 + x^2)*y","g":"x*cos(y) - sinh(y)/2 + exp(-x^2)*y - atan(y) + x^2*y^3 - 0.25*x + sin(x*y)","x0":0,"y0":0})j"})},
    };
}

void run_request(benchmark::State& state, const Worst& w) {
    auto parsed = json::parse(w.inputs);
    if (!parsed.ok()) {
        state.SkipWithError("the inputs are not JSON");
        return;
    }
    std::vector<engine::NamedInput> named;
    for (const json::Member& m : parsed.value().members())
        named.push_back({m.key, lib::input_value_from_json(m.value)});
    const engine::Engine& eng = model_lib::bundled_model();  // built before the timing
    std::string label;
    for (auto _ : state) {
        engine::Answer a = engine::solve(eng, w.key, named, std::nullopt);
        label = std::string(engine::outcome_text(a.outcome));
        if (a.outcome != engine::Outcome::Solved) label += ": " + a.message.substr(0, 120);
        benchmark::DoNotOptimize(a);
    }
    state.SetLabel(label);
}

const bool kRegistered = [] {
    static const std::vector<Worst> cases = worst_inputs();
    for (const Worst& w : cases) {
        benchmark::RegisterBenchmark(w.name, [&w](benchmark::State& s) {
            run_request(s, w);
        })->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
