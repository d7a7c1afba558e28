// libFuzzer target: the program's own BMP reader, from the header checks to the finished
// picture in the work record.
#include <cstddef>
#include <cstdint>

#include "picture/bmp_read.h"
#include "picture/global_state.h"
#include "platform/byte_source.h"
#include "platform/codec/bmp_format.h"

namespace {
// Headers that pass the checks may still ask for up to a gigabyte; the fuzzer skips those to
// keep its pace (the size checks themselves run on every input).
constexpr std::int64_t kFuzzPixelCap = std::int64_t{16} << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CGlobalState* g = new CGlobalState();
    platform::MemorySource src(std::span<const std::uint8_t>(data, size));
    platform::BmpInfo info;
    if (platform::ReadBmpInfo(src, info).Ok() && info.image.PixelBytes() > kFuzzPixelCap) return 0;
    ReadBmpIntoWork(*g, src);
    g->picWork = CPicture0{};
    return 0;
}
