// libFuzzer target: the program's own BMP reader, from the header checks to the finished
// picture in the work record. After each input a sound BMP still reads as it did first through
// the same reader and state block, and a sound file of every other format decodes through the
// codec layer as it did first (sound_pictures_check.h).
#include <cstddef>
#include <cstdint>

#include "picture/bmp_read.h"
#include "picture/global_state.h"
#include "platform/byte_source.h"
#include "platform/codec/bmp_format.h"
#include "sound_pictures_check.h"

namespace {
// Headers that pass the checks may still ask for up to a gigabyte; the fuzzer skips those to
// keep its pace (the size checks themselves run on every input).
constexpr std::int64_t kFuzzPixelCap = std::int64_t{16} << 20;

CGlobalState& State() {
    static CGlobalState* g = new CGlobalState();
    return *g;
}

fuzz::DecodedPicture ReadSound(const testing_support::DamagedPicture& p) {
    if (!p.name.ends_with(".bmp")) return fuzz::CodecDecode(p.bytes);
    CGlobalState& g = State();
    platform::MemorySource src(std::span<const std::uint8_t>(p.bytes.data(), p.bytes.size()));
    fuzz::DecodedPicture out;
    if (ReadBmpIntoWork(g, src).Ok()) {
        const CPicture0& pic = g.picWork;
        const auto rowBytes = static_cast<std::size_t>(pic.Stride(pic.nBpp) * pic.nHeight);
        if (pic.pBits.size() >= rowBytes)
            out = fuzz::DecodedBytes(pic.nWidth, pic.nHeight, pic.nBpp, pic.pBits.data(), rowBytes,
                                     pic.pbi ? pic.pbi->bmiColors : nullptr);
    }
    g.picWork = CPicture0{};
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::SoundPicturesCheck sounds(ReadSound);
    CGlobalState& g = State();
    platform::MemorySource src(std::span<const std::uint8_t>(data, size));
    platform::BmpInfo info;
    if (!(platform::ReadBmpInfo(src, info).Ok() && info.image.PixelBytes() > kFuzzPixelCap))
        ReadBmpIntoWork(g, src);
    g.picWork = CPicture0{};
    sounds();
    return 0;
}
