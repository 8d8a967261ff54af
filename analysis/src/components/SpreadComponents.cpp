#include "components/SpreadComponents.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "AnalysisStop.hpp"
#include "Median.hpp"
#include "components/ComponentClassification.hpp"
#include "components/ComponentShape.hpp"
#include "components/ComponentSplitting.hpp"
#include "components/PieceJoining.hpp"
#include "components/PinchSplitting.hpp"
#include "components/RoundBlob.hpp"

namespace chromosome_analyze {

namespace {

// The grey image the components lie in and the polarity of its chromosomes.
struct GreyImage {
    const cv::Mat& grey;
    bool brightOnDark;
};

// The smallest piece a split may leave, in square typical widths: a short chromosome's core.
constexpr double kMinPieceShare = 0.3;
// A component this many typical chromosomes large is a heap of touching ones (no chromosome is
// more than about twice the typical one), and in it two cores each this share of the typical
// chromosome's area (a small chromosome's core) part at a shallower dip.
constexpr double kHeapAreaShare = 5.0;
constexpr double kHeapCoreShare = 0.3;
// Each arm of two chromosomes crossing is a whole chromosome, at its widest more than half the
// typical width; a sister chromatid lying apart (the X of one chromosome) is about half as wide.
constexpr double kCrossingArmWidthShare = 0.55;
// Pieces joined again are one chromosome no larger than this many typical ones.
constexpr double kJoinedAreaShare = 1.5;
// Pieces that run on in one line, the stain carried across the cut between them, are one
// chromosome up to the size of the largest, about twice the typical one.
constexpr double kSureJoinedAreaShare = 2.5;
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
    halfWidths.reserve(shapes.size());
    areas.reserve(shapes.size());
    for (const ComponentShape& shape : shapes) {
        halfWidths.push_back(shape.halfWidth);
        areas.push_back(shape.area);
    }
    return {2.0 * median(halfWidths), median(areas)};
}

bool isSpread(const std::vector<ComponentFrame>& frames)
{
    return static_cast<std::size_t>(std::count_if(frames.begin(), frames.end(), [](const ComponentFrame& f) {
               return f.component().kind == ComponentKind::Chromosome;
           })) >= kMinSpreadComponents;
}

bool worthSplitting(const ComponentShape& shape, const SpreadScale& scale, bool spread)
{
    return mayHoldSeveral(shape, scale) || (spread && shape.area > kSpreadSplitAreaShare * scale.area);
}

// The typical chromosome of the spread's components, and the typical area of those that are rods;
// specks against `against` left out.
SpreadScale typicalScale(const std::vector<ComponentFrame>& frames, const SpreadScale& against = {})
{
    std::vector<ComponentShape> shapes, rods;
    shapes.reserve(frames.size());
    rods.reserve(frames.size());
    for (const ComponentFrame& frame : frames)
        if (frame.component().kind == ComponentKind::Chromosome && !isSpeck(frame.shape(), against)) {
            shapes.push_back(frame.shape());
            if (!isRoundBlob(frame.shape()))
                rods.push_back(frame.shape());
        }
    SpreadScale scale = typicalOf(shapes);
    scale.rodArea = typicalOf(rods).area;
    return scale;
}

std::vector<ComponentFrame> framesOf(std::vector<Component> components)
{
    std::vector<ComponentFrame> frames;
    frames.reserve(components.size());
    for (Component& component : components) {
        stopPoint();
        frames.emplace_back(std::move(component));
        frames.back().shape();
    }
    return frames;
}

// The `box` of the image with chromosomes bright, whatever their polarity: only the boxes of
// the components that are split are ever inverted.
cv::Mat inkWithin(const GreyImage& image, cv::Rect box)
{
    if (image.brightOnDark)
        return image.grey(box);
    cv::Mat ink;
    cv::bitwise_not(image.grey(box), ink);
    return ink;
}

// A nucleus or a heap may have chromosomes touching it; what is far larger (the background) is
// not worth the search.
bool searchable(const ComponentShape& shape, const SpreadScale& scale)
{
    return shape.area <= kMaxSplitAreaFactor * scale.width * scale.width;
}

// The typical chromosome of a heap's cores: its pixels darker than the heap's median stain,
// the halo that joins the chromosomes left out.
SpreadScale coreScale(const GreyImage& image, const Component& heap, int minArea)
{
    const cv::Mat heapInk = inkWithin(image, heap.bbox);
    cv::Mat cores;
    cv::compare(heapInk, medianInk(heapInk, heap.mask), cores, cv::CMP_GT);
    cores &= heap.mask;
    return typicalScale(framesOf(findComponents(cores, minArea)));
}

// Where no chromosome lies apart, specks set the components' typical chromosome `scale`, and the
// largest heap, too large to be searched against it, holds the chromosomes: their scale, which
// its cores show; none otherwise.
std::optional<SpreadScale> heapCoreScale(const GreyImage& image, const std::vector<ComponentFrame>& frames,
                                         cv::Size frame, int minArea, const SpreadScale& scale)
{
    const auto largest = std::max_element(frames.begin(), frames.end(),
                                          [](const auto& a, const auto& b) { return a.shape().area < b.shape().area; });
    if (largest == frames.end() || searchable(largest->shape(), scale) ||
        screenComponent(largest->component(), largest->shape(), frame, scale.width) == ComponentKind::Background)
        return std::nullopt;
    const SpreadScale cores = coreScale(image, largest->component(), minArea);
    if (!searchable(largest->shape(), cores))
        return std::nullopt;
    return cores;
}

// Whether two components are one: everything a frame is made from is equal.
bool sameComponent(const Component& a, const Component& b)
{
    return a.id == b.id && a.bbox == b.bbox && a.kind == b.kind && a.holeArea == b.holeArea &&
           cv::countNonZero(a.mask != b.mask) == 0;
}

// The frames of pieces joined into one chromosome: a piece the joining ends with takes its frame
// from here when one was made of it, so that its distances and skeleton are made once.
class JoinedFrames {
public:
    void keep(ComponentFrame frame) { frames_.push_back(std::move(frame)); }

