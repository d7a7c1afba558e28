#pragma once
// CScale0: one calibration row; its 160-byte little-endian image is the record of .scl files.

#include <array>
#include <cstdint>
#include <span>

#include "platform/binio.h"
#include "platform/record_layout.h"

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

template <>
struct platform::RecordLayout<CScale0> {
    static constexpr auto fields = std::tuple{
        &CScale0::reserved0, &CScale0::nPixels, &CScale0::fValue,     &CScale0::szUnit,
        &CScale0::w,         &CScale0::h,       &CScale0::nObjective, &CScale0::reserved32};
};
static_assert(platform::RecordSize<CScale0>() == kScale0Size);

void WriteScale0(platform::ByteWriter& out, const CScale0& row);
// Reads 160 bytes; false (row untouched) when fewer remain.
bool ReadScale0(platform::ByteReader& in, CScale0& row);
