// "Save with drawing" and the report's first image: the whole current picture rendered at 1:1
// with its objects and figures, whatever the view's zoom and scroll, read back from the written
// file and checked by pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "app_harness.h"
#include "picture/display_copy.h"
#include "picture/draw/draw_picture.h"
#include "picture/draw/fig_draw.h"
#include "picture/global_state.h"
#include "platform/codec/codec_library.h"
#include "platform/commands.h"
#include "platform/dib.h"
#include "platform/qt/device_context.h"
#include "platform/text.h"
#include "support/figure_maker.h"

namespace {

constexpr int kWidth = 66;  // not a multiple of 4: saved whole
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
        EXPECT_EQ(img.size(), QSize(kWidth, kHeight));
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
        for (const QPoint p : {QPoint(0, 0), QPoint(65, 0), QPoint(0, 79), QPoint(65, 79),
                               QPoint(25, 40), QPoint(50, 69), QPoint(11, 20)})
            ExpectPictureAt(img, p.x(), p.y());
    }
    EXPECT_EQ(h.G().nReportImageWidth, kWidth);
    EXPECT_EQ(h.G().nReportImageHeight, kHeight);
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

TEST_F(SaveWithDrawing, ZoomAndPlaceInTheViewDoNotChangeWhatIsSaved) {
    const QImage atOrigin = Save("o.png");
    ASSERT_EQ(atOrigin.size(), QSize(kWidth, kHeight));
    // Reduced, enlarged, scrolled off the scene's corner, or beyond the scene.
    struct Case {
        int zoom;
        std::int32_t x0, y0;
    };
    const Case cases[] = {
        {1, 0, 0}, {2, 0, 0}, {5, 0, 0}, {0, kSceneWidth - 20, -10}, {1, -500, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.zoom << " at " << c.x0 << "," << c.y0);
        h.View().OnZoom(c.zoom);
        Pic().nX0 = c.x0;
        Pic().nY0 = c.y0;
        const float zoom = Pic().fZoom;
        const std::int32_t dispWidth = Pic().nDispWidth;
        const QImage img = Save("z.png");
        ASSERT_EQ(img.size(), atOrigin.size());
        EXPECT_EQ(img, atOrigin);
        // The view keeps its zoom, place and display copy.
        EXPECT_EQ(Pic().fZoom, zoom);
        EXPECT_EQ(Pic().nX0, c.x0);
        EXPECT_EQ(Pic().nY0, c.y0);
        EXPECT_EQ(Pic().nDispWidth, dispWidth);
    }
}

TEST_F(SaveWithDrawing, AChannelViewAtHalfSizeIsSavedFromAFullSizeChannelCopy) {
    h.G().bShowObjects = 0;
    Pic().figs.clear();
    h.View().OnZoom(1);
    Pic().nChannel = 1;  // red
    UpdateDisplayCopy(Pic());
    const std::int32_t reducedWidth = Pic().nDispWidth;
    ASSERT_EQ(reducedWidth, 32);
    const QImage img = Save("red.png");
    ASSERT_EQ(img.size(), QSize(kWidth, kHeight));
    for (const QPoint p : {QPoint(0, 0), QPoint(65, 79), QPoint(33, 41)}) {
        const int red = qRed(PicturePixel(p.x(), kHeight - 1 - p.y()));
        EXPECT_EQ(img.pixel(p), qRgb(red, red, red)) << p.x() << "," << p.y();
    }
    EXPECT_EQ(Pic().nDispWidth, reducedWidth);  // the view's reduced copy is back
    EXPECT_EQ(Pic().pDispInfo[0].bmiHeader.biWidth, reducedWidth);
}

