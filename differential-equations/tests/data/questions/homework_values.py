#!/usr/bin/env python3
"""Expected answers of the homework question table (homework.jsonl).

Every row of the table is a differential-equations question worded the way a
student writes it (a textbook word problem, values given by what they mean, a
chat message, a terse line of symbols, or mostly mathematics), together with
the capability that answers it, the inputs the question determines and one or
two of the capability's outputs.

The outputs are recomputed here from the stated inputs alone, independently of
the program: closed forms derived by hand and evaluated with mpmath at 40
digits, sympy for exact ODE solutions, Laplace transforms, integrals and
characteristic polynomials, and the numerical methods (Euler, Heun, midpoint,
RK4, backward Euler, FTCS, Crank-Nicolson) carried out step by step in mpmath.
Numbers are written rounded to 12 significant digits.

    python3 homework_values.py           writes homework.jsonl beside this file
    python3 homework_values.py --print   prints the rows instead
"""

import argparse
import json
import os
from fractions import Fraction

import mpmath as mp
import sympy as sp

mp.mp.dps = 40

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "homework.jsonl")

# --------------------------------------------------------------------------
# Small helpers
# --------------------------------------------------------------------------


def num(v):
    """An input number as an mpf, read from its decimal text (exact decimals)."""
    return mp.mpf(repr(v)) if isinstance(v, float) else mp.mpf(v)


def rat(v):
    """An input number as an exact sympy Rational of its decimal text."""
    return sp.Rational(repr(v)) if isinstance(v, float) else sp.Rational(v)


def frac(v):
    """An input number as an exact Fraction of its decimal text."""
    return Fraction(repr(v)) if isinstance(v, float) else Fraction(v)


def fmp(q):
    """An exact Fraction as an mpf."""
    return mp.mpf(q.numerator) / q.denominator


T_, Y_, X_, S_ = sp.symbols("t y x s")
NAMES = {"t": T_, "y": Y_, "x": X_, "s": S_, "pi": sp.pi, "e": sp.E}


def expr(text):
    """A capability's expression input (^ for powers) as a sympy expression."""
    return sp.sympify(text.replace("^", "**"), locals=dict(NAMES), rational=True)


def fn(text, *variables):
    """An expression input as an mpmath function of the named variables."""
    return sp.lambdify([NAMES[v] for v in variables], expr(text), modules="mpmath")


def ev(e):
    """A sympy number as an mpf at the working precision (real part)."""
    z = sp.N(e, 50)
    return mp.mpf(str(sp.re(z)))


def sign(x):
    return int(bool(x > 0)) - int(bool(x < 0))


# --------------------------------------------------------------------------
# First-order equations and exponential models (closed forms)
# --------------------------------------------------------------------------


def radiometric_age(i):
    return {"t": num(i["T"]) * mp.log(1 / num(i["p"])) / mp.log(2)}


def bernoulli_equation(i):
    # v = y^(1-n) turns y' + p y = q y^n into v' + (1-n) p v = (1-n) q.
    p, q, n, y0, t = (num(i[k]) for k in ("p", "q", "n", "y0", "t"))
    m = 1 - n
    vs = q / p
    v = vs + (y0**m - vs) * mp.exp(-m * p * t)
    return {"y": v ** (1 / m)}


def doubling_time(i):
    k = num(i["k"])
    return {"t_char": mp.log(2) / abs(k), "kind": "doubling time" if k > 0 else "half-life"}


def torricelli_draining(i):
    # dh/dt = -k sqrt(h): sqrt(h) falls linearly at the rate k/2.
    h0, k, t = num(i["h0"]), num(i["k"]), num(i["t"])
    r = mp.sqrt(h0) - k * t / 2
    return {"h": r * r if r > 0 else mp.mpf(0), "t_empty": 2 * mp.sqrt(h0) / k}


def quadratic_ode_blowup(i):
    k, y0, t = num(i["k"]), num(i["y0"]), num(i["t"])
    out = {"y": y0 / (1 - k * y0 * t)}
    if k * y0 > 0:
        out["blowup_time"] = 1 / (k * y0)
    return out


def autonomous_equilibria(i):
    f = sp.Poly(expr(i["f"]), Y_)
    roots = sorted(set(sp.real_roots(f)), key=lambda r: float(r))
    # Sign of f just left and right of each root, from test points between roots.
    pts = [float(r) for r in roots]
    tests = [pts[0] - 1] + [(a + b) / 2 for a, b in zip(pts, pts[1:])] + [pts[-1] + 1]
    signs = [sign(f.eval(sp.Rational(str(x)))) for x in tests]
    stab = []
    for j in range(len(roots)):
        left, right = signs[j], signs[j + 1]
        if left > 0 and right < 0:
            stab.append("stable")
        elif left < 0 and right > 0:
            stab.append("unstable")
        else:
            stab.append("semi-stable")
    return {"equilibria": [ev(r) for r in roots], "stability": stab, "count": len(roots)}


def exponential_growth_value(i):
    return {"y": num(i["y0"]) * mp.exp(num(i["k"]) * num(i["t"]))}


def exponential_from_two_points(i):
    t1, y1, t2, y2 = (num(i[k]) for k in ("t1", "y1", "t2", "y2"))
    k = mp.log(y2 / y1) / (t2 - t1)
    return {"k": k, "y0": y1 * mp.exp(-k * t1)}


def linear_drag_velocity(i):
    m, c, g, v0, t = (num(i[k]) for k in ("m", "c", "g", "v0", "t"))
    vt = m * g / c
    return {"v": vt + (v0 - vt) * mp.exp(-c * t / m), "v_terminal": vt}


def quadratic_drag_velocity(i):
    # m v' = m g - c v^2, so v' = g (1 - v^2/vt^2): tanh below vt, coth above it.
    m, c, g, v0, t = (num(i[k]) for k in ("m", "c", "g", "v0", "t"))
    vt = mp.sqrt(m * g / c)
    if v0 < vt:
        v = vt * mp.tanh(g * t / vt + mp.atanh(v0 / vt))
    elif v0 > vt:
        v = vt * mp.coth(g * t / vt + mp.acoth(v0 / vt))
    else:
        v = vt
    return {"v": v, "v_terminal": vt}


def linear_first_order(i):
    a, b, y0, t = (num(i[k]) for k in ("a", "b", "y0", "t"))
    return {"y": b / a + (y0 - b / a) * mp.exp(-a * t), "y_steady": b / a}


def linear_first_order_exponential_forcing(i):
    a, b, c, y0, t = (num(i[k]) for k in ("a", "b", "c", "y0", "t"))
    if a + c == 0:
        return {"y": (y0 + b * t) * mp.exp(-a * t), "resonant": True}
    A = b / (a + c)
    return {"y": A * mp.exp(c * t) + (y0 - A) * mp.exp(-a * t), "resonant": False}


def gompertz_growth(i):
    y0, r, K, t = (num(i[k]) for k in ("y0", "r", "K", "t"))
    return {"y": K * mp.exp(mp.log(y0 / K) * mp.exp(-r * t))}


def logistic_harvesting(i):
    r, K, H = num(i["r"]), num(i["K"]), num(i["H"])
    d = mp.sqrt(1 - 4 * H / (r * K))
    return {
        "y_high": K / 2 * (1 + d),
        "y_low": K / 2 * (1 - d),
        "H_critical": r * K / 4,
        "stability_high": "stable",
        "stability_low": "unstable",
    }


def logistic_inflection(i):
    P0, r, K = num(i["P0"]), num(i["r"]), num(i["K"])
    return {
        "t_inflection": mp.log(K / P0 - 1) / r,
        "P_inflection": K / 2,
        "max_rate": r * K / 4,
    }


def logistic_value(i):
    P0, r, K, t = (num(i[k]) for k in ("P0", "r", "K", "t"))
    return {"P": K / (1 + (K / P0 - 1) * mp.exp(-r * t))}


def mixing_tank(i):
    V, r, c, A0, t = (num(i[k]) for k in ("V", "r", "c_in", "A0", "t"))
    A = c * V + (A0 - c * V) * mp.exp(-r * t / V)
    return {"A": A, "A_limit": c * V, "concentration": A / V}


def newton_cooling_constant(i):
    T0, Ta, T1, t1 = (num(i[k]) for k in ("T0", "Ta", "T1", "t1"))
    return {"k": mp.log((T0 - Ta) / (T1 - Ta)) / t1}


def newton_cooling_temperature(i):
    T0, Ta, k, t = (num(i[k]) for k in ("T0", "Ta", "k", "t"))
    return {"T": Ta + (T0 - Ta) * mp.exp(-k * t)}


def newton_cooling_time(i):
    T0, Ta, k, T1 = (num(i[k]) for k in ("T0", "Ta", "k", "T1"))
    return {"t": mp.log((T0 - Ta) / (T1 - Ta)) / k}


def half_life_decay(i):
    N0, T, t = num(i["N0"]), num(i["T"]), num(i["t"])
    return {"N": N0 * mp.power(2, -t / T), "k": mp.log(2) / T}


def separable_power(i):
    a, n, y0, t = (num(i[k]) for k in ("a", "n", "y0", "t"))
    return {"y": y0 * mp.exp(a * t ** (n + 1) / (n + 1))}


def slope_field(i):
    s = fn(i["f"], "t", "y")(num(i["t"]), num(i["y"]))
    return {"slope": s, "angle_deg": mp.degrees(mp.atan(s))}


def exponential_time_to_reach(i):
    return {"t": mp.log(num(i["y1"]) / num(i["y0"])) / num(i["k"])}


# --------------------------------------------------------------------------
# Second-order equations (sympy's exact solutions; oscillator formulas)
# --------------------------------------------------------------------------

YF = sp.Function("y")


def ode2(a, b, c, rhs, y0, v0, t):
    """Exact solution of a y'' + b y' + c y = rhs(t), y(0) = y0, y'(0) = v0, at t."""
    eq = sp.Eq(rat(a) * YF(T_).diff(T_, 2) + rat(b) * YF(T_).diff(T_) + rat(c) * YF(T_), rhs)
    ics = {YF(0): rat(y0), YF(T_).diff(T_).subs(T_, 0): rat(v0)}
    sol = sp.dsolve(eq, YF(T_), ics=ics).rhs
    return sol, ev(sol.subs(T_, rat(t)))


def damping_case(a, b, c):
    d = frac(b) ** 2 - 4 * frac(a) * frac(c)
    if b == 0:
        return "undamped"
    return "overdamped" if d > 0 else ("critically damped" if d == 0 else "underdamped")


def cauchy_euler_ivp(i):
    a, b, c = rat(i["a"]), rat(i["b"]), rat(i["c"])
    eq = sp.Eq(a * T_**2 * YF(T_).diff(T_, 2) + b * T_ * YF(T_).diff(T_) + c * YF(T_), 0)
    ics = {YF(1): rat(i["y1"]), YF(T_).diff(T_).subs(T_, 1): rat(i["v1"])}
    sol = sp.dsolve(eq, YF(T_), ics=ics).rhs
    return {"y": ev(sol.subs(T_, rat(i["t"])))}


def practical_resonance(i):
    m, c, k, F0 = (num(i[x]) for x in ("m", "c", "k", "F0"))
    peak = c * c < 2 * m * k
    w = mp.sqrt(k / m - c * c / (2 * m * m)) if peak else mp.mpf(0)
    amp = F0 / mp.sqrt((k - m * w * w) ** 2 + (c * w) ** 2)
    return {"omega_r": w, "amplitude_max": amp, "has_peak": bool(peak)}


def steady_state_amplitude(i):
    a, b, c, F0, w = (num(i[x]) for x in ("a", "b", "c", "F0", "w"))
    den = mp.sqrt((c - a * w * w) ** 2 + (b * w) ** 2)
    return {"amplitude": abs(F0) / den, "phase_lag": mp.atan2(b * w, c - a * w * w), "gain": 1 / den}


