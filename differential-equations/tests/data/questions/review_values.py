#!/usr/bin/env python3
"""Expected answers of the review question table (review.jsonl).

A tenth table of differential-equations questions written apart from the
question reader: two per capability, worded the way they come up in a
revision session before an exam. Some are items from a lecturer's review
sheet ("Review Q7: ...", "Sheet item 12 -"), some are worked examples as said
in class ("Example 3: ..."), some are a student's follow-up "what if"
questions that take a standard problem from lecture, change one number and
restate it ("the example had k = 4 - what if the mass is 0.25 kg instead?"),
some are asked in office hours, and some come from science and engineering
labs with measured data and their units (mg/L, kN/m, µF, °F, grams,
minutes, hours, days). Five styles, spread evenly: casual (a student talking,
often a "what if"), terse (a review-sheet one-liner), word (a worked example
or exercise in full sentences), equation (mostly notation: plain text,
unicode such as the prime, squares and lambda, or light TeX) and implicit
(the capability is never named; what to compute follows from the situation).

Each row holds the capability that answers it, every input the question
states (in the capability's own forms: 2.8 g as 0.0028 when the rest is in
kilograms and newtons, 3.6 kN/m as 3600, 200 µF as its reciprocal 5000 in
q/C, 4 hours as 240 when the half-life is in minutes, an initial
concentration times the volume as the initial amount, an equation's
coefficients as the inputs they are) and one to three of the capability's
outputs that the question asks for. An input a question leaves unsaid is
left out only when the capability's default is what the question means.

The outputs are recomputed from the stated inputs alone, independently of the
program, by the first-principles routines of homework_values.py beside this
file (closed forms evaluated with mpmath at 40 digits, sympy for exact
solutions, transforms and integrals, the numerical methods carried out step by
step in mpmath). Numbers are written rounded to 12 significant digits.

    python3 review_values.py           writes review.jsonl beside this file
    python3 review_values.py --print   prints the rows instead
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "review.jsonl")
sys.path.insert(0, HERE)

from homework_values import main  # noqa: E402  (the shared computations and the writer)

ROWS = []


def row(style, key, q, inputs, out):
    ROWS.append({"q": q, "key": key, "inputs": inputs, "style": style, "out": out})


# ---- first-order equations: exponential models and applications ----------

row("word", "radiometric_age",
    "Example 3 from Monday's review: charcoal from an ancient hearth contains 23% of the "
    "carbon-14 found in living wood. Taking the half-life of carbon-14 to be 5730 years, "
    "estimate how long ago the fire burned.",
    {"T": 5730, "p": 0.23}, ["t"])
row("implicit", "radiometric_age",
    "Geology lab, rock sample B: the isotope analysis shows that 81.5% of the original "
    "potassium-40 is still there. K-40 has a half-life of 1.25 billion years. How long ago "
    "did the rock crystallise?",
    {"T": 1250000000, "p": 0.815}, ["t"])

row("equation", "bernoulli_equation",
    "y′ − 2y = −0.5y³,  y(0) = 0.8.  Find y(0.6).",
    {"p": -2, "q": -0.5, "n": 3, "y0": 0.8, "t": 0.6}, ["y"])
row("casual", "bernoulli_equation",
    "office hours question: the Bernoulli one on the review sheet is y' + 1.5y = 0.4y^2 with "
    "y(0) = 2. what if we start at y(0) = 3 instead, so y' + 1.5y = 0.4y^2, y(0) = 3 - what's "
    "y(1) then?",
    {"p": 1.5, "q": 0.4, "n": 2, "y0": 3, "t": 1}, ["y"])

row("terse", "doubling_time",
    "Review Q2: growth constant k = 0.0462 per hour. Doubling time?",
    {"k": 0.0462}, ["t_char"])
row("equation", "doubling_time",
    "C′(t) = −0.0127 C(t), t in minutes (first-order fit, peroxide decomposition). "
    "t₁/₂ = ?",
    {"k": -0.0127}, ["t_char"])

row("implicit", "torricelli_draining",
    "Fluids lab: water drains out of a bottle through a small hole in its base, and our fit "
    "to the data is dh/dt = −0.048√h (h in cm, t in seconds). We filled it to 16 cm. What "
    "level should we read after one minute, and when will the bottle run dry?",
    {"h0": 16, "k": 0.048, "t": 60}, ["h", "t_empty"])
row("casual", "torricelli_draining",
    "The draining tank in class was dh/dt = -0.2√h with h(0) = 4 m and t in minutes. What if "
    "the tank starts 6.25 m full instead? So dh/dt = -0.2√h, h(0) = 6.25 - how deep is it "
    "after 5 minutes and how long until it's empty?",
    {"h0": 6.25, "k": 0.2, "t": 5}, ["h", "t_empty"])

row("equation", "quadratic_ode_blowup",
    "y′ = 0.75y², y(0) = 0.4. Find y(2.5) and the time at which the solution blows up.",
    {"k": 0.75, "y0": 0.4, "t": 2.5}, ["y", "blowup_time"])
row("terse", "quadratic_ode_blowup",
    "Sheet item 7 - dy/dt = 1.8y², y(0) = 0.25: y(1.5), blow-up time",
    {"k": 1.8, "y0": 0.25, "t": 1.5}, ["y", "blowup_time"])

row("word", "autonomous_equilibria",
    "Example 5 (phase lines). Find all equilibrium solutions of the autonomous equation "
    "dy/dt = y(y − 3)(y + 2), and classify each one as stable, unstable or semi-stable.",
    {"f": "y*(y - 3)*(y + 2)"}, ["equilibria", "stability"])
row("equation", "autonomous_equilibria",
    "y′ = −(y − 2)²(y − 5). Critical points and their stability (stable / unstable / "
    "semi-stable)?",
    {"f": "-(y - 2)^2*(y - 5)"}, ["equilibria", "stability"])

row("casual", "exponential_growth_value",
    "ok so the bacteria example from lecture started with 500 cells growing at k = 0.35 per "
    "hour. what if we start with 1,250 cells instead (same k = 0.35/hr)? how many are there "
    "after 6 hours?",
    {"y0": 1250, "k": 0.35, "t": 6}, ["y"])
row("terse", "exponential_growth_value",
    "Review Q4: y' = −0.22y, y(0) = 75. y(3.5)?",
    {"y0": 75, "k": -0.22, "t": 3.5}, ["y"])

row("implicit", "exponential_from_two_points",
    "Microbiology lab: plate counts gave 3.2 × 10⁴ cells/mL at 2 h and 1.15 × 10⁵ cells/mL "
    "at 5 h. If the culture grows at a constant relative rate, what rate constant fits these "
    "two readings, and what was the count when we inoculated at t = 0?",
    {"t1": 2, "y1": 32000, "t2": 5, "y2": 115000}, ["k", "y0"])
row("word", "exponential_from_two_points",
    "Example 2. The concentration of a pesticide in a lake decays exponentially. It is "
    "14.6 mg/L on day 10 and 5.3 mg/L on day 38. Find the rate constant and the "
    "concentration on day 0.",
    {"t1": 10, "y1": 14.6, "t2": 38, "y2": 5.3}, ["k", "y0"])

row("word", "linear_drag_velocity",
    "Example 4. A 3.5 kg package is released from rest below a hovering helicopter. Air "
    "resistance is 1.4v newtons, where v is the speed in m/s, and g = 9.8 m/s². Find the "
    "velocity of the package 5 seconds after release and its terminal velocity.",
    {"m": 3.5, "c": 1.4, "g": 9.8, "v0": 0, "t": 5}, ["v", "v_terminal"])
row("equation", "linear_drag_velocity",
    "m dv/dt = mg − cv with m = 0.15 kg, c = 0.025 kg/s, g = 9.81 m/s², v(0) = 12 m/s "
    "(down positive). v(4) = ?",
    {"m": 0.15, "c": 0.025, "g": 9.81, "v0": 12, "t": 4}, ["v"])

row("implicit", "quadratic_drag_velocity",
    "Mechanics lab: we drop a 2.8 g foam ball from rest. Fitting the video data gives an air "
    "resistance of 5.6 × 10⁻⁴ v² N, and g = 9.81 m/s². How fast is the ball falling after "
    "1.5 s, and what speed does it approach?",
    {"m": 0.0028, "c": 5.6e-4, "g": 9.81, "v0": 0, "t": 1.5}, ["v", "v_terminal"])
row("terse", "quadratic_drag_velocity",
    "Q11 on the sheet: drag cv², m = 90 kg, c = 0.32 kg/m, g = 9.8, from rest. v(6) and terminal "
    "speed?",
    {"m": 90, "c": 0.32, "g": 9.8, "v0": 0, "t": 6}, ["v", "v_terminal"])

row("equation", "linear_first_order",
    "dy/dt + 0.45y = 9, y(0) = 30. Find y(4) and lim y(t) as t → ∞.",
    {"a": 0.45, "b": 9, "y0": 30, "t": 4}, ["y", "y_steady"])
row("casual", "linear_first_order",
    "quick one from office hours - in class we did y' + 2y = 6 with y(0) = 0. what if "
    "y(0) = 5 instead, so y' + 2y = 6, y(0) = 5? what do you get for y at t = 0.8?",
    {"a": 2, "b": 6, "y0": 5, "t": 0.8}, ["y"])

row("word", "linear_first_order_exponential_forcing",
    "Example 6. Solve the initial value problem y′ + 3y = 4e^(−t), y(0) = 2, with an "
    "integrating factor, and evaluate the solution at t = 1.5.",
    {"a": 3, "b": 4, "c": -1, "y0": 2, "t": 1.5}, ["y"])
row("equation", "linear_first_order_exponential_forcing",
    "y′ + 1.2y = 2.5e^{−1.2t}, y(0) = 0.5. Resonant case or not? y(2) = ?",
    {"a": 1.2, "b": 2.5, "c": -1.2, "y0": 0.5, "t": 2}, ["resonant", "y"])

row("implicit", "gompertz_growth",
    "Oncology lab data: a xenograft tumour measured 0.08 cm³ on day 0. Our fit is "
    "dV/dt = 0.12 V ln(6.5/V), t in days. What volume does the model predict on day 21?",
    {"y0": 0.08, "r": 0.12, "K": 6.5, "t": 21}, ["y"])
row("casual", "gompertz_growth",
    "the gompertz example in lecture used r = 0.3, K = 1000 and y0 = 50. what if the carrying "
    "capacity is 1500 instead, everything else the same (r = 0.3, y0 = 50)? whats y at t = 8?",
    {"y0": 50, "r": 0.3, "K": 1500, "t": 8}, ["y"])

row("word", "logistic_harvesting",
    "Example 7. A fish population grows logistically with intrinsic rate 0.45 per year and "
    "carrying capacity 12,000 fish, and is harvested at a constant 900 fish per year. Find "
    "the two equilibrium populations and the maximum sustainable harvest rate.",
    {"r": 0.45, "K": 12000, "H": 900}, ["y_high", "y_low", "H_critical"])
row("terse", "logistic_harvesting",
    "Review Q14: P′ = 0.8P(1 − P/500) − 60. Equilibria?",
    {"r": 0.8, "K": 500, "H": 60}, ["y_high", "y_low"])

row("casual", "logistic_inflection",
    "in the review session the logistic inflection example had P0 = 20, r = 0.5, K = 1000. "
    "what if the starting population is 45 instead (r = 0.5, K = 1000 still)? when is the "
    "growth fastest then, and how fast is it at that point?",
    {"P0": 45, "r": 0.5, "K": 1000}, ["t_inflection", "max_rate"])
row("implicit", "logistic_inflection",
    "Bioprocess lab 3: yeast biomass starts at 0.6 g/L and follows dX/dt = 0.35X(1 − X/9), "
    "with t in hours. At what time is the biomass increasing most quickly, and how much "
    "biomass is there at that moment?",
    {"P0": 0.6, "r": 0.35, "K": 9}, ["t_inflection", "P_inflection"])

row("equation", "logistic_value",
    "P′ = 0.26P(1 − P/3200), P(0) = 150. P(10) = ?",
    {"P0": 150, "r": 0.26, "K": 3200, "t": 10}, ["P"])
row("terse", "logistic_value",
    "Review Q1: logistic, P(0) = 400 users, r = 0.18/week, K = 25,000. Users after "
    "20 weeks?",
    {"P0": 400, "r": 0.18, "K": 25000, "t": 20}, ["P"])

row("implicit", "mixing_tank",
    "Environmental engineering lab: a 2,000 L equalisation tank starts with water at "
    "150 mg/L nitrate. Influent at 40 mg/L flows in at 25 L/min and the well-mixed water "
    "leaves at the same rate. What is the nitrate concentration in the tank after 90 minutes?",
    {"V": 2000, "r": 25, "c_in": 40, "A0": 300000, "t": 90}, ["concentration"])
row("terse", "mixing_tank",
    "Review Q9: tank V = 800 L, 12 L/min in and out, inflow 0.1 kg/L, A(0) = 20 kg. A(60)? "
    "Long-run amount?",
    {"V": 800, "r": 12, "c_in": 0.1, "A0": 20, "t": 60}, ["A", "A_limit"])

row("word", "newton_cooling_constant",
    "Example 8. A thermometer reading 78°F is carried outside, where the air temperature is "
    "28°F. Three minutes later it reads 52°F. Find the cooling constant k, per minute.",
    {"T0": 78, "Ta": 28, "T1": 52, "t1": 3}, ["k"])
row("casual", "newton_cooling_constant",
    "so the coffee example was 90°C in a 20°C room, down to 75°C after 5 min. what if it "
    "read 68°C after the 5 minutes instead (still 90 to start, room 20)? what's k then?",
    {"T0": 90, "Ta": 20, "T1": 68, "t1": 5}, ["k"])

row("implicit", "newton_cooling_temperature",
    "Materials lab: an aluminium block at 240°C is set on the bench in a 21°C room. Last "
    "week's run gave a cooling constant of 0.034 per minute for this block. What should the "
    "thermocouple read 45 minutes later?",
    {"T0": 240, "Ta": 21, "k": 0.034, "t": 45}, ["T"])
row("terse", "newton_cooling_temperature",
    "T(0) = 165°F, surroundings 72°F, k = 0.09/min: T after 15 min?",
    {"T0": 165, "Ta": 72, "k": 0.09, "t": 15}, ["T"])

row("equation", "newton_cooling_time",
    "dT/dt = −0.065(T − 18), T(0) = 85. At what t is T = 40?",
    {"T0": 85, "Ta": 18, "k": 0.065, "T1": 40}, ["t"])
row("word", "newton_cooling_time",
    "Example 9. A can of juice at 4°C is left in a parked car where the air is 38°C. Its "
    "warming constant is 0.05 per minute. How long does it take for the juice to reach 25°C?",
    {"T0": 4, "Ta": 38, "k": 0.05, "T1": 25}, ["t"])

row("implicit", "half_life_decay",
    "Nuclear medicine lab: a vial of F-18 (half-life 109.8 minutes) has an activity of "
    "180 MBq when it leaves the cyclotron. What activity is left when it reaches the scanner "
    "4 hours later?",
    {"N0": 180, "T": 109.8, "t": 240}, ["N"])
row("casual", "half_life_decay",
    "review question had 100 g of an isotope with a 30-day half-life, after 90 days. what if "
    "the half-life is 45 days instead? how much of the 100 g is left after 90 days, and "
    "what's the decay constant?",
    {"N0": 100, "T": 45, "t": 90}, ["N", "k"])

row("equation", "separable_power",
    "dy/dt = −0.4t³y, y(0) = 6. Find y(1.8).",
    {"a": -0.4, "n": 3, "y0": 6, "t": 1.8}, ["y"])
row("terse", "separable_power",
    "Review Q6: y' = 0.25ty, y(0) = 1.5 → y(3)",
    {"a": 0.25, "n": 1, "y0": 1.5, "t": 3}, ["y"])

row("word", "slope_field",
    "Example 10. For the direction field of dy/dt = y − 2t, find the slope of the line "
    "element at the point (0.5, 2.5) and the angle it makes with the t-axis.",
    {"f": "y - 2*t", "t": 0.5, "y": 2.5}, ["slope", "angle_deg"])
row("casual", "slope_field",
    "for the slope field on the review sheet, y' = t*y^2, what slope do I draw at t = -1, "
    "y = 1.5? I keep getting the sign confused",
    {"f": "t*y^2", "t": -1, "y": 1.5}, ["slope"])

row("casual", "exponential_time_to_reach",
    "office hours q from my cell culture lab - we seeded 5,000 cells, they grow at a "
    "continuous rate of 0.029 per hour, and the protocol says split the flask at 40,000 "
    "cells. how many hours after seeding is that? do I just take a log of the ratio?",
    {"y0": 5000, "y1": 40000, "k": 0.029}, ["t"])
row("terse", "exponential_time_to_reach",
    "Sheet item 5 - y0 = 900, k = −0.14/day, target 250: time?",
    {"y0": 900, "y1": 250, "k": -0.14}, ["t"])

# ---- second-order equations -------------------------------------------------

row("equation", "cauchy_euler_ivp",
    "t²y″ − 2ty′ + 2y = 0, y(1) = 3, y′(1) = 2. y(2.5) = ?",
    {"a": 1, "b": -2, "c": 2, "y1": 3, "v1": 2, "t": 2.5}, ["y"])
row("casual", "cauchy_euler_ivp",
    "the Euler-equation example from class was x^2 y'' + x y' - 4y = 0 with y(1) = 1, "
    "y'(1) = 0. what if y'(1) = 6 instead? same equation, y(1) = 1 - what's y(2)?",
    {"a": 1, "b": 1, "c": -4, "y1": 1, "v1": 6, "t": 2}, ["y"])

row("implicit", "practical_resonance",
    "Vibration lab: a 4 kg mass sits on a shaker table on a spring of stiffness 3.6 kN/m with "
    "damping 24 N·s/m, and the shaker force has amplitude 15 N. As we sweep the drive "
    "frequency, at which angular frequency will the mass vibrate the most, and how large is "
    "that largest amplitude?",
    {"m": 4, "c": 24, "k": 3600, "F0": 15}, ["omega_r", "amplitude_max"])
row("word", "practical_resonance",
    "Example 11. The system my″ + cy′ + ky = F₀cos ωt has m = 1.5, c = 2.2, k = 6 and "
    "F₀ = 4. Find the frequency of practical resonance and the corresponding maximum "
    "amplitude.",
    {"m": 1.5, "c": 2.2, "k": 6, "F0": 4}, ["omega_r", "amplitude_max"])

row("implicit", "steady_state_amplitude",
    "Circuits lab: series RLC with L = 0.5 H, R = 40 Ω and C = 200 µF, driven by "
    "E(t) = 12cos(100t) V, so Lq″ + Rq′ + q/C = E(t). Once the transients have died out, "
    "how large is the charge oscillation on the capacitor, and by how much does it lag the "
    "source?",
    {"a": 0.5, "b": 40, "c": 5000, "F0": 12, "w": 100}, ["amplitude", "phase_lag"])
row("terse", "steady_state_amplitude",
    "2y″ + 1.5y′ + 32y = 8cos(3.5t): steady-state amplitude, gain",
    {"a": 2, "b": 1.5, "c": 32, "F0": 8, "w": 3.5}, ["amplitude", "gain"])

row("word", "boundary_value_problem",
    "Example 12. Solve the boundary value problem y″ − 9y = −18, y(0) = 0, y(1) = 4, then "
    "find y(0.5) and the slope y′(0).",
    {"p": 0, "q": -9, "r": -18, "xa": 0, "xb": 1, "ya": 0, "yb": 4, "x": 0.5},
    ["y", "slope_a"])
row("equation", "boundary_value_problem",
    "y″ + 4y′ + 13y = 26 on [0, 0.8], y(0) = 1, y(0.8) = 3. y(0.3) = ?",
    {"p": 4, "q": 13, "r": 26, "xa": 0, "xb": 0.8, "ya": 1, "yb": 3, "x": 0.3}, ["y"])

row("implicit", "damped_oscillator_parameters",
    "Lab 5, quarter-car suspension rig: sprung mass 250 kg, spring 18 kN/m, damper "
    "2.4 kN·s/m. Will it oscillate after a bump or just settle? Give the damping ratio and "
    "the undamped natural frequency too.",
    {"m": 250, "c": 2400, "k": 18000}, ["damping", "zeta", "omega0"])
row("terse", "damped_oscillator_parameters",
    "m = 1.2, c = 4, k = 15 → ζ, ω_d, damped period",
    {"m": 1.2, "c": 4, "k": 15}, ["zeta", "omega_d", "period_d"])

row("equation", "characteristic_roots",
    "2y″ + 5y′ − 3y = 0: characteristic roots r₁, r₂?",
    {"a": 2, "b": 5, "c": -3}, ["r1", "r2"])
row("casual", "characteristic_roots",
    "in class y'' + 4y' + 4y = 0 was the repeated root case. what if the middle coefficient is "
    "3 instead, y'' + 3y' + 4y = 0? what are the roots and the discriminant?",
    {"a": 1, "b": 3, "c": 4}, ["r1", "r2", "discriminant"])

row("word", "second_order_homogeneous_ivp",
    "Example 13. Solve y″ + 2y′ + 10y = 0 subject to y(0) = 1 and y′(0) = 2, and compute "
    "y(0.9).",
    {"a": 1, "b": 2, "c": 10, "y0": 1, "v0": 2, "t": 0.9}, ["y"])
row("terse", "second_order_homogeneous_ivp",
    "Review Q17: y″ − y′ − 6y = 0, y(0) = 0, y′(0) = 5 → y(0.4)",
    {"a": 1, "b": -1, "c": -6, "y0": 0, "v0": 5, "t": 0.4}, ["y"])

row("implicit", "simple_harmonic_motion",
    "Physics lab: a 250 g glider on a frictionless air track is attached to a spring of "
    "16 N/m. We pull it 5 cm to the right of equilibrium and push it back toward equilibrium "
    "at 0.3 m/s. Where is it (in metres) at t = 0.75 s, and what is the amplitude of its "
    "motion?",
    {"m": 0.25, "k": 16, "x0": 0.05, "v0": -0.3, "t": 0.75}, ["x", "amplitude"])
row("casual", "simple_harmonic_motion",
    "the SHM example used m = 1 kg, k = 25 N/m, x0 = 0.1 m, released from rest. what if the "
    "mass is 4 kg instead (k = 25 N/m, pulled to 0.1 m and let go from rest)? what's the "
    "period and where is it at t = 1 s?",
    {"m": 4, "k": 25, "x0": 0.1, "v0": 0, "t": 1}, ["period", "x"])

row("equation", "forced_oscillator_ivp",
    "y″ + 0.8y′ + 9y = 3cos(2t), y(0) = 0.5, y′(0) = 0. y(3) = ?",
    {"a": 1, "b": 0.8, "c": 9, "F0": 3, "w": 2, "y0": 0.5, "v0": 0, "t": 3}, ["y"])
row("word", "forced_oscillator_ivp",
    "Example 14. A 1 kg mass on a spring with k = 16 N/m and damping constant 2 N·s/m starts "
    "at rest at equilibrium and is driven by the force F(t) = 5cos(3t) N. Find its "
    "displacement at t = 2.5 s.",
    {"a": 1, "b": 2, "c": 16, "F0": 5, "w": 3, "y0": 0, "v0": 0, "t": 2.5}, ["y"])

row("casual", "undamped_resonance",
    "the resonance example in lecture was m = 1, k = 4, F0 = 2. what if the mass is 0.25 kg "
    "instead? spring still 4 N/m, no damping, forced at the new natural frequency with "
    "amplitude 2 N, starting from rest at equilibrium. displacement at t = 3 s and the "
    "envelope there?",
    {"m": 0.25, "k": 4, "F0": 2, "t": 3}, ["y", "envelope"])
row("implicit", "undamped_resonance",
    "Structures lab: a 12 kg mass on a 1.2 kN/m spring is at rest at equilibrium when the "
    "shaker starts pushing it with 30cos(10t) N. Damping is negligible. How far from "
    "equilibrium is it at t = 4 s, and how wide is the swing envelope at that moment?",
    {"m": 12, "k": 1200, "F0": 30, "t": 4}, ["y", "envelope"])

row("terse", "undetermined_coefficients_exponential",
    "Review Q18: y″ + y′ − 2y = 3e^t, y(0) = 1, y′(0) = 0. A in y_p = Ate^t? y(0.5)?",
    {"a": 1, "b": 1, "c": -2, "F": 3, "s": 1, "y0": 1, "v0": 0, "t": 0.5}, ["A", "y"])
row("equation", "undetermined_coefficients_exponential",
    "y″ + 6y′ + 9y = 4e^{−3t}, y(0) = 0, y′(0) = 1. Find y(1) and the power of t needed in "
    "y_p.",
    {"a": 1, "b": 6, "c": 9, "F": 4, "s": -3, "y0": 0, "v0": 1, "t": 1},
    ["y", "resonance_multiplicity"])

row("word", "undetermined_coefficients_polynomial",
    "Example 15. Find a particular solution of y″ + 4y′ + 3y = 6t² − 2 by the method of "
    "undetermined coefficients. Then solve the equation with y(0) = 0, y′(0) = 0 and find "
    "y(1).",
    {"a": 1, "b": 4, "c": 3, "p": [-2, 0, 6], "y0": 0, "v0": 0, "t": 1}, ["particular", "y"])
row("casual", "undetermined_coefficients_polynomial",
    "review sheet had y'' + y = 2t. what if the right side is 2t + 3 and we start at "
    "y(0) = 1, y'(0) = -1? so y'' + y = 2t + 3 - what's y(2)?",
    {"a": 1, "b": 0, "c": 1, "p": [3, 2], "y0": 1, "v0": -1, "t": 2}, ["y"])

# ---- Laplace transforms ------------------------------------------------------

row("equation", "convolution_integral",
    "(f ∗ g)(t) with f(t) = e^{−2t}, g(t) = t. Evaluate at t = 1.5.",
    {"f": "exp(-2*t)", "g": "t", "t": 1.5}, ["value"])
row("casual", "convolution_integral",
    "convolution from the review: we did sin t * cos t in class. what if it's sin(t) * e^(-t) "
    "instead? what's the value at t = 2?",
    {"f": "sin(t)", "g": "exp(-t)", "t": 2}, ["value"])

row("implicit", "ode_impulse_response",
    "Instrumentation lab: a sensor obeys 0.5y″ + 2y′ + 10y = input. It is at rest when we "
    "hit it with a sharp unit impulse at t = 0. What does it read at t = 0.6 s?",
    {"a": 0.5, "b": 2, "c": 10, "t": 0.6}, ["h"])
row("terse", "ode_impulse_response",
    "review #21 - impulse response of y″ + 3y′ + 2y, h(1.2)?",
    {"a": 1, "b": 3, "c": 2, "t": 1.2}, ["h"])

row("terse", "inverse_laplace_transform",
    "Sheet item 22 - L⁻¹{5/(s² + 4s + 13)} at t = 0.5",
    {"F": "5/(s^2 + 4*s + 13)", "t": 0.5}, ["f"])
row("equation", "inverse_laplace_transform",
    "f(t) = ℒ⁻¹{(2s − 1)/(s(s − 1)(s + 2))}. f(1.2) = ?",
    {"F": "(2*s - 1)/(s*(s - 1)*(s + 2))", "t": 1.2}, ["f"])

row("word", "laplace_time_shift",
    "Example 16. Use the second shifting theorem to find the Laplace transform of "
    "g(t) = u(t − 3)e^{−(t − 3)}, and evaluate it at s = 0.5.",
    {"f": "exp(-t)", "c": 3, "s": 0.5}, ["F"])
row("implicit", "laplace_time_shift",
    "Process control lab: a heater is off until t = 2 min and from then on its power ramps up "
    "as 4(t − 2) kW. What is the Laplace transform of the heater power at s = 0.8?",
    {"f": "4*t", "c": 2, "s": 0.8}, ["F"])

row("casual", "laplace_transform",
    "lecture example was L{t e^{2t}}. what if it's t^2 e^{2t} instead? what's F(s) at "
    "s = 3.5, and for which s does the transform exist?",
    {"f": "t^2*exp(2*t)", "s": 3.5}, ["F", "sigma"])
row("terse", "laplace_transform",
    "Review Q23: L{cosh 3t} at s = 5",
    {"f": "cosh(3*t)", "s": 5}, ["F"])

row("equation", "partial_fraction_residues",
    "(4s + 7)/((s + 1)(s + 2)(s − 3)) = Σ rᵢ/(s − pᵢ). Find the pᵢ and the rᵢ.",
    {"F": "(4*s + 7)/((s + 1)*(s + 2)*(s - 3))"}, ["poles", "residues"])
row("word", "partial_fraction_residues",
    "Example 17. Decompose F(s) = 6/(s(s + 1)(s + 4)) into partial fractions, giving each pole "
    "and the constant that goes with it.",
    {"F": "6/(s*(s + 1)*(s + 4))"}, ["poles", "residues"])

row("implicit", "ode_step_response",
    "Control lab: the motor speed y obeys 0.2y″ + 1.6y′ + 4y = v(t). It starts at rest, and at "
    "t = 0 we switch on a constant 1 V input. What is y at t = 0.75 s, and what value does it "
    "settle to?",
    {"a": 0.2, "b": 1.6, "c": 4, "t": 0.75}, ["y", "final_value"])
row("word", "ode_step_response",
    "Example 18. Find the unit-step response of y″ + 2y′ + 5y = u(t) with zero initial "
    "conditions and evaluate it at t = 1.5. What is its final value?",
    {"a": 1, "b": 2, "c": 5, "t": 1.5}, ["y", "final_value"])

# ---- numerical methods -------------------------------------------------------

row("word", "backward_euler_method",
    "Example 19. Apply the backward Euler method to y′ = −20y + 20, y(0) = 0, with step size "
    "h = 0.1, and find the approximation after three steps.",
    {"f": "-20*y + 20", "t0": 0, "y0": 0, "h": 0.1, "n": 3}, ["y_n"])
row("terse", "backward_euler_method",
    "Review Q24: implicit Euler, y' = −3y + sin t, y(0) = 1, h = 0.2, 4 steps",
    {"f": "-3*y + sin(t)", "t0": 0, "y0": 1, "h": 0.2, "n": 4}, ["y_n"])

row("implicit", "cfl_condition",
    "Hydraulics lab model: dye is carried down a flume at 0.35 m/s, and our upwind code uses "
    "0.1 m cells with a 0.2 s time step. Is that time step safe, and what is the biggest "
    "one we could use?",
    {"c": 0.35, "dt": 0.2, "dx": 0.1}, ["stable", "dt_max"])
row("casual", "cfl_condition",
    "review problem had upwind advection with c = 1, dx = 0.1, dt = 0.05. what if the speed "
    "is 2.4 instead (same dx = 0.1 and dt = 0.05)? what's the courant number and is it "
    "still stable?",
    {"c": 2.4, "dt": 0.05, "dx": 0.1}, ["courant", "stable"])

row("equation", "runge_kutta_4",
    "RK4: y′ = t² − y, y(0) = 1, h = 0.2. Approximate y(0.6).",
    {"f": "t^2 - y", "t0": 0, "y0": 1, "h": 0.2, "n": 3}, ["y_n"])
row("casual", "runge_kutta_4",
    "we did RK4 on y' = y - t with h = 0.5 in class. what if we use h = 0.25 and start from "
    "y(0) = 2? i want y(1)",
    {"f": "y - t", "t0": 0, "y0": 2, "h": 0.25, "n": 4}, ["y_n"])

row("word", "crank_nicolson_steps",
    "Example 20. Using the Crank–Nicolson scheme with r = 1, advance the grid values "
    "0, 8, 16, 8, 0 (the end values held at 0) by two time steps.",
    {"u": [0, 8, 16, 8, 0], "r": 1, "n": 2}, ["u"])
row("implicit", "crank_nicolson_steps",
    "Heat-transfer lab rod: six thermocouples read 10, 25, 35, 30, 20 and 10 °C, and the two "
    "end ones are held fixed. Our solver averages the explicit and implicit second "
    "differences (trapezoidal in time) with mesh ratio 0.6. What are the readings after one "
    "time step?",
    {"u": [10, 25, 35, 30, 20, 10], "r": 0.6, "n": 1}, ["u"])

row("terse", "euler_method",
    "Sheet item 25: Euler, y' = 1 + y², y(0) = 0, h = 0.1, 4 steps → y(0.4)",
    {"f": "1 + y^2", "t0": 0, "y0": 0, "h": 0.1, "n": 4}, ["y_n"])
row("implicit", "euler_method",
    "Lab spreadsheet: the tank temperature model is dT/dt = 0.08(25 − T), t in minutes. We "
    "start at T = 60 and each row does T_new = T + Δt × (rate at the current row) with "
    "Δt = 2 min. What does the sheet show after 5 rows of updates?",
    {"f": "0.08*(25 - y)", "t0": 0, "y0": 60, "h": 2, "n": 5}, ["y_n"])

row("casual", "euler_error_exponential",
    "the error example in class had y' = y with h = 0.1 and 10 steps. what if it's y' = 0.6y "
    "with y(0) = 3, same h = 0.1 and 10 steps? euler value and the error?",
    {"k": 0.6, "y0": 3, "h": 0.1, "n": 10}, ["y_euler", "error"])
row("word", "euler_error_exponential",
    "Example 21. For y′ = −2y, y(0) = 5, use Euler's method with h = 0.05 for 20 steps. Find "
    "the Euler approximation, the exact value at the same time, and the relative error.",
    {"k": -2, "y0": 5, "h": 0.05, "n": 20}, ["y_euler", "y_exact", "relative_error"])

row("terse", "heat_ftcs_steps",
    "Review Q26: FTCS, r = 0.3, u = 0, 5, 10, 5, 0, 3 steps",
    {"u": [0, 5, 10, 5, 0], "r": 0.3, "n": 3}, ["u"])
row("casual", "heat_ftcs_steps",
    "the explicit heat scheme example used r = 0.25. what if r = 0.5 with the same starting "
    "values 0, 40, 80, 40, 0 (ends fixed)? what are the values after 2 steps?",
    {"u": [0, 40, 80, 40, 0], "r": 0.5, "n": 2}, ["u"])

row("equation", "midpoint_method",
    "Midpoint method: y′ = ty + 1, y(0) = 0, h = 0.25, n = 4. y₄ = ?",
    {"f": "t*y + 1", "t0": 0, "y0": 0, "h": 0.25, "n": 4}, ["y_n"])
row("word", "midpoint_method",
    "Example 22. Given y′ = −y + e^{−t} with y(0.4) = 1.5, use the explicit midpoint method "
    "with h = 0.2 to approximate y(1).",
    {"f": "-y + exp(-t)", "t0": 0.4, "y0": 1.5, "h": 0.2, "n": 3}, ["y_n"])

row("casual", "improved_euler_method",
    "heun's method question - the class example was y' = y with h = 0.1. what if the equation "
    "is y' = 2y - t instead, y(0) = 1, h = 0.1, 3 steps?",
    {"f": "2*y - t", "t0": 0, "y0": 1, "h": 0.1, "n": 3}, ["y_n"])
row("terse", "improved_euler_method",
    "Improved Euler, y' = −ty², y(1) = 2, h = 0.1, 5 steps → y(1.5)",
    {"f": "-t*y^2", "t0": 1, "y0": 2, "h": 0.1, "n": 5}, ["y_n"])

row("word", "explicit_step_limit",
    "Example 23. For the test equation y′ = −45y, what is the largest step size for which the "
    "explicit midpoint method is stable?",
    {"method": "midpoint", "lam": -45}, ["h_max"])
row("equation", "explicit_step_limit",
    "y′ = λy, λ = −6.5, forward Euler: h_max = ? and the boundary value of z = hλ?",
    {"method": "euler", "lam": -6.5}, ["h_max", "z_boundary"])

row("word", "runge_kutta_4_system",
    "Example 24. Use the classical Runge–Kutta method with h = 0.1 to take two steps on the "
    "system x′ = 1.1x − 0.05xy, y′ = −0.6y + 0.012xy, starting from x(0) = 60, y(0) = 15.",
    {"f": "1.1*x - 0.05*x*y", "g": "-0.6*y + 0.012*x*y", "t0": 0, "x0": 60, "y0": 15,
     "h": 0.1, "n": 2}, ["x_n", "y_n"])
row("terse", "runge_kutta_4_system",
    "Review Q28: RK4 system x' = y, y' = −x + 0.5(1 − x²)y, x(0) = 2, y(0) = 0, h = 0.2, "
    "2 steps → x, y",
    {"f": "y", "g": "-x + 0.5*(1 - x^2)*y", "t0": 0, "x0": 2, "y0": 0, "h": 0.2, "n": 2},
    ["x_n", "y_n"])

row("equation", "amplification_factor",
    "RK4 stability function R(z), z = hλ, with λ = −5 and h = 0.4: R = ? Is |R| ≤ 1?",
    {"method": "rk4", "lam": -5, "h": 0.4}, ["R", "stable"])
row("casual", "amplification_factor",
    "the review example had forward euler on y' = -20y with h = 0.08. what if h = 0.12 "
    "(still forward euler, λ = -20)? what's the amplification factor and is it stable?",
    {"method": "euler", "lam": -20, "h": 0.12}, ["R", "stable"])

row("implicit", "explicit_heat_stability",
    "Heat-transfer lab code: steel bar with diffusivity 1.2 × 10⁻⁵ m²/s, nodes every 2 mm, "
    "time step 0.25 s, forward in time and centred in space. Will the simulation stay stable, "
    "and what's the largest time step it can take?",
    {"alpha": 1.2e-5, "dt": 0.25, "dx": 0.002}, ["stable", "dt_max"])
row("terse", "explicit_heat_stability",
    "Q29. Explicit heat scheme, α = 0.5, Δx = 0.05, Δt = 0.002. r? stable?",
    {"alpha": 0.5, "dt": 0.002, "dx": 0.05}, ["r", "stable"])

# ---- linear systems ----------------------------------------------------------

row("terse", "phase_portrait_2x2",
    "Review Q30: A = [[−3, 2], [−1, −1]]. Type and stability of the origin?",
    {"A": [[-3, 2], [-1, -1]]}, ["type", "stability"])
row("casual", "phase_portrait_2x2",
    "the classify-the-origin example had A = [[2, 0], [0, -1]], a saddle. what if the -1 "
    "becomes 3, so A = [[2, 0], [0, 3]]? what type is it then, and what are the eigenvalues?",
    {"A": [[2, 0], [0, 3]]}, ["type", "lambda1", "lambda2"])

row("implicit", "linear_system_solution",
    "Pharmacology lab: our two-compartment fit is c₁′ = −0.8c₁ + 0.1c₂, "
    "c₂′ = 0.5c₁ − 0.1c₂ (mg/L, hours). Right after the bolus c₁ = 20 mg/L and c₂ = 0. What "
    "are the two concentrations 2 hours later?",
    {"A": [[-0.8, 0.1], [0.5, -0.1]], "x0": [20, 0], "t": 2}, ["x"])
row("equation", "linear_system_solution",
    "x′ = [[1, 2], [2, 1]]x, x(0) = (1, 0)ᵀ. x(0.5) = ?",
    {"A": [[1, 2], [2, 1]], "x0": [1, 0], "t": 0.5}, ["x"])

row("word", "routh_hurwitz",
    "Example 25. Use the Routh–Hurwitz criterion to decide whether every root of "
    "s⁴ + 4s³ + 6s² + 5s + 2 lies in the open left half-plane. Give the first column of the "
    "Routh array.",
    {"coeffs": [1, 4, 6, 5, 2]}, ["stable", "first_column"])
row("casual", "routh_hurwitz",
    "review q: s^3 + 2s^2 + s + 2 was the marginal one. what if the constant term is 5 instead, "
    "s^3 + 2s^2 + s + 5? how many roots in the right half plane?",
    {"coeffs": [1, 2, 1, 5]}, ["rhp_roots", "stable"])

row("equation", "linear_system_stability",
    "x′ = Ax, A = [[−1, 1, 0], [0, −2, 1], [−3, 0, −1]]. det(sI − A) = ? Is x = 0 "
    "asymptotically stable?",
    {"A": [[-1, 1, 0], [0, -2, 1], [-3, 0, -1]]}, ["char_poly", "stable"])
row("implicit", "linear_system_stability",
    "Chemical engineering lab: linearising our three-tank network about its operating point "
    "gives δx′ = Jδx with J = [[−0.4, 0.2, 0], [0.3, −0.5, 0.1], [0, 0.6, −0.2]]. Will small "
    "upsets die away, and how many modes grow?",
    {"A": [[-0.4, 0.2, 0], [0.3, -0.5, 0.1], [0, 0.6, -0.2]]}, ["stable", "unstable_eigenvalues"])

# ---- classic PDEs ------------------------------------------------------------

row("word", "sturm_liouville_eigenvalues",
    "Example 26. Find the fourth eigenvalue of X″ + λX = 0 with the boundary conditions "
    "X′(0) = 0 and X(3) = 0.",
    {"bc": "neumann-dirichlet", "L": 3, "n": 4}, ["lambda_n"])
row("terse", "sturm_liouville_eigenvalues",
    "Review Q31: y″ + λy = 0, y(0) = y(4) = 0. λ₂ and √λ₂?",
    {"bc": "dirichlet-dirichlet", "L": 4, "n": 2}, ["lambda_n", "sqrt_lambda"])

row("implicit", "robin_eigenvalues",
    "Heat-transfer lab: a 0.3 m fin is held at the ambient temperature at x = 0 and loses heat "
    "by convection at its tip. Separating variables gives X″ + λX = 0, X(0) = 0, "
    "X′(0.3) + 5X(0.3) = 0. What is the smallest λ?",
    {"L": 0.3, "h": 5, "n": 1}, ["lambda_n"])
row("equation", "robin_eigenvalues",
    "X″ + λX = 0, X(0) = 0, X′(2) + 0.8X(2) = 0. λ₃ = ?, μ₃ = √λ₃ = ?",
    {"L": 2, "h": 0.8, "n": 3}, ["lambda_n", "sqrt_lambda"])

row("casual", "fourier_sine_coefficient",
    "we did the sine series of f(x) = 1 on (0, 2) in class. what if f(x) = x^3 on (0, 2) "
    "instead? what's b_2?",
    {"f": "x^3", "L": 2, "n": 2}, ["b_n"])
row("equation", "fourier_sine_coefficient",
    "f(x) = x(4 − x) on 0 < x < 4, f(x) = Σ bₙ sin(nπx/4). b₃ = ?",
    {"f": "x*(4 - x)", "L": 4, "n": 3}, ["b_n"])

row("implicit", "heat_equation_series",
    "Materials lab: a 0.5 m brass bar (diffusivity 3.4 × 10⁻⁵ m²/s) starts at a uniform 80°C, "
    "then both ends are clamped to blocks at 0°C. Using 40 terms of the sine series, what is "
    "the temperature 10 cm from one end after 15 minutes?",
    {"f": "80", "L": 0.5, "alpha": 3.4e-5, "N": 40, "x": 0.1, "t": 900}, ["u"])
row("terse", "heat_equation_series",
    "Review Q32: u_t = 0.25u_xx, L = 2, u(x,0) = 10x(2 − x), ends at 0, 15 terms: u(0.5, 1)?",
    {"f": "10*x*(2 - x)", "L": 2, "alpha": 0.25, "N": 15, "x": 0.5, "t": 1}, ["u"])

row("word", "laplace_equation_rectangle",
    "Example 27. A rectangular plate 3 units wide and 2 units tall has its top edge (y = 2) "
    "held at u = 20 and its other three edges at 0. Using 30 terms of the series, find the "
    "steady-state temperature at (1.5, 1).",
    {"f": "20", "a": 3, "b": 2, "N": 30, "x": 1.5, "y": 1}, ["u"])
row("casual", "laplace_equation_rectangle",
    "the laplace equation example was a unit square with the top edge at x(1 - x). what if "
    "the plate is 1.5 wide and 1 tall, with the top edge at u = 10x(1.5 - x) and the other "
    "sides at 0? u at (0.75, 0.5) with 20 terms?",
    {"f": "10*x*(1.5 - x)", "a": 1.5, "b": 1, "N": 20, "x": 0.75, "y": 0.5}, ["u"])

row("equation", "wave_equation_string_series",
    "u_tt = 9u_xx, 0 < x < 1.5, u(0,t) = u(1.5,t) = 0, u(x,0) = 0.2x(1.5 − x), u_t(x,0) = 0. "
    "25 terms: u(0.5, 0.2) = ?",
    {"f": "0.2*x*(1.5 - x)", "g": "0", "L": 1.5, "c": 3, "N": 25, "x": 0.5, "t": 0.2}, ["u"])
row("implicit", "wave_equation_string_series",
    "Acoustics lab: a 0.8 m string with clamped ends and wave speed 120 m/s lies flat when we "
    "strike it, giving it the initial velocity 2x(0.8 − x) m/s along its length. Using "
    "20 terms, what is the displacement at the midpoint 2 ms later?",
    {"f": "0", "g": "2*x*(0.8 - x)", "L": 0.8, "c": 120, "N": 20, "x": 0.4, "t": 0.002},
    ["u"])

row("terse", "dalembert_solution",
    "d'Alembert, f(x) = 1/(1 + x²), g = 0, c = 2: u(0.5, 0.75)?",
    {"f": "1/(1 + x^2)", "g": "0", "c": 2, "x": 0.5, "t": 0.75}, ["u"])
row("word", "dalembert_solution",
    "Example 28. An infinite string with wave speed c = 1 starts with displacement "
    "f(x) = xe^{−x²} and initial velocity g(x) = cos x. Use d'Alembert's formula to find "
    "u(0.5, 1.2).",
    {"f": "x*exp(-x^2)", "g": "cos(x)", "c": 1, "x": 0.5, "t": 1.2}, ["u"])

# ---- dynamical systems -------------------------------------------------------

row("equation", "brusselator_hopf",
    "ẋ = a − (b + 1)x + x²y, ẏ = bx − x²y, a = 1.2, b = 2.1. Type of the fixed point? "
    "Hopf value of b?",
    {"a": 1.2, "b": 2.1}, ["type", "b_critical"])
row("casual", "brusselator_hopf",
    "brusselator example used a = 1, b = 1.5. what if b = 2.6 (a still 1)? is the fixed point "
    "still stable, and what type is it?",
    {"a": 1, "b": 2.6}, ["stability", "type"])

row("implicit", "competing_species_equilibrium",
    "Ecology lab: two duckweed species share a tank, with x′ = x(1.2 − 0.02x − 0.01y) and "
    "y′ = y(0.9 − 0.006x − 0.015y) (fronds, days). Can they live together, and at what "
    "counts? Would that mix be stable?",
    {"a1": 1.2, "b11": 0.02, "b12": 0.01, "a2": 0.9, "b21": 0.006, "b22": 0.015},
    ["x_eq", "y_eq", "stability"])
row("word", "competing_species_equilibrium",
    "Example 29. For the competing-species model x′ = x(4 − x − 3y), y′ = y(3 − 2x − y), "
    "find the coexistence equilibrium and classify it.",
    {"a1": 4, "b11": 1, "b12": 3, "a2": 3, "b21": 2, "b22": 1}, ["x_eq", "y_eq", "type"])

row("terse", "logistic_map_fixed_points",
    "Review Q34: x_{n+1} = 2.35x_n(1 − x_n). Fixed points + stability",
    {"r": 2.35}, ["fixed_points", "stability"])
row("casual", "logistic_map_fixed_points",
    "we did the logistic map fixed points for r = 2.5 in class. what if r = 3.6? are either "
    "of them stable, and what are their multipliers?",
    {"r": 3.6}, ["fixed_points", "multipliers", "stability"])

row("word", "logistic_map_two_cycle",
    "Example 30. For the logistic map with r = 3.25, find the two points of the period-2 "
    "cycle and the multiplier of the cycle.",
    {"r": 3.25}, ["p", "q", "multiplier"])
row("equation", "logistic_map_two_cycle",
    "x_{n+1} = 3.46x_n(1 − x_n). Period-2 orbit {p, q}, stable?",
    {"r": 3.46}, ["p", "q", "stability"])

row("equation", "lorenz_equilibria",
    "ẋ = 10(y − x), ẏ = 21x − y − xz, ż = xy − 2z. Number of equilibria; x and z of C⁺?",
    {"sigma": 10, "rho": 21, "beta": 2}, ["count", "x_c", "z_c"])
row("casual", "lorenz_equilibria",
    "review session: lorenz with rho = 28 has three equilibria. what if rho = 0.8 "
    "(sigma = 10, beta = 8/3 still)? how many equilibria then, and is the origin stable?",
    {"sigma": 10, "rho": 0.8, "beta": 8 / 3}, ["count", "origin_stability"])

row("terse", "lorenz_hopf_threshold",
    "Review Q35: Lorenz, σ = 14, β = 2 → ρ_H?",
    {"sigma": 14, "beta": 2}, ["rho_H"])
row("word", "lorenz_hopf_threshold",
    "Example 31. In the Lorenz system with σ = 20 and β = 1.5, find the critical Rayleigh "
    "number ρ at which the equilibria C± lose stability.",
    {"sigma": 20, "beta": 1.5}, ["rho_H"])

row("implicit", "lotka_volterra_equilibrium",
    "Ecology lab (aphids x and ladybirds y): x′ = 0.9x − 0.045xy, y′ = −0.35y + 0.007xy, "
    "t in weeks. Around which numbers do the two populations cycle, and how many weeks does "
    "one cycle take when the swings are small?",
    {"a": 0.9, "b": 0.045, "c": 0.35, "d": 0.007}, ["x_eq", "y_eq", "period"])
row("casual", "lotka_volterra_equilibrium",
    "lotka-volterra example in lecture had a = 1, b = 0.1, c = 0.5, d = 0.02. what if c = 0.8 "
    "instead (a = 1, b = 0.1, d = 0.02)? new equilibrium and the period of small "
    "oscillations?",
    {"a": 1, "b": 0.1, "c": 0.8, "d": 0.02}, ["x_eq", "y_eq", "period"])

row("terse", "logistic_map_lyapunov",
    "Sheet item 36 - Lyapunov exponent, logistic map, r = 2.2, x0 = 0.35, n = 400",
    {"r": 2.2, "x0": 0.35, "n": 400}, ["lyapunov"])
row("word", "logistic_map_lyapunov",
    "Example 32. Estimate the Lyapunov exponent of the logistic map with r = 3.3, starting "
    "from x₀ = 0.25 and averaging over 1000 iterates, and say what the orbit settles onto.",
    {"r": 3.3, "x0": 0.25, "n": 1000}, ["lyapunov", "attractor"])

row("equation", "nonlinear_equilibrium_type",
    "ẋ = x(4 − 2x − y), ẏ = y(x − 1). Classify the equilibrium (1, 2) by linearization.",
    {"f": "x*(4 - 2*x - y)", "g": "y*(x - 1)", "x0": 1, "y0": 2}, ["type", "stability"])
row("implicit", "nonlinear_equilibrium_type",
    "Electronics lab: our oscillator circuit is modelled as x′ = y, y′ = −x + 0.4(1 − x²)y. "
    "Near the rest state x = y = 0, do small oscillations grow or die out, and what kind of "
    "point is it?",
    {"f": "y", "g": "-x + 0.4*(1 - x^2)*y", "x0": 0, "y0": 0}, ["stability", "type"])

row("implicit", "sir_epidemic",
    "Public-health lab exercise: in a dormitory each infected student makes 0.6 transmitting "
    "contacts a day and stays infectious for about 5 days. At the start 0.5% are infected and "
    "everyone else is susceptible. What fraction is infected at the peak, and what fraction "
    "never gets infected at all?",
    {"beta": 0.6, "gamma": 0.2, "S0": 0.995, "I0": 0.005}, ["I_max", "S_inf"])
row("terse", "sir_epidemic",
    "Review Q37: SIR, β = 0.3, γ = 0.15, S0 = 0.98, I0 = 0.02 → R0, I_max",
    {"beta": 0.3, "gamma": 0.15, "S0": 0.98, "I0": 0.02}, ["R0", "I_max"])


if __name__ == "__main__":
    main(ROWS, OUT, __doc__)
