"""Reference values of the dynamical-system capabilities (10).

Equilibria and their classification are exact on the rational values of the inputs (one
classifier for every planar equilibrium, a scalar Jacobian being a star); the Lyapunov
exponent of the logistic map is that of the attractor the exact orbit reaches.
"""

from fractions import Fraction

import mpmath as mp
import sympy

import refexpr
from ref_linear_systems import classify, fr, fx
from refcore import (ABSENT, NINTH, SEVENTH, THIRD, TWO_THIRDS, AnyOf, Capability, Num, mag,
                     moderate, mpf, nextdown, nextup, refuse, sexp, sig)


def linearized(typ, stab):
    """The stability of a nonlinear system's equilibrium as its linearisation shows it: a
    center or a degenerate type decides nothing."""
    if typ == "center" or typ.startswith("degenerate"):
        return typ, "linearization inconclusive"
    return typ, stab


def ref_brusselator_hopf(i):
    a, b = mpf(i["a"]), mpf(i["b"])
    if a <= 0 or b <= 0:
        refuse("domain")
    # Classified on the numbers as typed (the decimals of their shortest texts).
    A, B = Fraction(repr(float(i["a"]))), Fraction(repr(float(i["b"])))
    typ, stab = linearized(*classify(B - 1 - A * A, A * A, False, False))
    return {"x_eq": a, "y_eq": b / a, "b_critical": 1 + a * a, "type": typ, "stability": stab}


def gen_brusselator_hopf(rng):
    yield "example", {"a": 1.0, "b": 3.0}
    for a, b in [(1.0, 2.0), (1.0, 4.0), (2.0, 0.5), (0.1, 1.01), (0.5, 1.25), (1e-300, 1.0),
                 (1.34e154, 1.0), (1e300, 1e-300), (1e-160, 1.0), (1.0, nextup(2.0))]:
        yield "edge", {"a": a, "b": b}
    for _ in range(14):
        yield "random", {"a": mag(rng, -3, 3), "b": mag(rng, -3, 3)}
    for a, b in [(0.0, 1.0), (1.0, 0.0), (1.0, -1.0)]:
        yield "invalid", {"a": a, "b": b}


def ref_competing_species_equilibrium(i):
    a1, b11, b12, a2, b21, b22 = (fx(i[k]) for k in ("a1", "b11", "b12", "a2", "b21", "b22"))
    det = b11 * b22 - b12 * b21
    if det == 0:
        refuse("parallel nullclines")
    xs = (a1 * b22 - b12 * a2) / det
    ys = (b11 * a2 - b21 * a1) / det
    if xs <= 0 or ys <= 0:
        refuse("no coexistence equilibrium")
    J = [[-b11 * xs, -b12 * xs], [-b21 * ys, -b22 * ys]]
    T = J[0][0] + J[1][1]
    D = J[0][0] * J[1][1] - J[0][1] * J[1][0]
    scalar = J[0][1] == 0 and J[1][0] == 0 and J[0][0] == J[1][1]
    typ, stab = linearized(*classify(T, D, scalar, False))
    return {"x_eq": fr(xs), "y_eq": fr(ys), "type": typ, "stability": stab}


def gen_competing_species_equilibrium(rng):
    yield "issue", {"a1": 1.0, "b11": 1.0, "b12": 0.0, "a2": 1.0, "b21": 0.0, "b22": 1.0}
    yield "example", {"a1": 3.0, "b11": 1.0, "b12": 1.0, "a2": 2.0, "b21": 0.5, "b22": 1.0}
    for v in [(1.0, 1.0, 2.0, 1.0, 2.0, 1.0), (2.0, 1.0, 1.0, 1.0, -1.0, 1.0), (1.0, 0.0, 1.0, -1.0, -1.0, 0.0),
              (1.0, 2.0, 0.0, 3.0, 0.0, 1.5), (1.0, 0.1, 0.3, 1.0, 1.0, 3.0), (1e300, 1.0, 0.0, 1e300, 0.0, 1.0),
              (1e-300, 1e300, 0.0, 1e-300, 0.0, 1e300), (1.0, 1e-300, 1e-300, 1.0, 0.0, 1e-300)]:
        yield "edge", dict(zip(("a1", "b11", "b12", "a2", "b21", "b22"), v))
    for _ in range(16):
        b11, b22 = mag(rng, -1, 1), mag(rng, -1, 1)
        b12, b21 = sig(b11 * rng.uniform(-1, 1), 3), sig(b22 * rng.uniform(-1, 1), 3)
        yield "random", {"a1": mag(rng, -1, 1), "b11": b11, "b12": b12, "a2": mag(rng, -1, 1),
                         "b21": b21, "b22": b22}
    for v in [(1.0, 1.0, 2.0, 2.0, 2.0, 4.0), (1.0, 1.0, 2.0, 3.0, 1.0, 1.0)]:
        yield "invalid", dict(zip(("a1", "b11", "b12", "a2", "b21", "b22"), v))


