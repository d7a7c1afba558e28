#pragma once
// A picture's object list: the block of kMaxObjects records and the count of valid ones at its
// start. Every producer appends through AppendObject, which never writes past the capacity.

#include <cstdint>
#include <span>

#include "picture/obj_rect.h"
#include "picture/picture0.h"

// Allocates the zero-filled block of kMaxObjects records with count 0 when the picture has none.
// False when the memory cannot be had (the picture is unchanged then).
bool EnsureObjectBlock(CPicture0& pic);

// Records the block can hold (0 without a block).
std::int32_t ObjectListCapacity(const CPicture0& pic);

// CPicture0::nObjects limited to 0..capacity, so a damaged count never reaches past the block.
std::int32_t ObjectListCount(const CPicture0& pic);

// The valid records.
std::span<CObjRect> ObjectList(CPicture0& pic);
std::span<const CObjRect> ObjectList(const CPicture0& pic);

// Appends one record; false (nothing written) when the list is full or there is no block.
bool AppendObject(CPicture0& pic, const CObjRect& rec);

// Object placed by hand: a w x h box from (x, y), S1 = (x2 - x1) x (y2 - y1), S2 = 0, q = 1,
// threshold 0. Allocates the block when missing; false when the list is full.
bool AppendManualObject(CPicture0& pic, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2);

// Sets CObjRect::bMarked = 0 in every record of the list.
void ClearObjectMarks(CPicture0& pic);

// Removes every marked record; the others keep their order.
void CompactObjects(CPicture0& pic);

// Centre of an object's box, each coordinate (a + b) / 2 truncated toward zero.
std::int64_t ObjectCentreX(const CObjRect& r);
std::int64_t ObjectCentreY(const CObjRect& r);
