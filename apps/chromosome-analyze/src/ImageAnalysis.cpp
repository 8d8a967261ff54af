#include "ImageAnalysis.hpp"

#include "Components.hpp"
#include "ImageInput.hpp"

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
    analysePixels(image.pixels, mask.pixels, settings, result);
    return analysed;
}

void analysePixels(const cv::Mat& grey, const cv::Mat& mask, const AnalysisSettings& settings, ImageResult& result)
{
    result.width = grey.cols;
    result.height = grey.rows;
    const cv::Mat chromosomes = mask.empty() ? deriveMask(grey, settings.brightOnDark) : mask;
    const std::vector<Component> components = findComponents(chromosomes, settings.minArea);
    if (components.empty()) {
        result.error = "no chromosome found";
        return;
    }
    for (const Component& component : components)
        result.chromosomes.push_back(analyseChromosome(grey, component, settings));
}

} // namespace chromosome_analyze
