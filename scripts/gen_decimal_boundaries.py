#!/usr/bin/python3
"""Writes differential-equations/tests/reference/decimal_boundaries.json, the table of
boundary points typed as a student types them, which reference_decimal_boundaries_test.cpp
reads.

Every capability that decides a case on a sign or an exact coincidence (a repeated root,
critical damping, a point on a stability bound, a Hopf point, roots on the imaginary
axis, a blow-up time, parallel nullclines) gets points that lie exactly on its boundary
in decimal arithmetic (0.6^2 = 4 * 0.09, 3 * 0.1 / 0.3 = 1) although the doubles of the
typed numbers miss it, and the same points with one input moved by one unit of its last
typed digit to each side. Points typed as ratios of two decimals ("5/9", "0.1/0.3") lie on
the boundary in the exact ratios; they are sent as the texts a student types. The expected answers are computed here, independently of the
program, from the exact rationals of the decimal texts (fractions) and, for values that
are not rational, with mpmath at 50 digits.

Run with Debian's interpreter, which has python3-mpmath and python3-sympy:
    /usr/bin/python3 scripts/gen_decimal_boundaries.py
"""

import json
import math
import os
import sys
from fractions import Fraction

try:
    import mpmath as mp
    import sympy
except ImportError:
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

mp.mp.dps = 50

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "differential-equations", "tests", "reference",
                   "decimal_boundaries.json")
BASE_RTOL = 1e-10


def Q(text):
    """The exact rational of a typed decimal, or of a typed ratio "a/b" of two decimals
    (a/b exactly: "5/9" is 5/9, "0.1/0.3" is 1/3)."""
    if "/" in text:
        a, b = text.split("/", 1)
        return Fraction(a) / Fraction(b)
    return Fraction(text)


def double_of(text):
    """The double the program computes with: the one nearest the decimal or the ratio."""
    return float(Q(text))


def M(q):
    """An exact rational as an mpf."""
    q = Fraction(q)
    return mp.mpf(q.numerator) / q.denominator


def num(v, rt=None):
    if isinstance(v, mp.mpc) or isinstance(v, complex):
        out = {"re": float(mp.re(v)), "im": float(mp.im(v))}
    else:
        out = {"n": float(v)}
    if rt is not None:
        out["rt"] = rt
    return out


def text(s):
    return {"s": s}


def flag(b):
    return {"b": bool(b)}


def count(i):
    return {"i": int(i)}


ABSENT = {"absent": True}


def typed(inputs):
    """The JSON inputs: each decimal text as its double, lists element by element; a ratio
    stays the text the student types."""
    out = {}
    for k, v in inputs.items():
        if isinstance(v, str) and "/" in v and k not in TEXT_INPUTS:
            out[k] = v
        elif isinstance(v, str) and k not in TEXT_INPUTS:
            out[k] = float(v)
        elif isinstance(v, list):
            out[k] = [[float(x) for x in row] if isinstance(row, list) else float(row)
                      for row in v]
        else:
            out[k] = v
    return out


TEXT_INPUTS = {"f", "g", "method"}


def exact(inputs):
    out = {}
    for k, v in inputs.items():
        if isinstance(v, str) and k not in TEXT_INPUTS:
            out[k] = Q(v)
        elif isinstance(v, list):
            out[k] = [[Q(x) for x in row] if isinstance(row, list) else Q(row) for row in v]
        else:
            out[k] = v
    return out


def sign(q):
    return (q > 0) - (q < 0)


# ---- second-order equations -------------------------------------------------------------


def hom(a, b, c, y0, v0, t):
    """y(t) of a y'' + b y' + c y = 0, y(0) = y0, y'(0) = v0, all exact rationals but t
    (an mpf); the case by the exact discriminant."""
    D = b * b - 4 * a * c
    m = M(-b / (2 * a))
    d = M(v0) - m * M(y0)
    if D == 0:
        return (M(y0) + d * t) * mp.exp(m * t)
    if D > 0:
        w = mp.sqrt(M(D)) / (2 * abs(M(a)))
        return mp.exp(m * t) * (M(y0) * mp.cosh(w * t) + d * mp.sinh(w * t) / w)
    w = mp.sqrt(M(-D)) / (2 * abs(M(a)))
    return mp.exp(m * t) * (M(y0) * mp.cos(w * t) + d * mp.sin(w * t) / w)


def damping(a, b, c):
    if a < 0:
        a, b, c = -a, -b, -c
    if not (c > 0 and b >= 0):
        return "not a damped oscillator (needs a, c of one sign and b of that sign or 0)"
    if b == 0:
        return "undamped"
    D = b * b - 4 * a * c
    return "overdamped" if D > 0 else ("critically damped" if D == 0 else "underdamped")


