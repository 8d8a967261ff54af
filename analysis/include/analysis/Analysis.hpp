#pragma once

#include <optional>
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
    int centromereRow = -1; ///< the row of the decided centromere, -1 when empty
    int axisStartRow = -1;  ///< the row of the search axis's first point (where its profiles start)
    int axisEndRow = -1;    ///< the row of its last point; above axisStartRow when the picture was turned
};

/// Whether an image's chromosomes are bright on dark, and what told.
struct PolarityDecision {
    bool bright = false;
    /// "option" (--bright or --dark), "mask" (the given mask's inside against its outside),
    /// "border" (the side of the image's grey levels its border lies on), "histogram" (the
    /// larger side is the background) or "no contrast" (nothing to tell: dark, the default).
    const char* decidedBy = "option";
};

/// "bright" or "dark".
ANALYSIS_EXPORT const char* polarityName(bool bright);

/// The error of an image given up because its stop flag (AnalysisSettings::stop) was set.
inline constexpr const char* kStoppedError = "not analysed: the run was stopped while the image was analysed";

/// What the analysis of one image found; `error` is set when it could not be analysed at all
/// ("no chromosome found" still lists what the image held instead).
struct AnalysisResult {
    int width = 0;
    int height = 0;
    std::string error;
    std::optional<PolarityDecision> polarity;         ///< unset when the pixels could not be read
    std::vector<ChromosomeResult> chromosomes;        ///< one entry per component, in reading order of the ids
    std::vector<StraightenedChromosome> straightened; ///< one per entry of `chromosomes`
};

/// Finds the chromosomes of the 8-bit grey image `grey` in `mask` (8-bit, same size, nonzero
/// inside; empty: derived from `grey` with the polarity read from it unless the settings force
/// one), in reading order, and analyses each of them. `transparent` (empty, or 8-bit of the same
/// size, as greyPixels gives it) is background whatever its grey. Never throws: a wrong input,
/// an image without chromosomes or a stop (settings.stop) is reported in `error`.
ANALYSIS_EXPORT AnalysisResult analysePixels(const cv::Mat& grey, const cv::Mat& mask, const AnalysisSettings& settings,
                                             const cv::Mat& transparent = cv::Mat());

} // namespace chromosome_analyze
