#!/usr/bin/python3
"""Opens report.html in headless Chromium as a reader would: from a run on the bundled sample and
from one on a synthetic batch (two generated spreads and a damaged file). Every chromosome of each
report must appear in its image's view with its centromeric index, the overlay and the karyogram
must have loaded, and the screenshots must show something.

Usage: ReportPageInChromium.py PROGRAM GENERATOR WORK_DIR   (exits 77, skipped, without chromium)
"""
import html.parser
import json
import pathlib
import shutil
import subprocess
import sys

import cv2

SKIPPED = 77
BATCH_SEEDS = (11, 12)
# A screenshot of one colour, or of a few, shows nothing of the report.
FEWEST_GREYS = 40
LEAST_SPREAD = 10.0


class Dom(html.parser.HTMLParser):
    """The rows of the measurements table, the cards of the index and the loaded pictures."""

    def __init__(self):
        super().__init__()
        self.rows = {}
        self.cards = []
        self.loaded = set()
        self.role = None
        self.cell = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "tr" and "data-id" in a:
            self.rows[int(a["data-id"])] = {"ci": a.get("data-ci"), "cells": []}
            self.cell = None
        elif tag == "td" and self.rows:
            self.cell = ""
        elif tag == "div" and "data-role" in a:
            self.role = a["data-role"]
        elif tag == "div" and a.get("class") == "card":
            self.cards.append(a.get("data-file"))
        elif tag == "img" and self.role and a.get("data-loaded") == "yes":
            self.loaded.add(self.role)

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.rows[max(self.rows)]["cells"].append(self.cell)
            self.cell = None
        elif tag == "div":
            self.role = None


class Browser:
    def __init__(self, binary, work):
        self.binary = binary
        self.profile = work / "chromium-profile"

    def _run(self, url, *extra):
        command = [self.binary, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                   f"--user-data-dir={self.profile}", "--virtual-time-budget=10000", *extra, url]
        return subprocess.run(command, check=True, capture_output=True, text=True, timeout=120).stdout

    def dom(self, url):
        parsed = Dom()
        parsed.feed(self._run(url, "--dump-dom"))
        return parsed

    def screenshot(self, url, path, height):
        self._run(url, f"--screenshot={path}", f"--window-size=1280,{height}")
        return path


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def check_not_blank(path):
    picture = cv2.imread(str(path), cv2.IMREAD_GRAYSCALE)
    if picture is None:
        fail(f"no screenshot {path}")
    greys = len(set(picture.flatten().tolist()))
    if greys < FEWEST_GREYS or picture.std() < LEAST_SPREAD:
        fail(f"{path} looks blank: {greys} greys, spread {picture.std():.1f}")


def check_image_view(browser, out, image, shots):
    name = image["outputs"]["report"][: -len(".json")]
    url = (out / "report.html").as_uri() + "#image=" + name
    dom = browser.dom(url)
    for chromosome in image["chromosomes"]:
        row = dom.rows.get(chromosome["id"])
        if row is None:
            fail(f"{image['file']}: chromosome {chromosome['id']} is not on the page")
        ci = chromosome["centromeric_index"]
        expected = "" if ci is None else f"{ci:.3f}"
        if row["ci"] != expected or expected not in row["cells"]:
            fail(f"{image['file']}: chromosome {chromosome['id']} shows CI {row['ci']!r}, the report {expected!r}")
    wanted = {role for role in ("overlay", "karyogram") if image["outputs"][role]}
    if not wanted <= dom.loaded:
        fail(f"{image['file']}: pictures not shown: {sorted(wanted - dom.loaded)}")
    check_not_blank(browser.screenshot(url, shots / f"{name}.png", 1400))


def check_run(browser, out, shots):
    report = json.loads((out / "report.json").read_text())
    index_url = (out / "report.html").as_uri()
    dom = browser.dom(index_url)
    files = [image["file"] for image in report["images"]]
    if sorted(dom.cards) != sorted(files):
        fail(f"index shows {dom.cards}, the report {files}")
    check_not_blank(browser.screenshot(index_url, shots / "index.png", 900))
    for image in report["images"]:
        if image["outputs"] and image["outputs"]["page"]:
            check_image_view(browser, out, image, shots)
    return len(report["images"])


def run_program(program, inputs, out, allowed):
    result = subprocess.run([program, "--out", str(out), *inputs], capture_output=True, text=True, timeout=300)
    if result.returncode not in allowed:
        fail(f"chromosome-analyze exited with {result.returncode}: {result.stderr}")


def main():
    program, generator, work = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    binary = shutil.which("chromium")
    if binary is None:
        print("chromium is not installed (scripts/test installs it)")
        return SKIPPED
    shutil.rmtree(work, ignore_errors=True)
    batch = work / "batch"
    batch.mkdir(parents=True)
    for seed in BATCH_SEEDS:
        subprocess.run([generator, "--seed", str(seed), str(batch / f"spread-{seed}.png"),
                        str(work / f"spread-{seed}.truth.json")], check=True, capture_output=True)
    (batch / "damaged.png").write_bytes(b"\x89PNG\r\n\x1a\n not really")
    browser = Browser(binary, work)
    run_program(program, [], work / "sample-run", {0})
    run_program(program, [str(batch)], work / "batch-run", {3})
    for name in ("sample-run", "batch-run"):
        shots = work / f"{name}-screenshots"
        shots.mkdir()
        images = check_run(browser, work / name, shots)
        print(f"{name}: {images} image(s) shown, screenshots in {shots}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
