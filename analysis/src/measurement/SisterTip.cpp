#include "measurement/SisterTip.hpp"

#include <algorithm>
#include <limits>

#include "measurement/Geometry.hpp"

namespace chromosome_analyze {

namespace {

// Arms of single chromatids lie apart over most of the axis: sisters that overlap for half of
// it or more are a split end, not a V.
constexpr double kMostOfTheAxis = 0.5;

struct Nearest {
    std::size_t index = 0;
    double distance = std::numeric_limits<double>::infinity();
};

Nearest nearestOn(const std::vector<cv::Point>& traced, cv::Point point)
{
    Nearest nearest;
    for (std::size_t i = 0; i < traced.size(); ++i) {
        const double distance = cv::norm(traced[i] - point);
        if (distance < nearest.distance)
            nearest = {i, distance};
    }
    return nearest;
}

} // namespace

std::optional<TerminalCentromere> sistersMeetAtTip(const std::vector<cv::Point>& traced,
                                                   const std::vector<SisterJunction>& junctions)
{
    const double length = polylineLength(traced);
    for (const SisterJunction& junction : junctions) {
        const Nearest nearest = nearestOn(traced, junction.point);
        if (junction.halfWidth <= 0.0 || nearest.distance > junction.halfWidth)
            continue;
        const double along = lengthAlong(traced, nearest.index, 0.0);
        const bool atStart = along <= length - along;
        const double fromEnd = std::min(along, length - along);
        if (fromEnd <= junction.overlap + junction.halfWidth && junction.overlap < kMostOfTheAxis * length)
            return TerminalCentromere{atStart, fromEnd / junction.halfWidth, kSistersEvidence};
    }
    return std::nullopt;
}

} // namespace chromosome_analyze
