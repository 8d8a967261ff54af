#pragma once

#include <cmath>

/// Nearest integer, halves to the even neighbour (std::nearbyint in the default rounding
/// mode; std::round would send halves away from zero).
inline double roundHalfToEven(double value) { return std::nearbyint(value); }
