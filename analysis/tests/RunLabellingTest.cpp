/*
 * Holds labelRuns to the result of OpenCV's 8-connected labelling: the count, order, box, area and
 * pixels of the components must all agree. One helper makes the comparison, and the tests feed it
 * random masks and a small one made for the order. An empty mask is checked by itself.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "components/RunLabelling.hpp"

using namespace chromosome_analyze;

namespace {

// The run labelling against cv::connectedComponentsWithStats: same components, same order.
void expectSameAsOpenCv(const cv::Mat& mask)
{
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
    const std::vector<RunComponent> components = labelRuns(mask);
    // OpenCV's label 0 is the background, so label n is matched with index n - 1; stopping here on
    // a wrong count keeps the loop from indexing past the end.
    ASSERT_EQ(static_cast<int>(components.size()), count - 1);
    for (int label = 1; label < count; ++label) {
        const RunComponent& component = components[static_cast<std::size_t>(label - 1)];
        const cv::Rect bbox(stats.at<int>(label, cv::CC_STAT_LEFT), stats.at<int>(label, cv::CC_STAT_TOP),
                            stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT));
        ASSERT_EQ(component.bbox, bbox) << "label " << label;
        ASSERT_EQ(component.area, stats.at<int>(label, cv::CC_STAT_AREA));
        cv::Mat own;
        // Another component may reach into this box, so only pixels with this label count as its
        // own.
        cv::compare(labels(bbox), label, own, cv::CMP_EQ);
        ASSERT_EQ(cv::countNonZero(own != runMask(component)), 0) << "label " << label;
    }
}

} // namespace

TEST(RunLabelling, matchesOpenCvOnRandomMasks)
{
    struct Case {
        cv::Size size;
        double inside; // share of inside pixels
    };
    const Case cases[] = {{{1, 1}, 1.0}, {{7, 5}, 0.5}, {{64, 48}, 0.2}, {{65, 47}, 0.45}, {{131, 97}, 0.6}};
    cv::RNG rng(7);
    for (const Case& c : cases) {
        cv::Mat noise(c.size, CV_32F);
        rng.fill(noise, cv::RNG::UNIFORM, 0.0, 1.0);
        expectSameAsOpenCv(noise < c.inside);
    }
}

TEST(RunLabelling, ordersByFirstBlockNotFirstPixel)
{
    // The right component's first pixel comes first in raster order, the left one's block first.
    cv::Mat_<uchar> mask = cv::Mat_<uchar>::zeros(2, 6);
    // In blocks of 2 x 2, (5, 0) lies in the third block and (0, 1) in the first of the same block
    // row.
    mask(0, 5) = 255;
    mask(1, 0) = 255;
    expectSameAsOpenCv(mask);
    const std::vector<RunComponent> components = labelRuns(mask);
    ASSERT_EQ(components.size(), 2U);
    EXPECT_EQ(components[0].bbox.x, 0);
}

TEST(RunLabelling, emptyMaskHasNoComponents)
{
    EXPECT_TRUE(labelRuns(cv::Mat::zeros(3, 4, CV_8UC1)).empty());
}
