#pragma once

#include <vector>

namespace chromosome_analyze {

/// Round values (1, 2 or 5 times a power of ten apart) from `low` to `high`, at most about
/// `count` + 1 of them, for a plot's axis; a single value when the range is empty.
std::vector<double> niceTicks(double low, double high, int count);

} // namespace chromosome_analyze
