"""Reference values of the linear-system capabilities (4).

Classifications, characteristic polynomials and Routh arrays are exact on the rational
values of the input doubles; eigenvalues and matrix exponentials are computed at 60
digits.
"""

from fractions import Fraction

import mpmath as mp
import sympy

from refcore import (ABSENT, THIRD, TWO_THIRDS, AnyOf, Capability, Num, mag, moderate, mpf,
                     nextup, refuse, sig)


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


def routh_column(cpf):
    """The first column of the Routh array of exact coefficients (highest power first,
    leading coefficient made positive), a zero row replaced by the derivative of the
    auxiliary polynomial of the row above it; None where a zero leads a row that is not
    all zero (the epsilon rule leaves no finite column)."""
    c = list(cpf)
    if c[0] < 0:
        c = [-v for v in c]
    d = len(c) - 1
    w = d // 2 + 1
    r0, r1 = c[0::2], c[1::2]
    rows = [r0 + [Fraction(0)] * (w - len(r0)), r1 + [Fraction(0)] * (w - len(r1))]
    k = 1
    while True:
        if all(v == 0 for v in rows[k]):
            m = d - (k - 1)
            rows[k] = [rows[k - 1][j] * (m - 2 * j) for j in range(w)]
        if rows[k][0] == 0:
            return None
        if k == d:
            break
        a, b = rows[k - 1], rows[k]
        rows.append([(b[0] * a[j + 1] - a[0] * b[j + 1]) / b[0] for j in range(w - 1)]
                    + [Fraction(0)])
        k += 1
    return [r[0] for r in rows]


def root_sides(cpf):
    """(roots with positive real part, roots on the imaginary axis) of the polynomial
    with exact coefficients (highest power first), with multiplicity: over the
    irreducible factors of sympy's factorisation. A factor with a root on the axis has
    its mirror image -s as a root too, so it is even or odd; its roots follow from the
    real roots of E in f = E(s^2) (or s E(s^2)): a negative u gives two roots on the
    axis, any other root of E one on each side. The other factors have no root on the
    axis, and sympy counts their roots right of it exactly."""
    s, u = sympy.Symbol("s"), sympy.Symbol("u")
    P = sympy.Poly([sympy.Rational(v.numerator, v.denominator) for v in cpf], s)
    right = axis = 0
    for f, m in P.factor_list()[1]:
        f = sympy.Poly(f, s)
        fe = f.as_expr()
        fm = fe.subs(s, -s)
        if f.degree() == 1 and f.eval(0) == 0:
            axis += m
            continue
        if sympy.expand(fm - fe) == 0 or sympy.expand(fm + fe) == 0:
            if f.eval(0) == 0:
                axis += m
                f = sympy.Poly(sympy.cancel(f.as_expr() / s), s)
            E = sympy.Poly(f.as_expr().subs(s, sympy.sqrt(u)), u)
            neg = sum(1 for r in E.real_roots() if r < 0)
            axis += 2 * neg * m
            right += (E.degree() - neg) * m
            continue
        # No root of f lies on the axis: sympy's exact count of the roots in the
        # rectangle [0, B] x [-B, B], B a strict bound on the roots' size.
        c = f.all_coeffs()
        B = 1 + max(abs(x / c[0]) for x in c[1:])
        right += m * f.count_roots(0 - B * sympy.I, B + B * sympy.I)
    return int(right), int(axis)


def routh_answer(cpf, root_word):
    """(count right of the axis, first column or ABSENT), or the refusal in words of a
    polynomial with roots on the imaginary axis and none right of it."""
    right, axis = root_sides(cpf)
    if axis > 0 and right == 0:
        refuse(f"{axis} {root_word}(s) on the imaginary axis", says="on the imaginary axis")
    col = routh_column(cpf)
    return right, ([Num(fr(v), exact=True) for v in col] if col is not None else ABSENT)


def ref_routh_hurwitz(i):
    c = i["coeffs"]
    if not (2 <= len(c) <= 9) or c[0] == 0:
        refuse("shape")
    right, first = routh_answer([fx(v) for v in c], "root")
    return {"stable": right == 0, "rhp_roots": right, "first_column": first}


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
    count, _ = routh_answer(cpf, "eigenvalue")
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


# ---- ordinary special values ------------------------------------------------------------

T3, T23 = THIRD, TWO_THIRDS


def special_phase_portrait_2x2(rng):
    for A in [[[0.0, 1.0], [0.0, 0.0]], [[0.0, -1.0], [1.0, 0.0]], [[1.0, 0.0], [0.0, -1.0]],
              [[2.0, 1.0], [1.0, 2.0]], [[T3, 0.0], [0.0, T3]], [[0.0, T3], [-3.0, 0.0]],
              [[-T3, 1.0], [0.0, -T3]], [[1.0, -4.0], [-1.0, -1.0]], [[0.0, 1.0], [1.0, 0.0]],
              [[-1.0, T23], [-1.5, 0.0]], [[0.5, -1.0], [1.0, 0.5]], [[1.0, 1.0], [-1.0, -1.0]],
              [[0.0, 0.0], [1.0, 0.0]], [[-2.0, 0.0], [0.0, -2.0]], [[1.0, 2.0], [2.0, 4.0]],
              [[0.1, 0.2], [-0.2, 0.1]], [[-0.25, 1.0], [-0.0625, 0.0]]]:
        yield "special", {"A": A}


