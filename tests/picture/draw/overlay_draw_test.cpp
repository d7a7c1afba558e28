// The overlay modes drawn into a memory surface: picture 1, then picture 0's combined copy over
// it, checked pixel by pixel at 1:1, reduced and enlarged, and nothing for a pair that cannot be
// overlaid.
#include "picture/draw/overlay_draw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "picture/display_copy.h"
#include "picture/draw/fragment_draw.h"
#include "picture/fragment.h"
#include "platform/qt/device_context.h"
#include "support/draw_surface.h"
#include "support/picture_maker.h"

namespace {

using testing_support::MakePicture;

// Not a grey, so it can never come from the single-value pictures below; a pixel still equal to it
// was left untouched by the draw.
constexpr QRgb kBackground = 0xFF123456;

// Fills a 60 x 50 surface (unless told otherwise) with kBackground and runs the draw on it.
QImage Draw(const std::function<void(platform::DeviceContext&)>& draw, int w = 60, int h = 50) {
    return testing_support::DrawOnSurface(w, h, kBackground, draw);
}

struct Pair {
    CPicture0 p0, p1;
};

// Picture 0 (20 x 16, value a) at (0, 0) and picture 1 (12 x 10, value b) at (10, 8), both at
// the zoom, display copies as the zoom commands leave them.
Pair MakePair(int bits, std::uint8_t a, std::uint8_t b, float zoom) {
    Pair pair{MakePicture(bits, 20, 16, [a](int, int, int) { return a; }),
              MakePicture(bits, 12, 10, [b](int, int, int) { return b; })};
    // Both pictures share one zoom; a pair with different zooms draws nothing (see
    // PairsThatCannotBeOverlaidDrawNothing).
    pair.p0.fZoom = pair.p1.fZoom = zoom;
    pair.p1.nX0 = 10;
    pair.p1.nY0 = 8;
    UpdateDisplayCopy(pair.p0);
    UpdateDisplayCopy(pair.p1);
    // Picture 0 alone gets the full display copy, after both display copies are updated; the
    // overlay combines into this copy and draws it over picture 1.
    BuildFullDisplayCopy(pair.p0);
    return pair;
}

// Pictures filled with one value show as this grey at both 8 and 24 bits.
QRgb Grey(int v) {
    return qRgb(v, v, v);
}

TEST(OverlayDraw, TransparencyAtOneToOneBlendsTheOverlapOnly) {
    for (const int bits : {8, 24}) {
        Pair pair = MakePair(bits, 200, 100, 1.0f);
        const QImage image = Draw(
            [&](platform::DeviceContext& dc) { DrawBlendedPair(dc, pair.p0, pair.p1, 50.0f); });
        EXPECT_EQ(image.pixel(5, 5), Grey(200)) << bits;
        // Picture 1 spans columns 10..21 and rows 8..17, picture 0 columns 0..19 and rows 0..15,
        // so both corners here lie in the overlap, where 50 percent of 200 and 100 gives 150.
        EXPECT_EQ(image.pixel(10, 8), Grey(150)) << bits;
        EXPECT_EQ(image.pixel(19, 15), Grey(150)) << bits;
        EXPECT_EQ(image.pixel(20, 15), Grey(100)) << bits;  // picture 1 beyond picture 0
        // The last pixel of picture 1: column 10 + 12 - 1, row 8 + 10 - 1.
        EXPECT_EQ(image.pixel(21, 17), Grey(100)) << bits;
        EXPECT_EQ(image.pixel(30, 30), kBackground) << bits;
        // The picture's own pixels stay as they were.
        EXPECT_EQ(pair.p0.pBits[0], 200);
    }
}

TEST(OverlayDraw, SubtractionShowsMidGreyForEqualPicturesAndDarkForABrighterOne) {
    Pair same = MakePair(24, 90, 90, 1.0f);
    QImage image =
        Draw([&](platform::DeviceContext& dc) { DrawDifferencePair(dc, same.p0, same.p1); });
    EXPECT_EQ(image.pixel(12, 9), Grey(128));
    EXPECT_EQ(image.pixel(2, 2), Grey(90));
    Pair bright = MakePair(8, 250, 10, 1.0f);
    image =
        Draw([&](platform::DeviceContext& dc) { DrawDifferencePair(dc, bright.p0, bright.p1); });
    // A picture 0 much brighter than picture 1 bottoms out at 0, below the 128 shown for equal
    // values.
    EXPECT_EQ(image.pixel(12, 9), Grey(0));
    // Subtraction is shown at 1:1 only.
    Pair reduced = MakePair(24, 90, 90, 0.5f);
    image =
        Draw([&](platform::DeviceContext& dc) { DrawDifferencePair(dc, reduced.p0, reduced.p1); });
    // At 0.5 not even picture 0's own area is drawn.
    EXPECT_EQ(image.pixel(2, 2), kBackground);
}

TEST(OverlayDraw, TransparencyReducedBlendsTheReducedCopies) {
    Pair pair = MakePair(24, 200, 100, 0.5f);
    pair.p1.nX0 = 4;
    pair.p1.nY0 = 3;
    const QImage image =
        Draw([&](platform::DeviceContext& dc) { DrawBlendedPair(dc, pair.p0, pair.p1, 50.0f); });
    // Picture 0 shows 8 x 8 (width rounded down to 4), picture 1 4 x 5.
    EXPECT_EQ(image.pixel(1, 1), Grey(200));
    // Picture 1 at (4, 3) covers columns 4..7 and rows 3..7, all inside picture 0's 8 x 8, so no
    // pixel shows picture 1 alone.
    EXPECT_EQ(image.pixel(5, 4), Grey(150));
    EXPECT_EQ(image.pixel(7, 7), Grey(150));
    // Column 8 lies past both rounded widths, so picture 0's tenth reduced column is not shown.
    EXPECT_EQ(image.pixel(8, 7), kBackground);
    EXPECT_EQ(image.pixel(6, 7), Grey(150));
    EXPECT_EQ(pair.p0.pDispBits[0], 200);  // the copy itself stays; the blend is in the work buffer
}

TEST(OverlayDraw, TransparencyEnlargedNeedsNoReducedCopy) {
    Pair pair = MakePair(24, 200, 100, 2.0f);
    pair.p1.nX0 = 10;
    pair.p1.nY0 = 6;
    // Enlarging leaves pDispInfo empty, so the blend has to work without it.
    ASSERT_TRUE(pair.p0.pDispInfo.empty());
    const QImage image = Draw(
        [&](platform::DeviceContext& dc) { DrawBlendedPair(dc, pair.p0, pair.p1, 25.0f); }, 80, 60);
    EXPECT_EQ(image.pixel(3, 3), Grey(200));
    // 200 x 0.25 + 100 x 0.75 = 125 over the overlap, each pixel a 2 x 2 block.
    EXPECT_EQ(image.pixel(10, 6), Grey(125));
    // Picture 1 covers columns 10..33 and rows 6..25 (24 x 20 from (10, 6)); (33, 25) is its last
    // pixel, and its neighbours to the right and below show picture 0 alone.
    EXPECT_EQ(image.pixel(33, 25), Grey(125));
    EXPECT_EQ(image.pixel(34, 25), Grey(200));
    EXPECT_EQ(image.pixel(33, 26), Grey(200));
    // Column 40 is just past picture 0's 40 enlarged columns.
    EXPECT_EQ(image.pixel(40, 31), kBackground);
}

TEST(OverlayDraw, PairsThatCannotBeOverlaidDrawNothing) {
    // Each pair differs from a drawable one in one way: picture 0 on channel 1, picture 1 at
    // another zoom, or 24 bits against 8; none paints even picture 0's own area at (2, 2).
    Pair channel = MakePair(24, 200, 100, 1.0f);
    channel.p0.nChannel = 1;
    Pair scales = MakePair(24, 200, 100, 1.0f);
    scales.p1.fZoom = 0.5f;
    Pair depths{MakePicture(24, 8, 8, [](int, int, int) { return 1; }),
                MakePicture(8, 8, 8, [](int, int, int) { return 1; })};
    depths.p0.fZoom = depths.p1.fZoom = 1.0f;
    for (Pair* pair : {&channel, &scales, &depths}) {
        const QImage image = Draw(
            [&](platform::DeviceContext& dc) { DrawBlendedPair(dc, pair->p0, pair->p1, 50.0f); });
        EXPECT_EQ(image.pixel(2, 2), kBackground);
        EXPECT_EQ(image.pixel(12, 9), kBackground);
    }
}

TEST(OverlayDraw, PartlyVisiblePicturesCombineOnlyWhatTheSurfaceShows) {
    Pair pair = MakePair(24, 200, 100, 1.0f);
    pair.p0.nX0 = -15;
    pair.p0.nY0 = -12;
    pair.p1.nX0 = -3;
    pair.p1.nY0 = -5;
    const QImage image =
        Draw([&](platform::DeviceContext& dc) { DrawBlendedPair(dc, pair.p0, pair.p1, 50.0f); });
    // On the surface picture 0 covers columns 0..4 and rows 0..3, picture 1 columns 0..8 and rows
    // 0..4; (8, 4) is picture 1's last visible pixel.
    EXPECT_EQ(image.pixel(0, 0), Grey(150));
    EXPECT_EQ(image.pixel(4, 3), Grey(150));
    EXPECT_EQ(image.pixel(5, 3), Grey(100));
    EXPECT_EQ(image.pixel(8, 4), Grey(100));
}

}  // namespace

