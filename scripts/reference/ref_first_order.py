"""Reference values of the first-order ODE capabilities (24)."""

import math

import mpmath as mp
import sympy

import refexpr
from refcore import (ABSENT, SEVENTH, THIRD, TWO_THIRDS, ZERO_ONE, AnyOf, Capability, Num, mag,
                     moderate, mpf, near, nextdown, nextup, refuse, sexp, sig, spow, sweep, times)

LN2 = mp.log(2)


def nums(*names):
    return names


# ---- exponential models -----------------------------------------------------------------


def ref_radiometric_age(i):
    T, p = mpf(i["T"]), mpf(i["p"])
    if not (T > 0 and 0 < p <= 1):
        refuse("domain")
    return {"t": -T * mp.log(p) / LN2}


def gen_radiometric_age(rng):
    yield "issue", {"T": 5730.0, "p": 0.999999999}
    yield "example", {"T": 5730.0, "p": 0.25}
    for _ in range(14):
        yield "random", {"T": mag(rng), "p": rng.choice([rng.random(), 1 - mag(rng, -16, -1),
                                                        mag(rng, -320, -1)])}
    for p in [1.0, nextdown(1.0), 0.5, 5e-324, 2.2250738585072014e-308, 1e-300]:
        yield "edge", {"T": mag(rng, -300, 300), "p": p}
    for T, p in [(1e308, 1e-300), (1e300, 0.5), (5e-324, 0.1), (1.0, 1 - 1e-16)]:
        yield "range", {"T": T, "p": p}
    for T, p in [(0.0, 0.5), (-1.0, 0.5), (1.0, 0.0), (1.0, nextup(1.0)), (1.0, -0.25)]:
        yield "invalid", {"T": T, "p": p}


def ref_doubling_time(i):
    k = mpf(i["k"])
    if k == 0:
        refuse("k = 0")
    return {"t_char": LN2 / abs(k), "kind": "doubling time" if k > 0 else "half-life"}


def gen_doubling_time(rng):
    yield "example", {"k": 0.07}
    for _ in range(10):
        yield "random", {"k": mag(rng, neg=True)}
    for k in [5e-324, -5e-324, 1e-308, 1.7976931348623157e308, -1e-300]:
        yield "range", {"k": k}
    for k in [0.0, -0.0]:
        yield "invalid", {"k": k}


def ref_exponential_growth_value(i):
    y0, k, t = mpf(i["y0"]), mpf(i["k"]), mpf(i["t"])
    return {"y": times(y0, sexp(k * t))}


def gen_exponential_growth_value(rng):
    yield "example", {"y0": 100.0, "k": 0.03, "t": 10.0}
    for _ in range(14):
        yield "random", {"y0": mag(rng, neg=True), "k": mag(rng, -10, 3, neg=True),
                         "t": mag(rng, -10, 3, neg=True)}
    for _ in range(6):
        # exponents near the double range with a compensating start value
        x = rng.uniform(650, 1400)
        yield "range", {"y0": sig(10.0 ** -rng.uniform(1, 300), 4), "k": sig(x / 100, 6),
                        "t": 100.0}
    for y0, k, t in [(1e300, 1.0, 100.0), (1.0, 710.0, 1.0), (1.0, -800.0, 1.0),
                     (1e-300, 1e200, 1e-197), (0.0, 1e300, 1e300), (1e-300, 1.0, 1400.0),
                     (1e300, -1.0, 1400.0), (1.0, 1e-300, 1e-20)]:
        yield "range", {"y0": y0, "k": k, "t": t}


def ref_half_life_decay(i):
    N0, T, t = mpf(i["N0"]), mpf(i["T"]), mpf(i["t"])
    if T <= 0:
        refuse("T <= 0")
    return {"N": times(N0, sexp(-t / T * LN2)), "k": LN2 / T}


def gen_half_life_decay(rng):
    yield "example", {"N0": 80.0, "T": 3.0, "t": 9.0}
    for _ in range(12):
        yield "random", {"N0": mag(rng, neg=True), "T": mag(rng), "t": mag(rng, neg=True)}
    for N0, T, t in [(1.0, 1.0, 1100.0), (1e300, 1.0, -100.0), (1e300, 1.0, -2000.0),
                     (1e-300, 1.0, -1900.0), (1.0, 5e-324, 1e-320), (1.0, 1e-300, 1e-312),
                     (1.0, 1.0, 5e-324)]:
        yield "range", {"N0": N0, "T": T, "t": t}
    for T in [0.0, -0.0, -3.0]:
        yield "invalid", {"N0": 1.0, "T": T, "t": 1.0}


def ref_exponential_time_to_reach(i):
    y0, y1, k = mpf(i["y0"]), mpf(i["y1"]), mpf(i["k"])
    if k == 0 or y0 == 0 or y1 / y0 <= 0:
        refuse("domain")
    t = mp.log(y1 / y0) / k
    if t < 0:
        refuse("not reached")
    return {"t": t}


def gen_exponential_time_to_reach(rng):
    yield "example", {"y0": 100.0, "y1": 300.0, "k": 0.05}
    for _ in range(12):
        y0 = mag(rng, neg=True)
        y1 = math.copysign(mag(rng), y0)
        k = mag(rng, -300, 300)
        if abs(y1) < abs(y0):
            k = -k
        yield "random", {"y0": y0, "y1": y1, "k": k}
    for y0, y1, k in [(1e-300, 1e300, 1e-300), (1e300, 1e-300, -5e-324), (1.0, nextup(1.0), 1.0),
                      (1.0, 1.0, 3.0), (5e-324, 1.7976931348623157e308, 1.0),
                      (1.0, 2.0, 5e-324)]:
        yield "range", {"y0": y0, "y1": y1, "k": k}
    for y0, y1, k in [(1.0, 2.0, 0.0), (0.0, 2.0, 1.0), (1.0, -2.0, 1.0), (1.0, 2.0, -1.0),
                      (1.0, 0.0, -1.0)]:
        yield "invalid", {"y0": y0, "y1": y1, "k": k}


def ref_exponential_from_two_points(i):
    t1, y1, t2, y2 = (mpf(i[n]) for n in ("t1", "y1", "t2", "y2"))
    if t1 == t2 or y1 == 0 or y2 / y1 <= 0:
        refuse("domain")
    k = mp.log(y2 / y1) / (t2 - t1)
    return {"k": k, "y0": y1 * sexp(-k * t1)}


def gen_exponential_from_two_points(rng):
    yield "example", {"t1": 2.0, "y1": 100.0, "t2": 5.0, "y2": 300.0}
    for _ in range(12):
        y1 = mag(rng, -100, 100, neg=True)
        yield "random", {"t1": moderate(rng, -2, 3), "y1": y1, "t2": moderate(rng, -2, 3),
                         "y2": math.copysign(mag(rng, -100, 100), y1)}
    for t1, y1, t2, y2 in [(-1e308, 1.0, 1e308, 2.0), (0.0, 1e-300, 1e-300, 1e300),
                           (-1000.0, 1.0, -999.0, 100.0), (-100.0, 1.0, -99.0, 100.0),
                           (1.0, 5.0, nextup(1.0), 5.0), (1e300, 2.0, -1e300, 1.0)]:
        yield "range", {"t1": t1, "y1": y1, "t2": t2, "y2": y2}
    for t1, y1, t2, y2 in [(1.0, 1.0, 1.0, 2.0), (1.0, 0.0, 2.0, 2.0), (1.0, 1.0, 2.0, -2.0)]:
        yield "invalid", {"t1": t1, "y1": y1, "t2": t2, "y2": y2}