def roots(a, b, c):
    """(r1, r2) as characteristic_roots orders them: real ascending, or the complex pair
    with the positive imaginary part first."""
    D = b * b - 4 * a * c
    if D >= 0:
        s = mp.sqrt(M(D))
        r = sorted([(-M(b) - s) / (2 * M(a)), (-M(b) + s) / (2 * M(a))])
        return r[0], r[1], D
    re = M(-b / (2 * a))
    im = mp.sqrt(M(-D)) / (2 * abs(M(a)))
    return mp.mpc(re, im), mp.mpc(re, -im), D


def ref_damped_oscillator_parameters(i):
    m, c, k = i["m"], i["c"], i["k"]
    D = c * c - 4 * m * k
    out = {"omega0": num(mp.sqrt(M(k / m))), "zeta": num(M(c) / (2 * mp.sqrt(M(m * k)))),
           "damping": text(damping(m, c, k))}
    if D < 0:
        wd = mp.sqrt(M(-D)) / (2 * M(m))
        out["omega_d"] = num(wd)
        out["period_d"] = num(2 * mp.pi / wd)
    else:
        out["omega_d"] = ABSENT
        out["period_d"] = ABSENT
    return out


def ref_characteristic_roots(i):
    a, b, c = i["a"], i["b"], i["c"]
    r1, r2, D = roots(a, b, c)
    if D > 0:
        rt, form = "two distinct real roots", "y = C1 e^(r1 t) + C2 e^(r2 t)"
    elif D == 0:
        rt, form = "one repeated real root", "y = (C1 + C2 t) e^(r t)"
    else:
        rt = "complex conjugate roots"
        form = "y = e^(alpha t) (C1 cos(beta t) + C2 sin(beta t)), alpha = Re r1, beta = Im r1"
    return {"r1": num(r1), "r2": num(r2), "discriminant": {"n": float(D), "at": 1e-300},
            "roots_type": text(rt), "damping": text(damping(a, b, c)), "solution_form": text(form)}


def ref_second_order_homogeneous_ivp(i):
    y = hom(i["a"], i["b"], i["c"], i["y0"], i["v0"], M(i["t"]))
    return {"y": num(y, 1e-9), "damping": text(damping(i["a"], i["b"], i["c"]))}


def ref_cauchy_euler_ivp(i):
    a, b, c = i["a"], i["b"], i["c"]
    p = b - a
    m1, m2, _ = roots(a, p, c)
    y = hom(a, p, c, i["y1"], i["v1"], mp.log(M(i["t"])))
    return {"y": num(y, 1e-9), "m1": num(m1), "m2": num(m2)}


def ref_practical_resonance(i):
    m, c, k, F0 = i["m"], i["c"], i["k"], i["F0"]
    if c * c >= 2 * m * k:
        return {"omega_r": num(0), "amplitude_max": num(M(abs(F0) / k)), "has_peak": flag(False)}
    wr = mp.sqrt(M(k / m - c * c / (2 * m * m)))
    amp = M(abs(F0)) / (M(c) * mp.sqrt(M(k / m - c * c / (4 * m * m))))
    return {"omega_r": num(wr), "amplitude_max": num(amp), "has_peak": flag(True)}


def ref_undetermined_coefficients_exponential(i):
    a, b, c, F, s = i["a"], i["b"], i["c"], i["F"], i["s"]
    P = a * s * s + b * s + c
    dP = 2 * a * s + b
    t = M(i["t"])
    es = mp.exp(M(s) * t)
    if P != 0:
        mult, A = 0, F / P
        yp, yp0, yp1 = M(A) * es, A, A * s
    elif dP != 0:
        mult, A = 1, F / dP
        yp, yp0, yp1 = M(A) * t * es, Fraction(0), A
    else:
        mult, A = 2, F / (2 * a)
        yp, yp0, yp1 = M(A) * t * t * es, Fraction(0), Fraction(0)
    y = yp + hom(a, b, c, i["y0"] - yp0, i["v0"] - yp1, t)
    return {"y": num(y, 1e-9), "A": num(M(A)), "resonance_multiplicity": count(mult)}


# ---- numerical methods --------------------------------------------------------------------


def ref_cfl_condition(i):
    c, dt, dx = i["c"], i["dt"], i["dx"]
    C = abs(c) * dt / dx
    return {"courant": num(M(C)), "stable": flag(C <= 1), "dt_max": num(M(dx / abs(c)))}


