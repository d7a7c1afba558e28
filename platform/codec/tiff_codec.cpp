#include "platform/codec/tiff_codec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "platform/codec/tiff_lzw.h"
#include "platform/messages.h"
#include "platform/owned_array.h"
#include "platform/parallel_tasks.h"
#include "platform/picture_limits.h"

namespace platform {

namespace {

// The file in memory (reading) or the growing file (writing), and the last error text.
struct TiffMemory {
    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    std::uint64_t pos = 0;
    std::vector<std::uint8_t>* out = nullptr;
    char message[160] = {};
};

TiffMemory* Mem(thandle_t h) {
    return static_cast<TiffMemory*>(h);
}

tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n) {
    TiffMemory* m = Mem(h);
    const std::uint64_t end = m->out ? m->out->size() : m->size;
    const std::uint8_t* base = m->out ? m->out->data() : m->data;
    if (n <= 0 || m->pos >= end) return 0;
    const std::uint64_t k = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), end - m->pos);
    std::memcpy(buf, base + m->pos, static_cast<std::size_t>(k));
    m->pos += k;
    return static_cast<tmsize_t>(k);
}

tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t n) {
    TiffMemory* m = Mem(h);
    if (!m->out || n < 0) return -1;
    const std::uint64_t end = m->pos + static_cast<std::uint64_t>(n);
    const auto* bytes = static_cast<const std::uint8_t*>(buf);
    try {
        if (m->pos == m->out->size()) {
            // Appended: the bytes go in once (a resize would clear them first).
            m->out->insert(m->out->end(), bytes, bytes + n);
            m->pos = end;
            return n;
        }
        if (end > m->out->size()) m->out->resize(static_cast<std::size_t>(end));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (n) std::memcpy(m->out->data() + m->pos, buf, static_cast<std::size_t>(n));
    m->pos = end;
    return n;
}

toff_t SeekProc(thandle_t h, toff_t off, int whence) {
    TiffMemory* m = Mem(h);
    const std::uint64_t end = m->out ? m->out->size() : m->size;
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = m->pos;
    else if (whence == SEEK_END)
        base = end;
    else if (whence != SEEK_SET)
        return static_cast<toff_t>(-1);
    const std::uint64_t to = base + off;
    if (to < base) return static_cast<toff_t>(-1);
    // Reading never goes past the data; writing may leave a gap, filled on the next write.
    if (!m->out && to > end) return static_cast<toff_t>(-1);
    m->pos = to;
    return to;
}

int CloseProc(thandle_t) {
    return 0;
}

toff_t SizeProc(thandle_t h) {
    TiffMemory* m = Mem(h);
    return m->out ? m->out->size() : m->size;
}

int MapProc(thandle_t h, void** base, toff_t* size) {
    TiffMemory* m = Mem(h);
    if (m->out) return 0;
    *base = const_cast<std::uint8_t*>(m->data);
    *size = m->size;
    return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// user: the handle's message, 160 characters; the first error is kept.
int OnError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* message = static_cast<char*>(user);
    if (message && message[0] == 0) {
        char text[128];
        std::vsnprintf(text, sizeof text, fmt, ap);
        std::snprintf(message, sizeof TiffMemory::message, "%s: %s", module ? module : "TIFF",
                      text);
    }
    return 1;  // handled: nothing goes to stderr
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// A file being read: libtiff reads it where it lies, through the source, a strip or a tile at a
// time (it is not mapped, so nothing holds the whole file). Each handle has its own position; the
// handles of the threads that read strips share the source.
struct TiffInput {
    ByteSource* source = nullptr;
    std::uint64_t size = 0;
    std::uint64_t pos = 0;
    char message[160] = {};
};

TiffInput* In(thandle_t h) {
    return static_cast<TiffInput*>(h);
}

tmsize_t ReadInProc(thandle_t h, void* buf, tmsize_t n) {
    TiffInput* in = In(h);
    if (n <= 0 || in->pos >= in->size) return 0;
    const std::uint64_t k =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(n), in->size - in->pos);
    const std::size_t got = in->source->ReadAt(in->pos, buf, static_cast<std::size_t>(k));
    in->pos += got;
    return static_cast<tmsize_t>(got);
}

tmsize_t WriteInProc(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t SeekInProc(thandle_t h, toff_t off, int whence) {
    TiffInput* in = In(h);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = in->pos;
    else if (whence == SEEK_END)
        base = in->size;
    else if (whence != SEEK_SET)
        return static_cast<toff_t>(-1);
    const std::uint64_t to = base + off;
    if (to < base || to > in->size) return static_cast<toff_t>(-1);
    in->pos = to;
    return to;
}

toff_t SizeInProc(thandle_t h) {
    return In(h)->size;
}

int NoMapProc(thandle_t, void**, toff_t*) {
    return 0;
}

TIFFOpenOptions* NewOpenOptions(char* message) {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(opts, OnError, message);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, OnWarning, message);
    // No single block beyond the pixel cap plus room for 16-bit samples.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, static_cast<tmsize_t>(3) << 30);
    return opts;
}

TiffHandle Open(TiffMemory& m, const char* mode) {
    TIFFOpenOptions* opts = NewOpenOptions(m.message);
    if (!opts) return nullptr;
    TIFF* t = TIFFClientOpenExt("memory", mode, &m, ReadProc, WriteProc, SeekProc, CloseProc,
                                SizeProc, MapProc, UnmapProc, opts);
    TIFFOpenOptionsFree(opts);
    return TiffHandle(t);
}

TiffHandle OpenInput(TiffInput& in, ByteSource& source) {
    in.source = &source;
    in.size = source.Size();
    in.pos = 0;
    TIFFOpenOptions* opts = NewOpenOptions(in.message);
    if (!opts) return nullptr;
    TIFF* t = TIFFClientOpenExt("file", "rm", &in, ReadInProc, WriteInProc, SeekInProc, CloseProc,
                                SizeInProc, NoMapProc, UnmapProc, opts);
    TIFFOpenOptionsFree(opts);
    return TiffHandle(t);
}

enum class Mode { kGrey, kPalette, kRgb, kRgba };

struct Layout {
    std::uint32_t width = 0, height = 0;
    std::uint16_t spp = 1, bps = 1, photometric = 0;
    Mode mode = Mode::kRgba;
    std::uint64_t scanline = 0;
    std::string damage;  // what the header step left out, reported by the decode
};

// How many strip (or tile) offsets the first directory lists; 0 when the entry cannot be found.
// libtiff takes as many as the picture has and passes over the rest without a word.
std::uint64_t ListedOffsets(const TiffInput& in, bool tiles) {
    const std::uint64_t size = in.size;
    if (size < 16) return 0;
    std::uint8_t d[8] = {};
    if (in.source->ReadAt(0, d, 1) != 1) return 0;
    const bool intel = d[0] == 'I';
    const auto get = [&](std::uint64_t at, int bytes) -> std::uint64_t {
        if (at > size || size - at < static_cast<std::uint64_t>(bytes)) return 0;
        if (in.source->ReadAt(at, d, static_cast<std::size_t>(bytes)) !=
            static_cast<std::size_t>(bytes))
            return 0;
        std::uint64_t v = 0;
        for (int k = 0; k < bytes; ++k) v |= std::uint64_t{d[intel ? k : bytes - 1 - k]} << (8 * k);
        return v;
    };
    const bool big = get(2, 2) == 43;
    const std::uint64_t ifd = big ? get(8, 8) : get(4, 4);
    const std::uint64_t entries = get(ifd, big ? 8 : 2);
    const std::uint64_t first = ifd + (big ? 8 : 2), entrySize = big ? 20 : 12;
    const std::uint16_t tag = tiles ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS;
    for (std::uint64_t i = 0; i < entries && first + i * entrySize < size; ++i) {
        const std::uint64_t at = first + i * entrySize;
        if (get(at, 2) == tag) return get(at + 4, big ? 8 : 4);
    }
    return 0;
}

// The bytes of the strips or tiles the file holds, each as far as the file goes. Data is
// counted once however many strips point at it.
std::uint64_t StripBytes(TIFF* t, std::uint64_t fileSize) {
    const std::uint64_t count = TIFFIsTiled(t) ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    // The offsets are in the file: there are no more of them with data than it has bytes.
    const std::uint64_t listed = std::min(count, fileSize);
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < listed && total < fileSize; ++i) {
        const std::uint64_t at = TIFFGetStrileOffset(t, static_cast<std::uint32_t>(i));
        const std::uint64_t bytes = TIFFGetStrileByteCount(t, static_cast<std::uint32_t>(i));
        if (at < fileSize) total += std::min(bytes, fileSize - at);
    }
    return std::min(total, fileSize);
}

