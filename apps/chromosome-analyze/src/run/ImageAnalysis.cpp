#include "run/ImageAnalysis.hpp"

#include <algorithm>

#include "AnalysisStop.hpp"
#include "components/ReadingOrder.hpp"
#include "components/SpreadComponents.hpp"
#include "input/ImageInput.hpp"
#include "mask/MaskDerivation.hpp"
#include "output/PathText.hpp"

namespace chromosome_analyze {

namespace {

constexpr const char* kStoppedError = "not analysed: the run was stopped while the image was analysed";

// The image with chromosomes bright, whatever their polarity.
cv::Mat inkOf(const cv::Mat& grey, bool brightOnDark)
{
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
    const LoadedImage mask = job.mask.empty() ? LoadedImage{} : loadMask(job.mask, image.pixels.size());
    if (!mask.error.empty()) {
        result.error = mask.error;
        return analysed;
    }
    // A stop asked for meanwhile leaves the image unanalysed, as the run's report says of the rest.
    const AnalysisStopScope stopScope(settings.stop);
    try {
        analyseLoaded(image, mask.pixels, settings, result);
    } catch (const AnalysisStopped&) {
        result.chromosomes.clear();
        result.error = kStoppedError;
    }
    return analysed;
}

void analyseLoaded(const LoadedImage& image, const cv::Mat& givenMask, const AnalysisSettings& settings,
                   ImageResult& result)
{
    result.polarity = decidePolarity(image.pixels, givenMask, settings.polarity);
    analysePixels(image.pixels, chromosomeMask(image, givenMask, result.polarity->bright), settings, result);
}

void analysePixels(const cv::Mat& grey, const cv::Mat& mask, const AnalysisSettings& settings, ImageResult& result)
{
    result.width = grey.cols;
    result.height = grey.rows;
    if (!result.polarity)
        result.polarity = decidePolarity(grey, mask, settings.polarity);
    const bool bright = result.polarity->bright;
    const cv::Mat chromosomes = mask.empty() ? deriveMask(grey, bright) : mask;
    stopPoint();
    const std::vector<Component> components =
        inReadingOrder(spreadComponents(inkOf(grey, bright), chromosomes, settings.minArea));
    // What was found is listed even when none of it is a chromosome, so that the report says
    // what the image held instead.
    if (!holdsChromosome(components))
        result.error = "no chromosome found";
    for (const Component& component : components) {
        stopPoint();
        result.chromosomes.push_back(component.kind == ComponentKind::Chromosome
                                         ? analyseChromosome(grey, component, settings)
                                         : describeUnanalysed(component));
    }
    result.straightened = straightenAll(grey, result.chromosomes);
}

} // namespace chromosome_analyze
