#include "processing/object_merge.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "processing/object_list.h"

std::int32_t PickClusterRepresentative(CObjRect* records, std::int32_t n, std::int32_t mode,
                                       const std::int32_t* members) {
    if (n < 2) return -1;
    std::int32_t smallest = 0;
    std::int32_t largest = 0;
    std::int64_t sum = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t s2 = records[members[k]].S2;
        if (s2 < records[members[smallest]].S2) smallest = k;
        if (s2 > records[members[largest]].S2) largest = k;
        sum += s2;
    }
    const std::int64_t mean = sum / n;
    for (std::int32_t k = 0; k < n; ++k) records[members[k]].bMarked = 1;
    std::int32_t pick = 0;
    if (mode == kMergeSmallest) {
        pick = smallest;
    } else if (mode == kMergeLargest) {
        pick = largest;
    } else {
        for (std::int32_t k = 1; k < n; ++k) {
            if (std::llabs(records[members[k]].S2 - mean) <
                std::llabs(records[members[pick]].S2 - mean)) {
                pick = k;
            }
        }
    }
    CObjRect& chosen = records[members[pick]];
    chosen.bMarked = 0;
    chosen.q = n;
    return members[pick];
}

void MergeCoincidentObjects(CPicture0& pic, std::int32_t delta, std::int32_t mode) {
    std::span<CObjRect> list = ObjectList(pic);
    const std::size_t n = list.size();
    std::vector<std::int32_t> members;
    members.reserve(n);
    std::vector<bool> final(n, false);  // representatives already chosen
    for (CObjRect& r : list) {
        r.bMarked = 0;
        r.q = 0;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (list[i].bMarked || final[i]) continue;
        const std::int64_t cx = ObjectCentreX(list[i]);
        const std::int64_t cy = ObjectCentreY(list[i]);
        members.assign(1, static_cast<std::int32_t>(i));
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i || list[j].bMarked || final[j]) continue;
            const double dx = static_cast<double>(ObjectCentreX(list[j]) - cx);
            const double dy = static_cast<double>(ObjectCentreY(list[j]) - cy);
            if (std::sqrt(dx * dx + dy * dy) < delta) {
                list[j].bMarked = 1;
                members.push_back(static_cast<std::int32_t>(j));
                ++list[i].q;
            }
        }
        const std::int32_t picked = PickClusterRepresentative(
            list.data(), static_cast<std::int32_t>(members.size()), mode, members.data());
        if (picked >= 0) final[static_cast<std::size_t>(picked)] = true;
    }
    CompactObjects(pic);
}
