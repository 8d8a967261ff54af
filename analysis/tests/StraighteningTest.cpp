#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "measurement/Straightening.hpp"

using namespace chromosome_analyze;

namespace {

constexpr uchar kPaper = 250;
constexpr uchar kShortArmGrey = 60;
constexpr uchar kLongArmGrey = 150;
constexpr double kLength = 90.0;
constexpr double kHalfWidth = 7.0;
constexpr double kShortArm = 25.0;
constexpr int kMargin = 3; // the background the straightened picture keeps around the outline

// A bar from `pEnd` in `direction` (unit) on paper: the short arm dark, the long arm light,
// with the axis, outline and centromere as the measurement would report them.
struct SyntheticBar {
    cv::Mat grey;
    ChromosomeResult chromosome;
};

SyntheticBar barFrom(cv::Point2d pEnd, cv::Point2d direction, bool axisFromShortArm)
{
    const cv::Point2d normal(-direction.y, direction.x);
    const cv::Point2d centromere = pEnd + direction * kShortArm;
    const cv::Point2d qEnd = pEnd + direction * kLength;
    auto corners = [&](cv::Point2d from, cv::Point2d to) {
        return std::vector<cv::Point>{from + normal * kHalfWidth, to + normal * kHalfWidth, to - normal * kHalfWidth,
                                      from - normal * kHalfWidth};
    };
    SyntheticBar bar{cv::Mat(200, 200, CV_8U, cv::Scalar(kPaper)), {}};
    cv::fillPoly(bar.grey, std::vector<std::vector<cv::Point>>{corners(pEnd, centromere)}, cv::Scalar(kShortArmGrey));
    cv::fillPoly(bar.grey, std::vector<std::vector<cv::Point>>{corners(centromere, qEnd)}, cv::Scalar(kLongArmGrey));
    ChromosomeResult& c = bar.chromosome;
    c.outline = corners(pEnd, qEnd);
    c.bbox = cv::boundingRect(c.outline);
    // The search's axis leaves out a cap of half a half-width at each tip.
    for (double s = kHalfWidth / 2; s <= kLength - kHalfWidth / 2; s += 1.0) {
        const cv::Point2d p = pEnd + direction * s;
        c.axis.emplace_back(cvRound(p.x), cvRound(p.y));
    }
    if (!axisFromShortArm)
        std::reverse(c.axis.begin(), c.axis.end());
    c.first.point = cv::Point(cvRound(centromere.x), cvRound(centromere.y));
    c.centromere = c.first.point;
    c.shortArmEnd = cv::Point(cvRound(pEnd.x), cvRound(pEnd.y));
    c.axisLength = kLength;
    c.shortArm = kShortArm;
    c.longArm = kLength - kShortArm;
    return bar;
}

double meanOfRows(const cv::Mat& image, int from, int to, int column)
{
    return cv::mean(image(cv::Range(from, to), cv::Range(column - 1, column + 2)))[0];
}

} // namespace

TEST(Straightening, ShortArmOnTopWithTheCentromereRowWhicheverWayTheBarLies)
{
    const double diagonal = 1.0 / std::sqrt(2.0);
    const struct {
        const char* name;
        cv::Point2d pEnd;
        cv::Point2d direction;
        bool axisFromShortArm;
    } cases[] = {
        {"down, axis from the short arm", {100, 50}, {0, 1}, true},
        {"up, axis from the long arm", {100, 150}, {0, -1}, false},
        {"diagonal", {40, 40}, {diagonal, diagonal}, true},
        {"right to left", {150, 100}, {-1, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SyntheticBar bar = barFrom(c.pEnd, c.direction, c.axisFromShortArm);
        const StraightenedChromosome straight = straighten(bar.grey, bar.chromosome);
        ASSERT_FALSE(straight.image.empty());
        EXPECT_NEAR(straight.image.rows, kLength + 2 * kMargin, 3.0);
        EXPECT_NEAR(straight.image.cols, 2 * kHalfWidth + 2 * kMargin, 3.0);
        EXPECT_NEAR(straight.centromereRow, kShortArm + kMargin, 2.0);
        // The search axis leaves half a half-width out at each tip; the profiles run from its first point.
        const double nearTop = kMargin + kHalfWidth / 2;
        const double nearBottom = straight.image.rows - 1 - nearTop;
        EXPECT_NEAR(straight.axisStartRow, c.axisFromShortArm ? nearTop : nearBottom, 2.0);
        EXPECT_NEAR(straight.axisEndRow, c.axisFromShortArm ? nearBottom : nearTop, 2.0);
        const int middle = straight.image.cols / 2;
        const int row = straight.centromereRow;
        EXPECT_NEAR(meanOfRows(straight.image, kMargin + 3, row - 3, middle), kShortArmGrey, 10.0);
        EXPECT_NEAR(meanOfRows(straight.image, row + 3, straight.image.rows - kMargin - 3, middle), kLongArmGrey, 10.0);
        // Outside the outline the picture holds the paper's grey.
        EXPECT_EQ(straight.image.at<uchar>(0, 0), kPaper);
        EXPECT_EQ(straight.image.at<uchar>(straight.image.rows - 1, straight.image.cols - 1), kPaper);
    }
}

TEST(Straightening, CentromereAtATipIsOnTheTopRow)
{
    // The first candidate stays in the report where the search put it; the picture follows the
    // centromere the arms were measured from.
    SyntheticBar bar = barFrom({100, 150}, {0, -1}, false);
    bar.chromosome.terminal = TerminalCentromere{false, 0.5};
    bar.chromosome.centromere = bar.chromosome.shortArmEnd; // as the measurement sets it for a terminal one
    const StraightenedChromosome straight = straighten(bar.grey, bar.chromosome);
    ASSERT_FALSE(straight.image.empty());
    EXPECT_LE(straight.centromereRow, kMargin + kHalfWidth);
}

TEST(Straightening, NothingWithoutALocatedCentromere)
{
    SyntheticBar bar = barFrom({100, 50}, {0, 1}, true);
    bar.chromosome.status = -1;
    EXPECT_TRUE(straighten(bar.grey, bar.chromosome).image.empty());
    bar.chromosome.status = 0;
    bar.chromosome.kind = ComponentKind::Cluster;
    EXPECT_TRUE(straighten(bar.grey, bar.chromosome).image.empty());
}
