"""Reference values of the second-order ODE capabilities (12).

Every solution is evaluated from the exact values of the input doubles at 400 digits, so
that near-critical damping, near-resonance and large magnitudes lose nothing; decisions
(discriminant signs, resonance) are taken on exact rationals.
"""

import math
from fractions import Fraction

import mpmath as mp

from refcore import (ABSENT, THIRD, ZERO_ONE, AnyOf, Capability, Num, mag, moderate, mpf, nextup,
                     refuse, sexp, sig, sweep, times)

DPS = 400


def F(x):
    """The exact rational value of an input (of its perturbed value when perturbed)."""
    sign, man, exp, _ = mpf(x)._mpf_
    if man == 0:
        return Fraction(0)
    v = Fraction(int(man)) * (Fraction(2) ** int(exp))
    return -v if sign else v


def fr(q):
    """An exact rational as an mpf at the working precision."""
    return mp.mpf(q.numerator) / q.denominator


def hom(a, b, c, y0, v0, t):
    """y(t) for a y'' + b y' + c y = 0, y(0) = y0, y'(0) = v0 (all mpf)."""
    al = -b / (2 * a)
    q = al * al - c / a
    d = v0 - al * y0
    if q == 0:
        return times(y0 + d * t, sexp(al * t)) if (y0 + d * t) != 0 else mp.mpf(0)
    if q > 0:
        w = mp.sqrt(q)
        if abs(al * t) + abs(w * t) < 1e5:
            return mp.exp(al * t) * (y0 * mp.cosh(w * t) + d * mp.sinh(w * t) / w)
        cp = y0 / 2 + d / (2 * w)
        cm = y0 / 2 - d / (2 * w)
        return times(cp, sexp((al + w) * t)) + times(cm, sexp((al - w) * t))
    w = mp.sqrt(-q)
    inner = y0 * mp.cos(w * t) + d * mp.sin(w * t) / w
    return times(inner, sexp(al * t))


def hom_slope(a, b, c, y0, v0, t):
    """y'(t) of the same problem (by the derivative's own initial values)."""
    # y' solves the same equation with y'(0) = v0 and y''(0) = -(b v0 + c y0)/a.
    return hom(a, b, c, v0, -(b * v0 + c * y0) / a, t)


def quadratic_roots(a, b, c):
    """(r1, r2, exact D) of a r^2 + b r + c = 0 from the exact double values."""
    A, B, C = F(a), F(b), F(c)
    D = B * B - 4 * A * C
    am, bm = fr(A), fr(B)
    if D > 0:
        s = mp.sqrt(fr(D))
        # stable pair: q = -(b + sign(b) sqrt(D))/2, roots q/a and c/q
        qq = -(bm + (s if bm >= 0 else -s)) / 2
        r = sorted([qq / am, fr(C) / qq]) if qq != 0 else sorted([s / (2 * am), -s / (2 * am)])
        return r[0], r[1], D
    if D == 0:
        r = -bm / (2 * am)
        return r, r, D
    re = -bm / (2 * am)
    im = mp.sqrt(fr(-D)) / (2 * abs(am))
    return mp.mpc(re, im), mp.mpc(re, -im), D


def damping_class(a, b, c, D):
    A, B, C = F(a), F(b), F(c)
    if A < 0:
        A, B, C = -A, -B, -C
    if not (C > 0 and B >= 0):
        return "not a damped oscillator (needs a, c of one sign and b of that sign or 0)"
    if B == 0:
        return "undamped"
    if D > 0:
        return "overdamped"
    if D == 0:
        return "critically damped"
    return "underdamped"


def coeffs(i, *names):
    return [mpf(i[n]) for n in names]


# ---- homogeneous equations ---------------------------------------------------------------


def ref_characteristic_roots(i):
    a, b, c = coeffs(i, "a", "b", "c")
    if a == 0:
        refuse("a = 0")
    r1, r2, D = quadratic_roots(i["a"], i["b"], i["c"])
    if D > 0:
        rt, form = "two distinct real roots", "y = C1 e^(r1 t) + C2 e^(r2 t)"
    elif D == 0:
        rt, form = "one repeated real root", "y = (C1 + C2 t) e^(r t)"
    else:
        rt = "complex conjugate roots"
        form = "y = e^(alpha t) (C1 cos(beta t) + C2 sin(beta t)), alpha = Re r1, beta = Im r1"
    return {"r1": r1, "r2": r2, "discriminant": fr(D), "roots_type": rt,
            "damping": damping_class(i["a"], i["b"], i["c"], D), "solution_form": form}


def gen_abc(rng):
    a = moderate(rng, -3, 3)
    b = rng.choice([0.0, moderate(rng, -3, 3)])
    c = moderate(rng, -3, 3)
    return a, b, c


