"""Reference values of the numerical-method capabilities (13).

The methods are run in 30-digit arithmetic on the exact input values, step by step as the
capabilities define them (the stage times t0 + k h taken exactly), so that the reference
is the method's own result, not the solution of the differential equation; the limits the
capabilities declare (|y| <= 1e100, n <= 10000, grids that blow up past 1e100) are kept.
"""

import mpmath as mp
import sympy

import refexpr
from refcore import (ABSENT, ORDINARY, THIRD, TWO_THIRDS, ZERO_ONE, AnyOf, Capability, Num, mag,
                     moderate, mpf, nextdown, nextup, refuse, sexp, sig, spow, sweep)

LIMIT = mp.mpf(10) ** 100


def _check(y):
    if abs(y) > LIMIT:
        refuse("the numerical solution passes 1e100")
    return y


def one_step(method, f, t0, y0, h, n):
    y = y0
    for k in range(n):
        t = t0 + k * h
        t1 = t0 + (k + 1) * h
        if method == "euler":
            y = y + h * f(t, y)
        elif method == "midpoint":
            k1 = f(t, y)
            y = y + h * f(t + h / 2, y + h * k1 / 2)
        elif method == "heun":
            k1 = f(t, y)
            k2 = f(t1, y + h * k1)
            y = y + h * (k1 + k2) / 2
        else:
            k1 = f(t, y)
            k2 = f(t + h / 2, y + h * k1 / 2)
            k3 = f(t + h / 2, y + h * k2 / 2)
            k4 = f(t1, y + h * k3)
            y = y + h * (k1 + 2 * k2 + 2 * k3 + k4) / 6
        _check(y)
    return y


def make_one_step_ref(method):
    def ref(i):
        n = i["n"]
        f = refexpr.function(i["f"], ["t", "y"])
        t0, y0, h = mpf(i["t0"]), mpf(i["y0"]), mpf(i["h"])
        if h <= 0 or not (1 <= n <= 10000):
            refuse("domain")
        return {"y_n": one_step(method, f, t0, y0, h, n), "t_n": t0 + n * h}

    return ref


F_TEXTS = ["t + y", "-2*y + t", "y", "-y^3", "sin(t) - y", "t*y", "y^2", "-50*(y - cos(t))",
           "exp(-t)*y", "1/(1 + y^2)", "log(1 + t^2) - y", "cos(t*y)", "-0.5*y + sin(3*t)"]


def gen_one_step(rng):
    yield "example", {"f": "t + y", "t0": 0.0, "y0": 1.0, "h": 0.1, "n": 2}
    for _ in range(14):
        yield "random", {"f": rng.choice(F_TEXTS), "t0": moderate(rng, -2, 1),
                         "y0": moderate(rng, -2, 1), "h": mag(rng, -4, -0.5),
                         "n": rng.choice([1, 2, 5, 10, rng.randint(1, 200)])}
    for f, t0, y0, h, n in [("10*y", 0.0, 1.0, 1.0, 56), ("10*y", 0.0, 1.0, 1.0, 57),
                            ("y*y", 0.0, 1.0, 1.0, 8), ("y*y", 0.0, 1.0, 1.0, 10),
                            ("0", 0.0, 1.0, 1e308, 2), ("t + y", 1e300, 1.0, 1e-300, 3),
                            ("-y", 0.0, 1e-300, 1e-300, 1000), ("y", 0.0, 1e99, 1e-3, 5),
                            ("1/(t - 0.25)", 0.0, 0.0, 0.1, 5), ("-y", 0.0, 1.0, 1e-3, 10000),
                            ("t", 0.0, 0.0, 1.0, 10000)]:
        yield "edge", {"f": f, "t0": t0, "y0": y0, "h": h, "n": n}
    for f, h, n in [("t + y", 0.0, 1), ("t + y", -0.1, 1), ("t + y", 0.1, 0), ("t + y", 0.1, 10001),
                    ("t + x", 0.1, 1)]:
        yield "invalid", {"f": f, "t0": 0.0, "y0": 1.0, "h": h, "n": n}


