"""Images of the wrong type, dtype or shape are refused with a message that says what was expected."""

import tracemalloc

import numpy as np
import pytest

import chromosome_analysis as ca
from synthetic import band_example

GREY, MASK, AXIS = band_example()
SETTINGS = {"window_percent": 10, "sigma": 5.0, "mean": 0.0, "max_offset": 8}


def _locate(grey=GREY, mask=MASK):
    return ca.locate_centromere(grey, mask, AXIS, **SETTINGS)


BAD_ARRAYS = [
    # (call, error, expected text)
    (lambda: _locate(grey=GREY.astype(np.float32)), TypeError, "grey must be a uint8 array, got dtype float32"),
    (lambda: _locate(grey=GREY.astype(np.int8)), TypeError, "grey must be a uint8 array, got dtype int8"),
    (lambda: _locate(mask=MASK.astype(bool)), TypeError, "mask must be a uint8 array, got dtype bool"),
    (lambda: _locate(grey=GREY.tolist()), TypeError, "grey must be a NumPy uint8 array, got list"),
    (lambda: _locate(mask=None), TypeError, "mask must be a NumPy uint8 array, got NoneType"),
    (lambda: _locate(grey=np.dstack([GREY] * 3)), ValueError, "grey must be a 2-D array (rows, columns), got shape (20, 40, 3)"),
    (lambda: _locate(mask=MASK.ravel()), ValueError, "mask must be a 2-D array (rows, columns), got shape (800,)"),
    (lambda: ca.analyze(GREY.astype(np.uint16)), TypeError, "image must be a uint8 array, got dtype uint16"),
    (lambda: ca.analyze(GREY.astype(np.float64) / 255), TypeError, "image must be a uint8 array, got dtype float64"),
    (lambda: ca.analyze("metaphase.png"), TypeError, "image must be a NumPy uint8 array, got str"),
    (lambda: ca.analyze(np.dstack([GREY] * 2)), ValueError, "(rows, columns, 3) BGR or (rows, columns, 4) BGRA, got (20, 40, 2)"),
    (lambda: ca.analyze(GREY[None, :, :, None]), ValueError, "image must have shape (rows, columns)"),
    (lambda: ca.analyze(np.zeros((0, 40), np.uint8)), ValueError, "image has no pixels: shape (0, 40)"),
    (lambda: ca.analyze(GREY, MASK[:, :30]), ValueError, "mask is 20 x 30 pixels, the image 20 x 40"),
    (lambda: ca.analyze(GREY, MASK.astype(np.int32)), TypeError, "mask must be a uint8 array, got dtype int32"),
    (lambda: ca.analyze(GREY, sigma="wide"), TypeError, "incompatible function arguments"),
    # Sizes beyond an int, as views of one byte: once cut to 5 columns or refused by OpenCV.
    (lambda: ca.analyze(np.broadcast_to(np.uint8(0), (1, 2**32 + 5))), ValueError,
     "image is too large: shape (1, 4294967301)"),
    (lambda: ca.analyze(np.broadcast_to(np.uint8(0), (1, 2**31 + 5))), ValueError, "shape (1, 2147483653)"),
    (lambda: ca.analyze(np.broadcast_to(np.uint8(0), (1, 2**30, 3))), ValueError, "shape (1, 1073741824, 3)"),
    (lambda: _locate(grey=np.broadcast_to(np.uint8(0), (2**31, 1))), ValueError, "grey is too large: shape (2147483648, 1)"),
]


@pytest.mark.parametrize("call, error, expected_text", BAD_ARRAYS)
def test_bad_arrays_say_what_was_expected(call, error, expected_text):
    with pytest.raises(error) as raised:
        call()
    assert expected_text in str(raised.value)


def test_colour_masks_and_images_are_accepted():
    bgr_mask = np.dstack([MASK] * 3)
    assert ca.analyze(np.dstack([GREY] * 3), bgr_mask, min_area=1) == ca.analyze(GREY, MASK, min_area=1)


def _peak_allocation(call):
    """The most memory NumPy and Python allocated at once during `call`, beyond what was in use."""
    tracemalloc.start()
    try:
        before = tracemalloc.get_traced_memory()[0]
        tracemalloc.reset_peak()
        call()
        return tracemalloc.get_traced_memory()[1] - before
    finally:
        tracemalloc.stop()


@pytest.mark.parametrize("name", ["locate_centromere", "analyze"])
def test_row_contiguous_images_are_read_in_place_and_others_copied_once(name):
    size = 2000
    image = np.full((size, size), 200, np.uint8)
    image[900:1100, 100:1900] = 60
    mask = np.where(image < 128, 255, 0).astype(np.uint8)
    axis = [(x, 1000) for x in range(150, 1850)]
    calls = {
        "locate_centromere": lambda grey, chromosome: ca.locate_centromere(grey, chromosome, axis, **SETTINGS),
        "analyze": lambda grey, chromosome: ca.analyze(grey, chromosome),
    }
    call = calls[name]
    in_place = _peak_allocation(lambda: call(image, mask))
    framed = np.zeros((size + 2, size + 4), np.uint8)
    framed[1:-1, 2:-2] = image
    in_place_rows = _peak_allocation(lambda: call(framed[1:-1, 2:-2], mask))
    columns_first = np.asfortranarray(image), np.asfortranarray(mask)
    copied = _peak_allocation(lambda: call(*columns_first))
    assert in_place < image.nbytes / 4 and in_place_rows < image.nbytes / 4
    assert 2 * image.nbytes <= copied < 3 * image.nbytes  # grey and mask, once each
