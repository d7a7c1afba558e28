#include "platform/codec/png_plain_read.h"

#include <libdeflate.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/parallel_tasks.h"
#include "platform/picture_limits.h"
#include "platform/processors.h"
#include "platform/work_memory.h"

namespace platform {

namespace {

std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

bool IsLetter(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// libpng refuses chunks other than IDAT longer than this (its default chunk allocation cap is
// 8,000,000 bytes); a smaller bound keeps well inside it.
constexpr std::uint32_t kMaxOtherChunk = 1u << 20;

// Where one IDAT chunk's data lies in the file.
struct IdatChunk {
    std::uint64_t at = 0;
    std::uint32_t length = 0;
};

struct PlainLayout {
    std::uint32_t width = 0, height = 0;
    int colour = 0;
    int channels = 0;
    std::vector<IdatChunk> idat;  // the run of IDAT chunks
    std::uint64_t idatBytes = 0;
};

int ChannelsOf(int colour) {
    switch (colour) {
        case 0:
        case 3:
            return 1;
        case 4:
            return 2;
        case 2:
            return 3;
        case 6:
            return 4;
        default:
            return 0;
    }
}

const std::uint32_t kIdatTypeCrc = libdeflate_crc32(0, "IDAT", 4);

// Walks the chunks up to the end of the first IDAT run (libpng reads no further for the rows):
// true when every one is whole, has its CRC right and stands where libpng takes it quietly.
// IDAT chunks' CRCs are checked as their data is read.
bool ReadLayout(ByteSource& file, PlainLayout& lay) {
    const std::uint64_t size = file.Size();
    SourceReader in(file, 8, std::size_t{64} << 10);
    std::vector<std::uint8_t> body;  // a chunk other than IDAT, with its CRC
    std::uint64_t pos = 8;
    bool palette = false, inIdat = false;
    while (pos + 12 <= size) {
        std::uint8_t head[8];
        if (in.Read(head, 8) != 8) return false;
        const std::uint32_t length = Be32(head);
        const std::uint8_t* type = head + 4;
        if (length > 0x7FFFFFFFu || size - pos - 12 < length) return false;
        if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3]))
            return false;
        const bool isIdat = std::memcmp(type, "IDAT", 4) == 0;
        if (inIdat && !isIdat) return true;  // the run ended
        if (isIdat) {
            if (pos == 8 || (lay.colour == 3 && !palette)) return false;
            inIdat = true;
            lay.idat.push_back(IdatChunk{pos + 8, length});
            lay.idatBytes += length;
            in.Skip(std::uint64_t{length} + 4);
            pos += 12 + std::uint64_t{length};
            continue;
        }
        // IHDR and PLTE are smaller than this as well.
        if (length > kMaxOtherChunk) return false;
        body.resize(std::size_t{length} + 4);
        if (in.Read(body.data(), body.size()) != body.size()) return false;
        if (libdeflate_crc32(libdeflate_crc32(0, type, 4), body.data(), length) !=
            Be32(body.data() + length))
            return false;
        if (pos == 8) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            lay.width = Be32(body.data());
            lay.height = Be32(body.data() + 4);
            lay.colour = body[9];
            lay.channels = ChannelsOf(lay.colour);
            // 8 bits, deflate, adaptive filters, no interlacing; sizes within libpng's limits.
            if (body[8] != 8 || lay.channels == 0 || body[10] != 0 || body[11] != 0 ||
                body[12] != 0 || lay.width == 0 || lay.height == 0 || lay.width > 1000000 ||
                lay.height > 1000000)
                return false;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (lay.colour != 3 || palette || length == 0 || length > 768 || length % 3 != 0)
                return false;
            palette = true;
        } else if (!(type[0] & 0x20)) {
            return false;  // IEND before the pixels, an unknown critical chunk
        }
        pos += 12 + std::uint64_t{length};
    }
    return inIdat;  // the file may end right after its pixels
}

// The sizes of the stream of filtered rows and of the picture.
struct Geometry {
    std::size_t rowBytes = 0;   // of a file row without its filter byte
    std::size_t lineBytes = 0;  // with it
    std::size_t rawBytes = 0;   // the whole stream
    std::size_t stride = 0;     // of a picture row
    std::size_t pictureBytes = 0;
    int bits = 0;
};

