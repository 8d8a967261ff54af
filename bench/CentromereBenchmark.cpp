// Cost of locating the centromere on synthetic chromosomes, against the floor of a plain loop
// over the same cross-section pixels, for growing axis lengths and cross-section reaches; and the
// library's cross-section sampler alone, beside the straightforward reference it replaced.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <centromere/Centromere.hpp>

#include "CrossSectionFloor.hpp"
#include "ReferenceTrellis.hpp"
#include "SyntheticChromosome.hpp"
#include "Trellis.hpp"

namespace {

// Wider than the largest reach, so that away from the constriction every walk runs to its end.
constexpr int kHalfWidth = 64;
constexpr int kWindowPercent = 10;
constexpr double kGaussMean = 0.0;
constexpr double kSigmaPerOffset = 0.5;
// The floor sums in another order than the sampler, so both agree only up to rounding.
constexpr double kAgreement = 1e-9;

const SyntheticChromosome& chromosomeOfLength(int axisLength)
{
    static std::map<int, SyntheticChromosome> cache;
    auto found = cache.find(axisLength);
    if (found == cache.end())
        found = cache.emplace(axisLength, makeSyntheticChromosome(axisLength, kHalfWidth)).first;
    return found->second;
}

struct Setting {
    const SyntheticChromosome& chromosome;
    int maxOffset;
    double gaussSigma;
};

Setting settingOf(const benchmark::State& state)
{
    const int maxOffset = static_cast<int>(state.range(1));
    return {chromosomeOfLength(static_cast<int>(state.range(0))), maxOffset, kSigmaPerOffset * maxOffset};
}

Centromere centromereFor(const Setting& setting)
{
    const SyntheticChromosome& c = setting.chromosome;
    return Centromere(c.greyImage, c.maskImage, c.axisPoints, kWindowPercent, setting.gaussSigma, kGaussMean,
                      setting.maxOffset);
}

std::vector<double> weightsFor(const Setting& setting)
{
    return centromereFor(setting).getGauss(setting.gaussSigma, kGaussMean, setting.maxOffset);
}

bool closeTo(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > kAgreement * std::max(1.0, std::abs(b[i])))
            return false;
    }
    return true;
}

// The floor's cross-sections and the number of profile positions it read.
struct FloorSections {
    std::vector<double> lengths;
    std::vector<double> means;
    long positions = 0;
};

FloorSections floorSections(const Setting& setting, const std::vector<double>& weights)
{
    const SyntheticChromosome& c = setting.chromosome;
    FloorSections floor;
    floor.positions =
        sampleCrossSectionsFloor(c.maskImage, c.greyImage, c.axisPoints, weights, floor.lengths, floor.means);
    return floor;
}

// The comparison is only fair if the floor reads what the sampler reads: check that both give
// the same widths and means before timing either.
bool samplerMatches(const Setting& setting, const std::vector<double>& weights, const FloorSections& floor)
{
    const SyntheticChromosome& c = setting.chromosome;
    Trellis trellis(c.maskImage, c.greyImage, c.axisPoints, weights);
    std::vector<double> lengths;
    std::vector<double> means;
    return trellis.getTrellis(lengths, means) == 0 && closeTo(lengths, floor.lengths) && closeTo(means, floor.means);
}

void reportPositions(benchmark::State& state, long positions)
{
    state.counters["positions"] = static_cast<double>(positions);
    state.counters["positions_per_second"] =
        benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kIsIterationInvariantRate);
}

bool hasWeightTable(benchmark::State& state, const Setting& setting, const std::vector<double>& weights)
{
    if (weights.size() == static_cast<std::size_t>(setting.maxOffset) + 1)
        return true;
    state.SkipWithError("getGauss gave no weight table of maxOffset + 1 entries");
    return false;
}

void getCentromerePoints(benchmark::State& state)
{
    const Setting setting = settingOf(state);
    const std::vector<double> weights = weightsFor(setting);
    if (!hasWeightTable(state, setting, weights))
        return;
    const FloorSections floor = floorSections(setting, weights);
    if (!samplerMatches(setting, weights, floor)) {
        state.SkipWithError("the floor loop and the sampler disagree on the cross-sections");
        return;
    }
    Centromere centromere = centromereFor(setting);
    cv::Point first;
    cv::Point second;
    double firstConfidence = 0.0;
    double secondConfidence = 0.0;
    double ranking = 0.0;
    for (auto _ : state) {
        const int status = centromere.getCentromerePoints(first, second, firstConfidence, secondConfidence, ranking);
        if (status != 0) {
            state.SkipWithError("getCentromerePoints failed");
            break;
        }
        benchmark::DoNotOptimize(ranking);
    }
    reportPositions(state, floor.positions);
}

// Times `sample`, which makes one chromosome's series of widths and means with `weights`.
template <class Sample> void timeSeries(benchmark::State& state, Sample sample)
{
    const Setting setting = settingOf(state);
    const std::vector<double> weights = weightsFor(setting);
    if (!hasWeightTable(state, setting, weights))
        return;
    std::vector<double> lengths;
    std::vector<double> means;
    for (auto _ : state) {
        lengths.clear();
        means.clear();
        if (sample(setting.chromosome, weights, lengths, means) != 0) {
            state.SkipWithError("the sampler failed");
            break;
        }
        benchmark::DoNotOptimize(lengths.data());
        benchmark::DoNotOptimize(means.data());
    }
}

// The library's sampler, made afresh each time as getCentromerePoints makes it.
void sampler(benchmark::State& state)
{
    timeSeries(state, [](const SyntheticChromosome& c, const std::vector<double>& weights, std::vector<double>& lengths,
                         std::vector<double>& means) {
        Trellis trellis(c.maskImage, c.greyImage, c.axisPoints, weights);
        return trellis.getTrellis(lengths, means);
    });
}

// The straightforward reference sampler, which gives the same series bit for bit.
void referenceSampler(benchmark::State& state)
{
    timeSeries(state, [](const SyntheticChromosome& c, const std::vector<double>& weights, std::vector<double>& lengths,
                         std::vector<double>& means) {
        return referenceTrellis(c.maskImage, c.greyImage, c.axisPoints, weights, lengths, means);
    });
}

void crossSectionFloor(benchmark::State& state)
{
    const Setting setting = settingOf(state);
    const std::vector<double> weights = weightsFor(setting);
    if (!hasWeightTable(state, setting, weights))
        return;
    const SyntheticChromosome& c = setting.chromosome;
    std::vector<double> lengths;
    std::vector<double> means;
    long positions = 0;
    for (auto _ : state) {
        positions = sampleCrossSectionsFloor(c.maskImage, c.greyImage, c.axisPoints, weights, lengths, means);
        benchmark::DoNotOptimize(lengths.data());
        benchmark::DoNotOptimize(means.data());
        benchmark::ClobberMemory();
    }
    reportPositions(state, positions);
}

void axisLengthsAndReaches(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"N", "maxOffset"});
    benchmark->ArgsProduct({{50, 100, 200, 400, 800, 1600}, {10, 30, 60}});
    benchmark->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(getCentromerePoints)->Apply(axisLengthsAndReaches);
BENCHMARK(crossSectionFloor)->Apply(axisLengthsAndReaches);
BENCHMARK(sampler)->Apply(axisLengthsAndReaches);
BENCHMARK(referenceSampler)->Apply(axisLengthsAndReaches);

BENCHMARK_MAIN();
