/*
 * Checks the codec library's entry points end to end. MakePicture builds a picture in memory, Save
 * writes it through the save entry points, and Load reads it back by calling load, width, height,
 * depth, colour table, rows and destroy in that order. The result is compared byte for byte, or
 * within a tolerance for JPEG. The library keeps one current image between calls, so every load
 * here ends with DestroyImage. Further tests cover failure codes, calls made with no current
 * image, the format being taken from the bytes on load and from the name on save, and the exact
 * bytes of BMP output.
 */
#include "platform/codec/codec_library.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/binio.h"
#include "platform/codec/bmp_format.h"
#include "platform/codec/codec_session.h"
#include "platform/codec/codec_types.h"
#include "support/test_support.h"

namespace {

using platform::CodecCode;
using platform::RgbQuad;

// Every test reaches the library through this accessor. The library's calls share one current
// image, as CallsCheckTheImageAndTheBuffer shows with DestroyImage followed by kNoImage.
const platform::CodecLibrary& Lib() {
    return platform::CodecEntryPoints();
}

// rows holds height rows of DibStride(bits, width) bytes each, padding included. The table is read
// and compared only for 8-bit pictures.
struct Picture {
    std::int32_t width = 0, height = 0, bits = 0;
    std::vector<std::uint8_t> rows;
    RgbQuad table[256] = {};
};

// A picture with zero padding: what the document holds.
Picture MakePicture(int bits, int width, int height, bool greyTable) {
    // Only the first width*bits/8 bytes of each row are filled below. Any bytes that DibStride
    // adds after them therefore stay zero, which is the clean padding the round-trip comparisons
    // expect.
    Picture p;
    p.width = width;
    p.height = height;
    p.bits = bits;
    const std::int64_t stride = platform::DibStride(bits, width);
    p.rows.assign(static_cast<std::size_t>(stride * height), 0);
    const int bytes = bits / 8;
    // The value changes along and across rows, so a shifted, swapped or flipped row breaks the
    // comparison. For example, x=2, y=1 gives 82+17+9 = 108.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * bytes; ++x)
            p.rows[y * stride + x] = static_cast<std::uint8_t>(x * 41 + y * 17 + 9);
    // A grey ramp marks the picture as grey. The other table mixes its entries, so a lossless
    // format must keep it exactly, and JPEG writes it as colour instead.
    if (greyTable) {
        platform::FillGreyRamp(p.table);
    } else {
        // For i=40 the first three members are 215, 24 (280 wrapped to a byte) and 20.
        for (int i = 0; i < 256; ++i)
            p.table[i] =
                RgbQuad{static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7),
                        static_cast<std::uint8_t>(i / 2), 0};
    }
    return p;
}

// The entry point is chosen by depth. 24-bit pictures go through SaveJPG24 and 8-bit ones through
// SaveBMP8 with their table, each after creating an image of the same size. The file format still
// follows the path's extension, which is why PNG, TIFF and BMP files are all written through these
// two calls.
platform::Status Save(const Picture& p, const std::string& path) {
    if (p.bits == 24) {
        // A failed create is only recorded here, and the save still runs, so the status returned
        // is always the save's own.
        EXPECT_TRUE(Lib().CreateImage0(p.width, p.height).Ok());
        return Lib().SaveJPG24(path.c_str(), p.rows.data(), p.rows.size(), p.width, p.height);
    }
    EXPECT_TRUE(Lib().CreateImage08(p.width, p.height).Ok());
    return Lib().SaveBMP8(path.c_str(), p.rows.data(), p.rows.size(), p.width, p.height, p.table);
}

