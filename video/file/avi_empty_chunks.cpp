/*
 * Walks the AVI chunk headers between two offsets and counts zero-length data chunks of one
 * stream, reading through a buffered window and stepping into RIFF and LIST containers instead of
 * skipping them.
 */
#include "video/file/avi_empty_chunks.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "platform/binio.h"

namespace {

constexpr std::int64_t kHeaderBytes = 8;
constexpr std::int64_t kListHeaderBytes = 12;  // a header and the list's type
// The walk reads the file in windows of this many bytes, not a header at a time.
constexpr std::int64_t kWindowBytes = 64 * 1024;

}  // namespace

std::int64_t CountEmptyAviChunks(const ByteReadAt& read, std::int64_t from, std::int64_t to,
                                 int stream, std::int64_t most) {
    // Arguments outside these ranges give 0; the stream number must fit in two digits.
    if (stream < 0 || stream > 99 || from < 0 || to <= from || most <= 0) return 0;
    // Stream 7 gives "07", matched as "07dc" or "07db".
    const char id[2] = {static_cast<char>('0' + stream / 10), static_cast<char>('0' + stream % 10)};
    std::vector<std::uint8_t> window;
    std::int64_t windowAt = 0;
    std::int64_t found = 0;
    // The walk ends after most matches or when no full header fits before to; a chunk of size 5
    // advances at by 8+5+1=14 bytes.
    for (std::int64_t at = from; found < most && at + kHeaderBytes <= to;) {
        // The window is refilled from at whenever the next header would run past its end; a read
        // shorter than one header ends the walk.
        if (window.empty() || at < windowAt ||
            at + kHeaderBytes > windowAt + static_cast<std::int64_t>(window.size())) {
            window.resize(static_cast<std::size_t>(std::min(to - at, kWindowBytes)));
            window.resize(read(at, window.data(), window.size()));
            windowAt = at;
            if (static_cast<std::int64_t>(window.size()) < kHeaderBytes) break;
        }
        platform::ByteReader header(std::span<const std::uint8_t>(
            window.data() + (at - windowAt), static_cast<std::size_t>(kHeaderBytes)));
        char fourcc[4] = {};
        header.Chars(fourcc);
        const std::uint32_t size = header.U32();
        // Containers advance only past their 12-byte head, so their children are visited next.
        if (std::memcmp(fourcc, "RIFF", 4) == 0 || std::memcmp(fourcc, "LIST", 4) == 0) {
            at += kListHeaderBytes;
            continue;
        }
        if (size == 0 && fourcc[0] == id[0] && fourcc[1] == id[1] && fourcc[2] == 'd' &&
            (fourcc[3] == 'c' || fourcc[3] == 'b'))
            ++found;
        // Chunk data is padded to an even length.
        at += kHeaderBytes + size + (size & 1);
    }
    return found;
}
