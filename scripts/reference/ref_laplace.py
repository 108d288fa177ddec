"""Reference values of the Laplace-transform capabilities (7).

Transforms of exponential-polynomial texts follow from their terms (built here together
with the text); inverse transforms and residues are summed over the exact poles of the
rational function at a precision raised until the sum is stable, so that nearly coincident
poles cost digits but never the answer; convolutions are integrated with mpmath's
tanh-sinh quadrature at 40 digits.
"""

import math

import mpmath as mp
import sympy

import refexpr
from ref_second_order import hom
from refcore import (ABSENT, THIRD, ZERO_ONE, Capability, Num, NumSet, mag, moderate, mpf, refuse,
                     sexp, sig, sweep)

S = sympy.Symbol("s")


# ---- exponential-polynomial texts -------------------------------------------------------


def term_text(c, n, a, kind, b):
    parts = [c]
    if n == 1:
        parts.append("t")
    elif n > 1:
        parts.append(f"t^{n}")
    if a != "0":
        parts.append(f"exp({a}*t)")
    if kind != "1":
        parts.append(f"{kind}({b}*t)")
    return "*".join(parts)


def random_terms(rng, k=None, max_power=4):
    terms = []
    for _ in range(k or rng.randint(1, 3)):
        c = repr(sig(moderate(rng, -2, 2), 3))
        n = rng.choice([0, 0, 1, 2, rng.randint(0, max_power)])
        a = rng.choice(["0", repr(sig(moderate(rng, -1, 0.7), 2))])
        kind = rng.choice(["1", "1", "sin", "cos", "sinh", "cosh"])
        b = repr(sig(mag(rng, -1, 0.7), 2))
        terms.append((c, n, a, kind, b))
    return terms


def terms_text(terms):
    return " + ".join(term_text(*t) for t in terms).replace("+ -", "- ")


def exponents(term):
    c, n, a, kind, b = term
    A, B = mp.mpf(sympy.Rational(a).p) / sympy.Rational(a).q, None
    if kind != "1":
        B = mp.mpf(sympy.Rational(b).p) / sympy.Rational(b).q
    C = mp.mpf(sympy.Rational(c).p) / sympy.Rational(c).q
    if kind == "1":
        return [(C, n, mp.mpc(A, 0))]
    if kind == "sin":
        return [(C / mp.mpc(0, 2), n, mp.mpc(A, B)), (-C / mp.mpc(0, 2), n, mp.mpc(A, -B))]
    if kind == "cos":
        return [(C / 2, n, mp.mpc(A, B)), (C / 2, n, mp.mpc(A, -B))]
    if kind == "sinh":
        return [(C / 2, n, mp.mpc(A + B, 0)), (-C / 2, n, mp.mpc(A - B, 0))]
    return [(C / 2, n, mp.mpc(A + B, 0)), (C / 2, n, mp.mpc(A - B, 0))]


def transform(terms, s):
    """(F(s), sigma) of a sum of terms; refuses s <= sigma."""
    ex = [e for t in terms for e in exponents(t)]
    sigma = max(z.real for _, _, z in ex)
    if s <= sigma:
        refuse("s <= abscissa of convergence")
    F = mp.mpf(0)
    for c, n, z in ex:
        F += c * mp.factorial(n) / (s - z) ** (n + 1)
    return F.real, sigma


# Each generated text maps back to its terms.
_TERMS = {}


def register(terms):
    text = terms_text(terms)
    _TERMS[text] = terms
    return text


def ref_laplace_transform(i):
    s = mpf(i["s"])
    terms = _TERMS.get(i["f"])
    if terms is None:
        refuse("not in the supported family")
    F, sigma = transform(terms, s)
    return {"F": F, "sigma": sigma}


