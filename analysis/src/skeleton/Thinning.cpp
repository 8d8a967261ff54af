#include "skeleton/Thinning.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "AnalysisStop.hpp"
#include "StageCounts.hpp"

namespace chromosome_analyze {

namespace {

constexpr uchar kOutputInside = 255;
constexpr int kNeighbours = 8;
constexpr int kCodes = 1 << kNeighbours;
constexpr int kMinNeighboursInside = 2;
constexpr int kMaxNeighboursInside = 6;

// The neighbours in Zhang and Suen's order P2..P9: north, then clockwise. Bit i of a
// neighbourhood code is neighbour i.
struct Step {
    int dy;
    int dx;
};
constexpr std::array<Step, kNeighbours> kClockwise{
    {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}}};
constexpr int kNorth = 0;
constexpr int kEast = 2;
constexpr int kSouth = 4;
constexpr int kWest = 6;

using DeletionTable = std::array<bool, kCodes>;

constexpr bool inside(int code, int neighbour) { return ((code >> neighbour) & 1) != 0; }

// Whether a pixel of this neighbourhood goes in sub-iteration `pass` (0: the south-east
// boundary and north-west corners, 1: the north-west boundary and south-east corners).
constexpr bool deletes(int code, int pass)
{
    int transitions = 0;
    int count = 0;
    for (int i = 0; i < kNeighbours; ++i) {
        count += inside(code, i) ? 1 : 0;
        transitions += (!inside(code, i) && inside(code, (i + 1) % kNeighbours)) ? 1 : 0;
    }
    const bool first = pass == 0 ? inside(code, kNorth) && inside(code, kEast) && inside(code, kSouth)
                                 : inside(code, kNorth) && inside(code, kEast) && inside(code, kWest);
    const bool second = pass == 0 ? inside(code, kEast) && inside(code, kSouth) && inside(code, kWest)
                                  : inside(code, kNorth) && inside(code, kSouth) && inside(code, kWest);
    return transitions == 1 && count >= kMinNeighboursInside && count <= kMaxNeighboursInside && !first && !second;
}

constexpr DeletionTable deletionTable(int pass)
{
    DeletionTable table{};
    for (int code = 0; code < kCodes; ++code)
        table[static_cast<std::size_t>(code)] = deletes(code, pass);
    return table;
}

constexpr std::array<DeletionTable, 2> kDeletes{deletionTable(0), deletionTable(1)};

// The pixels of one image as 0/1 in a flat array, with each pixel's neighbour offsets and
// the pixels still to look at in each sub-iteration.
class Thinner {
public:
    explicit Thinner(const cv::Mat& mask) : rows(mask.rows), cols(mask.cols)
    {
        const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
        pixels.resize(count);
        queued.assign(count, 0);
        std::size_t inside = 0;
        for (int y = 0; y < rows; ++y) {
            stopPoint();
            const uchar* row = mask.ptr<uchar>(y);
            for (int x = 0; x < cols; ++x) {
                pixels[index(y, x)] = row[x] != 0 ? 1 : 0;
                inside += pixels[index(y, x)];
            }
        }
        // Only pixels inside are queued, each at most once per list: the lists never regrow.
        for (std::vector<std::size_t>* list : {&pending[0], &pending[1], &looking, &removed})
            list->reserve(inside);
        for (int i = 0; i < kNeighbours; ++i)
            offsets[static_cast<std::size_t>(i)] =
                kClockwise[static_cast<std::size_t>(i)].dy * cols + kClockwise[static_cast<std::size_t>(i)].dx;
        queueBoundary();
    }

    void run()
    {
        for (int pass = 0; !pending[0].empty() || !pending[1].empty(); pass = 1 - pass) {
            stopPoint();
            subIteration(pass);
        }
    }

    cv::Mat result() const
    {
        cv::Mat out(rows, cols, CV_8UC1);
        for (int y = 0; y < rows; ++y) {
            uchar* row = out.ptr<uchar>(y);
            for (int x = 0; x < cols; ++x)
                row[x] = pixels[index(y, x)] != 0 ? kOutputInside : 0;
        }
        return out;
    }

private:
    std::size_t index(int y, int x) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(x);
    }

    bool thinnable(std::size_t at) const
    {
        const auto y = static_cast<int>(at / static_cast<std::size_t>(cols));
        const auto x = static_cast<int>(at % static_cast<std::size_t>(cols));
        return y > 0 && x > 0 && y < rows - 1 && x < cols - 1;
    }

    int code(std::size_t at) const
    {
        int bits = 0;
        for (int i = 0; i < kNeighbours; ++i)
            bits |= pixels[at + static_cast<std::size_t>(offsets[static_cast<std::size_t>(i)])] << i;
        return bits;
    }

    // A pixel whose neighbours are all inside stays; it is looked at once a neighbour goes.
    void queueBoundary()
    {
        for (int y = 1; y < rows - 1; ++y)
            for (int x = 1; x < cols - 1; ++x) {
                const std::size_t at = index(y, x);
                if (pixels[at] != 0 && code(at) != kCodes - 1)
                    queue(at);
            }
    }

    void queue(std::size_t at)
    {
        for (int pass = 0; pass < 2; ++pass) {
            const auto bit = static_cast<uint8_t>(1U << pass);
            if ((queued[at] & bit) == 0) {
                queued[at] |= bit;
                pending[pass].push_back(at);
            }
        }
    }

    // All pixels of a sub-iteration are judged on the image before it, then removed together.
    // A pixel kept stays kept in later sub-iterations of the same kind until a neighbour goes.
    void subIteration(int pass)
    {
        const auto bit = static_cast<uint8_t>(1U << pass);
        looking.swap(pending[pass]);
        pending[pass].clear();
        removed.clear();
        const DeletionTable& table = kDeletes[static_cast<std::size_t>(pass)];
        for (const std::size_t at : looking) {
            queued[at] &= static_cast<uint8_t>(~bit);
            if (pixels[at] != 0 && table[static_cast<std::size_t>(code(at))])
                removed.push_back(at);
        }
        for (const std::size_t at : removed)
            pixels[at] = 0;
        for (const std::size_t at : removed)
            for (const int offset : offsets) {
                const std::size_t next = at + static_cast<std::size_t>(offset);
                if (pixels[next] != 0 && thinnable(next))
                    queue(next);
            }
    }

    int rows;
    int cols;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> queued; // bit p: in pending[p]
    std::array<int, kNeighbours> offsets{};
    std::array<std::vector<std::size_t>, 2> pending;
    std::vector<std::size_t> looking;
    std::vector<std::size_t> removed;
};

} // namespace

cv::Mat thinZhangSuen(const cv::Mat& mask)
{
    CV_Assert(mask.type() == CV_8UC1);
    countThinning();
    Thinner thinner(mask);
    thinner.run();
    return thinner.result();
}

} // namespace chromosome_analyze