def special_linear_system_solution(rng):
    for A, x0, t in [([[0.0, 1.0], [-1.0, 0.0]], [1.0, 0.0], 3.141592653589793),
                     ([[0.0, 1.0], [0.0, 0.0]], [0.0, 1.0], 2.0), ([[0.0, 0.0], [0.0, 0.0]], [1.0, 2.0], 5.0),
                     ([[-1.0, 0.0], [0.0, -2.0]], [0.0, 0.0], 1.0), ([[1.0, 0.0], [0.0, -1.0]], [1.0, 1.0], 0.0),
                     ([[T3, 0.0], [0.0, T3]], [3.0, 3.0], 3.0), ([[0.0, 1.0], [1.0, 0.0]], [1.0, -1.0], 1.0),
                     ([[-1.0, 1.0], [0.0, -1.0]], [1.0, 1.0], T3), ([[2.0]], [1.0], 0.5),
                     ([[0.0, 1.0, 0.0], [0.0, 0.0, 1.0], [0.0, 0.0, 0.0]], [1.0, 1.0, 1.0], 2.0),
                     ([[0.0, -1.0, 0.0], [1.0, 0.0, 0.0], [0.0, 0.0, -1.0]], [1.0, 0.0, 1.0], 1.5707963267948966)]:
        yield "special", {"A": A, "x0": x0, "t": t}


def special_routh_hurwitz(rng):
    yield "issue", {"coeffs": [1.0, 1.0, 1.0, 1.0]}
    for c in [[1.0, 0.0, 4.0], [1.0, 0.0, -5.0], [1.0, 2.0, -1.0, -2.0],
              [1.0, 1.0, 2.0, 2.0, 3.0], [1.0, 0.0, 2.0, 0.0, 1.0], [1.0, 0.0, 0.0, 0.0, -1.0],
              [1.0, 1.0, 0.0, 0.0], [1.0, 2.0, 3.0, 0.0], [1.0, 1.0, 4.0, 4.0], [1.0, -1.0, 1.0, -1.0],
              [1.0, 0.0, -1.0], [1.0, 0.0], [2.0, 0.0, 0.0], [1.0, 0.0, 1.0, 0.0],
              [1.0, T3, 1.0, T3], [1.0, 0.0, T3], [1.0, 2.0, 2.0, 2.0, 1.0], [1.0, 0.0, -1.0, 0.0, 0.0],
              [1.0, 3.0, 3.0, 1.0], [1.0, 0.0, 0.0, 1.0], [3.0, 1.0, 3.0, 1.0, 0.0],
              [1.0, 1.0, 3.0, 3.0, 2.0, 2.0], [1.0, 0.0, 3.0, 0.0, 3.0, 0.0, 1.0], [-1.0, 0.0, -4.0],
              [1.0, 2.0, 1.0, 2.0, 1.0, 2.0], [1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0],
              [1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0]]:
        yield "special", {"coeffs": c}


def diag(*v):
    return [[v[r] if r == c else 0.0 for c in range(len(v))] for r in range(len(v))]


def special_linear_system_stability(rng):
    for A in [[[1.0, -4.0], [-1.0, -1.0]], [[0.0, 1.0], [1.0, 0.0]], diag(1.0, -1.0, -2.0)]:
        yield "issue", {"A": A}
    for A in [[[0.0, 1.0], [-1.0, 0.0]], [[0.0, 1.0], [0.0, 0.0]], diag(0.0, 0.0), diag(1.0, 1.0),
              diag(-1.0, -2.0, -3.0), [[0.0, -1.0, 0.0], [1.0, 0.0, 0.0], [0.0, 0.0, -1.0]],
              [[0.0, -1.0, 0.0], [1.0, 0.0, 0.0], [0.0, 0.0, 1.0]], [[0.0]], [[-T3]], [[T3, 0.0], [0.0, -T3]],
              [[2.0, 1.0], [1.0, 2.0]], [[-2.0, 1.0], [1.0, -2.0]], [[1.0, 2.0], [2.0, 1.0]],
              [[0.0, 1.0, 0.0], [0.0, 0.0, 1.0], [0.0, 0.0, 0.0]], [[0.0, T3], [-3.0, 0.0]],
              [[-1.0, 1.0], [-1.0, -1.0]], diag(1.0, -1.0), diag(-1.0, -1.0, -1.0, 0.0),
              [[0.0, 1.0, 0.0, 0.0], [-1.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0, 2.0], [0.0, 0.0, -2.0, 0.0]],
              [[0.0, 1.0, 0.0, 0.0], [-1.0, 0.0, 1.0, 0.0], [0.0, 0.0, 0.0, 1.0], [0.0, 0.0, -1.0, 0.0]],
              [[1.0, 1.0, 0.0], [1.0, 1.0, 0.0], [0.0, 0.0, -1.0]], [[0.5, -1.0], [1.0, 0.5]]]:
        yield "special", {"A": A}


CAPS = [
    Capability("phase_portrait_2x2", gen_phase_portrait_2x2, ref_phase_portrait_2x2, dps=60,
               special=special_phase_portrait_2x2),
    Capability("linear_system_solution", gen_linear_system_solution, ref_linear_system_solution,
               dps=60, special=special_linear_system_solution),
    Capability("routh_hurwitz", gen_routh_hurwitz, ref_routh_hurwitz, kappa=False,
               special=special_routh_hurwitz),
    Capability("linear_system_stability", gen_linear_system_stability,
               ref_linear_system_stability, kappa=False, special=special_linear_system_stability),
]
