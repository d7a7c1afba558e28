#pragma once
// .scl files: the calibration rows as a little-endian int32 count N followed by N records of
// 160 bytes in the layout of CScale0, in the order of the document's array. No signature.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/scale0.h"
#include "platform/binio.h"
#include "platform/text.h"

// The most rows a file may hold; a larger count is taken for a broken file, not a table.
constexpr std::int32_t kSclMaxRows = 65536;
constexpr std::size_t kSclMaxFileSize = 4 + std::size_t{kScale0Size} * kSclMaxRows;

// Parses the bytes of a .scl file. The count must lie in 0..kSclMaxRows and the size must be
// exactly 4 + 160 x count; otherwise it fails with the operator's reason (Russian; `fileSize`
// is the whole file's size when only its start was read) and `out` is left as it was. Rows
// with fewer than 1 pixel or a value that is not a finite number are dropped, the other rows
// are mended (MendScaleRow), and the message of the successful status then holds the items of
// one note (ReadNotes) on the rows left out and the values mended. A value of 0 or below is kept:
// the page refuses to make such a row the current scale, and the operator may mend it there.
platform::Status ParseScl(std::span<const std::uint8_t> bytes, std::vector<CScale0>& out,
                          std::optional<std::uint64_t> fileSize = std::nullopt);

// Whether a calibrated measure can use the row: every one divides by its pixels (at least 1)
// and multiplies by its value (a finite number). The reader leaves other rows out.
bool UsableScaleRow(const CScale0& row);

// What MendScaleRow did to the rows of one file.
struct RowMends {
    int negative = 0;  // widths, heights and objectives below 0
    platform::TextMends texts;
};

// Mends what a row may hold but the panel cannot show or keep: a negative width, height or
// objective becomes 0, and the unit text is mended (MendFixedText). The panel's grid read-back
// mends the same way, so a file the program writes reads back without a note.
void MendScaleRow(CScale0& row, RowMends& mends);

// The bytes of a .scl file holding the rows.
std::vector<std::uint8_t> SerializeScl(std::span<const CScale0> rows);

// Reads and parses the file (at most kSclMaxFileSize + 1 bytes are read). The message is the
// operator's whole text naming the file: msg::CannotOpenFile, msg::BadFile, or the note of what
// was left out or mended (msg::FileMended).
platform::Status ReadSclFile(const std::string& path, std::vector<CScale0>& out);

// Writes the rows atomically (a failed write leaves any old file as it was).
platform::Status WriteSclFile(const std::string& path, std::span<const CScale0> rows);
