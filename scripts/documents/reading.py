"""What the model declares for the question reader: the quantities a stated
value can have, the roles an input plays, the phrases that link a stated value
to a role by a formula, and the spellings students use for the model's words.

The per-capability part (equations, conditions, asked values, cue words and
the role of every input) is in reading_caps.py. gen_documents.py writes both
into resources/differential_equations.reading.json, the model's reading table,
and checks them (every input has a role, every role a quantity, every
equation names only inputs, variables and functions).

A role's cue words are phrases (one or more words, compared after the
reader's word normalisation) that stand near a value stated for it. A link
phrase holds one slot, "{}", where a stated number stands; its formula gives
the input's value from that number x. Every text here is data the reader
reads: the reader itself holds no word of any input.
"""

import os
import re

UNIT_TABLE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                          "vn-engine", "src", "capability", "unit_table.inc")


def read_unit_dimensions(text):
    """{quantity: exponents of kg, m, s, A, K, mol, cd, angle} of the unit
    table's rows; the rows of one quantity agree on it."""
    dims = {}
    for m in re.finditer(r'^VN_UNIT\(\s*"[^"]*",\s*"([^"]*)",\s*DIM\(([^)]*)\)', text, re.M):
        d = [int(x) for x in m.group(2).split(",")]
        if dims.setdefault(m.group(1), d) != d:
            raise SystemExit(f"unit_table.inc: the units of {m.group(1)} differ in dimension")
    return dims


with open(UNIT_TABLE, encoding="utf-8") as _f:
    UNIT_DIMENSIONS = read_unit_dimensions(_f.read())


def dim(formula=""):
    """The dimension of a product of the unit table's quantities: "" is a pure
    number, "length^2/time" a length squared per time."""
    out = [0] * 8
    for sign, part in zip((1, -1), (formula.split("/") + [""])[:2]):
        for factor in part.split("*"):
            name, _, power = factor.strip().partition("^")
            if name in ("", "1"):
                continue
            if name not in UNIT_DIMENSIONS:
                raise SystemExit(f"reading: {name} is no quantity of unit_table.inc")
            out = [a + sign * int(power or 1) * b for a, b in zip(out, UNIT_DIMENSIONS[name])]
    return out


# name: dimension, and whether a stated value of it is a count (a whole
# number) or may be a percentage. The dimensions and the unit words of a
# quantity are the engine's unit table's (vn-engine/src/capability/unit_table.inc):
# a quantity that the table has units of takes their dimension, another one
# is written as a product of the table's quantities; the reader takes the
# words of the units whose quantity has this name, and reads every unit its
# unit parser knows.
QUANTITIES = {
    "number": {"dim": dim()},
    "count": {"dim": dim(), "whole": True},
    "fraction": {"dim": dim("fraction"), "percent": True},
    "time": {"dim": dim("time")},
    "rate": {"dim": dim("1/time"), "percent": True},
    "temperature": {"dim": dim("temperature")},
    "mass": {"sign": "positive", "dim": dim("mass")},
    "length": {"dim": dim("length")},
    "velocity": {"dim": dim("velocity")},
    "acceleration": {"dim": dim("acceleration")},
    "volume": {"dim": dim("volume")},
    "area": {"dim": dim("length^2")},
    "flow": {"dim": dim("volume/time")},
    "concentration": {"dim": dim("mass/volume")},
    "linear_drag": {"sign": "positive", "dim": dim("mass/time")},
    "quadratic_drag": {"sign": "positive", "dim": dim("mass/length")},
    "stiffness": {"dim": dim("force/length")},
    "force": {"dim": dim("force")},
    "diffusivity": {"sign": "positive", "dim": dim("length^2/time")},
    "expression": {"dim": dim()},
    "list": {"dim": dim()},
    "matrix": {"dim": dim()},
    "choice": {"dim": dim()},
}

# A velocity said with one of these phrases ("pushed back toward equilibrium
# at 0.3 m/s") moves against the start position: a role with "toward" takes
# its stated magnitude with the sign opposite to the placed input of a role in
# "of".
TOWARD_START = {"phrases": ["back toward", "back towards", "toward equilibrium", "towards equilibrium",
                            "toward the equilibrium", "towards the equilibrium", "back to equilibrium"],
                "of": ["initial_position", "initial_displacement"]}

# Words that say a quantity goes down: a role whose sign is "decrease" takes a
# stated magnitude as negative when one of them stands near it.
DECREASE_WORDS = ["decay", "decays", "decaying", "decayed", "decrease", "decreases", "decreasing",
                  "decline", "declines", "declining", "lose", "loses", "losing", "shrink", "shrinks",
                  "shrinking", "depreciate", "depreciates", "depreciating", "eliminated",
                  "elimination", "eliminates", "removed", "removes", "removal", "cleared", "clears",
                  "excreted", "excretes", "metabolized", "metabolised", "leaks", "leaking", "dies",
                  "dying", "falls", "drops", "disappears", "disappearing"]