# ---- nonlinear equations --------------------------------------------------------------


def ref_bernoulli_equation(i):
    p, q, n, y0, t = (mpf(i[k]) for k in ("p", "q", "n", "y0", "t"))
    if p == 0 or n == 1 or y0 <= 0 or t < 0:
        refuse("domain")
    m = 1 - n
    r = q / p
    a = spow(y0, m)
    v = r + times(a - r, sexp(-m * p * t))
    # v moves monotonically from y0^m towards q/p, so it stays positive up to t exactly
    # when it is positive at t.
    if v <= 0:
        refuse("the solution reaches zero or becomes unbounded")
    return {"y": spow(v, 1 / m)}


def gen_bernoulli_equation(rng):
    yield "issue", {"p": 1.0, "q": 0.0, "n": 0.0, "y0": 1.0, "t": 28.0}
    yield "example", {"p": 1.0, "q": 1.0, "n": 2.0, "y0": 0.5, "t": 1.0}
    for _ in range(16):
        yield "random", {"p": moderate(rng, -2, 1), "q": moderate(rng, -2, 1),
                         "n": rng.choice([0.0, 0.5, 2.0, 3.0, -1.0, sig(rng.uniform(-3, 4), 3)]),
                         "y0": mag(rng, -5, 5), "t": mag(rng, -4, 2)}
    for p, q, n, y0, t in [(1.0, 0.0, 0.0, 1.0, 700.0), (1.0, 0.0, 2.0, 1.0, 1000.0),
                           (-1.0, 1.0, 2.0, 0.5, 1e-12), (1.0, 1.0, 2.0, 2.0, 0.5),
                           (1.0, 1.0, 2.0, 2.0, 1.0), (1e-300, 1.0, 0.0, 1.0, 1.0),
                           (1.0, 1.0, 0.5, 1e300, 1.0), (2.0, 3.0, 3.0, 1e-150, 1.0),
                           (1.0, 1.0, 1e-300, 1.0, 1.0), (1.0, 1.0, 100.0, 1.0, 1e-3)]:
        yield "range", {"p": p, "q": q, "n": n, "y0": y0, "t": t}
    for p, q, n, y0, t in [(0.0, 1.0, 2.0, 1.0, 1.0), (1.0, 1.0, 1.0, 1.0, 1.0),
                           (1.0, 1.0, 2.0, 0.0, 1.0), (1.0, 1.0, 2.0, 1.0, -1.0)]:
        yield "invalid", {"p": p, "q": q, "n": n, "y0": y0, "t": t}


def ref_quadratic_ode_blowup(i):
    k, y0, t = mpf(i["k"]), mpf(i["y0"]), mpf(i["t"])
    if t < 0:
        refuse("t < 0")
    D = 1 - k * y0 * t
    if D <= 0:
        refuse("blows up before t")
    out = {"y": y0 / D}
    out["blowup_time"] = 1 / (k * y0) if k * y0 > 0 else ABSENT
    return out


def gen_quadratic_ode_blowup(rng):
    yield "example", {"k": 1.0, "y0": 0.5, "t": 1.0}
    for _ in range(12):
        yield "random", {"k": moderate(rng, -3, 3), "y0": moderate(rng, -3, 3),
                         "t": mag(rng, -5, 3)}
    for k, y0, t in [(1e-160, 1e-160, 1.0), (1e200, 1e200, 1e-300), (1.0, 0.5, 1.9999999999),
                     (1.0, 0.5, 2.0), (0.0, 3.0, 1e300), (-1e300, 1e300, 1e300),
                     (1e-300, 1e-10, 1e300), (1.0, 1e-300, 1e-300)]:
        yield "range", {"k": k, "y0": y0, "t": t}
    yield "invalid", {"k": 1.0, "y0": 1.0, "t": -1.0}


def ref_autonomous_equilibria(i):
    y = sympy.Symbol("y")
    try:
        expr = refexpr.parse(i["f"], ["y"])
    except Exception:
        refuse("unreadable")
    if expr.has(sympy.pi) or expr.has(sympy.E) or not expr.is_polynomial(y):
        refuse("not a polynomial with rational coefficients")
    try:
        P = sympy.Poly(sympy.expand(expr), y, domain="QQ")
    except Exception:
        refuse("not a polynomial in y")
    if P.degree() < 1 or P.degree() > 8:
        refuse("degree", says="polynomials of degree 1 to 8 are supported")
    found = []
    for Q, _ in P.sqf_list()[1]:
        Q = sympy.Poly(Q, y)
        for (lo, hi), _ in Q.intervals():
            found.append(_refine_root(Q, lo, hi))
    found.sort()
    # The sign of f between neighbouring equilibria, evaluated exactly at rational points
    # placed between their 45-digit values.
    samples = []
    if found:
        samples.append(found[0] - max(1, abs(found[0])))
        samples += [(u + v) / 2 for u, v in zip(found, found[1:])]
        samples.append(found[-1] + max(1, abs(found[-1])))
    signs = [int(sympy.sign(P.eval(_rational(x)))) for x in samples]
    eq, st = [], []
    for k, v in enumerate(found):
        left, right = signs[k], signs[k + 1]
        if left > 0 and right < 0:
            lab = "stable"
        elif left < 0 and right > 0:
            lab = "unstable"
        else:
            lab = "semi-stable"
        eq.append(v)
        st.append(lab)
    for a, b in zip(eq, eq[1:]):
        if b - a <= mp.mpf(1e-15) * max(abs(a), abs(b)):
            refuse("two equilibria within a rounding of each other")
    return {"equilibria": [Num(v, scale=1e-300) for v in eq], "stability": st,
            "count": len(eq)}


def _refine_root(P, a, b):
    """The root of P in the isolating interval [a, b], to about 45 digits."""
    for _ in range(60):
        if a == b or (a * b > 0 and (b - a) <= sympy.Rational(1, 10 ** 45) * min(abs(a), abs(b))):
            break
        a, b = P.refine_root(a, b, eps=(b - a) / 10 ** 30)
    mid = (a + b) / 2
    return mp.mpf(mid.p) / mp.mpf(mid.q)


def _rational(x):
    """The exact rational value of an mpf."""
    sign, man, exp, _ = x._mpf_
    return (-1) ** sign * sympy.Rational(int(man)) * sympy.Rational(2) ** int(exp)


def _poly_text(rng, roots):
    parts = []
    for r in roots:
        parts.append(f"(y - {r})" if not r.startswith("-") else f"(y + {r[1:]})")
    lead = rng.choice(["", "-", "2*", "-0.5*", "3*"])
    return lead + "*".join(parts)


