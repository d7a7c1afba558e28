// The levels table, the brightness offset, and the levels on the image and on the display.
#include "processing/levels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "picture/display_copy.h"
#include "platform/simd_dispatch.h"
#include "processing/byte_map.h"
#include "processing/filter_compare.h"
#include "processing/levels_table.h"
#include "processing/picture_fixture.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;
using testing_support::PixelBytes;

// Argument order differs from the record's: the brightness and the rectangle flag come last so
// that most calls can leave them out.
LevelsParams Levels(int inLow, int inHigh, int outLow, int outHigh, float gamma = 1.0f,
                    int brightness = 0, int useRoi = 1) {
    return LevelsParams{brightness, inLow, inHigh, outLow, outHigh, gamma, useRoi};
}

// LevelsTable is copied into a vector so that whole tables can be compared with EXPECT_EQ.
std::vector<int> Table(const LevelsParams& p) {
    LevelsTable t;
    BuildLevelsTable(p, t);
    return std::vector<int>(t, t + 256);
}

// The table written out step by step in double, for pictures and tables to be checked against.
int PlainTableValue(const LevelsParams& p, int v) {
    // Gamma 2 gives exponent 0.5, so v = 64 becomes sqrt(64 / 255) * 255 = 127.75, cut to 127.
    double e = 1.0 / p.gamma;
    // A gamma of zero, below zero, NaN or infinite falls back to exponent 1, the straight line;
    // !(gamma > 0) is also true for NaN.
    if (!(p.gamma > 0) || !std::isfinite(p.gamma)) e = 1.0;
    double o;
    // Equal input levels make a step: input 128 with output 30..200 gives 30 up to 128 and 200
    // above it.
    if (p.inLow == p.inHigh) {
        o = v <= p.inLow ? p.outLow : p.outHigh;
    } else if (p.outHigh >= p.outLow) {
        // Stretch 50..200 to 0..255: k = 1.7, so v = 125 gives 75 * 1.7 = 127.5, then 127.
        const double k = static_cast<double>(p.outHigh - p.outLow) / (p.inHigh - p.inLow);
        o = (v - p.inLow) * k + p.outLow;
        if (o < p.outLow) o = p.outLow;
        if (o > p.outHigh) o = p.outHigh;
    } else {
        const double k = static_cast<double>(p.outLow - p.outHigh) / (p.inHigh - p.inLow);
        // Output 200 down to 50 over input 100..200: k = 1.5, so v = 150 gives 50 * 1.5 + 50 =
        // 125; v = 50 gives 275, cut back to 200.
        o = (p.inHigh - v) * k + p.outHigh;
        if (o < p.outHigh) o = p.outHigh;
        if (o > p.outLow) o = p.outLow;
    }
    const double r = std::pow(o / 255, e) * 255;
    // Catches zero, negatives and NaN; pow of a negative base with a fractional exponent gives
    // NaN, and output levels below zero can produce such a base.
    if (!(r > 0)) return 0;
    return r >= 255 ? 255 : static_cast<int>(r);
}

int PlainMap(const LevelsParams& p, int v) {
    // The sum is taken in long long, so INT_MAX or INT_MIN brightness cannot overflow before the
    // clamp to 0..255.
    long long q = static_cast<long long>(v) + p.brightness;
    q = q < 0 ? 0 : (q > 255 ? 255 : q);
    return PlainTableValue(p, static_cast<int>(q));
}

struct TableCase {
    const char* what;
    LevelsParams levels;
    std::vector<std::pair<int, int>> values;  // (v, table[v])
};

