#pragma once
// .sca files: one ObjectiveTable, exactly 1972 little-endian bytes in the layout of the record.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "picture/objective_table.h"
#include "platform/binio.h"

void WriteObjectiveTable(platform::ByteWriter& out, const ObjectiveTable& table);

// Parses the bytes of a .sca file. The size must be exactly 1972 bytes, the row count 0..20
// and the objective column count 0..7; otherwise it fails and `out` is left as it was.
platform::FileStatus ParseSca(std::span<const std::uint8_t> bytes, ObjectiveTable& out);

std::vector<std::uint8_t> SerializeSca(const ObjectiveTable& table);

// Reads and parses the file (at most 1973 bytes are read).
platform::FileStatus ReadScaFile(const std::string& path, ObjectiveTable& out);

// Writes the table atomically (a failed write leaves any old file as it was).
platform::FileStatus WriteScaFile(const std::string& path, const ObjectiveTable& table);