def label(m):
    if abs(m) < 1:
        return "stable"
    if abs(m) > 1:
        return "unstable"
    return "neutral"


def ref_logistic_map_fixed_points(i):
    r = fx(i["r"])
    if not (0 < r <= 4):
        refuse("domain")
    fixed, mult = [Fraction(0)], [r]
    if r > 1:
        fixed.append(1 - 1 / r)
        mult.append(2 - r)
    return {"fixed_points": [fr(v) for v in fixed], "multipliers": [fr(v) for v in mult],
            "stability": [label(m) for m in mult], "count": len(fixed)}


def gen_logistic_map_fixed_points(rng):
    yield "example", {"r": 2.5}
    for r in [1.0, 0.5, 3.0, 2.0, 4.0, nextup(1.0), nextdown(3.0), nextup(3.0), 5e-324, 1e-300]:
        yield "edge", {"r": r}
    for _ in range(10):
        yield "random", {"r": sig(rng.uniform(0, 4), rng.choice([2, 4, 17]))}
    for r in [0.0, -1.0, 4.01, nextup(4.0)]:
        yield "invalid", {"r": r}


def ref_logistic_map_two_cycle(i):
    rr = fx(i["r"])
    if not (3 < rr <= 4):
        refuse("domain")
    r = mpf(i["r"])
    s = mp.sqrt((r - 3) * (r + 1))
    m = 4 + 2 * rr - rr * rr
    lab = label(m)
    if abs(abs(fr(m)) - 1) < mp.mpf(1e-14):
        lab = AnyOf("stable", "unstable", "neutral")
    return {"p": (r + 1 - s) / (2 * r), "q": (r + 1 + s) / (2 * r), "multiplier": fr(m),
            "stability": lab}


def gen_logistic_map_two_cycle(rng):
    yield "example", {"r": 3.2}
    for r in [4.0, 3.5, 3.449489742783178, nextup(3.0), 3.23606797749979, nextdown(4.0)]:
        yield "edge", {"r": r}
    for _ in range(10):
        yield "random", {"r": sig(rng.uniform(3, 4), rng.choice([2, 4, 17]))}
    for r in [3.0, 2.9, 4.5]:
        yield "invalid", {"r": r}


def ref_lorenz_equilibria(i):
    s, rho, b = mpf(i["sigma"]), mpf(i["rho"]), mpf(i["beta"])
    if s <= 0 or b <= 0 or rho <= 0:
        refuse("domain")
    if rho < 1:
        return {"origin_stability": "asymptotically stable", "count": 1, "x_c": ABSENT,
                "z_c": ABSENT}
    if rho == 1:
        return {"origin_stability": "marginal (rho = 1)", "count": 1, "x_c": ABSENT,
                "z_c": ABSENT}
    return {"origin_stability": "unstable", "count": 3, "x_c": mp.sqrt(b * (rho - 1)),
            "z_c": rho - 1}


def gen_lorenz_equilibria(rng):
    yield "example", {"sigma": 10.0, "rho": 28.0, "beta": 2.667}
    for s, rho, b in [(10.0, 0.5, 2.0), (10.0, 1.0, 2.0), (10.0, nextup(1.0), 2.0), (1e300, 1e300, 1e300),
                      (1.0, 1e300, 1e-300), (1.0, 1.7976931348623157e308, 1.7976931348623157e308)]:
        yield "edge", {"sigma": s, "rho": rho, "beta": b}
    for _ in range(10):
        yield "random", {"sigma": mag(rng, -3, 3), "rho": mag(rng, -3, 3), "beta": mag(rng, -3, 3)}
    yield "invalid", {"sigma": 0.0, "rho": 28.0, "beta": 2.667}