// The layout of a file the plain road takes for this picture; false when it does not take it.
bool PlainLayoutOf(ByteSource& file, const ImageInfo& info, PlainLayout& lay, Geometry& g) {
    try {
        if (file.Size() < 8 || !ReadLayout(file, lay)) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    g.bits = lay.colour == 2 || lay.colour == 6 ? 24 : 8;
    if (static_cast<std::int64_t>(lay.width) != info.width ||
        static_cast<std::int64_t>(lay.height) != info.height || g.bits != info.bits ||
        !ImageSizeAllowed(g.bits, lay.width, lay.height))
        return false;
    g.rowBytes = std::size_t{lay.width} * static_cast<std::size_t>(lay.channels);
    g.lineBytes = g.rowBytes + 1;
    g.rawBytes = g.lineBytes * lay.height;
    g.stride = static_cast<std::size_t>(info.Stride());
    g.pictureBytes = g.stride * lay.height;
    return ClaimFitsFile(info, lay.idatBytes, g.rowBytes * lay.height / 1032);
}

// Scratch of the road besides the stream: bands of rows, the libraries' own.
constexpr std::uint64_t kOtherScratch = std::uint64_t{16} << 20;

// The room past the picture's rows the stream of rows needs to be inflated in place.
std::size_t RoomFor(const Geometry& g) {
    return g.rawBytes > g.pictureBytes ? g.rawBytes - g.pictureBytes : 0;
}

// True when the gathered stream and the room stay within what an open may hold.
bool InPlaceFits(const PlainLayout& lay, const Geometry& g) {
    const auto picture = static_cast<std::int64_t>(g.pictureBytes);
    const auto allowed = static_cast<std::uint64_t>(OpenPeakBytes(picture) - picture);
    return lay.idatBytes + RoomFor(g) + kOtherScratch <= allowed;
}

// The byte to the left of each channel is kept in a register, so the chain from one pixel to
// the next runs through no memory; rows hold whole pixels.
template <int kBpp>
void UnfilterRow(int filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    std::uint8_t a[kBpp] = {}, c[kBpp] = {};
    switch (filter) {
        case 1:
            for (std::size_t i = 0; i < n; i += kBpp) {
#pragma GCC unroll 4
                for (int k = 0; k < kBpp; ++k)
                    row[i + k] = a[k] = static_cast<std::uint8_t>(row[i + k] + a[k]);
            }
            break;
        case 2:
            for (std::size_t i = 0; i < n; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < n; i += kBpp) {
#pragma GCC unroll 4
                for (int k = 0; k < kBpp; ++k)
                    row[i + k] = a[k] =
                        static_cast<std::uint8_t>(row[i + k] + ((a[k] + prev[i + k]) >> 1));
            }
            break;
        case 4:
            for (std::size_t i = 0; i < n; i += kBpp) {
#pragma GCC unroll 4
                for (int k = 0; k < kBpp; ++k) {
                    const int b = prev[i + k];
                    const int pa = std::abs(b - c[k]), pb = std::abs(a[k] - c[k]);
                    const int pc = std::abs(a[k] + b - 2 * c[k]);
                    const int pred = pa <= pb && pa <= pc ? a[k] : pb <= pc ? b : c[k];
                    row[i + k] = a[k] = static_cast<std::uint8_t>(row[i + k] + pred);
                    c[k] = static_cast<std::uint8_t>(b);
                }
            }
            break;
        default:
            break;
    }
}

// One unfiltered file row into its DIB row: colour as blue, green, red, alpha dropped.
void LayOutRow(int colour, const std::uint8_t* in, std::uint8_t* out, std::uint32_t width) {
    switch (colour) {
        case 2:
            for (std::uint32_t x = 0; x < width; ++x) {
                out[3 * x] = in[3 * x + 2];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x];
            }
            break;
        case 6:
            for (std::uint32_t x = 0; x < width; ++x) {
                out[3 * x] = in[4 * x + 2];
                out[3 * x + 1] = in[4 * x + 1];
                out[3 * x + 2] = in[4 * x];
            }
            break;
        case 4:
            for (std::uint32_t x = 0; x < width; ++x) out[x] = in[2 * x];
            break;
        default:
            std::memcpy(out, in, width);
            break;
    }
}

