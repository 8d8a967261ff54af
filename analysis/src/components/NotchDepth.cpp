#include "components/NotchDepth.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace chromosome_analyze {

double notchDepthAt(const cv::Mat& mask, cv::Point at, double radius)
{
    const int reach = static_cast<int>(std::ceil(radius));
    const cv::Rect near = cv::Rect(at.x - reach, at.y - reach, 2 * reach + 1, 2 * reach + 1) &
                          cv::Rect(0, 0, mask.cols, mask.rows);
    std::vector<cv::Point> inside;
    for (int y = near.y; y < near.br().y; ++y)
        for (int x = near.x; x < near.br().x; ++x)
            if (mask.at<uchar>(y, x) != 0 && std::hypot(x - at.x, y - at.y) <= radius)
                inside.emplace_back(x, y);
    std::vector<cv::Point> hull;
    cv::convexHull(inside, hull);
    return hull.size() < 3 ? 0.0 : std::max(0.0, cv::pointPolygonTest(hull, cv::Point2f(at), true));
}

} // namespace chromosome_analyze