def gen_laplace_transform(rng):
    yield "issue", {"f": register([("1", 1, "0", "1", "0")]), "s": 1e300}
    yield "issue", {"f": "log(-1)", "s": 1.0}
    yield "issue", {"f": register([("1", 9, "0", "1", "0")]), "s": 2.0}
    yield "example", {"f": register([("1", 2, "3", "1", "0")]), "s": 5.0}
    for n in [10, 11, 12]:
        yield "limit", {"f": register([("1", n, "0", "1", "0")]), "s": 1.5}
    yield "limit", {"f": register([("2", 12, "-1", "sin", "3")]), "s": 0.5}
    yield "invalid", {"f": "t^13", "s": 2.0}
    for _ in range(20):
        terms = random_terms(rng)
        ex = [e for t in terms for e in exponents(t)]
        sigma = float(max(z.real for _, _, z in ex))
        s = sigma + mag(rng, -3, 2)
        if rng.random() < 0.15:
            s = sigma - mag(rng, -2, 1)
        yield "random", {"f": register(terms), "s": sig(s, 6)}
    for f, s in [([("1", 0, "3", "1", "0")], 3.0), ([("1", 0, "3", "1", "0")], 3.0000000001),
                 ([("1", 0, "0", "sin", "2")], 1e-300), ([("1", 12, "0", "1", "0")], 1e-30),
                 ([("1", 0, "0", "cos", "1e-5")], 1e-300), ([("1e300", 0, "0", "1", "0")], 1e-300)]:
        yield "edge", {"f": register(f), "s": s}
    for f in ["0", "log(t)", "t^0.5", "exp(t^2)"]:
        yield "invalid", {"f": f, "s": 1.0}


def ref_laplace_time_shift(i):
    c, s = mpf(i["c"]), mpf(i["s"])
    if c < 0:
        refuse("c < 0")
    terms = _TERMS.get(i["f"])
    if terms is None:
        refuse("not in the supported family")
    G, _ = transform(terms, s)
    return {"F": sexp(-c * s) * G, "G": G}


def gen_laplace_time_shift(rng):
    yield "example", {"f": register([("1", 1, "0", "1", "0")]), "c": 2.0, "s": 1.0}
    for _ in range(14):
        terms = random_terms(rng)
        ex = [e for t in terms for e in exponents(t)]
        sigma = float(max(z.real for _, _, z in ex))
        yield "random", {"f": register(terms), "c": rng.choice([0.0, mag(rng, -3, 1)]),
                         "s": sig(sigma + mag(rng, -3, 2), 6)}
    for terms, c, s in [([("1", 1, "0", "1", "0")], 1e300, 1e300), ([("1", 1, "0", "1", "0")], 1000.0, -1.0 + 2.0),
                        ([("1", 0, "-5", "1", "0")], 200.0, -4.0), ([("1", 0, "-800", "1", "0")], 1.0, -799.0)]:
        yield "edge", {"f": register(terms), "c": c, "s": s}
    yield "invalid", {"f": register([("1", 1, "0", "1", "0")]), "c": -2.0, "s": 1.0}


# ---- rational functions --------------------------------------------------------------------


def rational_of(text):
    """(P, Q) exact coprime polynomials in s of a rational text, or Refuse."""
    expr = refexpr.parse(text, ["s"])
    if expr.has(sympy.pi) or expr.has(sympy.E) or any(
            not a.is_Rational for a in expr.atoms(sympy.Number)):
        refuse("coefficients not rational")
    num, den = sympy.fraction(sympy.together(expr))
    try:
        P, Q = sympy.Poly(num, S, domain="QQ"), sympy.Poly(den, S, domain="QQ")
    except Exception:
        refuse("not a rational function of s")
    g = P.gcd(Q)
    P, Q = P.quo(g), Q.quo(g)
    if P.is_zero:
        refuse("F is zero")
    if P.degree() >= Q.degree():
        refuse("not strictly proper")
    if Q.degree() > 10:
        refuse("denominator degree above 10")
    return P, Q


def _mp_coeffs(poly):
    return [mp.mpf(c.p) / c.q for c in poly.all_coeffs()]


