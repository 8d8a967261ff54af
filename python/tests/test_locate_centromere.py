"""locate_centromere gives what the centromere library gives on the same inputs."""

import math

import numpy as np
import pytest

import chromosome_analysis as ca
from synthetic import band_example, bent_chromosome, centromere_reference, straight_chromosome, worked_example

Settings = dict  # window_percent, sigma, mean, max_offset

FIXTURES = {
    "band example": (band_example(), Settings(window_percent=10, sigma=5.0, mean=0.0, max_offset=8)),
    "worked example": (worked_example(), Settings(window_percent=50, sigma=10.0, mean=0.0, max_offset=6)),
    "worked example, no window": (worked_example(), Settings(window_percent=0, sigma=10.0, mean=0.0, max_offset=6)),
    "bent, weights peaking off the axis": (bent_chromosome(), Settings(window_percent=20, sigma=3.0, mean=4.0, max_offset=12)),
    "bent, narrow weights": (bent_chromosome(), Settings(window_percent=25, sigma=1.5, mean=0.0, max_offset=5)),
}


def _result_as_reference(result):
    profiles = {key: getattr(value, "tolist", lambda: value)() for key, value in result.profiles.items()}
    return {
        "status": ca.Centromere.SUCCESS,
        "first": list(result.first),
        "second": list(result.second),
        "first_confidence": result.first_confidence,
        "second_confidence": result.second_confidence,
        "ranking": result.ranking,
        "messages": result.messages,
        "profiles_status": ca.Centromere.SUCCESS,
        "profiles": profiles,
    }


@pytest.mark.parametrize("name", FIXTURES)
def test_results_equal_the_library_s(name):
    (grey, mask, axis), settings = FIXTURES[name]
    result = ca.locate_centromere(grey, mask, axis, **settings)
    assert _result_as_reference(result) == centromere_reference(grey, mask, axis, **settings)


def test_band_example_finds_the_narrowing():
    grey, mask, axis = band_example()
    result = ca.locate_centromere(grey, mask, axis, window_percent=10, sigma=5.0, mean=0.0, max_offset=8)
    assert result.first == (20, 10)
    assert isinstance(result.first[0], int)
    profiles = result.profiles
    for name in ("width", "mean", "combined"):
        assert profiles[name].dtype == np.float64 and profiles[name].shape == (len(axis) - 2,)
    assert (profiles["first_entry"], profiles["second_entry"]) == (16, 18)
    assert tuple(axis[profiles["first_entry"] + 1]) == result.first
    assert profiles["combined"][profiles["first_entry"]] == profiles["combined"].min()


def test_worked_example_reports_the_sampled_points():
    grey, mask, axis = worked_example()
    result = ca.locate_centromere(grey, mask, axis, window_percent=50, sigma=10.0, mean=0.0, max_offset=6)
    assert (result.first, result.second) == ((2, 6), (3, 6))
    assert result.first_confidence == pytest.approx(100 / 1.02)
    assert result.ranking == pytest.approx(100 / 6)


def test_views_and_copies_give_the_same_results():
    grey, mask, axis = bent_chromosome()
    settings = FIXTURES["bent, weights peaking off the axis"][1]
    expected = _result_as_reference(ca.locate_centromere(grey, mask, axis, **settings))
    framed_grey = np.zeros((grey.shape[0] + 7, grey.shape[1] + 9), np.uint8)
    framed_grey[3:-4, 5:-4] = grey
    framed_mask = np.zeros_like(framed_grey)
    framed_mask[3:-4, 5:-4] = mask
    views = {
        "rows of a larger image": (framed_grey[3:-4, 5:-4], framed_mask[3:-4, 5:-4]),
        "Fortran order": (np.asfortranarray(grey), np.asfortranarray(mask)),
        "reversed twice": (grey[::-1, ::-1][::-1, ::-1], mask[::-1, ::-1][::-1, ::-1]),
        "every other column of a wider image": (np.repeat(grey, 2, axis=1)[:, ::2], np.repeat(mask, 2, axis=1)[:, ::2]),
        "read-only": (_read_only(grey), _read_only(mask)),
    }
    for name, (grey_view, mask_view) in views.items():
        result = ca.locate_centromere(grey_view, mask_view, axis, **settings)
        assert _result_as_reference(result) == expected, name


def _read_only(array):
    array = array.copy()
    array.flags.writeable = False
    return array


def _with(inputs, **changes):
    grey, mask, axis = inputs
    settings = Settings(window_percent=10, sigma=5.0, mean=0.0, max_offset=8)
    values = {"grey": grey, "mask": mask, "axis": axis, **settings}
    values.update(changes)
    return values


BAND = band_example()
BAD_INPUTS = {
    "empty grey": (_with(BAND, grey=np.zeros((0, 0), np.uint8)), ca.Centromere.ERROR_INVALID_IMAGES),
    "mask of another size": (_with(BAND, mask=BAND[1][:, :30]), ca.Centromere.ERROR_INVALID_IMAGES),
    "two axis points": (_with(BAND, axis=BAND[2][:2]), ca.Centromere.ERROR_TOO_FEW_AXIS_POINTS),
    "axis point outside": (_with(BAND, axis=np.vstack([BAND[2], [[40, 10]]])), ca.Centromere.ERROR_AXIS_POINT_OUTSIDE_IMAGE),
    "zero sigma": (_with(BAND, sigma=0.0), ca.Centromere.ERROR_INVALID_GAUSS_SETTINGS),
    "NaN mean": (_with(BAND, mean=math.nan), ca.Centromere.ERROR_INVALID_GAUSS_SETTINGS),
    "negative max_offset": (_with(BAND, max_offset=-1), ca.Centromere.ERROR_INVALID_GAUSS_SETTINGS),
    "negative window": (_with(BAND, window_percent=-1), ca.Centromere.ERROR_INVALID_WINDOW),
    "window removing everything": (_with(BAND, window_percent=200), ca.Centromere.ERROR_INVALID_WINDOW),
    "all-black grey": (_with(BAND, grey=np.zeros_like(BAND[0])), ca.Centromere.ERROR_NO_CANDIDATE),
    "neighbours that coincide": (
        _with(BAND, axis=np.array([(5, 10), (6, 10), (5, 10), (7, 10)])),
        ca.Centromere.ERROR_NO_AXIS_DIRECTION,
    ),
}


@pytest.mark.parametrize("name", BAD_INPUTS)
def test_a_failing_status_raises_error_with_the_library_s_texts(name):
    arguments, status = BAD_INPUTS[name]
    expected = centromere_reference(**arguments)
    assert expected["status"] == status
    with pytest.raises(ca.Error) as raised:
        ca.locate_centromere(**arguments)
    assert raised.value.status == status
    assert raised.value.messages == expected["messages"]
    assert str(raised.value) == "; ".join(expected["messages"]["errors"])
    assert isinstance(raised.value, ValueError)