# Links: phrases that state a value of a role through a formula of the stated
# number x (percent: x is only ever a percentage). A role lists the links it
# takes.
LINKS = {
    # A growth rate from the time it takes to double, triple, ... or halve.
    "doubling": {"phrases": ["doubles every {}", "doubles in {}", "double every {}", "doubling every {}",
                             "doubling time of {}", "doubling time {}", "doubles each {}"],
                 "value": "log(2)/x"},
    "tripling": {"phrases": ["triples every {}", "triples in {}", "triple every {}", "tripling every {}",
                             "triples each {}"],
                 "value": "log(3)/x"},
    "quadrupling": {"phrases": ["quadruples every {}", "quadruples in {}"], "value": "log(4)/x"},
    "halving": {"phrases": ["halves every {}", "halves in {}", "half-life of {}", "half-life is {}",
                            "half-life {}", "half life of {}", "half life {}", "halflife of {}",
                            "halflife {}"],
                "value": "-log(2)/x"},
    # A death or loss rate, positive, from the half-life it gives ("the
    # predators die off with a half-life of 1 year").
    "dying": {"phrases": ["die off with a half-life of {}", "dies off with a half-life of {}",
                          "die out with a half-life of {}", "half-life of {}", "half life of {}",
                          "halves every {}", "halves in {}"],
              "value": "log(2)/x"},
    # A target as a part or a multiple of the starting amount ("an eighth of
    # its starting value", "3 times its initial amount"): a formula may name a role of the same capability, whose input
    # gives its value.
    "part_of_start": {"phrases": ["{} of its starting value", "{} of its starting amount",
                                  "{} of its initial value", "{} of its initial amount",
                                  "{} of the initial value", "{} of the initial amount",
                                  "{} of the starting value", "{} of the starting amount",
                                  "{} of its original value", "{} of its original amount",
                                  "{} of the original value", "{} of the original amount",
                                  "{} of what it started with", "{} times its starting value",
                                  "{} times its starting amount", "{} times its initial value",
                                  "{} times its initial amount", "{} times the initial amount",
                                  "{} times its original value", "{} times its original amount",
                                  "{} times the original amount"],
                      "value": "initial_amount*x"},
    # A cooling constant from the share of the excess temperature lost each
    # unit of time ("each minute its excess temperature drops by 10%").
    "share_lost": {"phrases": ["drops by {}", "falls by {}", "decreases by {}", "goes down by {}",
                               "shrinks by {}"],
                   "value": "-log(1 - x)", "percent": True},
    # A fraction remaining from the fraction lost.
    # An angular frequency from a frequency in cycles ("driven at one cycle
    # per second", "at 2 Hz").
    "cycles": {"phrases": ["{} cycle per second", "{} cycles per second", "{} hz", "{} hertz",
                           "{} cycle per unit time", "{} cycles per unit time"],
               "value": "2*pi*x"},
    "complement": {"phrases": ["lost {}", "loses {}", "has decayed {}", "{} has decayed", "{} decayed",
                               "{} has disappeared", "{} is gone", "{} has been lost", "lost about {}"],
                   "value": "1 - x"},
    # A step from a stated length divided into equal parts ("a 2 m rod divided
    # into 100 cells"): the formula names the quantity whose stated value it takes.
    "parts": {"phrases": ["divided into {}", "split into {}", "subdivided into {}", "{} equal intervals",
                          "{} equal subintervals", "{} subintervals", "{} equal cells", "{} equal parts",
                          "{} equal segments", "{} grid cells"],
              "value": "length/x"},
    # A drag coefficient from the terminal speed it gives a stated mass under
    # a stated gravity: m g = c v for linear drag, m g = c v^2 for quadratic.
    "terminal_linear": {"phrases": ["terminal speed is {}", "terminal velocity is {}", "terminal speed of {}",
                                    "terminal velocity of {}", "terminal speed {}", "terminal velocity {}",
                                    "terminal speed would be {}", "terminal velocity would be {}"],
                        "value": "mass*acceleration/x"},
    "terminal_quadratic": {"phrases": ["terminal speed is {}", "terminal velocity is {}", "terminal speed of {}",
                                       "terminal velocity of {}", "terminal speed {}", "terminal velocity {}",
                                       "terminal speed would be {}", "terminal velocity would be {}"],
                           "value": "mass*acceleration/x^2"},
    # A draining constant from the time the tank takes to empty: h' = -k
    # sqrt(h) from a stated depth h0 empties at 2 sqrt(h0)/k.
    "emptying": {"phrases": ["empty after {}", "empty after exactly {}", "empties in {}", "empty in {}",
                             "empties after {}", "drains completely in {}", "takes {} to empty"],
                 "value": "2*sqrt(length)/x"},
    # A rate from the time one unit lasts ("infectious for 5 days").
    "duration": {"phrases": ["infectious for {}", "infected for {}", "sick for {}", "recover in {}",
                             "recover after {}", "recovers in {}", "recovers after {}",
                             "recovery takes {}", "lasts {}", "recover in about {}", "recovers in about {}",
                             "infectious for about {}", "sick for about {}", "lasts about {}"],
                 "value": "1/x"},
    # The side of a square said in words ("one metre on a side", "of side 2"):
    # the width it gives, and the height through the square's implied value.
    "side": {"phrases": ["{} on a side", "{} on each side", "{} per side", "of side {}", "side {}",
                         "side of {}", "sides of {}", "side length {}", "side length of {}",
                         "sides of length {}", "side of length {}", "{} square"],
             "value": "x"},
}

