// Sweeps of a forced or unforced oscillator through the model: the amplitude
// against the forcing frequency (practical resonance), amplitude and phase
// lag for four damping coefficients (frequency response), and the value at
// time t against the coefficient c for three initial values.
#pragma once

#include <optional>

#include "capability/engine.h"

namespace model_figures {

// omega0 of one run of damped_oscillator_parameters with m, c and k; none
// when the run fails or omega0 is missing or not above 0.
std::optional<double> natural_frequency(engine::SolveContext& context, double m, double c,
                                        double k);

// The figures of practical_resonance, steady_state_amplitude (two panels,
// 680 high) and second_order_homogeneous_ivp; none when a request number or
// answer value is missing or too few points come back.
std::optional<figures::Figure> practical_resonance_figure(engine::SolveContext& context);
std::optional<figures::Figure> frequency_response_figure(engine::SolveContext& context);
std::optional<figures::Figure> coefficient_sweep_figure(engine::SolveContext& context);

// The growing response of undamped_resonance (kind "time"): y(t) and its
// envelope +-F0 t / (2 m w0) against time, each point a run of the model,
// the request marked; none when a number is missing or too few points come
// back.
std::optional<figures::Figure> resonance_envelope_figure(engine::SolveContext& context);

}  // namespace model_figures
