"""Reference values of the classic-PDE capabilities (7).

Sine coefficients of polynomial profiles are integrated in closed form at 100 digits; the
series are summed term by term at that precision; eigenvalues are found by bracketing at
60 digits; d'Alembert's formula uses exact antiderivatives of the velocity profiles.
"""

import mpmath as mp
import sympy

import refexpr
from refcore import (THIRD, AnyOf, Capability, Num, mag, moderate, mpf, refuse, sig)

X = sympy.Symbol("x")


def polynomial(text):
    """Coefficients a_0 .. a_d (mpf) of a polynomial text in x of degree <= 6 with rational
    coefficients, or Refuse."""
    e = refexpr.parse(text, ["x"])
    if e.has(sympy.pi) or e.has(sympy.E) or not e.is_polynomial(X):
        refuse("not a polynomial in x")
    try:
        P = sympy.Poly(sympy.expand(e), X, domain="QQ")
    except Exception:
        refuse("coefficients not rational")
    if P.degree() > 6:
        refuse("degree above 6")
    return [mp.mpf(c.p) / c.q for c in reversed(P.all_coeffs())]


def sine_coefficient(a, L, n):
    """b_n = (2/L) int_0^L f(x) sin(n pi x / L) dx for f = sum a_m x^m."""
    k = n * mp.pi
    s = -1 if n % 2 else 1  # cos(n pi)
    I = [(1 - s) / k]  # int_0^1 u^m sin(k u) du
    K = [mp.mpf(0)]  # int_0^1 u^m cos(k u) du (sin(n pi) = 0)
    for m in range(1, len(a)):
        I.append(-s / k + m / k * K[m - 1])
        K.append(-m / k * I[m - 1])
    return 2 * sum(a[m] * L ** m * I[m] for m in range(len(a)))


def data_scale(a, L):
    return sum(abs(a[m]) * L ** m for m in range(len(a)))


POLYS = ["x*(1 - x)", "1", "100", "x", "x^2", "x^6", "x^3 - 2*x", "0.5*x*(2 - x)^2",
         "1e6*x*(1 - x)", "x^5 - x^4 + 0.25", "3 - x^2/7", "(x - 0.3)^3"]


def ref_fourier_sine_coefficient(i):
    L, n = mpf(i["L"]), i["n"]
    if L <= 0 or n < 1:
        refuse("domain")
    a = polynomial(i["f"])
    b = sine_coefficient(a, L, n)
    return {"b_n": Num(b, scale=data_scale(a, L) / (n * mp.pi)), "__either__": b == 0}


def gen_fourier_sine_coefficient(rng):
    yield "example", {"f": "x*(1 - x)", "L": 1.0, "n": 1}
    for _ in range(16):
        yield "random", {"f": rng.choice(POLYS), "L": mag(rng, -3, 3),
                         "n": rng.choice([1, 2, 3, rng.randint(1, 50), rng.randint(1, 10 ** 6)])}
    for f, L, n in [("x*(1 - x)", 1.0, 2), ("1e6*x*(1 - x)", 1.0, 2), ("x^6", 1.0, 1),
                    ("x^6", 1e50, 1), ("1", 1e-300, 1), ("x", 1e300, 3), ("1", 2.0, 10 ** 18),
                    ("x^6", 1e-50, 7), ("x", 1.0, 9223372036854775807)]:
        yield "edge", {"f": f, "L": L, "n": n}
    for f, L, n in [("x^7", 1.0, 1), ("sin(x)", 1.0, 1), ("sqrt(2)*x", 1.0, 1), ("1", 0.0, 1),
                    ("1", 1.0, 0)]:
        yield "invalid", {"f": f, "L": L, "n": n}


def ref_heat_equation_series(i):
    L, al, N, x, t = mpf(i["L"]), mpf(i["alpha"]), i["N"], mpf(i["x"]), mpf(i["t"])
    if L <= 0 or al <= 0 or t < 0 or not (0 <= x <= L) or not (1 <= N <= 500):
        refuse("domain")
    a = polynomial(i["f"])
    u = mp.mpf(0)
    for n in range(1, N + 1):
        k = n * mp.pi / L
        u += sine_coefficient(a, L, n) * mp.exp(-al * k * k * t) * mp.sin(k * x)
    return {"u": Num(u, scale=data_scale(a, L)), "b_1": sine_coefficient(a, L, 1)}


