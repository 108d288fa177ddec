#!/usr/bin/env python3
"""Expected results of the questions in fresh.jsonl, computed from first principles.

Every row lists a question, the capability that answers it, the inputs the question states and
the results to check. The results are worked out here with sympy (exact integrals, transforms,
initial and boundary value problems) and mpmath (40 digits) from the stated inputs alone, and
rounded to 12 significant digits.

    python3 fresh_values.py            # writes fresh.jsonl beside this script
    python3 fresh_values.py --print    # prints the rows instead
    python3 fresh_values.py --verbose  # names each row on stderr as it is computed
"""

import json
import math
import os
import sys
from fractions import Fraction

import mpmath as mp
import sympy as sp

mp.mp.dps = 40

T, Y, X, S = sp.symbols("t y x s", real=True)
TAU = sp.Symbol("tau", real=True)


# ---------------------------------------------------------------- helpers


def expr(text, *names):
    """Parses an input text written with ^ for powers."""
    local = {n: sp.Symbol(n, real=True) for n in names}
    local.update({"exp": sp.exp, "sin": sp.sin, "cos": sp.cos, "sqrt": sp.sqrt, "pi": sp.pi})
    return sp.sympify(text.replace("^", "**"), locals=local)


def rat(v):
    """An input number as an exact rational (its decimal text, not its binary value)."""
    return sp.Rational(repr(v)) if isinstance(v, float) else sp.Integer(v)


def num(v):
    return sp.Float(v, 40) if isinstance(v, float) else sp.Integer(v)


def mpf(v):
    return mp.mpf(repr(v)) if isinstance(v, float) else mp.mpf(v)


def ev(e):
    """A sympy expression as a 40-digit mpmath number (real part)."""
    z = sp.N(e, 40)
    return mp.mpf(str(sp.re(z)))


def ode_at(a, b, c, rhs, ics, t):
    """Value at t of the solution of a y'' + b y' + c y = rhs(t) with the given conditions."""
    y = sp.Function("y")
    eq = sp.Eq(a * y(T).diff(T, 2) + b * y(T).diff(T) + c * y(T), rhs)
    sol = sp.dsolve(eq, y(T), ics=ics(y))
    return ev(sol.rhs.subs(T, num(t))), sol.rhs


def sine_coeff(f, L, n):
    """b_n = (2/L) * integral_0^L f(x) sin(n pi x / L) dx, exactly."""
    return sp.Rational(2) / L * sp.integrate(f * sp.sin(n * sp.pi * X / L), (X, 0, L))


def classify(tr, det):
    """Type and stability of a planar linear equilibrium from its trace and determinant."""
    disc = tr * tr - 4 * det
    if det < 0:
        return "saddle", "unstable"
    if tr == 0:
        return "center", "stable"
    kind = "spiral" if disc < 0 else "node"
    return ("stable " if tr < 0 else "unstable ") + kind, (
        "asymptotically stable" if tr < 0 else "unstable"
    )


def routh(coeffs):
    """First column of the Routh array of a polynomial (highest power first), in fractions."""
    c = [Fraction(str(v)) for v in coeffs]
    r1, r2 = c[0::2], c[1::2]
    width = len(r1)
    r2 = r2 + [Fraction(0)] * (width - len(r2))
    rows = [r1, r2]
    for _ in range(len(c) - 2):
        a, b = rows[-2], rows[-1]
        new = [(b[0] * a[i + 1] - a[0] * b[i + 1]) / b[0] for i in range(width - 1)] + [Fraction(0)]
        rows.append(new)
    return [row[0] for row in rows[: len(c)]]


def sign_changes(col):
    return sum(1 for p, q in zip(col, col[1:]) if (p > 0) != (q > 0))


def one_step(method, f, t0, y0, h, n):
    """n steps of an explicit one-step method, or backward Euler (its implicit equation solved by a root finder)."""
    t, y, h = mpf(t0), mpf(y0), mpf(h)
    for _ in range(n):
        if method == "euler":
            y = y + h * f(t, y)
        elif method == "heun":
            k1 = f(t, y)
            k2 = f(t + h, y + h * k1)
            y = y + h * (k1 + k2) / 2
        elif method == "midpoint":
            k1 = f(t, y)
            y = y + h * f(t + h / 2, y + h / 2 * k1)
        elif method == "rk4":
            k1 = f(t, y)
            k2 = f(t + h / 2, y + h / 2 * k1)
            k3 = f(t + h / 2, y + h / 2 * k2)
            k4 = f(t + h, y + h * k3)
            y = y + h * (k1 + 2 * k2 + 2 * k3 + k4) / 6
        elif method == "backward":
            tn, yk = t + h, y
            y = mp.findroot(lambda z: z - yk - h * f(tn, z), yk)
        t = t + h
    return y, t


def fn(text, *names):
    e = expr(text, *names)
    return sp.lambdify([sp.Symbol(n, real=True) for n in names], e, "mpmath")


def heat_matrix_step(u, r, implicit_weight):
    """One step of the theta scheme for u_t = u_xx with fixed ends (theta 0: FTCS, 1/2: CN)."""
    m = len(u)
    th = mpf(implicit_weight)
    rhs = list(u)
    for i in range(1, m - 1):
        rhs[i] = u[i] + (1 - th) * r * (u[i - 1] - 2 * u[i] + u[i + 1])
    if th == 0:
        return rhs
    A = mp.zeros(m, m)
    for i in range(m):
        if i in (0, m - 1):
            A[i, i] = 1
        else:
            A[i, i - 1] = -th * r
            A[i, i] = 1 + 2 * th * r
            A[i, i + 1] = -th * r
    sol = mp.lu_solve(A, mp.matrix(rhs))
    return [sol[i] for i in range(m)]


# ---------------------------------------------------------------- the capabilities


def sturm_liouville_eigenvalues(bc, L, n):
    same = bc in ("dirichlet-dirichlet", "neumann-neumann")
    mu = (n if same else n - sp.Rational(1, 2)) * sp.pi / rat(L)
    return {"lambda_n": ev(mu**2), "sqrt_lambda": ev(mu)}


def robin_eigenvalues(L, h, n):
    L, h = mpf(L), mpf(h)
    g = lambda mu: mu * mp.cos(mu * L) + h * mp.sin(mu * L)
    lo, hi = (n - mp.mpf(1) / 2) * mp.pi / L, n * mp.pi / L
    mu = mp.findroot(g, (lo + mp.mpf("1e-30"), hi - mp.mpf("1e-30")), solver="anderson")
    assert lo < mu < hi
    return {"lambda_n": mu**2, "sqrt_lambda": mu}


def fourier_sine_coefficient(f, L, n):
    return {"b_n": ev(sine_coeff(expr(f, "x"), rat(L), n))}


def heat_equation_series(f, L, alpha, N, x, t):
    Lr, fx = rat(L), expr(f, "x")
    u = mp.mpf(0)
    b1 = None
    for k in range(1, N + 1):
        bk = ev(sine_coeff(fx, Lr, k))
        if k == 1:
            b1 = bk
        lam = (k * mp.pi / mpf(L)) ** 2
        u += bk * mp.exp(-mpf(alpha) * lam * mpf(t)) * mp.sin(k * mp.pi * mpf(x) / mpf(L))
    return {"u": u, "b_1": b1}


def laplace_equation_rectangle(f, a, b, N, x, y):
    fx, ar = expr(f, "x"), rat(a)
    u = mp.mpf(0)
    for k in range(1, N + 1):
        bk = ev(sine_coeff(fx, ar, k))
        w = k * mp.pi / mpf(a)
        u += bk * mp.sinh(w * mpf(y)) / mp.sinh(w * mpf(b)) * mp.sin(w * mpf(x))
    return {"u": u}


def wave_equation_string_series(f, L, c, N, x, t, g="0"):
    fx, gx, Lr = expr(f, "x"), expr(g or "0", "x"), rat(L)
    u = mp.mpf(0)
    for k in range(1, N + 1):
        bk = ev(sine_coeff(fx, Lr, k))
        Bk = ev(sine_coeff(gx, Lr, k))
        w = k * mp.pi * mpf(c) / mpf(L)
        u += (bk * mp.cos(w * mpf(t)) + Bk / w * mp.sin(w * mpf(t))) * mp.sin(
            k * mp.pi * mpf(x) / mpf(L)
        )
    return {"u": u}


def dalembert_solution(f, g, c, x, t):
    fx, gx = expr(f, "x"), expr(g, "x")
    lo, hi = num(x) - num(c) * num(t), num(x) + num(c) * num(t)
    u = (fx.subs(X, lo) + fx.subs(X, hi)) / 2 + sp.integrate(gx, (X, lo, hi)) / (2 * num(c))
    return {"u": ev(u)}


def brusselator_hopf(a, b):
    a, b = rat(a), rat(b)
    tr, det = b - 1 - a**2, a**2
    kind, stab = classify(tr, det)
    return {"x_eq": ev(a), "y_eq": ev(b / a), "b_critical": ev(1 + a**2), "type": kind, "stability": stab}


def competing_species_equilibrium(a1, b11, b12, a2, b21, b22):
    a1, b11, b12, a2, b21, b22 = map(rat, (a1, b11, b12, a2, b21, b22))
    xs, ys = sp.symbols("xs ys")
    sol = sp.solve([b11 * xs + b12 * ys - a1, b21 * xs + b22 * ys - a2], [xs, ys])
    x, y = sol[xs], sol[ys]
    J = sp.Matrix([[-b11 * x, -b12 * x], [-b21 * y, -b22 * y]])
    kind, stab = classify(J.trace(), J.det())
    return {"x_eq": ev(x), "y_eq": ev(y), "type": kind, "stability": stab}


def _map_stability(m):
    return "stable" if abs(m) < 1 else ("unstable" if abs(m) > 1 else "neutral")


def logistic_map_fixed_points(r):
    r = rat(r)
    pts = [sp.Integer(0)]
    if r > 1:
        pts.append(1 - 1 / r)
    mult = [r * (1 - 2 * p) for p in pts]
    return {
        "fixed_points": [ev(p) for p in pts],
        "multipliers": [ev(m) for m in mult],
        "stability": [_map_stability(m) for m in mult],
        "count": len(pts),
    }


def logistic_map_two_cycle(r):
    r = rat(r)
    z = sp.Symbol("z")
    f = lambda v: r * v * (1 - v)
    cyc = [v for v in sp.solve(sp.expand(f(f(z)) - z), z) if sp.simplify(f(v) - v) != 0]
    p, q = sorted(cyc, key=lambda v: float(v))
    m = sp.simplify(r**2 * (1 - 2 * p) * (1 - 2 * q))
    return {"p": ev(p), "q": ev(q), "multiplier": ev(m), "stability": _map_stability(m)}


def lorenz_equilibria(sigma, rho, beta):
    rho, beta = rat(rho), rat(beta)
    out = {"origin_stability": "asymptotically stable" if rho < 1 else "unstable", "count": 3 if rho > 1 else 1}
    if rho > 1:
        out["x_c"] = ev(sp.sqrt(beta * (rho - 1)))
        out["z_c"] = ev(rho - 1)
    return out


def lorenz_hopf_threshold(sigma, beta):
    s, b = rat(sigma), rat(beta)
    return {"rho_H": ev(s * (s + b + 3) / (s - b - 1))}


def lotka_volterra_equilibrium(a, b, c, d):
    a, b, c, d = map(num, (a, b, c, d))
    w = sp.sqrt(a * c)
    return {"x_eq": ev(c / d), "y_eq": ev(a / b), "omega": ev(w), "period": ev(2 * sp.pi / w)}