def gen_autonomous_equilibria(rng):
    yield "issue", {"f": "y^2-1e300"}
    yield "issue", {"f": "1e300*y+5+y^2"}
    yield "issue", {"f": "y+pi"}
    yield "issue-slow", {"f": "(y-1e-300)*(y-1e300)*(y-1/3)*(y-2)*(y-3)*(y-5)"}
    yield "example", {"f": "y*(1 - y)"}
    for f in ["y^3 - y", "-y", "y^2", "(y - 1)^2*(y + 1)", "y^3", "y^2 - 2", "3*y - 1",
              "y^2 + 1", "y^8 - 1", "y^4 - 4*y^2 + 4", "0.1*y^2 - 0.02", "y^2 - 1e-300",
              "y*(y - 1e-200)", "y^2 - 2*y + 0.999999999999", "y^7 - 3y^5 + y", "1e-300*y - 1",
              "y - 1e300", "y^5 - 1e-280*y"]:
        yield "edge", {"f": f}
    for _ in range(14):
        k = rng.randint(1, 6)
        roots = []
        for _ in range(k):
            r = sig(moderate(rng, -4, 4), rng.choice([1, 2, 3]))
            roots.append(repr(r) if rng.random() < 0.7 else f"{rng.randint(-9, 9)}/{rng.randint(1, 9)}")
        if rng.random() < 0.3:
            roots.append(roots[0])
        txt = _poly_text(rng, roots)
        if rng.random() < 0.3:
            txt += f" + {sig(moderate(rng, -3, 1), 2)}"
        yield "random", {"f": txt}
    for f in ["5", "0", "y^9", "sin(y)", "sqrt(2)*y", "y + t"]:
        yield "invalid", {"f": f}


# ---- linear equations and applications -------------------------------------------------


def ref_linear_first_order(i):
    a, b, y0, t = (mpf(i[k]) for k in ("a", "b", "y0", "t"))
    if a == 0:
        refuse("a = 0")
    s = b / a
    x = -a * t
    if x > 1e6:
        return {"y": mp.inf if y0 != s else s, "y_steady": s}
    return {"y": times(y0, sexp(x)) - s * mp.expm1(x), "y_steady": s}


def gen_linear_first_order(rng):
    yield "example", {"a": 2.0, "b": 6.0, "y0": 1.0, "t": 1.0}
    for _ in range(14):
        yield "random", {"a": moderate(rng, -4, 2), "b": moderate(rng, -3, 3),
                         "y0": moderate(rng, -3, 3), "t": mag(rng, -6, 2, neg=True)}
    for a, b, y0, t in [(1e-5, 1.0, 0.0, 1.0), (1e-300, 1.0, 0.0, 1.0), (1.0, 1.0, 0.0, 1e-14),
                        (1.0, 1.0, 0.0, 1e-300), (-1000.0, 1.0, 1.0, 1.0),
                        (1e-300, 1e-300, 1.0, 1e300), (1e300, 1e300, 0.0, 1e-300),
                        (1.0, 1e308, -1e308, 1.0)]:
        yield "range", {"a": a, "b": b, "y0": y0, "t": t}
    yield "invalid", {"a": 0.0, "b": 1.0, "y0": 1.0, "t": 1.0}


def ref_linear_first_order_exponential_forcing(i):
    a, b, c, y0, t = (mpf(i[k]) for k in ("a", "b", "c", "y0", "t"))
    s = a + c
    decay = sexp(-a * t)
    if abs(a * t) > 1e6 or abs(c * t) > 1e6:
        if decay == 0 and c * t < 700:
            return {"y": mp.mpf(0) if s != 0 else mp.mpf(0), "resonant": s == 0}
        refuse("exponent beyond any range")
    if s == 0:
        y = (y0 + b * t) * decay
        res = True
    else:
        # b/(a+c) (e^(ct) - e^(-at)) = b e^(-at) (e^((a+c)t) - 1)/(a+c)
        y = y0 * decay + b * decay * mp.expm1(s * t) / s
        res = False
    return {"y": y, "resonant": res}


def gen_linear_first_order_exponential_forcing(rng):
    yield "example", {"a": 1.0, "b": 2.0, "c": 0.5, "y0": 0.0, "t": 2.0}
    for _ in range(12):
        yield "random", {"a": moderate(rng, -2, 1), "b": moderate(rng, -2, 2),
                         "c": moderate(rng, -2, 1), "y0": moderate(rng, -2, 2),
                         "t": mag(rng, -4, 1.5, neg=True)}
    for a, c in [(1.0, -0.99999), (1.0, -0.999995), (0.3, -0.30000000000000004), (0.3, -0.3),
                 (1.0, nextdown(-1.0)), (2.5, -2.5000000001)]:
        yield "near-resonance", {"a": a, "b": 2.0, "c": c, "y0": 0.0, "t": 2.0}
    for a, b, c, y0, t in [(-1000.0, 1.0, 0.0, 1.0, 1.0), (1.0, 1.0, 1.0, 1.0, 1e-300),
                           (1e-300, 1.0, 1e-300, 0.0, 1.0), (1.0, 1e300, 2.0, 0.0, 300.0)]:
        yield "range", {"a": a, "b": b, "c": c, "y0": y0, "t": t}


def ref_linear_drag_velocity(i):
    m, c, g, v0, t = (mpf(i[k]) for k in ("m", "c", "g", "v0", "t"))
    if m <= 0 or c <= 0:
        refuse("domain")
    vt = m * g / c
    x = -c * t / m
    if x > 1e6:
        refuse("beyond the double range")
    return {"v": times(v0, sexp(x)) - vt * mp.expm1(x), "v_terminal": vt}


def gen_linear_drag_velocity(rng):
    yield "example", {"m": 2.0, "c": 0.5, "g": 9.81, "v0": 0.0, "t": 3.0}
    for _ in range(12):
        yield "random", {"m": mag(rng, -3, 4), "c": mag(rng, -3, 3), "g": moderate(rng, -1, 2),
                         "v0": moderate(rng, -2, 3), "t": mag(rng, -4, 3, neg=True)}
    for m, c, g, v0, t in [(2.0, 0.5, 9.81, 0.0, 1e-12), (2.0, 0.5, 9.81, 0.0, 1e-300),
                           (1.0, 1000.0, 9.81, 0.0, -1.0), (1e200, 1.0, 1e200, 0.0, 1.0),
                           (1e-300, 1e-300, 9.81, 0.0, 1.0), (1e300, 1e-300, 9.81, 0.0, 1e-20),
                           (2.0, 0.5, 9.81, 39.24, 5.0)]:
        yield "range", {"m": m, "c": c, "g": g, "v0": v0, "t": t}
    for m, c in [(0.0, 1.0), (1.0, 0.0), (-1.0, 1.0)]:
        yield "invalid", {"m": m, "c": c, "g": 9.81, "v0": 0.0, "t": 1.0}


def ref_quadratic_drag_velocity(i):
    m, c, g, v0, t = (mpf(i[k]) for k in ("m", "c", "g", "v0", "t"))
    if m <= 0 or c <= 0 or g <= 0 or v0 < 0 or t < 0:
        refuse("domain")
    vt = mp.sqrt(m * g / c)
    u = g * t / vt
    if v0 == vt:
        v = vt
    elif v0 < vt:
        v = vt * mp.tanh(u + mp.atanh(v0 / vt))
    else:
        v = vt / mp.tanh(u + mp.atanh(vt / v0))
    return {"v": v, "v_terminal": vt}


