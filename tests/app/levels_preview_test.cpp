// The view re-applies the levels preview of an adjusted picture with the real engine: a zoom
// change maps the new display source into the adjusted copy, which is what gets drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "app_harness.h"
#include "picture/global_state.h"

namespace {

TEST(LevelsPreview, ZoomReappliesTheLevelsToTheDrawnCopy) {
    AppHarness h;
    h.AddPicture(8, 16, 8, "a");
    CPicture0& a = h.G().pPictures[0];
    std::memset(a.pBits.data(), 10, a.pBits.size());
    a.nRoiX1 = 0, a.nRoiY1 = 0, a.nRoiX2 = 16, a.nRoiY2 = 8;
    a.bAdjusted = 1;
    h.G().levels = LevelsParams{0, 0, 255, 255, 0, 1.0f, 1};  // inverted
    h.View().OnZoom(1);                                       // 1:2, the reduced copy
    ASSERT_EQ(a.nDispWidth, 8);
    ASSERT_GE(a.pAdjustedBits.size(), 8u * 4);
    for (int i = 0; i < 8 * 4; ++i) ASSERT_EQ(a.pAdjustedBits[i], 245) << i;
    h.View().OnZoom(0);
    for (int i = 0; i < 16 * 8; ++i) ASSERT_EQ(a.pAdjustedBits[i], 245) << i;
    a.nX0 = 0, a.nY0 = 0;
    h.View().ComposeScene();
    EXPECT_EQ(h.View().Scene().pixel(3, 3) & 0xFFFFFF, 0xF5F5F5u);
}

}  // namespace
