// The 5 x 5 gradient (code 93), the zero-crossing contour (code 13) and the related library
// routines: the worked steps, the automatic threshold, the frame, the byte planes, and every
// pixel against the plain versions on random pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "processing/chamfer_distance.h"
#include "processing/contour.h"
#include "processing/correlate_window.h"
#include "processing/detect_edges_padded.h"
#include "processing/filter_compare.h"
#include "processing/filter_reference.h"
#include "processing/gradient5x5.h"
#include "processing/gradient_magnitude.h"
#include "processing/plane_extract.h"
#include "processing/running_histogram_filter.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;
using testing_support::PixelBytes;

// A picture with a rectangle holding a vertical step from 0 (left) to 255 (right) at column
// `edge`, the rest of the picture 77.
CPicture0 StepInRect(int bits, int edge) {
    // Levels are 77 outside the rectangle; inside, columns below edge are 0 and the rest 255, so
    // an edge of 10 puts the step between columns 9 and 10.
    CPicture0 pic = MakePicture(bits, 20, 16);
    testing_support::Fill(pic, [edge](int x, int y, int) {
        if (x < 3 || x >= 17 || y < 2 || y >= 14) return 77;
        return x < edge ? 0 : 255;
    });
    testing_support::SetRect(pic, 3, 2, 17, 14);
    return pic;
}

// Uses the same bounds as the SetRect call above: columns 3 to 16, rows 2 to 13.
bool InRect(int x, int y) {
    return x >= 3 && x < 17 && y >= 2 && y < 14;
}

TEST(Gradient5x5, AStepGives254BesideItAnd60OneFurther) {
    CPicture0 pic = StepInRect(8, 10);
    ASSERT_TRUE(Gradient5x5OnRoi8(pic));
    // Only pixels inside the rectangle change. A frame two pixels deep inside it, the half-width
    // of a 5 x 5 window, becomes 0. In the inner part, columns 9 and 10 beside the step get 254,
    // columns 8 and 11 get 60, and all else is 0.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            int expected = 77;
            if (InRect(x, y)) {
                expected = 0;
                const bool inner = x >= 5 && x < 15 && y >= 4 && y < 12;
                if (inner && (x == 9 || x == 10)) expected = 254;
                if (inner && (x == 8 || x == 11)) expected = 60;
            }
            EXPECT_EQ(At(pic, x, y), expected) << x << "," << y;
        }
}

TEST(Contour, AStepWithThreshold100MarksTheLastDarkColumn) {
    CPicture0 pic = StepInRect(8, 10);
    double automatic = 0;
    // The automatic value is still reported as 215, while the given 100 decides the marks: only
    // column 9, the dark side of the step inside the two-pixel frame, becomes 255.
    ASSERT_TRUE(ContourOnRoi8(pic, automatic, 100.0));
    EXPECT_EQ(automatic, 215.0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            int expected = InRect(x, y) ? 0 : 77;
            if (x == 9 && y >= 4 && y < 12) expected = 255;  // third row to third from the top
            EXPECT_EQ(At(pic, x, y), expected) << x << "," << y;
        }
}

TEST(Contour, TheAutomaticThresholdOfAStepIs215AndMarksNothing) {
    // With 0 or 1 given, nothing in the rectangle is marked and the same automatic value is
    // reported.
    for (double t : {0.0, 1.0}) {
        CPicture0 pic = StepInRect(8, 10);
        double automatic = 0;
        ASSERT_TRUE(ContourOnRoi8(pic, automatic, t));
        EXPECT_EQ(automatic, 215.0);  // magnitudes 51 and 214 in equal numbers
        for (int y = 2; y < 14; ++y)
            for (int x = 3; x < 17; ++x) EXPECT_EQ(At(pic, x, y), 0) << x << "," << y;
    }
}