def boundary_value_problem(i):
    p, q, r = rat(i["p"]), rat(i["q"]), rat(i["r"])
    xa, xb = rat(i["xa"]), rat(i["xb"])
    eq = sp.Eq(YF(X_).diff(X_, 2) + p * YF(X_).diff(X_) + q * YF(X_), r)
    sol = sp.dsolve(eq, YF(X_), ics={YF(xa): rat(i["ya"]), YF(xb): rat(i["yb"])}).rhs
    return {"y": ev(sol.subs(X_, rat(i["x"]))), "slope_a": ev(sol.diff(X_).subs(X_, xa))}


def damped_oscillator_parameters(i):
    m, c, k = num(i["m"]), num(i["c"]), num(i["k"])
    w0 = mp.sqrt(k / m)
    zeta = c / (2 * mp.sqrt(m * k))
    out = {"omega0": w0, "zeta": zeta, "damping": damping_case(i["m"], i["c"], i["k"])}
    if out["damping"] in ("underdamped", "undamped"):
        out["omega_d"] = w0 * mp.sqrt(1 - zeta * zeta)
        out["period_d"] = 2 * mp.pi / out["omega_d"]
    return out


def characteristic_roots(i):
    a, b, c = num(i["a"]), num(i["b"]), num(i["c"])
    d = frac(i["b"]) ** 2 - 4 * frac(i["a"]) * frac(i["c"])
    if d >= 0:
        r1, r2 = sorted([(-b - mp.sqrt(fmp(d))) / (2 * a), (-b + mp.sqrt(fmp(d))) / (2 * a)])
    else:
        re, im = -b / (2 * a), abs(mp.sqrt(fmp(-d)) / (2 * a))
        r1, r2 = mp.mpc(re, im), mp.mpc(re, -im)
    return {"r1": r1, "r2": r2, "discriminant": fmp(d),
            "damping": damping_case(i["a"], i["b"], i["c"])}


def second_order_homogeneous_ivp(i):
    _, y = ode2(i["a"], i["b"], i["c"], 0, i["y0"], i["v0"], i["t"])
    return {"y": y, "damping": damping_case(i["a"], i["b"], i["c"])}


def simple_harmonic_motion(i):
    m, k, x0, v0, t = (num(i[x]) for x in ("m", "k", "x0", "v0", "t"))
    w = mp.sqrt(k / m)
    return {
        "x": x0 * mp.cos(w * t) + v0 / w * mp.sin(w * t),
        "amplitude": mp.sqrt(x0 * x0 + (v0 / w) ** 2),
        "omega": w,
        "period": 2 * mp.pi / w,
    }


def forced_oscillator_ivp(i):
    rhs = rat(i["F0"]) * sp.cos(rat(i["w"]) * T_)
    _, y = ode2(i["a"], i["b"], i["c"], rhs, i["y0"], i["v0"], i["t"])
    resonant = i["b"] == 0 and frac(i["c"]) == frac(i["a"]) * frac(i["w"]) ** 2
    return {"y": y, "resonant": resonant}


def undamped_resonance(i):
    # m y'' + k y = F0 cos(w0 t), at rest at equilibrium: y = F0 t sin(w0 t)/(2 m w0).
    m, k, F0, t = (num(i[x]) for x in ("m", "k", "F0", "t"))
    w0 = mp.sqrt(k / m)
    _, y = ode2(i["m"], 0, i["k"], rat(i["F0"]) * sp.cos(sp.sqrt(rat(i["k"]) / rat(i["m"])) * T_),
                0, 0, i["t"])
    return {"y": y, "envelope": F0 * t / (2 * m * w0), "omega0": w0}


def undetermined_coefficients_exponential(i):
    a, b, c, F, s = (rat(i[x]) for x in ("a", "b", "c", "F", "s"))
    P, dP = a * s**2 + b * s + c, 2 * a * s + b
    if P != 0:
        A, mult = F / P, 0
    elif dP != 0:
        A, mult = F / dP, 1
    else:
        A, mult = F / (2 * a), 2
    _, y = ode2(i["a"], i["b"], i["c"], F * sp.exp(s * T_), i["y0"], i["v0"], i["t"])
    return {"y": y, "A": ev(A), "resonance_multiplicity": mult}


def undetermined_coefficients_polynomial(i):
    a, b, c = rat(i["a"]), rat(i["b"]), rat(i["c"])
    p = [rat(v) for v in i["p"]]
    d = len(p) - 1
    q = [sp.Integer(0)] * (d + 3)
    for k in range(d, -1, -1):  # match powers of t from the top down
        q[k] = (p[k] - b * (k + 1) * q[k + 1] - a * (k + 2) * (k + 1) * q[k + 2]) / c
    rhs = sum(pk * T_**k for k, pk in enumerate(p))
    _, y = ode2(i["a"], i["b"], i["c"], rhs, i["y0"], i["v0"], i["t"])
    return {"y": y, "particular": [ev(v) for v in q[: d + 1]]}


# --------------------------------------------------------------------------
# Laplace transforms
# --------------------------------------------------------------------------


def convolution_integral(i):
    f, g, t = fn(i["f"], "t"), fn(i["g"], "t"), num(i["t"])
    return {"value": mp.quad(lambda u: f(u) * g(t - u), [0, t])}


def ode_impulse_response(i):
    _, h = ode2(i["a"], i["b"], i["c"], 0, 0, 1 / rat(i["a"]), i["t"])
    return {"h": h}


def inverse_laplace_transform(i):
    F = expr(i["F"])
    f = sp.inverse_laplace_transform(F, S_, T_)
    return {"f": ev(f.subs(sp.Heaviside(T_), 1).subs(T_, rat(i["t"])))}


def laplace_transform(i):
    F, sigma, _ = sp.laplace_transform(expr(i["f"]), T_, S_)
    return {"F": ev(F.subs(S_, rat(i["s"]))), "sigma": ev(sigma)}


def laplace_time_shift(i):
    G = sp.laplace_transform(expr(i["f"]), T_, S_, noconds=True).subs(S_, rat(i["s"]))
    return {"F": ev(sp.exp(-rat(i["c"]) * rat(i["s"])) * G), "G": ev(G)}


def partial_fraction_residues(i):
    F = sp.together(expr(i["F"]))
    P, Q = sp.fraction(F)
    poles = list(sp.roots(sp.Poly(Q, S_)).keys())
    real = sorted([p for p in poles if p.is_real], key=lambda p: float(p))
    cplx = sorted([p for p in poles if not p.is_real],
                  key=lambda p: (float(sp.re(p)), -float(sp.im(p))))
    order = real + cplx
    dQ = sp.diff(Q, S_)
    res = [sp.simplify(P.subs(S_, p) / dQ.subs(S_, p)) for p in order]
    return {"poles": [ev(p) for p in order], "residues": [ev(r) for r in res], "count": len(order)}


def ode_step_response(i):
    _, y = ode2(i["a"], i["b"], i["c"], 1, 0, 0, i["t"])
    return {"y": y, "final_value": 1 / num(i["c"])}


# --------------------------------------------------------------------------
# Numerical methods, step by step at 40 digits
# --------------------------------------------------------------------------


def one_step_method(step):
    def run(i):
        f = fn(i["f"], "t", "y")
        t, y, h = num(i["t0"]), num(i["y0"]), num(i["h"])
        for _ in range(i["n"]):
            y = step(f, t, y, h)
            t = t + h
        return {"y_n": y, "t_n": t}

    return run


def euler_step(f, t, y, h):
    return y + h * f(t, y)


def heun_step(f, t, y, h):
    k1 = f(t, y)
    k2 = f(t + h, y + h * k1)
    return y + h * (k1 + k2) / 2


def midpoint_step(f, t, y, h):
    return y + h * f(t + h / 2, y + h / 2 * f(t, y))


def rk4_step(f, t, y, h):
    k1 = f(t, y)
    k2 = f(t + h / 2, y + h / 2 * k1)
    k3 = f(t + h / 2, y + h / 2 * k2)
    k4 = f(t + h, y + h * k3)
    return y + h * (k1 + 2 * k2 + 2 * k3 + k4) / 6


def backward_euler_step(f, t, y, h):
    # Solve z = y + h f(t + h, z) for z, starting from the explicit guess.
    return mp.findroot(lambda z: z - y - h * f(t + h, z), y + h * f(t, y))


def runge_kutta_4_system(i):
    f, g = fn(i["f"], "t", "x", "y"), fn(i["g"], "t", "x", "y")
    t, x, y, h = num(i["t0"]), num(i["x0"]), num(i["y0"]), num(i["h"])
    for _ in range(i["n"]):
        k1 = (f(t, x, y), g(t, x, y))
        k2 = (f(t + h / 2, x + h / 2 * k1[0], y + h / 2 * k1[1]),
              g(t + h / 2, x + h / 2 * k1[0], y + h / 2 * k1[1]))
        k3 = (f(t + h / 2, x + h / 2 * k2[0], y + h / 2 * k2[1]),
              g(t + h / 2, x + h / 2 * k2[0], y + h / 2 * k2[1]))
        k4 = (f(t + h, x + h * k3[0], y + h * k3[1]), g(t + h, x + h * k3[0], y + h * k3[1]))
        x = x + h * (k1[0] + 2 * k2[0] + 2 * k3[0] + k4[0]) / 6
        y = y + h * (k1[1] + 2 * k2[1] + 2 * k3[1] + k4[1]) / 6
        t = t + h
    return {"x_n": x, "y_n": y, "t_n": t}


def euler_error_exponential(i):
    k, y0, h, n = num(i["k"]), num(i["y0"]), num(i["h"]), i["n"]
    ye = y0 * (1 + h * k) ** n
    yx = y0 * mp.exp(k * n * h)
    return {"y_euler": ye, "y_exact": yx, "error": yx - ye, "relative_error": (yx - ye) / yx}


def heat_ftcs_steps(i):
    u, r = [num(v) for v in i["u"]], num(i["r"])
    for _ in range(i["n"]):
        u = [u[0]] + [u[j] + r * (u[j - 1] - 2 * u[j] + u[j + 1]) for j in range(1, len(u) - 1)] + [u[-1]]
    return {"u": u, "stable_ratio": num(i["r"]) <= mp.mpf(1) / 2}


def crank_nicolson_steps(i):
    # (1 + r) u_j' - r/2 (u_{j-1}' + u_{j+1}') = (1 - r) u_j + r/2 (u_{j-1} + u_{j+1}),
    # the end values held fixed; the interior system solved as a dense matrix.
    u, r = [num(v) for v in i["u"]], num(i["r"])
    m = len(u) - 2
    M = mp.matrix(m, m)
    for j in range(m):
        M[j, j] = 1 + r
        if j > 0:
            M[j, j - 1] = -r / 2
        if j < m - 1:
            M[j, j + 1] = -r / 2
    for _ in range(i["n"]):
        rhs = mp.matrix(m, 1)
        for j in range(1, m + 1):
            rhs[j - 1] = (1 - r) * u[j] + r / 2 * (u[j - 1] + u[j + 1])
        rhs[0] += r / 2 * u[0]
        rhs[m - 1] += r / 2 * u[-1]
        sol = mp.lu_solve(M, rhs)
        u = [u[0]] + [sol[j] for j in range(m)] + [u[-1]]
    return {"u": u}


STABILITY_POLY = {
    "euler": lambda z: 1 + z,
    "heun": lambda z: 1 + z + z**2 / 2,
    "midpoint": lambda z: 1 + z + z**2 / 2,
    "rk4": lambda z: 1 + z + z**2 / 2 + z**3 / 6 + z**4 / 24,
    "backward euler": lambda z: 1 / (1 - z),
    "trapezoidal": lambda z: (1 + z / 2) / (1 - z / 2),
}


def explicit_step_limit(i):
    # The real stability boundary is the x > 0 where |R(-x)| returns to 1:
    # |1 - x| = 1 and 1 - x + x^2/2 = 1 give x = 2 for Euler, Heun and the
    # midpoint method; for RK4, R(-x) = 1 leaves x^3 - 4x^2 + 12x - 24 = 0.
    if i["method"] == "rk4":
        x = mp.findroot(lambda x: x**3 - 4 * x**2 + 12 * x - 24, mp.mpf("2.8"))
    else:
        x = mp.mpf(2)
    return {"h_max": x / abs(num(i["lam"])), "z_boundary": -x}


