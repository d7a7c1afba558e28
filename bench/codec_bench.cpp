// The codec layer beside the raw library calls it wraps, on 4096 x 4096 pictures of 8 and 24
// bits: JPEG, PNG and TIFF decoding and encoding, and the own BMP reader.
#include <benchmark/benchmark.h>
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "picture/bmp_read.h"
#include "platform/binio.h"
#include "platform/codec/codec_library.h"
#include "platform/codec/codec_session.h"
#include "platform/codec/jpeg_codec.h"
#include "platform/input_file.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using platform::PictureFormat;

constexpr int kSide = 4096;

// A picture like a camera's: a smooth field with noise. Rows are DIB rows (bottom-up, BGR).
struct Picture {
    int bits = 0;
    Bytes rows;
    platform::RgbQuad table[256];
};

const Picture& Source(int bits) {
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
                p.rows[y * stride + x] = static_cast<std::uint8_t>((x / 3 + y) / 40 + (seed >> 28));
            }
        platform::FillGreyRamp(p.table);
    }
    return p;
}

platform::EncodeInput Input(const Picture& p) {
    return platform::EncodeInput{p.rows.data(), p.rows.size(), kSide, kSide, p.bits, p.table};
}

// Files live in memory (/dev/shm) where there is one, so the disk does not enter the figures.
struct WorkFolder {
    fs::path path;
    WorkFolder() {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        path = base / ("varnel-codec-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~WorkFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& WorkDir() {
    static const WorkFolder folder;
    return folder.path;
}

// The picture encoded by the layer, as bytes and as a file.
const Bytes& Encoded(PictureFormat format, int bits) {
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
    if (!fs::exists(path)) platform::WriteFileAtomic(path, Encoded(format, bits));
    return path;
}

Bytes& Destination(int bits) {
    static std::map<int, Bytes> cache;
    Bytes& b = cache[bits];
    b.resize(static_cast<std::size_t>(platform::DibStride(bits, kSide) * kSide));
    return b;
}

void SetBytes(benchmark::State& state, int bits) {
    state.SetBytesProcessed(state.iterations() * platform::DibStride(bits, kSide) * kSide);
}

// ---- decoding through the layer's entry points, as the document loads a file ----

void LayerDecode(benchmark::State& state, PictureFormat format, const char* ext) {
    const int bits = static_cast<int>(state.range(0));
    const std::string path = FileOf(format, bits, ext);
    Bytes& dst = Destination(bits);
    const platform::CodecLibrary& lib = platform::CodecEntryPoints();
    for (auto _ : state) {
        std::int32_t w = 0, h = 0, b = 0;
        if (!lib.LoadJPG(path.c_str()).Ok()) state.SkipWithError("load failed");
        lib.GetWidth0(w);
        lib.GetHeight0(h);
        lib.GetBit24(b);
        if (!lib.GetBitsRGB(dst.data(), dst.size(), w, h).Ok())
            state.SkipWithError("decode failed");
        lib.DestroyImage();
        benchmark::DoNotOptimize(dst.data());
    }
    SetBytes(state, bits);
}

// ---- the raw library calls: the file read whole, then the library decodes it ----

void RawJpegDecode(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const std::string path = FileOf(PictureFormat::kJpeg, bits, "jpg");
    Bytes& dst = Destination(bits);
    tjhandle h = tjInitDecompress();
    for (auto _ : state) {
        Bytes file;
        platform::ReadFileBytes(path, file);
        int w = 0, ht = 0, sub = 0, cs = 0;
        tjDecompressHeader3(h, file.data(), file.size(), &w, &ht, &sub, &cs);
        tjDecompress2(h, file.data(), file.size(), dst.data(), w,
                      static_cast<int>(platform::DibStride(bits, w)), ht,
                      bits == 8 ? TJPF_GRAY : TJPF_BGR, TJFLAG_BOTTOMUP);
        benchmark::DoNotOptimize(dst.data());
    }
    tjDestroy(h);
    SetBytes(state, bits);
}

struct PngIn {
    const Bytes* file;
    std::size_t pos;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* in = static_cast<PngIn*>(png_get_io_ptr(png));
    std::memcpy(out, in->file->data() + in->pos, n);
    in->pos += n;
}

void RawPngDecode(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const std::string path = FileOf(PictureFormat::kPng, bits, "png");
    Bytes& dst = Destination(bits);
    const std::int64_t stride = platform::DibStride(bits, kSide);
    std::vector<png_bytep> rows(kSide);
    for (int r = 0; r < kSide; ++r) rows[r] = dst.data() + (kSide - 1 - r) * stride;
    for (auto _ : state) {
        Bytes file;
        platform::ReadFileBytes(path, file);
        PngIn in{&file, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng failed");
            png_destroy_read_struct(&png, &info, nullptr);
            break;
        }
        png_set_read_fn(png, &in, PngRead);
        png_read_info(png, info);
        if (bits == 24) png_set_bgr(png);
        png_read_update_info(png, info);
        png_read_image(png, rows.data());
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(dst.data());
    }
    SetBytes(state, bits);
}

struct TiffMem {
    const Bytes* file;
    std::uint64_t pos;
};
tmsize_t TRead(thandle_t h, void* b, tmsize_t n) {
    auto* m = static_cast<TiffMem*>(h);
    const std::uint64_t k = std::min<std::uint64_t>(n, m->file->size() - m->pos);
    std::memcpy(b, m->file->data() + m->pos, k);
    m->pos += k;
    return static_cast<tmsize_t>(k);
}
tmsize_t TWrite(thandle_t, void*, tmsize_t) {
    return -1;
}
toff_t TSeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<TiffMem*>(h);
    m->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? m->pos + off : m->file->size() + off;
    return m->pos;
}
int TClose(thandle_t) {
    return 0;
}
toff_t TSize(thandle_t h) {
    return static_cast<TiffMem*>(h)->file->size();
}
int TMap(thandle_t h, void** base, toff_t* size) {
    auto* m = static_cast<TiffMem*>(h);
    *base = const_cast<std::uint8_t*>(m->file->data());
    *size = m->file->size();
    return 1;
}
void TUnmap(thandle_t, void*, toff_t) {}

void RawTiffDecode(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const std::string path = FileOf(PictureFormat::kTiff, bits, "tif");
    Bytes& dst = Destination(bits);
    const std::int64_t stride = platform::DibStride(bits, kSide);
    for (auto _ : state) {
        Bytes file;
        platform::ReadFileBytes(path, file);
        TiffMem m{&file, 0};
        TIFF* t = TIFFClientOpen("mem", "r", &m, TRead, TWrite, TSeek, TClose, TSize, TMap, TUnmap);
        // Rows straight into the picture (in the file's own RGB order).
        for (int y = 0; y < kSide; ++y)
            TIFFReadScanline(t, dst.data() + (kSide - 1 - y) * stride,
                             static_cast<std::uint32_t>(y), 0);
        TIFFClose(t);
        benchmark::DoNotOptimize(dst.data());
    }
    SetBytes(state, bits);
}

// ---- encoding to memory: the layer's encoder beside the library's ----

void LayerEncode(benchmark::State& state, PictureFormat format) {
    const int bits = static_cast<int>(state.range(0));
    const platform::EncodeInput in = Input(Source(bits));
    for (auto _ : state) {
        Bytes out;
        if (!platform::EncodePicture(format, in, out).Ok()) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, bits);
}

void RawJpegEncode(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const Picture& p = Source(bits);
    tjhandle h = tjInitCompress();
    for (auto _ : state) {
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        tjCompress2(h, p.rows.data(), kSide, static_cast<int>(platform::DibStride(bits, kSide)),
                    kSide, bits == 8 ? TJPF_GRAY : TJPF_BGR, &jpeg, &size,
                    bits == 8 ? TJSAMP_GRAY : TJSAMP_444, platform::kJpegQuality, TJFLAG_BOTTOMUP);
        Bytes out(jpeg, jpeg + size);
        tjFree(jpeg);
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(h);
    SetBytes(state, bits);
}

void PngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void RawPngEncode(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const Picture& p = Source(bits);
    const std::int64_t stride = platform::DibStride(bits, kSide);
    std::vector<png_bytep> rows(kSide);
    for (int r = 0; r < kSide; ++r)
        rows[r] = const_cast<png_bytep>(p.rows.data() + (kSide - 1 - r) * stride);
    for (auto _ : state) {
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng failed");
            png_destroy_write_struct(&png, &info);
            break;
        }
        png_set_write_fn(png, &out, PngWrite, nullptr);
        png_set_IHDR(png, info, kSide, kSide, 8,
                     bits == 8 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        if (bits == 24) png_set_bgr(png);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, bits);
}

struct TiffOut {
    Bytes bytes;
    std::uint64_t pos = 0;
};
tmsize_t OWrite(thandle_t h, void* b, tmsize_t n) {
    auto* o = static_cast<TiffOut*>(h);
    if (o->pos + n > o->bytes.size()) o->bytes.resize(o->pos + n);
    std::memcpy(o->bytes.data() + o->pos, b, n);
    o->pos += n;
    return n;
}
tmsize_t ORead(thandle_t h, void* b, tmsize_t n) {
    auto* o = static_cast<TiffOut*>(h);
    const std::uint64_t k =
        std::min<std::uint64_t>(n, o->bytes.size() - std::min(o->pos, o->bytes.size()));
    std::memcpy(b, o->bytes.data() + o->pos, k);
    o->pos += k;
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
int ONoMap(thandle_t, void**, toff_t*) {
    return 0;
}

void RawTiffEncode(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    // The library is given rows already in its RGB order; the layer swaps them from BGR.
    Picture rgb = Source(bits);
    const std::int64_t stride = platform::DibStride(bits, kSide);
    if (bits == 24)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                std::swap(rgb.rows[y * stride + 3 * x], rgb.rows[y * stride + 3 * x + 2]);
    for (auto _ : state) {
        TiffOut o;
        TIFF* t =
            TIFFClientOpen("mem", "w", &o, ORead, OWrite, OSeek, TClose, OSize, ONoMap, TUnmap);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kSide);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, kSide);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, bits == 24 ? 3 : 1);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, bits == 24 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        for (int y = 0; y < kSide; ++y)
            TIFFWriteScanline(t, rgb.rows.data() + (kSide - 1 - y) * stride,
                              static_cast<std::uint32_t>(y), 0);
        TIFFClose(t);
        benchmark::DoNotOptimize(o.bytes.data());
    }
    SetBytes(state, bits);
}

