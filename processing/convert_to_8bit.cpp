/*
 * Turns a 24-bit picture into an 8-bit grey one. ConvertPixelsTo8 writes one byte per pixel, row
 * by row across threads. ConvertTo8Bit first obtains the new header and pixel buffer, so a failed
 * allocation leaves the picture untouched. Only then does it clear undo, drop the display copy,
 * fill the buffer from the old pixels, swap in header and pixels, and rebuild the display.
 */
#include "processing/convert_to_8bit.h"

#include <algorithm>
#include <cstring>

#include "picture/dib_header.h"
#include "picture/display_copy.h"
#include "picture/undo_history.h"
#include "platform/dib.h"
#include "processing/grey_rows.h"
#include "processing/row_parallel.h"

void ConvertPixelsTo8(const PixelBlock& src24, const PixelBlock& dst8, std::int32_t channel) {
    // Empty blocks or wrong depths make this a silent no-op. Only the overlap of the two sizes is
    // converted.
    if (!src24 || !dst8 || src24.bytesPerPixel != 3 || dst8.bytesPerPixel != 1) return;
    const std::int32_t width = std::min(src24.width, dst8.width);
    const std::int32_t height = std::min(src24.height, dst8.height);
    ParallelRows(height, std::int64_t{width} * 3, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
            const unsigned char* in = src24.Row(y);
            unsigned char* out = dst8.Row(y);
            // Byte 1 is taken in view 2 and byte 0 in view 3; any other view but 4 takes byte 2.
            switch (channel) {
                case 4:
                    GreyRow(in, out, width);
                    break;
                case 2:
                    PixelByteRow(in, out, width, 1);
                    break;
                case 3:
                    PixelByteRow(in, out, width, 0);
                    break;
                default:
                    PixelByteRow(in, out, width, 2);
                    break;
            }
            // Zeroes each 8-bit row past the width, so the DIB padding bytes hold no leftover
            // data.
            std::memset(out + width, 0, static_cast<std::size_t>(dst8.stride - width));
        }
    });
}

bool ConvertTo8Bit(CPicture0& pic) {
    // A picture that is not 24-bit needs no conversion, so this counts as success.
    if (pic.nBitCount != 24) return true;
    const PixelBlock src = BlockOver(pic.pBits, 24, pic.nWidth, pic.nHeight);
    if (!src || !pic.pbih) return false;
    // Both new blocks first, so that a failure changes nothing.
    platform::OwnedArray<platform::BitmapInfo> header;
    platform::ByteBuffer bits;
    const std::int64_t s8 = platform::DibStride(8, pic.nWidth);
    if (!header.Allocate(1) ||
        !bits.AllocateForOverwrite(static_cast<std::size_t>(s8 * pic.nHeight)))
        return false;
    ClearUndo(pic);
    pic.pDispInfo.Reset();
    platform::BitmapInfo& info = header[0];
    // Starts from the old header so that fields not reset below carry over unchanged.
    info.bmiHeader = *pic.pbih;
    FillGreyPalette(info.bmiColors);
    platform::BitmapInfoHeader& h = info.bmiHeader;
    h.biSize = platform::kBitmapInfoHeaderSize;
    h.biWidth = pic.nWidth;
    h.biHeight = pic.nHeight;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biSizeImage = static_cast<std::uint32_t>(s8 * pic.nHeight);
    // A colour count or compression left over from the 24-bit file would cut the ramp short.
    h.biCompression = 0;
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    pic.pDispBits.Reset();
    ConvertPixelsTo8(src, BlockOver(bits, 8, pic.nWidth, pic.nHeight), pic.nChannel);
    AdoptHeader(pic, std::move(header));
    pic.pBits = std::move(bits);
    // The new picture has a single grey plane, so no channel view applies any more.
    pic.nChannel = 0;
    pic.nBpp = 8;
    pic.nBitCount = 8;
    UpdateDisplayCopy(pic);
    return true;
}
