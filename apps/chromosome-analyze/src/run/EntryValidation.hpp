#pragma once

#include <nlohmann/json.hpp>

namespace chromosome_analyze {

/// True when `entry` has the shape of an image's entry as the program writes it: the types of
/// its fields, integers that fit where the program reads them back, every number finite. A
/// per-image file edited or damaged into something else is then analysed again, never trusted.
bool isValidImageEntry(const nlohmann::ordered_json& entry);

} // namespace chromosome_analyze
