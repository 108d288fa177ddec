"""Capabilities of the area "Laplace transforms"."""

from capdef import Cap, In, K, Out, solved, invalid, needs

A = "Laplace transforms / "

CAPS = [
    Cap(
        key=K.convolution_integral,
        name="Convolution integral (f * g)(t)",
        topic=A + "convolution",
        method="adaptive tanh-sinh quadrature of the convolution integral at 20 digits",
        assumptions=["f, g integrable on [0, t]"],
        primary="value",
        keywords=["convolution"],
        inputs=[In("f", "function f(t)", type="text", max_length=200), In("g", "function g(t)", type="text", max_length=200),
                In("t", "time (>= 0)")],
        outputs=[Out("value", "number", "(f * g)(t)")],
        example=[("f", "exp(-t)"), ("g", "sin(t)"), ("t", "2")],
        forms=[
            solved("Find the convolution of f(t) = exp(-t) and g(t) = sin(t) at t = {t:2}.",
                   {"f": "exp(-t)", "g": "sin(t)", "t": 2},
                   "Convolution integral (f * g)(2) with f = exp(-t) and g = sin(t).",
                   "Convolution of f(t) = exp(-t) with g(t) = sin(t), evaluated at t = 2.",
                   "What is (f * g)(t) at t = 2 for f(t) = exp(-t), g(t) = sin(t)?"),
            needs("Find the convolution of f(t) = exp(-t) and g(t) = sin(t)."),
        ],
        templates=["Find the convolution of f(t) = exp(-t) and g(t) = sin(t) at t = 2."],
        purpose="(f * g)(t) = integral from 0 to t of f(u) g(t - u) du, whose transform is F(s) G(s).",
        eq="(f * g)(t) = ∫_{0}^{t} f(u) g(t - u) du",
        math="(f \\ast g)(t) = \\int_{0}^{t} f(u) \\, g(t - u) \\, d u",
        cond=None,
        short="The convolution integral of the functions evaluated at time {val:t} yields a result of {out:value}.",
        standard=("The convolution (f * g)(t) weighs f at each earlier time u with g at the remaining time t - u "
                  "and adds up the products: the integral from 0 to t of f(u) g(t - u) du. For f(t) = {in:f} and "
                  "g(t) = {in:g} its value is {out:value}. Its Laplace transform is the product F(s) G(s), which "
                  "is why convolution appears whenever a transform is a product."),
    ),
    Cap(
        key=K.ode_impulse_response,
        name="Impulse response of a second-order ODE",
        topic=A + "impulse and step",
        method="the impulse gives y(0+) = 0, y'(0+) = 1/a; then the homogeneous solution",
        assumptions=["a != 0", "t >= 0"],
        primary="h",
        inputs=[In("a", "coefficient of y''"), In("b", "coefficient of y'"), In("c", "coefficient of y"), In("t", "time (>= 0)")],
        outputs=[Out("h", "number", "impulse response h(t)")],
        example=[("a", "1"), ("b", "2"), ("c", "5"), ("t", "1")],
        forms=[
            solved("Find the impulse response of y'' + {b:2}y' + {c:5}y = delta(t) at t = {t:1}.", {"a": 1, "b": 2, "c": 5, "t": 1},
                   "Impulse response h(1) of y'' + 2 y' + 5 y with a = 1, b = 2, c = 5.",
                   "Response to a unit impulse of a y'' + b y' + c y = delta(t), a = 1, b = 2, c = 5, at t = 1.",
                   "What is h(t) at t = 1 for y'' + 2y' + 5y = delta(t) from rest?"),
            needs("Find the impulse response of y'' + 2y' + 5y = delta(t)."),
        ],
        templates=["Find the impulse response of y'' + 2y' + 5y = delta(t) at t = 1."],
        purpose="The response h(t) of a y'' + b y' + c y = delta(t) from rest (the inverse Laplace transform of 1/(a s^2 + b s + c)).",
        eq="H(s) = 1/(a s^{2} + b s + c): y(0+) = 0, y'(0+) = 1/a",
        math="H(s) = \\frac{1}{a s^2 + b s + c} \\quad y(0^{+}) = 0, \\, y'(0^{+}) = \\frac{1}{a}",
        short="The impulse response h(t) at time {in:t} for coefficients {in:a}, {in:b}, and {in:c} is {out:h}.",
        standard=("A unit impulse delivers its whole push at t = 0: the system at rest jumps to y(0+) = 0 with "
                  "the slope y'(0+) = 1/a and then moves freely. So the impulse response of {in:a} y'' + {in:b} y' "
                  "+ {in:c} y is the homogeneous solution with those starting values, the inverse transform of "
                  "1/(a s^2 + b s + c). At t = {in:t} it is h = {out:h}."),
    ),
    Cap(
        key=K.inverse_laplace_transform,
        name="Inverse Laplace transform of a rational function",
        topic=A + "inverse transforms",
        method="f(t) = sum over poles p (order m) of the residue of F(s) e^{st}: e^{pt} sum_k g_k t^{m-1-k}/(m-1-k)!",
        assumptions=["F strictly proper with rational coefficients", "denominator degree <= 10"],
        primary="f",
        keywords=["inverse laplace"],
        inputs=[In("F", "F(s), a rational function of s", type="text", max_length=200), In("t", "time (>= 0)")],
        outputs=[Out("f", "number", "value f(t)"), Out("poles", "vector", "poles of F(s) (canonical order)")],
        example=[("F", "(s + 3)/(s^2 + 3s + 2)"), ("t", "1")],
        forms=[
            solved("Find the inverse Laplace transform of (s + 3)/(s^2 + 3s + 2) at t = {t:1}.",
                   {"F": "(s + 3)/(s^2 + 3s + 2)", "t": 1},
                   "Inverse Laplace transform of F(s) = (s + 3)/(s^2 + 3s + 2), evaluated at t = 1.",
                   "What function of t has the transform (s + 3)/(s^2 + 3s + 2)? Give its value at t = 1.",
                   "Compute f(1) where F(s) = (s + 3)/(s^2 + 3s + 2)."),
            solved("Inverse Laplace transform of 1/(s^2 + 4) at t = {t:2}.", {"F": "1/(s^2 + 4)", "t": 2},
                   "Find f(2) for F(s) = 1/(s^2 + 4).",
                   "Value at t = 2 of the inverse transform of 1/(s^2 + 4)."),
            solved("Inverse Laplace transform of 1/(s + 1)^2 at t = {t:1}.", {"F": "1/(s + 1)^2", "t": 1},
                   "Find f(1) for F(s) = 1/(s + 1)^2.",
                   "What is the inverse transform of 1/(s + 1)^2 at t = 1?"),
            invalid("Inverse Laplace transform of s^2/(s + 1) at t = 1."),
        ],
        templates=["Find the inverse Laplace transform of (s + 3)/(s^2 + 3s + 2) at t = 1.",
                   "Inverse Laplace transform of 1/(s^2 + 4) at t = 2."],
        purpose="f(t) for a strictly proper rational F(s) (any poles, repeated or complex), by residues / partial fractions.",
        eq="f(t) = Σ_{poles p} Res(F(s) e^{st}, p)",
        math="f(t) = \\sum_{p} \\rm{Res}_{s = p} \\lr[F(s) e^{s t}]",
        cond=None,
        short="The inverse Laplace transform yields {out:f} for time {val:t}, based on the rational function {in:F}.",
        standard=("The inverse transform of a rational function is the sum of the residues of F(s) e^(s t) at its "
                  "poles; each pole p of order m contributes e^(p t) times a polynomial in t of degree m - 1, and a "
                  "complex pair adds a damped oscillation. For F(s) = {in:F} the poles give f({val:t}) = {out:f}."),
    ),
    Cap(
        key=K.laplace_time_shift,
        name="Laplace transform of a delayed function u(t - c) f(t - c)",
        topic=A + "shifting theorems",
        method="e^{-cs} times the table transform of f",
        assumptions=["c >= 0", "s > abscissa of f"],
        primary="F",
        inputs=[In("f", "function f(t)", type="text", max_length=200), In("c", "delay (>= 0)"), In("s", "transform variable")],
        outputs=[Out("F", "number", "transform of the delayed function"), Out("G", "number", "transform of f itself")],
        example=[("f", "t"), ("c", "2"), ("s", "1")],
        forms=[
            solved("Find the Laplace transform of the delayed function u(t - c) f(t - c) with f(t) = t, c = {c:2}, s = {s:1}.",
                   {"f": "t", "c": 2, "s": 1},
                   "Second shifting theorem: transform of u(t - 2) (t - 2) at s = 1.",
                   "Laplace transform at s = 1 of f(t) = t delayed by c = 2.",
                   "What is L{u(t - c) f(t - c)} for f = t, c = 2 at s = 1?"),
            invalid("Find the Laplace transform of the delayed function u(t - c) f(t - c) with f(t) = t, c = -2, s = 1."),
        ],
        templates=["Find the Laplace transform of the delayed function u(t - c) f(t - c) with f(t) = t, c = 2, s = 1."],
        purpose="Second shifting theorem: the transform of u(t - c) f(t - c) is e^{-cs} F(s).",
        eq="L{u(t - c) f(t - c)} = e^{-cs} F(s)",
        math="\\L\\{u(t - c) f(t - c)\\} = e^{-c s} F(s)",
        cond=["c >= 0", None],
        short=("The transform of the delayed function is {out:F}, calculated as the exponential factor times the "
               "base transform {out:G}."),
        standard=("Delaying a function by c and switching it on at t = c multiplies its transform by e^(-c s). "
                  "The transform of f itself is G = {out:G}; with the delay c = {val:c} at s = {val:s} the factor "
                  "e^(-c s) turns it into F = {out:F}."),
    ),
    Cap(
        key=K.laplace_transform,
        name="Laplace transform of a function at a point",
        topic=A + "transforms",
        method="table: L{t^n e^{zt}} = n!/(s - z)^{n+1}, with sin and cos written through complex exponentials",
        assumptions=["f a sum of t^n e^{at} sin/cos(bt) terms", "s > sigma"],
        primary="F",
        keywords=["laplace transform"],
        inputs=[In("f", "function f(t)", type="text", max_length=200), In("s", "transform variable (s > abscissa)")],
        outputs=[Out("F", "number", "transform value F(s)"), Out("sigma", "number", "abscissa of convergence (F exists for s > sigma)")],
        example=[("f", "t^2*exp(3*t)"), ("s", "5")],
        forms=[
            solved("Find the Laplace transform of t^2 e^(3t) at s = {s:5}.", {"f": "t^2*exp(3*t)", "s": 5},
                   "Laplace transform of f(t) = t^2 exp(3t) evaluated at s = 5.",
                   "What is F(5) when f(t) = t^2 e^(3t)?",
                   "Compute L{t^2 e^(3t)} at s = 5."),
            solved("Laplace transform of sin(2t) at s = {s:1}.", {"f": "sin(2*t)", "s": 1},
                   "Find F(1) for f(t) = sin(2t).",
                   "What is the Laplace transform of sin(2t) at s = 1?"),
            invalid("Laplace transform of exp(3t) at s = 2."),
            invalid("Laplace transform of log(t) at s = 2."),
        ],
        templates=["Find the Laplace transform of t^2 e^(3t) at s = 5.", "Laplace transform of sin(2t) at s = 1."],
        purpose=("F(s) = integral from 0 to infinity of e^{-st} f(t) dt for sums of t^n e^{at} sin/cos(bt) (also sinh, "
                 "cosh), and the abscissa of convergence."),
        eq="F(s) = ∫_{0}^{∞} e^{-st} f(t) dt, L{t^{n} e^{zt}} = n!/(s - z)^{n+1}",
        math=("F(s) = \\int_{0}^{\\infty} e^{-s t} f(t) \\, d t \\quad "
              "\\L\\{t^n e^{z t}\\} = \\frac{n!}{(s - z)^{n+1}}"),
        cond=[None, "s > \\sigma"],
        short=("The Laplace transform of the input function evaluated at the specified s yields {out:F} with an "
               "abscissa of convergence sigma of {out:sigma}."),
        standard=("The function f(t) = {in:f} is written as a sum of terms t^n e^(z t), with sines and cosines "
                  "turned into complex exponentials; each term has the table transform n!/(s - z)^(n+1). Summed at "
                  "s = {in:s} they give F = {out:F}. The integral converges only for s beyond the largest real "
                  "part of the exponents, the abscissa {out:sigma}."),
    ),
    Cap(
        key=K.partial_fraction_residues,
        name="Partial fractions of a rational function (simple poles)",
        topic=A + "partial fractions",
        method="r_i = P(p_i)/Q'(p_i) (cover-up rule)",
        assumptions=["strictly proper", "simple (distinct) poles"],
        primary="count",
        inputs=[In("F", "F(s), a rational function of s", type="text", max_length=200)],
        outputs=[Out("poles", "vector", "poles p_i (real ascending, then complex)"),
                 Out("residues", "vector", "residues r_i in the same order"), Out("count", "number", "number of poles")],
        example=[("F", "(s + 3)/(s^2 + 3s + 2)")],
        forms=[
            solved("Find the partial fractions of (s + 3)/(s^2 + 3s + 2).", {"F": "(s + 3)/(s^2 + 3s + 2)"},
                   "Partial fraction decomposition of F(s) = (s + 3)/(s^2 + 3s + 2).",
                   "Poles and residues of (s + 3)/(s^2 + 3s + 2).",
                   "Decompose (s + 3)/(s^2 + 3s + 2) into simple fractions r/(s - p)."),
            invalid("Find the partial fractions of 1/(s + 1)^2."),
        ],
        templates=["Find the partial fractions of (s + 3)/(s^2 + 3s + 2)."],
        purpose="F(s) = sum r_i/(s - p_i): the poles and residues of a strictly proper rational function with simple poles.",
        eq="F(s) = Σ r_{i}/(s - p_{i}), r_{i} = P(p_{i})/Q'(p_{i})",
        math="F(s) = \\sum_{i} \\frac{r_i}{s - p_i} \\quad r_i = \\frac{P(p_i)}{Q'(p_i)}",
        cond=None,
        short=("The decomposition of {in:F} yields {out:count} simple poles listed in {out:poles} with corresponding "
               "residues {out:residues}."),
        standard=("A strictly proper P(s)/Q(s) whose denominator has only simple roots splits into a sum of "
                  "terms r/(s - p), one per pole. For F(s) = {in:F} there are {out:count} poles, {out:poles}; "
                  "each residue follows from the cover-up rule r = P(p)/Q'(p), giving {out:residues}. Each term "
                  "inverts to r e^(p t)."),
    ),
    Cap(
        key=K.ode_step_response,
        name="Unit-step response of a second-order ODE",
        topic=A + "impulse and step",
        method="Y(s) = 1/(s(as^2 + bs + c)): constant 1/c plus the homogeneous solution with y(0) = -1/c, y'(0) = 0",
        assumptions=["a, c != 0", "t >= 0"],
        primary="y",
        inputs=[In("a", "coefficient of y''"), In("b", "coefficient of y'"), In("c", "coefficient of y"), In("t", "time (>= 0)")],
        outputs=[Out("y", "number", "step response y(t)"), Out("final_value", "number", "limit 1/c (stable systems)")],
        example=[("a", "1"), ("b", "2"), ("c", "5"), ("t", "1")],
        forms=[
            solved("Find the unit step response of y'' + {b:2}y' + {c:5}y = u(t) at t = {t:1}.", {"a": 1, "b": 2, "c": 5, "t": 1},
                   "Step response at t = 1 of y'' + 2 y' + 5 y with a = 1, b = 2, c = 5.",
                   "Response of a y'' + b y' + c y = u(t) from rest, a = 1, b = 2, c = 5, at t = 1.",
                   "What is y(1) for y'' + 2y' + 5y = u(t), y(0) = y'(0) = 0?"),
            invalid("Find the unit step response of y'' + 2y' = u(t) at t = 1."),
        ],
        templates=["Find the unit step response of y'' + 2y' + 5y = u(t) at t = 1."],
        purpose="The response of a y'' + b y' + c y = u(t) (unit step) from rest, and its final value 1/c when stable.",
        eq="Y(s) = 1/(s(as^{2} + bs + c)), y(∞) = 1/c",
        math="Y(s) = \\frac{1}{s (a s^2 + b s + c)} \\quad y(\\infty) = \\frac{1}{c}",
        cond=["a, c != 0", "t >= 0"],
        short="The unit-step response y(t) is {out:y}, reaching a final value of {out:final_value}.",
        standard=("Switching on a constant unit force at t = 0 moves the equilibrium to 1/c, so the step response "
                  "is 1/c plus the homogeneous solution that starts at y(0) = -1/c with zero slope; its transform "
                  "is 1/(s (a s^2 + b s + c)). At t = {val:t} the response is {out:y}, and since the system is "
                  "stable it settles at the final value {out:final_value}."),
    ),
]
