/*
 * Draws simple shapes and checks the kind each is given by the two classification steps.
 * screenComponent judges a component from its shape measures, the size of the image and the
 * typical width; classifyPiece judges a whole ComponentFrame against the scale of the spread. Both
 * tests turn a drawn mask into a component with componentOf first, so each drawing must be one
 * connected shape.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "ComponentFrame.hpp"
#include "components/ComponentClassification.hpp"

using namespace chromosome_analyze;

namespace {

// Also the thickness of the arms drawn by star, so they are typical in width by construction.
constexpr double kWidth = 8.0;                  // the spread's typical chromosome width
const SpreadScale kScale{kWidth, 400.0, 400.0}; // the rods typical too

// The one component of `mask` (nonzero inside), holes filled and counted.
Component componentOf(const cv::Mat& mask) { return findComponents(mask, 1).front(); }

cv::Mat canvas(int side) { return cv::Mat::zeros(side, side, CV_8UC1); }

// Arms kWidth wide and `length` long from the centre of a canvas, at the given angles in degrees.
cv::Mat star(std::initializer_list<double> angles, double length)
{
    // Arms of 30 px stay well inside the canvas. Rows grow downwards, so angles turn clockwise on
    // the image: 120 degrees at length 30 gives the tip (45, 86).
    cv::Mat mask = canvas(120);
    const cv::Point centre(60, 60);
    for (const double angle : angles) {
        const double radians = angle * CV_PI / 180.0;
        const cv::Point tip(centre.x + cvRound(length * std::cos(radians)),
                            centre.y + cvRound(length * std::sin(radians)));
        cv::line(mask, centre, tip, cv::Scalar(255), static_cast<int>(kWidth));
    }
    return mask;
}

} // namespace

TEST(ComponentClassification, ScreeningTellsWhatCannotBeOneChromosome)
{
    // Lines at 0, 6, ..., 54 enclose 9 x 9 holes of 5 x 5 px. The case crops the mesh to 55 x 55,
    // ending on the last lines, so every hole is closed: 2025 of 3025 px are hole.
    cv::Mat mesh = canvas(60);
    for (int i = 0; i < 60; i += 6) {
        mesh.row(i).setTo(255);
        mesh.col(i).setTo(255);
    }
    cv::Mat disc = canvas(100);
    cv::circle(disc, {50, 50}, 30, cv::Scalar(255), cv::FILLED);
    // Both discs are far wider than kWidth, like the single disc above, but the thin bridge leaves
    // the outline hollow: the shape fills only about two thirds of its convex hull.
    cv::Mat dumbbell = canvas(100);
    cv::circle(dumbbell, {25, 50}, 15, cv::Scalar(255), cv::FILLED);
    cv::circle(dumbbell, {75, 50}, 15, cv::Scalar(255), cv::FILLED);
    dumbbell(cv::Rect(25, 48, 50, 4)).setTo(255);
    cv::Mat bar = canvas(60);
    bar(cv::Rect(10, 26, 40, 8)).setTo(255);
    const struct {
        const char* name;
        cv::Mat mask;
        // The size of the whole image, not of the mask. Only the first case fills it from edge to
        // edge.
        cv::Size frame;
        ComponentKind kind;
    } cases[] = {
        {"the whole frame", cv::Mat(30, 30, CV_8UC1, cv::Scalar(255)), {30, 30}, ComponentKind::Background},
        {"a mesh, mostly holes", mesh(cv::Rect(0, 0, 55, 55)), {200, 200}, ComponentKind::Debris},
        {"a round disc far wider than a chromosome", disc, {200, 200}, ComponentKind::Nucleus},
        {"a ragged heap far wider than a chromosome", dumbbell, {200, 200}, ComponentKind::Cluster},
        {"a bar as wide as a chromosome", bar, {200, 200}, ComponentKind::Chromosome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ComponentFrame frame(componentOf(c.mask));
        EXPECT_EQ(screenComponent(frame.component(), frame.shape(), c.frame, kWidth), c.kind);
    }
}

TEST(ComponentClassification, PiecesAreJudgedAgainstTheTypicalChromosome)
{
    // 36 px, against 320 px for the bar.
    cv::Mat speck = canvas(20);
    speck(cv::Rect(5, 5, 6, 6)).setTo(255);
    cv::Mat bar = canvas(60);
    bar(cv::Rect(10, 26, 40, 8)).setTo(255);
    // 21 px across, more than two and a half times kWidth.
    cv::Mat wide = canvas(80);
    wide(cv::Rect(10, 30, 50, 21)).setTo(255);
    // The two stars differ only in the third arm: with two the shape is a single bent rod, with
    // three it forks.
    const struct {
        const char* name;
        cv::Mat mask;
        ComponentKind kind;
    } cases[] = {
        {"far smaller", speck, ComponentKind::Debris},
        {"one bar", bar, ComponentKind::Chromosome},
        {"wider than any chromosome", wide, ComponentKind::Cluster},
        {"three long arms", star({0, 120, 240}, 30), ComponentKind::Cluster},
        {"a bent bar: two arms", star({0, 120}, 30), ComponentKind::Chromosome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classifyPiece(ComponentFrame(componentOf(c.mask)), kScale), c.kind);
    }
}