def ref_backward_euler_method(i):
    n = i["n"]
    t0, y0, h = mpf(i["t0"]), mpf(i["y0"]), mpf(i["h"])
    if h <= 0 or not (1 <= n <= 10000):
        refuse("domain")
    f = refexpr.function(i["f"], ["t", "y"])
    e = refexpr.parse(i["f"], ["t", "y"])
    fy = refexpr.function(str(sympy.diff(e, sympy.Symbol("y"))), ["t", "y"])
    y = y0
    either = False
    for k in range(n):
        t1 = t0 + (k + 1) * h
        z = y + h * f(t0 + k * h, y)
        for _ in range(200):
            g = z - y - h * f(t1, z)
            dg = 1 - h * fy(t1, z)
            if dg == 0:
                refuse("zero derivative in the implicit step")
            step = g / dg
            z -= step
            if abs(step) <= mp.mpf(10) ** -28 * max(1, abs(z)):
                break
        else:
            refuse("Newton's method does not converge")
        # The implicit equation z - h f(t, z) = y has one root wherever 1 - h df/dy stays
        # positive (every h for a decaying df/dy <= 0); h df/dy >= 1 at the root leaves
        # it without a unique one.
        q = h * fy(t1, z)
        if q >= 1:
            refuse("the implicit step has no unique solution")
        if q > 1 - mp.mpf(1e-9):
            either = True
        y = _check(z)
    return {"y_n": y, "t_n": t0 + n * h, "__either__": either}


BE_TEXTS = ["-2*y + t", "y", "-y^3", "sin(t) - y", "-50*(y - cos(t))", "-y + t^2", "-exp(y)",
            "-10*y", "t*y"]


def gen_backward_euler_method(rng):
    yield "example", {"f": "-2*y + t", "t0": 0.0, "y0": 1.0, "h": 0.1, "n": 2}
    for _ in range(14):
        yield "random", {"f": rng.choice(BE_TEXTS), "t0": moderate(rng, -2, 0.5),
                         "y0": moderate(rng, -2, 0.5), "h": mag(rng, -4, -1),
                         "n": rng.choice([1, 3, 10, rng.randint(1, 100)])}
    for f, t0, y0, h, n in [("y", 0.0, 1.0, 0.5, 1), ("y", 0.0, 1.0, 1.0, 1), ("y", 0.0, 1.0, 2.0, 1),
                            ("-1e6*y", 0.0, 1.0, 1.0, 10), ("y", 0.0, 1.0, nextdown(1.0), 1),
                            ("-y", 0.0, 1e-300, 1e-300, 100), ("-y", 0.0, 1.0, 1e-3, 2000)]:
        yield "edge", {"f": f, "t0": t0, "y0": y0, "h": h, "n": n}
    yield "invalid", {"f": "-2*y + t", "t0": 0.0, "y0": 1.0, "h": 0.0, "n": 2}


def ref_euler_error_exponential(i):
    k, y0, h = mpf(i["k"]), mpf(i["y0"]), mpf(i["h"])
    n = i["n"]
    if h <= 0 or not (1 <= n <= 10000):
        refuse("domain")
    ye = y0 * (1 + h * k) ** n
    yx = y0 * sexp(k * n * h) if y0 != 0 else mp.mpf(0)
    err = yx - ye
    if y0 == 0:
        # both values are 0: the relative error is 0/0 and has no value to report
        return {"y_euler": ye, "y_exact": yx, "error": err, "relative_error": ABSENT}
    rel = err / yx if yx != 0 else mp.mpf(0)
    return {"y_euler": ye, "y_exact": yx, "error": err, "relative_error": rel}


def gen_euler_error_exponential(rng):
    yield "issue", {"k": -1.0, "y0": 1e300, "h": 1.0, "n": 1000}
    yield "example", {"k": 1.0, "y0": 1.0, "h": 0.1, "n": 10}
    for _ in range(14):
        yield "random", {"k": moderate(rng, -2, 1), "y0": mag(rng, -100, 100, neg=True),
                         "h": mag(rng, -6, 0), "n": rng.choice([1, 10, rng.randint(1, 10000)])}
    for k, y0, h, n in [(-1000.0, 1.0, 0.1, 10), (1.0, 1e6, 1e-6, 1), (0.0, 1.0, 0.1, 10),
                        (0.0, 1e6, 0.1, 10), (1.0, 1.0, 1.0, 1000), (1.0, 1.0, 1.0, 1100),
                        (1.0, 1.0, 1e-10, 10000), (-2.0, 1.0, 1.0, 10001 - 1), (1e-300, 1.0, 1.0, 5),
                        (1.0, 1e-300, 1e-300, 10000)]:
        yield "edge", {"k": k, "y0": y0, "h": h, "n": n}
    yield "invalid", {"k": 1.0, "y0": 1.0, "h": 0.0, "n": 10}