def gen_characteristic_roots(rng):
    yield "issue", {"a": 3.0, "b": 0.001, "c": -1.0}
    yield "example", {"a": 1.0, "b": 3.0, "c": 2.0}
    for _ in range(14):
        a, b, c = gen_abc(rng)
        yield "random", {"a": a, "b": b, "c": c}
    for a, b, c in [(0.1, 0.2, 0.1), (1.0, 2.0, 1.0), (1.0, 2.0, nextup(1.0)), (1.0, 0.0, 9.0),
                    (1.0, 1e-8, -1e-16), (1e-300, 1.0, 1.0), (1.0, 1e300, 1.0),
                    (1e300, 1.0, 1e300), (1e-200, 1e-200, 1e-200), (1.0, 1e154, 1.0),
                    (1.0, -3.0, 2.0), (-1.0, -3.0, -2.0), (1.0, 0.0, -4.0), (2.0, 0.0, 0.0),
                    (1.0, 1.0, 0.0)]:
        yield "edge", {"a": a, "b": b, "c": c}
    yield "invalid", {"a": 0.0, "b": 1.0, "c": 1.0}


def ref_second_order_homogeneous_ivp(i):
    a, b, c, y0, v0, t = coeffs(i, "a", "b", "c", "y0", "v0", "t")
    if a == 0:
        refuse("a = 0")
    D = F(i["b"]) ** 2 - 4 * F(i["a"]) * F(i["c"])
    return {"y": hom(a, b, c, y0, v0, t), "damping": damping_class(i["a"], i["b"], i["c"], D)}


def gen_second_order_homogeneous_ivp(rng):
    yield "example", {"a": 1.0, "b": 3.0, "c": 2.0, "y0": 1.0, "v0": 0.0, "t": 1.0}
    for _ in range(16):
        a, b, c = gen_abc(rng)
        yield "random", {"a": a, "b": b, "c": c, "y0": moderate(rng, -2, 2),
                         "v0": moderate(rng, -2, 2), "t": mag(rng, -6, 1.5, neg=True)}
    for a, b, c, y0, v0, t in [(1.0, 2.0, 1.0, 1.0, 0.0, 1.0), (0.1, 0.2, 0.1, 1.0, 0.0, 10.0),
                               (1.0, 2.0, nextup(1.0), 1.0, 0.0, 1e8), (1.0, 0.0, 4.0, 1.0, 0.0, 1e-300),
                               (1.0, 3.0, 2.0, 1.0, -1.0, 100.0), (1.0, 3.0, 2.0, 1.0, -2.0, 800.0),
                               (1.0, -1.0, 0.0, 1.0, 0.0, 800.0), (1e-300, 1e-300, 1e-300, 1.0, 0.0, 1.0),
                               (1.0, 0.0, 1.0, 0.0, 1.0, 1e15), (1.0, 1e-10, 1.0, 1.0, 0.0, 1e10)]:
        yield "edge", {"a": a, "b": b, "c": c, "y0": y0, "v0": v0, "t": t}
    yield "invalid", {"a": 0.0, "b": 1.0, "c": 1.0, "y0": 1.0, "v0": 0.0, "t": 1.0}


def ref_damped_oscillator_parameters(i):
    m, c, k = coeffs(i, "m", "c", "k")
    if m <= 0 or c < 0 or k <= 0:
        refuse("domain")
    D = F(i["c"]) ** 2 - 4 * F(i["m"]) * F(i["k"])
    out = {"omega0": mp.sqrt(k / m), "zeta": c / (2 * mp.sqrt(m * k)),
           "damping": damping_class(i["m"], i["c"], i["k"], D)}
    if D < 0:
        wd = mp.sqrt(fr(-D)) / (2 * m)
        out["omega_d"] = wd
        out["period_d"] = 2 * mp.pi / wd
    else:
        out["omega_d"] = ABSENT
        out["period_d"] = ABSENT
    return out


def gen_damped_oscillator_parameters(rng):
    yield "example", {"m": 2.0, "c": 1.0, "k": 8.0}
    for _ in range(12):
        yield "random", {"m": mag(rng, -100, 100), "c": rng.choice([0.0, mag(rng, -100, 100)]),
                         "k": mag(rng, -100, 100)}
    for m, c, k in [(1.0, 4.0, 4.0), (1.0, nextup(4.0), 4.0), (1.0, 4.0, nextup(4.0)),
                    (1e-300, 1e-300, 1e-300), (1e300, 1e300, 1e300), (1e-300, 0.0, 1e300),
                    (1e300, 1.0, 1e-300), (0.1, 0.2, 0.1)]:
        yield "edge", {"m": m, "c": c, "k": k}
    for m, c, k in [(0.0, 1.0, 1.0), (1.0, -1.0, 1.0), (1.0, 1.0, 0.0)]:
        yield "invalid", {"m": m, "c": c, "k": k}


def ref_simple_harmonic_motion(i):
    m, k, x0, v0, t = coeffs(i, "m", "k", "x0", "v0", "t")
    if m <= 0 or k <= 0:
        refuse("domain")
    w = mp.sqrt(k / m)
    return {"x": x0 * mp.cos(w * t) + v0 / w * mp.sin(w * t), "amplitude": mp.hypot(x0, v0 / w),
            "omega": w, "period": 2 * mp.pi / w}