// Pictures with fewer bytes of rows are not worth starting threads for.
constexpr std::size_t kThreadedBytes = std::size_t{4} << 20;
// Threads that undo the filters (one) and lay out the rows (all of them), and the rows of a band
// one of them lays out at a time.
constexpr std::size_t kLayoutThreads = 4;
constexpr std::uint32_t kBandRows = 16;
constexpr std::size_t kPopulatePiece = std::size_t{2} << 20;

// Makes the range's pages present without writing them.
void PopulatePages(std::uint8_t* p, std::size_t n) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    const auto start = reinterpret_cast<std::uintptr_t>(p) / kPage * kPage;
    const auto end = reinterpret_cast<std::uintptr_t>(p) + n;
    // In pieces, so the pages ahead of the inflater come first.
    for (std::uintptr_t at = start; at < end; at += kPopulatePiece)
        if (madvise(reinterpret_cast<void*>(at), std::min<std::uintptr_t>(kPopulatePiece, end - at),
                    MADV_POPULATE_WRITE) != 0)
            return;
#else
    (void)p;
    (void)n;
#endif
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Undoes one row's filter in place (prev: the row above, unfiltered); false for a filter type
// PNG does not define.
bool UnfilterPngRow(int filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t bytes,
                    int bpp) {
    if (filter < 0 || filter > 4) return false;
    switch (bpp) {
        case 1:
            UnfilterRow<1>(filter, row, prev, bytes);
            break;
        case 2:
            UnfilterRow<2>(filter, row, prev, bytes);
            break;
        case 3:
            UnfilterRow<3>(filter, row, prev, bytes);
            break;
        case 4:
            UnfilterRow<4>(filter, row, prev, bytes);
            break;
        default:
            return false;
    }
    return true;
}

// The first two bytes of the stream (the zlib header), which may lie in two chunks.
bool StreamHead(ByteSource& file, const PlainLayout& lay, std::uint8_t head[2]) {
    std::size_t got = 0;
    for (const IdatChunk& c : lay.idat) {
        const std::size_t want = std::min<std::size_t>(2 - got, c.length);
        if (file.ReadAt(c.at, head + got, want) != want) return false;
        if ((got += want) == 2) return true;
    }
    return false;
}

using Scratch = std::unique_ptr<std::uint8_t[], FreeDeleter>;

// Runs tasks [0, count) on the layer's threads, or in order on this one.
template <typename Task>
void RunAll(bool threads, std::size_t count, const Task& task) {
    if (threads) return static_cast<void>(RunTasks(count, task));
    for (std::size_t i = 0; i < count; ++i) task(i);
}

// Reads every IDAT chunk's data into `out` (one after the other) and checks its CRC, on several
// threads, a run of about 4 MB of chunks each. False when the file no longer holds them or a CRC
// is wrong.
bool GatherIdat(ByteSource& file, const PlainLayout& lay, std::uint8_t* out, bool threads) {
    const std::size_t n = lay.idat.size();
    std::vector<std::size_t> runStart{0};
    std::vector<std::uint64_t> at(n + 1, 0);
    for (std::size_t i = 0, bytes = 0; i < n; ++i) {
        at[i + 1] = at[i] + lay.idat[i].length;
        bytes += lay.idat[i].length;
        if (bytes >= (std::size_t{4} << 20) && i + 1 < n) {
            runStart.push_back(i + 1);
            bytes = 0;
        }
    }
    runStart.push_back(n);
    std::atomic<bool> bad{false};
    RunAll(threads, runStart.size() - 1, [&](std::size_t run) {
        for (std::size_t i = runStart[run]; i < runStart[run + 1] && !bad.load(); ++i) {
            const IdatChunk& c = lay.idat[i];
            std::uint8_t* data = out + at[i];
            // The CRC is read with the data, into where this run's next data goes (rewritten
            // when that is read); at the run's end it is read on its own.
            const bool crcAfter = at[i + 1] + 4 <= at[runStart[run + 1]];
            std::uint8_t own[4];
            std::uint8_t* crc = crcAfter ? data + c.length : own;
            const bool whole = crcAfter ? file.ReadAt(c.at, data, c.length + 4) == c.length + 4
                                        : file.ReadAt(c.at, data, c.length) == c.length &&
                                              file.ReadAt(c.at + c.length, own, 4) == 4;
            if (!whole || libdeflate_crc32(kIdatTypeCrc, data, c.length) != Be32(crc))
                bad.store(true, std::memory_order_relaxed);
        }
        return true;
    });
    return !bad.load();
}

