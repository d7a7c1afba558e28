#pragma once
// A deflate coder for filtered picture rows: matches only at distance one (runs of a byte), each
// block's Huffman codes built from its own counts. Filtered rows of camera pictures are mostly
// noise around zero, which only the Huffman codes shrink and long matches rarely do; runs catch
// flat areas. It does a fraction of zlib's work per byte at about zlib's run-length size.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Appends the raw deflate data of data[0, n) to out. The data ends byte-aligned: with an empty
// stored block (so further data may follow, from another coder too) or, when `last`, with the
// final block. A run never starts at data[0], so the data before it need not be known.
void DeflateRuns(const std::uint8_t* data, std::size_t n, bool last,
                 std::vector<std::uint8_t>& out);

}  // namespace platform
