#!/usr/bin/python3
"""Times chromosome-analyze on batches of images against the read+write floor, side by side.

  program.py --program PATH --floor PATH --sample PNG [--before PATH] [options]

Prints the commit measured (--commit, and --before-commit for --before), then makes three
batches in a temporary folder: copies of the sample, of the sample upscaled twice (cubic) and of a
3 x 3 tiling of it (2160 x 1260 for the bundled sample). For every batch and worker count it runs,
in shuffled order within each round and each into a fresh output folder, the floor
(read-write-floor: read each image, write one colour PNG of its size with OpenCV's default
settings), the program with its default outputs but the karyogram sheet (--no-karyogram), with
the sheet, with --profiles and, given --before, another build of the program the same ways (a
build from before the sheet has only the first and the last). Each
figure is the best wall time of R rounds of the whole process, start-up and report included.
Prints Markdown tables: ms per image, the ratio to the floor, images per second per core and the
speed-up over one worker. Then: start-up (--help, one 120 x 200 image), the peak memory of one
image of about 15 MP against that of the small one (bytes per pixel over the start, held to
MEMORY_BOUND), and with --python DIR (the folder of the chromosome_analysis module) the module's
analyze per image beside the program's per image without pictures.
With --png-settings PATH (png-settings), it then writes the pictures of one image of each
batch with the program and prints what each PNG setting costs to encode them and how large
they come out, relative to OpenCV's compression level 6 ("unfiltered ..." is the program's encoder).
Each batch is filled for the largest worker count W: its --images count is raised to a multiple
of W, and to at least MIN_ROUNDS images per worker, so that no worker waits idle through a last
round the others began (a smaller worker count that divides W is filled too); --as-given keeps
the counts as given.
Options: --images N,N,N (sample, twice, tiled)  --workers 1,2,4,8,15  --rounds R  --as-given
"""
import argparse
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

import cv2
import numpy as np

TILES = 3
LARGE_PIXELS = 15_000_000
SMALL_SIZE = (200, 120)  # rows, columns of the start-up image
MEMORY_BOUND = 7.5  # bytes per pixel over the start, as docs/performance.md states
MIN_ROUNDS = 3  # images per worker at the largest worker count, so that start-up and the report weigh little