def amplification_factor(i):
    z = num(i["h"]) * num(i["lam"])
    R = STABILITY_POLY[i["method"]](z)
    return {"R": R, "abs_R": abs(R), "stable": bool(abs(R) <= 1), "z": z}


def explicit_heat_stability(i):
    a, dt, dx = num(i["alpha"]), num(i["dt"]), num(i["dx"])
    r = a * dt / dx**2
    return {"r": r, "stable": bool(r <= mp.mpf(1) / 2), "dt_max": dx**2 / (2 * a)}


def cfl_condition(i):
    c, dt, dx = num(i["c"]), num(i["dt"]), num(i["dx"])
    C = abs(c) * dt / dx
    return {"courant": C, "stable": bool(C <= 1), "dt_max": dx / abs(c)}


# --------------------------------------------------------------------------
# Linear systems and stability
# --------------------------------------------------------------------------


def classify(T, D):
    """Type and stability of a planar equilibrium from trace and determinant (exact)."""
    disc = T * T - 4 * D
    if D < 0:
        return "saddle", "unstable"
    if D == 0:
        return "degenerate", "inconclusive"
    if T == 0:
        return "center", "stable"
    stab = "asymptotically stable" if T < 0 else "unstable"
    if disc > 0:
        kind = "node"
    elif disc < 0:
        kind = "spiral"
    else:
        kind = "degenerate node"
    return ("stable " if T < 0 else "unstable ") + kind, stab


def phase_portrait_2x2(i):
    A = [[frac(v) for v in row] for row in i["A"]]
    T = A[0][0] + A[1][1]
    D = A[0][0] * A[1][1] - A[0][1] * A[1][0]
    kind, stab = classify(T, D)
    disc = fmp(T * T - 4 * D)
    Tm = fmp(T)
    if disc >= 0:
        l1, l2 = (Tm - mp.sqrt(disc)) / 2, (Tm + mp.sqrt(disc)) / 2
    else:
        l1, l2 = mp.mpc(Tm / 2, mp.sqrt(-disc) / 2), mp.mpc(Tm / 2, -mp.sqrt(-disc) / 2)
    return {"type": kind, "stability": stab, "lambda1": l1, "lambda2": l2,
            "trace": fmp(T), "det": fmp(D)}


def linear_system_solution(i):
    A = mp.matrix([[num(v) for v in row] for row in i["A"]])
    x = mp.expm(A * num(i["t"])) * mp.matrix([num(v) for v in i["x0"]])
    xs = [x[j] for j in range(len(i["x0"]))]
    return {"x": xs, "x1": xs[0]}


def routh_column(coeffs):
    """First column of the Routh array of a polynomial, in exact fractions."""
    c = [Fraction(v) for v in coeffs]
    r1, r2 = c[0::2], c[1::2]
    col = [r1[0]]
    while r2:
        r2 = r2 + [Fraction(0)] * (len(r1) - len(r2))
        col.append(r2[0])
        nxt = [(r2[0] * r1[j + 1] - r1[0] * r2[j + 1]) / r2[0] for j in range(len(r1) - 1)]
        nxt = nxt if any(nxt) else []
        r1, r2 = r2, nxt
        while r2 and r2[-1] == 0 and len(r2) > 1:
            r2 = r2[:-1]
    return col


def routh_hurwitz(i):
    col = routh_column(i["coeffs"])
    changes = sum(1 for a, b in zip(col, col[1:]) if (a > 0) != (b > 0))
    return {"stable": all(v > 0 for v in col) or all(v < 0 for v in col),
            "rhp_roots": changes, "first_column": [fmp(v) for v in col]}


def linear_system_stability(i):
    A = sp.Matrix([[rat(v) for v in row] for row in i["A"]])
    poly = A.charpoly(S_)
    coeffs = poly.all_coeffs()
    roots = sp.Poly(poly.as_expr(), S_).nroots(n=30)
    unstable = sum(1 for r in roots if sp.re(r) > 0)
    return {"stable": all(sp.re(r) < 0 for r in roots), "unstable_eigenvalues": unstable,
            "char_poly": [ev(c) for c in coeffs]}


# --------------------------------------------------------------------------
# Eigenvalue problems and Fourier series of the classic PDEs
# --------------------------------------------------------------------------


def sturm_liouville_eigenvalues(i):
    L, n = num(i["L"]), i["n"]
    same = i["bc"] in ("dirichlet-dirichlet", "neumann-neumann")
    mu = (n if same else n - mp.mpf(1) / 2) * mp.pi / L
    return {"lambda_n": mu * mu, "sqrt_lambda": mu}


def robin_eigenvalues(i):
    L, h, n = num(i["L"]), num(i["h"]), i["n"]
    g = lambda mu: mu * mp.cos(mu * L) + h * mp.sin(mu * L)
    mu = mp.findroot(g, ((n - mp.mpf(1) / 2) * mp.pi / L, n * mp.pi / L), solver="anderson")
    return {"lambda_n": mu * mu, "sqrt_lambda": mu}


NN = sp.Symbol("n", integer=True, positive=True)


def sine_coefficients(f_text, L):
    """b_n = (2/L) int_0^L f(x) sin(n pi x/L) dx as an exact formula in n."""
    L = rat(L)
    bn = 2 / L * sp.integrate(expr(f_text) * sp.sin(NN * sp.pi * X_ / L), (X_, 0, L))
    bn = sp.simplify(bn)
    return lambda n: ev(bn.subs(NN, n))


def fourier_sine_coefficient(i):
    return {"b_n": sine_coefficients(i["f"], i["L"])(i["n"])}


def heat_equation_series(i):
    b = sine_coefficients(i["f"], i["L"])
    L, a, x, t = num(i["L"]), num(i["alpha"]), num(i["x"]), num(i["t"])
    u = mp.fsum(b(n) * mp.exp(-a * (n * mp.pi / L) ** 2 * t) * mp.sin(n * mp.pi * x / L)
                for n in range(1, i["N"] + 1))
    return {"u": u, "b_1": b(1)}


def laplace_equation_rectangle(i):
    b = sine_coefficients(i["f"], i["a"])
    a, h, x, y = num(i["a"]), num(i["b"]), num(i["x"]), num(i["y"])
    u = mp.fsum(b(n) * mp.sinh(n * mp.pi * y / a) / mp.sinh(n * mp.pi * h / a) * mp.sin(n * mp.pi * x / a)
                for n in range(1, i["N"] + 1))
    return {"u": u}


def wave_equation_string_series(i):
    b = sine_coefficients(i["f"], i["L"])
    B = sine_coefficients(i.get("g", "0"), i["L"])
    L, c, x, t = num(i["L"]), num(i["c"]), num(i["x"]), num(i["t"])
    u = mp.mpf(0)
    for n in range(1, i["N"] + 1):
        w = n * mp.pi * c / L
        u += (b(n) * mp.cos(w * t) + B(n) / w * mp.sin(w * t)) * mp.sin(n * mp.pi * x / L)
    return {"u": u}


def dalembert_solution(i):
    f, g = fn(i["f"], "x"), fn(i["g"], "x")
    c, x, t = num(i["c"]), num(i["x"]), num(i["t"])
    u = (f(x - c * t) + f(x + c * t)) / 2 + mp.quad(g, [x - c * t, x + c * t]) / (2 * c)
    return {"u": u}


# --------------------------------------------------------------------------
# Dynamical systems
# --------------------------------------------------------------------------


def planar(J):
    T = J[0][0] + J[1][1]
    D = J[0][0] * J[1][1] - J[0][1] * J[1][0]
    return T, D


def brusselator_hopf(i):
    a, b = frac(i["a"]), frac(i["b"])
    kind, stab = classify(*planar([[b - 1, a * a], [-b, -a * a]]))
    return {"x_eq": num(i["a"]), "y_eq": num(i["b"]) / num(i["a"]), "b_critical": 1 + num(i["a"]) ** 2,
            "type": kind, "stability": stab}


def competing_species_equilibrium(i):
    a1, b11, b12, a2, b21, b22 = (frac(i[k]) for k in ("a1", "b11", "b12", "a2", "b21", "b22"))
    det = b11 * b22 - b12 * b21
    x = (a1 * b22 - b12 * a2) / det
    y = (b11 * a2 - a1 * b21) / det
    kind, stab = classify(*planar([[-b11 * x, -b12 * x], [-b21 * y, -b22 * y]]))
    return {"x_eq": fmp(x), "y_eq": fmp(y), "type": kind, "stability": stab}


def multiplier_stability(m):
    m = abs(m)
    return "stable" if m < 1 else ("unstable" if m > 1 else "neutral")


def logistic_map_fixed_points(i):
    r = num(i["r"])
    pts, mults = [mp.mpf(0)], [r]
    if r > 1:
        pts.append(1 - 1 / r)
        mults.append(2 - r)
    return {"fixed_points": pts, "multipliers": mults,
            "stability": [multiplier_stability(m) for m in mults], "count": len(pts)}


def logistic_map_two_cycle(i):
    r = num(i["r"])
    s = mp.sqrt((r - 3) * (r + 1))
    m = 4 + 2 * r - r * r
    return {"p": (r + 1 - s) / (2 * r), "q": (r + 1 + s) / (2 * r), "multiplier": m,
            "stability": multiplier_stability(m)}


def lorenz_equilibria(i):
    rho, beta = num(i["rho"]), num(i["beta"])
    out = {"origin_stability": "asymptotically stable" if rho < 1 else "unstable",
           "count": 3 if rho > 1 else 1}
    if rho > 1:
        out["x_c"] = mp.sqrt(beta * (rho - 1))
        out["z_c"] = rho - 1
    return out


def lorenz_hopf_threshold(i):
    s, b = num(i["sigma"]), num(i["beta"])
    return {"rho_H": s * (s + b + 3) / (s - b - 1)}


def lotka_volterra_equilibrium(i):
    a, b, c, d = (num(i[k]) for k in ("a", "b", "c", "d"))
    w = mp.sqrt(a * c)
    return {"x_eq": c / d, "y_eq": a / b, "omega": w, "period": 2 * mp.pi / w}


def logistic_map_lyapunov(i):
    # In the periodic regime the average of ln|f'| over whole periods is exact:
    # ln r at the fixed point 0, ln|2 - r| at 1 - 1/r, half the log of the
    # 2-cycle multiplier for 3 < r < 1 + sqrt 6.
    r = num(i["r"])
    if r < 1:
        return {"lyapunov": mp.log(r), "attractor": "fixed point"}
    if r < 3:
        return {"lyapunov": mp.log(abs(2 - r)), "attractor": "fixed point"}
    return {"lyapunov": mp.log(abs(4 + 2 * r - r * r)) / 2, "attractor": "2-cycle"}


def nonlinear_equilibrium_type(i):
    f, g = expr(i["f"]), expr(i["g"])
    pt = {X_: rat(i["x0"]), Y_: rat(i["y0"])}
    J = [[sp.diff(h, v).subs(pt) for v in (X_, Y_)] for h in (f, g)]
    T = sp.nsimplify(J[0][0] + J[1][1])
    D = sp.nsimplify(J[0][0] * J[1][1] - J[0][1] * J[1][0])
    kind, stab = classify(Fraction(str(T)), Fraction(str(D)))
    if kind == "center":
        stab = "inconclusive"
    return {"type": kind, "stability": stab, "trace": ev(T), "det": ev(D),
            "jacobian": [[ev(v) for v in row] for row in J]}


def sir_epidemic(i):
    beta, gamma, S0, I0 = (num(i[k]) for k in ("beta", "gamma", "S0", "I0"))
    R0 = beta / gamma
    # I + S - ln(S)/R0 is constant; I peaks where S = 1/R0.
    if R0 * S0 > 1:
        I_max = I0 + S0 - (1 + mp.log(R0 * S0)) / R0
    else:
        I_max = I0
    g = lambda S: mp.log(S / S0) - R0 * (S - S0 - I0)
    S_inf = mp.findroot(g, (mp.mpf(10) ** -30, min(S0, 1 / R0)), solver="anderson")
    return {"R0": R0, "I_max": I_max, "S_inf": S_inf}