# Roles: what an input is. quantity: a name of QUANTITIES (or a list of them);
# cues: phrases that stand near a value stated for it ("{}" marks where the
# value stands when the phrase says it only from one side: "step {}" before
# the number, "{} steps" after it); sign: "decrease" when
# the value is negative for a decrease, "positive" when it is never zero or
# negative; links: names of LINKS; implied: phrases that state the value
# without a number, with that value.
ROLES = {
    # ---- times
    "elapsed_time": {"quantity": "time", "cues": ["after {}", "later", "elapsed", "time", "for {}", "in {}",
                                                  "at {}", "t", "until {}", "within {}", "how much after"]},
    # times a capability computes, named by their own words
    "emptying_time": {"sign": "positive", "quantity": "time",
                      "cues": ["time to empty", "emptying time", "empty", "empties"]},
    "characteristic_time": {"sign": "positive", "quantity": "time",
                            "cues": ["doubling time", "halving time", "time to double", "time to halve"]},
    "blowup_time": {"sign": "positive", "quantity": "time",
                    "cues": ["blow-up time", "blowup time", "blows up", "blow up"]},
    "half_life": {"sign": "positive", "quantity": "time", "cues": ["half-life", "half life", "halflife", "half-lives"]},
    "measurement_time": {"sign": "positive", "quantity": "time", "cues": ["after", "later", "in", "within", "time", "minutes later",
                                                      "measured after"]},
    "first_time": {"quantity": "time", "cues": ["first", "at", "time", "initially"]},
    "second_time": {"quantity": "time", "cues": ["second", "at", "later", "time"]},
    # A start said in words without a time ("it starts from rest", "starting
    # with 40 rabbits") is at t = 0.
    "initial_time": {"quantity": "number", "cues": ["initial time", "start time", "starting at", "t0",
                                                    "starts at"],
                     "implied": [{"phrases": ["from rest", "starting with", "starting from", "starts with",
                                              "initially", "at the start", "at first"], "value": 0}]},
    "time_step": {"sign": "positive", "quantity": "time", "cues": ["time step", "timestep", "dt", "step"]},
    # ---- rates
    "growth_rate": {"quantity": "rate", "sign": "decrease", "links": ["doubling", "tripling", "quadrupling",
                                                                      "halving"],
                    "cues": ["rate", "growth rate", "grows", "growth", "grow", "growing", "interest",
                             "compounded", "compounding", "continuously", "continuous", "rate constant",
                             "increases", "increasing", "k", "relative rate", "decay rate", "decay constant",
                             "decays", "eliminated", "per"]},
    "logistic_rate": {"sign": "positive", "quantity": "rate", "cues": ["rate", "growth rate", "intrinsic", "intrinsic rate", "r",
                                                   "grows", "growth", "per capita", "reproduction"]},
    "cooling_constant": {"sign": "positive", "quantity": "rate", "links": ["share_lost"], "cues": ["cooling constant", "constant", "k", "cooling rate",
                                                      "rate constant", "rate"]},
    "drain_constant": {"sign": "positive", "quantity": ["rate", "number"], "links": ["emptying"], "cues": ["drain constant", "constant", "k",
                                                                "drain", "leak constant"]},
    "harvest_rate": {"quantity": ["rate", "count", "mass"], "cues": ["harvest", "harvested", "harvesting", "caught",
                                                             "catch", "fished", "removed", "hunted",
                                                             "remove", "removes", "removing",
                                                             "taken", "take", "takes", "h"]},
    "transmission_rate": {"sign": "positive", "quantity": "rate", "cues": ["transmission", "transmission rate", "infection rate",
                                                       "contact rate", "beta", "infects", "spread", "contacts",
                                                       "infecting contacts", "contact"]},
    "recovery_rate": {"sign": "positive", "quantity": "rate", "links": ["duration"],
                      "cues": ["recovery", "recovery rate", "recover", "recovers", "gamma", "removal rate"]},
    "prey_growth": {"sign": "positive", "quantity": "rate", "links": ["doubling", "tripling"], "cues": ["prey grow", "prey growth", "grow", "growth", "birth",
                                                 "reproduce", "a"]},
    "predation": {"sign": "positive", "quantity": "rate", "cues": ["eaten", "predation", "encounter", "caught",
                                               "interaction", "b", "hunting", "eats"]},
    "predator_death": {"sign": "positive", "quantity": "rate", "links": ["dying"], "cues": ["predators die", "die", "death", "mortality", "starve",
                                                    "c"]},
    "predator_gain": {"sign": "positive", "quantity": "rate", "cues": ["gain", "predators grow", "conversion", "per prey",
                                                   "benefit", "d", "per prey eaten", "per rabbit",
                                                   "per rabbit eaten", "for each prey eaten",
                                                   "for every prey eaten"]},
    # ---- temperatures
    "initial_temperature": {"quantity": "temperature",
                            "cues": ["initially", "initial", "starts", "start", "started", "starting",
                                     "from", "out of", "taken out", "comes out", "removed from", "poured",
                                     "boiling", "at first", "is at", "hot", "heated", "at", "reading"]},
    "ambient_temperature": {"quantity": "temperature",
                            "cues": ["room", "ambient", "surrounding", "surroundings", "air", "environment",
                                     "outside", "outdoors", "kitchen", "office", "fridge", "refrigerator",
                                     "freezer", "bath", "medium", "kept at", "placed in", "put in",
                                     "left in", "set to", "water bath", "room temperature", "walk-in", "cooler",
                                     "cold room", "chiller"]},
    "target_temperature": {"quantity": "temperature",
                           "cues": ["reach", "reaches", "until", "till", "cool to", "cools to", "drop to",
                                    "drops to", "down to", "target", "become", "becomes", "get to", "hit",
                                    "when is", "what t is", "what time is"]},
    "measured_temperature": {"quantity": "temperature",
                             "cues": ["to", "later", "after", "drops to", "dropped to", "cooled to",
                                      "cools to", "measured", "reads", "is now", "falls to", "fell to",
                                      "has cooled", "went down to", "was at", "it is at", "it's at",
                                      "it was at"]},
    # ---- amounts
    "initial_amount": {"quantity": ["number", "mass", "count", "concentration"],
                       "cues": ["initial", "initially", "start", "starts", "starting", "started", "begin",
                                "begins", "at first", "originally", "original", "had", "has", "contains",
                                "sample", "dose", "invest", "invested", "deposit", "deposited",
                                "principal", "balance", "account", "culture", "of", "amount", "from {}",
                                "grow from {}"]},
    "initial_population": {"quantity": "count",
                           "cues": ["initial", "initially", "start", "starts", "starting", "started", "stocked",
                                    "introduced", "begins", "at first", "population of", "with", "released",
                                    "has"]},
    # A size that grows toward a ceiling: a count, a mass or a volume ("a
    # stock of 1250 tonnes", "a tumour of 1.5 cm³").
    "initial_size": {"quantity": ["count", "mass", "volume"],
                     "cues": ["initial", "initially", "start", "starts", "starting", "started", "stocked",
                              "introduced", "begins", "at first", "detected at", "released"]},
    # A start of nothing said in words ("from rest", "has none of it", a
    # circuit with "no current" yet).
    "initial_value": {"quantity": ["number", "count", "temperature", "mass", "length", "velocity", "volume",
                                   "concentration"], "cues": ["initial", "initially", "start", "starts", "starting",
                                                     "y0", "at first"],
                      "implied": [{"phrases": ["from rest", "has none", "none of it", "starts empty", "no current"],
                                   "value": 0}]},
    # a starting value that is a fraction between 0 and 1 (a logistic map's x0)
    "initial_fraction": {"quantity": "fraction", "cues": ["initial", "initially", "start", "starts", "starting",
                                                          "y0", "at first"]},
    "target_value": {"quantity": ["number", "count", "mass", "concentration"], "links": ["part_of_start"],
                     "cues": ["reach", "reaches", "until", "till", "to {}", "become", "becomes", "grow to",
                              "get to", "hit", "target", "worth", "double to", "grows to", "down to",
                              "when is", "what t is", "what time is"]},
    "measured_value": {"quantity": ["number", "count", "mass", "concentration", "area", "volume"],
                       "cues": ["at", "value", "then", "and"]},
    "carrying_capacity": {"sign": "positive", "quantity": ["count", "mass", "volume"],
                          "cues": ["carrying capacity", "capacity", "support", "supports", "can support",
                                   "maximum", "max", "at most", "hold", "holds", "limit", "limiting", "village", "town",
                                   "school", "city", "island", "community", "campus", "college", "k",
                                   "maxes out at", "tops out at", "room for", "ceiling", "levels off at", "plateau",
                                   "saturates at"]},
    "fraction_remaining": {"quantity": "fraction", "links": ["complement"],
                           "cues": ["remaining", "remains", "left", "retains", "keeps", "contains", "still",
                                    "has", "only has", "of its original", "of the original", "remain"]},
    "initial_fraction_susceptible": {"quantity": "fraction", "cues": ["susceptible", "s0", "uninfected"]},
    "initial_fraction_infected": {"quantity": "fraction", "cues": ["infected", "infectious", "infective", "sick",
                                                                   "ill", "i0"]},
    # ---- mixing
    "tank_volume": {"sign": "positive", "quantity": "volume", "cues": ["tank", "volume", "holds", "contains", "full", "capacity"]},
    "flow_rate": {"sign": "positive", "quantity": "flow", "cues": ["flow", "flows", "runs", "run", "pumped", "enters", "leaves",
                                               "in at", "out at", "rate", "drains"]},
    "inflow_concentration": {"quantity": "concentration",
                             "cues": ["concentration", "brine", "containing", "salt water", "with", "of salt",
                                      "per litre", "per liter"],
                             "implied": [{"phrases": ["fresh water flows in", "pure water flows in",
                                                      "fresh water enters", "pure water enters",
                                                      "fresh water is pumped in", "pure water is pumped in",
                                                      "flushing with fresh water", "flushed with fresh water",
                                                      "flushing with pure water", "flushed with pure water",
                                                      "clean stream", "clean water flows in", "clean water enters",
                                                      "no pollutant", "no salt flows in"],
                                          "value": 0}]},
    "initial_solute": {"quantity": ["mass", "number"],
                       "cues": ["initially", "dissolved", "contains", "initial", "start", "at first"],
                       "implied": [{"phrases": ["pure water", "fresh water", "clean water", "pure"], "value": 0}]},
    # ---- draining
    "initial_height": {"sign": "positive", "quantity": "length", "cues": ["height", "depth", "deep", "level", "filled to", "high",
                                                      "initially", "starting"]},
    # ---- falling bodies and oscillators
    "mass": {"quantity": "mass", "cues": ["mass", "weighs", "weight", "weighing", "object", "ball", "body",
                                          "block", "m", "unit mass"],
             "implied": [{"phrases": ["unit mass"], "value": 1}]},
    "linear_drag": {"quantity": "linear_drag", "links": ["terminal_linear"], "cues": ["drag", "air resistance", "resistance", "constant",
                                                        "coefficient", "proportional to velocity",
                                                        "linear drag", "c", "friction"]},
    "quadratic_drag": {"quantity": "quadratic_drag", "links": ["terminal_quadratic"], "cues": ["drag", "air resistance", "resistance", "quadratic",
                                                              "coefficient", "constant", "square",
                                                              "quadratic drag", "c", "{} times the square of"]},
    "gravity": {"sign": "positive", "quantity": "acceleration", "cues": ["g", "gravity", "gravitational", "take g"]},
    "initial_velocity": {"quantity": "velocity",
                         "cues": ["initial velocity", "initially", "moving", "moving down", "thrown",
                                  "launched", "speed", "velocity", "at", "downward", "down at", "v0"],
                         "implied": [{"phrases": ["from rest", "at rest", "dropped", "released", "starts from rest",
                                                  "let go", "no velocity", "no initial velocity", "no vertical speed",
                                                  "no vertical velocity", "no initial speed", "no speed"],
                                      "value": 0}],
                         "toward": TOWARD_START},
    "spring_constant": {"sign": "positive", "quantity": "stiffness", "cues": ["spring constant", "stiffness", "spring", "k"]},
    "damping": {"quantity": "linear_drag", "cues": ["damping", "damper", "dashpot", "friction", "resistance",
                                                    "damping coefficient", "damping constant", "c"],
                "implied": [{"phrases": ["no damping", "undamped", "frictionless", "no friction",
                                         "without damping", "without friction"], "value": 0}]},
    "forcing_amplitude": {"quantity": "force", "cues": ["force", "amplitude", "forcing", "driven", "external",
                                                        "f0", "driving"]},
    "forcing_frequency": {"quantity": "rate", "links": ["cycles"], "cues": ["frequency", "angular frequency", "omega", "w",
                                                       "rad/s"]},
    "initial_position": {"quantity": "length",
                         "cues": ["displaced", "pulled", "stretched", "compressed", "initial position",
                                  "position", "released at", "starts at", "x0", "initially"],
                         "implied": [{"phrases": ["at equilibrium", "from equilibrium", "equilibrium position"],
                                      "value": 0}]},
    "initial_slope": {"quantity": ["number", "velocity"], "toward": TOWARD_START,
                      "cues": ["slope", "derivative", "initial velocity", "initial slope", "v0", "velocity"],
                      "implied": [{"phrases": ["from rest", "at rest", "starts from rest", "initially at rest",
                                               "zero slope", "zero initial slope", "zero initial velocity",
                                               "no velocity", "no initial velocity"],
                                   "value": 0}]},
    "initial_displacement": {"quantity": ["number", "length"],
                             "cues": ["initial value", "initial displacement", "initially", "y0", "starts at"],
                             "implied": [{"phrases": ["at equilibrium", "from equilibrium", "equilibrium position",
                                                      "initially at rest", "at rest"], "value": 0}]},
    "coefficient": {"quantity": "number", "cues": []},
    # The coefficients of a y'' + b y' + c y said as the mass, the damper and
    # the spring of m y'' + c y' + k y ("mass 2.5, damping coeff 9.1").
    "mass_coefficient": {"quantity": ["number", "mass"], "cues": ["mass"]},
    "damping_coefficient": {"quantity": ["number", "linear_drag"],
                            "cues": ["damping coefficient", "damping coeff", "damping constant"]},
    "stiffness_coefficient": {"quantity": ["number", "stiffness"], "cues": ["stiffness", "spring constant"]},
    # A first-order rate law said in words: the share of the amount lost per
    # unit of time ("falls by 0.6 times the current level per year",
    # "eliminated with a half-life of 5 hours") and the amount added per unit
    # of time ("9 units a year are dumped in").
    "loss_rate": {"quantity": ["rate", "number"], "links": ["dying"],
                  "cues": ["times the current", "times its current", "eliminates", "eliminated",
                           "removes", "proportional to the amount"]},
    "supply_rate": {"quantity": ["rate", "number", "linear_drag"],
                    "cues": ["dumped", "dumped in", "infused", "added", "poured in", "supplied", "fed in"]},
    "exponent": {"quantity": "number", "cues": ["power", "exponent", "n"]},
    # ---- numerical methods
    "step_size": {"sign": "positive", "quantity": ["number", "time"], "cues": ["step size", "step {}", "step of {}", "h", "stepsize",
                                                           "with a step", "increment", "steps of {}",
                                                           "step length", "{} step size", "{} step", "dt", "delta t", "time step"]},
    "step_count": {"sign": "positive", "quantity": "count", "cues": ["{} steps", "{} iterations", "{} iterates", "n", "{} times",
                                                   "number of steps"]},
    "lambda": {"quantity": "number", "cues": ["lambda", "eigenvalue", "lam"]},
    "mesh_ratio": {"sign": "positive", "quantity": "number", "cues": ["mesh ratio", "ratio", "r"]},
    "grid_values": {"quantity": "list", "cues": ["grid", "values", "temperatures", "u"]},
    "grid_spacing": {"sign": "positive", "quantity": "length", "links": ["parts"],
                     "cues": ["grid spacing", "spacing", "dx", "mesh", "grid", "cells"]},
    "advection_speed": {"quantity": "velocity", "cues": ["speed", "advection", "velocity", "wave speed", "c"]},
    "diffusivity": {"quantity": "diffusivity", "cues": ["diffusivity", "thermal diffusivity", "alpha",
                                                        "diffusion", "conductivity"]},
    # ---- series and boundary problems
    "interval_length": {"sign": "positive", "quantity": "length", "cues": ["length", "long", "interval", "rod", "string", "l"]},
    "width": {"sign": "positive", "quantity": "length", "cues": ["width", "wide", "a"], "links": ["side"]},
    "height": {"sign": "positive", "quantity": "length", "cues": ["height", "tall", "high", "b"]},
    "term_count": {"sign": "positive", "quantity": "count", "cues": ["terms", "term", "partial sum", "modes", "n"]},
    "eigen_index": {"sign": "positive", "quantity": "count", "cues": ["eigenvalue", "eigenvalues", "mode", "index", "n",
                                                                  "root", "roots"],
                    "implied": [{"phrases": ["smallest eigenvalue", "lowest eigenvalue", "first eigenvalue",
                                             "smallest positive eigenvalue", "least eigenvalue",
                                             "fundamental mode", "smallest lambda", "smallest \u03bb",
                                             "lowest lambda", "lowest \u03bb", "first positive root",
                                             "smallest positive root"], "value": 1}]},
    "series_index": {"sign": "positive", "quantity": "count", "cues": ["coefficient", "index", "n", "term"]},
    "position": {"quantity": "length", "cues": ["position", "at x", "point", "x"]},
    "wave_speed": {"sign": "positive", "quantity": "velocity", "cues": ["wave speed", "speed", "c", "velocity"]},
    "robin_coefficient": {"sign": "positive", "quantity": "number", "cues": ["robin", "convective", "heat transfer", "h"]},
    "point_value": {"quantity": "number", "cues": ["value"]},
    "point": {"quantity": "number", "cues": ["point", "at"],
              "implied": [{"phrases": ["at the origin", "about the origin"], "value": 0}]},
    # ---- maps and systems
    "map_parameter": {"quantity": "number", "cues": ["r", "parameter", "map", "logistic map"]},
    "iterate_count": {"sign": "positive", "quantity": "count", "cues": ["iterations", "iterates", "iterate", "steps", "average over",
                                                    "n"]},
    "parameter": {"quantity": "number", "cues": []},
    # Competing species: each species' own growth, its limit on itself, and the
    # harm the other does it, said in words in the order of the equations.
    "own_growth": {"sign": "positive", "quantity": ["rate", "number"],
                   "cues": ["grow", "grows", "growth", "growth rate", "intrinsic", "birth", "reproduce"]},
    "self_limitation": {"sign": "positive", "quantity": ["rate", "number"],
                        "cues": ["limit themselves", "limits itself", "limit itself", "self-limitation",
                                 "self limitation", "crowding", "themselves", "itself", "own kind",
                                 "intraspecific"]},
    "competition_effect": {"sign": "positive", "quantity": ["rate", "number"],
                           "cues": ["harmed by", "harms", "harm", "competition from", "inhibited by",
                                    "hurt by", "suppressed by", "effect of", "interspecific", "by"]},
    "transform_variable": {"quantity": "number", "cues": ["s", "at s"]},
    "delay": {"quantity": ["number", "time"], "cues": ["delay", "delayed", "shift", "shifted", "c"]},
    # ---- texts, lists and choices (read as expressions, lists or choices)
    "expression": {"quantity": "expression", "cues": []},
    "polynomial": {"quantity": "list", "cues": ["coefficients", "polynomial"]},
    "matrix": {"quantity": "matrix", "cues": ["matrix", "a"]},
    "vector": {"quantity": "list", "cues": ["initial", "vector", "x0"]},
    "choice": {"quantity": "choice", "cues": []},
}

