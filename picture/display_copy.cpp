/*
 * Builds the display copies kept in pDispInfo and pDispBits. Each builder drops the old copy,
 * allocates a fresh header and pixel block through NewDisplayCopy, and fills it from pBits. It
 * does so by sampling precomputed source rows and columns, by picking one channel byte or the grey
 * value, or by a straight copy. The reduced and channel builders end by calling
 * AllocReducedWorkBuffer, and its failure makes them return false even when the copy was built.
 * nDispWidth and nDispHeight are written only on the reduced paths.
 */
#include "picture/display_copy.h"

#include <algorithm>
#include <cstring>

#include "picture/bgr_rows.h"
#include "picture/dib_header.h"
#include "picture/reduced_work_buffer.h"

namespace {

// The pixel block must hold at least stride x height bytes at nBitCount before any builder reads
// it.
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
        // Example: at zoom 0.5, copy position 3 reads source 6. The clamp to limit - 1 keeps float
        // rounding from reaching one past the last row or column.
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
    // The fields not set below, such as the resolution, come from the picture's header when it has
    // one.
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
    // Dropping first means a failure at any later step leaves no half-built copy.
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
    // Channel 4 is the grey value. GreyRowWide converts a leading run of the row and returns the
    // column where the scalar loop goes on.
    if (channel == 4) {
        if (cols) {
            for (std::int32_t c = 0; c < width; ++c)
                dst[c] = GreyOf<GreyOrder::kBlueFirst>(src + 3 * cols[c]);
        } else {
            std::int32_t c = GreyRowWide(src, dst, width, GreyOrder::kBlueFirst);
            for (; c < width; ++c) dst[c] = GreyOf<GreyOrder::kBlueFirst>(src + 3 * c);
        }
        return;
    }
    const int offset = 3 - channel;  // red is byte 2, green 1, blue 0
    if (cols) {
        for (std::int32_t c = 0; c < width; ++c) dst[c] = src[3 * cols[c] + offset];
    } else {
        // Same split: the wide routine takes what it can and the loop finishes the rest of the
        // row.
        std::int32_t c = PlaneRowWide(src, dst, width, offset);
        for (; c < width; ++c) dst[c] = src[3 * c + offset];
    }
}

}  // namespace

std::int32_t ReducedWidth(std::int32_t width, float zoom) {
    // Example: width 1002 at zoom 0.5 gives 501, then 500.
    return (static_cast<std::int32_t>(static_cast<float>(width) * zoom) / 4) * 4;
}

std::int32_t ReducedHeight(std::int32_t height, float zoom) {
    return static_cast<std::int32_t>(static_cast<float>(height) * zoom);
}

void UpdateDisplayCopy(CPicture0& pic) {
    // 1-bit pictures keep whatever display copy they have.
    if (pic.nBitCount == 1) return;
    // An 8-bit picture, or channel 0, takes the reduced path even in a channel view.
    if (pic.nChannel != 0 && pic.nBitCount != 8) {
        BuildChannelCopy(pic);
    } else {
        BuildReducedCopy(pic);
    }
}

