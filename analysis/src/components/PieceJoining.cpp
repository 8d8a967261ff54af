#include "components/PieceJoining.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include <opencv2/imgproc.hpp>

#include "UnionFind.hpp"
#include "components/ComponentShape.hpp"
#include "components/NotchDepth.hpp"
#include "components/ProjectedRange.hpp"

namespace chromosome_analyze {

namespace {

constexpr double kAcrossLow = 0.7;
constexpr double kAcrossHigh = 1.4;
// The arms either side of a narrow waist of one rod are about as wide as each other: the
// narrower at least this share of the wider.
constexpr double kWaistArmsWidthShare = 0.8;
// A piece's core lies at least this many of its half-widths inside its outline.
constexpr double kCoreDepth = 0.5;
constexpr int kNoCore = 256;
// A piece whose second moments along and across differ less than this has no long axis to
// speak of: a short arm as long as it is wide.
constexpr double kMinElongation = 2.0;
// A long axis less than this far (radians, 10 degrees) from the line between two pieces' centres
// runs on along it.
constexpr double kMaxTurn = 10.0 * CV_PI / 180.0;
// A piece that runs on past both ends of the line where it meets another, by more than this share
// of its width each way, is met on its side: a tip of another chromosome touches it there.
constexpr double kSideOverhangShare = 0.5;
// Two rounded tips that touch leave the outline dipping in at both ends of the contact by more
// than this share of the narrower piece's width; a band or the centromere of one rod, less.
constexpr double kTipNotchShare = 0.5;

// Where the pieces meet: for each ordered pair (a, b), the pixels of piece a with a 4-neighbour
// in piece b, in raster order. One pass over the labels for all pairs.
using Contacts = std::map<std::pair<int, int>, std::vector<cv::Point>>;

Contacts contactsOf(const cv::Mat_<int>& labels)
{
    constexpr int kSides = 4;
    Contacts contacts;
    for (int y = 0; y < labels.rows; ++y) {
        const int* row = labels[y];
        for (int x = 0; x < labels.cols; ++x) {
            const int a = row[x];
            if (a == 0)
                continue;
            const std::array<int, kSides> sides{x > 0 ? row[x - 1] : 0, x + 1 < labels.cols ? row[x + 1] : 0,
                                                y > 0 ? labels(y - 1, x) : 0,
                                                y + 1 < labels.rows ? labels(y + 1, x) : 0};
            for (std::size_t i = 0; i < sides.size(); ++i) {
                const int b = sides[i];
                // A pixel counts once towards each piece it touches.
                if (b != 0 && b != a &&
                    std::find(sides.begin(), sides.begin() + static_cast<std::ptrdiff_t>(i), b) ==
                        sides.begin() + static_cast<std::ptrdiff_t>(i))
                    contacts[{a, b}].emplace_back(x, y);
            }
        }
    }
    return contacts;
}

const std::vector<cv::Point>& contactOf(const Contacts& contacts, int a, int b)
{
    static const std::vector<cv::Point> none;
    const auto found = contacts.find({a, b});
    return found == contacts.end() ? none : found->second;
}

// The extent of the line along `contact`, in pixels (0 when the pieces do not touch).
double contactSpan(const std::vector<cv::Point>& contact)
{
    if (contact.empty())
        return 0.0;
    const cv::Size2f extent = cv::minAreaRect(contact).size;
    return std::max(extent.width, extent.height) + 1.0;
}

// The contact between two pieces, pixels of both sides.
std::vector<cv::Point> contactBetween(const Contacts& contacts, int a, int b)
{
    std::vector<cv::Point> both = contactOf(contacts, a, b);
    const std::vector<cv::Point>& other = contactOf(contacts, b, a);
    both.insert(both.end(), other.begin(), other.end());
    return both;
}

// The line two pieces meet along: the long side of the contact's smallest enclosing rectangle,
// through its centre, and the contact's extent along it.
struct ContactLine {
    cv::Point2d centre;
    cv::Point2d direction; // unit
    double low = 0.0;
    double high = 0.0;
};

ContactLine contactLineOf(const std::vector<cv::Point>& contact)
{
    const cv::RotatedRect rect = cv::minAreaRect(contact);
    std::array<cv::Point2f, 4> corners;
    rect.points(corners.data());
    const cv::Point2d first = corners[1] - corners[0];
    const cv::Point2d second = corners[2] - corners[1];
    const cv::Point2d along = cv::norm(first) >= cv::norm(second) ? first : second;
    const double length = cv::norm(along);
    ContactLine line;
    line.centre = rect.center;
    line.direction = length > 0.0 ? along / length : cv::Point2d(1.0, 0.0);
    std::tie(line.low, line.high) = projectedRange(contact, line.centre, line.direction);
    return line;
}

// How far the piece `label` runs on past the contact along its line, the lesser of the two ways.
double overhangPast(const cv::Mat_<int>& labels, int label, cv::Rect box, const ContactLine& line)
{
    double low = line.low;
    double high = line.high;
    for (int y = box.y; y < box.y + box.height; ++y) {
        const int* row = labels[y];
        for (int x = box.x; x < box.x + box.width; ++x)
            if (row[x] == label) {
                const double at = (cv::Point2d(x, y) - line.centre).dot(line.direction);
                low = std::min(low, at);
                high = std::max(high, at);
            }
    }
    return std::min(line.low - low, high - line.high);
}

// Whether the outline dips in at both ends of the contact by more than kTipNotchShare of the
// narrower piece's width: two rounded tips touching. A bend dips in on its inner side only.
bool tipsMeet(const cv::Mat_<int>& labels, const std::vector<cv::Point>& contact, const ContactLine& line,
              double narrowerWidth)
{
    const auto along = [&](const cv::Point& point) { return (cv::Point2d(point) - line.centre).dot(line.direction); };
    const auto [first, last] = std::minmax_element(contact.begin(), contact.end(),
                                                   [&](const cv::Point& p, const cv::Point& q) { return along(p) < along(q); });
    // Read within a width of each end, not over the whole component.
    const auto depthAt = [&](cv::Point at) {
        const int reach = static_cast<int>(std::ceil(narrowerWidth));
        const cv::Rect near = cv::Rect(at.x - reach, at.y - reach, 2 * reach + 1, 2 * reach + 1) &
                              cv::Rect(0, 0, labels.cols, labels.rows);
        return notchDepthAt(labels(near) != 0, at - near.tl(), narrowerWidth);
    };
    const double limit = kTipNotchShare * narrowerWidth;
    return depthAt(*first) > limit && depthAt(*last) > limit;
}

// Whether a cut lies as a cut across one rod does: it ends both pieces, neither running on past
// both ends of the contact by more than kSideOverhangShare of its width (where one does, another
// chromosome's tip touches its side), and the outline runs on past it rather than dipping in at
// both its ends between two rounded tips.
bool cutLiesAcrossOneRod(const cv::Mat_<int>& labels, const std::vector<cv::Rect>& boxes, const Contacts& contacts, int a,
                 double widthA, int b, double widthB)
{
    const std::vector<cv::Point> contact = contactBetween(contacts, a, b);
    const ContactLine line = contactLineOf(contact);
    return overhangPast(labels, a, boxes[static_cast<std::size_t>(a)], line) <= kSideOverhangShare * widthA &&
           overhangPast(labels, b, boxes[static_cast<std::size_t>(b)], line) <= kSideOverhangShare * widthB &&
           !tipsMeet(labels, contact, line, std::min(widthA, widthB));
}

// What the joining reads of one piece on its own, measured once.
struct PieceMeasures {
    double width = 0.0;      // twice the half-width (measureShape)
    double palestCore = 0.0; // the palest stain at least kCoreDepth half-widths inside its outline, 0 when none
};

// Each label's bounding box, empty for a label no pixel carries.
std::vector<cv::Rect> labelBoxes(const cv::Mat_<int>& labels, int count)
{
    std::vector<cv::Rect> boxes(static_cast<std::size_t>(count) + 1);
    for (int y = 0; y < labels.rows; ++y) {
        const int* row = labels[y];
        for (int x = 0; x < labels.cols; ++x) {
            cv::Rect& box = boxes[static_cast<std::size_t>(row[x])];
            box = box.empty() ? cv::Rect(x, y, 1, 1) : box | cv::Rect(x, y, 1, 1);
        }
    }
    return boxes;
}

// The piece's width and the palest stain in its core, where the flank's fall to the background
// does not reach. Measured within the piece's own box: the distance to the outline is the same
// there as over the whole component.
PieceMeasures measurePiece(const cv::Mat& ink, const cv::Mat_<int>& labels, int label, cv::Rect box)
{
    if (box.empty())
        return {};
    cv::Mat piece;
    cv::compare(labels(box), label, piece, cv::CMP_EQ);
    const cv::Mat_<float> distance = outlineDistanceMap(piece);
    const double halfWidth = measureShape(piece, distance).halfWidth;
    const double coreDistance = kCoreDepth * halfWidth;
    const cv::Mat inkBox = ink(box);
    int palest = kNoCore;
    for (int y = 0; y < piece.rows; ++y) {
        const uchar* inside = piece.ptr<uchar>(y);
        const uchar* stain = inkBox.ptr<uchar>(y);
        const float* depth = distance[y];
        for (int x = 0; x < piece.cols; ++x)
            if (inside[x] != 0 && depth[x] >= coreDistance)
                palest = std::min(palest, static_cast<int>(stain[x]));
    }
    return {2.0 * halfWidth, palest == kNoCore ? 0.0 : palest};
}

// A cut within one chromosome (a centromere, a pale band) crosses stain no paler than the
// chromosome's own palest bands; where two chromosomes merely touch, the brightest way from one
// to the other dips below anything in the dimmer one's core. That way crosses the contact at its
// brightest pixel, on either side.
bool stainCarriesAcross(const cv::Mat& ink, const Contacts& contacts, const std::vector<PieceMeasures>& measures, int a,
                        int b)
{
    const auto brightest = [&ink](const std::vector<cv::Point>& side) {
        uchar pass = 0;
        for (const cv::Point& at : side)
            pass = std::max(pass, ink.at<uchar>(at));
        return pass;
    };
    const uchar pass = std::max(brightest(contactOf(contacts, a, b)), brightest(contactOf(contacts, b, a)));
    return pass >=
           std::min(measures[static_cast<std::size_t>(a)].palestCore, measures[static_cast<std::size_t>(b)].palestCore);
}

struct PieceAxis {
    cv::Point2d centre;
    double angle = 0.0;     // of the long axis, in radians
    bool elongated = false; // whether it has a long axis at all
};

// The piece's centre and long axis, from its second moments.
PieceAxis axisOf(const cv::Mat_<int>& labels, int label)
{
    const cv::Moments m = cv::moments(labels == label, true);
    const double spread = std::hypot(m.mu20 - m.mu02, 2.0 * m.mu11);
    const double major = m.mu20 + m.mu02 + spread;
    const double minor = m.mu20 + m.mu02 - spread;
    return {{m.m10 / m.m00, m.m01 / m.m00},
            0.5 * std::atan2(2.0 * m.mu11, m.mu20 - m.mu02),
            major >= kMinElongation * minor};
}

// How far apart two directions are, as lines (0 to pi/2).
double turnBetween(double a, double b)
{
    const double turn = std::fmod(std::abs(a - b), CV_PI);
    return std::min(turn, CV_PI - turn);
}

// The long axis of each piece, from its second moments over the whole component, each taken
// when first asked for.
class PieceAxes {
public:
    PieceAxes(const cv::Mat_<int>& labels, int count) : labels_(labels), axes_(static_cast<std::size_t>(count) + 1) {}

