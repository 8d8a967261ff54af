#!/usr/bin/python3
"""Times chromosome-analyze on batches of images against the read+write floor, side by side.

  program.py --program PATH --floor PATH --sample PNG [--before PATH] [options]

Makes three batches in a temporary folder: copies of the sample, of the sample upscaled twice
(cubic) and of a 3 x 3 tiling of it (2160 x 1260 for the bundled sample). For every batch and
worker count it runs, in turn and each into a fresh output folder, the floor (read-write-floor:
read each image, write one colour PNG of its size with OpenCV's default settings), the program,
the program with --profiles and, given --before, another build of the program the same two ways.
Each figure is the best wall time of R rounds of the whole process, start-up and report
included. Prints Markdown tables: ms per image, the ratio to the floor, images per second per
core and the speed-up over one worker.
With --png-settings PATH (png-settings), it then writes the pictures of one image of each
batch with the program and prints what each PNG setting costs to encode them and how large
they come out, relative to OpenCV's compression level 6 ("unfiltered ..." is the program's encoder).
Options: --images N,N,N (sample, twice, tiled)  --workers 1,2,4,8,15  --rounds R
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import cv2
import numpy as np

TILES = 3


def make_batches(sample_path, counts, root):
    sample = cv2.imread(sample_path, cv2.IMREAD_UNCHANGED)
    if sample is None:
        sys.exit("cannot read %s" % sample_path)
    kinds = [
        ("sample", sample),
        ("twice", cv2.resize(sample, None, fx=2, fy=2, interpolation=cv2.INTER_CUBIC)),
        ("tiled", np.tile(sample, (TILES, TILES) + (1,) * (sample.ndim - 2))),
    ]
    batches = []
    for (name, image), count in zip(kinds, counts):
        folder = os.path.join(root, name)
        os.makedirs(folder)
        first = os.path.join(folder, "%s-000.png" % name)
        cv2.imwrite(first, image)
        for i in range(1, count):
            shutil.copyfile(first, os.path.join(folder, "%s-%03d.png" % (name, i)))
        batches.append((name, folder, count, "%d x %d" % (image.shape[1], image.shape[0])))
    return batches


def wall_time(command, out_dir):
    shutil.rmtree(out_dir, ignore_errors=True)
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def runners(args, folder, out_dir):
    """(label, command) of everything timed on one batch, the floor first."""
    listed = [("floor", [args.floor, folder, "--out", out_dir])]
    programs = [("program", args.program)] + ([("before", args.before)] if args.before else [])
    for label, binary in programs:
        listed.append((label, [binary, folder, "--out", out_dir]))
        listed.append((label + " --profiles", [binary, folder, "--out", out_dir, "--profiles"]))
    return listed


def measure(args, batch, workers, out_dir):
    """{label: best wall time in s} over the rounds, the runs of one round in turn."""
    _, folder, _, _ = batch
    best = {}
    for _ in range(args.rounds):
        for label, command in runners(args, folder, out_dir):
            seconds = wall_time(command + ["--jobs", str(workers)], out_dir)
            best[label] = min(best.get(label, seconds), seconds)
    return best


def print_table(batch, rows, labels):
    name, _, count, size = batch
    print("### %s: %d images of %s" % (name, count, size))
    print()
    header = ["workers"]
    for label in labels:
        header.append("%s (ms/image)" % label)
        if label != "floor":
            header.append("%s / floor" % label)
    header += ["program images/s per core", "program speed-up", "floor speed-up"]
    print("| " + " | ".join(header) + " |")
    print("|" + "---:|" * len(header))
    one_worker = rows[0][1]
    for workers, best in rows:
        cells = [str(workers)]
        for label in labels:
            cells.append("%.1f" % (1000.0 * best[label] / count))
            if label != "floor":
                cells.append("%.2f" % (best[label] / best["floor"]))
        cells.append("%.1f" % (count / best["program"] / workers))
        for label in ("program", "floor"):
            speed_up = one_worker[label] / best[label]
            cells.append("%.2f (%.2f N)" % (speed_up, speed_up / workers))
        print("| " + " | ".join(cells) + " |")
    print()
    sys.stdout.flush()


PNG_ROWS = ["opencv-default"] + ["level %d default" % level for level in range(10)] + [
    "level %d %s" % (level, strategy) for level in (1, 3) for strategy in ("filtered", "huffman", "rle", "fixed")] + [
    "unfiltered level %d" % level for level in (1, 2, 3, 4, 6)]
PNG_REFERENCE = "level 6 default"


def png_settings(args, batches, root):
    """Times every PNG setting on the overlays and on the profile plots of one image per batch."""
    one_each = os.path.join(root, "one-each")
    os.makedirs(one_each)
    for _, folder, _, _ in batches:
        first = sorted(os.listdir(folder))[0]
        shutil.copyfile(os.path.join(folder, first), os.path.join(one_each, first))
    pictures = os.path.join(root, "pictures")
    subprocess.run([args.program, one_each, "--out", pictures, "--profiles"], check=True, stdout=subprocess.DEVNULL)
    names = sorted(os.listdir(pictures))
    for title, suffix in (("overlays", "-overlay.png"), ("profile plots", ".png")):
        files = [os.path.join(pictures, n) for n in names
                 if n.endswith(suffix) and ("-profile-" in n) == (title == "profile plots")]
        output = subprocess.run([args.png_settings] + files, check=True, stdout=subprocess.PIPE, text=True).stdout
        rows = {}
        for line in output.splitlines()[1:]:
            name, ms, size = line.split("\t")
            rows[name] = (float(ms), int(size))
        reference_ms, reference_size = rows[PNG_REFERENCE]
        print("### PNG settings on the %s (%d pictures, one image per batch)" % (title, len(files)))
        print()
        print("| setting | encoding (ms) | size (bytes) | time / level 6 | size / level 6 |")
        print("|---|---:|---:|---:|---:|")
        for name in PNG_ROWS:
            ms, size = rows[name]
            print("| %s | %.1f | %d | %.2f | %.3f |" % (name, ms, size, ms / reference_ms, size / reference_size))
        print()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--before", help="another build of the program, timed alongside")
    parser.add_argument("--images", default="100,40,20", help="images of each batch: sample, twice, tiled")
    parser.add_argument("--workers", default="1,2,4,8,%d" % os.cpu_count())
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--png-settings", help="the png-settings helper: also print the table of PNG settings")
    args = parser.parse_args()
    counts = [int(n) for n in args.images.split(",")]
    worker_counts = [int(n) for n in args.workers.split(",")]
    labels = [label for label, _ in runners(args, "", "")]
    print("Machine: %d CPUs; best of %d rounds; %s" % (os.cpu_count(), args.rounds, time.strftime("%Y-%m-%d %H:%M")))
    print()
    with tempfile.TemporaryDirectory(prefix="program-bench-") as root:
        out_dir = os.path.join(root, "out")
        batches = make_batches(args.sample, counts, root)
        for batch in batches:
            rows = [(workers, measure(args, batch, workers, out_dir)) for workers in worker_counts]
            print_table(batch, rows, labels)
        if args.png_settings:
            png_settings(args, batches, root)


if __name__ == "__main__":
    main()
