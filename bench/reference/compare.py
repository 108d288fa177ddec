"""Times the hot paths beside their references in one run, in turns, and prints
the ratios (project / reference; below 1 the project is faster).

    python3 bench/reference/compare.py [--build build/bench] [--rounds 5]

Needs the benchmark programs (make bench, or cmake --build build/bench), the
python3 on PATH for the CPython references and /usr/bin/python3 with
python3-sympy for the root isolator. All times are CPU times; each figure is the
median over the rounds, each ratio the median of the per-round ratios."""

import argparse
import json
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# (label, program, benchmark name)
PROJECT = [
    ("rk4", "numerical_bench", "BM_RungeKutta4TPlusY"),
    ("fn_call", "helpers_bench", "BM_FloatFunctionCallTenNodes"),
    ("stability8", "pde_bench", "BM_LinearSystemStability8x8"),
    ("roots24", "pysym_bench", "BM_RealRootsRationalDegree24"),
    ("kernel_cos", "mpf_bench", "BM_(Kernel|Mpfr)Cos/(64|1024)"),
]

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def run_benchmark(build, program, name):
    """CPU seconds per iteration of each benchmark matching name."""
    out = subprocess.run(
        [os.path.join(build, "bench", program), f"--benchmark_filter=^{name}$",
         "--benchmark_format=json", "--benchmark_min_time=0.3"],
        check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        result[b["name"]] = b["cpu_time"] * UNITS[b["time_unit"]]
    return result


def run_reference(python, script):
    out = subprocess.run([python, os.path.join(HERE, script)], check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()

    rows = {}  # name -> list of per-round seconds

    def add(name, seconds):
        rows.setdefault(name, []).append(seconds)

    pairs = []  # (label, project name, reference name, goal)
    for r in range(args.rounds):
        print(f"round {r + 1} of {args.rounds}", file=sys.stderr)
        for _, program, name in PROJECT:
            for bench, seconds in run_benchmark(args.build, program, name).items():
                add(bench, seconds)
        py = run_reference("python3", "rk4_reference.py")
        add("cpython rk4 loop", py["rk4_loop_s"])
        add("python lambda call", py["lambda_call_s"])
        sym = run_reference("/usr/bin/python3", "roots_reference.py")
        add("sympy Poly.intervals", sym["intervals_s"])

    pairs = [
        ("runge_kutta_4, f = t + y, n = 10000 (self-check included)",
         "BM_RungeKutta4TPlusY", "cpython rk4 loop", "<= 1 (aim 0.3)"),
        ("_fn call, ten-node expression", "BM_FloatFunctionCallTenNodes",
         "python lambda call", "<= 50 ns"),
        ("real-root isolation, degree 24, rational roots", "BM_RealRootsRationalDegree24",
         "sympy Poly.intervals", "<= 2"),
        ("cos kernel at 64 bits", "BM_KernelCos/64", "BM_MpfrCos/64", "<= 1.5"),
        ("cos kernel at 1024 bits", "BM_KernelCos/1024", "BM_MpfrCos/1024", "<= 1.5"),
    ]

    def fmt(seconds):
        for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
            if seconds >= scale:
                return f"{seconds / scale:.3g} {unit}"
        return f"{seconds / 1e-9:.3g} ns"

    print(f"{'what':52} {'project':>10} {'reference':>10} {'ratio':>6}  goal")
    for label, mine, ref, goal in pairs:
        ratios = [a / b for a, b in zip(rows[mine], rows[ref])]
        print(f"{label:52} {fmt(statistics.median(rows[mine])):>10} "
              f"{fmt(statistics.median(rows[ref])):>10} {statistics.median(ratios):6.2f}  {goal}")
    stab = statistics.median(rows["BM_LinearSystemStability8x8"])
    print(f"{'linear_system_stability, 8 x 8 doubles':52} {fmt(stab):>10} {'':>10} {'':>6}  <= 1 ms")


if __name__ == "__main__":
    main()
