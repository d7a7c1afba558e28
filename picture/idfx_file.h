#pragma once
// .idfx files: one picture with its figures. A 172-byte header (width, height, bits per pixel,
// scale value, calibrated flag, scale pixels, figure count, 144 reserved bytes), the pixel rows
// bottom-up at the picture's stride, then each figure's 476-byte record and its points
// (fig_io.h). Little-endian, no signature. No colour table is stored: an 8-bit picture read
// from a file is shown with the grey ramp (a colour table belongs to the picture it was loaded
// with, so none is active when a file is read).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/fig.h"
#include "picture/picture0.h"
#include "platform/binio.h"
#include "platform/byte_source.h"
#include "platform/owned_array.h"
#include "platform/record_layout.h"

constexpr std::size_t kIdfxHeaderSize = 172;
constexpr std::size_t kIdfxReservedSize = 144;

inline constexpr const char* kIdfxFilter = "IDFX Files (*.idfx)|*.idfx|All Files (*.*)|*.*||";

struct IdfxHeader {
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
    std::int32_t nBpp = 0;
    float fScaleValue = 0;
    std::int32_t bCalibrated = 0;
    std::int32_t nScalePixels = 0;
    std::int32_t nFigs = 0;
};

template <>
struct platform::RecordLayout<IdfxHeader> {
    static constexpr auto fields =
        std::tuple{&IdfxHeader::nWidth,      &IdfxHeader::nHeight,
                   &IdfxHeader::nBpp,        &IdfxHeader::fScaleValue,
                   &IdfxHeader::bCalibrated, &IdfxHeader::nScalePixels,
                   &IdfxHeader::nFigs,       platform::Gap<kIdfxReservedSize>{}};
};
static_assert(platform::RecordSize<IdfxHeader>() == kIdfxHeaderSize);

// What an .idfx file holds, read whole before any picture changes (nFigs = figs.size()).
struct IdfxContents : IdfxHeader {
    platform::ByteBuffer pixels;  // stride x height
    std::vector<CFig> figs;
};

// The bytes of the file for a picture and its figures (the reserved bytes are zero). False when
// the picture has no 8- or 24-bit pixels of its size.
bool SerializeIdfx(const CPicture0& pic, std::vector<std::uint8_t>& out);

// Reads a whole file. The header is checked first (8 or 24 bits, a size within the picture caps,
// pixel rows and at least 476 bytes per counted figure present), then every figure's points
// against the bytes left. On failure `out` is unchanged and the message holds the operator's
// reason (Russian). Figures are mended on the way, and a successful status's message then holds
// the items of one note (ReadNotes) on what was mended or left out: a figure of a type outside
// 0..9 is dropped, a measure that is not a finite number becomes 0, a text is mended
// (MendFixedText: one without its terminating zero is cut to 259 characters), box corners and
// points more than one picture size outside the picture are moved to that distance, bytes after
// the last figure are left out, and a scale value that is no number is named (the picture takes
// the current scale in any case). The reserved header bytes are not read.
platform::Status ReadIdfx(platform::ByteSource& file, IdfxContents& out);

// The save command's name rule: ".idfx" is appended unless the fifth character from the end is
// a dot (so "pic.jpeg" is kept and "pic.bmp" becomes "pic.bmp.idfx").
std::string WithIdfxExtension(std::string path);
