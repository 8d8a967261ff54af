#include <gtest/gtest.h>

#include "report/Drawing.hpp"
#include "report/LabelPlacement.hpp"
#include "run/ImageAnalysis.hpp"

using namespace chromosome_analyze;

namespace {

// A dense spread: 6 x 5 chromosomes, 12 x 30 px each, 34 px apart across and 60 px down, far
// closer than a label ("27: 100%") is wide; a few failed, a few are not chromosomes.
ImageResult denseSpread()
{
    ImageResult image;
    image.width = 240;
    image.height = 360;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 6; ++column) {
            ChromosomeResult chromosome;
            chromosome.id = static_cast<int>(image.chromosomes.size()) + 1;
            chromosome.bbox = cv::Rect(12 + 34 * column, 20 + 60 * row, 12, 30);
            const cv::Point middle = (chromosome.bbox.tl() + chromosome.bbox.br()) / 2;
            chromosome.first = {middle, 100.0};
            chromosome.second = {middle + cv::Point(0, 10), 50.0};
            if (chromosome.id % 5 == 0)
                chromosome.status = -6;
            if (chromosome.id % 7 == 0)
                chromosome.kind = ComponentKind::Cluster;
            image.chromosomes.push_back(chromosome);
        }
    return image;
}

} // namespace

TEST(LabelPlacement, LabelsOfADenseSpreadCoverNeitherEachOtherNorTheCentromereMarks)
{
    const ImageResult image = denseSpread();
    const cv::Size canvas(image.width, image.height);
    const std::vector<cv::Rect> labels = overlayLabelBoxes(image, canvas);
    const std::vector<cv::Rect> marks = centromereMarkBoxes(image);
    ASSERT_EQ(labels.size(), image.chromosomes.size());
    ASSERT_FALSE(marks.empty());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i] & cv::Rect(cv::Point(0, 0), canvas), labels[i]) << "off the picture";
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_TRUE((labels[i] & labels[j]).empty()) << labels[i] << " covers " << labels[j];
        for (const cv::Rect& mark : marks)
            EXPECT_TRUE((labels[i] & mark).empty()) << labels[i] << " covers the mark " << mark;
    }
}

TEST(LabelPlacement, LabelSitsByItsObjectWhenThereIsRoom)
{
    const cv::Rect object(50, 50, 20, 40);
    const std::vector<cv::Rect> placed = placeLabels({{{30, 12}, object}}, {200, 200}, {});
    ASSERT_EQ(placed.size(), 1U);
    EXPECT_EQ(placed[0], cv::Rect(50, 36, 30, 12)); // just above, left-aligned
}
