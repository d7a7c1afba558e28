/*
 * Tests a point against the object list's boxes widened by 4 pixels; HitTestObject walks the list
 * through HitTestObjectAt, which marks or toggles the box hit.
 */
#include "processing/object_hit_test.h"

#include "processing/object_list.h"

std::int32_t HitTestObjectAt(CPicture0& pic, std::int32_t toggle, std::int32_t index,
                             std::int32_t x, std::int32_t y) {
    if (index < 0 || index >= ObjectListCount(pic)) return 0;
    CObjRect& r = pic.pObjects[static_cast<std::size_t>(index)];
    // 64-bit bounds keep the ±4 from overflowing; with x1 = 10 and x2 = 20, any x from 7 to 23
    // hits.
    const bool hit = std::int64_t{r.x1} - 4 < x && x < std::int64_t{r.x2} + 4 &&
                     std::int64_t{r.y1} - 4 < y && y < std::int64_t{r.y2} + 4;
    if (!hit) return 0;
    r.bMarked = toggle ? (r.bMarked ? 0 : 1) : 1;
    return 1;
}

std::int32_t HitTestObject(CPicture0& pic, std::int32_t toggle, std::int32_t x, std::int32_t y,
                           std::int32_t* index) {
    const std::int32_t n = ObjectListCount(pic);
    for (std::int32_t i = 0; i < n; ++i) {
        if (HitTestObjectAt(pic, toggle, i, x, y)) {
            if (index) *index = i;
            return 1;
        }
    }
    return 0;
}