def gen_quadratic_drag_velocity(rng):
    yield "example", {"m": 80.0, "c": 0.25, "g": 9.81, "v0": 0.0, "t": 5.0}
    for _ in range(12):
        yield "random", {"m": mag(rng, -3, 4), "c": mag(rng, -4, 2), "g": mag(rng, -1, 2),
                         "v0": rng.choice([0.0, mag(rng, -2, 3)]), "t": mag(rng, -4, 3)}
    for m, c, g, v0, t in [(80.0, 0.25, 9.81, 100.0, 5.0), (1e300, 1e-300, 1e300, 0.0, 1.0),
                           (1e-300, 1e300, 1e-300, 0.0, 1.0), (80.0, 0.25, 9.81, 0.0, 1e-300),
                           (80.0, 0.25, 9.81, 1e308, 1e-300), (1.0, 1.0, 1.0, 0.0, 1e300)]:
        yield "range", {"m": m, "c": c, "g": g, "v0": v0, "t": t}
    yield "invalid", {"m": 80.0, "c": 0.0, "g": 9.81, "v0": 0.0, "t": 5.0}


def ref_gompertz_growth(i):
    y0, r, K, t = (mpf(i[k]) for k in ("y0", "r", "K", "t"))
    if y0 <= 0 or K <= 0:
        refuse("domain")
    return {"y": K * sexp(times(mp.log(y0 / K), sexp(-r * t)))}


def gen_gompertz_growth(rng):
    yield "issue", {"y0": 1e-300, "r": 0.3, "K": 1e300, "t": 5.0}
    yield "example", {"y0": 10.0, "r": 0.3, "K": 1000.0, "t": 5.0}
    for _ in range(12):
        yield "random", {"y0": mag(rng, -200, 200), "r": moderate(rng, -3, 1),
                         "K": mag(rng, -200, 200), "t": mag(rng, -3, 2, neg=True)}
    for y0, r, K, t in [(1e-300, 1.0, 1e300, 1.0), (1e-300, 1.0, 1e300, 0.0),
                        (10.0, 1.0, 1000.0, -1000.0), (1e6, -1.0, 1.0, 10.0),
                        (5e-324, 1.0, 1.7976931348623157e308, 10.0), (1e300, 1.0, 1e-300, 3.0)]:
        yield "range", {"y0": y0, "r": r, "K": K, "t": t}
    yield "invalid", {"y0": -10.0, "r": 0.3, "K": 1000.0, "t": 5.0}


def ref_logistic_harvesting(i):
    r, K, H = mpf(i["r"]), mpf(i["K"]), mpf(i["H"])
    if r <= 0 or K <= 0 or H < 0:
        refuse("domain")
    Hc = r * K / 4
    if H > Hc:
        if H - Hc > mp.mpf(1e-14) * Hc:
            refuse("no equilibrium")
        # Within a rounding of r K / 4 (r = 1/3 typed as its double, K = 12, H = 1): the
        # critical harvest the user means, or the refusal the exact doubles give.
        return {"y_high": K / 2, "y_low": K / 2, "H_critical": Hc,
                "stability_high": "semi-stable", "stability_low": "semi-stable",
                "__either__": True}
    if H == Hc:
        return {"y_high": K / 2, "y_low": K / 2, "H_critical": Hc,
                "stability_high": "semi-stable", "stability_low": "semi-stable"}
    s = mp.sqrt(1 - 4 * H / (r * K))
    yh = K / 2 * (1 + s)
    yl = H * K / (r * yh)
    close = (Hc - H) <= mp.mpf(1e-14) * Hc
    sh = AnyOf("stable", "semi-stable") if close else "stable"
    sl = AnyOf("unstable", "semi-stable") if close else "unstable"
    return {"y_high": yh, "y_low": yl, "H_critical": Hc, "stability_high": sh,
            "stability_low": sl}


def gen_logistic_harvesting(rng):
    yield "example", {"r": 0.5, "K": 1000.0, "H": 100.0}
    for _ in range(12):
        r, K = mag(rng, -3, 3), mag(rng, -3, 6)
        yield "random", {"r": r, "K": K, "H": sig(rng.random() * r * K / 4, 4)}
    for r, K, H in [(1.0, 400.0, 100.0), (1.0, 400.0, nextdown(100.0)), (0.1, 3.0, 0.075),
                    (1e300, 1e300, 1e300), (1e-300, 1e-300, 0.0), (1e300, 4.0, 1e299),
                    (1e-200, 1e-200, 1e-300), (2.0, 5.0, 0.0)]:
        yield "range", {"r": r, "K": K, "H": H}
    for r, K, H in [(0.5, 1000.0, 200.0), (0.0, 1.0, 0.0), (1.0, 1.0, -1.0)]:
        yield "invalid", {"r": r, "K": K, "H": H}


def ref_logistic_inflection(i):
    P0, r, K = mpf(i["P0"]), mpf(i["r"]), mpf(i["K"])
    if not (r > 0 and K > 0 and 0 < P0 < K / 2):
        refuse("domain")
    return {"t_inflection": mp.log(K / P0 - 1) / r, "P_inflection": K / 2,
            "max_rate": r * K / 4}


def gen_logistic_inflection(rng):
    yield "example", {"P0": 10.0, "r": 0.5, "K": 1000.0}
    for _ in range(12):
        K = mag(rng, -100, 100)
        yield "random", {"P0": sig(K * 10 ** -rng.uniform(0.31, 20), 4), "r": mag(rng, -5, 3),
                         "K": K}
    for P0, r, K in [(1e-300, 1e-300, 1e300), (nextdown(500.0), 1.0, 1000.0),
                     (5e-324, 1.0, 1.7976931348623157e308), (1.0, 1e300, 1e300),
                     (1e-300, 5e-324, 1.0)]:
        yield "range", {"P0": P0, "r": r, "K": K}
    for P0, r, K in [(500.0, 1.0, 1000.0), (700.0, 1.0, 1000.0), (1.0, 0.0, 10.0)]:
        yield "invalid", {"P0": P0, "r": r, "K": K}


def ref_logistic_value(i):
    P0, r, K, t = (mpf(i[k]) for k in ("P0", "r", "K", "t"))
    if P0 <= 0 or K <= 0 or r <= 0:
        refuse("domain")
    x = -r * t
    if x > 1e6:
        den = mp.mpf(-1) if P0 > K else mp.mpf(1)
        if P0 < K:
            return {"P": mp.mpf(0)}
    else:
        # K e^x + P0 (1 - e^x), in a form that does not cancel for small x
        den = K * mp.exp(x) - P0 * mp.expm1(x)
    if den <= 0:
        refuse("the solution does not exist at t")
    return {"P": K * P0 / den}


def gen_logistic_value(rng):
    yield "issue", {"P0": 1e-300, "r": 1.0, "K": 1e10, "t": 1000.0}
    yield "example", {"P0": 10.0, "r": 0.5, "K": 1000.0, "t": 8.0}
    for _ in range(14):
        yield "random", {"P0": mag(rng, -200, 200), "r": mag(rng, -4, 2), "K": mag(rng, -200, 200),
                         "t": mag(rng, -3, 3, neg=True)}
    for P0, r, K, t in [(10.0, 0.5, 1000.0, -2000.0), (1e300, 1.0, 1.0, 1e-300),
                        (1e-300, 1e-300, 1e300, 1e300), (1e300, 1.0, 1e-300, -1.0),
                        (2.0, 1.0, 1.0, -0.5), (1.0, 1.0, 1.0, -1e300)]:
        yield "range", {"P0": P0, "r": r, "K": K, "t": t}
    yield "invalid", {"P0": 10.0, "r": 0.5, "K": -1000.0, "t": 8.0}