def gen_heat_equation_series(rng):
    yield "example", {"f": "x*(1 - x)", "L": 1.0, "alpha": 1.0, "N": 10, "x": 0.5, "t": 0.1}
    for _ in range(14):
        L = mag(rng, -2, 2)
        yield "random", {"f": rng.choice(POLYS), "L": L, "alpha": mag(rng, -3, 1),
                         "N": rng.choice([1, 10, 50, rng.randint(1, 500)]),
                         "x": L * rng.random(), "t": rng.choice([0.0, mag(rng, -5, 0)])}
    for f, L, al, N, x, t in [("x*(1 - x)", 1.0, 1.0, 500, 0.5, 0.0), ("x*(1 - x)", 1.0, 1.0, 10, 1.0, 0.1),
                              ("x*(1 - x)", 1.0, 1.0, 10, 0.0, 0.1), ("100", 2.0, 0.5, 50, 1.0, 0.2),
                              ("x*(1 - x)", 1.0, 1.0, 10, 0.5, 1000.0), ("1", 1e-300, 1.0, 5, 5e-301, 1e-300),
                              ("1", 1e300, 1e300, 5, 5e299, 1.0), ("x^6", 1e40, 1.0, 3, 5e39, 0.0)]:
        yield "edge", {"f": f, "L": L, "alpha": al, "N": N, "x": x, "t": t}
    for L, al, N, x, t in [(1.0, 1.0, 10, 2.0, 0.1), (1.0, 1.0, 0, 0.5, 0.1), (1.0, 1.0, 501, 0.5, 0.1),
                           (1.0, 0.0, 10, 0.5, 0.1), (1.0, 1.0, 10, 0.5, -0.1)]:
        yield "invalid", {"f": "x*(1 - x)", "L": L, "alpha": al, "N": N, "x": x, "t": t}


def ref_wave_equation_string_series(i):
    L, c, N, x, t = mpf(i["L"]), mpf(i["c"]), i["N"], mpf(i["x"]), mpf(i["t"])
    if L <= 0 or c <= 0 or not (0 <= x <= L) or not (1 <= N <= 500):
        refuse("domain")
    a = polynomial(i["f"])
    g = polynomial(i.get("g", "0"))
    u = mp.mpf(0)
    for n in range(1, N + 1):
        k = n * mp.pi / L
        A = sine_coefficient(a, L, n) * mp.cos(k * c * t)
        B = sine_coefficient(g, L, n) / (k * c) * mp.sin(k * c * t)
        u += (A + B) * mp.sin(k * x)
    return {"u": Num(u, scale=data_scale(a, L) + L / c * data_scale(g, L))}


def gen_wave_equation_string_series(rng):
    yield "example", {"f": "x*(1 - x)", "L": 1.0, "c": 2.0, "N": 20, "x": 0.25, "t": 0.3}
    for _ in range(14):
        L = mag(rng, -2, 2)
        case = {"f": rng.choice(POLYS), "L": L, "c": mag(rng, -2, 2),
                "N": rng.choice([1, 20, rng.randint(1, 500)]), "x": L * rng.random(),
                "t": moderate(rng, -3, 1)}
        if rng.random() < 0.5:
            case["g"] = rng.choice(POLYS)
        yield "random", case
    for f, g, L, c, N, x, t in [("0", "1", 1.0, 1.0, 20, 0.5, 0.25), ("x*(1 - x)", "0", 1.0, 2.0, 500, 0.25, 0.3),
                                ("x*(1 - x)", "0", 1.0, 2.0, 20, 0.25, 1e300), ("1", "1", 1e-300, 1e300, 3, 0.0, 1.0),
                                ("0", "x^6", 1.0, 1e-300, 3, 0.5, 1e-300)]:
        yield "edge", {"f": f, "g": g, "L": L, "c": c, "N": N, "x": x, "t": t}
    yield "invalid", {"f": "x", "L": 1.0, "c": 0.0, "N": 10, "x": 0.5, "t": 1.0}


def ref_laplace_equation_rectangle(i):
    A, B, N, x, y = mpf(i["a"]), mpf(i["b"]), i["N"], mpf(i["x"]), mpf(i["y"])
    if A <= 0 or B <= 0 or not (0 <= x <= A) or not (0 <= y <= B) or not (1 <= N <= 500):
        refuse("domain")
    a = polynomial(i["f"])
    u = mp.mpf(0)
    for n in range(1, N + 1):
        k = n * mp.pi / A
        # sinh(k y)/sinh(k b) without overflow
        r = mp.exp(k * (y - B)) * (-mp.expm1(-2 * k * y)) / (-mp.expm1(-2 * k * B))
        u += sine_coefficient(a, A, n) * r * mp.sin(k * x)
    return {"u": Num(u, scale=data_scale(a, A))}