def ref_heat_ftcs_steps(i):
    u = [mpf(x) for x in i["u"]]
    r, n = mpf(i["r"]), i["n"]
    if len(u) < 3:
        refuse("fewer than 3 values")
    if r <= 0 or not (1 <= n <= 1000):
        refuse("domain")
    for _ in range(n):
        u = [u[0]] + [u[j] + r * (u[j + 1] - 2 * u[j] + u[j - 1]) for j in range(1, len(u) - 1)] + [u[-1]]
        if max(abs(x) for x in u) > LIMIT:
            refuse("the scheme blows up")
    scale = max(abs(mpf(x)) for x in i["u"])

    return {"u": [Num(x, scale=scale) for x in u], "stable_ratio": r <= mp.mpf(1) / 2}


def grid(rng, m):
    kind = rng.random()
    if kind < 0.4:
        return [sig(moderate(rng, -1, 2), 3) for _ in range(m)]
    if kind < 0.7:
        return [0.0] + [sig(float(100 * mp.sin(mp.pi * j / (m - 1))), 6) for j in range(1, m - 1)] + [0.0]
    return [sig(mag(rng, -200, 200, neg=True), 3) for _ in range(m)]


def gen_heat_ftcs_steps(rng):
    yield "example", {"u": [0.0, 50.0, 100.0, 50.0, 0.0], "r": 0.25, "n": 1}
    for _ in range(12):
        yield "random", {"u": grid(rng, rng.randint(3, 12)), "r": sig(rng.uniform(0.01, 0.5), 3),
                         "n": rng.choice([1, 5, rng.randint(1, 60)])}
    for u, r, n in [([0.0, 50.0, 100.0, 50.0, 0.0], 0.6, 3), ([0.0, 50.0, 100.0, 50.0, 0.0], 1.0, 258),
                    ([0.0, 50.0, 100.0, 50.0, 0.0], 1.0, 259), ([1.0, 1.0, 1.0], 10.0, 1000),
                    ([0.0, 50.0, 100.0, 50.0, 0.0], 1e300, 1), ([0.0, 1e300, 0.0], 0.5, 1),
                    ([0.0, 1e-300, 0.0], 0.25, 1000), ([0.0, 50.0, 100.0, 50.0, 0.0], 0.5, 1000)]:
        yield "edge", {"u": u, "r": r, "n": n}
    yield "large", {"u": grid(rng, 200), "r": 0.4, "n": 200}
    for u, r, n in [([0.0, 1.0], 0.25, 1), ([0.0, 1.0, 0.0], 0.0, 1), ([0.0, 1.0, 0.0], 0.25, 1001)]:
        yield "invalid", {"u": u, "r": r, "n": n}


def ref_crank_nicolson_steps(i):

    u = [mpf(x) for x in i["u"]]
    r, n = mpf(i["r"]), i["n"]
    if len(u) < 3:
        refuse("fewer than 3 values")
    if r <= 0 or not (1 <= n <= 1000):
        refuse("domain")
    m = len(u) - 2
    a = -r / 2
    b = 1 + r
    for _ in range(n):
        d = [r / 2 * u[j - 1] + (1 - r) * u[j] + r / 2 * u[j + 1] for j in range(1, m + 1)]
        d[0] += r / 2 * u[0]
        d[-1] += r / 2 * u[-1]
        cp = [mp.mpf(0)] * m
        dp = [mp.mpf(0)] * m
        cp[0], dp[0] = a / b, d[0] / b
        for j in range(1, m):
            den = b - a * cp[j - 1]
            cp[j] = a / den
            dp[j] = (d[j] - a * dp[j - 1]) / den
        x = [mp.mpf(0)] * m
        x[-1] = dp[-1]
        for j in range(m - 2, -1, -1):
            x[j] = dp[j] - cp[j] * x[j + 1]
        u = [u[0]] + x + [u[-1]]
    scale = max(abs(mpf(v)) for v in i["u"])
    return {"u": [Num(v, scale=scale) for v in u]}


