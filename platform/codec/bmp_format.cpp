/*
 * Reads BMP files in two stages. ReadBmpInfo takes the file and info headers from a single read at
 * offset 0, turns away unsupported or inconsistent fields, loads the colour table and fills a
 * BmpInfo. ReadBmpRows then uses that BmpInfo to place the rows bottom-up in the caller's buffer,
 * widening 1- and 4-bit indexes to bytes and dropping the fourth byte of 32-bit pixels.
 * ReadBmpPixels adds the colour-index check, and DecodeBmp reads the header again so it can be
 * called with only an ImageInfo. The writer builds the headers with ByteWriter and appends padded
 * rows.
 */
#include "platform/codec/bmp_format.h"

#include <climits>
#include <cstring>
#include <string>

#include "platform/binio.h"
#include "platform/bmp_headers.h"
#include "platform/messages.h"

namespace platform {

namespace {

constexpr std::uint32_t kFileHeaderSize = kBitmapFileHeaderSize;
// Values of the info header's biCompression field.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

Status Corrupt(std::string what) {
    return CodecFail(CodecCode::kCorrupt, std::move(what));
}
Status Unsupported(std::string what) {
    return CodecFail(CodecCode::kUnsupported, std::move(what));
}

// The Windows info header sizes accepted; the OS/2 sizes 12 and 64 are turned away before this is
// asked.
bool KnownInfoHeaderSize(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// One file row (tmp, at fileBits) into one delivered row.
void ConvertRow(const std::uint8_t* in, std::uint8_t* out, int fileBits, std::int32_t width) {
    switch (fileBits) {
        case 1:
            // Most significant bit first: pixel x is bit 7 - x%8 of byte x/8, so x = 10 reads bit
            // 5 of byte 1.
            for (std::int32_t x = 0; x < width; ++x) out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1;
            break;
        case 4:
            // High nibble first: even x takes the top four bits of byte x/2, odd x the bottom
            // four.
            for (std::int32_t x = 0; x < width; ++x)
                out[x] = (x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4);
            break;
        case 32:
            // Blue, green and red are kept and the fourth byte of each pixel is dropped.
            for (std::int32_t x = 0; x < width; ++x) {
                out[3 * x] = in[4 * x];
                out[3 * x + 1] = in[4 * x + 1];
                out[3 * x + 2] = in[4 * x + 2];
            }
            break;
        default:  // 8 and 24: the same layout
            std::memcpy(out, in, static_cast<std::size_t>(width) * (fileBits / 8));
            break;
    }
}

}  // namespace

bool HasBmpSignature(std::span<const std::uint8_t> head) {
    return head.size() >= 2 && head[0] == 'B' && head[1] == 'M';
}

Status ReadBmpInfo(ByteSource& src, BmpInfo& info) {
    info = BmpInfo{};
    const std::uint64_t fileSize = src.Size();
    // Room for the file header, the longest info header (124 bytes) and the 12 mask bytes that may
    // follow a 40-byte one.
    std::uint8_t head[kFileHeaderSize + 124 + 12] = {};
    const std::size_t got = src.ReadAt(0, head, sizeof head);
    if (src.ReadFailed()) return CodecFail(CodecCode::kCannotOpen, msg::kFileReadError);
    // The signature is tested on what was actually read, so a file shorter than two bytes gives
    // kUnknownFormat rather than kCorrupt.
    if (!HasBmpSignature(std::span(head, got))) return CodecFail(CodecCode::kUnknownFormat);
    // At least the file header and the info header's size field.
    if (got < kFileHeaderSize + 4) return Corrupt(msg::kBmpHeaderCut);

    ByteReader r(std::span<const std::uint8_t>(head, got));
    BitmapFileHeader fileHeader;
    // r now stands at the start of the info header, which ReadRecord below reads from the same
    // reader.
    ReadRecord(r, fileHeader);  // bfSize is not needed
    const std::uint32_t offBits = fileHeader.bfOffBits;
    // The info header's own size comes first: it says what follows.
    const std::uint32_t biSize = ByteReader(std::span(head + kFileHeaderSize, 4)).U32();
    if (biSize == 12 || biSize == 64) return Unsupported(msg::kBmpOs2Header);
    if (!KnownInfoHeaderSize(biSize)) return Corrupt(msg::BmpInfoHeaderSize(biSize));
    // The whole info header has to be among the bytes read.
    if (got < kFileHeaderSize + biSize) return Corrupt(msg::kBmpInfoHeaderCut);

    BitmapInfoHeader& h = info.header;
    ReadRecord(r, h);

    const int bits = h.biBitCount;
    // Depths BMP knows but this reader does not handle are unsupported; any other value is
    // corrupt.
    if (bits == 0 || bits == 2 || bits == 16 || bits == 48 || bits == 64)
        return Unsupported(msg::BmpBitsUnsupported(bits));
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return Corrupt(msg::BmpBadBits(bits));

    // Colour masks: inside the longer headers, or 12 bytes after the 40-byte one.
    std::uint32_t headerEnd = kFileHeaderSize + biSize;
    if (h.biCompression == kBiBitfields || h.biCompression == kBiAlphaBitfields) {
        if (bits != 32) return Unsupported(msg::BmpMasksAtBits(bits));
        if (biSize == 40) {
            if (got < headerEnd + 12) return Corrupt(msg::kBmpMasksCut);
            headerEnd += 12;
        }
        // For a 40-byte header and for the longer ones alike, the masks are the 12 bytes right
        // after the 40 header fields, where r now stands.
        const std::uint32_t red = r.U32(), green = r.U32(), blue = r.U32();
        // Only the plain blue-green-red layout is taken, which ConvertRow copies like any other
        // 32-bit row.
        if (red != 0x00FF0000u || green != 0x0000FF00u || blue != 0x000000FFu)
            return Unsupported(msg::kBmpMasksNotBgr);
    } else if (h.biCompression == kBiRle8 || h.biCompression == kBiRle4) {
        return Unsupported(msg::kBmpRle);
    } else if (h.biCompression != kBiRgb) {
        return Unsupported(msg::BmpCompression(h.biCompression));
    }

    // INT32_MIN is refused because its negation below would overflow.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
        return Corrupt(msg::BmpPictureSize(h.biWidth, h.biHeight));
    const std::int32_t height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // Indexed files are delivered as 8-bit, 24- and 32-bit files as 24-bit.
    const int outBits = bits <= 8 ? 8 : 24;
    if (Status st = CheckImageSize(outBits, h.biWidth, height); !st.Ok()) return st;

    ImageInfo& img = info.image;
    img.width = h.biWidth;
    img.height = height;
    img.bits = outBits;

    std::uint64_t tableEnd = headerEnd;
    if (bits <= 8) {
        const std::uint32_t maxEntries = 1u << bits;
        if (h.biClrUsed > 256) return Corrupt(msg::BmpColourCount(h.biClrUsed));
        // A count of 0, or one larger than the depth allows but not above 256, means the full
        // table: a 4-bit file with biClrUsed 0 or 100 gets 16 entries, 64 bytes.
        const std::uint32_t entries =
            h.biClrUsed == 0 || h.biClrUsed > maxEntries ? maxEntries : h.biClrUsed;
        tableEnd = headerEnd + 4ull * entries;
        // The table has to end inside the file and before the pixel rows.
        if (tableEnd > fileSize) return Corrupt(msg::kBmpColourTableCut);
        if (tableEnd > offBits) return Corrupt(msg::kBmpColourTableOverPixels);
        std::uint8_t table[1024];
        if (src.ReadAt(headerEnd, table, 4 * entries) != 4 * entries)
            return Corrupt(msg::kBmpColourTableCut);
        ByteReader entryReader(std::span<const std::uint8_t>(table, 4 * entries));
        for (std::uint32_t i = 0; i < entries; ++i) ReadRecord(entryReader, img.palette[i]);
        img.paletteEntries = static_cast<std::int32_t>(entries);
    }
    // For 24 and 32 bits tableEnd is the header end, so this also catches rows said to start
    // inside the headers.
    if (offBits < tableEnd) return Corrupt(msg::kBmpPixelsInsideHeader);

    info.fileBits = bits;
    info.topDown = h.biHeight < 0;
    info.pixelOffset = offBits;
    info.fileStride = DibStride(bits, h.biWidth);
    // Rows the file lacks are filled with zero, but not more than half of a picture's rows:
    // the filling must not cost more than the file holds.
    const std::uint64_t claimed = static_cast<std::uint64_t>(info.fileStride) * height;
    // The last argument is half the rows' bytes rounded up: a file stride of 100 and 3 rows claim
    // 300 bytes and give 150.
    return CheckClaimAgainstFile(img, offBits < fileSize ? fileSize - offBits : 0,
                                 (claimed + 1) / 2);
}

namespace {

// ReadBmpPixels without the colour-index check.
Status ReadBmpRows(ByteSource& src, const BmpInfo& info, std::uint8_t* dst, std::size_t dstSize) {
    const ImageInfo& img = info.image;
    const std::int64_t stride = img.Stride();
    const std::int32_t h = img.height;
    // The buffer must hold every delivered row at the delivered stride.
    if (!dst || img.width <= 0 || h <= 0 || dstSize < static_cast<std::uint64_t>(stride * h))
        return CodecFail(CodecCode::kBadArgument, msg::kPixelBufferTooSmall);
    const std::size_t rowBytes = static_cast<std::size_t>(img.width) * (img.bits / 8);
    // Zeroes the bytes between a delivered row's pixels and its stride.
    const auto padRow = [&](std::int32_t row) {
        if (stride > static_cast<std::int64_t>(rowBytes))
            std::memset(dst + row * stride + rowBytes, 0,
                        static_cast<std::size_t>(stride) - rowBytes);
    };

    // A row counts as read when its pixel bytes are in the file (its padding may be missing).
    std::int32_t rowsRead = 0;
    // Bottom-up with the delivered depth: stride times h bytes read as they lie at pixelOffset.
    if (info.fileBits == img.bits && !info.topDown) {
        // Same layout as the file: one read straight into the buffer.
        const std::size_t total = static_cast<std::size_t>(stride * h);
        const std::size_t got = src.ReadAt(info.pixelOffset, dst, total);
        if (got < total) std::memset(dst + got, 0, total - got);
        const auto ustride = static_cast<std::size_t>(stride);
        rowsRead = static_cast<std::int32_t>(got / ustride);
        // A cut row counts when its pixel bytes arrived: stride 12, rowBytes 9 and 33 bytes read
        // give 2 whole rows plus one.
        if (rowsRead < h && got % ustride >= rowBytes) ++rowsRead;
        // The copy brought in the file's own padding, so the rows read and the one the file ended
        // in are padded with zero again; later rows were zeroed above.
        for (std::int32_t y = 0; y < h && y <= rowsRead; ++y) padRow(y);
    } else {
        const std::size_t fileStride = static_cast<std::size_t>(info.fileStride);
        const std::size_t fileRowBytes =
            (static_cast<std::size_t>(img.width) * info.fileBits + 7) / 8;
        std::vector<std::uint8_t> tmp(fileRowBytes);
        for (std::int32_t i = 0; i < h; ++i) {
            // File row i goes to delivered row i when bottom-up and to h - 1 - i when top-down, so
            // dst is always bottom-up.
            const std::int32_t row = info.topDown ? h - 1 - i : i;
            std::uint8_t* out = dst + row * stride;
            const std::uint64_t at = info.pixelOffset + static_cast<std::uint64_t>(i) * fileStride;
            std::size_t got;
            if (info.fileBits == img.bits) {
                // Only the pixel bytes are read; padRow sets the padding.
                got = src.ReadAt(at, out, rowBytes);
                if (got < rowBytes) std::memset(out + got, 0, rowBytes - got);
            } else {
                got = src.ReadAt(at, tmp.data(), fileRowBytes);
                if (got < fileRowBytes) std::memset(tmp.data() + got, 0, fileRowBytes - got);
                ConvertRow(tmp.data(), out, info.fileBits, img.width);
            }
            padRow(row);
            // At 8 and 24 bits fileRowBytes equals rowBytes, so this test also serves the direct
            // read.
            if (got < fileRowBytes) {
                // The file ends inside this row: the rows after it are zero.
                for (std::int32_t k = i + 1; k < h; ++k) {
                    const std::int32_t rest = info.topDown ? h - 1 - k : k;
                    std::memset(dst + rest * stride, 0, static_cast<std::size_t>(stride));
                }
                break;
            }
            // A row cut by the end of the file is not counted.
            ++rowsRead;
        }
    }
    // A read error is reported in place of kIncomplete.
    if (src.ReadFailed()) return CodecFail(CodecCode::kCannotOpen, msg::kFileReadError);
    return rowsRead >= h ? CodecOk()
                         : CodecFail(CodecCode::kIncomplete, msg::BmpRowsRead(rowsRead, h));
}

}  // namespace

Status ReadBmpPixels(ByteSource& src, const BmpInfo& info, std::uint8_t* dst, std::size_t dstSize) {
    Status st = ReadBmpRows(src, info, dst, dstSize);
    // The check also runs on rows from a failed or incomplete read and is handed that status.
    CheckColourIndexes(info.image, dst, st);
    return st;
}

// info gets whatever the reader filled in, also when it fails.
Status ReadBmpInfo(ByteSource& src, ImageInfo& info) {
    BmpInfo bmp;
    const Status st = ReadBmpInfo(src, bmp);
    info = bmp.image;
    return st;
}

Status DecodeBmp(ByteSource& src, const ImageInfo& info, std::uint8_t* dst, std::size_t dstSize) {
    // The header is read again for where the rows are and how they are stored: a few bytes.
    BmpInfo bmp;
    if (Status st = ReadBmpInfo(src, bmp); !st.Ok()) return st;
    // The size must be the one the caller sized dst for.
    if (bmp.image.width != info.width || bmp.image.height != info.height)
        return CodecFail(CodecCode::kBadArgument);
    return ReadBmpRows(src, bmp, dst, dstSize);
}

Status EncodeBmpHeader(const EncodeInput& in, std::vector<std::uint8_t>& out) {
    out.clear();
    if (Status st = CheckEncodeInput(in); !st.Ok()) return st;
    const std::int64_t stride = in.Stride();
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride * in.height);
    const std::uint32_t tableBytes = in.bits == 8 ? 1024 : 0;
    // 14 + 40 + 1024 = 1078 at 8 bits, 14 + 40 = 54 at 24 bits.
    const std::uint32_t offBits = kFileHeaderSize + kBitmapInfoHeaderSize + tableBytes;

