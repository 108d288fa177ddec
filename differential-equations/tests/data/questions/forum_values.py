#!/usr/bin/env python3
"""Expected answers of the forum question table (forum.jsonl).

A ninth table of differential-equations questions written apart from the
question reader: two per capability, worded the way people post them on an
online maths help forum or Q&A site. A post often opens with a title-like
line ("Carbon dating - which formula is right?"), then gives some context
(the course, what they tried, the answer the book or a friend got, why they
doubt their own), may paste the problem in inline LaTeX-ish notation
($y'' + 4y' + 3y = 0$, \\frac{dy}{dt}, y_0, e^{-2t}) or plain-text maths with
unicode superscripts, and ends with the ask. Some posts are long, some are a
single line. Five styles, spread evenly: casual (a chatty post with context),
terse (a title-like one-liner), word (a textbook exercise copied into the
post), equation (mostly notation) and implicit (the capability is never
named; what to compute follows from the situation).

Each row holds the capability that answers it, every input the question
states (in the capability's own forms: a percentage as a fraction, 4.5 g as
0.0045 when the rest is in kilograms and newtons, an equation's coefficients
as the inputs they are, "clean water" as an inflow concentration of 0) and
one to three of the capability's outputs that the question asks for. An
input a question leaves unsaid is left out only when the capability's
default is what the question means (a string released from rest: no initial
velocity).

The outputs are recomputed from the stated inputs alone, independently of the
program, by the first-principles routines of homework_values.py beside this
file (closed forms evaluated with mpmath at 40 digits, sympy for exact
solutions, transforms and integrals, the numerical methods carried out step by
step in mpmath). Numbers are written rounded to 12 significant digits.

    python3 forum_values.py           writes forum.jsonl beside this file
    python3 forum_values.py --print   prints the rows instead
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "forum.jsonl")
sys.path.insert(0, HERE)

from homework_values import main  # noqa: E402  (the shared computations and the writer)

ROWS = []


def row(style, key, q, inputs, out):
    ROWS.append({"q": q, "key": key, "inputs": inputs, "style": style, "out": out})


# ---- first-order equations: exponential models and applications ----------

row("casual", "radiometric_age",
    "Carbon dating - which formula is right?\n\n"
    "I'm doing a geology elective and we were handed charcoal from an old fire pit. "
    "It has 37% of the C-14 that living wood has, and the half-life of C-14 is 5730 years. "
    "My friend just divided and got something silly, I think you need a log. "
    "How old is the charcoal?",
    {"T": 5730, "p": 0.37}, ["t"])
row("implicit", "radiometric_age",
    "Tritium in well water\n\n"
    "Tritium has a half-life of 12.32 years. Water from a deep well has only 0.64 of the "
    "tritium level it had when it was last in contact with the air. "
    "How many years ago was that water sealed off from the surface?",
    {"T": 12.32, "p": 0.64}, ["t"])

row("equation", "bernoulli_equation",
    "Bernoulli substitution with n = 3\n\n"
    "$\\frac{dy}{dt} + 0.5y = 1.2y^3$, $y(0) = 0.6$. I set $v = y^{-2}$ but keep messing up "
    "the constant. What is $y(1.5)$?",
    {"p": 0.5, "q": 1.2, "n": 3, "y0": 0.6, "t": 1.5}, ["y"])
row("casual", "bernoulli_equation",
    "is dy/dt = 0.9y - 0.15y^2 a Bernoulli equation??\n\n"
    "My prof says treat it as Bernoulli with n = 2 instead of doing partial fractions. "
    "The starting value is y(0) = 1.2. Could someone tell me what y(3) should come out to "
    "so I can check my work? thanks",
    {"p": -0.9, "q": -0.15, "n": 2, "y0": 1.2, "t": 3}, ["y"])

row("terse", "doubling_time",
    "Quick one: doubling time for a growth constant k = 0.0231 per day?",
    {"k": 0.0231}, ["t_char"])
row("implicit", "doubling_time",
    "Drug level falls like $C(t) = C_0 e^{-0.173t}$ with t in hours. After how long is half "
    "of it gone? Just want to confirm I'm reading this right.",
    {"k": -0.173}, ["t_char", "kind"])

row("word", "torricelli_draining",
    "Tank draining problem (Torricelli)\n\n"
    "A cylindrical tank drains through a hole in its bottom so that the depth obeys "
    "dh/dt = -0.12*sqrt(h), with h in metres and t in minutes. The water starts 2.25 m deep. "
    "How deep is it after 8 minutes, and when is the tank empty?",
    {"h0": 2.25, "k": 0.12, "t": 8}, ["h", "t_empty"])
row("terse", "torricelli_draining",
    "Draining tank dh/dt = -0.35√h, h(0) = 60 cm (t in s): h after 20 s, and time to empty?",
    {"h0": 60, "k": 0.35, "t": 20}, ["h", "t_empty"])

row("equation", "quadratic_ode_blowup",
    "$y' = 0.4y^2$, $y_0 = 1.5$ - find $y(1)$ and the time where the solution blows up.",
    {"k": 0.4, "y0": 1.5, "t": 1}, ["y", "blowup_time"])
row("casual", "quadratic_ode_blowup",
    "Why does my ODE solver crash on this one?\n\n"
    "I'm integrating dy/dt = 2.5y^2 from y(0) = 0.08 and at some point the adaptive step "
    "shrinks to nothing and it dies. Is that real or a bug in my code? "
    "What's the exact value at t = 3, and exactly when does y shoot off to infinity?",
    {"k": 2.5, "y0": 0.08, "t": 3}, ["y", "blowup_time"])

row("casual", "autonomous_equilibria",
    "Phase line help: dy/dt = (y - 1)^2 (y + 2.5)\n\n"
    "I found the constant solutions but I have no idea how to classify the one at the "
    "double root. Can someone list the equilibria and say stable / unstable / semi-stable "
    "for each?",
    {"f": "(y - 1)^2*(y + 2.5)"}, ["equilibria", "stability"])
row("implicit", "autonomous_equilibria",
    "For $y' = y^3 - 4.41y$, which constant solutions are there, and which of them do "
    "nearby solutions approach as $t \\to \\infty$?",
    {"f": "y^3 - 4.41*y"}, ["equilibria", "stability"])

row("terse", "exponential_growth_value",
    "Bacteria: N(0) = 350, dN/dt = 0.46N (per hour). N after 5.5 h?",
    {"y0": 350, "k": 0.46, "t": 5.5}, ["y"])
row("implicit", "exponential_growth_value",
    "Invasive weed estimate for a council report\n\n"
    "A patch of knotweed covers 1.8 hectares this year. The ecologist says it spreads at a "
    "continuous rate of 27% per year. If nothing is done, how many hectares will it cover "
    "6 years from now?",
    {"y0": 1.8, "k": 0.27, "t": 6}, ["y"])

row("word", "exponential_from_two_points",
    "A bacterial culture has 2,400 cells 3 hours after the start of an experiment and 9,100 "
    "cells at 7 hours. Assuming exponential growth, find the growth constant k and the "
    "number of cells at the start.",
    {"t1": 3, "y1": 2400, "t2": 7, "y2": 9100}, ["k", "y0"])
row("implicit", "exponential_from_two_points",
    "Back-calculating a lab reading\n\n"
    "A concentration that decays exponentially read 82.4 at t = 1.5 h and 31.7 at t = 4 h. "
    "Nobody recorded it at t = 0. What was it then, and what rate constant fits the two "
    "readings?",
    {"t1": 1.5, "y1": 82.4, "t2": 4, "y2": 31.7}, ["k", "y0"])

row("word", "linear_drag_velocity",
    "A 0.25 kg ball is dropped from rest. Air resistance is 0.045v newtons (v in m/s) and "
    "g = 9.8 m/s^2. Find its speed after 2 seconds and its terminal velocity.",
    {"m": 0.25, "c": 0.045, "g": 9.8, "v0": 0, "t": 2}, ["v", "v_terminal"])
row("equation", "linear_drag_velocity",
    "$m\\frac{dv}{dt} = mg - cv$ with m = 72 kg, c = 12.5 kg/s, g = 9.81, "
    "$v(0) = 4$ m/s (downward). $v(6) = ?$",
    {"m": 72, "c": 12.5, "g": 9.81, "v0": 4, "t": 6}, ["v"])

row("casual", "quadratic_drag_velocity",
    "Skydiver with v^2 drag - speed after 8 s?\n\n"
    "Hey, physics student here. An 85 kg skydiver (with gear) has a drag force of 0.27v^2 N, "
    "g = 9.81 m/s^2, and steps out of the plane from rest. How fast after 8 seconds, and "
    "what's the terminal speed? I get around 55 m/s for terminal but not sure about the rest.",
    {"m": 85, "c": 0.27, "g": 9.81, "v0": 0, "t": 8}, ["v", "v_terminal"])
row("implicit", "quadratic_drag_velocity",
    "A hailstone of mass 4.5 g is already falling at 5 m/s when we start the clock. "
    "Air resistance on it is 2.1×10⁻⁵ v² newtons and g = 9.81 m/s². How fast is it falling "
    "3 seconds later, and what speed does it level off at?",
    {"m": 0.0045, "c": 2.1e-5, "g": 9.81, "v0": 5, "t": 3}, ["v", "v_terminal"])

row("terse", "linear_first_order",
    "y' + 3.2y = 8, y(0) = -1 -> y(0.75) and steady state?",
    {"a": 3.2, "b": 8, "y0": -1, "t": 0.75}, ["y", "y_steady"])
row("implicit", "linear_first_order",
    "IV drip question\n\n"
    "A drug is infused so that the blood concentration obeys dC/dt = 4.5 - 0.3C "
    "(mg/L and hours). The starting concentration is 2 mg/L. What is it after 5 hours, and "
    "what level does it level off at if the drip keeps running?",
    {"a": 0.3, "b": 4.5, "y0": 2, "t": 5}, ["y", "y_steady"])

row("terse", "linear_first_order_exponential_forcing",
    "y' + 2y = 5e^(-0.5t), y(0) = 1. y(1.2)?",
    {"a": 2, "b": 5, "c": -0.5, "y0": 1, "t": 1.2}, ["y"])
row("casual", "linear_first_order_exponential_forcing",
    "integrating factor when the forcing has the same exponent?\n\n"
    "y' + 0.7y = 3e^(-0.7t), y(0) = 0. The usual guess A e^(-0.7t) fails completely. "
    "Is this the resonant case, and what is y(2)?",
    {"a": 0.7, "b": 3, "c": -0.7, "y0": 0, "t": 2}, ["y", "resonant"])

row("word", "gompertz_growth",
    "Gompertz tumour growth\n\n"
    "A tumour grows according to the Gompertz model with rate r = 0.085 per day and a "
    "limiting volume of 12 cm^3. The initial volume is 0.5 cm^3. Estimate the volume after "
    "30 days.",
    {"y0": 0.5, "r": 0.085, "K": 12, "t": 30}, ["y"])
row("terse", "gompertz_growth",
    "Gompertz: y0 = 40, K = 900, r = 0.21, t = 10 -> y?",
    {"y0": 40, "r": 0.21, "K": 900, "t": 10}, ["y"])

row("implicit", "logistic_harvesting",
    "Trout lake with anglers\n\n"
    "A lake's trout grow logistically with r = 0.38 per year and a carrying capacity of "
    "6400 fish. Anglers take 450 fish a year no matter how many there are. At what "
    "population levels can the stock sit unchanged, and below which level will it crash?",
    {"r": 0.38, "K": 6400, "H": 450}, ["y_high", "y_low"])
row("casual", "logistic_harvesting",
    "max sustainable harvest for a logistic model?\n\n"
    "Fisheries assignment: r = 0.65 per yr, K = 22,000 tonnes. At the moment we take "
    "2000 tonnes/yr at a constant rate. What's the largest constant harvest that's "
    "sustainable, and where does the stock settle at the current rate?",
    {"r": 0.65, "K": 22000, "H": 2000}, ["H_critical", "y_high"])

row("word", "logistic_inflection",
    "A rumour spreads through a school of 1,800 students following the logistic model with "
    "r = 0.9 per day. 12 students know it at the start. When is the rumour spreading "
    "fastest, and how many students per day hear it at that moment?",
    {"P0": 12, "r": 0.9, "K": 1800}, ["t_inflection", "max_rate"])
row("equation", "logistic_inflection",
    "$P' = 0.14P\\left(1 - \\frac{P}{5000}\\right)$, $P(0) = 320$. When is the inflection "
    "point of $P(t)$ and what is $P$ there?",
    {"P0": 320, "r": 0.14, "K": 5000}, ["t_inflection", "P_inflection"])

row("terse", "logistic_value",
    "Logistic: P(0) = 85, r = 0.32, K = 1500. P(12)?",
    {"P0": 85, "r": 0.32, "K": 1500, "t": 12}, ["P"])
row("implicit", "logistic_value",
    "Deer on an island\n\n"
    "There are 140 deer now and the herd follows dP/dt = 0.27P(1 - P/2100), t in years. "
    "How many deer should we expect in 8 years?",
    {"P0": 140, "r": 0.27, "K": 2100, "t": 8}, ["P"])

row("word", "mixing_tank",
    "Brine tank - my answer doesn't match the back of the book\n\n"
    "A 500 L tank initially contains 12 kg of salt dissolved in water. Brine containing "
    "0.04 kg of salt per litre flows in at 8 L/min and the well-mixed solution flows out at "
    "the same rate. What amount of salt does the tank hold 45 minutes in?",
    {"V": 500, "r": 8, "c_in": 0.04, "A0": 12, "t": 45}, ["A"])
row("casual", "mixing_tank",
    "Pond pollutant flushing question\n\n"
    "A pond holds 240,000 m³ of water with 850 kg of a dissolved pollutant in it. A clean "
    "stream (no pollutant at all) flows in at 3,000 m³/day and the same amount flows out, "
    "assume it's well mixed. How much pollutant is left after 30 days, and what's the "
    "concentration then?",
    {"V": 240000, "r": 3000, "c_in": 0, "A0": 850, "t": 30}, ["A", "concentration"])

row("terse", "newton_cooling_constant",
    "Newton cooling: 95 °C -> 70 °C in 4 min, room at 22 °C. k = ?",
    {"T0": 95, "Ta": 22, "T1": 70, "t1": 4}, ["k"])
row("implicit", "newton_cooling_constant",
    "Forging cooling rate\n\n"
    "A steel bracket comes out of the furnace at 640°C into a shop at 25°C. 15 minutes later "
    "a thermocouple reads 410°C. Assuming its excess temperature over the shop decays "
    "exponentially, what rate constant (per minute) describes it?",
    {"T0": 640, "Ta": 25, "T1": 410, "t1": 15}, ["k"])

row("word", "newton_cooling_temperature",
    "A pie is taken out of a 190°C oven into a kitchen at 23°C. Its cooling constant is "
    "k = 0.045 per minute. What is the pie's temperature 25 minutes later?",
    {"T0": 190, "Ta": 23, "k": 0.045, "t": 25}, ["T"])
row("equation", "newton_cooling_temperature",
    "$\\frac{dT}{dt} = -0.12(T - 4)$, $T(0) = 21$ (a bottle put in the fridge, minutes). "
    "$T(10)$?",
    {"T0": 21, "Ta": 4, "k": 0.12, "t": 10}, ["T"])

row("casual", "newton_cooling_time",
    "How long until my drink warms up? lol\n\n"
    "Can straight from the fridge at 5°C, left outside where it's 30°C. k = 0.06 per minute. "
    "How many minutes until it hits 15°C (too warm for me)?",
    {"T0": 5, "Ta": 30, "k": 0.06, "T1": 15}, ["t"])
row("implicit", "newton_cooling_time",
    "Time of death estimate\n\n"
    "A body is found in a room kept at 19.5°C and its temperature is 29.1°C. Normal body "
    "temperature is 37°C and for this case k = 0.19 per hour. Roughly how many hours ago "
    "did the person die?",
    {"T0": 37, "Ta": 19.5, "k": 0.19, "T1": 29.1}, ["t"])

row("terse", "half_life_decay",
    "I-131: half-life 8.02 d, 250 mCi dose. Amount left after 20 days?",
    {"N0": 250, "T": 8.02, "t": 20}, ["N"])
row("word", "half_life_decay",
    "A hospital receives 40 mg of technetium-99m, which has a half-life of 6.01 hours. "
    "How much remains after 15 hours, and what is the decay constant?",
    {"N0": 40, "T": 6.01, "t": 15}, ["N", "k"])

row("terse", "separable_power",
    "Separable: dy/dt = 0.6t²y, y(0) = 2. y(1.5) = ?",
    {"a": 0.6, "n": 2, "y0": 2, "t": 1.5}, ["y"])
row("casual", "separable_power",
    "separable eqn y' = -1.3ty, y(0) = 5 - my number looks off\n\n"
    "I separated it to dy/y = -1.3t dt and integrated both sides but my final answer looks "
    "wrong. What is y at t = 1.2?",
    {"a": -1.3, "n": 1, "y0": 5, "t": 1.2}, ["y"])

row("terse", "slope_field",
    "Direction field of y' = t - y^2: slope at (1.5, -0.5)?",
    {"f": "t - y^2", "t": 1.5, "y": -0.5}, ["slope"])
row("implicit", "slope_field",
    "Sketching $y' = y\\cos t$ by hand\n\n"
    "I'm drawing the little tangent segments on a grid. At the point t = 2, y = 1.4, what "
    "slope should the segment have, and at what angle (in degrees) do I draw it?",
    {"f": "y*cos(t)", "t": 2, "y": 1.4}, ["slope", "angle_deg"])

row("implicit", "exponential_time_to_reach",
    "Savings question: $2,500 in an account earning 4.2% a year compounded continuously. "
    "How long until it's $4,000?",
    {"y0": 2500, "y1": 4000, "k": 0.042}, ["t"])
row("word", "exponential_time_to_reach",
    "An insect population of 1,200 declines exponentially with rate constant k = -0.085 "
    "per week. How many weeks until only 300 remain?",
    {"y0": 1200, "y1": 300, "k": -0.085}, ["t"])

# ---- second-order equations -------------------------------------------------

row("equation", "cauchy_euler_ivp",
    "Euler equation $x^2y'' + 3xy' - 3y = 0$, $y(1) = 2$, $y'(1) = 0.5$. Find $y(1.8)$.",
    {"a": 1, "b": 3, "c": -3, "y1": 2, "v1": 0.5, "t": 1.8}, ["y"])
row("casual", "cauchy_euler_ivp",
    "Cauchy-Euler with complex roots\n\n"
    "2t^2 y'' + t y' + 5y = 0 with y(1) = 1 and y'(1) = 0. The indicial roots come out "
    "complex and then I get lost with the cos(ln t) stuff. What's y(3)?",
    {"a": 2, "b": 1, "c": 5, "y1": 1, "v1": 0, "t": 3}, ["y"])

row("word", "practical_resonance",
    "A machine of mass 15 kg sits on a mount with damping coefficient 60 N·s/m and stiffness "
    "24,000 N/m. It is shaken by a harmonic force of amplitude 200 N. Which driving "
    "frequency makes the machine vibrate the most, and how big is the vibration then?",
    {"m": 15, "c": 60, "k": 24000, "F0": 200}, ["omega_r", "amplitude_max"])
row("implicit", "practical_resonance",
    "Frequency sweep shows no bump?\n\n"
    "I'm sweeping ω in $y'' + 1.5y' + y = 3\\cos(\\omega t)$ and plotting the steady-state "
    "amplitude, and it just decreases. Should there be a maximum at some nonzero ω? "
    "If so, where?",
    {"m": 1, "c": 1.5, "k": 1, "F0": 3}, ["has_peak", "omega_r"])

row("equation", "steady_state_amplitude",
    "$2y'' + 0.8y' + 18y = 5\\cos(2.5t)$: amplitude and phase lag of the steady-state "
    "solution?",
    {"a": 2, "b": 0.8, "c": 18, "F0": 5, "w": 2.5}, ["amplitude", "phase_lag"])
row("terse", "steady_state_amplitude",
    "Steady-state amplitude of y'' + 0.3y' + 9y = 2cos(3.2t)?",
    {"a": 1, "b": 0.3, "c": 9, "F0": 2, "w": 3.2}, ["amplitude"])

row("word", "boundary_value_problem",
    "Cooling fin BVP\n\n"
    "The temperature excess θ(x) along a fin satisfies θ'' - 25θ = 0 for 0 ≤ x ≤ 0.3 m, "
    "with θ(0) = 90 and θ(0.3) = 40. Find θ at the midpoint x = 0.15 and the slope θ'(0).",
    {"p": 0, "q": -25, "r": 0, "xa": 0, "xb": 0.3, "ya": 90, "yb": 40, "x": 0.15},
    ["y", "slope_a"])
row("terse", "boundary_value_problem",
    "BVP y'' + 2y' + 5y = 10, y(0) = 0, y(1.2) = 1: y(0.6)?",
    {"p": 2, "q": 5, "r": 10, "xa": 0, "xb": 1.2, "ya": 0, "yb": 1, "x": 0.6}, ["y"])

row("casual", "damped_oscillator_parameters",
    "Is my quarter-car model underdamped?\n\n"
    "m = 320 kg, k = 21,000 N/m, c = 1,800 N·s/m. What's the damping ratio and the natural "
    "frequency? And the damped frequency if it is underdamped.",
    {"m": 320, "c": 1800, "k": 21000}, ["zeta", "omega0", "omega_d"])
row("terse", "damped_oscillator_parameters",
    "m = 0.4 kg, c = 5.2 N·s/m, k = 14 N/m: ω₀, ζ, over- or underdamped?",
    {"m": 0.4, "c": 5.2, "k": 14}, ["omega0", "zeta", "damping"])

row("equation", "characteristic_roots",
    "Characteristic roots of $4y'' + 4y' + 17y = 0$?",
    {"a": 4, "b": 4, "c": 17}, ["r1", "r2"])
row("implicit", "characteristic_roots",
    "For 3y'' - 7y' + 2y = 0, which exponents r make $e^{rt}$ a solution?",
    {"a": 3, "b": -7, "c": 2}, ["r1", "r2"])

row("word", "second_order_homogeneous_ivp",
    "Solve y'' + 6y' + 9y = 0 with y(0) = 2 and y'(0) = -1, then give y(1.3).",
    {"a": 1, "b": 6, "c": 9, "y0": 2, "v0": -1, "t": 1.3}, ["y"])
row("casual", "second_order_homogeneous_ivp",
    "weird answer for y'' + 0.4y' + 6.25y = 0\n\n"
    "y(0) = 0, y'(0) = 3. I need y(2) for a homework check and I keep getting a negative "
    "number - is that plausible? Also which damping case is this?",
    {"a": 1, "b": 0.4, "c": 6.25, "y0": 0, "v0": 3, "t": 2}, ["y", "damping"])

row("word", "simple_harmonic_motion",
    "A 0.6 kg mass on a spring with k = 35 N/m is pulled 8 cm from equilibrium and released "
    "while moving further outward at 0.25 m/s. Find its position at t = 1.1 s and the "
    "amplitude of the motion.",
    {"m": 0.6, "k": 35, "x0": 0.08, "v0": 0.25, "t": 1.1}, ["x", "amplitude"])
row("terse", "simple_harmonic_motion",
    "SHM: m = 2.5 kg, k = 90 N/m, x(0) = 0, v(0) = -1.2 m/s. Amplitude, period, x(0.4)?",
    {"m": 2.5, "k": 90, "x0": 0, "v0": -1.2, "t": 0.4}, ["amplitude", "period", "x"])

row("equation", "forced_oscillator_ivp",
    "$y'' + 0.5y' + 4y = 2\\cos(1.5t)$, $y(0) = 0$, $y'(0) = 0$. Find $y(4)$.",
    {"a": 1, "b": 0.5, "c": 4, "F0": 2, "w": 1.5, "y0": 0, "v0": 0, "t": 4}, ["y"])
row("implicit", "forced_oscillator_ivp",
    "Spring pushed at exactly its own frequency\n\n"
    "y'' + 9y = 1.5cos(3t), starting from y(0) = 0.2 and y'(0) = 0. Where is it at t = 5? "
    "And does this count as resonance?",
    {"a": 1, "b": 0, "c": 9, "F0": 1.5, "w": 3, "y0": 0.2, "v0": 0, "t": 5},
    ["y", "resonant"])

row("word", "undamped_resonance",
    "A 2 kg mass hangs on a spring with k = 50 N/m, at rest at equilibrium. An external "
    "force 4cos(5t) N acts on it, matching the natural frequency, and there is no damping. "
    "Find the displacement at t = 6 s and the amplitude envelope at that time.",
    {"m": 2, "k": 50, "F0": 4, "t": 6}, ["y", "envelope"])
row("implicit", "undamped_resonance",
    "Cart on a spring keeps swinging wider\n\n"
    "A 0.5 kg cart on a spring with k = 12.5 N/m sits at rest at equilibrium, and a motor "
    "pushes it with 1.2cos(5t) N, which is exactly the spring's own frequency (no friction). "
    "How far from equilibrium is it at t = 10 s, and what is its natural angular frequency?",
    {"m": 0.5, "k": 12.5, "F0": 1.2, "t": 10}, ["y", "omega0"])

row("equation", "undetermined_coefficients_exponential",
    "$y'' - 3y' + 2y = 6e^{2t}$, $y(0) = 1$, $y'(0) = 0$. The coefficient of the "
    "particular solution, and $y(0.5)$?",
    {"a": 1, "b": -3, "c": 2, "F": 6, "s": 2, "y0": 1, "v0": 0, "t": 0.5}, ["A", "y"])
row("terse", "undetermined_coefficients_exponential",
    "y'' + 4y' + 5y = 3e^(-t), y(0) = 0, y'(0) = 1: A in y_p = Ae^(-t), and y(2)?",
    {"a": 1, "b": 4, "c": 5, "F": 3, "s": -1, "y0": 0, "v0": 1, "t": 2}, ["A", "y"])

row("casual", "undetermined_coefficients_polynomial",
    "Undetermined coefficients with a t^2 forcing\n\n"
    "y'' + 2y' + 5y = 3t^2 - 1, y(0) = 0, y'(0) = 0. I guessed y_p = At^2 + Bt + C. "
    "What are the coefficients of y_p, and what is y(1)?",
    {"a": 1, "b": 2, "c": 5, "p": [-1, 0, 3], "y0": 0, "v0": 0, "t": 1},
    ["particular", "y"])
row("equation", "undetermined_coefficients_polynomial",
    "$y'' - y' - 6y = 12t + 4$, $y(0) = 1$, $y'(0) = -2$. What is $y(2)$?",
    {"a": 1, "b": -1, "c": -6, "p": [4, 12], "y0": 1, "v0": -2, "t": 2}, ["y"])

# ---- Laplace transforms ------------------------------------------------------

row("terse", "convolution_integral",
    "Convolution of t^2 and e^(-3t), value at t = 2.5?",
    {"f": "t^2", "g": "exp(-3*t)", "t": 2.5}, ["value"])
row("casual", "convolution_integral",
    "Checking the convolution theorem numerically\n\n"
    "I want the value of ∫₀ᵗ sin(2τ) cos(t - τ) dτ at t = 1.4 to compare with what my "
    "inverse transform gives. What number should I get?",
    {"f": "sin(2*t)", "g": "cos(t)", "t": 1.4}, ["value"])

row("terse", "ode_impulse_response",
    "Impulse response of 2y'' + 3y' + 5y = δ(t) at t = 1.5?",
    {"a": 2, "b": 3, "c": 5, "t": 1.5}, ["h"])
row("implicit", "ode_impulse_response",
    "A system y'' + 0.6y' + 16y = δ(t) is sitting at rest when it gets a sharp hammer tap "
    "at t = 0. What is y at t = 0.8?",
    {"a": 1, "b": 0.6, "c": 16, "t": 0.8}, ["h"])

row("equation", "inverse_laplace_transform",
    "$\\mathcal{L}^{-1}\\left\\{\\frac{3s + 2}{(s + 1)^2(s + 4)}\\right\\}$ evaluated at "
    "$t = 0.7$?",
    {"F": "(3*s + 2)/((s + 1)^2*(s + 4))", "t": 0.7}, ["f"])
row("casual", "inverse_laplace_transform",
    "need f(2) from F(s) = 10/(s(s^2 + 2s + 5))\n\n"
    "Partial fractions with the complex pair are killing me. Can someone just give the "
    "value of f(t) at t = 2 so I know what I'm aiming for?",
    {"F": "10/(s*(s^2 + 2*s + 5))", "t": 2}, ["f"])

row("equation", "laplace_time_shift",
    "Laplace transform of $u(t - 2)(t - 2)^2$ at $s = 1.5$? (second shifting theorem)",
    {"f": "t^2", "c": 2, "s": 1.5}, ["F"])
row("implicit", "laplace_time_shift",
    "A signal cos(3(t - 0.5)) is switched on at t = 0.5 s and is zero before that. What is "
    "its Laplace transform at s = 2, and what would it be without the delay?",
    {"f": "cos(3*t)", "c": 0.5, "s": 2}, ["F", "G"])

row("terse", "laplace_transform",
    "L{t e^(-2t) sin 3t} at s = 1?",
    {"f": "t*exp(-2*t)*sin(3*t)", "s": 1}, ["F"])
row("word", "laplace_transform",
    "Find the Laplace transform of f(t) = 3 - 2e^{0.5t} + t^3, evaluate it at s = 2, and "
    "state for which s it exists.",
    {"f": "3 - 2*exp(0.5*t) + t^3", "s": 2}, ["F", "sigma"])

row("casual", "partial_fraction_residues",
    "partial fractions for (2s + 5)/((s + 1)(s + 3)(s - 2)) - my A, B, C don't match the "
    "book\n\nCan someone give the correct constant for each pole? I used cover-up but "
    "probably messed up a sign.",
    {"F": "(2*s + 5)/((s + 1)*(s + 3)*(s - 2))"}, ["poles", "residues"])
row("equation", "partial_fraction_residues",
    "Decompose $\\frac{s^2 + 1}{s(s + 2)(s + 5)}$ as $\\sum_i \\frac{r_i}{s - p_i}$.",
    {"F": "(s^2 + 1)/(s*(s + 2)*(s + 5))"}, ["residues"])

row("word", "ode_step_response",
    "A unit step input is applied at t = 0 to a system governed by y'' + 1.2y' + 4y = u(t), "
    "with zero initial conditions. Find y(2) and the final value.",
    {"a": 1, "b": 1.2, "c": 4, "t": 2}, ["y", "final_value"])
row("implicit", "ode_step_response",
    "Output of y'' + 5y' + 6y = 1 for t ≥ 0, starting from rest. Where does it settle, and "
    "what is it at t = 0.5?",
    {"a": 1, "b": 5, "c": 6, "t": 0.5}, ["final_value", "y"])

# ---- numerical methods -------------------------------------------------------

row("equation", "backward_euler_method",
    "Implicit Euler: $y' = -15y + t$, $y(0) = 1$, $h = 0.1$, 3 steps. $y_3 = ?$",
    {"f": "-15*y + t", "t0": 0, "y0": 1, "h": 0.1, "n": 3}, ["y_n"])
row("casual", "backward_euler_method",
    "Backward Euler on a stiff problem\n\n"
    "y' = -40(y - cos t), y(0) = 0. Forward Euler blows up for me with h = 0.05, so I "
    "switched to backward Euler with the same h. What's y after 4 steps, and at what t is "
    "that?",
    {"f": "-40*(y - cos(t))", "t0": 0, "y0": 0, "h": 0.05, "n": 4}, ["y_n", "t_n"])

row("word", "cfl_condition",
    "A sound pulse is advected at c = 340 m/s on a grid with Δx = 0.5 m and Δt = 0.001 s "
    "using the upwind scheme. Find the Courant number and decide whether the scheme is "
    "stable.",
    {"c": 340, "dt": 0.001, "dx": 0.5}, ["courant", "stable"])
row("terse", "cfl_condition",
    "CFL check: c = 2.5, Δx = 0.02, Δt = 0.01 - stable? max Δt?",
    {"c": 2.5, "dt": 0.01, "dx": 0.02}, ["stable", "dt_max"])

row("word", "runge_kutta_4",
    "Use the fourth-order Runge-Kutta method with h = 0.1 to approximate y(0.3) for "
    "y' = sin t + y, y(0) = 0.",
    {"f": "sin(t) + y", "t0": 0, "y0": 0, "h": 0.1, "n": 3}, ["y_n"])
row("terse", "runge_kutta_4",
    "RK4, y' = 2t - 0.5y, y(0) = 1, h = 0.25, 4 steps: y(1) to 6 decimals?",
    {"f": "2*t - 0.5*y", "t0": 0, "y0": 1, "h": 0.25, "n": 4}, ["y_n"])

row("casual", "crank_nicolson_steps",
    "Crank-Nicolson by hand, one step\n\n"
    "Grid values along the rod are 0, 12, 18, 12, 0 (ends held fixed) and r = 0.8. "
    "After one time step what are the values? I set up the tridiagonal system but I'm not "
    "sure about the right-hand side.",
    {"u": [0, 12, 18, 12, 0], "r": 0.8, "n": 1}, ["u"])
row("terse", "crank_nicolson_steps",
    "CN, r = 0.5, u = 20, 45, 60, 45, 20 (ends fixed), 2 steps?",
    {"u": [20, 45, 60, 45, 20], "r": 0.5, "n": 2}, ["u"])

row("terse", "euler_method",
    "Euler: y' = 0.5y + t, y(1) = 2, h = 0.25. y(2)?",
    {"f": "0.5*y + t", "t0": 1, "y0": 2, "h": 0.25, "n": 4}, ["y_n"])
row("casual", "euler_method",
    "Hand-checking my Euler code\n\n"
    "y' = y(1 - y), y(0) = 0.2, h = 0.1, 5 steps. What should y_5 be? My program prints "
    "0.2889 and I don't trust it.",
    {"f": "y*(1 - y)", "t0": 0, "y0": 0.2, "h": 0.1, "n": 5}, ["y_n"])

row("word", "euler_error_exponential",
    "For y' = 1.5y, y(0) = 2, apply Euler's method with h = 0.1 for 8 steps and compare "
    "with the exact solution. What is the Euler value and the global error?",
    {"k": 1.5, "y0": 2, "h": 0.1, "n": 8}, ["y_euler", "error"])
row("implicit", "euler_error_exponential",
    "Spreadsheet vs exact growth\n\n"
    "A population of 500 grows at 3% per month (y' = 0.03y). In my spreadsheet each row "
    "does y <- y + 0.03*y*dt with dt = 1 month. After 24 rows, how far is the spreadsheet "
    "from the true exponential value?",
    {"k": 0.03, "y0": 500, "h": 1, "n": 24}, ["error", "y_exact"])

row("equation", "heat_ftcs_steps",
    "$u_j^{n+1} = u_j^n + r(u_{j+1}^n - 2u_j^n + u_{j-1}^n)$ with $r = 0.4$, initial values "
    "0, 30, 55, 30, 0, ends held at 0. Values after 2 steps?",
    {"u": [0, 30, 55, 30, 0], "r": 0.4, "n": 2}, ["u"])
row("implicit", "heat_ftcs_steps",
    "Spreadsheet rod cooling\n\n"
    "Grid temperatures are 100, 60, 40, 60, 100 with both ends kept at 100. Each update is "
    "new = old + 0.25*(left - 2*centre + right). What are the values after 3 updates, and "
    "is 0.25 a safe ratio?",
    {"u": [100, 60, 40, 60, 100], "r": 0.25, "n": 3}, ["u", "stable_ratio"])

row("terse", "midpoint_method",
    "Midpoint method (RK2): y' = -2ty, y(0) = 1, h = 0.2, 3 steps -> y?",
    {"f": "-2*t*y", "t0": 0, "y0": 1, "h": 0.2, "n": 3}, ["y_n"])
row("casual", "midpoint_method",
    "explicit midpoint rule question\n\n"
    "y' = cos t - y, y(0) = 1. With h = 0.5 I want y(2), that's 4 steps right? What value "
    "do you get?",
    {"f": "cos(t) - y", "t0": 0, "y0": 1, "h": 0.5, "n": 4}, ["y_n"])

row("word", "improved_euler_method",
    "Use Heun's method (improved Euler) with h = 0.1 to take 3 steps for y' = t + y^2, "
    "y(0) = 0.3.",
    {"f": "t + y^2", "t0": 0, "y0": 0.3, "h": 0.1, "n": 3}, ["y_n", "t_n"])
row("equation", "improved_euler_method",
    "Improved Euler $y_{n+1} = y_n + \\frac{h}{2}[f(t_n, y_n) + f(t_{n+1}, y_n + hf(t_n, y_n))]$ "
    "on $y' = 3 - 0.8y$, $y(0) = 0$, $h = 0.5$. What is $y_4$?",
    {"f": "3 - 0.8*y", "t0": 0, "y0": 0, "h": 0.5, "n": 4}, ["y_n"])

row("casual", "explicit_step_limit",
    "Largest stable step for RK4?\n\n"
    "My test equation is y' = -250y. What's the biggest h before classical RK4 goes "
    "unstable? I know it's about 2/|λ| for Euler but not for RK4.",
    {"method": "rk4", "lam": -250}, ["h_max"])
row("terse", "explicit_step_limit",
    "Heun, λ = -18: largest stable step size?",
    {"method": "heun", "lam": -18}, ["h_max", "z_boundary"])

row("equation", "runge_kutta_4_system",
    "RK4 for the system $x' = y$, $y' = -4x - 0.2y$, $x(0) = 1$, $y(0) = 0$, $h = 0.1$, "
    "5 steps. $x_5$ and $y_5$?",
    {"f": "y", "g": "-4*x - 0.2*y", "t0": 0, "x0": 1, "y0": 0, "h": 0.1, "n": 5},
    ["x_n", "y_n"])
row("word", "runge_kutta_4_system",
    "Use RK4 with step 0.05 for 2 steps on x' = 0.8x - 0.04xy, y' = -0.5y + 0.01xy, "
    "starting from x = 30, y = 12 at t = 0.",
    {"f": "0.8*x - 0.04*x*y", "g": "-0.5*y + 0.01*x*y", "t0": 0, "x0": 30, "y0": 12,
     "h": 0.05, "n": 2}, ["x_n", "y_n"])

row("equation", "amplification_factor",
    "Trapezoidal rule on $y' = -30y$ with $h = 0.1$: what are $R(z)$ and $|R(z)|$?",
    {"method": "trapezoidal", "lam": -30, "h": 0.1}, ["R", "abs_R"])
row("terse", "amplification_factor",
    "Forward Euler, λ = -12, h = 0.2: amplification factor, and is it stable?",
    {"method": "euler", "lam": -12, "h": 0.2}, ["R", "stable"])

row("word", "explicit_heat_stability",
    "An aluminium rod has thermal diffusivity 9.7 x 10^-5 m^2/s. An explicit FTCS scheme "
    "uses Δx = 5 mm and Δt = 0.1 s. Compute the mesh ratio and say whether the scheme is "
    "stable.",
    {"alpha": 9.7e-5, "dt": 0.1, "dx": 0.005}, ["r", "stable"])
row("implicit", "explicit_heat_stability",
    "My diffusion code oscillates wildly\n\n"
    "Forward in time, centred in space, α = 0.02, Δx = 0.05, Δt = 0.08. Why does it "
    "explode, and what's the largest time step I can get away with?",
    {"alpha": 0.02, "dt": 0.08, "dx": 0.05}, ["r", "dt_max"])

# ---- linear systems ----------------------------------------------------------

row("equation", "phase_portrait_2x2",
    "Classify the origin for $\\mathbf{x}' = \\begin{pmatrix} 1 & -3 \\\\ 2 & -2 "
    "\\end{pmatrix}\\mathbf{x}$.",
    {"A": [[1, -3], [2, -2]]}, ["type", "stability"])
row("casual", "phase_portrait_2x2",
    "what kind of equilibrium is this?\n\n"
    "x' = 0.5x + 2y, y' = 1.5x - y. I think the eigenvalues have opposite signs, so a "
    "saddle? Can someone confirm and give the eigenvalues?",
    {"A": [[0.5, 2], [1.5, -1]]}, ["type", "lambda1", "lambda2"])

row("word", "linear_system_solution",
    "Two-compartment drug model: x₁' = -0.6x₁, x₂' = 0.6x₁ - 0.25x₂, with x₁(0) = 100 mg "
    "and x₂(0) = 0. Find both amounts at t = 3 h.",
    {"A": [[-0.6, 0], [0.6, -0.25]], "x0": [100, 0], "t": 3}, ["x"])
row("equation", "linear_system_solution",
    "$\\mathbf{x}' = \\begin{bmatrix} 0 & 1 \\\\ -5 & -2 \\end{bmatrix}\\mathbf{x}$, "
    "$\\mathbf{x}(0) = (1, -1)^T$. Find $\\mathbf{x}(1.5)$.",
    {"A": [[0, 1], [-5, -2]], "x0": [1, -1], "t": 1.5}, ["x"])

row("terse", "routh_hurwitz",
    "Routh array for s^4 + 2.5s^3 + 4s^2 + 9s + 7: how many RHP roots?",
    {"coeffs": [1, 2.5, 4, 9, 7]}, ["rhp_roots", "first_column"])
row("implicit", "routh_hurwitz",
    "Controls homework: the closed-loop characteristic polynomial is s³ + 4s² + 7s + 12. "
    "Will the closed loop be stable?",
    {"coeffs": [1, 4, 7, 12]}, ["stable"])

row("casual", "linear_system_stability",
    "Is the zero solution asymptotically stable for this 3x3?\n\n"
    "A = [[-2, 1, 0.5], [0, -1, 3], [1, 0, -4]]. Working out the eigenvalues by hand is "
    "painful, is there a quicker way? Also what's the characteristic polynomial?",
    {"A": [[-2, 1, 0.5], [0, -1, 3], [1, 0, -4]]}, ["stable", "char_poly"])
row("word", "linear_system_stability",
    "For x' = Ax with A = [[0.5, -1, 0], [1, 0.3, 1], [0, 2, -3]], determine how many "
    "eigenvalues lie in the right half-plane (Re λ > 0).",
    {"A": [[0.5, -1, 0], [1, 0.3, 1], [0, 2, -3]]}, ["unstable_eigenvalues"])

# ---- classic PDEs ------------------------------------------------------------

row("equation", "sturm_liouville_eigenvalues",
    "$X'' + \\lambda X = 0$, $X(0) = 0$, $X'(2.5) = 0$. Third eigenvalue $\\lambda_3$?",
    {"bc": "dirichlet-neumann", "L": 2.5, "n": 3}, ["lambda_n"])
row("implicit", "sturm_liouville_eigenvalues",
    "A guitar string 0.65 m long is fixed at both ends. Separating variables gives "
    "X'' + λX = 0. Which λ goes with the 4th mode, and what is √λ?",
    {"bc": "dirichlet-dirichlet", "L": 0.65, "n": 4}, ["lambda_n", "sqrt_lambda"])

row("equation", "robin_eigenvalues",
    "$X'' + \\lambda X = 0$, $X(0) = 0$, $X'(1) + 2X(1) = 0$. What is the lowest eigenvalue?",
    {"L": 1, "h": 2, "n": 1}, ["lambda_n"])
row("casual", "robin_eigenvalues",
    "Stuck on tan(μL) = -μ/h\n\n"
    "Rod of length 0.5, left end held at zero, right end has convection X'(L) + 4X(L) = 0. "
    "I need the second eigenvalue and its root μ. Do I have to do it numerically?",
    {"L": 0.5, "h": 4, "n": 2}, ["lambda_n", "sqrt_lambda"])

row("terse", "fourier_sine_coefficient",
    "Half-range sine series of f(x) = 2x - x^2 on (0, 2): b_3 = ?",
    {"f": "2*x - x^2", "L": 2, "n": 3}, ["b_n"])
row("word", "fourier_sine_coefficient",
    "Expand f(x) = x^3 on 0 < x < 1 in a Fourier sine series. What is the coefficient of "
    "sin(2πx)?",
    {"f": "x^3", "L": 1, "n": 2}, ["b_n"])

row("word", "heat_equation_series",
    "A rod 1.5 m long has both ends held at 0 °C. Its initial temperature is "
    "u(x,0) = 20x(1.5 - x) and the diffusivity is 0.04 m^2/h. Using 30 terms of the series, "
    "find the temperature at x = 0.5 m after 2 hours.",
    {"f": "20*x*(1.5 - x)", "L": 1.5, "alpha": 0.04, "N": 30, "x": 0.5, "t": 2}, ["u"])
row("equation", "heat_equation_series",
    "$u_t = 0.8u_{xx}$, $0 < x < 3$, $u(0,t) = u(3,t) = 0$, $u(x,0) = x(3 - x)^2$. "
    "With 20 terms, what are $u(1, 0.25)$ and $b_1$?",
    {"f": "x*(3 - x)^2", "L": 3, "alpha": 0.8, "N": 20, "x": 1, "t": 0.25}, ["u", "b_1"])

row("casual", "laplace_equation_rectangle",
    "steady-state temp in a 2 x 1 plate\n\n"
    "Top edge held at 100 degrees, the other three edges at 0. What's the temperature at "
    "the centre (1, 0.5)? Using 40 terms of the sine series is fine.",
    {"f": "100", "a": 2, "b": 1, "N": 40, "x": 1, "y": 0.5}, ["u"])
row("implicit", "laplace_equation_rectangle",
    "A square sheet 0.8 m by 0.8 m has three edges kept at 0 and its top edge at "
    "u = 50x(0.8 - x). What is the steady temperature at the point (0.3, 0.6)? "
    "25 terms is enough.",
    {"f": "50*x*(0.8 - x)", "a": 0.8, "b": 0.8, "N": 25, "x": 0.3, "y": 0.6}, ["u"])

row("word", "wave_equation_string_series",
    "A string of length 1.2 m is fixed at both ends, pulled into the shape 0.05x(1.2 - x) "
    "and released from rest. The wave speed is 3 m/s. Using 30 terms, find the displacement "
    "at x = 0.4 m when t = 0.25 s.",
    {"f": "0.05*x*(1.2 - x)", "g": "0", "L": 1.2, "c": 3, "N": 30, "x": 0.4, "t": 0.25}, ["u"])
row("equation", "wave_equation_string_series",
    "$u_{tt} = 4u_{xx}$, $0 < x < 2$, $u(0,t) = u(2,t) = 0$, $u(x,0) = 0$, "
    "$u_t(x,0) = x(2 - x)$. With 20 terms: $u(0.5, 0.6)$?",
    {"f": "0", "g": "x*(2 - x)", "L": 2, "c": 2, "N": 20, "x": 0.5, "t": 0.6}, ["u"])

row("equation", "dalembert_solution",
    "$u_{tt} = 9u_{xx}$, $-\\infty < x < \\infty$, $u(x,0) = e^{-x^2}$, $u_t(x,0) = 0$. "
    "Find $u(1, 0.4)$.",
    {"f": "exp(-x^2)", "g": "0", "c": 3, "x": 1, "t": 0.4}, ["u"])
row("casual", "dalembert_solution",
    "d'Alembert with only an initial velocity\n\n"
    "Infinite string, c = 1.5, starts flat (u = 0 everywhere) but with initial velocity "
    "1/(1 + x^2). What's u at x = 2, t = 1.1? I think the integral gives arctan but the "
    "numbers confuse me.",
    {"f": "0", "g": "1/(1 + x^2)", "c": 1.5, "x": 2, "t": 1.1}, ["u"])

# ---- dynamical systems -------------------------------------------------------

row("terse", "brusselator_hopf",
    "Brusselator a = 1.5, b = 2.8: type of the equilibrium, and the b of the Hopf "
    "bifurcation?",
    {"a": 1.5, "b": 2.8}, ["type", "b_critical"])
row("equation", "brusselator_hopf",
    "$\\dot x = a - (b + 1)x + x^2 y$, $\\dot y = bx - x^2 y$ with $a = 0.6$, $b = 1.9$. "
    "Where is the fixed point and is it stable?",
    {"a": 0.6, "b": 1.9}, ["x_eq", "y_eq", "stability"])

row("equation", "competing_species_equilibrium",
    "$x' = x(2 - 0.4x - 0.3y)$, $y' = y(1.8 - 0.2x - 0.5y)$. Where do both species "
    "coexist, and is that point stable?",
    {"a1": 2, "b11": 0.4, "b12": 0.3, "a2": 1.8, "b21": 0.2, "b22": 0.5},
    ["x_eq", "y_eq", "stability"])
row("implicit", "competing_species_equilibrium",
    "Two yeast strains in one flask\n\n"
    "dN₁/dt = N₁(0.9 - 0.003N₁ - 0.002N₂), dN₂/dt = N₂(0.7 - 0.001N₁ - 0.0025N₂). "
    "Can both strains persist together? At what numbers, and would that state be stable?",
    {"a1": 0.9, "b11": 0.003, "b12": 0.002, "a2": 0.7, "b21": 0.001, "b22": 0.0025},
    ["x_eq", "y_eq", "stability"])

row("casual", "logistic_map_fixed_points",
    "fixed points of x_{n+1} = 2.7x_n(1 - x_n)?\n\n"
    "I get 0 and one other value, but how do I tell which one is stable?",
    {"r": 2.7}, ["fixed_points", "stability"])
row("implicit", "logistic_map_fixed_points",
    "Iterating x -> 3.3x(1 - x) on my calculator never settles on one number. Which values "
    "stay put under the map, and do any of them attract?",
    {"r": 3.3}, ["fixed_points", "stability"])

row("equation", "logistic_map_two_cycle",
    "$x_{n+1} = 3.41x_n(1 - x_n)$ - find the period-2 orbit.",
    {"r": 3.41}, ["p", "q"])
row("word", "logistic_map_two_cycle",
    "For the logistic map with r = 3.48, find the two points of the 2-cycle and decide "
    "whether the cycle is stable.",
    {"r": 3.48}, ["p", "q", "stability"])

row("terse", "lorenz_equilibria",
    "Lorenz, σ = 10, ρ = 0.6, β = 8/3: how many equilibria, and is the origin stable?",
    {"sigma": 10, "rho": 0.6, "beta": 8 / 3}, ["count", "origin_stability"])
row("casual", "lorenz_equilibria",
    "Where are C+ and C- for the Lorenz system?\n\n"
    "Parameters σ = 10, β = 2.5, ρ = 15. I need their coordinates for my phase plot.",
    {"sigma": 10, "rho": 15, "beta": 2.5}, ["x_c", "z_c"])

row("word", "lorenz_hopf_threshold",
    "For the Lorenz equations with σ = 16 and β = 4, find the value of ρ at which the "
    "nontrivial equilibria C± lose stability.",
    {"sigma": 16, "beta": 4}, ["rho_H"])
row("equation", "lorenz_hopf_threshold",
    "$\\dot x = 12(y - x)$, $\\dot y = \\rho x - y - xz$, $\\dot z = xy - 3z$: for which "
    "$\\rho$ do the nonzero equilibria become unstable?",
    {"sigma": 12, "beta": 3}, ["rho_H"])

row("implicit", "lotka_volterra_equilibrium",
    "Hares and lynx\n\n"
    "dH/dt = 0.55H - 0.028HL, dL/dt = -0.84L + 0.012HL. Around which numbers do the two "
    "populations cycle, and roughly how long is one cycle when the swings are small?",
    {"a": 0.55, "b": 0.028, "c": 0.84, "d": 0.012}, ["x_eq", "y_eq", "period"])
row("terse", "lotka_volterra_equilibrium",
    "Lotka-Volterra with a = 1.2, b = 0.05, c = 0.9, d = 0.018: equilibrium and "
    "small-oscillation period?",
    {"a": 1.2, "b": 0.05, "c": 0.9, "d": 0.018}, ["x_eq", "y_eq", "period"])

row("word", "logistic_map_lyapunov",
    "Compute the Lyapunov exponent of the logistic map with r = 2.8, starting from "
    "x₀ = 0.15 and averaging over 2000 iterates.",
    {"r": 2.8, "x0": 0.15, "n": 2000}, ["lyapunov"])
row("casual", "logistic_map_lyapunov",
    "Negative Lyapunov exponent for r = 3.2?\n\n"
    "My code starts at x0 = 0.4 and averages ln|r(1 - 2x)| over n = 10000 iterates, and "
    "gets a negative number. What exact value should it converge to, and what attractor "
    "is the orbit on?",
    {"r": 3.2, "x0": 0.4, "n": 10000}, ["lyapunov", "attractor"])

row("equation", "nonlinear_equilibrium_type",
    "$\\dot x = x - xy$, $\\dot y = -y + x^2$. Classify the equilibrium at $(1, 1)$ by "
    "linearization.",
    {"f": "x - x*y", "g": "-y + x^2", "x0": 1, "y0": 1}, ["type", "stability"])
row("casual", "nonlinear_equilibrium_type",
    "Duffing-type system, what is the point (1, 0)?\n\n"
    "x' = y, y' = x - x^3 - 0.25y. I linearised and think it's a spiral but I'm not "
    "confident. Can someone confirm the type, and the trace and determinant of the Jacobian "
    "there?",
    {"f": "y", "g": "x - x^3 - 0.25*y", "x0": 1, "y0": 0}, ["type", "trace", "det"])

row("word", "sir_epidemic",
    "Flu in a boarding school is modelled by an SIR model with β = 1.66 per day and "
    "γ = 0.44 per day. Initially 99.7% of the pupils are susceptible and 0.3% are "
    "infected. Find R₀, the peak fraction infected and the fraction that never catches it.",
    {"beta": 1.66, "gamma": 0.44, "S0": 0.997, "I0": 0.003}, ["R0", "I_max", "S_inf"])
row("implicit", "sir_epidemic",
    "New virus strain in our town\n\n"
    "Transmission rate 0.45 per day, people recover at a rate of 0.125 per day. 2% of the "
    "town is infected now and the other 98% can still catch it. What share of the town "
    "will be sick at the worst moment?",
    {"beta": 0.45, "gamma": 0.125, "S0": 0.98, "I0": 0.02}, ["I_max"])


if __name__ == "__main__":
    main(ROWS, OUT, __doc__)
