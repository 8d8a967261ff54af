#pragma once

#include <cstddef>
#include <vector>

#include <opencv2/core.hpp>

#include "components/Components.hpp"

namespace chromosome_analyze {

/// The order a reader takes `boxes` in: rows from top to bottom, each from left to right. A box
/// joins the row of the box that opened it while its centre lies less than half a typical
/// (median) height below that box's centre. Returns the indices of `boxes` in that order.
std::vector<std::size_t> readingOrder(const std::vector<cv::Rect>& boxes);

/// `components` in reading order of their boxes, numbered 1, 2, ... in that order.
std::vector<Component> inReadingOrder(std::vector<Component> components);

} // namespace chromosome_analyze
