#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "mask/DimPartJoining.hpp"
#include "reference/LabelledDimPartJoining.hpp"

using namespace chromosome_analyze;

// Seeds (9) and dim pixels (5) above levels 7 and 3: the dim run between the two left seed
// parts touches both and stays out, the dim pixel touching the right part only at a corner
// joins it, the lone dim pixel is a speck; 2 is below both levels.
TEST(DimPartJoining, DimRegionsJoinTheOneSeedPartTheyTouch)
{
    const cv::Mat signal = (cv::Mat_<uchar>(4, 9) << //
                                9,
                            5, 5, 9, 0, 0, 0, 9, 9,    //
                            9, 0, 0, 9, 0, 0, 0, 9, 9, //
                            2, 0, 0, 0, 0, 0, 5, 0, 0, //
                            0, 0, 5, 0, 0, 0, 0, 0, 0);
    const cv::Mat expected = (cv::Mat_<uchar>(4, 9) << //
                                  255,
                              0, 0, 255, 0, 0, 0, 255, 255,      //
                              255, 0, 0, 255, 0, 0, 0, 255, 255, //
                              0, 0, 0, 0, 0, 0, 255, 0, 0,       //
                              0, 0, 0, 0, 0, 0, 0, 0, 0);
    cv::Mat mask(signal.size(), CV_8UC1, cv::Scalar(7));
    markSeedsWithTheirDimParts(signal, {7, 3}, mask);
    EXPECT_EQ(cv::countNonZero(mask != expected), 0) << mask;
}

// Random signals of three classes, blurred to regions of many sizes and shapes (dim rims
// between seeds, dim bridges, seeds in dim pools), and left raw (single pixels, corners):
// the mask equals OpenCV's labelling of each class, pixel for pixel.
TEST(DimPartJoining, SameAsLabellingEachClass)
{
    struct Case {
        cv::Size size;
        int blur;
        unsigned seed;
    };
    const Case cases[] = {{{1, 1}, 0, 1}, {{17, 1}, 0, 2}, {{1, 23}, 0, 3},  {{40, 31}, 0, 4},
                          {{64, 64}, 3, 5}, {{97, 53}, 5, 6}, {{120, 80}, 9, 7}};
    for (const Case& c : cases) {
        cv::Mat signal(c.size, CV_8UC1);
        cv::theRNG().state = c.seed;
        cv::randu(signal, 0, 256);
        if (c.blur > 0)
            cv::blur(signal, signal, cv::Size(c.blur, c.blur));
        for (const MaskLevels levels : {MaskLevels{127, 120}, MaskLevels{140, 110}, MaskLevels{200, 60}}) {
            cv::Mat mask(signal.size(), CV_8UC1, cv::Scalar(7));
            markSeedsWithTheirDimParts(signal, levels, mask);
            const cv::Mat expected = reference::labelledDimPartJoining(signal, levels);
            EXPECT_EQ(cv::countNonZero(mask != expected), 0)
                << c.size << " blur " << c.blur << " levels " << levels.seed << "/" << levels.dim;
        }
    }
}