std::uint16_t Compression(TIFF* t) {
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    return compression;
}

// The lossless codings of everyday files, whose output is bounded by their input.
bool IsCommonLosslessCoding(std::uint16_t compression) {
    switch (compression) {
        case COMPRESSION_NONE:
        case COMPRESSION_LZW:
        case COMPRESSION_DEFLATE:
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_PACKBITS:
            return true;
        default:
            return false;
    }
}

// The fewest bytes of strips or tiles a picture of this layout takes in its compression. Plain
// data may lack up to half of its rows (they are filled); deflate gives at most 1032 bytes a
// byte, LZW 2731 (a code of w bits stands for at most 2^w bytes), PackBits 64 (a run of 128 in
// two bytes); JPEG spends a bit at least on every 8 x 8 block, the fax codings on every row.
// Other codings are allowed 65536 bytes a byte.
std::uint64_t LeastTiffBytes(TIFF* t, const Layout& lay) {
    const std::uint16_t compression = Compression(t);
    const std::uint64_t w = lay.width, h = lay.height;
    switch (compression) {
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
            return (h + 7) / 8;
        case COMPRESSION_JPEG:
        case COMPRESSION_OJPEG:
            return (w + 7) / 8 * ((h + 7) / 8) / 8;
        default:
            break;
    }
    std::uint64_t raw = (w * lay.spp * lay.bps + 7) / 8 * h;
    std::uint16_t subX = 1, subY = 1;
    if (lay.photometric == PHOTOMETRIC_YCBCR && lay.spp == 3 &&
        TIFFGetFieldDefaulted(t, TIFFTAG_YCBCRSUBSAMPLING, &subX, &subY) && subX && subY) {
        // Each subX x subY block holds its luma samples and one sample of each chroma.
        const std::uint64_t blocks = (w + subX - 1) / subX * ((h + subY - 1) / subY);
        raw = (blocks * (std::uint64_t{subX} * subY + 2) * lay.bps + 7) / 8;
    }
    switch (compression) {
        case COMPRESSION_NONE:
            return (raw + 1) / 2;
        case COMPRESSION_LZW:
            return raw / 2731;
        case COMPRESSION_DEFLATE:
        case COMPRESSION_ADOBE_DEFLATE:
            return raw / 1032;
        case COMPRESSION_PACKBITS:
            return raw / 64;
        default:
            return raw / 65536;
    }
}