def ref_explicit_heat_stability(i):
    alpha, dt, dx = i["alpha"], i["dt"], i["dx"]
    r = alpha * dt / (dx * dx)
    return {"r": num(M(r)), "stable": flag(r <= Fraction(1, 2)),
            "dt_max": num(M(dx * dx / (2 * alpha)))}


def ref_backward_euler_method(i):
    # f = k*y: every implicit step is y / (1 - h k), refused where h df/dy = h k >= 1.
    k = Q(i["f"].split("*")[0])
    h, n = i["h"], i["n"]
    if h * k >= 1:
        raise Refused("the step is too large for a unique implicit solution (needs h*df/dy < 1)")
    return {"y_n": num(M(i["y0"] / (1 - h * k) ** n)), "t_n": num(M(i["t0"] + n * h))}


def ref_amplification_factor(i):
    z = i["lam"] * i["h"]
    order = {"euler": 1, "heun": 2, "midpoint": 2, "rk4": 4}[i["method"]]
    R = sum(z ** j / math.factorial(j) for j in range(order + 1))
    return {"R": num(M(R)), "abs_R": num(M(abs(R))), "stable": flag(abs(R) <= 1), "z": num(M(z))}


# ---- linear systems -------------------------------------------------------------------------


def root_sides(coeffs):
    """(right of the axis, on the axis) of the polynomial with these exact coefficients,
    by its exact roots."""
    s = sympy.Symbol("s")
    poly = sympy.Poly([sympy.Rational(q.numerator, q.denominator) for q in coeffs], s)
    right = axis = 0
    for r, mult in sympy.roots(poly, s).items():
        re = sympy.re(r)
        if re == 0:
            axis += mult
        elif re > 0:
            right += mult
    assert right + axis <= poly.degree()
    assert sum(sympy.roots(poly, s).values()) == poly.degree()
    return right, axis


def marginal(axis, word):
    return (f"{axis} {word}{'' if axis == 1 else 's'} on the imaginary axis and none in the "
            "right half-plane: marginally stable at best")


def ref_routh_hurwitz(i):
    right, axis = root_sides(i["coeffs"])
    if axis and not right:
        raise Refused(marginal(axis, "root"))
    return {"stable": flag(right == 0), "rhp_roots": count(right)}


def char_poly(A):
    n = len(A)
    mat = sympy.Matrix([[sympy.Rational(q.numerator, q.denominator) for q in row] for row in A])
    lam = sympy.Symbol("lam")
    p = sympy.Poly(mat.charpoly(lam).as_expr(), lam)
    cs = [Fraction(int(sympy.fraction(c)[0]), int(sympy.fraction(c)[1])) for c in p.all_coeffs()]
    assert len(cs) == n + 1
    return cs


def ref_linear_system_stability(i):
    cs = char_poly(i["A"])
    right, axis = root_sides(cs)
    if axis and not right:
        raise Refused(marginal(axis, "eigenvalue"))
    return {"stable": flag(right == 0), "unstable_eigenvalues": count(right),
            "char_poly": {"l": [num(M(q)) for q in cs]}}


def classify(T, D, scalar=False):
    """(type, stability) of x' = A x from exact trace and determinant (D > 0 here)."""
    if D < 0:
        return "saddle", "unstable"
    assert D > 0
    if T == 0:
        return "center", "stable (not asymptotically)"
    word = "stable" if T < 0 else "unstable"
    stab = "asymptotically stable" if T < 0 else "unstable"
    Q2 = T * T - 4 * D
    if Q2 > 0:
        return word + " node", stab
    if Q2 < 0:
        return word + " spiral", stab
    return word + (" star (proper node)" if scalar else " degenerate node"), stab


def ref_phase_portrait_2x2(i):
    (a, b), (c, d) = i["A"]
    T, D = a + d, a * d - b * c
    kind, stab = classify(T, D, b == 0 and c == 0 and a == d)
    Q2 = T * T - 4 * D
    if Q2 >= 0:
        s = mp.sqrt(M(Q2))
        l1, l2 = sorted([(M(T) - s) / 2, (M(T) + s) / 2])
    else:
        l1 = mp.mpc(M(T) / 2, mp.sqrt(M(-Q2)) / 2)
        l2 = mp.conj(l1)
    return {"type": text(kind), "stability": text(stab), "lambda1": num(l1),
            "lambda2": num(l2), "trace": num(M(T)), "det": num(M(D))}


