/*
 * Checks that searchCrossSections gives empty series and entries of -1 for a centromere whose
 * search has failed.
 */
#include <gtest/gtest.h>

#include <vector>

#include <centromere/Centromere.hpp>

#include "measurement/CrossSections.hpp"

using namespace chromosome_analyze;

TEST(CrossSections, NoSeriesWithoutASuccessfulSearch)
{
    const cv::Mat image(5, 5, CV_8UC1, cv::Scalar(255));
    Centromere centromere(image, image, {{1, 2}, {3, 2}}, 10, 1.0, 0.0, 2);
    cv::Point first, second;
    double firstConfidence = 0.0, secondConfidence = 0.0, ranking = 0.0;
    // The search runs first and must fail with a negative result; otherwise the empty series below
    // would prove nothing.
    ASSERT_LT(centromere.getCentromerePoints(first, second, firstConfidence, secondConfidence, ranking), 0);
    const CrossSections sections = searchCrossSections(centromere);
    EXPECT_TRUE(sections.widths.empty());
    EXPECT_TRUE(sections.means.empty());
    EXPECT_TRUE(sections.combined.empty());
    EXPECT_EQ(sections.firstEntry, -1);
    EXPECT_EQ(sections.secondEntry, -1);
}