def gen_simple_harmonic_motion(rng):
    yield "example", {"m": 0.5, "k": 8.0, "x0": 0.1, "v0": 0.0, "t": 1.0}
    for _ in range(12):
        yield "random", {"m": mag(rng, -50, 50), "k": mag(rng, -50, 50), "x0": moderate(rng, -3, 3),
                         "v0": moderate(rng, -3, 3), "t": mag(rng, -5, 2, neg=True)}
    for m, k, x0, v0, t in [(1.0, 4.0, 3.0, 8.0, 0.0), (1e-300, 1e300, 1.0, 0.0, 1e-300),
                            (1e300, 1e-300, 0.0, 1e300, 1.0), (1.0, 1.0, 1e300, 1e300, 1.0),
                            (1.0, 1.0, 1.0, 0.0, 1e22)]:
        yield "edge", {"m": m, "k": k, "x0": x0, "v0": v0, "t": t}
    yield "invalid", {"m": 1.0, "k": -1.0, "x0": 1.0, "v0": 0.0, "t": 1.0}


# ---- forced equations ------------------------------------------------------------------------


def ref_forced_oscillator_ivp(i):
    a, b, c, F0, w, y0, v0, t = coeffs(i, "a", "b", "c", "F0", "w", "y0", "v0", "t")
    if a == 0 or w <= 0:
        refuse("domain")
    A, B, C, W = F(i["a"]), F(i["b"]), F(i["c"]), F(i["w"])
    detune = C - A * W * W
    if B == 0 and detune == 0:
        k = F0 / (2 * a * w)
        y = k * t * mp.sin(w * t) + hom(a, b, c, y0, v0, t)
        return {"y": y, "resonant": True}
    Z = F0 / mp.mpc(fr(detune), b * w)
    yp = Z.real * mp.cos(w * t) - Z.imag * mp.sin(w * t)
    y = yp + hom(a, b, c, y0 - Z.real, v0 + w * Z.imag, t)
    near = B == 0 and abs(detune) <= Fraction(1, 10 ** 13) * (abs(C) + abs(A * W * W))
    return {"y": y, "resonant": AnyOf(True, False) if near else False}


def gen_forced_oscillator_ivp(rng):
    yield "example", {"a": 1.0, "b": 0.0, "c": 4.0, "F0": 1.0, "w": 2.0, "y0": 0.0, "v0": 0.0,
                      "t": 3.0}
    for _ in range(14):
        yield "random", {"a": moderate(rng, -2, 2), "b": rng.choice([0.0, mag(rng, -3, 1)]),
                         "c": moderate(rng, -2, 2), "F0": moderate(rng, -2, 2),
                         "w": mag(rng, -2, 2), "y0": moderate(rng, -2, 2),
                         "v0": moderate(rng, -2, 2), "t": mag(rng, -4, 1.5)}
    for c in [4.0 + 1e-13, 4.0 + 1e-5, 4.0 + 1e-4, nextup(4.0), 4.0 + 1e-9]:
        yield "near-resonance", {"a": 1.0, "b": 0.0, "c": c, "F0": 1.0, "w": 2.0, "y0": 0.0,
                                 "v0": 0.0, "t": 3.0}
    for a, b, c, F0, w, y0, v0, t in [(1.0, 1e-12, 4.0, 1.0, 2.0, 0.0, 0.0, 3.0),
                                      (1e-300, 0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 1.0),
                                      (1.0, 0.0, 1.0, 1e300, 1e-300, 0.0, 0.0, 1.0),
                                      (1.0, 0.1, 1.0, 1.0, 1.0, 0.0, 0.0, 1e-300),
                                      (1.0, 0.0, 4.0, 1.0, 2.0, 1.0, 0.0, 1e8)]:
        yield "edge", {"a": a, "b": b, "c": c, "F0": F0, "w": w, "y0": y0, "v0": v0, "t": t}
    yield "invalid", {"a": 1.0, "b": 0.0, "c": 4.0, "F0": 1.0, "w": 0.0, "y0": 0.0, "v0": 0.0,
                      "t": 3.0}


def ref_undamped_resonance(i):
    m, k, F0, t = coeffs(i, "m", "k", "F0", "t")
    if m <= 0 or k <= 0:
        refuse("domain")
    w0 = mp.sqrt(k / m)
    return {"y": F0 / (2 * m * w0) * t * mp.sin(w0 * t), "envelope": abs(F0) * t / (2 * m * w0),
            "omega0": w0}


def gen_undamped_resonance(rng):
    yield "example", {"m": 1.0, "k": 4.0, "F0": 2.0, "t": 3.0}
    for _ in range(10):
        yield "random", {"m": mag(rng, -100, 100), "k": mag(rng, -100, 100),
                         "F0": moderate(rng, -3, 3), "t": mag(rng, -4, 2, neg=True)}
    for m, k, F0, t in [(1e-300, 1e-300, 1.0, 1.0), (1e300, 1e-300, 1e300, 1e300),
                        (1e-300, 1e300, 1.0, 1e-300), (1.0, 4.0, 1e308, 1e10)]:
        yield "edge", {"m": m, "k": k, "F0": F0, "t": t}
    yield "invalid", {"m": 1.0, "k": -4.0, "F0": 2.0, "t": 3.0}


def ref_practical_resonance(i):
    m, c, k, F0 = coeffs(i, "m", "c", "k", "F0")
    if m <= 0 or c <= 0 or k <= 0:
        refuse("domain")
    M, Cc, K = F(i["m"]), F(i["c"]), F(i["k"])
    if 2 * M * K - Cc * Cc > 0:
        wr2 = fr(2 * M * K - Cc * Cc) / (2 * m * m)
        return {"omega_r": mp.sqrt(wr2),
                "amplitude_max": abs(F0) / (c * mp.sqrt(fr(4 * M * K - Cc * Cc) / (4 * m * m))),
                "has_peak": True}
    return {"omega_r": mp.mpf(0), "amplitude_max": abs(F0) / k, "has_peak": False}