# Shapes that state a value of the unknown at a time in words ("200 cells at
# t = 1 h", "250 after 5 years", "100 initially"). "{value}" and "{time}" mark
# where the two numbers stand; up to two words (a unit, a noun: "cells",
# "degrees") may follow the value. A time written without "t =" before it
# must carry a time unit. A shape without "{time}" gives its time as "time".
# The reader reads them for a capability whose given conditions hold a value
# at a time that is an input ("y(t1) = y1").
CONDITIONS = [
    {"shape": "{value} at t = {time}"},
    {"shape": "{value} when t = {time}"},
    {"shape": "{value} at time {time}"},
    {"shape": "{value} at {time}"},
    {"shape": "{value} after {time}"},
    {"shape": "{value} after t = {time}"},
    {"shape": "{value} {time} later"},
    {"shape": "{value} {time} after"},
    {"shape": "{value} {time} into"},
    {"shape": "after {time} it is {value}"},
    {"shape": "after {time} there are {value}"},
    {"shape": "after {time} it has {value}"},
    {"shape": "after {time} its {value}"},
    {"shape": "{value} initially", "time": 0},
    {"shape": "initially {value}", "time": 0},
    {"shape": "{value} at first", "time": 0},
    {"shape": "{value} at the start", "time": 0},
    # A time whose unit word stands first ("9000 on day 2", "2100 by day 7").
    {"shape": "{value} on {time}"},
    {"shape": "{value} by {time}"},
    {"shape": "{value} at the {time} mark"},
]

