/*
 * Compresses rows into one zlib stream by cutting them into row ranges of about 1 MiB and
 * compressing each range in its own task through CompressBlock. It then joins the raw deflate
 * pieces between a two-byte header and an Adler-32 combined from theirs. DeflateRows sets every
 * block's row bounds before RunTasks, each task writes only its own Block, and the joining loop
 * reads the blocks after RunTasks. Every block but the last ends on a sync flush, so the next one
 * starts byte-aligned; the last ends with Z_FINISH. The RowWriter is also called for rows before a
 * block, to give that block its dictionary.
 */
#include "platform/codec/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "platform/codec/run_deflate.h"
#include "platform/parallel_tasks.h"

namespace platform {

namespace {

// Deflate's largest window, matching the window bits of 15 passed to deflateInit2; a match cannot
// reach further back than this.
constexpr std::size_t kWindow = 32768;
// Input per block: large enough that the flush at its end (a few bytes) and the restart of
// the match search are lost in the noise, small enough that a picture gives every core work.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// Rows are filtered and fed to zlib this many bytes at a time.
constexpr std::size_t kFeedBytes = 256 * 1024;

// One task's share of the rows, [first, last). adler and length are the checksum and size of its
// uncompressed input, which adler32_combine needs. ok stays false unless compression reached its
// end.
struct Block {
    std::int32_t first = 0, last = 0;
    std::vector<std::uint8_t> out;  // raw deflate data, ending byte-aligned
    uLong adler = 1;
    std::size_t length = 0;  // input bytes
    bool ok = false;
};

// Once open is set, deflateEnd runs on every return path of CompressBlock, early failures
// included.
struct Stream {
    z_stream z{};
    bool open = false;
    ~Stream() {
        if (open) deflateEnd(&z);
    }
};

// Moves the compressor's output into the block, growing it as needed.
bool Pump(Stream& s, Block& b, int flush) {
    for (;;) {
        const std::size_t used = b.out.size();
        // Each round adds at least 64 KiB, or half the pending input plus 1 KiB: 1 MiB pending
        // gives 525,312 bytes. The vector is then trimmed to what deflate actually wrote.
        const std::size_t room = std::max<std::size_t>(64 * 1024, s.z.avail_in / 2 + 1024);
        b.out.resize(used + room);
        s.z.next_out = b.out.data() + used;
        s.z.avail_out = static_cast<uInt>(room);
        const int rc = deflate(&s.z, flush);
        b.out.resize(used + room - s.z.avail_out);
        if (rc == Z_STREAM_ERROR) return false;
        if (flush == Z_FINISH) {
            if (rc == Z_STREAM_END) return true;
            continue;
        }
        // Without Z_FINISH the block is done when all input is taken and deflate left output space
        // unused. A full buffer may still hold back flush bytes, so in that case the loop goes
        // round again.
        if (s.z.avail_in == 0 && s.z.avail_out != 0) return true;
    }
}

// The whole block is filtered into one buffer because DeflateRuns takes it in one call. No
// dictionary is set.
void CompressRuns(Block& b, bool last, std::size_t rowBytes, const RowWriter& writeRow) {
    b.length = static_cast<std::size_t>(b.last - b.first) * rowBytes;
    std::vector<std::uint8_t> data(b.length);
    for (std::int32_t r = b.first; r < b.last; ++r)
        writeRow(r, data.data() + static_cast<std::size_t>(r - b.first) * rowBytes);
    b.adler = adler32_z(adler32(0, nullptr, 0), data.data(), data.size());
    b.out.reserve(data.size() + data.size() / 8 + 64);
    DeflateRuns(data.data(), data.size(), last, b.out);
    b.ok = true;
}

void CompressBlock(Block& b, bool last, std::size_t rowBytes, const RowWriter& writeRow,
                   const DeflateSettings& settings) {
    if (settings.runs) return CompressRuns(b, last, rowBytes, writeRow);
    Stream s;
    // A negative window (-15) gives raw deflate with no per-block header or trailer; DeflateRows
    // writes these once for the whole stream.
    if (deflateInit2(&s.z, settings.level, Z_DEFLATED, -15, settings.memLevel, settings.strategy) !=
        Z_OK)
        return;
    s.open = true;
    std::vector<std::uint8_t> feed;
    // With 3001-byte rows this is 87 rows (261,087 bytes). A row wider than 256 KiB is fed on its
    // own.
    const std::int32_t rowsPerFeed =
        static_cast<std::int32_t>(std::max<std::size_t>(1, kFeedBytes / rowBytes));
    feed.resize(static_cast<std::size_t>(rowsPerFeed) * rowBytes);
    // The data before the block, as far back as the window reaches, is its dictionary.
    if (b.first > 0) {
        // Enough rows to cover the window, rounded up, but never more than exist above the block.
        // With 3001-byte rows that is 11 rows (33,011 bytes), of which the last 32,768 become the
        // dictionary.
        const auto back = static_cast<std::int32_t>(std::min<std::size_t>(
            static_cast<std::size_t>(b.first), (kWindow + rowBytes - 1) / rowBytes));
        std::vector<std::uint8_t> before(static_cast<std::size_t>(back) * rowBytes);
        for (std::int32_t r = 0; r < back; ++r)
            writeRow(b.first - back + r, before.data() + static_cast<std::size_t>(r) * rowBytes);
        const std::size_t take = std::min(before.size(), kWindow);
        if (deflateSetDictionary(&s.z, before.data() + before.size() - take,
                                 static_cast<uInt>(take)) != Z_OK)
            return;
    }
    uLong adler = adler32(0, nullptr, 0);
    for (std::int32_t r = b.first; r < b.last; r += rowsPerFeed) {
        const std::int32_t n = std::min(rowsPerFeed, b.last - r);
        for (std::int32_t k = 0; k < n; ++k)
            writeRow(r + k, feed.data() + static_cast<std::size_t>(k) * rowBytes);
        const std::size_t bytes = static_cast<std::size_t>(n) * rowBytes;
        adler = adler32_z(adler, feed.data(), bytes);
        s.z.next_in = feed.data();
        s.z.avail_in = static_cast<uInt>(bytes);
        const bool end = r + n >= b.last;
        // Only the block's last feed flushes: Z_FINISH closes the stream in the final block, and
        // Z_SYNC_FLUSH elsewhere ends the output byte-aligned so the next block's bytes can follow
        // directly.
        if (!Pump(s, b, end ? (last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH)) return;
    }
    // An empty block never enters the loop but still needs its flush. With zero rows, the single
    // block's Z_FINISH still yields a complete empty stream.
    if (b.first == b.last && !Pump(s, b, last ? Z_FINISH : Z_SYNC_FLUSH)) return;
    b.adler = adler;
    b.length = static_cast<std::size_t>(b.last - b.first) * rowBytes;
    b.ok = true;
}

}  // namespace

bool DeflateRows(std::int32_t rows, std::size_t rowBytes, const RowWriter& writeRow,
                 const DeflateSettings& settings, std::vector<std::uint8_t>& out) {
    // Refused before anything is appended to out.
    if (rows < 0 || rowBytes == 0) return false;
    const std::size_t total = static_cast<std::size_t>(rows) * rowBytes;
    // One block per started MiB, at least one and at most one per row. For example, 1000 rows of
    // 3001 bytes (3,001,000 bytes) give 3 blocks.
    const auto count = static_cast<std::int32_t>(std::clamp<std::size_t>(
        (total + kBlockBytes - 1) / kBlockBytes, 1, static_cast<std::size_t>(std::max(rows, 1))));
    std::vector<Block> blocks;
    try {
        blocks.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // Computed in 64 bits so rows * (i + 1) cannot overflow. For 1000 rows in 3 blocks the
        // bounds are 0–333, 333–666 and 666–1000.
        blocks[i].first = static_cast<std::int32_t>(std::int64_t{rows} * i / count);
        blocks[i].last = static_cast<std::int32_t>(std::int64_t{rows} * (i + 1) / count);
    }
    // A block that fails keeps ok false, and the stream is refused below.
    RunTasks(static_cast<std::size_t>(count), [&](std::size_t i) {
        CompressBlock(blocks[i], i + 1 == static_cast<std::size_t>(count), rowBytes, writeRow,
                      settings);
        return true;
    });

    // Two header bytes plus the four-byte checksum.
    std::size_t size = 6;
    uLong adler = adler32(0, nullptr, 0);
    for (const Block& b : blocks) {
        if (!b.ok) return false;
        size += b.out.size();
        // Folding each block's checksum in, in order and with its input length, gives the checksum
        // of the whole input.
        adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.length));
    }
    const std::size_t start = out.size();
    try {
        // Reserving before the first push_back means a failure here leaves out unchanged, and the
        // appends below need no further allocation.
        out.reserve(start + size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The zlib header: deflate with a 32 KiB window; the level field says "default".
    out.push_back(0x78);
    out.push_back(0x9C);
    for (const Block& b : blocks) out.insert(out.end(), b.out.begin(), b.out.end());
    // zlib's trailer stores the Adler-32 most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(adler >> shift));
    return true;
}

}  // namespace platform
