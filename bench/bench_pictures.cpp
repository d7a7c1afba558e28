/*
 * Builds deterministic synthetic pictures, an object list, a pixel-rate counter and a scratch
 * folder for the processing benchmarks. MakeBenchPicture takes every random value from one
 * xorshift state derived from the seed, first for a noisy gradient and then for 64 discs, so the
 * same arguments always give the same bytes. BenchPicture generates each full-size source once
 * into a function-local static, then returns copies. A tiny picture supplies the header and
 * fields, the size fields are widened to the source's, and RestorePixels copies the bytes.
 * BenchFileDir creates its folder on first call and deletes it when statics are destroyed at exit.
 */
#include "bench_pictures.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "picture/dib_header.h"
#include "processing/object_list.h"

namespace {

// xorshift32: a fixed sequence whatever the standard library.
std::uint32_t Next(std::uint32_t& s) {
    // Each step is a bijection that maps zero to zero, so a nonzero state never becomes zero and a
    // zero state never leaves it.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

}  // namespace

CPicture0 MakeBenchPicture(int bits, int width, int height, std::uint32_t seed, int noise) {
    CPicture0 pic;
    pic.nBpp = bits;
    pic.nWidth = width;
    pic.nHeight = height;
    pic.fZoom = 1.0f;
    const std::int64_t stride = pic.Stride(bits);
    pic.pBits.Allocate(static_cast<std::size_t>(stride * height));
    // Any depth other than 24 gets a hand-built 8-bit header with a grey palette, even though nBpp
    // keeps the requested value.
    if (bits == 24) {
        BuildDibHeader24(pic);
    } else {
        pic.pHeaderBlock.Allocate(1);
        platform::BitmapInfoHeader& h = pic.pHeaderBlock[0].bmiHeader;
        h.biWidth = width;
        h.biHeight = height;
        h.biBitCount = 8;
        h.biSizeImage = static_cast<std::uint32_t>(stride * height);
        FillGreyPalette(pic.pHeaderBlock[0].bmiColors);
        // pbi and pbih point into pHeaderBlock rather than into a separate allocation.
        pic.pbi = pic.pHeaderBlock.data();
        pic.pbih = &pic.pHeaderBlock[0].bmiHeader;
        pic.nBitCount = 8;
    }
    pic.nRoiX2 = width;
    pic.nRoiY2 = height;

    // Gradients with noise, then discs of one level (bright and dark) with the same noise.
    const int bpp = bits / 8;
    // The |1 makes the state odd, and so nonzero, as xorshift requires; seed 0 still starts at 1.
    std::uint32_t s = seed * 2654435761u | 1u;
    // Each sample is the level plus a uniform offset in [-noise, noise], plus 9 per channel index,
    // clamped to 0..255. For example, level 100, noise 12 and channel 2 give a value in 106..130.
    auto noisy = [&](int level, int c) {
        const int v = level +
                      static_cast<int>(Next(s) % static_cast<std::uint32_t>(2 * noise + 1)) -
                      noise + c * 9;
        return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    for (int y = 0; y < height; ++y) {
        unsigned char* row = pic.pBits.data() + y * stride;
        // The gradient level is x*160/width + y*80/height, so it runs from 0 at the first pixel to
        // about 238 at the far corner. Each sample consumes one Next call, so changing the loop
        // order changes every byte that follows.
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bpp; ++c)
                row[x * bpp + c] = noisy(x * 160 / width + y * 80 / height, c);
    }
    for (int i = 0; i < 64; ++i) {
        // The radius is 20 plus 0..width/16, which is 20..276 on a 4096 side. Discs are clipped to
        // the picture by the max/min bounds below.
        const int r = 20 + static_cast<int>(Next(s) % static_cast<std::uint32_t>(width / 16 + 1));
        const int cx = static_cast<int>(Next(s) % static_cast<std::uint32_t>(width));
        const int cy = static_cast<int>(Next(s) % static_cast<std::uint32_t>(height));
        // Odd discs are bright (235) and even discs dark (20), so half of the 64 discs are of each
        // kind.
        const int level = i % 2 ? 235 : 20;
        for (int y = std::max(0, cy - r); y < std::min(height, cy + r + 1); ++y) {
            unsigned char* row = pic.pBits.data() + y * stride;
            for (int x = std::max(0, cx - r); x < std::min(width, cx + r + 1); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    for (int c = 0; c < bpp; ++c) row[x * bpp + c] = noisy(level, c);
        }
    }
    return pic;
}

CPicture0 BenchPicture(int bits) {
    // Both statics are built on the first call whatever depth is asked for. That first call pays
    // for generating two 4096 x 4096 pictures.
    static const CPicture0 grey = MakeBenchPicture(8);
    static const CPicture0 colour = MakeBenchPicture(24);
    const CPicture0& source = bits == 8 ? grey : colour;
    // A 4 x 4 picture yields a correct header cheaply. Its size fields and buffer are then widened
    // to the source's, which avoids regenerating the noise.
    CPicture0 pic = MakeBenchPicture(bits, 4, 4);  // the header and fields, then the pixels
    pic.nWidth = source.nWidth;
    pic.nHeight = source.nHeight;
    pic.nRoiX2 = source.nRoiX2;
    pic.nRoiY2 = source.nRoiY2;
    pic.pbi->bmiHeader.biWidth = source.nWidth;
    pic.pbi->bmiHeader.biHeight = source.nHeight;
    pic.pbi->bmiHeader.biSizeImage = source.pbi->bmiHeader.biSizeImage;
    // to must hold at least from's byte count before RestorePixels runs, because the copy size
    // comes only from from.
    pic.pBits.Allocate(source.pBits.size());
    RestorePixels(pic, source);
    return pic;
}

void RestorePixels(CPicture0& to, const CPicture0& from) {
    std::memcpy(to.pBits.data(), from.pBits.data(), from.pBits.size());
}

// The engine is mt19937 with seed 11, whose output the C++ standard fixes, so the list is
// identical on every library.
void FillBenchObjects(CPicture0& pic) {
    EnsureObjectBlock(pic);
    pic.nObjects = 0;
    std::mt19937 rng(11);
    for (int i = 0; i < kMaxObjects; ++i) {
        CObjRect r;
        r.x1 = static_cast<std::int32_t>(rng() % 4000);
        r.y1 = static_cast<std::int32_t>(rng() % 4000);
        r.x2 = r.x1 + 1 + static_cast<std::int32_t>(rng() % 60);
        r.y2 = r.y1 + 1 + static_cast<std::int32_t>(rng() % 60);
        // For example, a 30 x 20 box gives S2 = 600 and S1 = 400 under integer division.
        r.S2 = (r.x2 - r.x1) * (r.y2 - r.y1);
        r.S1 = r.S2 * 2 / 3;
        AppendObject(pic, r);
    }
}

void SetPixelRate(benchmark::State& state, std::int64_t pixels) {
    // With kIsRate the library divides this total by the elapsed time. The result is millions of
    // pixels per second.
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(pixels) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
}

namespace {

struct FileFolder {
    std::filesystem::path path;
    FileFolder() {
        namespace fs = std::filesystem;
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        // The process id in the name keeps concurrent benchmark runs from sharing or deleting each
        // other's folder.
        path = base / ("varnel-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~FileFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal during exit from throwing.
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::filesystem::path& BenchFileDir() {
    // Created on first use and destroyed after main returns, which removes the folder and
    // everything written into it.
    static const FileFolder folder;
    return folder.path;
}
