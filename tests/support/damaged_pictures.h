#pragma once
// Damaged picture files of a few kilobytes: headers that claim a picture far larger than the
// file can hold (30000 x 30000 or 18000 x 18000), data that is junk or cut short in every
// coding the readers take, whole 16 x 16 pictures whose headers make the reader leave
// something out or make it up, and files of every format cut inside their headers. Shared by the
// codec tests, the document's file tests, the damaged-picture bench and the fuzz seed corpus.

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "platform/binio.h"
#include "platform/codec/codec_session.h"
#include "png_bytes.h"

namespace testing_support {

struct DamagedPicture {
    std::string name;  // also a file name with the format's extension
    std::vector<std::uint8_t> bytes;
};

inline std::uint32_t PngCrc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

inline void PutBigEndian(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k)
        b[at + k] = static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - k)));
}

inline std::vector<std::uint8_t> EncodedBlank(platform::PictureFormat format, int bits, int width,
                                              int height) {
    std::vector<std::uint8_t> rows(
        static_cast<std::size_t>(platform::DibStride(bits, width) * height), 0);
    platform::RgbQuad grey[256];
    platform::FillGreyRamp(grey);
    std::vector<std::uint8_t> out;
    platform::EncodePicture(
        format, platform::EncodeInput{rows.data(), rows.size(), width, height, bits, grey}, out);
    return out;
}

// Writes a new size into the first frame header (SOF0 to SOF15) of a JPEG file.
inline void SetJpegFrameSize(std::vector<std::uint8_t>& f, std::uint16_t width,
                             std::uint16_t height) {
    for (std::size_t i = 2; i + 9 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] >= 0xC0 && f[i + 1] <= 0xCF && f[i + 1] != 0xC4 &&
            f[i + 1] != 0xC8 && f[i + 1] != 0xCC) {
            PutBigEndian(f, i + 5, height, 2);
            PutBigEndian(f, i + 7, width, 2);
            return;
        }
}

// A baseline JPEG of 16 x 16 whose frame header says 18000 x 18000.
inline std::vector<std::uint8_t> DamagedJpeg() {
    std::vector<std::uint8_t> f = EncodedBlank(platform::PictureFormat::kJpeg, 24, 16, 16);
    SetJpegFrameSize(f, 18000, 18000);
    return f;
}

// Rows (top-down, one or three bytes a pixel) as a JPEG file, arithmetic- or Huffman-coded,
// sequential or progressive, through libjpeg's own interface; with restartRows, a restart marker
// after every that many rows of blocks.
inline std::vector<std::uint8_t> LibJpegFile(const std::vector<std::uint8_t>& rows, int width,
                                             int height, bool grey, bool arithmetic,
                                             bool progressive, int restartRows = 0) {
    const int channels = grey ? 1 : 3;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &jpeg, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = channels;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    c.arith_code = arithmetic ? TRUE : FALSE;
    if (progressive) jpeg_simple_progression(&c);
    c.restart_in_rows = restartRows;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        auto row =
            const_cast<JSAMPROW>(rows.data() + std::size_t{c.next_scanline} * width * channels);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> f(jpeg, jpeg + size);
    jpeg_destroy_compress(&c);
    std::free(jpeg);
    return f;
}

// A 16 x 16 JPEG of noise, arithmetic- or Huffman-coded, sequential or progressive, with one
// or three components, whose frame header says width x height.
inline std::vector<std::uint8_t> CodedJpeg(bool arithmetic, bool progressive, bool grey,
                                           std::uint16_t width, std::uint16_t height) {
    const int side = 16;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(side * side * (grey ? 1 : 3)));
    std::uint32_t seed = 12345;
    for (auto& b : rows)
        b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    std::vector<std::uint8_t> f = LibJpegFile(rows, side, side, grey, arithmetic, progressive);
    SetJpegFrameSize(f, width, height);
    return f;
}

// Cut before its end marker: to the decoder, a file that ends early.
inline std::vector<std::uint8_t> WithoutEndMarker(std::vector<std::uint8_t> f) {
    f.erase(f.end() - 2, f.end());
    return f;
}

