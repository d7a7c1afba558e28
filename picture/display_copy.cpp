#include "picture/display_copy.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VARNEL_SIMD_ROWS 1
#endif

#include "picture/dib_header.h"
#include "picture/reduced_work_buffer.h"

namespace {

constexpr float kGreyRed = 0.3f;
constexpr float kGreyGreen = 0.59f;
constexpr float kGreyBlue = 0.11f;

// Grey of a channel copy: blue first, then green, then red (the order changes some results).
inline std::uint8_t ChannelGrey(const std::uint8_t* bgr) {
    float v = kGreyBlue * bgr[0] + kGreyGreen * bgr[1] + kGreyRed * bgr[2];
    if (v > 255.0f) v = 255.0f;
    return static_cast<std::uint8_t>(static_cast<int>(v));
}

#ifdef VARNEL_SIMD_ROWS
// pshufb masks: lane i of part j picks byte k of pixel i from the j-th 16 bytes of 16 pixels
// (-128: a zero byte).
constexpr std::int8_t Z = -128;
alignas(16) constexpr std::int8_t kPick[3][3][16] = {
    {{0, 3, 6, 9, 12, 15, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z},
     {Z, Z, Z, Z, Z, Z, 2, 5, 8, 11, 14, Z, Z, Z, Z, Z},
     {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 1, 4, 7, 10, 13}},
    {{1, 4, 7, 10, 13, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z},
     {Z, Z, Z, Z, Z, 0, 3, 6, 9, 12, 15, Z, Z, Z, Z, Z},
     {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 2, 5, 8, 11, 14}},
    {{2, 5, 8, 11, 14, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z},
     {Z, Z, Z, Z, Z, 1, 4, 7, 10, 13, Z, Z, Z, Z, Z, Z},
     {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 0, 3, 6, 9, 12, 15}},
};

// Byte k (0 blue, 1 green, 2 red) of 16 pixels from the 48 bytes that hold them.
__attribute__((target("ssse3"))) inline __m128i Plane16(const std::uint8_t* p, int k) {
    const auto mask = [k](int j) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(kPick[k][j]));
    };
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a0, mask(0)), _mm_shuffle_epi8(a1, mask(1))),
                        _mm_shuffle_epi8(a2, mask(2)));
}

// One byte of each pixel, 16 pixels at a time. Returns how many pixels it did; the caller
// finishes the row.
__attribute__((target("ssse3"))) std::int32_t PlaneRowSsse3(const std::uint8_t* src,
                                                            std::uint8_t* dst, std::int32_t width,
                                                            int k) {
    std::int32_t c = 0;
    for (; c + 16 <= width; c += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + c), Plane16(src + 3 * c, k));
    }
    return c;
}

// Grey values, 16 at a time with the same float operations lane by lane (convert, three
// products, blue + green then + red, min with 255, truncate), so every result equals
// ChannelGrey's. Returns how many pixels it did; the caller finishes the row.
__attribute__((target("avx2"))) std::int32_t GreyRowAvx2(const std::uint8_t* src, std::uint8_t* dst,
                                                         std::int32_t width) {
    const __m256 wBlue = _mm256_set1_ps(kGreyBlue);
    const __m256 wGreen = _mm256_set1_ps(kGreyGreen);
    const __m256 wRed = _mm256_set1_ps(kGreyRed);
    const __m256 top = _mm256_set1_ps(255.0f);
    std::int32_t c = 0;
    for (; c + 16 <= width; c += 16) {
        const std::uint8_t* p = src + 3 * c;
        const __m128i plane[3] = {Plane16(p, 0), Plane16(p, 1), Plane16(p, 2)};
        __m128i words[2];
        for (int half = 0; half < 2; ++half) {
            __m256 f[3];
            for (int k = 0; k < 3; ++k) {
                const __m128i bytes = half == 0 ? plane[k] : _mm_srli_si128(plane[k], 8);
                f[k] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
            }
            __m256 v = _mm256_add_ps(_mm256_mul_ps(wBlue, f[0]), _mm256_mul_ps(wGreen, f[1]));
            v = _mm256_add_ps(v, _mm256_mul_ps(wRed, f[2]));
            const __m256i n = _mm256_cvttps_epi32(_mm256_min_ps(v, top));
            words[half] =
                _mm_packs_epi32(_mm256_castsi256_si128(n), _mm256_extracti128_si256(n, 1));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + c), _mm_packus_epi16(words[0], words[1]));
    }
    return c;
}

bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

bool HaveSsse3() {
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}
#endif

bool HasPixels(const CPicture0& pic) {
    if (pic.nWidth <= 0 || pic.nHeight <= 0) return false;
    const std::int64_t size = pic.Stride(pic.nBitCount) * pic.nHeight;
    return size > 0 && pic.pBits.size() >= static_cast<std::size_t>(size);
}

void DropDisplayCopy(CPicture0& pic) {
    pic.pDispInfo.Reset();
    pic.pDispBits.Reset();
}

// Source row or column of each position of a reduced copy: (int)(i / zoom) in float, kept inside
// the picture.
bool SourceIndexes(std::int32_t count, float zoom, std::int32_t limit,
                   platform::OwnedArray<std::int32_t>& out) {
    if (!out.Allocate(static_cast<std::size_t>(count))) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto s = static_cast<std::int32_t>(static_cast<float>(i) / zoom);
        out[i] = std::min(s, limit - 1);
    }
    return true;
}

// A display header: the picture's header fields with the copy's size and depth; an 8-bit one
// takes the grey ramp. It describes the copy whole (uncompressed, every colour entry in use), so
// a short colour count taken over from a BMP file cannot cut the ramp.
bool NewDisplayHeader(CPicture0& pic, int bits, std::int32_t width, std::int32_t height,
                      std::int64_t imageSize) {
    if (!pic.pDispInfo.Allocate(1)) return false;
    platform::BitmapInfo& info = pic.pDispInfo[0];
    if (pic.pbih) info.bmiHeader = *pic.pbih;
    platform::BitmapInfoHeader& h = info.bmiHeader;
    h.biSize = platform::kBitmapInfoHeaderSize;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<std::uint16_t>(bits);
    h.biCompression = 0;
    h.biSizeImage = static_cast<std::uint32_t>(imageSize);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    if (bits == 8) FillGreyPalette(info.bmiColors);
    return true;
}

bool NewDisplayCopy(CPicture0& pic, int bits, std::int32_t width, std::int32_t height,
                    std::int64_t imageSize) {
    DropDisplayCopy(pic);
    if (!NewDisplayHeader(pic, bits, width, height, imageSize) ||
        !pic.pDispBits.Allocate(static_cast<std::size_t>(imageSize))) {
        DropDisplayCopy(pic);
        return false;
    }
    return true;
}

// Writes one 8-bit row of a channel copy from a 24-bit source row; `cols` maps target columns
// to source columns (null: the same column).
void ChannelRow(const std::uint8_t* src, std::uint8_t* dst, std::int32_t width, int channel,
                const std::int32_t* cols) {
    if (channel == 4) {
        if (cols) {
            for (std::int32_t c = 0; c < width; ++c) dst[c] = ChannelGrey(src + 3 * cols[c]);
        } else {
            std::int32_t c = 0;
#ifdef VARNEL_SIMD_ROWS
            if (HaveAvx2()) c = GreyRowAvx2(src, dst, width);
#endif
            for (; c < width; ++c) dst[c] = ChannelGrey(src + 3 * c);
        }
        return;
    }
    const int offset = 3 - channel;  // red is byte 2, green 1, blue 0
    if (cols) {
        for (std::int32_t c = 0; c < width; ++c) dst[c] = src[3 * cols[c] + offset];
    } else {
        std::int32_t c = 0;
#ifdef VARNEL_SIMD_ROWS
        if (HaveSsse3()) c = PlaneRowSsse3(src, dst, width, offset);
#endif
        for (; c < width; ++c) dst[c] = src[3 * c + offset];
    }
}

}  // namespace

std::int32_t ReducedWidth(std::int32_t width, float zoom) {
    return (static_cast<std::int32_t>(static_cast<float>(width) * zoom) / 4) * 4;
}

std::int32_t ReducedHeight(std::int32_t height, float zoom) {
    return static_cast<std::int32_t>(static_cast<float>(height) * zoom);
}