def gen_laplace_equation_rectangle(rng):
    yield "example", {"f": "100", "a": 1.0, "b": 1.0, "N": 50, "x": 0.5, "y": 0.5}
    for _ in range(14):
        A, B = mag(rng, -2, 2), mag(rng, -2, 2)
        yield "random", {"f": rng.choice(POLYS), "a": A, "b": B,
                         "N": rng.choice([1, 7, 50, rng.randint(1, 500)]), "x": A * rng.random(),
                         "y": B * rng.random()}
    for f, A, B, N, x, y in [("100", 1.0, 1000.0, 10, 0.5, 999.5), ("100", 1.0, 1.0, 50, 0.5, 1.0),
                             ("x*(1 - x)", 1.0, 1.0, 50, 0.5, 0.5), ("100", 1.0, 1.0, 50, 0.5, 0.0),
                             ("100", 1.0, 1e300, 500, 0.5, 1e300), ("100", 1e-300, 1.0, 5, 5e-301, 0.5),
                             ("100", 1.0, 1.0, 500, 0.5, 1e-300)]:
        yield "edge", {"f": f, "a": A, "b": B, "N": N, "x": x, "y": y}
    yield "invalid", {"f": "100", "a": 1.0, "b": 1.0, "N": 50, "x": 0.5, "y": 2.0}


BC_SAME = ("dirichlet-dirichlet", "neumann-neumann")


def ref_sturm_liouville_eigenvalues(i):
    L, n, bc = mpf(i["L"]), i["n"], i["bc"]
    if L <= 0 or n < 1:
        refuse("domain")
    mu = (n * mp.pi if bc in BC_SAME else (n - mp.mpf(1) / 2) * mp.pi) / L
    name = "sin(" if bc.startswith("dirichlet") else "cos("
    texts = sorted({repr(float(f"{float(mu * (1 + d)):.12g}")) for d in (0, 1e-14, -1e-14)})
    return {"lambda_n": mu * mu, "sqrt_lambda": mu,
            "eigenfunction": AnyOf(*[name + t + " x)" for t in texts]) if len(texts) > 1
            else name + texts[0] + " x)"}


def gen_sturm_liouville_eigenvalues(rng):
    yield "example", {"bc": "dirichlet-dirichlet", "L": 1.0, "n": 2}
    bcs = ["dirichlet-dirichlet", "dirichlet-neumann", "neumann-dirichlet", "neumann-neumann"]
    for _ in range(14):
        yield "random", {"bc": rng.choice(bcs), "L": mag(rng, -100, 100),
                         "n": rng.choice([1, 2, 3, rng.randint(1, 10 ** 6)])}
    for bc, L, n in [("neumann-neumann", 3.141592653589793, 1), ("dirichlet-dirichlet", 1e-300, 1),
                     ("dirichlet-dirichlet", 1e-160, 1), ("dirichlet-neumann", 1.0, 10 ** 18),
                     ("dirichlet-dirichlet", 1e300, 1)]:
        yield "edge", {"bc": bc, "L": L, "n": n}
    for L, n in [(0.0, 1), (-1.0, 1), (1.0, 0)]:
        yield "invalid", {"bc": "dirichlet-dirichlet", "L": L, "n": n}


def ref_robin_eigenvalues(i):
    L, h, n = mpf(i["L"]), mpf(i["h"]), i["n"]
    if L <= 0 or h <= 0 or n < 1:
        refuse("domain")
    hl = h * L
    lo, hi = (n - mp.mpf(1) / 2) * mp.pi, n * mp.pi
    g = lambda x: x * mp.cos(x) + hl * mp.sin(x)
    # bisection on the bracket (the sign change is guaranteed for h > 0)
    glo = g(lo)
    for _ in range(400):
        mid = (lo + hi) / 2
        gm = g(mid)
        if (gm > 0) == (glo > 0):
            lo, glo = mid, gm
        else:
            hi = mid
        if hi - lo <= mp.mpf(10) ** -45 * hi:
            break
    mu = (lo + hi) / 2 / L
    return {"lambda_n": mu * mu, "sqrt_lambda": mu}