def gen_practical_resonance(rng):
    yield "issue", {"m": 1e-300, "c": 0.4, "k": 4.0, "F0": 2.0}
    yield "example", {"m": 1.0, "c": 0.4, "k": 4.0, "F0": 2.0}
    for _ in range(12):
        yield "random", {"m": mag(rng, -100, 100), "c": mag(rng, -100, 100),
                         "k": mag(rng, -100, 100), "F0": moderate(rng, -3, 3)}
    for m, c, k, F0 in [(1.0, 2.0, 2.0, 1.0), (1.0, nextup(2.0), 2.0, 1.0), (1.0, 1.9999999, 2.0, 1.0),
                        (1e300, 1e300, 1e300, 1.0), (1e-300, 1e-300, 1e-300, 1.0),
                        (1e300, 1e-300, 1e300, 1e300), (1.0, 1e-300, 1.0, 1e-300)]:
        yield "edge", {"m": m, "c": c, "k": k, "F0": F0}
    yield "invalid", {"m": 1.0, "c": 0.0, "k": 4.0, "F0": 2.0}


def ref_steady_state_amplitude(i):
    a, b, c, F0, w = coeffs(i, "a", "b", "c", "F0", "w")
    if a <= 0 or b <= 0 or c <= 0 or w <= 0:
        refuse("domain")
    D = fr(F(i["c"]) - F(i["a"]) * F(i["w"]) ** 2)
    B = b * w
    den = mp.hypot(D, B)
    return {"amplitude": abs(F0) / den, "phase_lag": mp.atan2(B, D), "gain": 1 / den}


def gen_steady_state_amplitude(rng):
    yield "example", {"a": 1.0, "b": 0.5, "c": 4.0, "F0": 2.0, "w": 1.5}
    for _ in range(12):
        yield "random", {"a": mag(rng, -50, 50), "b": mag(rng, -50, 50), "c": mag(rng, -50, 50),
                         "F0": moderate(rng, -3, 3), "w": mag(rng, -50, 50)}
    for a, b, c, F0, w in [(1.0, 0.5, 4.0, 2.0, 2.0), (1.0, 1e-300, 4.0, 1.0, 2.0),
                           (1.0, 1e-300, 4.0, 1.0, 1e-300), (1e300, 1e300, 1e300, 1.0, 1e300),
                           (1e-300, 1e-300, 1e-300, 1.0, 1e-300), (1.0, 1e-200, 1.0, 1.0, 1e-200)]:
        yield "edge", {"a": a, "b": b, "c": c, "F0": F0, "w": w}
    yield "invalid", {"a": 1.0, "b": 0.0, "c": 4.0, "F0": 2.0, "w": 1.5}


def ref_undetermined_coefficients_exponential(i):
    a, b, c, Fv, s, y0, v0, t = coeffs(i, "a", "b", "c", "F", "s", "y0", "v0", "t")
    if a == 0:
        refuse("a = 0")
    A_, B_, C_, S_ = F(i["a"]), F(i["b"]), F(i["c"]), F(i["s"])
    P = A_ * S_ * S_ + B_ * S_ + C_
    dP = 2 * A_ * S_ + B_
    if P != 0:
        m, A = 0, Fv / fr(P)
        p0, p1 = A, A * s
    elif dP != 0:
        m, A = 1, Fv / fr(dP)
        p0, p1 = mp.mpf(0), A
    else:
        m, A = 2, Fv / (2 * a)
        p0, p1 = mp.mpf(0), mp.mpf(0)
    yp = times(A * t ** m, sexp(s * t)) if t != 0 or m == 0 else mp.mpf(0)
    y = yp + hom(a, b, c, y0 - p0, v0 - p1, t)
    return {"y": y, "A": A, "resonance_multiplicity": m}


def gen_undetermined_coefficients_exponential(rng):
    yield "example", {"a": 1.0, "b": 3.0, "c": 2.0, "F": 4.0, "s": 3.0, "y0": 0.0, "v0": 0.0,
                      "t": 1.0}
    for _ in range(12):
        yield "random", {"a": moderate(rng, -2, 2), "b": moderate(rng, -2, 2),
                         "c": moderate(rng, -2, 2), "F": moderate(rng, -2, 2),
                         "s": moderate(rng, -2, 1), "y0": moderate(rng, -2, 2),
                         "v0": moderate(rng, -2, 2), "t": mag(rng, -4, 1.3)}
    for a, b, c, Fv, s in [(1.0, 3.0, 2.0, 1.0, -1.0), (1.0, 2.0, 1.0, 1.0, -1.0),
                           (4.0, -4.0, 1.0, 8.0, 0.5), (1.0, -0.3, 0.02, 1.0, 0.1),
                           (1.0, 3.0, 2.0, 1.0, nextup(-1.0)), (1.0, 2.0, 0.0, 4.0, 0.0),
                           (1.0, 2.0, 1.0, 1.0, -1.0000001)]:
        yield "resonance", {"a": a, "b": b, "c": c, "F": Fv, "s": s, "y0": 0.0, "v0": 0.0,
                            "t": 1.0}
    for a, b, c, Fv, s, t in [(1e-300, 1.0, 1.0, 1.0, 1.0, 1.0), (1.0, 1.0, 1.0, 1e300, 1.0, 1.0),
                              (1.0, 3.0, 2.0, 4.0, 3.0, 1e-300), (1.0, 3.0, 2.0, 4.0, -3.0, 300.0)]:
        yield "edge", {"a": a, "b": b, "c": c, "F": Fv, "s": s, "y0": 0.0, "v0": 0.0, "t": t}
    yield "invalid", {"a": 0.0, "b": 3.0, "c": 2.0, "F": 4.0, "s": 3.0, "y0": 0.0, "v0": 0.0,
                      "t": 1.0}


