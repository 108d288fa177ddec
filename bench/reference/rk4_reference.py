"""CPython references for the compiled user functions, timed by the side-by-side
run in compare.py: the RK4 loop of runge_kutta_4 (y' = t + y from (0, 1),
h = 1e-3, n = 10000), once (as the procedure computes) and twice (as the
procedure computes and then checks itself by computing again), and one call of
a Python lambda of the ten-node expression t*y - 2*t + y/3. Prints one JSON
object with the median CPU seconds of each over the repeats, as the project's
benchmarks report their medians."""

import json
import statistics
import sys
import time


def rk4(f, t0, y0, h, n):
    y = y0
    for i in range(n):
        t = t0 + i * h
        t_next = t0 + (i + 1) * h
        k1 = f(t, y)
        hk1 = h * k1
        t_mid = t + h / 2
        k2 = f(t_mid, y + hk1 / 2)
        k3 = f(t_mid, y + h * k2 / 2)
        k4 = f(t_next, y + h * k3)
        y = y + h * (k1 + 2 * k2 + 2 * k3 + k4) / 6
    return y


def median_of(fn, repeats):
    times = []
    for _ in range(repeats):
        start = time.process_time()
        fn()
        times.append(time.process_time() - start)
    return statistics.median(times)


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    f = lambda t, y: t + y  # noqa: E731
    g = lambda t, y: t * y - 2 * t + y / 3  # noqa: E731
    calls = 200000

    def lambda_calls():
        t = 0.0
        for _ in range(calls):
            g(t, 2.0)
            t += 1e-4

    def empty_loop():
        t = 0.0
        for _ in range(calls):
            t += 1e-4

    per_call = (median_of(lambda_calls, repeats) - median_of(empty_loop, repeats)) / calls
    print(json.dumps({
        "python": sys.version.split()[0],
        "rk4_loop_s": median_of(lambda: rk4(f, 0.0, 1.0, 1e-3, 10000), repeats),
        "rk4_two_loops_s": median_of(
            lambda: [rk4(f, 0.0, 1.0, 1e-3, 10000) for _ in range(2)], repeats),
        "lambda_call_s": per_call,
    }))


if __name__ == "__main__":
    main()
