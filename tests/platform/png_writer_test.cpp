// The PNG writer against libpng: its files read back through libpng's own simplified reader to
// the pixels written, its rows carry the filters libpng's writer picks, its compressed stream is
// one valid zlib stream, and its files are no larger than libpng's defaults make them, nor than
// libpng makes them with OpenCV's settings, on pictures of the kinds the program saves.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codec/png_codec.h"
#include "support/png_bytes.h"
#include "support/writer_picture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using Picture = testing_support::WriterPicture;

// A field like a camera's: a smooth gradient, a bright disc and noise, different per channel.
Picture MakePicture(int width, int height, int bits, bool palette) {
    Picture p = testing_support::SizedPicture(width, height, bits, palette, 0);
    std::uint32_t seed = 2024u + static_cast<std::uint32_t>(width * 7 + height);
    const int channels = bits / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                seed = seed * 1664525u + 1013904223u;
                const double dx = x - width / 2.0, dy = y - height / 3.0;
                double v = 60 + 0.05 * x + 0.03 * y + 25 * c + (seed >> 28);
                if (dx * dx + dy * dy < width * width / 16.0) v += 70;
                p.rows[static_cast<std::size_t>(y * p.Stride() + x * channels + c)] =
                    static_cast<std::uint8_t>(std::min(255.0, v));
            }
    if (palette) {
        for (int i = 0; i < 256; ++i)
            p.table[i] = platform::RgbQuad{static_cast<std::uint8_t>(i / 2),
                                           static_cast<std::uint8_t>(255 - i),
                                           static_cast<std::uint8_t>(i), 0};
    } else {
        platform::FillGreyRamp(p.table);
    }
    return p;
}

// Pixel x of row y from the top as the file should hold it: B, G, R (or grey).
std::vector<std::uint8_t> Expected(const Picture& p, int x, int top) {
    const std::uint8_t* row = p.rows.data() + (p.height - 1 - top) * p.Stride();
    if (p.bits == 24) return {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    if (!p.palette) return {row[x]};
    const platform::RgbQuad& q = p.table[row[x]];
    return {q.rgbBlue, q.rgbGreen, q.rgbRed};
}

// The file read by libpng's simplified reader, top-down, as BGR (or grey for grey files).
Bytes ReadWithLibpng(const Bytes& file, int& channels, std::string& why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        why = image.message;
        return {};
    }
    channels = (image.format & PNG_FORMAT_FLAG_COLOR) ? 3 : 1;
    image.format = channels == 3 ? PNG_FORMAT_BGR : PNG_FORMAT_GRAY;
    Bytes out(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
        why = image.message;
        return {};
    }
    return out;
}

// How libpng's writer is set up: its defaults, or as OpenCV's imwrite sets it by default (the Sub
// filter on every row, zlib's fastest level with its run-length strategy).
struct WriterSettings {
    bool openCv = false;
};

// The file libpng's writer makes (chunk size its own); 8-bit pictures with a colour table as
// palette files, else grey.
Bytes WriteWithLibpng(const Picture& p, WriterSettings settings = {}) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, testing_support::PngWriteToVector, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height),
                 8,
                 p.bits == 24 ? PNG_COLOR_TYPE_RGB
                 : p.palette  ? PNG_COLOR_TYPE_PALETTE
                              : PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = png_color{p.table[i].rgbRed, p.table[i].rgbGreen, p.table[i].rgbBlue};
    if (p.palette) png_set_PLTE(png, info, table, 256);
    if (settings.openCv) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(png, Z_BEST_SPEED);
        png_set_compression_strategy(png, Z_RLE);
    }
    png_write_info(png, info);
    if (p.bits == 24) png_set_bgr(png);
    std::vector<png_bytep> rows(static_cast<std::size_t>(p.height));
    for (int r = 0; r < p.height; ++r)
        rows[r] = const_cast<png_bytep>(p.rows.data() + (p.height - 1 - r) * p.Stride());
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The IDAT chunks' data joined, inflated by zlib as one stream (checksum included); empty when
// zlib refuses it or it does not hold exactly `expected` bytes.
Bytes InflatedImageData(const Bytes& file, std::size_t expected) {
    Bytes joined;
    std::size_t pos = 8;
    while (pos + 12 <= file.size()) {
        const std::size_t length = (std::size_t{file[pos]} << 24) | (file[pos + 1] << 16) |
                                   (file[pos + 2] << 8) | file[pos + 3];
        if (std::memcmp(&file[pos + 4], "IDAT", 4) == 0)
            joined.insert(joined.end(), file.begin() + static_cast<std::ptrdiff_t>(pos + 8),
                          file.begin() + static_cast<std::ptrdiff_t>(pos + 8 + length));
        pos += 12 + length;
    }
    Bytes out(expected + 1);
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &size, joined.data(), static_cast<uLong>(joined.size())) != Z_OK ||
        size != expected)
        return {};
    out.resize(size);
    return out;
}