def ref_undetermined_coefficients_polynomial(i):
    a, b, c, y0, v0, t = coeffs(i, "a", "b", "c", "y0", "v0", "t")
    p = [F(x) for x in i["p"]]
    if a == 0 or c == 0 or not (1 <= len(p) <= 5):
        refuse("domain")
    A_, B_, C_ = F(i["a"]), F(i["b"]), F(i["c"])
    N = len(p) - 1
    q = [Fraction(0)] * (N + 3)
    for k in range(N, -1, -1):
        q[k] = (p[k] - B_ * (k + 1) * q[k + 1] - A_ * (k + 2) * (k + 1) * q[k + 2]) / C_
    q = q[:N + 1]
    qm = [fr(x) for x in q]
    yp = sum(qm[k] * t ** k for k in range(N + 1))
    p1 = qm[1] if N >= 1 else mp.mpf(0)
    y = yp + hom(a, b, c, y0 - qm[0], v0 - p1, t)
    return {"y": y, "particular": qm}


def gen_undetermined_coefficients_polynomial(rng):
    yield "example", {"a": 1.0, "b": 0.0, "c": 4.0, "p": [0.0, 8.0], "y0": 1.0, "v0": 0.0,
                      "t": 0.5}
    for _ in range(12):
        n = rng.randint(1, 5)
        yield "random", {"a": moderate(rng, -2, 2), "b": moderate(rng, -2, 2),
                         "c": moderate(rng, -2, 2), "p": [moderate(rng, -2, 2) for _ in range(n)],
                         "y0": moderate(rng, -2, 2), "v0": moderate(rng, -2, 2),
                         "t": mag(rng, -4, 1)}
    for a, b, c, p, t in [(1.0, 3.0, 2.0, [1.0, 0.0, 4.0], 1.0), (1e-300, 1.0, 1.0, [1.0, 1.0], 1.0),
                          (1.0, 1.0, 1e-300, [1.0, 1.0, 1.0, 1.0, 1.0], 1.0),
                          (1.0, 3.0, 2.0, [1e300, 1e300], 1.0), (1.0, 3.0, 2.0, [4.0], 1e-300)]:
        yield "edge", {"a": a, "b": b, "c": c, "p": p, "y0": 0.0, "v0": 0.0, "t": t}
    for a, c, p in [(0.0, 1.0, [1.0]), (1.0, 0.0, [1.0]), (1.0, 1.0, [1.0] * 6)]:
        yield "invalid", {"a": a, "b": 1.0, "c": c, "p": p, "y0": 0.0, "v0": 0.0, "t": 1.0}


def ref_cauchy_euler_ivp(i):
    a, b, c, y1, v1, t = coeffs(i, "a", "b", "c", "y1", "v1", "t")
    if a == 0 or t <= 0:
        refuse("domain")
    p = b - a
    A_, P_, C_ = F(i["a"]), F(i["b"]) - F(i["a"]), F(i["c"])
    D = P_ * P_ - 4 * A_ * C_
    am, pm = fr(A_), fr(P_)
    if D > 0:
        s = mp.sqrt(fr(D))
        m1, m2 = sorted([(-pm - s) / (2 * am), (-pm + s) / (2 * am)])
    elif D == 0:
        m1 = m2 = -pm / (2 * am)
    else:
        re = -pm / (2 * am)
        im = mp.sqrt(fr(-D)) / (2 * abs(am))
        m1, m2 = mp.mpc(re, im), mp.mpc(re, -im)
    return {"y": hom(a, p, c, y1, v1, mp.log(t)), "m1": m1, "m2": m2}


def gen_cauchy_euler_ivp(rng):
    yield "example", {"a": 1.0, "b": 2.0, "c": -6.0, "y1": 1.0, "v1": 0.0, "t": 2.0}
    for _ in range(12):
        yield "random", {"a": moderate(rng, -2, 2), "b": moderate(rng, -2, 2),
                         "c": moderate(rng, -2, 2), "y1": moderate(rng, -2, 2),
                         "v1": moderate(rng, -2, 2), "t": mag(rng, -3, 3)}
    for a, b, c, y1, v1, t in [(1.0, -1.0, 1.0, 1.0, 0.0, 2.0), (1.0, 1.0, 1.0, 1.0, 0.0, 2.0),
                               (1.0, 0.0, 0.0, 1.0, 1.0, 2.0), (1.0, 2.0, -6.0, 1.0, 0.0, 1e300),
                               (1.0, 2.0, -6.0, 1.0, 0.0, 1e-300), (1.0, 2.0, -6.0, 1.0, 0.0, nextup(1.0))]:
        yield "edge", {"a": a, "b": b, "c": c, "y1": y1, "v1": v1, "t": t}
    yield "invalid", {"a": 1.0, "b": 2.0, "c": -6.0, "y1": 1.0, "v1": 0.0, "t": -2.0}


