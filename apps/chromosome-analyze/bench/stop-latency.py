#!/usr/bin/python3
"""Measures how long chromosome-analyze takes from a SIGINT to its exit, over the whole run.

  stop-latency.py --program PATH [--before PATH] [--sample PNG] [--step S] [--until S] [--where]
                  [--kinds K,K]

Makes large synthetic images in a temporary folder: one two-tone blob filling most of a
2000 x 2000, 4000 x 4000 and 8000 x 8000 frame (a PNG of a few KB that decodes to one huge
component), the 8000 x 8000 blob also as JPEG, TIFF, BMP and PGM, and, given --sample, the
sample tiled to about 64 MP (many components). For each image it times one whole run, then
starts the program again and again, sends SIGINT after 0, S, 2 S, ... seconds (default 0.1)
until the run's end (or --until), and records the time from the signal to the exit and the exit
code (130 when the stop was honoured, 0 or 3 when the run finished first). With --where (needs
gdb) it attaches gdb at each time in a separate run and names the analysis function the worker
was in, so that each slow stop is pinned to its stage. With --before, the other build is measured the same way,
one after the other per image. Prints a Markdown table per image and build, a row per signal
time (latency, exit code, whether report.json was written, stage), then the median and worst
latency of the stopped runs.
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import cv2
import numpy as np

BACKGROUND = 30
INK = 200
BLOB_SIZES = (2000, 4000, 8000)
LARGE_FORMATS = ("jpg", "tif", "bmp", "pgm")
TILED_PIXELS = 64_000_000
POLL = 0.002  # seconds between looks at the child
GDB_TIMEOUT = 60
NAMESPACE = "chromosome_analyze::"


def blob(size):
    image = np.full((size, size), BACKGROUND, np.uint8)
    centre = (size // 2, size // 2)
    cv2.ellipse(image, centre, (size * 2 // 5, size // 4), 30, 0, 360, INK, -1)
    return image


def make_images(root, sample, kinds):
    images = []
    for size in BLOB_SIZES:
        name = "blob-%d" % size
        extensions = ("png",) + (LARGE_FORMATS if size == max(BLOB_SIZES) else ())
        for extension in extensions:
            kind = name if extension == "png" else "%s.%s" % (name, extension)
            if kinds and kind not in kinds:
                continue
            path = os.path.join(root, "%s.%s" % (name, extension))
            cv2.imwrite(path, blob(size))
            images.append((kind, path))
    if sample and (not kinds or "tiled" in kinds):
        tile = cv2.imread(sample, cv2.IMREAD_UNCHANGED)
        if tile is None:
            sys.exit("cannot read %s" % sample)
        repeats = max(1, round((TILED_PIXELS / (tile.shape[0] * tile.shape[1])) ** 0.5))
        path = os.path.join(root, "tiled.png")
        cv2.imwrite(path, np.tile(tile, (repeats, repeats) + (1,) * (tile.ndim - 2)))
        images.append(("tiled", path))
    return images


def heed_sigint():
    # A background job of a shell starts with SIGINT ignored, and the program keeps it so.
    signal.signal(signal.SIGINT, signal.SIG_DFL)


def start(program, image, out):
    return subprocess.Popen([program, "--quiet", "--out", out, image], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, preexec_fn=heed_sigint)


def wait(process):
    while process.poll() is None:
        time.sleep(POLL)
    return time.monotonic()


def whole_run(program, image, out):
    began = time.monotonic()
    process = start(program, image, out)
    return wait(process) - began


def stop_after(program, image, out, delay):
    report_path = os.path.join(out, "report.json")
    if os.path.exists(report_path):
        os.remove(report_path)
    process = start(program, image, out)
    time.sleep(delay)
    sent = time.monotonic()
    process.send_signal(signal.SIGINT)
    ended = wait(process)
    report = os.path.exists(report_path)
    return ended - sent, process.returncode, report


def frame_name(line):
    text = line.split(" in ", 1)[-1] if " in " in line else line.split(" ", 2)[-1]
    return text.split(" (")[0]


def stage_at(program, image, out, delay):
    """The innermost function of this project on the stack of the busiest thread at `delay`."""
    process = start(program, image, out)
    time.sleep(delay)
    try:
        trace = subprocess.run(["gdb", "-p", str(process.pid), "-batch", "-ex", "thread apply all bt"],
                               capture_output=True, text=True, timeout=GDB_TIMEOUT).stdout
    except subprocess.TimeoutExpired:
        trace = ""
    process.kill()
    process.wait()
    best = "(ended)"
    for thread in trace.split("\nThread ")[1:]:
        frames = [line for line in thread.splitlines() if line.startswith("#")]
        ours = [frame_name(line) for line in frames if NAMESPACE in line]
        if not ours or any("Batch::run" in name for name in ours[:1]):
            continue
        best = ours[0].replace(NAMESPACE, "")
        if "(anonymous namespace)::" in best:
            best = best.replace("(anonymous namespace)::", "")
    return best


def measure(name, label, program, image, root, step, where, until):
    """Prints a row per signal time as it is measured."""
    out = os.path.join(root, "out-%s" % abs(hash(label)))
    total = whole_run(program, image, out)
    print("\n### %s, %s (whole run %.2f s)\n" % (name, label, total))
    print("| signal at s | latency s | exit | report | stage |")
    print("|---:|---:|---:|---|---|")
    stopped = []
    delay = 0.0
    while delay < min(total, until):
        stage = stage_at(program, image, out, delay) if where else "-"
        latency, code, report = stop_after(program, image, out, delay)
        print("| %.2f | %.3f | %d | %s | %s |" % (delay, latency, code, "yes" if report else "no", stage))
        sys.stdout.flush()
        if code == 128 + signal.SIGINT:
            stopped.append(latency)
        delay += step
    if stopped:
        print("\nstopped runs: %d, latency median %.3f s, worst %.3f s" %
              (len(stopped), statistics.median(stopped), max(stopped)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--before")
    parser.add_argument("--sample")
    parser.add_argument("--step", type=float, default=0.1)
    parser.add_argument("--where", action="store_true")
    parser.add_argument("--until", type=float, default=float("inf"), help="last signal time, seconds")
    parser.add_argument("--kinds", default="", help="only these images, e.g. blob-8000,tiled")
    options = parser.parse_args()
    kinds = [kind for kind in options.kinds.split(",") if kind]
    with tempfile.TemporaryDirectory(prefix="stop-latency-") as root:
        images = make_images(root, options.sample, kinds)
        builds = [(options.program, options.program)] + ([(options.before, options.before)] if options.before else [])
        for name, image in images:
            for label, program in builds:
                measure(name, label, program, image, root, options.step, options.where, options.until)


if __name__ == "__main__":
    main()
