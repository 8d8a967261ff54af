/*
 * Converts between NumPy arrays and the OpenCV types the libraries work on. Images come in through
 * a check of type and dtype, then of shape, and end as a view on the array's own memory where its
 * layout allows, otherwise on a copy. Points come in by value, each coordinate checked against the
 * range of int. On the way out the data is copied into new arrays, so results do not depend on C++
 * memory. All of this handles Python objects and needs the GIL.
 */
#include "ImageArrays.hpp"

#include <algorithm>

#include <climits>
#include <string>

namespace py = pybind11;

namespace chromosome_analysis_python {

namespace {

constexpr int kGreyDimensions = 2;
constexpr int kColourDimensions = 3;
constexpr int kPointColumns = 2;

std::string shapeText(const py::array& array) { return py::str(py::tuple(array.attr("shape"))).cast<std::string>(); }

std::string typeName(const py::handle& object)
{
    return py::str(py::type::handle_of(object).attr("__name__")).cast<std::string>();
}

// Accepts the dtype by kind and size, unsigned and one byte, so bool and int8 arrays are refused
// too. Nothing is converted: the result is a further reference to the caller's array.
py::array uint8ArrayFrom(const py::handle& object, const char* name)
{
    if (!py::isinstance<py::array>(object))
        throw py::type_error(std::string(name) + " must be a NumPy uint8 array, got " + typeName(object));
    py::array array = py::reinterpret_borrow<py::array>(object);
    if (array.dtype().kind() != 'u' || array.dtype().itemsize() != 1)
        throw py::type_error(std::string(name) + " must be a uint8 array, got dtype " +
                             py::str(array.dtype()).cast<std::string>());
    return array;
}

// Rows whose pixels (and channels) lie next to each other can be read through the row step, as
// OpenCV reads a view into a larger image; anything else is copied once into C order.
bool rowsContiguous(const py::array& array)
{
    // Example: a BGR array of 100 rows and 200 columns has strides (600, 3, 1) and passes. Its
    // columns 10 to 49 keep these strides and pass too, as 600 is at least 40 * 3. A transposed
    // grey array fails on strides(1), and one with its rows reversed fails on its negative
    // strides(0).
    const py::ssize_t channels = array.ndim() == kColourDimensions ? array.shape(2) : 1;
    if (array.ndim() == kColourDimensions && array.strides(2) != 1)
        return false;
    return array.strides(1) == channels && array.strides(0) >= array.shape(1) * channels;
}

// OpenCV holds rows, columns and a row's values in an int: a larger array would be cut short.
void checkFitsImage(const py::array& array, const char* name)
{
    const py::ssize_t channels = array.ndim() == kColourDimensions ? array.shape(2) : 1;
    // Divides the limit instead of multiplying the columns, so the test itself cannot overflow.
    // With 3 channels up to 715827882 columns pass. The channel count is not zero, since
    // eightBitImageFrom lets only 3 or 4 through.
    if (array.shape(0) > INT_MAX || array.shape(1) > INT_MAX / channels)
        throw py::value_error(std::string(name) + " is too large: shape " + shapeText(array) +
                              ", rows and columns times channels must each be below 2**31");
}

ImageView viewOf(py::array array, const char* name)
{
    // Has to come before the casts to int below, and it also spares copying an array that would be
    // refused.
    checkFitsImage(array, name);
    if (!rowsContiguous(array))
        array = py::array::ensure(array, py::array::c_style);
    const int rows = static_cast<int>(array.shape(0));
    const int cols = static_cast<int>(array.shape(1));
    const int channels = array.ndim() == kColourDimensions ? static_cast<int>(array.shape(2)) : 1;
    // The libraries only read the pixels; a read-only array is fine.
    void* data = const_cast<void*>(array.data());
    // The Mat neither copies nor frees the data. It takes the array's row stride as its step,
    // which is how a view into a wider image is read correctly.
    cv::Mat pixels(rows, cols, CV_8UC(channels), data, static_cast<std::size_t>(array.strides(0)));
    // Moving the array only hands over the reference, so the data pointer inside pixels stays
    // valid.
    return {std::move(array), pixels};
}

// The unsigned overload tests only the upper end: compared with an unsigned value, INT_MIN would
// turn into a huge positive number and refuse nearly everything.
bool fitsInt(long long value) { return value >= INT_MIN && value <= INT_MAX; }
bool fitsInt(unsigned long long value) { return value <= static_cast<unsigned long long>(INT_MAX); }

// Widens the coordinates to 64 bits before checking them, so none is cut short unnoticed. Signed
// and unsigned arrays need their own Wide: the uint64 value 18446744073709551615 read as long long
// would be -1 and pass as a coordinate.
template <typename Wide> std::vector<cv::Point> pointsOf(const py::array& array, const char* name)
{
    const auto values = py::array_t<Wide, py::array::c_style | py::array::forcecast>::ensure(array);
    // Checks the number of dimensions once and then reads without bounds checks, relying on
    // pointsFrom to have made sure of two columns.
    const auto rows = values.template unchecked<2>();
    std::vector<cv::Point> points;
    points.reserve(static_cast<std::size_t>(rows.shape(0)));
    for (py::ssize_t i = 0; i < rows.shape(0); ++i) {
        const Wide x = rows(i, 0);
        const Wide y = rows(i, 1);
        if (!fitsInt(x) || !fitsInt(y))
            throw py::value_error(std::string(name) + " point " + std::to_string(i) + " (" + std::to_string(x) + ", " +
                                  std::to_string(y) + ") lies outside the range of a C int");
        points.emplace_back(static_cast<int>(x), static_cast<int>(y));
    }
    return points;
}

} // namespace

ImageView greyImageFrom(const py::handle& object, const char* name)
{
    py::array array = uint8ArrayFrom(object, name);
    if (array.ndim() != kGreyDimensions)
        throw py::value_error(std::string(name) + " must be a 2-D array (rows, columns), got shape " +
                              shapeText(array));
    return viewOf(std::move(array), name);
}

ImageView eightBitImageFrom(const py::handle& object, const char* name)
{
    py::array array = uint8ArrayFrom(object, name);
    const bool grey = array.ndim() == kGreyDimensions;
    // The dimension test comes first because a 2-D array has no shape(2) to ask for.
    const bool colour = array.ndim() == kColourDimensions && (array.shape(2) == 3 || array.shape(2) == 4);
    if (!grey && !colour)
        throw py::value_error(std::string(name) +
                              " must have shape (rows, columns), (rows, columns, 3) BGR or (rows, columns, 4) "
                              "BGRA, got " +
                              shapeText(array));
    // analyze depends on this refusal, as it takes an empty mask to mean that none was given.
    if (array.size() == 0)
        throw py::value_error(std::string(name) + " has no pixels: shape " + shapeText(array));
    return viewOf(std::move(array), name);
}

std::vector<cv::Point> pointsFrom(const py::handle& object, const char* name)
{
    // Lists of pairs work as well as arrays. An empty list becomes shape (0,) and is refused
    // below, while an array of shape (0, 2) gives no points.
    const py::array array = py::module_::import("numpy").attr("asarray")(object);
    if (array.ndim() != kGreyDimensions || array.shape(1) != kPointColumns)
        throw py::value_error(std::string(name) + " must have shape (n, 2), one (x, y) row per point, got " +
                              shapeText(array));
    const char kind = array.dtype().kind();
    if (kind == 'i')
        return pointsOf<long long>(array, name);
    if (kind == 'u')
        return pointsOf<unsigned long long>(array, name);
    // Floating-point coordinates end here instead of being rounded silently.
    throw py::type_error(std::string(name) + " must be an integer array, got dtype " +
                         py::str(array.dtype()).cast<std::string>());
}

py::array_t<std::int32_t> pointsToArray(const std::vector<cv::Point>& points)
{
    py::array_t<std::int32_t> array({static_cast<py::ssize_t>(points.size()), py::ssize_t{kPointColumns}});
    auto rows = array.mutable_unchecked<2>();
    for (std::size_t i = 0; i < points.size(); ++i) {
        rows(static_cast<py::ssize_t>(i), 0) = points[i].x;
        rows(static_cast<py::ssize_t>(i), 1) = points[i].y;
    }
    return array;
}

py::array_t<double> valuesToArray(const std::vector<double>& values)
{
    // Without a base object pybind11 copies the values, so the vector may go away afterwards.
    return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

py::array_t<std::uint8_t> greyToArray(const cv::Mat& grey)
{
    py::array_t<std::uint8_t> array({static_cast<py::ssize_t>(grey.rows), static_cast<py::ssize_t>(grey.cols)});
    // Copies row by row, since the image's rows may lie further apart in memory than its width
    // while the new array is packed.
    for (int row = 0; row < grey.rows; ++row)
        std::copy_n(grey.ptr<std::uint8_t>(row), grey.cols, array.mutable_data(row, 0));
    return array;
}

} // namespace chromosome_analysis_python