TEST(GradientAndContour, AUniformRectangleGivesZeros) {
    CPicture0 pic = MakePicture(8, 12, 12);
    testing_support::Fill(pic, [](int, int, int) { return 90; });
    double automatic = 0;
    // With no rectangle set, all 144 bytes of the 12 x 12 picture end at 0. The automatic value is
    // 1, the lowest possible, since every magnitude falls in bin 0.
    ASSERT_TRUE(ContourOnRoi8(pic, automatic, 0));
    EXPECT_EQ(automatic, 1.0);
    EXPECT_EQ(PixelBytes(pic), std::vector<unsigned char>(144, 0));
    // The contour left zeros, so the level is put back before the gradient runs on the same
    // picture.
    testing_support::Fill(pic, [](int, int, int) { return 90; });
    ASSERT_TRUE(Gradient5x5OnRoi8(pic));
    EXPECT_EQ(PixelBytes(pic), std::vector<unsigned char>(144, 0));
}

TEST(GradientAndContour, SmallRectanglesBecomeBlack) {
    for (int size : {1, 4}) {
        CPicture0 pic = StepInRect(8, 10);
        // A 1 x 1 or 4 x 4 rectangle is narrower than the two-pixel frame on each side, so all of
        // it becomes 0.
        testing_support::SetRect(pic, 8, 5, 8 + size, 5 + size);
        ASSERT_TRUE(Gradient5x5OnRoi8(pic));
        EXPECT_EQ(At(pic, 8, 5), 0);
        EXPECT_EQ(At(pic, 7, 5), 0);  // outside the rectangle: unchanged
        EXPECT_EQ(At(pic, 2, 5), 77);
    }
}

// Only the green byte steps: only the green plane gets edges, whatever the view.
TEST(GradientAndContour, TwentyFourBitPlanesAreIndependent) {
    CPicture0 pic = MakePicture(24, 14, 12);
    // Only byte 1 steps, at x 7. Pixel (6, 6) beside the step gets 254 in that byte, as in the
    // 8-bit case, while the flat bytes 0 and 2 give 0.
    testing_support::Fill(pic, [](int x, int, int c) { return c == 1 ? (x < 7 ? 0 : 255) : 40; });
    pic.nChannel = 3;
    ASSERT_TRUE(Gradient5x5OnRoi24(pic));
    EXPECT_EQ(At(pic, 6, 6, 1), 254);
    EXPECT_EQ(At(pic, 6, 6, 0), 0);
    EXPECT_EQ(At(pic, 6, 6, 2), 0);
}

TEST(GradientAndContour, EqualThePlainVersionsOnRandomPictures) {
    // The thresholds include fractions on both sides of 2 and one far above any gradient; the
    // large-picture run is requested only for 0 and 17.
    for (double t : {0.0, 1.9, 2.0, 17.0, 60.5, 400.0}) {
        const std::string diff = filter_compare::Compare(
            [t](CPicture0& p) {
                double threshold = -1;
                ASSERT_TRUE(p.nBpp == 8 ? ContourOnRoi8(p, threshold, t)
                                        : ContourOnRoi24(p, threshold, t));
            },
            [t](CPicture0& p) { filter_reference::Contour(p, t); },
            {.large = t == 0.0 || t == 17.0});
        EXPECT_TRUE(diff.empty()) << "contour " << t << ": " << diff;
    }
    const std::string diff = filter_compare::Compare(
        [](CPicture0& p) {
            ASSERT_TRUE(p.nBpp == 8 ? Gradient5x5OnRoi8(p) : Gradient5x5OnRoi24(p));
        },
        [](CPicture0& p) { filter_reference::Gradient(p); });
    EXPECT_TRUE(diff.empty()) << "gradient: " << diff;
}

TEST(Contour, ReportsTheAutomaticThresholdOfTheLastPlane) {
    CPicture0 pic = MakePicture(24, 40, 30), expected = MakePicture(24, 40, 30);
    // Both pictures get the same random levels from seed 21, so the reference's threshold for its
    // last plane, and every byte, must match.
    testing_support::FillRandom(pic, 21);
    testing_support::FillRandom(expected, 21);
    double got = 0, last = 0;
    ASSERT_TRUE(ContourOnRoi24(pic, got, 5.0));
    filter_reference::Contour(expected, 5.0, &last);
    EXPECT_EQ(got, last);
    EXPECT_EQ(PixelBytes(pic), PixelBytes(expected));
}

