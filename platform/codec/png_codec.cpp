#include "platform/codec/png_codec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>

#include "platform/codec/png_plain_read.h"
#include "platform/messages.h"

namespace platform {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Error text kept in plain storage: the error handler leaves through longjmp.
struct PngError {
    char message[160] = {};
};

[[noreturn]] void OnError(png_structp png, png_const_charp msg) {
    auto* err = static_cast<PngError*>(png_get_error_ptr(png));
    if (err) {
        std::strncpy(err->message, msg ? msg : "", sizeof err->message - 1);
    }
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

}  // namespace

bool HasPngSignature(std::span<const std::uint8_t> head) {
    return head.size() >= 8 && std::memcmp(head.data(), kSignature, 8) == 0;
}

namespace {

// libpng asks for a chunk's header, its data (8 KB at a time) and its CRC in turn: they come
// from a buffer filled a piece of the file at a time.
void ReadFromSource(png_structp png, png_bytep out, png_size_t n) {
    auto* in = static_cast<SourceReader*>(png_get_io_ptr(png));
    if (in->Read(out, n) != n) png_error(png, "unexpected end of file");
}

struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Why a read stopped without a libpng error. Kept free of strings: the read runs under setjmp.
enum class Refusal { kNone, kSize, kPalette, kRowLayout, kBufferSize, kClaim };

// The bytes of compressed pixels the file holds: its IDAT chunks, as far as the file goes,
// counted up to `enough`.
std::uint64_t IdatBytes(ByteSource& file, std::uint64_t enough) {
    const std::uint64_t size = file.Size();
    SourceReader in(file, 8, std::size_t{64} << 10);
    std::uint64_t total = 0;
    std::uint8_t head[8];
    while (total < enough && in.Read(head, 8) == 8) {
        const std::uint64_t length =
            (std::uint64_t{head[0]} << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
        const std::uint64_t body = in.Position();
        const std::uint64_t present = std::min<std::uint64_t>(length, size - body);
        if (std::memcmp(head + 4, "IDAT", 4) == 0) total += present;
        if (std::memcmp(head + 4, "IEND", 4) == 0 || present < length) break;
        in.Skip(length + 4);
    }
    return total;
}

// Deflate gives at most 258 bytes for a match coded in two bits (one for the length, one for
// the distance): 1032 bytes per byte.
constexpr std::uint64_t kDeflateMaxRatio = 1032;

// Everything a read changes lives here, outside the function that calls setjmp, so it keeps
// its value when libpng leaves through longjmp.
struct PngReadJob {
    ImageInfo* info = nullptr;
    std::uint8_t* dst = nullptr;  // null: header only
    std::size_t dstSize = 0;
    PngError err;
    SourceReader* in = nullptr;
    Refusal refusal = Refusal::kNone;
    std::int64_t headerWidth = 0, headerHeight = 0, headerBits = 0;
    std::uint64_t dataHave = 0, dataNeed = 0;  // compressed pixel bytes held and needed
    int passes = 1;
    std::int32_t rowsDone = 0;  // rows of the first pass
    bool reading = false;
};

// Reads the header and sets up the transforms that give 8-bit indexes/grey or BGR bytes.
bool SetUpRead(png_structp png, png_infop pinfo, PngReadJob& job) {
    png_read_info(png, pinfo);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, pinfo, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    const int bits = (colour & PNG_COLOR_MASK_COLOR) && colour != PNG_COLOR_TYPE_PALETTE ? 24 : 8;
    job.headerWidth = width;
    job.headerHeight = height;
    job.headerBits = bits;
    if (!ImageSizeAllowed(bits, width, height)) {
        job.refusal = Refusal::kSize;
        return false;
    }

    ImageInfo& info = *job.info;
    info = ImageInfo{};
    info.width = static_cast<std::int32_t>(width);
    info.height = static_cast<std::int32_t>(height);
    info.bits = bits;
    // The pixels at the file's depth, filter bytes left out, cannot come from fewer bytes.
    const std::uint64_t fileRow =
        (std::uint64_t{width} * png_get_channels(png, pinfo) * depth + 7) / 8;
    job.dataNeed = fileRow * height / kDeflateMaxRatio;
    job.dataHave = IdatBytes(job.in->Source(), job.dataNeed);
    if (!ClaimFitsFile(info, job.dataHave, job.dataNeed)) {
        job.refusal = Refusal::kClaim;
        return false;
    }
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        png_colorp table = nullptr;
        int entries = 0;
        if (!png_get_PLTE(png, pinfo, &table, &entries) || entries <= 0 || entries > 256) {
            job.refusal = Refusal::kPalette;
            return false;
        }
        for (int i = 0; i < entries; ++i)
            info.palette[i] = RgbQuad{table[i].blue, table[i].green, table[i].red, 0};
        info.paletteEntries = entries;
        if (depth < 8) png_set_packing(png);
    } else if (bits == 8) {
        FillGreyRamp(info.palette);
        info.paletteEntries = 256;
        if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    } else {
        png_set_bgr(png);
    }
    if (depth == 16) png_set_strip_16(png);
    if (colour & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    job.passes = png_set_interlace_handling(png);
    png_read_update_info(png, pinfo);
    const png_size_t rowBytes = png_get_rowbytes(png, pinfo);
    if (rowBytes != static_cast<png_size_t>(info.width) * (bits / 8)) {
        job.refusal = Refusal::kRowLayout;
        return false;
    }
    return true;
}

// False when libpng stopped with an error (the job says where).
bool RunPngRead(PngReadJob& job, png_structp png, png_infop pinfo) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, job.in, ReadFromSource);
    if (!SetUpRead(png, pinfo, job)) return true;
    if (!job.dst) return true;