Status BreaksOff(const Layout& lay, std::uint64_t at, bool tiles) {
    return CodecFail(CodecCode::kCorrupt, msg::TiffDataBreaksOff(lay.width, lay.height, tiles,
                                                                 static_cast<std::int64_t>(at)));
}

// At most this many bytes of each tile are decoded when a file is read through.
constexpr std::uint64_t kReadThroughTileBytes = std::uint64_t{4} << 20;

// Fax codings and the rarer ones can hold a very large picture in a few bytes, so their bound
// says little. A picture of theirs beyond what deflate could give from the file is read through
// once before a picture of its size is made, whatever road its pixels take later: strips a row
// at a time (it must hold at least half of its rows), tiles one at a time (at least half of
// them must decode).
Status ReadThroughLooseCoding(TIFF* t, const TiffInput& m, const Layout& lay,
                              const ImageInfo& info) {
    const std::uint16_t compression = Compression(t);
    if (IsCommonLosslessCoding(compression) || compression == COMPRESSION_JPEG ||
        compression == COMPRESSION_OJPEG)
        return CodecOk();
    // The RGBA reader's copy is 32-bit whatever the picture delivers.
    const std::uint64_t bytes = static_cast<std::uint64_t>(
        lay.mode == Mode::kRgba ? PictureRowsBytes(32, info.width, info.height)
                                : info.PixelBytes());
    if (bytes <= kSmallPictureBytes || bytes / 1032 <= m.size) return CodecOk();
    std::vector<std::uint8_t> buffer;
    if (TIFFIsTiled(t)) {
        const std::uint64_t tiles = TIFFNumberOfTiles(t);
        const std::uint64_t part = std::min(TIFFTileSize64(t), kReadThroughTileBytes);
        try {
            buffer.resize(static_cast<std::size_t>(part));
        } catch (const std::bad_alloc&) {
            return CodecFail(CodecCode::kNoMemory);
        }
        for (std::uint64_t i = 0; i < tiles; ++i) {
            if (TIFFReadEncodedTile(t, static_cast<std::uint32_t>(i), buffer.data(),
                                    static_cast<tmsize_t>(part)) >= 0)
                continue;
            if (i >= (tiles + 1) / 2) break;
            return BreaksOff(lay, i, true);
        }
        return CodecOk();
    }
    try {
        buffer.resize(static_cast<std::size_t>(TIFFScanlineSize64(t)));
    } catch (const std::bad_alloc&) {
        return CodecFail(CodecCode::kNoMemory);
    }
    for (std::uint32_t y = 0; y < lay.height; ++y) {
        if (TIFFReadScanline(t, buffer.data(), y, 0) >= 0) continue;
        if (y >= (lay.height + 1) / 2) break;
        return BreaksOff(lay, y, false);
    }
    return CodecOk();
}