// Filters chain each row to the one above, so the rows are undone in order, by one thread that
// never waits, while the others follow it laying out bands of rows already undone; it joins them
// when it is through (alone, it lays out every row). layOut(task, band, first, end) lays out
// rows [first, end); bands are handed out in order of their numbers, several at once. False when
// a row names a filter PNG does not define.
template <typename LayOut>
bool UnfilterAndLayOut(std::uint8_t* lines, const Geometry& g, std::uint32_t height, int channels,
                       bool threads, std::uint32_t bandRows, const LayOut& layOut) {
    const std::vector<std::uint8_t> zeros(g.rowBytes, 0);
    const std::uint32_t bands = (height + bandRows - 1) / bandRows;
    std::atomic<std::uint32_t> undone{0}, nextBand{0};
    std::atomic<bool> bad{false};
    RunAll(threads, threads ? kLayoutThreads : 1, [&](std::size_t task) {
        if (task == 0) {
            const std::uint8_t* prev = zeros.data();
            for (std::uint32_t r = 0; r < height; ++r) {
                std::uint8_t* line = lines + r * g.lineBytes;
                if (!UnfilterPngRow(line[0], line + 1, prev, g.rowBytes, channels))
                    bad.store(true, std::memory_order_relaxed);
                prev = line + 1;
                undone.store(r + 1, std::memory_order_release);
            }
        }
        for (std::uint32_t b; (b = nextBand.fetch_add(1)) < bands;) {
            const std::uint32_t first = b * bandRows;
            const std::uint32_t end = std::min(height, first + bandRows);
            // The row after the band is undone too: the layout may write over the band's rows,
            // and the thread undoing the filters no longer reads them then.
            const std::uint32_t need = std::min(height, end + 1);
            for (int spins = 0; undone.load(std::memory_order_acquire) < need; ++spins)
                if (spins > 64) std::this_thread::yield();
            layOut(task, b, first, end);
        }
        return true;
    });
    return !bad.load();
}

// One band's rows laid out into picture rows: colour as blue, green, red, alpha dropped, the
// padding zero.
void LayOutRows(const PlainLayout& lay, const Geometry& g, const std::uint8_t* firstLine,
                std::size_t lineStep, std::uint32_t rows, std::uint8_t* firstOut,
                std::ptrdiff_t outStep) {
    const std::size_t filled = static_cast<std::size_t>(g.bits / 8) * lay.width;
    for (std::uint32_t r = 0; r < rows; ++r) {
        std::uint8_t* out = firstOut + outStep * static_cast<std::ptrdiff_t>(r);
        LayOutRow(lay.colour, firstLine + r * lineStep, out, lay.width);
        if (g.stride > filled) std::memset(out + filled, 0, g.stride - filled);
    }
}

// Turns the picture's rows upside down in place (they were laid out top-down).
void ReverseRows(std::uint8_t* dst, const Geometry& g, std::uint32_t height, bool threads) {
    const std::uint32_t pairs = height / 2;
    constexpr std::uint32_t kPairsPerTask = 64;
    RunAll(threads, (pairs + kPairsPerTask - 1) / kPairsPerTask, [&](std::size_t task) {
        const auto first = static_cast<std::uint32_t>(task * kPairsPerTask);
        const std::uint32_t end = std::min(pairs, first + kPairsPerTask);
        std::uint8_t hold[4096];
        for (std::uint32_t y = first; y < end; ++y) {
            std::uint8_t* a = dst + y * g.stride;
            std::uint8_t* b = dst + (height - 1 - y) * g.stride;
            for (std::size_t at = 0; at < g.stride; at += sizeof hold) {
                const std::size_t k = std::min(sizeof hold, g.stride - at);
                std::memcpy(hold, a + at, k);
                std::memcpy(a + at, b + at, k);
                std::memcpy(b + at, hold, k);
            }
        }
        return true;
    });
}