def poles_of(Q):
    """[(pole, multiplicity)] of Q at the working precision, exact degree-1 roots exactly."""
    out = []
    for f, m in Q.sqf_list()[1]:
        f = sympy.Poly(f, S)
        if f.degree() == 1:
            a, b = f.all_coeffs()
            out.append((mp.mpc(mp.mpf((-b / a).p) / (-b / a).q, 0), m))
            continue
        cs = _mp_coeffs(f)
        n = len(cs) - 1
        # Scale s = lam u so that the roots have magnitudes near 1 (the root finder copes
        # badly with roots of magnitude 1e-100 or 1e150).
        lam = (abs(cs[-1] / cs[0]) ** (mp.mpf(1) / n)) if cs[-1] != 0 else mp.mpf(1)
        scaled = [c * lam ** (n - k) for k, c in enumerate(cs)]
        roots = [lam * r for r in mp.polyroots(scaled, maxsteps=800, extraprec=4 * mp.mp.prec)]
        for r in roots:
            r = mp.mpc(r)
            # A factor with rational coefficients has real roots only where its real-root
            # count says so; snap those whose imaginary part is at the noise level.
            if abs(r.imag) < mp.mpf(10) ** (-mp.mp.dps // 2) * abs(r):
                r = mp.mpc(r.real, 0)
            out.append((r, m))
    return out


def _taylor(coeffs, p, m):
    """Taylor coefficients at p (orders 0 .. m-1) of the polynomial with these coefficients
    (highest first), by repeated synthetic division."""
    out = []
    cur = list(coeffs)
    for _ in range(m):
        if not cur:
            out.append(mp.mpc(0))
            continue
        acc = mp.mpc(0)
        q = []
        for c in cur:
            acc = acc * p + c
            q.append(acc)
        out.append(q.pop())
        cur = q
    return out


def _deflate(coeffs, p, m):
    cur = list(coeffs)
    for _ in range(m):
        acc = mp.mpc(0)
        q = []
        for c in cur:
            acc = acc * p + c
            q.append(acc)
        q.pop()
        cur = q
    return cur


def inverse_at(P, Q, t):
    """(f(t), the largest term) for the sum of residues of P/Q e^(st), at the working
    precision."""
    pc, qc = _mp_coeffs(P), _mp_coeffs(Q)
    total = mp.mpc(0)
    big = mp.mpf(0)
    for p, m in poles_of(Q):
        A = _taylor(pc, p, m)
        B = _taylor(_deflate(qc, p, m), p, m)
        C = []
        for k in range(m):
            v = A[k] - sum(B[j] * C[k - j] for j in range(1, k + 1))
            C.append(v / B[0])
        e = mp.exp(p * t)
        for j in range(m):
            term = e * C[j] * t ** (m - 1 - j) / mp.factorial(m - 1 - j)
            big = max(big, abs(term))
            total += term
    return total, big


def stable(fn, digits=30):
    """fn() -> (value, largest term) at a precision that keeps `digits` digits of the value
    after the terms cancel, raised until two such results agree."""
    dps, last = 60, None
    while dps <= 4000:
        with mp.workdps(dps):
            v, big = fn()
        lost = int(mp.log10(big / abs(v))) if v != 0 and big != 0 else dps
        if last is not None and dps >= lost + digits + 10 and \
                abs(v - last) <= mp.mpf(10) ** -digits * abs(v):
            return v, big
        if dps >= 480 and abs(v) <= mp.mpf(10) ** (20 - dps) * big:
            return mp.mpf(0), big  # the terms cancel exactly
        last = v
        dps = max(2 * dps, lost + digits + 30)
    raise RuntimeError(f"reference did not settle: {mp.nstr(last, 20)} lost {lost} digits")


def ref_inverse_laplace_transform(i):
    t = mpf(i["t"])
    if t < 0:
        refuse("t < 0")
    P, Q = rational_of(i["F"])
    try:
        f, big = stable(lambda: inverse_at(P, Q, t))
    except RuntimeError as e:
        raise RuntimeError(f"{i}: {e}")
    with mp.workdps(80):
        poles = [p for p, _ in poles_of(Q)]
    items = [Num(p.real if p.imag == 0 else p, scale=1e-290) for p in poles]
    # An f(t) that is exactly 0 (at t = 0 for a denominator two degrees above the
    # numerator) is judged against the size of its terms.
    return {"f": Num(f.real, scale=big if f == 0 else None), "poles": NumSet(items)}


def rational_text(rng, max_den=6):
    """A strictly proper rational function text and its denominator degree."""
    factors = []
    deg = 0
    while deg < rng.randint(1, max_den):
        kind = rng.random()
        if kind < 0.5:
            p = sig(moderate(rng, -1, 1), 2)
            e = rng.choice([1, 1, 1, 2])
            factors.append(f"(s + {p})" + (f"^{e}" if e > 1 else ""))
            deg += e
        else:
            al = sig(moderate(rng, -1, 0.5), 2)
            be = sig(mag(rng, -1, 1), 2)
            factors.append(f"(s^2 + {2 * al}*s + {sig(al * al + be * be, 4)})")
            deg += 2
    den = "*".join(factors)
    nd = rng.randint(0, deg - 1)
    num = " + ".join(f"{sig(moderate(rng, -1, 1), 2)}*s^{k}" for k in range(nd, -1, -1))
    return f"({num})/({den})".replace("+ -", "- "), deg


def gen_inverse_laplace_transform(rng):
    yield "issue", {"F": "1/(s^2+1e-300)^2", "t": 1.0}
    yield "example", {"F": "(s + 3)/(s^2 + 3s + 2)", "t": 1.0}
    for F, t in [("1/(s^2 + 4)", 2.0), ("1/(s + 1)^2", 1.0), ("1/s", 3.0), ("1/(s^10 + 1)", 2.0),
                 ("1/(s+1)^10", 5.0), ("1/(s^2+1)^5", 10.0), ("1/((s-1)(s-1.0000001))", 1.0),
                 ("1/(s^2 + 1e-20)", 1.0), ("1/(s + 800)", 1.0), ("1/(s - 700)", 1.0),
                 ("1/(s - 800)", 1.0), ("1/(s^2 + 1)", 1e10), ("s/(s^2 + 1e300)", 1e-150),
                 ("1/(s^3 - 1e-300)", 1.0)]:
        yield "edge", {"F": F, "t": t}
    for _ in range(18):
        F, _ = rational_text(rng, 8)
        yield "random", {"F": F, "t": rng.choice([0.0, mag(rng, -6, 1.3)])}
    for F in ["s^2/(s + 1)", "(s + 1)/(s + 1)", "0", "sqrt(2)/(s + 1)", "sin(s)/(s + 1)",
              "1/(s^11 + 1)"]:
        yield "invalid", {"F": F, "t": 1.0}
    yield "invalid", {"F": "1/(s+1)", "t": -1.0}


def ref_partial_fraction_residues(i):
    P, Q = rational_of(i["F"])
    if any(m > 1 for _, m in Q.sqf_list()[1]):
        refuse("repeated poles")
    with mp.workdps(120):
        poles = [p for p, _ in poles_of(Q)]
        pc, dc = _mp_coeffs(P), _mp_coeffs(Q.diff(S))
        res = [mp.polyval(pc, p) / mp.polyval(dc, p) for p in poles]
    pl = [Num(p.real if p.imag == 0 else p, scale=1e-290) for p in poles]
    rl = [Num(r.real if p.imag == 0 else r, scale=1e-290) for p, r in zip(poles, res)]
    return {"poles": NumSet(pl), "residues": NumSet(rl), "count": len(poles)}


def gen_partial_fraction_residues(rng):
    yield "issue", {"F": "1/(s^10 + 1)"}
    yield "example", {"F": "(s + 3)/(s^2 + 3s + 2)"}
    for F in ["1/s", "1/(s^2 + 1)", "1/((s + 1)(s^2 + 1))", "(s + 1)/((s + 1)(s + 2))",
              "1/(s^9 - 1)", "1/((s - 1)(s - 1.0000000001))", "1/(s^2 - 1e-300)",
              "s^9/(s^10 - 2)", "1/(s^2 + 1e300)", "1/((s+1e-200)(s-1e-200))"]:
        yield "edge", {"F": F}
    for _ in range(16):
        F, _ = rational_text(rng, 7)
        yield "random", {"F": F}
    for F in ["1/(s + 1)^2", "s^2/(s^2 + 1)", "5", "1/(s^11 + 1)", "0/(s + 1)", "sqrt(2)/(s + 1)"]:
        yield "invalid", {"F": F}


# ---- responses and convolution ---------------------------------------------------------------


def ref_ode_impulse_response(i):
    a, b, c, t = (mpf(i[k]) for k in ("a", "b", "c", "t"))
    if a == 0 or t < 0:
        refuse("domain")
    return {"h": hom(a, b, c, mp.mpf(0), 1 / a, t)}


def ref_ode_step_response(i):
    a, b, c, t = (mpf(i[k]) for k in ("a", "b", "c", "t"))
    if a == 0 or c == 0 or t < 0:
        refuse("domain")
    x = 1 / c
    # y = 1/c + y_h with y_h(0) = -1/c: written as the solution of the homogeneous problem
    # for y - 1/c, whose sum with 1/c cancels at small t or for a slow mode (b = 1e300:
    # y = t/b = 1e-300 from terms of size 1), so the sum carries 700 digits more.
    with mp.extradps(700):
        y = +(x + hom(a, b, c, -x, mp.mpf(0), t))
    out = {"y": y}
    out["final_value"] = x if (b / a > 0 and c / a > 0) else ABSENT
    return out


def gen_responses(rng):
    yield "example", {"a": 1.0, "b": 2.0, "c": 5.0, "t": 1.0}
    for _ in range(14):
        yield "random", {"a": moderate(rng, -2, 2), "b": moderate(rng, -2, 2),
                         "c": moderate(rng, -2, 2), "t": rng.choice([0.0, mag(rng, -6, 1.5)])}
    for a, b, c, t in [(1.0, 2.0, 1.0, 1.0), (1.0, 0.0, 4.0, 1.0), (1.0, 2.0, 5.0, 1e-10),
                       (1.0, 2.0, 5.0, 1e-300), (1.0, 2.0, 1e-6, 0.0), (1.0, 2.0, 1e-6, 1e-3),
                       (1e-300, 1.0, 1.0, 1.0), (1.0, 1e300, 1.0, 1.0), (1.0, -1.0, 1.0, 800.0),
                       (1.0, 2.0, 5.0, 1e300), (-1.0, -2.0, -5.0, 1.0)]:
        yield "edge", {"a": a, "b": b, "c": c, "t": t}
    yield "invalid", {"a": 0.0, "b": 1.0, "c": 1.0, "t": 1.0}
    yield "invalid", {"a": 1.0, "b": 1.0, "c": 1.0, "t": -1.0}


def gen_step_response(rng):
    yield from gen_responses(rng)
    yield "invalid", {"a": 1.0, "b": 2.0, "c": 0.0, "t": 1.0}


CONV_TEXTS = ["1", "t", "t^2", "exp(-t)", "exp(0.5*t)", "sin(t)", "cos(2*t)", "t*exp(-t)",
              "sin(3*t)*exp(-0.5*t)", "cosh(t)", "1 + t^3", "2.5"]


def ref_convolution_integral(i):
    t = mpf(i["t"])
    if t < 0:
        refuse("t < 0")
    if t == 0:
        return {"value": mp.mpf(0)}
    f = refexpr.function(i["f"], ["t"])
    g = refexpr.function(i["g"], ["t"])
    with mp.workdps(40):
        pts = mp.linspace(0, t, 2 + int(min(64, max(1, abs(t)))))
        v, err = mp.quad(lambda u: f(u) * g(t - u), pts, error=True, maxdegree=10)
    if not mp.isfinite(v) or err > mp.mpf(10) ** -20 * max(1, abs(v)):
        refuse("the integral does not converge")
    return {"value": v}


def gen_convolution_integral(rng):
    yield "example", {"f": "exp(-t)", "g": "sin(t)", "t": 2.0}
    for _ in range(16):
        yield "random", {"f": rng.choice(CONV_TEXTS), "g": rng.choice(CONV_TEXTS),
                         "t": rng.choice([mag(rng, -8, 0), mag(rng, -1, 1.5)])}
    for f, g, t in [("1", "1", 1e-300), ("exp(-t)", "sin(t)", 1e-12), ("1", "1", 0.0),
                    ("t^5", "t^5", 30.0), ("sin(10*t)", "cos(10*t)", 20.0), ("exp(t)", "exp(t)", 300.0)]:
        yield "edge", {"f": f, "g": g, "t": t}
    yield "invalid", {"f": "1", "g": "1", "t": -1.0}
    yield "invalid", {"f": "1/(t-0.5)", "g": "1", "t": 1.0}


# ---- ordinary special values ------------------------------------------------------------


def special_responses(rng):
    base = {"a": 1.0, "b": 2.0, "c": 5.0, "t": 1.0}
    yield from sweep(rng, base, {"a": [1.0, 2.0, 0.5, THIRD, -1.0], "b": ZERO_ONE + [2.0, THIRD],
                                 "c": [1.0, 4.0, 0.0, THIRD, -1.0, 0.25],
                                 "t": [0.0, 0.5, 0.1, THIRD, 1.0, 3.0]}, combos=10)
    # Undamped systems at early times: the series near t = 0 carries c.
    for a, c, t in [(1.0, 1.0, 0.5), (1.0, 4.0, 0.2), (2.0, 1.0, 0.5), (1.0, THIRD, 0.5),
                    (0.5, 1.0, 0.25), (1.0, 9.0, 0.1), (3.0, 2.0, 0.6), (1.0, -1.0, 0.5)]:
        yield "special", {"a": a, "b": 0.0, "c": c, "t": t}


def special_step_response(rng):
    yield "issue", {"a": 1.0, "b": 0.0, "c": 1.0, "t": 0.5}
    yield from special_responses(rng)


def special_convolution_integral(rng):
    for f, g, t in [("0", "sin(t)", 1.0), ("1", "1", 1.0), ("1", "t", 2.0), ("t", "t", 3.0),
                    ("sin(t)", "cos(t)", 3.141592653589793), ("exp(-t)", "exp(-t)", 1.0),
                    ("sin(t)", "sin(t)", 0.0), ("1", "exp(t)", THIRD), ("t^2", "1", 0.5),
                    ("cos(t)", "1", 1.5707963267948966), ("exp(t)", "exp(-t)", 1.0)]:
        yield "special", {"f": f, "g": g, "t": t}


def special_inverse_laplace_transform(rng):
    for F, t in [("1/(s^2 + 1)", 3.141592653589793), ("1/(s^2 - 1)", 1.0), ("s/(s^2 + 4)", 1.0),
                 ("1/s^2", 2.0), ("1/(s^2 + 1/9)", 3.0), ("1/(s*(s + 1))", 1.0),
                 ("(s - 1/3)/(s^2 + 1)", 0.5), ("1/(s^4 - 1)", 1.0), ("1/(s^4 + 1)", 1.0), ("1/s", 0.0),
                 ("1/(s^2 + 1)", 0.0), ("s/(s^2 + 1)", 0.0), ("1/(s^3 + s)", 2.0),
                 ("1/((s^2 + 1)*(s^2 + 4))", 1.0), ("1/(s^2 + 2*s + 1)", 1.0), ("3/(s - 1/3)", 3.0),
                 ("1/(s^2 - 1/9)", 1.0), ("(2*s + 1)/(s^2 + s)", 1.0)]:
        yield "special", {"F": F, "t": t}


def special_partial_fraction_residues(rng):
    for F in ["1/(s^2 - 1)", "1/(s^2 + 1)", "1/(s*(s^2 + 1))", "s/(s^2 - 1/9)", "1/(s^4 - 1)",
              "1/(s^3 - s)", "1/(s*(s + 1))", "(s + 1)/(s*(s - 1)*(s + 2))", "1/(s^2 + 1/9)",
              "2/(s^2 + 2*s + 2)", "1/(s^4 + 1)", "(s - 1/3)/(s^3 - s/9)"]:
        yield "special", {"F": F}


def special_laplace_transform(rng):
    for terms, sv in [([("1", 0, "0", "1", "0")], 1.0), ([("1", 1, "0", "1", "0")], 2.0),
                      ([("1", 0, "0", "sin", "1")], 1.0), ([("1", 0, "0", "cos", "1")], 1.0),
                      ([("1/3", 0, "1/3", "1", "0")], 1.0), ([("2", 2, "0", "1", "0")], 3.0),
                      ([("1", 0, "-1", "sin", "2")], 0.0), ([("1", 0, "0", "sinh", "1")], 2.0),
                      ([("1", 0, "0", "cosh", "1/3")], 1.0), ([("1", 1, "-1", "1", "0")], 1.0),
                      ([("1", 0, "1", "1", "0")], 1.0), ([("1", 0, "0", "1", "0"), ("-1", 0, "0", "cos", "1")], 2.0)]:
        yield "special", {"f": register(terms), "s": sv}


def special_laplace_time_shift(rng):
    for terms, c, sv in [([("1", 0, "0", "1", "0")], 0.0, 1.0), ([("1", 0, "0", "1", "0")], 1.0, 1.0),
                         ([("1", 1, "0", "1", "0")], 2.0, 1.0), ([("1", 0, "0", "sin", "1")], 3.141592653589793, 1.0),
                         ([("1", 0, "-1", "1", "0")], THIRD, 2.0), ([("1", 0, "0", "cos", "2")], 0.5, 3.0),
                         ([("1/3", 2, "0", "1", "0")], 1.0, THIRD)]:
        yield "special", {"f": register(terms), "c": c, "s": sv}


CAPS = [
    Capability("convolution_integral", gen_convolution_integral, ref_convolution_integral,
               dps=50, special=special_convolution_integral),
    Capability("ode_impulse_response", gen_responses, ref_ode_impulse_response, dps=400,
               special=special_responses),
    Capability("inverse_laplace_transform", gen_inverse_laplace_transform,
               ref_inverse_laplace_transform, dps=60, special=special_inverse_laplace_transform),
    Capability("laplace_time_shift", gen_laplace_time_shift, ref_laplace_time_shift, dps=100,
               special=special_laplace_time_shift),
    Capability("laplace_transform", gen_laplace_transform, ref_laplace_transform, dps=100,
               special=special_laplace_transform),
    Capability("partial_fraction_residues", gen_partial_fraction_residues,
               ref_partial_fraction_residues, kappa=False, special=special_partial_fraction_residues),
    Capability("ode_step_response", gen_step_response, ref_ode_step_response, dps=400,
               special=special_step_response),
]
