#include "platform/codec/jpeg_strips.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/codec/jpeg_handles.h"
#include "platform/codec/jpeg_stream.h"
#include "platform/messages.h"
#include "platform/parallel_tasks.h"

namespace platform {

namespace {

// Pixels a strip holds at least: below this a picture is not split.
constexpr std::int64_t kStripPixels = 2 * 1024 * 1024;

struct TjFree {
    void operator()(unsigned char* p) const { tjFree(p); }
};

struct Strip {
    std::int32_t top = 0, rows = 0;  // rows counted from the top of the picture
    std::unique_ptr<unsigned char, TjFree> jpeg;
    unsigned long size = 0;
    std::string error;
};

bool CompressStrip(const JpegJob& job, Strip& s) {
    ThreadTjHandle h(TjKind::kCompressor);
    if (!h.get()) {
        s.error = msg::kNoMemoryForJpeg;
        return false;
    }
    // The strip's bottom row in memory is its lowest picture row.
    const std::uint8_t* first = job.rows + (job.height - s.top - s.rows) * job.stride;
    unsigned char* jpeg = nullptr;
    // libjpeg's accurate integer DCT, not TurboJPEG's default fast one: on vector units it takes
    // the same time, and its files come out about 1 % smaller and closer to the picture.
    if (h.Result(tjCompress2(h.get(), first, job.width, static_cast<int>(job.stride), s.rows,
                             job.pixelFormat, &jpeg, &s.size, job.subsampling, job.quality,
                             TJFLAG_BOTTOMUP | TJFLAG_ACCURATEDCT)) != 0) {
        tjFree(jpeg);
        s.error = h.Error();
        return false;
    }
    s.jpeg.reset(jpeg);
    return true;
}

// The offset of the first marker `code` among the segments before the coded data, or 0.
std::size_t FindSegment(const unsigned char* p, std::size_t n, unsigned char code) {
    std::size_t pos = 2;
    while (pos + 4 <= n && p[pos] == 0xFF) {
        if (p[pos + 1] == code) return pos;
        if (p[pos + 1] == 0xDA) return 0;
        pos += 2 + ((std::size_t{p[pos + 2]} << 8) | p[pos + 3]);
    }
    return 0;
}

int McuHeight(int subsampling) {
    return subsampling == TJSAMP_420 || subsampling == TJSAMP_440 ? 16 : 8;
}

int McuWidth(int subsampling) {
    return subsampling == TJSAMP_420 || subsampling == TJSAMP_422 ? 16
           : subsampling == TJSAMP_411                            ? 32
                                                                  : 8;
}

// What the decoder needs of a file's segments before its coded data.
struct JpegLayout {
    std::size_t frame = 0;  // offset of the SOF0/SOF1 marker
    std::size_t scan = 0;   // offset of the SOS marker
    std::size_t data = 0;   // first byte of the coded data
    std::int64_t interval = 0;
    std::int64_t mcuWidth = 8, mcuHeight = 8;
};

bool ReadLayout(std::span<const std::uint8_t> f, JpegLayout& l) {
    std::size_t pos = 2;
    while (pos + 4 <= f.size()) {
        if (f[pos] != 0xFF) return false;
        const std::uint8_t m = f[pos + 1];
        const std::size_t length = (std::size_t{f[pos + 2]} << 8) | f[pos + 3];
        if (length < 2 || pos + 2 + length > f.size()) return false;
        if (m == 0xC0 || m == 0xC1) {
            if (l.frame || length < 8) return false;
            l.frame = pos;
            const int components = f[pos + 9];
            if (components < 1 || length < 8 + 3 * static_cast<std::size_t>(components))
                return false;
            int h = 1, v = 1;
            for (int c = 0; c < components; ++c) {
                h = std::max(h, f[pos + 11 + 3 * c] >> 4);
                v = std::max(v, f[pos + 11 + 3 * c] & 15);
            }
            // One component is coded block by block, whatever its factors say.
            l.mcuWidth = components == 1 ? 8 : 8 * h;
            l.mcuHeight = components == 1 ? 8 : 8 * v;
        } else if (m == 0xDD) {
            if (length != 4) return false;
            l.interval = (std::int64_t{f[pos + 4]} << 8) | f[pos + 5];
        } else if (m == 0xDA) {
            l.scan = pos;
            l.data = pos + 2 + length;
            return l.frame != 0 && l.interval > 0;
        } else if ((m >= 0xC2 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) || m == 0xD8 ||
                   (m >= 0xD0 && m <= 0xD7)) {
            return false;  // progressive, lossless or arithmetic coding, or a stray marker
        }
        pos += 2 + length;
    }
    return false;
}

// The coded data of every interval of a file whose coded data starts at `data`: restart markers
// in order, then the end marker, found a piece of the file at a time. False when they are not so.
bool FindIntervals(ByteSource& file, std::uint64_t data, std::int64_t intervals,
                   std::vector<std::pair<std::uint64_t, std::uint64_t>>& pieces) {
    // A piece of the file at a time, or the whole file when it is smaller.
    const auto piece =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(file.Size(), 1, std::size_t{1} << 20));
    const std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[piece]);
    if (!buffer) return false;
    pieces.reserve(static_cast<std::size_t>(intervals));
    std::uint64_t begin = data, pos = data;
    std::uint64_t bufferAt = data;  // the buffer holds [bufferAt, bufferAt + held)
    std::size_t held = 0;
    for (;;) {
        if (pos >= bufferAt + held) {
            bufferAt = pos;
            held = file.ReadAt(pos, buffer.get(), piece);
            if (held == 0) return false;
        }
        const auto from = static_cast<std::size_t>(pos - bufferAt);
        const void* hit = std::memchr(buffer.get() + from, 0xFF, held - from);
        if (!hit) {
            pos = bufferAt + held;
            continue;
        }
        const std::uint64_t at =
            bufferAt +
            static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(hit) - buffer.get());
        std::uint8_t m = 0;
        if (at + 1 < bufferAt + held)
            m = buffer[static_cast<std::size_t>(at + 1 - bufferAt)];
        else if (file.ReadAt(at + 1, &m, 1) != 1)
            return false;
        pos = at + 2;
        if (m == 0x00) continue;
        // More markers than the picture has intervals: damaged, and not worth the memory.
        if (static_cast<std::int64_t>(pieces.size()) == intervals) return false;
        pieces.emplace_back(begin, at);
        if (m == 0xD9) return static_cast<std::int64_t>(pieces.size()) == intervals;
        if (m != 0xD0 + (pieces.size() - 1) % 8) return false;
        begin = pos;
    }
}

}  // namespace

