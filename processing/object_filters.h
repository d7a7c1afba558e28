#pragma once
// Filters of a picture's object list. Each clears every mark, marks what it removes and
// compacts the list, so the survivors keep their order and end unmarked.

#include <cstdint>

#include "picture/picture0.h"

// Keeps the objects whose box area (x2 - x1) x (y2 - y1) lies in [minimum, maximum].
void FilterObjectsByArea(CPicture0& pic, std::int32_t minimum, std::int32_t maximum);

// Keeps the objects whose coincidence count CObjRect::q is at least q.
void KeepClusteredObjects(CPicture0& pic, std::int32_t q);

// The filters below are library routines that no command uses.

// Removes every object j with a corner strictly inside the box of another unmarked object i.
void RemoveOverlappingObjects(CPicture0& pic);

// As RemoveOverlappingObjects, but i absorbs j (union box, S1 summed, S2 of the union) and
// takes no further part in the pass.
void MergeOverlappingObjects(CPicture0& pic);

// Removes objects wider (x2 - x1) or higher (y2 - y1) than the limits.
void FilterObjectsBySize(CPicture0& pic, std::int32_t maxWidth, std::int32_t maxHeight);

// Removes objects whose S2 / S1 (float division) lies below low or above high.
void FilterObjectsByFillRatio(CPicture0& pic, float low, float high);

// Keeps the objects that have exactly one other object whose centre lies strictly within
// +-(d / 2) of theirs on both axes.
void KeepObjectPairs(CPicture0& pic, std::int32_t d);

// Empties C's list (allocating its block when missing); when A and B both hold objects, marks
// in A and B every object whose centre lies at city-block distance below d from an object of
// the other list, copies the unmarked objects of A and then of B into C as far as C holds, and
// applies KeepObjectPairs(C, 2 x d).
void CompareObjectLists(CPicture0& a, CPicture0& b, CPicture0& c, std::int32_t d);
