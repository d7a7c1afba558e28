/*
 * Lays out the .sca calibration table as a fixed record: eyepiece and unit texts, three counts, a
 * reserved block, and twenty rows. Each row holds a width, a height and sixteen floats. The
 * RecordLayout specialisations list the fields in file order.
 */
#pragma once
// ObjectiveTable: eyepiece and objective calibration table (.sca file, 1972 bytes).

#include <cstdint>

#include "platform/record_layout.h"

constexpr int kObjectiveTableSize = 1972;
constexpr int kObjectiveRows = 20;
constexpr int kObjectiveFloats = 16;

struct ObjectiveRow {
    std::int32_t w = 0;
    std::int32_t h = 0;
    float fUnitsPerPixel[kObjectiveFloats] = {};  // 0..6 for 2x, 4x, 10x, 20x, 40x, 60x, 80x
};

struct ObjectiveTable {
    char szEyepiece[256] = {};
    char szUnit[8] = {};
    std::int32_t nHundred = 0;
    std::int32_t nRows = 0;
    std::int32_t nColumns = 0;
    std::uint8_t reserved276[256] = {};
    ObjectiveRow rows[kObjectiveRows];
};

template <>
struct platform::RecordLayout<ObjectiveRow> {
    static constexpr auto fields =
        std::tuple{&ObjectiveRow::w, &ObjectiveRow::h, &ObjectiveRow::fUnitsPerPixel};
};

template <>
struct platform::RecordLayout<ObjectiveTable> {
    static constexpr auto fields = std::tuple{
        &ObjectiveTable::szEyepiece, &ObjectiveTable::szUnit,   &ObjectiveTable::nHundred,
        &ObjectiveTable::nRows,      &ObjectiveTable::nColumns, &ObjectiveTable::reserved276,
        &ObjectiveTable::rows};
};
// The sizes add up as 256 + 8 + 3 × 4 + 256 + 20 × (8 + 16 × 4) = 1972, so changing any field
// breaks the build.
static_assert(platform::RecordSize<ObjectiveTable>() == kObjectiveTableSize);