def gen_crank_nicolson_steps(rng):
    yield "example", {"u": [0.0, 50.0, 100.0, 50.0, 0.0], "r": 1.0, "n": 1}
    for _ in range(12):
        yield "random", {"u": grid(rng, rng.randint(3, 12)), "r": mag(rng, -2, 1.5),
                         "n": rng.choice([1, 5, rng.randint(1, 60)])}
    for u, r, n in [([10.0, 0.0, 0.0, 0.0, 20.0], 0.5, 1), ([0.0, 100.0, 0.0], 2.0, 1),
                    ([1.0, 1.0, 1.0, 1.0], 2.0, 3), ([0.0, 50.0, 100.0, 50.0, 0.0], 1.0, 1000),
                    ([0.0, 50.0, 100.0, 50.0, 0.0], 1e300, 1), ([0.0, 50.0, 100.0, 50.0, 0.0], 1e-300, 1),
                    ([0.0, 1e308, 0.0], 1.0, 1)]:
        yield "edge", {"u": u, "r": r, "n": n}
    yield "large", {"u": grid(rng, 200), "r": 1.0, "n": 100}
    for u, r, n in [([0.0, 1.0], 1.0, 1), ([0.0, 1.0, 0.0], -1.0, 1), ([0.0, 1.0, 0.0], 1.0, 1001)]:
        yield "invalid", {"u": u, "r": r, "n": n}


STAB = {"euler": [1, 1], "heun": [1, 1, mp.mpf(1) / 2], "midpoint": [1, 1, mp.mpf(1) / 2],
        "rk4": [1, 1, mp.mpf(1) / 2, mp.mpf(1) / 6, mp.mpf(1) / 24]}


def boundary_x(method):
    c = STAB[method]
    if method != "rk4":
        return mp.mpf(2)
    # R(-x) stays positive on the negative axis; the boundary is where it returns to 1.
    return mp.findroot(lambda x: sum(ck * (-x) ** k for k, ck in enumerate(c)) - 1, 2.78)


def ref_explicit_step_limit(i):
    lam = mpf(i["lam"])
    if lam >= 0:
        refuse("lambda >= 0")
    x = boundary_x(i["method"])
    return {"h_max": x / abs(lam), "z_boundary": -x}


def gen_explicit_step_limit(rng):
    yield "example", {"method": "rk4", "lam": -20.0}
    for m in ["euler", "heun", "midpoint", "rk4"]:
        for lam in [-1.0, -20.0, sig(-mag(rng, -300, 300), 4), -5e-324, -1.7976931348623157e308]:
            yield "random", {"method": m, "lam": lam}
    for lam in [3.0, 0.0, -0.0]:
        yield "invalid", {"method": "euler", "lam": lam}


def ref_amplification_factor(i):
    lam, h = mpf(i["lam"]), mpf(i["h"])
    if h <= 0:
        refuse("h <= 0")
    z = lam * h
    m = i["method"]
    if m in STAB:
        R = sum(c * z ** k for k, c in enumerate(STAB[m]))
    elif m == "backward euler":
        if z == 1:
            refuse("singular")
        R = 1 / (1 - z)
    else:
        if z == 2:
            refuse("singular")
        R = (1 + z / 2) / (1 - z / 2)
    a = abs(R)
    stable = a <= 1
    if abs(a - 1) <= mp.mpf(1e-13):
        stable = AnyOf(True, False)
    return {"R": R, "abs_R": a, "stable": stable, "z": z}


def gen_amplification_factor(rng):
    yield "example", {"method": "rk4", "lam": -10.0, "h": 0.2}
    methods = ["euler", "heun", "midpoint", "rk4", "backward euler", "trapezoidal"]
    for _ in range(18):
        yield "random", {"method": rng.choice(methods), "lam": moderate(rng, -3, 2),
                         "h": mag(rng, -3, 1)}
    for m, lam, h in [("rk4", 1.9e77, 1.0), ("rk4", -1e78, 1.0), ("euler", -2.0, 1.0),
                      ("backward euler", 5.0, 0.2), ("backward euler", 5.0, nextdown(0.2)),
                      ("trapezoidal", 10.0, 0.2), ("trapezoidal", 3.0, 1.0), ("rk4", 0.0, 1.0),
                      ("euler", 1e300, 1e300), ("backward euler", 1e-300, 1e-300),
                      ("trapezoidal", -1e300, 1e300)]:
        yield "edge", {"method": m, "lam": lam, "h": h}
    yield "invalid", {"method": "euler", "lam": -1.0, "h": 0.0}


