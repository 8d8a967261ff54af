/*
 * Measures a dip in an outline as the distance from a point to the convex hull of the mask pixels
 * in a disc around it.
 */
#include "components/NotchDepth.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace chromosome_analyze {

double notchDepthAt(const cv::Mat& mask, cv::Point at, double radius)
{
    // Rounded up so the box holds the whole disc: radius 2.5 gives reach 3, a 7 x 7 box.
    const int reach = static_cast<int>(std::ceil(radius));
    const cv::Rect near = cv::Rect(at.x - reach, at.y - reach, 2 * reach + 1, 2 * reach + 1) &
                          cv::Rect(0, 0, mask.cols, mask.rows);
    const double radiusSquared = radius * radius;
    std::vector<cv::Point> inside;
    for (int y = near.y; y < near.br().y; ++y) {
        const uchar* row = mask.ptr<uchar>(y);
        const double dy = y - at.y;
        for (int x = near.x; x < near.br().x; ++x) {
            const double dx = x - at.x;
            if (row[x] != 0 && dx * dx + dy * dy <= radiusSquared)
                inside.emplace_back(x, y);
        }
    }
    std::vector<cv::Point> hull;
    cv::convexHull(inside, hull);
    // Fewer than three corners enclose no area. The signed distance is positive inside the hull
    // and 0 on it, so a point on a straight edge gives 0.
    return hull.size() < 3 ? 0.0 : std::max(0.0, cv::pointPolygonTest(hull, cv::Point2f(at), true));
}

} // namespace chromosome_analyze