TEST(LevelsTable, WorkedCases) {
    const TableCase cases[] = {
        {"start values: identity",
         Levels(0, 255, 0, 255),
         {{0, 0}, {1, 1}, {127, 127}, {255, 255}}},
        {"Out1 255, Out2 0: inverted", Levels(0, 255, 255, 0), {{0, 255}, {100, 155}, {255, 0}}},
        {"stretch 50..200",
         Levels(50, 200, 0, 255),
         {{0, 0}, {50, 0}, {125, 127}, {200, 255}, {240, 255}}},
        {"output 100..150", Levels(0, 255, 100, 150), {{0, 100}, {255, 150}, {128, 125}}},
        {"gamma 2: square root", Levels(0, 255, 0, 255, 2.0f), {{0, 0}, {64, 127}, {255, 255}}},
        {"gamma 0.5: square", Levels(0, 255, 0, 255, 0.5f), {{128, 64}, {255, 255}, {16, 1}}},
        {"inverted with input 100..200",
         Levels(100, 200, 200, 50),
         {{50, 200}, {100, 200}, {150, 125}, {200, 50}, {250, 50}}},
    };
    for (const TableCase& c : cases) {
        const std::vector<int> t = Table(c.levels);
        // Each pair is checked on its own, so one message names the case and the level that
        // failed.
        for (auto [v, want] : c.values) EXPECT_EQ(t[v], want) << c.what << " at " << v;
    }
    // The start values give the identity at every level, the inversion its mirror.
    const std::vector<int> id = Table(Levels(0, 255, 0, 255)), inv = Table(Levels(0, 255, 255, 0));
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(id[v], v);
        EXPECT_EQ(inv[v], 255 - v);
    }
}

// The table and the map are compared with the double arithmetic at every level for 300 random
// settings.
TEST(LevelsTable, EveryTableFollowsThePlainArithmetic) {
    testing_support::Lcg rng(5);
    for (int i = 0; i < 300; ++i) {
        const int a = rng.Uniform(0, 255), b = rng.Uniform(0, 255);
        // The last gamma is 128 divided by a random integer from 13 to 127, a ratio between about
        // 1 and about 9.8.
        const float gammas[] = {0.1f,  127.0f / 128.0f,
                                1.0f,  1.7f,
                                10.0f, 128.0f / static_cast<float>(rng.Uniform(13, 127))};
        // min and max keep the input low at or below the input high, with equal values when a
        // equals b; the output levels come in either order, so every branch of the plain
        // arithmetic is exercised.
        LevelsParams p = Levels(std::min(a, b), std::max(a, b), rng.Uniform(0, 255),
                                rng.Uniform(0, 255), gammas[i % 6], rng.Uniform(-128, 127));
        const std::vector<int> t = Table(p);
        LevelsTable map;
        BuildLevelsMap(p, map);
        for (int v = 0; v < 256; ++v) {
            ASSERT_EQ(t[v], PlainTableValue(p, v)) << i << " at " << v;
            // The map must equal the table after the brightness has been added and clamped, as
            // PlainMap does it.
            ASSERT_EQ(map[v], PlainMap(p, v)) << i << " at " << v;
        }
    }
}

// Settings the page never makes, which must still give a sound table.
TEST(LevelsTable, UnusableGammaLeavesTheLevelsStraight) {
    // Gamma 1 gives the reference; every unusable gamma must give the same table.
    const std::vector<int> straight = Table(Levels(20, 220, 10, 240, 1.0f));
    for (float gamma : {0.0f, -1.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity()})
        EXPECT_EQ(Table(Levels(20, 220, 10, 240, gamma)), straight) << gamma;
    // The zero-filled record (all levels 0, gamma 0) maps everything to black.
    EXPECT_EQ(Table(LevelsParams{}), std::vector<int>(256, 0));
}

TEST(LevelsTable, EqualInputLevelsMakeAStep) {
    const struct { int outLow, outHigh; } outs[] = {{0, 255}, {255, 0}, {30, 200}};
    for (auto o : outs) {
        const std::vector<int> t = Table(Levels(128, 128, o.outLow, o.outHigh));
        for (int v = 0; v < 256; ++v)
            EXPECT_EQ(t[v], v <= 128 ? o.outLow : o.outHigh)
                << o.outLow << "," << o.outHigh << " at " << v;
    }
    // With both input levels 0, only v = 0 is at or below the step, so level 1 already gets the
    // output high.
    EXPECT_EQ(Table(Levels(0, 0, 0, 255))[0], 0);
    EXPECT_EQ(Table(Levels(0, 0, 0, 255))[1], 255);
    // With both input levels 255, every level is at or below the step, so even 255 gets the output
    // low of 0.
    EXPECT_EQ(Table(Levels(255, 255, 0, 255))[255], 0);
}

