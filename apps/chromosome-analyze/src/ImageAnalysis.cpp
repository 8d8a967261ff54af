#include "ImageAnalysis.hpp"

#include "Components.hpp"
#include "ImageInput.hpp"
#include "MaskDerivation.hpp"

namespace chromosome_analyze {

namespace {

LoadedImage maskFor(const ImageJob& job, const cv::Mat& grey, const AnalysisSettings& settings)
{
    if (!job.mask.empty())
        return loadMask(job.mask, grey.size());
    return {deriveMask(grey, settings.brightOnDark), {}};
}

} // namespace

AnalysedImage analyseImage(const ImageJob& job, const AnalysisSettings& settings)
{
    AnalysedImage analysed;
    ImageResult& result = analysed.result;
    result.file = job.image.string();
    result.outputName = job.outputName;
    LoadedImage image = loadGreyImage(job.image);
    if (!image.error.empty()) {
        result.error = image.error;
        return analysed;
    }
    analysed.grey = image.pixels;
    result.width = image.pixels.cols;
    result.height = image.pixels.rows;
    const LoadedImage mask = maskFor(job, image.pixels, settings);
    if (!mask.error.empty()) {
        result.error = mask.error;
        return analysed;
    }
    const std::vector<Component> components = findComponents(mask.pixels, settings.minArea);
    if (components.empty()) {
        result.error = "no chromosome found";
        return analysed;
    }
    for (const Component& component : components)
        result.chromosomes.push_back(analyseChromosome(image.pixels, component, settings));
    return analysed;
}

} // namespace chromosome_analyze