def ref_lorenz_hopf_threshold(i):
    s, b = mpf(i["sigma"]), mpf(i["beta"])
    if s <= 0 or b <= 0 or not fx(i["sigma"]) > fx(i["beta"]) + 1:
        refuse("domain")
    return {"rho_H": s * (s + b + 3) / (s - b - 1)}


def gen_lorenz_hopf_threshold(rng):
    yield "example", {"sigma": 10.0, "beta": 2.667}
    for s, b in [(10.0, 8.0 / 3.0), (4.0, 3.0), (nextup(4.0), 3.0), (1e300, 1.0), (1e200, 1e200 - 1e185),
                 (1e16 + 4.0, 1e16), (3.0, 1e-300)]:
        yield "edge", {"sigma": s, "beta": b}
    for _ in range(10):
        b = mag(rng, -3, 3)
        yield "random", {"sigma": sig(b + 1 + mag(rng, -3, 3), 6), "beta": b}
    for s, b in [(2.0, 1.0), (1.0, -1.0), (0.0, 1.0)]:
        yield "invalid", {"sigma": s, "beta": b}


def ref_lotka_volterra_equilibrium(i):
    a, b, c, d = (mpf(i[k]) for k in ("a", "b", "c", "d"))
    if min(a, b, c, d) <= 0:
        refuse("domain")
    w = mp.sqrt(a * c)
    return {"x_eq": c / d, "y_eq": a / b, "omega": w, "period": 2 * mp.pi / w}


def gen_lotka_volterra_equilibrium(rng):
    yield "example", {"a": 1.0, "b": 0.1, "c": 1.5, "d": 0.075}
    for v in [(1e300, 1.0, 1e300, 1.0), (1e-300, 1.0, 1e-300, 1.0), (1.0, 1e-300, 1.0, 1e300),
              (5e-324, 5e-324, 5e-324, 5e-324)]:
        yield "edge", dict(zip("abcd", v))
    for _ in range(10):
        yield "random", {k: mag(rng, -100, 100) for k in "abcd"}
    yield "invalid", {"a": 1.0, "b": 0.0, "c": 1.0, "d": 1.0}


SQ6 = 1 + mp.sqrt(6)


def ref_logistic_map_lyapunov(i):
    r, x0, n = mpf(i["r"]), mpf(i["x0"]), i["n"]
    if not (0 < r <= 4 and 0 < x0 < 1):
        refuse("domain")
    if n < 2 or n > 1000000 or n % 2:
        refuse("n")
    # Exact special orbits: onto 0 (r = 4, x0 = 1/2) and onto a fixed point.
    x1 = r * x0 * (1 - x0)
    x2 = r * x1 * (1 - x1)
    if x2 == 0:
        return {"lyapunov": mp.log(r), "attractor": "fixed point 0"}
    if x1 == x0 or x2 == x1:
        d = abs(r * (1 - 2 * (x1 if x2 == x1 else x0)))
        if d == 0:
            refuse("superstable")
        return {"lyapunov": mp.log(d), "attractor": "fixed point"}
    if r < 1:
        m, att, lyap = r, "fixed point 0", mp.log(r)
    elif r == 1:
        refuse("no settling at r = 1 (algebraic convergence)")
    elif r < 3:
        m = 2 - r
        if m == 0:
            refuse("superstable fixed point: the exponent is minus infinity")
        att, lyap = "fixed point", mp.log(abs(m))
    elif r == 3:
        refuse("no settling at r = 3")
    elif r < SQ6:
        m = 4 + 2 * r - r * r
        att, lyap = "2-cycle", mp.log(abs(m)) / 2
    else:
        refuse("no fixed point or 2-cycle attracts (period 4 or more, or chaos)")
    # Settling to 1e-14 takes about 32/|log10|m|| steps; within a whole rounding of the
    # bifurcation the double orbit may not settle in the transient limit.
    steps = 33 / max(-mp.log10(abs(m)), mp.mpf(10) ** -30)
    return {"lyapunov": lyap, "attractor": att, "__either__": steps > 2e5}