def ref_explicit_heat_stability(i):
    alpha, dt, dx = mpf(i["alpha"]), mpf(i["dt"]), mpf(i["dx"])
    if alpha <= 0 or dt <= 0 or dx <= 0:
        refuse("domain")
    r = alpha * dt / dx ** 2
    st = r <= mp.mpf(1) / 2
    if abs(r - mp.mpf(1) / 2) <= mp.mpf(1e-14):
        st = AnyOf(True, False)
    return {"r": r, "stable": st, "dt_max": dx * dx / (2 * alpha)}


def gen_explicit_heat_stability(rng):
    yield "example", {"alpha": 1.0, "dt": 0.001, "dx": 0.05}
    for _ in range(12):
        yield "random", {"alpha": mag(rng, -100, 100), "dt": mag(rng, -100, 100),
                         "dx": mag(rng, -100, 100)}
    for a, dt, dx in [(0.1, 0.45, 0.3), (1e300, 1e300, 1.0), (1.0, 1.0, 1e-170), (1.0, 1.0, 1e200),
                      (1e-300, 1.0, 1e-170), (1e300, 1e-300, 1e200), (1.0, 0.5, 1.0)]:
        yield "edge", {"alpha": a, "dt": dt, "dx": dx}
    yield "invalid", {"alpha": 0.0, "dt": 1.0, "dx": 1.0}


def ref_cfl_condition(i):
    c, dt, dx = mpf(i["c"]), mpf(i["dt"]), mpf(i["dx"])
    if c == 0 or dt <= 0 or dx <= 0:
        refuse("domain")
    C = abs(c) * dt / dx
    st = C <= 1
    if abs(C - 1) <= mp.mpf(1e-14):
        st = AnyOf(True, False)
    return {"courant": C, "stable": st, "dt_max": dx / abs(c)}


def gen_cfl_condition(rng):
    yield "example", {"c": 2.0, "dt": 0.01, "dx": 0.05}
    for _ in range(12):
        yield "random", {"c": mag(rng, -100, 100, neg=True), "dt": mag(rng, -100, 100),
                         "dx": mag(rng, -100, 100)}
    for c, dt, dx in [(0.1, 0.1, 0.01), (1e-320, 1.0, 1.0), (1e300, 1e300, 1e-300),
                      (1e-300, 1e-300, 1e300), (-1.5, 0.04, 0.05)]:
        yield "edge", {"c": c, "dt": dt, "dx": dx}
    yield "invalid", {"c": 0.0, "dt": 1.0, "dx": 1.0}


def ref_runge_kutta_4_system(i):
    n = i["n"]
    t0, x, y, h = mpf(i["t0"]), mpf(i["x0"]), mpf(i["y0"]), mpf(i["h"])
    if h <= 0 or not (1 <= n <= 10000):
        refuse("domain")
    F = refexpr.function(i["f"], ["t", "x", "y"])
    G = refexpr.function(i["g"], ["t", "x", "y"])
    for k in range(n):
        t = t0 + k * h
        t4 = t0 + (k + 1) * h
        k1x, k1y = F(t, x, y), G(t, x, y)
        a = (t + h / 2, x + h * k1x / 2, y + h * k1y / 2)
        k2x, k2y = F(*a), G(*a)
        b = (t + h / 2, x + h * k2x / 2, y + h * k2y / 2)
        k3x, k3y = F(*b), G(*b)
        c = (t4, x + h * k3x, y + h * k3y)
        k4x, k4y = F(*c), G(*c)
        x, y = (x + h * (k1x + 2 * k2x + 2 * k3x + k4x) / 6,
                y + h * (k1y + 2 * k2y + 2 * k3y + k4y) / 6)
        if max(abs(x), abs(y)) > LIMIT:
            refuse("the numerical solution passes 1e100")
    return {"x_n": x, "y_n": y, "t_n": t0 + n * h}


