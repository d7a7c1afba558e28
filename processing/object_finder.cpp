#include "processing/object_finder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <queue>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "picture/global_state.h"
#include "platform/dib.h"
#include "platform/processors.h"
#include "platform/work_memory.h"
#include "processing/flood_fill.h"
#include "processing/object_list.h"

namespace {

// The processing rectangle [x1, x2) x [y1, y2), limited to the picture.
struct Roi {
    std::int32_t x1, y1, x2, y2;
};

Roi RoiOf(const CPicture0& pic) {
    Roi r;
    r.x1 = std::clamp(pic.nRoiX1, 0, std::max(pic.nWidth, 0));
    r.x2 = std::clamp(pic.nRoiX2, r.x1, std::max(pic.nWidth, 0));
    r.y1 = std::clamp(pic.nRoiY1, 0, std::max(pic.nHeight, 0));
    r.y2 = std::clamp(pic.nRoiY2, r.y1, std::max(pic.nHeight, 0));
    return r;
}

// True when the pixel buffer holds every row the picture's size announces at this depth.
bool PixelsFit(const CPicture0& pic, int bits) {
    if (pic.nWidth <= 0 || pic.nHeight <= 0 || !pic.pBits) return false;
    const std::int64_t need = platform::DibStride(bits, pic.nWidth) * pic.nHeight;
    return static_cast<std::int64_t>(pic.pBits.size()) >= need;
}

// Grey value of a 24-bit pixel (blue, green, red): 32-bit float weights and sum, limited to
// 255, truncated.
std::int32_t GreyOf(const std::uint8_t* px) {
    float v = 0.3f * px[2] + 0.59f * px[1] + 0.11f * px[0];
    if (v > 255.0f) v = 255.0f;
    return static_cast<std::int32_t>(v);
}

// Level of a 24-bit pixel in a channel view: the red byte for all channels (0), byte 3 - mode
// for red, green and blue, the grey value for 4. Any other mode is taken as 0.
std::int32_t LevelOf24(const std::uint8_t* px, std::int32_t channel) {
    switch (channel) {
        case 1:
        case 2:
        case 3:
            return px[3 - channel];
        case 4:
            return GreyOf(px);
        default:
            return px[2];
    }
}

bool ThresholdStartsAnything(std::int32_t threshold) {
    return threshold > 0 && threshold <= 255;
}

// The plane of one search: one byte per pixel, rows of the 8-bit stride. Not zero-filled: every
// byte is written when it is built. Kept in the work memory pool, so repeated searches on a
// picture of one size find its pages in memory.
struct Plane {
    platform::WorkBlock bytes;
    std::int64_t stride = 0;
};

// The two-level plane of the whole picture: kPlaneAbove where the level exceeds the threshold.
// Also counts the processing rectangle's pixels above the threshold (the polarity test's A).
bool BuildPlane(const CPicture0& pic, int bits, std::int32_t threshold, const Roi& roi,
                Plane& plane, std::int64_t* aboveInRoi) {
    plane.stride = platform::DibStride(8, pic.nWidth);
    const std::size_t size = static_cast<std::size_t>(plane.stride * pic.nHeight);
    if (!plane.bytes.Borrow(size)) return false;
    const std::uint8_t* in = pic.pBits.data();
    const std::int64_t inStride = platform::DibStride(bits, pic.nWidth);
    // Called for thresholds 1..255 only, so the comparison can stay within bytes.
    const auto t = static_cast<std::uint8_t>(std::clamp(threshold, 0, 255));
    std::int64_t above = 0;
    for (std::int32_t y = 0; y < pic.nHeight; ++y) {
        const std::uint8_t* src = in + y * inStride;
        std::uint8_t* dst = plane.bytes.data() + y * plane.stride;
        if (bits == 8) {
            // Every byte of the row, the filler at its end included.
            for (std::int64_t x = 0; x < plane.stride; ++x) {
                dst[x] = src[x] > t ? kPlaneAbove : kPlaneBelow;
            }
        } else {
            const std::int32_t channel = pic.nChannel;
            if (channel >= 1 && channel <= 3) {
                const std::uint8_t* s = src + (3 - channel);
                for (std::int32_t x = 0; x < pic.nWidth; ++x) {
                    dst[x] = s[3 * x] > t ? kPlaneAbove : kPlaneBelow;
                }
            } else if (channel == 4) {
                for (std::int32_t x = 0; x < pic.nWidth; ++x) {
                    dst[x] = GreyOf(src + 3 * x) > t ? kPlaneAbove : kPlaneBelow;
                }
            } else {
                for (std::int32_t x = 0; x < pic.nWidth; ++x) {
                    dst[x] = src[3 * x + 2] > t ? kPlaneAbove : kPlaneBelow;
                }
            }
            // The filler bytes take no part in a search; give them a defined value.
            for (std::int64_t x = pic.nWidth; x < plane.stride; ++x) dst[x] = kPlaneBelow;
        }
        if (aboveInRoi && y >= roi.y1 && y < roi.y2) {
            std::uint32_t n = 0;
            for (std::int32_t x = roi.x1; x < roi.x2; ++x) n += dst[x] & 1u;
            above += n;
        }
    }
    if (aboveInRoi) *aboveInRoi = above;
    return true;
}

// The ratio of AboveThresholdRatio from the count of pixels above the threshold.
float RatioOf(std::int64_t above, const Roi& roi) {
    const std::int64_t all = std::int64_t{roi.x2 - roi.x1} * (roi.y2 - roi.y1);
    const std::int64_t rest = all - above;
    return rest <= 0 ? 1.0f : static_cast<float>(above) / static_cast<float>(rest);
}

struct Box {
    std::int32_t x1, x2, y1, y2;
};

// The boxes that can contain a point of the current scan row (y1 <= y <= y2), kept as a count
// of boxes over each column in a Fenwick tree: a start is inside a box exactly when its column's
// count is not 0. Answers what IsInsideFoundObject answers, in logarithmic time whatever the
// number of boxes. Boxes listed before the search enter when the scan reaches their lowest row;
// boxes found during the search contain their start row and enter at once; every box leaves
// after its highest row.
class ActiveBoxes {
  public:
    ActiveBoxes(std::span<const CObjRect> listed, std::int32_t width)
        : width_(width), tree_(static_cast<std::size_t>(width) + 2, 0) {
        for (const CObjRect& r : listed) {
            // A reversed box contains no point.
            if (r.x1 <= r.x2 && r.y1 <= r.y2) waiting_.push_back({r.x1, r.x2, r.y1, r.y2});
        }
        std::sort(waiting_.begin(), waiting_.end(),
                  [](const Box& a, const Box& b) { return a.y1 < b.y1; });
    }