def gen_logistic_map_lyapunov(rng):
    yield "issue", {"r": 2.0, "x0": 0.3, "n": 1000}
    yield "example", {"r": 2.5, "x0": 0.3, "n": 1000}
    for r, x0, n in [(3.2, 0.3, 1000), (0.5, 0.3, 1000), (0.9, 0.3, 1000), (2.9, 0.3, 1000),
                     (2.0, 0.5, 10), (1.0, 0.3, 10), (3.0, 0.3, 10), (3.5, 0.3, 10), (3.9, 0.3, 10),
                     (4.0, 0.3, 10), (4.0, 0.5, 10), (4.0, 0.75, 10), (4.0, 0.25, 10),
                     (2.5, 0.6, 2), (nextup(2.0), 0.3, 1000), (2.0000001, 0.3, 1000),
                     (3.23606797749979, 0.3, 1000), (3.2, 0.3, 1000000), (1e-300, 0.5, 2),
                     (0.999, 1e-300, 100), (2.5, nextdown(1.0), 100)]:
        yield "edge", {"r": r, "x0": x0, "n": n}
    for _ in range(12):
        yield "random", {"r": sig(rng.uniform(0.05, 3.4), 4), "x0": sig(rng.uniform(0.01, 0.99), 3),
                         "n": rng.choice([2, 10, 1000])}
    for r, x0, n in [(2.5, 0.3, 1001), (2.5, 0.3, 0), (2.5, 0.0, 10), (4.5, 0.3, 10)]:
        yield "invalid", {"r": r, "x0": x0, "n": n}


def _equilibrium_near(fe, ge, P0):
    """The equilibrium that the accepted typed point P0 stands for: ("exact", P) with P
    the typed point or a nearby rational point where f and g vanish exactly, ("root",
    (x, y)) with x, y mpf at 80 digits (mpmath's findroot from P0), or ("typed", P0) when
    no root is found within 1e-6 of it."""
    X, Y = sympy.Symbol("x"), sympy.Symbol("y")

    def vanish(P):
        return all(sympy.simplify(e.subs(P)) == 0 for e in (fe, ge))

    if vanish(P0):
        return "exact", P0
    with mp.workdps(80):
        F = sympy.lambdify((X, Y), [fe, ge], modules="mpmath")
        J = sympy.lambdify((X, Y), [[sympy.diff(e, v) for v in (X, Y)] for e in (fe, ge)],
                           modules="mpmath")
        x0, y0 = mp.mpf(P0[X].p) / P0[X].q, mp.mpf(P0[Y].p) / P0[Y].q
        try:
            r = mp.findroot(lambda x, y: F(x, y), (x0, y0), J=lambda x, y: J(x, y),
                            tol=mp.mpf(10) ** -150, maxsteps=400)
        except (ZeroDivisionError, ValueError):
            return "typed", P0
        x, y = r[0], r[1]
        if abs(x - x0) > 1e-6 * max(1, abs(x0)) or abs(y - y0) > 1e-6 * max(1, abs(y0)):
            return "typed", P0
        P = {X: sympy.Rational(Fraction(str(mp.nstr(x, 70))).limit_denominator(2 ** 48)),
             Y: sympy.Rational(Fraction(str(mp.nstr(y, 70))).limit_denominator(2 ** 48))}
        if vanish(P):
            return "exact", P
        return "root", (x, y)


def _classify_values(J, noise):
    """(type, stability) from Jacobian values (sympy numbers or mpf), a value below noise
    times the size of its terms counting as 0 (no tolerance for exact rationals)."""

    flat = [J[r][k] for r in range(2) for k in range(2)]
    if all(isinstance(v, sympy.Basic) and v.is_Rational for v in flat):
        a, b, c, d = (Fraction(int(v.p), int(v.q)) for v in flat)
        T, D = a + d, a * d - b * c
        typ = classify(T, D, b == 0 and c == 0 and a == d, a == b == c == d == 0)
        return typ, tuple(fr(v) for v in (a, b, c, d, T, D))

    def num(v):
        return mp.mpf(str(sympy.N(v, 60))) if not isinstance(v, mp.mpf) else v

    a, b, c, d = (num(v) for v in flat)
    size = max(abs(a), abs(b), abs(c), abs(d))
    a, b, c, d = (v if abs(v) > noise * size else mp.mpf(0) for v in (a, b, c, d))
    T = a + d if abs(a + d) > noise * (abs(a) + abs(d)) else mp.mpf(0)
    D = a * d - b * c if abs(a * d - b * c) > noise * (abs(a * d) + abs(b * c)) else mp.mpf(0)
    Q = (a - d) ** 2 + 4 * b * c
    Q = Q if abs(Q) > noise * ((abs(a) + abs(d)) ** 2 + 4 * abs(b * c)) else mp.mpf(0)
    scalar = b == 0 and c == 0 and abs(a - d) <= noise * (abs(a) + abs(d))
    zero = a == b == c == d == 0
    # classify() decides from T, D and T^2 - 4 D: stand-ins with the signs found here
    sT, sD, sQ = (int(mp.sign(v)) for v in (T, D, Q))
    D_ = {-1: -1, 0: 0, 1: {1: Fraction(1, 8), 0: Fraction(1, 4), -1: Fraction(1)}[sQ]}[sD]
    return classify(Fraction(sT), Fraction(D_), scalar, zero), (a, b, c, d, T, D)


