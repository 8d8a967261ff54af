#pragma once

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// `skeleton` without the branches from an end to a fork shorter than `minLength`, removed
/// again and again until none is left (the fork pixels stay). Each round walks only from the
/// ends whose surroundings the round before changed, so a thick skeleton peeled layer by layer
/// costs its pixels, not its pixels times its layers.
cv::Mat pruneSpurs(const cv::Mat& skeleton, double minLength);

} // namespace chromosome_analyze
