/*
 * Maps a stream's picture timestamps onto consecutive frame slots. Build sorts the pictures and
 * keeps one per timestamp, then walks each neighbouring pair and asks the empties callback how
 * many dropped frames the file holds in the gap between them. The result is kept as runs of ticks
 * that map one-to-one onto slots. Count, SlotOf and TsOf answer by binary search over those runs.
 * All sums saturate at the int64 limits instead of wrapping.
 */
#include "video/file/frame_slots.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// a - b for a >= b, however far apart (the difference of two int64 always fits in uint64),
// limited to the int64 range.
std::int64_t Distance(std::int64_t a, std::int64_t b) {
    // Unsigned subtraction wraps modulo 2^64, so a = kMax and b = kMin give 2^64 - 1, which the
    // next line limits to kMax.
    const std::uint64_t d = static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b);
    return d > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(d);
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // Only a positive b can overflow upward, so its sign picks the limit.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
    return r;
}

std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // Subtracting a positive b can only overflow downward, and a negative one only upward.
    if (__builtin_sub_overflow(a, b, &r)) return b > 0 ? kMin : kMax;
    return r;
}

}  // namespace

FrameSlots FrameSlots::Build(std::vector<PictureChunk> pictures,
                             const EmptyChunksBetween& empties) {
    FrameSlots slots;
    // The stable sort followed by unique keeps the first picture listed for each timestamp.
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const PictureChunk& a, const PictureChunk& b) { return a.ts < b.ts; });
    pictures.erase(
        std::unique(pictures.begin(), pictures.end(),
                    [](const PictureChunk& a, const PictureChunk& b) { return a.ts == b.ts; }),
        pictures.end());
    if (pictures.empty()) return slots;
    slots.runs_.push_back({pictures[0].ts, 0, 1});
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        const PictureChunk& a = pictures[i - 1];
        const PictureChunk& b = pictures[i];
        // Ticks between the two pictures: dropped frames only where empty chunks hold them.
        const std::int64_t gap = Distance(b.ts, a.ts) - 1;
        // Example: pictures at ticks 10 and 14 give a gap of 3. If 3 empty chunks are found, the
        // run {10,0,1} grows to length 5, covering ticks 10..14. If only 1 is found, it grows to
        // length 2 and tick 14 starts a new run {14,2,1}.
        const std::int64_t filled =
            gap > 0 ? std::clamp<std::int64_t>(empties(a, b, gap), 0, gap) : 0;
        Run& run = slots.runs_.back();
        if (filled == gap) {
            run.length = SaturatingAdd(run.length, SaturatingAdd(gap, 1));
        } else {
            run.length = SaturatingAdd(run.length, filled);
            const std::int64_t next = SaturatingAdd(run.slot, run.length);
            slots.runs_.push_back({b.ts, next, 1});
        }
    }
    // Frames dropped after the last picture: the ticks after it, as far as empty chunks hold them.
    const std::int64_t room = Distance(kMax, pictures.back().ts);
    const std::int64_t after =
        room > 0 ? std::clamp<std::int64_t>(
                       empties(pictures.back(), PictureChunk{kMax, kToTheEnd, 0}, room), 0, room)
                 : 0;
    slots.runs_.back().length = SaturatingAdd(slots.runs_.back().length, after);
    return slots;
}

std::int64_t FrameSlots::Count() const {
    return runs_.empty() ? 0 : SaturatingAdd(runs_.back().slot, runs_.back().length);
}

std::int64_t FrameSlots::SlotOf(std::int64_t ts) const {
    if (runs_.empty()) return 0;
    auto it = std::upper_bound(runs_.begin(), runs_.end(), ts,
                               [](std::int64_t t, const Run& r) { return t < r.ts; });
    // A tick before the first picture counts back from it: with a first run at tick 10 and slot 0,
    // tick 7 gives slot -3.
    if (it == runs_.begin())
        return SaturatingSub(runs_.front().slot, Distance(runs_.front().ts, ts));
    const Run& r = *--it;
    const std::int64_t off = Distance(ts, r.ts);
    if (off < r.length || &r == &runs_.back()) return SaturatingAdd(r.slot, off);
    // Example: with runs {10,0,2} and {14,2,1}, tick 12 gives an offset of 2, which is not below
    // length 2, so it takes slot 1.
    return r.slot + r.length - 1;  // a tick left out: the slot before it
}

std::int64_t FrameSlots::TsOf(std::int64_t slot) const {
    if (runs_.empty()) return slot;
    auto it = std::upper_bound(runs_.begin(), runs_.end(), slot,
                               [](std::int64_t s, const Run& r) { return s < r.slot; });
    if (it == runs_.begin())
        return SaturatingSub(runs_.front().ts, Distance(runs_.front().slot, slot));
    const Run& r = *--it;
    std::int64_t off = Distance(slot, r.slot);
    // Only the last run extends past its length; in any other run the offset is held to that run's
    // last slot.
    if (&r != &runs_.back()) off = std::min(off, r.length - 1);
    return SaturatingAdd(r.ts, off);
}
