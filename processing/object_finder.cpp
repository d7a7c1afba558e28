#include "processing/object_finder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/dib.h"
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

// The two-level plane of the whole picture: kPlaneAbove where the level exceeds the threshold.
bool BuildPlane(const CPicture0& pic, int bits, std::int32_t threshold,
                platform::ByteBuffer& plane) {
    const std::int64_t stride = platform::DibStride(8, pic.nWidth);
    if (!plane.Allocate(static_cast<std::size_t>(stride * pic.nHeight))) return false;
    std::uint8_t* out = plane.data();
    const std::uint8_t* in = pic.pBits.data();
    if (bits == 8) {
        // Every byte of the rows, the filler at their ends included.
        std::array<std::uint8_t, 256> lut;
        for (int v = 0; v < 256; ++v) lut[v] = v > threshold ? kPlaneAbove : kPlaneBelow;
        for (std::size_t i = 0; i < plane.size(); ++i) out[i] = lut[in[i]];
        return true;
    }
    const std::int64_t inStride = platform::DibStride(24, pic.nWidth);
    for (std::int32_t y = 0; y < pic.nHeight; ++y) {
        const std::uint8_t* src = in + y * inStride;
        std::uint8_t* dst = out + y * stride;
        for (std::int32_t x = 0; x < pic.nWidth; ++x) {
            dst[x] = LevelOf24(src + 3 * x, pic.nChannel) > threshold ? kPlaneAbove : kPlaneBelow;
        }
    }
    return true;
}

// The records from the first index on that can contain a point of the current scan row: those
// with y1 <= y <= y2. Answers what IsInsideFoundObject answers, without walking every record
// for every start. Records listed before the search enter when the scan reaches their lowest
// row; records appended during the search contain their start row and enter at once.
class ActiveBoxes {
  public:
    ActiveBoxes(const CPicture0& pic, std::int32_t firstIndex) : list_(pic.pObjects.data()) {
        const std::int32_t n = ObjectListCount(pic);
        for (std::int32_t i = std::max(firstIndex, 0); i < n; ++i) waiting_.push_back(i);
        std::stable_sort(waiting_.begin(), waiting_.end(), [this](std::int32_t a, std::int32_t b) {
            return list_[a].y1 < list_[b].y1;
        });
    }

    void StartRow(std::int32_t y) {
        while (next_ < waiting_.size() && list_[waiting_[next_]].y1 <= y) {
            active_.push_back(waiting_[next_++]);
        }
        std::erase_if(active_, [&](std::int32_t i) { return list_[i].y2 < y; });
    }

    void Add(std::int32_t index) { active_.push_back(index); }

    bool Contains(std::int32_t x, std::int32_t y) const {
        for (std::int32_t i : active_) {
            const CObjRect& r = list_[i];
            if (r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2) return true;
        }
        return false;
    }

  private:
    const CObjRect* list_;
    std::vector<std::int32_t> waiting_;  // sorted by y1
    std::size_t next_ = 0;
    std::vector<std::int32_t> active_;
};

FindResult Search(CPicture0& pic, int bits, bool dark, std::int32_t threshold, std::int32_t areaMin,
                  std::int32_t areaMax, std::int32_t firstIndex) {
    if (!PixelsFit(pic, bits)) return FindResult::kDone;
    if (!EnsureObjectBlock(pic)) return FindResult::kNoMemory;
    const std::int32_t capacity = ObjectListCapacity(pic);
    if (ObjectListCount(pic) >= capacity) return FindResult::kListFull;
    // Only levels 1..255 split the plane into two levels a start can be seen between.
    if (!ThresholdStartsAnything(threshold)) return FindResult::kDone;

    platform::ByteBuffer plane;
    if (!BuildPlane(pic, bits, threshold, plane)) return FindResult::kNoMemory;
    const std::int64_t stride = platform::DibStride(8, pic.nWidth);
    const std::uint8_t oldValue = dark ? kPlaneBelow : kPlaneAbove;
    const std::uint8_t otherValue = dark ? kPlaneAbove : kPlaneBelow;
    const std::int32_t q = bits == 8 ? 1 : 0;
    const Roi roi = RoiOf(pic);
    std::vector<FillSeed> stack;
    ActiveBoxes boxes(pic, firstIndex);

    for (std::int32_t y = roi.y1; y < roi.y2; ++y) {
        const std::uint8_t* line = plane.data() + y * stride;
        boxes.StartRow(y);
        for (std::int32_t x = roi.x1 + 1; x < roi.x2; ++x) {
            // A start: an unfilled pixel of the sought level right of one of the other level.
            if (line[x] != oldValue || line[x - 1] != otherValue) continue;
            if (boxes.Contains(x, y)) continue;  // IsInsideFoundObject, indexed
            FillBounds b;
            const std::int32_t filled = FloodFill(stack, y, x, pic.nWidth, pic.nHeight, oldValue,
                                                  kPlaneFilled, plane.data(), &b);
            const std::int32_t s2 = (b.right - b.left) * (b.top - b.bottom);
            bool accept = areaMin < s2 && s2 < areaMax;
            if (bits == 24) {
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
            rec.Lim = threshold;
            AppendObject(pic, rec);
            boxes.Add(ObjectListCount(pic) - 1);
            if (ObjectListCount(pic) >= capacity) return FindResult::kListFull;
        }
    }
    return FindResult::kDone;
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
    float ratio = 1.0f;
    AboveThresholdRatio(pic, threshold, &ratio);
    if (ratio <= 0.5f) return FindBrightObjects(pic, threshold, areaMin, areaMax, firstIndex);
    return FindDarkObjects(pic, threshold, areaMin, areaMax, firstIndex);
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
    return Search(pic, 8, true, threshold, areaMin, areaMax, firstIndex);
}

FindResult FindBrightObjects8(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                              std::int32_t areaMax, std::int32_t firstIndex) {
    return Search(pic, 8, false, threshold, areaMin, areaMax, firstIndex);
}

FindResult FindDarkObjects24(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                             std::int32_t areaMax, std::int32_t firstIndex) {
    if (pic.nBpp != 24) return FindResult::kDone;
    return Search(pic, 24, true, threshold, areaMin, areaMax, firstIndex);
}

FindResult FindBrightObjects24(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                               std::int32_t areaMax, std::int32_t firstIndex) {
    if (pic.nBpp != 24) return FindResult::kDone;
    return Search(pic, 24, false, threshold, areaMin, areaMax, firstIndex);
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

FindResult FindObjectsOneThreshold(const CGlobalState& g, CPicture0& pic) {
    if (!EnsureObjectBlock(pic)) return FindResult::kNoMemory;
    if (!g.bObjAppend) pic.nObjects = 0;
    return FindObjects(pic, g.params.nThresholdStart, g.params.nAreaMin, g.params.nAreaMax, 0);
}

FindResult FindObjectsThresholdSeries(const CGlobalState& g, CPicture0& pic) {
    if (!EnsureObjectBlock(pic)) return FindResult::kNoMemory;
    pic.nObjects = 0;
    for (std::int32_t i = 0; i < g.params.nThresholdCount; ++i) {
        const std::int64_t t =
            std::int64_t{g.params.nThresholdStart} + std::int64_t{i} * g.params.nThresholdStep;
        // Thresholds past 0..255 split nothing; skipping them also keeps t within int32.
        if (t <= 0 || t > 255) continue;
        const FindResult r = FindObjects(pic, static_cast<std::int32_t>(t), g.params.nAreaMin,
                                         g.params.nAreaMax, ObjectListCount(pic));
        if (r != FindResult::kDone) return r;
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
