// libFuzzer target: the codec layer's decode entry (format detection, header checks, the
// decoders of every format) as the document drives it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/codec/codec_session.h"

namespace {
// Pictures whose checked header asks for more are skipped to keep the pace.
constexpr std::int64_t kFuzzPixelCap = std::int64_t{16} << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::CodecSession session;
    if (!session.LoadBytes(std::vector<std::uint8_t>(data, data + size)).Ok()) return 0;
    const platform::ImageInfo& info = session.Info();
    if (info.PixelBytes() > kFuzzPixelCap) return 0;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(info.PixelBytes()));
    session.Pixels(rows.data(), rows.size(), info.width, info.height);
    platform::RgbQuad table[256];
    session.ColourTable(256, table);
    return 0;
}
