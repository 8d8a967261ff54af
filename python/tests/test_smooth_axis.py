"""smooth_axis gives what Interpolation::getPoints gives on the same points."""

import numpy as np
import pytest

import chromosome_analysis as ca
from synthetic import smooth_reference


def _arc(count, radius=60.0):
    angles = np.linspace(0.2, 2.6, count)
    return np.stack([np.round(80 + radius * np.cos(angles)), np.round(70 + radius * np.sin(angles))], axis=1)


TRACES = {
    "parabola of 40 points, a long curve": np.array([(i, i * i // 40) for i in range(40)]),
    "arc of 25 points, a short curve": _arc(25).astype(np.int64),
    "arc of 150 points as uint16": _arc(150).astype(np.uint16),
    "10 points: the plan has too few samples": np.array([(i, 2 * i) for i in range(10)], np.int8),
    "list of tuples": [(i, (i * 7) % 5) for i in range(45)],
    "coincident samples: no curve": np.array([(5, 5)] * 30),
}


@pytest.mark.parametrize("name", TRACES)
def test_results_equal_the_library_s(name):
    points = TRACES[name]
    smoothed = ca.smooth_axis(points)
    assert smoothed.points.dtype == np.int32 and smoothed.points.ndim == 2 and smoothed.points.shape[1] == 2
    actual = {"result": smoothed.result, "points": smoothed.points.tolist(), "messages": smoothed.messages}
    assert actual == smooth_reference(points)


def test_a_curve_that_cannot_be_fitted_gives_the_input_points_back():
    points = TRACES["10 points: the plan has too few samples"]
    smoothed = ca.smooth_axis(points)
    assert smoothed.result == ca.Interpolation.USED_INPUT_POINTS
    assert smoothed.points.tolist() == points.tolist()


def test_fewer_than_four_points_raise_error():
    with pytest.raises(ca.Error) as raised:
        ca.smooth_axis([(0, 0), (1, 1), (2, 2)])
    assert raised.value.status == ca.Interpolation.ERROR_TOO_FEW_INPUT_POINTS
    assert str(raised.value) == "Not enough input points to calculate curve"
    assert raised.value.messages == smooth_reference([(0, 0), (1, 1), (2, 2)])["messages"]


@pytest.mark.parametrize(
    "points, error, expected_text",
    [
        (np.zeros((5, 2), np.float64), TypeError, "must be an integer array, got dtype float64"),
        (np.zeros((5, 2), bool), TypeError, "must be an integer array, got dtype bool"),
        ([("a", "b")] * 5, TypeError, "must be an integer array"),
        (np.zeros((5, 3), np.int32), ValueError, "must have shape (n, 2), one (x, y) row per point, got (5, 3)"),
        (np.zeros(10, np.int32), ValueError, "must have shape (n, 2)"),
        ([], ValueError, "got (0,)"),
        (np.array([(0, 0)] * 4 + [(2**31, 0)], np.int64), ValueError, "point 4 (2147483648, 0) lies outside"),
        (np.array([(0, -(2**31) - 1)] * 4, np.int64), ValueError, "point 0 (0, -2147483649)"),
        (np.array([(0, 2**63)] * 4, np.uint64), ValueError, "outside the range of a C int"),
    ],
)
def test_bad_points_say_what_was_expected(points, error, expected_text):
    with pytest.raises(error) as raised:
        ca.smooth_axis(points)
    assert expected_text in str(raised.value)
    assert str(raised.value).startswith("points ")