def logistic_map_lyapunov(r, x0, n):
    r, x = mpf(r), mpf(x0)
    for _ in range(20000):
        x = r * x * (1 - x)
    total = mp.mpf(0)
    for _ in range(n):
        total += mp.log(abs(r * (1 - 2 * x)))
        x = r * x * (1 - x)
    return {"lyapunov": total / n}


def nonlinear_equilibrium_type(f, g, x0, y0):
    F, G = expr(f, "x", "y"), expr(g, "x", "y")
    pt = {X: num(x0), Y: num(y0)}
    assert abs(ev(F.subs(pt))) < 1e-12 and abs(ev(G.subs(pt))) < 1e-12
    J = [[ev(sp.diff(F, v).subs(pt)) for v in (X, Y)], [ev(sp.diff(G, v).subs(pt)) for v in (X, Y)]]
    tr = J[0][0] + J[1][1]
    det = J[0][0] * J[1][1] - J[0][1] * J[1][0]
    kind, stab = classify(tr, det)
    return {"jacobian": J, "trace": tr, "det": det, "type": kind, "stability": stab}


def sir_epidemic(beta, gamma, S0, I0):
    R0 = mpf(beta) / mpf(gamma)
    S0, I0 = mpf(S0), mpf(I0)
    if R0 * S0 > 1:
        imax = I0 + S0 - 1 / R0 - mp.log(R0 * S0) / R0
    else:
        imax = I0
    g = lambda s: mp.log(s / S0) - R0 * (s - S0 - I0)
    s_inf = mp.findroot(g, (mp.mpf("1e-30"), min(S0, 1 / R0)), solver="anderson")
    return {"R0": R0, "I_max": imax, "S_inf": s_inf}


def radiometric_age(T, p):
    return {"t": mpf(T) * mp.log(1 / mpf(p)) / mp.log(2)}


def bernoulli_equation(p, q, n, y0, t):
    y = sp.Function("y")
    p, q, n = rat(p), rat(q), rat(n)
    sol = sp.dsolve(sp.Eq(y(T).diff(T) + p * y(T), q * y(T) ** n), y(T), ics={y(0): rat(y0)})
    sols = sol if isinstance(sol, list) else [sol]
    # the branch through the positive initial value
    best = [s for s in sols if abs(ev(s.rhs.subs(T, 0)) - mpf(y0)) < 1e-30]
    return {"y": ev(best[0].rhs.subs(T, num(t)))}


def doubling_time(k):
    return {"t_char": mp.log(2) / abs(mpf(k)), "kind": "doubling time" if k > 0 else "half-life"}


def torricelli_draining(h0, k, t):
    h0, k, t = mpf(h0), mpf(k), mpf(t)
    te = 2 * mp.sqrt(h0) / k
    h = (mp.sqrt(h0) - k * t / 2) ** 2 if t < te else mp.mpf(0)
    return {"h": h, "t_empty": te}


def quadratic_ode_blowup(k, y0, t):
    k, y0, t = mpf(k), mpf(y0), mpf(t)
    out = {"y": y0 / (1 - k * y0 * t)}
    if k * y0 > 0:
        out["blowup_time"] = 1 / (k * y0)
    return out


def autonomous_equilibria(f):
    F = sp.nsimplify(expr(f, "y"), rational=True)
    roots = sorted(set(sp.real_roots(sp.Poly(F, Y))), key=lambda r: float(r))
    probes = [roots[0] - 1] + [(a + b) / 2 for a, b in zip(roots, roots[1:])] + [roots[-1] + 1]
    signs = [sp.sign(F.subs(Y, p)) for p in probes]
    stab = []
    for i in range(len(roots)):
        left, right = signs[i], signs[i + 1]
        if left > 0 and right < 0:
            stab.append("stable")
        elif left < 0 and right > 0:
            stab.append("unstable")
        else:
            stab.append("semi-stable")
    return {"equilibria": [ev(r) for r in roots], "stability": stab, "count": len(roots)}


def exponential_growth_value(y0, k, t):
    return {"y": mpf(y0) * mp.exp(mpf(k) * mpf(t))}


def exponential_from_two_points(t1, y1, t2, y2):
    k = mp.log(mpf(y2) / mpf(y1)) / (mpf(t2) - mpf(t1))
    return {"k": k, "y0": mpf(y1) * mp.exp(-k * mpf(t1))}


def linear_drag_velocity(m, c, g, v0, t):
    y = sp.Function("v")
    m, c, g = rat(m), rat(c), rat(g)
    sol = sp.dsolve(sp.Eq(m * y(T).diff(T), m * g - c * y(T)), y(T), ics={y(0): rat(v0)})
    return {"v": ev(sol.rhs.subs(T, num(t))), "v_terminal": ev(m * g / c)}


def quadratic_drag_velocity(m, c, g, v0, t):
    m, c, g, v0, t = map(mpf, (m, c, g, v0, t))
    vt = mp.sqrt(m * g / c)
    # dv/dt = g (1 - v^2/vt^2): tanh below the terminal speed, coth above it
    if v0 < vt:
        v = vt * mp.tanh(g * t / vt + mp.atanh(v0 / vt))
    else:
        v = vt / mp.tanh(g * t / vt + mp.acoth(v0 / vt))
    check = mp.odefun(lambda s, w: g - c / m * w * w, 0, v0)(t)
    assert abs(check - v) < mp.mpf("1e-25") * vt
    return {"v": v, "v_terminal": vt}


def linear_first_order(a, b, y0, t):
    a, b, y0, t = map(mpf, (a, b, y0, t))
    # integrating factor e^{a t}
    y = b / a + (y0 - b / a) * mp.exp(-a * t)
    check = mp.odefun(lambda s, v: b - a * v, 0, y0)(t)
    assert abs(check - y) < mp.mpf("1e-25") * (1 + abs(y))
    return {"y": y, "y_steady": b / a}


def linear_first_order_exponential_forcing(a, b, c, y0, t):
    y = sp.Function("y")
    a, b, c = rat(a), rat(b), rat(c)
    sol = sp.dsolve(sp.Eq(y(T).diff(T) + a * y(T), b * sp.exp(c * T)), y(T), ics={y(0): rat(y0)})
    return {"y": ev(sol.rhs.subs(T, num(t))), "resonant": bool(c == -a)}


def gompertz_growth(y0, r, K, t):
    y0, r, K, t = map(mpf, (y0, r, K, t))
    # u = ln(y/K) obeys u' = -r u
    y = K * mp.exp(mp.log(y0 / K) * mp.exp(-r * t))
    check = mp.odefun(lambda s, v: r * v * mp.log(K / v), 0, y0)(t)
    assert abs(check - y) < mp.mpf("1e-25") * K
    return {"y": y}


def logistic_harvesting(r, K, H):
    r, K, H = rat(r), rat(K), rat(H)
    P = sp.Symbol("P")
    roots = sorted(sp.solve(r * P * (1 - P / K) - H, P), key=lambda q: float(q))
    fp = sp.diff(r * P * (1 - P / K) - H, P)
    st = lambda q: "stable" if fp.subs(P, q) < 0 else "unstable"
    return {
        "y_low": ev(roots[0]),
        "y_high": ev(roots[1]),
        "H_critical": ev(r * K / 4),
        "stability_low": st(roots[0]),
        "stability_high": st(roots[1]),
    }


def logistic_inflection(P0, r, K):
    P0, r, K = map(mpf, (P0, r, K))
    return {"t_inflection": mp.log(K / P0 - 1) / r, "P_inflection": K / 2, "max_rate": r * K / 4}


def logistic_value(P0, r, K, t):
    P0, r, K, t = map(mpf, (P0, r, K, t))
    P = K / (1 + (K / P0 - 1) * mp.exp(-r * t))
    check = mp.odefun(lambda s, p: r * p * (1 - p / K), 0, P0)(t)
    assert abs(check - P) < mp.mpf("1e-25") * K
    return {"P": P}


def mixing_tank(V, r, c_in, A0, t):
    y = sp.Function("A")
    V, r, c = rat(V), rat(r), rat(c_in)
    sol = sp.dsolve(sp.Eq(y(T).diff(T), r * c - r / V * y(T)), y(T), ics={y(0): rat(A0)})
    A = ev(sol.rhs.subs(T, num(t)))
    return {"A": A, "A_limit": ev(c * V), "concentration": A / ev(V)}


def newton_cooling_constant(T0, Ta, T1, t1):
    T0, Ta, T1, t1 = map(mpf, (T0, Ta, T1, t1))
    return {"k": mp.log((T0 - Ta) / (T1 - Ta)) / t1}


def newton_cooling_temperature(T0, Ta, k, t):
    T0, Ta, k, t = map(mpf, (T0, Ta, k, t))
    return {"T": Ta + (T0 - Ta) * mp.exp(-k * t)}


def newton_cooling_time(T0, Ta, k, T1):
    T0, Ta, k, T1 = map(mpf, (T0, Ta, k, T1))
    return {"t": mp.log((T0 - Ta) / (T1 - Ta)) / k}


def half_life_decay(N0, T, t):
    N0, Th, t = map(mpf, (N0, T, t))
    return {"N": N0 * mp.power(2, -t / Th), "k": mp.log(2) / Th}


def separable_power(a, n, y0, t):
    y = sp.Function("y")
    sol = sp.dsolve(sp.Eq(y(T).diff(T), rat(a) * T ** rat(n) * y(T)), y(T), ics={y(0): rat(y0)})
    return {"y": ev(sol.rhs.subs(T, num(t)))}


def slope_field(f, t, y):
    s = ev(expr(f, "t", "y").subs({T: num(t), Y: num(y)}))
    return {"slope": s, "angle_deg": mp.degrees(mp.atan(s))}


def exponential_time_to_reach(y0, y1, k):
    return {"t": mp.log(mpf(y1) / mpf(y0)) / mpf(k)}


def convolution_integral(f, g, t):
    F, G = expr(f, "t"), expr(g, "t")
    tt = num(t)
    integrand = F.subs(T, TAU) * G.subs(T, tt - TAU)
    return {"value": ev(sp.integrate(integrand, (TAU, 0, tt)))}


def _inverse_rational(F, t):
    """f(t) as the sum of the residues of F(s) e^{st} at the poles of F."""
    num_, den = sp.fraction(sp.together(F))
    poles = sp.roots(sp.Poly(den, S))
    total = sum(sp.residue(F * sp.exp(S * T), S, p) for p in poles)
    return ev(total.subs(T, num(t))), sorted(poles, key=lambda p: (float(sp.re(p)), float(sp.im(p))))


def ode_impulse_response(a, b, c, t):
    F = 1 / (rat(a) * S**2 + rat(b) * S + rat(c))
    return {"h": _inverse_rational(F, t)[0]}


def inverse_laplace_transform(F, t):
    val, poles = _inverse_rational(expr(F, "s"), t)
    out = {"f": val}
    if all(sp.im(p) == 0 for p in poles):
        out["poles"] = [ev(p) for p in poles]
    return out


def laplace_time_shift(f, c, s):
    G = sp.laplace_transform(expr(f, "t"), T, S, noconds=True)
    g = ev(G.subs(S, num(s)))
    return {"F": mp.exp(-mpf(c) * mpf(s)) * g, "G": g}


def laplace_transform(f, s):
    Fs, sigma, _ = sp.laplace_transform(expr(f, "t"), T, S)
    return {"F": ev(Fs.subs(S, num(s))), "sigma": ev(sigma)}


def partial_fraction_residues(F):
    Fs = expr(F, "s")
    _, den = sp.fraction(sp.together(Fs))
    poles = sorted(sp.roots(sp.Poly(den, S)), key=lambda p: float(p))
    res = [sp.residue(Fs, S, p) for p in poles]
    return {"poles": [ev(p) for p in poles], "residues": [ev(r) for r in res], "count": len(poles)}


