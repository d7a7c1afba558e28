/*
 * These tests check the picture utilities on pictures built in place: cropping to the processing
 * rectangle, reshaping by width and rows, 2x enlargement and side padding, copying into a picture
 * or into the work picture, freeing, creating a blank work picture, keeping the selection order
 * and closing a video file. Most inputs come from Counting, and the results are compared pixel by
 * pixel, through At, with an untouched twin built the same way. The checks show that the corners
 * given to SetRect decide what CropPicture keeps, with the right and top edges exclusive: (2,
 * 1)-(5, 4) keeps a 3 by 3 block.
 */
#include "picture/picture_utils.h"

#include <gtest/gtest.h>

#include <memory>

#include "picture/avi_close.h"
#include "picture/dib_header.h"
#include "picture/global_state.h"
#include "picture/picture_select.h"
#include "support/picture_maker.h"

namespace {

// A picture whose pixel bytes count up, so every move is visible.
CPicture0 Counting(int bits, int width, int height) {
    CPicture0 pic;
    pic.nBpp = bits;
    pic.nWidth = width;
    pic.nHeight = height;
    pic.fZoom = 1.0f;
    // The buffer is sized from the row stride, so padding bytes are numbered too and the values
    // run on across row ends, wrapping at 256.
    pic.pBits.Allocate(static_cast<std::size_t>(pic.Stride(bits) * height));
    for (std::size_t i = 0; i < pic.pBits.size(); ++i) pic.pBits[i] = static_cast<std::uint8_t>(i);
    // BuildDibHeader24 writes a 24-bit header, and the next line overwrites its bit count so that
    // 8-bit pictures carry their real depth.
    BuildDibHeader24(pic);
    pic.pbih->biBitCount = static_cast<std::uint16_t>(bits);
    return pic;
}

using testing_support::At;
using testing_support::SetRect;

TEST(CropPicture, KeepsTheProcessingRectangle) {
    for (int bits : {8, 24}) {
        // The crop changes pic in place, so before is a second identical picture kept only for
        // comparison.
        const CPicture0 before = Counting(bits, 7, 5);
        CPicture0 pic = Counting(bits, 7, 5);
        SetRect(pic, 2, 1, 5, 4);
        ASSERT_TRUE(CropPicture(pic)) << bits;
        EXPECT_EQ(pic.nWidth, 3);
        EXPECT_EQ(pic.nHeight, 3);
        EXPECT_EQ(pic.pbih->biWidth, 3);
        EXPECT_EQ(pic.pbih->biHeight, 3);
        // The header size and the buffer both shrink to three rows at the new width's stride, not
        // the old one.
        EXPECT_EQ(pic.pbih->biSizeImage, static_cast<std::uint32_t>(pic.Stride(bits) * 3));
        EXPECT_EQ(pic.pBits.size(), static_cast<std::size_t>(pic.Stride(bits) * 3));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                for (int c = 0; c < bits / 8; ++c) {
                    // Output pixel (x, y) must equal source pixel (x + 2, y + 1): the kept block
                    // is shifted by the rectangle's lower corner.
                    EXPECT_EQ(At(pic, x, y, c), At(before, x + 2, y + 1, c)) << x << "," << y;
                }
            }
        }
    }
}

TEST(CropPicture, WholePictureIsUnchanged) {
    const CPicture0 before = Counting(24, 6, 4);
    CPicture0 pic = Counting(24, 6, 4);
    SetRect(pic, 0, 0, 6, 4);
    ASSERT_TRUE(CropPicture(pic));
    ASSERT_EQ(pic.pBits.size(), before.pBits.size());
    for (int y = 0; y < 4; ++y) {
        // Bytes 0 to 17 counted from pixel 0 cover the 6 × 3 pixel bytes of each row and leave out
        // the row padding.
        for (int x = 0; x < 18; ++x)
            EXPECT_EQ(At(pic, 0, y, x), At(before, 0, y, x));  // pixel bytes
    }
}