def ref_mixing_tank(i):
    V, r, c_in, A0, t = (mpf(i[k]) for k in ("V", "r", "c_in", "A0", "t"))
    if V <= 0 or r <= 0 or c_in < 0 or A0 < 0:
        refuse("domain")
    L = c_in * V
    x = -r * t / V
    if x > 1e6:
        refuse("beyond the double range")
    A = times(A0, sexp(x)) - L * mp.expm1(x)
    return {"A": A, "A_limit": L, "concentration": A / V}


def gen_mixing_tank(rng):
    yield "issue", {"V": 100.0, "r": 5.0, "c_in": 0.2, "A0": 0.0, "t": 1e-12}
    yield "example", {"V": 100.0, "r": 5.0, "c_in": 0.2, "A0": 0.0, "t": 10.0}
    for _ in range(14):
        yield "random", {"V": mag(rng, -3, 6), "r": mag(rng, -3, 4), "c_in": mag(rng, -4, 2),
                         "A0": rng.choice([0.0, mag(rng, -3, 5)]), "t": mag(rng, -14, 4)}
    for V, r, c_in, A0, t in [(100.0, 5.0, 0.2, 0.0, 1e-300), (1e300, 1e300, 1e-300, 0.0, 1.0),
                              (1e-300, 1.0, 1e300, 0.0, 1e-300), (1.0, 1.0, 1e308, 0.0, 1e300),
                              (100.0, 5.0, 0.2, 50.0, -100.0), (1.0, 1.0, 0.0, 1.0, -1000.0),
                              (1.0, 1e-300, 1.0, 0.0, 1e-20)]:
        yield "range", {"V": V, "r": r, "c_in": c_in, "A0": A0, "t": t}
    for V, r, c_in, A0 in [(0.0, 1.0, 0.0, 0.0), (1.0, 0.0, 0.0, 0.0), (1.0, 1.0, -0.1, 0.0),
                           (1.0, 1.0, 0.0, -1.0)]:
        yield "invalid", {"V": V, "r": r, "c_in": c_in, "A0": A0, "t": 1.0}


def ref_newton_cooling_constant(i):
    T0, Ta, T1, t1 = (mpf(i[k]) for k in ("T0", "Ta", "T1", "t1"))
    if t1 <= 0 or T0 == Ta or not (min(T0, Ta) < T1 < max(T0, Ta)):
        refuse("domain")
    return {"k": mp.log((T0 - Ta) / (T1 - Ta)) / t1}


def gen_newton_cooling_constant(rng):
    yield "example", {"T0": 90.0, "Ta": 20.0, "T1": 60.0, "t1": 5.0}
    for _ in range(12):
        Ta = moderate(rng, -2, 3)
        T0 = Ta + moderate(rng, -2, 3)
        T1 = Ta + (T0 - Ta) * rng.choice([rng.random(), 1 - mag(rng, -15, -1), mag(rng, -300, -1)])
        yield "random", {"T0": T0, "Ta": Ta, "T1": T1, "t1": mag(rng, -5, 5)}
    for T0, Ta, T1, t1 in [(1e308, -1e308, 0.0, 1.0), (1.0, 0.0, 5e-324, 1e-300),
                           (90.0, 20.0, nextdown(90.0), 1e300), (1e-300, 0.0, 5e-324, 5e-324)]:
        yield "range", {"T0": T0, "Ta": Ta, "T1": T1, "t1": t1}
    for T0, Ta, T1, t1 in [(90.0, 20.0, 90.0, 5.0), (90.0, 20.0, 20.0, 5.0),
                           (20.0, 20.0, 20.0, 5.0), (90.0, 20.0, 60.0, 0.0)]:
        yield "invalid", {"T0": T0, "Ta": Ta, "T1": T1, "t1": t1}


def ref_newton_cooling_temperature(i):
    T0, Ta, k, t = (mpf(i[n]) for n in ("T0", "Ta", "k", "t"))
    if k <= 0:
        refuse("k <= 0")
    return {"T": Ta + times(T0 - Ta, sexp(-k * t))}


def gen_newton_cooling_temperature(rng):
    yield "example", {"T0": 90.0, "Ta": 20.0, "k": 0.1, "t": 5.0}
    for _ in range(12):
        yield "random", {"T0": moderate(rng, -2, 3), "Ta": moderate(rng, -2, 3),
                         "k": mag(rng, -5, 2), "t": mag(rng, -5, 3, neg=True)}
    for T0, Ta, k, t in [(1e308, -1e308, 1.0, 1.0), (1.0, 0.0, 1.0, -700.0),
                         (1e-300, 0.0, 1.0, -1000.0), (90.0, 20.0, 1e-300, 1e-10),
                         (90.0, 20.0, 1e300, 1e300)]:
        yield "range", {"T0": T0, "Ta": Ta, "k": k, "t": t}
    yield "invalid", {"T0": 90.0, "Ta": 20.0, "k": -0.1, "t": 5.0}


def ref_newton_cooling_time(i):
    T0, Ta, k, T1 = (mpf(i[n]) for n in ("T0", "Ta", "k", "T1"))
    if k <= 0 or T0 == Ta:
        refuse("domain")
    if T1 == T0:
        # t = 0; the warming case at T1 = T0 is refused by the declared range, which a
        # user may read either way.
        return {"t": mp.mpf(0), "__either__": T0 < Ta}
    if not (min(T0, Ta) < T1 < max(T0, Ta)):
        refuse("T1 outside the range")
    return {"t": mp.log((T0 - Ta) / (T1 - Ta)) / k}


def gen_newton_cooling_time(rng):
    yield "example", {"T0": 90.0, "Ta": 20.0, "k": 0.1, "T1": 50.0}
    for _ in range(12):
        Ta = moderate(rng, -2, 3)
        T0 = Ta + moderate(rng, -2, 3)
        T1 = Ta + (T0 - Ta) * rng.choice([rng.random(), 1 - mag(rng, -15, -1), mag(rng, -300, -1)])
        yield "random", {"T0": T0, "Ta": Ta, "k": mag(rng, -5, 5), "T1": T1}
    for T0, Ta, k, T1 in [(1e308, -1e308, 1.0, 0.0), (1.0, 0.0, 1e-300, 5e-324),
                          (90.0, 20.0, 0.1, 90.0), (90.0, 20.0, 5e-324, 40.0)]:
        yield "range", {"T0": T0, "Ta": Ta, "k": k, "T1": T1}
    for T0, Ta, k, T1 in [(90.0, 20.0, 0.1, 10.0), (90.0, 20.0, 0.1, 20.0),
                          (90.0, 20.0, 0.0, 40.0), (20.0, 20.0, 0.1, 20.0)]:
        yield "invalid", {"T0": T0, "Ta": Ta, "k": k, "T1": T1}


def ref_separable_power(i):
    a, n, y0, t = (mpf(i[k]) for k in ("a", "n", "y0", "t"))
    if n < 0 or t < 0:
        refuse("domain")
    return {"y": times(y0, sexp(times(a, spow(t, n + 1)) / (n + 1)))}


