/*
 * Checks a parsed entry before its fields are read back as fixed C++ types. isValidImageEntry()
 * tests the entry's own fields, then walks its chromosomes, and the first mismatch rejects the
 * whole entry.
 */
#include "run/EntryValidation.hpp"

#include <cmath>
#include <limits>

namespace chromosome_analyze {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kBoxValues = 4;

bool isInt(const Json& value)
{
    // Unsigned values also count as integers, so they are tested first: 18446744073709551615 read
    // as signed 64-bit would become -1 and pass. Here 2147483647 is the largest value accepted.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (!value.is_number_integer())
        return false;
    const auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

bool isIntOrNull(const Json& value) { return value.is_null() || isInt(value); }

bool isStringOrNull(const Json& value) { return value.is_null() || value.is_string(); }

// Every number anywhere inside is finite (the parser turns 1e400 into infinity).
bool allFinite(const Json& value)
{
    if (value.is_number_float())
        return std::isfinite(value.get<double>());
    // Arrays and objects are both walked, to any depth; strings, booleans, nulls and integers fall
    // through as finite.
    if (value.is_structured())
        for (const Json& item : value)
            if (!allFinite(item))
                return false;
    return true;
}

bool isValidBox(const Json& box)
{
    if (!box.is_array() || box.size() != kBoxValues)
        return false;
    for (const Json& value : box)
        if (!isInt(value))
            return false;
    return true;
}

bool isValidChromosome(const Json& chromosome)
{
    // Each contains() must come before its lookup, because operator[] on a const object requires
    // the key to exist. "kind" alone may be absent, but must be text when present.
    return chromosome.is_object() && chromosome.contains("id") && isInt(chromosome["id"]) &&
           chromosome.contains("bbox") && isValidBox(chromosome["bbox"]) && chromosome.contains("status") &&
           isIntOrNull(chromosome["status"]) && (!chromosome.contains("kind") || chromosome["kind"].is_string());
}

} // namespace

bool isValidImageEntry(const Json& entry)
{
    // The walk over all numbers stands last, so it runs only once the cheaper checks have passed.
    if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string() || !entry.contains("width") ||
        !isInt(entry["width"]) || !entry.contains("height") || !isInt(entry["height"]) || !entry.contains("error") ||
        !isStringOrNull(entry["error"]) || !entry.contains("chromosomes") || !entry["chromosomes"].is_array() ||
        !allFinite(entry))
        return false;
    for (const Json& chromosome : entry["chromosomes"])
        if (!isValidChromosome(chromosome))
            return false;
    return true;
}

} // namespace chromosome_analyze
