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

// Reads at most 140 bytes over the record (a shorter file fills only its leading fields, a
// longer one gives its first 140), then mends what the file brought (MendParamRecord,
// LimitParamValues). What was left out or mended is said in one note naming the file
// (msg::FileMended), the message of the successful status. The record is untouched when the
// file cannot be read; the message is then the reason.
platform::Status ReadParamFile(ParamRecord& params, const std::string& path);
// Writes the 140 bytes atomically.
platform::Status WriteParamFile(const ParamRecord& params, const std::string& path);

// Allocates the 100-record table zero-filled; false only when the memory cannot be had.
bool AllocMaskTable(CGlobalState& g);
// Fills the table with the file's first 20,000 bytes (a shorter file leaves the remaining
// records or their tails zero) and clears the records the filters cannot use
// (ClearUnusableMasks). A file of another size, or cleared records, are said in one note naming
// the file (msg::FileMended), the message of the successful status; when the file cannot be
// read the table stays as it was and the message is the reason.
platform::Status ReadMaskFile(CGlobalState& g, const std::string& path);
// Clears (divisor and kernel 0) every record whose divisor or kernel holds a value that is not a
// finite number: every level it gave would be 0 or meaningless, while an empty record is refused
// by the filter with a message. Returns how many were cleared.
int ClearUnusableMasks(MaskFilter* table);

// Parses 20,000 bytes (zero-padded when shorter) into 100 records, field by field.
void ParseMaskTable(std::span<const std::uint8_t> bytes, MaskFilter* table);
std::vector<std::uint8_t> SerializeMaskTable(const MaskFilter* table);

// The colour table of 64 entries: two 25-colour lists (differing at position 15), then zeros.
void FillColourTable(CGlobalState& g);

// Start values given after the parameter record is read: units off, magnifier, picture
// regions, AVI rate, colour table, and the values a record must hold to be used
// (LimitParamValues: what the file did not give, or a record left zero when it is missing).
void ApplyStartupRules(CGlobalState& g);