    const ImageInfo& info = *job.info;
    const std::int64_t stride = info.Stride();
    if (job.dstSize < static_cast<std::uint64_t>(stride * info.height)) {
        job.refusal = Refusal::kBufferSize;
        return true;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(info.width) * (info.bits / 8);
    if (job.passes > 1) {
        std::memset(job.dst, 0, static_cast<std::size_t>(stride * info.height));
    } else if (static_cast<std::size_t>(stride) > rowBytes) {
        for (std::int32_t y = 0; y < info.height; ++y)
            std::memset(job.dst + y * stride + rowBytes, 0,
                        static_cast<std::size_t>(stride) - rowBytes);
    }
    job.reading = true;
    for (int pass = 0; pass < job.passes; ++pass) {
        for (std::int32_t r = 0; r < info.height; ++r) {
            png_read_row(png, job.dst + (info.height - 1 - r) * stride, nullptr);
            if (pass == 0) job.rowsDone = r + 1;
        }
    }
    return true;
}

// Decodes the header and, when dst is given, the rows.
Status ReadPng(ByteSource& file, ImageInfo& info, std::uint8_t* dst, std::size_t dstSize) {
    std::uint8_t head[8] = {};
    if (!HasPngSignature({head, file.ReadAt(0, head, sizeof head)}))
        return CodecFail(CodecCode::kUnknownFormat);
    // The header only needs a small buffer.
    SourceReader in(file, 0, dst ? std::size_t{1} << 20 : std::size_t{64} << 10);
    PngReadJob job;
    job.info = &info;
    job.dst = dst;
    job.dstSize = dstSize;
    job.in = &in;
    ReadStructs s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.err, OnError, OnWarning);
    if (!s.png) return CodecFail(CodecCode::kNoMemory);
    s.info = png_create_info_struct(s.png);
    if (!s.info) return CodecFail(CodecCode::kNoMemory);
    if (RunPngRead(job, s.png, s.info)) {
        switch (job.refusal) {
            case Refusal::kNone:
                return CodecOk();
            case Refusal::kSize:
                return CheckImageSize(job.headerBits, job.headerWidth, job.headerHeight);
            case Refusal::kPalette:
                return CodecFail(CodecCode::kCorrupt, msg::kPngNoUsablePalette);
            case Refusal::kRowLayout:
                return CodecFail(CodecCode::kUnsupported, msg::kPngRowLayoutUnsupported);
            case Refusal::kBufferSize:
                return CodecFail(CodecCode::kBadArgument, msg::kPixelBufferTooSmall);
            case Refusal::kClaim:
                return CheckClaimAgainstFile(info, job.dataHave, job.dataNeed);
        }
    }
    if (!job.reading) return CodecFail(CodecCode::kCorrupt, job.err.message);
    // Interlaced buffers were zeroed before the first pass; plain ones get their missing rows
    // zeroed here.
    if (job.passes == 1) {
        const std::int64_t stride = info.Stride();
        for (std::int32_t r = job.rowsDone; r < info.height; ++r)
            std::memset(dst + (info.height - 1 - r) * stride, 0, static_cast<std::size_t>(stride));
    }
    return CodecFail(CodecCode::kIncomplete, job.err.message);
}

}  // namespace

Status ReadPngInfo(ByteSource& file, ImageInfo& info) {
    return ReadPng(file, info, nullptr, 0);
}

std::size_t PngDecodeRoom(ByteSource& file, const ImageInfo& info) {
    return PlainPngRoom(file, info);
}

Status DecodePng(ByteSource& file, const ImageInfo& info, std::uint8_t* dst, std::size_t dstSize) {
    if (!dst) return CodecFail(CodecCode::kBadArgument, msg::kNoPixelBuffer);
    if (DecodePlainPng(file, info, dst, dstSize)) return CodecOk();
    ImageInfo again;
    Status st = ReadPng(file, again, dst, dstSize);
    if (st.Usable() &&
        (again.width != info.width || again.height != info.height || again.bits != info.bits))
        return CodecFail(CodecCode::kBadArgument, msg::FileChangedAfterHeader("PNG"));
    return st;
}

}  // namespace platform