def ref_nonlinear_equilibrium_type(i):
    X, Y = sympy.Symbol("x"), sympy.Symbol("y")
    fe = refexpr.parse(i["f"], ["x", "y"])
    ge = refexpr.parse(i["g"], ["x", "y"])
    # The point as typed: the decimal text of each double.
    P0 = {X: sympy.Rational(repr(float(i["x0"]))), Y: sympy.Rational(repr(float(i["y0"])))}
    for e in (fe, ge):
        v = sympy.N(e.subs(P0), 40)
        if not v.is_finite or abs(v) > 1e-12:
            refuse("not an equilibrium")
    # The type belongs to the equilibrium that the accepted point stands for, not to the
    # rounding of the typed point: exact where it is a rational point, else at a root
    # refined to 80 digits; only a point that refines to no root is judged as typed,
    # with its rounding (1e-12 of the entries) deciding nothing.
    kind, P = _equilibrium_near(fe, ge, P0)
    Jsym = [[sympy.diff(e, v) for v in (X, Y)] for e in (fe, ge)]
    if kind == "root":
        with mp.workdps(80):
            Jf = sympy.lambdify((X, Y), Jsym, modules="mpmath")
            J = [[mp.mpf(v) for v in row] for row in Jf(*P)]
        (typ, stab), vals = _classify_values(J, mp.mpf(10) ** -40)
        choices = None
    else:
        J = [[sympy.simplify(e.subs(P)) for e in row] for row in Jsym]
        if any(not sympy.N(v, 40).is_finite for row in J for v in row):
            refuse("Jacobian not finite")
        rational = all(v.is_Rational for row in J for v in row)
        noise = 0 if rational else (mp.mpf(10) ** -40 if kind == "exact" else 1e-12)
        (typ, stab), vals = _classify_values(J, mp.mpf(noise))
        choices = None
        if kind == "typed":
            exact_kind, _ = _classify_values(J, mp.mpf(0))
            if exact_kind != (typ, stab):
                choices = [(typ, stab), exact_kind]
    a, b, c, d, T, D = vals
    scale = max(abs(a), abs(b), abs(c), abs(d))

    def inconclusive(t, st):
        return "linearization inconclusive" if t == "center" or t.startswith("degenerate") else st

    if choices:
        typ_out = AnyOf(*[t for t, _ in choices])
        stab_out = AnyOf(*[inconclusive(t, st) for t, st in choices])
    else:
        typ_out, stab_out = typ, inconclusive(typ, stab)
    if kind == "root":
        # values at a refined root: below 1e-13 of the entries they count as 0
        def val(v, sc=scale):
            return Num(v, scale=sc)
    else:
        def val(v, sc=None):
            return Num(v, exact=True)
    return {"type": typ_out, "stability": stab_out,
            "jacobian": [[val(v) for v in (a, b)], [val(v) for v in (c, d)]],
            "trace": val(T), "det": val(D, scale * scale)}


def _system(rng):
    p = sig(moderate(rng, -2, 1), 2) if rng.random() < 0.6 else 0.0
    q = sig(moderate(rng, -2, 1), 2) if rng.random() < 0.6 else 0.0
    J = [[sig(moderate(rng, -1, 1), 2) if rng.random() < 0.8 else 0.0 for _ in range(2)]
         for _ in range(2)]
    dx = f"(x - {p})" if p >= 0 else f"(x + {-p})"
    dy = f"(y - {q})" if q >= 0 else f"(y + {-q})"
    extra = rng.choice(["", f" + {dx}^2", f" - {dx}*{dy}", f" + sin({dy})^2", f" + {dy}^3"])
    f = f"{J[0][0]}*{dx} + {J[0][1]}*{dy}{extra}"
    g = f"{J[1][0]}*sin({dx}) + {J[1][1]}*{dy}"
    return f, g, p, q