// Bands of rows, each drawn with rows above it, give the image of one piece: figures and their
// labels across band edges included.
TEST(SaveWithDrawingBands, BandsOfRowsGiveTheSameImageAsOnePiece) {
    AppHarness h;
    h.AddPicture(24, 150, 420, "tall");
    CPicture0& p = h.G().pPictures[h.G().nCurPicture];
    for (std::size_t i = 0; i < p.pBits.size(); ++i) p.pBits[i] = static_cast<std::uint8_t>(i * 7);
    p.figs.push_back(testing_support::BoxFigure(kFigEllipse, 3, 2, 120, 301));
    p.figs.push_back(testing_support::BoxFigure(kFigLine, 0, 419, 149, 0));
    p.figs.push_back(testing_support::BoxFigure(kFigRectangle, 5, 30, 140, 197));
    p.figs.push_back(testing_support::BoxFigure(kFigRectangle, 20, 250, 100, 450));  // beyond
    // Above the edge at screen row 200, its labels reaching below it (view rows 131..190).
    p.figs.push_back(testing_support::BoxFigure(kFigRectangle, 20, 229, 100, 288));
    p.figs.push_back(
        testing_support::ContourFigure(kFigPolygon, {{10, 10}, {140, 100}, {30, 380}, {10, 10}}));
    platform::WorkBlock whole, banded;
    ASSERT_TRUE(h.View().RenderPictureWithDrawing(h.G(), p, whole).Ok());
    for (int rows : {100, 101, 257}) {
        ASSERT_TRUE(h.View().RenderPictureWithDrawing(h.G(), p, banded, rows, 100).Ok());
        ASSERT_EQ(banded.size(), whole.size());
        EXPECT_EQ(std::memcmp(banded.data(), whole.data(), whole.size()), 0) << rows;
    }
}

// A micrograph far larger than the view's scene, its figure in the far corner, scrolled and at
// 1:2: the whole picture is saved.
TEST(SaveWithDrawingLarge, TheWholePictureWithAFigureInItsFarCorner) {
    AppHarness h;
    constexpr int kW = 4000, kH = 3000;
    h.AddPicture(24, kW, kH, "big");
    CPicture0& p = h.G().pPictures[h.G().nCurPicture];
    std::memset(p.pBits.data(), 200, p.pBits.size());
    CFig fig = testing_support::BoxFigure(kFigRectangle, kW - 40, kH - 30, kW - 10, kH - 5);
    fig.clrLine = platform::Rgb(0, 255, 0);
    fig.bNoLabels = 1;
    p.figs.push_back(std::move(fig));
    h.View().OnZoom(1);
    p.nX0 = -700;  // scrolled
    p.nY0 = -300;
    const std::string path = (h.Folder() / "big.bmp").string();
    h.Ui().files.push_back(path);
    h.Router().Send(platform::kCmdSaveWithDrawing);
    EXPECT_TRUE(h.Ui().messages.empty());
    const QImage img(QString::fromStdString(path));
    ASSERT_EQ(img.size(), QSize(kW, kH));
    const QRgb grey = qRgb(200, 200, 200);
    const QRgb green = qRgb(0, 255, 0);
    // The figure's box: picture rows kH - 30 .. kH - 5 from the bottom are screen rows 4 .. 29.
    EXPECT_EQ(img.pixel(kW - 25, 4), green);
    EXPECT_EQ(img.pixel(kW - 40, 15), green);
    EXPECT_EQ(img.pixel(kW - 25, 15), grey);
    for (const QPoint q : {QPoint(0, 0), QPoint(kW - 1, kH - 1), QPoint(1700, 1300),
                           QPoint(kW - 1, 0), QPoint(0, kH - 1)})
        EXPECT_EQ(img.pixel(q), grey) << q.x() << "," << q.y();
    EXPECT_EQ(p.fZoom, 0.5f);
    EXPECT_EQ(p.nX0, -700);
}