TEST(PlaneRoutines, DerivativesAndBothContourFormsAgreeWithThePlainVersions) {
    const int w = 37, h = 29;
    const std::int64_t s = PlaneStride(w);
    std::vector<unsigned char> plane(static_cast<std::size_t>(s * h));
    testing_support::Lcg rng(4);
    // Every byte of the stride-wide plane, row padding included, takes a random level from seed 4;
    // the derivative buffers share that stride layout.
    for (auto& v : plane) v = static_cast<unsigned char>(rng.Next() % 256);
    std::vector<int> rgx, rgy, rlap;
    filter_reference::Derivatives(plane, w, h, rgx, rgy, rlap);
    std::vector<std::int32_t> gx(plane.size()), gy(plane.size()), lap(plane.size());
    Gradient5x5(plane.data(), w, h, gx.data(), gy.data());
    Laplacian5x5(gx.data(), gy.data(), w, h, lap.data());
    EXPECT_EQ(std::vector<int>(gx.begin(), gx.end()), rgx);
    EXPECT_EQ(std::vector<int>(gy.begin(), gy.end()), rgy);
    EXPECT_EQ(std::vector<int>(lap.begin(), lap.end()), rlap);

    std::vector<unsigned char> target(plane.size(), 9), inPlace = plane;
    double t1 = 0, t2 = 0;
    ASSERT_TRUE(DetectEdgesTo(plane.data(), w, h, target.data(), t1, 0));
    ASSERT_TRUE(DetectEdgesInPlace(inPlace.data(), w, h, t2, 0));
    // The copy-to-target form and the in-place form must agree on both the threshold and every
    // byte.
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(target, inPlace);
    CPicture0 pic = MakePicture(8, w, h), expected = MakePicture(8, w, h);
    std::copy(plane.begin(), plane.end(), pic.pBits.data());
    std::copy(plane.begin(), plane.end(), expected.pBits.data());
    testing_support::SetRect(pic, 3, 3, 5, 5);  // the whole picture is used regardless
    // t1 is reused only as this call's output, and its value is not checked.
    ASSERT_TRUE(DetectEdgesToPicture(pic, t1, 0));
    filter_reference::Contour(expected, 0);
    EXPECT_EQ(PixelBytes(pic), PixelBytes(expected));

    std::vector<unsigned char> magnitude = plane;
    ASSERT_TRUE(GradientMagnitude254(magnitude.data(), w, h));
    CPicture0 g = MakePicture(8, w, h);
    std::copy(plane.begin(), plane.end(), g.pBits.data());
    filter_reference::Gradient(g);
    // The magnitude form works in place on a copy of the plane. It is compared pixel by pixel with
    // the reference gradient, and the index y * s + x skips the row padding.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(magnitude[static_cast<std::size_t>(y * s + x)], At(g, x, y));
}

// The threshold is one above the first bin at which the running count reaches seventy percent of
// the total. With 10 at bin 51 and 10 at bin 214, the share is 0.5 at 51 and 1.0 at 214, giving
// 215. Adding 100 at bin 2 gives 110 of 130 = 0.85 by bin 2, hence 3. An empty histogram gives 1.
TEST(AutomaticThreshold, CountsBinsUntilSeventyPercentAndStaysInTheHistogram) {
    std::int64_t counts[kMagnitudeBins] = {};
    EXPECT_EQ(AutomaticThreshold(counts, 0), 1.0);
    counts[51] = 10;
    counts[214] = 10;
    EXPECT_EQ(AutomaticThreshold(counts, 20), 215.0);
    counts[0] = 7;
    counts[1] = 3;
    EXPECT_EQ(AutomaticThreshold(counts, 30), 215.0);  // 10/30 + 10/30 = 0.67 at bin 51
    counts[2] = 100;
    EXPECT_EQ(AutomaticThreshold(counts, 130), 3.0);
}

