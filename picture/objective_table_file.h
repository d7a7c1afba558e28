#pragma once
// .sca files: one ObjectiveTable, exactly 1972 little-endian bytes in the layout of the record.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/objective_table.h"
#include "platform/binio.h"

void WriteObjectiveTable(platform::ByteWriter& out, const ObjectiveTable& table);

// Parses the bytes of a .sca file. The size must be exactly 1972 bytes, the row count 0..20
// and the objective column count 0..7; otherwise it fails with the operator's reason (Russian;
// `fileSize` is the whole file's size when only its start was read) and `out` is left as it
// was. Values that are not finite numbers become 0, the table is mended (MendObjectiveTable),
// and the successful status says what was replaced.
platform::Status ParseSca(std::span<const std::uint8_t> bytes, ObjectiveTable& out,
                          std::optional<std::uint64_t> fileSize = std::nullopt);

// Mends what a table may hold but the panel cannot show or keep: a negative w or h of a row
// becomes 0, and the eyepiece and unit texts that fill their fields lose their last byte to the
// terminating zero. Returns how many fields changed. The panel's grid read-back gives rows the
// same way, so a file the program writes reads back without a note.
int MendObjectiveTable(ObjectiveTable& table);

std::vector<std::uint8_t> SerializeSca(const ObjectiveTable& table);

// Reads and parses the file (at most 1973 bytes are read). The message is the operator's text
// without the path: msg::kCannotOpen, msg::BadObjectiveFile or the note
// on replaced values.
platform::Status ReadScaFile(const std::string& path, ObjectiveTable& out);

// Writes the table atomically (a failed write leaves any old file as it was).
platform::Status WriteScaFile(const std::string& path, const ObjectiveTable& table);
