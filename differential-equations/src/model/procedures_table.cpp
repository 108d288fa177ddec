// The dispatcher's key table. Rows gain their compute/runner pair as the
// procedures are built; until then the dispatcher answers the key as not
// handled.
#include "model/procedures_table.h"

#include <array>

#include "procedures/procedures_dynamical.h"
#include "procedures/procedures_first_order.h"
#include "procedures/procedures_laplace.h"
#include "procedures/procedures_linear_caps.h"
#include "procedures/procedures_numerical.h"
#include "procedures/procedures_pde.h"
#include "procedures/procedures_second_order_caps.h"

namespace procedures {
namespace {

constexpr std::array<ProcedureRow, 77> kRows = {{
    {"amplification_factor", "method lam h", amplification_factor, run_amplification_factor},
    {"autonomous_equilibria", "f", positional<autonomous_equilibria>, run_autonomous_equilibria},
    {"backward_euler_method", "f t0 y0 h n", backward_euler_method, run_backward_euler_method},
    {"bernoulli_equation", "p q n y0 t", positional<bernoulli_equation>, run_bernoulli_equation},
    {"boundary_value_problem", "p q r xa xb ya yb x", positional<boundary_value_problem>,
     run_boundary_value_problem},
    {"brusselator_hopf", "a b", positional<brusselator_hopf>, run_brusselator_hopf},
    {"cauchy_euler_ivp", "a b c y1 v1 t", positional<cauchy_euler_ivp>, run_cauchy_euler_ivp},
    {"cfl_condition", "c dt dx", cfl_condition, run_cfl_condition},
    {"characteristic_roots", "a b c", positional<characteristic_roots>, run_characteristic_roots},
    {"competing_species_equilibrium", "a1 b11 b12 a2 b21 b22",
     positional<competing_species_equilibrium>, run_competing_species_equilibrium},
    {"convolution_integral", "f g t", positional<convolution_integral>, run_convolution_integral},
    {"crank_nicolson_steps", "u r n", crank_nicolson_steps, run_crank_nicolson_steps},
    {"dalembert_solution", "f g c x t", dalembert_solution, run_dalembert_solution},
    {"damped_oscillator_parameters", "m c k", positional<damped_oscillator_parameters>,
     run_damped_oscillator_parameters},
    {"doubling_time", "k", positional<doubling_time>, run_doubling_time},
    {"euler_error_exponential", "k y0 h n", euler_error_exponential, run_euler_error_exponential},
    {"euler_method", "f t0 y0 h n", euler_method, run_euler_method},
    {"explicit_heat_stability", "alpha dt dx", explicit_heat_stability,
     run_explicit_heat_stability},
    {"explicit_step_limit", "method lam", explicit_step_limit, run_explicit_step_limit},
    {"exponential_from_two_points", "t1 y1 t2 y2", positional<exponential_from_two_points>,
     run_exponential_from_two_points},
    {"exponential_growth_value", "y0 k t", positional<exponential_growth_value>,
     run_exponential_growth_value},
    {"exponential_time_to_reach", "y0 y1 k", positional<exponential_time_to_reach>,
     run_exponential_time_to_reach},
    {"forced_oscillator_ivp", "a b c F0 w y0 v0 t", positional<forced_oscillator_ivp>,
     run_forced_oscillator_ivp},
    {"fourier_sine_coefficient", "f L n", fourier_sine_coefficient, run_fourier_sine_coefficient},
    {"gompertz_growth", "y0 r K t", positional<gompertz_growth>, run_gompertz_growth},
    {"half_life_decay", "N0 T t", positional<half_life_decay>, run_half_life_decay},
    {"heat_equation_series", "f L alpha N x t", heat_equation_series, run_heat_equation_series},
    {"heat_ftcs_steps", "u r n", heat_ftcs_steps, run_heat_ftcs_steps},
    {"improved_euler_method", "f t0 y0 h n", improved_euler_method, run_improved_euler_method},
    {"inverse_laplace_transform", "F t", positional<inverse_laplace_transform>,
     run_inverse_laplace_transform},
    {"laplace_equation_rectangle", "f a b N x y", laplace_equation_rectangle,
     run_laplace_equation_rectangle},
    {"laplace_time_shift", "f c s", positional<laplace_time_shift>, run_laplace_time_shift},
    {"laplace_transform", "f s", positional<laplace_transform>, run_laplace_transform},
    {"linear_drag_velocity", "m c g v0 t", positional<linear_drag_velocity>,
     run_linear_drag_velocity},
    {"linear_first_order", "a b y0 t", positional<linear_first_order>, run_linear_first_order},
    {"linear_first_order_exponential_forcing", "a b c y0 t",
     positional<linear_first_order_exponential_forcing>,
     run_linear_first_order_exponential_forcing},
    {"linear_system_solution", "A x0 t", linear_system_solution, run_linear_system_solution},
    {"linear_system_stability", "A", linear_system_stability, run_linear_system_stability},
    {"logistic_harvesting", "r K H", positional<logistic_harvesting>, run_logistic_harvesting},
    {"logistic_inflection", "P0 r K", positional<logistic_inflection>, run_logistic_inflection},
    {"logistic_map_fixed_points", "r", positional<logistic_map_fixed_points>,
     run_logistic_map_fixed_points},
    {"logistic_map_lyapunov", "r x0 n", positional<logistic_map_lyapunov>,
     run_logistic_map_lyapunov},
    {"logistic_map_two_cycle", "r", positional<logistic_map_two_cycle>, run_logistic_map_two_cycle},
    {"logistic_value", "P0 r K t", positional<logistic_value>, run_logistic_value},
    {"lorenz_equilibria", "sigma rho beta", positional<lorenz_equilibria>, run_lorenz_equilibria},
    {"lorenz_hopf_threshold", "sigma beta", positional<lorenz_hopf_threshold>,
     run_lorenz_hopf_threshold},
    {"lotka_volterra_equilibrium", "a b c d", positional<lotka_volterra_equilibrium>,
     run_lotka_volterra_equilibrium},
    {"midpoint_method", "f t0 y0 h n", midpoint_method, run_midpoint_method},
    {"mixing_tank", "V r c_in A0 t", positional<mixing_tank>, run_mixing_tank},
    {"newton_cooling_constant", "T0 Ta T1 t1", positional<newton_cooling_constant>,
     run_newton_cooling_constant},
    {"newton_cooling_temperature", "T0 Ta k t", positional<newton_cooling_temperature>,
     run_newton_cooling_temperature},
    {"newton_cooling_time", "T0 Ta k T1", positional<newton_cooling_time>, run_newton_cooling_time},
    {"nonlinear_equilibrium_type", "f g x0 y0", positional<nonlinear_equilibrium_type>,
     run_nonlinear_equilibrium_type},
    {"ode_impulse_response", "a b c t", positional<ode_impulse_response>, run_ode_impulse_response},
    {"ode_step_response", "a b c t", positional<ode_step_response>, run_ode_step_response},
    {"partial_fraction_residues", "F", positional<partial_fraction_residues>,
     run_partial_fraction_residues},
    {"phase_portrait_2x2", "A", phase_portrait_2x2, run_phase_portrait_2x2},
    {"practical_resonance", "m c k F0", positional<practical_resonance>, run_practical_resonance},
    {"quadratic_drag_velocity", "m c g v0 t", positional<quadratic_drag_velocity>,
     run_quadratic_drag_velocity},
    {"quadratic_ode_blowup", "k y0 t", positional<quadratic_ode_blowup>, run_quadratic_ode_blowup},
    {"radiometric_age", "T p", positional<radiometric_age>, run_radiometric_age},
    {"robin_eigenvalues", "L h n", robin_eigenvalues, run_robin_eigenvalues},
    {"routh_hurwitz", "coeffs", routh_hurwitz, run_routh_hurwitz},
    {"runge_kutta_4", "f t0 y0 h n", runge_kutta_4, run_runge_kutta_4},
    {"runge_kutta_4_system", "f g t0 x0 y0 h n", runge_kutta_4_system, run_runge_kutta_4_system},
    {"second_order_homogeneous_ivp", "a b c y0 v0 t", positional<second_order_homogeneous_ivp>,
     run_second_order_homogeneous_ivp},
    {"separable_power", "a n y0 t", positional<separable_power>, run_separable_power},
    {"simple_harmonic_motion", "m k x0 v0 t", positional<simple_harmonic_motion>,
     run_simple_harmonic_motion},
    {"sir_epidemic", "beta gamma S0 I0", positional<sir_epidemic>, run_sir_epidemic},
    {"slope_field", "f t y", positional<slope_field>, run_slope_field},
    {"steady_state_amplitude", "a b c F0 w", positional<steady_state_amplitude>,
     run_steady_state_amplitude},
    {"sturm_liouville_eigenvalues", "bc L n", sturm_liouville_eigenvalues,
     run_sturm_liouville_eigenvalues},
    {"torricelli_draining", "h0 k t", positional<torricelli_draining>, run_torricelli_draining},
    {"undamped_resonance", "m k F0 t", positional<undamped_resonance>, run_undamped_resonance},
    {"undetermined_coefficients_exponential", "a b c F s y0 v0 t",
     positional<undetermined_coefficients_exponential>, run_undetermined_coefficients_exponential},
    {"undetermined_coefficients_polynomial", "a b c p y0 v0 t",
     positional<undetermined_coefficients_polynomial>, run_undetermined_coefficients_polynomial},
    {"wave_equation_string_series", "f L c N x t g?", wave_equation_string_series,
     run_wave_equation_string_series},
}};

}  // namespace

std::span<const ProcedureRow> procedure_table() { return kRows; }

const ProcedureRow* find_row(std::span<const ProcedureRow> table, std::string_view key) {
    // Exact bytes: the length is compared first, so most rows cost one test.
    for (const ProcedureRow& row : table) {
        if (row.key.size() == key.size() && row.key == key) return &row;
    }
    return nullptr;
}

std::vector<InputSymbol> input_symbols(const ProcedureRow& row) {
    std::vector<InputSymbol> out;
    std::string_view rest = row.inputs;
    while (!rest.empty()) {
        std::size_t blank = rest.find(' ');
        std::string_view word = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        InputSymbol sym{word, false};
        if (!word.empty() && word.back() == '?') {
            sym.name = word.substr(0, word.size() - 1);
            sym.optional = true;
        }
        out.push_back(sym);
    }
    return out;
}

}  // namespace procedures