CAPABILITIES = """
radiometric_age bernoulli_equation doubling_time torricelli_draining quadratic_ode_blowup
autonomous_equilibria exponential_growth_value exponential_from_two_points linear_drag_velocity
quadratic_drag_velocity linear_first_order linear_first_order_exponential_forcing gompertz_growth
logistic_harvesting logistic_inflection logistic_value mixing_tank newton_cooling_constant
newton_cooling_temperature newton_cooling_time half_life_decay separable_power slope_field
exponential_time_to_reach cauchy_euler_ivp practical_resonance steady_state_amplitude
boundary_value_problem damped_oscillator_parameters characteristic_roots
second_order_homogeneous_ivp simple_harmonic_motion forced_oscillator_ivp undamped_resonance
undetermined_coefficients_exponential undetermined_coefficients_polynomial convolution_integral
ode_impulse_response inverse_laplace_transform laplace_time_shift laplace_transform
partial_fraction_residues ode_step_response cfl_condition crank_nicolson_steps
euler_error_exponential heat_ftcs_steps explicit_step_limit runge_kutta_4_system
amplification_factor explicit_heat_stability phase_portrait_2x2 linear_system_solution
routh_hurwitz linear_system_stability sturm_liouville_eigenvalues robin_eigenvalues
fourier_sine_coefficient heat_equation_series laplace_equation_rectangle
wave_equation_string_series dalembert_solution brusselator_hopf competing_species_equilibrium
logistic_map_fixed_points logistic_map_two_cycle lorenz_equilibria lorenz_hopf_threshold
lotka_volterra_equilibrium logistic_map_lyapunov nonlinear_equilibrium_type sir_epidemic
""".split()

# Capability key -> function of the inputs giving the outputs.
COMPUTE = {name: globals()[name] for name in CAPABILITIES}
COMPUTE.update({
    "euler_method": one_step_method(euler_step),
    "improved_euler_method": one_step_method(heun_step),
    "midpoint_method": one_step_method(midpoint_step),
    "runge_kutta_4": one_step_method(rk4_step),
    "backward_euler_method": one_step_method(backward_euler_step),
})

# --------------------------------------------------------------------------
# The questions
# --------------------------------------------------------------------------

ROWS = []


def row(style, key, q, inputs, out):
    ROWS.append({"q": q, "key": key, "inputs": inputs, "style": style, "out": out})


# ROWS_BEGIN
# ---- first-order equations: exponential models ----------------------------

row("word", "radiometric_age",
    "Archaeologists dig up a lump of charcoal from an old hearth. Lab tests show it has only 18% "
    "of the carbon-14 that living wood has. Taking 5730 years for the half-life of C-14, about how "
    "old is the charcoal?",
    {"T": 5730, "p": 0.18}, ["t"])
row("implicit", "radiometric_age",
    "A meteorite fragment has lost 30% of its potassium-40 since it solidified. Potassium-40 has a "
    "half-life of 1.25 billion years. How many billion years ago did the fragment solidify?",
    {"T": 1.25, "p": 0.7}, ["t"])
row("casual", "radiometric_age",
    "how old is a bone if theres 40 percent of the c14 left?? half life 5730 yrs",
    {"T": 5730, "p": 0.4}, ["t"])

row("implicit", "doubling_time",
    "A yeast culture grows at a continuous rate of 35% per hour. How long does it take the culture "
    "to double in size?",
    {"k": 0.35}, ["t_char", "kind"])
row("equation", "doubling_time",
    "If dQ/dt = -0.0121 Q, what is the half-life of Q?",
    {"k": -0.0121}, ["t_char", "kind"])

row("word", "exponential_growth_value",
    "In 2010 a town had 12,000 residents, and since then its population has grown continuously at "
    "2.5% per year. If this trend holds, how many residents will the town have in 2030?",
    {"y0": 12000, "k": 0.025, "t": 20}, ["y"])
row("implicit", "exponential_growth_value",
    "The concentration of a drug in a patient's blood falls continuously at 6% per hour. Right "
    "after the injection it is 80 mg/L. What is the concentration ten hours later?",
    {"y0": 80, "k": -0.06, "t": 10}, ["y"])
row("terse", "exponential_growth_value",
    "exp decay: y0=250, k=-0.15, t=4",
    {"y0": 250, "k": -0.15, "t": 4}, ["y"])
row("casual", "exponential_growth_value",
    "a mold colony grows like y = y0 e^(kt) with k = 0.8 per day, it starts at 3 grams... how much "
    "is there after a week",
    {"y0": 3, "k": 0.8, "t": 7}, ["y"])
row("implicit", "exponential_growth_value",
    "A bacteria count doubles every 5 hours. If there are 100 bacteria at noon, how many will "
    "there be at midnight? Assume exponential growth.",
    {"y0": 100, "k": 0.13862943611198905, "t": 12}, ["y"])

row("word", "exponential_from_two_points",
    "A bacteria culture has 400 cells two hours after the experiment starts and 2,500 cells after "
    "six hours. Assuming exponential growth, find the growth constant and the number of cells at "
    "the start.",
    {"t1": 2, "y1": 400, "t2": 6, "y2": 2500}, ["k", "y0"])
row("implicit", "exponential_from_two_points",
    "A reading of 50 units was taken one hour into an experiment and it had dropped to 12 by the "
    "fourth hour. If the decay is exponential, what are the rate constant and the starting "
    "value?",
    {"t1": 1, "y1": 50, "t2": 4, "y2": 12}, ["k", "y0"])

row("word", "half_life_decay",
    "Iodine-131, used to treat thyroid disease, has a half-life of 8 days. A hospital receives a "
    "50 mg shipment. How much of it remains after three weeks?",
    {"N0": 50, "T": 8, "t": 21}, ["N"])
row("implicit", "half_life_decay",
    "A radioactive sample halves every 3 days. Starting with 120 g, how much is left after 10 "
    "days, and what is the decay constant?",
    {"N0": 120, "T": 3, "t": 10}, ["N", "k"])
row("terse", "half_life_decay",
    "N0=1000, T_1/2=12.3, t=30. N?",
    {"N0": 1000, "T": 12.3, "t": 30}, ["N"])
row("casual", "half_life_decay",
    "cobalt 60 half life is 5.27 yrs, we have 2 g of it, how much is left after 15 yrs?",
    {"N0": 2, "T": 5.27, "t": 15}, ["N"])

row("word", "exponential_time_to_reach",
    "Maria deposits $5,000 in an account that pays 4% per year compounded continuously. How many "
    "years will it take for her balance to reach $8,000?",
    {"y0": 5000, "y1": 8000, "k": 0.04}, ["t"])
row("implicit", "exponential_time_to_reach",
    "A colony of 300 beetles grows continuously at 12 percent per week. When will there be a "
    "thousand beetles?",
    {"y0": 300, "y1": 1000, "k": 0.12}, ["t"])
row("implicit", "exponential_time_to_reach",
    "A 50 mg dose is eliminated from the body continuously at 20% per hour. How long until only "
    "5 mg remain?",
    {"y0": 50, "y1": 5, "k": -0.2}, ["t"])

# ---- first-order equations: nonlinear, separable, qualitative -------------

row("equation", "bernoulli_equation",
    "Solve the Bernoulli equation y' + 2y = 3y^2 subject to y(0) = 0.5, and give y(1).",
    {"p": 2, "q": 3, "n": 2, "y0": 0.5, "t": 1}, ["y"])
row("terse", "bernoulli_equation",
    "Bernoulli y' + p y = q y^n: p=-1, q=-1, n=3, y0=2, t=0.5. y?",
    {"p": -1, "q": -1, "n": 3, "y0": 2, "t": 0.5}, ["y"])

row("equation", "torricelli_draining",
    "The depth of water in a leaking tank satisfies dh/dt = -0.4√h, with h in metres and t in "
    "minutes, and h(0) = 2.25. How deep is the water after 2 minutes, and when does the tank run "
    "dry?",
    {"h0": 2.25, "k": 0.4, "t": 2}, ["h", "t_empty"])
row("word", "torricelli_draining",
    "A cylindrical water tower drains through a hole in its base. By Torricelli's law the depth h "
    "(in feet) obeys dh/dt = -k√h with k = 0.05 when t is measured in seconds. The tower starts "
    "with 16 ft of water. Find the depth after 40 seconds and how long it takes to empty "
    "completely.",
    {"h0": 16, "k": 0.05, "t": 40}, ["h", "t_empty"])

row("equation", "quadratic_ode_blowup",
    "For the IVP y' = y^2, y(0) = 1/2, find y(1) and the time at which the solution blows up.",
    {"k": 1, "y0": 0.5, "t": 1}, ["y", "blowup_time"])
row("casual", "quadratic_ode_blowup",
    "dy/dt = 3y^2 and y(0)=0.1, whats y at t=2? also when does it shoot off to infinity",
    {"k": 3, "y0": 0.1, "t": 2}, ["y", "blowup_time"])

row("equation", "autonomous_equilibria",
    "Find all equilibrium solutions of dy/dt = y^3 - 4y and classify each one as stable, unstable "
    "or semistable.",
    {"f": "y^3 - 4*y"}, ["equilibria", "stability"])
row("casual", "autonomous_equilibria",
    "equilibria of y' = y(1-y)^2 and which ones are stable? i keep getting confused w/ the double "
    "root",
    {"f": "y*(1 - y)^2"}, ["count", "stability"])
row("word", "autonomous_equilibria",
    "A population with an Allee effect is modelled by dP/dt = P(P - 10)(50 - P), where P counts "
    "hundreds of animals. Find the equilibrium populations and decide which of them are stable.",
    {"f": "y*(y - 10)*(50 - y)"}, ["equilibria", "stability"])

row("equation", "separable_power",
    "dy/dt = 2ty, y(0) = 1. Compute y(1.5).",
    {"a": 2, "n": 1, "y0": 1, "t": 1.5}, ["y"])
row("terse", "separable_power",
    "separable y' = a t^n y: a=-0.5, n=2, y0=4, t=2",
    {"a": -0.5, "n": 2, "y0": 4, "t": 2}, ["y"])

row("equation", "slope_field",
    "In the direction field of y' = t - y², what is the slope at the point (1, 2), and at what "
    "angle is the little line segment drawn there?",
    {"f": "t - y^2", "t": 1, "y": 2}, ["slope", "angle_deg"])
row("casual", "slope_field",
    "slope field for y' = y cos t + 1, at t=0 y=3 whats the slope and the angle in degrees",
    {"f": "y*cos(t) + 1", "t": 0, "y": 3}, ["slope", "angle_deg"])

# ---- first-order linear equations and applications ------------------------

row("equation", "linear_first_order",
    "Solve y' + 3y = 12 with y(0) = 1 and evaluate the solution at t = 0.5. What is the "
    "equilibrium value?",
    {"a": 3, "b": 12, "y0": 1, "t": 0.5}, ["y", "y_steady"])
row("word", "linear_first_order",
    "An RC circuit with a 10 Ω resistor, a 0.05 F capacitor and a 12 V battery obeys "
    "10 dq/dt + q/0.05 = 12. The capacitor is uncharged when the switch is closed. What is the "
    "charge on it one second later?",
    {"a": 2, "b": 1.2, "y0": 0, "t": 1}, ["y"])

row("equation", "linear_first_order_exponential_forcing",
    "y' + 2y = 5e^{-t}, y(0) = 0. Find y(1).",
    {"a": 2, "b": 5, "c": -1, "y0": 0, "t": 1}, ["y"])
row("casual", "linear_first_order_exponential_forcing",
    "y' + y = 3e^(-t), y(0) = 2, need y(2). is this the resonant case where u get a t e^-t?",
    {"a": 1, "b": 3, "c": -1, "y0": 2, "t": 2}, ["y", "resonant"])

