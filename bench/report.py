#!/usr/bin/python3
"""Prints the tables of docs/performance.md from one run of the benchmark programs.

  report.py centromere BENCH_BINARY     getCentromerePoints against the cross-section floor
  report.py curve BENCH_BINARY          parametricCurve and getPoints by number of points
  report.py scipy BENCH_BINARY          the curve fit side by side with SciPy's not-a-knot spline

The scipy table fits exactly the knots that the benchmark fits (the binary prints them with
--print-fit=N), times SciPy's CubicSpline(t, points, bc_type='not-a-knot') on them in the same
run, and checks that both give the same slopes, so that the two timings are of the same fit.
Every time is the best of R runs (default 5), taken in random order in one process.
Options: --sizes N,N,...  --repetitions R  --min-time SECONDS
"""
import argparse
import json
import subprocess
import sys
import timeit

CURVE_SIZES = [20, 50, 100, 200, 500, 1000, 2000, 5000, 20000]


def run_benchmarks(binary, name_regex, repetitions, min_time):
    """Runs the benchmarks whose names match, `repetitions` times each in random order, and
    returns ({name: best real time in us}, {name: that run's entry}, the run's context). The
    best of several runs is the figure least disturbed by other work on a shared machine."""
    command = [
        binary,
        "--benchmark_filter=" + name_regex,
        "--benchmark_format=json",
        "--benchmark_repetitions=%d" % repetitions,
        "--benchmark_enable_random_interleaving=true",
        "--benchmark_min_time=%g" % min_time,
        "--benchmark_time_unit=us",
    ]
    result = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True)
    report = json.loads(result.stdout)
    best = {}
    entries = {}
    for entry in report["benchmarks"]:
        if entry.get("error_occurred"):
            sys.exit("benchmark %s failed: %s" % (entry["name"], entry.get("error_message")))
        if entry.get("run_type") != "iteration":
            continue
        name = entry["run_name"]
        if name not in best or entry["real_time"] < best[name]:
            best[name] = entry["real_time"]
            entries[name] = entry
    return best, entries, report["context"]


def print_machine(context):
    print("Machine: %d CPUs at %s MHz, %s build of the benchmark library; %s"
          % (context["num_cpus"], context["mhz_per_cpu"], context["library_build_type"], context["date"]))
    print()


def size_regex(prefix, sizes):
    return "^%s/n:(%s)$" % (prefix, "|".join(str(n) for n in sizes))


