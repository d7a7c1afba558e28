#pragma once
// The parameter files the operator opens and saves (*.par): the 140-byte parameter record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "picture/param_record.h"
#include "platform/binio.h"
#include "platform/read_notes.h"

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

// A parameter file opened by the operator: at least the 140 bytes of a record, with a scale that
// can be divided by (pixels at least 1, a finite value above 0), a finite print scale above 0
// and the finder's fields within kParamLimits; otherwise it is refused with the operator's
// reason (Russian) and `out` is unchanged. A longer file gives its first 140 bytes (a later
// version's record may be longer), and the record is mended (MendParamRecord); what was left
// out or mended is the successful status's message, the items of one note (ReadNotes), empty
// when there was nothing. `fileSize` is the whole file's size when only its start was read.
platform::Status ParseParamFile(std::span<const std::uint8_t> bytes, ParamRecord& out,
                                std::optional<std::uint64_t> fileSize = std::nullopt);

// Mends what a record read from a file may hold but the program cannot show or keep, adding to
// the notes: the unit name (MendFixedText) and a fourth byte of a figure colour (made 0). Only
// the fields among the first `present` bytes count for the notes.
void MendParamRecord(ParamRecord& p, platform::ReadNotes& notes,
                     std::size_t present = kParamRecordSize);

// The start-up rules for the values a record must hold to be used: a scale that cannot be
// divided by becomes 100 pixels = 100 units, a print scale that is not a finite number above 0
// becomes 1, and the finder's fields are brought within kParamLimits. What changed among the
// fields wholly within the first `present` bytes is added to the notes, when given.
void LimitParamValues(ParamRecord& p, std::size_t present = 0,
                      platform::ReadNotes* notes = nullptr);

// The save command's name rule: ".par" is appended unless the fourth character from the end is
// a dot ("set" becomes "set.par", "set.txt" is kept).
std::string WithParExtension(std::string path);