bool BuildReducedCopy(CPicture0& pic) {
    const float z = pic.fZoom;
    // Zoom 1 or above, and NaN, fail the test and return true with nothing done.
    if (!(z < 1.0f)) return true;
    // A zero or negative zoom returns false and leaves the current copy in place.
    if (!(z > 0.0f)) return false;
    const std::int32_t w = ReducedWidth(pic.nWidth, z);
    const std::int32_t h = ReducedHeight(pic.nHeight, z);
    // The display size is written even for depths that build no copy below.
    pic.nDispWidth = w;
    pic.nDispHeight = h;
    const int bits = pic.nBitCount;
    bool built = true;
    // Depths other than 8 and 24 build no copy but still get the reduced work buffer.
    if (bits == 8 || bits == 24) {
        const int bytes = bits / 8;
        // Rows are left unpadded: w is a multiple of 4, so 1 or 3 bytes per pixel already fill
        // whole words; w = 500 at 24 bits gives 1500 bytes.
        const std::int64_t rowBytes = static_cast<std::int64_t>(bytes) * w;
        platform::OwnedArray<std::int32_t> cols, rows;
        // Each step runs only if the previous one succeeded; a failed one drops the copy below.
        built = HasPixels(pic) && NewDisplayCopy(pic, bits, w, h, rowBytes * h) &&
                SourceIndexes(w, z, pic.nWidth, cols) && SourceIndexes(h, z, pic.nHeight, rows);
        if (built) {
            const std::int64_t stride = pic.Stride(bits);
            for (std::int32_t r = 0; r < h; ++r) {
                // rows[r] indexes the bottom-up source directly, so copy row r samples source row
                // (int)(r / zoom).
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
    // There is nothing to build for an 8-bit picture or channel 0, so this returns true.
    if (pic.nChannel == 0 || pic.nBitCount == 8) return true;
    const int channel = pic.nChannel;
    const float z = pic.fZoom;
    // Only 24-bit pictures in channels 1 to 4 with pixels and a positive zoom get a copy.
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
    // Unlike the reduced copy, these rows are padded with DibStride, since a full-size width need
    // not be a multiple of 4.
    const std::int64_t dstStride = platform::DibStride(8, w);
    bool built = NewDisplayCopy(pic, 8, w, h, dstStride * h);
    if (built && reduced) {
        built = SourceIndexes(w, z, pic.nWidth, cols) && SourceIndexes(h, z, pic.nHeight, rows);
    }
    if (built) {
        const std::int64_t srcStride = pic.Stride(24);
        for (std::int32_t r = 0; r < h; ++r) {
            // At full size, copy row r reads source row r.
            const std::uint8_t* src = pic.pBits.data() + srcStride * (reduced ? rows[r] : r);
            ChannelRow(src, pic.pDispBits.data() + dstStride * r, w, channel,
                       reduced ? cols.data() : nullptr);
        }
    } else {
        DropDisplayCopy(pic);
    }
    return AllocReducedWorkBuffer(pic) && built;
}

bool BuildFullSizeCopy(CPicture0& pic) {
    const int bits = pic.nBitCount;
    if ((bits != 8 && bits != 24) || !HasPixels(pic)) {
        DropDisplayCopy(pic);
        return false;
    }
    const std::int64_t size = pic.Stride(bits) * pic.nHeight;
    // NewDisplayCopy has already dropped the copy when this fails.
    if (!NewDisplayCopy(pic, bits, pic.nWidth, pic.nHeight, size)) return false;
    // The copy keeps the picture's own row padding, so it is copied in one block.
    std::memcpy(pic.pDispBits.data(), pic.pBits.data(), static_cast<std::size_t>(size));
    return true;
}

bool HasFullSizeCopy(const CPicture0& pic) {
    if (pic.pDispInfo.empty()) return false;
    const platform::BitmapInfoHeader& h = pic.pDispInfo[0].bmiHeader;
    // A reduced copy, or an 8-bit channel copy of a 24-bit picture, differs in size or depth and
    // does not count.
    return h.biWidth == pic.nWidth && h.biHeight == pic.nHeight && h.biBitCount == pic.nBitCount &&
           pic.pDispBits.size() >=
               static_cast<std::size_t>(pic.Stride(pic.nBitCount) * pic.nHeight);
}

bool BuildFullDisplayCopy(CPicture0& pic) {
    // Only zoom exactly 1.0 builds; any other zoom returns true.
    if (pic.fZoom != 1.0f) return true;
    return BuildFullSizeCopy(pic);
}

bool BuildFullDisplayCopyTwin(CPicture0& pic) {
    return BuildFullDisplayCopy(pic);
}

void RgbToGrey(const std::uint8_t* pixels, std::int32_t stride, std::int32_t x, std::int32_t y,
               std::uint8_t* out) {
    // The bytes are read red first here, whereas ChannelRow reads blue first.
    const std::uint8_t* p =
        pixels + static_cast<std::int64_t>(y) * stride + 3 * static_cast<std::int64_t>(x);
    *out = GreyOf<GreyOrder::kRedFirst>(p);
}