def ref_nonlinear_equilibrium_type(i):
    # f = y, g = -k x - c y at the origin: the Jacobian [[0, 1], [-k, -c]].
    k, c = i["_k"], i["_c"]
    kind, stab = classify(-c, k)
    if kind == "center" or kind.startswith("degenerate"):
        stab = "linearization inconclusive"
    return {"type": text(kind), "stability": text(stab), "trace": num(M(-c)), "det": num(M(k))}


# ---- first-order equations and dynamical systems ----------------------------------------------


def ref_quadratic_ode_blowup(i):
    k, y0, t = i["k"], i["y0"], i["t"]
    left = 1 - k * y0 * t
    if left <= 0:
        B = 1 / (k * y0)
        at = "at" if left == 0 else "before"
        raise Refused(f"the solution blows up at t = {float(B):g}, {at} the requested time")
    out = {"y": num(M(y0 / left))}
    if k * y0 > 0:
        out["blowup_time"] = num(M(1 / (k * y0)))
    return out


def ref_logistic_harvesting(i):
    r, K, H = i["r"], i["K"], i["H"]
    excess = 4 * H - r * K
    if excess > 0:
        raise Refused("no equilibrium: the harvest exceeds the maximum sustainable yield")
    if excess == 0:
        half = num(M(K / 2))
        return {"y_high": half, "y_low": half, "H_critical": num(M(r * K / 4)),
                "stability_high": text("semi-stable"), "stability_low": text("semi-stable")}
    s = mp.sqrt(M(1 - 4 * H / (r * K)))
    return {"y_high": num(M(K) / 2 * (1 + s)), "y_low": num(M(K) / 2 * (1 - s)),
            "H_critical": num(M(r * K / 4)), "stability_high": text("stable"),
            "stability_low": text("unstable")}


def ref_lorenz_hopf_threshold(i):
    s, b = i["sigma"], i["beta"]
    if not s > b + 1:
        raise Refused("needs sigma > beta + 1")
    return {"rho_H": num(M(s * (s + b + 3) / (s - b - 1)))}


def ref_brusselator_hopf(i):
    a, b = i["a"], i["b"]
    kind, stab = classify(b - 1 - a * a, a * a)
    if kind == "center" or kind.startswith("degenerate"):
        stab = "linearization inconclusive"
    return {"x_eq": num(M(a)), "y_eq": num(M(b / a)), "b_critical": num(M(1 + a * a)),
            "type": text(kind), "stability": text(stab)}


def ref_competing_species_equilibrium(i):
    a1, b11, b12, a2, b21, b22 = (i[k] for k in ("a1", "b11", "b12", "a2", "b21", "b22"))
    delta = b11 * b22 - b12 * b21
    if delta == 0:
        raise Refused("the nullclines are parallel")
    xs = (a1 * b22 - b12 * a2) / delta
    ys = (b11 * a2 - b21 * a1) / delta
    if not (xs > 0 and ys > 0):
        raise Refused("there is no coexistence equilibrium")
    # The Jacobian at the coexistence point: [[-b11 x, -b12 x], [-b21 y, -b22 y]].
    j = [[-b11 * xs, -b12 * xs], [-b21 * ys, -b22 * ys]]
    T, D = j[0][0] + j[1][1], j[0][0] * j[1][1] - j[0][1] * j[1][0]
    kind, stab = classify(T, D)
    if kind == "center" or kind.startswith("degenerate"):
        stab = "linearization inconclusive"
    return {"x_eq": num(M(xs)), "y_eq": num(M(ys)), "type": text(kind), "stability": text(stab)}


class Refused(Exception):
    def __init__(self, says):
        super().__init__(says)
        self.says = says


REFS = {name[4:]: f for name, f in globals().items() if name.startswith("ref_")}


# ---- the points -------------------------------------------------------------------------------
#
# Each row: key, the boundary inputs (decimal texts), and the input moved to each side with its
# two neighbours (one unit of its last typed digit below and above). Rows tagged "issue" are the
# examples of the report these tables answer.

