#include "platform/codec/png_plain_read.h"

#include <libdeflate.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/parallel_tasks.h"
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

struct PlainLayout {
    std::uint32_t width = 0, height = 0;
    int colour = 0;
    int channels = 0;
    std::vector<std::span<const std::uint8_t>> idat;  // the run of IDAT chunks' data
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

// Walks the chunks up to the end of the first IDAT run (libpng reads no further for the rows):
// true when every one is whole, has its CRC right and stands where libpng takes it quietly.
bool ReadLayout(std::span<const std::uint8_t> file, PlainLayout& lay) {
    const std::uint8_t* data = file.data();
    const std::size_t size = file.size();
    std::size_t pos = 8;
    bool palette = false, inIdat = false;
    while (pos + 12 <= size) {
        const std::uint32_t length = Be32(data + pos);
        const std::uint8_t* type = data + pos + 4;
        if (length > 0x7FFFFFFFu || size - pos - 12 < length) return false;
        if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3]))
            return false;
        const bool isIdat = std::memcmp(type, "IDAT", 4) == 0;
        if (inIdat && !isIdat) return true;  // the run ended
        // IDAT chunks' CRCs are checked as they are gathered.
        if (!isIdat &&
            libdeflate_crc32(0, type, 4 + std::size_t{length}) != Be32(type + 4 + length))
            return false;
        const std::uint8_t* body = type + 4;
        if (pos == 8) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            lay.width = Be32(body);
            lay.height = Be32(body + 4);
            lay.colour = body[9];
            lay.channels = ChannelsOf(lay.colour);
            // 8 bits, deflate, adaptive filters, no interlacing; sizes within libpng's limits.
            if (body[8] != 8 || lay.channels == 0 || body[10] != 0 || body[11] != 0 ||
                body[12] != 0 || lay.width == 0 || lay.height == 0 || lay.width > 1000000 ||
                lay.height > 1000000)
                return false;
        } else if (isIdat) {
            if (lay.colour == 3 && !palette) return false;
            inIdat = true;
            lay.idat.emplace_back(body, length);
            lay.idatBytes += length;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (lay.colour != 3 || palette || length == 0 || length > 768 || length % 3 != 0)
                return false;
            palette = true;
        } else if (!(type[0] & 0x20) || length > kMaxOtherChunk) {
            return false;  // IEND before the pixels, an unknown critical chunk, a huge one
        }
        pos += 12 + std::size_t{length};
    }
    return inIdat;  // the file may end right after its pixels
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
// Threads that undo the filters (one) and lay out the rows (all of them).
constexpr std::size_t kLayoutThreads = 4;
constexpr std::size_t kPopulatePiece = std::size_t{2} << 20;

// Writes a zero into every page of the range, so its faults are taken here.
void TouchPages(std::uint8_t* p, std::size_t n) {
    constexpr std::size_t kPage = 4096;
    for (std::size_t i = 0; i < n; i += kPage) p[i] = 0;
    if (n) p[n - 1] = 0;
}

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

}  // namespace

