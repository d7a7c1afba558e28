/*
 * Builds a whole BMP image in memory and hands it to WriteFileAtomic in one call. The file header
 * carries the total size and the pixel offset, followed by the header bytes and then the pixel
 * bytes.
 */
#include "video/camera_bitmap.h"

#include <limits>

#include "platform/bmp_headers.h"
#include "platform/messages.h"

namespace camera {

platform::Status WriteBitmapFile(const std::string& path, std::span<const std::uint8_t> header,
                                 std::span<const std::uint8_t> pixels) {
    constexpr std::uint64_t kFileHeader = platform::kBitmapFileHeaderSize;
    const std::uint64_t total = kFileHeader + header.size() + pixels.size();
    // The sum is taken in 64 bits so it cannot wrap, because bfSize holds only 32 bits.
    if (total > std::numeric_limits<std::uint32_t>::max()) {
        return platform::Fail(platform::msg::kTooLargeForBmp);
    }
    platform::BitmapFileHeader file;
    file.bfSize = static_cast<std::uint32_t>(total);
    // Pixels start right after both headers; with a 40-byte header the offset is 14 + 40 = 54.
    file.bfOffBits = static_cast<std::uint32_t>(kFileHeader + header.size());
    platform::ByteWriter w;
    platform::WriteRecord(w, file);
    w.Bytes(header.data(), header.size());
    w.Bytes(pixels.data(), pixels.size());
    return platform::WriteFileAtomic(path, w.Data());
}

}  // namespace camera
