#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace chromosome_analyze {

/// A run of skeleton pixels, each next to the one before.
using Branch = std::vector<cv::Point>;

/// True when `at` is on `skeleton` and its neighbours on it form one run: the end of a line
/// (two neighbours next to each other count as one).
bool isLineEnd(const cv::Mat& skeleton, cv::Point at);

/// The end pixels of `skeleton` (isLineEnd), in raster order.
std::vector<cv::Point> lineEnds(const cv::Mat& skeleton);

/// The line from the end pixel `tip` to the first fork (where `reachedFork` is set) or to the
/// line's other end; tip first. Straight steps go before diagonal ones, so no corner is skipped.
Branch walkFromTip(const cv::Mat& skeleton, cv::Point tip, bool& reachedFork);

/// The same, marking the line's pixels in `onLine` (CV_8UC1 of the skeleton's size, all 0, and
/// all 0 again on return) so that the walk costs its length, not its length squared.
Branch walkFromTip(const cv::Mat& skeleton, cv::Point tip, bool& reachedFork, cv::Mat& onLine);

/// Every branch that runs from an end pixel of `skeleton` to a fork, ordered from the fork out.
std::vector<Branch> forkBranches(const cv::Mat& skeleton);
/// The same, from the skeleton's `ends` (lineEnds) found already.
std::vector<Branch> forkBranches(const cv::Mat& skeleton, const std::vector<cv::Point>& ends);

/// The length of `branch` as a polyline.
double branchLength(const Branch& branch);

} // namespace chromosome_analyze
