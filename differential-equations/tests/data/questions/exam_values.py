#!/usr/bin/env python3
"""Expected answers of the exam question table (exam.jsonl).

A fourth table of differential-equations questions written apart from the
question reader: two per capability, in the words first-year students use on
exam revision sheets and in chat (word problems set in tanks, springs,
circuits, populations, kitchens, banks and clinics; terse lines of symbols;
equations typed inline with ^, primes, dy/dt and y(0)=...; lower-case messages
with typos; and questions that give the values only by what they mean).

Each row holds the capability that answers it, every input the question
states (in the capability's own units: a question giving minutes for a rate
per hour has its time converted here) and one to three of the capability's
outputs that the question asks for.

The outputs are recomputed from the stated inputs alone, independently of the
program, by the same first-principles routines as the homework table
(homework_values.py beside this file: closed forms evaluated with mpmath at 40
digits, sympy for exact solutions, transforms and integrals, and the numerical
methods carried out step by step in mpmath). Numbers are written rounded to 12
significant digits.

    python3 exam_values.py           writes exam.jsonl beside this file
    python3 exam_values.py --print   prints the rows instead
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "exam.jsonl")
sys.path.insert(0, HERE)

from homework_values import main  # noqa: E402  (the shared computations and the writer)

ROWS = []


def row(style, key, q, inputs, out):
    ROWS.append({"q": q, "key": key, "inputs": inputs, "style": style, "out": out})


# ---- first-order equations: exponential models ----------------------------

row("implicit", "radiometric_age",
    "A wooden spear shaft pulled out of a peat bog still holds 62% of the carbon-14 found in fresh "
    "wood. Carbon-14 has a half-life of 5730 years. Estimate the age of the shaft.",
    {"T": 5730, "p": 0.62}, ["t"])
row("casual", "radiometric_age",
    "tritium half life is 12.3 yrs and my water sample only has a third of its tritium left, how "
    "many years old is the water",
    {"T": 12.3, "p": 1 / 3}, ["t"])

row("implicit", "doubling_time",
    "A bacterial culture grows continuously at 4.2% per hour. How long does it take the number of "
    "bacteria to double?",
    {"k": 0.042}, ["t_char"])
row("casual", "doubling_time",
    "if a substance decays with rate constant k = -0.0173 per day whats its half life",
    {"k": -0.0173}, ["t_char", "kind"])

row("word", "exponential_growth_value",
    "A town of 8400 people grows continuously at 1.8% per year. What will its population be in 15 "
    "years?",
    {"y0": 8400, "k": 0.018, "t": 15}, ["y"])
row("casual", "exponential_growth_value",
    "drug level in the blood starts at 40 mg and decays at k=-0.23 per hour. how much is left aftr 6 "
    "hrs",
    {"y0": 40, "k": -0.23, "t": 6}, ["y"])

row("word", "exponential_from_two_points",
    "A yeast culture has 250 cells after 3 hours and 1800 cells after 9 hours. Assuming exponential "
    "growth, find the growth rate and the number of cells at the start.",
    {"t1": 3, "y1": 250, "t2": 9, "y2": 1800}, ["k", "y0"])
row("implicit", "exponential_from_two_points",
    "A virus count was 9000 on day 2 and had fallen to 2100 by day 7, shrinking by the same "
    "proportion all the time. What was the count on day 0, and what is the continuous rate?",
    {"t1": 2, "y1": 9000, "t2": 7, "y2": 2100}, ["y0", "k"])

row("implicit", "half_life_decay",
    "A patient is given 250 mg of a drug whose half-life in the body is 6 hours. How much of the "
    "drug remains after a day?",
    {"N0": 250, "T": 6, "t": 24}, ["N"])
row("casual", "half_life_decay",
    "iodine-131 has half life 8.02 days, i start with 80 g. how much is left after 3 weeks and whats "
    "the decay constant",
    {"N0": 80, "T": 8.02, "t": 21}, ["N", "k"])

row("implicit", "exponential_time_to_reach",
    "A savings account grows continuously at 3.5% per year. Starting with $2400, how long until it "
    "reaches $5000?",
    {"y0": 2400, "y1": 5000, "k": 0.035}, ["t"])
row("casual", "exponential_time_to_reach",
    "radon level is 180 and decays with k=-0.18 per day. how many days till it drops to 30",
    {"y0": 180, "y1": 30, "k": -0.18}, ["t"])

# ---- first-order equations: nonlinear and separable -----------------------

row("equation", "bernoulli_equation",
    "y' + 3y = 2y^3, y(0) = 0.4. Find y(0.5).",
    {"p": 3, "q": 2, "n": 3, "y0": 0.4, "t": 0.5}, ["y"])
row("terse", "bernoulli_equation",
    "Bernoulli: dy/dt = -y + 0.5y^2, y(0)=1.2, y(2)?",
    {"p": 1, "q": 0.5, "n": 2, "y0": 1.2, "t": 2}, ["y"])

row("word", "torricelli_draining",
    "Water drains out of a cylindrical tank through a hole in the bottom according to Torricelli's "
    "law with drain constant 0.3 (metres and minutes). The water starts 3.24 m deep. How deep is it "
    "after 4 minutes, and when will the tank be empty?",
    {"h0": 3.24, "k": 0.3, "t": 4}, ["h", "t_empty"])
row("implicit", "torricelli_draining",
    "A tank holding water 1.96 m deep leaks through a small hole in its base, the level falling as "
    "dh/dt = -0.35 sqrt(h). What is the depth after 2 minutes, and how long until it runs dry?",
    {"h0": 1.96, "k": 0.35, "t": 2}, ["h", "t_empty"])

row("equation", "quadratic_ode_blowup",
    "dy/dt = 0.5y^2, y(0) = 2. Find y(0.6) and the time at which the solution blows up.",
    {"k": 0.5, "y0": 2, "t": 0.6}, ["y", "blowup_time"])
row("casual", "quadratic_ode_blowup",
    "solving y' = 3y^2 with y(0)=0.25, when does it blow up? and whats y at t=1",
    {"k": 3, "y0": 0.25, "t": 1}, ["blowup_time", "y"])

row("terse", "autonomous_equilibria",
    "equilibria and stability: y' = y^2 - 5y + 6",
    {"f": "y^2 - 5*y + 6"}, ["equilibria", "stability"])
row("implicit", "autonomous_equilibria",
    "A population y (in thousands) changes at the rate y(y - 1)(4 - y) per year. At which sizes does "
    "it stay constant, and to which of them does it return after a small disturbance?",
    {"f": "y*(y - 1)*(4 - y)"}, ["equilibria", "stability"])

row("implicit", "separable_power",
    "A quantity grows at a rate equal to 3t^2 times its current size, and it starts at 2 when t = 0. "
    "How big is it at t = 1.1?",
    {"a": 3, "n": 2, "y0": 2, "t": 1.1}, ["y"])
row("terse", "separable_power",
    "y' = -0.5ty, y(0)=4; y(2)",
    {"a": -0.5, "n": 1, "y0": 4, "t": 2}, ["y"])

row("equation", "slope_field",
    "What is the slope of the direction field of y' = t^2 - 2y at the point (1.5, -1), and what angle "
    "does the little line segment make with the horizontal?",
    {"f": "t^2 - 2*y", "t": 1.5, "y": -1}, ["slope", "angle_deg"])
row("casual", "slope_field",
    "quick q: slope field of dy/dt = ty - 1, what's the slope at t=2 y=3",
    {"f": "t*y - 1", "t": 2, "y": 3}, ["slope"])

# ---- first-order equations: linear ----------------------------------------

row("equation", "linear_first_order",
    "Solve y' + 4y = 10 with y(0) = -1 and give y(0.3).",
    {"a": 4, "b": 10, "y0": -1, "t": 0.3}, ["y"])
row("word", "linear_first_order",
    "The current i (in amps) in a circuit satisfies di/dt = 12 - 6i, and no current flows when the "
    "switch is closed at t = 0. What is the current a quarter of a second later, and what current "
    "does it settle to?",
    {"a": 6, "b": 12, "y0": 0, "t": 0.25}, ["y", "y_steady"])

row("implicit", "linear_first_order_exponential_forcing",
    "A drug level y is removed at 3 times its size per hour while a patch tops it up at the rate "
    "2e^(-t); the level starts at 1. What is it after one hour?",
    {"a": 3, "b": 2, "c": -1, "y0": 1, "t": 1}, ["y"])
row("terse", "linear_first_order_exponential_forcing",
    "dy/dt = -0.5y + 4e^(0.2t), y(0) = 0; y(2) = ?",
    {"a": 0.5, "b": 4, "c": 0.2, "y0": 0, "t": 2}, ["y"])

# ---- first-order equations: applications ----------------------------------

row("word", "linear_drag_velocity",
    "A 68 kg skydiver falls from rest; air resistance is proportional to her velocity with drag "
    "coefficient 11 kg/s. Taking g = 9.81 m/s^2, find her speed after 7 seconds and her terminal "
    "velocity.",
    {"m": 68, "c": 11, "g": 9.81, "v0": 0, "t": 7}, ["v", "v_terminal"])
row("terse", "linear_drag_velocity",
    "linear drag: m=2.5, c=0.8, g=9.8, v0=4. v(3)?",
    {"m": 2.5, "c": 0.8, "g": 9.8, "v0": 4, "t": 3}, ["v"])

row("word", "quadratic_drag_velocity",
    "A 0.145 kg ball is dropped from rest. Air drag has magnitude c v^2 with c = 0.0013 kg/m and "
    "g = 9.81 m/s^2. How fast is it falling after 3 seconds, and what is its terminal speed?",
    {"m": 0.145, "c": 0.0013, "g": 9.81, "v0": 0, "t": 3}, ["v", "v_terminal"])
row("casual", "quadratic_drag_velocity",
    "skydiver 80kg, drag force is 0.25 v^2, g 9.8, she jumps out with zero speed. how fast after "
    "10 s??",
    {"m": 80, "c": 0.25, "g": 9.8, "v0": 0, "t": 10}, ["v"])

row("word", "mixing_tank",
    "A 500 L tank initially holds 20 kg of dissolved salt. Brine containing 0.15 kg of salt per litre "
    "flows in at 8 L/min and the well-stirred mixture flows out at the same rate. How much salt is in "
    "the tank after 30 minutes?",
    {"V": 500, "r": 8, "c_in": 0.15, "A0": 20, "t": 30}, ["A"])
row("implicit", "mixing_tank",
    "A 200-gallon vat is full of pure water. Brine at 0.5 lb per gallon runs in at 4 gal/min and the "
    "mixed liquid drains at the same rate. What is the concentration in the vat after an hour, and "
    "how much salt will it hold in the long run?",
    {"V": 200, "r": 4, "c_in": 0.5, "A0": 0, "t": 60}, ["concentration", "A_limit"])

row("word", "newton_cooling_constant",
    "A cup of coffee at 92 °C is left in a 21 °C room; after 6 minutes it has cooled to 80 °C. Find "
    "the cooling constant.",
    {"T0": 92, "Ta": 21, "T1": 80, "t1": 6}, ["k"])
row("casual", "newton_cooling_constant",
    "cake comes out of the oven at 175 C, kitchen is 20 C, after 10 min its 120. what's k?",
    {"T0": 175, "Ta": 20, "T1": 120, "t1": 10}, ["k"])

row("casual", "newton_cooling_temperature",
    "metal rod at 350 F gets dropped in a 70 F water bath, cooling const 0.12 per min. whats the "
    "temp after 15 min",
    {"T0": 350, "Ta": 70, "k": 0.12, "t": 15}, ["T"])
row("implicit", "newton_cooling_temperature",
    "A bottle of milk at 4 °C is set on a table in a 24 °C room, and it warms towards the room "
    "temperature with constant 0.9 per hour. How warm is the milk after 40 minutes?",
    {"T0": 4, "Ta": 24, "k": 0.9, "t": 2 / 3}, ["T"])

row("terse", "newton_cooling_time",
    "Newton cooling: T0 = 95, Ta = 22, k = 0.04 per min. Time to reach 50?",
    {"T0": 95, "Ta": 22, "k": 0.04, "T1": 50}, ["t"])
row("implicit", "newton_cooling_time",
    "A casserole at 180 °C goes into a fridge kept at 4 °C, and the gap between its temperature and "
    "the fridge's shrinks at a continuous 5% per minute. How long until it is down to 40 °C?",
    {"T0": 180, "Ta": 4, "k": 0.05, "T1": 40}, ["t"])

# ---- first-order equations: population models -----------------------------

row("word", "gompertz_growth",
    "A tumour grows according to the Gompertz law with rate 0.07 per day and a limiting size of 5000 "
    "cells. It starts with 120 cells. How many cells are there after 20 days?",
    {"y0": 120, "r": 0.07, "K": 5000, "t": 20}, ["y"])
row("casual", "gompertz_growth",
    "gompertz model: starting pop 300, K=9000, r=0.15 per yr. what is it after 12 yrs",
    {"y0": 300, "r": 0.15, "K": 9000, "t": 12}, ["y"])

row("word", "logistic_harvesting",
    "A fish stock grows logistically with intrinsic rate 0.6 per year and carrying capacity 40000 "
    "tonnes. If 4500 tonnes are caught every year, at which stock levels is the fishery in "
    "equilibrium, and what is the largest catch it could sustain?",
    {"r": 0.6, "K": 40000, "H": 4500}, ["y_high", "y_low", "H_critical"])
row("equation", "logistic_harvesting",
    "dP/dt = 0.3P(1 - P/2000) - 120. Which equilibrium is stable, and where is it?",
    {"r": 0.3, "K": 2000, "H": 120}, ["y_high", "stability_high"])

row("word", "logistic_inflection",
    "A rumour spreads logistically through a school of 1500 students at rate 0.8 per day, starting "
    "with 12 students. When is it spreading fastest, and how many students per day hear it then?",
    {"P0": 12, "r": 0.8, "K": 1500}, ["t_inflection", "max_rate"])
row("terse", "logistic_inflection",
    "logistic P0=50 K=3000 r=0.35, inflection time and population there?",
    {"P0": 50, "r": 0.35, "K": 3000}, ["t_inflection", "P_inflection"])

row("word", "logistic_value",
    "A lake's trout population follows the logistic model with carrying capacity 6000 and growth "
    "rate 0.45 per year. If 400 trout are stocked, how many are there after 5 years?",
    {"P0": 400, "r": 0.45, "K": 6000, "t": 5}, ["P"])
row("casual", "logistic_value",
    "logistic growth, starts w/ 25 rabbits, carrying cap 500, r = 0.9 per month. how many after half "
    "a year",
    {"P0": 25, "r": 0.9, "K": 500, "t": 6}, ["P"])

# ---- second-order equations ------------------------------------------------

row("equation", "cauchy_euler_ivp",
    "t^2 y'' - 3t y' + 4y = 0, y(1) = 2, y'(1) = 1. Find y(2.5).",
    {"a": 1, "b": -3, "c": 4, "y1": 2, "v1": 1, "t": 2.5}, ["y"])
row("terse", "cauchy_euler_ivp",
    "equidimensional 2t^2y'' + 3ty' - y = 0, y(1)=1, y'(1)=0: y(4)",
    {"a": 2, "b": 3, "c": -1, "y1": 1, "v1": 0, "t": 4}, ["y"])

row("implicit", "practical_resonance",
    "A 2 kg mass on a spring of stiffness 50 N/m with damping 3 N·s/m is driven by a periodic force "
    "of amplitude 8 N. At what driving frequency is the response largest, and how large is it "
    "then?",
    {"m": 2, "c": 3, "k": 50, "F0": 8}, ["omega_r", "amplitude_max"])
row("casual", "practical_resonance",
    "m=1 c=0.4 k=9 forcing amp 2, whats the resonance freq? is there even a peak",
    {"m": 1, "c": 0.4, "k": 9, "F0": 2}, ["omega_r", "has_peak"])

row("equation", "steady_state_amplitude",
    "y'' + 0.6y' + 9y = 5cos(2.5t). Steady-state amplitude and phase lag?",
    {"a": 1, "b": 0.6, "c": 9, "F0": 5, "w": 2.5}, ["amplitude", "phase_lag"])
row("implicit", "steady_state_amplitude",
    "A 3 kg mass hangs on a spring (k = 120 N/m) with damping 6 N·s/m and is pushed by the force "
    "10 cos(4t) N. What is the amplitude of the steady oscillation, and the amplitude per newton of "
    "force?",
    {"a": 3, "b": 6, "c": 120, "F0": 10, "w": 4}, ["amplitude", "gain"])

row("equation", "boundary_value_problem",
    "y'' + 4y = 2, y(0) = 0, y(1) = 1. Find y(0.4).",
    {"p": 0, "q": 4, "r": 2, "xa": 0, "xb": 1, "ya": 0, "yb": 1, "x": 0.4}, ["y"])
row("terse", "boundary_value_problem",
    "BVP y'' - y' - 2y = 0 on [0,2], y(0)=1, y(2)=0. y(1) and y'(0)?",
    {"p": -1, "q": -2, "r": 0, "xa": 0, "xb": 2, "ya": 1, "yb": 0, "x": 1}, ["y", "slope_a"])

row("word", "damped_oscillator_parameters",
    "A 0.5 kg mass hangs from a spring with k = 18 N/m and a dashpot of 1.2 N·s/m. Find the natural "
    "frequency, the damping ratio and the damped period.",
    {"m": 0.5, "c": 1.2, "k": 18}, ["omega0", "zeta", "period_d"])
row("casual", "damped_oscillator_parameters",
    "mass 3kg spring const 75 damping 40, is it over or under damped? damping ratio?",
    {"m": 3, "c": 40, "k": 75}, ["damping", "zeta"])

row("equation", "characteristic_roots",
    "Find the roots of the characteristic equation of 3y'' + 2y' + 5y = 0.",
    {"a": 3, "b": 2, "c": 5}, ["r1", "r2"])
row("casual", "characteristic_roots",
    "4x'' + 12x' + 9x = 0 is this critically damped or what",
    {"a": 4, "b": 12, "c": 9}, ["damping"])

row("equation", "second_order_homogeneous_ivp",
    "y'' + y' - 6y = 0, y(0) = 1, y'(0) = -1. Find y(0.5).",
    {"a": 1, "b": 1, "c": -6, "y0": 1, "v0": -1, "t": 0.5}, ["y"])
row("word", "second_order_homogeneous_ivp",
    "A damped spring obeys 2x'' + 3x' + 10x = 0. The mass is pulled to x = 0.2 m and released from "
    "rest. Where is it at t = 1.5 s?",
    {"a": 2, "b": 3, "c": 10, "y0": 0.2, "v0": 0, "t": 1.5}, ["y"])

row("implicit", "simple_harmonic_motion",
    "A 0.25 kg mass on a spring with k = 16 N/m is pulled 5 cm from equilibrium and given a speed of "
    "0.4 m/s away from it. Find the amplitude and period of the motion and its position at t = 2 s.",
    {"m": 0.25, "k": 16, "x0": 0.05, "v0": 0.4, "t": 2}, ["amplitude", "period", "x"])
row("terse", "simple_harmonic_motion",
    "SHM m=4 k=1 x0=-2 v0=1, x(3)? omega?",
    {"m": 4, "k": 1, "x0": -2, "v0": 1, "t": 3}, ["x", "omega"])

row("equation", "forced_oscillator_ivp",
    "y'' + 9y = 4cos(3t), y(0) = 0, y'(0) = 0. y(2)? Is this resonance?",
    {"a": 1, "b": 0, "c": 9, "F0": 4, "w": 3, "y0": 0, "v0": 0, "t": 2}, ["y", "resonant"])
row("implicit", "forced_oscillator_ivp",
    "A 1 kg mass on a spring (k = 16 N/m) with damping 2 N·s/m starts at rest at its equilibrium "
    "position and is driven by the force 6 cos(2t). Find its position at t = 3 s.",
    {"a": 1, "b": 2, "c": 16, "F0": 6, "w": 2, "y0": 0, "v0": 0, "t": 3}, ["y"])

row("word", "undamped_resonance",
    "An undamped 0.5 kg mass on a 72 N/m spring, at rest at equilibrium, is driven at its natural "
    "frequency by a force of amplitude 3 N. What is its displacement after 4 s and the size of the "
    "growing envelope then?",
    {"m": 0.5, "k": 72, "F0": 3, "t": 4}, ["y", "envelope"])
row("casual", "undamped_resonance",
    "pure resonance q: m = 1, k = 4, F0 = 1. how big is the envelope at t=10, and natural freq?",
    {"m": 1, "k": 4, "F0": 1, "t": 10}, ["envelope", "omega0"])

row("equation", "undetermined_coefficients_exponential",
    "y'' + 2y' + y = 3e^(2t), y(0) = 0, y'(0) = 1. Find y(1) and the coefficient of the particular "
    "solution.",
    {"a": 1, "b": 2, "c": 1, "F": 3, "s": 2, "y0": 0, "v0": 1, "t": 1}, ["y", "A"])
row("terse", "undetermined_coefficients_exponential",
    "y'' - y = 4e^t, y(0)=y'(0)=0. y(0.5)? resonance multiplicity?",
    {"a": 1, "b": 0, "c": -1, "F": 4, "s": 1, "y0": 0, "v0": 0, "t": 0.5},
    ["y", "resonance_multiplicity"])

row("equation", "undetermined_coefficients_polynomial",
    "y'' + 3y' + 2y = t^2 + 1, y(0) = 0, y'(0) = 0. Find y(1).",
    {"a": 1, "b": 3, "c": 2, "p": [1, 0, 1], "y0": 0, "v0": 0, "t": 1}, ["y"])
row("implicit", "undetermined_coefficients_polynomial",
    "Solve y'' - 4y = 8t when y starts at 1 with zero slope. What is y at t = 0.5, and which "
    "polynomial is the particular solution?",
    {"a": 1, "b": 0, "c": -4, "p": [0, 8], "y0": 1, "v0": 0, "t": 0.5}, ["y", "particular"])

# ---- Laplace transforms ----------------------------------------------------

row("terse", "convolution_integral",
    "(f*g)(t) with f = sin t, g = t, at t = 3",
    {"f": "sin(t)", "g": "t", "t": 3}, ["value"])
row("terse", "convolution_integral",
    "Compute the convolution of e^(-2t) with cos t, evaluated at t = 1.5.",
    {"f": "exp(-2*t)", "g": "cos(t)", "t": 1.5}, ["value"])

row("equation", "ode_impulse_response",
    "y'' + 4y' + 13y = δ(t), zero initial conditions. y(1)?",
    {"a": 1, "b": 4, "c": 13, "t": 1}, ["h"])
row("implicit", "ode_impulse_response",
    "A hammer gives a unit impulse to a 2 kg mass on a spring (k = 8 N/m) with damping 2 N·s/m that "
    "was at rest. What is the displacement 0.8 s after the blow?",
    {"a": 2, "b": 2, "c": 8, "t": 0.8}, ["h"])

row("equation", "inverse_laplace_transform",
    "Find f(t) = L^-1{1/(s^2 + 4s + 8)} at t = 0.7.",
    {"F": "1/(s^2 + 4*s + 8)", "t": 0.7}, ["f"])
row("casual", "inverse_laplace_transform",
    "inverse laplace of (2s+1)/(s(s+1)^2) at t=2 pls",
    {"F": "(2*s + 1)/(s*(s + 1)^2)", "t": 2}, ["f"])

row("terse", "laplace_time_shift",
    "L{u(t-3) sin(t-3)} at s = 2",
    {"f": "sin(t)", "c": 3, "s": 2}, ["F"])
row("implicit", "laplace_time_shift",
    "A switch turns on the signal e^-(t-1) at time t = 1 (before that the signal is zero). Find the "
    "Laplace transform of this delayed signal at s = 0.5.",
    {"f": "exp(-t)", "c": 1, "s": 0.5}, ["F"])

row("equation", "laplace_transform",
    "Compute L{t e^(-2t)} at s = 1.",
    {"f": "t*exp(-2*t)", "s": 1}, ["F"])
row("casual", "laplace_transform",
    "whats the laplace transform of 3cos(2t) at s=4, and for which s does it exist",
    {"f": "3*cos(2*t)", "s": 4}, ["F", "sigma"])

row("equation", "partial_fraction_residues",
    "Partial fractions of (s + 7)/(s^2 - s - 6).",
    {"F": "(s + 7)/(s^2 - s - 6)"}, ["poles", "residues"])
row("casual", "partial_fraction_residues",
    "decompose 4/(s(s+2)(s-1)) into partial fractions, what are the coefficents",
    {"F": "4/(s*(s + 2)*(s - 1))"}, ["residues", "poles"])

row("word", "ode_step_response",
    "A system governed by y'' + 3y' + 2y = u(t), a unit step input, starts from rest. Find y(2) and "
    "the value the output settles to.",
    {"a": 1, "b": 3, "c": 2, "t": 2}, ["y", "final_value"])
row("terse", "ode_step_response",
    "unit step response of 2y'' + y' + 8y, t = 1.5",
    {"a": 2, "b": 1, "c": 8, "t": 1.5}, ["y"])

# ---- numerical methods -----------------------------------------------------

row("casual", "euler_method",
    "euler's method y' = 2 - y, y(0)=0, step 0.5, find y(2)",
    {"f": "2 - y", "t0": 0, "y0": 0, "h": 0.5, "n": 4}, ["y_n"])
row("word", "euler_method",
    "A population obeys dP/dt = 0.02P(100 - P) with P(0) = 10. Take two Euler steps of size 0.5. "
    "What is the estimate of the population?",
    {"f": "0.02*y*(100 - y)", "t0": 0, "y0": 10, "h": 0.5, "n": 2}, ["y_n"])

row("word", "improved_euler_method",
    "Use Heun's method with step 0.2 to approximate y(1) for y' = y + t, y(0) = 0.5.",
    {"f": "y + t", "t0": 0, "y0": 0.5, "h": 0.2, "n": 5}, ["y_n"])
row("equation", "improved_euler_method",
    "y' = -2ty, y(1) = 1. Improved Euler, h = 0.05, 4 steps: y(1.2)?",
    {"f": "-2*t*y", "t0": 1, "y0": 1, "h": 0.05, "n": 4}, ["y_n"])

row("terse", "midpoint_method",
    "midpoint method y' = y - t, y(0) = 2, h = 0.25, 4 steps",
    {"f": "y - t", "t0": 0, "y0": 2, "h": 0.25, "n": 4}, ["y_n", "t_n"])
row("casual", "midpoint_method",
    "use the rk2 midpoint rule on dy/dt = ty^2, y(0)=1, h = 0.1, 3 steps. what's y?",
    {"f": "t*y^2", "t0": 0, "y0": 1, "h": 0.1, "n": 3}, ["y_n"])

row("equation", "runge_kutta_4",
    "RK4: y' = cos(t) - y, y(0) = 0, h = 0.2, 5 steps.",
    {"f": "cos(t) - y", "t0": 0, "y0": 0, "h": 0.2, "n": 5}, ["y_n"])
row("implicit", "runge_kutta_4",
    "Approximate y(0.6) for dy/dt = 1 + y^2, y(0) = 0, with the classical fourth-order Runge-Kutta "
    "method and step 0.3.",
    {"f": "1 + y^2", "t0": 0, "y0": 0, "h": 0.3, "n": 2}, ["y_n"])

row("terse", "backward_euler_method",
    "backward euler y'=-10y+t, y0=1, t0=0, h=0.05, n=4",
    {"f": "-10*y + t", "t0": 0, "y0": 1, "h": 0.05, "n": 4}, ["y_n"])
row("word", "backward_euler_method",
    "For the stiff equation y' = -50(y - cos t), y(0) = 0, take 3 implicit Euler steps of size 0.1. "
    "What do you get for y(0.3)?",
    {"f": "-50*(y - cos(t))", "t0": 0, "y0": 0, "h": 0.1, "n": 3}, ["y_n", "t_n"])

row("word", "euler_error_exponential",
    "Use Euler's method with step 0.2 on y' = 2y, y(0) = 1, for 5 steps. Compare with the exact "
    "solution: what is the global error?",
    {"k": 2, "y0": 1, "h": 0.2, "n": 5}, ["y_euler", "y_exact", "error"])
row("casual", "euler_error_exponential",
    "eulers method on y'=-3y, y0=5, h=0.05, 20 steps. whats the relative error vs exact",
    {"k": -3, "y0": 5, "h": 0.05, "n": 20}, ["relative_error"])

row("word", "explicit_step_limit",
    "For y' = -25y, what is the biggest step size Euler's method can take and still be stable?",
    {"method": "euler", "lam": -25}, ["h_max"])
row("terse", "explicit_step_limit",
    "Heun stability limit, λ = -8: h_max?",
    {"method": "heun", "lam": -8}, ["h_max", "z_boundary"])

row("equation", "runge_kutta_4_system",
    "x' = x - y, y' = x + y, x(0) = 1, y(0) = 0. RK4 with h = 0.1, 3 steps: x and y?",
    {"f": "x - y", "g": "x + y", "t0": 0, "x0": 1, "y0": 0, "h": 0.1, "n": 3}, ["x_n", "y_n"])
row("casual", "runge_kutta_4_system",
    "rk4 for predator prey x' = 0.5x - 0.1xy, y' = -0.3y + 0.05xy with x(0)=10, y(0)=4, h=0.5, "
    "4 steps. x and y at the end?",
    {"f": "0.5*x - 0.1*x*y", "g": "-0.3*y + 0.05*x*y", "t0": 0, "x0": 10, "y0": 4, "h": 0.5, "n": 4},
    ["x_n", "y_n"])

row("terse", "amplification_factor",
    "amplification factor of RK4 for λ = -3, h = 0.5; stable?",
    {"method": "rk4", "lam": -3, "h": 0.5}, ["R", "stable"])
row("casual", "amplification_factor",
    "trapezoidal rule with lambda = -40 and h = 0.1, whats R and its size",
    {"method": "trapezoidal", "lam": -40, "h": 0.1}, ["R", "abs_R"])

row("word", "explicit_heat_stability",
    "Aluminium has thermal diffusivity 9.7e-5 m^2/s. With grid spacing 5 mm and time step 0.1 s, is "
    "the explicit FTCS scheme stable, and what is the largest stable time step?",
    {"alpha": 9.7e-5, "dt": 0.1, "dx": 0.005}, ["stable", "dt_max"])
row("terse", "explicit_heat_stability",
    "FTCS mesh ratio: alpha=2, dt=0.001, dx=0.05. stable?",
    {"alpha": 2, "dt": 0.001, "dx": 0.05}, ["r", "stable"])

row("word", "cfl_condition",
    "For upwind advection with speed 3 m/s, grid spacing 0.02 m and time step 0.005 s, compute the "
    "Courant number and say whether the scheme is stable.",
    {"c": 3, "dt": 0.005, "dx": 0.02}, ["courant", "stable"])
row("casual", "cfl_condition",
    "cfl check: wave speed 1.5, dx = 0.1, dt 0.08. ok or not? largest dt allowed?",
    {"c": 1.5, "dt": 0.08, "dx": 0.1}, ["stable", "dt_max"])

row("terse", "crank_nicolson_steps",
    "Crank-Nicolson, r = 0.5, u = [0, 2, 4, 2, 0], 2 steps",
    {"u": [0, 2, 4, 2, 0], "r": 0.5, "n": 2}, ["u"])
row("word", "crank_nicolson_steps",
    "The temperatures at six grid points along a rod are 0, 5, 9, 9, 5, 0 with both ends held fixed. "
    "Advance them one Crank-Nicolson step with mesh ratio 2.",
    {"u": [0, 5, 9, 9, 5, 0], "r": 2, "n": 1}, ["u"])

row("terse", "heat_ftcs_steps",
    "FTCS heat, r=0.4, u=[0,1,1,1,0], 3 steps",
    {"u": [0, 1, 1, 1, 0], "r": 0.4, "n": 3}, ["u"])
row("implicit", "heat_ftcs_steps",
    "Grid temperatures along a bar are 0, 40, 80, 40, 0 °C with the ends kept fixed. Marching "
    "forward explicitly in time with r = 0.2, what are they after two time steps?",
    {"u": [0, 40, 80, 40, 0], "r": 0.2, "n": 2}, ["u"])

# ---- linear systems ----------------------------------------------------------

row("equation", "phase_portrait_2x2",
    "x' = 3x - 2y, y' = 4x - y. Classify the equilibrium at the origin.",
    {"A": [[3, -2], [4, -1]]}, ["type", "stability"])
row("casual", "phase_portrait_2x2",
    "what kind of equilibrium is the origin for the matrix [[1, 4], [2, -1]]",
    {"A": [[1, 4], [2, -1]]}, ["type"])

row("equation", "linear_system_solution",
    "x' = Ax with A = [[-1, 2], [0, -3]], x(0) = (1, 1). Find x(0.5).",
    {"A": [[-1, 2], [0, -3]], "x0": [1, 1], "t": 0.5}, ["x"])
row("implicit", "linear_system_solution",
    "Two tanks exchange brine so that x1' = -0.2x1 + 0.1x2 and x2' = 0.2x1 - 0.2x2, with 10 kg of "
    "salt in tank 1 and none in tank 2 at the start. How much salt is in tank 1 after 5 minutes?",
    {"A": [[-0.2, 0.1], [0.2, -0.2]], "x0": [10, 0], "t": 5}, ["x1"])

row("terse", "routh_hurwitz",
    "Routh-Hurwitz: s^4 + 2s^3 + 3s^2 + 4s + 5. stable? RHP roots?",
    {"coeffs": [1, 2, 3, 4, 5]}, ["stable", "rhp_roots"])
row("word", "routh_hurwitz",
    "Use the Routh array to decide whether the characteristic polynomial s^3 + 6s^2 + 11s + 6 is "
    "stable, and give the first column of the array.",
    {"coeffs": [1, 6, 11, 6]}, ["stable", "first_column"])

row("equation", "linear_system_stability",
    "x' = Ax, A = [[0, 1, 0], [0, 0, 1], [-6, -11, -6]]. Is it stable? Characteristic polynomial?",
    {"A": [[0, 1, 0], [0, 0, 1], [-6, -11, -6]]}, ["stable", "char_poly"])
row("casual", "linear_system_stability",
    "is the system with matrix [[1,2],[3,-4]] stable? how many eigenvalues have positive real part",
    {"A": [[1, 2], [3, -4]]}, ["stable", "unstable_eigenvalues"])

# ---- classic PDEs ------------------------------------------------------------

row("equation", "sturm_liouville_eigenvalues",
    "y'' + λy = 0, y(0) = 0, y'(3) = 0. Find the second eigenvalue.",
    {"bc": "dirichlet-neumann", "L": 3, "n": 2}, ["lambda_n"])
row("word", "sturm_liouville_eigenvalues",
    "A rod of length 5 has both ends insulated, so y'' + λy = 0 with y' = 0 at each end. What is the "
    "fourth eigenvalue, and its square root?",
    {"bc": "neumann-neumann", "L": 5, "n": 4}, ["lambda_n", "sqrt_lambda"])

row("equation", "robin_eigenvalues",
    "y'' + λy = 0, y(0) = 0, y'(2) + 0.5y(2) = 0. Find the first eigenvalue.",
    {"L": 2, "h": 0.5, "n": 1}, ["lambda_n"])
row("implicit", "robin_eigenvalues",
    "A rod of length 1.5 is held at zero temperature at one end and loses heat by convection at the "
    "other, with coefficient h = 3. Find the second eigenvalue and its square root.",
    {"L": 1.5, "h": 3, "n": 2}, ["lambda_n", "sqrt_lambda"])

row("implicit", "fourier_sine_coefficient",
    "Expand f(x) = x on 0 < x < 4 in a series of sines; what is the coefficient of the third term?",
    {"f": "x", "L": 4, "n": 3}, ["b_n"])
row("casual", "fourier_sine_coefficient",
    "half range sine series of f(x)=x^2 on (0,1), whats b2",
    {"f": "x^2", "L": 1, "n": 2}, ["b_n"])

row("word", "heat_equation_series",
    "A rod of length 2 with both ends kept at 0 has initial temperature f(x) = x(2 - x) and "
    "diffusivity 0.5. Using 30 terms of the series, what is u(0.5, 0.4)? What is the first sine "
    "coefficient?",
    {"f": "x*(2 - x)", "L": 2, "alpha": 0.5, "N": 30, "x": 0.5, "t": 0.4}, ["u", "b_1"])
row("terse", "heat_equation_series",
    "heat eq, u(x,0)=50x, L=1, alpha=0.02, ends 0, 40 terms: u(0.3, 5)",
    {"f": "50*x", "L": 1, "alpha": 0.02, "N": 40, "x": 0.3, "t": 5}, ["u"])

row("implicit", "laplace_equation_rectangle",
    "A 3 by 2 plate has its top edge held at f(x) = x(3 - x) and the other three edges at 0. Estimate "
    "the steady temperature at (1.5, 1) with 20 terms of the series.",
    {"f": "x*(3 - x)", "a": 3, "b": 2, "N": 20, "x": 1.5, "y": 1}, ["u"])
row("terse", "laplace_equation_rectangle",
    "laplace eq on unit square, u = x on top, 0 elsewhere, 50 terms, u(0.5, 0.5)?",
    {"f": "x", "a": 1, "b": 1, "N": 50, "x": 0.5, "y": 0.5}, ["u"])

row("implicit", "wave_equation_string_series",
    "A guitar string 0.65 m long is plucked into the shape f(x) = 0.02x(0.65 - x) and released from "
    "rest. The wave speed is 300 m/s. Using 25 terms, what is the displacement at x = 0.2 m when "
    "t = 0.001 s?",
    {"f": "0.02*x*(0.65 - x)", "g": "0", "L": 0.65, "c": 300, "N": 25, "x": 0.2, "t": 0.001}, ["u"])
row("equation", "wave_equation_string_series",
    "u_tt = 4u_xx on 0 < x < 1, u(0,t) = u(1,t) = 0, u(x,0) = 0, u_t(x,0) = x(1 - x). With 15 terms, "
    "find u(0.5, 0.2).",
    {"f": "0", "g": "x*(1 - x)", "L": 1, "c": 2, "N": 15, "x": 0.5, "t": 0.2}, ["u"])

row("equation", "dalembert_solution",
    "u_tt = 9u_xx on the whole line, u(x,0) = 1/(1 + x^2), u_t(x,0) = 0. u(2, 1)?",
    {"f": "1/(1 + x^2)", "g": "0", "c": 3, "x": 2, "t": 1}, ["u"])
row("implicit", "dalembert_solution",
    "An infinitely long string starts out flat with initial velocity g(x) = x e^(-x^2). The wave "
    "speed is 2. What is the displacement at x = 0.5 when t = 0.3?",
    {"f": "0", "g": "x*exp(-x^2)", "c": 2, "x": 0.5, "t": 0.3}, ["u"])

# ---- dynamical systems -------------------------------------------------------

row("terse", "brusselator_hopf",
    "Brusselator a = 2, b = 4: equilibrium and its type",
    {"a": 2, "b": 4}, ["x_eq", "y_eq", "type"])
row("word", "brusselator_hopf",
    "In the Brusselator with a = 1.5, at which b does the Hopf bifurcation occur? With b = 2.5, is "
    "the steady state stable?",
    {"a": 1.5, "b": 2.5}, ["b_critical", "stability"])

row("equation", "competing_species_equilibrium",
    "x' = x(4 - 2x - y), y' = y(5 - x - 3y). Find the coexistence equilibrium and classify it.",
    {"a1": 4, "b11": 2, "b12": 1, "a2": 5, "b21": 1, "b22": 3}, ["x_eq", "y_eq", "type"])
row("implicit", "competing_species_equilibrium",
    "Rabbits grow at rate 3, limit themselves at rate 1 and are harmed by sheep at rate 0.5; sheep "
    "grow at rate 2, limit themselves at rate 1 and are harmed by rabbits at rate 0.25. Can the two "
    "live together stably, and what kind of equilibrium is it?",
    {"a1": 3, "b11": 1, "b12": 0.5, "a2": 2, "b21": 0.25, "b22": 1}, ["stability", "type"])

row("terse", "logistic_map_fixed_points",
    "logistic map x_{n+1} = 3.2x_n(1 - x_n): fixed points and stability",
    {"r": 3.2}, ["fixed_points", "stability"])
row("casual", "logistic_map_fixed_points",
    "for the logistic map with r=1.7 what are the fixed pts and their multipliers",
    {"r": 1.7}, ["fixed_points", "multipliers"])

row("terse", "logistic_map_two_cycle",
    "period-2 cycle of the logistic map, r = 3.4",
    {"r": 3.4}, ["p", "q"])
row("word", "logistic_map_two_cycle",
    "For the logistic map with r = 3.55, find the multiplier of the period-2 cycle and decide "
    "whether the cycle is stable.",
    {"r": 3.55}, ["multiplier", "stability"])

row("equation", "lorenz_equilibria",
    "Lorenz: x' = 10(y - x), y' = x(20 - z) - y, z' = xy - 2z. How many equilibria are there, and "
    "what are the x and z coordinates of the nonzero ones?",
    {"sigma": 10, "rho": 20, "beta": 2}, ["count", "x_c", "z_c"])
row("casual", "lorenz_equilibria",
    "lorenz with sigma 10, rho 0.5, beta 8/3. is the origin stable? how many equilibria",
    {"sigma": 10, "rho": 0.5, "beta": 8 / 3}, ["origin_stability", "count"])

row("terse", "lorenz_hopf_threshold",
    "Lorenz Hopf threshold, σ = 16, β = 4",
    {"sigma": 16, "beta": 4}, ["rho_H"])
row("implicit", "lorenz_hopf_threshold",
    "Above which Rayleigh number do the convection equilibria of the Lorenz equations lose their "
    "stability when σ = 12 and β = 2?",
    {"sigma": 12, "beta": 2}, ["rho_H"])

row("equation", "lotka_volterra_equilibrium",
    "x' = 1.2x - 0.06xy, y' = -0.8y + 0.02xy. Equilibrium and period of small oscillations?",
    {"a": 1.2, "b": 0.06, "c": 0.8, "d": 0.02}, ["x_eq", "y_eq", "period"])
row("implicit", "lotka_volterra_equilibrium",
    "Hares multiply at 0.9 per year and each lynx eats them at rate 0.045; lynx die off at 0.5 per "
    "year and gain 0.005 per hare. At what numbers can both stay constant, and how long is one cycle "
    "of small swings around them?",
    {"a": 0.9, "b": 0.045, "c": 0.5, "d": 0.005}, ["x_eq", "y_eq", "period"])

row("terse", "logistic_map_lyapunov",
    "Lyapunov exponent, logistic map r=3.2, x0=0.4, 500 iterates",
    {"r": 3.2, "x0": 0.4, "n": 500}, ["lyapunov", "attractor"])
row("casual", "logistic_map_lyapunov",
    "lyapunov exponent for the logistic map r = 2.2 starting at x0 = 0.7, average over 2000 its",
    {"r": 2.2, "x0": 0.7, "n": 2000}, ["lyapunov"])

row("equation", "nonlinear_equilibrium_type",
    "x' = y, y' = -x + x^3 - y. Classify the equilibrium (0, 0) by linearisation: trace, determinant, "
    "type?",
    {"f": "y", "g": "-x + x^3 - y", "x0": 0, "y0": 0}, ["type", "trace", "det"])
row("word", "nonlinear_equilibrium_type",
    "Two species follow x' = x(3 - x - 2y), y' = y(2 - x - y). Linearise at the equilibrium (1, 1): "
    "what kind of point is it?",
    {"f": "x*(3 - x - 2*y)", "g": "y*(2 - x - y)", "x0": 1, "y0": 1}, ["type", "det"])

row("word", "sir_epidemic",
    "A flu spreads with transmission rate 0.3 per day and recovery rate 0.1 per day. At first 99% of "
    "the town is susceptible and 1% is infected. Find the basic reproduction number and the peak "
    "fraction infected at once.",
    {"beta": 0.3, "gamma": 0.1, "S0": 0.99, "I0": 0.01}, ["R0", "I_max"])
row("implicit", "sir_epidemic",
    "An outbreak in a town: infection rate 0.45 per day, people recover in about a week (rate 1/7 "
    "per day), 99.5% susceptible and 0.5% infected at the start. What fraction of the town never "
    "catches it?",
    {"beta": 0.45, "gamma": 1 / 7, "S0": 0.995, "I0": 0.005}, ["S_inf"])


if __name__ == "__main__":
    main(ROWS, OUT, __doc__)
