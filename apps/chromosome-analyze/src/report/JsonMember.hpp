#pragma once

#include <nlohmann/json.hpp>

namespace chromosome_analyze {

/// `object`'s value under `key`; null when `object` is no object or has no such key, so that
/// readers of report entries from other versions need no special case.
inline const nlohmann::ordered_json& jsonMember(const nlohmann::ordered_json& object, const char* key)
{
    static const nlohmann::ordered_json none;
    if (!object.is_object())
        return none;
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

} // namespace chromosome_analyze