def ode_step_response(a, b, c, t):
    F = 1 / (S * (rat(a) * S**2 + rat(b) * S + rat(c)))
    return {"y": _inverse_rational(F, t)[0], "final_value": ev(1 / rat(c))}


def phase_portrait_2x2(A):
    M = sp.Matrix([[rat(v) for v in row] for row in A])
    tr, det = M.trace(), M.det()
    kind, stab = classify(tr, det)
    eig = sorted(M.eigenvals(multiple=True), key=lambda z: (float(sp.re(z)), float(sp.im(z))))
    out = {"type": kind, "stability": stab, "trace": ev(tr), "det": ev(det)}
    if all(sp.im(z) == 0 for z in eig):
        out["lambda1"], out["lambda2"] = ev(eig[0]), ev(eig[1])
    return out


def linear_system_solution(A, x0, t):
    M = mp.matrix([[mpf(v) for v in row] for row in A])
    x = mp.expm(M * mpf(t)) * mp.matrix([mpf(v) for v in x0])
    xs = [x[i] for i in range(len(x0))]
    return {"x": xs, "x1": xs[0]}


def routh_hurwitz(coeffs):
    col = routh(coeffs)
    rhp = sign_changes(col)
    # cross-check with the roots themselves
    poly = sp.Poly([rat(c) for c in coeffs], S)
    roots = [complex(z) for z in sp.Poly(poly).nroots(n=30)]
    assert rhp == sum(1 for z in roots if z.real > 0)
    return {"stable": rhp == 0, "rhp_roots": rhp, "first_column": [mp.mpf(v.numerator) / v.denominator for v in col]}


def linear_system_stability(A):
    M = sp.Matrix([[rat(v) for v in row] for row in A])
    cp = M.charpoly(S).all_coeffs()
    roots = [complex(z) for z in sp.Poly(cp, S).nroots(n=30)]
    unstable = sum(1 for z in roots if z.real > 0)
    return {
        "stable": all(z.real < 0 for z in roots),
        "unstable_eigenvalues": unstable,
        "char_poly": [ev(c) for c in cp],
    }


def _steps(method, f, t0, y0, h, n):
    yn, tn = one_step(method, fn(f, "t", "y"), t0, y0, h, n)
    return {"y_n": yn, "t_n": tn}


def backward_euler_method(f, t0, y0, h, n):
    return _steps("backward", f, t0, y0, h, n)


def cfl_condition(c, dt, dx):
    c, dt, dx = map(mpf, (c, dt, dx))
    C = abs(c) * dt / dx
    return {"courant": C, "stable": bool(C <= 1), "dt_max": dx / abs(c)}


def runge_kutta_4(f, t0, y0, h, n):
    return _steps("rk4", f, t0, y0, h, n)


def crank_nicolson_steps(u, r, n):
    v = [mpf(x) for x in u]
    for _ in range(n):
        v = heat_matrix_step(v, mpf(r), mp.mpf(1) / 2)
    return {"u": v}


def euler_method(f, t0, y0, h, n):
    return _steps("euler", f, t0, y0, h, n)


def euler_error_exponential(k, y0, h, n):
    k, y0, h = map(mpf, (k, y0, h))
    ye = y0 * (1 + h * k) ** n
    yx = y0 * mp.exp(k * n * h)
    return {"y_euler": ye, "y_exact": yx, "error": yx - ye, "relative_error": (yx - ye) / yx}


def heat_ftcs_steps(u, r, n):
    v = [mpf(x) for x in u]
    for _ in range(n):
        v = heat_matrix_step(v, mpf(r), 0)
    return {"u": v, "stable_ratio": bool(mpf(r) <= mp.mpf(1) / 2)}


def midpoint_method(f, t0, y0, h, n):
    return _steps("midpoint", f, t0, y0, h, n)


def improved_euler_method(f, t0, y0, h, n):
    return _steps("heun", f, t0, y0, h, n)


_STABILITY_POLY = {
    "euler": [1, 1],
    "heun": [1, 1, sp.Rational(1, 2)],
    "midpoint": [1, 1, sp.Rational(1, 2)],
    "rk4": [1, 1, sp.Rational(1, 2), sp.Rational(1, 6), sp.Rational(1, 24)],
}


def _R(method, z):
    if method in _STABILITY_POLY:
        return sum(c * z**i for i, c in enumerate(_STABILITY_POLY[method]))
    if method == "backward euler":
        return 1 / (1 - z)
    if method == "trapezoidal":
        return (1 + z / 2) / (1 - z / 2)
    raise ValueError(method)


def explicit_step_limit(method, lam):
    xs = sp.Symbol("xs", positive=True)
    R = _R(method, -xs)
    cands = [r for r in sp.solve(sp.Eq(R, 1), xs) + sp.solve(sp.Eq(R, -1), xs) if r.is_real and r > 0]
    xb = min(cands, key=lambda r: float(r))
    # |R(-s)| <= 1 on the whole of (0, xb]
    assert all(abs(float(R.subs(xs, float(xb) * k / 200))) <= 1 + 1e-12 for k in range(1, 201))
    return {"h_max": ev(xb / abs(rat(lam))), "z_boundary": ev(-xb)}


def runge_kutta_4_system(f, g, t0, x0, y0, h, n):
    F, G = fn(f, "t", "x", "y"), fn(g, "t", "x", "y")
    t, x, y, h = mpf(t0), mpf(x0), mpf(y0), mpf(h)
    for _ in range(n):
        k1x, k1y = F(t, x, y), G(t, x, y)
        k2x, k2y = F(t + h / 2, x + h / 2 * k1x, y + h / 2 * k1y), G(t + h / 2, x + h / 2 * k1x, y + h / 2 * k1y)
        k3x, k3y = F(t + h / 2, x + h / 2 * k2x, y + h / 2 * k2y), G(t + h / 2, x + h / 2 * k2x, y + h / 2 * k2y)
        k4x, k4y = F(t + h, x + h * k3x, y + h * k3y), G(t + h, x + h * k3x, y + h * k3y)
        x, y = x + h * (k1x + 2 * k2x + 2 * k3x + k4x) / 6, y + h * (k1y + 2 * k2y + 2 * k3y + k4y) / 6
        t += h
    return {"x_n": x, "y_n": y, "t_n": t}


def amplification_factor(method, lam, h):
    z = rat(lam) * rat(h)
    R = _R(method, z)
    return {"R": ev(R), "abs_R": ev(abs(R)), "stable": bool(abs(R) <= 1), "z": ev(z)}


def explicit_heat_stability(alpha, dt, dx):
    a, dt, dx = map(rat, (alpha, dt, dx))
    r = a * dt / dx**2
    return {"r": ev(r), "stable": bool(r <= sp.Rational(1, 2)), "dt_max": ev(dx**2 / (2 * a))}


def cauchy_euler_ivp(a, b, c, y1, v1, t):
    y = sp.Function("y")
    a, b, c = rat(a), rat(b), rat(c)
    tp = sp.Symbol("tp", positive=True)
    eq = sp.Eq(a * tp**2 * y(tp).diff(tp, 2) + b * tp * y(tp).diff(tp) + c * y(tp), 0)
    sol = sp.dsolve(eq, y(tp), ics={y(1): rat(y1), y(tp).diff(tp).subs(tp, 1): rat(v1)})
    m = sp.Symbol("m")
    roots = sp.solve(a * m * (m - 1) + b * m + c, m)
    out = {"y": ev(sol.rhs.subs(tp, num(t)))}
    if all(r.is_real for r in roots):
        roots = sorted(roots, key=lambda r: float(r))
        out["m1"], out["m2"] = ev(roots[0]), ev(roots[-1])
    return out


def practical_resonance(m, c, k, F0):
    m, c, k, F0 = map(rat, (m, c, k, F0))
    w = sp.Symbol("w", nonnegative=True)
    amp = F0 / sp.sqrt((k - m * w**2) ** 2 + (c * w) ** 2)
    crit = [r for r in sp.solve(sp.diff((k - m * w**2) ** 2 + (c * w) ** 2, w), w) if r.is_real and r > 0]
    has_peak = bool(c**2 < 2 * m * k)
    assert has_peak == bool(crit)
    wr = crit[0] if crit else sp.Integer(0)
    return {"omega_r": ev(wr), "amplitude_max": ev(amp.subs(w, wr)), "has_peak": has_peak}


def steady_state_amplitude(a, b, c, F0, w):
    a, b, c, F0, w = map(mpf, (a, b, c, F0, w))
    # the complex amplitude of a y'' + b y' + c y = F0 e^{iwt}
    Z = F0 / (c - a * w * w + 1j * b * w)
    return {"amplitude": abs(Z), "phase_lag": -mp.arg(Z), "gain": abs(Z) / abs(F0)}


def boundary_value_problem(p, q, r, xa, xb, ya, yb, x):
    y = sp.Function("y")
    p, q, r = rat(p), rat(q), rat(r)
    xa_, xb_ = num(xa), num(xb)
    gen = sp.dsolve(sp.Eq(y(X).diff(X, 2) + p * y(X).diff(X) + q * y(X), r), y(X)).rhs
    C1, C2 = sp.symbols("C1 C2")
    consts = sp.solve([gen.subs(X, xa_) - num(ya), gen.subs(X, xb_) - num(yb)], [C1, C2])
    sol = gen.subs(consts)
    return {"y": ev(sol.subs(X, num(x))), "slope_a": ev(sp.diff(sol, X).subs(X, xa_))}


def damped_oscillator_parameters(m, c, k):
    m, c, k = map(rat, (m, c, k))
    w0 = sp.sqrt(k / m)
    z = c / (2 * sp.sqrt(m * k))
    if c == 0:
        kind = "undamped"
    elif z < 1:
        kind = "underdamped"
    elif z == 1:
        kind = "critically damped"
    else:
        kind = "overdamped"
    out = {"omega0": ev(w0), "zeta": ev(z), "damping": kind}
    if z < 1:
        wd = w0 * sp.sqrt(1 - z**2)
        out["omega_d"], out["period_d"] = ev(wd), ev(2 * sp.pi / wd)
    return out


def characteristic_roots(a, b, c):
    a, b, c = map(rat, (a, b, c))
    r = sp.Symbol("r")
    roots = sp.solve(a * r**2 + b * r + c, r)
    disc = b**2 - 4 * a * c
    if disc > 0:
        kind = "overdamped"
    elif disc == 0:
        kind = "critically damped"
    else:
        kind = "undamped" if b == 0 else "underdamped"
    out = {"discriminant": ev(disc), "damping": kind}
    if disc >= 0:
        roots = sorted(roots, key=lambda q: float(q))
        out["r1"], out["r2"] = ev(roots[0]), ev(roots[-1])
    return out


def second_order_homogeneous_ivp(a, b, c, y0, v0, t):
    val, _ = ode_at(
        rat(a), rat(b), rat(c), 0,
        lambda y: {y(0): rat(y0), y(T).diff(T).subs(T, 0): rat(v0)}, t,
    )
    disc = rat(b) ** 2 - 4 * rat(a) * rat(c)
    out = {"y": val}
    if rat(c) / rat(a) > 0:
        out["damping"] = ("overdamped" if disc > 0 else "critically damped" if disc == 0
                          else "undamped" if rat(b) == 0 else "underdamped")
    return out


def simple_harmonic_motion(m, k, x0, v0, t):
    m, k, x0, v0, t = map(mpf, (m, k, x0, v0, t))
    w = mp.sqrt(k / m)
    return {
        "x": x0 * mp.cos(w * t) + v0 / w * mp.sin(w * t),
        "amplitude": mp.sqrt(x0**2 + (v0 / w) ** 2),
        "omega": w,
        "period": 2 * mp.pi / w,
    }


