// The 24-to-8-bit conversion: the value per view, the new header, what is cleared and kept, and
// the row loops against a plain loop.
#include "processing/convert_to_8bit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "picture/undo_history.h"
#include "processing/filter_compare.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;

TEST(ConvertTo8Bit, ValuePerView) {
    // Views 0 and 1 both give red, 2 gives green, 3 blue, 4 grey; for 0, 100, 0 the grey is 0.59 x
    // 100 in float, just below 59, so 58.
    const struct {
        int channel;
        int r, g, b;
        int want;
    } cases[] = {
        {0, 10, 20, 30, 10},  // the RGB view converts to its red bytes
        {1, 10, 20, 30, 10},     {2, 10, 20, 30, 20}, {3, 10, 20, 30, 30},     {4, 10, 20, 30, 18},
        {4, 255, 255, 255, 255}, {4, 0, 100, 0, 58},  {4, 200, 150, 100, 159},
    };
    for (auto c : cases) {
        CPicture0 pic = MakePicture(24, 21, 3);  // odd width: padded 8-bit rows
        testing_support::Fill(pic,
                              [&](int, int, int k) { return k == 0 ? c.b : (k == 1 ? c.g : c.r); });
        pic.nChannel = c.channel;
        ASSERT_TRUE(ConvertTo8Bit(pic));
        ASSERT_EQ(pic.nBpp, 8);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 21; ++x) ASSERT_EQ(At(pic, x, y), c.want) << "view " << c.channel;
    }
}

TEST(ConvertTo8Bit, NewHeaderAndFields) {
    CPicture0 pic = MakePicture(24, 13, 5);
    testing_support::FillRandom(pic, 6);
    pic.pbih->biXPelsPerMeter = 3780;
    pic.pbih->biYPelsPerMeter = 2835;
    pic.pbih->biClrUsed = 16;  // a colour count some 24-bit files carry
    pic.nChannel = 2;
    pic.nX0 = 40, pic.nY0 = 50;
    pic.fZoom = 2.0f;
    pic.bCalibrated = 1;
    pic.nScalePixels = 77;
    // The undo entry pushed here lets the test show that the conversion drops the history.
    ASSERT_TRUE(PushUndo(pic));
    ASSERT_TRUE(ConvertTo8Bit(pic));
    // Both header pointers must lead into pHeaderBlock, so the fields below are read from the
    // header the conversion wrote.
    ASSERT_EQ(pic.pbi, pic.pHeaderBlock.data());
    ASSERT_EQ(pic.pbih, &pic.pHeaderBlock[0].bmiHeader);
    const platform::BitmapInfoHeader& h = *pic.pbih;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 13);
    EXPECT_EQ(h.biHeight, 5);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    // Rows of 13 bytes pad to 16, a multiple of 4, so 5 rows take 80 bytes.
    EXPECT_EQ(h.biSizeImage, 16u * 5);
    EXPECT_EQ(h.biXPelsPerMeter, 3780);
    EXPECT_EQ(h.biYPelsPerMeter, 2835);
    EXPECT_EQ(h.biClrUsed, 0u) << "the whole ramp is in use";
    // The palette is a grey ramp: entry i has blue, green and red all equal to i.
    for (int i = 0; i < 256; ++i) {
        const platform::RgbQuad& q = pic.pbi->bmiColors[i];
        ASSERT_TRUE(q.rgbBlue == i && q.rgbGreen == i && q.rgbRed == i && q.rgbReserved == 0);
    }
    EXPECT_EQ(pic.pBits.size(), 16u * 5);
    EXPECT_EQ(pic.nBpp, 8);
    EXPECT_EQ(pic.nBitCount, 8);
    EXPECT_EQ(pic.nChannel, 0);
    EXPECT_EQ(pic.nWidth, 13);
    EXPECT_EQ(pic.nX0, 40);
    EXPECT_EQ(pic.nY0, 50);
    EXPECT_EQ(pic.fZoom, 2.0f);
    EXPECT_EQ(pic.nScalePixels, 77);
    EXPECT_EQ(pic.nUndo, 0);
    EXPECT_FALSE(CanUndo(pic)) << "the history is gone";
    EXPECT_TRUE(pic.pDispInfo.empty()) << "an 8-bit picture at zoom 2 has no display copy";
}

