"""analyze and locate_centromere release the GIL while they compute, so threads run in parallel."""

import os
import threading
import time

import cv2
import numpy as np
import pytest

import chromosome_analysis as ca


def _long_band(length, height=200):
    grey = np.full((height, length), 120, np.uint8)
    mask = np.zeros_like(grey)
    mask[5:-5, :] = 255
    axis = np.stack([np.arange(1, length - 1), np.full(length - 2, height // 2)], axis=1)
    return grey, mask, axis


def _tiled_sample(sample_path, tiles):
    return np.tile(cv2.imread(str(sample_path), cv2.IMREAD_GRAYSCALE), (tiles, tiles))


def _calls(sample_path, scale):
    """Calls of about 0.05 s times `scale` each on an idle core."""
    grey, mask, axis = _long_band(length=scale * 6_000)
    image = _tiled_sample(sample_path, tiles=round(1.5 * scale**0.5))
    return {
        "analyze": lambda: ca.analyze(image),
        "locate_centromere": lambda: ca.locate_centromere(grey, mask, axis, window_percent=20, sigma=6.0, mean=0.0, max_offset=200),
    }


@pytest.mark.parametrize("name", ["analyze", "locate_centromere"])
def test_python_runs_while_the_call_computes(name, sample_path):
    call = _calls(sample_path, scale=10)[name]
    span = {}

    def worker():
        span["start"] = time.perf_counter()
        call()
        span["end"] = time.perf_counter()

    thread = threading.Thread(target=worker)
    ticks = []
    thread.start()
    while thread.is_alive():
        ticks.append(time.perf_counter())
        time.sleep(0.001)
    thread.join()
    # The middle third of the call lies well inside the library: with the GIL held there, this
    # thread could not have run a single line in it.
    third = (span["end"] - span["start"]) / 3
    inside = [tick for tick in ticks if span["start"] + third < tick < span["end"] - third]
    assert len(inside) > 0, f"no Python ran during {span['end'] - span['start']:.3f} s of {name}"


def _available_cores():
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1


def _sequential(calls):
    start = time.perf_counter()
    for call in calls:
        call()
    return time.perf_counter() - start


def _threaded(calls):
    threads = [threading.Thread(target=call) for call in calls]
    start = time.perf_counter()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return time.perf_counter() - start


@pytest.mark.skipif(_available_cores() < 2, reason="needs two cores")
@pytest.mark.parametrize("name", ["analyze", "locate_centromere"])
def test_four_threads_are_faster_than_one_after_another(name, sample_path):
    calls = [_calls(sample_path, scale=1)[name]] * 4
    # Best of three, each side in turn, so that a moment of load elsewhere does not decide it.
    sequential = min(_sequential(calls) for _ in range(3))
    threaded = min(_threaded(calls) for _ in range(3))
    assert threaded < 0.8 * sequential, f"4 threads {threaded:.3f} s, one after another {sequential:.3f} s"


def test_the_import_leaves_opencv_on_one_thread():
    # The host's threads are the parallelism; the module shares OpenCV with cv2.
    assert cv2.getNumThreads() == 1
