#!/usr/bin/env python3
"""Expected answers of the practice question table (practice.jsonl).

An eighth table of differential-equations questions written apart from the
question reader: two per capability, worded the way people who use
differential equations at work type them into the tool (an engineer sizing a
damper or a time step, a nurse or pharmacist with a dose and a half-life, an
ecologist with a stock and a harvest, a physicist in the lab, a finance
analyst with a balance, a numerical analyst checking a solver, a teacher
preparing a worked example). They speak the vocabulary and units of their
field, give what they know in the order they know it, sometimes paste a
formula from their notes, and ask for what their job needs: a time, a value,
a frequency, a coefficient, whether something is stable.

Each row holds the capability that answers it, every input the question
states (in the capability's own forms: a percentage as a fraction, 4.5 cm as
0.045 when the rest is in metres, an equation's coefficients as the inputs
they are) and one to three of the capability's outputs that the question asks
for.

The outputs are recomputed from the stated inputs alone, independently of the
program, by the first-principles routines of homework_values.py beside this
file (closed forms evaluated with mpmath at 40 digits, sympy for exact
solutions, transforms and integrals, the numerical methods carried out step by
step in mpmath). Numbers are written rounded to 12 significant digits.

    python3 practice_values.py           writes practice.jsonl beside this file
    python3 practice_values.py --print   prints the rows instead
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "practice.jsonl")
sys.path.insert(0, HERE)

from homework_values import main  # noqa: E402  (the shared computations and the writer)

ROWS = []


def row(style, key, q, inputs, out):
    ROWS.append({"q": q, "key": key, "inputs": inputs, "style": style, "out": out})


# ---- classic PDEs --------------------------------------------------------

row("casual", "sturm_liouville_eigenvalues",
    "separating variables for a 0.85 m rod, insulated at x = 0 and held at zero at the far end, i get "
    "X'' + lambda X = 0. whats the third eigenvalue?",
    {"bc": "neumann-dirichlet", "L": 0.85, "n": 3}, ["lambda_n"])
row("terse", "sturm_liouville_eigenvalues",
    "y''+λy=0, y(0)=0, y(2.6)=0: 4th eigenvalue and its square root",
    {"bc": "dirichlet-dirichlet", "L": 2.6, "n": 4}, ["lambda_n", "sqrt_lambda"])

row("word", "robin_eigenvalues",
    "Heat loss from a fin of length 1.3: the tip loses heat by convection, so y'(L) + 2.7 y(L) = 0, and "
    "the base end has y(0) = 0. For y'' + lambda y = 0, what is the second eigenvalue?",
    {"L": 1.3, "h": 2.7, "n": 2}, ["lambda_n"])
row("equation", "robin_eigenvalues",
    "I need the first positive root mu of tan(0.75 mu) = -mu/0.6, i.e. y(0)=0 and y'(0.75) + 0.6 y(0.75) = 0",
    {"L": 0.75, "h": 0.6, "n": 1}, ["sqrt_lambda"])

row("casual", "fourier_sine_coefficient",
    "making a handout for my class - half range sine expansion of f(x) = x^2 (3 - x) on 0<x<3, what is b_2?",
    {"f": "x^2*(3 - x)", "L": 3, "n": 2}, ["b_n"])
row("terse", "fourier_sine_coefficient",
    "b_5 of the sine series of f = 4.2x on [0, 1.5]",
    {"f": "4.2*x", "L": 1.5, "n": 5}, ["b_n"])

row("implicit", "heat_equation_series",
    "A 0.6 m aluminium bar has diffusivity 0.000097 m^2/s. Both ends sit in ice water (0 degrees) and the "
    "initial temperature is 50x(0.6 - x). Using 25 terms of the series, what is the temperature at x = 0.2 "
    "after 600 s?",
    {"f": "50*x*(0.6 - x)", "L": 0.6, "alpha": 0.000097, "N": 25, "x": 0.2, "t": 600}, ["u"])
row("equation", "heat_equation_series",
    "u_t = 0.35 u_xx, 0 < x < 2, u(0,t) = u(2,t) = 0, u(x,0) = x(2 - x)^2. Sum 15 terms and give u(0.7, 0.4).",
    {"f": "x*(2 - x)^2", "L": 2, "alpha": 0.35, "N": 15, "x": 0.7, "t": 0.4}, ["u"])

row("implicit", "laplace_equation_rectangle",
    "A plate 3 cm wide and 2 cm tall has its top edge held at 75 degrees and the other three edges at 0. "
    "Once things settle, what is the temperature at the point (1.2, 1.5)? Use 40 terms.",
    {"f": "75", "a": 3, "b": 2, "N": 40, "x": 1.2, "y": 1.5}, ["u"])
row("terse", "laplace_equation_rectangle",
    "laplace eq on 0<x<1.5, 0<y<0.8, u(x,0.8) = x(1.5-x), zero on other sides, N=30, u(0.5, 0.3)",
    {"f": "x*(1.5 - x)", "a": 1.5, "b": 0.8, "N": 30, "x": 0.5, "y": 0.3}, ["u"])

row("implicit", "wave_equation_string_series",
    "A guitar string 0.65 m long with wave speed 143 m/s is plucked into the shape 0.004x(0.65 - x) and "
    "released from rest (initial velocity 0). With 40 terms, what is the displacement at x = 0.2 m at "
    "t = 0.001 s?",
    {"f": "0.004*x*(0.65 - x)", "g": "0", "L": 0.65, "c": 143, "N": 40, "x": 0.2, "t": 0.001}, ["u"])
row("equation", "wave_equation_string_series",
    "u_tt = 1.5^2 u_xx on 0<x<3, fixed ends, u(x,0) = 0, u_t(x,0) = x(3 - x). 20 terms, u(1, 0.8)?",
    {"f": "0", "g": "x*(3 - x)", "L": 3, "c": 1.5, "N": 20, "x": 1, "t": 0.8}, ["u"])

row("implicit", "dalembert_solution",
    "A very long cable carries waves at 4.5 m/s. It starts with the bump 0.02/(1 + x^2) and no initial "
    "velocity (g = 0). What is the displacement at x = 3 m when t = 0.8 s?",
    {"f": "0.02/(1 + x^2)", "g": "0", "c": 4.5, "x": 3, "t": 0.8}, ["u"])
row("equation", "dalembert_solution",
    "u_tt = c^2 u_xx on the whole line with c = 0.7, u(x,0) = 0, u_t(x,0) = cos(x). Find u(0.4, 1.3).",
    {"f": "0", "g": "cos(x)", "c": 0.7, "x": 0.4, "t": 1.3}, ["u"])

# ---- dynamical systems ---------------------------------------------------

row("word", "brusselator_hopf",
    "Our oscillating reaction is modelled as a Brusselator with a = 1.7 and b = 3.4. Is the steady state "
    "stable, and at what value of b would the limit cycle appear?",
    {"a": 1.7, "b": 3.4}, ["stability", "b_critical"])
row("terse", "brusselator_hopf",
    "brusselator a=0.8, b=2.1: equilibrium type",
    {"a": 0.8, "b": 2.1}, ["type"])

row("equation", "competing_species_equilibrium",
    "Two fish species: x' = x(2.4 - 0.8x - 0.3y), y' = y(1.9 - 0.25x - 0.7y). Coexistence point and is it stable?",
    {"a1": 2.4, "b11": 0.8, "b12": 0.3, "a2": 1.9, "b21": 0.25, "b22": 0.7}, ["x_eq", "y_eq", "stability"])
row("casual", "competing_species_equilibrium",
    "field data for two competing grazers: growth rates 1.5 and 1.2, self crowding 0.05 and 0.04, effect of "
    "y on x 0.03 and of x on y 0.02. do they coexist, at what numbers, stable?",
    {"a1": 1.5, "b11": 0.05, "b12": 0.03, "a2": 1.2, "b21": 0.02, "b22": 0.04}, ["x_eq", "y_eq", "stability"])

row("equation", "logistic_map_fixed_points",
    "Insect generations follow x_{n+1} = 2.85 x_n (1 - x_n). What are the fixed points and which are stable?",
    {"r": 2.85}, ["fixed_points", "stability"])
row("casual", "logistic_map_fixed_points",
    "logistic map with r = 0.74 - what are the fixed points and how many are there?",
    {"r": 0.74}, ["fixed_points", "count"])

row("word", "logistic_map_two_cycle",
    "In the logistic map with growth parameter 3.37 the population alternates between two values. "
    "What are those two values?",
    {"r": 3.37}, ["p", "q"])
row("casual", "logistic_map_two_cycle",
    "teaching period doubling tomorrow. at r=3.52 is the period-two cycle of the logistic map still stable? whats its multiplier",
    {"r": 3.52}, ["multiplier", "stability"])

row("word", "lorenz_equilibria",
    "For the Lorenz convection model with Prandtl number 6.2, rho = 17.5 and beta = 2.3, where are the "
    "nonzero fixed points and is the origin stable?",
    {"sigma": 6.2, "rho": 17.5, "beta": 2.3}, ["x_c", "z_c", "origin_stability"])
row("terse", "lorenz_equilibria",
    "lorenz sigma=12 rho=0.65 beta=1.9 number of equilibria",
    {"sigma": 12, "rho": 0.65, "beta": 1.9}, ["count", "origin_stability"])

row("casual", "lorenz_hopf_threshold",
    "lorenz eqs with sigma 14.5 and b 3.1 - at what rayleigh number do the two convection fixed points go unstable?",
    {"sigma": 14.5, "beta": 3.1}, ["rho_H"])
row("terse", "lorenz_hopf_threshold",
    "rho_H for lorenz, σ = 7.3, β = 1.4",
    {"sigma": 7.3, "beta": 1.4}, ["rho_H"])

row("implicit", "lotka_volterra_equilibrium",
    "Hares grow at 0.9 per year when there are no lynx and are eaten at 0.023 per hare-lynx encounter; "
    "lynx die off at 0.62 per year and gain 0.0081 per encounter. At what populations do both hold steady, "
    "and how long is one cycle of small oscillations?",
    {"a": 0.9, "b": 0.023, "c": 0.62, "d": 0.0081}, ["x_eq", "y_eq", "period"])
row("equation", "lotka_volterra_equilibrium",
    "x' = 1.35x - 0.04xy, y' = -0.48y + 0.012xy. Angular frequency of small oscillations about the coexistence point?",
    {"a": 1.35, "b": 0.04, "c": 0.48, "d": 0.012}, ["omega"])

row("word", "logistic_map_lyapunov",
    "I iterate the logistic map at r = 3.15 from x0 = 0.41 for 2000 steps. What Lyapunov exponent should "
    "I get, and what attractor does the orbit settle on?",
    {"r": 3.15, "x0": 0.41, "n": 2000}, ["lyapunov", "attractor"])
row("casual", "logistic_map_lyapunov",
    "r=2.2, x0=0.07, 500 iterates - lyapunov exponent?",
    {"r": 2.2, "x0": 0.07, "n": 500}, ["lyapunov"])

row("equation", "nonlinear_equilibrium_type",
    "Damped pendulum in my lab notes: x' = y, y' = -13.08 sin x - 0.4 y. What kind of equilibrium is (0, 0)?",
    {"f": "y", "g": "-13.08*sin(x) - 0.4*y", "x0": 0, "y0": 0}, ["type", "stability"])
row("casual", "nonlinear_equilibrium_type",
    "is the origin a saddle or what? x' = x - x^3 - 0.6y, y' = 1.8x - 1.3y. also need the det of the jacobian there",
    {"f": "x - x^3 - 0.6*y", "g": "1.8*x - 1.3*y", "x0": 0, "y0": 0}, ["type", "det"])

row("implicit", "sir_epidemic",
    "An outbreak in a boarding school: transmission rate 0.62 per day, recovery rate 0.18 per day, 97% of "
    "pupils susceptible and 3% infected at the start. What is R0 and the peak fraction infected at once?",
    {"beta": 0.62, "gamma": 0.18, "S0": 0.97, "I0": 0.03}, ["R0", "I_max"])
row("implicit", "sir_epidemic",
    "Hospital planning: the virus passes on at 0.27 per day and people recover at 0.14 per day. Right now "
    "0.4% of the catchment is infected and 99.6% has never had it. What fraction will never catch it?",
    {"beta": 0.27, "gamma": 0.14, "S0": 0.996, "I0": 0.004}, ["S_inf"])

# ---- first-order equations -----------------------------------------------

row("casual", "radiometric_age",
    "charcoal from the hearth has 41.3% of modern radiocarbon. using the libby half-life (5568 yrs) how old is it?",
    {"T": 5568, "p": 0.413}, ["t"])
row("terse", "radiometric_age",
    "age, half-life 28.8 yr, fraction left 0.064",
    {"T": 28.8, "p": 0.064}, ["t"])

row("equation", "bernoulli_equation",
    "y' + 0.8y = 1.5y^3, y(0) = 0.4. What is y(1.2)?",
    {"p": 0.8, "q": 1.5, "n": 3, "y0": 0.4, "t": 1.2}, ["y"])
row("word", "bernoulli_equation",
    "Fish growth model from a fisheries paper: dy/dt = 0.95 y^0.75 - 0.3 y, with mass in kg. A fingerling "
    "starts at 0.12 kg. What is its mass after 4.5 years?",
    {"p": 0.3, "q": 0.95, "n": 0.75, "y0": 0.12, "t": 4.5}, ["y"])

row("implicit", "doubling_time",
    "Money market account compounding continuously at 3.85% a year. How many years for the balance to double?",
    {"k": 0.0385}, ["t_char"])
row("terse", "doubling_time",
    "elimination rate constant k = -0.231 /h -> half-life?",
    {"k": -0.231}, ["t_char", "kind"])

row("word", "torricelli_draining",
    "A water tower drains through a bottom valve following dh/dt = -0.035 sqrt(h), h in metres and t in "
    "seconds. It starts 6.4 m full. How high is the water after 60 s, and when is it empty?",
    {"h0": 6.4, "k": 0.035, "t": 60}, ["h", "t_empty"])
row("casual", "torricelli_draining",
    "tank 1.7 m deep leaking out the bottom, torricelli constant 0.12 (per minute), how high after 8 min?",
    {"h0": 1.7, "k": 0.12, "t": 8}, ["h"])

row("equation", "quadratic_ode_blowup",
    "dy/dt = 0.45 y^2, y(0) = 1.6. Value at t = 0.9 and the blow-up time?",
    {"k": 0.45, "y0": 1.6, "t": 0.9}, ["y", "blowup_time"])
row("implicit", "quadratic_ode_blowup",
    "A second-order reaction consumes the reactant as dC/dt = -0.075 C^2, starting from 2.4 mol/L. "
    "What is the concentration after 12 minutes?",
    {"k": -0.075, "y0": 2.4, "t": 12}, ["y"])

row("equation", "autonomous_equilibria",
    "Population with an Allee effect: y' = 0.2 y (y/15 - 1)(1 - y/120). List the equilibria and say which are stable.",
    {"f": "0.2*y*(y/15 - 1)*(1 - y/120)"}, ["equilibria", "stability"])
row("casual", "autonomous_equilibria",
    "for class: y' = (y - 0.4)^2 (3.1 - y), classify the equilibria on the phase line",
    {"f": "(y - 0.4)^2*(3.1 - y)"}, ["equilibria", "stability"])

row("implicit", "exponential_growth_value",
    "We invest 1.2 million at 4.15% compounded continuously. What is it worth after 7.5 years?",
    {"y0": 1200000, "k": 0.0415, "t": 7.5}, ["y"])
row("casual", "exponential_growth_value",
    "culture started at 3400 CFU/mL, growing exponentially at 0.58 per hr. what count should i expect after 5.25 hrs",
    {"y0": 3400, "k": 0.58, "t": 5.25}, ["y"])

row("implicit", "exponential_from_two_points",
    "Plasma level was 18.4 mg/L at 1.5 h and 7.9 mg/L at 6 h after the dose. Assuming first-order "
    "elimination, what is the rate constant and the level at time zero?",
    {"t1": 1.5, "y1": 18.4, "t2": 6, "y2": 7.9}, ["k", "y0"])
row("terse", "exponential_from_two_points",
    "exponential fit through (3, 2750) and (11, 6120): k and y0",
    {"t1": 3, "y1": 2750, "t2": 11, "y2": 6120}, ["k", "y0"])

row("word", "linear_drag_velocity",
    "A 0.62 kg sensor package is dropped from a drone at 1.5 m/s downward. Air drag is 0.09 v (linear), "
    "g = 9.807. How fast is it falling after 4 s, and what is its terminal speed?",
    {"m": 0.62, "c": 0.09, "g": 9.807, "v0": 1.5, "t": 4}, ["v", "v_terminal"])
row("terse", "linear_drag_velocity",
    "linear drag m=3.2 c=1.15 g=9.8 v0=0, v(2.5)?",
    {"m": 3.2, "c": 1.15, "g": 9.8, "v0": 0, "t": 2.5}, ["v"])

row("implicit", "quadratic_drag_velocity",
    "A 72 kg skydiver with air resistance 0.29 v^2 steps out of the plane (starting speed 0), g = 9.8. "
    "How fast after 7 s, and what is the top speed?",
    {"m": 72, "c": 0.29, "g": 9.8, "v0": 0, "t": 7}, ["v", "v_terminal"])
row("equation", "quadratic_drag_velocity",
    "m v' = m g - c v^2 with m = 0.145, c = 0.0013, g = 9.8, v(0) = 40. What is v(1.5)?",
    {"m": 0.145, "c": 0.0013, "g": 9.8, "v0": 40, "t": 1.5}, ["v"])

row("word", "linear_first_order",
    "IV infusion: the clearance is 0.3 per hour and the drug goes in at 2.1 mg/L per hour, so "
    "dC/dt = 2.1 - 0.3 C, with C(0) = 0.5. What is the level at 4 hours and the steady-state level?",
    {"a": 0.3, "b": 2.1, "y0": 0.5, "t": 4}, ["y", "y_steady"])
row("equation", "linear_first_order",
    "y' + 1.7y = -4.25, y(0) = 2.2, find y(0.65)",
    {"a": 1.7, "b": -4.25, "y0": 2.2, "t": 0.65}, ["y"])

row("equation", "linear_first_order_exponential_forcing",
    "y' + 0.9y = 3.5e^(-0.4t), y(0) = 1.1. Evaluate y(2.75).",
    {"a": 0.9, "b": 3.5, "c": -0.4, "y0": 1.1, "t": 2.75}, ["y"])
row("casual", "linear_first_order_exponential_forcing",
    "y' + 0.6 y = 5 e^(-0.6 t) with y(0) = 2 -- is this the resonant case? and y at t=1.8 pls",
    {"a": 0.6, "b": 5, "c": -0.6, "y0": 2, "t": 1.8}, ["y", "resonant"])

row("word", "gompertz_growth",
    "Tumour volume follows Gompertz growth with rate 0.085 per day and a plateau of 4200 cubic millimetres. "
    "It is 65 cubic millimetres at diagnosis. What volume after 30 days?",
    {"r": 0.085, "K": 4200, "y0": 65, "t": 30}, ["y"])
row("terse", "gompertz_growth",
    "gompertz y0=0.35 r=1.2 K=8.5 t=2.4",
    {"y0": 0.35, "r": 1.2, "K": 8.5, "t": 2.4}, ["y"])

row("word", "logistic_harvesting",
    "The cod stock grows logistically with r = 0.38 per year and a carrying capacity of 1.2 million tonnes. "
    "We take 95,000 tonnes a year. Where are the equilibria, and what is the maximum sustainable yield?",
    {"r": 0.38, "K": 1200000, "H": 95000}, ["y_high", "y_low", "H_critical"])
row("implicit", "logistic_harvesting",
    "A lake can hold 5600 trout and they grow at 0.65 per year when few; anglers remove 700 fish a year. "
    "At what population does the stock settle?",
    {"K": 5600, "r": 0.65, "H": 700}, ["y_high"])

row("implicit", "logistic_inflection",
    "Adoption of our app: 120 users at launch, a market of 25,000, growth rate 0.42 per week in a logistic "
    "model. When is adoption fastest, and what is that top rate in users per week?",
    {"P0": 120, "K": 25000, "r": 0.42}, ["t_inflection", "max_rate"])
row("terse", "logistic_inflection",
    "logistic P0=35 K=900 r=0.18, time of inflection point",
    {"P0": 35, "K": 900, "r": 0.18}, ["t_inflection"])

row("casual", "logistic_value",
    "we put 18 beavers back into a valley that can support ~340. logistic model, intrinsic growth 0.27/yr. "
    "how many beavers in 9 years?",
    {"P0": 18, "K": 340, "r": 0.27, "t": 9}, ["P"])
row("equation", "logistic_value",
    "dP/dt = 0.065 P (1 - P/18000), P(0) = 2300. P(24) = ?",
    {"r": 0.065, "K": 18000, "P0": 2300, "t": 24}, ["P"])

row("implicit", "mixing_tank",
    "A 2500 L equalisation tank starts with 40 kg of salt. Brine at 0.08 kg/L flows in at 35 L/min and the "
    "well-mixed liquid leaves at the same rate. How much salt after 45 minutes, and what is the concentration then?",
    {"V": 2500, "A0": 40, "c_in": 0.08, "r": 35, "t": 45}, ["A", "concentration"])
row("casual", "mixing_tank",
    "400 gal tank with 75 lb salt, flushing with fresh water (0 lb/gal) at 6 gal/min, same rate out. how much salt left after 30 min",
    {"V": 400, "A0": 75, "c_in": 0, "r": 6, "t": 30}, ["A"])

row("implicit", "newton_cooling_constant",
    "A body at 36.8 C was found in a room at 14.5 C. An hour and a half later (1.5 h) it measured 31.2 C. "
    "What is the cooling constant per hour?",
    {"T0": 36.8, "Ta": 14.5, "T1": 31.2, "t1": 1.5}, ["k"])
row("word", "newton_cooling_constant",
    "Newton's law of heating: a vaccine vial taken out of the fridge at 4 C into a 22 C room reads 11.5 C "
    "after 9 minutes. What is k?",
    {"T0": 4, "Ta": 22, "T1": 11.5, "t1": 9}, ["k"])

row("casual", "newton_cooling_temperature",
    "food safety check - soup at 88 C into the walk-in at 3 C, cooling constant 0.047/min. temp after 40 min?",
    {"T0": 88, "Ta": 3, "k": 0.047, "t": 40}, ["T"])
row("terse", "newton_cooling_temperature",
    "T0=-18, ambient 21.5, k=0.11, T(12)?",
    {"T0": -18, "Ta": 21.5, "k": 0.11, "t": 12}, ["T"])

row("implicit", "newton_cooling_time",
    "A reconstituted vial at 2 C sits in a 23 C pharmacy with k = 0.065 per minute. How long until it "
    "reaches 18 C?",
    {"T0": 2, "Ta": 23, "k": 0.065, "T1": 18}, ["t"])
row("equation", "newton_cooling_time",
    "Steel casting: dT/dt = -0.018 (T - 25), T(0) = 1150. When does T reach 200?",
    {"k": 0.018, "Ta": 25, "T0": 1150, "T1": 200}, ["t"])

row("word", "half_life_decay",
    "A patient receives 740 MBq of a tracer with a half-life of 6.01 hours. What activity is left after 17 hours?",
    {"N0": 740, "T": 6.01, "t": 17}, ["N"])
row("casual", "half_life_decay",
    "pt got 250 mg, half life 3.4 h. how much left at 10 h and whats the elimination constant",
    {"N0": 250, "T": 3.4, "t": 10}, ["N", "k"])

row("equation", "separable_power",
    "y' = 0.6 t^2 y, y(0) = 1.25. Find y(1.8).",
    {"a": 0.6, "n": 2, "y0": 1.25, "t": 1.8}, ["y"])
row("terse", "separable_power",
    "separable dy/dt = -1.3 t^3 y, y0 = 4.2, t = 1.1",
    {"a": -1.3, "n": 3, "y0": 4.2, "t": 1.1}, ["y"])

row("word", "slope_field",
    "I'm drawing the direction field of dy/dt = y - t^2/2 on the board. What slope and what angle do I draw "
    "at the point (1.5, -0.8)?",
    {"f": "y - t^2/2", "t": 1.5, "y": -0.8}, ["slope", "angle_deg"])
row("terse", "slope_field",
    "slope field f = t*y - sin(y), at t=2.2 y=0.9: angle in degrees",
    {"f": "t*y - sin(y)", "t": 2.2, "y": 0.9}, ["angle_deg"])

row("implicit", "exponential_time_to_reach",
    "The fund is 1.2 million and grows continuously at 5.6% a year. When does it reach 2 million?",
    {"y0": 1200000, "y1": 2000000, "k": 0.056}, ["t"])
row("casual", "exponential_time_to_reach",
    "plasma conc is 42 ug/mL, falls with k = -0.19 per hour, how long till it's down to 5 ug/mL",
    {"y0": 42, "y1": 5, "k": -0.19}, ["t"])

# ---- second-order equations ----------------------------------------------

row("equation", "cauchy_euler_ivp",
    "2t^2 y'' + 3t y' - y = 0, y(1) = 1.4, y'(1) = -0.6. What is y(2.5)?",
    {"a": 2, "b": 3, "c": -1, "y1": 1.4, "v1": -0.6, "t": 2.5}, ["y"])
row("word", "cauchy_euler_ivp",
    "Radial displacement in a thick-walled cylinder satisfies r^2 u'' + r u' - u = 0 with u(1) = 0.8 and "
    "u'(1) = 0.25. What is u at r = 1.75?",
    {"a": 1, "b": 1, "c": -1, "y1": 0.8, "v1": 0.25, "t": 1.75}, ["y"])

row("word", "practical_resonance",
    "A machine of 45 kg sits on mounts with damping 180 N s/m and stiffness 260000 N/m, and an unbalance "
    "force of amplitude 320 N. At what forcing frequency is the response largest, and how large is it?",
    {"m": 45, "c": 180, "k": 260000, "F0": 320}, ["omega_r", "amplitude_max"])
row("casual", "practical_resonance",
    "m=1.5, c=2.9, k=3.2, F0=0.8 -- is there even a resonance peak? at what omega",
    {"m": 1.5, "c": 2.9, "k": 3.2, "F0": 0.8}, ["has_peak", "omega_r"])

row("equation", "steady_state_amplitude",
    "0.5y'' + 0.7y' + 12y = 3cos(4.1t). Steady-state amplitude and phase lag?",
    {"a": 0.5, "b": 0.7, "c": 12, "F0": 3, "w": 4.1}, ["amplitude", "phase_lag"])
row("implicit", "steady_state_amplitude",
    "Quarter-car suspension model: 250 x'' + 1800 x' + 40000 x = 900 cos(9.5 t) from the road. How big is "
    "the vibration once the transient dies out?",
    {"a": 250, "b": 1800, "c": 40000, "F0": 900, "w": 9.5}, ["amplitude"])

row("word", "boundary_value_problem",
    "Cooling fin: T'' - 4.4 T = 0 on 0 <= x <= 0.5, base at T(0) = 120, tip at T(0.5) = 35. What is the "
    "temperature at x = 0.2 and the gradient at the base?",
    {"p": 0, "q": -4.4, "r": 0, "xa": 0, "xb": 0.5, "ya": 120, "yb": 35, "x": 0.2}, ["y", "slope_a"])
row("equation", "boundary_value_problem",
    "y'' + 0.3y' - 2y = 1.5, y(0) = 0, y(2) = -1. y(1.2)?",
    {"p": 0.3, "q": -2, "r": 1.5, "xa": 0, "xb": 2, "ya": 0, "yb": -1, "x": 1.2}, ["y"])

row("implicit", "damped_oscillator_parameters",
    "Door closer: moving mass 18 kg, damper 95 N s/m, spring 140 N/m. What is the damping ratio, and will "
    "the door overshoot?",
    {"m": 18, "c": 95, "k": 140}, ["zeta", "damping"])
row("terse", "damped_oscillator_parameters",
    "m=0.25 c=0.35 k=19.6: omega0, zeta, damped period",
    {"m": 0.25, "c": 0.35, "k": 19.6}, ["omega0", "zeta", "period_d"])

row("equation", "characteristic_roots",
    "3y'' + 1.2y' + 5y = 0: characteristic roots?",
    {"a": 3, "b": 1.2, "c": 5}, ["r1", "r2"])
row("casual", "characteristic_roots",
    "mass 2.5, damping coeff 9.1, stiffness 4.6 - roots of the characteristic eq? and which damping case is it",
    {"a": 2.5, "b": 9.1, "c": 4.6}, ["r1", "r2", "damping"])

row("equation", "second_order_homogeneous_ivp",
    "y'' + 0.8y' + 6.5y = 0, y(0) = 0.15, y'(0) = -0.4. What is y(2.3)?",
    {"a": 1, "b": 0.8, "c": 6.5, "y0": 0.15, "v0": -0.4, "t": 2.3}, ["y"])
row("word", "second_order_homogeneous_ivp",
    "Our seismometer obeys 1.2 x'' + 7.2 x' + 10.8 x = 0. It starts at x = 0.02 with velocity 0.5. Where is "
    "it at t = 0.75, and what is the damping case?",
    {"a": 1.2, "b": 7.2, "c": 10.8, "y0": 0.02, "v0": 0.5, "t": 0.75}, ["y", "damping"])

row("word", "simple_harmonic_motion",
    "Lab: a 0.35 kg mass on a spring of 21.7 N/m is pulled 4.5 cm from equilibrium and given v(0) = -0.12 m/s. "
    "Where is it at 1.3 s, and what are the amplitude and period?",
    {"m": 0.35, "k": 21.7, "x0": 0.045, "v0": -0.12, "t": 1.3}, ["x", "amplitude", "period"])
row("terse", "simple_harmonic_motion",
    "SHM m=2.4 k=150 x0=-0.08 v0=0.3 t=0.5: omega, period",
    {"m": 2.4, "k": 150, "x0": -0.08, "v0": 0.3, "t": 0.5}, ["omega", "period"])

row("equation", "forced_oscillator_ivp",
    "y'' + 0.25y' + 9y = 1.4cos(2.2t), y(0) = 0.1, y'(0) = 0. Find y(4).",
    {"a": 1, "b": 0.25, "c": 9, "F0": 1.4, "w": 2.2, "y0": 0.1, "v0": 0, "t": 4}, ["y"])
row("implicit", "forced_oscillator_ivp",
    "Footbridge model: 2 y'' + 50 y = 6 cos(5 t), starting at rest with y(0) = 0 and y'(0) = 0. Is the "
    "walking load in resonance, and what is the deflection at t = 2.5?",
    {"a": 2, "b": 0, "c": 50, "F0": 6, "w": 5, "y0": 0, "v0": 0, "t": 2.5}, ["y", "resonant"])

row("casual", "undamped_resonance",
    "undamped 3.5 kg mass on a 224 N/m spring, starts at rest, driven by a 12 N force right at its natural "
    "frequency. displacement at 2.2 s and the envelope there?",
    {"m": 3.5, "k": 224, "F0": 12, "t": 2.2}, ["y", "envelope"])
row("terse", "undamped_resonance",
    "pure resonance m=0.8 k=45 F0=1.7, envelope at t=6.5",
    {"m": 0.8, "k": 45, "F0": 1.7, "t": 6.5}, ["envelope"])

row("equation", "undetermined_coefficients_exponential",
    "y'' + 2.5y' + 1.5y = 4e^(0.5t), y(0) = 1, y'(0) = 0. Particular coefficient A and y(1.4)?",
    {"a": 1, "b": 2.5, "c": 1.5, "F": 4, "s": 0.5, "y0": 1, "v0": 0, "t": 1.4}, ["A", "y"])
row("casual", "undetermined_coefficients_exponential",
    "y'' - y' - 2y = 3e^(2t), y(0)=0, y'(0)=0.5 -- the forcing hits a root right? whats A and the multiplicity, y(0.8)",
    {"a": 1, "b": -1, "c": -2, "F": 3, "s": 2, "y0": 0, "v0": 0.5, "t": 0.8},
    ["A", "resonance_multiplicity", "y"])

row("equation", "undetermined_coefficients_polynomial",
    "y'' + 3y' + 2.5y = 1.2 + 0.8t + t^2, y(0) = 0, y'(0) = 1. Particular polynomial and y(0.9)?",
    {"a": 1, "b": 3, "c": 2.5, "p": [1.2, 0.8, 1], "y0": 0, "v0": 1, "t": 0.9}, ["particular", "y"])
row("casual", "undetermined_coefficients_polynomial",
    "y''+4y = 5t-2, y(0)=0.3, y'(0)=0, what's y(1.25)",
    {"a": 1, "b": 0, "c": 4, "p": [-2, 5], "y0": 0.3, "v0": 0, "t": 1.25}, ["y"])

# ---- Laplace transforms --------------------------------------------------

row("word", "convolution_integral",
    "The system's impulse response is e^(-0.8t) sin(2t) and the input ramps as t. By convolution, what is "
    "the output at t = 3?",
    {"f": "t", "g": "exp(-0.8*t)*sin(2*t)", "t": 3}, ["value"])
row("terse", "convolution_integral",
    "(f*g)(1.7), f = cos(t), g = t^2",
    {"f": "cos(t)", "g": "t^2", "t": 1.7}, ["value"])

row("equation", "ode_impulse_response",
    "Plant: 0.4 y'' + 1.1 y' + 5 y = delta(t), at rest before. Impulse response at t = 0.9 s?",
    {"a": 0.4, "b": 1.1, "c": 5, "t": 0.9}, ["h"])
row("casual", "ode_impulse_response",
    "hammer test on a rig modelled as 2y'' + 0.6y' + 30y, what's the impulse response h(1.25)",
    {"a": 2, "b": 0.6, "c": 30, "t": 1.25}, ["h"])

row("equation", "inverse_laplace_transform",
    "f(t) = L^-1{(2s + 7)/(s^2 + 4s + 13)}; value at t = 0.6",
    {"F": "(2*s + 7)/(s^2 + 4*s + 13)", "t": 0.6}, ["f"])
row("implicit", "inverse_laplace_transform",
    "The output in the s-domain is 5/(s(s + 2.5)). What is the output in time at t = 1.2 s?",
    {"F": "5/(s*(s + 2.5))", "t": 1.2}, ["f"])

row("equation", "laplace_time_shift",
    "Laplace transform of u(t - 1.5)(t - 1.5)^2, evaluated at s = 2",
    {"f": "t^2", "c": 1.5, "s": 2}, ["F"])
row("word", "laplace_time_shift",
    "A heater switches on at t = 3 min and then delivers sin(t - 3). What is the transform of this delayed "
    "input at s = 0.8, and the transform of the undelayed sin t there?",
    {"f": "sin(t)", "c": 3, "s": 0.8}, ["F", "G"])

row("terse", "laplace_transform",
    "L{t cos(3t)} at s = 4.5, and abscissa of convergence",
    {"f": "t*cos(3*t)", "s": 4.5}, ["F", "sigma"])
row("word", "laplace_transform",
    "The load on the beam decays as 8e^(-1.5t) sin(4t). What is its Laplace transform evaluated at s = 1?",
    {"f": "8*exp(-1.5*t)*sin(4*t)", "s": 1}, ["F"])

row("word", "partial_fraction_residues",
    "To invert a transfer function I need (4s + 1)/((s + 0.5)(s + 3)(s - 1)) in partial fractions. What are "
    "the poles and their residues?",
    {"F": "(4*s + 1)/((s + 0.5)*(s + 3)*(s - 1))"}, ["poles", "residues"])
row("terse", "partial_fraction_residues",
    "residues of 7/(s^2 + 5s + 4)",
    {"F": "7/(s^2 + 5*s + 4)"}, ["residues"])

row("implicit", "ode_step_response",
    "Second-order plant 2 y'' + 3.4 y' + 18 y driven by a unit step from rest: output at t = 0.8 s and where "
    "it settles?",
    {"a": 2, "b": 3.4, "c": 18, "t": 0.8}, ["y", "final_value"])
row("casual", "ode_step_response",
    "unit step into y''+0.9y'+2.1y starting from rest, value at t=3?",
    {"a": 1, "b": 0.9, "c": 2.1, "t": 3}, ["y"])

# ---- linear systems ------------------------------------------------------

row("terse", "phase_portrait_2x2",
    "x' = Ax, A = [[-0.5, 2], [-1.5, -0.3]]: type and stability of the origin",
    {"A": [[-0.5, 2], [-1.5, -0.3]]}, ["type", "stability"])
row("word", "phase_portrait_2x2",
    "Two coupled compartments: x' = -1.2x + 0.4y, y' = 0.7x - 0.9y. Classify the origin and give the eigenvalues.",
    {"A": [[-1.2, 0.4], [0.7, -0.9]]}, ["type", "lambda1", "lambda2"])

row("implicit", "linear_system_solution",
    "Two-compartment drug model: x1' = -0.85 x1 + 0.12 x2, x2' = 0.35 x1 - 0.12 x2, with 100 mg in the "
    "first compartment and none in the second at the start. How much is in each at t = 2 h?",
    {"A": [[-0.85, 0.12], [0.35, -0.12]], "x0": [100, 0], "t": 2}, ["x"])
row("terse", "linear_system_solution",
    "e^(At) x0 with A = [[0, 1], [-4, -0.6]], x0 = [0.5, 0], t = 1.8; first component",
    {"A": [[0, 1], [-4, -0.6]], "x0": [0.5, 0], "t": 1.8}, ["x1"])

row("word", "routh_hurwitz",
    "Our closed loop has characteristic polynomial s^3 + 4.2s^2 + 5.5s + 26. Is it stable, and how many "
    "poles are in the right half-plane?",
    {"coeffs": [1, 4.2, 5.5, 26]}, ["stable", "rhp_roots"])
row("terse", "routh_hurwitz",
    "routh array first column for s^4 + 3s^3 + 5.5s^2 + 4s + 1.2, stable?",
    {"coeffs": [1, 3, 5.5, 4, 1.2]}, ["first_column", "stable"])

row("equation", "linear_system_stability",
    "x' = Ax with A = [[-2, 1, 0], [0.5, -1.5, 0.3], [0, 1.2, -0.8]]. Asymptotically stable? Characteristic polynomial?",
    {"A": [[-2, 1, 0], [0.5, -1.5, 0.3], [0, 1.2, -0.8]]}, ["stable", "char_poly"])
row("casual", "linear_system_stability",
    "is x'=Ax stable for A=[[0.2,1],[-3,-0.5]]? how many unstable eigenvalues",
    {"A": [[0.2, 1], [-3, -0.5]]}, ["stable", "unstable_eigenvalues"])

# ---- numerical methods ---------------------------------------------------

row("word", "backward_euler_method",
    "Stiff test problem y' = -35(y - cos t), y(0) = 0. With backward Euler and h = 0.05, what do I get after 4 steps?",
    {"f": "-35*(y - cos(t))", "t0": 0, "y0": 0, "h": 0.05, "n": 4}, ["y_n"])
row("terse", "backward_euler_method",
    "implicit euler, y' = -2.4y + t^2, y(0.5) = 1.3, h = 0.25, n = 3",
    {"f": "-2.4*y + t^2", "t0": 0.5, "y0": 1.3, "h": 0.25, "n": 3}, ["y_n", "t_n"])

row("implicit", "cfl_condition",
    "Pollutant carried down a river at 1.35 m/s, grid spacing 25 m, time step 15 s with the upwind scheme. "
    "What is the Courant number and is the run stable?",
    {"c": 1.35, "dx": 25, "dt": 15}, ["courant", "stable"])
row("terse", "cfl_condition",
    "upwind advection c = -0.6, dx = 0.02, dt = 0.04: courant number, max dt",
    {"c": -0.6, "dx": 0.02, "dt": 0.04}, ["courant", "dt_max"])

row("casual", "runge_kutta_4",
    "checking my solver against a hand value: classical rk4 on y' = y(1 - y), y(0) = 0.2, step 0.25, 4 "
    "steps. what should y be at the end?",
    {"f": "y*(1 - y)", "t0": 0, "y0": 0.2, "h": 0.25, "n": 4}, ["y_n"])
row("terse", "runge_kutta_4",
    "rk4 dy/dt = -t*y^2, y(1) = 2, h = 0.1, 3 steps",
    {"f": "-t*y^2", "t0": 1, "y0": 2, "h": 0.1, "n": 3}, ["y_n"])

row("word", "crank_nicolson_steps",
    "Crank-Nicolson with mesh ratio 0.8 on the grid values 0, 20, 35, 20, 0, ends held fixed. What are the "
    "values after two steps?",
    {"r": 0.8, "u": [0, 20, 35, 20, 0], "n": 2}, ["u"])
row("terse", "crank_nicolson_steps",
    "CN r=2.5 n=1 u=[10, 4, 7, 3, 6]",
    {"r": 2.5, "n": 1, "u": [10, 4, 7, 3, 6]}, ["u"])

row("word", "euler_method",
    "Worked example for my students: Euler's method on dy/dt = 0.5y - t with y(0) = 2, step 0.2, 5 steps. "
    "What is the final value?",
    {"f": "0.5*y - t", "t0": 0, "y0": 2, "h": 0.2, "n": 5}, ["y_n"])
row("casual", "euler_method",
    "euler on y'=cos(t)-y, y(1)=0.3, step .15, 4 steps?",
    {"f": "cos(t) - y", "t0": 1, "y0": 0.3, "h": 0.15, "n": 4}, ["y_n"])

row("implicit", "euler_error_exponential",
    "For y' = -1.8y, y(0) = 5, how far off is forward Euler with h = 0.05 after 20 steps, absolutely and relatively?",
    {"k": -1.8, "y0": 5, "h": 0.05, "n": 20}, ["error", "relative_error"])
row("casual", "euler_error_exponential",
    "y'=0.7y, y0=100, h=0.25, n=8: euler value vs exact value?",
    {"k": 0.7, "y0": 100, "h": 0.25, "n": 8}, ["y_euler", "y_exact"])

row("word", "heat_ftcs_steps",
    "Explicit FTCS with r = 0.4 on the grid 0, 15, 30, 45, 30, 15, 0 with fixed ends. What are the values "
    "after three steps?",
    {"r": 0.4, "u": [0, 15, 30, 45, 30, 15, 0], "n": 3}, ["u"])
row("terse", "heat_ftcs_steps",
    "ftcs r=0.55 n=2 u=5,12,9,4,1 -- values, and is r ok?",
    {"r": 0.55, "n": 2, "u": [5, 12, 9, 4, 1]}, ["u", "stable_ratio"])

row("word", "midpoint_method",
    "Use the explicit midpoint method on y' = t - 0.6y, y(0) = 1.5, with h = 0.3 for 4 steps.",
    {"f": "t - 0.6*y", "t0": 0, "y0": 1.5, "h": 0.3, "n": 4}, ["y_n"])
row("equation", "midpoint_method",
    "y' = y^2 - t, y(0) = 0.5; midpoint rule, h = 0.1, 6 steps. y_6 = ?",
    {"f": "y^2 - t", "t0": 0, "y0": 0.5, "h": 0.1, "n": 6}, ["y_n"])

row("implicit", "improved_euler_method",
    "Coffee cooling dy/dt = -0.25(y - 20), y(0) = 85. Heun's method with 2-minute steps, 5 steps: what "
    "temperature does it predict?",
    {"f": "-0.25*(y - 20)", "t0": 0, "y0": 85, "h": 2, "n": 5}, ["y_n"])
row("terse", "improved_euler_method",
    "improved euler y' = t*sqrt(y), y(0)=1, h=0.2, n=3",
    {"f": "t*sqrt(y)", "t0": 0, "y0": 1, "h": 0.2, "n": 3}, ["y_n"])

row("implicit", "explicit_step_limit",
    "The stiffest mode of my system has eigenvalue -450. What is the largest step classical rk4 can take "
    "without blowing up?",
    {"method": "rk4", "lam": -450}, ["h_max"])
row("casual", "explicit_step_limit",
    "heun on y' = -12.5y, whats the biggest stable h",
    {"method": "heun", "lam": -12.5}, ["h_max"])

row("word", "runge_kutta_4_system",
    "Predator-prey run with RK4: x' = 0.8x - 0.05xy, y' = -0.6y + 0.01xy, x(0) = 40, y(0) = 9, step 0.5, "
    "2 steps. What are x and y at the end?",
    {"f": "0.8*x - 0.05*x*y", "g": "-0.6*y + 0.01*x*y", "t0": 0, "x0": 40, "y0": 9, "h": 0.5, "n": 2},
    ["x_n", "y_n"])
row("equation", "runge_kutta_4_system",
    "x' = y, y' = -x - 0.3y, x(0) = 1, y(0) = 0; RK4 with h = 0.2 for 5 steps, x at the end?",
    {"f": "y", "g": "-x - 0.3*y", "t0": 0, "x0": 1, "y0": 0, "h": 0.2, "n": 5}, ["x_n"])

row("implicit", "amplification_factor",
    "For the trapezoidal rule with h = 0.04 on a mode with lambda = -80, what factor multiplies the "
    "solution each step, and is it stable?",
    {"method": "trapezoidal", "h": 0.04, "lam": -80}, ["R", "stable"])
row("casual", "amplification_factor",
    "forward euler, lambda=-15, h=0.15, magnitude of the amplification factor? stable?",
    {"method": "euler", "lam": -15, "h": 0.15}, ["abs_R", "stable"])

row("implicit", "explicit_heat_stability",
    "Copper bar, diffusivity 1.11e-4 m^2/s, dx = 0.005 m, dt = 0.1 s in the explicit scheme. What is the "
    "mesh ratio, and will it stay stable?",
    {"alpha": 0.000111, "dx": 0.005, "dt": 0.1}, ["r", "stable"])
row("terse", "explicit_heat_stability",
    "ftcs alpha=0.8 dx=0.1 dt=0.0075: r and dt_max",
    {"alpha": 0.8, "dx": 0.1, "dt": 0.0075}, ["r", "dt_max"])


if __name__ == "__main__":
    main(ROWS, OUT, __doc__)
