#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <vector>

// Reads the fuzzer's bytes front to back, so that a seed can be written by hand (or by
// fuzz/make-seeds.py) field by field. Past the end every read yields 0.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    std::size_t remaining() const { return size - position; }

    std::uint8_t byte() { return position < size ? data[position++] : 0; }

    std::uint16_t uint16()
    {
        const std::uint8_t low = byte();
        return static_cast<std::uint16_t>(low | byte() << 8);
    }

    std::int32_t int32()
    {
        std::uint32_t bits = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            bits |= static_cast<std::uint32_t>(byte()) << shift;
        }
        std::int32_t value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    double float64()
    {
        std::uint64_t bits = 0;
        for (int shift = 0; shift < 64; shift += 8) {
            bits |= static_cast<std::uint64_t>(byte()) << shift;
        }
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Selector byte, then: one of `specials` (selector < 96), a value in [low, high]
    // (selector < 224), or any int.
    int pickInt(std::initializer_list<int> specials, int low, int high)
    {
        const std::uint8_t selector = byte();
        if (selector < kSpecialBelow) {
            return *(specials.begin() + byte() % specials.size());
        }
        if (selector < kRangeBelow) {
            const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low + 1);
            return static_cast<int>(low + static_cast<std::int64_t>(static_cast<std::uint32_t>(int32()) % span));
        }
        return int32();
    }

    // Selector byte, then: one of `specials`, a value in [low, high], or any bit pattern.
    double pickDouble(std::initializer_list<double> specials, double low, double high)
    {
        const std::uint8_t selector = byte();
        if (selector < kSpecialBelow) {
            return *(specials.begin() + byte() % specials.size());
        }
        if (selector < kRangeBelow) {
            constexpr double kUint32Span = 4294967296.0;
            return low + (high - low) * (static_cast<std::uint32_t>(int32()) / kUint32Span);
        }
        return float64();
    }

private:
    static constexpr std::uint8_t kSpecialBelow = 96;
    static constexpr std::uint8_t kRangeBelow = 224;

    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

// Stops the run when the library broke its contract, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition, what)                                                                                    \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::cerr << "contract broken: " << (what) << " [" #condition "] at " __FILE__ ":" << __LINE__ << '\n';    \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// from + delta, wrapping around at the ends of int: a step from an extreme point stays defined.
inline int wrappingAdd(int from, int delta)
{
    return static_cast<int>(static_cast<std::uint32_t>(from) + static_cast<std::uint32_t>(delta));
}

namespace fuzz_values {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kDenormal = std::numeric_limits<double>::denorm_min();
constexpr double kHuge = std::numeric_limits<double>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
} // namespace fuzz_values