def ref_boundary_value_problem(i):
    p, q, r, xa, xb, ya, yb, x = coeffs(i, "p", "q", "r", "xa", "xb", "ya", "yb", "x")
    if not xb > xa or not (xa <= x <= xb):
        refuse("domain")
    if q != 0:
        yp = lambda s: r / q
        dyp = lambda s: mp.mpf(0)
    elif p != 0:
        yp = lambda s: r * s / p
        dyp = lambda s: r / p
    else:
        yp = lambda s: r * s * s / 2
        dyp = lambda s: r * s
    L = xb - xa
    one = mp.mpf(1)
    u1 = hom(one, p, q, one, mp.mpf(0), L)
    u2 = hom(one, p, q, mp.mpf(0), one, L)
    if u2 == 0:
        refuse("eigenvalue case")
    C1 = ya - yp(xa)
    C2 = ((yb - yp(xb)) - C1 * u1) / u2
    y = yp(x) + hom(one, p, q, C1, C2, x - xa)
    return {"y": y, "slope_a": C2 + dyp(xa)}


def gen_boundary_value_problem(rng):
    yield "example", {"p": 0.0, "q": -1.0, "r": 0.0, "xa": 0.0, "xb": 1.0, "ya": 0.0, "yb": 1.0,
                      "x": 0.5}
    for _ in range(12):
        xa = moderate(rng, -2, 1)
        xb = xa + mag(rng, -2, 1)
        yield "random", {"p": moderate(rng, -2, 1), "q": moderate(rng, -2, 1),
                         "r": moderate(rng, -2, 2), "xa": xa, "xb": xb,
                         "ya": moderate(rng, -2, 2), "yb": moderate(rng, -2, 2),
                         "x": xa + (xb - xa) * rng.random()}
    for p, q, r, xa, xb, ya, yb, x in [(0.0, 9.869604401089358, 0.0, 0.0, 1.0, 0.0, 1.0, 0.5),
                                       (0.0, 9.8696, 0.0, 0.0, 1.0, 0.0, 1.0, 0.5),
                                       (0.0, 0.0, 2.0, 0.0, 1.0, 0.0, 0.0, 0.5),
                                       (0.0, 1.0, 1e6, 0.0, 1.0, 0.0, 0.0, 0.0),
                                       (1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 1.0),
                                       (0.0, -1.0, 0.0, 0.0, 1e-300, 0.0, 1.0, 5e-301),
                                       (0.0, -1.0, 0.0, -1000.0, 1000.0, 0.0, 1.0, 0.0)]:
        yield "edge", {"p": p, "q": q, "r": r, "xa": xa, "xb": xb, "ya": ya, "yb": yb, "x": x}
    for xa, xb, x in [(1.0, 1.0, 1.0), (0.0, 1.0, 1.5), (0.0, 1.0, -0.1)]:
        yield "invalid", {"p": 0.0, "q": -1.0, "r": 0.0, "xa": xa, "xb": xb, "ya": 0.0,
                          "yb": 1.0, "x": x}


# ---- ordinary special values ------------------------------------------------------------

F3 = THIRD


def special_characteristic_roots(rng):
    for a, b, c in [(1.0, 0.0, 1.0), (1.0, 0.0, -1.0), (1.0, 0.0, 0.0), (1.0, 1.0, 0.0), (1.0, 2.0, 1.0),
                    (1.0, 1.0, 0.25), (4.0, 4.0, 1.0), (1.0, -2.0, 1.0), (F3, 0.0, 3.0), (1.0, F3, 0.0),
                    (1.0, 2 / 3, 1 / 9), (9.0, 6.0, 1.0), (1.0, 0.0, 4.0), (2.0, 0.0, -8.0), (1.0, 5.0, 6.0),
                    (-1.0, 0.0, 1.0), (1.0, 1.0, 1.0), (3.0, 1.0, F3), (1.0, 0.5, 1 / 16)]:
        yield "special", {"a": a, "b": b, "c": c}


def special_second_order_homogeneous_ivp(rng):
    yield from sweep(rng, {"a": 1.0, "b": 0.0, "c": 1.0, "y0": 1.0, "v0": 0.0, "t": 1.0},
                     {"a": [1.0, 2.0, F3, -1.0], "b": ZERO_ONE + [2.0, F3], "c": ZERO_ONE + [4.0, F3, 0.25],
                      "y0": ZERO_ONE + [F3], "v0": ZERO_ONE + [F3],
                      "t": [0.0, 1.0, 3.141592653589793, F3, 0.5]}, combos=12)
    for a, b, c, y0, v0, t in [(1.0, 2.0, 1.0, 0.0, 1.0, 1.0), (1.0, 0.0, 1.0, 0.0, 1.0, 3.141592653589793),
                               (1.0, 0.0, 0.0, 1.0, 1.0, 2.0), (1.0, 0.0, -1.0, 1.0, -1.0, 1.0),
                               (1.0, 1.0, 0.25, 1.0, -0.5, 2.0), (1.0, 3.0, 2.0, 1.0, -2.0, 1.0)]:
        yield "special", {"a": a, "b": b, "c": c, "y0": y0, "v0": v0, "t": t}


