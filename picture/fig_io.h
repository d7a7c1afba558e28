#pragma once
// The file form of a figure: its 476-byte record, field by field and little-endian, followed by
// its points (int32 x, int32 y each). The record's point-list word (offset 472) is written as 0
// and ignored on reading. Used by the picture-with-figures files and the stored figure set.

#include <cstddef>

#include "picture/fig.h"
#include "platform/binio.h"

constexpr std::size_t kFigPointSize = 8;
// Where the point count and the meaningless point-list word sit in the record.
constexpr std::size_t kFigPointCountOffset = platform::FieldOffset(&CFig::nPoints);
constexpr std::size_t kFigRecordPointerOffset = kFigPointCountOffset + 4;

// The 476 bytes of the record.
void WriteFigRecord(platform::ByteWriter& out, const CFig& fig);
// The record's nPoints points (points past the block's end are written as zeros).
void WriteFigPoints(platform::ByteWriter& out, const CFig& fig);

// Reads one record and the points that follow it. The point count is checked against the bytes
// that remain before anything is kept; fig is replaced only on success, with a fresh point block
// that has room for two points more than the count.
bool ReadFig(platform::ByteReader& in, CFig& fig);