namespace {

TEST(FragmentDraw, MixesTheFragmentWithThePictureBeneath) {
    CPicture0 pic = MakePicture(8, 20, 20, [](int, int, int) { return 100; });
    pic.nRoiX1 = 0;
    pic.nRoiY1 = 0;
    pic.nRoiX2 = 4;
    pic.nRoiY2 = 3;
    for (std::size_t i = 0; i < pic.pBits.size(); ++i) pic.pBits[i] = 100;
    PictureFragment frag;
    ASSERT_TRUE(CutFragment(pic, frag));
    for (std::size_t i = 0; i < frag.bits.size(); ++i) frag.bits[i] = 200;
    pic.nFragX = 18;  // two columns over the picture, two beyond it
    pic.nFragY = 5;
    const QImage image = Draw(
        [&](platform::DeviceContext& dc) { DrawFragmentBlended(dc, pic, frag, 0.25f, false); });
    // Over the picture the mix is 100 x 0.75 + 200 x 0.25 = 125; past its 20 columns the fragment
    // shows unmixed at 200.
    EXPECT_EQ(image.pixel(18, 5), Grey(125));
    EXPECT_EQ(image.pixel(19, 7), Grey(125));
    EXPECT_EQ(image.pixel(20, 5), Grey(200));
    EXPECT_EQ(image.pixel(21, 7), Grey(200));
    // Column 22 and row 8 lie just outside the 4 x 3 fragment placed at (18, 5).
    EXPECT_EQ(image.pixel(22, 5), kBackground);
    EXPECT_EQ(image.pixel(18, 8), kBackground);
}

}  // namespace
