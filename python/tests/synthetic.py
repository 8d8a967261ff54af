"""Small synthetic chromosomes, and the libraries' own results on them from the C++ reference
runner (library-reference), which calls the libraries directly."""

import json
import subprocess

import numpy as np

from conftest import BUILD_PATHS


def band_example():
    """A band along row 10 with a narrowing at x 18 to 21, and its axis from x 3 to 36."""
    grey = np.full((20, 40), 120, np.uint8)
    mask = np.zeros((20, 40), np.uint8)
    mask[5:16, 2:38] = 255
    mask[5:8, 18:22] = 0
    mask[13:16, 18:22] = 0
    axis = np.array([(x, 10) for x in range(3, 37)], np.int32)
    return grey, mask, axis


def straight_chromosome(columns, axis_row=6, rows=13):
    """A chromosome along `axis_row`, one axis point per column; each interior column is given as
    (rows above the axis, rows below it, grey). The two end columns are background."""
    width = len(columns) + 2
    grey = np.zeros((rows, width), np.uint8)
    mask = np.zeros((rows, width), np.uint8)
    for j, (up, down, value) in enumerate(columns):
        grey[:, j + 1] = value
        mask[axis_row - up : axis_row + down + 1, j + 1] = 255
    axis = np.array([(x, axis_row) for x in range(width)], np.int32)
    return grey, mask, axis


def worked_example():
    """Widths (4, 2, 2, 5) with greys that order the combined profile as (10, 8, 9, 12)."""
    return straight_chromosome([(2, 2, 200), (1, 1, 80), (1, 1, 90), (3, 2, 250)])


def bent_chromosome():
    """A wider chromosome bent through a quarter circle, with a dark band, a pale end and a
    narrowing: cross-sections run along every direction and the weights' mean matters."""
    rows, cols = 70, 70
    yy, xx = np.mgrid[0:rows, 0:cols]
    radius = np.hypot(xx - 5.0, yy - 5.0)
    angle = np.degrees(np.arctan2(yy - 5.0, xx - 5.0))
    half_width = 7.0 - 4.0 * np.exp(-(((angle - 55.0) / 8.0) ** 2))
    mask = ((np.abs(radius - 45.0) <= half_width) & (angle >= 5) & (angle <= 85)).astype(np.uint8) * 255
    grey = (150 + 60 * np.exp(-(((angle - 30.0) / 5.0) ** 2)) - 40 * (angle > 75) - np.abs(radius - 45.0) * 4)
    grey = np.clip(grey, 0, 255).astype(np.uint8)
    axis = []
    for degrees in np.arange(8.0, 82.0, 1.0):
        point = (int(round(5 + 45 * np.cos(np.radians(degrees)))), int(round(5 + 45 * np.sin(np.radians(degrees)))))
        if not axis or axis[-1] != point:
            axis.append(point)
    return grey, mask, np.array(axis, np.int32)


def _run_reference(mode, tokens):
    completed = subprocess.run(
        [BUILD_PATHS["library_reference"], mode],
        input=" ".join(str(token) for token in tokens),
        capture_output=True,
        text=True,
        check=True,
    )
    return json.loads(completed.stdout)


def _points_tokens(points):
    points = np.asarray(points).reshape(-1, 2)
    return [len(points), *points.ravel().tolist()]


def centromere_reference(grey, mask, axis, window_percent, sigma, mean, max_offset):
    """What Centromere::getCentromerePoints gives on these inputs (status, outputs, messages)."""
    grey = np.asarray(grey, np.uint8)
    mask = np.asarray(mask, np.uint8)
    tokens = [*grey.shape, *grey.ravel().tolist(), *mask.shape, *mask.ravel().tolist(), *_points_tokens(axis)]
    return _run_reference("centromere", tokens + [window_percent, repr(float(sigma)), repr(float(mean)), max_offset])


def smooth_reference(points):
    """What Interpolation::getPoints gives on these points (result, points, messages)."""
    return _run_reference("smooth", _points_tokens(points))
