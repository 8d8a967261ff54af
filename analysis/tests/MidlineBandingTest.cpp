#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "measurement/MidlineBanding.hpp"

using namespace chromosome_analyze;

namespace {

// 30 px of midline ink: a wave of `period` px and amplitude `amplitude` over the median.
std::vector<double> wave(double period, double amplitude)
{
    std::vector<double> inks;
    for (int i = 0; i < 30; ++i)
        inks.push_back(amplitude * std::sin(2.0 * M_PI * i / period));
    return inks;
}

} // namespace

TEST(MidlineBanding, BandsCountAndTheChromosomesOwnScaleDoesNot)
{
    const double halfWidth = 3.0;
    // One swell over the whole length (a centromere's ink) against bands of 4 px, at the same
    // amplitude: only the bands stay beside the ink smoothed over a half-width.
    const double swell = midlineBanding(wave(60.0, 0.3), halfWidth);
    const double bands = midlineBanding(wave(4.0, 0.3), halfWidth);
    EXPECT_LT(swell, 0.03);
    EXPECT_GT(bands, 0.15);
    EXPECT_DOUBLE_EQ(midlineBanding(std::vector<double>(30, 0.0), halfWidth), 0.0);
    EXPECT_DOUBLE_EQ(midlineBanding({0.3, -0.3}, halfWidth), 0.0);
    EXPECT_DOUBLE_EQ(midlineBanding(wave(4.0, 0.3), 0.0), 0.0);
}

TEST(MidlineBanding, TheInkWeighsMoreTheLessBandedTheChromosome)
{
    const double unbanded = midlineInkWeight(0.0);
    const double between = midlineInkWeight(0.04);
    const double banded = midlineInkWeight(0.2);
    EXPECT_DOUBLE_EQ(banded, kMidlineInkWeight);
    EXPECT_DOUBLE_EQ(unbanded, 4.0 * kMidlineInkWeight);
    EXPECT_GT(between, banded);
    EXPECT_LT(between, unbanded);
}