TEST(MirrorPad, ReflectsTwoRowsAndColumnsRepeatingTheEdge) {
    const std::int32_t r0[] = {1, 2, 3}, r1[] = {4, 5, 6};
    const std::int32_t* rows[] = {r0, r1};
    std::vector<std::int32_t> padded(6 * 7);
    // A 2 x 3 input becomes 6 x 7, with two rows and two columns added on each side. Along a row,
    // 1, 2, 3 turns into 2, 1, 1, 2, 3, 3, 2: the first added place repeats the edge value and the
    // second takes the next one in.
    MirrorPad(rows, 2, 3, padded.data());
    const std::vector<std::int32_t> expected = {5, 4, 4, 5, 6, 6, 5,   //  row -2 = row 1
                                                2, 1, 1, 2, 3, 3, 2,   //  row -1 = row 0
                                                2, 1, 1, 2, 3, 3, 2,   //
                                                5, 4, 4, 5, 6, 6, 5,   //
                                                5, 4, 4, 5, 6, 6, 5,   //  row 2 = row 1
                                                2, 1, 1, 2, 3, 3, 2};  // row 3 = row 0
    EXPECT_EQ(padded, expected);
}

// Away from the edges the padded contour sees the same derivatives as the plane contour.
TEST(DetectEdges, AgreesWithThePlaneContourInsideAndNeverLeavesItsHistogram) {
    const int w = 40, h = 34;
    CPicture0 pic = MakePicture(8, w, h), expected = MakePicture(8, w, h);
    testing_support::FillRandom(pic, 14);
    std::copy(pic.pBits.data(), pic.pBits.data() + pic.pBits.size(), expected.pBits.data());
    double t = 0;
    ASSERT_TRUE(DetectEdgesPicture(pic, t, 40.0));
    filter_reference::Contour(expected, 40.0);
    // Both loops run from 4 to six short of the far edge, leaving the border bands out of the
    // comparison.
    for (int y = 4; y < h - 5; ++y)
        for (int x = 4; x < w - 5; ++x)
            ASSERT_EQ(At(pic, x, y), At(expected, x, y)) << x << "," << y;

    // Levels far outside 0..255: the magnitudes pass the histogram's last bin.
    std::vector<std::int32_t> image(static_cast<std::size_t>(w * h)), out(image.size());
    std::vector<std::int32_t*> in(h), target(h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image[static_cast<std::size_t>(y * w + x)] = (x * 7 + y * 3) % 5 == 0 ? 2000000000 : -5;
        in[static_cast<std::size_t>(y)] = image.data() + y * w;
        target[static_cast<std::size_t>(y)] = out.data() + y * w;
    }
    double automatic = 0;
    ASSERT_TRUE(DetectEdges(in.data(), h, w, target.data(), automatic, 0));
    // The reported threshold stays between 1 and the bin count, and every output value is 0 or
    // 255.
    EXPECT_GE(automatic, 1.0);
    EXPECT_LE(automatic, kMagnitudeBins);
    for (std::int32_t v : out) EXPECT_TRUE(v == 0 || v == 255);
}

TEST(ChamferDistance, ThreeAlongFourAcrossAndSaturatesAt255) {
    CPicture0 pic = MakePicture(8, 7, 7);
    At(pic, 3, 3) = 255;
    // The 255 pixel becomes distance 0. A step along a row or column costs 3 and a diagonal step
    // costs 4, so (5, 4) is 3 + 4 = 7.
    ASSERT_TRUE(DistanceOnRoi8(pic, 0));
    EXPECT_EQ(At(pic, 3, 3), 0);
    EXPECT_EQ(At(pic, 4, 3), 3);
    EXPECT_EQ(At(pic, 4, 4), 4);
    EXPECT_EQ(At(pic, 5, 3), 6);
    EXPECT_EQ(At(pic, 5, 4), 7);
    EXPECT_EQ(At(pic, 0, 3), 255);  // the frame keeps 0 or 255
    // Along a row of 100: 3 x 97 = 291 is held at 255, never wrapped to a small distance.
    CPicture0 row = MakePicture(8, 100, 3);
    At(row, 1, 1) = 255;
    ASSERT_TRUE(DistanceOnRoi8(row, 0));
    // From the seed at x 1, x 85 is 84 steps away, giving 252, and x 86 reaches 255.
    EXPECT_EQ(At(row, 85, 1), 252);
    EXPECT_EQ(At(row, 86, 1), 255);
    EXPECT_EQ(At(row, 98, 1), 255);
    // ChamferStep keeps the smaller of its first value and the second plus the step, held at 255.
    // 253 + 4 = 257 is held at 255, so 254 stays; 252 + 4 = 256 gives 255; 10 + 3 = 13 beats 200.
    EXPECT_EQ(ChamferStep(254, 253, 4), 254);
    EXPECT_EQ(ChamferStep(255, 252, 4), 255);
    EXPECT_EQ(ChamferStep(200, 10, 3), 13);
}

