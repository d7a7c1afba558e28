#include "platform/codec/jpeg_codec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/codec/jpeg_handles.h"
#include "platform/codec/jpeg_stream.h"
#include "platform/codec/jpeg_strips.h"
#include "platform/messages.h"

namespace platform {

namespace {

// The 8 x 8 blocks of all components of the frame, and whether the frame is arithmetic-coded and
// progressive; false when no frame header is found before the scans.
bool CountJpegBlocks(std::span<const std::uint8_t> file, std::uint64_t& blocks, bool& arithmetic,
                     bool& progressive) {
    const auto be16 = [&](std::size_t at) { return (file[at] << 8) | file[at + 1]; };
    std::size_t pos = 2;
    while (pos + 4 <= file.size()) {
        if (file[pos] != 0xFF) {  // stray bytes before a marker, skipped as the decoder does
            ++pos;
            continue;
        }
        const std::uint8_t marker = file[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
            pos += 2;
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(be16(pos + 2));
        if (length < 2 || marker == 0xDA || marker == 0xD9) return false;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame) {
            pos += 2 + length;
            continue;
        }
        if (length < 8 || pos + 2 + length > file.size()) return false;
        const std::uint64_t height = static_cast<std::uint64_t>(be16(pos + 5));
        const std::uint64_t width = static_cast<std::uint64_t>(be16(pos + 7));
        const int components = file[pos + 9];
        if (components == 0 || length < 8 + 3 * static_cast<std::size_t>(components)) return false;
        int hMax = 1, vMax = 1;
        for (int c = 0; c < components; ++c) {
            const std::uint8_t f = file[pos + 11 + 3 * c];
            hMax = std::max(hMax, f >> 4);
            vMax = std::max(vMax, f & 15);
        }
        blocks = 0;
        for (int c = 0; c < components; ++c) {
            const std::uint8_t f = file[pos + 11 + 3 * c];
            const std::uint64_t h = std::max(1, f >> 4), v = std::max(1, f & 15);
            const std::uint64_t w = (width * h + hMax - 1) / hMax;
            const std::uint64_t rows = (height * v + vMax - 1) / vMax;
            blocks += ((w + 7) / 8) * ((rows + 7) / 8);
        }
        arithmetic = marker >= 0xC9;
        progressive = (marker & 3) == 2;
        return true;
    }
    return false;
}

// The fewest bytes a frame of that many blocks takes. Huffman coding spends at least one bit on
// every block of every component (its DC code); the arithmetic coder takes at least one
// decision per block, and at its most skewed estimate (Qe = 1) it emits a bit per 32768
// decisions.
std::uint64_t LeastJpegBytes(std::uint64_t blocks, bool arithmetic) {
    return arithmetic ? blocks / (32768 * 8) : (blocks + 7) / 8;
}

// An arithmetic-coded frame beyond what Huffman coding could hold in its file may be a blank
// picture, or data cut short: the coder's convention of zeros after the data decodes either to
// the end. It is decoded once at an eighth of its size before a picture of its size is made,
// and refused at the decoder's first complaint (the file ending before its end marker, data
// that is damaged). A progressive one would need its whole picture's coefficients for that (up
// to twice the bytes of the picture), and is refused.
Status ReadThroughArithmetic(ByteSource& file, const ImageInfo& info, bool progressive) {
    if (progressive)
        return CodecFail(CodecCode::kUnsupported,
                         msg::ArithmeticJpegTooDense(info.width, info.height));
    const tjscalingfactor eighth{1, 8};
    const int width = TJSCALED(info.width, eighth), height = TJSCALED(info.height, eighth);
    std::vector<std::uint8_t> small;
    try {
        small.resize(static_cast<std::size_t>(width) * height);
    } catch (const std::bad_alloc&) {
        return CodecFail(CodecCode::kNoMemory);
    }
    JpegPass pass;
    pass.pixelFormat = TJPF_GRAY;
    pass.scaleDenom = 8;
    pass.stopOnWarning = true;
    pass.rows = small.data();
    pass.stride = width;
    pass.width = width;
    pass.height = height;
    if (DecodeJpegPass(file, pass).ok) return CodecOk();
    return CodecFail(CodecCode::kCorrupt, msg::JpegDataDamaged(info.width, info.height));
}

}  // namespace

bool HasJpegSignature(std::span<const std::uint8_t> head) {
    return head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

Status ReadJpegInfo(ByteSource& file, ImageInfo& info) {
    info = ImageInfo{};
    ThreadTjHandle h(TjKind::kDecompressor);
    std::vector<std::uint8_t> head;
    if (!h.get() || !ReadJpegHead(file, head)) return CodecFail(CodecCode::kNoMemory);
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    if (h.Result(tjDecompressHeader3(h.get(), head.data(), static_cast<unsigned long>(head.size()),
                                     &width, &height, &subsamp, &colorspace)) != 0)
        return CodecFail(CodecCode::kCorrupt, h.Error());
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK)
        return CodecFail(CodecCode::kUnsupported, "CMYK JPEG");
    const int bits = colorspace == TJCS_GRAY ? 8 : 24;
    if (Status st = CheckImageSize(bits, width, height); !st.Ok()) return st;
    info.width = width;
    info.height = height;
    info.bits = bits;
    if (bits == 8) {
        FillGreyRamp(info.palette);
        info.paletteEntries = 256;
    }
    std::uint64_t blocks = 0;
    bool arithmetic = false, progressive = false;
    if (CountJpegBlocks(head, blocks, arithmetic, progressive)) {
        if (Status st =
                CheckClaimAgainstFile(info, file.Size(), LeastJpegBytes(blocks, arithmetic));
            !st.Ok())
            return st;
        if (arithmetic && !ClaimFitsFile(info, file.Size(), LeastJpegBytes(blocks, false)))
            return ReadThroughArithmetic(file, info, progressive);
    }
    return CodecOk();
}

Status DecodeJpeg(ByteSource& file, const ImageInfo& info, std::uint8_t* dst, std::size_t dstSize) {
    const std::int64_t stride = info.Stride();
    if (!dst || dstSize < static_cast<std::uint64_t>(info.PixelBytes()))
        return CodecFail(CodecCode::kBadArgument, msg::kPixelBufferTooSmall);
    const int format = info.bits == 8 ? TJPF_GRAY : TJPF_BGR;
    JpegPassResult pass;
    if (DecodeJpegStrips(file, info.width, info.height, format, dst, stride)) {
        pass.ok = true;
    } else {
        // Progressive files with absurd scan counts are refused instead of decoded for minutes.
        JpegPass one;
        one.pixelFormat = format;
        one.rows = dst;
        one.stride = stride;
        one.width = info.width;
        one.height = info.height;
        pass = DecodeJpegPass(file, one);
    }
    const std::size_t rowBytes = static_cast<std::size_t>(info.width) * (info.bits / 8);
    if (static_cast<std::size_t>(stride) > rowBytes) {
        for (std::int32_t y = 0; y < info.height; ++y)
            std::memset(dst + y * stride + rowBytes, 0,
                        static_cast<std::size_t>(stride) - rowBytes);
    }
    if (pass.ok) return CodecOk();
    // A warning means the decoder went on to the end (damaged or cut-short data).
    if (pass.warning) return CodecFail(CodecCode::kIncomplete, pass.message);
    return CodecFail(CodecCode::kCorrupt, pass.message);
}

Status EncodeJpeg(const EncodeInput& in, std::vector<std::uint8_t>& out) {
    out.clear();
    if (Status st = CheckEncodeInput(in); !st.Ok()) return st;
    const std::uint8_t* src = in.pixels;
    std::int64_t stride = in.Stride();
    int format = TJPF_BGR;
    int subsamp = TJSAMP_444;
    std::vector<std::uint8_t> expanded;
    if (in.bits == 8 && IsGreyRamp(in.palette)) {
        format = TJPF_GRAY;
        subsamp = TJSAMP_GRAY;
    } else if (in.bits == 8) {
        // A colour table: the file gets the colours the indexes stand for.
        stride = DibStride(24, in.width);
        expanded.resize(static_cast<std::size_t>(stride * in.height));
        const std::int64_t inStride = in.Stride();
        for (std::int32_t y = 0; y < in.height; ++y) {
            const std::uint8_t* row = in.pixels + y * inStride;
            std::uint8_t* o = expanded.data() + y * stride;
            for (std::int32_t x = 0; x < in.width; ++x) {
                const RgbQuad& q = in.palette[row[x]];
                o[3 * x] = q.rgbBlue;
                o[3 * x + 1] = q.rgbGreen;
                o[3 * x + 2] = q.rgbRed;
            }
        }
        src = expanded.data();
    }

    return CompressJpegStrips(
        JpegJob{src, in.width, in.height, stride, format, subsamp, kJpegQuality}, out);
}

}  // namespace platform