// The pixels read back are those written, pixel for pixel.
void ExpectPixelsWritten(const Picture& p, const Bytes& back, int channels) {
    ASSERT_EQ(back.size(), static_cast<std::size_t>(p.width) * p.height * channels);
    bool same = true;
    for (int top = 0; top < p.height && same; ++top)
        for (int x = 0; x < p.width && same; ++x) {
            const std::vector<std::uint8_t> want = Expected(p, x, top);
            const std::uint8_t* got =
                back.data() + (static_cast<std::size_t>(top) * p.width + x) * channels;
            same = std::equal(want.begin(), want.end(), got);
            EXPECT_TRUE(same) << "pixel " << x << ", row " << top << " from the top";
        }
}

struct Case {
    int width, height, bits;
    bool palette;
};

// Odd widths (rows not a multiple of four bytes), single rows and columns, and pictures large
// enough to be compressed in several blocks on several threads.
const Case kCases[] = {
    {1, 1, 8, false},        {1, 1, 24, false},    {3, 2, 24, false},      {5, 3, 8, true},
    {17, 9, 8, false},       {1, 333, 24, false},  {1001, 7, 24, false},   {999, 1, 8, true},
    {1201, 1000, 24, false}, {2049, 700, 8, true}, {1537, 1500, 8, false},
};

TEST(PngWriter, FilesReadBackToThePixelsWritten) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                     std::to_string(c.bits) + (c.palette ? " table" : ""));
        const Picture p = MakePicture(c.width, c.height, c.bits, c.palette);
        Bytes file;
        ASSERT_TRUE(platform::EncodePng(p.Input(), file).Ok());
        int channels = 0;
        std::string why;
        const Bytes back = ReadWithLibpng(file, channels, why);
        ASSERT_FALSE(back.empty()) << why;
        ASSERT_EQ(channels, c.bits == 24 || c.palette ? 3 : 1);
        ExpectPixelsWritten(p, back, channels);
    }
}

// libpng's writer picks each row's filter by the smallest sum of the filtered bytes taken as
// signed; the same picks give the same filtered bytes, filter byte included, row for row.
TEST(PngWriter, RowsCarryTheFiltersLibpngPicks) {
    for (const Case& c : kCases) {
        if (c.palette) continue;  // palette rows are left unfiltered, as libpng leaves them
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                     std::to_string(c.bits));
        const Picture p = MakePicture(c.width, c.height, c.bits, false);
        Bytes ours;
        ASSERT_TRUE(platform::EncodePng(p.Input(), ours).Ok());
        const std::size_t expected = (static_cast<std::size_t>(c.width) * (c.bits / 8) + 1) *
                                     static_cast<std::size_t>(c.height);
        const Bytes mine = InflatedImageData(ours, expected);
        const Bytes theirs = InflatedImageData(WriteWithLibpng(p), expected);
        ASSERT_EQ(mine.size(), expected) << "not one valid zlib stream of the rows";
        ASSERT_EQ(theirs.size(), expected);
        EXPECT_TRUE(mine == theirs);
    }
}