def filled_counts(counts, largest_workers):
    """Each count raised to a whole number of rounds, MIN_ROUNDS at least, over `largest_workers`."""
    rounds = [max(MIN_ROUNDS, -(-count // largest_workers)) for count in counts]
    return [r * largest_workers for r in rounds]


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


def writes_karyograms(binary):
    """Whether `binary` writes karyogram sheets (a build from before them takes no --no-karyogram)."""
    return "--no-karyogram" in subprocess.run([binary, "--help"], stdout=subprocess.PIPE, text=True).stdout


def runners(args, folder, out_dir):
    """(label, command) of everything timed on one batch, the floor first."""
    listed = [("floor", [args.floor, folder, "--out", out_dir])]
    programs = [("program", args.program)] + ([("before", args.before)] if args.before else [])
    for label, binary in programs:
        without = ["--no-karyogram"] if writes_karyograms(binary) else []
        listed.append((label, [binary, folder, "--out", out_dir] + without))
        if without:
            listed.append((label + " + karyogram", [binary, folder, "--out", out_dir]))
        listed.append((label + " --profiles", [binary, folder, "--out", out_dir, "--profiles"] + without))
    return listed


def measure(args, batch, workers, out_dir):
    """{label: best wall time in s} over the rounds, the runs of each round in a new order."""
    _, folder, _, _ = batch
    best = {}
    for _ in range(args.rounds):
        listed = runners(args, folder, out_dir)
        random.shuffle(listed)
        for label, command in listed:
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
    overlays = [os.path.join(pictures, n) for n in sorted(os.listdir(pictures)) if n.endswith("-overlay.png")]
    # Each image's profile plots lie in a folder of their own, STEM-profiles/.
    plots = sorted(os.path.join(folder, n) for folder, _, names in os.walk(pictures)
                   if folder.endswith("-profiles") for n in names if n.endswith(".png"))
    for title, files in (("overlays", overlays), ("profile plots", plots)):
        if not files:
            raise SystemExit("no %s were written into %s" % (title, pictures))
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


def peak_rss_kib(command, root):
    """The peak resident memory of one run of `command`, in KiB, as GNU time reports it (the
    rusage of a child of this process would count this process's memory from before the exec)."""
    report = os.path.join(root, "time.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(report) as lines:
        return int(lines.read().split()[-1])


def small_image(sample, root):
    path = os.path.join(root, "small.png")
    cv2.imwrite(path, sample[:SMALL_SIZE[0], :SMALL_SIZE[1]])
    return path


def startup(args, small, out_dir):
    """Best wall time of --help and of one small image, in ms, over 5 times the rounds."""
    commands = [("--help", [args.program, "--help"]),
                ("one %d x %d image" % (SMALL_SIZE[1], SMALL_SIZE[0]), [args.program, small, "--out", out_dir])]
    print("### start-up (best of %d)" % (5 * args.rounds))
    print()
    print("| run | ms |")
    print("|---|---:|")
    for label, command in commands:
        best = min(wall_time(command, out_dir) for _ in range(5 * args.rounds))
        print("| %s | %.1f |" % (label, 1000.0 * best))
    print()


def memory(args, sample, small, root, out_dir):
    """Peak memory of a tiling of about LARGE_PIXELS against the small image's."""
    tiles = round(math.sqrt(LARGE_PIXELS / sample.size))
    large = os.path.join(root, "large.png")
    cv2.imwrite(large, np.tile(sample, (tiles, tiles) + (1,) * (sample.ndim - 2)))
    pixels = sample.size * tiles * tiles
    rows = []
    for label, binary in [("program", args.program)] + ([("before", args.before)] if args.before else []):
        shutil.rmtree(out_dir, ignore_errors=True)
        start = peak_rss_kib([binary, small, "--out", out_dir, "--jobs", "1"], root)
        shutil.rmtree(out_dir, ignore_errors=True)
        peak = peak_rss_kib([binary, large, "--out", out_dir, "--jobs", "1"], root)
        rows.append((label, start, peak, 1024.0 * (peak - start) / pixels))
    print("### peak memory of one image of %.1f MP (%d x %d tiles of the sample), one worker" % (pixels / 1e6, tiles, tiles))
    print()
    print("| build | small image (MiB) | large image (MiB) | bytes per pixel over the start |")
    print("|---|---:|---:|---:|")
    for label, start, peak, per_pixel in rows:
        print("| %s | %.0f | %.0f | %.1f |" % (label, start / 1024.0, peak / 1024.0, per_pixel))
    print()
    if rows[0][3] > MEMORY_BOUND:
        print("program: %.1f bytes per pixel, above the bound of %.1f" % (rows[0][3], MEMORY_BOUND))
        sys.exit(1)


def python_analyze(args, batch, out_dir):
    """ms per image: the module's analyze in this process against the program without pictures."""
    sys.path.insert(0, args.python)
    import chromosome_analysis
    _, folder, count, size = batch
    images = [cv2.imread(os.path.join(folder, name), cv2.IMREAD_UNCHANGED) for name in sorted(os.listdir(folder))]
    command = [args.program, folder, "--out", out_dir, "--jobs", "1", "--no-overlay"]
    if writes_karyograms(args.program):
        command.append("--no-karyogram")
    best = {}
    for _ in range(args.rounds):
        for label in random.sample(["program", "analyze"], 2):
            if label == "program":
                seconds = wall_time(command, out_dir)
            else:
                start = time.perf_counter()
                for image in images:
                    chromosome_analysis.analyze(image)
                seconds = time.perf_counter() - start
            best[label] = min(best.get(label, seconds), seconds)
    print("### Python analyze against the program without pictures (%d images of %s, one worker)" % (count, size))
    print()
    print("| program (ms/image) | analyze (ms/image) | analyze / program |")
    print("|---:|---:|---:|")
    print("| %.1f | %.1f | %.2f |" % (1000.0 * best["program"] / count, 1000.0 * best["analyze"] / count,
                                     best["analyze"] / best["program"]))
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
    parser.add_argument("--as-given", action="store_true", help="keep the --images counts, unfilled")
    parser.add_argument("--png-settings", help="the png-settings helper: also print the table of PNG settings")
    parser.add_argument("--commit", default="unknown", help="the commit the program was built from")
    parser.add_argument("--before-commit", default="unknown", help="the commit --before was built from")
    parser.add_argument("--python", help="folder of the chromosome_analysis module: also time its analyze")
    args = parser.parse_args()
    counts = [int(n) for n in args.images.split(",")]
    worker_counts = [int(n) for n in args.workers.split(",")]
    if not args.as_given:
        counts = filled_counts(counts, max(worker_counts))
    labels = [label for label, _ in runners(args, "", "")]
    print("Commit measured: %s%s" % (args.commit, "; before: %s" % args.before_commit if args.before else ""))
    print("Machine: %d CPUs (%d usable here), load average %.1f at the start; best of %d rounds; %s" % (
        os.cpu_count(), len(os.sched_getaffinity(0)), os.getloadavg()[0], args.rounds, time.strftime("%Y-%m-%d %H:%M")))
    print("Images per batch: %s (%s)" % (",".join(map(str, counts)), "as given" if args.as_given else
                                          "filled for %d workers" % max(worker_counts)))
    print()
    with tempfile.TemporaryDirectory(prefix="program-bench-") as root:
        out_dir = os.path.join(root, "out")
        batches = make_batches(args.sample, counts, root)
        for batch in batches:
            rows = [(workers, measure(args, batch, workers, out_dir)) for workers in worker_counts]
            print_table(batch, rows, labels)
        sample = cv2.imread(args.sample, cv2.IMREAD_UNCHANGED)
        small = small_image(sample, root)
        startup(args, small, out_dir)
        if args.python:
            python_analyze(args, batches[0], out_dir)
        if args.png_settings:
            png_settings(args, batches, root)
        memory(args, sample, small, root, out_dir)
        print("Load average at the end: %.1f" % os.getloadavg()[0])


if __name__ == "__main__":
    main()
