#pragma once
// The frame slots of a video stream: its pictures in time order and, between two of them, the
// dropped frames the file really holds. Timestamps are the AVI demuxer's ticks, one a chunk of the
// stream (an empty chunk is a dropped frame and takes a tick). A gap of ticks between two
// pictures becomes slots only as far as empty chunks of the stream fill it in the file (and so do
// empty chunks after the last picture, as a recording whose last frames were dropped ends): a
// header, a time base or a timestamp that jumps makes no slot the file does not hold. Ticks of a
// gap that nothing fills are left out, so the slots after it follow on. Plain C++: no FFmpeg, no
// Qt.

#include <cstdint>
#include <functional>
#include <vector>

// A picture of the stream: its timestamp, and its chunk's place and size in the file (position
// -1 when not known).
struct PictureChunk {
    std::int64_t ts = 0;
    std::int64_t pos = -1;
    std::int64_t size = 0;
};

class FrameSlots {
  public:
    // How many empty chunks of the stream lie between the chunks of pictures a and b, counting
    // no further than `most`; b's position kToTheEnd asks for those after a to the end of the
    // file (frames dropped after the last picture).
    using EmptyChunksBetween = std::function<std::int64_t(
        const PictureChunk& a, const PictureChunk& b, std::int64_t most)>;

    static constexpr std::int64_t kToTheEnd = -2;

    FrameSlots() = default;
    // The slots of these pictures (any order; one picture per timestamp counts).
    static FrameSlots Build(std::vector<PictureChunk> pictures, const EmptyChunksBetween& empties);

    // Slots from the first picture to the last, both counted, and the dropped frames held after
    // the last; 0 without pictures.
    std::int64_t Count() const;
    // The slot of a timestamp, the first picture's being 0: a tick of a gap left out takes the
    // slot before it; ticks before the first picture or after the last count on from it.
    std::int64_t SlotOf(std::int64_t ts) const;
    // The timestamp of a slot: the inverse of SlotOf.
    std::int64_t TsOf(std::int64_t slot) const;

  private:
    // Ticks ts .. ts + length - 1 are slots slot .. slot + length - 1.
    struct Run {
        std::int64_t ts, slot, length;
    };
    std::vector<Run> runs_;
};
