// The codec layer beside the raw library calls it wraps, on 4096 x 4096 pictures of 8 and 24
// bits: JPEG, PNG and TIFF decoding and encoding, and the own BMP reader. Each case runs the
// layer and the raw call alternately in the same iterations, so both see the same machine load;
// the time shown is the layer's, the counters give the best time of each and the layer's
// overhead over the raw call (from the best times), and each side's CPU time of the whole process
// per iteration (layer_cpu_ms, raw_cpu_ms: above the time where the layer's tasks ran on several
// threads).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <time.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "picture/bmp_read.h"
#include "picture/global_state.h"
#include "platform/binio.h"
#include "platform/codec/codec_library.h"
#include "platform/codec/codec_session.h"
#include "platform/codec/jpeg_codec.h"
#include "platform/input_file.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using platform::PictureFormat;

// Every picture, file and destination buffer in this file is this size square. Strides, row
// reversal and the bytes counter all derive from it.
constexpr int kSide = 4096;

// A picture like a camera's: a smooth field with noise. Rows are DIB rows (bottom-up, BGR).
struct Picture {
    int bits = 0;
    // DIB rows at DibStride each. The 24-bit samples are in BGR order.
    Bytes rows;
    // Grey ramp passed to the encoders as the colour table.
    platform::RgbQuad table[256];
};

const Picture& Source(int bits) {
    // One picture per depth, built on first request. References stay valid because std::map never
    // moves its elements.
    static std::map<int, Picture> cache;
    Picture& p = cache[bits];
    if (p.rows.empty()) {
        p.bits = bits;
        const std::int64_t stride = platform::DibStride(bits, kSide);
        p.rows.assign(static_cast<std::size_t>(stride * kSide), 0);
        std::uint32_t seed = 12345;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide * bits / 8; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // For 24 bits x counts bytes, so x/3 is the pixel column. The top four bits of the
                // generator add 0..15 of noise. For example, x = 300 and y = 100 give (100 +
                // 100)/40 = 5, plus 0..15.
                p.rows[y * stride + x] = static_cast<std::uint8_t>((x / 3 + y) / 40 + (seed >> 28));
            }
        platform::FillGreyRamp(p.table);
    }
    return p;
}

platform::EncodeInput Input(const Picture& p) {
    // The input holds pointers into p, so the Picture must outlive the encode; the cached sources
    // always do.
    return platform::EncodeInput{p.rows.data(), p.rows.size(), kSide, kSide, p.bits, p.table};
}

const fs::path& WorkDir() {
    return BenchFileDir();
}

// The picture encoded by the layer, as bytes and as a file.
const Bytes& Encoded(PictureFormat format, int bits) {
    // Keyed by format and depth, and encoded by the layer only once. If an encode leaves the bytes
    // empty, it is attempted again on the next call.
    static std::map<std::pair<int, int>, Bytes> cache;
    Bytes& b = cache[{static_cast<int>(format), bits}];
    if (b.empty()) platform::EncodePicture(format, Input(Source(bits)), b);
    return b;
}

std::string FileOf(PictureFormat format, int bits, const char* ext) {
    std::string name = "p";
    name += std::to_string(bits);
    name += '.';
    name += ext;
    const std::string path = (WorkDir() / name).string();
    // The file, named like p24.png in the work folder, is written only if absent. Later cases and
    // runs reuse it.
    if (!fs::exists(path)) platform::WriteFileAtomic(path, Encoded(format, bits));
    return path;
}

Bytes& Destination(int bits) {
    static std::map<int, Bytes> cache;
    Bytes& b = cache[bits];
    // Reused per depth, and shared by the layer and raw decoders of that depth. After the first
    // resize no allocation enters the timed runs.
    b.resize(static_cast<std::size_t>(platform::DibStride(bits, kSide) * kSide));
    return b;
}

// ---- decoding through the layer's entry points, as the document loads a file ----

