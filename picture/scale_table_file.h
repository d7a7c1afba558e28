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

// The most rows a file may hold; a larger count is taken for a broken file, not a table.
constexpr std::int32_t kSclMaxRows = 65536;
constexpr std::size_t kSclMaxFileSize = 4 + std::size_t{kScale0Size} * kSclMaxRows;

// Parses the bytes of a .scl file. The count must lie in 0..kSclMaxRows and the size must be
// exactly 4 + 160 x count; otherwise it fails with the operator's reason (Russian; `fileSize`
// is the whole file's size when only its start was read) and `out` is left as it was. Rows
// with fewer than 1 pixel or a value that is not a finite number are dropped, the other rows
// are mended (MendScaleRow), and the message of the successful status says how many rows went
// and how many were mended.
platform::Status ParseScl(std::span<const std::uint8_t> bytes, std::vector<CScale0>& out,
                          std::optional<std::uint64_t> fileSize = std::nullopt);

// Whether a calibrated measure can use the row: every one divides by its pixels (at least 1)
// and multiplies by its value (a finite number). The reader leaves other rows out.
bool UsableScaleRow(const CScale0& row);

// Mends what a row may hold but the panel cannot show or keep: a negative width, height or
// objective becomes 0, and a unit text that fills its 8 bytes loses its last byte to the
// terminating zero. True when something changed. The panel's grid read-back mends the same way,
// so a file the program writes reads back without a note.
bool MendScaleRow(CScale0& row);

// The bytes of a .scl file holding the rows.
std::vector<std::uint8_t> SerializeScl(std::span<const CScale0> rows);

// Reads and parses the file (at most kSclMaxFileSize + 1 bytes are read). The message is the
// operator's text without the path: msg::kCannotOpen, msg::BadScaleFile or
// the note on dropped rows.
platform::Status ReadSclFile(const std::string& path, std::vector<CScale0>& out);

// Writes the rows atomically (a failed write leaves any old file as it was).
platform::Status WriteSclFile(const std::string& path, std::span<const CScale0> rows);
