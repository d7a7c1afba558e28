// Routines that change a picture's size in place, and copies of pictures and their parts.
#include <cstring>

#include "picture/dib_header.h"
#include "picture/picture_utils.h"
#include "picture/state/picture_list_state.h"

namespace {

// A zero-filled pixel block for a picture of this size, or an empty one.
platform::ByteBuffer NewPixels(std::int32_t bits, std::int32_t width, std::int32_t height) {
    platform::ByteBuffer block;
    // The size is checked before the multiply, so stride times height is only computed for sizes
    // the caps admit. A refused size returns an empty block, which callers test with operator!.
    if (!PictureSizeAllowed(bits, width, height)) return block;
    block.Allocate(static_cast<std::size_t>(platform::DibStride(bits, width) * height));
    return block;
}

// This is called only after the new block has been built. Any earlier failure therefore returns
// before the picture is touched. The header is updated only when one exists, and the adjusted
// buffer is reallocated only when the picture already had one.
void ReplacePixels(CPicture0& pic, platform::ByteBuffer&& bits, std::int32_t width,
                   std::int32_t height) {
    pic.pBits = std::move(bits);
    pic.nWidth = width;
    pic.nHeight = height;
    if (pic.pbih) {
        pic.pbih->biWidth = width;
        pic.pbih->biHeight = height;
        pic.pbih->biSizeImage = static_cast<std::uint32_t>(pic.Stride(pic.nBpp) * height);
    }
    if (pic.pAdjustedBits) AllocAdjustedBuffer(pic);
}

// Copies the pixels [x0, x0 + width) x [y0, y0 + height) of a picture into a new block; the
// rectangle must lie inside the picture.
platform::ByteBuffer CopyPixels(const CPicture0& pic, std::int32_t x0, std::int32_t y0,
                                std::int32_t width, std::int32_t height) {
    platform::ByteBuffer block = NewPixels(pic.nBpp, width, height);
    if (!block) return block;
    // Bytes per pixel are 1 at 8 bits and 3 at 24 bits. Callers reach this only through
    // PictureHasPixels, which admits just these two depths.
    const int bytes = pic.nBpp / 8;
    const std::int64_t srcStride = pic.Stride(pic.nBpp);
    const std::int64_t dstStride = platform::DibStride(pic.nBpp, width);
    // Each destination row takes width × bytes from column x0 of source row y0 + r. For example,
    // with x0 = 2, width 4 and 24 bits, it copies 12 bytes starting at byte 6 of each source row.
    for (std::int32_t r = 0; r < height; ++r) {
        std::memcpy(block.data() + r * dstStride,
                    pic.pBits.data() + (y0 + r) * srcStride + std::int64_t{x0} * bytes,
                    static_cast<std::size_t>(width) * bytes);
    }
    return block;
}

bool CropTo(CPicture0& pic, std::int32_t x0, std::int32_t y0, std::int32_t width,
            std::int32_t height) {
    // The bounds are summed in 64 bits, so x0 + width cannot wrap past the int32 range before it
    // is compared with the picture's size.
    if (!PictureHasPixels(pic) || width <= 0 || height <= 0 || x0 < 0 || y0 < 0 ||
        std::int64_t{x0} + width > pic.nWidth || std::int64_t{y0} + height > pic.nHeight) {
        return false;
    }
    // The copy is made before anything is replaced, so a failed allocation leaves the original
    // pixels and size as they were.
    platform::ByteBuffer block = CopyPixels(pic, x0, y0, width, height);
    if (!block) return false;
    ReplacePixels(pic, std::move(block), width, height);
    return true;
}

}  // namespace

bool CropPicture(CPicture0& pic) {
    // The processing rectangle is half-open, so X2 − X1 is the width. For example, (10, 5)-(30,
    // 25) keeps a 20 × 20 block starting at (10, 5). An inverted or empty rectangle gives a width
    // or height of 0 or less, which CropTo refuses.
    return CropTo(pic, pic.nRoiX1, pic.nRoiY1, pic.nRoiX2 - pic.nRoiX1, pic.nRoiY2 - pic.nRoiY1);
}

bool CropToWidthAndRows(CPicture0& pic, std::int32_t width, std::int32_t fromRow) {
    // The height is whatever lies from fromRow to the top. A fromRow equal to nHeight gives height
    // 0 and is refused, and a negative fromRow fails the y0 < 0 test.
    return CropTo(pic, 0, fromRow, width, pic.nHeight - fromRow);
}

