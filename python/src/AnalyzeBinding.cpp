/*
 * Turns one Python call into one run of the program's image analysis and hands the outcome back as
 * Python objects. The arrays are checked and wrapped as OpenCV images first, then the arguments
 * fill the settings, the pixels are brought to grey and analysed, and the result is converted. The
 * analysis itself runs without the GIL, so the steps that touch Python objects come before or
 * after it. An array of the wrong type or shape ends the call with a Python exception before any
 * analysis starts.
 */
#include "AnalyzeBinding.hpp"

#include <optional>
#include <string>

#include <pybind11/stl.h>

#include <analysis/Analysis.hpp>

#include "ImageArrays.hpp"
#include "ResultToPython.hpp"

namespace py = pybind11;

namespace chromosome_analysis_python {

namespace {

using chromosome_analyze::AnalysisSettings;
using chromosome_analyze::Polarity;

constexpr const char* kAnalyzeDoc = R"(Analyses one image exactly as chromosome-analyze does.

image is a uint8 array: (rows, columns) grey, or (rows, columns, 3) BGR or (rows, columns, 4)
BGRA colour (OpenCV's channel order, as cv2.imread gives it), converted to grey as the program
does (pixels with alpha below 128 are background). mask, of the same rows and columns, is nonzero inside chromosomes (grey or colour like
image); None derives it from the image. bright True takes the chromosomes bright on dark, False
dark on light, None (the default) decides it from the image as the program does (the entry's
"polarity" and "polarity_decided_by" say what was taken). The
keyword settings are the program's options --window-percent, --sigma, --mean, --max-offset and
--min-area, with the same defaults: sigma and max_offset None follow each chromosome's width, as
the program does when they are not given (each chromosome's "settings" says what it got). A value
the libraries refuse gives each chromosome its negative status. The GIL is released while the image is analysed.

Returns the program's per-image report entry as a dict (see docs/report.md), without
"run", "file" and "outputs", which name the run and its files: "width", "height", "error" (None, or why the image could
not be analysed, such as "no chromosome found"), "chromosomes" and "karyotype". With straightened=True a located chromosome's
"straightened" also holds "image": the chromosome resampled along its axis as a (rows, columns) uint8 array, short
arm on top, its centromere in row "centromere_row".)";

std::string sizeText(const cv::Mat& image) { return std::to_string(image.rows) + " x " + std::to_string(image.cols); }

// The pixels go the way the program's decoded pixels go: grey, transparent pixels as background.
chromosome_analyze::AnalysisResult analyseDecoded(const cv::Mat& image, const cv::Mat& mask,
                                                  const AnalysisSettings& settings)
{
    using namespace chromosome_analyze;
    const LoadedImage grey = greyPixels(image);
    // An empty mask means that none was given and is passed on as it is. eightBitImageFrom refuses
    // arrays without pixels, so a mask the caller did give is not empty here.
    const cv::Mat given = mask.empty() ? mask : maskPixels(greyPixels(mask));
    return analysePixels(grey.pixels, given, settings, grey.transparent);
}

py::object analyze(const py::object& imageArray, const py::object& maskArray, std::optional<bool> bright,
                   int windowPercent, std::optional<double> sigma, double mean, std::optional<int> maxOffset,
                   int minArea, bool straightened)
{
    const ImageView image = eightBitImageFrom(imageArray, "image");
    ImageView mask;
    if (!maskArray.is_none()) {
        mask = eightBitImageFrom(maskArray, "mask");
        // Compares rows and columns but not channels, so a grey mask may go with a BGR image.
        if (mask.pixels.size() != image.pixels.size())
            throw py::value_error("mask is " + sizeText(mask.pixels) + " pixels, the image " + sizeText(image.pixels));
    }
    AnalysisSettings settings;
    // Three states: True and False set the polarity, None leaves it at the default of
    // AnalysisSettings.
    if (bright)
        settings.polarity = *bright ? Polarity::Bright : Polarity::Dark;
    settings.windowPercent = windowPercent;
    settings.gaussSigma = sigma;
    settings.gaussMean = mean;
    settings.maxOffset = maxOffset;
    settings.minArea = minArea;
    chromosome_analyze::AnalysisResult result;
    {
        // image and mask are declared outside this block, so they keep the NumPy pixels alive
        // during the analysis and drop their references only once the GIL is held again.
        const py::gil_scoped_release released;
        result = analyseDecoded(image.pixels, mask.pixels, settings);
    }
    return resultToPython(result, straightened);
}

} // namespace

void bindAnalyze(py::module_& module)
{
    const AnalysisSettings defaults;
    // pybind11 matches these names to the parameters of analyze by position, so both lists must
    // keep the same order. The defaults come from a fresh AnalysisSettings and follow any change
    // made there. Arguments after kw_only can be given by name only.
    module.def("analyze", &analyze, kAnalyzeDoc, py::arg("image"), py::arg("mask") = py::none(),
               py::arg("bright") = py::none(), py::kw_only(), py::arg("window_percent") = defaults.windowPercent,
               py::arg("sigma") = py::none(), py::arg("mean") = defaults.gaussMean, py::arg("max_offset") = py::none(),
               py::arg("min_area") = defaults.minArea, py::arg("straightened") = false);
}

} // namespace chromosome_analysis_python
