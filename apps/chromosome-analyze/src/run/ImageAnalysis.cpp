/*
 * Takes one job through loading, the optional mask and the analysis; a failed load returns early
 * with its text in result.error.
 */
#include "run/ImageAnalysis.hpp"

#include "input/ImageInput.hpp"
#include "output/PathText.hpp"

namespace chromosome_analyze {

AnalysedImage analyseImage(const ImageJob& job, const AnalysisSettings& settings)
{
    AnalysedImage analysed;
    ImageResult& result = analysed.result;
    result.file = pathText(job.image);
    result.outputName = job.outputName;
    LoadedImage image = loadGreyImage(job.image, settings.maxPixels, settings.stop);
    if (!image.error.empty()) {
        result.error = image.error;
        return analysed;
    }
    // Pixels and size are set before the mask is loaded, so a bad mask still leaves them in the
    // result.
    analysed.grey = image.pixels;
    result.width = image.pixels.cols;
    result.height = image.pixels.rows;
    const LoadedImage mask = job.mask.empty() ? LoadedImage{} : loadMask(job.mask, image.pixels.size(), settings.stop);
    if (!mask.error.empty()) {
        result.error = mask.error;
        return analysed;
    }
    // Assigns the base part only, which keeps the file and output name set above.
    static_cast<AnalysisResult&>(result) = analysePixels(image.pixels, mask.pixels, settings, image.transparent);
    return analysed;
}

} // namespace chromosome_analyze
