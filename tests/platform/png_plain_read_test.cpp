// The PNG road without libpng, pinned against libpng's own decode of the same files: every
// filter on every 8-bit colour type at many widths, and the files it must leave to libpng.
#include "platform/codec/png_plain_read.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "codec_test_util.h"
#include "platform/codec/codec_session.h"
#include "platform/codec/png_codec.h"
#include "support/png_bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Samples drawn from a few values, equal neighbours among them, so the Paeth predictor meets
// its ties and the sums wrap.
std::uint8_t Sample(std::uint32_t& seed, int colour) {
    seed = seed * 1664525u + 1013904223u;
    static const std::uint8_t kValues[] = {0, 1, 2, 127, 128, 129, 254, 255};
    if (colour == PNG_COLOR_TYPE_PALETTE) return static_cast<std::uint8_t>((seed >> 24) % 7);
    return (seed >> 28) < 6 ? kValues[(seed >> 24) & 7] : static_cast<std::uint8_t>(seed >> 16);
}

// An 8-bit PNG written by libpng with the given filters, deflated with matches, in small IDAT
// chunks.
Bytes MakePng(int colour, int filters, int width, int height, std::uint32_t seed,
              std::size_t idatBytes = 97) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const std::size_t rowBytes =
        static_cast<std::size_t>(width) * testing_support::PngChannels(colour);
    std::vector<Bytes> rows(height, Bytes(rowBytes));
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows) {
        for (std::uint8_t& v : row) v = Sample(seed, colour);
        pointers.push_back(row.data());
    }
    png_color table[7];
    for (int i = 0; i < 7; ++i)
        table[i] = png_color{static_cast<png_byte>(i * 30), static_cast<png_byte>(200 - i),
                             static_cast<png_byte>(i * 7)};
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng could not write the fixture";
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, testing_support::PngWriteToVector, nullptr);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_set_compression_buffer_size(png, idatBytes);
    png_set_IHDR(png, info, width, height, 8, colour, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, table, 7);
    png_write_info(png, info);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct MemoryIn {
    const Bytes* file;
    std::size_t pos;
};

void ReadIn(png_structp png, png_bytep out, png_size_t n) {
    auto* in = static_cast<MemoryIn*>(png_get_io_ptr(png));
    if (n > in->file->size() - in->pos) png_error(png, "short");
    std::memcpy(out, in->file->data() + in->pos, n);
    in->pos += n;
}

// libpng's own decode laid out as DIB rows (bottom-up, blue first, alpha dropped, padding 0).
Bytes LibpngRows(const Bytes& file, const platform::ImageInfo& info) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pinfo = png_create_info_struct(png);
    MemoryIn in{&file, 0};
    const std::int64_t stride = info.Stride();
    Bytes out(static_cast<std::size_t>(stride * info.height), 0);
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng could not read the fixture";
        png_destroy_read_struct(&png, &pinfo, nullptr);
        return {};
    }
    png_set_read_fn(png, &in, ReadIn);
    png_read_png(png, pinfo, PNG_TRANSFORM_STRIP_ALPHA | PNG_TRANSFORM_BGR, nullptr);
    png_bytepp rows = png_get_rows(png, pinfo);
    const int channels = png_get_channels(png, pinfo);
    const int bytes = info.bits / 8;
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x)
            for (int k = 0; k < bytes; ++k)
                out[(info.height - 1 - y) * stride + x * bytes + k] = rows[y][x * channels + k];
    png_destroy_read_struct(&png, &pinfo, nullptr);
    return out;
}

// Decodes through the plain road into a buffer prefilled with 0x55, with the room past the rows
// the road asks for or none; false when it declined.
bool PlainRows(const Bytes& file, platform::ImageInfo& info, Bytes& rows, bool room = true) {
    platform::MemorySource source(file);
    if (!platform::ReadPngInfo(source, info).Ok()) return false;
    const auto bytes = static_cast<std::size_t>(info.PixelBytes());
    rows.assign(bytes + (room ? platform::PlainPngRoom(source, info) : 0), 0x55);
    const bool done = platform::DecodePlainPng(source, info, rows.data(), rows.size());
    rows.resize(bytes);
    return done;
}

