#!/usr/bin/env python3
"""Expected answers of the tutor question table (tutor.jsonl).

A sixth table of differential-equations questions written apart from the
question reader: two per capability, worded the way students type them into a
tutoring chat or a help forum while doing their coursework. Many give two or
three sentences of context first (a lab, a homework sheet, a bank loan, a
medicine, a bridge, a pond, a guitar string, an epidemic, a hot plate, a car
suspension); the mathematics is sometimes typed inline (^, primes, dy/dt,
y(0)=...) and sometimes only described in words; some ask for two results,
some are polite, some are messy (typos, lower case, no punctuation), and units
are written out in words.

Each row holds the capability that answers it, every input the question
states (in the capability's own units and forms: a percentage is written as a
fraction, "5 cm" as 0.05 when the rest is in metres, a clock interval as its
length in hours, u_tt = 9 u_xx as the speed c = 3) and one to three of the
capability's outputs that the question asks for.

The outputs are recomputed from the stated inputs alone, independently of the
program, by the first-principles routines of homework_values.py beside this
file: closed forms evaluated with mpmath at 40 digits, sympy for exact
solutions, transforms and integrals, and the numerical methods carried out
step by step in mpmath. Numbers are written rounded to 12 significant digits.

    python3 tutor_values.py           writes tutor.jsonl beside this file
    python3 tutor_values.py --print   prints the rows instead
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "tutor.jsonl")
sys.path.insert(0, HERE)

from homework_values import main  # noqa: E402  (the shared computations and the writer)

ROWS = []


def row(style, key, q, inputs, out):
    ROWS.append({"q": q, "key": key, "inputs": inputs, "style": style, "out": out})


# ---- first-order equations: exponential models ------------------------------

row("implicit", "radiometric_age",
    "In our archaeology lab we tested a piece of bone that still has 41% of its original carbon-14. "
    "Our teacher says to take the half-life as 5700 years. How old is the bone?",
    {"T": 5700, "p": 0.41}, ["t"])
row("casual", "radiometric_age",
    "hi, geology homework: a rock still has 62 percent of its uranium-235, half life is 704 million "
    "years. how old is the rock",
    {"T": 704e6, "p": 0.62}, ["t"])

row("implicit", "doubling_time",
    "My student loan grows with continuous interest at 6.5% per year and I am not paying anything "
    "back yet. How long until what I owe has doubled?",
    {"k": 0.065}, ["t_char"])
row("implicit", "doubling_time",
    "The drug level in a patient's blood falls off exponentially with rate constant -0.18 per hour. "
    "After how many hours is only half of it left?",
    {"k": -0.18}, ["t_char"])

row("word", "torricelli_draining",
    "A rain barrel drains through a hole in the bottom so that dh/dt = -0.15 sqrt(h), with h in feet "
    "and t in minutes. It starts 3.2 feet full. How high is the water after 6 minutes, and when is "
    "the barrel empty?",
    {"h0": 3.2, "k": 0.15, "t": 6}, ["h", "t_empty"])
row("implicit", "torricelli_draining",
    "Water leaks out of a tank so that its depth drops at a rate of 0.4 times the square root of "
    "the depth (feet per minute). The water starts 9 feet deep. How deep is it after 2 minutes?",
    {"h0": 9, "k": 0.4, "t": 2}, ["h"])

row("equation", "quadratic_ode_blowup",
    "dy/dt = 0.5 y^2 with y(0) = 1.6. Find y(0.8) and the time where the solution blows up.",
    {"k": 0.5, "y0": 1.6, "t": 0.8}, ["y", "blowup_time"])
row("casual", "quadratic_ode_blowup",
    "tutor q: y' = 2y^2 starting at y(0)=0.3, what is y(1) and at what time does it shoot off to "
    "infinity??",
    {"k": 2, "y0": 0.3, "t": 1}, ["y", "blowup_time"])

row("terse", "autonomous_equilibria",
    "equilibria of y' = y^2 (y - 3)(y + 1), classify stability",
    {"f": "y^2*(y - 3)*(y + 1)"}, ["equilibria", "stability"])
row("word", "autonomous_equilibria",
    "For a fish pond with constant harvesting we got the model dy/dt = y(4 - y) - 3, with y in "
    "thousands of fish. What are the equilibrium populations and which ones are stable?",
    {"f": "y*(4 - y) - 3"}, ["equilibria", "stability"])

row("implicit", "exponential_growth_value",
    "Our lab culture starts with 250 bacteria and grows continuously at a rate of 0.42 per hour. "
    "How many bacteria will there be after 7.5 hours?",
    {"y0": 250, "k": 0.42, "t": 7.5}, ["y"])
row("implicit", "exponential_growth_value",
    "I put 1800 dollars in a savings account paying 3.75% interest compounded continuously. how "
    "much is in it after 12 years",
    {"y0": 1800, "k": 0.0375, "t": 12}, ["y"])

row("implicit", "exponential_from_two_points",
    "An epidemic had 340 cases on day 3 and 1150 cases on day 8. If the growth is exponential, "
    "what is the growth rate and how many cases were there on day 0?",
    {"t1": 3, "y1": 340, "t2": 8, "y2": 1150}, ["k", "y0"])
row("terse", "exponential_from_two_points",
    "fit y = y0 e^(kt) through (1, 52) and (6, 19), find k",
    {"t1": 1, "y1": 52, "t2": 6, "y2": 19}, ["k"])

row("implicit", "linear_drag_velocity",
    "A 0.8 kg ball is dropped from rest and feels air resistance 0.3v newtons (v in m/s). Use "
    "g = 9.81. What is its velocity after 2.5 seconds, and what is its terminal velocity?",
    {"m": 0.8, "c": 0.3, "g": 9.81, "v0": 0, "t": 2.5}, ["v", "v_terminal"])
row("casual", "linear_drag_velocity",
    "skydiver problem: mass 72 kg, drag linear in speed with coefficient 12 kg per second, g = 9.8, "
    "she starts at 4 m/s downward. whats the terminal speed, and how fast is she going after 10 "
    "seconds",
    {"m": 72, "c": 12, "g": 9.8, "v0": 4, "t": 10}, ["v_terminal", "v"])

row("implicit", "quadratic_drag_velocity",
    "A 65 kg skydiver falls with an air drag of 0.22 v^2. Starting from rest, how fast is she "
    "falling after 4 seconds, and what is her terminal velocity? Take g = 9.81.",
    {"m": 65, "c": 0.22, "g": 9.81, "v0": 0, "t": 4}, ["v", "v_terminal"])
row("equation", "quadratic_drag_velocity",
    "m v' = m g - c v^2 with m = 0.05, c = 0.0004, g = 9.8 and v(0) = 2. Find v(3).",
    {"m": 0.05, "c": 0.0004, "g": 9.8, "v0": 2, "t": 3}, ["v"])

row("equation", "linear_first_order",
    "y' + 0.7y = 5, y(0) = 2. what is y(3), and what is the steady state?",
    {"a": 0.7, "b": 5, "y0": 2, "t": 3}, ["y", "y_steady"])
row("implicit", "linear_first_order",
    "A drip puts medicine into my blood at 20 mg per hour and my body removes a quarter of what is "
    "there each hour (continuously). I start with none of it. How much is in me after 6 hours?",
    {"a": 0.25, "b": 20, "y0": 0, "t": 6}, ["y"])

row("equation", "linear_first_order_exponential_forcing",
    "Could you help me solve y' + 2y = 3e^(-0.5t) with y(0) = 1? I need y(1.5).",
    {"a": 2, "b": 3, "c": -0.5, "y0": 1, "t": 1.5}, ["y"])
row("terse", "linear_first_order_exponential_forcing",
    "y' + 0.4y = 6 exp(-0.4t), y(0) = 0, y(2.5) = ? resonant case?",
    {"a": 0.4, "b": 6, "c": -0.4, "y0": 0, "t": 2.5}, ["y", "resonant"])

row("word", "gompertz_growth",
    "A tumour grows by the Gompertz model with rate 0.12 per day and a maximum size of 5000 cells. "
    "It starts at 200 cells. How big is it after 10 days?",
    {"y0": 200, "r": 0.12, "K": 5000, "t": 10}, ["y"])
row("casual", "gompertz_growth",
    "gompertz y' = 0.45 y ln(80/y), y(0)=5, need y(3) pls",
    {"y0": 5, "r": 0.45, "K": 80, "t": 3}, ["y"])

row("word", "logistic_harvesting",
    "A pond can hold at most 1200 fish and they grow logistically at 0.8 per year. We take out 150 "
    "fish per year. What are the equilibrium populations?",
    {"r": 0.8, "K": 1200, "H": 150}, ["y_high", "y_low"])
row("implicit", "logistic_harvesting",
    "A deer herd grows at rate 0.35 per year when small, and the forest has room for 600 deer. "
    "Hunters take 40 a year now. What is the most they could take each year without the herd "
    "eventually dying out?",
    {"r": 0.35, "K": 600, "H": 40}, ["H_critical"])

row("word", "logistic_inflection",
    "A rumour spreads logistically through a school of 900 students at rate 0.6 per day, starting "
    "with 12 students who know it. When is it spreading fastest, and how many students per day "
    "hear it then?",
    {"P0": 12, "r": 0.6, "K": 900}, ["t_inflection", "max_rate"])
row("terse", "logistic_inflection",
    "logistic P0=40 r=0.25 K=2000 time of inflection point",
    {"P0": 40, "r": 0.25, "K": 2000}, ["t_inflection"])

row("equation", "logistic_value",
    "dP/dt = 0.3P(1 - P/4500), P(0) = 350. find P(9)",
    {"P0": 350, "r": 0.3, "K": 4500, "t": 9}, ["P"])
row("casual", "logistic_value",
    "our app has 150 users, the market maxes out at 20000, and growth is logistic with rate 0.9 "
    "per month. how many users after 6 months??",
    {"P0": 150, "r": 0.9, "K": 20000, "t": 6}, ["P"])

row("implicit", "mixing_tank",
    "A 400 litre tank holds pure water. Brine with 0.05 kg of salt per litre flows in at 8 litres "
    "per minute and the well-mixed solution flows out at the same rate. How much salt is in the "
    "tank after 30 minutes, and how much in the long run?",
    {"V": 400, "r": 8, "c_in": 0.05, "A0": 0, "t": 30}, ["A", "A_limit"])
row("implicit", "mixing_tank",
    "a 120 litre fish tank has 15 grams of dye in it. clean water runs in at 4 litres per minute "
    "and the stirred water runs out just as fast. what is the dye concentration after 20 minutes",
    {"V": 120, "r": 4, "c_in": 0, "A0": 15, "t": 20}, ["concentration"])

row("implicit", "newton_cooling_constant",
    "In our physics lab a beaker of water at 85 degrees cools in a 22 degree room. After 8 minutes "
    "the thermometer reads 61 degrees. What is the cooling constant?",
    {"T0": 85, "Ta": 22, "T1": 61, "t1": 8}, ["k"])
row("casual", "newton_cooling_constant",
    "coffee starts at 95C, room is 19C, its 70C after 10 min. whats k",
    {"T0": 95, "Ta": 19, "T1": 70, "t1": 10}, ["k"])

row("word", "newton_cooling_temperature",
    "A hot plate switched off at 240 degrees C cools in a 25 degree kitchen with cooling constant "
    "0.07 per minute. What is its temperature after 15 minutes?",
    {"T0": 240, "Ta": 25, "k": 0.07, "t": 15}, ["T"])
row("implicit", "newton_cooling_temperature",
    "A can of soda from the fridge at 4 degrees sits on a picnic table in 30 degree air. The gap "
    "between its temperature and the air shrinks at 9% of the gap per minute. What is its "
    "temperature after 12 minutes?",
    {"T0": 4, "Ta": 30, "k": 0.09, "t": 12}, ["T"])

row("implicit", "newton_cooling_time",
    "A pie comes out of the oven at 180 degrees into a 21 degree kitchen, and its cooling constant "
    "is 0.045 per minute. How long until it is down to 60 degrees so we can eat it?",
    {"T0": 180, "Ta": 21, "k": 0.045, "T1": 60}, ["t"])
row("terse", "newton_cooling_time",
    "newton cooling T0=75 Ta=5 k=0.12, when is T=30",
    {"T0": 75, "Ta": 5, "k": 0.12, "T1": 30}, ["t"])

row("implicit", "half_life_decay",
    "A hospital receives 120 mg of iodine-131, which has a half-life of 8.02 days. How much is left "
    "after 20 days, and what is the decay constant?",
    {"N0": 120, "T": 8.02, "t": 20}, ["N", "k"])
row("casual", "half_life_decay",
    "caffeine half life is about 5.5 hours, i drank 240 mg at 8am, how much is still in me at 11pm",
    {"N0": 240, "T": 5.5, "t": 15}, ["N"])

row("casual", "separable_power",
    "hey so i have dy/dt = 1.5t^2 y and y(0) = 0.8, whats y when t is 1.2? thx",
    {"a": 1.5, "n": 2, "y0": 0.8, "t": 1.2}, ["y"])
row("terse", "separable_power",
    "separable y' = -0.6 t^3 y, y(0)=4, y(2)=?",
    {"a": -0.6, "n": 3, "y0": 4, "t": 2}, ["y"])

row("equation", "slope_field",
    "For dy/dt = t^2 - y, what is the slope of the direction field at (1.5, -0.5), and the angle "
    "of the little line segment in degrees?",
    {"f": "t^2 - y", "t": 1.5, "y": -0.5}, ["slope", "angle_deg"])
row("casual", "slope_field",
    "drawing the slope field for y' = y*sin(t) by hand, whats the slope at t=2 y=3",
    {"f": "y*sin(t)", "t": 2, "y": 3}, ["slope"])

row("implicit", "exponential_time_to_reach",
    "A town of 8400 people grows continuously at 2.3% a year. When will it reach 12000 people?",
    {"y0": 8400, "y1": 12000, "k": 0.023}, ["t"])
row("implicit", "exponential_time_to_reach",
    "My medicine level starts at 80 mg and decays at a continuous rate of 0.14 per hour. The doctor "
    "says I can take the next dose once it is down to 25 mg. How many hours do I wait?",
    {"y0": 80, "y1": 25, "k": -0.14}, ["t"])

row("casual", "bernoulli_equation",
    "could you help me find y(0.5) for y' + 3y = 2y^3 with y(0) = 0.4? my professor said its a "
    "bernoulli equation but im lost",
    {"p": 3, "q": 2, "n": 3, "y0": 0.4, "t": 0.5}, ["y"])
row("terse", "bernoulli_equation",
    "bernoulli y' - 0.5y = -1.5y^2, y(0)=2, find y(4)",
    {"p": -0.5, "q": -1.5, "n": 2, "y0": 2, "t": 4}, ["y"])

# ---- second-order equations and oscillations ---------------------------------

row("equation", "cauchy_euler_ivp",
    "t^2 y'' - 2t y' + 2y = 0 with y(1) = 3, y'(1) = 1. find y(2.2)",
    {"a": 1, "b": -2, "c": 2, "y1": 3, "v1": 1, "t": 2.2}, ["y"])
row("terse", "cauchy_euler_ivp",
    "euler equation 2t^2y'' + 5ty' - 2y = 0, y(1)=1, y'(1)=-1, y(3)?",
    {"a": 2, "b": 5, "c": -2, "y1": 1, "v1": -1, "t": 3}, ["y"])

row("implicit", "practical_resonance",
    "Our car suspension model has mass 1.2, damping 0.9 and spring constant 30, and the road "
    "pushes it with a force of amplitude 5. At what driving frequency is the steady amplitude "
    "largest, and what is that amplitude?",
    {"m": 1.2, "c": 0.9, "k": 30, "F0": 5}, ["omega_r", "amplitude_max"])
row("implicit", "practical_resonance",
    "A washing machine drum sits on springs: m = 3, c = 2.5, k = 48, and it is shaken with a force "
    "of amplitude 7. Which driving frequency shakes it the most?",
    {"m": 3, "c": 2.5, "k": 48, "F0": 7}, ["omega_r"])

row("equation", "steady_state_amplitude",
    "y'' + 0.6y' + 9y = 4cos(2.5t). find the amplitude and the phase lag of the steady state",
    {"a": 1, "b": 0.6, "c": 9, "F0": 4, "w": 2.5}, ["amplitude", "phase_lag"])
row("word", "steady_state_amplitude",
    "We model a guitar string's motion as 2y'' + 0.3y' + 50y = 1.2 cos(4.8t). What is the gain "
    "(amplitude per unit force) of the long-term response at this driving frequency?",
    {"a": 2, "b": 0.3, "c": 50, "F0": 1.2, "w": 4.8}, ["gain"])

row("equation", "boundary_value_problem",
    "y'' + 4y = 2, y(0) = 1, y(1) = 0. find y(0.4) and y'(0)",
    {"p": 0, "q": 4, "r": 2, "xa": 0, "xb": 1, "ya": 1, "yb": 0, "x": 0.4}, ["y", "slope_a"])
row("word", "boundary_value_problem",
    "For my beam project the deflection satisfies y'' - y' - 2y = 3 on 0 <= x <= 2 with y(0) = 0 and "
    "y(2) = 1. What is the deflection at x = 1.2?",
    {"p": -1, "q": -2, "r": 3, "xa": 0, "xb": 2, "ya": 0, "yb": 1, "x": 1.2}, ["y"])

row("implicit", "damped_oscillator_parameters",
    "A section of a footbridge behaves like a mass-spring-damper with mass 500 kg, damping 800 N s "
    "per metre and stiffness 20000 N per metre. What are its natural frequency and damping ratio?",
    {"m": 500, "c": 800, "k": 20000}, ["omega0", "zeta"])
row("casual", "damped_oscillator_parameters",
    "mass 3 kg, spring k 75, damping 6. is it under or overdamped and whats the damped period",
    {"m": 3, "c": 6, "k": 75}, ["damping", "period_d"])

row("terse", "characteristic_roots",
    "characteristic roots of 2y'' + 3y' - 5y = 0",
    {"a": 2, "b": 3, "c": -5}, ["r1", "r2"])
row("equation", "characteristic_roots",
    "what are the roots of the characteristic equation for y'' + 4y' + 13y = 0, and its "
    "discriminant?",
    {"a": 1, "b": 4, "c": 13}, ["r1", "r2", "discriminant"])

row("implicit", "second_order_homogeneous_ivp",
    "A 1 kg mass on a spring of stiffness 6 N/m with a damper of 5 N s per metre is pulled 2 m from "
    "equilibrium and pushed back towards it at 1 m/s. Where is it after 0.7 seconds?",
    {"a": 1, "b": 5, "c": 6, "y0": 2, "v0": -1, "t": 0.7}, ["y"])
row("word", "second_order_homogeneous_ivp",
    "After a bump our car suspension follows 1.5y'' + 0.6y' + 12y = 0, starting 0.08 m from "
    "equilibrium with no velocity. Where is it after 1.3 seconds, and what kind of damping is this?",
    {"a": 1.5, "b": 0.6, "c": 12, "y0": 0.08, "v0": 0, "t": 1.3}, ["y", "damping"])

row("word", "simple_harmonic_motion",
    "In the lab a 0.25 kg mass hangs on a spring with k = 16 N/m. We pull it down 5 cm and let go. "
    "What are the amplitude (in metres) and the period, and where is it after 0.9 seconds?",
    {"m": 0.25, "k": 16, "x0": 0.05, "v0": 0, "t": 0.9}, ["amplitude", "period", "x"])
row("casual", "simple_harmonic_motion",
    "spring k=20, mass 2, starts at x=0 moving with velocity 1.5. whats the amplitude and angular "
    "frequency, and where is it at t = 0.5",
    {"m": 2, "k": 20, "x0": 0, "v0": 1.5, "t": 0.5}, ["amplitude", "omega", "x"])

row("equation", "forced_oscillator_ivp",
    "y'' + 9y = 2cos(3t), y(0)=0, y'(0)=1. what is y(2) and is this resonance?",
    {"a": 1, "b": 0, "c": 9, "F0": 2, "w": 3, "y0": 0, "v0": 1, "t": 2}, ["y", "resonant"])
row("word", "forced_oscillator_ivp",
    "A footbridge model is y'' + 0.2y' + 4y = 0.5cos(1.8t), starting at rest in its equilibrium "
    "position. What is the displacement y at t = 10?",
    {"a": 1, "b": 0.2, "c": 4, "F0": 0.5, "w": 1.8, "y0": 0, "v0": 0, "t": 10}, ["y"])

row("implicit", "undamped_resonance",
    "A small footbridge with mass 2 and stiffness 18 is pushed by people marching exactly at its "
    "natural frequency, force amplitude 3, starting from rest. What is the displacement after 4 "
    "seconds, and the envelope of the oscillation then?",
    {"m": 2, "k": 18, "F0": 3, "t": 4}, ["y", "envelope"])
row("terse", "undamped_resonance",
    "pure resonance m=0.5 k=8 F0=1 from rest, y(6)",
    {"m": 0.5, "k": 8, "F0": 1, "t": 6}, ["y"])

row("equation", "undetermined_coefficients_exponential",
    "y'' - y' - 2y = 5e^(2t), y(0)=0, y'(0)=0. find the coefficient of the particular solution and "
    "y(1)",
    {"a": 1, "b": -1, "c": -2, "F": 5, "s": 2, "y0": 0, "v0": 0, "t": 1}, ["A", "y"])
row("terse", "undetermined_coefficients_exponential",
    "undetermined coeffs y''+2y'+y = 4e^(0.5t), y(0)=1, y'(0)=0, y(2)",
    {"a": 1, "b": 2, "c": 1, "F": 4, "s": 0.5, "y0": 1, "v0": 0, "t": 2}, ["y"])

row("equation", "undetermined_coefficients_polynomial",
    "y'' + 3y' + 2y = 4t^2 + 1, y(0) = 0, y'(0) = 0. particular solution coefficients and y(1)?",
    {"a": 1, "b": 3, "c": 2, "p": [1, 0, 4], "y0": 0, "v0": 0, "t": 1}, ["particular", "y"])
row("casual", "undetermined_coefficients_polynomial",
    "y''+y=t^3 with y(0)=2 y'(0)=0, what's y at 1.5",
    {"a": 1, "b": 0, "c": 1, "p": [0, 0, 0, 1], "y0": 2, "v0": 0, "t": 1.5}, ["y"])

# ---- Laplace transforms --------------------------------------------------------

row("terse", "convolution_integral",
    "convolution f = t, g = e^(-2t), t = 1.5",
    {"f": "t", "g": "exp(-2*t)", "t": 1.5}, ["value"])
row("casual", "convolution_integral",
    "convolution of sin(t) with cos(t) evaluated at t = 3?",
    {"f": "sin(t)", "g": "cos(t)", "t": 3}, ["value"])

row("equation", "ode_impulse_response",
    "impulse response of y'' + 4y' + 20y = delta(t), value at t = 0.5",
    {"a": 1, "b": 4, "c": 20, "t": 0.5}, ["h"])
row("word", "ode_impulse_response",
    "A car suspension modelled as 2y'' + 3y' + 10y is at rest when it hits a sharp pothole, which "
    "we treat as a unit impulse. What is the response 1.2 seconds later?",
    {"a": 2, "b": 3, "c": 10, "t": 1.2}, ["h"])

row("equation", "inverse_laplace_transform",
    "inverse laplace of F(s) = (2s + 5)/(s^2 + 4s + 8), value at t = 0.6",
    {"F": "(2*s + 5)/(s^2 + 4*s + 8)", "t": 0.6}, ["f"])
row("terse", "inverse_laplace_transform",
    "L^-1 {3/((s+1)(s+2)(s+4))} at t=2",
    {"F": "3/((s + 1)*(s + 2)*(s + 4))", "t": 2}, ["f"])

row("equation", "laplace_time_shift",
    "Laplace transform of u(t-3)(t-3)^2 evaluated at s = 2",
    {"f": "t^2", "c": 3, "s": 2}, ["F"])
row("word", "laplace_time_shift",
    "In our circuits lab a switch turns on the signal sin(t - 1.5) at t = 1.5 seconds (zero before). "
    "What is the Laplace transform of this delayed signal at s = 0.8?",
    {"f": "sin(t)", "c": 1.5, "s": 0.8}, ["F"])

row("equation", "laplace_transform",
    "find L{t e^(-2t) cos(3t)} at s = 2",
    {"f": "t*exp(-2*t)*cos(3*t)", "s": 2}, ["F"])
row("terse", "laplace_transform",
    "laplace of sinh(2t) + t^3, s=4, abscissa of convergence",
    {"f": "sinh(2*t) + t^3", "s": 4}, ["F", "sigma"])

row("equation", "partial_fraction_residues",
    "partial fractions for (3s + 7)/(s^2 + 5s + 4): what are the poles and residues?",
    {"F": "(3*s + 7)/(s^2 + 5*s + 4)"}, ["poles", "residues"])
row("casual", "partial_fraction_residues",
    "need the residues of 1/(s^3 - s) for my signals hw, and how many poles are there",
    {"F": "1/(s^3 - s)"}, ["residues", "count"])

row("word", "ode_step_response",
    "A hot plate controller behaves like 4y'' + 2y' + y = u(t), where the unit step is switched on "
    "at t = 0 and everything starts at rest. What is the response at t = 3, and its final value?",
    {"a": 4, "b": 2, "c": 1, "t": 3}, ["y", "final_value"])
row("equation", "ode_step_response",
    "step response of y'' + 6y' + 25y = u(t) at t = 0.4",
    {"a": 1, "b": 6, "c": 25, "t": 0.4}, ["y"])

# ---- linear systems --------------------------------------------------------------

row("equation", "phase_portrait_2x2",
    "x' = Ax with A = [[1, 4], [-2, -3]]. what type of equilibrium is the origin and is it stable?",
    {"A": [[1, 4], [-2, -3]]}, ["type", "stability"])
row("terse", "phase_portrait_2x2",
    "classify origin A=[[2, 1],[1, 2]], eigenvalues",
    {"A": [[2, 1], [1, 2]]}, ["type", "lambda1", "lambda2"])

row("equation", "linear_system_solution",
    "x' = [[0, 1], [-4, -1]] x with x(0) = (2, 0). find x(1.5)",
    {"A": [[0, 1], [-4, -1]], "x0": [2, 0], "t": 1.5}, ["x"])
row("word", "linear_system_solution",
    "Two connected ponds: the pollutant amounts obey x1' = -0.3x1 + 0.1x2 and x2' = 0.3x1 - 0.2x2 "
    "(per day), starting with 50 grams in pond 1 and none in pond 2. How much is in pond 1 after "
    "5 days?",
    {"A": [[-0.3, 0.1], [0.3, -0.2]], "x0": [50, 0], "t": 5}, ["x1"])

row("terse", "routh_hurwitz",
    "routh hurwitz s^4 + 2s^3 + 3s^2 + 4s + 5, stable? how many rhp roots",
    {"coeffs": [1, 2, 3, 4, 5]}, ["stable", "rhp_roots"])
row("casual", "routh_hurwitz",
    "control systems hw: the characteristic polynomial is s^3 + 4s^2 + 6s + 3, is the system "
    "stable",
    {"coeffs": [1, 4, 6, 3]}, ["stable"])

row("equation", "linear_system_stability",
    "Is x' = Ax asymptotically stable for A = [[-2, 1, 0], [1, -3, 1], [0, 1, -1]]? characteristic "
    "polynomial too please",
    {"A": [[-2, 1, 0], [1, -3, 1], [0, 1, -1]]}, ["stable", "char_poly"])
row("word", "linear_system_stability",
    "Our three-compartment drug model has matrix [[-1, 0.5, 0], [0.5, -2, 1], [0.2, 0, -0.5]]. How "
    "many of its eigenvalues have positive real part?",
    {"A": [[-1, 0.5, 0], [0.5, -2, 1], [0.2, 0, -0.5]]}, ["unstable_eigenvalues"])

# ---- numerical methods -------------------------------------------------------------

row("equation", "backward_euler_method",
    "use backward euler on y' = -5y + t, y(0) = 2, step 0.1, 4 steps",
    {"f": "-5*y + t", "t0": 0, "y0": 2, "h": 0.1, "n": 4}, ["y_n"])
row("casual", "backward_euler_method",
    "implicit euler for dy/dt = -y^2, y(0)=1, h=0.25, 2 steps pls, what do i get",
    {"f": "-y^2", "t0": 0, "y0": 1, "h": 0.25, "n": 2}, ["y_n"])

row("word", "cfl_condition",
    "In my numerical methods lab the advection speed is 3.5 m/s, the grid spacing is 0.02 m and the "
    "time step is 0.004 s. What is the Courant number, and does the scheme meet the CFL condition?",
    {"c": 3.5, "dx": 0.02, "dt": 0.004}, ["courant", "stable"])
row("terse", "cfl_condition",
    "cfl c=-1.2 dx=0.1 dt=0.05, max dt?",
    {"c": -1.2, "dx": 0.1, "dt": 0.05}, ["dt_max"])

row("equation", "runge_kutta_4",
    "RK4 on y' = y - t^2, y(0) = 0.5, h = 0.2, 3 steps. what is y_3?",
    {"f": "y - t^2", "t0": 0, "y0": 0.5, "h": 0.2, "n": 3}, ["y_n"])
row("casual", "runge_kutta_4",
    "can someone check my rk4: dy/dt = t*y, y(1)=2, h=0.05, 4 steps. final y and final t?",
    {"f": "t*y", "t0": 1, "y0": 2, "h": 0.05, "n": 4}, ["y_n", "t_n"])

row("terse", "crank_nicolson_steps",
    "crank nicolson u = 0, 20, 40, 20, 0 with r = 0.5, 2 steps",
    {"u": [0, 20, 40, 20, 0], "r": 0.5, "n": 2}, ["u"])
row("word", "crank_nicolson_steps",
    "The grid temperatures along a rod are 0, 30, 60, 90, 60, 0 degrees with the ends held fixed. "
    "Using Crank-Nicolson with mesh ratio 1.5, what are they after one time step?",
    {"u": [0, 30, 60, 90, 60, 0], "r": 1.5, "n": 1}, ["u"])

row("casual", "euler_method",
    "doing eulers method by hand for y' = 2t - y starting at y(0) = 1, h = 0.25, 4 steps. what "
    "should i get at the end",
    {"f": "2*t - y", "t0": 0, "y0": 1, "h": 0.25, "n": 4}, ["y_n"])
row("word", "euler_method",
    "The water depth y in a leaking tank follows y' = -0.3 sqrt(y), and it is 4 metres at the start. "
    "Estimate the depth with Euler's method using 6 steps of half a minute each.",
    {"f": "-0.3*sqrt(y)", "t0": 0, "y0": 4, "h": 0.5, "n": 6}, ["y_n"])

row("terse", "euler_error_exponential",
    "euler vs exact, y' = 0.8y, y0 = 3, h = 0.2, n = 5, global error",
    {"k": 0.8, "y0": 3, "h": 0.2, "n": 5}, ["error"])
row("casual", "euler_error_exponential",
    "for y' = -2y, y(0)=1 with step 0.1 and 8 steps, how far is euler off from the true answer? "
    "relative error and exact value pls",
    {"k": -2, "y0": 1, "h": 0.1, "n": 8}, ["relative_error", "y_exact"])

row("word", "heat_ftcs_steps",
    "Heat lab: the rod's grid temperatures are 0, 40, 80, 40, 0 degrees. With the explicit scheme "
    "and r = 0.3, what are they after two time steps, and is that r stable?",
    {"u": [0, 40, 80, 40, 0], "r": 0.3, "n": 2}, ["u", "stable_ratio"])
row("terse", "heat_ftcs_steps",
    "ftcs u = [10, 25, 35, 25, 10], r = 0.45, 3 steps",
    {"u": [10, 25, 35, 25, 10], "r": 0.45, "n": 3}, ["u"])

row("terse", "midpoint_method",
    "midpoint method, y' = y + t^2, y(0) = 1, h = 0.1, 3 steps",
    {"f": "y + t^2", "t0": 0, "y0": 1, "h": 0.1, "n": 3}, ["y_n"])
row("casual", "midpoint_method",
    "explicit midpoint rule on dy/dt = -3y + 1, y(0.5)=2, h=0.05, 5 steps. whats the approx and "
    "what time does it end at",
    {"f": "-3*y + 1", "t0": 0.5, "y0": 2, "h": 0.05, "n": 5}, ["y_n", "t_n"])

row("terse", "improved_euler_method",
    "heun's method y' = cos(t) - y, y(0)=0, h=0.2, n=3",
    {"f": "cos(t) - y", "t0": 0, "y0": 0, "h": 0.2, "n": 3}, ["y_n"])
row("word", "improved_euler_method",
    "In our modelling course a pie cools by dT/dt = -0.05(T - 20) with T(0) = 180. Using the "
    "improved Euler method with steps of 2 minutes, estimate T after 5 steps.",
    {"f": "-0.05*(y - 20)", "t0": 0, "y0": 180, "h": 2, "n": 5}, ["y_n"])

row("word", "explicit_step_limit",
    "A stiff chemical reaction has a decay rate lambda = -150. What is the largest step size I can "
    "use with RK4 and still be stable?",
    {"method": "rk4", "lam": -150}, ["h_max"])
row("casual", "explicit_step_limit",
    "largest stable h for heun's method on y' = -35y?",
    {"method": "heun", "lam": -35}, ["h_max"])

row("equation", "runge_kutta_4_system",
    "RK4 for the system x' = x - y, y' = x + y with x(0) = 1, y(0) = 0, h = 0.1, 5 steps. x and y "
    "at the end?",
    {"f": "x - y", "g": "x + y", "t0": 0, "x0": 1, "y0": 0, "h": 0.1, "n": 5}, ["x_n", "y_n"])
row("word", "runge_kutta_4_system",
    "Predator-prey model for our ecology lab: x' = 0.5x - 0.02xy, y' = -0.4y + 0.01xy with x(0) = 40 "
    "and y(0) = 15. Doing 4 RK4 steps with h = 0.5, what are x and y?",
    {"f": "0.5*x - 0.02*x*y", "g": "-0.4*y + 0.01*x*y", "t0": 0, "x0": 40, "y0": 15, "h": 0.5, "n": 4},
    ["x_n", "y_n"])

row("terse", "amplification_factor",
    "amplification factor euler, lambda=-8, h=0.3, stable?",
    {"method": "euler", "lam": -8, "h": 0.3}, ["R", "stable"])
row("casual", "amplification_factor",
    "for rk4 with h=0.15 on y' = -12y, whats |R| per step",
    {"method": "rk4", "lam": -12, "h": 0.15}, ["abs_R"])

row("word", "explicit_heat_stability",
    "A copper rod has diffusivity 1.1e-4 m^2/s. With dx = 0.01 m and dt = 0.5 s, what is the mesh "
    "ratio r, and is the explicit scheme stable?",
    {"alpha": 1.1e-4, "dx": 0.01, "dt": 0.5}, ["r", "stable"])
row("implicit", "explicit_heat_stability",
    "heat problem with alpha = 0.02 and grid spacing 0.1, I'm using a time step of 0.3 right now. "
    "what is the biggest time step before the forward-in-time method blows up",
    {"alpha": 0.02, "dx": 0.1, "dt": 0.3}, ["dt_max"])

# ---- boundary value problems and PDEs ---------------------------------------------

row("word", "sturm_liouville_eigenvalues",
    "The vibration modes of a guitar string give y'' + lambda y = 0 on [0, 0.65] with both ends "
    "fixed (y = 0). What is the third eigenvalue?",
    {"bc": "dirichlet-dirichlet", "L": 0.65, "n": 3}, ["lambda_n"])
row("terse", "sturm_liouville_eigenvalues",
    "eigenvalues y'' + lambda y = 0, y(0)=0, y'(2.5)=0, n=2, sqrt of lambda too",
    {"bc": "dirichlet-neumann", "L": 2.5, "n": 2}, ["lambda_n", "sqrt_lambda"])

row("equation", "robin_eigenvalues",
    "y'' + lambda y = 0, y(0) = 0, y'(2) + 0.5y(2) = 0. first eigenvalue?",
    {"L": 2, "h": 0.5, "n": 1}, ["lambda_n"])
row("word", "robin_eigenvalues",
    "A rod on [0, 1.5] is held at zero at the left end and loses heat from the right end (Robin "
    "condition with h = 3). What is the second eigenvalue and its square root?",
    {"L": 1.5, "h": 3, "n": 2}, ["lambda_n", "sqrt_lambda"])

row("terse", "fourier_sine_coefficient",
    "sine series coefficient b_3 of f(x) = x^2 on [0, 2]",
    {"f": "x^2", "L": 2, "n": 3}, ["b_n"])
row("casual", "fourier_sine_coefficient",
    "plucked guitar string shape f(x)=x*(3-x) on 0 to 3, whats b_1 in the sine series",
    {"f": "x*(3 - x)", "L": 3, "n": 1}, ["b_n"])

row("word", "heat_equation_series",
    "A 2 m bar with both ends kept at 0 degrees starts with temperature x(2 - x), and alpha = 0.5. "
    "Using 15 terms of the series, what is u(0.7, 0.3)?",
    {"f": "x*(2 - x)", "L": 2, "alpha": 0.5, "N": 15, "x": 0.7, "t": 0.3}, ["u"])
row("terse", "heat_equation_series",
    "heat eq u_t = 0.1u_xx, L=1, u(x,0) = x^2(1-x), 8 terms, u(0.4, 0.05) and b1",
    {"f": "x^2*(1 - x)", "L": 1, "alpha": 0.1, "N": 8, "x": 0.4, "t": 0.05}, ["u", "b_1"])

row("implicit", "laplace_equation_rectangle",
    "A metal plate 2 by 1 has its top edge held at temperature 50 and the other three edges at 0. "
    "What is the steady temperature at (1, 0.5) using 40 terms?",
    {"f": "50", "a": 2, "b": 1, "N": 40, "x": 1, "y": 0.5}, ["u"])
row("equation", "laplace_equation_rectangle",
    "u_xx + u_yy = 0 on [0,3]x[0,2], u(x,2) = x(3 - x), zero on the other sides, N = 25, u(1.5, 1)?",
    {"f": "x*(3 - x)", "a": 3, "b": 2, "N": 25, "x": 1.5, "y": 1}, ["u"])

row("word", "wave_equation_string_series",
    "A guitar string of length 0.65 is plucked into the shape x(0.65 - x) and released from rest, "
    "with wave speed 3. Using 30 terms, what is the displacement at x = 0.2 when t = 0.1?",
    {"f": "x*(0.65 - x)", "g": "0", "L": 0.65, "c": 3, "N": 30, "x": 0.2, "t": 0.1}, ["u"])
row("equation", "wave_equation_string_series",
    "u_tt = 9u_xx on [0, 1], u(x,0) = 0, u_t(x,0) = x(1 - x), fixed ends, 20 terms, u(0.5, 0.2)?",
    {"f": "0", "g": "x*(1 - x)", "L": 1, "c": 3, "N": 20, "x": 0.5, "t": 0.2}, ["u"])

row("implicit", "dalembert_solution",
    "A very long rope starts with a bump shaped like exp(-x^2) and is let go from rest; waves run "
    "along it at speed 3. What is the displacement at x = 1 after 0.4 seconds?",
    {"f": "exp(-x^2)", "g": "0", "c": 3, "x": 1, "t": 0.4}, ["u"])
row("casual", "dalembert_solution",
    "d'alembert with c=1.5, initial shape sin(x), initial velocity cos(x). u at x=0.5, t=2 ?",
    {"f": "sin(x)", "g": "cos(x)", "c": 1.5, "x": 0.5, "t": 2}, ["u"])

# ---- nonlinear systems and maps --------------------------------------------------------

row("terse", "brusselator_hopf",
    "brusselator a=1.5 b=2.8, stability of equilibrium, critical b",
    {"a": 1.5, "b": 2.8}, ["stability", "b_critical"])
row("casual", "brusselator_hopf",
    "for the chemical oscillator (brusselator) with a = 2 and b = 6, what type is the equilibrium "
    "and is it stable",
    {"a": 2, "b": 6}, ["type", "stability"])

row("equation", "competing_species_equilibrium",
    "x' = x(4 - 2x - y), y' = y(3 - x - 2y). coexistence equilibrium and its type",
    {"a1": 4, "b11": 2, "b12": 1, "a2": 3, "b21": 1, "b22": 2}, ["x_eq", "y_eq", "type"])
row("word", "competing_species_equilibrium",
    "Two fish species compete in a pond: x' = x(1.2 - 0.004x - 0.003y) and "
    "y' = y(0.9 - 0.002x - 0.005y). At what populations can they coexist, and is that stable?",
    {"a1": 1.2, "b11": 0.004, "b12": 0.003, "a2": 0.9, "b21": 0.002, "b22": 0.005},
    ["x_eq", "y_eq", "stability"])

row("terse", "logistic_map_fixed_points",
    "fixed points of x -> 3.4x(1-x) and their stability",
    {"r": 3.4}, ["fixed_points", "stability"])
row("casual", "logistic_map_fixed_points",
    "logistic map with r = 0.8, where are the fixed points and are they stable",
    {"r": 0.8}, ["fixed_points", "stability"])

row("word", "logistic_map_two_cycle",
    "In our chaos seminar the logistic map with r = 3.3 settles into a period-2 cycle. What are the "
    "two points of the cycle and its multiplier?",
    {"r": 3.3}, ["p", "q", "multiplier"])
row("terse", "logistic_map_two_cycle",
    "2-cycle logistic map r=3.5, multiplier, stable?",
    {"r": 3.5}, ["multiplier", "stability"])

row("terse", "lorenz_equilibria",
    "lorenz sigma=10 rho=15 beta=3 equilibria, x and z of C+",
    {"sigma": 10, "rho": 15, "beta": 3}, ["x_c", "z_c"])
row("casual", "lorenz_equilibria",
    "lorenz system with sigma 12, rho 0.6, beta 2. is the origin stable and how many equilibria are "
    "there",
    {"sigma": 12, "rho": 0.6, "beta": 2}, ["origin_stability", "count"])

row("terse", "lorenz_hopf_threshold",
    "lorenz hopf rho_H for sigma=16, beta=4",
    {"sigma": 16, "beta": 4}, ["rho_H"])
row("word", "lorenz_hopf_threshold",
    "Our convection lab is modelled by the Lorenz equations with Prandtl number sigma = 7 and "
    "beta = 1.5. At what value of rho do the steady convection rolls lose their stability?",
    {"sigma": 7, "beta": 1.5}, ["rho_H"])

row("equation", "lotka_volterra_equilibrium",
    "x' = 0.8x - 0.04xy, y' = -0.6y + 0.02xy. equilibrium point and the period of small "
    "oscillations",
    {"a": 0.8, "b": 0.04, "c": 0.6, "d": 0.02}, ["x_eq", "y_eq", "period"])
row("implicit", "lotka_volterra_equilibrium",
    "Rabbits and foxes: rabbits grow at 1.2 per year and are eaten at rate 0.05 per rabbit-fox "
    "meeting, foxes die off at 0.7 per year and gain 0.01 per meeting. How long is one cycle "
    "near the equilibrium?",
    {"a": 1.2, "b": 0.05, "c": 0.7, "d": 0.01}, ["period"])

row("terse", "logistic_map_lyapunov",
    "lyapunov exponent logistic map r=3.2 x0=0.4 n=2000",
    {"r": 3.2, "x0": 0.4, "n": 2000}, ["lyapunov"])
row("casual", "logistic_map_lyapunov",
    "compute the lyapunov exponent for r = 2.8 starting at x0 = 0.15 with 500 iterations, and what "
    "attractor does it end up on",
    {"r": 2.8, "x0": 0.15, "n": 500}, ["lyapunov", "attractor"])

row("equation", "nonlinear_equilibrium_type",
    "x' = x(2 - x - y), y' = y(x - 1). classify the equilibrium (1, 1), with trace and det",
    {"f": "x*(2 - x - y)", "g": "y*(x - 1)", "x0": 1, "y0": 1}, ["type", "trace", "det"])
row("word", "nonlinear_equilibrium_type",
    "A pendulum with friction obeys x' = y, y' = -4 sin(x) - 0.3y. What kind of equilibrium is the "
    "hanging position (0, 0), and is it stable?",
    {"f": "y", "g": "-4*sin(x) - 0.3*y", "x0": 0, "y0": 0}, ["type", "stability"])

row("implicit", "sir_epidemic",
    "An epidemic in a boarding school has transmission rate 0.6 per day and recovery rate 0.25 per "
    "day, with 97% of pupils susceptible and 3% infected at the start. What is R0, and what is the "
    "peak fraction infected?",
    {"beta": 0.6, "gamma": 0.25, "S0": 0.97, "I0": 0.03}, ["R0", "I_max"])
row("casual", "sir_epidemic",
    "sir model beta 0.4 gamma 0.15 S0 0.999 I0 0.001, what fraction never gets sick",
    {"beta": 0.4, "gamma": 0.15, "S0": 0.999, "I0": 0.001}, ["S_inf"])


if __name__ == "__main__":
    main(ROWS, OUT, __doc__)