def special_damped_oscillator_parameters(rng):
    for m, c, k in [(1.0, 0.0, 1.0), (1.0, 2.0, 1.0), (1.0, 4.0, 4.0), (F3, 0.0, 3.0), (1.0, 1.0, 1.0),
                    (2.0, 4.0, 2.0), (1.0, 2 / 3, 1 / 9), (4.0, 4.0, 1.0), (1.0, 3.0, 2.0), (0.5, 1.0, 0.5),
                    (1.0, 0.0, 0.0), (1.0, F3, 1.0)]:
        yield "special", {"m": m, "c": c, "k": k}


def special_simple_harmonic_motion(rng):
    yield from sweep(rng, {"m": 1.0, "k": 1.0, "x0": 1.0, "v0": 0.0, "t": 1.0},
                     {"m": [1.0, 4.0, F3, 0.5], "k": [1.0, 4.0, F3, 9.0], "x0": ZERO_ONE + [F3],
                      "v0": ZERO_ONE + [2.0], "t": [0.0, 1.0, 3.141592653589793, 1.5707963267948966, F3]},
                     combos=10)


def special_forced_oscillator_ivp(rng):
    for a, b, c, F0, w, y0, v0, t in [(1.0, 0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 1.0), (4.0, 0.0, 1.0, 1.0, 0.5, 0.0, 0.0, 2.0),
                                      (F3, 0.0, F3, 1.0, 1.0, 0.0, 0.0, 1.0), (1.0, 0.0, 9.0, 1.0, 3.0, 1.0, 0.0, 1.0),
                                      (1.0, 0.0, 4.0, 0.0, 2.0, 1.0, 0.0, 1.0), (1.0, 1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0),
                                      (1.0, 0.0, 1.0, 1.0, 2.0, 0.0, 0.0, 3.141592653589793), (1.0, 2.0, 1.0, 1.0, 1.0, 0.0, 0.0, 1.0),
                                      (1.0, 0.0, 4.0, 1.0, 1.0, 0.0, 0.0, 2.0), (2.0, 0.0, 8.0, 1.0, 2.0, 0.0, 1.0, 1.0),
                                      (1.0, 0.0, 1 / 9, 1.0, F3, 0.0, 0.0, 1.0), (1.0, 0.5, 4.0, 2.0, 2.0, 0.0, 0.0, 1.0)]:
        yield "special", {"a": a, "b": b, "c": c, "F0": F0, "w": w, "y0": y0, "v0": v0, "t": t}


def special_undamped_resonance(rng):
    yield from sweep(rng, {"m": 1.0, "k": 4.0, "F0": 2.0, "t": 3.0},
                     {"m": [1.0, 4.0, F3, 0.5], "k": [1.0, 4.0, F3, 9.0], "F0": ZERO_ONE + [F3],
                      "t": [0.0, 1.0, 3.141592653589793, F3]})


def special_practical_resonance(rng):
    for m, c, k, F0 in [(1.0, 1.0, 1.0, 1.0), (1.0, 2.0, 2.0, 1.0), (1.0, 1.4142135623730951, 1.0, 1.0),
                        (2.0, 2.0, 1.0, 1.0), (1.0, 0.5, 1.0, 0.0), (F3, F3, 3.0, 1.0), (1.0, 0.1, 1.0, 1.0),
                        (1.0, 3.0, 2.0, 1.0), (4.0, 4.0, 2.0, 1.0), (1.0, 1.0, 0.5, 1.0)]:
        yield "special", {"m": m, "c": c, "k": k, "F0": F0}


def special_steady_state_amplitude(rng):
    yield from sweep(rng, {"a": 1.0, "b": 1.0, "c": 4.0, "F0": 1.0, "w": 2.0},
                     {"a": [1.0, 4.0, F3], "b": [1.0, 0.5, F3, 2.0], "c": [4.0, 1.0, F3, 9.0],
                      "F0": ZERO_ONE + [F3], "w": [2.0, 1.0, 0.5, F3, 3.0]}, combos=10)


def special_undetermined_coefficients_exponential(rng):
    for a, b, c, Fv, s, y0, v0, t in [(1.0, -3.0, 2.0, 1.0, 1.0, 0.0, 0.0, 1.0), (1.0, -2.0, 1.0, 1.0, 1.0, 0.0, 0.0, 1.0),
                                      (1.0, 0.0, -1.0, 1.0, -1.0, 0.0, 0.0, 1.0), (1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 2.0),
                                      (1.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0), (1.0, 3.0, 2.0, 0.0, 1.0, 1.0, 0.0, 1.0),
                                      (1.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0), (9.0, -6.0, 1.0, 1.0, F3, 0.0, 0.0, 1.0),
                                      (1.0, -F3, 0.0, 1.0, F3, 0.0, 0.0, 1.0), (1.0, 3.0, 2.0, 1.0, -2.0, 0.0, 0.0, 1.0),
                                      (2.0, 0.0, -2.0, 1.0, 1.0, 1.0, -1.0, 0.5), (1.0, 2.0, 1.0, 1.0, -1.0, 0.0, 0.0, 2.0)]:
        yield "special", {"a": a, "b": b, "c": c, "F": Fv, "s": s, "y0": y0, "v0": v0, "t": t}


