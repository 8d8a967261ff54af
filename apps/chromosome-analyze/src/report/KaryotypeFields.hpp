#pragma once

#include <nlohmann/json.hpp>

#include "run/ImageAnalysis.hpp"

namespace chromosome_analyze {

/// Adds to each chromosome entry of `entry` (the report entry of `image`) its relative length,
/// arm ratio, arm class and straightened picture's size and centromere row, null where the
/// chromosome is not located, and to `entry` the "karyotype" object with the formula.
void addKaryotypeFields(const ImageResult& image, nlohmann::ordered_json& entry);

} // namespace chromosome_analyze
