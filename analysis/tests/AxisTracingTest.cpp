#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ComponentFrame.hpp"
#include "NoiseImage.hpp"
#include "components/Components.hpp"
#include "mask/MaskDerivation.hpp"
#include "reference/HeapSkeletonPath.hpp"
#include "skeleton/AxisTracing.hpp"
#include "skeleton/Thinning.hpp"

using namespace chromosome_analyze;

namespace {

// The medial axis of the one component of `mask`, traced in its frame, in `mask`'s coordinates.
std::vector<cv::Point> traceMask(const cv::Mat& mask)
{
    const ComponentFrame frame(componentFromMask(mask, {0, 0}, 1));
    std::vector<cv::Point> axis = traceMedialAxis(frame.mask(), frame.distances(), frame.skeleton());
    for (cv::Point& p : axis)
        p += frame.origin();
    return axis;
}

} // namespace

TEST(AxisTracing, LongestPathSkipsTheSpur)
{
    // A bent line from (1,1) down to (1,5) and right to (7,5), with a spur up from (4,5).
    // clang-format off
    const cv::Mat skeleton = (cv::Mat_<uchar>(7, 9) << 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 1, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 1, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 1, 0, 0, 1, 0, 0, 0, 0,
                                                       0, 1, 0, 0, 1, 0, 0, 0, 0,
                                                       0, 1, 1, 1, 1, 1, 1, 1, 0,
                                                       0, 0, 0, 0, 0, 0, 0, 0, 0);
    // clang-format on
    const std::vector<cv::Point> path = longestSkeletonPath(skeleton);
    ASSERT_EQ(path.size(), 10U);              // the corner (1,5) is cut by a diagonal step
    EXPECT_EQ(path.front(), cv::Point(1, 1)); // the upper end comes first
    EXPECT_EQ(path.back(), cv::Point(7, 5));
    for (std::size_t i = 1; i < path.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(cv::norm(path[i] - path[i - 1]), 1.5); // neighbours, in order
        EXPECT_NE(path[i], cv::Point(4, 3));
    }
}

TEST(AxisTracing, DiagonalStepsCountAsLonger)
{
    // From the centre, three straight steps left versus two diagonal steps up-right:
    // 3 against 2.83, so the path ends at the left tip and the diagonal arm.
    // clang-format off
    const cv::Mat skeleton = (cv::Mat_<uchar>(5, 7) << 0, 0, 0, 0, 0, 1, 0,
                                                       0, 0, 0, 0, 1, 0, 0,
                                                       1, 1, 1, 1, 0, 0, 0,
                                                       0, 0, 0, 1, 0, 0, 0,
                                                       0, 0, 0, 1, 0, 0, 0);
    // clang-format on
    const std::vector<cv::Point> path = longestSkeletonPath(skeleton);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), cv::Point(5, 0));
    EXPECT_EQ(path.back(), cv::Point(0, 2));
}

TEST(AxisTracing, BarGivesAxisAlongItsMiddle)
{
    cv::Mat mask = cv::Mat::zeros(21, 61, CV_8UC1);
    cv::rectangle(mask, cv::Point(5, 6), cv::Point(55, 14), cv::Scalar(255), cv::FILLED);
    const std::vector<cv::Point> axis = traceMask(mask);
    ASSERT_GT(axis.size(), 40U);
    // The ends may branch into the corners; the middle runs along row 10.
    for (const cv::Point& p : axis) {
        if (p.x >= 15 && p.x <= 45) {
            EXPECT_NEAR(p.y, 10, 1);
        }
    }
    EXPECT_LE(std::min(axis.front().x, axis.back().x), 10);
    EXPECT_GE(std::max(axis.front().x, axis.back().x), 50);
}

TEST(AxisTracing, WalkToOutlineReachesTheEdge)
{
    cv::Mat mask = cv::Mat::zeros(11, 30, CV_8UC1);
    mask(cv::Rect(0, 3, 20, 5)).setTo(255); // inside up to column 19
    EXPECT_NEAR(walkToOutline(mask, cv::Point(15, 5), cv::Point(10, 5)), 4.5, 0.51);
    EXPECT_DOUBLE_EQ(walkToOutline(mask, cv::Point(15, 5), cv::Point(15, 5)), 0.0);
}

