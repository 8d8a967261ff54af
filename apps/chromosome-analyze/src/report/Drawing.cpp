#include "report/Drawing.hpp"

#include <opencv2/imgproc.hpp>

#include "report/OverlayLayout.hpp"
#include "report/OverlayText.hpp"

namespace chromosome_analyze {

namespace {

// Colours are BGR.
const cv::Scalar kOutlineColour(60, 170, 60);
const cv::Scalar kFailedColour(200, 0, 200);
const cv::Scalar kOtherColour(0, 190, 230); // not a chromosome: cluster, nucleus, debris
const cv::Scalar kAxisColour(230, 150, 0);
const cv::Scalar kDecidedColour(0, 0, 230);
const cv::Scalar kCandidateColour(0, 165, 255);
const cv::Scalar kLabelColour(120, 40, 0);
const cv::Scalar kWhite(255, 255, 255);

// A label touching its chromosome needs no leader line.
constexpr double kShortestLeader = 3.0;
constexpr int kLeaderHalo = 3;

cv::Scalar labelColour(const ChromosomeResult& chromosome)
{
    if (!chromosome.analysed())
        return kOtherColour;
    return chromosome.located() ? kLabelColour : kFailedColour;
}

cv::Scalar outlineColour(const ChromosomeResult& chromosome)
{
    if (!chromosome.analysed())
        return kOtherColour;
    return chromosome.located() ? kOutlineColour : kFailedColour;
}

void drawChromosome(cv::Mat& canvas, const ChromosomeResult& chromosome, const OverlayFrame& frame)
{
    if (!chromosome.outline.empty())
        cv::polylines(canvas, frame.toCanvas(chromosome.outline), true, outlineColour(chromosome), 1, cv::LINE_AA);
    if (chromosome.axis.size() > 1)
        cv::polylines(canvas, frame.toCanvas(chromosome.axis), false, kAxisColour, 1, cv::LINE_AA);
}

// A thin ring on a white one: visible on bands of any shade, open in the middle.
void drawRing(cv::Mat& canvas, const CentromereRing& ring)
{
    cv::circle(canvas, ring.centre, ring.radius + 1, kWhite, 1, cv::LINE_AA);
    cv::circle(canvas, ring.centre, ring.radius, ring.decided ? kDecidedColour : kCandidateColour, 1, cv::LINE_AA);
}

// On a halo like the text's, so that it shows on a dark background too.
void drawLeader(cv::Mat& canvas, const OverlayLabel& label, const cv::Scalar& colour)
{
    if (cv::norm(label.leaderTo - label.leaderFrom) < kShortestLeader)
        return;
    cv::line(canvas, label.leaderFrom, label.leaderTo, kWhite, kLeaderHalo, cv::LINE_AA);
    cv::line(canvas, label.leaderFrom, label.leaderTo, colour, 1, cv::LINE_AA);
}

} // namespace

cv::Mat drawOverlay(const cv::Mat& grey, const ImageResult& image, StopFlag stop)
{
    const OverlayLayout layout = layOutOverlay(image);
    if (stopAsked(stop))
        return {};
    cv::Mat canvas = framedCanvas(grey, layout.frame);
    for (const ChromosomeResult& chromosome : image.chromosomes) {
        if (stopAsked(stop))
            return {};
        drawChromosome(canvas, chromosome, layout.frame);
    }
    for (const CentromereRing& ring : layout.rings)
        drawRing(canvas, ring);
    if (stopAsked(stop))
        return {};
    // Every leader first: one that passes a label runs under its text, never across it.
    for (std::size_t i = 0; i < layout.labels.size(); ++i)
        drawLeader(canvas, layout.labels[i], labelColour(image.chromosomes[i]));
    for (std::size_t i = 0; i < layout.labels.size(); ++i) {
        if (stopAsked(stop))
            return {};
        const OverlayLabel& label = layout.labels[i];
        drawOverlayText(canvas, label.id, label.value, label.box, labelColour(image.chromosomes[i]));
    }
    return canvas;
}

} // namespace chromosome_analyze
