#pragma once
// WriteBitmapFile: a BMP file from a bitmap header block and a pixel block, behind the 14-byte
// file header ("BM", file size, two zero words, the pixels' offset 14 + header size). Written
// to a temporary file and renamed over the target, so a failure leaves an old file whole.

#include <cstdint>
#include <span>
#include <string>

#include "platform/binio.h"

namespace camera {

platform::Status WriteBitmapFile(const std::string& path, std::span<const std::uint8_t> header,
                                 std::span<const std::uint8_t> pixels);

}  // namespace camera
