// The composed scene with the real drawing routines installed: pictures at their position and
// zoom, hidden pictures left out, found objects drawn over them.
#include <gtest/gtest.h>

#include <QPainter>

#include "app_harness.h"
#include "picture/draw/overlay_draw.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/qt/device_context.h"

namespace {

QRgb At(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFF;
}

TEST(SceneDrawing, PicturesAppearAtTheirPositionAndZoom) {
    AppHarness h;
    h.AddPicture(24, 6, 4, "a");
    CPicture0& a = h.G().pPictures[0];
    // Bottom row (y = 0) red, the rest blue; 24-bit rows are blue, green, red.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            unsigned char* p = a.pBits.data() + y * a.Stride(24) + x * 3;
            p[0] = y == 0 ? 0 : 255;
            p[2] = y == 0 ? 255 : 0;
        }
    a.nX0 = 10;
    a.nY0 = 20;
    a.fZoom = 2.0f;
    h.View().ComposeScene();
    const QImage& scene = h.View().Scene();
    EXPECT_EQ(At(scene, 10, 20), 0x0000FFu);  // top-left: a blue pixel, 2x2
    EXPECT_EQ(At(scene, 21, 25), 0x0000FFu);
    EXPECT_EQ(At(scene, 10, 26), 0xFF0000u);  // the bottom row is drawn last (red)
    EXPECT_EQ(At(scene, 21, 27), 0xFF0000u);
    EXPECT_NE(At(scene, 22, 27), 0xFF0000u);  // right of the picture: background
    EXPECT_NE(At(scene, 10, 28), 0xFF0000u);  // below it

    a.bHidden = 1;
    h.View().ComposeScene();
    EXPECT_NE(At(h.View().Scene(), 12, 22), 0x0000FFu);
}

TEST(SceneDrawing, FoundObjectsAreDrawnWhenShown) {
    AppHarness h;
    h.AddPicture(8, 40, 30, "a");
    CPicture0& a = h.G().pPictures[0];
    ASSERT_TRUE(a.pObjects.Allocate(kMaxObjects));
    a.pObjects[0] = CObjRect{5, 15, 5, 15, 100, 100, 0, 1, 0, 0, 50};
    a.nObjects = 1;
    h.G().bShowObjects = 0;  // shown from the start; hidden here first
    h.View().ComposeScene();
    const QImage without = h.View().Scene().copy();
    h.G().bShowObjects = 1;
    h.View().ComposeScene();
    EXPECT_NE(without, h.View().Scene());
}

// The overlay modes paint the background only around the pair: the scene equals the background
// painted first with the pair drawn over it, even where the last scene showed a picture.
TEST(SceneDrawing, OverlayScenesEqualThePairDrawnOverTheBackground) {
    AppHarness h;
    h.AddPicture(24, 300, 200, "a");
    h.AddPicture(24, 250, 260, "b");
    CPicture0* p = h.G().pPictures;
    for (int i = 0; i < 2; ++i)
        for (std::size_t k = 0; k < p[i].pBits.size(); ++k)
            p[i].pBits[k] = static_cast<unsigned char>(k * (i + 3) % 251);
    // A normal scene first, the pictures elsewhere, so stale pixels would show.
    p[0].nX0 = 700;
    p[1].nX0 = 400;
    h.View().ComposeScene();
    p[0].nX0 = 30;
    p[0].nY0 = 20;
    p[1].nX0 = 90;
    p[1].nY0 = 60;
    auto expected = [&](bool subtract) {
        QImage image(h.View().Scene().size(), QImage::Format_RGB32);
        image.fill(QColor(196, 196, 196));
        QPainter painter(&image);
        platform::DeviceContext dc(painter);
        if (subtract) {
            DrawDifferencePair(dc, p[0], p[1]);
        } else {
            DrawBlendedPair(dc, p[0], p[1], h.G().fBlendPercent);
        }
        return image;
    };
    h.Router().Send(platform::kCmdTransparency);
    ASSERT_EQ(h.G().bTransparency, 1);
    h.View().ComposeScene();
    EXPECT_EQ(h.View().Scene(), expected(false));
    EXPECT_EQ(At(h.View().Scene(), 10, 10), 0xC4C4C4u);
    h.Router().Send(platform::kCmdTransparency);
    h.Router().Send(platform::kCmdSubtraction);
    ASSERT_EQ(h.G().bSubtraction, 1);
    h.View().ComposeScene();
    EXPECT_EQ(h.View().Scene(), expected(true));
    // A pair that cannot be overlaid leaves the background alone.
    p[1].nChannel = 1;
    h.View().ComposeScene();
    QImage grey(h.View().Scene().size(), QImage::Format_RGB32);
    grey.fill(QColor(196, 196, 196));
    EXPECT_EQ(h.View().Scene(), grey);
}

}  // namespace