SYS = [("y", "-x"), ("x - x*y", "-y + x*y"), ("1", "t"), ("-x + y", "-y"), ("sin(y)", "cos(x)"),
       ("y", "-sin(x) - 0.5*y"), ("x*(1 - x) - x*y", "y*(x - 0.5)")]


def gen_runge_kutta_4_system(rng):
    yield "example", {"f": "y", "g": "-x", "t0": 0.0, "x0": 1.0, "y0": 0.0, "h": 0.1, "n": 10}
    for _ in range(12):
        f, g = rng.choice(SYS)
        yield "random", {"f": f, "g": g, "t0": moderate(rng, -2, 1), "x0": moderate(rng, -2, 0.5),
                         "y0": moderate(rng, -2, 0.5), "h": mag(rng, -3, -0.7),
                         "n": rng.choice([1, 10, rng.randint(1, 100)])}
    for f, g, h, n in [("10*x", "0", 1.0, 100), ("1", "t", 0.1, 3), ("y", "-x", 1e-3, 10000),
                       ("y", "-x", 1e-300, 5)]:
        yield "edge", {"f": f, "g": g, "t0": 0.0, "x0": 1.0 if f != "1" else 0.0,
                       "y0": 0.0, "h": h, "n": n}
    yield "invalid", {"f": "y", "g": "-z", "t0": 0.0, "x0": 1.0, "y0": 0.0, "h": 0.1, "n": 10}
    yield "invalid", {"f": "y", "g": "-x", "t0": 0.0, "x0": 1.0, "y0": 0.0, "h": 0.1, "n": 0}


# ---- ordinary special values ------------------------------------------------------------

ONE_STEP_SPECIAL = ["0", "1", "y", "-y", "t", "1 - y", "t - y", "-2*y", "y/3", "1 - t*y"]


def special_one_step(rng):
    for f, t0, y0, h, n in [("0", 0.0, 1.0, 0.1, 5), ("1", 0.0, 0.0, 0.5, 4), ("y", 0.0, 0.0, 0.1, 10),
                            ("-y", 0.0, 1.0, 0.5, 2), ("t", 0.0, 0.0, THIRD, 3), ("1 - y", 0.0, -1.0, 0.1, 10),
                            ("1 - y", 0.0, -0.1, 0.1, 1), ("t - y", 0.0, -1.0, 0.25, 8),
                            ("-2*y", 0.0, 1.0, 0.5, 1), ("-2*y", 0.0, 1.0, 1.0, 3), ("y/3", 1.0, 3.0, 1.0, 3),
                            ("1 - t*y", 0.0, -0.1, 0.1, 3), ("y", 0.0, 1.0, 1.0, 1), ("-y", 0.0, 1.0, 2.0, 5)]:
        yield "special", {"f": f, "t0": t0, "y0": y0, "h": h, "n": n}
    for _ in range(6):
        yield "special", {"f": rng.choice(ONE_STEP_SPECIAL), "t0": rng.choice([0.0, 1.0, THIRD]),
                          "y0": rng.choice(ORDINARY), "h": rng.choice([0.1, 0.5, 0.25, THIRD, 1.0]),
                          "n": rng.choice([1, 2, 3, 10])}


