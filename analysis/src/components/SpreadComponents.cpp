#include "components/SpreadComponents.hpp"

#include <algorithm>

#include "AnalysisStop.hpp"
#include "components/ComponentClassification.hpp"
#include "components/ComponentShape.hpp"
#include "components/ComponentSplitting.hpp"
#include "components/PieceJoining.hpp"
#include "components/RoundBlob.hpp"

namespace chromosome_analyze {

namespace {

// The smallest piece a split may leave, in square typical widths: a short chromosome's core.
constexpr double kMinPieceShare = 0.3;
// Pieces joined again are one chromosome no larger than this many typical ones.
constexpr double kJoinedAreaShare = 1.5;
// The largest nucleus or heap searched for chromosomes touching it, in square typical widths: a
// whole spread joined by a halo of stain, about a hundred chromosomes of up to 40 square widths.
constexpr double kMaxSplitAreaFactor = 4000.0;
// Fewer components than this are no spread to take a median of.
constexpr std::size_t kMinSpreadComponents = 5;
// In a spread, a piece this share of the typical chromosome's area is tested for splitting as
// well: two small chromosomes touching end to end are no larger than one typical one. A crop
// holds one chromosome, whatever its size.
constexpr double kSpreadSplitAreaShare = 0.6;
// When the background taken in by the mask covers this much of the frame, the threshold has
// not told chromosomes from background (a frame of noise, say): what else it found is debris.
constexpr double kUnseparatedShare = 0.25;

struct Measured {
    Component component;
    ComponentShape shape;
};

// The typical area and half-width: the medians over `shapes`; with too few of them for a median
// to mean anything (a crop around one chromosome), those of the largest.
SpreadScale typicalOf(const std::vector<ComponentShape>& shapes)
{
    if (shapes.empty())
        return {};
    if (shapes.size() < kMinSpreadComponents) {
        const auto largest = std::max_element(shapes.begin(), shapes.end(),
                                              [](const auto& a, const auto& b) { return a.area < b.area; });
        return {2.0 * largest->halfWidth, largest->area};
    }
    std::vector<double> halfWidths, areas;
    for (const ComponentShape& shape : shapes) {
        halfWidths.push_back(shape.halfWidth);
        areas.push_back(shape.area);
    }
    return {2.0 * median(halfWidths), median(areas)};
}

bool isSpread(const std::vector<Measured>& measured)
{
    return static_cast<std::size_t>(std::count_if(measured.begin(), measured.end(), [](const Measured& m) {
               return m.component.kind == ComponentKind::Chromosome;
           })) >= kMinSpreadComponents;
}

bool worthSplitting(const ComponentShape& shape, const SpreadScale& scale, bool spread)
{
    return mayHoldSeveral(shape, scale) || (spread && shape.area > kSpreadSplitAreaShare * scale.area);
}

// The typical chromosome of the spread's components, and the typical area of those that are rods.
SpreadScale typicalScale(const std::vector<Measured>& measured)
{
    std::vector<ComponentShape> shapes, rods;
    for (const Measured& m : measured)
        if (m.component.kind == ComponentKind::Chromosome) {
            shapes.push_back(m.shape);
            if (!isRoundBlob(m.shape))
                rods.push_back(m.shape);
        }
    SpreadScale scale = typicalOf(shapes);
    scale.rodArea = typicalOf(rods).area;
    return scale;
}

std::vector<Measured> measureAll(const std::vector<Component>& components)
{
    std::vector<Measured> measured;
    for (const Component& component : components) {
        stopPoint();
        measured.push_back({component, measureShape(component)});
    }
    return measured;
}

// Two pieces taken together are one chromosome when, together, they would be judged one.
bool looksLikeOne(const cv::Mat& joined, cv::Rect bbox, const SpreadScale& scale)
{
    const Component component = componentFromMask(joined, bbox.tl(), 0);
    const ComponentShape shape = measureShape(component);
    return !mayHoldSeveral(shape, {scale.width, kJoinedAreaShare * scale.area, scale.rodArea}) &&
           classifyPiece(component, shape, scale) == ComponentKind::Chromosome;
}

// A piece of a split that would be judged a heap of chromosomes (or a nucleus) on its own.
bool mayHoldOthers(const cv::Mat& piece, cv::Rect bbox, const SpreadScale& scale)
{
    const Component component = componentFromMask(piece, bbox.tl(), 0);
    const ComponentShape shape = measureShape(component);
    const ComponentKind kind = classifyPiece(component, shape, scale);
    return kind == ComponentKind::Cluster || kind == ComponentKind::Nucleus;
}

std::vector<Measured> splitCandidates(const cv::Mat& ink, const std::vector<Measured>& measured, cv::Size frame,
                                      const SpreadScale& scale)
{
    const bool spread = isSpread(measured);
    std::vector<Measured> pieces;
    for (const Measured& m : measured) {
        const ComponentKind kind = screenComponent(m.component, m.shape, frame, scale.width);
        // A nucleus or a heap may have chromosomes touching it; what is far larger (the
        // background) is not worth the search.
        const bool splittable =
            kind == ComponentKind::Chromosome || ((kind == ComponentKind::Nucleus || kind == ComponentKind::Cluster) &&
                                                  m.shape.area <= kMaxSplitAreaFactor * scale.width * scale.width);
        // Only a component too large or too wide for one chromosome is split: a pale band or a
        // constriction of a single one can look like a gap as well.
        const std::vector<cv::Mat> split =
            splittable && worthSplitting(m.shape, scale, spread)
                ? joinCutsAcross(splitComponent(ink, m.component, kMinPieceShare * scale.width * scale.width,
                                                [&](const cv::Mat& piece) {
                                                    return mayHoldOthers(piece, m.component.bbox, scale);
                                                }),
                                 [&](const cv::Mat& joined) { return looksLikeOne(joined, m.component.bbox, scale); })
                : std::vector<cv::Mat>{m.component.mask};
        if (split.size() == 1) {
            Measured whole = m;
            whole.component.kind = kind;
            pieces.push_back(whole);
            continue;
        }
        for (const cv::Mat& piece : split) {
            const Component component = componentFromMask(piece, m.component.bbox.tl(), 0);
            pieces.push_back({component, measureShape(component)});
        }
    }
    return pieces;
}

double backgroundArea(const std::vector<Measured>& pieces)
{
    double area = 0.0;
    for (const Measured& m : pieces)
        if (m.component.kind == ComponentKind::Background)
            area += m.shape.area;
    return area;
}

} // namespace

std::vector<Component> spreadComponents(const cv::Mat& ink, const cv::Mat& mask, int minArea)
{
    const std::vector<Measured> measured = measureAll(findComponents(mask, minArea));
    const cv::Size frame = mask.size();
    const SpreadScale components = typicalScale(measured);
    std::vector<Measured> pieces = splitCandidates(ink, measured, frame, components);
    const SpreadScale ofPieces = typicalScale(pieces);
    const SpreadScale scale{components.width, ofPieces.area, ofPieces.rodArea};
    const bool separated = backgroundArea(pieces) < kUnseparatedShare * frame.area();
    std::vector<Component> judged;
    for (Measured& m : pieces) {
        if (m.component.kind == ComponentKind::Chromosome)
            m.component.kind = separated ? classifyPiece(m.component, m.shape, scale) : ComponentKind::Debris;
        m.component.id = static_cast<int>(judged.size()) + 1;
        judged.push_back(m.component);
    }
    return judged;
}

} // namespace chromosome_analyze
