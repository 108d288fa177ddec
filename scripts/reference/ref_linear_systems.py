"""Reference values of the linear-system capabilities (4).

Classifications, characteristic polynomials and Routh arrays are exact on the rational
values of the input doubles; eigenvalues and matrix exponentials are computed at 60
digits.
"""

from fractions import Fraction

import mpmath as mp
import sympy

from refcore import (AnyOf, Capability, Num, mag, moderate, mpf, nextup, refuse, sig)


def fx(x):
    """The exact rational of a double input (its perturbed value when perturbed)."""
    sign, man, exp, _ = mpf(x)._mpf_
    if man == 0:
        return Fraction(0)
    v = Fraction(int(man)) * (Fraction(2) ** int(exp))
    return -v if sign else v


def fr(q):
    return mp.mpf(q.numerator) / q.denominator


def classify(T, D, scalar, zero):
    """(type, stability) of a planar linear equilibrium from exact trace and determinant."""
    disc = T * T - 4 * D
    if D < 0:
        return "saddle", "unstable"
    if D == 0:
        if T < 0:
            return "degenerate (line of equilibria)", "stable (not asymptotically)"
        if T > 0:
            return "degenerate (line of equilibria)", "unstable"
        if zero:
            return "degenerate (every point an equilibrium)", "stable (not asymptotically)"
        return "degenerate (shear)", "unstable"
    if T == 0:
        return "center", "stable (not asymptotically)"
    word, stab = ("stable", "asymptotically stable") if T < 0 else ("unstable", "unstable")
    if disc > 0:
        return word + " node", stab
    if disc < 0:
        return word + " spiral", stab
    return word + (" star (proper node)" if scalar else " degenerate node"), stab


def eigen2(T, D):
    """The eigenvalues of a 2x2 matrix with exact trace T and determinant D."""
    disc = T * T - 4 * D
    if disc >= 0:
        s = mp.sqrt(fr(disc))
        t = fr(T)
        # stable pair: the larger-magnitude root first, the other from the product
        big = (t + s) / 2 if t >= 0 else (t - s) / 2
        other = fr(D) / big if big != 0 else (t - s) / 2
        return sorted([big, other])
    re = fr(T) / 2
    im = mp.sqrt(fr(-disc)) / 2
    return [mp.mpc(re, im), mp.mpc(re, -im)]


def ref_phase_portrait_2x2(i):
    A = i["A"]
    if len(A) != 2 or any(len(r) != 2 for r in A):
        refuse("not 2x2")
    a, b, c, d = (fx(v) for v in (A[0][0], A[0][1], A[1][0], A[1][1]))
    T, D = a + d, a * d - b * c
    typ, stab = classify(T, D, b == 0 and c == 0 and a == d, a == b == c == d == 0)
    l1, l2 = eigen2(T, D)
    return {"type": typ, "stability": stab, "lambda1": l1, "lambda2": l2,
            "trace": Num(fr(T), exact=True), "det": Num(fr(D), exact=True)}


def gen_phase_portrait_2x2(rng):
    yield "issue", {"A": [[2.0, 0.0], [0.0, 2.0000001]]}
    yield "example", {"A": [[0.0, 1.0], [-2.0, -3.0]]}
    for A in [[[1.0, -5.0], [1.0, 1.0]], [[1.0, 2.0], [3.0, 0.0]], [[0.0, 1.0], [-1.0, 0.0]],
              [[-1.0, 0.0], [0.0, -1.0]], [[-1.0, 1.0], [0.0, -1.0]], [[3.0, 0.0], [0.0, 3.0]],
              [[1.0, 0.0], [0.0, 0.0]], [[-1.0, 0.0], [0.0, 0.0]], [[0.0, 0.0], [0.0, 0.0]],
              [[0.0, 1.0], [0.0, 0.0]], [[0.1, 0.2], [0.3, 0.4]], [[1e300, 1e300], [-1e300, 1e300]],
              [[1e-300, 0.0], [0.0, 2e-300]], [[1.0, 1e-8], [0.0, 1.0]], [[1.0, 1e-200], [1e-200, 1.0]],
              [[1e200, 1.0], [1.0, 1e200]], [[2.0, 0.0], [0.0, nextup(2.0)]]]:
        yield "edge", {"A": A}
    for _ in range(16):
        yield "random", {"A": [[moderate(rng, -3, 3) for _ in range(2)] for _ in range(2)]}
    for _ in range(6):
        yield "random", {"A": [[mag(rng, -200, 200, neg=True) for _ in range(2)] for _ in range(2)]}
    yield "invalid", {"A": [[1.0, 2.0, 3.0], [3.0, 0.0, 1.0]]}
    yield "invalid", {"A": [[1.0, 2.0], [3.0, 0.0], [1.0, 1.0]]}


