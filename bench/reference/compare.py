"""Times the hot paths beside their references in one run, in turns, and prints
the ratios (project / reference; below 1 the project is faster).

    python3 bench/reference/compare.py [--build build/bench] [--rounds 5]
        [--window build/release/desktop/velnor] [--window-before OTHER_VELNOR]

Needs the benchmark programs (make bench, or cmake --build build/bench), the
python3 on PATH for the CPython references and /usr/bin/python3 with
python3-sympy for the root isolator. All times are CPU times. Like is compared
with like: in each round a project figure is the median of its benchmark's
repetitions and a reference figure the median of its script's repeats; each
figure printed is the median over the rounds and, in brackets, their range;
each ratio the median of the per-round ratios with their range. A procedure
that checks itself by computing again is timed with the check against two
reference loops and without it against one.

With --window the program itself is measured on a virtual display of its own
(Xvfb): the CPU time from start to its first frame (as the program logs it in
a --screenshot run of the home page), at a first start with a new data folder
and at a later one, and of that later whole run, beside the CPU
time of `python3 -c "import sympy, mpmath"`; the resident size and the CPU use
of a window left idle for 10 s, alone and driven by --control. --window-before measures another build of the program in the
same turns, for a side-by-side comparison."""

import argparse
import json
import os
import re
import resource
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# (program, benchmark name pattern)
PROJECT = [
    ("numerical_bench", "BM_RungeKutta4TPlusY(ComputeOnly)?"),
    ("helpers_bench", "BM_FloatFunctionCallTenNodes"),
    ("pde_bench", "BM_LinearSystemStability8x8"),
    ("pysym_bench", "BM_RealRootsRationalDegree24"),
    ("mpf_bench", "BM_(Kernel|Mpfr)Cos/(64|1024)"),
    ("numerical_bench", "BM_(HeatFtcs|CrankNicolson)Steps/1000"),
    ("app_figures_bench", "BM_CatalogueFigures/.*"),
    ("app_figures_bench", "BM_EditToFigures/.*"),
]

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def run_benchmark(build, program, name):
    """Seconds per iteration of each benchmark matching name (CPU time, or the
    manual time of the benchmarks that set one), and their counters."""
    out = subprocess.run(
        [os.path.join(build, "bench", program), f"--benchmark_filter=^{name}$",
         "--benchmark_format=json", "--benchmark_min_time=0.1",
         "--benchmark_repetitions=5"],
        check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        key = b["run_name"] if "run_name" in b else b["name"]
        manual = "manual_time" in key
        seconds = (b["real_time"] if manual else b["cpu_time"]) * UNITS[b["time_unit"]]
        key = key.replace("/manual_time", "").replace("/iterations:1", "").split("/repeats:")[0]
        counters = {k: v for k, v in b.items() if k.endswith("_ms") or k == "figures"}
        result.setdefault(key, []).append((seconds, counters))
    return result


def run_reference(python, script):
    out = subprocess.run([python, os.path.join(HERE, script)], check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)


def child_cpu(args, env=None):
    """CPU seconds (user and system) of one child run to its end."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(args, check=True, env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


# --- The window ------------------------------------------------------------------------

class Display:
    """A virtual X display of its own for the window measurements."""

    def __enter__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1320x860x24", "-nolisten",
             "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.server.terminate()
        self.server.wait()


def window_env(display, data):
    env = dict(os.environ)
    env["DISPLAY"] = display.name
    env.pop("WAYLAND_DISPLAY", None)
    env["XDG_DATA_HOME"] = data
    return env


def process_cpu(pid):
    """CPU seconds a running process has used so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def wait_for_log(data, text, limit=60.0):
    path = os.path.join(data, "velnor", "velnor.log")
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if os.path.exists(path) and text in open(path, errors="replace").read():
            return True
        time.sleep(0.1)
    return False


def first_frame_cpu(velnor, display):
    """(CPU seconds to the first frame of a first start, the same of a later
    start, CPU seconds of that later start's whole run) of --screenshot runs.
    The first start has a new data folder; the later one finds what the first
    left there (the built font atlas). The program logs the CPU time its first
    frame took ("first frame drawn after N ms of CPU time"); the run itself goes
    on to let the window settle, draw several more frames and write the
    picture. A build without that line counts as its whole run."""
    with tempfile.TemporaryDirectory() as data:
        log = os.path.join(data, "velnor", "velnor.log")
        results = []
        for start in range(2):
            shot = os.path.join(data, f"home{start}.png")
            whole = child_cpu([velnor, "--screenshot", shot], window_env(display, data))
            found = re.findall(r"first frame drawn after (\d+) ms of CPU time",
                               open(log, errors="replace").read() if os.path.exists(log) else "")
            # The log of the data folder holds both starts: this start's line is the last.
            results.append((int(found[-1]) / 1000.0 if len(found) == start + 1 else whole, whole))
        return results[0][0], results[1][0], results[1][1]


def idle_window(velnor, display, driven, idle_seconds=10.0):
    """(resident MB, CPU share of one core) of a window left alone: the home
    page of a plain window, or a driven window that has opened and computed a
    capability and waits for its next control line."""
    with tempfile.TemporaryDirectory() as data:
        args = [velnor] + (["--control"] if driven else [])
        child = subprocess.Popen(args, env=window_env(display, data), stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            if driven:
                child.stdin.write("open differential_equations/runge_kutta_4\nwait idle\n")
                child.stdin.flush()
                for _ in range(2):
                    child.stdout.readline()
            elif not wait_for_log(data, "window open"):
                raise RuntimeError("the window did not open")
            time.sleep(4.0)  # the first frames, the warm-up search
            rss = resident_mb(child.pid)
            cpu0, t0 = process_cpu(child.pid), time.monotonic()
            time.sleep(idle_seconds)
            share = (process_cpu(child.pid) - cpu0) / (time.monotonic() - t0)
            return rss, share
        finally:
            if child.poll() is None:
                child.send_signal(signal.SIGTERM)
            try:
                child.communicate(timeout=30)
            except subprocess.TimeoutExpired:
                child.kill()
                child.communicate()


# --- The run -----------------------------------------------------------------------------

def fmt(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
        if abs(seconds) >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def spread(values, show):
    return f"{show(statistics.median(values))} [{show(min(values))}-{show(max(values))}]"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--window", help="the velnor program to measure on a virtual display")
    parser.add_argument("--window-before", help="another velnor build measured beside it")
    args = parser.parse_args()

    rows = {}  # name -> list of per-round values
    counters = {}  # benchmark -> counter -> per-round values

    def add(name, value):
        rows.setdefault(name, []).append(value)

    windows = [("now", args.window)] if args.window else []
    if args.window_before:
        windows.append(("before", args.window_before))

    for r in range(args.rounds):
        print(f"round {r + 1} of {args.rounds}", file=sys.stderr)
        for program, name in PROJECT:
            for bench, runs in run_benchmark(args.build, program, name).items():
                add(bench, statistics.median(s for s, _ in runs))
                for k in runs[0][1]:
                    counters.setdefault(bench, {}).setdefault(k, []).append(
                        statistics.median(c[k] for _, c in runs))
        py = run_reference("python3", "rk4_reference.py")
        add("cpython rk4 loop", py["rk4_loop_s"])
        add("cpython rk4, two loops", py["rk4_two_loops_s"])
        add("python lambda call", py["lambda_call_s"])
        sym = run_reference("/usr/bin/python3", "roots_reference.py")
        add("sympy Poly.intervals", sym["intervals_s"])
        heat = run_reference("python3", "heat_reference.py")
        add("cpython ftcs loop", heat["ftcs_s"])
        add("cpython crank-nicolson loop", heat["crank_nicolson_s"])
        if windows:
            add("import sympy, mpmath",
                child_cpu(["/usr/bin/python3", "-c", "import sympy, mpmath"]))
            with Display() as display:
                for label, velnor in windows:
                    cold, first, whole = first_frame_cpu(velnor, display)
                    add(f"first frame, first start {label}", cold)
                    add(f"first frame {label}", first)
                    add(f"screenshot run {label}", whole)
                    rss, share = idle_window(velnor, display, False)
                    add(f"resident {label}", rss)
                    add(f"idle {label}", share)
                    _, share = idle_window(velnor, display, True)
                    add(f"idle driven {label}", share)

    pairs = [
        ("runge_kutta_4, f = t + y, n = 10000, self-check vs two loops",
         "BM_RungeKutta4TPlusY", "cpython rk4, two loops", "<= 1 (aim 0.3)"),
        ("runge_kutta_4, f = t + y, n = 10000, computed once vs one loop",
         "BM_RungeKutta4TPlusYComputeOnly", "cpython rk4 loop", "<= 1 (aim 0.3)"),
        ("_fn call, ten-node expression", "BM_FloatFunctionCallTenNodes",
         "python lambda call", "<= 50 ns"),
        ("real-root isolation, degree 24, rational roots", "BM_RealRootsRationalDegree24",
         "sympy Poly.intervals", "<= 2"),
        ("cos kernel at 64 bits", "BM_KernelCos/64", "BM_MpfrCos/64", "<= 1.5"),
        ("cos kernel at 1024 bits", "BM_KernelCos/1024", "BM_MpfrCos/1024", "<= 1.5"),
        ("heat_ftcs_steps, 200 values, n = 1000 (self-check included)",
         "BM_HeatFtcsSteps/1000", "cpython ftcs loop", "< 0.5"),
        ("crank_nicolson_steps, 200 values, n = 1000 (self-check incl.)",
         "BM_CrankNicolsonSteps/1000", "cpython crank-nicolson loop", "< 0.73"),
    ]
    for label, _ in windows:
        pairs.append((f"first frame ({label}) vs import sympy, mpmath",
                      f"first frame {label}", "import sympy, mpmath", "< 0.7"))
        pairs.append((f"first frame, first start ({label}) vs the same",
                      f"first frame, first start {label}", "import sympy, mpmath", ""))
        pairs.append((f"whole --screenshot run ({label}) vs the same",
                      f"screenshot run {label}", "import sympy, mpmath", ""))

    print(f"{'what':62} {'project':>22} {'reference':>22} {'ratio':>16}  goal")
    for label, mine, ref, goal in pairs:
        if mine not in rows or ref not in rows:
            continue
        ratios = [a / b for a, b in zip(rows[mine], rows[ref])]
        print(f"{label:62} {spread(rows[mine], fmt):>22} {spread(rows[ref], fmt):>22} "
              f"{spread(ratios, lambda v: f'{v:.2f}'):>16}  {goal}")

    def single(label, name, show, goal):
        if name in rows:
            print(f"{label:62} {spread(rows[name], show):>22} {'':>22} {'':>16}  {goal}")

    single("linear_system_stability, 8 x 8 doubles", "BM_LinearSystemStability8x8", fmt,
           "<= 1 ms")
    # Run as repetitions, so its name carries their settings.
    catalogue = next((n for n in rows if n.startswith("BM_CatalogueFigures")),
                     "BM_CatalogueFigures")
    single("the catalogue's figures: solve, SVG and pixels at scale 2", catalogue, fmt,
           "< 30 % of before")
    for bench in sorted(counters):
        if not bench.startswith("BM_EditToFigures"):
            continue
        c = counters[bench]
        key = bench.split("/", 1)[1]
        for counter, what in (("answer_ms", "answer"), ("first_figure_ms", "first figure"),
                              ("all_figures_ms", "all figures")):
            if counter in c:
                values = [v / 1000.0 for v in c[counter]]
                print(f"{'edit of ' + key + ' -> ' + what + ' (wall)':62} "
                      f"{spread(values, fmt):>22}")
    for label, _ in windows:
        single(f"resident size of an idle window ({label}), MB", f"resident {label}",
               lambda v: f"{v:.0f}", "< 120")
        single(f"CPU of an idle window over 10 s ({label}), % of a core", f"idle {label}",
               lambda v: f"{100 * v:.2f}", "< 1")
        single(f"the same driven by --control ({label}), % of a core",
               f"idle driven {label}", lambda v: f"{100 * v:.2f}", "< 1")


if __name__ == "__main__":
    main()
