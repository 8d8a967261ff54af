#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include <analysis/ChromosomeResult.hpp>
#include <analysis/ComponentKind.hpp>
#include <analysis/Export.hpp>
#include <analysis/GreyPixels.hpp>
#include <analysis/Settings.hpp>

namespace chromosome_analyze {

/// A chromosome resampled along its smoothed axis: one row per pixel of axis, the columns
/// across it along the normal, short arm on top. Pixels outside its outline hold the
/// background's grey, so that neighbours never show.
struct StraightenedChromosome {
    cv::Mat image;          ///< 8-bit grey; empty when the chromosome has no located centromere
    int centromereRow = -1; ///< the row of the first candidate, -1 when empty
};

/// What the analysis of one image found; `error` is set when it could not be analysed at all
/// (then `chromosomes` is empty).
struct AnalysisResult {
    int width = 0;
    int height = 0;
    std::string error;
    std::vector<ChromosomeResult> chromosomes;        ///< one entry per component, in reading order of the ids
    std::vector<StraightenedChromosome> straightened; ///< one per entry of `chromosomes`
};

/// Finds the chromosomes of the 8-bit grey image `grey` in `mask` (8-bit, same size, nonzero
/// inside; empty: derived from `grey`) and analyses each of them. Never throws: a wrong input,
/// an image without chromosomes or an interruption (settings.cancel) is reported in `error`.
ANALYSIS_EXPORT AnalysisResult analysePixels(const cv::Mat& grey, const cv::Mat& mask,
                                             const AnalysisSettings& settings);

} // namespace chromosome_analyze
