// Drawing pictures into a memory surface (QImage + QPainter), checked pixel by pixel.
#include "picture/draw/draw_picture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>

#include "picture/display_copy.h"
#include "support/draw_surface.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;

// The surface is filled with this before each draw; ExpectDrawn demands it everywhere outside the
// picture's area.
constexpr QRgb kBackground = 0xFF123456;
// A small surface, so the placements below run pictures off every edge.
constexpr int kSurfaceW = 14, kSurfaceH = 11;

// Each call gets a new surface filled with kBackground.
QImage Draw(const std::function<void(platform::DeviceContext&)>& draw) {
    return testing_support::DrawOnSurface(kSurfaceW, kSurfaceH, kBackground, draw);
}

// A colour table unlike the grey ramp.
void Colourise(CPicture0& pic) {
    // A table unlike the grey ramp, so an 8-bit draw that ignored it and drew grey would fail.
    for (int i = 0; i < 256; ++i) {
        pic.pbi->bmiColors[i] =
            platform::RgbQuad{static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i / 2),
                              static_cast<std::uint8_t>(i), 0};
    }
}

// The table entry as an opaque Qt colour, the form QImage::pixel reports.
QRgb PaletteColour(const CPicture0& pic, int index) {
    const platform::RgbQuad& q = pic.pbi->bmiColors[index];
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// The colour the picture shows at (x, y) of its own pixels, y from the bottom.
using ColourAt = std::function<QRgb(int x, int y)>;

// Every surface pixel: the picture's colour inside its drawn w*m x h*m area at (x0, y0), the
// background elsewhere.
void ExpectDrawn(const QImage& image, int x0, int y0, int w, int h, int m, const ColourAt& colour,
                 const std::string& what) {
    for (int sy = 0; sy < kSurfaceH; ++sy) {
        for (int sx = 0; sx < kSurfaceW; ++sx) {
            const int dx = sx - x0, dy = sy - y0;
            const bool inside = dx >= 0 && dy >= 0 && dx < w * m && dy < h * m;
            // dy counts down from the top of the drawn area, but picture rows count from the
            // bottom, so surface row dy shows picture row h - 1 - dy / m; dividing by m maps each
            // m by m block to one source pixel.
            const QRgb want = inside ? colour(dx / m, h - 1 - dy / m) : kBackground;
            ASSERT_EQ(image.pixel(sx, sy), want) << what << " at surface " << sx << "," << sy;
        }
    }
}

struct Placement {
    int x0, y0;
};

// Offsets include negative ones and (13, 10), the last surface pixel, so drawing must clip on
// every side.
const Placement kPlacements[] = {{0, 0}, {3, 2}, {-2, -1}, {11, 9}, {-3, 8}, {13, 10}};

TEST(DrawPicture, EveryZoomDrawsTheRightPixels) {
    for (int bits : {8, 24}) {
        for (int w : {1, 2, 3, 5}) {
            for (int h : {1, 2, 3}) {
                for (float zoom : {1.0f, 2.0f, 4.0f}) {
                    for (const Placement& p : kPlacements) {
                        CPicture0 pic = MakePicture(bits, w, h, [](int x, int y, int k) {
                            // A distinct value for each pixel and byte, wrapping mod 256, so a
                            // swapped or shifted byte shows.
                            return static_cast<std::uint8_t>(40 * x + 90 * y + 70 * k + 5);
                        });
                        if (bits == 8) Colourise(pic);
                        pic.fZoom = zoom;
                        pic.nX0 = p.x0;
                        pic.nY0 = p.y0;
                        const QImage image = Draw([&](auto& dc) { DrawPicture(dc, pic); });
                        const ColourAt colour = [&](int x, int y) {
                            if (bits == 8) return PaletteColour(pic, At(pic, x, y, 0));
                            // 24-bit pixels are stored blue, green, red, so qRgb takes bytes 2, 1
                            // and 0.
                            return qRgb(At(pic, x, y, 2), At(pic, x, y, 1), At(pic, x, y, 0));
                        };
                        // The zoom cast to int is the size of the block each pixel must fill.
                        ExpectDrawn(image, p.x0, p.y0, w, h, static_cast<int>(zoom), colour,
                                    std::to_string(bits) + "-bit " + std::to_string(w) + "x" +
                                        std::to_string(h) + " zoom " + std::to_string(zoom));
                    }
                }
            }
        }
    }
}

TEST(DrawPicture, ChannelViewDrawsTheChannelAsGreyAtEveryZoomFromOne) {
    for (int w : {1, 3, 5}) {
        for (float zoom : {1.0f, 2.0f}) {
            CPicture0 pic = MakePicture(24, w, 2, [](int x, int y, int k) {
                return static_cast<std::uint8_t>(30 * x + 100 * y + 50 * k);
            });
            // Channel 2 shows byte 1, the green byte, as the checks below expect.
            pic.nChannel = 2;
            pic.fZoom = zoom;
            pic.nX0 = 1;
            pic.nY0 = 2;
            // The channel copy has to be built before drawing; drawing a channel view without it
            // shows nothing.
            UpdateDisplayCopy(pic);
            const QImage image = Draw([&](auto& dc) { DrawPicture(dc, pic); });
            ExpectDrawn(
                image, 1, 2, w, 2, static_cast<int>(zoom),
                [&](int x, int y) {
                    const int g = At(pic, x, y, 1);
                    return qRgb(g, g, g);
                },
                "green view");
        }
    }
}

TEST(DrawPicture, BelowZoomOneDrawsTheReducedCopyInGrey) {
    // 9 x 6 at 1:2 gives a 4 x 3 copy drawn 1:1; an 8-bit colour table is not used there.
    for (int bits : {8, 24}) {
        for (const Placement& p : kPlacements) {
            CPicture0 pic = MakePicture(bits, 9, 6, [](int x, int y, int k) {
                return static_cast<std::uint8_t>(25 * x + 40 * y + 9 * k);
            });
            if (bits == 8) Colourise(pic);
            pic.fZoom = 0.5f;
            pic.nX0 = p.x0;
            pic.nY0 = p.y0;
            UpdateDisplayCopy(pic);
            const QImage image = Draw([&](auto& dc) { DrawPicture(dc, pic); });
            ExpectDrawn(
                image, p.x0, p.y0, 4, 3, 1,
                [&](int x, int y) {
                    if (bits == 8) {
                        // The sample is taken at (2x, 2y); the 8-bit index itself is drawn as
                        // grey.
                        const int v = At(pic, 2 * x, 2 * y, 0);
                        return qRgb(v, v, v);
                    }
                    return qRgb(At(pic, 2 * x, 2 * y, 2), At(pic, 2 * x, 2 * y, 1),
                                At(pic, 2 * x, 2 * y, 0));
                },
                "reduced");
        }
    }
}

TEST(DrawPicture, AdjustedBufferTakesThePlaceOfThePixels) {
    CPicture0 pic = MakePicture(8, 3, 2, [](int x, int, int) { return x; });
    // A buffer as large as the pixels, filled with 200; with bAdjusted set it must be drawn in
    // place of the 0, 1, 2 ramp.
    pic.pAdjustedBits.Allocate(pic.pBits.size());
    for (std::size_t i = 0; i < pic.pAdjustedBits.size(); ++i) pic.pAdjustedBits[i] = 200;
    pic.bAdjusted = 1;
    const QImage image = Draw([&](auto& dc) { DrawPicture(dc, pic); });
    ExpectDrawn(
        image, 0, 0, 3, 2, 1, [](int, int) { return qRgb(200, 200, 200); }, "adjusted");
}

TEST(DrawPicture, NothingWithoutTheBufferItNeeds) {
    // 1:20 of a 70-pixel-wide picture: a copy of width 0.
    CPicture0 narrow = MakePicture(8, 70, 60, [](int, int, int) { return 9; });
    narrow.fZoom = 0.05f;
    UpdateDisplayCopy(narrow);
    // 70 times 0.05 is 3.5, which truncates to a copy of width 0.
    ASSERT_EQ(narrow.nDispWidth, 0);
    // Adjusted drawing without an adjusted buffer.
    CPicture0 adjusted = MakePicture(24, 4, 4, [](int, int, int) { return 9; });
    adjusted.bAdjusted = 1;
    // All three go on one surface, and none of them may change any pixel.
    const QImage image = Draw([&](auto& dc) {
        DrawPicture(dc, narrow);
        DrawPicture(dc, adjusted);
        // A default record, with no header and no pixels.
        DrawPicture(dc, CPicture0{});
    });
    // Zero width and height: every pixel must stay background, so the colour function is never
    // called and may be null.
    ExpectDrawn(image, 0, 0, 0, 0, 1, nullptr, "nothing");
}

// The pictures the claim holds for are exactly those DrawPicture covers at 1:1: each case is
// drawn and its rectangle checked for background.
TEST(PictureCoversItsRect, TrueExactlyWhenEveryPixelOfTheRectangleIsDrawn) {
    struct Case {
        const char* what;
        std::function<void(CPicture0&)> change;
        bool covers;
    };
    const Case cases[] = {
        {"24-bit at 1:1", [](CPicture0&) {}, true},
        {"8-bit at 1:1", [](CPicture0&) {}, true},
        {"at 2:1", [](CPicture0& p) { p.fZoom = 2.0f; }, false},
        {"at 1:2", [](CPicture0& p) { p.fZoom = 0.5f; }, false},
        {"pixels too short", [](CPicture0& p) { p.pBits.Allocate(p.pBits.size() - 1); }, false},
        {"adjusted without its buffer", [](CPicture0& p) { p.bAdjusted = 1; }, false},
        {"channel view without its copy", [](CPicture0& p) { p.nChannel = 1; }, false},
        {"channel view with its copy",
         [](CPicture0& p) {
             p.nChannel = 1;
             UpdateDisplayCopy(p);
         },
         true},
        {"no header", [](CPicture0& p) { p.pbi = nullptr; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the case named "8-bit at 1:1" gets an 8-bit picture; all others are 24-bit.
        const int bits = std::string(c.what).rfind("8-bit", 0) == 0 ? 8 : 24;
        CPicture0 pic = MakePicture(bits, 5, 4, [](int x, int y, int k) {
            return static_cast<std::uint8_t>(1 + 20 * x + 50 * y + k);
        });
        pic.nX0 = 2;
        pic.nY0 = 3;
        c.change(pic);
        EXPECT_EQ(PictureCoversItsRect(pic), c.covers);
        // Only the covering cases are drawn; for them every pixel of the 5 by 4 rectangle at (2,
        // 3) must differ from the background.
        if (!c.covers) continue;
        const QImage image = Draw([&](auto& dc) { DrawPicture(dc, pic); });
        for (int y = 3; y < 3 + 4; ++y)
            for (int x = 2; x < 2 + 5; ++x)
                ASSERT_NE(image.pixel(x, y), kBackground) << x << "," << y;
    }
}

TEST(DrawPictureScaled, StretchesThePicturesOwnPixels) {
    CPicture0 pic = MakePicture(24, 3, 2, [](int x, int y, int k) {
        return static_cast<std::uint8_t>(60 * x + 100 * y + 20 * k);
    });
    pic.nChannel = 1;  // printing ignores the channel view and the zoom
    pic.fZoom = 0.5f;
    // The channel copy is built so that the test shows scaled drawing does not use it.
    UpdateDisplayCopy(pic);
    pic.nX0 = 2;
    pic.nY0 = 1;
    const ColourAt colour = [&](int x, int y) {
        return qRgb(At(pic, x, y, 2), At(pic, x, y, 1), At(pic, x, y, 0));
    };
    // Scales 1 and 2 become the block size in ExpectDrawn; the origin (2, 1) is kept either way.
    ExpectDrawn(Draw([&](auto& dc) { DrawPictureScaled(dc, pic, 1.0f); }), 2, 1, 3, 2, 1, colour,
                "scale 1");
    ExpectDrawn(Draw([&](auto& dc) { DrawPictureScaled(dc, pic, 2.0f); }), 2, 1, 3, 2, 2, colour,
                "scale 2");
    // At 0.1 the 3 by 2 picture draws nothing at all.
    ExpectDrawn(Draw([&](auto& dc) { DrawPictureScaled(dc, pic, 0.1f); }), 2, 1, 0, 0, 1, colour,
                "scale 0.1: nothing");
}

}  // namespace
