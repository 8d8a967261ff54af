#pragma once

#include <algorithm>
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

/// Joins the sets of `a` and `b` under the lower of their roots, so that a set's root stays its
/// first element in index order.
template <typename Index> void joinAtLowerRoot(std::vector<Index>& parent, Index a, Index b)
{
    const Index rootA = rootOf(parent, a);
    const Index rootB = rootOf(parent, b);
    parent[static_cast<std::size_t>(std::max(rootA, rootB))] = std::min(rootA, rootB);
}

} // namespace chromosome_analyze