# The roles a capability's result plays (reading_results.py gives every
# result one or more of them): what kind of value it is, so that a question's
# asking phrase finds it.
RESULT_ROLES = {
    "time": "a time or duration (elapsed, to reach, to empty, until blow-up)",
    "age": "the age of a thing (how long ago it began)",
    "count": "a number of things counted",
    "remaining": "the amount still left",
    "rate": "a rate or rate constant",
    "constant": "the constant of a law (cooling, decay)",
    "equilibrium": "an equilibrium or fixed point",
    "value": "the value of the unknown or of a derived number",
    "velocity": "a velocity or speed",
    "height": "a height or depth",
    "temperature": "a temperature",
    "frequency": "a frequency",
    "period": "a period",
    "amplitude": "an amplitude",
    "angle": "an angle or phase",
    "slope": "a slope",
    "ratio": "a dimensionless ratio or factor",
    "stability": "a stability verdict",
    "kind": "a kind or type named in words",
    "root": "a root or pole",
    "eigenvalue": "an eigenvalue",
    "coefficient": "a coefficient or list of coefficients",
    "transform": "a transform's value",
    "step": "a largest stable step",
    "error": "an error of an approximation",
    "threshold": "a critical parameter value",
}

# The model-independent English of asking: a phrase that says which kind of
# result a question asks for ("how long" asks for a time). "with": words of
# which the question must also hold one ("how much ... left"); "followed":
# the phrase must be followed by a word ("when will", not a final "when").
# The asked result is a result of the capability with one of the roles
# listed: the one named right after the phrase ("what kind of damping"),
# else its primary result when that is one, else the first in its order.
ASKING = [
    {"phrase": "how long", "asks": ["time", "period"]},
    {"phrase": "when", "asks": ["time"], "followed": True},
    {"phrase": "how old", "asks": ["age"]},
    # An age asked in a unit of time ("how many years old is it").
    {"phrase": "how many years old", "asks": ["age"]},
    {"phrase": "how many days old", "asks": ["age"]},
    {"phrase": "how many centuries old", "asks": ["age"]},
    # A time asked in one of its units ("how many days until ..."; "unit":
    # the quantity whose unit word must follow), an age asked of a time ago,
    # else a count ("how many roots in the right half-plane", "how many cells").
    {"phrase": "how many", "unit": "time", "asks": ["time", "period"]},
    {"phrase": "how many", "with": ["ago"], "asks": ["age"]},
    {"phrase": "how many", "asks": ["count"]},
    {"phrase": "how much", "with": ["left", "remain", "remaining", "remains"], "asks": ["remaining"]},
    {"phrase": "how fast", "asks": ["velocity", "rate"]},
    {"phrase": "how high", "asks": ["height"]},
    {"phrase": "how tall", "asks": ["height"]},
    {"phrase": "how hot", "asks": ["temperature"]},
    {"phrase": "how warm", "asks": ["temperature"]},
    {"phrase": "how cold", "asks": ["temperature"]},
    {"phrase": "what does it read", "asks": ["temperature"]},
    {"phrase": "how much time", "asks": ["time"]},
    {"phrase": "in what year", "asks": ["time"]},
    {"phrase": "how deep", "asks": ["height"]},
    {"phrase": "how far off", "asks": ["error"]},
    {"phrase": "how far from equilibrium", "asks": ["value"]},
    # The size of a swing ("how large has the envelope grown", "how big is the amplitude").
    {"phrase": "how large", "with": ["envelope", "amplitude"], "asks": ["amplitude"]},
    {"phrase": "how big", "with": ["envelope", "amplitude"], "asks": ["amplitude"]},
    {"phrase": "what kind of", "asks": ["kind"]},
    # The value a quantity settles at ("what level does it level off at").
    {"phrase": "level off", "asks": ["equilibrium"]},
    {"phrase": "levels off", "asks": ["equilibrium"]},
    {"phrase": "settle to", "asks": ["equilibrium"]},
    {"phrase": "settles to", "asks": ["equilibrium"]},
    {"phrase": "settle at", "asks": ["equilibrium"]},
    {"phrase": "settles at", "asks": ["equilibrium"]},
    # An equilibrium named by the quantity that stays there.
    {"phrase": "equilibrium populations", "asks": ["equilibrium"]},
    {"phrase": "equilibrium population", "asks": ["equilibrium"]},
    {"phrase": "equilibrium levels", "asks": ["equilibrium"]},
    {"phrase": "equilibrium values", "asks": ["equilibrium"]},
    {"phrase": "the most", "asks": ["threshold"]},
    {"phrase": "the largest", "asks": ["threshold"]},
    {"phrase": "what type of", "asks": ["kind"]},
]

