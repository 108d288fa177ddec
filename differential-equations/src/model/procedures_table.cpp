// The dispatcher's key table.
#include "model/procedures_table.h"

#include <array>

#include "procedures/procedures_dynamical.h"
#include "procedures/procedures_first_order.h"
#include "procedures/procedures_laplace.h"
#include "procedures/procedures_linear_systems.h"
#include "procedures/procedures_numerical_methods.h"
#include "procedures/procedures_pde.h"
#include "procedures/procedures_second_order.h"
#include "support/procedures_kit.h"

namespace procedures {
namespace {

// Binds capability keys to the code that answers them: a row pairs a key with its input symbols,
// the compute that takes those values in order, and the runner that turns the result into an
// engine answer. A caller finds a row through find_row over procedure_table, packs the inputs in
// the listed order and passes the compute's result to the runner. Most rows share
// run_by_recompute; a few name a runner of their own. The array length is fixed, so a row too many
// fails to compile, while a row too few leaves a trailing entry with an empty key and a null pair.
constexpr std::array<ProcedureRow, 77> kRows = {{
    {"amplification_factor", "method lam h", positional<amplification_factor>, run_by_recompute},
    {"autonomous_equilibria", "f", positional<autonomous_equilibria>, run_by_recompute},
    {"backward_euler_method", "f t0 y0 h n", positional<backward_euler_method>, run_by_recompute},
    {"bernoulli_equation", "p q n y0 t", positional<bernoulli_equation>, run_by_recompute},
    {"boundary_value_problem", "p q r xa xb ya yb x", positional<boundary_value_problem>,
     run_by_recompute},
    {"brusselator_hopf", "a b", positional<brusselator_hopf>, run_by_recompute},
    {"cauchy_euler_ivp", "a b c y1 v1 t", positional<cauchy_euler_ivp>, run_by_recompute},
    {"cfl_condition", "c dt dx", positional<cfl_condition>, run_by_recompute},
    {"characteristic_roots", "a b c", positional<characteristic_roots>, run_characteristic_roots},
    {"competing_species_equilibrium", "a1 b11 b12 a2 b21 b22",
     positional<competing_species_equilibrium>, run_by_recompute},
    {"convolution_integral", "f g t", positional<convolution_integral>, run_by_recompute},
    {"crank_nicolson_steps", "u r n", positional<crank_nicolson_steps>, run_by_recompute},
    {"dalembert_solution", "f g c x t", positional<dalembert_solution>, run_by_recompute},
    {"damped_oscillator_parameters", "m c k", positional<damped_oscillator_parameters>,
     run_by_recompute},
    {"doubling_time", "k", positional<doubling_time>, run_doubling_time},
    {"euler_error_exponential", "k y0 h n", positional<euler_error_exponential>, run_by_recompute},
    {"euler_method", "f t0 y0 h n", positional<euler_method>, run_by_recompute},
    {"explicit_heat_stability", "alpha dt dx", positional<explicit_heat_stability>,
     run_by_recompute},
    {"explicit_step_limit", "method lam", positional<explicit_step_limit>, run_by_recompute},
    {"exponential_from_two_points", "t1 y1 t2 y2", positional<exponential_from_two_points>,
     run_exponential_from_two_points},
    {"exponential_growth_value", "y0 k t", positional<exponential_growth_value>,
     run_exponential_growth_value},
    {"exponential_time_to_reach", "y0 y1 k", positional<exponential_time_to_reach>,
     run_exponential_time_to_reach},
    {"forced_oscillator_ivp", "a b c F0 w y0 v0 t", positional<forced_oscillator_ivp>,
     run_by_recompute},
    {"fourier_sine_coefficient", "f L n", positional<fourier_sine_coefficient>, run_by_recompute},
    {"gompertz_growth", "y0 r K t", positional<gompertz_growth>, run_by_recompute},
    {"half_life_decay", "N0 T t", positional<half_life_decay>, run_half_life_decay},
    {"heat_equation_series", "f L alpha N x t", positional<heat_equation_series>, run_by_recompute},
    {"heat_ftcs_steps", "u r n", positional<heat_ftcs_steps>, run_by_recompute},
    {"improved_euler_method", "f t0 y0 h n", positional<improved_euler_method>, run_by_recompute},
    {"inverse_laplace_transform", "F t", positional<inverse_laplace_transform>, run_by_recompute},
    {"laplace_equation_rectangle", "f a b N x y", positional<laplace_equation_rectangle>,
     run_by_recompute},
    {"laplace_time_shift", "f c s", positional<laplace_time_shift>, run_by_recompute},
    {"laplace_transform", "f s", positional<laplace_transform>, run_by_recompute},
    {"linear_drag_velocity", "m c g v0 t", positional<linear_drag_velocity>, run_by_recompute},
    {"linear_first_order", "a b y0 t", positional<linear_first_order>, run_by_recompute},
    {"linear_first_order_exponential_forcing", "a b c y0 t",
     positional<linear_first_order_exponential_forcing>, run_by_recompute},
    {"linear_system_solution", "A x0 t", positional<linear_system_solution>, run_by_recompute},
    {"linear_system_stability", "A", positional<linear_system_stability>, run_by_recompute},
    {"logistic_harvesting", "r K H", positional<logistic_harvesting>, run_by_recompute},
    {"logistic_inflection", "P0 r K", positional<logistic_inflection>, run_by_recompute},
    {"logistic_map_fixed_points", "r", positional<logistic_map_fixed_points>, run_by_recompute},
    {"logistic_map_lyapunov", "r x0 n", positional<logistic_map_lyapunov>, run_by_recompute},
    {"logistic_map_two_cycle", "r", positional<logistic_map_two_cycle>, run_by_recompute},
    {"logistic_value", "P0 r K t", positional<logistic_value>, run_logistic_value},
    {"lorenz_equilibria", "sigma rho beta", positional<lorenz_equilibria>, run_by_recompute},
    {"lorenz_hopf_threshold", "sigma beta", positional<lorenz_hopf_threshold>, run_by_recompute},
    {"lotka_volterra_equilibrium", "a b c d", positional<lotka_volterra_equilibrium>,
     run_by_recompute},
    {"midpoint_method", "f t0 y0 h n", positional<midpoint_method>, run_by_recompute},
    {"mixing_tank", "V r c_in A0 t", positional<mixing_tank>, run_by_recompute},
    {"newton_cooling_constant", "T0 Ta T1 t1", positional<newton_cooling_constant>,
     run_by_recompute},
    {"newton_cooling_temperature", "T0 Ta k t", positional<newton_cooling_temperature>,
     run_by_recompute},
    {"newton_cooling_time", "T0 Ta k T1", positional<newton_cooling_time>, run_by_recompute},
    {"nonlinear_equilibrium_type", "f g x0 y0", positional<nonlinear_equilibrium_type>,
     run_by_recompute},
    {"ode_impulse_response", "a b c t", positional<ode_impulse_response>, run_by_recompute},
    {"ode_step_response", "a b c t", positional<ode_step_response>, run_by_recompute},
    {"partial_fraction_residues", "F", positional<partial_fraction_residues>,
     run_partial_fraction_residues},
    {"phase_portrait_2x2", "A", positional<phase_portrait_2x2>, run_by_recompute},
    {"practical_resonance", "m c k F0", positional<practical_resonance>, run_by_recompute},
    {"quadratic_drag_velocity", "m c g v0 t", positional<quadratic_drag_velocity>,
     run_by_recompute},
    {"quadratic_ode_blowup", "k y0 t", positional<quadratic_ode_blowup>, run_by_recompute},
    {"radiometric_age", "T p", positional<radiometric_age>, run_radiometric_age},
    {"robin_eigenvalues", "L h n", positional<robin_eigenvalues>, run_by_recompute},
    {"routh_hurwitz", "coeffs", positional<routh_hurwitz>, run_by_recompute},
    {"runge_kutta_4", "f t0 y0 h n", positional<runge_kutta_4>, run_by_recompute},
    {"runge_kutta_4_system", "f g t0 x0 y0 h n", positional<runge_kutta_4_system>,
     run_by_recompute},
    {"second_order_homogeneous_ivp", "a b c y0 v0 t", positional<second_order_homogeneous_ivp>,
     run_by_recompute},
    {"separable_power", "a n y0 t", positional<separable_power>, run_by_recompute},
    {"simple_harmonic_motion", "m k x0 v0 t", positional<simple_harmonic_motion>, run_by_recompute},
    {"sir_epidemic", "beta gamma S0 I0", positional<sir_epidemic>, run_by_recompute},
    {"slope_field", "f t y", positional<slope_field>, run_by_recompute},
    {"steady_state_amplitude", "a b c F0 w", positional<steady_state_amplitude>, run_by_recompute},
    {"sturm_liouville_eigenvalues", "bc L n", positional<sturm_liouville_eigenvalues>,
     run_by_recompute},
    {"torricelli_draining", "h0 k t", positional<torricelli_draining>, run_by_recompute},
    {"undamped_resonance", "m k F0 t", positional<undamped_resonance>, run_by_recompute},
    {"undetermined_coefficients_exponential", "a b c F s y0 v0 t",
     positional<undetermined_coefficients_exponential>, run_by_recompute},
    {"undetermined_coefficients_polynomial", "a b c p y0 v0 t",
     positional<undetermined_coefficients_polynomial>, run_by_recompute},
    {"wave_equation_string_series", "f L c N x t g?", positional<wave_equation_string_series>,
     run_by_recompute},
}};

}  // namespace

// Returns a view of the constant array and copies nothing. The rows have static storage and their
// texts are string literals, so the span, pointers into it and the views inside a row stay valid
// for the whole run of the program. They can be kept without any owner, and since nothing here
// changes after start-up, reading them from several threads needs no lock.
std::span<const ProcedureRow> procedure_table() { return kRows; }

// Scans from the front and returns the first match, so of two rows with the same key the later one
// could not be reached. The search does not depend on the rows being sorted, which means a
// misplaced row is still found. The table is a parameter, so the same search serves any span of
// rows; the pointer returned points into that span's storage and lives just as long as it.
const ProcedureRow* find_row(std::span<const ProcedureRow> table, std::string_view key) {
    // Exact bytes: the length is compared first, so most rows cost one test.
    for (const ProcedureRow& row : table) {
        // A key that is only the beginning of another does not match: "runge_kutta_4" has 13
        // characters and "runge_kutta_4_system" has 20, so the length test keeps them apart. Case
        // counts as well, since "Logistic_value" has the right length but fails on its first byte.
        // The loop variable must remain a reference, because the address returned has to be that
        // of the row in the table and not of a copy that ends with the loop.
        if (row.key.size() == key.size() && row.key == key) return &row;
    }
    // Null means that the table has no such key, so callers must test the pointer before reading
    // the row. It differs from a row that is found but holds a null compute and runner, which
    // stands for a known key without a procedure. An empty key ends here too with the rows above,
    // as none of them has an empty key.
    return nullptr;
}

}  // namespace procedures