bool DecodeJpegStrips(ByteSource& file, std::int32_t width, std::int32_t height, int pixelFormat,
                      std::uint8_t* dst, std::int64_t stride) {
    std::vector<std::uint8_t> head;
    JpegLayout l;
    if (!ReadJpegHead(file, head) || !ReadLayout(head, l) || width <= 0 || height <= 0)
        return false;
    const std::int64_t mcusPerRow = (width + l.mcuWidth - 1) / l.mcuWidth;
    const std::int64_t mcuRows = (height + l.mcuHeight - 1) / l.mcuHeight;
    if (l.interval % mcusPerRow != 0) return false;
    const std::int64_t rowsPerInterval = l.interval / mcusPerRow;
    const std::int64_t intervals = (mcuRows + rowsPerInterval - 1) / rowsPerInterval;
    if (intervals < 2) return false;

    // The coded data of every interval: restart markers in order, then the end marker.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;
    try {
        if (!FindIntervals(file, l.data, intervals, pieces)) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }

    // Strips of whole intervals, about two million pixels each.
    const std::int64_t intervalPixels = rowsPerInterval * l.mcuHeight * width;
    const std::int64_t perStrip = std::max<std::int64_t>(1, kStripPixels / intervalPixels);
    const std::size_t count = static_cast<std::size_t>((intervals + perStrip - 1) / perStrip);
    return RunTasks(count, [&](std::size_t i) {
        const std::int64_t first = static_cast<std::int64_t>(i) * perStrip;
        const std::int64_t last = std::min(intervals, first + perStrip);
        const std::int64_t top = first * rowsPerInterval * l.mcuHeight;
        const std::int64_t rows =
            std::min<std::int64_t>(height, last * rowsPerInterval * l.mcuHeight) - top;
        // The strip as a file of its own: the segments with the strip's height, its intervals
        // with their markers numbered from 0 (read from the file), the end marker (RunTasks
        // takes a lack of memory as a failed strip).
        std::vector<std::uint8_t> mini;
        std::size_t size = l.data + 2;
        for (std::int64_t k = first; k < last; ++k) size += pieces[k].second - pieces[k].first + 2;
        mini.reserve(size);
        mini.insert(mini.end(), head.begin(), head.begin() + static_cast<std::ptrdiff_t>(l.data));
        mini[l.frame + 5] = static_cast<std::uint8_t>(rows >> 8);
        mini[l.frame + 6] = static_cast<std::uint8_t>(rows);
        for (std::int64_t k = first; k < last; ++k) {
            if (k > first) {
                mini.push_back(0xFF);
                mini.push_back(static_cast<std::uint8_t>(0xD0 + (k - first - 1) % 8));
            }
            const std::size_t at = mini.size();
            const auto bytes = static_cast<std::size_t>(pieces[k].second - pieces[k].first);
            mini.resize(at + bytes);
            if (file.ReadAt(pieces[k].first, mini.data() + at, bytes) != bytes) return false;
        }
        mini.push_back(0xFF);
        mini.push_back(0xD9);
        ThreadTjHandle h(TjKind::kDecompressor);
        return h.get() &&
               h.Result(tjDecompress2(h.get(), mini.data(), static_cast<unsigned long>(mini.size()),
                                      dst + (height - top - rows) * stride, width,
                                      static_cast<int>(stride), static_cast<int>(rows), pixelFormat,
                                      TJFLAG_BOTTOMUP | TJFLAG_LIMITSCANS)) == 0;
    });
}

