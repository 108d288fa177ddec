#!/usr/bin/env python3
"""Expected answers of the textbook question table (textbook.jsonl).

A seventh table of differential-equations questions written apart from the
question reader: two per capability, worded the way textbooks, lecture problem
sheets and past exam papers print their end-of-section exercises (complete
sentences; the model stated in words or as a displayed equation; parameters
given as named letters; applied settings such as populations, decay, cooling,
mixing, circuits, springs, epidemics, rods, plates and strings; targets said
as events; some with two results or numbered parts (a), (b)).

Each row holds the capability that answers it, every input the question
states (in the capability's own units and forms: 1 cm is 0.01 when the other
lengths are in metres, "one hour" is 60 when the rates are per minute, a
circuit's 1/C is the stiffness of its charge equation, "tripled" is three
times the starting value) and one to three of the capability's outputs that
the question asks for.

The outputs are recomputed from the stated inputs alone, independently of the
program, by the same first-principles routines as the homework table
(homework_values.py beside this file: closed forms evaluated with mpmath at 40
digits, sympy for exact solutions, transforms and integrals, and the numerical
methods carried out step by step in mpmath). Numbers are written rounded to 12
significant digits.

    python3 textbook_values.py           writes textbook.jsonl beside this file
    python3 textbook_values.py --print   prints the rows instead
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "textbook.jsonl")
sys.path.insert(0, HERE)

from homework_values import main  # noqa: E402  (the shared computations and the writer)
import homework_values  # noqa: E402
from homework_values import num, mp  # noqa: E402


def cauchy_euler_ivp(i):
    """y(t) from the shared routine, with the indicial roots of a m^2 + (b - a) m + c = 0
    (real here), ascending."""
    out = dict(SHARED_CAUCHY_EULER(i))
    a, b, c = num(i["a"]), num(i["b"]), num(i["c"])
    d = (b - a) ** 2 - 4 * a * c
    assert d > 0, "the table's Cauchy-Euler rows have distinct real indicial roots"
    roots = sorted([(a - b - mp.sqrt(d)) / (2 * a), (a - b + mp.sqrt(d)) / (2 * a)])
    out["m1"], out["m2"] = roots
    return out


def sir_epidemic(i):
    """The shared first integrals, with the attack rate: the susceptible fraction that is
    infected during the epidemic, S0 - S_inf."""
    out = dict(SHARED_SIR(i))
    out["attack_rate"] = num(i["S0"]) - out["S_inf"]
    return out


SHARED_CAUCHY_EULER = homework_values.COMPUTE["cauchy_euler_ivp"]
SHARED_SIR = homework_values.COMPUTE["sir_epidemic"]
homework_values.COMPUTE["sir_epidemic"] = sir_epidemic
homework_values.COMPUTE["cauchy_euler_ivp"] = cauchy_euler_ivp

ROWS = []


def row(style, key, q, inputs, out):
    ROWS.append({"q": q, "key": key, "inputs": inputs, "style": style, "out": out})


# ---- first-order equations: exponential models ------------------------------

row("word", "radiometric_age",
    "A wooden beam recovered from an ancient shipwreck contains 62.5% of the carbon-14 found in living "
    "timber. Taking the half-life of carbon-14 to be 5715 years, estimate the age of the beam.",
    {"T": 5715, "p": 0.625}, ["t"])
row("casual", "radiometric_age",
    "a soil sample still has 41% of its strontium-90 (half life 28.8 years). how long ago was it "
    "contaminated?",
    {"T": 28.8, "p": 0.41}, ["t"])

row("equation", "doubling_time",
    "A radioactive isotope decays according to dN/dt = -0.0385N, where t is measured in days. "
    "Determine the half-life of the isotope.",
    {"k": -0.0385}, ["t_char"])
row("implicit", "doubling_time",
    "An investment earns interest at 4.35% per year, compounded continuously. How many years does it "
    "take for the balance to double?",
    {"k": 0.0435}, ["t_char"])

row("casual", "exponential_growth_value",
    "bacteria grow with k = 0.27 per hour and we start with 1850 of them, how many after 7.5 hours",
    {"y0": 1850, "k": 0.27, "t": 7.5}, ["y"])
row("implicit", "exponential_growth_value",
    "A 40 mg dose of a drug is eliminated from the bloodstream at a continuous rate of 13% per hour. "
    "What amount of the drug remains 5.5 hours after the dose was given?",
    {"y0": 40, "k": -0.13, "t": 5.5}, ["y"])

row("word", "exponential_from_two_points",
    "A population of rabbits on an island grows exponentially. Two years after they were introduced "
    "there were 340 rabbits, and five years after there were 1275. Find the growth constant k and the "
    "number of rabbits originally introduced.",
    {"t1": 2, "y1": 340, "t2": 5, "y2": 1275}, ["k", "y0"])
row("terse", "exponential_from_two_points",
    "Exponential model through (1.5, 62.4) and (4, 23.1): find k and y0.",
    {"t1": 1.5, "y1": 62.4, "t2": 4, "y2": 23.1}, ["k", "y0"])

row("implicit", "half_life_decay",
    "Phosphorus-32 has a half-life of 14.3 days. A laboratory receives a 250 mg sample. (a) How much of "
    "the sample remains after 30 days? (b) What is the decay constant of phosphorus-32?",
    {"N0": 250, "T": 14.3, "t": 30}, ["N", "k"])
row("terse", "half_life_decay",
    "Radioactive decay: initial mass 6.4 g, half-life 2.6 h. Find the mass remaining after 9.1 h.",
    {"N0": 6.4, "T": 2.6, "t": 9.1}, ["N"])

row("casual", "exponential_time_to_reach",
    "colony starts at 2400 cells, growth rate k = 0.31 per hour. how long till the colony has tripled",
    {"y0": 2400, "y1": 7200, "k": 0.31}, ["t"])
row("implicit", "exponential_time_to_reach",
    "A 500 g sample of a substance decays at a continuous rate of 2.2% per year. After how many years "
    "will only 180 g be left?",
    {"y0": 500, "y1": 180, "k": -0.022}, ["t"])

# ---- first-order equations: nonlinear, separable, qualitative ---------------

row("equation", "bernoulli_equation",
    "Solve the Bernoulli equation dy/dt + 1.5y = 0.35y^3 subject to y(0) = 0.8, and hence find y(1.2).",
    {"p": 1.5, "q": 0.35, "n": 3, "y0": 0.8, "t": 1.2}, ["y"])
row("casual", "bernoulli_equation",
    "bernoulli eq y' - 0.6y = -1.1y^2 with y(0) = 2.5, how do i get y(2)?",
    {"p": -0.6, "q": -1.1, "n": 2, "y0": 2.5, "t": 2}, ["y"])

row("casual", "quadratic_ode_blowup",
    "dy/dt = 0.45y^2 with y(0) = 1.6. what's y(0.9), and when does the solution blow up?",
    {"k": 0.45, "y0": 1.6, "t": 0.9}, ["y", "blowup_time"])
row("terse", "quadratic_ode_blowup",
    "y' = -0.7y^2, y(0) = -2.2. Find y(0.5).",
    {"k": -0.7, "y0": -2.2, "t": 0.5}, ["y"])

row("equation", "autonomous_equilibria",
    "Find all equilibrium solutions of the autonomous equation dy/dt = y^3 - 4y and classify each one "
    "as stable, unstable or semi-stable.",
    {"f": "y^3 - 4*y"}, ["equilibria", "stability"])
row("casual", "autonomous_equilibria",
    "draw the phase line for y' = (y - 1)^2 (3 - y) and say which of the equilibrium points are stable",
    {"f": "(y - 1)^2*(3 - y)"}, ["equilibria", "stability"])

row("equation", "separable_power",
    "Solve the separable equation dy/dt = 1.4t^2 y with y(0) = 0.75 and evaluate y(1.1).",
    {"a": 1.4, "n": 2, "y0": 0.75, "t": 1.1}, ["y"])
row("casual", "separable_power",
    "separate the variables in dy/dx = -0.6x^3 y, y(0) = 4, and then work out y when x = 1.5",
    {"a": -0.6, "n": 3, "y0": 4, "t": 1.5}, ["y"])

row("casual", "slope_field",
    "slope of the direction field for dy/dt = t - y^2 at the point (1.5, -0.5), and the angle it "
    "makes with the t axis?",
    {"f": "t - y^2", "t": 1.5, "y": -0.5}, ["slope", "angle_deg"])
row("terse", "slope_field",
    "Slope field of y' = y sin(t) + 0.5: slope at t = 2.2, y = 1.3.",
    {"f": "y*sin(t) + 0.5", "t": 2.2, "y": 1.3}, ["slope"])

# ---- first-order equations: linear ------------------------------------------

row("casual", "linear_first_order",
    "integrating factor question: dy/dt + 0.35y = 4.2, y(0) = -1.5. what's y(3) and where does it "
    "settle down to",
    {"a": 0.35, "b": 4.2, "y0": -1.5, "t": 3}, ["y", "y_steady"])
row("word", "linear_first_order",
    "The current i (in amperes) in an RL circuit satisfies di/dt + 12.5i = 48, and the switch is closed "
    "at t = 0 with i(0) = 0. Find the current after 0.15 seconds.",
    {"a": 12.5, "b": 48, "y0": 0, "t": 0.15}, ["y"])

row("equation", "linear_first_order_exponential_forcing",
    "Solve the linear equation y' + 2.5y = 3e^(-0.4t) with initial condition y(0) = 1.2, and find the "
    "value of y at t = 1.5.",
    {"a": 2.5, "b": 3, "c": -0.4, "y0": 1.2, "t": 1.5}, ["y"])
row("terse", "linear_first_order_exponential_forcing",
    "y' + 0.8y = -1.1e^(-0.8t), y(0) = 0.5. y(2) = ?",
    {"a": 0.8, "b": -1.1, "c": -0.8, "y0": 0.5, "t": 2}, ["y"])

# ---- first-order equations: applications ------------------------------------

row("word", "torricelli_draining",
    "Water drains from a cylindrical tank through a hole in its base, so that the depth h (in metres) "
    "satisfies dh/dt = -0.085 sqrt(h). Initially the water is 2.7 m deep. (a) How deep is the water "
    "after 6 minutes? (b) When is the tank empty?",
    {"h0": 2.7, "k": 0.085, "t": 6}, ["h", "t_empty"])
row("implicit", "torricelli_draining",
    "A leaking barrel is filled to a depth of 1.35 m and empties through a small hole in the bottom "
    "according to Torricelli's law with drain constant 0.21. What is the depth after 2.5 minutes, and "
    "how long until the barrel has run dry?",
    {"h0": 1.35, "k": 0.21, "t": 2.5}, ["h", "t_empty"])

row("implicit", "linear_drag_velocity",
    "A skydiver of mass 72.5 kg falls from rest. Air resistance is proportional to her velocity, with "
    "constant c = 11.6 kg/s. Taking g = 9.8 m/s^2, find (a) her velocity after 4 s, (b) her terminal "
    "velocity.",
    {"m": 72.5, "c": 11.6, "g": 9.8, "v0": 0, "t": 4}, ["v", "v_terminal"])
row("casual", "linear_drag_velocity",
    "ball of mass 0.35 kg thrown straight down at 3.2 m/s, linear air drag with c = 0.14 and g = 9.8."
    " whats the velocity after 2.5 s",
    {"m": 0.35, "c": 0.14, "g": 9.8, "v0": 3.2, "t": 2.5}, ["v"])

row("implicit", "quadratic_drag_velocity",
    "A parachutist of mass 84 kg experiences an air resistance of 0.27v^2 newtons. Starting from rest "
    "and taking g = 9.8 m/s^2, what is the speed after 3.5 s, and what is the terminal speed?",
    {"m": 84, "c": 0.27, "g": 9.8, "v0": 0, "t": 3.5}, ["v", "v_terminal"])
row("terse", "quadratic_drag_velocity",
    "Quadratic drag m v' = mg - cv^2 with m = 2.4, c = 0.018, g = 9.8, v(0) = 5. Find v(6).",
    {"m": 2.4, "c": 0.018, "g": 9.8, "v0": 5, "t": 6}, ["v"])

row("word", "mixing_tank",
    "A tank contains 500 L of brine in which 12 kg of salt is dissolved. Brine containing 0.06 kg of "
    "salt per litre flows in at 8 L/min, and the well-stirred mixture flows out at the same rate. "
    "(a) How much salt is in the tank after 45 minutes? (b) How much salt is in the tank in the long run?",
    {"V": 500, "A0": 12, "c_in": 0.06, "r": 8, "t": 45}, ["A", "A_limit"])
row("implicit", "mixing_tank",
    "A 1200-gallon tank of water initially holds 85 lb of dissolved dye. Pure water is pumped in at "
    "15 gallons per minute and the mixture is pumped out at the same rate. What is the concentration "
    "of dye in the tank after one hour?",
    {"V": 1200, "A0": 85, "c_in": 0, "r": 15, "t": 60}, ["concentration"])

row("implicit", "newton_cooling_constant",
    "A thermometer reading 22.5 °C is placed in a freezer at -18 °C, and after 3 minutes it reads 4.2"
    " °C. Assuming the reading changes at a rate proportional to its difference from the freezer "
    "temperature, find the constant of proportionality.",
    {"T0": 22.5, "Ta": -18, "T1": 4.2, "t1": 3}, ["k"])
row("casual", "newton_cooling_constant",
    "so T(0) = 37 and T(1.5) = 33.6 for a body in a 21 degree room, newtons law of cooling. how do i "
    "find k",
    {"T0": 37, "Ta": 21, "T1": 33.6, "t1": 1.5}, ["k"])

row("implicit", "newton_cooling_temperature",
    "A metal bar at 315 degrees is plunged into an oil bath kept at 45 degrees. Its cooling constant "
    "is k = 0.082 per second. What is the temperature of the bar after 12 seconds?",
    {"T0": 315, "Ta": 45, "k": 0.082, "t": 12}, ["T"])
row("casual", "newton_cooling_temperature",
    "a frozen pie at -12 C goes into an oven at 190 C and heats by newtons law with k = 0.031 per "
    "minute. what temperature is it after 25 min",
    {"T0": -12, "Ta": 190, "k": 0.031, "t": 25}, ["T"])

row("word", "newton_cooling_time",
    "A cup of coffee at 88 degrees is left in a room at 19.5 degrees. Newton's law of cooling holds with "
    "k = 0.057 per minute. How long does it take the coffee to cool to 50 degrees?",
    {"T0": 88, "Ta": 19.5, "k": 0.057, "T1": 50}, ["t"])
row("implicit", "newton_cooling_time",
    "A chilled can of juice at 3.5 °C is left on a kitchen table at 27 °C, and it warms with constant "
    "0.045 per minute. When does it reach 15 °C?",
    {"T0": 3.5, "Ta": 27, "k": 0.045, "T1": 15}, ["t"])

# ---- population models ------------------------------------------------------

row("word", "gompertz_growth",
    "The volume V (in cm^3) of a tumour follows the Gompertz model dV/dt = 0.12V ln(45/V), and "
    "initially V = 2.3. What is the volume of the tumour after 20 days?",
    {"y0": 2.3, "r": 0.12, "K": 45, "t": 20}, ["y"])
row("implicit", "gompertz_growth",
    "A fish stock grows in Gompertz fashion towards a ceiling of 8600 tonnes at rate 0.35 per year, "
    "starting from 1250 tonnes. Estimate the stock after 6.5 years.",
    {"y0": 1250, "r": 0.35, "K": 8600, "t": 6.5}, ["y"])

row("word", "logistic_harvesting",
    "A fishery is modelled by dP/dt = 0.65P(1 - P/12000) - 1400, with P in tonnes and t in years. "
    "Find the two equilibrium populations and the maximum sustainable harvest rate.",
    {"r": 0.65, "K": 12000, "H": 1400}, ["y_high", "y_low", "H_critical"])
row("casual", "logistic_harvesting",
    "logistic growth with harvesting, r = 1.2, K = 850 and we harvest H = 140 per year. which "
    "equilibrium is the stable one and what is its value?",
    {"r": 1.2, "K": 850, "H": 140}, ["y_high", "stability_high"])

row("word", "logistic_inflection",
    "A rumour spreads through a town of 24000 people according to the logistic model with r = 0.9 per "
    "day, and initially 75 people have heard it. When is the rumour spreading fastest, and at what "
    "rate is it spreading then?",
    {"P0": 75, "r": 0.9, "K": 24000}, ["t_inflection", "max_rate"])
row("terse", "logistic_inflection",
    "Logistic growth, r = 0.42, K = 3600, P(0) = 150: time of the inflection point.",
    {"P0": 150, "r": 0.42, "K": 3600}, ["t_inflection"])

row("word", "logistic_value",
    "A lake is stocked with 320 trout. The population then follows the logistic law with intrinsic "
    "growth rate 0.55 per year and carrying capacity 5400. How many trout will there be after 4.5 years?",
    {"P0": 320, "r": 0.55, "K": 5400, "t": 4.5}, ["P"])
row("terse", "logistic_value",
    "Logistic equation, P(0) = 1200, r = 0.18, K = 950. Find P(10).",
    {"P0": 1200, "r": 0.18, "K": 950, "t": 10}, ["P"])

# ---- second-order equations ---------------------------------------------------

row("equation", "cauchy_euler_ivp",
    "Solve the Cauchy-Euler equation t^2 y'' - 2.5t y' + 1.5y = 0 with y(1) = 2, y'(1) = -0.5, and "
    "find y(2.4). Also give the roots of the indicial equation.",
    {"a": 1, "b": -2.5, "c": 1.5, "y1": 2, "v1": -0.5, "t": 2.4}, ["y", "m1", "m2"])
row("casual", "cauchy_euler_ivp",
    "euler equation 2x^2 y'' + 3x y' - y = 0 with y(1) = 1.5 and y'(1) = 0.8, need y at x = 0.6",
    {"a": 2, "b": 3, "c": -1, "y1": 1.5, "v1": 0.8, "t": 0.6}, ["y"])

row("implicit", "practical_resonance",
    "A mass of 1.8 kg hangs from a spring of stiffness 45 N/m and is attached to a damper with "
    "coefficient 2.6 N s/m. It is driven by a force 7.5 cos(wt) newtons. At what forcing frequency is "
    "the steady-state amplitude largest, and what is that amplitude?",
    {"m": 1.8, "c": 2.6, "k": 45, "F0": 7.5}, ["omega_r", "amplitude_max"])
row("equation", "practical_resonance",
    "For the forced oscillator 0.5y'' + 0.35y' + 12y = 3cos(wt), find the largest possible steady-state "
    "amplitude over all forcing frequencies w.",
    {"m": 0.5, "c": 0.35, "k": 12, "F0": 3}, ["amplitude_max"])

row("word", "steady_state_amplitude",
    "A series RLC circuit with L = 0.25 H, R = 15 ohms and C = 0.004 F is driven by the voltage "
    "E(t) = 110 cos(30t) V, so the charge satisfies Lq'' + Rq' + q/C = E(t). Find the amplitude and the "
    "phase lag of the steady-state charge.",
    {"a": 0.25, "b": 15, "c": 250, "F0": 110, "w": 30}, ["amplitude", "phase_lag"])
row("terse", "steady_state_amplitude",
    "y'' + 0.6y' + 5y = 2.4cos(1.8t): steady-state amplitude and gain.",
    {"a": 1, "b": 0.6, "c": 5, "F0": 2.4, "w": 1.8}, ["amplitude", "gain"])

row("terse", "boundary_value_problem",
    "BVP: y'' - 3y = 2, y(0) = 1, y(1.5) = -0.5. Find y(0.8) and y'(0).",
    {"p": 0, "q": -3, "r": 2, "xa": 0, "xb": 1.5, "ya": 1, "yb": -0.5, "x": 0.8}, ["y", "slope_a"])
row("word", "boundary_value_problem",
    "The steady temperature T(x) along a cooling fin satisfies T'' + 0.4T' - 2.5T = -10 on the interval "
    "[0, 2], with T(0) = 50 and T(2) = 20. Find the temperature at x = 1.2.",
    {"p": 0.4, "q": -2.5, "r": -10, "xa": 0, "xb": 2, "ya": 50, "yb": 20, "x": 1.2}, ["y"])

row("implicit", "damped_oscillator_parameters",
    "A 4.5 kg mass is attached to a spring with k = 320 N/m and to a dashpot with damping coefficient "
    "18 N s/m. Find the natural frequency and the damping ratio, and state whether the motion is "
    "underdamped, critically damped or overdamped.",
    {"m": 4.5, "c": 18, "k": 320}, ["omega0", "zeta", "damping"])
row("casual", "damped_oscillator_parameters",
    "spring-mass-damper with mass 2.2, damping 9.6 and spring constant 7.5. is it overdamped? what is "
    "the damping ratio",
    {"m": 2.2, "c": 9.6, "k": 7.5}, ["zeta", "damping"])

row("casual", "characteristic_roots",
    "what are the roots of the characteristic equation for 2y'' + 3.4y' - 5.2y = 0",
    {"a": 2, "b": 3.4, "c": -5.2}, ["r1", "r2"])
row("terse", "characteristic_roots",
    "0.25y'' + 1.5y' + 2.25y = 0: characteristic roots and the damping case.",
    {"a": 0.25, "b": 1.5, "c": 2.25}, ["r1", "r2", "damping"])

row("terse", "second_order_homogeneous_ivp",
    "y'' + 2.4y' + 6.5y = 0, y(0) = 1.5, y'(0) = -0.4. Find y(1.25).",
    {"a": 1, "b": 2.4, "c": 6.5, "y0": 1.5, "v0": -0.4, "t": 1.25}, ["y"])
row("implicit", "second_order_homogeneous_ivp",
    "The angle of a door fitted with a closer obeys 3θ'' + 14θ' + 11θ = 0. The door is opened to "
    "θ = 1.2 rad and released from rest. Find the angle after 0.9 s and state the type of damping.",
    {"a": 3, "b": 14, "c": 11, "y0": 1.2, "v0": 0, "t": 0.9}, ["y", "damping"])

row("implicit", "simple_harmonic_motion",
    "A 0.65 kg mass on a spring of stiffness 38 N/m is pulled 0.12 m from equilibrium and released "
    "with velocity -0.9 m/s. Find (a) the period of the motion, (b) the amplitude, (c) the position of "
    "the mass at t = 2.3 s.",
    {"m": 0.65, "k": 38, "x0": 0.12, "v0": -0.9, "t": 2.3}, ["period", "amplitude", "x"])
row("casual", "simple_harmonic_motion",
    "mass 1.3 on a spring with k = 14.5, no damping, x(0) = -0.25 and x'(0) = 1.1. where is it at t ="
    " 0.75",
    {"m": 1.3, "k": 14.5, "x0": -0.25, "v0": 1.1, "t": 0.75}, ["x"])

row("equation", "forced_oscillator_ivp",
    "Solve y'' + 0.8y' + 9y = 4cos(2.5t) subject to y(0) = 0.3, y'(0) = 0, and find y(2).",
    {"a": 1, "b": 0.8, "c": 9, "F0": 4, "w": 2.5, "y0": 0.3, "v0": 0, "t": 2}, ["y"])
row("implicit", "forced_oscillator_ivp",
    "A 2.5 kg mass on an undamped spring with constant 62.5 N/m is driven by the force 10cos(4.2t) N. "
    "It starts from rest at its equilibrium position. Where is the mass at t = 1.7 s?",
    {"a": 2.5, "b": 0, "c": 62.5, "F0": 10, "w": 4.2, "y0": 0, "v0": 0, "t": 1.7}, ["y"])

row("implicit", "undamped_resonance",
    "An undamped mass-spring system with m = 0.8 kg and k = 28.8 N/m starts from rest and is driven by "
    "a force 3.6cos(w0 t) N, where w0 is its natural frequency. Find the displacement at t = 5 s and the "
    "amplitude of the growing envelope at that time.",
    {"m": 0.8, "k": 28.8, "F0": 3.6, "t": 5}, ["y", "envelope"])
row("equation", "undamped_resonance",
    "The system my'' + ky = F0 cos(w0 t) is forced exactly at its natural frequency w0, with m = 2.2, "
    "k = 19.8 and F0 = 1.5, and starts at rest. Find the natural frequency and the size of the "
    "envelope of the oscillations at t = 12.",
    {"m": 2.2, "k": 19.8, "F0": 1.5, "t": 12}, ["omega0", "envelope"])

row("equation", "undetermined_coefficients_exponential",
    "Use the method of undetermined coefficients to solve y'' + 1.5y' - 2y = 3.5e^(0.8t) with "
    "y(0) = 1, y'(0) = -1. Find the coefficient A of the particular solution and the value y(1.1).",
    {"a": 1, "b": 1.5, "c": -2, "F": 3.5, "s": 0.8, "y0": 1, "v0": -1, "t": 1.1}, ["A", "y"])
row("terse", "undetermined_coefficients_exponential",
    "y'' - 0.5y' - 3y = 2.6e^(2t), y(0) = 0, y'(0) = 0.4. Find y(0.7).",
    {"a": 1, "b": -0.5, "c": -3, "F": 2.6, "s": 2, "y0": 0, "v0": 0.4, "t": 0.7}, ["y"])

row("equation", "undetermined_coefficients_polynomial",
    "Find a particular solution of y'' + 2y' + 5y = 3 - 1.5t + 0.5t^2, then solve with y(0) = 0.2, "
    "y'(0) = 1 and evaluate y(1.4).",
    {"a": 1, "b": 2, "c": 5, "p": [3, -1.5, 0.5], "y0": 0.2, "v0": 1, "t": 1.4}, ["particular", "y"])
row("casual", "undetermined_coefficients_polynomial",
    "y'' + 4.5y = 9t with y(0) = 0 and y'(0) = -2, what's y(0.5)? undetermined coefficients i think",
    {"a": 1, "b": 0, "c": 4.5, "p": [0, 9], "y0": 0, "v0": -2, "t": 0.5}, ["y"])

# ---- Laplace transforms -----------------------------------------------------

row("casual", "convolution_integral",
    "how do i evaluate the convolution of e^(-2t) and cos(3t) at t = 1.2",
    {"f": "exp(-2*t)", "g": "cos(3*t)", "t": 1.2}, ["value"])
row("terse", "convolution_integral",
    "Convolution of t^2 with sin(t), evaluated at t = 2.5.",
    {"f": "t^2", "g": "sin(t)", "t": 2.5}, ["value"])

row("implicit", "ode_impulse_response",
    "A mass of 1 kg on a spring of stiffness 7.3 N/m with damping coefficient 0.6 N s/m is at rest "
    "when it is struck by a unit impulse at t = 0. Find its displacement 1.4 s later.",
    {"a": 1, "b": 0.6, "c": 7.3, "t": 1.4}, ["h"])
row("equation", "ode_impulse_response",
    "Find the solution of 2y'' + 5y' + 2y = δ(t), y(0) = y'(0) = 0, at t = 0.9.",
    {"a": 2, "b": 5, "c": 2, "t": 0.9}, ["h"])

row("equation", "inverse_laplace_transform",
    "Find the inverse Laplace transform of F(s) = (2s + 5)/(s^2 + 4s + 13) and evaluate it at t = 0.7.",
    {"F": "(2*s + 5)/(s^2 + 4*s + 13)", "t": 0.7}, ["f"])
row("terse", "inverse_laplace_transform",
    "L^-1{1/((s + 1)^2 (s + 3))} at t = 1.6.",
    {"F": "1/((s + 1)^2*(s + 3))", "t": 1.6}, ["f"])

row("equation", "laplace_time_shift",
    "Use the second shifting theorem to find the Laplace transform of u(t - 2.5)(t - 2.5)^2, and "
    "evaluate it at s = 1.4.",
    {"f": "t^2", "c": 2.5, "s": 1.4}, ["F"])
row("implicit", "laplace_time_shift",
    "The function g(t) is 0 for 0 <= t < 1.5 and sin(2(t - 1.5)) for t >= 1.5. Find the Laplace "
    "transform of g at s = 0.8.",
    {"f": "sin(2*t)", "c": 1.5, "s": 0.8}, ["F"])

row("equation", "laplace_transform",
    "Compute L{t e^(-1.5t) cos(2t)} at s = 0.8.",
    {"f": "t*exp(-1.5*t)*cos(2*t)", "s": 0.8}, ["F"])
row("casual", "laplace_transform",
    "laplace transform of 3sinh(2t) + t^3 at s = 2.6? and for which s does it even exist",
    {"f": "3*sinh(2*t) + t^3", "s": 2.6}, ["F", "sigma"])

row("equation", "partial_fraction_residues",
    "Decompose F(s) = (3s^2 - s + 4)/((s - 1)(s + 2)(s + 0.5)) into partial fractions, giving the "
    "poles and the corresponding residues.",
    {"F": "(3*s^2 - s + 4)/((s - 1)*(s + 2)*(s + 0.5))"}, ["poles", "residues"])
row("terse", "partial_fraction_residues",
    "Partial fractions of (s + 4)/(s^2 + 5s - 6): poles and residues.",
    {"F": "(s + 4)/(s^2 + 5*s - 6)"}, ["poles", "residues"])

row("implicit", "ode_step_response",
    "A system obeys y'' + 1.2y' + 4y = f(t) and is at rest until t = 0, when the input f is switched "
    "from 0 to 1 and held there. Find y(2.5) and the value y settles to.",
    {"a": 1, "b": 1.2, "c": 4, "t": 2.5}, ["y", "final_value"])
row("word", "ode_step_response",
    "A sensor obeys 0.5y'' + 2.1y' + 1.6y = 1 for t >= 0, i.e. it is given a unit step input, and it "
    "starts from rest. What is its output after 3 seconds?",
    {"a": 0.5, "b": 2.1, "c": 1.6, "t": 3}, ["y"])

# ---- numerical methods --------------------------------------------------------

row("terse", "euler_method",
    "Euler, h = 0.15, 4 steps: dy/dt = t + 2y, y(0) = -0.5.",
    {"f": "t + 2*y", "t0": 0, "y0": -0.5, "h": 0.15, "n": 4}, ["y_n", "t_n"])
row("word", "euler_method",
    "The level of water in a tank obeys y' = 1.2 - 0.3 sqrt(y), with y(0) = 4. Apply Euler's method "
    "with h = 0.5 for 6 steps.",
    {"f": "1.2 - 0.3*sqrt(y)", "t0": 0, "y0": 4, "h": 0.5, "n": 6}, ["y_n"])

row("casual", "improved_euler_method",
    "can someone check my heun's method answer: dy/dt = 2ty - y^2, y(0) = 1, step 0.1, 5 steps",
    {"f": "2*t*y - y^2", "t0": 0, "y0": 1, "h": 0.1, "n": 5}, ["y_n"])
row("terse", "improved_euler_method",
    "Heun: y' = sin(y) + t, y(0.5) = -1, h = 0.3, 3 steps.",
    {"f": "sin(y) + t", "t0": 0.5, "y0": -1, "h": 0.3, "n": 3}, ["y_n", "t_n"])

row("equation", "midpoint_method",
    "Use the explicit midpoint (RK2) method with h = 0.25 and 4 steps to approximate the solution of "
    "y' = y - t^2, y(0) = 1.5.",
    {"f": "y - t^2", "t0": 0, "y0": 1.5, "h": 0.25, "n": 4}, ["y_n", "t_n"])
row("casual", "midpoint_method",
    "do 3 steps of the midpoint method with step 0.4 on y' = -0.5y + cos(t), starting from y(1) = 2",
    {"f": "-0.5*y + cos(t)", "t0": 1, "y0": 2, "h": 0.4, "n": 3}, ["y_n"])

row("equation", "runge_kutta_4",
    "Use the classical fourth-order Runge-Kutta method with h = 0.2 and two steps for y' = ty + 1, "
    "y(0) = 0.5.",
    {"f": "t*y + 1", "t0": 0, "y0": 0.5, "h": 0.2, "n": 2}, ["y_n"])
row("word", "runge_kutta_4",
    "A population obeys dy/dt = 0.4y(1 - y/50) with y(0) = 5. Take 4 steps of the RK4 method with step "
    "size 0.5 to estimate the population.",
    {"f": "0.4*y*(1 - y/50)", "t0": 0, "y0": 5, "h": 0.5, "n": 4}, ["y_n"])

row("terse", "backward_euler_method",
    "Backward Euler, y' = -5y + t, y(0) = 2, h = 0.2, 3 steps.",
    {"f": "-5*y + t", "t0": 0, "y0": 2, "h": 0.2, "n": 3}, ["y_n"])
row("word", "backward_euler_method",
    "Use 4 steps of the implicit Euler method with h = 0.25 on dy/dt = -y^3, y(1) = 1.5, to approximate "
    "the solution.",
    {"f": "-y^3", "t0": 1, "y0": 1.5, "h": 0.25, "n": 4}, ["y_n"])

row("word", "euler_error_exponential",
    "For y' = 0.65y, y(0) = 3, compare Euler's method with h = 0.2 after 10 steps with the exact "
    "solution: give both values and the global error.",
    {"k": 0.65, "y0": 3, "h": 0.2, "n": 10}, ["y_euler", "y_exact", "error"])
row("terse", "euler_error_exponential",
    "y' = -1.8y, y(0) = 10, Euler with h = 0.1 and n = 15. Relative error?",
    {"k": -1.8, "y0": 10, "h": 0.1, "n": 15}, ["relative_error"])

row("equation", "runge_kutta_4_system",
    "Apply RK4 with h = 0.1 for 3 steps to the system x' = y, y' = -4x - 0.5y, x(0) = 1, y(0) = 0.",
    {"f": "y", "g": "-4*x - 0.5*y", "t0": 0, "x0": 1, "y0": 0, "h": 0.1, "n": 3}, ["x_n", "y_n"])
row("word", "runge_kutta_4_system",
    "A predator-prey model reads x' = 0.8x - 0.1xy, y' = -0.6y + 0.05xy with x(0) = 12 and y(0) = 5. "
    "Take two RK4 steps of size 0.25 and give the approximate prey and predator numbers.",
    {"f": "0.8*x - 0.1*x*y", "g": "-0.6*y + 0.05*x*y", "t0": 0, "x0": 12, "y0": 5, "h": 0.25, "n": 2},
    ["x_n", "y_n"])

row("word", "heat_ftcs_steps",
    "A thin rod whose ends are held at 0 °C has initial grid temperatures 0, 35, 60, 35, 0. Using the "
    "explicit FTCS scheme with r = 0.35, compute the temperatures after 3 time steps.",
    {"u": [0, 35, 60, 35, 0], "r": 0.35, "n": 3}, ["u"])
row("casual", "heat_ftcs_steps",
    "explicit heat scheme with r = 0.55 on the grid 100, 20, 20, 20, 0 (ends fixed), 2 steps. what "
    "are the values and is r small enough to be stable",
    {"u": [100, 20, 20, 20, 0], "r": 0.55, "n": 2}, ["u", "stable_ratio"])

row("word", "crank_nicolson_steps",
    "A rod has its ends held at 0 degrees, and the grid temperatures are 0, 20, 45, 30, 0. Take 2 "
    "Crank-Nicolson steps with mesh ratio r = 0.6. What are the new grid values?",
    {"u": [0, 20, 45, 30, 0], "r": 0.6, "n": 2}, ["u"])
row("terse", "crank_nicolson_steps",
    "Crank-Nicolson for u_t = u_xx, r = 1.5, one step, grid u = 10, 0, 0, 0, 0, 40.",
    {"u": [10, 0, 0, 0, 0, 40], "r": 1.5, "n": 1}, ["u"])

row("word", "explicit_step_limit",
    "For the test equation y' = -42y, what is the largest step size for which the classical RK4 method "
    "is absolutely stable?",
    {"method": "rk4", "lam": -42}, ["h_max"])
row("terse", "explicit_step_limit",
    "Largest stable h for Heun's method, lambda = -7.5.",
    {"method": "heun", "lam": -7.5}, ["h_max"])

row("word", "amplification_factor",
    "The trapezoidal rule is applied to y' = λy with λ = -12 and step h = 0.25. Compute the "
    "amplification factor R(hλ) and decide whether the method is stable for this step.",
    {"method": "trapezoidal", "lam": -12, "h": 0.25}, ["R", "stable"])
row("terse", "amplification_factor",
    "Forward Euler, λ = -3.2, h = 0.7: |R| and stable?",
    {"method": "euler", "lam": -3.2, "h": 0.7}, ["abs_R", "stable"])

row("word", "explicit_heat_stability",
    "The heat equation u_t = 0.8u_xx is solved with the explicit scheme using Δx = 0.1 and Δt = 0.004. "
    "Find the mesh ratio r and say whether the scheme is stable. What is the largest stable Δt?",
    {"alpha": 0.8, "dx": 0.1, "dt": 0.004}, ["r", "stable", "dt_max"])
row("implicit", "explicit_heat_stability",
    "Copper has thermal diffusivity 1.11e-4 m^2/s. With a grid spacing of 1 cm and a time step of 0.6 s, "
    "is the forward-time centred-space scheme for heat conduction stable?",
    {"alpha": 1.11e-4, "dx": 0.01, "dt": 0.6}, ["stable"])

row("word", "cfl_condition",
    "The advection equation u_t + 2.8u_x = 0 is solved by an upwind scheme with Δx = 0.05 and "
    "Δt = 0.02. Compute the Courant number and decide whether the CFL condition holds. What is the "
    "largest stable time step?",
    {"c": 2.8, "dx": 0.05, "dt": 0.02}, ["courant", "stable", "dt_max"])
row("implicit", "cfl_condition",
    "A pollutant is carried along a channel at velocity -1.35 m/s. The upwind scheme uses a grid "
    "spacing of 12 m and a time step of 7.5 s. Is the computation stable, and what is the Courant "
    "number?",
    {"c": -1.35, "dx": 12, "dt": 7.5}, ["stable", "courant"])

# ---- linear systems -----------------------------------------------------------

row("casual", "phase_portrait_2x2",
    "what kind of equilibrium is the origin for x' = -2x + 3y, y' = -1.5x - y? is it stable or not",
    {"A": [[-2, 3], [-1.5, -1]]}, ["type", "stability"])
row("terse", "phase_portrait_2x2",
    "A = [[1.5, 2], [2.5, -0.5]]. Type of the origin for x' = Ax?",
    {"A": [[1.5, 2], [2.5, -0.5]]}, ["type"])

row("equation", "linear_system_solution",
    "Solve x1' = -x1 + 2x2, x2' = 0.5x1 - 1.5x2 with x1(0) = 3, x2(0) = -1, and find x1 and x2 at "
    "t = 0.8.",
    {"A": [[-1, 2], [0.5, -1.5]], "x0": [3, -1], "t": 0.8}, ["x"])
row("word", "linear_system_solution",
    "Two connected tanks exchange brine, and the amounts of salt satisfy x' = Ax with "
    "A = [[-0.25, 0.1], [0.25, -0.2]]. Initially x1 = 40 and x2 = 0. How much salt is in the first "
    "tank at t = 6?",
    {"A": [[-0.25, 0.1], [0.25, -0.2]], "x0": [40, 0], "t": 6}, ["x1"])

row("equation", "routh_hurwitz",
    "Use the Routh-Hurwitz criterion to decide whether all roots of s^4 + 2s^3 + 3.5s^2 + 4s + 6 = 0 lie "
    "in the left half-plane. How many roots have positive real part?",
    {"coeffs": [1, 2, 3.5, 4, 6]}, ["stable", "rhp_roots"])
row("implicit", "routh_hurwitz",
    "The characteristic polynomial of a feedback control system is 2s^3 + 5s^2 + 3.5s + 1.2. Is the "
    "system stable? Give the first column of the Routh array.",
    {"coeffs": [2, 5, 3.5, 1.2]}, ["stable", "first_column"])

row("equation", "linear_system_stability",
    "Is the system x' = Ax with A = [[-1, 2, 0], [-2, -1, 1], [0, 0.5, -3]] asymptotically stable? "
    "Find its characteristic polynomial.",
    {"A": [[-1, 2, 0], [-2, -1, 1], [0, 0.5, -3]]}, ["stable", "char_poly"])
row("implicit", "linear_system_stability",
    "Three compartments exchange a tracer according to x1' = -0.4x1 + 0.2x3, x2' = 0.4x1 - 0.3x2, "
    "x3' = 0.3x2 - 0.5x3. Does the tracer die out, i.e. is the zero solution asymptotically stable?",
    {"A": [[-0.4, 0, 0.2], [0.4, -0.3, 0], [0, 0.3, -0.5]]}, ["stable"])

# ---- classic PDEs -------------------------------------------------------------

row("equation", "sturm_liouville_eigenvalues",
    "Find the third eigenvalue of y'' + λy = 0, y(0) = 0, y'(2.5) = 0.",
    {"bc": "dirichlet-neumann", "L": 2.5, "n": 3}, ["lambda_n"])
row("word", "sturm_liouville_eigenvalues",
    "A rod of length 1.8 has both ends insulated, which leads to the eigenvalue problem X'' + λX = 0, "
    "X'(0) = X'(1.8) = 0. Find the second eigenvalue λ_2.",
    {"bc": "neumann-neumann", "L": 1.8, "n": 2}, ["lambda_n"])

row("equation", "robin_eigenvalues",
    "Find the first eigenvalue of y'' + λy = 0, y(0) = 0, y'(1.5) + 0.8y(1.5) = 0.",
    {"L": 1.5, "h": 0.8, "n": 1}, ["lambda_n", "sqrt_lambda"])
row("implicit", "robin_eigenvalues",
    "A rod of length 3 is kept at zero temperature at x = 0 and loses heat by convection at x = 3 with "
    "coefficient h = 2.4. Find the second eigenvalue of the spatial problem.",
    {"L": 3, "h": 2.4, "n": 2}, ["lambda_n"])

row("equation", "fourier_sine_coefficient",
    "Expand f(x) = x(2.5 - x) on [0, 2.5] in a half-range sine series and compute the coefficient b_3.",
    {"f": "x*(2.5 - x)", "L": 2.5, "n": 3}, ["b_n"])
row("terse", "fourier_sine_coefficient",
    "Sine series coefficient b_2 of f(x) = x^3 on 0 < x < 1.2.",
    {"f": "x^3", "L": 1.2, "n": 2}, ["b_n"])

row("word", "heat_equation_series",
    "A rod of length 3 has its ends kept at 0 degrees and initial temperature f(x) = 12x(3 - x). The "
    "temperature satisfies u_t = k u_xx with k = 0.25. Using the first 40 terms of the series solution, "
    "find u(1.2, 1.5).",
    {"f": "12*x*(3 - x)", "L": 3, "alpha": 0.25, "N": 40, "x": 1.2, "t": 1.5}, ["u"])
row("terse", "heat_equation_series",
    "u_t = 1.3u_xx, 0 < x < 2, u(0, t) = u(2, t) = 0, u(x, 0) = x^2(2 - x). Using 25 terms, estimate "
    "u(0.5, 0.2) and give the first Fourier coefficient b_1.",
    {"f": "x^2*(2 - x)", "L": 2, "alpha": 1.3, "N": 25, "x": 0.5, "t": 0.2}, ["u", "b_1"])

row("implicit", "laplace_equation_rectangle",
    "A rectangular plate 2 m wide and 1.5 m high has its top edge held at 50 degrees and the other three "
    "edges at 0 degrees. Using 60 terms of the series, find the steady temperature at the point "
    "(0.8, 0.9).",
    {"f": "50", "a": 2, "b": 1.5, "N": 60, "x": 0.8, "y": 0.9}, ["u"])
row("equation", "laplace_equation_rectangle",
    "Solve u_xx + u_yy = 0 on 0 < x < 4, 0 < y < 2.5 with u(x, 2.5) = 0.4x^2(4 - x) and u = 0 on the "
    "other three sides. Using 15 terms, evaluate u(1.5, 1.2).",
    {"f": "0.4*x^2*(4 - x)", "a": 4, "b": 2.5, "N": 15, "x": 1.5, "y": 1.2}, ["u"])

row("word", "wave_equation_string_series",
    "A string of length 1.5 m with fixed ends and wave speed 3 m/s is released from rest with initial "
    "displacement f(x) = 0.02x(1.5 - x). Use 30 terms of the Fourier series to find its displacement at "
    "x = 0.4 m when t = 0.35 s.",
    {"f": "0.02*x*(1.5 - x)", "g": "0", "L": 1.5, "c": 3, "N": 30, "x": 0.4, "t": 0.35}, ["u"])
row("equation", "wave_equation_string_series",
    "u_tt = c^2 u_xx with c = 1.5 on 0 < x < 2, u(0, t) = u(2, t) = 0, u(x, 0) = 0 and "
    "u_t(x, 0) = 0.5x(2 - x). Using 20 terms, find u(0.6, 0.8).",
    {"f": "0", "g": "0.5*x*(2 - x)", "L": 2, "c": 1.5, "N": 20, "x": 0.6, "t": 0.8}, ["u"])

row("equation", "dalembert_solution",
    "Use d'Alembert's formula for u_tt = c^2 u_xx on the whole line with c = 1.4, u(x, 0) = e^(-x^2) "
    "and u_t(x, 0) = 0 to find u(0.5, 0.75).",
    {"f": "exp(-x^2)", "g": "0", "c": 1.4, "x": 0.5, "t": 0.75}, ["u"])
row("implicit", "dalembert_solution",
    "An infinitely long string has zero initial displacement and initial velocity g(x) = cos(x), and "
    "waves travel along it at speed 2.6. Find the displacement at x = 0.3 when t = 1.1.",
    {"f": "0", "g": "cos(x)", "c": 2.6, "x": 0.3, "t": 1.1}, ["u"])

# ---- dynamical systems --------------------------------------------------------

row("terse", "brusselator_hopf",
    "Brusselator with a = 1.1, b = 2.5: equilibrium and the Hopf value of b.",
    {"a": 1.1, "b": 2.5}, ["x_eq", "y_eq", "b_critical"])
row("equation", "brusselator_hopf",
    "For the Brusselator x' = a - (b + 1)x + x^2 y, y' = bx - x^2 y with a = 0.7 and b = 1.2, find the "
    "type and stability of the equilibrium.",
    {"a": 0.7, "b": 1.2}, ["type", "stability"])

row("casual", "competing_species_equilibrium",
    "competing species x' = x(2.4 - 0.8x - 0.3y), y' = y(1.8 - 0.2x - 0.6y). coexistence point, and "
    "is it stable?",
    {"a1": 2.4, "b11": 0.8, "b12": 0.3, "a2": 1.8, "b21": 0.2, "b22": 0.6}, ["x_eq", "y_eq", "stability"])
row("implicit", "competing_species_equilibrium",
    "Two beetle species compete for food. Species x has growth rate 1.5, self-limitation 0.05, and "
    "each y beetle reduces its growth by 0.09; species y has growth rate 1.1, self-limitation 0.04, and "
    "each x beetle reduces its growth by 0.07. Find the point where both species coexist, and its type.",
    {"a1": 1.5, "b11": 0.05, "b12": 0.09, "a2": 1.1, "b21": 0.07, "b22": 0.04}, ["x_eq", "y_eq", "type"])

row("casual", "logistic_map_fixed_points",
    "fixed points of the logistic map for r = 2.8 and which ones are stable?",
    {"r": 2.8}, ["fixed_points", "stability"])
row("word", "logistic_map_fixed_points",
    "An insect population follows the logistic map with growth parameter r = 0.85. Find its fixed "
    "points in [0, 1] and classify them.",
    {"r": 0.85}, ["fixed_points", "stability"])

row("casual", "logistic_map_two_cycle",
    "period 2 orbit of the logistic map at r = 3.3, what are its two points and is it stable",
    {"r": 3.3}, ["p", "q", "stability"])
row("terse", "logistic_map_two_cycle",
    "Logistic map, r = 3.52: multiplier of the 2-cycle and its stability.",
    {"r": 3.52}, ["multiplier", "stability"])

row("equation", "lorenz_equilibria",
    "For the Lorenz system x' = σ(y - x), y' = ρx - y - xz, z' = xy - βz with σ = 12.5, ρ = 24.5 and "
    "β = 3.2, find the equilibria C± and the stability of the origin.",
    {"sigma": 12.5, "rho": 24.5, "beta": 3.2}, ["x_c", "z_c", "origin_stability"])
row("word", "lorenz_equilibria",
    "In the Lorenz equations with Prandtl number 7.5, r = 0.65 and b = 1.8, how many equilibria are "
    "there, and is the origin stable?",
    {"sigma": 7.5, "rho": 0.65, "beta": 1.8}, ["count", "origin_stability"])

row("terse", "lorenz_hopf_threshold",
    "Lorenz system, sigma = 14, b = 2.4: critical r for the Hopf bifurcation.",
    {"sigma": 14, "beta": 2.4}, ["rho_H"])
row("implicit", "lorenz_hopf_threshold",
    "For the Lorenz system with σ = 6.5 and β = 1.5, above what value of the Rayleigh number do the "
    "nontrivial equilibria C± become unstable?",
    {"sigma": 6.5, "beta": 1.5}, ["rho_H"])

row("casual", "lotka_volterra_equilibrium",
    "predator prey x' = 1.2x - 0.08xy, y' = -0.45y + 0.015xy, where is the nonzero equilibrium and "
    "whats the period of small oscillations around it",
    {"a": 1.2, "b": 0.08, "c": 0.45, "d": 0.015}, ["x_eq", "y_eq", "period"])
row("implicit", "lotka_volterra_equilibrium",
    "Without foxes, rabbits grow at rate 0.9 per year, and they are eaten at rate 0.025 per "
    "rabbit-fox encounter; without rabbits, foxes die at rate 0.55 per year, and they gain 0.006 per "
    "encounter. Find the numbers of rabbits and foxes at which both populations stay constant.",
    {"a": 0.9, "b": 0.025, "c": 0.55, "d": 0.006}, ["x_eq", "y_eq"])

row("terse", "logistic_map_lyapunov",
    "Lyapunov exponent of the logistic map, r = 2.7, x0 = 0.2, averaged over 5000 iterates.",
    {"r": 2.7, "x0": 0.2, "n": 5000}, ["lyapunov"])
row("casual", "logistic_map_lyapunov",
    "lyapunov exponent for the logistic map with r = 3.4, x0 = 0.35, averaged over n = 800 "
    "iterations?",
    {"r": 3.4, "x0": 0.35, "n": 800}, ["lyapunov"])

row("equation", "nonlinear_equilibrium_type",
    "The damped pendulum x' = y, y' = -2.5 sin(x) - 0.3y has an equilibrium at (π, 0). Classify it and "
    "state its stability.",
    {"f": "y", "g": "-2.5*sin(x) - 0.3*y", "x0": math.pi, "y0": 0}, ["type", "stability"])
row("casual", "nonlinear_equilibrium_type",
    "linearise x' = x(1.5 - 0.5x - y), y' = y(2.2 - 1.4x - 0.8y) at the equilibrium (1, 1). what kind "
    "of equilibrium is it? need the trace and determinant too",
    {"f": "x*(1.5 - 0.5*x - y)", "g": "y*(2.2 - 1.4*x - 0.8*y)", "x0": 1, "y0": 1},
    ["type", "trace", "det"])

row("word", "sir_epidemic",
    "In an SIR model with transmission rate β = 0.38 per day and recovery rate γ = 0.14 per day, "
    "initially 98% of the population is susceptible and 2% is infected. Find the basic reproduction "
    "number R0, the peak infected fraction, and the fraction of the population that eventually catches "
    "the disease.",
    {"beta": 0.38, "gamma": 0.14, "S0": 0.98, "I0": 0.02}, ["R0", "I_max", "attack_rate"])
row("terse", "sir_epidemic",
    "S' = -0.55SI, I' = 0.55SI - 0.21I, S(0) = 0.997, I(0) = 0.003. Find the fraction of susceptibles "
    "remaining at the end of the epidemic.",
    {"beta": 0.55, "gamma": 0.21, "S0": 0.997, "I0": 0.003}, ["S_inf"])


if __name__ == "__main__":
    main(ROWS, OUT, __doc__)
