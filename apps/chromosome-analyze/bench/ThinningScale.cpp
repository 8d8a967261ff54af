// thinning-scale: times the thinning of one large component against its area, the lookup
// thinning of the program and OpenCV's ximgproc one side by side, and the longest-path step
// after it. Prints a Markdown table. Shapes: a filled square, and the largest 8-connected
// component of noise of which half the pixels are inside (a skeleton of many loops), of each
// given side.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc.hpp>

#include "skeleton/AxisTracing.hpp"
#include "skeleton/Thinning.hpp"

namespace {

constexpr uchar kInside = 255;
constexpr unsigned kNoiseSeed = 7U;
constexpr int kConnectivity = 8;

// One pixel of background surrounds the square, so a side of 250 gives a picture of 252 by 252
// with 62500 pixels inside.
cv::Mat square(int side)
{
    cv::Mat mask = cv::Mat::zeros(side + 2, side + 2, CV_8UC1);
    mask(cv::Rect(1, 1, side, side)).setTo(kInside);
    return mask;
}

// The lowest bit of each random number decides a pixel, which puts about half of them inside. The
// seed is the same on every call, so a side gives the same field in each run.
cv::Mat noise(int side)
{
    std::mt19937 random(kNoiseSeed);
    cv::Mat mask = cv::Mat::zeros(side + 2, side + 2, CV_8UC1);
    for (int y = 1; y <= side; ++y)
        for (int x = 1; x <= side; ++x)
            mask.at<uchar>(y, x) = (random() & 1U) != 0 ? kInside : 0;
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, kConnectivity, CV_32S);
    // Label 0 is the background and must not take part, however large it is. Of equally large
    // components the lower label stays.
    int largest = 1;
    for (int label = 2; label < count; ++label)
        if (stats.at<int>(label, cv::CC_STAT_AREA) > stats.at<int>(largest, cv::CC_STAT_AREA))
            largest = label;
    cv::Mat component;
    // Turns the chosen label back into a mask of 255 on the component and 0 elsewhere.
    cv::compare(labels, largest, component, cv::CMP_EQ);
    return component;
}

// Best wall time of `rounds` calls, in ms.
double bestMs(int rounds, const std::function<void()>& call)
{
    double best = std::numeric_limits<double>::infinity();
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        call();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

cv::Mat opencvThinning(const cv::Mat& mask)
{
    cv::Mat skeleton;
    cv::ximgproc::thinning(mask, skeleton, cv::ximgproc::THINNING_ZHANGSUEN);
    return skeleton;
}

// Prints one row of the table. The area is counted on the mask, so for noise it is that of the
// component and not of the whole field.
void measure(const std::string& shape, const cv::Mat& mask, int side, int oldMax, int rounds)
{
    cv::Mat skeleton;
    // The skeleton of the last round is kept, as the path step and the comparison below both work
    // on it.
    const double ours = bestMs(rounds, [&] { skeleton = chromosome_analyze::thinZhangSuen(mask); });
    std::size_t pathLength = 0;
    const double path = bestMs(rounds, [&] { pathLength = chromosome_analyze::longestSkeletonPath(skeleton).size(); });
    const double area = static_cast<double>(cv::countNonZero(mask));
    std::string old = "not run";
    std::string same;
    // Above the limit the reference is skipped and the row says so, with the comparison left
    // blank. With the defaults, sides 250, 500 and 1000 are compared, 2000 and 4000 are not.
    if (side <= oldMax) {
        cv::Mat reference;
        // Timed once, while the program's steps get the best of several rounds.
        const double theirs = bestMs(1, [&] { reference = opencvThinning(mask); });
        // Adding a half before the cast rounds to whole milliseconds: 12.6 becomes 13.
        old = std::to_string(static_cast<long long>(theirs + 0.5));
        same = cv::countNonZero(reference != skeleton) == 0 ? "yes" : "NO";
    }
    // The factor 1e6 turns milliseconds into nanoseconds: 2.5 ms for 62500 pixels is 40 ns per
    // pixel.
    std::printf("| %s | %d | %.0f | %d | %.1f | %.1f | %s | %s | %.1f | %zu |\n", shape.c_str(), side, area,
                cv::countNonZero(skeleton), ours, ours * 1e6 / area, old.c_str(), same.c_str(), path, pathLength);
    // Shows each row as soon as it is measured, also when the output goes to a pipe or a file.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Times the thinning and the longest path against the component's area"};
    // Each side is twice the one before, so the area grows fourfold from row to row; a time
    // proportional to it leaves the ns per pixel level.
    std::vector<int> sides{250, 500, 1000, 2000, 4000};
    int oldMax = 1000;
    int rounds = 3;
    app.add_option("--sides", sides, "Sides of the squares and noise fields")->delimiter(',');
    app.add_option("--old-max", oldMax, "Largest side that OpenCV's thinning is timed on (once)");
    app.add_option("--rounds", rounds, "Best of this many runs of the program's own steps");
    CLI11_PARSE(app, argc, argv);

    // Holds OpenCV to one thread, so that the two thinnings are compared on equal terms.
    cv::setNumThreads(1);
    std::printf("| shape | side | area (pixels) | skeleton (pixels) | thinning (ms) | ns per pixel of area |"
                " ximgproc thinning (ms) | same skeleton | longest path (ms) | path (pixels) |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---|---:|---:|\n");
    for (const int side : sides)
        measure("square", square(side), side, oldMax, rounds);
    for (const int side : sides)
        measure("noise", noise(side), side, oldMax, rounds);
    return 0;
}