Status CompressJpegStrips(const JpegJob& job, std::vector<std::uint8_t>& out) {
    out.clear();
    const std::int64_t mcuRows =
        (job.height + McuHeight(job.subsampling) - 1) / McuHeight(job.subsampling);
    const std::int64_t mcusPerRow =
        (job.width + McuWidth(job.subsampling) - 1) / McuWidth(job.subsampling);
    // MCU rows per strip: enough pixels to be worth a thread, an interval the DRI segment can
    // state (16 bits), and the same split on every machine.
    std::int64_t perStrip = std::max<std::int64_t>(
        1, kStripPixels / (std::int64_t{job.width} * McuHeight(job.subsampling)));
    perStrip = std::min(perStrip, 65535 / std::max<std::int64_t>(mcusPerRow, 1));
    const std::int64_t count = perStrip > 0 ? (mcuRows + perStrip - 1) / perStrip : 1;

    std::vector<Strip> strips;
    try {
        strips.resize(static_cast<std::size_t>(perStrip > 0 && count > 1 ? count : 1));
    } catch (const std::bad_alloc&) {
        return CodecFail(CodecCode::kWriteFailed, msg::kNoMemoryForJpeg);
    }
    const std::int32_t stripRows =
        strips.size() == 1 ? job.height
                           : static_cast<std::int32_t>(perStrip * McuHeight(job.subsampling));
    for (std::size_t i = 0; i < strips.size(); ++i) {
        strips[i].top = static_cast<std::int32_t>(i) * stripRows;
        strips[i].rows = std::min(stripRows, job.height - strips[i].top);
    }
    RunTasks(strips.size(), [&](std::size_t i) { return CompressStrip(job, strips[i]); });
    for (const Strip& s : strips) {
        if (!s.jpeg) {
            return CodecFail(CodecCode::kWriteFailed,
                             s.error.empty() ? msg::kJpegCompressionStopped : s.error);
        }
    }
    try {
        if (strips.size() == 1) {
            out.assign(strips[0].jpeg.get(), strips[0].jpeg.get() + strips[0].size);
            return CodecOk();
        }
        // The first strip's segments, with the whole height in its frame header and the
        // restart interval before its scan header; then every strip's coded data.
        const unsigned char* p0 = strips[0].jpeg.get();
        const std::size_t frame = FindSegment(p0, strips[0].size, 0xC0);
        const std::size_t scan = FindSegment(p0, strips[0].size, 0xDA);
        if (frame == 0 || scan == 0) {
            return CodecFail(CodecCode::kWriteFailed, msg::kJpegUnexpectedHeader);
        }
        std::vector<std::pair<std::size_t, std::size_t>> data;  // coded data of each strip
        for (const Strip& s : strips) {
            const unsigned char* p = s.jpeg.get();
            const std::size_t at = FindSegment(p, s.size, 0xDA);
            if (at == 0 || s.size < at + 4 + 2) {
                return CodecFail(CodecCode::kWriteFailed, msg::kJpegUnexpectedHeader);
            }
            const std::size_t begin = at + 2 + ((std::size_t{p[at + 2]} << 8) | p[at + 3]);
            data.emplace_back(begin, s.size - 2);  // up to the end-of-image marker
        }
        std::size_t total = scan + 6 + 2;
        for (std::size_t i = 0; i < strips.size(); ++i) total += data[i].second - data[i].first + 2;
        out.reserve(total + (data[0].first - scan));
        out.insert(out.end(), p0, p0 + scan);
        out[frame + 5] = static_cast<std::uint8_t>(job.height >> 8);
        out[frame + 6] = static_cast<std::uint8_t>(job.height);
        const std::int64_t interval = perStrip * mcusPerRow;
        for (std::uint8_t b :
             {std::uint8_t{0xFF}, std::uint8_t{0xDD}, std::uint8_t{0}, std::uint8_t{4},
              static_cast<std::uint8_t>(interval >> 8), static_cast<std::uint8_t>(interval)})
            out.push_back(b);
        out.insert(out.end(), p0 + scan, p0 + data[0].first);
        for (std::size_t i = 0; i < strips.size(); ++i) {
            if (i > 0) {
                out.push_back(0xFF);
                out.push_back(static_cast<std::uint8_t>(0xD0 + (i - 1) % 8));
            }
            const unsigned char* p = strips[i].jpeg.get();
            out.insert(out.end(), p + data[i].first, p + data[i].second);
        }
        out.push_back(0xFF);
        out.push_back(0xD9);
    } catch (const std::bad_alloc&) {
        out.clear();
        return CodecFail(CodecCode::kWriteFailed, msg::kNoMemoryForJpeg);
    }
    return CodecOk();
}

}  // namespace platform