def ref_linear_system_solution(i):
    A, x0, t = i["A"], i["x0"], mpf(i["t"])
    n = len(A)
    if not (1 <= n <= 6) or any(len(r) != n for r in A) or len(x0) != n:
        refuse("shape")
    M = mp.matrix([[mpf(v) * t for v in row] for row in A])
    E = mp.expm(M)
    xs, scales = [], []
    for r in range(n):
        terms = [E[r, j] * mpf(x0[j]) for j in range(n)]
        xs.append(sum(terms))
        scales.append(sum(abs(v) for v in terms))
    return {"x": [Num(v, scale=s / 10) for v, s in zip(xs, scales)],
            "x1": Num(xs[0], scale=scales[0] / 10)}


def gen_linear_system_solution(rng):
    yield "issue", {"A": [[-1.0, 0.0], [0.0, -20.0]], "x0": [1.0, 1.0], "t": 1.0}
    yield "example", {"A": [[0.0, 1.0], [-2.0, -3.0]], "x0": [1.0, 0.0], "t": 1.0}
    for A, x0, t in [([[0.0, 1.0], [-2.0, -3.0]], [1.0, 0.0], 0.0), ([[-1.0]], [2.0], 1.0),
                     ([[1.0, 0.0], [0.0, 2.0]], [1.0, 0.0], 1.0), ([[0.0, 1.0], [-1.0, 0.0]], [1.0, 0.0], 1.0),
                     ([[-1.0]], [1.0], 700.0), ([[-1.0]], [1.0], 1e300), ([[-1e300]], [1.0], 1e300),
                     ([[1.0]], [1.0], 709.0), ([[1.0]], [1e-300], 1400.0),
                     ([[-1.0, 0.0, 0.0], [0.0, -50.0, 0.0], [0.0, 0.0, -700.0]], [1.0, 1.0, 1.0], 1.0),
                     ([[0.0, 1.0], [-1e6, 0.0]], [1.0, 0.0], 1e-3)]:
        yield "edge", {"A": A, "x0": x0, "t": t}
    for _ in range(14):
        n = rng.randint(1, 6)
        yield "random", {"A": [[sig(moderate(rng, -1, 1), 3) for _ in range(n)] for _ in range(n)],
                         "x0": [sig(moderate(rng, -1, 1), 3) for _ in range(n)],
                         "t": mag(rng, -4, 0.8, neg=True)}
    yield "invalid", {"A": [[1.0] * 7 for _ in range(7)], "x0": [1.0] * 7, "t": 1.0}
    yield "invalid", {"A": [[1.0, 0.0], [0.0, 1.0]], "x0": [1.0, 0.0, 2.0], "t": 1.0}


def routh_exact(cpf):
    """(first column, sign changes) of the Routh array of exact coefficients, or Refuse."""
    deg = len(cpf) - 1
    c = list(cpf)
    if c[0] < 0:
        c = [-v for v in c]
    r0 = c[0::2]
    r1 = c[1::2]
    r1 += [Fraction(0)] * (len(r0) - len(r1))
    rows = [r0, r1]
    while len(rows) < deg + 1:
        a, b = rows[-2], rows[-1]
        if b[0] == 0:
            refuse("zero in the first column")
        new = [(b[0] * a[j + 1] - a[0] * b[j + 1]) / b[0] for j in range(len(a) - 1)]
        new.append(Fraction(0))
        rows.append(new)
    first = [r[0] for r in rows[:deg + 1]]
    if any(v == 0 for v in first):
        refuse("zero in the first column")
    return first, sum(1 for u, v in zip(first, first[1:]) if (u > 0) != (v > 0))


