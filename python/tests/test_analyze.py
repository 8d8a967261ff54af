"""analyze gives, for one image, the per-image report that chromosome-analyze writes."""

import json
import subprocess

import cv2
import numpy as np
import pytest

import chromosome_analysis as ca

# The program's entry names its run and the files it read and wrote; analyze reads pixels and
# writes nothing.
PROGRAM_ONLY_KEYS = {"run", "file", "outputs", "input"}


def _sample(sample_path):
    return cv2.imread(str(sample_path), cv2.IMREAD_UNCHANGED)


def _colour(sample_path):
    grey = _sample(sample_path).astype(np.int32)
    # Channels that differ, so that reading them in another order gives other greys.
    return np.dstack([grey, np.clip(grey * 9 // 10 + 20, 0, 255), 255 - grey // 3]).astype(np.uint8)


def _with_alpha(sample_path):
    colour = _colour(sample_path)
    alpha = np.full(colour.shape[:2], 200, np.uint8)
    alpha[:, : colour.shape[1] // 4] = 0  # transparent over the chromosomes on the left
    return np.dstack([colour, alpha])


def _left_half_mask(sample_path):
    grey = _sample(sample_path)
    mask = np.where(grey < 150, 255, 0).astype(np.uint8)
    mask[:, grey.shape[1] // 2 :] = 0
    return mask


CASES = {
    "the sample": (_sample, None, {}),
    "the sample, other settings": (
        _sample,
        None,
        {"window_percent": 10, "sigma": 4.0, "mean": 1.5, "max_offset": 8, "min_area": 1500},
    ),
    "BGR colour": (_colour, None, {}),
    "BGRA colour": (_with_alpha, None, {"sigma": 10.0}),
    "bright on dark": (lambda path: 255 - _sample(path), None, {"bright": True}),
    "bright on dark, polarity read from the image": (lambda path: 255 - _sample(path), None, {}),
    "forced the wrong way round": (_sample, None, {"bright": True}),
    "forced dark": (_sample, None, {"bright": False}),
    "a given mask": (_sample, _left_half_mask, {}),
    "blank: no chromosome": (lambda path: np.full((40, 50), 255, np.uint8), None, {}),
}

OPTIONS = {
    "window_percent": "--window-percent",
    "sigma": "--sigma",
    "mean": "--mean",
    "max_offset": "--max-offset",
    "min_area": "--min-area",
}


def _program_entry(program, image_file, mask_file, settings, out_dir):
    arguments = [program, str(image_file), "--out", str(out_dir)]
    if mask_file is not None:
        arguments += ["--mask", str(mask_file)]
    if "bright" in settings:
        arguments.append("--bright" if settings["bright"] else "--dark")
    for name, option in OPTIONS.items():
        if name in settings:
            arguments += [option, repr(settings[name])]
    subprocess.run(arguments, capture_output=True, check=False)
    return json.loads((out_dir / (image_file.stem + ".json")).read_text())


@pytest.mark.parametrize("name", CASES)
def test_report_equals_the_program_s(name, build_paths, sample_path, tmp_path):
    make_image, make_mask, settings = CASES[name]
    image = make_image(sample_path)
    image_file = tmp_path / "image.png"
    assert cv2.imwrite(str(image_file), image)
    mask = make_mask(sample_path) if make_mask else None
    mask_file = None
    if mask is not None:
        mask_file = tmp_path / "mask.png"
        assert cv2.imwrite(str(mask_file), mask)
    entry = _program_entry(build_paths["program"], image_file, mask_file, settings, tmp_path / "report")

    report = ca.analyze(image, mask, **settings)

    assert report == {key: value for key, value in entry.items() if key not in PROGRAM_ONLY_KEYS}


def test_sample_report_has_every_chromosome_located(sample_path):
    report = ca.analyze(_sample(sample_path))
    assert report["error"] is None
    assert len(report["chromosomes"]) == 12
    assert all(chromosome["status"] == 0 for chromosome in report["chromosomes"])
    assert isinstance(report["chromosomes"][0]["first"]["point"][0], int)


def test_an_image_without_chromosomes_reports_why():
    report = ca.analyze(np.full((40, 50), 255, np.uint8))
    assert report == {"width": 50, "height": 40, "error": "no chromosome found",
                      "polarity": "dark", "polarity_decided_by": "no contrast", "chromosomes": [],
                      "karyotype": {"formula": None, "automatic": True, "chromosomes": 0}}


def test_located_chromosomes_come_straightened_with_the_size_the_report_gives(sample_path):
    report = ca.analyze(_sample(sample_path), straightened=True)
    for chromosome in report["chromosomes"]:
        straightened = chromosome["straightened"]
        picture = straightened["image"]
        assert picture.dtype == np.uint8
        assert picture.shape == (straightened["height"], straightened["width"])
        assert 0 <= straightened["centromere_row"] < straightened["height"]
        # Chromosomes are far longer than wide: one row per pixel of axis.
        assert straightened["height"] > straightened["width"]
        assert chromosome["arm_class"] in {"m", "sm", "st", "t"}
    assert report["karyotype"]["formula"].startswith("2n = 12: ")