def gen_nonlinear_equilibrium_type(rng):
    yield "example", {"f": "y", "g": "-sin(x) - 0.5*y", "x0": 0.0, "y0": 0.0}
    for f, g, x0, y0 in [("y", "-sin(x) - 0.5*y", 1.0, 0.0), ("y", "-x", 0.0, 0.0), ("x", "-y", 0.0, 0.0),
                         ("-x + y", "-y", 0.0, 0.0), ("-x", "-y", 0.0, 0.0), ("x^2", "y^2", 0.0, 0.0),
                         ("y", "0", 0.0, 0.0), ("-x", "0", 0.0, 0.0), ("x", "y", 1e-13, 0.0),
                         ("x", "y", 2e-12, 0.0), ("x - 0.1", "y", 0.1, 0.0),
                         ("1e300*x", "1e300*y", 0.0, 0.0), ("1e-300*x + y", "-x", 0.0, 0.0),
                         ("sin(x) - y", "x - cos(y) + 1", 0.0, 0.0)]:
        yield "edge", {"f": f, "g": g, "x0": x0, "y0": y0}
    for _ in range(16):
        f, g, p, q = _system(rng)
        yield "random", {"f": f, "g": g, "x0": p, "y0": q}
    yield "invalid", {"f": "y + z", "g": "x", "x0": 0.0, "y0": 0.0}


def ref_sir_epidemic(i):
    beta, gamma, S0, I0 = (mpf(i[k]) for k in ("beta", "gamma", "S0", "I0"))
    # S0 + I0 <= 1 on the sum as typed (0.999999999 + 1e-9 is 1); a sum within a rounding
    # of 1 may be read either way.
    if beta <= 0 or gamma <= 0 or not (0 < S0 and 0 < I0) or float(i["S0"]) + float(i["I0"]) > 1:
        refuse("domain")
    R0 = beta / gamma
    Imax = S0 + I0 - (1 + mp.log(R0 * S0)) / R0 if R0 * S0 > 1 else I0
    # final size: ln(S/S0) = R0 (S - S0 - I0), solved for L = ln S below 1/R0
    g = lambda L: L - mp.log(S0) - R0 * (mp.exp(L) - S0 - I0)
    hi = -mp.log(R0)
    lo = mp.log(S0) - R0 * (S0 + I0) - 1
    for _ in range(3000):
        mid = (lo + hi) / 2
        if g(mid) < 0:
            lo = mid
        else:
            hi = mid
        if hi - lo <= mp.mpf(10) ** -40 * max(1, abs(hi)):
            break
    Sinf = sexp((lo + hi) / 2)
    return {"R0": R0, "I_max": Imax, "S_inf": Sinf, "attack_rate": S0 - Sinf}


def gen_sir_epidemic(rng):
    yield "example", {"beta": 0.3, "gamma": 0.1, "S0": 0.99, "I0": 0.01}
    for b, g, s, i in [(0.1, 0.3, 0.5, 0.01), (0.2, 0.2, 1.0 - 1e-9, 1e-9), (1e300, 1e-5, 0.5, 0.01),
                       (1e-300, 1e-300, 0.5, 0.5), (1e300, 1e300, 1e-300, 1e-300), (30.0, 1.0, 0.5, 1e-300),
                       (0.3, 0.1, 5e-324, 0.5)]:
        yield "edge", {"beta": b, "gamma": g, "S0": s, "I0": i}
    for _ in range(12):
        S0 = sig(rng.uniform(0.01, 0.99), 3)
        yield "random", {"beta": mag(rng, -3, 1), "gamma": mag(rng, -3, 1), "S0": S0,
                         "I0": sig((1 - S0) * rng.uniform(0.001, 1), 3)}
    for b, g, s, i in [(0.3, 0.1, 0.0, 0.01), (0.3, 0.1, 0.99, 0.02), (0.0, 0.1, 0.5, 0.1)]:
        yield "invalid", {"beta": b, "gamma": g, "S0": s, "I0": i}


# ---- ordinary special values ------------------------------------------------------------