    void StartRow(std::int32_t y) {
        while (next_ < waiting_.size() && waiting_[next_].y1 <= y) Add(waiting_[next_++]);
        while (!leaving_.empty() && leaving_.top().y2 < y) {
            Cover(leaving_.top(), -1);
            leaving_.pop();
        }
    }

    void Add(const Box& b) {
        Cover(b, 1);
        leaving_.push(b);
    }

    // Whether a box of the current row holds the column.
    bool Contains(std::int32_t x) const {
        if (x < 0 || x >= width_) return false;
        std::int64_t n = 0;
        for (std::size_t i = static_cast<std::size_t>(x) + 1; i > 0; i -= i & (~i + 1))
            n += tree_[i];
        return n != 0;
    }

  private:
    struct LaterTop {
        bool operator()(const Box& a, const Box& b) const { return a.y2 > b.y2; }
    };

    // Adds d to the count of every column of the box that lies in the picture.
    void Cover(const Box& b, std::int32_t d) {
        const std::int32_t lo = std::max(b.x1, 0);
        const std::int32_t hi = std::min(b.x2, width_ - 1);
        if (lo > hi) return;
        AddFrom(lo, d);
        AddFrom(hi + 1, -d);
    }
    void AddFrom(std::int32_t x, std::int32_t d) {
        for (std::size_t i = static_cast<std::size_t>(x) + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] += d;
    }