def gen_separable_power(rng):
    yield "example", {"a": 2.0, "n": 1.0, "y0": 3.0, "t": 1.0}
    for _ in range(12):
        yield "random", {"a": moderate(rng, -3, 1), "n": rng.choice([0.0, 1.0, 2.0, 0.5,
                                                                     sig(rng.uniform(0, 8), 3)]),
                         "y0": mag(rng, -100, 100, neg=True), "t": mag(rng, -3, 1)}
    for a, n, y0, t in [(1e-307, 308.0, 1.0, 10.0), (1e-300, 40.0, 1.0, 1e8), (1000.0, 0.0, 1.0, 1.0),
                        (-1.0, 500.0, 1.0, 2.0), (1.0, 1e300, 1.0, 1.0), (1.0, 0.0, 1e-300, 700.0),
                        (-1e300, 1.0, 1.0, 1e-200)]:
        yield "range", {"a": a, "n": n, "y0": y0, "t": t}
    for n, t in [(-1.0, 1.0), (1.0, -1.0)]:
        yield "invalid", {"a": 1.0, "n": n, "y0": 1.0, "t": t}


def ref_slope_field(i):
    f = refexpr.function(i["f"], ["t", "y"])
    s = f(mpf(i["t"]), mpf(i["y"]))
    return {"slope": s, "angle_deg": mp.degrees(mp.atan(s))}


SLOPE_TEXTS = ["t + y", "t*y - 1", "y - t^2", "sin(t)*y", "exp(t) - y", "log(y) + t",
               "sqrt(t^2 + y^2)", "y/t", "1/(y - 1)", "t^3 - 2*y^2", "cos(t*y)", "tan(y)",
               "exp(-t*y)", "y^2 - t^2", "2.5*y*(1 - y/1000)"]


def gen_slope_field(rng):
    yield "example", {"f": "t + y", "t": 1.0, "y": 2.0}
    for _ in range(18):
        yield "random", {"f": rng.choice(SLOPE_TEXTS), "t": moderate(rng, -3, 3),
                         "y": moderate(rng, -3, 3)}
    for f, t, y in [("t*y", 1e200, 1e200), ("t*y", 1e-200, 1e-200), ("t + y", 1e308, 1e308),
                    ("y/t", 1e-300, 1e300), ("exp(y)", 0.0, 710.0), ("exp(y)", 0.0, -800.0),
                    ("1e300*y", 0.0, 1e10), ("t - y", 0.1, 0.1), ("log(y)", 1.0, -2.0),
                    ("1/(y - 1)", 0.0, 1.0), ("sin(t)", 1e22, 0.0), ("t*y", 1e300, 1e-300)]:
        yield "range", {"f": f, "t": t, "y": y}
    for f in ["t + x", "t + ", "sin(y"]:
        yield "invalid", {"f": f, "t": 1.0, "y": 1.0}


def ref_torricelli_draining(i):
    h0, k, t = mpf(i["h0"]), mpf(i["k"]), mpf(i["t"])
    if h0 <= 0 or k <= 0 or t < 0:
        refuse("domain")
    te = 2 * mp.sqrt(h0) / k
    h = (mp.sqrt(h0) - k * t / 2) ** 2 if t < te else mp.mpf(0)
    return {"h": Num(h, scale=h0), "t_empty": te}


def gen_torricelli_draining(rng):
    yield "example", {"h0": 4.0, "k": 0.2, "t": 5.0}
    for _ in range(12):
        yield "random", {"h0": mag(rng, -3, 4), "k": mag(rng, -3, 2), "t": mag(rng, -3, 3)}
    for h0, k, t in [(4.0, 0.2, 20.0), (4.0, 0.2, 19.999999), (2.0, 1.0, 0.0),
                     (1e300, 1e-300, 1.0), (1e-300, 1e300, 1e-300), (1e308, 5e-324, 0.0),
                     (4.0, 0.2, 1e300)]:
        yield "range", {"h0": h0, "k": k, "t": t}
    for h0, k, t in [(-4.0, 1.0, 1.0), (4.0, 0.0, 1.0), (4.0, 1.0, -1.0)]:
        yield "invalid", {"h0": h0, "k": k, "t": t}


# ---- ordinary special values ------------------------------------------------------------

F3, F23, F7 = THIRD, TWO_THIRDS, SEVENTH


def special_radiometric_age(rng):
    yield from sweep(rng, {"T": 5730.0, "p": 0.5}, {"T": [1.0, 2.0, 10.0, F3, 5730.0],
                                                   "p": [1.0, 0.5, 0.25, F3, F23, F7, 0.1, 0.0, 0.125]})


def special_bernoulli_equation(rng):
    yield from sweep(rng, {"p": 1.0, "q": 1.0, "n": 2.0, "y0": 0.5, "t": 1.0},
                     {"p": [1.0, -1.0, 2.0, F3, 0.5], "q": ZERO_ONE + [2.0, F3],
                      "n": [0.0, 2.0, 3.0, 0.5, F3, F23, -1.0, 1.0], "y0": [1.0, 0.5, F3, 2.0, 0.0],
                      "t": [0.0, 1.0, 0.5, F3, 2.0]}, combos=10)


def special_doubling_time(rng):
    for k in [1.0, -1.0, F3, -F7, 0.1, 2.0, 10.0, 0.0, 0.5, -0.25]:
        yield "special", {"k": k}


def special_torricelli_draining(rng):
    yield from sweep(rng, {"h0": 4.0, "k": 1.0, "t": 1.0},
                     {"h0": [1.0, 4.0, F3, 2.0, 9.0], "k": [1.0, 0.5, F3, 2.0],
                      "t": [0.0, 1.0, 2.0, F3, 4.0, 10.0]})
    # emptying exactly at t: 2 sqrt(h0) / k = t
    for h0, k, t in [(1.0, 1.0, 2.0), (4.0, 1.0, 4.0), (9.0, 2.0, 3.0), (1.0, 0.5, 4.0), (4.0, 2.0, 2.0)]:
        yield "special", {"h0": h0, "k": k, "t": t}


def special_quadratic_ode_blowup(rng):
    yield from sweep(rng, {"k": 1.0, "y0": 0.5, "t": 1.0},
                     {"k": ZERO_ONE + [F3, 2.0], "y0": ZERO_ONE + [F3, 0.5, 2.0],
                      "t": [0.0, 1.0, 0.5, 2.0, 3.0, F3]}, combos=10)
    for k, y0, t in [(1.0, 1.0, 1.0), (1.0, 0.5, 2.0), (2.0, 0.25, 2.0), (1.0, -1.0, 1.0), (-1.0, 1.0, 3.0)]:
        yield "special", {"k": k, "y0": y0, "t": t}


def special_autonomous_equilibria(rng):
    yield "issue", {"f": "y^9 - y"}
    for f in ["y^10", "y^9", "y^3 - y/3", "y*(3*y - 1)*(7*y + 1)", "(y - 1/3)^2*(y + 1)", "y^2 - 1/9",
              "y^4 - 1", "y^8 - y^2", "1 - y^2", "y^5 - y", "2*y^2 - 2/9", "y", "-y", "y^2 + 1",
              "y^3 + y", "y*(1 - y)*(2 - y)", "0.5*y*(1 - y/3)", "(y^2 - 1)^2", "y^4 - y^2",
              "-(y + 1/7)*(y - 1/7)", "y^6 - 1/64", "y^2*(y - 1)^3", "y^3 - 1/27"]:
        yield "special", {"f": f}