const int kColours[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE,
                        PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB_ALPHA};
const int kFilters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                        PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};

// Both roads: with the room the road asks for, the stream of rows is inflated in the picture's
// own buffer; without it, rows wider than the picture's (a width a multiple of 4, alpha) are
// inflated a band at a time.
TEST(PngPlainRead, EveryFilterColourTypeAndWidthMatchesLibpng) {
    std::vector<int> widths;
    for (int w = 1; w <= 33; ++w) widths.push_back(w);
    widths.push_back(101);
    widths.push_back(257);
    std::uint32_t seed = 7;
    for (int colour : kColours)
        for (int filters : kFilters)
            for (int width : widths) {
                const Bytes file = MakePng(colour, filters, width, 6, seed++);
                for (bool room : {true, false}) {
                    SCOPED_TRACE(testing::Message()
                                 << "colour " << colour << ", filters " << filters << ", width "
                                 << width << (room ? ", room" : ", no room"));
                    platform::ImageInfo info;
                    Bytes rows;
                    ASSERT_TRUE(PlainRows(file, info, rows, room));
                    ASSERT_EQ(rows, LibpngRows(file, info));
                }
            }
}

// Pictures large enough for the roads' threads (chunks checked and gathered on several; rows laid
// out in bands behind the thread that undoes the filters, then turned upside down; or inflated a
// band at a time on a thread of its own): every filter that takes from the left or from above,
// rows that fit in the picture's rows and rows that do not, heights that end inside a band.
TEST(PngPlainRead, LargePictureMatchesLibpng) {
    struct Case {
        int colour, filters, width;
    };
    const Case cases[] = {
        {PNG_COLOR_TYPE_RGB, PNG_FILTER_SUB, 1203},
        {PNG_COLOR_TYPE_RGB, PNG_FILTER_AVG, 1204},
        {PNG_COLOR_TYPE_RGB, PNG_FILTER_PAETH, 1203},
        {PNG_COLOR_TYPE_RGB, PNG_FILTER_UP, 1204},
        {PNG_COLOR_TYPE_GRAY, PNG_ALL_FILTERS, 3605},
        {PNG_COLOR_TYPE_GRAY, PNG_ALL_FILTERS, 3604},
        {PNG_COLOR_TYPE_RGB_ALPHA, PNG_ALL_FILTERS, 1201},
    };
    for (const Case& c : cases) {
        const Bytes file = MakePng(c.colour, c.filters, c.width, 1201, 11, 8192);
        platform::ImageInfo info;
        Bytes rows;
        ASSERT_TRUE(PlainRows(file, info, rows, false));
        const Bytes expected = LibpngRows(file, info);
        for (bool room : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "colour " << c.colour << ", filters " << c.filters << ", width "
                         << c.width << (room ? ", room" : ", no room"));
            ASSERT_TRUE(PlainRows(file, info, rows, room));
            ASSERT_GE(rows.size(), std::size_t{4} << 20);
            EXPECT_TRUE(rows == expected);
        }
    }
}

