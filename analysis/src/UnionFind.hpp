#pragma once

#include <cstddef>
#include <vector>

namespace chromosome_analyze {

/// The root of `element` in a union-find forest stored as parent indices (a root is its own
/// parent), halving the path on the way so that later finds are shorter.
template <typename Index> Index rootOf(std::vector<Index>& parent, Index element)
{
    while (parent[static_cast<std::size_t>(element)] != element) {
        Index& up = parent[static_cast<std::size_t>(element)];
        up = parent[static_cast<std::size_t>(up)];
        element = up;
    }
    return element;
}

} // namespace chromosome_analyze
