// The TIFF writer against libtiff: its files read back through libtiff's own row reader to the
// samples written, over colour, grey and palette pictures, widths and heights that end inside a
// strip and inside a piece of strips coded on a thread; and its LZW strips decode through
// libtiff whatever their length, so every place a strip can end (just before or after the code
// widens, or the table fills) is taken.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codec/tiff_codec.h"
#include "platform/codec/tiff_lzw.h"
#include "support/writer_picture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using Picture = testing_support::WriterPicture;

std::uint32_t Next(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 24;
}

// A camera-like field (a gradient with noise, different per channel) with a flat band and a
// band of pure noise, so that LZW strips run long strings, fill their tables and clear them.
Picture MakePicture(int width, int height, int bits, bool palette) {
    // Padding bytes that are not zero show if a row is read past its end.
    Picture p = testing_support::SizedPicture(width, height, bits, palette, 0xEE);  // padding shows
    std::uint32_t seed = 77u + static_cast<std::uint32_t>(width * 3 + height);
    const int channels = bits / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const std::uint32_t noise = Next(seed);
                int v = 40 + x / 7 + y / 5 + 30 * c + static_cast<int>(noise % 9);
                if (y % 97 < 20) v = 200 - c;                   // flat
                if (x % 131 < 30) v = static_cast<int>(noise);  // noise
                p.rows[static_cast<std::size_t>(y * p.Stride() + x * channels + c)] =
                    static_cast<std::uint8_t>(v);
            }
    if (palette) {
        for (int i = 0; i < 256; ++i)
            p.table[i] = platform::RgbQuad{static_cast<std::uint8_t>(i / 2),
                                           static_cast<std::uint8_t>(255 - i),
                                           static_cast<std::uint8_t>(i * 7), 0};
    } else {
        platform::FillGreyRamp(p.table);
    }
    return p;
}

// The samples of row `top` (from the top) as the file should hold them: R, G, B, or the level or
// index.
Bytes ExpectedRow(const Picture& p, int top) {
    const std::uint8_t* row = p.rows.data() + (p.height - 1 - top) * p.Stride();
    if (p.bits == 8) return Bytes(row, row + p.width);
    Bytes out(static_cast<std::size_t>(3 * p.width));
    for (int x = 0; x < p.width; ++x)
        for (int k = 0; k < 3; ++k) out[3 * x + k] = row[3 * x + 2 - k];
    return out;
}

// What libtiff reads from a file: its tags and its rows of samples, top-down.
struct LibtiffRead {
    bool opened = false;
    std::uint32_t width = 0, height = 0, rowsPerStrip = 0, strips = 0;
    std::uint16_t compression = 0, predictor = 0, photometric = 0, spp = 0, bps = 0;
    std::vector<std::uint16_t> red, green, blue;
    std::vector<Bytes> rows;
    bool rowFailed = false;
};

// A file in memory as libtiff's client reads it.
struct MemoryFile {
    const Bytes* bytes;
    std::uint64_t pos = 0;
};

tmsize_t MemoryRead(thandle_t h, void* to, tmsize_t n) {
    auto* m = static_cast<MemoryFile*>(h);
    const std::uint64_t k =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(n), m->bytes->size() - m->pos);
    std::memcpy(to, m->bytes->data() + m->pos, k);
    m->pos += k;
    return static_cast<tmsize_t>(k);
}
tmsize_t NoWrite(thandle_t, void*, tmsize_t) {
    return -1;
}
toff_t MemorySeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<MemoryFile*>(h);
    const std::uint64_t base = whence == SEEK_CUR   ? m->pos
                               : whence == SEEK_END ? m->bytes->size()
                                                    : 0;
    if (base + off > m->bytes->size()) return static_cast<toff_t>(-1);
    return m->pos = base + off;
}
int NoClose(thandle_t) {
    return 0;
}
toff_t MemorySize(thandle_t h) {
    return static_cast<MemoryFile*>(h)->bytes->size();
}
int NoMap(thandle_t, void**, toff_t*) {
    return 0;
}
void NoUnmap(thandle_t, void*, toff_t) {}

TIFF* OpenInMemory(MemoryFile& m) {
    return TIFFClientOpen("memory", "r", &m, MemoryRead, NoWrite, MemorySeek, NoClose, MemorySize,
                          NoMap, NoUnmap);
}

