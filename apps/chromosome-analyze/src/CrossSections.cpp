#include "CrossSections.hpp"

#include <algorithm>

#include <centromere/Centromere.hpp>

// The library's own cross-section sampler, so that the plot shows what the search saw.
#include "Trellis.hpp"

namespace chromosome_analyze {

namespace {

// Entry j is sampled at axis point j + 1, and the search reports that point.
int entryOf(const std::vector<cv::Point>& axis, cv::Point point)
{
    const auto found = std::find(axis.begin(), axis.end(), point);
    return found == axis.end() ? -1 : static_cast<int>(found - axis.begin()) - 1;
}

// The search's combined profile: the widths scaled to the means' range, plus the means.
std::vector<double> combine(const std::vector<double>& widths, const std::vector<double>& means)
{
    const double maxWidth = *std::max_element(widths.begin(), widths.end());
    const double maxMean = *std::max_element(means.begin(), means.end());
    std::vector<double> combined;
    combined.reserve(widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i)
        combined.push_back(maxWidth * widths[i] / maxMean + means[i]);
    return combined;
}

} // namespace

CrossSections sampleCrossSections(const cv::Mat& mask, const cv::Mat& grey, const std::vector<cv::Point>& axis,
                                  const SearchSettings& settings, cv::Point first, cv::Point second)
{
    Centromere weights(grey, mask, axis, settings.windowPercent, settings.gaussSigma, settings.gaussMean,
                       settings.maxOffset);
    Trellis trellis(mask, grey, axis, weights.getGauss(settings.gaussSigma, settings.gaussMean, settings.maxOffset));
    CrossSections sections;
    if (trellis.getTrellis(sections.widths, sections.means) < 0 || sections.widths.empty())
        return {};
    sections.combined = combine(sections.widths, sections.means);
    sections.firstEntry = entryOf(axis, first);
    sections.secondEntry = entryOf(axis, second);
    return sections;
}

} // namespace chromosome_analyze
