#include <analysis/Analysis.hpp>

#include <algorithm>

#include "AnalysisStop.hpp"
#include "components/ReadingOrder.hpp"
#include "components/SpreadComponents.hpp"
#include "mask/MaskDerivation.hpp"
#include "mask/PolarityDecision.hpp"
#include "measurement/ChromosomeAnalysis.hpp"
#include "measurement/Straightening.hpp"

namespace chromosome_analyze {

namespace {

constexpr const char* kNotGrey = "the image is not 8-bit grey";
constexpr const char* kMaskNotFitting = "the mask is not 8-bit single-channel of the image's size";
constexpr const char* kTransparencyNotFitting =
    "the transparent pixels are not 8-bit single-channel of the image's size";
constexpr const char* kNoChromosome = "no chromosome found";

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

// `frames` in the order a reader takes their boxes, numbered 1, 2, ... in that order.
std::vector<ComponentFrame> inReadingOrder(std::vector<ComponentFrame> frames)
{
    std::vector<cv::Rect> boxes;
    for (const ComponentFrame& frame : frames)
        boxes.push_back(frame.component().bbox);
    std::vector<ComponentFrame> ordered;
    for (const std::size_t index : readingOrder(boxes)) {
        ordered.push_back(std::move(frames[index]));
        ordered.back().setId(static_cast<int>(ordered.size()));
    }
    return ordered;
}

// The mask the chromosomes are found in: `mask`, or the one derived from `grey`, with the
// transparent pixels as background.
cv::Mat chromosomeMask(const cv::Mat& grey, const cv::Mat& mask, bool bright, const cv::Mat& transparent)
{
    cv::Mat chromosomes = mask.empty() ? deriveMask(grey, bright) : mask.clone();
    if (!transparent.empty())
        chromosomes.setTo(0, transparent);
    return chromosomes;
}

// Why `grey` and `mask` cannot be analysed, or nothing.
const char* inputProblem(const cv::Mat& grey, const cv::Mat& mask, const cv::Mat& transparent)
{
    if (grey.empty() || grey.type() != CV_8UC1)
        return kNotGrey;
    if (!mask.empty() && (mask.type() != CV_8UC1 || mask.size() != grey.size()))
        return kMaskNotFitting;
    if (!transparent.empty() && (transparent.type() != CV_8UC1 || transparent.size() != grey.size()))
        return kTransparencyNotFitting;
    return nullptr;
}

AnalysisResult failed(AnalysisResult result, const char* error)
{
    result.error = error;
    result.chromosomes.clear();
    return result;
}

// The analysis of pixels that passed inputProblem; stopPoint() may leave it at any stage.
AnalysisResult analyseReadable(AnalysisResult result, const cv::Mat& grey, const cv::Mat& mask,
                               const AnalysisSettings& settings, const cv::Mat& transparent)
{
    result.polarity = decidePolarity(grey, mask, settings.polarity);
    const bool bright = result.polarity->bright;
    const cv::Mat chromosomes = chromosomeMask(grey, mask, bright, transparent);
    stopPoint();
    const std::vector<ComponentFrame> frames =
        inReadingOrder(spreadComponents(grey, bright, chromosomes, settings.minArea));
    // What was found is listed even when none of it is a chromosome, so that the report says
    // what the image held instead.
    if (!holdsChromosome(frames))
        result.error = kNoChromosome;
    for (const ComponentFrame& frame : frames) {
        stopPoint();
        result.chromosomes.push_back(frame.component().kind == ComponentKind::Chromosome
                                         ? analyseChromosome(grey, frame, settings)
                                         : describeUnanalysed(frame.component()));
    }
    result.straightened = straightenAll(grey, result.chromosomes);
    return result;
}

} // namespace

AnalysisResult analysePixels(const cv::Mat& grey, const cv::Mat& mask, const AnalysisSettings& settings,
                             const cv::Mat& transparent)
{
    AnalysisResult result;
    result.width = grey.cols;
    result.height = grey.rows;
    if (const char* problem = inputProblem(grey, mask, transparent))
        return failed(result, problem);
    const AnalysisStopScope stopScope(settings.stop);
    try {
        return analyseReadable(result, grey, mask, settings, transparent);
    } catch (const AnalysisStopped&) {
        return failed(result, kStoppedError);
    }
}

} // namespace chromosome_analyze
