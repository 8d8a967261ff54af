#pragma once

#include <analysis/Export.hpp>

namespace chromosome_analyze {

/// What a component of the mask is. Only a chromosome is traced and measured.
enum class ComponentKind {
    Chromosome, ///< one chromosome: analysed
    Cluster,    ///< several chromosomes that could not be told apart
    Nucleus,    ///< an interphase nucleus: round and far wider than a chromosome
    Debris,     ///< far smaller than a chromosome of the spread
    Background, ///< spans the frame: the threshold took in the background
};

/// The name the report gives the kind: "chromosome", "cluster", "nucleus", "debris", "background".
ANALYSIS_EXPORT const char* kindName(ComponentKind kind);

} // namespace chromosome_analyze