TEST(LevelsTable, OutputLevelsOutsideTheByteRangeAreLimited) {
    // The output levels -100 and 400 stretch past the byte range; the clamps in the table keep
    // each entry inside 0..255, and the rising check shows that no value wraps.
    const std::vector<int> t = Table(Levels(0, 255, -100, 400));
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[255], 255);
    for (int v = 1; v < 256; ++v) EXPECT_GE(t[v], t[v - 1]) << "no wrap at " << v;
}

TEST(LevelsMap, BrightnessSaturatesBeforeTheTable) {
    const LevelsParams stretch = Levels(50, 200, 0, 255, 1.3f);
    LevelsTable table, map;
    BuildLevelsTable(stretch, table);
    const struct {
        int brightness, v, index;
    } cases[] = {{100, 200, 255}, {100, 100, 200},   {-100, 50, 0},     {-128, 127, 0},
                 {127, 200, 255}, {INT_MAX, 0, 255}, {INT_MIN, 255, 0}, {0, 77, 77}};
    for (auto c : cases) {
        LevelsParams p = stretch;
        p.brightness = c.brightness;
        BuildLevelsMap(p, map);
        EXPECT_EQ(map[c.v], table[c.index]) << c.brightness << " on " << c.v;
    }
}

// The levels on the image: the rectangle, the views, and the plain loop on random pictures.
TEST(ApplyLevelsToImage, ChangesOnlyTheProcessingRectangle) {
    CPicture0 pic = MakePicture(8, 30, 25);
    testing_support::FillRandom(pic, 3);
    CPicture0 before = testing_support::ClonePicture(pic);
    testing_support::SetRect(pic, 10, 10, 20, 20);
    // Output 255 down to 0 over the full input is the inversion, so every changed byte is 255
    // minus its old value.
    ApplyLevelsToImage(pic, Levels(0, 255, 255, 0));
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
            // The rectangle is exclusive at its far edges: columns and rows 10 to 19 change.
            ASSERT_EQ(At(pic, x, y), inside ? 255 - At(before, x, y) : At(before, x, y))
                << x << "," << y;
        }
    // Without the rectangle flag the whole picture changes.
    ApplyLevelsToImage(pic, Levels(0, 255, 255, 0, 1.0f, 0, 0));
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
            ASSERT_EQ(At(pic, x, y), inside ? At(before, x, y) : 255 - At(before, x, y));
        }
}

TEST(ApplyLevelsToImage, ViewsChooseTheBytes) {
    const struct {
        int channel;
        // Bytes are in blue, green, red order: view 1 changes only red, view 2 only green, view 3
        // only blue, and view 4 changes nothing.
        bool changed[3];  // blue, green, red
    } views[] = {{0, {true, true, true}},
                 {1, {false, false, true}},
                 {2, {false, true, false}},
                 {3, {true, false, false}},
                 {4, {false, false, false}}};
    for (auto v : views) {
        CPicture0 pic = MakePicture(24, 9, 7);
        testing_support::FillRandom(pic, 9);
        const CPicture0 before = testing_support::ClonePicture(pic);
        pic.nChannel = v.channel;
        ApplyLevelsToImage(pic, Levels(0, 255, 255, 0));
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(At(pic, x, y, c),
                              v.changed[c] ? 255 - At(before, x, y, c) : At(before, x, y, c))
                        << "view " << v.channel << " byte " << c;
    }
}

TEST(ApplyLevelsToImage, WithoutPixelsNothingHappens) {
    CPicture0 empty;
    ApplyLevelsToImage(empty, Levels(0, 255, 255, 0));
    CPicture0 pic = MakePicture(8, 4, 4);
    // A picture with a size but an emptied buffer must be left empty, not written to.
    pic.pBits.Reset();
    ApplyLevelsToImage(pic, Levels(0, 255, 255, 0));
    EXPECT_TRUE(pic.pBits.empty());
}