TEST(CropPicture, RefusesEmptyAndOutsideRectangles) {
    // The cases are zero width, zero height, reversed x, a negative corner, and a right or top
    // edge one past the 7 × 5 picture. Each one must fail and leave the size as it was.
    const int rois[][4] = {{2, 1, 2, 4},  {2, 1, 5, 1}, {5, 1, 2, 4},
                           {-1, 0, 3, 3}, {0, 0, 8, 5}, {0, 0, 7, 6}};
    for (const auto& r : rois) {
        CPicture0 pic = Counting(8, 7, 5);
        SetRect(pic, r[0], r[1], r[2], r[3]);
        EXPECT_FALSE(CropPicture(pic)) << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
        EXPECT_EQ(pic.nWidth, 7);
        EXPECT_EQ(pic.nHeight, 5);
    }
}

TEST(PictureReshape, CropToWidthAndRowsEnlargeAndPad) {
    CPicture0 pic = Counting(8, 6, 4);
    // Height 4 becomes 3 and the first pixel is byte 8, the start of the old second row, so the
    // dropped row is the one at y 0.
    ASSERT_TRUE(CropToWidthAndRows(pic, 3, 1));
    EXPECT_EQ(pic.nWidth, 3);
    EXPECT_EQ(pic.nHeight, 3);
    EXPECT_EQ(At(pic, 0, 0), 8);  // row 1 of the 8-byte stride
    // Asking for width 4 from what is now a 3-wide picture, with no rows dropped, must fail.
    EXPECT_FALSE(CropToWidthAndRows(pic, 4, 0));

    CPicture0 small = Counting(24, 2, 2);
    const CPicture0 before = Counting(24, 2, 2);
    pic.pAdjustedBits.Allocate(1);  // a display buffer follows the new size
    // A one-byte buffer is enough to show that EnlargePicture2x reallocates it to the new stride ×
    // 4 rows.
    small.pAdjustedBits.Allocate(1);
    ASSERT_TRUE(EnlargePicture2x(small));
    EXPECT_EQ(small.nWidth, 4);
    EXPECT_EQ(small.nHeight, 4);
    EXPECT_EQ(small.pAdjustedBits.size(), static_cast<std::size_t>(small.Stride(24) * 4));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Each output pixel (x, y) repeats source pixel (x / 2, y / 2), so every source pixel
            // becomes a 2 × 2 block.
            for (int c = 0; c < 3; ++c) EXPECT_EQ(At(small, x, y, c), At(before, x / 2, y / 2, c));
        }
    }

    CPicture0 row = Counting(8, 4, 1);  // bytes 0 1 2 3
    ASSERT_TRUE(PadPictureSides(row, 2));
    ASSERT_EQ(row.nWidth, 8);
    // Two columns are added on each side as copies of the two edge columns in their own order, 0 1
    // on the left and 2 3 on the right, not mirrored.
    const std::uint8_t expected[] = {0, 1, 0, 1, 2, 3, 2, 3};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(row, x, 0), expected[x]) << x;
    // A padding of 9 is more than the current width of 8.
    EXPECT_FALSE(PadPictureSides(row, 9));  // wider than the picture
}

TEST(PictureCopies, CopyPictureAndRegionToWork) {
    const CPicture0 src = Counting(24, 5, 3);
    CPicture0 dst = Counting(8, 1, 1);
    ASSERT_TRUE(CopyPicture(src, dst));
    EXPECT_EQ(dst.nWidth, 5);
    EXPECT_EQ(dst.fZoom, 1.0f);
    ASSERT_TRUE(dst.pbih);
    // dst gets its own header rather than sharing the pointer of src.
    EXPECT_NE(dst.pbih, src.pbih);
    EXPECT_EQ(dst.pBits.size(), src.pBits.size());
    EXPECT_EQ(At(dst, 4, 2, 2), At(src, 4, 2, 2));

    auto g = std::make_unique<CGlobalState>();
    // The region (1, 1)-(4, 3) has exclusive right and top edges, so the work picture is 3 × 2 and
    // keeps the 24-bit depth of src.
    ASSERT_TRUE(CopyRegionToWork(*g, src, 1, 1, 4, 3));
    EXPECT_EQ(g->picWork.nWidth, 3);
    EXPECT_EQ(g->picWork.nHeight, 2);
    EXPECT_EQ(g->picWork.nBitCount, 24);
    EXPECT_EQ(At(g->picWork, 0, 0, 1), At(src, 1, 1, 1));
    // An x2 of 6 is past the width of 5, so the call is refused.
    EXPECT_FALSE(CopyRegionToWork(*g, src, 1, 1, 6, 3));
    EXPECT_EQ(g->picWork.nWidth, 3);  // untouched by the refusal
}