row("word", "linear_drag_velocity",
    "A 75 kg skydiver steps out of a hovering helicopter and falls with air resistance "
    "proportional to her velocity; the drag coefficient is 12.5 kg/s. Using g = 9.81 m/s², find "
    "her speed 10 seconds after she jumps, and her terminal speed.",
    {"m": 75, "c": 12.5, "g": 9.81, "v0": 0, "t": 10}, ["v", "v_terminal"])
row("implicit", "linear_drag_velocity",
    "A 2 kg ball is thrown straight down at 5 m/s. The air pushes back with 0.4 newtons for every "
    "metre per second of speed. Take gravity as 9.8 m/s². How fast is the ball moving three "
    "seconds later?",
    {"m": 2, "c": 0.4, "g": 9.8, "v0": 5, "t": 3}, ["v"])
row("implicit", "linear_drag_velocity",
    "A half-kilogram parcel is let go from a drone hovering in place. Air drag on it is 0.1 N for "
    "each m/s of speed, and g = 9.8 m/s². How fast is it falling five seconds after release?",
    {"m": 0.5, "c": 0.1, "g": 9.8, "v0": 0, "t": 5}, ["v"])
row("casual", "linear_drag_velocity",
    "10kg object dropped from rest, drag force is 2v, g=9.8. terminal velocity? and v after 4 sec",
    {"m": 10, "c": 2, "g": 9.8, "v0": 0, "t": 4}, ["v_terminal", "v"])

row("word", "quadratic_drag_velocity",
    "A 90 kg skydiver falls from rest; the air resistance is proportional to the square of her "
    "speed, with coefficient 0.27 kg/m. With g = 9.8 m/s², what is her velocity after 6 seconds, "
    "and what is her terminal velocity?",
    {"m": 90, "c": 0.27, "g": 9.8, "v0": 0, "t": 6}, ["v", "v_terminal"])
row("equation", "quadratic_drag_velocity",
    "m v' = mg - cv², m = 1 kg, c = 0.02, g = 9.81, v(0) = 10 m/s. Compute v(2).",
    {"m": 1, "c": 0.02, "g": 9.81, "v0": 10, "t": 2}, ["v"])
row("terse", "quadratic_drag_velocity",
    "quadratic drag: m=5, c=0.5, g=9.8, v0=15, t=1",
    {"m": 5, "c": 0.5, "g": 9.8, "v0": 15, "t": 1}, ["v"])

row("word", "mixing_tank",
    "A tank holds 100 L of brine in which 10 kg of salt is dissolved. Brine containing 0.2 kg of "
    "salt per litre flows in at 5 L/min, and the well-stirred mixture drains at the same rate. How "
    "much salt is in the tank after 20 minutes?",
    {"V": 100, "r": 5, "c_in": 0.2, "A0": 10, "t": 20}, ["A"])
row("implicit", "mixing_tank",
    "A 500-gallon tank is full of pure water. At time zero, brine holding 2 lb of salt per gallon "
    "starts flowing in at 10 gal/min, and the mixed solution leaves at the same rate. How much salt "
    "is in the tank after half an hour?",
    {"V": 500, "r": 10, "c_in": 2, "A0": 0, "t": 30}, ["A"])
row("implicit", "mixing_tank",
    "A 200 L vat holds water with 40 g of dye dissolved in it. Clean water runs in at 4 L/min and "
    "the mixture runs out just as fast. How much dye is left after an hour, and what is its "
    "concentration then?",
    {"V": 200, "r": 4, "c_in": 0, "A0": 40, "t": 60}, ["A", "concentration"])
row("casual", "mixing_tank",
    "mixing problem: 1000L tank has 50kg salt, brine w/ 0.1 kg/L comes in at 20 L/min and drains "
    "at the same rate. how much salt after 10 min and in the long run?",
    {"V": 1000, "r": 20, "c_in": 0.1, "A0": 50, "t": 10}, ["A", "A_limit"])
row("equation", "mixing_tank",
    "Salt in a stirred tank: dA/dt = r·c_in − (r/V)·A with V = 60 L, r = 3 L/min, c_in = 0.5 g/L "
    "and A(0) = 5 g. Find A(15).",
    {"V": 60, "r": 3, "c_in": 0.5, "A0": 5, "t": 15}, ["A"])

row("word", "newton_cooling_constant",
    "A cup of coffee at 90°C is placed on a desk in a 22°C room. Five minutes later it has cooled "
    "to 75°C. Find the constant k in Newton's law of cooling.",
    {"T0": 90, "Ta": 22, "T1": 75, "t1": 5}, ["k"])
row("implicit", "newton_cooling_constant",
    "A tray comes out of a 300-degree oven into a kitchen at 25 degrees, and ten minutes later a "
    "probe reads 150 degrees. What is the cooling constant, per minute?",
    {"T0": 300, "Ta": 25, "T1": 150, "t1": 10}, ["k"])
row("casual", "newton_cooling_constant",
    "newtons law of cooling: soup starts at 95C, room is 20C, its 70C after 8 min. find k",
    {"T0": 95, "Ta": 20, "T1": 70, "t1": 8}, ["k"])

row("word", "newton_cooling_temperature",
    "A thermometer reading 5°C is carried from outside into a room kept at 25°C. Its reading "
    "changes by Newton's law with k = 0.2 per minute. What does it read after 4 minutes?",
    {"T0": 5, "Ta": 25, "k": 0.2, "t": 4}, ["T"])
row("equation", "newton_cooling_temperature",
    "dT/dt = -0.05(T - 20), T(0) = 100. What is T(30)?",
    {"T0": 100, "Ta": 20, "k": 0.05, "t": 30}, ["T"])
row("terse", "newton_cooling_temperature",
    "cooling: T0=180, Ta=70, k=0.035, t=45, T=?",
    {"T0": 180, "Ta": 70, "k": 0.035, "t": 45}, ["T"])
row("implicit", "newton_cooling_temperature",
    "A pie comes out of the oven at 200°F and is set on the counter of a 68°F kitchen. Its cooling "
    "constant is 0.04 per minute. How hot is the pie an hour later?",
    {"T0": 200, "Ta": 68, "k": 0.04, "t": 60}, ["T"])

row("word", "newton_cooling_time",
    "A cake at 170°C is taken out of the oven and left in a 20°C room. If its cooling constant is "
    "0.08 per minute, how long will it take to cool to 40°C?",
    {"T0": 170, "Ta": 20, "k": 0.08, "T1": 40}, ["t"])
row("terse", "newton_cooling_time",
    "T0=95, Ta=21, k=0.1; time when T=50?",
    {"T0": 95, "Ta": 21, "k": 0.1, "T1": 50}, ["t"])
row("casual", "newton_cooling_time",
    "how long til my tea goes from 85 to 60 if the room is 18 and k=0.06/min",
    {"T0": 85, "Ta": 18, "k": 0.06, "T1": 60}, ["t"])

# ---- population models -----------------------------------------------------

row("word", "gompertz_growth",
    "A tumour grows according to the Gompertz model dV/dt = rV ln(K/V) with r = 0.1 per day and a "
    "limiting volume K = 1000 mm³. Its volume is 50 mm³ today. What will it be in 30 days?",
    {"y0": 50, "r": 0.1, "K": 1000, "t": 30}, ["y"])
row("terse", "gompertz_growth",
    "Gompertz: y0=2, r=0.5, K=20, t=3",
    {"y0": 2, "r": 0.5, "K": 20, "t": 3}, ["y"])

row("word", "logistic_harvesting",
    "A fish population grows logistically with intrinsic rate 0.4 per year in a lake that supports "
    "at most 10,000 fish, and anglers remove 600 fish per year. Find the stable equilibrium "
    "population and the largest yearly catch the population can sustain.",
    {"r": 0.4, "K": 10000, "H": 600}, ["y_high", "H_critical"])
row("equation", "logistic_harvesting",
    "dP/dt = 0.2P(1 - P/500) - 15. Find the equilibria and say which one is stable.",
    {"r": 0.2, "K": 500, "H": 15}, ["y_high", "y_low"])

row("word", "logistic_inflection",
    "A rumour spreads through a school of 1200 students following logistic growth with r = 0.5 "
    "per day; 10 students know it at first. When is the rumour spreading fastest, and how many "
    "students per day are hearing it then?",
    {"P0": 10, "r": 0.5, "K": 1200}, ["t_inflection", "max_rate"])
row("implicit", "logistic_inflection",
    "A population of 20 grows logistically at rate 0.3 per year toward a ceiling of 500. When is "
    "it growing fastest?",
    {"P0": 20, "r": 0.3, "K": 500}, ["t_inflection"])

row("terse", "logistic_value",
    "logistic: P0 = 40, r = 0.25, K = 800, find P(12)",
    {"P0": 40, "r": 0.25, "K": 800, "t": 12}, ["P"])
row("word", "logistic_value",
    "A lake is stocked with 200 trout. The lake can support at most 5000 trout, and the population "
    "grows logistically with intrinsic growth rate 0.6 per year. How many trout will there be after "
    "five years?",
    {"P0": 200, "K": 5000, "r": 0.6, "t": 5}, ["P"])
row("implicit", "logistic_value",
    "A population starts at a tenth of its carrying capacity of 1,000 and grows logistically at "
    "r = 0.2 per month. What is the population two years later?",
    {"P0": 100, "K": 1000, "r": 0.2, "t": 24}, ["P"])
row("equation", "logistic_value",
    "dN/dt = 0.8N(1 - N/250), N(0) = 5. Find N(6).",
    {"r": 0.8, "K": 250, "P0": 5, "t": 6}, ["P"])
row("casual", "logistic_value",
    "logistic growth q: carrying cap 10k, starts w/ 500, r = .1 per yr. whats the pop after 20 yrs",
    {"K": 10000, "P0": 500, "r": 0.1, "t": 20}, ["P"])

# ---- second-order equations ------------------------------------------------

row("equation", "cauchy_euler_ivp",
    "Solve t²y'' − 2ty' + 2y = 0, y(1) = 3, y'(1) = 4, and find y(2).",
    {"a": 1, "b": -2, "c": 2, "y1": 3, "v1": 4, "t": 2}, ["y"])
row("terse", "cauchy_euler_ivp",
    "Cauchy-Euler x^2y''+xy'+4y=0, y(1)=1, y'(1)=0, evaluate at x=3",
    {"a": 1, "b": 1, "c": 4, "y1": 1, "v1": 0, "t": 3}, ["y"])

row("word", "practical_resonance",
    "A 1 kg mass hangs on a spring with k = 25 N/m and a damper with c = 2 N·s/m. It is driven by "
    "a force 10 cos(ωt) N. At which driving frequency ω is the steady-state amplitude largest, and "
    "what is that largest amplitude?",
    {"m": 1, "c": 2, "k": 25, "F0": 10}, ["omega_r", "amplitude_max"])
row("terse", "practical_resonance",
    "practical resonance: m=2, c=1, k=8, F0=3 -> ω_r, max amplitude",
    {"m": 2, "c": 1, "k": 8, "F0": 3}, ["omega_r", "amplitude_max"])

row("equation", "steady_state_amplitude",
    "y'' + 0.5y' + 4y = 2cos(3t). Find the amplitude and the phase lag of the steady-state "
    "solution.",
    {"a": 1, "b": 0.5, "c": 4, "F0": 2, "w": 3}, ["amplitude", "phase_lag"])
row("word", "steady_state_amplitude",
    "A 3 kg mass on a spring of stiffness 48 N/m, with a damping coefficient of 6 N·s/m, is pushed "
    "by an external force F(t) = 12 cos 2t newtons. What is the amplitude of the motion once the "
    "transients have died out?",
    {"a": 3, "b": 6, "c": 48, "F0": 12, "w": 2}, ["amplitude"])

row("equation", "boundary_value_problem",
    "Solve the boundary value problem y'' − y = 1, y(0) = 0, y(1) = 2, and evaluate y(0.5).",
    {"p": 0, "q": -1, "r": 1, "xa": 0, "xb": 1, "ya": 0, "yb": 2, "x": 0.5}, ["y"])
