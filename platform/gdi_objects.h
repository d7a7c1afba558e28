#pragma once
// What a device context draws with: pens, brushes, fonts, background and raster modes, and the
// text-format flags, with the values and meanings of the classic drawing interface the drawing
// routines were written against. Plain data; the device context realises them.

#include <cstdint>
#include <string>

#include "platform/dib.h"

namespace platform {

struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class PenStyle : std::int32_t { Solid = 0, Dash = 1, Null = 5 };

// Width 0 or 1 is a cosmetic one-pixel pen (a line leaves out its last pixel); a wider pen has
// round ends and joins.
struct Pen {
    PenStyle style = PenStyle::Solid;
    std::int32_t width = 1;
    ColorRef colour = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// A hollow brush fills nothing (the stock null brush).
struct Brush {
    bool hollow = false;
    ColorRef colour = Rgb(255, 255, 255);
    friend bool operator==(const Brush&, const Brush&) = default;
    static Brush Solid(ColorRef c) { return Brush{false, c}; }
    static Brush Hollow() { return Brush{true, 0}; }
};

constexpr std::int32_t kFontWeightNormal = 400;
constexpr std::int32_t kFontWeightBold = 700;

// height > 0: height of the character cell in device pixels; < 0: height of the characters
// themselves; 0: a default size. escapement: tenths of a degree, counter-clockwise.
struct Font {
    std::int32_t height = 0;
    std::int32_t weight = 0;  // 0 = normal
    bool underline = false;
    std::int32_t escapement = 0;
    std::string face;  // UTF-8
    friend bool operator==(const Font&, const Font&) = default;
};

enum class BkMode : std::int32_t { Transparent = 1, Opaque = 2 };

// Raster operations a drawing routine may ask for.
enum class Rop2 : std::int32_t { NotXorPen = 10, CopyPen = 13 };

// Text-format flags of DrawText.
constexpr std::uint32_t kDtLeft = 0x0;
constexpr std::uint32_t kDtTop = 0x0;
constexpr std::uint32_t kDtCenter = 0x1;
constexpr std::uint32_t kDtRight = 0x2;
constexpr std::uint32_t kDtVCenter = 0x4;  // with kDtSingleLine only
constexpr std::uint32_t kDtBottom = 0x8;   // with kDtSingleLine only
constexpr std::uint32_t kDtWordBreak = 0x10;
constexpr std::uint32_t kDtSingleLine = 0x20;
constexpr std::uint32_t kDtNoClip = 0x100;

}  // namespace platform
