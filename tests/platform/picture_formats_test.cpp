/*
 * Pins the picture-format layer from several sides: the exact dialog filters and message texts,
 * signature detection in which each format row knows only its own files, the save format picked
 * from a file name, and the byte layout of the BMP header records both written and read back.
 * Detection files come from the layer's own encoder on a small 24-bit picture. GIF is only read,
 * so it is given as a bare header. The non-GIF files are then loaded through a CodecSession to
 * confirm that the format and size survive.
 */
#include "platform/codec/picture_formats.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/bmp_headers.h"
#include "platform/codec/bmp_format.h"
#include "platform/codec/codec_session.h"
#include "platform/codec/codec_status.h"

namespace {

using platform::PictureFormat;
using Bytes = std::vector<std::uint8_t>;

// The dialogs' filters and the messages are the program's fixed texts: every byte is pinned.
TEST(PictureFormats, FiltersAndMessagesAreTheProgramsTexts) {
    EXPECT_EQ(platform::PictureSaveFilter(),
              "BMP Files (*.bmp)|*.bmp|JPG Files (*.jpg)|*.jpg|TIF Files (*.tif)|*.tif|PNG Files "
              "(*.png)|*.png|All Files (*.*)|*.*||");
    EXPECT_EQ(platform::PictureOpenFilter("Varnel Files"),
              "Varnel Files (*.bmp;*.jpg;*.gif;*.tif;*.png)|*.bmp;*.jpg;*.gif;*.tif;*.png|All "
              "Files (*.*)|*.*||");
    EXPECT_EQ(platform::CodecStatusText(platform::CodecFail(platform::CodecCode::kUnknownFormat)),
              "Неизвестный формат файла (поддерживаются BMP, JPG, GIF, TIF, PNG)");
    std::vector<std::uint8_t> out;
    // GIF is refused with kUnsupported even though the input is empty, and the message names only
    // the four writable extensions.
    const platform::Status refused =
        platform::EncodePicture(PictureFormat::kGif, platform::EncodeInput{}, out);
    EXPECT_EQ(refused.code, platform::CodecCode::kUnsupported);
    EXPECT_EQ(refused.message, "имя файла должно оканчиваться на .bmp, .jpg, .tif или .png");
}

Bytes Encoded(PictureFormat format) {
    // DIB rows are padded to four bytes, so 5 pixels of 3 bytes take 15 bytes padded to 16, and 3
    // rows give 48 bytes, all 7.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(platform::DibStride(24, 5) * 3), 7);
    Bytes out;
    EXPECT_TRUE(
        platform::EncodePicture(format, {rows.data(), rows.size(), 5, 3, 24, nullptr}, out).Ok());
    return out;
}

// Each file is known by its own row's signature and by no other row's, so the order of the
// rows decides nothing; what the layer loads is the format the file is.
TEST(PictureFormats, EveryFileIsKnownByItsOwnRowOnly) {
    // The literal's terminating zero is dropped below by sizeof - 1, leaving 13 bytes: signature,
    // a 1 x 1 size and zero flags.
    const char gifHead[] = "GIF89a\x01\x00\x01\x00\x00\x00\x00";
    const struct {
        PictureFormat format;
        Bytes file;
    } cases[] = {
        {PictureFormat::kBmp, Encoded(PictureFormat::kBmp)},
        {PictureFormat::kJpeg, Encoded(PictureFormat::kJpeg)},
        {PictureFormat::kPng, Encoded(PictureFormat::kPng)},
        {PictureFormat::kTiff, Encoded(PictureFormat::kTiff)},
        {PictureFormat::kGif, Bytes(gifHead, gifHead + sizeof gifHead - 1)},
    };
    // One case per table row, so a format added to the table without a case here fails at once.
    ASSERT_EQ(platform::PictureFormats().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        EXPECT_EQ(platform::DetectFormat(c.file), c.format);
        // Each row is tried on each file and must answer true for its own format and false for
        // every other.
        for (const platform::PictureFormatRow& row : platform::PictureFormats())
            EXPECT_EQ(row.hasSignature(c.file), row.format == c.format) << row.name;
        // The GIF bytes hold only a header with no picture data, so loading is checked on the four
        // encoded files alone.
        if (c.format == PictureFormat::kGif) continue;
        platform::CodecSession session;
        ASSERT_TRUE(session.LoadBytes(c.file).Ok());
        EXPECT_EQ(session.Format(), c.format);
        EXPECT_EQ(session.Info().width, 5);
        EXPECT_EQ(session.Info().height, 3);
    }
    // A RIFF/WEBP header matches no row, so detection gives kNone rather than a nearest guess.
    const std::uint8_t junk[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
    EXPECT_EQ(platform::DetectFormat(junk), PictureFormat::kNone);
}

// A name chooses the format it is saved in; a format the program only reads names none.
TEST(PictureFormats, SaveFormatFromTheName) {
    const struct {
        const char* path;
        PictureFormat format;
    } cases[] = {
        {"a.bmp", PictureFormat::kBmp},   {"A.BMP", PictureFormat::kBmp},
        {"x.jpg", PictureFormat::kJpeg},  {"x.JPEG", PictureFormat::kJpeg},
        {"x.tif", PictureFormat::kTiff},  {"x.Tiff", PictureFormat::kTiff},
        {"x.png", PictureFormat::kPng},   {"x.gif", PictureFormat::kNone},
        {"x.webp", PictureFormat::kNone}, {"dir.png/x", PictureFormat::kNone},
        {"x.pngx", PictureFormat::kNone}, {"png", PictureFormat::kNone},
    };
    // Case is ignored, but the name must end in the extension: "dir.png/x", "x.pngx" and "png"
    // name no format.
    for (const auto& c : cases)
        EXPECT_EQ(platform::FormatFromExtension(c.path), c.format) << c.path;
}

// The BMP records' file forms against the bytes written out by hand.
TEST(BmpHeaders, FileFormsAreTheFieldsInFileOrder) {
    // Fields are packed in file order: type 2 + size 4 + two reserved 2 puts bfOffBits at 10, and
    // biClrImportant at 36 is the last field of the 40-byte info header.
    EXPECT_EQ(platform::FieldOffset(&platform::BitmapFileHeader::bfOffBits), 10u);
    EXPECT_EQ(platform::FieldOffset(&platform::BitmapInfoHeader::biBitCount), 14u);
    EXPECT_EQ(platform::FieldOffset(&platform::BitmapInfoHeader::biClrImportant), 36u);

    platform::BitmapFileHeader file;
    file.bfSize = 0x04030201;
    file.bfOffBits = 0x0A090807;
    platform::BitmapInfoHeader info;
    // A negative width checks the sign: -2 is written as FE FF FF FF, little-endian two's
    // complement.
    info.biWidth = -2;
    info.biHeight = 0x11121314;
    info.biPlanes = 0x2122;
    info.biBitCount = 0x3132;
    info.biCompression = 5;
    info.biSizeImage = 6;
    info.biXPelsPerMeter = 7;
    info.biYPelsPerMeter = 8;
    info.biClrUsed = 9;
    info.biClrImportant = 10;
    platform::ByteWriter w;
    platform::WriteRecord(w, file);
    platform::WriteRecord(w, info);
    platform::WriteRecord(w, platform::RgbQuad{1, 2, 3, 4});
    // The writer fills in "BM" and biSize 40 by itself and writes the reserved words as zero.
    const Bytes expected = {'B',  'M',  1,    2,    3,    4,    0,    0,    0,    0,
                            7,    8,    9,    10,  // file header
                            40,   0,    0,    0,    0xFE, 0xFF, 0xFF, 0xFF, 0x14, 0x13,
                            0x12, 0x11,  // size, w, h
                            0x22, 0x21, 0x32, 0x31, 5,    0,    0,    0,    6,    0,
                            0,    0,    7,    0,    0,    0,    8,    0,    0,    0,  //
                            9,    0,    0,    0,    10,   0,    0,    0,    1,    2,
                            3,    4};
    EXPECT_EQ(w.Data(), expected);

    // Reading back 14 + 40 + 4 = 58 bytes must leave nothing over.
    platform::ByteReader r(expected);
    platform::BitmapFileHeader fileBack;
    platform::BitmapInfoHeader infoBack;
    platform::RgbQuad quadBack;
    platform::ReadRecord(r, fileBack);
    platform::ReadRecord(r, infoBack);
    platform::ReadRecord(r, quadBack);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(std::memcmp(fileBack.bfType, "BM", 2), 0);
    EXPECT_EQ(fileBack.bfSize, file.bfSize);
    EXPECT_EQ(fileBack.bfOffBits, file.bfOffBits);
    EXPECT_EQ(infoBack.biWidth, -2);
    EXPECT_EQ(infoBack.biPlanes, 0x2122);
    EXPECT_EQ(infoBack.biBitCount, 0x3132);
    EXPECT_EQ(infoBack.biClrImportant, 10u);
    // The quad is stored blue, green, red, reserved, so the third byte, 3, is red.
    EXPECT_EQ(quadBack.rgbRed, 3);
}

// The BMP writer's headers for an 8-bit picture, worked out by hand: 14 + 40 + 1024 bytes before
// rows of 4 bytes.
TEST(BmpHeaders, WriterHeadersByteForByte) {
    // Two rows of 2 one-byte pixels, each padded to 4 bytes.
    const std::vector<std::uint8_t> rows = {1, 2, 0, 0, 3, 4, 0, 0};
    platform::RgbQuad table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = {static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(255 - i), 9};
    Bytes file;
    ASSERT_TRUE(platform::EncodeBmp({rows.data(), rows.size(), 2, 2, 8, table}, file).Ok());
    // clang-format off
    const Bytes head = {
        'B', 'M', 0x3E, 0x04, 0, 0,  0, 0, 0, 0,  0x36, 0x04, 0, 0,  // size 1086, rows at 1078
        40, 0, 0, 0,  2, 0, 0, 0,  2, 0, 0, 0,  1, 0,  8, 0,         // width, height, 1 plane
        0, 0, 0, 0,  8, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,           // 8 bytes of rows
        0, 1, 0, 0,  0, 0, 0, 0};                                    // 256 colours used
    // clang-format on
    ASSERT_EQ(file.size(), 1086u);
    // 14 + 40 + 1024 + 8 = 1086 (0x043E) bytes in all, with rows at 1078 (0x0436).
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 54), head);
    // The colour table starts at byte 54, four bytes an entry, so entry 200 sits at 54 + 800.
    EXPECT_EQ(Bytes(file.begin() + 54 + 4 * 200, file.begin() + 54 + 4 * 201),
              (Bytes{200, 0, 55, 9}));
    // The rows are copied as given, padding included, as the file's last 8 bytes.
    EXPECT_EQ(Bytes(file.end() - 8, file.end()), rows);
}

}  // namespace