POINTS = [
    # c^2 = 4 m k
    ("damped_oscillator_parameters", "issue", {"m": "1", "c": "0.6", "k": "0.09"}, "k", ("0.08", "0.1")),
    ("damped_oscillator_parameters", "issue", {"m": "2", "c": "0.4", "k": "0.02"}, "k", ("0.01", "0.03")),
    ("damped_oscillator_parameters", "boundary", {"m": "1", "c": "1.4", "k": "0.49"}, "c", ("1.3", "1.5")),
    ("damped_oscillator_parameters", "boundary", {"m": "4", "c": "1.2", "k": "0.09"}, "k", ("0.08", "0.1")),
    # b^2 = 4 a c
    ("characteristic_roots", "issue", {"a": "1", "b": "0.6", "c": "0.09"}, "c", ("0.08", "0.1")),
    ("characteristic_roots", "issue", {"a": "1", "b": "0.2", "c": "0.01"}, "b", ("0.1", "0.3")),
    ("characteristic_roots", "issue", {"a": "4", "b": "1.2", "c": "0.09"}, "c", ("0.08", "0.1")),
    ("characteristic_roots", "issue", {"a": "1", "b": "1.4", "c": "0.49"}, "c", ("0.48", "0.5")),
    ("characteristic_roots", "boundary", {"a": "-1", "b": "-0.6", "c": "-0.09"}, "c", ("-0.1", "-0.08")),
    ("second_order_homogeneous_ivp", "boundary",
     {"a": "1", "b": "0.6", "c": "0.09", "y0": "1", "v0": "0", "t": "2"}, "c", ("0.08", "0.1")),
    ("second_order_homogeneous_ivp", "boundary",
     {"a": "1", "b": "1.4", "c": "0.49", "y0": "0.5", "v0": "-1", "t": "1.5"}, "b", ("1.3", "1.5")),
    ("second_order_homogeneous_ivp", "boundary",
     {"a": "2", "b": "0.4", "c": "0.02", "y0": "0", "v0": "1", "t": "3"}, "c", ("0.01", "0.03")),
    # (b - a)^2 = 4 a c for the indicial equation
    ("cauchy_euler_ivp", "issue", {"a": "1", "b": "-0.4", "c": "0.49", "y1": "1", "v1": "0", "t": "2"},
     "c", ("0.48", "0.5")),
    ("cauchy_euler_ivp", "boundary", {"a": "1", "b": "0.4", "c": "0.09", "y1": "1", "v1": "1", "t": "3"},
     "c", ("0.08", "0.1")),
    ("cauchy_euler_ivp", "boundary", {"a": "0.5", "b": "-0.3", "c": "0.32", "y1": "2", "v1": "0", "t": "0.5"},
     "c", ("0.31", "0.33")),
    # C = |c| dt / dx = 1
    ("cfl_condition", "issue", {"c": "3", "dt": "0.1", "dx": "0.3"}, "dx", ("0.2", "0.4")),
    ("cfl_condition", "boundary", {"c": "0.1", "dt": "0.1", "dx": "0.01"}, "dx", ("0.009", "0.011")),
    ("cfl_condition", "boundary", {"c": "-3", "dt": "0.1", "dx": "0.3"}, "dt", ("0.09", "0.11")),
    ("cfl_condition", "boundary", {"c": "0.1", "dt": "0.13", "dx": "0.013"}, "dx", ("0.012", "0.014")),
    # r = alpha dt / dx^2 = 1/2
    ("explicit_heat_stability", "issue", {"alpha": "0.1", "dt": "0.45", "dx": "0.3"}, "dt", ("0.44", "0.46")),
    ("explicit_heat_stability", "boundary", {"alpha": "0.2", "dt": "0.225", "dx": "0.3"}, "dt", ("0.224", "0.226")),
    ("explicit_heat_stability", "boundary", {"alpha": "0.1", "dt": "2.45", "dx": "0.7"}, "dt", ("2.44", "2.46")),
    # |R| = 1 at z = lambda h = -2 (Euler's method and the two second-order methods)
    ("amplification_factor", "boundary", {"method": "euler", "lam": "-6.25", "h": "0.32"}, "h", ("0.31", "0.33")),
    ("amplification_factor", "boundary", {"method": "heun", "lam": "-0.4", "h": "5"}, "h", ("4", "6")),
    ("amplification_factor", "boundary", {"method": "midpoint", "lam": "-2.5", "h": "0.8"}, "h", ("0.7", "0.9")),
    # roots on the imaginary axis: (s + p)(s^2 + q)
    ("routh_hurwitz", "issue", {"coeffs": ["1", "0.1", "0.09", "0.009"]}, "coeffs.3", ("0.008", "0.01")),
    ("routh_hurwitz", "issue", {"coeffs": ["1", "-0.1", "0.09", "-0.009"]}, "coeffs.3", ("-0.01", "-0.008")),
    ("routh_hurwitz", "boundary", {"coeffs": ["1", "0.3", "0.49", "0.147"]}, "coeffs.3", ("0.146", "0.148")),
    ("routh_hurwitz", "boundary", {"coeffs": ["2", "0.6", "0.98", "0.294"]}, "coeffs.3", ("0.293", "0.295")),
    ("linear_system_stability", "issue",
     {"A": [["0", "1", "0"], ["0", "0", "1"], ["-0.009", "-0.09", "-0.1"]]}, "A.2.0", ("-0.01", "-0.008")),
    ("linear_system_stability", "boundary",
     {"A": [["0", "1", "0"], ["0", "0", "1"], ["-0.147", "-0.49", "-0.3"]]}, "A.2.0", ("-0.148", "-0.146")),
    ("linear_system_stability", "boundary",
     {"A": [["0", "1", "0"], ["0", "0", "1"], ["0.009", "-0.09", "0.1"]]}, "A.2.0", ("0.008", "0.01")),
    # repeated eigenvalues: trace^2 = 4 det
    ("phase_portrait_2x2", "issue", {"A": [["0", "1"], ["-0.49", "-1.4"]]}, "A.1.0", ("-0.5", "-0.48")),
    ("phase_portrait_2x2", "boundary", {"A": [["0", "1"], ["-0.09", "-0.6"]]}, "A.1.0", ("-0.1", "-0.08")),
    ("phase_portrait_2x2", "boundary", {"A": [["0", "1"], ["-0.01", "0.2"]]}, "A.1.0", ("-0.011", "-0.009")),
    ("phase_portrait_2x2", "boundary", {"A": [["0.1", "0.3"], ["-0.3", "0.7"]]}, "A.1.0", ("-0.4", "-0.2")),
    # b = 1 + a^2 (the Hopf point) and b = (1 -+ a)^2 (degenerate nodes)
    ("brusselator_hopf", "issue", {"a": "0.7", "b": "1.49"}, "b", ("1.48", "1.5")),
    ("brusselator_hopf", "boundary", {"a": "0.3", "b": "1.09"}, "b", ("1.08", "1.1")),
    ("brusselator_hopf", "boundary", {"a": "1.1", "b": "2.21"}, "b", ("2.2", "2.22")),
    ("brusselator_hopf", "boundary", {"a": "0.7", "b": "0.09"}, "b", ("0.08", "0.1")),
    ("brusselator_hopf", "boundary", {"a": "0.7", "b": "2.89"}, "b", ("2.88", "2.9")),
    # c^2 = 2 m k
    ("practical_resonance", "issue", {"m": "0.5", "c": "0.7", "k": "0.49", "F0": "1"}, "k", ("0.48", "0.5")),
    ("practical_resonance", "boundary", {"m": "1", "c": "0.6", "k": "0.18", "F0": "2"}, "k", ("0.17", "0.19")),
    ("practical_resonance", "boundary", {"m": "0.8", "c": "0.6", "k": "0.225", "F0": "-1"}, "k", ("0.224", "0.226")),
    ("practical_resonance", "boundary", {"m": "1", "c": "1.4", "k": "0.98", "F0": "3"}, "k", ("0.97", "0.99")),
    # s a characteristic root
    ("undetermined_coefficients_exponential", "issue",
     {"a": "1", "b": "-1.4", "c": "0.49", "F": "1", "s": "0.7", "y0": "0", "v0": "0", "t": "1"},
     "s", ("0.6", "0.8")),
    ("undetermined_coefficients_exponential", "boundary",
     {"a": "1", "b": "-0.6", "c": "0.09", "F": "2", "s": "0.3", "y0": "1", "v0": "0", "t": "2"},
     "s", ("0.2", "0.4")),
    ("undetermined_coefficients_exponential", "boundary",
     {"a": "1", "b": "-0.8", "c": "0.15", "F": "1", "s": "0.3", "y0": "0", "v0": "1", "t": "1"},
     "s", ("0.2", "0.4")),
    ("undetermined_coefficients_exponential", "boundary",
     {"a": "4", "b": "-1.2", "c": "0.09", "F": "1", "s": "0.15", "y0": "0", "v0": "1", "t": "1"},
     "s", ("0.14", "0.16")),
    # a requested time equal to the blow-up time 1/(k y0)
    ("quadratic_ode_blowup", "boundary", {"k": "0.2", "y0": "0.4", "t": "12.5"}, "t", ("12.4", "12.6")),
    ("quadratic_ode_blowup", "boundary", {"k": "0.1", "y0": "0.1", "t": "100"}, "t", ("99", "101")),
    ("quadratic_ode_blowup", "boundary", {"k": "0.1", "y0": "1.6", "t": "6.25"}, "t", ("6.24", "6.26")),
    # H = r K / 4
    ("logistic_harvesting", "boundary", {"r": "0.1", "K": "1.4", "H": "0.035"}, "H", ("0.034", "0.036")),
    ("logistic_harvesting", "boundary", {"r": "0.1", "K": "0.2", "H": "0.005"}, "H", ("0.004", "0.006")),
    ("logistic_harvesting", "boundary", {"r": "0.1", "K": "2.8", "H": "0.07"}, "H", ("0.069", "0.071")),
    # sigma = beta + 1
    ("lorenz_hopf_threshold", "boundary", {"sigma": "1.36", "beta": "0.36"}, "sigma", ("1.35", "1.37")),
    ("lorenz_hopf_threshold", "boundary", {"sigma": "1.57", "beta": "0.57"}, "sigma", ("1.56", "1.58")),
    ("lorenz_hopf_threshold", "boundary", {"sigma": "2.14", "beta": "1.14"}, "sigma", ("2.13", "2.15")),
]

