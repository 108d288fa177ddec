"""Capabilities of the area "numerical methods"."""

from capdef import Cap, In, K, Out, solved, invalid, needs

A = "numerical methods / "
ONE_STEP = A + "one-step methods"
ONE_STEP_ASSUMPTIONS = ["h > 0", "1 <= n <= 10000", "f defined along the steps"]


def one_step_inputs(counted):
    n = In("n", "number of steps", type="integer", min=1, max=10000) if counted else In("n", "number of steps", type="integer")
    return [In("f", "right-hand side f(t, y) of y' = f(t, y)", type="text", max_length=200), In("t0", "initial time"),
            In("y0", "initial value y(t0)"), In("h", "step size (> 0)"), n]


ONE_STEP_OUTPUTS = [Out("y_n", "number", "approximation of y(t0 + n h)"), Out("t_n", "number", "final time t0 + n h")]
ONE_STEP_EXAMPLE = [("f", "t + y"), ("t0", "0"), ("y0", "1"), ("h", "0.1"), ("n", "2")]
ONE_STEP_INPUTS = {"f": "t + y", "t0": 0, "y0": 1, "h": 0.1, "n": 2}

CAPS = [
    Cap(
        key=K.backward_euler_method,
        name="Backward (implicit) Euler method",
        topic=ONE_STEP,
        method="implicit step y_{k+1} = y_k + h f(t_{k+1}, y_{k+1}), solved by Newton's method",
        assumptions=["h > 0", "1 <= n <= 10000", "h df/dy < 1 at each step"],
        primary="y_n",
        keywords=["implicit euler", "stiff equations"],
        inputs=one_step_inputs(False),
        outputs=ONE_STEP_OUTPUTS,
        example=[("f", "-2*y + t"), ("t0", "0"), ("y0", "1"), ("h", "0.1"), ("n", "2")],
        forms=[
            solved("Use the backward Euler method for dy/dt = -2*y + t, y({t0:0}) = {y0:1}, h = {h:0.1}, n = {n:2}.",
                   {"f": "-2*y + t", "t0": 0, "y0": 1, "h": 0.1, "n": 2},
                   "Implicit Euler for y' = -2 y + t with y(0) = 1, step 0.1, two steps.",
                   "Apply backward Euler to dy/dt = -2*y + t from t0 = 0, y0 = 1 with h = 0.1 and n = 2.",
                   "Two implicit Euler steps of size 0.1 for y' = -2*y + t starting at y(0) = 1."),
            solved("Backward Euler for dy/dt = y with y({t0:0}) = {y0:1}, h = {h:0.5}, n = {n:1}.",
                   {"f": "y", "t0": 0, "y0": 1, "h": 0.5, "n": 1},
                   "One implicit Euler step of size 0.5 for y' = y, y(0) = 1.",
                   "Use the backward Euler method on dy/dt = y, t0 = 0, y0 = 1, h = 0.5, n = 1."),
            invalid("Backward Euler for dy/dt = y with y(0) = 1, h = 2, n = 1."),
        ],
        templates=["Use the backward Euler method for dy/dt = -2*y + t, y(0) = 1, h = 0.1, n = 2.",
                   "Backward Euler for dy/dt = y with y(0) = 1, h = 0.5, n = 1."],
        purpose=("Approximate the solution of y' = f(t, y), y(t0) = y0, after n implicit Euler steps of size h, each "
                 "solved by Newton's method."),
        eq="y_{k+1} = y_{k} + h f(t_{k+1}, y_{k+1})",
        math="y_{k+1} = y_k + h \\, f(t_{k+1}, y_{k+1})",
        cond=["h > 0", "1 <= n <= 10000", "h |\\frac{\\partial f}{\\partial y}| < 1"],
        short="After {in:n} implicit steps of size {in:h} the approximation is {out:y_n} at t = {out:t_n}.",
        standard=("The backward Euler method takes the slope at the end of each step, y_(k+1) = y_k + h "
                  "f(t_(k+1), y_(k+1)), so every step is an equation for the new value; Newton's method solves "
                  "it. Starting from y({in:t0}) = {in:y0} with f = {in:f}, {in:n} steps of size {in:h} reach "
                  "t = {out:t_n} with y = {out:y_n}. The method is first-order accurate but stays stable on stiff "
                  "decaying problems where explicit steps blow up."),
    ),
    Cap(
        key=K.cfl_condition,
        name="CFL condition for the advection equation (upwind scheme)",
        topic=A + "PDE stability",
        method="Courant number C = |c| dt / dx; the upwind scheme is stable for C <= 1",
        assumptions=["c != 0", "dt > 0", "dx > 0"],
        primary="courant",
        keywords=["courant number"],
        inputs=[In("c", "advection speed (nonzero)"), In("dt", "time step (> 0)"), In("dx", "grid spacing (> 0)")],
        outputs=[Out("courant", "number", "Courant number |c| dt / dx"), Out("stable", "boolean", "C <= 1"),
                 Out("dt_max", "number", "largest stable time step dx / |c|")],
        example=[("c", "2"), ("dt", "0.01"), ("dx", "0.05")],
        forms=[
            solved("Check the CFL condition for u_t + c u_x = 0 with c = {c:2}, dt = {dt:0.01}, dx = {dx:0.05}.",
                   {"c": 2, "dt": 0.01, "dx": 0.05},
                   "Courant number of the upwind scheme for speed 2, time step 0.01 and grid spacing 0.05.",
                   "Is the upwind scheme stable for c = 2, dt = 0.01, dx = 0.05?",
                   "CFL number and largest stable time step: c = 2, dt = 0.01, dx = 0.05."),
            solved("CFL condition with c = {c:-1.5}, dt = {dt:0.04}, dx = {dx:0.05}.", {"c": -1.5, "dt": 0.04, "dx": 0.05},
                   "Is the upwind scheme stable for advection speed -1.5, dt = 0.04, dx = 0.05?",
                   "Courant number for c = -1.5, dt = 0.04 and dx = 0.05."),
            invalid("Check the CFL condition for u_t + c u_x = 0 with c = 0, dt = 0.01, dx = 0.05."),
        ],
        templates=["Check the CFL condition for u_t + c u_x = 0 with c = 2, dt = 0.01, dx = 0.05.",
                   "CFL condition with c = -1.5, dt = 0.04, dx = 0.05."],
        purpose="The Courant number of the explicit upwind scheme for u_t + c u_x = 0, whether it meets the CFL condition C <= 1, and the largest stable time step.",
        eq="C = |c| Δt/Δx <= 1",
        math="C = \\frac{|c| \\Delta t}{\\Delta x} \\le 1",
        cond=["c != 0", "\\Delta t > 0", "\\Delta x > 0"],
        short="The Courant number is {out:courant}; the largest stable time step is {out:dt_max}.",
        standard=("In one time step the exact solution of u_t + c u_x = 0 moves a distance |c| dt, and the upwind "
                  "scheme only looks one grid cell back. The Courant number C = |c| dt/dx = {out:courant} "
                  "compares the two: the scheme is stable when C <= 1 (here: {out:stable}). With c = {in:c} and "
                  "dx = {in:dx} the largest stable step is dx/|c| = {out:dt_max}."),
    ),
    Cap(
        key=K.runge_kutta_4,
        name="Classical Runge-Kutta method (RK4)",
        topic=ONE_STEP,
        method="classical RK4 with four slope evaluations per step",
        assumptions=ONE_STEP_ASSUMPTIONS,
        primary="y_n",
        keywords=["rk4"],
        inputs=one_step_inputs(True),
        outputs=ONE_STEP_OUTPUTS,
        example=ONE_STEP_EXAMPLE,
        forms=[
            solved("Use RK4 for dy/dt = t + y, y({t0:0}) = {y0:1}, h = {h:0.1}, n = {n:2}.", ONE_STEP_INPUTS,
                   "Classical Runge-Kutta for y' = t + y with y(0) = 1, step h = 0.1 and n = 2 steps.",
                   "Apply the classical RK4 method to dy/dt = t + y from t0 = 0, y0 = 1 with h = 0.1 and n = 2.",
                   "Two RK4 steps of size 0.1 for y' = t + y starting at y(0) = 1."),
            needs("Use RK4 for dy/dt = t + y, y(0) = 1, h = 0.1."),
        ],
        templates=["Use RK4 for dy/dt = t + y, y(0) = 1, h = 0.1, n = 2."],
        purpose=("Approximate the solution of y' = f(t, y), y(t0) = y0, after n steps of size h with the classical "
                 "fourth-order Runge-Kutta method."),
        eq="y_{k+1} = y_{k} + h (k_{1} + 2k_{2} + 2k_{3} + k_{4})/6",
        math="y_{k+1} = y_k + \\frac{h}{6} (k_1 + 2 k_2 + 2 k_3 + k_4)",
        cond=None,
        short="The approximation of y at the final time is {out:y_n} at t = {out:t_n}.",
        standard=("Starting from y({in:t0}) = {in:y0}, each RK4 step samples the slope four times (at the start, "
                  "twice at the midpoint and at the end) and advances with their weighted average "
                  "(k1 + 2 k2 + 2 k3 + k4)/6. After {in:n} steps of size {in:h} the method reaches t = {out:t_n} "
                  "with y = {out:y_n}; its error shrinks like h^4."),
    ),
    Cap(
        key=K.crank_nicolson_steps,
        name="Crank-Nicolson steps for the heat equation",
        topic=A + "finite differences",
        method="average of the explicit and implicit steps; tridiagonal system solved by the Thomas algorithm",
        assumptions=["Dirichlet ends (held fixed)", "r > 0", "1 <= n <= 1000"],
        primary="u",
        keywords=["crank-nicolson"],
        inputs=[In("u", "grid values (first and last are boundary values)", type="vector", max_length=200),
                In("r", "mesh ratio alpha dt / dx^2 (> 0)"), In("n", "number of time steps", type="integer")],
        outputs=[Out("u", "vector", "grid values after n steps")],
        example=[("u", "0, 50, 100, 50, 0"), ("r", "1"), ("n", "1")],
        forms=[
            solved("Apply one Crank-Nicolson step to u = {u:[0, 50, 100, 50, 0]} with r = {r:1}.",
                   {"u": "0, 50, 100, 50, 0", "r": 1, "n": 1},
                   "Crank-Nicolson for the heat equation: grid 0, 50, 100, 50, 0, mesh ratio 1, one step.",
                   "Advance u = [0, 50, 100, 50, 0] by n = 1 Crank-Nicolson step with r = 1.",
                   "Heat equation grid values after one Crank-Nicolson step, r = 1, u = 0, 50, 100, 50, 0."),
            solved("Crank-Nicolson steps for u = {u:[10, 0, 0, 0, 20]} with r = {r:0.5}, n = {n:3}.",
                   {"u": "10, 0, 0, 0, 20", "r": 0.5, "n": 3},
                   "Three Crank-Nicolson steps with mesh ratio 0.5 from the grid 10, 0, 0, 0, 20.",
                   "Advance u = [10, 0, 0, 0, 20] with r = 0.5 for n = 3 Crank-Nicolson steps."),
            invalid("Apply one Crank-Nicolson step to u = [0, 50] with r = 1."),
        ],
        templates=["Apply one Crank-Nicolson step to u = [0, 50, 100, 50, 0] with r = 1.",
                   "Crank-Nicolson steps for u = [10, 0, 0, 0, 20] with r = 0.5, n = 3."],
        purpose="Advance grid values of u_t = alpha u_xx by n Crank-Nicolson steps with mesh ratio r, the two end values held fixed.",
        eq="-r/2 u_{i-1}^{+} + (1 + r) u_{i}^{+} - r/2 u_{i+1}^{+} = r/2 u_{i-1} + (1 - r) u_{i} + r/2 u_{i+1}",
        math=("-\\frac{r}{2} u_{i-1}^{n+1} + (1 + r) u_i^{n+1} - \\frac{r}{2} u_{i+1}^{n+1} = "
              "\\frac{r}{2} u_{i-1}^n + (1 - r) u_i^n + \\frac{r}{2} u_{i+1}^n"),
        cond=[None, "r > 0", "1 <= n <= 1000"],
        short="After {in:n} Crank-Nicolson steps with mesh ratio {in:r} the grid values are {out:u}.",
        standard=("Crank-Nicolson averages the explicit and the implicit step of the heat equation, so each time "
                  "step is a tridiagonal linear system for the interior values, solved here by forward "
                  "elimination and back substitution. Starting from {in:u} with r = {in:r}, {in:n} steps give "
                  "{out:u}. The scheme is second-order accurate in time and stable for every r, although large "
                  "ratios can make the values oscillate."),
    ),
    Cap(
        key=K.euler_method,
        name="Euler's method",
        topic=ONE_STEP,
        method="explicit Euler steps y_{k+1} = y_k + h f(t_k, y_k)",
        assumptions=ONE_STEP_ASSUMPTIONS,
        primary="y_n",
        keywords=["euler method"],
        inputs=one_step_inputs(True),
        outputs=ONE_STEP_OUTPUTS,
        example=ONE_STEP_EXAMPLE,
        forms=[
            solved("Use Euler's method for dy/dt = t + y, y({t0:0}) = {y0:1}, h = {h:0.1}, n = {n:2}.", ONE_STEP_INPUTS,
                   "Euler's method for y' = t + y with y(0) = 1, step 0.1, two steps.",
                   "Apply explicit Euler to dy/dt = t + y from t0 = 0, y0 = 1 with h = 0.1 and n = 2.",
                   "Two Euler steps of size 0.1 for y' = t + y starting at y(0) = 1."),
            solved("Euler's method for dy/dt = -2*y with y({t0:0}) = {y0:3}, h = {h:0.25}, n = {n:4}.",
                   {"f": "-2*y", "t0": 0, "y0": 3, "h": 0.25, "n": 4},
                   "Four Euler steps of size 0.25 for y' = -2 y, y(0) = 3.",
                   "Apply Euler's method to dy/dt = -2*y, t0 = 0, y0 = 3, h = 0.25, n = 4."),
            invalid("Use Euler's method for dy/dt = t + y, y(0) = 1, h = -0.1, n = 2."),
        ],
        templates=["Use Euler's method for dy/dt = t + y, y(0) = 1, h = 0.1, n = 2.",
                   "Euler's method for dy/dt = -2*y with y(0) = 3, h = 0.25, n = 4."],
        purpose="Approximate the solution of y' = f(t, y), y(t0) = y0, after n explicit Euler steps of size h.",
        eq="y_{k+1} = y_{k} + h f(t_{k}, y_{k})",
        math="y_{k+1} = y_k + h \\, f(t_k, y_k) \\quad t_k = t_0 + k h",
        cond=None,
        short="After {in:n} Euler steps of size {in:h} the approximation is {out:y_n} at t = {out:t_n}.",
        standard=("Euler's method follows the tangent line: from each point it moves a step h along the slope "
                  "f(t_k, y_k) given by the equation, here f = {in:f}. Starting from y({in:t0}) = {in:y0}, "
                  "{in:n} steps of size {in:h} reach t = {out:t_n} with y = {out:y_n}. The method is first-order: "
                  "halving h roughly halves the error."),
    ),
    Cap(
        key=K.euler_error_exponential,
        name="Euler's method error for exponential growth",
        topic=A + "error analysis",
        method="Euler value y0 (1 + h k)^n against the exact y0 e^{k n h}",
        assumptions=["h > 0", "1 <= n <= 10000"],
        primary="error",
        inputs=[In("k", "rate constant"), In("y0", "initial value"), In("h", "step size (> 0)"),
                In("n", "number of steps", type="integer")],
        outputs=[Out("y_euler", "number", "Euler value y0 (1 + h k)^n"), Out("y_exact", "number", "exact value y0 e^{k n h}"),
                 Out("error", "number", "global error y_exact - y_euler"),
                 Out("relative_error", "number", "error relative to the exact value")],
        example=[("k", "1"), ("y0", "1"), ("h", "0.1"), ("n", "10")],
        forms=[
            solved("Euler's method error for y' = k y with k = {k:1}, y(0) = {y0:1}, h = {h:0.1}, n = {n:10}.",
                   {"k": 1, "y0": 1, "h": 0.1, "n": 10},
                   "How far is Euler's method from the exact solution of y' = y, y(0) = 1, after 10 steps of 0.1?",
                   "Global error of Euler's method for exponential growth: k = 1, y0 = 1, h = 0.1, n = 10.",
                   "Compare y0 (1 + h k)^n with y0 e^(k n h) for k = 1, y0 = 1, h = 0.1, n = 10."),
            needs("Euler's method error for y' = k y with k = 1, y(0) = 1, n = 10."),
        ],
        templates=["Euler's method error for y' = k y with k = 1, y(0) = 1, h = 0.1, n = 10."],
        purpose="Compare Euler's method on y' = k y, y(0) = y0, with the exact solution after n steps of size h: both values, the global error and the relative error.",
        eq="y_{Euler} = y_{0} (1 + h k)^{n}, y_{exact} = y_{0} e^{k n h}",
        math="y_{E} = y_0 (1 + h k)^n \\quad y(n h) = y_0 e^{k n h}",
        cond=["h > 0", "1 <= n <= 10000"],
        short="Euler's method gives {out:y_euler} against the exact {out:y_exact}, an error of {out:error}.",
        standard=("On y' = k y every Euler step multiplies the value by 1 + h k, while the exact solution grows by "
                  "e^(h k). After {in:n} steps of size {in:h} from y0 = {in:y0} with k = {in:k}, Euler gives "
                  "{out:y_euler} and the exact value is {out:y_exact}. The global error {out:error} is "
                  "{out:relative_error} of the exact value; it shrinks in proportion to h."),
    ),
    Cap(
        key=K.heat_ftcs_steps,
        name="Explicit finite-difference (FTCS) steps for the heat equation",
        topic=A + "finite differences",
        method="forward time, centred space",
        assumptions=["Dirichlet ends (held fixed)", "r > 0"],
        primary="u",
        inputs=[In("u", "grid values (first and last are boundary values)", type="vector", min_length=3, max_length=200),
                In("r", "mesh ratio alpha dt / dx^2 (> 0)"), In("n", "number of time steps", type="integer", min=1, max=1000)],
        outputs=[Out("u", "vector", "grid values after n steps"), Out("stable_ratio", "boolean", "r <= 1/2")],
        example=[("u", "0, 50, 100, 50, 0"), ("r", "0.25"), ("n", "1")],
        forms=[
            solved("Apply the explicit FTCS heat step to u = {u:[0, 50, 100, 50, 0]} with r = {r:0.25}, n = {n:1}.",
                   {"u": "0, 50, 100, 50, 0", "r": 0.25, "n": 1},
                   "One forward-time centred-space step of the heat equation for the grid 0, 50, 100, 50, 0 with r = 0.25.",
                   "FTCS heat equation step: u = [0, 50, 100, 50, 0], mesh ratio 0.25, one step.",
                   "Advance u = 0, 50, 100, 50, 0 by n = 1 explicit step with r = 0.25."),
            invalid("Apply the explicit FTCS heat step to u = [0, 50] with r = 0.25, n = 1."),
        ],
        templates=["Apply the explicit FTCS heat step to u = [0, 50, 100, 50, 0] with r = 0.25, n = 1."],
        purpose="Advance grid values of u_t = alpha u_xx by n explicit steps u_i <- u_i + r (u_{i+1} - 2 u_i + u_{i-1}), ends held fixed.",
        eq="u_{i} <- u_{i} + r (u_{i+1} - 2 u_{i} + u_{i-1}), r = α Δt/Δx^{2}",
        math="u_i^{n+1} = u_i^n + r (u_{i+1}^n - 2 u_i^n + u_{i-1}^n) \\quad r = \\frac{\\alpha \\Delta t}{\\Delta x^2}",
        cond=None,
        short=("The grid values are updated to {out:u} after {in:n} steps with mesh ratio {in:r}, which is stable if "
               "{in:r} <= 1/2."),
        standard=("Each explicit step replaces every interior value by itself plus r times the discrete second "
                  "difference of its neighbours, while the two end values stay fixed. Starting from {in:u}, "
                  "{in:n} steps with r = {in:r} give {out:u}. The scheme is stable only for r <= 1/2 (here: "
                  "{out:stable_ratio}); for larger r errors grow from step to step."),
    ),
    Cap(
        key=K.midpoint_method,
        name="Explicit midpoint method (RK2)",
        topic=ONE_STEP,
        method="second-order Runge-Kutta, slope at the midpoint",
        assumptions=ONE_STEP_ASSUMPTIONS,
        primary="y_n",
        keywords=["midpoint method"],
        inputs=one_step_inputs(True),
        outputs=ONE_STEP_OUTPUTS,
        example=ONE_STEP_EXAMPLE,
        forms=[
            solved("Apply the midpoint method to dy/dt = t + y, y({t0:0}) = {y0:1}, h = {h:0.1}, n = {n:2}.", ONE_STEP_INPUTS,
                   "Explicit midpoint method for y' = t + y with y(0) = 1, step 0.1, two steps.",
                   "Use RK2 (midpoint) on dy/dt = t + y from t0 = 0, y0 = 1 with h = 0.1 and n = 2.",
                   "Two midpoint steps of size 0.1 for y' = t + y starting at y(0) = 1."),
            needs("Apply the midpoint method to dy/dt = t + y, y(0) = 1, h = 0.1."),
        ],
        templates=["Apply the midpoint method to dy/dt = t + y, y(0) = 1, h = 0.1, n = 2."],
        purpose=("Approximate the solution of y' = f(t, y), y(t0) = y0, after n steps of size h with the explicit "
                 "midpoint method."),
        eq="y_{k+1} = y_{k} + h f(t_{k} + h/2, y_{k} + (h/2) f(t_{k}, y_{k}))",
        math="y_{k+1} = y_k + h \\, f\\lr(t_k + \\frac{h}{2}, y_k + \\frac{h}{2} f(t_k, y_k))",
        cond=None,
        short=("The approximate value of the solution at the final time is {out:y_n}, corresponding to the time "
               "point {out:t_n}."),
        standard=("The midpoint method first takes half an Euler step to estimate the solution at the middle of "
                  "the step, then advances the whole step with the slope found there. Starting from "
                  "y({in:t0}) = {in:y0} and repeating this for the requested number of steps of the given size "
                  "reaches t = {out:t_n} with y = {out:y_n}. Its error shrinks like the square of the step."),
    ),
    Cap(
        key=K.improved_euler_method,
        name="Improved Euler (Heun) method",
        topic=ONE_STEP,
        method="Heun predictor-corrector: average the slopes at both ends",
        assumptions=ONE_STEP_ASSUMPTIONS,
        primary="y_n",
        inputs=one_step_inputs(True),
        outputs=ONE_STEP_OUTPUTS,
        example=ONE_STEP_EXAMPLE,
        forms=[
            solved("Use the improved Euler method for dy/dt = t + y, y({t0:0}) = {y0:1}, h = {h:0.1}, n = {n:2}.", ONE_STEP_INPUTS,
                   "Heun's method for y' = t + y with y(0) = 1, step 0.1, two steps.",
                   "Apply improved Euler to dy/dt = t + y from t0 = 0, y0 = 1 with h = 0.1 and n = 2.",
                   "Two Heun predictor-corrector steps of size 0.1 for y' = t + y, y(0) = 1."),
            needs("Use the improved Euler method for dy/dt = t + y, y(0) = 1, h = 0.1."),
        ],
        templates=["Use the improved Euler method for dy/dt = t + y, y(0) = 1, h = 0.1, n = 2."],
        purpose=("Approximate the solution of y' = f(t, y), y(t0) = y0, after n steps of size h with the improved "
                 "Euler (Heun) method."),
        eq="ỹ = y_{k} + h f(t_{k}, y_{k}), y_{k+1} = y_{k} + (h/2)(f(t_{k}, y_{k}) + f(t_{k+1}, ỹ))",
        math="y_{k+1} = y_k + \\frac{h}{2} \\lr[f(t_k, y_k) + f(t_{k+1}, y_k + h f(t_k, y_k))]",
        cond=None,
        short="The approximation of the solution at time {out:t_n} is {out:y_n}.",
        standard=("Heun's method predicts the end of each step with an Euler step, then corrects it with the "
                  "average of the slopes at both ends. From y({val:t0}) = {val:y0}, {val:n} steps of size "
                  "{val:h} reach t = {out:t_n} with y = {out:y_n}. Averaging the two slopes makes the method "
                  "second-order accurate."),
    ),
    Cap(
        key=K.explicit_step_limit,
        name="Largest stable step of an explicit method for y' = lambda y",
        topic=A + "stability",
        method="bisection for |R(-x)| = 1 on the stability polynomial",
        assumptions=["lambda < 0"],
        primary="h_max",
        keywords=["stiff equations"],
        inputs=[In("method", "explicit method", type="choice", choices=["euler", "heun", "midpoint", "rk4"]),
                In("lam", "lambda (< 0)")],
        outputs=[Out("h_max", "number", "largest stable step"), Out("z_boundary", "number", "real stability boundary h lambda")],
        example=[("method", "euler"), ("lam", "-20")],
        forms=[
            solved("Largest stable step of the rk4 method for lam = {lam:-20}.", {"method": "rk4", "lam": -20},
                   "How large may the step of RK4 be for y' = lambda y with lambda = -20?",
                   "Stability limit h_max of the rk4 method on a decaying mode, lam = -20.",
                   "Maximum stable step size for rk4 with lambda = -20."),
            invalid("Largest stable step of the euler method for lam = 3."),
        ],
        templates=["Largest stable step of the rk4 method for lam = -20."],
        purpose="The absolute-stability step limit h_max of Euler, Heun, midpoint or RK4 on a decaying mode y' = lambda y (lambda < 0).",
        eq="|R(h λ)| <= 1: h_{max} = x^{*}/|λ|, |R(-x^{*})| = 1",
        math="|R(h \\lambda)| \\le 1 \\quad h_{max} = \\frac{x^{\\star}}{|\\lambda|}, \\, |R(-x^{\\star})| = 1",
        short=("The largest stable step is {out:h_max}, determined by the stability boundary {out:z_boundary} for "
               "the chosen method."),
        standard=("On y' = lambda y a one-step method multiplies the value by R(h lambda) each step, and the "
                  "numerical solution decays only while |R| <= 1. Along the negative real axis this holds up to "
                  "the boundary z = {out:z_boundary}, so for lambda = {in:lam} the step must not exceed "
                  "{out:h_max}. Larger steps make the approximation blow up although the true solution decays."),
    ),
    Cap(
        key=K.runge_kutta_4_system,
        name="RK4 for a system of two first-order equations",
        topic=A + "systems",
        method="classical RK4 applied to the vector (x, y)",
        assumptions=["h > 0"],
        primary="x_n",
        cond=None,
        inputs=[In("f", "x' = f(t, x, y)", type="text", max_length=200), In("g", "y' = g(t, x, y)", type="text", max_length=200),
                In("t0", "initial time"), In("x0", "initial x"), In("y0", "initial y"), In("h", "step size (> 0)"),
                In("n", "number of steps", type="integer", min=1, max=10000)],
        outputs=[Out("x_n", "number", "approximation of x(t0 + n h)"), Out("y_n", "number", "approximation of y(t0 + n h)"),
                 Out("t_n", "number", "final time")],
        example=[("f", "y"), ("g", "-x"), ("t0", "0"), ("x0", "1"), ("y0", "0"), ("h", "0.1"), ("n", "10")],
        forms=[
            solved("Use RK4 on the system dx/dt = y, dy/dt = -x with x(0) = {x0:1}, y(0) = {y0:0}, t0 = {t0:0}, h = {h:0.1}, n = {n:10}.",
                   {"f": "y", "g": "-x", "t0": 0, "x0": 1, "y0": 0, "h": 0.1, "n": 10},
                   "Classical Runge-Kutta for x' = y, y' = -x from x0 = 1, y0 = 0 at t0 = 0 with n = 10 steps of h = 0.1.",
                   "Integrate the system f = y, g = -x with RK4: t0 = 0, x0 = 1, y0 = 0, h = 0.1, n = 10.",
                   "Apply RK4 to dx/dt = y, dy/dt = -x starting at (1, 0), step 0.1, 10 steps from t0 = 0."),
            needs("Use RK4 on the system dx/dt = y, dy/dt = -x with x(0) = 1, y(0) = 0, t0 = 0, h = 0.1."),
        ],
        templates=["Use RK4 on the system dx/dt = y, dy/dt = -x with x(0) = 1, y(0) = 0, h = 0.1, n = 10."],
        purpose="Approximate x' = f(t, x, y), y' = g(t, x, y) with x(t0) = x0, y(t0) = y0 after n RK4 steps of size h.",
        eq="(x, y)_{k+1} = (x, y)_{k} + h (k_{1} + 2k_{2} + 2k_{3} + k_{4})/6",
        math="\\bf{u}_{k+1} = \\bf{u}_k + \\frac{h}{6} (\\bf{k}_1 + 2 \\bf{k}_2 + 2 \\bf{k}_3 + \\bf{k}_4) \\quad \\bf{u} = (x, y)",
        short="The final time is {out:t_n}, with approximations x = {out:x_n} and y = {out:y_n}.",
        standard=("RK4 treats the pair (x, y) as one vector: each stage evaluates both right-hand sides at the "
                  "same intermediate point, and the step uses the weighted average of the four stage slopes. "
                  "Starting at t0 = {val:t0} with steps of {val:h}, the method ends at x = {out:x_n} and "
                  "y = {out:y_n}."),
    ),
    Cap(
        key=K.amplification_factor,
        name="Stability function (amplification factor) of a one-step method",
        topic=A + "stability",
        method="R(z) at z = h lambda: the stability polynomial of an explicit method or the rational function of an implicit one",
        assumptions=["h > 0"],
        primary="R",
        keywords=["amplification factor"],
        inputs=[In("method", "one-step method", type="choice",
                   choices=["euler", "heun", "midpoint", "rk4", "backward euler", "trapezoidal"]),
                In("lam", "lambda (real)"), In("h", "step size (> 0)")],
        outputs=[Out("R", "number", "amplification factor R(h lambda)"), Out("abs_R", "number", "magnitude |R|"),
                 Out("stable", "boolean", "|R| <= 1"), Out("z", "number", "z = h lambda")],
        example=[("method", "rk4"), ("lam", "-10"), ("h", "0.2")],
        forms=[
            solved("Amplification factor of the rk4 method for lam = {lam:-10}, h = {h:0.2}.", {"method": "rk4", "lam": -10, "h": 0.2},
                   "Stability function R(h lambda) of RK4 with lambda = -10 and step 0.2.",
                   "Is rk4 stable on y' = -10 y with h = 0.2? Give R.",
                   "Evaluate the amplification factor for method rk4, lam = -10, h = 0.2."),
            solved("Amplification factor of the trapezoidal method for lam = {lam:3}, h = {h:1}.",
                   {"method": "trapezoidal", "lam": 3, "h": 1},
                   "Stability function of the trapezoidal rule with lambda = 3 and h = 1.",
                   "R(h lambda) for the trapezoidal method, lam = 3, step 1."),
            invalid("Amplification factor of the euler method for lam = -10, h = 0."),
        ],
        templates=["Amplification factor of the rk4 method for lam = -10, h = 0.2.",
                   "Amplification factor of the trapezoidal method for lam = 3, h = 1."],
        purpose="The factor R(z), z = h lambda, by which a one-step method multiplies the solution of y' = lambda y per step, its magnitude and whether the method is stable there.",
        eq="y_{k+1} = R(z) y_{k}, z = h λ; stable when |R(z)| <= 1",
        math="y_{k+1} = R(z) \\, y_k \\quad z = h \\lambda \\quad |R(z)| \\le 1",
        cond=["h > 0"],
        short="For z = {out:z} the amplification factor is {out:R}, of magnitude {out:abs_R}.",
        standard=("Applied to the test equation y' = lambda y, every one-step method multiplies the numerical "
                  "solution by the same factor R(z) each step, where z = h lambda. For the {in:method} method "
                  "with lambda = {in:lam} and h = {in:h}, z = {out:z} and R = {out:R}. The numerical solution "
                  "stays bounded only when |R| = {out:abs_R} is at most 1."),
    ),
    Cap(
        key=K.explicit_heat_stability,
        name="Stability of the explicit (FTCS) scheme for the heat equation",
        topic=A + "PDE stability",
        method="mesh ratio r = alpha dt / dx^2; the FTCS scheme is stable for r <= 1/2",
        assumptions=["alpha > 0", "dt > 0", "dx > 0"],
        primary="r",
        inputs=[In("alpha", "diffusivity (> 0)"), In("dt", "time step (> 0)"), In("dx", "grid spacing (> 0)")],
        outputs=[Out("r", "number", "mesh ratio alpha dt / dx^2"), Out("stable", "boolean", "r <= 1/2"),
                 Out("dt_max", "number", "largest stable time step dx^2 / (2 alpha)")],
        example=[("alpha", "1"), ("dt", "0.001"), ("dx", "0.05")],
        forms=[
            solved("Is the explicit heat scheme stable for alpha = {alpha:1}, dt = {dt:0.001}, dx = {dx:0.05}?",
                   {"alpha": 1, "dt": 0.001, "dx": 0.05},
                   "Mesh ratio of the FTCS scheme for diffusivity 1, time step 0.001 and grid spacing 0.05.",
                   "Stability of the explicit finite-difference heat equation: alpha = 1, dt = 0.001, dx = 0.05.",
                   "Find the mesh ratio and the largest stable time step for alpha = 1, dt = 0.001, dx = 0.05."),
            solved("Explicit heat stability with alpha = {alpha:0.5}, dt = {dt:0.01}, dx = {dx:0.1}.", {"alpha": 0.5, "dt": 0.01, "dx": 0.1},
                   "Is FTCS stable for diffusivity 0.5, dt = 0.01 and dx = 0.1?",
                   "Mesh ratio and largest stable step for alpha = 0.5, dt = 0.01, dx = 0.1."),
            invalid("Is the explicit heat scheme stable for alpha = 0, dt = 0.001, dx = 0.05?"),
        ],
        templates=["Is the explicit heat scheme stable for alpha = 1, dt = 0.001, dx = 0.05?",
                   "Explicit heat stability with alpha = 0.5, dt = 0.01, dx = 0.1."],
        purpose="The mesh ratio r = alpha dt / dx^2 of the explicit scheme for u_t = alpha u_xx, whether it meets r <= 1/2, and the largest stable time step.",
        eq="r = α Δt/Δx^{2} <= 1/2, Δt_{max} = Δx^{2}/(2α)",
        math="r = \\frac{\\alpha \\Delta t}{\\Delta x^2} \\le \\frac{1}{2} \\quad \\Delta t_{max} = \\frac{\\Delta x^2}{2 \\alpha}",
        cond=["\\alpha > 0", "\\Delta t > 0", "\\Delta x > 0"],
        short="The mesh ratio is {out:r}; the largest stable time step is {out:dt_max}.",
        standard=("The explicit FTCS scheme for u_t = alpha u_xx is stable only when the mesh ratio "
                  "r = alpha dt/dx^2 is at most 1/2; otherwise the highest-frequency grid mode is amplified every "
                  "step. For alpha = {in:alpha}, dt = {in:dt} and dx = {in:dx}, r = {out:r} (stable: "
                  "{out:stable}). The largest stable time step on this grid is dx^2/(2 alpha) = {out:dt_max}."),
    ),
]
