#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <pybind11/numpy.h>

namespace chromosome_analysis_python {

/// An 8-bit image over the pixels of a NumPy array, and the array that owns them: the given one
/// when its rows are contiguous (read without a copy), else one C-contiguous copy. Keep `owner`
/// alive while `pixels` is used.
struct ImageView {
    pybind11::array owner;
    cv::Mat pixels;
};

/// A 2-D uint8 array as a CV_8UC1 image. TypeError for another type or dtype, ValueError for
/// another shape; `name` names the argument in the message.
ImageView greyImageFrom(const pybind11::handle& array, const char* name);

/// A 2-D uint8 array (grey), or (h, w, 3) BGR or (h, w, 4) BGRA, as an image of 1, 3 or 4
/// channels. TypeError for another type or dtype, ValueError for another shape or no pixels.
ImageView eightBitImageFrom(const pybind11::handle& array, const char* name);

/// An (n, 2) integer array (or anything NumPy turns into one) as n points (x, y). TypeError for
/// a non-integer dtype, ValueError for another shape or a coordinate outside the range of `int`.
std::vector<cv::Point> pointsFrom(const pybind11::handle& points, const char* name);

/// The points as an (n, 2) int32 array of (x, y) rows.
pybind11::array_t<std::int32_t> pointsToArray(const std::vector<cv::Point>& points);

/// The values as a 1-D float64 array.
pybind11::array_t<double> valuesToArray(const std::vector<double>& values);

/// A copy of 8-bit one-channel `grey` as a (rows, columns) uint8 array.
pybind11::array_t<std::uint8_t> greyToArray(const cv::Mat& grey);

} // namespace chromosome_analysis_python
