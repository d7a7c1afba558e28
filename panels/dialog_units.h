#pragma once
// Dialog units of the pages' templates in pixels: the dialog font's base units are 6 x 13
// pixels, a dialog unit a quarter of the width and an eighth of the height.

#include <QRect>

inline QRect DialogRect(int x, int y, int w, int h) {
    auto px = [](int v) { return v * 6 / 4; };
    auto py = [](int v) { return v * 13 / 8; };
    return QRect(px(x), py(y), px(w), py(h));
}