// Loads through the entry points, as the document does.
Picture Load(const std::string& path, platform::Status& pixels) {
    // The load status is checked here. The row fetch reports through pixels instead, so a caller
    // can tell a file that opens from one whose rows decode.
    Picture p;
    EXPECT_TRUE(Lib().LoadJPG(path.c_str()).Ok()) << path;
    EXPECT_TRUE(Lib().GetWidth0(p.width).Ok());
    Lib().GetHeight0(p.height);
    // The depth read here decides whether a colour table is fetched and how long the row buffer
    // is.
    Lib().GetBit24(p.bits);
    if (p.bits == 8) {
        // The table is only asked for 8-bit images, because GetColorTab answers kBadArgument for a
        // 24-bit one.
        EXPECT_TRUE(Lib().GetColorTab(256, p.table).Ok());
    }
    // The 0x55 fill makes any row or padding byte that the library leaves untouched fail the
    // comparison, since the pictures made here have zero padding.
    p.rows.assign(static_cast<std::size_t>(platform::DibStride(p.bits, p.width) * p.height), 0x55);
    pixels = Lib().GetBitsRGB(p.rows.data(), p.rows.size(), p.width, p.height);
    // Destroying the image leaves no current image for the next loop pass or test.
    Lib().DestroyImage();
    return p;
}

// Only the three colour members of all 256 entries are compared, so any other member may differ.
bool SameTable(const RgbQuad* a, const RgbQuad* b) {
    for (int i = 0; i < 256; ++i)
        if (a[i].rgbBlue != b[i].rgbBlue || a[i].rgbGreen != b[i].rgbGreen ||
            a[i].rgbRed != b[i].rgbRed)
            return false;
    return true;
}

TEST(CodecLibrary, LosslessFormatsRoundTripExactly) {
    testing_support::TempDir dir;
    // Upper-case and mixed spellings, and both tif and tiff, check that the extension picks the
    // format whatever its case or form.
    for (const char* ext : {"bmp", "png", "tif", "PNG", "tiff"}) {
        for (int kind = 0; kind < 3; ++kind) {  // 8-bit grey, 8-bit colour table, 24-bit
            // At 8 or 24 bits these widths give 1, 2, 3, 5 or 3, 6, 9, 15 pixel bytes a row, none
            // of them a multiple of four.
            for (int width : {1, 2, 3, 5}) {
                SCOPED_TRACE(testing::Message() << ext << ", kind " << kind << ", width " << width);
                const Picture p = MakePicture(kind == 2 ? 24 : 8, width, 4, kind == 0);
                const std::string path = dir.Str() + "/p." + ext;
                ASSERT_TRUE(Save(p, path).Ok());
                platform::Status pixels;
                const Picture q = Load(path, pixels);
                ASSERT_TRUE(pixels.Ok()) << pixels.message;
                EXPECT_EQ(q.width, p.width);
                EXPECT_EQ(q.height, p.height);
                EXPECT_EQ(q.bits, p.bits);
                // The comparison includes the padding bytes, so the 0x55 prefill must have been
                // overwritten with zeros.
                EXPECT_EQ(q.rows, p.rows);
                if (p.bits == 8) {
                    EXPECT_TRUE(SameTable(q.table, p.table));
                }
            }
        }
    }
}

// Files of 8 MiB and more are read in pieces on several threads, and large pictures take the
// decoders' threaded roads: the pictures come back exact all the same.
TEST(CodecLibrary, LargeFilesRoundTripExactly) {
    testing_support::TempDir dir;
    // At 24 bits a row has at least 1801*3 = 5403 pixel bytes. Times 1700 rows that is 9,185,100
    // bytes, above 8 MiB (8,388,608).
    const Picture p = MakePicture(24, 1801, 1700, false);
    for (const char* ext : {"bmp", "png", "tif"}) {
        SCOPED_TRACE(ext);
        const std::string path = dir.Str() + "/large." + ext;
        ASSERT_TRUE(Save(p, path).Ok());
        if (std::string(ext) == "bmp") {
            // Checking the size makes sure the BMP really takes the large-file path rather than
            // passing on the small one.
            ASSERT_GE(std::filesystem::file_size(path), 8u << 20);
        }
        platform::Status pixels;
        const Picture q = Load(path, pixels);
        ASSERT_TRUE(pixels.Ok()) << pixels.message;
        // EXPECT_TRUE on == avoids printing millions of bytes when the comparison fails.
        EXPECT_TRUE(q.rows == p.rows);
    }
}

