#include "TridiagonalSolve.hpp"

#include <cmath>
#include <cstddef>

namespace {

// Row i of the right-hand side as a span of its k values.
double* row(cv::Mat& matrix, std::size_t i) { return matrix.ptr<double>(static_cast<int>(i)); }

void subtractMultiple(double* target, const double* source, double factor, int columns)
{
    for (int c = 0; c < columns; ++c)
        target[c] -= factor * source[c];
}

// Row i+1 minus factor times row i, after which rows i and i+1 trade places: what pivoting on
// the larger of A[i][i] and A[i+1][i] does to the right-hand side when the lower row wins.
void swapAndEliminate(double* upper, double* lower, double factor, int columns)
{
    for (int c = 0; c < columns; ++c) {
        const double oldUpper = upper[c];
        upper[c] = lower[c];
        lower[c] = oldUpper - factor * lower[c];
    }
}

} // namespace

cv::Mat solveTridiagonal(TridiagonalSystem system, const cv::Mat& rightHandSide)
{
    const std::size_t n = system.diagonal.size();
    const int columns = rightHandSide.cols;
    std::vector<double>& below = system.below;
    std::vector<double>& diagonal = system.diagonal;
    std::vector<double>& above = system.above;
    // A row interchange brings the lower row's entry two places right of the diagonal up.
    std::vector<double> secondAbove(n, 0.0);
    cv::Mat x = rightHandSide.clone();

    // Forward elimination: the upper triangle U (diagonal, above, secondAbove) and the
    // transformed right-hand side.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (std::abs(diagonal[i]) >= std::abs(below[i + 1])) {
            const double factor = below[i + 1] / diagonal[i];
            diagonal[i + 1] -= factor * above[i];
            subtractMultiple(row(x, i + 1), row(x, i), factor, columns);
        } else {
            const double factor = diagonal[i] / below[i + 1];
            diagonal[i] = below[i + 1];
            const double oldNextDiagonal = diagonal[i + 1];
            diagonal[i + 1] = above[i] - factor * oldNextDiagonal;
            if (i + 2 < n) {
                secondAbove[i] = above[i + 1];
                above[i + 1] = -factor * secondAbove[i];
            }
            above[i] = oldNextDiagonal;
            swapAndEliminate(row(x, i), row(x, i + 1), factor, columns);
        }
    }

    // Back substitution through U, in place.
    for (std::size_t k = n; k-- > 0;) {
        double* value = row(x, k);
        for (int c = 0; c < columns; ++c) {
            double sum = value[c];
            if (k + 1 < n)
                sum -= above[k] * row(x, k + 1)[c];
            if (k + 2 < n)
                sum -= secondAbove[k] * row(x, k + 2)[c];
            value[c] = sum / diagonal[k];
        }
    }
    return x;
}
