#include "skeleton/SkeletonBranches.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace chromosome_analyze {

namespace {

constexpr int kForkCrossings = 3;
constexpr int kForkNeighbours = 4;
constexpr std::size_t kRingSize = 8;
// Room for a typical branch from the start, so that a walk does not regrow its line step by step.
constexpr std::size_t kBranchReserve = 32;
// Room for the ends of a line or of a few branches.
constexpr std::size_t kEndsReserve = 8;
// The eight pixels around one, in turn round it.
const std::array<cv::Point, kRingSize> kRing{{{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

bool onSkeleton(const cv::Mat& skeleton, cv::Point p)
{
    return p.x >= 0 && p.y >= 0 && p.x < skeleton.cols && p.y < skeleton.rows && skeleton.at<uchar>(p) != 0;
}

// Which of the kRing pixels around `at` are on `skeleton`, as bits (bit i: kRing[i]): each is
// read once for both the fork and the end tests, through the pointers of the three rows it lies
// in (null past the edges).
unsigned ringCode(const cv::Mat& skeleton, cv::Point at)
{
    std::array<const uchar*, 3> rows{};
    for (int dy = -1; dy <= 1; ++dy) {
        const int y = at.y + dy;
        rows[static_cast<std::size_t>(dy + 1)] = y >= 0 && y < skeleton.rows ? skeleton.ptr<uchar>(y) : nullptr;
    }
    unsigned code = 0;
    for (std::size_t i = 0; i < kRingSize; ++i) {
        const uchar* row = rows[static_cast<std::size_t>(kRing[i].y + 1)];
        const int x = at.x + kRing[i].x;
        if (row != nullptr && x >= 0 && x < skeleton.cols && row[x] != 0)
            code |= 1U << i;
    }
    return code;
}

constexpr bool ringHas(unsigned code, std::size_t i) { return ((code >> i) & 1U) != 0; }

// The number of separate skeleton runs around a pixel: 3 or more where lines fork.
constexpr int crossingNumber(unsigned code)
{
    int crossings = 0;
    for (std::size_t i = 0; i < kRingSize; ++i)
        if (!ringHas(code, i) && ringHas(code, (i + 1) % kRingSize))
            ++crossings;
    return crossings;
}

constexpr int neighbourCount(unsigned code)
{
    int count = 0;
    for (std::size_t i = 0; i < kRingSize; ++i)
        count += ringHas(code, i) ? 1 : 0;
    return count;
}

constexpr std::size_t kRingCodes = 1U << kRingSize;

// Each ring's crossing number and neighbour count, looked up instead of counted per pixel.
struct RingTables {
    std::array<uchar, kRingCodes> crossings{};
    std::array<uchar, kRingCodes> neighbours{};
};

constexpr RingTables ringTables()
{
    RingTables tables{};
    for (unsigned code = 0; code < kRingCodes; ++code) {
        tables.crossings[code] = static_cast<uchar>(crossingNumber(code));
        tables.neighbours[code] = static_cast<uchar>(neighbourCount(code));
    }
    return tables;
}

constexpr RingTables kRingTables = ringTables();

// Where lines fork: three separate runs of neighbours, or so many neighbours that two lines
// cross through diagonal pixels (their runs then touch and count as fewer).
bool isFork(const cv::Mat& skeleton, cv::Point at)
{
    const unsigned code = ringCode(skeleton, at);
    return kRingTables.crossings[code] >= kForkCrossings || kRingTables.neighbours[code] >= kForkNeighbours;
}

// The ring positions in raster order, straight steps first, then diagonal ones.
constexpr std::array<std::size_t, 4> kStraightInRasterOrder{6, 4, 0, 2};
constexpr std::array<std::size_t, 4> kDiagonalInRasterOrder{5, 7, 3, 1};

// The walk's next pixel after `at`: the first neighbour on `skeleton` and not yet `onLine` in
// raster order, a straight step before a diagonal one so that a corner pixel is not skipped; or
// nothing at the line's end.
std::optional<cv::Point> nextStep(const cv::Mat& skeleton, const cv::Mat& onLine, cv::Point at)
{
    const unsigned open = ringCode(skeleton, at) & ~ringCode(onLine, at);
    for (const auto& order : {kStraightInRasterOrder, kDiagonalInRasterOrder})
        for (const std::size_t i : order)
            if (ringHas(open, i))
                return at + kRing[i];
    return std::nullopt;
}

} // namespace

bool isLineEnd(const cv::Mat& skeleton, cv::Point at)
{
    return onSkeleton(skeleton, at) && kRingTables.crossings[ringCode(skeleton, at)] == 1;
}

Branch walkFromTip(const cv::Mat& skeleton, cv::Point tip, bool& reachedFork)
{
    cv::Mat onLine = cv::Mat::zeros(skeleton.size(), CV_8UC1);
    return walkFromTip(skeleton, tip, reachedFork, onLine);
}

Branch walkFromTip(const cv::Mat& skeleton, cv::Point tip, bool& reachedFork, cv::Mat& onLine)
{
    Branch line;
    line.reserve(kBranchReserve);
    line.push_back(tip);
    onLine.at<uchar>(tip) = 1;
    reachedFork = false;
    for (;;) {
        const cv::Point at = line.back();
        if (line.size() > 1 && isFork(skeleton, at)) {
            reachedFork = true;
            break;
        }
        const std::optional<cv::Point> next = nextStep(skeleton, onLine, at);
        if (!next)
            break;
        line.push_back(*next);
        onLine.at<uchar>(*next) = 1;
    }
    for (const cv::Point& p : line)
        onLine.at<uchar>(p) = 0;
    return line;
}

double branchLength(const Branch& branch)
{
    double length = 0.0;
    for (std::size_t i = 1; i < branch.size(); ++i)
        length += cv::norm(branch[i] - branch[i - 1]);
    return length;
}

std::vector<cv::Point> lineEnds(const cv::Mat& skeleton)
{
    std::vector<cv::Point> ends;
    ends.reserve(kEndsReserve);
    for (int y = 0; y < skeleton.rows; ++y) {
        const uchar* row = skeleton.ptr<uchar>(y);
        for (int x = 0; x < skeleton.cols; ++x)
            if (row[x] != 0 && isLineEnd(skeleton, {x, y}))
                ends.emplace_back(x, y);
    }
    return ends;
}

std::vector<Branch> forkBranches(const cv::Mat& skeleton) { return forkBranches(skeleton, lineEnds(skeleton)); }

std::vector<Branch> forkBranches(const cv::Mat& skeleton, const std::vector<cv::Point>& ends)
{
    cv::Mat onLine = cv::Mat::zeros(skeleton.size(), CV_8UC1);
    std::vector<Branch> branches;
    for (const cv::Point& p : ends) {
        bool reachedFork = false;
        Branch line = walkFromTip(skeleton, p, reachedFork, onLine);
        if (!reachedFork)
            continue;
        std::reverse(line.begin(), line.end());
        branches.push_back(std::move(line));
    }
    return branches;
}

} // namespace chromosome_analyze