def centromere_table(args):
    """getCentromerePoints against the floor, now and as it was. The library as it was is the
    library of now with its sampler's time swapped for the reference sampler's (the rest of the
    analysis is the same code): all four timed in this one run."""
    best, counters, context = run_benchmarks(
        args.binary, "^(getCentromerePoints|crossSectionFloor|sampler|referenceSampler)/", args.repetitions,
        args.min_time)
    print_machine(context)
    print("| N | maxOffset | positions | getCentromerePoints (us) | floor (us) | ratio to floor "
          "| before: ratio to floor | sampler / floor | reference sampler / floor | ns per N x maxOffset |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for name in sorted(best, key=lambda n: [int(p.split(":")[1]) for p in n.split("/")[1:]]):
        if not name.startswith("getCentromerePoints/"):
            continue
        arguments = name.split("/", 1)[1]
        axis = int(arguments.split("/")[0].split(":")[1])
        reach = int(arguments.split("/")[1].split(":")[1])
        ours = best[name]
        floor = best["crossSectionFloor/" + arguments]
        sampler = best["sampler/" + arguments]
        reference = best["referenceSampler/" + arguments]
        before = ours - sampler + reference
        print("| %d | %d | %d | %.1f | %.1f | %.2f | %.2f | %.2f | %.2f | %.2f |"
              % (axis, reach, counters[name]["positions"], ours, floor, ours / floor, before / floor,
                 sampler / floor, reference / floor, ours * 1000.0 / (axis * reach)))


def curve_table(args):
    """The fit and the resampling by size. getPoints as it was is the getPoints of now with its
    evaluation's time swapped for the matrix evaluation's (the rest is the same code): all timed
    in this one run."""
    sizes = args.sizes or CURVE_SIZES
    best, _, context = run_benchmarks(
        args.binary,
        size_regex("(parametricCurve|getPoints|tridiagonalSolve|denseSolve|curveEvaluation|matrixEvaluation)", sizes),
        args.repetitions, args.min_time)
    print_machine(context)
    print("| n | parametricCurve (us) | per point (ns) | getPoints (us) | per point (ns) "
          "| before: per point (ns) | evaluation per point (ns) | before (ns) "
          "| slope solve (us) | dense inverse (us) | dense / solve |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for n in sizes:
        fit = best["parametricCurve/n:%d" % n]
        whole = best["getPoints/n:%d" % n]
        evaluation = best["curveEvaluation/n:%d" % n]
        matrices = best["matrixEvaluation/n:%d" % n]
        before = whole - evaluation + matrices
        solve = best["tridiagonalSolve/n:%d" % n]
        dense = best.get("denseSolve/n:%d" % n)
        dense_columns = "%.1f | %.0f" % (dense, dense / solve) if dense is not None else "not run | "
        print("| %d | %.1f | %.0f | %.1f | %.0f | %.0f | %.1f | %.1f | %.1f | %s |"
              % (n, fit, fit * 1000.0 / n, whole, whole * 1000.0 / n, before * 1000.0 / n,
                 evaluation * 1000.0 / n, matrices * 1000.0 / n, solve, dense_columns))


def read_fit(binary, count):
    """The knots of the fit benchmark with our parameter values and slopes."""
    import numpy as np
    result = subprocess.run([binary, "--print-fit=%d" % count], check=True, stdout=subprocess.PIPE, text=True)
    rows = np.array([[float(v) for v in line.split()] for line in result.stdout.splitlines()])
    return rows[:, 0:2], rows[:, 2], rows[:, 3:5]


def scipy_fit(points):
    """What our fit does, the SciPy way: normalised chord length, then the not-a-knot spline."""
    import numpy as np
    from scipy.interpolate import CubicSpline
    steps = np.hypot(np.diff(points[:, 0]), np.diff(points[:, 1]))
    t = np.concatenate(([0.0], np.cumsum(steps)))
    t /= t[-1]
    return t, CubicSpline(t, points, bc_type="not-a-knot")


def scipy_seconds(points, repetitions):
    """Best of `repetitions` timings, as for our side."""
    timer = timeit.Timer(lambda: scipy_fit(points))
    loops, _ = timer.autorange()
    return min(timer.repeat(repeat=repetitions, number=loops)) / loops


def scipy_table(args):
    import numpy as np
    sizes = args.sizes or CURVE_SIZES
    best, _, context = run_benchmarks(args.binary, size_regex("parametricCurve", sizes),
                                         args.repetitions, args.min_time)
    print_machine(context)
    print("| n | ours (us) | SciPy (us) | ours / SciPy | largest slope difference (relative) |")
    print("|---:|---:|---:|---:|---:|")
    for n in sizes:
        points, our_t, our_slopes = read_fit(args.binary, n)
        t, spline = scipy_fit(points)
        their_slopes = spline(our_t, 1)
        difference = np.max(np.abs(our_slopes - their_slopes)) / np.max(np.abs(their_slopes))
        ours = best["parametricCurve/n:%d" % n]
        theirs = scipy_seconds(points, args.repetitions) * 1e6
        print("| %d | %.1f | %.1f | %.3f | %.1e |" % (n, ours, theirs, ours / theirs, difference))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("table", choices=["centromere", "curve", "scipy"])
    parser.add_argument("binary")
    parser.add_argument("--sizes", type=lambda text: [int(v) for v in text.split(",")])
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--min-time", type=float, default=0.2)
    args = parser.parse_args()
    {"centromere": centromere_table, "curve": curve_table, "scipy": scipy_table}[args.table](args)


if __name__ == "__main__":
    main()