TEST_F(SaveWithDrawing, FailuresAreReportedAndWriteNothing) {
    struct Case {
        const char* name;
        int width;  // of the picture
    };
    const Case cases[] = {
        {"no/such/folder/x.bmp", kWidth},  // the folder is missing
        {"x.xyz", kWidth},                 // no format of that name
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
    EXPECT_TRUE(h.View().SavePictureWithDrawing(h.G(), path).Ok());
    const platform::CodecLibrary& codec = platform::CodecEntryPoints();
    ASSERT_TRUE(codec.LoadJPG(path.c_str()).Ok());
    std::int32_t w = 0, hgt = 0;
    codec.GetWidth0(w);
    codec.GetHeight0(hgt);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(hgt, kHeight);
    EXPECT_EQ(h.G().nReportImageWidth, kWidth);
    EXPECT_EQ(h.G().nReportImageHeight, kHeight);
}

TEST(SaveWithDrawingNoPicture, NothingIsRenderedOrWritten) {
    AppHarness h;
    const std::string path = (h.Folder() / "none.bmp").string();
    EXPECT_TRUE(h.View().SavePictureWithDrawing(h.G(), path).Ok());
    h.Ui().files.push_back(path);
    h.Router().Send(platform::kCmdSaveWithDrawing);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(h.Ui().dialogs.empty());
    EXPECT_TRUE(h.Ui().messages.empty());
    EXPECT_FALSE(h.G().hReportBitmap);
}

// The plain way of drawing the scene, kept as the reference every faster path must match byte
// for byte: a filled surface, the picture, each object with a painter state of its own, the
// figures, then each pixel's first three bytes into bottom-up rows.
std::vector<std::uint8_t> PlainRender(CGlobalState& g, const CPicture0& pic) {
    const int w = pic.nWidth, hgt = pic.nHeight;
    QImage surface(w, hgt, QImage::Format_RGB32);
    surface.fill(kBackground);
    {
        QPainter painter(&surface);
        platform::DeviceContext dc(painter);
        CPicture0& p = const_cast<CPicture0&>(pic);
        DrawPicture(dc, p);
        // Screen position at 1:1 (the float truncated), and its end kept within 2^24.
        const auto sx = [](std::int64_t x) {
            return static_cast<std::int64_t>(static_cast<float>(x));
        };
        const auto sy = [&](std::int32_t y) { return sx(std::int64_t{hgt} - y - 1); };
        const auto lim = [](std::int64_t v) {
            return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 24), 1 << 24));
        };
        for (int i = 0; g.bShowObjects != 0 && i < pic.nObjects; ++i) {
            const CObjRect& r = pic.pObjects[static_cast<std::size_t>(i)];
            painter.save();
            QPen pen(r.bMarked ? QColor(0, 0, 255) : QColor(255, 0, 0));
            pen.setCosmetic(true);
            pen.setWidth(1);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const std::int64_t xa = sx(r.x1), xb = sx(r.x2), ya = sy(r.y1), yb = sy(r.y2);
            if (pic.bObjCrosses != 0) {
                const int x = lim((xa + xb) / 2), y = lim((ya + yb) / 2);
                painter.drawLine(x - 4, y, x + 4, y);
                painter.drawLine(x, y - 4, x, y + 4);
            } else {
                painter.drawLine(lim(xa), lim(yb), lim(xb), lim(yb));
                painter.drawLine(lim(xb), lim(yb), lim(xb), lim(ya));
                painter.drawLine(lim(xb), lim(ya), lim(xa), lim(ya));
                painter.drawLine(lim(xa), lim(ya), lim(xa), lim(yb));
            }
            painter.restore();
        }
        DrawFigures(dc, g, p);
    }
    const std::int64_t stride = platform::DibStride(24, w);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride * hgt), 0);
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(&rows[static_cast<std::size_t>(stride * (hgt - 1 - y) + 3 * x)],
                        surface.constScanLine(y) + 4 * x, 3);
    return rows;
}

