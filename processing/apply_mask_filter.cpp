#include "processing/apply_mask_filter.h"

#include <algorithm>
#include <cmath>

#include "platform/messages.h"
#include "platform/simd_dispatch.h"
#include "processing/neighbour_rows.h"
#include "processing/pixel_block.h"

namespace {

struct Kernel {
    float k[9];
    float divisor;
    // Set when every element is an integer and the absolute elements add up to at most 128:
    // then every product and every partial sum is an integer below 2^15, exact in a float, so
    // the float steps give exactly the integer sum, whatever the order, and 16-bit integer
    // lanes compute it.
    bool small = false;
    std::int16_t ik[9] = {};
    // Set (small kernels only) when, for every sum the kernel can give, the level equals
    // min(255, (max(sign x sum, 0) x factor) >> 16) in 16-bit lanes: checked sum by sum
    // against MaskLevel, so the quicker form never changes a result.
    bool scaled = false;
    std::int16_t sign = 1;
    std::uint16_t factor = 0;
};

// Tries the scaled form of the division for a small kernel.
void FindScaledLevel(Kernel& kn) {
    const float d = kn.divisor;
    if (!kn.small || !(std::fabs(d) >= 1.0f) || !(std::fabs(d) < 65536.0f)) return;
    std::int32_t lo = 0, hi = 0;
    for (std::int16_t v : kn.ik) (v < 0 ? lo : hi) += 255 * v;
    const std::int16_t sign = d < 0 ? -1 : 1;
    const double f = std::ceil(65536.0 / std::fabs(d));
    if (f > 65535.0) return;
    const auto factor = static_cast<std::uint16_t>(f);
    for (std::int32_t sum = lo; sum <= hi; ++sum) {
        const std::int32_t v = std::max(sign * sum, 0);
        const std::int32_t level = std::min((v * std::int32_t{factor}) >> 16, 255);
        if (level != MaskLevel(static_cast<float>(sum), d)) return;
    }
    kn.scaled = true;
    kn.sign = sign;
    kn.factor = factor;
}

Kernel MakeKernel(const MaskFilter& rec) {
    Kernel kn{};
    float total = 0;
    kn.small = true;
    for (int i = 0; i < 9; ++i) {
        const float v = rec.fKernel[i];
        kn.k[i] = v;
        if (!(std::fabs(v) <= 128.0f) || std::trunc(v) != v) kn.small = false;
        total += std::fabs(v);
        if (kn.small) kn.ik[i] = static_cast<std::int16_t>(v);
    }
    if (!(total <= 128.0f)) kn.small = false;
    kn.divisor = rec.fDivisor;
    FindScaledLevel(kn);
    return kn;
}

// Results for the bytes [begin, end) of one row; neighbours are `step` bytes apart.
VARNEL_VECTOR_INLINE void MaskRowImpl(const unsigned char* const* rows, unsigned char* out,
                                      std::int64_t begin, std::int64_t end, std::int64_t step,
                                      const Kernel& kn) {
    const unsigned char* r0 = rows[0];
    const unsigned char* r1 = rows[1];
    const unsigned char* r2 = rows[2];
    const float k0 = kn.k[0], k1 = kn.k[1], k2 = kn.k[2], k3 = kn.k[3], k4 = kn.k[4], k5 = kn.k[5],
                k6 = kn.k[6], k7 = kn.k[7], k8 = kn.k[8], d = kn.divisor;
    for (std::int64_t i = begin; i < end; ++i) {
        float sum = 0.0f;
        sum = static_cast<float>(r0[i - step]) * k0 + sum;
        sum = static_cast<float>(r0[i]) * k1 + sum;
        sum = static_cast<float>(r0[i + step]) * k2 + sum;
        sum = static_cast<float>(r1[i - step]) * k3 + sum;
        sum = static_cast<float>(r1[i]) * k4 + sum;
        sum = static_cast<float>(r1[i + step]) * k5 + sum;
        sum = static_cast<float>(r2[i - step]) * k6 + sum;
        sum = static_cast<float>(r2[i]) * k7 + sum;
        sum = static_cast<float>(r2[i + step]) * k8 + sum;
        out[i] = MaskLevel(sum, d);
    }
}

// The same for small integer kernels: the exact sum in 16-bit lanes, then the float division, or
// the scaled product where it gives the same level.
template <bool kScaled>
VARNEL_VECTOR_INLINE void SmallMaskRowImpl(const unsigned char* const* rows, unsigned char* out,
                                           std::int64_t begin, std::int64_t end, std::int64_t step,
                                           const Kernel& kn) {
    const unsigned char* r0 = rows[0];
    const unsigned char* r1 = rows[1];
    const unsigned char* r2 = rows[2];
    const std::int16_t k0 = kn.ik[0], k1 = kn.ik[1], k2 = kn.ik[2], k3 = kn.ik[3], k4 = kn.ik[4],
                       k5 = kn.ik[5], k6 = kn.ik[6], k7 = kn.ik[7], k8 = kn.ik[8];
    const float d = kn.divisor;
    const std::int16_t sign = kn.sign;
    const std::uint16_t factor = kn.factor;
    for (std::int64_t i = begin; i < end; ++i) {
        const auto sum = static_cast<std::int16_t>(
            r0[i - step] * k0 + r0[i] * k1 + r0[i + step] * k2 + r1[i - step] * k3 + r1[i] * k4 +
            r1[i + step] * k5 + r2[i - step] * k6 + r2[i] * k7 + r2[i + step] * k8);
        if constexpr (kScaled) {
            const auto v = static_cast<std::uint16_t>(
                std::max<std::int16_t>(static_cast<std::int16_t>(sign * sum), std::int16_t{0}));
            const auto level = static_cast<std::uint16_t>((std::uint32_t{v} * factor) >> 16);
            out[i] = static_cast<unsigned char>(std::min<std::uint16_t>(level, 255));
        } else {
            out[i] = MaskLevel(static_cast<float>(sum), d);
        }
    }
}

}  // namespace

