#pragma once
// Tiny damaged picture files, one or more of each format, whose headers claim a picture far
// larger than the file can hold (30000 x 30000 or 18000 x 18000). Shared by the codec tests,
// the document's file tests and the fuzz seed corpus.

#include <cstdint>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "platform/binio.h"
#include "platform/codec/codec_session.h"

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

// A baseline JPEG of 16 x 16 whose frame header says 18000 x 18000.
inline std::vector<std::uint8_t> DamagedJpeg() {
    std::vector<std::uint8_t> f = EncodedBlank(platform::PictureFormat::kJpeg, 24, 16, 16);
    for (std::size_t i = 2; i + 9 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xC0) {
            PutBigEndian(f, i + 5, 18000, 2);
            PutBigEndian(f, i + 7, 18000, 2);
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

// A 30000 x 30000 TIFF with one strip of junk in the given compression (138 bytes with the
// 16 bytes of strip).
inline std::vector<std::uint8_t> DamagedTiff(std::uint16_t compression, std::uint16_t bits = 8,
                                             std::uint16_t photometric = 1,
                                             std::uint32_t stripBytes = 16) {
    platform::ByteWriter w;
    w.Bytes("II*\0", 4);
    w.U32(8);
    const struct {
        std::uint16_t tag, type;
        std::uint32_t value;
    } entries[] = {{256, 4, 30000},       {257, 4, 30000},       {258, 3, bits},
                   {259, 3, compression}, {262, 3, photometric}, {273, 4, 8 + 2 + 9 * 12 + 4},
                   {277, 3, 1},           {278, 4, 30000},       {279, 4, stripBytes}};
    w.U16(9);
    for (const auto& e : entries) {
        w.U16(e.tag);
        w.U16(e.type);
        w.U32(1);
        if (e.type == 3) {
            w.U16(static_cast<std::uint16_t>(e.value));
            w.U16(0);
        } else {
            w.U32(e.value);
        }
    }
    w.U32(0);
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

}  // namespace testing_support
