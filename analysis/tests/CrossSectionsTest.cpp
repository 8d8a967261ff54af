#include <gtest/gtest.h>

#include <vector>

#include <centromere/Centromere.hpp>

#include "measurement/CrossSections.hpp"

using namespace chromosome_analyze;

namespace {

constexpr uchar kLight = 200;
constexpr uchar kDark = 10;

// A one-pixel-wide square loop walked one and a quarter times, so that its top row is passed
// twice in the same direction: (2, 2) to (6, 2), down to (6, 6), back to (2, 6), up, and along
// the top again to (6, 2). Every cross-section is its centre alone.
std::vector<cv::Point> loopAxis()
{
    std::vector<cv::Point> axis;
    const auto walk = [&](cv::Point from, cv::Point step, int count) {
        for (int i = 0; i < count; ++i)
            axis.push_back(from + step * i);
    };
    walk({2, 2}, {1, 0}, 4);
    walk({6, 2}, {0, 1}, 4);
    walk({6, 6}, {-1, 0}, 4);
    walk({2, 6}, {0, -1}, 4);
    walk({2, 2}, {1, 0}, 5);
    return axis;
}

} // namespace

TEST(CrossSections, CandidateOnAPixelPassedTwiceIsTheVisitTheSearchChose)
{
    const std::vector<cv::Point> axis = loopAxis();
    cv::Mat grey(9, 9, CV_8UC1, cv::Scalar(kLight));
    cv::Mat mask = cv::Mat::zeros(9, 9, CV_8UC1);
    for (const cv::Point& p : axis)
        mask.at<uchar>(p) = 255;
    const cv::Point darkPixel(4, 2); // axis points 2 and 18
    grey.at<uchar>(darkPixel) = kDark;

    Centromere centromere(grey, mask, axis, 0, 6.0, 0.0, 12);
    cv::Point first, second;
    double firstConfidence = 0.0, secondConfidence = 0.0, ranking = 0.0;
    ASSERT_EQ(centromere.getCentromerePoints(first, second, firstConfidence, secondConfidence, ranking),
              Centromere::kSuccess);
    ASSERT_EQ(first, darkPixel);

    // Two equal minima: the search takes the later visit, entry 17; the first visit is entry 1.
    const CrossSections sections = searchCrossSections(centromere);
    ASSERT_EQ(sections.widths.size(), axis.size() - 2);
    EXPECT_EQ(sections.means.size(), sections.widths.size());
    EXPECT_EQ(sections.combined.size(), sections.widths.size());
    EXPECT_EQ(sections.firstEntry, 17);
    EXPECT_EQ(sections.secondEntry, 17);
    EXPECT_EQ(sections.combined[1], sections.combined[17]);
}

TEST(CrossSections, NoSeriesWithoutASuccessfulSearch)
{
    const cv::Mat image(5, 5, CV_8UC1, cv::Scalar(255));
    Centromere centromere(image, image, {{1, 2}, {3, 2}}, 10, 1.0, 0.0, 2);
    cv::Point first, second;
    double firstConfidence = 0.0, secondConfidence = 0.0, ranking = 0.0;
    ASSERT_LT(centromere.getCentromerePoints(first, second, firstConfidence, secondConfidence, ranking), 0);
    const CrossSections sections = searchCrossSections(centromere);
    EXPECT_TRUE(sections.widths.empty());
    EXPECT_TRUE(sections.means.empty());
    EXPECT_TRUE(sections.combined.empty());
    EXPECT_EQ(sections.firstEntry, -1);
    EXPECT_EQ(sections.secondEntry, -1);
}