void LayerDecode(PictureFormat format, const char* ext, int bits) {
    const std::string path = FileOf(format, bits, ext);
    Bytes& dst = Destination(bits);
    const platform::CodecLibrary& lib = platform::CodecEntryPoints();
    std::int32_t w = 0, h = 0, b = 0;
    // The document's loading sequence: load the file, read width, height and depth, copy the rows
    // into dst, then release the library's image. The same entry point is called for JPEG, PNG and
    // TIFF alike.
    lib.LoadJPG(path.c_str());
    lib.GetWidth0(w);
    lib.GetHeight0(h);
    lib.GetBit24(b);
    lib.GetBitsRGB(dst.data(), dst.size(), w, h);
    lib.DestroyImage();
}

// ---- the raw library calls: the file read whole, then the library decodes it ----

void RawJpegDecode(int bits) {
    const std::string path = FileOf(PictureFormat::kJpeg, bits, "jpg");
    Bytes& dst = Destination(bits);
    // One decompressor is created on the first call and reused, so handle setup is never timed.
    static tjhandle h = tjInitDecompress();
    Bytes file;
    platform::ReadFileBytes(path, file);
    int w = 0, ht = 0, sub = 0, cs = 0;
    tjDecompressHeader3(h, file.data(), file.size(), &w, &ht, &sub, &cs);
    // The DIB stride as pitch and TJFLAG_BOTTOMUP make the library write rows bottom-up. For 24
    // bits TJPF_BGR gives BGR order, matching what the layer delivers.
    tjDecompress2(h, file.data(), file.size(), dst.data(), w,
                  static_cast<int>(platform::DibStride(bits, w)), ht,
                  bits == 8 ? TJPF_GRAY : TJPF_BGR, TJFLAG_BOTTOMUP);
}

struct PngIn {
    const Bytes* file;
    std::size_t pos;
};

// libpng's read callback copies the next n bytes from the in-memory file and advances the cursor.
void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* in = static_cast<PngIn*>(png_get_io_ptr(png));
    std::memcpy(out, in->file->data() + in->pos, n);
    in->pos += n;
}

void RawPngDecode(int bits) {
    const std::string path = FileOf(PictureFormat::kPng, bits, "png");
    Bytes& dst = Destination(bits);
    const std::int64_t stride = platform::DibStride(bits, kSide);
    std::vector<png_bytep> rows(kSide);
    // Row pointer r targets DIB row kSide-1-r. For example, the PNG's first row lands in the
    // buffer's last row, giving bottom-up order without a copy.
    for (int r = 0; r < kSide; ++r) rows[r] = dst.data() + (kSide - 1 - r) * stride;
    Bytes file;
    platform::ReadFileBytes(path, file);
    PngIn in{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // On a libpng error, control longjmps back here and the structs are destroyed, leaving dst
    // partly written.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    png_set_read_fn(png, &in, PngRead);
    png_read_info(png, info);
    // The BGR swap must be requested before png_read_update_info for the update to take it into
    // account.
    if (bits == 24) png_set_bgr(png);
    png_read_update_info(png, info);
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
}

struct TiffMem {
    const Bytes* file;
    std::uint64_t pos;
};
tmsize_t TRead(thandle_t h, void* b, tmsize_t n) {
    auto* m = static_cast<TiffMem*>(h);
    // Reads are clamped to the bytes left, so a read at the end returns 0.
    const std::uint64_t k = std::min<std::uint64_t>(n, m->file->size() - m->pos);
    std::memcpy(b, m->file->data() + m->pos, k);
    m->pos += k;
    return static_cast<tmsize_t>(k);
}
// The file is opened read-only, so writes are refused.
tmsize_t TWrite(thandle_t, void*, tmsize_t) {
    return -1;
}
toff_t TSeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<TiffMem*>(h);
    // SEEK_END offsets are taken from the file's size.
    m->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? m->pos + off : m->file->size() + off;
    return m->pos;
}
int TClose(thandle_t) {
    return 0;
}
toff_t TSize(thandle_t h) {
    return static_cast<TiffMem*>(h)->file->size();
}
// Returning 1 hands libtiff the whole buffer as a mapping, so it can read strips in place instead
// of through TRead.
int TMap(thandle_t h, void** base, toff_t* size) {
    auto* m = static_cast<TiffMem*>(h);
    *base = const_cast<std::uint8_t*>(m->file->data());
    *size = m->file->size();
    return 1;
}
void TUnmap(thandle_t, void*, toff_t) {}

