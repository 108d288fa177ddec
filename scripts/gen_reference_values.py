#!/usr/bin/python3
"""Writes the reference tables that differential-equations/tests/reference_*_test.cpp read.

For every capability of the model it draws valid inputs spread over magnitudes (1e-300 to
1e300 where a range allows it, values at and next to every boundary, times near 0), a few
invalid ones, the examples that issue reports named, and the ordinary special values of
textbook exercises (zero and unit coefficients, small integers, the doubles of short
fractions, diagonal, symmetric, nilpotent and rotation matrices, polynomials with roots on
the imaginary axis or symmetric about 0, solutions through 0); it computes the true outputs
independently with mpmath and sympy at 50 significant digits and states, per case, what a
right answer is: the values with a tolerance tied to the 12-digit display and widened by
the output's condition number, or a refusal in words when no answer exists or the true
result leaves the double range.

Run with Debian's interpreter, which has python3-mpmath and python3-sympy:
    /usr/bin/python3 scripts/gen_reference_values.py [topic ...]
The output is deterministic for a given seed; the tests need no Python.
"""

import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "reference"))

try:
    import mpmath  # noqa: F401
    import sympy  # noqa: F401
except ImportError:
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

import refcore  # noqa: E402

SEED = 22
OUT_DIR = os.path.join(HERE, "..", "differential-equations", "tests", "reference")

TOPICS = {
    "first_order": "ref_first_order",
    "second_order": "ref_second_order",
    "laplace": "ref_laplace",
    "numerical": "ref_numerical",
    "linear_systems": "ref_linear_systems",
    "pde": "ref_pde",
    "dynamical": "ref_dynamical",
}


def write_topic(topic, module_name):
    module = __import__(module_name)
    start = time.time()
    cases = refcore.generate(module.CAPS, f"{SEED}:{topic}")
    table = {
        "topic": topic,
        "generator": "scripts/gen_reference_values.py",
        "seed": SEED,
        "base_rtol": refcore.BASE_RTOL,
        "keys": [c.key for c in module.CAPS],
        "cases": cases,
    }
    os.makedirs(OUT_DIR, exist_ok=True)
    path = os.path.join(OUT_DIR, f"{topic}.json")
    with open(path, "w") as f:
        f.write("{\n")
        head = [k for k in table if k != "cases"]
        for k in head:
            f.write(f" {json.dumps(k)}: {json.dumps(table[k])},\n")
        f.write(' "cases": [\n')
        f.write(",\n".join("  " + json.dumps(c, separators=(",", ":")) for c in cases))
        f.write("\n ]\n}\n")
    counts = {}
    for c in cases:
        counts[c["want"]] = counts.get(c["want"], 0) + 1
    print(f"{topic}: {len(cases)} cases {counts} in {time.time() - start:.1f} s -> {path}")


def main(argv):
    topics = argv[1:] or list(TOPICS)
    for t in topics:
        write_topic(t, TOPICS[t])


if __name__ == "__main__":
    main(sys.argv)