def special_exponential_growth_value(rng):
    yield from sweep(rng, {"y0": 100.0, "k": 0.03, "t": 10.0},
                     {"y0": ZERO_ONE + [2.0, F3, 100.0], "k": ZERO_ONE + [F3, 0.1, -0.5],
                      "t": [0.0, 1.0, 2.0, F3, 10.0, -1.0]}, combos=10)


def special_exponential_from_two_points(rng):
    yield from sweep(rng, {"t1": 0.0, "y1": 1.0, "t2": 1.0, "y2": 2.0},
                     {"t1": [0.0, 1.0, -1.0, F3], "y1": [1.0, 2.0, -1.0, F3, 0.5],
                      "t2": [1.0, 2.0, 3.0, F3, 0.0], "y2": [2.0, 1.0, 4.0, -2.0, F3, 0.5]}, combos=10)


def special_linear_drag_velocity(rng):
    yield from sweep(rng, {"m": 1.0, "c": 1.0, "g": 10.0, "v0": 0.0, "t": 1.0},
                     {"m": [1.0, 2.0, F3, 10.0], "c": [1.0, 0.5, F3, 2.0], "g": [0.0, 9.81, 10.0, 1.0],
                      "v0": [0.0, -1.0, 10.0, 1.0, -10.0], "t": [0.0, 1.0, F3, 2.0]}, combos=10)
    # starting at the terminal velocity m g / c
    for m, c, g in [(1.0, 1.0, 10.0), (2.0, 0.5, 9.81), (1.0, F3, 1.0)]:
        yield "special", {"m": m, "c": c, "g": g, "v0": m * g / c, "t": 1.0}


def special_quadratic_drag_velocity(rng):
    yield from sweep(rng, {"m": 1.0, "c": 1.0, "g": 1.0, "v0": 0.0, "t": 1.0},
                     {"m": [1.0, 2.0, F3, 4.0], "c": [1.0, 0.25, F3, 2.0], "g": [1.0, 9.81, 10.0, 4.0],
                      "v0": [0.0, 1.0, 2.0, 0.5], "t": [0.0, 1.0, F3, 2.0]}, combos=10)


def special_linear_first_order(rng):
    yield from sweep(rng, {"a": 1.0, "b": 1.0, "y0": 0.0, "t": 1.0},
                     {"a": [1.0, -1.0, F3, 2.0, 0.5], "b": ZERO_ONE + [2.0, F3],
                      "y0": ZERO_ONE + [2.0, F3], "t": [0.0, 1.0, F3, 2.0, 0.6931471805599453]},
                     combos=10)
    # y0 = b / a: the steady state; y0 = -1, b/a = 1: the solution passes through 0 at ln 2
    for a, b, y0, t in [(1.0, 1.0, 1.0, 1.0), (3.0, 1.0, F3, 1.0), (1.0, 1.0, -1.0, 0.6931471805599453),
                        (2.0, 2.0, -1.0, 0.34657359027997264)]:
        yield "special", {"a": a, "b": b, "y0": y0, "t": t}


def special_linear_first_order_exponential_forcing(rng):
    yield from sweep(rng, {"a": 1.0, "b": 2.0, "c": 0.5, "y0": 0.0, "t": 2.0},
                     {"a": [1.0, -1.0, F3, 2.0], "b": ZERO_ONE + [F3], "c": [0.0, -1.0, -F3, 1.0, 0.5],
                      "y0": ZERO_ONE + [F3], "t": [0.0, 1.0, F3, 2.0]}, combos=10)
    # exact resonance c = -a with short fractions
    for a in [F3, F23, F7, 0.1, 1.0]:
        yield "special", {"a": a, "b": 1.0, "c": -a, "y0": 0.0, "t": 1.0}


def special_gompertz_growth(rng):
    yield from sweep(rng, {"y0": 10.0, "r": 0.3, "K": 1000.0, "t": 5.0},
                     {"y0": [1.0, 10.0, 1000.0, F3, 0.5], "r": ZERO_ONE + [F3, 0.5],
                      "K": [1.0, 1000.0, 10.0, F3], "t": [0.0, 1.0, F3, 5.0]}, combos=10)


def special_logistic_harvesting(rng):
    yield from sweep(rng, {"r": 1.0, "K": 4.0, "H": 0.5},
                     {"r": [1.0, 0.5, F3, 2.0], "K": [4.0, 1.0, 3.0, 100.0], "H": [0.0, 0.5, 0.25, F3, 1.0]},
                     combos=10)
    # the critical harvest r K / 4
    for r, K in [(1.0, 4.0), (2.0, 2.0), (0.5, 100.0), (F3, 12.0), (4.0, 1.0)]:
        yield "special", {"r": r, "K": K, "H": r * K / 4}


def special_logistic_inflection(rng):
    yield from sweep(rng, {"P0": 10.0, "r": 0.5, "K": 1000.0},
                     {"P0": [1.0, 10.0, F3, 0.5, 100.0], "r": [1.0, 0.5, F3, 2.0], "K": [1000.0, 10.0, 3.0, 1.0]})
    for P0, r, K in [(500.0, 1.0, 1000.0), (1.0, 1.0, 3.0), (F3, 1.0, 1.0), (0.25, 1.0, 1.0)]:
        yield "special", {"P0": P0, "r": r, "K": K}


def special_logistic_value(rng):
    yield from sweep(rng, {"P0": 10.0, "r": 0.5, "K": 1000.0, "t": 8.0},
                     {"P0": [1.0, 10.0, 1000.0, F3, 2000.0], "r": [1.0, 0.5, F3, 2.0],
                      "K": [1000.0, 1.0, 3.0, F3], "t": [0.0, 1.0, F3, -1.0, 10.0]}, combos=10)


def special_mixing_tank(rng):
    yield from sweep(rng, {"V": 100.0, "r": 5.0, "c_in": 0.2, "A0": 0.0, "t": 10.0},
                     {"V": [100.0, 1.0, 10.0, F3], "r": [5.0, 1.0, F3, 10.0], "c_in": [0.0, 0.2, 1.0, F3],
                      "A0": [0.0, 20.0, 1.0, F3], "t": [0.0, 1.0, 10.0, F3]}, combos=10)
    # A0 = c_in V: the steady amount from the start
    for V, r, c in [(100.0, 5.0, 0.2), (3.0, 1.0, F3), (10.0, 2.0, 0.5)]:
        yield "special", {"V": V, "r": r, "c_in": c, "A0": c * V, "t": 2.0}


def special_newton_cooling_constant(rng):
    for T0, Ta, T1, t1 in [(100.0, 0.0, 50.0, 1.0), (90.0, 20.0, 55.0, 5.0), (1.0, 0.0, 0.5, 1.0),
                           (0.0, 100.0, 50.0, 1.0), (100.0, 0.0, 25.0, 2.0), (1.0, 0.0, F3, 1.0),
                           (3.0, 0.0, 1.0, F3), (-10.0, 20.0, 0.0, 1.0), (100.0, 0.0, 100.0, 1.0),
                           (100.0, 0.0, 0.0, 1.0), (100.0, 100.0, 50.0, 1.0), (10.0, 1.0, 4.0, 1.0)]:
        yield "special", {"T0": T0, "Ta": Ta, "T1": T1, "t1": t1}