// The stream of rows inflated by libdeflate into the end of dst's first max(picture, stream)
// bytes, undone in place there and laid out top-down from dst's start: a row's picture row
// starts no later than its file row and ends before the next file row begins (the rows are no
// wider than the picture's; when they are, the room past the picture makes up for it), so a
// band's layout writes only over rows already read. Bands are copied out before they are laid
// out, in order, so the layout of one band never writes over rows another has yet to copy.
// The rows are then turned upside down.
bool InflateInPlace(ByteSource& file, const PlainLayout& lay, const Geometry& g, std::uint8_t* dst,
                    bool threads) {
    const std::size_t span = std::max(g.pictureBytes, g.rawBytes);
    std::uint8_t* raw = dst + (span - g.rawBytes);
    // Scratch from the heap, not the work pool: its pages go back after the decode.
    Scratch gathered(static_cast<std::uint8_t*>(AllocateLarge(lay.idatBytes)));
    const std::size_t layoutThreads = threads ? kLayoutThreads : 1;
    const std::size_t bandBytes = kBandRows * g.rowBytes;
    Scratch bands(static_cast<std::uint8_t*>(AllocateLarge(layoutThreads * bandBytes)));
    if (!gathered || !bands || !GatherIdat(file, lay, gathered.get(), threads)) return false;

    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(
        libdeflate_alloc_decompressor());
    if (!inflater) return false;
    bool inflated = false;
    // Fresh pages cost a fault and a clearing each, which outweighs inflating into them: a
    // helper makes the stream's pages present ahead of the inflater, then the rest of the
    // picture's (where the system cannot, the writers take their faults themselves).
    RunAll(threads, threads ? 2 : 1, [&](std::size_t i) {
        if (i == 1) {
            PopulatePages(raw, g.rawBytes);
            PopulatePages(dst, static_cast<std::size_t>(raw - dst));
            return true;
        }
        std::size_t used = 0;
        inflated =
            libdeflate_zlib_decompress_ex(inflater.get(), gathered.get(), lay.idatBytes, raw,
                                          g.rawBytes, &used, nullptr) == LIBDEFLATE_SUCCESS &&
            used == lay.idatBytes;
        return true;
    });
    gathered.reset();
    if (!inflated) return false;

    std::atomic<std::uint32_t> copied{0};  // bands copied out, in order
    const bool good = UnfilterAndLayOut(
        raw, g, lay.height, lay.channels, threads, kBandRows,
        [&](std::size_t task, std::uint32_t band, std::uint32_t first, std::uint32_t end) {
            std::uint8_t* own = bands.get() + task * bandBytes;
            for (std::uint32_t r = first; r < end; ++r)
                std::memcpy(own + (r - first) * g.rowBytes, raw + r * g.lineBytes + 1, g.rowBytes);
            for (int spins = 0; copied.load(std::memory_order_acquire) < band; ++spins)
                if (spins > 64) std::this_thread::yield();
            copied.store(band + 1, std::memory_order_release);
            LayOutRows(lay, g, own, g.rowBytes, end - first, dst + first * g.stride,
                       static_cast<std::ptrdiff_t>(g.stride));
        });
    if (!good) return false;
    ReverseRows(dst, g, lay.height, threads);
    return true;
}

// The IDAT chunks' data in order, a piece at a time, each chunk's CRC checked at its end.
class IdatFeed {
  public:
    IdatFeed(ByteSource& file, const PlainLayout& lay) : file_(file), lay_(lay) {}

    // The next piece of at most n bytes into buffer; 0 at the end of the data or when the file
    // no longer holds it or a CRC is wrong (Failed tells which).
    std::size_t Next(std::uint8_t* buffer, std::size_t n) {
        while (chunk_ < lay_.idat.size() && offset_ == lay_.idat[chunk_].length) {
            const IdatChunk& c = lay_.idat[chunk_];
            std::uint8_t stored[4];
            if (file_.ReadAt(c.at + c.length, stored, 4) != 4 || crc_ != Be32(stored)) {
                failed_ = true;
                return 0;
            }
            ++chunk_;
            offset_ = 0;
            crc_ = kIdatTypeCrc;
        }
        if (chunk_ == lay_.idat.size() || failed_) return 0;
        const IdatChunk& c = lay_.idat[chunk_];
        const std::size_t k = std::min<std::size_t>(n, c.length - offset_);
        if (file_.ReadAt(c.at + offset_, buffer, k) != k) {
            failed_ = true;
            return 0;
        }
        crc_ = libdeflate_crc32(crc_, buffer, k);
        offset_ += k;
        return k;
    }
    bool Failed() const { return failed_; }
    // True when every chunk was read whole and its CRC checked.
    bool Done() {
        std::uint8_t none[1];
        return Next(none, 0) == 0 && !failed_ && chunk_ == lay_.idat.size();
    }