void RawTiffDecode(int bits) {
    const std::string path = FileOf(PictureFormat::kTiff, bits, "tif");
    Bytes& dst = Destination(bits);
    const std::int64_t stride = platform::DibStride(bits, kSide);
    Bytes file;
    platform::ReadFileBytes(path, file);
    TiffMem m{&file, 0};
    TIFF* t = TIFFClientOpen("mem", "r", &m, TRead, TWrite, TSeek, TClose, TSize, TMap, TUnmap);
    // Rows straight into the picture (in the file's own RGB order).
    for (int y = 0; y < kSide; ++y)
        TIFFReadScanline(t, dst.data() + (kSide - 1 - y) * stride, static_cast<std::uint32_t>(y),
                         0);
    TIFFClose(t);
}

// ---- encoding to memory: the layer's encoder beside the library's ----

void LayerEncode(PictureFormat format, int bits) {
    // A new vector per call, so the layer's output allocation is timed. DoNotOptimize keeps the
    // result from being discarded.
    Bytes out;
    platform::EncodePicture(format, Input(Source(bits)), out);
    benchmark::DoNotOptimize(out.data());
}

void RawJpegEncode(int bits) {
    const Picture& p = Source(bits);
    static tjhandle h = tjInitCompress();
    // A null buffer and zero size make the library allocate the output. It is then copied into a
    // vector and freed, so both sides end with a Bytes result.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(h, p.rows.data(), kSide, static_cast<int>(platform::DibStride(bits, kSide)), kSide,
                bits == 8 ? TJPF_GRAY : TJPF_BGR, &jpeg, &size,
                bits == 8 ? TJSAMP_GRAY : TJSAMP_444, platform::kJpegQuality,
                TJFLAG_BOTTOMUP | TJFLAG_ACCURATEDCT);
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    benchmark::DoNotOptimize(out.data());
}

// Appends each chunk libpng emits to the output vector.
void PngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void RawPngEncode(int bits) {
    const Picture& p = Source(bits);
    const std::int64_t stride = platform::DibStride(bits, kSide);
    std::vector<png_bytep> rows(kSide);
    for (int r = 0; r < kSide; ++r)
        rows[r] = const_cast<png_bytep>(p.rows.data() + (kSide - 1 - r) * stride);
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return;
    }
    png_set_write_fn(png, &out, PngWrite, nullptr);
    png_set_IHDR(png, info, kSide, kSide, 8, bits == 8 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Set after png_write_info so the header is unaffected, and before the rows, which are then
    // swapped BGR to RGB.
    if (bits == 24) png_set_bgr(png);
    png_write_image(png, rows.data());
    // Writes the PNG end chunk.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    benchmark::DoNotOptimize(out.data());
}