void UpdateDisplayCopy(CPicture0& pic) {
    if (pic.nBitCount == 1) return;
    if (pic.nChannel != 0 && pic.nBitCount != 8) {
        BuildChannelCopy(pic);
    } else {
        BuildReducedCopy(pic);
    }
}

bool BuildReducedCopy(CPicture0& pic) {
    const float z = pic.fZoom;
    if (!(z < 1.0f)) return true;
    if (!(z > 0.0f)) return false;
    const std::int32_t w = ReducedWidth(pic.nWidth, z);
    const std::int32_t h = ReducedHeight(pic.nHeight, z);
    pic.nDispWidth = w;
    pic.nDispHeight = h;
    const int bits = pic.nBitCount;
    bool built = true;
    if (bits == 8 || bits == 24) {
        const int bytes = bits / 8;
        const std::int64_t rowBytes = static_cast<std::int64_t>(bytes) * w;
        platform::OwnedArray<std::int32_t> cols, rows;
        built = HasPixels(pic) && NewDisplayCopy(pic, bits, w, h, rowBytes * h) &&
                SourceIndexes(w, z, pic.nWidth, cols) && SourceIndexes(h, z, pic.nHeight, rows);
        if (built) {
            const std::int64_t stride = pic.Stride(bits);
            for (std::int32_t r = 0; r < h; ++r) {
                const std::uint8_t* src = pic.pBits.data() + stride * rows[r];
                std::uint8_t* dst = pic.pDispBits.data() + rowBytes * r;
                if (bytes == 1) {
                    for (std::int32_t c = 0; c < w; ++c) dst[c] = src[cols[c]];
                } else {
                    for (std::int32_t c = 0; c < w; ++c) {
                        const std::uint8_t* p = src + 3 * static_cast<std::int64_t>(cols[c]);
                        dst[3 * c] = p[0];
                        dst[3 * c + 1] = p[1];
                        dst[3 * c + 2] = p[2];
                    }
                }
            }
        } else {
            DropDisplayCopy(pic);
        }
    }
    return AllocReducedWorkBuffer(pic) && built;
}

bool BuildChannelCopy(CPicture0& pic) {
    if (pic.nChannel == 0 || pic.nBitCount == 8) return true;
    const int channel = pic.nChannel;
    const float z = pic.fZoom;
    if (pic.nBitCount != 24 || channel < 1 || channel > 4 || !HasPixels(pic) || !(z > 0.0f)) {
        DropDisplayCopy(pic);
        return false;
    }
    const bool reduced = z < 1.0f;
    std::int32_t w = pic.nWidth;
    std::int32_t h = pic.nHeight;
    platform::OwnedArray<std::int32_t> cols, rows;
    if (reduced) {
        w = ReducedWidth(pic.nWidth, z);
        h = ReducedHeight(pic.nHeight, z);
        pic.nDispWidth = w;
        pic.nDispHeight = h;
    }
    const std::int64_t dstStride = platform::DibStride(8, w);
    bool built = NewDisplayCopy(pic, 8, w, h, dstStride * h);
    if (built && reduced) {
        built = SourceIndexes(w, z, pic.nWidth, cols) && SourceIndexes(h, z, pic.nHeight, rows);
    }
    if (built) {
        const std::int64_t srcStride = pic.Stride(24);
        for (std::int32_t r = 0; r < h; ++r) {
            const std::uint8_t* src = pic.pBits.data() + srcStride * (reduced ? rows[r] : r);
            ChannelRow(src, pic.pDispBits.data() + dstStride * r, w, channel,
                       reduced ? cols.data() : nullptr);
        }
    } else {
        DropDisplayCopy(pic);
    }
    return AllocReducedWorkBuffer(pic) && built;
}

void RgbToGrey(const std::uint8_t* pixels, std::int32_t stride, std::int32_t x, std::int32_t y,
               std::uint8_t* out) {
    const std::uint8_t* p =
        pixels + static_cast<std::int64_t>(y) * stride + 3 * static_cast<std::int64_t>(x);
    float v = kGreyRed * p[2] + kGreyGreen * p[1] + kGreyBlue * p[0];
    if (v > 255.0f) v = 255.0f;
    *out = static_cast<std::uint8_t>(static_cast<int>(v));
}
