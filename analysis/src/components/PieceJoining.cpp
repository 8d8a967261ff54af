#include "components/PieceJoining.hpp"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "components/ComponentShape.hpp"

namespace chromosome_analyze {

namespace {

constexpr double kAcrossLow = 0.7;
constexpr double kAcrossHigh = 1.4;

// The extent of the line along which pieces `a` and `b` touch, in pixels (0 when they do not).
double contactSpan(const cv::Mat_<int>& labels, int a, int b)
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
    if (contact.empty())
        return 0.0;
    const cv::Size2f extent = cv::minAreaRect(contact).size;
    return std::max(extent.width, extent.height) + 1.0;
}

double pieceWidth(const cv::Mat_<int>& labels, int label)
{
    cv::Mat piece;
    cv::compare(labels, label, piece, cv::CMP_EQ);
    return 2.0 * measureShape(piece, outlineDistanceMap(piece)).halfWidth;
}

// A cut straight across a chromosome is about as long as the chromosome is wide; chromosomes
// that merely touch meet along a shorter line, or a longer one when they lie side by side.
bool isCutAcross(double span, double widthA, double widthB)
{
    return span >= kAcrossLow * std::min(widthA, widthB) && span <= kAcrossHigh * std::max(widthA, widthB);
}

int rootOf(std::vector<int>& parent, int at)
{
    while (parent[static_cast<std::size_t>(at)] != at)
        at = parent[static_cast<std::size_t>(at)] =
            parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(at)])];
    return at;
}

} // namespace

std::vector<cv::Mat> joinCutsAcross(const PieceLabels& pieces, const std::function<bool(const cv::Mat&)>& isOne)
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
            const double span = contactSpan(labels, a, b);
            if (span == 0.0 ||
                !isCutAcross(span, widths[static_cast<std::size_t>(a)], widths[static_cast<std::size_t>(b)]))
                continue;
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
            if (isOne(joined))
                parent[static_cast<std::size_t>(rootB)] = rootA;
        }
    cv::Mat_<int> relabelled = labels.clone();
    for (int label = 1; label <= count; ++label)
        relabelled.setTo(rootOf(parent, label), labels == label);
    return pieceMasks({relabelled, count});
}

} // namespace chromosome_analyze
