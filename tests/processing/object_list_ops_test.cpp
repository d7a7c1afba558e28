/*
 * Tests the in-memory object list of a CPicture0: compaction of marked records, clamping of a
 * damaged count, area and cluster filters, and merging of objects whose centres lie closer than a
 * given distance. They also cover undo copies tied to one picture, hit testing with its margin,
 * overlap, size, fill, pair and two-list filters. A final randomized test checks the grid-indexed
 * merge against a plain pairwise walk. Each test builds its picture with WithList, and most follow
 * objects through an operation by their x1 (Xs) or cluster count q (Qs).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "picture/state/objects_state.h"
#include "processing/object_filters.h"
#include "processing/object_hit_test.h"
#include "processing/object_list.h"
#include "processing/object_merge.h"
#include "processing/object_undo.h"
#include "support/object_maker.h"

namespace {

using testing_support::ObjectBox;

// An object whose centre is (cx, cy), 2 x 2 pixels.
CObjRect At(int cx, int cy, int s2 = 0) {
    // The box spans cx - 1 to cx + 1, so At(10, 10) has x1 = 9; this is why the expected Xs values
    // sit one below the centres.
    return ObjectBox(cx - 1, cy - 1, cx + 1, cy + 1, {.s2 = s2});
}

CPicture0 WithList(const std::vector<CObjRect>& list) {
    CPicture0 pic;
    // The block must exist before AppendObject can add anything, as
    // DamagedCountNeverReachesPastTheBlock shows for a picture without one.
    EXPECT_TRUE(EnsureObjectBlock(pic));
    for (const CObjRect& r : list) EXPECT_TRUE(AppendObject(pic, r));
    return pic;
}

// x1 of each object, to follow objects through a filter.
std::vector<int> Xs(const CPicture0& pic) {
    std::vector<int> out;
    for (const CObjRect& r : ObjectList(pic)) out.push_back(r.x1);
    return out;
}

std::vector<int> Qs(const CPicture0& pic) {
    std::vector<int> out;
    for (const CObjRect& r : ObjectList(pic)) out.push_back(r.q);
    return out;
}

TEST(ObjectList, CompactKeepsTheUnmarkedInOrder) {
    CPicture0 pic = WithList({ObjectBox(1, 0, 1, 0), ObjectBox(2, 0, 2, 0), ObjectBox(3, 0, 3, 0),
                              ObjectBox(4, 0, 4, 0)});
    // Marking indices 1 and 3 leaves x1 values 1 and 3, which slide down to indices 0 and 1.
    pic.pObjects[1].bMarked = 1;
    pic.pObjects[3].bMarked = 1;
    pic.pObjects[2].reserved32 = 77;
    CompactObjects(pic);
    EXPECT_EQ(Xs(pic), (std::vector<int>{1, 3}));
    // Index 1 now holds the record that was at index 2, with its reserved field intact.
    EXPECT_EQ(pic.pObjects[1].reserved32, 77);  // moved unchanged
    pic.pObjects[0].bMarked = 1;
    // After the marks are cleared, the second compaction removes nothing, although index 0 was
    // just marked.
    ClearObjectMarks(pic);
    CompactObjects(pic);
    EXPECT_EQ(Xs(pic), (std::vector<int>{1, 3}));
}

TEST(ObjectList, DamagedCountNeverReachesPastTheBlock) {
    CPicture0 pic = WithList({ObjectBox(1, 0, 1, 0)});
    // A count above capacity is clamped to kMaxObjects on read, and the list counts as full for
    // appends.
    pic.nObjects = kMaxObjects + 7;
    EXPECT_EQ(ObjectListCount(pic), kMaxObjects);
    EXPECT_FALSE(AppendObject(pic, ObjectBox(0, 0, 0, 0)));
    // A negative count reads as an empty list.
    pic.nObjects = -3;
    EXPECT_EQ(ObjectListCount(pic), 0);
    CPicture0 none;
    EXPECT_FALSE(AppendObject(none, ObjectBox(0, 0, 0, 0)));
    EXPECT_EQ(ObjectList(none).size(), 0u);
}

TEST(Filters, AreaKeepsBothEnds) {
    // Areas 0, 4, 6, 9.
    CPicture0 pic = WithList({ObjectBox(1, 0, 1, 5), ObjectBox(2, 0, 4, 2), ObjectBox(3, 0, 6, 2),
                              ObjectBox(4, 0, 7, 3)});
    pic.pObjects[1].bMarked = 1;  // a user's selection is lost by any filter
    // Both bounds are inclusive: areas 4 and 6 stay, while 0 and 9 go.
    FilterObjectsByArea(pic, 4, 6);
    EXPECT_EQ(Xs(pic), (std::vector<int>{2, 3}));
    EXPECT_EQ(pic.pObjects[0].bMarked, 0);
    FilterObjectsByArea(pic, 6, 6);
    EXPECT_EQ(Xs(pic), (std::vector<int>{3}));
}

TEST(Filters, KeepClusteredByCount) {
    // Before any merge: the 8-bit finder's count 1 stays at q = 1, the 24-bit finder's 0 goes.
    CPicture0 pic = WithList(
        {ObjectBox(1, 0, 1, 0, {.q = 1}), ObjectBox(2, 0, 2, 0), ObjectBox(3, 0, 3, 0, {.q = 3})});
    // Objects with q below the threshold are removed, so threshold 0 removes none and threshold 2
    // removes the object with q = 1.
    KeepClusteredObjects(pic, 0);
    EXPECT_EQ(Xs(pic), (std::vector<int>{1, 2, 3}));
    KeepClusteredObjects(pic, 1);
    EXPECT_EQ(Xs(pic), (std::vector<int>{1, 3}));
    KeepClusteredObjects(pic, 2);
    EXPECT_EQ(Xs(pic), (std::vector<int>{3}));
}

TEST(Merge, DeltaZeroGroupsNothing) {
    CPicture0 pic = WithList({At(10, 10, 4), At(10, 10, 4), At(50, 50, 4)});
    pic.pObjects[0].q = 5;
    // A zero distance groups nothing, yet q is still reset to 0 on every object, including the 5
    // set above.
    MergeCoincidentObjects(pic, 0, 0);
    EXPECT_EQ(pic.nObjects, 3);
    EXPECT_EQ(Qs(pic), (std::vector<int>{0, 0, 0}));
}

TEST(Merge, CentresExactlyDeltaApartAreNotGrouped) {
    // The centres (10, 10) and (13, 14) are sqrt(9 + 16) = 5 apart, so they are grouped only when
    // the distance limit is above 5.
    CPicture0 pic = WithList({At(10, 10), At(13, 14), At(30, 30)});  // 5 apart
    MergeCoincidentObjects(pic, 5, 0);
    EXPECT_EQ(Qs(pic), (std::vector<int>{0, 0, 0}));
    MergeCoincidentObjects(pic, 6, 0);
    EXPECT_EQ(Xs(pic), (std::vector<int>{9, 29}));
    // The representative's q is the group size, 2; the lone object keeps q = 0.
    EXPECT_EQ(Qs(pic), (std::vector<int>{2, 0}));
    // Objects without a neighbour go at q = 1; q = 0 keeps all.
    KeepClusteredObjects(pic, 0);
    EXPECT_EQ(pic.nObjects, 2);
    KeepClusteredObjects(pic, 1);
    EXPECT_EQ(Xs(pic), (std::vector<int>{9}));
}

TEST(Merge, ModesPickTheRepresentative) {
    // A group of 3 with S2 10, 10, 20 (seed first), and a lone object.
    struct {
        int mode;
        int keptX;  // x1 of the representative
    } cases[] = {{kMergeSmallest, 9}, {kMergeLargest, 11}, {kMergeNearMean, 9}, {7, 9}};
    for (const auto& c : cases) {
        CPicture0 pic = WithList({At(10, 10, 10), At(11, 10, 10), At(12, 11, 20), At(90, 90, 5)});
        MergeCoincidentObjects(pic, 4, c.mode);
        EXPECT_EQ(Xs(pic), (std::vector<int>{c.keptX, 89})) << c.mode;
        EXPECT_EQ(Qs(pic), (std::vector<int>{3, 0})) << c.mode;
        // No record is left marked after a merge, since the marked members are compacted away.
        for (const CObjRect& r : ObjectList(pic)) EXPECT_EQ(r.bMarked, 0);
    }
}

TEST(Merge, EveryGroupKeepsItsRepresentative) {
    // Centres on a line at 0, 8 and 15 with delta 10, largest S2 kept. The first group (0, 8)
    // keeps the object at 8; that one is final, so the object at 15, whose neighbour it is,
    // stays alone instead of taking it away into a group of its own.
    CPicture0 pic = WithList({At(100, 0, 5), At(108, 0, 50), At(115, 0, 100)});
    MergeCoincidentObjects(pic, 10, kMergeLargest);
    EXPECT_EQ(Xs(pic), (std::vector<int>{107, 114}));
    EXPECT_EQ(Qs(pic), (std::vector<int>{2, 0}));
    // Nor may a later seed take an earlier group's representative in as a member.
    CPicture0 member = WithList({At(100, 0, 5), At(117, 0, 100), At(108, 0, 50)});
    MergeCoincidentObjects(member, 10, kMergeLargest);
    // The seed at 117 lies 17 from 100, so it is not grouped; 100 and 108 form a group kept at
    // 108, and 117 is 9 from 108 but cannot take it, so both stay in list order.
    EXPECT_EQ(Xs(member), (std::vector<int>{116, 107}));
    EXPECT_EQ(Qs(member), (std::vector<int>{0, 2}));
}

TEST(Merge, PickNeedsTwoMembers) {
    std::vector<CObjRect> recs = {At(0, 0, 5), At(1, 1, 3)};
    recs[0].q = 4;
    const std::int32_t one[] = {0};
    // A one-member group gets no representative: the call returns -1 and leaves q and bMarked
    // unchanged.
    EXPECT_EQ(PickClusterRepresentative(recs.data(), 1, 0, one), -1);
    EXPECT_EQ(recs[0].q, 4);
    EXPECT_EQ(recs[0].bMarked, 0);
    const std::int32_t two[] = {0, 1};
    // With Smallest, S2 3 beats 5, so index 1 is returned; the other member is marked for removal
    // and the chosen one gets q = 2, the member count.
    EXPECT_EQ(PickClusterRepresentative(recs.data(), 2, kMergeSmallest, two), 1);
    EXPECT_EQ(recs[0].bMarked, 1);
    EXPECT_EQ(recs[1].bMarked, 0);
    EXPECT_EQ(recs[1].q, 2);
}

TEST(Undo, RestoresOnlyIntoThePictureItCameFrom) {
    ObjectsState g;
    std::vector<CPicture0> pictures;
    pictures.push_back(WithList({ObjectBox(1, 0, 1, 0), ObjectBox(2, 0, 2, 0)}));
    pictures.push_back(WithList({ObjectBox(9, 0, 9, 0)}));
    ASSERT_TRUE(SaveObjectList(g, pictures[0]));
    EXPECT_EQ(g.nSavedObjects, 2);
    pictures[0].nObjects = 0;

    // Restoring into a different picture is refused and leaves its list alone.
    EXPECT_FALSE(RestoreObjectList(g, pictures[1]));
    EXPECT_EQ(Xs(pictures[1]), (std::vector<int>{9}));

    // The picture moves within the document's array and keeps its identity.
    pictures.insert(pictures.begin(), WithList({}));
    // Growing the capacity forces the vector to reallocate, so the saved picture now lives at a
    // new address as well as a new index.
    pictures.reserve(pictures.capacity() + 8);
    EXPECT_FALSE(RestoreObjectList(g, pictures[0]));
    EXPECT_TRUE(RestoreObjectList(g, pictures[1]));
    EXPECT_EQ(Xs(pictures[1]), (std::vector<int>{1, 2}));
    pictures[1].nObjects = 1;
    // A restore does not use up the saved copy; a second restore brings the count back to 2 again.
    EXPECT_TRUE(RestoreObjectList(g, pictures[1]));  // the saved copy stays
    EXPECT_EQ(pictures[1].nObjects, 2);

    // A record moved from has no identity left, so the copy does not follow it.
    CPicture0 moved = std::move(pictures[1]);
    moved.nObjects = 0;
    // The moved-from slot gets a fresh block, yet restoring into it is refused, while the picture
    // it was moved into is accepted.
    ASSERT_TRUE(EnsureObjectBlock(pictures[1]));
    EXPECT_FALSE(RestoreObjectList(g, pictures[1]));
    EXPECT_TRUE(RestoreObjectList(g, moved));
}

TEST(Undo, EmptyListSavesNothingToRestore) {
    ObjectsState g;
    CPicture0 pic = WithList({ObjectBox(1, 0, 1, 0)});
    ASSERT_TRUE(SaveObjectList(g, pic));
    CPicture0 empty = WithList({});
    // Saving an empty list replaces the earlier copy, so nothing restores into either picture
    // afterwards.
    ASSERT_TRUE(SaveObjectList(g, empty));
    EXPECT_EQ(g.nSavedObjects, 0);
    EXPECT_FALSE(RestoreObjectList(g, pic));
    EXPECT_FALSE(RestoreObjectList(g, empty));
    EXPECT_EQ(pic.nObjects, 1);
    CPicture0 noBlock;
    // A picture without an object block is refused.
    EXPECT_FALSE(RestoreObjectList(g, noBlock));
}

TEST(HitTest, FourPixelMarginIsExclusive) {
    CPicture0 pic = WithList({ObjectBox(10, 20, 30, 40)});
    struct {
        int x, y, hit;
    } cases[] = {{7, 30, 1},  {6, 30, 0},  {33, 30, 1}, {34, 30, 0},
                 {20, 17, 1}, {20, 16, 0}, {20, 43, 1}, {20, 44, 0}};
    for (const auto& c : cases) {
        // The mark is cleared before each probe, so the check on bMarked shows the effect of that
        // probe alone.
        pic.pObjects[0].bMarked = 0;
        EXPECT_EQ(HitTestObjectAt(pic, 0, 0, c.x, c.y), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(pic.pObjects[0].bMarked, c.hit);
    }
    // The third argument is an object index; indices outside the list hit nothing.
    EXPECT_EQ(HitTestObjectAt(pic, 0, 1, 20, 30), 0);  // no such object
    EXPECT_EQ(HitTestObjectAt(pic, 0, -1, 20, 30), 0);
}

TEST(HitTest, FirstObjectHitOnlyIsMarkedOrToggled) {
    CPicture0 pic = WithList(
        {ObjectBox(0, 0, 50, 50), ObjectBox(10, 10, 20, 20), ObjectBox(100, 100, 120, 120)});
    std::int32_t index = -1;
    // (15, 15) lies inside objects 0 and 1, but only the first in list order is reported and
    // marked; the second argument 1 toggles the mark.
    EXPECT_EQ(HitTestObject(pic, 1, 15, 15, &index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(pic.pObjects[0].bMarked, 1);
    EXPECT_EQ(pic.pObjects[1].bMarked, 0);
    EXPECT_EQ(HitTestObject(pic, 1, 15, 15, &index), 1);
    EXPECT_EQ(pic.pObjects[0].bMarked, 0);  // toggled back
    // With the second argument 0, a repeated hit sets the mark again instead of clearing it.
    EXPECT_EQ(HitTestObject(pic, 0, 110, 110, &index), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(HitTestObject(pic, 0, 110, 110, &index), 1);
    EXPECT_EQ(pic.pObjects[2].bMarked, 1);  // set, not toggled
    index = -1;
    // A miss returns 0 and leaves the index where it was.
    EXPECT_EQ(HitTestObject(pic, 0, 80, 80, &index), 0);
    EXPECT_EQ(index, -1);
}

TEST(LibraryFilters, OverlapsAreRemovedOrMerged) {
    // B has a corner strictly inside A; C touches A's edge only; D lies inside B.
    const std::vector<CObjRect> list = {ObjectBox(0, 0, 10, 10), ObjectBox(5, 5, 15, 15),
                                        ObjectBox(10, 0, 20, 4), ObjectBox(7, 7, 8, 8)};
    CPicture0 removed = WithList(list);
    RemoveOverlappingObjects(removed);
    // A and C stay; B, which overlaps A, is removed, and so is D.
    EXPECT_EQ(Xs(removed), (std::vector<int>{0, 10}));

    CPicture0 merged = WithList(list);
    for (int i = 0; i < 4; ++i) merged.pObjects[i].S1 = 10 * (i + 1);
    MergeOverlappingObjects(merged);
    // A absorbs B and is then set aside; B is gone, so D is absorbed by nobody.
    ASSERT_EQ(merged.nObjects, 3);
    const CObjRect& a = merged.pObjects[0];
    // A grows to B's far corner (15, 15); S1 becomes 10 + 20 = 30, and S2 the merged box area 15 x
    // 15 = 225.
    EXPECT_EQ((std::vector<int>{a.x1, a.y1, a.x2, a.y2, a.S1, a.S2, a.bMarked}),
              (std::vector<int>{0, 0, 15, 15, 30, 225, 0}));
    EXPECT_EQ(Xs(merged), (std::vector<int>{0, 10, 7}));
}

TEST(LibraryFilters, SizeAndFillRatio) {
    CPicture0 pic = WithList({ObjectBox(0, 0, 4, 2), ObjectBox(1, 0, 6, 2), ObjectBox(2, 0, 4, 3)});
    // Only the 4 x 2 box survives; the 5-wide box and the 3-high box are dropped.
    FilterObjectsBySize(pic, 4, 2);
    EXPECT_EQ(Xs(pic), (std::vector<int>{0}));

    CPicture0 fill =
        WithList({ObjectBox(0, 0, 0, 0, {.s2 = 10}), ObjectBox(1, 0, 1, 0, {.s2 = 15}),
                  ObjectBox(2, 0, 2, 0, {.s2 = 30}), ObjectBox(3, 0, 3, 0, {.s2 = 5})});
    for (int i = 0; i < 4; ++i) fill.pObjects[i].S1 = 10;
    // The ratio is S2 / S1, giving 1.0, 1.5, 3.0 and, for S1 = 0, infinity; the bounds 1.0 and 1.5
    // are inclusive.
    fill.pObjects[3].S1 = 0;  // infinite ratio
    FilterObjectsByFillRatio(fill, 1.0f, 1.5f);
    EXPECT_EQ(Xs(fill), (std::vector<int>{0, 1}));
}

TEST(LibraryFilters, PairsAndListComparison) {
    // Centres (10, 10), (12, 11), (50, 50), (52, 50), (53, 51), (90, 90).
    CPicture0 pic =
        WithList({At(10, 10), At(12, 11), At(50, 50), At(52, 50), At(53, 51), At(90, 90)});
    // (10, 10) and (12, 11) are 2 and 1 apart and kept. Around (50, 50) the three form a chain in
    // which (52, 50) has two neighbours, while (50, 50) and (53, 51) are 3 apart on x; all three
    // are dropped.
    KeepObjectPairs(pic, 8);  // within +-3 (strict) on both axes
    EXPECT_EQ(Xs(pic), (std::vector<int>{9, 11}));

    // A and B share the object at (20, 20); A also has (60, 60), B has (62, 61) and (200, 9).
    CPicture0 a = WithList({At(20, 20), At(60, 60)});
    CPicture0 b = WithList({At(21, 20), At(62, 61), At(200, 9)});
    CPicture0 c;
    CompareObjectLists(a, b, c, 3);
    // Left unmarked (city-block distance 3 or more): A's (60, 60), B's (62, 61) and (200, 9);
    // pairs within +-3: the first two.
    EXPECT_EQ(Xs(c), (std::vector<int>{59, 61}));
    // The shared objects (20, 20) and (21, 20) are 1 apart, so both are marked in their source
    // lists and not copied to c.
    EXPECT_EQ(a.pObjects[0].bMarked, 1);
    EXPECT_EQ(b.pObjects[0].bMarked, 1);

    CPicture0 emptyA = WithList({});
    c.nObjects = 5;
    // An empty first list still resets the output, dropping the stale count of 5.
    CompareObjectLists(emptyA, b, c, 3);
    EXPECT_EQ(c.nObjects, 0);
}

}  // namespace

namespace {

// The merge written as a plain walk over every pair, to check the grid-indexed one against.
void ReferenceMerge(std::vector<CObjRect>& list, int delta, int mode) {
    const std::size_t n = list.size();
    // Flags representatives already chosen, so no later seed can take them, either as a member or
    // as its own seed.
    std::vector<bool> final(n, false);
    // Marks and counts are cleared first, as the real merge does, so leftovers from an earlier
    // call cannot skip objects.
    for (CObjRect& r : list) r.bMarked = 0, r.q = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (list[i].bMarked || final[i]) continue;
        std::vector<std::int32_t> members = {static_cast<std::int32_t>(i)};
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i || list[j].bMarked || final[j]) continue;
            const double dx = static_cast<double>(ObjectCentreX(list[j]) - ObjectCentreX(list[i]));
            const double dy = static_cast<double>(ObjectCentreY(list[j]) - ObjectCentreY(list[i]));
            // A strict Euclidean limit on the centres, so a delta of zero or less groups nothing.
            if (std::sqrt(dx * dx + dy * dy) < delta) {
                list[j].bMarked = 1;
                members.push_back(static_cast<std::int32_t>(j));
                // Counts one per member other than the seed; PickClusterRepresentative then sets
                // the chosen record's q to the member count.
                ++list[i].q;
            }
        }
        const std::int32_t p = PickClusterRepresentative(
            list.data(), static_cast<std::int32_t>(members.size()), mode, members.data());
        if (p >= 0) final[p] = true;
    }
    // Removing the marked records keeps the order of the rest, matching what CompactObjects is
    // expected to do.
    std::erase_if(list, [](const CObjRect& r) { return r.bMarked != 0; });
}

TEST(Merge, GridMatchesTheWalkOverAllPairs) {
    std::uint32_t seed = 3;
    auto next = [&seed](int n) {
        // A linear congruential generator with a fixed seed makes every round reproducible; its
        // low bits repeat quickly, so the value is taken from bit 8 upward.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    CPicture0 pic;
    ASSERT_TRUE(EnsureObjectBlock(pic));
    for (int round = 0; round < 200; ++round) {
        std::vector<CObjRect> list;
        // A spread of 10 to 209 pixels for up to 119 objects gives both dense crowds and sparse
        // scatters.
        const int spread = 10 + next(200);
        for (int k = next(120); k > 0; --k) {
            const int x = next(spread) - spread / 2, y = next(spread) - spread / 2;
            list.push_back(ObjectBox(x, y, x + next(7), y + next(7), {.s2 = next(30)}));
        }
        // Delta ranges from -2 to 22, so zero and negative limits are covered too.
        const int delta = next(25) - 2;
        const int mode = next(3);
        pic.nObjects = 0;
        for (const CObjRect& r : list) ASSERT_TRUE(AppendObject(pic, r));
        MergeCoincidentObjects(pic, delta, mode);
        ReferenceMerge(list, delta, mode);
        // Both results must agree on count and order, and on each record's x1, y1 and q.
        ASSERT_EQ(static_cast<std::size_t>(pic.nObjects), list.size()) << round;
        for (std::size_t i = 0; i < list.size(); ++i) {
            ASSERT_EQ(pic.pObjects[i].x1, list[i].x1) << round;
            ASSERT_EQ(pic.pObjects[i].y1, list[i].y1) << round;
            ASSERT_EQ(pic.pObjects[i].q, list[i].q) << round;
        }
    }
}

}  // namespace
