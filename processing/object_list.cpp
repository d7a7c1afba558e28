/*
 * Reads and edits the object list only through a count clamped to the block's capacity; appending,
 * manual objects, mark clearing and in-place compaction all build on that count and on the block
 * from EnsureObjectBlock.
 */
#include "processing/object_list.h"

#include <algorithm>

bool EnsureObjectBlock(CPicture0& pic) {
    if (pic.pObjects) return true;
    if (!pic.pObjects.Allocate(kMaxObjects)) return false;
    // The count resets only with a new block; an existing block keeps its records and count.
    pic.nObjects = 0;
    return true;
}

std::int32_t ObjectListCapacity(const CPicture0& pic) {
    return static_cast<std::int32_t>(std::min<std::size_t>(pic.pObjects.size(), kMaxObjects));
}

std::int32_t ObjectListCount(const CPicture0& pic) {
    // A negative count reads as 0 and one above capacity as the capacity, so AppendObject then
    // refuses.
    return std::clamp(pic.nObjects, 0, ObjectListCapacity(pic));
}

std::span<CObjRect> ObjectList(CPicture0& pic) {
    return {pic.pObjects.data(), static_cast<std::size_t>(ObjectListCount(pic))};
}

std::span<const CObjRect> ObjectList(const CPicture0& pic) {
    return {pic.pObjects.data(), static_cast<std::size_t>(ObjectListCount(pic))};
}

bool AppendObject(CPicture0& pic, const CObjRect& rec) {
    const std::int32_t n = ObjectListCount(pic);
    if (n >= ObjectListCapacity(pic)) return false;
    pic.pObjects[static_cast<std::size_t>(n)] = rec;
    pic.nObjects = n + 1;
    return true;
}

bool AppendManualObject(CPicture0& pic, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2) {
    if (!EnsureObjectBlock(pic)) return false;
    CObjRect rec;
    rec.x1 = x1;
    rec.y1 = y1;
    rec.x2 = x2;
    rec.y2 = y2;
    // The 64-bit product is then narrowed; box (10, 20)-(30, 50) gives 20 x 30 = 600.
    rec.S1 = static_cast<std::int32_t>((std::int64_t{x2} - x1) * (std::int64_t{y2} - y1));
    rec.q = 1;
    return AppendObject(pic, rec);
}

void ClearObjectMarks(CPicture0& pic) {
    for (CObjRect& r : ObjectList(pic)) r.bMarked = 0;
}

void CompactObjects(CPicture0& pic) {
    std::span<CObjRect> list = ObjectList(pic);
    // Done in place: the survivors only move toward the front, in their order.
    std::size_t kept = 0;
    for (const CObjRect& r : list) {
        // Marks 0, 1, 0 keep records 0 and 2 as the new 0 and 1, with kept = 2.
        if (r.bMarked == 0) list[kept++] = r;
    }
    pic.nObjects = static_cast<std::int32_t>(kept);
}

std::int64_t ObjectCentreX(const CObjRect& r) {
    return (std::int64_t{r.x1} + r.x2) / 2;
}
std::int64_t ObjectCentreY(const CObjRect& r) {
    return (std::int64_t{r.y1} + r.y2) / 2;
}
