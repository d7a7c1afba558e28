/*
 * Checks the object finder on small 8- and 24-bit pictures drawn from strings, whose first string
 * is the top row, by comparing the listed records (box x1..x2 and y1..y2, pixel count S1, box area
 * S2, q and threshold Lim) with exact values. Parameterised tables cover thresholds, the strict
 * area limits and the rectangle. Single tests cover polarity from the above ratio, channel views,
 * the inside test, append mode, threshold series and the list capacity. Three randomised tests
 * then compare the finder with a plain scan using the linear inside test, with a 4-connected
 * labelling of isolated shapes, and with a series run one search after another.
 */
#include "processing/object_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "picture/global_state.h"
#include "processing/flood_fill.h"
#include "processing/object_list.h"
#include "support/object_maker.h"

namespace {

using testing_support::Bgr;
using testing_support::Picture24;
using testing_support::Picture8;
using testing_support::Rec;
using testing_support::Records;

using testing_support::kThreeBlobs;

// An object only in the last column, found after another object is already listed.
const std::vector<std::string> kLastColumn = {
    ".........#",
    ".........#",
    "..##......",
};

// A C-shaped object whose box holds a small object.
const std::vector<std::string> kBlobInsideBox = {
    "..........", ".#####....", ".#........", ".#..#.....",
    ".#........", ".#####....", "..........",
};

// One table row: the picture, its polarity, the threshold, the area limits (both exclusive on S2),
// an optional rectangle and the expected records in list order.
struct Case8 {
    const char* name;
    std::vector<std::string> rows;
    bool inverted;  // dark objects on a bright ground
    int threshold, areaMin, areaMax;
    int roi[4];  // x1, y1, x2, y2; x2 = 0 for the whole picture
    std::vector<Rec> expected;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const Case8& c, std::ostream* os) {
    *os << c.name;
}

class Finder8 : public testing::TestWithParam<Case8> {};

TEST_P(Finder8, FindsExactRecords) {
    const Case8& c = GetParam();
    CPicture0 pic = c.inverted ? Picture8(c.rows, 200, 10) : Picture8(c.rows);
    // With roi[2] equal to 0 the picture keeps its own rectangle.
    if (c.roi[2] != 0) {
        pic.nRoiX1 = c.roi[0];
        pic.nRoiY1 = c.roi[1];
        pic.nRoiX2 = c.roi[2];
        pic.nRoiY2 = c.roi[3];
    }
    // First index 0: the inside test looks at every listed record.
    EXPECT_EQ(FindObjects(pic, c.threshold, c.areaMin, c.areaMax, 0), FindResult::kDone);
    EXPECT_EQ(Records(pic), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, Finder8,
    testing::Values(
        Case8{"BrightBlobsInScanOrder",
              kThreeBlobs,
              false,
              100,
              -1,
              1000,
              {},
              {{4, 6, 1, 1, 3, 0, 1, 100}, {7, 7, 2, 3, 2, 0, 1, 100}, {1, 2, 3, 4, 4, 1, 1, 100}}},
        Case8{"DarkBlobsOnBrightGround",
              kThreeBlobs,
              true,
              100,
              -1,
              1000,
              {},
              {{4, 6, 1, 1, 3, 0, 1, 100}, {7, 7, 2, 3, 2, 0, 1, 100}, {1, 2, 3, 4, 4, 1, 1, 100}}},
        // S2 = 0 fails minimum 0; the comparisons are strict at both ends.
        Case8{"AreaLimitsAreStrict",
              kThreeBlobs,
              false,
              100,
              0,
              1000,
              {},
              {{1, 2, 3, 4, 4, 1, 1, 100}}},
        Case8{"MaximumEqualToS2Rejects",
              kThreeBlobs,
              false,
              100,
              -1,
              1,
              {},
              {{4, 6, 1, 1, 3, 0, 1, 100}, {7, 7, 2, 3, 2, 0, 1, 100}}},
        Case8{"ObjectInLastColumnIsKept",
              kLastColumn,
              false,
              100,
              -1,
              1000,
              {},
              {{2, 3, 0, 0, 2, 0, 1, 100}, {9, 9, 1, 2, 2, 0, 1, 100}}},
        Case8{"StartInsideAFoundBoxIsSkipped",
              kBlobInsideBox,
              false,
              100,
              -1,
              1000,
              {},
              {{1, 5, 1, 5, 13, 16, 1, 100}}},
        // The rectangle's left column is never a start, so an object covering it is not found;
        // a region started inside is filled and measured beyond the rectangle.
        Case8{"RectangleLeftColumnStartsNothing",
              kThreeBlobs,
              false,
              100,
              -1,
              1000,
              {1, 0, 10, 6},
              {{4, 6, 1, 1, 3, 0, 1, 100}, {7, 7, 2, 3, 2, 0, 1, 100}}},
        Case8{"FillReachesBeyondTheRectangle",
              kThreeBlobs,
              false,
              100,
              -1,
              1000,
              {0, 0, 6, 2},
              {{4, 6, 1, 1, 3, 0, 1, 100}}},
        Case8{"ThresholdZeroFindsNothing", kThreeBlobs, false, 0, -1, 1000, {}, {}},
        Case8{"NegativeThresholdFindsNothing", kThreeBlobs, false, -5, -1, 1000, {}, {}},
        Case8{"ThresholdAbove255FindsNothing", kThreeBlobs, false, 256, -1, 1000, {}, {}},
        Case8{"ThresholdAtBrightLevelFindsNothing", kThreeBlobs, false, 200, -1, 1000, {}, {}}),
    [](const testing::TestParamInfo<Case8>& i) { return std::string(i.param.name); });

// Ratio = pixels above the threshold / the others. For "#..#.." over "......" that is 2 / 10 =
// 0.2. A ratio above 0.5 switches the search to dark objects.
TEST(Finder, PolarityFollowsTheAboveRatio) {
    // Pixels above against the others, not against all; an all-bright rectangle gives 1.0.
    struct {
        std::vector<std::string> rows;
        float ratio;
    } cases[] = {{{"#..#..", "......"}, 2.0f / 10.0f},
                 {{"#.#.#.", "......"}, 3.0f / 9.0f},
                 {{"###...", "##...."}, 5.0f / 7.0f},
                 {{"######", "######"}, 1.0f}};
    for (const auto& c : cases) {
        CPicture0 pic = Picture8(c.rows);
        float ratio = -1;
        // The ratio comes back through the pointer; any return value is not used here.
        AboveThresholdRatio(pic, 100, &ratio);
        EXPECT_FLOAT_EQ(ratio, c.ratio);
    }
    // Exactly a third above (ratio 0.5): bright objects. More: dark ones.
    CPicture0 third = Picture8({"#.#.#.", "......", "#.#.#."});
    ASSERT_EQ(FindObjects(third, 100, -1, 100, 0), FindResult::kDone);
    EXPECT_EQ(Records(third), (std::vector<Rec>{{2, 2, 0, 0, 1, 0, 1, 100},
                                                {4, 4, 0, 0, 1, 0, 1, 100},
                                                {2, 2, 2, 2, 1, 0, 1, 100},
                                                {4, 4, 2, 2, 1, 0, 1, 100}}));
    // 10 above against 8 others gives 1.25, so dark objects are searched. The dark region is
    // columns 3 to 5 less the bright pixel at (4, 1): 8 pixels, box 2 by 2, S2 = 4.
    CPicture0 half = Picture8({"###...", "###.#.", "###..."});
    ASSERT_EQ(FindObjects(half, 100, -1, 100, 0), FindResult::kDone);
    EXPECT_EQ(Records(half), (std::vector<Rec>{{3, 5, 0, 2, 8, 4, 1, 100}}));
}

// A region that was filled but not taken is never a start again: no empty records appear for
// its further rows, whatever the threshold's relation to the fill value.
TEST(Finder, RejectedRegionYieldsNoEmptyRecords) {
    // Every region here has a box of at least 2 by 2 (S2 at least 4), so area maximum 2 rejects
    // all of them and the count must stay 0.
    const std::vector<std::vector<std::string>> pictures = {
        {"########", "#...####", "#...####", "#...####", "########"},
        {"........", ".###....", ".###....", ".###....", "........"},
    };
    for (const std::vector<std::string>& rows : pictures)
        for (int threshold : {50, 150}) {
            CPicture0 pic = Picture8(rows, 10, 200);
            ASSERT_EQ(FindObjects(pic, threshold, -1, 2, 0), FindResult::kDone);
            EXPECT_EQ(pic.nObjects, 0) << rows[1] << " at " << threshold;
        }
}

// Junk in records 0 to 9 would show in any field the finder left unwritten. With area minimum 0
// only the blob with S2 = 1 is taken, and it is appended at index 1 after the preset record.
TEST(Finder, ReservedFieldsAreZeroAndTheListIsAppended) {
    CPicture0 pic = Picture8(kThreeBlobs);
    ASSERT_TRUE(EnsureObjectBlock(pic));
    const std::int32_t junk = 0x7F7F7F7F;
    for (int i = 0; i < 10; ++i) {
        pic.pObjects[i] =
            CObjRect{junk, junk, junk, junk, junk, junk, junk, junk, junk, junk, junk};
    }
    pic.nObjects = 1;  // one record already listed, far from the blobs
    pic.pObjects[0] = CObjRect{100, 101, 100, 101, 4, 1, 1, 1, 0, 0, 7};
    ASSERT_EQ(FindObjects(pic, 100, 0, 1000, 0), FindResult::kDone);
    ASSERT_EQ(pic.nObjects, 2);
    const CObjRect& r = pic.pObjects[1];
    EXPECT_EQ(r.x1, 1);
    EXPECT_EQ(r.bMarked, 0);
    EXPECT_EQ(r.reserved32, 0);
    EXPECT_EQ(r.reserved36, 0);
}

// An empty block is allocated with kMaxObjects records. Area minimum 0 keeps only the blob with S2
// = 1.
TEST(Finder, AllocatesTheBlockWhenMissing) {
    CPicture0 pic = Picture8(kThreeBlobs);
    ASSERT_EQ(FindObjects(pic, 100, 0, 1000, 0), FindResult::kDone);
    EXPECT_EQ(pic.pObjects.size(), static_cast<std::size_t>(kMaxObjects));
    EXPECT_EQ(pic.nObjects, 1);
}

// Bgr is blue, green, red. Each grey level quoted in the comments is what the grey view must give
// for the finder to behave as the tests expect.
const std::map<char, Bgr> kColours = {
    {'.', {10, 10, 10}},   // dark in every view
    {'#', {10, 10, 200}},  // red: grey 67
    {'g', {10, 200, 10}},  // green: grey 122
    {'b', {200, 10, 10}},  // blue: grey 29
};

// 24 bits: the same picture as 8 bits except for the colours. The rectangle is [1, 7) x [1, 5).
const std::vector<std::string> kRoiPicture = {
    "........",  // y = 5
    "......#.",  // y = 4: reaches the rectangle's last column and top row
    "...##...",  // y = 3
    "...##.#.",  // y = 2
    "......#.",  // y = 1: touches the rectangle's lowest row
    "........",  // y = 0
};

// The region at column 6, rows 1 to 2, touches the rectangle's row y1 = 1 and is dropped only by
// the 24-bit search. The pixel at (6, 4), in the last column and the top row, is kept by both. q
// is 0 in 24-bit records and 1 in 8-bit ones.
TEST(Finder24, OnlyRegionsStrictlyInsideTheRectangleAreTaken) {
    CPicture0 pic24 = Picture24(kRoiPicture, kColours);
    CPicture0 pic8 = Picture8(kRoiPicture);
    for (CPicture0* p : {&pic24, &pic8}) {
        p->nRoiX1 = 1;
        p->nRoiY1 = 1;
        p->nRoiX2 = 7;
        p->nRoiY2 = 5;
        ASSERT_EQ(FindObjects(*p, 100, -1, 1000, 0), FindResult::kDone);
    }
    EXPECT_EQ(Records(pic24),
              (std::vector<Rec>{{3, 4, 2, 3, 4, 1, 0, 100}, {6, 6, 4, 4, 1, 0, 0, 100}}));
    EXPECT_EQ(Records(pic8), (std::vector<Rec>{{6, 6, 1, 2, 2, 0, 1, 100},
                                               {3, 4, 2, 3, 4, 1, 1, 100},
                                               {6, 6, 4, 4, 1, 0, 1, 100}}));
}

// The region spans columns 2 to 4. It is rejected while nRoiX2 is 4 and taken once nRoiX2 is 5.
TEST(Finder24, RegionLeavingTheRectangleIsRejected) {
    CPicture0 pic = Picture24({"......", "..###.", "......"}, kColours);
    pic.nRoiX1 = 0;
    pic.nRoiY1 = 0;
    pic.nRoiX2 = 4;  // the region reaches column 4
    pic.nRoiY2 = 3;
    ASSERT_EQ(FindObjects(pic, 100, -1, 1000, 0), FindResult::kDone);
    EXPECT_EQ(pic.nObjects, 0);
    pic.nRoiX2 = 5;
    ASSERT_EQ(FindObjects(pic, 100, -1, 1000, 0), FindResult::kDone);
    EXPECT_EQ(Records(pic), (std::vector<Rec>{{2, 4, 1, 1, 3, 0, 0, 100}}));
}

TEST(Finder24, LevelFollowsTheChannelView) {
    const std::vector<std::string> rows = {".......", ".#.g.b.", "......."};
    struct {
        int channel, threshold;
        std::vector<int> columns;  // x1 of the records found
    } cases[] = {{0, 100, {1}},   {1, 100, {1}}, {2, 100, {3}},     {3, 100, {5}},
                 {4, 50, {1, 3}}, {4, 100, {3}}, {4, 20, {1, 3, 5}}};
    for (const auto& c : cases) {
        CPicture0 pic = Picture24(rows, kColours);
        pic.nChannel = c.channel;
        ASSERT_EQ(FindObjects(pic, c.threshold, -1, 1000, 0), FindResult::kDone);
        std::vector<int> columns;
        for (const Rec& r : Records(pic)) columns.push_back(r.x1);
        EXPECT_EQ(columns, c.columns) << "channel " << c.channel << " threshold " << c.threshold;
    }
}

// White's grey level 255 is above 254, so the single pixel is found at that threshold.
TEST(Finder24, WhiteIsGrey255) {
    CPicture0 pic = Picture24({"...", ".w.", "..."}, {{'.', {0, 0, 0}}, {'w', {255, 255, 255}}});
    pic.nChannel = 4;
    ASSERT_EQ(FindObjects(pic, 254, -1, 10, 0), FindResult::kDone);
    EXPECT_EQ(Records(pic), (std::vector<Rec>{{1, 1, 1, 1, 1, 0, 0, 254}}));
}

// The 24-bit finder returns kDone on an 8-bit picture without allocating the block or listing
// anything.
TEST(Finder24, TwinsRefuseOtherBitCounts) {
    CPicture0 pic = Picture8(kThreeBlobs);
    EXPECT_EQ(FindBrightObjects24(pic, 100, -1, 1000, 0), FindResult::kDone);
    EXPECT_EQ(pic.nObjects, 0);
    EXPECT_FALSE(pic.pObjects);
}

TEST(Finder, InsideTestLooksFromTheFirstIndexOnly) {
    CPicture0 pic = Picture8(kThreeBlobs);
    ASSERT_TRUE(EnsureObjectBlock(pic));
    // The fields are x1, x2, y1, y2: record 0 spans x 0..3, y 0..3 and record 1 spans x 5..9, y
    // 5..5.
    pic.pObjects[0] = CObjRect{0, 3, 0, 3};
    pic.pObjects[1] = CObjRect{5, 9, 5, 5};
    pic.nObjects = 2;
    // From index 1 record 0 is skipped, so (3, 3) is outside. From index 2 no record is looked at.
    EXPECT_EQ(IsInsideFoundObject(pic, 3, 3, 0), 1);  // corners inclusive
    EXPECT_EQ(IsInsideFoundObject(pic, 3, 3, 1), 0);
    EXPECT_EQ(IsInsideFoundObject(pic, 9, 5, 1), 1);
    EXPECT_EQ(IsInsideFoundObject(pic, 9, 4, 0), 0);  // the last column is no exception
    EXPECT_EQ(IsInsideFoundObject(pic, 0, 0, 2), 0);
}

// In append mode the preset record (Lim 42) stays listed, and the blob it covers is not listed
// again because its start lies inside that box. Without append mode the list is rebuilt, so record
// 0 now has Lim 100.
TEST(Finder, AppendModeSkipsListedObjects) {
    CGlobalState g;
    g.params.nThresholdStart = 100;
    g.params.nAreaMin = -1;
    g.params.nAreaMax = 1000;
    CPicture0 pic = Picture8(kThreeBlobs);
    ASSERT_TRUE(EnsureObjectBlock(pic));
    pic.pObjects[0] = CObjRect{4, 6, 1, 1, 3, 0, 1, 1, 0, 0, 42};
    pic.nObjects = 1;
    g.bObjAppend = 1;
    ASSERT_EQ(FindObjectsOneThreshold(g, pic), FindResult::kDone);
    EXPECT_EQ(Records(pic), (std::vector<Rec>{{4, 6, 1, 1, 3, 0, 1, 42},
                                              {7, 7, 2, 3, 2, 0, 1, 100},
                                              {1, 2, 3, 4, 4, 1, 1, 100}}));
    g.bObjAppend = 0;
    ASSERT_EQ(FindObjectsOneThreshold(g, pic), FindResult::kDone);
    EXPECT_EQ(pic.nObjects, 3);
    EXPECT_EQ(pic.pObjects[0].Lim, 100);
}

// At 50 both objects are found, at 150 only the level-200 pixel, and at 250 nothing. The pixel
// found at 50 is found again at 150 because each threshold's inside test starts at that search's
// own first record. The preset count of 5 must be cleared.
TEST(Finder, SeriesFindsEachObjectOncePerThreshold) {
    // Levels 4 (100) and 8 (200) on 0: thresholds 50, 150, 250.
    CPicture0 pic = Picture8({"......", ".44.8.", "......"}, 0, 0);
    CGlobalState g;
    g.params.nThresholdStart = 50;
    g.params.nThresholdStep = 100;
    g.params.nThresholdCount = 3;
    g.params.nAreaMin = -1;
    g.params.nAreaMax = 1000;
    ASSERT_TRUE(EnsureObjectBlock(pic));
    pic.nObjects = 5;  // emptied first
    ASSERT_EQ(FindObjectsThresholdSeries(g, pic), FindResult::kDone);
    EXPECT_EQ(Records(pic), (std::vector<Rec>{{1, 2, 1, 1, 2, 0, 1, 50},
                                              {4, 4, 1, 1, 1, 0, 1, 50},
                                              {4, 4, 1, 1, 1, 0, 1, 150}}));
    // A count of 0 searches nothing and leaves an empty list.
    g.params.nThresholdCount = 0;
    ASSERT_EQ(FindObjectsThresholdSeries(g, pic), FindResult::kDone);
    EXPECT_EQ(pic.nObjects, 0);
}

// Each threshold of a series that lies in 1..255 is searched once: at most 255 searches, and
// no more work than that for any count or step.
TEST(Finder, SeriesThresholdsAreBoundedWhateverTheCountAndStep) {
    // Returns the in-range thresholds of the series in order. Each one lies in 1..255, and a step
    // of 0 yields its threshold once.
    auto series = [](std::int32_t start, std::int32_t step, std::int32_t count) {
        ParamRecord p;
        p.nThresholdStart = start;
        p.nThresholdStep = step;
        p.nThresholdCount = count;
        return SeriesThresholds(p);
    };
    using V = std::vector<std::int32_t>;
    EXPECT_EQ(series(100, 0, INT32_MAX), V{100});
    EXPECT_EQ(series(250, 1, INT32_MAX), (V{250, 251, 252, 253, 254, 255}));
    // The last term is INT32_MIN + (INT32_MAX - 1) = -2, still below 1.
    EXPECT_EQ(series(INT32_MIN, 1, INT32_MAX), V{});  // never reaches 1
    // -5 + 6 = 1 is the first term in range; the terms stop counting past 255, leaving 1 to 255.
    EXPECT_EQ(series(-5, 1, INT32_MAX).size(), 255u);
    EXPECT_EQ(series(-5, 1, INT32_MAX).front(), 1);
    // 0 is out of range, so 50 and 100 remain. With start 300 and step -100, 300 is too high and 0
    // and -100 too low, so 200 and 100 remain.
    EXPECT_EQ(series(0, 50, 3), (V{50, 100}));
    EXPECT_EQ(series(300, -100, 5), (V{200, 100}));
    EXPECT_EQ(series(INT32_MAX, INT32_MAX, INT32_MAX), V{});
    EXPECT_EQ(series(INT32_MIN, INT32_MIN, INT32_MAX), V{});
    EXPECT_EQ(series(20, 100, 0), V{});
    EXPECT_EQ(series(20, 100, -4), V{});

    // The search itself: one threshold searched once, not 2^31 - 1 times.
    CPicture0 pic = Picture8({"......", ".44.8.", "......"}, 0, 0);
    CGlobalState g;
    g.params.nThresholdStart = 50;
    g.params.nThresholdStep = 0;
    g.params.nThresholdCount = INT32_MAX;
    g.params.nAreaMin = -1;
    g.params.nAreaMax = 1000;
    ASSERT_EQ(FindObjectsThresholdSeries(g, pic), FindResult::kDone);
    EXPECT_EQ(pic.nObjects, 2);
}

// More than 50,000 single-pixel objects: every producer stops at the capacity and says so.
TEST(Finder, StopsAtTheListCapacity) {
    // '#' lies at every even x and even y counted from the bottom: 250 rows of 249 starts each (x
    // = 2 to 498), 62,250 in all. The first 200 rows give 49,800 records, so the list fills at the
    // 200th start of row 400 (x = 400).
    std::vector<std::string> rows(500, std::string(500, '.'));
    for (int y = 0; y < 500; y += 2) {
        for (int x = 0; x < 500; x += 2) rows[499 - y][x] = '#';
    }
    CPicture0 pic = Picture8(rows);
    EXPECT_EQ(FindObjects(pic, 100, -1, 10, 0), FindResult::kListFull);
    ASSERT_EQ(pic.nObjects, kMaxObjects);
    // 249 starts per row (column 0 is never one): the last is the 200th of row 400.
    const CObjRect& last = pic.pObjects[kMaxObjects - 1];
    EXPECT_EQ((Rec{last.x1, last.x2, last.y1, last.y2, last.S1, last.S2, last.q, last.Lim}),
              (Rec{400, 400, 400, 400, 1, 0, 1, 100}));

    CGlobalState g;
    g.params.nThresholdStart = 100;
    g.params.nAreaMin = -1;
    g.params.nAreaMax = 10;
    g.bObjAppend = 1;
    // A full list refuses both the one-threshold search and the manual record, and the count stays
    // at kMaxObjects.
    EXPECT_EQ(FindObjectsOneThreshold(g, pic), FindResult::kListFull);
    EXPECT_EQ(pic.nObjects, kMaxObjects);
    EXPECT_FALSE(AppendManualObject(pic, 1, 1, 3, 3));
    EXPECT_EQ(pic.nObjects, kMaxObjects);

    g.params.nThresholdStep = 10;
    g.params.nThresholdCount = 3;
    EXPECT_EQ(FindObjectsThresholdSeries(g, pic), FindResult::kListFull);
    EXPECT_EQ(pic.nObjects, kMaxObjects);
    // The series leaves the last record as it was (x1 400); nothing is overwritten.
    EXPECT_EQ(pic.pObjects[kMaxObjects - 1].x1, 400);
    FindObjectInRow(pic, 10, 100);  // fills the ground but has no room to list it
    EXPECT_EQ(pic.nObjects, kMaxObjects);
}

// The dark pixels (3, 0), (2, 1) and (3, 1) are filled with 90. (3, 0) is byte 3 because row 0
// starts the buffer, and (2, 1) is one stride further on. The record's box is x 1..4, y -1..2,
// with both areas 0.
TEST(Finder, RowFinderFillsThePictureAndGrowsTheBox) {
    CPicture0 pic = Picture8({"#######", "##..###", "###.###"});
    FindObjectInRow(pic, 10, 100);
    ASSERT_EQ(pic.nObjects, 1);
    const CObjRect& r = pic.pObjects[0];
    EXPECT_EQ((Rec{r.x1, r.x2, r.y1, r.y2, r.S1, r.S2, r.q, r.Lim}),
              (Rec{1, 4, -1, 2, 0, 0, 1, 100}));
    EXPECT_EQ(pic.pBits[3], 90);                              // (3, 0)
    EXPECT_EQ(pic.pBits[platform::DibStride(8, 7) + 2], 90);  // (2, 1)
    FindObjectInRow(pic, 10, 100);  // the first candidate is filled already: nothing more
    EXPECT_EQ(pic.nObjects, 1);
}

TEST(Finder, ManualObjectRecord) {
    CPicture0 pic = Picture8(kThreeBlobs);
    // Box x 2..7, y 3..5: S1 is (7 - 2) * (5 - 3) = 10, S2 is 0, q is 1 and Lim is 0.
    ASSERT_TRUE(AppendManualObject(pic, 2, 3, 7, 5));
    ASSERT_EQ(pic.nObjects, 1);
    EXPECT_EQ(Records(pic), (std::vector<Rec>{{2, 7, 3, 5, 10, 0, 1, 0}}));
}

}  // namespace

namespace {

// The scan as plainly as it can be written, with the linear inside test, to check the indexed
// one against: random pictures with rings around blobs, random rectangles, listed records.
void ReferenceSearch(CPicture0& pic, int threshold, int areaMin, int areaMax, int firstIndex) {
    // Polarity is taken before the threshold check, as in the finder.
    float ratio = 0;
    AboveThresholdRatio(pic, threshold, &ratio);
    const bool dark = ratio > 0.5f;
    if (threshold <= 0 || threshold > 255) return;
    const std::int64_t stride = platform::DibStride(8, pic.nWidth);
    std::vector<std::uint8_t> plane(pic.pBits.begin(), pic.pBits.end());
    // The binarised copy leaves pic.pBits untouched; only the plane is filled.
    for (auto& v : plane) v = v > threshold ? 255 : 0;
    // Dark searches fill regions of 0; bright searches fill regions of 255.
    const std::uint8_t oldValue = dark ? 0 : 255;
    for (int y = pic.nRoiY1; y < pic.nRoiY2; ++y) {
        // A start is a pixel at the searched value whose left neighbour has the other value, so
        // the rectangle's left column can never be one.
        for (int x = pic.nRoiX1 + 1; x < pic.nRoiX2; ++x) {
            const std::uint8_t* line = plane.data() + y * stride;
            if (line[x] != oldValue || line[x - 1] != 255 - oldValue) continue;
            if (IsInsideFoundObject(pic, x, y, firstIndex)) continue;
            FillBounds b;
            // The fill writes 90, so the filled region no longer matches oldValue and none of its
            // pixels is a start again. The fill is not confined to the rectangle.
            const int n = FloodFill(y, x, pic.nWidth, pic.nHeight, oldValue, 90, plane.data(), &b);
            const int s2 = (b.right - b.left) * (b.top - b.bottom);
            if (!(areaMin < s2 && s2 < areaMax)) continue;
            CObjRect r{b.left, b.right, b.bottom, b.top, n, s2, 0, 1, 0, 0, threshold};
            // A full list ends the search, as in the finder.
            if (!AppendObject(pic, r)) return;
        }
    }
}

TEST(Finder, IndexedInsideTestMatchesTheLinearOne) {
    std::uint32_t seed = 7;
    // Linear congruential step: the low 8 bits are dropped, then the rest is reduced modulo n,
    // which must be at least 1.
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (int round = 0; round < 60; ++round) {
        const int w = 20 + next(30), h = 15 + next(25);
        std::vector<std::string> rows(h, std::string(w, '0'));
        for (int k = 4 + next(12); k > 0; --k) {  // rings, most with a blob inside
            const int x = next(w), y = next(h), rw = 2 + next(8), rh = 2 + next(8);
            const char c = static_cast<char>('1' + next(9));
            // Rings at least 4 by 4 that fit get a pixel at their centre. Its start then lies
            // inside the ring's box, which exercises the inside test.
            if (rw >= 4 && rh >= 4 && x + rw < w && y + rh < h) rows[y + rh / 2][x + rw / 2] = c;
            for (int i = 0; i <= rw; ++i) {
                for (int j = 0; j <= rh; ++j) {
                    if ((i == 0 || j == 0 || i == rw || j == rh) && x + i < w && y + j < h) {
                        rows[y + j][x + i] = c;
                    }
                }
            }
        }
        for (int k = next(40); k > 0; --k)
            rows[next(h)][next(w)] = static_cast<char>('0' + next(10));
        CPicture0 fast = Picture8(rows);
        CPicture0 slow = Picture8(rows);
        const int x1 = next(w / 4), y1 = next(h / 4);
        // x2 is at most x1 + 1 + (w - x1 - 1) = w, so the rectangle is at least one column wide
        // and stays inside the picture; the same holds for y.
        const int roi[4] = {x1, y1, x1 + 1 + next(w - x1), y1 + 1 + next(h - y1)};
        ASSERT_TRUE(EnsureObjectBlock(fast));
        ASSERT_TRUE(EnsureObjectBlock(slow));
        for (CPicture0* p : {&fast, &slow}) {
            p->nRoiX1 = roi[0];
            p->nRoiY1 = roi[1];
            p->nRoiX2 = roi[2];
            p->nRoiY2 = roi[3];
        }
        int listed = next(4);
        for (int k = 0; k < listed; ++k) {  // records already listed, some reversed
            const CObjRect r{next(w), next(w), next(h), next(h), 0, 0, 0, 0, 0, 0, 0};
            AppendObject(fast, r);
            AppendObject(slow, r);
        }
        // Three thresholds as a series would run them, the first in append mode.
        for (int t = 0; t < 3; ++t) {
            // Thresholds 12 + 25k for k from 0 to 8, i.e. 12 to 212.
            const int threshold = 12 + 25 * next(9);
            // The first threshold starts its inside test at a random index among the listed
            // records, as append mode may; later ones start at the current count, as a series
            // does.
            const int first = t == 0 ? next(listed + 1) : fast.nObjects;
            ASSERT_EQ(FindObjects(fast, threshold, -1, 1000, first), FindResult::kDone);
            ReferenceSearch(slow, threshold, -1, 1000, first);
            ASSERT_EQ(Records(fast), Records(slow)) << "round " << round << " threshold " << t;
        }
    }
}

}  // namespace

namespace {

using testing_support::Picture8;
using testing_support::Rec;
using testing_support::Records;

// Same generator as above: 8 low bits dropped, then modulo n, with n at least 1.
std::uint32_t NextRandom(std::uint32_t& seed, std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
}

// A component found by plain 4-connected labelling: box and pixel count.
struct Component {
    int x1, x2, y1, y2, pixels;
    // Orders by y1 then x1 (then the rest), so the labelling and the finder's list sort the same
    // way.
    bool operator<(const Component& o) const {
        return std::tie(y1, x1, x2, y2, pixels) < std::tie(o.y1, o.x1, o.x2, o.y2, o.pixels);
    }
    bool operator==(const Component&) const = default;
};

void PrintTo(const Component& c, std::ostream* os) {
    *os << "{x " << c.x1 << ".." << c.x2 << ", y " << c.y1 << ".." << c.y2 << ", " << c.pixels
        << " pixels}";
}

// Labels the pixels for which `in` holds by breadth-first search over 4-neighbours.
template <typename In>
std::vector<Component> Label4(int w, int h, In in) {
    // label marks pixels already queued, so each pixel is counted once. The queue is a vector read
    // by index, which gives a breadth-first order without popping.
    std::vector<int> label(static_cast<std::size_t>(w) * h, 0);
    std::vector<Component> out;
    std::vector<std::pair<int, int>> queue;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!in(x, y) || label[y * w + x]) continue;
            Component c{x, x, y, y, 0};
            queue.assign(1, {x, y});
            label[y * w + x] = 1;
            for (std::size_t k = 0; k < queue.size(); ++k) {
                const auto [px, py] = queue[k];
                ++c.pixels;
                c.x1 = std::min(c.x1, px);
                c.x2 = std::max(c.x2, px);
                c.y1 = std::min(c.y1, py);
                c.y2 = std::max(c.y2, py);
                const int nx[] = {px - 1, px + 1, px, px};
                const int ny[] = {py, py, py - 1, py + 1};
                for (int i = 0; i < 4; ++i) {
                    if (nx[i] < 0 || ny[i] < 0 || nx[i] >= w || ny[i] >= h) continue;
                    if (!in(nx[i], ny[i]) || label[ny[i] * w + nx[i]]) continue;
                    label[ny[i] * w + nx[i]] = 1;
                    queue.push_back({nx[i], ny[i]});
                }
            }
            out.push_back(c);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Component> Found(const CPicture0& pic) {
    std::vector<Component> out;
    for (const Rec& r : Records(pic)) {
        // Every record must keep S2 = (x2 - x1) * (y2 - y1); S1 is compared with the labelling's
        // pixel count.
        EXPECT_EQ(r.S2, (r.x2 - r.x1) * (r.y2 - r.y1));
        out.push_back({r.x1, r.x2, r.y1, r.y2, r.S1});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Shapes drawn by random 4-connected walks, one in each cell of a grid, so no shape reaches
// into another's box, none touches the picture's edge and together they cover less than a third
// of the picture: there the finder's rules (starts right of the other level, the inside test,
// the polarity) find exactly the components a plain labelling finds.
TEST(Finder, IsolatedShapesMatchAPlainLabelling) {
    std::uint32_t seed = 11;
    for (int round = 0; round < 20; ++round) {
        const int cell = 6 + static_cast<int>(NextRandom(seed, 10));
        const int cols = 3 + static_cast<int>(NextRandom(seed, 8));
        const int rowsOfCells = 3 + static_cast<int>(NextRandom(seed, 8));
        // A one-pixel frame (left and bottom start at 1) keeps shapes off the edge and out of
        // column 0.
        const int w = cols * cell + 2, h = rowsOfCells * cell + 2;
        std::vector<std::string> rows(h, std::string(w, '.'));
        for (int cy = 0; cy < rowsOfCells; ++cy) {
            for (int cx = 0; cx < cols; ++cx) {
                if (NextRandom(seed, 5) == 0) continue;  // some cells stay empty
                // Inside the cell less its last row and column: neighbours never touch.
                const int left = 1 + cx * cell, bottom = 1 + cy * cell;
                int x = left + cell / 2, y = bottom + cell / 2;
                // At most 2 * cell pixels are drawn in a cell of cell * cell; with cell at least 6
                // that is at most 12 / 36, and the frame makes the share smaller still. The ratio
                // therefore stays below 0.5 in the bright picture.
                for (int steps = static_cast<int>(NextRandom(seed, cell * 2)); steps >= 0;
                     --steps) {
                    rows[h - 1 - y][x] = '#';
                    const int d = static_cast<int>(NextRandom(seed, 4));
                    const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                    // Moves that would leave the cell less its last row and column are dropped, so
                    // the walk stays put and neighbouring shapes never touch.
                    if (nx >= left && nx < left + cell - 1 && ny >= bottom &&
                        ny < bottom + cell - 1) {
                        x = nx;
                        y = ny;
                    }
                }
            }
        }
        for (bool dark : {false, true}) {
            CPicture0 pic = dark ? Picture8(rows, 200, 10) : Picture8(rows);
            const auto expected =
                Label4(w, h, [&](int x, int y) { return rows[h - 1 - y][x] == '#'; });
            // Area limits -1 and 2^30 accept every shape, so every component must appear.
            ASSERT_EQ(FindObjects(pic, 100, -1, 1 << 30, 0), FindResult::kDone);
            EXPECT_EQ(Found(pic), expected) << "round " << round << (dark ? " dark" : " bright");
        }
    }
}

// The searches of a series run side by side; the list is the one that one search after the
// other makes, up to and across the end of the list's capacity.
TEST(Finder, SeriesSideBySideMatchesOneSearchAfterTheOther) {
    auto sequential = [](const CGlobalState& g, CPicture0& pic) {
        EnsureObjectBlock(pic);
        pic.nObjects = 0;
        for (int i = 0; i < g.params.nThresholdCount; ++i) {
            // The threshold is computed in 64 bits so that start + i * step cannot overflow.
            const std::int64_t t =
                std::int64_t{g.params.nThresholdStart} + std::int64_t{i} * g.params.nThresholdStep;
            if (t <= 0 || t > 255) continue;
            if (g.params.nThresholdStep == 0 && i > 0) break;  // each threshold once
            const FindResult r = FindObjects(pic, static_cast<int>(t), g.params.nAreaMin,
                                             g.params.nAreaMax, pic.nObjects);
            // Stops at the first search that does not return kDone, passing its result on.
            if (r != FindResult::kDone) return r;
        }
        return FindResult::kDone;
    };
    std::uint32_t seed = 5;
    for (int round = 0; round < 30; ++round) {
        const int w = 10 + static_cast<int>(NextRandom(seed, 40));
        const int h = 8 + static_cast<int>(NextRandom(seed, 30));
        std::vector<std::string> rows(h, std::string(w, '0'));
        for (auto& row : rows)
            for (char& c : row) c = static_cast<char>('0' + NextRandom(seed, 10));
        CGlobalState g;
        // Start from -40 to 259, step from -20 to 39, count from 0 to 19, area minimum from -1 to
        // 1, area maximum from 2 to 201. This mixes out-of-range thresholds, step 0 and empty
        // series.
        g.params.nThresholdStart = static_cast<int>(NextRandom(seed, 300)) - 40;
        g.params.nThresholdStep = static_cast<int>(NextRandom(seed, 60)) - 20;
        g.params.nThresholdCount = static_cast<int>(NextRandom(seed, 20));
        g.params.nAreaMin = static_cast<int>(NextRandom(seed, 3)) - 1;
        g.params.nAreaMax = 2 + static_cast<int>(NextRandom(seed, 200));
        CPicture0 a = Picture8(rows), b = Picture8(rows);
        a.nRoiX1 = b.nRoiX1 = static_cast<int>(NextRandom(seed, static_cast<std::uint32_t>(w / 3)));
        EXPECT_EQ(FindObjectsThresholdSeries(g, a), sequential(g, b)) << round;
        EXPECT_EQ(Records(a), Records(b)) << round;
    }
    // 30,625 dots at each of two thresholds: the second fills the list part of the way.
    std::vector<std::string> dots(350, std::string(350, '.'));
    // 175 rows by 175 odd columns give 30,625 single-pixel starts per threshold. The first search
    // lists 30,625; the second passes 50,000 at 61,250 and fills the list, so the last record
    // carries Lim 150.
    for (int y = 0; y < 350; y += 2)
        for (int x = 1; x < 350; x += 2) dots[y][x] = '#';
    CGlobalState g;
    g.params.nThresholdStart = 100;
    g.params.nThresholdStep = 50;
    g.params.nThresholdCount = 3;
    g.params.nAreaMin = -1;
    g.params.nAreaMax = 10;
    CPicture0 a = Picture8(dots), b = Picture8(dots);
    EXPECT_EQ(FindObjectsThresholdSeries(g, a), FindResult::kListFull);
    EXPECT_EQ(sequential(g, b), FindResult::kListFull);
    ASSERT_EQ(a.nObjects, kMaxObjects);
    EXPECT_EQ(Records(a), Records(b));
    EXPECT_EQ(a.pObjects[kMaxObjects - 1].Lim, 150);
}

}  // namespace
