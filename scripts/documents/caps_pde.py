"""Capabilities of the area "classic PDEs"."""

from capdef import Cap, In, K, Out, solved, invalid, needs

A = "classic PDEs / "
POLY = "f a polynomial in x of degree <= 6"

CAPS = [
    Cap(
        key=K.sturm_liouville_eigenvalues,
        name="Eigenvalues of y'' + lambda y = 0 with Dirichlet/Neumann ends",
        topic=A + "eigenvalue problems",
        method="mu_n = n pi / L for ends of the same type, (n - 1/2) pi / L for mixed ends; lambda_n = mu_n^2",
        assumptions=["L > 0", "n >= 1"],
        primary="lambda_n",
        keywords=["sturm-liouville"],
        inputs=[In("bc", "boundary conditions at x = 0 and x = L", type="choice",
                   choices=["dirichlet-dirichlet", "dirichlet-neumann", "neumann-dirichlet", "neumann-neumann"]),
                In("L", "interval length (> 0)"), In("n", "index of the eigenvalue (>= 1)", type="integer")],
        outputs=[Out("lambda_n", "number", "n-th eigenvalue"), Out("sqrt_lambda", "number", "square root mu_n of the eigenvalue"),
                 Out("eigenfunction", "text", "eigenfunction")],
        example=[("bc", "dirichlet-dirichlet"), ("L", "1"), ("n", "2")],
        forms=[
            solved("Find the eigenvalue of y'' + lambda y = 0 with dirichlet-dirichlet conditions, L = {L:1}, n = {n:2}.",
                   {"bc": "dirichlet-dirichlet", "L": 1, "n": 2},
                   "Eigenvalue n = 2 of y'' + lambda y = 0 with dirichlet-dirichlet ends and L = 1.",
                   "Sturm-Liouville problem with dirichlet-dirichlet ends, L = 1: eigenvalue number n = 2.",
                   "What is the eigenvalue number n = 2 of y'' + lambda y = 0 with bc = dirichlet-dirichlet on an interval of length L = 1?"),
        ],
        templates=["Find the eigenvalue of y'' + lambda y = 0 with dirichlet-dirichlet conditions, L = 1, n = 2."],
        purpose=("The n-th eigenvalue and eigenfunction of y'' + lambda y = 0 on [0, L] with Dirichlet (y = 0) or "
                 "Neumann (y' = 0) conditions at each end."),
        eq="λ_{n} = μ_{n}^{2}, μ_{n} = nπ/L (same ends) or (n - 1/2)π/L (mixed ends)",
        math=("\\lambda_n = \\mu_n^2 \\quad \\mu_n = \\frac{n \\pi}{L} \\text{ (same ends)}, \\quad "
              "\\frac{(n - \\frac{1}{2}) \\pi}{L} \\text{ (mixed ends)}"),
        short=("The eigenvalue number {in:n} is {out:lambda_n}, with the eigenfunction sin(mu x) or cos(mu x) "
               "for mu = {out:sqrt_lambda}."),
        standard=("Solutions of y'' + lambda y = 0 with lambda = mu^2 > 0 are sines and cosines of mu x. The end "
                  "conditions {val:bc} keep only those that fit the interval of length {val:L}: mu is a multiple of "
                  "pi/L when both ends are of the same type, and an odd multiple of pi/(2L) otherwise. Eigenvalue "
                  "number {val:n} has mu = {out:sqrt_lambda}, so lambda = {out:lambda_n}; its eigenfunction is "
                  "sin(mu x) when the end at x = 0 is a Dirichlet end and cos(mu x) when it is a Neumann end."),
    ),
    Cap(
        key=K.robin_eigenvalues,
        name="Eigenvalues with a Robin (convective) end condition",
        topic=A + "eigenvalue problems",
        method="bisection for mu cos(mu L) + h sin(mu L) = 0 in ((n - 1/2) pi/L, n pi/L)",
        assumptions=["L > 0", "h > 0", "n >= 1"],
        primary="lambda_n",
        keywords=["robin condition"],
        inputs=[In("L", "interval length (> 0)"), In("h", "Robin coefficient (> 0)"),
                In("n", "index of the eigenvalue (>= 1)", type="integer")],
        outputs=[Out("lambda_n", "number", "n-th eigenvalue mu^2"),
                 Out("sqrt_lambda", "number", "root mu of mu cos(mu L) + h sin(mu L) = 0")],
        example=[("L", "1"), ("h", "1"), ("n", "1")],
        forms=[
            solved("Find the first eigenvalue of y'' + lambda y = 0 with y(0) = 0, y'(L) + h y(L) = 0, L = {L:1}, h = {h:1}.",
                   {"L": 1, "h": 1, "n": 1},
                   "Robin eigenvalue problem with L = 1, h = 1: eigenvalue number n = 1.",
                   "First root of tan(mu L) = -mu/h for L = 1, h = 1, and its eigenvalue.",
                   "Eigenvalue n = 1 with a convective end condition, L = 1 and h = 1."),
            invalid("Find the first eigenvalue of y'' + lambda y = 0 with y(0) = 0, y'(L) + h y(L) = 0, L = 1, h = 0."),
        ],
        templates=["Find the first eigenvalue of y'' + lambda y = 0 with y(0) = 0, y'(L) + h y(L) = 0, L = 1, h = 1."],
        purpose=("The n-th eigenvalue of y'' + lambda y = 0, y(0) = 0, y'(L) + h y(L) = 0 (heat loss at one end): "
                 "root of tan(mu L) = -mu/h."),
        eq="μ cos(μL) + h sin(μL) = 0, λ = μ^{2}",
        math="\\mu \\cos(\\mu L) + h \\sin(\\mu L) = 0 \\quad \\lambda = \\mu^2",
        short="The eigenvalue number {in:n} is {out:lambda_n}, from the root {out:sqrt_lambda}.",
        standard=("With y(0) = 0 the eigenfunctions are sin(mu x), and the Robin condition y'(L) + h y(L) = 0 "
                  "requires mu cos(mu L) + h sin(mu L) = 0, that is tan(mu L) = -mu/h. For L = {val:L} and "
                  "h = {val:h} root number {val:n} lies between the Neumann and the Dirichlet values; bisection "
                  "finds mu = {out:sqrt_lambda}, so lambda = {out:lambda_n}."),
    ),
    Cap(
        key=K.fourier_sine_coefficient,
        name="Fourier sine series coefficient (half-range expansion)",
        topic=A + "Fourier series",
        method="exact integration by parts of x^k sin(n pi x / L)",
        assumptions=[POLY, "L > 0", "n >= 1"],
        primary="b_n",
        keywords=["fourier sine series"],
        inputs=[In("f", "f(x), a polynomial in x", type="text", max_length=200), In("L", "length of the interval (> 0)"),
                In("n", "index n (>= 1)", type="integer")],
        outputs=[Out("b_n", "number", "sine coefficient b_n")],
        example=[("f", "x*(1 - x)"), ("L", "1"), ("n", "1")],
        forms=[
            solved("Find the Fourier sine coefficient with n = {n:1} of f(x) = x*(1 - x) on an interval of length L = {L:1}.", {"f": "x*(1 - x)", "L": 1, "n": 1},
                   "Half-range sine coefficient with f = x*(1 - x), L = 1, n = 1.",
                   "Compute the half-range sine coefficient for f = x*(1 - x), L = 1, n = 1.",
                   "First sine series coefficient (n = 1) of x*(1 - x) on an interval of length 1."),
            solved("Fourier sine coefficient of f(x) = 1 on an interval of length L = {L:2} with n = {n:3}.", {"f": "1", "L": 2, "n": 3},
                   "Sine series coefficient b_3 of the constant 1 on an interval of length 2.",
                   "Compute b_n for f = 1, L = 2, n = 3."),
            invalid("Find the Fourier sine coefficient with n = 1 of f(x) = sin(x) on an interval of length L = 1."),
        ],
        templates=["Find the Fourier sine coefficient with n = 1 of f(x) = x*(1 - x) on an interval of length L = 1.",
                   "Fourier sine coefficient of f(x) = 1 on an interval of length L = 2 with n = 3."],
        purpose="The coefficient b_n = (2/L) integral from 0 to L of f(x) sin(n pi x / L) dx of the sine series of a polynomial f.",
        eq="b_{n} = (2/L) ∫_{0}^{L} f(x) sin(nπx/L) dx",
        math="b_n = \\frac{2}{L} \\int_{0}^{L} f(x) \\sin \\frac{n \\pi x}{L} \\, d x",
        cond=[None, "L > 0", "n >= 1"],
        short="The sine coefficient b_{in:n} of f on [0, {in:L}] is {out:b_n}.",
        standard=("Extending f oddly to [-L, L] gives a series of sines only, f(x) = sum b_n sin(n pi x/L), with "
                  "b_n = (2/L) times the integral of f(x) sin(n pi x/L) over [0, L]. For the polynomial "
                  "f(x) = {val:f} every power of x is integrated exactly by parts, and with L = {val:L}, n = {val:n} "
                  "the coefficient is {out:b_n}."),
    ),
    Cap(
        key=K.heat_equation_series,
        name="Heat equation on a rod with ends at zero: Fourier series value",
        topic=A + "heat equation",
        method="separation of variables: u = sum b_n e^{-alpha (n pi/L)^2 t} sin(n pi x/L)",
        assumptions=["u(0, t) = u(L, t) = 0", POLY, "0 <= x <= L", "t >= 0"],
        primary="u",
        keywords=["heat equation"],
        inputs=[In("f", "initial profile f(x), a polynomial in x", type="text", max_length=200), In("L", "rod length (> 0)"),
                In("alpha", "diffusivity (> 0)"), In("N", "number of series terms (1 to 500)", type="integer"),
                In("x", "position (0 <= x <= L)"), In("t", "time (>= 0)")],
        outputs=[Out("u", "number", "temperature u(x, t) from N terms"), Out("b_1", "number", "first sine coefficient of f")],
        example=[("f", "x*(1 - x)"), ("L", "1"), ("alpha", "1"), ("N", "10"), ("x", "0.5"), ("t", "0.1")],
        forms=[
            solved("Heat equation on a rod of length L = {L:1} with alpha = {alpha:1}, u(x, 0) = x*(1 - x) and ends at zero: find u at x = {x:0.5}, t = {t:0.1} with N = {N:10} terms.",
                   {"f": "x*(1 - x)", "L": 1, "alpha": 1, "N": 10, "x": 0.5, "t": 0.1},
                   "Temperature at x = 0.5, t = 0.1 for u_t = u_xx on a rod of length 1, f = x*(1 - x), N = 10 series terms.",
                   "Fourier series solution of the heat equation: f = x*(1 - x), L = 1, alpha = 1, N = 10, x = 0.5, t = 0.1.",
                   "Evaluate the heat equation series with N = 10 terms at x = 0.5 and t = 0.1, rod length 1, diffusivity 1, initial profile x*(1 - x)."),
            solved("Heat equation with f = 100, L = {L:2}, alpha = {alpha:0.5}, N = {N:50}: temperature at x = {x:1}, t = {t:0.2}.",
                   {"f": "100", "L": 2, "alpha": 0.5, "N": 50, "x": 1, "t": 0.2},
                   "A rod of length 2 at temperature 100 with ends held at zero, diffusivity 0.5: u at x = 1, t = 0.2 with 50 terms.",
                   "Heat series value for f = 100, L = 2, alpha = 0.5, N = 50, x = 1, t = 0.2."),
            invalid("Heat equation on a rod of length L = 1 with alpha = 1, u(x, 0) = x*(1 - x) and ends at zero: find u at x = 2, t = 0.1 with N = 10 terms."),
        ],
        templates=["Heat equation on a rod of length L = 1 with alpha = 1, u(x, 0) = x*(1 - x) and ends at zero: find u at x = 0.5, t = 0.1 with N = 10 terms.",
                   "Heat equation with f = 100, L = 2, alpha = 0.5, N = 50: temperature at x = 1, t = 0.2."],
        purpose="The temperature u(x, t) of u_t = alpha u_xx on [0, L] with both ends at zero and a polynomial initial profile, summed from N terms of its Fourier sine series.",
        eq="u(x, t) = Σ b_{n} e^{-α(nπ/L)^{2} t} sin(nπx/L)",
        math="u(x, t) = \\sum_{n=1}^{N} b_n e^{-\\alpha (n \\pi/L)^2 t} \\sin \\frac{n \\pi x}{L}",
        cond=["u(0, t) = u(L, t) = 0", None, "0 <= x <= L", "t >= 0"],
        short="The temperature at x = {in:x}, t = {in:t} is {out:u}; the first sine coefficient is {out:b_1}.",
        standard=("Separating variables in u_t = alpha u_xx with both ends held at zero gives modes "
                  "sin(n pi x/L) that decay like e^(-alpha (n pi/L)^2 t); the initial profile f(x) = {val:f} fixes "
                  "their weights through its sine coefficients, the first being {out:b_1}. With L = {val:L} and "
                  "alpha = {val:alpha}, the sum of {val:N} terms at x = {val:x}, t = {val:t} is {out:u}. High modes "
                  "die out fastest, so the profile smooths quickly."),
    ),
    Cap(
        key=K.laplace_equation_rectangle,
        name="Laplace's equation on a rectangle: series value",
        topic=A + "Laplace equation",
        method="separation of variables: u = sum b_n sinh(n pi y/a)/sinh(n pi b/a) sin(n pi x/a)",
        assumptions=["u = f(x) on the top edge, 0 on the other edges", POLY, "(x, y) in the rectangle"],
        primary="u",
        keywords=["laplace equation"],
        inputs=[In("f", "values f(x) on the top edge, a polynomial in x", type="text", max_length=200),
                In("a", "width (> 0)"), In("b", "height (> 0)"), In("N", "number of series terms (1 to 500)", type="integer"),
                In("x", "x in [0, a]"), In("y", "y in [0, b]")],
        outputs=[Out("u", "number", "u(x, y) from N terms")],
        example=[("f", "100"), ("a", "1"), ("b", "1"), ("N", "50"), ("x", "0.5"), ("y", "0.5")],
        forms=[
            solved("Laplace's equation on the unit square with u = 100 on the top edge and 0 elsewhere: find u at x = {x:0.5}, y = {y:0.5} with N = {N:50} terms.",
                   {"f": "100", "a": 1, "b": 1, "N": 50, "x": 0.5, "y": 0.5},
                   "Steady temperature at the centre of a 1 by 1 plate whose top edge is at 100, with 50 series terms.",
                   "Solve u_xx + u_yy = 0 on the unit square (a = 1, b = 1) with f = 100 on top: u at x = 0.5, y = 0.5 with N = 50.",
                   "Laplace equation on a rectangle: f = 100, a = 1, b = 1, N = 50, x = 0.5, y = 0.5."),
            invalid("Laplace's equation on the unit square with u = 100 on the top edge and 0 elsewhere: find u at x = 0.5, y = 2 with N = 50 terms."),
        ],
        templates=["Laplace's equation on the unit square with u = 100 on the top edge and 0 elsewhere: find u at x = 0.5, y = 0.5 with N = 50 terms."],
        purpose="The steady state u(x, y) of u_xx + u_yy = 0 on [0, a] x [0, b] with u = f(x) on the top edge and 0 on the other three, summed from N terms of its series.",
        eq="u(x, y) = Σ b_{n} sinh(nπy/a)/sinh(nπb/a) sin(nπx/a)",
        math=("u(x, y) = \\sum_{n=1}^{N} b_n \\frac{\\sinh(n \\pi y/a)}{\\sinh(n \\pi b/a)} "
              "\\sin \\frac{n \\pi x}{a}"),
        cond=[None, None, "0 <= x <= a, \\, 0 <= y <= b"],
        short="The solution at ({in:x}, {in:y}) is {out:u}.",
        standard=("Separating variables in u_xx + u_yy = 0 with zero values on the bottom and the sides gives "
                  "modes sin(n pi x/a) sinh(n pi y/a), and the top-edge values f(x) = {val:f} fix their weights "
                  "through the sine coefficients of f. On the {val:a} by {val:b} rectangle the sum of {val:N} terms "
                  "at ({val:x}, {val:y}) is {out:u}."),
    ),
    Cap(
        key=K.wave_equation_string_series,
        name="Vibrating string with fixed ends: Fourier series value",
        topic=A + "wave equation",
        method="separation of variables: u = sum [b_n cos(n pi c t/L) + B_n L/(n pi c) sin(n pi c t/L)] sin(n pi x/L)",
        assumptions=["fixed ends u(0, t) = u(L, t) = 0", "f, g polynomials in x of degree <= 6", "0 <= x <= L"],
        primary="u",
        keywords=["vibrating string"],
        inputs=[In("f", "initial displacement f(x), a polynomial in x", type="text", max_length=200),
                In("L", "string length (> 0)"), In("c", "wave speed (> 0)"),
                In("N", "number of series terms (1 to 500)", type="integer"), In("x", "position (0 <= x <= L)"),
                In("t", "time"),
                In("g", "initial velocity g(x), a polynomial in x (0 when not given)", type="text", required=False,
                   max_length=200)],
        outputs=[Out("u", "number", "displacement u(x, t) from N terms")],
        example=[("f", "x*(1 - x)"), ("L", "1"), ("c", "2"), ("N", "20"), ("x", "0.25"), ("t", "0.3")],
        forms=[
            solved("A string of length L = {L:1} with wave speed c = {c:2} starts from rest with u(x, 0) = x*(1 - x). Find u at x = {x:0.25}, t = {t:0.3} with N = {N:20} terms.",
                   {"f": "x*(1 - x)", "L": 1, "c": 2, "N": 20, "x": 0.25, "t": 0.3},
                   "Vibrating string: f = x*(1 - x), L = 1, c = 2, N = 20; displacement at x = 0.25, t = 0.3.",
                   "Fourier series of the wave equation with fixed ends, length 1, speed 2, initial shape x*(1 - x): u(0.25, 0.3) with 20 terms.",
                   "Displacement at x = 0.25 and t = 0.3 of a plucked string of length 1 and wave speed 2, using 20 terms."),
            needs("A string of length L = 1 starts from rest with u(x, 0) = x*(1 - x). Find u at x = 0.25, t = 0.3 with N = 20 terms."),
        ],
        templates=["A string of length L = 1 with wave speed c = 2 starts from rest with u(x, 0) = x*(1 - x). Find u at x = 0.25, t = 0.3 with N = 20 terms."],
        purpose="The displacement u(x, t) of a string with fixed ends, u_tt = c^2 u_xx, from polynomial initial displacement f and velocity g, summed from N terms of its Fourier series.",
        eq="u = Σ [b_{n} cos(nπct/L) + B_{n} L/(nπc) sin(nπct/L)] sin(nπx/L)",
        math=("u(x, t) = \\sum_{n=1}^{N} \\lr[b_n \\cos \\frac{n \\pi c t}{L} + \\frac{B_n L}{n \\pi c} "
               "\\sin \\frac{n \\pi c t}{L}] \\sin \\frac{n \\pi x}{L}"),
        cond=["u(0, t) = u(L, t) = 0", None, "0 <= x <= L"],
        short="The displacement at x = {in:x}, t = {in:t} is {out:u}.",
        standard=("A string with fixed ends vibrates in the modes sin(n pi x/L), each oscillating at the "
                  "frequency n pi c/L. The sine coefficients of the initial displacement f(x) = {val:f} and of the "
                  "initial velocity set the amplitude and phase of each mode. For L = {val:L} and c = {val:c}, the "
                  "sum of {val:N} modes at x = {val:x}, t = {val:t} is {out:u}; the motion repeats with the period "
                  "2L/c."),
    ),
    Cap(
        key=K.dalembert_solution,
        name="Wave equation on the whole line: d'Alembert's formula",
        topic=A + "wave equation",
        method="u = [f(x - ct) + f(x + ct)]/2 + (1/(2c)) integral of g from x - ct to x + ct",
        assumptions=["c > 0"],
        primary="u",
        keywords=["d'alembert", "d'alembert solution"],
        inputs=[In("f", "initial displacement f(x)", type="text", max_length=200),
                In("g", "initial velocity g(x)", type="text", max_length=200), In("c", "wave speed (> 0)"),
                In("x", "position"), In("t", "time")],
        outputs=[Out("u", "number", "displacement u(x, t)")],
        example=[("f", "sin(x)"), ("g", "0"), ("c", "2"), ("x", "1"), ("t", "0.5")],
        forms=[
            solved("Use d'Alembert's formula with f(x) = sin(x), g(x) = 0, c = {c:2}: find u at x = {x:1}, t = {t:0.5}.",
                   {"f": "sin(x)", "g": "0", "c": 2, "x": 1, "t": 0.5},
                   "Wave equation on the line with u(x, 0) = sin(x), u_t(x, 0) = 0 and speed 2: u(1, 0.5).",
                   "d'Alembert solution for f = sin(x), g = 0, c = 2 at x = 1 and t = 0.5.",
                   "Displacement at x = 1, t = 0.5 of an infinite string with initial shape sin(x), no initial velocity, wave speed 2."),
            invalid("Use d'Alembert's formula with f(x) = sin(x), g(x) = 0, c = -1: find u at x = 1, t = 0.5."),
        ],
        templates=["Use d'Alembert's formula with f(x) = sin(x), g(x) = 0, c = 2: find u at x = 1, t = 0.5."],
        purpose="u(x, t) for u_tt = c^2 u_xx on the real line with u(x, 0) = f(x), u_t(x, 0) = g(x).",
        eq="u = [f(x - ct) + f(x + ct)]/2 + (1/(2c)) ∫_{x-ct}^{x+ct} g(s) ds",
        math=("u(x, t) = \\frac{f(x - c t) + f(x + c t)}{2} + \\frac{1}{2 c} \\int_{x - c t}^{x + c t} g(s) \\, d s"),
        short="The displacement at x = {in:x}, t = {in:t} is {out:u}.",
        standard=("On the whole line every solution of u_tt = c^2 u_xx is a sum of two waves travelling left and "
                  "right at the speed c = {val:c}. d'Alembert's formula averages the initial shape f = {val:f} at "
                  "the two points x - ct and x + ct and adds the integral of the initial velocity g = {val:g} "
                  "between them, divided by 2c. At x = {val:x}, t = {val:t} this gives u = {out:u}."),
    ),
]