// The room the session asks for is the stream's excess over the picture's rows: none when a
// filtered row fits in a picture row; with it the picture's own buffer holds the stream.
TEST(PngPlainRead, SessionAsksForTheRoomTheStreamNeeds) {
    struct Case {
        int colour, width;
        std::size_t room;  // per row
    };
    const Case cases[] = {
        {PNG_COLOR_TYPE_RGB, 401, 0},          // 1204 + 1 bytes in rows of 1204: fits
        {PNG_COLOR_TYPE_RGB, 400, 1},          // 1200 + 1 in 1200
        {PNG_COLOR_TYPE_GRAY, 400, 1},         // 400 + 1 in 400
        {PNG_COLOR_TYPE_RGB_ALPHA, 400, 401},  // 1600 + 1 in 1200
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << c.colour << ", width " << c.width);
        const Bytes file = MakePng(c.colour, PNG_ALL_FILTERS, c.width, 300, 3, 8192);
        platform::CodecSession session;
        ASSERT_TRUE(session.LoadBytes(file).Ok());
        EXPECT_EQ(session.DecodeRoom(), c.room * 300);
        const platform::ImageInfo& info = session.Info();
        const auto bytes = static_cast<std::size_t>(info.PixelBytes());
        Bytes rows(bytes + session.DecodeRoom(), 0x55);
        ASSERT_TRUE(session.Pixels(rows.data(), rows.size(), info.width, info.height).Ok());
        rows.resize(bytes);
        EXPECT_TRUE(rows == LibpngRows(file, info));
    }
}