Status ReadLayout(TIFF* t, const TiffInput& m, Layout& lay, ImageInfo& info) {
    info = ImageInfo{};
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &lay.width) ||
        !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &lay.height))
        return CodecFail(CodecCode::kCorrupt, msg::kTiffNoPictureSize);
    std::uint16_t planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
    std::uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &lay.spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &lay.bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
    if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &lay.photometric))
        lay.photometric = lay.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;

    const bool plain = !TIFFIsTiled(t) && orientation == ORIENTATION_TOPLEFT &&
                       format == SAMPLEFORMAT_UINT &&
                       (planar == PLANARCONFIG_CONTIG || lay.spp == 1) && lay.spp >= 1;
    const std::uint16_t bps = lay.bps;
    const bool packed = bps == 1 || bps == 2 || bps == 4;
    if (plain &&
        (lay.photometric == PHOTOMETRIC_MINISBLACK || lay.photometric == PHOTOMETRIC_MINISWHITE) &&
        ((packed && lay.spp == 1) || bps == 8 || bps == 16)) {
        lay.mode = Mode::kGrey;
    } else if (plain && lay.photometric == PHOTOMETRIC_PALETTE && lay.spp == 1 &&
               (packed || bps == 8)) {
        lay.mode = Mode::kPalette;
    } else if (plain && lay.photometric == PHOTOMETRIC_RGB && lay.spp >= 3 &&
               (bps == 8 || bps == 16)) {
        lay.mode = Mode::kRgb;
    } else {
        lay.mode = Mode::kRgba;
        char why[1024] = {};
        if (!TIFFRGBAImageOK(t, why))
            return CodecFail(CodecCode::kUnsupported, std::string("TIFF: ") + why);
    }

    const int bits = lay.mode == Mode::kGrey || lay.mode == Mode::kPalette ? 8 : 24;
    if (Status st = CheckImageSize(bits, lay.width, lay.height); !st.Ok()) return st;
    // The RGBA reader needs a 32-bit copy of the whole picture: it is capped as well.
    if (lay.mode == Mode::kRgba) {
        if (Status st = CheckImageSize(32, lay.width, lay.height); !st.Ok()) return st;
    } else {
        lay.scanline = TIFFScanlineSize64(t);
        const std::uint64_t expect =
            (static_cast<std::uint64_t>(lay.width) * lay.spp * bps + 7) / 8;
        if (lay.scanline != expect) return CodecFail(CodecCode::kCorrupt, msg::kTiffBadRowSize);
    }

    info.width = static_cast<std::int32_t>(lay.width);
    info.height = static_cast<std::int32_t>(lay.height);
    info.bits = bits;
    const bool tiles = TIFFIsTiled(t);
    const std::uint64_t used = tiles ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    if (const std::uint64_t listed = ListedOffsets(m, tiles); listed > used)
        lay.damage = msg::TiffExtraStrips(static_cast<std::int64_t>(listed),
                                          static_cast<std::int64_t>(used), tiles);
    if (lay.mode == Mode::kGrey) {
        FillGreyRamp(info.palette);
        info.paletteEntries = 256;
    } else if (lay.mode == Mode::kPalette) {
        std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!TIFFGetField(t, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
            return CodecFail(CodecCode::kCorrupt, msg::kTiffPaletteWithoutTable);
        const int entries = 1 << bps;
        // Some writers store 8-bit values in the 16-bit map.
        bool eightBit = true;
        for (int i = 0; i < entries; ++i)
            if (red[i] > 255 || green[i] > 255 || blue[i] > 255) eightBit = false;
        const int shift = eightBit ? 0 : 8;
        for (int i = 0; i < entries; ++i)
            info.palette[i] = RgbQuad{static_cast<std::uint8_t>(blue[i] >> shift),
                                      static_cast<std::uint8_t>(green[i] >> shift),
                                      static_cast<std::uint8_t>(red[i] >> shift), 0};
        info.paletteEntries = entries;
    }
    return CheckClaimAgainstFile(info, StripBytes(t, m.size), LeastTiffBytes(t, lay));
}

std::uint8_t High(const std::uint8_t* line, std::size_t sample) {
    std::uint16_t v;
    std::memcpy(&v, line + 2 * sample, 2);
    return static_cast<std::uint8_t>(v >> 8);
}

void ConvertLine(const Layout& lay, const std::uint8_t* line, std::uint8_t* out) {
    const std::uint32_t w = lay.width;
    const std::size_t spp = lay.spp;
    const int bps = lay.bps;
    if (lay.mode == Mode::kRgb) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::size_t s = x * spp;
            if (bps == 8) {
                out[3 * x] = line[s + 2];
                out[3 * x + 1] = line[s + 1];
                out[3 * x + 2] = line[s];
            } else {
                out[3 * x] = High(line, s + 2);
                out[3 * x + 1] = High(line, s + 1);
                out[3 * x + 2] = High(line, s);
            }
        }
        return;
    }
    if (bps == 8) {
        for (std::uint32_t x = 0; x < w; ++x) out[x] = line[x * spp];
    } else if (bps == 16) {
        for (std::uint32_t x = 0; x < w; ++x) out[x] = High(line, x * spp);
    } else {
        const int perByte = 8 / bps;
        const int mask = (1 << bps) - 1;
        for (std::uint32_t x = 0; x < w; ++x) {
            const int shift = 8 - bps * (1 + static_cast<int>(x % perByte));
            const int v = (line[x / perByte] >> shift) & mask;
            out[x] = static_cast<std::uint8_t>(lay.mode == Mode::kGrey ? v * 255 / mask : v);
        }
    }
    if (lay.mode == Mode::kGrey && lay.photometric == PHOTOMETRIC_MINISWHITE)
        for (std::uint32_t x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>(255 - out[x]);
}

// Rows of 8-bit samples read into place: RGB becomes BGR, min-is-white is inverted.
void FixLineInPlace(const Layout& lay, std::uint8_t* row) {
    const std::uint32_t w = lay.width;
    if (lay.mode == Mode::kRgb) {
        for (std::uint32_t x = 0; x < w; ++x) std::swap(row[3 * x], row[3 * x + 2]);
    } else if (lay.mode == Mode::kGrey && lay.photometric == PHOTOMETRIC_MINISWHITE) {
        for (std::uint32_t x = 0; x < w; ++x) row[x] = static_cast<std::uint8_t>(255 - row[x]);
    }
}

