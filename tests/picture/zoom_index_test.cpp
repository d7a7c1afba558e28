/*
 * Tests ZoomToIndex, which maps a zoom step to its position in the zoom list only on an exact
 * float match and gives 0 for anything else, and Magnification, which takes the whole part of the
 * zoom and keeps it between 1 and 16.
 */
#include "picture/zoom_index.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ZoomIndex, StepsByExactFloatAndAnythingElseIsZero) {
    const float steps[] = {1.0f, 0.5f, 0.25f, 0.1f, 0.05f, 2.0f, 4.0f};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ZoomToIndex(steps[i]), i);
    EXPECT_EQ(ZoomToIndex(0.3f), 0);
    // The double 0.1 + 1e-7 rounds to a float different from 0.1f, so it matches no step.
    EXPECT_EQ(ZoomToIndex(static_cast<float>(0.1 + 1e-7)), 0);
    EXPECT_EQ(ZoomToIndex(0.0f), 0);
    CPicture0 pic;
    pic.fZoom = 0.05f;
    EXPECT_EQ(ZoomToIndex(pic), 4);
}

TEST(ZoomIndex, MagnificationIsTheWholePartHeldInRange) {
    EXPECT_EQ(Magnification(1.0f), 1);
    EXPECT_EQ(Magnification(2.0f), 2);
    EXPECT_EQ(Magnification(4.0f), 4);
    EXPECT_EQ(Magnification(0.25f), 1);
    EXPECT_EQ(Magnification(1e30f), 16);
    // A NaN zoom gives magnification 1.
    EXPECT_EQ(Magnification(std::numeric_limits<float>::quiet_NaN()), 1);
}

}  // namespace
