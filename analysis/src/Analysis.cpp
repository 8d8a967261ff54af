#include <analysis/Analysis.hpp>

#include <algorithm>

#include "components/SpreadComponents.hpp"
#include "mask/MaskDerivation.hpp"
#include "measurement/ChromosomeAnalysis.hpp"
#include "measurement/Straightening.hpp"

namespace chromosome_analyze {

namespace {

constexpr const char* kNotGrey = "the image is not 8-bit grey";
constexpr const char* kMaskNotFitting = "the mask is not 8-bit single-channel of the image's size";
constexpr const char* kNoChromosome = "no chromosome found";
constexpr const char* kInterrupted = "interrupted";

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

bool holdsChromosome(const std::vector<ComponentFrame>& frames)
{
    return std::any_of(frames.begin(), frames.end(),
                       [](const ComponentFrame& f) { return f.component().kind == ComponentKind::Chromosome; });
}

bool cancelled(const AnalysisSettings& settings)
{
    return settings.cancel != nullptr && settings.cancel->load(std::memory_order_relaxed);
}

// Why `grey` and `mask` cannot be analysed, or nothing.
const char* inputProblem(const cv::Mat& grey, const cv::Mat& mask)
{
    if (grey.empty() || grey.type() != CV_8UC1)
        return kNotGrey;
    if (!mask.empty() && (mask.type() != CV_8UC1 || mask.size() != grey.size()))
        return kMaskNotFitting;
    return nullptr;
}

AnalysisResult failed(AnalysisResult result, const char* error)
{
    result.error = error;
    result.chromosomes.clear();
    return result;
}

} // namespace

AnalysisResult analysePixels(const cv::Mat& grey, const cv::Mat& mask, const AnalysisSettings& settings)
{
    AnalysisResult result;
    result.width = grey.cols;
    result.height = grey.rows;
    if (const char* problem = inputProblem(grey, mask))
        return failed(result, problem);
    if (cancelled(settings))
        return failed(result, kInterrupted);
    const cv::Mat chromosomes = mask.empty() ? deriveMask(grey, settings.brightOnDark) : mask;
    const std::vector<ComponentFrame> frames =
        spreadComponents(inkOf(grey, settings.brightOnDark), chromosomes, settings.minArea);
    if (!holdsChromosome(frames))
        return failed(result, kNoChromosome);
    for (const ComponentFrame& frame : frames) {
        if (cancelled(settings))
            return failed(result, kInterrupted);
        result.chromosomes.push_back(frame.component().kind == ComponentKind::Chromosome
                                         ? analyseChromosome(grey, frame, settings)
                                         : describeUnanalysed(frame.component()));
    }
    result.straightened = straightenAll(grey, result.chromosomes);
    return result;
}

} // namespace chromosome_analyze
