"""The continued-fraction real-root isolator of a Python CAS (sympy's
Poly.intervals), timed by the side-by-side run in compare.py on the degree-24
product of (3x - k) for k = -12 .. 11. Needs python3-sympy; prints one JSON
object with the median CPU seconds of one isolation over the repeats, as the
project's benchmark reports its median."""

import json
import statistics
import sys
import time

from sympy import Poly, symbols


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    x = symbols("x")
    expr = 1
    for k in range(-12, 12):
        expr *= 3 * x - k
    p = Poly(expr, x)
    times = []
    for _ in range(repeats):
        start = time.process_time()
        p.intervals()
        times.append(time.process_time() - start)
    print(json.dumps({"intervals_s": statistics.median(times)}))


if __name__ == "__main__":
    main()