def routh(coeffs):
    """(first column, sign changes) of the exact Routh array of doubles, or Refuse."""
    return routh_exact([fx(v) for v in coeffs])


def ref_routh_hurwitz(i):
    c = i["coeffs"]
    if not (2 <= len(c) <= 9) or c[0] == 0:
        refuse("shape")
    first, changes = routh(c)
    return {"stable": changes == 0, "rhp_roots": changes,
            "first_column": [Num(fr(v), exact=True) for v in first]}


def gen_routh_hurwitz(rng):
    yield "example", {"coeffs": [1.0, 6.0, 11.0, 6.0]}
    for c in [[1.0, 1.0, 2.0, 8.0], [-1.0, -6.0, -11.0, -6.0], [1.0, -2.0], [2.0, 3.0], [1.0, 0.0, 4.0],
              [1.0, 1.0, 1.0, 1.0, 1.0], [1.0, 2.0, 3.0, 0.0], [1.0, 0.1, 0.2, 0.3],
              [1e300, 1e300, 1e-300], [1e-300, 1.0, 1e300, 1.0], [1.0] * 9,
              [1.0, 1e-10, 1.0, 1e-10]]:
        yield "edge", {"coeffs": c}
    for _ in range(16):
        n = rng.randint(2, 9)
        yield "random", {"coeffs": [sig(moderate(rng, -1, 2, neg=rng.random() < 0.3), 3)
                                    for _ in range(n)]}
    for c in [[1.0], [1.0] * 10, [0.0, 1.0, 2.0]]:
        yield "invalid", {"coeffs": c}


def ref_linear_system_stability(i):
    A = i["A"]
    n = len(A)
    if not (1 <= n <= 8) or any(len(r) != n for r in A):
        refuse("shape")
    M = sympy.Matrix([[sympy.Rational(fx(v).numerator, fx(v).denominator) for v in r] for r in A])
    cp = M.charpoly().all_coeffs()
    cpf = [Fraction(int(sympy.Rational(v).p), int(sympy.Rational(v).q)) for v in cp]
    if n == 1:
        lam = -cpf[1]
        if lam == 0:
            refuse("eigenvalue on the imaginary axis")
        count = 1 if lam > 0 else 0
    else:
        _, count = routh_exact(cpf)
    return {"stable": count == 0, "unstable_eigenvalues": count,
            "char_poly": [Num(fr(v), exact=True) for v in cpf]}


def gen_linear_system_stability(rng):
    yield "example", {"A": [[-1.0, 2.0, 0.0], [0.0, -3.0, 1.0], [1.0, 0.0, -2.0]]}
    for A in [[[0.0, 1.0], [-2.0, -3.0]], [[1.0, 2.0], [3.0, 4.0]], [[1.0, 0.0], [0.0, 1.0]],
              [[0.0, 1.0], [-1.0, 0.0]], [[1.0, 0.0], [0.0, 0.0]], [[2.0]], [[-3.0]], [[0.0]],
              [[0.1, 0.2], [0.3, 0.4]], [[1e300, 0.0], [0.0, 1e300]], [[-1e-300, 1.0], [0.0, -1e-300]],
              [[-1.0 if r == c else (0.5 if c == r + 1 else 0.0) for c in range(8)] for r in range(8)]]:
        yield "edge", {"A": A}
    for _ in range(14):
        n = rng.randint(1, 8)
        yield "random", {"A": [[sig(moderate(rng, -1, 1), 2) for _ in range(n)] for _ in range(n)]}
    yield "invalid", {"A": [[1.0, 2.0, 3.0], [3.0, 0.0, 1.0]]}
    yield "invalid", {"A": [[1.0] * 9 for _ in range(9)]}


CAPS = [
    Capability("phase_portrait_2x2", gen_phase_portrait_2x2, ref_phase_portrait_2x2, dps=60),
    Capability("linear_system_solution", gen_linear_system_solution, ref_linear_system_solution,
               dps=60),
    Capability("routh_hurwitz", gen_routh_hurwitz, ref_routh_hurwitz, kappa=False),
    Capability("linear_system_stability", gen_linear_system_stability,
               ref_linear_system_stability, kappa=False),
]