TEST(CodecLibrary, JpegRoundTripIsClose) {
    testing_support::TempDir dir;
    const std::string path = dir.Str() + "/p.jpg";
    for (int kind = 0; kind < 3; ++kind) {
        Picture p = MakePicture(kind == 2 ? 24 : 8, 32, 16, kind == 0);
        // A smooth picture, so the lossy coding stays close.
        const std::int64_t stride = platform::DibStride(p.bits, 32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32 * p.bits / 8; ++x)
                p.rows[y * stride + x] = static_cast<std::uint8_t>(100 + y);
        ASSERT_TRUE(Save(p, path).Ok());
        platform::Status pixels;
        const Picture q = Load(path, pixels);
        ASSERT_TRUE(pixels.Ok());
        EXPECT_EQ(q.width, 32);
        // A colour table that is not grey is written as the colours it stands for.
        EXPECT_EQ(q.bits, kind == 0 ? 8 : 24) << kind;
        // The kind 1 rows are now 24-bit colours and cannot be compared with the 8-bit indices
        // that were saved.
        if (kind == 1) continue;
        // JPEG is lossy, so each byte may differ by up to 2.
        for (std::size_t i = 0; i < q.rows.size(); ++i) EXPECT_NEAR(q.rows[i], p.rows[i], 2) << i;
    }
}

TEST(CodecLibrary, FailedSavesAreReportedAndLeaveNoFile) {
    testing_support::TempDir dir;
    const Picture p = MakePicture(24, 5, 3, false);
    // The format comes from the extension, so an unknown extension and a missing one are both
    // refused.
    EXPECT_EQ(Save(p, dir.Str() + "/p.gif").code, CodecCode::kUnsupported);
    EXPECT_EQ(Save(p, dir.Str() + "/noext").code, CodecCode::kUnsupported);
    // A directory that does not exist makes the write fail, not the format check.
    EXPECT_EQ(Save(p, dir.Str() + "/missing/p.bmp").code, CodecCode::kWriteFailed);
    // A buffer one byte shorter than the 5 x 3 rows is refused before anything is written.
    EXPECT_EQ(Lib()
                  .SaveJPG24((dir.Str() + "/p.bmp").c_str(), p.rows.data(), p.rows.size() - 1, 5, 3)
                  .code,
              CodecCode::kBadArgument);
    EXPECT_EQ(Lib().CreateImage0(0, 3).code, CodecCode::kBadArgument);
    // A width of 30001 is refused as too large. The PNG and TIFF tests use the same width.
    EXPECT_EQ(Lib().CreateImage0(30001, 1).code, CodecCode::kTooLarge);
    // No failed call leaves a file, partial or empty, in the directory.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(CodecLibrary, CallsCheckTheImageAndTheBuffer) {
    testing_support::TempDir dir;
    const std::string path = dir.Str() + "/p.bmp";
    const Picture p = MakePicture(24, 5, 3, false);
    ASSERT_TRUE(Save(p, path).Ok());

    // Destroying first clears any image left by an earlier call, so the checks below see no
    // current image.
    Lib().DestroyImage();
    std::int32_t width = -1;
    EXPECT_EQ(Lib().GetWidth0(width).code, CodecCode::kNoImage);
    // On failure the width is set to 0, not left at -1.
    EXPECT_EQ(width, 0);
    // 48 bytes matches the 5 x 3 picture's rows, since the comparison with p.rows below needs
    // equal sizes.
    std::vector<std::uint8_t> buf(48);
    EXPECT_EQ(Lib().GetBitsRGB(buf.data(), buf.size(), 5, 3).code, CodecCode::kNoImage);

    ASSERT_TRUE(Lib().LoadJPG(path.c_str()).Ok());
    // A buffer one byte short is refused.
    EXPECT_EQ(Lib().GetBitsRGB(buf.data(), buf.size() - 1, 5, 3).code, CodecCode::kBadArgument);
    // So is a width that differs from the loaded image's width.
    EXPECT_EQ(Lib().GetBitsRGB(buf.data(), buf.size(), 4, 3).code, CodecCode::kBadArgument);
    RgbQuad table[256];
    EXPECT_EQ(Lib().GetColorTab(256, table).code, CodecCode::kBadArgument);  // a 24-bit image
    EXPECT_TRUE(Lib().GetBitsRGB(buf.data(), buf.size(), 5, 3).Ok());
    EXPECT_EQ(buf, p.rows);

    // A failed load leaves no current image.
    testing_support::WriteBytes(dir.Path() / "junk.png", {1, 2, 3});
    // The bytes decide the format, so a three-byte file named .png is kUnknownFormat rather than a
    // PNG error.
    EXPECT_EQ(Lib().LoadJPG((dir.Str() + "/junk.png").c_str()).code, CodecCode::kUnknownFormat);
    EXPECT_EQ(Lib().GetWidth0(width).code, CodecCode::kNoImage);
    // A missing file is kCannotOpen, which is distinct from bytes that are not a known format.
    EXPECT_EQ(Lib().LoadJPG((dir.Str() + "/none.png").c_str()).code, CodecCode::kCannotOpen);
    Lib().DestroyImage();
}

