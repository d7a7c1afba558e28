#pragma once
// Dropped frames as an AVI file holds them: empty chunks of the video stream ("00dc" with no
// data, as capture programs and FFmpeg's muxer write them), counted where they really are.
// Plain C++: no FFmpeg, no Qt.

#include <cstddef>
#include <cstdint>
#include <functional>

// Reads up to n bytes at offset into out; how many it read (fewer at the end of the file).
using ByteReadAt =
    std::function<std::size_t(std::int64_t offset, std::uint8_t* out, std::size_t n)>;

// The empty chunks of AVI stream `stream` (ids "NNdc" and "NNdb", NN its number) among the chunks
// from offset `from` up to offset `to`, walked by their headers (into RIFF and LIST lists, over
// every other chunk); counts no further than `most`. A header that runs past `to` ends the walk.
std::int64_t CountEmptyAviChunks(const ByteReadAt& read, std::int64_t from, std::int64_t to,
                                 int stream, std::int64_t most);