# The model-independent English the reader reads around what a question
# negates and asks, by class (the reader knows these class names):
# "alternative", phrases ending at a negation that offer an alternative
# ("stable or not"); "purpose", phrases that open a purpose clause, in which
# a negation says what the asked value must keep ("so it doesnt blow up");
# "relative", words opening a relative clause, in which a negation describes
# what is asked ("the fraction that never catches the flu"); "asked noun",
# words before an asked noun ("what fraction ... never catches it"), unless a
# "clause verb" follows them ("what is not ..."); "condition", a negation
# that, opening a clause, sets a condition ("Without predators, ...", "when
# there are no lynx"); "absence",
# a negation followed by a quantity of the model that says it is absent ("no
# damping"), also a start of nothing in one component ("none in tank 2"); "kind of", words by which a kind of something is asked ("what
# kind of damping"); "extreme", words asking for a largest or smallest value,
# after which a negation in the clause says what that value must keep ("the most
# they could take without the herd dying out"); "asked in", phrases after which a time unit is the unit
# the answer is asked in ("how many days until ...": every time and rate is
# read in days); "per", words that make a quantity one for each of the unit
# after them ("2 lb per gallon", "0.1 N for each m/s"); "article", "a" or "an",
# one of the unit after it ("for a week"), or for each of it after a value
# ("3% a year"); "determiner", words before a small count said in words ("the
# two equilibria"), or before the noun of a partitive ("0.1% of the
# population"); "percent", words that after a number are the percent sign;
# "negation", words that negate what a question says, a doubt of every
# reading unless a class above tells that they negate no reading; "aside",
# phrases with a negation that say how the asker stands, not what the
# question states ("I have no idea how", "not sure", "doesn't match the
# book"); "reported", phrases after which a number is the asker's own
# result, no value given ("I get around 55", "my program prints 0.2889");
# "precision", words after a number that say how precisely the answer is
# asked ("to 6 decimals", "4 significant figures"), no value given either;
# "label", words that with the number after them label a question on a sheet
# or in a lecture ("Example 3.", "Sheet item 7 -", "Review Q14:"), no value;
# "follow-up", phrases that after a worked example change some of its values
# ("... y(0) = 0. What if y(0) = 5 instead?"): the values after the phrase
# replace the example's; "clause end", words at which the asker's reported
# working ends ("I got y = 4/(1 - 2t), which ...", "I got k ≈ 0.3 but ...").
WORDS = {
    "alternative": ["or not", "or no"],
    "purpose": ["so", "such that"],
    "relative": ["that", "who", "which"],
    "asked noun": ["what", "which", "many", "much"],
    "clause verb": ["is", "are", "was", "were", "does", "do", "did", "will", "would", "can",
                    "could", "should", "has", "have", "it", "they", "there"],
    "condition": ["without", "when there are no", "when there is no", "if there are no", "if there is no"],
    "absence": ["no", "none"],
    "kind of": ["kind", "sort", "type"],
    "extreme": ["most", "largest", "biggest", "greatest", "maximum", "least", "smallest", "minimum"],
    "asked in": ["how many"],
    "per": ["per", "each", "every"],
    "article": ["a", "an"],
    "determiner": ["the", "its", "their", "these", "those", "all"],
    "percent": ["percent", "per cent"],
    "negation": ["no", "not", "nor", "cant", "dont", "isnt", "wont", "omit", "never", "arent",
                 "except", "ignore", "rather", "cannot", "doesnt", "without", "neither", "instead",
                 "neglect", "ignoring", "shouldnt", "omitting", "excluding", "clockwise",
                 "neglecting", "anticlockwise", "counterclockwise"],
    "aside": ["no idea", "not sure", "im not sure", "dont know", "dont understand", "dont get",
              "doesnt match", "dont match", "doesnt agree", "dont agree", "dont trust",
              "doesnt look right", "cant figure", "cant see", "no clue", "not getting",
              "cant get", "no matter", "instead of doing", "instead of using"],
    "reported": ["i get", "i got", "i think", "i know its", "i separated", "separating gives", "integrating gives", "but got", "and got", "got like", "came out as", "comes out as",
                 "i found that", "gives me", "plugging", "plugging in", "when i plug in", "my guess",
                 "my usual guess", "the guess", "said roughly", "says roughly", "said about",
                 "got roughly", "got about", "im getting", "i am getting", "i keep getting", "my answer",
                 "my answer is", "my program prints", "my program gives", "my code prints",
                 "my code gives", "my result", "prints", "the book says", "the book gives"],
    "precision": ["decimals", "decimal places", "places", "dp", "d.p.", "significant figures",
                  "significant digits", "sig figs", "sig fig", "sf", "s.f."],
    "label": ["example", "exercise", "problem", "question", "q", "item", "sheet", "worksheet", "review", "ex",
              "task", "homework", "hw"],
    "follow-up": ["what if", "how about if", "what about if", "what happens if"],
    "clause end": ["but", "so", "which", "because", "though", "although", "then", "while"],
}

