#pragma once
// CScale0: one calibration row; its 160-byte little-endian image is the record of .scl files.

#include <array>
#include <cstdint>
#include <span>

#include "platform/binio.h"

constexpr int kScale0Size = 160;

struct CScale0 {
    std::int32_t reserved0 = 0;
    std::int32_t nPixels = 0;
    float fValue = 0;
    char szUnit[8] = {};
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::int32_t nObjective = 0;
    std::uint8_t reserved32[128] = {};
};

void WriteScale0(platform::ByteWriter& out, const CScale0& row);
// Reads 160 bytes; false (row untouched) when fewer remain.
bool ReadScale0(platform::ByteReader& in, CScale0& row);