def forced_oscillator_ivp(a, b, c, F0, w, y0, v0, t):
    a_, b_, c_, w_ = map(rat, (a, b, c, w))
    val, _ = ode_at(
        a_, b_, c_, rat(F0) * sp.cos(w_ * T),
        lambda y: {y(0): rat(y0), y(T).diff(T).subs(T, 0): rat(v0)}, t,
    )
    return {"y": val, "resonant": bool(b_ == 0 and c_ == a_ * w_**2)}


def undamped_resonance(m, k, F0, t):
    m_, k_, F_ = map(rat, (m, k, F0))
    w0 = sp.sqrt(k_ / m_)
    val, _ = ode_at(m_, 0, k_, F_ * sp.cos(w0 * T), lambda y: {y(0): 0, y(T).diff(T).subs(T, 0): 0}, t)
    return {"y": val, "envelope": ev(F_ * num(t) / (2 * m_ * w0)), "omega0": ev(w0)}


def undetermined_coefficients_exponential(a, b, c, F, s, y0, v0, t):
    a_, b_, c_, F_, s_ = map(rat, (a, b, c, F, s))
    val, _ = ode_at(
        a_, b_, c_, F_ * sp.exp(s_ * T),
        lambda y: {y(0): rat(y0), y(T).diff(T).subs(T, 0): rat(v0)}, t,
    )
    P = a_ * S**2 + b_ * S + c_
    m = 0
    while P.subs(S, s_) == 0:
        P, m = sp.diff(P, S), m + 1
    A = F_ / P.subs(S, s_)
    return {"y": val, "A": ev(A), "resonance_multiplicity": m}


def undetermined_coefficients_polynomial(a, b, c, p, y0, v0, t):
    a_, b_, c_ = map(rat, (a, b, c))
    rhs = sum(rat(pk) * T**i for i, pk in enumerate(p))
    val, _ = ode_at(a_, b_, c_, rhs, lambda y: {y(0): rat(y0), y(T).diff(T).subs(T, 0): rat(v0)}, t)
    qs = sp.symbols("q0:%d" % len(p))
    yp = sum(q * T**i for i, q in enumerate(qs))
    eqs = sp.Poly(sp.expand(a_ * yp.diff(T, 2) + b_ * yp.diff(T) + c_ * yp - rhs), T).all_coeffs()
    sol = sp.solve(eqs, qs)
    return {"y": val, "particular": [ev(sol[q]) for q in qs]}


# ---------------------------------------------------------------- the questions

PI = math.pi

