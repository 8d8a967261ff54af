/*
 * Takes one image from its file to a result per component. It loads the grey image, loads or
 * derives the mask, splits the mask into components and measures those classed as chromosomes; the
 * others are only described. A failure at any stage puts a message into the result and returns
 * early, keeping what was filled in before.
 */
#include "ImageAnalysis.hpp"

#include <algorithm>

#include "ImageInput.hpp"
#include "SpreadComponents.hpp"

namespace chromosome_analyze {

namespace {

// A mask given with the job takes precedence. Only a derived mask depends on the polarity setting,
// and deriving reports no error.
LoadedImage maskFor(const ImageJob& job, const cv::Mat& grey, const AnalysisSettings& settings)
{
    if (!job.mask.empty())
        return loadMask(job.mask, grey.size());
    return {deriveMask(grey, settings.brightOnDark), {}};
}

// The image with chromosomes bright, whatever their polarity.
cv::Mat inkOf(const cv::Mat& grey, bool brightOnDark)
{
    // This return shares its pixels with the input image, so the ink must be treated as read-only.
    if (brightOnDark)
        return grey;
    cv::Mat ink;
    cv::bitwise_not(grey, ink);
    return ink;
}

// A component that is not one chromosome is reported with its kind and outline, untraced.
ChromosomeResult describeUnanalysed(const Component& component)
{
    ChromosomeResult result;
    result.id = component.id;
    result.bbox = component.bbox;
    result.kind = component.kind;
    result.outline = componentOutline(component);
    return result;
}

bool holdsChromosome(const std::vector<Component>& components)
{
    return std::any_of(components.begin(), components.end(),
                       [](const Component& c) { return c.kind == ComponentKind::Chromosome; });
}

} // namespace

AnalysedImage analyseImage(const ImageJob& job, const AnalysisSettings& settings)
{
    AnalysedImage analysed;
    ImageResult& result = analysed.result;
    // Set before anything can fail, so that an image with an error can still be named in the
    // report.
    result.file = job.image.string();
    result.outputName = job.outputName;
    LoadedImage image = loadGreyImage(job.image);
    if (!image.error.empty()) {
        result.error = image.error;
        return analysed;
    }
    // Stored before the mask is loaded, so the picture is available even when the mask is refused.
    analysed.grey = image.pixels;
    result.width = image.pixels.cols;
    result.height = image.pixels.rows;
    const LoadedImage mask = maskFor(job, image.pixels, settings);
    if (!mask.error.empty()) {
        result.error = mask.error;
        return analysed;
    }
    const std::vector<Component> components =
        spreadComponents(inkOf(image.pixels, settings.brightOnDark), mask.pixels, settings.minArea);
    // Components of other kinds alone do not count as a success, and they are not listed in the
    // result either.
    if (!holdsChromosome(components)) {
        result.error = "no chromosome found";
        return analysed;
    }
    // The measurement gets the original grey values, not the ink image that served for splitting.
    for (const Component& component : components)
        result.chromosomes.push_back(component.kind == ComponentKind::Chromosome
                                         ? analyseChromosome(image.pixels, component, settings)
                                         : describeUnanalysed(component));
    return analysed;
}

} // namespace chromosome_analyze
