/*
 * Checks the karyogram sheet on synthetic straightened chromosomes whose arms are two flat greys,
 * so a single pixel tells which arm lies where. pictureOf() paints one chromosome, imageOf()
 * gathers several into an analysis result, and drawKaryogram() turns that into a sheet with
 * placements, which the tests read back from the pixels. The tests cover order, overlap, shared
 * centromere lines, enlargement, and when a sheet is wanted at all.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "report/Karyogram.hpp"

using namespace chromosome_analyze;

namespace {

// The three greys must stay distinct, and paper and long arm must stay above the 128 that hasInk()
// takes as dark.
constexpr uchar kShortArmGrey = 40;
constexpr uchar kLongArmGrey = 170;
constexpr uchar kPaperGrey = 250;
constexpr int kPictureMargin = 3;

struct Known {
    int id;
    double shortArm;
    double longArm;
    int width = 16;
};

// A straightened picture as straighten() makes it: short arm dark on top, long arm light,
// paper around; one row per pixel of length.
StraightenedChromosome pictureOf(const Known& known)
{
    // An arm of 10 and one of 40 give 10 + 40 + 2 * 3 = 56 rows with the centromere at row 13,
    // which is the first row of the long arm.
    const int shortRows = static_cast<int>(known.shortArm);
    const int rows = shortRows + static_cast<int>(known.longArm) + 2 * kPictureMargin;
    StraightenedChromosome straight{cv::Mat(rows, known.width, CV_8U, cv::Scalar(kPaperGrey)), kPictureMargin + shortRows};
    const cv::Range across(kPictureMargin, known.width - kPictureMargin);
    // A cv::Range leaves out its end, so the short arm stops one row above centromereRow and the
    // two arms meet without a gap.
    straight.image(cv::Range(kPictureMargin, straight.centromereRow), across).setTo(kShortArmGrey);
    straight.image(cv::Range(straight.centromereRow, rows - kPictureMargin), across).setTo(kLongArmGrey);
    return straight;
}

ImageResult imageOf(const std::vector<Known>& known)
{
    // chromosomes and straightened run in parallel: the picture at an index belongs to the
    // chromosome at the same index.
    ImageResult image;
    image.file = "/data/spread.png";
    for (const Known& k : known) {
        ChromosomeResult chromosome;
        chromosome.id = k.id;
        chromosome.shortArm = k.shortArm;
        chromosome.longArm = k.longArm;
        chromosome.axisLength = k.shortArm + k.longArm;
        // The short arm's share of the whole length: arms of 10 and 40 give 0.2.
        chromosome.centromericIndex = k.shortArm / chromosome.axisLength;
        image.chromosomes.push_back(chromosome);
        image.straightened.push_back(pictureOf(k));
    }
    return image;
}

bool hasInk(const cv::Mat& sheet, const cv::Rect& box)
{
    // Looks for one dark pixel. The box must lie inside the sheet, since taking a region outside a
    // cv::Mat throws.
    double darkest = 0.0;
    cv::minMaxLoc(sheet(box), &darkest);
    return darkest < 128.0;
}

} // namespace

TEST(Karyogram, ShortArmsUpCentromeresInLineOrderedByClassAndLengthCaptionsClear)
{
    // Classes by q/p: 2, 3 and 8 m; 4 sm; 7 and 1 st. 8 is wider than the sheet's usual width.
    ImageResult image = imageOf({{1, 10, 40}, {2, 30, 30}, {3, 20, 25}, {4, 10, 25}, {7, 20, 100}, {8, 10, 10, 1300}});
    // Neither the cluster nor the failed chromosome may reach the sheet; ids 5 and 6 are absent
    // from the expected order.
    ChromosomeResult cluster;
    cluster.id = 5;
    cluster.kind = ComponentKind::Cluster;
    ChromosomeResult failed;
    failed.id = 6;
    failed.status = -3;
    image.chromosomes.push_back(cluster);
    image.chromosomes.push_back(failed);
    // Adds empty pictures for the two extra entries, so that both lists keep the same length and
    // indices.
    image.straightened.resize(image.chromosomes.size());

    const KaryogramSheet sheet = drawKaryogram(image, image.straightened);
    std::vector<int> order;
    for (const KaryogramPlacement& p : sheet.placements)
        order.push_back(p.id);
    // Longer ones come first within a class: 2, 3 and 8 measure 60, 45 and 20, and 7 goes before 1
    // with 120 against 50.
    EXPECT_EQ(order, (std::vector<int>{2, 3, 8, 4, 7, 1}));
    EXPECT_EQ(sheet.placements[0].chromosome.size(), image.straightened[1].image.size()) << "shown as they are";

    const cv::Rect whole(cv::Point(0, 0), sheet.picture.size());
    std::vector<cv::Rect> boxes;
    for (const KaryogramPlacement& p : sheet.placements) {
        SCOPED_TRACE(p.id);
        // Intersecting with the whole sheet leaves a box unchanged only when no part of it sticks
        // out.
        EXPECT_EQ(p.chromosome & whole, p.chromosome) << "cut off";
        EXPECT_EQ(p.caption & whole, p.caption) << "caption cut off";
        EXPECT_TRUE(hasInk(sheet.picture, p.caption));
        const int x = p.chromosome.x + p.chromosome.width / 2;
        // Two rows off the line stays well inside the shortest arm, which is 10 rows long.
        EXPECT_EQ(sheet.picture.at<uchar>(p.centromereY - 2, x), kShortArmGrey) << "short arm not on top";
        EXPECT_EQ(sheet.picture.at<uchar>(p.centromereY + 2, x), kLongArmGrey);
        boxes.push_back(p.chromosome);
        boxes.push_back(p.caption);
    }
    // Compares chromosomes and captions alike, each pair once: six placements make 12 boxes and 66
    // pairs.
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b)
            EXPECT_TRUE((boxes[a] & boxes[b]).empty()) << boxes[a] << " overlaps " << boxes[b];
    // The centromeres of one sheet row share a line: 2 and 3, and 7 and 1.
    ASSERT_EQ(sheet.placements.size(), 6U);
    EXPECT_EQ(sheet.placements[0].centromereY, sheet.placements[1].centromereY);
    EXPECT_EQ(sheet.placements[4].centromereY, sheet.placements[5].centromereY);
    // 4 and 7 belong to different classes, and their lines must differ.
    EXPECT_NE(sheet.placements[3].centromereY, sheet.placements[4].centromereY);
}

TEST(Karyogram, SmallChromosomesAreEnlargedAlikeWithTheirCentromereLine)
{
    // Pictures of 36 and 46 rows: the sheet shows them at twice their size.
    const ImageResult image = imageOf({{1, 10, 20}, {2, 15, 25}});
    const KaryogramSheet sheet = drawKaryogram(image, image.straightened);
    ASSERT_EQ(sheet.placements.size(), 2U);
    for (const KaryogramPlacement& p : sheet.placements) {
        SCOPED_TRACE(p.id);
        // Ids count from 1 in the order given, so id - 1 is the index of the picture.
        const StraightenedChromosome& own = image.straightened[static_cast<std::size_t>(p.id - 1)];
        EXPECT_EQ(p.chromosome.size(), own.image.size() * 2);
        // Doubled, source row 13 fills rows 26 and 27, and the line is expected on the second of
        // them, 2 * 13 + 1 = 27.
        EXPECT_EQ(p.centromereY - p.chromosome.y, 2 * own.centromereRow + 1);
        const int x = p.chromosome.x + p.chromosome.width / 2;
        // For that same picture, 27 - 3 = 24 comes from source row 12, the last of the short arm,
        // and 27 + 2 = 29 from row 14 in the long arm.
        EXPECT_EQ(sheet.picture.at<uchar>(p.centromereY - 3, x), kShortArmGrey);
        EXPECT_EQ(sheet.picture.at<uchar>(p.centromereY + 2, x), kLongArmGrey);
    }
}

TEST(Karyogram, OnlyForImagesWithTwoLocatedChromosomes)
{
    ImageResult image = imageOf({{1, 10, 20}});
    EXPECT_FALSE(wantsKaryogram(image));
    // The copy adds a second chromosome but no second picture, so the answer has to follow from
    // the chromosomes and their status.
    image.chromosomes.push_back(image.chromosomes.front());
    image.chromosomes.back().status = -1;
    EXPECT_FALSE(wantsKaryogram(image));
    image.chromosomes.back().status = 0;
    EXPECT_TRUE(wantsKaryogram(image));
}
