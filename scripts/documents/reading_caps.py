"""What each capability declares for the question reader.

One entry per capability, named by its key as K.<key>:
  vars       the unknown functions with their variables: "y(t)", "u(x, t)",
             "x(t), y(t)" (a system, in the order of its equations), "x_n"
             (a map, written x_{n+1} = ...)
  equations  the equations the capability solves, written with its input
             symbols; a text input stands in braces ("y' = {f}"). A list of
             lists gives alternatives (any one of them is the capability's).
  given      conditions the question may state: "y(0) = y0", "y'(0) = v0",
             "u(x, 0) = {f}", "y'(L) + h*y(L) = 0"; an entry may be a dict
             {"given": [...], "sets": {input: value}} when a set of conditions
             fixes a choice input
  asks       the value asked at an input point: "y(t)", "u(x, t)"
  free       symbols of the equations that are no input (a result, an
             eigenvalue): they match any number written there, and a number
             written there is not a value of this capability
  where      relations a free symbol keeps with the inputs: "w^2*m = k"
             (forced at the natural frequency); a value a written term gives
             the symbol is checked against them once the inputs are placed,
             or gives the one input left open
  cues       phrases that name the capability (spellings included)
  inputs     symbol -> role name, or a dict {"role": name, "cues": [...],
             "of": "t, y" (the variables of an expression), "order":
             "ascending" | "descending" (a polynomial's coefficient list),
             "point": "middle" (a position that a word gives as half the
             length input named by "of", or halfway between the two ends
             named by "of": "xa, xb")}
  transform  "laplace", "inverse" or "shift" for transform capabilities
  assumes    values the capability assumes that a question may state anyway:
             phrases with a slot "{}" for the number and the value it must
             have ("ends kept at {}" with 0; a number written in the phrase
             must stand there too: "from 0 to {}" with 1); such a number is
             no input's; "parts" names the parts of the problem the capability
             takes at that value ("bottom edge" with 0): a value the question
             states after one, in its clause, must be that value
  interval   the interval the question writes for inputs: "[0, L]", "[0, a] x
             [0, b]" (written "on [0, 2]", "[0,1]x[0,1]")
  computes   result (or free unknown) symbol -> role, as for inputs: a value
             the question states in that role is one this capability would
             compute ("after 30 min" for the capability that finds the time),
             so the question is not this capability's as it stands
"""

from capdef import K

# Second-order constant coefficients, used by several capabilities.
ABC = "a*y'' + b*y' + c*y"
# How a question names the value a stepping method ends on.
STEPPED = ["at the end", "approximate the solution", "approximate solution"]

# The ends of a rod or string held at zero, said in words.
ENDS_AT_ZERO = {"phrases": ["ends kept at {}", "ends held at {}", "ends at {}", "ends fixed at {}",
                            "both ends at {}", "ends are kept at {}", "ends are held at {}",
                            "ends are at {}", "boundary at {}", "ends maintained at {}",
                            "ends {}", "both ends {}", "ends are {}", "ice water {}", "ice water at {}",
                            "ice bath at {}"], "value": 0}

# The damping an undamped oscillator takes at 0, said with its value.
UNDAMPED = ["damping constant", "damping coefficient", "damping", "dashpot", "damper"]

