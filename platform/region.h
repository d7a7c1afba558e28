#pragma once
// A clipping region of the view: empty, a rectangle or an ellipse inscribed in a rectangle.
// Plain data; the device context turns it into the drawing engine's clip.

namespace platform {

struct Region {
    enum class Shape { None, Rect, Ellipse };
    Shape shape = Shape::None;
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive

    bool Created() const { return shape != Shape::None; }
    void SetRect(int l, int t, int r, int b) { Set(Shape::Rect, l, t, r, b); }
    void SetEllipse(int l, int t, int r, int b) { Set(Shape::Ellipse, l, t, r, b); }

  private:
    void Set(Shape s, int l, int t, int r, int b) {
        shape = s;
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
};

}  // namespace platform