TEST(ChamferDistance, EqualsThePlainPassesOnRandomObjects) {
    const std::string diff = filter_compare::Compare(
        [](CPicture0& p) {
            // Levels above 200 become 255 to leave a few objects, and the same change runs before
            // the reference passes so both sides start alike.
            for (unsigned char& v : p.pBits) v = v > 200 ? 255 : v;  // a few objects
            ASSERT_TRUE(DistanceOnRoi8(p, 1));
        },
        [](CPicture0& p) {
            for (unsigned char& v : p.pBits) v = v > 200 ? 255 : v;
            filter_reference::Chamfer(p);
        },
        {.large = false, .only8 = true});
    EXPECT_TRUE(diff.empty()) << diff;
}

TEST(CorrelateWindow, SubtractsTheMeanAsSignedValues) {
    // Image 4 x 2: window levels 10, 20 / 30, 40 (mean 25: -15, -5, 5, 15).
    const int w = 4, h = 2;
    const std::int64_t s = PlaneStride(w);
    std::vector<unsigned char> image(static_cast<std::size_t>(s * h), 0), templ(image.size(), 0);
    image[0] = 10, image[1] = 20, image[static_cast<std::size_t>(s)] = 30,
    image[static_cast<std::size_t>(s + 1)] = 40;
    templ = image;
    std::int32_t a[4];
    // The 2 x 2 window at (0, 0) yields each level minus the window mean of 25.
    SubtractMean(image.data(), h, w, 2, 2, 0, 0, a);
    EXPECT_EQ(std::vector<int>(a, a + 4), (std::vector<int>{-15, -5, 5, 15}));
    // sum a t = 500, sum a^2 = 500, sum t^2 = 3000.
    EXPECT_DOUBLE_EQ(CorrelateWindow(image.data(), h, w, templ.data(), 2, 2, 0, 0),
                     500.0 / std::sqrt(500.0 * 3000.0));
    // The denominator's 3000 is the sum of the template's raw squared levels (100 + 400 + 900 +
    // 1600). At x 2 the window holds only zeros, and at x 3 it runs past the width of 4; both give
    // 0.
    EXPECT_EQ(CorrelateWindow(image.data(), h, w, templ.data(), 2, 2, 2, 0), 0.0);  // flat window
    EXPECT_EQ(CorrelateWindow(image.data(), h, w, templ.data(), 2, 2, 3, 0), 0.0);  // outside
}

TEST(RunningHistogramFilter, EqualsSortedReflectedWindows) {
    // Window sizes include a zero in either direction, an even pair, and sizes far larger than the
    // picture, all checked at both bit depths.
    const std::pair<int, int> sizes[] = {{3, 3}, {5, 0}, {0, 7}, {4, 6}, {101, 2}, {9, 999}};
    for (const auto& size : sizes) {
        const int kx = size.first, ky = size.second;
        const std::string diff = filter_compare::Compare(
            [=](CPicture0& p) {
                ASSERT_TRUE(p.nBpp == 8 ? RunningHistogramFilter(p, kx, ky)
                                        : RunningHistogramFilterRgb(p, kx, ky));
            },
            [=](CPicture0& p) { filter_reference::RunningHistogram(p, kx, ky); }, {.large = false});
        EXPECT_TRUE(diff.empty()) << kx << "," << ky << ": " << diff;
    }
}

}  // namespace
