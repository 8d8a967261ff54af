#include "components/RoundBlob.hpp"

#include <opencv2/core.hpp>

namespace chromosome_analyze {

namespace {

// A rod of length L and width W covers about (4 / pi) L / W - 0.27 discs of its half-width: a
// disc covers one, a rod a quarter longer than wide 1.3. The shortest chromosomes, their two
// chromatids side by side, are well over that.
constexpr double kMaxRoundDiscs = 1.25;
// The distance map measures to the first pixel outside; the outline lies half a pixel before it.
constexpr double kPixelCentreToEdge = 0.5;

} // namespace

bool isRoundBlob(const ComponentShape& shape)
{
    const double radius = shape.maxHalfWidth - kPixelCentreToEdge;
    if (radius <= 0.0)
        return true;
    return shape.area < kMaxRoundDiscs * CV_PI * radius * radius;
}

} // namespace chromosome_analyze
