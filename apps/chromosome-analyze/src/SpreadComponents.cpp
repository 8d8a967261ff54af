/*
 * Turns a mask into numbered, classified components, using sizes taken from the image itself as
 * the scale. Every component is measured first, because the typical width is needed to screen and
 * split them. The typical area is taken only after splitting, so that objects joined in the mask
 * do not inflate it. Both then form the scale for classifying the pieces.
 */
#include "SpreadComponents.hpp"

#include "ComponentClassification.hpp"
#include "ComponentShape.hpp"
#include "ComponentSplitting.hpp"

namespace chromosome_analyze {

namespace {

// The smallest piece a split may leave, in square typical widths: a short chromosome's core.
constexpr double kMinPieceShare = 0.3;

// Keeps a component with its shape, so that later passes need not measure it again.
struct Measured {
    Component component;
    ComponentShape shape;
};

double typicalWidth(const std::vector<Measured>& measured, cv::Size frame)
{
    std::vector<double> halfWidths;
    // Components that span the frame are left out, since their width would distort the typical
    // one.
    for (const Measured& m : measured)
        if (!spansFrame(m.component, frame))
            halfWidths.push_back(m.shape.halfWidth);
    return 2.0 * median(halfWidths);
}

std::vector<Measured> measureAll(const std::vector<Component>& components)
{
    std::vector<Measured> measured;
    for (const Component& component : components)
        measured.push_back({component, measureShape(component)});
    return measured;
}

std::vector<Measured> splitCandidates(const cv::Mat& ink, const std::vector<Measured>& measured, cv::Size frame,
                                      double width)
{
    std::vector<Measured> pieces;
    for (const Measured& m : measured) {
        const ComponentKind kind = screenComponent(m.component, m.shape, frame, width);
        // A component screened out here keeps its kind to the end: it is neither split nor
        // classified again.
        if (kind != ComponentKind::Chromosome) {
            Measured screened = m;
            screened.component.kind = kind;
            pieces.push_back(screened);
            continue;
        }
        // The least piece area grows with the square of the width: a typical width of 10 pixels
        // gives 0.3 * 10 * 10 = 30 square pixels.
        const std::vector<cv::Mat> split = splitComponent(ink, m.component, kMinPieceShare * width * width);
        // One piece means no split, so the existing component and measurement are reused.
        if (split.size() == 1) {
            pieces.push_back(m);
            continue;
        }
        for (const cv::Mat& piece : split) {
            // The id 0 is provisional; final ids are given once all pieces are known.
            const Component component = componentFromMask(piece, m.component.bbox.tl(), 0);
            pieces.push_back({component, measureShape(component)});
        }
    }
    return pieces;
}

double typicalArea(const std::vector<Measured>& pieces)
{
    std::vector<double> areas;
    for (const Measured& m : pieces)
        if (m.component.kind == ComponentKind::Chromosome)
            areas.push_back(m.shape.area);
    return median(areas);
}

} // namespace

std::vector<Component> spreadComponents(const cv::Mat& ink, const cv::Mat& mask, int minArea)
{
    const std::vector<Measured> measured = measureAll(findComponents(mask, minArea));
    const cv::Size frame = mask.size();
    const double width = typicalWidth(measured, frame);
    std::vector<Measured> pieces = splitCandidates(ink, measured, frame, width);
    const SpreadScale scale{width, typicalArea(pieces)};
    std::vector<Component> components;
    for (Measured& m : pieces) {
        if (m.component.kind == ComponentKind::Chromosome)
            m.component.kind = classifyPiece(m.shape, scale);
        // Ids run from 1 without gaps over all kinds, in the order of the returned list.
        m.component.id = static_cast<int>(components.size()) + 1;
        components.push_back(m.component);
    }
    return components;
}

} // namespace chromosome_analyze
