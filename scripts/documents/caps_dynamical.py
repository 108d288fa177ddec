"""Capabilities of the area "dynamical systems"."""

from capdef import Cap, In, K, Out, solved, invalid, needs

A = "dynamical systems / "
TYPE = Out("type", "text", "equilibrium type")
STABILITY = Out("stability", "text", "stability")

CAPS = [
    Cap(
        key=K.brusselator_hopf,
        name="Brusselator: equilibrium, its type, and the Hopf value b = 1 + a^2",
        topic=A + "bifurcations",
        method="equilibrium (a, b/a); Jacobian [[b - 1, a^2], [-b, -a^2]] classified by trace and determinant; Hopf at b = 1 + a^2",
        assumptions=["a > 0", "b > 0"],
        primary="b_critical",
        keywords=["brusselator", "hopf bifurcation"],
        inputs=[In("a", "parameter a (> 0)"), In("b", "parameter b (> 0)")],
        outputs=[Out("x_eq", "number", "equilibrium x = a"), Out("y_eq", "number", "equilibrium y = b/a"),
                 Out("b_critical", "number", "Hopf value 1 + a^2"), TYPE, STABILITY],
        example=[("a", "1"), ("b", "3")],
        forms=[
            solved("Brusselator with a = {a:1}, b = {b:3}: find the equilibrium, its type and the Hopf value.", {"a": 1, "b": 3},
                   "Equilibrium and stability of the Brusselator x' = a - (b + 1) x + x^2 y, y' = b x - x^2 y with a = 1, b = 3.",
                   "Where is the Hopf bifurcation of the Brusselator for a = 1, and what happens at b = 3?",
                   "Brusselator parameters a = 1 and b = 3: type of the equilibrium and critical b."),
            needs("Brusselator with a = 1: find the equilibrium and its type."),
        ],
        templates=["Brusselator with a = 1, b = 3: find the equilibrium, its type and the Hopf value."],
        purpose="The equilibrium (a, b/a) of the Brusselator, its type and stability from the linearisation, and the critical value b = 1 + a^2 at which a limit cycle is born.",
        eq="x' = a - (b+1) x + x^{2} y, y' = b x - x^{2} y; Hopf at b = 1 + a^{2}",
        math=("J = \\mat(b - 1 & a^2 \\\\ -b & -a^2) \\quad \\tr J = b - 1 - a^2, \\, \\det J = a^2 \\quad "
              "b_c = 1 + a^2"),
        short="The equilibrium ({out:x_eq}, {out:y_eq}) is classified as {out:type}; the Hopf value is b = {out:b_critical}.",
        standard=("The Brusselator x' = a - (b + 1) x + x^2 y, y' = b x - x^2 y has one equilibrium, "
                  "({out:x_eq}, {out:y_eq}). Its Jacobian has the trace b - 1 - a^2 and the determinant a^2 > 0, "
                  "so the trace alone decides stability: with a = {val:a} and b = {val:b} the equilibrium is classified as "
                  "{out:type} ({out:stability}). The trace changes sign at b = 1 + a^2 = {out:b_critical}, where "
                  "a Hopf bifurcation creates a limit cycle."),
    ),
    Cap(
        key=K.competing_species_equilibrium,
        name="Competing species: coexistence equilibrium and its stability",
        topic=A + "population models",
        method="solve b11 x + b12 y = a1, b21 x + b22 y = a2 exactly; classify the Jacobian there by trace and determinant",
        assumptions=["nullclines not parallel", "x*, y* > 0"],
        primary="x_eq",
        keywords=["competition"],
        inputs=[In("a1", "growth rate of x"), In("b11", "self-limitation of x"), In("b12", "effect of y on x"),
                In("a2", "growth rate of y"), In("b21", "effect of x on y"), In("b22", "self-limitation of y")],
        outputs=[Out("x_eq", "number", "coexistence x*"), Out("y_eq", "number", "coexistence y*"), TYPE, STABILITY],
        example=[("a1", "3"), ("b11", "1"), ("b12", "1"), ("a2", "2"), ("b21", "0.5"), ("b22", "1")],
        forms=[
            solved("Competing species x' = x (a1 - b11 x - b12 y), y' = y (a2 - b21 x - b22 y) with a1 = {a1:3}, b11 = {b11:1}, b12 = {b12:1}, a2 = {a2:2}, b21 = {b21:0.5}, b22 = {b22:1}: find the coexistence equilibrium.",
                   {"a1": 3, "b11": 1, "b12": 1, "a2": 2, "b21": 0.5, "b22": 1},
                   "Coexistence equilibrium of two competing species with a1 = 3, b11 = 1, b12 = 1, a2 = 2, b21 = 0.5, b22 = 1.",
                   "Can the species coexist stably for a1 = 3, b11 = 1, b12 = 1, a2 = 2, b21 = 0.5, b22 = 1?",
                   "Competition model: a1 = 3, b11 = 1, b12 = 1, a2 = 2, b21 = 0.5, b22 = 1. Type of the coexistence point?"),
            invalid("Competing species with a1 = 1, b11 = 1, b12 = 2, a2 = 3, b21 = 1, b22 = 1: find the coexistence equilibrium."),
        ],
        templates=["Competing species x' = x (a1 - b11 x - b12 y), y' = y (a2 - b21 x - b22 y) with a1 = 3, b11 = 1, b12 = 1, a2 = 2, b21 = 0.5, b22 = 1: find the coexistence equilibrium."],
        purpose="The coexistence equilibrium of the competition model x' = x (a1 - b11 x - b12 y), y' = y (a2 - b21 x - b22 y) and its type and stability.",
        eq="b_{11} x + b_{12} y = a_{1}, b_{21} x + b_{22} y = a_{2}",
        math=("x' = x (a_1 - b_{11} x - b_{12} y) \\quad y' = y (a_2 - b_{21} x - b_{22} y) \\quad "
              "b_{11} x^{\\star} + b_{12} y^{\\star} = a_1, \\, b_{21} x^{\\star} + b_{22} y^{\\star} = a_2"),
        cond=["b_{11} b_{22} - b_{12} b_{21} != 0", "x^{\\star}, y^{\\star} > 0"],
        short="The species coexist at ({out:x_eq}, {out:y_eq}), classified as {out:type} ({out:stability}).",
        standard=("Both species are present where the two nullclines b11 x + b12 y = a1 and b21 x + b22 y = a2 "
                  "cross, here at x* = {out:x_eq} and y* = {out:y_eq}. The Jacobian there is "
                  "[[-b11 x*, -b12 x*], [-b21 y*, -b22 y*]], and its trace and determinant classify the point as "
                  "{out:type}, which is {out:stability}. Coexistence is stable when each species limits itself "
                  "more than it harms the other."),
    ),
    Cap(
        key=K.logistic_map_fixed_points,
        name="Logistic map: fixed points and their stability",
        topic=A + "discrete maps",
        method="x* = 0 and 1 - 1/r; multipliers f'(x*) = r and 2 - r",
        assumptions=["0 < r <= 4"],
        primary="count",
        keywords=["logistic map"],
        inputs=[In("r", "parameter r (0 < r <= 4)")],
        outputs=[Out("fixed_points", "vector", "fixed points in [0, 1]"), Out("multipliers", "vector", "multipliers f'(x*)"),
                 Out("stability", "vector", "stable / unstable / neutral for each"), Out("count", "number", "number of fixed points")],
        example=[("r", "2.5")],
        forms=[
            solved("Find the fixed points of the logistic map x -> r x (1 - x) with r = {r:2.5} and their stability.", {"r": 2.5},
                   "Fixed points of the logistic map for r = 2.5: are they stable?",
                   "Logistic map with r = 2.5: fixed points and multipliers.",
                   "Where does x -> 2.5 x (1 - x) stay put, and which fixed point attracts?"),
            invalid("Find the fixed points of the logistic map x -> r x (1 - x) with r = 5 and their stability."),
        ],
        templates=["Find the fixed points of the logistic map x -> r x (1 - x) with r = 2.5 and their stability."],
        purpose="The fixed points of the logistic map x -> r x (1 - x) in [0, 1], their multipliers and their stability.",
        eq="x^{*} = 0, x^{*} = 1 - 1/r; f'(x^{*}) = r, 2 - r",
        math="x^{\\star} = 0, \\, 1 - \\frac{1}{r} \\quad f'(x^{\\star}) = r, \\, 2 - r \\quad \\text{stable if } |f'(x^{\\star})| < 1",
        short="The logistic map has {out:count} fixed points, {out:fixed_points}, with stability {out:stability}.",
        standard=("A fixed point of x -> r x (1 - x) solves x = r x (1 - x): x = 0 always, and x = 1 - 1/r once "
                  "r > 1. A fixed point attracts nearby orbits when the multiplier |f'(x*)| is below 1. For "
                  "r = {val:r} the fixed points are {out:fixed_points} with multipliers {out:multipliers}, so they "
                  "are {out:stability}."),
    ),
    Cap(
        key=K.logistic_map_two_cycle,
        name="Logistic map: period-2 cycle and its stability",
        topic=A + "discrete maps",
        method="roots of f(f(x)) = x other than the fixed points: (r + 1 -+ sqrt((r - 3)(r + 1)))/(2r); multiplier 4 + 2r - r^2",
        assumptions=["3 < r <= 4"],
        primary="p",
        keywords=["period doubling"],
        inputs=[In("r", "parameter r (3 < r <= 4)")],
        outputs=[Out("p", "number", "lower cycle point"), Out("q", "number", "upper cycle point"),
                 Out("multiplier", "number", "cycle multiplier f'(p) f'(q)"), Out("stability", "text", "stability of the cycle")],
        example=[("r", "3.2")],
        forms=[
            solved("Find the period-2 cycle of the logistic map with r = {r:3.2} and its stability.", {"r": 3.2},
                   "Two-cycle of x -> r x (1 - x) for r = 3.2.",
                   "Logistic map with r = 3.2: the points of the 2-cycle and its multiplier.",
                   "Is the period-2 orbit of the logistic map stable at r = 3.2?"),
            invalid("Find the period-2 cycle of the logistic map with r = 2.9 and its stability."),
        ],
        templates=["Find the period-2 cycle of the logistic map with r = 3.2 and its stability."],
        purpose="The period-2 cycle of the logistic map x -> r x (1 - x) for 3 < r <= 4, its multiplier and its stability.",
        eq="p, q = (r + 1 ∓ sqrt((r - 3)(r + 1)))/(2r), f'(p) f'(q) = 4 + 2r - r^{2}",
        math="p, q = \\frac{r + 1 \\mp \\sqrt{(r - 3)(r + 1)}}{2 r} \\quad f'(p) f'(q) = 4 + 2 r - r^2",
        short="The 2-cycle alternates between {out:p} and {out:q}; its multiplier is {out:multiplier} ({out:stability}).",
        standard=("Past r = 3 the fixed point 1 - 1/r loses stability and a cycle of period 2 appears: two points "
                  "p and q that the map swaps. They are the roots of f(f(x)) = x that are not fixed points; for "
                  "r = {val:r} they are {out:p} and {out:q}. The cycle's multiplier f'(p) f'(q) = 4 + 2r - r^2 = "
                  "{out:multiplier} makes it {out:stability}; it loses stability at r = 1 + sqrt(6)."),
    ),
    Cap(
        key=K.lorenz_equilibria,
        name="Lorenz system: equilibria and stability of the origin",
        topic=A + "Lorenz system",
        method="origin always; C+- = (+-sqrt(beta (rho - 1)), +-sqrt(beta (rho - 1)), rho - 1) for rho > 1; the sign of rho - 1 decides the origin",
        assumptions=["sigma, rho, beta > 0"],
        primary="count",
        keywords=["lorenz"],
        inputs=[In("sigma", "Prandtl number sigma (> 0)"), In("rho", "Rayleigh parameter rho (> 0)"),
                In("beta", "geometric factor beta (> 0)")],
        outputs=[Out("origin_stability", "text", "stability of the origin"), Out("count", "number", "number of equilibria"),
                 Out("x_c", "number", "x (and y) of C+"), Out("z_c", "number", "z of C+-")],
        example=[("sigma", "10"), ("rho", "28"), ("beta", "2.667")],
        forms=[
            solved("Lorenz system with sigma = {sigma:10}, rho = {rho:28}, beta = {beta:2.667}: find the equilibria and the stability of the origin.",
                   {"sigma": 10, "rho": 28, "beta": 2.667},
                   "Equilibria of the Lorenz equations for sigma = 10, rho = 28, beta = 2.667.",
                   "How many equilibria has the Lorenz system at sigma = 10, rho = 28, beta = 2.667, and is the origin stable?",
                   "Lorenz model x' = sigma (y - x), y' = x (rho - z) - y, z' = x y - beta z: equilibria for sigma = 10, rho = 28, beta = 2.667."),
            invalid("Lorenz system with sigma = 10, rho = -1, beta = 2.667: find the equilibria."),
        ],
        templates=["Lorenz system with sigma = 10, rho = 28, beta = 2.667: find the equilibria and the stability of the origin."],
        purpose="The equilibria of the Lorenz system, the position of the pair C+- when rho > 1, and the stability of the origin.",
        eq="x' = σ(y - x), y' = x(ρ - z) - y, z' = xy - βz; C_{±} = (±sqrt(β(ρ-1)), ±sqrt(β(ρ-1)), ρ - 1)",
        math=("C_{\\pm} = \\lr(\\pm \\sqrt{\\beta (\\rho - 1)}, \\pm \\sqrt{\\beta (\\rho - 1)}, \\rho - 1) \\quad "
              "\\rho > 1"),
        cond=["\\sigma, \\rho, \\beta > 0"],
        short="The Lorenz system has {out:count} equilibria; the origin is {out:origin_stability}.",
        standard=("The origin is always an equilibrium of the Lorenz system; it is stable for rho < 1 and loses "
                  "stability at rho = 1, where the pair C+- = (+-sqrt(beta (rho - 1)), +-sqrt(beta (rho - 1)), "
                  "rho - 1) is born. For sigma = {val:sigma}, rho = {in:rho} and beta = {in:beta} there are "
                  "{out:count} equilibria and the origin is {out:origin_stability}; the pair sits at "
                  "x = y = +-{out:x_c}, z = {out:z_c}."),
    ),
    Cap(
        key=K.lorenz_hopf_threshold,
        name="Lorenz system: Hopf threshold rho_H (loss of stability of C+-)",
        topic=A + "Lorenz system",
        method="rho_H = sigma (sigma + beta + 3) / (sigma - beta - 1), the Routh-Hurwitz condition at C+-",
        assumptions=["beta > 0", "sigma > beta + 1"],
        primary="rho_H",
        inputs=[In("sigma", "Prandtl number sigma (> 0)"), In("beta", "geometric factor beta (> 0)")],
        outputs=[Out("rho_H", "number", "Hopf threshold rho_H")],
        example=[("sigma", "10"), ("beta", "2.667")],
        forms=[
            solved("Find the Hopf threshold rho_H of the Lorenz system with sigma = {sigma:10}, beta = {beta:2.667}.",
                   {"sigma": 10, "beta": 2.667},
                   "At which rho do the equilibria C+- of the Lorenz system lose stability for sigma = 10, beta = 2.667?",
                   "Lorenz Hopf threshold for sigma = 10 and beta = 2.667.",
                   "Critical Rayleigh parameter rho_H with sigma = 10, beta = 2.667."),
            invalid("Find the Hopf threshold rho_H of the Lorenz system with sigma = 3, beta = 2.667."),
        ],
        templates=["Find the Hopf threshold rho_H of the Lorenz system with sigma = 10, beta = 2.667."],
        purpose="The Rayleigh parameter rho_H at which the equilibria C+- of the Lorenz system lose stability through a Hopf bifurcation.",
        eq="ρ_{H} = σ(σ + β + 3)/(σ - β - 1)",
        math="\\rho_H = \\frac{\\sigma (\\sigma + \\beta + 3)}{\\sigma - \\beta - 1}",
        cond=["\\beta > 0", "\\sigma > \\beta + 1"],
        short="The equilibria C+- lose stability at rho_H = {out:rho_H}.",
        standard=("At C+- the linearisation of the Lorenz system has a cubic characteristic polynomial. By the "
                  "Routh-Hurwitz condition its roots stay in the left half-plane until a complex pair crosses "
                  "the imaginary axis at rho_H = sigma (sigma + beta + 3)/(sigma - beta - 1). For "
                  "sigma = {in:sigma} and beta = {in:beta} this Hopf threshold is {out:rho_H}; beyond it the "
                  "famous chaotic attractor can take over."),
    ),
    Cap(
        key=K.lotka_volterra_equilibrium,
        name="Lotka-Volterra predator-prey: coexistence equilibrium and oscillation period",
        topic=A + "population models",
        method="coexistence at (c/d, a/b); the linearisation there has the eigenvalues +-i sqrt(ac)",
        assumptions=["a, b, c, d > 0"],
        primary="x_eq",
        keywords=["predator-prey"],
        inputs=[In("a", "prey growth rate (> 0)"), In("b", "predation rate (> 0)"), In("c", "predator death rate (> 0)"),
                In("d", "predator growth per prey (> 0)")],
        outputs=[Out("x_eq", "number", "prey at equilibrium c/d"), Out("y_eq", "number", "predators at equilibrium a/b"),
                 Out("omega", "number", "small-oscillation angular frequency sqrt(ac)"),
                 Out("period", "number", "small-oscillation period 2 pi/sqrt(ac)")],
        example=[("a", "1"), ("b", "0.1"), ("c", "1.5"), ("d", "0.075")],
        forms=[
            solved("Lotka-Volterra model x' = a x - b x y, y' = -c y + d x y with a = {a:1}, b = {b:0.1}, c = {c:1.5}, d = {d:0.075}: find the equilibrium and the period.",
                   {"a": 1, "b": 0.1, "c": 1.5, "d": 0.075},
                   "Predator-prey equilibrium for a = 1, b = 0.1, c = 1.5, d = 0.075.",
                   "Coexistence point and small-oscillation period of the Lotka-Volterra system with a = 1, b = 0.1, c = 1.5, d = 0.075.",
                   "How many prey and predators at equilibrium, and how long is a cycle, for a = 1, b = 0.1, c = 1.5, d = 0.075?"),
            needs("Lotka-Volterra model with a = 1, b = 0.1, c = 1.5: find the equilibrium and the period."),
        ],
        templates=["Lotka-Volterra model x' = a x - b x y, y' = -c y + d x y with a = 1, b = 0.1, c = 1.5, d = 0.075: find the equilibrium and the period."],
        purpose="The coexistence equilibrium (c/d, a/b) of the predator-prey model x' = a x - b x y, y' = -c y + d x y and the frequency and period of small oscillations about it.",
        eq="x' = a x - b x y, y' = -c y + d x y; (x^{*}, y^{*}) = (c/d, a/b), T = 2π/sqrt(ac)",
        math="(x^{\\star}, y^{\\star}) = \\lr(\\frac{c}{d}, \\frac{a}{b}) \\quad \\omega = \\sqrt{a c} \\quad T = \\frac{2 \\pi}{\\sqrt{a c}}",
        short="Prey and predators balance at ({out:x_eq}, {out:y_eq}); small oscillations have the period {out:period}.",
        standard=("The prey stop changing when the predators number a/b, and the predators stop changing when the "
                  "prey number c/d, so the populations can coexist at ({out:x_eq}, {out:y_eq}). Near that point "
                  "the linearisation has purely imaginary eigenvalues +-i sqrt(ac), so the populations circle "
                  "around it with the angular frequency {out:omega} and the period {out:period}, the predators "
                  "lagging a quarter cycle behind the prey."),
    ),
    Cap(
        key=K.logistic_map_lyapunov,
        name="Lyapunov exponent of the logistic map (periodic regime)",
        topic=A + "discrete maps",
        method="iterate until the orbit settles on a fixed point or a 2-cycle, then average ln|r (1 - 2 x_k)| over n iterates",
        assumptions=["0 < r <= 4", "0 < x0 < 1", "n even, 2 <= n <= 1000000", "the orbit settles (periodic regime)"],
        primary="lyapunov",
        keywords=["lyapunov exponent"],
        inputs=[In("r", "parameter r (0 < r <= 4)"), In("x0", "initial value (0 < x0 < 1)"),
                In("n", "number of iterates averaged (even)", type="integer")],
        outputs=[Out("lyapunov", "number", "Lyapunov exponent"), Out("attractor", "text", "attractor reached")],
        example=[("r", "2.5"), ("x0", "0.3"), ("n", "1000")],
        forms=[
            solved("Lyapunov exponent of the logistic map with r = {r:2.5}, x0 = {x0:0.3}, averaged over n = {n:1000} iterates.",
                   {"r": 2.5, "x0": 0.3, "n": 1000},
                   "Compute the Lyapunov exponent of x -> 2.5 x (1 - x) from x0 = 0.3 with 1000 iterates.",
                   "Logistic map r = 2.5, x0 = 0.3, n = 1000: Lyapunov exponent and attractor.",
                   "Is the logistic map at r = 2.5 chaotic? Average over n = 1000 iterates from x0 = 0.3."),
            invalid("Lyapunov exponent of the logistic map with r = 3.9, x0 = 0.3, averaged over n = 1000 iterates."),
        ],
        templates=["Lyapunov exponent of the logistic map with r = 2.5, x0 = 0.3, averaged over n = 1000 iterates."],
        purpose="The Lyapunov exponent of the logistic map x -> r x (1 - x) on an attracting fixed point or 2-cycle, with the attractor reached.",
        eq="λ = (1/n) Σ ln|r (1 - 2x_{k})|",
        math="\\lambda = \\frac{1}{n} \\sum_{k=1}^{n} \\ln |r (1 - 2 x_k)|",
        cond=["0 < r <= 4", "0 < x_0 < 1", "2 <= n <= 1000000", None],
        short="The orbit settles on a {out:attractor} with Lyapunov exponent {out:lyapunov}.",
        standard=("The Lyapunov exponent measures how fast nearby orbits separate: it is the average of "
                  "ln|f'(x_k)| = ln|r (1 - 2 x_k)| along the orbit. For r = {in:r} the orbit from x0 = {in:x0} "
                  "settles on a {out:attractor}, and averaging over {in:n} iterates gives {out:lyapunov}. A "
                  "negative exponent means nearby orbits converge, the mark of a stable periodic orbit; chaos "
                  "would give a positive one."),
    ),
    Cap(
        key=K.nonlinear_equilibrium_type,
        name="Nonlinear 2-D system: type of an equilibrium by linearization",
        topic=A + "nonlinear systems",
        method="exact Jacobian of (f, g) at the point; type from its trace and determinant",
        assumptions=["(x0, y0) is an equilibrium", "f, g differentiable at the point"],
        primary="type",
        keywords=["linearization"],
        inputs=[In("f", "x' = f(x, y)", type="text", max_length=200), In("g", "y' = g(x, y)", type="text", max_length=200),
                In("x0", "x of the equilibrium"), In("y0", "y of the equilibrium")],
        outputs=[TYPE, Out("stability", "text", "stability (linearization inconclusive for centers and degenerate cases)"),
                 Out("jacobian", "matrix", "Jacobian at the point"), Out("trace", "number", "trace of the Jacobian"),
                 Out("det", "number", "determinant of the Jacobian")],
        example=[("f", "y"), ("g", "-sin(x) - 0.5*y"), ("x0", "0"), ("y0", "0")],
        forms=[
            solved("Classify the equilibrium ({x0:0}, {y0:0}) of x' = y, y' = -sin(x) - 0.5*y by linearization.",
                   {"f": "y", "g": "-sin(x) - 0.5*y", "x0": 0, "y0": 0},
                   "Type of the equilibrium at x0 = 0, y0 = 0 of the damped pendulum f = y, g = -sin(x) - 0.5*y.",
                   "Linearize x' = y, y' = -sin(x) - 0.5*y at the origin and classify it.",
                   "Nonlinear system f = y, g = -sin(x) - 0.5*y: Jacobian and equilibrium type at (0, 0)."),
            invalid("Classify the equilibrium (1, 0) of x' = y, y' = -sin(x) - 0.5*y by linearization."),
        ],
        templates=["Classify the equilibrium (0, 0) of x' = y, y' = -sin(x) - 0.5*y by linearization."],
        purpose="The type and stability of an equilibrium of x' = f(x, y), y' = g(x, y) from the trace and determinant of the Jacobian there.",
        eq="J = [[f_{x}, f_{y}], [g_{x}, g_{y}]] at (x_{0}, y_{0}); T = tr J, D = det J",
        math="J = \\mat(f_x & f_y \\\\ g_x & g_y)_{(x_0, y_0)} \\quad T = \\tr J, \\, D = \\det J",
        cond=["f(x_0, y_0) = g(x_0, y_0) = 0", None],
        short="The equilibrium is classified as {out:type}; stability: {out:stability}.",
        standard=("Near an equilibrium the system x' = {in:f}, y' = {in:g} behaves like its linearisation, the "
                  "Jacobian of partial derivatives at ({in:x0}, {in:y0}): {out:jacobian}. Its trace {out:trace} and "
                  "determinant {out:det} classify the point as {out:type}, which is {out:stability}. For a "
                  "center or a degenerate case the nonlinear terms decide, so the linearisation is inconclusive."),
    ),
    Cap(
        key=K.sir_epidemic,
        name="SIR epidemic: R0, peak infections and final size",
        topic=A + "epidemic models",
        method="first integrals: the peak where S = 1/R0; the final size from ln(S/S0) = R0 (S - S0 - I0) by bisection",
        assumptions=["beta, gamma > 0", "S0, I0 > 0", "S0 + I0 <= 1"],
        primary="R0",
        keywords=["epidemic"],
        inputs=[In("beta", "transmission rate (> 0)"), In("gamma", "recovery rate (> 0)"),
                In("S0", "initial susceptible fraction"), In("I0", "initial infected fraction")],
        outputs=[Out("R0", "number", "basic reproduction number beta/gamma"), Out("I_max", "number", "peak infected fraction"),
                 Out("S_inf", "number", "final susceptible fraction"),
                 Out("attack_rate", "number", "fraction infected during the epidemic")],
        example=[("beta", "0.3"), ("gamma", "0.1"), ("S0", "0.99"), ("I0", "0.01")],
        forms=[
            solved("SIR epidemic with beta = {beta:0.3}, gamma = {gamma:0.1}, S0 = {S0:0.99}, I0 = {I0:0.01}: find R0, the peak and the final size.",
                   {"beta": 0.3, "gamma": 0.1, "S0": 0.99, "I0": 0.01},
                   "Basic reproduction number and peak infections for beta = 0.3, gamma = 0.1, S0 = 0.99, I0 = 0.01.",
                   "How many get infected in an SIR epidemic with transmission 0.3, recovery 0.1, S0 = 0.99, I0 = 0.01?",
                   "SIR model S' = -beta S I, I' = beta S I - gamma I with beta = 0.3, gamma = 0.1, S0 = 0.99, I0 = 0.01."),
            invalid("SIR epidemic with beta = 0.3, gamma = 0.1, S0 = 0.995, I0 = 0.01: find R0, the peak and the final size."),
        ],
        templates=["SIR epidemic with beta = 0.3, gamma = 0.1, S0 = 0.99, I0 = 0.01: find R0, the peak and the final size."],
        purpose="For the SIR model S' = -beta S I, I' = beta S I - gamma I: the basic reproduction number, the peak infected fraction, the final susceptible fraction and the attack rate.",
        eq="R_{0} = β/γ; I + S - ln(S)/R_{0} constant; ln(S_{∞}/S_{0}) = R_{0}(S_{∞} - S_{0} - I_{0})",
        math=("R_0 = \\frac{\\beta}{\\gamma} \\quad I + S - \\frac{\\ln S}{R_0} = \\rm{const} \\quad "
              "\\ln \\frac{S_{\\infty}}{S_0} = R_0 (S_{\\infty} - S_0 - I_0)"),
        cond=["\\beta, \\gamma > 0", "S_0, I_0 > 0", "S_0 + I_0 <= 1"],
        short="R0 is {out:R0}; infections peak at {out:I_max} and {out:attack_rate} of the population is infected in total.",
        standard=("Each case infects beta/gamma = {out:R0} others in a fully susceptible population. Dividing the "
                  "two equations gives the conserved quantity I + S - ln(S)/R0, so the infected fraction peaks "
                  "when S has fallen to 1/R0, at {out:I_max}. When the epidemic is over a fraction {out:S_inf} "
                  "is still susceptible, so the attack rate is {out:attack_rate}."),
    ),
]