TEST(CodecLibrary, FormatComesFromTheBytesWhenLoadingAndTheNameWhenSaving) {
    // The dot belongs to a directory name, so the final component has no extension.
    EXPECT_EQ(platform::FormatFromExtension("/a.b/c"), platform::PictureFormat::kNone);
    EXPECT_EQ(platform::FormatFromExtension("x.JPEG"), platform::PictureFormat::kJpeg);
    EXPECT_EQ(platform::FormatFromExtension("x.Bmp"), platform::PictureFormat::kBmp);
    testing_support::TempDir dir;
    const Picture p = MakePicture(8, 3, 2, false);
    const std::string png = dir.Str() + "/p.png";
    ASSERT_TRUE(Save(p, png).Ok());
    // After the rename the name says BMP but the bytes are PNG. The load below still has to give
    // the same rows.
    std::filesystem::rename(png, dir.Path() / "p.bmp");
    platform::Status pixels;
    const Picture q = Load(dir.Str() + "/p.bmp", pixels);
    EXPECT_TRUE(pixels.Ok());
    EXPECT_EQ(q.rows, p.rows);
}

// A BMP file's bytes do not depend on the road: rows with zero padding go out from the caller's
// memory, others are copied with zero padding; both give EncodeBmp's file.
TEST(CodecLibrary, BmpFileIsTheEncodedFileWhateverTheRowsPadding) {
    testing_support::TempDir dir;
    for (int bits : {8, 24}) {
        for (int width : {1, 3, 4, 6}) {
            for (bool dirtyPadding : {false, true}) {
                SCOPED_TRACE(testing::Message() << bits << " " << width << " " << dirtyPadding);
                Picture p = MakePicture(bits, width, 5, false);
                // The expected file is encoded from the clean rows before any padding is dirtied.
                const platform::EncodeInput clean{p.rows.data(), p.rows.size(), width, 5,
                                                  bits,          p.table};
                std::vector<std::uint8_t> expected;
                ASSERT_TRUE(platform::EncodeBmp(clean, expected).Ok());
                const std::int64_t stride = platform::DibStride(bits, width);
                if (dirtyPadding) {
                    for (int y = 0; y < 5; ++y)
                        for (std::int64_t i = width * bits / 8; i < stride; ++i)
                            p.rows[y * stride + i] = 0xEE;
                }
                const std::string path = dir.Str() + "/p.bmp";
                ASSERT_TRUE(Save(p, path).Ok());
                std::vector<std::uint8_t> written;
                ASSERT_TRUE(platform::ReadFileBytes(path, written));
                // Equality means the padding is written as zeros whether or not the caller's
                // padding was clean.
                EXPECT_EQ(written, expected);
            }
        }
    }
}

}  // namespace