struct TiffOut {
    Bytes bytes;
    std::uint64_t pos = 0;
};
tmsize_t OWrite(thandle_t h, void* b, tmsize_t n) {
    auto* o = static_cast<TiffOut*>(h);
    // The buffer grows only when a write goes past its end. A write after a backward seek
    // overwrites bytes in place.
    if (o->pos + n > o->bytes.size()) o->bytes.resize(o->pos + n);
    std::memcpy(o->bytes.data() + o->pos, b, n);
    o->pos += n;
    return n;
}
tmsize_t ORead(thandle_t h, void* b, tmsize_t n) {
    auto* o = static_cast<TiffOut*>(h);
    // A position beyond the end reads as the end, so such reads return 0 bytes.
    const std::uint64_t at = std::min<std::uint64_t>(o->pos, o->bytes.size());
    const std::uint64_t k = std::min<std::uint64_t>(n, o->bytes.size() - at);
    std::memcpy(b, o->bytes.data() + at, k);
    o->pos = at + k;
    return static_cast<tmsize_t>(k);
}
toff_t OSeek(thandle_t h, toff_t off, int whence) {
    auto* o = static_cast<TiffOut*>(h);
    o->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? o->pos + off : o->bytes.size() + off;
    return o->pos;
}
toff_t OSize(thandle_t h) {
    return static_cast<TiffOut*>(h)->bytes.size();
}
// Returning 0 tells libtiff no mapping exists, so it uses ORead and OSeek.
int ONoMap(thandle_t, void**, toff_t*) {
    return 0;
}

// The library is given rows already in its RGB order; the layer swaps them from BGR.
const Picture& RgbSource(int bits) {
    // A copy of Source with R and B exchanged for 24 bits, so the raw TIFF encoder is not timed on
    // the swap. 8-bit rows are copied unchanged.
    static std::map<int, Picture> cache;
    Picture& p = cache[bits];
    if (p.rows.empty()) {
        p = Source(bits);
        const std::int64_t stride = platform::DibStride(bits, kSide);
        if (bits == 24)
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    std::swap(p.rows[y * stride + 3 * x], p.rows[y * stride + 3 * x + 2]);
    }
    return p;
}

void RawTiffEncode(int bits) {
    const Picture& rgb = RgbSource(bits);
    const std::int64_t stride = platform::DibStride(bits, kSide);
    TiffOut o;
    TIFF* t = TIFFClientOpen("mem", "w", &o, ORead, OWrite, OSeek, TClose, OSize, ONoMap, TUnmap);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kSide);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kSide);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, bits == 24 ? 3 : 1);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // The layer's settings: LZW with the horizontal predictor, strips of about 8 KB.
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, bits == 24 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    // Passing 0 lets libtiff choose the rows per strip.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    // The predictor differences the row it is given in place: each row goes through a copy.
    Bytes line(static_cast<std::size_t>(kSide * bits / 8));
    for (int y = 0; y < kSide; ++y) {
        // TIFF row y, counted from the top, comes from DIB row kSide-1-y.
        std::memcpy(line.data(), rgb.rows.data() + (kSide - 1 - y) * stride, line.size());
        TIFFWriteScanline(t, line.data(), static_cast<std::uint32_t>(y), 0);
    }
    TIFFClose(t);
    benchmark::DoNotOptimize(o.bytes.data());
}

// ---- the own BMP reader beside reading the file whole ----

void LayerBmpRead(int bits) {
    // Created once and kept for the whole run, so state construction is not part of the timing.
    static CGlobalState* g = new CGlobalState();
    platform::InputFile file;
    file.Open(FileOf(PictureFormat::kBmp, bits, "bmp"));
    ReadBmpIntoWork(*g, file);
    benchmark::DoNotOptimize(g->picWork.pBits.data());
    // Resetting picWork makes every read start from an empty work picture.
    g->picWork = CPicture0{};
}

// The system calls the reader is built on: the file read whole into an unset buffer.
void RawBmpRead(int bits) {
    const std::string path = FileOf(PictureFormat::kBmp, bits, "bmp");
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<std::size_t>(st.st_size);
    // new[] without value-initialisation leaves the bytes unset, so only the read fills them.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
    std::size_t got = 0;
    // read may return fewer bytes than asked. The loop continues until the whole size arrives, or
    // stops on end of file or error.
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.get() + got, size - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(bytes.get());
}

// ---- the pairs ----

using Clock = std::chrono::steady_clock;