// The plain loop: every pixel of the rectangle, byte by byte, through the plain table.
void PlainLevelsOnImage(CPicture0& pic, const LevelsParams& p) {
    // Without the rectangle flag, the whole picture is used.
    int x1 = 0, y1 = 0, x2 = pic.nWidth, y2 = pic.nHeight;
    if (p.useRoi) {
        // The rectangle is clipped to the picture before the loop, so edges outside it are never
        // read.
        x1 = std::max(pic.nRoiX1, 0), y1 = std::max(pic.nRoiY1, 0);
        x2 = std::min(pic.nRoiX2, pic.nWidth), y2 = std::min(pic.nRoiY2, pic.nHeight);
    }
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            if (pic.nBpp == 8) {
                At(pic, x, y) = static_cast<unsigned char>(PlainMap(p, At(pic, x, y)));
                continue;
            }
            // View 4 leaves 24-bit pixels untouched, and views 1 to 3 pick byte 3 minus the view:
            // view 1 gives byte 2, red.
            if (pic.nChannel == 4) continue;
            for (int c = 0; c < 3; ++c)
                if (pic.nChannel == 0 || c == 3 - pic.nChannel)
                    At(pic, x, y, c) = static_cast<unsigned char>(PlainMap(p, At(pic, x, y, c)));
        }
}

// Cases cover the identity, a stretch with gamma below 1, an inversion with negative brightness,
// equal input levels with the rectangle flag off, and a reversed output with brightness 127.
const LevelsParams kRandomCases[] = {
    Levels(0, 255, 0, 255, 1.0f, 0),
    Levels(30, 220, 0, 255, 0.7f, 12),
    Levels(0, 255, 255, 0, 2.5f, -40),
    Levels(100, 100, 20, 240, 1.0f, 5, 0),
    Levels(60, 90, 250, 3, 127.0f / 128.0f, 127, 1),
};

TEST(ApplyLevelsToImage, SameBytesAsThePlainLoop) {
    for (const LevelsParams& p : kRandomCases) {
        // An empty string from the comparison means that both functions left the same bytes.
        const std::string diff =
            filter_compare::Compare([p](CPicture0& pic) { ApplyLevelsToImage(pic, p); },
                                    [p](CPicture0& pic) { PlainLevelsOnImage(pic, p); });
        EXPECT_TRUE(diff.empty()) << diff;
    }
}

// The display: the source, the work rectangle, the copy and the picture left alone.
TEST(ApplyLevelsToDisplay, MapsACopyOfThePixelsInTheWorkRectangle) {
    CPicture0 pic = MakePicture(8, 12, 10);
    testing_support::FillRandom(pic, 21);
    const std::vector<unsigned char> before = PixelBytes(pic);
    testing_support::SetRect(pic, 2, 3, 9, 8);
    ASSERT_TRUE(ApplyLevelsToDisplay(pic, Levels(0, 255, 255, 0)));
    // The display step writes only pAdjustedBits; the pixels stay as they were.
    EXPECT_EQ(PixelBytes(pic), before) << "the pixels stay";
    ASSERT_EQ(pic.pAdjustedBits.size(), pic.pBits.size());
    const std::int64_t stride = pic.Stride(8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 2 && x < 9 && y >= 3 && y < 8;
            const int src = At(pic, x, y);
            // The 8-bit adjusted copy uses the picture's stride; outside the rectangle it holds
            // the source bytes unchanged.
            ASSERT_EQ(pic.pAdjustedBits[y * stride + x], inside ? 255 - src : src) << x << "," << y;
        }
    // Without the rectangle flag the visible rectangle is the work rectangle.
    pic.nVisX1 = 0, pic.nVisY1 = 0, pic.nVisX2 = 5, pic.nVisY2 = 2;
    ASSERT_TRUE(ApplyLevelsToDisplay(pic, Levels(0, 255, 255, 0, 1.0f, 0, 0)));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x < 5 && y < 2;
            const int src = At(pic, x, y);
            ASSERT_EQ(pic.pAdjustedBits[y * stride + x], inside ? 255 - src : src) << x << "," << y;
        }
}

TEST(ApplyLevelsToDisplay, ChannelViewMapsTheChannelCopy) {
    CPicture0 pic = MakePicture(24, 10, 6);
    testing_support::FillRandom(pic, 4);
    // View 2 maps the green channel copy, so each adjusted byte is 255 minus the green byte, byte
    // 1 of the pixel.
    pic.nChannel = 2;
    UpdateDisplayCopy(pic);
    ASSERT_FALSE(pic.pDispBits.empty());
    const std::vector<unsigned char> before = PixelBytes(pic);
    ASSERT_TRUE(ApplyLevelsToDisplay(pic, Levels(0, 255, 255, 0)));
    EXPECT_EQ(PixelBytes(pic), before);
    // The channel copy is 8 bits deep, so its rows use the 8-bit stride for 10 pixels, not the
    // picture's 24-bit one.
    const std::int64_t stride8 = platform::DibStride(8, 10);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(pic.pAdjustedBits[y * stride8 + x], 255 - At(pic, x, y, 1)) << x << "," << y;
}

