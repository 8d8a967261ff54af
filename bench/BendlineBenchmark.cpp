// Cost of the curve fit alone and of the whole resampling, for growing numbers of points; and of
// the resampling's evaluation alone, beside the matrix form it replaced.
// Run with --print-fit=N to print the N knots of the fit benchmark with their parameter values
// and slopes instead, so that another implementation can fit exactly the same knots.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <bendline/Interpolation.hpp>

#include "CurveEvaluation.hpp"
#include "NotAKnotSystem.hpp"
#include "SyntheticChromosome.hpp"
#include "TridiagonalSolve.hpp"
#include "reference/DenseNotAKnotSolve.hpp"
#include "reference/MatrixCurveEvaluation.hpp"

namespace {

// Knots of the fit lie about as far apart as the sample points of a long axis (every 7th point);
// the axes given to getPoints are traced pixel by pixel.
constexpr double kKnotSpacing = 7.0;
constexpr double kAxisSpacing = 1.0;
constexpr const char* kPrintFitFlag = "--print-fit=";

void parametricCurve(benchmark::State& state)
{
    const std::vector<cv::Point> knots = makeBentAxis(static_cast<int>(state.range(0)), kKnotSpacing);
    Interpolation interpolation(knots);
    std::vector<double> tValues;
    std::vector<double> tSteps;
    cv::Mat slopes;
    for (auto _ : state) {
        if (interpolation.parametricCurve(knots, tValues, tSteps, slopes) != 0) {
            state.SkipWithError("parametricCurve failed");
            break;
        }
        benchmark::DoNotOptimize(slopes.data);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void getPoints(benchmark::State& state)
{
    const std::vector<cv::Point> axis = makeBentAxis(static_cast<int>(state.range(0)), kAxisSpacing);
    std::vector<cv::Point> curve;
    curve.reserve(axis.size());
    for (auto _ : state) {
        // A host makes one object per axis, so its construction belongs to the cost.
        Interpolation interpolation(axis);
        curve.clear();
        if (interpolation.getPoints(curve) != 0) {
            state.SkipWithError("getPoints fell back or failed");
            break;
        }
        benchmark::DoNotOptimize(curve.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The fit benchmark's knots fitted once.
struct Fit {
    std::vector<cv::Point> knots;
    std::vector<double> tValues;
    std::vector<double> tSteps;
    cv::Mat slopes;
    int status = 0;
};

Fit fitKnots(int count)
{
    Fit fit;
    fit.knots = makeBentAxis(count, kKnotSpacing);
    Interpolation interpolation(fit.knots);
    fit.status = interpolation.parametricCurve(fit.knots, fit.tValues, fit.tSteps, fit.slopes);
    return fit;
}

// The slope system of the fit benchmark's knots, for timing its two solves alone.
NotAKnotSystem slopeSystem(int count)
{
    const Fit fit = fitKnots(count);
    return notAKnotSystemOf(fit.knots, fit.tValues, fit.tSteps);
}

void tridiagonalSolve(benchmark::State& state)
{
    const NotAKnotSystem system = slopeSystem(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cv::Mat slopes = solveTridiagonal(system.matrix, system.rightHandSide);
        benchmark::DoNotOptimize(slopes.data);
    }
}

// The dense inverse that the library used before: O(n^3) time, O(n^2) memory.
void denseSolve(benchmark::State& state)
{
    const NotAKnotSystem system = slopeSystem(static_cast<int>(state.range(0)));
    const cv::Mat dense = toDenseMatrix(system.matrix);
    for (auto _ : state) {
        cv::Mat slopes = solveNotAKnotSlopes(dense, system.rightHandSide);
        benchmark::DoNotOptimize(slopes.data);
    }
}

// The getPoints benchmark's axis fitted as getPoints fits it, for timing its evaluation alone.
struct AxisFit {
    std::vector<cv::Point> samples;
    int span = 0;
    std::vector<double> tValues;
    std::vector<double> tSteps;
    cv::Mat slopes;
};

AxisFit fitAxis(int count)
{
    const std::vector<cv::Point> axis = makeBentAxis(count, kAxisSpacing);
    Interpolation interpolation(axis);
    std::vector<int> sampleIndex;
    interpolation.getSamplePointsIndex(sampleIndex);
    AxisFit fit;
    for (const int index : sampleIndex)
        fit.samples.push_back(axis[static_cast<std::size_t>(index)]);
    fit.span = sampleIndex.back() - sampleIndex.front();
    interpolation.parametricCurve(fit.samples, fit.tValues, fit.tSteps, fit.slopes);
    return fit;
}

// Times `evaluate`, which appends the curve points of a fit, as getPoints has them made.
template <class Evaluate> void timeEvaluation(benchmark::State& state, Evaluate evaluate)
{
    const AxisFit fit = fitAxis(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<cv::Point> curve;
        if (!evaluate(fit.samples, fit.span, fit.tValues, fit.tSteps, fit.slopes, curve)) {
            state.SkipWithError("the evaluation failed");
            break;
        }
        benchmark::DoNotOptimize(curve.data());
    }
}

void curveEvaluation(benchmark::State& state) { timeEvaluation(state, evaluateCurve); }

// The matrix products of every segment, which give the same points.
void matrixEvaluation(benchmark::State& state) { timeEvaluation(state, evaluateCurveWithMatrices); }

constexpr int kPointCounts[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 20000};
// Beyond this the dense solve takes minutes (45 s at 5000 on the machine of docs/performance.md).
constexpr int kLargestDenseSolve = 2000;

void pointCountsUpTo(benchmark::internal::Benchmark* benchmark, int largest)
{
    benchmark->ArgName("n");
    for (const int n : kPointCounts) {
        if (n <= largest)
            benchmark->Arg(n);
    }
    benchmark->Unit(benchmark::kMicrosecond);
}

void pointCounts(benchmark::internal::Benchmark* benchmark)
{
    pointCountsUpTo(benchmark, std::numeric_limits<int>::max());
}

void denseSolveCounts(benchmark::internal::Benchmark* benchmark) { pointCountsUpTo(benchmark, kLargestDenseSolve); }

// One knot per line: x y t dx/dt dy/dt.
int printFit(int count)
{
    const Fit fit = count < 1 ? Fit{} : fitKnots(count);
    if (count < 1 || fit.status != 0) {
        std::fprintf(stderr, "cannot fit %d knots\n", count);
        return EXIT_FAILURE;
    }
    for (std::size_t i = 0; i < fit.knots.size(); ++i) {
        const int row = static_cast<int>(i);
        std::printf("%d %d %.17g %.17g %.17g\n", fit.knots[i].x, fit.knots[i].y, fit.tValues[i],
                    fit.slopes.at<double>(row, 0), fit.slopes.at<double>(row, 1));
    }
    return EXIT_SUCCESS;
}

} // namespace

BENCHMARK(parametricCurve)->Apply(pointCounts);
BENCHMARK(getPoints)->Apply(pointCounts);
BENCHMARK(tridiagonalSolve)->Apply(pointCounts);
BENCHMARK(denseSolve)->Apply(denseSolveCounts);
BENCHMARK(curveEvaluation)->Apply(pointCounts);
BENCHMARK(matrixEvaluation)->Apply(pointCounts);

int main(int argc, char** argv)
{
    const std::size_t flagLength = std::strlen(kPrintFitFlag);
    if (argc == 2 && std::strncmp(argv[1], kPrintFitFlag, flagLength) == 0)
        return printFit(std::atoi(argv[1] + flagLength));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
