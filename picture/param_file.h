#pragma once
// The parameter files the operator opens and saves (*.par): the 140-byte parameter record.

#include <cstdint>
#include <span>
#include <string>

#include "picture/param_record.h"
#include "platform/binio.h"

inline constexpr const char* kParFilter = "PAR Files (*.par)|*.par|All Files (*.*)|*.*||";

// A parameter file opened by the operator: at least the 140 bytes of a record (a longer file
// gives its first 140), with a scale that can be divided by (pixels at least 1, a finite value
// above 0), a finite print scale above 0. The unit name is kept zero-terminated. On failure
// `out` is unchanged and the message holds the operator's reason (Russian).
platform::FileStatus ParseParamFile(std::span<const std::uint8_t> bytes, ParamRecord& out);

// The save command's name rule: ".par" is appended unless the fourth character from the end is
// a dot ("set" becomes "set.par", "set.txt" is kept).
std::string WithParExtension(std::string path);