row("casual", "boundary_value_problem",
    "bvp: y'' + 2y' + y = 3 on [0,2], y(0)=1, y(2)=0. need y(1) and the slope at x=0",
    {"p": 2, "q": 1, "r": 3, "xa": 0, "xb": 2, "ya": 1, "yb": 0, "x": 1}, ["y", "slope_a"])

row("word", "damped_oscillator_parameters",
    "A 4 kg mass is attached to a spring with k = 100 N/m and a dashpot with damping constant "
    "8 N·s/m. Find the damping ratio and the period of the damped oscillations.",
    {"m": 4, "c": 8, "k": 100}, ["zeta", "period_d"])
row("terse", "damped_oscillator_parameters",
    "m=1, c=6, k=9: damping ratio? over/under/critically damped?",
    {"m": 1, "c": 6, "k": 9}, ["zeta", "damping"])
row("implicit", "damped_oscillator_parameters",
    "A half-kilogram mass sits on a spring of stiffness 200 N/m, with a damper of constant "
    "30 N·s/m. What is the damping ratio, and will the mass oscillate or creep back?",
    {"m": 0.5, "c": 30, "k": 200}, ["zeta", "damping"])

row("equation", "characteristic_roots",
    "Find the roots of the characteristic equation of 2y'' + 7y' + 3y = 0.",
    {"a": 2, "b": 7, "c": 3}, ["r1", "r2"])
row("casual", "characteristic_roots",
    "char eq roots for y''+4y'+13y=0? and whats the discriminant",
    {"a": 1, "b": 4, "c": 13}, ["r1", "discriminant"])

row("implicit", "second_order_homogeneous_ivp",
    "A unit mass with damping constant 2 and spring constant 5 is displaced one unit and let go "
    "from rest. Find its position one time unit later.",
    {"a": 1, "b": 2, "c": 5, "y0": 1, "v0": 0, "t": 1}, ["y"])
row("word", "second_order_homogeneous_ivp",
    "A 2 kg mass is attached to a spring with stiffness 18 N/m and a damper with coefficient "
    "12 N·s/m. It is pulled 0.3 m from equilibrium and released from rest. Where is it one second "
    "later, and what kind of damping is this?",
    {"a": 2, "b": 12, "c": 18, "y0": 0.3, "v0": 0, "t": 1}, ["y", "damping"])
row("terse", "second_order_homogeneous_ivp",
    "a=1 b=5 c=4, y(0)=0 y'(0)=2, y(0.5)?",
    {"a": 1, "b": 5, "c": 4, "y0": 0, "v0": 2, "t": 0.5}, ["y"])

row("word", "simple_harmonic_motion",
    "A 0.5 kg mass on a spring with constant 32 N/m is pulled 10 cm below its equilibrium position "
    "and released from rest. Find its position (in metres) one second later, and the period of the "
    "motion.",
    {"m": 0.5, "k": 32, "x0": 0.1, "v0": 0, "t": 1}, ["x", "period"])
row("implicit", "simple_harmonic_motion",
    "A 2 kg block on a frictionless table is attached to a spring with k = 50 N/m. While it is "
    "sitting at equilibrium it is given a push of 1.5 m/s. Where is it two seconds later, and what "
    "is the amplitude?",
    {"m": 2, "k": 50, "x0": 0, "v0": 1.5, "t": 2}, ["x", "amplitude"])
row("equation", "simple_harmonic_motion",
    "4x'' + 36x = 0, x(0) = -1, x'(0) = 6. Find x(0.5) and the amplitude of the motion.",
    {"m": 4, "k": 36, "x0": -1, "v0": 6, "t": 0.5}, ["x", "amplitude"])
row("casual", "simple_harmonic_motion",
    "spring mass w/ m=1kg k=4 N/m, starts at x=2 with no velocity. wheres it at t=3 and whats the "
    "period",
    {"m": 1, "k": 4, "x0": 2, "v0": 0, "t": 3}, ["x", "period"])

row("implicit", "forced_oscillator_ivp",
    "A unit mass on a spring of stiffness 4 with no friction sits at rest at equilibrium until a "
    "force 3 cos t starts pushing it. Where is it at t = 2?",
    {"a": 1, "b": 0, "c": 4, "F0": 3, "w": 1, "y0": 0, "v0": 0, "t": 2}, ["y"])
row("word", "forced_oscillator_ivp",
    "A 1 kg mass is attached to a spring (k = 10 N/m) and a damper (c = 2 N·s/m) and driven by an "
    "external force 5 cos 2t N. It starts 1 m from equilibrium with zero velocity. Find its "
    "displacement after 3 seconds.",
    {"a": 1, "b": 2, "c": 10, "F0": 5, "w": 2, "y0": 1, "v0": 0, "t": 3}, ["y"])

row("word", "undamped_resonance",
    "A 2 kg mass hangs from a spring with k = 32 N/m and starts at rest in equilibrium. A force of "
    "4 cos(4t) newtons then drives it exactly at its natural frequency, with no damping. What is "
    "the displacement after 5 seconds, and how large is the amplitude envelope at that moment?",
    {"m": 2, "k": 32, "F0": 4, "t": 5}, ["y", "envelope"])
row("implicit", "undamped_resonance",
    "A unit mass on a frictionless spring of stiffness 25 starts at rest at equilibrium and is "
    "driven by 10cos(5t), right at its natural frequency. What is its displacement at t = 2?",
    {"m": 1, "k": 25, "F0": 10, "t": 2}, ["y"])

row("equation", "undetermined_coefficients_exponential",
    "y'' − 3y' + 2y = 4e^{3t}, y(0) = 0, y'(0) = 0. Use undetermined coefficients to find y(1).",
    {"a": 1, "b": -3, "c": 2, "F": 4, "s": 3, "y0": 0, "v0": 0, "t": 1}, ["y", "A"])
row("casual", "undetermined_coefficients_exponential",
    "y'' - y = e^t with y(0)=1, y'(0)=0... find y(1). the guess Ae^t doesnt work right?",
    {"a": 1, "b": 0, "c": -1, "F": 1, "s": 1, "y0": 1, "v0": 0, "t": 1},
    ["y", "resonance_multiplicity"])

row("equation", "undetermined_coefficients_polynomial",
    "y'' + y' − 2y = 4t², y(0) = 0, y'(0) = 0. Find the particular solution and y(1).",
    {"a": 1, "b": 1, "c": -2, "p": [0, 0, 4], "y0": 0, "v0": 0, "t": 1}, ["y", "particular"])
row("casual", "undetermined_coefficients_polynomial",
    "need y(2) for y'' + 2y' + y = t with y(0)=0 and y'(0)=1, using undetermined coefficients",
    {"a": 1, "b": 2, "c": 1, "p": [0, 1], "y0": 0, "v0": 1, "t": 2}, ["y"])

# ---- Laplace transforms ----------------------------------------------------

row("equation", "convolution_integral",
    "Compute the convolution (f * g)(2) for f(t) = t and g(t) = e^{-t}.",
    {"f": "t", "g": "exp(-t)", "t": 2}, ["value"])
row("casual", "convolution_integral",
    "convolution of sin t with cos t, whats the value at t = 3",
    {"f": "sin(t)", "g": "cos(t)", "t": 3}, ["value"])

row("implicit", "ode_impulse_response",
    "The system y'' + 3y' + 2y = f(t) is at rest and gets a sudden unit kick at t = 0 (an ideal "
    "impulse). What is its output one second after the kick?",
    {"a": 1, "b": 3, "c": 2, "t": 1}, ["h"])
row("word", "ode_impulse_response",
    "A mass-spring-damper system with m = 1, c = 2 and k = 10 sits at rest until it is hit by a "
    "hammer blow of unit impulse at t = 0. What is its displacement half a second after the blow?",
    {"a": 1, "b": 2, "c": 10, "t": 0.5}, ["h"])

row("equation", "inverse_laplace_transform",
    "Find the inverse Laplace transform of F(s) = (s + 4)/(s² + 5s + 6) and evaluate it at t = 1.",
    {"F": "(s + 4)/(s^2 + 5*s + 6)", "t": 1}, ["f"])
row("terse", "inverse_laplace_transform",
    "F(s) = (2s+3)/(s^2+2s+5), f(0.5) = ?",
    {"F": "(2*s + 3)/(s^2 + 2*s + 5)", "t": 0.5}, ["f"])
row("casual", "inverse_laplace_transform",
    "inverse laplace of 1/(s-1)^3 at t=2 pls",
    {"F": "1/(s - 1)^3", "t": 2}, ["f"])
row("terse", "inverse_laplace_transform",
    "L^-1{5/(s(s^2+4))}, t=1",
    {"F": "5/(s*(s^2 + 4))", "t": 1}, ["f"])

row("equation", "laplace_time_shift",
    "Evaluate L{u(t − 2)(t − 2)²} at s = 1.",
    {"f": "t^2", "c": 2, "s": 1}, ["F"])
row("casual", "laplace_time_shift",
    "laplace of u(t-3)sin(t-3), evaluate at s=2",
    {"f": "sin(t)", "c": 3, "s": 2}, ["F"])

row("equation", "laplace_transform",
    "Compute L{t² e^{3t}} at s = 5.",
    {"f": "t^2*exp(3*t)", "s": 5}, ["F"])
row("terse", "laplace_transform",
    "L{e^(-2t) cos 3t}, s = 1",
    {"f": "exp(-2*t)*cos(3*t)", "s": 1}, ["F"])
row("casual", "laplace_transform",
    "laplace transform of 3sin(2t) + t at s = 4?",
    {"f": "3*sin(2*t) + t", "s": 4}, ["F"])
row("terse", "laplace_transform",
    "L{t e^t}, s=3: F and abscissa of convergence",
    {"f": "t*exp(t)", "s": 3}, ["F", "sigma"])

row("equation", "partial_fraction_residues",
    "Decompose (3s + 5)/((s + 1)(s + 2)) into partial fractions.",
    {"F": "(3*s + 5)/((s + 1)*(s + 2))"}, ["poles", "residues"])
row("casual", "partial_fraction_residues",
    "partial fractions for (s^2+1)/(s(s-1)(s+3)) ?? need the residues",
    {"F": "(s^2 + 1)/(s*(s - 1)*(s + 3))"}, ["residues", "count"])

row("implicit", "ode_step_response",
    "A system y'' + 2y' + 4y = (input) is sitting at rest when a constant input of one unit is "
    "switched on at t = 0 and left on. What is the output one second later, and where does it "
    "settle?",
    {"a": 1, "b": 2, "c": 4, "t": 1}, ["y", "final_value"])
row("word", "ode_step_response",
    "A circuit is modelled by 0.5q'' + 3q' + 4q = v(t), where v(t) is a unit step switched on at "
    "t = 0 and the circuit starts at rest. What is q two seconds after the switch?",
    {"a": 0.5, "b": 3, "c": 4, "t": 2}, ["y"])

# ---- numerical methods -----------------------------------------------------

row("equation", "euler_method",
    "Use Euler's method with step size 0.1 to approximate y(0.5) for y' = y − t², y(0) = 1.",
    {"f": "y - t^2", "t0": 0, "y0": 1, "h": 0.1, "n": 5}, ["y_n"])
row("casual", "euler_method",
    "eulers method for dy/dx = x + 2y, y(0)=1, h=.2, find y(1)",
    {"f": "t + 2*y", "t0": 0, "y0": 1, "h": 0.2, "n": 5}, ["y_n"])
row("implicit", "euler_method",
    "Starting from y(1) = 2, take four Euler steps of size one quarter for dy/dt = t/y. What value "
    "do you reach, and at what time?",
    {"f": "t/y", "t0": 1, "y0": 2, "h": 0.25, "n": 4}, ["y_n", "t_n"])