// A colour JPEG of 48 x 40 noise with a restart marker after every row of blocks (three of 16
// rows): the reader decodes its intervals as strips, each a file of its own.
inline std::vector<std::uint8_t> RestartJpeg() {
    const int width = 48, height = 40;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width * height * 3));
    std::uint32_t seed = 777;
    for (auto& b : rows)
        b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    return LibJpegFile(rows, width, height, false, false, false, 1);
}

// The same JPEG with the coded data of its second interval overwritten by bytes that are no
// Huffman code the file's tables know (no 0xFF among them, so the markers stay in place).
inline std::vector<std::uint8_t> JunkIntervalJpeg() {
    std::vector<std::uint8_t> f = RestartJpeg();
    for (std::size_t i = 2; i + 1 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xD0) {
            for (std::size_t k = i + 2; k < f.size() && f[k] != 0xFF; ++k)
                f[k] = static_cast<std::uint8_t>(k % 2 ? 0xFE : 0x00);
            break;
        }
    return f;
}

// One grey row of 30000 pixels whose header says 30000 rows.
inline std::vector<std::uint8_t> DamagedPng() {
    std::vector<std::uint8_t> f = EncodedBlank(platform::PictureFormat::kPng, 8, 30000, 1);
    PutBigEndian(f, 20, 30000, 4);                 // IHDR height
    PutBigEndian(f, 29, PngCrc32(&f[12], 17), 4);  // its check sum
    return f;
}

// A GIF of a few bytes of LZW data; the screen (and, unless frameWidth says otherwise, the
// frame) is 30000 x 30000.
inline std::vector<std::uint8_t> DamagedGif(std::uint16_t frameWidth = 30000,
                                            std::uint16_t frameHeight = 30000) {
    platform::ByteWriter w;
    w.Bytes("GIF89a", 6);
    w.U16(30000);
    w.U16(30000);
    w.U8(0x80);  // a global table of two colours
    w.U8(0);
    w.U8(0);
    const std::uint8_t table[6] = {0, 0, 0, 255, 255, 255};
    w.Bytes(table, sizeof table);
    w.U8(0x2C);
    w.U16(0);
    w.U16(0);
    w.U16(frameWidth);
    w.U16(frameHeight);
    w.U8(0);
    w.U8(2);  // LZW minimum code size
    const std::uint8_t data[5] = {4, 0x84, 0x1D, 0x81, 0x7A};
    w.Bytes(data, sizeof data);
    w.U8(0);
    w.U8(0x3B);
    return w.Take();
}

// One entry of a TIFF directory: a SHORT value (type 3) stands in the first two bytes of the
// value field.
struct TiffEntry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
};

// Writes the directory's entry count, its entries and the 0 that ends the directory list.
inline void WriteTiffDirectory(platform::ByteWriter& w, const std::vector<TiffEntry>& entries) {
    w.U16(static_cast<std::uint16_t>(entries.size()));
    for (const TiffEntry& e : entries) {
        w.U16(e.tag);
        w.U16(e.type);
        w.U32(e.count);
        if (e.type == 3) {
            w.U16(static_cast<std::uint16_t>(e.value));
            w.U16(0);
        } else {
            w.U32(e.value);
        }
    }
    w.U32(0);
}

// A 30000 x 30000 TIFF with one strip of junk in the given compression (138 bytes with the
// 16 bytes of strip).
inline std::vector<std::uint8_t> DamagedTiff(std::uint16_t compression, std::uint16_t bits = 8,
                                             std::uint16_t photometric = 1,
                                             std::uint32_t stripBytes = 16) {
    platform::ByteWriter w;
    w.Bytes("II*\0", 4);
    w.U32(8);
    WriteTiffDirectory(w, {{256, 4, 1, 30000},
                           {257, 4, 1, 30000},
                           {258, 3, 1, bits},
                           {259, 3, 1, compression},
                           {262, 3, 1, photometric},
                           {273, 4, 1, 8 + 2 + 9 * 12 + 4},
                           {277, 3, 1, 1},
                           {278, 4, 1, 30000},
                           {279, 4, 1, stripBytes}});
    for (std::uint32_t i = 0; i < stripBytes; ++i) w.U8(static_cast<std::uint8_t>(i * 17));
    return w.Take();
}