// CPU seconds of the whole process (every thread).
double ProcessSeconds() {
    // CLOCK_PROCESS_CPUTIME_ID counts every thread of the process. It therefore includes work the
    // layer hands to its pools.
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs the layer and the raw call alternately (the order flips every iteration).
template <typename Layer, typename Raw>
void Pair(benchmark::State& state, Layer layer, Raw raw) {
    // The depth, 8 or 24, comes from the Arg given at registration.
    const int bits = static_cast<int>(state.range(0));
    layer(bits);  // files, sources and buffers are made before the timing
    raw(bits);
    // Best times start huge, so the first iteration sets them.
    double bestLayer = 1e300, bestRaw = 1e300, cpuLayer = 0, cpuRaw = 0;
    bool rawFirst = false;
    for (auto _ : state) {
        double tl = 0, tr = 0;
        for (int k = 0; k < 2; ++k) {
            // With rawFirst false, pass k=0 runs the layer and k=1 the raw call. With rawFirst
            // true the order is reversed.
            const bool isRaw = (k == 0) == rawFirst;
            const auto t0 = Clock::now();
            const double c0 = ProcessSeconds();
            if (isRaw)
                raw(bits);
            else
                layer(bits);
            const double t = std::chrono::duration<double>(Clock::now() - t0).count();
            (isRaw ? cpuRaw : cpuLayer) += ProcessSeconds() - c0;
            (isRaw ? tr : tl) = t;
        }
        // Each side runs first in half the iterations, so neither one always follows the other's
        // cache or allocator state.
        rawFirst = !rawFirst;
        // With UseManualTime this is the only time the library records, so the reported time is
        // the layer's alone.
        state.SetIterationTime(tl);
        bestLayer = std::min(bestLayer, tl);
        bestRaw = std::min(bestRaw, tr);
    }
    state.counters["layer_best_ms"] = bestLayer * 1e3;
    state.counters["raw_best_ms"] = bestRaw * 1e3;
    // Computed from best times: for example, layer 110 ms against raw 100 ms gives 10%. The value
    // is negative when the layer is faster.
    state.counters["overhead_pct"] = (bestLayer / bestRaw - 1.0) * 100.0;
    const double iterations = static_cast<double>(state.iterations());
    // Average process CPU per iteration. It can exceed wall time when the work ran on several
    // threads.
    state.counters["layer_cpu_ms"] = cpuLayer / iterations * 1e3;
    state.counters["raw_cpu_ms"] = cpuRaw / iterations * 1e3;
    // Counts one full DIB buffer per iteration, its stride times 4096 rows.
    state.SetBytesProcessed(state.iterations() * platform::DibStride(bits, kSide) * kSide);
}

// Registers each pair for depths 8 and 24 with manual timing. Each case runs at least 2 seconds
// and reports in milliseconds.
#define CODEC_PAIR(name, layer, raw)          \
    BENCHMARK_CAPTURE(Pair, name, layer, raw) \
        ->Arg(8)                              \
        ->Arg(24)                             \
        ->UseManualTime()                     \
        ->MinTime(2.0)                        \
        ->Unit(benchmark::kMillisecond)

CODEC_PAIR(
    jpeg_decode, [](int b) { LayerDecode(PictureFormat::kJpeg, "jpg", b); }, RawJpegDecode);
CODEC_PAIR(
    png_decode, [](int b) { LayerDecode(PictureFormat::kPng, "png", b); }, RawPngDecode);
CODEC_PAIR(
    tiff_decode, [](int b) { LayerDecode(PictureFormat::kTiff, "tif", b); }, RawTiffDecode);
CODEC_PAIR(
    jpeg_encode, [](int b) { LayerEncode(PictureFormat::kJpeg, b); }, RawJpegEncode);
CODEC_PAIR(
    png_encode, [](int b) { LayerEncode(PictureFormat::kPng, b); }, RawPngEncode);
CODEC_PAIR(
    tiff_encode, [](int b) { LayerEncode(PictureFormat::kTiff, b); }, RawTiffEncode);
// The BMP pair takes the functions directly because they already take only the depth.
CODEC_PAIR(bmp_read, LayerBmpRead, RawBmpRead);

}  // namespace