row("word", "euler_method",
    "The temperature of the water in a tank changes as dT/dt = −0.1(T − 20) + 2 sin t, with t in "
    "minutes. At t = 0 the water is at 80 °C. Use Euler's method with a step of half a minute to "
    "estimate the temperature at t = 3 min.",
    {"f": "-0.1*(y - 20) + 2*sin(t)", "t0": 0, "y0": 80, "h": 0.5, "n": 6}, ["y_n"])
row("terse", "euler_method",
    "Euler: f = 1 - t*y, t0 = 0, y0 = 0, h = 0.2, n = 10",
    {"f": "1 - t*y", "t0": 0, "y0": 0, "h": 0.2, "n": 10}, ["y_n"])
row("implicit", "euler_method",
    "A population of ten animals follows dP/dt = 0.5P(1 − P/100), t in years. Estimate the "
    "population four years from now with Euler's method, using yearly steps.",
    {"f": "0.5*y*(1 - y/100)", "t0": 0, "y0": 10, "h": 1, "n": 4}, ["y_n"])

row("implicit", "improved_euler_method",
    "The solution of y' = 2ty starts at y = 1 when t = 0. Estimate y(0.3) by the improved Euler "
    "method, splitting [0, 0.3] into three equal steps.",
    {"f": "2*t*y", "t0": 0, "y0": 1, "h": 0.1, "n": 3}, ["y_n"])
row("word", "improved_euler_method",
    "A deer population satisfies dP/dt = 0.3P − 0.001P² with P(0) = 50, t in years. Use Heun's "
    "method with a one-year step to estimate the population after 5 years.",
    {"f": "0.3*y - 0.001*y^2", "t0": 0, "y0": 50, "h": 1, "n": 5}, ["y_n"])
row("terse", "improved_euler_method",
    "Heun: f=cos(t)-y, t0=0, y0=0, h=0.5, n=2",
    {"f": "cos(t) - y", "t0": 0, "y0": 0, "h": 0.5, "n": 2}, ["y_n"])

row("terse", "midpoint_method",
    "midpoint (RK2): f = t - y, t0 = 0, y0 = 1, h = 0.2, n = 3",
    {"f": "t - y", "t0": 0, "y0": 1, "h": 0.2, "n": 3}, ["y_n"])
row("implicit", "midpoint_method",
    "For y' = ty with y = 1 at t = 0, reach t = 1 with the midpoint method in two equal steps. "
    "What is the approximation of y(1)?",
    {"f": "t*y", "t0": 0, "y0": 1, "h": 0.5, "n": 2}, ["y_n"])

row("implicit", "runge_kutta_4",
    "Starting from y = 1 when t = 0, take two classical Runge–Kutta steps of one tenth each for "
    "y' = t + y. What value of y do you end with?",
    {"f": "t + y", "t0": 0, "y0": 1, "h": 0.1, "n": 2}, ["y_n"])
row("casual", "runge_kutta_4",
    "rk4 one step h=0.5 for y'=y^2-t, y(0)=0.5, what do u get",
    {"f": "y^2 - t", "t0": 0, "y0": 0.5, "h": 0.5, "n": 1}, ["y_n"])
row("terse", "runge_kutta_4",
    "RK4 f=-2*t*y t0=0 y0=1 h=0.25 n=4",
    {"f": "-2*t*y", "t0": 0, "y0": 1, "h": 0.25, "n": 4}, ["y_n"])
row("word", "runge_kutta_4",
    "A falling object's velocity obeys dv/dt = 9.8 − 0.2v² in SI units, and it starts from rest. "
    "Use RK4 with a step of 0.5 s to estimate its velocity after 2 seconds.",
    {"f": "9.8 - 0.2*y^2", "t0": 0, "y0": 0, "h": 0.5, "n": 4}, ["y_n"])

row("terse", "backward_euler_method",
    "backward Euler: y'=-5y, y(0)=1, h=0.1, n=3",
    {"f": "-5*y", "t0": 0, "y0": 1, "h": 0.1, "n": 3}, ["y_n"])
row("casual", "backward_euler_method",
    "implicit euler on y' = t - y^2, y(0) = 1, step .25, do 2 steps",
    {"f": "t - y^2", "t0": 0, "y0": 1, "h": 0.25, "n": 2}, ["y_n"])

row("implicit", "euler_error_exponential",
    "For y' = y with y(0) = 1, how far off is Euler's method at t = 1 if you take ten equal steps?",
    {"k": 1, "y0": 1, "h": 0.1, "n": 10}, ["error", "y_euler"])
row("terse", "euler_error_exponential",
    "Euler error for y'=ky: k=-2, y0=3, h=0.05, n=20. global error & relative error",
    {"k": -2, "y0": 3, "h": 0.05, "n": 20}, ["error", "relative_error"])

row("implicit", "explicit_step_limit",
    "What is the biggest step size for which the classical fourth-order Runge-Kutta method stays "
    "stable on y' = -10y?",
    {"method": "rk4", "lam": -10}, ["h_max"])
row("casual", "explicit_step_limit",
    "max stable h for forward euler on y'=-50y?",
    {"method": "euler", "lam": -50}, ["h_max"])

row("equation", "runge_kutta_4_system",
    "Use RK4 with h = 0.1 on x' = y, y' = −x, with x(0) = 1, y(0) = 0, to find x(0.2) and y(0.2).",
    {"f": "y", "g": "-x", "t0": 0, "x0": 1, "y0": 0, "h": 0.1, "n": 2}, ["x_n", "y_n"])
row("word", "runge_kutta_4_system",
    "Rabbits x and foxes y evolve by x' = 0.5x − 0.02xy and y' = −0.4y + 0.01xy, with t in months. "
    "Starting with 40 rabbits and 10 foxes, use RK4 with a step of half a month to estimate both "
    "populations after one month.",
    {"f": "0.5*x - 0.02*x*y", "g": "-0.4*y + 0.01*x*y", "t0": 0, "x0": 40, "y0": 10, "h": 0.5,
     "n": 2}, ["x_n", "y_n"])

row("terse", "amplification_factor",
    "amplification factor, backward Euler, λ = -20, h = 0.1",
    {"method": "backward euler", "lam": -20, "h": 0.1}, ["R"])
row("implicit", "amplification_factor",
    "Applying the trapezoidal rule to y' = −4y with a step of three quarters, by what factor is the "
    "solution multiplied at each step, and is that step stable?",
    {"method": "trapezoidal", "lam": -4, "h": 0.75}, ["R", "stable"])

row("terse", "cfl_condition",
    "upwind: c=2, dt=0.01, dx=0.05. Courant number, stable?",
    {"c": 2, "dt": 0.01, "dx": 0.05}, ["courant", "stable"])
row("word", "cfl_condition",
    "A pollutant is carried down a river at 1.5 m/s. You simulate it with the upwind scheme on "
    "grid points 10 m apart with a time step of 8 s. What is the Courant number, and what is the "
    "largest time step that keeps the scheme stable?",
    {"c": 1.5, "dt": 8, "dx": 10}, ["courant", "dt_max"])

row("word", "explicit_heat_stability",
    "You simulate heat flow in a copper rod with diffusivity 1.1 × 10⁻⁴ m²/s using the explicit "
    "scheme, with grid spacing 1 cm and time step 0.5 s. Find the mesh ratio and the largest stable "
    "time step.",
    {"alpha": 0.00011, "dt": 0.5, "dx": 0.01}, ["r", "dt_max"])
row("terse", "explicit_heat_stability",
    "FTCS stability: alpha=1, dx=0.1, dt=0.004 -> r, stable?",
    {"alpha": 1, "dx": 0.1, "dt": 0.004}, ["r", "stable"])

row("terse", "heat_ftcs_steps",
    "FTCS: u = [0, 0, 1, 0, 0], r = 0.25, 2 steps",
    {"u": [0, 0, 1, 0, 0], "r": 0.25, "n": 2}, ["u"])
row("casual", "heat_ftcs_steps",
    "explicit heat scheme with r = 0.4, initial values 0 10 20 10 0 (ends fixed), what are the "
    "values after 3 steps",
    {"u": [0, 10, 20, 10, 0], "r": 0.4, "n": 3}, ["u"])

row("terse", "crank_nicolson_steps",
    "Crank-Nicolson, u = [0, 1, 2, 1, 0], r = 1, 1 step",
    {"u": [0, 1, 2, 1, 0], "r": 1, "n": 1}, ["u"])
row("word", "crank_nicolson_steps",
    "A rod is modelled with six grid points whose initial temperatures are 0, 20, 40, 40, 20 and "
    "0 °C; the ends are held at 0 °C. Using the Crank–Nicolson scheme with mesh ratio r = 0.5, find "
    "the temperatures after two time steps.",
    {"u": [0, 20, 40, 40, 20, 0], "r": 0.5, "n": 2}, ["u"])

# ---- linear systems --------------------------------------------------------

row("equation", "phase_portrait_2x2",
    "Classify the critical point at the origin of x' = −2x + y, y' = x − 2y.",
    {"A": [[-2, 1], [1, -2]]}, ["type", "stability"])
row("casual", "phase_portrait_2x2",
    "what type of equilibrium is the origin for X' = [[0,1],[-4,0]]X",
    {"A": [[0, 1], [-4, 0]]}, ["type"])
row("terse", "phase_portrait_2x2",
    "A = [[1, -5], [1, -3]]: type, trace, det",
    {"A": [[1, -5], [1, -3]]}, ["type", "det"])

row("equation", "linear_system_solution",
    "Solve x' = Ax with A = [[0, 1], [-2, -3]] and x(0) = (1, 0). Find x(1).",
    {"A": [[0, 1], [-2, -3]], "x0": [1, 0], "t": 1}, ["x"])
row("word", "linear_system_solution",
    "A drug moves between the blood (x₁) and body tissue (x₂) according to "
    "x₁' = −0.5x₁ + 0.2x₂, x₂' = 0.3x₁ − 0.2x₂, with t in hours. Initially there are 100 mg in the "
    "blood and none in the tissue. How much is in the blood after 3 hours?",
    {"A": [[-0.5, 0.2], [0.3, -0.2]], "x0": [100, 0], "t": 3}, ["x1"])
row("terse", "linear_system_solution",
    "x' = Ax, A = [[1,1,0],[0,1,1],[0,0,1]], x0 = [1,1,1], t = 1",
    {"A": [[1, 1, 0], [0, 1, 1], [0, 0, 1]], "x0": [1, 1, 1], "t": 1}, ["x"])

row("terse", "routh_hurwitz",
    "Routh-Hurwitz for s^3 + 2s^2 + 3s + 10",
    {"coeffs": [1, 2, 3, 10]}, ["stable", "rhp_roots"])
row("casual", "routh_hurwitz",
    "is s^4+2s^3+3s^2+4s+5 stable? how many roots in the right half plane",
    {"coeffs": [1, 2, 3, 4, 5]}, ["stable", "rhp_roots"])

row("equation", "linear_system_stability",
    "Is the zero solution of x' = Ax, A = [[-1, 2, 0], [0, -2, 1], [1, 0, -3]], asymptotically "
    "stable?",
    {"A": [[-1, 2, 0], [0, -2, 1], [1, 0, -3]]}, ["stable", "char_poly"])
row("casual", "linear_system_stability",
    "stability of x'=Ax w/ A = [[0,1],[2,-1]]? how many unstable eigenvalues",
    {"A": [[0, 1], [2, -1]]}, ["stable", "unstable_eigenvalues"])

# ---- classic PDEs ----------------------------------------------------------

row("implicit", "sturm_liouville_eigenvalues",
    "For y'' + λy = 0 with y(0) = 0 and y(2) = 0, what is the third eigenvalue?",
    {"bc": "dirichlet-dirichlet", "L": 2, "n": 3}, ["lambda_n"])
row("casual", "sturm_liouville_eigenvalues",
    "eigenvalues of y''+λy=0 with y(0)=0 and y'(1)=0 — need the 3rd one",
    {"bc": "dirichlet-neumann", "L": 1, "n": 3}, ["lambda_n"])

