#include "AnalyzeBinding.hpp"

#include <optional>
#include <string>

#include <pybind11/stl.h>

#include "ImageArrays.hpp"
#include "JsonToPython.hpp"
#include "Settings.hpp"
#include "input/ImageInput.hpp"
#include "report/Report.hpp"
#include "run/ImageAnalysis.hpp"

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

// Without a run, imageToJson leaves "run" out; the pixels of an analysed image name no file and write none.
constexpr const char* kFileKeys[] = {"file", "outputs"};

std::string sizeText(const cv::Mat& image) { return std::to_string(image.rows) + " x " + std::to_string(image.cols); }

struct DecodedAnalysis {
    nlohmann::ordered_json report;
    std::vector<chromosome_analyze::StraightenedChromosome> straightened; ///< one per chromosome entry
};

// The pixels go the way the program's decoded pixels go: grey, transparent pixels as background.
DecodedAnalysis analyseDecoded(const cv::Mat& image, const cv::Mat& mask, const AnalysisSettings& settings)
{
    using namespace chromosome_analyze;
    const LoadedImage grey = greyPixels(image);
    const cv::Mat given = mask.empty() ? mask : maskPixels(greyPixels(mask));
    ImageResult result;
    analyseLoaded(grey, given, settings, result);
    nlohmann::ordered_json report = imageToJson(result);
    for (const char* key : kFileKeys)
        report.erase(key);
    return {std::move(report), std::move(result.straightened)};
}

// The straightened pictures join the report's "straightened" objects, which give their size.
py::object withStraightenedImages(const DecodedAnalysis& analysis)
{
    py::object report = jsonToPython(analysis.report);
    py::list chromosomes = report["chromosomes"];
    for (std::size_t i = 0; i < analysis.straightened.size() && i < chromosomes.size(); ++i) {
        const cv::Mat& picture = analysis.straightened[i].image;
        if (!picture.empty())
            chromosomes[i]["straightened"]["image"] = greyToArray(picture);
    }
    return report;
}

py::object analyze(const py::object& imageArray, const py::object& maskArray, std::optional<bool> bright, int windowPercent,
                   std::optional<double> sigma, double mean, std::optional<int> maxOffset, int minArea,
                   bool straightened)
{
    const ImageView image = eightBitImageFrom(imageArray, "image");
    ImageView mask;
    if (!maskArray.is_none()) {
        mask = eightBitImageFrom(maskArray, "mask");
        if (mask.pixels.size() != image.pixels.size())
            throw py::value_error("mask is " + sizeText(mask.pixels) + " pixels, the image " + sizeText(image.pixels));
    }
    AnalysisSettings settings;
    if (bright)
        settings.polarity = *bright ? Polarity::Bright : Polarity::Dark;
    settings.windowPercent = windowPercent;
    settings.gaussSigma = sigma;
    settings.gaussMean = mean;
    settings.maxOffset = maxOffset;
    settings.minArea = minArea;
    DecodedAnalysis analysis;
    {
        const py::gil_scoped_release released;
        analysis = analyseDecoded(image.pixels, mask.pixels, settings);
    }
    return straightened ? withStraightenedImages(analysis) : jsonToPython(analysis.report);
}

} // namespace

void bindAnalyze(py::module_& module)
{
    const AnalysisSettings defaults;
    module.def("analyze", &analyze, kAnalyzeDoc, py::arg("image"), py::arg("mask") = py::none(),
               py::arg("bright") = py::none(), py::kw_only(),
               py::arg("window_percent") = defaults.windowPercent, py::arg("sigma") = py::none(),
               py::arg("mean") = defaults.gaussMean, py::arg("max_offset") = py::none(),
               py::arg("min_area") = defaults.minArea, py::arg("straightened") = false);
}

} // namespace chromosome_analysis_python
