"""Centromere location, axis smoothing and whole-image chromosome analysis on NumPy arrays.

Importing it sets OpenCV to one thread: a host's own threads are the parallelism, and OpenCV's
pool only costs time on calls this small (cv2.setNumThreads turns it back on)."""

from typing import Any, ClassVar, Dict, List, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: str

Messages = Dict[str, List[str]]
"""{"errors": [...], "warnings": [...], "infos": [...]}"""

PointArray = Union[npt.NDArray[np.integer[Any]], List[Tuple[int, int]]]
"""(n, 2) integer array of (x, y) rows, or anything NumPy turns into one."""

class Error(ValueError):
    """A library call failed: its negative status is in `status`, its texts in `messages`;
    the message is the error text."""

    status: int
    messages: Messages

class Centromere:
    """The centromere library's statuses, by name (0 is success)."""

    SUCCESS: ClassVar[int]
    ERROR_INVALID_IMAGES: ClassVar[int]
    ERROR_TOO_FEW_AXIS_POINTS: ClassVar[int]
    ERROR_AXIS_POINT_OUTSIDE_IMAGE: ClassVar[int]
    ERROR_INVALID_GAUSS_SETTINGS: ClassVar[int]
    ERROR_INVALID_WINDOW: ClassVar[int]
    ERROR_NO_CANDIDATE: ClassVar[int]
    ERROR_NO_AXIS_DIRECTION: ClassVar[int]
    ERROR_NO_SEARCH: ClassVar[int]

class Interpolation:
    """The Bendline library's results of smooth_axis, by name."""

    SUCCESS: ClassVar[int]
    USED_INPUT_POINTS: ClassVar[int]
    ERROR_TOO_FEW_INPUT_POINTS: ClassVar[int]

class CentromereResult:
    """The outcome of locate_centromere."""

    @property
    def first(self) -> Tuple[int, int]:
        """(x, y) of the likelier candidate."""
    @property
    def second(self) -> Tuple[int, int]:
        """(x, y) of the best candidate outside the window."""
    @property
    def first_confidence(self) -> float:
        """Confidence of first, in percent."""
    @property
    def second_confidence(self) -> float:
        """Confidence of second, in percent."""
    @property
    def ranking(self) -> float:
        """Distance of the candidates, in percent of the axis."""
    @property
    def profiles(self) -> Dict[str, Any]:
        """"width", "mean", "combined" (float64 arrays, entry j sampled at axis point j + 1),
        "first_entry" and "second_entry" (int)."""
    @property
    def messages(self) -> Messages:
        """The library's texts by kind."""

class SmoothedAxis:
    """The outcome of smooth_axis."""

    @property
    def result(self) -> int:
        """0, or 300 when the input points were given back."""
    @property
    def points(self) -> npt.NDArray[np.int32]:
        """(m, 2) int32 array of (x, y) rows."""
    @property
    def messages(self) -> Messages:
        """The library's texts by kind."""

def locate_centromere(
    grey: npt.NDArray[np.uint8],
    mask: npt.NDArray[np.uint8],
    axis: PointArray,
    window_percent: int,
    sigma: float,
    mean: float,
    max_offset: int,
) -> CentromereResult:
    """Locates the centromere of one chromosome with the centromere library.

    grey and mask are 2-D uint8 arrays of one size (mask nonzero inside the chromosome); axis
    holds the medial-axis points (x, y) from one end to the other. A negative status raises
    Error; the GIL is released while the library computes."""

def smooth_axis(points: PointArray) -> SmoothedAxis:
    """Smooths and evenly resamples a traced axis with the Bendline library.

    Result 0 with the curve, or 300 with the input points; fewer than 4 points raise Error
    with status -300."""

def analyze(
    image: npt.NDArray[np.uint8],
    mask: Optional[npt.NDArray[np.uint8]] = None,
    bright: Optional[bool] = None,
    *,
    window_percent: int = 20,
    sigma: Optional[float] = None,
    mean: float = 0.0,
    max_offset: Optional[int] = None,
    min_area: int = 60,
    straightened: bool = False,
) -> Dict[str, Any]:
    """Analyses one image exactly as chromosome-analyze does.

    image: (rows, columns) grey, (rows, columns, 3) BGR or (rows, columns, 4) BGRA uint8; mask
    nonzero inside chromosomes, or None to derive it; sigma and max_offset None follow each
    chromosome's width, as the program does. Returns the program's per-image report
    entry without "run", "file" and "outputs"; with straightened=True a located chromosome's
    "straightened" also holds "image", the chromosome straightened (uint8, short arm on top). The GIL is released while
    the image is analysed."""
