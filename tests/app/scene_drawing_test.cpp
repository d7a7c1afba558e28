// The composed scene with the real drawing routines installed: pictures at their position and
// zoom, hidden pictures left out, found objects drawn over them.
#include <gtest/gtest.h>

#include "app_harness.h"
#include "platform/commands.h"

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

}  // namespace