Status ReadRows(TIFF* t, const TiffInput& m, const Layout& lay, const ImageInfo& info,
                std::uint8_t* dst) {
    const std::int64_t stride = info.Stride();
    const std::size_t rowBytes = static_cast<std::size_t>(info.width) * (info.bits / 8);
    // 8-bit samples laid out as delivered are read straight into the row and fixed in place.
    const bool direct = lay.bps == 8 && lay.scanline == rowBytes;
    std::vector<std::uint8_t> line;
    try {
        if (!direct) line.resize(static_cast<std::size_t>(lay.scanline));
    } catch (const std::bad_alloc&) {
        return CodecFail(CodecCode::kNoMemory);
    }
    for (std::uint32_t y = 0; y < lay.height; ++y) {
        std::uint8_t* out = dst + (info.height - 1 - static_cast<std::int64_t>(y)) * stride;
        if (TIFFReadScanline(t, direct ? out : line.data(), y, 0) < 0) {
            for (std::uint32_t k = y; k < lay.height; ++k)
                std::memset(dst + (info.height - 1 - static_cast<std::int64_t>(k)) * stride, 0,
                            static_cast<std::size_t>(stride));
            return CodecFail(CodecCode::kIncomplete, m.message);
        }
        if (direct) {
            FixLineInPlace(lay, out);
        } else {
            ConvertLine(lay, line.data(), out);
        }
        if (static_cast<std::size_t>(stride) > rowBytes)
            std::memset(out + rowBytes, 0, static_cast<std::size_t>(stride) - rowBytes);
    }
    return CodecOk();
}

// Strips are coded independently, so a large picture's strips are decoded on several threads,
// each with its own handle over the same bytes, a run of whole strips apiece. True when every
// strip was read whole; on any failure the caller reads the rows again in order, so damaged
// files keep their rows and messages from one reader.
constexpr std::int64_t kThreadedStripsBytes = std::int64_t{4} << 20;
constexpr std::uint64_t kThreadedStripBytes = std::uint64_t{4} << 20;

bool ReadStripsOnThreads(TIFF* t, ByteSource& file, const Layout& lay, const ImageInfo& info,
                         std::uint8_t* dst) {
    if (!IsCommonLosslessCoding(Compression(t))) return false;
    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    const std::uint32_t strips = TIFFNumberOfStrips(t);
    if (info.PixelBytes() < kThreadedStripsBytes || TIFFIsTiled(t) || strips < 2 ||
        rowsPerStrip == 0 || std::uint64_t{rowsPerStrip} * (strips - 1) >= lay.height ||
        std::uint64_t{rowsPerStrip} * strips < lay.height)
        return false;
    // Each thread holds one strip: strips of a few rows (the usual) are read so.
    if (lay.scanline * rowsPerStrip > kThreadedStripBytes) return false;
    const std::int64_t stride = info.Stride();
    const std::size_t rowBytes = static_cast<std::size_t>(info.width) * (info.bits / 8);
    const bool direct = lay.bps == 8 && lay.scanline == rowBytes;
    const auto lineBytes = static_cast<std::size_t>(lay.scanline);
    constexpr std::uint32_t kRuns = 4 * kMaxTaskThreads;
    const std::uint32_t runs = std::min(strips, kRuns);
    return RunTasks(runs, [&](std::size_t run) {
        TiffInput m;
        TiffHandle own = OpenInput(m, file);
        if (!own || TIFFNumberOfStrips(own.get()) != strips) return false;
        std::vector<std::uint8_t> buffer(lineBytes * rowsPerStrip);
        const auto first = static_cast<std::uint32_t>(std::uint64_t{strips} * run / runs);
        const auto end = static_cast<std::uint32_t>(std::uint64_t{strips} * (run + 1) / runs);
        for (std::uint32_t s = first; s < end; ++s) {
            const std::uint32_t top = s * rowsPerStrip;
            const std::uint32_t rows = std::min(rowsPerStrip, lay.height - top);
            const tmsize_t want = static_cast<tmsize_t>(lineBytes * rows);
            if (TIFFReadEncodedStrip(own.get(), s, buffer.data(), want) != want) return false;
            for (std::uint32_t r = 0; r < rows; ++r) {
                const std::uint8_t* line = buffer.data() + lineBytes * r;
                std::uint8_t* out = dst + (info.height - 1 - std::int64_t{top + r}) * stride;
                if (direct) {
                    std::memcpy(out, line, rowBytes);
                    FixLineInPlace(lay, out);
                } else {
                    ConvertLine(lay, line, out);
                }
                if (static_cast<std::size_t>(stride) > rowBytes)
                    std::memset(out + rowBytes, 0, static_cast<std::size_t>(stride) - rowBytes);
            }
        }
        return true;
    });
}

