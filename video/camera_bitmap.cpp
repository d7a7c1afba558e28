#include "video/camera_bitmap.h"

#include <limits>

namespace camera {

platform::FileStatus WriteBitmapFile(const std::string& path, std::span<const std::uint8_t> header,
                                     std::span<const std::uint8_t> pixels) {
    constexpr std::uint64_t kFileHeader = 14;
    const std::uint64_t total = kFileHeader + header.size() + pixels.size();
    if (total > std::numeric_limits<std::uint32_t>::max()) {
        platform::FileStatus s;
        s.message = "изображение слишком велико для файла BMP";
        return s;
    }
    platform::ByteWriter w;
    w.U8('B');
    w.U8('M');
    w.U32(static_cast<std::uint32_t>(total));
    w.U16(0);
    w.U16(0);
    w.U32(static_cast<std::uint32_t>(kFileHeader + header.size()));
    w.Bytes(header.data(), header.size());
    w.Bytes(pixels.data(), pixels.size());
    return platform::WriteFileAtomic(path, w.Data());
}

}  // namespace camera
