#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/ in the byte layout the harnesses read (FuzzInput.hpp:
front to back, little-endian). Each seed is one plain case a host could hand the libraries,
good or bad, from which the fuzzer mutates. Rerun after changing a harness's layout:
    python3 fuzz/make-seeds.py
"""
import math
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent

# FuzzInput::pickInt / pickDouble selectors
SPECIAL = 0      # < 96: take specials[next byte % len]
IN_RANGE = 100   # < 224: low + next uint32 scaled into [low, high]
ANY = 250        # otherwise: the raw bit pattern

# Centromere harness
GREY_EMPTY, MASK_EMPTY, GREY_WRONG_TYPE, MASK_WRONG_TYPE, MASK_OTHER_SIZE, AS_VIEWS = (1 << i for i in range(6))
MASK_FULL, MASK_BYTES, MASK_RECTANGLE = 0, 1, 2
ABSOLUTE, STEP, REPEAT_PREVIOUS, REPEAT_TWO_BACK, ANY_INT = 0, 1, 3, 4, 5
WINDOW_SPECIALS = [0, 1, 10, 25, 49, 50, 51, 99, 100, 101, 200, -1, -2**31, 2**31 - 1]
SIGMA_SPECIALS = ["nan", "inf", "-inf", 0.0, -0.0, -1.0, "denormal", 1e-300, "huge", 0.5, 1.0, 2.0, 5.0, 20.0]
MEAN_SPECIALS = ["nan", "inf", "-inf", 0.0, -0.0, -3.0, 1.0, 2.5, 1e300, "-huge"]
OFFSET_SPECIALS = [-1, -2**31, 0, 1, 2, 3, 5, 8, 10, 20, 32, 64, 100, 1000, 2**31 - 1]


def special(table, value):
    return bytes([SPECIAL, table.index(value)])


def chromosome_images(rows, cols, pinch_row):
    """A vertical chromosome: bright band, narrower and darker around pinch_row."""
    grey, mask = bytearray(), bytearray()
    for y in range(rows):
        half_width = 7 - 4 * math.exp(-((y - pinch_row) / 3.0) ** 2)
        for x in range(cols):
            inside = abs(x - cols // 2) <= half_width and 1 <= y < rows - 1
            grey.append(180 - int(60 * math.exp(-((y - pinch_row) / 4.0) ** 2)) if inside else 10)
            mask.append(255 if inside else 0)
    return bytes(grey), bytes(mask)


def vertical_axis(x, first_y, last_y):
    axis = bytes([ABSOLUTE, x + 2, first_y + 2])
    for _ in range(first_y, last_y):
        axis += bytes([STEP, 2, 3])  # step (0, +1)
    return bytes([last_y - first_y + 1]) + axis


def centromere_seed(layout=0, rows=40, cols=24, axis=None, window=special(WINDOW_SPECIALS, 10),
                    sigma=special(SIGMA_SPECIALS, 5.0), mean=special(MEAN_SPECIALS, 0.0),
                    offset=special(OFFSET_SPECIALS, 10), grey_mask=None, wrong_types=b""):
    grey, mask = grey_mask or chromosome_images(rows, cols, rows // 2)
    images = bytes([layout, rows, cols]) + grey + bytes([MASK_BYTES]) + mask + wrong_types
    return images + (axis or vertical_axis(cols // 2, 2, rows - 3)) + window + sigma + mean + offset


def diagonal_seed(side=32):
    grey = bytes((y * 37 + x * 53) % 256 for y in range(side) for x in range(side))
    axis = bytes([ABSOLUTE, 3 + 2, 3 + 2]) + bytes([STEP, 3, 3]) * (side - 7)  # step (+1, +1)
    images = bytes([0, side, side]) + grey + bytes([MASK_FULL])
    return (images + bytes([side - 6]) + axis + special(WINDOW_SPECIALS, 25) + special(SIGMA_SPECIALS, 2.0)
            + special(MEAN_SPECIALS, 1.0) + special(OFFSET_SPECIALS, 8))


def centromere_seeds():
    rows, cols = 40, 24
    no_direction = bytes([5, ABSOLUTE, 14, 10, STEP, 2, 3, REPEAT_TWO_BACK, STEP, 2, 3, STEP, 2, 3])
    outside = bytes([4, ABSOLUTE, 14, 10, STEP, 2, 3, ABSOLUTE, 0, 0, STEP, 2, 3])
    two_points = bytes([2, ABSOLUTE, 14, 10, STEP, 2, 3])
    black = (bytes(rows * cols), chromosome_images(rows, cols, 20)[1])
    return {
        "chromosome": centromere_seed(),
        "chromosome-wide-window": centromere_seed(window=special(WINDOW_SPECIALS, 49)),
        "chromosome-no-window": centromere_seed(window=special(WINDOW_SPECIALS, 0)),
        "chromosome-views": centromere_seed(layout=AS_VIEWS),
        "diagonal": diagonal_seed(),
        "no-direction": centromere_seed(axis=no_direction),
        "axis-outside": centromere_seed(axis=outside),
        "two-axis-points": centromere_seed(axis=two_points),
        "grey-empty": centromere_seed(layout=GREY_EMPTY),
        "mask-wrong-type": centromere_seed(layout=MASK_WRONG_TYPE, wrong_types=bytes([1])),
        "mask-other-size": centromere_seed(layout=MASK_OTHER_SIZE),
        "sigma-nan": centromere_seed(sigma=special(SIGMA_SPECIALS, "nan")),
        "sigma-tiny": centromere_seed(sigma=special(SIGMA_SPECIALS, "denormal")),
        "huge-offset": centromere_seed(offset=special(OFFSET_SPECIALS, 2**31 - 1)),
        "grey-three-dimensional": centromere_seed(layout=GREY_WRONG_TYPE, wrong_types=bytes([5])),
        "window-all": centromere_seed(window=special(WINDOW_SPECIALS, 100)),
        "window-negative": centromere_seed(window=special(WINDOW_SPECIALS, -1)),
        "black-grey": centromere_seed(grey_mask=black),
    }


# Interpolation harness
P_STEP, P_ABSOLUTE, P_REPEAT, P_EXTREME = 0, 3, 4, 5
PLAN_SPECIALS = [-2**31, -1, 0, 4, 18, 19, 39, 40, 44, 45, 53, 2**31 - 1]


def curve_steps(count, bend=0.0):
    """A traced line: unit steps mostly along x, turning slowly."""
    points, angle = bytearray([P_ABSOLUTE, 20, 200]), 0.0
    for _ in range(count - 1):
        angle += bend
        points += bytes([P_STEP, 3 + round(math.cos(angle) * 2), 3 + round(math.sin(angle) * 2)])
    return bytes(points)


def interpolation_seed(count, points, plan=special(PLAN_SPECIALS, 40), fit_count=12):
    return plan + struct.pack("<H", count) + points + bytes([fit_count])


def interpolation_seeds():
    with_repeats = bytearray(curve_steps(30, 0.05))
    with_repeats += bytes([P_REPEAT]) + curve_steps(29, 0.05)[3:]
    extremes = bytes([P_EXTREME, 0, 8, P_EXTREME, 8, 0]) * 12
    return {
        "straight-100": interpolation_seed(100, curve_steps(100)),
        "bent-60": interpolation_seed(60, curve_steps(60, 0.08), plan=special(PLAN_SPECIALS, 39)),
        "shortest-fitted-19": interpolation_seed(19, curve_steps(19, 0.2), fit_count=19),
        "fallback-18": interpolation_seed(18, curve_steps(18, 0.2), fit_count=4),
        "four-points": interpolation_seed(4, curve_steps(4), fit_count=4),
        "three-points": interpolation_seed(3, curve_steps(3), fit_count=3),
        "no-points": interpolation_seed(0, b"", plan=special(PLAN_SPECIALS, -2**31)),
        "repeated-point": interpolation_seed(59, bytes(with_repeats), fit_count=40),
        "extremes": interpolation_seed(24, extremes, plan=special(PLAN_SPECIALS, 2**31 - 1), fit_count=24),
    }


# Host analysis harness
GIVEN_MASK, BRIGHT, PROFILES, SET_SIGMA, SET_REACH = 1, 2, 4, 8, 16
HOST_WINDOWS, HOST_SIGMAS, HOST_OFFSETS, HOST_MEANS, HOST_AREAS = (
    [0, 1, 10, 20, 50, 99], [0.5, 1.0, 6.0, 20.0, 1000.0], [0, 1, 4, 12, 64, 1000], [0.0, 1.0, -3.0], [1, 2, 10, 60])


def host_seed(rows, cols, flags, grey, mask=b"", window=20, sigma=6.0, offset=12, mean=0.0, area=10):
    settings = (special(HOST_WINDOWS, window) + special(HOST_SIGMAS, sigma) + special(HOST_OFFSETS, offset)
                + special(HOST_MEANS, mean) + special(HOST_AREAS, area))
    return bytes([rows - 1, cols - 1, flags]) + settings + grey + mask


def host_seeds():
    rows, cols = 40, 24
    grey, mask = chromosome_images(rows, cols, rows // 2)
    dots = bytes(255 if y % 4 == 1 and x % 4 == 1 else 0 for y in range(16) for x in range(16))
    noise = bytes((y * 37 + x * 53) % 256 for y in range(32) for x in range(32))
    return {
        "chromosome-mask": host_seed(rows, cols, GIVEN_MASK, grey, mask),
        "chromosome-derived": host_seed(rows, cols, BRIGHT, grey),
        "chromosome-profiles": host_seed(rows, cols, GIVEN_MASK | PROFILES | SET_SIGMA, grey, mask, window=50, sigma=1.0),
        "chromosome-short-reach": host_seed(rows, cols, GIVEN_MASK | SET_SIGMA | SET_REACH, grey, mask, offset=1, mean=1.0, sigma=0.5),
        "dots": host_seed(16, 16, GIVEN_MASK, bytes(16 * 16), dots, area=1),
        "noise-derived": host_seed(32, 32, 0, noise, area=1),
        "all-black": host_seed(20, 20, 0, bytes(400)),
        "one-pixel": host_seed(1, 1, GIVEN_MASK, b"\x00", b"\xff", area=1),
    }


def write(harness, seeds):
    folder = HERE / "corpus" / harness
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    write("centromere_fuzzer", centromere_seeds())
    write("interpolation_fuzzer", interpolation_seeds())
    write("host_analysis_fuzzer", host_seeds())