TEST(PngWriter, PaletteRowsAreUnfiltered) {
    const Picture p = MakePicture(301, 40, 8, true);
    Bytes file;
    ASSERT_TRUE(platform::EncodePng(p.Input(), file).Ok());
    const Bytes data = InflatedImageData(file, 302u * 40u);
    ASSERT_EQ(data.size(), 302u * 40u);
    for (int top = 0; top < 40; ++top) {
        EXPECT_EQ(data[top * 302u], 0) << "row " << top;
        const std::uint8_t* row = p.rows.data() + (39 - top) * p.Stride();
        EXPECT_EQ(std::memcmp(&data[top * 302u + 1], row, 301), 0) << "row " << top;
    }
}

TEST(PngWriter, FilesAreNoLargerThanLibpngDefaultsMakeThem) {
    for (const Case& c : {Case{1201, 1000, 24, false}, Case{1537, 1500, 8, false},
                          Case{640, 480, 24, false}, Case{97, 61, 8, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                     std::to_string(c.bits));
        const Picture p = MakePicture(c.width, c.height, c.bits, false);
        Bytes ours;
        ASSERT_TRUE(platform::EncodePng(p.Input(), ours).Ok());
        const Bytes theirs = WriteWithLibpng(p);
        ASSERT_FALSE(theirs.empty());
        EXPECT_LE(ours.size(), theirs.size());
    }
}

// Pictures of the kinds the program saves, generated: a stained section under the microscope
// (smooth colour, little noise), a grey camera frame (strong noise), a picture with a colour
// table (a few flat shades, as after a pseudo-colour or a count), and a flat field with a mark.
Picture MakeKind(int kind, int width, int height) {
    const bool palette = kind == 2;
    Picture p = MakePicture(width, height, kind == 0 ? 24 : 8, palette);
    std::uint32_t seed = 77u + static_cast<std::uint32_t>(kind);
    auto noise = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 16) % range;
    };
    const int channels = p.bits / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const double u = x / 37.0, v = y / 23.0;
                int value = 0;
                if (kind == 0)  // soft cells: a sum of waves, a tint per channel, a little noise
                    value = static_cast<int>(150 + 60 * std::sin(u + c) * std::cos(v - c * 0.5)) +
                            noise(3);
                else if (kind == 1)  // a dim gradient under strong noise
                    value = 40 + x * 100 / width + noise(41) - 20;
                else if (kind == 2)  // shades in bands and rings
                    value = (static_cast<int>(std::hypot(x - width / 2, y - height / 2)) / 19 +
                             x / 64) %
                            6 * 40;
                else  // flat, with a square mark
                    value =
                        std::abs(x - width / 3) < 20 && std::abs(y - height / 2) < 20 ? 200 : 12;
                p.rows[static_cast<std::size_t>(y * p.Stride() + x * channels + c)] =
                    static_cast<std::uint8_t>(std::clamp(value, 0, 255));
            }
    return p;
}

// The files read back to the pixels written and are no larger than OpenCV's writer makes them.
TEST(PngWriter, FilesAreNoLargerThanLibpngWithOpenCvSettingsMakesThem) {
    const char* kNames[] = {"stained section", "noisy grey frame", "colour table", "flat field"};
    for (int kind = 0; kind < 4; ++kind) {
        for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1500, 1100}}) {
            SCOPED_TRACE(std::string(kNames[kind]) + " " + std::to_string(w));
            const Picture p = MakeKind(kind, w, h);
            Bytes ours;
            ASSERT_TRUE(platform::EncodePng(p.Input(), ours).Ok());
            int channels = 0;
            std::string why;
            const Bytes back = ReadWithLibpng(ours, channels, why);
            ASSERT_FALSE(back.empty()) << why;
            ExpectPixelsWritten(p, back, channels);
            const Bytes theirs = WriteWithLibpng(p, WriterSettings{true});
            ASSERT_FALSE(theirs.empty());
            EXPECT_LE(ours.size(), theirs.size());
        }
    }
}

}  // namespace