    // The frame kept of `component`, or a new one.
    ComponentFrame frameOf(Component component)
    {
        const auto kept = std::find_if(frames_.begin(), frames_.end(), [&](const ComponentFrame& frame) {
            return sameComponent(frame.component(), component);
        });
        if (kept == frames_.end())
            return ComponentFrame(std::move(component));
        ComponentFrame frame = std::move(*kept);
        frames_.erase(kept);
        return frame;
    }

private:
    std::vector<ComponentFrame> frames_;
};

// Two pieces taken together are one chromosome when, together, they would be judged one, no
// larger than `areaShare` typical ones. The frame of one is kept in `frames`.
bool looksLikeOne(const cv::Mat& joined, cv::Rect bbox, const SpreadScale& scale, double areaShare,
                  JoinedFrames& frames)
{
    ComponentFrame frame(componentFromMask(joined, bbox.tl(), 0));
    const bool one = !mayHoldSeveral(frame.shape(), {scale.width, areaShare * scale.area, scale.rodArea}) &&
                     classifyPiece(frame, scale) == ComponentKind::Chromosome;
    if (one)
        frames.keep(std::move(frame));
    return one;
}

// A piece of a split that would be judged a heap of chromosomes (or a nucleus) on its own.
bool mayHoldOthers(const cv::Mat& piece, cv::Rect bbox, const SpreadScale& scale)
{
    const ComponentKind kind = classifyPiece(ComponentFrame(componentFromMask(piece, bbox.tl(), 0)), scale);
    return kind == ComponentKind::Cluster || kind == ComponentKind::Nucleus;
}

// The smallest core a heap parts into at a shallower dip; 0 when `component` is no heap.
double heapCoreArea(const Component& component, const SpreadScale& scale)
{
    return cv::countNonZero(component.mask) > kHeapAreaShare * scale.area ? kHeapCoreShare * scale.area : 0.0;
}

// The masks of the chromosomes `component` holds; the mask itself when nothing splits. The frames
// of pieces joined again are kept in `joined`.
std::vector<cv::Mat> splitMasks(const GreyImage& image, const Component& component, const SpreadScale& scale,
                                JoinedFrames& joined)
{
    const cv::Mat ink = inkWithin(image, component.bbox);
    const PieceLabels pieces =
        splitComponent(ink, component, kMinPieceShare * scale.width * scale.width,
                       [&](const cv::Mat& piece) { return mayHoldOthers(piece, component.bbox, scale); },
                       heapCoreArea(component, scale));
    if (pieces.count < 2)
        return {component.mask};
    return joinCutsAcross(pieces, ink, scale.width, [&](const cv::Mat& together, bool sure) {
        return looksLikeOne(together, component.bbox, scale, sure ? kSureJoinedAreaShare : kJoinedAreaShare, joined);
    });
}

std::vector<ComponentFrame> splitCandidates(const GreyImage& image, std::vector<ComponentFrame> frames, cv::Size frame,
                                            const SpreadScale& scale)
{
    const bool spread = isSpread(frames);
    std::vector<ComponentFrame> pieces;
    for (ComponentFrame& m : frames) {
        const ComponentKind kind = screenComponent(m.component(), m.shape(), frame, scale.width);
        const bool splittable =
            kind == ComponentKind::Chromosome ||
            ((kind == ComponentKind::Nucleus || kind == ComponentKind::Cluster) && searchable(m.shape(), scale));
        // Only a component too large or too wide for one chromosome is split: a pale band or a
        // constriction of a single one can look like a gap as well.
        JoinedFrames joined;
        const std::vector<cv::Mat> split = splittable && worthSplitting(m.shape(), scale, spread)
                                               ? splitMasks(image, m.component(), scale, joined)
                                               : std::vector<cv::Mat>{m.component().mask};
        if (split.size() == 1) {
            m.setKind(kind);
            pieces.push_back(std::move(m));
            continue;
        }
        for (const cv::Mat& piece : split)
            pieces.push_back(joined.frameOf(componentFromMask(piece, m.component().bbox.tl(), 0)));
    }
    return pieces;
}

// The two chromosomes a spread's chromosome piece holds where no stain parts them: two rods
// crossing, or two touching tip to tip or tip to side; none when it is one.
std::vector<cv::Mat> chromosomesByShape(const ComponentFrame& piece, const SpreadScale& scale)
{
    if (piece.component().kind != ComponentKind::Chromosome)
        return {};
    // The crossing is measured against the typical width: it widens the piece's own.
    std::vector<cv::Mat> rods = splitAtCrossing(piece.mask(), scale.width, kCrossingArmWidthShare * scale.width);
    if (!rods.empty())
        return rods;
    return splitAtPinch(piece.mask(), 2.0 * piece.shape().halfWidth, kHeapCoreShare * scale.area);
}

// The pieces with each chromosome of a spread that holds two by its shape cut in two: two
// chromosomes crossing, or touching with no dip of stain between them. Each part is at least a
// small chromosome's core.
std::vector<ComponentFrame> cutByShape(std::vector<ComponentFrame> pieces, const SpreadScale& scale)
{
    if (!isSpread(pieces))
        return pieces;
    std::vector<ComponentFrame> cut;
    cut.reserve(pieces.size());
    for (ComponentFrame& piece : pieces) {
        const std::vector<cv::Mat> parts = chromosomesByShape(piece, scale);
        if (parts.size() < 2) {
            cut.push_back(std::move(piece));
            continue;
        }
        for (const cv::Mat& part : parts) {
            ComponentFrame frame(componentFromMask(part, piece.origin(), 0));
            frame.setKind(classifyPiece(frame, scale));
            cut.push_back(std::move(frame));
        }
    }
    return cut;
}

double backgroundArea(const std::vector<ComponentFrame>& pieces)
{
    double area = 0.0;
    for (const ComponentFrame& piece : pieces)
        if (piece.component().kind == ComponentKind::Background)
            area += piece.shape().area;
    return area;
}

} // namespace