def gen_robin_eigenvalues(rng):
    yield "example", {"L": 1.0, "h": 1.0, "n": 1}
    for _ in range(12):
        yield "random", {"L": mag(rng, -50, 50), "h": mag(rng, -50, 50),
                         "n": rng.choice([1, 2, 5, rng.randint(1, 10 ** 4)])}
    for L, h, n in [(1.0, 1e-9, 1), (1.0, 1e9, 1), (1.0, 10.0, 5), (1e-300, 1e300, 1),
                    (1e300, 1e-300, 1), (1.0, 1.0, 10 ** 15), (1e-160, 1.0, 1)]:
        yield "edge", {"L": L, "h": h, "n": n}
    for L, h, n in [(1.0, 0.0, 1), (0.0, 1.0, 1), (1.0, 1.0, 0)]:
        yield "invalid", {"L": L, "h": h, "n": n}


DAL_F = ["sin(x)", "exp(-x^2)", "x^2", "1/(1 + x^2)", "cos(2*x)", "x*exp(-x)", "0", "x"]
DAL_G = ["0", "1", "cos(x)", "x", "exp(-x^2)", "1/(1 + x^2)", "sin(3*x)", "x^3"]


def ref_dalembert_solution(i):
    c, x, t = mpf(i["c"]), mpf(i["x"]), mpf(i["t"])
    if c <= 0:
        refuse("c <= 0")
    f = refexpr.function(i["f"], ["x"])
    ge = refexpr.parse(i["g"], ["x"])
    G = refexpr.function(str(sympy.integrate(ge, X)), ["x"])
    a, b = x - c * t, x + c * t
    return {"u": (f(a) + f(b)) / 2 + (G(b) - G(a)) / (2 * c)}


def gen_dalembert_solution(rng):
    yield "example", {"f": "sin(x)", "g": "0", "c": 2.0, "x": 1.0, "t": 0.5}
    for _ in range(16):
        yield "random", {"f": rng.choice(DAL_F), "g": rng.choice(DAL_G), "c": mag(rng, -2, 2),
                         "x": moderate(rng, -2, 1), "t": moderate(rng, -3, 1)}
    for f, g, c, x, t in [("0", "1", 1.0, 0.0, 1.0), ("x", "1", 2.0, 3.0, 0.0), ("0", "1", 1.0, 1e20, 1.0),
                          ("0", "cos(x)", 1e-300, 0.0, 1.0), ("0", "1", 1e300, 0.0, 1e-300),
                          ("sin(x)", "0", 1.0, 1e22, 0.0), ("0", "x^3", 1.0, 1e100, 1e100)]:
        yield "edge", {"f": f, "g": g, "c": c, "x": x, "t": t}
    yield "invalid", {"f": "sin(x)", "g": "0", "c": 0.0, "x": 1.0, "t": 0.5}
    yield "invalid", {"f": "y", "g": "0", "c": 1.0, "x": 1.0, "t": 0.5}


# ---- ordinary special values ------------------------------------------------------------

F3 = THIRD


def special_sturm_liouville_eigenvalues(rng):
    for bc in ["dirichlet-dirichlet", "dirichlet-neumann", "neumann-dirichlet", "neumann-neumann"]:
        for L, n in [(1.0, 1), (3.141592653589793, 2), (F3, 3), (2.0, 1), (0.5, 4)]:
            yield "special", {"bc": bc, "L": L, "n": n}


def special_robin_eigenvalues(rng):
    for L, h, n in [(1.0, 1.0, 1), (1.0, 1.0, 2), (F3, 3.0, 1), (3.141592653589793, 1.0, 1), (2.0, 0.5, 3),
                    (1.0, F3, 1), (10.0, 0.1, 5), (1.0, 2.0, 10)]:
        yield "special", {"L": L, "h": h, "n": n}


def special_fourier_sine_coefficient(rng):
    for f, L, n in [("1", 1.0, 1), ("1", 1.0, 2), ("x", 1.0, 1), ("x", 1.0, 3), ("x*(1 - x)", 1.0, 2),
                    ("x*(1 - x)", 1.0, 3), ("1/3*x", F3, 1), ("x^2", 1.0, 1), ("0.5", 2.0, 5),
                    ("x*(3 - x)", 3.0, 2), ("1 - x", 1.0, 1), ("x^3 - x", 1.0, 2), ("7*x", 1 / 7, 1)]:
        yield "special", {"f": f, "L": L, "n": n}


