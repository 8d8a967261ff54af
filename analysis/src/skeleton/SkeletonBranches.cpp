#include "skeleton/SkeletonBranches.hpp"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace chromosome_analyze {

namespace {

constexpr int kForkCrossings = 3;
constexpr std::size_t kForkNeighbours = 4;

bool onSkeleton(const cv::Mat& skeleton, cv::Point p)
{
    return p.x >= 0 && p.y >= 0 && p.x < skeleton.cols && p.y < skeleton.rows && skeleton.at<uchar>(p) != 0;
}

// The number of separate skeleton runs around `at`: 3 or more where lines fork.
int crossingNumber(const cv::Mat& skeleton, cv::Point at)
{
    static const cv::Point kRing[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    int crossings = 0;
    for (std::size_t i = 0; i < 8; ++i)
        if (!onSkeleton(skeleton, at + kRing[i]) && onSkeleton(skeleton, at + kRing[(i + 1) % 8]))
            ++crossings;
    return crossings;
}

// Where lines fork: three separate runs of neighbours, or so many neighbours that two lines
// cross through diagonal pixels (their runs then touch and count as fewer).
bool isFork(const cv::Mat& skeleton, cv::Point at)
{
    return crossingNumber(skeleton, at) >= kForkCrossings || neighboursOf(skeleton, at).size() >= kForkNeighbours;
}

} // namespace

bool isLineEnd(const cv::Mat& skeleton, cv::Point at)
{
    return onSkeleton(skeleton, at) && crossingNumber(skeleton, at) == 1;
}

std::vector<cv::Point> neighboursOf(const cv::Mat& skeleton, cv::Point at)
{
    std::vector<cv::Point> found;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx != 0 || dy != 0) && onSkeleton(skeleton, at + cv::Point(dx, dy)))
                found.push_back(at + cv::Point(dx, dy));
    return found;
}

Branch walkFromTip(const cv::Mat& skeleton, cv::Point tip, bool& reachedFork)
{
    cv::Mat onLine = cv::Mat::zeros(skeleton.size(), CV_8UC1);
    return walkFromTip(skeleton, tip, reachedFork, onLine);
}

Branch walkFromTip(const cv::Mat& skeleton, cv::Point tip, bool& reachedFork, cv::Mat& onLine)
{
    Branch line{tip};
    onLine.at<uchar>(tip) = 1;
    reachedFork = false;
    for (;;) {
        const cv::Point at = line.back();
        if (line.size() > 1 && isFork(skeleton, at)) {
            reachedFork = true;
            break;
        }
        std::vector<cv::Point> ahead;
        for (const cv::Point& next : neighboursOf(skeleton, at))
            if (onLine.at<uchar>(next) == 0)
                ahead.push_back(next);
        if (ahead.empty())
            break;
        // A straight step before a diagonal one, so that a corner pixel is not skipped.
        const auto straight = std::find_if(
            ahead.begin(), ahead.end(), [&](cv::Point p) { return std::abs(p.x - at.x) + std::abs(p.y - at.y) == 1; });
        line.push_back(straight != ahead.end() ? *straight : ahead.front());
        onLine.at<uchar>(line.back()) = 1;
    }
    for (const cv::Point& p : line)
        onLine.at<uchar>(p) = 0;
    return line;
}

double branchLength(const Branch& branch)
{
    double length = 0.0;
    for (std::size_t i = 1; i < branch.size(); ++i)
        length += cv::norm(branch[i] - branch[i - 1]);
    return length;
}

std::vector<cv::Point> lineEnds(const cv::Mat& skeleton)
{
    std::vector<cv::Point> pixels;
    cv::findNonZero(skeleton, pixels);
    std::vector<cv::Point> ends;
    std::copy_if(pixels.begin(), pixels.end(), std::back_inserter(ends),
                 [&](cv::Point p) { return isLineEnd(skeleton, p); });
    return ends;
}

std::vector<Branch> forkBranches(const cv::Mat& skeleton)
{
    cv::Mat onLine = cv::Mat::zeros(skeleton.size(), CV_8UC1);
    std::vector<Branch> branches;
    for (const cv::Point& p : lineEnds(skeleton)) {
        bool reachedFork = false;
        Branch line = walkFromTip(skeleton, p, reachedFork, onLine);
        if (!reachedFork)
            continue;
        std::reverse(line.begin(), line.end());
        branches.push_back(line);
    }
    return branches;
}

} // namespace chromosome_analyze