row("equation", "robin_eigenvalues",
    "y'' + λy = 0, y(0) = 0, y'(1) + y(1) = 0. Find the first eigenvalue.",
    {"L": 1, "h": 1, "n": 1}, ["lambda_n", "sqrt_lambda"])
row("word", "robin_eigenvalues",
    "A rod of length 2 loses heat by convection at its right end, which leads to X'' + λX = 0 with "
    "X(0) = 0 and X'(2) + 0.5X(2) = 0. Find the second eigenvalue.",
    {"L": 2, "h": 0.5, "n": 2}, ["lambda_n"])

row("equation", "fourier_sine_coefficient",
    "Find the coefficient b₁ in the half-range sine expansion of f(x) = x(2 − x) on 0 < x < 2.",
    {"f": "x*(2 - x)", "L": 2, "n": 1}, ["b_n"])
row("casual", "fourier_sine_coefficient",
    "sine series coeff b_2 for f(x)=x on [0,1]?",
    {"f": "x", "L": 1, "n": 2}, ["b_n"])

row("word", "heat_equation_series",
    "A 1 m rod with diffusivity 0.01 m²/s has initial temperature f(x) = 100x(1 − x) and both ends "
    "held at 0. Using 20 terms of the Fourier series, estimate the temperature at the midpoint "
    "after 10 seconds.",
    {"f": "100*x*(1 - x)", "L": 1, "alpha": 0.01, "N": 20, "x": 0.5, "t": 10}, ["u"])
row("equation", "heat_equation_series",
    "u_t = 2u_xx for 0 < x < 3, u(0,t) = u(3,t) = 0, u(x,0) = x. Using 50 terms, estimate "
    "u(1, 0.1).",
    {"f": "x", "L": 3, "alpha": 2, "N": 50, "x": 1, "t": 0.1}, ["u", "b_1"])
row("implicit", "heat_equation_series",
    "A 10 cm rod with thermal diffusivity 1.14 cm²/s is uniformly at 50 degrees when both ends are "
    "plunged into ice water. Using the first dozen terms of the series, what is the temperature "
    "at the centre after half a minute?",
    {"f": "50", "L": 10, "alpha": 1.14, "N": 12, "x": 5, "t": 30}, ["u"])
row("casual", "heat_equation_series",
    "heat eq, rod length 2, alpha=0.5, u(x,0)=x^2(2-x), ends at zero. first 5 terms, u(0.5,1)?",
    {"f": "x^2*(2 - x)", "L": 2, "alpha": 0.5, "N": 5, "x": 0.5, "t": 1}, ["u"])

row("equation", "laplace_equation_rectangle",
    "Solve Laplace's equation on 0 < x < 2, 0 < y < 1 with u(x, 1) = x(2 − x) and u = 0 on the "
    "other three sides. Estimate u(1, 0.5) with 25 terms.",
    {"f": "x*(2 - x)", "a": 2, "b": 1, "N": 25, "x": 1, "y": 0.5}, ["u"])
row("implicit", "laplace_equation_rectangle",
    "A square plate one metre on a side has three edges kept at 0°C and the top edge at 100°C. "
    "Using forty terms of the series, what is the steady-state temperature at the centre?",
    {"f": "100", "a": 1, "b": 1, "N": 40, "x": 0.5, "y": 0.5}, ["u"])

row("word", "wave_equation_string_series",
    "A string of length 1 m with fixed ends and wave speed 2 m/s is released from rest in the shape "
    "f(x) = 0.1x(1 − x). Using 30 terms, find the displacement at x = 0.25 when t = 0.1 s.",
    {"f": "0.1*x*(1 - x)", "g": "0", "L": 1, "c": 2, "N": 30, "x": 0.25, "t": 0.1}, ["u"])
row("equation", "wave_equation_string_series",
    "u_tt = 4u_xx, 0 < x < 2, u(0,t) = u(2,t) = 0, u(x,0) = 0, u_t(x,0) = x(2 − x). Find u(1, 0.5) "
    "from 20 terms.",
    {"f": "0", "g": "x*(2 - x)", "L": 2, "c": 2, "N": 20, "x": 1, "t": 0.5}, ["u"])
row("casual", "wave_equation_string_series",
    "plucked string L=3 c=1 starts at rest w/ shape f(x)=x(3-x)/10, use 15 terms, u(1,2)=?",
    {"f": "x*(3 - x)/10", "g": "0", "L": 3, "c": 1, "N": 15, "x": 1, "t": 2}, ["u"])

row("implicit", "dalembert_solution",
    "A very long string (think infinite) carries waves at speed 3. It is held in the bump shape "
    "e^{−x²} and let go from rest. What is the displacement at x = 1 half a second later?",
    {"f": "exp(-x^2)", "g": "0", "c": 3, "x": 1, "t": 0.5}, ["u"])
row("casual", "dalembert_solution",
    "dalembert: f(x)=sin x, g(x)=x, c=2, whats u at x=1 t=1",
    {"f": "sin(x)", "g": "x", "c": 2, "x": 1, "t": 1}, ["u"])

# ---- dynamical systems -----------------------------------------------------

row("terse", "brusselator_hopf",
    "Brusselator a=1, b=3: equilibrium type and b_c?",
    {"a": 1, "b": 3}, ["type", "b_critical"])
row("casual", "brusselator_hopf",
    "brusselator with a = 2 and b = 4, at what b is the hopf bifurcation and is the fixed point "
    "stable?",
    {"a": 2, "b": 4}, ["b_critical", "stability"])

row("equation", "competing_species_equilibrium",
    "x' = x(3 − x − 2y), y' = y(2 − x − y). Find the coexistence equilibrium and classify it.",
    {"a1": 3, "b11": 1, "b12": 2, "a2": 2, "b21": 1, "b22": 1}, ["x_eq", "type"])
row("word", "competing_species_equilibrium",
    "Two species of fish compete in a pond: dx/dt = x(1 − 0.1x − 0.05y) and "
    "dy/dt = y(0.8 − 0.04x − 0.1y), with populations in hundreds. At what populations can they "
    "coexist, and is that equilibrium stable?",
    {"a1": 1, "b11": 0.1, "b12": 0.05, "a2": 0.8, "b21": 0.04, "b22": 0.1}, ["x_eq", "stability"])

row("terse", "logistic_map_fixed_points",
    "logistic map x_{n+1} = r x_n (1 - x_n), r = 2.5: fixed points & stability",
    {"r": 2.5}, ["fixed_points", "stability"])
row("casual", "logistic_map_fixed_points",
    "logistic map r=3.2, fixed points? are any of them stable",
    {"r": 3.2}, ["fixed_points", "stability"])

row("equation", "logistic_map_two_cycle",
    "For x_{n+1} = 3.3x_n(1 − x_n), find the period-2 orbit and decide whether it is stable.",
    {"r": 3.3}, ["q", "stability"])
row("implicit", "logistic_map_two_cycle",
    "Take the logistic map with r = 3.5. Find the smaller of the two points it alternates between "
    "in its period-two cycle, and the multiplier of that cycle.",
    {"r": 3.5}, ["p", "multiplier"])

row("terse", "lorenz_equilibria",
    "Lorenz σ=10, ρ=28, β=8/3: number of equilibria, x of C+",
    {"sigma": 10, "rho": 28, "beta": 2.6666666666666665}, ["count", "x_c"])
row("casual", "lorenz_equilibria",
    "lorenz system w/ sigma 10, beta 2, rho 0.5 - how many equilibria and is the origin stable?",
    {"sigma": 10, "rho": 0.5, "beta": 2}, ["count", "origin_stability"])

row("implicit", "lorenz_hopf_threshold",
    "For the Lorenz equations with the classic values σ = 10 and β = 8/3, at what Rayleigh number "
    "do the two equilibria away from the origin lose their stability?",
    {"sigma": 10, "beta": 2.6666666666666665}, ["rho_H"])
row("terse", "lorenz_hopf_threshold",
    "Lorenz Hopf threshold: sigma=16, beta=4",
    {"sigma": 16, "beta": 4}, ["rho_H"])

row("word", "lotka_volterra_equilibrium",
    "Rabbits x and foxes y obey dx/dt = 0.6x − 0.03xy, dy/dt = −0.4y + 0.01xy, with t in years. "
    "Find the number of rabbits at the equilibrium where both species coexist, and the period of "
    "small oscillations around it.",
    {"a": 0.6, "b": 0.03, "c": 0.4, "d": 0.01}, ["x_eq", "period"])
row("terse", "lotka_volterra_equilibrium",
    "Lotka-Volterra a=1 b=0.5 c=0.75 d=0.25: equilibrium, omega",
    {"a": 1, "b": 0.5, "c": 0.75, "d": 0.25}, ["x_eq", "omega"])

row("terse", "logistic_map_lyapunov",
    "Lyapunov exponent, logistic map: r=2.8, x0=0.3, n=1000",
    {"r": 2.8, "x0": 0.3, "n": 1000}, ["lyapunov"])
row("casual", "logistic_map_lyapunov",
    "lyapunov exp of logistic map at r = 3.2, start at x0 = 0.5, average 500 iterates",
    {"r": 3.2, "x0": 0.5, "n": 500}, ["lyapunov"])

row("equation", "nonlinear_equilibrium_type",
    "Classify the equilibrium (1, 1) of x' = x − xy, y' = −y + xy using the linearization.",
    {"f": "x - x*y", "g": "-y + x*y", "x0": 1, "y0": 1}, ["type", "det"])
row("casual", "nonlinear_equilibrium_type",
    "damped pendulum x'=y, y'=-sin(x)-0.5y, what type of eq is (0,0)",
    {"f": "y", "g": "-sin(x) - 0.5*y", "x0": 0, "y0": 0}, ["type", "stability"])

row("word", "sir_epidemic",
    "An SIR model has transmission rate 0.5 per day and recovery rate 0.1 per day. At the start "
    "99.9% of the population is susceptible and 0.1% is infected. Find R0 and the largest fraction "
    "of the population infected at one time.",
    {"beta": 0.5, "gamma": 0.1, "S0": 0.999, "I0": 0.001}, ["R0", "I_max"])
row("implicit", "sir_epidemic",
    "In a town each infected person makes 0.75 infecting contacts per day, and people recover "
    "after four days on average. If 1% are infected at the start and everyone else is "
    "susceptible, what fraction of the town never catches the disease?",
    {"beta": 0.75, "gamma": 0.25, "S0": 0.99, "I0": 0.01}, ["S_inf", "R0"])
# ROWS_END

# --------------------------------------------------------------------------
# Writing the table
# --------------------------------------------------------------------------


def rounded(v):
    """A value as written in the table: numbers at 12 significant digits."""
    if isinstance(v, bool) or isinstance(v, str):
        return v
    if isinstance(v, int):
        return v
    if isinstance(v, (list, tuple)):
        return [rounded(x) for x in v]
    if isinstance(v, mp.mpc):
        return {"re": rounded(v.real), "im": rounded(v.imag)}
    x = float(mp.nstr(mp.mpf(v), 12, min_fixed=-mp.inf, max_fixed=mp.inf))
    if x == 0:
        return 0
    if x == int(x) and abs(x) < 1e15:
        return int(x)
    return x


def table(rows):
    """The rows as JSON lines, each with its expected results computed from its inputs."""
    lines = []
    for r in rows:
        values = COMPUTE[r["key"]](r["inputs"])
        expect = {o: rounded(values[o]) for o in r["out"]}
        obj = {"q": r["q"], "key": r["key"], "inputs": r["inputs"], "style": r["style"], "expect": expect}
        lines.append(json.dumps(obj, ensure_ascii=False))
    return lines


def main(rows=None, out=None, doc=None):
    """Writes the table beside this script (--print prints it); another table's script passes its own rows."""
    ap = argparse.ArgumentParser(description=(doc or __doc__).splitlines()[0])
    ap.add_argument("--print", action="store_true", help="print the rows instead of writing the file")
    args = ap.parse_args()
    lines = table(ROWS if rows is None else rows)
    if args.print:
        print("\n".join(lines))
    else:
        with open(out or OUT, "w", encoding="utf-8") as fh:
            fh.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
