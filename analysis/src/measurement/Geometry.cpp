#include "measurement/Geometry.hpp"

namespace chromosome_analyze {

double lengthAlong(const std::vector<cv::Point>& points, std::size_t last, double start)
{
    // In double, segment by segment: cv::arcLength sums in float and gives other last bits.
    double length = start;
    for (std::size_t i = 1; i <= last; ++i)
        length += cv::norm(points[i] - points[i - 1]);
    return length;
}

double polylineLength(const std::vector<cv::Point>& points)
{
    return points.empty() ? 0.0 : lengthAlong(points, points.size() - 1, 0.0);
}

} // namespace chromosome_analyze
