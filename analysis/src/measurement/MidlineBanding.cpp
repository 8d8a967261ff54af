#include "measurement/MidlineBanding.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace chromosome_analyze {

namespace {

// A banded chromosome's ink carries its bands and misleads beside the width; an unbanded one's
// varies with the amount of DNA, most where the sister chromatids are joined. Between these
// bandings (over the median ink) the weight falls from the one to the other.
constexpr double kUnbanded = 0.03;
constexpr double kBanded = 0.05;
constexpr double kUnbandedInkWeight = 0.4;

// Entries further than this many sigmas weigh under a thousandth of the nearest: leaving them
// out keeps the smoothing linear in the chromosome's length.
constexpr double kReachSigmas = 4.0;

// `values` at `at` averaged with Gaussian weights of `sigma` entries.
double smoothedAt(const std::vector<double>& values, std::size_t at, double sigma)
{
    const auto reach = static_cast<std::size_t>(std::ceil(kReachSigmas * sigma));
    const std::size_t from = at > reach ? at - reach : 0;
    const std::size_t to = std::min(values.size(), at + reach + 1);
    double weights = 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        const double offset = (static_cast<double>(i) - static_cast<double>(at)) / sigma;
        const double weight = std::exp(-0.5 * offset * offset);
        weights += weight;
        sum += weight * values[i];
    }
    return sum / weights;
}

} // namespace

// Smoothed over a half-width the ink keeps what varies at the chromosome's own scale (its
// centromere, its arms' ends); what is left beside it varies at the scale of bands.
double midlineBanding(const std::vector<double>& inks, double halfWidth)
{
    if (inks.size() < 3 || !(halfWidth > 0.0))
        return 0.0;
    double distance = 0.0;
    for (std::size_t i = 0; i < inks.size(); ++i)
        distance += std::abs(inks[i] - smoothedAt(inks, i, halfWidth));
    return distance / static_cast<double>(inks.size());
}

double midlineInkWeight(double banding)
{
    const double unbanded = std::clamp((kBanded - banding) / (kBanded - kUnbanded), 0.0, 1.0);
    return kMidlineInkWeight + (kUnbandedInkWeight - kMidlineInkWeight) * unbanded;
}

} // namespace chromosome_analyze
