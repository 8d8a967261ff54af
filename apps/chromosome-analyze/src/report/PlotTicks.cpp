/*
 * Picks round axis values for a plot by rounding the rough spacing up to a round step and listing
 * that step's multiples inside the range.
 */
#include "report/PlotTicks.hpp"

#include <cmath>

namespace chromosome_analyze {

namespace {

constexpr double kSteps[] = {1.0, 2.0, 5.0, 10.0};
constexpr double kRelativeTolerance = 1e-9;

// `rough` must be positive; 33.3 has power 10 and gives 50.
double niceStep(double rough)
{
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double step : kSteps)
        if (step * power >= rough)
            return step * power;
    return kSteps[3] * power;
}

} // namespace

std::vector<double> niceTicks(double low, double high, int count)
{
    if (!(high > low) || count < 1 || !std::isfinite(low) || !std::isfinite(high))
        return {low};
    const double step = niceStep((high - low) / count);
    // The tolerance keeps a tick that rounding put a hair outside the range.
    const double tolerance = step * kRelativeTolerance;
    const double first = std::ceil(low / step - kRelativeTolerance);
    std::vector<double> ticks;
    // Multiplying a counter keeps rounding errors from adding up; the zero case turns -0.0, which
    // ceil can return, into 0.0.
    for (double index = first; index * step <= high + tolerance; index += 1.0)
        ticks.push_back(index == 0.0 ? 0.0 : index * step);
    return ticks;
}

} // namespace chromosome_analyze
