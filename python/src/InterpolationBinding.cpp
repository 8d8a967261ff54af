/*
 * Offers the Bendline library's axis smoothing to Python as smooth_axis, with a result class and
 * the named result codes. A call copies the points out of the array, runs the library on them
 * without the GIL, and turns curve and messages into Python objects afterwards. Negative results
 * become exceptions, while the others are returned with the points, so a caller has to look at the
 * result to tell a fitted curve from its own input.
 */
#include "InterpolationBinding.hpp"

#include <utility>
#include <vector>

#include <bendline/Interpolation.hpp>

#include "ImageArrays.hpp"
#include "LibraryError.hpp"
#include "StatusTable.hpp"

namespace py = pybind11;

namespace chromosome_analysis_python {

namespace {

/// What smooth_axis returns.
struct SmoothedAxis {
    // Kept beside the points because success and the fallback to the input points both return
    // normally.
    int result = Interpolation::kSuccess;
    py::array_t<std::int32_t> points;
    py::dict messages;
};

/// A marker type: Python's Interpolation class holds the result constants and cannot be created.
struct InterpolationResults {};

constexpr const char* kSmoothDoc = R"(Smooths and evenly resamples a traced axis with the Bendline library.

points is an (n, 2) integer array of (x, y) rows (or anything NumPy turns into one), as
Interpolation::getPoints takes them. Returns a SmoothedAxis: result 0 with the smoothed curve
(the ends trimmed as the sampling plan says), or 300 when no curve could be fitted and the input
points are given back. Fewer than 4 points raise chromosome_analysis.Error with status -300.)";

constexpr const char* kSmoothedDoc = R"(The outcome of smooth_axis.

result: 0 or 300 (Interpolation.SUCCESS, Interpolation.USED_INPUT_POINTS); points: an (m, 2)
int32 array of (x, y) rows; messages: {"errors": [...], "warnings": [...], "infos": [...]}.)";

SmoothedAxis smoothAxis(const py::object& pointArray)
{
    // The points are copied into a C++ vector, so the work below needs no NumPy memory and the
    // array need not be kept.
    std::vector<cv::Point> traced = pointsFrom(pointArray, "points");
    std::vector<cv::Point> curve;
    MessageQueue messages;
    int result = Interpolation::kSuccess;
    {
        // The library object lives and dies inside this block, so its messages must be fetched
        // here, also after a failure. Only C++ values are touched until the GIL is back.
        const py::gil_scoped_release released;
        Interpolation interpolation(std::move(traced));
        result = interpolation.getPoints(curve);
        interpolation.getMsgQueue(messages);
    }
    // Only negative codes raise: -300 does, whereas 300 goes on to the return with the input
    // points as the curve.
    if (result < 0)
        raiseLibraryError(result, messages);
    return {result, pointsToArray(curve), messagesToDict(messages)};
}

std::string smoothedRepr(const SmoothedAxis& smoothed)
{
    // Shows the number of points, not the points, so a long axis stays readable, as in
    // SmoothedAxis(result=0, points=<57 points>).
    return "SmoothedAxis(result=" + std::to_string(smoothed.result) + ", points=<" +
           std::to_string(smoothed.points.shape(0)) + " points>)";
}

void bindResults(py::module_& module)
{
    bindStatusTable<InterpolationResults>(module, "Interpolation",
                                          "The Bendline library's results of smooth_axis, by name.",
                                          {{"SUCCESS", Interpolation::kSuccess},
                                           {"USED_INPUT_POINTS", Interpolation::kUsedInputPoints},
                                           {"ERROR_TOO_FEW_INPUT_POINTS", Interpolation::kErrorTooFewInputPoints}});
}

} // namespace

void bindInterpolation(py::module_& module)
{
    bindResults(module);
    // Comes before smooth_axis so that the function's generated signature can name this class.
    // Without an init, Python code cannot create one itself.
    py::class_<SmoothedAxis>(module, "SmoothedAxis", kSmoothedDoc)
        .def_readonly("result", &SmoothedAxis::result, "0, or 300 when the input points were given back")
        .def_readonly("points", &SmoothedAxis::points, "(m, 2) int32 array of (x, y) rows")
        .def_readonly("messages", &SmoothedAxis::messages, "The library's texts by kind")
        .def("__repr__", &smoothedRepr);
    module.def("smooth_axis", &smoothAxis, kSmoothDoc, py::arg("points"));
}

} // namespace chromosome_analysis_python