std::vector<ComponentFrame> spreadComponents(const cv::Mat& grey, bool brightOnDark, const cv::Mat& mask, int minArea)
{
    std::vector<ComponentFrame> frames = framesOf(findComponents(mask, minArea));
    const cv::Size frame = mask.size();
    const GreyImage image{grey, brightOnDark};
    const SpreadScale whole = typicalScale(frames);
    const std::optional<SpreadScale> cores = heapCoreScale(image, frames, frame, minArea, whole);
    const SpreadScale components = cores ? *cores : whole;
    std::vector<ComponentFrame> pieces = splitCandidates(image, std::move(frames), frame, components);
    // The pieces are judged against the typical piece: where the chromosomes lay in heaps, the
    // components left whole are mostly specks, whose width would make every chromosome too wide.
    // Where they outnumbered the heaps' pieces too, they are left out.
    const SpreadScale scale = typicalScale(pieces, cores ? *cores : SpreadScale{});
    const bool separated = backgroundArea(pieces) < kUnseparatedShare * frame.area();
    for (ComponentFrame& piece : pieces)
        if (piece.component().kind == ComponentKind::Chromosome)
            piece.setKind(separated ? classifyPiece(piece, scale) : ComponentKind::Debris);
    pieces = cutByShape(std::move(pieces), scale);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        pieces[i].setId(static_cast<int>(i) + 1);
    return pieces;
}

} // namespace chromosome_analyze
