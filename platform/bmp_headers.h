#pragma once
// The BMP file's records: the 14-byte file header, and the file forms of the info header and of
// a colour-table entry (their in-memory structs are in dib.h). Every BMP the program reads or
// writes goes through these layouts.

#include <cstdint>
#include <tuple>

#include "platform/dib.h"
#include "platform/record_layout.h"

namespace platform {

struct BitmapFileHeader {
    char bfType[2] = {'B', 'M'};
    std::uint32_t bfSize = 0;     // the whole file; often wrong in the files around
    std::uint32_t bfOffBits = 0;  // where the pixel rows start
};

template <>
struct RecordLayout<BitmapFileHeader> {
    static constexpr auto fields = std::tuple{&BitmapFileHeader::bfType, &BitmapFileHeader::bfSize,
                                              Gap<4>{},  // two reserved words
                                              &BitmapFileHeader::bfOffBits};
};

template <>
struct RecordLayout<BitmapInfoHeader> {
    static constexpr auto fields =
        std::tuple{&BitmapInfoHeader::biSize,          &BitmapInfoHeader::biWidth,
                   &BitmapInfoHeader::biHeight,        &BitmapInfoHeader::biPlanes,
                   &BitmapInfoHeader::biBitCount,      &BitmapInfoHeader::biCompression,
                   &BitmapInfoHeader::biSizeImage,     &BitmapInfoHeader::biXPelsPerMeter,
                   &BitmapInfoHeader::biYPelsPerMeter, &BitmapInfoHeader::biClrUsed,
                   &BitmapInfoHeader::biClrImportant};
};

template <>
struct RecordLayout<RgbQuad> {
    static constexpr auto fields =
        std::tuple{&RgbQuad::rgbBlue, &RgbQuad::rgbGreen, &RgbQuad::rgbRed, &RgbQuad::rgbReserved};
};

inline constexpr std::uint32_t kBitmapFileHeaderSize = 14;
static_assert(RecordSize<BitmapFileHeader>() == kBitmapFileHeaderSize);
static_assert(RecordSize<BitmapInfoHeader>() == kBitmapInfoHeaderSize);
static_assert(RecordSize<RgbQuad>() == 4);

}  // namespace platform
