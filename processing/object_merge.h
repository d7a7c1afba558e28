#pragma once
// The coincidence merge: a threshold series finds one physical object once per threshold, as
// nearly coincident boxes; the merge keeps one box per group and counts the group in
// CObjRect::q.

#include <cstdint>

#include "picture/obj_rect.h"
#include "picture/picture0.h"

// Representative chosen by the merge's mode.
enum MergeMode : std::int32_t {
    kMergeSmallest = 0,  // the first member with the smallest S2
    kMergeLargest = 1,   // the first with the largest S2
    kMergeNearMean = 2,  // (any other value) the first whose S2 lies nearest the group's mean
};

// Groups objects whose centres lie closer than delta (Euclidean, strictly) to an unmarked seed,
// in list order, keeps one representative per group of two or more with q = the group's size,
// and removes the other members. A lone object stays with q = 0. A representative is final: it
// neither seeds nor joins a later group, so every group keeps its representative.
void MergeCoincidentObjects(CPicture0& pic, std::int32_t delta, std::int32_t mode);

// With at least 2 members: marks every member, then unmarks the one the mode picks and sets its
// q to n. Returns the index of the member picked, or -1 (nothing done) for fewer than 2.
std::int32_t PickClusterRepresentative(CObjRect* records, std::int32_t n, std::int32_t mode,
                                       const std::int32_t* members);
