// The figure hook: dispatch by capability key to the model's figure builders.
#include "model_figures/model_figures.h"

#include <array>
#include <span>

#include "model_figures/figures_pde.h"
#include "model_figures/figures_phase.h"
#include "model_figures/figures_phase_portraits.h"
#include "model_figures/model_figures_complex.h"
#include "model_figures/model_figures_decisions.h"
#include "model_figures/model_figures_response.h"
#include "model_figures/model_figures_stems.h"
#include "model_figures/model_figures_steps.h"
#include "procedures/procedures_keys.h"

namespace model_figures {
namespace {

using Figure = std::optional<figures::Figure>;
using Context = engine::SolveContext;
namespace keys = procedures::keys;

// The span does not own its builders; it points into the arrays below, which live as long as the
// program. A row must not refer to a temporary array.
struct KeyFigures {
    std::string_view key;
    std::span<const Builder> builders;
};

// Builders that take fixed arguments from the table, bound here.
Figure backward_euler(Context& c) { return one_step_figure(c, "backward Euler method"); }
// The table calls a builder with the context alone, so a figure that needs a further argument gets
// a small function like this one. The text is passed on to the shared one_step_figure.
Figure euler(Context& c) { return one_step_figure(c, "Euler's method"); }
Figure improved_euler(Context& c) { return one_step_figure(c, "improved Euler method"); }
Figure midpoint(Context& c) { return one_step_figure(c, "midpoint method"); }
Figure runge_kutta(Context& c) { return one_step_figure(c, "fourth-order Runge-Kutta method"); }
// Both heat step figures share one function and differ in this flag: false here, true in
// explicit_heat. Swapping the two would still compile and give each key the other's figure.
Figure crank_nicolson(Context& c) { return figures_pde::heat_steps_figure(c, false); }
Figure explicit_heat(Context& c) { return figures_pde::heat_steps_figure(c, true); }
// The word selects the variant inside series_profiles_figure. It is plain text, so the compiler
// does not notice a misspelling.
Figure dalembert(Context& c) { return figures_pde::series_profiles_figure(c, "dalembert"); }
Figure heat_series(Context& c) { return figures_pde::series_profiles_figure(c, "heat"); }
Figure wave_series(Context& c) { return figures_pde::series_profiles_figure(c, "wave"); }
// The flag separates the two cobwebs drawn by the same function: false for the fixed points, true
// for the two-cycle.
Figure fixed_point_cobweb(Context& c) { return figures_phase::cobweb_figure(c, false); }
Figure two_cycle_cobweb(Context& c) { return figures_phase::cobweb_figure(c, true); }

// N has to match the number of builders listed. Too small a number does not compile, but too large
// a one compiles and leaves an empty builder at the end, which native_figures would then call.
template <std::size_t N>
using Builders = std::array<Builder, N>;

// Each array is a named constant because the table stores only a view of it. A new key needs an
// array here and a row in kTable; figure_keys and builders_for then pick it up without changes.
constexpr Builders<1> kAutonomous{figures_phase::phase_line_figure};
constexpr Builders<1> kBackwardEuler{backward_euler};
constexpr Builders<1> kBrusselator{figures_phase::brusselator_figure};
constexpr Builders<1> kCharacteristic{root_locus_figure};
constexpr Builders<1> kCompeting{figures_phase::competing_species_figure};
constexpr Builders<1> kCrankNicolson{crank_nicolson};
constexpr Builders<1> kDalembert{dalembert};
constexpr Builders<1> kDamped{damping_map_figure};
constexpr Builders<1> kEulerError{euler_error_figure};
constexpr Builders<1> kEuler{euler};
constexpr Builders<1> kFourier{fourier_stems_figure};
constexpr Builders<1> kHeatSeries{heat_series};
// Three figures for one key, shown in this order: the decision figure, the heat map of the rod,
// then the explicit steps.
constexpr Builders<3> kHeatFtcs{figures_pde::ftcs_decision_figure, figures_pde::rod_heatmap_figure,
                                explicit_heat};
constexpr Builders<1> kImprovedEuler{improved_euler};
constexpr Builders<1> kLaplace{figures_pde::plate_temperature_figure};
constexpr Builders<1> kLinearStability{system_matrix_figure};
constexpr Builders<1> kHarvesting{figures_phase::harvesting_figure};
constexpr Builders<1> kFixedPoints{fixed_point_cobweb};
constexpr Builders<1> kLyapunov{attractor_map_figure};
constexpr Builders<2> kTwoCycle{figures_phase::logistic_bifurcation_figure, two_cycle_cobweb};
constexpr Builders<1> kLorenz{figures_phase::lorenz_pitchfork_figure};
constexpr Builders<1> kHopf{hopf_threshold_figure};
constexpr Builders<1> kLotkaVolterra{figures_phase::predator_prey_figure};
constexpr Builders<1> kMidpoint{midpoint};
constexpr Builders<1> kNonlinear{figures_phase::equilibrium_portrait_figure};
constexpr Builders<1> kResidues{pole_figure};
// The two builders come from different headers, yet fit in one array since both take just the
// context.
constexpr Builders<2> kPortrait{figures_phase::linear_portrait_figure, trace_determinant_figure};
constexpr Builders<1> kResonance{practical_resonance_figure};
constexpr Builders<1> kRobin{robin_ladder_figure};
constexpr Builders<1> kRungeKutta{runge_kutta};
constexpr Builders<1> kRk4System{figures_phase::rk4_orbits_figure};
constexpr Builders<1> kSweep{coefficient_sweep_figure};
constexpr Builders<1> kSlopeField{figures_phase::slope_field_figure};
constexpr Builders<1> kSir{figures_phase::sir_time_figure};
constexpr Builders<1> kUndampedResonance{resonance_envelope_figure};
constexpr Builders<1> kSteadyState{frequency_response_figure};
constexpr Builders<1> kSturm{sturm_liouville_figure};
constexpr Builders<1> kWaveSeries{wave_series};

// One row per capability key that has figures of its own, builders in the
// order their figures are shown.
constexpr KeyFigures kTable[] = {
    {keys::autonomous_equilibria, kAutonomous},
    {keys::backward_euler_method, kBackwardEuler},
    {keys::brusselator_hopf, kBrusselator},
    {keys::characteristic_roots, kCharacteristic},
    {keys::competing_species_equilibrium, kCompeting},
    {keys::crank_nicolson_steps, kCrankNicolson},
    {keys::dalembert_solution, kDalembert},
    {keys::damped_oscillator_parameters, kDamped},
    {keys::euler_error_exponential, kEulerError},
    {keys::euler_method, kEuler},
    {keys::fourier_sine_coefficient, kFourier},
    {keys::heat_equation_series, kHeatSeries},
    {keys::heat_ftcs_steps, kHeatFtcs},
    {keys::improved_euler_method, kImprovedEuler},
    {keys::laplace_equation_rectangle, kLaplace},
    {keys::linear_system_stability, kLinearStability},
    {keys::logistic_harvesting, kHarvesting},
    {keys::logistic_map_fixed_points, kFixedPoints},
    {keys::logistic_map_lyapunov, kLyapunov},
    {keys::logistic_map_two_cycle, kTwoCycle},
    {keys::lorenz_equilibria, kLorenz},
    {keys::lorenz_hopf_threshold, kHopf},
    {keys::lotka_volterra_equilibrium, kLotkaVolterra},
    {keys::midpoint_method, kMidpoint},
    {keys::nonlinear_equilibrium_type, kNonlinear},
    {keys::partial_fraction_residues, kResidues},
    {keys::phase_portrait_2x2, kPortrait},
    {keys::practical_resonance, kResonance},
    {keys::robin_eigenvalues, kRobin},
    {keys::runge_kutta_4, kRungeKutta},
    {keys::runge_kutta_4_system, kRk4System},
    {keys::second_order_homogeneous_ivp, kSweep},
    {keys::sir_epidemic, kSir},
    {keys::slope_field, kSlopeField},
    {keys::steady_state_amplitude, kSteadyState},
    {keys::sturm_liouville_eigenvalues, kSturm},
    {keys::undamped_resonance, kUndampedResonance},
    {keys::wave_equation_string_series, kWaveSeries},
};

}  // namespace

std::span<const std::string_view> figure_keys() {
    // The function returns a view, so the array behind it must outlive the call; being static, it
    // is built on the first call and kept. Its order is that of kTable.
    static const auto keys = [] {
        // The size is taken from the table, so adding a row needs no edit here.
        std::array<std::string_view, std::size(kTable)> out{};
        for (std::size_t i = 0; i < std::size(kTable); ++i) out[i] = kTable[i].key;
        return out;
    }();
    return keys;
}

// The rows are searched from the top and the first match wins, so a second row with the same key
// would not be reached. A key without a row gives an empty list, which leads to no figures rather
// than an error.
std::vector<Builder> builders_for(std::string_view key) {
    for (const KeyFigures& row : kTable)
        if (row.key == key) return {row.builders.begin(), row.builders.end()};
    return {};
}

std::vector<figures::Figure> native_figures(engine::SolveContext& context) {
    std::vector<figures::Figure> out;
    // Builders such as brusselator_figure read context.answer without testing it, so a missing
    // engine or answer has to end the work here.
    if (context.engine == nullptr || context.answer == nullptr) return out;
    // Builders run in table order and the figures keep that order. One that returns nothing is
    // skipped and the rest still run: if the second of the three for heat_ftcs_steps yields none,
    // the first and third are returned.
    for (Builder build : builders_for(context.key))
        if (std::optional<figures::Figure> f = build(context)) out.push_back(std::move(*f));
    return out;
}

}  // namespace model_figures
