/*
 * Offers the centromere library to Python as one function, its result class and a table of its
 * statuses. A call converts the arrays to images and points, runs the library without the GIL into
 * a struct of plain C++ values, and then either raises the library's error or builds the Python
 * result from that struct. The two structs keep this split: Search may be filled without the GIL,
 * CentromereResult may not. Both the status and the messages travel in Search, so an error raised
 * later still carries the library's texts.
 */
#include "CentromereBinding.hpp"

#include <utility>
#include <vector>

#include <centromere/Centromere.hpp>

#include "ImageArrays.hpp"
#include "LibraryError.hpp"
#include "StatusTable.hpp"

namespace py = pybind11;

namespace chromosome_analysis_python {

namespace {

/// What locate_centromere returns.
struct CentromereResult {
    // The Python members make this struct one to build, copy and destroy only while the GIL is
    // held.
    py::tuple first;
    py::tuple second;
    double firstConfidence = 0.0;
    double secondConfidence = 0.0;
    double ranking = 0.0;
    py::dict profiles;
    py::dict messages;
};

/// The library's outputs, gathered while the GIL is released.
struct Search {
    int status = Centromere::kSuccess;
    cv::Point first;
    cv::Point second;
    double firstConfidence = 0.0;
    double secondConfidence = 0.0;
    double ranking = 0.0;
    std::vector<double> widths;
    std::vector<double> means;
    std::vector<double> combined;
    // -1 is no index into the profiles; both entries keep it when the profiles are not fetched.
    int firstEntry = -1;
    int secondEntry = -1;
    MessageQueue messages;
};

/// A marker type: Python's Centromere class holds the status constants and cannot be created.
struct CentromereStatuses {};

constexpr const char* kLocateDoc = R"(Locates the centromere of one chromosome with the centromere library.

grey and mask are 2-D uint8 arrays of one size (mask nonzero inside the chromosome); axis is an
(n, 2) integer array of the medial-axis points (x, y), from one end to the other. The settings
are Centromere's, all needed: window_percent, the Gaussian weights' sigma and mean, and
max_offset, how far a cross-section reaches on each side of the axis. Arrays whose rows are contiguous are read
without a copy; the GIL is released while the library computes.

Returns a CentromereResult. A negative status raises chromosome_analysis.Error with the
library's error text, .status (a Centromere constant) and .messages.)";

constexpr const char* kResultDoc = R"(The outcome of locate_centromere.

first, second: the (x, y) axis points of the two candidates; first_confidence,
second_confidence: in percent; ranking: the candidates' distance in percent of the axis;
profiles: the search's profiles as float64 arrays, "width", "mean" and "combined" (entry j sampled
at axis point j + 1), and the candidates' entries "first_entry" and "second_entry";
messages: {"errors": [...], "warnings": [...], "infos": [...]}.)";

// Makes one Centromere object and asks it for the points, then the profiles, then the messages. It
// touches no Python object and reports failure through the status in the returned Search, which
// lets it run without the GIL. The axis is taken by value so that it can be moved into the library
// object.
Search runSearch(const ImageView& grey, const ImageView& mask, std::vector<cv::Point> axis, int windowPercent,
                 double sigma, double mean, int maxOffset)
{
    Search search;
    Centromere centromere(grey.pixels, mask.pixels, std::move(axis), windowPercent, sigma, mean, maxOffset);
    search.status = centromere.getCentromerePoints(search.first, search.second, search.firstConfidence,
                                                   search.secondConfidence, search.ranking);
    // Profiles are asked for only when the points were found. A failure here replaces the status,
    // so the caller sees it just like a failed search.
    if (search.status >= 0)
        search.status = centromere.getSearchProfiles(search.widths, search.means, search.combined, search.firstEntry,
                                                     search.secondEntry);
    // Fetched whatever the status is, and last, so that texts from both calls above can be
    // included.
    centromere.getMsgQueue(search.messages);
    return search;
}

// valuesToArray copies the numbers, so the returned dict does not depend on the life of search.
py::dict profilesOf(const Search& search)
{
    py::dict profiles;
    profiles["width"] = valuesToArray(search.widths);
    profiles["mean"] = valuesToArray(search.means);
    profiles["combined"] = valuesToArray(search.combined);
    profiles["first_entry"] = search.firstEntry;
    profiles["second_entry"] = search.secondEntry;
    return profiles;
}

