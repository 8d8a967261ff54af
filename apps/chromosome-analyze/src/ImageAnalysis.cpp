#include "ImageAnalysis.hpp"

#include "Components.hpp"
#include "ImageInput.hpp"
#include "MaskDerivation.hpp"
#include "PathText.hpp"

namespace chromosome_analyze {

namespace {

LoadedImage maskFor(const ImageJob& job, const LoadedImage& image, const AnalysisSettings& settings)
{
    LoadedImage mask = job.mask.empty() ? LoadedImage{} : loadMask(job.mask, image.pixels.size());
    if (mask.error.empty())
        mask.pixels = chromosomeMask(image, mask.pixels, settings.brightOnDark);
    return mask;
}

} // namespace

AnalysedImage analyseImage(const ImageJob& job, const AnalysisSettings& settings)
{
    AnalysedImage analysed;
    ImageResult& result = analysed.result;
    result.file = pathText(job.image);
    result.outputName = job.outputName;
    LoadedImage image = loadGreyImage(job.image, settings.maxPixels);
    if (!image.error.empty()) {
        result.error = image.error;
        return analysed;
    }
    analysed.grey = image.pixels;
    result.width = image.pixels.cols;
    result.height = image.pixels.rows;
    const LoadedImage mask = maskFor(job, image, settings);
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