# The same boundaries typed as ratios of two decimals: "5/9" is 5/9 exactly, though the
# double the program computes with, the one nearest it, is not. The neighbours move a
# ratio's denominator by one unit of its last digit typed (5/9.01, 5/8.99) or a decimal as
# above.
RATIO_POINTS = [
    # the examples of the report: C = 1, r = 1/2, a repeated root, critical damping,
    # H = r K / 4 and the Hopf point b = 1 + a^2
    ("cfl_condition", "issue", {"c": "5/9", "dt": "0.9", "dx": "0.5"}, "c", ("5/9.01", "5/8.99")),
    ("explicit_heat_stability", "issue", {"alpha": "5/9", "dt": "0.009", "dx": "0.1"}, "alpha",
     ("5/9.01", "5/8.99")),
    ("characteristic_roots", "issue", {"a": "1", "b": "2/3", "c": "1/9"}, "c", ("1/9.01", "1/8.99")),
    ("damped_oscillator_parameters", "issue", {"m": "1", "c": "2/3", "k": "1/9"}, "k",
     ("1/9.01", "1/8.99")),
    ("logistic_harvesting", "issue", {"r": "1/3", "K": "300", "H": "25"}, "r", ("1/3.01", "1/2.99")),
    ("brusselator_hopf", "issue", {"a": "1/3", "b": "10/9"}, "b", ("10/9.01", "10/8.99")),
    # ratios of decimals and several ratios in one point
    ("cfl_condition", "boundary", {"c": "0.1/0.3", "dt": "0.3", "dx": "0.1"}, "c",
     ("0.1/0.31", "0.1/0.29")),
    ("explicit_heat_stability", "boundary", {"alpha": "5/7", "dt": "0.007", "dx": "0.1"}, "dt",
     ("0.006", "0.008")),
    ("characteristic_roots", "boundary", {"a": "1/4", "b": "1/3", "c": "1/9"}, "c",
     ("1/9.01", "1/8.99")),
    ("damped_oscillator_parameters", "boundary", {"m": "1/2", "c": "2/3", "k": "2/9"}, "k",
     ("2/9.01", "2/8.99")),
    ("logistic_harvesting", "boundary", {"r": "2/3", "K": "0.3", "H": "0.05"}, "H",
     ("0.049", "0.051")),
    ("brusselator_hopf", "boundary", {"a": "2/3", "b": "13/9"}, "b", ("13/9.01", "13/8.99")),
    ("lorenz_hopf_threshold", "boundary", {"sigma": "7/3", "beta": "4/3"}, "sigma",
     ("7/3.01", "7/2.99")),
    ("quadratic_ode_blowup", "boundary", {"k": "1/3", "y0": "0.3", "t": "10"}, "t", ("9.9", "10.1")),
    ("amplification_factor", "boundary", {"method": "euler", "lam": "-2.4", "h": "5/6"}, "h",
     ("5/6.01", "5/5.99")),
    ("backward_euler_method", "boundary", {"f": "49*y", "t0": "0", "y0": "1", "h": "1/49", "n": 1},
     "h", ("1/49.1", "1/48.9")),
]