    ByteWriter w;
    BitmapFileHeader file;
    file.bfSize = offBits + imageSize;
    file.bfOffBits = offBits;
    WriteRecord(w, file);
    BitmapInfoHeader header;
    header.biWidth = in.width;
    // A positive height, so the rows are stored bottom-up as delivered.
    header.biHeight = in.height;
    header.biBitCount = static_cast<std::uint16_t>(in.bits);
    header.biSizeImage = imageSize;
    header.biClrUsed = in.bits == 8 ? 256 : 0;
    WriteRecord(w, header);
    if (in.bits == 8)
        for (int i = 0; i < 256; ++i) WriteRecord(w, in.palette[i]);
    out = w.Take();
    return CodecOk();
}

// When every padding byte is zero, the caller's buffer can be written after the header as the
// file's rows without a copy.
bool BmpRowsAsStored(const EncodeInput& in) {
    const std::int64_t stride = in.Stride();
    const std::int64_t rowBytes = std::int64_t{in.width} * (in.bits / 8);
    for (std::int64_t y = 0; y < in.height; ++y)
        for (std::int64_t i = rowBytes; i < stride; ++i)
            if (in.pixels[y * stride + i] != 0) return false;
    return true;
}

Status EncodeBmp(const EncodeInput& in, std::vector<std::uint8_t>& out) {
    if (Status st = EncodeBmpHeader(in, out); !st.Ok()) return st;
    const std::int64_t stride = in.Stride();
    // Rows appended into reserved room: no zero fill of the image that the copy overwrites.
    out.reserve(out.size() + static_cast<std::size_t>(stride * in.height));
    const std::size_t rowBytes = static_cast<std::size_t>(in.width) * (in.bits / 8);
    const std::size_t padding = static_cast<std::size_t>(stride) - rowBytes;
    for (std::int32_t y = 0; y < in.height; ++y) {
        const std::uint8_t* row = in.pixels + y * stride;
        // Pixel bytes are copied and the padding is written as zeros, whatever the caller's buffer
        // holds there.
        out.insert(out.end(), row, row + rowBytes);
        out.insert(out.end(), padding, 0);
    }
    return CodecOk();
}

}  // namespace platform
