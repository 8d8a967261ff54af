#include "skeleton/SpurPruning.hpp"

#include <algorithm>
#include <vector>

#include "AnalysisStop.hpp"
#include "skeleton/SkeletonBranches.hpp"

namespace chromosome_analyze {

namespace {

constexpr uchar kMarked = 1;

// A line walked from an end that was not removed: it stays as it is while nothing within one
// pixel of it changes, since the walk and its fork test read no further.
struct KeptLine {
    cv::Point tip;
    Branch line;
};

class SpurPruner {
public:
    // The three marks are bands of one block, made at once.
    SpurPruner(const cv::Mat& skeleton, double minLength)
        : pruned_(skeleton.clone()), minLength_(minLength),
          marks_(cv::Mat::zeros(kMarkBands * skeleton.rows, skeleton.cols, CV_8UC1)),
          onLine_(marks_.rowRange(0, skeleton.rows)), changed_(marks_.rowRange(skeleton.rows, 2 * skeleton.rows)),
          queued_(marks_.rowRange(2 * skeleton.rows, kMarkBands * skeleton.rows))
    {
    }

    cv::Mat run()
    {
        std::vector<cv::Point> ends;
        cv::findNonZero(pruned_, ends);
        for (;;) {
            stopPoint();
            const std::vector<Branch> spurs = walkFrom(ends);
            if (spurs.empty())
                return pruned_;
            ends = remove(spurs);
        }
    }

private:
    // Walks from those of `candidates` that are line ends; returns the short lines that reach a
    // fork and keeps the others.
    std::vector<Branch> walkFrom(const std::vector<cv::Point>& candidates)
    {
        std::vector<Branch> spurs;
        for (const cv::Point& p : candidates) {
            if (!isLineEnd(pruned_, p))
                continue;
            bool reachedFork = false;
            Branch line = walkFromTip(pruned_, p, reachedFork, onLine_);
            if (reachedFork && branchLength(line) < minLength_)
                spurs.push_back(std::move(line));
            else
                kept_.push_back({p, std::move(line)});
        }
        return spurs;
    }

    // Removes every spur but its fork pixel, all on the skeleton they were found on; returns the
    // pixels to look at next: those next to a removed one, and the ends of kept lines that pass
    // next to one.
    std::vector<cv::Point> remove(const std::vector<Branch>& spurs)
    {
        std::vector<cv::Point> removed;
        for (const Branch& line : spurs)
            for (std::size_t i = 0; i + 1 < line.size(); ++i)
                if (pruned_.at<uchar>(line[i]) != 0) {
                    pruned_.at<uchar>(line[i]) = 0;
                    removed.push_back(line[i]);
                }
        std::vector<cv::Point> changed;
        for (const cv::Point& p : removed)
            forEachAround(p, [&](cv::Point q) {
                if (changed_.at<uchar>(q) == 0) {
                    changed_.at<uchar>(q) = kMarked;
                    changed.push_back(q);
                }
            });
        std::vector<cv::Point> next;
        const auto look = [&](cv::Point q) {
            if (queued_.at<uchar>(q) == 0 && pruned_.at<uchar>(q) != 0) {
                queued_.at<uchar>(q) = kMarked;
                next.push_back(q);
            }
        };
        for (const cv::Point& q : changed)
            look(q);
        const auto touched = [&](const KeptLine& kept) {
            return std::any_of(kept.line.begin(), kept.line.end(),
                               [&](cv::Point p) { return changed_.at<uchar>(p) != 0; });
        };
        const auto firstTouched = std::stable_partition(kept_.begin(), kept_.end(),
                                                        [&](const KeptLine& kept) { return !touched(kept); });
        for (auto kept = firstTouched; kept != kept_.end(); ++kept)
            look(kept->tip);
        kept_.erase(firstTouched, kept_.end());
        for (const cv::Point& q : changed)
            changed_.at<uchar>(q) = 0;
        for (const cv::Point& q : next)
            queued_.at<uchar>(q) = 0;
        return next;
    }

    template <typename Visit>
    void forEachAround(cv::Point p, Visit visit) const
    {
        for (int y = std::max(0, p.y - 1); y <= std::min(pruned_.rows - 1, p.y + 1); ++y)
            for (int x = std::max(0, p.x - 1); x <= std::min(pruned_.cols - 1, p.x + 1); ++x)
                visit(cv::Point(x, y));
    }

    static constexpr int kMarkBands = 3;

    cv::Mat pruned_;
    double minLength_;
    cv::Mat marks_;   // holds the three below
    cv::Mat onLine_;  // the walk's scratch marks
    cv::Mat changed_; // within one pixel of a pixel removed this round
    cv::Mat queued_;  // already among the pixels to look at next
    std::vector<KeptLine> kept_;
};

} // namespace

cv::Mat pruneSpurs(const cv::Mat& skeleton, double minLength) { return SpurPruner(skeleton, minLength).run(); }

} // namespace chromosome_analyze