def special_backward_euler_method(rng):
    yield "issue", {"f": "1 - y", "t0": 0.0, "y0": -0.09, "h": 0.1, "n": 1}
    # Solutions that pass near or through 0, where a stopping test relative to the new
    # value alone waits for noise that never comes.
    for f, t0, y0, h, n in [("sqrt(1 + t^2) - y", 0.0, -0.1, 0.1, 1), ("log(2 + t) - y/3", 0.0, -0.074, 0.1, 1),
                            ("1 - t*y", 0.0, -0.099, 0.1, 1), ("sqrt(1 + t^2) - y", 0.0, -0.09, 0.1, 1),
                            ("sqrt(1 + t^2) - y", 0.0, -0.12, 0.1, 1), ("log(2 + t) - y/3", 0.0, -0.065, 0.1, 1),
                            ("log(2 + t) - y/3", 0.0, -0.08, 0.1, 1), ("1 - t*y", 0.0, -0.205, 0.25, 1),
                            ("1 - t*y", 0.0, -0.32, 0.25, 1), ("1 - y", 0.0, -0.15, 0.2, 1),
                            ("1 - y", 0.0, -1.0, 0.1, 10),
                            ("1 - y", 0.0, -0.1, 0.1, 1), ("sqrt(1 + t^2) - y", 0.0, -1.0, 0.1, 20),
                            ("log(2 + t) - y/3", 0.0, -1.0, 0.1, 30), ("1 - t*y", 0.0, -1.0, 0.1, 20),
                            ("t - y", 0.0, -1.0, 0.25, 8), ("-y", 0.0, 0.0, 0.1, 3), ("0", 0.0, 1.0, 0.5, 2),
                            ("y", 0.0, 0.0, 0.5, 2), ("-2*y", 0.0, 1.0, THIRD, 3), ("1", 0.0, -1.0, 0.25, 8),
                            ("-y", 0.0, 1.0, 1.0, 4), ("t", 0.0, 0.0, 0.5, 4), ("cos(t) - y", 0.0, -1.0, 0.5, 6),
                            ("1 - y^2", 0.0, 0.0, 0.1, 10), ("-y^3", 0.0, 1.0, 0.5, 4)]:
        yield "special", {"f": f, "t0": t0, "y0": y0, "h": h, "n": n}


def special_euler_error_exponential(rng):
    yield "issue", {"k": 1.0, "y0": 0.0, "h": 0.1, "n": 10}
    base = {"k": 1.0, "y0": 1.0, "h": 0.1, "n": 10}
    yield from sweep(rng, base, {"k": ZERO_ONE + [2.0, -2.0, THIRD, -10.0, 0.5],
                                 "y0": [0.0, 1.0, -1.0, 2.0, THIRD, 100.0],
                                 "h": [0.1, 0.5, 1.0, THIRD, 0.25, 0.01], "n": [1, 2, 10, 100]})
    for k, h in [(-1.0, 1.0), (-2.0, 0.5), (-10.0, 0.1), (-3.0, THIRD)]:
        yield "special", {"k": k, "y0": 1.0, "h": h, "n": 5}


def special_cfl_condition(rng):
    yield from sweep(rng, {"c": 1.0, "dt": 0.1, "dx": 0.1},
                     {"c": [1.0, -1.0, 2.0, THIRD, 0.5, 0.0, 3.0], "dt": [0.1, 0.5, 1.0, THIRD, 0.05],
                      "dx": [0.1, 0.5, 1.0, THIRD, 0.2]}, combos=10)


def special_heat_ftcs_steps(rng):
    for u, r, n in [([0.0, 0.0, 0.0], 0.5, 3), ([0.0, 1.0, 0.0], 0.5, 1), ([0.0, 1.0, 0.0], 0.5, 2),
                    ([0.0, 1.0, 1.0, 0.0], THIRD, 3), ([1.0, 1.0, 1.0, 1.0], 0.25, 5),
                    ([0.0, 1.0, 2.0, 1.0, 0.0], 0.5, 4), ([0.0, -1.0, 0.0, 1.0, 0.0], 0.25, 10),
                    ([10.0, 0.0, 0.0, 0.0, 20.0], 0.5, 10), ([0.0, 1.0, 0.0], 1.0, 3),
                    ([0.0, THIRD, TWO_THIRDS, 1.0], 0.1, 7)]:
        yield "special", {"u": u, "r": r, "n": n}


def special_crank_nicolson_steps(rng):
    for u, r, n in [([0.0, 0.0, 0.0], 1.0, 3), ([0.0, 1.0, 0.0], 1.0, 1), ([0.0, 1.0, 0.0], 2.0, 2),
                    ([0.0, 1.0, 1.0, 0.0], THIRD, 3), ([1.0, 1.0, 1.0, 1.0], 0.5, 5),
                    ([0.0, 1.0, 2.0, 1.0, 0.0], 1.0, 4), ([0.0, -1.0, 0.0, 1.0, 0.0], 0.5, 10),
                    ([10.0, 0.0, 0.0, 0.0, 20.0], 1.0, 10), ([0.0, THIRD, TWO_THIRDS, 1.0], 0.1, 7)]:
        yield "special", {"u": u, "r": r, "n": n}


def special_explicit_step_limit(rng):
    for m in ["euler", "heun", "midpoint", "rk4"]:
        for lam in [-1.0, -2.0, -THIRD, -10.0, -0.5]:
            yield "special", {"method": m, "lam": lam}