def special_brusselator_hopf(rng):
    for a, b in [(1.0, 2.0), (2.0, 5.0), (THIRD, 1.0 + NINTH), (0.5, 1.25), (1.0, 1.0), (3.0, 10.0),
                 (THIRD, 1.0), (2.0, 4.0), (0.1, 1.01), (SEVENTH, 2.0)]:
        yield "special", {"a": a, "b": b}


def special_competing_species_equilibrium(rng):
    names = ("a1", "b11", "b12", "a2", "b21", "b22")
    for v in [(3.0, 1.0, 2.0, 2.0, 1.0, 1.0), (1.0, 1.0, 0.5, 1.0, 0.5, 1.0), (1.0, 1.0, 2.0, 1.0, 2.0, 1.0),
              (1.0, 1.0, 0.0, 1.0, 0.0, 1.0), (2.0, 1.0, THIRD, 2.0, THIRD, 1.0), (1.0, 2.0, 1.0, 1.0, 1.0, 2.0),
              (1.0, 1.0, 1.0, 1.0, 1.0, 1.0), (3.0, 1.0, 1.0, 2.0, 1.0, 1.0), (1.0, 3.0, 1.0, 1.0, 1.0, 3.0),
              (10.0, 1.0, 0.5, 8.0, 0.25, 1.0), (1.0, TWO_THIRDS, THIRD, 1.0, THIRD, TWO_THIRDS)]:
        yield "special", dict(zip(names, v))


def special_logistic_map_fixed_points(rng):
    for r in [1.0, 2.0, 3.0, 4.0, 0.5, THIRD, TWO_THIRDS, 1.5, 2.5, 3.5, 1.0 + THIRD, 0.1, 0.0, 5.0]:
        yield "special", {"r": r}


def special_logistic_map_two_cycle(rng):
    for r in [3.0, 3.5, 4.0, 3.25, 3.1, 3.2, 3.4, 3.0 + THIRD, 3.0 + SEVENTH, 3.75, 5.0, 2.0]:
        yield "special", {"r": r}


def special_lorenz_equilibria(rng):
    for s, rho, b in [(10.0, 1.0, 8 / 3), (10.0, 28.0, 8 / 3), (10.0, 0.5, 8 / 3), (1.0, 2.0, 1.0),
                      (10.0, 2.0, THIRD), (THIRD, THIRD, THIRD), (1.0, 1.0, 1.0), (10.0, 24.74, 8 / 3),
                      (10.0, 0.0, 8 / 3), (16.0, 45.92, 4.0)]:
        yield "special", {"sigma": s, "rho": rho, "beta": b}


def special_lorenz_hopf_threshold(rng):
    for s, b in [(10.0, 8 / 3), (4.0, 3.0), (2.0, 1.0), (3.0, 1.0), (10.0, 1.0), (16.0, 4.0),
                 (1.0 + THIRD, THIRD), (5.0, 2.0 + THIRD), (10.0, 9.0), (10.0, THIRD)]:
        yield "special", {"sigma": s, "beta": b}


def special_lotka_volterra_equilibrium(rng):
    for v in [(1.0, 1.0, 1.0, 1.0), (1.0, 3.0, 1.0, 3.0), (2.0, 1.0, 3.0, 1.0), (THIRD, 1.0, 1.0, THIRD),
              (1.0, 0.5, 0.75, 0.25), (4.0, 2.0, 1.0, 0.5), (1.0, 7.0, 1.0, 7.0), (0.0, 1.0, 1.0, 1.0)]:
        yield "special", dict(zip("abcd", v))


def special_logistic_map_lyapunov(rng):
    for r, x0, n in [(2.0, 0.5, 10), (2.0, THIRD, 100), (4.0, THIRD, 10), (3.0, 0.5, 10),
                     (1.0, 0.5, 10), (0.5, 0.5, 10), (2.5, 0.6, 100), (2.5, 0.5, 100), (3.2, THIRD, 1000),
                     (1.5, THIRD, 100), (4.0, 0.5, 2), (3.5, 0.5, 10), (2.0, 0.1, 1000), (1.0 + THIRD, 0.25, 100)]:
        yield "special", {"r": r, "x0": x0, "n": n}


