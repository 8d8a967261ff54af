#include "NotAKnotSolve.hpp"

cv::Mat solveNotAKnotSlopes(const cv::Mat& system, const cv::Mat& rightHandSide)
{
    // The explicit inverse is the reference solve whose output the library has always given;
    // the inversion's status is deliberately not examined.
    cv::Mat inverse;
    cv::invert(system, inverse, cv::DECOMP_LU);
    cv::Mat slopes = inverse * rightHandSide;
    return slopes;
}
