#!/usr/bin/env python3
"""Expected answers of the quiz question table (quiz.jsonl).

A fifth table of differential-equations questions written apart from the
question reader: two per capability, worded the way first-year students type
them into a weekly online quiz or a study-group chat (word problems about
tanks, springs, circuits, populations, coffee, loans, drugs, rods and plates;
terse lines of symbols; equations typed inline with ^, primes, dy/dt and
y(0)=...; lower-case messages with typos; and questions that give the values
only by what they mean, without naming the method).

Each row holds the capability that answers it, every input the question
states (in the capability's own units and forms: a percentage is written as a
fraction, "two weeks" as 14 days when the half-life is in days, "a fifth" as
0.2) and one to three of the capability's outputs that the question asks for.

The outputs are recomputed from the stated inputs alone, independently of the
program, by the same first-principles routines as the homework table
(homework_values.py beside this file: closed forms evaluated with mpmath at 40
digits, sympy for exact solutions, transforms and integrals, and the numerical
methods carried out step by step in mpmath). Numbers are written rounded to 12
significant digits.

    python3 quiz_values.py           writes quiz.jsonl beside this file
    python3 quiz_values.py --print   prints the rows instead
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "quiz.jsonl")
sys.path.insert(0, HERE)

from homework_values import main  # noqa: E402  (the shared computations and the writer)

ROWS = []


def row(style, key, q, inputs, out):
    ROWS.append({"q": q, "key": key, "inputs": inputs, "style": style, "out": out})


# ---- first-order equations: exponential models ------------------------------

row("word", "radiometric_age",
    "A sealed bottle of old wine has only 35% of the tritium found in fresh rainwater. Tritium has a "
    "half-life of 12.3 years. Roughly how many years ago was the wine bottled?",
    {"T": 12.3, "p": 0.35}, ["t"])
row("implicit", "radiometric_age",
    "A rock still holds 80 percent of its potassium-40, whose half life is 1250 million years. How long ago did the rock form?",
    # The half-life's input has no unit: "1250 million years" is 1.25e9 years,
    # and the age comes out in years.
    {"T": 1250e6, "p": 0.8}, ["t"])

row("implicit", "doubling_time",
    "A yeast culture keeps growing by 0.23 of its size per hour, continuously. How long until there is twice as much yeast?",
    {"k": 0.23}, ["t_char"])
row("implicit", "doubling_time",
    "A substance disappears at a continuous rate of 4.5% per year. How long until half of it is gone?",
    {"k": -0.045}, ["t_char", "kind"])

row("implicit", "exponential_growth_value",
    "A town of 8400 people grows continuously at 1.7% per year. What will its population be in 15 "
    "years?",
    {"y0": 8400, "k": 0.017, "t": 15}, ["y"])
row("terse", "exponential_growth_value",
    "exp decay y0 = 250, k = -0.12, t = 6.5, y(t)?",
    {"y0": 250, "k": -0.12, "t": 6.5}, ["y"])

row("implicit", "exponential_from_two_points",
    "A bacteria culture has 1200 cells after 3 hours and 4700 cells after 8 hours, growing at a steady continuous rate. What is the rate, and how many cells were there at the start?",
    {"t1": 3, "y1": 1200, "t2": 8, "y2": 4700}, ["k", "y0"])
row("casual", "exponential_from_two_points",
    "fit an exponential thru the points (1, 85) and (4, 31), what is k",
    {"t1": 1, "y1": 85, "t2": 4, "y2": 31}, ["k"])

row("word", "half_life_decay",
    "A hospital receives 80 mg of iodine-131, whose half-life is 8.02 days. How much of it is "
    "left after two weeks?",
    {"N0": 80, "T": 8.02, "t": 14}, ["N"])
row("casual", "half_life_decay",
    "i have 3 grams of an isotope w half life 25 yrs. how much is left after 60 years and whats "
    "the decay constant",
    {"N0": 3, "T": 25, "t": 60}, ["N", "k"])

row("implicit", "exponential_time_to_reach",
    "You invest $2000 in an account that grows continuously at 4.5% a year. How long until it is "
    "worth $5000?",
    {"y0": 2000, "y1": 5000, "k": 0.045}, ["t"])
row("implicit", "exponential_time_to_reach",
    "A drug leaves the bloodstream at a continuous rate of 0.18 per hour. Starting from 40 mg in "
    "the blood, after how many hours is only 10 mg left?",
    {"y0": 40, "y1": 10, "k": -0.18}, ["t"])

# ---- first-order equations: nonlinear and other models -----------------------

row("equation", "bernoulli_equation",
    "y' + 3y = 2y^3, y(0) = 0.4. What is y(0.5)?",
    {"p": 3, "q": 2, "n": 3, "y0": 0.4, "t": 0.5}, ["y"])
row("terse", "bernoulli_equation",
    "Bernoulli: y' + y = 0.5y^2, y(0)=1.5, y(2)=?",
    {"p": 1, "q": 0.5, "n": 2, "y0": 1.5, "t": 2}, ["y"])

row("word", "torricelli_draining",
    "Water drains from a cylindrical tank through a hole in the bottom, so that dh/dt = "
    "-0.3 sqrt(h) with h in metres and t in minutes. The water starts 4.41 m deep. How deep is it "
    "after 3 minutes, and when does the tank run dry?",
    {"h0": 4.41, "k": 0.3, "t": 3}, ["h", "t_empty"])
row("implicit", "torricelli_draining",
    "Water leaks from a hole in the bottom of a barrel, and the depth drops at 0.15 times the "
    "square root of the depth per second. The barrel starts 0.81 m deep. What is the depth after "
    "2 seconds?",
    {"h0": 0.81, "k": 0.15, "t": 2}, ["h"])

row("implicit", "quadratic_ode_blowup",
    "A quantity grows at a rate equal to 0.5 times its own square. It starts at 0.8. What is it at time 1.5, and at what time does it become infinite?",
    {"k": 0.5, "y0": 0.8, "t": 1.5}, ["y", "blowup_time"])
row("casual", "quadratic_ode_blowup",
    "y' = 3y^2, y(0)=0.25 -- whats y at t=0.2? and when does it shoot off to infinity",
    {"k": 3, "y0": 0.25, "t": 0.2}, ["y", "blowup_time"])

row("equation", "autonomous_equilibria",
    "Find the equilibrium solutions of dy/dt = y^2 - 5y + 6 and say whether each one is stable or "
    "unstable.",
    {"f": "y^2 - 5*y + 6"}, ["equilibria", "stability"])
row("casual", "autonomous_equilibria",
    "phase line for y' = y(y-1)(y-4), where are the equilibria and which ones are stable",
    {"f": "y*(y - 1)*(y - 4)"}, ["equilibria", "stability"])

row("implicit", "separable_power",
    "A quantity changes at a rate equal to 3t^2 times its current value, and it starts at 2. How big is it at t = 0.8?",
    {"a": 3, "n": 2, "y0": 2, "t": 0.8}, ["y"])
row("terse", "separable_power",
    "separable y' = -0.5ty, y(0)=4, find y(2)",
    {"a": -0.5, "n": 1, "y0": 4, "t": 2}, ["y"])

row("equation", "slope_field",
    "For y' = t^2 - y, what is the slope of the direction field at t = 1.5, y = -2?",
    {"f": "t^2 - y", "t": 1.5, "y": -2}, ["slope"])
row("casual", "slope_field",
    "slope field of y' = y*sin(t) at the point t=2, y=0.5. what angle do the little line "
    "segments make there",
    {"f": "y*sin(t)", "t": 2, "y": 0.5}, ["angle_deg"])

row("implicit", "linear_first_order",
    "A lake's pollution level falls by 0.6 times the current level per year, while 9 units a year are dumped in. Starting from 2 units, what is the level after 3 years, and what level does it approach in the long run?",
    {"a": 0.6, "b": 9, "y0": 2, "t": 3}, ["y", "y_steady"])
row("casual", "linear_first_order",
    "solve dy/dt = 4 - 2y with y(0)=7, i need y at t=0.75",
    {"a": 2, "b": 4, "y0": 7, "t": 0.75}, ["y"])

row("equation", "linear_first_order_exponential_forcing",
    "y' + 3y = 2e^(-t), y(0) = 1. Find y(0.5).",
    {"a": 3, "b": 2, "c": -1, "y0": 1, "t": 0.5}, ["y"])
row("terse", "linear_first_order_exponential_forcing",
    "dy/dt + y = 4e^(0.5t), y(0)=0; y(2)?",
    {"a": 1, "b": 4, "c": 0.5, "y0": 0, "t": 2}, ["y"])

row("implicit", "linear_drag_velocity",
    "A 0.5 kg ball is dropped from rest. Air resistance is proportional to its velocity with "
    "constant 0.2 kg/s. Using g = 9.8 m/s^2, how fast is it falling after 3 s, and what is its "
    "terminal velocity?",
    {"m": 0.5, "c": 0.2, "g": 9.8, "v0": 0, "t": 3}, ["v", "v_terminal"])
row("terse", "linear_drag_velocity",
    "linear drag m=80, c=16, g=9.81, v0=5, t=4: velocity?",
    {"m": 80, "c": 16, "g": 9.81, "v0": 5, "t": 4}, ["v"])

row("word", "quadratic_drag_velocity",
    "A 65 kg skydiver steps out of a plane and falls from rest. The air pushes back with a force "
    "of 0.25 times the square of the speed, and g = 9.81. How fast is she falling after 5 seconds?",
    {"m": 65, "c": 0.25, "g": 9.81, "v0": 0, "t": 5}, ["v"])
row("implicit", "quadratic_drag_velocity",
    "A 2 kg package is thrown straight down at 3 m/s through air that resists with a force of 0.04 times the speed squared; g = 9.8. How fast is it going after 2 s, and what speed does it approach?",
    {"m": 2, "c": 0.04, "g": 9.8, "v0": 3, "t": 2}, ["v", "v_terminal"])

row("word", "gompertz_growth",
    "A tumour grows according to the Gompertz model with growth rate 0.07 per day and a maximum "
    "size of 500 cubic mm. It is 20 cubic mm now. How big will it be after 40 days?",
    {"y0": 20, "r": 0.07, "K": 500, "t": 40}, ["y"])
row("casual", "gompertz_growth",
    "gompertz growth w/ y0 150, r 0.2 and K 2000, what is y(10)",
    {"y0": 150, "r": 0.2, "K": 2000, "t": 10}, ["y"])

row("word", "logistic_harvesting",
    "The trout in a lake grow logistically with r = 0.3 per year and a carrying capacity of 6000 "
    "fish. If anglers take 360 fish a year, what are the equilibrium populations, and what is the "
    "largest harvest the lake could sustain?",
    {"r": 0.3, "K": 6000, "H": 360}, ["y_high", "y_low", "H_critical"])
row("implicit", "logistic_harvesting",
    "A deer herd grows at a rate of 0.5 per year when small, the land has room for at most 1200 "
    "deer, and hunters remove 90 deer every year. Below what herd size will the herd die out?",
    {"r": 0.5, "K": 1200, "H": 90}, ["y_low"])

row("word", "logistic_inflection",
    "A rumour spreads logistically through a school of 1500 students. At first 12 students know "
    "it, and r = 0.8 per day. When is the rumour spreading fastest, and how many students per day "
    "hear it then?",
    {"P0": 12, "r": 0.8, "K": 1500}, ["t_inflection", "max_rate"])
row("terse", "logistic_inflection",
    "logistic P0=30, r=0.15, K=900: inflection time?",
    {"P0": 30, "r": 0.15, "K": 900}, ["t_inflection"])

row("equation", "logistic_value",
    "dP/dt = 0.35P(1 - P/2500), P(0) = 100. Find P(8).",
    {"P0": 100, "r": 0.35, "K": 2500, "t": 8}, ["P"])
row("implicit", "logistic_value",
    "A rabbit colony starts with 50 animals and grows at 0.9 per month when small, but the meadow can hold at most 700. How many rabbits are there after half a year?",
    {"P0": 50, "r": 0.9, "K": 700, "t": 6}, ["P"])

row("word", "mixing_tank",
    "A 200 L tank initially contains 15 kg of salt dissolved in water. Brine with 0.3 kg of salt "
    "per litre flows in at 4 L/min, and the well-stirred mixture flows out at the same rate. How "
    "much salt is in the tank after 25 minutes?",
    {"V": 200, "A0": 15, "c_in": 0.3, "r": 4, "t": 25}, ["A"])
row("implicit", "mixing_tank",
    "A 500 gallon vat is full of pure water. Water carrying 2 lb of sugar per gallon pours in at "
    "10 gal/min and the mixed liquid drains out just as fast. What is the sugar concentration in "
    "the vat after an hour?",
    {"V": 500, "A0": 0, "c_in": 2, "r": 10, "t": 60}, ["concentration"])

row("word", "newton_cooling_constant",
    "A cup of coffee at 92 °C is left in a 21 °C room. After 6 minutes it has cooled to 80 °C. "
    "What is the cooling constant k?",
    {"T0": 92, "Ta": 21, "T1": 80, "t1": 6}, ["k"])
row("casual", "newton_cooling_constant",
    "pie comes out of the oven at 180C, kitchen is 24C, 15 min later its 120C. find k for newtons "
    "law of cooling pls",
    {"T0": 180, "Ta": 24, "T1": 120, "t1": 15}, ["k"])

row("implicit", "newton_cooling_temperature",
    "A can of soda at 4 °C is set on a picnic table where the air is 30 °C. Its cooling constant "
    "is 0.06 per minute. What is its temperature after 20 minutes?",
    {"T0": 4, "Ta": 30, "k": 0.06, "t": 20}, ["T"])
row("terse", "newton_cooling_temperature",
    "newton cooling T0=65, Ta=18, k=0.12, T(10)?",
    {"T0": 65, "Ta": 18, "k": 0.12, "t": 10}, ["T"])

row("implicit", "newton_cooling_time",
    "A steak comes off the grill at 70 °C into a 20 °C room and loses heat with constant 0.09 per "
    "minute. How long before it is down to 40 °C?",
    {"T0": 70, "Ta": 20, "k": 0.09, "T1": 40}, ["t"])
row("terse", "newton_cooling_time",
    "newton cooling T0=95, Ta=25, k=0.04; time to reach 50?",
    {"T0": 95, "Ta": 25, "k": 0.04, "T1": 50}, ["t"])

# ---- second-order linear equations -------------------------------------------

row("equation", "cauchy_euler_ivp",
    "t^2 y'' + 3t y' + y = 0, y(1) = 2, y'(1) = -1. Find y(3).",
    {"a": 1, "b": 3, "c": 1, "y1": 2, "v1": -1, "t": 3}, ["y"])
row("terse", "cauchy_euler_ivp",
    "cauchy-euler 2t^2y'' - ty' - 2y = 0, y(1)=1, y'(1)=0.5, y(4)=?",
    {"a": 2, "b": -1, "c": -2, "y1": 1, "v1": 0.5, "t": 4}, ["y"])

row("word", "practical_resonance",
    "A 2 kg mass on a spring with k = 50 N/m and damping 3 N·s/m is driven by a force of "
    "amplitude 8 N. At what driving frequency is the response largest, and how big is that "
    "largest amplitude?",
    {"m": 2, "c": 3, "k": 50, "F0": 8}, ["omega_r", "amplitude_max"])
row("casual", "practical_resonance",
    "practical resonance for m=0.5, c=0.4, k=12, F0=1.5 -- which frequency gives the peak amp?",
    {"m": 0.5, "c": 0.4, "k": 12, "F0": 1.5}, ["omega_r"])

row("implicit", "steady_state_amplitude",
    "A 1 kg mass on a spring of stiffness 9 N/m with damping 0.8 N·s/m is shaken by a force 5cos(2t). Once things settle, how large are the oscillations and by how much do they lag behind the force?",
    {"a": 1, "b": 0.8, "c": 9, "F0": 5, "w": 2}, ["amplitude", "phase_lag"])
row("word", "steady_state_amplitude",
    "The charge in an RLC circuit obeys 0.5q'' + 4q' + 50q = 12cos(8t). What is the amplitude of "
    "the charge once the transient has died out?",
    {"a": 0.5, "b": 4, "c": 50, "F0": 12, "w": 8}, ["amplitude"])

row("equation", "boundary_value_problem",
    "Solve y'' + 4y = 2 with y(0) = 1 and y(1) = 0.5. What is y(0.5), and what is y'(0)?",
    {"p": 0, "q": 4, "r": 2, "xa": 0, "xb": 1, "ya": 1, "yb": 0.5, "x": 0.5}, ["y", "slope_a"])
row("terse", "boundary_value_problem",
    "BVP y'' - y' - 2y = 0, y(0)=0, y(2)=3, y(1)=?",
    {"p": -1, "q": -2, "r": 0, "xa": 0, "xb": 2, "ya": 0, "yb": 3, "x": 1}, ["y"])

row("word", "damped_oscillator_parameters",
    "A 3 kg mass hangs on a spring of stiffness 75 N/m, and a dashpot gives damping 6 N·s/m. Find "
    "the natural frequency and the damping ratio, and say whether the motion is under-, over- or "
    "critically damped.",
    {"m": 3, "c": 6, "k": 75}, ["omega0", "zeta", "damping"])
row("implicit", "damped_oscillator_parameters",
    "A car's suspension has 400 kg on a spring of 40000 N/m with a shock absorber of 2000 N·s/m. What is the period of the damped oscillation?",
    {"m": 400, "k": 40000, "c": 2000}, ["period_d"])

row("terse", "characteristic_roots",
    "char roots of 3y'' + 5y' - 2y = 0?",
    {"a": 3, "b": 5, "c": -2}, ["r1", "r2"])
row("casual", "characteristic_roots",
    "y'' + 2y' + 10y = 0 what are the characteristic roots?",
    {"a": 1, "b": 2, "c": 10}, ["r1", "r2"])

row("equation", "second_order_homogeneous_ivp",
    "y'' + 5y' + 6y = 0, y(0) = 2, y'(0) = -1. Find y(0.7).",
    {"a": 1, "b": 5, "c": 6, "y0": 2, "v0": -1, "t": 0.7}, ["y"])
row("word", "second_order_homogeneous_ivp",
    "A spring system obeys x'' + 0.4x' + 4x = 0 and starts with x(0) = 0.3 and x'(0) = 0. Where "
    "is it after 2 seconds, and what kind of damping is this?",
    {"a": 1, "b": 0.4, "c": 4, "y0": 0.3, "v0": 0, "t": 2}, ["y", "damping"])

row("word", "simple_harmonic_motion",
    "A 0.25 kg mass on a spring of constant 16 N/m is pulled 5 cm from equilibrium and let go "
    "with a velocity of 0.4 m/s. Find the amplitude and the period of the motion, and its "
    "position after 1.2 s.",
    {"m": 0.25, "k": 16, "x0": 0.05, "v0": 0.4, "t": 1.2}, ["amplitude", "period", "x"])
row("terse", "simple_harmonic_motion",
    "SHM m=2 k=18 x0=0.1 v0=-0.3, x(2.5)?",
    {"m": 2, "k": 18, "x0": 0.1, "v0": -0.3, "t": 2.5}, ["x"])

row("equation", "forced_oscillator_ivp",
    "y'' + 2y' + 5y = 3cos(2t), y(0) = 0, y'(0) = 1. Find y(1.5).",
    {"a": 1, "b": 2, "c": 5, "F0": 3, "w": 2, "y0": 0, "v0": 1, "t": 1.5}, ["y"])
row("implicit", "forced_oscillator_ivp",
    "A mass on a spring with no friction moves by x'' + 9x = 4cos(3t), starting at rest at its "
    "equilibrium position. Where is it at t = 2?",
    {"a": 1, "b": 0, "c": 9, "F0": 4, "w": 3, "y0": 0, "v0": 0, "t": 2}, ["y"])

row("word", "undamped_resonance",
    "A 1.5 kg mass on a spring with k = 24 N/m and no damping is pushed, starting from rest, by a "
    "force of amplitude 6 N at exactly its natural frequency. What is the displacement after 4 s, "
    "and how large is the amplitude envelope then?",
    {"m": 1.5, "k": 24, "F0": 6, "t": 4}, ["y", "envelope"])
row("casual", "undamped_resonance",
    "undamped resonance m=0.5, k=8, F0=2. whats the natural freq and y at t=3",
    {"m": 0.5, "k": 8, "F0": 2, "t": 3}, ["omega0", "y"])

row("equation", "undetermined_coefficients_exponential",
    "y'' - y' - 6y = 5e^(2t), y(0) = 1, y'(0) = 0. Find y(0.5) and the coefficient A of the "
    "particular solution.",
    {"a": 1, "b": -1, "c": -6, "F": 5, "s": 2, "y0": 1, "v0": 0, "t": 0.5}, ["y", "A"])
row("terse", "undetermined_coefficients_exponential",
    "y'' + 4y' + 4y = 3e^(-2t), y(0)=0, y'(0)=0, y(1)?",
    {"a": 1, "b": 4, "c": 4, "F": 3, "s": -2, "y0": 0, "v0": 0, "t": 1}, ["y"])

row("equation", "undetermined_coefficients_polynomial",
    "y'' + 3y' + 2y = 4t + 1, y(0) = 0, y'(0) = 1. Find y(1) and the particular solution.",
    {"a": 1, "b": 3, "c": 2, "p": [1, 4], "y0": 0, "v0": 1, "t": 1}, ["y", "particular"])
row("casual", "undetermined_coefficients_polynomial",
    "undetermined coeffs: y'' - y = t^2 - 3 with y(0)=2, y'(0)=0, what's y(0.5)",
    {"a": 1, "b": 0, "c": -1, "p": [-3, 0, 1], "y0": 2, "v0": 0, "t": 0.5}, ["y"])

# ---- Laplace transforms ------------------------------------------------------

row("terse", "convolution_integral",
    "convolution f = sin(t), g = t at t = 1.5",
    {"f": "sin(t)", "g": "t", "t": 1.5}, ["value"])
row("casual", "convolution_integral",
    "convolution of e^(-2t) and cos(t) at t = 3?",
    {"f": "exp(-2*t)", "g": "cos(t)", "t": 3}, ["value"])

row("terse", "ode_impulse_response",
    "impulse response y'' + 4y' + 13y, h(0.6)=?",
    {"a": 1, "b": 4, "c": 13, "t": 0.6}, ["h"])
row("implicit", "ode_impulse_response",
    "A circuit with 2q'' + 6q' + 4q = 0 is at rest and gets a sudden unit kick at t = 0. What "
    "is q at t = 1.2?",
    {"a": 2, "b": 6, "c": 4, "t": 1.2}, ["h"])

row("equation", "inverse_laplace_transform",
    "F(s) = 3/(s^2 + 9). Find f(t) at t = 2.",
    {"F": "3/(s^2 + 9)", "t": 2}, ["f"])
row("casual", "inverse_laplace_transform",
    "inverse laplace of (2s+1)/(s^2+3s+2), evaluated at t=0.5?",
    {"F": "(2*s + 1)/(s^2 + 3*s + 2)", "t": 0.5}, ["f"])

row("equation", "laplace_time_shift",
    "Laplace transform of u(t - 3)e^(t - 3) at s = 2.",
    {"f": "exp(t)", "c": 3, "s": 2}, ["F"])
row("word", "laplace_time_shift",
    "A switch turns on a ramp voltage 1.5 seconds late, v(t) = (t - 1.5)u(t - 1.5). What is the "
    "Laplace transform of v at s = 0.8?",
    {"f": "t", "c": 1.5, "s": 0.8}, ["F"])

row("equation", "laplace_transform",
    "L{t e^(-2t)} at s = 1",
    {"f": "t*exp(-2*t)", "s": 1}, ["F"])
row("terse", "laplace_transform",
    "laplace transform of cos(3t) + t^2 at s=4; F and abscissa of convergence?",
    {"f": "cos(3*t) + t^2", "s": 4}, ["F", "sigma"])

row("equation", "partial_fraction_residues",
    "Partial fractions of (s + 7)/(s^2 - s - 6): poles and residues?",
    {"F": "(s + 7)/(s^2 - s - 6)"}, ["poles", "residues"])
row("casual", "partial_fraction_residues",
    "decompose 5/(s(s+1)(s+5)) into partial fractions, what are the residues",
    {"F": "5/(s*(s + 1)*(s + 5))"}, ["residues"])

row("equation", "ode_step_response",
    "Unit step response of y'' + 3y' + 9y = u(t) with zero initial conditions, at t = 0.8. What "
    "is the final value?",
    {"a": 1, "b": 3, "c": 9, "t": 0.8}, ["y", "final_value"])
row("implicit", "ode_step_response",
    "A heater model 4y'' + 2y' + 5y = f(t) sits at rest until a unit step input is switched on "
    "at t = 0. What is y after 3 time units, and what value does y settle to?",
    {"a": 4, "b": 2, "c": 5, "t": 3}, ["y", "final_value"])

# ---- numerical methods -------------------------------------------------------

row("equation", "euler_method",
    "Take 4 steps of Euler's method with h = 0.25 for y' = y + t, y(0) = 2. What is the "
    "approximation at the end?",
    {"f": "y + t", "t0": 0, "y0": 2, "h": 0.25, "n": 4}, ["y_n"])
row("casual", "euler_method",
    "euler method on dy/dt = t*y - 1, y(1) = 0.5, step size 0.2, 3 steps. what do u get",
    {"f": "t*y - 1", "t0": 1, "y0": 0.5, "h": 0.2, "n": 3}, ["y_n", "t_n"])

row("word", "improved_euler_method",
    "Use the improved Euler (Heun) method with step 0.1 for two steps on y' = y^2 - t, starting "
    "at y(0) = 0.5.",
    {"f": "y^2 - t", "t0": 0, "y0": 0.5, "h": 0.1, "n": 2}, ["y_n"])
row("terse", "improved_euler_method",
    "heun y'=ty+1, y(0)=1, h=0.2, n=3",
    {"f": "t*y + 1", "t0": 0, "y0": 1, "h": 0.2, "n": 3}, ["y_n"])

row("terse", "midpoint_method",
    "midpoint/RK2: y'=-2y+t, y(0)=1, h=0.15, n=4",
    {"f": "-2*y + t", "t0": 0, "y0": 1, "h": 0.15, "n": 4}, ["y_n"])
row("implicit", "midpoint_method",
    "Approximate the solution of y' = sin(t) - y from y(0) = 0 by 5 steps of size 0.1, each step "
    "using the slope at the middle of the step.",
    {"f": "sin(t) - y", "t0": 0, "y0": 0, "h": 0.1, "n": 5}, ["y_n"])

row("equation", "runge_kutta_4",
    "Use RK4 with h = 0.5 for two steps on y' = -y + t^2, y(0) = 1.",
    {"f": "-y + t^2", "t0": 0, "y0": 1, "h": 0.5, "n": 2}, ["y_n"])
row("casual", "runge_kutta_4",
    "runge kutta 4 on dy/dt = y*(1-y), y(0)=0.2, h=.5, n=4 what do you get at the end",
    {"f": "y*(1 - y)", "t0": 0, "y0": 0.2, "h": 0.5, "n": 4}, ["y_n"])

row("terse", "backward_euler_method",
    "backward Euler y' = -8y, y(0)=3, h=0.05, 4 steps: y_4?",
    {"f": "-8*y", "t0": 0, "y0": 3, "h": 0.05, "n": 4}, ["y_n"])
row("word", "backward_euler_method",
    "The stiff problem y' = -50(y - cos(t)), y(0) = 0 is solved with the implicit Euler method, "
    "step 0.02, for 5 steps. What value does it give at the end?",
    {"f": "-50*(y - cos(t))", "t0": 0, "y0": 0, "h": 0.02, "n": 5}, ["y_n"])

row("word", "euler_error_exponential",
    "For y' = 0.8y with y(0) = 5, Euler's method with step 0.25 takes 8 steps. What is the global "
    "error at the end, and what is the exact value there?",
    {"k": 0.8, "y0": 5, "h": 0.25, "n": 8}, ["error", "y_exact"])
row("terse", "euler_error_exponential",
    "euler error, exp growth k=-1.5, y0=2, h=0.1, n=6: relative error?",
    {"k": -1.5, "y0": 2, "h": 0.1, "n": 6}, ["relative_error"])

row("equation", "heat_ftcs_steps",
    "FTCS for u_t = u_xx with r = 0.4 and initial grid values 0, 2, 4, 2, 0: take two time steps. "
    "What are the new grid values?",
    {"u": [0, 2, 4, 2, 0], "r": 0.4, "n": 2}, ["u"])
row("casual", "heat_ftcs_steps",
    "explicit heat scheme, r=0.3, grid 0 1 3 1 0 with the ends fixed, do 3 steps. whats u now and "
    "is r ok for stability",
    {"u": [0, 1, 3, 1, 0], "r": 0.3, "n": 3}, ["u", "stable_ratio"])

row("terse", "crank_nicolson_steps",
    "CN r=0.5, u = 0,3,5,3,0, 1 step",
    {"u": [0, 3, 5, 3, 0], "r": 0.5, "n": 1}, ["u"])
row("casual", "crank_nicolson_steps",
    "crank nicolson 2 steps, r=2, u = [0, 1, 1, 1, 0]?",
    {"u": [0, 1, 1, 1, 0], "r": 2, "n": 2}, ["u"])

row("terse", "explicit_step_limit",
    "RK4 stability limit for lambda = -25: h_max?",
    {"method": "rk4", "lam": -25}, ["h_max"])
row("casual", "explicit_step_limit",
    "whats the biggest stable step for forward euler on y' = -4y",
    {"method": "euler", "lam": -4}, ["h_max"])

row("equation", "runge_kutta_4_system",
    "x' = x - y, y' = x + y, x(0) = 1, y(0) = 0. Use RK4 with h = 0.1 for 3 steps. Find x and y.",
    {"f": "x - y", "g": "x + y", "t0": 0, "x0": 1, "y0": 0, "h": 0.1, "n": 3}, ["x_n", "y_n"])
row("word", "runge_kutta_4_system",
    "Predator-prey model: x' = 0.5x - 0.02xy, y' = -0.3y + 0.01xy with x(0) = 40 and y(0) = 10. "
    "Take 2 Runge-Kutta (RK4) steps of size 0.5 and estimate both populations.",
    {"f": "0.5*x - 0.02*x*y", "g": "-0.3*y + 0.01*x*y", "t0": 0, "x0": 40, "y0": 10, "h": 0.5,
     "n": 2}, ["x_n", "y_n"])

row("implicit", "amplification_factor",
    "If Heun's method is used on y' = -3y with step 0.4, by what factor does each step multiply the solution, and does the solution stay bounded?",
    {"method": "heun", "lam": -3, "h": 0.4}, ["R", "stable"])
row("terse", "amplification_factor",
    "trapezoidal rule, lambda=-10, h=0.3: |R|, stable?",
    {"method": "trapezoidal", "lam": -10, "h": 0.3}, ["abs_R", "stable"])

row("word", "explicit_heat_stability",
    "Heat flow in a copper rod with diffusivity 0.00012 m^2/s is simulated with the explicit "
    "scheme, dx = 0.02 m and dt = 1.5 s. Is the scheme stable, and what is the largest stable "
    "time step?",
    {"alpha": 0.00012, "dt": 1.5, "dx": 0.02}, ["stable", "dt_max"])
row("casual", "explicit_heat_stability",
    "ftcs heat eq, alpha = 0.5, dx = 0.1, dt = 0.012, is it stable?? whats r",
    {"alpha": 0.5, "dx": 0.1, "dt": 0.012}, ["r", "stable"])

row("word", "cfl_condition",
    "A pollutant is carried down a river at 1.8 m/s and modelled with an upwind scheme using a "
    "grid spacing of 5 m and a time step of 3 s. What is the Courant number, and is the scheme "
    "stable?",
    {"c": 1.8, "dx": 5, "dt": 3}, ["courant", "stable"])
row("terse", "cfl_condition",
    "CFL: c = -0.6, dt = 0.02, dx = 0.015; courant number and max dt?",
    {"c": -0.6, "dt": 0.02, "dx": 0.015}, ["courant", "dt_max"])

# ---- systems and stability ---------------------------------------------------

row("equation", "phase_portrait_2x2",
    "x' = x + 2y, y' = -3x + y. Classify the equilibrium at the origin.",
    {"A": [[1, 2], [-3, 1]]}, ["type", "stability"])
row("casual", "phase_portrait_2x2",
    "matrix [[-1, 4], [2, 1]], what kind of equilibrium is the origin",
    {"A": [[-1, 4], [2, 1]]}, ["type"])

row("equation", "linear_system_solution",
    "Solve x' = Ax with A = [[1, 2], [2, 1]] and x(0) = (1, -1). What is x(0.5)?",
    {"A": [[1, 2], [2, 1]], "x0": [1, -1], "t": 0.5}, ["x"])
row("word", "linear_system_solution",
    "Two tanks exchange salt: x1' = -0.2x1 + 0.1x2 and x2' = 0.2x1 - 0.2x2, with x1(0) = 10 kg and "
    "x2(0) = 0 kg. How much salt is in the first tank after 5 minutes?",
    {"A": [[-0.2, 0.1], [0.2, -0.2]], "x0": [10, 0], "t": 5}, ["x1"])

row("equation", "routh_hurwitz",
    "Use Routh-Hurwitz: is s^4 + 3s^3 + 5s^2 + 4s + 2 stable? Give the first column of the "
    "array.",
    {"coeffs": [1, 3, 5, 4, 2]}, ["stable", "first_column"])
row("casual", "routh_hurwitz",
    "char poly s^3 + s^2 + 2s + 8, how many roots are in the right half plane",
    {"coeffs": [1, 1, 2, 8]}, ["rhp_roots"])

row("equation", "linear_system_stability",
    "Is x' = Ax asymptotically stable for A = [[0, 1, 0], [0, 0, 1], [-6, -11, -6]]?",
    {"A": [[0, 1, 0], [0, 0, 1], [-6, -11, -6]]}, ["stable"])
row("word", "linear_system_stability",
    "A three-compartment drug model has the matrix [[-3, 1, 0], [1, -3, 1], [0, 1, -3]]. Is it "
    "asymptotically stable, and what is its characteristic polynomial?",
    {"A": [[-3, 1, 0], [1, -3, 1], [0, 1, -3]]}, ["stable", "char_poly"])

# ---- boundary value problems and partial differential equations -------------

row("equation", "sturm_liouville_eigenvalues",
    "y'' + λy = 0, y(0) = 0, y'(3) = 0. Find the second eigenvalue.",
    {"bc": "dirichlet-neumann", "L": 3, "n": 2}, ["lambda_n"])
row("word", "sturm_liouville_eigenvalues",
    "A rod of length 4 has both ends insulated, so y' = 0 at each end. What is the third "
    "eigenvalue of y'' + λy = 0?",
    {"bc": "neumann-neumann", "L": 4, "n": 3}, ["lambda_n"])

row("equation", "robin_eigenvalues",
    "y'' + λy = 0, y(0) = 0, y'(2) + 0.5y(2) = 0. What is the first eigenvalue?",
    {"L": 2, "h": 0.5, "n": 1}, ["lambda_n", "sqrt_lambda"])
row("word", "robin_eigenvalues",
    "A rod of length 1.5 has one end held at zero temperature while the other loses heat by "
    "convection with Robin coefficient 2. Find the second eigenvalue.",
    {"L": 1.5, "h": 2, "n": 2}, ["lambda_n"])

row("equation", "fourier_sine_coefficient",
    "Find b_2 in the Fourier sine series of f(x) = x^2 on 0 < x < 3.",
    {"f": "x^2", "L": 3, "n": 2}, ["b_n"])
row("casual", "fourier_sine_coefficient",
    "half range sine series of f(x)=1-x on (0,1), whats the first coefficient b1",
    {"f": "1 - x", "L": 1, "n": 1}, ["b_n"])

row("word", "heat_equation_series",
    "A rod of length 2 has its ends kept at 0 degrees and starts with temperature f(x) = "
    "50x(2 - x). Its diffusivity is 0.05. Using 30 terms of the series, what is the temperature "
    "at x = 0.5 after t = 4?",
    {"f": "50*x*(2 - x)", "L": 2, "alpha": 0.05, "N": 30, "x": 0.5, "t": 4}, ["u"])
row("terse", "heat_equation_series",
    "heat eq u_t = 0.2u_xx on 0<x<3, u(0,t)=u(3,t)=0, u(x,0)=x(3-x), 40 terms, u(1,2)=?",
    {"f": "x*(3 - x)", "L": 3, "alpha": 0.2, "N": 40, "x": 1, "t": 2}, ["u"])

row("equation", "laplace_equation_rectangle",
    "Laplace's equation on 0<x<3, 0<y<2 with u = x(3 - x) on the top edge and u = 0 on the other "
    "sides. Use 20 terms to find u(1.5, 1).",
    {"f": "x*(3 - x)", "a": 3, "b": 2, "N": 20, "x": 1.5, "y": 1}, ["u"])
row("word", "laplace_equation_rectangle",
    "A square metal plate, 1 m on each side, has its top edge held at temperature 10x(1 - x) and "
    "the other three edges at zero. Using 15 terms, estimate the steady temperature at the centre "
    "(0.5, 0.5).",
    {"f": "10*x*(1 - x)", "a": 1, "b": 1, "N": 15, "x": 0.5, "y": 0.5}, ["u"])

row("word", "wave_equation_string_series",
    "A string of length 2 with fixed ends is plucked into the shape f(x) = 0.05x(2 - x) and "
    "released with initial velocity 0. The wave speed is 4. With 25 terms, what is the "
    "displacement at x = 0.5 when t = 0.3?",
    {"f": "0.05*x*(2 - x)", "g": "0", "L": 2, "c": 4, "N": 25, "x": 0.5, "t": 0.3}, ["u"])
row("equation", "wave_equation_string_series",
    "u_tt = 9u_xx, 0<x<1, u(0,t) = u(1,t) = 0, u(x,0) = 0, u_t(x,0) = x(1 - x). Using 20 terms "
    "find u(0.5, 0.2).",
    {"f": "0", "g": "x*(1 - x)", "L": 1, "c": 3, "N": 20, "x": 0.5, "t": 0.2}, ["u"])

row("implicit", "dalembert_solution",
    "A very long string is pulled into the shape sin(x) and let go from rest; waves on it travel at 2 units per second. What is the displacement at x = 1 half a second later?",
    {"f": "sin(x)", "g": "0", "c": 2, "x": 1, "t": 0.5}, ["u"])
row("casual", "dalembert_solution",
    "infinite string, initial shape e^(-x^2), initial velocity x*e^(-x^2), speed 1.5. whats u "
    "at x=0.5, t=1",
    {"f": "exp(-x^2)", "g": "x*exp(-x^2)", "c": 1.5, "x": 0.5, "t": 1}, ["u"])

# ---- nonlinear dynamics ------------------------------------------------------

row("terse", "brusselator_hopf",
    "Brusselator a = 1.5, b = 2: equilibrium and Hopf value of b?",
    {"a": 1.5, "b": 2}, ["x_eq", "y_eq", "b_critical"])
row("casual", "brusselator_hopf",
    "for the brusselator with a=2 and b=6, is the fixed point stable or unstable, and what type "
    "is it",
    {"a": 2, "b": 6}, ["type", "stability"])

row("equation", "competing_species_equilibrium",
    "x' = x(10 - 2x - y), y' = y(9 - x - 2y). Find the coexistence equilibrium and its stability.",
    {"a1": 10, "b11": 2, "b12": 1, "a2": 9, "b21": 1, "b22": 2}, ["x_eq", "y_eq", "stability"])
row("word", "competing_species_equilibrium",
    "Two kinds of weed compete for the same garden: x' = x(6 - 2x - 3y) and y' = y(5 - 2x - y). "
    "Where do they coexist in equilibrium, and what type of equilibrium is it?",
    {"a1": 6, "b11": 2, "b12": 3, "a2": 5, "b21": 2, "b22": 1}, ["x_eq", "type"])

row("terse", "logistic_map_fixed_points",
    "logistic map x_{n+1} = 2.9x_n(1 - x_n): fixed points and their stability",
    {"r": 2.9}, ["fixed_points", "stability"])
row("casual", "logistic_map_fixed_points",
    "fixed pts of the logistic map when r = 1.8? are they stable",
    {"r": 1.8}, ["fixed_points", "stability"])

row("terse", "logistic_map_two_cycle",
    "logistic map r=3.5: 2-cycle points p, q and stability?",
    {"r": 3.5}, ["p", "q", "stability"])
row("casual", "logistic_map_two_cycle",
    "2-cycle of the logistic map at r=3.2?? whats the multiplier",
    {"r": 3.2}, ["multiplier"])

row("terse", "lorenz_equilibria",
    "Lorenz sigma=12, rho=20, beta=2: how many equilibria, and x, z of C+?",
    {"sigma": 12, "rho": 20, "beta": 2}, ["count", "x_c", "z_c"])
row("word", "lorenz_equilibria",
    "In the Lorenz system with Prandtl number 10, Rayleigh parameter 0.7 and beta = 8/3, is the "
    "origin stable, and how many equilibria are there?",
    {"sigma": 10, "rho": 0.7, "beta": 8 / 3}, ["origin_stability", "count"])

row("terse", "lorenz_hopf_threshold",
    "Hopf threshold rho_H of Lorenz, sigma=16, beta=4",
    {"sigma": 16, "beta": 4}, ["rho_H"])
row("casual", "lorenz_hopf_threshold",
    "at what rho do the C+ and C- points of the lorenz system lose stability if sigma = 14 and "
    "beta = 3",
    {"sigma": 14, "beta": 3}, ["rho_H"])

row("implicit", "lotka_volterra_equilibrium",
    "Rabbits grow at 0.8 per year with no foxes around and are eaten at a rate of 0.04 per "
    "fox-rabbit encounter; foxes die off at 0.3 per year without food and gain 0.005 per "
    "encounter. At what numbers can both stay constant, and what is the period of small "
    "oscillations about them?",
    {"a": 0.8, "b": 0.04, "c": 0.3, "d": 0.005}, ["x_eq", "y_eq", "period"])
row("equation", "lotka_volterra_equilibrium",
    "x' = 1.2x - 0.1xy, y' = -0.6y + 0.05xy. Coexistence equilibrium and the period of small "
    "oscillations?",
    {"a": 1.2, "b": 0.1, "c": 0.6, "d": 0.05}, ["x_eq", "y_eq", "period"])

row("terse", "logistic_map_lyapunov",
    "Lyapunov exponent, logistic map r = 3.2, x0 = 0.4, 2000 iterates",
    {"r": 3.2, "x0": 0.4, "n": 2000}, ["lyapunov"])
row("casual", "logistic_map_lyapunov",
    "lyapunov exponent for x_{n+1} = 2.2x_n(1-x_n) starting at x0 = 0.15 with 500 iterations?",
    {"r": 2.2, "x0": 0.15, "n": 500}, ["lyapunov"])

row("equation", "nonlinear_equilibrium_type",
    "x' = y, y' = -sin(x) - 0.5y. Classify the equilibrium at (0, 0).",
    {"f": "y", "g": "-sin(x) - 0.5*y", "x0": 0, "y0": 0}, ["type", "stability"])
row("casual", "nonlinear_equilibrium_type",
    "linearize x' = x(3 - x - y), y' = y(x - 1) at the point (1, 2). what type is it, whats the "
    "trace and det",
    {"f": "x*(3 - x - y)", "g": "y*(x - 1)", "x0": 1, "y0": 2}, ["type", "trace", "det"])

row("word", "sir_epidemic",
    "A flu spreads with transmission rate 0.3 per day and recovery rate 0.1 per day. At first "
    "99.5% of the town is susceptible and 0.5% infected. Find R0, the peak infected fraction and "
    "the fraction still susceptible at the end.",
    {"beta": 0.3, "gamma": 0.1, "S0": 0.995, "I0": 0.005}, ["R0", "I_max", "S_inf"])
row("implicit", "sir_epidemic",
    "Each sick person passes the bug on at a rate of 0.45 per day, and a fifth of the sick get "
    "better each day. If 2% of the town is sick and 98% has never had it, what fraction never "
    "catches it?",
    {"beta": 0.45, "gamma": 0.2, "S0": 0.98, "I0": 0.02}, ["S_inf"])


if __name__ == "__main__":
    main(ROWS, OUT, __doc__)