bool DecodePlainPng(std::span<const std::uint8_t> file, const ImageInfo& info, std::uint8_t* dst,
                    std::size_t dstSize) {
    PlainLayout lay;
    if (file.size() < 8 || !ReadLayout(file, lay)) return false;
    const int bits = lay.colour == 2 || lay.colour == 6 ? 24 : 8;
    if (static_cast<std::int64_t>(lay.width) != info.width ||
        static_cast<std::int64_t>(lay.height) != info.height || bits != info.bits ||
        !ImageSizeAllowed(bits, lay.width, lay.height))
        return false;
    const std::int64_t stride = info.Stride();
    if (!dst || dstSize < static_cast<std::uint64_t>(stride * info.height)) return false;
    const std::size_t rowBytes = std::size_t{lay.width} * static_cast<std::size_t>(lay.channels);
    if (!ClaimFitsFile(info, lay.idatBytes, rowBytes * lay.height / 1032)) return false;

    const std::size_t lineBytes = rowBytes + 1;
    const std::size_t rawBytes = lineBytes * lay.height;
    // Scratch from the heap, not the work pool: freed after the decode, its pages go back with
    // the file's (the pool would keep them resident for the picture's life).
    using Scratch = std::unique_ptr<std::uint8_t[], FreeDeleter>;
    const Scratch raw(static_cast<std::uint8_t*>(AllocateLarge(rawBytes)));
    Scratch gathered;
    if (lay.idat.size() > 1)
        gathered.reset(static_cast<std::uint8_t*>(AllocateLarge(lay.idatBytes)));
    if (!raw || (lay.idat.size() > 1 && !gathered)) return false;
    // Fresh pages cost a fault and a clearing each, which outweighs inflating into them: the
    // chunks are checked and gathered on several threads, and the pages of the rows and of the
    // picture are made present by a helper while the stream inflates.
    std::vector<std::size_t> at(lay.idat.size() + 1, 0);
    for (std::size_t i = 0; i < lay.idat.size(); ++i) at[i + 1] = at[i] + lay.idat[i].size();
    const bool threads = rawBytes >= kThreadedBytes;
    const auto run = [threads](std::size_t count, const auto& task) {
        if (threads) return static_cast<void>(RunTasks(count, task));
        for (std::size_t i = 0; i < count; ++i) task(i);
    };
    std::atomic<bool> crcBad{false};
    run(lay.idat.size(), [&](std::size_t i) {
        const std::span<const std::uint8_t> part = lay.idat[i];
        const std::uint8_t* type = part.data() - 4;
        if (libdeflate_crc32(0, type, 4 + part.size()) != Be32(part.data() + part.size()))
            crcBad.store(true, std::memory_order_relaxed);
        if (gathered) std::memcpy(gathered.get() + at[i], part.data(), part.size());
        return true;
    });
    if (crcBad.load()) return false;
    const std::span<const std::uint8_t> stream =
        gathered ? std::span<const std::uint8_t>(gathered.get(), lay.idatBytes) : lay.idat.front();
    // zlib, which libpng runs with the window the stream's header names, refuses matches from
    // farther back; libdeflate takes any within the output. They agree when the window is the
    // largest (32 KiB) or holds the whole output (writers name smaller ones for small pictures).
    if (stream.size() < 2 || (stream[0] & 0x0F) != 8) return false;
    const int windowBits = (stream[0] >> 4) + 8;
    if (windowBits > 15 || (windowBits < 15 && (std::size_t{1} << windowBits) < rawBytes))
        return false;

    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(
        libdeflate_alloc_decompressor());
    if (!inflater) return false;
    bool inflated = false;
    const auto pictureBytes = static_cast<std::size_t>(stride * info.height);
    run(2, [&](std::size_t i) {
        if (i == 1) {
            // The rows' pages without writing them (the stream may be filling them already);
            // where the system cannot, the inflater takes their faults itself.
            if (threads) PopulatePages(raw.get(), rawBytes);
            TouchPages(dst, pictureBytes);
            return true;
        }
        std::size_t used = 0;
        inflated =
            libdeflate_zlib_decompress_ex(inflater.get(), stream.data(), stream.size(), raw.get(),
                                          rawBytes, &used, nullptr) == LIBDEFLATE_SUCCESS &&
            used == stream.size();
        return true;
    });
    if (!inflated) return false;
    gathered.reset();

    // Filters chain each row to the one above, so the rows are undone in order, by one thread
    // that never waits; the others lay out bands of rows already undone behind it, and it joins
    // them when it is through (alone, it lays out every row).
    const std::vector<std::uint8_t> zeros(rowBytes, 0);
    const std::size_t pad = static_cast<std::size_t>(stride) - (bits / 8) * std::size_t{lay.width};
    constexpr std::uint32_t kBandRows = 16;
    const std::uint32_t bands = (lay.height + kBandRows - 1) / kBandRows;
    std::atomic<std::uint32_t> undone{0}, nextBand{0};
    std::atomic<bool> bad{false};
    run(threads ? kLayoutThreads : 1, [&](std::size_t task) {
        if (task == 0) {
            const std::uint8_t* prev = zeros.data();
            for (std::uint32_t r = 0; r < lay.height; ++r) {
                std::uint8_t* line = raw.get() + r * lineBytes;
                if (!UnfilterPngRow(line[0], line + 1, prev, rowBytes, lay.channels))
                    bad.store(true, std::memory_order_relaxed);
                prev = line + 1;
                undone.store(r + 1, std::memory_order_release);
            }
        }
        for (std::uint32_t b; (b = nextBand.fetch_add(1)) < bands;) {
            const std::uint32_t first = b * kBandRows;
            const std::uint32_t end = std::min(lay.height, first + kBandRows);
            for (int spins = 0; undone.load(std::memory_order_acquire) < end; ++spins)
                if (spins > 64) std::this_thread::yield();
            for (std::uint32_t r = first; r < end; ++r) {
                std::uint8_t* out = dst + (std::int64_t{lay.height} - 1 - r) * stride;
                LayOutRow(lay.colour, raw.get() + r * lineBytes + 1, out, lay.width);
                if (pad) std::memset(out + (stride - static_cast<std::int64_t>(pad)), 0, pad);
            }
        }
        return true;
    });
    return !bad.load();
}

}  // namespace platform
