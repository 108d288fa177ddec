#!/usr/bin/env python3
"""Expected answers of the thread question table (thread.jsonl).

A table of differential-equations questions written apart from the question
reader: one per capability, worded the way students start a thread on a
course discussion board or a Q&A site such as Reddit or Stack Exchange. A
post opens with a title line ("How long until my coffee is drinkable"), then
the body: the course or project it is for, the problem pasted in plain text
with unicode (y², −8 °C, x₀) or inline TeX between dollar signs
($y'' + 6y' + 9y = 0$, e^{-2t}, \\frac{dy}{dt}), what the poster tried and
the number they got (right or wrong), what the textbook or the TA says, a
follow-up about the same computation, and now and then a reply to someone
else in the thread ("@priya: yes it's 10 cm"). Some posts are long and
chatty, some a single line. Five styles, spread evenly: casual (a chatty
post with context), terse (a title-like one-liner), word (a textbook
exercise copied into the post), equation (mostly notation) and implicit (the
method or capability is never named; what to compute follows from the
situation).

Each row holds the capability that answers it, every input the question
states (in the capability's own forms: a percentage as a fraction, 250 g as
0.25 when the rest is in kilograms and newtons, 1 ms as 0.001 s, three weeks
as 21 days when the half-life is in days, an equation's coefficients as the
inputs they are, "clean water" as an inflow concentration of 0) and one to
three of the capability's outputs that the question asks for. An input a
question leaves unsaid is left out only when the capability's default is
what the question means (a string released from rest: no initial velocity).

The outputs are recomputed from the stated inputs alone, independently of the
program, by the first-principles routines of homework_values.py beside this
file (closed forms evaluated with mpmath at 40 digits, sympy for exact
solutions, transforms and integrals, the numerical methods carried out step by
step in mpmath). Numbers are written rounded to 12 significant digits.

    python3 thread_values.py           writes thread.jsonl beside this file
    python3 thread_values.py --print   prints the rows instead
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "thread.jsonl")
sys.path.insert(0, HERE)

from homework_values import main  # noqa: E402  (the shared computations and the writer)

ROWS = []


def row(style, key, q, inputs, out):
    ROWS.append({"q": q, "key": key, "inputs": inputs, "style": style, "out": out})


# ---- first-order equations: exponential models ----------------------------

row("implicit", "radiometric_age",
    "How long has this groundwater been underground?\n\n"
    "Hydrology project for ENVS 240. We measured tritium in a well sample and it's down to 18% "
    "of what's in current rainwater. Tritium's half-life is 12.3 years. Assuming the rain it came "
    "from started with the same tritium level as today's rain, how many years has the water been "
    "sitting in the aquifer? I got 10.1 by doing 0.82 × 12.3, which feels like nonsense.",
    {"T": 12.3, "p": 0.18}, ["t"])

row("terse", "doubling_time",
    "Half-life from dN/dt = -0.0866 N (t in hours)?",
    {"k": -0.0866}, ["t_char"])

row("implicit", "exponential_growth_value",
    "Savings account question - is my calculator wrong?\n\n"
    "Personal finance module in my calc class. $12,000 is deposited in an account paying 3.5% per "
    "year compounded continuously. How much is in it after 8 years with no withdrawals? I keep "
    "getting $15,802 and my friend gets $15,835.",
    {"y0": 12000, "k": 0.035, "t": 8}, ["y"])

row("word", "exponential_from_two_points",
    "Fitting an exponential to two counts\n\n"
    "From our bio lab handout: \"A fruit fly colony is counted at 180 flies on day 3 and 520 flies "
    "on day 10. Assuming the population grows exponentially, P = P₀e^{kt}, find the growth "
    "constant k and the initial population P₀.\" My k came out as 0.1515, does that look right?",
    {"t1": 3, "y1": 180, "t2": 10, "y2": 520}, ["k", "y0"])

row("terse", "half_life_decay",
    "I-131: 50 mg dose, half-life 8.02 days. how much is left after 3 weeks?",
    {"N0": 50, "T": 8.02, "t": 21}, ["N"])

row("implicit", "exponential_time_to_reach",
    "When will the culture hit 10k cells?\n\n"
    "Micro lab: we start with 800 cells and the count grows at a rate proportional to itself, "
    "with constant 0.3 per hour. How many hours until there are ten thousand cells?",
    {"y0": 800, "y1": 10000, "k": 0.3}, ["t"])

# ---- first-order equations: nonlinear, linear, separable, qualitative ----

row("equation", "bernoulli_equation",
    "Bernoulli substitution, sign keeps flipping\n\n"
    "$y' + 3y = 2y^3$, $y(0) = 0.4$. Find $y(0.5)$.\n\n"
    "I let $v = y^{-2}$ so $v' = -2y^{-3}y'$ and ended up with $v' - 6v = -4$. Solving that I get "
    "y(0.5) ≈ 0.21 but the back of the book (Boyce 2.4) has something smaller. Where did I go wrong?",
    {"p": 3, "q": 2, "n": 3, "y0": 0.4, "t": 0.5}, ["y"])

row("casual", "quadratic_ode_blowup",
    "Solution goes to infinity in finite time??\n\n"
    "Doing the ODE self-study thing over the summer. The problem: y' = 0.5y², y(0) = 4. I separated "
    "and got y = 4/(1 − 2t), which means it blows up at some point?? My TA said that's normal for "
    "nonlinear equations, but I'm not sure I believe it. When exactly does it blow up, and what's "
    "y(0.3)? Just want to confirm my algebra.",
    {"k": 0.5, "y0": 4, "t": 0.3}, ["blowup_time", "y"])

row("equation", "autonomous_equilibria",
    "Phase line for $\\frac{dy}{dt} = (y-1)^2(y+2)$\n\n"
    "Find all equilibria and classify each as stable / unstable / semistable. I think y = 1 is "
    "weird because the factor is squared?",
    {"f": "(y - 1)^2*(y + 2)"}, ["equilibria", "stability"])

row("terse", "linear_first_order",
    "y' + 0.5y = 7, y(0) = -2. y(3)? and what does it level off to",
    {"a": 0.5, "b": 7, "y0": -2, "t": 3}, ["y", "y_steady"])

row("equation", "linear_first_order_exponential_forcing",
    "Integrating factor when the forcing matches the homogeneous solution\n\n"
    "$y' + 2y = 5e^{-2t}$, $y(0) = 1$. Find $y(1.5)$.\n\n"
    "My usual guess $Ae^{-2t}$ gives 0 = 5 so I'm stuck. Is this one of those \"resonant\" cases?",
    {"a": 2, "b": 5, "c": -2, "y0": 1, "t": 1.5}, ["y", "resonant"])

row("equation", "separable_power",
    "Separable: $\\frac{dy}{dt} = -3t^2 y$, $y(0) = 2$. What is $y(0.8)$?\n\n"
    "Got $y = e^{-t^3}$ so y(0.8) ≈ 0.60? Checking.",
    {"a": -3, "n": 2, "y0": 2, "t": 0.8}, ["y"])

row("terse", "slope_field",
    "slope of the direction field for y' = y² − t at (t, y) = (2, −1)? also the angle",
    {"f": "y^2 - t", "t": 2, "y": -1}, ["slope", "angle_deg"])

# ---- first-order applications ----------------------------------------------

row("word", "torricelli_draining",
    "Torricelli tank problem - (b) is confusing me\n\n"
    "Water drains from a tank according to dh/dt = −k√h, where h is in feet and t in minutes, "
    "with k = 0.15. The water is initially 6.25 ft deep.\n"
    "(a) How deep is the water after 10 minutes?\n"
    "(b) When is the tank empty?\n\n"
    "I have (a) but for (b) I'm getting a negative time somehow.",
    {"h0": 6.25, "k": 0.15, "t": 10}, ["h", "t_empty"])

row("word", "linear_drag_velocity",
    "Ball thrown down with air resistance proportional to velocity\n\n"
    "Physics 2 HW: A 250 g ball is thrown straight down with speed 3 m/s. Air resistance has "
    "magnitude 0.05v newtons (v in m/s). Take g = 9.8 m/s². Find the velocity after 4 s and the "
    "terminal velocity.\n\n"
    "Do I need to convert the 250 g? I think so but the answer key numbers look weird.",
    {"m": 0.25, "c": 0.05, "g": 9.8, "v0": 3, "t": 4}, ["v", "v_terminal"])

row("casual", "quadratic_drag_velocity",
    "hailstone terminal velocity with v² drag\n\n"
    "ok so for my atmospheric science class we're modelling a hailstone falling from rest. mass is "
    "2 grams, drag force is c v² with c = 1.5×10⁻⁵ kg/m, g = 9.81. question asks how fast it's "
    "going after 3 seconds and what its terminal speed is. I did the tanh thing but got like 29 m/s "
    "after 3 s and idk if thats right, seems fast.",
    {"m": 0.002, "c": 1.5e-05, "g": 9.81, "v0": 0, "t": 3}, ["v", "v_terminal"])

row("casual", "mixing_tank",
    "Pond being flushed with fresh water - how much fertiliser is left?\n\n"
    "So my uncle's garden pond holds 2000 L and somebody dumped in fifteen kilograms of fertiliser "
    "(dissolved, well mixed). He's running a hose of clean water into it at 40 L/min and it "
    "overflows at the same rate. I'm in diff eq right now so he asked me how much is left after an "
    "hour lol. I set up A' = −(40/2000)A, is that the whole story? How many kg after the hour?",
    {"V": 2000, "r": 40, "c_in": 0, "A0": 15, "t": 60}, ["A"])

row("implicit", "newton_cooling_constant",
    "Thermometer problem - what's the constant?\n\n"
    "A thermometer reading 22 °C is carried outside, where the air is −8 °C. Two minutes later it "
    "reads 10 °C. Assuming the rate at which its reading changes is proportional to the difference "
    "between the reading and the air temperature, find the proportionality constant (per minute).",
    {"T0": 22, "Ta": -8, "T1": 10, "t1": 2}, ["k"])

row("implicit", "newton_cooling_temperature",
    "When can I cut the pie\n\n"
    "Pie comes out of the oven at 185°F and sits on the counter in a 70°F kitchen. For this pie the "
    "cooling constant is 0.045 per minute. What temp is it after 25 minutes? (Baking club + diff "
    "eq, my two worlds colliding.)",
    {"T0": 185, "Ta": 70, "k": 0.045, "t": 25}, ["T"])

row("casual", "newton_cooling_time",
    "How long until my coffee is drinkable\n\n"
    "Not homework exactly but related to our Newton's law of cooling unit. Coffee is poured at "
    "92°C, the room is 21°C, and I measured k ≈ 0.06 per minute. I like it at 60°C. How many "
    "minutes do I have to wait? I got 10.1 min but my roommate says 9.",
    {"T0": 92, "Ta": 21, "k": 0.06, "T1": 60}, ["t"])

# ---- population models ------------------------------------------------------

row("word", "gompertz_growth",
    "Gompertz tumour model question\n\n"
    "Math bio assignment: A tumour's volume V (cm³) satisfies dV/dt = rV ln(K/V) with r = 0.12 per "
    "week and K = 30 cm³. Initially V = 0.5 cm³. What is the volume after ten weeks?",
    {"y0": 0.5, "r": 0.12, "K": 30, "t": 10}, ["y"])

row("implicit", "logistic_harvesting",
    "How many trout can we take out each year?\n\n"
    "Wildlife management project. Our biologist's model for the trout in the lake is "
    "P' = 0.8P(1 − P/4000) − 500, with t in years and 500 being the number caught per year. What "
    "populations can the lake sit at long term (which one is safe to be near and which one is the "
    "tipping point), and what's the largest yearly catch the lake could handle without the trout "
    "crashing?",
    {"r": 0.8, "K": 4000, "H": 500}, ["y_high", "y_low", "H_critical"])

row("terse", "logistic_inflection",
    "logistic P0=120, r=0.35, K=9000: when's growth fastest + max dP/dt?",
    {"P0": 120, "r": 0.35, "K": 9000}, ["t_inflection", "max_rate"])

row("casual", "logistic_value",
    "Rumour spreading = logistic?\n\n"
    "For my modelling course we're saying a rumour spreads through a school of 1200 students "
    "logistically. 15 students know it at the start and the growth rate is r = 0.9 per day. Prof "
    "says use carrying capacity = school size. How many know it after 5 days? I got around 700 but "
    "not sure.\n\n"
    "@dan: no, r is per day, not per hour.",
    {"P0": 15, "r": 0.9, "K": 1200, "t": 5}, ["P"])

# ---- second-order equations -------------------------------------------------

row("equation", "cauchy_euler_ivp",
    "Euler equation with a repeated root\n\n"
    "$t^2 y'' - 3t y' + 4y = 0$, $y(1) = 2$, $y'(1) = 1$. Find $y(2)$.\n\n"
    "Indicial: m² − 4m + 4 = 0 so m = 2 twice, so y = t²(c₁ + c₂ ln t)? Got y(2) = 2.6 but not "
    "sure about c₂.",
    {"a": 1, "b": -3, "c": 4, "y1": 2, "v1": 1, "t": 2}, ["y"])

row("implicit", "practical_resonance",
    "Which driving frequency shakes it the most?\n\n"
    "Dynamics lab: a 2 kg mass on a spring (k = 50 N/m) with a damper (c = 1.2 N·s/m) is driven by "
    "a force 10 cos(ωt) N, and we can dial ω. What ω gives the biggest long-run oscillation, and how "
    "big is it? Lab manual says it's NOT exactly √(k/m) because of the damping.",
    {"m": 2, "c": 1.2, "k": 50, "F0": 10}, ["omega_r", "amplitude_max"])

row("implicit", "steady_state_amplitude",
    "How far does the motor mount move once things settle?\n\n"
    "A 1 kg mass on a spring of stiffness 9 N/m with a damper of 0.4 N·s/m is shaken by a force "
    "3 cos(2.5t) N. After the start-up transients die away, what's the amplitude of the motion, "
    "and by how much (in radians) does it lag behind the force?",
    {"a": 1, "b": 0.4, "c": 9, "F0": 3, "w": 2.5}, ["amplitude", "phase_lag"])

row("casual", "boundary_value_problem",
    "BVP vs IVP — how do I use the condition at x = 1?\n\n"
    "In our ODE course we just started boundary value problems and I'm confused. y'' + 4y = 8 with "
    "y(0) = 0 and y(1) = 3. Need y(0.5) and also the slope y'(0). I get the general solution "
    "y = 2 + c₁cos2x + c₂sin2x but then plugging x = 1 gives messy sin(2)... is that expected?",
    {"p": 0, "q": 4, "r": 8, "xa": 0, "xb": 1, "ya": 0, "yb": 3, "x": 0.5}, ["y", "slope_a"])

row("casual", "damped_oscillator_parameters",
    "Is my car suspension underdamped? (project)\n\n"
    "For a mechatronics project we're modelling one corner of a car as a mass-spring-damper: "
    "m = 250 kg, k = 16,000 N/m, c = 1800 N·s/m. Need the damping ratio, whether it's under/over/"
    "critically damped, and the period of the damped oscillation. I got ζ = 0.9 but I think I "
    "forgot a factor of 2 somewhere.",
    {"m": 250, "c": 1800, "k": 16000}, ["zeta", "damping", "period_d"])

row("terse", "characteristic_roots",
    "roots of the characteristic eq for 4y'' + 4y' + 17y = 0?",
    {"a": 4, "b": 4, "c": 17}, ["r1", "r2"])

row("equation", "second_order_homogeneous_ivp",
    "$y'' + 6y' + 9y = 0,\\ y(0) = 2,\\ y'(0) = -1$ — find $y(1)$ (is this critically damped?)",
    {"a": 1, "b": 6, "c": 9, "y0": 2, "v0": -1, "t": 1}, ["y", "damping"])

row("word", "simple_harmonic_motion",
    "SHM with initial velocity — amplitude?\n\n"
    "From Physics 1 problem set 9: A 0.5 kg block attached to a spring with k = 32 N/m is displaced "
    "10 cm below equilibrium and given an upward velocity of 0.6 m/s. Taking downward as positive "
    "and ignoring damping, find the amplitude and period of the motion, and the block's position "
    "at t = 1 s.\n\n"
    "(@priya: yes it's 10 cm, not 10 m, I checked the scan.)",
    {"m": 0.5, "k": 32, "x0": 0.1, "v0": -0.6, "t": 1}, ["amplitude", "period", "x"])

row("equation", "forced_oscillator_ivp",
    "Forced damped oscillator IVP, want to check with someone\n\n"
    "$2y'' + y' + 8y = 5\\cos(1.5t)$, $y(0) = 0$, $y'(0) = 1$. What's $y(4)$? Also is this "
    "resonant? I don't think so since there's damping.",
    {"a": 2, "b": 1, "c": 8, "F0": 5, "w": 1.5, "y0": 0, "v0": 1, "t": 4}, ["y", "resonant"])

row("implicit", "undamped_resonance",
    "Displacement keeps growing in my sim, is that right?\n\n"
    "A 2 kg mass on a frictionless spring, k = 18 N/m, starts at rest at equilibrium. From t = 0 "
    "it's pushed by F(t) = 6cos(3t) N. Where is it at t = 5 s, and how big is the growing "
    "envelope of the oscillation at that time?",
    {"m": 2, "k": 18, "F0": 6, "t": 5}, ["y", "envelope"])

row("casual", "undetermined_coefficients_exponential",
    "Undetermined coefficients: guess Ae^{2t} gives 0 = 3??\n\n"
    "Hi all, intro ODE at my uni. Problem: y'' − y' − 2y = 3e^{2t}, y(0) = 0, y'(0) = 0. When I "
    "plug in y_p = Ae^{2t} everything cancels. My TA said \"multiply by t\" but then what's A? And "
    "what's y(1) in the end?",
    {"a": 1, "b": -1, "c": -2, "F": 3, "s": 2, "y0": 0, "v0": 0, "t": 1}, ["A", "y"])

row("word", "undetermined_coefficients_polynomial",
    "Polynomial forcing, particular solution\n\n"
    "Textbook exercise (Nagle 4.4): Solve y'' + 2y' + 5y = 10t² − 3 subject to y(0) = 1, "
    "y'(0) = 0. Give the particular solution y_p = At² + Bt + C and the value y(1).",
    {"a": 1, "b": 2, "c": 5, "p": [-3, 0, 10], "y0": 1, "v0": 0, "t": 1}, ["particular", "y"])

# ---- Laplace transforms -----------------------------------------------------

row("terse", "convolution_integral",
    "convolution (f*g)(1.5) for f(t) = t, g(t) = e^{-2t}?",
    {"f": "t", "g": "exp(-2*t)", "t": 1.5}, ["value"])

row("implicit", "ode_impulse_response",
    "Response to a hammer tap\n\n"
    "Vibration lab: the beam's displacement obeys 2y'' + 4y' + 20y = f(t). It's at rest, then at "
    "t = 0 we hit it with a hammer, which we model as a unit impulse. What's the displacement at "
    "t = 0.5 s?",
    {"a": 2, "b": 4, "c": 20, "t": 0.5}, ["h"])

row("terse", "inverse_laplace_transform",
    "inverse Laplace of (2s+1)/(s²+2s+5), value at t = 1?",
    {"F": "(2*s + 1)/(s^2 + 2*s + 5)", "t": 1}, ["f"])

row("word", "laplace_time_shift",
    "Second shifting theorem exercise\n\n"
    "Exercise 7.3.21 in our book: Find ℒ{(t − 3)² 𝒰(t − 3)} and evaluate it at s = 2.\n\n"
    "I think the transform is 2e^{-3s}/s³ but the numeric value at s = 2 doesn't match my classmate's.",
    {"f": "t^2", "c": 3, "s": 2}, ["F"])

row("casual", "laplace_transform",
    "Laplace transform of e^{-t}cos3t – did I shift the right way?\n\n"
    "Working through Laplace transforms for my signals class. Need ℒ{e^{−t} cos 3t} at s = 2. I used "
    "the shift rule and got (s−1)/((s−1)²+9) → 1/10 but my friend has (s+1) instead. Also, for "
    "which s does the transform exist at all?",
    {"f": "exp(-t)*cos(3*t)", "s": 2}, ["F", "sigma"])

row("equation", "partial_fraction_residues",
    "Partial fractions: $\\frac{5s+1}{(s-1)(s+2)(s+3)}$\n\n"
    "Need the poles and the coefficients A, B, C before inverting. Cover-up method is giving me "
    "fractions that don't add up.",
    {"F": "(5*s + 1)/((s - 1)*(s + 2)*(s + 3))"}, ["poles", "residues"])

row("implicit", "ode_step_response",
    "What does the sensor read after the input switches on?\n\n"
    "Controls HW. A sensor's output obeys 0.5y'' + 1.5y' + 4y = x(t). It sits at rest with zero "
    "input, then at t = 0 the input jumps to 1 and stays there. What is the output at t = 1.2 s, "
    "and what value does it settle to?",
    {"a": 0.5, "b": 1.5, "c": 4, "t": 1.2}, ["y", "final_value"])

# ---- numerical methods ------------------------------------------------------

row("casual", "euler_method",
    "Euler's method by hand, third step keeps going wrong\n\n"
    "Numerical methods course, we have to do this by hand first: y' = t − y², y(0) = 1, step "
    "h = 0.2, three steps to get y(0.6). My values are 1, 0.8, 0.712, ... and then I mess up. What "
    "should y(0.6) come out to?",
    {"f": "t - y^2", "t0": 0, "y0": 1, "h": 0.2, "n": 3}, ["y_n"])

row("word", "improved_euler_method",
    "Improved Euler exercise\n\n"
    "\"Use the improved Euler method with step size h = 0.1 to approximate y(0.3), where y' = y + t "
    "and y(0) = 2.\" (Edwards & Penney 2.4). So that's three steps, right? What do you get?",
    {"f": "y + t", "t0": 0, "y0": 2, "h": 0.1, "n": 3}, ["y_n"])

row("terse", "midpoint_method",
    "midpoint method: y' = -2ty, y(1) = 1, h = 0.25, two steps → y(1.5)?",
    {"f": "-2*t*y", "t0": 1, "y0": 1, "h": 0.25, "n": 2}, ["y_n"])

row("equation", "runge_kutta_4",
    "RK4 for $y' = y\\cos t$, $y(0) = 1$, $h = 0.5$: approximate $y(1)$\n\n"
    "Exact is $e^{\\sin t}$ so I can compare, but I want to make sure my k's are right.",
    {"f": "y*cos(t)", "t0": 0, "y0": 1, "h": 0.5, "n": 2}, ["y_n"])

row("casual", "backward_euler_method",
    "Backward Euler on a stiff-ish equation\n\n"
    "For my CS numerics elective we're comparing explicit vs implicit methods. y' = −15y + 15, "
    "y(0) = 0, h = 0.1. Using backward Euler, what do I get after 4 steps (so at t = 0.4)? Forward "
    "Euler is oscillating like crazy for me so I want to see the difference.",
    {"f": "-15*y + 15", "t0": 0, "y0": 0, "h": 0.1, "n": 4}, ["y_n"])

row("word", "cfl_condition",
    "CFL for sound wave advection\n\n"
    "CFD homework: we solve u_t + 340u_x = 0 with the upwind scheme, grid spacing Δx = 0.5 m and "
    "time step Δt = 1 ms. (a) Compute the Courant number. (b) Is the scheme stable? (c) What is the "
    "largest stable Δt?\n\n"
    "@mk: yes, Δt is one millisecond, not one second.",
    {"c": 340, "dt": 0.001, "dx": 0.5}, ["courant", "stable", "dt_max"])

row("terse", "crank_nicolson_steps",
    "Crank–Nicolson, r = 0.5, u = [0, 20, 40, 20, 0] (ends fixed), 2 steps → new u?",
    {"u": [0, 20, 40, 20, 0], "r": 0.5, "n": 2}, ["u"])

row("casual", "euler_error_exponential",
    "How bad is Euler here?\n\n"
    "We're doing error analysis in Numerical Analysis I. For y' = −1.5y, y(0) = 4, take five Euler "
    "steps of size h = 0.2. I want the Euler value, the exact value at t = 1, and the error. Prof "
    "says the error should be \"noticeable\".",
    {"k": -1.5, "y0": 4, "h": 0.2, "n": 5}, ["y_euler", "y_exact", "error"])

row("word", "heat_ftcs_steps",
    "Explicit heat scheme, two time steps by hand\n\n"
    "A rod's temperatures at the grid points are 0, 30, 60, 30, 0 (°C), and the two ends are held "
    "at 0. Using the explicit forward-time centred-space scheme with r = αΔt/Δx² = 0.4, find the "
    "temperatures after two time steps. Is r small enough for stability?",
    {"u": [0, 30, 60, 30, 0], "r": 0.4, "n": 2}, ["u", "stable_ratio"])

row("terse", "explicit_step_limit",
    "biggest stable h for Heun's method on y' = -40y?",
    {"method": "heun", "lam": -40}, ["h_max"])

row("equation", "runge_kutta_4_system",
    "RK4 for a system\n\n"
    "I turned $x'' + 0.5x' + 4x = 0$ into\n"
    "$x' = y$\n"
    "$y' = -4x - 0.5y$\n"
    "with $x(0) = 1$, $y(0) = 0$. Two RK4 steps with $h = 0.1$ — what are x(0.2) and y(0.2)?",
    {"f": "y", "g": "-4*x - 0.5*y", "t0": 0, "x0": 1, "y0": 0, "h": 0.1, "n": 2}, ["x_n", "y_n"])

row("terse", "amplification_factor",
    "trapezoidal rule on y' = -25y with h = 0.1: amplification factor R, and is |R| ≤ 1?",
    {"method": "trapezoidal", "lam": -25, "h": 0.1}, ["R", "stable"])

row("casual", "explicit_heat_stability",
    "My heat sim explodes after a few hundred steps\n\n"
    "Doing a side project simulating heat in a copper bar with the explicit scheme for "
    "u_t = αu_xx. α = 1.1×10⁻⁴ m²/s, grid spacing 1 cm, time step 0.5 s. Things blow up. Is my time "
    "step too big, and what's the largest one I can use?",
    {"alpha": 0.00011, "dt": 0.5, "dx": 0.01}, ["stable", "dt_max"])

# ---- linear systems ---------------------------------------------------------

row("equation", "phase_portrait_2x2",
    "Classify the origin: $x' = 2x - 5y$, $y' = x - 2y$\n\n"
    "Trace is 0 and det is 1, so center? Or is it a spiral? And is it stable?",
    {"A": [[2, -5], [1, -2]]}, ["type", "stability"])

row("word", "linear_system_solution",
    "Solve x' = Ax and evaluate\n\n"
    "Problem 5 on our linear systems sheet: Let A = [[−3, 1], [1, −3]] and x(0) = (2, 0)ᵀ. Solve "
    "x' = Ax and give x(0.5).",
    {"A": [[-3, 1], [1, -3]], "x0": [2, 0], "t": 0.5}, ["x"])

row("terse", "routh_hurwitz",
    "Routh–Hurwitz for s⁴ + 2s³ + 3s² + 4s + 5: stable? how many roots in the RHP?",
    {"coeffs": [1, 2, 3, 4, 5]}, ["stable", "rhp_roots"])

row("implicit", "linear_system_stability",
    "Does the drug clear out of all three compartments?\n\n"
    "Pharmacokinetics project: we model the amounts in three compartments by x' = Ax with\n"
    "A = [[−2, 1, 0], [1, −3, 1], [0, 1, −1]].\n"
    "After a small disturbance, do all the amounts decay back to zero, or does something grow? How "
    "many modes grow, if any?",
    {"A": [[-2, 1, 0], [1, -3, 1], [0, 1, -1]]}, ["stable", "unstable_eigenvalues"])

# ---- eigenvalue problems and PDEs -------------------------------------------

row("word", "sturm_liouville_eigenvalues",
    "Eigenvalues with mixed boundary conditions\n\n"
    "From our PDE text: Find the third eigenvalue of y'' + λy = 0 on 0 < x < 2, with y(0) = 0 and "
    "y'(2) = 0.",
    {"bc": "dirichlet-neumann", "L": 2, "n": 3}, ["lambda_n"])

row("equation", "robin_eigenvalues",
    "First eigenvalue with a Robin condition\n\n"
    "$X'' + \\lambda X = 0$, $X(0) = 0$, $X'(1) + 2X(1) = 0$. Need $\\lambda_1$ (and "
    "$\\sqrt{\\lambda_1}$). I know it's the first root of $\\tan\\mu = -\\mu/2$ but how do I get a "
    "number?",
    {"L": 1, "h": 2, "n": 1}, ["lambda_n", "sqrt_lambda"])

row("casual", "fourier_sine_coefficient",
    "half-range sine series of x² on [0, 2], b₃?\n\n"
    "In my PDE class we're expanding f(x) = x² on 0 < x < 2 in a sine series. I keep botching the "
    "integrating by hand. What is b₃? I got 1.47 but there are negative signs everywhere.",
    {"f": "x^2", "L": 2, "n": 3}, ["b_n"])

row("word", "heat_equation_series",
    "Heat equation series, 25 terms\n\n"
    "A rod of length 3 with diffusivity α = 0.8 has its ends held at 0 °C and an initial "
    "temperature of 50 °C throughout. Using the first 25 terms of the Fourier series solution, "
    "estimate u(1, 0.5).",
    {"f": "50", "L": 3, "alpha": 0.8, "N": 25, "x": 1, "t": 0.5}, ["u"])

row("implicit", "laplace_equation_rectangle",
    "Steady temperature in the middle of a plate\n\n"
    "A rectangular plate 2 m wide and 1 m tall has its top edge held at temperature u = x(2 − x) "
    "while the other three edges are kept at 0. Once the temperature stops changing, what is it at "
    "the centre (1, 0.5)? Use the first 15 terms of the series.",
    {"f": "x*(2 - x)", "a": 2, "b": 1, "N": 15, "x": 1, "y": 0.5}, ["u"])

row("casual", "wave_equation_string_series",
    "Plucked string: displacement from the series\n\n"
    "Self-studying PDEs (Strauss). A string of length 1 with wave speed c = 3 and fixed ends starts "
    "with displacement u(x,0) = 0.05x(1 − x) and is released from rest. Summing 20 terms, what is "
    "u(0.3, 0.1)? My partial sums seem to bounce around.",
    {"f": "0.05*x*(1 - x)", "L": 1, "c": 3, "N": 20, "x": 0.3, "t": 0.1, "g": "0"}, ["u"])

row("equation", "dalembert_solution",
    "d'Alembert with nonzero initial velocity\n\n"
    "$u_{tt} = 4u_{xx}$, $-\\infty < x < \\infty$, $u(x,0) = e^{-x^2}$, $u_t(x,0) = \\cos x$. "
    "Find $u(0.5, 1)$.",
    {"f": "exp(-x^2)", "g": "cos(x)", "c": 2, "x": 0.5, "t": 1}, ["u"])

# ---- dynamical systems ------------------------------------------------------

row("terse", "brusselator_hopf",
    "Brusselator a = 2, b = 4: type of the fixed point, and at what b does the Hopf happen?",
    {"a": 2, "b": 4}, ["type", "b_critical"])

row("word", "competing_species_equilibrium",
    "Competing species coexistence point\n\n"
    "Exercise: Two species compete according to\n"
    "x' = x(4 − 2x − y)\n"
    "y' = y(5 − x − 3y).\n"
    "Find the coexistence equilibrium and classify it.",
    {"a1": 4, "b11": 2, "b12": 1, "a2": 5, "b21": 1, "b22": 3}, ["x_eq", "y_eq", "type"])

row("terse", "logistic_map_fixed_points",
    "logistic map x_{n+1} = 2.8 x_n(1 − x_n): fixed points and their stability?",
    {"r": 2.8}, ["fixed_points", "stability"])

row("equation", "logistic_map_two_cycle",
    "2-cycle of $x_{n+1} = 3.3x_n(1-x_n)$\n\n"
    "Solving $f(f(x)) = x$ gives a quartic; after dividing out the fixed points I'm left with a "
    "quadratic. What are the two cycle points, and is the cycle stable?",
    {"r": 3.3}, ["p", "q", "stability"])

row("word", "lorenz_equilibria",
    "Lorenz equilibria for non-standard parameters\n\n"
    "From the chaos course problem set: For the Lorenz system x' = σ(y − x), y' = x(ρ − z) − y, "
    "z' = xy − βz with σ = 12, ρ = 20, β = 2.5, find the nontrivial equilibria C± and decide "
    "whether the origin is stable.",
    {"sigma": 12, "rho": 20, "beta": 2.5}, ["x_c", "z_c", "origin_stability"])

row("terse", "lorenz_hopf_threshold",
    "Lorenz σ = 16, β = 4 — critical ρ for the Hopf bifurcation?",
    {"sigma": 16, "beta": 4}, ["rho_H"])

row("implicit", "lotka_volterra_equilibrium",
    "Rabbits and foxes - where do both stay constant?\n\n"
    "Ecology module. R' = 0.6R − 0.02RF, F' = −0.4F + 0.005RF (t in years). At what numbers of "
    "rabbits and foxes do both populations stay constant, and roughly how long is one cycle of the "
    "small oscillations around that point?",
    {"a": 0.6, "b": 0.02, "c": 0.4, "d": 0.005}, ["x_eq", "y_eq", "period"])

row("casual", "logistic_map_lyapunov",
    "Lyapunov exponent for r = 3.2 should be negative, right?\n\n"
    "I'm coding the logistic map for a nonlinear dynamics class. r = 3.2, starting at x₀ = 0.2, "
    "averaging ln|r(1−2x)| over 2000 iterates. I get −0.91 but I'm not sure if I should be throwing "
    "away transients. What's the true value? Also which attractor does it settle on?",
    {"r": 3.2, "x0": 0.2, "n": 2000}, ["lyapunov", "attractor"])

row("equation", "nonlinear_equilibrium_type",
    "Linearize at the origin: $x' = y$, $y' = -x + 0.5(1 - x^2)y$\n\n"
    "Jacobian at (0, 0) and what kind of equilibrium is it? Van der Pol-ish so I expect an unstable "
    "spiral.",
    {"f": "y", "g": "-x + 0.5*(1 - x^2)*y", "x0": 0, "y0": 0}, ["jacobian", "type", "stability"])

row("implicit", "sir_epidemic",
    "Flu in the dorm - how bad does it get?\n\n"
    "Health sciences project. For a dorm we use S' = −βSI, I' = βSI − γI with S and I as fractions "
    "of the residents, β = 0.5 per day and γ = 0.2 per day. At the start 2% are infected and "
    "everyone else is susceptible. What's the largest fraction sick at once, and what fraction "
    "never gets infected?",
    {"beta": 0.5, "gamma": 0.2, "S0": 0.98, "I0": 0.02}, ["I_max", "S_inf"])


if __name__ == "__main__":
    main(ROWS, OUT, __doc__)
