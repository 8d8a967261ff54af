/*
 * Computes a weighted grey mean and a width for each interior axis point by walking the local
 * normal both ways until the mask ends or the weights run out. The two walks return separate sums,
 * and the caller merges them with the centre pixel, which neither walk reads. Pixels are read
 * through raw pointers with no bounds check.
 */
#include "CrossSectionFloor.hpp"

#include <cmath>
#include <cstddef>

namespace {

struct Image {
    const unsigned char* data;
    std::size_t step;

    unsigned char at(int x, int y) const
    {
        return data[static_cast<std::size_t>(y) * step + static_cast<std::size_t>(x)];
    }
};

struct SideSum {
    double value = 0.0;
    double length = 0.0;
    int count = 0;
};

// One side of a cross-section. Along a ray the rounded positions never go back, so a repeated
// pixel can only repeat the last accepted one; comparing with it drops every repeat.
SideSum walkSide(const Image& mask, const Image& grey, cv::Point centre, double nx, double ny, const double* weights,
                 int weightCount)
{
    SideSum sum;
    int lastX = centre.x;
    int lastY = centre.y;
    for (int s = 1; s < weightCount; ++s) {
        const int x = static_cast<int>(std::nearbyint(centre.x + s * nx));
        const int y = static_cast<int>(std::nearbyint(centre.y + s * ny));
        // The mask is tested before the repeat check and the grey read, so a zero pixel ends the
        // side without being counted.
        if (mask.at(x, y) == 0)
            break;
        if (x == lastX && y == lastY)
            continue;
        ++sum.count;
        // Weights follow accepted pixels, not steps: on a diagonal, s = 2 rounds to (1, 1) again,
        // so (2, 2) at s = 3 takes weights[2]. As count never exceeds s, the index stays in range.
        sum.value += grey.at(x, y) * weights[sum.count];
        const int dx = x - lastX;
        const int dy = y - lastY;
        sum.length += std::sqrt(static_cast<double>(dx * dx + dy * dy));
        lastX = x;
        lastY = y;
    }
    return sum;
}

} // namespace

long sampleCrossSectionsFloor(const cv::Mat& maskImage, const cv::Mat& greyImage,
                              const std::vector<cv::Point>& axisPoints, const std::vector<double>& weights,
                              std::vector<double>& lengths, std::vector<double>& means)
{
    // Guards the unsigned subtraction, which would wrap for fewer than two points.
    const std::size_t interior = axisPoints.size() < 3 ? 0 : axisPoints.size() - 2;
    lengths.resize(interior);
    means.resize(interior);
    const Image mask{maskImage.data, maskImage.step[0]};
    const Image grey{greyImage.data, greyImage.step[0]};
    const int weightCount = static_cast<int>(weights.size());
    long positions = 0;
    for (std::size_t i = 0; i < interior; ++i) {
        const cv::Point prev = axisPoints[i];
        const cv::Point centre = axisPoints[i + 1];
        const cv::Point next = axisPoints[i + 2];
        const double dx = next.x - prev.x;
        const double dy = next.y - prev.y;
        const double norm = std::sqrt(dx * dx + dy * dy);
        // The chord between the neighbours, turned a quarter: a chord of (3, 4) gives the normal
        // (0.8, -0.6).
        const double nx = dy / norm;
        const double ny = -dx / norm;
        const SideSum positive = walkSide(mask, grey, centre, nx, ny, weights.data(), weightCount);
        const SideSum negative = walkSide(mask, grey, centre, -nx, -ny, weights.data(), weightCount);
        // The extra one is the centre pixel, counted whatever its mask value, so the divisor is
        // never zero.
        const int count = positive.count + negative.count + 1;
        const double centreValue = grey.at(centre.x, centre.y) * weights[0];
        means[i] = (positive.value + centreValue + negative.value) / count;
        lengths[i] = positive.length + negative.length;
        positions += count;
    }
    return positions;
}
