#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/ in the byte layout the harnesses read (FuzzInput.hpp:
front to back, little-endian). Each seed is one plain case a host could hand the libraries,
good or bad, from which the fuzzer mutates. Rerun after changing a harness's layout:
    python3 fuzz/make-seeds.py
"""
import json
import math
import pathlib
import struct
import zlib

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


def chromosome_images(rows, cols, pinch_row, widest=7, narrowing=4):
    """A vertical chromosome: bright band, narrower and darker around pinch_row."""
    grey, mask = bytearray(), bytearray()
    for y in range(rows):
        half_width = widest - narrowing * math.exp(-((y - pinch_row) / 3.0) ** 2)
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
    [0, 1, 10, 20, 50, 99], [0.5, 1.0, 6.0, 20.0, 1000.0], [0, 1, 4, 12, 32, 1000], [0.0, 1.0, -3.0], [1, 2, 10, 60])


def host_seed(rows, cols, flags, grey, mask=b"", window=20, sigma=6.0, offset=12, mean=0.0, area=10):
    settings = (special(HOST_WINDOWS, window) + special(HOST_SIGMAS, sigma) + special(HOST_OFFSETS, offset)
                + special(HOST_MEANS, mean) + special(HOST_AREAS, area))
    return bytes([rows - 1, cols - 1, flags]) + settings + grey + mask


def host_seeds():
    rows, cols = 16, 12  # at most 16 x 16 (HostAnalysisFuzzer.cpp's kMaxSide)
    grey, mask = chromosome_images(rows, cols, rows // 2, widest=4, narrowing=2)
    dots = bytes(255 if y % 4 == 1 and x % 4 == 1 else 0 for y in range(16) for x in range(16))
    noise = bytes((y * 37 + x * 53) % 256 for y in range(16) for x in range(16))
    return {
        "chromosome-mask": host_seed(rows, cols, GIVEN_MASK, grey, mask),
        "chromosome-derived": host_seed(rows, cols, BRIGHT, grey),
        "chromosome-profiles": host_seed(rows, cols, GIVEN_MASK | PROFILES | SET_SIGMA, grey, mask, window=50, sigma=1.0),
        "chromosome-short-reach": host_seed(rows, cols, GIVEN_MASK | SET_SIGMA | SET_REACH, grey, mask, offset=1, mean=1.0, sigma=0.5),
        "dots": host_seed(16, 16, GIVEN_MASK, bytes(16 * 16), dots, area=1),
        "noise-derived": host_seed(16, 16, 0, noise, area=1),
        "all-black": host_seed(16, 16, 0, bytes(256)),
        "one-pixel": host_seed(1, 1, GIVEN_MASK, b"\x00", b"\xff", area=1),
    }


# Image decoding harness: one byte picks the pixel limit (ImageDecodingFuzzer.cpp's kLimits),
# the rest is the file.
LIMIT_16, LIMIT_4096, LIMIT_MEGA = 1, 2, 4
# An 8 x 6 grey JPEG (baseline, quality 95), made once by an encoder.
SMALL_JPEG = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000ffdb0043000201010101010201010102020202020403020202020504040304060506060605060606070908060709070606080b08090a0a0a0a0a06080b0c0b0a0c090a0a0affc0000b080006000801011100ffc4001f0000010501010101010100000000000000000102030405060708090a0bffc400b5100002010303020403050504040000017d01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9faffda0008010100003f00eebe127fc1b89f007f75fbfd2fb7fcbbb7ff00135fffd9")


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_file(width, height, colour_type=0, depth=8, rows=None):
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour_type]
    if rows is None:
        rows = [bytes((x * 29 + y * 7) % 256 for x in range(width * channels)) for y in range(height)]
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(raw))
            + png_chunk(b"IEND", b""))


def bmp_file(width, height, stored_height=None):
    stride = (width * 3 + 3) // 4 * 4
    pixels = b"".join(bytes((x * 11 + y * 5) % 256 for x in range(width * 3)).ljust(stride, b"\x00")
                      for y in range(height))
    info = struct.pack("<IiiHHIIiiII", 40, width, height if stored_height is None else stored_height, 1, 24, 0,
                       len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54) + info + pixels


def tiff_file(entries, data):
    """A little-endian TIFF of LONG entries in the given order (duplicates kept), `data` at 512."""
    body = b"II*\x00" + struct.pack("<I", 8) + struct.pack("<H", len(entries))
    for tag, value in entries:
        body += struct.pack("<HHII", tag, 4, 1, value)
    return (body + b"\x00" * 4).ljust(512, b"\x00") + data


def strip_tiff(width, height, second_width=None):
    entries = [(256, width)] + ([(256, second_width)] if second_width else [])
    entries += [(257, height), (258, 8), (259, 1), (262, 1), (273, 512), (277, 1), (278, height), (279, width * height)]
    return tiff_file(entries, bytes((i * 13) % 256 for i in range(width * height)))


def decoding_seeds():
    jpeg = SMALL_JPEG
    return {
        "png-grey": bytes([LIMIT_MEGA]) + png_file(8, 6),
        "png-colour-alpha": bytes([LIMIT_MEGA]) + png_file(5, 4, colour_type=6),
        "jpeg-grey": bytes([LIMIT_MEGA]) + jpeg,
        "tiff-strip": bytes([LIMIT_MEGA]) + strip_tiff(8, 6),
        "bmp-colour": bytes([LIMIT_MEGA]) + bmp_file(7, 5),
        "bmp-top-down": bytes([LIMIT_MEGA]) + bmp_file(7, 5, stored_height=-5),
        "pgm-binary": bytes([LIMIT_MEGA]) + b"P5\n# seed\n4 3\n255\n" + bytes(range(0, 240, 20)),
        "ppm-text": bytes([LIMIT_MEGA]) + b"P3 2 1 255 1 2 3 250 251 252\n",
        "pbm-binary": bytes([LIMIT_MEGA]) + b"P4\n9 2\n\xa5\x80\x0f\x00",
        "png-over-limit": bytes([LIMIT_16]) + png_file(8, 6),
    }


def decoding_regressions():
    """The headers that once talked past the size check, and damaged files once taken as good."""
    jpeg = SMALL_JPEG
    flipped = bytearray(jpeg)
    for i in range(len(jpeg) // 2, len(jpeg) - 2, 7):
        flipped[i] ^= 0xFF
    tile = [(256, 16), (257, 16), (258, 8), (259, 1), (262, 1), (277, 1), (322, 32768), (323, 32752), (324, 512),
            (325, 256)]
    return {
        "tiff-width-twice": bytes([LIMIT_4096]) + strip_tiff(100, 60, second_width=1),
        "tiff-tile-far-beyond-the-image": bytes([LIMIT_MEGA]) + tiff_file(tile, bytes(256)),
        "png-2-32-squared": bytes([LIMIT_16]) + png_file(1, 1)[:16] + png_chunk(
            b"IHDR", struct.pack(">IIBBBBB", 0xFFFFFFFF, 0xFFFFFFFF, 8, 0, 0, 0, 0))[4:] + png_chunk(b"IEND", b""),
        "png-padded": bytes([LIMIT_MEGA]) + png_file(8, 6) + bytes(4096),
        "png-16-bit": bytes([LIMIT_MEGA]) + png_file(2, 2, depth=16, rows=[bytes(4), bytes(4)]),
        "pgm-ten-digits": bytes([LIMIT_16]) + b"P5 9999999999 9999999999 255\n",
        "pgm-nine-digits": bytes([LIMIT_16]) + b"P5 999999999 999999999 255\n",
        "pbm-without-rows": bytes([LIMIT_MEGA]) + b"P43 00 P4 \xff\xff\xff\x0f\x00",
        "pgm-longer-than-its-file": bytes([LIMIT_MEGA]) + b"P5 300 300 255\nabc",
        "bmp-rows-beyond-the-file": bytes([LIMIT_MEGA]) + bmp_file(7, 5)[:-40],
        "jpeg-cut-at-half": bytes([LIMIT_MEGA]) + jpeg[: len(jpeg) // 2],
        "jpeg-flipped-bytes": bytes([LIMIT_MEGA]) + bytes(flipped),
    }


# Resume reader harness: a per-image file's text, judged for "cell.png" with the fingerprint and
# settings of ResumeReaderFuzzer.cpp.
RESUME_INPUT = {"bytes": 4, "modified_ns": 1, "changed_ns": 2}
RESUME_SETTINGS = {"window": 20}


def resume_entry(**changes):
    chromosome = {"id": 1, "bbox": [1, 2, 3, 4], "kind": "chromosome", "status": 0}
    entry = {"run": {"id": "seed", "started": "2026-01-01T00:00:00Z", "settings": RESUME_SETTINGS},
             "file": "cell.png", "width": 40, "height": 30, "error": None,
             "outputs": {"report": "cell.json", "overlay": "cell-overlay.png"},
             "chromosomes": [chromosome, dict(chromosome, id=2, kind="overlap", status=None)], "input": RESUME_INPUT}
    for key, value in changes.items():
        if key == "status":
            entry["chromosomes"][0]["status"] = value
        else:
            entry[key] = value
    return entry


def resume_text(entry, raw=None):
    return ((raw if raw is not None else json.dumps(entry, separators=(",", ":"))) + "\n").encode()


def resume_seeds():
    return {"whole": resume_text(resume_entry()), "failed-chromosome": resume_text(resume_entry(status=-3))}


def resume_regressions():
    """Per-image files that resume once took back, or must never take back."""
    whole = json.dumps(resume_entry(), separators=(",", ":"))
    return {
        "status-1e300": resume_text(None, whole.replace('"status":0', '"status":1e300')),
        "height-1e400": resume_text(None, whole.replace('"height":30', '"height":1e400')),
        "width-as-text": resume_text(resume_entry(width="40")),
        "failed-image": resume_text(resume_entry(error="cannot write cell-overlay.png: No space left on device")),
        "input-changed": resume_text(resume_entry(input=dict(RESUME_INPUT, changed_ns=3))),
        "another-file": resume_text(resume_entry(file="caf\\x5CxE9.png")),
        "cut-short": resume_text(None, whole[: len(whole) // 2]),
        "no-newline": resume_text(resume_entry())[:-1],
    }


def write(harness, seeds, kind="corpus"):
    folder = HERE / kind / harness
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    write("centromere_fuzzer", centromere_seeds())
    write("interpolation_fuzzer", interpolation_seeds())
    write("host_analysis_fuzzer", host_seeds())
    write("image_decoding_fuzzer", decoding_seeds())
    write("image_decoding_fuzzer", decoding_regressions(), "regressions")
    write("resume_reader_fuzzer", resume_seeds())
    write("resume_reader_fuzzer", resume_regressions(), "regressions")
