// "Save with drawing" and the report's first image: the current picture rendered with its
// objects and figures, read back from the written file and checked by pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "app_harness.h"
#include "platform/codec/codec_library.h"
#include "platform/commands.h"
#include "platform/dib.h"
#include "platform/text.h"
#include "support/figure_maker.h"

namespace {

constexpr int kWidth = 66;  // saved 64 wide
constexpr int kHeight = 80;
const QRgb kBackground = qRgb(196, 196, 196);
const QRgb kFigureColour = qRgb(0, 255, 0);
const QRgb kObjectColour = qRgb(255, 0, 0);

// The picture's own colour at picture column x, row y counted from the bottom.
QRgb PicturePixel(int x, int y) {
    return qRgb(50, 100 + y, (x * 3) & 0xFF);
}

class SaveWithDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        h.AddPicture(24, kWidth, kHeight, "a");
        CPicture0& p = Pic();
        const std::int64_t stride = platform::DibStride(24, kWidth);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* px = p.pBits.data() + y * stride + 3 * x;
                const QRgb c = PicturePixel(x, y);
                px[0] = static_cast<std::uint8_t>(qBlue(c));
                px[1] = static_cast<std::uint8_t>(qGreen(c));
                px[2] = static_cast<std::uint8_t>(qRed(c));
            }
        p.nX0 = 0;
        p.nY0 = 0;
        // One unmarked object (red box) and one rectangle figure (green, no labels).
        p.pObjects.Allocate(kMaxObjects);
        p.pObjects[0].x1 = 45, p.pObjects[0].y1 = 5, p.pObjects[0].x2 = 55, p.pObjects[0].y2 = 15;
        p.nObjects = 1;
        CFig fig = testing_support::BoxFigure(kFigRectangle, 10, 20, 40, 60);
        fig.clrLine = platform::Rgb(0, 255, 0);
        fig.bNoLabels = 1;
        p.figs.push_back(std::move(fig));
        h.G().bShowObjects = 1;
        h.G().bObjCrosses = 0;
    }

    CPicture0& Pic() { return h.G().pPictures[h.G().nCurPicture]; }
    std::string PathOf(const std::string& name) const { return (h.Folder() / name).string(); }

    // Runs 32811 with the chooser answering `name`; the file read back (null when none).
    QImage Save(const std::string& name) {
        h.Ui().files.push_back(PathOf(name));
        h.Router().Send(platform::kCmdSaveWithDrawing);
        return QImage(QString::fromStdString(PathOf(name)));
    }

    // Screen row ty of the saved image shows picture row kHeight - 1 - ty.
    static void ExpectPictureAt(const QImage& img, int x, int ty) {
        EXPECT_EQ(img.pixel(x, ty), PicturePixel(x, kHeight - 1 - ty)) << x << "," << ty;
    }

    AppHarness h;
};

TEST_F(SaveWithDrawing, SavesThePicturePixelsWithItsFiguresAndObjects) {
    for (const char* name : {"w.bmp", "w.png"}) {
        SCOPED_TRACE(name);
        const QImage img = Save(name);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(64, kHeight));  // width rounded down to a multiple of 4
        EXPECT_TRUE(h.Ui().messages.empty());
        // The figure's box (x 10..40, rows 20..60 from the bottom) ...
        for (int x = 10; x <= 40; ++x) {
            EXPECT_EQ(img.pixel(x, 19), kFigureColour) << x;
            EXPECT_EQ(img.pixel(x, 59), kFigureColour) << x;
        }
        for (int y = 19; y <= 59; ++y) {
            EXPECT_EQ(img.pixel(10, y), kFigureColour) << y;
            EXPECT_EQ(img.pixel(40, y), kFigureColour) << y;
        }
        // ... the object's box (x 45..55, rows 5..15 from the bottom) ...
        for (int x = 45; x <= 55; ++x) {
            EXPECT_EQ(img.pixel(x, 64), kObjectColour) << x;
            EXPECT_EQ(img.pixel(x, 74), kObjectColour) << x;
        }
        for (int y = 64; y <= 74; ++y) EXPECT_EQ(img.pixel(45, y), kObjectColour) << y;
        // ... and the picture's own pixels elsewhere, right side up.
        for (const QPoint p : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 79), QPoint(63, 79),
                               QPoint(25, 40), QPoint(50, 69), QPoint(11, 20)})
            ExpectPictureAt(img, p.x(), p.y());
    }
    EXPECT_EQ(h.G().nReportImageWidth, 64);
    EXPECT_EQ(h.G().nReportImageHeight, kHeight);
    EXPECT_TRUE(h.G().hReportBitmap);
    // The chooser was the picture-save one.
    ASSERT_FALSE(h.Ui().dialogs.empty());
    EXPECT_EQ(h.Ui().dialogs.back().defaultExt, "bmp");
}

