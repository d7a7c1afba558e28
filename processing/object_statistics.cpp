#include "processing/object_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "processing/object_list.h"

namespace {

// Wrapping difference: a damaged record's corners must not overflow.
std::int32_t Span(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a));
}

// The size of one kind, exactly (an int32 or a float); long double holds every sum of two of
// them that the accumulators form, so each accumulation step rounds once, to float.
long double SizeOf(const CObjRect& obj, std::int32_t kind) {
    std::int32_t w = 0, h = 0;
    float d = 0;
    switch (kind) {
        case kGist2Diameter:
            ObjectGeometry(obj, &w, &h, &d);
            return d;
        case kGist2Width:
            return Span(obj.x1, obj.x2);
        case kGist2Height:
            return Span(obj.y1, obj.y2);
        case kGist2S1:
            return obj.S1;
        default:
            return obj.S2;
    }
}

}  // namespace

void ObjectGeometry(const CObjRect& obj, std::int32_t* w, std::int32_t* h, float* diameter) {
    *w = Span(obj.x1, obj.x2);
    *h = Span(obj.y1, obj.y2);
    // |w|, |h| <= 2^31, so the sum of squares fits 64 bits unsigned.
    const std::uint64_t aw = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(*w)));
    const std::uint64_t ah = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(*h)));
    *diameter = static_cast<float>(std::sqrt(static_cast<double>(aw * aw + ah * ah)));
}

void ObjectStatistics(const CPicture0& pic, CGist2& rec) {
    const std::span<const CObjRect> list = ObjectList(pic);
    const std::int32_t n = static_cast<std::int32_t>(list.size());
    rec.nObjects = n;
    const std::int32_t kind = rec.nKind;
    if (kind < kGist2Diameter || kind > kGist2S2) return;
    const std::int32_t intervals = rec.nIntervals;
    const bool laidOut =
        intervals >= 1 && rec.pPercent.size() >= static_cast<std::size_t>(intervals);
    if (n == 0) {
        rec.fMean = 0;
        rec.fStdDev = 0;
        if (laidOut) {
            rec.fIntervalWidth = 0;
            std::fill_n(rec.pPercent.data(), intervals, 0.0f);
        }
        return;
    }

    // Every size is an int32 or a float, so a double holds it exactly.
    std::vector<double> size(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        size[i] = static_cast<double>(SizeOf(list[i], kind));
    }

    float sum = 0;
    for (double v : size) sum = static_cast<float>(sum + static_cast<long double>(v));
    const float mean = sum / static_cast<float>(n);

    float squares = 0;
    for (double v : size) {
        // The difference is a float before it is squared, and so is its square.
        const float d = static_cast<float>(static_cast<long double>(v) - mean);
        squares = static_cast<float>(squares + d * d);
    }
    rec.fMean = mean;
    rec.fStdDev = static_cast<float>(std::sqrt(static_cast<double>(squares) / n));
    if (!laidOut) return;

    float top = static_cast<float>(size[0]);
    for (double v : size) top = std::max(top, static_cast<float>(v));
    const float topHalf = top + 0.5f;
    const std::int64_t lastEntry = std::max<std::int64_t>(0, static_cast<std::int64_t>(topHalf));
    const float width = topHalf / static_cast<float>(intervals);
    rec.fIntervalWidth = width;

    // Interval b holds the integer sizes j with edge(b) <= j < edge(b + 1); the last one also
    // every j from edge(B) on. Counting each object straight into its interval gives the sums
    // of a count table per integer size without a table as long as the largest size.
    std::vector<std::int64_t> edge(static_cast<std::size_t>(intervals) + 1);
    for (std::int32_t b = 0; b <= intervals; ++b) {
        edge[b] = static_cast<std::int64_t>(static_cast<long double>(b) * width);
    }
    std::vector<std::int64_t> count(static_cast<std::size_t>(intervals), 0);
    for (double v : size) {
        // Integer part of the size; an int32 above 2^24 may lie past the float top.
        const std::int64_t j = std::clamp<std::int64_t>(static_cast<std::int64_t>(v), 0, lastEntry);
        std::int32_t b = intervals - 1;
        if (width > 0) {
            // The last edge not above j (the edges never fall when the width is positive):
            // j / width lands on it or next to it.
            const double guess = static_cast<double>(j) / width;
            if (guess < b) b = static_cast<std::int32_t>(guess);
            while (b > 0 && edge[b] > j) --b;
            while (b < intervals - 1 && edge[b + 1] <= j) ++b;
        }
        ++count[b];
    }
    for (std::int32_t b = 0; b < intervals; ++b) {
        rec.pPercent[b] = static_cast<float>(count[b]) / static_cast<float>(n) * 100.0f;
    }
}
