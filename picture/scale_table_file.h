#pragma once
// .scl files: the calibration rows as a little-endian int32 count N followed by N records of
// 160 bytes in the layout of CScale0, in the order of the document's array. No signature.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "picture/scale0.h"
#include "platform/binio.h"

// The most rows a file may hold; a larger count is taken for a broken file, not a table.
constexpr std::int32_t kSclMaxRows = 65536;
constexpr std::size_t kSclMaxFileSize = 4 + std::size_t{kScale0Size} * kSclMaxRows;

// Parses the bytes of a .scl file. The count must lie in 0..kSclMaxRows and the size must be
// exactly 4 + 160 x count; otherwise it fails and `out` is left as it was.
platform::FileStatus ParseScl(std::span<const std::uint8_t> bytes, std::vector<CScale0>& out);

// The bytes of a .scl file holding the rows.
std::vector<std::uint8_t> SerializeScl(std::span<const CScale0> rows);

// Reads and parses the file (at most kSclMaxFileSize + 1 bytes are read).
platform::FileStatus ReadSclFile(const std::string& path, std::vector<CScale0>& out);

// Writes the rows atomically (a failed write leaves any old file as it was).
platform::FileStatus WriteSclFile(const std::string& path, std::span<const CScale0> rows);