TEST(ApplyLevelsToDisplay, ZoomedOutMapsTheReducedCopyInReducedPixels) {
    CPicture0 pic = MakePicture(24, 40, 20);
    testing_support::FillRandom(pic, 8);
    pic.fZoom = 0.5f;
    UpdateDisplayCopy(pic);
    ASSERT_EQ(pic.nDispWidth, 20);
    // At zoom 0.5 the rectangle is halved into display pixels, and the adjusted copy is compared
    // with pDispBits, not with the pixels.
    testing_support::SetRect(pic, 10, 4, 30, 20);  // reduced: 5, 2 .. 15, 10
    ASSERT_TRUE(ApplyLevelsToDisplay(pic, Levels(0, 255, 255, 0)));
    const std::int64_t stride = platform::DibStride(24, 20);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = static_cast<std::size_t>(y * stride + 3 * x + c);
                const bool inside = x >= 5 && x < 15 && y >= 2 && y < 10;
                ASSERT_EQ(pic.pAdjustedBits[i], inside ? 255 - pic.pDispBits[i] : pic.pDispBits[i]);
            }
}

TEST(ApplyLevelsToDisplay, AShortAdjustedCopyIsReplacedNotOverrun) {
    CPicture0 pic = MakePicture(24, 33, 17);
    testing_support::FillRandom(pic, 2);
    // A 16-byte buffer is far shorter than the picture; the identity levels then show that the
    // whole buffer was replaced and copied in full.
    pic.pAdjustedBits.Allocate(16);
    ASSERT_TRUE(ApplyLevelsToDisplay(pic, Levels(0, 255, 0, 255)));
    ASSERT_EQ(pic.pAdjustedBits.size(), pic.pBits.size());
    EXPECT_EQ(0, std::memcmp(pic.pAdjustedBits.data(), pic.pBits.data(), pic.pBits.size()));
}

TEST(ApplyLevelsToDisplay, NothingWithoutASource) {
    CPicture0 pic = MakePicture(24, 8, 8);
    pic.nChannel = 3;  // a channel view without its copy
    // The call still reports true, but leaves no adjusted copy when there is no source: a channel
    // view without its copy, or a depth of 1 bit.
    ASSERT_TRUE(ApplyLevelsToDisplay(pic, Levels(0, 255, 255, 0)));
    EXPECT_TRUE(pic.pAdjustedBits.empty());
    CPicture0 one = MakePicture(8, 8, 8);
    one.nBpp = 1;
    ASSERT_TRUE(ApplyLevelsToDisplay(one, Levels(0, 255, 255, 0)));
    EXPECT_TRUE(one.pAdjustedBits.empty());
}

// The display copy through the fast loop and through the plain one, on random pictures and
// every view (the channel views map their 8-bit channel copy).
TEST(ApplyLevelsToDisplay, SameBytesAsThePlainLoop) {
    for (const LevelsParams& p : kRandomCases) {
        // Each side turns the picture into an 8-bit channel picture or a clone, so the comparison
        // sees only the mapped display bytes.
        auto asPicture = [](CPicture0& pic, bool fast, const LevelsParams& lv) {
            UpdateDisplayCopy(pic);
            const bool channel = pic.nBpp == 24 && pic.nChannel != 0;
            CPicture0 view = channel ? MakePicture(8, pic.nWidth, pic.nHeight)
                                     : testing_support::ClonePicture(pic);
            // The channel copy is taken to have the same layout as a new 8-bit picture of the same
            // size.
            if (channel) std::memcpy(view.pBits.data(), pic.pDispBits.data(), view.pBits.size());
            testing_support::SetRect(view, pic.nRoiX1, pic.nRoiY1, pic.nRoiX2, pic.nRoiY2);
            if (fast) {
                ApplyLevelsToDisplay(pic, lv);
                std::memcpy(view.pBits.data(), pic.pAdjustedBits.data(), view.pBits.size());
            } else {
                LevelsParams all = lv;
                // The fast side has its visible rectangle set to the whole picture, so the plain
                // side uses the rectangle flag over the whole picture to match.
                if (!lv.useRoi) {  // the visible rectangle: here the whole picture
                    all.useRoi = 1;
                    testing_support::SetRect(view, 0, 0, pic.nWidth, pic.nHeight);
                }
                PlainLevelsOnImage(view, all);
            }
            // The picture is replaced by the view, so the comparison reads the mapped bytes.
            pic = std::move(view);
        };
        const std::string diff = filter_compare::Compare(
            [p, asPicture](CPicture0& pic) {
                pic.nVisX2 = pic.nWidth, pic.nVisY2 = pic.nHeight;
                asPicture(pic, true, p);
            },
            [p, asPicture](CPicture0& pic) { asPicture(pic, false, p); });
        EXPECT_TRUE(diff.empty()) << diff;
    }
}

}  // namespace

