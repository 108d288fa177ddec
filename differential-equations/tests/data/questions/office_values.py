#!/usr/bin/env python3
"""Expected answers of the office-hours question table (office.jsonl).

A table of differential-equations questions written without sight of the
question reader: one per capability, worded the way students bring them to office
hours, a lab session or a homework-help desk. A student describes the
homework or the lab setup in their own words, with measured data and units
(grams, cm, minutes, degrees F or C, litres per minute, N/m, per cent per
year), sometimes in a messy order (the question first, the data after),
sometimes as a what-if follow-up to an exercise they already did ("same tank
as last week but now the inflow is 8 L/min", with all the numbers stated
again), sometimes quoting a worksheet item with items (a) and (b) of which
only one is asked. Some add their own attempt or the number a lab mate
got. Five styles, spread evenly: casual (a chatty question with context),
terse (a quick one-line check at the desk), word (a worksheet or textbook
exercise quoted), equation (mostly notation: y'' + 4y' = 0, e^{-2t}, y0, ²)
and implicit (the capability is never named; what to compute follows from
the situation).

Each row holds the capability that answers it, every input the question
states (in the capability's own forms: a percentage as a fraction, 250 g as
0.25 when the rest is in kilograms and newtons, three weeks as 21 when the
rate is per day, an equation's coefficients as the inputs they are, c^2 = 9
as a wave speed 3) and one to three of the capability's outputs that the
question asks for. An input a question leaves unsaid is left out only when
the capability's default is what the question means (a string that starts
from a given shape with no initial velocity stated).

The outputs are recomputed from the stated inputs alone, independently of the
program, by the first-principles routines of homework_values.py beside this
file (closed forms evaluated with mpmath at 40 digits, sympy for exact
solutions, transforms and integrals, the numerical methods carried out step by
step in mpmath). Numbers are written rounded to 12 significant digits.

    python3 office_values.py           writes office.jsonl beside this file
    python3 office_values.py --print   prints the rows instead
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "office.jsonl")
sys.path.insert(0, HERE)

from homework_values import main  # noqa: E402  (the shared computations and the writer)

ROWS = []


def row(style, key, q, inputs, out):
    ROWS.append({"q": q, "key": key, "inputs": inputs, "style": style, "out": out})


# ---- first-order equations: exponential models --------------------------------

row("implicit", "radiometric_age",
    "Archaeology lab question. We ran a fragment of charred bone from the dig through the counter "
    "and it shows 41% of the carbon-14 activity of a modern reference sample. Half-life of C-14 "
    "is 5730 years. Roughly how long ago did the animal die? My TA says 'a few thousand years' "
    "but I want an actual number for the report.",
    {"T": 5730, "p": 0.41}, ["t"])

row("casual", "doubling_time",
    "Quick one from my finance-for-engineers homework (it's in the ODE unit): my savings account "
    "grows continuously, dA/dt = kA, with k = 4.2 per cent per year. How many years until the "
    "money doubles? The rule of 70 gives me about 16.7 but they want the exact value.",
    {"k": 0.042}, ["t_char"])

row("implicit", "exponential_growth_value",
    "Micro lab: our E. coli culture starts at 2.5 × 10³ cells per mL and, from last week's data, "
    "it grows at a rate proportional to its size with rate constant 0.46 per hour. The lab "
    "closes 6 h 30 min after we inoculate. How many cells per mL should we expect by then?",
    {"y0": 2500, "k": 0.46, "t": 6.5}, ["y"])

row("casual", "exponential_from_two_points",
    "So for bio lab I measured the area of a mould patch on a slice of bread: 3.2 cm² two hours "
    "after I started watching and 7.9 cm² at the five hour mark. If it grows exponentially, "
    "A = A₀e^{kt}, what is k (per hour) and what would the area have been at t = 0? I got "
    "k ≈ 0.3 but I'm not confident.",
    {"t1": 2, "y1": 3.2, "t2": 5, "y2": 7.9}, ["k", "y0"])

row("implicit", "exponential_time_to_reach",
    "Town planning assignment: our town has 18,500 residents right now and it's growing "
    "continuously at 2.3% per year. The school district says it needs a new school once the "
    "population reaches 25,000. How many years from now is that?",
    {"y0": 18500, "y1": 25000, "k": 0.023}, ["t"])

row("word", "half_life_decay",
    "Homework 5 #2: 'Iodine-131, used in thyroid treatment, has a half-life of 8.02 days. A "
    "hospital receives a 50 mg shipment. (a) How much I-131 remains after 3 weeks? (b) What is "
    "the decay constant k?' Both please, I want to compare with mine.",
    {"N0": 50, "T": 8.02, "t": 21}, ["N", "k"])

# ---- first-order equations: applications ------------------------------------

row("word", "torricelli_draining",
    "Worksheet 4, problem 3. 'A water cooler drains through a small hole in the bottom so that "
    "the depth h (in cm) obeys dh/dt = −0.3√h, with t in seconds. Initially the water is 64 cm "
    "deep. (a) Find the depth after 20 s. (b) How long does it take for the cooler to empty?' "
    "I got (a) fine, I just need (b).",
    {"h0": 64, "k": 0.3, "t": 20}, ["t_empty"])

row("word", "linear_drag_velocity",
    "Lab handout Q2: 'A 250 g ball is dropped from rest. Air resistance is modelled as a linear "
    "drag force of magnitude 0.05v newtons (v in m/s). Take g = 9.8 m/s². Find the velocity "
    "after 4 seconds and the terminal velocity.'",
    {"m": 0.25, "c": 0.05, "g": 9.8, "v0": 0, "t": 4}, ["v", "v_terminal"])

row("implicit", "quadratic_drag_velocity",
    "Physics help desk: how fast is a skydiver falling 8 seconds after she jumps, and what top "
    "speed does she approach? With her gear she is 72 kg, the air resistance on her is 0.27v² N "
    "(v in m/s), she leaves the plane with no vertical speed, and we use g = 9.81 m/s².",
    {"m": 72, "c": 0.27, "g": 9.81, "v0": 0, "t": 8}, ["v", "v_terminal"])

row("casual", "mixing_tank",
    "Same tank as last week's problem (400 L of water with 10 kg of salt dissolved in it) but "
    "now brine containing 0.05 kg of salt per litre flows in at 8 L/min, and the well-mixed "
    "solution drains out at 8 L/min too. How much salt is in the tank after half an hour, and "
    "what's the concentration then? Last week the inflow was fresh water so this is new to me.",
    {"V": 400, "r": 8, "c_in": 0.05, "A0": 10, "t": 30}, ["A", "concentration"])

row("word", "newton_cooling_constant",
    "Textbook 2.3 #14(a): 'A pie is removed from a 350 °F oven and set on the counter in a 70 °F "
    "kitchen. Fifteen minutes later the pie is at 240 °F. Find the cooling constant k "
    "(per minute).' Item (b) asks when it is cool enough to eat, but I only need (a).",
    {"T0": 350, "Ta": 70, "T1": 240, "t1": 15}, ["k"])

row("implicit", "newton_cooling_temperature",
    "I took a can of soda out of the fridge at 4 °C and left it on my desk; the room is at 23 °C. "
    "From our lab fit the temperature gap to the room shrinks with rate constant k = 0.045 per "
    "minute. What temperature should the can be at after 40 minutes?",
    {"T0": 4, "Ta": 23, "k": 0.045, "t": 40}, ["T"])

row("implicit", "newton_cooling_time",
    "How many minutes do I have to wait before I can drink my tea? It comes out of the kettle at "
    "85 °C, the room is at 21 °C, and in the lab we measured the mug's cooling constant as 0.06 "
    "per minute. I like it at 60 °C.",
    {"T0": 85, "Ta": 21, "k": 0.06, "T1": 60}, ["t"])

# ---- first-order equations: population models --------------------------------

row("word", "gompertz_growth",
    "From our biomath worksheet: 'Tumour growth is modelled by the Gompertz equation "
    "dV/dt = rV ln(K/V) with r = 0.12 per day and K = 30 cm³. A tumour is first detected at a "
    "volume of 1.5 cm³. Estimate its volume three weeks later.'",
    {"y0": 1.5, "r": 0.12, "K": 30, "t": 21}, ["y"])

row("implicit", "logistic_harvesting",
    "Our environmental modelling group has a lake trout population with an intrinsic growth rate "
    "of 0.4 per year and a carrying capacity of 12,000 fish. The state wants "
    "to let anglers take 900 fish a year at a steady rate. At what population sizes would the "
    "numbers stay constant under that fishing, and what is the largest yearly catch the lake "
    "could sustain at all?",
    {"r": 0.4, "K": 12000, "H": 900}, ["y_high", "y_low", "H_critical"])

row("casual", "logistic_inflection",
    "ok so in my modelling class a rumour spreads through a school of 1800 students "
    "logistically, with r = 0.9 per day, and it starts with 6 students knowing. When is the "
    "rumour spreading fastest, and how many students per day hear it at that moment? I found "
    "that P = 900 at the inflection but I can't get the time out.",
    {"P0": 6, "r": 0.9, "K": 1800}, ["t_inflection", "max_rate"])

row("terse", "logistic_value",
    "Same deer herd as exercise 3 but with K = 2000 now: logistic, P(0) = 120, r = 0.25/yr. "
    "P after 10 yr?",
    {"P0": 120, "r": 0.25, "K": 2000, "t": 10}, ["P"])

# ---- first-order equations: solving ------------------------------------------

row("equation", "bernoulli_equation",
    "$y' + 2y = 3y^3$, $y(0) = 0.5$. With v = y^{-2} I get a linear equation but my value for "
    "y(0.4) looks off. What should y(0.4) be?",
    {"p": 2, "q": 3, "n": 3, "y0": 0.5, "t": 0.4}, ["y"])

row("terse", "quadratic_ode_blowup",
    "y' = 0.5y², y(0) = 4. y(0.3) = ? and when does it blow up?",
    {"k": 0.5, "y0": 4, "t": 0.3}, ["y", "blowup_time"])

row("equation", "autonomous_equilibria",
    "dy/dt = (y − 1)²(y + 3). Find all equilibrium solutions and classify each one "
    "(stable / unstable / semistable). I drew the phase line but I'm unsure about y = 1.",
    {"f": "(y - 1)^2*(y + 3)"}, ["equilibria", "stability"])

row("equation", "linear_first_order",
    "y' + 0.8y = 12, y(0) = 3. Find y(2.5), and the value y tends to as t → ∞.",
    {"a": 0.8, "b": 12, "y0": 3, "t": 2.5}, ["y", "y_steady"])

row("casual", "linear_first_order_exponential_forcing",
    "Yesterday in the help session we did y' + 2y = 4e^{−t} with y(0) = 1. The worksheet's "
    "follow-up changes the forcing to 4e^{−2t} (still y(0) = 1) and my guess Ae^{−2t} just gives "
    "0 = 4, lol. What's y(1.5) for the new one, and is this the case where the guess needs an "
    "extra factor of t?",
    {"a": 2, "b": 4, "c": -2, "y0": 1, "t": 1.5}, ["y", "resonant"])

row("equation", "separable_power",
    "dy/dt = −0.6t²y, y(0) = 8 → y(1.5) = ?",
    {"a": -0.6, "n": 2, "y0": 8, "t": 1.5}, ["y"])

row("terse", "slope_field",
    "direction field for y' = ty − y²: slope and angle of the little segment at "
    "(t, y) = (2, 1.5)?",
    {"f": "t*y - y^2", "t": 2, "y": 1.5}, ["slope", "angle_deg"])

# ---- second-order equations ---------------------------------------------------

row("equation", "cauchy_euler_ivp",
    "t²y'' + 5ty' + 3y = 0, y(1) = 2, y'(1) = −4. I tried y = t^m and got m = −1, −3. What's y(3)?",
    {"a": 1, "b": 5, "c": 3, "y1": 2, "v1": -4, "t": 3}, ["y"])

row("word", "practical_resonance",
    "Lab prep question: 'A 0.5 kg mass hangs from a spring with k = 32 N/m and a dashpot with "
    "damping coefficient 1.6 N·s/m. It is driven by an external force 4 cos(ωt) N. Find the "
    "driving frequency ω that gives the largest steady-state amplitude, and that amplitude.'",
    {"m": 0.5, "c": 1.6, "k": 32, "F0": 4}, ["omega_r", "amplitude_max"])

row("equation", "steady_state_amplitude",
    "2y'' + 0.6y' + 18y = 5cos(2.5t). Steady-state amplitude and phase lag (rad)?",
    {"a": 2, "b": 0.6, "c": 18, "F0": 5, "w": 2.5}, ["amplitude", "phase_lag"])

row("terse", "boundary_value_problem",
    "BVP: y'' − 2y' + 5y = 10, y(0) = 1, y(1) = 3. need y(0.5) and y'(0)",
    {"p": -2, "q": 5, "r": 10, "xa": 0, "xb": 1, "ya": 1, "yb": 3, "x": 0.5}, ["y", "slope_a"])

row("casual", "damped_oscillator_parameters",
    "In lab today we hung a 400 g mass from a spring (k = 25 N/m) and let it bob in a beaker of "
    "oil; our TA said the oil gives a damping coefficient of about 1.2 kg/s. Is it underdamped? "
    "What are the damping ratio and the period of the damped oscillation? Our stopwatch said "
    "roughly 0.8 s per cycle.",
    {"m": 0.4, "c": 1.2, "k": 25}, ["zeta", "damping", "period_d"])

row("terse", "characteristic_roots",
    "roots of the characteristic eq. for 4y'' + 4y' + 17y = 0?",
    {"a": 4, "b": 4, "c": 17}, ["r1", "r2"])

row("equation", "second_order_homogeneous_ivp",
    "y'' + 6y' + 9y = 0, y(0) = 2, y'(0) = −1. Find y(0.75).",
    {"a": 1, "b": 6, "c": 9, "y0": 2, "v0": -1, "t": 0.75}, ["y"])

row("word", "simple_harmonic_motion",
    "Lab worksheet, springs section: 'A 200 g mass attached to a spring of stiffness 5 N/m is "
    "pulled 3 cm below equilibrium and released with a downward velocity of 10 cm/s (take down "
    "as positive). (a) Find its position 1.2 s later. (b) Find the amplitude and period of the "
    "motion.' We only hand in (b).",
    {"m": 0.2, "k": 5, "x0": 0.03, "v0": 0.1, "t": 1.2}, ["amplitude", "period"])

row("equation", "forced_oscillator_ivp",
    "y'' + 2y' + 10y = 4cos(2t), y(0) = 1, y'(0) = 0. y(1.5) = ?",
    {"a": 1, "b": 2, "c": 10, "F0": 4, "w": 2, "y0": 1, "v0": 0, "t": 1.5}, ["y"])

row("implicit", "undamped_resonance",
    "A 2 kg cart is attached to a spring with k = 50 N/m on a frictionless track and sits at rest "
    "at equilibrium. At t = 0 a motor starts pushing it with a force 6 cos(5t) N. How far from "
    "equilibrium is it at t = 4 s, and how large has the envelope of the oscillation grown by then?",
    {"m": 2, "k": 50, "F0": 6, "t": 4}, ["y", "envelope"])

row("casual", "undetermined_coefficients_exponential",
    "I'm stuck on y'' − y' − 6y = 10e^{3t} with y(0) = 0, y'(0) = 0. The guess Ae^{3t} gives "
    "0 = 10 so I know I need something else. What's the coefficient A in my y_p, "
    "and what's y(0.5)?",
    {"a": 1, "b": -1, "c": -6, "F": 10, "s": 3, "y0": 0, "v0": 0, "t": 0.5}, ["A", "y"])

row("equation", "undetermined_coefficients_polynomial",
    "y'' + 3y' + 2y = 4t² − 2, y(0) = 1, y'(0) = 0. y_p = q₀ + q₁t + q₂t² — what are the q's? "
    "And y(1).",
    {"a": 1, "b": 3, "c": 2, "p": [-2, 0, 4], "y0": 1, "v0": 0, "t": 1}, ["particular", "y"])

# ---- Laplace transforms -------------------------------------------------------

row("terse", "convolution_integral",
    "(f∗g)(3) with f(t) = t², g(t) = e^{−2t}?",
    {"f": "t^2", "g": "exp(-2*t)", "t": 3}, ["value"])

row("implicit", "ode_impulse_response",
    "A 2 kg mass on a spring (18 N/m) with a damper (4 N·s/m) is sitting at rest when a sharp "
    "hammer tap delivers an impulse of 1 N·s at t = 0. Where is it 1 second later "
    "(displacement in m)?",
    {"a": 2, "b": 4, "c": 18, "t": 1}, ["h"])

row("equation", "inverse_laplace_transform",
    "F(s) = (2s + 5)/(s² + 4s + 13). f(t) = ℒ⁻¹{F}(t) at t = 0.5?",
    {"F": "(2*s + 5)/(s^2 + 4*s + 13)", "t": 0.5}, ["f"])

row("word", "laplace_time_shift",
    "From the problem set: 'Use the second shifting theorem to find the Laplace transform of "
    "g(t) = u(t − 3)(t − 3)², and evaluate it at s = 2 as a check.'",
    {"f": "t^2", "c": 3, "s": 2}, ["F"])

row("terse", "laplace_transform",
    "ℒ{e^{−t} cos 3t} at s = 2, and for which s does the transform exist?",
    {"f": "exp(-t)*cos(3*t)", "s": 2}, ["F", "sigma"])

row("casual", "partial_fraction_residues",
    "I'm doing inverse transforms and need to split (3s + 1)/((s − 1)(s + 2)(s + 4)) into "
    "A/(s − 1) + B/(s + 2) + C/(s + 4). I got A = 4/15 but B and C come out weird. What are all "
    "three coefficients (and which pole goes with which)?",
    {"F": "(3*s + 1)/((s - 1)*(s + 2)*(s + 4))"}, ["poles", "residues"])

row("implicit", "ode_step_response",
    "A system at rest obeys y'' + 4y' + 8y = f(t). At t = 0 we switch on a constant input f = 1 "
    "and leave it on. What is y at t = 0.5, and what value does y settle to?",
    {"a": 1, "b": 4, "c": 8, "t": 0.5}, ["y", "final_value"])

# ---- numerical methods ----------------------------------------------------------

row("casual", "euler_method",
    "For homework I have to do Euler's method by hand on y' = 2t − y with y(1) = 3, step size "
    "0.25, up to t = 2. My last value came out as 2.6-something?? What should the estimate of "
    "y(2) be?",
    {"f": "2*t - y", "t0": 1, "y0": 3, "h": 0.25, "n": 4}, ["y_n"])

row("casual", "improved_euler_method",
    "Can someone check my improved Euler (Heun)? dy/dt = 0.5y + t², y(0) = 2, h = 0.5, two "
    "steps. I get y(1) ≈ 3.5 but my lab mate got something else.",
    {"f": "0.5*y + t^2", "t0": 0, "y0": 2, "h": 0.5, "n": 2}, ["y_n"])

row("equation", "midpoint_method",
    "y' = −2ty, y(0) = 1, midpoint method (RK2), h = 0.1, 3 steps → y(0.3) ≈ ?",
    {"f": "-2*t*y", "t0": 0, "y0": 1, "h": 0.1, "n": 3}, ["y_n"])

row("terse", "runge_kutta_4",
    "RK4: y' = y − t², y(0) = 0.5, h = 0.2, two steps. y(0.4)?",
    {"f": "y - t^2", "t0": 0, "y0": 0.5, "h": 0.2, "n": 2}, ["y_n"])

row("terse", "backward_euler_method",
    "backward Euler, y' = −15y + t, y(0) = 1, h = 0.1, 2 steps → y(0.2)?",
    {"f": "-15*y + t", "t0": 0, "y0": 1, "h": 0.1, "n": 2}, ["y_n"])

row("terse", "euler_error_exponential",
    "Euler on y' = −3y, y(0) = 5, h = 0.05, 20 steps: Euler value vs exact value, and the error?",
    {"k": -3, "y0": 5, "h": 0.05, "n": 20}, ["y_euler", "y_exact", "error"])

row("word", "runge_kutta_4_system",
    "Problem 7.4 from the lab manual: 'Apply two steps of the classical fourth-order "
    "Runge–Kutta method with h = 0.1 to the system x' = x − xy, y' = −y + xy, x(0) = 2, y(0) = 1. "
    "Report x(0.2) and y(0.2).'",
    {"f": "x - x*y", "g": "-y + x*y", "t0": 0, "x0": 2, "y0": 1, "h": 0.1, "n": 2}, ["x_n", "y_n"])

row("terse", "explicit_step_limit",
    "max stable step h for Heun's method on y' = −50y?",
    {"method": "heun", "lam": -50}, ["h_max"])

row("casual", "amplification_factor",
    "I'm revising the stiffness lecture: for y' = −8y, if I use RK4 with h = 0.3, what is "
    "|R(hλ)| and is that step stable? Pretty sure it is but our notes only have the plot.",
    {"method": "rk4", "lam": -8, "h": 0.3}, ["abs_R", "stable"])

row("casual", "cfl_condition",
    "For my CFD homework I'm advecting a pulse with u_t + 340u_x = 0 (speed of sound, m/s) on a "
    "grid with Δx = 0.5 m and Δt = 1 ms, upwind scheme. What's the Courant number, is it stable, "
    "and what's the biggest time step I could use?",
    {"c": 340, "dt": 0.001, "dx": 0.5}, ["courant", "stable", "dt_max"])

row("word", "explicit_heat_stability",
    "Heat transfer assignment: 'An aluminium rod has thermal diffusivity α = 9.7 × 10⁻⁵ m²/s. "
    "It is discretised with Δx = 1 cm and Δt = 0.5 s for the explicit finite-difference scheme. "
    "Compute the mesh ratio r and decide whether the scheme is stable. What is the largest "
    "stable Δt?'",
    {"alpha": 9.7e-5, "dt": 0.5, "dx": 0.01}, ["r", "stable", "dt_max"])

row("terse", "heat_ftcs_steps",
    "explicit heat scheme (FTCS), r = 0.4, u = [0, 80, 80, 80, 0] °C, ends fixed, 3 steps → u?",
    {"u": [0, 80, 80, 80, 0], "r": 0.4, "n": 3}, ["u"])

row("word", "crank_nicolson_steps",
    "Numerical PDE lab, task 3: 'Rod grid values (°C) are 0, 30, 60, 60, 30, 0 with the two end "
    "values held fixed. Using the Crank–Nicolson scheme with r = 0.8, compute the grid values "
    "after two time steps.'",
    {"u": [0, 30, 60, 60, 30, 0], "r": 0.8, "n": 2}, ["u"])

# ---- linear systems ---------------------------------------------------------------

row("equation", "phase_portrait_2x2",
    "x' = −x + 4y, y' = −2x − y. Classify the origin (node / spiral / saddle / center) and its "
    "stability.",
    {"A": [[-1, 4], [-2, -1]]}, ["type", "stability"])

row("casual", "linear_system_solution",
    "For the system x₁' = x₁ + 2x₂, x₂' = 3x₁ + 2x₂ with x(0) = (2, 1) I found eigenvalues 4 and "
    "−1 and built the solution, but I'd like to check my numbers: what is the vector x(0.5)?",
    {"A": [[1, 2], [3, 2]], "x0": [2, 1], "t": 0.5}, ["x"])

row("word", "routh_hurwitz",
    "Controls homework Q4: 'The closed-loop characteristic polynomial is "
    "s⁴ + 2s³ + 3s² + 4s + 5. Use the Routh array to determine whether the system is stable and "
    "how many poles lie in the right half-plane.'",
    {"coeffs": [1, 2, 3, 4, 5]}, ["stable", "rhp_roots"])

row("implicit", "linear_system_stability",
    "Pharmacokinetics lab: three linked pools (blood, tissue, liver) with drug amounts x₁, x₂, x₃ exchange drug as "
    "x' = Ax with A = [[−2, 1, 0], [1, −3, 1], [0, 1, −1.5]] (per hour). Do all the amounts "
    "die out to zero whatever the starting doses are?",
    {"A": [[-2, 1, 0], [1, -3, 1], [0, 1, -1.5]]}, ["stable"])

# ---- eigenvalue problems and PDEs -------------------------------------------------

row("word", "sturm_liouville_eigenvalues",
    "PDE worksheet, #6(b): 'Find the third eigenvalue of X'' + λX = 0 on 0 < x < 3 with "
    "X'(0) = 0 and X(3) = 0.' (6(a) was the same with both ends X = 0, I did that one.)",
    {"bc": "neumann-dirichlet", "L": 3, "n": 3}, ["lambda_n"])

row("equation", "robin_eigenvalues",
    "X'' + λX = 0, X(0) = 0, X'(2) + 0.5X(2) = 0. Second eigenvalue λ₂ = ?",
    {"L": 2, "h": 0.5, "n": 2}, ["lambda_n"])

row("casual", "fourier_sine_coefficient",
    "Doing half-range expansions for tomorrow's quiz: f(x) = x² on 0 < x < 4, sine series. "
    "What is b₃? I keep messing up the x² sin integral.",
    {"f": "x^2", "L": 4, "n": 3}, ["b_n"])

row("word", "heat_equation_series",
    "Assignment 9, #2: 'A copper rod 10 cm long with diffusivity α = 1.2 cm²/s is initially at "
    "40 °C throughout. At t = 0 both ends are plunged into ice water and kept at 0 °C. Using the "
    "first 25 terms of the series solution, find the temperature at the midpoint after 5 seconds.'",
    {"f": "40", "L": 10, "alpha": 1.2, "N": 25, "x": 5, "t": 5}, ["u"])

row("implicit", "laplace_equation_rectangle",
    "Steady-state temperature in a thin rectangular plate 2 m wide and 1 m tall: the bottom and "
    "both sides are held at 0 °C and the top edge at u = 50x(2 − x) °C (x measured from the "
    "left corner). What's the temperature at the point x = 0.5 m, y = 0.5 m? Use 30 terms of "
    "the series.",
    {"f": "50*x*(2 - x)", "a": 2, "b": 1, "N": 30, "x": 0.5, "y": 0.5}, ["u"])

row("equation", "wave_equation_string_series",
    "u_tt = 9u_xx, 0 < x < 2, u(0,t) = u(2,t) = 0, u(x,0) = 0, u_t(x,0) = x(2 − x). "
    "Find u(0.5, 0.4) with 15 terms.",
    {"f": "0", "L": 2, "c": 3, "N": 15, "x": 0.5, "t": 0.4, "g": "x*(2 - x)"}, ["u"])

row("terse", "dalembert_solution",
    "d'Alembert, c = 2: u(x,0) = e^{−x²}, u_t(x,0) = cos x. u(0.5, 1)?",
    {"f": "exp(-x^2)", "g": "cos(x)", "c": 2, "x": 0.5, "t": 1}, ["u"])

# ---- dynamical systems --------------------------------------------------------------

row("casual", "brusselator_hopf",
    "In nonlinear dynamics we're on the Brusselator, x' = a − (b+1)x + x²y, y' = bx − x²y. With "
    "a = 2 and b = 4.5, what kind of equilibrium is (a, b/a), and at what value of b does the "
    "limit cycle appear? I think it's a stable spiral but I'm not sure.",
    {"a": 2, "b": 4.5}, ["type", "b_critical"])

row("word", "competing_species_equilibrium",
    "Ecology problem: 'Two populations compete according to x' = x(10 − x − 0.5y), "
    "y' = y(8 − 0.4x − y). Find the coexistence equilibrium and determine its stability.'",
    {"a1": 10, "b11": 1, "b12": 0.5, "a2": 8, "b21": 0.4, "b22": 1}, ["x_eq", "y_eq", "stability"])

row("terse", "logistic_map_fixed_points",
    "logistic map x_{n+1} = 3.3x_n(1 − x_n): fixed points + their stability?",
    {"r": 3.3}, ["fixed_points", "stability"])

row("implicit", "logistic_map_two_cycle",
    "An insect population (as a fraction of its maximum) follows x_{n+1} = 3.4x_n(1 − x_n) from "
    "one year to the next. In our simulation it ends up flipping between two values. What are "
    "those two values, and does that flip-flop pattern attract nearby starting values?",
    {"r": 3.4}, ["p", "q", "stability"])

row("casual", "logistic_map_lyapunov",
    "For my chaos project I'm computing the Lyapunov exponent of the logistic map with r = 2.8, "
    "starting at x₀ = 0.2 and averaging over 500 iterates. My code gives about −0.22, is that right?",
    {"r": 2.8, "x0": 0.2, "n": 500}, ["lyapunov"])

row("terse", "lorenz_equilibria",
    "Lorenz, σ = 10, ρ = 15, β = 2: where are C±, and is the origin stable?",
    {"sigma": 10, "rho": 15, "beta": 2}, ["x_c", "z_c", "origin_stability"])

row("terse", "lorenz_hopf_threshold",
    "Lorenz system with σ = 16, β = 4: at what ρ do C± lose stability (Hopf)?",
    {"sigma": 16, "beta": 4}, ["rho_H"])

row("implicit", "lotka_volterra_equilibrium",
    "Rabbits R and foxes F on an island follow R' = 0.08R − 0.002RF, F' = −0.12F + 0.0004RF "
    "(time in months). At what numbers can both populations stay constant together, and roughly "
    "how many months does one cycle of the small oscillations around that state take?",
    {"a": 0.08, "b": 0.002, "c": 0.12, "d": 0.0004}, ["x_eq", "y_eq", "period"])

row("equation", "nonlinear_equilibrium_type",
    "x' = y, y' = x − x³ − 0.3y. Linearize at (1, 0): what type of equilibrium, and is it stable?",
    {"f": "y", "g": "x - x^3 - 0.3*y", "x0": 1, "y0": 0}, ["type", "stability"])

row("implicit", "sir_epidemic",
    "Epidemiology homework: in a flu outbreak the transmission rate is 0.5 per day and people "
    "stay infectious for 5 days on average. At the start 99.5% of the town is susceptible and "
    "0.5% is infected. What's the basic reproduction number, what fraction of the town is sick "
    "at the peak, and what fraction never catches it?",
    {"beta": 0.5, "gamma": 0.2, "S0": 0.995, "I0": 0.005}, ["R0", "I_max", "S_inf"])


if __name__ == "__main__":
    main(ROWS, OUT, __doc__)