// A 30000 x 30000 8-bit BMP holding its first row only (31 KB).
inline std::vector<std::uint8_t> DamagedBmp() {
    BmpSpec s;
    s.width = 30000;
    s.height = 30000;
    s.bits = 8;
    s.maxRows = 1;
    return BuildBmp(s);
}

inline std::vector<DamagedPicture> DamagedPictures() {
    return {
        {"claim.jpg", DamagedJpeg()},
        {"claim.bmp", DamagedBmp()},
        {"claim.png", DamagedPng()},
        {"claim.gif", DamagedGif()},
        {"claim-none.tif", DamagedTiff(1)},
        {"claim-lzw.tif", DamagedTiff(5)},
        {"claim-deflate.tif", DamagedTiff(8)},
        {"claim-packbits.tif", DamagedTiff(32773)},
        {"claim-g4.tif", DamagedTiff(4, 1, 0)},
    };
}

// A TIFF whose one strip (or one tile) is junk, of any layout the readers take.
struct JunkTiffSpec {
    std::uint32_t width = 15000, height = 15000;
    std::uint16_t compression = COMPRESSION_ZSTD;
    std::uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    bool tiled = false;
    std::uint32_t junkBytes = 3600;
};

inline std::vector<std::uint8_t> JunkTiff(const JunkTiffSpec& s) {
    std::vector<TiffEntry> entries = {{256, 4, 1, s.width},
                                      {257, 4, 1, s.height},
                                      {258, 3, 1, s.bits},
                                      {259, 3, 1, s.compression},
                                      {262, 3, 1, s.photometric}};
    const std::uint32_t tileW = (s.width + 15) / 16 * 16, tileH = (s.height + 15) / 16 * 16;
    if (!s.tiled) entries.push_back({273, 4, 1, 0});  // the data's offset, set below
    entries.push_back({274, 3, 1, s.orientation});
    entries.push_back({277, 3, 1, s.samples});
    if (!s.tiled) {
        entries.push_back({278, 4, 1, s.height});
        entries.push_back({279, 4, 1, s.junkBytes});
    }
    entries.push_back({284, 3, 1, 1});
    if (s.tiled) {
        entries.push_back({322, 4, 1, tileW});
        entries.push_back({323, 4, 1, tileH});
        entries.push_back({324, 4, 1, 0});
        entries.push_back({325, 4, 1, s.junkBytes});
    }
    const std::uint32_t dataAt = static_cast<std::uint32_t>(8 + 2 + 12 * entries.size() + 4);
    for (TiffEntry& e : entries)
        if (e.tag == 273 || e.tag == 324) e.value = dataAt;
    platform::ByteWriter w;
    w.Bytes("II*\0", 4);
    w.U32(8);
    WriteTiffDirectory(w, entries);
    std::uint32_t seed = 99;
    for (std::uint32_t i = 0; i < s.junkBytes; ++i)
        w.U8(static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24));
    return w.Take();
}

// A PNG of `rows` rows of noise (or each the bytes of `given`) whose header says `height` rows;
// palette files get a table of `entries` colours and indexes up to 255.
inline std::vector<std::uint8_t> ShortPng(int colour, int depth, bool interlaced,
                                          std::uint32_t width, std::uint32_t height, int rows,
                                          int entries = 4,
                                          const std::vector<std::uint8_t>* given = nullptr) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr,
                                              [](png_structp, png_const_charp) {});
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PngWriteToVector, nullptr);
    png_set_IHDR(png, info, width, static_cast<png_uint_32>(rows), depth, colour,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color table[256] = {};
    for (int i = 0; i < 256; ++i)
        table[i] = png_color{static_cast<png_byte>(i), static_cast<png_byte>(255 - i), 7};
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, table, entries);
    png_set_benign_errors(png, 1);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::uint8_t> row(rowBytes);
    std::uint32_t seed = 5;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < rows; ++y) {
            for (auto& b : row)
                b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
            png_write_row(png, given ? given->data() : row.data());
        }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    PutBigEndian(out, 20, height, 4);                  // IHDR height
    PutBigEndian(out, 29, PngCrc32(&out[12], 17), 4);  // its check sum
    return out;
}