// The RGBA reader's rows are read a band at a time (the whole picture at 32 bits would be a
// third larger than the picture itself); it stops at the first strip or tile it cannot read. A
// band is at least a whole strip or row of tiles where that takes at most kRgbaUnitBytes: the
// reader decodes every strip or tile a band touches, so a band that ends inside a row of tiles
// has that row decoded again for the next band (tiles 256 rows high under bands of 174 rows
// decoded each tile twice over, half the speed of OpenCV's reader).
constexpr std::uint64_t kRgbaBandBytes = std::uint64_t{4} << 20;
constexpr std::uint64_t kRgbaUnitBytes = std::uint64_t{32} << 20;

Status ReadRgba(TIFF* t, const TiffInput& m, const ImageInfo& info, std::uint8_t* dst) {
    char why[1024] = {};
    // An uncompressed tile read from a file (not mapped) lands in a raw buffer libtiff rounds up
    // to whole kilobytes, which its tile reader then takes for a wrong byte count: the raw
    // buffer is given the tile's own size.
    std::unique_ptr<std::uint8_t[]> rawTile;
    if (TIFFIsTiled(t) && Compression(t) == COMPRESSION_NONE) {
        const std::uint64_t tile = TIFFTileSize64(t);
        rawTile.reset(new (std::nothrow) std::uint8_t[tile ? tile : 1]);
        if (!rawTile) return CodecFail(CodecCode::kNoMemory);
        if (tile > 0 && !TIFFReadBufferSetup(t, rawTile.get(), static_cast<tmsize_t>(tile)))
            return CodecFail(CodecCode::kNoMemory);
    }
    TIFFRGBAImage img;
    if (!TIFFRGBAImageBegin(&img, t, 1, why))
        return CodecFail(CodecCode::kUnsupported, std::string("TIFF: ") + why);
    img.req_orientation = ORIENTATION_TOPLEFT;
    // Rows are read by their place in the file; a file stored bottom row first gives each read
    // upside down.
    const bool bottomFirst =
        img.orientation == ORIENTATION_BOTLEFT || img.orientation == ORIENTATION_BOTRIGHT ||
        img.orientation == ORIENTATION_LEFTBOT || img.orientation == ORIENTATION_RIGHTBOT;
    const std::int64_t stride = info.Stride();
    const auto out = [&](std::uint32_t fileRow) {
        return dst + (bottomFirst ? fileRow : info.height - 1 - std::int64_t{fileRow}) * stride;
    };
    const auto width = static_cast<std::uint32_t>(info.width);
    const auto height = static_cast<std::uint32_t>(info.height);
    // Bands are whole strips or rows of tiles where they fit, so a failed band can be read again
    // one strip or tile row at a time to find the first that fails.
    std::uint32_t unit = 0;
    if (!TIFFGetFieldDefaulted(t, TIFFIsTiled(t) ? TIFFTAG_TILELENGTH : TIFFTAG_ROWSPERSTRIP,
                               &unit) ||
        unit == 0 || unit > height)
        unit = height;
    std::uint32_t band = static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(kRgbaBandBytes / (4 * std::uint64_t{width}), 1, height));
    if (band >= unit)
        band = band / unit * unit;
    else if (4 * std::uint64_t{width} * unit <= kRgbaUnitBytes)
        band = unit;
    std::unique_ptr<std::uint32_t[]> raster(new (std::nothrow)
                                                std::uint32_t[std::size_t{width} * band]);
    if (!raster) {
        TIFFRGBAImageEnd(&img);
        return CodecFail(CodecCode::kNoMemory);
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    // Reads rows [top, top + rows) of the file into place; false when the reader failed.
    const auto read = [&](std::uint32_t top, std::uint32_t rows) {
        img.row_offset = static_cast<int>(top);
        if (!TIFFRGBAImageGet(&img, raster.get(), width, rows)) return false;
        for (std::uint32_t r = 0; r < rows; ++r) {
            const std::uint32_t* in = raster.get() + std::size_t{r} * width;
            std::uint8_t* row = out(bottomFirst ? top + rows - 1 - r : top + r);
            for (std::uint32_t x = 0; x < width; ++x) {
                row[3 * x] = static_cast<std::uint8_t>(TIFFGetB(in[x]));
                row[3 * x + 1] = static_cast<std::uint8_t>(TIFFGetG(in[x]));
                row[3 * x + 2] = static_cast<std::uint8_t>(TIFFGetR(in[x]));
            }
            std::memset(row + rowBytes, 0, static_cast<std::size_t>(stride) - rowBytes);
        }
        return true;
    };
    std::uint32_t done = 0;  // rows read
    while (done < height) {
        const std::uint32_t end = done + std::min(band, height - done);
        if (read(done, end - done)) {
            done = end;
            continue;
        }
        if (end - done > unit)
            while (done < end && read(done, std::min(unit, end - done)))
                done = std::min(done + unit, end);
        if (done < end) break;
    }
    TIFFRGBAImageEnd(&img);
    if (done >= height) return CodecOk();
    for (std::uint32_t y = done; y < height; ++y)
        std::memset(out(y), 0, static_cast<std::size_t>(stride));
    return CodecFail(CodecCode::kIncomplete, m.message);
}

// ---- writing ----