    const PieceAxis& of(int label)
    {
        std::optional<PieceAxis>& axis = axes_[static_cast<std::size_t>(label)];
        if (!axis)
            axis = axisOf(labels_, label);
        return *axis;
    }

private:
    const cv::Mat_<int>& labels_;
    std::vector<std::optional<PieceAxis>> axes_;
};

// Two pieces continue each other when at least one has a long axis and each that has one lies
// along the line from one centre to the other: a pale band across a straight chromosome may dim
// as deeply as a gap does. Two short pieces say nothing of a line.
bool continueEachOther(const PieceAxis& first, const PieceAxis& second)
{
    const cv::Point2d between = second.centre - first.centre;
    const double line = std::atan2(between.y, between.x);
    return (first.elongated || second.elongated) && (!first.elongated || turnBetween(first.angle, line) < kMaxTurn) &&
           (!second.elongated || turnBetween(second.angle, line) < kMaxTurn);
}

// How a cut between two pieces lies against their widths.
enum class CutKind {
    Across,     // about as long as the pieces are wide: straight across a chromosome
    Waist,      // shorter: across a narrow waist, or where two tips touch
    Lengthwise, // longer: along the pieces, which lie side by side
};

// A cut straight across a chromosome is about as long as the chromosome is wide; chromosomes
// that merely touch meet along a shorter line, or a longer one when they lie side by side.
CutKind cutKindOf(double span, double widthA, double widthB)
{
    if (span < kAcrossLow * std::min(widthA, widthB))
        return CutKind::Waist;
    if (span > kAcrossHigh * std::max(widthA, widthB))
        return CutKind::Lengthwise;
    return CutKind::Across;
}

// The stain and the lie of the two pieces either side of a cut.
struct CutCues {
    bool carried; // the stain carries across the cut
    bool runOn;   // the pieces run on in one line
    double widthA;
    double widthB;
    std::function<bool()> acrossOneRod; // the cut lies as across one rod (asked only where the rest would join)
};

// Whether the cues say a cut of `kind` lies within one chromosome; `isOne` judges the two
// together (true second when the cut is sure to lie within one). A cut across joins where the
// stain carries across it or the pieces run on; a waist only where both hold and the arms either
// side are as wide as each other (the centromere or a pale band of one rod, not two tips
// touching); either only where the cut lies as across one rod; a lengthwise cut only where the stain carries across and each piece is narrower
// than the typical chromosome: sister chromatids parted along the rod, where two chromosomes
// side by side are each as wide as one.
bool cutWithinOne(CutKind kind, const CutCues& cues, double typicalWidth, const std::function<bool(bool)>& isOne)
{
    switch (kind) {
    case CutKind::Across:
        return (cues.carried || cues.runOn) && cues.acrossOneRod() && isOne(cues.carried && cues.runOn);
    case CutKind::Waist:
        return cues.carried && cues.runOn &&
               std::min(cues.widthA, cues.widthB) >= kWaistArmsWidthShare * std::max(cues.widthA, cues.widthB) &&
               cues.acrossOneRod() && isOne(false);
    case CutKind::Lengthwise:
        return cues.carried && std::max(cues.widthA, cues.widthB) < typicalWidth && isOne(false);
    }
    return false;
}

// Each label's root, 0 for the background.
std::vector<int> rootsOf(std::vector<int>& parent)
{
    std::vector<int> roots(parent.size());
    for (std::size_t label = 0; label < parent.size(); ++label)
        roots[label] = rootOf(parent, static_cast<int>(label));
    return roots;
}

// `labels` with each label replaced by `replacement[label]`.
cv::Mat_<int> relabel(const cv::Mat_<int>& labels, const std::vector<int>& replacement)
{
    cv::Mat_<int> relabelled(labels.size());
    for (int y = 0; y < labels.rows; ++y) {
        const int* from = labels[y];
        int* to = relabelled[y];
        for (int x = 0; x < labels.cols; ++x)
            to[x] = replacement[static_cast<std::size_t>(from[x])];
    }
    return relabelled;
}

// The mask (255 inside) of the pieces whose roots are `rootA` or `rootB`.
cv::Mat joinedMask(const cv::Mat_<int>& labels, std::vector<int>& parent, int rootA, int rootB)
{
    std::vector<int> inJoined = rootsOf(parent);
    for (int& root : inJoined)
        root = root == rootA || root == rootB ? 1 : 0;
    cv::Mat joined;
    relabel(labels, inJoined).convertTo(joined, CV_8U, 255.0);
    return joined;
}

} // namespace

std::vector<cv::Mat> joinCutsAcross(const PieceLabels& pieces, const cv::Mat& ink, double typicalWidth,
                                    const std::function<bool(const cv::Mat&, bool)>& isOne)
{
    const cv::Mat_<int>& labels = pieces.labels;
    const int count = pieces.count;
    const std::vector<cv::Rect> boxes = labelBoxes(labels, count);
    std::vector<PieceMeasures> measures{PieceMeasures{}};
    for (int label = 1; label <= count; ++label)
        measures.push_back(measurePiece(ink, labels, label, boxes[static_cast<std::size_t>(label)]));
    const Contacts contacts = contactsOf(labels);
    PieceAxes axes(labels, count);
    std::vector<int> parent(static_cast<std::size_t>(count) + 1);
    for (int label = 0; label <= count; ++label)
        parent[static_cast<std::size_t>(label)] = label;
    for (int a = 1; a <= count; ++a)
        for (int b = a + 1; b <= count; ++b) {
            const double span = contactSpan(contactOf(contacts, a, b));
            if (span == 0.0)
                continue;
            const double widthA = measures[static_cast<std::size_t>(a)].width;
            const double widthB = measures[static_cast<std::size_t>(b)].width;
            const int rootA = rootOf(parent, a);
            const int rootB = rootOf(parent, b);
            if (rootA == rootB)
                continue;
            const CutCues cues{stainCarriesAcross(ink, contacts, measures, a, b),
                               continueEachOther(axes.of(a), axes.of(b)), widthA, widthB,
                               [&] { return cutLiesAcrossOneRod(labels, boxes, contacts, a, widthA, b, widthB); }};
            // The two together are only drawn when the cues leave them to be judged.
            const auto togetherIsOne = [&](bool sure) { return isOne(joinedMask(labels, parent, rootA, rootB), sure); };
            if (cutWithinOne(cutKindOf(span, widthA, widthB), cues, typicalWidth, togetherIsOne))
                parent[static_cast<std::size_t>(rootB)] = rootA;
        }
    return pieceMasks({relabel(labels, rootsOf(parent)), count});
}

} // namespace chromosome_analyze