// A GIF whose logical screen is screenWidth x screenHeight and whose one frame of
// frameWidth x frameHeight (at 0, 0) holds a few bytes of LZW data.
inline std::vector<std::uint8_t> WideScreenGif(std::uint16_t screenWidth,
                                               std::uint16_t screenHeight, std::uint16_t frameWidth,
                                               std::uint16_t frameHeight) {
    std::vector<std::uint8_t> f = DamagedGif(frameWidth, frameHeight);
    f[6] = static_cast<std::uint8_t>(screenWidth);
    f[7] = static_cast<std::uint8_t>(screenWidth >> 8);
    f[8] = static_cast<std::uint8_t>(screenHeight);
    f[9] = static_cast<std::uint8_t>(screenHeight >> 8);
    return f;
}

inline int AppendGifBytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// A whole 16 x 16 GIF (GIF87a, a global table of 4 colours, background colour 0, no extension)
// whose frame of 16 columns and `rows` rows, `top` rows down, holds (3 x + y) % 4 at its (x, y);
// the frame's descriptor follows the table, at byte 25.
constexpr std::size_t kSmallGifFrame = 13 + 4 * 3;
constexpr std::size_t kGifBackgroundByte = 11;
inline std::vector<std::uint8_t> SmallGif(int rows = 16, int top = 0) {
    std::vector<std::uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, AppendGifBytes, &err);
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, 16, 16, 2, 0, map);
    EGifPutImageDesc(gif, 0, top, 16, rows, false, nullptr);
    GifPixelType line[16];
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < 16; ++x) line[x] = static_cast<GifPixelType>((x * 3 + y) % 4);
        EGifPutLine(gif, line, 16);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

// The same GIF with its frame placed at (8, 8), half of it off its 16 x 16 screen.
inline std::vector<std::uint8_t> OffScreenFrameGif() {
    std::vector<std::uint8_t> f = SmallGif();
    f[kSmallGifFrame + 1] = 8;  // left
    f[kSmallGifFrame + 3] = 8;  // top
    return f;
}

// The same GIF without any colour table: the screen's table taken out.
inline std::vector<std::uint8_t> NoColourTableGif() {
    std::vector<std::uint8_t> f = SmallGif();
    f[10] &= 0x7F;
    f.erase(f.begin() + 13, f.begin() + kSmallGifFrame);
    return f;
}

// The GIF with its screen's background colour number set to `index`.
inline std::vector<std::uint8_t> WithGifBackground(std::vector<std::uint8_t> f,
                                                   std::uint8_t index) {
    f[kGifBackgroundByte] = index;
    return f;
}

// A whole 16 x 16 8-bit grey TIFF in one strip whose directory lists `strips` strip offsets
// and byte counts (the arrays in the file hold the first entry only).
inline std::vector<std::uint8_t> StripCountTiff(std::uint32_t strips) {
    const std::uint32_t pixelsAt = 8 + 2 + 9 * 12 + 4, offsetsAt = pixelsAt + 256;
    const bool array = strips > 1;
    platform::ByteWriter w;
    w.Bytes("II*\0", 4);
    w.U32(8);
    WriteTiffDirectory(w, {{256, 3, 1, 16},
                           {257, 3, 1, 16},
                           {258, 3, 1, 8},
                           {259, 3, 1, 1},
                           {262, 3, 1, 1},
                           {273, 4, strips, array ? offsetsAt : pixelsAt},
                           {277, 3, 1, 1},
                           {278, 4, 1, 16},
                           {279, 4, strips, array ? offsetsAt + 4 : 256}});
    for (int i = 0; i < 256; ++i) w.U8(static_cast<std::uint8_t>(i));
    if (array) {
        w.U32(pixelsAt);
        w.U32(256);
    }
    return w.Take();
}

