#include "components/PieceJoining.hpp"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "components/ComponentShape.hpp"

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

// The pixels of piece `a` with a 4-neighbour in piece `b`.
std::vector<cv::Point> contactOf(const cv::Mat_<int>& labels, int a, int b)
{
    std::vector<cv::Point> contact;
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x) {
            if (labels(y, x) != a)
                continue;
            const bool touches = (x > 0 && labels(y, x - 1) == b) || (x + 1 < labels.cols && labels(y, x + 1) == b) ||
                                 (y > 0 && labels(y - 1, x) == b) || (y + 1 < labels.rows && labels(y + 1, x) == b);
            if (touches)
                contact.emplace_back(x, y);
        }
    return contact;
}

// The extent of the line along `contact`, in pixels (0 when the pieces do not touch).
double contactSpan(const std::vector<cv::Point>& contact)
{
    if (contact.empty())
        return 0.0;
    const cv::Size2f extent = cv::minAreaRect(contact).size;
    return std::max(extent.width, extent.height) + 1.0;
}

// The palest stain in the core of piece `label`: its pixels at least kCoreDepth half-widths
// inside its outline, where the flank's fall to the background does not reach. 0 when it has no
// core.
double palestCoreInk(const cv::Mat& ink, const cv::Mat_<int>& labels, int label)
{
    const cv::Mat piece = labels == label;
    const cv::Mat_<float> distance = outlineDistanceMap(piece);
    const double coreDistance = kCoreDepth * measureShape(piece, distance).halfWidth;
    int palest = kNoCore;
    for (int y = 0; y < piece.rows; ++y)
        for (int x = 0; x < piece.cols; ++x)
            if (piece.at<uchar>(y, x) != 0 && distance(y, x) >= coreDistance)
                palest = std::min(palest, static_cast<int>(ink.at<uchar>(y, x)));
    return palest == kNoCore ? 0.0 : palest;
}

// A cut within one chromosome (a centromere, a pale band) crosses stain no paler than the
// chromosome's own palest bands; where two chromosomes merely touch, the brightest way from one
// to the other dips below anything in the dimmer one's core. That way crosses the contact at its
// brightest pixel, on either side.
bool stainCarriesAcross(const cv::Mat& ink, const cv::Mat_<int>& labels, int a, int b)
{
    std::vector<cv::Point> contact = contactOf(labels, a, b);
    const std::vector<cv::Point> otherSide = contactOf(labels, b, a);
    contact.insert(contact.end(), otherSide.begin(), otherSide.end());
    uchar pass = 0;
    for (const cv::Point& at : contact)
        pass = std::max(pass, ink.at<uchar>(at));
    return pass >= std::min(palestCoreInk(ink, labels, a), palestCoreInk(ink, labels, b));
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

// Two pieces continue each other when at least one has a long axis and each that has one lies
// along the line from one centre to the other: a pale band across a straight chromosome may dim
// as deeply as a gap does. Two short pieces say nothing of a line.
bool continueEachOther(const cv::Mat_<int>& labels, int a, int b)
{
    const PieceAxis first = axisOf(labels, a);
    const PieceAxis second = axisOf(labels, b);
    const cv::Point2d between = second.centre - first.centre;
    const double line = std::atan2(between.y, between.x);
    return (first.elongated || second.elongated) && (!first.elongated || turnBetween(first.angle, line) < kMaxTurn) &&
           (!second.elongated || turnBetween(second.angle, line) < kMaxTurn);
}

double pieceWidth(const cv::Mat_<int>& labels, int label)
{
    cv::Mat piece;
    cv::compare(labels, label, piece, cv::CMP_EQ);
    return 2.0 * measureShape(piece, outlineDistanceMap(piece)).halfWidth;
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
};

// Whether the cues say a cut of `kind` lies within one chromosome; `isOne` judges the two
// together (true second when the cut is sure to lie within one). A cut across joins where the
// stain carries across it or the pieces run on; a waist only where both hold and the arms either
// side are as wide as each other (the centromere or a pale band of one rod, not two tips
// touching); a lengthwise cut only where the stain carries across and each piece is narrower
// than the typical chromosome: sister chromatids parted along the rod, where two chromosomes
// side by side are each as wide as one.
bool cutWithinOne(CutKind kind, const CutCues& cues, double typicalWidth, const std::function<bool(bool)>& isOne)
{
    switch (kind) {
    case CutKind::Across:
        return (cues.carried || cues.runOn) && isOne(cues.carried && cues.runOn);
    case CutKind::Waist:
        return cues.carried && cues.runOn &&
               std::min(cues.widthA, cues.widthB) >= kWaistArmsWidthShare * std::max(cues.widthA, cues.widthB) &&
               isOne(false);
    case CutKind::Lengthwise:
        return cues.carried && std::max(cues.widthA, cues.widthB) < typicalWidth && isOne(false);
    }
    return false;
}

int rootOf(std::vector<int>& parent, int at)
{
    while (parent[static_cast<std::size_t>(at)] != at)
        at = parent[static_cast<std::size_t>(at)] =
            parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(at)])];
    return at;
}

} // namespace

std::vector<cv::Mat> joinCutsAcross(const PieceLabels& pieces, const cv::Mat& ink, double typicalWidth,
                                    const std::function<bool(const cv::Mat&, bool)>& isOne)
{
    const cv::Mat_<int>& labels = pieces.labels;
    const int count = pieces.count;
    std::vector<double> widths{0.0};
    for (int label = 1; label <= count; ++label)
        widths.push_back(pieceWidth(labels, label));
    std::vector<int> parent(static_cast<std::size_t>(count) + 1);
    for (int label = 0; label <= count; ++label)
        parent[static_cast<std::size_t>(label)] = label;
    for (int a = 1; a <= count; ++a)
        for (int b = a + 1; b <= count; ++b) {
            const double span = contactSpan(contactOf(labels, a, b));
            if (span == 0.0)
                continue;
            const double widthA = widths[static_cast<std::size_t>(a)];
            const double widthB = widths[static_cast<std::size_t>(b)];
            const int rootA = rootOf(parent, a);
            const int rootB = rootOf(parent, b);
            if (rootA == rootB)
                continue;
            cv::Mat joined = cv::Mat::zeros(labels.size(), CV_8UC1);
            for (int label = 1; label <= count; ++label) {
                const int root = rootOf(parent, label);
                if (root == rootA || root == rootB)
                    joined.setTo(255, labels == label);
            }
            const CutCues cues{stainCarriesAcross(ink, labels, a, b), continueEachOther(labels, a, b), widthA, widthB};
            if (cutWithinOne(cutKindOf(span, widthA, widthB), cues, typicalWidth,
                             [&](bool sure) { return isOne(joined, sure); }))
                parent[static_cast<std::size_t>(rootB)] = rootA;
        }
    cv::Mat_<int> relabelled = labels.clone();
    for (int label = 1; label <= count; ++label)
        relabelled.setTo(rootOf(parent, label), labels == label);
    return pieceMasks({relabelled, count});
}

} // namespace chromosome_analyze