CentromereResult locateCentromere(const py::object& greyArray, const py::object& maskArray, const py::object& axisArray,
                                  int windowPercent, double sigma, double mean, int maxOffset)
{
    // The two views hold references to their arrays and must outlive the search, which reads the
    // pixels through them. The axis needs no such owner, because pointsFrom copies the
    // coordinates.
    const ImageView grey = greyImageFrom(greyArray, "grey");
    const ImageView mask = greyImageFrom(maskArray, "mask");
    std::vector<cv::Point> axis = pointsFrom(axisArray, "axis");
    // Declared outside the block below, so the outcome is still there once the GIL has been taken
    // back.
    Search search;
    {
        const py::gil_scoped_release released;
        search = runSearch(grey, mask, std::move(axis), windowPercent, sigma, mean, maxOffset);
    }
    // Must stay after the block above: raising a Python exception needs the GIL. Either library
    // call can have set the negative status.
    if (search.status < 0)
        raiseLibraryError(search.status, search.messages);
    // The values fill CentromereResult by position. Swapping two of its neighbouring double
    // members without changing this list would still compile and mix up the confidences.
    return {py::make_tuple(search.first.x, search.first.y),
            py::make_tuple(search.second.x, search.second.y),
            search.firstConfidence,
            search.secondConfidence,
            search.ranking,
            profilesOf(search),
            messagesToDict(search.messages)};
}

// Formats the numbers through Python's own repr, so 87.5 reads 87.5 where std::to_string would
// give 87.500000. The profiles and messages are left out to keep the text to one line.
std::string resultRepr(const CentromereResult& result)
{
    return "CentromereResult(first=" + py::repr(result.first).cast<std::string>() +
           ", second=" + py::repr(result.second).cast<std::string>() +
           ", first_confidence=" + py::repr(py::float_(result.firstConfidence)).cast<std::string>() +
           ", second_confidence=" + py::repr(py::float_(result.secondConfidence)).cast<std::string>() +
           ", ranking=" + py::repr(py::float_(result.ranking)).cast<std::string>() + ")";
}

void bindStatuses(py::module_& module)
{
    // The names on the left are what Python code sees; the values come straight from the library's
    // constants, so no number is repeated here.
    bindStatusTable<CentromereStatuses>(module, "Centromere",
                                        "The centromere library's statuses, by name (0 is success).",
                                        {{"SUCCESS", Centromere::kSuccess},
                                         {"ERROR_INVALID_IMAGES", Centromere::kErrorInvalidImages},
                                         {"ERROR_TOO_FEW_AXIS_POINTS", Centromere::kErrorTooFewAxisPoints},
                                         {"ERROR_AXIS_POINT_OUTSIDE_IMAGE", Centromere::kErrorAxisPointOutsideImage},
                                         {"ERROR_INVALID_GAUSS_SETTINGS", Centromere::kErrorInvalidGaussSettings},
                                         {"ERROR_INVALID_WINDOW", Centromere::kErrorInvalidWindow},
                                         {"ERROR_NO_CANDIDATE", Centromere::kErrorNoCandidate},
                                         {"ERROR_NO_AXIS_DIRECTION", Centromere::kErrorNoAxisDirection},
                                         {"ERROR_NO_SEARCH", Centromere::kErrorNoSearch}});
}

} // namespace

void bindCentromere(py::module_& module)
{
    bindStatuses(module);
    // Registered before the function below, because pybind11 writes a function's signature when it
    // is defined and would show the C++ type name for a class it does not know yet. There is no
    // init, so Python code gets instances only from locate_centromere. Read-only means that an
    // attribute cannot be replaced; the dicts behind profiles and messages can still be changed.
    py::class_<CentromereResult>(module, "CentromereResult", kResultDoc)
        .def_readonly("first", &CentromereResult::first, "(x, y) of the likelier candidate")
        .def_readonly("second", &CentromereResult::second, "(x, y) of the best candidate outside the window")
        .def_readonly("first_confidence", &CentromereResult::firstConfidence, "Confidence of first, in percent")
        .def_readonly("second_confidence", &CentromereResult::secondConfidence, "Confidence of second, in percent")
        .def_readonly("ranking", &CentromereResult::ranking, "Distance of the candidates, in percent of the axis")
        .def_readonly("profiles", &CentromereResult::profiles, "width, mean, combined, first_entry, second_entry")
        .def_readonly("messages", &CentromereResult::messages, "The library's texts by kind")
        .def("__repr__", &resultRepr);
    module.def("locate_centromere", &locateCentromere, kLocateDoc, py::arg("grey"), py::arg("mask"), py::arg("axis"),
               py::arg("window_percent"), py::arg("sigma"), py::arg("mean"), py::arg("max_offset"));
}

} // namespace chromosome_analysis_python