def special_nonlinear_equilibrium_type(rng):
    # Lotka-Volterra systems with integer rates: the coexistence point (c/d, a/b) typed as
    # its doubles is a center (linearization inconclusive), whatever the rounding.
    yield "issue", {"f": "x*(1 - y)", "g": "y*(-1 + 3*x)", "x0": 1 / 3, "y0": 1.0}
    for _ in range(10):
        a, b, c, d = (rng.randint(1, 9) for _ in range(4))
        yield "special", {"f": f"x*({a} - {b}*y)", "g": f"y*(-{c} + {d}*x)", "x0": c / d, "y0": a / b}
    for f, g, x0, y0 in [("x*(3 - x - 2*y)", "y*(2 - x - y)", 1.0, 1.0),
                         ("x*(1 - x - y)", "y*(0.75 - y - 0.5*x)", 0.5, 0.5),
                         ("x*(1 - x/3 - y)", "y*(-1 + x)", 1.0, 2 / 3),
                         ("x*(2 - 3*y)", "y*(-1 + 7*x)", 1 / 7, 2 / 3),
                         ("y", "-sin(x)", 3.141592653589793, 0.0), ("y", "-sin(x) - y", 3.141592653589793, 0.0),
                         ("y", "-sin(x)", 0.0, 0.0), ("y", "x - x^3", 1.0, 0.0), ("y", "x - x^3", 0.0, 0.0),
                         ("y", "-x*(3*x - 1)", 1 / 3, 0.0), ("y*(1 - 3*x)", "-x", 0.0, 0.0),
                         ("x*(1 - 3*y)", "y*(3*x - 1)", 1 / 3, 1 / 3), ("-x + y^2", "x - 2*y", 0.0, 0.0),
                         ("-x + y^2", "x - 2*y", 4.0, 2.0), ("x - y", "x^2 - 1/9", 1 / 3, 1 / 3),
                         ("-3*x + y", "x - 3*y", 0.0, 0.0), ("x^2 - y", "x - y", 1.0, 1.0),
                         ("y - x/3", "-x/3 - y + 2/3", 1.0, 1 / 3)]:
        yield "special", {"f": f, "g": g, "x0": x0, "y0": y0}


def special_sir_epidemic(rng):
    for b, g, s0, i0 in [(0.1, 0.1, 0.99, 0.01), (0.3, 0.1, 0.99, 0.01), (1.0, 0.5, 0.5, 0.5),
                         (THIRD, 0.1, 0.9, 0.1), (0.2, 0.1, 0.5, 0.01), (2.0, 1.0, 0.5, 0.5),
                         (0.5, 0.25, TWO_THIRDS, THIRD), (1.0, 1.0, 0.999, 0.001), (3.0, 1.0, THIRD, 0.01),
                         (1.0, 0.5, 1.0, 0.0)]:
        yield "special", {"beta": b, "gamma": g, "S0": s0, "I0": i0}


CAPS = [
    Capability("brusselator_hopf", gen_brusselator_hopf, ref_brusselator_hopf, dps=60,
               special=special_brusselator_hopf),
    Capability("competing_species_equilibrium", gen_competing_species_equilibrium,
               ref_competing_species_equilibrium, dps=60,
               special=special_competing_species_equilibrium),
    Capability("logistic_map_fixed_points", gen_logistic_map_fixed_points,
               ref_logistic_map_fixed_points, dps=60,
               special=special_logistic_map_fixed_points),
    Capability("logistic_map_two_cycle", gen_logistic_map_two_cycle, ref_logistic_map_two_cycle,
               dps=60,
               special=special_logistic_map_two_cycle),
    Capability("lorenz_equilibria", gen_lorenz_equilibria, ref_lorenz_equilibria, dps=60,
               special=special_lorenz_equilibria),
    Capability("lorenz_hopf_threshold", gen_lorenz_hopf_threshold, ref_lorenz_hopf_threshold,
               dps=60,
               special=special_lorenz_hopf_threshold),
    Capability("lotka_volterra_equilibrium", gen_lotka_volterra_equilibrium,
               ref_lotka_volterra_equilibrium, dps=60,
               special=special_lotka_volterra_equilibrium),
    Capability("logistic_map_lyapunov", gen_logistic_map_lyapunov, ref_logistic_map_lyapunov,
               dps=60,
               special=special_logistic_map_lyapunov),
    Capability("nonlinear_equilibrium_type", gen_nonlinear_equilibrium_type,
               ref_nonlinear_equilibrium_type, kappa=False,
               special=special_nonlinear_equilibrium_type),
    Capability("sir_epidemic", gen_sir_epidemic, ref_sir_epidemic, dps=60,
               special=special_sir_epidemic),
]
