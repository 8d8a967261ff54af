/*
 * Gives each component kind a fixed lower-case word, as a string literal the caller must not free.
 */
#include <analysis/ComponentKind.hpp>

namespace chromosome_analyze {

const char* kindName(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::Chromosome:
        return "chromosome";
    case ComponentKind::Cluster:
        return "cluster";
    case ComponentKind::Nucleus:
        return "nucleus";
    case ComponentKind::Debris:
        return "debris";
    case ComponentKind::Background:
        return "background";
    }
    // Reached only by a value outside the cases above, which then reads as a chromosome.
    return "chromosome";
}

} // namespace chromosome_analyze