namespace {

// The one-pass copy gives what a copy followed by the in-place map gives, for every set of
// changed bytes and rectangles that reach past the block.
TEST(CopyWithByteMap, SameAsACopyThenTheMap) {
    LevelsTable map;
    BuildLevelsMap(Levels(10, 240, 250, 5, 1.3f, 7), map);
    // Sets of changed bytes from none to all three, with rectangles fully inside, partly inside,
    // reaching past the block on every side, and of zero width.
    const BytePlanes planeSets[] = {{}, {1, {1, 0, 0}}, {2, {0, 2, 0}}, {3, {0, 1, 2}}};
    const PixelRect rects[] = {{0, 0, 23, 9}, {3, 2, 17, 8}, {-5, -5, 50, 50}, {4, 4, 4, 9}};
    for (const BytePlanes& planes : planeSets)
        for (const PixelRect& r : rects) {
            CPicture0 pic = MakePicture(24, 23, 9);
            testing_support::FillRandom(pic, 12);
            CPicture0 expected = testing_support::ClonePicture(pic);
            ApplyByteMap(PicturePixels(expected), r, planes, map);
            platform::ByteBuffer out;
            ASSERT_TRUE(out.Allocate(pic.pBits.size()));
            // The output buffer is compared in full, so the copy has to write every byte,
            // including those outside the rectangle and those not mapped.
            const PixelBlock dst = BlockOver(out, 24, 23, 9);
            CopyWithByteMap(PicturePixels(pic), dst, r, planes, map);
            ASSERT_EQ(0, std::memcmp(out.data(), expected.pBits.data(), out.size()))
                << planes.count << " bytes, rect " << r.x1 << "," << r.y1;
        }
}

}  // namespace

// Every byte value through a map without any pattern, in runs of every length up to 100 at every
// start, on both vector units: the shuffle lookups and the byte-wise tail give the map's bytes.
TEST(ApplyByteMap, EveryValueOfEveryRunGetsItsMapEntry) {
    std::uint8_t map[256];
    // A fixed table built by arithmetic, so that no rule a kernel could follow would happen to
    // match it.
    for (int v = 0; v < 256; ++v) map[v] = static_cast<std::uint8_t>((v * 167 + 91) % 256 ^ 0x5A);
    std::vector<unsigned char> bytes(512);
    // For i below 256, i * 37 mod 256 runs through every byte value once, since 37 is odd, so runs
    // of 256 bytes or more hold each value.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>((i * 37 + i / 256) % 256);
    for (bool wide : {true, false}) {
        SetWideVectors(wide);
        // Lengths from 5 to 500 bytes in steps of 5 cross each vector width, so the full lookups
        // and the byte-wise tail are both exercised.
        for (int width = 1; width <= 100; ++width) {
            std::vector<unsigned char> row(bytes.begin(), bytes.begin() + width * 5);
            // The loop below checks all width * 5 bytes, so the block and the rectangle must cover
            // each of them.
            const PixelBlock px{row.data(), width, width, 5, 1};
            ApplyByteMap(px, PixelRect{0, 0, width, 5}, BytePlanes{1, {0, 0, 0}}, map);
            for (int i = 0; i < width * 5; ++i)
                ASSERT_EQ(row[i], map[bytes[i]]) << "byte " << i << " width " << width;
        }
    }
    // The wide vector units are switched back on for the tests that follow.
    SetWideVectors(true);
}