LibtiffRead ReadWithLibtiff(const Bytes& file) {
    MemoryFile m{&file};
    LibtiffRead r;
    TIFF* t = OpenInMemory(m);
    if (!t) return r;
    r.opened = true;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &r.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &r.height);
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &r.rowsPerStrip);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &r.compression);
    TIFFGetFieldDefaulted(t, TIFFTAG_PREDICTOR, &r.predictor);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &r.spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &r.bps);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &r.photometric);
    r.strips = TIFFNumberOfStrips(t);
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (TIFFGetField(t, TIFFTAG_COLORMAP, &red, &green, &blue)) {
        r.red.assign(red, red + 256);
        r.green.assign(green, green + 256);
        r.blue.assign(blue, blue + 256);
    }
    for (std::uint32_t y = 0; y < r.height; ++y) {
        Bytes row(static_cast<std::size_t>(TIFFScanlineSize64(t)));
        if (TIFFReadScanline(t, row.data(), y, 0) < 0) r.rowFailed = true;
        r.rows.push_back(std::move(row));
    }
    TIFFClose(t);
    return r;
}

// Every picture reads back through libtiff sample for sample, in strips of about 8 KB (whole
// rows, at least one) with LZW and the horizontal predictor (none for colour indexes). The
// larger pictures are coded in several pieces on the threads and end inside a piece and inside
// a strip.
TEST(TiffWriter, LibtiffReadsBackWhatWasWritten) {
    struct Case {
        int bits;
        bool palette;
        int width, height;
    };
    const Case cases[] = {
        {24, false, 1, 1},     {24, false, 2, 3},       {24, false, 5, 7}, {24, false, 1001, 9},
        {24, false, 4096, 3},  {24, false, 1501, 1003}, {8, false, 1, 1},  {8, false, 3, 2731},
        {8, false, 5, 4},      {8, false, 2049, 1501},  {8, true, 1, 2},   {8, true, 7, 5},
        {8, true, 1003, 1201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, palette " << c.palette << ", "
                                        << c.width << " x " << c.height);
        const Picture p = MakePicture(c.width, c.height, c.bits, c.palette);
        Bytes file;
        ASSERT_TRUE(platform::EncodeTiff(p.Input(), file).Ok());
        const LibtiffRead r = ReadWithLibtiff(file);
        ASSERT_TRUE(r.opened);
        EXPECT_EQ(r.width, static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(r.height, static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(r.compression, COMPRESSION_LZW);
        EXPECT_EQ(r.predictor, c.palette ? PREDICTOR_NONE : PREDICTOR_HORIZONTAL);
        EXPECT_EQ(r.bps, 8);
        EXPECT_EQ(r.spp, c.bits / 8);
        EXPECT_EQ(r.photometric, c.bits == 24 ? PHOTOMETRIC_RGB
                                 : c.palette  ? PHOTOMETRIC_PALETTE
                                              : PHOTOMETRIC_MINISBLACK);
        const std::size_t rowBytes = static_cast<std::size_t>(c.width) * (c.bits / 8);
        const auto rowsPerStrip = static_cast<std::uint32_t>(
            std::clamp<std::size_t>(8192 / rowBytes, 1, static_cast<std::size_t>(c.height)));
        EXPECT_EQ(r.rowsPerStrip, rowsPerStrip);
        EXPECT_EQ(r.strips, (c.height + rowsPerStrip - 1) / rowsPerStrip);
        EXPECT_FALSE(r.rowFailed);
        ASSERT_EQ(r.rows.size(), static_cast<std::size_t>(c.height));
        int wrong = 0;
        for (int top = 0; top < c.height; ++top) wrong += r.rows[top] != ExpectedRow(p, top);
        EXPECT_EQ(wrong, 0);
        if (c.palette) {
            ASSERT_EQ(r.red.size(), 256u);
            for (int i = 0; i < 256; ++i) {
                EXPECT_EQ(r.red[i], p.table[i].rgbRed * 257);
                EXPECT_EQ(r.green[i], p.table[i].rgbGreen * 257);
                EXPECT_EQ(r.blue[i], p.table[i].rgbBlue * 257);
            }
        }
    }
}

void PutLe(Bytes& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// One coded strip of n bytes as a file of its own (one grey row, LZW), decoded by libtiff.
Bytes DecodeStripWithLibtiff(const std::uint8_t* coded, std::size_t size, std::size_t n) {
    const std::uint16_t tags[][2] = {
        {TIFFTAG_IMAGEWIDTH, 0},
        {TIFFTAG_IMAGELENGTH, 1},
        {TIFFTAG_BITSPERSAMPLE, 8},
        {TIFFTAG_COMPRESSION, COMPRESSION_LZW},
        {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK},
        {TIFFTAG_STRIPOFFSETS, 0},
        {TIFFTAG_ROWSPERSTRIP, 1},
        {TIFFTAG_STRIPBYTECOUNTS, 0},
    };
    const std::uint32_t entries = std::size(tags), data = 8 + 2 + 12 * entries + 4;
    Bytes file = {'I', 'I', 42, 0};
    PutLe(file, 8, 4);
    PutLe(file, entries, 2);
    for (const auto& [tag, value] : tags) {
        const bool wide = tag == TIFFTAG_IMAGEWIDTH || tag == TIFFTAG_STRIPOFFSETS ||
                          tag == TIFFTAG_STRIPBYTECOUNTS;
        PutLe(file, tag, 2);
        PutLe(file, wide ? TIFF_LONG : TIFF_SHORT, 2);
        PutLe(file, 1, 4);
        const std::uint32_t v = tag == TIFFTAG_IMAGEWIDTH        ? static_cast<std::uint32_t>(n)
                                : tag == TIFFTAG_STRIPOFFSETS    ? data
                                : tag == TIFFTAG_STRIPBYTECOUNTS ? static_cast<std::uint32_t>(size)
                                                                 : value;
        PutLe(file, v, 4);
    }
    PutLe(file, 0, 4);
    file.insert(file.end(), coded, coded + size);
    MemoryFile m{&file};
    TIFF* t = OpenInMemory(m);
    Bytes out(n + 1, 0x5A);
    const tmsize_t got = t ? TIFFReadEncodedStrip(t, 0, out.data(), static_cast<tmsize_t>(n)) : -1;
    if (t) TIFFClose(t);
    out.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return out;
}

// Walks the codes as a TIFF reader reads them (9 bits after a clear; one bit more once the table
// the reader builds, an entry for every code but the first after a clear, reaches 511, 1023 or
// 2047 entries) and says whether the last is the end code, followed by at most the last byte's
// padding. libtiff stops decoding once it has a strip's bytes, so it never checks the end code;
// readers that decode to the end code do.
bool EndsOnTheEndCode(const std::uint8_t* p, std::size_t size) {
    std::size_t bit = 0;
    int width = 9, entries = 258;
    bool first = true;
    for (;;) {
        if (bit + static_cast<std::size_t>(width) > 8 * size) return false;
        int code = 0;
        for (int i = 0; i < width; ++i, ++bit) code = code << 1 | (p[bit / 8] >> (7 - bit % 8) & 1);
        if (code == 257) return 8 * size - bit < 8;
        if (code == 256) {
            width = 9;
            entries = 258;
            first = true;
            continue;
        }
        if (!first && ++entries > (1 << width) - 2 && width < 12) ++width;
        first = false;
    }
}

// Strips of every length from 1 to past the first full table, of noise (a code about every
// byte, so the table widens and fills within the range) and of long runs (long strings), decode
// to their bytes and end on the end code, written at the width the reader has reached whichever
// entry the strip's last code makes.
TEST(TiffLzwCoder, StripsOfEveryLengthDecodeThroughLibtiff) {
    constexpr std::size_t kLongest = 4400;
    Bytes noise(kLongest), runs(kLongest);
    std::uint32_t seed = 5;
    for (std::size_t i = 0; i < kLongest; ++i) {
        noise[i] = static_cast<std::uint8_t>(Next(seed));
        runs[i] = static_cast<std::uint8_t>(i / 300 % 2 ? 0 : (i % 61 == 0 ? Next(seed) : 1));
    }
    platform::TiffLzwCoder coder;
    ASSERT_TRUE(coder.Ready());
    Bytes coded(platform::TiffLzwCoder::MaxCodedBytes(kLongest));
    int wrong = 0;
    for (const Bytes* data : {&noise, &runs}) {
        for (std::size_t n = 1; n <= kLongest; n += data == &noise ? 1 : 37) {
            coder.Begin(coded.data());
            // In two calls, as rows of a strip come.
            coder.Add(data->data(), n / 3);
            coder.Add(data->data() + n / 3, n - n / 3);
            const std::size_t size = coder.End();
            ASSERT_LE(size, platform::TiffLzwCoder::MaxCodedBytes(n));
            const Bytes decoded = DecodeStripWithLibtiff(coded.data(), size, n);
            if (decoded != Bytes(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(n)) ||
                !EndsOnTheEndCode(coded.data(), size)) {
                if (++wrong <= 3) ADD_FAILURE() << "strip of " << n << " bytes";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