bool EnlargePicture2x(CPicture0& pic) {
    if (!PictureHasPixels(pic)) return false;
    // The size is doubled in 64 bits so that PictureSizeAllowed judges the real size before it is
    // narrowed back to int32.
    const std::int64_t width = std::int64_t{pic.nWidth} * 2;
    const std::int64_t height = std::int64_t{pic.nHeight} * 2;
    if (!PictureSizeAllowed(pic.nBpp, width, height)) return false;
    platform::ByteBuffer block =
        NewPixels(pic.nBpp, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    if (!block) return false;
    const int bytes = pic.nBpp / 8;
    const std::int64_t srcStride = pic.Stride(pic.nBpp);
    const std::int64_t dstStride = platform::DibStride(pic.nBpp, width);
    // Destination pixel (x, y) takes source pixel (x/2, y/2). So destination rows 0 and 1 both
    // read source row 0, and destination columns 4 and 5 both read source column 2.
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* src = pic.pBits.data() + (y / 2) * srcStride;
        std::uint8_t* dst = block.data() + y * dstStride;
        for (std::int64_t x = 0; x < width; ++x) {
            std::memcpy(dst + x * bytes, src + (x / 2) * bytes, static_cast<std::size_t>(bytes));
        }
    }
    ReplacePixels(pic, std::move(block), static_cast<std::int32_t>(width),
                  static_cast<std::int32_t>(height));
    return true;
}

bool PadPictureSides(CPicture0& pic, std::int32_t side) {
    // A side wider than the picture is refused because the right strip is taken from the last
    // `side` columns of each row. A side of 0 succeeds without changing anything.
    if (!PictureHasPixels(pic) || side < 0 || side > pic.nWidth) return false;
    if (side == 0) return true;
    const std::int64_t width = std::int64_t{pic.nWidth} + 2 * std::int64_t{side};
    if (!PictureSizeAllowed(pic.nBpp, width, pic.nHeight)) return false;
    platform::ByteBuffer block = NewPixels(pic.nBpp, static_cast<std::int32_t>(width), pic.nHeight);
    if (!block) return false;
    const std::size_t bytes = static_cast<std::size_t>(pic.nBpp / 8);
    const std::int64_t srcStride = pic.Stride(pic.nBpp);
    const std::int64_t dstStride = platform::DibStride(pic.nBpp, width);
    // Example: side 2, width 10, 24 bits gives a 6-byte strip and a 30-byte row. The right strip
    // copies bytes 24..29 of the source row, and each new row holds 42 bytes of pixels (width 14).
    const std::size_t strip = side * bytes;
    const std::size_t row = static_cast<std::size_t>(pic.nWidth) * bytes;
    for (std::int32_t y = 0; y < pic.nHeight; ++y) {
        const std::uint8_t* src = pic.pBits.data() + y * srcStride;
        std::uint8_t* dst = block.data() + y * dstStride;
        std::memcpy(dst, src, strip);                              // left edge strip
        std::memcpy(dst + strip, src, row);                        // the picture
        std::memcpy(dst + strip + row, src + row - strip, strip);  // right edge strip
    }
    ReplacePixels(pic, std::move(block), static_cast<std::int32_t>(width), pic.nHeight);
    return true;
}

bool CopyPicture(const CPicture0& src, CPicture0& dst) {
    // Copying a picture onto itself is refused. The copy is built in a local picture and moved
    // into dst only after every buffer has been copied, so on failure dst keeps its old contents.
    // Fields not set below keep the defaults of a fresh CPicture0.
    if (&src == &dst || !PictureHasPixels(src)) return false;
    CPicture0 copy;
    copy.nBpp = src.nBpp;
    copy.nBitCount = src.nBitCount;
    copy.nWidth = src.nWidth;
    copy.nHeight = src.nHeight;
    copy.fZoom = 1.0f;
    if (!copy.pBits.CopyFrom(src.pBits)) return false;
    if (src.pHeaderBlock) {
        if (!copy.pHeaderBlock.CopyFrom(src.pHeaderBlock)) return false;
        // pbi and pbih are repointed into the copy's own header block rather than the source's.
        copy.pbi = copy.pHeaderBlock.data();
        copy.pbih = &copy.pHeaderBlock[0].bmiHeader;
    }
    dst = std::move(copy);
    return true;
}

bool CopyRegionToWork(PictureListState& g, const CPicture0& pic, std::int32_t x1, std::int32_t y1,
                      std::int32_t x2, std::int32_t y2) {
    // x2 and y2 are exclusive, so x2 equal to the width is allowed. An x2 of x1 or less is an
    // empty rectangle and is refused.
    if (!PictureHasPixels(pic) || x1 < 0 || y1 < 0 || x2 <= x1 || y2 <= y1 || x2 > pic.nWidth ||
        y2 > pic.nHeight) {
        return false;
    }
    CPicture0 work;
    work.pBits = CopyPixels(pic, x1, y1, x2 - x1, y2 - y1);
    if (!work.pBits) return false;
    work.nBpp = pic.nBpp;
    work.nWidth = x2 - x1;
    work.nHeight = y2 - y1;
    work.fZoom = 1.0f;
    if (!BuildDibHeader(g, work)) return false;
    // The work record is replaced only once the pixels and the header both exist.
    g.picWork = std::move(work);
    return true;
}
