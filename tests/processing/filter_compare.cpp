/*
 * Checks a fast picture routine against its plain version. A fixed list of shapes is built, each
 * shape is filled with a patterned picture, and the plain routine runs once on a clone. The fast
 * routine then runs on a fresh clone for each pairing of one thread or thread setting 0 with base
 * or wide vectors, and the first differing byte is reported. DefaultsAfter resets threads to 0 and
 * turns wide vectors on when CompareOne returns by any path. Options restricts the shapes to 8
 * bits only, a minimum side or whole-picture rectangles, and decides whether large pictures are
 * added.
 */
#include "processing/filter_compare.h"

#include <vector>

#include "platform/simd_dispatch.h"
#include "processing/row_parallel.h"
#include "support/picture_maker.h"

namespace filter_compare {

namespace {

using testing_support::Lcg;

// The generator is seeded with a constant, so every call with the same Options yields the same
// shapes. Every fourth random shape covers the whole picture, and 24-bit shapes take a channel
// view from 0 to 4.
std::vector<Shape> Shapes(const Options& o) {
    std::vector<Shape> shapes;
    Lcg rng(11);
    for (int i = 0; i < 36; ++i) {
        Shape s{};
        s.bits = (i % 2 && !o.only8) ? 24 : 8;
        s.width = rng.Uniform(o.minSide, 60);
        s.height = rng.Uniform(o.minSide, 40);
        s.channel = s.bits == 24 ? rng.Uniform(0, 4) : 0;
        s.x1 = rng.Uniform(0, s.width);
        s.x2 = rng.Uniform(s.x1, s.width);
        s.y1 = rng.Uniform(0, s.height);
        s.y2 = rng.Uniform(s.y1, s.height);
        if (i % 4 == 0 || o.wholeRect) s.x1 = s.y1 = 0, s.x2 = s.width, s.y2 = s.height;
        shapes.push_back(s);
    }
    if (!o.large) return shapes;
    shapes.push_back({8, 700, 400, 0, 0, 0, 700, 400});
    shapes.push_back({8, 703, 397, 0, 13, 7, 690, 390});
    if (!o.only8) {
        shapes.push_back({24, 481, 333, 0, 0, 0, 481, 333});
        shapes.push_back({24, 480, 330, 1, 5, 9, 470, 320});
    }
    // The large shapes are appended after the loop, so wholeRect is applied again here to cover
    // them too.
    if (o.wholeRect)
        for (Shape& s : shapes) s.x1 = s.y1 = 0, s.x2 = s.width, s.y2 = s.height;
    return shapes;
}

// Smooth ramps, flat patches, steps and noise, so that every branch of a filter is met.
CPicture0 Make(const Shape& s, std::uint32_t seed) {
    CPicture0 pic = testing_support::MakePicture(s.bits, s.width, s.height);
    Lcg rng(seed);
    const int bpp = s.bits / 8;
    const std::int64_t stride = pic.Stride(s.bits);
    for (int y = 0; y < s.height; ++y) {
        unsigned char* row = pic.pBits.data() + y * stride;
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < bpp; ++c) {
                // Noise is drawn for every byte, even where the case ignores it, so the
                // generator's sequence does not depend on which pattern a byte falls in.
                const int noise = static_cast<int>(rng.Next() % 256);
                int v;
                // Blocks 9 wide and 7 high, shifted by the seed, choose a ramp, a flat level, a
                // step or noise. For example, x = 20, y = 0, seed 1 gives (2 + 0 + 1) % 4 = 3,
                // which is noise.
                switch ((x / 9 + y / 7 + static_cast<int>(seed)) % 4) {
                    case 0:
                        v = (3 * x + 5 * y + 40 * c + noise % 5) % 256;
                        break;
                    case 1:
                        v = 100 + 20 * c;
                        break;
                    case 2:
                        v = (x % 11 < 5) ? 30 : 220;
                        break;
                    default:
                        v = noise;
                }
                row[x * bpp + c] = static_cast<unsigned char>(v);
            }
    }
    // The view and the rectangle are set only after the bytes are written.
    pic.nChannel = s.channel;
    testing_support::SetRect(pic, s.x1, s.y1, s.x2, s.y2);
    return pic;
}

}  // namespace

std::string Describe(const Shape& s) {
    return std::to_string(s.bits) + " bits " + std::to_string(s.width) + "x" +
           std::to_string(s.height) + " view " + std::to_string(s.channel) + " rect " +
           std::to_string(s.x1) + "," + std::to_string(s.y1) + "-" + std::to_string(s.x2) + "," +
           std::to_string(s.y2);
}

DefaultsAfter::~DefaultsAfter() {
    SetProcessingThreads(0);
    SetWideVectors(true);
}

// Compares whole buffers, row padding included. The row is i / stride, and the byte within the row
// splits into a pixel and a channel. For example, with bpp 3 and stride 12, i = 29 is row 2, pixel
// 1, byte 2.
std::string FirstDifference(const CPicture0& a, const CPicture0& b) {
    if (a.nWidth != b.nWidth || a.nHeight != b.nHeight || a.pBits.size() != b.pBits.size())
        return "sizes differ";
    const std::int64_t stride = a.Stride(a.nBpp);
    const int bpp = a.nBpp / 8;
    for (std::size_t i = 0; i < a.pBits.size(); ++i)
        if (a.pBits[i] != b.pBits[i]) {
            const std::int64_t byte = static_cast<std::int64_t>(i) % stride;
            return "pixel (" + std::to_string(byte / bpp) + ", " +
                   std::to_string(static_cast<std::int64_t>(i) / stride) + ") byte " +
                   std::to_string(byte % bpp) + ": " + std::to_string(a.pBits[i]) + " instead of " +
                   std::to_string(b.pBits[i]);
        }
    return {};
}

std::string CompareOne(const CPicture0& input, const std::function<void(CPicture0&)>& fast,
                       const std::function<void(CPicture0&)>& plain) {
    // Declared before the loops so that the settings are restored on the early return as well.
    const DefaultsAfter restore;
    CPicture0 expected = testing_support::ClonePicture(input);
    plain(expected);
    for (int threads : {1, 0})
        for (bool wide : {false, true}) {
            SetProcessingThreads(threads);
            SetWideVectors(wide);
            CPicture0 got = testing_support::ClonePicture(input);
            fast(got);
            const std::string diff = FirstDifference(got, expected);
            if (!diff.empty())
                return "threads " + std::to_string(ProcessingThreads()) +
                       (wide ? ", wide" : ", base") + ": " + diff;
        }
    return {};
}

// Seeds run 1, 2, … in shape order. The first mismatch stops the run and is prefixed with its
// shape, and an empty string means every shape matched.
std::string Compare(const std::function<void(CPicture0&)>& fast,
                    const std::function<void(CPicture0&)>& plain, const Options& options) {
    std::uint32_t seed = 1;
    for (const Shape& s : Shapes(options)) {
        const std::string diff = CompareOne(Make(s, seed++), fast, plain);
        if (!diff.empty()) return Describe(s) + ", " + diff;
    }
    return {};
}

}  // namespace filter_compare
