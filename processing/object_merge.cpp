#include "processing/object_merge.h"

#include <algorithm>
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

namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Object centres sorted into square cells of side delta, so the objects closer than delta to
// a centre are found among the 3 x 3 cells around it instead of among all objects.
class CentreGrid {
  public:
    CentreGrid(std::span<const CObjRect> list, std::int64_t cell) : cell_(cell) {
        entries_.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            entries_.push_back({FloorDiv(ObjectCentreX(list[i]), cell),
                                FloorDiv(ObjectCentreY(list[i]), cell),
                                static_cast<std::int32_t>(i)});
        }
        std::sort(entries_.begin(), entries_.end());
    }

    // Indexes of the objects in the cells around (cx, cy), in ascending order.
    void Near(std::int64_t cx, std::int64_t cy, std::vector<std::int32_t>& out) const {
        out.clear();
        const std::int64_t gx = FloorDiv(cx, cell_);
        const std::int64_t gy = FloorDiv(cy, cell_);
        for (std::int64_t x = gx - 1; x <= gx + 1; ++x) {
            for (std::int64_t y = gy - 1; y <= gy + 1; ++y) {
                auto from =
                    std::lower_bound(entries_.begin(), entries_.end(), Entry{x, y, INT32_MIN});
                for (auto it = from; it != entries_.end() && it->gx == x && it->gy == y; ++it) {
                    out.push_back(it->index);
                }
            }
        }
        std::sort(out.begin(), out.end());
    }

  private:
    struct Entry {
        std::int64_t gx, gy;
        std::int32_t index;
        auto operator<=>(const Entry&) const = default;
    };
    std::int64_t cell_;
    std::vector<Entry> entries_;
};

}  // namespace

void MergeCoincidentObjects(CPicture0& pic, std::int32_t delta, std::int32_t mode) {
    std::span<CObjRect> list = ObjectList(pic);
    const std::size_t n = list.size();
    for (CObjRect& r : list) {
        r.bMarked = 0;
        r.q = 0;
    }
    // No distance is below a delta of 0 or less: every object stays alone.
    if (delta <= 0) return;
    const CentreGrid grid(list, delta);
    std::vector<std::int32_t> near;
    std::vector<std::int32_t> members;
    std::vector<bool> final(n, false);  // representatives already chosen
    for (std::size_t i = 0; i < n; ++i) {
        if (list[i].bMarked || final[i]) continue;
        const std::int64_t cx = ObjectCentreX(list[i]);
        const std::int64_t cy = ObjectCentreY(list[i]);
        members.assign(1, static_cast<std::int32_t>(i));
        grid.Near(cx, cy, near);
        // The candidates in index order, as a walk over the whole list would meet them.
        for (std::int32_t j : near) {
            if (static_cast<std::size_t>(j) == i || list[j].bMarked || final[j]) continue;
            const std::int64_t ix = ObjectCentreX(list[j]) - cx;
            const std::int64_t iy = ObjectCentreY(list[j]) - cy;
            // The distance is at least |dx| and |dy|: no root is needed to reject those.
            if (std::llabs(ix) >= delta || std::llabs(iy) >= delta) continue;
            const double dx = static_cast<double>(ix);
            const double dy = static_cast<double>(iy);
            if (std::sqrt(dx * dx + dy * dy) < delta) {
                list[j].bMarked = 1;
                members.push_back(j);
                ++list[i].q;
            }
        }
        const std::int32_t picked = PickClusterRepresentative(
            list.data(), static_cast<std::int32_t>(members.size()), mode, members.data());
        if (picked >= 0) final[static_cast<std::size_t>(picked)] = true;
    }
    CompactObjects(pic);
}