    std::int32_t width_;
    std::vector<std::int32_t> tree_;  // Fenwick tree of the count differences, 1-based
    std::vector<Box> waiting_;        // sorted by y1
    std::size_t next_ = 0;
    std::priority_queue<Box, std::vector<Box>, LaterTop> leaving_;  // lowest y2 on top
};

// 0x0101...01 times a byte.
constexpr std::uint64_t Repeat(std::uint8_t v) {
    return 0x0101010101010101ull * v;
}

// The first column from x on, below `end`, where line[x] == cur and line[x - 1] == prev; `end`
// when there is none. Eight columns at a time: a word whose bytes all differ from a start is
// passed over whole.
std::int32_t NextStart(const std::uint8_t* line, std::int32_t x, std::int32_t end, std::uint8_t cur,
                       std::uint8_t prev) {
    const std::uint64_t curs = Repeat(cur);
    const std::uint64_t prevs = Repeat(prev);
    while (x + 8 <= end) {
        std::uint64_t a, b;
        std::memcpy(&a, line + x, 8);
        std::memcpy(&b, line + x - 1, 8);
        // A zero byte where both match; the classic test finds whether any byte is zero.
        const std::uint64_t v = (a ^ curs) | (b ^ prevs);
        if (((v - Repeat(1)) & ~v & Repeat(0x80)) != 0) break;
        x += 8;
    }
    for (; x < end; ++x) {
        if (line[x] == cur && line[x - 1] == prev) return x;
    }
    return end;
}

struct SearchSpec {
    int bits;
    bool dark;
    std::int32_t threshold, areaMin, areaMax;
    Roi roi;
    std::int32_t width, height;
};

// The scan and the fills of one search on its plane. Start points inside a listed box or a box
// found so far are skipped. Appends at most `room` records to `out`; true when it stopped
// because the room was used up.
bool Scan(const SearchSpec& s, Plane& plane, std::span<const CObjRect> listed,
          std::vector<CObjRect>& out, std::size_t room) {
    if (room == 0) return true;
    const std::uint8_t oldValue = s.dark ? kPlaneBelow : kPlaneAbove;
    const std::uint8_t otherValue = s.dark ? kPlaneAbove : kPlaneBelow;
    const std::int32_t q = s.bits == 8 ? 1 : 0;
    const Roi& roi = s.roi;
    std::vector<FillSeed> stack;
    ActiveBoxes boxes(listed, s.width);
    std::size_t added = 0;
    for (std::int32_t y = roi.y1; y < roi.y2; ++y) {
        std::uint8_t* line = plane.bytes.data() + y * plane.stride;
        boxes.StartRow(y);
        // A start: an unfilled pixel of the sought level right of one of the other level.
        for (std::int32_t x = NextStart(line, roi.x1 + 1, roi.x2, oldValue, otherValue); x < roi.x2;
             x = NextStart(line, x + 1, roi.x2, oldValue, otherValue)) {
            if (boxes.Contains(x)) continue;  // IsInsideFoundObject, indexed
            FillBounds b;
            const std::int32_t filled = FloodFill(stack, y, x, s.width, s.height, oldValue,
                                                  kPlaneFilled, plane.bytes.data(), &b);
            const std::int32_t s2 = (b.right - b.left) * (b.top - b.bottom);
            bool accept = s.areaMin < s2 && s2 < s.areaMax;
            if (s.bits == 24) {
                accept = accept && roi.x1 < b.left && b.right < roi.x2 && roi.y1 < b.bottom &&
                         b.top < roi.y2;
            }
            // A region not taken stays filled, so it is never started again in this search.
            if (!accept) continue;
            CObjRect rec;
            rec.x1 = b.left;
            rec.x2 = b.right;
            rec.y1 = b.bottom;
            rec.y2 = b.top;
            rec.S1 = filled;
            rec.S2 = s2;
            rec.q = q;
            rec.Lim = s.threshold;
            out.push_back(rec);
            boxes.Add({rec.x1, rec.x2, rec.y1, rec.y2});
            if (++added >= room) return true;
        }
    }
    return false;
}

enum class Polarity { kDark, kBright, kByRatio };

// Bytes of planes the searches of a series may hold at once.
constexpr std::int64_t kSeriesPlaneBudget = std::int64_t{512} << 20;

// The plane, the polarity and the scan of one search whose pixels fit and whose list has room;
// the picture is only read. Appends at most `room` records to `out`.
FindResult SearchInto(const CPicture0& pic, int bits, Polarity polarity, std::int32_t threshold,
                      std::int32_t areaMin, std::int32_t areaMax, std::span<const CObjRect> listed,
                      std::vector<CObjRect>& out, std::size_t room) {
    // Only levels 1..255 split the plane into two levels a start can be seen between.
    if (!ThresholdStartsAnything(threshold)) return FindResult::kDone;
    const Roi roi = RoiOf(pic);
    Plane plane;
    std::int64_t above = 0;
    const bool byRatio = polarity == Polarity::kByRatio;
    if (!BuildPlane(pic, bits, threshold, roi, plane, byRatio ? &above : nullptr)) {
        return FindResult::kNoMemory;
    }
    // Bright objects when at most a third of the rectangle lies above the threshold.
    const bool dark = byRatio ? !(RatioOf(above, roi) <= 0.5f) : polarity == Polarity::kDark;
    const SearchSpec spec{bits, dark, threshold, areaMin, areaMax, roi, pic.nWidth, pic.nHeight};
    return Scan(spec, plane, listed, out, room) ? FindResult::kListFull : FindResult::kDone;
}

FindResult Search(CPicture0& pic, int bits, Polarity polarity, std::int32_t threshold,
                  std::int32_t areaMin, std::int32_t areaMax, std::int32_t firstIndex) {
    if (!PixelsFit(pic, bits)) return FindResult::kDone;
    if (!EnsureObjectBlock(pic)) return FindResult::kNoMemory;
    const std::int32_t capacity = ObjectListCapacity(pic);
    const std::int32_t count = ObjectListCount(pic);
    if (count >= capacity) return FindResult::kListFull;
    const std::span<const CObjRect> all = ObjectList(pic);
    const std::size_t first =
        std::min(static_cast<std::size_t>(std::max(firstIndex, 0)), all.size());
    std::vector<CObjRect> found;
    const FindResult r =
        SearchInto(pic, bits, polarity, threshold, areaMin, areaMax, all.subspan(first), found,
                   static_cast<std::size_t>(capacity - count));
    std::copy(found.begin(), found.end(), pic.pObjects.begin() + count);
    pic.nObjects = count + static_cast<std::int32_t>(found.size());
    return r;
}

// Runs job(0) .. job(n - 1), each on a thread of its own where threads can be had, and waits
// for all of them.
void RunAll(std::size_t n, const std::function<void(std::size_t)>& job) {
    std::vector<std::thread> threads;
    std::size_t started = 0;
    for (; started + 1 < n; ++started) {
        try {
            threads.emplace_back(job, started);
        } catch (const std::system_error&) {
            break;  // no more threads: the rest run here
        }
    }
    for (std::size_t i = started; i < n; ++i) job(i);
    for (std::thread& t : threads) t.join();
}

}  // namespace