TEST_F(SaveWithDrawing, HiddenObjectsAreNotSaved) {
    h.G().bShowObjects = 0;
    const QImage img = Save("n.png");
    ASSERT_FALSE(img.isNull());
    for (int x = 45; x <= 55; ++x) ExpectPictureAt(img, x, 64);
    EXPECT_EQ(img.pixel(10, 30), kFigureColour);
}

TEST_F(SaveWithDrawing, CrossesFollowTheStateBlock) {
    h.G().bObjCrosses = 1;
    const QImage img = Save("c.png");
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(Pic().bObjCrosses, 1);
    EXPECT_EQ(img.pixel(50, 69), kObjectColour);  // the centre of the cross
    ExpectPictureAt(img, 45, 64);                 // no box corner
}

TEST_F(SaveWithDrawing, AtHalfSizeThePictureFillsTheUpperLeftQuarter) {
    h.View().OnZoom(1);
    ASSERT_EQ(Pic().fZoom, 0.5f);
    Pic().nX0 = 0;
    Pic().nY0 = 0;
    h.G().bShowObjects = 0;
    Pic().figs.clear();
    const QImage img = Save("q.png");
    ASSERT_EQ(img.size(), QSize(64, kHeight));
    // The reduced copy is 32 x 40 (its width too is a multiple of 4).
    ASSERT_EQ(Pic().nDispWidth, 32);
    ASSERT_EQ(Pic().nDispHeight, kHeight / 2);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x < 32 && y < kHeight / 2;
            EXPECT_EQ(img.pixel(x, y) != kBackground, inside) << x << "," << y;
        }
}

TEST_F(SaveWithDrawing, WhatLiesBeyondTheSceneIsBackground) {
    Pic().nX0 = kSceneWidth - 20;
    Pic().nY0 = -10;
    const QImage img = Save("edge.png");
    ASSERT_EQ(img.size(), QSize(64, kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < 64; ++x) {
            if (y < 10 || x >= 20) {
                EXPECT_EQ(img.pixel(x, y), kBackground) << x << "," << y;
            }
        }
    ExpectPictureAt(img, 5, 70);
    ExpectPictureAt(img, 19, 10);
}

TEST_F(SaveWithDrawing, FailuresAreReportedAndWriteNothing) {
    struct Case {
        const char* name;
        int width;  // of the picture
    };
    const Case cases[] = {
        {"no/such/folder/x.bmp", kWidth},  // the folder is missing
        {"x.xyz", kWidth},                 // no format of that name
        {"narrow.bmp", 3},                 // nothing is left after rounding down to 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.width != kWidth) h.AddPicture(24, c.width, 10);
        h.Ui().messages.clear();
        const QImage img = Save(c.name);
        EXPECT_TRUE(img.isNull());
        EXPECT_FALSE(std::filesystem::exists(PathOf(c.name)));
        ASSERT_EQ(h.Ui().messages.size(), 1u);
        EXPECT_EQ(
            h.Ui().messages[0].rfind("Не удается сохранить файл\n" + PathOf(c.name) + "\n", 0), 0u)
            << h.Ui().messages[0];
    }
    // A cancelled chooser writes nothing and says nothing.
    h.Ui().messages.clear();
    h.Router().Send(platform::kCmdSaveWithDrawing);
    EXPECT_TRUE(h.Ui().messages.empty());
}

TEST_F(SaveWithDrawing, ReportImageGoesToItsPathInTheFormatOfItsName) {
    const std::string path = PathOf("report1.jpg");
    platform::SetFixedUtf8(h.G().szReportImage1, path);
    EXPECT_TRUE(ExportPictureImage(h.G()).Ok());
    const platform::CodecLibrary& codec = platform::CodecEntryPoints();
    ASSERT_TRUE(codec.LoadJPG(path.c_str()).Ok());
    std::int32_t w = 0, hgt = 0;
    codec.GetWidth0(w);
    codec.GetHeight0(hgt);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(hgt, kHeight);
    EXPECT_EQ(h.G().nReportImageWidth, 64);
    EXPECT_EQ(h.G().nReportImageHeight, kHeight);
}

TEST(SaveWithDrawingNoPicture, NothingIsRenderedOrWritten) {
    AppHarness h;
    const std::string path = (h.Folder() / "none.bmp").string();
    platform::SetFixedUtf8(h.G().szReportImage1, path);
    EXPECT_TRUE(ExportPictureImage(h.G()).Ok());
    h.Ui().files.push_back(path);
    h.Router().Send(platform::kCmdSaveWithDrawing);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(h.Ui().dialogs.empty());
    EXPECT_TRUE(h.Ui().messages.empty());
    EXPECT_FALSE(h.G().hReportBitmap);
}

}  // namespace
