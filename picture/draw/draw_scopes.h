#pragma once
// Select-and-restore of drawing objects for the drawing primitives: each scope selects its object
// and puts the previous one back when it ends.

#include "platform/gdi_objects.h"
#include "platform/qt/device_context.h"

class PenScope {
  public:
    PenScope(platform::DeviceContext& dc, const platform::Pen& pen)
        : dc_(dc), old_(dc.SelectPen(pen)) {}
    ~PenScope() { dc_.SelectPen(old_); }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

  private:
    platform::DeviceContext& dc_;
    platform::Pen old_;
};

class BrushScope {
  public:
    BrushScope(platform::DeviceContext& dc, const platform::Brush& brush)
        : dc_(dc), old_(dc.SelectBrush(brush)) {}
    ~BrushScope() { dc_.SelectBrush(old_); }
    BrushScope(const BrushScope&) = delete;
    BrushScope& operator=(const BrushScope&) = delete;

  private:
    platform::DeviceContext& dc_;
    platform::Brush old_;
};

class FontScope {
  public:
    FontScope(platform::DeviceContext& dc, const platform::Font& font)
        : dc_(dc), old_(dc.SelectFont(font)) {}
    ~FontScope() { dc_.SelectFont(old_); }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

  private:
    platform::DeviceContext& dc_;
    platform::Font old_;
};

// A solid or dashed pen of the given width (style 1 dashed, anything else solid).
inline platform::Pen MakePen(int style, int width, platform::ColorRef colour) {
    return platform::Pen{style == 1 ? platform::PenStyle::Dash : platform::PenStyle::Solid, width,
                         colour};
}