// Strips of about 8 KB of rows (at least one row), as libtiff lays them out by default and
// readers expect; pieces of whole strips, about 1 MB of rows each, are coded on the threads.
// Strips are coded on their own, so the file is the same however the pieces fall.
constexpr std::size_t kStripBytes = 8192;
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

struct StripLayout {
    std::size_t rowBytes = 0;
    std::uint32_t rowsPerStrip = 0;
    std::uint32_t strips = 0;
    std::uint32_t stripsPerPiece = 0;
};

StripLayout StripLayoutFor(const EncodeInput& in) {
    StripLayout lay;
    const auto height = static_cast<std::uint32_t>(in.height);
    lay.rowBytes = static_cast<std::size_t>(in.width) * static_cast<std::size_t>(in.bits / 8);
    lay.rowsPerStrip =
        static_cast<std::uint32_t>(std::clamp<std::size_t>(kStripBytes / lay.rowBytes, 1, height));
    lay.strips = (height + lay.rowsPerStrip - 1) / lay.rowsPerStrip;
    const std::size_t stripBytes = lay.rowBytes * lay.rowsPerStrip;
    lay.stripsPerPiece = static_cast<std::uint32_t>(
        std::clamp<std::size_t>(kPieceBytes / stripBytes, 1, lay.strips));
    return lay;
}

// The coded strips of one piece, one after the other.
struct CodedStrips {
    ByteBuffer bytes;
    std::size_t used = 0;
    std::vector<std::size_t> sizes;
};

// Coders handed from piece to piece, so that no more are made than threads run (each holds a
// 2 MB table).
class SpareCoders {
  public:
    std::unique_ptr<TiffLzwCoder> Take() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (spare_.empty()) return std::make_unique<TiffLzwCoder>();
        std::unique_ptr<TiffLzwCoder> c = std::move(spare_.back());
        spare_.pop_back();
        return c;
    }
    void GiveBack(std::unique_ptr<TiffLzwCoder> c) {
        const std::lock_guard<std::mutex> lock(mutex_);
        spare_.push_back(std::move(c));
    }

  private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<TiffLzwCoder>> spare_;
};

// Picture row `top` (counted from the top) as the file stores it: RGB samples, or grey levels
// or indexes; with `difference`, each sample less the same sample of the pixel to its left (the
// horizontal predictor), the first pixel as it stands.
void FileRow(const EncodeInput& in, const StripLayout& lay, bool difference, std::uint32_t top,
             std::uint8_t* out) {
    const std::uint8_t* row = in.pixels + (in.height - 1 - std::int64_t{top}) * in.Stride();
    const std::size_t n = lay.rowBytes;
    const std::size_t spp = static_cast<std::size_t>(in.bits / 8);
    if (difference) {
        // Differences are taken channel by channel, so the BGR order can change after them.
        std::memcpy(out, row, std::min(spp, n));
        for (std::size_t i = spp; i < n; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - row[i - spp]);
    } else {
        std::memcpy(out, row, n);
    }
    if (spp == 3)
        for (std::size_t i = 0; i < n; i += 3) std::swap(out[i], out[i + 2]);
}

bool CodeStrips(const EncodeInput& in, const StripLayout& lay, bool difference, std::uint32_t piece,
                SpareCoders& coders, CodedStrips& result) {
    const std::uint32_t first = piece * lay.stripsPerPiece;
    const std::uint32_t last = std::min(lay.strips, first + lay.stripsPerPiece);
    const auto height = static_cast<std::uint32_t>(in.height);
    const std::uint32_t top = first * lay.rowsPerStrip;
    const std::uint32_t bottom = std::min(height, last * lay.rowsPerStrip);
    std::size_t most = 0;
    for (std::uint32_t s = first; s < last; ++s)
        most += TiffLzwCoder::MaxCodedBytes(
            lay.rowBytes * (std::min(height, (s + 1) * lay.rowsPerStrip) - s * lay.rowsPerStrip));
    std::vector<std::uint8_t> line(lay.rowBytes);
    result.sizes.reserve(last - first);
    if (!result.bytes.AllocateForOverwrite(most)) return false;
    std::unique_ptr<TiffLzwCoder> coder = coders.Take();
    if (!coder->Ready()) return false;
    for (std::uint32_t y = top; y < bottom; ++y) {
        if ((y - top) % lay.rowsPerStrip == 0) coder->Begin(result.bytes.data() + result.used);
        FileRow(in, lay, difference, y, line.data());
        coder->Add(line.data(), line.size());
        if ((y - top + 1) % lay.rowsPerStrip == 0 || y + 1 == bottom) {
            const std::size_t size = coder->End();
            result.sizes.push_back(size);
            result.used += size;
        }
    }
    coders.GiveBack(std::move(coder));
    return true;
}

}  // namespace

bool HasTiffSignature(std::span<const std::uint8_t> head) {
    if (head.size() < 4) return false;
    const bool intel =
        head[0] == 'I' && head[1] == 'I' && head[3] == 0 && (head[2] == 42 || head[2] == 43);
    const bool motorola =
        head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43);
    return intel || motorola;
}

