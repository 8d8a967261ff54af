#pragma once

#include <vector>

namespace chromosome_analyze {

/// The profile entry where the centromere lies when `entry` is the first or last entry of
/// `widths` (pixels) and the width still falls towards that end by more than a column of the
/// straight picture: one entry beyond it, at the row where the search ends, which the profile
/// leaves out (-1 or widths.size()). `entry` otherwise.
int openDipPosition(const std::vector<double>& widths, int entry);

} // namespace chromosome_analyze