# The same linear field read as a nonlinear one: f = y, g = -k x - c y, at the origin.
LINEAR_FIELDS = [("0.49", "1.4", ("0.48", "0.5")), ("0.09", "0.6", ("0.08", "0.1")),
                 ("0.01", "-0.2", ("0.009", "0.011"))]

# Parallel nullclines: b11 b22 = b12 b21.
PARALLEL = [
    ({"a1": "1", "b11": "0.3", "b12": "0.7", "a2": "1", "b21": "0.09", "b22": "0.21"}, ("0.2", "0.22")),
    ({"a1": "2", "b11": "0.7", "b12": "0.3", "a2": "1", "b21": "0.49", "b22": "0.21"}, ("0.2", "0.22")),
    ({"a1": "1", "b11": "0.6", "b12": "0.9", "a2": "1", "b21": "0.2", "b22": "0.3"}, ("0.2", "0.4")),
]


def moved(inputs, path, value):
    out = json.loads(json.dumps(inputs))
    parts = path.split(".")
    if len(parts) == 1:
        out[parts[0]] = value
    else:
        target = out[parts[0]]
        for p in parts[1:-1]:
            target = target[int(p)]
        target[int(parts[-1])] = value
    return out


def case(key, tag, inputs):
    ref = REFS[key]
    ex = exact(inputs)
    c = {"key": key, "tag": tag, "inputs": typed(inputs)}
    try:
        c["want"] = "solved"
        c["values"] = ref(ex)
    except Refused as r:
        c["want"] = "refused"
        c["says"] = r.says
        c["why"] = "decided on the decimal values"
        c.pop("values", None)
    return c