def special_heat_equation_series(rng):
    for f, L, al, N, x, t in [("x*(1 - x)", 1.0, 1.0, 10, 0.0, 0.1), ("x*(1 - x)", 1.0, 1.0, 10, 1.0, 0.1),
                              ("x*(1 - x)", 1.0, 1.0, 10, 0.5, 0.0), ("1", 1.0, 1.0, 1, 0.5, 0.1),
                              ("x", 1.0, F3, 20, F3, 0.5), ("x*(3 - x)", 3.0, 1.0, 5, 1.5, 1.0),
                              ("x*(1 - x)", 1.0, 1.0, 2, 0.5, 0.1), ("1", 2.0, 0.5, 50, 1.0, 0.0),
                              ("x^2", 1.0, 1.0, 10, 0.25, 0.01)]:
        yield "special", {"f": f, "L": L, "alpha": al, "N": N, "x": x, "t": t}


def special_laplace_equation_rectangle(rng):
    for f, A, B, N, x, y in [("100", 1.0, 1.0, 50, 0.5, 0.0), ("100", 1.0, 1.0, 50, 0.0, 0.5),
                             ("x*(1 - x)", 1.0, 1.0, 10, 0.5, 1.0), ("1", 1.0, 1.0, 1, 0.5, 0.5),
                             ("x", 1.0, 2.0, 20, F3, 1.0), ("1", 2.0, 1.0, 10, 1.0, 0.5),
                             ("x*(3 - x)", 3.0, 1.0, 5, 1.5, 0.5), ("100", 1.0, 1.0, 1, 1.0, 1.0)]:
        yield "special", {"f": f, "a": A, "b": B, "N": N, "x": x, "y": y}


def special_wave_equation_string_series(rng):
    for f, g, L, c, N, x, t in [("x*(1 - x)", "0", 1.0, 1.0, 10, 0.0, 0.5), ("x*(1 - x)", "0", 1.0, 1.0, 10, 0.5, 0.0),
                                ("0", "1", 1.0, 1.0, 20, 0.5, 0.5), ("x*(1 - x)", "0", 1.0, 1.0, 10, 0.5, 1.0),
                                ("x", "x", 1.0, F3, 5, 0.5, 1.0), ("1", "0", 1.0, 1.0, 1, 0.5, 0.25),
                                ("x*(3 - x)", "0", 3.0, 1.0, 5, 1.5, 3.0), ("x*(1 - x)", "0", 1.0, 2.0, 20, 1.0, 0.3)]:
        yield "special", {"f": f, "g": g, "L": L, "c": c, "N": N, "x": x, "t": t}


def special_dalembert_solution(rng):
    for f, g, c, x, t in [("sin(x)", "0", 1.0, 0.0, 0.0), ("sin(x)", "0", 1.0, 0.0, 1.5707963267948966),
                          ("0", "0", 1.0, 1.0, 1.0), ("x", "0", 1.0, 1.0, 1.0), ("0", "1", 1.0, 0.0, 1.0),
                          ("x^2", "x", F3, 1.0, 3.0), ("exp(-x^2)", "0", 1.0, 0.0, 0.0), ("0", "cos(x)", 1.0, 0.0, 3.141592653589793),
                          ("cos(2*x)", "0", 0.5, 0.0, 3.141592653589793), ("1/(1 + x^2)", "0", 1.0, 1.0, 1.0)]:
        yield "special", {"f": f, "g": g, "c": c, "x": x, "t": t}


CAPS = [
    Capability("sturm_liouville_eigenvalues", gen_sturm_liouville_eigenvalues,
               ref_sturm_liouville_eigenvalues, dps=60,
               special=special_sturm_liouville_eigenvalues),
    Capability("robin_eigenvalues", gen_robin_eigenvalues, ref_robin_eigenvalues, dps=60,
               special=special_robin_eigenvalues),
    Capability("fourier_sine_coefficient", gen_fourier_sine_coefficient,
               ref_fourier_sine_coefficient, dps=100,
               special=special_fourier_sine_coefficient),
    Capability("heat_equation_series", gen_heat_equation_series, ref_heat_equation_series,
               dps=100,
               special=special_heat_equation_series),
    Capability("laplace_equation_rectangle", gen_laplace_equation_rectangle,
               ref_laplace_equation_rectangle, dps=100,
               special=special_laplace_equation_rectangle),
    Capability("wave_equation_string_series", gen_wave_equation_string_series,
               ref_wave_equation_string_series, dps=100,
               special=special_wave_equation_string_series),
    Capability("dalembert_solution", gen_dalembert_solution, ref_dalembert_solution, dps=60,
               special=special_dalembert_solution),
]
