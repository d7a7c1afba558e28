/*
 * Filters a picture's object list by box area, coincidence count, overlap, size, fill ratio and
 * pairing, and compares two lists. The filters work through each record's bMarked field: marks are
 * cleared, records to drop get 1, and CompactObjects removes them. The merge pass uses a second
 * mark value to set an absorbing record aside without dropping it. Box sides are taken in 64 bits,
 * so differences and areas of 32-bit coordinates do not overflow before they are compared.
 */
#include "processing/object_filters.h"

#include <algorithm>
#include <cstdlib>

#include "processing/object_list.h"

namespace {

std::int64_t BoxWidth(const CObjRect& r) {
    return std::int64_t{r.x2} - r.x1;
}
std::int64_t BoxHeight(const CObjRect& r) {
    return std::int64_t{r.y2} - r.y1;
}

// Clears the marks, marks each record the predicate names and compacts.
template <typename Remove>
void FilterBy(CPicture0& pic, Remove remove) {
    // Marks left over from an earlier pass would otherwise remove records that the predicate
    // keeps.
    ClearObjectMarks(pic);
    for (CObjRect& r : ObjectList(pic)) {
        if (remove(r)) r.bMarked = 1;
    }
    CompactObjects(pic);
}

bool StrictlyInside(const CObjRect& box, std::int32_t x, std::int32_t y) {
    // The tests are strict: a point on the box's edge is not inside, so boxes that only touch are
    // left alone.
    return box.x1 < x && x < box.x2 && box.y1 < y && y < box.y2;
}

bool CornerInside(const CObjRect& box, const CObjRect& r) {
    return StrictlyInside(box, r.x1, r.y1) || StrictlyInside(box, r.x2, r.y2) ||
           StrictlyInside(box, r.x1, r.y2) || StrictlyInside(box, r.x2, r.y1);
}

}  // namespace

void FilterObjectsByArea(CPicture0& pic, std::int32_t minimum, std::int32_t maximum) {
    FilterBy(pic, [&](const CObjRect& r) {
        // A box with one reversed side has a negative area, which falls below any minimum of 0 or
        // more; areas equal to a limit are kept.
        const std::int64_t a = BoxWidth(r) * BoxHeight(r);
        return a < minimum || a > maximum;
    });
}

void KeepClusteredObjects(CPicture0& pic, std::int32_t q) {
    // A count equal to q is kept.
    FilterBy(pic, [&](const CObjRect& r) { return r.q < q; });
}

void RemoveOverlappingObjects(CPicture0& pic) {
    ClearObjectMarks(pic);
    std::span<CObjRect> list = ObjectList(pic);
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = 0; j < list.size(); ++j) {
            // A record that has been removed neither removes others nor is tested again, so of two
            // boxes with corners inside each other, the earlier one stays.
            if (i == j || list[i].bMarked || list[j].bMarked) continue;
            if (CornerInside(list[i], list[j])) list[j].bMarked = 1;
        }
    }
    CompactObjects(pic);
}

void MergeOverlappingObjects(CPicture0& pic) {
    constexpr std::int32_t kSetAside = 2;
    ClearObjectMarks(pic);
    std::span<CObjRect> list = ObjectList(pic);
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = 0; j < list.size(); ++j) {
            if (i == j || list[i].bMarked || list[j].bMarked) continue;
            CObjRect& a = list[i];
            const CObjRect& b = list[j];
            if (!CornerInside(a, b)) continue;
            a.x1 = std::min(a.x1, b.x1);
            a.y1 = std::min(a.y1, b.y1);
            a.x2 = std::max(a.x2, b.x2);
            a.y2 = std::max(a.y2, b.y2);
            // Saturating: a list keeps no negative area, whatever its objects held.
            a.S1 = static_cast<std::int32_t>(
                std::min<std::int64_t>(std::int64_t{a.S1} + b.S1, INT32_MAX));
            a.S2 = static_cast<std::int32_t>(BoxWidth(a) * BoxHeight(a));
            // Set aside with 2, record i skips the rest of the pass, so each record absorbs at
            // most one other per pass.
            a.bMarked = kSetAside;
            list[j].bMarked = 1;
        }
    }
    for (CObjRect& r : list) {
        // The marks are reset to 0 so that CompactObjects keeps the absorbing records and drops
        // only those marked 1.
        if (r.bMarked == kSetAside) r.bMarked = 0;
    }
    CompactObjects(pic);
}