def special_undetermined_coefficients_polynomial(rng):
    for a, b, c, p, y0, v0, t in [(1.0, 0.0, 1.0, [0.0, 0.0, 1.0], 0.0, 0.0, 1.0), (1.0, 1.0, 1.0, [1.0], 0.0, 0.0, 1.0),
                                  (1.0, 0.0, 4.0, [0.0, 8.0], 0.0, 2.0, 1.0), (1.0, 2.0, 1.0, [0.0], 1.0, 0.0, 1.0),
                                  (F3, 0.0, F3, [1.0, F3], 0.0, 0.0, 1.0), (1.0, 3.0, 2.0, [2.0, 3.0], 1.0, 0.0, 0.0),
                                  (1.0, -1.0, -2.0, [0.0, 0.0, 0.0, 1.0], 0.0, 0.0, 0.5), (2.0, 0.0, 2.0, [1.0, 0.0, 1.0], 0.0, 0.0, 1.5707963267948966),
                                  (1.0, 0.0, -1.0, [-1.0], 1.0, 0.0, 1.0)]:
        yield "special", {"a": a, "b": b, "c": c, "p": p, "y0": y0, "v0": v0, "t": t}


def special_cauchy_euler_ivp(rng):
    for a, b, c, y1, v1, t in [(1.0, 2.0, -6.0, 1.0, 0.0, 1.0), (1.0, -1.0, 1.0, 1.0, 0.0, 2.0),
                               (1.0, 1.0, 0.0, 1.0, 1.0, 2.0), (1.0, 1.0, 1.0, 0.0, 1.0, 2.718281828459045),
                               (1.0, 3.0, 1.0, 1.0, -1.0, 2.0), (1.0, 0.0, 0.0, 0.0, 1.0, 3.0),
                               (1.0, 2.0, 0.0, 1.0, 0.0, F3), (1.0, -2.0, 2.0, 1.0, 1.0, 2.0), (F3, F3, -F3, 1.0, 0.0, 2.0),
                               (1.0, 1.0, -1.0, 0.0, 0.0, 5.0)]:
        yield "special", {"a": a, "b": b, "c": c, "y1": y1, "v1": v1, "t": t}


def special_boundary_value_problem(rng):
    for p, q, r, xa, xb, ya, yb, x in [(0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.5), (0.0, 0.0, 2.0, 0.0, 1.0, 0.0, 0.0, F3),
                                       (1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.5), (0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0),
                                       (0.0, 1.0, 1.0, 0.0, 1.0, 0.0, 0.0, 1.0), (0.0, -1.0, 0.0, -1.0, 1.0, 1.0, 1.0, 0.0),
                                       (0.0, 4.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.5), (2.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.5),
                                       (0.0, -4.0, -4.0, 0.0, 0.5, 1.0, 1.0, 0.25), (F3, 0.0, F3, 0.0, 3.0, 0.0, 0.0, 1.5),
                                       (0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 0.7)]:
        yield "special", {"p": p, "q": q, "r": r, "xa": xa, "xb": xb, "ya": ya, "yb": yb, "x": x}


CAPS = [
    Capability("cauchy_euler_ivp", gen_cauchy_euler_ivp, ref_cauchy_euler_ivp, dps=DPS,
               special=special_cauchy_euler_ivp),
    Capability("practical_resonance", gen_practical_resonance, ref_practical_resonance, dps=DPS,
               special=special_practical_resonance),
    Capability("steady_state_amplitude", gen_steady_state_amplitude, ref_steady_state_amplitude,
               dps=DPS,
               special=special_steady_state_amplitude),
    Capability("boundary_value_problem", gen_boundary_value_problem, ref_boundary_value_problem,
               dps=DPS,
               special=special_boundary_value_problem),
    Capability("damped_oscillator_parameters", gen_damped_oscillator_parameters,
               ref_damped_oscillator_parameters, dps=DPS,
               special=special_damped_oscillator_parameters),
    Capability("characteristic_roots", gen_characteristic_roots, ref_characteristic_roots,
               dps=DPS,
               special=special_characteristic_roots),
    Capability("second_order_homogeneous_ivp", gen_second_order_homogeneous_ivp,
               ref_second_order_homogeneous_ivp, dps=DPS,
               special=special_second_order_homogeneous_ivp),
    Capability("simple_harmonic_motion", gen_simple_harmonic_motion, ref_simple_harmonic_motion,
               dps=DPS,
               special=special_simple_harmonic_motion),
    Capability("forced_oscillator_ivp", gen_forced_oscillator_ivp, ref_forced_oscillator_ivp,
               dps=DPS,
               special=special_forced_oscillator_ivp),
    Capability("undamped_resonance", gen_undamped_resonance, ref_undamped_resonance, dps=DPS,
               special=special_undamped_resonance),
    Capability("undetermined_coefficients_exponential", gen_undetermined_coefficients_exponential,
               ref_undetermined_coefficients_exponential, dps=DPS,
               special=special_undetermined_coefficients_exponential),
    Capability("undetermined_coefficients_polynomial", gen_undetermined_coefficients_polynomial,
               ref_undetermined_coefficients_polynomial, dps=DPS,
               special=special_undetermined_coefficients_polynomial),
]