TEST(ConvertTo8Bit, ZoomedOutPictureGetsItsReducedCopyBack) {
    CPicture0 pic = MakePicture(24, 40, 20);
    testing_support::FillRandom(pic, 3);
    // At zoom 0.5 the 40-pixel rows give a 20-wide display copy, which is rebuilt as 8-bit after
    // the conversion.
    pic.fZoom = 0.5f;
    pic.nChannel = 4;
    ASSERT_TRUE(ConvertTo8Bit(pic));
    ASSERT_FALSE(pic.pDispInfo.empty());
    EXPECT_EQ(pic.pDispInfo[0].bmiHeader.biBitCount, 8);
    EXPECT_EQ(pic.nDispWidth, 20);
    EXPECT_EQ(pic.pDispBits[0], At(pic, 0, 0));
}

TEST(ConvertTo8Bit, OtherPicturesAreLeftAlone) {
    CPicture0 pic = MakePicture(8, 5, 5);
    testing_support::FillRandom(pic, 1);
    ASSERT_TRUE(PushUndo(pic));
    const auto before = testing_support::PixelBytes(pic);
    EXPECT_TRUE(ConvertTo8Bit(pic));
    EXPECT_EQ(testing_support::PixelBytes(pic), before);
    EXPECT_TRUE(CanUndo(pic));
    // A 24-bit picture whose pixels are short is not touched.
    CPicture0 broken = MakePicture(24, 5, 5);
    ASSERT_TRUE(PushUndo(broken));
    // Ten bytes are far short of 5 rows of 16 bytes, so the call fails and leaves the depth and
    // the undo count unchanged.
    broken.pBits.Allocate(10);
    EXPECT_FALSE(ConvertTo8Bit(broken));
    EXPECT_EQ(broken.nBpp, 24);
    EXPECT_EQ(broken.nUndo, 1);
}

// The conversion against one plain statement per pixel.
void PlainConvert(CPicture0& pic) {
    CPicture0 out = MakePicture(8, pic.nWidth, pic.nHeight);
    for (int y = 0; y < pic.nHeight; ++y)
        for (int x = 0; x < pic.nWidth; ++x) {
            int v;
            // Views 0 and 1 fall to the default and take red, byte 2; view 2 takes green, byte 1;
            // view 3 takes blue, byte 0.
            switch (pic.nChannel) {
                case 4: {
                    float g = 0.3f * At(pic, x, y, 2) + 0.59f * At(pic, x, y, 1) +
                              0.11f * At(pic, x, y, 0);
                    // The float sum for white lands just above 255, so it is held there before
                    // truncation.
                    if (g >= 255.0f) g = 255.0f;
                    v = static_cast<int>(g);
                    break;
                }
                case 2:
                    v = At(pic, x, y, 1);
                    break;
                case 3:
                    v = At(pic, x, y, 0);
                    break;
                default:
                    v = At(pic, x, y, 2);
            }
            At(out, x, y) = static_cast<unsigned char>(v);
        }
    pic = std::move(out);
}

TEST(ConvertTo8Bit, SameBytesAsThePlainLoop) {
    filter_compare::Options o;
    // Compared over the whole picture, since the plain loop converts every pixel whatever the
    // processing rectangle.
    o.wholeRect = true;
    const std::string diff = filter_compare::Compare(
        [](CPicture0& pic) {
            // 8-bit inputs pass through both sides unchanged.
            if (pic.nBpp == 24) ConvertTo8Bit(pic);
        },
        [](CPicture0& pic) {
            if (pic.nBpp == 24) PlainConvert(pic);
        },
        o);
    EXPECT_TRUE(diff.empty()) << diff;
}

// Every colour through the wide grey loop and the plain rule: 2^24 pixels in rows of 4096.
TEST(ConvertTo8Bit, GreyOfEveryColour) {
    // 4096 x 4096 is 2^24, so each 24-bit colour appears exactly once.
    CPicture0 pic = MakePicture(24, 4096, 4096);
    for (int y = 0; y < 4096; ++y)
        for (int x = 0; x < 4096; ++x) {
            // The pixel index y x 4096 + x is the colour: its low byte goes to blue, the next to
            // green and the high byte to red.
            const int rgb = y * 4096 + x;
            unsigned char* p = &At(pic, x, y);
            p[0] = static_cast<unsigned char>(rgb), p[1] = static_cast<unsigned char>(rgb >> 8);
            p[2] = static_cast<unsigned char>(rgb >> 16);
        }
    // The copy is taken before either conversion, so both start from the same bytes.
    CPicture0 plain = testing_support::ClonePicture(pic);
    plain.nChannel = 4;
    pic.nChannel = 4;
    PlainConvert(plain);
    ASSERT_TRUE(ConvertTo8Bit(pic));
    // FirstDifference returns an empty string when both pictures match.
    EXPECT_EQ(filter_compare::FirstDifference(pic, plain), "");
}

}  // namespace
