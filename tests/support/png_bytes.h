#pragma once
// Helpers of the tests and seed makers that write PNG files with libpng itself.

#include <png.h>

#include <cstdint>
#include <vector>

namespace testing_support {

// Samples per pixel of a PNG colour type.
inline int PngChannels(int colour) {
    switch (colour) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;
    }
}

// libpng's write callback into the std::vector<std::uint8_t> given as its io pointer.
inline void PngWriteToVector(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

}  // namespace testing_support