# The words by which the reader finds the asked clause and reads a noun phrase
# (appended to WORDS): "asking verb", words from the last of which the asked
# clause runs ("find the period", "what's the rate"); "opener", words that,
# opening a clause with no asking verb, name no asked noun ("Check that ...",
# "Given x = 2, ..."); "boundary", words that end the head words of a noun
# phrase or its qualifiers ("the speed of the car", "the time when ...");
# "leading filler", words passed over before a noun phrase's first head word
# ("the exact value of ..."); "linking", words after which a noun phrase's
# qualifier words follow ("the period of the wave"); "qualifier filler",
# words passed over among the qualifier words ("of the wave"); "when verb",
# words after which "when" asks for a time ("when will it reach 100", "when
# does it stop"); "zero before", words after which "zero" says a function is
# zero before the time it starts at ("sin(t - 2) at t = 2 and zero before").
WORDS.update({
    "asking verb": ["how", "what", "what's", "whats", "find", "give", "which", "state", "obtain",
                    "compute", "express", "predict", "estimate", "evaluate", "calculate", "need",
                    "determine"],
    "opener": ["verify", "check", "show", "prove", "decide", "test", "confirm", "is", "are",
               "does", "do", "can", "will", "would", "should", "could", "if", "given",
               "suppose", "assume", "consider", "let", "use", "using", "with", "for", "in", "a",
               "an", "there", "we", "i", "you", "they", "it", "here", "this", "that", "these",
               "those", "imagine", "assess", "tell", "say", "on", "at", "after", "when", "two",
               "three"],
    "boundary": ["given", "with", "when", "if", "where", "using", "that", "which", "whose",
                 "assuming", "for", "from", "of", "in", "at", "to", "by", "on", "after", "before",
                 "under", "between", "while", "as", "than", "and", "or", "is", "are", "was",
                 "were", "be", "will", "does", "do", "would", "should", "can", "could", "must",
                 "has", "have", "had", "about", "around", "over", "across", "among", "within",
                 "per", "versus", "vs", "into", "onto", "through", "lie", "lies"],
    "leading filler": ["a", "is", "an", "be", "are", "was", "the", "its", "new", "were", "this",
                       "that", "will", "much", "many", "their", "these", "would", "value",
                       "exact", "total", "values", "needed", "required", "expected",
                       "resulting", "numerical", "approximate", "corresponding", "do", "does",
                       "did", "whether"],
    "linking": ["of", "in", "for", "about", "around"],
    "qualifier filler": ["a", "an", "of", "the", "its", "for", "this", "each", "these", "their"],
    "when verb": ["will", "does", "do", "is", "would"],
    "zero before": ["before", "otherwise", "earlier"],
})