# (style, key, question, inputs, results to check)
ROWS = [
    # ------------------------------------------------ classic PDEs
    ("implicit", "sturm_liouville_eigenvalues",
     "A rod lying along 0 <= x <= 3 has its left end held at zero temperature and its right end insulated. Separating variables leads to X'' + lambda X = 0. What is the third eigenvalue?",
     {"bc": "dirichlet-neumann", "L": 3, "n": 3}, ["lambda_n", "sqrt_lambda"]),
    ("terse", "sturm_liouville_eigenvalues",
     "Neumann-Neumann eigenvalues, L = pi, n = 4: lambda?",
     {"bc": "neumann-neumann", "L": PI, "n": 4}, ["lambda_n"]),
    ("equation", "sturm_liouville_eigenvalues",
     "X'' + λX = 0 on 0 < x < 2 with X'(0) = 0 and X(2) = 0. Find λ_2 and its eigenfunction.",
     {"bc": "neumann-dirichlet", "L": 2, "n": 2}, ["lambda_n", "sqrt_lambda"]),
    ("word", "robin_eigenvalues",
     "Heat escapes by convection from the end x = 1 of a rod whose other end is kept at zero temperature. Separation of variables gives X'' + λX = 0 with X(0) = 0 and X'(1) + 2X(1) = 0. Find the smallest eigenvalue.",
     {"L": 1, "h": 2, "n": 1}, ["lambda_n", "sqrt_lambda"]),
    ("casual", "robin_eigenvalues",
     "robin bc problem y''+lambda y=0 with y(0)=0 and y'(2)+0.5y(2)=0, need the 2nd eigenvalue",
     {"L": 2, "h": 0.5, "n": 2}, ["lambda_n"]),
    ("terse", "fourier_sine_coefficient",
     "Half-range sine series of f(x) = x, 0 < x < 2: b_3 = ?",
     {"f": "x", "L": 2, "n": 3}, ["b_n"]),
    ("equation", "fourier_sine_coefficient",
     "Expand f(x) = x^2(3 - x) on 0 < x < 3 as f(x) = Σ b_n sin(nπx/3). What is b_2?",
     {"f": "x^2*(3 - x)", "L": 3, "n": 2}, ["b_n"]),
    ("casual", "fourier_sine_coefficient",
     "fourier sine series of f(x)=1 on (0,pi) whats b5",
     {"f": "1", "L": PI, "n": 5}, ["b_n"]),
    ("word", "heat_equation_series",
     "A rod of length 2 with thermal diffusivity 0.5 has both ends kept at temperature 0, and its initial temperature is u(x, 0) = x(2 - x). Using the first 20 terms of the series solution, find the temperature at x = 0.5 when t = 0.3.",
     {"f": "x*(2 - x)", "L": 2, "alpha": 0.5, "N": 20, "x": 0.5, "t": 0.3}, ["u", "b_1"]),
    ("equation", "heat_equation_series",
     "u_t = 0.01u_xx for 0 < x < 1, u(0,t) = u(1,t) = 0, u(x,0) = 100x. Approximate u(0.5, 10) with a 30-term series.",
     {"f": "100*x", "L": 1, "alpha": 0.01, "N": 30, "x": 0.5, "t": 10}, ["u", "b_1"]),
    ("implicit", "laplace_equation_rectangle",
     "A square plate with sides of length 2 has its top edge held at u = x(2 - x) and its other three edges at 0. Use 25 terms of the series solution of Laplace's equation to find the steady temperature at the centre of the plate.",
     {"f": "x*(2 - x)", "a": 2, "b": 2, "N": 25, "x": 1, "y": 1}, ["u"]),
    ("terse", "laplace_equation_rectangle",
     "Laplace eq., 0 ≤ x ≤ 3, 0 ≤ y ≤ 2; u(x,2) = x, u = 0 on the other sides; N = 25. u(1,1)?",
     {"f": "x", "a": 3, "b": 2, "N": 25, "x": 1, "y": 1}, ["u"]),
    ("word", "wave_equation_string_series",
     "A string 1 m long with wave speed 4 m/s is fixed at both ends. It is pulled into the shape u(x,0) = x(1 - x) and released from rest. Using 20 terms of the Fourier series, find the displacement at x = 0.3 m when t = 0.1 s.",
     {"f": "x*(1 - x)", "L": 1, "c": 4, "N": 20, "x": 0.3, "t": 0.1, "g": "0"}, ["u"]),
    ("equation", "wave_equation_string_series",
     "u_tt = 9u_xx, 0 < x < 2, u(0,t) = u(2,t) = 0, u(x,0) = 0, u_t(x,0) = x(2 - x). Find u(1, 0.5) using 15 terms.",
     {"f": "0", "g": "x*(2 - x)", "L": 2, "c": 3, "N": 15, "x": 1, "t": 0.5}, ["u"]),
    ("casual", "dalembert_solution",
     "infinite string wave speed 2, starts in the shape exp(-x^2) with zero initial velocity, whats u at x=1 t=0.5",
     {"f": "exp(-x^2)", "g": "0", "c": 2, "x": 1, "t": 0.5}, ["u"]),
    ("implicit", "dalembert_solution",
     "Waves on a very long string travel 6 m in 2 s. The string starts straight (u = 0) and is set moving with initial velocity cos x. Use d'Alembert's formula to find u(0.5, 1).",
     {"f": "0", "g": "cos(x)", "c": 3, "x": 0.5, "t": 1}, ["u"]),
    # ------------------------------------------------ dynamical systems
    ("terse", "brusselator_hopf",
     "Brusselator, a = 2, b = 4: equilibrium and its stability?",
     {"a": 2, "b": 4}, ["x_eq", "y_eq", "stability"]),
    ("word", "brusselator_hopf",
     "In the Brusselator reaction model x' = a - (b + 1)x + x^2 y, y' = bx - x^2 y, take a = 1.5 and b = 2.5. Find the equilibrium and the value of b at which a Hopf bifurcation occurs.",
     {"a": 1.5, "b": 2.5}, ["y_eq", "b_critical"]),
    ("equation", "competing_species_equilibrium",
     "x' = x(10 - 2x - y), y' = y(9 - x - 2y). Find the coexistence equilibrium and its stability.",
     {"a1": 10, "b11": 2, "b12": 1, "a2": 9, "b21": 1, "b22": 2}, ["x_eq", "y_eq", "stability"]),
    ("implicit", "competing_species_equilibrium",
     "Two species share a habitat. On its own, species x grows at a per-capita rate of 0.6 per year and levels off at 300; on its own, species y grows at 0.5 per year and levels off at 250. Each individual of y lowers the per-capita growth rate of x by 0.001, and each individual of x lowers that of y by 0.0005. Where can the two coexist, and is that equilibrium stable?",
     {"a1": 0.6, "b11": 0.002, "b12": 0.001, "a2": 0.5, "b21": 0.0005, "b22": 0.002}, ["x_eq", "y_eq", "stability"]),
    ("casual", "competing_species_equilibrium",
     "competition model x'=x(2-0.02x-0.01y), y'=y(3-0.01x-0.03y) wheres the coexistence point and is it stable",
     {"a1": 2, "b11": 0.02, "b12": 0.01, "a2": 3, "b21": 0.01, "b22": 0.03}, ["x_eq", "y_eq", "type"]),
    ("equation", "logistic_map_fixed_points",
     "x_{n+1} = 3.4x_n(1 - x_n). Find the fixed points and decide which are stable.",
     {"r": 3.4}, ["fixed_points", "multipliers", "stability"]),
    ("casual", "logistic_map_fixed_points",
     "logistic map with r=0.8 what are the fixed points in [0,1] n are they stable",
     {"r": 0.8}, ["fixed_points", "stability", "count"]),
    ("word", "logistic_map_two_cycle",
     "For the logistic map with growth parameter r = 3.3, find the two points of the period-2 cycle and decide whether the cycle is stable.",
     {"r": 3.3}, ["p", "q", "multiplier"]),
    ("terse", "logistic_map_two_cycle",
     "x → 3.5x(1 - x): 2-cycle points and multiplier?",
     {"r": 3.5}, ["p", "q", "multiplier"]),
    ("word", "lorenz_equilibria",
     "For the Lorenz equations with σ = 10, β = 8/3 and ρ = 15, how many equilibria are there, and where are the nontrivial ones C±?",
     {"sigma": 10, "rho": 15, "beta": 8 / 3}, ["count", "x_c", "z_c"]),
    ("terse", "lorenz_equilibria",
     "Lorenz: sigma = 10, rho = 0.5, beta = 8/3. Number of equilibria? Origin stable?",
     {"sigma": 10, "rho": 0.5, "beta": 8 / 3}, ["count", "origin_stability"]),
    ("equation", "lorenz_hopf_threshold",
     "x' = 16(y - x), y' = ρx - y - xz, z' = xy - 4z. For which ρ do the equilibria C± lose their stability in a Hopf bifurcation?",
     {"sigma": 16, "beta": 4}, ["rho_H"]),
    ("terse", "lorenz_hopf_threshold",
     "Lorenz Hopf threshold, σ = 10, β = 8/3: ρ_H = ?",
     {"sigma": 10, "beta": 8 / 3}, ["rho_H"]),
    ("equation", "lotka_volterra_equilibrium",
     "x' = 0.8x - 0.04xy, y' = -0.3y + 0.01xy. Find the nonzero equilibrium and the period of small oscillations about it.",
     {"a": 0.8, "b": 0.04, "c": 0.3, "d": 0.01}, ["x_eq", "y_eq", "period"]),
    ("word", "lotka_volterra_equilibrium",
     "Rabbits R and foxes F obey R' = 0.5R - 0.02RF and F' = -0.6F + 0.005RF, with t in years. Find the equilibrium numbers of rabbits and foxes and the period of small oscillations about them.",
     {"a": 0.5, "b": 0.02, "c": 0.6, "d": 0.005}, ["x_eq", "y_eq", "period"]),
    ("implicit", "lotka_volterra_equilibrium",
     "Without predators the prey population would double every 2 years; without prey the predators would die off with a half-life of 1 year. The predation rate is b = 0.01 and the predators' growth per prey is d = 0.002. What are the coexistence populations, and what is the period of small oscillations?",
     {"a": math.log(2) / 2, "b": 0.01, "c": math.log(2), "d": 0.002}, ["x_eq", "y_eq", "period"]),
    ("terse", "logistic_map_lyapunov",
     "Logistic map Lyapunov exponent: r = 3.2, x0 = 0.4, n = 2000.",
     {"r": 3.2, "x0": 0.4, "n": 2000}, ["lyapunov"]),
    ("casual", "logistic_map_lyapunov",
     "lyapunov exponent of the logistic map r=2.8 starting at x0=0.1, averaging 500 iterates?",
     {"r": 2.8, "x0": 0.1, "n": 500}, ["lyapunov"]),
    ("equation", "nonlinear_equilibrium_type",
     "x' = y, y' = x - x^3. Classify the equilibrium (1, 0) by linearization.",
     {"f": "y", "g": "x - x^3", "x0": 1, "y0": 0}, ["jacobian", "trace", "det"]),
    ("implicit", "nonlinear_equilibrium_type",
     "A damped pendulum satisfies θ' = ω, ω' = -sin θ - 0.2ω. Linearize about the inverted (upright) equilibrium and classify it.",
     {"f": "y", "g": "-sin(x) - 0.2*y", "x0": PI, "y0": 0}, ["trace", "det"]),
    ("casual", "nonlinear_equilibrium_type",
     "whats the type of the equilibrium at the origin for x'=x+2y-x^2, y'=-3x+y",
     {"f": "x + 2*y - x^2", "g": "-3*x + y", "x0": 0, "y0": 0}, ["trace", "det", "type"]),
    ("word", "sir_epidemic",
     "An influenza outbreak follows the SIR model with transmission rate β = 0.5 per day and recovery rate γ = 0.2 per day. Initially 99% of the population is susceptible and 1% is infected. Find R0, the peak fraction infected, and the fraction that never catches the flu.",
     {"beta": 0.5, "gamma": 0.2, "S0": 0.99, "I0": 0.01}, ["R0", "I_max", "S_inf"]),
    ("implicit", "sir_epidemic",
     "In a town each infected person passes the disease on at a rate of 0.4 per day and stays infectious for 5 days on average. At the start 0.1% of the people are infected and everyone else is susceptible. What is the largest fraction infected at one time, and what fraction escapes infection altogether?",
     {"beta": 0.4, "gamma": 0.2, "S0": 0.999, "I0": 0.001}, ["R0", "I_max", "S_inf"]),
    ("casual", "sir_epidemic",
     "sir model beta=.25 gamma=.1 S0=.98 I0=.02 whats the peak infected fraction",
     {"beta": 0.25, "gamma": 0.1, "S0": 0.98, "I0": 0.02}, ["R0", "I_max"]),
    # ------------------------------------------------ first-order ODEs
    ("implicit", "radiometric_age",
     "Charcoal from an ancient hearth contains 18% of the carbon-14 found in living wood. Using a half-life of 5730 years, how old is the charcoal?",
     {"T": 5730, "p": 0.18}, ["t"]),
    ("terse", "radiometric_age",
     "Half-life 1600 yr, 70% remaining. Age?",
     {"T": 1600, "p": 0.7}, ["t"]),
    ("casual", "radiometric_age",
     "a rock has lost 40% of its U-235 since it formed, half life is 704 million yrs, how old is it in millions of yrs",
     {"T": 704, "p": 0.6}, ["t"]),
    ("equation", "bernoulli_equation",
     "y' + 2y = 3y^2, y(0) = 0.5. Find y(1).",
     {"p": 2, "q": 3, "n": 2, "y0": 0.5, "t": 1}, ["y"]),
    ("casual", "bernoulli_equation",
     "bernoulli eq dy/dt = y - y^3 with y(0)=0.2, find y when t=2",
     {"p": -1, "q": -1, "n": 3, "y0": 0.2, "t": 2}, ["y"]),
    ("casual", "doubling_time",
     "growth rate k=0.045 per yr, whats the doubling time",
     {"k": 0.045}, ["t_char", "kind"]),
    ("word", "doubling_time",
     "A drug is eliminated from the bloodstream according to dC/dt = -0.173C, with t in hours. What is the half-life of the drug?",
     {"k": -0.173}, ["t_char", "kind"]),
    ("equation", "torricelli_draining",
     "dh/dt = -0.3√h, h(0) = 9. Find h(4) and the time at which the tank is empty.",
     {"h0": 9, "k": 0.3, "t": 4}, ["h", "t_empty"]),
    ("implicit", "torricelli_draining",
     "A tank drains according to Torricelli's law, dh/dt = -k√h. The water starts 16 ft deep and the tank is empty after exactly 16 minutes. How deep is the water after 6 minutes?",
     {"h0": 16, "k": 0.5, "t": 6}, ["h", "t_empty"]),
    ("equation", "quadratic_ode_blowup",
     "y' = 2y^2, y(0) = 3. When does the solution blow up, and what is y(0.1)?",
     {"k": 2, "y0": 3, "t": 0.1}, ["y", "blowup_time"]),
    ("terse", "quadratic_ode_blowup",
     "dy/dt = 0.5y², y(0) = -2. y(3)?",
     {"k": 0.5, "y0": -2, "t": 3}, ["y"]),
    ("equation", "autonomous_equilibria",
     "dy/dt = y^2 - 4y + 3. Find the equilibrium solutions and classify each as stable or unstable.",
     {"f": "y^2 - 4*y + 3"}, ["equilibria", "stability", "count"]),
    ("word", "autonomous_equilibria",
     "A population with an Allee effect obeys dP/dt = 0.1P(1 - P/50)(P/10 - 1). Find its equilibrium populations and determine which of them are stable.",
     {"f": "0.1*y*(1 - y/50)*(y/10 - 1)"}, ["equilibria", "stability"]),
    ("casual", "autonomous_equilibria",
     "find the equilibrium solutions of dy/dx = (y-2)^2 (y+1) and say if each is stable, unstable or semistable",
     {"f": "(y - 2)^2*(y + 1)"}, ["equilibria", "stability"]),
    ("word", "exponential_growth_value",
     "A city had 120,000 residents in 2010, and its population grows continuously at 1.8% per year. Estimate the population in 2025.",
     {"y0": 120000, "k": 0.018, "t": 15}, ["y"]),
    ("implicit", "exponential_growth_value",
     "A 40 g sample of a substance decays at a continuous rate of 6% per day. How much of it is left after two weeks?",
     {"y0": 40, "k": -0.06, "t": 14}, ["y"]),
    ("equation", "exponential_growth_value",
     "dN/dt = -0.25N, N(0) = 800. What is N(3)?",
     {"y0": 800, "k": -0.25, "t": 3}, ["y"]),
    ("word", "exponential_from_two_points",
     "A bacterial colony had 2400 cells after 3 hours and 9600 cells after 7 hours. Assuming exponential growth, find the growth constant and the initial number of cells.",
     {"t1": 3, "y1": 2400, "t2": 7, "y2": 9600}, ["k", "y0"]),
    ("terse", "exponential_from_two_points",
     "Exponential model, y(1) = 50, y(4) = 20. k and y(0)?",
     {"t1": 1, "y1": 50, "t2": 4, "y2": 20}, ["k", "y0"]),
    ("casual", "exponential_from_two_points",
     "drug level was 12 mg/L at 2 hrs and 7.5 mg/L at 5 hrs, exp decay, whats the rate constant and the starting level",
     {"t1": 2, "y1": 12, "t2": 5, "y2": 7.5}, ["k", "y0"]),
    ("implicit", "linear_drag_velocity",
     "A 5 kg package is dropped from rest. Air resistance is proportional to velocity, and the package's terminal speed is 49 m/s; take g = 9.8 m/s². How fast is it falling after 4 s?",
     {"m": 5, "c": 1, "g": 9.8, "v0": 0, "t": 4}, ["v", "v_terminal"]),
    ("equation", "linear_drag_velocity",
     "m dv/dt = mg - cv with m = 0.2, c = 0.05, g = 9.81 and v(0) = 3. Find v(10).",
     {"m": 0.2, "c": 0.05, "g": 9.81, "v0": 3, "t": 10}, ["v", "v_terminal"]),
    ("casual", "linear_drag_velocity",
     "skydiver 75kg, linear drag coeff 15 kg/s, g=9.81, starts from 0 speed, how fast after 5 s and whats the terminal velocity",
     {"m": 75, "c": 15, "g": 9.81, "v0": 0, "t": 5}, ["v", "v_terminal"]),
    ("word", "quadratic_drag_velocity",
     "A 90 kg skydiver falls from rest, and the air resistance is 0.27v² newtons. With g = 9.8 m/s², find the speed after 10 s and the terminal speed.",
     {"m": 90, "c": 0.27, "g": 9.8, "v0": 0, "t": 10}, ["v", "v_terminal"]),
    ("terse", "quadratic_drag_velocity",
     "Drag cv²: m = 0.5 kg, c = 0.01 kg/m, g = 9.81, v0 = 0. v(2)?",
     {"m": 0.5, "c": 0.01, "g": 9.81, "v0": 0, "t": 2}, ["v", "v_terminal"]),
    ("implicit", "quadratic_drag_velocity",
     "An 80 kg skydiver falling at 60 m/s opens the parachute; from then on the drag force is cv² and the terminal speed is 5 m/s. With g = 9.8 m/s², what is the speed 1 s after the parachute opens?",
     {"m": 80, "c": 31.36, "g": 9.8, "v0": 60, "t": 1}, ["v", "v_terminal"]),
    ("equation", "linear_first_order",
     "y' + 3y = 12, y(0) = 1. Find y(0.5) and the equilibrium value.",
     {"a": 3, "b": 12, "y0": 1, "t": 0.5}, ["y", "y_steady"]),
    ("terse", "linear_first_order",
     "Q' = 5 - 0.25Q, Q(0) = 40. Q(2)?",
     {"a": 0.25, "b": 5, "y0": 40, "t": 2}, ["y"]),
    ("implicit", "linear_first_order",
     "A drug is infused at a constant 12 mg per hour into a patient who has none of it in the body. The body eliminates the drug at a rate proportional to the amount present, with a half-life of 5 hours. How much drug is in the body after 8 hours, and what level does it approach?",
     {"a": math.log(2) / 5, "b": 12, "y0": 0, "t": 8}, ["y", "y_steady"]),
    ("equation", "linear_first_order_exponential_forcing",
     "y' + 2y = 4e^{-t}, y(0) = 1. Find y(1.5).",
     {"a": 2, "b": 4, "c": -1, "y0": 1, "t": 1.5}, ["y"]),
    ("casual", "linear_first_order_exponential_forcing",
     "solve y'+0.5y=3e^(-0.5t) with y(0)=2, need y(4)",
     {"a": 0.5, "b": 3, "c": -0.5, "y0": 2, "t": 4}, ["y", "resonant"]),
    ("word", "gompertz_growth",
     "A tumour grows according to the Gompertz law dV/dt = rV ln(K/V) with r = 0.1 per day and limiting volume K = 500 mm³. If V(0) = 20 mm³, what is the volume after 30 days?",
     {"y0": 20, "r": 0.1, "K": 500, "t": 30}, ["y"]),
    ("equation", "gompertz_growth",
     "y' = 0.4y ln(80/y), y(0) = 5. y(6)?",
     {"y0": 5, "r": 0.4, "K": 80, "t": 6}, ["y"]),
    ("word", "logistic_harvesting",
     "A fish population grows logistically with intrinsic rate 0.8 per year and carrying capacity 5000 fish, and it is harvested at a constant 600 fish per year. Find the equilibrium populations and the largest harvest rate the population can sustain.",
     {"r": 0.8, "K": 5000, "H": 600}, ["y_high", "y_low", "H_critical"]),
    ("equation", "logistic_harvesting",
     "dP/dt = 0.3P(1 - P/200) - 12. Find the equilibria and their stability.",
     {"r": 0.3, "K": 200, "H": 12}, ["y_high", "y_low", "stability_low"]),
    ("word", "logistic_inflection",
     "A rumour spreads logistically through a school of 1200 students with growth rate 0.9 per day; at first 4 students know it. When is the rumour spreading fastest, and how fast is it spreading then?",
     {"P0": 4, "r": 0.9, "K": 1200}, ["t_inflection", "max_rate"]),
    ("terse", "logistic_inflection",
     "Logistic: P0 = 50, K = 2000, r = 0.15. Inflection time and population?",
     {"P0": 50, "r": 0.15, "K": 2000}, ["t_inflection", "P_inflection"]),
    ("implicit", "logistic_value",
     "A lake can support at most 8000 fish. It is stocked with 400 fish, and the population grows logistically with an intrinsic growth rate of 35% per year. How many fish will there be after 6 years?",
     {"P0": 400, "r": 0.35, "K": 8000, "t": 6}, ["P"]),
    ("equation", "logistic_value",
     "dN/dt = 0.02N(1 - N/1000), N(0) = 100. Find N(50).",
     {"P0": 100, "r": 0.02, "K": 1000, "t": 50}, ["P"]),
    ("casual", "logistic_value",
     "logistic pop starts at 25 with carrying cap 500 and r=0.4 per month, how many after 1 year",
     {"P0": 25, "r": 0.4, "K": 500, "t": 12}, ["P"]),
    ("word", "mixing_tank",
     "A 200 L tank initially contains 10 kg of salt dissolved in water. Brine containing 0.08 kg of salt per litre flows in at 4 L/min, and the well-mixed solution drains at the same rate. How much salt is in the tank after 30 minutes?",
     {"V": 200, "r": 4, "c_in": 0.08, "A0": 10, "t": 30}, ["A", "A_limit", "concentration"]),
    ("implicit", "mixing_tank",
     "A 1000-gallon tank is full of pure water. Brine with 2 lb of salt per gallon is pumped in at 10 gal/min, and the mixture is pumped out at the same rate. How much salt is in the tank after one hour?",
     {"V": 1000, "r": 10, "c_in": 2, "A0": 0, "t": 60}, ["A"]),
    ("terse", "mixing_tank",
     "Mixing tank: V = 50, flow in = out = 2, c_in = 0, A(0) = 25, t = 10. A?",
     {"V": 50, "r": 2, "c_in": 0, "A0": 25, "t": 10}, ["A", "concentration"]),
    ("word", "newton_cooling_constant",
     "A cup of coffee at 95 °C is left in a room at 22 °C. Four minutes later it has cooled to 80 °C. Find the cooling constant k in Newton's law of cooling.",
     {"T0": 95, "Ta": 22, "T1": 80, "t1": 4}, ["k"]),
    ("casual", "newton_cooling_constant",
     "pie comes out of the oven at 350F, kitchen is 70F, 10 min later its 250F. whats k",
     {"T0": 350, "Ta": 70, "T1": 250, "t1": 10}, ["k"]),
    ("terse", "newton_cooling_constant",
     "Newton warming: T0 = 5, Ta = 30, T = 12 at t = 8 min. k?",
     {"T0": 5, "Ta": 30, "T1": 12, "t1": 8}, ["k"]),
    ("equation", "newton_cooling_temperature",
     "dT/dt = -0.05(T - 18), T(0) = 75. Find T(20).",
     {"T0": 75, "Ta": 18, "k": 0.05, "t": 20}, ["T"]),
    ("implicit", "newton_cooling_temperature",
     "A steel ball at 300 °C is dropped into a large bath of water at 20 °C. The difference between the ball's temperature and the water's halves every 10 seconds. What is the ball's temperature after 15 seconds?",
     {"T0": 300, "Ta": 20, "k": math.log(2) / 10, "t": 15}, ["T"]),
    ("implicit", "newton_cooling_time",
     "Soup at 90 °C sits in a 20 °C room, and each minute its excess temperature over the room drops by 10%. How long until the soup reaches 50 °C?",
     {"T0": 90, "Ta": 20, "k": math.log(10 / 9), "T1": 50}, ["t"]),
    ("casual", "newton_cooling_time",
     "frozen chicken at -10C put in a 25C kitchen, k=0.03 per min, how long til it hits 0C",
     {"T0": -10, "Ta": 25, "k": 0.03, "T1": 0}, ["t"]),
    ("implicit", "half_life_decay",
     "Iodine-131 has a half-life of 8 days. A patient is given 50 mg of it. How much remains after 3 weeks?",
     {"N0": 50, "T": 8, "t": 21}, ["N", "k"]),
    ("terse", "half_life_decay",
     "N0 = 200 g, T½ = 5.27 yr, t = 12 yr. N?",
     {"N0": 200, "T": 5.27, "t": 12}, ["N"]),
    ("casual", "half_life_decay",
     "half life of 30 yrs, we start w 10 grams, how much is left after a century",
     {"N0": 10, "T": 30, "t": 100}, ["N"]),
    ("equation", "separable_power",
     "dy/dt = 3t^2 y, y(0) = 2. Find y(1).",
     {"a": 3, "n": 2, "y0": 2, "t": 1}, ["y"]),
    ("terse", "separable_power",
     "y' = -0.5ty, y(0) = 4. y(2) = ?",
     {"a": -0.5, "n": 1, "y0": 4, "t": 2}, ["y"]),
    ("terse", "slope_field",
     "Slope field of y' = t² - y at (1, 3)?",
     {"f": "t^2 - y", "t": 1, "y": 3}, ["slope", "angle_deg"]),
    ("casual", "slope_field",
     "direction field for dy/dx = x*y - 1, whats the slope and the angle at the point (2, 1.5)",
     {"f": "t*y - 1", "t": 2, "y": 1.5}, ["slope", "angle_deg"]),
    ("word", "exponential_time_to_reach",
     "An investment of $5000 grows at a continuous rate of 4.5% per year. How long will it take to reach $12,000?",
     {"y0": 5000, "y1": 12000, "k": 0.045}, ["t"]),
    ("implicit", "exponential_time_to_reach",
     "A town of 3 million people grows continuously at 2% a year. In how many years will it reach 5 million?",
     {"y0": 3000000, "y1": 5000000, "k": 0.02}, ["t"]),
    ("terse", "exponential_time_to_reach",
     "y0 = 80, k = -0.35, target 10. t?",
     {"y0": 80, "y1": 10, "k": -0.35}, ["t"]),
    # ------------------------------------------------ Laplace transforms
    ("implicit", "convolution_integral",
     "Convolve the unit ramp with the decaying exponential e^{-2t} and evaluate the result at t = 1.5.",
     {"f": "t", "g": "exp(-2*t)", "t": 1.5}, ["value"]),
    ("casual", "convolution_integral",
     "convolution of sin t and cos t at t = pi/2?",
     {"f": "sin(t)", "g": "cos(t)", "t": PI / 2}, ["value"]),
    ("equation", "convolution_integral",
     "(f * g)(2) = ∫₀² f(τ) g(2 - τ) dτ with f(t) = t² and g(t) = e^{-t}. Evaluate it.",
     {"f": "t^2", "g": "exp(-t)", "t": 2}, ["value"]),
    ("equation", "ode_impulse_response",
     "y'' + 4y' + 13y = δ(t), y(0) = y'(0) = 0. y(0.5)?",
     {"a": 1, "b": 4, "c": 13, "t": 0.5}, ["h"]),
    ("implicit", "ode_impulse_response",
     "A system governed by y'' + 2ζω_n y' + ω_n² y = δ(t) has natural frequency ω_n = 3 rad/s and damping ratio ζ = 0.5, and it starts at rest. Find y(1).",
     {"a": 1, "b": 3, "c": 9, "t": 1}, ["h"]),
    ("word", "inverse_laplace_transform",
     "The current in a circuit has Laplace transform I(s) = 5/(s² + 2s + 5). Find the current at t = 1.",
     {"F": "5/(s^2 + 2*s + 5)", "t": 1}, ["f"]),
    ("terse", "inverse_laplace_transform",
     "L⁻¹{1/(s(s + 1)²)} at t = 2",
     {"F": "1/(s*(s + 1)^2)", "t": 2}, ["f"]),
    ("casual", "inverse_laplace_transform",
     "inverse laplace of (2s+1)/(s^2-1), value at t=0.5",
     {"F": "(2*s + 1)/(s^2 - 1)", "t": 0.5}, ["f", "poles"]),
    ("equation", "laplace_time_shift",
     "L{u(t - 3)(t - 3)²} at s = 2",
     {"f": "t^2", "c": 3, "s": 2}, ["F", "G"]),
    ("implicit", "laplace_time_shift",
     "A sine signal is switched on 1.5 seconds late, so the input is sin(t - 1.5) for t ≥ 1.5 and zero before. Evaluate its Laplace transform at s = 3.",
     {"f": "sin(t)", "c": 1.5, "s": 3}, ["F", "G"]),
    ("terse", "laplace_transform",
     "L{e^{-2t} cos 3t} at s = 1; abscissa?",
     {"f": "exp(-2*t)*cos(3*t)", "s": 1}, ["F", "sigma"]),
    ("casual", "laplace_transform",
     "laplace transform of t^3 at s=2",
     {"f": "t^3", "s": 2}, ["F"]),
    ("equation", "laplace_transform",
     "f(t) = 3sin2t + 4t. Find F(1.5).",
     {"f": "3*sin(2*t) + 4*t", "s": 1.5}, ["F", "sigma"]),
    ("word", "partial_fraction_residues",
     "Solving an initial value problem by Laplace transforms leads to Y(s) = (3s + 1)/((s - 1)(s + 2)(s + 3)). Split Y(s) into partial fractions.",
     {"F": "(3*s + 1)/((s - 1)*(s + 2)*(s + 3))"}, ["poles", "residues"]),
    ("terse", "partial_fraction_residues",
     "Partial fractions: 1/(s² + 5s + 6).",
     {"F": "1/(s^2 + 5*s + 6)"}, ["poles", "residues", "count"]),
    ("word", "ode_step_response",
     "A system modelled by y'' + 2y' + 10y = u(t), where u is the unit step, starts from rest. Find y(1) and the value that y settles to.",
     {"a": 1, "b": 2, "c": 10, "t": 1}, ["y", "final_value"]),
    ("casual", "ode_step_response",
     "unit step response of 4y''+4y'+y, what is it at t=3",
     {"a": 4, "b": 4, "c": 1, "t": 3}, ["y", "final_value"]),
    # ------------------------------------------------ linear systems
    ("implicit", "phase_portrait_2x2",
     "Write the mass-spring equation x'' + 2x' + 5x = 0 as a first-order system in x and x', and classify the equilibrium at the origin.",
     {"A": [[0, 1], [-5, -2]]}, ["type", "trace", "det"]),
    ("terse", "phase_portrait_2x2",
     "A = [[2, 1], [1, 2]]: eigenvalues, type of the origin?",
     {"A": [[2, 1], [1, 2]]}, ["lambda1", "lambda2", "type"]),
    ("casual", "phase_portrait_2x2",
     "is the origin stable for x'=3x-2y, y'=4x-y",
     {"A": [[3, -2], [4, -1]]}, ["stability", "trace", "det"]),
    ("equation", "linear_system_solution",
     "x₁' = x₂, x₂' = -4x₁, x(0) = (1, 0). Find x(0.3).",
     {"A": [[0, 1], [-4, 0]], "x0": [1, 0], "t": 0.3}, ["x", "x1"]),
    ("terse", "linear_system_solution",
     "x' = Ax, A = [[1, 2], [0, -1]], x(0) = [2, 1], t = 0.5. x(t)?",
     {"A": [[1, 2], [0, -1]], "x0": [2, 1], "t": 0.5}, ["x"]),
    ("implicit", "linear_system_solution",
     "Three tanks are connected in series. Salt leaves tank 1 at 0.5 of its amount per minute and flows into tank 2; tank 2 loses 0.25 of its amount per minute to tank 3; tank 3 loses 0.2 of its amount per minute to the drain. Tank 1 starts with 10 kg of salt and the others with none. How much salt is in each tank after 4 minutes?",
     {"A": [[-0.5, 0, 0], [0.5, -0.25, 0], [0, 0.25, -0.2]], "x0": [10, 0, 0], "t": 4}, ["x"]),
    ("terse", "routh_hurwitz",
     "Routh-Hurwitz: s⁴ + 2s³ + 3s² + 4s + 5. Stable?",
     {"coeffs": [1, 2, 3, 4, 5]}, ["stable", "rhp_roots", "first_column"]),
    ("word", "routh_hurwitz",
     "The characteristic equation of a closed-loop control system is s³ + 4s² + 6s + 8 = 0. Use the Routh-Hurwitz criterion to decide whether the system is stable.",
     {"coeffs": [1, 4, 6, 8]}, ["stable", "rhp_roots", "first_column"]),
    ("casual", "routh_hurwitz",
     "routh array for s^3+s^2+2s+8, how many roots in the right half plane",
     {"coeffs": [1, 1, 2, 8]}, ["rhp_roots", "first_column"]),
    ("word", "linear_system_stability",
     "A linearized model of three coupled compartments is x' = Ax with A = [[-2, 1, 0], [1, -2, 1], [0, 1, -2]]. Is the equilibrium x = 0 asymptotically stable?",
     {"A": [[-2, 1, 0], [1, -2, 1], [0, 1, -2]]}, ["stable", "char_poly"]),
    ("equation", "linear_system_stability",
     "x' = y, y' = z, z' = 2x - y - z. Is the zero solution stable? How many eigenvalues have positive real part?",
     {"A": [[0, 1, 0], [0, 0, 1], [2, -1, -1]]}, ["stable", "unstable_eigenvalues", "char_poly"]),
    # ------------------------------------------------ numerical methods
    ("terse", "backward_euler_method",
     "Backward Euler: y' = -5y, y(0) = 1, h = 0.1, 3 steps.",
     {"f": "-5*y", "t0": 0, "y0": 1, "h": 0.1, "n": 3}, ["y_n", "t_n"]),
    ("equation", "backward_euler_method",
     "y' = -y³, y(0) = 1. Take two backward Euler steps with h = 0.5.",
     {"f": "-y^3", "t0": 0, "y0": 1, "h": 0.5, "n": 2}, ["y_n", "t_n"]),
    ("implicit", "cfl_condition",
     "The advection equation u_t + 3u_x = 0 is solved with the upwind scheme on a 2 m domain divided into 100 equal cells, with a time step of 0.005 s. What is the Courant number, and is the scheme stable?",
     {"c": 3, "dt": 0.005, "dx": 0.02}, ["courant", "stable", "dt_max"]),
    ("casual", "cfl_condition",
     "upwind scheme, advection speed -1.5, dx=0.1, dt=0.08, is the cfl condition ok",
     {"c": -1.5, "dt": 0.08, "dx": 0.1}, ["courant", "stable", "dt_max"]),
    ("equation", "runge_kutta_4",
     "y' = y - t² + 1, y(0) = 0.5. Use RK4 with h = 0.2 to approximate y(0.4).",
     {"f": "y - t^2 + 1", "t0": 0, "y0": 0.5, "h": 0.2, "n": 2}, ["y_n"]),
    ("terse", "runge_kutta_4",
     "RK4: y' = -2ty, y(0) = 1, h = 0.1, n = 5.",
     {"f": "-2*t*y", "t0": 0, "y0": 1, "h": 0.1, "n": 5}, ["y_n", "t_n"]),
    ("casual", "runge_kutta_4",
     "rk4 on dy/dt = sin(t) - y starting at y(1)=2, step 0.25, four steps",
     {"f": "sin(t) - y", "t0": 1, "y0": 2, "h": 0.25, "n": 4}, ["y_n", "t_n"]),
    ("word", "crank_nicolson_steps",
     "Apply the Crank-Nicolson scheme to the heat equation with mesh ratio r = 0.5. The grid values are 0, 20, 40, 40, 20, 0, and the two end values are held fixed. What are the grid values after two time steps?",
     {"u": [0, 20, 40, 40, 20, 0], "r": 0.5, "n": 2}, ["u"]),
    ("terse", "crank_nicolson_steps",
     "Crank-Nicolson: u = [10, 0, 0, 0, 10], r = 1, one step.",
     {"u": [10, 0, 0, 0, 10], "r": 1, "n": 1}, ["u"]),
    ("equation", "euler_method",
     "dy/dt = 2y - t, y(0) = 1. Estimate y(1) by Euler's method with h = 0.25.",
     {"f": "2*y - t", "t0": 0, "y0": 1, "h": 0.25, "n": 4}, ["y_n", "t_n"]),
    ("casual", "euler_method",
     "eulers method for y' = y/t + t starting from y(1)=0, h=0.1, 3 steps",
     {"f": "y/t + t", "t0": 1, "y0": 0, "h": 0.1, "n": 3}, ["y_n", "t_n"]),
    ("implicit", "euler_method",
     "The water depth in a tank obeys dh/dt = 0.5 - 0.2√h with h(0) = 4. Use Euler's method with a step of 1 to estimate h(5).",
     {"f": "0.5 - 0.2*sqrt(y)", "t0": 0, "y0": 4, "h": 1, "n": 5}, ["y_n"]),
    ("terse", "euler_error_exponential",
     "Euler vs exact for y' = 0.5y, y(0) = 2, h = 0.2, n = 10. Error?",
     {"k": 0.5, "y0": 2, "h": 0.2, "n": 10}, ["y_euler", "y_exact", "error"]),
    ("equation", "euler_error_exponential",
     "y' = -3y, y(0) = 1: compare Euler's method with h = 0.1 after 10 steps against the exact solution.",
     {"k": -3, "y0": 1, "h": 0.1, "n": 10}, ["y_euler", "y_exact", "relative_error"]),
    ("terse", "heat_ftcs_steps",
     "FTCS heat: u = [0, 30, 60, 30, 0], r = 0.4, 2 steps.",
     {"u": [0, 30, 60, 30, 0], "r": 0.4, "n": 2}, ["u", "stable_ratio"]),
    ("implicit", "heat_ftcs_steps",
     "A rod has temperatures 10, 20, 10 at its three inner grid points, and its ends are held at 0. With α = 1, Δx = 0.1 and Δt = 0.0025, advance the explicit FTCS scheme three time steps.",
     {"u": [0, 10, 20, 10, 0], "r": 0.25, "n": 3}, ["u"]),
    ("word", "midpoint_method",
     "Starting from y(0) = 1, take three steps of size h = 0.1 with the explicit midpoint method (second-order Runge-Kutta) for the equation y' = t - y. What approximation does it give at the end?",
     {"f": "t - y", "t0": 0, "y0": 1, "h": 0.1, "n": 3}, ["y_n", "t_n"]),
    ("implicit", "midpoint_method",
     "Use the explicit midpoint method with step 0.5 to approximate y(1) for y' = y cos t, y(0) = 1.",
     {"f": "y*cos(t)", "t0": 0, "y0": 1, "h": 0.5, "n": 2}, ["y_n"]),
    ("equation", "improved_euler_method",
     "dy/dt = 1 - t + 4y, y(0) = 1. Use the improved Euler method with h = 0.1 to estimate y(0.2).",
     {"f": "1 - t + 4*y", "t0": 0, "y0": 1, "h": 0.1, "n": 2}, ["y_n"]),
    ("casual", "improved_euler_method",
     "heun's method y'=t^2+y, y(0)=0, h=0.5, 2 steps",
     {"f": "t^2 + y", "t0": 0, "y0": 0, "h": 0.5, "n": 2}, ["y_n", "t_n"]),
    ("implicit", "improved_euler_method",
     "Using the improved Euler method with step size 0.05, approximate the value at t = 0.2 of the solution of y' = 3 - 2y with y(0) = 0.",
     {"f": "3 - 2*y", "t0": 0, "y0": 0, "h": 0.05, "n": 4}, ["y_n"]),
    ("word", "explicit_step_limit",
     "For the stiff test equation y' = -50y, what is the largest step size for which the classical fourth-order Runge-Kutta method is stable?",
     {"method": "rk4", "lam": -50}, ["h_max", "z_boundary"]),
    ("casual", "explicit_step_limit",
     "largest stable step size for heun on y'=-8y?",
     {"method": "heun", "lam": -8}, ["h_max", "z_boundary"]),
    ("equation", "runge_kutta_4_system",
     "x' = y, y' = -x - 0.5y, x(0) = 1, y(0) = 0. RK4 with h = 0.1, 5 steps: x and y?",
     {"f": "y", "g": "-x - 0.5*y", "t0": 0, "x0": 1, "y0": 0, "h": 0.1, "n": 5}, ["x_n", "y_n"]),
    ("word", "runge_kutta_4_system",
     "A predator-prey model is x' = x - 0.5xy, y' = -y + 0.25xy with x(0) = 4 and y(0) = 1. Take 5 steps of the fourth-order Runge-Kutta method with h = 0.2 to estimate x and y.",
     {"f": "x - 0.5*x*y", "g": "-y + 0.25*x*y", "t0": 0, "x0": 4, "y0": 1, "h": 0.2, "n": 5}, ["x_n", "y_n", "t_n"]),
    ("terse", "amplification_factor",
     "Midpoint method, λ = -10, h = 0.25: R(z) and |R|?",
     {"method": "midpoint", "lam": -10, "h": 0.25}, ["R", "abs_R", "stable"]),
    ("casual", "amplification_factor",
     "amplification factor for the trapezoidal rule w/ lambda=-4 and h=1",
     {"method": "trapezoidal", "lam": -4, "h": 1}, ["R", "z"]),
    ("word", "amplification_factor",
     "A student integrates y' = -30y with the backward Euler method and step size h = 0.1. What is the amplification factor per step, and is the method stable at this step size?",
     {"method": "backward euler", "lam": -30, "h": 0.1}, ["R", "stable"]),
    ("word", "explicit_heat_stability",
     "The equation u_t = 0.8u_xx is discretized with Δx = 0.1 and Δt = 0.01. Is the explicit FTCS scheme stable? What is the largest stable time step?",
     {"alpha": 0.8, "dt": 0.01, "dx": 0.1}, ["r", "stable", "dt_max"]),
    ("implicit", "explicit_heat_stability",
     "A 1 m rod with diffusivity 1.2 × 10⁻⁴ m²/s is divided into 20 equal intervals, and the explicit scheme uses a 5 s time step. Find the mesh ratio and say whether the scheme is stable.",
     {"alpha": 0.00012, "dt": 5, "dx": 0.05}, ["r", "stable"]),
    # ------------------------------------------------ second-order ODEs
    ("equation", "cauchy_euler_ivp",
     "t²y'' - 2ty' + 2y = 0, y(1) = 3, y'(1) = 1. Find y(2).",
     {"a": 1, "b": -2, "c": 2, "y1": 3, "v1": 1, "t": 2}, ["y", "m1", "m2"]),
    ("terse", "cauchy_euler_ivp",
     "x²y'' + xy' + 4y = 0, y(1) = 1, y'(1) = 0. y(e)?",
     {"a": 1, "b": 1, "c": 4, "y1": 1, "v1": 0, "t": math.e}, ["y"]),
    ("casual", "cauchy_euler_ivp",
     "euler eq t^2y''+3ty'+y=0 with y(1)=2, y'(1)=-1, find y(4)",
     {"a": 1, "b": 3, "c": 1, "y1": 2, "v1": -1, "t": 4}, ["y", "m1"]),
    ("implicit", "practical_resonance",
     "A 2 kg mass stretches a spring 9.8 cm when it hangs at rest (g = 9.8 m/s²). The damping constant is 8 N·s/m, and the mass is driven by a force 10 cos ωt newtons. For which ω is the steady-state amplitude largest, and what is that amplitude?",
     {"m": 2, "c": 8, "k": 200, "F0": 10}, ["omega_r", "amplitude_max", "has_peak"]),
    ("casual", "practical_resonance",
     "practical resonance m=1 c=2 k=1 F0=3, is there even a peak",
     {"m": 1, "c": 2, "k": 1, "F0": 3}, ["has_peak", "omega_r"]),
    ("equation", "steady_state_amplitude",
     "y'' + 0.4y' + 9y = 5cos 2t. Find the amplitude and the phase lag of the steady-state response.",
     {"a": 1, "b": 0.4, "c": 9, "F0": 5, "w": 2}, ["amplitude", "phase_lag"]),
    ("word", "steady_state_amplitude",
     "A 0.5 kg mass on a spring of stiffness 18 N/m with damping coefficient 1 N·s/m is driven by the force 3 cos 5t N. Find the amplitude of the steady-state oscillation.",
     {"a": 0.5, "b": 1, "c": 18, "F0": 3, "w": 5}, ["amplitude", "gain"]),
    ("implicit", "steady_state_amplitude",
     "The system 2y'' + 3y' + 50y = 4cos ωt is driven at one cycle per second. What is the amplitude of the steady-state response, and by how much does it lag the force?",
     {"a": 2, "b": 3, "c": 50, "F0": 4, "w": 2 * PI}, ["amplitude", "phase_lag"]),
    ("equation", "boundary_value_problem",
     "y'' + y' - 2y = 0, y(0) = 1, y(1) = 0. Find y(0.5) and y'(0).",
     {"p": 1, "q": -2, "r": 0, "xa": 0, "xb": 1, "ya": 1, "yb": 0, "x": 0.5}, ["y", "slope_a"]),
    ("word", "boundary_value_problem",
     "The temperature T(x) along a cooling fin of length 1 satisfies T'' - 4T = -20, the air around the fin being at 5 degrees. The base is held at T(0) = 100 and the tip is at T(1) = 40. Find the temperature halfway along the fin.",
     {"p": 0, "q": -4, "r": -20, "xa": 0, "xb": 1, "ya": 100, "yb": 40, "x": 0.5}, ["y", "slope_a"]),
    ("casual", "boundary_value_problem",
     "bvp y''+2y'+y=1, y(0)=0, y(2)=1, whats y(1)",
     {"p": 2, "q": 1, "r": 1, "xa": 0, "xb": 2, "ya": 0, "yb": 1, "x": 1}, ["y"]),
    ("word", "damped_oscillator_parameters",
     "A 4 kg mass is attached to a spring with k = 100 N/m and a dashpot with damping constant 8 N·s/m. Find the natural frequency, the damping ratio and the period of the damped oscillations.",
     {"m": 4, "c": 8, "k": 100}, ["omega0", "zeta", "period_d"]),
    ("implicit", "damped_oscillator_parameters",
     "A 16 lb weight stretches a spring 2 ft, and the damping force is 2 times the velocity (in lb·s/ft). Using g = 32 ft/s², find the natural frequency and the damping ratio. Is the motion underdamped?",
     {"m": 0.5, "c": 2, "k": 8}, ["omega0", "zeta", "damping"]),
    ("word", "characteristic_roots",
     "A 1 kg mass hangs on a spring with k = 9 N/m, and a dashpot provides damping with c = 6 N·s/m, so that my'' + cy' + ky = 0. Find the roots of the characteristic equation and say what kind of damping this is.",
     {"a": 1, "b": 6, "c": 9}, ["r1", "r2", "damping"]),
    ("terse", "characteristic_roots",
     "2y'' - 3y' - 2y = 0. Characteristic roots?",
     {"a": 2, "b": -3, "c": -2}, ["r1", "r2", "discriminant"]),
    ("casual", "characteristic_roots",
     "char eqn roots for y''+4y=0, and what kind of damping is that",
     {"a": 1, "b": 0, "c": 4}, ["discriminant", "damping"]),
    ("equation", "second_order_homogeneous_ivp",
     "y'' + 2y' + 5y = 0, y(0) = 1, y'(0) = -1. Find y(π/2).",
     {"a": 1, "b": 2, "c": 5, "y0": 1, "v0": -1, "t": PI / 2}, ["y", "damping"]),
    ("implicit", "second_order_homogeneous_ivp",
     "A mass-spring-damper system obeys x'' + 5x' + 4x = 0. The mass is pulled 2 units from equilibrium and released. Where is it at t = 1?",
     {"a": 1, "b": 5, "c": 4, "y0": 2, "v0": 0, "t": 1}, ["y", "damping"]),
    ("terse", "second_order_homogeneous_ivp",
     "y'' - y = 0, y(0) = 0, y'(0) = 2. y(1)?",
     {"a": 1, "b": 0, "c": -1, "y0": 0, "v0": 2, "t": 1}, ["y"]),
    ("implicit", "simple_harmonic_motion",
     "A 0.25 kg mass on a spring of stiffness 16 N/m is pulled 5 cm from equilibrium and released. Find its position after 1 s, the amplitude and the period.",
     {"m": 0.25, "k": 16, "x0": 0.05, "v0": 0, "t": 1}, ["x", "amplitude", "period"]),
    ("casual", "simple_harmonic_motion",
     "shm with m=3kg k=27N/m, x0=-0.2 m, v0=0.6 m/s. whats x at t=2 and the amplitude and period",
     {"m": 3, "k": 27, "x0": -0.2, "v0": 0.6, "t": 2}, ["x", "amplitude", "period"]),
    ("equation", "forced_oscillator_ivp",
     "y'' + 9y = 2cos 3t, y(0) = 0, y'(0) = 0. Find y(1).",
     {"a": 1, "b": 0, "c": 9, "F0": 2, "w": 3, "y0": 0, "v0": 0, "t": 1}, ["y", "resonant"]),
    ("word", "forced_oscillator_ivp",
     "A damped spring system with mass 1, damping constant 2 and spring constant 5 is driven by the force 10 cos t. It starts at the equilibrium position with velocity 1. Find its position at t = 2.",
     {"a": 1, "b": 2, "c": 5, "F0": 10, "w": 1, "y0": 0, "v0": 1, "t": 2}, ["y", "resonant"]),
    ("word", "undamped_resonance",
     "An undamped 0.5 kg mass on a spring with k = 8 N/m starts at rest at equilibrium and is driven at its natural frequency by a force of amplitude 1 N. Find its displacement at t = 10 s and the amplitude envelope at that time.",
     {"m": 0.5, "k": 8, "F0": 1, "t": 10}, ["y", "envelope", "omega0"]),
    ("terse", "undamped_resonance",
     "Undamped resonance: m = 2, k = 18, F0 = 6, t = 4. y?",
     {"m": 2, "k": 18, "F0": 6, "t": 4}, ["y", "envelope"]),
    ("equation", "undetermined_coefficients_exponential",
     "y'' - y' - 2y = 3e^{2t}, y(0) = 0, y'(0) = 1. Find y(1).",
     {"a": 1, "b": -1, "c": -2, "F": 3, "s": 2, "y0": 0, "v0": 1, "t": 1}, ["y", "A", "resonance_multiplicity"]),
    ("casual", "undetermined_coefficients_exponential",
     "y''+4y'+4y=e^(-2t) with y(0)=1 y'(0)=0, whats y(1)",
     {"a": 1, "b": 4, "c": 4, "F": 1, "s": -2, "y0": 1, "v0": 0, "t": 1}, ["y", "A", "resonance_multiplicity"]),
    ("implicit", "undetermined_coefficients_exponential",
     "x'' + x = 2e^t, and the system starts at rest at its equilibrium position. Find x(1) by the method of undetermined coefficients.",
     {"a": 1, "b": 0, "c": 1, "F": 2, "s": 1, "y0": 0, "v0": 0, "t": 1}, ["y", "A"]),
    ("equation", "undetermined_coefficients_polynomial",
     "y'' + 3y' + 2y = 4t², y(0) = 0, y'(0) = 0. Find y(1) and the particular solution.",
     {"a": 1, "b": 3, "c": 2, "p": [0, 0, 4], "y0": 0, "v0": 0, "t": 1}, ["y", "particular"]),
    ("terse", "undetermined_coefficients_polynomial",
     "y'' - y = t³ - t, y(0) = 1, y'(0) = 0. y(0.5)?",
     {"a": 1, "b": 0, "c": -1, "p": [0, -1, 0, 1], "y0": 1, "v0": 0, "t": 0.5}, ["y", "particular"]),
]


# ---------------------------------------------------------------- output


def round12(v):
    if isinstance(v, (bool, str, int)):
        return v
    if isinstance(v, list):
        return [round12(e) for e in v]
    x = mp.mpf(v)
    if x == 0:
        return 0.0
    return float(mp.nstr(x, 12, min_fixed=-mp.inf, max_fixed=mp.inf))


def build():
    rows = []
    here = sys.modules[__name__]
    for style, key, q, inputs, want in ROWS:
        if "--verbose" in sys.argv:
            print(key, inputs, file=sys.stderr, flush=True)
        results = getattr(here, key)(**inputs)
        expect = {}
        for name in want:
            if name not in results:
                raise KeyError("%s does not give %s for %r" % (key, name, inputs))
            expect[name] = round12(results[name])
        rows.append({"q": q, "key": key, "inputs": inputs, "style": style, "expect": expect})
    return rows


def main():
    rows = build()
    lines = [json.dumps(r, ensure_ascii=False) for r in rows]
    if "--print" in sys.argv:
        print("\n".join(lines))
        return
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fresh.jsonl")
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("\n".join(lines) + "\n")
    print("%d rows written to %s" % (len(rows), out))


if __name__ == "__main__":
    main()