def special_newton_cooling_temperature(rng):
    yield from sweep(rng, {"T0": 90.0, "Ta": 20.0, "k": 0.1, "t": 5.0},
                     {"T0": [90.0, 20.0, 0.0, 100.0, F3], "Ta": [20.0, 0.0, 90.0, F3],
                      "k": [0.1, 1.0, F3, 0.5, 0.6931471805599453], "t": [0.0, 1.0, 5.0, F3, 10.0]}, combos=10)


def special_newton_cooling_time(rng):
    for T0, Ta, k, T1 in [(100.0, 0.0, 1.0, 50.0), (90.0, 20.0, 0.1, 90.0), (90.0, 20.0, 0.1, 20.0),
                          (1.0, 0.0, F3, 0.5), (0.0, 100.0, 1.0, 50.0), (100.0, 0.0, 0.6931471805599453, 25.0),
                          (3.0, 0.0, 1.0, 1.0), (1.0, 0.0, 1.0, F3), (90.0, 20.0, 0.0, 50.0),
                          (-10.0, 20.0, 0.5, 0.0)]:
        yield "special", {"T0": T0, "Ta": Ta, "k": k, "T1": T1}


def special_half_life_decay(rng):
    yield from sweep(rng, {"N0": 80.0, "T": 3.0, "t": 9.0},
                     {"N0": [0.0, 1.0, 80.0, F3, 100.0], "T": [1.0, 3.0, F3, 2.0, 0.5],
                      "t": [0.0, 1.0, 3.0, 9.0, F3, 6.0, -3.0]}, combos=10)


def special_separable_power(rng):
    yield from sweep(rng, {"a": 2.0, "n": 1.0, "y0": 3.0, "t": 1.0},
                     {"a": ZERO_ONE + [2.0, F3, -2.0], "n": [0.0, 1.0, 2.0, F3, 0.5, 3.0],
                      "y0": ZERO_ONE + [3.0, F3], "t": [0.0, 1.0, 2.0, F3, 0.5]}, combos=10)


def special_slope_field(rng):
    for f, t, y in [("t + y", 0.0, 0.0), ("t - y", 1.0, 1.0), ("y/t", 0.0, 1.0), ("t*y", 0.0, 5.0),
                    ("y/3", 1.0, 3.0), ("1", 0.0, 0.0), ("-1", 2.0, 2.0), ("y - t", 1.0, 2.0),
                    ("t/y", 1.0, 0.0), ("y^2 - t^2", 1.0, -1.0), ("sin(t)", 3.141592653589793, 0.0),
                    ("1/3*t", 3.0, 0.0), ("2*y", 0.0, 0.5), ("sqrt(y)", 0.0, 1.0), ("sqrt(3)*y", 0.0, 1.0)]:
        yield "special", {"f": f, "t": t, "y": y}


def special_exponential_time_to_reach(rng):
    for y0, y1, k in [(1.0, 2.0, 0.6931471805599453), (1.0, 1.0, 1.0), (2.0, 1.0, -1.0), (1.0, 2.0, 1.0),
                      (F3, 1.0, 1.0), (1.0, 3.0, F3), (-1.0, -2.0, 1.0), (1.0, 2.0, -1.0),
                      (100.0, 300.0, 0.05), (1.0, 0.5, -0.6931471805599453), (10.0, 1.0, -F3), (1.0, 0.0, -1.0)]:
        yield "special", {"y0": y0, "y1": y1, "k": k}


CAPS = [
    Capability("radiometric_age", gen_radiometric_age, ref_radiometric_age, dps=650,
               special=special_radiometric_age),
    Capability("bernoulli_equation", gen_bernoulli_equation, ref_bernoulli_equation, dps=650,
               special=special_bernoulli_equation),
    Capability("doubling_time", gen_doubling_time, ref_doubling_time, dps=650,
               special=special_doubling_time),
    Capability("torricelli_draining", gen_torricelli_draining, ref_torricelli_draining, dps=650,
               special=special_torricelli_draining),
    Capability("quadratic_ode_blowup", gen_quadratic_ode_blowup, ref_quadratic_ode_blowup, dps=650,
               special=special_quadratic_ode_blowup),
    Capability("autonomous_equilibria", gen_autonomous_equilibria, ref_autonomous_equilibria,
               kappa=False, dps=650,
               special=special_autonomous_equilibria),
    Capability("exponential_growth_value", gen_exponential_growth_value,
               ref_exponential_growth_value, dps=650,
               special=special_exponential_growth_value),
    Capability("exponential_from_two_points", gen_exponential_from_two_points,
               ref_exponential_from_two_points, dps=650,
               special=special_exponential_from_two_points),
    Capability("linear_drag_velocity", gen_linear_drag_velocity, ref_linear_drag_velocity, dps=650,
               special=special_linear_drag_velocity),
    Capability("quadratic_drag_velocity", gen_quadratic_drag_velocity,
               ref_quadratic_drag_velocity, dps=650,
               special=special_quadratic_drag_velocity),
    Capability("linear_first_order", gen_linear_first_order, ref_linear_first_order, dps=650,
               special=special_linear_first_order),
    Capability("linear_first_order_exponential_forcing",
               gen_linear_first_order_exponential_forcing,
               ref_linear_first_order_exponential_forcing, dps=650,
               special=special_linear_first_order_exponential_forcing),
    Capability("gompertz_growth", gen_gompertz_growth, ref_gompertz_growth, dps=650,
               special=special_gompertz_growth),
    Capability("logistic_harvesting", gen_logistic_harvesting, ref_logistic_harvesting, dps=650,
               special=special_logistic_harvesting),
    Capability("logistic_inflection", gen_logistic_inflection, ref_logistic_inflection, dps=650,
               special=special_logistic_inflection),
    Capability("logistic_value", gen_logistic_value, ref_logistic_value, dps=650,
               special=special_logistic_value),
    Capability("mixing_tank", gen_mixing_tank, ref_mixing_tank, dps=650,
               special=special_mixing_tank),
    Capability("newton_cooling_constant", gen_newton_cooling_constant,
               ref_newton_cooling_constant, dps=650,
               special=special_newton_cooling_constant),
    Capability("newton_cooling_temperature", gen_newton_cooling_temperature,
               ref_newton_cooling_temperature, dps=650,
               special=special_newton_cooling_temperature),
    Capability("newton_cooling_time", gen_newton_cooling_time, ref_newton_cooling_time, dps=650,
               special=special_newton_cooling_time),
    Capability("half_life_decay", gen_half_life_decay, ref_half_life_decay, dps=650,
               special=special_half_life_decay),
    Capability("separable_power", gen_separable_power, ref_separable_power, dps=650,
               special=special_separable_power),
    Capability("slope_field", gen_slope_field, ref_slope_field, dps=650,
               special=special_slope_field),
    Capability("exponential_time_to_reach", gen_exponential_time_to_reach,
               ref_exponential_time_to_reach, dps=650,
               special=special_exponential_time_to_reach),
]