  private:
    ByteSource& file_;
    const PlainLayout& lay_;
    std::size_t chunk_ = 0;
    std::uint32_t offset_ = 0;
    std::uint32_t crc_ = kIdatTypeCrc;
    bool failed_ = false;
};

struct InflateEnd {
    void operator()(z_stream* z) const { inflateEnd(z); }
};

// zlib over the IDAT data: fills band after band of the stream of rows.
class BandInflater {
  public:
    BandInflater(ByteSource& file, const PlainLayout& lay, std::size_t total)
        : feed_(file, lay), left_(total), input_(new (std::nothrow) std::uint8_t[kInput]) {
        if (input_ && inflateInit(&z_) == Z_OK) open_.reset(&z_);
    }

    // Fills n bytes of the stream; at its end also checks that it ends there, with its
    // checksum, and that no data follows it. False when it cannot.
    bool Fill(std::uint8_t* out, std::size_t n) {
        if (!open_ || ended_ || n > left_) return false;
        left_ -= n;
        z_.next_out = out;
        z_.avail_out = static_cast<uInt>(n);
        while (z_.avail_out > 0) {
            const int rc = Step();
            if (rc == Z_STREAM_END) {
                ended_ = true;
                if (z_.avail_out > 0) return false;  // it ends short
                break;
            }
            if (rc != Z_OK) return false;
        }
        if (left_ > 0) return !ended_;
        if (!ended_) {
            // The rows are all out; the stream's last block and checksum may yield no more.
            std::uint8_t spare = 0;
            z_.next_out = &spare;
            z_.avail_out = 1;
            for (int rc = Z_OK; rc != Z_STREAM_END;) {
                rc = Step();
                if ((rc != Z_OK && rc != Z_STREAM_END) || z_.avail_out == 0) return false;
            }
        }
        return z_.avail_in == 0 && feed_.Done();
    }

  private:
    static constexpr std::size_t kInput = std::size_t{1} << 20;

    int Step() {
        if (z_.avail_in == 0) {
            z_.next_in = input_.get();
            z_.avail_in = static_cast<uInt>(feed_.Next(input_.get(), kInput));
            if (z_.avail_in == 0) return Z_DATA_ERROR;  // the data ends or fails
        }
        return inflate(&z_, Z_NO_FLUSH);
    }

    IdatFeed feed_;
    std::size_t left_;
    bool ended_ = false;
    std::unique_ptr<std::uint8_t[]> input_;
    z_stream z_{};
    std::unique_ptr<z_stream, InflateEnd> open_;
};

