/*
 * Checks what searchCentromere hands on from a Centromere: empty series after a failed search, and
 * after a successful one the very series the search sampled. The second test asks the same
 * Centromere for its profiles after the search and compares them value by value.
 */
#include <gtest/gtest.h>

#include <vector>

#include <centromere/Centromere.hpp>

#include "measurement/CentromereSearch.hpp"

using namespace chromosome_analyze;

TEST(CentromereSearch, NoSeriesWithoutASuccessfulSearch)
{
    const cv::Mat image(5, 5, CV_8UC1, cv::Scalar(255));
    Centromere centromere(image, image, {{1, 2}, {3, 2}}, 10, 1.0, 0.0, 2);
    const CentromereSearch search = searchCentromere(centromere);
    ASSERT_LT(search.status, 0);
    const CrossSections& sections = search.sections;
    EXPECT_TRUE(sections.widths.empty());
    EXPECT_TRUE(sections.means.empty());
    EXPECT_TRUE(sections.combined.empty());
    // -1 stands for no entry, since 0 is a valid index into the series.
    EXPECT_EQ(sections.firstEntry, -1);
    EXPECT_EQ(sections.secondEntry, -1);
}

// The series come from the search's own sampling: the same as the library samples again after it.
TEST(CentromereSearch, SeriesAreThoseTheSearchSaw)
{
    // The bar covers columns 2 to 4 and rows 1 to 7; clearing one pixel narrows row 4 from three
    // pixels to two. The grey image is filled through the mask afterwards, so that pixel is
    // background there too.
    cv::Mat mask(9, 7, CV_8UC1, cv::Scalar(0));
    mask(cv::Rect(2, 1, 3, 7)).setTo(255);
    mask.at<uchar>(4, 2) = 0; // a constriction
    cv::Mat grey(mask.size(), CV_8UC1, cv::Scalar(40));
    grey.setTo(200, mask);
    std::vector<cv::Point> axis;
    for (int y = 1; y < 8; ++y)
        axis.emplace_back(3, y);
    Centromere centromere(grey, mask, axis, 10, 1.0, 0.0, 3);
    const CentromereSearch search = searchCentromere(centromere);
    ASSERT_EQ(search.status, Centromere::kSuccess);
    std::vector<double> widths, means, combined;
    int firstEntry = -1, secondEntry = -1;
    ASSERT_EQ(centromere.getSearchProfiles(widths, means, combined, firstEntry, secondEntry), Centromere::kSuccess);
    EXPECT_EQ(search.sections.widths, widths);
    EXPECT_EQ(search.sections.means, means);
    EXPECT_EQ(search.sections.combined, combined);
    EXPECT_EQ(search.sections.firstEntry, firstEntry);
    EXPECT_EQ(search.sections.secondEntry, secondEntry);
    // The series have no entry for the axis's first point, so entry i belongs to axis point i + 1:
    // entry 2 is axis[3], the point (3, 4) in the narrowed row.
    EXPECT_EQ(search.first.point, axis[static_cast<std::size_t>(firstEntry) + 1]);
    EXPECT_EQ(search.second.point, axis[static_cast<std::size_t>(secondEntry) + 1]);
}