// A scene with many boxes: inside, across every edge, beyond the picture, one pixel wide or
// high, single points, given corner first or last, marked and not; and figures with labels.
void FillScene(CPicture0& p, std::uint32_t seed) {
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < p.pBits.size(); ++i) p.pBits[i] = static_cast<std::uint8_t>(rng());
    const int w = p.nWidth, hgt = p.nHeight;
    p.pObjects.Allocate(kMaxObjects);
    int n = 0;
    auto add = [&](int x1, int y1, int x2, int y2) {
        CObjRect& r = p.pObjects[static_cast<std::size_t>(n++)];
        r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2;
        r.bMarked = static_cast<std::int32_t>(rng() % 3 == 0);
    };
    std::uniform_int_distribution<int> xs(-20, w + 20), ys(-20, hgt + 20), len(0, 40);
    for (int i = 0; i < 3000; ++i) {
        const int x = xs(rng), y = ys(rng);
        switch (i % 6) {
            case 0:
                add(x, y, x + len(rng), y + len(rng));
                break;
            case 1:  // corners swapped
                add(x + len(rng), y + len(rng), x, y);
                break;
            case 2:  // one column
                add(x, y, x, y + len(rng));
                break;
            case 3:  // one row
                add(x, y, x + len(rng), y);
                break;
            case 4:  // one pixel
                add(x, y, x, y);
                break;
            default:
                add(x - len(rng), y, x, y + len(rng));
                break;
        }
    }
    add(0, 0, w - 1, hgt - 1);
    add(-5, -5, w + 5, hgt + 5);
    add(-100000, 3, 100000, 7);
    add(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    p.nObjects = n;
    p.figs.push_back(testing_support::BoxFigure(kFigRectangle, 10, 12, w - 30, hgt / 2));
    p.figs.push_back(testing_support::BoxFigure(kFigEllipse, 3, 2, w / 2, hgt - 3));
    p.figs.push_back(testing_support::BoxFigure(kFigLine, 0, hgt - 1, w - 1, 0));
    p.figs.push_back(testing_support::ContourFigure(
        kFigPolygon, {{10, 10}, {w - 10, 40}, {30, hgt - 5}, {10, 10}}));
}

TEST(SaveWithDrawingScene, RendersAsThePlainPathByteForByte) {
    struct Case {
        int bpp, width, height;
        bool objects, crosses;
        int bandRows;  // 0: one piece
    };
    const Case cases[] = {
        {24, 211, 173, true, false, 0},  {24, 211, 173, true, true, 0},
        {24, 211, 173, false, false, 0}, {8, 130, 97, true, false, 0},
        {24, 64, 300, true, false, 70},  {24, 1, 9, true, false, 0},
    };
    std::uint32_t seed = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " " << c.width << "x" << c.height << " "
                                        << c.objects << c.crosses << " " << c.bandRows);
        AppHarness h;
        h.AddPicture(c.bpp, c.width, c.height, "scene");
        CPicture0& p = h.G().pPictures[h.G().nCurPicture];
        FillScene(p, seed++);
        h.G().bShowObjects = c.objects ? 1 : 0;
        h.G().bObjCrosses = c.crosses ? 1 : 0;
        p.bObjCrosses = h.G().bObjCrosses;
        platform::WorkBlock rows;
        ASSERT_TRUE(h.View().RenderPictureWithDrawing(h.G(), p, rows, c.bandRows, 50).Ok());
        const std::vector<std::uint8_t> expected = PlainRender(h.G(), p);
        ASSERT_EQ(rows.size(), expected.size());
        EXPECT_EQ(std::memcmp(rows.data(), expected.data(), expected.size()), 0);
    }
}

// The objects-only scene's bytes as the program has always written them (no text, so no font
// enters it).
TEST(SaveWithDrawingScene, ObjectsOnlySceneKeepsItsBytes) {
    AppHarness h;
    h.AddPicture(24, 203, 151, "objects");
    CPicture0& p = h.G().pPictures[h.G().nCurPicture];
    FillScene(p, 77);
    p.figs.clear();
    h.G().bShowObjects = 1;
    h.G().bObjCrosses = 0;
    platform::WorkBlock rows;
    ASSERT_TRUE(h.View().RenderPictureWithDrawing(h.G(), p, rows).Ok());
    std::uint64_t fnv = 14695981039346656037ull;
    for (std::size_t i = 0; i < rows.size(); ++i) fnv = (fnv ^ rows.data()[i]) * 1099511628211ull;
    EXPECT_EQ(fnv, 4529075731492899724u);
}

}  // namespace