def binary_differs(key, inputs):
    """Whether the exact values of the doubles give another answer than the decimals: the
    boundary point is then one the doubles miss."""
    bin_inputs = {}
    for k, v in inputs.items():
        if isinstance(v, str) and k not in TEXT_INPUTS:
            bin_inputs[k] = Fraction(double_of(v))
        elif isinstance(v, list):
            bin_inputs[k] = [[Fraction(double_of(x)) for x in row] if isinstance(row, list)
                             else Fraction(double_of(row)) for row in v]
        else:
            bin_inputs[k] = v
    try:
        a = REFS[key](exact(inputs))
    except Refused as r:
        a = r.says
    try:
        b = REFS[key](bin_inputs)
    except Refused as r:
        b = r.says
    return decisions(a) != decisions(b)


def decisions(answer):
    """The decided part of an answer: its refusal, texts, flags, counts and which outputs
    it leaves out."""
    if isinstance(answer, str):
        return answer
    return json.dumps({k: v for k, v in answer.items() if set(v) & {"s", "b", "i", "absent"}},
                      sort_keys=True)


def main():
    cases = []
    for key, tag, inputs, path, sides in POINTS:
        cases.append(case(key, tag, inputs))
        for value in sides:
            cases.append(case(key, "neighbour", moved(inputs, path, value)))
    for key, tag, inputs, path, sides in RATIO_POINTS:
        cases.append(case(key, tag, inputs))
        for value in sides:
            cases.append(case(key, "neighbour", moved(inputs, path, value)))
    for k, c, sides in LINEAR_FIELDS:
        for kk, tag in [(k, "boundary")] + [(s, "neighbour") for s in sides]:
            inputs = {"f": "y", "g": f"-{kk}*x - {c}*y" if not c.startswith("-")
                      else f"-{kk}*x + {c[1:]}*y", "x0": 0.0, "y0": 0.0}
            ex = {"_k": Q(kk), "_c": Q(c)}
            cases.append({"key": "nonlinear_equilibrium_type", "tag": tag, "inputs": inputs,
                          "want": "solved", "values": ref_nonlinear_equilibrium_type(ex)})
    for inputs, sides in PARALLEL:
        cases.append(case("competing_species_equilibrium", "boundary", inputs))
        for value in sides:
            cases.append(case("competing_species_equilibrium", "neighbour",
                              moved(inputs, "b22", value)))
    missed = sum(1 for key, tag, inputs, _, _ in POINTS if binary_differs(key, inputs))
    missed_ratios = sum(1 for key, _, inputs, _, _ in RATIO_POINTS if binary_differs(key, inputs))
    keys = sorted({c["key"] for c in cases})
    table = {"topic": "decimal_boundaries", "generator": "scripts/gen_decimal_boundaries.py",
             "base_rtol": BASE_RTOL, "keys": keys}
    with open(OUT, "w") as f:
        f.write("{\n")
        for k, v in table.items():
            f.write(f" {json.dumps(k)}: {json.dumps(v)},\n")
        f.write(' "cases": [\n')
        f.write(",\n".join("  " + json.dumps(c, separators=(",", ":")) for c in cases))
        f.write("\n ]\n}\n")
    print(f"{len(cases)} cases; {missed} of {len(POINTS)} decimal and {missed_ratios} of"
          f" {len(RATIO_POINTS)} ratio boundary points decided otherwise on the exact values of"
          f" the doubles"
          f" -> {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