TEST(FreePicture, FreesBuffersAndObjects) {
    CPicture0 pics[2] = {Counting(8, 4, 4), Counting(24, 4, 4)};
    pics[0].pObjects.Allocate(3);
    pics[0].nObjects = 3;
    pics[1].pDispBits.Allocate(5);
    // The call frees both entries in the array and resets every buffer, the header pointer and the
    // object count.
    FreeAllPictures(pics, 2);
    for (const CPicture0& p : pics) {
        EXPECT_TRUE(p.pBits.empty());
        EXPECT_TRUE(p.pHeaderBlock.empty());
        EXPECT_EQ(p.pbih, nullptr);
        EXPECT_TRUE(p.pObjects.empty());
        EXPECT_EQ(p.nObjects, 0);
        EXPECT_TRUE(p.pDispBits.empty());
    }
}

TEST(NewWorkPicture, BlankPictureNamedNew) {
    auto g = std::make_unique<CGlobalState>();
    ASSERT_TRUE(NewWorkPicture(*g, 8, 10, 3));
    EXPECT_STREQ(g->picWork.szName, "new");
    // A 10 × 3 8-bit picture takes 36 bytes, so each 10-byte row is padded to a 12-byte stride.
    EXPECT_EQ(g->picWork.pBits.size(), 36u);
    EXPECT_EQ(g->picWork.fZoom, 1.0f);
    // A zero width is refused.
    EXPECT_FALSE(NewWorkPicture(*g, 8, 0, 3));
}

TEST(PictureSelection, CountFindOrderAndShift) {
    CPicture0 pics[4];
    EXPECT_EQ(FindFirstSelectedPicture(pics, 4), -1);
    int a = -1, b = -1;
    // GetTwoSelectedPictures gives -1 here, with nothing selected.
    EXPECT_EQ(GetTwoSelectedPictures(pics, 4, a, b), -1);
    pics[1].bSelected = 1;
    pics[1].nSelectOrder = 2;
    pics[3].bSelected = 1;
    pics[3].nSelectOrder = 1;
    EXPECT_EQ(CountSelectedPictures(pics, 4), 2);
    EXPECT_EQ(FindFirstSelectedPicture(pics, 4), 1);
    // With exactly two selected it returns 2 and puts the lower nSelectOrder in a.
    EXPECT_EQ(GetTwoSelectedPictures(pics, 4, a, b), 2);
    EXPECT_EQ(a, 3);  // selected first
    EXPECT_EQ(b, 1);
    // Orders above 1 drop by one, so the 2 becomes 1 and the existing 1 stays.
    ShiftSelectionOrder(pics, 4, 1);
    EXPECT_EQ(pics[1].nSelectOrder, 1);
    EXPECT_EQ(pics[3].nSelectOrder, 1);
    pics[0].bSelected = 1;
    // With three pictures selected the call again gives -1.
    EXPECT_EQ(GetTwoSelectedPictures(pics, 4, a, b), -1);
    ClearPictureSelection(pics, 4);
    EXPECT_EQ(CountSelectedPictures(pics, 4), 0);
    // Clearing also resets the order numbers, not only the selected flags.
    EXPECT_EQ(pics[1].nSelectOrder, 0);
}

TEST(CloseAviFile, ReleasesTheFileOnly) {
    auto g = std::make_unique<CGlobalState>();
    int released = 0;
    // The file handle's deleter counts its releases, and the stream's deleter does nothing, so
    // released counts only file releases.
    g->pAviFile = EngineHandle(&released, [](void* p) { ++*static_cast<int*>(p); });
    g->pAviStream = EngineHandle(&released, [](void*) {});
    g->bAviPlay = 1;
    CloseAviFile(*g);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(g->pAviFile);
    EXPECT_TRUE(g->pAviStream);
    EXPECT_EQ(g->bAviPlay, 0);
    // A second close finds no file and releases nothing more.
    CloseAviFile(*g);
    EXPECT_EQ(released, 1);
}

}  // namespace
