"""CPython references for the heat-equation grid procedures, timed by the
side-by-side run in compare.py: 1000 explicit (FTCS) steps with r = 0.25 and
1000 Crank-Nicolson steps with r = 1 on 200 grid values (0, then 198 times
100, then 0), each as a plain loop over Python floats with the procedure's
blow-up test, run twice as the procedure is (once more for its self-check).
Prints one JSON object with the median CPU seconds of a run over the repeats,
as the project's benchmarks report their medians."""

import json
import statistics
import sys
import time


def ftcs(u, r, n):
    for _ in range(n):
        nxt = [u[0]]
        for i in range(1, len(u) - 1):
            nxt.append(u[i] + r * ((u[i + 1] - 2 * u[i]) + u[i - 1]))
        nxt.append(u[-1])
        u = nxt
        if 1e100 < max(abs(v) for v in u):
            raise ValueError("the scheme blew up (unstable for r > 1/2)")
    return u


def crank_nicolson(u, r, n):
    m = len(u) - 2
    for _ in range(n):
        r2 = r / 2
        d = [(r2 * u[i - 1] + (1 - r) * u[i]) + r2 * u[i + 1] for i in range(1, m + 1)]
        d[0] += r2 * u[0]
        d[m - 1] += r2 * u[-1]
        a = (-r) / 2
        b = 1 + r
        c = (-r) / 2
        cp = [0.0] * m
        dp = [0.0] * m
        cp[0] = c / b
        dp[0] = d[0] / b
        for i in range(1, m):
            den = b - a * cp[i - 1]
            cp[i] = c / den
            dp[i] = (d[i] - a * dp[i - 1]) / den
        x = [0.0] * m
        x[m - 1] = dp[m - 1]
        for i in range(m - 2, -1, -1):
            x[i] = dp[i] - cp[i] * x[i + 1]
        u = [u[0]] + x + [u[-1]]
    return u


def median_of(fn, repeats):
    times = []
    for _ in range(repeats):
        start = time.process_time()
        fn()
        times.append(time.process_time() - start)
    return statistics.median(times)


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    grid = [0.0] + [100.0] * 198 + [0.0]

    def twice(step, r):
        return lambda: [step(list(grid), r, 1000) for _ in range(2)]

    print(json.dumps({
        "python": sys.version.split()[0],
        "ftcs_s": median_of(twice(ftcs, 0.25), repeats),
        "crank_nicolson_s": median_of(twice(crank_nicolson, 1.0), repeats),
    }))


if __name__ == "__main__":
    main()
