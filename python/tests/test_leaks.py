"""10,000 calls leave memory where it was: no reference, no Python object and no C++ allocation is
kept by a call, whether it succeeds or raises."""

import ctypes
import gc
import os
import sys
import tracemalloc

import numpy as np
import pytest

import chromosome_analysis as ca
from synthetic import band_example

CALLS = 10_000
WARM_UP = 300
# A leak of one small object per call (a float: 24 bytes) would add 240 KB.
MAX_PYTHON_GROWTH = 100 * 1024
# A leak of 100 bytes per call in C++ would add 1 MB.
MAX_HEAP_GROWTH = 1024 * 1024

GREY, MASK, AXIS = band_example()
SETTINGS = {"window_percent": 10, "sigma": 5.0, "mean": 0.0, "max_offset": 8}
TRACE = np.array([(i, i * i // 40) for i in range(40)], np.int32)


def _raises_error():
    try:
        ca.locate_centromere(GREY, MASK, AXIS, **{**SETTINGS, "sigma": 0.0})
    except ca.Error as error:
        assert error.status == ca.Centromere.ERROR_INVALID_GAUSS_SETTINGS


CALLERS = {
    "locate_centromere": lambda: ca.locate_centromere(GREY, MASK, AXIS, **SETTINGS),
    "locate_centromere raising Error": _raises_error,
    "smooth_axis": lambda: ca.smooth_axis(TRACE),
    "analyze": lambda: ca.analyze(GREY, MASK, min_area=1),
    "analyze refusing an array": lambda: pytest.raises(TypeError, ca.analyze, GREY.astype(np.int16)),
}


class _MallocInfo(ctypes.Structure):
    _fields_ = [
        (name, ctypes.c_size_t)
        for name in ("arena", "ordblks", "smblks", "hblks", "hblkhd", "usmblks", "fsmblks", "uordblks", "fordblks", "keepcost")
    ]


def _heap_bytes():
    """Bytes that malloc has handed out and not had back (C and C++ allocations); the resident size
    where the C library cannot tell, though freed memory that is reused hides small leaks there."""
    libc = ctypes.CDLL(None)
    if hasattr(libc, "mallinfo2"):
        libc.mallinfo2.restype = _MallocInfo
        info = libc.mallinfo2()
        return info.uordblks + info.hblkhd
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


@pytest.mark.parametrize("name", CALLERS)
def test_memory_stays_flat(name):
    call = CALLERS[name]
    references = [sys.getrefcount(array) for array in (GREY, MASK, AXIS, TRACE)]
    for _ in range(WARM_UP):
        call()
    gc.collect()
    tracemalloc.start()
    try:
        python_before = tracemalloc.get_traced_memory()[0]
        heap_before = _heap_bytes()
        for _ in range(CALLS):
            call()
        gc.collect()
        python_growth = tracemalloc.get_traced_memory()[0] - python_before
        heap_growth = _heap_bytes() - heap_before
    finally:
        tracemalloc.stop()
    assert python_growth < MAX_PYTHON_GROWTH
    assert heap_growth < MAX_HEAP_GROWTH
    assert [sys.getrefcount(array) for array in (GREY, MASK, AXIS, TRACE)] == references