READS = {
    # ---------------------------------------------------------------- first order
    K.radiometric_age: {
        "cues": ["radiocarbon", "carbon dating", "carbon-14", "c-14", "c14", "carbon 14", "radiometric",
                 "dating", "how old", "age", "uranium", "isotope", "artifact", "fossil", "sample",
                 "years ago", "how long ago", "tritium"],
        "inputs": {"T": "half_life", "p": "fraction_remaining"},
        "computes": {"t": "elapsed_time"},
    },
    K.bernoulli_equation: {
        "vars": "y(t)", "equations": ["y' + p*y = q*y^n"], "given": ["y(0) = y0"], "asks": ["y(t)"],
        "cues": ["bernoulli"],
        "inputs": {"p": "coefficient", "q": "coefficient", "n": "exponent", "y0": "initial_value",
                   "t": "elapsed_time"},
    },
    K.doubling_time: {
        "vars": "y(t)", "equations": ["y' = k*y"],
        "cues": ["doubling time", "double", "to double", "half-life", "half life", "halving time",
                 "how long to double", "doubling", "twice as much", "twice as many", "half of it"],
        "inputs": {"k": "growth_rate"},
        "computes": {"t_char": "characteristic_time"},
    },
    K.torricelli_draining: {
        "vars": "h(t)", "equations": ["h' = -k*sqrt(h)"], "given": ["h(0) = h0"], "asks": ["h(t)"],
        "cues": ["torricelli", "tank", "drains", "draining", "leaks", "empty", "hole", "outflow", "runs dry",
                 "run dry"],
        "inputs": {"h0": "initial_height", "k": "drain_constant", "t": "elapsed_time"},
        "computes": {"t_empty": "emptying_time"},
    },
    K.quadratic_ode_blowup: {
        "vars": "y(t)", "equations": ["y' = k*y^2"], "given": ["y(0) = y0"], "asks": ["y(t)"],
        "cues": ["blow up", "blows up", "blowup", "blow-up", "finite time"],
        "inputs": {"k": "coefficient", "y0": "initial_value", "t": "elapsed_time"},
        "computes": {"blowup_time": "blowup_time"},
    },
    K.autonomous_equilibria: {
        "vars": "y(t)", "equations": ["y' = {f}"],
        "cues": ["equilibria", "equilibrium", "equilibrium points", "phase line", "critical points",
                 "stability", "stable", "classify"],
        "inputs": {"f": {"role": "expression", "of": "y"}},
    },
    K.exponential_growth_value: {
        "vars": "y(t)", "equations": ["y' = k*y"], "given": ["y(0) = y0"], "asks": ["y(t)"],
        "cues": ["exponential growth", "exponential decay", "grows exponentially", "exponentially",
                 "compounded continuously", "compounding continuously", "continuous interest",
                 "continuously compounded", "interest", "bacteria", "population", "cells", "culture",
                 "savings", "account", "invest", "doubles every", "triples every", "quadruples every",
                 "decays", "left", "remaining", "remains", "rate constant", "drug", "dose", "eliminated",
                 "continuous",
                 "grows continuously",
                 "how many", "how much"],
        "inputs": {"y0": "initial_amount", "k": "growth_rate", "t": "elapsed_time"},
    },
    K.exponential_from_two_points: {
        "vars": "y(t)", "equations": ["y' = k*y"], "given": ["y(t1) = y1", "y(t2) = y2"], "asks": ["y(0)"],
        "free": ["k"],
        # Named by the words of the law itself, as the value at a time is.
        # The number words of a cue are read as digits ("two readings" is "2 readings").
        "cues": ["two measurements", "2 measurements", "2 readings", "2 data points", "exponential model", "growth rate", "rate constant", "find k",
                 "through", "exponential", "exponentially", "exponential growth", "exponential decay",
                 "continuous rate", "same proportion", "same percentage", "constant proportion",
                 "relative rate", "at the start", "starting value", "initial value", "initial amount",
                 "initial population", "population", "colony", "counted"],
        "inputs": {"t1": "first_time", "y1": "measured_value", "t2": "second_time", "y2": "measured_value"},
        "computes": {"k": "growth_rate"},
    },
    K.linear_drag_velocity: {
        "vars": "v(t)", "equations": ["m*v' = m*g - c*v"], "given": ["v(0) = v0"], "asks": ["v(t)"],
        "cues": ["linear drag", "air resistance", "proportional to velocity", "proportional to its velocity",
                 "proportional to the velocity", "drag", "falling", "skydiver", "parachute", "dropped",
                 "terminal velocity", "falls"],
        "inputs": {"m": "mass", "c": "linear_drag", "g": "gravity", "v0": "initial_velocity",
                   "t": "elapsed_time"},
    },
    K.quadratic_drag_velocity: {
        "vars": "v(t)", "equations": ["m*v' = m*g - c*v^2"], "given": ["v(0) = v0"], "asks": ["v(t)"],
        "cues": ["quadratic drag", "square of", "squared", "velocity squared", "speed squared",
                 "air resistance", "drag", "falling", "skydiver", "hailstone",
                 "terminal velocity", "drag coefficient", "quadratic", "top speed"],
        "inputs": {"m": "mass", "c": "quadratic_drag", "g": "gravity", "v0": "initial_velocity",
                   "t": "elapsed_time"},
    },
    K.linear_first_order: {
        "vars": "y(t)", "equations": ["y' + a*y = b"], "given": ["y(0) = y0"], "asks": ["y(t)"],
        "cues": ["integrating factor", "linear", "first-order linear", "first order linear", "infused",
                 "dumped", "dumped in", "eliminates", "proportional to the amount", "settle", "settles",
                 "drip", "infusion", "level off", "levels off", "removes", "body removes", "puts in",
                 "puts medicine"],
        "inputs": {"a": "loss_rate", "b": "supply_rate", "y0": "initial_value", "t": "elapsed_time"},
    },
    K.linear_first_order_exponential_forcing: {
        "vars": "y(t)", "equations": ["y' + a*y = b*exp(c*t)"], "given": ["y(0) = y0"], "asks": ["y(t)"],
        "cues": ["exponential forcing", "integrating factor", "linear"],
        "inputs": {"a": "coefficient", "b": "coefficient", "c": "coefficient", "y0": "initial_value",
                   "t": "elapsed_time"},
    },
    K.gompertz_growth: {
        "vars": "y(t)", "equations": ["y' = r*y*log(K/y)"], "given": ["y(0) = y0"], "asks": ["y(t)"],
        "cues": ["gompertz", "tumor", "tumour", "carrying capacity", "population", "ceiling"],
        "inputs": {"y0": "initial_size", "r": "logistic_rate", "K": "carrying_capacity",
                   "t": "elapsed_time"},
    },
    K.logistic_harvesting: {
        "vars": "y(t)", "equations": ["y' = r*y*(1 - y/K) - H"],
        "cues": ["harvesting", "harvest", "harvested", "fishing", "fished", "caught", "sustainable",
                 "equilibria", "logistic", "remove", "removes", "removed", "catch", "sustain", "hunters",
                 "hunting", "anglers", "equilibrium", "equilibrium populations", "equilibrium solutions",
                 "fishermen", "fishers"],
        "inputs": {"r": "logistic_rate", "K": "carrying_capacity", "H": "harvest_rate"},
    },
    K.logistic_inflection: {
        "vars": "P(t)", "equations": ["P' = r*P*(1 - P/K)"], "given": ["P(0) = P0"],
        "cues": ["inflection", "fastest", "growing fastest", "maximum growth rate", "max growth",
                 "logistic"],
        "inputs": {"P0": "initial_population", "r": "logistic_rate", "K": "carrying_capacity"},
        "computes": {"t_inflection": "elapsed_time"},
    },
    K.logistic_value: {
        "vars": "P(t)", "equations": ["P' = r*P*(1 - P/K)"], "given": ["P(0) = P0"], "asks": ["P(t)"],
        "cues": ["logistic", "logistically", "carrying capacity", "rumor", "rumour", "spreads",
                 "population", "fish", "deer"],
        "inputs": {"P0": "initial_population", "r": "logistic_rate", "K": "carrying_capacity",
                   "t": "elapsed_time"},
    },
    K.mixing_tank: {
        "vars": "A(t)", "equations": ["A' = r*c_in - r*A/V"], "given": ["A(0) = A0"], "asks": ["A(t)"],
        "cues": ["tank", "brine", "salt", "mixture", "mixing", "well-mixed", "well mixed", "solute",
                 "concentration", "pumped"],
        "inputs": {"V": "tank_volume", "r": "flow_rate", "c_in": "inflow_concentration", "A0": "initial_solute",
                   "t": "elapsed_time"},
    },
    K.newton_cooling_constant: {
        "vars": "T(t)", "equations": ["T' = -k*(T - Ta)"], "given": ["T(0) = T0", "T(t1) = T1"],
        "free": ["k"],
        "cues": ["newton", "cooling", "cools", "cooled", "cooling constant", "find k", "coffee", "soup",
                 "tea", "room", "thermometer", "read", "reads", "oven", "cake", "pie"],
        "inputs": {"T0": "initial_temperature", "Ta": "ambient_temperature", "T1": "measured_temperature",
                   "t1": "measurement_time"},
        "computes": {"k": "cooling_constant"},
    },
    K.newton_cooling_temperature: {
        "vars": "T(t)", "equations": ["T' = -k*(T - Ta)"], "given": ["T(0) = T0"], "asks": ["T(t)"],
        "cues": ["newton", "cooling", "cools", "cooled", "coffee", "soup", "tea", "warms", "heats",
                 "temperature", "room", "thermometer", "read", "reads", "oven", "cake", "pie"],
        "inputs": {"T0": "initial_temperature", "Ta": "ambient_temperature", "k": "cooling_constant",
                   "t": "elapsed_time"},
    },
    K.newton_cooling_time: {
        "vars": "T(t)", "equations": ["T' = -k*(T - Ta)"], "given": ["T(0) = T0"],
        "cues": ["newton", "cooling", "cools", "how long", "until", "reach", "reaches", "when",
                 "coffee", "soup", "tea", "room", "thermometer", "read", "reads", "oven", "cake", "pie"],
        "inputs": {"T0": "initial_temperature", "Ta": "ambient_temperature", "k": "cooling_constant",
                   "T1": "target_temperature"},
        "computes": {"t": "elapsed_time"},
    },
    K.half_life_decay: {
        "vars": "N(t)", "equations": ["N' = -log(2)*N/T"], "given": ["N(0) = N0"], "asks": ["N(t)"],
        "cues": ["half-life", "half life", "radioactive", "decay", "isotope", "remains", "remaining",
                 "left", "drug", "caffeine", "dose", "medication", "fraction left", "fraction remains",
                 "what fraction"],
        "inputs": {"N0": "initial_amount", "T": "half_life", "t": "elapsed_time"},
    },
    K.separable_power: {
        "vars": "y(t)", "equations": ["y' = a*t^n*y"], "given": ["y(0) = y0"], "asks": ["y(t)"],
        "cues": ["separable", "separation of variables"],
        "inputs": {"a": "coefficient", "n": "exponent", "y0": "initial_value", "t": "elapsed_time"},
    },
    K.slope_field: {
        "vars": "y(t)", "equations": ["y' = {f}"], "asks": ["(t, y)"],
        "cues": ["slope field", "direction field", "slope", "angle", "line segment", "field"],
        "inputs": {"f": {"role": "expression", "of": "t, y"}, "t": "point", "y": "point"},
    },
    K.exponential_time_to_reach: {
        "vars": "y(t)", "equations": ["y' = k*y"], "given": ["y(0) = y0"],
        "cues": ["how long", "until", "till", "reach", "reaches", "time to reach", "when will",
                 "continuous interest", "compounded continuously", "invest", "population", "grow to",
                 "grows to", "investment", "target"],
        "inputs": {"y0": "initial_amount", "y1": "target_value", "k": "growth_rate"},
        "computes": {"t": "elapsed_time"},
    },
    # ---------------------------------------------------------------- second order
    K.cauchy_euler_ivp: {
        "vars": "y(t)", "equations": ["a*t^2*y'' + b*t*y' + c*y = 0"], "given": ["y(1) = y1", "y'(1) = v1"],
        "asks": ["y(t)"],
        "cues": ["cauchy-euler", "equidimensional", "euler equation"],
        "inputs": {"a": "coefficient", "b": "coefficient", "c": "coefficient", "y1": "point_value",
                   "v1": "point_value", "t": "elapsed_time"},
    },
    K.practical_resonance: {
        "vars": "y(t)", "equations": [["m*y'' + c*y' + k*y = F0*cos(w*t)"], ["m*y'' + c*y' + k*y = F0*sin(w*t)"]],
        "free": ["w"],
        "cues": ["motion", "resonance frequency", "practical resonance", "peak amplitude", "peak", "resonance",
                 "maximum amplitude", "resonant frequency", "amplitude is largest", "amplitude largest",
                 "amplitude is greatest", "amplitude is a maximum", "steady-state amplitude largest",
                 "steady-state amplitude is largest", "sweeping", "frequency sweep", "bump",
                 "maximum at some"],
        "inputs": {"m": "mass", "c": "damping", "k": "spring_constant", "F0": "forcing_amplitude"},
        "computes": {"w": "forcing_frequency"},
    },
    K.steady_state_amplitude: {
        "vars": "y(t)",
        "equations": [["a*y'' + b*y' + c*y = F0*cos(w*t)"], ["a*y'' + b*y' + c*y = F0*sin(w*t)"]],
        "cues": ["motion", "steady state", "steady-state", "amplitude", "phase lag", "phase", "gain", "long run",
                 "long-term", "eventually", "transients", "transient"],
        "inputs": {"a": "mass", "b": "damping", "c": "spring_constant", "F0": "forcing_amplitude",
                   "w": "forcing_frequency"},
    },
    K.boundary_value_problem: {
        "vars": "y(x)", "equations": ["y'' + p*y' + q*y = r"], "given": ["y(xa) = ya", "y(xb) = yb"],
        "asks": ["y(x)", "y'(xa)"], "interval": "[xa, xb]",
        "cues": ["boundary value", "boundary conditions", "two-point", "boundary"],
        "inputs": {"p": "coefficient", "q": "coefficient", "r": "coefficient", "xa": "point", "xb": "point",
                   "ya": "point_value", "yb": "point_value",
                   "x": {"role": "point", "point": "middle", "of": "xa, xb"}},
    },
    K.damped_oscillator_parameters: {
        "vars": "y(t)", "equations": ["m*y'' + c*y' + k*y = 0"],
        "cues": ["motion", "damping ratio", "natural frequency", "damped frequency", "overdamped", "underdamped",
                 "critically damped", "damping", "mass-spring-damper", "damper", "damped", "oscillation",
                 "shock absorber"],
        "inputs": {"m": "mass", "c": "damping", "k": "spring_constant"},
    },
    K.characteristic_roots: {
        "vars": "y(t)", "equations": [ABC + " = 0"],
        "cues": ["characteristic roots", "characteristic equation", "characteristic polynomial",
                 "auxiliary equation", "roots", "general solution", "solution form", "damping case"],
        "inputs": {"a": "mass_coefficient", "b": "damping_coefficient", "c": "stiffness_coefficient"},
    },
    K.second_order_homogeneous_ivp: {
        "vars": "y(t)", "equations": [ABC + " = 0"], "given": ["y(0) = y0", "y'(0) = v0"], "asks": ["y(t)"],
        "cues": ["initial value problem", "ivp", "homogeneous"],
        "inputs": {"a": "coefficient", "b": "coefficient", "c": "coefficient", "y0": "initial_displacement",
                   "v0": "initial_slope", "t": "elapsed_time"},
    },
    K.simple_harmonic_motion: {
        "vars": "x(t)", "equations": ["m*x'' + k*x = 0"], "given": ["x(0) = x0", "x'(0) = v0", "v(0) = v0"],
        "asks": ["x(t)"], "free": ["v"],  # the velocity v = x' ("v(0) = -0.12")
        "cues": ["simple harmonic", "harmonic motion", "spring", "oscillates", "period", "amplitude",
                 "mass on a spring", "shm", "undamped"],
        "assumes": [{"phrases": [], "parts": UNDAMPED, "value": 0}],
        "inputs": {"m": "mass", "k": "spring_constant", "x0": "initial_position", "v0": "initial_velocity",
                   "t": "elapsed_time"},
    },
    K.forced_oscillator_ivp: {
        "vars": "y(t)",
        # The capability drives with F0 cos(w t) only: a sine forcing moves
        # the solution by a phase that no input holds.
        "equations": [[ABC + " = F0*cos(w*t)"]],
        "given": ["y(0) = y0", "y'(0) = v0"], "asks": ["y(t)"],
        "cues": ["motion", "forced", "driven", "forcing", "mass-spring", "external force", "force", "driving force",
                 "applied force", "pushed", "pushing", "position"],
        "inputs": {"a": "mass", "b": "damping", "c": "spring_constant", "F0": "forcing_amplitude",
                   "w": "forcing_frequency", "y0": "initial_displacement", "v0": "initial_slope",
                   "t": "elapsed_time"},
    },
    K.undamped_resonance: {
        "vars": "y(t)", "equations": ["m*y'' + k*y = F0*cos(w*t)"], "free": ["w"],
        "where": ["w^2*m = k"], "asks": ["y(t)"],
        "cues": ["motion", "resonance", "resonant", "at resonance", "natural frequency", "grows without bound",
                 "unbounded", "pure resonance", "envelope", "growing envelope", "oscillation"],
        # The forcing starts at t = 0, from rest: "at t = 0 a motor starts pushing"; there is no
        # damping.
        "assumes": [{"phrases": ["from t = {}", "at t = {} a", "at t = {} the"], "value": 0},
                    {"phrases": [], "parts": UNDAMPED, "value": 0}],
        "inputs": {"m": "mass", "k": "spring_constant", "F0": "forcing_amplitude", "t": "elapsed_time"},
    },
    K.undetermined_coefficients_exponential: {
        "vars": "y(t)", "equations": [ABC + " = F*exp(s*t)"], "given": ["y(0) = y0", "y'(0) = v0"],
        "asks": ["y(t)"],
        "cues": ["undetermined coefficients", "particular solution", "exponential forcing",
                 "resonance multiplicity"],
        "inputs": {"a": "coefficient", "b": "coefficient", "c": "coefficient", "F": "coefficient",
                   "s": "coefficient", "y0": "initial_displacement", "v0": "initial_slope",
                   "t": "elapsed_time"},
    },
    K.undetermined_coefficients_polynomial: {
        "vars": "y(t)", "equations": [ABC + " = {p}"], "given": ["y(0) = y0", "y'(0) = v0"],
        "asks": ["y(t)"],
        "cues": ["undetermined coefficients", "particular solution", "polynomial forcing"],
        "inputs": {"a": "coefficient", "b": "coefficient", "c": "coefficient",
                   "p": {"role": "polynomial", "of": "t", "order": "ascending"},
                   "y0": "initial_displacement", "v0": "initial_slope", "t": "elapsed_time"},
    },
    # ---------------------------------------------------------------- Laplace transforms
    K.convolution_integral: {
        "cues": ["convolution", "convolve", "convolved", "(f*g)", "f * g"],
        # "convolve t with sin(t)": the first function after the verb.
        # A system's output: the input convolved with the impulse response.
        "inputs": {"f": {"role": "expression", "of": "t", "cues": ["convolution of {}", "of {}", "convolve {}",
                                                                    "convolving {}", "input is {}",
                                                                    "input ramps as {}", "input {}"]},
                   "g": {"role": "expression", "of": "t", "cues": ["and {}", "with {}", "impulse response is {}",
                                                                    "impulse response {}"]},
                   "t": "elapsed_time"},
    },
    K.ode_impulse_response: {
        "vars": "y(t)", "equations": [ABC + " = delta(t)"], "given": ["y(0) = 0", "y'(0) = 0"],
        "asks": ["y(t)", "h(t)"],
        "cues": ["impulse response", "impulse", "delta", "dirac", "hammer", "tap", "taps", "kick", "struck",
                 "mass", "spring", "hit", "initial conditions", "at rest", "displacement"],
        "assumes": [{"phrases": ["{} initial conditions", "initial conditions {}", "initial conditions are {}"],
                     "value": 0},
                    {"phrases": ["kick at t = {}", "impulse at t = {}", "struck at t = {}", "hit at t = {}",
                                 "switched on at t = {}", "turned on at t = {}", "applied at t = {}",
                                 "at t = {} the", "at t = {} a", "from t = {}"],
                     "value": 0}],
        "inputs": {"a": "mass_coefficient", "b": "damping_coefficient", "c": "stiffness_coefficient",
                   "t": "elapsed_time"},
    },
    K.inverse_laplace_transform: {
        "transform": "inverse", "asks": ["f(t)"],
        "cues": ["inverse laplace", "inverse transform", "l^-1", "l^{-1}", "invert", "inverse"],
        "inputs": {"F": {"role": "expression", "of": "s"}, "t": "elapsed_time"},
    },
    K.laplace_time_shift: {
        "transform": "shift", "asks": ["F(s)"],
        "cues": ["time shift", "shifted", "delayed", "step function", "unit step", "heaviside",
                 "laplace transform", "laplace"],
        "inputs": {"f": {"role": "expression", "of": "t"}, "c": "delay", "s": "transform_variable"},
    },
    K.laplace_transform: {
        "transform": "laplace", "asks": ["F(s)"],
        "cues": ["laplace transform", "laplace", "transform"],
        "inputs": {"f": {"role": "expression", "of": "t"}, "s": "transform_variable"},
    },
    K.partial_fraction_residues: {
        "cues": ["partial fractions", "partial fraction", "residues", "residue", "poles", "decompose",
                 "decomposition"],
        "inputs": {"F": {"role": "expression", "of": "s"}},
    },
    K.ode_step_response: {
        "vars": "y(t)", "equations": [ABC + " = u(t)"], "given": ["y(0) = 0", "y'(0) = 0"],
        "asks": ["y(t)"],
        "cues": ["step response", "unit step", "step input", "heaviside", "final value", "initial conditions",
                 "at rest", "initially at rest", "displacement", "switch on", "switched on", "switches on",
                 "turned on", "held there"],
        "assumes": [{"phrases": ["{} initial conditions", "initial conditions {}", "initial conditions are {}"],
                     "value": 0},
                    {"phrases": ["kick at t = {}", "impulse at t = {}", "struck at t = {}", "hit at t = {}",
                                 "switched on at t = {}", "turned on at t = {}", "applied at t = {}",
                                 "switched from {}", "switches from {}", "jumps from {}", "steps from {}",
                                 "at t = {} the", "at t = {} a", "from t = {}"],
                     "value": 0},
                    # The unit step said by its height ("from 0 to 1", "a constant 1 V input").
                    {"phrases": ["from 0 to {}", "a constant {} v", "a constant {}", "step of {}",
                                 "step of height {}", "jumps to {}", "constant input f = {}", "input f = {}"],
                     "value": 1}],
        "inputs": {"a": "mass_coefficient", "b": "damping_coefficient", "c": "stiffness_coefficient",
                   "t": "elapsed_time"},
    },
    # ---------------------------------------------------------------- numerical methods
    K.backward_euler_method: {
        "vars": "y(t)", "equations": ["y' = {f}"], "given": ["y(t0) = y0"], "asks": ["y(t0 + n*h)"],
        "cues": ["backward euler", "implicit euler", "backward", "implicit"] + STEPPED,
        "inputs": {"f": {"role": "expression", "of": "t, y"}, "t0": "initial_time", "y0": "initial_value",
                   "h": "step_size", "n": "step_count"},
        "computes": {"t_n": "elapsed_time"},
    },
    K.cfl_condition: {
        "vars": "u(x, t)", "equations": ["u_t + c*u_x = 0"],
        "cues": ["cfl", "courant", "advection", "upwind", "courant number", "courant-friedrichs-lewy"],
        "inputs": {"c": "advection_speed", "dt": "time_step", "dx": "grid_spacing"},
    },
    K.runge_kutta_4: {
        "vars": "y(t)", "equations": ["y' = {f}"], "given": ["y(t0) = y0"], "asks": ["y(t0 + n*h)"],
        "cues": ["runge-kutta", "rk4", "runge", "kutta", "classical runge-kutta", "fourth-order",
                 "fourth order"] + STEPPED,
        "inputs": {"f": {"role": "expression", "of": "t, y"}, "t0": "initial_time", "y0": "initial_value",
                   "h": "step_size", "n": "step_count"},
        "computes": {"t_n": "elapsed_time"},
    },
    K.crank_nicolson_steps: {
        "vars": "u(x, t)", "equations": ["u_t = u_xx"],
        "cues": ["crank-nicolson", "crank", "nicolson", "implicit scheme", "rod", "grid", "implicit",
                 "trapezoidal", "explicit and implicit"],
        "assumes": [ENDS_AT_ZERO],
        "inputs": {"u": "grid_values", "r": "mesh_ratio", "n": "step_count"},
    },
    K.euler_method: {
        "vars": "y(t)", "equations": ["y' = {f}"], "given": ["y(t0) = y0"], "asks": ["y(t0 + n*h)"],
        "cues": ["euler", "euler's method", "forward euler", "euler method"] + STEPPED,
        "inputs": {"f": {"role": "expression", "of": "t, y"}, "t0": "initial_time", "y0": "initial_value",
                   "h": "step_size", "n": "step_count"},
        "computes": {"t_n": "elapsed_time"},
    },
    K.euler_error_exponential: {
        "vars": "y(t)", "equations": ["y' = k*y"], "given": ["y(0) = y0"], "asks": ["y(n*h)"],
        "cues": ["error", "how far off", "accuracy", "accurate", "exact", "global error", "compare",
                 "how good", "off by", "exact solution", "from the exact", "how far"],
        "inputs": {"k": "coefficient", "y0": "initial_value", "h": "step_size", "n": "step_count"},
    },
    K.heat_ftcs_steps: {
        "vars": "u(x, t)", "equations": ["u_t = u_xx"],
        "cues": ["ftcs", "explicit", "finite difference", "finite-difference", "forward time", "explicit scheme",
                 "rod", "grid", "forward time centered space", "grid temperatures"],
        "assumes": [ENDS_AT_ZERO],
        "inputs": {"u": "grid_values", "r": "mesh_ratio", "n": "step_count"},
    },
    K.midpoint_method: {
        "vars": "y(t)", "equations": ["y' = {f}"], "given": ["y(t0) = y0"], "asks": ["y(t0 + n*h)"],
        "cues": ["midpoint", "midpoint method", "explicit midpoint", "rk2", "modified euler",
                 "second-order runge-kutta", "second order runge-kutta", "middle of the step",
                 "middle of each step", "midpoint of the step", "midpoint of each step"] + STEPPED,
        "inputs": {"f": {"role": "expression", "of": "t, y"}, "t0": "initial_time", "y0": "initial_value",
                   "h": "step_size", "n": "step_count"},
        "computes": {"t_n": "elapsed_time"},
    },
    K.improved_euler_method: {
        "vars": "y(t)", "equations": ["y' = {f}"], "given": ["y(t0) = y0"], "asks": ["y(t0 + n*h)"],
        "cues": ["improved euler", "heun", "heun's method", "improved"] + STEPPED,
        "inputs": {"f": {"role": "expression", "of": "t, y"}, "t0": "initial_time", "y0": "initial_value",
                   "h": "step_size", "n": "step_count"},
        "computes": {"t_n": "elapsed_time"},
    },
    K.explicit_step_limit: {
        "vars": "y(t)", "equations": ["y' = lam*y"],
        "cues": ["largest stable step", "max step", "maximum step", "step limit", "stable step", "blow up",
                 "stability limit", "largest step", "biggest step", "step size", "maximum step size",
                 "forward euler", "stays stable", "remains stable", "stay stable"],
        "inputs": {"method": "choice", "lam": "lambda"},
    },
    K.runge_kutta_4_system: {
        "vars": "x(t), y(t)", "equations": ["x' = {f}", "y' = {g}"], "given": ["x(t0) = x0", "y(t0) = y0"],
        "asks": ["x(t0 + n*h)", "y(t0 + n*h)"],
        "cues": ["rk4", "runge-kutta", "system", "runge", "kutta"] + STEPPED,
        "inputs": {"f": {"role": "expression", "of": "t, x, y"}, "g": {"role": "expression", "of": "t, x, y"},
                   "t0": "initial_time", "x0": "initial_value", "y0": "initial_value", "h": "step_size",
                   "n": "step_count"},
        "computes": {"t_n": "elapsed_time"},
    },
    K.amplification_factor: {
        "vars": "y(t)", "equations": ["y' = lam*y"],
        "cues": ["amplification factor", "amplification", "stability function", "growth factor", "r(z)",
                 "stable", "explicit", "implicit"],
        # The bound of the stability test ("is |R| <= 1?").
        "assumes": [{"phrases": ["r {}", "r is at most {}", "r less than {}", "r below {}"], "value": 1}],
        "inputs": {"method": "choice", "lam": "lambda", "h": "step_size"},
    },
    K.explicit_heat_stability: {
        "vars": "u(x, t)", "equations": ["u_t = alpha*u_xx"],
        "cues": ["stable", "stability", "explicit", "ftcs", "scheme", "largest dt", "mesh ratio", "rod",
                 "discretised", "discretized", "grid"],
        "inputs": {"alpha": "diffusivity", "dt": "time_step", "dx": "grid_spacing"},
    },
    # ---------------------------------------------------------------- linear systems
    K.phase_portrait_2x2: {
        "vars": "x(t), y(t)", "equations": ["x' = A*x"],
        "cues": ["phase portrait", "saddle", "node", "spiral", "center", "type", "classify", "origin",
                 "trace", "determinant", "trace-determinant", "critical point", "kind of equilibrium",
                 "type of equilibrium"],
        "inputs": {"A": "matrix"},
    },
    K.linear_system_solution: {
        "vars": "x(t), y(t)", "equations": ["x' = A*x"], "given": ["x(0) = x0"], "asks": ["x(t)", "y(t)"],
        "cues": ["solution", "state", "matrix exponential", "solve", "connected tanks", "first tank",
                 "second tank", "compartments"],
        "inputs": {"A": "matrix", "x0": "vector", "t": "elapsed_time"},
    },
    K.routh_hurwitz: {
        "cues": ["routh", "hurwitz", "routh-hurwitz", "routh array", "characteristic polynomial",
                 "right half-plane", "rhp", "stable", "polynomial", "poles", "closed-loop"],
        "inputs": {"coeffs": {"role": "polynomial", "of": "s", "order": "descending"}},
    },
    K.linear_system_stability: {
        "vars": "x(t), y(t)", "equations": ["x' = A*x"],
        "cues": ["zero solution", "stable", "stability", "asymptotically stable", "characteristic polynomial", "eigenvalues",
                 "right half-plane", "right half plane", "positive real part", "positive real parts"],
        # The bound of the count asked ("Re λ > 0").
        "assumes": [{"phrases": ["re λ {}", "re lambda {}", "real part {}", "real parts {}"], "value": 0}],
        "inputs": {"A": "matrix"},
    },
    # ---------------------------------------------------------------- classic PDEs
    K.sturm_liouville_eigenvalues: {
        "vars": "y(x)", "equations": ["y'' + lambda*y = 0"], "free": ["lambda"], "interval": "[0, L]",
        "asks": ["lambda_n"],
        "given": [
            {"given": ["y(0) = 0", "y(L) = 0"], "sets": {"bc": "dirichlet-dirichlet"}},
            {"given": ["y(0) = 0", "y'(L) = 0"], "sets": {"bc": "dirichlet-neumann"}},
            {"given": ["y'(0) = 0", "y(L) = 0"], "sets": {"bc": "neumann-dirichlet"}},
            {"given": ["y'(0) = 0", "y'(L) = 0"], "sets": {"bc": "neumann-neumann"}},
        ],
        "cues": ["eigenvalue", "eigenvalues", "sturm-liouville", "dirichlet", "neumann", "eigenfunction"],
        "inputs": {"bc": "choice", "L": "interval_length", "n": "eigen_index"},
    },
    K.robin_eigenvalues: {
        "vars": "y(x)", "equations": ["y'' + lambda*y = 0"], "free": ["lambda"], "asks": ["lambda_n"],
        "given": ["y(0) = 0", "y'(L) + h*y(L) = 0"], "interval": "[0, L]",
        "assumes": [{"phrases": ["kept at {} temperature", "held at {} temperature", "kept at {}", "held at {}",
                                 "kept at {} degrees", "held at {} degrees", "fixed at {}"], "value": 0}],
        "cues": ["robin", "convective", "eigenvalue", "eigenvalues"],
        "inputs": {"L": "interval_length", "h": "robin_coefficient", "n": "eigen_index"},
    },
    K.fourier_sine_coefficient: {
        "cues": ["fourier sine", "sine coefficient", "sine series", "half-range", "fourier", "b_n"],
        "asks": ["b_n"], "interval": "[0, L]",
        "inputs": {"f": {"role": "expression", "of": "x"}, "L": "interval_length", "n": "series_index"},
    },
    K.heat_equation_series: {
        "vars": "u(x, t)", "equations": ["u_t = alpha*u_xx"],
        "given": ["u(x, 0) = {f}", "u(0, t) = 0", "u(L, t) = 0"],
        "asks": ["u(x, t)"], "interval": "[0, L]",
        "cues": ["heat equation", "heat", "rod", "temperature", "diffusion", "fourier series", "series"],
        "assumes": [ENDS_AT_ZERO],
        "inputs": {"f": {"role": "expression", "of": "x", "cues": ["initial temperature", "initial temp",
                                                                    "starts at", "initially", "profile",
                                                                    "uniformly at", "uniform temperature of",
                                                                    "throughout"]},
                   "L": "interval_length", "alpha": "diffusivity", "N": "term_count",
                   "x": {"role": "position", "point": "middle", "of": "L"}, "t": "elapsed_time"},
    },
    K.laplace_equation_rectangle: {
        "vars": "u(x, y)", "equations": ["u_xx + u_yy = 0"], "given": ["u(x, b) = {f}"], "asks": ["u(x, y)"],
        "interval": "[0, a] x [0, b]",
        "cues": ["laplace's equation", "laplace equation", "rectangle", "steady-state temperature", "plate",
                 "harmonic"],
        "assumes": [{"phrases": ["{} on the other sides", "{} on the other three sides", "other sides at {}",
                                 "other sides are {}", "other edges at {}", "{} on the other edges",
                                 "{} elsewhere", "others {}", "other sides {}", "other edges {}",
                                 "others at {}", "edges kept at {}", "edges held at {}", "edges at {}",
                                 "sides kept at {}", "sides held at {}", "edges are kept at {}",
                                 "edges are held at {}", "edges are at {}", "sides are kept at {}",
                                 "sides are held at {}", "sides at {}", "edges maintained at {}"],
                     # The top edge alone takes a function: any other edge is at 0.
                     "parts": ["bottom edge", "bottom side", "lower edge", "bottom", "left edge", "left side",
                               "right edge", "right side"],
                     "value": 0}],
        "inputs": {"f": {"role": "expression", "of": "x", "cues": ["top edge", "top", "upper edge", "top side",
                                                                    "on top", "u(x, b)", "top edge at",
                                                                    "top edge held at", "top edge kept at",
                                                                    "top edge is held at", "top held at",
                                                                    "top side at", "top side held at",
                                                                    "top side kept at"]},
                   # A square plate's height is its width ("a square plate one metre on a side").
                   "a": {"role": "width", "cues": ["{} by"],
                         "implied": [{"phrases": ["unit square"], "value": 1},
                                     {"phrases": ["square"], "value": "b"}]},
                   "b": {"role": "height", "cues": ["by {}"],
                         "implied": [{"phrases": ["unit square"], "value": 1},
                                     {"phrases": ["square"], "value": "a"}]},
                   "N": "term_count",
                   "x": {"role": "position", "point": "middle", "of": "a"},
                   "y": {"role": "position", "point": "middle", "of": "b"}},
    },
    K.wave_equation_string_series: {
        "vars": "u(x, t)", "equations": ["u_tt = c^2*u_xx"],
        "given": ["u(x, 0) = {f}", "u_t(x, 0) = {g}", "u(0, t) = 0", "u(L, t) = 0"],
        "asks": ["u(x, t)"], "interval": "[0, L]",
        "cues": ["wave equation", "string", "vibrating", "plucked", "guitar", "fixed ends"],
        "assumes": [ENDS_AT_ZERO],
        "inputs": {"f": {"role": "expression", "of": "x", "cues": ["shape", "plucked", "displacement",
                                                                    "initial displacement", "initial shape"]},
                   "L": "interval_length", "c": "wave_speed", "N": "term_count", "x": "position",
                   "t": "elapsed_time",
                   "g": {"role": "expression", "of": "x", "cues": ["initial velocity"],
                         "implied": [{"phrases": ["from rest", "at rest", "released"], "value": "0"}]}},
    },
    K.dalembert_solution: {
        "vars": "u(x, t)", "equations": ["u_tt = c^2*u_xx"], "given": ["u(x, 0) = {f}", "u_t(x, 0) = {g}"],
        "asks": ["u(x, t)"],
        "cues": ["d'alembert", "whole line", "infinite", "infinitely long", "wave equation", "string"],
        "inputs": {"f": {"role": "expression", "of": "x", "cues": ["initial displacement", "shape",
                                                                    "displacement"],
                         "implied": [{"phrases": ["starts flat", "flat", "undisplaced"], "value": "0"}]},
                   "g": {"role": "expression", "of": "x", "cues": ["initial velocity", "velocity"],
                         "implied": [{"phrases": ["from rest", "at rest", "released"], "value": "0"}]},
                   "c": "wave_speed", "x": "position", "t": "elapsed_time"},
    },
    # ---------------------------------------------------------------- dynamical systems
    K.brusselator_hopf: {
        "vars": "x(t), y(t)", "equations": ["x' = a - (b + 1)*x + x^2*y", "y' = b*x - x^2*y"],
        "cues": ["fixed point", "brusselator", "hopf", "steady state", "stable", "stability", "unstable"],
        "inputs": {"a": "parameter", "b": "parameter"},
    },
    K.competing_species_equilibrium: {
        "vars": "x(t), y(t)", "equations": ["x' = x*(a1 - b11*x - b12*y)", "y' = y*(a2 - b21*x - b22*y)"],
        "cues": ["competing species", "competition", "compete", "coexist", "coexistence"],
        "inputs": {"a1": "own_growth", "b11": "self_limitation", "b12": "competition_effect",
                   "a2": "own_growth", "b21": "competition_effect", "b22": "self_limitation"},
    },
    K.logistic_map_fixed_points: {
        "vars": "x_n", "equations": ["x_{n+1} = r*x_n*(1 - x_n)"],
        "cues": ["logistic map", "fixed points", "fixed point", "map"],
        "inputs": {"r": "map_parameter"},
    },
    K.logistic_map_two_cycle: {
        "vars": "x_n", "equations": ["x_{n+1} = r*x_n*(1 - x_n)"],
        "cues": ["logistic map", "period-2", "2-cycle", "two-cycle", "period 2", "period two", "cycle",
                 "period doubling", "alternates between", "alternating between", "flips between",
                 "flipping between", "bounces between", "bouncing between"],
        "inputs": {"r": "map_parameter"},
    },
    K.lorenz_equilibria: {
        "vars": "x(t), y(t), z(t)",
        "equations": ["x' = sigma*(y - x)", "y' = x*(rho - z) - y", "z' = x*y - beta*z"],
        "cues": ["lorenz", "equilibria", "origin", "equilibrium", "equilibrium points",
                 "equilibrium solutions", "stable", "unstable"],
        "inputs": {"sigma": "parameter", "rho": {"role": "parameter", "cues": ["r"]},
                   "beta": {"role": "parameter", "cues": ["b"]}},
    },
    K.lorenz_hopf_threshold: {
        "vars": "x(t), y(t), z(t)",
        "equations": ["x' = sigma*(y - x)", "y' = x*(rho - z) - y", "z' = x*y - beta*z"], "free": ["rho"],
        "cues": ["lorenz", "hopf", "threshold", "lose stability", "loses stability", "critical rho",
                 "equilibria", "lose their stability", "rayleigh number", "critical rayleigh",
                 "away from the origin", "become unstable", "becomes unstable", "nonzero equilibria",
                 "non-zero equilibria"],
        "inputs": {"sigma": "parameter", "beta": {"role": "parameter", "cues": ["b"]}},
    },
    K.lotka_volterra_equilibrium: {
        "vars": "x(t), y(t)", "equations": ["x' = a*x - b*x*y", "y' = -c*y + d*x*y"],
        "cues": ["lotka-volterra", "predator prey", "predator", "prey", "predators", "foxes", "rabbits",
                 "wolves", "cycle"],
        "inputs": {"a": "prey_growth", "b": "predation", "c": "predator_death", "d": "predator_gain"},
    },
    K.logistic_map_lyapunov: {
        "vars": "x_n", "equations": ["x_{n+1} = r*x_n*(1 - x_n)"], "given": ["x_0 = x0"],
        "cues": ["lyapunov", "lyapunov exponent", "chaos", "chaotic", "logistic map"],
        "inputs": {"r": "map_parameter", "x0": "initial_fraction", "n": "iterate_count"},
    },
    K.nonlinear_equilibrium_type: {
        "vars": "x(t), y(t)", "equations": ["x' = {f}", "y' = {g}"], "asks": ["(x0, y0)"],
        "cues": ["linearization", "linearize", "jacobian", "type of the equilibrium", "equilibrium",
                 "nonlinear", "fixed point", "critical point", "equilibrium point", "stationary point"],
        "inputs": {"f": {"role": "expression", "of": "x, y"}, "g": {"role": "expression", "of": "x, y"},
                   # A pendulum's inverted (upright) position: the angle pi, at rest.
                   "x0": {"role": "point", "implied": [{"phrases": ["inverted", "upright"], "value": "pi"}]},
                   "y0": {"role": "point", "implied": [{"phrases": ["inverted", "upright"], "value": 0}]}},
    },
    K.sir_epidemic: {
        "vars": "S(t), I(t)", "equations": ["S' = -beta*S*I", "I' = beta*S*I - gamma*I"],
        "given": ["S(0) = S0", "I(0) = I0"],
        "cues": ["sir", "epidemic", "flu", "infection", "infected", "disease", "outbreak", "r0",
                 "susceptible", "virus", "town", "city", "village", "school", "campus"],
        "inputs": {"beta": "transmission_rate", "gamma": "recovery_rate", "S0": {"role": "initial_fraction_susceptible",
                          "implied": [{"phrases": ["the rest", "everyone else", "all the others", "the others",
                                                   "all others"], "value": "1 - I0"}]},
                   "I0": "initial_fraction_infected"},
    },
}