def special_runge_kutta_4_system(rng):
    for f, g, t0, x0, y0, h, n in [("y", "-x", 0.0, 0.0, 0.0, 0.1, 10), ("0", "0", 0.0, 1.0, 2.0, 0.5, 3),
                                   ("y", "-x", 0.0, 1.0, 0.0, THIRD, 3), ("-y", "x", 0.0, 1.0, 0.0, 0.25, 4),
                                   ("x", "-y", 0.0, 1.0, 1.0, 0.5, 2), ("y", "x", 0.0, 1.0, -1.0, 0.1, 10),
                                   ("1", "0", 0.0, -1.0, 0.0, 0.5, 4), ("x - x*y", "-y + x*y", 0.0, 1.0, 1.0, 0.1, 10),
                                   ("-x + y", "-y", 0.0, 0.0, 1.0, 0.5, 2)]:
        yield "special", {"f": f, "g": g, "t0": t0, "x0": x0, "y0": y0, "h": h, "n": n}


def special_amplification_factor(rng):
    for m, lam, h in [("euler", -2.0, 1.0), ("euler", -1.0, 1.0), ("euler", 0.0, 1.0), ("heun", -2.0, 1.0),
                      ("midpoint", -1.0, 2.0), ("rk4", -1.0, 1.0), ("rk4", 0.0, 0.5), ("backward euler", -1.0, 1.0),
                      ("backward euler", 2.0, 0.5), ("backward euler", 1.0, 1.0), ("trapezoidal", -2.0, 1.0),
                      ("trapezoidal", 2.0, 1.0), ("trapezoidal", 1.0, 2.0), ("euler", -THIRD, 3.0),
                      ("heun", -3.0, TWO_THIRDS), ("rk4", -3.0, THIRD), ("midpoint", 1.0, 0.5),
                      ("trapezoidal", -1.0, 0.5)]:
        yield "special", {"method": m, "lam": lam, "h": h}


def special_explicit_heat_stability(rng):
    yield from sweep(rng, {"alpha": 1.0, "dt": 0.5, "dx": 1.0},
                     {"alpha": [1.0, 0.5, THIRD, 2.0, 0.25], "dt": [0.5, 0.25, 1.0, THIRD, 0.125],
                      "dx": [1.0, 0.5, 1.0, THIRD, 0.1]}, combos=10)


CAPS = [
    Capability("backward_euler_method", gen_backward_euler_method, ref_backward_euler_method,
               dps=30,
               special=special_backward_euler_method),
    Capability("cfl_condition", gen_cfl_condition, ref_cfl_condition,
               special=special_cfl_condition),
    Capability("runge_kutta_4", gen_one_step, make_one_step_ref("rk4"), dps=30,
               special=special_one_step),
    Capability("crank_nicolson_steps", gen_crank_nicolson_steps, ref_crank_nicolson_steps,
               dps=30,
               special=special_crank_nicolson_steps),
    Capability("euler_method", gen_one_step, make_one_step_ref("euler"), dps=30,
               special=special_one_step),
    Capability("euler_error_exponential", gen_euler_error_exponential,
               ref_euler_error_exponential, dps=200,
               special=special_euler_error_exponential),
    Capability("heat_ftcs_steps", gen_heat_ftcs_steps, ref_heat_ftcs_steps, dps=30,
               special=special_heat_ftcs_steps),
    Capability("midpoint_method", gen_one_step, make_one_step_ref("midpoint"), dps=30,
               special=special_one_step),
    Capability("improved_euler_method", gen_one_step, make_one_step_ref("heun"), dps=30,
               special=special_one_step),
    Capability("explicit_step_limit", gen_explicit_step_limit, ref_explicit_step_limit,
               special=special_explicit_step_limit),
    Capability("runge_kutta_4_system", gen_runge_kutta_4_system, ref_runge_kutta_4_system,
               dps=30,
               special=special_runge_kutta_4_system),
    Capability("amplification_factor", gen_amplification_factor, ref_amplification_factor,
               dps=100,
               special=special_amplification_factor),
    Capability("explicit_heat_stability", gen_explicit_heat_stability,
               ref_explicit_heat_stability, dps=100,
               special=special_explicit_heat_stability),
]
