// The PNG writer: rows filtered and compressed on several threads into one zlib stream, chunks
// written here. Each row gets the filter libpng's default heuristic would pick (the smallest sum
// of the filtered bytes taken as signed; palette rows are left unfiltered); the filtered rows go
// to our run-length deflate coder (matches one byte back, Huffman codes per block), in IDAT
// chunks of 1 MiB. On camera pictures the filtered bytes are noise that only Huffman codes
// shrink: zlib's level 6 made files barely smaller (under 0.1 %) at four times the work, and
// the run-length files come out smaller than libpng's with OpenCV's settings (Sub filter on
// every row, zlib's run-length strategy), as the filters fit the rows better. Palette rows keep
// zlib's level 6: shades in patterns repeat further back than runs reach (files a third smaller).
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/codec/parallel_deflate.h"
#include "platform/codec/png_codec.h"

namespace platform {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t kIdatBytes = std::size_t{1} << 20;

enum : std::uint8_t { kNone, kSub, kUp, kAverage, kPaeth };

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
              std::size_t n) {
    PutBe32(out, static_cast<std::uint32_t>(n));
    const std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    if (n) out.insert(out.end(), data, data + n);
    PutBe32(out, static_cast<std::uint32_t>(crc32_z(crc32(0, nullptr, 0), out.data() + at, n + 4)));
}

inline int PaethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// The byte as libpng weighs it: its distance from zero taken as a signed byte.
inline unsigned Weight(int d) {
    const auto v = static_cast<std::uint8_t>(d);
    return std::min<std::uint8_t>(v, static_cast<std::uint8_t>(-v));
}

template <int kFilter>
inline int Predict(int a, int b, int c) {
    if constexpr (kFilter == kSub) return a;
    if constexpr (kFilter == kUp) return b;
    if constexpr (kFilter == kAverage) return (a + b) >> 1;
    if constexpr (kFilter == kPaeth) return PaethPredictor(a, b, c);
    return 0;
}

// Writes the row filtered by kFilter, in the picture's byte order.
template <int kBpp, int kFilter>
void WriteFiltered(const std::uint8_t* cur, const std::uint8_t* prev, std::int32_t n,
                   std::uint8_t* out) {
    for (std::int32_t x = 0; x < std::min(n, kBpp); ++x)
        out[x] = static_cast<std::uint8_t>(cur[x] - Predict<kFilter>(0, prev[x], 0));
    for (std::int32_t x = kBpp; x < n; ++x)
        out[x] = static_cast<std::uint8_t>(
            cur[x] - Predict<kFilter>(cur[x - kBpp], prev[x], prev[x - kBpp]));
}

// One row of the file: its filter byte and filtered bytes. Filters work channel by channel, so
// the byte order changes neither which one wins nor the bytes: colour rows are filtered as they
// stand and turned from the picture's BGR order to the file's RGB after. prev is the row above
// (zeros for the first).
template <int kBpp>
void FilterRow(const std::uint8_t* cur, const std::uint8_t* prev, std::int32_t n, bool choose,
               std::uint8_t* dst) {
    int filter = kNone;
    if (choose) {
        unsigned sum[5] = {};
        auto add = [&](int v, int a, int b, int c) {
            sum[kNone] += Weight(v);
            sum[kSub] += Weight(v - a);
            sum[kUp] += Weight(v - b);
            sum[kAverage] += Weight(v - ((a + b) >> 1));
            sum[kPaeth] += Weight(v - PaethPredictor(a, b, c));
        };
        for (std::int32_t x = 0; x < std::min(n, kBpp); ++x) add(cur[x], 0, prev[x], 0);
        for (std::int32_t x = kBpp; x < n; ++x) add(cur[x], cur[x - kBpp], prev[x], prev[x - kBpp]);
        for (int f = kSub; f <= kPaeth; ++f)
            if (sum[f] < sum[filter]) filter = f;
    }
    dst[0] = static_cast<std::uint8_t>(filter);
    std::uint8_t* out = dst + 1;
    switch (filter) {
        case kSub:
            WriteFiltered<kBpp, kSub>(cur, prev, n, out);
            break;
        case kUp:
            WriteFiltered<kBpp, kUp>(cur, prev, n, out);
            break;
        case kAverage:
            WriteFiltered<kBpp, kAverage>(cur, prev, n, out);
            break;
        case kPaeth:
            WriteFiltered<kBpp, kPaeth>(cur, prev, n, out);
            break;
        default:
            WriteFiltered<kBpp, kNone>(cur, prev, n, out);
    }
    if constexpr (kBpp == 3)
        for (std::int32_t x = 0; x + 2 < n; x += 3) std::swap(out[x], out[x + 2]);
}

}  // namespace

Status EncodePng(const EncodeInput& in, std::vector<std::uint8_t>& out) {
    out.clear();
    if (Status st = CheckEncodeInput(in); !st.Ok()) return st;
    std::uint8_t colour = 2;  // RGB
    if (in.bits == 8) colour = IsGreyRamp(in.palette) ? 0 : 3;
    const int bpp = in.bits / 8;
    const std::int32_t n = in.width * bpp;
    const std::int64_t stride = in.Stride();
    const std::uint8_t* pixels = in.pixels;
    const std::int32_t height = in.height;
    const bool choose = colour != 3;
    // File rows run top-down, the picture's bottom-up.
    auto rowAt = [=](std::int32_t r) { return pixels + (height - 1 - r) * stride; };
    std::vector<std::uint8_t> zeros;
    try {
        zeros.assign(static_cast<std::size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        return CodecFail(CodecCode::kNoMemory);
    }
    const std::uint8_t* zeroRow = zeros.data();
    const RowWriter writeRow = [=](std::int32_t r, std::uint8_t* dst) {
        const std::uint8_t* prev = r > 0 ? rowAt(r - 1) : zeroRow;
        if (bpp == 3)
            FilterRow<3>(rowAt(r), prev, n, choose, dst);
        else
            FilterRow<1>(rowAt(r), prev, n, choose, dst);
    };
    std::vector<std::uint8_t> stream;
    try {
        if (!DeflateRows(
                height, static_cast<std::size_t>(n) + 1, writeRow,
                choose ? DeflateSettings{.runs = true} : DeflateSettings{6, 9, Z_DEFAULT_STRATEGY},
                stream))
            return CodecFail(CodecCode::kNoMemory);
        out.reserve(stream.size() + stream.size() / kIdatBytes * 12 + 1024);
        out.insert(out.end(), kSignature, kSignature + 8);
        std::uint8_t header[13] = {};
        for (int i = 0; i < 4; ++i) {
            header[i] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(in.width) >> (24 - 8 * i));
            header[4 + i] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(in.height) >> (24 - 8 * i));
        }
        header[8] = 8;
        header[9] = colour;
        PutChunk(out, "IHDR", header, sizeof header);
        if (colour == 3) {
            std::uint8_t table[256 * 3];
            for (int i = 0; i < 256; ++i) {
                table[3 * i] = in.palette[i].rgbRed;
                table[3 * i + 1] = in.palette[i].rgbGreen;
                table[3 * i + 2] = in.palette[i].rgbBlue;
            }
            PutChunk(out, "PLTE", table, sizeof table);
        }
        for (std::size_t at = 0; at < stream.size(); at += kIdatBytes)
            PutChunk(out, "IDAT", stream.data() + at, std::min(kIdatBytes, stream.size() - at));
        PutChunk(out, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        out.clear();
        return CodecFail(CodecCode::kNoMemory);
    }
    return CodecOk();
}

}  // namespace platform