void AboveThresholdRatio(const CPicture0& pic, std::int32_t threshold, float* ratio) {
    std::int64_t above = 0;
    std::int64_t all = 0;
    const int bits = pic.nBpp == 8 ? 8 : 24;
    if ((pic.nBpp == 8 || pic.nBpp == 24) && PixelsFit(pic, bits)) {
        const Roi roi = RoiOf(pic);
        const std::int64_t stride = platform::DibStride(bits, pic.nWidth);
        all = std::int64_t{roi.x2 - roi.x1} * (roi.y2 - roi.y1);
        for (std::int32_t y = roi.y1; y < roi.y2; ++y) {
            const std::uint8_t* line = pic.pBits.data() + y * stride;
            for (std::int32_t x = roi.x1; x < roi.x2; ++x) {
                const std::int32_t level =
                    bits == 8 ? line[x] : LevelOf24(line + 3 * x, pic.nChannel);
                if (level > threshold) ++above;
            }
        }
    }
    const std::int64_t rest = all - above;
    *ratio = rest <= 0 ? 1.0f : static_cast<float>(above) / static_cast<float>(rest);
}

FindResult FindObjects(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                       std::int32_t areaMax, std::int32_t firstIndex) {
    // The polarity test of AboveThresholdRatio is counted while the plane is built.
    if (pic.nBpp != 8 && pic.nBpp != 24) return FindResult::kDone;
    return Search(pic, pic.nBpp, Polarity::kByRatio, threshold, areaMin, areaMax, firstIndex);
}

