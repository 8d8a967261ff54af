#pragma once

#include "components/ComponentShape.hpp"

namespace chromosome_analyze {

/// True when a shape is a round blob rather than a rod: its area is hardly more than the largest
/// disc inside it. Every chromosome, however short, is longer than it is wide; specks, stain
/// drops and out-of-focus dots are round.
bool isRoundBlob(const ComponentShape& shape);

} // namespace chromosome_analyze
