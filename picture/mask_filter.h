#pragma once
// MaskFilter: one 200-byte record of the 3x3 mask-filter table (maska1.msk holds 100).

#include <cstdint>

#include "platform/record_layout.h"

constexpr int kMaskFilterSize = 200;
constexpr int kMaskFilterCount = 100;
constexpr int kMaskFileSize = kMaskFilterSize * kMaskFilterCount;  // 20,000

struct MaskFilter {
    std::uint8_t head[32] = {};
    float fDivisor = 0;
    float fKernel[9] = {};  // element 3r + c weights pixel (x + c - 1, y + r - 1)
    std::uint8_t tail[128] = {};
};

template <>
struct platform::RecordLayout<MaskFilter> {
    static constexpr auto fields = std::tuple{&MaskFilter::head, &MaskFilter::fDivisor,
                                              &MaskFilter::fKernel, &MaskFilter::tail};
};
static_assert(platform::RecordSize<MaskFilter>() == kMaskFilterSize);