FindResult FindDarkObjects(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                           std::int32_t areaMax, std::int32_t firstIndex) {
    if (pic.nBpp == 8) return FindDarkObjects8(pic, threshold, areaMin, areaMax, firstIndex);
    return FindDarkObjects24(pic, threshold, areaMin, areaMax, firstIndex);
}

FindResult FindBrightObjects(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                             std::int32_t areaMax, std::int32_t firstIndex) {
    if (pic.nBpp == 8) return FindBrightObjects8(pic, threshold, areaMin, areaMax, firstIndex);
    return FindBrightObjects24(pic, threshold, areaMin, areaMax, firstIndex);
}

FindResult FindDarkObjects8(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                            std::int32_t areaMax, std::int32_t firstIndex) {
    return Search(pic, 8, Polarity::kDark, threshold, areaMin, areaMax, firstIndex);
}

FindResult FindBrightObjects8(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                              std::int32_t areaMax, std::int32_t firstIndex) {
    return Search(pic, 8, Polarity::kBright, threshold, areaMin, areaMax, firstIndex);
}

FindResult FindDarkObjects24(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                             std::int32_t areaMax, std::int32_t firstIndex) {
    if (pic.nBpp != 24) return FindResult::kDone;
    return Search(pic, 24, Polarity::kDark, threshold, areaMin, areaMax, firstIndex);
}

FindResult FindBrightObjects24(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                               std::int32_t areaMax, std::int32_t firstIndex) {
    if (pic.nBpp != 24) return FindResult::kDone;
    return Search(pic, 24, Polarity::kBright, threshold, areaMin, areaMax, firstIndex);
}

std::int32_t IsInsideFoundObject(const CPicture0& pic, std::int32_t x, std::int32_t y,
                                 std::int32_t firstIndex) {
    const std::span<const CObjRect> list = ObjectList(pic);
    for (std::size_t i = static_cast<std::size_t>(std::max(firstIndex, 0)); i < list.size(); ++i) {
        const CObjRect& r = list[i];
        if (r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2) return 1;
    }
    return 0;
}

std::vector<std::int32_t> SeriesThresholds(const ParamRecord& p) {
    std::vector<std::int32_t> out;
    const std::int64_t start = p.nThresholdStart, step = p.nThresholdStep;
    const std::int64_t count = p.nThresholdCount;
    if (count <= 0) return out;
    // Thresholds past 1..255 split nothing. Only the indexes whose threshold lies inside are
    // visited, so a huge count costs no more than 255 steps.
    std::int64_t first = 0, last = count - 1;
    if (step == 0) {
        last = 0;  // one threshold, searched once
    } else if (step > 0) {
        first = std::max<std::int64_t>(first, (1 - start + step - 1) / step);
        if (255 - start < 0) return out;
        last = std::min(last, (255 - start) / step);
    } else {
        first = std::max<std::int64_t>(first, (start - 255 - step - 1) / -step);
        if (start - 1 < 0) return out;
        last = std::min(last, (start - 1) / -step);
    }
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t t = start + i * step;
        if (t >= 1 && t <= 255) out.push_back(static_cast<std::int32_t>(t));
    }
    return out;
}

FindResult FindObjectsOneThreshold(const CGlobalState& g, CPicture0& pic) {
    if (!EnsureObjectBlock(pic)) return FindResult::kNoMemory;
    if (!g.bObjAppend) pic.nObjects = 0;
    return FindObjects(pic, g.params.nThresholdStart, g.params.nAreaMin, g.params.nAreaMax, 0);
}