void FilterObjectsBySize(CPicture0& pic, std::int32_t maxWidth, std::int32_t maxHeight) {
    // A box exactly at a limit is kept.
    FilterBy(pic,
             [&](const CObjRect& r) { return BoxWidth(r) > maxWidth || BoxHeight(r) > maxHeight; });
}

void FilterObjectsByFillRatio(CPicture0& pic, float low, float high) {
    FilterBy(pic, [&](const CObjRect& r) {
        // S1 = 0 gives an infinite ratio (removed unless high is infinite) or, with S2 = 0 too,
        // no number, which lies outside no interval and is kept.
        const float ratio = static_cast<float>(r.S2) / static_cast<float>(r.S1);
        // For example, S2 = 100 and S1 = 50 give a ratio of 2.0.
        return ratio < low || ratio > high;
    });
}

void KeepObjectPairs(CPicture0& pic, std::int32_t d) {
    // The test against d / 2 is strict: d = 10 gives half 5, so a centre offset of 5 on an axis
    // does not count. A d of 1 or less gives half 0, so no record counts, not even itself, and the
    // list is emptied.
    const std::int64_t half = d / 2;
    ClearObjectMarks(pic);
    std::span<CObjRect> list = ObjectList(pic);
    for (CObjRect& r : list) {
        const std::int64_t cx = ObjectCentreX(r);
        const std::int64_t cy = ObjectCentreY(r);
        // The inner loop runs over the whole list, the record itself included, so a count of 2
        // means exactly one other; marks set here do not change later counts.
        int count = 0;
        for (const CObjRect& o : list) {
            if (std::llabs(ObjectCentreX(o) - cx) < half &&
                std::llabs(ObjectCentreY(o) - cy) < half) {
                ++count;
            }
        }
        if (count != 2) r.bMarked = 1;
    }
    CompactObjects(pic);
}

void CompareObjectLists(CPicture0& a, CPicture0& b, CPicture0& c, std::int32_t d) {
    if (!EnsureObjectBlock(c)) return;
    c.nObjects = 0;
    // If either list is empty, C stays empty.
    if (ObjectListCount(a) == 0 || ObjectListCount(b) == 0) return;
    ClearObjectMarks(a);
    ClearObjectMarks(b);
    std::span<CObjRect> la = ObjectList(a);
    std::span<CObjRect> lb = ObjectList(b);
    auto near = [d](const CObjRect& p, const CObjRect& q) {
        return std::llabs(ObjectCentreX(p) - ObjectCentreX(q)) +
                   std::llabs(ObjectCentreY(p) - ObjectCentreY(q)) <
               d;
    };
    // A and B keep the marks set here afterwards; their lists are not compacted.
    for (CObjRect& p : la) {
        for (const CObjRect& q : lb) {
            if (near(p, q)) {
                p.bMarked = 1;
                break;
            }
        }
    }
    for (CObjRect& q : lb) {
        for (const CObjRect& p : la) {
            if (near(p, q)) {
                q.bMarked = 1;
                break;
            }
        }
    }
    // The unmarked records are those with no partner within city-block distance d in the other
    // list.
    for (std::span<CObjRect> from : {la, lb}) {
        for (const CObjRect& r : from) {
            if (r.bMarked == 0 && !AppendObject(c, r)) break;
        }
    }
    // With 2 x d, half is d, so the survivors are those with exactly one other survivor whose
    // centre lies strictly within d on both axes.
    KeepObjectPairs(c, static_cast<std::int32_t>(std::int64_t{2} * d));
}