# Words that give a position as a part of a length: an input whose "point"
# names one of these takes that part of the length input it names.
POINTS = {
    "middle": {"phrases": ["middle", "midpoint", "center", "centre", "halfway", "mid-point"],
               "fraction": 0.5},
}

# Spellings students use for the model's words: each written form is read as
# the form on the right before anything else.
# Names students give a value of a choice input, beside the value's own
# text: "the classical fourth-order Runge-Kutta method" is the choice "rk4".
CHOICE_NAMES = {
    "rk4": ["runge-kutta", "fourth-order runge-kutta", "fourth order runge-kutta", "rk 4",
            "classical runge-kutta", "classical rk4"],
    "heun": ["improved euler", "heun's"],
    "midpoint": ["explicit midpoint", "midpoint method", "second-order runge-kutta",
                 "second order runge-kutta", "rk2", "modified euler"],
    "euler": ["forward euler", "explicit euler"],
    "backward euler": ["implicit euler"],
    "trapezoidal": ["trapezoid rule", "trapezium rule"],
    "dirichlet-neumann": ["right end insulated", "insulated right end", "insulated at the far end",
                          "insulated at x = l"],
    "neumann-dirichlet": ["left end insulated", "insulated left end", "insulated at x = 0",
                          "insulated at the near end"],
    "neumann-neumann": ["both ends insulated", "insulated at both ends"],
    "dirichlet-dirichlet": ["fixed at both ends", "both ends fixed", "fixed ends"],
}

SPELLINGS = {
    "halflife": "half-life", "halflives": "half-lives", "half-live": "half-life",
    "runge-kutte": "runge-kutta", "rungekutta": "runge-kutta", "runge-kuta": "runge-kutta",
    "eigen value": "eigenvalue", "eigen values": "eigenvalues", "eigen-value": "eigenvalue",
    "has tripled": "reaches 3 times its initial amount", "has doubled": "reaches 2 times its initial amount",
    "continously": "continuously", "continuosly": "continuously", "contineously": "continuously",
    "populaton": "population", "poplation": "population", "exponental": "exponential",
    "expotential": "exponential", "logisitic": "logistic", "logistc": "logistic",
    "temprature": "temperature", "tempreature": "temperature", "ambiant": "ambient",
    "equilibirum": "equilibrium", "equilbrium": "equilibrium", "laplase": "laplace",
    "lapace": "laplace", "oscilator": "oscillator", "resonnance": "resonance",
    "bernouli": "bernoulli", "bernouilli": "bernoulli", "torricelli's": "torricelli",
    "newtons": "newton", "newton's": "newton", "eulers": "euler", "euler's": "euler",
    "heuns": "heun", "heun's": "heun", "d'alembert's": "d'alembert", "dalembert": "d'alembert",
    "lotka volterra": "lotka-volterra", "predator-prey": "predator prey",
    "crank nicolson": "crank-nicolson", "crank-nicholson": "crank-nicolson", "cn": "crank-nicolson",
    "runge kutta 4": "rk4", "runge-kutta 4": "rk4",
    "cauchy euler": "cauchy-euler", "euler cauchy": "cauchy-euler", "euler-cauchy": "cauchy-euler",
    "sturm liouville": "sturm-liouville", "routh hurwitz": "routh-hurwitz",
    "temp": "temperature", "temps": "temperatures",
    "period 2": "period-2", "equilibrium solutions": "equilibria",
    # "from one year to the next" says each step of a map, no stated time.
    "from one year to the next": "each year", "from one generation to the next": "each generation",
    "from one season to the next": "each season", "from one day to the next": "each day",
    # A quantity that changes at a rate equal to an expression times its current value has an
    # equation in it. "grows at a rate equal to" is not spelled so: there it is most often a
    # growth rate ("grows at a rate equal to 3% per year").
    "changes at a rate equal to": "has y' =", "varies at a rate equal to": "has y' =",
    "times its current value": "y",
    "times its current size": "y", "times its current amount": "y", "times its own square": "y^2",
    "times its size": "y", "times its value": "y", "times its amount": "y", "times the current value": "y",
    "times the current size": "y", "times the current amount": "y", "times the amount present": "y",
    # Abbreviations students write for the words of the subject.
    "carrying cap": "carrying capacity", "pop": "population",
    "char eqn": "characteristic equation", "char eq": "characteristic equation",
    "char equation": "characteristic equation", "char poly": "characteristic polynomial",
    "diff eq": "differential equation", "eqn": "equation", "eq": "equation", "eqs": "equations",
    "eqns": "equations", "soln": "solution", "sol": "solution", "approx": "approximate",
    "coeff": "coefficient", "coeffs": "coefficients", "init": "initial",
    "largest amplitude": "maximum amplitude", "biggest amplitude": "maximum amplitude",
    "biggest": "largest",
    # "at once" says when, never how many times ("the peak infected at once").
    "at once": "simultaneously",
    # Greek letters standing alone, read by their names.
    "\u03c3": "sigma", "\u03c1": "rho", "\u03b2": "beta", "\u03b3": "gamma", "\u03b1": "alpha",
    "\u03bb": "lambda", "\u03c9": "omega",
}

# Words the checks of a question's wording read, by class (appended to WORDS):
# "operation", words of arithmetic on quantities, doubted when the capability
# names none of them ("the ratio of ..."); "command", verbs that say what
# to do with a capability ("apply RK4 to ..."), not which quantity is asked;
# "governs", words after which an equation follows whose unknown the words
# before them name ("a deer population satisfies dP/dt = ...").
WORDS.update({
    "operation": ["divided", "divide", "ratio", "times", "plus", "minus", "multiplied", "multiply",
                  "product", "squared", "square", "root", "twice", "double", "triple", "half",
                  "adding", "add", "subtract", "subtracting", "difference", "quotient",
                  "reciprocal", "inverse", "percent", "percentage", "fraction", "proportion",
                  "total", "combined"],
    "command": ["apply", "use", "solve", "run", "integrate", "classify", "perform", "approximate"],
    "governs": ["satisfies", "satisfy", "obeys", "obey", "follows", "follow", "changes", "change",
                "evolves", "evolve", "varies", "vary", "governed", "modelled", "modeled",
                "described", "according", "as", "by", "is", "are", "to"],
})