const char* MaskRecordRefusal(const FiltersFramesState& g, std::int32_t k) {
    if (g.pMaskFilters.size() != kMaskFilterCount) return platform::msg::kMaskTableMissing;
    if (k < 0 || k >= kMaskFilterCount) return platform::msg::kMaskTableMissing;
    for (float v : g.pMaskFilters[static_cast<std::size_t>(k)].fKernel)
        if (v != 0.0f) return nullptr;
    return platform::msg::kMaskEmpty;
}

MaskFilterResult ApplyMaskFilter(const FiltersFramesState& g, CPicture0& pic, std::int32_t k) {
    if (MaskRecordRefusal(g, k)) return MaskFilterResult::kRefused;
    const PixelBlock px = PicturePixels(pic);
    if (!px) return MaskFilterResult::kDone;
    const MaskFilter& rec = g.pMaskFilters[static_cast<std::size_t>(k)];
    const Kernel kn = MakeKernel(rec);
    const PixelRect r = WorkRect(pic, px, true);
    if (r.Width() < 3 || r.Height() < 3) return MaskFilterResult::kDone;
    const BytePlanes planes = ChangedBytes(pic, px, ChannelRule::kSmoothing);
    const std::int32_t bpp = px.bytesPerPixel;
    const std::int64_t begin = static_cast<std::int64_t>(r.x1 + 1) * bpp;
    const std::int64_t end = static_cast<std::int64_t>(r.x2 - 1) * bpp;
    auto* row = kn.scaled  ? VectorCopy<SmallMaskRowImpl<true>>()
                : kn.small ? VectorCopy<SmallMaskRowImpl<false>>()
                           : VectorCopy<MaskRowImpl>();
    const bool all = planes.All(px);
    bool keep[3] = {true, true, true};
    for (int i = 0; i < planes.count; ++i) keep[planes.offset[i]] = false;
    const bool ok = RunNeighbourRows(
        px, r.y1 + 1, r.y2 - 1, 1, 1, begin, end,
        [&](std::int32_t, const unsigned char* const* rows, unsigned char* out) {
            row(rows, out, begin, end, bpp, kn);
            if (all) return;
            // Bytes of the other channels go back to their old levels.
            for (std::int64_t i = begin; i < end; i += bpp)
                for (int c = 0; c < bpp; ++c)
                    if (keep[c]) out[i + c] = rows[1][i + c];
        },
        4);
    return ok ? MaskFilterResult::kDone : MaskFilterResult::kNoMemory;
}

bool ApplyKernelAt(const CPicture0& pic, std::int32_t x, std::int32_t y, const float* kernel,
                   float divisor, float& result) {
    if (pic.nBpp != 8 || x < 1 || y < 1 || x >= pic.nWidth - 1 || y >= pic.nHeight - 1)
        return false;
    const std::int64_t stride = pic.Stride(8);
    if (pic.pBits.size() < static_cast<std::size_t>(stride * pic.nHeight)) return false;
    float r = 0.0f;
    for (int i = 0; i < 9; ++i) {
        const std::int64_t px = x + i % 3 - 1, py = y + i / 3 - 1;
        const double level = pic.pBits[static_cast<std::size_t>(py * stride + px)];
        r = static_cast<float>(r + level * static_cast<double>(kernel[i]));
    }
    result = r / divisor;
    return true;
}