// The stream of rows inflated by zlib a band of rows at a time into a ring of bands, on a thread
// of its own when there are two processors; each band is undone and laid out straight into its
// picture rows as it arrives.
bool InflateInBands(ByteSource& file, const PlainLayout& lay, const Geometry& g, std::uint8_t* dst,
                    bool threads) {
    constexpr std::size_t kBandBytes = std::size_t{1} << 20;
    constexpr std::uint32_t kRing = 4;
    const auto bandRows = static_cast<std::uint32_t>(
        std::clamp<std::size_t>(kBandBytes / g.lineBytes, 1, lay.height));
    const std::uint32_t bands = (lay.height + bandRows - 1) / bandRows;
    const std::size_t bandBytes = std::size_t{bandRows} * g.lineBytes;
    Scratch ring(static_cast<std::uint8_t*>(AllocateLarge(kRing * bandBytes)));
    std::vector<std::uint8_t> prev;
    try {
        prev.assign(g.rowBytes, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!ring) return false;
    BandInflater inflater(file, lay, g.rawBytes);
    const auto rowsOf = [&](std::uint32_t band) {
        return std::min(lay.height - band * bandRows, bandRows);
    };
    const auto slot = [&](std::uint32_t band) { return ring.get() + (band % kRing) * bandBytes; };
    const auto fill = [&](std::uint32_t band) {
        return inflater.Fill(slot(band), rowsOf(band) * g.lineBytes);
    };
    // Undoes the band's filters (the row above its first is kept from the band before) and lays
    // its rows out into their picture rows.
    const auto take = [&](std::uint32_t band) {
        std::uint8_t* lines = slot(band);
        const std::uint32_t rows = rowsOf(band);
        for (std::uint32_t r = 0; r < rows; ++r) {
            std::uint8_t* line = lines + r * g.lineBytes;
            const std::uint8_t* above = r == 0 ? prev.data() : line - g.lineBytes + 1;
            if (!UnfilterPngRow(line[0], line + 1, above, g.rowBytes, lay.channels)) return false;
        }
        std::memcpy(prev.data(), lines + (rows - 1) * g.lineBytes + 1, g.rowBytes);
        const std::uint32_t top = band * bandRows;
        LayOutRows(lay, g, lines + 1, g.lineBytes, rows, dst + (lay.height - 1 - top) * g.stride,
                   -static_cast<std::ptrdiff_t>(g.stride));
        return true;
    };
    if (!threads || bands < 2) {
        for (std::uint32_t b = 0; b < bands; ++b)
            if (!fill(b) || !take(b)) return false;
        return true;
    }
    // filled: bands inflated; taken: bands laid out. The inflater stays kRing bands ahead at most;
    // once it is through (whatever the reason), no band it did not fill is waited for.
    std::atomic<std::uint32_t> filled{0}, taken{0};
    std::atomic<bool> failed{false}, through{false};
    std::thread helper;
    const auto produce = [&] {
        for (std::uint32_t b = 0; b < bands && !failed.load(); ++b) {
            for (int spins = 0; b >= taken.load(std::memory_order_acquire) + kRing && !failed;
                 ++spins)
                if (spins > 64) std::this_thread::yield();
            if (failed.load() || !fill(b)) {
                failed.store(true);
                break;
            }
            filled.store(b + 1, std::memory_order_release);
        }
        through.store(true, std::memory_order_release);
    };
    try {
        helper = std::thread(produce);
    } catch (const std::system_error&) {
        for (std::uint32_t b = 0; b < bands; ++b)
            if (!fill(b) || !take(b)) return false;
        return true;
    }
    for (std::uint32_t b = 0; b < bands && !failed.load(); ++b) {
        for (int spins = 0; filled.load(std::memory_order_acquire) <= b; ++spins) {
            if (through.load(std::memory_order_acquire) && filled.load() <= b) break;
            if (spins > 64) std::this_thread::yield();
        }
        if (failed.load() || filled.load(std::memory_order_acquire) <= b || !take(b)) {
            failed.store(true);
            break;
        }
        taken.store(b + 1, std::memory_order_release);
    }
    helper.join();
    return !failed.load();
}

}  // namespace

std::size_t PlainPngRoom(ByteSource& file, const ImageInfo& info) {
    PlainLayout lay;
    Geometry g;
    if (!PlainLayoutOf(file, info, lay, g) || !InPlaceFits(lay, g)) return 0;
    return RoomFor(g);
}

bool DecodePlainPng(ByteSource& file, const ImageInfo& info, std::uint8_t* dst,
                    std::size_t dstSize) {
    PlainLayout lay;
    Geometry g;
    if (!dst || !PlainLayoutOf(file, info, lay, g) || dstSize < g.pictureBytes) return false;
    // zlib, which libpng runs with the window the stream's header names, refuses matches from
    // farther back; libdeflate takes any within the output. They agree when the window is the
    // largest (32 KiB) or holds the whole output (writers name smaller ones for small pictures).
    std::uint8_t head[2];
    if (!StreamHead(file, lay, head) || (head[0] & 0x0F) != 8) return false;
    const int windowBits = (head[0] >> 4) + 8;
    if (windowBits > 15 || (windowBits < 15 && (std::size_t{1} << windowBits) < g.rawBytes))
        return false;
    const bool threads = g.rawBytes >= kThreadedBytes && UsableProcessors() > 1;
    if (dstSize >= g.pictureBytes + RoomFor(g) && InPlaceFits(lay, g))
        return InflateInPlace(file, lay, g, dst, threads);
    return InflateInBands(file, lay, g, dst, threads);
}

}  // namespace platform
