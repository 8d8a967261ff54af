#pragma once

#include <opencv2/core.hpp>

#include "Settings.hpp"

namespace chromosome_analyze {

/// Whether an image's chromosomes are bright on dark, and what told.
struct PolarityDecision {
    bool bright = false;
    /// "option" (--bright or --dark), "mask" (the given mask's inside against its outside),
    /// "border" (the side of the image's grey levels its border lies on), "histogram" (the
    /// larger side is the background) or "no contrast" (nothing to tell: dark, the default).
    const char* decidedBy = "option";
};

/// The polarity of 8-bit `grey`: `setting` when it forces one, else read from `mask` (same size,
/// nonzero inside; may be empty) or from the image itself.
PolarityDecision decidePolarity(const cv::Mat& grey, const cv::Mat& mask, Polarity setting);

/// "bright" or "dark".
const char* polarityName(bool bright);

} // namespace chromosome_analyze