FindResult FindObjectsThresholdSeries(const CGlobalState& g, CPicture0& pic) {
    if (!EnsureObjectBlock(pic)) return FindResult::kNoMemory;
    pic.nObjects = 0;
    const ParamRecord& p = g.params;
    const std::vector<std::int32_t> thresholds = SeriesThresholds(p);
    const int bits = pic.nBpp;
    if (thresholds.empty() || (bits != 8 && bits != 24) || !PixelsFit(pic, bits)) {
        return FindResult::kDone;
    }
    // Each threshold skips only the objects of its own search, so the searches are independent:
    // they run side by side, a batch at a time, and their lists are joined in threshold order
    // until the list is full, as one search after the other would have filled it.
    const std::size_t capacity = static_cast<std::size_t>(ObjectListCapacity(pic));
    // As many searches at once as there are cores, and no more planes at once than fit the
    // budget, so a large picture is searched one threshold after the other.
    const std::int64_t planeBytes = platform::DibStride(8, pic.nWidth) * pic.nHeight;
    const std::size_t byMemory = static_cast<std::size_t>(
        std::max<std::int64_t>(1, kSeriesPlaneBudget / std::max<std::int64_t>(planeBytes, 1)));
    const std::size_t batch = std::clamp<std::size_t>(
        std::min<std::size_t>(platform::UsableProcessors(), byMemory), 1, thresholds.size());
    std::size_t count = 0;
    for (std::size_t from = 0; from < thresholds.size(); from += batch) {
        const std::size_t n = std::min(batch, thresholds.size() - from);
        std::vector<std::vector<CObjRect>> found(n);
        std::vector<FindResult> results(n, FindResult::kDone);
        RunAll(n, [&](std::size_t k) {
            results[k] = SearchInto(pic, bits, Polarity::kByRatio, thresholds[from + k], p.nAreaMin,
                                    p.nAreaMax, {}, found[k], capacity);
        });
        for (std::size_t k = 0; k < n; ++k) {
            // Memory short while several planes were held: once more on its own.
            if (results[k] == FindResult::kNoMemory && n > 1) {
                found[k].clear();
                results[k] = SearchInto(pic, bits, Polarity::kByRatio, thresholds[from + k],
                                        p.nAreaMin, p.nAreaMax, {}, found[k], capacity);
            }
            if (results[k] == FindResult::kNoMemory) return FindResult::kNoMemory;
            const std::size_t take = std::min(found[k].size(), capacity - count);
            std::copy_n(found[k].begin(), take, pic.pObjects.begin() + count);
            count += take;
            pic.nObjects = static_cast<std::int32_t>(count);
            if (count >= capacity) return FindResult::kListFull;
        }
    }
    return FindResult::kDone;
}

void FindObjectInRow(CPicture0& pic, std::int32_t oldValue, std::int32_t threshold) {
    if (pic.nBpp != 8 || !PixelsFit(pic, 8)) return;
    if (oldValue < 0 || oldValue > 255) return;  // no pixel holds it, so nothing would be filled
    if (!EnsureObjectBlock(pic)) return;
    const Roi roi = RoiOf(pic);
    if (roi.y1 >= roi.y2) return;
    std::uint8_t* line = pic.pBits.data() + roi.y1 * platform::DibStride(8, pic.nWidth);
    for (std::int32_t x = roi.x1 + 1; x < roi.x2; ++x) {
        if (!(line[x] <= threshold && line[x - 1] > threshold)) continue;
        FillBounds b;
        const std::int32_t filled =
            FloodFill(roi.y1, x, pic.nWidth, pic.nHeight, static_cast<std::uint8_t>(oldValue),
                      kPlaneFilled, pic.pBits.data(), &b);
        if (filled > 0) {
            CObjRect rec;
            rec.x1 = b.left - 1;
            rec.x2 = b.right + 1;
            rec.y1 = b.bottom - 1;
            rec.y2 = b.top + 1;
            rec.q = 1;
            rec.Lim = threshold;
            AppendObject(pic, rec);
        }
        return;
    }
}
