#include "ImageAnalysis.hpp"

#include "Components.hpp"
#include "ImageInput.hpp"

namespace chromosome_analyze {

AnalysedImage analyseImage(const ImageJob& job, const AnalysisSettings& settings)
{
    AnalysedImage analysed;
    const LoadedImage image = loadGreyImage(job.image);
    const bool maskGiven = image.error.empty() && !job.mask.empty();
    const LoadedImage mask = maskGiven ? loadMask(job.mask, image.pixels.size()) : LoadedImage{};
    ImageResult& result = analysed.result;
    if (image.error.empty() && mask.error.empty()) {
        result = analysePixels(image.pixels, mask.pixels, settings);
    } else {
        result.error = image.error.empty() ? mask.error : image.error;
        result.width = image.pixels.cols;
        result.height = image.pixels.rows;
    }
    result.file = job.image.string();
    result.outputName = job.outputName;
    analysed.grey = image.pixels;
    return analysed;
}

ImageResult analysePixels(const cv::Mat& grey, const cv::Mat& mask, const AnalysisSettings& settings)
{
    ImageResult result;
    result.width = grey.cols;
    result.height = grey.rows;
    const cv::Mat chromosomes = mask.empty() ? deriveMask(grey, settings.brightOnDark) : mask;
    const std::vector<Component> components = findComponents(chromosomes, settings.minArea);
    if (components.empty()) {
        result.error = "no chromosome found";
        return result;
    }
    for (const Component& component : components)
        result.chromosomes.push_back(analyseChromosome(grey, component, settings));
    return result;
}

} // namespace chromosome_analyze