// ---- the own BMP reader beside reading the file whole ----

void LayerBmpRead(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const std::string path = FileOf(PictureFormat::kBmp, bits, "bmp");
    static CGlobalState* g = new CGlobalState();
    for (auto _ : state) {
        platform::InputFile file;
        file.Open(path);
        if (!ReadBmpIntoWork(*g, file).Ok()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(g->picWork.pBits.data());
        g->picWork = CPicture0{};
    }
    SetBytes(state, bits);
}

void RawBmpRead(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const std::string path = FileOf(PictureFormat::kBmp, bits, "bmp");
    for (auto _ : state) {
        Bytes file;
        platform::ReadFileBytes(path, file);
        benchmark::DoNotOptimize(file.data());
    }
    SetBytes(state, bits);
}

// Other programs share the machine: run with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true and compare the minimum times.
double Min(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

#define CODEC_ARGS(b) \
    b->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min)

CODEC_ARGS(BENCHMARK_CAPTURE(LayerDecode, jpeg, PictureFormat::kJpeg, "jpg"));
CODEC_ARGS(BENCHMARK(RawJpegDecode));
CODEC_ARGS(BENCHMARK_CAPTURE(LayerDecode, png, PictureFormat::kPng, "png"));
CODEC_ARGS(BENCHMARK(RawPngDecode));
CODEC_ARGS(BENCHMARK_CAPTURE(LayerDecode, tiff, PictureFormat::kTiff, "tif"));
CODEC_ARGS(BENCHMARK(RawTiffDecode));
CODEC_ARGS(BENCHMARK_CAPTURE(LayerEncode, jpeg, PictureFormat::kJpeg));
CODEC_ARGS(BENCHMARK(RawJpegEncode));
CODEC_ARGS(BENCHMARK_CAPTURE(LayerEncode, png, PictureFormat::kPng));
CODEC_ARGS(BENCHMARK(RawPngEncode));
CODEC_ARGS(BENCHMARK_CAPTURE(LayerEncode, tiff, PictureFormat::kTiff));
CODEC_ARGS(BENCHMARK(RawTiffEncode));
CODEC_ARGS(BENCHMARK(LayerBmpRead));
CODEC_ARGS(BENCHMARK(RawBmpRead));

}  // namespace
