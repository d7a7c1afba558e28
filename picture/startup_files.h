#pragma once
// The two start-up files below the program folder: ParIm/param0.par (the parameter record) and
// ParIm/maska1.msk (the mask-filter table); and the write-back of the parameters at exit.

#include <string>

#include "picture/mask_filter.h"
#include "picture/param_record.h"
#include "picture/state/global_state_fwd.h"
#include "platform/binio.h"

std::string ParamFilePath(const CGlobalState& g);  // <program folder>/ParIm/param0.par
std::string MaskFilePath(const CGlobalState& g);   // <program folder>/ParIm/maska1.msk

// Reads at most 140 bytes over the record (a shorter file fills only its leading fields).
// The record is untouched when the file cannot be read.
platform::Status ReadParamFile(ParamRecord& params, const std::string& path);
// Writes the 140 bytes atomically.
platform::Status WriteParamFile(const ParamRecord& params, const std::string& path);

// Allocates the 100-record table zero-filled, then fills it with the file's first 20,000 bytes
// (a shorter file leaves the remaining records or their tails zero). The table exists even when
// the file cannot be read; false only when the memory cannot be had.
bool AllocMaskTable(CGlobalState& g);
platform::Status ReadMaskFile(CGlobalState& g, const std::string& path);

// Parses 20,000 bytes (zero-padded when shorter) into 100 records, field by field.
void ParseMaskTable(std::span<const std::uint8_t> bytes, MaskFilter* table);
std::vector<std::uint8_t> SerializeMaskTable(const MaskFilter* table);

// The colour table of 64 entries: two 25-colour lists (differing at position 15), then zeros.
void FillColourTable(CGlobalState& g);

// Start values given after the parameter record is read: units off, magnifier, picture
// regions, AVI rate, colour table, and the scale and print scale when they are not usable
// (not a finite number above 0, or fewer than 1 pixel); the object finder's fields are brought
// within the limits a parameter file must keep (kParamLimits).
void ApplyStartupRules(CGlobalState& g);