// Whole 16 x 16 pictures whose headers make the reader leave something out or make it up: each
// opens with all its pixels, reported damaged.
inline std::vector<DamagedPicture> MadeUpOrLeftOutPictures() {
    return {
        {"off-screen-frame.gif", OffScreenFrameGif()},
        {"no-colour-table.gif", NoColourTableGif()},
        // A frame of 8 rows, 4 rows down, over a background past the table of 4.
        {"background-past-table.gif", WithGifBackground(SmallGif(8, 4), 9)},
        {"strip-count.tif", StripCountTiff(100000000)},
    };
}

// A picture of noise (an 8-bit one with the fixture colour table) through the codec layer's
// writer of that format.
inline std::vector<std::uint8_t> EncodedNoise(platform::PictureFormat format, int bits, int width,
                                              int height) {
    std::vector<std::uint8_t> rows(
        static_cast<std::size_t>(platform::DibStride(bits, width) * height));
    std::uint32_t seed = 4242;
    for (auto& b : rows)
        b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    platform::RgbQuad table[256];
    for (int i = 0; i < 256; ++i) table[i] = FixturePaletteEntry(i);
    std::vector<std::uint8_t> out;
    platform::EncodePicture(
        format, platform::EncodeInput{rows.data(), rows.size(), width, height, bits, table}, out);
    return out;
}

// A sound small file of every format (a JPEG with restart markers too, which takes the strip
// decoder): the pictures a damaged file must not spoil.
inline std::vector<DamagedPicture> SoundPictures() {
    using platform::PictureFormat;
    return {
        {"sound.bmp", EncodedNoise(PictureFormat::kBmp, 24, 13, 7)},
        {"sound.jpg", EncodedNoise(PictureFormat::kJpeg, 24, 37, 23)},
        {"sound-restarts.jpg", RestartJpeg()},
        {"sound.png", EncodedNoise(PictureFormat::kPng, 8, 21, 9)},
        {"sound.tif", EncodedNoise(PictureFormat::kTiff, 24, 11, 6)},
        {"sound.gif", SmallGif()},
    };
}

inline std::vector<std::uint8_t> FirstBytes(std::vector<std::uint8_t> f, std::size_t n) {
    f.resize(n);
    return f;
}

// Sound files of every format that end inside their headers: refused, as the reader stopped
// while it read the header.
inline std::vector<DamagedPicture> CutHeaderPictures() {
    using platform::PictureFormat;
    return {
        // In its Huffman tables (the segments end at about 600 bytes).
        {"cut-header.jpg", FirstBytes(EncodedBlank(PictureFormat::kJpeg, 24, 16, 16), 400)},
        {"cut-header.bmp", FirstBytes(EncodedBlank(PictureFormat::kBmp, 24, 16, 16), 30)},
        {"cut-header.png", FirstBytes(EncodedBlank(PictureFormat::kPng, 24, 16, 16), 20)},
        {"cut-header.gif", FirstBytes(SmallGif(), 10)},
        {"cut-header.tif", FirstBytes(StripCountTiff(1), 40)},
    };
}

