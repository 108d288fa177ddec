"""Capabilities of the area "linear systems"."""

from capdef import Cap, In, K, Out, solved, invalid, needs

A = "linear systems / "

CAPS = [
    Cap(
        key=K.phase_portrait_2x2,
        name="Linear 2x2 system: equilibrium type and stability (trace-determinant plane)",
        topic=A + "phase portraits",
        method="trace T, determinant D and T^2 - 4D of A in exact fractions; eigenvalues of s^2 - T s + D = 0",
        assumptions=["A a real 2x2 matrix"],
        primary="type",
        keywords=["phase portrait"],
        inputs=[In("A", "matrix A of x' = A x (2x2)", type="matrix")],
        outputs=[Out("type", "text", "phase portrait type"), Out("stability", "text", "stability of the origin"),
                 Out("lambda1", "number", "first eigenvalue"), Out("lambda2", "number", "second eigenvalue"),
                 Out("trace", "number", "trace T"), Out("det", "number", "determinant D")],
        example=[("A", "[[0, 1], [-2, -3]]")],
        forms=[
            solved("Classify the equilibrium of x' = A x with A = {A:[[0, 1], [-2, -3]]}.", {"A": "[[0, 1], [-2, -3]]"},
                   "Phase portrait type of the linear system with matrix [[0, 1], [-2, -3]].",
                   "Is the origin of x' = A x, A = [[0, 1], [-2, -3]], a node, a spiral or a saddle?",
                   "Trace, determinant and eigenvalues of A = [[0, 1], [-2, -3]]: what kind of equilibrium?"),
            solved("Classify the equilibrium of x' = A x with A = {A:[[1, -5], [1, 1]]}.", {"A": "[[1, -5], [1, 1]]"},
                   "Phase portrait of the linear system with A = [[1, -5], [1, 1]].",
                   "What type of equilibrium has x' = A x for A = [[1, -5], [1, 1]]?"),
            invalid("Classify the equilibrium of x' = A x with A = [[1, 2, 3], [3, 0, 1]]."),
        ],
        templates=["Classify the equilibrium of x' = A x with A = [[0, 1], [-2, -3]].",
                   "Classify the equilibrium of x' = A x with A = [[1, -5], [1, 1]]."],
        purpose="Type and stability of the equilibrium at the origin of x' = A x for a real 2x2 matrix, from its trace and determinant, with the two eigenvalues.",
        eq="λ^{2} - T λ + D = 0, T = tr A, D = det A",
        math="\\lambda^2 - T \\lambda + D = 0 \\quad T = \\tr A, \\, D = \\det A",
        cond=None,
        short="The origin is classified as {out:type} ({out:stability}), with eigenvalues {out:lambda1} and {out:lambda2}.",
        standard=("For x' = A x the eigenvalues solve lambda^2 - T lambda + D = 0, so the trace T = {out:trace} "
                  "and the determinant D = {out:det} decide the phase portrait: D < 0 gives a saddle, otherwise "
                  "the sign of T decides stability and the sign of T^2 - 4D decides between nodes and spirals. "
                  "Here the eigenvalues are {out:lambda1} and {out:lambda2}, so the origin is classified as {out:type} and "
                  "is {out:stability}."),
    ),
    Cap(
        key=K.linear_system_solution,
        name="Linear system x' = A x: solution at a time",
        topic=A + "solutions",
        method="x(t) = e^{tA} x0, matrix exponential by scaling and squaring of the Taylor series",
        assumptions=["A square, of size 1 to 6", "x0 has one entry per row of A"],
        primary="x1",
        keywords=["matrix exponential"],
        inputs=[In("A", "matrix A (n x n, n <= 6)", type="matrix"), In("x0", "initial vector x(0)", type="vector"),
                In("t", "time")],
        outputs=[Out("x", "vector", "state x(t)"), Out("x1", "number", "first component x1(t)")],
        example=[("A", "[[0, 1], [-2, -3]]"), ("x0", "1, 0"), ("t", "1")],
        forms=[
            solved("Solve x' = A x with A = {A:[[0, 1], [-2, -3]]} and x(0) = {x0:[1, 0]}; find x({t:1}).",
                   {"A": "[[0, 1], [-2, -3]]", "x0": "1, 0", "t": 1},
                   "State at t = 1 of the linear system with matrix [[0, 1], [-2, -3]] starting at [1, 0].",
                   "Compute e^(t A) x0 for A = [[0, 1], [-2, -3]], x0 = [1, 0], t = 1.",
                   "Linear system solution: A = [[0, 1], [-2, -3]], x0 = 1, 0, t = 1."),
            needs("Solve x' = A x with A = [[0, 1], [-2, -3]] and x(0) = [1, 0]."),
        ],
        templates=["Solve x' = A x with A = [[0, 1], [-2, -3]] and x(0) = [1, 0]; find x(1)."],
        purpose="The state x(t) = e^{tA} x0 of the linear system x' = A x at a time t, from the matrix exponential.",
        eq="x(t) = e^{tA} x_{0}",
        math="\\bf{x}(t) = e^{t A} \\bf{x}_0 \\quad e^{t A} = \\sum_{k=0}^{\\infty} \\frac{(t A)^k}{k!}",
        cond=["A \\in \\rm{ℝ}^{n \\times n}, \\, n <= 6", None],
        short="At time {in:t} the state is {out:x}; its first component is {out:x1}.",
        standard=("The solution of x' = A x is x(t) = e^(t A) x0, where the matrix exponential is the series "
                  "I + t A + (t A)^2/2! + ... . It is computed by scaling t A down, summing the Taylor series and "
                  "squaring back up. For A = {in:A} and x0 = {in:x0} the state at t = {in:t} is {out:x}, with "
                  "first component {out:x1}."),
    ),
    Cap(
        key=K.routh_hurwitz,
        name="Routh-Hurwitz stability test of a characteristic polynomial",
        topic=A + "stability",
        method="Routh array in exact fractions; sign changes in its first column count the roots in the right half-plane",
        assumptions=["degree 1 to 8, leading coefficient nonzero", "no root on the imaginary axis unless one lies in the right half-plane"],
        primary="stable",
        keywords=["routh-hurwitz"],
        inputs=[In("coeffs", "polynomial coefficients, highest power first", type="vector", min_length=2, max_length=9)],
        outputs=[Out("stable", "boolean", "all roots in the open left half-plane"),
                 Out("rhp_roots", "number", "number of roots in the right half-plane (sign changes)"),
                 Out("first_column", "vector", "first column of the Routh array")],
        example=[("coeffs", "1, 6, 11, 6")],
        forms=[
            solved("Is the polynomial s^3 + 6s^2 + 11s + 6 stable? Use the Routh-Hurwitz test with coeffs = {coeffs:[1, 6, 11, 6]}.",
                   {"coeffs": "1, 6, 11, 6"},
                   "Routh-Hurwitz test for the coefficients 1, 6, 11, 6.",
                   "How many roots of s^3 + 6 s^2 + 11 s + 6 lie in the right half-plane? coeffs = [1, 6, 11, 6].",
                   "Routh array of the characteristic polynomial with coefficients [1, 6, 11, 6]."),
            solved("Routh-Hurwitz test for s^3 + s^2 + 2s + 8 with coeffs = {coeffs:[1, 1, 2, 8]}.", {"coeffs": "1, 1, 2, 8"},
                   "Is s^3 + s^2 + 2 s + 8 stable? Coefficients 1, 1, 2, 8.",
                   "Count the right half-plane roots of the polynomial with coefficients [1, 1, 2, 8]."),
            invalid("Routh-Hurwitz test for s^2 + 4 with coeffs = [1, 0, 4]."),
        ],
        templates=["Is the polynomial s^3 + 6s^2 + 11s + 6 stable? Use the Routh-Hurwitz test with coeffs = [1, 6, 11, 6].",
                   "Routh-Hurwitz test for s^3 + s^2 + 2s + 8 with coeffs = [1, 1, 2, 8]."],
        purpose="Whether every root of a real polynomial lies in the open left half-plane, and how many lie in the right half-plane, from its Routh array.",
        eq="a_{0} s^{n} + a_{1} s^{n-1} + ... + a_{n}: sign changes in the first column = roots with Re s > 0",
        math="a_0 s^n + a_1 s^{n-1} + \\ldots + a_n \\quad \\text{roots with } \\Re s > 0 = \\text{sign changes in column 1}",
        cond=["1 <= n <= 8, \\, a_0 != 0", None],
        short="The polynomial has {out:rhp_roots} roots in the right half-plane; stable: {out:stable}.",
        standard=("The Routh array builds, row by row, from the coefficients {in:coeffs}; its first column is "
                  "{out:first_column}. Each change of sign down that column marks one root with positive real "
                  "part, so the polynomial has {out:rhp_roots} roots in the right half-plane, and the system is "
                  "stable exactly when there are none (stable: {out:stable})."),
    ),
    Cap(
        key=K.linear_system_stability,
        name="Stability of x' = A x (n x n) from the characteristic polynomial",
        topic=A + "stability",
        method="det(sI - A) by Faddeev-LeVerrier in exact fractions; the Routh array counts the eigenvalues with positive real part",
        assumptions=["A square, of size 1 to 8", "no eigenvalue on the imaginary axis unless one lies in the right half-plane"],
        primary="stable",
        inputs=[In("A", "square matrix A (n x n, n <= 8)", type="matrix")],
        outputs=[Out("stable", "boolean", "asymptotically stable (every eigenvalue with negative real part)"),
                 Out("unstable_eigenvalues", "number", "number of eigenvalues with positive real part"),
                 Out("char_poly", "vector", "coefficients of det(sI - A), highest power first")],
        example=[("A", "[[-1, 2, 0], [0, -3, 1], [1, 0, -2]]")],
        forms=[
            solved("Is x' = A x stable for A = {A:[[-1, 2, 0], [0, -3, 1], [1, 0, -2]]}?",
                   {"A": "[[-1, 2, 0], [0, -3, 1], [1, 0, -2]]"},
                   "Stability of the linear system with matrix [[-1, 2, 0], [0, -3, 1], [1, 0, -2]].",
                   "Characteristic polynomial and stability of A = [[-1, 2, 0], [0, -3, 1], [1, 0, -2]].",
                   "How many eigenvalues of [[-1, 2, 0], [0, -3, 1], [1, 0, -2]] have positive real part?"),
            invalid("Is x' = A x stable for A = [[0, 1], [-1, 0]]?"),
        ],
        templates=["Is x' = A x stable for A = [[-1, 2, 0], [0, -3, 1], [1, 0, -2]]?"],
        purpose="Whether x' = A x is asymptotically stable, from the characteristic polynomial det(sI - A) and its Routh array.",
        eq="det(sI - A) = s^{n} + c_{1} s^{n-1} + ... + c_{n}",
        math="\\det(s I - A) = s^n + c_1 s^{n-1} + \\ldots + c_n",
        cond=["A \\in \\rm{ℝ}^{n \\times n}, \\, 1 <= n <= 8", None],
        short="The system has {out:unstable_eigenvalues} eigenvalues with positive real part; stable: {out:stable}.",
        standard=("The eigenvalues of A = {in:A} are the roots of its characteristic polynomial det(sI - A), here "
                  "with the coefficients {out:char_poly}. The Routh array of that polynomial counts the "
                  "eigenvalues in the right half-plane without computing them: {out:unstable_eigenvalues}. "
                  "The system is asymptotically stable only when every eigenvalue has a negative real part "
                  "(stable: {out:stable})."),
    ),
]