// Skeletons with many loops and branches, where the order in which equal lengths are settled
// decides the path: noise, a mesh, and every chromosome of the sample.
TEST(AxisTracing, LongestPathMatchesTheHeapReference)
{
    constexpr int kMeshSpacing = 4;
    std::vector<std::pair<std::string, cv::Mat>> skeletons;
    for (const int side : {30, 90, 250}) {
        const cv::Mat noise = noiseImage(side, static_cast<unsigned>(side));
        skeletons.emplace_back("thinned noise " + std::to_string(side), thinZhangSuen(noise));
        skeletons.emplace_back("raw noise " + std::to_string(side), noise);
    }
    cv::Mat mesh = cv::Mat::zeros(61, 83, CV_8UC1);
    for (int i = 0; i < mesh.cols; i += kMeshSpacing)
        mesh.col(i).setTo(255);
    for (int i = 0; i < mesh.rows; i += kMeshSpacing)
        mesh.row(i).setTo(255);
    skeletons.emplace_back("mesh", mesh);
    const cv::Mat sample = cv::imread(SAMPLE_IMAGE, cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(sample.empty());
    for (const Component& component : findComponents(deriveMask(sample, false), 1))
        skeletons.emplace_back("sample chromosome " + std::to_string(component.id), thinZhangSuen(component.mask));
    for (const auto& [name, skeleton] : skeletons) {
        SCOPED_TRACE(name);
        EXPECT_EQ(longestSkeletonPath(skeleton), reference::longestSkeletonPath(skeleton));
    }
}

namespace {

struct ChromatidShape {
    const char* name;
    cv::Point2d centromere;
    std::vector<cv::Point2d> tips; // chromatid ends; sisters one after the other
    cv::Point2d from;              // where the axis should start and end: the arms' ends
    cv::Point2d to;
};

// Each chromatid is drawn as a thick line from the centromere to its tip; at the centromere the
// sisters lie side by side, so the chromosome is twice as wide there.
cv::Mat drawChromatids(const ChromatidShape& shape)
{
    constexpr int kChromatidThickness = 7;
    cv::Mat mask = cv::Mat::zeros(120, 120, CV_8UC1);
    for (const cv::Point2d& tip : shape.tips)
        cv::line(mask, shape.centromere, tip, cv::Scalar(255), kChromatidThickness);
    cv::circle(mask, shape.centromere, kChromatidThickness, cv::Scalar(255), cv::FILLED);
    return mask;
}

double distanceToSegment(cv::Point2d p, cv::Point2d a, cv::Point2d b)
{
    const cv::Point2d ab = b - a;
    const double t = std::max(0.0, std::min(1.0, (p - a).dot(ab) / ab.dot(ab)));
    return cv::norm(p - (a + ab * t));
}

} // namespace

TEST(AxisTracing, RunsBetweenSisterChromatidsThatLieApart)
{
    // A telocentric V (the chromatids part from the centromere at one end) and a metacentric X
    // (both arms split). The axis must run along the middle between the sisters from one arm's
    // end to the other's, never from one chromatid's tip to its sister's.
    const ChromatidShape shapes[] = {
        {"V", {60, 20}, {{45, 100}, {75, 100}}, {60, 20}, {60, 100}},
        {"X", {60, 60}, {{48, 12}, {72, 12}, {46, 108}, {74, 108}}, {60, 12}, {60, 108}},
    };
    constexpr double kEndTolerance = 6.0; // the skeleton stops short of the outline
    constexpr double kMiddleTolerance = 2.5;
    for (const ChromatidShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const std::vector<cv::Point> axis = traceMask(drawChromatids(shape));
        ASSERT_GE(axis.size(), 10U);
        EXPECT_LE(cv::norm(cv::Point2d(axis.front()) - shape.from), kEndTolerance);
        EXPECT_LE(cv::norm(cv::Point2d(axis.back()) - shape.to), kEndTolerance);
        for (const cv::Point& p : axis)
            ASSERT_LE(distanceToSegment(p, shape.from, shape.to), kMiddleTolerance) << p;
    }
}
