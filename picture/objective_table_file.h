#pragma once
// .sca files: one ObjectiveTable, exactly 1972 little-endian bytes in the layout of the record.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/objective_table.h"
#include "platform/binio.h"
#include "platform/text.h"

void WriteObjectiveTable(platform::ByteWriter& out, const ObjectiveTable& table);

// Parses the bytes of a .sca file. The size must be exactly 1972 bytes, the row count 0..20
// and the objective column count 0..7; otherwise it fails with the operator's reason (Russian;
// `fileSize` is the whole file's size when only its start was read) and `out` is left as it
// was. The table is mended (MendObjectiveTable), and the message of the successful status then
// holds the items of one note (ReadNotes) on what was mended. The row count is the page's own
// (it counts the rows again when it reads its grid back) and is taken as stored.
platform::Status ParseSca(std::span<const std::uint8_t> bytes, ObjectiveTable& out,
                          std::optional<std::uint64_t> fileSize = std::nullopt);

// What MendObjectiveTable did to a table.
struct TableMends {
    int nonNumbers = 0;      // values that were not finite numbers
    int negativeValues = 0;  // values below 0, which the grid never shows
    int negativeSides = 0;   // widths and heights below 0
    platform::TextMends texts;
};

// Mends what a table may hold but the panel cannot show or keep: every value that is not a
// finite number or is below 0 becomes 0 (an empty cell), a negative w or h of a row becomes 0,
// the eyepiece and unit texts are mended (MendFixedText), and the column count becomes 7 and
// the «100» field 100, as the page sets them. The panel's grid read-back mends the same way, so a
// file the program writes reads back without a note.
TableMends MendObjectiveTable(ObjectiveTable& table);

std::vector<std::uint8_t> SerializeSca(const ObjectiveTable& table);

// Reads and parses the file (at most 1973 bytes are read). The message is the operator's whole
// text naming the file: msg::CannotOpenFile, msg::BadFile, or the note of what was mended
// (msg::FileMended).
platform::Status ReadScaFile(const std::string& path, ObjectiveTable& out);

// Writes the table atomically (a failed write leaves any old file as it was).
platform::Status WriteScaFile(const std::string& path, const ObjectiveTable& table);
