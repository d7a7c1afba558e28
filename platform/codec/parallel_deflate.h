#pragma once
// One zlib stream made from rows on several threads. The rows are cut into blocks of a fixed
// size (so the bytes written are the same on every machine, whatever its number of cores); each
// block is compressed on its own, primed with the 32 KiB of data before it as its dictionary,
// so matches reach back across block ends as they would in one pass. Blocks end on a sync
// flush, so they join into one valid stream; the checksum is combined from theirs. Our own
// run-length coder may stand in for zlib: its blocks need no priming, as runs reach back one byte.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// Writes row `row` (rowBytes bytes) into dst. Called from several threads at once for
// different rows; it must depend only on the row's number.
using RowWriter = std::function<void(std::int32_t row, std::uint8_t* dst)>;

struct DeflateSettings {
    int level = 6;
    int memLevel = 8;   // zlib's default; 9 gives a larger hash and longer Huffman blocks
    int strategy = 0;   // zlib's Z_DEFAULT_STRATEGY
    bool runs = false;  // our run-length coder (run_deflate.h) in place of zlib; the rest unused
};

// Appends the zlib stream of rows [0, rows) to out. False (out as it was) when zlib fails or
// memory cannot be had.
bool DeflateRows(std::int32_t rows, std::size_t rowBytes, const RowWriter& writeRow,
                 const DeflateSettings& settings, std::vector<std::uint8_t>& out);

}  // namespace platform
