#pragma once
// The codec layer's entry points, bound into the state block at start-up. They work on one
// current image shared by all callers (the user-interface thread). Every call returns a status;
// the pixel getter is told the size of the buffer it fills; an 8-bit save is given the picture's
// own colour table.

#include <cstddef>
#include <cstdint>

#include "platform/codec/codec_status.h"
#include "platform/dib.h"

namespace platform {

struct CodecLibrary {
    Status (*InitImage0)();
    // Loads a picture file of any format of picture_formats.h (known by its first bytes) as the
    // current image.
    Status (*LoadJPG)(const char* path);
    Status (*GetWidth0)(std::int32_t& width);  // 0 without a current image
    Status (*GetHeight0)(std::int32_t& height);
    Status (*GetBit24)(std::int32_t& bits);  // 8 or 24
    Status (*GetColorTab)(std::int32_t count, RgbQuad* table);
    // Bytes past the rows a buffer given to GetBitsRGB may hold for the decoder to work in, so
    // that it holds less beside the picture (0 for most files).
    Status (*GetDecodeRoom)(std::size_t& bytes);
    // Bottom-up rows of ((bits x width + 31) / 32) x 4 bytes; missing parts of a damaged file are
    // filled and reported as kIncomplete. Bytes of the buffer past the rows are left undefined.
    Status (*GetBitsRGB)(std::uint8_t* buffer, std::size_t bufferSize, std::int32_t width,
                         std::int32_t height);
    Status (*DestroyImage)();
    Status (*CreateImage0)(std::int32_t width, std::int32_t height);
    // Writes 24-bit rows to the path in the format its extension names (a format with an
    // encoder in picture_formats.h).
    Status (*SaveJPG24)(const char* path, const std::uint8_t* pixels, std::size_t size,
                        std::int32_t width, std::int32_t height);
    Status (*CreateImage08)(std::int32_t width, std::int32_t height);
    // Writes 8-bit rows with the 256-entry colour table, the format by the extension.
    Status (*SaveBMP8)(const char* path, const std::uint8_t* pixels, std::size_t size,
                       std::int32_t width, std::int32_t height, const RgbQuad* palette);
};

// The entry points of this program's codec layer.
const CodecLibrary& CodecEntryPoints();

}  // namespace platform