namespace {

bool StartsAsTiff(ByteSource& file) {
    std::uint8_t head[4] = {};
    return HasTiffSignature({head, file.ReadAt(0, head, sizeof head)});
}

}  // namespace

Status ReadTiffInfo(ByteSource& file, ImageInfo& info) {
    info = ImageInfo{};
    if (!StartsAsTiff(file)) return CodecFail(CodecCode::kUnknownFormat);
    TiffInput m;
    TiffHandle t = OpenInput(m, file);
    if (!t) return CodecFail(CodecCode::kCorrupt, m.message);
    Layout lay;
    if (Status st = ReadLayout(t.get(), m, lay, info); !st.Ok()) return st;
    return ReadThroughLooseCoding(t.get(), m, lay, info);
}

Status DecodeTiff(ByteSource& file, const ImageInfo& info, std::uint8_t* dst, std::size_t dstSize) {
    if (!dst || dstSize < static_cast<std::uint64_t>(info.PixelBytes()))
        return CodecFail(CodecCode::kBadArgument, msg::kPixelBufferTooSmall);
    if (!StartsAsTiff(file)) return CodecFail(CodecCode::kUnknownFormat);
    TiffInput m;
    TiffHandle t = OpenInput(m, file);
    if (!t) return CodecFail(CodecCode::kCorrupt, m.message);
    Layout lay;
    ImageInfo again;
    if (Status st = ReadLayout(t.get(), m, lay, again); !st.Ok()) return st;
    if (again.width != info.width || again.height != info.height || again.bits != info.bits)
        return CodecFail(CodecCode::kBadArgument, msg::FileChangedAfterHeader("TIFF"));
    Status st = lay.mode == Mode::kRgba ? ReadRgba(t.get(), m, info, dst)
                : ReadStripsOnThreads(t.get(), file, lay, info, dst)
                    ? CodecOk()
                    : ReadRows(t.get(), m, lay, info, dst);
    if (!lay.damage.empty()) MarkDamaged(lay.damage, st);
    return st;
}

Status EncodeTiff(const EncodeInput& in, std::vector<std::uint8_t>& out) {
    out.clear();
    if (Status st = CheckEncodeInput(in); !st.Ok()) return st;
    const bool grey = in.bits == 8 && IsGreyRamp(in.palette);
    const int spp = in.bits == 24 ? 3 : 1;
    const StripLayout lay = StripLayoutFor(in);
    // Differences of neighbouring samples: colour and grey levels, not colour indexes.
    const bool difference = in.bits == 24 || grey;
    std::vector<CodedStrips> pieces;
    try {
        pieces.resize((lay.strips + lay.stripsPerPiece - 1) / lay.stripsPerPiece);
    } catch (const std::bad_alloc&) {
        return CodecFail(CodecCode::kNoMemory);
    }
    SpareCoders coders;
    if (!RunTasks(pieces.size(), [&](std::size_t i) {
            return CodeStrips(in, lay, difference, static_cast<std::uint32_t>(i), coders,
                              pieces[i]);
        }))
        return CodecFail(CodecCode::kNoMemory);

    std::size_t coded = 0;
    for (const CodedStrips& p : pieces) coded += p.used;
    TiffMemory m;
    m.out = &out;
    try {
        // The directory follows the strips: their offsets and sizes, the tags and a colour table.
        out.reserve(coded + 16 * std::size_t{lay.strips} + 65536);
    } catch (const std::bad_alloc&) {
        return CodecFail(CodecCode::kNoMemory);
    }
    TiffHandle t = Open(m, "w");
    if (!t) return CodecFail(CodecCode::kWriteFailed, m.message);
    TIFF* tif = t.get();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(in.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(in.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(spp));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_PREDICTOR, difference ? PREDICTOR_HORIZONTAL : PREDICTOR_NONE);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 in.bits == 24 ? PHOTOMETRIC_RGB
                 : grey        ? PHOTOMETRIC_MINISBLACK
                               : PHOTOMETRIC_PALETTE);
    std::vector<std::uint16_t> map;
    if (in.bits == 8 && !grey) {
        map.resize(3 * 256);
        for (int i = 0; i < 256; ++i) {
            map[i] = static_cast<std::uint16_t>(in.palette[i].rgbRed * 257);
            map[256 + i] = static_cast<std::uint16_t>(in.palette[i].rgbGreen * 257);
            map[512 + i] = static_cast<std::uint16_t>(in.palette[i].rgbBlue * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, lay.rowsPerStrip);
    std::uint32_t strip = 0;
    for (CodedStrips& p : pieces) {
        std::size_t at = 0;
        for (const std::size_t size : p.sizes) {
            if (TIFFWriteRawStrip(tif, strip++, p.bytes.data() + at, static_cast<tmsize_t>(size)) <
                0)
                return CodecFail(CodecCode::kWriteFailed, m.message);
            at += size;
        }
        p = CodedStrips{};  // its memory goes back before the next piece is copied
    }
    if (!TIFFFlush(tif)) return CodecFail(CodecCode::kWriteFailed, m.message);
    t.reset();
    return CodecOk();
}

}  // namespace platform
