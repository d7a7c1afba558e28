// libFuzzer target: the codec layer's decode entry (format detection, header checks, the
// decoders of every format) as the document drives it. After each input a sound file of every
// format still decodes as it did first (sound_pictures_check.h).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/codec/codec_session.h"
#include "sound_pictures_check.h"

namespace {
// Pictures whose checked header asks for more are skipped to keep the pace.
constexpr std::int64_t kFuzzPixelCap = std::int64_t{16} << 20;

void Decode(const std::uint8_t* data, std::size_t size) {
    platform::CodecSession session;
    if (!session.LoadBytes(std::vector<std::uint8_t>(data, data + size)).Ok()) return;
    const platform::ImageInfo& info = session.Info();
    if (info.PixelBytes() > kFuzzPixelCap) return;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(info.PixelBytes()));
    session.Pixels(rows.data(), rows.size(), info.width, info.height);
    platform::RgbQuad table[256];
    session.ColourTable(256, table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::SoundPicturesCheck sounds(
        [](const testing_support::DamagedPicture& p) { return fuzz::CodecDecode(p.bytes); });
    Decode(data, size);
    sounds();
    return 0;
}
