#pragma once
// The truncated mean s / d of d levels (s <= 255 d <= 65535) through one 16-bit high
// multiplication and a shift, which every vector unit does 8 or 16 lanes at a time.
// With M = floor(2^k / d) + 1 and 2^k > 255 d^2, s M / 2^k exceeds s / d by less than
// s / 2^k <= 255 d / 2^k < 1 / d, the least distance from a non-integer s / d up to the next
// integer, and never falls below it: truncation gives the integer quotient.

#include <cstdint>

struct MeanDivider {
    std::uint16_t mul = 0;
    int shift = 0;  // k - 16

    // False when no such M fits in 16 bits (d below 2, d above 257, and most d above 169).
    bool Set(std::uint32_t d) {
        if (d < 2 || 255 * d > 65535) return false;
        const std::uint64_t bound = 255ull * d * d;
        for (int k = 16; k < 48; ++k) {
            if ((std::uint64_t{1} << k) <= bound) continue;
            const std::uint64_t m = (std::uint64_t{1} << k) / d + 1;
            if (m > 65535) return false;
            mul = static_cast<std::uint16_t>(m);
            shift = k - 16;
            return true;
        }
        return false;
    }

    std::uint16_t operator()(std::uint16_t s) const {
        return static_cast<std::uint16_t>(
            static_cast<std::uint16_t>((static_cast<std::uint32_t>(s) * mul) >> 16) >> shift);
    }
};

// out[k] = the truncated s[k] / d for k in [0, count), every s[k] <= 255 d <= 65535: a shift for
// a power of two, else MeanDivider when it has an M for d, else MeanOf. Vector code with 16-bit
// lanes.
void DivideSums16(const std::uint16_t* s, unsigned char* out, std::int64_t count, std::uint32_t d);
