#pragma once
// ObjectiveTable: eyepiece and objective calibration table (.sca file, 1972 bytes).

#include <cstdint>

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
