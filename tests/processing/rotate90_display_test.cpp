/*
 * Checks that RotatePicture90 on a 40-by-16 picture shown at zoom 0.5 swaps the dimensions and
 * rebuilds the display copy in the new shape. The display copy's bytes must equal one built fresh
 * from a clone of the turned picture at the same zoom.
 */
#include <gtest/gtest.h>

#include "picture/display_copy.h"
#include "processing/rotate90.h"
#include "support/picture_maker.h"

namespace {

// A reduced picture turned by a quarter shows a display copy of its new shape.
TEST(RotatePicture90, RebuildsTheDisplayCopyInTheNewShape) {
    CPicture0 pic = testing_support::MakePicture(8, 40, 16);
    testing_support::FillRandom(pic, 7);
    pic.fZoom = 0.5f;
    UpdateDisplayCopy(pic);
    ASSERT_EQ(pic.nDispWidth, ReducedWidth(40, 0.5f));
    // Sixteen rows at zoom 0.5 give a display height of 8.
    ASSERT_EQ(pic.nDispHeight, 8);
    ASSERT_TRUE(RotatePicture90(pic, 1));
    EXPECT_EQ(pic.nWidth, 16);
    EXPECT_EQ(pic.nHeight, 40);
    EXPECT_EQ(pic.nDispWidth, ReducedWidth(16, 0.5f));
    EXPECT_EQ(pic.nDispHeight, ReducedHeight(40, 0.5f));
    ASSERT_TRUE(pic.pDispBits);
    // The clone carries the turned pixels, so its newly built display copy is the one expected.
    CPicture0 fresh = testing_support::ClonePicture(pic);
    fresh.fZoom = 0.5f;
    UpdateDisplayCopy(fresh);
    ASSERT_EQ(fresh.pDispBits.size(), pic.pDispBits.size());
    EXPECT_TRUE(std::equal(fresh.pDispBits.begin(), fresh.pDispBits.end(), pic.pDispBits.begin()));
}

}  // namespace
