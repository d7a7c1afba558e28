#pragma once
// The parameter files the operator opens and saves (*.par): the 140-byte parameter record.

#include <cstdint>
#include <span>
#include <string>

#include "picture/param_record.h"
#include "platform/binio.h"

// The object finder's fields that a parameter file and the object page accept. A series
// searches at most 255 thresholds (a threshold is one of 1..255) with a step of at least 1;
// objects are kept when Smin < S2 < Smax, so Smin -1 keeps those of area 0. A hand-placed
// object's width and height are not negative (a click would give a box with x2 < x1, which no
// object list may hold), nor is the least coincidence count q.
struct ParamLimit {
    std::int32_t ParamRecord::*field;
    std::int32_t lo;
    std::int32_t hi;
    const char* name;  // in the reader's message
};
inline constexpr ParamLimit kParamLimits[] = {
    {&ParamRecord::nThresholdStep, 1, 255, "шаг порога"},
    {&ParamRecord::nThresholdCount, 0, 255, "число порогов"},
    {&ParamRecord::nAreaMin, -1, INT32_MAX, "Smin"},
    {&ParamRecord::nAreaMax, 0, INT32_MAX, "Smax"},
    {&ParamRecord::nQ, 0, INT32_MAX, "q"},
    {&ParamRecord::nManualObjWidth, 0, INT32_MAX, "w"},
    {&ParamRecord::nManualObjHeight, 0, INT32_MAX, "h"},
};

inline constexpr const char* kParFilter = "PAR Files (*.par)|*.par|All Files (*.*)|*.*||";

// A parameter file opened by the operator: at least the 140 bytes of a record (a longer file
// gives its first 140), with a scale that can be divided by (pixels at least 1, a finite value
// above 0), a finite print scale above 0 and the finder's fields within kParamLimits. The unit name
// is kept zero-terminated. On failure `out` is unchanged and the message holds the operator's
// reason (Russian).
platform::Status ParseParamFile(std::span<const std::uint8_t> bytes, ParamRecord& out);

// The save command's name rule: ".par" is appended unless the fourth character from the end is
// a dot ("set" becomes "set.par", "set.txt" is kept).
std::string WithParExtension(std::string path);