// Writes the chunk's CRC again after its bytes were changed.
void FixCrc(Bytes& file, std::size_t chunk) {
    const std::uint32_t length = (std::uint32_t{file[chunk]} << 24) | (file[chunk + 1] << 16) |
                                 (file[chunk + 2] << 8) | file[chunk + 3];
    const auto crc = static_cast<std::uint32_t>(crc32(0, file.data() + chunk + 4, length + 4));
    for (int k = 0; k < 4; ++k)
        file[chunk + 8 + length + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
}

std::uint32_t ChunkLength(const Bytes& file, std::size_t chunk) {
    return (std::uint32_t{file[chunk]} << 24) | (file[chunk + 1] << 16) | (file[chunk + 2] << 8) |
           file[chunk + 3];
}

std::size_t FindChunk(const Bytes& file, const char* type) {
    std::size_t pos = 8;
    while (std::memcmp(file.data() + pos + 4, type, 4) != 0) {
        const std::uint32_t length = (std::uint32_t{file[pos]} << 24) | (file[pos + 1] << 16) |
                                     (file[pos + 2] << 8) | file[pos + 3];
        pos += 12 + length;
    }
    return pos;
}

// A grey PNG (4 x 3 unless told) whose one IDAT holds the given zlib stream of rows.
Bytes PngWithStream(const Bytes& stream, int width = 4) {
    Bytes file = MakePng(PNG_COLOR_TYPE_GRAY, PNG_FILTER_NONE, width, 3, 1);
    const std::size_t at = FindChunk(file, "IDAT");
    Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
    const auto n = static_cast<std::uint32_t>(stream.size());
    const std::uint8_t head[8] = {static_cast<std::uint8_t>(n >> 24),
                                  static_cast<std::uint8_t>(n >> 16),
                                  static_cast<std::uint8_t>(n >> 8),
                                  static_cast<std::uint8_t>(n),
                                  'I',
                                  'D',
                                  'A',
                                  'T'};
    out.insert(out.end(), head, head + 8);
    out.insert(out.end(), stream.begin(), stream.end());
    out.insert(out.end(), 4, 0);
    FixCrc(out, at);
    const std::uint8_t end[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    out.insert(out.end(), end, end + 12);
    return out;
}

// The rows as a zlib stream of stored blocks (level 0): a byte of the rows changes one byte of
// the stream and its Adler-32 sum.
Bytes StoredStream(const Bytes& raw) {
    uLongf n = compressBound(raw.size());
    Bytes out(n);
    compress2(out.data(), &n, raw.data(), raw.size(), 0);
    out.resize(n);
    return out;
}

Bytes Deflated(const Bytes& raw) {
    uLongf n = compressBound(raw.size());
    Bytes out(n);
    compress(out.data(), &n, raw.data(), raw.size());
    out.resize(n);
    return out;
}

// Files the plain road must leave to libpng, with what the session then reports: libpng's
// reading of damaged and unusual files holds.
TEST(PngPlainRead, LeavesUnusualAndDamagedFilesToLibpng) {
    struct Case {
        const char* name;
        Bytes file;
        platform::CodecCode pixels;
    };
    // Rows a byte wider than the picture's: with no room they take the road of bands.
    const Bytes good = MakePng(PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS, 8, 5, 3);
    std::vector<Case> cases;
    {
        // One bit of the IDAT chunk's CRC flipped: the data is whole, the check sum wrong.
        Bytes f = good;
        const std::size_t at = FindChunk(f, "IDAT");
        f[at + 8 + ChunkLength(f, at) + 3] ^= 1;
        cases.push_back({"IDAT CRC", f, platform::CodecCode::kIncomplete});
    }
    {
        // A payload byte changed under the CRC written for the old one. The stream stays whole
        // (stored blocks, its Adler-32 sum written again): only the CRC shows the change.
        Bytes raw(3 * 5, 7);
        raw[0] = raw[5] = raw[10] = 0;  // filter None
        Bytes f = PngWithStream(StoredStream(raw));
        raw[6] = 8;
        const Bytes changed = StoredStream(raw);
        const std::size_t at = FindChunk(f, "IDAT");
        ASSERT_EQ(ChunkLength(f, at), changed.size());
        std::copy(changed.begin(), changed.end(), f.begin() + static_cast<std::ptrdiff_t>(at + 8));
        cases.push_back({"payload under a stale CRC", f, platform::CodecCode::kIncomplete});
    }
    {
        // A text chunk before the pixels with its CRC wrong: libpng passes it over.
        Bytes f = good;
        const std::size_t at = FindChunk(f, "IDAT");
        const std::uint8_t text[] = {0, 0, 0, 3, 't', 'E', 'X', 't', 'a', 0, 'b', 1, 2, 3, 4};
        f.insert(f.begin() + static_cast<std::ptrdiff_t>(at), text, text + sizeof text);
        cases.push_back({"text CRC", f, platform::CodecCode::kOk});
    }
    {
        Bytes f = good;
        f.resize(f.size() - 40);
        cases.push_back({"cut", f, platform::CodecCode::kIncomplete});
    }
    {
        // Row filter 5 in the second row.
        Bytes raw(3 * 5, 9);
        raw[5] = 5;
        raw[0] = raw[10] = 0;
        cases.push_back(
            {"filter 5", PngWithStream(Deflated(raw)), platform::CodecCode::kIncomplete});
    }
    {
        // A whole stream, then a stray byte in the same IDAT.
        Bytes raw(3 * 5, 0);
        Bytes s = Deflated(raw);
        s.push_back(0);
        cases.push_back({"bytes after the stream", PngWithStream(s), platform::CodecCode::kOk});
    }
    {
        // A stream that holds a row more than the picture.
        cases.push_back(
            {"rows too many", PngWithStream(Deflated(Bytes(4 * 5, 0))), platform::CodecCode::kOk});
    }
    {
        // A 256-byte window named for rows of 303 bytes.
        Bytes s = Deflated(Bytes(3 * 101, 0));
        s[0] = 0x08;
        const int flags = s[1] & 0xE0;
        s[1] = static_cast<std::uint8_t>(flags + (31 - (0x08 * 256 + flags) % 31) % 31);
        cases.push_back({"small window", PngWithStream(s, 100), platform::CodecCode::kOk});
    }
    {
        Bytes s = Deflated(Bytes(3 * 5, 0));
        s.back() ^= 1;  // the Adler-32 sum
        cases.push_back({"checksum", PngWithStream(s), platform::CodecCode::kIncomplete});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ImageInfo info;
        Bytes rows;
        EXPECT_FALSE(PlainRows(c.file, info, rows, true));
        EXPECT_FALSE(PlainRows(c.file, info, rows, false));
        const codec_test::Decoded d = codec_test::DecodeBytes(c.file);
        ASSERT_TRUE(d.load.Ok()) << d.load.message;
        EXPECT_EQ(d.pixels.code, c.pixels) << d.pixels.message;
    }
}

}  // namespace