// Damaged files of a few kilobytes in every format and coding the readers take, each to be
// refused or opened with the missing part filled (or what was made up told), at a cost near
// the file's own.
inline std::vector<DamagedPicture> FewKilobyteDamagedPictures() {
    std::vector<DamagedPicture> out = DamagedPictures();
    const auto tiff = [&](const char* name, JunkTiffSpec s) { out.push_back({name, JunkTiff(s)}); };
    JunkTiffSpec s;
    tiff("junk-zstd.tif", s);
    s.compression = COMPRESSION_LZMA;
    tiff("junk-lzma.tif", s);
    s.compression = COMPRESSION_ZSTD;
    s.orientation = ORIENTATION_BOTLEFT;
    tiff("junk-zstd-bottom-up.tif", s);
    s.compression = COMPRESSION_LZMA;
    s.samples = 3;
    s.photometric = PHOTOMETRIC_RGB;
    s.width = s.height = 8600;
    tiff("junk-lzma-rgb-bottom-up.tif", s);
    s = JunkTiffSpec{};
    s.tiled = true;
    tiff("junk-zstd-tiled.tif", s);
    s.compression = COMPRESSION_ADOBE_DEFLATE;
    s.width = s.height = 1900;
    tiff("junk-deflate-tiled.tif", s);
    s = JunkTiffSpec{};
    s.compression = COMPRESSION_LZW;
    s.width = s.height = 3000;
    tiff("junk-lzw.tif", s);
    s.compression = COMPRESSION_ADOBE_DEFLATE;
    s.width = s.height = 1900;
    tiff("junk-deflate.tif", s);
    s.compression = COMPRESSION_PACKBITS;
    s.width = s.height = 480;
    tiff("junk-packbits.tif", s);
    s = JunkTiffSpec{};
    s.compression = COMPRESSION_LZW;
    s.samples = 4;
    s.photometric = PHOTOMETRIC_SEPARATED;  // CMYK: read through the RGBA reader
    s.width = s.height = 1500;
    tiff("junk-lzw-cmyk.tif", s);
    s.compression = COMPRESSION_ZSTD;
    s.width = s.height = 7500;
    tiff("junk-zstd-cmyk.tif", s);

    // Arithmetic-coded data cut before the end marker (the same data with its end marker would
    // be a valid picture, blank beyond its 16 x 16).
    const auto cut = WithoutEndMarker;
    out.push_back({"arith.jpg", cut(CodedJpeg(true, false, false, 18000, 18000))});
    out.push_back({"arith-progressive.jpg", cut(CodedJpeg(true, true, false, 18000, 18000))});
    out.push_back({"arith-grey.jpg", cut(CodedJpeg(true, false, true, 30000, 30000))});
    out.push_back({"arith-grey-progressive.jpg", cut(CodedJpeg(true, true, true, 30000, 30000))});
    out.push_back({"progressive.jpg", CodedJpeg(false, true, false, 18000, 18000)});
    out.push_back({"grey-cut.jpg", CodedJpeg(false, false, true, 1000, 1000)});
    out.push_back({"progressive-cut.jpg", CodedJpeg(false, true, false, 1000, 1000)});
    out.push_back({"junk-interval.jpg", JunkIntervalJpeg()});

    out.push_back({"short-interlaced.png", ShortPng(PNG_COLOR_TYPE_RGB, 8, true, 500, 1000, 2)});
    out.push_back({"short-16bit.png", ShortPng(PNG_COLOR_TYPE_RGB, 16, false, 300, 900, 2)});
    out.push_back({"short-palette.png", ShortPng(PNG_COLOR_TYPE_PALETTE, 8, false, 2000, 500, 2)});

    BmpSpec rle;
    rle.width = 30000;
    rle.height = 30000;
    rle.bits = 8;
    rle.compression = 1;
    rle.maxRows = 0;
    out.push_back({"rle8.bmp", BuildBmp(rle)});
    BmpSpec topDown;
    topDown.width = 1000;
    topDown.height = -1000;
    topDown.bits = 8;
    topDown.maxRows = 3;
    out.push_back({"top-down-cut.bmp", BuildBmp(topDown)});

    out.push_back({"wide-screen.gif", WideScreenGif(30000, 30000, 64, 64)});
    out.push_back({"wide-screen-strip.gif", WideScreenGif(30000, 550, 30000, 1)});
    for (DamagedPicture& p : MadeUpOrLeftOutPictures()) out.push_back(std::move(p));
    for (DamagedPicture& p : CutHeaderPictures()) out.push_back(std::move(p));
    return out;
}

}  // namespace testing_support
